/*
 * Shows check results as a two-level tree, answers clicks on the row buttons and writes a text
 * report. initTree builds the rows once; afterwards setItemResult stores a record's address,
 * severity and icon in the row, and the counting, reporting and click code read them back from
 * there. Rows and buttons meet through the item bit, which is both a row role and the key of
 * m_mapButtons. Because rows hold bare addresses, resetResults has to run before the records go
 * away. A button's user data remembers whether its action applies, and setButtonsEnabled turns
 * that into the enabled state.
 */
#include "DTOneKeyResultTree.h"

#include "CEnvDetectInfo.h"
#include "CSDKPathDetectInfo.h"
#include "COnekeyResultDelegate.h"
#include "DTCheckItems.h"
#include "DTEnvCheckDlg.h"
#include "DTJumbPacketDlg.h"
#include "DTNetRateDlg.h"
#include "DTOperateThread.h"
#include "DTSDKFileClearDlg.h"
#include "DTTextTable.h"
#include "DTUSBDriverDlg.h"
#include "DTUsbBasicInfoDlg.h"
#include "StructOperateParam.h"

#include <CJumboPacketDetectInfo.h>
#include <CNetworkSpeedDetectInfo.h>
#include <CSystemDetectInfo.h>
#include <CUSBControllerDriverInfo.h>
#include <CUsbBasicDetectInfo.h>
#include <HostToolLaunchers.h>
#include <ZYQCustom.h>
#include <ZYQCustomMessageBox.h>
#include <ZYQCustomPushButton.h>
#include <ZYQCustomSaveDoneHintDlg.h>

#include <QEvent>
#include <QHeaderView>
#include <QSaveFile>
#include <QTextStream>

namespace {

// One item row: bit is the check item's flag, stored as ItemBitRole and used as the button key;
// category must be one of the values in kCategories.
struct ItemRow {
    int bit;
    int category;
};

// The rows in their fixed order; the report numbers them by category and position.
const ItemRow kRows[] = {{ItemSDKFilePath, 1}, {ItemSDKEnv, 1}, {ItemGigEDriver, 2}, {ItemU3VDriver, 2},
    {ItemUSBControllerDriver, 2}, {ItemUSBController, 4}, {ItemFirewall, 4}, {ItemJumboFrame, 4}, {ItemLineRate, 4},
    {ItemSystemInfo, 4}};
// The values are single bits, so a caller can combine them into the mask that setCategoriesVisible
// tests. A category used in kRows but absent here would give initTree a null parent, and the row
// would not join the tree.
const int kCategories[] = {1, 2, 4};

// Indexed by severity 0, 1 or 2. The -1 of a row without a result has no icon and must not be used
// as an index.
const char* const kIcons[] = {":/DT/DiagnosticTool/ResultNormal.png", ":/DT/DiagnosticTool/ResultMedium.png",
    ":/DT/DiagnosticTool/ResultSerious.png"};
// The report file is opened without text mode, so these two characters reach the disk as they are
// on each platform.
const char kLineEnd[] = "\r\n";

QString gbps(int mbps)
{
    return DTNetRateDlg::rateText(mbps);
}

} // namespace

// Stays at global scope, because Q_INIT_RESOURCE declares a function that would not be found at
// link time from inside a namespace.
void dtInitResources()
{
    Q_INIT_RESOURCE(Diagnostic);
}

// Must agree with the rows of each category in kRows, 2 + 3 + 5 = 10. The page adds these numbers
// up as the range of its progress bar, so a wrong one would make the bar end short or run over. An
// unknown category counts as 0.
int categoryItemCount(int nCategory)
{
    switch (nCategory) {
    case 1: return 2;
    case 2: return 3;
    case 4: return 5;
    default: return 0;
    }
}

// Tells which failed checks the page may queue for its repair run. The other items can fail too
// and still count as exceptions, but they are not added to the repair mask.
bool isOptimizableItem(int nItem)
{
    return nItem == ItemSDKFilePath || nItem == ItemSDKEnv || nItem == ItemGigEDriver || nItem == ItemU3VDriver
        || nItem == ItemJumboFrame;
}

DTOneKeyResultTree::DTOneKeyResultTree(QWidget* parent)
    : ZYQCustomTreeWidget(parent)
{
    dtInitResources();
    initTree();
}

// Translates at the time of the call, so a row keeps its old wording until retranslateItem asks
// again. An unknown item gives an empty string.
QString DTOneKeyResultTree::itemName(int nItem)
{
    switch (nItem) {
    case ItemSDKFilePath: return tr("SDK File Saving Path");
    case ItemSDKEnv: return tr("SDK Environment Variables");
    case ItemGigEDriver: return tr("GigE Vision Driver Status");
    case ItemU3VDriver: return tr("USB3 Vision Driver Status");
    case ItemUSBControllerDriver: return tr("USB3.0 Controller Driver Version");
    case ItemUSBController: return tr("USB Controller Info");
    case ItemFirewall: return tr("PC Firewall Status");
    case ItemJumboFrame: return tr("Jumbo Frame");
    case ItemLineRate: return tr("Network Line Rate");
    case ItemSystemInfo: return tr("Systm Info");
    default: return QString();
    }
}

QString DTOneKeyResultTree::categoryName(int nCategory)
{
    switch (nCategory) {
    case 1: return tr("SDK Diagnosis");
    case 2: return tr("Driver Diagnosis");
    case 4: return tr("PC System Diagnosis");
    default: return QString();
    }
}

// Chooses the button text and, through pEnable, whether the button has something to do. A normal
// GigE driver gives "Installed" and false, a failed one "Install Driver" and true. The firewall
// item is information alone and gives false either way. An unknown item gives an empty text and
// false.
QString DTOneKeyResultTree::actionName(bool bIsNormal, int nItem, bool* pEnable)
{
    QString text;
    bool enable = true;
    switch (nItem) {
    case ItemSDKFilePath:
        text = bIsNormal ? tr("Normal") : tr("Check and Clear");
        enable = !bIsNormal;
        break;
    case ItemSDKEnv:
    case ItemJumboFrame: text = bIsNormal ? tr("Check") : tr("Check and Repair"); break;
    case ItemGigEDriver:
    case ItemU3VDriver:
        text = bIsNormal ? tr("Installed") : tr("Install Driver");
        enable = !bIsNormal;
        break;
    case ItemUSBControllerDriver: text = bIsNormal ? tr("Check") : tr("Check and Upgrade"); break;
    case ItemLineRate:
        text = bIsNormal ? tr("Normal") : tr("View Solution");
        enable = !bIsNormal;
        break;
    case ItemUSBController:
    case ItemSystemInfo: text = tr("Check"); break;
    case ItemFirewall:
        text = bIsNormal ? tr("Disabled") : tr("Enabled");
        enable = false;
        break;
    default: enable = false; break;
    }
    // retranslateItem wants the text alone and passes null.
    if (pEnable)
        *pEnable = enable;
    return text;
}

QSize DTOneKeyResultTree::buttonSize() const
{
    return ZYQCustom::language() == ZYQCustom::Chinese ? QSize(86, 24) : QSize(120, 24);
}

void DTOneKeyResultTree::initTree()
{
    setItemDelegate(new COnekeyResultDelegate(this));
    setObjectName(QStringLiteral("DTResultTree"));
    setFrameShape(QFrame::NoFrame);
    setHeaderHidden(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setColumnCount(2);
    setIconSize(QSize(30, 30));
    // The page's light lower panel shows through; texts are dark on it.
    cSetBackgroundColor(QStringLiteral("#F2F3F5"));
    cSetFontColor(QStringLiteral("#4C4C4C"));
    cSetBorderWidth(0);
    header()->setSectionResizeMode(QHeaderView::Stretch);
    QMap<int, QTreeWidgetItem*> categories;
    for (int category : kCategories) {
        auto* row = new QTreeWidgetItem(invisibleRootItem());
        row->setFlags(row->flags() & ~Qt::ItemIsSelectable);
        // -1 keeps a category row from matching a real item bit in findItem.
        row->setData(0, ItemBitRole, -1);
        row->setText(0, categoryName(category));
        row->setData(0, CategoryRole, category);
        categories[category] = row;
    }
    for (const ItemRow& r : kRows) {
        auto* row = new QTreeWidgetItem(categories[r.category]);
        row->setFlags(row->flags() & ~Qt::ItemIsSelectable);
        row->setData(0, ItemBitRole, r.bit);
        // Item rows carry -1 here and category rows their category value; itemDetectInfo and
        // setItemFailure tell the two kinds apart by this.
        row->setData(0, CategoryRole, -1);
        row->setData(0, DetectInfoRole, quint64(0));
        // An unset role would read back as 0, which is the normal severity, and countBySeverity
        // would then count rows that were not checked yet.
        row->setData(0, SeverityRole, -1);
        row->setText(0, itemName(r.bit));
        // setItemWidget hands the button over to the view, while m_mapButtons keeps a plain
        // pointer for lookups by item.
        ZYQCustomPushButton* button = actionButton(r.bit);
        setItemWidget(row, 1, button);
        connect(button, &QPushButton::clicked, this, &DTOneKeyResultTree::onDealWithBtnClicked);
    }
    expandAll();
    updateGeometries();
}

// Returns the item's button and makes it on first use. The variable is a reference to the map
// slot, so assigning the new button also stores it. Asking for an item without a row would leave
// an extra button that is in the map but in no row.
ZYQCustomPushButton* DTOneKeyResultTree::actionButton(int nItem)
{
    ZYQCustomPushButton*& button = m_mapButtons[nItem];
    if (!button) {
        button = new ZYQCustomPushButton(this, 0);
        button->setObjectName(QStringLiteral("DTAction%1").arg(nItem));
        button->setFixedSize(buttonSize());
        // The longest action names need the whole width of the button.
        button->cSetAttributeValue(QStringLiteral("Padding"), QStringLiteral("0px"));
        // Disabled, blank and marked "0" until a result arrives; setButtonsEnabled leaves a button
        // marked "0" disabled.
        button->setEnabled(false);
        button->cSetUserData(QStringLiteral("0"));
    }
    return button;
}

// Walks the whole tree, hidden rows included, and returns the first match or null. The const_cast
// is there because the iterator takes a non-const tree; nothing is changed.
QTreeWidgetItem* DTOneKeyResultTree::findItem(int nItem) const
{
    for (QTreeWidgetItemIterator it(const_cast<DTOneKeyResultTree*>(this)); *it; ++it) {
        if ((*it)->data(0, ItemBitRole).toInt() == nItem)
            return *it;
    }
    return nullptr;
}

// Turns the stored number back into the record's address. A stored 0 becomes null, which callers
// read as "no result yet"; a null or category row gives null as well. The address is not checked,
// so the record must still exist.
CDetectInfo* DTOneKeyResultTree::itemDetectInfo(QTreeWidgetItem* pItem) const
{
    if (!pItem || pItem->data(0, CategoryRole).toInt() != -1)
        return nullptr;
    return reinterpret_cast<CDetectInfo*>(quintptr(pItem->data(0, DetectInfoRole).toULongLong()));
}

// Changes the look alone. Whether the button can be pressed is decided in setButtonsEnabled.
void DTOneKeyResultTree::setButtonActive(bool bActive, ZYQCustomPushButton* pButton)
{
    if (bActive) {
        // Dark text: white on the lime green is not readable.
        pButton->cSetFontColor(QStringLiteral("#333333"), ZYQCustom::StatusNormal);
        pButton->cSetBackgroundColor(QStringLiteral("#D0DF00"), ZYQCustom::StatusNormal);
    } else {
        pButton->cSetFontColor(QStringLiteral("#6B6B6B"), ZYQCustom::StatusNormal);
        pButton->cSetBackgroundColor(QStringLiteral("#F3F3F3"), ZYQCustom::StatusNormal);
    }
    pButton->cSetFontSize(12);
}

// Puts a record into its row; used for a fresh detection, after a repair and after a row's own
// dialog. The row keeps the address and not a copy, so later reads see changes made to the record.
// A null record or one whose item has no row is ignored.
void DTOneKeyResultTree::setItemResult(CDetectInfo* pInfo)
{
    if (!pInfo)
        return;
    QTreeWidgetItem* row = findItem(pInfo->checkItem);
    if (!row)
        return;
    row->setData(0, DetectInfoRole, quint64(quintptr(pInfo)));
    clearItemFailure(row);
    ZYQCustomPushButton* button = actionButton(pInfo->checkItem);
    bool flag = false;
    button->setText(actionName(pInfo->status, pInfo->checkItem, &flag));
    setButtonActive(flag, button);
    // Remembered rather than applied: the button is not enabled here, since results also arrive
    // while a run is still going. The page calls setButtonsEnabled(true) at the end of the run.
    button->cSetUserData(flag ? QStringLiteral("1") : QStringLiteral("0"));
    // A passed check is 0, a failed one 1, and a failed SDK file path 2. A failed jumbo frame
    // check thus gets the second icon and a failed path check the third.
    const int severity = pInfo->status ? 0 : (pInfo->checkItem == ItemSDKFilePath ? 2 : 1);
    row->setData(0, SeverityRole, severity);
    row->setIcon(0, QIcon(QLatin1String(kIcons[severity])));
    // Comes after the severity is stored, because the count is taken afresh from the children's
    // roles.
    updateCategoryCount(row->parent());
    // The icon makes the row taller; the view moves no item widget for that itself.
    updateEditorGeometries();
}

void DTOneKeyResultTree::setItemFailure(int nItem, const QString& strWhy)
{
    QTreeWidgetItem* row = findItem(nItem);
    // Category rows keep their exception count in the same role, so a failure text must not land
    // on one. The check also covers an nItem of -1, for which findItem would return a category
    // row.
    if (!row || row->data(0, CategoryRole).toInt() != -1)
        return;
    row->setData(0, ExceptionTextRole, tr(" (Repair failed: %1)").arg(strWhy));
    row->setToolTip(0, strWhy);
}

void DTOneKeyResultTree::clearItemFailure(QTreeWidgetItem* pItem)
{
    pItem->setData(0, ExceptionTextRole, QString());
    pItem->setToolTip(0, QString());
}

// Recounts from the children instead of adjusting a number, so replacing a result cannot count it
// twice. Severities 0, 1, 1, -1 and 0 give 2, and the text becomes " (2 Exception(s))"; with no
// exception the text is emptied. A null category is ignored.
void DTOneKeyResultTree::updateCategoryCount(QTreeWidgetItem* pCategory)
{
    if (!pCategory)
        return;
    int count = 0;
    for (int i = 0; i < pCategory->childCount(); ++i) {
        const int s = pCategory->child(i)->data(0, SeverityRole).toInt();
        if (s == 1 || s == 2)
            ++count;
    }
    pCategory->setData(0, ExceptionTextRole, count > 0 ? tr(" (%1 Exception(s))").arg(count) : QString());
}

// Takes the tree back to its state before a run. The records are let go and not deleted, as they
// belong to the thread.
void DTOneKeyResultTree::resetResults()
{
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if ((*it)->childCount() > 0 || (*it)->data(0, CategoryRole).toInt() != -1)
            continue;
        (*it)->setData(0, DetectInfoRole, quint64(0));
        (*it)->setData(0, SeverityRole, -1);
        (*it)->setIcon(0, QIcon());
        clearItemFailure(*it);
    }
    // Needs the severities already at -1, so that the counts come out as 0 and the category texts
    // are emptied.
    for (int i = 0; i < topLevelItemCount(); ++i)
        updateCategoryCount(topLevelItem(i));
    // qAsConst keeps the loop from detaching the map.
    for (ZYQCustomPushButton* button : qAsConst(m_mapButtons)) {
        button->setText(QString());
        button->setEnabled(false);
        setButtonActive(false, button);
        button->cSetUserData(QStringLiteral("0"));
    }
    updateEditorGeometries();
}

// Shows the categories whose bit is in the mask. With 5, categories 1 and 4 stay and 2 is hidden,
// since 5 & 2 is 0.
void DTOneKeyResultTree::setCategoriesVisible(int nCategories)
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = topLevelItem(i);
        row->setHidden(!(nCategories & row->data(0, CategoryRole).toInt()));
    }
}

// Enabling reaches just the buttons whose last result left "1" in their user data, so an
// "Installed" or firewall button stays disabled. Disabling reaches them all and keeps the marks
// for the next call.
void DTOneKeyResultTree::setButtonsEnabled(bool bEnable)
{
    for (ZYQCustomPushButton* button : qAsConst(m_mapButtons))
        button->setEnabled(bEnable && button->cUserData() == QLatin1String("1"));
}

// Counts what the user can see: hidden categories are passed over, so the page's totals fit the
// chosen scope.
int DTOneKeyResultTree::countBySeverity(int nSeverity) const
{
    int count = 0;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* category = topLevelItem(i);
        if (category->isHidden())
            continue;
        for (int j = 0; j < category->childCount(); ++j) {
            QTreeWidgetItem* row = category->child(j);
            if (!row->isHidden() && row->data(0, SeverityRole).toInt() == nSeverity)
                ++count;
        }
    }
    return count;
}

// Builds the report's detail lines for one row, or an empty list for a category row or a row
// without a result. The casts rely on checkItem naming the record's real type and are not checked
// at run time, so a record must carry the item that matches its class.
QStringList DTOneKeyResultTree::resultLines(QTreeWidgetItem* pItem)
{
    QStringList lines;
    CDetectInfo* info = itemDetectInfo(pItem);
    if (!info)
        return lines;
    const QString indent = QStringLiteral("    ");
    switch (info->checkItem) {
    case ItemSDKFilePath: {
        auto* sdk = static_cast<CSDKPathDetectInfo*>(info);
        lines << (info->status ? QStringLiteral(" No other SDK files were found") : QStringLiteral("The Other SDK Files :"));
        // The key is the file and the values are its folders, one line for each non-empty folder:
        // key "b.dll" with folder "C:/a" gives "    C:/a/b.dll".
        for (auto it = sdk->mapSDKPath.cbegin(); it != sdk->mapSDKPath.cend(); ++it) {
            for (const QString& folder : it.value()) {
                if (!folder.isEmpty())
                    lines << indent + folder + QLatin1Char('/') + it.key();
            }
        }
        break;
    }
    case ItemSDKEnv: {
        auto* env = static_cast<CEnvDetectInfo*>(info);
        lines << (info->status ? QStringLiteral("Environment Variables are correct")
                               : QStringLiteral("The following environment variables are exceptional:"));
        for (auto it = env->mapEnvNeeded.cbegin(); it != env->mapEnvNeeded.cend(); ++it) {
            for (const QString& value : it.value()) {
                if (!value.isEmpty())
                    lines << indent + it.key() + QLatin1Char('=') + value;
            }
        }
        break;
    }
    case ItemGigEDriver:
        lines << (info->status ? QStringLiteral("GigE driver is installed.") : QStringLiteral(" GigE driver is not installed."));
        break;
    case ItemU3VDriver:
        lines << (info->status ? QStringLiteral("USB driver is installed.") : QStringLiteral(" USB driver is not installed."));
        break;
    case ItemUSBControllerDriver: {
        auto* usb = static_cast<CUSBControllerDriverInfo*>(info);
        lines << QStringLiteral("Name     : ") + usb->description << QStringLiteral("Provider : ") + usb->provider
              << QStringLiteral("Date     : ") + usb->date << QStringLiteral("Version  : ") + usb->version;
        break;
    }
    case ItemLineRate: {
        auto* speed = static_cast<CNetworkSpeedDetectInfo*>(info);
        for (auto it = speed->mapSpeed.cbegin(); it != speed->mapSpeed.cend(); ++it)
            lines << it.key() + QStringLiteral(" : ") + gbps(it.value());
        break;
    }
    case ItemJumboFrame: {
        auto* jumbo = static_cast<CJumboPacketDetectInfo*>(info);
        // A state of 1 counts as enabled and gets its size from the second map under the same key;
        // other values read as not enabled.
        for (auto it = jumbo->mapJumboState.cbegin(); it != jumbo->mapJumboState.cend(); ++it) {
            lines << it.key() + QStringLiteral(" : ")
                    + (it.value() == 1
                            ? QStringLiteral("The Jumbo Packet is enabled(value = %1)").arg(jumbo->mapJumboSize.value(it.key()))
                            : QStringLiteral("The Jumbo Packet isn't enabled"));
        }
        break;
    }
    case ItemUSBController: {
        // The dialog is built for its text alone and is not shown.
        DTUsbBasicInfoDlg dlg(static_cast<CUsbBasicDetectInfo*>(info), true, this);
        lines << dlg.getTreeText();
        break;
    }
    case ItemFirewall:
        lines << (info->status ? QStringLiteral("The firewall hasn't been opened") : QStringLiteral("The firewall has been opened"));
        break;
    case ItemSystemInfo: {
        auto* sys = static_cast<CSystemDetectInfo*>(info);
        lines << QStringLiteral("CPU               : ") + sys->cpu << QStringLiteral("CPU Core Number   : ") + sys->numOfCpu
              << QStringLiteral("Available Memory  : ") + sys->availableMemory
              << QStringLiteral("Endianess         : ") + sys->byteOrder
              << QStringLiteral("Operating System  : ") + sys->operatingSystem
              << QStringLiteral("Graphic Chipset   : ") + sys->graphicsChips
              << QStringLiteral("Screen Resolution : ") + sys->resolution;
        break;
    }
    default: break;
    }
    return lines;
}

// Joins the visible categories and their rows into one text. The names come from the rows and
// follow the interface language, while most detail lines are fixed English.
QString DTOneKeyResultTree::reportText()
{
    const QString nl = QLatin1String(kLineEnd);
    const QString g1 = treePrefix(1, false, false);
    const QString g1b = treePrefix(1, true, false);
    const QString g2 = treePrefix(2, false, false);
    const QString g2b = treePrefix(2, true, false);
    QString text = nl;
    // The number is the position in the tree, not the category value, and hidden categories still
    // use theirs up. The firewall row is therefore "3-2" although its category is 4, whichever
    // categories were checked.
    for (int n = 1; n <= topLevelItemCount(); ++n) {
        QTreeWidgetItem* category = topLevelItem(n - 1);
        if (category->isHidden())
            continue;
        text += g1 + nl;
        text += g1b + QStringLiteral("%1: ").arg(n) + category->text(0) + nl;
        text += g2 + nl;
        for (int m = 1; m <= category->childCount(); ++m) {
            QTreeWidgetItem* row = category->child(m - 1);
            text += g2 + nl;
            text += g2b + QStringLiteral("%1-%2: ").arg(n).arg(m) + row->text(0) + nl;
            text += textBlock(2, false, resultLines(row));
            text += g2 + nl;
        }
        text += g1 + nl;
    }
    return text;
}

void DTOneKeyResultTree::exportResult(const QString& strPath)
{
    // Whole or not at all: a failed write leaves no half report and an earlier one as it was.
    QSaveFile file(strPath);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QTextStream out(&file);
    // Set before the first write, so that folder and adapter names outside the system's code page
    // survive.
    out.setCodec("UTF-8");
    out << reportText();
    // The stream buffers its output. Without the flush the status would not yet show a failed
    // write, and commit could put an incomplete report in place.
    out.flush();
    if (out.status() != QTextStream::Ok || !file.commit()) {
        // Opened but not written, as on a full disk: the user is told, not left to guess.
        qWarning("%s could not be written: %s", qUtf8Printable(strPath), qUtf8Printable(file.errorString()));
        ZYQCustomMessageBox::simple(this, tr("Failed to save the file."), QString(), QString(), 3);
        return;
    }
    ZYQCustomSaveDoneHintDlg hint(this, QString(), QString());
    hint.SetMsgText(tr("Diagnosis result is exported."), strPath, false);
    hint.exec();
}

// Finds the item from the sender, so it works as a slot and does nothing when called directly. The
// path, environment and jumbo frame dialogs break to the common end, where the row is refreshed;
// the other cases return by themselves.
void DTOneKeyResultTree::onDealWithBtnClicked()
{
    auto* button = qobject_cast<ZYQCustomPushButton*>(sender());
    const int nItem = m_mapButtons.key(button, 0);
    if (!button || nItem == 0)
        return;
    CDetectInfo* info = itemDetectInfo(findItem(nItem));
    if (!info)
        return;
    switch (nItem) {
    case ItemSDKFilePath: {
        DTSDKFileClearDlg dlg(static_cast<CSDKPathDetectInfo*>(info), this);
        dlg.exec();
        break;
    }
    case ItemSDKEnv: {
        DTEnvCheckDlg dlg(static_cast<CEnvDetectInfo*>(info), this);
        dlg.exec();
        break;
    }
    case ItemJumboFrame: {
        DTJumbPacketDlg dlg(static_cast<CJumboPacketDetectInfo*>(info), this);
        dlg.exec();
        break;
    }
    case ItemGigEDriver:
    case ItemU3VDriver: {
        StructOperateParam param;
        param.bIsDetecting = false;
        param.nItems = nItem;
        param.pParent = this;
        param.strLoadingText = nItem == ItemGigEDriver ? tr("Installing GigE driver...") : tr("Installing USB driver...");
        // This is the same record the row points to, so setItemResult below shows what the
        // operation left in it.
        param.mapDetectInfo.insert(nItem, info);
        DTOperateThread::execOperate(param);
        setItemResult(info);
        emit sigRemoveOptimizeItem(nItem);
        return;
    }
    case ItemUSBControllerDriver: {
        DTUSBDriverDlg dlg(static_cast<CUSBControllerDriverInfo*>(info), this);
        dlg.exec();
        return;
    }
    case ItemLineRate: {
        DTNetRateDlg dlg(*static_cast<CNetworkSpeedDetectInfo*>(info), this);
        dlg.exec();
        return;
    }
    case ItemUSBController: {
        DTUsbBasicInfoDlg dlg(static_cast<CUsbBasicDetectInfo*>(info), false, this);
        dlg.exec();
        return;
    }
    case ItemSystemInfo: LaunchSystemInfo(); return;
    default: return;
    }
    // The dialog worked on the row's own record, so the row is drawn again from it. If the item is
    // now normal, the page is told to drop it from the coming repair run.
    setItemResult(info);
    if (info->status)
        emit sigRemoveOptimizeItem(nItem);
}

void DTOneKeyResultTree::retranslateItem(QTreeWidgetItem* pItem, int nItem)
{
    if (!pItem)
        return;
    pItem->setText(0, itemName(nItem));
    ZYQCustomPushButton* button = actionButton(nItem);
    button->setFixedSize(buttonSize());
    // A button without a result stays blank; giving it a text here would suggest a finished check.
    if (CDetectInfo* info = itemDetectInfo(pItem))
        button->setText(actionName(info->status, nItem, nullptr));
}

// Category names come back from CategoryRole, and the counts are rebuilt because their text is
// translated as well.
void DTOneKeyResultTree::retranslateItems()
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* category = topLevelItem(i);
        category->setText(0, categoryName(category->data(0, CategoryRole).toInt()));
        updateCategoryCount(category);
    }
    for (const ItemRow& r : kRows)
        retranslateItem(findItem(r.bit), r.bit);
}

void DTOneKeyResultTree::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateItems();
    ZYQCustomTreeWidget::changeEvent(event);
}
