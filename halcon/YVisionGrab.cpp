// Grabbing: the single-frame and asynchronous paths, frame processing and the
// creation of HALCON images.
#include "YVision_p.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

// Drops the HB flag, so a compressed format compares equal to its plain counterpart.
uint32_t baseFormat(uint32_t code)
{
    return code & ~YV_PIXEL_HB_FLAG;
}

// Ignores the HB flag, so compressed Mono8 counts as mono. Bayer formats do not, which is why they
// become RGB under the "default" colour space. GrabImg sizes buffers by this answer and
// processFrame picks the output format by it, so both must keep using the same test.
bool IsMonoPixelFormat(uint32_t code)
{
    switch (baseFormat(code)) {
    case YV_PIXEL_Mono8:
    case YV_PIXEL_Mono10:
    case YV_PIXEL_Mono10Packed:
    case YV_PIXEL_Mono12:
    case YV_PIXEL_Mono12Packed:
    case YV_PIXEL_Mono16:
        return true;
    default:
        return false;
    }
}

// True when the flag is set and the base format is in the list. processFrame refuses a flagged
// format that is not listed, so a new entry here sends that format to the decoder.
bool IsHBPixelFormat(uint32_t code)
{
    if (!(code & YV_PIXEL_HB_FLAG))
        return false;
    static const uint32_t kDecoded[] = {
        YV_PIXEL_Mono8,
        YV_PIXEL_Mono10,
        YV_PIXEL_Mono10Packed,
        YV_PIXEL_Mono12,
        YV_PIXEL_Mono12Packed,
        YV_PIXEL_Mono16,
        YV_PIXEL_BayerGR8,
        YV_PIXEL_BayerRG8,
        YV_PIXEL_BayerGB8,
        YV_PIXEL_BayerBG8,
        YV_PIXEL_BayerGR10,
        YV_PIXEL_BayerRG10,
        YV_PIXEL_BayerGB10,
        YV_PIXEL_BayerBG10,
        YV_PIXEL_BayerGR12,
        YV_PIXEL_BayerRG12,
        YV_PIXEL_BayerGB12,
        YV_PIXEL_BayerBG12,
        YV_PIXEL_BayerGR10Packed,
        YV_PIXEL_BayerRG10Packed,
        YV_PIXEL_BayerGB10Packed,
        YV_PIXEL_BayerBG10Packed,
        YV_PIXEL_BayerGR12Packed,
        YV_PIXEL_BayerRG12Packed,
        YV_PIXEL_BayerGB12Packed,
        YV_PIXEL_BayerBG12Packed,
        YV_PIXEL_YUV422Packed,
        YV_PIXEL_YUV422_YUYV,
        YV_PIXEL_RGB8Packed,
        YV_PIXEL_BGR8Packed,
        YV_PIXEL_RGBA8Packed,
        YV_PIXEL_BGRA8Packed,
        YV_PIXEL_RGB16Packed,
        0x01080046u,
        0x0230004Bu,
        0x02400051u,
        0x02400064u,
    };
    for (uint32_t f : kDecoded)
        if (baseFormat(code) == f)
            return true;
    return false;
}

// Buffers grow and are not shrunk, so repeated grabs of one size allocate once. If realloc fails,
// the old block and its size stay valid and still belong to the caller.
bool growHeap(unsigned char** buffer, size_t* size, size_t wanted)
{
    if (*size >= wanted && *buffer)
        return true;
    // Asking for at least one byte keeps a null result unambiguous: realloc with size zero may
    // return null without having failed.
    void* p = std::realloc(*buffer, wanted ? wanted : 1);
    if (!p)
        return false;
    *buffer = static_cast<unsigned char*>(p);
    *size = wanted;
    return true;
}

Herror lockInstance(InstanceData* d)
{
    return HCALL(HpThreadMutexLock(&d->cancel_mutex));
}

Herror unlockInstance(InstanceData* d)
{
    return HCALL(HpThreadMutexUnlock(&d->cancel_mutex));
}

// Waits for a frame in slices, so that an abort ends the wait promptly.
Herror waitFrame(InstanceData* d, StCamHalc& cam, unsigned startAbort, YV_FRAME_OUT* frame)
{
    using Clock = std::chrono::steady_clock;
    // A timeout of zero or less puts the deadline at the present, so the loop returns
    // HACQ_E_TIMEOUT without asking the camera for a frame.
    const auto deadline = Clock::now() + std::chrono::milliseconds(d->grab_timeout > 0 ? d->grab_timeout : 0);
    for (;;) {
        // startAbort was read before the grab took the mutex, so an abort raised while the grab
        // was still queueing for the lock ends it here as well.
        if (d->abortCount.load() != startAbort)
            return HACQ_E_TIMEOUT;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return HACQ_E_TIMEOUT;
        std::memset(frame, 0, sizeof *frame);
        // Each wait lasts at most 100 ms, which bounds how late an abort is noticed. A timeout of
        // 250 ms gives slices of about 100, 100 and 50 ms.
        const int r = YV_CC_GetImageBuffer(cam.handle, frame, unsigned(left < 100 ? left : 100));
        if (r == YV_OK) {
            // The abort may have come during the slice that delivered a frame. Callers release a
            // frame only after H_MSG_TRUE, so it has to be given back here.
            if (d->abortCount.load() != startAbort) {
                YV_CC_FreeImageBuffer(cam.handle, frame);
                return HACQ_E_TIMEOUT;
            }
            return H_MSG_TRUE;
        }
        // An empty slice goes round again; any other error ends the wait at once, under the same
        // code as a timeout.
        if (r != YV_E_TIMEOUT)
            return HACQ_E_TIMEOUT;
    }
}

// A view that owns nothing. It points first at the stream's buffer and, after HB decoding, at the
// ring slot or secondBuffer, so it must not outlive either.
struct Frame {
    const unsigned char* data;
    uint32_t width, height, length, format;
};

// Rotates by the entry's angle into target; width and height become the result's.
bool rotate(StCamHalc& cam, uint32_t format, const unsigned char* src, size_t length, unsigned char* target,
    size_t targetSize, uint32_t* width, uint32_t* height)
{
    YV_CC_ROTATE_IMAGE_PARAM r{};
    r.enPixelType = format;
    r.nWidth = *width;
    r.nHeight = *height;
    r.pSrcData = src;
    r.nSrcDataLen = uint32_t(length);
    r.pDstBuf = target;
    r.nDstBufSize = uint32_t(targetSize);
    // The entry keeps degrees while the call takes quarter turns: 90 becomes 1, 270 becomes 3.
    r.enRotationAngle = uint32_t(cam.rotation / 90);
    if (YV_CC_RotateImage(cam.handle, &r) != YV_OK)
        return false;
    *width = r.nWidth;
    *height = r.nHeight;
    return true;
}

// Decodes, converts and rotates a frame into the ring buffer.
Herror processFrame(
    FGInstance* fginst, InstanceData* d, StCamHalc& cam, const YV_FRAME_OUT& out, size_t frameSize, size_t targetSize)
{
    // The slot index moves on in GrabImg after success, so a frame that fails here leaves its slot
    // to be overwritten by the next one.
    unsigned char* target = d->frameBuffer[d->readBuffer];
    Frame f{out.pBufAddr, out.stFrameInfo.nWidth, out.stFrameInfo.nHeight, out.stFrameInfo.nFrameLen,
        out.stFrameInfo.enPixelType};
    const char* space = fginst->color_space;
    const uint32_t base = baseFormat(f.format);
    const bool gray = equalsNoCase(space, "gray"), rgb = equalsNoCase(space, "rgb");
    const bool def = equalsNoCase(space, "default");
    // True when the pixels already have the output layout: Mono8 for gray or default, RGB8Packed
    // for rgb or default. The base format is tested, so a compressed frame qualifies too and may
    // be decoded straight into the ring.
    const bool noConvert = ((gray || def) && base == YV_PIXEL_Mono8) || ((rgb || def) && base == YV_PIXEL_RGB8Packed);
    const int rotation = cam.rotation;
    if (IsHBPixelFormat(f.format)) {
        const bool direct = noConvert && rotation == 0;
        YV_CC_HB_DECODE_PARAM p{};
        p.pSrcBuf = f.data;
        p.nSrcLen = f.length;
        // Each step but the last writes to a scratch buffer. A compressed Bayer frame with
        // rotation goes to secondBuffer, then convertBuffer, then the ring slot; with neither
        // conversion nor rotation it goes straight to the slot.
        p.pDstBuf = direct ? target : cam.secondBuffer;
        p.nDstBufSize = uint32_t(direct ? targetSize : cam.secondSize);
        if (YV_CC_HB_Decode(cam.handle, &p) != YV_OK || p.nDstBufLen > p.nDstBufSize)
            return HACQ_E_IN_USE;
        // From here on f describes the decoded pixels, so the code below treats them like a frame
        // that arrived uncompressed.
        f = Frame{p.pDstBuf, p.nWidth, p.nHeight, p.nDstBufLen, p.enDstPixelType};
        if (direct) {
            fginst->num_channels = f.format == YV_PIXEL_RGB8Packed ? 3 : 1;
            fginst->image_width = int(f.width);
            fginst->image_height = int(f.height);
            return H_MSG_TRUE;
        }
    } else if (f.format & YV_PIXEL_HB_FLAG) {
        return HACQ_E_UNSUPPORTED; // compressed in a form the plug-in does not decode
    }
    uint32_t width = f.width, height = f.height;
    if (noConvert) {
        if (rotation == 0) {
            // The slot was sized from the PayloadSize read before the wait. A longer frame is
            // refused, since copying it would write past the slot.
            if (f.length > targetSize)
                return HACQ_E_UNSUPPORTED;
            std::memcpy(target, f.data, f.length);
        } else {
            if (!rotate(cam, f.format, f.data, f.length, target, targetSize, &width, &height))
                return HACQ_E_UNSUPPORTED;
        }
        fginst->num_channels = f.format == YV_PIXEL_RGB8Packed ? 3 : 1;
    } else {
        // Must agree with the choice in GrabImg, whose frame size allows one byte per pixel for
        // mono and three for colour. Under "default", Mono12 becomes Mono8 and BayerRG8 becomes
        // RGB8Packed.
        const bool mono = gray || (def && IsMonoPixelFormat(f.format));
        const uint32_t to = mono ? YV_PIXEL_Mono8 : YV_PIXEL_RGB8Packed;
        YV_CC_PIXEL_CONVERT_PARAM c{};
        c.nWidth = width;
        c.nHeight = height;
        c.enSrcPixelType = f.format;
        c.pSrcData = f.data;
        c.nSrcDataLen = f.length;
        c.enDstPixelType = to;
        c.pDstBuffer = rotation == 0 ? target : cam.convertBuffer;
        c.nDstBufferSize = uint32_t(rotation == 0 ? targetSize : cam.convertSize);
        if (YV_CC_ConvertPixelType(cam.handle, &c) != YV_OK)
            return HACQ_E_UNSUPPORTED;
        if (rotation != 0) {
            if (!rotate(cam, to, cam.convertBuffer, frameSize, target, targetSize, &width, &height))
                return HACQ_E_UNSUPPORTED;
        }
        fginst->num_channels = mono ? 1 : 3;
    }
    // These are the dimensions after rotation; createImages takes its image size and pixel count
    // from them.
    fginst->image_width = int(width);
    fginst->image_height = int(height);
    return H_MSG_TRUE;
}

// Frees the ring and allocates it anew at size; on failure the instance stays
// open without buffers, and the next grab tries again.
Herror regrowRing(Hproc_handle proc, InstanceData* d, size_t size)
{
    BoardData* board = d->board;
    // Goes over every possible slot, not just num_buffers, so buffers left from a longer ring are
    // freed too. The board owns the memory and the instance holds copies of the pointers, so both
    // tables are cleared together.
    for (int i = 0; i < YV_MAX_BUFFERS; ++i) {
        if (board->frameBuffer[i])
            YV_FREE(proc, board->frameBuffer[i]);
        board->frameBuffer[i] = nullptr;
        d->frameBuffer[i] = nullptr;
    }
    board->bufferSize = 0;
    d->readBuffer = 0;
    for (int i = 0; i < d->num_buffers; ++i) {
        const Herror code = YV_ALLOC(proc, size, &board->frameBuffer[i]);
        if (code != H_MSG_TRUE) {
            // The ring is complete or empty: slots allocated before the failure are freed again.
            // With size zero and null slots, the test in GrabImg asks for a new ring on the next
            // grab.
            for (auto& b : board->frameBuffer) {
                if (b)
                    YV_FREE(proc, b);
                b = nullptr;
            }
            return code;
        }
    }
    // The size and the instance's pointers are published once every allocation has succeeded, so
    // no grab sees a partly filled ring.
    board->bufferSize = size;
    for (int i = 0; i < d->num_buffers; ++i)
        d->frameBuffer[i] = board->frameBuffer[i];
    return H_MSG_TRUE;
}

// Stops the camera before unlocking its transport parameters, the reverse of the start order. It
// leaves acquisitionStarted and grabbingStarted alone; callers that need them changed do so
// themselves.
void stopAcquisition(StCamHalc& cam)
{
    cam.stopPending = false;
    YV_CC_SetCommandValue(cam.handle, "AcquisitionStop");
    YV_CC_SetIntValue(cam.handle, "TLParamsLocked", 0);
}

// Arms the stream; one armed for a smaller payload is armed again, as its
// buffers could not take the frame.
void startGrabbing(StCamHalc& cam, size_t payload)
{
    // A running acquisition is not interrupted to arm again. A smaller payload keeps the stream as
    // it is, since the armed buffers already hold it.
    if (cam.grabbingStarted && payload > cam.armedPayload && !cam.acquisitionStarted) {
        YV_CC_StopGrabbingEx(cam.handle, 0);
        cam.grabbingStarted = false;
    }
    // A failed start is not reported; grabbingStarted stays false, so the next call tries again.
    if (!cam.grabbingStarted && YV_CC_StartGrabbingEx(cam.handle, 0) == YV_OK) {
        cam.grabbingStarted = true;
        cam.armedPayload = payload;
    }
}

// Called with cancel_mutex held; returns with it held.
Herror GrabImg(Hproc_handle proc, FGInstance* fginst, InstanceData* d, unsigned startAbort, int* filled)
{
    const int entry = FindCamera(fginst->device);
    if (entry < 0)
        return HACQ_E_NO_CAMERA;
    StCamHalc& cam = g_pStCamHalc[entry];
    _YVCC_INTVALUE_T payload{};
    _YVCC_ENUMVALUE_T format{};
    // Both values are read on each grab, so a new image size or pixel format set between grabs
    // reaches the buffer sizes below.
    if (YV_CC_GetIntValue(cam.handle, "PayloadSize", &payload) != YV_OK
        || YV_CC_GetEnumValue(cam.handle, "PixelFormat", &format) != YV_OK)
        return HACQ_E_PARAM;
    // Bits 16 to 23 of a pixel format code hold its bits per pixel. Zero has to be refused because
    // the frame size is divided by it.
    const uint32_t bpp = (format.nCurValue >> 16) & 0xFF;
    if (bpp == 0)
        return HACQ_E_PARAM;
    const char* space = fginst->color_space;
    const bool mono
        = equalsNoCase(space, "gray") || (equalsNoCase(space, "default") && IsMonoPixelFormat(format.nCurValue));
    // Scales the payload to 8 or 24 bits per pixel. For 640 x 480, BayerRG8 to colour gives 307200
    // * 24 / 8 = 921600 bytes, and a 12-bit packed mono frame gives 460800 * 8 / 12 = 307200.
    const size_t frameSize = size_t(payload.nCurValue) * (mono ? 8u : 24u) / bpp;
    // A decoded frame of more than 8 bits a channel is larger than the frame size.
    if (!growHeap(&cam.convertBuffer, &cam.convertSize, frameSize)
        || !growHeap(&cam.secondBuffer, &cam.secondSize, std::max<size_t>(frameSize, payload.nCurValue)))
        return HACQ_E_IN_USE;
    startGrabbing(cam, payload.nCurValue);
    // An empty slot also triggers this, which is how a grab recovers from an earlier failed
    // allocation. Buffers not owned by the board cannot be replaced here, so an empty one among
    // them is an error.
    if (!d->ownBuffers && (d->board->bufferSize < frameSize || !d->frameBuffer[d->readBuffer])) {
        const Herror code = regrowRing(proc, d, frameSize);
        if (code != H_MSG_TRUE)
            return code;
    } else if (d->ownBuffers && !d->frameBuffer[d->readBuffer]) {
        return HACQ_E_UNSUPPORTED;
    }
    const size_t targetSize = d->ownBuffers ? d->ownSize : d->board->bufferSize;

    YV_FRAME_OUT frame{};
    Herror code;
    // The continuous path keeps cancel_mutex during the wait, relying on abortGrab to raise the
    // abort count before it asks for the lock.
    if (d->busy && fginst->async_grab) {
        sendPendingStop(cam);
        // busy can be set with no acquisition running: the end of this function sets it after a
        // single-frame grab when startAsyncAfterGrabAsync is on. The camera is then switched to
        // continuous here.
        if (!cam.acquisitionStarted) {
            YV_CC_SetEnumValueByString(cam.handle, "AcquisitionMode", "Continuous");
            YV_CC_SetIntValue(cam.handle, "TLParamsLocked", 1);
            YV_CC_SetCommandValue(cam.handle, "AcquisitionStart");
            cam.acquisitionStarted = true;
        }
        code = waitFrame(d, cam, startAbort, &frame);
        if (code == H_MSG_TRUE) {
            code = processFrame(fginst, d, cam, frame, frameSize, targetSize);
            // The frame goes back to the stream whether or not processing succeeded; its pixels
            // are in the ring by now or not needed.
            YV_CC_FreeImageBuffer(cam.handle, &frame);
        }
        d->busy = false;
        // After a failure the camera is stopped and marked so, and with busy cleared the next grab
        // takes the single-frame path.
        if (code != H_MSG_TRUE) {
            stopAcquisition(cam);
            cam.acquisitionStarted = false;
            return code;
        }
    } else {
        d->busy = false;
        const bool wasStarted = cam.acquisitionStarted;
        // The running state is taken over and cleared while the lock is still held, so another
        // call that gets the lock next does not count on the old acquisition.
        cam.acquisitionStarted = false;
        // The single-frame path waits without the mutex, so other calls on the instance need not
        // sit out the grab timeout.
        code = unlockInstance(d);
        if (code != H_MSG_TRUE)
            return code;
        // Restarting the stream ends the continuous run before the mode changes, so its frames are
        // not mistaken for the single one asked for.
        if (wasStarted) {
            stopAcquisition(cam);
            YV_CC_StopGrabbingEx(cam.handle, 0);
            YV_CC_StartGrabbingEx(cam.handle, 0);
        }
        YV_XML_NODE_T node{};
        node.enType = YV_IFT_IEnumeration;
        std::strncpy(node.strName, "AcquisitionMode", sizeof node.strName - 1);
        YV_XML_FEATURE_T feature{};
        // The mode is written when it differs or cannot be read, which spares a control write on
        // repeated single grabs.
        if (YV_XML_GetNodeFeature(cam.handle, &node, &feature) != YV_OK
            || std::strcmp(feature.strCurrentSymbolic, "SingleFrame") != 0)
            YV_CC_SetEnumValueByString(cam.handle, "AcquisitionMode", "SingleFrame");
        // Frames still queued are dropped before the start command, so the wait below gets one
        // taken after it.
        YV_CC_ClearImageBuffer(cam.handle);
        cam.stopPending = false; // started anew
        YV_CC_SetIntValue(cam.handle, "TLParamsLocked", 1);
        YV_CC_SetCommandValue(cam.handle, "AcquisitionStart");
        code = waitFrame(d, cam, startAbort, &frame);
        if (code == H_MSG_TRUE) {
            code = processFrame(fginst, d, cam, frame, frameSize, targetSize);
            YV_CC_FreeImageBuffer(cam.handle, &frame);
        }
        // Locks again before looking at the grab's result, since the caller unlocks on every
        // return and the stop state below belongs under the lock.
        const Herror relock = lockInstance(d);
        // After a failure the stop commands wait for the next call that needs them: a
        // camera that went away costs the grab no control timeouts beyond its own.
        if (code == H_MSG_TRUE)
            stopAcquisition(cam);
        else
            cam.stopPending = true;
        if (relock != H_MSG_TRUE)
            return relock;
        if (code != H_MSG_TRUE)
            return code;
    }
    *filled = d->readBuffer;
    // The index wraps at num_buffers: with three buffers the slots run 0, 1, 2, 0. The caller has
    // the filled slot's index separately, as this one already names the next.
    if (++d->readBuffer >= d->num_buffers)
        d->readBuffer = 0;
    // Makes the next asynchronous grab take the continuous path without a call to
    // FGGrabStartAsync.
    if (fginst->async_grab && d->startAsyncAfterGrabAsync)
        d->busy = true;
    return H_MSG_TRUE;
}

// Splits interleaved RGB into three planes; pixel 2 comes from bytes 6, 7 and 8. Both branches
// give the same result and differ in memory access: three planes written side by side, or one
// plane per pass over the source.
void ExtractChannelsFromRGB24(const unsigned char* src, size_t pixels, unsigned char* planes[3])
{
    if (HGVGet_CPUCache(1) > 8) {
        for (size_t i = 0; i < pixels; ++i) {
            planes[0][i] = src[3 * i];
            planes[1][i] = src[3 * i + 1];
            planes[2][i] = src[3 * i + 2];
        }
    } else {
        for (int c = 0; c < 3; ++c)
            for (size_t i = 0; i < pixels; ++i)
                planes[c][i] = src[3 * i + size_t(c)];
    }
}

Herror createImages(Hproc_handle proc, FGInstance* fginst, InstanceData* d, int filled, HAcqImage* images, int* num)
{
    const int n = fginst->num_channels == 3 ? 3 : 1;
    const int w = fginst->image_width, h = fginst->image_height;
    const size_t pixels = size_t(w) * size_t(h);
    unsigned char* buffer = d->frameBuffer[filled];
    // These images point into the ring slot, with no copy made. Their pixels last until the slot
    // is filled again or the ring is regrown.
    if (d->volatileMode) {
        for (int i = 0; i < n; ++i) {
            const Herror code
                = HCALL(HNewImagePtr(proc, &images[i], HACQ_BYTE_IMAGE, w, h, buffer + size_t(i) * pixels, 0));
            if (code != H_MSG_TRUE)
                return code;
        }
        *num = n;
        return H_MSG_TRUE;
    }
    const bool wide = fginst->bits_per_channel != 8;
    int64_t saved = 0;
    // Global variable 64 is saved, set to zero while the images are created, and put back before
    // the error check, so a failed creation does not leave it changed.
    Herror code = HCALL(HAccessGlVar(proc, 64, 1, &saved));
    if (code != H_MSG_TRUE)
        return code;
    int64_t zero = 0;
    HCALL(HAccessGlVar(proc, 64, 0, &zero));
    for (int i = 0; i < n && code == H_MSG_TRUE; ++i)
        code = HCALL(HNewImage(proc, &images[i], wide ? HACQ_UINT2_IMAGE : HACQ_BYTE_IMAGE, w, h));
    HCALL(HAccessGlVar(proc, 64, 0, &saved));
    if (code != H_MSG_TRUE)
        return code;
    if (!wide) {
        if (n == 1) {
            std::memcpy(images[0].pixels, buffer, pixels);
        } else {
            unsigned char* planes[3] = {static_cast<unsigned char*>(images[0].pixels),
                static_cast<unsigned char*>(images[1].pixels), static_cast<unsigned char*>(images[2].pixels)};
            ExtractChannelsFromRGB24(buffer, pixels, planes);
        }
    } else {
        // Frames arrive as 8-bit values; 16-bit images get them scaled to full range.
        for (int c = 0; c < n; ++c) {
            auto* dst = static_cast<uint16_t*>(images[c].pixels);
            // Multiplying by 257 repeats the byte in both halves, so the ends of the range map
            // exactly: 0 stays 0, 128 becomes 32896 and 255 becomes 65535.
            for (size_t i = 0; i < pixels; ++i)
                dst[i] = uint16_t(buffer[i * size_t(n) + size_t(c)] * 257u);
            images[c].num_bits = 16;
        }
    }
    *num = n;
    return H_MSG_TRUE;
}

} // namespace

Herror FGGrab(Hproc_handle proc, FGInstance* fginst, HAcqImage* images, int* num)
{
    try {
        InstanceData* d = instanceOf(fginst);
        if (!d || !d->board || !images || !num)
            return HACQ_E_NO_CAMERA;
        *num = 0;
        // Read before taking the lock: an abort that arrives while this call waits for the mutex
        // then changes the count and ends the grab.
        const unsigned startAbort = d->abortCount.load();
        Herror code = lockInstance(d);
        if (code != H_MSG_TRUE)
            return code;
        int filled = 0;
        code = GrabImg(proc, fginst, d, startAbort, &filled);
        // Unlocks before the result is examined, so an error from GrabImg cannot leave the mutex
        // held. The grab's own error takes precedence over one from unlocking.
        const Herror unlock = unlockInstance(d);
        if (code != H_MSG_TRUE)
            return code;
        if (unlock != H_MSG_TRUE)
            return unlock;
        code = createImages(proc, fginst, d, filled, images, num);
        if (code != H_MSG_TRUE)
            return code;
        // The asynchronous request covers one successful grab; a plain FGGrab after it takes the
        // single-frame path and ends the continuous run.
        fginst->async_grab = false;
        return H_MSG_TRUE;
    } catch (...) {
        // The plug-in is called through HALCON's C interface, which C++ exceptions must not cross.
        return HACQ_E_UNSUPPORTED;
    }
}

// Marks the request as asynchronous and leaves the work to FGGrab. Without a grab already under
// way (busy unset), GrabImg still uses the single-frame path. The delay argument is ignored.
Herror FGGrabAsync(Hproc_handle proc, FGInstance* fginst, double, HAcqImage* images, int* num)
{
    if (!fginst)
        return HACQ_E_NO_CAMERA;
    fginst->async_grab = true;
    const Herror code = FGGrab(proc, fginst, images, num);
    return halconResult("FGGrab", code, __LINE__);
}

// Starts continuous acquisition and returns without waiting for a frame; a later FGGrabAsync
// collects it. The delay argument is ignored here too.
Herror FGGrabStartAsync(Hproc_handle, FGInstance* fginst, double)
{
    try {
        InstanceData* d = instanceOf(fginst);
        if (!d || !d->board)
            return HACQ_E_NO_CAMERA;
        const int entry = FindCamera(fginst->device);
        if (entry < 0)
            return HACQ_E_NO_CAMERA;
        StCamHalc& cam = g_pStCamHalc[entry];
        _YVCC_INTVALUE_T payload{};
        if (YV_CC_GetIntValue(cam.handle, "PayloadSize", &payload) != YV_OK)
            return HACQ_E_PARAM;
        Herror code = lockInstance(d);
        if (code != H_MSG_TRUE)
            return code;
        if (!growHeap(&cam.convertBuffer, &cam.convertSize, payload.nCurValue)) {
            unlockInstance(d);
            return HACQ_E_IN_USE;
        }
        startGrabbing(cam, payload.nCurValue);
        // A stop left over from a failed grab has to go out before the new start, or it would
        // later end the acquisition begun here.
        sendPendingStop(cam);
        YV_CC_SetEnumValueByString(cam.handle, "AcquisitionMode", "Continuous");
        if (!cam.acquisitionStarted) {
            YV_CC_SetIntValue(cam.handle, "TLParamsLocked", 1);
            YV_CC_SetCommandValue(cam.handle, "AcquisitionStart");
            cam.acquisitionStarted = true;
        }
        // Tells GrabImg that a frame is on its way. Calling this again during a running
        // acquisition sends no second start command.
        d->busy = true;
        return unlockInstance(d);
    } catch (...) {
        return HACQ_E_UNSUPPORTED;
    }
}

Herror abortGrab(InstanceData* d, StCamHalc& cam)
{
    // Raised before locking, because a continuous grab holds the mutex while it waits. The new
    // count ends that wait within about one slice; in the other order this call would sit until a
    // frame or the timeout.
    d->abortCount.fetch_add(1);
    Herror code = lockInstance(d);
    if (code != H_MSG_TRUE)
        return code;
    stopAcquisition(cam);
    YV_CC_StopGrabbingEx(cam.handle, 0);
    // Clearing this makes the next startGrabbing arm the stream again.
    cam.grabbingStarted = false;
    cam.acquisitionStarted = false;
    d->busy = false;
    return unlockInstance(d);
}

// Sends the stop that a failed single-frame grab put off. stopAcquisition clears the flag, so it
// goes out once and further calls do nothing.
void sendPendingStop(StCamHalc& cam)
{
    if (cam.stopPending)
        stopAcquisition(cam);
}
