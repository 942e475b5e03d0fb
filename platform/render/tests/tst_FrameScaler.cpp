// The window-size scaling of Mono8, 24-bit and RGB32 frames against Qt's own painter
// on the same frame: nearest and bilinear, magnified, shrunk and a zoomed part; and
// the plain scale of 24-bit frames into a window against that of the same frame in RGB32.
#include "FrameScaler.h"

#include <QPainter>
#include <QTest>

class tst_FrameScaler : public QObject
{
    Q_OBJECT

private slots:
    void matchesThePainter_data();
    void matchesThePainter();
    void coversPixelCentres();
    void scalesIntoLikeRgb32_data();
    void scalesIntoLikeRgb32();
};

namespace {

QImage pattern(QImage::Format format, const QSize& size)
{
    QImage image(size, format);
    for (int y = 0; y < size.height(); ++y) {
        uchar* line = image.scanLine(y);
        const int bytes = format == QImage::Format_Grayscale8 ? 1 : (format == QImage::Format_RGB32 ? 4 : 3);
        for (int x = 0; x < size.width() * bytes; ++x)
            line[x] = bytes == 4 && x % 4 == 3 ? uchar(0xFF) : uchar((x * 7 + y * 13) ^ (x / 5 + y / 3) * 29);
    }
    return image;
}

} // namespace

void tst_FrameScaler::matchesThePainter_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRectF>("source");
    QTest::addColumn<QRectF>("destination");
    QTest::addColumn<bool>("smooth");
    const QList<QPair<const char*, QImage::Format>> formats = {{"Mono8", QImage::Format_Grayscale8},
        {"RGB888", QImage::Format_RGB888}, {"BGR888", QImage::Format_BGR888}, {"RGB32", QImage::Format_RGB32}};
    for (const auto& f : formats) {
        for (const bool smooth : {false, true}) {
            // The painter draws an RGB32 frame's plain scale itself.
            if (f.second == QImage::Format_RGB32 && !smooth)
                continue;
            const QByteArray tag = QByteArray(f.first) + (smooth ? " bilinear" : " nearest");
            QTest::newRow(tag + ", 512 shown at 557") << int(f.second) << QSize(512, 512)
                                                       << QRectF(0, 0, 512, 512) << QRectF(21.5, 3, 557, 557) << smooth;
            QTest::newRow(tag + ", 1024x768 shown at 742x557") << int(f.second) << QSize(1024, 768)
                                                                << QRectF(0, 0, 1024, 768)
                                                                << QRectF(0, 0, 742.3, 556.7) << smooth;
            QTest::newRow(tag + ", a zoomed part") << int(f.second) << QSize(300, 200)
                                                   << QRectF(40.25, 30.5, 60, 40) << QRectF(10, 10, 480, 320) << smooth;
        }
    }
}

// Within a level or two where bilinear weights round, and the same pixel
// elsewhere but where a window pixel's centre falls on a frame pixel's edge.
void tst_FrameScaler::matchesThePainter()
{
    QFETCH(int, format);
    QFETCH(QSize, frame);
    QFETCH(QRectF, source);
    QFETCH(QRectF, destination);
    QFETCH(bool, smooth);
    const QImage image = pattern(QImage::Format(format), frame);
    const QRect bounds(0, 0, 600, 580);

    QImage painted(bounds.size(), QImage::Format_RGB32);
    painted.fill(Qt::black);
    {
        QPainter painter(&painted);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        painter.drawImage(destination, image, source);
    }
    FrameScaler scaler;
    const QImage& scaled = scaler.scale(image, source, destination, bounds, smooth);
    const QRect covered = FrameScaler::covered(destination, bounds);
    QCOMPARE(scaled.size(), covered.size());

    int off = 0;
    for (int y = 0; y < covered.height(); ++y) {
        for (int x = 0; x < covered.width(); ++x) {
            const QRgb a = scaled.pixel(x, y);
            const QRgb b = painted.pixel(covered.x() + x, covered.y() + y);
            const int d = qMax(qAbs(qRed(a) - qRed(b)), qMax(qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b))));
            off += d > 3 ? 1 : 0;
        }
    }
    const int pixels = covered.width() * covered.height();
    QVERIFY2(off * 200 <= pixels, qPrintable(QString("%1 of %2 pixels differ").arg(off).arg(pixels)));
}

void tst_FrameScaler::coversPixelCentres()
{
    const QRect bounds(0, 0, 100, 80);
    QCOMPARE(FrameScaler::covered(QRectF(0, 0, 100, 80), bounds), bounds);
    QCOMPARE(FrameScaler::covered(QRectF(10.4, 5.6, 20.2, 10), bounds), QRect(10, 6, 21, 10));
    QCOMPARE(FrameScaler::covered(QRectF(-50, -10, 300, 50), bounds), QRect(0, 0, 100, 40));
    QVERIFY(FrameScaler::covered(QRectF(200, 0, 10, 10), bounds).isEmpty());
}

void tst_FrameScaler::scalesIntoLikeRgb32_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRectF>("source");
    QTest::addColumn<QRectF>("destination");
    QTest::addColumn<QPoint>("offset");
    // Window widths that leave pixels after the last step of eight; frames whose last
    // pixels lie near the row's end, at odd widths, shrunk little and much.
    QTest::newRow("512 shown at 557") << QSize(512, 512) << QRectF(0, 0, 512, 512) << QRectF(21.5, 3, 557, 557)
                                       << QPoint(0, 0);
    QTest::newRow("1024x768 shown at 742x557, moved in the window")
        << QSize(1024, 768) << QRectF(0, 0, 1024, 768) << QRectF(0, 0, 742.3, 556.7) << QPoint(13, 7);
    QTest::newRow("301x203 shrunk to a quarter") << QSize(301, 203) << QRectF(0, 0, 301, 203)
                                                 << QRectF(2, 1, 75.3, 50.7) << QPoint(0, 0);
    QTest::newRow("301x203 at frame size") << QSize(301, 203) << QRectF(0, 0, 301, 203)
                                           << QRectF(0, 0, 301, 203) << QPoint(5, 3);
    QTest::newRow("a zoomed part at the right edge") << QSize(299, 200) << QRectF(240.25, 30.5, 58.75, 40)
                                                     << QRectF(10, 10, 483, 320) << QPoint(1, 2);
}

// Pixel for pixel, also where the clip leaves window pixels untouched.
void tst_FrameScaler::scalesIntoLikeRgb32()
{
    QFETCH(QSize, frame);
    QFETCH(QRectF, source);
    QFETCH(QRectF, destination);
    QFETCH(QPoint, offset);
    const QRect bounds(0, 0, 600, 580);
    const QRegion clip = QRegion(QRect(0, 0, 641, 300)) + QRegion(QRect(offset.x() + 40, 300, 333, 300));
    for (const QImage::Format format : {QImage::Format_RGB888, QImage::Format_BGR888}) {
        const QImage image = pattern(format, frame);
        QImage expected(641, 600, QImage::Format_RGB32); // rows start at differing alignments
        expected.fill(QColor(1, 2, 3));
        QImage actual = expected.copy();
        FrameScaler reference;
        reference.scaleInto(image.convertToFormat(QImage::Format_RGB32), source, destination, bounds, expected,
            offset, clip);
        FrameScaler scaler;
        scaler.scaleInto(image, source, destination, bounds, actual, offset, clip);
        QCOMPARE(actual, expected);
    }
}

QTEST_GUILESS_MAIN(tst_FrameScaler)
#include "tst_FrameScaler.moc"
