/*
 * Presents one panel's item tree to Qt's views. Rows and parents are looked up under m_nTreeId,
 * because the same item can hang in several trees at different rows. An edit enters through
 * setData, is compared with the stored value, goes to the feature widget and reaches the item only
 * if the widget accepts it; editors are then refreshed through the item rather than by
 * dataChanged. Edits are dropped until both a camera id and a feature widget have been set.
 */
#include "YVSPropertyTreeModel.h"

#include "CTreeBooleanItemValue.h"
#include "CTreeCustomWaterMarkItemValue.h"
#include "CTreeEnumationItemValue.h"
#include "CTreeFloatItemValue.h"
#include "CTreeIntergerItemValue.h"
#include "CTreeStringItemValue.h"
#include "FeatureTexts.h"
#include "IYVSFeatureWidget.h"
#include "QLocalCfg.h"
#include "YVSPropertyTreeItem.h"
#include "ZYQCustom.h"

#include <QColor>
#include <QMimeData>
#include <QSize>

#include <cmath>

namespace {

const char kMoveFavoriteFormat[] = "MoveFavoriteItem";

bool isType(const YVSPropertyTreeItem* pItem, const char* type)
{
    return pItem->type() == QLatin1String(type);
}

bool isInteger(const YVSPropertyTreeItem* pItem)
{
    return isType(pItem, "Integer") || isType(pItem, "IntReg");
}

// Whether the edit leaves the item's value as it is; a value of the wrong class never does.
bool equalsCurrent(const YVSPropertyTreeItem* pItem, const QVariant& value)
{
    CTreeItemValue* pValue = pItem->value();
    if (isType(pItem, "Boolean")) {
        auto* p = dynamic_cast<CTreeBooleanItemValue*>(pValue);
        return p && value.toBool() == p->m_bValue;
    }
    if (isInteger(pItem)) {
        auto* p = dynamic_cast<CTreeIntergerItemValue*>(pValue);
        return p && value.toLongLong() == p->m_nValue;
    }
    if (isType(pItem, "Enumeration")) {
        auto* p = dynamic_cast<CTreeEnumationItemValue*>(pValue);
        // The edit is cut to its low 32 bits and read as unsigned before the comparison, so an
        // entry of -1 matches a stored 4294967295.
        return p && static_cast<qint64>(static_cast<quint32>(value.toLongLong())) == p->m_nValue;
    }
    if (isType(pItem, "Float")) {
        auto* p = dynamic_cast<CTreeFloatItemValue*>(pValue);
        // The edit is narrowed to float and then given a tolerance of 0.001: against a stored
        // 10.0, an entry of 10.0005 counts as unchanged and is not sent, while 10.002 is.
        return p && std::fabs(double(float(value.toDouble())) - double(p->m_fValue)) <= 0.001;
    }
    if (isType(pItem, "StringReg")) {
        auto* p = dynamic_cast<CTreeStringItemValue*>(pValue);
        return p && value.toString() == p->m_strValue;
    }
    // Types not listed above, the watermark rows among them, count as changed, so setData passes
    // their edits on to the feature widget.
    return false;
}

// Runs after the feature widget has accepted the edit. The caller has checked that the item has a
// value, so the pointer is not tested again for the plain types.
void storeValue(YVSPropertyTreeItem* pItem, const QString& strNodeName, const QVariant& value)
{
    CTreeItemValue* pValue = pItem->value();
    if (isType(pItem, "CustomTagNameWatermark")) {
        if (auto* p = dynamic_cast<CTreeCustomWaterMarkItemValue*>(pValue)) {
            // A watermark row holds two check states, each with its own name. A node name other
            // than m_strName0 lands in the second; on is kept as 2, off as 0.
            const int nState = value.toBool() ? 2 : 0;
            if (strNodeName == p->m_strName0)
                p->m_nCheckState0 = nState;
            else
                p->m_nCheckState1 = nState;
        }
        return;
    }
    if (isType(pItem, "Boolean") || isInteger(pItem) || isType(pItem, "Enumeration") || isType(pItem, "Float")
        || isType(pItem, "StringReg"))
        pValue->setValue(value);
}

} // namespace

YVSPropertyTreeModel::YVSPropertyTreeModel(int nTreeId, QObject* parent)
    : QAbstractItemModel(parent)
    , m_nTreeId(nTreeId)
{
}

YVSPropertyTreeModel::~YVSPropertyTreeModel() = default;

void YVSPropertyTreeModel::setRootItem(YVSPropertyTreeItem* pRoot)
{
    // The reset makes views drop their indexes, which point at items of the former root. That root
    // is not deleted here.
    beginResetModel();
    m_pRootItem = pRoot;
    endResetModel();
}

YVSPropertyTreeItem* YVSPropertyTreeModel::itemFromIndex(const QModelIndex& index)
{
    return index.isValid() ? static_cast<YVSPropertyTreeItem*>(index.internalPointer()) : nullptr;
}

QModelIndex YVSPropertyTreeModel::indexForItem(YVSPropertyTreeItem* pItem, int nColumn) const
{
    if (!pItem)
        return QModelIndex();
    // A negative row gives an invalid index, which Qt also uses for the top level.
    const int nRow = pItem->row(m_nTreeId);
    if (nRow < 0)
        return QModelIndex();
    return createIndex(nRow, nColumn, pItem);
}

void YVSPropertyTreeModel::notifyRowsInserted(YVSPropertyTreeItem* pParent, int nFirst)
{
    if (!pParent)
        return;
    // With two children added to a parent that had three, nFirst is 3 and nLast is 4. If nothing
    // was added, nLast falls below nFirst and no signal goes out.
    const int nLast = pParent->childCount() - 1;
    if (nFirst < 0 || nLast < nFirst)
        return;
    beginInsertRows(indexForItem(pParent, 0), nFirst, nLast);
    endInsertRows();
}

void YVSPropertyTreeModel::removeChildRows(YVSPropertyTreeItem* pParent, YVSPropertyTreeItem* pChild)
{
    if (!pParent)
        return;
    const QModelIndex parentIndex = indexForItem(pParent, 0);
    if (pChild) {
        const int nRow = pChild->row(m_nTreeId);
        // A child that hangs under another parent in this tree is left alone, as its row number
        // would announce the wrong row of pParent.
        if (nRow < 0 || pChild->parentItem(m_nTreeId) != pParent)
            return;
        beginRemoveRows(parentIndex, nRow, nRow);
        pChild->setParentItem(nullptr, m_nTreeId);
        endRemoveRows();
        return;
    }
    // An empty parent has to leave here: its last row would be -1, and Qt requires the last row
    // not to lie below the first.
    if (pParent->childCount() == 0)
        return;
    beginRemoveRows(parentIndex, 0, pParent->childCount() - 1);
    endRemoveRows();
}

QModelIndex YVSPropertyTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    // Columns 0 and 1 only, and no children under column 1, as Qt's views expect.
    if (!m_pRootItem || column < 0 || column > 1 || (parent.isValid() && parent.column() != 0))
        return QModelIndex();
    // An invalid parent stands for the root, whose children are the top-level rows; parent()
    // mirrors this by giving those rows an invalid parent.
    YVSPropertyTreeItem* pParent = parent.isValid() ? itemFromIndex(parent) : m_pRootItem;
    if (!pParent)
        return QModelIndex();
    YVSPropertyTreeItem* pChild = pParent->child(row);
    return pChild ? createIndex(row, column, pChild) : QModelIndex();
}

QModelIndex YVSPropertyTreeModel::parent(const QModelIndex& index) const
{
    YVSPropertyTreeItem* pItem = itemFromIndex(index);
    if (!pItem)
        return QModelIndex();
    YVSPropertyTreeItem* pParent = pItem->parentItem(m_nTreeId);
    if (!pParent || pParent == m_pRootItem)
        return QModelIndex();
    // The index needs the parent's own row, not that of the item asked about, and column 0, the
    // only one with children.
    const int nRow = pParent->row(m_nTreeId);
    return nRow >= 0 ? createIndex(nRow, 0, pParent) : QModelIndex();
}

int YVSPropertyTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!m_pRootItem)
        return 0;
    if (parent.isValid()) {
        if (parent.column() != 0)
            return 0;
        YVSPropertyTreeItem* pItem = itemFromIndex(parent);
        return pItem ? pItem->childCount() : 0;
    }
    return m_pRootItem->childCount();
}

int YVSPropertyTreeModel::columnCount(const QModelIndex&) const
{
    return 2;
}

QVariant YVSPropertyTreeModel::data(const QModelIndex& index, int role) const
{
    if (!QLocalCfg::GetInstance())
        return QVariant(false);
    YVSPropertyTreeItem* pItem = itemFromIndex(index);
    if (!pItem || !pItem->value())
        return QVariant();
    CTreeItemValue* pValue = pItem->value();
    const bool bWatermark = pItem->type() == QLatin1String("CustomTagNameWatermark");
    const auto displayText = [&]() {
        if (featureLanguage(m_nTreeId) != QLatin1String("CH"))
            return pValue->displayName();
        // The favourites category reads in Chinese where Features.xml names it not.
        if (pItem->itemKind() == YVSPropertyTreeItem::KindFavorites && pValue->m_strDisplayNameCn.isEmpty())
            return tr("Favorites");
        return pValue->displayNameAlt();
    };
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return index.column() == 0 ? QVariant(displayText()) : QVariant();
    case Qt::ToolTipRole:
        // Watermark rows have an entry in both columns, so their tooltip depends on the column.
        if (bWatermark)
            return pValue->toolTipText(index.column());
        // The name comes from the camera's description: never read as markup.
        return index.column() == 0 ? QVariant(ZYQCustom::plainToolTip(displayText())) : QVariant();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole: {
        // The colours were chosen for a light tree; on the kit's dark rows (base, alternate,
        // hovered, selected) they are moved just far enough to read.
        static const QColor kText = ZYQCustom::readableOn(QColor(QStringLiteral("#333333")), ZYQCustom::itemViewSurfaces());
        // Both colours are function statics: they are worked out on the first request, shared by
        // all models and kept even if the surfaces change later.
        static const QColor kLocked = ZYQCustom::readableOn(QColor(Qt::gray), ZYQCustom::itemViewSurfaces());
        // The same test as in flags(), so a value is drawn as locked exactly when its read-only
        // state or the model's bars editing.
        if (index.column() == 1 && (pItem->isReadOnly() || !m_bEditable))
            return kLocked;
        return kText;
    }
    case Qt::SizeHintRole:
        // The rows the fixed-height view counts: 38 px, the colour matrix 128 px.
        return QSize(-1, pItem->type() == QLatin1String("CustomTagNameCCM") ? 128 : 38);
    default:
        return QVariant();
    }
}

bool YVSPropertyTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // An ignored edit reports true, so false from this method means only that the feature widget
    // refused the write.
    if (m_lCameraID == -1 || !index.isValid() || role != Qt::EditRole || !m_pFeatureWidget)
        return true;
    YVSPropertyTreeItem* pItem = itemFromIndex(index);
    if (!pItem || !pItem->value())
        return true;
    // An unchanged value is not written, but the editor is still refreshed, as it may show an
    // entry such as 10.0005 where 10.0 is stored.
    if (equalsCurrent(pItem, value)) {
        pItem->updateEditorData(m_lCameraID, 1, false);
        return true;
    }
    const QString strNodeName = pItem->value()->name(index.column());
    const bool bOk = m_pFeatureWidget->setFeatureValue(pItem->type(), strNodeName, value);
    // The write may release the camera (a reset or a close): then nothing is stored.
    if (m_lCameraID == -1)
        return true;
    if (bOk) {
        // The value is stored before the editors are refreshed, so that they can read the new one.
        // The item is not touched after afterSetFeatureValue.
        storeValue(pItem, strNodeName, value);
        pItem->updateEditorData(m_lCameraID, 2, false);
        m_pFeatureWidget->afterSetFeatureValue(strNodeName);
        return true;
    }
    pItem->updateEditorData(m_lCameraID, 1, false);
    return false;
}

QVariant YVSPropertyTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_listHeaders.size())
        return m_listHeaders.at(section);
    return QVariant();
}

QStringList YVSPropertyTreeModel::mimeTypes() const
{
    return {QLatin1String(kMoveFavoriteFormat)};
}

QMimeData* YVSPropertyTreeModel::mimeData(const QModelIndexList& indexes) const
{
    if (indexes.isEmpty() || !m_pRootItem)
        return nullptr;
    YVSPropertyTreeItem* pItem = itemFromIndex(indexes.first());
    // Only the first index counts, and only a favourite can be dragged; on a null result Qt's view
    // starts no drag.
    if (!pItem || pItem->itemKind() != YVSPropertyTreeItem::KindFavorite)
        return nullptr;
    auto* pData = new QMimeData;
    // The item's serial number, never its address: the drop side resolves it in its own tree.
    pData->setData(QLatin1String(kMoveFavoriteFormat), QString::number(pItem->serialNumber()).toLocal8Bit());
    return pData;
}

bool YVSPropertyTreeModel::canDropMimeData(const QMimeData*, Qt::DropAction, int, int, const QModelIndex& parent) const
{
    // The target alone decides, and the dragged data is not examined. A drop on empty space has an
    // invalid parent and is refused.
    YVSPropertyTreeItem* pItem = itemFromIndex(parent);
    return pItem
        && (pItem->itemKind() == YVSPropertyTreeItem::KindFavorite
            || pItem->itemKind() == YVSPropertyTreeItem::KindFavorites);
}

bool YVSPropertyTreeModel::dropMimeData(const QMimeData*, Qt::DropAction, int, int, const QModelIndex&)
{
    // Reports the drop as handled without changing an item, so the actual move has to be made
    // outside this method.
    return true;
}

Qt::ItemFlags YVSPropertyTreeModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags nFlags = QAbstractItemModel::flags(index);
    YVSPropertyTreeItem* pItem = itemFromIndex(index);
    if (!pItem)
        return nFlags;
    if (pItem->type() == QLatin1String("CustomTagNameCCM"))
        return Qt::NoItemFlags;
    if (index.column() == 1 && !pItem->isReadOnly() && m_bEditable)
        nFlags |= Qt::ItemIsEditable;
    // Draggable rows are recognised by their parent, the root's first child. The lookup uses tree
    // id 0 rather than m_nTreeId, so an item in another panel qualifies only if it hangs under
    // that same parent in tree 0.
    if (m_pRootItem && m_pRootItem->child(0) && pItem->parentItem(0) == m_pRootItem->child(0))
        nFlags |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    return nFlags;
}
