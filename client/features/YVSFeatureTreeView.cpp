/*
 * Shows a tree of property items in two columns, names and values, with persistent editors in the
 * value cells. Changes to an item arrive through the notify methods, which emit signals to the
 * view's own slots; each slot checks that the report belongs to the shown camera or tree, then
 * updates rows, editors or the owner widget. Row numbers and parents are asked for by panel kind,
 * so they hold for this view's panel. A root must be given with setRootItem before there is
 * anything to show. Favourites are reordered by drag and drop, which ends in the owner's
 * moveFavorite.
 */
#include "YVSFeatureTreeView.h"

#include "CTreeItemValue.h"
#include "IYVSFeatureWidget.h"
#include "YVSFeatureScrollBar.h"
#include "YVSFeatureTree.h"
#include "YVSPropertyTreeDelegate.h"
#include "YVSPropertyTreeItem.h"
#include "YVSPropertyTreeModel.h"
#include "ZYQCustom.h"
#include "ZYQCustomCheckBox.h"
#include "ZYQCustomComboBox.h"
#include "ZYQCustomDoubleSpinBox.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QWheelEvent>

namespace {

// The data under this format is an item's serial number as decimal text, which draggedFavorite
// parses. The model's mimeData has to write it the same way, or no drop finds its item.
const char kMoveFavoriteFormat[] = "MoveFavoriteItem";

// Whether the enter and the move handler set the drop target last time; shared by all views.
bool g_bEnterSetTarget = false;
bool g_bMoveSetTarget = false;

// Null gives false, so an index without an item can be tested directly. Such items take a taller
// row in heightOf and get no branch drawing.
bool isCCM(const YVSPropertyTreeItem* pItem)
{
    return pItem && pItem->type() == QLatin1String("CustomTagNameCCM");
}

// Items of this type carry a second persistent editor in column 0, so opening and refreshing must
// handle both columns.
bool isWatermark(const YVSPropertyTreeItem* pItem)
{
    return pItem && pItem->type() == QLatin1String("CustomTagNameWatermark");
}

// Qt selects the whole text of a line edit or spin box when the view creates it as an editor;
// without this, every freshly opened value would appear highlighted. A null editor passes both
// casts as null and nothing happens.
void clearSelectedText(QWidget* pEditor)
{
    if (auto* pLine = qobject_cast<QLineEdit*>(pEditor))
        pLine->deselect();
    else if (auto* pSpin = qobject_cast<ZYQCustomDoubleSpinBox*>(pEditor))
        pSpin->cInterLineEdit()->deselect();
}

// The list is built on first use, so it exists before the first view registers. The constructor
// adds a view and the destructor takes it out; the list owns nothing.
QList<YVSFeatureTreeView*>& allViews()
{
    static QList<YVSFeatureTreeView*> s_views;
    return s_views;
}

} // namespace

YVSFeatureTreeView::YVSFeatureTreeView(int nPanelKind, IYVSFeatureWidget* pOwner)
    : QTreeView(pOwner)
    , ZYQCustomQssHelper(this)
    , m_nPanelKind(nPanelKind)
    , m_pOwner(pOwner)
{
    // The signals carry this pointer type. It has to be registered for Qt to queue them when a
    // notify method is called from another thread.
    qRegisterMetaType<YVSPropertyTreeItem*>("YVSPropertyTreeItem*");
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFrameStyle(0);
    setVerticalScrollBar(new YVSFeatureScrollBar(this));
    setStyleSheet(ZYQCustom::styleSheet(10) + ZYQCustom::styleSheet(4));
    setContextMenuPolicy(Qt::CustomContextMenu);
    // Favourites move by drag and drop; the model enables it on their rows only.
    setDragDropMode(QAbstractItemView::DragDrop);

    m_pModel = new YVSPropertyTreeModel(nPanelKind, this);
    m_pDelegate = new YVSPropertyTreeDelegate(nPanelKind, this);
    // -1 stands for no camera. isReportForThisView refuses it, so camera reports are dropped until
    // setRootItem gives a real id.
    m_pModel->setCameraId(-1);
    m_pModel->setFeatureWidget(pOwner);
    setModel(m_pModel);
    setItemDelegate(m_pDelegate);
    header()->setSectionResizeMode(QHeaderView::Stretch);
    header()->hide();

    connect(this, &YVSFeatureTreeView::sigSetItemVisible, this, &YVSFeatureTreeView::onSetItemVisible);
    connect(this, &YVSFeatureTreeView::sigSetItemExpended, this, &YVSFeatureTreeView::onSetItemExpended);
    connect(this, &YVSFeatureTreeView::sigUpdateEditorData, this, &YVSFeatureTreeView::onUpdateEditorData);
    connect(this, &YVSFeatureTreeView::sigUpdateSpecialInfo, this, &YVSFeatureTreeView::onUpdateSpecialInfo);
    connect(this, &QTreeView::expanded, this, &YVSFeatureTreeView::OnSigExpanded);
    connect(this, &QTreeView::collapsed, this, &YVSFeatureTreeView::OnSigCollapsed);
    allViews().append(this);
}

const QList<YVSFeatureTreeView*>& YVSFeatureTreeView::views()
{
    return allViews();
}

// Starts at the row at the viewport's top edge and steps down with indexBelow, which passes over
// hidden rows and collapsed children. It stops at the first row whose top lies at or below the
// viewport's height, so a row cut off at the bottom still counts. A hidden view or a minimized
// window gives an empty set.
QSet<const YVSPropertyTreeItem*> YVSFeatureTreeView::itemsOnScreen() const
{
    QSet<const YVSPropertyTreeItem*> items;
    if (!isVisible() || window()->isMinimized())
        return items;
    const int nBottom = viewport()->height();
    for (QModelIndex index = indexAt(QPoint(0, 0)); index.isValid() && visualRect(index).top() < nBottom;
         index = indexBelow(index))
        if (const YVSPropertyTreeItem* pItem = YVSPropertyTreeModel::itemFromIndex(index))
            items.insert(pItem);
    return items;
}

// Cuts the link to the owner in the view and in the model. The view's slots test m_pOwner before
// each use, so events that come later no longer reach the widget.
void YVSFeatureTreeView::releaseOwner()
{
    m_pOwner = nullptr;
    m_pModel->setFeatureWidget(nullptr);
}

YVSFeatureTreeView::~YVSFeatureTreeView()
{
    // Leaves the shared list first, so nobody walking views() meets a view that is being torn
    // down.
    allViews().removeAll(this);
    releaseOwner();
    // Editors close with the view; none of them may commit on the way.
    setModel(nullptr);
}

// The view keeps the pointer without taking ownership: its destructor does not delete the items.
// The camera id is set together with the root because the slots use it to tell this tree's reports
// from those of another camera.
void YVSFeatureTreeView::setRootItem(long lCameraID, YVSPropertyTreeItem* pRoot)
{
    m_lCameraID = lCameraID;
    m_pRootItem = pRoot;
    m_pModel->setCameraId(lCameraID);
    m_pModel->setRootItem(pRoot);
}

void YVSFeatureTreeView::clearItems()
{
    if (!m_pRootItem || !m_pModel)
        return;
    // The model lets go of the root before the children are deleted, so no index of the view can
    // lead to a deleted item. Setting the same root again afterwards makes the model start from
    // the emptied tree.
    m_pModel->setRootItem(nullptr);
    m_pRootItem->deleteChildren();
    m_pModel->setRootItem(m_pRootItem);
}

// Works through the children before the item itself, so an item without a valid index, where the
// method returns early, still gets the editors below it opened.
void YVSFeatureTreeView::openEditors(YVSPropertyTreeItem* pItem, bool bReopen)
{
    if (!pItem)
        return;
    for (int i = 0; i < pItem->childCount(); ++i)
        openEditors(pItem->child(i), bReopen);
    const QModelIndex index = m_pModel->indexForItem(pItem, 1);
    if (!index.isValid())
        return;
    // Opening an index that already has an editor just shows the existing one. It must be closed
    // first when a new widget is wanted.
    if (bReopen)
        closePersistentEditor(index);
    openPersistentEditor(index);
    clearSelectedText(indexWidget(index));
    if (isWatermark(pItem))
        openPersistentEditor(m_pModel->indexForItem(pItem, 0));
}

// Passes its own result down as bParentVisible, so one hidden category hides everything beneath it
// whatever the children say themselves. The return value tells whether this item is shown.
bool YVSFeatureTreeView::applyVisibility(YVSPropertyTreeItem* pItem, bool bParentVisible)
{
    if (!pItem)
        return false;
    const bool bShown = pItem->hasVisibleContent() && bParentVisible;
    for (int i = 0; i < pItem->childCount(); ++i)
        applyVisibility(pItem->child(i), bShown);
    const int nRow = pItem->row(m_nPanelKind);
    // A negative row means the item has no place in this panel kind. The root has no row of its
    // own.
    if (nRow >= 0 && pItem != m_pRootItem) {
        const QModelIndex parentIndex = m_pModel->indexForItem(pItem->parentItem(m_nPanelKind), 0);
        // The state is compared first because setRowHidden makes the tree lay out again, which is
        // costly when repeated over a whole tree.
        if (isRowHidden(nRow, parentIndex) != !bShown)
            setRowHidden(nRow, parentIndex, !bShown);
    }
    return bShown;
}

// The text is kept because onSetItemVisible applies it to items that become visible later. Returns
// whether any item matched; without a root that is false.
bool YVSFeatureTreeView::setFilterText(const QString& strText)
{
    m_strFilterText = strText;
    return applyFilter(m_pRootItem);
}

// Leaves are tested against the text, while a category counts as matched when something below it
// matched; its own name is not tested. An item without visible content returns before its row is
// touched, so the filter does not bring it back.
bool YVSFeatureTreeView::applyFilter(YVSPropertyTreeItem* pItem)
{
    if (!pItem || !m_pModel || !pItem->hasVisibleContent())
        return false;
    bool bMatched = false;
    if (pItem->childCount() > 0) {
        // The recursive call stands on the left of the || on purpose. The other way round, the
        // first match would end the evaluation and the later children would keep their old row
        // state.
        for (int i = 0; i < pItem->childCount(); ++i)
            bMatched = applyFilter(pItem->child(i)) || bMatched;
    } else {
        bMatched = pItem->matchesFilter(m_strFilterText);
    }
    if (pItem == m_pRootItem)
        return bMatched;
    const int nRow = pItem->row(m_nPanelKind);
    const QModelIndex parentIndex = m_pModel->indexForItem(pItem->parentItem(m_nPanelKind), 0);
    if (nRow >= 0)
        setRowHidden(nRow, parentIndex, !bMatched);
    // Opens the categories on the way to a match, which would otherwise stay out of sight under a
    // collapsed row.
    if (bMatched && pItem->childCount() > 0)
        expand(m_pModel->indexForItem(pItem, 0));
    return bMatched;
}

// Reloads the data of all open editors, then reports the first top-level row as changed. The cells
// of the other rows are covered by the repaint of the viewport.
void YVSFeatureTreeView::refreshEditors()
{
    QTreeView::updateEditorData();
    if (m_pRootItem)
        emit m_pModel->dataChanged(m_pModel->index(0, 0), m_pModel->index(0, 1));
    viewport()->update();
}

void YVSFeatureTreeView::setEditingAllowed(bool bAllowed)
{
    if (m_pDelegate)
        m_pDelegate->setEditingAllowed(bAllowed);
}

// In this mode updateGeometries sizes the widget to its whole content, so scroll bars are not
// needed and the wheel is left to the parent.
void YVSFeatureTreeView::setFixedHeightMode()
{
    m_bFixedHeightMode = true;
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Sums pixel heights over the tree. An expanded category with three children, one of them a CCM
// item, gives 38 + 38 + 38 + 128 = 242; collapsed, it gives 38. The root adds no row, but its
// children are always visited. The two heights must agree with what the rows really take up, or a
// sized view cuts off its end or leaves a gap.
int YVSFeatureTreeView::heightOf(YVSPropertyTreeItem* pItem) const
{
    int nHeight = 0;
    bool bVisitChildren = true;
    if (pItem != m_pRootItem) {
        const int nRow = pItem->row(m_nPanelKind);
        const QModelIndex parentIndex = m_pModel->indexForItem(pItem->parentItem(m_nPanelKind), 0);
        if (nRow >= 0 && !isRowHidden(nRow, parentIndex))
            nHeight += isCCM(pItem) ? 128 : 38;
        bVisitChildren = isExpanded(m_pModel->indexForItem(pItem, 0));
    }
    if (bVisitChildren)
        for (int i = 0; i < pItem->childCount(); ++i)
            nHeight += heightOf(pItem->child(i));
    return nHeight;
}

int YVSFeatureTreeView::contentHeight() const
{
    return m_pRootItem ? heightOf(m_pRootItem) : 0;
}

void YVSFeatureTreeView::updateGeometries()
{
    // The height is set before the base class lays out the scroll bars. If the resize leads back
    // here, the content height is the same and the recursion ends.
    if (m_bFixedHeightMode)
        setFixedHeight(contentHeight());
    QTreeView::updateGeometries();
}

// Emits instead of calling the slot, so a report from another thread is handled in the view's own
// thread. While notifications are blocked, reports are dropped and not made up for later; this
// holds for all four notify methods.
void YVSFeatureTreeView::notifySetItemVisible(long lCameraID, YVSPropertyTreeItem* pItem, bool bVisible)
{
    if (!m_bNotificationsBlocked)
        emit sigSetItemVisible(lCameraID, pItem, bVisible);
}

void YVSFeatureTreeView::notifySetItemExpended(long lCameraID, YVSPropertyTreeItem* pItem, bool bExpanded)
{
    if (!m_bNotificationsBlocked)
        emit sigSetItemExpended(lCameraID, pItem, bExpanded);
}

void YVSFeatureTreeView::notifyUpdateEditorData(
    long lCameraID, YVSPropertyTreeItem* pItem, int nType, bool bNeedRecreateEditor)
{
    if (!m_bNotificationsBlocked)
        emit sigUpdateEditorData(lCameraID, pItem, nType, bNeedRecreateEditor);
}

void YVSFeatureTreeView::notifyUpdateSpecialInfo(long lCameraID, YVSPropertyTreeItem* pItem, int nType)
{
    if (!m_bNotificationsBlocked)
        emit sigUpdateSpecialInfo(lCameraID, pItem, nType);
}

// Compares addresses while walking down from the root and does not dereference pItem, so even a
// pointer to an item already deleted can be looked up. Null entries are skipped, which also covers
// a missing root.
bool YVSFeatureTreeView::isInTree(const YVSPropertyTreeItem* pItem) const
{
    QList<const YVSPropertyTreeItem*> pending{m_pRootItem};
    while (!pending.isEmpty()) {
        const YVSPropertyTreeItem* p = pending.takeLast();
        if (!p)
            continue;
        if (p == pItem)
            return true;
        for (int i = 0; i < p->childCount(); ++i)
            pending << p->child(i);
    }
    return false;
}

bool YVSFeatureTreeView::isReportForThisView(long lCameraID, YVSPropertyTreeItem* pItem) const
{
    // The camera id is tested before the item is touched: a queued report for a
    // camera no longer shown may name an item already deleted.
    return pItem && lCameraID != -1 && lCameraID == m_lCameraID;
}

void YVSFeatureTreeView::onSetItemVisible(long lCameraID, YVSPropertyTreeItem* pItem, bool bVisible)
{
    if (!pItem || !m_pModel)
        return;
    if (!isReportForThisView(lCameraID, pItem)) {
        // The panel's own items pass whatever the camera; they are looked up first.
        if (!isInTree(pItem) || pItem->isCameraFeature())
            return;
    }
    // The owner hears of every accepted report, before the checks below, so also for categories
    // and for items whose row does not change here.
    if (m_pOwner)
        m_pOwner->onItemVisibleChanged(pItem);
    // A category's row is not set from its own report; it follows from its children through
    // updateAncestors.
    if (pItem->childCount() > 0)
        return;
    YVSPropertyTreeItem* pParent = pItem->parentItem(m_nPanelKind);
    const int nRow = pItem->row(m_nPanelKind);
    if (nRow < 0)
        return;
    bool bWanted = bVisible;
    // While a filter is set, becoming visible is not enough: an item that does not match stays
    // hidden.
    if (bWanted && !m_strFilterText.isEmpty())
        bWanted = pItem->matchesFilter(m_strFilterText);
    const QModelIndex parentIndex = m_pModel->indexForItem(pParent, 0);
    if (isRowHidden(nRow, parentIndex) != !bWanted) {
        setRowHidden(nRow, parentIndex, !bWanted);
        // Only a row that really changed can alter whether its parents have something to show.
        updateAncestors(pParent);
    }
}

// Climbs to the root and shows each category if at least one child row is shown, otherwise hides
// it. Going upwards matters: a parent's result depends on the row just set below it. Child
// positions serve as row numbers under the category's index.
void YVSFeatureTreeView::updateAncestors(YVSPropertyTreeItem* pItem)
{
    while (pItem && pItem != m_pRootItem) {
        const QModelIndex index = m_pModel->indexForItem(pItem, 0);
        bool bAnyShown = false;
        for (int i = 0; i < pItem->childCount() && !bAnyShown; ++i)
            bAnyShown = !isRowHidden(i, index);
        YVSPropertyTreeItem* pParent = pItem->parentItem(m_nPanelKind);
        const int nRow = pItem->row(m_nPanelKind);
        if (nRow >= 0)
            setRowHidden(nRow, m_pModel->indexForItem(pParent, 0), !bAnyShown);
        pItem = pParent;
    }
}

void YVSFeatureTreeView::onSetItemExpended(long lCameraID, YVSPropertyTreeItem* pItem, bool bExpanded)
{
    if (!isReportForThisView(lCameraID, pItem))
        return;
    // If this changes the state, Qt emits expanded or collapsed, and OnSigExpanded or
    // OnSigCollapsed then tells the owner.
    setExpanded(m_pModel->indexForItem(pItem, 0), bExpanded);
}

void YVSFeatureTreeView::onUpdateEditorData(
    long lCameraID, YVSPropertyTreeItem* pItem, int nType, bool bNeedRecreateEditor)
{
    if (!isReportForThisView(lCameraID, pItem))
        return;
    if (m_pDelegate) {
        const QModelIndex index = m_pModel->indexForItem(pItem, 1);
        if (bNeedRecreateEditor) {
            closePersistentEditor(index);
            openPersistentEditor(index);
            clearSelectedText(indexWidget(index));
        } else {
            // Only an editor that is open gets new data; a cell without one is left as it is.
            if (QWidget* pEditor = indexWidget(index))
                m_pDelegate->setEditorData(pEditor, index);
            if (isWatermark(pItem)) {
                const QModelIndex first = m_pModel->indexForItem(pItem, 0);
                if (QWidget* pEditor = indexWidget(first))
                    m_pDelegate->setEditorData(pEditor, first);
            }
        }
    }
    // Reports of type 1 refresh the editors but are not passed on to the owner.
    if (nType != 1 && m_pOwner)
        m_pOwner->onItemDataUpdated(pItem);
}

void YVSFeatureTreeView::onUpdateSpecialInfo(long lCameraID, YVSPropertyTreeItem* pItem, int nType)
{
    if (isReportForThisView(lCameraID, pItem) && m_pOwner)
        m_pOwner->onUpdateSpecialInfo(pItem, nType);
}

void YVSFeatureTreeView::OnSigExpanded(const QModelIndex& index)
{
    if (m_pOwner)
        m_pOwner->onItemExpanded(YVSPropertyTreeModel::itemFromIndex(index), true);
}

void YVSFeatureTreeView::OnSigCollapsed(const QModelIndex& index)
{
    if (m_pOwner)
        m_pOwner->onItemExpanded(YVSPropertyTreeModel::itemFromIndex(index), false);
}

void YVSFeatureTreeView::mousePressEvent(QMouseEvent* event)
{
    QTreeView::mousePressEvent(event);
    // Ignoring the event after the tree has handled it lets it travel on to the parent widget as
    // well. The release and move handlers do the same.
    event->ignore();
}

void YVSFeatureTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeView::mouseReleaseEvent(event);
    event->ignore();
}

void YVSFeatureTreeView::mouseMoveEvent(QMouseEvent* event)
{
    QTreeView::mouseMoveEvent(event);
    event->ignore();
}

void YVSFeatureTreeView::wheelEvent(QWheelEvent* event)
{
    // A sized view lives in a page's scroll area, which scrolls instead.
    if (m_bFixedHeightMode) {
        event->ignore();
        return;
    }
    QTreeView::wheelEvent(event);
}

void YVSFeatureTreeView::paintEvent(QPaintEvent* event)
{
    QTreeView::paintEvent(event);
}

void YVSFeatureTreeView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        cLanguageChange();
    QTreeView::changeEvent(event);
}

void YVSFeatureTreeView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    if (isCCM(YVSPropertyTreeModel::itemFromIndex(index)))
        return;
    QTreeView::drawBranches(painter, rect, index);
}

// Decides only by the data format and the row under the cursor. Whether the drag came from this
// view and still names an existing favourite is left to draggedFavorite at the drop.
bool YVSFeatureTreeView::canDropFavorite(const QModelIndex& index, const QMimeData* pData) const
{
    if (!pData || !pData->hasFormat(QLatin1String(kMoveFavoriteFormat)) || !m_pRootItem)
        return false;
    YVSPropertyTreeItem* pItem = YVSPropertyTreeModel::itemFromIndex(index);
    if (!pItem)
        return false;
    // The row below the favourites category stands for the place after the last favourite.
    if (!index.parent().isValid() && pItem == m_pRootItem->child(1))
        return true;
    YVSPropertyTreeItem* pParent = pItem->parentItem(m_nPanelKind);
    return pParent && pParent->itemKind() == YVSPropertyTreeItem::KindFavorites;
}

// The drag carries a serial number and not a pointer, and it is looked up among the present
// favourites. A favourite removed while the drag was running therefore gives null, as do a foreign
// source, text that is not a number, and a first root child that is not the favourites category.
YVSPropertyTreeItem* YVSFeatureTreeView::draggedFavorite(const QMimeData* pData, const QObject* pSource) const
{
    if (!pData || !m_pRootItem || pSource != this)
        return nullptr;
    bool bOk = false;
    const quint64 nSerial = QString::fromLocal8Bit(pData->data(QLatin1String(kMoveFavoriteFormat))).toULongLong(&bOk);
    YVSPropertyTreeItem* pFavorites = m_pRootItem->child(0);
    if (!bOk || !pFavorites || pFavorites->itemKind() != YVSPropertyTreeItem::KindFavorites)
        return nullptr;
    for (int i = 0; i < pFavorites->childCount(); ++i) {
        YVSPropertyTreeItem* pItem = pFavorites->child(i);
        if (pItem->itemKind() == YVSPropertyTreeItem::KindFavorite && pItem->serialNumber() == nSerial)
            return pItem;
    }
    return nullptr;
}

// The delegate marks the item while painting, so the viewport has to be repainted. Null takes the
// mark away.
void YVSFeatureTreeView::setDropTarget(YVSPropertyTreeItem* pItem)
{
    m_pDelegate->setDropTarget(pItem);
    viewport()->update();
}

void YVSFeatureTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    // Accepted even over a row that cannot take the drop: after a refused enter, Qt would send no
    // move events, and the drag could not reach a valid row further on.
    event->accept();
    const QModelIndex index = indexAt(event->pos());
    if (canDropFavorite(index, event->mimeData())) {
        setState(DraggingState);
        setDropTarget(YVSPropertyTreeModel::itemFromIndex(index));
        g_bEnterSetTarget = true;
    } else if (g_bEnterSetTarget) {
        setDropTarget(nullptr);
        g_bEnterSetTarget = false;
    }
}

void YVSFeatureTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    if (canDropFavorite(index, event->mimeData())) {
        event->accept();
        setState(DraggingState);
        setDropTarget(YVSPropertyTreeModel::itemFromIndex(index));
        g_bMoveSetTarget = true;
    } else {
        event->ignore();
        // The mark is cleared once on leaving a valid row, sparing a repaint for each further move
        // over invalid ones.
        if (g_bMoveSetTarget) {
            setDropTarget(nullptr);
            g_bMoveSetTarget = false;
        }
    }
}

void YVSFeatureTreeView::dragLeaveEvent(QDragLeaveEvent*)
{
    // The base class handler is not called, so ending the auto scroll and the dragging state is
    // done here, and likewise in dropEvent.
    stopAutoScroll();
    setState(NoState);
    setDropTarget(nullptr);
}

void YVSFeatureTreeView::dropEvent(QDropEvent* event)
{
    stopAutoScroll();
    setState(NoState);
    setDropTarget(nullptr);
    // Refused by default and accepted only once the move has been handed over. A missing item, a
    // target without a parent or an owner that is not a YVSFeatureTree leaves the drop refused.
    event->ignore();
    YVSPropertyTreeItem* pDragged = draggedFavorite(event->mimeData(), event->source());
    YVSPropertyTreeItem* pTarget = YVSPropertyTreeModel::itemFromIndex(indexAt(event->pos()));
    auto* pOwner = dynamic_cast<YVSFeatureTree*>(m_pOwner);
    if (pDragged && pTarget && pTarget->parentItem(m_nPanelKind) && pOwner) {
        pOwner->moveFavorite(pDragged, pTarget);
        event->acceptProposedAction();
    }
    viewport()->update();
}

// Drags start from the name column only. The picture of the row is composed by hand, because the
// value is usually shown by an editor widget that the delegate's painting does not include.
void YVSFeatureTreeView::startDrag(Qt::DropActions)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || current.column() != 0)
        return;
    QMimeData* pData = m_pModel->mimeData({current});
    if (!pData)
        return;
    const QModelIndex valueIndex = current.sibling(current.row(), 1);
    const QRect nameRect = visualRect(current);
    const QRect valueRect = visualRect(valueIndex);
    // The image runs from the viewport's left edge to the end of the value cell. QRect::right() is
    // the last pixel inside, hence the + 1: a value cell at 150 with width 150 has right() 299 and
    // gives 300 pixels.
    QImage image(valueRect.right() + 1, nameRect.height(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is turned into a pixmap below.
        QPainter painter(&image);
        painter.setOpacity(0.5);
        QStyleOptionViewItem option = viewOptions();
        option.state |= QStyle::State_Selected;
        option.rect = QRect(0, 0, image.width(), image.height());
        // The value cell is painted over the full width first and the name cell on top of it; in
        // the reverse order the name could be painted over.
        itemDelegate()->paint(&painter, option, valueIndex);
        option = viewOptions();
        option.rect = QRect(nameRect.left(), 0, nameRect.width(), nameRect.height());
        itemDelegate()->paint(&painter, option, current);
        if (QWidget* pEditor = indexWidget(valueIndex)) {
            const QRect editorRect(QPoint(valueRect.left(), 3), pEditor->size());
            if (auto* pCheck = qobject_cast<ZYQCustomCheckBox*>(pEditor)) {
                QStyleOptionButton buttonOption;
                pCheck->initCheckBoxOption(&buttonOption);
                pCheck->cDrawWidget(0, &painter, editorRect, &buttonOption);
            } else if (auto* pCombo = qobject_cast<ZYQCustomComboBox*>(pEditor)) {
                QStyleOptionComboBox comboOption;
                pCombo->initComboBoxOption(&comboOption);
                pCombo->cDrawWidget(3, &painter, editorRect, &comboOption);
            } else {
                pEditor->render(
                    &painter, editorRect.topLeft(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
            }
        }
    }
    auto* pDrag = new QDrag(this);
    pDrag->setPixmap(QPixmap::fromImage(image));
    // The drag takes ownership of the data, so it is not deleted here.
    pDrag->setMimeData(pData);
    pDrag->setHotSpot(viewport()->mapFromGlobal(QCursor::pos()) - nameRect.topLeft());
    // Offered as a copy and the result is not used: the reordering itself happens in dropEvent,
    // which runs before exec returns. The indexes taken above may be out of date by then.
    pDrag->exec(Qt::CopyAction);
}
