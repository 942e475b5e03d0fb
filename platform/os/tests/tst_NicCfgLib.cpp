/*
 * Checks the USB tree and its binary records as built from a fixture bus, and the driver entry of
 * the USB controller. A tree is created as an empty root, filled, walked through its child links
 * and finally destroyed. The records are compared byte by byte because callers depend on their
 * exact layout, while names and structure are checked in a separate test. Every test starts from a
 * newly built fixture that the sysroot variable points to.
 */
#include "UsbFixture.h"

#include <NicCfgLib.h>
#include <tqos/usbdevices.h>

#include <QTemporaryDir>
#include <QTest>

namespace {

// A null item and an item without a name both give an empty string, so a comparison fails cleanly
// instead of crashing.
QString name(const UsbTreeItem* item)
{
    return item && item->name ? QString::fromUtf16(item->name) : QString();
}

// Children hang on a chain of link nodes, each pointing to one item. The list keeps the chain's
// order and holds the tree's own pointers, so it must not be used after DestroyRootItem().
QList<UsbTreeItem*> childItems(const UsbTreeItem* item)
{
    QList<UsbTreeItem*> list;
    for (const UsbTreeLink* l = item->children; l; l = l->next)
        list << l->child;
    return list;
}

// The length comes from the block itself, so this works just for blocks made by the library.
// Copying the whole block means that extra trailing bytes make a comparison fail too.
QByteArray dump(const void* block)
{
    return QByteArray(static_cast<const char*>(block), int(nicCfgBlockLength(block)));
}

} // namespace

class TstNicCfgLib : public QObject
{
    Q_OBJECT

private slots:
    // Replacing the pointer deletes the previous directory with its files, so changes such as an
    // unbound driver do not reach the next test.
    void init()
    {
        m_root.reset(new QTemporaryDir);
        qputenv("TQLV_SYSROOT", m_root->path().toUtf8());
        UsbFixture(m_root->path()).build();
    }

    void treeFollowsTheBus();
    void recordsMatchGoldenBytes();
    void controllerDriverEntry_data();
    void controllerDriverEntry();

private:
    QScopedPointer<QTemporaryDir> m_root;
};

void TstNicCfgLib::treeFollowsTheBus()
{
    void* root = CreateRootItem();
    QVERIFY(root);
    QCOMPARE(GenneraUSBControllerInfo(root, true), 1);
    const auto* top = static_cast<UsbTreeItem*>(root);
    const QList<UsbTreeItem*> controllers = childItems(top);
    QCOMPARE(controllers.size(), 1);
    QCOMPARE(name(controllers[0]), QStringLiteral("Intel Corporation Cannon Lake PCH USB 3.1 xHCI Host Controller"));
    const QList<UsbTreeItem*> hubs = childItems(controllers[0]);
    QCOMPARE(hubs.size(), 1);
    // Each record starts with a 32-bit kind. It is read first because it tells which record type
    // the pointer may be cast to.
    QCOMPARE(*static_cast<int32_t*>(hubs[0]->record), int32_t(UsbKindRootHub));
    const QList<UsbTreeItem*> ports = childItems(hubs[0]);
    QCOMPARE(ports.size(), 2);
    QCOMPARE(name(ports[0]), QStringLiteral("[Port1] USB3.0 Hub"));
    QCOMPARE(*static_cast<int32_t*>(ports[0]->record), int32_t(UsbKindHub));
    // A port with nothing attached still gets an item, so positions in the list match port
    // numbers.
    QCOMPARE(name(ports[1]), QStringLiteral("[Port2] NoDeviceConnected"));
    const QList<UsbTreeItem*> hubPorts = childItems(ports[0]);
    QCOMPARE(hubPorts.size(), 2);
    QCOMPARE(name(hubPorts[0]), QStringLiteral("[Port1] U3V Camera"));
    QCOMPARE(*static_cast<int32_t*>(hubPorts[0]->record), int32_t(UsbKindDevice));
    // The empty port says so in its connection status (offset 31), which hides it.
    const auto* empty = static_cast<UsbDeviceRecord*>(hubPorts[1]->record);
    // The block is 35 bytes long: the port number 2 followed by 34 zero bytes, written as 68 hex
    // digits.
    QCOMPARE(dump(empty->connection).toHex(), QByteArray("02").append(QByteArray(68, '0')));
    QVERIFY(!empty->configuration && !empty->strings);

    // Filling again replaces the tree rather than growing it.
    QCOMPARE(GenneraUSBControllerInfo(root, true), 1);
    QCOMPARE(childItems(top).size(), 1);
    DestroyRootItem(root);
}

void TstNicCfgLib::recordsMatchGoldenBytes()
{
    void* root = CreateRootItem();
    GenneraUSBControllerInfo(root, true);
    const UsbTreeItem* controller = childItems(static_cast<UsbTreeItem*>(root))[0];
    const auto* c = static_cast<UsbControllerRecord*>(controller->record);
    QCOMPARE(QString::fromUtf16(c->driverKey), QStringLiteral("0000:00:14.0"));
    QCOMPARE(c->vendorId, 0x8086u);
    QCOMPARE(c->deviceId, 0xA36Du);
    QCOMPARE(c->subsystemId, 0x08691028u);
    QCOMPARE(c->revision, 0x10u);

    const UsbTreeItem* rootHubItem = childItems(controller)[0];
    const auto* rootHub = static_cast<UsbRootHubRecord*>(rootHubItem->record);
    // Nine descriptor bytes, as the first byte 09 says, padded with 62 zeros to a fixed 71. The
    // third byte is the port count, 2, which agrees with the two ports found in the tree.
    const QByteArray hubDescriptor = QByteArray::fromHex("092a020000000000ff") + QByteArray(62, '\0');
    QCOMPARE(
        dump(rootHub->nodeInformation).toHex(), (QByteArray(4, '\0') + hubDescriptor + QByteArray(1, '\0')).toHex());
    QCOMPARE(dump(rootHub->capabilities).toHex(), QByteArray("01000000"));
    QCOMPARE(dump(rootHub->capabilitiesEx).toHex(), QByteArray("11000000"));
    QCOMPARE(QString::fromUtf16(rootHub->hubName), QStringLiteral("usb2"));

    const UsbTreeItem* hubItem = childItems(rootHubItem)[0];
    const auto* hub = static_cast<UsbHubRecord*>(hubItem->record);
    // Bus powered: its configuration does not set the self-powered bit.
    QCOMPARE(
        dump(hub->hub.nodeInformation).toHex(), (QByteArray(4, '\0') + hubDescriptor + QByteArray(1, '\1')).toHex());
    // Cut at 35 bytes, the fixed head in front of the endpoint entries: 4 for the port, 18 for the
    // device descriptor, 1 + 1 + 1 + 2 for the single fields, and 4 + 4 for endpoint count and
    // connection status. The space in the text is there for reading and is removed before
    // comparing.
    QCOMPARE(dump(hub->connection).left(35).toHex(),
        QByteArray("01000000"
                   "12012003090003 09e3052606050000010001"
                   "01"
                   "03"
                   "01"
                   "0200"
                   "01000000"
                   "01000000")
            .replace(' ', ""));
    QVERIFY(hub->strings); // iProduct 1 with its text
    QVERIFY(!hub->strings->next);

    const auto* camera = static_cast<UsbDeviceRecord*>(childItems(hubItem)[0]->record);
    // Compared in full. The count 04000000 is little-endian for 4, and four entries of 11 bytes
    // follow, each a 7-byte endpoint descriptor and 4 more bytes, so the block has 35 + 44 = 79
    // bytes.
    QCOMPARE(dump(camera->connection).toHex(),
        QByteArray("01000000"
                   "12012003ef0201094b2a0100000101020301"
                   "01"
                   "03"
                   "00"
                   "0300"
                   "04000000"
                   "01000000"
                   "0705810200040000000000"
                   "0705010200040000000000"
                   "0705820200040000000000"
                   "0705830200040000000000"));
    // A 12-byte request header precedes the configuration. Skipping 18 bytes of the fixture data
    // drops the device descriptor, which belongs to the connection block instead.
    QCOMPARE(dump(camera->configuration).toHex(),
        (QByteArray::fromHex("0100000080060002000048 00") + UsbFixture::cameraDescriptors().mid(18)).toHex());
    QStringList strings;
    for (const UsbStringNode* s = camera->strings; s; s = s->next) {
        // Bytes 8 to 13 of a node end with the string descriptor's length and type. The length is
        // 2 plus two bytes per character: "TQ" gives 06, "U3V Camera" gives 0x16 = 22, and "SN01"
        // gives 0a.
        const QByteArray head(reinterpret_cast<const char*>(s) + 8, 6);
        strings << QString::fromLatin1(head.toHex()) + QLatin1Char(' ') + QString::fromUtf16(s->string);
    }
    QCOMPARE(strings, QStringList({"010009040603 TQ", "020009041603 U3V Camera", "030009040a03 SN01"}));
    DestroyRootItem(root);
}

// The date is taken from the kernel's build text and written month-day-year without leading zeros,
// so 2006-06-21 becomes 6-21-2006. Both an ISO date and a spelled-out month are covered.
void TstNicCfgLib::controllerDriverEntry_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<QString>("date");
    QTest::newRow("distribution build") << QByteArray("#1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1 (2006-06-21)")
                                        << "6-21-2006";
    QTest::newRow("plain build") << QByteArray("#1 SMP Sat Nov 3 10:20:30 UTC 2012") << "11-3-2012";
    QTest::newRow("no date") << QByteArray("#1 SMP") << "";
}

void TstNicCfgLib::controllerDriverEntry()
{
    QFETCH(QByteArray, version);
    QFETCH(QString, date);
    // Builds again over the tree from init(), this time with the version text of the current row.
    UsbFixture(m_root->path()).build(version);
    tqos::UsbControllerDriver driver;
    QVERIFY(tqos::readUsbControllerDriver("0000:00:14.0", &driver));
    QCOMPARE(driver.description, QStringLiteral("Intel Corporation Cannon Lake PCH USB 3.1 xHCI Host Controller"));
    QCOMPARE(driver.provider, QStringLiteral("Linux kernel"));
    QCOMPARE(driver.version, QStringLiteral("6.1.0-18-amd64")); // the module has no version of its own
    // A build text without a date gives an empty string and is no reason for the read to fail.
    QCOMPARE(driver.date, date);
    // The name must be a plain PCI address; one that climbs out of its folder is refused.
    QVERIFY(!tqos::readUsbControllerDriver("../0000:00:14.0", &driver));
    // Without a bound driver there is no driver entry to report, so the same address that worked
    // above now fails.
    UsbFixture(m_root->path()).unbindDriver();
    QVERIFY(!tqos::readUsbControllerDriver("0000:00:14.0", &driver));
}

QTEST_GUILESS_MAIN(TstNicCfgLib)
#include "tst_NicCfgLib.moc"
