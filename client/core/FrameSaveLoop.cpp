/*
 * Runs a camera's automatic image saving and its recording on one thread of the global pool. Feed
 * copies each wanted frame into the frame pool with its info in the last kFrameInfoSize bytes;
 * ThreadFunc pops it into m_pRecordBuffer, and RunSchedule and SaveRecord both work from that one
 * copy. A stop first closes its job to new frames, waits until the queued ones are written, then
 * switches the job off between two frames. Where locks nest, the order is m_frameLock,
 * m_recordLock, m_poolLock.
 */
#include "FrameSaveLoop.h"

#include "ClipWorks.h"
#include "QLocalCfg.h"
#include "QRenderManager.h"
#include "YVSErrorCode.h"
#include "YVSInterface.h"
#include "YVSListenManager.h"
#include "YVSLog.h"

#include <QDir>
#include <QFile>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QDateTime>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <thread>

namespace {

// The pool must leave this much memory free.
const qint64 kPoolHeadroomBytes = 104857600;
// Added to the RGB8 size of a decoded JPEG frame: 1920 x 1080 needs 6220800 + 1024 = 6221824
// bytes.
const unsigned int kJpegPadding = 1024;
// Only an upper bound for the idle sleep: Wake ends it at once.
const auto kIdleWait = std::chrono::seconds(1);
const auto kNothingPopped = std::chrono::milliseconds(1);
const auto kQueuedPoll = std::chrono::milliseconds(5);

// "Recording/ImgFormat", "Recording/ImgSaveMode" and "Recording/ImgSaveFileNameIndex" values.
enum ImgFormat { FormatBmp = 0, FormatJpeg = 1, FormatRaw = 2, FormatPng = 3, FormatTiff = 4 };
enum SaveMode { SaveByFrames = 0, SaveByTime = 1 };
enum NameRule { NameByDateTime = 0, NameByIndex = 1, NameByCameraTime = 2 };

void logNullObject()
{
    YVS_LOG_CRITICAL("CAMERA_POINT_NULL_RETURN");
}

// An unknown unit gives 0. As the interval this makes RunSchedule save on each frame it sees and
// skip the fixed duration, which it would otherwise divide by 0.
qint64 unitMs(int nUnit)
{
    switch (nUnit) {
    case 1:
        return 1000;
    case 2:
        return 60000;
    case 3:
        return 3600000;
    default:
        return 0;
    }
}

// The media library's save type of an image format, -1 for raw and unknown formats.
int saveTypeOf(int nFormat)
{
    switch (nFormat) {
    case FormatBmp:
        return YV_MP_IMAGE_BMP;
    case FormatJpeg:
        return YV_MP_IMAGE_JPEG;
    case FormatPng:
        return YV_MP_IMAGE_PNG;
    case FormatTiff:
        return YV_MP_IMAGE_TIFF;
    default:
        return -1;
    }
}

const char* extensionOf(int nFormat)
{
    switch (nFormat) {
    case FormatBmp:
        return "bmp";
    case FormatJpeg:
        return "jpg";
    case FormatPng:
        return "png";
    case FormatTiff:
        return "tif";
    default:
        return "raw";
    }
}

// Compares cleaned paths as text, so "/data/img/../x.bmp" counts as "/data/x.bmp" and is outside
// "/data/img". The slash added to the root keeps "/data/img2/x.bmp" from passing as a file in
// "/data/img".
bool isInside(const QString& strPath, const QString& strFolder)
{
    QString strRoot = QDir::cleanPath(strFolder);
    if (!strRoot.endsWith(QLatin1Char('/')))
        strRoot += QLatin1Char('/');
    return QDir::cleanPath(strPath).startsWith(strRoot);
}

int imageQuality()
{
    const QLocalCfg* pCfg = QLocalCfg::GetInstance();
    return pCfg ? pCfg->GetImgQuality() : 0;
}

} // namespace

FrameSaveLoop::FrameSaveLoop(QDataProcessManager* pMedia, Hooks hooks)
    : m_hooks(std::move(hooks))
    , m_writer(pMedia)
{
}

FrameSaveLoop::~FrameSaveLoop()
{
    // The loop has to end before the pool and the buffers it uses are freed. Feed must not be
    // running any more either, since Stop waits for the loop alone.
    Stop();
    delete m_pPool;
    delete[] m_pRecordBuffer;
    delete[] m_pConvertBuffer;
    delete[] m_pFeedBuffer;
}

// ------------------------------------------------------------ the thread

void FrameSaveLoop::Start()
{
    std::lock_guard<std::mutex> locker(m_threadLock);
    if (m_thread.isRunning())
        return;
    m_bStop = false;
    // Set before the task is queued: IsFinishingQueued would otherwise take a loop still waiting
    // for a pool thread for one that has ended.
    m_bLoopRunning = true;
    m_thread = QtConcurrent::run(QThreadPool::globalInstance(), [this] { ThreadFunc(); });
}

// Lets the loop finish the frame in hand and then joins it. Frames still queued stay unwritten,
// and the job flags keep their values, so a later Start goes on with them.
void FrameSaveLoop::Stop()
{
    std::lock_guard<std::mutex> locker(m_threadLock);
    m_bStop = true;
    Wake();
    m_thread.waitForFinished();
}

// Call it after changing a flag the idle wait tests. Taking m_idleLock means the loop is either
// not yet testing or already asleep, so the notification cannot fall between its test and its
// sleep.
void FrameSaveLoop::Wake()
{
    std::lock_guard<std::mutex> locker(m_idleLock);
    m_wake.notify_all();
}

void FrameSaveLoop::ThreadFunc()
{
    // Clears the flag on every way out, an exception included, so that WaitQueued does not wait
    // for a loop that is gone.
    struct Running {
        std::atomic<bool>& flag;
        ~Running() { flag = false; }
    } running{m_bLoopRunning};
    while (!m_bStop) {
        if (!m_bAutoSave && !m_bRecording) {
            std::unique_lock<std::mutex> locker(m_idleLock);
            m_wake.wait_for(locker, kIdleWait, [this] { return m_bStop || m_bAutoSave || m_bRecording; });
            continue;
        }
        // A stop waiting to switch its job off goes first: this thread would take the lock again at once.
        while (m_nSwitchOffWaiting > 0)
            std::this_thread::sleep_for(kNothingPopped);
        // Held from the pop to the end of the pass, so SwitchOff can only change a job flag
        // between two frames.
        std::unique_lock<std::mutex> handling(m_frameLock);
        bool bPopped = false;
        YV_FRAME_OUT_INFO stInfo;
        {
            std::lock_guard<std::mutex> locker(m_recordLock);
            std::lock_guard<std::mutex> poolLocker(m_poolLock);
            if (m_pPool && m_pRecordBuffer && m_nPoolFrameSize > kFrameInfoSize) {
                // The popped block is image bytes followed by the info, which is copied out of the
                // tail into m_stRecordInfo for the save steps.
                bPopped = m_pPool->PopFrame(m_pRecordBuffer, m_nPoolFrameSize);
                if (bPopped)
                    std::memcpy(&m_stRecordInfo, m_pRecordBuffer + m_nPoolFrameSize - kFrameInfoSize, kFrameInfoSize);
                // Set under the same pool lock as the pop: IsFinishingQueued must not see an empty
                // queue while its last frame is still unwritten.
                m_bFrameInHand = bPopped;
            }
            stInfo = m_stRecordInfo;
        }
        // Every popped frame is handled: the pool already counted it as taken.
        if (!bPopped) {
            // Released before the sleep, so that a waiting SwitchOff gets the lock while there is
            // nothing to do.
            handling.unlock();
            std::this_thread::sleep_for(kNothingPopped);
            continue;
        }

        // Remembered because the flag is cleared before the notification that reports which job
        // ended.
        const bool bRecording = m_bRecording;
        // An estimate per pixel: 1920 x 1080 asks for 8294400 bytes while recording and 4147200
        // for images alone. The cast comes first so that the product is formed in 64 bits.
        const quint64 nNeed = quint64(stInfo.nWidth) * stInfo.nHeight * (bRecording ? 4 : 2);
        QString strDrive;
        {
            std::lock_guard<std::mutex> locker(m_pathLock);
            strDrive = m_strDrivePath;
        }
        // A full disk ends both jobs with one notification, and the frame in hand is not written.
        if (FrameFileWriter::IsDiskFull(strDrive, nNeed)) {
            m_bRecording = false;
            m_bAutoSave = false;
            SendStopNotify(false, bRecording, YVSErrorCode::DiskFull);
        } else {
            if (m_bAutoSave)
                RunSchedule();
            if (m_bRecording)
                SaveRecord();
        }
        // Counted together with its end, so a finished stop reads counters that match the file.
        std::lock_guard<std::mutex> locker(m_poolLock);
        if (m_pPool)
            m_pPool->GetUsage(&m_stUsage);
        m_bFrameInHand = false;
    }
}

// ------------------------------------------------------------ the pool

bool FrameSaveLoop::IsTakingFrames() const
{
    // A closing job is still on for the loop, which empties the queue, but takes no new frames.
    // The other job can keep the feed open meanwhile.
    return (m_bAutoSave && !m_bAutoSaveClosing) || (m_bRecording && !m_bRecordClosing);
}

// Returns false only when a buffer cannot be allocated; an unwanted frame, a copy that declines
// and a refused pool all return true. Calls must not overlap, because the feed buffer has no lock.
bool FrameSaveLoop::Feed(unsigned int nFrameCapacity, const CopyNewest& copy)
{
    if (!IsTakingFrames())
        return true;
    const unsigned int nFrameSize = nFrameCapacity + kFrameInfoSize;
    // The record buffer and its size change only here: this thread reads them without the
    // record lock, which a slow write holds, and takes it only for a change.
    if (!m_pRecordBuffer || m_nPoolFrameSize != nFrameSize) {
        std::lock_guard<std::mutex> locker(m_recordLock);
        {
            // Larger frames than the pool holds: start over with a pool of their size.
            std::lock_guard<std::mutex> poolLocker(m_poolLock);
            if (m_pPool) {
                // The frames queued in the old pool go with it. Clearing m_bPoolTried lets
                // CreatePool run further down in this same call; when there was no pool, an
                // earlier refusal stays in force.
                delete m_pPool;
                m_pPool = nullptr;
                m_bPoolTried = false;
            }
        }
        delete[] m_pRecordBuffer;
        m_pRecordBuffer = new (std::nothrow) unsigned char[nFrameSize];
        // A size of 0 keeps the loop from popping and makes the next Feed try the allocation
        // again.
        m_nPoolFrameSize = m_pRecordBuffer ? nFrameSize : 0;
        if (!m_pRecordBuffer)
            return false;
    }
    bool bHasPool;
    {
        std::lock_guard<std::mutex> locker(m_poolLock);
        bHasPool = m_pPool != nullptr;
    }
    // One try per job: a refused pool is not asked for again on every frame.
    if (!bHasPool && !m_bPoolTried)
        CreatePool(nFrameSize);
    // Frames are copied here first, so the pool lock is held for the push alone and not during the
    // copy.
    if (!m_pFeedBuffer || m_nFeedBufferSize != nFrameSize) {
        delete[] m_pFeedBuffer;
        m_pFeedBuffer = new (std::nothrow) unsigned char[nFrameSize];
        m_nFeedBufferSize = m_pFeedBuffer ? nFrameSize : 0;
        if (!m_pFeedBuffer)
            return false;
    }
    // Info fields that the copy leaves unset then read as 0 and not as those of the previous
    // frame.
    std::memset(m_pFeedBuffer + nFrameSize - kFrameInfoSize, 0, kFrameInfoSize);
    if (!copy(m_pFeedBuffer, nFrameSize))
        return true;
    std::lock_guard<std::mutex> locker(m_poolLock);
    // Asked again under the lock FinishQueued takes: a frame copied after a stop stays out.
    if (m_pPool && IsTakingFrames())
        m_pPool->PushFrame(m_pFeedBuffer, nFrameSize);
    return true;
}

void FrameSaveLoop::CreatePool(unsigned int nFrameSize)
{
    // Set whatever the outcome. After a refusal the job runs on without frames until a new start
    // or DropPool clears the flag.
    m_bPoolTried = true;
    const QLocalCfg* pCfg = QLocalCfg::GetInstance();
    const int nCount = pCfg ? pCfg->GetImgSaveBufferSize() : 0;
    const double fNeed = double(nFrameSize) * double(nCount);
    const double fFree = double(MemoryTextToBytes(YVSInterface::availbleMmeory()));
    const double fTotal = double(MemoryTextToBytes(YVSInterface::totalMmeory()));
    // The pool must stay under 90 % of the free memory, leave more than the headroom and take at
    // most half of the total. With 680 MB free, a pool of 600 MB passes the first test (612 MB)
    // but leaves only 80 MB and is refused. Unreadable memory texts arrive as -1 and refuse it
    // too.
    const bool bRefused
        = nCount < 1 || fNeed >= fFree * 0.9 || fFree - fNeed <= double(kPoolHeadroomBytes) || 2.0 * fNeed > fTotal;
    if (!bRefused) {
        // Created without the lock, so the loop is not held up by the allocation; only the pointer
        // is set under it.
        if (QFrameBufManager* pPool = QFrameBufManager::Create(uint32_t(nCount), nFrameSize)) {
            std::lock_guard<std::mutex> locker(m_poolLock);
            m_pPool = pPool;
            return;
        }
    }
    SendStopNotify(false, m_bRecording, YVSErrorCode::NoPoolMemory);
}

void FrameSaveLoop::DropPool()
{
    std::lock_guard<std::mutex> locker(m_poolLock);
    delete m_pPool;
    m_pPool = nullptr;
    m_bPoolTried = false;
}

// Ends both jobs without writing what is queued, unlike the two stop calls. With the pool gone, a
// WaitQueued in progress returns as well.
void FrameSaveLoop::EndJobs()
{
    DropPool();
    m_bRecording = false;
    m_bAutoSave = false;
    m_bRecordClosing = false;
    m_bAutoSaveClosing = false;
    m_nSavedImageCount = 0;
    ResetSchedule();
}

// Names by index start at 1 again, and a step count of 0 makes the time mode take a new start
// time. StartAutoSave clears only the step count, so its index names run on.
void FrameSaveLoop::ResetSchedule()
{
    m_nStepCount = 0;
    m_nFileIndex = 0;
}

// Closes the job to new frames and fixes how far the pool's taken count must get. Both happen
// under the pool lock, so no push or pop can come between reading the two counts.
void FrameSaveLoop::FinishQueued(bool bRecording)
{
    std::lock_guard<std::mutex> locker(m_poolLock);
    // A second stop keeps the target of the first, as a later one could include frames queued for
    // the other job.
    if (Closing(bRecording).exchange(true))
        return;
    int& nTarget = bRecording ? m_nRecordTarget : m_nAutoSaveTarget;
    // Stays -1 without a pool, which IsFinishingQueued reads as nothing to wait for.
    nTarget = -1;
    if (m_pPool) {
        FrameBufUsage stUsage{0, 0, 0};
        m_pPool->GetUsage(&stUsage);
        // With 40 frames taken and 3 queued the job is finished at 43.
        nTarget = stUsage.nTaken + int(m_pPool->QueuedCount());
    }
}

bool FrameSaveLoop::IsFinishingQueued(bool bRecording)
{
    const bool bOn = bRecording ? m_bRecording : m_bAutoSave;
    // Waiting ends too when the job switched itself off, after an error or a full disk, or when no
    // loop is left to empty the queue.
    if (!Closing(bRecording) || !bOn || m_bStop || !m_bLoopRunning)
        return false;
    std::lock_guard<std::mutex> locker(m_poolLock);
    // A target is needed besides the empty queue: while the other job goes on, the queue may never
    // run empty.
    const int nTarget = bRecording ? m_nRecordTarget : m_nAutoSaveTarget;
    // An emptied pool (also one reset or dropped meanwhile) holds nothing more for the job,
    // once the loop has handled the frame it took last.
    if (!m_pPool || nTarget < 0 || (m_pPool->QueuedCount() == 0 && !m_bFrameInHand))
        return false;
    // With a target of 43 and the 43rd frame still being written, 43 - 1 is below 43 and the wait
    // goes on.
    FrameBufUsage stUsage{0, 0, 0};
    m_pPool->GetUsage(&stUsage);
    // The pool counts a frame as taken at its pop; it is finished only once written.
    return stUsage.nTaken - (m_bFrameInHand ? 1 : 0) < nTarget;
}

// Blocks the caller for as long as the queued frames take to write. It must not run on the loop's
// own thread, which would wait for itself.
void FrameSaveLoop::WaitQueued(bool bRecording)
{
    FinishQueued(bRecording);
    while (IsFinishingQueued(bRecording))
        std::this_thread::sleep_for(kQueuedPoll);
}

void FrameSaveLoop::SwitchOff(bool bRecording)
{
    // Makes the loop pause before it takes m_frameLock again; a busy loop could otherwise keep
    // winning the lock from this thread.
    ++m_nSwitchOffWaiting;
    {
        std::lock_guard<std::mutex> handling(m_frameLock);
        (bRecording ? m_bRecording : m_bAutoSave) = false;
        // Cleared after the job flag: the other way round, IsTakingFrames would let frames in for
        // a moment.
        Closing(bRecording) = false;
    }
    --m_nSwitchOffWaiting;
}

// Turns "1.5 GB" into 1610612736, in either letter case. Text without a unit is read as a byte
// count; a unit without a readable number before it gives -1.
qint64 FrameSaveLoop::MemoryTextToBytes(const QString& strText)
{
    static const struct {
        const char* pszUnit;
        qint64 nFactor;
    } kUnits[] = {{"GB", qint64(1) << 30}, {"MB", qint64(1) << 20}, {"KB", qint64(1) << 10}, {"B", 1}};
    const QString text = strText.trimmed().toUpper();
    // "B" has to stay last in the table, because it also occurs in "GB", "MB" and "KB".
    for (const auto& unit : kUnits) {
        const int nPos = text.indexOf(QLatin1String(unit.pszUnit));
        if (nPos < 0)
            continue;
        bool bNumber = false;
        const double fValue = text.left(nPos).trimmed().toDouble(&bNumber);
        return bNumber ? qint64(fValue * double(unit.nFactor)) : -1;
    }
    return text.toLongLong();
}

// Hands out the counts as of the last frame handled, not the pool's present ones, so they agree
// with what has been written. A null pointer is ignored.
void FrameSaveLoop::GetUsage(FrameBufUsage* pUsage)
{
    if (!pUsage)
        return;
    std::lock_guard<std::mutex> locker(m_poolLock);
    *pUsage = m_stUsage;
}

void FrameSaveLoop::ResetUsage()
{
    std::lock_guard<std::mutex> locker(m_poolLock);
    if (m_pPool)
        m_pPool->Reset();
    // Cleared along with the pool, since GetUsage reads this copy and the loop renews it only
    // after the next frame.
    m_stUsage = FrameBufUsage{0, 0, 0};
}

// Code 0 with bShowImg set reports a schedule that ran to its end; the other calls carry an error
// code. The loop calls this with m_frameLock held, so a listener invoked directly must not call a
// stop from there: SwitchOff would wait for that lock.
void FrameSaveLoop::SendStopNotify(bool bShowImg, bool bFromRecording, int nErrorCode)
{
    YVSStopRecordInfo stInfo;
    stInfo.lCameraID = m_hooks.nCameraId;
    stInfo.bShowImg = bShowImg;
    stInfo.bFromRecording = bFromRecording;
    stInfo.nErrorCode = nErrorCode;
    if (YVSListenManager* pHub = YVSListenManager::instance())
        pHub->notifyRecordingStopped(stInfo);
}

void FrameSaveLoop::SetDrivePath(const QString& strPath)
{
    std::lock_guard<std::mutex> locker(m_pathLock);
    m_strDrivePath = strPath;
}

QString FrameSaveLoop::RecordPath() const
{
    std::lock_guard<std::mutex> locker(m_pathLock);
    return m_strRecordPath;
}

// ------------------------------------------------------ automatic saving

int FrameSaveLoop::StartAutoSave(const QString& strFolder)
{
    if (!YVSInterface::testDirPermission(strFolder, false))
        return YVSErrorCode::NotWritable;
    m_bPoolTried = false;
    QString strPath = QDir::fromNativeSeparators(strFolder.trimmed());
    // "C:/pics//" becomes "C:/pics", while a lone "/" is kept.
    while (strPath.size() > 1 && strPath.endsWith(QLatin1Char('/')))
        strPath.chop(1);
    {
        std::lock_guard<std::mutex> locker(m_pathLock);
        m_strRecordPath = strPath;
        m_strImageFolder = strPath;
    }
    SetDrivePath(strPath);
    m_bAutoSaveClosing = false;
    if (!m_bAutoSave) {
        // A schedule that ended by itself starts over, not at its old count.
        m_nSavedImageCount = 0;
        m_nStepCount = 0;
    }
    // Set after the paths and counters, because the loop may save its first image as soon as it
    // sees the flag.
    m_bAutoSave = true;
    Wake();
    return YVSErrorCode::Ok;
}

int FrameSaveLoop::StopAutoSave()
{
    WaitQueued(false);
    SwitchOff(false);
    // Read after SwitchOff, when the loop can no longer count another image.
    const unsigned int nSaved = m_nSavedImageCount.exchange(0);
    m_nStepCount = 0;
    // A recording that goes on keeps its queued frames.
    if (!m_bRecording)
        ResetUsage();
    return int(nSaved);
}

void FrameSaveLoop::RunSchedule()
{
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!pCfg)
        return;
    // Saves one image; a failure switches the job off, reports the code and returns false, so the
    // caller skips its end test and no second notification follows.
    auto saveStep = [this]() {
        const int nRet = SaveOneImage();
        if (nRet != 0) {
            m_bAutoSave = false;
            SendStopNotify(false, false, nRet);
        }
        return nRet == 0;
    };
    auto finish = [this]() {
        m_bAutoSave = false;
        SendStopNotify(true, false, 0);
    };

    const int nMode = pCfg->GetImgSaveMode();
    if (nMode == SaveByFrames) {
        // A hand-edited span of 0 would divide by zero.
        const unsigned int nSpan = unsigned(std::max(1, pCfg->GetImgSaveSpanFrames()));
        // With a span of 5 and a fixed number of 3, frames 5, 10 and 15 are saved, and at 15 the
        // quotient 15 / 5 reaches 3 and ends the job.
        const unsigned int nStep = ++m_nStepCount;
        if (nStep % nSpan == 0 && !saveStep())
            return;
        if (pCfg->GetImgSaveFixedFrames() && qint64(nStep / nSpan) >= qint64(pCfg->GetImgSaveFixedFramesNum()))
            finish();
    } else if (nMode == SaveByTime) {
        const qint64 nInterval = qint64(pCfg->GetImgSaveSpanTime()) * unitMs(pCfg->GetImgSaveSpanTimeUnit());
        const qint64 nDuration = qint64(pCfg->GetImgSaveFixedTimeNum()) * unitMs(pCfg->GetImgSaveFixedTimeUnit());
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // A step count of 0 marks a new schedule. Counting from 1 means that after n saved images
        // the count is n + 1.
        if (m_nStepCount == 0) {
            m_scheduleStart = now;
            m_scheduleNext = now;
            m_nStepCount = 1;
        }
        if (m_scheduleNext.msecsTo(now) >= nInterval) {
            if (!saveStep())
                return;
            ++m_nStepCount;
            // Moved on by the interval and not set to the present time, so late frames do not
            // shift the schedule. After a long gap the missed steps are made up, one per frame.
            m_scheduleNext = m_scheduleNext.addMSecs(nInterval);
        }
        if (pCfg->GetImgSaveFixedTime() && nInterval > 0) {
            // For 2 s over 10 s the count limit is 10000 / 2000 + 1 = 6, reached with the fifth
            // image. If frames come too rarely for that, the clock ends the job once 10500 ms have
            // passed.
            const qint64 nTolerance = nInterval > 1000 ? 500 : nInterval / 2;
            if (m_scheduleStart.msecsTo(now) > nDuration + nTolerance
                || qint64(m_nStepCount) >= nDuration / nInterval + 1)
                finish();
        }
    }
}

int FrameSaveLoop::SaveOneImage()
{
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!pCfg) {
        logNullObject();
        return YVSErrorCode::NullObject;
    }
    const QString strPrefix = pCfg->GetImgSavePreFileName();
    const int nRule = pCfg->GetImgSaveFileNameIndex();
    const int nFormat = pCfg->GetImgFormat();
    YV_FRAME_OUT_INFO stInfo;
    {
        std::lock_guard<std::mutex> locker(m_recordLock);
        stInfo = m_stRecordInfo;
    }
    // A JPEG frame can only be saved as JPEG here; another format ends the schedule through the
    // returned code.
    if (stInfo.enPixelType == YV_PIXEL_JPEG && nFormat != FormatJpeg)
        return YVSErrorCode::BadPixelType;
    ++m_nSavedImageCount;

    QString strName;
    if (nRule == NameByDateTime) {
        const QString strStamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
        // Several images in one millisecond would share a name: the first keeps the plain stamp,
        // the next ones get "_1", "_2" and so on.
        if (strStamp == m_strLastTimeStamp) {
            strName = QStringLiteral("%1_%2").arg(strStamp).arg(++m_nSameTimeStampCount);
        } else {
            m_nSameTimeStampCount = 0;
            strName = strStamp;
        }
        m_strLastTimeStamp = strStamp;
    } else if (nRule == NameByIndex) {
        strName = QString::number(++m_nFileIndex);
    } else if (nRule == NameByCameraTime && m_hooks.cameraTimeName) {
        strName = m_hooks.cameraTimeName(stInfo);
    } else {
        logNullObject();
        return YVSErrorCode::NullObject;
    }

    QString strFolder;
    {
        std::lock_guard<std::mutex> locker(m_pathLock);
        strFolder = m_strImageFolder;
    }
    const QString strDir
        = QStringLiteral("%1/%2").arg(strFolder, m_hooks.sourceName ? m_hooks.sourceName() : QString());
    QString strPath;
    if (saveTypeOf(nFormat) >= 0) {
        strPath = QStringLiteral("%1/%2%3.%4").arg(strDir, strPrefix, strName, QLatin1String(extensionOf(nFormat)));
    } else {
        // Raw files hold image bytes alone, so the name carries the width, height and pixel format
        // needed to read them.
        const QString strSuffix = QStringLiteral("_w%1_h%2_p%3")
                                      .arg(stInfo.nWidth)
                                      .arg(stInfo.nHeight)
                                      .arg(QRenderManager::GetPixelFormatName(int(stInfo.enPixelType)));
        strPath = QStringLiteral("%1/%2%3%4.raw").arg(strDir, strPrefix, strName, strSuffix);
    }
    // The prefix comes from the settings file: it may not climb out of the folder.
    if (!isInside(strPath, strFolder)) {
        YVS_LOG_CRITICAL("The file path leaves the output folder.");
        return YVSErrorCode::NotWritable;
    }
    if (FrameFileWriter::IsPathTooLong(strPath))
        return YVSErrorCode::PathTooLong;
    // Only after the folder and length checks, so a rejected path leaves no directories behind.
    QDir().mkpath(strDir);
    // Asked again for the image's own path: the loop checks m_strDrivePath, which a recording
    // started later points at its own file.
    if (FrameFileWriter::IsDiskFull(strPath, quint64(stInfo.nWidth) * stInfo.nHeight * 2)) {
        YVS_LOG_CRITICAL("Storage disk is full.");
        return YVSErrorCode::DiskFull;
    }
    const int nSaveType = saveTypeOf(nFormat);
    const int nRet = nSaveType >= 0 ? SnapPicture(strPath, nSaveType) : SnapRawData(strPath);
    return FrameFileWriter::CheckSavedFile(strPath, nRet);
}

int FrameSaveLoop::SnapPicture(const QString& strPath, int nSaveType)
{
    // Held for the whole write, so Feed cannot replace the buffer under it.
    std::lock_guard<std::mutex> locker(m_recordLock);
    if (strPath.isEmpty() || !m_pRecordBuffer || m_stRecordInfo.nFrameLen == 0) {
        logNullObject();
        return YVSErrorCode::NullObject;
    }
    const int nInterpolation = m_hooks.interpolation ? m_hooks.interpolation() : 0;
    return m_writer.WritePicture(m_pRecordBuffer, m_stRecordInfo, strPath, nSaveType, nInterpolation, imageQuality());
}

// Writes nFrameLen bytes only, so the info at the end of the buffer stays out of the file. A file
// that cannot be created is reported as DiskFull.
int FrameSaveLoop::SnapRawData(const QString& strPath)
{
    std::lock_guard<std::mutex> locker(m_recordLock);
    if (strPath.isEmpty() || !m_pRecordBuffer || m_stRecordInfo.nFrameLen == 0) {
        logNullObject();
        return YVSErrorCode::NullObject;
    }
    // Straight from the record buffer: the frame is never copied again.
    return FrameFileWriter::WriteRaw(m_pRecordBuffer, m_stRecordInfo.nFrameLen, strPath, YVSErrorCode::DiskFull);
}

// ------------------------------------------------------------- recording

void FrameSaveLoop::BeginRecording(const QString& strPath)
{
    m_bRecordStarted = true;
    m_bPoolTried = false;
    // Zeroed before the recording flag is set: the first frame written takes 0 as the sign to
    // start the video index over.
    m_nRecordedFrames = 0;
    {
        std::lock_guard<std::mutex> locker(m_pathLock);
        m_strRecordPath = strPath;
    }
    SetDrivePath(strPath);
    ResetUsage();
    m_bRecordClosing = false;
    m_bRecording = true;
    Wake();
}

int FrameSaveLoop::StopRecording(int* pMediaCode)
{
    // The frames taken in before the stop belong to the recording: they are written first.
    WaitQueued(true);
    // Must come before StopRecord, so that the loop cannot hand a frame to a recording already
    // ended.
    SwitchOff(true);
    const int nCode = m_writer.StopRecord();
    if (pMediaCode)
        *pMediaCode = nCode;
    if (nCode != 0)
        YVS_LOG_CRITICAL(QStringLiteral("StopRecord failed.Error Code:0x%1").arg(YVSErrorCode::signedText(nCode)));
    QString strPath;
    {
        std::lock_guard<std::mutex> locker(m_pathLock);
        // Takes the path and leaves it empty, so RecordPath names no file after the stop.
        strPath.swap(m_strRecordPath);
    }
    // Counted per recording: frames handled for image saving do not make a video whole.
    const bool bStarted = m_bRecordStarted.exchange(false);
    const bool bEmpty = m_nRecordedFrames == 0;
    if (nCode == 0 && bStarted && bEmpty && !strPath.isEmpty())
        QFile::remove(strPath);
    if (!m_bAutoSave)
        ResetUsage();
    // A media library failure outranks the empty recording; its own code reaches the caller only
    // through pMediaCode.
    if (nCode != 0)
        return YVSErrorCode::Failed;
    return bEmpty ? YVSErrorCode::NoFrame : YVSErrorCode::Ok;
}

// Gives a frame its place in the video and leaves room for lost ones: frame numbers 10, 11, 14
// become 0, 1, 4. It must be called once per frame, before m_nRecordedFrames is raised.
qint64 FrameSaveLoop::NextVideoIndex(unsigned int nFrameNum)
{
    if (m_nRecordedFrames == 0)
        m_nVideoIndex = 0;
    else
        m_nVideoIndex += FramesBetween(m_nLastFrameNum, nFrameNum);
    m_nLastFrameNum = nFrameNum;
    return m_nVideoIndex;
}

qint64 FrameSaveLoop::FramesBetween(unsigned int nBefore, unsigned int nAfter)
{
    // GigE Vision 1.x block ids are 16 bits and skip 0 when they wrap.
    constexpr unsigned int kShortIdEnd = 0xFFFF;
    // A larger jump is a restarted or unnumbered stream, not frames lost.
    constexpr unsigned int kMaxGap = 1u << 20;
    // Unsigned subtraction also covers the 32-bit wrap: from 0xFFFFFFFE to 1 gives 3.
    unsigned int nGap = nAfter - nBefore;
    if (nAfter < nBefore && nBefore <= kShortIdEnd)
        nGap = nAfter + kShortIdEnd - nBefore;
    // A repeated number counts as one step, so the video index still rises with each frame.
    return nGap == 0 || nGap > kMaxGap ? 1 : qint64(nGap);
}

void FrameSaveLoop::SaveRecord()
{
    int nRet = 0;
    {
        // Kept during the write; Feed goes on meanwhile, as it needs this lock only when the frame
        // size changes.
        std::lock_guard<std::mutex> locker(m_recordLock);
        if (!m_pRecordBuffer)
            return;
        const YV_FRAME_OUT_INFO stInfo = m_stRecordInfo;
        if (stInfo.enPixelType == YV_PIXEL_JPEG) {
            const quint64 nNeed = quint64(stInfo.nWidth) * stInfo.nHeight * 3 + kJpegPadding;
            // The buffer only grows, so frames of a constant size are decoded without a new
            // allocation.
            if (!m_pConvertBuffer || m_nConvertBufferSize < nNeed) {
                delete[] m_pConvertBuffer;
                m_nConvertBufferSize = 0;
                m_pConvertBuffer = new (std::nothrow) unsigned char[size_t(nNeed)];
                if (!m_pConvertBuffer) {
                    YVS_LOG_CRITICAL("CAMERA_CREAT_BUF_FAILED");
                    return;
                }
                m_nConvertBufferSize = unsigned(nNeed);
            }
            std::memset(m_pConvertBuffer, 0, m_nConvertBufferSize);
            // A frame that cannot be decoded is left out and the recording goes on. Its number is
            // not noted, so the next frame's index steps over the gap.
            if (m_writer.DecodeJpeg(m_pRecordBuffer, stInfo.nFrameLen, m_pConvertBuffer, m_nConvertBufferSize) != 0) {
                YVS_LOG_CRITICAL("ParseJpg FAILED");
                return;
            }
            nRet = m_writer.SaveRecord(m_pConvertBuffer, m_nConvertBufferSize, NextVideoIndex(stInfo.nFrameNum));
        } else {
            nRet = m_writer.SaveRecord(m_pRecordBuffer, stInfo.nFrameLen, NextVideoIndex(stInfo.nFrameNum));
        }
    }
    if (nRet != 0) {
        // Only the flag is cleared here; the media library's file is still ended by StopRecording.
        m_bRecording = false;
        SendStopNotify(false, true, nRet);
        return;
    }
    ++m_nRecordedFrames;
}
