// The client's system-wide shortcuts on a private X server, pressed with xdotool
// while another X client holds the focus.
#include "PanelCamera.h"
#include "CommonInterface.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QLocalCfg.h"
#include "QYvsCentralWindow.h"
#include "TestRoot.h"
#include "YVSListenManager.h"
#include "YVSOperateCameraThread.h"
#include "QYvsMainWindow.h"
#include "HotKeyPeer.h"
#include "XvfbDisplay.h"
#include "YVSGlobalShortCut.h"
#include "QOptionsWidget.h"
#include "YVSInterface.h"
#include "ZYQCustomCheckBox.h"
#include "QDevListWidget.h"
#include "YVSDeviceTree.h"
#include "YVSServiceControlWidget.h"
#include "ZYQCustomLineEdit.h"
#include "ZYQCustomLoadingDialog.h"
#include "ZYQCustomMessageBox.h"
#include "ZYQCustomTest.h"

#include <tqos/hotkeys.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QFile>
#include <QCryptographicHash>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QSignalSpy>

#include <memory>

namespace {

// Sees the held keys' presses before the shortcut object does.
class PressCounter : public QAbstractNativeEventFilter
{
public:
    // A press is only counted and then passed on: returning false lets the filters installed
    // earlier handle it as well. The press flag keeps a decoded release from being counted as a
    // second press.
    bool nativeEventFilter(const QByteArray& eventType, void* message, long*) override
    {
        bool press = false;
        unsigned modifiers = 0;
        unsigned vk = 0;
        if (tqos::hotKeyOfNativeEvent(eventType, message, &press, &modifiers, &vk) && press)
            ++presses;
        return false;
    }
    int presses = 0;
};

// The eleven default combinations as the peer grabs them: keysym, X modifier mask.
const QStringList kDefaultGrabs[] = {{"ffbe", "0"}, {"ffbf", "0"}, {"ffc0", "0"}, {"70", "4"}, {"72", "4"},
    {"ffc1", "0"}, {"ffab", "4"}, {"2d", "4"}, {"31", "4"}, {"32", "4"}, {"6d", "12"}};

// Runs the settings dialog's exec through the answer hook: the step sees the dialog.
void answerSettings(const std::function<int(QOptionsWidget*)>& step)
{
    // The handler holds its own copy of the step, but whatever the step captures by reference
    // stays in the test, so those locals must live until the dialog has run. cleanup() drops the
    // handler afterwards.
    ZYQCustom::Test::setHandler([step](const ZYQCustom::Test::Request& request) -> QVariant {
        auto* pDialog = qobject_cast<QOptionsWidget*>(request.widget.data());
        // A request of another kind, or one for another widget, gets an empty QVariant, and the
        // step is not run.
        if (request.kind != ZYQCustom::Test::Exec || !pDialog)
            return QVariant();
        return step(pDialog);
    });
}

// The client's window built, shown and active, as after the user clicked it.
bool showActive(QYvsMainWindow& window)
{
    // A window that cannot be initialised is never shown. Tests that call this drop m_peer first,
    // because the peer would otherwise hold the focus that the wait at the end needs.
    if (!window.InitWindow())
        return false;
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// The virtual camera, made the device list's current camera; -1 when it is not listed.
long selectVirtualCamera(QYvsMainWindow& window)
{
    const long lCamera = PanelCamera::waitForVirtual(window.centralWindow()->devListWidget());
    if (lCamera < 0)
        return -1;
    // The id is set before the listeners are told, so a listener that reads the current camera
    // while it is being notified finds the new one.
    COMMONINTERFACE::SetCurrentCameraId(int(lCamera));
    int nType = 8;
    YVSListenManager::instance()->notifyCurrentItemChanged(nType);
    return lCamera;
}

// The camera's state as its task reports it, -1 without a task.
int cameraState(long lCamera)
{
    // Both the entry and the task inside it can be null, and either case gives -1. The tests
    // therefore also use -1 as the state to wait for after F1 has closed the camera.
    QCameraBasicTask* pEntry = QCameraTaskManager::GetInstance()->FindCameraTask(int(lCamera));
    QCameraTask* pTask = pEntry ? pEntry->GetCameraTask() : nullptr;
    return pTask ? pTask->GetCameraState() : -1;
}

// Key syms as the peer prints them.
const char* const kF1 = "PRESS ffbe";
// The x key belongs to no shortcut, so the tests press it as a marker: once the peer has printed
// it, an earlier press that had slipped through would have been printed too, and a count of 0 can
// be relied on.
const char* const kX = "PRESS 78";

} // namespace

// Each test starts with a running peer and the default settings. The settings live in the
// QLocalCfg singleton, so a test that changes one of those it shares with others depends on
// cleanup() to put it back. Tests that need the client active reset m_peer, and may create a new
// one later to take the focus away again.
class tst_YVSGlobalShortCut : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    std::unique_ptr<HotKeyPeer> m_peer;
    QLocalCfg* cfg() { return QLocalCfg::GetInstance(); }

private slots:
    // A failure here ends the whole run, since Qt Test skips the test functions when
    // initTestCase() fails. Without real key grabs, nothing below could be observed from the peer.
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY(tqos::hotKeysGrabbed());
    }
    void init()
    {
        m_peer = std::make_unique<HotKeyPeer>();
        QVERIFY(m_peer->start());
    }
    // Runs after a failed test too, so the next one does not inherit its settings. The handler
    // goes first: it may refer to locals of the test function that has just returned.
    void cleanup()
    {
        ZYQCustom::Test::clearHandler();
        m_peer.reset();
        cfg()->SetConnectModifierKey(0);
        cfg()->SetConnectShortcutKey(Qt::Key_F1);
        cfg()->SetPreferentialAnswer(false);
    }

    // The map leads from a native key, meaning a virtual key code and its modifier bits, to an
    // action number. Several keys can share one action: 0x31 and 0x61 with Ctrl both give 9. A
    // missing pair would give 0, the default of QMap::value(), and so fail the comparison.
    void defaultPairsAndTheirKeypadAlternates()
    {
        YVSGlobalShortCut shortcuts;
        typedef YVSGlobalShortCut::NativeKey Key;
        const QMap<Key, int>& map = shortcuts.hotKeys();
        QCOMPARE(map.value(Key(0x70, 0)), 1); // F1
        QCOMPARE(map.value(Key(0x50, 2)), 4); // Ctrl+P
        QCOMPARE(map.value(Key(0x31, 2)), 9); // Ctrl+1
        QCOMPARE(map.value(Key(0x61, 2)), 9); // Ctrl+keypad 1
        QCOMPARE(map.value(Key(0x6B, 2)), 7); // Ctrl+keypad plus
        // Modifier bits are combined here: Ctrl is 2 and Shift is 4, so the pair carries 6. It
        // leads to the same action as the keypad plus, which needs Ctrl alone.
        QCOMPARE(map.value(Key(0xBB, 2 | 4)), 7); // Ctrl+Shift+plus
        QCOMPARE(map.value(Key(0x4D, 2 | 1)), 12); // Ctrl+Alt+M
        // Releasing must empty the map as well as give up the grabs, as hotKeys() reports what is
        // held now.
        shortcuts.unregisterAll();
        QVERIFY(shortcuts.hotKeys().isEmpty());
    }

    void keysActWhileAnotherClientHasTheFocus()
    {
        // Constructing the object is enough to take the keys. No client window exists in this
        // test, so an activation can only come from the grabs.
        YVSGlobalShortCut shortcuts;
        QSignalSpy activated(&shortcuts, &YVSGlobalShortCut::activated);
        QVERIFY(HotKeyPeer::press(QStringLiteral("F1")));
        QTRY_COMPARE(activated.count(), 1);
        QCOMPARE(activated.at(0).at(0).toInt(), 1);
        // The main-row and the keypad 1 act alike.
        QVERIFY(HotKeyPeer::press(QStringLiteral("ctrl+1")));
        // KP_End is the keysym that the keypad 1 key gives while NumLock is off.
        QVERIFY(HotKeyPeer::press(QStringLiteral("ctrl+KP_End")));
        QTRY_COMPARE(activated.count(), 3);
        QCOMPARE(activated.at(1).at(0).toInt(), 9);
        QCOMPARE(activated.at(2).at(0).toInt(), 9);
        QVERIFY(HotKeyPeer::press(QStringLiteral("ctrl+alt+m")));
        QTRY_COMPARE(activated.count(), 4);
        QCOMPARE(activated.at(3).at(0).toInt(), 12);
        // The marker key arrives after all the shortcuts, so the zero count below shows that F1
        // was not delivered to the peer in addition to being acted on.
        QVERIFY(HotKeyPeer::press(QStringLiteral("x")));
        QVERIFY(m_peer->waitFor(kX));
        QCOMPARE(m_peer->count("PRESS ffbe"), 0);

        // Released, every key reaches the peer again, action 12 included.
        shortcuts.unregisterAll();
        QVERIFY(HotKeyPeer::press(QStringLiteral("F1")));
        QVERIFY(HotKeyPeer::press(QStringLiteral("ctrl+alt+m")));
        QVERIFY(m_peer->waitFor(kF1));
        QVERIFY(m_peer->waitFor("PRESS 6d"));
        // The count is still the 4 from before the release: the last two presses went to the peer
        // and raised no action.
        QCOMPARE(activated.count(), 4);
    }

    void bareDeleteIsNeverGrabbed()
    {
        // Action 1 is given Delete while its modifier is still 0, which makes the combination a
        // bare Delete.
        cfg()->SetConnectShortcutKey(Qt::Key_Delete);
        {
            // The block limits this object's life, so its grabs are gone before the second object
            // below asks for the same keys.
            YVSGlobalShortCut shortcuts;
            QVERIFY(!shortcuts.hotKeys().contains(YVSGlobalShortCut::NativeKey(0x2E, 0)));
            QVERIFY(HotKeyPeer::press(QStringLiteral("Delete")));
            QVERIFY(m_peer->waitFor("PRESS ffff"));
        }
        // The same key with Ctrl is accepted: only the combination without a modifier is left out,
        // and action 1 works again.
        cfg()->SetConnectModifierKey(Qt::ControlModifier);
        YVSGlobalShortCut shortcuts;
        QSignalSpy activated(&shortcuts, &YVSGlobalShortCut::activated);
        QVERIFY(HotKeyPeer::press(QStringLiteral("ctrl+Delete")));
        QTRY_COMPARE(activated.count(), 1);
        QCOMPARE(activated.at(0).at(0).toInt(), 1);
    }

    void availabilityTakesAndReleases()
    {
        HotKeyPeer holder;
        // The holder is a second peer that grabs one combination, given as keysym and X modifier
        // mask, and keeps it until the test ends.
        QVERIFY(holder.start({QStringLiteral("ffc2"), QStringLiteral("4")})); // Ctrl+F5
        QVERIFY(!YVSGlobalShortCut::IsShortCutAvailable(Qt::ControlModifier, Qt::Key_F5));
        // Asked twice on purpose: the check has to give the key back after trying it, or the
        // second call would find it taken by the first.
        QVERIFY(YVSGlobalShortCut::IsShortCutAvailable(Qt::ControlModifier, Qt::Key_F6));
        QVERIFY(YVSGlobalShortCut::IsShortCutAvailable(Qt::ControlModifier, Qt::Key_F6));
        QVERIFY(!YVSGlobalShortCut::IsShortCutAvailable(0, Qt::Key_MediaPlay));
        // A bare Delete is only refused by registration, not here.
        QVERIFY(YVSGlobalShortCut::IsShortCutAvailable(0, Qt::Key_Delete));
        YVSGlobalShortCut shortcuts;
        // A key held by the client's own shortcut object counts as taken too, so F1 becomes
        // unavailable as soon as the object exists.
        QVERIFY(!YVSGlobalShortCut::IsShortCutAvailable(0, Qt::Key_F1));
    }

    void keysDoNothingWhileAKitBoxIsOpen()
    {
        YVSGlobalShortCut shortcuts;
        PressCounter counter;
        // Installed after the shortcut object was built, because Qt calls the native filter
        // installed last first. The counter then sees the press even if the shortcut object
        // swallows it.
        qApp->installNativeEventFilter(&counter);
        QSignalSpy activated(&shortcuts, &YVSGlobalShortCut::activated);
        // The handler runs while the box is open and does not answer until the press has arrived.
        // Returning at once could close the box before the key is handled, and the test would then
        // check the wrong situation.
        ZYQCustom::Test::setHandler([&](const ZYQCustom::Test::Request&) -> QVariant {
            HotKeyPeer::press(QStringLiteral("F1"));
            // The deadline keeps a lost key press from hanging the test: after 20 seconds the loop
            // ends and the comparison of presses with 1 fails instead.
            QDeadlineTimer deadline(20000);
            while (counter.presses == 0 && !deadline.hasExpired())
                QTest::qWait(10);
            return 1;
        });
        ZYQCustomMessageBox::information(nullptr, QStringLiteral("Open"));
        QCOMPARE(counter.presses, 1);
        // Swallowed: neither a shortcut nor a key of the peer.
        QVERIFY(HotKeyPeer::press(QStringLiteral("x")));
        QVERIFY(m_peer->waitFor(kX));
        QCOMPARE(m_peer->count("PRESS ffbe"), 0);
        QCOMPARE(activated.count(), 0);
        // With the box closed the same key acts again, so the swallowing above was tied to the box
        // and the grab was never lost.
        QVERIFY(HotKeyPeer::press(QStringLiteral("F1")));
        QTRY_COMPARE(activated.count(), 1);
        qApp->removeNativeEventFilter(&counter);
    }

    void f1OpensTheSelectedCameraWhileAnotherClientHasTheFocus()
    {
        QYvsMainWindow window;
        QVERIFY(window.InitWindow());
        // The device list selects the camera's item.
        const long lCamera = selectVirtualCamera(window);
        QVERIFY(lCamera >= 0);
        // Shows that the notification reached the central window, whose current camera is the one
        // F1 will open.
        QCOMPARE(window.centralWindow()->currentCameraId(), int(lCamera));
        QVERIFY(HotKeyPeer::press(QStringLiteral("F1")));
        auto state = [lCamera] { return cameraState(lCamera); };
        QTRY_COMPARE_WITH_TIMEOUT(state(), 1, 20000);
        // The state can be reached while the operating thread is still finishing, so its end is
        // awaited separately before the next F1 asks for the opposite operation.
        QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());
        QCOMPARE(m_peer->count(kF1), 0);
        // F1 again closes it.
        QVERIFY(HotKeyPeer::press(QStringLiteral("F1")));
        // The camera's state goes to -1 because the task is no longer found or reported once the
        // camera is closed.
        QTRY_COMPARE_WITH_TIMEOUT(state(), -1, 20000);
        QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());
    }

    // Answering first from the background: F1 opens and closes the camera, and
    // the user's next key still goes to their own window.
    void keysActFromTheBackgroundWithoutTakingTheFocus()
    {
        // Set before the window loses the focus, since the setting decides whether the keys are
        // kept at that moment.
        cfg()->SetPreferentialAnswer(true);
        m_peer.reset();
        QYvsMainWindow window;
        QVERIFY(showActive(window));
        const long lCamera = selectVirtualCamera(window);
        QVERIFY(lCamera >= 0);
        // The user goes to another program's window.
        m_peer = std::make_unique<HotKeyPeer>();
        QVERIFY(m_peer->start());
        // The focus change reaches Qt through the event loop, so the state is polled. Checking the
        // registration earlier could pass merely because the client had not noticed yet.
        QTRY_VERIFY(QGuiApplication::applicationState() != Qt::ApplicationActive);
        QVERIFY(window.globalShortCut()->isRegistered());
        auto state = [lCamera] { return cameraState(lCamera); };
        // The first F1 opens the camera, state 1, and the second closes it, state -1.
        const int expected[] = {1, -1};
        for (int nWanted : expected) {
            QVERIFY(HotKeyPeer::press(QStringLiteral("F1")));
            QTRY_COMPARE_WITH_TIMEOUT(state(), nWanted, 20000);
            QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());
            QTRY_VERIFY(!ZYQCustomLoadingDialog::isAnyModalLoading());
            // The peer's count grows over both rounds, so each round compares with the count taken
            // just before its own press: a round that starts at 1 needs a 2.
            const int nBefore = m_peer->count(kX);
            QVERIFY(HotKeyPeer::press(QStringLiteral("x")));
            QTRY_VERIFY_WITH_TIMEOUT(m_peer->count(kX) > nBefore, 10000);
            QVERIFY(QGuiApplication::applicationState() != Qt::ApplicationActive);
        }
        QCOMPARE(m_peer->count(kF1), 0);
    }

    // Without it, the keys stay with the program that has the focus once the
    // settings dialog is closed over there.
    void settingsClosedInTheBackgroundLeaveTheKeysFree()
    {
        m_peer.reset();
        QYvsMainWindow window;
        QVERIFY(showActive(window));
        QSignalSpy activated(window.globalShortCut(), &YVSGlobalShortCut::activated);
        // The peer is created inside the dialog's run, so the client becomes inactive while the
        // settings are still open. The step waits for that change, within the deadline, and then
        // returns 0 as Cancel.
        answerSettings([&](QOptionsWidget*) {
            m_peer = std::make_unique<HotKeyPeer>();
            m_peer->start();
            QDeadlineTimer deadline(20000);
            while (QGuiApplication::applicationState() == Qt::ApplicationActive && !deadline.hasExpired())
                QTest::qWait(10);
            return 0;
        });
        window.OpenSettingDialog(5);
        // An empty pointer here would mean that the step never ran and the dialog was not
        // answered.
        QVERIFY(m_peer);
        QVERIFY(HotKeyPeer::press(QStringLiteral("F2")));
        QVERIFY(m_peer->waitFor("PRESS ffbf"));
        QCOMPARE(activated.count(), 0);
        // Back in the client, they are its own again.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The keys are taken back when the client becomes active, which may happen a little after
        // the window does, hence the polling before F2 is pressed.
        QTRY_VERIFY(window.globalShortCut()->isRegistered());
        QVERIFY(HotKeyPeer::press(QStringLiteral("F2")));
        QTRY_COMPARE(activated.count(), 1);
    }

    // Ctrl+Alt+M, the lock answered as service staff would, then the panel.
    void serviceShortcutOpensThePanelBehindItsLock()
    {
        // The keys stay while the focus goes back to the peer after each window.
        cfg()->SetPreferentialAnswer(true);
        QYvsMainWindow window;
        QVERIFY(window.InitWindow());
        QYvsCentralWindow* pCentral = window.centralWindow();
        YVSDeviceTree* pTree = pCentral->devListWidget()->deviceTree();
        // The first enumeration has to end before the panel opens, because a running enumeration
        // is later the sign that OK in the panel has started a new one.
        QTRY_VERIFY_WITH_TIMEOUT(!pTree->isEnumerating(), 60000);
        PressCounter counter;
        qApp->installNativeEventFilter(&counter);
        QStringList locks;
        int nPanels = 0;
        bool bOk = true;
        // One handler serves both windows that the shortcut brings up in turn: the lock first,
        // then the panel. It captures by reference, so changing bOk later changes how the second
        // panel is answered.
        ZYQCustom::Test::setHandler([&](const ZYQCustom::Test::Request& request) -> QVariant {
            if (auto* pLock = qobject_cast<YVSServiceAuthWidget*>(request.widget.data())) {
                locks << pLock->code();
                const QByteArray answer
                    = QCryptographicHash::hash((pLock->code() + TQLV_SERVICE_LOCK_SUFFIX).toUtf8(), QCryptographicHash::Sha256).toHex();
                pLock->answerEdit()->setText(QString::fromLatin1(answer));
                pLock->findChild<QPushButton*>("serviceOk")->click();
                return 1;
            }
            if (auto* pPanel = qobject_cast<YVSServiceControlWidget*>(request.widget.data())) {
                ++nPanels;
                // While the panel is shown, the shortcut does nothing.
                const int nBefore = counter.presses;
                // Pressed from inside the panel's own run. The loop waits until the key has really
                // arrived, and the direct call to showServicePanel() then tries the same by
                // another way. Had either one opened something, the handler would have been
                // entered again and the counts of panels and locks would be too high.
                HotKeyPeer::press(QStringLiteral("ctrl+alt+m"));
                QDeadlineTimer deadline(20000);
                while (counter.presses == nBefore && !deadline.hasExpired())
                    QTest::qWait(10);
                pCentral->showServicePanel();
                pPanel->findChild<QPushButton*>(bOk ? "serviceOk" : "serviceCancel")->click();
                return bOk ? 1 : 0;
            }
            return QVariant();
        });
        QVERIFY(HotKeyPeer::press(QStringLiteral("ctrl+alt+m")));
        QTRY_COMPARE(nPanels, 1);
        QVERIFY(pCentral->servicePanel());
        QCOMPARE(locks.size(), 1);
        // OK in the panel starts the device enumeration again; after the cancelled second run
        // below, no enumeration is running.
        QVERIFY(pTree->isEnumerating());
        QTRY_VERIFY_WITH_TIMEOUT(!pTree->isEnumerating(), 60000);

        bOk = false;
        QVERIFY(HotKeyPeer::press(QStringLiteral("ctrl+alt+m")));
        QTRY_COMPARE(nPanels, 2);
        QCOMPARE(locks.size(), 2);
        // Every opening asks for the lock again with a fresh code, so the answer given the first
        // time does not fit the second.
        QVERIFY(locks.at(0) != locks.at(1));
        QVERIFY(!pTree->isEnumerating());
        // After two openings no lock widget is left, while exactly one panel remains as a child of
        // the central window.
        QVERIFY(pCentral->findChildren<YVSServiceAuthWidget*>().isEmpty());
        QCOMPARE(pCentral->findChildren<YVSServiceControlWidget*>().size(), 1);
        qApp->removeNativeEventFilter(&counter);
    }

    void releasedKeysStillActInTheClientsOwnWindow()
    {
        QYvsMainWindow window;
        QVERIFY(window.InitWindow());
        YVSGlobalShortCut* pShortCuts = window.globalShortCut();
        // The slot is called directly, so the keys are released without a real change of focus.
        // Preferential answering is off by default here, otherwise they would be kept.
        window.OnApplicationStateChange(Qt::ApplicationInactive);
        QVERIFY(!pShortCuts->isRegistered());
        QSignalSpy activated(pShortCuts, &YVSGlobalShortCut::activated);
        QWidget* pTarget = window.centralWindow();
        // Each row gives a key press and the action it should raise. Action 0 in the last row
        // stands for no activation at all.
        const struct {
            Qt::KeyboardModifiers modifiers;
            Qt::Key key;
            int nAction;
        } keys[] = {{Qt::NoModifier, Qt::Key_F2, 2}, {Qt::NoModifier, Qt::Key_F1, 1},
            {Qt::ControlModifier, Qt::Key_2, 10}, {Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_1, 9},
            {Qt::NoModifier, Qt::Key_X, 0}};
        for (const auto& row : keys) {
            // Cleared for each row, so that index 0 is the activation of this row's key.
            activated.clear();
            QTest::keyClick(pTarget, row.key, row.modifiers);
            QCOMPARE(activated.count(), row.nAction ? 1 : 0);
            if (row.nAction)
                QCOMPARE(activated.at(0).at(0).toInt(), row.nAction);
        }
        // The settings dialog's key editor gets every key.
        activated.clear();
        COMMONINTERFACE::SetSettingDialogShown(true);
        QTest::keyClick(pTarget, Qt::Key_F2);
        // Reset before the comparison: a failing QCOMPARE returns at once, and the flag is shared
        // by the whole process and would stay set for the next test.
        COMMONINTERFACE::SetSettingDialogShown(false);
        QCOMPARE(activated.count(), 0);
    }

    void busyNoticeLeavesTheClientActiveWithItsKeys()
    {
        m_peer.reset();
        QYvsMainWindow window;
        QVERIFY(showActive(window));
        YVSGlobalShortCut* pShortCuts = window.globalShortCut();
        QSignalSpy activated(pShortCuts, &YVSGlobalShortCut::activated);
        PressCounter counter;
        qApp->installNativeEventFilter(&counter);
        const int nId = 4501;
        ZYQCustomLoadingDialog::showLoading(QStringLiteral("Opening"), nId);
        // The notice is looked up by the id it was shown with; the same id hides it again.
        ZYQCustomLoadingDialog* pNotice = ZYQCustomLoadingDialog::loading(nId);
        QVERIFY(QTest::qWaitForWindowExposed(pNotice));
        ZYQCustomLoadingDialog::hideLoading(nId);
        // The window the notice covered has the focus again, and with it the keys.
        QTRY_COMPARE(QGuiApplication::focusWindow(), window.windowHandle());
        QTRY_VERIFY(pShortCuts->isRegistered());
        QVERIFY(HotKeyPeer::press(QStringLiteral("F2")));
        // One counted press shows that F2 came in as a grabbed key, and a single activation shows
        // that it was not acted on a second time as an ordinary key press in the window.
        QTRY_COMPARE(counter.presses, 1);
        QTRY_COMPARE(activated.count(), 1);
        QCOMPARE(activated.at(0).at(0).toInt(), 2);
        qApp->removeNativeEventFilter(&counter);
    }

    void inactiveClientKeepsItsKeysOnlyWithPreferentialAnswer()
    {
        QYvsMainWindow window;
        QVERIFY(window.InitWindow());
        YVSGlobalShortCut* pShortCuts = window.globalShortCut();
        QVERIFY(pShortCuts->isRegistered());
        cfg()->SetPreferentialAnswer(true);
        window.OnApplicationStateChange(Qt::ApplicationInactive);
        QVERIFY(pShortCuts->isRegistered());
        QSignalSpy activated(pShortCuts, &YVSGlobalShortCut::activated);
        QVERIFY(HotKeyPeer::press(QStringLiteral("F2")));
        QTRY_COMPARE(activated.count(), 1);

        cfg()->SetPreferentialAnswer(false);
        // The state change is reported again after the setting was switched off, and this time the
        // keys are let go.
        window.OnApplicationStateChange(Qt::ApplicationInactive);
        QVERIFY(!pShortCuts->isRegistered());
        QVERIFY(HotKeyPeer::press(QStringLiteral("F1")));
        QVERIFY(m_peer->waitFor(kF1));
        window.OnApplicationStateChange(Qt::ApplicationActive);
        QVERIFY(pShortCuts->isRegistered());
        QVERIFY(HotKeyPeer::press(QStringLiteral("F1")));
        // The count goes from 1 to 2: the F1 pressed while the keys were released went to the peer
        // and added nothing.
        QTRY_COMPARE(activated.count(), 2);
    }

    void settingsDialogReleasesEveryKeyWhileItRuns_data()
    {
        QTest::addColumn<int>("result");
        // The result is what the dialog's run returns: 1 for OK and 0 for Cancel. The keys have to
        // come back in both cases.
        QTest::newRow("OK") << 1;
        QTest::newRow("Cancel") << 0;
    }
    void settingsDialogReleasesEveryKeyWhileItRuns()
    {
        QFETCH(int, result);
        m_peer.reset();
        QYvsMainWindow window;
        QVERIFY(window.InitWindow());
        QVERIFY(window.globalShortCut()->isRegistered());
        int nGrabbed = 0;
        bool bFlagInside = false;
        answerSettings([&](QOptionsWidget* pDialog) {
            bFlagInside = COMMONINTERFACE::IsSettingDialogShown();
            // Each trial peer lives for one pass of the loop, so its grab is gone before the next
            // is tried and before the client takes its keys back.
            for (const QStringList& grab : kDefaultGrabs) {
                HotKeyPeer other;
                nGrabbed += other.start(grab) ? 1 : 0;
            }
            if (result == 1)
                pDialog->cButton(0)->click();
            return result;
        });
        window.OpenSettingDialog(5);
        QVERIFY(bFlagInside);
        QCOMPARE(nGrabbed, 11);
        QVERIFY(!COMMONINTERFACE::IsSettingDialogShown());
        QVERIFY(window.globalShortCut()->isRegistered());
        // The reverse of the check inside the dialog: now each combination must be refused to
        // another client, which proves real grabs and not just a registered flag.
        for (const QStringList& grab : kDefaultGrabs) {
            HotKeyPeer other;
            QVERIFY2(!other.start(grab), qPrintable(grab.join(' ')));
        }
    }

    void packetLossPromptChoiceActsOnOkOnly()
    {
        QYvsMainWindow window;
        QVERIFY(window.InitWindow());
        QYvsCentralWindow* pCentral = window.centralWindow();
        QVERIFY(!pCentral->IsIgnoreLossPacket());
        // Succeeds only if the box is there and still ticked. In the second dialog this also
        // proves that the first one, cancelled after unticking, did not keep the change.
        auto untick = [](QOptionsWidget* pDialog) {
            auto* pBox = pDialog->findChild<ZYQCustomCheckBox*>(QStringLiteral("lossPromptCheck"));
            if (!pBox || !pBox->isChecked())
                return false;
            pBox->setChecked(false);
            return true;
        };
        bool bFound = false;
        answerSettings([&](QOptionsWidget* pDialog) {
            bFound = untick(pDialog);
            return 0;
        });
        window.OpenSettingDialog(2);
        QVERIFY(bFound);
        QVERIFY(!pCentral->IsIgnoreLossPacket());

        answerSettings([&](QOptionsWidget* pDialog) {
            bFound = untick(pDialog);
            // OK has to be clicked, since that applies the page, and the result the dialog then
            // holds is returned in place of a fixed number.
            pDialog->cButton(0)->click();
            return pDialog->result();
        });
        window.OpenSettingDialog(2);
        QVERIFY(bFound);
        // The sense is reversed: the box asks for the prompt, so unticking it turns ignoring on.
        QVERIFY(pCentral->IsIgnoreLossPacket());
        QVERIFY(pCentral->property("ignoreLossPacket").toBool());
        // The choice lives in the running client only.
        QFile file(YVSInterface::programDataPath() + QStringLiteral("/LocalConfig.ini"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("Loss"));
        pCentral->OnLossPacketSerious();
        QVERIFY(!pCentral->lossPacketNotice() || !pCentral->lossPacketNotice()->isVisible());
        pCentral->SetIgnoreLossPacket(false);
    }

    void settingsCancelRestoresWithoutHotKeys()
    {
        // Not initialised: no hot-key object.
        QYvsMainWindow window;
        QVERIFY(!window.globalShortCut());
        answerSettings([&](QOptionsWidget*) {
            // Stands for an edit that has already reached the settings when the dialog is
            // cancelled. Cancel must bring F1 back even though no shortcut object exists to
            // register it.
            cfg()->SetConnectShortcutKey(Qt::Key_F9);
            return 0;
        });
        window.OpenSettingDialog(5);
        QCOMPARE(cfg()->GetConnectShortcutKey(), int(Qt::Key_F1));
        QVERIFY(!COMMONINTERFACE::IsSettingDialogShown());
    }

    void capturedShortcutActsAfterOk()
    {
        QYvsMainWindow window;
        QVERIFY(window.InitWindow());
        answerSettings([&](QOptionsWidget* pDialog) {
            auto* pField = pDialog->findChild<ZYQCustomLineEdit*>(QStringLiteral("shortcutField1"));
            if (!pField)
                return 0;
            // The key field takes a key only as the focused widget, so the dialog is made active
            // before the field gets the focus.
            QApplication::setActiveWindow(pDialog);
            pField->setFocus(Qt::OtherFocusReason);
            // Sends the press alone, without a release, straight to the field, so no grab or X
            // server is involved in capturing the key.
            QTest::simulateEvent(pField, true, Qt::Key_F5, Qt::NoModifier, QString(), false);
            pDialog->cButton(0)->click();
            return pDialog->result();
        });
        window.OpenSettingDialog(5);
        QCOMPARE(cfg()->GetConnectShortcutKey(), int(Qt::Key_F5));
        QSignalSpy activated(window.globalShortCut(), &YVSGlobalShortCut::activated);
        QVERIFY(HotKeyPeer::press(QStringLiteral("F5")));
        QTRY_COMPARE(activated.count(), 1);
        QCOMPARE(activated.at(0).at(0).toInt(), 1);
        // F1 is free again.
        QVERIFY(HotKeyPeer::press(QStringLiteral("F1")));
        QVERIFY(m_peer->waitFor(kF1));
        // Action 1 has moved to F5 and not been doubled: F1 reaches the peer and the count stays
        // at 1.
        QCOMPARE(activated.count(), 1);
    }
};

XVFB_NETNS_TEST_MAIN(tst_YVSGlobalShortCut)
#include "tst_YVSGlobalShortCut.moc"
