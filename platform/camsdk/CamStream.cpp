// Acquisition: a ring of pushed Aravis buffers behind GetImageBuffer.
#include "CamHandle_p.h"
#include "VirtualCamera.h"

#include <algorithm>
#include <cstring>

namespace {

const unsigned int kMinNodes = 1;
const unsigned int kMaxNodes = 100;
// Where a frame record keeps the buffer it holds (its reserved tail).
const int kSlotBuffer = 0; // two u32: the ArvBuffer pointer
const int kSlotMagic = 2;
const uint32_t kFrameMagic = 0x59564652; // "YVFR"
const gint64 kLossSliceUs = 50000;
// How long after its start a stream may still be handed frames of another camera
// (taken in before its packet filter was set): Aravis builds them within
// milliseconds, this leaves room for a busy machine.
const gint64 kForeignWindowUs = 500000;

ArvBuffer* heldBuffer(const YV_FRAME_OUT* f)
{
    if (f->nReserved[kSlotMagic] != kFrameMagic)
        return nullptr;
    ArvBuffer* b = nullptr;
    std::memcpy(&b, &f->nReserved[kSlotBuffer], sizeof b);
    return b;
}

void holdBuffer(YV_FRAME_OUT* f, ArvBuffer* b)
{
    std::memcpy(&f->nReserved[kSlotBuffer], &b, sizeof b);
    f->nReserved[kSlotMagic] = b ? kFrameMagic : 0;
}

// Whether the image a frame's leader declares lies within what arrived of it, or
// of an incomplete frame (whose length Aravis does not keep) within its buffer.
bool fitsBuffer(ArvBuffer* b, size_t allocated)
{
    const guint32 format = guint32(arv_buffer_get_image_pixel_format(b));
    if (format & 0x80000000u)
        return true; // compressed: its length varies from frame to frame
    size_t size = 0;
    arv_buffer_get_data(b, &size);
    if (arv_buffer_get_status(b) != ARV_BUFFER_STATUS_SUCCESS)
        size = allocated;
    const uint64_t bits = uint64_t(arv_buffer_get_image_width(b)) * uint64_t(arv_buffer_get_image_height(b))
        * ARV_PIXEL_FORMAT_BIT_PER_PIXEL(format);
    return (bits + 7) / 8 <= size;
}

// A GigE camera whose last controller died while grabbing is still acquiring
// and keeps its stream aimed at the dead one: a start alone changes nothing
// there, so a controller stops it first (a camera already stopped ignores it).
void stopLeftoverAcquisition(CamHandle* h)
{
    if (!ARV_IS_GV_DEVICE(h->device) || h->virtualCamera || h->accessMode == YV_ACCESS_Monitor || h->lost)
        return;
    GError* error = nullptr;
    arv_device_execute_command(h->device, "AcquisitionStop", &error);
    g_clear_error(&error);
}

int startStream(CamHandle* h, bool sendStart)
{
    std::lock_guard<std::recursive_mutex> lock(h->mutex);
    if (!h->device)
        return YV_E_CALLORDER;
    std::lock_guard<std::mutex> slock(h->streamMutex);
    if (h->grabbing)
        return YV_E_CALLORDER;
    if (sendStart)
        stopLeftoverAcquisition(h);
    int own = YV_OK;
    if (camTransportStartOwnStream(h, sendStart, &own))
        return own;
    GError* error = nullptr;
    gint64 payload = arv_device_get_integer_feature_value(h->device, "PayloadSize", &error);
    if (error || payload <= 0) {
        return error ? camErrorCode(&error) : YV_E_UNKNOW;
    }
    guint32 width = 0, height = 0, format = 0;
    if (ARV_IS_GV_DEVICE(h->device) && !h->virtualCamera) {
        width = guint32(arv_device_get_integer_feature_value(h->device, "Width", &error));
        if (!error)
            height = guint32(arv_device_get_integer_feature_value(h->device, "Height", &error));
        if (!error)
            format = guint32(arv_device_get_integer_feature_value(h->device, "PixelFormat", &error));
        if (error) {
            // Not checked, as before, when the camera does not say.
            g_clear_error(&error);
            width = height = format = 0;
        }
    }
    ArvStream* stream = arv_device_create_stream(h->device, nullptr, nullptr, &error);
    if (!stream)
        return camErrorCode(&error, YV_E_RESOURCE);
    h->streamWidth = width;
    h->streamHeight = height;
    h->streamFormat = format;
    for (unsigned int i = 0; i < h->imageNodeNum; ++i)
        arv_stream_push_buffer(stream, arv_buffer_new(size_t(payload), nullptr));
    camTransportStreamCreated(h, stream);
    h->stream = stream;
    ++h->streamGeneration;
    h->grabbing = true;
    h->lastHostTimeUs = 0;
    if (sendStart) {
        arv_device_execute_command(h->device, "AcquisitionStart", &error);
        if (error) {
            int code = camErrorCode(&error);
            h->grabbing = false;
            h->stream = nullptr;
            g_object_unref(stream);
            return code;
        }
        if (h->virtualCamera)
            h->virtualCamera->onCommand("AcquisitionStart");
    }
    h->streamStartUs = g_get_real_time();
    h->streamWrites = h->deviceWrites;
    h->streamPayload = size_t(payload);
    return YV_OK;
}

int stopStream(CamHandle* h, bool sendStop)
{
    std::lock_guard<std::recursive_mutex> lock(h->mutex);
    if (!h->device)
        return YV_E_CALLORDER;
    {
        std::lock_guard<std::mutex> slock(h->streamMutex);
        if (!h->grabbing)
            return YV_E_CALLORDER;
    }
    int code = YV_OK;
    // A monitor does not own the acquisition; a lost device cannot stop.
    if (sendStop && h->accessMode != YV_ACCESS_Monitor && !h->lost) {
        GError* error = nullptr;
        arv_device_execute_command(h->device, "AcquisitionStop", &error);
        code = camErrorCode(&error);
        if (code == YV_OK && h->virtualCamera)
            h->virtualCamera->onCommand("AcquisitionStop");
    }
    camStreamRelease(h);
    return code;
}

} // namespace

void camStreamRelease(CamHandle* h)
{
    ArvStream* stream = nullptr;
    {
        std::lock_guard<std::mutex> slock(h->streamMutex);
        stream = h->stream;
        camTransportStreamEnded(h, stream);
        h->stream = nullptr;
        h->grabbing = false;
        for (ArvBuffer* spare : h->spareBuffers)
            g_object_unref(spare);
        h->spareBuffers.clear();
    }
    // Frames still held by the caller stay valid until FreeImageBuffer.
    if (stream)
        g_object_unref(stream);
}

extern "C" {

int YV_CC_StartGrabbing(void* handle)
{
    const CamRef h = camLookup(handle);
    return h ? startStream(h, true) : YV_E_HANDLE;
}

int YV_CC_StopGrabbing(void* handle)
{
    const CamRef h = camLookup(handle);
    return h ? stopStream(h, true) : YV_E_HANDLE;
}

int YV_CC_StartGrabbingEx(void* handle, unsigned int)
{
    const CamRef h = camLookup(handle);
    return h ? startStream(h, false) : YV_E_HANDLE;
}

int YV_CC_StopGrabbingEx(void* handle, unsigned int)
{
    const CamRef h = camLookup(handle);
    return h ? stopStream(h, false) : YV_E_HANDLE;
}

int YV_CC_SetImageNodeNum(void* handle, unsigned int nNum)
{
    const CamRef h = camLookup(handle);
    if (!h)
        return YV_E_HANDLE;
    if (nNum < kMinNodes || nNum > kMaxNodes)
        return YV_E_GC_OUT_OF_RANGE;
    std::lock_guard<std::mutex> slock(h->streamMutex);
    h->imageNodeNum = nNum; // applies at the next start
    return YV_OK;
}

int YV_CC_SetThrowAbnormalImage(void* handle, bool bThrow)
{
    const CamRef h = camLookup(handle);
    if (!h)
        return YV_E_HANDLE;
    std::lock_guard<std::mutex> slock(h->streamMutex);
    h->throwAbnormal = bThrow;
    return YV_OK;
}

int YV_CC_GetImageBuffer(void* handle, YV_FRAME_OUT* pstFrame, unsigned int nMsec)
{
    const CamRef h = camLookup(handle);
    if (!h || !pstFrame)
        return YV_E_HANDLE;
    int own = YV_OK;
    if (camTransportPopFrame(h, pstFrame, nMsec, &own))
        return own;
    ArvStream* stream = nullptr;
    bool throwAbnormal = true;
    unsigned int generation = 0;
    guint32 width = 0, height = 0, format = 0;
    gint64 startUs = 0;
    unsigned int startWrites = 0;
    size_t payload = 0;
    std::shared_ptr<VirtualCamera> vc;
    {
        std::lock_guard<std::mutex> slock(h->streamMutex);
        if (!h->grabbing || !h->stream)
            return YV_E_CALLORDER;
        stream = ARV_STREAM(g_object_ref(h->stream));
        throwAbnormal = h->throwAbnormal;
        generation = h->streamGeneration;
        vc = h->virtualCamera;
        width = h->streamWidth;
        height = h->streamHeight;
        format = h->streamFormat;
        startUs = h->streamStartUs;
        startWrites = h->streamWrites;
        payload = h->streamPayload;
    }
    const gint64 deadline = g_get_monotonic_time() + gint64(nMsec) * 1000;
    ArvBuffer* buffer = nullptr;
    int code = YV_E_TIMEOUT;
    while (!h->lost) {
        gint64 left = deadline - g_get_monotonic_time();
        if (left <= 0)
            break;
        // In slices, so that a wait ends soon after the device is lost.
        buffer = arv_stream_timeout_pop_buffer(stream, guint64(std::min<gint64>(left, kLossSliceUs)));
        if (!buffer)
            continue;
        ArvBufferStatus status = arv_buffer_get_status(buffer);
        bool keep
            = status == ARV_BUFFER_STATUS_SUCCESS || (!throwAbnormal && status == ARV_BUFFER_STATUS_MISSING_PACKETS);
        if (keep && vc && !vc->acceptFrame())
            keep = false;
        // A new geometry is followed once it can be the camera's own: after a write
        // through the layer, or past the first moments in which another camera's
        // frame may still come. What does not fit what arrived is never handed out.
        if (keep && width) {
            const bool started = guint32(arv_buffer_get_image_width(buffer)) == width
                && guint32(arv_buffer_get_image_height(buffer)) == height
                && guint32(arv_buffer_get_image_pixel_format(buffer)) == format;
            const bool settled = h->deviceWrites != startWrites
                || gint64(arv_buffer_get_system_timestamp(buffer) / 1000u) >= startUs + kForeignWindowUs;
            keep = fitsBuffer(buffer, payload) && (started || settled);
        }
        if (keep) {
            code = YV_OK;
            break;
        }
        arv_stream_push_buffer(stream, buffer);
        buffer = nullptr;
    }
    if (h->lost && !buffer)
        code = YV_E_NETER;
    if (!buffer) {
        g_object_unref(stream);
        return code;
    }

    std::memset(pstFrame, 0, sizeof(*pstFrame));
    YV_FRAME_OUT_INFO& info = pstFrame->stFrameInfo;
    size_t size = 0;
    pstFrame->pBufAddr = static_cast<unsigned char*>(const_cast<void*>(arv_buffer_get_data(buffer, &size)));
    info.nWidth = uint16_t(arv_buffer_get_image_width(buffer));
    info.nHeight = uint16_t(arv_buffer_get_image_height(buffer));
    info.enPixelType = uint32_t(arv_buffer_get_image_pixel_format(buffer));
    info.nFrameNum = uint32_t(arv_buffer_get_frame_id(buffer));
    guint64 ts = arv_buffer_get_timestamp(buffer);
    info.nDevTimeStampHigh = uint32_t(ts >> 32);
    info.nDevTimeStampLow = uint32_t(ts);
    guint64 hostUs = arv_buffer_get_system_timestamp(buffer) / 1000u;
    if (hostUs == 0)
        hostUs = guint64(g_get_real_time());
    info.nOffsetX = uint16_t(arv_buffer_get_image_x(buffer));
    info.nOffsetY = uint16_t(arv_buffer_get_image_y(buffer));
    if (vc) {
        // The fake stream does not record the filled length.
        size = vc->frameLength(buffer);
        vc->fillFrameInfo(buffer, &info);
    }
    info.nFrameLen = uint32_t(size);
    {
        std::lock_guard<std::mutex> slock(h->streamMutex);
        // Host time stamps rise strictly, also when two frames share a microsecond.
        if (hostUs <= h->lastHostTimeUs)
            hostUs = h->lastHostTimeUs + 1;
        h->lastHostTimeUs = hostUs;
        info.nHostTimeStamp = hostUs;
        h->framesOut[buffer] = generation;
        // A frame held by the caller must not leave the stream without a
        // buffer for the next one: a frame begun while none is free is broken.
        if (h->stream == stream && h->grabbing && generation == h->streamGeneration) {
            ArvBuffer* spare = nullptr;
            if (!h->spareBuffers.empty()) {
                spare = h->spareBuffers.back();
                h->spareBuffers.pop_back();
            } else {
                spare = arv_buffer_new(payload, nullptr);
            }
            arv_stream_push_buffer(stream, spare);
        }
    }
    holdBuffer(pstFrame, buffer);
    g_object_unref(stream);
    return YV_OK;
}

int YV_CC_FreeImageBuffer(void* handle, YV_FRAME_OUT* pstFrame)
{
    const CamRef h = camLookup(handle);
    if (!h)
        return YV_E_HANDLE;
    if (!pstFrame)
        return YV_OK;
    if (camTransportFreeFrame(h, pstFrame))
        return YV_OK;
    ArvBuffer* buffer = heldBuffer(pstFrame);
    if (!buffer)
        return YV_OK; // zeroed or already freed
    std::lock_guard<std::mutex> slock(h->streamMutex);
    holdBuffer(pstFrame, nullptr);
    pstFrame->pBufAddr = nullptr;
    auto it = h->framesOut.find(buffer);
    if (it == h->framesOut.end())
        return YV_OK; // a copy of a record already freed
    const unsigned int generation = it->second;
    h->framesOut.erase(it);
    // A frame of an earlier stream may not fit the current one.
    if (h->stream && h->grabbing && generation == h->streamGeneration)
        h->spareBuffers.push_back(buffer);
    else
        g_object_unref(buffer);
    return YV_OK;
}

int YV_CC_ClearImageBuffer(void* handle)
{
    const CamRef h = camLookup(handle);
    if (!h)
        return YV_E_HANDLE;
    if (camTransportClearFrames(h))
        return YV_OK;
    std::lock_guard<std::mutex> slock(h->streamMutex);
    if (!h->stream)
        return YV_OK;
    while (ArvBuffer* b = arv_stream_try_pop_buffer(h->stream))
        arv_stream_push_buffer(h->stream, b);
    return YV_OK;
}

} // extern "C"
