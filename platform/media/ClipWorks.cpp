// The YV_MP_* entry points: handle bookkeeping, locking, and hand-over to the converter,
// the image codec and the recorder.
#include "ClipWorks.h"

#include "MpImageCodec.h"
#include "MpPixelConverter.h"
#include "MpPixelFormat.h"
#include "MpVideoRecorder.h"

#include <array>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

namespace {

// A copy of a handle's colour-correction matrix for one conversion.
struct MatrixCopy {
    std::array<int32_t, 9> m{};
    bool enabled = false;
    // Null stands for no correction. Otherwise the pointer leads into this copy, which must
    // outlive the call that uses it.
    const int32_t* get() const { return enabled ? m.data() : nullptr; }
};

// The state behind one handle, split under three locks so that recording, converting and setting
// the matrix do not wait for each other. No function here holds two of these locks at once; keep
// it so, or fix an order for taking them.
struct MpHandle {
    // Conversion, decoding and saving: the converter's rows and the save buffer.
    std::mutex workLock;
    MpPixelConverter converter;
    std::vector<uint8_t> saveBuffer;

    // The matrix may change from the GUI thread while another thread converts.
    std::mutex ccmLock;
    MatrixCopy ccm;

    std::mutex recordLock;
    MpVideoRecorder recorder;

    // Returns a copy, so ccmLock is free again before the long work starts.
    MatrixCopy matrix()
    {
        std::lock_guard<std::mutex> lock(ccmLock);
        return ccm;
    }
};

// A call holds its handle until it returns, also when another thread destroys it.
std::mutex g_handlesLock;
// The key is the address given to the caller as the handle. The map owns the object; the caller's
// pointer holds no reference.
std::unordered_map<const void*, std::shared_ptr<MpHandle>> g_handles;

// Compares the pointer without reading through it, so null or an unknown handle simply gives null.
// The reference is copied under the lock, before another thread can erase the entry.
std::shared_ptr<MpHandle> lookup(YV_MP_HANDLE h)
{
    std::lock_guard<std::mutex> lock(g_handlesLock);
    auto it = g_handles.find(h);
    return it != g_handles.end() ? it->second : nullptr;
}

// Checks the handle and the record, then runs fn(handle, record).
template <class P, class F> int withRecord(YV_MP_HANDLE h, P* p, F fn)
{
    // This local reference keeps the object alive while fn runs. The handle is checked first, so a
    // bad handle with a null record gives YV_MP_E_HANDLE.
    const std::shared_ptr<MpHandle> m = lookup(h);
    if (!m)
        return YV_MP_E_HANDLE;
    return p ? fn(*m, *p) : YV_MP_E_PARAM;
}

} // namespace

YV_MP_HANDLE YV_MP_CreateHandle()
{
    std::shared_ptr<MpHandle> h(new (std::nothrow) MpHandle);
    if (!h)
        return nullptr;
    std::lock_guard<std::mutex> lock(g_handlesLock);
    g_handles.emplace(h.get(), h);
    return h.get();
}

int YV_MP_DestroyHandle(YV_MP_HANDLE h)
{
    // Declared outside the block so that the object outlives the lock. Were it destroyed by the
    // erase, finishing a recording would hold up the calls on every other handle.
    std::shared_ptr<MpHandle> m;
    {
        std::lock_guard<std::mutex> lock(g_handlesLock);
        auto it = g_handles.find(h);
        if (it == g_handles.end())
            return YV_MP_E_HANDLE;
        m = std::move(it->second);
        g_handles.erase(it);
    }
    // The last reference finishes a running recording, here or in a call in flight.
    m.reset();
    return YV_MP_OK;
}

namespace {

int convertWith(YV_MP_HANDLE h, YV_MP_CONVERT_PARAM* p, bool halfSize)
{
    return withRecord(h, p, [halfSize](MpHandle& m, YV_MP_CONVERT_PARAM& r) {
        // The job points into this copy, so it has to stay in scope until convert returns.
        const MatrixCopy ccm = m.matrix();
        MpPixelConverter::Job job;
        job.width = r.nWidth;
        job.height = r.nHeight;
        job.srcType = r.nSrcPixelType;
        job.src = r.pSrcData;
        job.srcLen = r.nSrcDataLen;
        job.dstType = r.nDstPixelType;
        job.dst = r.pDstBuffer;
        job.dstSize = r.nDstBufferSize;
        job.interpolation = r.nInterpolation;
        job.matrix = ccm.get();
        job.halfSize = halfSize;
        uint64_t written = 0;
        std::lock_guard<std::mutex> lock(m.workLock);
        const int rc = m.converter.convert(job, &written);
        // Set on failure too; the count starts at 0, so the caller does not see a stale length.
        r.nDstLen = uint32_t(written);
        return rc;
    });
}

} // namespace

int YV_MP_ConvertPixelType(YV_MP_HANDLE h, YV_MP_CONVERT_PARAM* p)
{
    return convertWith(h, p, false);
}
int YV_MP_ConvertBayerHalfSize(YV_MP_HANDLE h, YV_MP_CONVERT_PARAM* p)
{
    return convertWith(h, p, true);
}

int YV_MP_Decode(YV_MP_HANDLE h, YV_MP_DECODE_PARAM* p)
{
    // The handle is only checked here. The decoder gets none of its state, so workLock is not
    // taken.
    return withRecord(h, p, [](MpHandle&, YV_MP_DECODE_PARAM& r) { return MpImageCodec::decodeJpeg(r); });
}

int YV_MP_GetImageInfo(YV_MP_HANDLE h, YV_MP_IMAGE_INFO* p)
{
    return withRecord(h, p, [](MpHandle&, YV_MP_IMAGE_INFO& r) { return MpImageCodec::jpegInfo(r); });
}

int YV_MP_DecodeFromFile(YV_MP_HANDLE h, YV_MP_DECODE_FILE_PARAM* p)
{
    return withRecord(h, p, [](MpHandle&, YV_MP_DECODE_FILE_PARAM& r) { return MpImageCodec::decodeFile(r); });
}

int YV_MP_GetPixelSize(uint32_t nPixelType, uint16_t nWidth, uint16_t nHeight)
{
    // 65535 x 65535 x 4 does not fit an int; such sizes are refused as 0.
    const uint64_t size = MpPixelFormat::of(nPixelType).imageSize(nWidth, nHeight);
    // A size of 65535 x 65535 x 1, or 4294836225, is already above the limit of 2147483647 and
    // gives 0.
    return size > 0x7FFFFFFFu ? 0 : int(size);
}

int YV_MP_SaveImageToFile(YV_MP_HANDLE h, YV_MP_SAVE_IMAGE_PARAM* p)
{
    return withRecord(h, p, [](MpHandle& m, YV_MP_SAVE_IMAGE_PARAM& r) {
        const MatrixCopy ccm = m.matrix();
        // The save uses the handle's converter and buffer, so it must not overlap a conversion on
        // the same handle.
        std::lock_guard<std::mutex> lock(m.workLock);
        return MpImageCodec::save(r, m.converter, ccm.get(), m.saveBuffer);
    });
}

int YV_MP_SetRecordParam(YV_MP_HANDLE h, YV_MP_RECORD_PARAM* p)
{
    return withRecord(h, p, [](MpHandle& m, YV_MP_RECORD_PARAM& r) {
        std::lock_guard<std::mutex> lock(m.recordLock);
        return m.recorder.start(r);
    });
}

int YV_MP_InputData(YV_MP_HANDLE h, const uint8_t* pData, uint32_t nLen)
{
    // An index of -1 is never past the last frame's, so the frame goes right after the one before
    // it.
    return YV_MP_InputDataAt(h, pData, nLen, -1);
}

int YV_MP_InputDataAt(YV_MP_HANDLE h, const uint8_t* pData, uint32_t nLen, int64_t nIndex)
{
    const std::shared_ptr<MpHandle> m = lookup(h);
    if (!m)
        return YV_MP_E_HANDLE;
    // The matrix is read anew for each frame, so a change during a recording applies from the next
    // frame given.
    const MatrixCopy ccm = m->matrix();
    std::lock_guard<std::mutex> lock(m->recordLock);
    return m->recorder.input(pData, nLen, ccm.get(), nIndex);
}

int YV_MP_StopRecord(YV_MP_HANDLE h)
{
    const std::shared_ptr<MpHandle> m = lookup(h);
    if (!m)
        return YV_MP_E_HANDLE;
    // Waits for a frame that is being put in, so the recorder is not stopped halfway through it.
    std::lock_guard<std::mutex> lock(m->recordLock);
    return m->recorder.stop();
}

int YV_MP_SetBayerCCMParam(YV_MP_HANDLE h, YV_MP_CCM_PARAM* p)
{
    return withRecord(h, p, [](MpHandle& m, YV_MP_CCM_PARAM& r) {
        // The switch and all nine coefficients change under one lock, so a conversion sees the old
        // matrix or the new one, not a mixture. The coefficients are stored even when the
        // correction is turned off.
        std::lock_guard<std::mutex> lock(m.ccmLock);
        m.ccm.enabled = r.bEnable != 0;
        for (int i = 0; i < 9; ++i)
            m.ccm.m[size_t(i)] = r.nMatrix[i];
        return int(YV_MP_OK);
    });
}
