// JPEG frames through the decode call's JPEG branch: geometry first, then the pixels into a
// destination of exactly the reported size, which must report the same geometry again and
// never call that destination too small.
#include "JpegCodec.h"

#include <cstring>
#include <vector>

namespace {
const uint32_t kMaxDecoded = 32u << 20;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!JpegCodec::isJpegStream(data, size))
        return 0;
    YV_CC_HB_DECODE_PARAM param;
    std::memset(&param, 0, sizeof param);
    param.pSrcBuf = data;
    param.nSrcLen = uint32_t(size);
    if (JpegCodec::decodeFrame(&param) != YV_E_BUFOVER || param.nDstBufLen > kMaxDecoded)
        return 0;
    const unsigned channels = param.enDstPixelType == YV_PIXEL_Mono8 ? 1 : 3;
    if (uint64_t(param.nWidth) * param.nHeight * channels != param.nDstBufLen)
        __builtin_trap();
    const YV_CC_HB_DECODE_PARAM sized = param;
    std::vector<uint8_t> out(param.nDstBufLen);
    param.pDstBuf = out.data();
    param.nDstBufSize = uint32_t(out.size());
    const int code = JpegCodec::decodeFrame(&param);
    if ((code != YV_OK && code != YV_E_FRAME_DATA) || param.nDstBufLen != sized.nDstBufLen
        || param.nWidth != sized.nWidth || param.nHeight != sized.nHeight
        || param.enDstPixelType != sized.enDstPixelType)
        __builtin_trap();
    return 0;
}
