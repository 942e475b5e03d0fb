// A grabbing view of the virtual camera and its commands: live view, zoom, rotation,
// histogram, focus-value bar, recording state, the wheel over an overlay and the
// context menu as the user sees it.
#include "NetnsProcess.h"
#include "CommonInterface.h"
#include "LiveViewFixture.h"
#include "QFunction.h"
#include "QLocalCfg.h"
#include "QPrevStatusBar.h"
#include "QPreviewWidget.h"
#include "QRenderToolBar.h"
#include "QSubPrevWidget.h"
#include "StructDrawRectInfo.h"
#include "TestRoot.h"
#include "YVSHistogramWidget.h"
#include "YVSListenManager.h"
#include "YVSRecordingTipWidget.h"
#include "ZYQCustomMenu.h"
#include "ZYQCustomPushButton.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QSignalSpy>
#include <QTimer>
#include <QWheelEvent>
#include <QTest>

namespace {

const int kCamera = 4;

} // namespace

// The cases share one camera task and one render view, held in members and set up by startView.
// Each case then acts through the view's own commands, a toolbar button id, a sent Qt event or a
// listener notification, and reads the result back from the preview, the bars and the floating
// panels. Views, render state and drawing mode live in COMMONINTERFACE, outside the test object,
// so cleanup has to undo them after every case and data row.
class tst_QRenderWidgetCommands : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    // Handed to COMMONINTERFACE as the main window in initTestCase; as a member it keeps its
    // address through all the cases.
    QWidget m_main;
    // Null until startView has opened the camera, and null again after cleanup, which relies on
    // that when a case stopped early.
    QCameraTask* m_pTask = nullptr;
    // Borrowed from the view registry, which deletes it in cleanup. A case may point it at another
    // id's view.
    QRenderWidget* m_pView = nullptr;

    // An opened, shown view of the virtual camera; grabbing until it has an image when asked.
    bool startView(bool bGrab)
    {
        // The camera has to be open before the view is requested: for a camera id that is not
        // open, GetRenderWidget hands out the shared placeholder instead of a view of its own.
        m_pTask = LiveViewFixture::openVirtualCamera(kCamera);
        if (!m_pTask)
            return false;
        m_pView = COMMONINTERFACE::GetRenderWidget(kCamera);
        m_pView->resize(640, 480);
        m_pView->show();
        if (!QTest::qWaitForWindowExposed(m_pView))
            return false;
        m_pView->AttachCamera();
        // Sends the view through its render-state handling once it is attached. The argument names
        // a view id, and 0 is not this camera's.
        YVSListenManager::instance()->notifyRenderViewStateChanged(0);
        if (!bGrab)
            return true;
        // Zero means success here; any other result ends the setup and fails the case at its
        // QVERIFY.
        if (m_pTask->StartGrabbing() != 0)
            return false;
        m_pView->OnStartGrabbing();
        // Runs the event loop until both hold, since the task can have an image before the preview
        // has taken over its size. On a timeout it returns false.
        return QTest::qWaitFor(
            [this] { return m_pTask->HasImage() && m_pView->GetPreviewWidget()->GetFrameWidth() > 0; });
    }

    // The visible entries of the view's menu (text before the tab, enabled) and whether it opened.
    QList<QPair<QString, bool>> openMenu(bool* pAccepted)
    {
        QList<QPair<QString, bool>> entries;
        // Queued before the event is sent, because the open menu is expected to hold sendEvent in
        // its own event loop. The callback runs inside that loop, copies the entries and closes
        // the menu, so the list is filled when sendEvent returns. With no menu open it finds no
        // popup and adds nothing.
        QTimer::singleShot(0, [&entries] {
            auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!pMenu)
                return;
            // Hidden actions stay in the menu, so they are filtered here: the menu holds nine
            // actions, yet the "drawing" row expects only two.
            for (QAction* pAction : pMenu->actions())
                if (pAction->isVisible())
                    entries.append({pAction->text(), pAction->isEnabled()});
            pMenu->close();
        });
        const QPoint pt(100, 100);
        // Carries the same point in view and in screen coordinates; it lies well inside the 640 by
        // 480 view.
        QContextMenuEvent event(QContextMenuEvent::Mouse, pt, m_pView->mapToGlobal(pt));
        QCoreApplication::sendEvent(m_pView, &event);
        *pAccepted = event.isAccepted();
        return entries;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY(QFunction::GetInstance());
        m_main.resize(800, 600);
        m_main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_main));
        COMMONINTERFACE::SetMainWindow(&m_main);
    }
    // Runs after each data row too. Grabbing stops before the camera is closed, and the pointers
    // are cleared before the views they refer to are deleted.
    void cleanup()
    {
        if (m_pTask && m_pTask->IsGrabbing())
            m_pTask->StopGrabbing();
        LiveViewFixture::closeCamera(kCamera);
        m_pTask = nullptr;
        m_pView = nullptr;
        COMMONINTERFACE::DeleteAllRenderWidgets();
        // contextMenuEntries changes both the render state and the drawing mode, and either would
        // alter what the next case sees.
        COMMONINTERFACE::SetRenderViewState(RenderViewState::OneWindow);
        COMMONINTERFACE::SetDrawRectMode(DrawRectMode::None);
    }

    void contextMenuEntries_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("liveView");
        QTest::addColumn<int>("drawMode");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<bool>>("enabled");
        const QString strTab = QStringLiteral("\t");
        QLocalCfg* pCfg = QLocalCfg::GetInstance();
        // Shortcut texts are read from the configuration, so the expected entries follow its key
        // settings. The rotate entries have no tab and no shortcut.
        const QStringList normal{"Zoom In" + strTab + pCfg->GetShortcutKeyText(7),
            "Zoom Out" + strTab + pCfg->GetShortcutKeyText(8), "Fit to Window" + strTab + pCfg->GetShortcutKeyText(9),
            "Actual Size" + strTab + pCfg->GetShortcutKeyText(10), "Rotate Left", "Rotate Right",
            "Full Screen" + strTab + pCfg->GetShortcutKeyText(6)};
        QStringList fullScreen = normal;
        // Full Screen is the last entry of the normal list, so only that one is replaced; its key
        // is the fixed Esc.
        fullScreen.last() = QStringLiteral("Exit Full Screen\tEsc");
        QTest::newRow("live") << 0 << true << 0 << normal << QList<bool>{true, true, true, true, true, true, true};
        // With live view off the entries stay in place but are disabled, except Full Screen, which
        // does not depend on the image.
        QTest::newRow("live off") << 0 << false << 0 << normal
                                  << QList<bool>{false, false, false, false, false, false, true};
        QTest::newRow("full screen of 2")
            << 4 << true << 0 << fullScreen << QList<bool>{true, true, true, true, true, true, true};
        // A drawing mode swaps the whole list for its two closing commands.
        QTest::newRow("drawing") << 0 << true << 1 << QStringList{"Finish", "Cancel"} << QList<bool>{true, true};
    }
    void contextMenuEntries()
    {
        QFETCH(int, state);
        QFETCH(bool, liveView);
        QFETCH(int, drawMode);
        QFETCH(QStringList, texts);
        QFETCH(QList<bool>, enabled);
        QVERIFY(startView(true));
        // A started view is live and SwitchLiveView is a toggle, so a single call gives the "live
        // off" row.
        if (!liveView)
            m_pView->SwitchLiveView();
        QCOMPARE(m_pView->IsLiveViewOn(), liveView);
        // Both values are stored without a notification, so the menu has to reflect what is stored
        // when it opens.
        COMMONINTERFACE::SetRenderViewState(static_cast<RenderViewState>(state));
        COMMONINTERFACE::SetDrawRectMode(static_cast<DrawRectMode>(drawMode));
        bool bAccepted = false;
        const QList<QPair<QString, bool>> entries = openMenu(&bAccepted);
        QVERIFY(bAccepted);
        QStringList shownTexts;
        QList<bool> shownEnabled;
        for (const auto& entry : entries) {
            shownTexts.append(entry.first);
            shownEnabled.append(entry.second);
        }
        QCOMPARE(shownTexts, texts);
        QCOMPARE(shownEnabled, enabled);
    }

    void noMenuWithoutAnImage_data()
    {
        QTest::addColumn<int>("id");
        QTest::newRow("camera before its first frame") << kCamera;
        QTest::newRow("local file") << -2;
        QTest::newRow("placeholder") << -1;
    }
    void noMenuWithoutAnImage()
    {
        QFETCH(int, id);
        // The camera view is set up for every row; the other two rows then replace m_pView with
        // the view of their own id.
        QVERIFY(startView(false));
        if (id != kCamera) {
            m_pView = COMMONINTERFACE::GetRenderWidget(id);
            m_pView->show();
        }
        // Starts as the opposite of the expected value, so the check below passes only on what
        // openMenu wrote.
        bool bAccepted = true;
        QVERIFY(openMenu(&bAccepted).isEmpty());
        QVERIFY(!bAccepted); // left to the render area's own menu
    }

    void menuEntriesGoToTheCentralWindow()
    {
        QVERIFY(startView(false));
        QSignalSpy forwarded(m_pView, &QRenderWidget::SigToolBarBtnClicked);
        const QList<QAction*> actions = m_pView->GetContextMenu()->actions();
        QList<int> ids;
        for (QAction* pAction : actions)
            ids.append(pAction->data().toInt());
        // These are the ids carried as action data, in menu order. Position 0 is 62 and position 8
        // is 69, while 58 stands out of sequence at position 6.
        QCOMPARE(ids, (QList<int>{62, 63, 64, 65, 66, 67, 58, 68, 69}));
        actions.at(8)->trigger(); // Cancel
        actions.at(0)->trigger(); // Zoom In
        // Each trigger gives one signal, in the order of the triggers: the first argument is the
        // command id, the second the camera id.
        QCOMPARE(forwarded.count(), 2);
        QCOMPARE(forwarded.at(0).at(0).toInt(), 69);
        QCOMPARE(forwarded.at(1).at(0).toInt(), 62);
        QCOMPARE(forwarded.at(1).at(1).toLongLong(), qint64(kCamera));
    }

    void liveViewSwitchFollowsTheTask()
    {
        QVERIFY(startView(true));
        QVERIFY(m_pTask->IsLiveViewOn());
        // Live view starts on, so the first switch must give false and the second true. Task, view
        // and both bars are compared after each one to show that none lags behind.
        for (bool bExpected : {false, true}) {
            m_pView->SwitchLiveView();
            QCOMPARE(m_pTask->IsLiveViewOn(), bExpected);
            QCOMPARE(m_pView->IsLiveViewOn(), bExpected);
            QCOMPARE(m_pView->GetDockToolBar()->IsLiveView(), bExpected);
            QCOMPARE(m_pView->GetFloatToolBar()->IsLiveView(), bExpected);
        }
    }

    void zoomCommandsStepThePreview()
    {
        QVERIFY(startView(true));
        QPreviewWidget* pPreview = m_pView->GetPreviewWidget();
        m_pView->ActualSize();
        QCOMPARE(pPreview->GetZoomStep(), int(QPreviewWidget::kActualSizeStep));
        // The flag reads true after ActualSize and false after FitToWindow, so do not take it to
        // mean that the image is fitted now.
        QVERIFY(m_pView->GetDockToolBar()->IsFitToWindow());
        m_pView->ZoomIn();
        QCOMPARE(pPreview->GetZoomStep(), QPreviewWidget::kActualSizeStep + 1);
        m_pView->ZoomOut();
        m_pView->ZoomOut();
        // One step in and two out: +1 - 2 leaves the preview one step below actual size.
        QCOMPARE(pPreview->GetZoomStep(), QPreviewWidget::kActualSizeStep - 1);
        m_pView->FitToWindow();
        QVERIFY(!m_pView->GetDockToolBar()->IsFitToWindow());
    }

    void aWheelNotchOverTheGridZoomsTwoSteps()
    {
        QVERIFY(startView(true));
        QPreviewWidget* pPreview = m_pView->GetPreviewWidget();
        m_pView->ActualSize();
        // Button 75 toggles the grid, which then lies over the preview and receives the wheel
        // first.
        m_pView->onToolBarBtnClicked(75);
        QWidget* pGrid = m_pView->GetGridWidget();
        QVERIFY(pGrid->isVisible());
        const QPoint ptLocal(pGrid->width() / 2, pGrid->height() / 2);
        // An angle delta of 120 is one notch of an ordinary wheel.
        QWheelEvent overGrid(ptLocal, pGrid->mapToGlobal(ptLocal), QPoint(), QPoint(0, 120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(pGrid, &overGrid);
        QCOMPARE(pPreview->GetZoomStep(), QPreviewWidget::kActualSizeStep + 2);
        // Straight over the preview one notch is one step.
        QWheelEvent overPreview(ptLocal, pPreview->mapToGlobal(ptLocal), QPoint(), QPoint(0, 120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(pPreview, &overPreview);
        // The steps add up: two from the notch over the grid and one from this notch make three.
        QCOMPARE(pPreview->GetZoomStep(), QPreviewWidget::kActualSizeStep + 3);
    }

    void rotationTurnsTheDisplayAndTheCrosshairButtons()
    {
        QVERIFY(startView(true));
        QPreviewWidget* pPreview = m_pView->GetPreviewWidget();
        // Taken while the image is upright, as the reference for both the turned and the restored
        // size.
        const QSize frame(pPreview->GetFrameWidth(), pPreview->GetFrameHeight());
        QRenderToolBar* pDock = m_pView->GetDockToolBar();
        QVERIFY(pDock->isVisible());
        m_pView->onToolBarBtnClicked(77); // the histogram's ROI turns with it
        m_pView->Rotate90();
        QVERIFY(!m_pTask->IsNotRotated());
        QCOMPARE(QSize(pPreview->GetFrameWidth(), pPreview->GetFrameHeight()), frame.transposed());
        // Button 73 is the crosshair, which is offered only while the image is upright.
        QVERIFY(!pDock->GetButton(73)->isEnabled());
        QVERIFY(!pDock->IsCrossHelper());
        m_pView->RotateBack90();
        QVERIFY(m_pTask->IsNotRotated());
        QCOMPARE(QSize(pPreview->GetFrameWidth(), pPreview->GetFrameHeight()), frame);
        QVERIFY(pDock->GetButton(73)->isEnabled());
        // Turning back from upright leaves it again in the other direction, so RotateBack90 is
        // more than an undo of Rotate90.
        m_pView->RotateBack90();
        QVERIFY(!m_pTask->IsNotRotated());
    }

    void rotationClosesTheCrosshair_data()
    {
        QTest::addColumn<bool>("imageCoordinates");
        QTest::newRow("image coordinates") << true;
        QTest::newRow("window coordinates") << false;
    }
    void rotationClosesTheCrosshair()
    {
        QFETCH(bool, imageCoordinates);
        // Set before the view is created, so the view works with the chosen coordinates from the
        // start.
        QLocalCfg::GetInstance()->SetCrossIsImageCoor(imageCoordinates);
        QVERIFY(startView(true));
        QWidget* pCross = m_pView->GetCrossHelperWidget();
        m_pView->onToolBarBtnClicked(73);
        QVERIFY(pCross->isVisible());
        QVERIFY(m_pView->GetDockToolBar()->IsCrossHelper());
        m_pView->Rotate90();
        QVERIFY(pCross->isHidden());
        QVERIFY(!m_pView->GetDockToolBar()->IsCrossHelper());
        if (imageCoordinates) // closed through its toggle, the floating bar too
            QVERIFY(!m_pView->GetFloatToolBar()->IsCrossHelper());
        // Back upright the crosshair stays closed until it is asked for again.
        m_pView->RotateBack90();
        QVERIFY(pCross->isHidden());
        // The configuration object is shared and cleanup does not touch this setting, so it is put
        // back here.
        QLocalCfg::GetInstance()->SetCrossIsImageCoor(false);
    }

    void histogramButtonShowsAndClosesTheWindow()
    {
        QVERIFY(startView(false));
        QSignalSpy forwarded(m_pView, &QRenderWidget::SigToolBarBtnClicked);
        QSignalSpy roi(m_pView, &QRenderWidget::sigROIVisible);
        YVSHistogramWidget* pHistogram = m_pView->GetHistogram();
        m_pView->onToolBarBtnClicked(77);
        QVERIFY(pHistogram->isVisible());
        QVERIFY(m_pView->GetDockToolBar()->IsHistogram());
        QVERIFY(m_pView->GetFloatToolBar()->IsHistogram());
        // The window's own close is the same toggle.
        pHistogram->close();
        QVERIFY(pHistogram->isHidden());
        QVERIFY(!m_pView->GetDockToolBar()->IsHistogram());
        // Opening and closing together give a single signal, with false: it comes from the close,
        // not from the opening.
        QCOMPARE(roi.count(), 1);
        QCOMPARE(roi.at(0).at(0).toBool(), false);
        // The view handles this button itself, so nothing is passed on.
        QCOMPARE(forwarded.count(), 0);
    }

    void sharpnessButtonTogglesTheFocusBar()
    {
        QVERIFY(startView(false));
        YVSRecordingTipWidget* pTip = m_pView->GetRecordingTip();
        m_pView->onToolBarBtnClicked(78);
        QVERIFY(pTip->isSharpnessShown());
        QVERIFY(pTip->isVisible());
        QVERIFY(m_pView->GetDockToolBar()->IsSharpness());
        QVERIFY(m_pView->GetFloatToolBar()->IsSharpness());
        m_pView->onToolBarBtnClicked(78);
        QVERIFY(!pTip->isSharpnessShown());
        // With the focus bar off and no recording the panel has nothing left to show and hides.
        QVERIFY(pTip->isHidden());
        QVERIFY(!m_pView->GetFloatToolBar()->IsSharpness());
        // A hidden view floats no panel, though the panel shows itself for its gauge.
        m_pView->hide();
        m_pView->onToolBarBtnClicked(78);
        QVERIFY(pTip->isSharpnessShown());
        QVERIFY(pTip->isHidden());
        m_pView->show();
        // The panel may return only after further events, so this check retries instead of testing
        // once.
        QTRY_VERIFY(pTip->isVisible());
        m_pView->onToolBarBtnClicked(78);
    }

    void recordingStateReachesPanelAndBars()
    {
        QVERIFY(startView(false));
        YVSRecordingTipWidget* pTip = m_pView->GetRecordingTip();
        m_pView->SetRecordingState(true, true);
        QVERIFY(pTip->isRunning());
        QVERIFY(pTip->isVisible());
        QVERIFY(m_pView->GetDockToolBar()->IsRecording());
        QVERIFY(m_pView->GetFloatToolBar()->IsRecording());
        // Only the second argument changes, and it alone ends the running state in the panel and
        // the docked bar.
        m_pView->SetRecordingState(true, false);
        QVERIFY(!pTip->isRunning());
        QVERIFY(!m_pView->GetDockToolBar()->IsRecording());
    }

    void drawingOnThisCameraClosesTheSubView()
    {
        QVERIFY(startView(true));
        QSubPrevWidget* pSub = m_pView->GetSubView();
        m_pView->OnSubViewBtnPressed();
        QVERIFY(pSub->isVisible());
        StructDrawRectInfo info;
        // A rectangle for another camera comes first, to show that the sub view reacts to the id
        // and not to the notification as such.
        info.nCameraID = kCamera + 1;
        COMMONINTERFACE::SetDrawRectMode(DrawRectMode::Roi);
        YVSListenManager::instance()->notifyDrawRect(info);
        QVERIFY(pSub->isVisible());
        info.nCameraID = kCamera;
        YVSListenManager::instance()->notifyDrawRect(info);
        QVERIFY(pSub->isHidden());
    }
};

// Q_OBJECT is used in a .cpp file, so the generated moc code has to be included after the class.
NETNS_TEST_MAIN(tst_QRenderWidgetCommands)
#include "tst_QRenderWidgetCommands.moc"
