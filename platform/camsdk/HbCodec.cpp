#include "HbCodec.h"

#include <algorithm>
#include <cstring>

namespace {

const uint32_t kMagic = 0x31434248; // "HBC1"
const uint16_t kMethodStored = 0;
const uint16_t kMethodPredicted = 1;
const size_t kGroup = 16;

// Header offsets.
enum : size_t {
    H_MAGIC = 0,
    H_SIZE = 4,
    H_METHOD = 6,
    H_TYPE = 8,
    H_WIDTH = 12,
    H_HEIGHT = 16,
    H_DECODED = 20,
    H_PAYLOAD = 24,
    H_EMBEDDED = 32,
    H_SAMPLE = 92,
    H_CHANNELS = 93,
    H_ROWS_BACK = 94,
    H_UNPACK = 95,
    H_ROW = 96,
    H_CHECKSUM = 100,
};
static_assert(H_EMBEDDED + sizeof(YV_HB_EMBEDDED_INFO) == H_SAMPLE, "embedded block fills its slot");
static_assert(H_CHECKSUM + 4 == HbCodec::kHeaderSize, "header size");

inline void put32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

inline uint32_t get32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

inline uint16_t get16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

// Fletcher-style sum over little-endian words: catches damaged payloads.
uint32_t checksum(const uint8_t* p, size_t n)
{
    uint64_t a = 1, b = 0;
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        a += get32(p + i);
        b += a;
    }
    uint8_t tail[4] = {};
    if (i < n) {
        std::memcpy(tail, p + i, n - i);
        a += get32(tail);
        b += a;
    }
    a ^= uint64_t(n) << 32;
    return uint32_t(a ^ (a >> 32) ^ b ^ (b >> 29));
}

struct Layout {
    uint32_t sampleBytes = 1;
    uint32_t channels = 1; // interleaved samples, coded as planes of a row
    uint32_t rowsBack = 1; // rows up to the same colour (2 under a Bayer filter)
    uint32_t rowSamples = 1;
    uint32_t unpack = 0; // 10 or 12: three-byte pairs coded as two 16-bit samples
};

bool isBayer(uint32_t id)
{
    for (uint32_t first : {0x08u, 0x0Cu, 0x10u, 0x26u, 0x2Au, 0x2Eu})
        if (id >= first && id < first + 4)
            return true;
    return false;
}

// Depth of the GigE Vision packed types (two pixels in three bytes), else 0.
uint32_t packedDepth(uint32_t type)
{
    const uint32_t id = type & 0xFFFF;
    if (type == YV_PIXEL_Mono10Packed || (type >> 24 == 0x01 && id >= 0x26 && id <= 0x29))
        return 10;
    if (type == YV_PIXEL_Mono12Packed || (type >> 24 == 0x01 && id >= 0x2A && id <= 0x2D))
        return 12;
    return 0;
}

// A three-byte pair as two 16-bit samples and back, for every byte value:
// the pixel values sit in the low bits, the unused bits of 10-bit packing on top.
void unpackPairs(const uint8_t* src, size_t length, uint32_t depth, uint8_t* dst)
{
    for (size_t i = 0, o = 0; i + 3 <= length; i += 3, o += 4) {
        const uint32_t b0 = src[i], b1 = src[i + 1], b2 = src[i + 2];
        uint32_t a, b;
        if (depth == 12) {
            a = b0 << 4 | (b1 & 0xF);
            b = b2 << 4 | b1 >> 4;
        } else {
            a = b0 << 2 | (b1 & 3) | ((b1 >> 2) & 3) << 10;
            b = b2 << 2 | ((b1 >> 4) & 3) | ((b1 >> 6) & 3) << 10;
        }
        put16(dst + o, uint16_t(a));
        put16(dst + o + 2, uint16_t(b));
    }
}

void packPairs(const uint8_t* src, size_t length, uint32_t depth, uint8_t* dst)
{
    for (size_t i = 0, o = 0; i + 3 <= length; i += 3, o += 4) {
        const uint32_t a = get16(src + o), b = get16(src + o + 2);
        if (depth == 12) {
            dst[i] = uint8_t(a >> 4);
            dst[i + 1] = uint8_t((a & 0xF) | (b & 0xF) << 4);
            dst[i + 2] = uint8_t(b >> 4);
        } else {
            dst[i] = uint8_t(a >> 2);
            dst[i + 1] = uint8_t((a & 3) | ((a >> 10) & 3) << 2 | (b & 3) << 4 | ((b >> 10) & 3) << 6);
            dst[i + 2] = uint8_t(b >> 2);
        }
    }
}

Layout layoutFor(uint32_t type, uint32_t height, size_t length)
{
    const uint32_t bits = (type >> 16) & 0xFF;
    const uint32_t id = type & 0xFFFF;
    const bool bayer = isBayer(id);
    const bool yuv = id == (YV_PIXEL_YUV422Packed & 0xFFFF) || id == (YV_PIXEL_YUV422_YUYV & 0xFFFF);
    Layout l;
    l.rowsBack = bayer ? 2 : 1;
    const uint32_t packedBits = packedDepth(type);
    size_t rowBytes = (height > 0 && length % height == 0) ? length / height : length;
    if (packedBits && length % 3 == 0) {
        l.unpack = packedBits;
        l.sampleBytes = 2;
        l.channels = bayer ? 2 : 1;
        if (rowBytes % 3 != 0)
            rowBytes = length;
        l.rowSamples = uint32_t(std::max<size_t>(1, rowBytes / 3 * 2));
        return l;
    }
    if (bits % 8 != 0) {
        l.channels = 3; // two pixels in three bytes: high, mixed low, high
    } else if (bits == 8) {
        l.channels = bayer ? 2 : 1;
    } else if (bits == 16 && yuv) {
        l.channels = 4;
    } else if (bits == 16) {
        l.sampleBytes = 2;
        l.channels = bayer ? 2 : 1;
    } else if (bits == 24 || bits == 32) {
        l.channels = bits / 8;
    } else if (bits == 48 || bits == 64) {
        l.sampleBytes = 2;
        l.channels = bits / 16;
    }
    if (length % l.sampleBytes != 0) {
        l.sampleBytes = 1;
        l.channels = 1;
    }
    if (rowBytes % l.sampleBytes != 0)
        rowBytes = length;
    l.rowSamples = uint32_t(std::max<size_t>(1, rowBytes / l.sampleBytes));
    return l;
}

inline int med(int a, int b, int c)
{
    const int lo = std::min(a, b), hi = std::max(a, b);
    return c >= hi ? lo : (c <= lo ? hi : a + b - c);
}

template <typename T> inline uint32_t zigzag(T r);
template <> inline uint32_t zigzag<uint8_t>(uint8_t r)
{
    const int8_t v = int8_t(r);
    return uint8_t((uint8_t(v) << 1) ^ uint8_t(v >> 7));
}
template <> inline uint32_t zigzag<uint16_t>(uint16_t r)
{
    const int16_t v = int16_t(r);
    return uint16_t((uint16_t(v) << 1) ^ uint16_t(v >> 15));
}

template <typename T> inline T unzigzag(uint32_t z)
{
    return T((z >> 1) ^ (0u - (z & 1)));
}

inline uint32_t bitWidth(uint32_t v)
{
    return v ? 32 - uint32_t(__builtin_clz(v)) : 0;
}

// Frame bytes are little-endian as the stream delivers them.
template <typename T> inline T load(const uint8_t* p, size_t i);
template <> inline uint8_t load<uint8_t>(const uint8_t* p, size_t i)
{
    return p[i];
}
template <> inline uint16_t load<uint16_t>(const uint8_t* p, size_t i)
{
    return get16(p + 2 * i);
}
inline void store(uint8_t* p, size_t i, uint8_t v)
{
    p[i] = v;
}
inline void store(uint8_t* p, size_t i, uint16_t v)
{
    put16(p + 2 * i, v);
}

template <typename T> std::vector<T>& planes()
{
    thread_local std::vector<T> s; // frames keep their size: no allocation per frame
    return s;
}

// Calls f(frameIndex, planarIndex) for every sample: each row's interleaved
// channels become consecutive planes.
template <typename F> void forEachSample(size_t n, const Layout& l, F f)
{
    for (size_t start = 0; start < n; start += l.rowSamples) {
        const size_t m = std::min<size_t>(l.rowSamples, n - start);
        size_t k = start;
        for (size_t j = 0; j < l.channels; ++j)
            for (size_t i = j; i < m; i += l.channels)
                f(start + i, k++);
    }
}

// Calls f(first, count, rowIndex) for each plane of each row, in order.
template <typename F> void forEachRun(size_t n, const Layout& l, F f)
{
    size_t rowIndex = 0;
    for (size_t start = 0; start < n; start += l.rowSamples, ++rowIndex) {
        const size_t m = std::min<size_t>(l.rowSamples, n - start);
        size_t at = start;
        for (size_t j = 0; j < l.channels && j < m; ++j) {
            const size_t count = (m - j + l.channels - 1) / l.channels;
            f(at, count, rowIndex);
            at += count;
        }
    }
}

// Prediction of sample i, the k-th of its run: the median edge detector over
// left, above and above-left of the same plane; left or above near the edges.
template <typename T> inline int predict(const T* x, size_t i, size_t k, size_t rowIndex, size_t up, const Layout& l)
{
    if (rowIndex < l.rowsBack)
        return k > 0 ? x[i - 1] : (rowIndex > 0 ? x[i - l.rowSamples] : 0);
    if (k == 0)
        return x[i - up];
    return med(x[i - 1], x[i - up], x[i - up - 1]);
}

// Writes the groups at out and returns the end; out has room for the worst
// case (one width byte per group plus the samples at full width).
template <typename T> uint8_t* encodeSamples(const uint8_t* pixels, size_t n, const Layout& l, uint8_t* out)
{
    std::vector<T>& x = planes<T>();
    x.resize(2 * n);
    forEachSample(n, l, [&](size_t from, size_t to) { x[to] = load<T>(pixels, from); });
    T* z = x.data() + n; // zigzag residuals
    const size_t up = size_t(l.rowSamples) * l.rowsBack;
    forEachRun(n, l, [&](size_t first, size_t count, size_t rowIndex) {
        const T* v = x.data();
        for (size_t k = 0; k < count; ++k) {
            const size_t i = first + k;
            z[i] = T(zigzag<T>(T(v[i] - predict(v, i, k, rowIndex, up, l))));
        }
    });
    for (size_t g = 0; g < n; g += kGroup) {
        const size_t count = std::min(kGroup, n - g);
        uint32_t any = 0;
        for (size_t k = 0; k < count; ++k)
            any |= z[g + k];
        const uint32_t width = bitWidth(any);
        *out++ = uint8_t(width);
        uint64_t acc = 0;
        uint32_t bits = 0;
        for (size_t k = 0; k < count; ++k) {
            acc |= uint64_t(z[g + k]) << bits;
            bits += width;
            while (bits >= 8) {
                *out++ = uint8_t(acc);
                acc >>= 8;
                bits -= 8;
            }
        }
        if (bits > 0)
            *out++ = uint8_t(acc);
    }
    return out;
}

template <typename T> bool decodeSamples(const uint8_t* in, size_t inLen, size_t n, const Layout& l, uint8_t* dst)
{
    std::vector<T>& x = planes<T>();
    x.resize(n);
    // First the residuals of every group, then the samples from them.
    const uint32_t maxWidth = 8 * sizeof(T);
    size_t pos = 0;
    for (size_t g = 0; g < n; g += kGroup) {
        const size_t count = std::min(kGroup, n - g);
        if (pos >= inLen)
            return false;
        const uint32_t width = in[pos++];
        if (width > maxWidth)
            return false;
        const size_t bytes = (count * width + 7) / 8;
        if (bytes > inLen - pos)
            return false;
        T* z = x.data() + g;
        if (width == 0) {
            std::fill(z, z + count, T(0));
        } else {
            const uint32_t mask = 0xFFFFFFFFu >> (32 - width);
            uint64_t acc = 0;
            uint32_t bits = 0;
            const uint8_t* p = in + pos;
            for (size_t k = 0; k < count; ++k) {
                while (bits < width) {
                    acc |= uint64_t(*p++) << bits;
                    bits += 8;
                }
                z[k] = T(uint32_t(acc) & mask);
                acc >>= width;
                bits -= width;
            }
        }
        pos += bytes;
    }
    if (pos != inLen)
        return false;
    const size_t up = size_t(l.rowSamples) * l.rowsBack;
    forEachRun(n, l, [&](size_t first, size_t count, size_t rowIndex) {
        T* v = x.data();
        for (size_t k = 0; k < count; ++k) {
            const size_t i = first + k;
            v[i] = T(unzigzag<T>(v[i]) + predict(v, i, k, rowIndex, up, l));
        }
    });
    forEachSample(n, l, [&](size_t to, size_t from) { store(dst, to, x[from]); });
    return true;
}

} // namespace

bool HbCodec::isCompressible(uint32_t pixelType)
{
    switch (pixelType) {
    case YV_PIXEL_Mono8:
    case YV_PIXEL_Mono10:
    case YV_PIXEL_Mono10Packed:
    case YV_PIXEL_Mono12:
    case YV_PIXEL_Mono12Packed:
    case YV_PIXEL_Mono16:
    case YV_PIXEL_YUV422Packed:
    case YV_PIXEL_YUV422_YUYV:
    case YV_PIXEL_RGB8Packed:
    case YV_PIXEL_BGR8Packed:
    case YV_PIXEL_RGBA8Packed:
    case YV_PIXEL_BGRA8Packed:
        return true;
    default:
        break;
    }
    const uint32_t id = pixelType & 0xFFFF;
    // Bayer 8, 10, 12 and their packed forms; not Bayer 16.
    return (pixelType >> 24) == 0x01 && isBayer(id) && id < 0x2E;
}

void HbCodec::encode(const uint8_t* pixels, size_t length, uint32_t pixelType, uint32_t width, uint32_t height,
    const YV_HB_EMBEDDED_INFO& embedded, std::vector<uint8_t>& out)
{
    const Layout l = layoutFor(pixelType, height, length);
    const uint8_t* samples = pixels;
    size_t n = length / l.sampleBytes;
    if (l.unpack) {
        std::vector<uint8_t>& wide = planes<uint8_t>();
        n = length / 3 * 2;
        wide.resize(n * 2);
        unpackPairs(pixels, length, l.unpack, wide.data());
        samples = wide.data();
    }
    out.assign(kHeaderSize + n * l.sampleBytes + (n + kGroup - 1) / kGroup, 0);
    uint8_t* end = l.sampleBytes == 2 ? encodeSamples<uint16_t>(samples, n, l, out.data() + kHeaderSize)
                                      : encodeSamples<uint8_t>(samples, n, l, out.data() + kHeaderSize);
    out.resize(size_t(end - out.data()));
    uint16_t method = kMethodPredicted;
    if (out.size() - kHeaderSize >= length) {
        // Noise does not shrink: keep the pixels as they are.
        out.resize(kHeaderSize);
        out.insert(out.end(), pixels, pixels + length);
        method = kMethodStored;
    }
    uint8_t* h = out.data();
    put32(h + H_MAGIC, kMagic);
    put16(h + H_SIZE, uint16_t(kHeaderSize));
    put16(h + H_METHOD, method);
    put32(h + H_TYPE, pixelType & ~YV_PIXEL_HB_FLAG);
    put32(h + H_WIDTH, width);
    put32(h + H_HEIGHT, height);
    put32(h + H_DECODED, uint32_t(length));
    put32(h + H_PAYLOAD, uint32_t(out.size() - kHeaderSize));
    std::memcpy(h + H_EMBEDDED, &embedded, sizeof embedded);
    h[H_SAMPLE] = uint8_t(l.sampleBytes);
    h[H_CHANNELS] = uint8_t(l.channels);
    h[H_ROWS_BACK] = uint8_t(l.rowsBack);
    h[H_UNPACK] = uint8_t(l.unpack);
    put32(h + H_ROW, l.rowSamples);
    put32(h + H_CHECKSUM, checksum(h + kHeaderSize, out.size() - kHeaderSize));
}

bool HbCodec::isHbStream(const uint8_t* data, size_t length)
{
    return data && length >= kHeaderSize && get32(data + H_MAGIC) == kMagic;
}

bool HbCodec::seal(uint8_t* data, size_t length)
{
    if (!isHbStream(data, length))
        return false;
    const size_t payload = std::min<size_t>(get32(data + H_PAYLOAD), length - kHeaderSize);
    put32(data + H_CHECKSUM, checksum(data + kHeaderSize, payload));
    return true;
}

int HbCodec::decode(YV_CC_HB_DECODE_PARAM* param)
{
    const uint8_t* src = param->pSrcBuf;
    const size_t srcLen = param->nSrcLen;
    if (!isHbStream(src, srcLen) || get16(src + H_SIZE) != kHeaderSize)
        return YV_E_FRAME_DATA;
    const uint16_t method = get16(src + H_METHOD);
    const uint32_t decoded = get32(src + H_DECODED);
    const uint32_t payload = get32(src + H_PAYLOAD);
    Layout l;
    l.sampleBytes = src[H_SAMPLE];
    l.channels = src[H_CHANNELS];
    l.rowsBack = src[H_ROWS_BACK];
    l.unpack = src[H_UNPACK];
    l.rowSamples = get32(src + H_ROW);
    if ((method != kMethodStored && method != kMethodPredicted) || payload > srcLen - kHeaderSize || decoded == 0
        || (l.sampleBytes != 1 && l.sampleBytes != 2) || l.channels == 0 || l.rowsBack == 0 || l.rowSamples == 0
        || (method == kMethodStored && payload != decoded)
        || (l.unpack ? (l.unpack != 10 && l.unpack != 12) || l.sampleBytes != 2 || decoded % 3 != 0
                     : decoded % l.sampleBytes != 0))
        return YV_E_FRAME_DATA;

    param->nDstBufLen = decoded;
    param->enDstPixelType = get32(src + H_TYPE);
    param->nWidth = get32(src + H_WIDTH);
    param->nHeight = get32(src + H_HEIGHT);
    std::memcpy(&param->stEmbeddedInfo, src + H_EMBEDDED, sizeof param->stEmbeddedInfo);
    if (!param->pDstBuf || param->nDstBufSize < decoded)
        return YV_E_BUFOVER;

    const uint8_t* in = src + kHeaderSize;
    if (checksum(in, payload) != get32(src + H_CHECKSUM))
        return YV_E_FRAME_DATA;
    if (method == kMethodStored) {
        std::memcpy(param->pDstBuf, in, decoded);
        return YV_OK;
    }
    if (l.unpack) {
        std::vector<uint8_t>& wide = planes<uint8_t>();
        const size_t n = decoded / 3 * 2;
        wide.resize(n * 2);
        if (!decodeSamples<uint16_t>(in, payload, n, l, wide.data()))
            return YV_E_FRAME_DATA;
        packPairs(wide.data(), decoded, l.unpack, param->pDstBuf);
        return YV_OK;
    }
    const bool ok = l.sampleBytes == 2 ? decodeSamples<uint16_t>(in, payload, decoded / 2, l, param->pDstBuf)
                                       : decodeSamples<uint8_t>(in, payload, decoded, l, param->pDstBuf);
    return ok ? YV_OK : YV_E_FRAME_DATA;
}
