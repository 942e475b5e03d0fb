/*
 * Computes histograms and line or column profiles from camera frames on a loop meant for its own
 * thread. push copies the newest frame into an input buffer; each pass of doWork swaps it with the
 * work buffer, copies the window's settings, converts the pixel format where needed, fills the
 * window's result record and emits genrated. The window's m_histogramLock covers the settings and
 * the choice of frame, m_lock covers the two frame buffers, and where both are needed
 * m_histogramLock is taken first. The computation itself runs without either lock, on the work
 * buffer and the output record.
 */
#include "YVSHistogramWorker.h"

#include "QDataProcessManager.h"
#include "YVSErrorCode.h"
#include "YVSHistogramWidget.h"
#include "YVSLog.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

const unsigned int kMono8 = 0x01080001u;
const unsigned int kMono10 = 0x01100003u;
const unsigned int kMono12 = 0x01100005u;
const unsigned int kMono10Packed = 0x010C0004u;
const unsigned int kMono12Packed = 0x010C0006u;
const unsigned int kRGB8 = 0x02180014u;
const unsigned int kBGR8 = 0x02180015u;
const unsigned int kBGRA8 = 0x02200017u;
const unsigned int kYUV422 = 0x0210001Fu;
const unsigned int kYUYV = 0x02100032u;
const unsigned int kJpeg = 0x80180001u;
// Pause between passes of doWork, which limits results to about five a second however fast frames
// are pushed.
const int kCycleMs = 200;

// Three inclusive ranges of type codes, all converted to RGB8 by HistogramConvertedType. The
// packed mono codes share the 0x010C prefix with the last range but lie below it, so they stay
// out.
bool isBayer(unsigned int t)
{
    return (t >= 0x01080008u && t <= 0x0108000Bu) || (t >= 0x0110000Cu && t <= 0x01100013u)
        || (t >= 0x010C0026u && t <= 0x010C002Du);
}

// Prepares a channel for one computation, in either kind of mode. The buffer only grows: a range
// of 0 to 255 needs 256 ints, and a later 0 to 99 reuses them. After a failed allocation the
// pointer is null and the size 0, so the next call tries again. The range end must not lie below
// its start, which genrateHistogramData checks.
bool resetChannel(_HISTOGRAM_CHANNEL& c, const HISTOGRAM_RESULT& r)
{
    c.nStart = unsigned(r.nRangeStart);
    c.nEnd = unsigned(r.nRangeEnd);
    const unsigned int need = c.nEnd - c.nStart + 1;
    if (!c.pData || c.nAllocated < need) {
        std::free(c.pData);
        c.pData = static_cast<int*>(std::malloc(size_t(need) * sizeof(int)));
        c.nAllocated = c.pData ? need : 0;
        if (!c.pData)
            return false;
    }
    // Bytes of 0xFF make each int -1, the mark for a position without a sample that finishProfile
    // looks for.
    std::memset(c.pData, 0xFF, size_t(need) * sizeof(int));
    c.nMin = -1;
    c.nMax = 0;
    c.nSum = 0;
    c.nCount = 0;
    c.nPeak = 0;
    c.fStdDev = 0;
    c.fMean = 0;
    return true;
}

// Statistics of a channel from its counts per value (histogram mode).
void finishHistogram(_HISTOGRAM_CHANNEL& c, const unsigned int* pCounts)
{
    const unsigned int n = c.nEnd - c.nStart + 1;
    qint64 nSum = 0, nCount = 0;
    int nPeak = 0, nMin = -1, nMax = 0;
    for (unsigned int k = 0; k < n; ++k) {
        // Counts are indexed by pixel value, the channel's data by offset: with nStart at 10,
        // value 12 goes to element 2. The table passed in must therefore reach up to nEnd.
        const int count = int(pCounts[c.nStart + k]);
        c.pData[k] = count;
        if (!count)
            continue;
        const int v = int(c.nStart + k);
        nSum += qint64(v) * count;
        nCount += count;
        nPeak = std::max(nPeak, count);
        // Values are visited in ascending order, so the first one with a count is the minimum and
        // the last one seen is the maximum.
        if (nMin < 0)
            nMin = v;
        nMax = v;
    }
    c.nSum = nSum;
    c.nCount = int(nCount);
    c.nPeak = nPeak;
    c.nMin = nMin;
    c.nMax = nMax;
    // Without a pixel in range there is nothing to divide by: mean and deviation keep the 0 from
    // resetChannel, and the minimum stays -1.
    if (!nCount)
        return;
    // Three pixels of value 2 and one of 4 give a sum of 10 and a mean of 2.5; the squares add up
    // to 3 * 0.25 + 2.25 = 3, and the deviation is sqrt(3 / 4), about 0.87.
    const double mean = double(nSum) / double(nCount);
    double sq = 0;
    for (unsigned int k = 0; k < n; ++k) {
        if (c.pData[k] > 0) {
            const double d = double(c.nStart + k) - mean;
            sq += d * d * c.pData[k];
        }
    }
    c.fMean = float(mean);
    c.fStdDev = float(std::sqrt(sq / double(nCount)));
}

// Here i is a position along the line or column and v the pixel value there. Positions outside the
// chosen range are dropped and enter no statistic. A minimum of -1 means no sample yet, which
// works because samples are not negative.
void profileAdd(_HISTOGRAM_CHANNEL& c, unsigned int i, int v)
{
    if (i < c.nStart || i > c.nEnd)
        return;
    c.pData[i - c.nStart] = v;
    c.nSum += v;
    ++c.nCount;
    c.nMax = std::max(c.nMax, v);
    if (c.nMin == -1 || v < c.nMin)
        c.nMin = v;
}

// Runs once after the last profileAdd. Slots still at -1 become 0 for display but stay out of the
// deviation: samples 10 and 20 beside one empty slot give a mean of 15 and a deviation of 5.
void finishProfile(_HISTOGRAM_CHANNEL& c)
{
    const unsigned int n = c.nEnd - c.nStart + 1;
    const double mean = c.nCount ? double(c.nSum) / double(c.nCount) : 0.0;
    double sq = 0;
    for (unsigned int k = 0; k < n; ++k) {
        if (c.pData[k] == -1) {
            c.pData[k] = 0;
            continue;
        }
        const double d = c.pData[k] - mean;
        sq += d * d;
    }
    c.fMean = float(mean);
    c.fStdDev = c.nCount ? float(std::sqrt(sq / double(c.nCount))) : 0.0f;
}

// Counts of one 8-bit plane: four partial tables break the store-to-load chain.
void count8(const unsigned char* p, size_t stride, size_t step, unsigned int xs, unsigned int xe, unsigned int ys,
    unsigned int ye, unsigned int* pOut)
{
    // Each thread has its own tables, so calls on different threads do not mix their counts. They
    // keep their contents between calls and must be cleared every time.
    static thread_local unsigned int part[4][256];
    std::memset(part, 0, sizeof(part));
    for (unsigned int y = ys; y < ye; ++y) {
        const unsigned char* row = p + y * stride + size_t(xs) * step;
        // The caller must pass xe no smaller than xs, or the unsigned difference wraps to a huge
        // count.
        const unsigned int n = xe - xs;
        unsigned int x = 0;
        if (step == 1) {
            for (; x + 4 <= n; x += 4) {
                ++part[0][row[x]];
                ++part[1][row[x + 1]];
                ++part[2][row[x + 2]];
                ++part[3][row[x + 3]];
            }
        }
        // Handles the last pixels of a row, and whole rows when the step is not 1. Of 10 pixels at
        // step 1, the loop above takes 0 to 7, and 8 and 9 go to tables 0 and 1.
        for (; x < n; ++x)
            ++part[x & 3][row[x * step]];
    }
    for (int v = 0; v < 256; ++v)
        pOut[v] = part[0][v] + part[1][v] + part[2][v] + part[3][v];
}

} // namespace

// Zeroed memory leaves the channel pointers null, so resetChannel allocates them on first use.
// Release the record with HistogramFreeResult, which also frees the channel buffers.
HISTOGRAM_RESULT* HistogramAllocResult()
{
    return static_cast<HISTOGRAM_RESULT*>(std::calloc(1, sizeof(HISTOGRAM_RESULT)));
}

void HistogramFreeResult(HISTOGRAM_RESULT* pRecord)
{
    if (!pRecord)
        return;
    for (_HISTOGRAM_CHANNEL& c : pRecord->stChannel)
        std::free(c.pData);
    std::free(pRecord);
}

// Leaves out the channels, so each record keeps its own buffers and none is freed twice.
void HistogramCopySettings(HISTOGRAM_RESULT* pTo, const HISTOGRAM_RESULT* pFrom)
{
    pTo->nRangeStart = pFrom->nRangeStart;
    pTo->nRangeEnd = pFrom->nRangeEnd;
    pTo->nWidth = pFrom->nWidth;
    pTo->nHeight = pFrom->nHeight;
    pTo->nMode = pFrom->nMode;
    // In histogram mode the peak is a result that HistogramComputeFrame works out; in the profile
    // modes it is taken over from the settings.
    if (pFrom->nMode != 0)
        pTo->nPeak = pFrom->nPeak;
    pTo->stROI = pFrom->stROI;
    pTo->bFullImage = pFrom->bFullImage;
    pTo->nLine = pFrom->nLine;
    pTo->nRotation = pFrom->nRotation;
}

// Packed mono types get 255 although they hold more bits, because they are converted to 8 bits
// before counting.
int HistogramMaxValue(int nPixelType)
{
    const unsigned int t = unsigned(nPixelType);
    return t == kMono10 ? 1023 : (t == kMono12 ? 4095 : 255);
}

int HistogramConvertedType(int nPixelType)
{
    const unsigned int t = unsigned(nPixelType);
    if (t == kMono10Packed || t == kMono12Packed)
        return int(kMono8);
    if (isBayer(t) || t == kYUV422 || t == kYUYV || t == kJpeg)
        return int(kRGB8);
    return nPixelType;
}

int HistogramConvertFrame(QDataProcessManager* pConverter, const unsigned char* pData, unsigned int nSize,
    unsigned int nWidth, unsigned int nHeight, int nPixelType, unsigned char*& pOut, unsigned int& nOutSize,
    unsigned int& nOutLength, int& nOutType)
{
    // Returns 1 when the frame can be used as it is and 0 when pOut holds the converted frame. The
    // caller keeps pOut and nOutSize between calls, so the buffer is reallocated only for a larger
    // frame: 640 by 480 in RGB8 needs 921600 bytes.
    nOutType = HistogramConvertedType(nPixelType);
    if (nOutType == nPixelType)
        return 1;
    if (!pConverter)
        return YVSErrorCode::NullObject;
    const bool mono = unsigned(nOutType) == kMono8;
    const unsigned int need = nWidth * nHeight * (mono ? 1u : 3u);
    if (need > nOutSize) {
        std::free(pOut);
        pOut = nullptr;
    }
    if (!pOut) {
        pOut = static_cast<unsigned char*>(std::malloc(need ? need : 1));
        nOutSize = pOut ? need : 0;
        if (!pOut)
            return YVSErrorCode::NoMemory;
    }
    int result;
    if (unsigned(nPixelType) == kJpeg) {
        YV_MP_DECODE_PARAM p;
        std::memset(&p, 0, sizeof(p));
        p.pSrcData = pData;
        p.nSrcDataLen = nSize;
        p.nSrcFormat = YV_MP_FORMAT_JPEG;
        p.pDstBuffer = pOut;
        p.nDstBufferSize = nOutSize;
        p.nDstPixelType = YV_MP_PIXEL_RGB8;
        result = pConverter->Decode(&p);
        nOutLength = p.nDstLen;
    } else {
        YV_MP_CONVERT_PARAM p;
        std::memset(&p, 0, sizeof(p));
        p.nWidth = uint16_t(nWidth);
        p.nHeight = uint16_t(nHeight);
        const int src = QDataProcessManager::GetRecordPixelType(unsigned(nPixelType));
        p.nSrcPixelType = uint32_t(src < 0 ? 0 : src);
        p.pSrcData = pData;
        p.nSrcDataLen = nSize;
        p.nDstPixelType = mono ? YV_MP_PIXEL_MONO8 : YV_MP_PIXEL_RGB8;
        p.pDstBuffer = pOut;
        p.nDstBufferSize = nOutSize;
        result = pConverter->ConvertPixelType(&p);
        nOutLength = p.nDstLen ? p.nDstLen : need;
    }
    if (result != 0) {
        YVS_LOG_CRITICAL(QString("CoverPixelType failed.Error code:%1").arg(result));
        // The caller recognises failure by a negative value, so a positive code such as 5 is
        // returned as -5.
        return result < 0 ? result : -result;
    }
    return 0;
}

bool HistogramComputeFrame(HISTOGRAM_RESULT* pRecord, const unsigned char* pData, unsigned int nSize,
    unsigned int nWidth, unsigned int nHeight, int nPixelType)
{
    const unsigned int t = unsigned(nPixelType);
    int bpp, channels;
    int order[3] = {0, 1, 2};
    if (t == kMono8) {
        bpp = 1;
        channels = 1;
    } else if (t == kMono10 || t == kMono12) {
        bpp = 2;
        channels = 1;
    } else if (t == kRGB8 || t == kBGR8 || t == kBGRA8) {
        bpp = t == kBGRA8 ? 4 : 3;
        channels = 3;
        // Swaps the first and last byte offsets, so channel 0 is red for the BGR layouts too. The
        // fourth byte of BGRA is stepped over.
        if (t != kRGB8) {
            order[0] = 2;
            order[2] = 0;
        }
    } else {
        YVS_LOG_CRITICAL(QString::asprintf("YvGvspPixelType:%d is not supported.", nPixelType));
        return false;
    }
    HISTOGRAM_RESULT& r = *pRecord;
    const unsigned int W = nWidth;
    // Never read past the frame: a short buffer holds fewer rows.
    const size_t stride = size_t(W) * unsigned(bpp);
    // RGB8 at a width of 640 has a stride of 1920, so 96000 bytes hold 50 rows whatever height is
    // given. A width of 0 gives no rows and avoids a division by zero.
    const unsigned int H = stride ? unsigned(std::min<size_t>(nHeight, nSize / stride)) : 0;
    for (int k = 0; k < channels; ++k)
        if (!resetChannel(r.stChannel[k], r))
            return false;

    const int mode = r.nMode;
    const int rot = r.nRotation;
    // A profile is reversed at 180 degrees in both modes, at 270 only along a line and at 90 only
    // along a column. A histogram does not depend on pixel order and needs no flip.
    const bool flip = (mode != 0 && rot == 180) || (rot == 270 && mode == 1) || (rot == 90 && mode == 2);
    const HISTOGRAM_ROI roi = r.stROI;
    // The area's inclusive corners become half-open limits. 64 bits keep the + 1 from overflowing
    // and let the mirrored limits go below zero until they are clamped.
    qint64 xs = roi.x1, xe = qint64(roi.x2) + 1, ys = roi.y1, ye = qint64(roi.y2) + 1;
    // Mirrors the area in the image: at a width of 100, columns 10 to 19 become the limits 80 and
    // 90, and the reads below turn 80 to 89 back into 19 to 10.
    if (flip) {
        xs = qint64(W) - (qint64(roi.x2) + 1);
        xe = qint64(W) - roi.x1;
        ys = qint64(H) - (qint64(roi.y2) + 1);
        ye = qint64(H) - roi.y1;
    }
    xe = std::min<qint64>(xe, W);
    ye = std::min<qint64>(ye, H);
    xs = std::max<qint64>(xs, 0);
    ys = std::max<qint64>(ys, 0);
    // An area wholly outside the image becomes empty, not negative: from 100 to 200 at a width of
    // 80 the limits are first 100 and 80, then 100 and 100. count8 relies on this order.
    xe = std::max(xe, xs);
    ye = std::max(ye, ys);

    auto sample = [&](unsigned int x, unsigned int y, int k) -> int {
        const unsigned char* p = pData + y * stride + size_t(x) * unsigned(bpp);
        if (bpp == 2)
            return p[0] | (p[1] << 8);
        return p[channels == 1 ? 0 : order[k]];
    };

    if (mode == 0) {
        r.nPeak = 0;
        if (bpp == 2) {
            // One slot for every value two bytes can hold, so no sample needs a bounds test, even
            // one above the nominal 10 or 12 bits.
            std::vector<unsigned int> counts(65536, 0);
            for (qint64 y = ys; y < ye; ++y) {
                const unsigned char* row = pData + size_t(y) * stride;
                for (qint64 x = xs; x < xe; ++x)
                    ++counts[row[2 * x] | (row[2 * x + 1] << 8)];
            }
            finishHistogram(r.stChannel[0], counts.data());
            r.nPeak = r.stChannel[0].nPeak;
        } else {
            unsigned int counts[256];
            for (int k = 0; k < channels; ++k) {
                const unsigned char* base = pData + (channels == 1 ? 0 : order[k]);
                count8(base, stride, size_t(bpp), unsigned(xs), unsigned(xe), unsigned(ys), unsigned(ye), counts);
                // Values above the range end are outside every statistic.
                _HISTOGRAM_CHANNEL& c = r.stChannel[k];
                // finishHistogram reads the table up to nEnd. With a range end of 1023 on an 8-bit
                // frame, the 256 counts are copied into 1024 slots, the rest of them zero.
                if (c.nEnd > 255) {
                    std::vector<unsigned int> wide(c.nEnd + 1, 0);
                    std::copy(counts, counts + 256, wide.begin());
                    finishHistogram(c, wide.data());
                } else {
                    finishHistogram(c, counts);
                }
                r.nPeak = std::max(r.nPeak, c.nPeak);
            }
        }
        return true;
    }

    const unsigned int line = unsigned(r.nLine);
    if (mode == 1) {
        // A line outside the area or the image is no error: the channels stay as resetChannel left
        // them, with a count of 0 and every slot at -1.
        if (r.nLine < roi.y1 || r.nLine > roi.y2 || line >= H)
            return true;
        for (qint64 i = xs; i < xe; ++i) {
            unsigned int c = flip ? unsigned(qint64(W) - 1 - i) : unsigned(i);
            if (c >= W)
                c = W - 1;
            for (int k = 0; k < channels; ++k)
                profileAdd(r.stChannel[k], unsigned(i), sample(c, line, k));
        }
    } else {
        if (r.nLine < roi.x1 || r.nLine > roi.x2 || line >= W)
            return true;
        for (qint64 i = ys; i < ye; ++i) {
            unsigned int row = flip ? unsigned(qint64(H) - 1 - i) : unsigned(i);
            if (row >= H)
                row = H - 1;
            for (int k = 0; k < channels; ++k)
                profileAdd(r.stChannel[k], unsigned(i), sample(line, row, k));
        }
    }
    for (int k = 0; k < channels; ++k)
        finishProfile(r.stChannel[k]);
    return true;
}

// ---------------------------------------------------------------- worker

YVSHistogramWorker::YVSHistogramWorker(int nCameraID, YVSHistogramWidget* pWindow)
    : m_nCameraID(nCameraID)
    , m_pWindow(pWindow)
{
}

// stop() only signals and does not wait, so the thread in doWork must have finished before the
// object is deleted, as its buffers are freed here.
YVSHistogramWorker::~YVSHistogramWorker()
{
    stop();
    std::lock_guard<std::mutex> locker(m_lock);
    for (HISTOGRAM_DATA_BUFFER* p : {m_pHistogramDataIn, m_pHistogramDataWork}) {
        if (p)
            std::free(p->Buffer);
        delete p;
    }
    m_pHistogramDataIn = m_pHistogramDataWork = nullptr;
    std::free(m_pConvertBuffer);
}

// Copies the frame, so the caller may reuse pData at once. Only the latest frame is kept: one that
// was not taken before the next push is overwritten. The buffer grows when needed, and after a
// failed allocation its size is 0 and the frame is dropped.
void YVSHistogramWorker::push(
    const unsigned char* pData, unsigned int nSize, unsigned int nWidth, unsigned int nHeight, int nPixelType)
{
    if (!pData || !nSize)
        return;
    std::lock_guard<std::mutex> locker(m_lock);
    if (!m_pHistogramDataIn) {
        m_pHistogramDataIn = new (std::nothrow) HISTOGRAM_DATA_BUFFER();
        if (!m_pHistogramDataIn) {
            YVS_LOG_CRITICAL(QString("YVSHistogramWorker::push  new HISTOGRAM_DATA_BUFFER failed."));
            return;
        }
    }
    HISTOGRAM_DATA_BUFFER* p = m_pHistogramDataIn;
    if (p->nSize == 0 || unsigned(p->nSize) < nSize) {
        std::free(p->Buffer);
        p->Buffer = static_cast<unsigned char*>(std::malloc(nSize));
        p->nSize = p->Buffer ? int(nSize) : 0;
        if (!p->Buffer)
            YVS_LOG_CRITICAL(QString("YVSHistogramWorker::push  m_pHistogramDataIn->Buffer  malloc failed."));
    }
    if (p->nSize == 0)
        return;
    std::memcpy(p->Buffer, pData, nSize);
    p->nPixelType = nPixelType;
    p->nDataSize = nSize;
    p->nWidth = nWidth;
    p->nHeight = nHeight;
    p->bNew = true;
}

// Swapping pointers keeps the lock short and hands the old work buffer back to push for reuse. The
// result is also true without a new frame, so the last one is computed again and changed settings
// take effect.
bool YVSHistogramWorker::takeInput()
{
    std::lock_guard<std::mutex> locker(m_lock);
    // Only a new frame replaces the one under work: the previous buffer never comes back.
    if (m_pHistogramDataIn && m_pHistogramDataIn->bNew) {
        std::swap(m_pHistogramDataIn, m_pHistogramDataWork);
        m_pHistogramDataWork->bNew = false;
        if (m_pHistogramDataIn)
            m_pHistogramDataIn->bNew = false;
    }
    return m_pHistogramDataWork != nullptr;
}

void YVSHistogramWorker::stop()
{
    {
        // Changing the flag under the wait's lock keeps the signal from falling between the loop's
        // test and its sleep, where it would be lost for a full cycle.
        std::lock_guard<std::mutex> locker(m_waitLock);
        m_bRunning = false;
    }
    m_wake.notify_all();
}

void YVSHistogramWorker::doWork()
{
    // A second call while the loop is running returns at once, so a single loop works on the
    // buffers.
    if (m_bRunning.exchange(true))
        return;
    while (m_bRunning) {
        genrateHistogramData();
        std::unique_lock<std::mutex> locker(m_waitLock);
        m_wake.wait_for(locker, std::chrono::milliseconds(kCycleMs), [this]() { return !m_bRunning; });
    }
}

void YVSHistogramWorker::genrateHistogramData()
{
    if (!m_pWindow) {
        emit genrated(false);
        return;
    }
    // The flag stays set after the signal, whether the pass succeeded or not. Until it is cleared,
    // further passes return here silently and leave the result record alone.
    if (m_bBusy.exchange(true))
        return;
    HISTOGRAM_RESULT* pRecord = nullptr;
    bool bFrame = false;
    {
        std::lock_guard<std::mutex> locker(m_pWindow->m_histogramLock);
        if (m_pWindow->m_bGrabbing && m_pWindow->m_pHistogramResultIn) {
            if (!m_pWindow->m_pHistogramResultOut)
                m_pWindow->m_pHistogramResultOut = HistogramAllocResult();
            if (m_pWindow->m_pHistogramResultOut) {
                HistogramCopySettings(m_pWindow->m_pHistogramResultOut, m_pWindow->m_pHistogramResultIn);
                // Settings and frame are taken together, so they describe the same push.
                bFrame = takeInput();
            }
        } else {
            // When not grabbing, the frame already under work is used again, with the settings the
            // output record already has.
            std::lock_guard<std::mutex> workLocker(m_lock);
            bFrame = m_pHistogramDataWork != nullptr;
        }
        pRecord = m_pWindow->m_pHistogramResultOut;
    }
    // Compared as unsigned, so a negative start counts as huge and is refused. Start equal to end
    // is refused too, which leaves resetChannel at least two slots.
    if (!pRecord || !(unsigned(pRecord->nRangeStart) < unsigned(pRecord->nRangeEnd)) || !bFrame
        || m_pHistogramDataWork->nSize == 0) {
        emit genrated(false);
        return;
    }
    // Read without m_lock: push writes only to the input buffer, and the swap happens only in this
    // method's own call of takeInput.
    const HISTOGRAM_DATA_BUFFER& in = *m_pHistogramDataWork;
    const unsigned char* pData = in.Buffer;
    unsigned int nLength = in.nDataSize;
    int nType = in.nPixelType;
    const int converted = HistogramConvertFrame(m_pWindow->m_pDataProcess, in.Buffer, in.nDataSize, in.nWidth,
        in.nHeight, in.nPixelType, m_pConvertBuffer, m_nConvertSize, nLength, nType);
    if (converted < 0) {
        emit genrated(false);
        return;
    }
    if (converted == 0)
        pData = m_pConvertBuffer;
    pRecord->nWidth = int(in.nWidth);
    pRecord->nHeight = int(in.nHeight);
    const bool ok = HistogramComputeFrame(pRecord, pData, nLength, in.nWidth, in.nHeight, nType);
    // Records the type that was counted, RGB8 for a Bayer frame for example, and only when the
    // computation succeeded.
    if (ok)
        pRecord->nPixelType = nType;
    emit genrated(ok);
}
