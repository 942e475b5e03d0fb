// Without X11 key grabs (here offscreen) the shortcuts are the application's own key presses.
#include "YVSGlobalShortCut.h"
#include "TestRoot.h"

#include <tqos/hotkeys.h>

#include <QLineEdit>
#include <QTest>
#include <QSignalSpy>

// The key presses that reach a widget, each as key | modifiers; the modifier keys' own left out.
class KeysReached : public QObject
{
public:
    QList<int> keys;

protected:
    // Installed on the widget itself, so it records only presses that were not taken on the way
    // there. It goes on to the base class, which returns false, and the widget still gets the key.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const int k = key->key();
            if (k != Qt::Key_Control && k != Qt::Key_Shift && k != Qt::Key_Alt && k != Qt::Key_Meta)
                keys.append(key->key() | int(key->modifiers() & ~Qt::KeypadModifier));
        }
        return QObject::eventFilter(watched, event);
    }
};

class tst_YVSGlobalShortCutKeyFilter : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // The reverse of the condition the X11 test needs: with grabs available, this test would
        // not exercise the key filter.
        QVERIFY(!tqos::hotKeysGrabbed());
    }

    void heldKeysAreTakenFromTheFocusedWidget()
    {
        QLineEdit edit;
        edit.show();
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        KeysReached reached;
        edit.installEventFilter(&reached);
        YVSGlobalShortCut shortcuts;
        QSignalSpy activated(&shortcuts, &YVSGlobalShortCut::activated);
        QTest::keyClick(&edit, Qt::Key_F2);
        QTest::keyClick(&edit, Qt::Key_1, Qt::ControlModifier);
        QTest::keyClick(&edit, Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier);
        QTest::keyClick(&edit, Qt::Key_A);
        // Four clicks give three activations and one typed letter: a key is either acted on or
        // delivered, not both.
        QCOMPARE(activated.count(), 3);
        QCOMPARE(activated.at(0).at(0).toInt(), 2);
        QCOMPARE(activated.at(1).at(0).toInt(), 9);
        QCOMPARE(activated.at(2).at(0).toInt(), 9);
        QCOMPARE(edit.text(), QStringLiteral("a"));
        QCOMPARE(reached.keys, QList<int>{Qt::Key_A});
        // Released, the widget has them again.
        reached.keys.clear();
        shortcuts.unregisterAll();
        QTest::keyClick(&edit, Qt::Key_F2);
        QTest::keyClick(&edit, Qt::Key_1, Qt::ControlModifier);
        QTest::keyClick(&edit, Qt::Key_P, Qt::ControlModifier);
        // The count stays at 3, while all three clicks arrive at the widget in order.
        QCOMPARE(activated.count(), 3);
        QCOMPARE(
            reached.keys, (QList<int>{Qt::Key_F2, Qt::Key_1 | Qt::ControlModifier, Qt::Key_P | Qt::ControlModifier}));
        // Id 1 can be registered again after unregisterAll(), and registering works without grabs
        // too.
        QVERIFY(tqos::registerHotKey(1, 0, 0x70));
        QVERIFY(tqos::unregisterHotKey(1));
    }
};

QTEST_MAIN(tst_YVSGlobalShortCutKeyFilter)
#include "tst_YVSGlobalShortCutKeyFilter.moc"
