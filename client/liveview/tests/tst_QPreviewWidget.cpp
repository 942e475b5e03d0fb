// The preview's display model: the zoom table, fit and actual size, zooming
// about a point in every display rotation, the drawing tools' results and the
// overview's drag and wheel.
#include "NetnsProcess.h"
#include "CommonInterface.h"
#include "IYVSListen.h"
#include "LiveViewFixture.h"
#include "QFunction.h"
#include "QPreviewWidget.h"
#include "QSubPrevWidget.h"
#include "StructDrawRectInfo.h"
#include "TestRoot.h"
#include "YVSHistogramWidget.h"
#include "YVSListenManager.h"
#include "ZYQCustomCheckBox.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomDrawRectDialog.h"

#include <QDialog>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace {

const int kCamera = 4;
const int kLocal = -7;

class DrawListener : public IYVSListen
{
public:
    void onDrawRect(const StructDrawRectInfo& stInfo) override
    {
        m_records << stInfo;
        m_modeDuring << COMMONINTERFACE::GetDrawRectMode();
    }
    QList<StructDrawRectInfo> m_records;
    QList<DrawRectMode> m_modeDuring;
};

// A drag with the left button held, as the overview sees it.
void drag(QWidget* pWidget, const QPoint& from, const QPoint& to)
{
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(pWidget->mapToGlobal(to)), Qt::NoButton, Qt::LeftButton,
        Qt::NoModifier);
    QCoreApplication::sendEvent(pWidget, &move);
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, to);
}

// The frame pixel under a preview point.
QPoint pixelAt(const QPreviewWidget& preview, const QPoint& pt)
{
    int x = -1, y = -1;
    preview.MapToImagePixel(pt, x, y);
    return QPoint(x, y);
}

} // namespace

class tst_QPreviewWidget : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY(QFunction::GetInstance());
    }
    void cleanup()
    {
        COMMONINTERFACE::SetDrawRectMode(DrawRectMode::None);
        COMMONINTERFACE::SetCurrentCameraId(-1);
        LiveViewFixture::closeCamera(kCamera);
    }

    void zoomTableAndSteps_data();
    void zoomTableAndSteps();
    void fitsAFrameAndReadsOutTheZoom();
    void actualSizeOfASmallFrameIsTheFit();
    void zeroSizesChangeNothing();
    void zoomKeepsThePointUnderTheAnchor_data();
    void zoomKeepsThePointUnderTheAnchor();
    void drawResultSendsCodeEightAndLeavesTheMode();
    void histogramROIIsInFramePixelsAndTurnsWithTheImage();
    void overviewDragKeepsTheRegionSize();
    void overviewDragAt180MovesTheOtherWay();
    void overviewWheelZoomsThePreview();
    void aToolViewKeepsItsRectangleInItsOwnWindow();
    void pointerPositionOnlyWhileThePointerIsOver();
};

void tst_QPreviewWidget::zoomTableAndSteps_data()
{
    QTest::addColumn<float>("factor");
    QTest::addColumn<int>("step");
    QTest::newRow("1:1 is step 80") << 1.0f << 80;
    QTest::newRow("16 is the last step") << 16.0f << 137;
    QTest::newRow("above 16 stays at the last step") << 40.0f << 137;
    QTest::newRow("between two steps takes the lower") << 1.25f << 84;
    QTest::newRow("0.02 and below is step 0") << 0.01f << 0;
    QTest::newRow("just past step 81") << 1.0409f << 81;
}

void tst_QPreviewWidget::zoomTableAndSteps()
{
    QFETCH(float, factor);
    QFETCH(int, step);
    QPreviewWidget preview(kLocal);
    QCOMPARE(preview.GetZoomFactor(80), 1.0f);
    QCOMPARE(preview.GetZoomFactor(137), 16.0f);
    QVERIFY(std::fabs(preview.GetZoomFactor(81) - 1.0408f) < 0.001f);
    QVERIFY(std::fabs(preview.GetZoomFactor(79) - 0.9440f) < 0.001f);
    QCOMPARE(preview.FindZoomStep(factor), step);
    if (factor <= 0.02f)
        QCOMPARE(preview.GetZoomFactor(0), factor);
    else
        QCOMPARE(preview.GetZoomFactor(0), 0.02f);
}

void tst_QPreviewWidget::fitsAFrameAndReadsOutTheZoom()
{
    QPreviewWidget preview(kLocal);
    preview.resize(800, 800);
    QSignalSpy zoom(&preview, &QPreviewWidget::SigZoomInfo);
    preview.SetFrameSize(640, 480);
    tagFRRectF source, dest;
    preview.GetDisplayRect(source, dest);
    QCOMPARE(dest.fTop, 0.125f);
    QCOMPARE(dest.fBottom, 0.875f);
    QCOMPARE(dest.fLeft, 0.0f);
    QCOMPARE(dest.fRight, 1.0f);
    QCOMPARE(preview.GetDisplayWidth(), 800);
    QCOMPARE(preview.GetDisplayHeight(), 600);
    QCOMPARE(preview.GetZoomStep(), 84);
    QVERIFY(preview.IsFitted());
    QVERIFY(!zoom.isEmpty());
    QCOMPARE(zoom.last().at(0).toString(), QStringLiteral("125.0"));
    // The fitted frame fills the width: zooming out has nowhere to go.
    preview.ZoomOut();
    QCOMPARE(preview.GetZoomStep(), 84);
    QCOMPARE(preview.GetDisplayWidth(), 800);
}

void tst_QPreviewWidget::actualSizeOfASmallFrameIsTheFit()
{
    QPreviewWidget preview(kLocal);
    preview.resize(800, 800);
    preview.SetFrameSize(400, 300);
    preview.ActualSize();
    QVERIFY(preview.IsFitted());
    QCOMPARE(preview.GetZoomStep(), preview.FindZoomStep(2.0f));
    QCOMPARE(preview.GetDisplayWidth(), 800);

    // A frame larger than the preview is shown 1:1 and centred.
    preview.SetFrameSize(1600, 400);
    preview.ActualSize();
    QVERIFY(!preview.IsFitted());
    QCOMPARE(preview.GetZoomStep(), 80);
    tagFRRectF source, dest;
    preview.GetDisplayRect(source, dest);
    QCOMPARE(source.fLeft, 0.25f);
    QCOMPARE(source.fRight, 0.75f);
    QCOMPARE(dest.fTop, 0.25f);
    QCOMPARE(dest.fBottom, 0.75f);
}

void tst_QPreviewWidget::zeroSizesChangeNothing()
{
    QPreviewWidget preview(kLocal);
    preview.resize(800, 600);
    preview.FitToWindow(true);
    preview.ActualSize();
    preview.ZoomIn();
    preview.ZoomOut();
    preview.Zoom(QPoint(10, 10), 120);
    preview.ZoomAtPosition(1, QPointF(0.5, 0.5));
    QCOMPARE(preview.GetZoomStep(), 80);
    QCOMPARE(preview.GetDisplayWidth(), 0);
    int x = 0, y = 0;
    QVERIFY(!preview.MapToImagePixel(QPoint(10, 10), x, y));

    // A preview of no size divides by nothing either.
    preview.SetFrameSize(640, 480);
    preview.resize(0, 0);
    preview.ZoomIn();
    preview.Zoom(QPoint(0, 0), 120);
    preview.ZoomAtPosition(-1, QPointF(0.5, 0.5));
    QVERIFY(!preview.MapToImagePixel(QPoint(0, 0), x, y));
}

void tst_QPreviewWidget::zoomKeepsThePointUnderTheAnchor_data()
{
    QTest::addColumn<int>("quarterTurns");
    QTest::newRow("0 degrees") << 0;
    QTest::newRow("90 degrees") << 1;
    QTest::newRow("180 degrees") << 2;
    QTest::newRow("270 degrees") << 3;
}

void tst_QPreviewWidget::zoomKeepsThePointUnderTheAnchor()
{
    QFETCH(int, quarterTurns);
    QCameraTask* pTask = LiveViewFixture::openVirtualCamera(kCamera);
    QVERIFY(pTask);
    for (int i = 0; i < quarterTurns; ++i)
        pTask->RotatePlus90();
    QPreviewWidget preview(kCamera);
    preview.resize(600, 400);
    const bool bSwapped = quarterTurns % 2 == 1;
    preview.SetFrameSize(bSwapped ? 480 : 640, bSwapped ? 640 : 480);
    // The frame size resets the task's rotation; turn it again as the view does.
    for (int i = 0; i < quarterTurns; ++i)
        pTask->RotatePlus90();

    // Once the image overflows the preview on both axes nothing is centred any
    // more: from then on the frame point under the anchor stays there.
    const QPoint anchor(320, 150);
    while (preview.GetDisplayWidth() <= preview.width() || preview.GetDisplayHeight() <= preview.height())
        preview.Zoom(anchor, 120);
    const QPoint before = pixelAt(preview, anchor);
    QVERIFY(before.x() >= 0);
    for (int i = 0; i < 12; ++i) {
        preview.Zoom(anchor, 120);
        const QPoint after = pixelAt(preview, anchor);
        QVERIFY2(std::abs(after.x() - before.x()) <= 2 && std::abs(after.y() - before.y()) <= 2,
            qPrintable(QStringLiteral("step %1: (%2, %3) moved to (%4, %5)")
                           .arg(preview.GetZoomStep())
                           .arg(before.x())
                           .arg(before.y())
                           .arg(after.x())
                           .arg(after.y())));
    }
    QVERIFY(!preview.IsFitted());
    // Zooming out until the frame fits again snaps back to the fit.
    for (int i = 0; i < 60; ++i)
        preview.Zoom(anchor, -120);
    QVERIFY(preview.IsFitted());
}

void tst_QPreviewWidget::drawResultSendsCodeEightAndLeavesTheMode()
{
    DrawListener listener;
    YVSListenManager::instance()->addListen(&listener, 1);
    QPreviewWidget preview(kCamera);
    COMMONINTERFACE::SetCurrentCameraId(kCamera);
    COMMONINTERFACE::SetDrawRectMode(DrawRectMode::Aoi);
    preview.NotifyDrawRectResult(true);
    YVSListenManager::instance()->removeListen(&listener);
    QCOMPARE(listener.m_records.size(), 1);
    const StructDrawRectInfo info = listener.m_records.first();
    QVERIFY(info.bFinish);
    QVERIFY(!info.bRestore);
    QCOMPARE(info.nMode, 2);
    QCOMPARE(info.nAction, -1);
    QCOMPARE(info.nCameraID, kCamera);
    QCOMPARE(info.pSender, static_cast<const QObject*>(&preview));
    QCOMPARE(listener.m_modeDuring.first(), DrawRectMode::None);
    QCOMPARE(COMMONINTERFACE::GetDrawRectMode(), DrawRectMode::None);
    // The preview heard its own result: its dialog and bar are gone.
    QVERIFY(!preview.GetDrawRectDialog()->isVisible());
    QVERIFY(!preview.GetROIButtonBar()->isVisible());
}

void tst_QPreviewWidget::histogramROIIsInFramePixelsAndTurnsWithTheImage()
{
    QCameraTask* pTask = LiveViewFixture::openVirtualCamera(kCamera);
    QVERIFY(pTask);
    QRenderWidget* pView = COMMONINTERFACE::GetRenderWidget(kCamera);
    pView->resize(800, 600);
    pView->show();
    QVERIFY(QTest::qWaitForWindowExposed(pView));
    QPreviewWidget* pPreview = pView->GetPreviewWidget();
    pPreview->SetFrameSize(640, 480);
    YVSHistogramWidget* pHistogram = pView->GetHistogram();
    QVERIFY(pHistogram);

    // The area buttons act once the window has a result.
    pHistogram->show();
    const QByteArray frame(640 * 480, char(9));
    QTRY_VERIFY_WITH_TIMEOUT(
        (pHistogram->pushData(reinterpret_cast<const uchar*>(frame.constData()), uint(frame.size()), 640, 480, 0,
             0x01080001),
            pHistogram->resultCount() > 0),
        10000);

    // The area button puts the drawing dialog over the image, in frame pixels.
    pHistogram->areaButton()->click();
    ZYQCustomDrawRectDialog* pDlg = pPreview->GetHistogramRectDialog();
    QVERIFY(pDlg->isVisible());
    int mx = -1, my = -1, mw = 0, mh = 0;
    pDlg->cGetVirtualMaxRange(mx, my, mw, mh);
    QCOMPARE(QRect(mx, my, mw, mh), QRect(0, 0, 640, 480));
    pDlg->cSetVirtualRect(100, 50, 200, 100);
    emit pDlg->cSigDrawRectChange();
    const QRect original(100, 50, 200, 100);
    QCOMPARE(pHistogram->roi(), original);

    // A quarter turn forward on the turned 480 x 640 frame: (px, py) -> (py, 639 - px),
    // so the area covers the same pixels and stays inside the frame.
    auto turn = [&](bool bForward) {
        if (bForward)
            pTask->RotatePlus90();
        else
            pTask->RotateMinus90();
        pPreview->SwapFrameSize();
        pPreview->RotateHistogramROI(bForward);
    };
    turn(true);
    QCOMPARE(pHistogram->roi(), QRect(QPoint(50, 340), QPoint(149, 539)));
    // Four turns bring it back where it was, without drifting by a pixel.
    turn(true);
    turn(true);
    turn(true);
    QCOMPARE(pHistogram->roi(), original);
    // Backwards: (px, py) -> (479 - py, px); an area on the first column ends on the last.
    turn(false);
    QCOMPARE(pHistogram->roi(), QRect(QPoint(330, 100), QPoint(429, 299)));
    turn(true);
    QCOMPARE(pHistogram->roi(), original);

    pHistogram->fullImageButton()->click();
    QVERIFY(!pDlg->isVisible());
}

void tst_QPreviewWidget::overviewDragKeepsTheRegionSize()
{
    QRenderWidget* pView = COMMONINTERFACE::GetRenderWidget(kLocal);
    pView->resize(800, 600);
    pView->show();
    QPreviewWidget* pPreview = pView->GetPreviewWidget();
    const tagFRRectF region = {0.5f, 0.9f, 0.2f, 0.6f};
    pPreview->SetSourceRect(&region);
    QSubPrevWidget* pSub = pView->GetSubView();
    pSub->AddSubPort(kLocal);
    pSub->show();
    QCOMPARE(pSub->size(), QSize(200, 200));

    // A press outside the region moves nothing.
    drag(pSub, QPoint(20, 20), QPoint(80, 20));
    tagFRRectF source, dest;
    pPreview->GetDisplayRect(source, dest);
    QCOMPARE(source.fLeft, 0.5f);

    // +0.3 against the right edge: the region stops there and keeps its 0.4.
    drag(pSub, QPoint(140, 80), QPoint(200, 80));
    pPreview->GetDisplayRect(source, dest);
    QVERIFY(std::fabs(source.fLeft - 0.6f) < 1e-5f);
    QCOMPARE(source.fRight, 1.0f);
    QVERIFY(std::fabs(source.fTop - 0.2f) < 1e-5f);
    COMMONINTERFACE::RemoveRenderWidget(kLocal);
}

void tst_QPreviewWidget::overviewDragAt180MovesTheOtherWay()
{
    QCameraTask* pTask = LiveViewFixture::openVirtualCamera(kCamera);
    QVERIFY(pTask);
    pTask->RotatePlus90();
    pTask->RotatePlus90();
    QVERIFY(pTask->IsRotated180());
    QRenderWidget* pView = COMMONINTERFACE::GetRenderWidget(kCamera);
    pView->resize(800, 600);
    QPreviewWidget* pPreview = pView->GetPreviewWidget();
    const tagFRRectF region = {0.4f, 0.6f, 0.4f, 0.6f};
    pPreview->SetSourceRect(&region);
    QSubPrevWidget* pSub = pView->GetSubView();
    pSub->AddSubPort(kCamera);
    pSub->show();
    // At 180 degrees the region sits at the mirrored place: the centre stays the centre.
    drag(pSub, QPoint(100, 100), QPoint(120, 100));
    tagFRRectF source, dest;
    pPreview->GetDisplayRect(source, dest);
    QVERIFY2(std::fabs(source.fLeft - 0.3f) < 1e-5f, qPrintable(QString::number(source.fLeft)));
    QVERIFY(std::fabs(source.fRight - 0.5f) < 1e-5f);
    QVERIFY(std::fabs(source.fTop - 0.4f) < 1e-5f);
    pSub->DelSubPort();
}

void tst_QPreviewWidget::overviewWheelZoomsThePreview()
{
    QCameraTask* pTask = LiveViewFixture::openVirtualCamera(kCamera);
    QVERIFY(pTask);
    QRenderWidget* pView = COMMONINTERFACE::GetRenderWidget(kCamera);
    pView->resize(800, 600);
    QPreviewWidget* pPreview = pView->GetPreviewWidget();
    pPreview->SetFrameSize(640, 480);
    const int nFitStep = pPreview->GetZoomStep();
    QSubPrevWidget* pSub = pView->GetSubView();
    pSub->AddSubPort(kCamera);
    pSub->show();
    auto wheel = [pSub](const QPoint& pt, int delta) {
        QWheelEvent event(QPointF(pt), QPointF(pSub->mapToGlobal(pt)), QPoint(), QPoint(0, delta), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(pSub, &event);
    };
    wheel(QPoint(100, 100), 120);
    QCOMPARE(pPreview->GetZoomStep(), nFitStep + 1);
    // Zoomed in about the centre: the region no longer covers the overview's corner.
    wheel(QPoint(2, 2), 120);
    QCOMPARE(pPreview->GetZoomStep(), nFitStep + 1);
    pSub->DelSubPort();
}

void tst_QPreviewWidget::aToolViewKeepsItsRectangleInItsOwnWindow()
{
    // A modal tool window blocks every window but its own: its view's rectangle must be one of them.
    QDialog window;
    window.setModal(true);
    auto* pPreview = new QPreviewWidget(-999, &window);
    pPreview->resize(460, 380);
    window.resize(500, 420);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ZYQCustomDrawRectDialog* pDlg = pPreview->GetHistogramRectDialog();
    QCOMPARE(pDlg->parentWidget(), static_cast<QWidget*>(pPreview));
    pPreview->SetFrameSize(640, 480);
    pPreview->onHistogramROIVisibleChange(true);
    QVERIFY(pDlg->isVisible());
    QCOMPARE(pDlg->parentWidget()->window(), static_cast<QWidget*>(&window));
    pPreview->onHistogramROIVisibleChange(false);

    QPreviewWidget cameraView(3);
    QCOMPARE(cameraView.GetHistogramRectDialog()->parentWidget(), COMMONINTERFACE::GetMultiRenderWidget());
}

void tst_QPreviewWidget::pointerPositionOnlyWhileThePointerIsOver()
{
    QPreviewWidget preview(kLocal);
    preview.resize(400, 300);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QSignalSpy pointer(&preview, &QPreviewWidget::SigMousePos);
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(&preview, &enter);
    QTRY_VERIFY(pointer.size() >= 2);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&preview, &leave);
    pointer.clear();
    // Two periods of the pointer timer pass without a reading.
    QTest::qWait(450);
    QCOMPARE(pointer.size(), 0);
    // And it comes back with the pointer.
    QCoreApplication::sendEvent(&preview, &enter);
    QTRY_VERIFY(!pointer.isEmpty());
}

NETNS_TEST_MAIN(tst_QPreviewWidget)
#include "tst_QPreviewWidget.moc"
