// The virtual camera's compression modes: a rendered frame leaves as an HB
// stream or a JPEG stream, as ImageCompressionMode asks.
#include "VirtualCamera.h"
#include "HbCodec.h"
#include "JpegCodec.h"
#include "PixelConverter.h"

#include <cstring>

namespace {

const uint32_t R_COMPRESSION = 0x1048;
enum : uint32_t { COMPRESSION_JPEG = 1, COMPRESSION_HB = 2 };
const int kJpegQuality = 90;

GQuark encodedQuark()
{
    static const GQuark quark = g_quark_from_static_string("tqlv-virtual-camera-encoded");
    return quark;
}

} // namespace

static_assert(offsetof(YV_FRAME_OUT_INFO, nChunkHeight) + 2 - offsetof(YV_FRAME_OUT_INFO, nSecondCount)
        == sizeof(YV_HB_EMBEDDED_INFO),
    "the embedded block repeats the frame information from the seconds count on");

const VirtualCamera::Encoded* VirtualCamera::encoded(ArvBuffer* buffer)
{
    return static_cast<const Encoded*>(g_object_get_qdata(G_OBJECT(buffer), encodedQuark()));
}

void VirtualCamera::compressFrame(ArvBuffer* buffer, guint32 format)
{
    // Buffers come back for reuse: forget what the last frame was.
    g_object_set_qdata(G_OBJECT(buffer), encodedQuark(), nullptr);
    const uint32_t mode = reg(R_COMPRESSION);
    if (mode != COMPRESSION_JPEG && mode != COMPRESSION_HB)
        return;
    // The fake camera fills a buffer only when it holds the raw frame, and
    // Aravis tells no more of its size than that.
    uint8_t* data = static_cast<uint8_t*>(const_cast<void*>(arv_buffer_get_data(buffer, nullptr)));
    const uint32_t w = arv_buffer_get_image_width(buffer), h = arv_buffer_get_image_height(buffer);
    const size_t raw = frameLength(buffer);
    if (!data || raw == 0)
        return;
    YV_FRAME_OUT_INFO info{};
    fillFrameInfo(buffer, &info);

    thread_local std::vector<uint8_t> out, pixels;
    uint32_t type = 0;
    if (mode == COMPRESSION_HB) {
        if (!HbCodec::isCompressible(format))
            return; // the suite's clients would not decode it
        YV_HB_EMBEDDED_INFO embedded;
        std::memcpy(&embedded, &info.nSecondCount, sizeof embedded);
        HbCodec::encode(data, raw, format, w, h, embedded, out);
        type = format | YV_PIXEL_HB_FLAG;
    } else {
        const bool gray = PixelConverter::isMono(format);
        size_t written = 0;
        pixels.resize(size_t(w) * h * (gray ? 1 : 3));
        if (PixelConverter::convert(data, raw, format, w, h, gray ? YV_PIXEL_Mono8 : YV_PIXEL_RGB8Packed, pixels.data(),
                pixels.size(), &written)
                != YV_OK
            || !JpegCodec::encode(pixels.data(), w, h, gray, kJpegQuality, out))
            return;
        type = YV_PIXEL_JPEG;
    }
    if (out.size() > raw)
        return; // larger than the raw frame: it goes out raw
    std::memcpy(data, out.data(), out.size());
    const Encoded e{type, uint32_t(out.size()), info.nAverageBrightness};
    g_object_set_qdata_full(G_OBJECT(buffer), encodedQuark(), g_memdup2(&e, sizeof e), g_free);
}
