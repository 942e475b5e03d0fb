// The device list panel over the real device tree (the virtual camera on the
// loopback adapter): selection and its broadcast, camera item states, collapse,
// lookups and multicast settings, the information pages, the tool bar, and the
// operate-camera thread opening a camera through the panel while it rescans.
#include "NetnsProcess.h"
#include "FakeGvCamera.h"
#include "CommonInterface.h"
#include "IYVSListen.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QDevListToolBar.h"
#include "QDevListWidget.h"
#include "QLocalCfg.h"
#include "TestRoot.h"
#include "YVSDeviceInfoTree.h"
#include "YVSInterface.h"
#include "YVSListenManager.h"
#include "YVSMainFeatureWidget.h"
#include "YVSEventLogWidget.h"
#include "YVSOperateCameraThread.h"
#include "ZYQCustomPushButton.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <QTranslator>
#include <QTest>

namespace {

// Records the broadcast item types in arrival order. A test clears the list right before it acts,
// so the comparison afterwards proves both the type and how many broadcasts there were.
class SelectionListener : public IYVSListen
{
public:
    // Grows until a test clears it, so entries left by an earlier selection would break the exact
    // list comparisons.
    QList<int> types;
    void onCurrentItemChanged(int nItemType) override { types << nItemType; }
};

// Returns a copy taken out of the item's QVariant. Changing the result leaves the item as it was
// until setRecord() writes it back.
StructDeviceInfo record(QTreeWidgetItem* item)
{
    return item->data(0, YVSDeviceTree::RoleItemRecord).value<StructDeviceInfo>();
}

// Replaces the record in the item's data without emitting the tree's sigUpdateDeviceItem. A test
// that needs the panel to react to the new record calls recordChanged() afterwards.
void setRecord(QTreeWidgetItem* item, const StructDeviceInfo& info)
{
    item->setData(0, YVSDeviceTree::RoleItemRecord, QVariant::fromValue(info));
}

// Flattens the two-level information page into one list: a title gives its text, and its children
// follow as "label=value". Both content and order can then be checked with a single comparison.
QStringList pageRows(YVSDeviceInfoTree* tree)
{
    QStringList rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* title = tree->topLevelItem(i);
        rows << title->text(0);
        for (int j = 0; j < title->childCount(); ++j)
            rows << title->child(j)->text(0) + "=" + title->child(j)->text(1);
    }
    return rows;
}

} // namespace

// The slots run in the order they are declared and share one panel, one tree and one virtual
// camera. The first test fills m_virtualId, which the later ones rely on, and a test that alters
// an item's record, a setting or the language puts it back before it ends.
class tst_QDevListWidget : public QObject
{
    Q_OBJECT

private:
    // Declared ahead of the panel, so it is built before it and destroyed after it.
    TestRoot m_root;
    std::unique_ptr<QDevListWidget> m_panel;
    SelectionListener m_listener;
    // Stays at -1, the "not found" answer of findCameraId(), until the first test has looked up
    // the virtual camera.
    long m_virtualId = -1;

    YVSDeviceTree* tree() const { return m_panel->deviceTree(); }
    // Looks the item up by id at each call instead of keeping a pointer, so a rescan that rebuilds
    // items cannot leave the tests with a stale one.
    QTreeWidgetItem* virtualItem() const { return tree()->findCameraItem(m_virtualId); }
    // Finds the adapter by item type and by the name "lo" in its record, and gives nullptr if it
    // is not listed. The first test verifies that it is there; later callers use the result
    // without checking.
    QTreeWidgetItem* loopback() const
    {
        for (int i = 0; i < tree()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = tree()->topLevelItem(i);
            if (item->data(0, YVSDeviceTree::RoleItemType).toInt() == YVSDeviceTree::ItemNetwork
                && item->data(0, YVSDeviceTree::RoleItemRecord).value<StructNetWork>().strName == "lo")
                return item;
        }
        return nullptr;
    }
    // An item event as the tree gives it after it changed a record.
    void recordChanged(QTreeWidgetItem* item) { emit tree()->sigUpdateDeviceItem(item); }

private slots:
    // The language is set before the panel is built, because the tests compare its texts with
    // their English wording.
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        YVSInterface::setLanguage("ENG");
        m_panel = std::make_unique<QDevListWidget>();
        YVSListenManager::instance()->addListen(&m_listener, 1);
    }
    // The listen manager was given the address of a member of this object, so the listener is
    // taken out first. After that, tearing down the panel cannot add to the list.
    void cleanupTestCase()
    {
        YVSListenManager::instance()->removeListen(&m_listener);
        m_panel.reset();
    }

    // Must stay the first test: it checks what the first hasEnumeratedOnce(false) call of the
    // process does. That call answers true and also starts a scan, while the second answers true
    // and starts none. An earlier call anywhere would use up the first one and fail the
    // isEnumerating() check.
    void firstEnumeratedQueryEnumerates()
    {
        // Lets a scan that is already running finish, so the one seen further down can only come
        // from hasEnumeratedOnce(). The limit is 60000 ms, one minute.
        QTRY_VERIFY_WITH_TIMEOUT(!tree()->isEnumerating(), 60000);
        QVERIFY(tree()->hasEnumOnce(YV_ENUM_MASK_GIGE_USB));
        QVERIFY(m_panel->hasEnumeratedOnce(false));
        QVERIFY(tree()->isEnumerating()); // the process's first call asked for a scan
        QTRY_VERIFY_WITH_TIMEOUT(!tree()->isEnumerating(), 60000);
        QVERIFY(m_panel->hasEnumeratedOnce(false));
        QVERIFY(!tree()->isEnumerating());
        QVERIFY(!m_panel->hasEnumeratedOnce(true)); // Camera Link was never asked for

        // Kind 0 looks a camera up by its IP address. A miss is -1, hence the test for 0 or above.
        m_virtualId = m_panel->findCameraId(0, "127.0.0.2");
        QVERIFY(m_virtualId >= 0);
        QVERIFY(virtualItem());
        QVERIFY(loopback());
        // QCOMPARE needs both sides to have the same type, so the panel pointer is cast to the
        // interface the getter returns.
        QCOMPARE(COMMONINTERFACE::GetDevListWidget(), static_cast<IYVSDeviceList*>(m_panel.get()));
    }

    // A selection made in the tree is broadcast with the type of the item, 5 for a network
    // interface and 8 for a camera. The panel is itself reached by that broadcast, so the exact
    // one-entry lists show that it does not answer with another.
    void selectionBroadcastsOnceAndIgnoresItsEcho()
    {
        m_listener.types.clear();
        tree()->setCurrentItem(loopback());
        QCOMPARE(m_listener.types, QList<int>({5}));
        // With an interface selected there is no current camera, which reads as -1. Selecting the
        // camera below replaces it with the camera's id.
        QCOMPARE(COMMONINTERFACE::GetCurrentCameraId(), -1);
        QCOMPARE(tree()->currentItem(), loopback()); // the echo selected nothing else
        QVERIFY(!m_panel->infoTree()->isHidden());
        QCOMPARE(m_panel->infoTree()->topLevelItem(0)->text(0), QString("Interface Information"));

        m_listener.types.clear();
        tree()->setCurrentItem(virtualItem());
        QCOMPARE(m_listener.types, QList<int>({8}));
        QCOMPARE(COMMONINTERFACE::GetCurrentCameraId(), int(m_virtualId));
        QCOMPARE(m_panel->infoTree()->topLevelItem(0)->text(0), QString("Device Information"));
    }

    // Another part of the program changes the selection: the tree has to follow without
    // broadcasting the move again.
    void selectionFromOutside()
    {
        tree()->setCurrentItem(loopback());
        m_listener.types.clear();
        // The notification carries just an item type, so the camera id has to be in place before
        // it is sent.
        COMMONINTERFACE::SetCurrentCameraId(int(m_virtualId));
        int type = 8;
        YVSListenManager::instance()->notifyCurrentItemChanged(type);
        QCOMPARE(tree()->currentItem(), virtualItem());
        // A panel that broadcast its own move of the selection would leave a second entry here.
        QCOMPARE(m_listener.types, QList<int>({8})); // only the outside broadcast itself

        // No camera has the id 4711. Together with type 3 the tree goes to its "no camera" item
        // and the placeholder takes the place of an information page.
        COMMONINTERFACE::SetCurrentCameraId(4711);
        type = 3;
        m_listener.types.clear();
        YVSListenManager::instance()->notifyCurrentItemChanged(type);
        QCOMPARE(tree()->currentItem(), tree()->findItem(YVSDeviceTree::ItemNoCamera, -1));
        QCOMPARE(m_listener.types, QList<int>({3}));
        QVERIFY(!m_panel->placeholder()->isHidden());

        // The echo is over: the user's next selection broadcasts again.
        m_listener.types.clear();
        tree()->setCurrentItem(loopback());
        QCOMPARE(m_listener.types, QList<int>({5}));
    }

    // The panel opens and closes nothing itself here; it emits requests, and the spies count them.
    // The slots are called directly, so the results do not depend on mouse events or on the
    // layout.
    void requestsFromTheList()
    {
        QSignalSpy open(m_panel.get(), &QDevListWidget::SigOnOpenCamera);
        QSignalSpy close(m_panel.get(), &QDevListWidget::SigCloseCamera);
        QSignalSpy command(m_panel.get(), &QDevListWidget::SigToolBarBtnClicked);
        m_panel->OnTreeItemDoubleClicked(loopback(), 0);
        QCOMPARE(open.size(), 0);
        m_panel->OnTreeItemDoubleClicked(virtualItem(), 0);
        QCOMPARE(open.size(), 1);
        // takeFirst() also empties the spy, so the count of 1 after OnConnectBtnClicked() belongs
        // to that call alone.
        QCOMPARE(open.takeFirst().at(0).toLongLong(), qlonglong(m_virtualId));
        m_panel->OnConnectBtnClicked(m_virtualId); // closed: open it
        QCOMPARE(open.size(), 1);
        QCOMPARE(close.size(), 0);

        tree()->setCurrentItem(loopback());
        m_panel->OnToolBarBtnClicked(38);
        // A tool bar command carries the button number and the camera selected in the tree, or -1
        // when the selected item is not a camera.
        QCOMPARE(command.takeFirst(), QVariantList({38, qlonglong(-1)}));
        tree()->setCurrentItem(virtualItem());
        m_panel->OnToolBarBtnClicked(39);
        QCOMPARE(command.takeFirst(), QVariantList({39, qlonglong(m_virtualId)}));
    }

    // Opened, grabbing, stopped and closed are mapped to a state that depends on the transport
    // layer, the present state and the multicast role. The test therefore plants a record for each
    // case and then runs the same setters over it.
    void cameraItemStates()
    {
        QTreeWidgetItem* item = virtualItem();
        // Kept so the real record can be put back at the end; later tests use the same item.
        const StructDeviceInfo original = record(item);

        // A USB3 Vision record on a USB 2.0 port.
        StructDeviceInfo usb = original;
        usb.setTransportLayer(YV_USB_DEVICE);
        usb.nDeviceState = DeviceState::Usb2Free;
        setRecord(item, usb);
        // Collects the state after each setter, so the whole path is compared in one go: Usb2Free
        // goes to Usb2Open, Usb2Grabbing, back to Usb2Open and finally Usb2Free. The USB 2.0
        // variant has to survive all four steps.
        QList<DeviceState> states;
        m_panel->setCameraItemOpened(m_virtualId);
        states << record(item).nDeviceState;
        // In Qt 5 font weights 75 is bold and 50 is normal: an open camera stands out in the list
        // and loses the bold face when it is closed.
        QCOMPARE(item->font(0).weight(), 75);
        m_panel->setCameraItemGrabbing(m_virtualId);
        states << record(item).nDeviceState;
        m_panel->setCameraItemGrabStopped(m_virtualId);
        states << record(item).nDeviceState;
        m_panel->setCameraItemClosed(m_virtualId);
        states << record(item).nDeviceState;
        QCOMPARE(states,
            QList<DeviceState>(
                {DeviceState::Usb2Open, DeviceState::Usb2Grabbing, DeviceState::Usb2Open, DeviceState::Usb2Free}));
        QCOMPARE(item->font(0).weight(), 50);

        // A GigE Vision camera open as a data receiver goes back to "in use elsewhere".
        StructDeviceInfo gige = original;
        gige.nDeviceState = DeviceState::GigeOtherHostOpen;
        setRecord(item, gige);
        recordChanged(item);
        StructMulticast receiver;
        // Role 2 marks a data receiver. The setting is stored before the close because it decides
        // which state the camera falls back to.
        receiver.nRole = 2;
        receiver.bEnable = true;
        m_panel->setMulticastInfo(m_virtualId, receiver);
        m_panel->setCameraItemClosed(m_virtualId);
        QCOMPARE(record(item).nDeviceState, DeviceState::GigeOtherHost);
        QVERIFY(m_panel->isCameraOccupied(m_virtualId));
        // getDeviceInfo() fills the caller's structure and reports success through its return
        // value; the copy must show the state just written to the item.
        StructDeviceInfo copy;
        QVERIFY(m_panel->getDeviceInfo(m_virtualId, &copy));
        QCOMPARE(copy.nDeviceState, DeviceState::GigeOtherHost);

        // Opened again as a data receiver it shows 7; opened for control once the
        // other program has let it go, it is open here like any other camera.
        m_panel->setCameraItemOpened(m_virtualId);
        QCOMPARE(record(item).nDeviceState, DeviceState::GigeOtherHostOpen);
        m_panel->setCameraItemClosed(m_virtualId);
        // Clearing the role is what separates the two opens. From the same GigeOtherHost state,
        // role 2 led to GigeOtherHostOpen, while the default setting leads to GigeOpen and the
        // camera no longer counts as occupied.
        m_panel->setMulticastInfo(m_virtualId, StructMulticast());
        m_panel->setCameraItemOpened(m_virtualId);
        QCOMPARE(record(item).nDeviceState, DeviceState::GigeOpen);
        QVERIFY(!m_panel->isCameraOccupied(m_virtualId));
        m_panel->setCameraItemClosed(m_virtualId);

        setRecord(item, original);
        recordChanged(item);
        QVERIFY(!m_panel->isCameraOccupied(m_virtualId));
    }

    // Collapsing leaves a narrow list of cameras: tool bar, information page, placeholder,
    // indentation and second column all go. Expanding has to bring back what belongs to the
    // current selection.
    void collapseAndExpand()
    {
        // With a camera selected, the page expected after expanding is known to be the device
        // page.
        tree()->setCurrentItem(virtualItem());
        m_panel->OnSigExpand(false);
        QVERIFY(!m_panel->isExpanded());
        QVERIFY(m_panel->toolBar()->isHidden());
        QVERIFY(m_panel->infoTree()->isHidden());
        QVERIFY(m_panel->placeholder()->isHidden());
        QCOMPARE(tree()->indentation(), 0);
        // An interface row shrinks to an empty size hint. The camera row keeps QSize(-1, -1), the
        // invalid size that means no hint was set, so it is laid out as usual.
        QCOMPARE(loopback()->sizeHint(0), QSize(0, 0));
        QCOMPARE(virtualItem()->sizeHint(0), QSize(-1, -1));
        QVERIFY(tree()->isColumnHidden(1));
        // No page is built while collapsed.
        m_panel->showNetworkInfo(loopback()->data(0, YVSDeviceTree::RoleItemId).toInt());
        QVERIFY(m_panel->infoTree()->isHidden());

        m_panel->OnSigExpand(true);
        QCOMPARE(tree()->indentation(), 20);
        QCOMPARE(loopback()->sizeHint(0), QSize(-1, -1));
        QVERIFY(!m_panel->toolBar()->isHidden());
        QVERIFY(!tree()->isColumnHidden(1));
        QVERIFY(!m_panel->infoTree()->isHidden());
        // The page comes from the selected camera, not from the showNetworkInfo() request made
        // while the panel was collapsed.
        QCOMPARE(m_panel->infoTree()->topLevelItem(0)->text(0), QString("Device Information"));
    }

    // The first argument picks what the text is compared with: 0 the IP address, 1 the MAC
    // address, 2 the serial number.
    void findCameraIdByKind()
    {
        QTreeWidgetItem* item = virtualItem();
        const StructDeviceInfo original = record(item);
        const YV_CC_DEVICE_INFO& b = original.stDevInfo;
        // The serial number sits in a 16-byte field that need not end in a zero byte, so the
        // length is capped at 16 instead of trusting a terminator.
        const QString serial = QString::fromLatin1(
            b.SpecialInfo.stGigEInfo.chSerialNumber, int(qstrnlen(b.SpecialInfo.stGigEInfo.chSerialNumber, 16)));
        QCOMPARE(m_panel->findCameraId(0, "127.0.0.2"), m_virtualId);
        QCOMPARE(
            m_panel->findCameraId(1, YVSInterface::int2StringMacAddress(b.nMacAddrHigh, b.nMacAddrLow)), m_virtualId);
        QCOMPARE(m_panel->findCameraId(2, serial), m_virtualId);
        // This relies on the virtual camera's serial number holding at least one capital letter;
        // otherwise the lowered text would be identical and would be found.
        QCOMPARE(m_panel->findCameraId(2, serial.toLower()), -1L); // exact and case-sensitive
        QCOMPARE(m_panel->findCameraId(0, ""), -1L);
        QCOMPARE(m_panel->findCameraId(2, ""), -1L);
        // The same bytes read as a USB3 Vision record have no IP address.
        StructDeviceInfo usb = original;
        // The transport layer tells which member of SpecialInfo is valid. With the type changed,
        // the GigE address bytes are still there but must not be read as an IP address.
        usb.setTransportLayer(YV_USB_DEVICE);
        setRecord(item, usb);
        QCOMPARE(m_panel->findCameraId(0, "127.0.0.2"), -1L);
        setRecord(item, original);
    }

    // updateMulticastInfo() works out the setting an open would use from the camera's record and
    // the stored role, writes it to the caller's structure and stores it on the item. The cases
    // differ in who controls the camera and where its stream goes.
    void multicastRules()
    {
        QTreeWidgetItem* item = virtualItem();
        const StructDeviceInfo original = record(item);
        // An id without an item yields a default setting instead of an error.
        QCOMPARE(m_panel->getMulticastInfo(4711).nIP, StructMulticast().nIP);

        // Another host controls it and it is not open here: a data receiver of its stream.
        StructDeviceInfo controlled = original;
        controlled.nDeviceState = DeviceState::GigeOtherHost;
        controlled.nMulticastIP = YVSInterface::strIP2IntIP("239.1.2.3");
        controlled.nMulticastPort = 5000;
        setRecord(item, controlled);
        recordChanged(item);
        StructMulticast info;
        m_panel->updateMulticastInfo(m_virtualId, &info);
        QCOMPARE(info.nRole, 2);
        QVERIFY(info.bEnable);
        QCOMPARE(YVSInterface::numIP2StrIP(int(info.nIP)), QString("239.1.2.3"));
        QCOMPARE(info.nPort, 5000u);
        // The result is also kept in the item's own data role, so a later getMulticastInfo() sees
        // the same role and port as the caller did.
        const StructMulticast stored = item->data(0, QDevListWidget::kMulticastRole).value<StructMulticast>();
        QCOMPARE(stored.nRole, 2);
        QCOMPARE(stored.nPort, 5000u);

        // No longer controlled elsewhere and not open here: back to the default.
        setRecord(item, original);
        recordChanged(item);
        m_panel->updateMulticastInfo(m_virtualId, &info);
        QCOMPARE(info.nRole, 0);
        QVERIFY(!info.bEnable);
        QCOMPARE(m_panel->getMulticastInfo(m_virtualId).nRole, 0);

        // Another program streams it to its own address: nothing to join beside it,
        // so the open asks for control (and is told the camera is busy).
        StructDeviceInfo unicast = controlled;
        unicast.nMulticastIP = YVSInterface::strIP2IntIP("10.213.7.2");
        setRecord(item, unicast);
        recordChanged(item);
        m_panel->updateMulticastInfo(m_virtualId, &info);
        QCOMPARE(info.nRole, 0);
        QVERIFY(!info.bEnable);
        setRecord(item, original);
        recordChanged(item);

        // A role-1 setting is kept as it is.
        StructMulticast controller;
        // The record is the original one here, as in the case that reset role 2 to 0. Role 1 is
        // not derived from the record, so the same update leaves it and its enable flag alone.
        controller.nRole = 1;
        controller.bEnable = true;
        m_panel->setMulticastInfo(m_virtualId, controller);
        m_panel->updateMulticastInfo(m_virtualId, &info);
        QCOMPARE(info.nRole, 1);
        QVERIFY(info.bEnable);
        // Back to the default, so later tests open the camera without a multicast role.
        m_panel->setMulticastInfo(m_virtualId, StructMulticast());

        // Expected mapping from setting to transmission type. A disabled setting gives 0 whatever
        // its role; an enabled one gives 1 for roles 0 and 2, and 0x10001 for role 1.
        struct Case {
            int role;
            bool enable;
            unsigned int type;
        };
        for (const Case& c : {Case{0, false, 0}, Case{1, false, 0}, Case{2, false, 0}, Case{0, true, 1},
                 Case{2, true, 1}, Case{1, true, 0x10001}}) {
            StructMulticast m;
            m.nRole = c.role;
            m.bEnable = c.enable;
            const _YV_TRANSMISSION_TYPE_T t = IYVSDeviceList::toTransmissionType(m);
            QCOMPARE(unsigned(t.enTransmissionType), c.type);
        }
    }

    // Plants an adapter record with known values to check the interface page line by line, then
    // goes on to the copy rule, the camera page, the column width per language and the
    // placeholder.
    void informationPages()
    {
        QTreeWidgetItem* lo = loopback();
        const QVariant original = lo->data(0, YVSDeviceTree::RoleItemRecord);
        StructNetWork net = original.value<StructNetWork>();
        net.strDescription = "Test adapter";
        net.strMacAddress = "02-00-00-00-00-01";
        net.vecAddress
            = {{int(YVSInterface::strIP2IntIP("192.168.5.10")), int(YVSInterface::strIP2IntIP("255.255.255.0")),
                   int(YVSInterface::strIP2IntIP("192.168.5.1"))},
                {int(YVSInterface::strIP2IntIP("10.0.0.2")), int(YVSInterface::strIP2IntIP("255.0.0.0")),
                    int(YVSInterface::strIP2IntIP("10.0.0.1"))}};
        lo->setData(0, YVSDeviceTree::RoleItemRecord, QVariant::fromValue(net));
        const int id = lo->data(0, YVSDeviceTree::RoleItemId).toInt();
        m_panel->showNetworkInfo(id);
        QCOMPARE(pageRows(m_panel->infoTree()),
            QStringList({"Interface Information", "Model=Test adapter", "Mac Address=02-00-00-00-00-01",
                "IP Address=192.168.5.10", "Subnet Mask=255.255.255.0", "IP Address=10.0.0.2", "Subnet Mask=255.0.0.0",
                "Gateway=192.168.5.1"}));
        net.vecAddress.clear();
        lo->setData(0, YVSDeviceTree::RoleItemRecord, QVariant::fromValue(net));
        m_panel->showNetworkInfo(id);
        // Without addresses just the title, the model and the MAC address remain, three rows in
        // all.
        QCOMPARE(pageRows(m_panel->infoTree()).size(), 3);
        lo->setData(0, YVSDeviceTree::RoleItemRecord, original);

        // Only value cells copy.
        YVSDeviceInfoTree* pane = m_panel->infoTree();
        QTreeWidgetItem* title = pane->topLevelItem(0);
        QVERIFY(!pane->isItemEnableCopy(pane->model()->index(0, 0)));
        // The label cell of the first row under the title; its sibling in column 1 is the value
        // cell.
        const QModelIndex label = pane->model()->index(0, 0, pane->model()->index(0, 0));
        QVERIFY(!pane->isItemEnableCopy(label));
        QVERIFY(pane->isItemEnableCopy(label.sibling(0, 1)));
        QVERIFY(title->isExpanded());

        // The camera page of the virtual camera.
        m_panel->showCameraInfo(m_virtualId);
        const QStringList rows = pageRows(pane);
        QCOMPARE(rows.value(0), QString("Device Information"));
        QVERIFY(rows.contains("IP Address=127.0.0.2"));
        QVERIFY(rows.contains("Model=TQ-VC5000"));
        // The count includes the title row, since pageRows() lists titles as well.
        QCOMPARE(rows.size(), 10);
        // A camera without a record shows an empty pane.
        m_panel->showCameraInfo(4711);
        QCOMPARE(pane->topLevelItemCount(), 0);
        QVERIFY(!pane->isHidden());

        QCOMPARE(pane->columnWidth(0), 150);
        YVSInterface::setLanguage("CH");
        QEvent change(QEvent::LanguageChange);
        // sendEvent() delivers before it returns, so the new width can be read on the next line.
        // The label column is 130 wide in Chinese and 150 in English.
        QCoreApplication::sendEvent(m_panel.get(), &change);
        QCOMPARE(pane->columnWidth(0), 130);
        YVSInterface::setLanguage("ENG");
        QCoreApplication::sendEvent(m_panel.get(), &change);
        QCOMPARE(pane->columnWidth(0), 150);

        // Unlike the unknown camera above, which leaves an empty but visible pane, this hides the
        // pane and shows the placeholder in its place.
        m_panel->showNoDeviceInfo(true);
        QVERIFY(pane->isHidden());
        QVERIFY(!m_panel->placeholder()->isHidden());
    }

    // Button 38 connects and 39 starts acquisition; 41 and 42 are the batch buttons. What they
    // allow and say depends on the camera handed to updateToolBar().
    void toolBarFollowsTheCamera()
    {
        QDevListToolBar* bar = m_panel->toolBar();
        ZYQCustomPushButton* connectBtn = bar->button(38);
        ZYQCustomPushButton* grab = bar->button(39);
        QVERIFY(connectBtn && grab && bar->button(41) && bar->button(42));
        QCOMPARE(connectBtn->objectName(), QString("YVSConnect"));
        QCOMPARE(bar->height(), 40);

        m_panel->updateToolBar(-1);
        QVERIFY(!connectBtn->isEnabled());
        QVERIFY(!grab->isEnabled());
        // A closed camera can be connected but not started, so just one of the two buttons becomes
        // available.
        m_panel->updateToolBar(m_virtualId);
        QVERIFY(connectBtn->isEnabled());
        QVERIFY(!grab->isEnabled());
        QCOMPARE(connectBtn->toolTip(), QString("Connect Camera  F1"));
        QCOMPARE(grab->toolTip(), QString("Start Acquisition  F2"));

        // The tool tip includes the configured shortcut, so refreshToolBar() has to build it again
        // after the key changes. The setting is a process-wide singleton and goes back to F1,
        // which later tests expect.
        QLocalCfg::GetInstance()->SetConnectShortcutKey(Qt::Key_F6);
        m_panel->refreshToolBar();
        QCOMPARE(connectBtn->toolTip(), QString("Connect Camera  F6"));
        QLocalCfg::GetInstance()->SetConnectShortcutKey(Qt::Key_F1);
        m_panel->refreshToolBar();

        QSignalSpy command(m_panel.get(), &QDevListWidget::SigToolBarBtnClicked);
        tree()->setCurrentItem(virtualItem());
        // click() has no effect on a disabled button, so a signal here also shows that the button
        // is enabled for the selected camera. The id sent is that of the tree's selection.
        connectBtn->click();
        QCOMPARE(command.size(), 1);
        QCOMPARE(command.takeFirst(), QVariantList({38, qlonglong(m_virtualId)}));
    }

    // Loads the real Chinese translation and checks that texts already on screen change without
    // the panel being built again, then that they return to English.
    void languageSwitchRetranslatesAtOnce()
    {
        QTranslator chinese;
        // The translation file is found through the TQLV_BIN_DIR environment variable, which must
        // name the directory that holds Translation.
        QVERIFY(chinese.load(qEnvironmentVariable("TQLV_BIN_DIR") + "/Translation/Client_zh_CN.qm"));
        m_panel->updateToolBar(m_virtualId);
        QCoreApplication::installTranslator(&chinese);
        QDevListToolBar* bar = m_panel->toolBar();
        // The application posts the change to every window.
        QTRY_COMPARE(bar->button(38)->toolTip(), QString::fromUtf8("连接相机  F1"));
        // No waiting is needed any more: the tool tip checked just before shows that the tool bar
        // has handled the change.
        QCOMPARE(bar->button(41)->toolTip(), QString::fromUtf8("批量开始采集"));
        bool found = false;
        for (QLabel* label : m_panel->findChildren<QLabel*>())
            found = found || label->text() == QString::fromUtf8("无设备信息");
        QVERIFY(found);
        QCoreApplication::removeTranslator(&chinese);
        // Waiting for the English text also makes sure the posted change has been handled before
        // the next test starts.
        QTRY_COMPARE(bar->button(38)->toolTip(), QString("Connect Camera  F1"));
    }

    // A camera that stops answering must leave the list at the next scan, and lookups by its old
    // id must fail. Neither the feature tree kept under -1 nor the virtual camera may go with it.
    void vanishedCameraLeavesTheFeaturePanelAlone()
    {
        FakeGvCamera fake;
        YV_CC_DEVICE_INFO block;
        QString why;
        QVERIFY2(fake.start("TQPANEL001", &block, &why), qPrintable(why));
        long id = -1;
        // A discovery answer can be missed on a loaded host: rescan until it is listed.
        for (int i = 0; i < 5 && id < 0; ++i) {
            m_panel->refreshDevices();
            QTRY_VERIFY_WITH_TIMEOUT(!tree()->isEnumerating(), 60000);
            id = m_panel->findCameraId(2, "TQPANEL001");
        }
        QVERIFY(id >= 0);
        StructDeviceInfo info;
        QVERIFY(m_panel->getDeviceInfo(id, &info));
        QCOMPARE(m_panel->getCameraItemText(id), tree()->findCameraItem(id)->text(0));

        YVSMainFeatureWidget* features = YVSMainFeatureWidget::instance();
        // Makes sure the tree for -1 exists before the camera disappears; otherwise the check at
        // the end would prove nothing.
        QVERIFY(features->featureTree(-1));
        fake.kill();
        m_panel->refreshDevices();
        QTRY_VERIFY_WITH_TIMEOUT(!tree()->isEnumerating(), 60000);
        QVERIFY(!tree()->findCameraItem(id));
        QVERIFY(!m_panel->getDeviceInfo(id, &info));
        QVERIFY(m_panel->getCameraItemText(id).isEmpty());
        QVERIFY(features->hasFeatureTree(-1));
        QVERIFY(virtualItem());
    }

    // With no call to refreshDevices(), a new camera may appear only through the panel's own
    // timer.
    void autoDetectListsANewCameraOnItsOwn()
    {
        FakeGvCamera fake;
        YV_CC_DEVICE_INFO block;
        QString why;
        QVERIFY2(fake.start("TQPANEL002", &block, &why), qPrintable(why));
        // A scan still running could find the fake camera by itself and spoil the check that it is
        // not listed yet.
        QTRY_VERIFY_WITH_TIMEOUT(!tree()->isEnumerating(), 60000);
        QCOMPARE(m_panel->findCameraId(2, "TQPANEL002"), -1L);

        m_panel->setAutoDetect(true);
        QTimer* pDetect = nullptr;
        // The timer has no accessor used here, so it is recognised among the panel's direct
        // children as the active one with a period of 30000 ms. Timers owned by nested widgets are
        // left out of the search.
        for (QTimer* pTimer : m_panel->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
            pDetect = pTimer->isActive() && pTimer->interval() == 30000 ? pTimer : pDetect;
        QVERIFY(pDetect);
        // Its period, shortened; a missed discovery answer is taken at the next turn.
        pDetect->start(200);
        QTRY_VERIFY_WITH_TIMEOUT(m_panel->findCameraId(2, "TQPANEL002") >= 0, 60000);
        m_panel->setAutoDetect(false);
        QVERIFY(!m_panel->autoDetect());

        fake.kill();
        // A scan begun before the fake camera stopped may still list it. That one is allowed to
        // finish first, and a fresh scan then decides.
        QTRY_VERIFY_WITH_TIMEOUT(!tree()->isEnumerating(), 60000);
        m_panel->refreshDevices();
        QTRY_VERIFY_WITH_TIMEOUT(!tree()->isEnumerating(), 60000);
        QCOMPARE(m_panel->findCameraId(2, "TQPANEL002"), -1L);
    }

    // Opens the camera on the worker thread while the GUI thread rescans and updates the same
    // items, then follows the open camera through its name, event monitor, tool bar and close
    // request. It ends with the camera disconnected and shown as free.
    void operateThreadOpensThroughThePanelWhileItRescans()
    {
        QCameraTaskManager* registry = QCameraTaskManager::GetInstance();
        QDevListToolBar* bar = m_panel->toolBar();
        // The registry entry and its task can each be missing, so both are checked before the
        // connection is asked for.
        auto connected = [&] {
            QCameraBasicTask* entry = registry->FindCameraTask(int(m_virtualId));
            return entry && entry->GetCameraTask() && entry->GetCameraTask()->IsConnected();
        };
        YVSOperateCameraThread::addOperate(YVSOperateCameraThread::OperateConnect, int(m_virtualId));
        // The GUI thread keeps changing the items while the worker reads the panel.
        QDeadlineTimer deadline(60000);
        // Waits in short turns instead of blocking: qWait(5) keeps the event loop running, so
        // scans and calls into the GUI thread can proceed. The deadline ends the loop if the
        // worker hangs, and the check after it reports that case with its own message.
        while (YVSOperateCameraThread::isThreadRunning() && !deadline.hasExpired()) {
            m_panel->refreshDevices();
            m_panel->setCameraItemGrabStopped(m_virtualId);
            QTest::qWait(5);
        }
        QVERIFY2(!YVSOperateCameraThread::isThreadRunning(), "the open through the panel did not end in a minute");
        QVERIFY(connected());
        QCOMPARE(registry->FindCameraTask(int(m_virtualId))->GetCameraName(), virtualItem()->text(0));
        // An updated item retitles the camera's event monitor.
        YVSEventLogWidget* pMonitor = YVSEventLogWidget::getInstance(int(m_virtualId), m_panel.get());
        QVERIFY(pMonitor);
        const QString strText = virtualItem()->text(0);
        // Changing the text alone is not the event under test; the update signal that follows is
        // what sets the monitor's title, here the fixed prefix plus "Line A".
        virtualItem()->setText(0, QStringLiteral("Line A"));
        recordChanged(virtualItem());
        QCOMPARE(pMonitor->windowTitle(), QStringLiteral("Event Monitor--Line A"));
        YVSEventLogWidget::removeInstance(int(m_virtualId));
        virtualItem()->setText(0, strText);
        recordChanged(virtualItem());
        m_panel->setCameraItemOpened(m_virtualId);
        QVERIFY(bar->button(41)->isEnabled());

        m_panel->updateToolBar(m_virtualId);
        QCOMPARE(bar->button(38)->toolTip(), QString("Disconnect Camera  F1"));
        QVERIFY(bar->button(39)->isEnabled());
        QSignalSpy close(m_panel.get(), &QDevListWidget::SigCloseCamera);
        // The same slot asked for an open while the camera was closed. Now that it is connected,
        // it must ask for a close.
        m_panel->OnConnectBtnClicked(m_virtualId);
        QCOMPARE(close.size(), 1);
        bar->setBatchEnabled(false);
        QVERIFY(bar->button(41)->isEnabled()); // an open camera keeps the batch buttons

        YVSOperateCameraThread::addOperate(YVSOperateCameraThread::OperateDisconnect, int(m_virtualId));
        // The disconnect runs on the worker thread and uses the camera's task, so the thread has
        // to end before the task is removed from the registry.
        YVSOperateCameraThread::waitForThreadEnd(true);
        registry->RemoveCameraTask(int(m_virtualId));
        m_panel->setCameraItemClosed(m_virtualId);
        // setBatchEnabled(false) from above takes effect now that no open camera holds the batch
        // buttons.
        QVERIFY(!bar->button(41)->isEnabled());
        QVERIFY(!bar->button(42)->isEnabled());
        QCOMPARE(record(virtualItem()).nDeviceState, DeviceState::GigeFree);
    }
};

NETNS_TEST_MAIN(tst_QDevListWidget)
#include "tst_QDevListWidget.moc"
