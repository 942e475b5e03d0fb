// QCameraTask's automatic saving, recording, snapshots and exports, against the
// camera layer's virtual camera, writing into temporary folders (and a small
// tmpfs for the full disk).
#include "ClientShutdownFixture.h"
#include "NetnsProcess.h"
#include "PacedPipeReader.h"
#include <QDomDocument>
#include "FrameSaveLoop.h"
#include "IYVSListen.h"
#include "QCameraTask.h"
#include "QLocalCfg.h"
#include "SmallFileSystem.h"
#include "StructDeviceInfo.h"
#include "TestRoot.h"
#include "VideoReadBack.h"
#include "VirtualCameraSide.h"
#include "YVSInterface.h"
#include "YVSListenManager.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <QTest>
#include <QRegularExpression>
#include <QRegularExpressionMatch>

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Hears the stop notices on whatever thread sends them.
class StopListener : public IYVSListen
{
public:
    // Registration lasts as long as the object. The tests declare the listener before their
    // QCameraTask, so it is destroyed after the task and still hears a notice sent while the task
    // shuts down.
    StopListener() { YVSListenManager::instance()->addListen(this); }
    ~StopListener() override { YVSListenManager::instance()->removeListen(this); }
    void onRecordingStopped(const YVSStopRecordInfo& stInfo) override
    {
        // The sender's thread appends here while the test thread polls notices(), so both sides
        // take the same lock.
        std::lock_guard<std::mutex> locker(m_lock);
        m_notices << stInfo;
    }
    QList<YVSStopRecordInfo> notices() const
    {
        std::lock_guard<std::mutex> locker(m_lock);
        // Hands out a copy made under the lock, so a caller can look through the list while
        // another notice arrives. Two calls in a row may return lists of different length.
        return m_notices;
    }

private:
    mutable std::mutex m_lock; // a standard one: ThreadSanitizer follows it
    QList<YVSStopRecordInfo> m_notices;
};

// Reads the export's text back: a line per row, every entry followed by ","; an RGB entry is
// "r-g-b". True when the entries are the frame's values, row by row (the layout itself is
// checked against hand-written files in tst_FrameFileWriter).
bool textHoldsFrame(const QByteArray& text, const unsigned char* p, int width, int height, int bytesPerValue, bool rgb)
{
    const QList<QByteArray> lines = text.split('\n');
    // Each row ends with a line feed, so splitting yields one empty piece after the last row: 240
    // rows give 241 pieces. A missing final line feed or an extra row fails here.
    if (lines.size() != height + 1 || !lines.last().isEmpty())
        return false;
    for (int y = 0; y < height; ++y) {
        const QList<QByteArray> entries = lines[y].split(',');
        // The trailing comma does the same within a row: 320 values give 321 pieces, the last one
        // empty.
        if (entries.size() != width + 1 || !entries.last().isEmpty())
            return false;
        for (int x = 0; x < width; ++x) {
            // Rows are taken as packed, without padding. With width 320 and two bytes per value,
            // the pixel at x = 5, y = 2 starts at (2 * 320 + 5) * 2 = 1290. For RGB the step is 3
            // and bytesPerValue is ignored.
            const unsigned char* v = p + (size_t(y) * width + x) * (rgb ? 3 : bytesPerValue);
            const QList<QByteArray> parts = entries[x].split('-');
            if (parts.size() != (rgb ? 3 : 1))
                return false;
            for (int i = 0; i < parts.size(); ++i) {
                // Two-byte values are little-endian: the bytes 0x34 0x12 make 0x1234, written in
                // the text as 4660.
                const unsigned want = rgb ? v[i] : bytesPerValue == 2 ? unsigned(v[0] | v[1] << 8) : v[0];
                if (parts[i].toUInt() != want)
                    return false;
            }
        }
    }
    return true;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so comparing it with a real frame fails without
    // a separate existence check. A test that expects no file has to ask QFile::exists itself.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_QCameraTaskSave : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    // Replaced in init(), which deletes the previous test's folder with everything in it, so no
    // test sees another's files.
    QScopedPointer<QTemporaryDir> m_out;
    YV_CC_DEVICE_INFO m_info{};
    // A monitor handle: sets the camera up and triggers its frames.
    void* m_side = nullptr;

    QLocalCfg* cfg() { return QLocalCfg::GetInstance(); }
    // Uses the same id, 9, that the tests pass to the QCameraTask constructor; the stop notice's
    // lCameraID is compared with it.
    StructDeviceInfo deviceRecord() const
    {
        StructDeviceInfo st;
        st.nCameraID = 9;
        st.stDevInfo = m_info;
        return st;
    }
    // QCOMPARE in a helper returns from the helper alone: a refused setting marks the test as
    // failed, but the calling test runs on with the camera unchanged. The same holds for the two
    // setters below.
    void setInt(const char* name, int64_t value) { QCOMPARE(YV_CC_SetIntValueEx(m_side, name, value), YV_OK); }
    void setEnum(const char* name, unsigned value) { QCOMPARE(YV_CC_SetEnumValue(m_side, name, value), YV_OK); }
    void setFloat(const char* name, float value) { QCOMPARE(YV_CC_SetFloatValue(m_side, name, value), YV_OK); }
    QString sourceFolder() const { return m_out->path() + QStringLiteral("/Line 3 leftright"); }
    // Sorted by name, so names that differ just in a fixed-length time stamp come out in the order
    // of their times. Hidden files are not listed; tests that look for leftovers add QDir::Hidden
    // themselves.
    QStringList savedFiles() const { return QDir(sourceFolder()).entryList(QDir::Files, QDir::Name); }

    static unsigned handled(QCameraTask& task)
    {
        FrameBufUsage usage{0, 0, 0};
        task.GetRecordCounters(&usage);
        // nTaken counts the frames the save/record loop has handled, as opposed to
        // GetFrameCount(), which counts those the grab loop took in. It rises while saving or
        // recording is on.
        return unsigned(usage.nTaken);
    }
    static bool waitFor(const std::function<bool()>& done, int ms = 10000)
    {
        // Polls through QTest::qWait, so events of the test's thread are still delivered during
        // the wait. The condition is evaluated once more at the end, so one that comes true during
        // the last pause still counts; it must therefore be harmless to call repeatedly.
        QDeadlineTimer deadline(ms);
        while (!done() && !deadline.hasExpired())
            QTest::qWait(2);
        return done();
    }
    // Opens the camera and starts grabbing; with a trigger, takes exactly one frame.
    bool start(QCameraTask& task, bool triggered)
    {
        task.SetCameraName(QStringLiteral("Line 3: left/right"));
        // The trigger mode is set before grabbing begins, so a triggered task receives no
        // free-running frame first and the tests can count frames exactly.
        setEnum("TriggerMode", triggered ? 1 : 0);
        if (task.ConnectCamera(YV_ACCESS_Exclusive) != 0 || task.StartGrabbing() != 0)
            return false;
        if (triggered)
            return trigger(task);
        // Three frames show that the stream is really running before a free-running test goes on.
        return waitFor([&] { return task.GetFrameCount() >= 3; });
    }
    // One software-triggered frame, taken in by the grab loop.
    bool trigger(QCameraTask& task)
    {
        // The count is read before the trigger is sent. Read afterwards, it could already include
        // the new frame, and the wait would run into its time limit.
        const unsigned nBefore = task.GetFrameCount();
        return YV_CC_SetCommandValue(m_side, "TriggerSoftware") == YV_OK
            && waitFor([&] { return task.GetFrameCount() > nBefore; });
    }
    // One triggered frame, also handled by the save/record loop.
    bool triggerHandled(QCameraTask& task)
    {
        // Needs saving or recording to be on: without it the handled count stands still and the
        // wait fails. A frame whose save is refused is awaited through the stop notice instead.
        const unsigned nBefore = handled(task);
        return trigger(task) && waitFor([&] { return handled(task) > nBefore; });
    }
    static constexpr int kHeldPool = 8;
    // One Mono8 frame at the size init() sets: 76800 bytes.
    static constexpr qint64 kFrameBytes = 320 * 240;
    // A raw recording into the pipe of a grabbing task, whose writer then waits with two frames
    // read while the camera fills the whole pool behind it.
    bool recordWithAFullPool(QCameraTask& task, PacedPipeReader& reader, const QString& pipe)
    {
        // Allowance for exactly two frames, 153600 bytes, is given before the recording opens the
        // pipe. After them the reader stops, and since a Linux pipe holds 64 KiB by default, less
        // than one frame, the writer blocks in its next write.
        reader.allow(2 * kFrameBytes);
        if (task.StartRecord(pipe, 2) != 0)
            return false;
        if (!waitFor([&] { return reader.bytesRead() >= 2 * kFrameBytes; }))
            return false;
        const unsigned nPaused = task.GetFrameCount();
        // Waits for 8 + 6 = 14 more frames: eight to fill the pool, the rest as a margin for what
        // is on its way to the writer. At 50 frames a second that takes about 0.3 s.
        return waitFor([&] { return task.GetFrameCount() >= nPaused + kHeldPool + 6; });
    }
    std::vector<unsigned char> currentFrame(QCameraTask& task, YV_FRAME_OUT_INFO* pInfo = nullptr)
    {
        // Room for the tests' largest frame decoded, and its record.
        std::vector<unsigned char> buffer(640 * 480 * 4 + 256);
        // The image starts at the front of the buffer, while its YV_FRAME_OUT_INFO sits in the
        // last 256 bytes. The size passed in therefore decides where the record is found. An empty
        // vector means there was no current frame.
        if (!task.GetCurrentFrameData(buffer.data(), unsigned(buffer.size())))
            return {};
        YV_FRAME_OUT_INFO stInfo;
        std::memcpy(&stInfo, buffer.data() + buffer.size() - 256, sizeof(stInfo));
        if (pInfo)
            *pInfo = stInfo;
        // Cuts the buffer to the image's own length, so callers can compare size and content
        // directly with a file.
        buffer.resize(stInfo.nFrameLen);
        return buffer;
    }
    // Every pixel of a grey image file equals the Mono8 frame.
    static bool sameGreyPixels(const QString& path, const std::vector<unsigned char>& frame, int width, int height)
    {
        // An image that is missing or cannot be decoded is null and has width 0, so it fails the
        // size check below instead of being read.
        const QImage img = QImage(path).convertToFormat(QImage::Format_Grayscale8);
        if (img.width() != width || img.height() != height || frame.size() != size_t(width) * height)
            return false;
        // Compared row by row because QImage pads its scan lines to a multiple of four bytes,
        // while the camera frame is packed.
        for (int y = 0; y < height; ++y)
            if (std::memcmp(img.constScanLine(y), frame.data() + size_t(y) * width, size_t(width)) != 0)
                return false;
        return true;
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void autoSaveNeedsAWritableFolder();
    void frameScheduleSavesEveryNthFrameAndStops();
    void timeScheduleSavesOnceASecondForItsDuration();
    void imagesOfOneMillisecondGetSuffixes();
    void namesAndFormats_data();
    void namesAndFormats();
    void prefixCannotLeaveTheOutputFolder();
    void poolIsRefusedWithoutMemory_data();
    void poolIsRefusedWithoutMemory();
    void jpegStreamIsSavedOnlyAsJpeg();
    void recordingIsReadBackWithEveryFrame_data();
    void recordingIsReadBackWithEveryFrame();
    void recordingRefusals();
    void currentFrameSnapshots();
    void compressedSnapshotIsTheWholeDecodedFrame();
    void pixelExport_data();
    void pixelExport();
    void genICamXmlIsSavedAsTheCameraSentIt();
    void fullDiskStopsRecordingAndKeepsTheFiles();
    void stoppingWritesTheFramesTheLoopHolds();
    void aDiskFullWhileTheHeldFramesAreWrittenEndsTheStop();
    void stoppingTheCaptureSavesItsHeldFramesWhileTheRecordingGoesOn();
    void aRecordingThatDropsFramesPlaysAsLongAsItWasRecorded();
    void videoPlacesFollowTheBlockIds_data();
    void videoPlacesFollowTheBlockIds();
};

void tst_QCameraTaskSave::initTestCase()
{
    QVERIFY(m_root.isValid());
    m_info = VirtualCameraSide::device();
    QCOMPARE(m_info.nTLayerType, int32_t(YV_GIGE_DEVICE));
    QCOMPARE(YV_CC_CreateHandle(&m_side, &m_info), YV_OK);
    // Monitor access lets this handle stay open for the whole run beside a task that connects with
    // exclusive access. It must be open before init(), whose settings all go through it.
    QCOMPARE(YV_CC_OpenDevice(m_side, YV_ACCESS_Monitor, 0), YV_OK);
}

void tst_QCameraTaskSave::init()
{
    // The camera and the QLocalCfg instance outlive the single test, so whatever a test may have
    // changed is put back here. The schedule lengths and units are left out: they are set by the
    // tests that switch those schedules on.
    setInt("Width", 320);
    setInt("Height", 240);
    setEnum("PixelFormat", YV_PIXEL_Mono8);
    setEnum("ImageCompressionMode", 0);
    setEnum("TriggerMode", 0);
    QCOMPARE(YV_CC_SetBoolValue(m_side, "AcquisitionFrameRateEnable", true), YV_OK);
    // One frame every 20 ms in the free-running tests; the waiting times and margins there are
    // chosen for this rate.
    setFloat("AcquisitionFrameRate", 50.0f);

    m_out.reset(new QTemporaryDir);
    QVERIFY(m_out->isValid());
    QLocalCfg* c = cfg();
    c->SetOutputFolder(m_out->path() + QStringLiteral("/"));
    // A pool of three frames. The triggered tests wait until a frame is handled before sending the
    // next, so it cannot overflow there; tests that want frames to pile up or drop set their own
    // size.
    c->SetImgSaveBufferSize(3);
    c->SetImgSaveMode(0);
    c->SetImgSaveSpanFrames(1);
    c->SetImgSaveFixedFrames(false);
    c->SetImgSaveFixedTime(false);
    c->SetImgSavePreFileName(QStringLiteral("Image_"));
    // 0 names files by date and time, 1 by a running index, 2 by the camera's time;
    // namesAndFormats_data() has a row for each.
    c->SetImgSaveFileNameIndex(1);
    // 0 is BMP, 1 JPEG, 2 raw, 3 PNG and 4 TIFF; SaveCurrentFrame() takes the same numbers as its
    // type. Raw is the default here because a raw file can be compared byte for byte with the
    // frame.
    c->SetImgFormat(2);
    c->SetImgQuality(90);
    c->SetEnableSetFixedPlaybackSpeed(true);
    c->SetFixedPlaybackSpeed(25.0f);
}

void tst_QCameraTaskSave::cleanup()
{
    // Empty texts bring back the host's real memory figures. Done in cleanup(), which also runs
    // after a failed test, so made-up figures cannot refuse the pool of a later one.
    YVSInterface::Test::setFact(QStringLiteral("availbleMmeory"), QString());
    YVSInterface::Test::setFact(QStringLiteral("totalMmeory"), QString());
}

void tst_QCameraTaskSave::cleanupTestCase()
{
    // The handle is still null when initTestCase() failed before creating it; the shutdown below
    // has to run in that case too.
    if (m_side) {
        YV_CC_SetEnumValue(m_side, "TriggerMode", 0);
        YV_CC_DestroyHandle(m_side);
    }
    ClientShutdownFixture::shutDown();
}

void tst_QCameraTaskSave::autoSaveNeedsAWritableFolder()
{
    QCameraTask task(9, deviceRecord());
    // Never switched on: nothing saved.
    QCOMPARE(task.SetAutoSave(false), 0);
    // A folder that does not exist is refused at once with -30, and the task is left as if saving
    // had not been asked for: no auto-save and no path.
    cfg()->SetOutputFolder(m_out->path() + QStringLiteral("/missing"));
    QCOMPARE(task.SetAutoSave(true), -30);
    QVERIFY(!task.IsAutoSave());
    QVERIFY(task.GetRecordPath().isEmpty());

    // Trailing slashes are trimmed from the configured folder, so the path reported while saving
    // is the plain folder name.
    cfg()->SetOutputFolder(m_out->path() + QStringLiteral("//"));
    QCOMPARE(task.SetAutoSave(true), 0);
    QVERIFY(task.IsAutoSave());
    QCOMPARE(task.GetRecordPath(), m_out->path());
    QCOMPARE(task.SetAutoSave(false), 0);
    QVERIFY(!task.IsAutoSave());
}

void tst_QCameraTaskSave::frameScheduleSavesEveryNthFrameAndStops()
{
    // Every third frame, ending after two images: of the six frames triggered below, numbers 3 and
    // 6 are saved, and saving number 6 ends the schedule without a call to SetAutoSave(false).
    cfg()->SetImgSaveSpanFrames(3);
    cfg()->SetImgSaveFixedFrames(true);
    cfg()->SetImgSaveFixedFramesNum(2);
    // Named by the camera's time, so each expected file name can be built from the stamp of the
    // frame that produced it.
    cfg()->SetImgSaveFileNameIndex(2);
    StopListener listener;
    QCameraTask task(9, deviceRecord());
    QVERIFY(start(task, true));
    QCOMPARE(task.SetAutoSave(true), 0);

    QStringList stamps;
    for (int i = 1; i <= 6; ++i) {
        QVERIFY2(triggerHandled(task), qPrintable(QString("frame %1").arg(i)));
        // Read before the next trigger, while frame i is still the current one. stamps[2] thus
        // belongs to frame 3 and stamps[5] to frame 6.
        stamps << task.GetHostTimeStampText();
    }
    QVERIFY(!task.IsAutoSave());
    QCOMPARE(task.GetSavedImageCount(), 2u);
    // Frames after the stop are not saved, the ninth on the old schedule's step neither.
    const unsigned nHandled = handled(task);
    // Plain trigger() is used because no loop handles frames once the schedule has ended, so
    // triggerHandled() would wait in vain. Frame 9 matters: it would have been due as 3 * 3.
    for (int i = 7; i <= 9; ++i)
        QVERIFY2(trigger(task), qPrintable(QString("frame %1").arg(i)));
    // Then a marker saved on a schedule of every frame: the pool hands frames on in order,
    // so once the marker is written every frame fed before it has been handled.
    cfg()->SetImgSaveSpanFrames(1);
    cfg()->SetImgSaveFixedFrames(false);
    // Switching saving on again starts a new image count, which is why one saved image is expected
    // at the end, while the handled count goes on from where it stood.
    QCOMPARE(task.SetAutoSave(true), 0);
    QVERIFY(trigger(task));
    const QString suffix = QStringLiteral("_w320_h240_pMono8.raw");
    const QString marker = "Image_" + task.GetHostTimeStampText() + suffix;
    QVERIFY2(waitFor([&] { return savedFiles().contains(marker) && handled(task) > nHandled; }),
        qPrintable(savedFiles().join(' ')));
    // Exactly one more than before: frames 7 to 9 were not kept back and handled late when saving
    // resumed.
    QCOMPARE(handled(task), nHandled + 1);

    QCOMPARE(savedFiles(), QStringList() << "Image_" + stamps[2] + suffix << "Image_" + stamps[5] + suffix << marker);
    QCOMPARE(QFileInfo(sourceFolder() + "/" + savedFiles().first()).size(), qint64(320 * 240));
    QCOMPARE(listener.notices().size(), 1);
    const YVSStopRecordInfo notice = listener.notices().first();
    QCOMPARE(notice.lCameraID, 9);
    QVERIFY(notice.bShowImg);
    QVERIFY(!notice.bFromRecording);
    QCOMPARE(notice.nErrorCode, 0);
    QCOMPARE(task.GetSavedImageCount(), 1u);
    // SetAutoSave(false) returns the number of images the run saved, here the marker alone.
    QCOMPARE(task.SetAutoSave(false), 1);
}

void tst_QCameraTaskSave::timeScheduleSavesOnceASecondForItsDuration()
{
    // Frames arrive every 50 ms, which is close enough to meet each one-second step. One image per
    // second for five seconds gives Image_1 to Image_5.
    setFloat("AcquisitionFrameRate", 20.0f);
    cfg()->SetImgSaveMode(1);
    cfg()->SetImgSaveSpanTime(1);
    cfg()->SetImgSaveSpanTimeUnit(1);
    cfg()->SetImgSaveFixedTime(true);
    cfg()->SetImgSaveFixedTimeNum(5);
    cfg()->SetImgSaveFixedTimeUnit(1);
    cfg()->SetImgFormat(0);
    // A busy disk's sync per file could hold a save past the schedule's tolerance: write to memory where we may.
    QScopedPointer<SmallFileSystem> disk(new SmallFileSystem(64 * 1024));
    // Without permission to mount, the test still runs in the ordinary temporary folder.
    const QString folder = disk && disk->isMounted() ? disk->path() : m_out->path();
    cfg()->SetOutputFolder(folder);
    StopListener listener;
    QCameraTask task(9, deviceRecord());
    QVERIFY(start(task, false));
    QCOMPARE(task.SetAutoSave(true), 0);
    QVERIFY(waitFor([&] { return !listener.notices().isEmpty(); }, 15000));
    QVERIFY(listener.notices().first().bShowImg);
    QCOMPARE(listener.notices().first().nErrorCode, 0);
    QCOMPARE(QDir(folder + QStringLiteral("/Line 3 leftright")).entryList(QDir::Files, QDir::Name),
        QStringList() << "Image_1.bmp"
                      << "Image_2.bmp"
                      << "Image_3.bmp"
                      << "Image_4.bmp"
                      << "Image_5.bmp");
    // The schedule has already ended itself, yet the count of its images can still be fetched.
    QCOMPARE(task.SetAutoSave(false), 5);
}

void tst_QCameraTaskSave::imagesOfOneMillisecondGetSuffixes()
{
    // A disk's sync per file makes saves too slow to share a millisecond: write to memory.
    SmallFileSystem disk(64 * 1024);
    QVERIFY(disk.isMounted());
    const QString folder = disk.path() + QStringLiteral("/Line 3 leftright");
    auto files = [&] { return QDir(folder).entryList(QDir::Files, QDir::Name); };
    // Small frames keep each save short and the disk from filling: 2000 raw files of 4096 bytes
    // take about 8 MB of the 64 MiB.
    setInt("Width", 64);
    setInt("Height", 64);
    cfg()->SetOutputFolder(disk.path());
    cfg()->SetImgSaveFileNameIndex(0);
    QCameraTask task(9, deviceRecord());
    QVERIFY(start(task, true));
    QCOMPARE(task.SetAutoSave(true), 0);
    // One frame has to pass through the loop first, since SaveOneImage() is then called over and
    // over without a new trigger.
    QVERIFY(triggerHandled(task));
    // No frame is waiting: the loop is idle, and the record buffer keeps the last frame.
    const QRegularExpression name(QStringLiteral("^Image_(\\d{17})(?:_(\\d+))?_w64_h64_pMono8\\.raw$"));
    int nLongestRun = 0;
    for (int i = 0; i < 2000 && nLongestRun < 3; ++i) {
        QCOMPARE(task.SaveOneImage(), 0);
        // The folder is read after each 50 saves instead of after each one, as listing it would
        // slow the saves down. The outer loop ends as soon as three files share one millisecond.
        if (i % 50 == 49) {
            QMap<QString, int> runs;
            for (const QString& file : files())
                ++runs[name.match(file).captured(1)];
            for (int n : runs)
                nLongestRun = std::max(nLongestRun, n);
        }
    }
    QVERIFY2(nLongestRun >= 3, "no three images were saved within one millisecond");

    // In each millisecond: the first has no suffix, then _1, _2, ... without gaps.
    QMap<QString, QList<int>> suffixes;
    for (const QString& file : files()) {
        const QRegularExpressionMatch m = name.match(file);
        QVERIFY2(m.hasMatch(), qPrintable(file));
        // A name without a suffix counts as 0, so a millisecond with three images should give the
        // list 0, 1, 2.
        suffixes[m.captured(1)] << (m.captured(2).isEmpty() ? 0 : m.captured(2).toInt());
    }
    for (auto it = suffixes.begin(); it != suffixes.end(); ++it) {
        // Sorted as numbers, because by name "_10" would come before "_2".
        std::sort(it->begin(), it->end());
        // Requiring element k to equal k rules out gaps, duplicates and a missing first name in
        // one check.
        for (int k = 0; k < it->size(); ++k)
            QCOMPARE(it->at(k), k);
    }
    // The images asked for one by one count together with the one the loop saved itself.
    QCOMPARE(task.SetAutoSave(false), files().size());
}

void tst_QCameraTaskSave::namesAndFormats_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("pattern");
    // Tells whether the file's pixels must equal the frame's. The JPEG row is checked for its size
    // alone, since its compression alters the pixels.
    QTest::addColumn<bool>("lossless");
    QTest::newRow("BMP by index") << 0 << 1 << "Image_"
                                  << "^Image_1\\.bmp$" << true;
    QTest::newRow("JPEG by index") << 1 << 1 << "Image_"
                                   << "^Image_1\\.jpg$" << false;
    // Host date and time has 17 digits, down to the millisecond, while the camera's time in the
    // raw row has 16, so the patterns also tell the two naming rules apart.
    QTest::newRow("PNG by date and time") << 3 << 0 << "Cap-"
                                          << "^Cap-\\d{17}\\.png$" << true;
    QTest::newRow("TIFF by index") << 4 << 1 << ""
                                   << "^1\\.tif$" << true;
    // The one row whose pattern captures the digits; the test compares them with the frame's own
    // time stamp.
    QTest::newRow("raw by camera time") << 2 << 2 << "Image_"
                                        << "^Image_(\\d{16})_w320_h240_pMono8\\.raw$" << true;
}

void tst_QCameraTaskSave::namesAndFormats()
{
    QFETCH(int, format);
    QFETCH(int, rule);
    QFETCH(QString, prefix);
    QFETCH(QString, pattern);
    QFETCH(bool, lossless);
    cfg()->SetImgFormat(format);
    cfg()->SetImgSaveFileNameIndex(rule);
    cfg()->SetImgSavePreFileName(prefix);
    QCameraTask task(9, deviceRecord());
    QVERIFY(start(task, true));
    QCOMPARE(task.SetAutoSave(true), 0);
    QVERIFY(triggerHandled(task));
    // No further trigger has been sent, so the current frame is still the one just saved.
    const std::vector<unsigned char> frame = currentFrame(task);
    QCOMPARE(task.SetAutoSave(false), 1);

    QCOMPARE(savedFiles().size(), 1);
    const QString file = savedFiles().first();
    const QRegularExpressionMatch m = QRegularExpression(pattern).match(file);
    QVERIFY2(m.hasMatch(), qPrintable(file));
    const QString path = sourceFolder() + "/" + file;
    if (format == 2) {
        QCOMPARE(m.captured(1), task.GetHostTimeStampText());
        QCOMPARE(readAll(path), QByteArray(reinterpret_cast<const char*>(frame.data()), int(frame.size())));
    } else if (lossless) {
        QVERIFY(sameGreyPixels(path, frame, 320, 240));
    } else {
        QCOMPARE(QImage(path).size(), QSize(320, 240));
    }
    // Nothing but the image is left in the folder.
    QCOMPARE(QDir(sourceFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
}

void tst_QCameraTaskSave::prefixCannotLeaveTheOutputFolder()
{
    cfg()->SetImgSavePreFileName(QStringLiteral("../../escaped_"));
    StopListener listener;
    QCameraTask task(9, deviceRecord());
    QVERIFY(start(task, true));
    QCOMPARE(task.SetAutoSave(true), 0);
    // The save fails, so the test waits for the stop notice and not for the handled count. The
    // code is -30, the same as for a missing folder.
    QVERIFY(trigger(task));
    QVERIFY(waitFor([&] { return !listener.notices().isEmpty(); }));
    QCOMPARE(listener.notices().first().nErrorCode, -30);
    QVERIFY(!listener.notices().first().bShowImg);
    QVERIFY(!task.IsAutoSave());
    QDir parent(m_out->path());
    parent.cdUp();
    QVERIFY(parent.entryList(QStringList() << "escaped_*").isEmpty());
}

void tst_QCameraTaskSave::poolIsRefusedWithoutMemory_data()
{
    QTest::addColumn<QString>("freeText");
    QTest::addColumn<QString>("totalText");
    QTest::addColumn<bool>("refused");
    // 64 x 64 frames: three pool frames need 3 x (4096 + 256) bytes.
    QTest::newRow("plenty in GB") << "2 GB"
                                  << "8 GB" << false;
    QTest::newRow("bytes without a unit") << "4294967296"
                                          << "8589934592" << false;
    QTest::newRow("KB") << "204800 KB"
                        << "1048576 KB" << false;
    // 100 MB less the 13056 bytes the three frames need falls just short of the 100 MiB that must
    // stay free.
    QTest::newRow("no 100 MiB left over") << "100 MB"
                                          << "8 GB" << true;
    // A text that does not begin with its number is refused, not read as plenty.
    QTest::newRow("unit before the number") << "GB 4"
                                            << "8 GB" << true;
    // Twice the need is 26112 bytes, while 25 KB are 25600. Free memory is ample in this row, so
    // it is the total that refuses.
    QTest::newRow("twice the need above the total") << "2 GB"
                                                    << "25 KB" << true;
    // No fact given: the host's real memory, with a pool of twice its size.
    QTest::newRow("real memory, huge pool") << ""
                                            << "" << true;
}

void tst_QCameraTaskSave::poolIsRefusedWithoutMemory()
{
    QFETCH(QString, freeText);
    QFETCH(QString, totalText);
    QFETCH(bool, refused);
    setInt("Width", 64);
    setInt("Height", 64);
    YVSInterface::Test::setFact(QStringLiteral("availbleMmeory"), freeText);
    YVSInterface::Test::setFact(QStringLiteral("totalMmeory"), totalText);
    if (freeText.isEmpty()) {
        QFile meminfo(QStringLiteral("/proc/meminfo"));
        QVERIFY(meminfo.open(QIODevice::ReadOnly));
        // The first line of /proc/meminfo reads like "MemTotal: 16777216 kB"; after simplified()
        // and split(), value(1) is the number in KiB.
        const QByteArray total = meminfo.readLine().simplified().split(' ').value(1);
        // As many pool frames as fill the host's whole memory, at 4096 + 256 bytes each: 16777216
        // kB gives 3947580 frames. That cannot fit with 100 MiB to spare, on a host of whatever
        // size.
        cfg()->SetImgSaveBufferSize(int(total.toLongLong() * 1024 / (64 * 64 + 256)));
    }
    StopListener listener;
    QCameraTask task(9, deviceRecord());
    QVERIFY(start(task, false));
    // Succeeds in the refused rows too: the pool is sized once a frame is there, so the refusal
    // comes later, as a notice with -28.
    QCOMPARE(task.SetAutoSave(true), 0);
    // Ends on either outcome, so a row with the wrong result fails in the checks below instead of
    // waiting for its time limit.
    QVERIFY(waitFor([&] { return !listener.notices().isEmpty() || task.GetSavedImageCount() >= 2; }));
    if (refused) {
        QCOMPARE(listener.notices().size(), 1);
        QCOMPARE(listener.notices().first().nErrorCode, -28);
        QVERIFY(!listener.notices().first().bFromRecording);
        // Not tried again for later frames.
        const unsigned nFrames = task.GetFrameCount();
        QVERIFY(waitFor([&] { return task.GetFrameCount() > nFrames + 3; }));
        QCOMPARE(listener.notices().size(), 1);
        QCOMPARE(task.GetSavedImageCount(), 0u);
    } else {
        QVERIFY(listener.notices().isEmpty());
    }
    task.SetAutoSave(false);
}

void tst_QCameraTaskSave::jpegStreamIsSavedOnlyAsJpeg()
{
    setEnum("ImageCompressionMode", 1);
    cfg()->SetImgFormat(1);
    StopListener listener;
    QCameraTask task(9, deviceRecord());
    QVERIFY(start(task, true));
    QCOMPARE(task.SetAutoSave(true), 0);
    QVERIFY(triggerHandled(task));
    const std::vector<unsigned char> stream = currentFrame(task);
    // FF D8 is the start marker of a JPEG stream. It shows that the camera really sent compressed
    // data, without which the comparison below would prove nothing about streams.
    QVERIFY(stream.size() > 2 && stream[0] == 0xFF && stream[1] == 0xD8);
    const QByteArray bytes(reinterpret_cast<const char*>(stream.data()), int(stream.size()));
    QCOMPARE(savedFiles(), QStringList() << "Image_1.jpg");
    // The stream goes into the file unchanged; decoding and encoding it again would alter the
    // bytes.
    QCOMPARE(readAll(sourceFolder() + "/Image_1.jpg"), bytes);

    // Any other format refuses the stream and ends the saving.
    cfg()->SetImgFormat(0);
    // The format was changed while saving was on, and it applies to this very frame. The wait is
    // for the notice, since the refused frame ends the saving.
    QVERIFY(trigger(task));
    QVERIFY(waitFor([&] { return !listener.notices().isEmpty(); }));
    QCOMPARE(listener.notices().first().nErrorCode, -20);
    QVERIFY(!task.IsAutoSave());
    QCOMPARE(savedFiles().size(), 1);

    // The snapshot likewise: only as JPEG, byte for byte.
    const QString snap = m_out->path() + "/snap";
    for (int type : {0, 2, 3, 4})
        QCOMPARE(task.SaveCurrentFrame(snap + QString::number(type), type, true), -20);
    QCOMPARE(task.SaveCurrentFrame(snap + ".jpg", 1, true), 0);
    QCOMPARE(readAll(snap + ".jpg"),
        QByteArray(reinterpret_cast<const char*>(currentFrame(task).data()), int(currentFrame(task).size())));
    QVERIFY(!QFile::exists(snap + "0"));
}

void tst_QCameraTaskSave::recordingIsReadBackWithEveryFrame_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("codec");
    // The expected codec of each container. The raw row's value is not looked at, because the test
    // returns before it reads a video.
    QTest::newRow("AVI") << 0 << "rec.avi" << int(AV_CODEC_ID_MPEG4);
    QTest::newRow("MP4") << 1 << "rec.mp4" << int(AV_CODEC_ID_H264);
    QTest::newRow("raw frames") << 2 << "rec.raw" << int(AV_CODEC_ID_NONE);
}

void tst_QCameraTaskSave::recordingIsReadBackWithEveryFrame()
{
    QFETCH(int, type);
    QFETCH(QString, file);
    QFETCH(int, codec);
    const int nFrames = 12;
    const QString path = m_out->path() + "/" + file;
    QCameraTask task(9, deviceRecord());
    QVERIFY(start(task, true));
    // The frame taken in start() came before the recording and must not be in the file: the raw
    // row expects exactly the 12 triggered afterwards, 921600 bytes.
    QCOMPARE(task.StartRecord(path, type), 0);
    QVERIFY(task.IsRecording());
    // While recording, the path is the video file itself; for auto-save it is the output folder.
    // It is empty again after the stop.
    QCOMPARE(task.GetRecordPath(), path);
    std::vector<unsigned char> first;
    for (int i = 0; i < nFrames; ++i) {
        QVERIFY2(triggerHandled(task), qPrintable(QString("frame %1").arg(i)));
        if (i == 0)
            first = currentFrame(task);
    }
    QCOMPARE(task.StopRecord(), 0);
    QVERIFY(!task.IsRecording());
    QVERIFY(task.GetRecordPath().isEmpty());

    if (type == 2) {
        const QByteArray bytes = readAll(path);
        QCOMPARE(bytes.size(), nFrames * 320 * 240);
        // With the length right, comparing the first frame shows that the file begins with the
        // first recorded frame and has no header before it.
        QCOMPARE(bytes.left(320 * 240), QByteArray(reinterpret_cast<const char*>(first.data()), int(first.size())));
        return;
    }
    const VideoReadBack video = VideoReadBack::read(path);
    QCOMPARE(int(video.codec), codec);
    QCOMPARE(video.width, 320);
    QCOMPARE(video.height, 240);
    QVERIFY(video.clean);
    QCOMPARE(video.frames, nFrames);
}

void tst_QCameraTaskSave::recordingRefusals()
{
    const QString path = m_out->path() + "/rec.avi";
    QCameraTask task(9, deviceRecord());
    // The codes tell the states apart: -4 for an empty path with no camera connected, -17 for a
    // camera that is connected but not grabbing.
    QCOMPARE(task.StartRecord(QString(), 0), -4);
    QCOMPARE(task.ConnectCamera(YV_ACCESS_Exclusive), 0);
    QCOMPARE(task.StartRecord(path, 0), -17);
    QCOMPARE(task.DisConnectCamera(), 0);

    QVERIFY(start(task, true));
    QCOMPARE(task.StartRecord(m_out->path() + "/missing/rec.avi", 0), -30);
    // 300 letters exceed the 255 bytes a file name may have on common Linux file systems, which
    // gives -31 and not the -30 of a missing folder.
    QCOMPARE(task.StartRecord(m_out->path() + "/" + QString(300, 'v') + ".avi", 2), -31);
    cfg()->SetFixedPlaybackSpeed(0.0f);
    // A fixed playback speed of zero gives the video no usable frame rate, so the recording is
    // refused before a file is created, as the check of the path below shows.
    QCOMPARE(task.StartRecord(path, 0), -26);
    cfg()->SetFixedPlaybackSpeed(25.0f);
    QVERIFY(!task.IsRecording());
    QVERIFY(!QFile::exists(path));

    // Stopped before its first frame: -24, and no file is left.
    QCOMPARE(task.StartRecord(path, 0), 0);
    // The file is created by StartRecord(), before any frame. The camera waits for a trigger, so
    // none can slip in before the stop.
    QVERIFY(QFile::exists(path));
    QCOMPARE(task.StopRecord(), -24);
    QVERIFY(!QFile::exists(path));
    QVERIFY(task.GetRecordPath().isEmpty());
}

void tst_QCameraTaskSave::currentFrameSnapshots()
{
    const QString base = m_out->path() + "/snap";
    QCameraTask task(9, deviceRecord());
    // No frame has been taken in yet, so snapshot and export both answer -24.
    QCOMPARE(task.SaveCurrentFrame(base + ".bmp", 0, true), -24);
    QCOMPARE(task.RGBExport(base + ".csv"), -24);
    QVERIFY(start(task, true));
    const std::vector<unsigned char> frame = currentFrame(task);
    QCOMPARE(frame.size(), size_t(320 * 240));

    // The camera waits for its next trigger, so all the snapshots below are of the frame copied
    // above.
    QCOMPARE(task.SaveCurrentFrame(base + ".bmp", 0, true), 0);
    QVERIFY(sameGreyPixels(base + ".bmp", frame, 320, 240));
    QCOMPARE(task.SaveCurrentFrame(base + ".raw", 2, true), 0);
    QCOMPARE(readAll(base + ".raw"), QByteArray(reinterpret_cast<const char*>(frame.data()), int(frame.size())));
    // Overwriting keeps the name and replaces the file whole.
    QCOMPARE(task.SaveCurrentFrame(base + ".bmp", 0, false), 0);
    QVERIFY(sameGreyPixels(base + ".bmp", frame, 320, 240));

    // An unknown type reports success but writes nothing, so the return value alone does not mean
    // that a file exists.
    QCOMPARE(task.SaveCurrentFrame(base + ".unknown", 5, true), 0);
    QVERIFY(!QFile::exists(base + ".unknown"));
    QCOMPARE(task.SaveCurrentFrame(m_out->path() + "/missing/snap.bmp", 0, true), -30);
    QCOMPARE(task.SaveCurrentFrame(m_out->path() + "/" + QString(300, 's') + ".bmp", 0, true), -31);
    // Just snap.bmp and snap.raw remain. Hidden files are counted as well, so a temporary file
    // left over from a refused or overwriting save would show.
    QCOMPARE(QDir(m_out->path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void tst_QCameraTaskSave::compressedSnapshotIsTheWholeDecodedFrame()
{
    setEnum("ImageCompressionMode", 2);
    QCameraTask task(9, deviceRecord());
    QVERIFY(start(task, true));
    YV_FRAME_OUT_INFO stInfo;
    // The record is fetched along with the pixels to show that it describes the decoded image,
    // Mono8 with 76800 bytes, and not the compressed data.
    const std::vector<unsigned char> frame = currentFrame(task, &stInfo);
    QVERIFY2(!frame.empty(), "the camera layer decoded no compressed frame");
    QCOMPARE(stInfo.enPixelType, YV_PIXEL_Mono8);
    QCOMPARE(frame.size(), size_t(320 * 240));
    const QString path = m_out->path() + "/hb.raw";
    QCOMPARE(task.SaveCurrentFrame(path, 2, true), 0);
    QCOMPARE(readAll(path), QByteArray(reinterpret_cast<const char*>(frame.data()), int(frame.size())));
    // The export reads the decoded pixels too.
    QCOMPARE(task.RGBExport(m_out->path() + "/hb.csv"), 0);
    QVERIFY(textHoldsFrame(readAll(m_out->path() + "/hb.csv"), frame.data(), 320, 240, 1, false));
}

void tst_QCameraTaskSave::pixelExport_data()
{
    QTest::addColumn<unsigned>("pixelType");
    QTest::addColumn<unsigned>("compression");
    QTest::addColumn<int>("result");
    // 0 compare with the frame read as it is; 1 one "r-g-b" entry per pixel; 2 no file.
    QTest::addColumn<int>("check");
    QTest::newRow("Mono8") << YV_PIXEL_Mono8 << 0u << 0 << 0;
    QTest::newRow("Mono12") << YV_PIXEL_Mono12 << 0u << 0 << 0;
    QTest::newRow("RGB8Packed") << YV_PIXEL_RGB8Packed << 0u << 0 << 0;
    QTest::newRow("BayerRG8") << YV_PIXEL_BayerRG8 << 0u << 0 << 1;
    QTest::newRow("YUV422Packed") << YV_PIXEL_YUV422Packed << 0u << 0 << 1;
    QTest::newRow("JPEG stream") << YV_PIXEL_Mono8 << 1u << 0 << 1;
    // Two full bytes per value are refused with -20, although Mono12 is exported.
    QTest::newRow("Mono16 refused") << YV_PIXEL_Mono16 << 0u << -20 << 2;
}

void tst_QCameraTaskSave::pixelExport()
{
    QFETCH(unsigned, pixelType);
    QFETCH(unsigned, compression);
    QFETCH(int, result);
    QFETCH(int, check);
    // Format and compression are set before start(), so the first and only frame already has them.
    setEnum("PixelFormat", pixelType);
    setEnum("ImageCompressionMode", compression);
    QCameraTask task(9, deviceRecord());
    QVERIFY(start(task, true));
    const QString path = m_out->path() + "/pixels.csv";
    QCOMPARE(task.RGBExport(path), result);
    const QByteArray text = readAll(path);
    if (check == 2) {
        QVERIFY(!QFile::exists(path));
        return;
    }
    if (check == 0) {
        // Still the frame that was exported, as nothing was triggered in between.
        const std::vector<unsigned char> frame = currentFrame(task);
        const bool rgb = pixelType == YV_PIXEL_RGB8Packed;
        // Mono12 is unpacked: each value takes two bytes.
        const int bytesPerValue = pixelType == YV_PIXEL_Mono12 ? 2 : 1;
        QVERIFY(textHoldsFrame(text, frame.data(), 320, 240, bytesPerValue, rgb));
        return;
    }
    const QList<QByteArray> lines = text.split('\n');
    QCOMPARE(lines.size(), 241);
    QVERIFY(lines.last().isEmpty());
    // For Bayer, YUV and JPEG the entries are converted colours that do not occur in the frame as
    // sent, so the form is checked, not the values: 320 entries of three numbers with one to three
    // digits each.
    const QRegularExpression row(QStringLiteral("^(\\d{1,3}-\\d{1,3}-\\d{1,3},){320}$"));
    for (int y = 0; y < 240; ++y)
        QVERIFY2(row.match(QString::fromLatin1(lines[y])).hasMatch(), qPrintable(QString("row %1").arg(y)));
}

void tst_QCameraTaskSave::genICamXmlIsSavedAsTheCameraSentIt()
{
    QCameraTask task(9, deviceRecord());
    // Connecting is enough: the description is read from the camera without grabbing.
    QCOMPARE(task.ConnectCamera(YV_ACCESS_Exclusive), 0);
    const QString path = m_out->path() + "/camera.xml";
    QVERIFY(task.SaveGenICamXml(path));
    QVERIFY(!task.SaveGenICamXml(m_out->path() + "/missing/camera.xml"));

    unsigned int nLen = 0;
    // The first call, without a buffer, is made for the length alone, so its result is not
    // checked.
    YV_XML_GetGenICamXML(m_side, nullptr, 0, &nLen);
    QVERIFY(nLen > 0);
    // One zero byte beyond the description's length, so that constData() below can be read as a
    // terminated string.
    QByteArray sent(int(nLen) + 1, '\0');
    QCOMPARE(YV_XML_GetGenICamXML(m_side, reinterpret_cast<unsigned char*>(sent.data()), nLen + 1, &nLen), YV_OK);
    QDomDocument fromCamera, saved;
    QVERIFY(fromCamera.setContent(QString::fromUtf8(sent.constData())));
    QVERIFY(saved.setContent(readAll(path)));
    // Makes sure there is real content, since two empty documents would also be equal.
    QVERIFY(saved.documentElement().elementsByTagName("Category").size() > 0);
    // Both are parsed and written out with the same indentation, so the comparison is between
    // documents and not between bytes.
    QCOMPARE(saved.toString(2), fromCamera.toString(2));
}

void tst_QCameraTaskSave::fullDiskStopsRecordingAndKeepsTheFiles()
{
    // Sizes are in KiB, so this is 4 MiB. At 76800 pixel bytes per BMP fewer than 55 images would
    // fit even without the video, so the disk is full within seconds.
    SmallFileSystem disk(4 * 1024);
    QVERIFY(disk.isMounted());
    setFloat("AcquisitionFrameRate", 30.0f);
    cfg()->SetOutputFolder(disk.path());
    cfg()->SetImgFormat(0);
    StopListener listener;
    const QString video = disk.path() + "/rec.avi";
    {
        QCameraTask task(9, deviceRecord());
        QVERIFY(start(task, false));
        QCOMPARE(task.StartRecord(video, 0), 0);
        QCOMPARE(task.SetAutoSave(true), 0);
        // Saved images and the video fill the 4 MiB; the loop stops both before a write fails.
        QVERIFY(waitFor([&] { return !listener.notices().isEmpty(); }, 60000));
        const YVSStopRecordInfo notice = listener.notices().first();
        QCOMPARE(notice.nErrorCode, -25);
        // One notice stands for both stops: it is marked as coming from the recording, although
        // auto-save ended with it.
        QVERIFY(notice.bFromRecording);
        QVERIFY(!notice.bShowImg);
        QVERIFY(!task.IsRecording());
        QVERIFY(!task.IsAutoSave());
        // Stopping a recording that the loop has already ended gives 0, and none of the later
        // steps sends a second notice.
        QCOMPARE(task.StopRecord(), 0);
        QCOMPARE(task.StopGrabbing(), 0);
        QCOMPARE(listener.notices().size(), 1);
    }
    // The task is gone by now, so the files are final. Hidden files are included on purpose: a
    // half-written one would not load at full size and would fail the loop below.
    const QStringList images = QDir(disk.path() + "/Line 3 leftright").entryList(QDir::Files | QDir::Hidden);
    QVERIFY(images.size() > 5);
    for (const QString& image : images)
        QVERIFY2(QImage(disk.path() + "/Line 3 leftright/" + image).size() == QSize(320, 240), qPrintable(image));
    const VideoReadBack recorded = VideoReadBack::read(video);
    QVERIFY(recorded.clean);
    QVERIFY(recorded.frames > 5);
    QCOMPARE(recorded.width, 320);
}

void tst_QCameraTaskSave::stoppingWritesTheFramesTheLoopHolds()
{
    cfg()->SetImgSaveBufferSize(kHeldPool);
    const QString pipe = m_out->path() + "/held.raw";
    // The named pipe stands in for the video file. It must exist before the reader opens it and
    // before StartRecord() is given its path.
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    PacedPipeReader reader(pipe);
    QCameraTask task(9, deviceRecord());
    QVERIFY(start(task, false));
    QVERIFY(recordWithAFullPool(task, reader, pipe));

    // The user's stop, on its own thread: it waits for the slow writer.
    std::atomic<int> nStopped{1};
    std::thread stopper([&] { nStopped = task.StopRecord(); });
    reader.release();
    stopper.join();
    QCOMPARE(nStopped.load(), 0);
    QVERIFY(waitFor([&] { return reader.ended(); }));
    // The writer may not break off within a frame, even when it is stopped while blocked.
    QCOMPARE(reader.bytesRead() % kFrameBytes, 0);
    // The two read, the one in the writer's hands and the full pool.
    const qint64 nFrames = reader.bytesRead() / kFrameBytes;
    QVERIFY2(nFrames >= 2 + kHeldPool, qPrintable(QString::number(nFrames)));

    // In two steps, as the central window stops: no frame is taken in after the first, and
    // once the held frames are written the processed count is the file's.
    const QString second = m_out->path() + "/held2.raw";
    QCOMPARE(mkfifo(QFile::encodeName(second).constData(), 0600), 0);
    PacedPipeReader secondReader(second);
    QVERIFY(recordWithAFullPool(task, secondReader, second));
    // Ends the intake but leaves the recording open, so the file can still be written. The reader
    // holds the writer back, so the checks that follow meet a stop that is still under way.
    task.FinishQueuedFrames(true);
    QVERIFY(task.IsFinishingQueuedFrames(true));
    QVERIFY(task.IsRecording());
    secondReader.release();
    QVERIFY(waitFor([&] { return !task.IsFinishingQueuedFrames(true); }, 30000));
    FrameBufUsage usage{0, 0, 0};
    task.GetRecordCounters(&usage);
    QCOMPARE(task.StopRecord(), 0);
    QVERIFY(waitFor([&] { return secondReader.ended(); }));
    // The count matches the second file alone, so the first recording's frames are not in it. It
    // was read after the held frames were written and before StopRecord().
    QCOMPARE(secondReader.bytesRead() / kFrameBytes, qint64(usage.nTaken));
    QVERIFY(usage.nTaken >= 2 + kHeldPool);
    QCOMPARE(task.StopGrabbing(), 0);
}

void tst_QCameraTaskSave::aDiskFullWhileTheHeldFramesAreWrittenEndsTheStop()
{
    SmallFileSystem disk(1024);
    QVERIFY(disk.isMounted());
    cfg()->SetImgSaveBufferSize(kHeldPool);
    // The pipe lies on the small disk, though its data takes no room there. The recording's folder
    // is thus the one whose free space runs out, while the reader still decides the writer's pace.
    const QString pipe = disk.path("held.raw");
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    PacedPipeReader reader(pipe);
    StopListener listener;
    QCameraTask task(9, deviceRecord());
    QVERIFY(start(task, false));
    QVERIFY(recordWithAFullPool(task, reader, pipe));
    task.FinishQueuedFrames(true);
    // Confirms that frames are still waiting; otherwise filling the disk would come too late to
    // matter.
    QVERIFY(task.IsFinishingQueuedFrames(true));
    // No room left for another frame: the loop stops the recording with the disk's code.
    disk.fill();
    reader.release();
    QVERIFY(waitFor([&] { return !listener.notices().isEmpty(); }, 30000));
    // The wait for the held frames ends with the recording, even though some of them were not
    // written. A caller that waits on this would otherwise hang on a full disk.
    QVERIFY(!task.IsFinishingQueuedFrames(true));
    QCOMPARE(task.StopRecord(), 0);
    const YVSStopRecordInfo notice = listener.notices().first();
    QCOMPARE(notice.nErrorCode, -25);
    QVERIFY(notice.bFromRecording);
    QVERIFY(!notice.bShowImg);
    QVERIFY(waitFor([&] { return reader.ended(); }));
    // Fewer than the 10 frames that were read or held: the rest were given up.
    QVERIFY(reader.bytesRead() / kFrameBytes < 2 + kHeldPool);
    QCOMPARE(task.StopGrabbing(), 0);
}

// The writer is slower than the camera all along, so the pool never runs dry.
void tst_QCameraTaskSave::stoppingTheCaptureSavesItsHeldFramesWhileTheRecordingGoesOn()
{
    cfg()->SetImgSaveBufferSize(kHeldPool);
    const QString pipe = m_out->path() + "/paced.raw";
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    PacedPipeReader reader(pipe);
    // A frame every 150 ms, while the camera sends one every 20 ms.
    struct Pacer {
        PacedPipeReader& reader;
        // Must be declared before the thread: members are initialised in this order, and the
        // thread reads the flag as soon as it starts.
        std::atomic<bool> bOn{true};
        std::thread thread{[this] {
            while (bOn) {
                reader.allow(kFrameBytes);
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
            }
        }};
        ~Pacer()
        {
            // The flag ends the loop, the join makes sure no more allowance is given, and the
            // release then lets a blocked writer finish. The task is declared after the pacer and
            // so destroyed first, while frames are still being read.
            bOn = false;
            thread.join();
            reader.release();
        }
    } pacer{reader};
    QCameraTask task(9, deviceRecord());
    QVERIFY(start(task, false));
    QCOMPARE(task.SetAutoSave(true), 0);
    QVERIFY(recordWithAFullPool(task, reader, pipe));
    // Waits for a pool that is completely full and a few images already saved, so that the stop
    // below has eight held frames to deal with.
    QVERIFY(waitFor([&] {
        FrameBufUsage usage{0, 0, 0};
        task.GetRecordCounters(&usage);
        return usage.nPercent == 100 && task.GetSavedImageCount() >= 3;
    }, 30000));
    const unsigned nSavedBefore = task.GetSavedImageCount();
    // Returns after the images of the held frames are written. Without that the count would stay
    // near nSavedBefore.
    const int nSaved = task.SetAutoSave(false);
    QVERIFY(!task.IsAutoSave());
    QVERIFY(task.IsRecording());
    // The images of the frames the pool held at the stop are there too.
    QVERIFY2(nSaved >= int(nSavedBefore) + kHeldPool - 1,
        qPrintable(QStringLiteral("%1 saved, %2 before the stop").arg(nSaved).arg(nSavedBefore)));
    QCOMPARE(savedFiles().size(), nSaved);
    // The recording still takes frames in.
    const qint64 nRead = reader.bytesRead();
    // Two more frames come through at the pacer's rate, about 0.3 s, which shows that ending the
    // auto-save left the recording alone.
    QVERIFY(waitFor([&] { return reader.bytesRead() >= nRead + 2 * kFrameBytes; }, 30000));
    reader.release();
    QCOMPARE(task.StopRecord(), 0);
    QCOMPARE(task.StopGrabbing(), 0);
}

NETNS_TEST_MAIN(tst_QCameraTaskSave)

// A camera faster than the encoder: the pool overflows and frames are dropped; the frames that
// went keep their places, so the file plays for the time the recording ran.
void tst_QCameraTaskSave::aRecordingThatDropsFramesPlaysAsLongAsItWasRecorded()
{
    // 2448 * 2048 is about 5 MB a frame, so 100 frames a second make some 500 MB/s for the encoder
    // to take in, with a pool of just six frames in front of it.
    setInt("Width", 2448);
    setInt("Height", 2048);
    setFloat("AcquisitionFrameRate", 100.0f);
    cfg()->SetEnableSetFixedPlaybackSpeed(false);
    cfg()->SetImgSaveBufferSize(6);
    const QString path = m_out->path() + "/fast.avi";
    QCameraTask task(9, deviceRecord());
    QVERIFY(start(task, false));
    // The fixed playback speed is off here, so the test waits for a measured frame rate before it
    // starts the video.
    QVERIFY(waitFor([&] { return task.GetActualFrameRate() > 0; }, 10000));
    QCOMPARE(task.StartRecord(path, 0), 0);
    // Records until the pool has dropped a good many frames, for at most 3 s.
    waitFor([&] {
        FrameBufUsage dropped{0, 0, 0};
        task.GetRecordCounters(&dropped);
        // The result of this wait is not checked: on a machine whose encoder keeps up, the
        // recording simply ends after 3 s and the test is skipped further down.
        return dropped.nOverwritten >= 30;
    }, 3000);
    task.FinishQueuedFrames(true);
    // The counters are read once the held frames are written and before the recording is closed,
    // so they cover the whole file.
    QVERIFY(waitFor([&] { return !task.IsFinishingQueuedFrames(true); }, 30000));
    FrameBufUsage usage{0, 0, 0};
    task.GetRecordCounters(&usage);
    QCOMPARE(task.StopRecord(), 0);
    QCOMPARE(task.StopGrabbing(), 0);
    const VideoReadBack video = VideoReadBack::read(path);
    QVERIFY(video.clean);
    // With fewer than two drops, the tolerance of one in the check below would leave nothing to
    // prove.
    if (usage.nOverwritten < 2)
        QSKIP("the encoder kept up with the camera: no frame was dropped");
    // Every frame the camera sent during the recording has its place: the written and the
    // dropped ones (one may be counted while the loop still writes it).
    const int nPlaces = qRound(video.seconds * video.rate);
    QVERIFY2(nPlaces >= video.frames + usage.nOverwritten - 1,
        qPrintable(QString("%1 places for %2 frames and %3 dropped").arg(nPlaces).arg(video.frames).arg(usage.nOverwritten)));
}

// Frames the pool dropped leave their places in the video empty, so it plays as long as it
// was recorded; the block ids the camera numbered its frames with tell how many went.
void tst_QCameraTaskSave::videoPlacesFollowTheBlockIds_data()
{
    QTest::addColumn<unsigned>("before");
    QTest::addColumn<unsigned>("after");
    QTest::addColumn<qint64>("places");
    QTest::newRow("next frame") << 41u << 42u << qint64(1);
    // 45 - 41 = 4: three places stay empty and the fourth is the frame's own.
    QTest::newRow("three dropped") << 41u << 45u << qint64(4);
    // A 16-bit block id runs from 1 to 65535 and leaves out 0, so the steps from 65534 are 65535,
    // 1 and 2, which makes three.
    QTest::newRow("16-bit id wraps past 0") << 65534u << 2u << qint64(3);
    QTest::newRow("16-bit id wraps to 1") << 65535u << 1u << qint64(1);
    // An id above 65535 belongs to a 32-bit count, so the plain difference applies.
    QTest::newRow("32-bit id goes on") << 65535u << 65536u << qint64(1);
    // A difference of 0 would put two frames on the same place, so each frame moves on by at least
    // one.
    QTest::newRow("same id (unnumbered frames)") << 0u << 0u << qint64(1);
    // 90000 does not fit in 16 bits, so the lower id cannot be a wrap; the count began again and
    // the frame takes just the next place.
    QTest::newRow("restarted stream") << 90000u << 5u << qint64(1);
}

void tst_QCameraTaskSave::videoPlacesFollowTheBlockIds()
{
    QFETCH(unsigned, before);
    QFETCH(unsigned, after);
    QFETCH(qint64, places);
    // Called directly with ids, since wraps and restarts would be hard to bring about on a running
    // stream.
    QCOMPARE(FrameSaveLoop::FramesBetween(before, after), places);
}

#include "tst_QCameraTaskSave.moc"
