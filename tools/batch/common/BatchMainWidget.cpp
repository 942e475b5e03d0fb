/*
 * Shows the cameras of a device tree as table rows and keeps rows, ticks and columns in step with
 * it. setUpDeviceTable builds and connects the widgets, and has to run before the other table
 * methods, which use their pointers unchecked. Tree signals add, refill or remove rows, and the
 * tool's virtual methods fill the cells. Tick changes go through onCellCheckStateChanged, which
 * holds the device limit and then refreshes the header box and the command buttons. The stored
 * shape says which columns have a special part, with -1 for one the tool lacks.
 */
#include "BatchMainWidget.h"

#include "BatchWindowParts.h"
#include "LocalConfig.h"
#include "ToolAppShell.h"
#include "ToolColumnSelectedWidget.h"
#include "YVSDeviceTree.h"
#include "YVSInterface.h"
#include "YVSLog.h"
#include "ZYQCustomCheckHeaderView.h"
#include "ZYQCustomMessageBox.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomTableWidget.h"
#include "ZYQCustomTitleBar.h"

#include <QHBoxLayout>
#include <QHeaderView>

BatchMainWidget::BatchMainWidget(QWidget* parent)
    : ZYQCustomMainWindow(parent)
{
    // The base constructor runs before the body of the tool's, so the resources are there when
    // setUpDeviceTable builds the table. The widget pointers stay null until that call.
    BatchDeviceTable::initResources();
}

BatchMainWidget::~BatchMainWidget() = default;

void BatchMainWidget::customEvent(QEvent* event)
{
    ToolAppShell::handleCustomEvent(event);
}

void BatchMainWidget::setUpDeviceTable(const TableShape& shape, ToolColumnSelectedWidget* popup)
{
    // Kept before anything else because applyShowFlags and updateResizeModes below read m_shape,
    // not the parameter.
    m_shape = shape;
    m_pPopup = popup;
    m_pPopup->hide();
    const int columns = shape.widths.size();
    m_pTable = new ZYQCustomTableWidget(0, columns, this);
    m_pTree = new YVSDeviceTree(this);
    m_pTree->setRightBtnVisible(false);
    m_pCheckListBtn = BatchWindowParts::columnListButton(this);
    m_pCheckListBtn->cSetControlClickEvent(true);

    m_pHeader = BatchDeviceTable::setUpTable(m_pTable, shape.nHeaderHeight);
    m_pTable->setWordWrap(shape.bWordWrap);
    for (int column = 0; column < columns; ++column)
        if (shape.widths.at(column) > 0)
            m_pTable->setColumnWidth(column, shape.widths.at(column));
    for (int column : shape.fixedColumns)
        m_pHeader->setSectionResizeMode(column, QHeaderView::Fixed);
    if (shape.nStatusColumn >= 0)
        m_pHeader->setSectionResizeMode(shape.nStatusColumn, QHeaderView::Fixed);
    if (shape.nStretchColumn >= 0)
        m_pHeader->setSectionResizeMode(shape.nStretchColumn, QHeaderView::Stretch);
    if (shape.nInterfaceColumn >= 0)
        m_pTable->setColumnHidden(shape.nInterfaceColumn, true);
    m_pHeader->enableSort(shape.sortable);
    // Qt's own sorting stays off: with it on, writing a cell of the sorted column could move the
    // row while it is being filled by index. Sorting is done by onSortTableWidget when the header
    // asks for it.
    m_pTable->setSortingEnabled(false);
    BatchDeviceTable::appendPlaceholderRows(m_pTable);

    m_pTree->setVisibleItemTypes(shape.treeItemTypes);
    m_pTree->cSetStyleSelector(QStringLiteral("ToolTree"));
    m_pTree->setFixedWidth(shape.nTreeWidth);
    m_pTree->setItemsExpandable(false);
    // The all-devices item is current from the start: every camera shows at once.
    m_pTree->setCurrentItem(m_pTree->findItem(YVSDeviceTree::ItemAllDevices, -1), 0);
    m_pTree->updateDeviceTypes(shape.nEnumLayers, true);
    applyShowFlags();
    updateResizeModes();

    // Each connect is evaluated even after one has failed, since &= does not short-circuit. The
    // tree is connected only now, so making its item current above did not run
    // OnTreeSelectesChanged; applyShowFlags has set the columns instead.
    bool ok = true;
    ok &= bool(connect(
        m_pTable, &ZYQCustomTableWidget::SigCellCheckStateChanged, this, &BatchMainWidget::onCellCheckStateChanged));
    ok &= bool(connect(
        m_pHeader, &ZYQCustomCheckHeaderView::SigCheckStateChange, this, &BatchMainWidget::onHeaderCheckStateChanged));
    ok &= bool(
        connect(m_pHeader, &ZYQCustomSortHeaderView::SigSortByColumn, this, &BatchMainWidget::onSortTableWidget));
    ok &= bool(connect(m_pTree, &YVSDeviceTree::sigNewDeviceItem, this, &BatchMainWidget::onNewDevice));
    ok &= bool(connect(m_pTree, &YVSDeviceTree::sigUpdateDeviceItem, this, &BatchMainWidget::onUpdateDevice));
    ok &= bool(connect(m_pTree, &YVSDeviceTree::sigDeleteDeviceItem, this, &BatchMainWidget::onDeleteDevice));
    ok &= bool(connect(m_pTree, &QTreeWidget::itemSelectionChanged, this, &BatchMainWidget::OnTreeSelectesChanged));
    ok &= bool(connect(m_pCheckListBtn, &QPushButton::clicked, this, &BatchMainWidget::OnCheckListBtn));
    ok &= bool(connect(m_pPopup, &ColumnSelectedWidget::SigItemToggled, this, &BatchMainWidget::OnSelectedChecked));
    YVS_CHECK(ok);
    // Until this is read the limit is 0, and onCellCheckStateChanged would refuse even a first
    // tick.
    m_nDeviceLimit = YVSInterface::toolsSupportNum();
    YVSInterface::SetEncodingType(LocalConfig::encodingType());
}

bool BatchMainWidget::setUpFrame(const QString& strIcon, int nBarHeight, bool bLightWindow)
{
    if (bLightWindow)
        cSetBackgroundColor("#F2F3F5", 0);
    cSetStrechEdges(StretchAll);
    cEnableDefualtShadow();
    ZYQCustomTitleBar* bar = cTitleBar();
    // On false the background, edges and shadow are already set, but the icon, bar height and
    // window size are not.
    if (!bar)
        return false;
    bar->cSetTitleIcon(strIcon);
    bar->setFixedHeight(nBarHeight);
    resize(1058, 632);
    setMinimumWidth(1058);
    return true;
}

void BatchMainWidget::setTitle(const QString& strTitle)
{
    // Only the title bar carries the version. Both texts go in with one arg call, so a percent
    // sign in the title is not taken for a place marker.
    if (ZYQCustomTitleBar* bar = cTitleBar())
        bar->cSetTitleText(QStringLiteral("%1 %2").arg(strTitle, YVSInterface::curExeVersion()));
    setWindowTitle(strTitle);
}

QHBoxLayout* BatchMainWidget::deviceListsLayout() const
{
    // Made without a parent: the caller has to install it on a widget or add it to another layout,
    // which then owns it.
    QHBoxLayout* lists = new QHBoxLayout;
    lists->setContentsMargins(0, 0, 0, 0);
    lists->setSpacing(0);
    lists->addWidget(m_pTree);
    lists->addWidget(m_pTable);
    return lists;
}

const BatchDeviceTable::StateClasses& BatchMainWidget::stateClasses() const
{
    return BatchDeviceTable::importExportStates();
}

int BatchMainWidget::showFlags() const
{
    // Bit i stands for popup box i. The popup's defaults apply while nothing is stored under its
    // key.
    return LocalConfig::intValue(m_pPopup->key(), m_pPopup->defaultShowFlags());
}

void BatchMainWidget::applyShowFlags()
{
    const int flags = showFlags();
    for (int i = 0; i < m_shape.popupColumns.size(); ++i) {
        const int column = m_shape.popupColumns.at(i);
        const bool allowed = column != m_shape.nPortColumn || portColumnAllowed();
        // With flags 5 (binary 101), the columns of boxes 0 and 2 show and that of box 1 is
        // hidden. The port column needs its bit and portColumnAllowed as well.
        m_pTable->setColumnHidden(column, !(allowed && (flags & (1 << i))));
    }
    // Done after the loop, so the interface column stays hidden even if a popup box names it.
    if (m_shape.nInterfaceColumn >= 0)
        m_pTable->setColumnHidden(m_shape.nInterfaceColumn, true);
}

void BatchMainWidget::updateResizeModes()
{
    BatchDeviceTable::updateResizeModes(m_pTable, m_pHeader, m_shape.nFirstResizable, m_shape.nStatusColumn);
}

// Puts the popup's columns back to the shape's widths, then lets fitColumnsToHeaders widen those
// too narrow for their header. widths is indexed by table column, not by popup box, so it needs an
// entry for each column the popup names.
void BatchMainWidget::resetColumnWidths()
{
    // A stretching column keeps the width the stretch gives it.
    for (int column : m_shape.popupColumns)
        if (m_pHeader->sectionResizeMode(column) != QHeaderView::Stretch && m_shape.widths.at(column) > 0)
            m_pTable->setColumnWidth(column, m_shape.widths.at(column));
    fitColumnsToHeaders();
}

void BatchMainWidget::fitColumnsToHeaders()
{
    // A header text is never cut: a column narrower than its text grows to it,
    // measured in the font and padding the header is drawn with.
    m_pHeader->ensurePolished();
    // Columns only grow here: one 60 wide with a hint of 75 becomes 75, one 90 wide stays at 90.
    for (int column = 0; column < m_pTable->columnCount(); ++column)
        if (m_pHeader->sectionResizeMode(column) != QHeaderView::Stretch)
            m_pTable->setColumnWidth(column, qMax(m_pTable->columnWidth(column), m_pHeader->sectionSizeHint(column)));
}

int BatchMainWidget::currentItemType() const
{
    const QTreeWidgetItem* item = m_pTree->currentItem();
    // Without a current item the type is 0, so a caller can compare the result without a null
    // check.
    return item ? item->data(0, YVSDeviceTree::RoleItemType).toInt() : 0;
}

void BatchMainWidget::setDeviceId(int nRow, long lDeviceId)
{
    // The id is stored as an int and has to fit in one. A row without a column-0 item is left as
    // it is.
    if (QTableWidgetItem* item = m_pTable->item(nRow, 0))
        item->setData(BatchDeviceTable::kIdRole, int(lDeviceId));
}

int BatchMainWidget::findDeviceRow(long lDeviceId) const
{
    return BatchDeviceTable::findDeviceRow(m_pTable, lDeviceId);
}

BatchDeviceTable::State BatchMainWidget::applyDeviceState(int nRow, DeviceState nDeviceState)
{
    const BatchDeviceTable::State state
        = BatchDeviceTable::applyDeviceState(m_pTable, m_pHeader, nRow, stateClasses(), nDeviceState);
    // The state can change the row's box, so the limit, header box and buttons are worked out
    // again. Column 0 keeps the tool's ownCheckBoxChanged out of it.
    onCellCheckStateChanged(nRow, 0);
    if (m_shape.nStatusColumn >= 0) {
        if (QTableWidgetItem* item = m_pTable->item(nRow, m_shape.nStatusColumn)) {
            item->setIcon(QIcon(BatchDeviceTable::stateIcon(state)));
            // The cell shows its state as an icon, so the state's number is stored as the key to
            // sort by.
            item->setData(BatchDeviceTable::kSortKeyRole, int(state));
        }
    }
    return state;
}

void BatchMainWidget::onNewDevice(QTreeWidgetItem* pItem)
{
    StructDeviceInfo info;
    if (!BatchDeviceTable::recordOf(pItem, &info))
        return;
    // A camera whose row the tool kept when it went comes back into that row.
    int row = findDeviceRow(info.nCameraID);
    // addDeviceRow is given no id: the tool has to store it with setDeviceId while filling the
    // row, or later lookups cannot find the camera.
    if (row < 0)
        row = BatchDeviceTable::addDeviceRow(m_pTable);
    fillDeviceRow(row, info, BatchDeviceTable::parentText(pItem));
    if (row == 0)
        m_pTable->selectRow(0);
    filterRow(row);
    // Also called for a camera that came back into its kept row, so an override must not take the
    // row for a new one.
    deviceRowAdded(row, info);
}

void BatchMainWidget::deviceRowAdded(int nRow, const StructDeviceInfo& info)
{
    Q_UNUSED(nRow)
    Q_UNUSED(info)
}

void BatchMainWidget::onUpdateDevice(QTreeWidgetItem* pItem)
{
    StructDeviceInfo info;
    if (!BatchDeviceTable::recordOf(pItem, &info))
        return;
    const int row = findDeviceRow(info.nCameraID);
    YVSInterface::SetEncodingType(LocalConfig::encodingType());
    updateDeviceRow(row, info, BatchDeviceTable::parentText(pItem));
}

void BatchMainWidget::updateDeviceRow(int nRow, const StructDeviceInfo& info, const QString& strParent)
{
    // onUpdateDevice passes the row unchecked, and it is negative for a camera that has none. An
    // override needs the same test before it touches cells.
    if (nRow < 0 || nRow >= m_pTable->rowCount() || !m_pTable->item(nRow, 0))
        return;
    fillDeviceRow(nRow, info, strParent);
}

void BatchMainWidget::onDeleteDevice(QTreeWidgetItem* pItem)
{
    StructDeviceInfo info;
    if (BatchDeviceTable::recordOf(pItem, &info))
        removeDevice(info.nCameraID);
}

void BatchMainWidget::removeDevice(long lDeviceId)
{
    const int row = findDeviceRow(lDeviceId);
    if (row < 0)
        return;
    // A scan can miss a camera that is busy with the command (restarting, frozen
    // for a moment, gone for good): its row keeps the result for the user to read.
    if (holdsResult(row, lDeviceId)) {
        keepLostRow(row);
        deviceRowKept(lDeviceId);
        return;
    }
    BatchDeviceTable::removeDeviceRow(m_pTable, row);
    // The row is already gone here, which is why the hook gets the camera's id and not a row
    // number.
    deviceRowRemoved(lDeviceId);
}

void BatchMainWidget::deviceRowRemoved(long lDeviceId)
{
    // The removed row may have been ticked, so the counts are taken again. An override that does
    // not call this one has to refresh the header box and buttons itself.
    Q_UNUSED(lDeviceId)
    onCellCheckStateChanged(0, 0);
}

void BatchMainWidget::deviceRowKept(long lDeviceId)
{
    Q_UNUSED(lDeviceId)
}

bool BatchMainWidget::holdsResult(int nRow, long lDeviceId) const
{
    // Without a result column no row is kept, not even one whose camera is still awaited.
    if (m_shape.nResultColumn < 0)
        return false;
    const QTableWidgetItem* result = m_pTable->item(nRow, m_shape.nResultColumn);
    return m_awaited.contains(lDeviceId) || (result && !result->text().isEmpty());
}

// Unticking matters beyond the greyed box: checkedRowCount does not look at whether a box is
// enabled, so a lost camera left ticked would still use up the limit.
void BatchMainWidget::keepLostRow(int nRow)
{
    // Out of reach until the camera answers again: no longer checkable.
    m_pTable->setCellCheckState(nRow, ColCheck, Qt::Unchecked, true);
    m_pTable->setCheckBoxEnable(nRow, ColCheck, false);
    if (QTableWidgetItem* status = m_shape.nStatusColumn >= 0 ? m_pTable->item(nRow, m_shape.nStatusColumn) : nullptr) {
        status->setIcon(QIcon(BatchDeviceTable::stateIcon(BatchDeviceTable::StateUnreachable)));
        status->setData(BatchDeviceTable::kSortKeyRole, int(BatchDeviceTable::StateUnreachable));
    }
}

void BatchMainWidget::awaitResults(const QList<StructDeviceInfo>& devices)
{
    // Ids of an earlier command must not linger, or their rows would be kept with nothing more to
    // come.
    m_awaited.clear();
    for (const StructDeviceInfo& device : devices)
        m_awaited.insert(device.nCameraID);
}

void BatchMainWidget::endAwaitingResults()
{
    // Cleared first, so holdsResult now keeps only lost rows that show a result text; those still
    // empty are removed.
    m_awaited.clear();
    removeLostRows(true);
}

void BatchMainWidget::removeLostRows(bool bKeepResults)
{
    // Goes from the bottom up because a removal shifts the rows below it: taking out row 3 leaves
    // rows 0 to 2 where the loop expects them.
    for (int row = BatchDeviceTable::rowsWithCheckbox(m_pTable) - 1; row >= 0; --row) {
        const long id = BatchDeviceTable::deviceId(m_pTable, row);
        if (m_pTree->findCameraItem(id) || (bKeepResults && holdsResult(row, id)))
            continue;
        BatchDeviceTable::removeDeviceRow(m_pTable, row);
        deviceRowRemoved(id);
    }
}

void BatchMainWidget::filterRow(int nRow)
{
    BatchDeviceTable::filterRow(m_pTable, m_pTree, nRow);
}

void BatchMainWidget::OnTreeSelectesChanged()
{
    for (int row = 0; row < m_pTable->rowCount(); ++row)
        filterRow(row);
    if (m_shape.nPortColumn >= 0) {
        const bool allowed = portColumnAllowed();
        m_pPopup->setPortIdBoxVisible(allowed);
        // Tests bit 0, so a tool with a port column has to list it first in popupColumns.
        m_pTable->setColumnHidden(m_shape.nPortColumn, !(allowed && (showFlags() & 1)));
    }
    // Other rows are visible now, so the header box has to be judged anew.
    onCellCheckStateChanged(0, 0);
    m_pTable->viewport()->update();
}

int BatchMainWidget::checkedRowCount() const
{
    int count = 0;
    for (int row = 0; row < m_pTable->rowCount(); ++row)
        if (m_pTable->IsHaveCheckBox(row, 0) && m_pTable->cellCheckState(row, 0) == Qt::Checked)
            ++count;
    return count;
}

int BatchMainWidget::visibleCheckedCount() const
{
    return BatchDeviceTable::checkedCount(m_pTable);
}

bool BatchMainWidget::headerShowsAll() const
{
    // Every row the user sees counts, a camera out of reach too, and a box the
    // window only greys out while it runs.
    int rows = 0;
    int checked = 0;
    for (int row = 0; row < m_pTable->rowCount(); ++row) {
        if (m_pTable->isRowHidden(row) || !m_pTable->IsHaveCheckBox(row, 0))
            continue;
        ++rows;
        if (m_pTable->cellCheckState(row, 0) == Qt::Checked)
            ++checked;
    }
    // With a limit of 4 and ten visible rows, four ticks are enough to show the box ticked. With
    // no visible row it stays unticked.
    return rows >= 1 && (checked == rows || unsigned(checkedRowCount()) == m_nDeviceLimit);
}

void BatchMainWidget::updateHeaderBox()
{
    m_pHeader->setCheckState(0, headerShowsAll() ? Qt::Checked : Qt::Unchecked, false);
}

bool BatchMainWidget::ownCheckBoxChanged(int nRow, int nColumn)
{
    Q_UNUSED(nRow)
    Q_UNUSED(nColumn)
    return false;
}

void BatchMainWidget::onCellCheckStateChanged(int nRow, int nColumn)
{
    // The tool is asked first about columns other than 0. If it declines, the change is handled
    // like any other.
    if (nColumn != 0 && ownCheckBoxChanged(nRow, nColumn))
        return;
    // The limit is the command's: ticks under another adapter count too.
    if (unsigned(checkedRowCount()) > m_nDeviceLimit) {
        // Taken back first: the message never shows over one tick too many.
        m_pTable->setCellCheckState(nRow, 0, Qt::Unchecked, false);
        showLimitMessage();
        return;
    }
    updateHeaderBox();
    updateCommands();
}

void BatchMainWidget::showLimitMessage()
{
    ZYQCustomMessageBox::simple(this, tr("Operation failed. You can operate %1 devices at most.").arg(m_nDeviceLimit),
        QString(), tr("Prompt"), 0, false);
}

void BatchMainWidget::onHeaderCheckStateChanged(int nColumn)
{
    int state = m_pHeader->checkState(0);
    if (state == Qt::PartiallyChecked)
        return;
    // Unticked over rows that cannot all be ticked: a click with nothing left to tick clears them.
    bool anyToTick = false;
    for (int row = 0; row < m_pTable->rowCount(); ++row)
        if (!m_pTable->isRowHidden(row) && m_pTable->IsHaveCheckBox(row, nColumn)
            && m_pTable->cellCheckEnable(row, nColumn) && m_pTable->cellCheckState(row, nColumn) != Qt::Checked)
            anyToTick = true;
    // Example: of three visible rows two are ticked and the third is greyed out. The click asks
    // for Checked, nothing can be ticked, and so the two ticks are cleared.
    if (state == Qt::Checked && !anyToTick)
        state = Qt::Unchecked;
    for (int row = 0; row < m_pTable->rowCount(); ++row) {
        if (m_pTable->isRowHidden(row) || !m_pTable->IsHaveCheckBox(row, nColumn))
            continue;
        // Limit and enabled state matter only for ticking; unticking clears greyed boxes too. With
        // a limit of 3 and two ticks on hidden rows, one visible row gets ticked before the loop
        // ends.
        if (state == Qt::Checked) {
            if (unsigned(checkedRowCount()) >= m_nDeviceLimit)
                break;
            if (!m_pTable->cellCheckEnable(row, nColumn))
                continue;
        }
        m_pTable->setCellCheckState(row, nColumn, state, false);
    }
    // The click has already changed the header's own box, so it is set again from what the rows
    // really hold.
    updateHeaderBox();
    updateCommands();
}

void BatchMainWidget::onSortTableWidget(int nColumn, bool bAscending)
{
    BatchDeviceTable::sortRows(m_pTable, nColumn, bAscending);
}

void BatchMainWidget::OnCheckListBtn()
{
    m_pPopup->toggleBelow(m_pCheckListBtn);
}

void BatchMainWidget::OnSelectedChecked(int nIndex, bool bChecked)
{
    const int boxes = m_shape.popupColumns.size();
    // With six popup columns, indexes 0 to 5 switch one column each and 6, the box for all,
    // switches them together. Other indexes change no column's visibility.
    if (nIndex >= 0 && nIndex < boxes) {
        m_pTable->setColumnHidden(m_shape.popupColumns.at(nIndex), !bChecked);
    } else if (nIndex == boxes) {
        for (int column : m_shape.popupColumns) {
            const bool allowed = column != m_shape.nPortColumn || portColumnAllowedForAll();
            m_pTable->setColumnHidden(column, !(bChecked && allowed));
        }
    }
    // Has to precede resetColumnWidths, which reads the resize modes to pass over stretching
    // columns.
    updateResizeModes();
    resetColumnWidths();
    m_pHeader->setDefaultAlignment(m_shape.headerAlignment);
}
