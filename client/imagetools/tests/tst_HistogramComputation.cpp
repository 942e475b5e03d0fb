// The histogram's intake and worker, fed frames through the window's intake.
#include "HistogramTestFrames_p.h"
#include "QFunction.h"
#include "TestRoot.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomTableWidget.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

#include <cmath>

using namespace HistogramTest;


namespace {

// Feeds hand-made frames to a histogram window that has no camera, and checks the counts,
// statistics, table cells and range that come out. A test usually calls compute() with a frame and
// then reads result(); a control changed in between takes part in the next compute(), which is why
// many tests compute the same frame twice. init() and cleanup() give each test its own window, so
// mode, range and area do not carry over. Where no new result is expected, frames go in through
// pushData() and the test lets time or cycles() pass instead.
QStringList g_messages;

// A message handler is a plain function pointer without a context argument, so the texts go to the
// global list. While it is installed, messages are collected and not printed.
void collect(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_messages << text;
}

QString cell(YVSHistogramWidget& w, int row, int column)
{
    return w.table()->item(row, column)->text();
}

} // namespace

class tst_HistogramComputation : public QObject
{
    Q_OBJECT

    TestRoot m_root;
    YVSHistogramWidget* m_pWindow = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QFunction::GetInstance();
    }

    void init()
    {
        m_pWindow = new YVSHistogramWidget(0);
        m_pWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pWindow));
    }

    void cleanup()
    {
        delete m_pWindow;
        m_pWindow = nullptr;
    }

    // Each frame is uniform, so a channel has a single occupied bin and its minimum, maximum and
    // mean are all that value.
    void countsAndStatisticsPerType_data()
    {
        QTest::addColumn<Frame>("frame");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("rangeEnd");
        QTest::addColumn<QVector<int>>("values"); // the one occupied bin of each channel
        const unsigned w = 16, h = 8;
        QTest::newRow("Mono8") << mono8(w, h, [](unsigned, unsigned) { return 77; }) << 1 << 255
                               << QVector<int>{77};
        // The low byte comes first: 0x02BC is 700, and in the next row 0x0BB8 is 3000. Swapped
        // bytes would give a value beyond the range of the type.
        QTest::newRow("Mono10 little-endian")
            << makeFrame(w, h, kMono10, 2, [](unsigned, unsigned, unsigned char* p) { p[0] = 0xBC, p[1] = 0x02; })
            << 1 << 1023 << QVector<int>{700};
        QTest::newRow("Mono12 little-endian")
            << makeFrame(w, h, kMono12, 2, [](unsigned, unsigned, unsigned char* p) { p[0] = 0xB8, p[1] = 0x0B; })
            << 1 << 4095 << QVector<int>{3000};
        // GigE Vision packing, two pixels in three bytes; 512 of 1023 is 128 of 255.
        Frame packed10;
        packed10.width = w;
        packed10.height = h;
        packed10.type = kMono10Packed;
        // 16 x 8 pixels make 64 groups of three bytes. The outer bytes hold the upper eight bits
        // of the two pixels and the middle one their low bits, so 0x80 is 0x80 x 4 = 512. The
        // length is passed because the group contains a zero byte, which would end a C string.
        for (unsigned i = 0; i < w * h / 2; ++i)
            packed10.data.append("\x80\x00\x80", 3);
        QTest::newRow("Mono10Packed") << packed10 << 1 << 255 << QVector<int>{128};
        // The same bytes serve for 12 bits, where 0x80 x 16 = 2048 is again 128 when brought down
        // to 8 bits.
        Frame packed12 = packed10;
        packed12.type = kMono12Packed;
        QTest::newRow("Mono12Packed") << packed12 << 1 << 255 << QVector<int>{128};
        QTest::newRow("RGB8") << makeFrame(w, h, kRGB8, 3, [](unsigned, unsigned, unsigned char* p) {
            p[0] = 10, p[1] = 20, p[2] = 30;
        }) << 3 << 255 << QVector<int>{10, 20, 30};
        // The channels of a result are in the order red, green, blue whatever the memory order, so
        // the bytes 10, 20, 30 are expected back as 30, 20, 10.
        QTest::newRow("BGR8") << makeFrame(w, h, kBGR8, 3, [](unsigned, unsigned, unsigned char* p) {
            p[0] = 10, p[1] = 20, p[2] = 30;
        }) << 3 << 255 << QVector<int>{30, 20, 10};
        // The fourth byte, 99, belongs to none of the three channels; a wrong pixel step would
        // bring it into the counts.
        QTest::newRow("BGRA8") << makeFrame(w, h, kBGRA8, 4, [](unsigned, unsigned, unsigned char* p) {
            p[0] = 10, p[1] = 20, p[2] = 30, p[3] = 99;
        }) << 3 << 255 << QVector<int>{30, 20, 10};
        // On a uniform mosaic, interpolating neighbours gives 90 again in all three channels, so
        // the expected values do not depend on the method of interpolation.
        Frame bayer = mono8(w, h, [](unsigned, unsigned) { return 90; });
        bayer.type = kBayerRG8;
        QTest::newRow("BayerRG8") << bayer << 3 << 255 << QVector<int>{90, 90, 90};
    }

    void countsAndStatisticsPerType()
    {
        QFETCH(Frame, frame);
        QFETCH(int, channels);
        QFETCH(int, rangeEnd);
        QFETCH(QVector<int>, values);
        QVERIFY(compute(*m_pWindow, frame));
        const HISTOGRAM_RESULT* r = m_pWindow->result();
        QCOMPARE(r->nRangeEnd, rangeEnd);
        // Row 0 of the table is for single-channel results and rows 1 to 3 are for colour, so the
        // first channel of an RGB frame is looked up in row 1.
        const int firstRow = channels == 1 ? 0 : 1;
        for (int k = 0; k < channels; ++k) {
            const _HISTOGRAM_CHANNEL& c = r->stChannel[k];
            QCOMPARE(entry(*m_pWindow, k, unsigned(values[k])), int(frame.width * frame.height));
            QCOMPARE(c.nCount, int(frame.width * frame.height));
            QCOMPARE(c.nMin, values[k]);
            QCOMPARE(c.nMax, values[k]);
            QCOMPARE(c.fMean, float(values[k]));
            QCOMPARE(c.fStdDev, 0.0f);
            QCOMPARE(cell(*m_pWindow, firstRow + k, 2), QString::number(values[k]));
            QVERIFY(!m_pWindow->table()->isRowHidden(firstRow + k));
        }
        QCOMPARE(m_pWindow->table()->isRowHidden(0), channels != 1);
    }

    // JPEG is lossy, so the counts are exact, 32 x 16 = 512 per channel, but the means may be off
    // by less than 4. The result carries the RGB8 type, that of the decoded image and not of the
    // frame that was pushed.
    void jpegFramesGiveThreeChannels()
    {
        QImage image(32, 16, QImage::Format_RGB888);
        image.fill(QColor(200, 100, 50));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buffer, "JPG", 95));
        Frame f;
        f.data = bytes;
        f.width = 32;
        f.height = 16;
        f.type = kJpeg;
        QVERIFY(compute(*m_pWindow, f));
        const HISTOGRAM_RESULT* r = m_pWindow->result();
        QCOMPARE(r->nPixelType, kRGB8);
        const float expected[3] = {200, 100, 50};
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(r->stChannel[k].nCount, 32 * 16);
            QVERIFY2(std::fabs(r->stChannel[k].fMean - expected[k]) < 4, qPrintable(QString::number(k)));
        }
    }

    void unsupportedTypesGiveNoResult()
    {
        QVERIFY(compute(*m_pWindow, mono8(8, 4, [](unsigned, unsigned) { return 5; })));
        g_messages.clear();
        const QtMessageHandler old = qInstallMessageHandler(collect);
        // Taken after the first result, so an unchanged number later means that the Mono16 frame
        // produced nothing. The earlier frame of value 5 also gives the table something to keep.
        const int n = m_pWindow->resultCount();
        const Frame f = makeFrame(8, 4, kMono16, 2, [](unsigned, unsigned, unsigned char* p) { p[0] = 1; });
        m_pWindow->pushData(
            reinterpret_cast<const uchar*>(f.data.constData()), unsigned(f.data.size()), 8, 4, 0, kMono16);
        QTest::qWait(700);
        // Put back before the checks: a failing check returns from the test at once, and the
        // collector would stay installed for the tests that follow.
        qInstallMessageHandler(old);
        QCOMPARE(m_pWindow->resultCount(), n);
        QVERIFY(g_messages.contains(QString("YvGvspPixelType:%1 is not supported.").arg(kMono16)));
        // The previous result stays on screen.
        QCOMPARE(cell(*m_pWindow, 0, 2), QString("5"));
    }

    void statisticsFollowTheRange()
    {
        // Every value 0..255 four times.
        const Frame ramp = mono8(256, 4, [](unsigned x, unsigned) { return int(x); });
        QVERIFY(compute(*m_pWindow, ramp));
        const _HISTOGRAM_CHANNEL* c = &m_pWindow->result()->stChannel[0];
        QCOMPARE(c->fMean, 127.5f);
        // The spread of n equally frequent consecutive integers is sqrt((n x n - 1) / 12): about
        // 73.9 for 256 values, and about 29.2 for the 101 values from 100 to 200 further down.
        QVERIFY(std::fabs(c->fStdDev - std::sqrt((256.0 * 256.0 - 1) / 12)) < 1e-3);
        QCOMPARE(m_pWindow->result()->nPeak, 4);

        // Start and end both belong to the range, so 100 to 200 holds 101 values, 101 x 4 = 404
        // pixels, with a mean of 150. The start is set while the end is still 255, which keeps it
        // below the end at each step.
        m_pWindow->startBox()->setValue(100);
        m_pWindow->endBox()->setValue(200);
        QVERIFY(compute(*m_pWindow, ramp));
        // Fetched anew after the computation, since the pointer taken before it need not belong to
        // the latest result.
        c = &m_pWindow->result()->stChannel[0];
        QCOMPARE(c->nStart, 100u);
        QCOMPARE(c->nEnd, 200u);
        QCOMPARE(c->nCount, 101 * 4);
        QCOMPARE(c->nMin, 100);
        QCOMPARE(c->nMax, 200);
        QCOMPARE(c->fMean, 150.0f);
        QVERIFY(std::fabs(c->fStdDev - std::sqrt((101.0 * 101.0 - 1) / 12)) < 1e-3);

        // A start not below the end is refused and the box returns to the start in use.
        m_pWindow->startBox()->setValue(230);
        QVERIFY(compute(*m_pWindow, ramp));
        // The box is put back through the event loop, so its value is waited for, while the result
        // itself must already have kept 100 to 200.
        QTRY_COMPARE(m_pWindow->startBox()->value(), 100);
        QCOMPARE(m_pWindow->result()->nRangeStart, 100);
        QCOMPARE(m_pWindow->result()->nRangeEnd, 200);
    }

    void modeTypeAndSizeChangesResetTheRange()
    {
        QVERIFY(compute(*m_pWindow, mono8(16, 8, [](unsigned x, unsigned) { return int(x); })));
        m_pWindow->endBox()->setValue(10);
        QVERIFY(compute(*m_pWindow, mono8(16, 8, [](unsigned x, unsigned) { return int(x); })));
        QCOMPARE(m_pWindow->result()->nRangeEnd, 10);
        // Another type: the whole range of its values.
        QVERIFY(compute(*m_pWindow,
            makeFrame(16, 8, kMono10, 2, [](unsigned, unsigned, unsigned char* p) { p[0] = 1, p[1] = 1; })));
        QCOMPARE(m_pWindow->result()->nRangeEnd, 1023);
        QCOMPARE(m_pWindow->endBox()->value(), 1023);
        // Another mode: the positions of a row.
        m_pWindow->modeBox()->setCurrentIndex(1);
        QVERIFY(compute(*m_pWindow, mono8(16, 8, [](unsigned x, unsigned) { return int(x); })));
        // In this mode the range counts positions, not grey values: a row of 16 pixels ends at 15,
        // and the 40 pixel row below at 39.
        QCOMPARE(m_pWindow->result()->nRangeEnd, 15);
        QVERIFY(m_pWindow->locationRow()->isVisibleTo(m_pWindow));
        QCOMPARE(m_pWindow->rangeLabel()->text(), QString("Line Axis"));
        // In a profile mode a new size resets it.
        QVERIFY(compute(*m_pWindow, mono8(40, 8, [](unsigned x, unsigned) { return int(x); })));
        QCOMPARE(m_pWindow->result()->nRangeEnd, 39);
        QCOMPARE(m_pWindow->endBox()->value(), 39);
    }

    void nullAreaMeansTheWholeImage()
    {
        QVERIFY(compute(*m_pWindow, mono8(8, 4, [](unsigned, unsigned) { return 3; })));
        m_pWindow->areaButton()->click();
        QVERIFY(m_pWindow->isHidden());
        // Plays the part of the view that reports a drawn area. A null rectangle removes the
        // limit, so all 8 x 4 = 32 pixels are counted.
        m_pWindow->onROIChanged(QRect());
        QVERIFY(compute(*m_pWindow, mono8(8, 4, [](unsigned, unsigned) { return 3; })));
        QCOMPARE(m_pWindow->result()->stChannel[0].nCount, 32);
    }

    void rotationMapsAreaAndProfiles_data()
    {
        QTest::addColumn<int>("rotation");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QPoint>("location");
        QTest::addColumn<QVector<int>>("expected"); // histogram: occupied values; profiles: values per position
        // Value 10 x column + row, 8 x 6 raw; the area (1, 1)-(3, 2) in view coordinates.
        QTest::newRow("0 area") << 0 << 0 << QPoint() << QVector<int>{11, 12, 21, 22, 31, 32};
        // At 90 degrees a view point (x, y) reads raw column y and raw row 5 - x. The area's x 1
        // to 3 becomes rows 4 to 2 and its y 1 to 2 becomes columns 1 to 2, which gives 12 to 14
        // and 22 to 24.
        QTest::newRow("90 area") << 90 << 0 << QPoint() << QVector<int>{12, 13, 14, 22, 23, 24};
        QTest::newRow("180 area") << 180 << 0 << QPoint() << QVector<int>{43, 44, 53, 54, 63, 64};
        // At 270 degrees a view point (x, y) reads raw column 7 - y and raw row x, so the area
        // covers columns 5 and 6 and rows 1 to 3.
        QTest::newRow("270 area") << 270 << 0 << QPoint() << QVector<int>{51, 52, 53, 61, 62, 63};
        QTest::newRow("0 row 2") << 0 << 1 << QPoint(0, 2) << QVector<int>{2, 12, 22, 32, 42, 52, 62, 72};
        QTest::newRow("0 column 3") << 0 << 2 << QPoint(3, 0) << QVector<int>{30, 31, 32, 33, 34, 35};
        // Upside down: position 0 reads the last column, position 1 the one before.
        QTest::newRow("180 row 2") << 180 << 1 << QPoint(0, 2) << QVector<int>{73, 63, 53, 43, 33, 23, 13, 3};
        QTest::newRow("90 row 2") << 90 << 1 << QPoint(0, 2) << QVector<int>{25, 24, 23, 22, 21, 20};
        QTest::newRow("90 column 1") << 90 << 2 << QPoint(1, 0) << QVector<int>{4, 14, 24, 34, 44, 54, 64, 74};
        QTest::newRow("270 column 3") << 270 << 2 << QPoint(3, 0) << QVector<int>{73, 63, 53, 43, 33, 23, 13, 3};
        QTest::newRow("270 row 0") << 270 << 1 << QPoint(0, 0) << QVector<int>{70, 71, 72, 73, 74, 75};
    }

    void rotationMapsAreaAndProfiles()
    {
        QFETCH(int, rotation);
        QFETCH(int, mode);
        QFETCH(QPoint, location);
        QFETCH(QVector<int>, expected);
        const Frame f = mono8(8, 6, [](unsigned x, unsigned y) { return int(10 * x + y); });
        m_pWindow->modeBox()->setCurrentIndex(mode);
        // This first round gives the window a result for the rotated image, before which the area
        // button has no effect. The area or the line set next counts from the second round on.
        QVERIFY(compute(*m_pWindow, f, unsigned(rotation)));
        if (mode == 0) {
            m_pWindow->areaButton()->click();
            m_pWindow->onROIChanged(QRect(QPoint(1, 1), QPoint(3, 2)));
        } else {
            m_pWindow->xBox()->setValue(location.x());
            m_pWindow->yBox()->setValue(location.y());
        }
        QVERIFY(compute(*m_pWindow, f, unsigned(rotation)));
        const HISTOGRAM_RESULT* r = m_pWindow->result();
        if (mode == 0) {
            // The 48 pixel values 10 x column + row are all different, so each expected value
            // occurs exactly once and the number of values is the pixel count.
            QCOMPARE(r->stChannel[0].nCount, expected.size());
            for (int v : expected)
                QCOMPARE(entry(*m_pWindow, 0, unsigned(v)), 1);
        } else {
            QCOMPARE(int(r->stChannel[0].nEnd - r->stChannel[0].nStart + 1), expected.size());
            QVector<int> got;
            for (unsigned i = r->stChannel[0].nStart; i <= r->stChannel[0].nEnd; ++i)
                got << entry(*m_pWindow, 0, i);
            QCOMPARE(got, expected);
        }
    }

    void lineOutsideTheAreaGivesZeros()
    {
        // The added 1 keeps pixel values above 0, so a 0 in the table can only mean that nothing
        // was counted.
        const Frame f = mono8(8, 6, [](unsigned x, unsigned y) { return int(10 * x + y + 1); });
        QVERIFY(compute(*m_pWindow, f));
        m_pWindow->areaButton()->click();
        m_pWindow->onROIChanged(QRect(QPoint(1, 1), QPoint(3, 2)));
        m_pWindow->modeBox()->setCurrentIndex(1);
        QVERIFY(compute(*m_pWindow, f));
        m_pWindow->yBox()->setValue(4);
        QVERIFY(compute(*m_pWindow, f));
        for (int c = 2; c <= 5; ++c)
            QCOMPARE(cell(*m_pWindow, 0, c), QString("0"));
        QCOMPARE(m_pWindow->result()->stChannel[0].nCount, 0);
        // Below the last row of the area it is outside too; on it, inside.
        m_pWindow->yBox()->setValue(2);
        QVERIFY(compute(*m_pWindow, f));
        // Row 2 crosses the area at columns 1 to 3, which hold 13, 23 and 33; the smallest of them
        // is the one in the table.
        QCOMPARE(m_pWindow->result()->stChannel[0].nCount, 3);
        QCOMPARE(cell(*m_pWindow, 0, 2), QString("13"));
    }

    void onlyTheLatestFrameIsComputed()
    {
        QVERIFY(compute(*m_pWindow, mono8(8, 4, [](unsigned, unsigned) { return 1; })));
        // While nothing is taken, two pushes: only the second waits.
        m_pWindow->setGrabbing(false);
        // The sizes differ on purpose: 64 x 64 for the frame to be dropped and 8 x 8 for the one
        // to be kept. A count of 64 with mean 20 shows that both data and size came from the
        // second push.
        const Frame a = mono8(64, 64, [](unsigned, unsigned) { return 10; });
        const Frame b = mono8(8, 8, [](unsigned, unsigned) { return 20; });
        for (const Frame* f : {&a, &b})
            m_pWindow->pushData(reinterpret_cast<const uchar*>(f->data.constData()), unsigned(f->data.size()),
                f->width, f->height, 0, f->type);
        m_pWindow->setGrabbing(true);
        cycles(*m_pWindow, 2);
        // The small frame's own size bounds the reads.
        QCOMPARE(m_pWindow->result()->stChannel[0].nCount, 64);
        QCOMPARE(m_pWindow->result()->stChannel[0].fMean, 20.0f);
    }

    void aSlowSourceNeverShowsAnOlderFrame()
    {
        QVERIFY(compute(*m_pWindow, mono8(8, 4, [](unsigned, unsigned) { return 10; })));
        QVERIFY(compute(*m_pWindow, mono8(8, 4, [](unsigned, unsigned) { return 20; })));
        // No frame is pushed in these rounds. The earlier frame of value 10 is the one that would
        // come back if the intake handed out an old buffer again.
        for (int i = 0; i < 4; ++i) {
            cycles(*m_pWindow, 1);
            QCOMPARE(m_pWindow->result()->stChannel[0].fMean, 20.0f);
        }
    }

    void closingStopsTheLoopAndShowingRestartsIt()
    {
        QVERIFY(compute(*m_pWindow, mono8(8, 4, [](unsigned, unsigned) { return 1; })));
        QVERIFY(m_pWindow->worker()->isRunning());
        m_pWindow->close();
        QVERIFY(m_pWindow->isClosed());
        // Closing only asks the worker to stop and it ends a little later, so the count of results
        // is taken after this wait.
        QTRY_VERIFY(!m_pWindow->worker()->isRunning());
        const int n = m_pWindow->resultCount();
        QTest::qWait(500);
        QCOMPARE(m_pWindow->resultCount(), n);
        m_pWindow->show();
        QTRY_VERIFY(m_pWindow->worker()->isRunning());
        QVERIFY(compute(*m_pWindow, mono8(8, 4, [](unsigned, unsigned) { return 2; })));
    }
};

QTEST_MAIN(tst_HistogramComputation)
#include "tst_HistogramComputation.moc"
