// JPEG frames through the decode call's JPEG branch: geometry first, then the pixels into a
// destination of exactly the reported size.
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
    std::vector<uint8_t> out(param.nDstBufLen);
    param.pDstBuf = out.data();
    param.nDstBufSize = uint32_t(out.size());
    JpegCodec::decodeFrame(&param);
    return 0;
}
