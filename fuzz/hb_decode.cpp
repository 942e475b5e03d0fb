// HB frames through the decoder: the first byte chooses whether the checksum is renewed
// after mutation (to reach the sample decoder) and whether the destination is one byte short.
#include "HbCodec.h"

#include <cstring>
#include <vector>

namespace {
const uint32_t kMaxDecoded = 64u << 20;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t flags = data[0];
    std::vector<uint8_t> frame(data + 1, data + size);
    if (frame.empty())
        return 0;
    if (flags & 1)
        HbCodec::seal(frame.data(), frame.size());

    YV_CC_HB_DECODE_PARAM param;
    std::memset(&param, 0, sizeof param);
    param.pSrcBuf = frame.data();
    param.nSrcLen = uint32_t(frame.size());
    if (HbCodec::decode(&param) != YV_E_BUFOVER || param.nDstBufLen > kMaxDecoded)
        return 0;
    const uint32_t needed = param.nDstBufLen;
    const bool shortBy1 = (flags & 2) && needed > 0;
    std::vector<uint8_t> out(needed - (shortBy1 ? 1 : 0));
    param.pDstBuf = out.data();
    param.nDstBufSize = uint32_t(out.size());
    const int code = HbCodec::decode(&param);
    if (shortBy1 ? code != YV_E_BUFOVER : (code != YV_OK && code != YV_E_FRAME_DATA))
        __builtin_trap();
    return 0;
}
