/*
 * Keeps a table of cameras in step with a device tree and holds no state of its own: the table's
 * items, check boxes and hidden flags are the state. A tool sets the table up, adds a row per
 * camera, and then runs each state code through a StateClasses reading to decide whether the row's
 * box can be ticked. The tree's current item decides which rows are visible, and the visible
 * ticked rows are turned back into device records through the id in column 0. Several loops take
 * the first row without an item as the end of the devices, so device rows must stay together at
 * the top.
 */
#include "BatchDeviceTable.h"

#include "BatchTableItem.h"
#include "YVSDeviceTree.h"
#include "YVSInterface.h"
#include "ZYQCustomCheckHeaderView.h"
#include "ZYQCustomTableWidget.h"

#include <QHeaderView>
#include <QStyledItemDelegate>

namespace {

// A selected row draws its text in the highlighted-text colour: a cell that has
// a colour of its own (a failure's red) keeps it there too.
class BatchItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base call comes first because it fills the palette that is then changed. An item without
    // a foreground gives an invalid QVariant, which does not convert to QBrush, so its highlighted
    // text keeps the usual colour.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant foreground = index.data(Qt::ForegroundRole);
        if (foreground.canConvert<QBrush>())
            option->palette.setBrush(QPalette::HighlightedText, qvariant_cast<QBrush>(foreground));
    }
};

} // namespace

// Q_INIT_RESOURCE must not be used inside a namespace, so it has a plain function at global scope,
// outside the unnamed namespace above.
static void initBatchResources()
{
    Q_INIT_RESOURCE(batch);
}

// The lists are built on the first call and live until the program ends, so the returned reference
// stays valid.
const BatchDeviceTable::StateClasses& BatchDeviceTable::importExportStates()
{
    // A camera another host controls is out of reach here: shown so, never ticked.
    static const StateClasses classes{
        {DeviceState::GigeFree, DeviceState::UsbFree, DeviceState::Usb2Free, DeviceState::CameraLinkFree},
        {DeviceState::GigeInUse, DeviceState::GigeOpen, DeviceState::UsbInUse, DeviceState::Usb2InUse}, false};
    return classes;
}

// Returns the very same object, so a change to the import/export lists changes this tool too.
const BatchDeviceTable::StateClasses& BatchDeviceTable::firmwareUpdaterStates()
{
    // The same reading as the import/export tool's.
    return importExportStates();
}

// A code in neither list becomes StateUnreachable and, with the flag true, can be ticked like a
// free one; the import/export reading refuses it.
const BatchDeviceTable::StateClasses& BatchDeviceTable::ipConfiguratorStates()
{
    // Only a camera in use here is kept: one another host holds can still be re-addressed.
    static const StateClasses classes{{DeviceState::GigeFree}, {DeviceState::GigeInUse, DeviceState::GigeOpen}, true};
    return classes;
}

// The free list is asked first and would win if a code stood in both. The result depends on the
// tool: UsbInUse is StateInUse for importExportStates, but StateUnreachable for
// ipConfiguratorStates, which does not list it.
BatchDeviceTable::State BatchDeviceTable::classify(const StateClasses& classes, DeviceState nDeviceState)
{
    if (classes.free.contains(nDeviceState))
        return StateFree;
    if (classes.inUse.contains(nDeviceState))
        return StateInUse;
    return StateUnreachable;
}

bool BatchDeviceTable::isCheckable(const StateClasses& classes, State state)
{
    return state == StateFree || (state == StateUnreachable && classes.bUnreachableCheckable);
}

QString BatchDeviceTable::stateIcon(State state)
{
    switch (state) {
    case StateFree:
        return QStringLiteral(":/YVS/State/use.png");
    case StateInUse:
        return QStringLiteral(":/YVS/State/notuse.png");
    default:
        return QStringLiteral(":/YVS/State/notreach.png");
    }
}

// The transport layer decides which member of SpecialInfo is read, so the two must belong
// together. Names a layer does not fill stay empty, and for an unknown layer that is all of them.
BatchDeviceTable::Names BatchDeviceTable::deviceNames(const StructDeviceInfo& info)
{
    // The length goes along with each field and differs by layer: a GigE serial number is read as
    // 16 bytes, a USB one as 64. Keep each number in line with the field it describes.
    auto text = [](const unsigned char* field, int len) { return YVSInterface::GetEncodeQStringFromUnChar(field, len); };
    Names names;
    const YV_CC_DEVICE_INFO& b = info.stDevInfo;
    switch (b.nTLayerType) {
    case YV_GIGE_DEVICE: {
        const auto& g = b.SpecialInfo.stGigEInfo;
        names.strModel = text(reinterpret_cast<const unsigned char*>(g.chModelName), 32);
        names.strUserId = text(reinterpret_cast<const unsigned char*>(g.chUserDefinedName), 16);
        names.strSerial = text(reinterpret_cast<const unsigned char*>(g.chSerialNumber), 16);
        // The MAC address comes in two halves from the common part of the record, not from the
        // GigE part.
        names.strMac = YVSInterface::int2StringMacAddress(b.nMacAddrHigh, b.nMacAddrLow);
        break;
    }
    case YV_USB_DEVICE: {
        const auto& u = b.SpecialInfo.stUsb3VInfo;
        names.strModel = text(reinterpret_cast<const unsigned char*>(u.chModelName), 64);
        names.strUserId = text(reinterpret_cast<const unsigned char*>(u.chUserDefinedName), 64);
        names.strSerial = text(reinterpret_cast<const unsigned char*>(u.chSerialNumber), 64);
        break;
    }
    case YV_CAMERALINK_DEVICE: {
        const auto& c = b.SpecialInfo.stCamLInfo;
        names.strModel = text(reinterpret_cast<const unsigned char*>(c.chModelName), 64);
        names.strSerial = text(reinterpret_cast<const unsigned char*>(c.chSerialNumber), 64);
        names.strPortId = text(reinterpret_cast<const unsigned char*>(c.chPortID), 64);
        break;
    }
    default:
        break;
    }
    return names;
}

QString BatchDeviceTable::logLine(const StructDeviceInfo& info, const QString& strText)
{
    const Names names = deviceNames(info);
    // One arg() call with three strings replaces all markers in a single pass, so a "%1" inside a
    // model name or the text is kept as it is. Chained arg() calls would replace it.
    return QStringLiteral("%1 %2: %3").arg(names.strModel, names.strSerial, strText);
}

void BatchDeviceTable::initResources()
{
    initBatchResources();
}

ZYQCustomCheckHeaderView* BatchDeviceTable::setUpTable(ZYQCustomTableWidget* table, int nHeaderHeight)
{
    ZYQCustomCheckHeaderView* header = new ZYQCustomCheckHeaderView(Qt::Horizontal, table);
    table->setHorizontalHeader(header);
    // This header box is the one applyDeviceState reads to decide whether a newly free device is
    // ticked at once.
    header->setCheckBoxVisible(0, true);
    header->setFixedHeight(nHeaderHeight);
    table->connetSectionResized(true);
    table->setShowGrid(true);
    table->setAlternatingRowColors(true);
    table->setIconSize(QSize(34, 34));
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // No text colour for hovered and selected cells: it would cover a cell's own.
    table->setStyleSheet(QStringLiteral("QTableWidget { background: #FFFFFF; alternate-background-color: #F7F8FA;"
                                        " color: #1F2329; selection-color: #1F2329; gridline-color: #DEE0E3; }"
                                        " QTableWidget::item:hover { background: #EEF0F3; }"
                                        " QTableWidget::item:selected { background: #D6E4FD; }"
                                        " QHeaderView::section { background: #F2F3F5; color: #1F2329; }"));
    // The table does not take ownership of a delegate; passing it as the parent is what gets the
    // delegate deleted.
    table->setItemDelegate(new BatchItemDelegate(table));
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return header;
}

// These rows get no items on purpose: a missing item is how other methods recognise a placeholder.
// A table that already has kMinRows rows or more is left alone.
void BatchDeviceTable::appendPlaceholderRows(ZYQCustomTableWidget* table)
{
    while (table->rowCount() < kMinRows) {
        const int row = table->rowCount();
        table->insertRow(row);
        table->setRowHeight(row, kRowHeight);
    }
}

int BatchDeviceTable::addDeviceRow(ZYQCustomTableWidget* table)
{
    // With the device rows together at the top, their count is also the index of the first
    // placeholder. Three devices in a ten-row table give row 3, which is reused; ten devices give
    // row 10, which must be inserted first.
    const int row = rowsWithCheckbox(table);
    if (row >= table->rowCount()) {
        table->insertRow(row);
        table->setRowHeight(row, kRowHeight);
    }
    // No column may be left without an item: clearColumn stops at the first gap, and sorting would
    // move the row down among the placeholders. The device id is not written here, so the caller
    // has to see to it before looking the row up by id.
    for (int column = 0; column < table->columnCount(); ++column)
        table->setItem(row, column, new BatchTableItem);
    // From here on the row counts as a device row, so the next call picks the one after it.
    table->setCheckBoxVisible(row, 0, true);
    table->setRowHidden(row, true);
    return row;
}

void BatchDeviceTable::removeDeviceRow(ZYQCustomTableWidget* table, int nRow)
{
    if (nRow < 0 || nRow >= table->rowCount())
        return;
    table->setCellCheckState(nRow, 0, Qt::Unchecked, true);
    table->removeRow(nRow);
    // Removing one of ten rows leaves nine, and one placeholder is added at the bottom; removing
    // one of twelve adds none.
    appendPlaceholderRows(table);
}

// Hidden rows count too. addDeviceRow depends on that, since its rows start hidden and would
// otherwise be handed out twice.
int BatchDeviceTable::rowsWithCheckbox(const ZYQCustomTableWidget* table)
{
    int count = 0;
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->IsHaveCheckBox(row, 0))
            ++count;
    return count;
}

int BatchDeviceTable::findDeviceRow(const ZYQCustomTableWidget* table, long lDeviceId)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* item = table->item(row, 0);
        // The first row without an item ends the device rows, so the search stops there.
        if (!item)
            return -1;
        if (item->data(kIdRole).toInt() == lDeviceId)
            return row;
    }
    return -1;
}

long BatchDeviceTable::deviceId(const ZYQCustomTableWidget* table, int nRow)
{
    const QTableWidgetItem* item = table->item(nRow, 0);
    // A placeholder or a row out of range gives -1, the same value findDeviceRow returns for "not
    // found", though there it is a row and here an id.
    return item ? item->data(kIdRole).toInt() : -1;
}

int BatchDeviceTable::checkedCount(const ZYQCustomTableWidget* table)
{
    int count = 0;
    for (int row = 0; row < table->rowCount(); ++row)
        if (!table->isRowHidden(row) && table->IsHaveCheckBox(row, 0) && table->cellCheckState(row, 0) == Qt::Checked)
            ++count;
    return count;
}

int BatchDeviceTable::enabledCount(const ZYQCustomTableWidget* table)
{
    int count = 0;
    for (int row = 0; row < table->rowCount(); ++row)
        if (!table->isRowHidden(row) && table->IsHaveCheckBox(row, 0) && table->cellCheckEnable(row, 0))
            ++count;
    return count;
}

bool BatchDeviceTable::anyChecked(const ZYQCustomTableWidget* table)
{
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->IsHaveCheckBox(row, 0) && table->cellCheckState(row, 0) == Qt::Checked)
            return true;
    return false;
}

// Changes the check box but not the status column; the state is returned for the caller to show.
BatchDeviceTable::State BatchDeviceTable::applyDeviceState(ZYQCustomTableWidget* table,
    const ZYQCustomCheckHeaderView* header, int nRow, const StateClasses& classes, DeviceState nDeviceState)
{
    const State state = classify(classes, nDeviceState);
    if (isCheckable(classes, state)) {
        table->setCheckBoxEnable(nRow, 0, true);
        // A header that is unticked or partly ticked leaves the box as it was, so a repeated state
        // update does not undo the user's own tick.
        if (header->checkState(0) == Qt::Checked)
            table->setCellCheckState(nRow, 0, Qt::Checked, false);
    } else {
        // The tick is taken away as well as the box disabled, because checkedCount and
        // collectCheckedDevices look at the tick and not at whether the box is enabled.
        table->setCellCheckState(nRow, 0, Qt::Unchecked, false);
        table->setCheckBoxEnable(nRow, 0, false);
    }
    return state;
}

void BatchDeviceTable::clearColumn(ZYQCustomTableWidget* table, int nColumn)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        QTableWidgetItem* item = table->item(row, nColumn);
        if (!item)
            break;
        item->setText(QString());
        item->setToolTip(QString());
    }
}

// Rows move, so a row number kept from before the call may now belong to another device; look it
// up again with findDeviceRow.
void BatchDeviceTable::sortRows(ZYQCustomTableWidget* table, int nColumn, bool bAscending)
{
    // Rows without an item in the column go below the others whatever the order.
    table->sortItems(nColumn, bAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// Sets known before any return, so the pointer must not be null. It tells "not under the current
// item" from "not in the tree", which both return false.
bool BatchDeviceTable::isUnderCurrentItem(const YVSDeviceTree* tree, long lDeviceId, bool* known)
{
    QTreeWidgetItem* camera = tree->findCameraItem(lDeviceId);
    *known = camera != nullptr;
    if (!camera)
        return false;
    QTreeWidgetItem* current = tree->currentItem();
    if (current && current->data(0, YVSDeviceTree::RoleItemType).toInt() == YVSDeviceTree::ItemAllDevices)
        return true;
    // The walk starts at the parent, so a camera's own item being current does not count as
    // covering it. With no current item nothing matches, and the result is false with known set to
    // true.
    for (QTreeWidgetItem* up = camera->parent(); up; up = up->parent())
        if (up == current)
            return true;
    return false;
}

void BatchDeviceTable::filterRow(ZYQCustomTableWidget* table, const YVSDeviceTree* tree, int nRow)
{
    if (!table->item(nRow, 0))
        return;
    bool known = false;
    const bool shown = isUnderCurrentItem(tree, deviceId(table, nRow), &known);
    // A camera missing from the tree says nothing about the filter, so its row is neither hidden
    // nor shown.
    if (known)
        table->setRowHidden(nRow, !shown);
}

QList<StructDeviceInfo> BatchDeviceTable::collectCheckedDevices(
    const ZYQCustomTableWidget* table, const YVSDeviceTree* tree)
{
    QList<StructDeviceInfo> devices;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (!table->item(row, 0))
            break;
        if (table->isRowHidden(row) || table->cellCheckState(row, 0) != Qt::Checked)
            continue;
        StructDeviceInfo info;
        // recordOf accepts the null item of a camera that is no longer in the tree and returns
        // false, so the list can be shorter than checkedCount.
        if (recordOf(tree->findCameraItem(deviceId(table, row)), &info))
            devices.append(info);
    }
    return devices;
}

// On false the caller's info is left untouched, so the result must be checked before info is used.
bool BatchDeviceTable::recordOf(const QTreeWidgetItem* item, StructDeviceInfo* info)
{
    if (!item)
        return false;
    const QVariant v = item->data(0, YVSDeviceTree::RoleItemRecord);
    if (!v.canConvert<StructDeviceInfo>())
        return false;
    *info = v.value<StructDeviceInfo>();
    return true;
}

QString BatchDeviceTable::parentText(const QTreeWidgetItem* item)
{
    return item && item->parent() ? item->parent()->text(0) : QString();
}

// Can be called again after columns are shown or hidden: a column that stretched before goes back
// to Interactive unless it is still the last. With six columns, nFirst 1, nFixed 3 and column 5
// hidden, columns 1, 2 and 4 become Interactive and then 4 stretches. Columns before nFirst,
// hidden ones and the fixed one keep their mode.
void BatchDeviceTable::updateResizeModes(ZYQCustomTableWidget* table, QHeaderView* header, int nFirst, int nFixed)
{
    int last = -1;
    for (int column = nFirst; column < table->columnCount(); ++column) {
        if (table->isColumnHidden(column) || column == nFixed)
            continue;
        header->setSectionResizeMode(column, QHeaderView::Interactive);
        last = column;
    }
    // last stays -1 when no column qualifies, and then there is nothing to stretch.
    if (last >= 0)
        header->setSectionResizeMode(last, QHeaderView::Stretch);
}
