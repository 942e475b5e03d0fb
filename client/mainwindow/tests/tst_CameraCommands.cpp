// The central window's camera commands against the virtual camera: opening,
// closing, grabbing, the command dispatch, saving and recording with the kit's
// answer hook and real files, and the packet-loss notice.
#include "ClientShutdownFixture.h"
#include "NetnsProcess.h"
#include "PacedPipeReader.h"
#include "DeviceListFixture.h"
#include "CommonInterface.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QDevListWidget.h"
#include "QFunction.h"
#include "QLocalCfg.h"
#include "QPreviewWidget.h"
#include "QRenderToolBar.h"
#include "QRenderWidget.h"
#include "QYvsCentralWindow.h"
#include "RenderViewRegistry.h"
#include "SmallFileSystem.h"
#include "TestRoot.h"
#include "YVSActionCommandWidget.h"
#include "YVSBauderatesDlg.h"
#include "YVSInterface.h"
#include "YVSListenManager.h"
#include "YVSBandwidthAdjustWidget.h"
#include "YVSDeviceTree.h"
#include "YVSDeviceInfoTree.h"
#include "YVSFeatureTree.h"
#include "YVSFeatureTreeView.h"
#include "YVSPropertyTreeItem.h"
#include "YVSPropertyTreeModel.h"
#include "YVSCollectionWidget.h"
#include "YVSMainFeatureWidget.h"
#include "YVSMultiRenderWidget.h"
#include "YVSOperateCameraThread.h"
#include "ZYQCustomLoadingDialog.h"
#include "YVSRecordingTipWidget.h"
#include "ZYQCustomCheckBox.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomDockWidget.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomTest.h"

#include <QRegularExpression>
#include <QTest>
#include <QRegularExpressionMatch>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The id under which build() registers the virtual camera. The window's commands take it as a
// long, while the task manager and the render widget map are asked with an int, hence the casts in
// the tests.
const long kCamera = 5;

// Null has two causes: no entry exists for the id, or the entry exists but has no task yet, as
// with id 77 in startAllSkipsEntriesStillOpening. Tests dereference the result directly only after
// openCamera() or startGrabbing() has waited for a state, which needs a task.
QCameraTask* taskOf(long lCameraID)
{
    QCameraBasicTask* pEntry = QCameraTaskManager::GetInstance()->FindCameraTask(int(lCameraID));
    return pEntry ? pEntry->GetCameraTask() : nullptr;
}

// Returns -1 without a task, which no wait in these tests accepts. An opened camera that does not
// grab reports 1 and a grabbing one 2. The task is looked up again at each call, so a QTRY macro
// can poll this while a worker creates or removes the task.
int stateOf(long lCameraID)
{
    QCameraTask* pTask = taskOf(lCameraID);
    return pTask ? pTask->GetCameraState() : -1;
}

// Frames the save/record loop has taken and handled.
int recordedFrames(long lCameraID)
{
    // Zeroed first, so a camera without a task counts as 0 frames and a polling wait simply goes
    // on.
    FrameBufUsage usage{0, 0, 0};
    if (QCameraTask* pTask = taskOf(lCameraID))
        pTask->GetRecordCounters(&usage);
    return usage.nTaken;
}

// The boxes and dialogs the kit was asked for since the last clear.
QList<ZYQCustom::Test::Request> requestsOf(ZYQCustom::Test::Kind kind)
{
    // The requests are copied out in log order, so first() is the oldest and last() the newest.
    // The log is emptied in init(), which limits the counts in a test to its own requests unless
    // it clears the log again itself.
    QList<ZYQCustom::Test::Request> found;
    for (const ZYQCustom::Test::Request& request : ZYQCustom::Test::log())
        if (request.kind == kind)
            found << request;
    return found;
}

} // namespace

// Qt Test runs init() before and cleanup() after each test slot, so a window lives for one test
// only. The output folder and the QLocalCfg singleton live for the whole run: files written there
// stay, so tests need distinct file names, and a setting changed by one test is still there in the
// next unless init() sets it.
class tst_CameraCommands : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    QTemporaryDir m_output;
    std::unique_ptr<QYvsCentralWindow> m_window;
    std::unique_ptr<DeviceListFixture> m_devices;
    // The virtual camera's record, enumerated once: each enumeration waits out the discovery.
    YV_CC_DEVICE_INFO m_virtual{};

    // Gives a window whose camera 5 is the virtual camera, not yet opened. Tests that need the id
    // the device panel itself assigned skip this and use panelItem() on a window they make
    // themselves.
    void build()
    {
        m_window = std::make_unique<QYvsCentralWindow>();
        QVERIFY(m_window->init());
        // The operate-camera thread and the window read the records of the enumerated virtual camera.
        m_devices = std::make_unique<DeviceListFixture>();
        m_devices->add(kCamera, m_virtual, QStringLiteral("Virtual Camera"));
    }
    // OnOpenCamera() returning true only means the request was accepted; a worker does the
    // opening. State 1 shows the camera is open, and the second wait lets the worker finish, so
    // that a later check that nothing was queued cannot mistake this open for a new one.
    void openCamera()
    {
        QVERIFY(m_window->OnOpenCamera(kCamera));
        QTRY_COMPARE(stateOf(kCamera), 1);
        QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());
    }
    // Needs an opened camera. Command 39 toggles, so sending it to a camera that already grabs
    // would stop it. The wait for two frames makes sure that images really arrive before a test
    // saves or records.
    void startGrabbing()
    {
        m_window->OnToolBarBtnClicked(39, kCamera);
        QTRY_COMPARE(stateOf(kCamera), 2);
        QTRY_VERIFY(taskOf(kCamera)->GetFrameCount() >= 2);
        QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());
    }
    void closeEverything()
    {
        // A test that failed early may have no window. The wait for the worker is made in either
        // case, because cleanup() destroys the window and the device records right afterwards.
        if (m_window)
            m_window->close();
        QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());
    }

    // The panel's own item of the enumerated virtual camera.
    QTreeWidgetItem* panelItem(long* pId)
    {
        // The panel picks its own ids, so the camera is found by its serial number instead of by
        // kCamera.
        const QString strSerial = QString::fromLatin1(m_virtual.SpecialInfo.stGigEInfo.chSerialNumber);
        QDevListWidget* pPanel = m_window->devListWidget();
        // The panel lists the camera some time after the window starts, so this polls for up to 20
        // seconds. A Qt Test check cannot be used here, since it leaves the function with a plain
        // return and this one returns a pointer. The caller gets null and must check it.
        if (!QTest::qWaitFor([&] { return (*pId = pPanel->findCameraId(2, strSerial)) >= 0; }, 20000))
            return nullptr;
        // A matching id alone does not settle it: the row must also be a camera item according to
        // the tree.
        for (QTreeWidgetItemIterator it(pPanel->deviceTree()); *it; ++it)
            if ((*it)->data(0, YVSDeviceTree::RoleItemId).toLongLong() == *pId
                && pPanel->deviceTree()->isCameraItem(*it))
                return *it;
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        // A failure in this slot makes Qt Test skip all tests, which fits here because none of
        // them can run without the folders and the camera.
        QVERIFY(m_root.isValid() && m_output.isValid());
        QVERIFY(QFunction::GetInstance());
        m_virtual = DeviceListFixture::virtualCamera();
        // An empty model name means the enumeration brought no usable record.
        QVERIFY(m_virtual.SpecialInfo.stGigEInfo.chModelName[0] != 0);
    }
    void init()
    {
        // Puts back the two settings that tests change and others rely on. Image format, video
        // format, name prefix and buffer size are not reset here, so a test that depends on one of
        // them has to set it itself before use.
        QLocalCfg* pCfg = QLocalCfg::GetInstance();
        pCfg->SetOutputFolder(m_output.path());
        pCfg->SetAutoSave(true);
        ZYQCustom::Test::clearLog();
        // Answers are queued, so one left over from a test that asked for fewer dialogs would
        // answer the first dialog of the next test.
        ZYQCustom::Test::clearAnswers();
    }
    void cleanup()
    {
        // The order matters: first the window is closed and the worker awaited, then the window is
        // destroyed, and the device records go last because the window and the worker read them.
        closeEverything();
        m_window.reset();
        m_devices.reset();
        // The handler set in the baud rate test refers to a local variable of that test, so it
        // must not stay installed for later ones.
        ZYQCustom::Test::clearHandler();
        // A camera entry left behind fails the test that caused it, instead of disturbing the next
        // one.
        QCOMPARE(QCameraTaskManager::GetInstance()->GetCameraTaskCount(), 0);
    }
    void cleanupTestCase()
    {
        ClientShutdownFixture::shutDown();
    }

    void openBuildsTheCameraAndASecondOpenQueuesNothing()
    {
        build();
        openCamera();
        QVERIFY(YVSMainFeatureWidget::instance()->hasFeatureTree(kCamera));
        // The tree is built from the camera's document.
        YVSFeatureTree* pTree = YVSMainFeatureWidget::instance()->featureTree(kCamera, true);
        // Finding "Width" as well shows that the tree has real features in it and not just an
        // entry for the camera.
        QVERIFY(pTree->hasCameraItems(int(kCamera)));
        QVERIFY(pTree->findItem(QStringLiteral("Width")));
        QCOMPARE(COMMONINTERFACE::GetCurrentCameraId(), int(kCamera));
        QCOMPARE(m_window->currentCameraId(), int(kCamera));
        QVERIFY(!m_window->featureDock()->isHidden());
        QRenderWidget* pFirst = m_window->renderArea()->GetRenderWidget(0, 0);
        QVERIFY(pFirst);
        QCOMPARE(pFirst->GetCameraId(), int(kCamera));

        // Already open in single view: brought to the front, nothing queued.
        QVERIFY(m_window->OnOpenCamera(kCamera));
        QVERIFY(!YVSOperateCameraThread::isThreadRunning());
        QVERIFY(!m_window->OnOpenCamera(-1));
    }

    void doubleClickOnThePanelOpensAndMarksTheItem()
    {
        // No build() here: the window lists the camera by its own enumeration, and the test goes
        // on with the id from the panel.
        m_window = std::make_unique<QYvsCentralWindow>();
        QVERIFY(m_window->init());
        long lId = -1;
        QTreeWidgetItem* pItem = panelItem(&lId);
        QVERIFY(pItem);
        QVERIFY(!pItem->font(0).bold());
        // The signal is emitted directly, which runs the same slots as a real double click without
        // depending on where the row is drawn.
        emit m_window->devListWidget()->deviceTree()->itemDoubleClicked(pItem, 0);
        QTRY_COMPARE(stateOf(lId), 1);
        QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());
        // The row is looked up again instead of reusing the pointer from before the open, so the
        // check holds even if the panel has rebuilt its rows meanwhile.
        pItem = panelItem(&lId);
        QVERIFY(pItem->font(0).bold());
        QVERIFY(YVSMainFeatureWidget::instance()->hasFeatureTree(lId));
        QCOMPARE(COMMONINTERFACE::GetCurrentCameraId(), int(lId));

        m_window->OnToolBarBtnClicked(39, lId);
        QTRY_COMPARE(stateOf(lId), 2);
        QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());
        QRenderWidget* pView = m_window->renderArea()->GetRenderWidget(0, 0);
        QCOMPARE(pView->GetCameraId(), int(lId));
        QTRY_VERIFY(pView->HasImage());

        // The camera is open and grabbing now, so a second double click must leave the worker
        // idle.
        emit m_window->devListWidget()->deviceTree()->itemDoubleClicked(pItem, 0);
        QVERIFY(!YVSOperateCameraThread::isThreadRunning());
        // Command 38 is sent while the camera still grabs, so this covers a close without a
        // separate stop before it. Afterwards the row in the panel has to lose its bold font.
        m_window->OnToolBarBtnClicked(38, lId);
        QTRY_VERIFY(!QCameraTaskManager::GetInstance()->FindCameraTask(int(lId)));
        QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());
        QVERIFY(!panelItem(&lId)->font(0).bold());
    }

    void unreachableDeviceIsNotOpened()
    {
        build();
        // Adds the same id again, this time as an unreachable device. Both values of the second
        // argument must be refused, with no worker started and no camera entry left.
        m_devices->add(kCamera, m_virtual, QStringLiteral("Virtual Camera"), DeviceState::GigeUnreachable);
        QVERIFY(!m_window->OnOpenCamera(kCamera, false));
        QVERIFY(!m_window->OnOpenCamera(kCamera, true));
        QVERIFY(!YVSOperateCameraThread::isThreadRunning());
        QVERIFY(!QCameraTaskManager::GetInstance()->FindCameraTask(int(kCamera)));
    }

    void closeRemovesViewTreeAndEntry()
    {
        build();
        openCamera();
        // The close runs on the worker, so the entry disappears later and is polled for. Once the
        // worker is idle too, the feature tree, the render widget entry and the mark for a camera
        // being deleted must be gone, which is why plain checks follow.
        m_window->OnToolBarBtnClicked(38, kCamera);
        QTRY_VERIFY(!QCameraTaskManager::GetInstance()->FindCameraTask(int(kCamera)));
        QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());
        QVERIFY(!YVSMainFeatureWidget::instance()->hasFeatureTree(kCamera));
        QVERIFY(!COMMONINTERFACE::GetRenderWidgetMap().contains(int(kCamera)));
        QVERIFY(!QCameraTaskManager::GetInstance()->IsCameraDeleting(int(kCamera)));
        // The area refuses the placeholder view, so the first cell is empty again.
        QVERIFY(!m_window->renderArea()->GetRenderWidget(0, 0));
    }

    void failedCloseStillRemovesEverything()
    {
        build();
        openCamera();
        // Sets the mark that a camera has while it is being closed. The report below must clear it
        // even though the close failed; otherwise IsCameraDeleting() would stay true for this id.
        QCameraTaskManager::GetInstance()->AddDeletingCamera(int(kCamera));
        // The worker's report of a close that failed.
        YVSOperateCameraThread::OperateResultInfo stResult;
        stResult.bFailed = 1;
        stResult.nType = YVSOperateCameraThread::OperateDisconnect;
        stResult.nCameraId = int(kCamera);
        // Called directly instead of through the worker, so its effects are complete on return and
        // can be checked without waiting.
        m_window->onOperateEnd(stResult);
        QVERIFY(!QCameraTaskManager::GetInstance()->FindCameraTask(int(kCamera)));
        QVERIFY(!QCameraTaskManager::GetInstance()->IsCameraDeleting(int(kCamera)));
        QVERIFY(!YVSMainFeatureWidget::instance()->hasFeatureTree(kCamera));
        QVERIFY(!COMMONINTERFACE::GetRenderWidgetMap().contains(int(kCamera)));
        QVERIFY(!m_window->renderArea()->GetRenderWidget(0, 0));
        // A failed open is left to the worker's own report.
        stResult.nType = YVSOperateCameraThread::OperateConnect;
        m_window->onOperateEnd(stResult);
        QCOMPARE(QCameraTaskManager::GetInstance()->GetCameraTaskCount(), 0);
    }

    void startAllSkipsEntriesStillOpening()
    {
        build();
        openCamera();
        // An entry without a task, as one being opened has.
        QVERIFY(QCameraTaskManager::GetInstance()->AddCameraTask(77));
        // Command 41 starts and 42 stops all cameras, so the id is -1. The entry 77 has no task to
        // start; the command has to pass over it and still bring camera 5 to state 2.
        m_window->OnToolBarBtnClicked(41, -1);
        QTRY_COMPARE(stateOf(kCamera), 2);
        QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());
        m_window->OnToolBarBtnClicked(42, -1);
        QTRY_COMPARE(stateOf(kCamera), 1);
        QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());
        // Removed by hand, so that the count of 0 demanded in cleanup() does not depend on what
        // the window does with an entry it never opened.
        QCameraTaskManager::GetInstance()->RemoveCameraTask(77);
    }

    void closingTheWindowWaitsForStopAndClose()
    {
        build();
        openCamera();
        startGrabbing();
        // The opened camera's view shows its frames.
        QRenderWidget* pView = m_window->renderArea()->GetRenderWidget(0, 0);
        QCOMPARE(pView->GetCameraId(), int(kCamera));
        QTRY_VERIFY(pView->HasImage());
        // A plain comparison follows instead of a polling one: close() must have stopped and
        // closed the grabbing camera by the time it returns. A wait here would also pass if the
        // work were still running in the background.
        m_window->close();
        // The close event returns once the stop and the close have been handled.
        QCOMPARE(QCameraTaskManager::GetInstance()->GetCameraTaskCount(), 0);
        QVERIFY(!YVSOperateCameraThread::isThreadRunning());
    }

    void windowCommandsFromTheMainWindow()
    {
        build();
        // Ids the main window handles itself or that are not commands here.
        for (int nId = 31; nId <= 36; ++nId)
            m_window->OnToolBarBtnClicked(nId, -1);
        m_window->OnToolBarBtnClicked(47, -1);
        QVERIFY(ZYQCustom::Test::log().isEmpty());

        m_window->OnToolBarBtnClicked(60, -1);
        QVERIFY(m_window->collectionWidget()->isVisible());
        m_window->OnToolBarBtnClicked(30, -1);
        QVERIFY(m_window->actionCommandWidget()->isVisible());
        // The action command widget has to work on the window's own device list and not on a
        // second one.
        QCOMPARE(m_window->actionCommandWidget()->devListWidget(), m_window->devListWidget());
    }

    void viewAndFeatureCommandsReachTheirTargets()
    {
        build();
        openCamera();
        startGrabbing();
        QRenderWidget* pView = COMMONINTERFACE::GetRenderWidget(int(kCamera));
        QCameraTask* pTask = taskOf(kCamera);
        QVERIFY(pTask->IsNotRotated());
        // Commands 66 and 67 undo each other, so one of each brings the image back to unrotated.
        // Command 40 is a toggle and is sent twice for the same reason, and 62 and 63 are the zoom
        // pair.
        m_window->OnToolBarBtnClicked(66, kCamera);
        QVERIFY(!pTask->IsNotRotated());
        m_window->OnToolBarBtnClicked(67, kCamera);
        QVERIFY(pTask->IsNotRotated());
        QVERIFY(pView->IsLiveViewOn());
        m_window->OnToolBarBtnClicked(40, kCamera);
        QVERIFY(!pView->IsLiveViewOn());
        m_window->OnToolBarBtnClicked(40, kCamera);
        QVERIFY(pView->IsLiveViewOn());
        const int nStep = pView->GetPreviewWidget()->GetZoomStep();
        m_window->OnToolBarBtnClicked(62, kCamera);
        QVERIFY(pView->GetPreviewWidget()->GetZoomStep() > nStep);
        m_window->OnToolBarBtnClicked(63, kCamera);
        QCOMPARE(pView->GetPreviewWidget()->GetZoomStep(), nStep);

        YVSMainFeatureWidget* pFeatures = YVSMainFeatureWidget::instance();
        // The panel may start expanded or collapsed, so its state is read first and command 81 is
        // expected to turn it round.
        const bool bExpanded = pFeatures->isExpanded();
        m_window->OnToolBarBtnClicked(81, kCamera);
        QCOMPARE(pFeatures->isExpanded(), !bExpanded);
    }

    void viewToolBarButtonsStartStopAndZoom()
    {
        build();
        // The window gets a size and is shown so that the buttons are laid out before the mouse
        // clicks are sent to them.
        m_window->resize(1200, 800);
        m_window->show();
        openCamera();
        QRenderWidget* pView = COMMONINTERFACE::GetRenderWidget(int(kCamera));
        QRenderToolBar* pBar = pView->GetDockToolBar();
        QVERIFY(pBar);
        // Looks buttons up by object name. It gives null for an unknown name, so a renamed button
        // shows up as a null pointer here.
        auto button = [pBar](const char* pszName) { return pBar->findChild<ZYQCustomPushButton*>(pszName); };
        ZYQCustomPushButton* pPlay = button("YVSGrabbing");
        QVERIFY(pPlay && pPlay->isEnabled());
        QVERIFY(pPlay->toolTip().startsWith(QStringLiteral("Start Acquisition")));

        QTest::mouseClick(pPlay, Qt::LeftButton);
        QTRY_COMPARE(stateOf(kCamera), 2);
        QTRY_VERIFY(taskOf(kCamera)->GetFrameCount() >= 2);
        QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());
        // Grabbing: the same button now offers to stop.
        QTRY_VERIFY(pPlay->toolTip().startsWith(QStringLiteral("Stop Acquisition")));

        // The zoom buttons change the read-out and the preview's scale.
        QPreviewWidget* pPreview = pView->GetPreviewWidget();
        // Waits until the preview has a zoom step and the read-out has left "-100%-". This text
        // differs from the "-100.0%-" expected for actual size below, so the wait does not confuse
        // the two. The fitted values must be read after it, since the comparisons build on them.
        QTRY_VERIFY(pPreview->GetZoomStep() >= 0 && pBar->GetZoomText() != QStringLiteral("-100%-"));
        const QString strFitted = pBar->GetZoomText();
        const int nStep = pPreview->GetZoomStep();
        QTest::mouseClick(button("YVSZoomIn"), Qt::LeftButton);
        QVERIFY(pPreview->GetZoomStep() > nStep);
        const QString strZoomed = pBar->GetZoomText();
        QVERIFY(strZoomed != strFitted);
        QTest::mouseClick(button("YVSZoomOut"), Qt::LeftButton);
        // Zooming out returns to exactly the earlier step. The read-out is only required to differ
        // from the zoomed text, not to equal the fitted one.
        QCOMPARE(pPreview->GetZoomStep(), nStep);
        QVERIFY(pBar->GetZoomText() != strZoomed);
        QTest::mouseClick(button("YVSFitToWindowActialSize"), Qt::LeftButton);
        QCOMPARE(pBar->GetZoomText(), QStringLiteral("-100.0%-"));

        QTest::mouseClick(pPlay, Qt::LeftButton);
        QTRY_COMPARE(stateOf(kCamera), 1);
        QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());
        QTRY_VERIFY(pPlay->toolTip().startsWith(QStringLiteral("Start Acquisition")));
    }

    // Grabbing locks Width, Height and PixelFormat in the camera: their editors
    // are disabled until the stop, and a feature that stays free keeps its editor.
    void lockedFeaturesAreDisabledWhileGrabbing()
    {
        build();
        m_window->resize(1400, 900);
        m_window->show();
        openCamera();
        YVSFeatureTree* pTree = YVSMainFeatureWidget::instance()->featureTree(kCamera, true);
        YVSFeatureTreeView* pView = pTree->treeView();
        const QStringList locked = {QStringLiteral("Width"), QStringLiteral("Height"), QStringLiteral("PixelFormat")};
        const QString strFree = QStringLiteral("ExposureTime");
        // Finds the editor afresh at each poll, so no widget pointer is kept while the tree
        // changes. The parent is expanded first because the feature may sit in a collapsed branch.
        // The result is null for an unknown feature or a cell without a widget, so callers test it
        // before isEnabled().
        auto editor = [&](const QString& strName) -> QWidget* {
            YVSPropertyTreeItem* pItem = pTree->findItem(strName);
            if (!pItem)
                return nullptr;
            const QModelIndex index = pView->propertyModel()->indexForItem(pItem, 1);
            pView->expand(index.parent());
            return pView->indexWidget(index);
        };
        // All four editors must be enabled before grabbing starts; otherwise a disabled one later
        // would prove nothing about the lock.
        for (const QString& strName : locked + QStringList{strFree})
            QTRY_VERIFY2(editor(strName) && editor(strName)->isEnabled(), qPrintable(strName));

        startGrabbing();
        for (const QString& strName : locked) {
            // The item is checked before its editor: the read-only state comes from the model, and
            // the disabled widget has to follow it. Both are polled, as the tree may catch up
            // after the grab has started.
            QTRY_VERIFY2(pTree->findItem(strName)->isReadOnly(), qPrintable(strName));
            QTRY_VERIFY2(editor(strName) && !editor(strName)->isEnabled(), qPrintable(strName));
        }
        // Checked after the locked editors have changed, so the update is known to have reached
        // the tree and a plain check is enough.
        QVERIFY(editor(strFree)->isEnabled());

        // The same command 39 that started the grab stops it here.
        m_window->OnToolBarBtnClicked(39, kCamera);
        QTRY_COMPARE(stateOf(kCamera), 1);
        for (const QString& strName : locked)
            QTRY_VERIFY2(editor(strName) && editor(strName)->isEnabled(), qPrintable(strName));
    }

    // At the window's first size the opened camera's bold name and every
    // information value stand whole in their columns.
    void cameraNameAndInformationAreWhole()
    {
        m_window = std::make_unique<QYvsCentralWindow>();
        QVERIFY(m_window->init());
        m_window->resize(1367, 720);
        m_window->show();
        // Column widths mean something only once the window is on screen and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        long lId = -1;
        QTreeWidgetItem* pItem = panelItem(&lId);
        QVERIFY(pItem);
        QDevListWidget* pPanel = m_window->devListWidget();
        YVSDeviceTree* pList = pPanel->deviceTree();
        emit pList->itemDoubleClicked(pItem, 0);
        QTRY_COMPARE(stateOf(lId), 1);
        QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());
        pItem = panelItem(&lId);
        pList->setCurrentItem(pItem);
        // Bold text is wider than normal text, so the width may be measured only after the name
        // has turned bold.
        QTRY_VERIFY(pItem->font(0).bold());
        // The view is taken as a QAbstractItemView because sizeHintForColumn() is public there but
        // protected in QTreeView. The call is virtual, so the tree's own calculation still runs.
        const auto content = [](const QAbstractItemView* pView, int nColumn) { return pView->sizeHintForColumn(nColumn); };
        QTRY_VERIFY2(pList->columnWidth(0) >= content(pList, 0),
            qPrintable(QStringLiteral("%1 of %2").arg(pList->columnWidth(0)).arg(content(pList, 0))));
        QTreeWidget* pInfo = pPanel->infoTree();
        // The information tree fills after the row is selected. An empty column would need no
        // width and pass at once, so the values have to be there first.
        QTRY_VERIFY(pInfo->topLevelItemCount() > 0 && pInfo->topLevelItem(0)->childCount() > 1);
        QTRY_VERIFY2(pInfo->columnWidth(1) >= content(pInfo, 1),
            qPrintable(QStringLiteral("%1 of %2").arg(pInfo->columnWidth(1)).arg(content(pInfo, 1))));
    }

    void baudRateDialogIsForTheCurrentCamera()
    {
        build();
        openCamera();
        // Starts at -2, which is neither a camera id nor the -1 passed to the command, so a dialog
        // that never appears cannot be taken for a right answer.
        long lDialogCamera = -2;
        // The handler sees the requests made to the kit and notes the id only if the widget is the
        // baud rate dialog. It returns an invalid QVariant and so makes no choice for the user.
        ZYQCustom::Test::setHandler([&lDialogCamera](const ZYQCustom::Test::Request& request) -> QVariant {
            if (auto* pDialog = qobject_cast<YVSBauderatesDlg*>(request.widget.data()))
                lDialogCamera = pDialog->cameraId();
            return QVariant();
        });
        // The command gets -1, yet the dialog must show 5, because the opened camera is the
        // current one.
        m_window->OnToolBarBtnClicked(50, -1);
        QCOMPARE(lDialogCamera, kCamera);
    }

    // The bundle lists the cameras of the device list, and the hint names the whole path.
    void bundleExportEndsWithTheDoneHint()
    {
        build();
        long lId = -1;
        // Waits until the panel lists the camera; an export started earlier could find no camera
        // to write and leave the camera folder without files.
        QVERIFY(panelItem(&lId));
        QTemporaryDir target;
        QVERIFY(target.isValid());
        const QString strFolder = target.path() + QStringLiteral("/with space");
        QVERIFY(QDir().mkpath(strFolder));
        // The answer has to be queued before the export, which asks for the folder during the
        // call. The folder name contains a space, so a path cut off there would fail the checks on
        // the hint.
        YVSInterface::Test::pushFileAnswer(strFolder);
        m_window->exportAllDevicesInfo();
        // The worker's end reaches the window through the event loop: until then the user sees it work.
        QVERIFY(ZYQCustomLoadingDialog::isLoading(0));
        QCOMPARE(ZYQCustomLoadingDialog::loading(0)->labelText(), QStringLiteral("Exporting..."));
        QTRY_VERIFY_WITH_TIMEOUT(!requestsOf(ZYQCustom::Test::SaveDoneHint).isEmpty(), 60000);
        QVERIFY(!ZYQCustomLoadingDialog::isLoading(0));
        const ZYQCustom::Test::Request hint = requestsOf(ZYQCustom::Test::SaveDoneHint).first();
        // The hint shows the path with native separators, so it is turned back before being
        // compared with Qt paths.
        const QString strBundle = QDir::fromNativeSeparators(hint.name);
        QVERIFY2(strBundle.startsWith(strFolder + QLatin1Char('/')), qPrintable(hint.name));
        QVERIFY(QFileInfo(strBundle).isDir());
        QVERIFY(requestsOf(ZYQCustom::Test::MessageBox).isEmpty());
        const QString strCameras = strBundle + QStringLiteral("/5-Cameras Information/GigE Cameras");
        const QStringList files = QDir(strCameras).entryList(QDir::Files);
        QVERIFY2(files.size() >= 1, qPrintable(strCameras));
        // The files are numbered from 1, so the first name in sorted order begins with "1-".
        QVERIFY2(files.first().startsWith(QStringLiteral("1-")), qPrintable(files.first()));
    }

    // Without a desktop folder the export's dialog starts in the home folder, where "Choose" works.
    void bundleFolderDialogStartsWhereItCanChoose()
    {
        build();
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QByteArray oldHome = qgetenv("HOME");
        const QString home = root.path() + "/home";
        QVERIFY(QDir().mkpath(home));
        qputenv("HOME", home.toUtf8());
        // Qt looks up the desktop folder in the user's configuration. With this variable unset,
        // the lookup goes to the temporary home folder and not to the real user's settings.
        qunsetenv("XDG_CONFIG_HOME");
        // The dialog log may hold entries from earlier tests, so only those after this count are
        // looked at.
        const int nBefore = YVSInterface::Test::fileDialogLog().size();
        // An empty answer stands for a cancelled dialog: the test needs just the folder in which
        // it started. The first export runs without a Desktop folder and the second after one has
        // been created.
        YVSInterface::Test::pushFileAnswer(QString());
        m_window->exportAllDevicesInfo();
        QVERIFY(QDir().mkpath(home + "/Desktop"));
        YVSInterface::Test::pushFileAnswer(QString());
        m_window->exportAllDevicesInfo();
        // Put back before the comparisons, since a failing one leaves the test at once and later
        // tests would run with a home folder that no longer exists.
        qputenv("HOME", oldHome);
        const QList<YVSInterface::Test::FileRequest> asked = YVSInterface::Test::fileDialogLog().mid(nBefore);
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.at(0).dir, home);
        QCOMPARE(asked.at(1).dir, home + "/Desktop");
    }

    void automaticImageNamesCount()
    {
        QLocalCfg* pCfg = QLocalCfg::GetInstance();
        // With the counter at 1 and the prefix "Shot_", three saves must give Shot_1.bmp,
        // Shot_2.bmp and Shot_3.bmp. Format 0 gives the .bmp ending.
        pCfg->SetImgSaveFileNameIndex(1);
        pCfg->SetImgSavePreFileName(QStringLiteral("Shot_"));
        pCfg->SetImgFormat(0);
        build();
        openCamera();
        startGrabbing();
        for (int i = 0; i < 3; ++i)
            m_window->OnToolBarBtnClicked(70, kCamera);
        // The files are checked without waiting, so each save command must have written its file
        // before it returns.
        for (int i = 1; i <= 3; ++i)
            QVERIFY2(QFileInfo::exists(QStringLiteral("%1/Shot_%2.bmp").arg(m_output.path()).arg(i)),
                qPrintable(QString::number(i)));
        QVERIFY(requestsOf(ZYQCustom::Test::SaveFile).isEmpty());
        const QList<ZYQCustom::Test::Request> hints = requestsOf(ZYQCustom::Test::SaveDoneHint);
        QCOMPARE(hints.size(), 3);
        QCOMPARE(hints[2].text, QStringLiteral("Picture saved."));
        QCOMPARE(QDir::fromNativeSeparators(hints[2].name), m_output.path() + QStringLiteral("/Shot_3.bmp"));
    }

    void chosenImageExtensionDecidesTheFormat()
    {
        QLocalCfg* pCfg = QLocalCfg::GetInstance();
        // With automatic saving off, command 70 asks for a file name, and the queued answers
        // supply it. The configured format stays 0 for both saves: "chosen.png" must override it,
        // while "bare" has no extension and must become bare.bmp.
        pCfg->SetAutoSave(false);
        pCfg->SetImgFormat(0);
        build();
        openCamera();
        startGrabbing();
        const QString strPng = m_output.path() + QStringLiteral("/chosen.png");
        const QString strBare = m_output.path() + QStringLiteral("/bare");
        ZYQCustom::Test::pushAnswer(strPng);
        m_window->OnToolBarBtnClicked(70, kCamera);
        ZYQCustom::Test::pushAnswer(strBare);
        m_window->OnToolBarBtnClicked(70, kCamera);
        const QList<ZYQCustom::Test::Request> dialogs = requestsOf(ZYQCustom::Test::SaveFile);
        QCOMPARE(dialogs.size(), 2);
        QCOMPARE(dialogs[0].caption, QStringLiteral("Save Image"));
        QCOMPARE(dialogs[0].filter, QStringLiteral("Images (*.bmp)"));

        QFile png(strPng);
        QVERIFY(png.open(QIODevice::ReadOnly));
        // The content is compared, not just the name: a bitmap saved under a .png name would fail
        // here. These 8 bytes are the PNG signature, and "BM" below is how a bitmap file begins.
        QCOMPARE(png.read(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
        QFile bmp(strBare + QStringLiteral(".bmp"));
        QVERIFY(bmp.open(QIODevice::ReadOnly));
        QCOMPARE(bmp.read(2), QByteArray("BM"));
        QCOMPARE(pCfg->GetOutputFolder(), m_output.path());
    }

    void recordingNameWithAviRecordsAvi()
    {
        QLocalCfg* pCfg = QLocalCfg::GetInstance();
        pCfg->SetAutoSave(false);
        // The configured format differs from what the name asks for, so only the .avi extension of
        // the chosen path can lead to an AVI file.
        pCfg->SetRecordVideoFormat(1);
        build();
        openCamera();
        startGrabbing();
        // The record mode decides what command 71 does: 0 records a video, 1 saves images
        // continuously.
        taskOf(kCamera)->SetRecordMode(0);
        // A recording needs the measured frame rate.
        QTRY_VERIFY_WITH_TIMEOUT(taskOf(kCamera)->GetActualFrameRate() > 0.0f, 20000);
        const QString strPath = m_output.path() + QStringLiteral("/clip.avi");
        ZYQCustom::Test::pushAnswer(strPath);
        m_window->OnToolBarBtnClicked(71, kCamera);
        const QList<ZYQCustom::Test::Request> failures = requestsOf(ZYQCustom::Test::MessageBox);
        // On failure the detail text of the first box is printed, which tells why the recording
        // did not start.
        QVERIFY2(failures.isEmpty(), failures.isEmpty() ? "" : qPrintable(failures[0].detail));
        QVERIFY(taskOf(kCamera)->IsRecording());
        // Frames the record loop has written, not only grabbed.
        QTRY_VERIFY(recordedFrames(kCamera) >= 3);
        m_window->OnToolBarBtnClicked(71, kCamera);
        // The stop may first write the frames still held.
        QTRY_VERIFY(!taskOf(kCamera)->IsRecording());
        QFile avi(strPath);
        QVERIFY(avi.open(QIODevice::ReadOnly));
        const QByteArray head = avi.read(12);
        // An AVI file begins with "RIFF", then 4 bytes of size, then "AVI " at offset 8. The size
        // depends on the recording, so it is left out of the comparison.
        QCOMPARE(head.left(4), QByteArray("RIFF"));
        QCOMPARE(head.mid(8, 4), QByteArray("AVI "));
        QVERIFY(requestsOf(ZYQCustom::Test::MessageBox).isEmpty());
    }

    // The view's record button starts and stops a recording and a continuous
    // capture; the tip panel over the view comes and goes with them and counts.
    void recordButtonShowsTheTipPanelWithItsCounters()
    {
        QLocalCfg* pCfg = QLocalCfg::GetInstance();
        pCfg->SetRecordVideoFormat(0);
        build();
        m_window->resize(1200, 800);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        openCamera();
        startGrabbing();
        QTRY_VERIFY_WITH_TIMEOUT(taskOf(kCamera)->GetActualFrameRate() > 0.0f, 20000);
        QRenderWidget* pView = COMMONINTERFACE::GetRenderWidget(int(kCamera));
        YVSRecordingTipWidget* pTip = pView->GetRecordingTip();
        ZYQCustomPushButton* pRecord = pView->GetDockToolBar()->GetButton(QRenderToolBar::IdRecord);
        QVERIFY(pTip && pRecord && pRecord->isEnabled());
        // The panel must be hidden before the click, so that its later appearance can be put down
        // to the recording.
        QVERIFY(pTip->isHidden());

        taskOf(kCamera)->SetRecordMode(0);
        QTest::mouseClick(pRecord, Qt::LeftButton);
        QVERIFY(taskOf(kCamera)->IsRecording());
        QVERIFY(pTip->isVisible());
        QCOMPARE(pTip->windowTitle(), QStringLiteral("Recording Infomations"));
        QCOMPARE(pTip->timeLabel()->text(), QStringLiteral("00:00:00"));
        QVERIFY(pTip->timeLabel()->isVisible() && pTip->countLabel()->isHidden());
        QCOMPARE(pTip->height(), 36);
        // Over the view's top right corner, below its title bar.
        const QRect viewRect(pView->mapToGlobal(QPoint(0, 0)), pView->size());
        // QRect::topRight() is the last pixel inside the panel. Moving it one pixel to the left
        // tolerates a right edge that lies one pixel outside the view.
        QVERIFY2(viewRect.contains(pTip->geometry().topRight() - QPoint(1, 0)), "the panel is not over its view");
        QTRY_COMPARE_WITH_TIMEOUT(pTip->timeLabel()->text(), QStringLiteral("00:00:01"), 10000);
        // Polled, because the count on the panel can lag behind the recording.
        QTRY_VERIFY(pTip->processedValue()->text().toInt() > 0);
        QTest::mouseClick(pRecord, Qt::LeftButton);
        QTRY_VERIFY(!taskOf(kCamera)->IsRecording());
        QVERIFY(pTip->isHidden());
        const QList<ZYQCustom::Test::Request> hints = requestsOf(ZYQCustom::Test::SaveDoneHint);
        QVERIFY(!hints.isEmpty());
        QCOMPARE(hints.last().text, QStringLiteral("Video files saved."));

        // From here the same button runs a continuous capture. The panel must change its title and
        // show the image count in place of the time, starting again from "0".
        taskOf(kCamera)->SetRecordMode(1);
        QTest::mouseClick(pRecord, Qt::LeftButton);
        QVERIFY(taskOf(kCamera)->IsAutoSave());
        QVERIFY(pTip->isVisible());
        QCOMPARE(pTip->windowTitle(), QStringLiteral("Capturing Infomations"));
        QVERIFY(pTip->countLabel()->isVisible() && pTip->timeLabel()->isHidden());
        QCOMPARE(pTip->countLabel()->text(), QStringLiteral("0"));
        QTRY_VERIFY_WITH_TIMEOUT(pTip->countLabel()->text().toInt() >= 3, 20000);
        QTest::mouseClick(pRecord, Qt::LeftButton);
        QTRY_VERIFY(!taskOf(kCamera)->IsAutoSave());
        QVERIFY(pTip->isHidden());
        QVERIFY(requestsOf(ZYQCustom::Test::MessageBox).isEmpty());
    }

    // A stop with frames still held waits for them under the tip panel, then ends as usual.
    void aStopWaitsForTheHeldFramesUnderTheTip()
    {
        // A small pool is filled quickly by the camera, and the same number serves below as the
        // least count of frames that must reach the file.
        const int nPool = 8;
        QLocalCfg* pCfg = QLocalCfg::GetInstance();
        pCfg->SetAutoSave(false);
        pCfg->SetRecordVideoFormat(2);
        pCfg->SetImgSaveBufferSize(nPool);
        build();
        m_window->resize(1200, 800);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        openCamera();
        startGrabbing();
        QCameraTask* pTask = taskOf(kCamera);
        pTask->SetRecordMode(0);
        QTRY_VERIFY_WITH_TIMEOUT(pTask->GetActualFrameRate() > 0.0f, 20000);
        // The suffix for raw files carries the image size, and Mono8 has one byte per pixel. For
        // example, "_w640_h480_pMono8" gives 640 * 480 = 307200 bytes per frame. The pattern also
        // makes sure the format is Mono8, without which this calculation would not hold.
        const QRegularExpressionMatch size
            = QRegularExpression(QStringLiteral("_w(\\d+)_h(\\d+)_pMono8$")).match(pTask->GetRawFileSuffix(false));
        QVERIFY2(size.hasMatch(), qPrintable(pTask->GetRawFileSuffix(false)));
        const qint64 nFrameBytes = size.captured(1).toLongLong() * size.captured(2).toLongLong();
        const QString strPipe = m_output.path() + QStringLiteral("/held.raw");
        // A named pipe takes the place of the output file, since writing to a full pipe blocks
        // until someone reads. This holds the writer back for as long as the test wants.
        QCOMPARE(mkfifo(QFile::encodeName(strPipe).constData(), 0600), 0);
        // Made before the recording starts, because opening a named pipe for writing waits until a
        // reader has opened it.
        PacedPipeReader reader(strPipe);
        ZYQCustom::Test::pushAnswer(strPipe);
        m_window->OnToolBarBtnClicked(71, kCamera);
        QVERIFY(pTask->IsRecording());
        // Nothing is read: the writer waits on the pipe while the camera fills the pool.
        const unsigned nStarted = pTask->GetFrameCount();
        // Waits for 8 + 8 = 16 frames beyond the start, twice what the pool holds, so the pool is
        // full when the stop comes.
        QTRY_VERIFY_WITH_TIMEOUT(pTask->GetFrameCount() >= nStarted + nPool + 8, 20000);
        YVSRecordingTipWidget* pTip = COMMONINTERFACE::GetRenderWidget(int(kCamera))->GetRecordingTip();
        QVERIFY(pTip->isVisible());
        // This is the stop. The command must return although frames are still held, with the
        // recording and its panel still there.
        m_window->OnToolBarBtnClicked(71, kCamera);
        QVERIFY(pTask->IsRecording());
        QVERIFY(pTip->isVisible());
        // Another click while it waits changes nothing.
        m_window->OnToolBarBtnClicked(71, kCamera);
        QVERIFY(pTask->IsRecording());
        // The hint that the video is saved may not appear while frames are still waiting to be
        // written.
        QVERIFY(requestsOf(ZYQCustom::Test::SaveDoneHint).isEmpty());
        reader.release();
        QTRY_VERIFY_WITH_TIMEOUT(!pTask->IsRecording(), 20000);
        QVERIFY(pTip->isHidden());
        // The byte count is final only when the reader has seen the end of the pipe, so this wait
        // comes before the count is used.
        QTRY_VERIFY(reader.ended());
        // A remainder would mean a frame was cut off. At least 8 whole frames must arrive, which
        // shows that the held ones were written after the stop and not dropped.
        QCOMPARE(reader.bytesRead() % nFrameBytes, 0);
        QVERIFY2(reader.bytesRead() / nFrameBytes >= nPool, qPrintable(QString::number(reader.bytesRead() / nFrameBytes)));
        const QList<ZYQCustom::Test::Request> hints = requestsOf(ZYQCustom::Test::SaveDoneHint);
        QVERIFY(!hints.isEmpty());
        QCOMPARE(hints.last().text, QStringLiteral("Video files saved."));
        QVERIFY(requestsOf(ZYQCustom::Test::MessageBox).isEmpty());
    }

    void fullDiskEndsTheRecordingWithTheDiskFullText()
    {
        SmallFileSystem disk(4 * 1024);
        QVERIFY(disk.isMounted());
        QLocalCfg* pCfg = QLocalCfg::GetInstance();
        // Replaces the folder set in init(), so the recording goes to the small disk. It is set
        // back at the end of the test.
        pCfg->SetOutputFolder(disk.path());
        pCfg->SetRecordVideoFormat(0);
        build();
        openCamera();
        startGrabbing();
        taskOf(kCamera)->SetRecordMode(0);
        QTRY_VERIFY_WITH_TIMEOUT(taskOf(kCamera)->GetActualFrameRate() > 0.0f, 20000);
        m_window->OnToolBarBtnClicked(71, kCamera);
        QVERIFY(taskOf(kCamera)->IsRecording());
        // No stop command is sent: the recording has to end by itself when the disk is full, and
        // exactly one box may report it.
        QTRY_VERIFY_WITH_TIMEOUT(!requestsOf(ZYQCustom::Test::MessageBox).isEmpty(), 60000);
        const QList<ZYQCustom::Test::Request> boxes = requestsOf(ZYQCustom::Test::MessageBox);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QStringLiteral("Recording failed."));
        QVERIFY2(boxes[0].detail.startsWith(YVSInterface::GenerateYVSErrorDesc(-25)), qPrintable(boxes[0].detail));
        QVERIFY(!taskOf(kCamera)->IsRecording());
        // Other hints are allowed, but none may claim that the video was saved.
        for (const ZYQCustom::Test::Request& hint : requestsOf(ZYQCustom::Test::SaveDoneHint))
            QVERIFY(hint.text != QStringLiteral("Video files saved."));
        pCfg->SetOutputFolder(m_output.path());
    }

    void stoppingAutoSavingBeforeAnImageSaysSo()
    {
        build();
        openCamera();
        // Not grabbing: automatic saving starts but writes nothing.
        taskOf(kCamera)->SetRecordMode(1);
        m_window->OnToolBarBtnClicked(71, kCamera);
        QVERIFY(taskOf(kCamera)->IsAutoSave());
        // The second command is the stop. No image has been written, so the user must get a box
        // saying so instead of a hint about saved files. Nothing is held either, so saving has
        // ended on return and no wait is needed.
        m_window->OnToolBarBtnClicked(71, kCamera);
        QVERIFY(!taskOf(kCamera)->IsAutoSave());
        const QList<ZYQCustom::Test::Request> boxes = requestsOf(ZYQCustom::Test::MessageBox);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QStringLiteral("No picture saved."));
    }

    void longGenICamPathIsRefused()
    {
        build();
        openCamera();
        const QString strLong = m_output.path() + QLatin1Char('/');
        // Fills the name with "x" until the whole path has 257 bytes. If the folder with its slash
        // takes 20 bytes, 257 - 20 - 4 = 233 letters are added, and ".xml" supplies the last 4.
        // Bytes are counted, not characters, because the folder name may contain others than
        // ASCII.
        const QString strPath
            = strLong + QString(257 - strLong.toUtf8().size() - 4, QLatin1Char('x')) + QStringLiteral(".xml");
        QCOMPARE(strPath.toUtf8().size(), 257);
        ZYQCustom::Test::pushAnswer(strPath);
        m_window->OnToolBarBtnClicked(47, kCamera);
        // The refusal must come before anything is written, so no file may exist under that name.
        QVERIFY(!QFileInfo::exists(strPath));
        QList<ZYQCustom::Test::Request> boxes = requestsOf(ZYQCustom::Test::MessageBox);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QStringLiteral("The file path is too long."));

        // A short path is written, and the next proposal starts in its folder.
        ZYQCustom::Test::clearLog();
        const QString strShort = m_output.path() + QStringLiteral("/genicam/camera.xml");
        QVERIFY(QDir().mkpath(m_output.path() + QStringLiteral("/genicam")));
        ZYQCustom::Test::pushAnswer(strShort);
        m_window->OnToolBarBtnClicked(47, kCamera);
        QVERIFY(QFileInfo(strShort).size() > 0);
        // The dialog is cancelled with an empty answer. It is opened only to see which folder it
        // proposes after the successful save.
        ZYQCustom::Test::pushAnswer(QString());
        m_window->OnToolBarBtnClicked(47, kCamera);
        const QList<ZYQCustom::Test::Request> dialogs = requestsOf(ZYQCustom::Test::SaveFile);
        QCOMPARE(dialogs.size(), 2);
        QVERIFY(dialogs[1].folder.startsWith(m_output.path() + QStringLiteral("/genicam/")));
    }

    void lossNoticeShowsOnceAndStaysAwayAfterIgnore()
    {
        build();
        QFrame* pNotice = m_window->lossPacketNotice();
        QVERIFY(pNotice);
        QCOMPARE(pNotice->objectName(), QStringLiteral("LostpacketNotice"));
        m_window->show();
        m_window->OnLossPacketSerious();
        // Fetched again after the report, so the checks apply to the frame the window uses now.
        pNotice = m_window->lossPacketNotice();
        QVERIFY(pNotice->isVisible());
        QCOMPARE(pNotice->size(), QSize(308, 176));
        // A further report while it shows changes nothing.
        m_window->OnLossPacketSerious();
        QCOMPARE(m_window->lossPacketNotice(), pNotice);

        // The box is ticked before the button is pressed, because the click on "Ignore" is what
        // reads it. Buttons are told apart by their user data, which does not depend on the
        // visible text.
        pNotice->findChild<ZYQCustomCheckBox*>()->setChecked(true);
        for (ZYQCustomPushButton* pButton : pNotice->findChildren<ZYQCustomPushButton*>())
            if (pButton->cUserData() == QLatin1String("Ignore"))
                pButton->click();
        QVERIFY(!pNotice->isVisible());
        QVERIFY(m_window->IsIgnoreLossPacket());
        // A new report after that must leave the notice hidden.
        m_window->OnLossPacketSerious();
        QVERIFY(!m_window->lossPacketNotice()->isVisible());
    }

    // No camera is opened here, so "Adjust" must close the notice and show the bandwidth widget.
    // Unlike "Ignore" with the box ticked, it must not suppress later notices.
    void adjustWithoutGrabbingOpensTheAdjuster()
    {
        build();
        m_window->show();
        m_window->OnLossPacketSerious();
        QFrame* pNotice = m_window->lossPacketNotice();
        for (ZYQCustomPushButton* pButton : pNotice->findChildren<ZYQCustomPushButton*>())
            if (pButton->cUserData() == QLatin1String("Adjust"))
                pButton->click();
        QVERIFY(!pNotice->isVisible());
        QVERIFY(m_window->bandwidthWidget()->isVisible());
        QVERIFY(!m_window->IsIgnoreLossPacket());
        // Hidden again so that the widget is not still on screen when cleanup() closes the window.
        m_window->bandwidthWidget()->hide();
    }
};

// The moc output is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
NETNS_TEST_MAIN(tst_CameraCommands)
#include "tst_CameraCommands.moc"
