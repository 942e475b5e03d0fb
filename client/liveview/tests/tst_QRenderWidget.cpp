// A render view of the virtual camera as the central window drives it: the
// image area shows new frames while grabbing, "NO VIDEO" before the first one.
#include "NetnsProcess.h"
#include "CommonInterface.h"
#include "LiveViewFixture.h"
#include "QEmbededdedImgInfoWidget.h"
#include "QFunction.h"
#include "QLocalCfg.h"
#include "QPrevStatusBar.h"
#include "QPreviewWidget.h"
#include "QRenderToolBar.h"
#include "TestRoot.h"
#include "TextContrast.h"
#include "YVSCollectionWidget.h"
#include "YVSInterface.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomTableWidget.h"

#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QRegularExpressionMatch>

#include <algorithm>
#include <cmath>

namespace {

// The camera tests share this one number, and cleanup() closes it, so a test must open the virtual
// camera itself instead of expecting one left over.
const int kCamera = 3;

// True when the picture holds more than one colour.
bool showsPicture(const QImage& image)
{
    // Compares a grid of every fourth pixel in both directions with the top left one. A detail
    // narrower than four pixels can slip through the grid, and the image must have at least one
    // pixel.
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

// The colour of the preview beside its image area, half way to the preview's
// edge on the axis the fitted picture leaves free; invalid without such a margin.
QColor besideThePicture(QPreviewWidget* pPreview)
{
    // This geometry is used directly as coordinates in the grabbed picture, so the display widget
    // has to be placed relative to the preview, at one picture pixel per widget unit.
    const QRect area = pPreview->GetDisplayWidget()->geometry();
    const QImage shot = pPreview->grab().toImage();
    // A margin of one or two pixels counts as none. With the image area starting at x = 40, the
    // sample is taken at x = 20, level with the area's centre. The side margin is tried first,
    // then the one above.
    if (area.left() > 2)
        return QColor(shot.pixel(area.left() / 2, area.center().y()));
    if (area.top() > 2)
        return QColor(shot.pixel(area.center().x(), area.top() / 2));
    // An invalid colour equals no real one, so a caller comparing it with the fill fails when the
    // picture left no margin, instead of passing without having looked.
    return QColor();
}

} // namespace

// Drives a render view and its camera task together. The two are told separately: the task starts
// or stops first, then the view hears of it through OnStartGrabbing() or OnStopGrabbing(). Frames,
// rates and layouts arrive later through the event loop, so the tests poll with the QTRY macros
// and read plain values once the state they need is reached.
class tst_QRenderWidget : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so paths taken from it stay usable throughout the tests.
    TestRoot m_root;

private slots:
    void initTestCase()
    {
        // A failure in initTestCase() makes Qt Test skip the test functions, so none of them runs
        // without a valid root.
        QVERIFY(m_root.isValid());
        QVERIFY(QFunction::GetInstance());
    }
    // Runs after each test function and each data row, also when a check failed and returned
    // early. It covers the camera's number; the view of a local file has to be removed by its own
    // test.
    void cleanup() { LiveViewFixture::closeCamera(kCamera); }

    void grabbingViewPaintsNewFrames();
    void fittedFrameHasTheFillBesideIt();
    void liveViewOffStopsFrames();
    void readOutsOfARealGrab_data();
    void readOutsOfARealGrab();
    void hiddenViewReportsDisplayRateZero();
    void statusItemsStayReadable_data();
    void statusItemsStayReadable();
    void locationAndColourReadOuts();
    void localImageFileShowsItsPictureAndItems();
    void yuvOfAScreenPixel_data();
    void yuvOfAScreenPixel();

private:
    // An opened, shown and grabbing view of the virtual camera.
    QRenderWidget* startView(QCameraTask** ppTask, bool bChunk = false)
    {
        // The steps can fail, and a QVERIFY cannot be used in a function that returns a pointer,
        // so each failure gives nullptr. *ppTask is written at the very end: a caller that has
        // checked the view may use the task as well.
        QCameraTask* pTask = LiveViewFixture::openVirtualCamera(kCamera);
        if (!pTask)
            return nullptr;
        QRenderWidget* pView = COMMONINTERFACE::GetRenderWidget(kCamera);
        pView->resize(640, 480);
        pView->show();
        if (!QTest::qWaitForWindowExposed(pView))
            return nullptr;
        pView->AttachCamera();
        pView->OnDispalyRateChanged(QLocalCfg::GetInstance()->GetDisplayRate());
        // The node is written before grabbing starts and only when chunk data is asked for; with
        // bChunk false the condition stops at its first half and the camera keeps its setting.
        if (bChunk && !pTask->GetNodeAccess().setBool(QStringLiteral("ChunkModeActive"), true))
            return nullptr;
        // Zero means success here, as everywhere these tests start or stop the task.
        if (pTask->StartGrabbing() != 0)
            return nullptr;
        pView->OnStartGrabbing();
        *ppTask = pTask;
        return pView;
    }
    // Reads the first row, so it suits tables to which a test has added a single camera. A missing
    // item gives an empty text, which fails the comparison instead of dereferencing null.
    static QString cell(QTableWidget* pTable, int nColumn)
    {
        QTableWidgetItem* pItem = pTable->item(0, nColumn);
        return pItem ? pItem->text() : QString();
    }
};

void tst_QRenderWidget::grabbingViewPaintsNewFrames()
{
    QCameraTask* pTask = LiveViewFixture::openVirtualCamera(kCamera);
    QVERIFY(pTask);
    QRenderWidget* pView = COMMONINTERFACE::GetRenderWidget(kCamera);
    QVERIFY(pView && pView->GetCameraID() == kCamera);
    pView->resize(640, 480);
    pView->show();
    QVERIFY(QTest::qWaitForWindowExposed(pView));
    pView->AttachCamera();
    pView->OnDispalyRateChanged(QLocalCfg::GetInstance()->GetDisplayRate());

    // Before the first frame the preview shows the no-video picture over its fill.
    const QImage idle = pView->GetPreviewWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // A point close to the corner, clear of the no-video picture, must show the bare fill.
    QCOMPARE(QColor(idle.pixel(2, 2)), QColor(QStringLiteral("#262626")));
    // The fill alone would be one colour, so a second colour proves that something is drawn over
    // it.
    QVERIFY(showsPicture(idle));
    const QRect caption = TextContrast::lowestBand(idle);
    // The band must be tall enough to be a line of text before its contrast is judged; otherwise a
    // thin stray line could pass for the caption.
    QVERIFY(caption.height() >= 8);
    QVERIFY2(TextContrast::shown(idle, caption) >= ZYQCustom::kReadableContrast,
        qPrintable(QString::number(TextContrast::shown(idle, caption))));

    QCOMPARE(pTask->StartGrabbing(), 0);
    pView->OnStartGrabbing();
    QTRY_VERIFY(LiveViewFixture::paintCount(pView) > 2);
    QTRY_VERIFY(pView->GetDisplayWidget()->isVisible());
    const QImage first = LiveViewFixture::imageArea(pView);
    QVERIFY(showsPicture(first));
    // Paint counts also grow when the same picture is painted again. A changed image area shows
    // that new content arrives.
    QTRY_VERIFY(LiveViewFixture::imageArea(pView) != first);
    // Saves a picture of the view to the path in this variable; when it is unset or empty nothing
    // is written.
    if (!qEnvironmentVariableIsEmpty("TQLV_SHOT"))
        pView->grab().save(qEnvironmentVariable("TQLV_SHOT"));

    QCOMPARE(pTask->StopGrabbing(), 0);
    pView->OnStopGrabbing();
}

void tst_QRenderWidget::fittedFrameHasTheFillBesideIt()
{
    QCameraTask* pTask = LiveViewFixture::openVirtualCamera(kCamera);
    QVERIFY(pTask);
    QRenderWidget* pView = COMMONINTERFACE::GetRenderWidget(kCamera);
    pView->resize(640, 480);
    pView->show();
    QVERIFY(QTest::qWaitForWindowExposed(pView));
    pView->AttachCamera();
    pView->OnDispalyRateChanged(QLocalCfg::GetInstance()->GetDisplayRate());
    // The first frame is fitted before the view hears that grabbing started, as on a busy machine.
    QCOMPARE(pTask->StartGrabbing(), 0);
    QPreviewWidget* pPreview = pView->GetPreviewWidget();
    // The wait has to stand between starting the task and telling the view. startView() makes the
    // two calls back to back and would not guarantee this order.
    QTRY_VERIFY(pTask->HasImage() && pView->GetDisplayWidget()->isVisible() && pPreview->IsFitted());
    pView->OnStartGrabbing();
    QTRY_VERIFY(LiveViewFixture::paintCount(pView) > 2);
    // The colour is taken while the view still grabs but compared after the stop: a failing
    // QCOMPARE returns at once and would skip stopping the task.
    const QColor beside = besideThePicture(pPreview);
    QCOMPARE(pTask->StopGrabbing(), 0);
    pView->OnStopGrabbing();
    QCOMPARE(beside, QColor(QStringLiteral("#262626")));
}

void tst_QRenderWidget::liveViewOffStopsFrames()
{
    QCameraTask* pTask = nullptr;
    QRenderWidget* pView = startView(&pTask);
    QVERIFY(pView);
    QTRY_VERIFY(LiveViewFixture::paintCount(pView) > 2);
    // The live-view button of the docked bar, as the user clicks it.
    QRenderToolBar* pBar = pView->GetDockToolBar();
    QVERIFY(pBar && pBar->isVisible());
    pBar->GetButton(QRenderToolBar::IdDisplay)->click();
    // The task, the view and the tool bar each answer for the live state, and one click has to
    // bring all three into line.
    QVERIFY(!pTask->IsLiveViewOn());
    QVERIFY(!pView->IsLiveViewOn());
    QVERIFY(!pBar->IsLiveView());
    // The target is looked up by the native window of the display widget. Its count tells
    // presented frames apart from those that merely reach the task.
    const std::shared_ptr<RenderTarget> target = RenderTarget::find(pView->GetDisplayWidget()->winId());
    QVERIFY(target);
    // One frame may be on its way; after that none come while frames keep arriving.
    const unsigned int nFrames = pTask->GetFrameCount();
    // Lets the frame already on its way through before the baseline is read. With nFrames = 100
    // the baseline is taken once the task has counted at least 103.
    QTRY_VERIFY(pTask->GetFrameCount() > nFrames + 2);
    const quint64 nPresented = target->presentCount();
    // About ten more frames have to arrive before the count is judged; otherwise an unchanged
    // count could just mean that the camera was slow. From a baseline of 40 presented frames, 41
    // still passes and 42 fails.
    QTRY_VERIFY(pTask->GetFrameCount() > nFrames + 12);
    QVERIFY(target->presentCount() <= nPresented + 1);
    // The same button switches back on, and presenting must resume without a restart of the
    // grabbing.
    pBar->GetButton(QRenderToolBar::IdDisplay)->click();
    QVERIFY(pTask->IsLiveViewOn());
    QTRY_VERIFY(target->presentCount() > nPresented + 2);

    QCOMPARE(pTask->StopGrabbing(), 0);
    pView->OnStopGrabbing();
    // After the stop the image number is the task's own count, in the bar and the window.
    QCOMPARE(pView->GetStatusBar()->ItemText(QPrevStatusBar::ItemImageNumber),
        QStringLiteral("Image Number: %1").arg(pTask->GetFrameCount()));
    QCOMPARE(pView->GetCaptureInfo().strImageNumber, QString::number(pTask->GetFrameCount()));
    // The rates are those of the stopped camera, not the last ones read while grabbing.
    QCOMPARE(pView->GetStatusBar()->ItemText(QPrevStatusBar::ItemAcquisitionRate),
        QStringLiteral("Acquisition Rate: 0.00fps"));
    QCOMPARE(pView->GetStatusBar()->ItemText(QPrevStatusBar::ItemDisplayRate), QStringLiteral("Display Rate: 0fps"));
    QCOMPARE(pView->GetStatusBar()->ItemText(QPrevStatusBar::ItemBandwidth), QStringLiteral("BW: 0.0Mbps"));
}

void tst_QRenderWidget::readOutsOfARealGrab_data()
{
    QTest::addColumn<bool>("chunk");
    QTest::newRow("frame information layout") << false;
    QTest::newRow("chunk layout") << true;
}

void tst_QRenderWidget::readOutsOfARealGrab()
{
    QFETCH(bool, chunk);
    YVSCollectionWidget collection;
    QEmbededdedImgInfoWidget embedded;
    COMMONINTERFACE::SetCollectionWidget(&collection);
    COMMONINTERFACE::SetImgInfoWidget(&embedded);
    // 638 is 0x27E and lacks the bit 0x4000, so the OR gives 0x427E. The flags are set before the
    // view starts, and the end of the test puts 638 back for the tests that follow.
    QLocalCfg::GetInstance()->SetStatusShowFlag(638 | 0x4000);
    QCameraTask* pTask = nullptr;
    QRenderWidget* pView = startView(&pTask, chunk);
    QVERIFY(pView);
    QCOMPARE(pTask->IsAltEmbeddedLayout(), chunk);
    COMMONINTERFACE::CollectionWidgetAddCamera(kCamera);
    COMMONINTERFACE::ImgInfoWidgetAddCamera(kCamera);
    _YVCC_FLOATVALUE_T stRate{};
    QVERIFY(pTask->GetNodeAccess().getFloat(QStringLiteral("ResultingFrameRate"), &stRate));
    const double fCameraRate = stRate.fCurValue;
    QVERIFY(fCameraRate > 0);

    // Wait for a settled measurement, then read what the user reads: the rate
    // the frames come at, never above the camera's own (a loaded machine may
    // not keep up with the camera).
    QTRY_VERIFY_WITH_TIMEOUT(pTask->GetActualFrameRate() > 0.0f, 20000);
    // Both rates are read afresh at each poll. With a camera rate of 20 and a measured 20.6, the
    // expected value is capped at 20 and a read-out from 19.6 to 20.4 counts as settled.
    const auto settled = [&] {
        const double fExpected = std::min(double(pTask->GetActualFrameRate()), fCameraRate);
        return std::fabs(pView->GetCaptureInfo().strAcquisitionRate.toDouble() - fExpected) <= 0.02 * fExpected;
    };
    QTRY_VERIFY_WITH_TIMEOUT(settled(), 20000);
    // One copy serves the comparisons below, so the status bar and the table are held against the
    // same reading.
    const YVSCaptureInfoThread::CCaptureInfo info = pView->GetCaptureInfo();
    const double fRate = info.strAcquisitionRate.toDouble();
    unsigned int w = 0, h = 0;
    pTask->GetImageSize(w, h);
    QCOMPARE(QStringLiteral("%1 * %2").arg(w).arg(h), QStringLiteral("2448 * 2048"));
    // One byte per pixel: 2448 x 2048 is 5,013,504 bytes, which at 10 frames a second makes about
    // 401.1 Mbps, and 3% of that allows 12 either way. The slack is needed because the frame rate
    // is read again after the snapshot.
    const double fBandwidth = double(w) * h * pTask->GetActualFrameRate() * 8 / 1e6;
    QVERIFY2(std::fabs(info.strBandwidth.toDouble() - fBandwidth) <= 0.03 * fBandwidth,
        qPrintable(info.strBandwidth + " vs " + QString::number(fBandwidth)));
    QCOMPARE(info.strTemperature, QStringLiteral("42.5℃"));

    // Called by hand, so the bar and the table are refreshed now and not at some later timer tick.
    pView->OnTimerUpdateFrameInfo();
    QPrevStatusBar* pBar = pView->GetStatusBar();
    QCOMPARE(pBar->ItemText(QPrevStatusBar::ItemResolution), QStringLiteral("2448 * 2048"));
    QCOMPARE(pBar->ItemText(QPrevStatusBar::ItemTemperature), QStringLiteral("Temperature: 42.5℃"));
    QCOMPARE(pBar->ItemText(QPrevStatusBar::ItemAcquisitionRate),
        QStringLiteral("Acquisition Rate: %1fps").arg(info.strAcquisitionRate));
    QTableWidget* pStats = collection.table();
    // Column 2 is left out here: it holds the frame count, which keeps moving until the camera
    // stops, and is checked at the end.
    QCOMPARE(cell(pStats, 0), QStringLiteral("VC-%1").arg(kCamera));
    QCOMPARE(cell(pStats, 1), info.strAcquisitionRate + QStringLiteral("fps"));
    QCOMPARE(cell(pStats, 3), info.strBandwidth + QStringLiteral("Mbps"));
    QCOMPARE(cell(pStats, 4), QStringLiteral("2448 * 2048"));
    QCOMPARE(cell(pStats, 5), info.strErrors);
    QCOMPARE(cell(pStats, 6), info.strPacketsLost);
    QVERIFY(fRate > 0);

    // Embedded information, by the layout's bits, once the frames carry every item.
    int nMask = 0;
    StructEmbeddedInfo st{};
    // Stopped before the mask is read, so no newer frame can come between the values fetched here
    // and those the view writes into the table.
    pTask->StopGrabbing();
    pTask->GetEmbeddedInfo(nMask, st);
    pView->OnTimerUpdateEmbeddedInfo();
    QTableWidget* pEmbedded = embedded.table();
    QCOMPARE(cell(pEmbedded, 0), QStringLiteral("VC-%1").arg(kCamera));
    // Each column shows its value exactly when the layout's bit of its item is set.
    const unsigned int bits[9] = {chunk ? 0x2u : 0x1u, chunk ? 0x4u : 0x2u, chunk ? 0x8u : 0x4u, chunk ? 0x10u : 0x8u,
        chunk ? 0x100000u : 0x10u, 0x20u, 0x40u, 0x80u, chunk ? 0x200000u : 0x100u};
    // The placeholders must match to the space: in the frame information layout the last one has
    // two spaces before W, in the chunk layout one.
    const QString blanks[9]
        = {QStringLiteral("--:--:--"), QStringLiteral("--"), QStringLiteral("--"), QStringLiteral("--"),
            QStringLiteral("--,--,--"), QStringLiteral("--"), QStringLiteral("--"), QStringLiteral("I:-- O:--"),
            chunk ? QStringLiteral("X:-- Y:-- W:-- H:--") : QStringLiteral("X:-- Y:--  W:-- H:--")};
    // Checks both directions at once. With a mask of 0x1 in the frame information layout, column 1
    // must hold a value and columns 2 to 9 must still show their placeholders.
    for (int i = 0; i < 9; ++i)
        QVERIFY2((cell(pEmbedded, i + 1) != blanks[i]) == bool(unsigned(nMask) & bits[i]),
            qPrintable(
                QStringLiteral("column %1: %2, mask %3").arg(i + 1).arg(cell(pEmbedded, i + 1)).arg(nMask, 0, 16)));
    if (unsigned(nMask) & bits[8])
        QCOMPARE(cell(pEmbedded, 9),
            QStringLiteral("X:%1 Y:%2 W:%3 H:%4").arg(st.nOffsetX).arg(st.nOffsetY).arg(st.nWidth).arg(st.nHeight));
    // Eight binary digits for each side; the chunk layout puts a space after "O:" and the other
    // does not, so the pattern depends on the row.
    if (unsigned(nMask) & bits[7])
        QVERIFY(QRegularExpression(
            chunk ? QStringLiteral("^I:[01]{8} O: [01]{8}$") : QStringLiteral("^I:[01]{8} O:[01]{8}$"))
                    .match(cell(pEmbedded, 8))
                    .hasMatch());

    pView->OnStopGrabbing();
    QCOMPARE(cell(pStats, 2), QString::number(pTask->GetFrameCount()));
    // Both widgets are locals of this function, so they are unregistered before it returns and
    // destroys them.
    COMMONINTERFACE::ResetCollectionWidget();
    COMMONINTERFACE::ResetImgInfoWidget();
    QLocalCfg::GetInstance()->SetStatusShowFlag(638);
}

void tst_QRenderWidget::hiddenViewReportsDisplayRateZero()
{
    YVSCollectionWidget collection;
    COMMONINTERFACE::SetCollectionWidget(&collection);
    QCameraTask* pTask = nullptr;
    QRenderWidget* pView = startView(&pTask);
    QVERIFY(pView);
    COMMONINTERFACE::CollectionWidgetAddCamera(kCamera);
    // Waits for a rate above zero first, so that the zero checked after hiding is a real change.
    QTRY_VERIFY(pView->GetCaptureInfo().strDisplayRate.toInt() > 0);
    pView->hide();
    // Hiding writes a bare "0" at once; the next frame information update replaces it with "0fps".
    // Both texts are checked, since each comes from a different step.
    QCOMPARE(cell(collection.table(), 9), QStringLiteral("0"));
    pView->OnTimerUpdateFrameInfo();
    QCOMPARE(cell(collection.table(), 9), QStringLiteral("0fps"));
    QCOMPARE(pView->GetStatusBar()->ItemText(QPrevStatusBar::ItemDisplayRate), QStringLiteral("Display Rate: 0fps"));
    QCOMPARE(pTask->StopGrabbing(), 0);
    pView->OnStopGrabbing();
    COMMONINTERFACE::ResetCollectionWidget();
}

void tst_QRenderWidget::statusItemsStayReadable_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("rows");
    // The main window's first size leaves the view about 590 pixels.
    QTest::newRow("the first window's view") << 590 << 2;
    QTest::newRow("a wide view") << 1400 << 1;
}

// Every shown item's whole text fits its label; where one row cannot hold them
// all, the bar grows a row rather than cutting them.
void tst_QRenderWidget::statusItemsStayReadable()
{
    QFETCH(int, width);
    QFETCH(int, rows);
    QCameraTask* pTask = nullptr;
    QRenderWidget* pView = startView(&pTask);
    QVERIFY(pView);
    pView->resize(width, 600);
    QTRY_VERIFY(pView->GetCaptureInfo().strAcquisitionRate.toDouble() > 0);
    pView->OnTimerUpdateFrameInfo();
    QPrevStatusBar* pBar = pView->GetStatusBar();
    // 4 pixels plus 25 for each row: 54 for two rows, 29 for one. The height is awaited because
    // the new width takes effect through the layout.
    QTRY_COMPARE(pBar->height(), 4 + 25 * rows);
    QList<QLabel*> shown;
    // Gathered after the bar has reached its height; labels of items that are switched off are not
    // visible and drop out.
    for (QLabel* pLabel : pBar->findChildren<QLabel*>())
        if (pLabel->isVisible())
            shown << pLabel;
    // A longer text lays the bar out again at the next turn of the event loop.
    const auto allFit = [&] {
        for (QLabel* pLabel : shown)
            if (pLabel->width() < pLabel->fontMetrics().horizontalAdvance(pLabel->text()) + 2)
                return false;
        return true;
    };
    QTRY_VERIFY(allFit());
    // An empty list would satisfy allFit(), so the number of labels is checked as well.
    QCOMPARE(shown.size(), 7);
    for (QLabel* pLabel : shown) {
        const int nText = pLabel->fontMetrics().horizontalAdvance(pLabel->text());
        QVERIFY2(pLabel->width() >= nText + 2,
            qPrintable(QStringLiteral("'%1': %2 of %3 pixels").arg(pLabel->text()).arg(pLabel->width()).arg(nText)));
        QVERIFY2(pBar->rect().contains(pLabel->geometry()), qPrintable(pLabel->text()));
        // Compares each label with the others, so two texts drawn over one another are caught even
        // when both are wide enough.
        for (QLabel* pOther : shown)
            QVERIFY2(pOther == pLabel || !pOther->geometry().intersects(pLabel->geometry()),
                qPrintable(pLabel->text() + QStringLiteral(" over ") + pOther->text()));
    }
    QCOMPARE(pTask->StopGrabbing(), 0);
    pView->OnStopGrabbing();
}

void tst_QRenderWidget::locationAndColourReadOuts()
{
    QCameraTask* pTask = nullptr;
    QRenderWidget* pView = startView(&pTask);
    QVERIFY(pView);
    QPreviewWidget* pPreview = pView->GetPreviewWidget();
    // The mapping depends on the frame size, so the first frame has to set it before a position is
    // tried.
    QTRY_VERIFY(pPreview->GetFrameWidth() == 2448);
    QSignalSpy mouse(pView, &QRenderWidget::SigMousePos);
    // The middle of the preview is the middle of the fitted frame.
    pView->OnPreviewWidgetMouseMove(QPoint(pPreview->width() / 2, pPreview->height() / 2));
    int x = 0, y = 0;
    QVERIFY(pPreview->MapToImagePixel(QPoint(pPreview->width() / 2, pPreview->height() / 2), x, y));
    QCOMPARE(pView->GetStatusBar()->ItemText(QPrevStatusBar::ItemLocation),
        QStringLiteral("Location: %1, %2").arg(x).arg(y));
    // The centre of 2448 x 2048 is (1224, 1024). In a view 480 high one preview pixel spans at
    // least 2048 / 480, about 4.3 frame pixels, so the exact centre cannot be demanded.
    QVERIFY(std::abs(x - 1224) <= 4 && std::abs(y - 1024) <= 4);
    QCOMPARE(mouse.size(), 1);
    QCOMPARE(mouse.first().at(0).toPoint(), QPoint(x, y));
    // Beside the fitted frame there is no image.
    pView->OnPreviewWidgetMouseMove(QPoint(1, 1));
    QCOMPARE(pView->GetStatusBar()->ItemText(QPrevStatusBar::ItemLocation), QStringLiteral("Location: --, --"));
    // The count stays at one: a point beside the image blanks the read-out but emits no position.
    QCOMPARE(mouse.size(), 1);
    // The colour read-out is the screen pixel's, and its YUV follows from it.
    const QString strRGB = pView->GetStatusBar()->ItemText(QPrevStatusBar::ItemRGB);
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^RGB: (\\d+) (\\d+) (\\d+)$")).match(strRGB);
    // A screen pixel may or may not have been read, and both outcomes are accepted; what must hold
    // is that RGB and YUV agree. The conversion is repeated with the view's own function, so its
    // numbers are checked separately in yuvOfAScreenPixel().
    if (m.hasMatch()) {
        unsigned int Y = 0, U = 0, V = 0;
        QRenderWidget::RgbToYuv(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), Y, U, V);
        QCOMPARE(pView->GetStatusBar()->ItemText(QPrevStatusBar::ItemYUV),
            QStringLiteral("YUV: %1 %2 %3").arg(Y).arg(U).arg(V));
    } else {
        QCOMPARE(strRGB, QStringLiteral("RGB: --"));
        QCOMPARE(pView->GetStatusBar()->ItemText(QPrevStatusBar::ItemYUV), QStringLiteral("YUV: --"));
    }
    QCOMPARE(pTask->StopGrabbing(), 0);
    pView->OnStopGrabbing();
}

void tst_QRenderWidget::localImageFileShowsItsPictureAndItems()
{
    // BMP stores these colours without loss, so the test can later ask for exactly (200, 40, 40)
    // in the image area.
    QImage picture(320, 200, QImage::Format_RGB888);
    picture.fill(QColor(200, 40, 40));
    const QString strPath = m_root.filePath(QStringLiteral("red picture.bmp"));
    QVERIFY(picture.save(strPath, "BMP"));
    // A negative number for which the view comes with a local task; no camera is opened in this
    // test.
    const int nLocal = -2;
    QRenderWidget* pView = COMMONINTERFACE::GetRenderWidget(nLocal);
    QVERIFY(pView->GetLocalTask());
    pView->resize(640, 480);
    pView->show();
    QVERIFY(QTest::qWaitForWindowExposed(pView));
    QVERIFY(pView->OpenLocalFile(strPath));
    QCOMPARE(pView->GetLocalFileName(), QStringLiteral("red picture.bmp"));
    // A single picture: resolution, location, RGB and YUV are the items; 32776 shows the resolution.
    QPrevStatusBar* pBar = pView->GetStatusBar();
    QTRY_COMPARE(pBar->ItemText(QPrevStatusBar::ItemResolution), QStringLiteral("320 * 200"));
    QVERIFY(pBar->IsItemShown(QPrevStatusBar::ItemResolution));
    QVERIFY(!pBar->IsItemShown(QPrevStatusBar::ItemFrames));
    QVERIFY(!pBar->IsItemShown(QPrevStatusBar::ItemAcquisitionRate));
    // The image area shows the picture.
    QTRY_VERIFY(LiveViewFixture::paintCount(pView) > 0);
    QTRY_COMPARE(QColor(LiveViewFixture::imageArea(pView).pixel(
                     pView->GetDisplayWidget()->width() / 2, pView->GetDisplayWidget()->height() / 2)),
        QColor(200, 40, 40));
    // Sampled now because the view is removed before the colour is compared.
    const QColor beside = besideThePicture(pView->GetPreviewWidget());
    // A single picture has nothing to play, record or switch live.
    QRenderToolBar* pTools = pView->GetDockToolBar();
    QVERIFY(pTools->isVisible());
    // isHidden() asks whether the button itself was hidden, whatever its parents' state, so it
    // does not depend on the bar being on screen.
    for (int nId :
        {QRenderToolBar::IdGrabbing, QRenderToolBar::IdDisplay, QRenderToolBar::IdRecord, QRenderToolBar::IdRecordEdit})
        QVERIFY2(pTools->GetButton(nId)->isHidden(), qPrintable(QString::number(nId)));
    QVERIFY(!pTools->GetButton(QRenderToolBar::IdSaveImg)->isHidden());
    // Closing the view releases its local task and tells the render area.
    QSignalSpy gone(pView, &QRenderWidget::SigLocalFileNumberDecrease);
    COMMONINTERFACE::RemoveRenderWidget(nLocal);
    QCOMPARE(gone.size(), 1);
    // Beside the fitted picture, the preview's own fill.
    QCOMPARE(beside, QColor(QStringLiteral("#262626")));
}

void tst_QRenderWidget::yuvOfAScreenPixel_data()
{
    QTest::addColumn<QColor>("pixel");
    QTest::addColumn<QVector<unsigned int>>("yuv");
    // Each row lists Y, U, V. Red's 76 fits the usual luma weight, 0.299 x 255 = 76.2 without its
    // fraction, while its V is held at the top of the range, 255. Black has no colour, so U and V
    // rest at the midpoint 128.
    QTest::newRow("white: V just below 128") << QColor(255, 255, 255) << QVector<unsigned int>{255, 128, 127};
    QTest::newRow("red: V clamped") << QColor(255, 0, 0) << QVector<unsigned int>{76, 90, 255};
    QTest::newRow("black") << QColor(0, 0, 0) << QVector<unsigned int>{0, 128, 128};
}

void tst_QRenderWidget::yuvOfAScreenPixel()
{
    QFETCH(QColor, pixel);
    QFETCH(QVector<unsigned int>, yuv);
    unsigned int y = 0, u = 0, v = 0;
    QRenderWidget::RgbToYuv(pixel.red(), pixel.green(), pixel.blue(), y, u, v);
    // The extra parentheses are needed: without them the preprocessor would split the braced list
    // at its commas into several macro arguments.
    QCOMPARE((QVector<unsigned int>{y, u, v}), yuv);
}

// The .moc include that follows is needed because the Q_OBJECT class is defined in this source
// file and not in a header.
NETNS_TEST_MAIN(tst_QRenderWidget)
#include "tst_QRenderWidget.moc"
