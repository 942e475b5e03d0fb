// The local task on files the tests write: image files decoded through the media
// library, raw files read and played on a test clock, saves read back with Qt and
// recordings read back with FFmpeg.
#include "IYVSListen.h"
#include "QLocalCfg.h"
#include "QLocalTask.h"
#include "TestRoot.h"
#include "YVSInterface.h"
#include "YVSListenManager.h"
#include "VideoReadBack.h"
#include "ZYQCustomTest.h"

#include <QImage>
#include <QImageReader>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTest>
#include <QSignalSpy>
#include <QThread>
#include <QWidget>

#include <atomic>
#include <functional>
#include <mutex>

namespace {

// The raw file names in the tests spell these sides out as _w64_h48, so a change here must be made
// in the names and expected suffixes too. A Mono8 frame has one byte per pixel: 64 * 48 = 3072
// bytes.
const int kW = 64;
const int kH = 48;
const int kMono8Frame = kW * kH;

// Frame k of a raw file: every byte k * 20 + 5, so frames tell themselves apart.
QByteArray rawFrames(int nFrames, int nFrameBytes)
{
    QByteArray data;
    // Ten frames hold 5, 25, 45 up to 185. From k = 13 on the value no longer fits a byte and
    // wraps: 265 is stored as 9.
    for (int k = 0; k < nFrames; ++k)
        data.append(QByteArray(nFrameBytes, char(k * 20 + 5)));
    return data;
}

// Returns the path on success and an empty string when the file cannot be opened or is written
// short, so a caller can pass the result straight to OpenLocalFile. The file is closed by the time
// the caller gets the path.
QString writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return QString();
    return path;
}

// A file that cannot be opened gives the same empty array as an empty file; comparing with
// non-empty expected bytes fails in both cases.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// trimmed() drops the line end that readLine() keeps, whichever form it has.
QString firstLine(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readLine()).trimmed() : QString();
}

// A 4 x 2 image: red, green, blue, white over black, grey 128, grey 64, (10, 20, 30).
QImage colourImage()
{
    const QRgb px[8] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255), qRgb(0, 0, 0),
        qRgb(128, 128, 128), qRgb(64, 64, 64), qRgb(10, 20, 30)};
    QImage image(4, 2, QImage::Format_RGB888);
    // Fills row by row: i = 5 lands at column 1, row 1, which is grey 128.
    for (int i = 0; i < 8; ++i)
        image.setPixel(i % 4, i / 4, px[i]);
    return image;
}

// Registered for exactly its own lifetime. The tests declare it before their tasks, so it is still
// registered while a task is being destroyed. Both callbacks append under the lock because they
// may arrive from a thread other than the test's.
struct Listener : IYVSListen {
    Listener() { YVSListenManager::instance()->addListen(this, 1); }
    ~Listener() override { YVSListenManager::instance()->removeListen(this); }
    void onLocalFileOpened(QLocalTask* pTask) override
    {
        std::lock_guard<std::mutex> locker(lock);
        opened << pTask;
    }
    void onRecordingStopped(const YVSStopRecordInfo& stInfo) override
    {
        std::lock_guard<std::mutex> locker(lock);
        stops << stInfo;
    }
    std::mutex lock;
    QList<QLocalTask*> opened;
    QList<YVSStopRecordInfo> stops;
};

// The playback thread's clock: a frame's sleep advances test time at once. A gate
// may hold the thread after a frame so the test can act between two frames; the
// after-frame hook may wait for the save/record thread. Both are set while no
// playback runs.
struct TestClock {
    // A paused wait is told from a frame's wait by its length alone, so this must equal the wait
    // the task asks for while paused, and a test file must not have a frame time of 15 ms. At 25
    // frames per second a frame's wait is 40 ms.
    static constexpr unsigned int kPausedMs = 15;

    // One requested wait: the test time at which it began, its length, and the task's frame index
    // at that moment, which is 1 after the first frame.
    struct Sleep {
        qint64 at;
        unsigned int ms;
        int index;
    };

    // Builds the pair of functions the task calls for the time and for waiting. They hold the
    // clock and the task by reference, so the tests declare the clock before the task: the task is
    // then destroyed first.
    QLocalTask::PlaybackClock clock(QLocalTask& task)
    {
        return {[this] { return now.load(); },
            [this, &task](unsigned int ms) {
                const int index = task.GetCurrentFrameIndex();
                {
                    // The lock ends with this block, before the gate or the hook can hold the
                    // thread. Otherwise frameSleeps() and pausedSleeps() would block the test
                    // while the thread is held.
                    std::lock_guard<std::mutex> locker(lock);
                    sleeps << Sleep{now.load(), ms, index};
                }
                // A paused wait leaves test time where it is and skips the gate and the hook, so a
                // pause of any length does not shift the times of later frames.
                if (ms == kPausedMs) {
                    QThread::msleep(1); // keeps a paused thread from spinning
                    return;
                }
                // Tells the test that the thread is held, then waits for it to release resume. The
                // wait ends after 20 seconds, so a test that fails before releasing cannot block
                // the thread for good.
                if (gate && gate(index)) {
                    held.release();
                    resume.tryAcquire(1, 20000);
                }
                if (afterFrame)
                    afterFrame(index);
                // Time moves by exactly the requested amount and after the hook, so the work done
                // between frames costs no test time and the recorded times can be compared
                // exactly.
                now += ms;
            }};
    }
    // Returns a copy taken under the lock, so the test can walk through it while the playback
    // thread goes on appending.
    QList<Sleep> frameSleeps()
    {
        std::lock_guard<std::mutex> locker(lock);
        QList<Sleep> out;
        for (const Sleep& s : sleeps)
            if (s.ms != kPausedMs)
                out << s;
        return out;
    }
    // Grows while playback stands paused, so a test can wait for it to rise and know that the
    // thread has reached its paused loop.
    int pausedSleeps()
    {
        std::lock_guard<std::mutex> locker(lock);
        int n = 0;
        for (const Sleep& s : sleeps)
            n += s.ms == kPausedMs ? 1 : 0;
        return n;
    }

    // Atomic because the task's threads and the test may touch it at the same time without taking
    // the lock.
    std::atomic<qint64> now{0};
    std::mutex lock;
    QList<Sleep> sleeps;
    // Called with the current frame index; true holds the thread after that frame. It is read
    // without a lock, so it must not be replaced while a playback runs.
    std::function<bool(int)> gate;
    std::function<void(int)> afterFrame;
    // The two semaphores work in opposite directions: the playback thread releases held and the
    // test acquires it, then the test releases resume and the thread acquires it.
    QSemaphore held;
    QSemaphore resume;
};

// Waits (bounded) until the condition holds; for hooks on the playback thread.
void waitFor(const std::function<bool()>& condition)
{
    // On expiry it just returns. The playback goes on, and the counts the test checks afterwards
    // show what is lacking.
    QDeadlineTimer deadline(10000);
    while (!condition() && !deadline.hasExpired())
        QThread::msleep(1);
}

// The number of frames the running or finished recording has taken, as the task reports it; the
// tests use it to keep playback in step with the recording.
int framesTaken(QLocalTask& task)
{
    FrameBufUsage usage{0, 0, 0};
    task.GetRecordInfo(&usage);
    return usage.nTaken;
}

} // namespace

// Qt Test runs a function once per row of its _data partner, with init() before each run. The two
// folders last for the whole class, so files of earlier tests and rows are still there and names
// should stay distinct.
class tst_QLocalTask : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void imageFiles_data();
    void imageFiles();
    void rawNames_data();
    void rawNames();
    void partialFrameRefused();
    void shownInWindow();
    void playbackPacing();
    void pauseResumeAndStop();
    void listenerCode12Once();
    void recordNeedsPlayback();
    void recordingReadBack_data();
    void recordingReadBack();
    void stopRecordWithoutFrames();
    void autoSave_data();
    void autoSave();
    void poolRefusedForLackOfMemory();
    void saveAs_data();
    void saveAs();
    void saveAsErrors();
    void rgbExport_data();
    void rgbExport();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString writeRaw(const QString& name, const QByteArray& data) { return writeFile(path(name), data); }
    // Opens a ten-frame recording, starts it and holds it after frame nHoldAt.
    void startHeldPlayback(QLocalTask& task, TestClock& clock, const QString& name, int nHoldAt);

    TestRoot m_root;
    QTemporaryDir m_dir;
};

void tst_QLocalTask::initTestCase()
{
    // As at the client's start-up: each grab, save, playback and render loop holds a pool
    // thread while it runs, and the default of one per core starves the render loop.
    QThreadPool::globalInstance()->setMaxThreadCount(200);
    QVERIFY(m_root.isValid());
    QVERIFY(QDir().mkpath(m_root.filePath("out")));
    QLocalCfg::GetInstance()->SetOutputFolder(m_root.filePath("out"));
}

void tst_QLocalTask::init()
{
    // Puts the settings back before every test and row. The output folder and the image format are
    // not among them, so a test that changes those has to leave usable values behind.
    ZYQCustom::Test::clearLog();
    YVSInterface::Test::resetAll();
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    cfg->SetImgSaveMode(0);
    cfg->SetImgSaveSpanFrames(1);
    cfg->SetImgSaveFixedFrames(false);
    // Index 1 and the prefix below give the names autoSave() looks for, Image_1 to Image_10.
    cfg->SetImgSaveFileNameIndex(1);
    cfg->SetImgSavePreFileName("Image_");
    cfg->SetEnableSetFixedPlaybackSpeed(false);
}

// On return the playback thread stands inside the clock's wait after frame nHoldAt, until the
// caller releases clock.resume. The checks in here leave this helper only, not the calling test. A
// caller that needs afterFrame must set it before the call.
void tst_QLocalTask::startHeldPlayback(QLocalTask& task, TestClock& clock, const QString& name, int nHoldAt)
{
    const QString file = writeRaw(name, rawFrames(10, kMono8Frame));
    // The clock and the gate are set before PlayOrPause() starts the thread that reads them.
    task.SetPlaybackClock(clock.clock(task));
    clock.gate = [nHoldAt](int index) { return index == nHoldAt; };
    QVERIFY(task.OpenLocalFile(file));
    // The name must carry a frame rate: without one the file opens as a single frame and cannot be
    // played.
    QCOMPARE(task.GetPlayState(), int(QLocalTask::PlayPaused));
    task.PlayOrPause();
    QCOMPARE(task.GetPlayState(), int(QLocalTask::PlayPlaying));
    QVERIFY(clock.held.tryAcquire(1, 10000));
}

void tst_QLocalTask::imageFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("mono8");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("firstRow"); // empty: lossy, not compared

    const QImage rgb = colourImage();
    const QString rgbRow = "255-0-0,0-255-0,0-0-255,255-255-255,";
    QImage grey(4, 2, QImage::Format_Grayscale8);
    for (int i = 0; i < 8; ++i)
        grey.setPixel(i % 4, i / 4, qRgb(i * 30, i * 30, i * 30));
    QImage grey16(4, 2, QImage::Format_Grayscale16);
    // The samples are 0x1000, 0x3000, 0x5000 and 0x7000; their high bytes are the 16, 48, 80 and
    // 112 expected in the first row.
    for (int i = 0; i < 4; ++i)
        reinterpret_cast<quint16*>(grey16.scanLine(0))[i] = quint16(i * 0x2000 + 0x1000);
    for (int i = 0; i < 4; ++i)
        reinterpret_cast<quint16*>(grey16.scanLine(1))[i] = 0xFFFF;
    QImage alpha = rgb.convertToFormat(QImage::Format_ARGB32);
    // The first pixel is partly transparent, yet the expected row still starts with 255-0-0: the
    // colour must come through without being blended or scaled by its alpha.
    alpha.setPixel(0, 0, qRgba(255, 0, 0, 100));

    QTest::newRow("bmp") << "c.bmp" << rgb << "BMP" << false << "_w4_h2_pRGB8" << rgbRow;
    QTest::newRow("BMP upper case") << "c2.BMP" << rgb << "BMP" << false << "_w4_h2_pRGB8" << rgbRow;
    QTest::newRow("png") << "c.png" << rgb << "PNG" << false << "_w4_h2_pRGB8" << rgbRow;
    QTest::newRow("tif") << "c.tif" << rgb << "TIFF" << false << "_w4_h2_pRGB8" << rgbRow;
    QTest::newRow("jpg") << "c.jpg" << rgb << "JPEG" << false << "_w4_h2_pRGB8" << QString();
    QTest::newRow("grey png") << "g.png" << grey << "PNG" << true << "_w4_h2_pMono8"
                              << "0,30,60,90,";
    // 16-bit grey keeps its values (the high byte), it is not turned into a negative.
    QTest::newRow("16-bit grey png") << "g16.png" << grey16 << "PNG" << true << "_w4_h2_pMono8"
                                     << "16,48,80,112,";
    QTest::newRow("png with alpha") << "a.png" << alpha << "PNG" << false << "_w4_h2_pRGB8" << rgbRow;
}

void tst_QLocalTask::imageFiles()
{
    QFETCH(QString, name);
    QFETCH(QImage, image);
    QFETCH(QString, format);
    QFETCH(bool, mono8);
    QFETCH(QString, suffix);
    QFETCH(QString, firstRow);

    // The format is passed by name, so the upper-case extension row tests the opening of the file
    // and not the writing.
    QVERIFY(image.save(path(name), format.toLatin1().constData(), 100));
    QLocalTask task(-2);
    QVERIFY(task.OpenLocalFile(path(name)));
    QCOMPARE(task.GetPlayState(), int(QLocalTask::PlayImage));
    // Checked without waiting, since an image file is decoded by the time OpenLocalFile returns. A
    // raw file's frame is read on a thread and has to be waited for.
    QVERIFY(task.IsImageLoaded());
    QCOMPARE(task.IsMono8Image(), mono8);
    QCOMPARE(task.GetRawFileSuffix(false), suffix);
    QCOMPARE(task.GetSourceName(), QFileInfo(name).completeBaseName());

    const QString text = path(name + ".txt");
    QCOMPARE(task.RGBExport(text), 0);
    // A comma follows each pixel, so a row of four pixels has four commas even where JPEG has
    // altered the colours.
    if (!firstRow.isEmpty())
        QCOMPARE(firstLine(text), firstRow);
    else
        QCOMPARE(firstLine(text).count(','), 4);
}

// State 0 goes with refused names, 2 with a single shown frame and 3 with a paused recording. The
// rate in the name decides between the last two, not the number of frames: ten frames without a
// rate give 2, two frames with one give 3.
void tst_QLocalTask::rawNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("frameBytes");
    QTest::addColumn<int>("frames");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("suffix"); // with the frame rate

    // Two 12-bit pixels share three bytes: 64 * 48 * 3 / 2 = 4608 bytes for a frame.
    const int packed = kW * kH * 3 / 2;
    QTest::newRow("one Mono8 frame") << "a_w64_h48_pMono8.raw" << kMono8Frame << 1 << true << 2
                                     << "_w64_h48_pMono8_f-1";
    QTest::newRow("ten frames without rate")
        << "b_w64_h48_pMono8.raw" << kMono8Frame << 10 << true << 2 << "_w64_h48_pMono8_f-1";
    QTest::newRow("recording") << "c_w64_h48_pBayerRG8_f25.raw" << kMono8Frame << 10 << true << 3
                               << "_w64_h48_pBayerRG8_f25";
    // The suffix writes the rate as a whole number with the fraction cut off, so 12.5 becomes f12.
    // A name without a rate gets f-1.
    QTest::newRow("fractional rate") << "d_w64_h48_pMono8_f12.5.raw" << kMono8Frame << 2 << true << 3
                                     << "_w64_h48_pMono8_f12";
    QTest::newRow("packed name") << "e_w64_h48_pMono12_Packed.raw" << packed << 1 << true << 2
                                 << "_w64_h48_pMono12_Packed_f-1";
    QTest::newRow("upper-case extension")
        << "f_w64_h48_pMono8.RAW" << kMono8Frame << 1 << true << 2 << "_w64_h48_pMono8_f-1";
    QTest::newRow("markers in another order")
        << "g_pMono8_h48_w64.raw" << kMono8Frame << 1 << true << 2 << "_w64_h48_pMono8_f-1";
    QTest::newRow("_f at the start is no rate")
        << "_f9_w64_h48_pMono8.raw" << kMono8Frame << 1 << true << 2 << "_w64_h48_pMono8_f-1";
    // The case of a marker counts, while the case of the extension does not.
    QTest::newRow("upper-case P") << "h_w64_h48_PMono8.raw" << kMono8Frame << 1 << false << 0 << QString();
    QTest::newRow("unknown pixel format") << "i_w64_h48_pMono9.raw" << kMono8Frame << 1 << false << 0 << QString();
    QTest::newRow("rate below 1") << "j_w64_h48_pMono8_f0.raw" << kMono8Frame << 1 << false << 0 << QString();
    QTest::newRow("no height") << "k_w64_pMono8.raw" << kMono8Frame << 1 << false << 0 << QString();
    // The layer counts frame bytes with 16-bit sides: a wider name must not pass for 0 bytes.
    QTest::newRow("width past 16 bits") << "l_w65536_h48_pMono8.raw" << kMono8Frame << 1 << false << 0 << QString();
    // A frame of no width has no bytes, so the file could not be divided into frames.
    QTest::newRow("width 0") << "m_w0_h48_pMono8.raw" << kMono8Frame << 1 << false << 0 << QString();
}

void tst_QLocalTask::rawNames()
{
    QFETCH(QString, name);
    QFETCH(int, frameBytes);
    QFETCH(int, frames);
    QFETCH(bool, opens);
    QFETCH(int, state);
    QFETCH(QString, suffix);

    QLocalTask task(-2);
    // Both spies are connected before the file is opened, so a signal sent during the call is not
    // missed.
    QSignalSpy finished(&task, &QLocalTask::SigThreadFinished);
    QSignalSpy errors(&task, &QLocalTask::SigErrorInfo);
    QCOMPARE(task.OpenLocalFile(writeRaw(name, rawFrames(frames, frameBytes))), opens);
    QCOMPARE(task.GetPlayState(), state);
    // No information dialog is installed here: a name that does not describe the file is given up.
    QVERIFY(ZYQCustom::Test::log().isEmpty());
    // A refused name may still send the signal, but with empty text and code 0.
    for (const QList<QVariant>& error : errors)
        QVERIFY(error[0].toString().isEmpty() && error[1].toInt() == 0); // nothing a box would show
    if (!opens) {
        QVERIFY(!task.IsImageLoaded());
        return;
    }
    QCOMPARE(task.GetRawFileSuffix(true), suffix);
    // completeBaseName() cuts at the last dot only, which matters for the fractional rate: the
    // name keeps its _f12.5, where baseName() would end at _f12.
    QCOMPARE(task.GetSourceName(), QFileInfo(name).completeBaseName());
    if (state == QLocalTask::PlaySingleRaw) {
        // One frame is read, whatever the file holds.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
        QVERIFY(task.IsImageLoaded());
        QCOMPARE(task.GetTotalFrameCount(), frames);
        QCOMPARE(task.GetCurrentFrameIndex(), 0);
        QCOMPARE(task.GetPlayState(), state);
        const QString text = path(name + ".txt");
        QCOMPARE(task.RGBExport(text), 0);
        // Packed pixels export their upper byte times 4.
        QVERIFY(firstLine(text).startsWith(frameBytes == kMono8Frame ? "5,5," : "20,20,"));
    } else {
        // A recording is opened paused: its frames get counted, but no image is loaded until it is
        // played.
        QTRY_COMPARE(task.GetTotalFrameCount(), frames);
        QVERIFY(!task.IsImageLoaded());
    }
}

void tst_QLocalTask::partialFrameRefused()
{
    QLocalTask task(-2);
    QSignalSpy errors(&task, &QLocalTask::SigErrorInfo);
    // Two frames and five bytes make 6149, which is not a multiple of 3072. The name itself is
    // valid, so the refusal comes from the size.
    const QString file = writeRaw("p_w64_h48_pMono8_f25.raw", rawFrames(2, kMono8Frame) + "12345");
    QVERIFY(!task.OpenLocalFile(file));
    QCOMPARE(task.GetPlayState(), int(QLocalTask::PlayNone));
    QVERIFY(!task.IsImageLoaded());
    QCOMPARE(task.GetTotalFrameCount(), 0);
    // The task reports; the GUI layer's presenter shows the box.
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors[0][0].toString(), QString("Failed to open the file."));
    QCOMPARE(errors[0][1].toInt(), 0);
    // The task stays usable.
    QVERIFY(task.OpenLocalFile(writeRaw("q_w64_h48_pMono8.raw", rawFrames(1, kMono8Frame))));

    // A frame of 2 GiB or more counts as 0 bytes: refused, not opened with nothing to show.
    QLocalTask huge(-3);
    QSignalSpy hugeErrors(&huge, &QLocalTask::SigErrorInfo);
    // Both sides still fit 16 bits, so it is the frame size that refuses this one: 65535 * 65535 *
    // 3 is over 12 billion bytes.
    QVERIFY(!huge.OpenLocalFile(writeRaw("r_w65535_h65535_pRGB8.raw", rawFrames(1, kMono8Frame))));
    QCOMPARE(huge.GetPlayState(), int(QLocalTask::PlayNone));
    QCOMPARE(hugeErrors.count(), 1);
    QCOMPARE(hugeErrors[0][0].toString(), QString("Failed to open the file."));
}

void tst_QLocalTask::shownInWindow()
{
    // Declared before the task, so the window the task draws into outlives it.
    QWidget window;
    window.resize(160, 120);
    window.show();
    QLocalTask task(-2);
    task.SetDisplayWnd(window.winId());
    // The middle of the 160 x 120 window. Both files hold one even colour, so scaling them to the
    // window leaves the pixel's value exact.
    auto centre = [&window] { return window.grab().toImage().pixel(80, 60); };

    QImage red(8, 6, QImage::Format_RGB888);
    red.fill(qRgb(220, 30, 40));
    QVERIFY(red.save(path("red.png")));
    QVERIFY(task.OpenLocalFile(path("red.png")));
    QTRY_COMPARE(centre(), qRgb(220, 30, 40));

    QVERIFY(task.OpenLocalFile(writeRaw("grey_w64_h48_pMono8.raw", QByteArray(kMono8Frame, char(90)))));
    QTRY_COMPARE(centre(), qRgb(90, 90, 90));
}

void tst_QLocalTask::playbackPacing()
{
    TestClock clock;
    QLocalTask task(-2);
    task.SetPlaybackClock(clock.clock(task));
    QSignalSpy finished(&task, &QLocalTask::SigThreadFinished);
    QVERIFY(task.OpenLocalFile(writeRaw("pace_w64_h48_pBayerRG8_f25.raw", rawFrames(10, kMono8Frame))));
    QCOMPARE(task.GetPlayState(), int(QLocalTask::PlayPaused));
    QTRY_COMPARE(task.GetTotalFrameCount(), 10);

    task.PlayOrPause();
    QCOMPARE(task.GetPlayState(), int(QLocalTask::PlayPlaying));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);

    const QList<TestClock::Sleep> sleeps = clock.frameSleeps();
    // The last frame is waited for as well, so ten frames make ten waits.
    QCOMPARE(sleeps.size(), 10);
    const qint64 start = sleeps.first().at;
    for (int i = 0; i < sleeps.size(); ++i) {
        QCOMPARE(sleeps[i].ms, 40u);
        QCOMPARE(sleeps[i].index, i + 1);
        // The waits begin at 0, 40, 80 up to 360 ms after the first, so no delay adds up from
        // frame to frame.
        QCOMPARE(sleeps[i].at - start, qint64(40 * i));
    }
    // At the end the task goes back to the state it had after opening, paused at index 0, which is
    // what lets the next PlayOrPause() start over.
    QCOMPARE(task.GetPlayState(), int(QLocalTask::PlayPaused));
    QCOMPARE(task.GetCurrentFrameIndex(), 0);
    // The last frame stays shown.
    QCOMPARE(task.RGBExport(path("pace.txt")), 0);
    QCOMPARE(firstLine(path("pace.txt")).count(','), kW);

    // Playing again starts from the first frame.
    task.PlayOrPause();
    // The spy and the clock keep counting over both runs, hence 2 signals, 20 waits and index 1
    // again at position 10.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 10000);
    QCOMPARE(clock.frameSleeps().size(), 20);
    QCOMPARE(clock.frameSleeps()[10].index, 1);
}

void tst_QLocalTask::pauseResumeAndStop()
{
    TestClock clock;
    QLocalTask task(-2);
    QSignalSpy finished(&task, &QLocalTask::SigThreadFinished);
    startHeldPlayback(task, clock, "pause_w64_h48_pMono8_f25.raw", 4);

    // The pause is set while the thread is held after frame 4, so it is certain to apply before
    // the fifth frame is read.
    task.PlayOrPause();
    QCOMPARE(task.GetPlayState(), int(QLocalTask::PlayPaused));
    clock.resume.release();
    // Three paused waits show that the thread has settled in its paused loop; only then do the
    // index and the frame count prove that nothing moved on.
    QTRY_VERIFY(clock.pausedSleeps() >= 3);
    QCOMPARE(task.GetCurrentFrameIndex(), 4);
    QCOMPARE(clock.frameSleeps().size(), 4);

    // Resuming steps on from the fifth frame to the end.
    task.PlayOrPause();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    QList<int> indices;
    for (const TestClock::Sleep& s : clock.frameSleeps())
        indices << s.index;
    QCOMPARE(indices, QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    // Opening another file stops a paused playback.
    clock.gate = [](int index) { return index == 2; };
    task.PlayOrPause();
    QVERIFY(clock.held.tryAcquire(1, 10000));
    task.PlayOrPause();
    // Taken while the thread is held, so the paused waits of the first pause are not counted for
    // this one.
    const int paused = clock.pausedSleeps();
    clock.resume.release();
    QTRY_VERIFY(clock.pausedSleeps() >= paused + 3);
    QVERIFY(task.OpenLocalFile(writeRaw("after_w64_h48_pMono8.raw", rawFrames(1, kMono8Frame))));
    // Ten waits from the first run and two from the second: the paused playback ended without
    // showing its third frame.
    QCOMPARE(clock.frameSleeps().size(), 12);
    QCOMPARE(task.GetPlayState(), int(QLocalTask::PlaySingleRaw));
    // A single frame neither plays nor pauses.
    task.PlayOrPause();
    QCOMPARE(task.GetPlayState(), int(QLocalTask::PlaySingleRaw));
}

void tst_QLocalTask::listenerCode12Once()
{
    Listener listener;
    QImage image(4, 4, QImage::Format_RGB888);
    image.fill(Qt::green);
    QVERIFY(image.save(path("l.png")));
    {
        QLocalTask task(-2);
        QLocalTask other(-3);
        // A failed opening is not reported to the listener.
        QVERIFY(!task.OpenLocalFile(path("missing.png")));
        QVERIFY(listener.opened.isEmpty());
        QVERIFY(task.OpenLocalFile(path("l.png")));
        QVERIFY(task.OpenLocalFile(writeRaw("l_w64_h48_pMono8.raw", rawFrames(1, kMono8Frame))));
        QVERIFY(other.OpenLocalFile(path("l.png")));
        // The second file opened by the same task adds no entry, while another task gets its own.
        // The list is compared inside the block, while the tasks it points to still exist.
        QCOMPARE(listener.opened, QList<QLocalTask*>({&task, &other}));
    }
}

void tst_QLocalTask::recordNeedsPlayback()
{
    QLocalTask task(-2);
    // Refused with -17 in all three states that are not playing: nothing opened, a single frame
    // and a paused recording.
    QCOMPARE(task.StartRecord(path("none.avi"), 0), -17);
    QVERIFY(task.OpenLocalFile(writeRaw("s_w64_h48_pMono8.raw", rawFrames(1, kMono8Frame))));
    QCOMPARE(task.GetPlayState(), int(QLocalTask::PlaySingleRaw));
    QCOMPARE(task.StartRecord(path("single.avi"), 0), -17);
    QVERIFY(task.OpenLocalFile(writeRaw("t_w64_h48_pMono8_f25.raw", rawFrames(3, kMono8Frame))));
    QCOMPARE(task.StartRecord(path("paused.avi"), 0), -17);
    // The task is still paused here, so -4 shows that an empty path is checked before the play
    // state.
    QCOMPARE(task.StartRecord(QString(), 0), -4);
    QVERIFY(!task.IsRecording());
    QVERIFY(!QFileInfo::exists(path("single.avi")));
}

void tst_QLocalTask::recordingReadBack_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("file");
    QTest::newRow("avi") << 0 << "rec.avi";
    QTest::newRow("mp4") << 1 << "rec.mp4";
    QTest::newRow("raw") << 2 << "rec_w64_h48_pMono8.raw";
}

void tst_QLocalTask::recordingReadBack()
{
    QFETCH(int, type);
    QFETCH(QString, file);

    Listener listener;
    TestClock clock;
    QLocalTask task(-2);
    QSignalSpy finished(&task, &QLocalTask::SigThreadFinished);
    // Frame 1 is read before the recording starts; every later frame reaches the
    // recording before the next one is read.
    clock.afterFrame = [&task](int index) {
        // Frame 1 is not recorded, so after frame index the recording must have taken index - 1:
        // at index 10 it waits for 9. Without this the test clock would let playback run ahead of
        // the recording.
        if (index >= 2)
            waitFor([&task, index] { return framesTaken(task) >= index - 1; });
    };
    startHeldPlayback(task, clock, "play_w64_h48_pMono8_f25.raw", 1);

    const QString out = path(file);
    QCOMPARE(task.StartRecord(out, type), 0);
    QVERIFY(task.IsRecording());
    QCOMPARE(task.GetRecordPath(), out);
    clock.resume.release();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
    QCOMPARE(framesTaken(task), 9);
    QCOMPARE(task.StopRecord(), 0);
    QVERIFY(!task.IsRecording());
    QVERIFY(task.GetRecordPath().isEmpty());
    // A recording ended by StopRecord() is not announced to the listener.
    QVERIFY(listener.stops.isEmpty());

    if (type == 2) {
        // The raw recording is frames 2 to 10 back to back with no header: 9 * 3072 = 27648 bytes.
        QCOMPARE(readAll(out), rawFrames(10, kMono8Frame).mid(kMono8Frame));
        return;
    }
    const VideoReadBack info = VideoReadBack::read(out);
    QVERIFY(info.opened);
    QCOMPARE(info.frames, 9);
    QCOMPARE(info.width, kW);
    QCOMPARE(info.height, kH);
    // Rounded, because a container may hold the rate as a value slightly off 25.
    QCOMPARE(qRound(info.rate), 25);
}

void tst_QLocalTask::stopRecordWithoutFrames()
{
    TestClock clock;
    QLocalTask task(-2);
    QSignalSpy finished(&task, &QLocalTask::SigThreadFinished);
    startHeldPlayback(task, clock, "empty_w64_h48_pMono8_f25.raw", 1);
    const QString out = path("empty.avi");
    // The thread is held, so no frame can reach the recording before it is stopped. Stopping then
    // gives -24 and leaves no file behind.
    QCOMPARE(task.StartRecord(out, 0), 0);
    QCOMPARE(task.StopRecord(), -24);
    QVERIFY(!QFileInfo::exists(out));
    QVERIFY(task.GetRecordPath().isEmpty());
    QVERIFY(!task.IsRecording());
    // Lets the held thread play to the end; it would otherwise stand in the clock until its 20
    // second limit.
    clock.resume.release();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
}

void tst_QLocalTask::autoSave_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("png") << 3 << "Image_%1.png";
    QTest::newRow("bmp") << 0 << "Image_%1.bmp";
    // These numbers are not those of saveAs(): raw is 5 for automatic saving and 2 there.
    QTest::newRow("raw") << 5 << "Image_%1_w64_h48_pMono8.raw";
}

void tst_QLocalTask::autoSave()
{
    QFETCH(int, format);
    QFETCH(QString, pattern);

    QLocalCfg* cfg = QLocalCfg::GetInstance();
    const QString folder = m_root.filePath("out");
    TestClock clock;
    QLocalTask task(-2);
    // A missing folder is refused when saving is switched on. The valid folder is set again below,
    // with a slash at its end that GetRecordPath() must not return.
    cfg->SetOutputFolder(m_root.filePath("missing"));
    QCOMPARE(task.SetAutoSave(true), -30);
    QVERIFY(!task.IsAutoSave());
    cfg->SetOutputFolder(folder + "/");
    cfg->SetImgFormat(format);

    QSignalSpy finished(&task, &QLocalTask::SigThreadFinished);
    task.SetPlaybackClock(clock.clock(task));
    clock.afterFrame
        = [&task](int index) { waitFor([&task, index] { return int(task.GetSavedImageCount()) >= index; }); };
    const QByteArray frames = rawFrames(10, kMono8Frame);
    // The images go into a subfolder named after the opened file, so the format in the name keeps
    // the rows apart: auto3_w64_h48_pMono8_f25/Image_1.png for the first PNG.
    const QString source = QString("auto%1_w64_h48_pMono8_f25").arg(format);
    QVERIFY(task.OpenLocalFile(writeRaw(source + ".raw", frames)));
    QCOMPARE(task.SetAutoSave(true), 0);
    QVERIFY(task.IsAutoSave());
    QCOMPARE(task.GetRecordPath(), folder);
    task.PlayOrPause();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);

    for (int k = 1; k <= 10; ++k) {
        const QString saved = QString("%1/%2/").arg(folder, source) + pattern.arg(k);
        if (format == 5) {
            QCOMPARE(readAll(saved), frames.mid((k - 1) * kMono8Frame, kMono8Frame));
            continue;
        }
        const QImage image(saved);
        QVERIFY2(!image.isNull(), qPrintable(saved));
        QCOMPARE(image.size(), QSize(kW, kH));
        // Image k holds frame k - 1 of the file: 5 for the first and 185 for the tenth.
        QCOMPARE(qGray(image.pixel(3, 3)), (k - 1) * 20 + 5);
    }
    // Switching off returns the number of images saved; a second call has nothing to report and
    // returns 0.
    QCOMPARE(task.SetAutoSave(false), 10);
    QVERIFY(!task.IsAutoSave());
    QCOMPARE(task.SetAutoSave(false), 0);
}

void tst_QLocalTask::poolRefusedForLackOfMemory()
{
    YVSInterface::Test::setFact("availbleMmeory", "10 MB");
    Listener listener;
    QLocalTask task(-5);
    QSignalSpy finished(&task, &QLocalTask::SigThreadFinished);
    QVERIFY(task.OpenLocalFile(writeRaw("mem_w64_h48_pMono8_f25.raw", rawFrames(4, kMono8Frame))));
    // Switching on still succeeds. The refusal comes once playback runs: the listener hears of it
    // once, with -28 and the task's own number, and the playback still reaches its end.
    QCOMPARE(task.SetAutoSave(true), 0);
    task.PlayOrPause();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
    QCOMPARE(listener.stops.size(), 1);
    QCOMPARE(listener.stops[0].lCameraID, -5);
    QCOMPARE(listener.stops[0].bShowImg, false);
    QCOMPARE(listener.stops[0].bFromRecording, false);
    QCOMPARE(listener.stops[0].nErrorCode, -28);
    QCOMPARE(task.SetAutoSave(false), 0);
}

void tst_QLocalTask::saveAs_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("file");
    // The format QImageReader should find in the saved file. Empty marks the raw row, which is
    // compared byte by byte instead.
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("lossless");
    QTest::newRow("bmp") << 0 << "s.bmp" << QByteArray("bmp") << true;
    QTest::newRow("jpeg") << 1 << "s.jpg" << QByteArray("jpeg") << false;
    QTest::newRow("png") << 3 << "s.png" << QByteArray("png") << true;
    QTest::newRow("tiff") << 4 << "s.tif" << QByteArray("tiff") << true;
    QTest::newRow("raw") << 2 << "s.raw" << QByteArray() << true;
}

void tst_QLocalTask::saveAs()
{
    QFETCH(int, type);
    QFETCH(QString, file);
    QFETCH(QByteArray, format);
    QFETCH(bool, lossless);

    QImage source(16, 8, QImage::Format_RGB888);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            source.setPixel(x, y, qRgb(x * 16, y * 32, 200));
    QVERIFY(source.save(path("source.png")));
    QLocalTask task(-2);
    QVERIFY(task.OpenLocalFile(path("source.png")));

    const QString out = path("saved/" + file);
    QVERIFY(QDir().mkpath(path("saved")));
    QCOMPARE(task.OnLocalFrameSaveAs(out, type), 0);
    if (format.isEmpty()) {
        const QByteArray bytes = readAll(out);
        // A row takes 16 * 3 = 48 bytes, a multiple of four, so QImage adds no padding and its
        // memory equals the plain pixel bytes. Another width could break this comparison.
        QCOMPARE(bytes, QByteArray(reinterpret_cast<const char*>(source.constBits()), 16 * 8 * 3));
        return;
    }
    QImageReader reader(out);
    QCOMPARE(reader.format(), format);
    // Readers return layouts of their own, so the image is brought back to the source's format
    // before the two are compared.
    const QImage saved = reader.read().convertToFormat(QImage::Format_RGB888);
    QCOMPARE(saved.size(), source.size());
    if (lossless)
        QCOMPARE(saved, source);

    // An unknown type returns 0 as a success would, but writes no file.
    QCOMPARE(task.OnLocalFrameSaveAs(path("saved/other.x"), 7), 0);
    QVERIFY(!QFileInfo::exists(path("saved/other.x")));
}

void tst_QLocalTask::saveAsErrors()
{
    QLocalTask task(-2);
    QCOMPARE(task.OnLocalFrameSaveAs(path("early.bmp"), 0), -24);
    QCOMPARE(task.RGBExport(path("early.txt")), -24);
    QVERIFY(task.OpenLocalFile(writeRaw("err_w64_h48_pMono8.raw", rawFrames(1, kMono8Frame))));
    // The frame must be loaded first, or the calls below would give -24 again instead of the path
    // errors.
    QTRY_VERIFY(task.IsImageLoaded());

    const QString noFolder = path("no/such/folder/x.bmp");
    QCOMPARE(task.OnLocalFrameSaveAs(noFolder, 0), -30);
    QCOMPARE(task.RGBExport(path("no/such/folder/x.txt")), -30);
    // The name alone has 264 characters. Its folder exists, so -31 is about the length and not
    // about a missing folder.
    const QString tooLong = path(QString(260, QLatin1Char('n')) + ".bmp");
    QCOMPARE(task.OnLocalFrameSaveAs(tooLong, 0), -31);
    QCOMPARE(task.RGBExport(tooLong), -31);
    QCOMPARE(task.StartRecord(path("x.avi"), 0), -17);
}

void tst_QLocalTask::rgbExport_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("firstRow");

    QTest::newRow("Mono8") << "x_w4_h2_pMono8.raw" << QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8) << "1,2,3,4,";
    // Samples are two bytes, low byte first: E8 03 is 0x03E8 = 1000 and 01 02 is 0x0201 = 513. The
    // explicit length is needed because the literal contains a zero byte, where QByteArray would
    // otherwise stop.
    QTest::newRow("Mono10") << "x_w4_h2_pMono10.raw"
                            << QByteArray("\xE8\x03\x02\x00\x01\x02\xFF\x03", 8) + QByteArray(8, '\0')
                            << "1000,2,513,1023,";
    // Two pixels in three bytes; the upper bytes become Mono8, then are multiplied by 4.
    QTest::newRow("Mono12_Packed") << "x_w4_h2_pMono12_Packed.raw"
                                   << QByteArray("\x12\x36\x45\x01\x00\x3F", 6) + QByteArray(6, '\0')
                                   << "72,276,4,252,";
    QTest::newRow("RGB8") << "x_w2_h2_pRGB8.raw" << QByteArray("\x01\x02\x03\x04\x05\x06", 6) + QByteArray(6, '\0')
                          << "1-2-3,4-5-6,";
    // The same bytes as the RGB8 row; the export writes red first whatever the order in the file,
    // so 1, 2, 3 comes out as 3-2-1.
    QTest::newRow("BGR8") << "x_w2_h2_pBGR8.raw" << QByteArray("\x01\x02\x03\x04\x05\x06", 6) + QByteArray(6, '\0')
                          << "3-2-1,6-5-4,";
}

void tst_QLocalTask::rgbExport()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, frame);
    QFETCH(QString, firstRow);

    QLocalTask task(-2);
    QVERIFY(task.OpenLocalFile(writeRaw(name, frame)));
    QTRY_VERIFY(task.IsImageLoaded());
    const QString text = path(name + ".txt");
    QCOMPARE(task.RGBExport(text), 0);
    // For Mono12_Packed, 12 36 45 gives the upper bytes 0x12 = 18 and 0x45 = 69, exported as 72
    // and 276. The middle byte holds the low bits of both pixels and does not show.
    QCOMPARE(firstLine(text), firstRow);
    // Each test image is two rows high, and the last row ends with a line break too.
    QCOMPARE(readAll(text).count('\n'), 2);
}

QTEST_MAIN(tst_QLocalTask)
#include "tst_QLocalTask.moc"
