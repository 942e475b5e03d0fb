// Opening local files, decoding images, reading raw files and playing them.
#include "QLocalTask.h"

#include "IYVSPreviewTarget.h"
#include "FrameSaveLoop.h"
#include "QDataProcessManager.h"
#include "QLocalCfg.h"
#include "YVCameraControl.h"
#include "YVSErrorCode.h"
#include "YVSListenManager.h"
#include "YVSLog.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>
#include <QDateTime>

#include <cstring>
#include <memory>
#include <new>

namespace {

// A paused playback thread stays alive and looks at its flags again after this pause. It therefore
// bounds how late a resume or a stop is noticed while paused.
constexpr unsigned int kPausedSleepMs = 15;
// Shortest span over which a playback rate is worked out; a shorter one would make the shown rate
// jump with each frame.
constexpr qint64 kRateWindowMs = 1000;

// GDI when the settings cannot be read.
int renderEngine()
{
    const QLocalCfg* pCfg = QLocalCfg::GetInstance();
    return pCfg ? pCfg->GetRenderEngine() : QRenderManager::kGDIEngine;
}

// One dialog shared by all tasks, empty until SetRawFileInfoDialog installs one. The static is
// built on first use, so it does not depend on the initialisation order of other globals. Access
// is not locked: install the dialog before files are opened.
QLocalTask::RawFileInfoDialog& rawFileInfoDialog()
{
    static QLocalTask::RawFileInfoDialog dialog;
    return dialog;
}

// The timer is held by shared_ptr because the clock is copied into m_clock: the copies go on using
// one timer and it lives as long as the last of them. Times are milliseconds since the timer
// started, not the time of day.
QLocalTask::PlaybackClock realClock()
{
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return {[timer] { return timer->elapsed(); }, [](unsigned int nMs) { QThread::msleep(nMs); }};
}

// The value of a raw-name marker: from just after its last occurrence to the
// next ".", or to an earlier marker that follows it.
QString markerValue(const QString& strName, const QString& strMarker)
{
    // With "cam_w640_h480_pMono8_f25.raw" and "_w", the marker is at 3 and the value starts at 5.
    // The first dot is at 24, but "_h" at 8 comes earlier, so the value is "640". For "_f" no
    // marker follows and the dot ends the value: "25".
    const int pos = strName.lastIndexOf(strMarker);
    // A missing marker gives a null string, which toUInt() turns into 0 and so fails the range
    // test in ParseRawName.
    if (pos < 0)
        return QString();
    const int start = pos + strMarker.size();
    int end = strName.indexOf(QLatin1Char('.'), start);
    if (end < 0)
        end = strName.size();
    // The nearest following marker wins whatever the order of the markers, so a name may put the
    // height before the width.
    for (const char* other : {"_w", "_h", "_p", "_f"}) {
        const int next = strName.indexOf(QLatin1String(other), start);
        if (next >= 0 && next < end)
            end = next;
    }
    return strName.mid(start, end - start);
}

bool hasFrameRateMarker(const QString& strName)
{
    // A name that begins with "_f" counts as having no rate, because position 0 does not pass the
    // test. The answer decides between a single frame and a recording.
    return strName.indexOf(QLatin1String("_f")) > 0;
}

// The first of the name, base(1).raw, base(2).raw, ... that no file has.
QString uniqueRawFileName(const QString& strName)
{
    if (!QFileInfo::exists(strName))
        return strName;
    // Without a dot lastIndexOf gives -1, and left(-1) returns the whole string, so a name without
    // an extension keeps all its characters.
    const QString base = strName.left(strName.lastIndexOf(QLatin1Char('.')));
    for (int n = 1;; ++n) {
        // Both values go in with one arg() call, which replaces them in a single pass. Chained
        // calls would also replace a "%2" that happens to be part of the file name. If a.raw and
        // a(1).raw exist, the second turn gives a(2).raw.
        const QString candidate = QStringLiteral("%1(%2).raw").arg(base, QString::number(n));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

} // namespace

// Builds the media object before the save loop, which takes a pointer to it. The unique_ptrs own
// the first two objects until the loop exists, because the destructor does not run for an object
// whose constructor throws.
QLocalTask::QLocalTask(int nCameraId)
    : m_nCameraId(nCameraId)
    , m_clock(realClock())
{
    // Plain new: an allocation that fails throws std::bad_alloc and frees what was made before it.
    std::unique_ptr<QRenderManager> pRenderManager(new QRenderManager(m_nCameraId));
    std::unique_ptr<QDataProcessManager> pMedia(new QDataProcessManager(m_nCameraId));
    FrameSaveLoop::Hooks hooks;
    hooks.nCameraId = m_nCameraId;
    // Captures this, so the loop must not outlive the task; the destructor resets it explicitly.
    hooks.sourceName = [this] { return GetSourceName(); };
    // A file has no camera clock: the save time stands in.
    hooks.cameraTimeName = [](const YV_FRAME_OUT_INFO&) {
        // Seconds since 1970 padded to 16 digits: 1700000000 becomes "0000001700000000". The fixed
        // width makes names sort by time.
        return QString::number(QDateTime::currentSecsSinceEpoch()).rightJustified(16, QLatin1Char('0'));
    };
    hooks.interpolation = [] { return 0; };
    m_pSaveLoop.reset(new FrameSaveLoop(pMedia.get(), std::move(hooks)));
    // From here the raw members own the objects. The release comes after the last allocation in
    // this body, so a failure above still frees both.
    m_pRenderManager = pRenderManager.release();
    m_pMedia = pMedia.release();
    // The task passes itself as user data and both static callbacks cast it back, so the render
    // manager has to be gone before the fields they read.
    m_pRenderManager->SetFrameCallbacks(&QLocalTask::FrameRateCallback, &QLocalTask::CopyFrameCallback, this);
    m_pMedia->CreateHandle();
}

QLocalTask::~QLocalTask()
{
    // The playback thread uses the render manager, the media object and the frame buffer, so it
    // has to end before they are deleted.
    StopThreads();
    m_bFramePending = false;
    // Deleted before the frame buffer, which its copy callback reads.
    delete m_pRenderManager;
    // The loop uses the media library: it goes before it.
    m_pSaveLoop.reset();
    delete m_pMedia;
    delete[] m_pFrameBuffer;
    delete[] m_pRecordDecodeBuffer;
}

void QLocalTask::SetRawFileInfoDialog(RawFileInfoDialog dialog)
{
    // Replaces the dialog for all tasks. Passing an empty function removes it; EditFileInfo then
    // logs a warning and refuses the file.
    rawFileInfoDialog() = std::move(dialog);
}

unsigned int QLocalTask::PixelTypeFromName(const QString& strName)
{
    // ParseRawName takes a result of 0 as an unknown format name and rejects the file name.
    return QDataProcessManager::GetPixelFormatByName(strName);
}

void QLocalTask::SetPlaybackClock(const PlaybackClock& clock)
{
    // The playback thread reads m_clock without a lock, so replace the clock while no playback
    // runs.
    m_clock = clock;
}

bool QLocalTask::IsMono8Image() const
{
    // The loaded flag is tested too because OpenLocalFile clears it but leaves the pixel format of
    // the previous file in place.
    return m_bImageLoaded && unsigned(m_nPixelFormat.load()) == YV_PIXEL_Mono8;
}

QString QLocalTask::GetFilePath() const
{
    // Returns a copy under the lock, because the playback thread replaces the path after it has
    // copied a raw file to its new name.
    std::lock_guard<std::mutex> locker(m_pathLock);
    return m_strPath;
}

QString QLocalTask::GetFileName() const
{
    // After EditFileInfo this is already the new name, while GetFilePath still gives the original
    // file until the playback thread has made the copy.
    std::lock_guard<std::mutex> locker(m_pathLock);
    return m_strFileName;
}

// Two texts for two readers: strLog goes to the log untranslated, strText to the user. The code is
// 0 for failures found by this class and the library's own code otherwise.
void QLocalTask::ReportError(const QString& strLog, const QString& strText, int nCode)
{
    YVS_LOG_CRITICAL(strLog);
    emit SigErrorInfo(strText, nCode);
}

// ---- files

bool QLocalTask::OpenLocalFile(const QString& strPath)
{
    // The threads use the media handle, so they stop before it is replaced.
    StopThreads();
    m_bPlaying = false;
    // The pool goes while the old media handle still exists.
    m_pSaveLoop->DropPool();
    m_pMedia->DestroyHandle();
    m_pMedia->CreateHandle();
    if (m_pRenderManager->IsRenderStarted())
        m_pRenderManager->StopRender();

    m_nPlayState = PlayNone;
    m_bImageLoaded = false;
    // A count of 0 makes UpdatePlaybackRate start a fresh window, and keeps CopyFrameCallback from
    // delivering the previous file's picture.
    m_nFramesRead = 0;
    m_nPrevFramesRead = 0;
    m_fPlaybackRate = 0.0f;
    // Minus one stands for "no rate in the name"; the playback loop then runs without a pause
    // between frames.
    m_fFileFrameRate = -1.0f;
    m_nCurFrameIndex = 0;
    m_nTotalFrames = 0;
    {
        std::lock_guard<std::mutex> locker(m_pathLock);
        m_strPath = strPath;
        m_strFileName = QFileInfo(strPath).fileName();
        // A name left from an earlier file would make the playback thread copy this file under it.
        m_strNewName.clear();
    }

    const QString ext = QFileInfo(strPath).suffix();
    // The comparison respects case, so both spellings are listed. suffix() gives what follows the
    // last dot: "a.b.png" counts as png.
    static const QStringList kImageExtensions = {"jpg", "JPG", "bmp", "BMP", "png", "PNG", "tif", "TIF"};
    if (kImageExtensions.contains(ext)) {
        if (!GetImageData())
            return false;
        m_nPlayState = PlayImage;
    } else if (ext == QLatin1String("raw") || ext == QLatin1String("RAW") || ext.isEmpty()) {
        // A dump without an extension is raw data too: the information dialog asks what it holds.
        if (!GetRawDate())
            return false;
    }

    // Failed opens have returned before this point, so the listeners are told about the first file
    // that opens and not about later ones.
    if (++m_nOpenCount == 1)
        YVSListenManager::instance()->notifyLocalFileOpened(this);
    return true;
}

bool QLocalTask::EnsureFrameBuffer(unsigned int nLength)
{
    std::lock_guard<std::mutex> locker(m_frameLock);
    // A large enough buffer is reused, so the buffer grows but does not shrink. Its capacity may
    // exceed the frame, which is why m_nFrameLength is kept separately.
    if (m_pFrameBuffer && m_nFrameCapacity >= nLength)
        return true;
    // The old frame is given up before the new allocation. If that fails, the null pointer and the
    // capacity of 0 make CopyFrameCallback skip the copy.
    delete[] m_pFrameBuffer;
    m_nFrameCapacity = 0;
    // The nothrow form reports failure as null so that it can become a false result. A length of 0
    // still allocates one byte.
    m_pFrameBuffer = new (std::nothrow) unsigned char[nLength ? nLength : 1];
    if (!m_pFrameBuffer) {
        YVS_LOG_CRITICAL("CAMERA_CREAT_BUF_FAILED");
        return false;
    }
    m_nFrameCapacity = nLength;
    return true;
}

void QLocalTask::TellPreviewSize()
{
    if (!m_pPreviewWidget)
        return;
    // Casts across from the widget to an interface it may also implement; the result is null if it
    // does not. The playback thread calls this too, so SetFrameSize has to cope with calls from
    // there.
    if (auto* pTarget = dynamic_cast<IYVSPreviewTarget*>(m_pPreviewWidget))
        pTarget->SetFrameSize(int(m_nWidth.load()), int(m_nHeight.load()));
    else
        YVS_LOG_WARN("The preview widget takes no SetFrameSize(int, int).");
}

// Decodes in two passes: the first runs without a target buffer and yields the size, sides and
// pixel type, the second fills a buffer of that size. The picture is then converted if needed,
// copied to the frame buffer and shown at once, with no playback thread involved.
bool QLocalTask::GetImageData()
{
    YV_MP_DECODE_FILE_PARAM stParam;
    // The zeroes give the first pass a null buffer of size 0, and they end the path copied in
    // below without its terminator.
    std::memset(&stParam, 0, sizeof stParam);
    const QByteArray path = GetFilePath().toUtf8();
    // The limit counts UTF-8 bytes, not characters: a name of accented or Chinese letters reaches
    // it sooner than its length suggests.
    if (path.size() > kMaxPathBytes) {
        ReportError("The file path is too long.", tr("The file path is too long."), 0);
        return false;
    }
    std::memcpy(stParam.szPath, path.constData(), size_t(path.size()));

    int nCode = m_pMedia->DecodeFromFile(&stParam);
    if (nCode != 0) {
        ReportError(QString("YV_MP_DecodeFromFile Failed.[Error code:%1]").arg(uint32_t(nCode), 0, 16),
            tr("Decode From File Failed."), nCode);
        return false;
    }
    if (stParam.nImageSize == 0) {
        ReportError("File size error.\n", tr("Failed to open the file."), 0);
        return false;
    }

    const unsigned int nWidth = stParam.nWidth;
    const unsigned int nHeight = stParam.nHeight;
    QByteArray decoded(int(stParam.nImageSize), Qt::Uninitialized);
    stParam.pDstBuffer = reinterpret_cast<uint8_t*>(decoded.data());
    stParam.nDstBufferSize = stParam.nImageSize;
    nCode = m_pMedia->DecodeFromFile(&stParam);
    if (nCode != 0) {
        ReportError(QString("YV_MP_DecodeFromFile Failed.[Error code:%1]").arg(uint32_t(nCode), 0, 16),
            tr("Decode From File Failed."), nCode);
        return false;
    }

    int nMediaType = int(stParam.nPixelType);
    // Shares the decoded bytes instead of copying them; they are replaced if a conversion follows.
    QByteArray image = decoded;
    unsigned int nLength = stParam.nImageSize;
    // Renderers and savers take RGB8 and Mono8; 16-bit grey keeps its grey values.
    if (nMediaType == YV_MP_PIXEL_RGBA8 || nMediaType == YV_MP_PIXEL_BGRA8 || nMediaType == YV_MP_PIXEL_MONO16) {
        const bool bMono = nMediaType == YV_MP_PIXEL_MONO16;
        const int nDstType = bMono ? YV_MP_PIXEL_MONO8 : YV_MP_PIXEL_RGB8;
        // One byte per pixel for grey and three for colour: 640 x 480 needs 307200 or 921600
        // bytes.
        image = QByteArray(int(nWidth * nHeight * (bMono ? 1 : 3)), Qt::Uninitialized);
        YV_MP_CONVERT_PARAM stConvert;
        std::memset(&stConvert, 0, sizeof stConvert);
        stConvert.nWidth = uint16_t(nWidth);
        stConvert.nHeight = uint16_t(nHeight);
        stConvert.nSrcPixelType = uint32_t(nMediaType);
        stConvert.pSrcData = reinterpret_cast<const uint8_t*>(decoded.constData());
        stConvert.nSrcDataLen = stParam.nImageSize;
        stConvert.nDstPixelType = uint32_t(nDstType);
        stConvert.pDstBuffer = reinterpret_cast<uint8_t*>(image.data());
        stConvert.nDstBufferSize = uint32_t(image.size());
        stConvert.nInterpolation = YV_MP_INTERPOLATION_OPTIMAL;
        nCode = m_pMedia->ConvertPixelType(&stConvert);
        if (nCode != 0) {
            ReportError(QString("YV_MP_ConvertPixelType Failed.[Error code:%1]\n").arg(uint32_t(nCode), 0, 16),
                tr("Convert PixelType Failed."), nCode);
            return false;
        }
        nMediaType = nDstType;
        // Takes the length the converter reports rather than the size of the buffer it was given.
        nLength = stConvert.nDstLen;
    }

    // Takes m_frameLock itself, so it has to finish before the block below locks the same
    // non-recursive mutex.
    if (!EnsureFrameBuffer(nLength))
        return false;
    {
        // The bytes and their description change under one hold of the lock, so a render callback
        // copying the frame cannot mix two pictures.
        std::lock_guard<std::mutex> locker(m_frameLock);
        std::memcpy(m_pFrameBuffer, image.constData(), nLength);
        m_nFrameLength = nLength;
        m_nWidth = nWidth;
        m_nHeight = nHeight;
        m_nPixelFormat = int(QDataProcessManager::GetPixelFormatFromMediaType(nMediaType));
    }
    TellPreviewSize();
    m_pRenderManager->InitRender(m_nPixelFormat, nWidth, nHeight, nLength, renderEngine(), true);
    // CopyFrameCallback delivers nothing while the count is 0 and no new frame is marked, so this
    // comes before the renderer starts.
    ++m_nFramesRead;
    m_bImageLoaded = true;
    m_pRenderManager->StartRender();
    return true;
}

bool QLocalTask::ParseRawName(const QString& strFileName, RawNameInfo* pInfo)
{
    // The rate is optional, but a rate that is given must be at least 1: "_f25" passes, while
    // "_f0" or "_fx", which read as 0, reject the whole name.
    const bool bValid = strFileName.contains(QLatin1String("_w"), Qt::CaseInsensitive)
        && strFileName.contains(QLatin1String("_h"), Qt::CaseInsensitive) && strFileName.contains(QLatin1String("_p"))
        && PixelTypeFromName(markerValue(strFileName, QStringLiteral("_p"))) != 0
        && (!hasFrameRateMarker(strFileName) || markerValue(strFileName, QStringLiteral("_f")).toFloat() >= 1.0f);
    if (!bValid || !pInfo)
        return false;
    // Frame sizes are counted with 16-bit sides; a side outside them would count 0 or too few bytes.
    const uint nWidth = markerValue(strFileName, QStringLiteral("_w")).toUInt();
    const uint nHeight = markerValue(strFileName, QStringLiteral("_h")).toUInt();
    // A side that is missing or not a number reads as 0 and is refused here. 65535 passes, 65536
    // does not.
    if (nWidth == 0 || nWidth > 0xFFFF || nHeight == 0 || nHeight > 0xFFFF)
        return false;
    // The result is filled in after the last test, so a caller's structure is unchanged when the
    // answer is false.
    pInfo->nWidth = nWidth;
    pInfo->nHeight = nHeight;
    pInfo->nPixelFormat = PixelTypeFromName(markerValue(strFileName, QStringLiteral("_p")));
    pInfo->fFrameRate
        = hasFrameRateMarker(strFileName) ? markerValue(strFileName, QStringLiteral("_f")).toFloat() : -1.0f;
    return true;
}

unsigned int QLocalTask::RawFrameLength(const RawNameInfo& info, qint64 nFileSize)
{
    // The layer gives 0 for a frame of 2 GiB or more: such a file has no frame to show.
    const int nLength = QDataProcessManager::GetPixelSize(
        QDataProcessManager::GetRecordPixelType(info.nPixelFormat), info.nWidth, info.nHeight);
    // The length is tested first, which also keeps the remainder from dividing by zero. With
    // frames of 307200 bytes, a file of 3072000 bytes holds ten and passes; one byte more gives 0.
    if (nLength <= 0 || nFileSize <= 0 || nFileSize % nLength != 0)
        return 0;
    return unsigned(nLength);
}

bool QLocalTask::ReadRawName(const QString& strFileName)
{
    // Parses into a local first, so a bad name leaves the members as they were.
    RawNameInfo info;
    if (!ParseRawName(strFileName, &info))
        return false;
    m_nWidth = info.nWidth;
    m_nHeight = info.nHeight;
    m_nPixelFormat = int(info.nPixelFormat);
    m_fFileFrameRate = info.fFrameRate;
    return true;
}

// Asks for a name that describes the data and records it, without touching the disk. The copy is
// made later on the playback thread, because a raw file can be large.
int QLocalTask::EditFileInfo()
{
    const RawFileInfoDialog& dialog = rawFileInfoDialog();
    QString strNewName;
    if (!dialog) {
        YVS_LOG_WARN("No raw file information dialog is installed.");
    } else if (dialog(GetFilePath(), strNewName)) {
        // Locked after the dialog has returned, so other threads can read the path while it is
        // open.
        std::lock_guard<std::mutex> locker(m_pathLock);
        m_strNewName = strNewName;
        m_strFileName = QFileInfo(strNewName).fileName();
        return 1;
    }
    // The empty text and the code 0 still tell listeners that the file was not opened.
    emit SigErrorInfo(QString(), 0);
    return 0;
}

bool QLocalTask::GetRawDate()
{
    if (!ReadRawName(GetFileName())) {
        // The dialog is shown at most once per open; the name it gives must parse as well.
        if (EditFileInfo() != 1 || !ReadRawName(GetFileName()))
            return false;
    }

    RawNameInfo info;
    info.nWidth = m_nWidth;
    info.nHeight = m_nHeight;
    info.nPixelFormat = unsigned(m_nPixelFormat.load());
    // A file that is not whole frames, or whose frames cannot be counted, shows nothing.
    const unsigned int nLength = RawFrameLength(info, QFileInfo(GetFilePath()).size());
    if (nLength == 0) {
        ReportError("File size error.\n", tr("Failed to open the file."), 0);
        return false;
    }
    // Set before the thread starts, because the thread reads it once and returns if it is 0.
    m_nFrameLength = nLength;

    TellPreviewSize();
    m_pRenderManager->InitRender(m_nPixelFormat, m_nWidth, m_nHeight, nLength, renderEngine(), true);
    // The thread reads straight into this buffer without testing the pointer, so it has to exist
    // before the thread starts.
    if (!EnsureFrameBuffer(nLength))
        return false;

    const bool bSingle = !hasFrameRateMarker(GetFileName());
    // A single frame is read at once. A recording opens paused, and its thread waits for
    // PlayOrPause.
    m_nPlayState = bSingle ? PlaySingleRaw : PlayPaused;
    if (bSingle)
        m_bPlaying = true;
    // StopThreads left this true when the file was opened; the new thread would end before its
    // first frame.
    m_bStopPlay = false;
    {
        std::lock_guard<std::mutex> locker(m_threadLock);
        if (!m_playThread.isRunning()) {
            m_bPlayEnding = false;
            m_playThread = QtConcurrent::run([this] { GetRawThreadFunc(); });
        }
    }
    // Lets CopyFrameCallback answer before the first frame has been counted.
    m_bNewFrame = true;
    return true;
}

// ---- playback

void QLocalTask::PlayOrPause()
{
    // Only a raw recording plays; images and single frames have nothing to step through.
    const int nState = m_nPlayState;
    if (nState != PlayPaused && nState != PlayPlaying)
        return;
    if (m_bPlaying) {
        // Pausing clears the flag and leaves the thread waiting, so the file position is kept and
        // playing resumes at the next frame.
        m_bPlaying = false;
        m_nPlayState = PlayPaused;
        return;
    }
    m_nPlayState = PlayPlaying;
    m_bPlaying = true;
    StartMissingThreads();
}

void QLocalTask::StartMissingThreads()
{
    // A playback thread past its last frame is let finish, so that playing again starts anew.
    if (m_bPlayEnding) {
        QFuture<void> playThread;
        {
            // The future is copied under the lock and waited for outside it; copies of a QFuture
            // refer to the same run. Other threads can use m_threadLock meanwhile.
            std::lock_guard<std::mutex> locker(m_threadLock);
            playThread = m_playThread;
        }
        playThread.waitForFinished();
    }
    // The save/record thread starts first: a playback that ends at once stops this one.
    m_pSaveLoop->Start();
    std::lock_guard<std::mutex> locker(m_threadLock);
    if (!m_playThread.isRunning()) {
        // Both flags are reset before the run starts, since the new thread may test them
        // immediately. It opens the file anew and so begins at the first frame.
        m_bStopPlay = false;
        m_bPlayEnding = false;
        m_playThread = QtConcurrent::run([this] { GetRawThreadFunc(); });
    }
}

void QLocalTask::StopSaveThread()
{
    // The loop is stopped first, so its schedule is not reset while it is still running.
    m_pSaveLoop->Stop();
    m_pSaveLoop->ResetSchedule();
}

// Ends playback before saving, because playback feeds the save loop. It must not be called on the
// playback thread, which would then wait for itself.
void QLocalTask::StopThreads()
{
    // The loop tests this once per turn, so the wait can last as long as one pause between frames.
    m_bStopPlay = true;
    QFuture<void> playThread;
    {
        std::lock_guard<std::mutex> locker(m_threadLock);
        playThread = m_playThread;
    }
    playThread.waitForFinished();
    StopSaveThread();
}

// Called before each read, and works out a new rate once at least a second has gone by. 26 frames
// in 1040 ms give 26 x (1000 / 1040) = 25 frames per second.
void QLocalTask::UpdatePlaybackRate()
{
    const qint64 now = m_clock.now();
    if (m_nFramesRead == 0) {
        m_nRateTimerStart = now;
        m_nPrevFramesRead = 0;
        return;
    }
    m_nRateElapsed = now - m_nRateTimerStart;
    if (m_nRateElapsed < kRateWindowMs)
        return;
    const int nRead = m_nFramesRead;
    // Without new frames the previous rate stays.
    if (nRead > m_nPrevFramesRead)
        m_fPlaybackRate = float(nRead - m_nPrevFramesRead) * (1000.0f / float(m_nRateElapsed));
    m_nPrevFramesRead = nRead;
    m_nRateTimerStart = now;
}

// Runs one pass over the raw file: it makes the renamed copy if one was asked for, checks the
// size, then reads one frame per turn at the pace of the file's rate. At the end it puts the task
// back to paused, ready for another pass.
void QLocalTask::GetRawThreadFunc()
{
    // The destructor marks the end on each way out, including the early error returns, so
    // StartMissingThreads knows it has to wait for this thread before starting another.
    struct EndMark {
        std::atomic<bool>& bEnding;
        ~EndMark() { bEnding = true; }
    } endMark{m_bPlayEnding};
    m_pSaveLoop->DropPool();

    QString strPath;
    QString strNewName;
    {
        std::lock_guard<std::mutex> locker(m_pathLock);
        strPath = m_strPath;
        strNewName = m_strNewName;
    }
    if (!strNewName.isEmpty()) {
        strNewName = uniqueRawFileName(strNewName);
        // Checked after the unique name is chosen, because a "(1)" can make the path longer.
        if (strNewName.toUtf8().size() > kMaxPathBytes) {
            ReportError("The file path is too long.", tr("The file path is too long."), 0);
            return;
        }
        emit SigShowLoadingDlg(true);
        // Copies, so the original file stays under its old name. QFile::copy refuses to overwrite,
        // which covers a file that appears after the name was chosen.
        const bool bCopied = QFile::copy(strPath, strNewName);
        emit SigShowLoadingDlg(false);
        if (!bCopied) {
            ReportError("Failed to rename the file.\n", tr("Failed to rename the file."), 0);
            return;
        }
        // Emitted before the lock is taken: a slot connected directly runs on this thread and
        // would hang in GetFilePath otherwise.
        emit SigFileRename(strNewName);
        std::lock_guard<std::mutex> locker(m_pathLock);
        m_strPath = strNewName;
        m_strFileName = QFileInfo(strNewName).fileName();
        // Cleared once the copy is in use; the next pass would otherwise copy the file again.
        m_strNewName.clear();
        strPath = strNewName;
    }

    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly)) {
        ReportError("Failed to open the file.\n", tr("Failed to open the file."), 0);
        return;
    }
    const unsigned int nLength = m_nFrameLength;
    if (nLength == 0)
        return;
    // Checked again because the file may have changed since it was opened. The test for a zero
    // length above has to come first, as this divides by it.
    if (file.size() == 0 || file.size() % nLength != 0) {
        ReportError("File size error.\n", tr("Failed to open the file."), 0);
        return;
    }
    m_nCurFrameIndex = 0;
    m_nTotalFrames = int(file.size() / nLength);
    m_bFramePending = false;

    while (!m_bStopPlay && !file.atEnd()) {
        if (!m_bPlaying) {
            m_clock.sleep(kPausedSleepMs);
            continue;
        }
        // Comes before the read, so that the count is still 0 on the first turn and the timer
        // starts with the first frame.
        UpdatePlaybackRate();
        qint64 nRead;
        {
            // Held during the whole read, so that CopyFrameCallback gets a complete frame.
            std::lock_guard<std::mutex> locker(m_frameLock);
            nRead = file.read(reinterpret_cast<char*>(m_pFrameBuffer), nLength);
        }
        if (nRead != qint64(nLength))
            break;
        ++m_nFramesRead;
        m_bImageLoaded = true;
        // Rendering starts after the first frame is in the buffer, so there is something to draw.
        if (!m_pRenderManager->IsRenderStarted()) {
            TellPreviewSize();
            m_pRenderManager->StartRender();
        }
        if ((m_pSaveLoop->IsRecording() || m_pSaveLoop->IsAutoSave()) && !FeedSaving()) {
            ReportError("Failed to create the buffer.\n", tr("Failed to create the buffer."), 0);
            return;
        }
        // A single frame has been shown, and offered for saving, by now; it needs no frame index
        // and no pause.
        if (m_nPlayState == PlaySingleRaw)
            break;
        m_bFramePending = true;
        ++m_nCurFrameIndex;
        const float fRate = m_fFileFrameRate;
        // 25 frames per second give 40 ms and 30 give 33, as the fraction is cut. The test also
        // keeps the -1 of an unknown rate out of the division.
        m_clock.sleep(fRate > 0.0f ? unsigned(1000.0f / fRate) : 0u);
    }

    // Set before the clean-up below, not just by EndMark, so that a play request arriving during
    // it waits for this thread.
    m_bPlayEnding = true;
    file.close();
    m_bPlaying = false;
    StopSaveThread();
    int nPlaying = PlayPlaying;
    // Changes the state if it is still playing. A single raw frame keeps PlaySingleRaw, which
    // PlayOrPause relies on to ignore it.
    m_nPlayState.compare_exchange_strong(nPlaying, PlayPaused);
    m_nCurFrameIndex = 0;
    // Reached when the loop ends, whether by end of file or by a stop; the early error returns
    // above do not emit it.
    emit SigThreadFinished();
}

// ---- callbacks and slots

void QLocalTask::CopyFrameCallback(unsigned char* pBuffer, unsigned int nSize, bool* pCopied, void* pUser)
{
    auto* pTask = static_cast<QLocalTask*>(pUser);
    *pCopied = false;
    const unsigned int nLength = pTask->m_nFrameLength;
    // The buffer belongs to the renderer and may still have the size of another frame; one that is
    // too small is left untouched.
    if ((pTask->m_nFramesRead == 0 && !pTask->m_bNewFrame) || nSize < nLength)
        return;
    std::lock_guard<std::mutex> locker(pTask->m_frameLock);
    // The pointer and capacity are tested under the lock because EnsureFrameBuffer may replace
    // both, or leave them empty after a failed allocation.
    if (!pTask->m_pFrameBuffer || pTask->m_nFrameCapacity < nLength)
        return;
    std::memcpy(pBuffer, pTask->m_pFrameBuffer, nLength);
    // Tells the renderer that its buffer now holds a frame to draw.
    pTask->m_pRenderManager->SetNewFrameFlag(true);
    pTask->m_bNewFrame = false;
    *pCopied = true;
}

// Gives 0 after a file is opened, until the first full rate window has passed.
void QLocalTask::FrameRateCallback(float* pFrameRate, void* pUser)
{
    *pFrameRate = static_cast<QLocalTask*>(pUser)->m_fPlaybackRate;
}

// ---- view forwards

bool QLocalTask::AddSubPort(WId hWnd, bool bWithCallback)
{
    return m_pRenderManager && m_pRenderManager->AddSubPort(hWnd, bWithCallback);
}

void QLocalTask::DelSubPort()
{
    if (m_pRenderManager)
        m_pRenderManager->DelSubPort();
}

void QLocalTask::SetDisplayWnd(WId hWnd)
{
    if (!m_pRenderManager)
        return;
    m_pRenderManager->SetDisplayWnd(hWnd);
    // A window handle of 0 detaches the display and clears the mark.
    m_bDisplayWndSet = hWnd != 0;
}

int QLocalTask::SetMainDisplayRect(const tagFRRectF* pSrc, const tagFRRectF* pDst)
{
    if (!m_pRenderManager) {
        YVS_LOG_CRITICAL("CAMERA_POINT_NULL_RETURN");
        return YVSErrorCode::NullObject;
    }
    return m_pRenderManager->SetMainDisplayRect(pSrc, pDst);
}

void QLocalTask::SetRenderWidget(QWidget* pPreviewWidget)
{
    // The widget is not owned: the destructor does not delete it. Passing null detaches it, and
    // TellPreviewSize then does nothing.
    m_pPreviewWidget = pPreviewWidget;
    if (!m_pPreviewWidget || !m_pRenderManager)
        return;
    if (auto* pTarget = dynamic_cast<IYVSPreviewTarget*>(m_pPreviewWidget))
        pTarget->SetRenderManager(m_pRenderManager);
    else
        YVS_LOG_WARN("The preview widget takes no SetRenderManager(QRenderManager*).");
}

void QLocalTask::SetDisplayFrameCallback(QRenderManager::DisplayFrameCallback pfnCallback, void* pUser)
{
    if (m_pRenderManager)
        m_pRenderManager->SetDisplayFrameCallback(pfnCallback, pUser);
}

bool QLocalTask::IsLiveViewOn() const
{
    return m_pRenderManager && m_pRenderManager->IsLiveViewOn();
}

void QLocalTask::SetRecordMode(int nMode)
{
    m_nRecordMode = nMode;
}
