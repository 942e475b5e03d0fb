// The device tree over real parts: the virtual camera and arv-fake-gv-camera-0.8
// on the loopback adapter, fixture sysfs trees for adapters and USB controllers,
// and real folders of producer files.
#include "NetnsProcess.h"
#include "TestRoot.h"
#include "YVSDeviceTree.h"

#include "FakeGvCamera.h"
#include "PeerProcess.h"
#include "ShownText.h"
#include "UsbFixture.h"
#include "YVSInterface.h"

#include <QAbstractButton>
#include <QDataStream>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Ten characters, which leaves the 16-byte serial field zero-terminated.
const char kFakeSerial[] = "TQTREE0001";
const char kVirtualModel[] = "TQ-VC5000";

// Returns a copy, so a changed record has to be written back with setData. An item whose role
// holds another type, such as an adapter, gives a default record with camera id -1.
StructDeviceInfo record(QTreeWidgetItem* item)
{
    return item->data(0, YVSDeviceTree::RoleItemRecord).value<StructDeviceInfo>();
}

// The field need not end in a zero when all 16 bytes are used, so the length is bounded:
// "TQTREE0001" reads as 10 characters, and a full field as 16.
QString serialOf(const StructDeviceInfo& info)
{
    const char* sn = info.stDevInfo.SpecialInfo.stGigEInfo.chSerialNumber;
    return QString::fromLatin1(sn, int(qstrnlen(sn, 16)));
}

// Bounded like the serial, but for a field of 32 bytes.
QString modelOf(const StructDeviceInfo& info)
{
    const char* m = info.stDevInfo.SpecialInfo.stGigEInfo.chModelName;
    return QString::fromLatin1(m, int(qstrnlen(m, 32)));
}

// Scans and waits for the scan to finish.
void scan(YVSDeviceTree& tree, unsigned int layers = YV_ENUM_MASK_GIGE_USB)
{
    // The result is put into the items by a slot of the GUI thread, so the wait has to run the
    // event loop, which QTRY_VERIFY does. A timeout marks the test as failed but returns only from
    // this helper; the calling test goes on.
    tree.updateDeviceTypes(layers, false);
    QTRY_VERIFY_WITH_TIMEOUT(!tree.isEnumerating(), 60000);
}

// Looks at top-level items only. The type is tested before the record is read, because the record
// role holds a different struct for each kind of item. Gives null when no adapter has the name.
QTreeWidgetItem* adapterNamed(YVSDeviceTree& tree, const QString& name)
{
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree.topLevelItem(i);
        if (item->data(0, YVSDeviceTree::RoleItemType).toInt() == YVSDeviceTree::ItemNetwork
            && item->data(0, YVSDeviceTree::RoleItemRecord).value<StructNetWork>().strName == name)
            return item;
    }
    return nullptr;
}

// Accepts a null parent and then finds nothing, so the result of adapterNamed can be passed in
// unchecked. Only direct children are searched, and the first match wins.
QTreeWidgetItem* childWith(QTreeWidgetItem* parent, const std::function<bool(const StructDeviceInfo&)>& match)
{
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (match(record(parent->child(i))))
            return parent->child(i);
    return nullptr;
}

} // namespace

class tst_YVSDeviceTree : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void listsBothCamerasUnderLoopback();
    void cameraTextIsNeverMarkup();
    void keepsIdsAndDropsVanishedCameras();
    void cameraDeletedDuringAScanStaysOut();
    void addsRemoteDeviceByAddress();
    void controlledDeviceIsInUseElsewhere();
    void reachableStateFollowsTheSubnet();
    void readsAdaptersAndControllersFromTheSysroot();
    void listsProducerFilesWithoutLoading();
    void dragCarriesTheCameraId();
    void mapsTransportLayersToItemTypes();
    void keepsAnAllDevicesItemFirst();
    void rescansByItselfWhenAsked();
    void filtersApplyAtTheNextScan_data();
    void filtersApplyAtTheNextScan();

private:
    TestRoot m_root;
    FakeGvCamera m_fake;
    // The filter rows share one camera; any other test stops it first.
    FakeGvCamera m_filterFake;
    // Filled when the first filter row starts the shared camera; the later rows read the fake
    // camera's names from it without a new start.
    YV_CC_DEVICE_INFO m_filterBlock{};
};

// Runs before each test and each data row. The shared filter camera uses the same serial as
// m_fake, so if it were still answering, a test that expects the fake camera to be absent would
// find it. Only the filter rows themselves keep it running.
void tst_YVSDeviceTree::init()
{
    QVERIFY(m_root.isValid());
    qunsetenv("TQLV_SYSROOT");
    if (qstrcmp(QTest::currentTestFunction(), "filtersApplyAtTheNextScan") != 0)
        m_filterFake.stop();
}

// Runs after a failed test too, where QVERIFY has already returned early. The filter states belong
// to the process and not to a tree, so a state left on would hide cameras from the tests that
// follow.
void tst_YVSDeviceTree::cleanup()
{
    m_fake.stop();
    YVSInterface::setVendorFilterState(0);
    YVSInterface::setModelFilterState(0);
    qunsetenv("TQLV_SYSROOT");
}

void tst_YVSDeviceTree::listsBothCamerasUnderLoopback()
{
    YV_CC_DEVICE_INFO block;
    QString why;
    QVERIFY2(m_fake.start(kFakeSerial, &block, &why), qPrintable(why));

    YVSDeviceTree tree;
    QSignalSpy added(&tree, &YVSDeviceTree::sigNewDeviceItem);
    QVERIFY(!tree.hasEnumOnce(YV_ENUM_MASK_GIGE_USB));
    scan(tree);
    QVERIFY(tree.hasEnumOnce(YV_ENUM_MASK_GIGE_USB));
    // A finished scan counts only for the layers it covered. Mask 5 is binary 0101 and mask 13 is
    // 1101, so the Camera Link bit, 8, is still missing.
    QVERIFY(!tree.hasEnumOnce(YV_ENUM_MASK_GIGE_USB_CL));

    QTreeWidgetItem* lo = adapterNamed(tree, "lo");
    QVERIFY(lo);
    QTreeWidgetItem* fake = childWith(lo, [](const StructDeviceInfo& r) { return serialOf(r) == kFakeSerial; });
    QTreeWidgetItem* virt = childWith(lo, [](const StructDeviceInfo& r) { return modelOf(r) == kVirtualModel; });
    QVERIFY(fake);
    QVERIFY(virt);
    QVERIFY(fake != virt);
    // A lower bound, since the tree may announce further devices of the host besides these two.
    QVERIFY(added.size() >= 2);

    for (QTreeWidgetItem* item : {fake, virt}) {
        QVERIFY(tree.isCameraItem(item));
        QCOMPARE(item->data(0, YVSDeviceTree::RoleItemType).toInt(), int(YVSDeviceTree::ItemGigECamera));
        const StructDeviceInfo r = record(item);
        QCOMPARE(item->data(0, YVSDeviceTree::RoleItemId).toInt(), r.nCameraID);
        QCOMPARE(tree.findCameraItem(r.nCameraID), item);
        QCOMPARE(r.transportLayer(), int(YV_GIGE_DEVICE));
        QCOMPARE(r.nDeviceState, DeviceState::GigeFree);
        QCOMPARE(r.stNicInfo.strName, QString("lo"));
        QCOMPARE(r.stNicInfo.nLinkSpeed, 1000); // the kernel gives none for loopback
        QCOMPARE(YVSInterface::numIP2StrIP(r.stNicInfo.nIPAddress), QString("127.0.0.1"));
        // nNetExport is the address of the adapter the camera is reached through, so it is the
        // same for both cameras. Their own addresses, in nCurrentIp, differ and are compared after
        // the loop.
        QCOMPARE(YVSInterface::numIP2StrIP(int(r.stDevInfo.SpecialInfo.stGigEInfo.nNetExport)), QString("127.0.0.1"));
        QCOMPARE(tree.findActualParentItem(const_cast<StructDeviceInfo&>(r)), lo);
    }
    QCOMPARE(
        YVSInterface::numIP2StrIP(int(record(fake).stDevInfo.SpecialInfo.stGigEInfo.nCurrentIp)), QString("127.0.0.1"));
    QCOMPARE(
        YVSInterface::numIP2StrIP(int(record(virt).stDevInfo.SpecialInfo.stGigEInfo.nCurrentIp)), QString("127.0.0.2"));
    QCOMPARE(tree.getCameraSerial(fake), QString(kFakeSerial));
    QVERIFY(fake->text(0).contains(kFakeSerial));
    // A name cut at a narrow tree's edge still reads in full.
    QCOMPARE(ShownText::of(fake->toolTip(0)), fake->text(0));
    // The adapter's item id equals the interface index in the camera's record, which is how a
    // camera's record leads back to its adapter.
    QCOMPARE(tree.findItem(YVSDeviceTree::ItemNetwork, record(fake).stNicInfo.nIndex), lo);
    // The item a camera id without a camera item selects.
    QTreeWidgetItem* none = tree.findItem(YVSDeviceTree::ItemNoCamera, -1);
    QVERIFY(none);
    QVERIFY(!tree.isCameraItem(none));

    // Stay-on-top cameras come first below their adapter.
    tree.setStayTopList({tree.getCameraSerial(fake)});
    QCOMPARE(lo->indexOfChild(fake), 0);
    // The second call replaces the first list and reorders without a scan. Both cameras are tried
    // in turn because one of them could already have been first by chance.
    tree.setStayTopList({tree.getCameraSerial(virt)});
    QCOMPARE(lo->indexOfChild(virt), 0);

    // A row's connect button reports its camera.
    QSignalSpy clicked(&tree, &YVSDeviceTree::sigRightBtnClicked);
    // The button is a widget set on column 1 of the row, not part of the item's data, so it is
    // fetched through itemWidget.
    auto* button = qobject_cast<QAbstractButton*>(tree.itemWidget(fake, 1));
    QVERIFY(button);
    button->click();
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.at(0).at(0).toLongLong(), qlonglong(record(fake).nCameraID));
    tree.setRightBtnVisible(false);
    QVERIFY(tree.isColumnHidden(1));
}

// A camera names itself: a serial that looks like HTML is shown as it stands.
void tst_YVSDeviceTree::cameraTextIsNeverMarkup()
{
    const QString serial = QStringLiteral("<h1>HTML</h1>");
    YV_CC_DEVICE_INFO block;
    QString why;
    QVERIFY2(m_fake.start(serial, &block, &why), qPrintable(why));
    YVSDeviceTree tree;
    // The tool tip is looked up by position in the viewport, so the tree needs a real size and
    // must be on screen before visualItemRect gives a usable place.
    tree.resize(400, 300);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    scan(tree);
    QTreeWidgetItem* item = childWith(adapterNamed(tree, "lo"), [&](const StructDeviceInfo& r) { return serialOf(r) == serial; });
    QVERIFY(item);
    // The item's text keeps the angle brackets as they are. The tool tip is checked separately
    // below, because Qt would render tool tip text that looks like HTML as rich text.
    QVERIFY(item->text(0).contains(serial));
    tree.scrollToItem(item);
    const QString shown = ShownText::toolTipAt(tree.viewport(), tree.visualItemRect(item).center());
    QCOMPARE(shown, item->text(0));
}

void tst_YVSDeviceTree::keepsIdsAndDropsVanishedCameras()
{
    YV_CC_DEVICE_INFO block;
    QString why;
    QVERIFY2(m_fake.start(kFakeSerial, &block, &why), qPrintable(why));

    YVSDeviceTree tree;
    scan(tree);
    QTreeWidgetItem* lo = adapterNamed(tree, "lo");
    QTreeWidgetItem* fake = childWith(lo, [](const StructDeviceInfo& r) { return serialOf(r) == kFakeSerial; });
    QTreeWidgetItem* virt = childWith(lo, [](const StructDeviceInfo& r) { return modelOf(r) == kVirtualModel; });
    QVERIFY(fake && virt);
    const int fakeId = record(fake).nCameraID;
    const int virtId = record(virt).nCameraID;

    // The spies are created after the first scan, so they count only what the second one changes.
    // With the same cameras present that must be nothing.
    QSignalSpy deleted(&tree, &YVSDeviceTree::sigDeleteDeviceItem);
    QSignalSpy added(&tree, &YVSDeviceTree::sigNewDeviceItem);
    scan(tree);
    QCOMPARE(deleted.size(), 0);
    QCOMPARE(added.size(), 0);
    // The pointers are compared, not just the ids: a rescan updates the existing item in place, so
    // the client may keep its item pointer while the camera stays listed.
    QCOMPARE(tree.findCameraItem(fakeId), fake);
    QCOMPARE(tree.findCameraItem(virtId), virt);

    // A device the panel marked open keeps that state through a rescan.
    StructDeviceInfo open = record(virt);
    // record() returned a copy, so the new state takes effect only with the setData call that
    // follows.
    open.nDeviceState = DeviceState::GigeOpen;
    virt->setData(0, YVSDeviceTree::RoleItemRecord, QVariant::fromValue(open));
    scan(tree);
    QCOMPARE(record(virt).nDeviceState, DeviceState::GigeOpen);

    m_fake.kill();
    QList<int> deletedIds;
    // The id is read inside the slot, while the item still exists. A QSignalSpy would keep only
    // the pointer, which is no longer valid once the item has been removed.
    connect(&tree, &YVSDeviceTree::sigDeleteDeviceItem, this,
        [&](QTreeWidgetItem* item) { deletedIds << item->data(0, YVSDeviceTree::RoleItemId).toInt(); });
    scan(tree);
    // Exactly one deletion, that of the stopped camera. A rescan that rebuilt the list would also
    // report the virtual camera here.
    QCOMPARE(deletedIds, QList<int>({fakeId}));
    QVERIFY(!tree.findCameraItem(fakeId));
    QCOMPARE(tree.findCameraItem(virtId), virt);

    // It comes back under its old id.
    QVERIFY2(m_fake.start(kFakeSerial, &block, &why), qPrintable(why));
    // A discovery answer can be missed on a loaded host: scan until it is listed.
    for (int i = 0; i < 5 && !childWith(lo, [](const StructDeviceInfo& r) { return serialOf(r) == kFakeSerial; }); ++i)
        scan(tree);
    // The lookup uses the id from before the camera vanished. It succeeds only if the tree
    // remembers the id for the camera's key after its item has been removed.
    QTreeWidgetItem* back = tree.findCameraItem(fakeId);
    QVERIFY(back);
    QCOMPARE(serialOf(record(back)), QString(kFakeSerial));
}

// The client deletes the row of a camera it lost while a scan runs that heard the
// camera before it went: that scan does not list it again; the next one decides.
void tst_YVSDeviceTree::cameraDeletedDuringAScanStaysOut()
{
    YVSDeviceTree tree;
    scan(tree);
    QTreeWidgetItem* virt
        = childWith(adapterNamed(tree, "lo"), [](const StructDeviceInfo& r) { return modelOf(r) == kVirtualModel; });
    QVERIFY(virt);
    // Noted before the deletion, because the item must not be read afterwards.
    const int virtId = record(virt).nCameraID;
    // Started directly and not through scan(), which would wait for the end: the deletion has to
    // fall between the start of the scan and the moment its result is applied.
    tree.updateDeviceTypes(YV_ENUM_MASK_GIGE_USB, false);
    QVERIFY(tree.isEnumerating()); // the discovery waits a while for answers
    tree.deleteCameraItem(virt);
    QTRY_VERIFY_WITH_TIMEOUT(!tree.isEnumerating(), 60000);
    // The running scan may well have heard the camera, so its absence shows that the deletion took
    // precedence over the result.
    QVERIFY(!tree.findCameraItem(virtId));
    // The deletion holds for that one scan only. The camera still answers, so the next scan lists
    // it again, and under the id it had.
    scan(tree);
    QVERIFY(tree.findCameraItem(virtId));
}

void tst_YVSDeviceTree::addsRemoteDeviceByAddress()
{
    YV_CC_DEVICE_INFO block;
    QString why;
    QVERIFY2(m_fake.start(kFakeSerial, &block, &why), qPrintable(why));

    YVSDeviceTree tree;
    // With no layer in the mask the scan looks for no cameras but still lists the adapters, so a
    // camera that appears later can come only from addRemoteDevice, and its parent is already
    // there.
    scan(tree, 0); // adapters only
    QSignalSpy added(&tree, &YVSDeviceTree::sigNewDeviceItem);

    StructDeviceInfo nobody;
    nobody.stDevInfo.SpecialInfo.stGigEInfo.nCurrentIp = YVSInterface::strIP2IntIP("127.0.0.77");
    nobody.nDeviceState = DeviceState::GigeFree;
    QVERIFY(tree.addRemoteDevice(nobody) < 0);
    QCOMPARE(added.size(), 0);

    StructDeviceInfo remote;
    remote.stDevInfo.SpecialInfo.stGigEInfo.nCurrentIp = YVSInterface::strIP2IntIP("127.0.0.1");
    remote.nDeviceState = DeviceState::GigeFree;
    // The request carries an adapter MAC of its own, yet the item is expected below "lo" further
    // down.
    remote.stNicInfo.strMacAddress = "00-00-00-00-00-01";
    const long id = tree.addRemoteDevice(remote);
    QVERIFY(id >= 0);
    QCOMPARE(added.size(), 1);
    QTreeWidgetItem* item = tree.findCameraItem(id);
    QVERIFY(item);
    QCOMPARE(serialOf(record(item)), QString(kFakeSerial));
    QCOMPARE(record(item).nDeviceState, DeviceState::GigeFree);
    QCOMPARE(item->parent(), adapterNamed(tree, "lo"));
    // Twice the same address: the same camera.
    QCOMPARE(tree.addRemoteDevice(remote), id);

    // A scan that finds it by broadcast keeps one item with that id.
    scan(tree);
    // The entire tree is walked, not just the children of "lo", so a duplicate below another
    // parent would be counted as well. Each match adds true, that is 1.
    int count = 0;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        count += tree.isCameraItem(*it) && serialOf(record(*it)) == kFakeSerial;
    QCOMPARE(count, 1);
    QCOMPARE(serialOf(record(tree.findCameraItem(id))), QString(kFakeSerial));
}

void tst_YVSDeviceTree::controlledDeviceIsInUseElsewhere()
{
    YV_CC_DEVICE_INFO block;
    QString why;
    QVERIFY2(m_fake.start(kFakeSerial, &block, &why), qPrintable(why));
    YVSDeviceTree tree;
    // The item is looked up again on each call, since a scan may remove or add it. A camera that
    // is not listed gives None, which differs from every state compared below.
    auto fakeState = [&] {
        QTreeWidgetItem* fake
            = childWith(adapterNamed(tree, "lo"), [](const StructDeviceInfo& r) { return serialOf(r) == kFakeSerial; });
        return fake ? record(fake).nDeviceState : DeviceState::None;
    };

    // This process's own control is not another host's.
    void* handle = nullptr;
    // This process takes exclusive control, which must still read as free. The handle is closed
    // and destroyed before the other program starts, because that program needs control for
    // itself.
    QCOMPARE(YV_CC_CreateHandle(&handle, &block), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(handle, YV_ACCESS_Exclusive, 0), YV_OK);
    scan(tree, YV_GIGE_DEVICE);
    QCOMPARE(fakeState(), DeviceState::GigeFree);
    QCOMPARE(YV_CC_CloseDevice(handle), YV_OK);
    QCOMPARE(YV_CC_DestroyHandle(handle), YV_OK);

    // Another program streams from it.
    PeerProcess other;
    other.start("arv-camera-test-0.8", {"-n", "127.0.0.1", "--duration", "60"});
    QVERIFY2(other.waitForStarted(5000), qPrintable(other.errorString()));
    // waitForStarted only says that the process runs, not that it already controls the camera, so
    // the scan is repeated, up to 50 times, until the state changes.
    for (int i = 0; i < 50 && fakeState() != DeviceState::GigeOtherHost; ++i)
        scan(tree, YV_GIGE_DEVICE);
    QCOMPARE(fakeState(), DeviceState::GigeOtherHost);
    // Where it streams to: the other program's address and port.
    QTreeWidgetItem* fake
        = childWith(adapterNamed(tree, "lo"), [](const StructDeviceInfo& r) { return serialOf(r) == kFakeSerial; });
    // The multicast fields hold the stream's destination even though it is a plain unicast address
    // here.
    QCOMPARE(YVSInterface::numIP2StrIP(int(record(fake).nMulticastIP)), QString("127.0.0.1"));
    QVERIFY(record(fake).nMulticastPort > 0);
    // The program would stream for 60 seconds, so it is ended here, and the wait lets it finish
    // before its process object is destroyed.
    other.kill();
    other.waitForFinished(5000);
}

void tst_YVSDeviceTree::reachableStateFollowsTheSubnet()
{
    YVSDeviceTree tree;
    scan(tree, 0);
    QVERIFY(adapterNamed(tree, "lo"));
    StructDeviceInfo info;
    info.stDevInfo.SpecialInfo.stGigEInfo.nNetExport = YVSInterface::strIP2IntIP("127.0.0.1");
    info.stDevInfo.SpecialInfo.stGigEInfo.nCurrentIp = YVSInterface::strIP2IntIP("127.9.8.7");
    QCOMPARE(tree.reachableState(info), DeviceState::GigeFree);
    info.stDevInfo.SpecialInfo.stGigEInfo.nCurrentIp = YVSInterface::strIP2IntIP("10.1.2.3");
    QCOMPARE(tree.reachableState(info), DeviceState::GigeUnreachable);
    // Reached through no known adapter at all.
    info.stDevInfo.SpecialInfo.stGigEInfo.nNetExport = YVSInterface::strIP2IntIP("192.0.2.1");
    QCOMPARE(tree.reachableState(info), DeviceState::GigeUnreachable);
}

void tst_YVSDeviceTree::readsAdaptersAndControllersFromTheSysroot()
{
    QTemporaryDir sysroot;
    UsbFixture usb(sysroot.path());
    usb.build();
    // The adapter is laid out as in sysfs: its files are in a device directory, and a link below
    // /sys/class/net points to it.
    const QString dir = "/sys/devices/virtual/net/eth7";
    usb.write(dir + "/ifindex", "7\n");
    usb.write(dir + "/type", "1\n");
    usb.write(dir + "/flags", "0x1003\n");
    usb.write(dir + "/mtu", "9000\n");
    usb.write(dir + "/operstate", "up\n");
    usb.write(dir + "/address", "02:ab:cd:00:00:07\n");
    usb.write(dir + "/speed", "100\n");
    usb.link(dir, "/sys/class/net/eth7");
    // Set before the scan, so that the adapters and controllers are read from the fixture and not
    // from the host. cleanup() takes it away again.
    qputenv("TQLV_SYSROOT", sysroot.path().toUtf8());

    YVSDeviceTree tree;
    // Only USB is asked for, yet the adapters are listed too: they do not depend on the layer
    // mask.
    scan(tree, YV_USB_DEVICE);
    QTreeWidgetItem* eth7 = adapterNamed(tree, "eth7");
    QVERIFY(eth7);
    // The adapter's id is its ifindex, 7 here, and not its position in the tree.
    QCOMPARE(eth7->data(0, YVSDeviceTree::RoleItemId).toInt(), 7);
    const StructNetWork net = eth7->data(0, YVSDeviceTree::RoleItemRecord).value<StructNetWork>();
    QCOMPARE(net.nNetId, 7);
    // The kernel's form is converted to upper case with dashes: 02:ab:cd:00:00:07 becomes
    // 02-AB-CD-00-00-07.
    QCOMPARE(net.strMacAddress, QString("02-AB-CD-00-00-07"));
    // The fixture describes the adapter but gives it no IP address. It must be listed all the
    // same, with an empty address list.
    QVERIFY(net.vecAddress.isEmpty());
    QCOMPARE(tree.findItem(YVSDeviceTree::ItemNetwork, 7), eth7);

    // Controllers are looked up by their index, which starts at 0 and is repeated in the record.
    QTreeWidgetItem* controller = tree.findItem(YVSDeviceTree::ItemUSBController, 0);
    QVERIFY(controller);
    const StructUSBControllerInfo info
        = controller->data(0, YVSDeviceTree::RoleItemRecord).value<StructUSBControllerInfo>();
    QCOMPARE(info.nIndex, 0);
    QCOMPARE(info.strDescription, QString("Intel Corporation Cannon Lake PCH USB 3.1 xHCI Host Controller"));
    QCOMPARE(info.strVendorID, QString("8086"));
    QCOMPARE(info.strDeviceID, QString("A36D"));
    QCOMPARE(info.strRevision, QString("10"));

    // The adapter goes when the kernel no longer lists it.
    QVERIFY(QFile::remove(sysroot.path() + "/sys/class/net/eth7"));
    // Only the link was removed and the device directory is still there, so it is the links below
    // /sys/class/net that decide which adapters exist.
    scan(tree, YV_USB_DEVICE);
    QVERIFY(!adapterNamed(tree, "eth7"));
}

void tst_YVSDeviceTree::listsProducerFilesWithoutLoading()
{
    QTemporaryDir folder;
    // The files are created out of order and with one foreign suffix, so the expected list shows
    // both the sorting by name and the filter on ".cti".
    for (const char* name : {"b.cti", "a.cti", "notes.txt"}) {
        QFile f(folder.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a library"); // never loaded, so never read
    }
    YVSDeviceTree tree;
    // No scan is needed: the list and its items are complete when the call returns.
    tree.setCtiPath(false, folder.path());
    QCOMPARE(tree.ctiFiles(), QStringList({folder.filePath("a.cti"), folder.filePath("b.cti")}));
    // A producer's id is its position in the sorted list, so two files give the ids 0 and 1, and 2
    // is not found.
    QTreeWidgetItem* first = tree.findItem(YVSDeviceTree::ItemGenTLProducer, 0);
    QVERIFY(first);
    QCOMPARE(first->text(0), QString("a.cti"));
    QVERIFY(tree.findItem(YVSDeviceTree::ItemGenTLProducer, 1));
    QVERIFY(!tree.findItem(YVSDeviceTree::ItemGenTLProducer, 2));

    QTemporaryDir other;
    // The variable names an empty folder, while the call below still passes the folder with two
    // producers. An empty result shows that the argument is ignored when the default is asked for.
    qputenv("GENICAM_GENTL64_PATH", other.path().toUtf8());
    tree.setCtiPath(true, folder.path());
    QVERIFY(tree.ctiFiles().isEmpty());

    // A file the user picks joins the list.
    YVSInterface::Test::pushFileAnswer(folder.filePath("b.cti"));
    // The answer queued above takes the place of the user's choice in a file dialog, so it has to
    // be queued before this call.
    tree.GenTLFileRest(false);
    QCOMPARE(tree.ctiFiles(), QStringList({folder.filePath("b.cti")}));
    // Clearing drops the picked file as well, and its item along with the entry in the list.
    tree.GenTLFileRest(true);
    QVERIFY(tree.ctiFiles().isEmpty());
    QVERIFY(!tree.findItem(YVSDeviceTree::ItemGenTLProducer, 0));
    qunsetenv("GENICAM_GENTL64_PATH");
}

void tst_YVSDeviceTree::dragCarriesTheCameraId()
{
    YVSDeviceTree tree;
    scan(tree, YV_GIGE_DEVICE);
    QTreeWidgetItem* lo = adapterNamed(tree, "lo");
    QTreeWidgetItem* virt = childWith(lo, [](const StructDeviceInfo& r) { return modelOf(r) == kVirtualModel; });
    QVERIFY(virt);
    // The index is built from the outside in: the adapter's row at the top level, then the
    // camera's row below it, both in column 0.
    const QModelIndex index = tree.model()->index(
        virt->parent()->indexOfChild(virt), 0, tree.model()->index(tree.indexOfTopLevelItem(lo), 0));
    QVERIFY(tree.model()->flags(index) & Qt::ItemIsDragEnabled);
    // mimeData returns a new object that the caller owns, hence the unique_ptr.
    std::unique_ptr<QMimeData> data(tree.model()->mimeData({index}));
    QVERIFY(data);
    // The format is spelled out instead of using kDragFormat, so a changed constant fails here
    // before drop targets stop recognising the drag.
    QVERIFY(data->hasFormat("YVSDragTreeWidgetFormat"));
    QByteArray bytes = data->data("YVSDragTreeWidgetFormat");
    QDataStream stream(&bytes, QIODevice::ReadOnly);
    int id = -5;
    stream >> id;
    QCOMPARE(id, record(virt).nCameraID);
    // Nothing may follow the id. A long written in its place could take 8 bytes where the reader
    // expects the 4 of an int.
    QVERIFY(stream.atEnd());
    // Adapters are not dragged.
    QVERIFY(!(tree.model()->flags(tree.model()->index(tree.indexOfTopLevelItem(lo), 0)) & Qt::ItemIsDragEnabled));
}

void tst_YVSDeviceTree::mapsTransportLayersToItemTypes()
{
    QCOMPARE(YVSDeviceTree::deviceType2ItemType(YV_GIGE_DEVICE), YVSDeviceTree::ItemGigECamera);
    QCOMPARE(YVSDeviceTree::deviceType2ItemType(YV_USB_DEVICE), YVSDeviceTree::ItemUSBCamera);
    QCOMPARE(YVSDeviceTree::deviceType2ItemType(YV_CAMERALINK_DEVICE), YVSDeviceTree::ItemCameraLinkCamera);
    QCOMPARE(YVSDeviceTree::deviceType2ItemType(YV_GENTL_DEVICE), YVSDeviceTree::ItemGenTLCamera);
    // A code without a mapping gives 0, which is ItemUnknown, and not some camera type.
    QCOMPARE(int(YVSDeviceTree::deviceType2ItemType(2)), 0);
}

void tst_YVSDeviceTree::keepsAnAllDevicesItemFirst()
{
    YVSDeviceTree tree;
    // The 14 in the list is ItemAllDevices, and naming it is what creates the item. The scan
    // afterwards adds adapters and cameras, which must all come after it.
    tree.setVisibleItemTypes({3, 5, 14, 13, 12, 8, 9, 10});
    scan(tree);
    QTreeWidgetItem* all = tree.findItem(YVSDeviceTree::ItemAllDevices, -1);
    QVERIFY(all);
    QCOMPARE(tree.topLevelItem(0), all);
    QCOMPARE(all->text(0), QString("All Devices"));
    QVERIFY(!all->isHidden());
    QCOMPARE(all->childCount(), 0);
    QVERIFY(!tree.isCameraItem(all));

    // A list without it drops the item; the client never shows one.
    tree.setVisibleItemTypes({1, 2, 3, 4, 5, 8, 9, 10, 13, 12, 11});
    // The item goes with the call itself; no scan is needed to remove it.
    QVERIFY(!tree.findItem(YVSDeviceTree::ItemAllDevices, -1));
}

void tst_YVSDeviceTree::rescansByItselfWhenAsked()
{
    // The tree reads the interval when the first rescan is asked for.
    qputenv("TQLV_DEVICE_SCAN_MS", "300");
    YVSDeviceTree tree;
    tree.updateDeviceTypes(YV_ENUM_MASK_GIGE_USB, true);
    // The variable can go at once, because the interval was already read during the call above.
    // Other trees then keep the default interval.
    qunsetenv("TQLV_DEVICE_SCAN_MS");
    QTRY_VERIFY_WITH_TIMEOUT(tree.hasEnumOnce(YV_ENUM_MASK_GIGE_USB), 60000);
    auto fakeListed = [&] {
        return childWith(adapterNamed(tree, "lo"), [](const StructDeviceInfo& r) { return serialOf(r) == kFakeSerial; });
    };
    // Confirms that the camera is absent at first, so its later appearance must come from a
    // repeated scan.
    QVERIFY(!fakeListed());

    YV_CC_DEVICE_INFO block;
    QString why;
    QVERIFY2(m_fake.start(kFakeSerial, &block, &why), qPrintable(why));
    // The test requests no further scan. Both the arrival here and the removal below can come only
    // from the tree's own timer.
    QTRY_VERIFY_WITH_TIMEOUT(fakeListed(), 60000);
    m_fake.kill();
    QTRY_VERIFY_WITH_TIMEOUT(!fakeListed(), 60000);
}

void tst_YVSDeviceTree::filtersApplyAtTheNextScan_data()
{
    // A state of 0 turns a filter off, 1 lists only the names that match, and 2 hides those that
    // match. The last two columns say which of the two cameras should remain.
    QTest::addColumn<int>("vendorState");
    QTest::addColumn<QString>("vendors");
    QTest::addColumn<int>("modelState");
    QTest::addColumn<QString>("models");
    QTest::addColumn<bool>("virtualListed");
    QTest::addColumn<bool>("fakeListed");
    // FAKE_VENDOR and FAKE_MODEL stand for the fake camera's own names.
    QTest::newRow("exclude the virtual model") << 0 << "" << 2 << "TQ-VC5000" << false << true;
    QTest::newRow("include lists only its matches, any case") << 0 << "" << 1 << "tq-vc5000" << true << false;
    // A list of nothing but separators and blanks counts as empty. Taken literally, an include
    // list without entries would hide every camera.
    QTest::newRow("empty include list hides nothing") << 1 << " ; " << 1 << "" << true << true;
    // In TQ-VC5000 the "?" takes the 5, the 0 matches itself and the "*" takes the remaining 00.
    QTest::newRow("wildcards") << 0 << "" << 2 << "TQ-VC?0*" << false << true;
    // A pattern has to cover the whole name, so VC5000 without a leading wildcard excludes
    // nothing.
    QTest::newRow("a part of the name does not match") << 0 << "" << 2 << "VC5000" << true << true;
    QTest::newRow("vendor exclude") << 2 << "tqlv" << 0 << "" << false << true;
    // Both vendors are included, so both cameras pass the first filter, and the model filter then
    // hides the fake one. A camera is listed only if it passes both.
    QTest::newRow("vendor and model together")
        << 1 << "TQLV; FAKE_VENDOR" << 2 << "FAKE_MODEL" << true << false;
    QTest::newRow("state off ignores its list") << 0 << "TQLV" << 0 << "TQ-VC5000" << true << true;
}

void tst_YVSDeviceTree::filtersApplyAtTheNextScan()
{
    QFETCH(int, vendorState);
    QFETCH(QString, vendors);
    QFETCH(int, modelState);
    QFETCH(QString, models);
    QFETCH(bool, virtualListed);
    QFETCH(bool, fakeListed);
    QString why;
    // A process id of 0 means that the camera is not running, so only the first row, or one after
    // it has stopped, pays for a start.
    if (!m_filterFake.pid())
        QVERIFY2(m_filterFake.start(kFakeSerial, &m_filterBlock, &why), qPrintable(why));
    const YV_CC_DEVICE_INFO& block = m_filterBlock;
    const QString fakeVendor = QString::fromLatin1(block.SpecialInfo.stGigEInfo.chManufacturerName,
        int(qstrnlen(block.SpecialInfo.stGigEInfo.chManufacturerName, 32)));
    // The block is wrapped in a record only so that modelOf can read the name from it.
    StructDeviceInfo fakeRecord;
    fakeRecord.stDevInfo = block;
    // The rows tell the two cameras apart by vendor and model. If the names were empty or equal,
    // the expected results would mean nothing.
    QVERIFY(!fakeVendor.isEmpty() && fakeVendor != "TQLV");
    QVERIFY(!modelOf(fakeRecord).isEmpty() && modelOf(fakeRecord) != kVirtualModel);
    vendors.replace("FAKE_VENDOR", fakeVendor);
    models.replace("FAKE_MODEL", modelOf(fakeRecord));

    YVSDeviceTree tree;
    const auto listed = [&](bool fake) {
        return childWith(adapterNamed(tree, "lo"), [fake](const StructDeviceInfo& r) {
            return fake ? serialOf(r) == kFakeSerial : modelOf(r) == kVirtualModel;
        }) != nullptr;
    };
    // Both cameras must be listed while the filters are off. Otherwise a camera that simply did
    // not answer would pass for one that was filtered out.
    scan(tree);
    QVERIFY(listed(false));
    QVERIFY(listed(true));
    // Include and exclude lists both stored; the state picks one.
    YVSInterface::setVendorFilterInclude(vendorState == 1 ? vendors : QString("nobody"));
    // The list that is not in use gets a value that would hide every camera: "*" as an exclude
    // list matches all names, and "nobody" as an include list should match none. Reading the wrong
    // list therefore changes the result.
    YVSInterface::setVendorFilterExclude(vendorState == 2 ? vendors : QString("*"));
    YVSInterface::setModelFilterInclude(modelState == 1 ? models : QString("nothing"));
    YVSInterface::setModelFilterExclude(modelState == 2 ? models : QString("*"));
    YVSInterface::setVendorFilterState(vendorState);
    YVSInterface::setModelFilterState(modelState);
    // With the filter off, the row's own list is stored as the include list. The state 0 must win
    // over it, so "TQLV" does not hide the fake camera.
    if (vendorState == 0)
        YVSInterface::setVendorFilterInclude(vendors);
    if (modelState == 0)
        YVSInterface::setModelFilterInclude(models);
    // The same tree is scanned again, so the filters also have to remove cameras that are already
    // listed, not just keep new ones out.
    scan(tree);
    QCOMPARE(listed(false), virtualListed);
    QCOMPARE(listed(true), fakeListed);
}

NETNS_TEST_MAIN(tst_YVSDeviceTree)
#include "tst_YVSDeviceTree.moc"
