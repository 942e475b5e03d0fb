// The crosshair and grid overlays of a live camera view in a real central window: the
// buttons, the preview's presses and moves, the area's pointer tick, the crosshair's
// menu, the editors at their tool-bar anchors, image coordinates, zooming around the
// crosshair, Escape in full screen.
#include "NetnsProcess.h"
#include "CommonInterface.h"
#include "LiveViewFixture.h"
#include "QFunction.h"
#include "QLocalCfg.h"
#include "QPreviewWidget.h"
#include "QRenderToolBar.h"
#include "QRenderWidget.h"
#include "QYvsCentralWindow.h"
#include "TestRoot.h"
#include "YVSCrossHelperWidget.h"
#include "YVSCrossHelperWidgetEditor.h"
#include "YVSGridWidget.h"
#include "YVSGridWidgetEditor.h"
#include "YVSMultiRenderWidget.h"
#include "ZYQCustomRadioButton.h"
#include "ZYQCustomTest.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

using CeilIndex = ZYQCustomMultiSquare::CeilIndex;
const int kCamera = 0;

QRect globalRect(const QWidget* pWidget)
{
    return QRect(pWidget->mapToGlobal(QPoint(0, 0)), pWidget->size());
}

void sendMouse(QWidget* pWidget, QEvent::Type type, const QPoint& ptLocal, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, ptLocal, pWidget->mapToGlobal(ptLocal),
        type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(pWidget, &event);
}

} // namespace

class tst_RenderViewOverlays : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    std::unique_ptr<QYvsCentralWindow> m_window;
    YVSMultiRenderWidget* m_area = nullptr;
    QRenderWidget* m_pView = nullptr;
    QCameraTask* m_pTask = nullptr;

    YVSCrossHelperWidget* cross() const { return qobject_cast<YVSCrossHelperWidget*>(m_pView->GetCrossHelperWidget()); }
    YVSGridWidget* grid() const { return qobject_cast<YVSGridWidget*>(m_pView->GetGridWidget()); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY(QFunction::GetInstance());
    }
    void init()
    {
        m_window = std::make_unique<QYvsCentralWindow>();
        QVERIFY(m_window->init());
        m_area = m_window->renderArea();
        QVERIFY(m_area);
        m_window->resize(1000, 800);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // The area's pointer tick asks the main window whether it is on screen.
        COMMONINTERFACE::SetMainWindow(m_window.get());
        m_pTask = LiveViewFixture::openVirtualCamera(kCamera);
        QVERIFY(m_pTask);
        m_pView = COMMONINTERFACE::GetRenderWidget(kCamera);
        m_area->addRenderWidget(CeilIndex(0, 0, 0, 0), m_pView);
        m_pView->AttachCamera();
        QTRY_VERIFY(m_pView->isVisible());
    }
    void cleanup()
    {
        LiveViewFixture::closeCamera(kCamera);
        COMMONINTERFACE::SetMainWindow(nullptr);
        m_window.reset();
        m_area = nullptr;
        COMMONINTERFACE::SetRenderViewState(RenderViewState::OneWindow);
        ZYQCustom::Test::clearHandler();
        ZYQCustom::Test::clearLog();
        QLocalCfg* pCfg = QLocalCfg::GetInstance();
        pCfg->SetCrossCentral(true);
        pCfg->SetCrossIsImageCoor(false);
        pCfg->SetCrossIsLocked(false);
    }

    void crosshairFollowsTheViewAndItsPreview()
    {
        QSignalSpy forwarded(m_pView, &QRenderWidget::SigToolBarBtnClicked);
        YVSCrossHelperWidget* pCross = cross();
        QVERIFY(pCross);
        QCOMPARE(pCross->parentWidget(), m_area);
        // Without an image the button shows nothing.
        m_pView->onToolBarBtnClicked(73);
        QVERIFY(pCross->isHidden());
        QVERIFY(!m_pView->GetDockToolBar()->IsCrossHelper());

        QCOMPARE(m_pTask->StartGrabbing(), 0);
        m_pView->OnStartGrabbing();
        QTRY_VERIFY(m_pView->HasImage());
        m_pView->onToolBarBtnClicked(73);
        QVERIFY(pCross->isVisible());
        QCOMPARE(forwarded.count(), 0);
        QVERIFY(m_pView->GetDockToolBar()->IsCrossHelper());
        QPreviewWidget* pPreview = m_pView->GetPreviewWidget();
        QCOMPARE(globalRect(pCross), globalRect(pPreview));
        const QPoint mid(pPreview->width() / 2, pPreview->height() / 2);
        QCOMPARE(pCross->center(), mid);

        // The area's pointer tick runs the hover test; a press on the centre drags it.
        m_pView->UpdateToolBarVisibility(pPreview->mapToGlobal(mid));
        QCOMPARE(pCross->hitArea(), 3);
        sendMouse(pPreview, QEvent::MouseButtonPress, mid, Qt::LeftButton);
        QVERIFY(pCross->isDragging());
        sendMouse(pPreview, QEvent::MouseMove, mid + QPoint(-60, 40), Qt::LeftButton);
        QCOMPARE(pCross->center(), mid + QPoint(-60, 40));
        QVERIFY(!QLocalCfg::GetInstance()->GetCrossCentral());
        sendMouse(pPreview, QEvent::MouseButtonRelease, mid + QPoint(-60, 40), Qt::NoButton);
        QVERIFY(!pCross->isDragging());
        // A press away from the lines stays the preview's.
        sendMouse(pPreview, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
        QVERIFY(!pCross->isDragging());
        sendMouse(pPreview, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::NoButton);

        // Over its lines the crosshair's menu replaces the view's.
        const QPoint onLine = mid + QPoint(-60, -100);
        m_pView->UpdateToolBarVisibility(pPreview->mapToGlobal(onLine));
        QCOMPARE(pCross->hitArea(), 1);
        QStringList texts;
        QTimer::singleShot(0, [&texts]() {
            if (auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* pAction : pMenu->actions())
                    texts << pAction->text();
                pMenu->close();
            }
        });
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, onLine, pPreview->mapToGlobal(onLine));
        QCoreApplication::sendEvent(pPreview, &menuEvent);
        QCOMPARE(texts.value(0), QStringLiteral("Hide Cross Line"));

        m_pView->onToolBarBtnClicked(75);
        QVERIFY(grid()->isVisible());
        // A look at both over live frames on a real X server (TQLV_SHOT=file.png).
        if (!qEnvironmentVariableIsEmpty("TQLV_SHOT")) {
            m_pView->UpdateToolBarVisibility(pPreview->mapToGlobal(mid + QPoint(-60, 40)));
            QTest::qWait(300);
            QGuiApplication::primaryScreen()->grabWindow(0).save(qEnvironmentVariable("TQLV_SHOT"));
        }
        // A view that leaves every cell closes its overlays.
        m_area->removeRenderWidget(kCamera);
        QTRY_VERIFY(!m_pView->isVisible());
        QVERIFY(pCross->isHidden());
        QVERIFY(grid()->isHidden());
        QVERIFY(!m_pView->GetDockToolBar()->IsCrossHelper());
        QCOMPARE(m_pTask->StopGrabbing(), 0);
    }

    void editorsOpenAtTheirAnchors()
    {
        QCOMPARE(m_pTask->StartGrabbing(), 0);
        m_pView->OnStartGrabbing();
        QTRY_VERIFY(m_pView->HasImage());
        m_pView->onToolBarBtnClicked(73);
        YVSCrossHelperWidget* pCross = cross();
        QVERIFY(pCross->isVisible());
        QRenderToolBar* pDock = m_pView->GetDockToolBar();
        QVERIFY(pDock->isVisible());

        // A click reaches the button only after the window's pending layouts have run; the
        // editor's anchor is read from the laid-out button.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        m_pView->onToolBarBtnClicked(74);
        YVSCrossHelperWidgetEditor* pEditor = pCross->editor();
        QVERIFY(pEditor);
        QCOMPARE(ZYQCustom::Test::log().last().kind, ZYQCustom::Test::Popup);
        QCOMPARE(pEditor->parentWidget(), m_area);
        QCOMPARE(pEditor->pos(), pDock->GetCrossHelperEditorPos());

        // Image coordinates: the view lays the overlay over the display window.
        QTest::mouseClick(pEditor->imageCoorBox(), Qt::LeftButton);
        QVERIFY(QLocalCfg::GetInstance()->GetCrossIsImageCoor());
        QWidget* pDisplay = m_pView->GetDisplayWidget();
        QCOMPARE(globalRect(pCross), globalRect(pDisplay));
        QTRY_VERIFY(pCross->displayRect().isValid());
        QVERIFY(pCross->center().x() >= 0);
        QCOMPARE(QLocalCfg::GetInstance()->GetCrossImagePoint(), pCross->center());

        m_pView->onToolBarBtnClicked(76);
        YVSGridWidgetEditor* pGridEditor = grid()->editor();
        QVERIFY(pGridEditor);
        QCOMPARE(pGridEditor->parentWidget(), m_area);
        QCOMPARE(pGridEditor->pos(), pDock->GetGridEditorPos());
        QCOMPARE(m_pTask->StopGrabbing(), 0);
    }

    void zoomCentresOnTheCrosshair()
    {
        QCOMPARE(m_pTask->StartGrabbing(), 0);
        m_pView->OnStartGrabbing();
        QTRY_VERIFY(m_pView->HasImage());
        // The frame's size reaches the preview by a queued call; until then nothing zooms.
        QTRY_VERIFY(m_pView->GetPreviewWidget()->GetFrameWidth() > 0);
        m_pView->onToolBarBtnClicked(73);
        YVSCrossHelperWidget* pCross = cross();
        QVERIFY(pCross->isVisible());
        QLocalCfg* pCfg = QLocalCfg::GetInstance();
        pCfg->SetCrossCentral(false);
        pCfg->SetCrossX(150);
        pCfg->SetCrossY(120);
        pCross->updateCross();
        QPreviewWidget* pPreview = m_pView->GetPreviewWidget();
        // Eight zoom steps anchored at a point; the shown part of the image after them.
        const auto zoomedAt = [this, pPreview](const QPoint& pt, bool bCrossZoom) {
            QLocalCfg::GetInstance()->SetCrossEnableZoom(bCrossZoom);
            pPreview->FitToWindow(true);
            for (int i = 0; i < 8; ++i)
                pPreview->Zoom(pt, 120);
            return pPreview->GetVisibleImageRect();
        };
        const QRect atCross = zoomedAt(QPoint(150, 120), false);
        const QRect atPointer = zoomedAt(QPoint(5, 5), false);
        QVERIFY(atCross != atPointer);
        // "Zoom Center" on: the steps at the pointer zoom around the crosshair.
        QCOMPARE(zoomedAt(QPoint(5, 5), true), atCross);
        int x1 = -1;
        int y1 = -1;
        QVERIFY(pPreview->MapToImagePixel(QPoint(150, 120), x1, y1));

        // In image coordinates the overlay follows the zoom: its centre stays on the stored pixel.
        pCfg->SetCrossIsImageCoor(true);
        pCfg->SetCrossX(x1);
        pCfg->SetCrossY(y1);
        m_pView->UpdateCrossHelperPosition();
        pPreview->Zoom(QPoint(5, 5), 120);
        QTRY_COMPARE(pCross->displayRect(), pPreview->GetVisibleImageRect());
        const QPoint center = pCross->center();
        QVERIFY(center.x() >= 0);
        QCOMPARE(pCfg->GetCrossImagePoint(), center);
        int x2 = -1;
        int y2 = -1;
        QVERIFY(pPreview->MapToImagePixel(m_pView->GetDisplayWidget()->mapTo(pPreview, center), x2, y2));
        // Within what one screen pixel spans of the image.
        const int nSpan = pCross->displayRect().width() / pCross->width() + 1;
        QVERIFY2(qAbs(x2 - x1) <= nSpan && qAbs(y2 - y1) <= nSpan,
            qPrintable(QStringLiteral("%1,%2 -> %3,%4").arg(x1).arg(y1).arg(x2).arg(y2)));
        pCfg->SetCrossEnableZoom(false);
        QCOMPARE(m_pTask->StopGrabbing(), 0);
    }

    void escapeOnTheCrosshairLeavesFullScreen()
    {
        QCOMPARE(m_pTask->StartGrabbing(), 0);
        m_pView->OnStartGrabbing();
        QTRY_VERIFY(m_pView->HasImage());
        m_pView->onToolBarBtnClicked(73);
        YVSCrossHelperWidget* pCross = cross();
        QTest::keyClick(pCross, Qt::Key_Escape);
        QVERIFY(pCross->isVisible());
        QCOMPARE(COMMONINTERFACE::GetRenderViewState(), RenderViewState::OneWindow);
        m_area->ChangeFullScreen();
        QCOMPARE(COMMONINTERFACE::GetRenderViewState(), RenderViewState::OneWindowFullScreen);
        QVERIFY(!pCross->isHidden());
        QTest::keyClick(pCross, Qt::Key_Escape);
        QCOMPARE(COMMONINTERFACE::GetRenderViewState(), RenderViewState::OneWindow);
        QVERIFY(!pCross->isHidden());
        QCOMPARE(m_pTask->StopGrabbing(), 0);
    }
};

NETNS_TEST_MAIN(tst_RenderViewOverlays)
#include "tst_RenderViewOverlays.moc"
