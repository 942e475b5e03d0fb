// The batch tools' device table over the kit's real table and the device
// tree's real widget, filled with items as the tree's scan lays them out.
#include "NetnsProcess.h"
#include "BatchDeviceTable.h"
#include "BatchTableItem.h"
#include "YVSDeviceTree.h"
#include "ZYQCustomTableWidget.h"

#include <QTest>

#include <cstring>

namespace {

// A GigE camera record with the id, state, serial number, model name and MAC address that the
// tests read back through the table.
StructDeviceInfo gigeRecord(int id, const char* serial, DeviceState state)
{
    StructDeviceInfo info;
    info.nCameraID = id;
    info.nDeviceState = state;
    info.stDevInfo.nTLayerType = YV_GIGE_DEVICE;
    // At most 16 bytes are copied, and no ending zero: "0123456789ABCDEF" fills all 16, which is
    // the case readsNamesByTransport checks.
    std::memcpy(info.stDevInfo.SpecialInfo.stGigEInfo.chSerialNumber, serial, qMin<size_t>(16, std::strlen(serial)));
    std::strncpy(info.stDevInfo.SpecialInfo.stGigEInfo.chModelName, "TQ-VC5000", 32);
    info.stDevInfo.nMacAddrHigh = 0x0011;
    info.stDevInfo.nMacAddrLow = 0x22334455;
    return info;
}

// With a null parent the item comes back unattached and the caller has to place it, as Fixture
// does with its two adapters.
QTreeWidgetItem* treeItem(QTreeWidgetItem* parent, int type, long id)
{
    QTreeWidgetItem* item = new QTreeWidgetItem;
    item->setData(0, YVSDeviceTree::RoleItemType, type);
    item->setData(0, YVSDeviceTree::RoleItemId, qlonglong(id));
    if (parent)
        parent->addChild(item);
    return item;
}

// A device tree with two adapters beside a nine-column table that holds placeholder rows only.
// Tests put cameras in with add(), which keeps the tree and the table in step.
struct Fixture {
    YVSDeviceTree tree;
    ZYQCustomTableWidget table{0, 9};
    QTreeWidgetItem* adapterA = nullptr;
    QTreeWidgetItem* adapterB = nullptr;

    Fixture()
    {
        tree.setVisibleItemTypes({14, 3, 5, 13, 12, 8, 9, 10});
        adapterA = treeItem(nullptr, YVSDeviceTree::ItemNetwork, 0);
        adapterA->setText(0, "eth-a");
        adapterB = treeItem(nullptr, YVSDeviceTree::ItemNetwork, 1);
        adapterB->setText(0, "eth-b");
        tree.addTopLevelItem(adapterA);
        tree.addTopLevelItem(adapterB);
        // Set before any camera is added, because add() filters its new row by the tree's current
        // item.
        tree.setCurrentItem(tree.findItem(YVSDeviceTree::ItemAllDevices, -1));
        BatchDeviceTable::appendPlaceholderRows(&table);
    }

    // A camera under the adapter and its row, as a window fills it.
    int add(QTreeWidgetItem* adapter, int id, const char* serial, DeviceState state)
    {
        QTreeWidgetItem* camera = treeItem(adapter, YVSDeviceTree::ItemGigECamera, id);
        // The record is put on the tree item while the row gets the id, so collectCheckedDevices
        // is given both the table and the tree.
        camera->setData(0, YVSDeviceTree::RoleItemRecord, QVariant::fromValue(gigeRecord(id, serial, state)));
        // The new row comes after the cameras already there and before the placeholders, so the
        // first camera gets row 0 and the second row 1.
        const int row = BatchDeviceTable::addDeviceRow(&table);
        table.item(row, 0)->setData(BatchDeviceTable::kIdRole, id);
        table.item(row, 4)->setText(serial);
        const auto s = BatchDeviceTable::classify(BatchDeviceTable::importExportStates(), state);
        // The number of the state class is the cell's sort key. It puts free before unreachable
        // before in use, the order sortsWithPlaceholdersBelow expects.
        table.item(row, 7)->setData(BatchDeviceTable::kSortKeyRole, int(s));
        table.setCheckBoxEnable(row, 0, BatchDeviceTable::isCheckable(BatchDeviceTable::importExportStates(), s));
        BatchDeviceTable::filterRow(&table, &tree, row);
        return row;
    }

    // The serial numbers from top to bottom. A dash stands for a cell without an item, which is
    // how a placeholder row shows up here.
    QStringList serialColumn() const
    {
        QStringList texts;
        for (int row = 0; row < table.rowCount(); ++row)
            texts << (table.item(row, 4) ? table.item(row, 4)->text() : QStringLiteral("-"));
        return texts;
    }
};

} // namespace

class tst_BatchDeviceTable : public QObject
{
    Q_OBJECT

private slots:
    void classifiesStatesByTool_data();
    void classifiesStatesByTool();
    void keepsDeviceRowsFirstAndTenRows();
    void sortsWithPlaceholdersBelow();
    void filtersByTheTreesCurrentItem();
    void readsNamesByTransport();
};

// Each data row gives a device state code and what a tool should make of it: the state class and
// whether the camera can be ticked. The flag picks between the IP configurator's classes and the
// import/export ones.
void tst_BatchDeviceTable::classifiesStatesByTool_data()
{
    QTest::addColumn<bool>("ipConfigurator");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("checkable");
    const int free = BatchDeviceTable::StateFree, unreachable = BatchDeviceTable::StateUnreachable,
              inUse = BatchDeviceTable::StateInUse;
    for (int code : {1, 8, 13, 18})
        QTest::addRow("features free %d", code) << false << code << free << true;
    for (int code : {2, 4, 9, 14})
        QTest::addRow("features in use %d", code) << false << code << inUse << false;
    // 6: another host controls the camera.
    for (int code : {0, 3, 5, 6, 7, 10, 15, 99})
        QTest::addRow("features unreachable %d", code) << false << code << unreachable << false;
    // The two tools differ on unreachable cameras: codes 3 and 6 fall into that class for both,
    // but here they can still be ticked.
    QTest::newRow("ip free") << true << 1 << free << true;
    QTest::newRow("ip unreachable stays checkable") << true << 3 << unreachable << true;
    QTest::newRow("ip in use") << true << 4 << inUse << false;
    QTest::newRow("ip held by another host stays checkable") << true << 6 << unreachable << true;
}

void tst_BatchDeviceTable::classifiesStatesByTool()
{
    QFETCH(bool, ipConfigurator);
    QFETCH(int, code);
    const auto& classes =
        ipConfigurator ? BatchDeviceTable::ipConfiguratorStates() : BatchDeviceTable::importExportStates();
    const auto state = BatchDeviceTable::classify(classes, static_cast<DeviceState>(code));
    QTEST(int(state), "state");
    QTEST(BatchDeviceTable::isCheckable(classes, state), "checkable");
    // Comes before the icon is loaded, since QPixmap is null for a resource path that has not been
    // registered.
    BatchDeviceTable::initResources();
    QVERIFY(!QPixmap(BatchDeviceTable::stateIcon(state)).isNull());
}

// Ten rows are the least the table shows. Cameras take the place of placeholders up to ten and add
// rows beyond that, and removing them brings the count back to ten but no lower.
void tst_BatchDeviceTable::keepsDeviceRowsFirstAndTenRows()
{
    Fixture f;
    QCOMPARE(f.table.rowCount(), 10);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(f.add(f.adapterA, i, qPrintable(QString("SN%1").arg(i)), DeviceState::GigeFree), i);
    QCOMPARE(BatchDeviceTable::rowsWithCheckbox(&f.table), 3);
    QCOMPARE(f.table.rowCount(), 10);
    // Rows 0 to 2 hold the three cameras, so row 3 is the first placeholder and has no items.
    QVERIFY(!f.table.item(3, 0));
    QCOMPARE(f.table.rowHeight(9), BatchDeviceTable::kRowHeight);

    for (int i = 3; i < 11; ++i)
        f.add(f.adapterA, i, qPrintable(QString("SN%1").arg(i)), DeviceState::GigeFree);
    QCOMPARE(f.table.rowCount(), 11);
    QCOMPARE(BatchDeviceTable::findDeviceRow(&f.table, 10), 10);
    QCOMPARE(BatchDeviceTable::findDeviceRow(&f.table, 42), -1);

    // Eleven cameras less one fill the ten rows exactly. The second removal leaves nine, so a
    // placeholder comes back at row 9 to keep the ten.
    BatchDeviceTable::removeDeviceRow(&f.table, BatchDeviceTable::findDeviceRow(&f.table, 4));
    QCOMPARE(f.table.rowCount(), 10);
    BatchDeviceTable::removeDeviceRow(&f.table, BatchDeviceTable::findDeviceRow(&f.table, 5));
    QCOMPARE(f.table.rowCount(), 10);
    QCOMPARE(BatchDeviceTable::rowsWithCheckbox(&f.table), 9);
    QVERIFY(!f.table.item(9, 0));
    // Camera 10 was at row 10; cameras 4 and 5 above it have gone, which moves it up to row 8.
    QCOMPARE(BatchDeviceTable::findDeviceRow(&f.table, 10), 8);
}

// Sorts three cameras by state and by serial number, both ways. The placeholders have to stay
// below the cameras in either direction, so a dash is expected at row 3 each time.
void tst_BatchDeviceTable::sortsWithPlaceholdersBelow()
{
    Fixture f;
    f.add(f.adapterA, 0, "b-2", DeviceState::GigeInUse); // in use
    f.add(f.adapterA, 1, "B-1", DeviceState::GigeUnreachable); // unreachable
    f.add(f.adapterA, 2, "a-3", DeviceState::GigeFree);
    // Ticks the free camera, which starts at row 2 and should come out on top of the first sort
    // with its tick.
    f.table.setCellCheckState(2, 0, Qt::Checked, false);

    // Column 7 sorts by key, so the serial numbers play no part: a-3 is free, B-1 unreachable and
    // b-2 in use.
    BatchDeviceTable::sortRows(&f.table, 7, true);
    QCOMPARE(f.serialColumn().mid(0, 4), QStringList({"a-3", "B-1", "b-2", "-"}));
    // The check box goes with its row.
    QCOMPARE(f.table.cellCheckState(0, 0), int(Qt::Checked));
    BatchDeviceTable::sortRows(&f.table, 7, false);
    QCOMPARE(f.serialColumn().mid(0, 4), QStringList({"b-2", "B-1", "a-3", "-"}));

    // Texts compare by code unit: upper case before lower case.
    BatchDeviceTable::sortRows(&f.table, 4, true);
    // 'B' is 66, 'a' 97 and 'b' 98, so B-1 comes before a-3. A comparison that ignored case would
    // put a-3 first.
    QCOMPARE(f.serialColumn().mid(0, 4), QStringList({"B-1", "a-3", "b-2", "-"}));
    BatchDeviceTable::sortRows(&f.table, 4, false);
    QCOMPARE(f.serialColumn().mid(0, 4), QStringList({"b-2", "a-3", "B-1", "-"}));
    // Ten rows less three cameras leave seven placeholders.
    QCOMPARE(f.serialColumn().count("-"), 7);
}

// Checks which rows a selection in the tree leaves visible, and that the counts and the collected
// devices follow the visible rows.
void tst_BatchDeviceTable::filtersByTheTreesCurrentItem()
{
    Fixture f;
    f.add(f.adapterA, 0, "A0", DeviceState::GigeFree);
    f.add(f.adapterA, 1, "A1", DeviceState::GigeFree);
    f.add(f.adapterB, 2, "B0", DeviceState::GigeFree);
    // This camera is open, so its box is disabled and the enabled count below is 3 of 4.
    f.add(f.adapterB, 3, "B1", DeviceState::GigeOpen);
    QCOMPARE(BatchDeviceTable::enabledCount(&f.table), 3);
    for (int row : {0, 2})
        f.table.setCellCheckState(row, 0, Qt::Checked, false);
    QCOMPARE(BatchDeviceTable::checkedCount(&f.table), 2);

    // Changing the current item alone does not refilter the rows here, so the test runs filterRow
    // over the four cameras after each change.
    f.tree.setCurrentItem(f.adapterA);
    for (int row = 0; row < 4; ++row)
        BatchDeviceTable::filterRow(&f.table, &f.tree, row);
    QVERIFY(!f.table.isRowHidden(0) && !f.table.isRowHidden(1));
    QVERIFY(f.table.isRowHidden(2) && f.table.isRowHidden(3));
    // Rows 0 and 2 are both ticked, but row 2 is hidden under the other adapter and does not
    // count.
    QCOMPARE(BatchDeviceTable::checkedCount(&f.table), 1);
    QCOMPARE(BatchDeviceTable::enabledCount(&f.table), 2);
    QVERIFY(BatchDeviceTable::anyChecked(&f.table));
    const QList<StructDeviceInfo> checked = BatchDeviceTable::collectCheckedDevices(&f.table, &f.tree);
    QCOMPARE(checked.size(), 1);
    QCOMPARE(checked.first().nCameraID, 0);

    // A camera item is no ancestor of itself.
    f.tree.setCurrentItem(f.tree.findCameraItem(1));
    BatchDeviceTable::filterRow(&f.table, &f.tree, 1);
    QVERIFY(f.table.isRowHidden(1));

    f.tree.setCurrentItem(f.tree.findItem(YVSDeviceTree::ItemAllDevices, -1));
    for (int row = 0; row < 4; ++row)
        BatchDeviceTable::filterRow(&f.table, &f.tree, row);
    for (int row = 0; row < 4; ++row)
        QVERIFY(!f.table.isRowHidden(row));
    // Two again: hiding row 2 left its tick in place.
    QCOMPARE(BatchDeviceTable::collectCheckedDevices(&f.table, &f.tree).size(), 2);
    QCOMPARE(BatchDeviceTable::parentText(f.tree.findCameraItem(2)), QString("eth-b"));
}

// Checks that the names are read from the part of the record that fits the transport layer, and
// that fields the layer does not have stay empty.
void tst_BatchDeviceTable::readsNamesByTransport()
{
    const BatchDeviceTable::Names gige
        = BatchDeviceTable::deviceNames(gigeRecord(0, "0123456789ABCDEF", DeviceState::GigeFree));
    QCOMPARE(gige.strModel, QString("TQ-VC5000"));
    QCOMPARE(gige.strSerial, QString("0123456789ABCDEF")); // a full field without its zero
    QVERIFY(!gige.strMac.isEmpty());
    // The port id belongs to Camera Link, so a GigE camera has none; below, the Camera Link device
    // in turn has no MAC address.
    QVERIFY(gige.strPortId.isEmpty());

    StructDeviceInfo cl;
    cl.stDevInfo.nTLayerType = YV_CAMERALINK_DEVICE;
    std::strcpy(cl.stDevInfo.SpecialInfo.stCamLInfo.chPortID, "COM3");
    std::strcpy(cl.stDevInfo.SpecialInfo.stCamLInfo.chModelName, "TQ-CL");
    const BatchDeviceTable::Names names = BatchDeviceTable::deviceNames(cl);
    QCOMPARE(names.strPortId, QString("COM3"));
    QCOMPARE(names.strModel, QString("TQ-CL"));
    QVERIFY(names.strMac.isEmpty() && names.strUserId.isEmpty());

    // A layer type without names of its own gives an empty model name.
    StructDeviceInfo other;
    other.stDevInfo.nTLayerType = 2;
    QVERIFY(BatchDeviceTable::deviceNames(other).strModel.isEmpty());
}

NETNS_TEST_MAIN(tst_BatchDeviceTable)
#include "tst_BatchDeviceTable.moc"
