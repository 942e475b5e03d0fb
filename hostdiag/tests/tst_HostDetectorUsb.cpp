/*
 * Tests the USB side of HostDetector, which works through a library loaded at run time. Each test
 * builds a fake system tree with UsbFixture under a fresh directory and then asks for the host
 * controller's driver data or the USB root item. A root item handed out belongs to the caller, who
 * frees it with the library's DestroyRootItem before the library is unloaded.
 */
#include "CUSBControllerDriverInfo.h"
#include "CUsbBasicDetectInfo.h"
#include "HostDetector.h"
#include "UsbFixture.h"

#include <QLibrary>
#include <QTemporaryDir>
#include <QTest>

class TstHostDetectorUsb : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_root.reset(new QTemporaryDir);
        qputenv("TQLV_ROOT", (m_root->path() + "/root").toUtf8());
        qputenv("TQLV_SYSROOT", m_root->path().toUtf8());
        // The path is a static setting that missingLibraryOrEntryPoint() changes, so it is set
        // again before each test.
        HostDetector::setNicCfgLibPath(qEnvironmentVariable("TQLV_BIN_DIR") + "/libNicCfgLib.so");
    }

    void controllerDriverAge_data();
    void controllerDriverAge();
    void rootItemIsHandedOver();
    void missingLibraryOrEntryPoint();

private:
    QScopedPointer<QTemporaryDir> m_root;
};

void TstHostDetectorUsb::controllerDriverAge_data()
{
    QTest::addColumn<QByteArray>("kernelVersion");
    QTest::addColumn<bool>("unbound");
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("status");
    const QByteArray debian = "#1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1 ";
    // The build date in the kernel version string is taken as the driver date and reported as
    // month-day-year without leading zeros: 2012-11-03 becomes 11-3-2012. The rows for 2006 and
    // 2011-01-01 fail, the one for 2012 passes.
    QTest::newRow("2006") << debian + "(2006-06-21)" << false << "6-21-2006" << false;
    QTest::newRow("2012") << debian + "(2012-11-03)" << false << "11-3-2012" << true;
    QTest::newRow("2011") << debian + "(2011-01-01)" << false << "1-1-2011" << false;
    QTest::newRow("no date: no age judgement") << QByteArray("#1 SMP") << false << "" << true;
    // The date would pass here, but without a bound driver there is none to report and the check
    // fails.
    QTest::newRow("no bound driver") << debian + "(2012-11-03)" << true << "" << false;
}

void TstHostDetectorUsb::controllerDriverAge()
{
    QFETCH(QByteArray, kernelVersion);
    QFETCH(bool, unbound);
    QFETCH(QString, date);
    QFETCH(bool, status);
    UsbFixture fixture(m_root->path());
    fixture.build(kernelVersion);
    if (unbound)
        fixture.unbindDriver();
    HostDetector detector;
    CUSBControllerDriverInfo info;
    detector.readUsbControllerDriverInfo(&info);
    QCOMPARE(info.status, status);
    QCOMPARE(info.date, date);
    if (!unbound) {
        QCOMPARE(info.description, QStringLiteral("Intel Corporation Cannon Lake PCH USB 3.1 xHCI Host Controller"));
        QCOMPARE(info.provider, QStringLiteral("Linux kernel"));
        QCOMPARE(info.version, QStringLiteral("6.1.0-18-amd64"));
    }
    detector.unloadNicCfgLib();
    QVERIFY(!detector.nicCfgLib);
}

void TstHostDetectorUsb::rootItemIsHandedOver()
{
    UsbFixture(m_root->path()).build();
    HostDetector detector;
    CUsbBasicDetectInfo basic;
    detector.createUsbRootItem(&basic);
    QVERIFY(basic.status);
    QVERIFY(basic.rootItem);
    QVERIFY(detector.nicCfgLib && detector.nicCfgLib->isLoaded());
    auto destroy = reinterpret_cast<void (*)(void*)>(detector.nicCfgLib->resolve("DestroyRootItem"));
    QVERIFY(destroy);
    // The function pointer leads into the loaded library, so both root items are destroyed before
    // unloadNicCfgLib().
    destroy(basic.rootItem);

    void* root = nullptr;
    CUSBControllerDriverInfo info;
    detector.readUsbControllerDriverInfo(&info, &root);
    QVERIFY(root);
    QVERIFY(info.status);
    destroy(root);
    detector.unloadNicCfgLib();
}

void TstHostDetectorUsb::missingLibraryOrEntryPoint()
{
    // The 2006 date would fail the age check if it were read, so a status that stays true below
    // shows that no judgement was made.
    UsbFixture(m_root->path()).build("#1 SMP (2006-06-21)");
    // Two ways to fail: the first path does not exist, while the second library can be loaded but
    // lacks the expected entry points.
    for (const QString& path : {m_root->path() + "/none/libNicCfgLib.so", QStringLiteral("libQt5Core.so.5")}) {
        HostDetector::setNicCfgLibPath(path);
        HostDetector detector;
        CUsbBasicDetectInfo basic;
        // Any non-null pointer will do; it makes the null check below prove that
        // createUsbRootItem() clears the field on failure.
        basic.rootItem = &basic;
        detector.createUsbRootItem(&basic);
        QVERIFY(!basic.status);
        QVERIFY(!basic.rootItem);
        CUSBControllerDriverInfo info;
        detector.readUsbControllerDriverInfo(&info);
        QVERIFY(info.status); // left as the caller made it
        QVERIFY(info.date.isEmpty());
        detector.unloadNicCfgLib();
    }
}

QTEST_GUILESS_MAIN(TstHostDetectorUsb)
#include "tst_HostDetectorUsb.moc"
