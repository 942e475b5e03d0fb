// The column list of the bandwidth manager and the firmware updater when the
// client starts them in Chinese while the stored language is English: the
// popup opens with its Chinese width, under the button, by a real click.
#include "JourneyDriver.h"

#include <QTemporaryDir>
#include <QTest>
#include <QProcessEnvironment>
#include <QRegularExpression>

class journey_ColumnPopups : public QObject
{
    Q_OBJECT

private slots:
    void chineseStartOpensTheChineseWidth_data();
    void chineseStartOpensTheChineseWidth();
};

void journey_ColumnPopups::chineseStartOpensTheChineseWidth_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QPoint>("button"); // the column button's centre in the window
    QTest::addColumn<int>("width");
    QTest::newRow("bandwidth") << "TQ_Bandwidth_Manager" << QString::fromUtf8("带宽管理工具") << QPoint(1019, 64)
                               << 181;
    QTest::newRow("firmware") << "TQ_Firmware_Updater" << QString::fromUtf8("固件升级工具") << QPoint(1014, 79) << 134;
}

void journey_ColumnPopups::chineseStartOpensTheChineseWidth()
{
    QFETCH(QString, program);
    QFETCH(QString, title);
    QFETCH(QPoint, button);
    QFETCH(int, width);
    QTemporaryDir root;
    QString why;
    JourneyDriver driver(QStringLiteral("column-popups-") + QString::fromLatin1(QTest::currentDataTag()));
    if (!driver.createNamespace(&why))
        QSKIP(qPrintable(why));
    QVERIFY2(driver.startDisplay(&why, QSize(1280, 800)), qPrintable(why));
    QProcessEnvironment env = driver.baseEnvironment();
    // A fresh installation: the stored language is English; the argument says Chinese.
    env.insert("TQLV_ROOT", root.path());
    QCOMPARE(driver.launch(program, {QStringLiteral("CH")}, env, &why), 0);

    driver.step("the window opens");
    const quint64 window = driver.waitForWindow("^" + QRegularExpression::escape(title) + "$");
    JOURNEY_CHECK(driver, window != 0, "no window");
    const QPoint origin = driver.windowRect(window).topLeft();
    const QPoint at = origin + button;
    // Below the button, where the popup opens: the strip it covers.
    const QRect below(0, at.y() + 16, driver.screenSize().width(), 40);
    JOURNEY_CHECK(driver, driver.waitForStill(below, 1500, 30000), "the window keeps changing");
    const QImage before = driver.grab(below);
    driver.screenshot("window");

    driver.step("open the column list");
    driver.click(at);
    JOURNEY_CHECK(driver, driver.waitForChange(below, before, 15000, 100), "no popup");
    QTest::qWait(500);
    const QImage after = driver.grab(below);
    driver.screenshot("columns");
    int left = after.width();
    int right = -1;
    for (int x = 0; x < after.width(); ++x) {
        for (int y = 0; y < after.height(); ++y) {
            if (after.pixel(x, y) != before.pixel(x, y)) {
                left = qMin(left, x);
                right = qMax(right, x);
                break;
            }
        }
    }
    JOURNEY_CHECK(driver, right - left + 1 == width,
        QStringLiteral("popup %1 pixels wide, from x %2").arg(right - left + 1).arg(left));
    driver.click(at);
    QTest::qWait(500);
    JOURNEY_CHECK(driver, driver.isRunning(), "the program ended: " + driver.output());
    JOURNEY_CHECK_WIRING(driver);
}

QTEST_GUILESS_MAIN(journey_ColumnPopups)

#include "journey_ColumnPopups.moc"
