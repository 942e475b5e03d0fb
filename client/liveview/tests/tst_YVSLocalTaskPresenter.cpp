/*
 * Emits a local task's signals by hand and checks which dialog calls the presenter makes from
 * them. Each test builds its own task and a presenter on it, fires the signal and then reads the
 * recorded calls from a log that both tests share. That log is emptied before each test and each
 * data row, so the expected counts start from zero.
 */
#include "YVSLocalTaskPresenter.h"

#include "QLocalTask.h"
#include "TestRoot.h"
#include "ZYQCustomTest.h"

#include <QTest>

class tst_YVSLocalTaskPresenter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { ZYQCustom::Test::clearLog(); }
    void errorBox_data();
    void errorBox();
    void loadingWhileCopying();

private:
    TestRoot m_root;
};

void tst_YVSLocalTaskPresenter::initTestCase()
{
    QVERIFY(m_root.isValid());
}

void tst_YVSLocalTaskPresenter::errorBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("shown"); // empty: no box
    // The code is above the largest int, so the cast makes it negative (-2147090425); the box must
    // still show it as the eight hex digits 80060007.
    QTest::newRow("text and code") << "Decode From File Failed." << int(0x80060007)
                                   << "Decode From File Failed.[Error code:0x80060007]";
    QTest::newRow("text only") << "Failed to open the file." << 0 << "Failed to open the file.";
    QTest::newRow("nothing") << QString() << 0 << QString();
}

void tst_YVSLocalTaskPresenter::errorBox()
{
    QFETCH(QString, text);
    QFETCH(int, code);
    QFETCH(QString, shown);

    QLocalTask task(-2);
    YVSLocalTaskPresenter presenter(&task);
    emit task.SigErrorInfo(text, code);
    const auto log = ZYQCustom::Test::log();
    if (shown.isEmpty()) {
        QVERIFY(log.isEmpty());
        return;
    }
    QCOMPARE(log.size(), 1);
    QCOMPARE(log[0].call, QString("error"));
    // Text and detail are joined before comparing, so the test does not fix where the message is
    // split between them.
    QCOMPARE(log[0].text + log[0].detail, shown);
}

void tst_YVSLocalTaskPresenter::loadingWhileCopying()
{
    QLocalTask task(-2);
    YVSLocalTaskPresenter presenter(&task);
    emit task.SigShowLoadingDlg(true);
    emit task.SigShowLoadingDlg(false);
    const auto log = ZYQCustom::Test::log();
    QCOMPARE(log.size(), 2);
    QCOMPARE(log[0].text, QString("Copying and renaming ..."));
    QCOMPARE(log[0].call, QString("showLoading"));
    QCOMPARE(log[1].call, QString("hideLoading"));
}

QTEST_MAIN(tst_YVSLocalTaskPresenter)
#include "tst_YVSLocalTaskPresenter.moc"
