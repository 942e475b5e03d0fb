// The main window: geometry, menus and buttons, checks, enabled states with real
// registry entries, the exit question, the settings dialog, languages and hot keys.
#include "NetnsProcess.h"
#include "ClientSignals.h"
#include "CommonInterface.h"
#include "TestCameras.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QLocalCfg.h"
#include "QYvsCentralWindow.h"
#include "QYvsMainWindow.h"
#include "StructDeviceInfo.h"
#include "TestRoot.h"
#include "YVSFeatureTree.h"
#include "YVSGlobalShortCut.h"
#include "YVSInterface.h"
#include "YVSMainFeatureWidget.h"
#include "YVSMultiRenderWidget.h"
#include "ZYQCustom.h"
#include "ZYQCustomMenu.h"
#include "ZYQCustomTest.h"
#include "ZYQCustomTitleBar.h"
#include "ZYQHotKeyEvent.h"

#include <QAction>
#include <QPushButton>
#include <QTest>
#include <QProcess>

#include <cstring>
#include <memory>

namespace {

// Drives the main window by the ids of its menu actions and buttons and checks marks, enabled
// states, stored settings, languages and full screen. Cameras are entries of the real registry,
// connected to a virtual camera by connectCamera(), and dialogs are answered through
// ZYQCustom::Test, either by answers queued beforehand or by a handler. The registry, the settings
// store, the languages and the render view state outlive a window, so cleanup() resets most of
// them, and tests put back the stored settings they change. Translations load from a copy beside
// the program, which initTestCase() makes and which a test that removes a catalogue has to
// restore.
const int kCameraId = 41;

// Enumerated once it answers: each enumeration waits out the discovery.
YV_CC_DEVICE_INFO virtualCamera()
{
    static YV_CC_DEVICE_INFO info{};
    // An empty model name means that no camera has been found yet. A search without result is
    // therefore not kept, and the next call tries again; after a hit the stored block is returned
    // at once.
    if (!info.SpecialInfo.stGigEInfo.chModelName[0])
        info = TestCameras::virtualCamera();
    return info;
}

} // namespace

// Actions and buttons share one numbering: 4 is Save both for FindActionById() and for
// FindButtonById(), and 5 is Save As in both. Tests that check an action's state often check the
// button of the same id with it.
class tst_QYvsMainWindow : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    std::unique_ptr<QYvsMainWindow> m_window;
    // Null unless startTool() has run; cleanup() ends the process.
    std::unique_ptr<QProcess> m_tool;

    static QCameraTaskManager* registry() { return QCameraTaskManager::GetInstance(); }
    static QString translationDir() { return QCoreApplication::applicationDirPath() + QStringLiteral("/Translation"); }
    QString toolRecord() const { return m_root.filePath(QStringLiteral("tool.txt")); }
    // A file that does not exist yet reads as an empty list, so no record and no file count the
    // same. Otherwise there is one entry for each line that is not empty.
    QStringList toolRecords() const
    {
        QFile file(toolRecord());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
                                              : QStringList();
    }

    // The QVERIFY returns from build() alone. A test in which InitWindow() is meant to fail makes
    // its window itself.
    void build()
    {
        m_window = std::make_unique<QYvsMainWindow>();
        QVERIFY(m_window->InitWindow());
    }
    QAction* action(int nId) const { return m_window->FindActionById(nId); }
    // Calls the window's handler directly and not QAction::trigger(). Qt therefore neither flips
    // the check mark beforehand nor holds back a disabled action, and the marks the tests see are
    // those the handler has set.
    void trigger(int nId) { m_window->OnMenuActionTriggered(action(nId)); }
    // Returns the ids as text, so that a failed comparison prints which ones were checked: for {7,
    // 8} at 60 fps the result is {"8"}. The ids have to exist, since action() gives null for
    // others.
    QStringList checkedOf(const QList<int>& ids) const
    {
        QStringList checked;
        for (int nId : ids) {
            if (action(nId)->isChecked())
                checked << QString::number(nId);
        }
        return checked;
    }
    // The virtual camera connected under that id.
    QCameraBasicTask* connectCamera(int nId)
    {
        QCameraBasicTask* pEntry = registry()->AddCameraTask(nId);
        StructDeviceInfo st;
        st.stDevInfo = virtualCamera();
        pEntry->SetDeviceInfo(nId, st);
        // 0 means connected. On a failure the caller gets null, but the entry stays in the
        // registry until cleanup() removes it.
        return pEntry->_ConnectCamera(0) == 0 ? pEntry : nullptr;
    }
    // A stand-in tool window that records the language message.
    void startTool()
    {
        m_tool = std::make_unique<QProcess>();
        m_tool->start(QCoreApplication::applicationDirPath() + QStringLiteral("/mainwindow_tool_peer"),
            {QStringLiteral("TQ_Ip_Configurator"), QStringLiteral("IP Configurator"), toolRecord()});
        QVERIFY(m_tool->waitForStarted());
        // waitForStarted() tells only that the process runs. The title request is repeated until
        // the tool answers with its own title, for at most 30 seconds, so that a later language
        // message finds it ready.
        QTRY_COMPARE_WITH_TIMEOUT(
            YVSInterface::toolRequest(QStringLiteral("TQ_Ip_Configurator"), QStringLiteral("TITLE"), 1000),
            QStringLiteral("IP Configurator"), 30000);
    }
    static void copyTranslations()
    {
        // QFile::copy() refuses to overwrite, so the old folder goes first. This also makes the
        // function fit to restore a folder from which a test has removed a catalogue.
        QDir(translationDir()).removeRecursively();
        QDir().mkpath(translationDir());
        const QDir source(qEnvironmentVariable("TQLV_BIN_DIR") + QStringLiteral("/Translation"));
        for (const QString& strName : source.entryList(QDir::Files))
            QVERIFY(QFile::copy(source.filePath(strName), translationDir() + QLatin1Char('/') + strName));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // The translators load from the program folder, as in bin/.
        copyTranslations();
        // Starts both the library and the kit in English, whatever language they had before;
        // cleanup() does the same after each test.
        YVSInterface::setLanguage(QStringLiteral("ENG"));
        ZYQCustom::setLanguage(ZYQCustom::English);
    }
    void cleanup()
    {
        // The window goes before the cameras, so it cannot react to entries being disconnected and
        // removed.
        m_window.reset();
        // Takes entry 0 until none is left. A counting index would skip entries as the list
        // shrinks. Entries that were added but not connected pass through here too.
        while (QCameraBasicTask* pEntry = registry()->GetCameraTaskAt(0)) {
            pEntry->_DisConnectCamera();
            registry()->RemoveCameraTask(pEntry->GetCameraId());
        }
        // Handlers capture the test's local variables by reference, so one left in place would
        // reach into a finished test at the next dialog.
        ZYQCustom::Test::clearHandler();
        ZYQCustom::Test::clearAnswers();
        COMMONINTERFACE::SetRenderViewState(RenderViewState::OneWindow);
        COMMONINTERFACE::SetProjectFilePath(QString());
        if (m_tool) {
            m_tool->kill();
            // Waits for the killed process to end, so that nothing writes to the record file when
            // it is removed below.
            m_tool->waitForFinished();
            m_tool.reset();
        }
        QFile::remove(toolRecord());
        YVSInterface::setLanguage(QStringLiteral("ENG"));
        ZYQCustom::setLanguage(ZYQCustom::English);
    }
    void cleanupTestCase() { QDir(translationDir()).removeRecursively(); }

    void geometryRule_data()
    {
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QRect>("window");
        // A height of 767 is one short of 768, which is enough for the fractional rule. The
        // rectangle is given by its corners, both inside it, so it is 1065 - 150 + 1 = 916 px
        // wide.
        QTest::newRow("1366 x 767 takes the fractional rule")
            << QSize(1366, 767) << QRect(QPoint(150, 19), QPoint(1065, 728));
        QTest::newRow("1365 x 768 too") << QSize(1365, 768) << QRect(QPoint(150, 19), QPoint(1064, 729));
        // The values of these rows fit 11% and 78% of the width and 2.5% and 95% of the height,
        // with fractions dropped: 800 gives 88 and 624, 600 gives 15 and 570.
        QTest::newRow("800 x 600") << QSize(800, 600) << QRect(QPoint(88, 15), QPoint(624, 570));
        QTest::newRow("1366 x 768 takes the centred rule, inside the screen")
            << QSize(1366, 768) << QRect(0, 0, 1366, 768);
        QTest::newRow("1367 x 769, the centred rule's own size") << QSize(1367, 769) << QRect(0, 0, 1367, 769);
        // The values fit halving screen and window apart, with fractions dropped: 1920 / 2 - 1367
        // / 2 is 960 - 683 = 277, and 1080 / 2 - 769 / 2 is 540 - 384 = 156. Halving the margin of
        // 553 in one go would give 276.
        QTest::newRow("1920 x 1080") << QSize(1920, 1080) << QRect(277, 156, 1367, 769);
        QTest::newRow("odd margins truncate") << QSize(1367, 771) << QRect(0, 1, 1367, 769);
    }
    void geometryRule()
    {
        QFETCH(QSize, available);
        QTEST(QYvsMainWindow::InitialGeometry(available.width(), available.height()), "window");
    }

    void menuTable_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<bool>("checkable");
        // The texts are what the menus show in English, apart from 简体中文, which keeps its own name
        // in either language. The ids have gaps, and menuBarAndInitialChecks() checks that 1 and
        // 27 have no action.
        const struct {
            int id;
            const char* text;
            const char* name;
            const char* menu;
            bool checkable;
        } rows[] = {
            {0, "Open", "FileOpenAction", "File", false},
            {4, "Save", "FileSaveAction", "File", false},
            {5, "Save As", "FileSaveAsAction", "File", false},
            {3, "Open Image", "FileOpenLocalAction", "File", false},
            {6, "Exit", "ExitAction", "File", false},
            {7, "30 fps", "ThirtyFpsAction", "Display Mode", true},
            {8, "60 fps", "SixtyFpsAction", "Display Mode", true},
            {9, "Disabled", "DisabledFliterAction", "Filtering Mode", true},
            {10, "Nearest Filtering", "NearestFliterAction", "Filtering Mode", true},
            {11, "Bilinear Filtering", "BlilinearFliterAction", "Filtering Mode", true},
            {12, "Anisotropic Filtering", "AnisotropicFliterAction", "Filtering Mode", true},
            {13, "On", "VerSynOnAction", "Vertical Synchronization", true},
            {14, "Off", "VerSynOffAction", "Vertical Synchronization", true},
            {15, "D3D", "D3DEngineAction", "Rendering Engine", true},
            {16, "GDI", "GDIEngineAction", "Rendering Engine", true},
            {17, "General", "SettingGeneralAction", "Settings", false},
            {18, "Recording/Capturing", "SettingRecordAction", "Settings", false},
            {19, "Network", "SettingNetworkAction", "Settings", false},
            {20, "Buffer", "SettingBufferAction", "Settings", false},
            {21, "Resend Packet", "SettingResendAction", "Settings", false},
            {22, "Shortcut", "SettingShortcutKeyAction", "Settings", false},
            {23, "IP Configurator", "IPConfigureAction", "Tool", false},
            {24, "Firmware Updater", "FirmUpdaterAction", "Tool", false},
            {25, "Import/Export Features", "FeatureBagAction", "Tool", false},
            {26, "Log Viewer", "LogViewerAction", "Tool", false},
            {28, "Frame Grabber Setup", "FrameGrabberSetupAction", "Tool", false},
            {29, "Bandwidth Manager", "BandwidthMngAction", "Tool", false},
            {30, "GigE Vision Action Command", "ActionCommandAction", "Tool", false},
            {31, "Export All Devices Information", "ExportDeviceInfoAction", "Tool", false},
            {32, "English", "EngAction", "Language", true},
            {33, "简体中文", "ChAction", "Language", true},
            {35, "User Manual", "UserManualAction", "Help", false},
            {34, "Development", "Development", "Help", false},
            {36, "About", "AboutAction", "Help", false},
        };
        // The object name also names the data row, so a failure points at its action. The text is
        // read as UTF-8 because of the Chinese entry.
        for (const auto& row : rows)
            QTest::newRow(row.name) << row.id << QString::fromUtf8(row.text) << QString::fromLatin1(row.name)
                                    << QString::fromLatin1(row.menu) << row.checkable;
    }
    void menuTable()
    {
        build();
        QFETCH(int, id);
        QAction* pAction = action(id);
        QVERIFY(pAction);
        QTEST(pAction->text(), "text");
        QTEST(pAction->objectName(), "objectName");
        QTEST(pAction->isCheckable(), "checkable");
        // The first widget the action was added to has to be its menu. value(0) gives null for an
        // action without a widget, and qobject_cast passes that null on to the check below.
        QMenu* pMenu = qobject_cast<QMenu*>(pAction->associatedWidgets().value(0));
        QVERIFY(pMenu);
        QTEST(pMenu->title(), "menu");
        // Frame Grabber Setup, id 28, is the one action in the table that exists without being
        // shown.
        QCOMPARE(pAction->isVisible(), id != 28);
    }

    void menuBarAndInitialChecks()
    {
        build();
        QVERIFY(!action(1));
        QVERIFY(!action(27));
        QCOMPARE(m_window->findChild<QPushButton*>(QStringLiteral("YVSFileMenu"))->text(), QStringLiteral("File"));
        QCOMPARE(m_window->findChild<QPushButton*>(QStringLiteral("ViewMenu"))->text(), QStringLiteral("View"));
        for (const char* pszName : {"SettingMenu", "ToolsMenu", "HelpMenu", "FileRecentMenu", "ViewDisplayMenu",
                 "ViewSRMenu", "ViewSRVMenu", "ViewSREngineMenu", "LangMenu"})
            QVERIFY2(m_window->findChild<ZYQCustomMenu*>(QString::fromLatin1(pszName)), pszName);
        // The store's view settings: GDI, 30 fps, no filter, no vertical synchronisation, English.
        QCOMPARE(checkedOf({7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 32, 33}), (QStringList{"7", "9", "14", "16", "32"}));
        QVERIFY(action(3)->isEnabled());
        QCOMPARE(m_window->cTitleBar()->height(), 82);
        QCOMPARE(m_window->minimumSize(), QSize(880, 386));
        QVERIFY(m_window->cTitleBar()->cTitleControls() & 8);
        // GDI: no filtering or vertical synchronisation.
        QVERIFY(!m_window->filteringModeMenu()->isEnabled());
        QVERIFY(!m_window->verticalSyncMenu()->isEnabled());
    }

    void buttonTable_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("tip");
        QTest::newRow("open") << 0 << "FileOpenBtn"
                              << "Open";
        QTest::newRow("save") << 4 << "FileSaveBtn"
                              << "Save";
        QTest::newRow("save as") << 5 << "FileSaveAsBtn"
                                 << "Save As";
        QTest::newRow("division") << 57 << "MultiFrameBtn"
                                  << "Window Division";
        QTest::newRow("full screen") << 58 << "FullSrceenBtn"
                                     << "Full Screen  F4";
        QTest::newRow("status") << 60 << "StatusWidgetBtn"
                                << "Status";
        QTest::newRow("embedded") << 59 << "EmbeddedWidgetBtn"
                                  << "Embedded Information";
        QTest::newRow("logs") << 61 << "LogsWidgetBtn"
                              << "Logs";
    }
    void buttonTable()
    {
        build();
        QFETCH(int, id);
        QPushButton* pButton = m_window->FindButtonById(id);
        QVERIFY(pButton);
        QTEST(pButton->objectName(), "objectName");
        QTEST(pButton->toolTip(), "tip");
        QCOMPARE(pButton->size(), QSize(36, 36));
        // Without a focus policy a click on a tool button leaves the keyboard focus where it was.
        QCOMPARE(pButton->focusPolicy(), Qt::NoFocus);
    }

    void radioGroupsAndStoredViewSettings()
    {
        build();
        // Choosing 60 fps has to take the mark from 30 fps and write the new rate to the settings
        // at once, as the next two lines check.
        trigger(8);
        QCOMPARE(checkedOf({7, 8}), QStringList{"8"});
        QCOMPARE(QLocalCfg::GetInstance()->GetDisplayRate(), 60);
        // The engine comes before synchronisation and filter, since those menus are closed under
        // GDI. It also comes before the camera, since a connected camera locks the engine menu.
        trigger(15);
        QCOMPARE(checkedOf({15, 16}), QStringList{"15"});
        QCOMPARE(QLocalCfg::GetInstance()->GetRenderEngine(), 0);
        // D3D: filtering and vertical synchronisation may be chosen.
        QVERIFY(m_window->filteringModeMenu()->isEnabled());
        trigger(13);
        QCOMPARE(checkedOf({13, 14}), QStringList{"13"});
        QVERIFY(QLocalCfg::GetInstance()->GetFRVMode());

        QVERIFY(connectCamera(kCameraId));
        trigger(11);
        QCOMPARE(checkedOf({9, 10, 11, 12}), QStringList{"11"});
        // The checked filter again: applied once more, the check stays.
        action(11)->setChecked(false);
        trigger(11);
        QCOMPARE(checkedOf({9, 10, 11, 12}), QStringList{"11"});
        // The third filter, id 11, is stored as 2, and the window's own filterMode() has to agree
        // with the store.
        QCOMPARE(QLocalCfg::GetInstance()->GetFRMode(), 2);
        QCOMPARE(m_window->filterMode(), 2);
        // Back to 30 fps, GDI, no synchronisation and no filter, because the settings outlive this
        // window and cleanup() does not touch them. trigger() gets through although the connected
        // camera locks the engine menu.
        trigger(7);
        trigger(16);
        trigger(14);
        trigger(9);
    }

    void saveRulesWithRealEntries()
    {
        build();
        QVERIFY(!action(4)->isEnabled());
        QVERIFY(!action(5)->isEnabled());
        // An entry without task does not count; a connected GigE camera may be saved.
        QVERIFY(registry()->AddCameraTask(kCameraId + 1));
        QCameraBasicTask* pEntry = connectCamera(kCameraId);
        QVERIFY(pEntry);
        // The states are worked out anew by this call, so it follows each change of the registry
        // or of the project path before the checks.
        m_window->UpdateActionsEnabled();
        QVERIFY(action(4)->isEnabled());
        QVERIFY(m_window->FindButtonById(4)->isEnabled());
        // Save As needs a project path too.
        QVERIFY(!action(5)->isEnabled());
        COMMONINTERFACE::SetProjectFilePath(m_root.filePath(QStringLiteral("a.ycfg")));
        m_window->UpdateActionsEnabled();
        QVERIFY(action(5)->isEnabled());
        QVERIFY(m_window->FindButtonById(5)->isEnabled());
        QVERIFY(action(0)->isEnabled());

        // Camera Link cameras only: nothing to save.
        YV_CC_DEVICE_INFO block{};
        // Reads the whole block and changes just the transport type, so the entry keeps the rest
        // of its device data when it is written back.
        pEntry->GetDeviceInfo(&block);
        block.nTLayerType = 8;
        pEntry->UpdateDeviceInfo(block);
        m_window->UpdateActionsEnabled();
        QVERIFY(!action(4)->isEnabled());
        QVERIFY(!action(5)->isEnabled());
        QVERIFY(!m_window->FindButtonById(4)->isEnabled());
    }

    void actionsFollowTheClientSignal()
    {
        // The render area asks through the client's signal; the main window updates its actions.
        build();
        QVERIFY(!action(4)->isEnabled());
        QVERIFY(connectCamera(kCameraId));
        // The states are checked right after the signal without waiting, so the window has to have
        // updated them by the time emit returns.
        emit ClientSignals::instance()->actionsChanged();
        QVERIFY(action(4)->isEnabled());
        QVERIFY(m_window->FindButtonById(4)->isEnabled());
        QVERIFY(!m_window->renderingEngineMenu()->isEnabled());
    }

    void openLocalFollowsTheClientSignal()
    {
        build();
        emit ClientSignals::instance()->openLocalEnabled(false);
        QVERIFY(!action(3)->isEnabled());
        emit ClientSignals::instance()->openLocalEnabled(true);
        QVERIFY(action(3)->isEnabled());
    }

    void overlayEscapeLeavesFullScreen()
    {
        build();
        // 6 is the hot key type for full screen; hotKeysToButtonIds_data() maps it to button 58,
        // the Full Screen button.
        ZYQHotKeyEvent toFull(6);
        QCoreApplication::sendEvent(m_window.get(), &toFull);
        QCOMPARE(COMMONINTERFACE::GetRenderViewState(), RenderViewState::OneWindowFullScreen);
        // Escape on a floating overlay asks the central window through the client's signal.
        emit ClientSignals::instance()->leaveFullScreenRequested();
        QVERIFY(COMMONINTERFACE::GetRenderViewState() != RenderViewState::OneWindowFullScreen);
    }

    void fullScreenOfTheAreaReachesTheCentralWindow()
    {
        // The render area tells through the client's signal; the main window passes it on.
        build();
        QYvsCentralWindow* pCentral = m_window->centralWindow();
        QVERIFY(!pCentral->isRenderAreaFullScreen());
        ZYQHotKeyEvent toFull(6);
        QCoreApplication::sendEvent(m_window.get(), &toFull);
        // The area and the central window each keep a full-screen state. Both are checked on the
        // way in and on the way out, so a change that stops at the area is noticed.
        QVERIFY(pCentral->renderArea()->IsFullScreen());
        QVERIFY(pCentral->isRenderAreaFullScreen());
        emit ClientSignals::instance()->leaveFullScreenRequested();
        QVERIFY(!pCentral->renderArea()->IsFullScreen());
        QVERIFY(!pCentral->isRenderAreaFullScreen());
    }

    void renderingEngineLockedWhileACameraIsOpen()
    {
        build();
        QVERIFY(m_window->renderingEngineMenu()->isEnabled());
        QVERIFY(connectCamera(kCameraId));
        m_window->UpdateActionsEnabled();
        QVERIFY(!m_window->renderingEngineMenu()->isEnabled());
        // Disconnects but leaves the entry in the registry: the engine menu has to open again
        // because no camera is connected, not because the registry is empty.
        registry()->FindCameraTask(kCameraId)->_DisConnectCamera();
        m_window->UpdateActionsEnabled();
        QVERIFY(m_window->renderingEngineMenu()->isEnabled());
    }

    void exitAnsweredOtherwiseKeepsTheClient_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("cancel") << 0;
        QTest::newRow("other") << 2;
    }
    void exitAnsweredOtherwiseKeepsTheClient()
    {
        build();
        m_window->show();
        QCameraBasicTask* pEntry = connectCamera(kCameraId);
        QVERIFY(pEntry);
        QFETCH(int, answer);
        // The question is asked inside trigger(), so its answer has to be waiting before the call.
        ZYQCustom::Test::pushAnswer(answer);
        trigger(6);
        QVERIFY(m_window->isVisible());
        QVERIFY(m_window->centralWindow()->isVisible());
        // A refused exit must not have begun to shut down: the window is still shown and the
        // camera still connected.
        QVERIFY(pEntry->GetCameraTask() && pEntry->GetCameraTask()->IsConnected());
        const QList<ZYQCustom::Test::Request> asked = ZYQCustom::Test::log();
        QVERIFY(!asked.isEmpty());
        QCOMPARE(asked.last().text, QStringLiteral("Exit the client?"));
        QCOMPARE(asked.last().title, QStringLiteral("Prompt"));
        QCOMPARE(asked.last().buttons, 3);

        // 1 is the answer that lets the client go. close() takes the other way out, through the
        // window's close event, and returns true when the close was accepted.
        ZYQCustom::Test::pushAnswer(1);
        QVERIFY(m_window->close());
        QVERIFY(!m_window->isVisible());
    }

    void settingsAcceptedWalksPastATasklessEntry()
    {
        build();
        QVERIFY(registry()->AddCameraTask(kCameraId + 1));
        QVERIFY(connectCamera(kCameraId));
        YVSFeatureTree* pTree = YVSMainFeatureWidget::instance()->featureTree(kCameraId);
        QCOMPARE(pTree->cameraId(), long(kCameraId));
        // Changes the level in the store while the trees still have theirs. They are expected to
        // take it over once the dialog has been accepted.
        QLocalCfg::GetInstance()->SetUserLevel(2);
        m_window->globalShortCut()->registerAll();
        // Both start with the opposite of what is expected, so the test fails if the handler does
        // not run.
        bool bShownInside = false;
        bool bRegisteredInside = true;
        // Runs inside trigger(19) in place of the dialog, which lets it look at the state while
        // the dialog counts as open. Requests other than Exec get an empty QVariant, and the 1
        // returned for Exec stands for an accepted dialog.
        ZYQCustom::Test::setHandler([&](const ZYQCustom::Test::Request& request) -> QVariant {
            if (request.kind != ZYQCustom::Test::Exec)
                return QVariant();
            bShownInside = COMMONINTERFACE::IsSettingDialogShown();
            bRegisteredInside = m_window->globalShortCut()->isRegistered();
            return 1;
        });
        trigger(19);
        QVERIFY(bShownInside);
        QVERIFY(!bRegisteredInside);
        // The walk over the registry meets the entry without a task first and still has to reach
        // the connected camera's tree. The tree of -1, which belongs to no camera, is updated as
        // well.
        QCOMPARE(pTree->userLevel(), 2);
        QCOMPARE(YVSMainFeatureWidget::instance()->featureTree(-1)->userLevel(), 2);
        QVERIFY(!COMMONINTERFACE::IsSettingDialogShown());
        // The shortcuts were taken back while the dialog was open, so that keys pressed in it did
        // not act on the client, and have to be registered again afterwards.
        QVERIFY(m_window->globalShortCut()->isRegistered());
        // cleanup() leaves the user level alone, so it is put back to 0 here.
        QLocalCfg::GetInstance()->SetUserLevel(0);
    }

    void settingsRejectedKeepsTheShortcutPage()
    {
        build();
        QLocalCfg* pCfg = QLocalCfg::GetInstance();
        // The key before the dialog. The handler sets F9 in the store while the dialog is open,
        // and the comparison after it expects this key again, written by the shortcut page even
        // though the dialog was rejected.
        const int nKey = pCfg->GetConnectShortcutKey();
        ZYQCustom::Test::setHandler([&](const ZYQCustom::Test::Request& request) -> QVariant {
            if (request.kind != ZYQCustom::Test::Exec)
                return QVariant();
            // Changed behind the dialog; its shortcut page writes its own pairs on the way out.
            pCfg->SetConnectShortcutKey(Qt::Key_F9);
            return 0;
        });
        trigger(22);
        QCOMPARE(pCfg->GetConnectShortcutKey(), nKey);
        QVERIFY(!COMMONINTERFACE::IsSettingDialogShown());
        QVERIFY(m_window->globalShortCut()->isRegistered());
    }

    void languageSwitches()
    {
        build();
        // The tool has to be up before the first switch, or it would miss the message that the
        // switch sends.
        startTool();
        QPushButton* pFile = m_window->findChild<QPushButton*>(QStringLiteral("YVSFileMenu"));
        trigger(33);
        QCOMPARE(YVSInterface::language(), QStringLiteral("CH"));
        QCOMPARE(ZYQCustom::language(), int(ZYQCustom::Chinese));
        QTRY_COMPARE(pFile->text(), QStringLiteral("文件"));
        QCOMPARE(action(0)->text(), QStringLiteral("打开"));
        QCOMPARE(action(33)->text(), QStringLiteral("简体中文"));
        QCOMPARE(checkedOf({32, 33}), QStringList{"33"});
        // One switch, one line in the record. Switching back to English adds the second, and the
        // failing switch further down has to leave it at two.
        QCOMPARE(toolRecords(), QStringList{"1100 IP Configurator"});

        trigger(32);
        QTRY_COMPARE(pFile->text(), QStringLiteral("File"));
        QCOMPARE(YVSInterface::language(), QStringLiteral("ENG"));
        QCOMPARE(toolRecords().size(), 2);

        // A catalogue that fails at run time: Chinese for the kit and the library, the
        // translators before it installed, no tool told.
        QVERIFY(QFile::remove(translationDir() + QStringLiteral("/DeviceListMgr_zh_CN.qm")));
        trigger(33);
        QCOMPARE(YVSInterface::language(), QStringLiteral("CH"));
        QCOMPARE(ZYQCustom::language(), int(ZYQCustom::Chinese));
        // The menu texts still turn Chinese, because the catalogue they come from was installed
        // before the missing one was reached.
        QTRY_COMPARE(pFile->text(), QStringLiteral("文件"));
        QCOMPARE(toolRecords().size(), 2);
        trigger(32);
        // cleanup() does not mend the folder, so the removed catalogue is copied back for the
        // tests that follow.
        copyTranslations();
    }

    void chineseStartFailsWithoutACatalogue()
    {
        QVERIFY(QFile::remove(translationDir() + QStringLiteral("/qt_zh_CN.qm")));
        // The language is set before the window exists, so InitWindow() starts in Chinese and
        // needs the catalogue just removed. At run time a missing catalogue is tolerated, as
        // languageSwitches() shows; at the start it is not.
        YVSInterface::setLanguage(QStringLiteral("CH"));
        m_window = std::make_unique<QYvsMainWindow>();
        QVERIFY(!m_window->InitWindow());
        // The failure comes before the central window is made, so code that handles a failed start
        // has to expect null here.
        QVERIFY(!m_window->centralWindow());
        copyTranslations();
    }

    void hotKeysToButtonIds_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("id");
        // Pairs of hot key type and button id. Types 0, 11 and 12 lead to no button and give -1.
        const int table[][2] = {{1, 38}, {2, 39}, {3, 40}, {4, 70}, {5, 71}, {6, 58}, {7, 62}, {8, 63}, {9, 64},
            {10, 65}, {11, -1}, {12, -1}, {0, -1}};
        for (const auto& row : table)
            QTest::addRow("type %d", row[0]) << row[0] << row[1];
    }
    void hotKeysToButtonIds()
    {
        build();
        QFETCH(int, type);
        QTEST(m_window->ShortCutToButtonId(type), "id");
    }

    void fullScreenHotKeyIgnoredInFullScreen()
    {
        build();
        // Through the kit's hot-key event: the full-screen command toggles the render area.
        ZYQHotKeyEvent toFull(6);
        QCoreApplication::sendEvent(m_window.get(), &toFull);
        QCOMPARE(COMMONINTERFACE::GetRenderViewState(), RenderViewState::OneWindowFullScreen);
        // The same command a second time must neither leave full screen nor change to another
        // state; leaving goes through leaveFullScreenRequested() in the tests above.
        ZYQHotKeyEvent again(6);
        QCoreApplication::sendEvent(m_window.get(), &again);
        QCOMPARE(COMMONINTERFACE::GetRenderViewState(), RenderViewState::OneWindowFullScreen);
        // The mapping from key to button does not depend on the view state: type 7 still gives 62
        // in full screen.
        QCOMPARE(m_window->ShortCutToButtonId(7), 62);
    }
};

NETNS_TEST_MAIN(tst_QYvsMainWindow)
#include "tst_QYvsMainWindow.moc"
