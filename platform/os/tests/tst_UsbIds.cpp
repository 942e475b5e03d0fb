/*
 * Checks tqos::usbVendorName against usb.ids files written under a temporary folder that
 * TQLV_SYSROOT names as the root. Qt Test runs names() once for each row of names_data(), while
 * hwdataWhenMiscIsMissing() adds files step by step and looks at which one answers. Both tests set
 * the variable before their first lookup.
 */
#include <tqos/usbids.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// f closes when it leaves scope, so the data is written out before the caller's next lookup. A
// failed QVERIFY returns from this helper alone, not from the test that called it.
void write(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// The shape of Debian's list: comments, vendors with their devices and interfaces,
// then the class lists whose lines begin with a letter.
const char kUsbIds[] = "#\tList of USB ID's\n"
                       "# Syntax:\n"
                       "# vendor  vendor_name\n"
                       "\n"
                       "03e8  EndPoints, Inc.\n"
                       "\t0004  Ultra Pad\n"
                       "1d6b  Linux Foundation\n"
                       "\t0003  3.0 root hub\n"
                       "2a4b  TQ Vision \xe5\x85\x89\xe5\xad\xa6\n"
                       "8086  Intel Corp.\n"
                       "\t0001  AnyPoint (TM) Home Network 1.6 Mbps Wireless Adapter\n"
                       "\t\t8086 0001  interface line\n"
                       "C 00  (Defined at Interface level)\n"
                       "C 03  Human Interface Device\n"
                       "AT 0100  USB Undefined\n"
                       "HID 0d00  HID not a vendor\n";

} // namespace

class TstUsbIds : public QObject
{
    Q_OBJECT

private slots:
    void names_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("intel") << 0x8086 << "Intel Corp.";
        QTest::newRow("first") << 0x03E8 << "EndPoints, Inc.";
        QTest::newRow("utf-8") << 0x2A4B << QString::fromUtf8("TQ Vision \xe5\x85\x89\xe5\xad\xa6");
        QTest::newRow("id 0") << 0 << "";
        QTest::newRow("a device id is no vendor") << 0x0003 << "";
        // 0d00 stands in the list only after the HID prefix, so a search that looked past the
        // start of a line would find it.
        QTest::newRow("a class line is no vendor") << 0x0d00 << "";
        QTest::newRow("missing") << 0x1234 << "";
    }
    void names()
    {
        QFETCH(int, id);
        QFETCH(QString, name);
        QTemporaryDir root;
        qputenv("TQLV_SYSROOT", root.path().toUtf8());
        write(root.path() + "/usr/share/misc/usb.ids", kUsbIds);
        QCOMPARE(tqos::usbVendorName(quint16(id)), name);
    }

    void hwdataWhenMiscIsMissing()
    {
        QTemporaryDir root;
        qputenv("TQLV_SYSROOT", root.path().toUtf8());
        QCOMPARE(tqos::usbVendorName(0x8086), QString());
        write(root.path() + "/usr/share/hwdata/usb.ids", "8086  Intel Corp. (hwdata)\n");
        QCOMPARE(tqos::usbVendorName(0x8086), QStringLiteral("Intel Corp. (hwdata)"));
        // Both files exist now, and their different names show that misc comes first. An answer
        // remembered from an earlier lookup would fail here.
        write(root.path() + "/usr/share/misc/usb.ids", kUsbIds);
        QCOMPARE(tqos::usbVendorName(0x8086), QStringLiteral("Intel Corp."));
    }
};

QTEST_MAIN(TstUsbIds)
#include "tst_UsbIds.moc"
