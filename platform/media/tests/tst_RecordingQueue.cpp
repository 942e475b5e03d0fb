// The recorder's own frame queue and encoder thread, through a real media handle: a writer
// that stalls does not hold the frames' input and loses none of them, and an error of the
// encoder thread (a full disk) comes back to the caller.
#include "MediaTestHandle.h"

#include "NetnsProcess.h"
#include "PacedPipeReader.h"
#include "SmallFileSystem.h"
#include "VideoReadBack.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cstring>
#include <thread>

#include <sys/stat.h>

namespace {

const int kWidth = 320;
const int kHeight = 240;
const float kRate = 25.0f;

struct Recording {
    char path[YV_MP_PATH_SIZE] = {};
    YV_MP_RECORD_PARAM param{};

    explicit Recording(const QString& file)
    {
        const QByteArray utf8 = file.toUtf8();
        std::memcpy(path, utf8.constData(), size_t(qMin(utf8.size(), YV_MP_PATH_SIZE - 1)));
        param.nPixelType = YV_MP_PIXEL_MONO8;
        param.nWidth = kWidth;
        param.nHeight = kHeight;
        param.fFrameRate = kRate;
        param.nBitRate = 8164;
        param.nContainer = YV_MP_CONTAINER_AVI;
        param.pPath = path;
    }
};

// Noise: tens of kilobytes a frame at any quantiser, so the file outgrows any buffer soon.
Bytes noiseFrame(int i)
{
    return MediaTestHandle::noise(size_t(kWidth) * kHeight, uint32_t(i) + 7);
}

bool waitFor(const std::function<bool()>& done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QTest::qWait(5);
    return done();
}

} // namespace

class tst_RecordingQueue : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_dir.isValid()); }
    void aStalledWriterHoldsNoInputAndLosesNoFrame();
    void aFullDiskIsReported_data();
    void aFullDiskIsReported();

private:
    QTemporaryDir m_dir;
};

// The file goes into a pipe whose reader reads nothing until every frame is in: the encoder
// thread is stuck in a write after its first frames, while the input still takes frames
// into the queue (a second of them). Once the reader reads, every frame is in the file at
// its place, the frames the caller left out included.
void tst_RecordingQueue::aStalledWriterHoldsNoInputAndLosesNoFrame()
{
    const QString pipe = m_dir.filePath("stalled.avi");
    const QString kept = m_dir.filePath("kept.avi");
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    PacedPipeReader reader(pipe, kept);
    MediaTestHandle hd;
    Recording rec(pipe);
    QCOMPARE(YV_MP_SetRecordParam(hd.h, &rec.param), int(YV_MP_OK));

    const int frames = 20; // below a second at 25 fps
    const int gap = 5; // places left out after the tenth frame
    std::atomic<int> taken{0};
    std::atomic<int> failed{0};
    std::thread input([&] {
        for (int i = 0; i < frames; ++i) {
            const Bytes f = noiseFrame(i);
            const int64_t place = i < 10 ? i : i + gap;
            if (YV_MP_InputDataAt(hd.h, f.data(), uint32_t(f.size()), place) != YV_MP_OK)
                ++failed;
            ++taken;
        }
    });
    waitFor([&] { return taken == frames; }, 30000);
    const int takenMeanwhile = taken;
    const qint64 readMeanwhile = reader.bytesRead();
    reader.release();
    input.join();
    QVERIFY2(takenMeanwhile == frames,
        qPrintable(QString("%1 of %2 frames taken while the writer stalled").arg(takenMeanwhile).arg(frames)));
    QCOMPARE(readMeanwhile, qint64(0));
    QCOMPARE(failed.load(), 0);
    QCOMPARE(YV_MP_StopRecord(hd.h), int(YV_MP_OK));
    QVERIFY(waitFor([&] { return reader.ended(); }, 30000));
    QVERIFY(reader.kept());
    // More than the pipe and the muxer's buffer hold: the writer had been stuck.
    QVERIFY2(reader.bytesRead() > 512 * 1024, qPrintable(QString::number(reader.bytesRead())));

    const VideoReadBack video = VideoReadBack::read(kept);
    QVERIFY(video.clean);
    QCOMPARE(video.frames, frames);
    QCOMPARE(video.width, kWidth);
    // From the first frame's place to the end of the last: 25 places of 40 ms.
    QVERIFY2(qAbs(video.seconds - (frames + gap) / double(kRate)) < 0.001, qPrintable(QString::number(video.seconds)));
}

void tst_RecordingQueue::aFullDiskIsReported_data()
{
    QTest::addColumn<int>("inputs");
    // The encoder thread fails while frames still come: a later input returns its code.
    QTest::newRow("to a later input") << 200;
    // The frame is queued, the caller stops at once: the stop returns the code.
    QTest::newRow("to the stop") << 1;
}

void tst_RecordingQueue::aFullDiskIsReported()
{
    QFETCH(int, inputs);
    SmallFileSystem disk(512);
    QVERIFY(disk.isMounted());
    MediaTestHandle hd;
    Recording rec(disk.path("full.avi"));
    QCOMPARE(YV_MP_SetRecordParam(hd.h, &rec.param), int(YV_MP_OK));
    disk.fill();

    int refusedAt = 0;
    int code = YV_MP_OK;
    for (int i = 0; i < inputs && code == YV_MP_OK; ++i) {
        const Bytes f = noiseFrame(i);
        code = YV_MP_InputData(hd.h, f.data(), uint32_t(f.size()));
        refusedAt = i;
    }
    if (inputs > 1) {
        QCOMPARE(code, int(YV_MP_E_FILE));
        QVERIFY(refusedAt > 0); // the first frames were queued before any write
        // The error stays until the stop: no frame is taken after it.
        const Bytes f = noiseFrame(0);
        QCOMPARE(YV_MP_InputData(hd.h, f.data(), uint32_t(f.size())), int(YV_MP_E_FILE));
    } else {
        QCOMPARE(code, int(YV_MP_OK));
    }
    QCOMPARE(YV_MP_StopRecord(hd.h), int(YV_MP_E_FILE));
    // The next recording of the handle starts clean.
    QFile::remove(disk.path("filler"));
    QFile::remove(disk.path("full.avi"));
    Recording again(disk.path("again.avi"));
    QCOMPARE(YV_MP_SetRecordParam(hd.h, &again.param), int(YV_MP_OK));
    const Bytes f = noiseFrame(1);
    QCOMPARE(YV_MP_InputData(hd.h, f.data(), uint32_t(f.size())), int(YV_MP_OK));
    QCOMPARE(YV_MP_StopRecord(hd.h), int(YV_MP_OK));
    QCOMPARE(VideoReadBack::read(disk.path("again.avi")).frames, 1);
}

NETNS_TEST_GUILESS_MAIN(tst_RecordingQueue)
#include "tst_RecordingQueue.moc"
