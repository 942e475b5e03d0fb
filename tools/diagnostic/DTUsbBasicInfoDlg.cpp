/*
 * Shows a detector's USB tree beside a table of details for the current item, or turns the same
 * tree into text lines. buildTree copies the names into tree items and stores each record's
 * address, so the detector's tree has to outlive the dialog's use of it. showItemInfo reads the
 * record's kind and feeds rows through addInfoRow, which writes to the table or, with bTextOnly,
 * to m_lines. getTreeText walks the items and collects those lines. Buffer lengths come from a
 * library function that initUI fetches before the tree is built.
 */
#include "DTUsbBasicInfoDlg.h"

#include "DTDetectRoutines.h"
#include "DTTextTable.h"
#include "DTUsbBasicDelegate.h"
#include "DTUsbBasicInfoDlg_p.h"

#include <CUsbBasicDetectInfo.h>
#include <HostDetector.h>
#include <NicCfgLib.h>
#include <YVSLog.h>
#include <ZYQCustomQssHelper.h>
#include <ZYQCustomTableWidget.h>
#include <ZYQCustomTitleBar.h>
#include <ZYQCustomTreeWidget.h>

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLibrary>
#include <QMutexLocker>
#include <QVBoxLayout>

using usbbytes::u32;

namespace {

const int kRowHeight = 36;
const int kWrappedRowHeight = 52;
// The label column is 220 px and the delegate indents it by 20, which leaves 200; the other 30
// give room, as labels are drawn bold but measured in the table's own font.
const int kLabelWidth = 170;
const int kValueWidth = 245;
// Holds the record's address as a quint64; the item does not own the record.
const int kRecordRole = Qt::UserRole + 1;

struct DebugPortRow {
    uint32_t vendorId, deviceId;
    int port;
};
const DebugPortRow kUsbDebugPortTable[] = {
    {0x8086, 0x24CD, 1}, {0x8086, 0x24DD, 1}, {0x8086, 0x265C, 1}, {0x8086, 0x27CC, 1}, {0x10DE, 0x00D8, 1}};

// The information record behind a node, or null: kinds 2 and 3 sit on a hub port whose
// connection status 0 (nothing connected) hides them.
bool isEmptyPort(const void* record)
{
    const int32_t kind = *static_cast<const int32_t*>(record);
    const uint8_t* connection = nullptr;
    if (kind == UsbKindHub)
        connection = static_cast<const UsbHubRecord*>(record)->connection;
    else if (kind == UsbKindDevice)
        connection = static_cast<const UsbDeviceRecord*>(record)->connection;
    // Without a connection block, as for controllers and root hubs, the node counts as occupied
    // and stays visible.
    return connection && u32(connection + 31) == 0;
}

// Inserts one CR LF where a text wider than the column's room would be cut.
bool breakLine(QString& text, const QFontMetrics& fm, int room)
{
    const int width = fm.boundingRect(text).width();
    if (width < room || text.isEmpty())
        return false;
    // Places the break in proportion: 60 characters of 490 px in a room of 245 are split after 30.
    // The product is taken in 64 bits so that a long text cannot overflow it.
    text.insert(int(qint64(text.size()) * room / width), QStringLiteral("\r\n"));
    return true;
}

} // namespace

DTUsbBasicInfoDlg::DTUsbBasicInfoDlg(CUsbBasicDetectInfo* pDetectInfo, bool bTextOnly, QWidget* parent)
    : ZYQCustomMainWindow(parent)
    , bTextOnly(bTextOnly)
    , m_pDetectInfo(pDetectInfo)
{
    YVS_ASSERT(initUI(), return);
}

bool DTUsbBasicInfoDlg::initUI()
{
    if (!m_pDetectInfo || !cTitleBar())
        return false;
    {
        // The library the detector built the tree with says how long its buffers are.
        QMutexLocker lock(&dtDetectorLock());
        // The library pointer is shared, so it is read under the lock. The function pointer is
        // used later without the lock and holds as long as the library stays loaded; a missing
        // symbol leaves it null.
        QLibrary* lib = dtDetector().nicCfgLib;
        if (lib && lib->isLoaded())
            m_blockLength = reinterpret_cast<uint64_t (*)(const void*)>(lib->resolve("nicCfgBlockLength"));
    }
    retranslateTexts();
    cTitleBar()->cSetTitleControls(4);
    cSetButtons(ButtonsOK);
    setFixedSize(854, 565);
    return createViews() && createConnections() && createLayout();
}

bool DTUsbBasicInfoDlg::createViews()
{
    m_pTable = new ZYQCustomTableWidget(0, 2, this);
    m_pTable->setObjectName(QStringLiteral("DTUsbBasicTable"));
    m_pTable->setColumnWidth(0, 220);
    m_pTable->setColumnWidth(1, 253);
    m_pTable->setFixedSize(483, 440);
    m_pTable->horizontalHeader()->hide();
    m_pTable->verticalHeader()->hide();
    m_pTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_pTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The columns fill the table; the vertical scroll bar takes only their margin.
    m_pTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pTable->setItemDelegate(new DTUsbBasicDelegate(m_pTable));
    ZYQCustomQssHelper::cSetStyleSelector(m_pTable, QStringLiteral("USBController"));
    m_pTable->ensurePolished(); // rows are measured in the theme's font

    m_pTree = new ZYQCustomTreeWidget(this);
    m_pTree->setObjectName(QStringLiteral("DTUsbBasicTree"));
    m_pTree->setHeaderHidden(true);
    m_pTree->setColumnCount(1);
    m_pTree->setFixedSize(334, 458);
    // Long controller names scroll rather than being cut.
    m_pTree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_pTree->header()->setStretchLastSection(false);
    ZYQCustomQssHelper::cSetStyleSelector(m_pTree, QStringLiteral("USBController"));

    buildTree(static_cast<const UsbTreeItem*>(m_pDetectInfo->rootItem), m_pTree->invisibleRootItem());
    m_pTree->expandAll();
    if (QTreeWidgetItem* first = m_pTree->topLevelItem(0)) {
        m_pTree->setCurrentItem(first);
        // The selection signal is not connected yet, so the first item is shown by hand.
        showItemInfo(first);
    }
    return true;
}

bool DTUsbBasicInfoDlg::createConnections()
{
    return bool(connect(m_pTree, &QTreeWidget::itemSelectionChanged, this, &DTUsbBasicInfoDlg::onTreeSelectionChanged));
}

bool DTUsbBasicInfoDlg::createLayout()
{
    auto* central = new QWidget;
    auto* outer = new QVBoxLayout(central);
    // The tree's 334 px and the table's 483 make 817, just within the 818 that two margins of 18
    // leave of 854.
    outer->setContentsMargins(18, 18, 18, 20);
    outer->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_pTree);
    auto* tableBox = new QHBoxLayout;
    tableBox->setContentsMargins(0, 13, 0, 0);
    tableBox->setSpacing(0);
    tableBox->addWidget(m_pTable, 0, Qt::AlignTop);
    row->addLayout(tableBox);
    outer->addLayout(row);
    outer->addStretch();
    cSetCentralWidget(central);
    return true;
}

// Bytes in a library buffer, or 0 for a null block or when the library cannot tell. A check for a
// minimum length then fails, and that part is left out. Larger lengths are cut to INT32_MAX to fit
// the int.
int DTUsbBasicInfoDlg::blockLength(const void* block) const
{
    if (!block || !m_blockLength)
        return 0;
    return int(qMin<uint64_t>(m_blockLength(block), uint64_t(INT32_MAX)));
}

QString DTUsbBasicInfoDlg::libraryText(const char16_t* text) const
{
    if (!text)
        return QString();
    // Inside its buffer when the library says how long it is.
    const int units = m_blockLength ? blockLength(text) / 2 : INT32_MAX;
    // Stops at the terminating zero or at the buffer's end, whichever is first: a block of 20
    // bytes gives at most 10 units. Without the length function only the zero ends the text.
    int n = 0;
    while (n < units && text[n])
        ++n;
    return QString::fromUtf16(text, n);
}

// The given node itself gets no item, just its children. A skipped child takes its whole subtree
// with it, since the recursion comes after the test.
void DTUsbBasicInfoDlg::buildTree(const UsbTreeItem* node, QTreeWidgetItem* parent)
{
    if (!node || !parent)
        return;
    for (const UsbTreeLink* link = node->children; link; link = link->next) {
        const UsbTreeItem* child = link->child;
        if (!child || !child->record || isEmptyPort(child->record))
            continue;
        auto* item = new QTreeWidgetItem(parent, QStringList(libraryText(child->name)));
        item->setData(0, kRecordRole, QVariant::fromValue<quint64>(quint64(quintptr(child->record))));
        buildTree(child, item);
    }
}

void DTUsbBasicInfoDlg::onTreeSelectionChanged()
{
    showItemInfo(m_pTree->currentItem());
}

// Refills the table from the item's record. With bTextOnly the rows are appended to m_lines
// instead, which addTreeText empties around the call; the table must exist even then.
void DTUsbBasicInfoDlg::showItemInfo(QTreeWidgetItem* item)
{
    if (!m_pTable || !item || item == m_pTree->invisibleRootItem())
        return;
    const auto* record = reinterpret_cast<const uint8_t*>(quintptr(item->data(0, kRecordRole).toULongLong()));
    if (!record)
        return;
    m_pTable->setRowCount(0);
    const int32_t kind = *reinterpret_cast<const int32_t*>(record);
    // A record shorter than its kind's layout is not read (when the library can say).
    static const size_t kSizes[] = {sizeof(UsbControllerRecord), sizeof(UsbRootHubRecord), sizeof(UsbHubRecord),
        sizeof(UsbDeviceRecord)};
    // The kind is the index into kSizes, so the sizes stand in the order of the kinds. A kind
    // outside the range skips the test and ends in the default case, with no rows.
    if (kind >= 0 && kind <= UsbKindDevice && m_blockLength && size_t(blockLength(record)) < kSizes[kind])
        return;
    switch (kind) {
    case UsbKindController: {
        const auto* c = reinterpret_cast<const UsbControllerRecord*>(record);
        addInfoRow(QStringLiteral("DriverKey:"), libraryText(c->driverKey));
        addInfoRow(QStringLiteral("VendorID:"), hexText(c->vendorId, 1));
        addInfoRow(QStringLiteral("DeviceID:"), hexText(c->deviceId, 1));
        addInfoRow(QStringLiteral("SubSysID:"), hexText(c->subsystemId, 1));
        addInfoRow(QStringLiteral("Revision:"), hexText(c->revision, 1));
        for (const DebugPortRow& row : kUsbDebugPortTable) {
            if (row.vendorId == c->vendorId && row.deviceId == c->deviceId)
                addInfoRow(QStringLiteral("DebugPort:"), QString::number(row.port));
        }
        break;
    }
    case UsbKindRootHub:
    case UsbKindHub: {
        // Both hub kinds are read through UsbRootHubRecord, which relies on UsbHubRecord starting
        // with the same fields.
        const auto* hub = reinterpret_cast<const UsbRootHubRecord*>(record);
        const bool external = hub->kind == UsbKindHub;
        addInfoRow(external ? QStringLiteral("External Hub:") : QStringLiteral("Root Hub:"), libraryText(hub->hubName));
        // The hub information is read only when its record holds all of it.
        if (hub->nodeInformation && blockLength(hub->nodeInformation) >= kNodeInformationSize) {
            showHubInfo(hub->nodeInformation + kHubDescriptorOffset);
            // A capability block under 4 bytes is passed as null; a null block has length 0 and
            // ends up the same.
            showHubCapabilities(blockLength(hub->capabilitiesEx) >= 4 ? hub->capabilitiesEx : nullptr,
                blockLength(hub->capabilities) >= 4 ? hub->capabilities : nullptr);
        }
        if (!external)
            break;
        // An external hub also hangs on a port, so its port data follows, read through its full
        // layout.
        const auto* r = reinterpret_cast<const UsbHubRecord*>(record);
        showPortInfo(r->connection, r->configuration, r->strings);
        break;
    }
    case UsbKindDevice: {
        const auto* r = reinterpret_cast<const UsbDeviceRecord*>(record);
        showPortInfo(r->connection, r->configuration, r->strings);
        break;
    }
    default:
        break;
    }
}

// A port's connection block, then its configuration set behind the request's head.
void DTUsbBasicInfoDlg::showPortInfo(
    const uint8_t* connection, const uint8_t* configuration, const UsbStringNode* strings)
{
    if (connection)
        showConnectionInfo(connection, blockLength(connection), strings);
    if (configuration)
        showConfigDescriptors(configuration + kDescriptorRequestHead,
            blockLength(configuration) - kDescriptorRequestHead, strings);
}

// Adds one row, or with bTextOnly one line of text, where an empty pair becomes a spacer line. A
// row without a value spans both columns.
void DTUsbBasicInfoDlg::addInfoRow(const QString& label, const QString& value)
{
    if (bTextOnly) {
        m_lines << ((label.isEmpty() && value.isEmpty()) ? QStringLiteral("  ") : label + QStringLiteral("    ") + value);
        return;
    }
    const int row = m_pTable->rowCount();
    m_pTable->insertRow(row);
    m_pTable->setRowHeight(row, kRowHeight);
    const QFontMetrics fm(m_pTable->font());
    QString labelText = label, valueText = value;
    // Label and value are broken in separate steps, because joining the calls with || would leave
    // the value unbroken whenever the label breaks.
    if (breakLine(labelText, fm, kLabelWidth))
        m_pTable->setRowHeight(row, kWrappedRowHeight);
    if (breakLine(valueText, fm, kValueWidth))
        m_pTable->setRowHeight(row, kWrappedRowHeight);
    m_pTable->setItem(row, 0, new QTableWidgetItem(labelText));
    m_pTable->setItem(row, 1, new QTableWidgetItem(valueText));
    if (value.isEmpty())
        m_pTable->setSpan(row, 0, 1, 2);
}

QStringList DTUsbBasicInfoDlg::takeLines()
{
    QStringList lines;
    lines.swap(m_lines);
    return lines;
}

// Needs bTextOnly: otherwise the details go to the table and the boxes are missing. Items are
// numbered from 1, so the first one reads "|----1: " and its name, and its first child "|
// |----1-1: " and its name.
QStringList DTUsbBasicInfoDlg::getTreeText()
{
    QStringList out{QStringLiteral("  ")};
    for (int i = 0; i < m_pTree->topLevelItemCount(); ++i)
        addTreeText(m_pTree->topLevelItem(i), 1, QStringLiteral("%1: ").arg(i + 1), out);
    const QString spacer = treePrefix(1, false, false);
    out << spacer << spacer << QStringLiteral("  ");
    return out;
}

// One item of the text form: its spacer lines, its numbered line, its information box,
// then its children one level deeper.
void DTUsbBasicInfoDlg::addTreeText(QTreeWidgetItem* item, int nDepth, const QString& strNumber, QStringList& out)
{
    const QString spacer = treePrefix(nDepth, false, false);
    out << spacer << spacer << treePrefix(nDepth, true, false) + strNumber + item->text(0);
    // createViews has already shown the first item and left its lines here; they must not end up
    // in this item's box.
    m_lines.clear();
    showItemInfo(item);
    out << textBlockLines(nDepth, item->childCount() > 0, m_lines);
    m_lines.clear();
    const QString prefix = strNumber.left(strNumber.size() - 2) + QLatin1Char('-'); // "1: " -> "1-"
    for (int i = 0; i < item->childCount(); ++i)
        addTreeText(item->child(i), nDepth + 1, prefix + QStringLiteral("%1: ").arg(i + 1), out);
}

// Touches the title alone, so initUI can call it before the tree and table exist.
void DTUsbBasicInfoDlg::retranslateTexts()
{
    cTitleBar()->cSetTitleText(tr("USB Controller Info"));
}

void DTUsbBasicInfoDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTexts();
    ZYQCustomMainWindow::changeEvent(event);
}
