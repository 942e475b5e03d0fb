// Without X11 key grabs (here offscreen) the shortcuts are the application's own key presses.
#include "YVSGlobalShortCut.h"

#include <tqos/hotkeys.h>

#include <QLineEdit>
#include <QtTest>

class tst_YVSGlobalShortCutKeyFilter : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        qputenv("TQLV_ROOT", m_root.path().toLocal8Bit());
        QVERIFY(!tqos::hotKeysGrabbed());
    }

    void heldKeysAreTakenFromTheFocusedWidget()
    {
        QLineEdit edit;
        edit.show();
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        YVSGlobalShortCut shortcuts;
        QSignalSpy activated(&shortcuts, &YVSGlobalShortCut::activated);
        QTest::keyClick(&edit, Qt::Key_F2);
        QTest::keyClick(&edit, Qt::Key_1, Qt::ControlModifier);
        QTest::keyClick(&edit, Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier);
        QTest::keyClick(&edit, Qt::Key_A);
        QCOMPARE(activated.count(), 3);
        QCOMPARE(activated.at(0).at(0).toInt(), 2);
        QCOMPARE(activated.at(1).at(0).toInt(), 9);
        QCOMPARE(activated.at(2).at(0).toInt(), 9);
        QCOMPARE(edit.text(), QStringLiteral("a"));
        // Released, the widget has them again.
        shortcuts.unregisterAll();
        QTest::keyClick(&edit, Qt::Key_1, Qt::ControlModifier);
        QTest::keyClick(&edit, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(activated.count(), 3);
        QVERIFY(tqos::registerHotKey(1, 0, 0x70));
        QVERIFY(tqos::unregisterHotKey(1));
    }
};

QTEST_MAIN(tst_YVSGlobalShortCutKeyFilter)
#include "tst_YVSGlobalShortCutKeyFilter.moc"
