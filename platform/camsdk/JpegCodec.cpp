/*
 * Wraps the TurboJPEG API to recognise, compress, measure and decompress JPEG streams held in
 * memory. The functions borrow the calling thread's handle, which is created on first use and
 * destroyed when the thread ends. info() is the gate for both decode paths: it checks the
 * signature and parses the header, so the geometry is known before pixels are written.
 * decodeFrame() puts the SDK record on top, publishing geometry and length first and decoding
 * last.
 */
#include "JpegCodec.h"

#include <turbojpeg.h>

#include <cstring>

namespace {

// One compressor and one decompressor per thread: the handles are not
// thread-safe, and creating them per frame costs more than the small images.
struct Handles {
    tjhandle compressor = nullptr;
    tjhandle decompressor = nullptr;
    ~Handles()
    {
        if (compressor)
            tjDestroy(compressor);
        if (decompressor)
            tjDestroy(decompressor);
    }
};

thread_local Handles t_handles;

tjhandle compressor()
{
    // A failed creation leaves the handle null, so the next call on this thread tries again;
    // callers have to check for null.
    if (!t_handles.compressor)
        t_handles.compressor = tjInitCompress();
    return t_handles.compressor;
}

tjhandle decompressor()
{
    if (!t_handles.decompressor)
        t_handles.decompressor = tjInitDecompress();
    return t_handles.decompressor;
}

} // namespace

bool JpegCodec::isJpegStream(const uint8_t* data, size_t length)
{
    return data && length >= 4 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool JpegCodec::encode(
    const uint8_t* pixels, uint32_t width, uint32_t height, bool gray, int quality, std::vector<uint8_t>& out)
{
    tjhandle tj = compressor();
    if (!tj || !pixels || width == 0 || height == 0)
        return false;
    const int samp = gray ? TJSAMP_GRAY : TJSAMP_444;
    unsigned long size = tjBufSize(int(width), int(height), samp);
    // TJFLAG_NOREALLOC forbids the library to grow the buffer, so out gets the worst-case size
    // first. The call writes the real length back into size, and the second resize trims to it.
    out.resize(size);
    unsigned char* dst = out.data();
    if (tjCompress2(tj, pixels, int(width), 0, int(height), gray ? TJPF_GRAY : TJPF_RGB, &dst, &size, samp, quality,
            TJFLAG_NOREALLOC)
        != 0)
        return false;
    out.resize(size);
    return true;
}

bool JpegCodec::info(const uint8_t* data, size_t length, uint32_t* width, uint32_t* height, bool* gray)
{
    tjhandle tj = decompressor();
    if (!tj || !isJpegStream(data, length))
        return false;
    int w = 0, h = 0, samp = 0, colorspace = 0;
    if (tjDecompressHeader3(tj, data, (unsigned long)length, &w, &h, &samp, &colorspace) != 0 || w <= 0 || h <= 0)
        return false;
    *width = uint32_t(w);
    *height = uint32_t(h);
    *gray = colorspace == TJCS_GRAY;
    return true;
}

bool JpegCodec::decode(const uint8_t* data, size_t length, bool toGray, uint8_t* dst)
{
    uint32_t w = 0, h = 0;
    bool gray = false;
    // The size of dst is not passed in, so the caller must have sized it from info() for the same
    // stream.
    if (!dst || !info(data, length, &w, &h, &gray))
        return false;
    return tjDecompress2(
               decompressor(), data, (unsigned long)length, dst, int(w), 0, int(h), toGray ? TJPF_GRAY : TJPF_RGB, 0)
        == 0;
}

// JPEG frames decode too, for callers that send every bit-31 frame to the HB decode call.
int JpegCodec::decodeFrame(YV_CC_HB_DECODE_PARAM* p)
{
    uint32_t w = 0, h = 0;
    bool gray = false;
    if (!info(p->pSrcBuf, p->nSrcLen, &w, &h, &gray))
        return YV_E_FRAME_DATA;
    // The product is taken in 64 bits because nDstBufLen has 32: a 65535 x 65535 colour stream
    // would need about 12.9 billion bytes and is refused.
    const uint64_t len = uint64_t(w) * h * (gray ? 1 : 3);
    if (len > 0xFFFFFFFFu)
        return YV_E_FRAME_DATA;
    std::memset(&p->stEmbeddedInfo, 0, sizeof p->stEmbeddedInfo);
    p->stEmbeddedInfo.nWidth = uint16_t(w);
    p->stEmbeddedInfo.nHeight = uint16_t(h);
    p->nDstBufLen = uint32_t(len);
    p->enDstPixelType = gray ? YV_PIXEL_Mono8 : YV_PIXEL_RGB8Packed;
    p->nWidth = w;
    p->nHeight = h;
    if (!p->pDstBuf || p->nDstBufSize < len)
        return YV_E_BUFOVER;
    return decode(p->pSrcBuf, p->nSrcLen, gray, p->pDstBuf) ? YV_OK : YV_E_FRAME_DATA;
}
