// The central window: children, docks, the placeholder view, the listener's
// current camera, the geometry store, the language change, the device list's
// caption and the tool bars of a placed view.
#include "NetnsProcess.h"
#include "CommonInterface.h"
#include "LiveViewFixture.h"
#include "QDevListWidget.h"
#include "QLocalCfg.h"
#include "QMessageLogMngWidget.h"
#include "QRenderToolBar.h"
#include "QRenderWidget.h"
#include "QYvsCentralWindow.h"
#include "RenderViewRegistry.h"
#include "TestRoot.h"
#include "TextContrast.h"
#include "YVSListenManager.h"
#include "YVSMainFeatureWidget.h"
#include "YVSMultiRenderWidget.h"
#include "ZYQCustom.h"
#include "ZYQCustomDockTitleBar.h"
#include "ZYQCustomDockWidget.h"
#include "ZYQCustomPushButton.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QSettings>
#include <QTranslator>
#include <QTest>
#include <QSignalSpy>

// Builds real central windows and checks their children, docks, camera handling and stored
// geometry. Beside m_window the tests work on state shared by the whole process: the current
// camera, the registered render views, the QLocalCfg instance and the geometry store. A window
// saves its state as it closes or is destroyed, and a later build() may restore it, so the saving
// tests reset m_window before they read the store or build again. Qt Test runs the slots in the
// order they are declared, which matters here: the first-start test needs the first start still in
// force, while later tests call leaveTheFirstStart() to be past it.
class tst_QYvsCentralWindow : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    std::unique_ptr<QYvsCentralWindow> m_window;

    // The new window is constructed before the assignment destroys one still held, so a test that
    // builds twice resets m_window in between. A failing QVERIFY returns from build() alone; the
    // calling test goes on.
    void build()
    {
        m_window = std::make_unique<QYvsCentralWindow>();
        QVERIFY(m_window->init());
    }
    // A new life cycle of the settings store, loading what was saved.
    static void restartSettingsStore()
    {
        QLocalCfg::DestroyInstance();
        QLocalCfg::ClearDestroyedMark();
        QVERIFY(QLocalCfg::GetInstance());
    }

    // Past the first start, where the stored geometry is restored.
    void leaveTheFirstStart()
    {
        // Nothing to do when an earlier test has already left the first start, so a test that
        // calls this can also run on its own.
        if (!QLocalCfg::GetInstance()->GetFirstStartClient())
            return;
        // One window's life, then a save and a reload of the settings, is what ends the first
        // start; the QVERIFY at the end confirms it.
        build();
        m_window.reset();
        QLocalCfg::GetInstance()->SaveConfig();
        restartSettingsStore();
        QVERIFY(!QLocalCfg::GetInstance()->GetFirstStartClient());
    }
    // QMainWindow matches docks to a stored state by object name, so strName has to be the name
    // the central window gives its own dock. The dock belongs to pWindow and goes with it.
    static QDockWidget* probeDock(QMainWindow* pWindow, const QString& strName, Qt::DockWidgetArea area)
    {
        auto* pDock = new QDockWidget(pWindow);
        pDock->setObjectName(strName);
        pDock->setWidget(new QWidget(pDock));
        pWindow->addDockWidget(area, pDock);
        return pDock;
    }
    // Opens the store anew for the read, so it sees what a window destroyed before has written. A
    // state that was not stored comes back as an empty array.
    static QByteArray storedState()
    {
        std::unique_ptr<QSettings> store = QYvsCentralWindow::geometryStore();
        return store->value(QStringLiteral("mainWindow/state")).toByteArray();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
    }
    void cleanup() { m_window.reset(); }

    void childrenAndDocks()
    {
        build();
        QCOMPARE(COMMONINTERFACE::GetCentralWindow(), m_window.get());
        QCOMPARE(m_window->devListWidget()->objectName(), QStringLiteral("YVSDeviceTreeWidget"));
        QCOMPARE(m_window->messageLog()->objectName(), QStringLiteral("YVSMessageLogWidget"));
        QCOMPARE(m_window->renderArea()->objectName(), QStringLiteral("YVSMultiRenderWidget"));
        QVERIFY(m_window->findChild<QWidget*>(QStringLiteral("YVSStatusCollectWidget")));
        QVERIFY(m_window->findChild<QWidget*>(QStringLiteral("YVSEmbeddededImgInfoWidget")));
        QVERIFY(m_window->findChild<QWidget*>(QStringLiteral("YVSBandwidthAdjustWidget")));
        QCOMPARE(m_window->renderArea()->minimumSize(), QSize(280, 280));

        ZYQCustomDockWidget* pDevice = m_window->deviceDock();
        QCOMPARE(pDevice->objectName(), QStringLiteral("Device"));
        QCOMPARE(m_window->dockWidgetArea(pDevice), Qt::LeftDockWidgetArea);
        QCOMPARE(pDevice->allowedAreas(), Qt::LeftDockWidgetArea);
        QCOMPARE(pDevice->minimumWidth(), 280);
        // Closable is the sole feature: the user can neither drag the device dock elsewhere nor
        // float it.
        QCOMPARE(pDevice->features(), QDockWidget::DockWidgetClosable);
        QCOMPARE(pDevice->widget(), m_window->devListWidget());
        QCOMPARE(m_window->deviceDockTitleBar()->title(), QStringLiteral("Device List"));
        QCOMPARE(m_window->deviceDockTitleBar()->height(), 28);

        ZYQCustomDockWidget* pFeatures = m_window->featureDock();
        QCOMPARE(pFeatures->objectName(), QStringLiteral("Features"));
        QCOMPARE(m_window->dockWidgetArea(pFeatures), Qt::RightDockWidgetArea);
        QCOMPARE(pFeatures->allowedAreas(), Qt::RightDockWidgetArea);
        QCOMPARE(pFeatures->widget(), YVSMainFeatureWidget::instance());
        QCOMPARE(pFeatures->titleBarWidget(), YVSMainFeatureWidget::instance()->dockTitleBar());
        QVERIFY(pFeatures->isHidden());
        // QMainWindow's own popup menu lists the docks to switch them on and off; a null menu
        // means that a right click offers no such list.
        QVERIFY(!static_cast<QMainWindow*>(m_window.get())->createPopupMenu());
    }

    void placeholderViewInSingleLayout()
    {
        build();
        QCOMPARE(COMMONINTERFACE::GetRenderLayoutType(), RenderLayout::OneWindow);
        // The area refuses the placeholder: an empty cell shows "NO CAMERA" instead.
        QVERIFY(!m_window->renderArea()->GetRenderWidget(0, 0));
        // The placeholder is registered under camera id -1, yet it does not count as a render view
        // for hasRenderViews().
        QVERIFY(COMMONINTERFACE::GetRenderWidgetMap().contains(-1));
        QVERIFY(!m_window->hasRenderViews());
        m_window.reset();
        // The registry and the area pointer are reached through global calls, so the window has to
        // take its entries out as it goes, or later callers would get pointers to destroyed
        // widgets.
        QVERIFY(COMMONINTERFACE::GetRenderWidgetMap().isEmpty());
        QVERIFY(!COMMONINTERFACE::GetMultiRenderWidget());
    }

    void currentItemChangeSetsTheCamera_data()
    {
        QTest::addColumn<int>("itemType");
        QTest::addColumn<int>("current");
        QTest::newRow("network adapter") << 5 << -1;
        QTest::newRow("no item") << 3 << -1;
        QTest::newRow("GigE camera") << 8 << 6;
        QTest::newRow("Camera Link camera") << 11 << 6;
    }
    void currentItemChangeSetsTheCamera()
    {
        build();
        // Starts from camera 6, so that both outcomes show: item types 5 and 3 turn it into -1,
        // types 8 and 11 leave 6 in place.
        COMMONINTERFACE::SetCurrentCameraId(6);
        int nType = 0;
        QFETCH(int, itemType);
        nType = itemType;
        YVSListenManager::instance()->notifyCurrentItemChanged(nType);
        QTEST(m_window->currentCameraId(), "current");
        // The registry holds no camera 6: the feature panel shows the tree of -1.
        QCOMPARE(YVSMainFeatureWidget::instance()->currentCamera(), -1);
        // cleanup() does no more than drop the window, so the test puts the shared current camera
        // back itself.
        COMMONINTERFACE::SetCurrentCameraId(-1);
    }

    void geometryIsRestoredOnlyAfterTheFirstStart()
    {
        // Holds as long as no test before this one has saved and reloaded the settings.
        QVERIFY(QLocalCfg::GetInstance()->GetFirstStartClient());
        build();
        m_window->featureDock()->show();
        m_window.reset();
        {
            // The block destroys this QSettings before the next window opens the store.
            std::unique_ptr<QSettings> store = QYvsCentralWindow::geometryStore();
            QVERIFY(store->fileName().startsWith(m_root.path() + QStringLiteral("/ProgramData/")));
            QVERIFY(!store->value(QStringLiteral("mainWindow/state")).toByteArray().isEmpty());
        }
        // Still the first start: nothing is restored.
        build();
        // The first window stored the feature dock as shown. It being hidden here shows that the
        // state was saved but not read back.
        QVERIFY(m_window->featureDock()->isHidden());
        m_window->featureDock()->show();
        m_window->resize(900, 640);
        m_window.reset();

        QLocalCfg::GetInstance()->SaveConfig();
        restartSettingsStore();
        QVERIFY(!QLocalCfg::GetInstance()->GetFirstStartClient());
        build();
        // The size comes from the resize() before the last reset, which stored it; a restored
        // window takes it over during init().
        QCOMPARE(m_window->size(), QSize(900, 640));
        // No camera is open yet: the feature dock waits for the first one, as at the first start.
        QVERIFY(m_window->featureDock()->isHidden());
    }

    // A close by the window manager, with a camera's view on the screen: the view's
    // native window makes the docks native too, and the windows go after the close.
    // The stored state keeps both docks shown as they were.
    void aWindowManagerCloseStoresTheDocksShown()
    {
        leaveTheFirstStart();
        const int kCamera = 0;
        build();
        QVERIFY(LiveViewFixture::openVirtualCamera(kCamera));
        YVSMultiRenderWidget* pArea = m_window->renderArea();
        pArea->addRenderWidget(pArea->ceilIndexs().first(), COMMONINTERFACE::GetRenderWidget(kCamera));
        m_window->featureDock()->show();
        m_window->resize(1000, 800);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // internalWinId() returns 0 for a widget without a native window and does not create one,
        // as winId() would. So this waits for the state the test needs without causing it.
        QTRY_VERIFY(m_window->deviceDock()->internalWinId());
        // Otherwise the close of the last visible window would ask the application to quit while
        // tests are still to run.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        // What the window system's close brings: the close, then the native windows destroyed.
        QCloseEvent close;
        // The event goes to the QWindow, the way a window manager's close arrives, and not to the
        // widget as QWidget::close() would.
        QCoreApplication::sendEvent(m_window->windowHandle(), &close);
        QVERIFY(close.isAccepted());
        QVERIFY(!m_window->isVisible());
        // Destroying the window comes after the close and must not store the docks again as
        // hidden; the state is read only after this.
        m_window.reset();
        LiveViewFixture::closeCamera(kCamera);

        // A plain main window reads the state back. Both docks are hidden first, so if they are
        // shown after restoreState(), that comes from the stored state and not from a default.
        QMainWindow probe;
        QDockWidget* pDevice = probeDock(&probe, QStringLiteral("Device"), Qt::LeftDockWidgetArea);
        QDockWidget* pFeatures = probeDock(&probe, QStringLiteral("Features"), Qt::RightDockWidgetArea);
        pDevice->hide();
        pFeatures->hide();
        QVERIFY(probe.restoreState(storedState(), 0));
        QVERIFY(!pDevice->isHidden());
        QVERIFY(!pFeatures->isHidden());
    }

    // However the stored state left the device list, it comes back shown and docked
    // on the left: nothing else leads to a camera.
    void aStoredStateNeverTakesTheDeviceListAway_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("hidden") << QStringLiteral("hidden");
        QTest::newRow("floating") << QStringLiteral("floating");
        QTest::newRow("on the right") << QStringLiteral("right");
    }
    void aStoredStateNeverTakesTheDeviceListAway()
    {
        leaveTheFirstStart();
        QFETCH(QString, how);
        {
            // A plain window with docks of the same names produces the state, as the central
            // window's own dock cannot be floated or moved to the right by the user.
            QMainWindow probe;
            QDockWidget* pDevice = probeDock(&probe, QStringLiteral("Device"),
                how == QLatin1String("right") ? Qt::RightDockWidgetArea : Qt::LeftDockWidgetArea);
            probeDock(&probe, QStringLiteral("Features"), Qt::RightDockWidgetArea);
            if (how == QLatin1String("hidden"))
                pDevice->hide();
            if (how == QLatin1String("floating"))
                pDevice->setFloating(true);
            std::unique_ptr<QSettings> store = QYvsCentralWindow::geometryStore();
            // The version 0 goes into the state, and restoreState() refuses a state of another
            // version. The block's end then closes the store before build() reads it.
            store->setValue(QStringLiteral("mainWindow/state"), probe.saveState(0));
        }
        build();
        ZYQCustomDockWidget* pDevice = m_window->deviceDock();
        QVERIFY(!pDevice->isHidden());
        QVERIFY(!pDevice->isFloating());
        QCOMPARE(m_window->dockWidgetArea(pDevice), Qt::LeftDockWidgetArea);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // isHidden() tells just of the dock's own flag; isVisible() needs the window and every
        // parent in between shown too.
        QTRY_VERIFY(m_window->devListWidget()->isVisible());
    }

    void languageChangeRetitlesTheDeviceDock()
    {
        build();
        QTranslator translator;
        QVERIFY(translator.load(qEnvironmentVariable("TQLV_BIN_DIR") + QStringLiteral("/Translation/Client_zh_CN.qm")));
        QCoreApplication::installTranslator(&translator);
        // The title changes when the posted language event is handled. Once it has, the window
        // title on the next line can be compared without waiting.
        QTRY_COMPARE(m_window->deviceDockTitleBar()->title(), QStringLiteral("设备列表"));
        QCOMPARE(m_window->deviceDock()->windowTitle(), QStringLiteral("设备"));
        QCoreApplication::removeTranslator(&translator);
        QTRY_COMPARE(m_window->deviceDockTitleBar()->title(), QStringLiteral("Device List"));
    }

    // The device list's "No device information" reads on what it is drawn on.
    void devicePlaceholderReadsItsCaption()
    {
        build();
        m_window->resize(1000, 800);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QWidget* pPlaceholder = m_window->devListWidget()->placeholder();
        QTRY_VERIFY(pPlaceholder->isVisible());
        // Grabs the whole window and cuts out the placeholder's place, so the caption is measured
        // together with the background that shows behind it.
        const QImage place = m_window->grab().toImage().copy(
            QRect(pPlaceholder->mapTo(m_window.get(), QPoint(0, 0)), pPlaceholder->size()));
        const QRect caption = TextContrast::lowestBand(place);
        const double ratio = TextContrast::shown(place, caption);
        // Both limits count: a band of at least 8 px, so that a thin line does not pass for text,
        // and enough contrast for that band.
        QVERIFY2(caption.height() >= 8 && ratio >= ZYQCustom::kReadableContrast,
            qPrintable(QStringLiteral("%1 px high, %2:1").arg(caption.height()).arg(ratio)));
    }

    void placingTheCurrentCameraRefreshesItsToolBars()
    {
        // The area tells its central window of each placed view; for the current
        // camera the window refreshes the view's tool bars to the camera's state.
        const int kCamera = 0;
        build();
        YVSMultiRenderWidget* pArea = m_window->renderArea();
        QVERIFY(LiveViewFixture::openVirtualCamera(kCamera));
        // The camera has to be the current one before its view is placed, since the refresh is
        // tied to the current camera.
        COMMONINTERFACE::SetCurrentCameraId(kCamera);
        QRenderWidget* pView = COMMONINTERFACE::GetRenderWidget(kCamera);
        ZYQCustomPushButton* pSave = pView->GetDockToolBar()->GetButton(QRenderToolBar::IdSaveImg);
        // The button starts out enabled, so finding it disabled at the end proves that the refresh
        // took place.
        QVERIFY(pSave->isEnabled());
        // The spies have to exist before addRenderWidget(), as they record just the signals sent
        // after their creation.
        QSignalSpy added(pArea, &YVSMultiRenderWidget::SigRenderViewAdded);
        QSignalSpy requested(pArea, &YVSMultiRenderWidget::SigToolBarStateRequested);
        pArea->addRenderWidget(pArea->ceilIndexs().first(), pView);
        QCOMPARE(added.size(), 1);
        QCOMPARE(requested.size(), 1);
        // The second argument of the signal carries the camera id.
        QCOMPARE(requested.at(0).at(1).toInt(), kCamera);
        // Open without a picture yet: nothing to save.
        QVERIFY(!pSave->isEnabled());
        QVERIFY(pView->GetDockToolBar()->GetButton(QRenderToolBar::IdGrabbing)->isEnabled());
        LiveViewFixture::closeCamera(kCamera);
        COMMONINTERFACE::SetCurrentCameraId(-1);
    }
};

NETNS_TEST_MAIN(tst_QYvsCentralWindow)
#include "tst_QYvsCentralWindow.moc"
