// A person's run of TQ_Driver_Installation_Tool from bin/ over a sysroot fixture: install
// and uninstall both drivers with the window's buttons, then look at it in Chinese.
#include <JourneyDriver.h>

#include <QTemporaryDir>
#include <QTest>
#include <QProcessEnvironment>

#include <sys/stat.h>

namespace {

QByteArray readAll(const QString& path)
{
    // The result is trimmed, so a file holding "16\n" compares equal to "16"; the placeholder
    // never matches a number.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray("<missing>");
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

} // namespace

class TstDriverJourney : public QObject
{
    Q_OBJECT

private slots:
    void installAndUninstallBoth();
};

// Drives the built program through its window and looks for the effect in two places: the files of
// the fixture, which the scripts change, and the pixels of the driver's row.
void TstDriverJourney::installAndUninstallBoth()
{
    JourneyDriver driver("driver-installation");
    QString why;
    QVERIFY2(driver.startDisplay(&why, QSize(1024, 768)), qPrintable(why));
    // Without the namespace the journey is skipped, not failed.
    if (!driver.createNamespace(&why))
        QSKIP(qPrintable(why));
    // The blank in the folder's name checks that script paths survive without quoting.
    QTemporaryDir runtime(QDir::tempPath() + "/tqlv journey XXXXXX"), sysroot;
    const QString drivers = runtime.path() + "/CommonFiles/TQLV/Drivers";
    for (const char* file : {"/GigE/install.sh", "/GigE/uninstall.sh", "/Usb3.0/install.sh", "/Usb3.0/uninstall.sh",
             "/Usb3.0/60-tqlv-u3v.rules"}) {
        QFile source(QStringLiteral(DRIVERS_SOURCE) + file);
        QVERIFY(source.open(QIODevice::ReadOnly));
        QVERIFY(writeFile(drivers + file, source.readAll()));
    }
    const QString rmem = sysroot.path() + "/proc/sys/net/core/rmem_max";
    const QString limit = sysroot.path() + "/sys/module/usbcore/parameters/usbfs_memory_mb";
    // These starting values are what the two uninstall steps must bring back: 212992 and 16.
    QVERIFY(writeFile(rmem, "212992\n"));
    QVERIFY(writeFile(sysroot.path() + "/proc/sys/net/ipv4/conf/all/rp_filter", "1\n"));
    QVERIFY(writeFile(limit, "16\n"));
    QVERIFY(QDir().mkpath(sysroot.path() + "/sys/class/net"));
    QProcessEnvironment env = driver.baseEnvironment();
    env.insert("TQLV_ROOT", runtime.path());
    env.insert("TQLV_SYSROOT", sysroot.path());

    const int program = driver.launch("TQ_Driver_Installation_Tool", {"ENG"}, env, &why);
    QVERIFY2(program >= 0, qPrintable(why));
    driver.step("the window");
    const quint64 window = driver.waitForWindow("^Driver Installation Tool$");
    JOURNEY_CHECK(driver, window != 0, "no window");
    const QRect frame = driver.windowRect(window);
    JOURNEY_CHECK(driver, frame.size() == QSize(480, 300), "size");
    // Both points are offsets from the window's corner and lie inside their rows: 393 is within
    // 100 to 449, 115 within 95 to 134, and 234 within 214 to 253. A changed layout or window size
    // needs new numbers here, hence the size check before.
    const QPoint gige = frame.topLeft() + QPoint(393, 115), usb = frame.topLeft() + QPoint(393, 234);
    const QRect gigeRow(frame.topLeft() + QPoint(100, 95), QSize(350, 40));
    const QRect usbRow(frame.topLeft() + QPoint(100, 214), QSize(350, 40));
    JOURNEY_CHECK(driver, driver.waitForStill(frame, 1000), "the window keeps changing");
    driver.screenshot("uninstalled");

    struct Step {
        const char* name;
        QPoint button;
        QRect row;
        std::function<bool()> done;
    };
    // The order matters: each button is clicked at the same point twice, and its second click
    // uninstalls only because the first one installed.
    const QList<Step> steps = {
        {"install GigE", gige, gigeRow, [&] { return readAll(rmem) == "33554432"; }},
        {"install USB", usb, usbRow, [&] { return readAll(limit) == "1000"; }},
        {"uninstall GigE", gige, gigeRow, [&] { return readAll(rmem) == "212992"; }},
        {"uninstall USB", usb, usbRow, [&] { return readAll(limit) == "16"; }},
    };
    for (const Step& s : steps) {
        driver.step(s.name);
        // Taken before the click, while the window is still; a later grab could already hold the
        // new state and no change would be seen.
        const QImage before = driver.grab(s.row);
        driver.click(s.button);
        // The file changes first; the row is checked after it with a limit of its own.
        JOURNEY_CHECK(driver, JourneyDriver::waitFor(s.done, 30000), "the script's change is missing");
        // The row shows the new state and its button the other command.
        JOURNEY_CHECK(driver, driver.waitForChange(s.row, before, 15000, 20), "the row did not change");
        JOURNEY_CHECK(driver, driver.waitForStill(frame, 1000), "the window keeps changing");
        driver.screenshot(QString(s.name).replace(' ', '-'));
    }
    // The fixture starts without /etc, so its presence shows that an install wrote there; without
    // that, the missing rules file would prove nothing.
    JOURNEY_CHECK(driver, QFileInfo::exists(sysroot.path() + "/etc") && !QFileInfo::exists(sysroot.path() +
        "/etc/udev/rules.d/60-tqlv-u3v.rules"), "the rules file stayed");

    driver.step("close");
    driver.closeWindow(window);
    int code = -1;
    JOURNEY_CHECK(driver, driver.waitForExit(15000, &code, program), "still running");
    QCOMPARE(code, 0);

    driver.step("in Chinese");
    // The same environment is used again, and both drivers are uninstalled by now.
    const int chinese = driver.launch("TQ_Driver_Installation_Tool", {"CH"}, env, &why);
    QVERIFY2(chinese >= 0, qPrintable(why));
    const quint64 zh = driver.waitForWindow(QString::fromUtf8("^驱动管理工具$"));
    JOURNEY_CHECK(driver, zh != 0, "no Chinese window");
    JOURNEY_CHECK(driver, driver.waitForStill(driver.windowRect(zh), 1000), "the window keeps changing");
    driver.screenshot("chinese");
    driver.closeWindow(zh);
    JOURNEY_CHECK(driver, driver.waitForExit(15000, &code, chinese), "still running");
    JOURNEY_CHECK_WIRING(driver);
}

QTEST_MAIN(TstDriverJourney)
#include "tst_DriverJourney.moc"
