// Writes the frame seeds: one HB frame of every compressible pixel format and JPEG frames,
// as the virtual camera sends them. Built on request (target fuzz_seeds_frames); run from
// the tree: fuzz_seeds_frames fuzz/corpus
#include "YVCameraControl.h"
#include "TestCameras.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool grab(void* h, const char* format, const char* mode, const std::string& path, uint8_t flag)
{
    if (YV_CC_SetEnumValueByString(h, "PixelFormat", format) != YV_OK
        || YV_CC_SetEnumValueByString(h, "ImageCompressionMode", mode) != YV_OK || YV_CC_StartGrabbing(h) != YV_OK)
        return false;
    YV_FRAME_OUT frame{};
    bool ok = YV_CC_GetImageBuffer(h, &frame, 2000) == YV_OK;
    if (ok) {
        FILE* f = std::fopen(path.c_str(), "wb");
        ok = f != nullptr;
        if (f) {
            if (flag != 0xFF)
                std::fputc(flag, f);
            std::fwrite(frame.pBufAddr, 1, frame.stFrameInfo.nFrameLen, f);
            std::fclose(f);
        }
        YV_CC_FreeImageBuffer(h, &frame);
    }
    YV_CC_StopGrabbing(h);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::string corpus = argv[1];
    YV_CC_DEVICE_INFO info{};
    void* h = nullptr;
    if (!TestCameras::find(TestCameras::kVirtualModel, &info) || YV_CC_CreateHandle(&h, &info) != YV_OK
        || YV_CC_OpenDevice(h, YV_ACCESS_Control, 0) != YV_OK)
        return 1;
    // Small frames keep the corpus small and the runs fast.
    YV_CC_SetIntValueEx(h, "Width", 64);
    YV_CC_SetIntValueEx(h, "Height", 16);
    const char* formats[] = {"Mono8", "Mono10", "Mono10Packed", "Mono12", "Mono12Packed", "Mono16", "BayerRG8",
        "BayerRG10", "BayerRG10Packed", "BayerRG12", "BayerRG12Packed", "RGB8Packed", "BGR8Packed", "RGBA8Packed",
        "BGRA8Packed", "YUV422Packed"};
    int written = 0;
    for (const char* format : formats) {
        // Flag 1: the target renews the checksum after mutating, so the decoder itself is reached.
        written += grab(h, format, "HB", corpus + "/hb_decode/" + format + ".hb", 0x01);
    }
    // Flag 2: a destination one byte short.
    written += grab(h, "Mono8", "HB", corpus + "/hb_decode/Mono8-short.hb", 0x03);
    written += grab(h, "Mono8", "JPEG", corpus + "/jpeg_decode/Mono8.jpg", 0xFF);
    written += grab(h, "RGB8Packed", "JPEG", corpus + "/jpeg_decode/RGB8Packed.jpg", 0xFF);
    YV_CC_CloseDevice(h);
    YV_CC_DestroyHandle(h);
    std::printf("%d seeds written\n", written);
    return 0;
}
