// The virtual camera's moving test pattern, in every pixel format its XML
// offers. Gain, exposure, white balance, LUT, ROI, binning and reverse act on it.
#include "VirtualCamera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

enum : uint32_t {
    R_WIDTH = 0x100,
    R_BIN_H = 0x108,
    R_BIN_V = 0x10C,
    R_GAIN = 0x110,
    R_EXPOSURE = 0x120,
    R_OFFSET_X = 0x130,
    R_OFFSET_Y = 0x134,
    R_REVERSE_X = 0x1040,
    R_REVERSE_Y = 0x1044,
    R_BALANCE_RATIO = 0x1110,
    R_LUT_ENABLE = 0x11A0,
    R_LUT = 0x2000,
};

const int kLevels = 1024; // the scene is 10-bit
// The ramp's level is 2 (x + y) modulo the levels: it repeats every 512 scene rows, an even
// number of rows whatever the binning and direction.
const uint32_t kRowPeriod = kLevels / 2;

inline void put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// Two pixels into three bytes, the GigE Vision packing of 10 and 12 bits.
inline void putPacked(uint8_t* p, uint16_t a, uint16_t b, int bits)
{
    if (bits == 12) {
        p[0] = uint8_t(a >> 4);
        p[1] = uint8_t((a & 0x0F) | ((b & 0x0F) << 4));
        p[2] = uint8_t(b >> 4);
    } else {
        p[0] = uint8_t(a >> 2);
        p[1] = uint8_t((a & 0x03) | ((b & 0x03) << 4));
        p[2] = uint8_t(b >> 2);
    }
}

inline uint8_t clip8(int v)
{
    return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

} // namespace

void VirtualCamera::render(ArvBuffer* buffer, guint32 format)
{
    size_t size = 0;
    uint8_t* out = static_cast<uint8_t*>(const_cast<void*>(arv_buffer_get_data(buffer, &size)));
    const uint32_t w = arv_buffer_get_image_width(buffer);
    const uint32_t h = arv_buffer_get_image_height(buffer);
    if (!out || w == 0 || h == 0)
        return;
    const uint32_t f = uint32_t(arv_buffer_get_frame_id(buffer));
    const uint32_t ox = reg(R_OFFSET_X), oy = reg(R_OFFSET_Y);
    const uint32_t bh = std::max<uint32_t>(1, reg(R_BIN_H)), bv = std::max<uint32_t>(1, reg(R_BIN_V));
    const bool revX = reg(R_REVERSE_X) != 0, revY = reg(R_REVERSE_Y) != 0;

    // Response tables: scene level -> 16-bit output per channel (mono, R, G, B).
    const double scale = std::pow(10.0, double(reg(R_GAIN)) / 100.0 / 20.0) * double(reg(R_EXPOSURE)) / 10000.0;
    const bool lutOn = reg(R_LUT_ENABLE) != 0;
    std::vector<uint32_t> lut;
    if (lutOn) {
        lut.resize(kLevels);
        std::vector<uint8_t> raw(kLevels * 4);
        arv_fake_camera_read_memory(m_fake, R_LUT, guint32(raw.size()), raw.data());
        for (int i = 0; i < kLevels; ++i)
            lut[i] = std::min<uint32_t>(4095,
                (uint32_t(raw[i * 4]) << 24 | uint32_t(raw[i * 4 + 1]) << 16 | uint32_t(raw[i * 4 + 2]) << 8
                    | raw[i * 4 + 3]));
    }
    const double wb[4]
        = {1.0, reg(R_BALANCE_RATIO) / 1024.0, reg(R_BALANCE_RATIO + 4) / 1024.0, reg(R_BALANCE_RATIO + 8) / 1024.0};
    std::vector<uint16_t> table[4];
    for (int c = 0; c < 4; ++c) {
        table[c].resize(kLevels);
        for (int v = 0; v < kLevels; ++v) {
            // Colour channels see shifted ramps, so a colour image shows colour.
            int level = c == 0 ? v : (c == 1 ? v : (c == 2 ? (v + 341) % kLevels : kLevels - 1 - v));
            int lit = int(std::lround(level * scale * wb[c]));
            lit = std::min(kLevels - 1, std::max(0, lit));
            uint32_t o = lutOn ? (lut[lit] << 4) : (uint32_t(lit) << 6);
            table[c][v] = uint16_t(std::min<uint32_t>(o | (o >> 10), 0xFFFF));
        }
    }

    const uint32_t bits = (format >> 16) & 0xFF;
    const bool packed = (format == YV_PIXEL_Mono10Packed || format == YV_PIXEL_Mono12Packed
        || (format >= YV_PIXEL_BayerGR10Packed && format <= YV_PIXEL_BayerBG12Packed));
    const int depth = (format == YV_PIXEL_Mono10 || format == YV_PIXEL_Mono10Packed
                          || (format >= YV_PIXEL_BayerGR10 && format <= YV_PIXEL_BayerBG10)
                          || (format >= YV_PIXEL_BayerGR10Packed && format <= YV_PIXEL_BayerBG10Packed))
        ? 10
        : (format == YV_PIXEL_Mono12 || format == YV_PIXEL_Mono12Packed
              || (format >= YV_PIXEL_BayerGR12 && format <= YV_PIXEL_BayerBG12)
              || (format >= YV_PIXEL_BayerGR12Packed && format <= YV_PIXEL_BayerBG12Packed))
        ? 12
        : ((bits == 16 && (format == YV_PIXEL_Mono16 || (format >= YV_PIXEL_BayerGR16 && format <= YV_PIXEL_BayerBG16)))
                ? 16
                : 8);
    const int shift = 16 - depth;

    // Bayer layout: which channel sits at (row parity, column parity). The
    // four orders of one depth are consecutive ids: GR, RG, GB, BG.
    int order = -1;
    for (uint32_t first : {0x08u, 0x0Cu, 0x10u, 0x26u, 0x2Au, 0x2Eu})
        if ((format & 0xFFFF) >= first && (format & 0xFFFF) < first + 4)
            order = int((format & 0xFFFF) - first);
    const bool bayer = order >= 0;
    static const int orders[4][2][2] = {
        {{2, 1}, {3, 2}}, // GR / BG
        {{1, 2}, {2, 3}}, // RG / GB
        {{2, 3}, {1, 2}}, // GB / RG
        {{3, 2}, {2, 1}}, // BG / GR
    };
    const int(*cfa)[2] = orders[bayer ? order : 0];

    const size_t frameLen = (size_t(w) * h * bits + 7) / 8;
    // The step from one row to the next, and the bytes of it the pattern writes.
    size_t stride = 0, written = 0;
    if (bayer && packed) {
        stride = size_t(w) * 3 / 2;
        written = size_t(w / 2) * 3;
    } else if (bayer) {
        stride = written = size_t(w) * (depth == 8 ? 1 : 2);
    } else {
        switch (format) {
        case YV_PIXEL_Mono8:
            stride = written = w;
            break;
        case YV_PIXEL_Mono10:
        case YV_PIXEL_Mono12:
        case YV_PIXEL_Mono16:
            stride = written = size_t(w) * 2;
            break;
        case YV_PIXEL_Mono10Packed:
        case YV_PIXEL_Mono12Packed:
            stride = size_t(w) * 3 / 2;
            written = size_t(w / 2) * 3;
            break;
        case YV_PIXEL_RGB8Packed:
        case YV_PIXEL_BGR8Packed:
        case YV_PIXEL_RGBA8Packed:
        case YV_PIXEL_BGRA8Packed:
            stride = written = size_t(w) * (bits / 8);
            break;
        case YV_PIXEL_YUV422Packed:
        case YV_PIXEL_YUV422_YUYV:
            stride = size_t(w) * 2;
            written = size_t(w / 2) * 4;
            break;
        default:
            stride = (size_t(w) * bits + 7) / 8;
            break;
        }
    }
    BrightnessSample brightness;
    std::vector<uint16_t> level(w);
    uint8_t* row = out;
    for (uint32_t y = 0; y < h; ++y) {
        brightness.feed(out, std::min(size_t(row - out), frameLen)); // the rows done so far
        // A row depends on its scene row modulo the ramp's period and on its parity (the
        // Bayer layout): the row a period above is the same, so it is copied, not drawn.
        if (y >= kRowPeriod && written > 0) {
            std::memcpy(row, row - kRowPeriod * stride, written);
            row += stride;
            continue;
        }
        const uint32_t sy = oy + (revY ? (h - 1 - y) : y) * bv;
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t sx = ox + (revX ? (w - 1 - x) : x) * bh;
            uint32_t v = ((sx + sy) * 2 + 8 * f) & (kLevels - 1);
            if (((sx + 6 * f) & 255) < 16)
                v = kLevels - 1; // a bright bar sweeping right
            level[x] = uint16_t(v);
        }
        if (bayer) {
            const int* c = cfa[y & 1];
            if (packed) {
                for (uint32_t x = 0; x + 1 < w; x += 2)
                    putPacked(
                        row + x / 2 * 3, table[c[0]][level[x]] >> shift, table[c[1]][level[x + 1]] >> shift, depth);
                row += size_t(w) * 3 / 2;
            } else if (depth == 8) {
                for (uint32_t x = 0; x < w; ++x)
                    row[x] = uint8_t(table[c[x & 1]][level[x]] >> 8);
                row += w;
            } else {
                for (uint32_t x = 0; x < w; ++x)
                    put16(row + 2 * x, table[c[x & 1]][level[x]] >> shift);
                row += size_t(w) * 2;
            }
            continue;
        }
        switch (format) {
        case YV_PIXEL_Mono8:
            for (uint32_t x = 0; x < w; ++x)
                row[x] = uint8_t(table[0][level[x]] >> 8);
            row += w;
            break;
        case YV_PIXEL_Mono10:
        case YV_PIXEL_Mono12:
        case YV_PIXEL_Mono16:
            for (uint32_t x = 0; x < w; ++x)
                put16(row + 2 * x, table[0][level[x]] >> shift);
            row += size_t(w) * 2;
            break;
        case YV_PIXEL_Mono10Packed:
        case YV_PIXEL_Mono12Packed:
            for (uint32_t x = 0; x + 1 < w; x += 2)
                putPacked(row + x / 2 * 3, table[0][level[x]] >> shift, table[0][level[x + 1]] >> shift, depth);
            row += size_t(w) * 3 / 2;
            break;
        case YV_PIXEL_RGB8Packed:
        case YV_PIXEL_BGR8Packed:
        case YV_PIXEL_RGBA8Packed:
        case YV_PIXEL_BGRA8Packed: {
            const bool bgr = format == YV_PIXEL_BGR8Packed || format == YV_PIXEL_BGRA8Packed;
            const int step = bits / 8;
            for (uint32_t x = 0; x < w; ++x) {
                uint8_t* p = row + size_t(x) * step;
                uint8_t r = uint8_t(table[1][level[x]] >> 8), g = uint8_t(table[2][level[x]] >> 8),
                        b = uint8_t(table[3][level[x]] >> 8);
                p[0] = bgr ? b : r;
                p[1] = g;
                p[2] = bgr ? r : b;
                if (step == 4)
                    p[3] = 255;
            }
            row += size_t(w) * step;
            break;
        }
        case YV_PIXEL_YUV422Packed:
        case YV_PIXEL_YUV422_YUYV: {
            const bool uyvy = format == YV_PIXEL_YUV422Packed;
            for (uint32_t x = 0; x + 1 < w; x += 2) {
                int yy[2], u = 0, vv = 0;
                for (int k = 0; k < 2; ++k) {
                    int r = table[1][level[x + k]] >> 8, g = table[2][level[x + k]] >> 8,
                        b = table[3][level[x + k]] >> 8;
                    yy[k] = (77 * r + 150 * g + 29 * b) >> 8;
                    u += ((-43 * r - 85 * g + 128 * b) >> 8) + 128;
                    vv += ((128 * r - 107 * g - 21 * b) >> 8) + 128;
                }
                uint8_t* p = row + size_t(x) * 2;
                if (uyvy) {
                    p[0] = clip8(u / 2);
                    p[1] = clip8(yy[0]);
                    p[2] = clip8(vv / 2);
                    p[3] = clip8(yy[1]);
                } else {
                    p[0] = clip8(yy[0]);
                    p[1] = clip8(u / 2);
                    p[2] = clip8(yy[1]);
                    p[3] = clip8(vv / 2);
                }
            }
            row += size_t(w) * 2;
            break;
        }
        default:
            // Any other code: leave the bytes as they are, the length still holds.
            row += (size_t(w) * bits + 7) / 8;
            break;
        }
    }
    brightness.feed(out, frameLen);
    noteBrightness(buffer, brightness.value());
    compressFrame(buffer, format);
}
