// The LUT editor: its tables and mouse handling, its painting, its text files,
// and its transfers with the virtual camera and the fake camera process.
#include "NetnsProcess.h"
#include "FakeGvCamera.h"
#include "NetnsPair.h"
#include "QLUTDrawWidget.h"
#include "QLocalCfg.h"
#include "TestRoot.h"
#include "VirtualCameraTask.h"
#include "SmallFileSystem.h"
#include "YVSInterface.h"
#include "YVSLUTThread.h"
#include "ZYQCustomTest.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Returns the message box texts in the order they were logged since the last clearLog(). Most
// tests use a box as the sign that an operation has finished.
QStringList boxTexts()
{
    QStringList texts;
    for (const ZYQCustom::Test::Request& request : ZYQCustom::Test::log())
        if (request.kind == ZYQCustom::Test::MessageBox)
            texts << request.text;
    return texts;
}

// Counts how often the loading box was shown with exactly this text since the log was last
// cleared. Shows with other texts don't count, so the number tells how many camera transfers were
// begun.
int loadingShows()
{
    int n = 0;
    for (const ZYQCustom::Test::Request& request : ZYQCustom::Test::log())
        if (request.kind == ZYQCustom::Test::LoadingShow && request.text == QLatin1String("LUT Operating..."))
            ++n;
    return n;
}

// Widget position of a plot position in the full view.
QPoint at(int px, int py)
{
    // The plot is 240 pixels square with its origin at widget position (30, 270) and y growing
    // upwards, so at(240, 240) is (270, 30).
    return QPoint(30 + px, 270 - py);
}

void wheel(QWidget* pWidget, const QPoint& pos, int nDelta)
{
    // Only the angle delta is filled in; 120 is one notch of an ordinary wheel, positive for
    // turning away from the user.
    QWheelEvent event(QPointF(pos), QPointF(pWidget->mapToGlobal(pos)), QPoint(), QPoint(0, nDelta), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pWidget, &event);
}

int colourCount(const QImage& image, QRgb colour)
{
    int n = 0;
    // The alpha byte is masked off on both sides, so the count doesn't depend on the format of the
    // grabbed image.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}

} // namespace

// Drives the editor through its public calls, its signals and synthetic mouse events, and judges
// it by its tables, its pixels and the logged boxes. One virtual camera is opened for the whole
// run and shared; each test makes a new editor, which gets its table either from that camera
// through loaded() or without one through setLUTPoints() and clearLUT(). Qt Test runs the slots in
// the order they are declared, which matters because a late test leaves the shared camera changed.
class tst_QLUTDrawWidget : public QObject
{
    Q_OBJECT

    TestRoot m_root;
    QTemporaryDir m_files;
    // Id of the shared camera; the fake cameras in the last test take the next one up.
    static constexpr int kId = 43;

    // A loaded editor: the camera's table is in.
    bool loaded(QLUTDrawWidget& editor, int nId)
    {
        editor.setCameraId(nId);
        // Both conditions are needed: the table can be in while the thread is still finishing, and
        // a new transfer started then would be refused.
        return QTest::qWaitFor(
            [&editor] { return editor.lutPoints().size() == 1024 && !editor.thread()->isRunning(); }, 30000);
    }
    QString writeFile(const QString& name, const QByteArray& content)
    {
        QFile file(m_files.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(content);
        // The file is flushed and closed by its destructor on return, so the caller can open the
        // path at once. An empty string means that it couldn't be created.
        return file.fileName();
    }
    bool import(QLUTDrawWidget& editor, const QString& path)
    {
        // The answer has to be queued before the signal, as the file dialog takes it while the
        // signal is handled. The wait ends at any logged message box, so the log must hold none on
        // entry.
        YVSInterface::Test::pushFileAnswer(path);
        emit editor.SigLoadFromFile();
        return QTest::qWaitFor([] { return !boxTexts().isEmpty(); }, 10000);
    }
    bool exportTo(QLUTDrawWidget& editor, const QString& path)
    {
        // Saving takes its path from ZYQCustom's answers, unlike the import, which takes it from
        // YVSInterface's. An empty path stands for a cancelled dialog.
        ZYQCustom::Test::pushAnswer(path);
        emit editor.SigSaveToFile();
        return QTest::qWaitFor([] { return !boxTexts().isEmpty(); }, 10000);
    }

private slots:
    void initTestCase()
    {
        // A failed check in initTestCase() makes Qt Test skip every test, so none runs without the
        // root, the configuration or the camera.
        QVERIFY(m_root.isValid());
        QVERIFY(QLocalCfg::GetInstance());
        QVERIFY(VirtualCameraTask::open(kId));
    }
    void cleanupTestCase() { VirtualCameraTask::close(kId); }
    void init()
    {
        // A box left over from the previous test would end the next wait at once, and a leftover
        // answer would be given to the wrong dialog.
        ZYQCustom::Test::clearLog();
        ZYQCustom::Test::clearAnswers();
    }

    void aCameraLoadsItsTableUnderTheLoadingBox()
    {
        QLUTDrawWidget editor;
        QSignalSpy refresh(&editor, &QLUTDrawWidget::SigRefreshLUTIndex);
        QVERIFY(loaded(editor, kId));
        QCOMPARE(loadingShows(), 1);
        QCOMPARE(refresh.size(), 1);
        QCOMPARE(refresh[0][0].toInt(), kId);
        // The camera's table is a straight line of slope 4, so it ends at 4 * 1023 = 4092 and not
        // at the maximum of 4095.
        for (int i = 0; i < 1024; ++i)
            QCOMPARE(editor.lutPoints()[i], QPoint(i, 4 * i));
        // Fold points are samples of the loaded table at five fixed columns, for example 4 * 255 =
        // 1020.
        QCOMPARE(editor.foldPoints(), QVector<QPoint>({{0, 0}, {255, 1020}, {511, 2044}, {767, 3068}, {1023, 4092}}));
        QCOMPARE(editor.freePoint(700), QPoint(700, 2800));
        // The adaptive table comes from the LUT module for the camera's size.
        QCOMPARE(editor.adaptivePoints().size(), 1024);
        const QVector<QPoint> adaptive = editor.adaptivePoints();
        editor.setContrast(1.5f);
        QCOMPARE(editor.adaptivePoints(), adaptive);
        editor.setContrast(0.0f);
        QCOMPARE(editor.adaptivePoints(), adaptive);
        // Neither contrast value changed the table. That gamma does shows that the two equal
        // comparisons above weren't made on a table that never changes.
        editor.setGamma(2.0f);
        QVERIFY(editor.adaptivePoints() != adaptive);

        // "Load From Camera" reports; a second one while the first runs is refused.
        editor.loadFromCamera();
        editor.loadFromCamera();
        QTRY_COMPARE_WITH_TIMEOUT(boxTexts(), QStringList{"Loading from camera completed."}, 30000);
        // One show from setCameraId() and one from the first loadFromCamera(); the refused call
        // adds neither a show nor a box.
        QCOMPARE(loadingShows(), 2);
    }

    void clearResetsEveryTable()
    {
        QLUTDrawWidget editor;
        QVERIFY(loaded(editor, kId));
        // Curve is selected while clearing, yet the fold and free tables are checked too: the
        // reset must not stop at the type on display.
        editor.setLineType(QLUTDrawWidget::Curve);
        editor.clearLUT();
        // After clearing, the fold line reaches the full 4095, whereas the free points keep the
        // slope of 4 and end at 4092.
        QCOMPARE(editor.foldPoints(), QVector<QPoint>({{0, 0}, {255, 1023}, {511, 2047}, {767, 3071}, {1023, 4095}}));
        QCOMPARE(editor.curvePoints()[0], QPoint(0, 0));
        QCOMPARE(editor.curvePoints()[511], QPoint(511, 2047));
        QCOMPARE(editor.curvePoints()[1023], QPoint(1023, 4095));
        for (int i = 0; i < 1024; ++i)
            QCOMPARE(editor.freePoint(i), QPoint(i, 4 * i));
        editor.setLineType(QLUTDrawWidget::FoldLine);
        const QVector<QPoint> line = editor.currentPoints();
        QCOMPARE(line.size(), 1024);
        // The first segment rises 1023 over 255 columns, about 4.01 per column, which is cut to 4.
        QCOMPARE(line[1], QPoint(1, 4));
        QCOMPARE(line[1023], QPoint(1023, 4095));
        for (int i = 0; i < 1024; ++i)
            QCOMPARE(line[i].x(), i);
    }

    void pressZonesOfTheFoldLine_data()
    {
        QTest::addColumn<int>("px");
        QTest::addColumn<int>("nPoint");
        // Between points 1 (255) and 2 (511), whose midpoint is 383.
        QTest::newRow("left of the midpoint") << 75 << 1;
        QTest::newRow("right of the midpoint") << 105 << 2;
    }
    void pressZonesOfTheFoldLine()
    {
        QFETCH(int, px);
        QFETCH(int, nPoint);
        QLUTDrawWidget editor;
        // Gives the editor its ranges and 1024 entries without a camera; clearLUT() then lays the
        // known fold line.
        editor.setLUTPoints(1023, 4095, QVector<QPoint>(1024, QPoint()), QLUTDrawWidget::FoldLine);
        editor.clearLUT();
        const int c = int(px * 1023.0f / 240.0f);
        // Value of the segment from (255, 1023) to (511, 2047) at column c: for 319 it is 1023 + 4
        // * 64 = 1279.
        const int h = int(1023.0f + (2047.0f - 1023.0f) / 256.0f * float(c - 255));
        QTest::mousePress(&editor, Qt::LeftButton, Qt::NoModifier, at(px, int(h / (4095.0f / 240.0f))));
        QCOMPARE(editor.foldPoints()[nPoint].x(), c);
        // The press moves the point to the clicked column but keeps it on the line. Pixel row 74
        // alone would mean 1262, so a tolerance of 1 shows that the height comes from the segment
        // and not from the mouse.
        QVERIFY(std::abs(editor.foldPoints()[nPoint].y() - h) <= 1);
        QTest::mouseMove(&editor, at(px, 200));
        QTest::mouseRelease(&editor, Qt::LeftButton, Qt::NoModifier, at(px, 200));
        // Dragging takes over the height of the mouse: 200 * 4095 / 240 = 3412.5, cut to 3412.
        QCOMPARE(editor.foldPoints()[nPoint], QPoint(c, int(200 * 4095.0f / 240.0f)));
    }

    void anInnerFoldPointNeverReachesItsNeighbour()
    {
        QLUTDrawWidget editor;
        editor.setLUTPoints(1023, 4095, QVector<QPoint>(1024, QPoint()), QLUTDrawWidget::FoldLine);
        // Zooming at the origin keeps column 0 at the left edge while the window shrinks to about
        // 1023 / 10.92, or 94 columns. One pixel is then less than half a column, so the press
        // below falls into column 0, where point 0 already sits.
        editor.clearLUT();
        for (int i = 0; i < 49; ++i)
            wheel(&editor, at(0, 0), 120);
        QCOMPARE(editor.visibleWindow().left(), 0);
        QTest::mousePress(&editor, Qt::LeftButton, Qt::NoModifier, at(1, 0));
        // The point has to stop at column 1; sharing column 0 with its neighbour would leave a
        // segment of zero width.
        QVERIFY(editor.foldPoints()[1].x() >= 1);
        QCOMPARE(editor.foldPoints()[0], QPoint(0, 0));
        QTest::mouseRelease(&editor, Qt::LeftButton, Qt::NoModifier, at(1, 0));
        QVERIFY(editor.readOut(at(1, 0)).contains(','));
        const QVector<QPoint> line = editor.currentPoints();
        QCOMPARE(line.size(), 1024);
    }

    void draggingTheCurveMovesItsMiddle()
    {
        QLUTDrawWidget editor;
        QVERIFY(loaded(editor, kId));
        editor.setLineType(QLUTDrawWidget::Curve);
        const int c = int(71 * 1023.0f / 240.0f);
        // (71, 71) lies on the loaded diagonal, so the press takes hold of the curve; the drag to
        // height 176 then moves its middle to column 302 with value 3003.
        QTest::mousePress(&editor, Qt::LeftButton, Qt::NoModifier, at(71, 71));
        QTest::mouseMove(&editor, at(71, 176));
        QTest::mouseRelease(&editor, Qt::LeftButton, Qt::NoModifier, at(71, 176));
        const QVector<QPoint> curve = editor.currentPoints();
        QCOMPARE(editor.curveMiddle(), c);
        QCOMPARE(curve[c], QPoint(c, int(176 * 4095.0f / 240.0f)));
        // Flat at the middle: both neighbours lie just below it.
        QVERIFY(curve[c].y() - curve[c - 1].y() <= 10);
        QVERIFY(curve[c].y() - curve[c + 1].y() <= 10);
        QVERIFY(curve[c - 1].y() <= curve[c].y() && curve[c + 1].y() <= curve[c].y());

        QTest::mousePress(&editor, Qt::LeftButton, Qt::NoModifier, at(240, 240));
        QTest::mouseRelease(&editor, Qt::LeftButton, Qt::NoModifier, at(240, 230));
        editor.currentPoints();
        // Taking hold of the curve at its right end instead puts the middle back to column 511.
        QCOMPARE(editor.curveMiddle(), 511);
    }

    void zoomStepsAndTheReadOut()
    {
        QLUTDrawWidget editor;
        editor.setLUTPoints(1023, 4095, QVector<QPoint>(1024, QPoint()), QLUTDrawWidget::FoldLine);
        editor.clearLUT();
        QCOMPARE(editor.readOut(at(240, 120)).section(',', 0, 0), QStringLiteral("1023"));
        // Zooming out from the full view does nothing: step 0 is the lower limit.
        wheel(&editor, at(120, 120), -120);
        QCOMPARE(editor.zoomStep(), 0);
        float fExpected = 1.0f;
        // The factor is multiplied up step by step in float, as a power computed in one go could
        // round differently. 1.05 to the 49th is about 10.92.
        for (int i = 0; i < 49; ++i) {
            wheel(&editor, at(120, 120), 120);
            fExpected *= 1.05f;
        }
        QCOMPARE(editor.zoomStep(), 49);
        QCOMPARE(editor.zoom(), fExpected);
        QCOMPARE(QString::number(editor.zoom(), 'f', 2), QStringLiteral("10.92"));
        const QRect window = editor.visibleWindow();
        wheel(&editor, at(120, 120), 120);
        // Step 49 is the upper limit, so one more notch changes neither the step nor the window.
        QCOMPARE(editor.zoomStep(), 49);
        QCOMPARE(editor.visibleWindow(), window);
        QVERIFY(window.left() > 0 && window.right() < 1023);
    }

    void paintingShowsThePlotAndTheCurve()
    {
        QLUTDrawWidget fresh;
        const QImage empty = fresh.grab().toImage();
        QCOMPARE(empty.pixel(45, 45) & 0xFFFFFF, 0x424347u);
        for (int k = 0; k <= 4; ++k) {
            // Grid lines lie 60 pixels apart from 30 on; the last one is drawn at 269, the final
            // pixel of the 240 wide plot, hence the minus one. The other coordinate, 100, lies
            // between two lines, so only the tested line can be hit.
            QCOMPARE(empty.pixel(30 + 60 * k - (k == 4), 100) & 0xFFFFFF, 0x262829u);
            QCOMPARE(empty.pixel(100, 30 + 60 * k - (k == 4)) & 0xFFFFFF, 0x262829u);
        }
        // Without a table there is no curve, so its colour must be missing altogether; this makes
        // the counts below meaningful.
        QCOMPARE(colourCount(empty, qRgb(0x0B, 0xA3, 0x5A)), 0);

        QLUTDrawWidget editor;
        QVERIFY(loaded(editor, kId));
        for (int nType = 0; nType < 4; ++nType) {
            editor.setLineType(nType);
            const QImage image = editor.grab().toImage();
            QVERIFY2(colourCount(image, qRgb(0x0B, 0xA3, 0x5A)) > 100, qPrintable(QString::number(nType)));
        }
    }

    void theExportAfterClearIsTheFoldLine()
    {
        QLUTDrawWidget editor;
        editor.clearLUT();
        const QString path = m_files.filePath("fold.txt");
        QVERIFY(exportTo(editor, path));
        QCOMPARE(boxTexts(), QStringList{"Exporting to file completed."});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.startsWith("0\r\n0\r\n1\r\n4\r\n"));
        QVERIFY(text.endsWith("1023\r\n4095\r\n"));
        // 1024 points, each written as one line for the index and one for the value.
        QCOMPARE(text.count("\r\n"), 2048);
        QByteArray expected;
        for (const QPoint& point : editor.currentPoints())
            expected += QByteArray::number(point.x()) + "\r\n" + QByteArray::number(point.y()) + "\r\n";
        QCOMPARE(text, expected);
        // A cancelled dialog writes nothing and says nothing.
        ZYQCustom::Test::clearLog();
        ZYQCustom::Test::pushAnswer(QString());
        emit editor.SigSaveToFile();
        // Something that must not happen can't be waited for, so the event loop simply gets a
        // short time in which a box could appear.
        QTest::qWait(50);
        QVERIFY(boxTexts().isEmpty());
    }

    void importTable_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("ok");
        QByteArray full;
        // A falling table, 4095 - 2 * i from 4095 down to 2049, which can't be mistaken for the
        // rising default.
        for (int i = 0; i < 1024; ++i)
            full += QByteArray::number(i) + "\r\n" + QByteArray::number(4095 - 4 * i / 2) + "\r\n";
        QByteArray lf = full;
        lf.replace("\r\n", "\n");
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("not a number") << QByteArray("abc\r\n0\r\n") << false;
        // The rows edit a copy, since replace() works in place. The pattern occurs once, because
        // 4095 is only the value of the first pair.
        QTest::newRow("index 1024") << QByteArray(full).replace("0\r\n4095\r\n1\r\n", "1024\r\n4095\r\n1\r\n") << false;
        QTest::newRow("value 4096") << QByteArray(full).replace("0\r\n4095\r\n1\r\n", "0\r\n4096\r\n1\r\n") << false;
        QTest::newRow("negative") << QByteArray(full).replace("0\r\n4095\r\n1\r\n", "-1\r\n4095\r\n1\r\n") << false;
        // Cuts the final value and leaves its index behind: 1023 whole pairs and half of another.
        QTest::newRow("last value missing") << full.left(full.size() - QByteArray("2049\r\n").size()) << false;
        QTest::newRow("1025 pairs") << full + "0\r\n0\r\n" << false;
        // Fewer pairs than the LUT holds would leave the rest of the table as it was.
        QTest::newRow("10 pairs") << full.left(full.indexOf("\r\n10\r\n") + 2) << false;
        QTest::newRow("1023 pairs") << full.left(full.indexOf("\r\n1023\r\n") + 2) << false;
        QTest::newRow("exactly 1024") << full << true;
        QTest::newRow("LF line ends") << lf << true;
    }
    void importTable()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, ok);
        QLUTDrawWidget editor;
        // The starting value 7 appears in no import row, so a table that was partly overwritten
        // before the failure would show in the comparison.
        editor.setLUTPoints(1023, 4095, QVector<QPoint>(1024, QPoint(0, 7)), QLUTDrawWidget::FoldLine);
        const QVector<QPoint> before = editor.lutPoints();
        QVERIFY(import(editor, writeFile(QString::fromLatin1(QTest::currentDataTag()) + ".txt", content)));
        if (!ok) {
            QCOMPARE(boxTexts(), QStringList{"Failed to import file. Incorrect file format."});
            QCOMPARE(editor.lutPoints(), before);
            return;
        }
        QCOMPARE(boxTexts(), QStringList{"Importing from file completed."});
        QCOMPARE(editor.lutPoints().size(), 1024);
        QCOMPARE(editor.lutPoints()[10], QPoint(10, 4095 - 20));
        // The import renews the fold and free tables as well: column 511 holds 4095 - 2 * 511 =
        // 3073.
        QCOMPARE(editor.foldPoints()[2], QPoint(511, 4095 - 1022));
        QCOMPARE(editor.freePoint(1023), QPoint(1023, 4095 - 2046));
    }

    void aFullDiskLeavesNoFile()
    {
        SmallFileSystem disk(64);
        QVERIFY(disk.isMounted());
        // The disk is full before the export starts, and a failed export must not leave an empty
        // or partial file behind.
        disk.fill();
        QLUTDrawWidget editor;
        editor.clearLUT();
        const QString path = disk.path("lut.txt");
        QVERIFY(exportTo(editor, path));
        QCOMPARE(boxTexts(), QStringList{"File opreation failed, possable storage disk is full."});
        QVERIFY(!QFile::exists(path));
    }

    void aFileThatCannotBeReplacedStaysAsItWas()
    {
        SmallFileSystem disk(64);
        QVERIFY(disk.isMounted());
        const QString path = disk.path("old.txt");
        {
            // The inner scope closes the file before the remount; Linux refuses to make a file
            // system read-only while a file on it is open for writing.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("old");
        }
        QCOMPARE(mount(nullptr, QFile::encodeName(disk.path()).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        QLUTDrawWidget editor;
        editor.clearLUT();
        QVERIFY(exportTo(editor, path));
        QCOMPARE(boxTexts(), QStringList{"File opreation failed, possable storage disk is full."});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The failed export must not have truncated or removed the earlier file.
        QCOMPARE(file.readAll(), QByteArray("old"));
    }

    void aConstantTableMakesAConstantImage()
    {
        QCameraTask* pTask = QCameraTaskManager::GetInstance()->FindCameraTask(kId)->GetCameraTask();
        // Mono8 has one byte per pixel, so the frame can be checked byte by byte. Neither this
        // format nor the constant table is put back afterwards, so a later test that expects the
        // camera's initial table would fail.
        QVERIFY(pTask->GetNodeAccess().setEnum(QStringLiteral("PixelFormat"), YV_PIXEL_Mono8));
        QLUTDrawWidget editor;
        QVERIFY(loaded(editor, kId));
        QByteArray constant;
        for (int i = 0; i < 1024; ++i)
            constant += QByteArray::number(i) + "\r\n2048\r\n";
        QVERIFY(import(editor, writeFile("constant.txt", constant)));
        QCOMPARE(boxTexts(), QStringList{"Importing from file completed."});
        // Drops the import's box, which would otherwise stay in the list compared below, and
        // restarts the count of loading shows: one for applying and one for the reload make the 2.
        ZYQCustom::Test::clearLog();
        editor.setToCamera();
        QTRY_COMPARE_WITH_TIMEOUT(boxTexts(), QStringList{"Applied to camera successfully."}, 30000);
        // The reload that follows shows what the camera holds.
        QTRY_VERIFY_WITH_TIMEOUT(!editor.thread()->isRunning() && loadingShows() == 2, 30000);
        // value() returns a null point while the table is shorter than that, so polling it is
        // harmless.
        QTRY_COMPARE_WITH_TIMEOUT(editor.lutPoints().value(5), QPoint(5, 2048), 30000);

        QVERIFY(pTask->GetNodeAccess().setBool(QStringLiteral("LUTEnable"), true));
        QCOMPARE(pTask->StartGrabbing(), 0);
        YV_FRAME_OUT_INFO stInfo{};
        QTRY_VERIFY_WITH_TIMEOUT(pTask->GetFrameSpecInfo(&stInfo) && stInfo.nFrameLen > 0, 20000);
        // A frame taken after the table is in.
        QTest::qWait(300);
        QVERIFY(pTask->GetFrameSpecInfo(&stInfo));
        QByteArray frame(int(stInfo.nFrameLen) + 256, '\0');
        QVERIFY(pTask->GetCurrentFrameData(reinterpret_cast<unsigned char*>(frame.data()), unsigned(frame.size())));
        pTask->StopGrabbing();
        pTask->GetNodeAccess().setBool(QStringLiteral("LUTEnable"), false);
        const QByteArray pixels = frame.left(int(stInfo.nFrameLen));
        // Every pixel maps to 2048 of 4096 levels, which is 128 of 256 in an 8 bit image.
        QCOMPARE(pixels.count(char(128)), pixels.size());
    }

    void aLostCameraAndACameraWithoutTableFail()
    {
        NetnsPair pair;
        QString why;
        if (!pair.createAndEnterHost(&why))
            QSKIP(qPrintable("no namespace pair: " + why));
        // Runs on every way out, including the early return of a failed QVERIFY, and after the
        // fake camera of the loop has been destroyed.
        const auto done = qScopeGuard([&pair] { pair.destroy(); });
        for (bool bOwnXml : {false, true}) {
            FakeGvCamera fake;
            fake.setNamespace(pair.camera(), NetnsPair::kCameraAddress);
            fake.setOwnXml(bOwnXml);
            YV_CC_DEVICE_INFO info{};
            QVERIFY2(fake.start(bOwnXml ? "TQLUT0002" : "TQLUT0001", &info, &why), qPrintable(why));
            const int nId = kId + 1;
            QVERIFY(VirtualCameraTask::open(nId, info));
            {
                // The inner scope ends the editor and its thread before the camera they use is
                // closed.
                QLUTDrawWidget editor;
                QSignalSpy end(editor.thread(), &YVSLUTThread::SigThreadEnd);
                editor.setCameraId(nId);
                // loaded() won't do here: the camera without a table never delivers 1024 points,
                // so the end of the thread is awaited instead.
                QTRY_VERIFY_WITH_TIMEOUT(!end.isEmpty(), 60000);
                // What the thread sent before its end is queued for the editor.
                QCoreApplication::processEvents();
                ZYQCustom::Test::clearLog();
                if (!bOwnXml) {
                    QCOMPARE(editor.lutPoints().size(), 1024);
                    editor.setToCamera();
                    // Killed right after the transfer is requested, with no event loop in between,
                    // so the apply can't have been reported as done yet.
                    fake.kill();
                    QTRY_VERIFY_WITH_TIMEOUT(!boxTexts().isEmpty(), 120000);
                    QCOMPARE(boxTexts(), QStringList{"Failed to apply to camera."});
                    QTRY_VERIFY_WITH_TIMEOUT(!editor.thread()->isRunning() && loadingShows() == 2, 120000);
                    // The reload after the failed apply fails too, and the editor keeps the table
                    // it had instead of emptying it.
                    QCOMPARE(editor.lutPoints().size(), 1024);
                } else {
                    QVERIFY(editor.lutPoints().isEmpty());
                    editor.loadFromCamera();
                    QTRY_COMPARE_WITH_TIMEOUT(boxTexts(), QStringList{"Failed to load from camera."}, 60000);
                    QVERIFY(editor.lutPoints().isEmpty());
                }
            }
            VirtualCameraTask::close(nId);
            fake.stop();
        }
    }
};

NETNS_TEST_MAIN(tst_QLUTDrawWidget)
#include "tst_QLUTDrawWidget.moc"
