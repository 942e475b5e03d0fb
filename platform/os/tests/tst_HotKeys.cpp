// Hot keys: the key tables, and key grabs on a private X server driven by xdotool.
#include "HotKeyPeer.h"
#include "XvfbDisplay.h"

#include <tqos/hotkeys.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QTest>

#include <memory>

namespace {

// Records what the hot-key layer makes of the application's native events.
class Recorder : public QAbstractNativeEventFilter
{
public:
    // Returning true keeps Qt from handling the event further, and false lets it through. An event
    // that is a hot key's but not its press is therefore swallowed without being recorded, so the
    // size of the list counts presses alone.
    bool nativeEventFilter(const QByteArray& eventType, void* message, long*) override
    {
        bool press = false;
        unsigned modifiers = 0;
        unsigned vk = 0;
        if (!tqos::hotKeyOfNativeEvent(eventType, message, &press, &modifiers, &vk))
            return false;
        if (press)
            presses << qMakePair(modifiers, vk);
        return true;
    }
    // Each pair holds the modifiers first and the virtual key second, so Ctrl+1 is stored as (2,
    // 0x31).
    QList<QPair<unsigned, unsigned>> presses;
};

} // namespace

// Hot keys are registered in this process, xdotool sends the key presses, and a HotKeyPeer acts as
// another client of the same X server. A press therefore ends either in m_recorder, when the grab
// holds, or in the peer's output, when it does not. Grabs and lock keys outlive a single slot, so
// each test releases what it took and switches lock keys back.
class tst_HotKeys : public QObject
{
    Q_OBJECT

private:
    Recorder m_recorder;

private slots:
    void initTestCase()
    {
        QVERIFY(tqos::hotKeysGrabbed());
        qApp->installNativeEventFilter(&m_recorder);
    }
    // QTest calls this before each test function, so the expected counts start from zero.
    void init() { m_recorder.presses.clear(); }

    // The keysym column belongs to the virtual key, not to the Qt key: plus and equal share 0xBB
    // and so both give 0x3d, the equal sign. Letters give the lower-case keysym, 0x61 for A. F24
    // lies 23 above F1 in both tables: 0x70 becomes 0x87 and 0xffbe becomes 0xffd5. Zero means
    // that there is no such hot key, and it must map to keysym zero.
    void virtualKeysOfQtKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("keypad");
        QTest::addColumn<unsigned>("vk");
        QTest::addColumn<unsigned>("keysym");
        QTest::newRow("F1") << int(Qt::Key_F1) << false << 0x70u << 0xffbeu;
        QTest::newRow("F24") << int(Qt::Key_F24) << false << 0x87u << 0xffd5u;
        QTest::newRow("A") << int(Qt::Key_A) << false << 0x41u << 0x61u;
        QTest::newRow("1") << int(Qt::Key_1) << false << 0x31u << 0x31u;
        QTest::newRow("keypad 1") << int(Qt::Key_1) << true << 0x61u << 0xffb1u;
        QTest::newRow("plus") << int(Qt::Key_Plus) << false << 0xBBu << 0x3du;
        QTest::newRow("equal") << int(Qt::Key_Equal) << false << 0xBBu << 0x3du;
        QTest::newRow("keypad plus") << int(Qt::Key_Plus) << true << 0x6Bu << 0xffabu;
        QTest::newRow("asterisk") << int(Qt::Key_Asterisk) << false << 0x6Au << 0xffaau;
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << true << 0x6Cu << 0xff8du;
        QTest::newRow("return") << int(Qt::Key_Return) << false << 0x0Du << 0xff0du;
        QTest::newRow("backtab") << int(Qt::Key_Backtab) << false << 0x09u << 0xff09u;
        QTest::newRow("print") << int(Qt::Key_Print) << false << 0x2Au << 0xff61u;
        QTest::newRow("delete") << int(Qt::Key_Delete) << false << 0x2Eu << 0xffffu;
        QTest::newRow("page down") << int(Qt::Key_PageDown) << false << 0x22u << 0xff56u;
        QTest::newRow("quote left") << int(Qt::Key_QuoteLeft) << false << 0xC0u << 0x60u;
        QTest::newRow("media key") << int(Qt::Key_MediaPlay) << false << 0u << 0u;
        QTest::newRow("keypad A") << int(Qt::Key_A) << true << 0u << 0u;
        QTest::newRow("keypad F1") << int(Qt::Key_F1) << true << 0u << 0u;
    }
    void virtualKeysOfQtKeys()
    {
        QFETCH(int, key);
        QFETCH(bool, keypad);
        QFETCH(unsigned, vk);
        QFETCH(unsigned, keysym);
        QCOMPARE(tqos::hotKeyVirtualKey(key, keypad), vk);
        QCOMPARE(tqos::hotKeyKeysym(vk), keysym);
    }

    void modifierBits()
    {
        QCOMPARE(tqos::hotKeyModifiers(Qt::ShiftModifier), 4u);
        QCOMPARE(tqos::hotKeyModifiers(Qt::ControlModifier), 2u);
        QCOMPARE(tqos::hotKeyModifiers(Qt::AltModifier), 1u);
        QCOMPARE(tqos::hotKeyModifiers(Qt::MetaModifier), 8u);
        // The keypad and group-switch flags have no bit of their own and must be dropped, leaving
        // 2 for Ctrl.
        QCOMPARE(tqos::hotKeyModifiers(int(Qt::ControlModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier)), 2u);
    }

    void heldKeyIsTakenFromTheFocusedClientAndReleasedBack()
    {
        HotKeyPeer peer;
        QVERIFY(peer.start());
        QVERIFY(tqos::registerHotKey(1, 0, 0x70));
        // Held once: a second take of the same combination is refused.
        QVERIFY(!tqos::registerHotKey(2, 0, 0x70));
        QVERIFY(HotKeyPeer::press(QStringLiteral("F1")));
        // The press comes from the X server through the event loop, so the count is polled and not
        // read at once.
        QTRY_COMPARE(m_recorder.presses.size(), 1);
        QCOMPARE(m_recorder.presses.at(0), qMakePair(0u, 0x70u));
        // With Caps Lock on the grab still holds.
        QVERIFY(HotKeyPeer::press(QStringLiteral("Caps_Lock")));
        QVERIFY(HotKeyPeer::press(QStringLiteral("F1")));
        QTRY_COMPARE(m_recorder.presses.size(), 2);
        // Caps Lock is pressed a second time to switch it off, because its state stays in the X
        // server for the tests that follow.
        QVERIFY(HotKeyPeer::press(QStringLiteral("Caps_Lock")));
        QVERIFY(tqos::unregisterHotKey(1));
        QVERIFY(!tqos::unregisterHotKey(1));
        QVERIFY(HotKeyPeer::press(QStringLiteral("F1")));
        // Waiting for the peer comes first: once it has reported this press, the key has been
        // delivered, and an unchanged count in the recorder means that the released grab did not
        // take it.
        QVERIFY(peer.waitFor("PRESS ffbe"));
        QCOMPARE(m_recorder.presses.size(), 2);
        QCOMPARE(peer.count("PRESS ffbe"), 1); // none while held
    }

    void modifiedAndKeypadKeys()
    {
        // The 1 of the main row (0x31) and the keypad's 1 (0x61) are held together, so a layer
        // that mixed them up would report the wrong virtual key below.
        QVERIFY(tqos::registerHotKey(3, 2, 0x31));
        QVERIFY(tqos::registerHotKey(4, 2, 0x61));
        QVERIFY(HotKeyPeer::press(QStringLiteral("ctrl+1")));
        QTRY_COMPARE(m_recorder.presses.size(), 1);
        QCOMPARE(m_recorder.presses.at(0), qMakePair(2u, 0x31u));
        // The keypad 1 key, with NumLock off and on.
        QVERIFY(HotKeyPeer::press(QStringLiteral("ctrl+KP_End")));
        QTRY_COMPARE(m_recorder.presses.size(), 2);
        QCOMPARE(m_recorder.presses.at(1), qMakePair(2u, 0x61u));
        QVERIFY(HotKeyPeer::press(QStringLiteral("Num_Lock")));
        QVERIFY(HotKeyPeer::press(QStringLiteral("ctrl+KP_End")));
        QTRY_COMPARE(m_recorder.presses.size(), 3);
        QVERIFY(HotKeyPeer::press(QStringLiteral("Num_Lock")));
        // A bare 1 is not the held Ctrl+1.
        HotKeyPeer peer;
        QVERIFY(peer.start());
        // Both grabs are still held at this point, so the peer gets the key because the modifiers
        // differ and not because the grabs were released.
        QVERIFY(HotKeyPeer::press(QStringLiteral("1")));
        QVERIFY(peer.waitFor("PRESS 31"));
        QCOMPARE(m_recorder.presses.size(), 3);
        QVERIFY(tqos::unregisterHotKey(3));
        QVERIFY(tqos::unregisterHotKey(4));
    }

    void grabOfAnotherClientRefusesTheHotKeyAndLeavesNothingHeld()
    {
        {
            HotKeyPeer peer;
            // The peer's arguments are X11 values, keysym ffc2 and the Control mask 4, while
            // registerHotKey takes 2 for Ctrl and 0x74 for F5. Both mean the same combination.
            QVERIFY(peer.start({QStringLiteral("ffc2"), QStringLiteral("4")})); // Ctrl+F5
            QVERIFY(!tqos::registerHotKey(5, 2, 0x74));
            // The refused registration must not keep its number, so there is nothing to release
            // under 5.
            QVERIFY(!tqos::unregisterHotKey(5));
            QVERIFY(tqos::registerHotKey(6, 2, 0x75)); // Ctrl+F6 is free
            QVERIFY(tqos::unregisterHotKey(6));
        }
        // Once the peer is gone, the combination is free.
        auto takeAndRelease = [] { return tqos::registerHotKey(5, 2, 0x74) && tqos::unregisterHotKey(5); };
        QTRY_VERIFY(takeAndRelease());
        QVERIFY(!tqos::registerHotKey(7, 0, 0)); // no key
    }

    // These events are built by hand and never pass through the X server, so this tests the
    // matching alone. The keypad 2 is another virtual key than the held 0x32, a release does not
    // count as a hot key, and the event that matched at first must stop matching once the
    // combination is released.
    void keyEventsMatchHeldCombinations()
    {
        QVERIFY(tqos::registerHotKey(8, 2, 0x32));
        unsigned modifiers = 0;
        unsigned vk = 0;
        QKeyEvent ctrl2(QEvent::KeyPress, Qt::Key_2, Qt::ControlModifier);
        QVERIFY(tqos::hotKeyOfKeyEvent(&ctrl2, &modifiers, &vk));
        QCOMPARE(vk, 0x32u);
        QCOMPARE(modifiers, 2u);
        QKeyEvent keypad2(QEvent::KeyPress, Qt::Key_2, Qt::ControlModifier | Qt::KeypadModifier);
        QVERIFY(!tqos::hotKeyOfKeyEvent(&keypad2, &modifiers, &vk));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_2, Qt::ControlModifier);
        QVERIFY(!tqos::hotKeyOfKeyEvent(&release, &modifiers, &vk));
        QVERIFY(tqos::unregisterHotKey(8));
        QVERIFY(!tqos::hotKeyOfKeyEvent(&ctrl2, &modifiers, &vk));
    }
};

XVFB_TEST_MAIN(tst_HotKeys)
#include "tst_HotKeys.moc"
