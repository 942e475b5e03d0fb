// Recordings through a real media handle, opened again with FFmpeg.
#include "MediaTestHandle.h"

#include <QTest>
#include <QProcess>
#include <QStandardPaths>

#include "VideoReadBack.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <vector>

namespace {

using Handle = MediaTestHandle;

int start(YV_MP_HANDLE h, uint32_t type, int w, int hgt, float fps, uint32_t kbits, uint32_t container,
    const QString& path, char (&pathBuffer)[YV_MP_PATH_SIZE])
{
    memset(pathBuffer, 0, sizeof pathBuffer);
    const QByteArray utf8 = path.toUtf8();
    memcpy(pathBuffer, utf8.constData(), size_t(qMin(utf8.size(), YV_MP_PATH_SIZE - 1)));
    YV_MP_RECORD_PARAM p;
    memset(&p, 0, sizeof p);
    p.nPixelType = type;
    p.nWidth = uint16_t(w);
    p.nHeight = uint16_t(hgt);
    p.fFrameRate = fps;
    p.nBitRate = kbits;
    p.nContainer = container;
    p.pPath = pathBuffer;
    return YV_MP_SetRecordParam(h, &p);
}

// A frame of the type showing one flat colour (mono types: its green).
Bytes flatFrame(uint32_t type, int w, int h, QColor c, int seed)
{
    Bytes b;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A moving dot keeps the encoder honest about frames being distinct.
            const bool dot = x == (seed % w) && y == h / 4;
            switch (type) {
            case YV_MP_PIXEL_MONO8:
                b.push_back(dot ? 255 : uint8_t(c.green()));
                break;
            case YV_MP_PIXEL_RGB8:
                b.push_back(uint8_t(c.red()));
                b.push_back(uint8_t(c.green()));
                b.push_back(dot ? 255 : uint8_t(c.blue()));
                break;
            default: { // BayerRG8
                const bool redRow = (y & 1) == 0, redCol = (x & 1) == 0;
                b.push_back(uint8_t(redRow ? (redCol ? c.red() : c.green()) : (redCol ? c.green() : c.blue())));
            }
            }
        }
    return b;
}

bool near(QColor a, QColor b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

class tst_VideoRecording : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_dir.isValid()); }
    void framesSizeAndRate_data();
    void framesSizeAndRate();
    void bitRate();
    void lostFramesKeepTheirTime_data();
    void lostFramesKeepTheirTime();
    void refusals();

private:
    QTemporaryDir m_dir;
};

void tst_VideoRecording::framesSizeAndRate_data()
{
    QTest::addColumn<uint>("container");
    QTest::addColumn<uint>("pixelType");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<float>("fps");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("codec");
    const uint avi = YV_MP_CONTAINER_AVI, mp4 = YV_MP_CONTAINER_MP4;
    QTest::newRow("AVI Mono8 25 fps") << avi << uint(YV_MP_PIXEL_MONO8) << 64 << 48 << 25.0f << 30
                                      << int(AV_CODEC_ID_MPEG4);
    QTest::newRow("AVI BayerRG8 12.5 fps")
        << avi << uint(YV_MP_PIXEL_BAYRG8) << 96 << 64 << 12.5f << 17 << int(AV_CODEC_ID_MPEG4);
    QTest::newRow("MP4 RGB8 30 fps") << mp4 << uint(YV_MP_PIXEL_RGB8) << 80 << 64 << 30.0f << 45
                                     << int(AV_CODEC_ID_H264);
    QTest::newRow("MP4 BayerRG8 odd size")
        << mp4 << uint(YV_MP_PIXEL_BAYRG8) << 65 << 49 << 15.0f << 10 << int(AV_CODEC_ID_H264);
}

void tst_VideoRecording::framesSizeAndRate()
{
    QFETCH(uint, container);
    QFETCH(uint, pixelType);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(float, fps);
    QFETCH(int, frames);
    QFETCH(int, codec);

    const QColor colour(200, 60, 40);
    const QString path = m_dir.filePath(QString("rec_%1_%2.%3")
                                            .arg(QTest::currentDataTag())
                                            .arg(pixelType)
                                            .arg(container == YV_MP_CONTAINER_AVI ? "avi" : "mp4"));
    Handle hd;
    char pathBuffer[YV_MP_PATH_SIZE];
    QCOMPARE(start(hd.h, pixelType, width, height, fps, 2000, container, path, pathBuffer), int(YV_MP_OK));
    for (int i = 0; i < frames; ++i) {
        const Bytes f = flatFrame(pixelType, width, height, colour, i);
        QCOMPARE(YV_MP_InputData(hd.h, f.data(), uint32_t(f.size())), int(YV_MP_OK));
    }
    QCOMPARE(YV_MP_StopRecord(hd.h), int(YV_MP_OK));

    const VideoReadBack r = VideoReadBack::read(path);
    QVERIFY(r.opened);
    QCOMPARE(r.frames, frames);
    QCOMPARE(r.width, width & ~1); // 4:2:0 video drops an odd last column and row
    QCOMPARE(r.height, height & ~1);
    QVERIFY2(qAbs(r.rate - fps) < 0.01, qPrintable(QString::number(r.rate)));
    QCOMPARE(int(r.codec), codec);
    const QColor expected = pixelType == YV_MP_PIXEL_MONO8 ? QColor(60, 60, 60) : colour;
    QVERIFY2(near(r.centre, expected, 16), qPrintable(r.centre.name()));
}

// The bit rate is the encoder's target, in kbit/s.
void tst_VideoRecording::bitRate()
{
    const int w = 160, h = 120, frames = 50;
    const float fps = 25;
    qint64 sizes[2];
    const uint32_t rates[2] = {128, 8164};
    for (int k = 0; k < 2; ++k) {
        const QString path = m_dir.filePath(QString("rate%1.avi").arg(rates[k]));
        Handle hd;
        char pathBuffer[YV_MP_PATH_SIZE];
        QCOMPARE(
            start(hd.h, YV_MP_PIXEL_MONO8, w, h, fps, rates[k], YV_MP_CONTAINER_AVI, path, pathBuffer), int(YV_MP_OK));
        Bytes f(size_t(w * h));
        uint32_t s = 1;
        for (int i = 0; i < frames; ++i) {
            // A moving ramp with fine grain: compressible, but not for free.
            for (int p = 0; p < w * h; ++p) {
                s = s * 1103515245u + 12345u;
                f[size_t(p)] = uint8_t((p % w + p / w + 3 * i) + ((s >> 16) & 31));
            }
            QCOMPARE(YV_MP_InputData(hd.h, f.data(), uint32_t(f.size())), int(YV_MP_OK));
        }
        QCOMPARE(YV_MP_StopRecord(hd.h), int(YV_MP_OK));
        sizes[k] = QFileInfo(path).size();
    }
    // Two seconds: the high rate spends many times the low one's bytes, within its budget.
    QVERIFY2(sizes[1] < qint64(rates[1]) * 1000 / 8 * 2 * 3 / 2, qPrintable(QString::number(sizes[1])));
    QVERIFY2(sizes[1] > 4 * sizes[0], qPrintable(QString("%1 %2").arg(sizes[0]).arg(sizes[1])));
}

// The length of a file as ffprobe reads it, -1 when it cannot.
static double probedSeconds(const QString& path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
        QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return -1;
    bool ok = false;
    const double seconds = probe.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? seconds : -1;
}

void tst_VideoRecording::lostFramesKeepTheirTime_data()
{
    QTest::addColumn<uint32_t>("container");
    QTest::addColumn<QString>("file");
    QTest::newRow("AVI") << uint32_t(YV_MP_CONTAINER_AVI) << "gaps.avi";
    QTest::newRow("MP4") << uint32_t(YV_MP_CONTAINER_MP4) << "gaps.mp4";
}

// 20 frames at 25 fps with 10 lost between them were 1.2 s of recording: the file plays 1.2 s,
// not the 0.8 s of the frames it holds.
void tst_VideoRecording::lostFramesKeepTheirTime()
{
    QFETCH(uint32_t, container);
    QFETCH(QString, file);
    if (QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty())
        QSKIP("ffprobe is not installed");
    Handle hd;
    const QString path = m_dir.filePath(file);
    char pathBuffer[YV_MP_PATH_SIZE];
    QCOMPARE(start(hd.h, YV_MP_PIXEL_MONO8, 64, 48, 25, 1000, container, path, pathBuffer), int(YV_MP_OK));
    for (int i = 0; i < 20; ++i) {
        const Bytes f = flatFrame(YV_MP_PIXEL_MONO8, 64, 48, QColor(90, 90, 90), i);
        QCOMPARE(YV_MP_InputDataAt(hd.h, f.data(), uint32_t(f.size()), i < 10 ? i : i + 10), int(YV_MP_OK));
    }
    // A place already taken goes right after the last frame.
    const Bytes f = flatFrame(YV_MP_PIXEL_MONO8, 64, 48, QColor(90, 90, 90), 99);
    QCOMPARE(YV_MP_InputDataAt(hd.h, f.data(), uint32_t(f.size()), 3), int(YV_MP_OK));
    QCOMPARE(YV_MP_StopRecord(hd.h), int(YV_MP_OK));
    const double seconds = probedSeconds(path);
    QVERIFY2(qAbs(seconds - 1.24) < 0.045, qPrintable(QString::number(seconds)));
    const VideoReadBack r = VideoReadBack::read(path);
    QVERIFY(r.clean);
    QCOMPARE(r.frames, 21);
    QVERIFY2(qAbs(r.seconds - 1.24) < 0.045, qPrintable(QString::number(r.seconds)));
}

void tst_VideoRecording::refusals()
{
    Handle hd;
    char pathBuffer[YV_MP_PATH_SIZE];
    const Bytes frame(64 * 48, 1);
    QCOMPARE(YV_MP_InputData(hd.h, frame.data(), uint32_t(frame.size())), int(YV_MP_E_STATE));
    QCOMPARE(YV_MP_StopRecord(hd.h), int(YV_MP_OK)); // nothing running

    const QString noFolder = m_dir.filePath("missing/a.avi");
    QCOMPARE(
        start(hd.h, YV_MP_PIXEL_MONO8, 64, 48, 25, 1000, YV_MP_CONTAINER_AVI, noFolder, pathBuffer), int(YV_MP_E_FILE));
    QCOMPARE(start(hd.h, YV_MP_PIXEL_MONO8, 64, 48, 0, 1000, YV_MP_CONTAINER_AVI, m_dir.filePath("a.avi"), pathBuffer),
        int(YV_MP_E_PARAM));
    QCOMPARE(start(hd.h, 77, 64, 48, 25, 1000, YV_MP_CONTAINER_AVI, m_dir.filePath("b.avi"), pathBuffer),
        int(YV_MP_E_SUPPORT));

    const QString path = m_dir.filePath("c.mp4");
    QCOMPARE(start(hd.h, YV_MP_PIXEL_MONO8, 64, 48, 25, 1000, YV_MP_CONTAINER_MP4, path, pathBuffer), int(YV_MP_OK));
    QCOMPARE(YV_MP_InputData(hd.h, frame.data(), uint32_t(frame.size() - 1)), int(YV_MP_E_BUFSIZE));
    QCOMPARE(YV_MP_InputData(hd.h, frame.data(), uint32_t(frame.size())), int(YV_MP_OK));
    // Destroying the handle finishes the file.
    YV_MP_DestroyHandle(hd.h);
    hd.h = nullptr;
    const VideoReadBack r = VideoReadBack::read(path);
    QVERIFY(r.opened);
    QCOMPARE(r.frames, 1);
    QCOMPARE(YV_MP_InputData(nullptr, frame.data(), 1), int(YV_MP_E_HANDLE));
}

QTEST_GUILESS_MAIN(tst_VideoRecording)
#include "tst_VideoRecording.moc"
