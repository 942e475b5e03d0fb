/*
 * Keeps one item tree per camera and shows the current camera's tree in a single view.
 * setCurrentCamera() fetches or builds the tree through itemsFor(), which calls the derived
 * panel's createItems(); the panel fills it with addItem(). Such a tree can mix the panel's own
 * items with items borrowed from the camera's feature tree. Borrowed items therefore have to be
 * detached before a root is deleted, as removeCamera() does. A language change renews the names in
 * place without rebuilding the tree.
 */
#include "IYVSFeatureWidget.h"

#include "CTreeItemValue.h"
#include "YVSFeatureTree.h"
#include "YVSFeatureTreeView.h"
#include "YVSPropertyTreeItem.h"
#include "ZYQCustom.h"

#include <QEvent>
#include <QLinearGradient>

IYVSFeatureWidget::IYVSFeatureWidget(int nPanelKind, QWidget* parent)
    : ZYQCustomWidget(parent)
    , m_nPanelKind(nPanelKind)
{
    m_pTreeView = new YVSFeatureTreeView(nPanelKind, this);
    QLinearGradient gradient(0, 0, 0, 1);
    gradient.setColorAt(0, QColor(QStringLiteral("#454649")));
    gradient.setColorAt(1, QColor(QStringLiteral("#3D3E3E")));
    cSetBackgroundColor(ZYQCustom::gradient2String(gradient), 0, QStringList());
}

IYVSFeatureWidget::~IYVSFeatureWidget()
{
    // The derived panel is gone: an editor committing while the view closes must not reach it.
    if (m_pTreeView)
        m_pTreeView->releaseOwner();
}

// Looks up the camera's root and builds it on demand if bCreate is set. It returns null when there
// is neither a given nor a current camera.
YVSPropertyTreeItem* IYVSFeatureWidget::itemsFor(int nCameraID, bool bCreate)
{
    const int nId = nCameraID < 0 ? m_lCameraID : nCameraID;
    if (nId == -1 || !m_pTreeView)
        return nullptr;
    const auto it = m_mapCameraItems.constFind(nId);
    if (it != m_mapCameraItems.constEnd())
        return it.value();
    if (!bCreate)
        return nullptr;
    // createItems builds for the current camera, which is the one the pages ask for.
    m_pTreeView->setNotificationsBlocked(true);
    // addItem() registers the view as a listener of each item, so notifications are blocked while
    // the tree is half built.
    YVSPropertyTreeItem* pRoot = createItems();
    m_pTreeView->setNotificationsBlocked(false);
    m_mapCameraItems.insert(nId, pRoot);
    return pRoot;
}

YVSPropertyTreeItem* IYVSFeatureWidget::findItem(const QString& strNodeName, YVSPropertyTreeItem* pStart, int nCameraID)
{
    // The camera id matters only when no start item is given. The start item itself is not
    // compared, only what lies below it.
    if (!pStart)
        pStart = itemsFor(nCameraID, false);
    if (!pStart)
        return nullptr;
    for (int i = 0; i < pStart->childCount(); ++i) {
        YVSPropertyTreeItem* pChild = pStart->child(i);
        if (pChild->value() && pChild->value()->m_strName == strNodeName)
            return pChild;
        // The first match in depth-first order wins, so a name used twice returns the earlier
        // item.
        if (YVSPropertyTreeItem* pFound = findItem(strNodeName, pChild, nCameraID))
            return pFound;
    }
    return nullptr;
}

// Either creates an item of the panel's own or links in the one the feature tree already has. Only
// the second way can fail: without a tree or a matching item it returns null, so callers must
// check.
YVSPropertyTreeItem* IYVSFeatureWidget::addItem(bool bCreate, YVSPropertyTreeItem* pParent, const QString& strNodeName,
    YVSFeatureTree* pFeatureTree, bool bCategory, bool bVisible)
{
    YVSPropertyTreeItem* pItem = nullptr;
    if (bCreate) {
        pItem = new YVSPropertyTreeItem(pParent, m_nPanelKind);
        // This mark decides ownership later: detachBorrowedItems() leaves items that are not
        // camera features in place, to be deleted with the root.
        pItem->setCameraFeature(false);
        pItem->setReadOnly(false);
        pItem->setItemKind(bCategory ? YVSPropertyTreeItem::KindCategory : YVSPropertyTreeItem::KindFeature);
        pItem->value()->setName(strNodeName);
    } else {
        if (!pFeatureTree)
            return nullptr;
        pItem = pFeatureTree->findItem(strNodeName);
        if (!pItem)
            return nullptr;
        // The parent is set for this panel kind, since the same item also belongs to the camera's
        // tree.
        pItem->setParentItem(pParent, m_nPanelKind);
    }
    if (m_pTreeView)
        pItem->addNotify(m_pTreeView);
    if (!bVisible)
        pItem->setVisible(false, -1);
    return pItem;
}

void IYVSFeatureWidget::setEditingAllowed(bool bAllowed)
{
    if (m_pTreeView)
        m_pTreeView->setEditingAllowed(bAllowed);
}

void IYVSFeatureWidget::detachBorrowedItems(YVSPropertyTreeItem* pItem)
{
    if (!pItem)
        return;
    // Runs from the last child to the first, so taking one out does not shift the indexes still to
    // visit.
    for (int i = pItem->childCount() - 1; i >= 0; --i) {
        YVSPropertyTreeItem* pChild = pItem->child(i);
        // A borrowed item leaves with everything below it, so there is no descent into it. An own
        // item stays, but may have borrowed ones underneath.
        if (pChild->isCameraFeature()) {
            if (m_pTreeView)
                pChild->removeNotify(m_pTreeView);
            pChild->setParentItem(nullptr, m_nPanelKind);
        } else {
            detachBorrowedItems(pChild);
        }
    }
}

void IYVSFeatureWidget::setCurrentCamera(int nCameraID)
{
    if (nCameraID == m_lCameraID || !m_pTreeView)
        return;
    // Has to be set before itemsFor(), because createItems() builds for the current camera.
    m_lCameraID = nCameraID;
    // Must be asked before itemsFor(), which adds the missing entry and would make each camera
    // look like a known one.
    const bool bExisted = hasCameraItems(nCameraID);
    YVSPropertyTreeItem* pRoot = itemsFor(m_lCameraID, true);
    if (bExisted)
        onCameraItemsReused();
    else
        onCameraItemsCreated();
    refreshView();
    m_pTreeView->setRootItem(m_lCameraID, pRoot);
    // No root: the view has just been given null, and the id goes back to -1 so that a later call
    // with the same camera is not dismissed as unchanged.
    if (!pRoot) {
        m_lCameraID = -1;
        return;
    }
    m_pTreeView->applyVisibility(pRoot, true);
    m_pTreeView->openEditors(pRoot, false);
    for (int i = 0; i < pRoot->childCount(); ++i)
        pRoot->child(i)->setExpanded(true, m_lCameraID);
}

void IYVSFeatureWidget::removeCamera(int nCameraID)
{
    if (nCameraID == m_lCameraID) {
        // The view lets go of the root before the items are deleted below.
        m_lCameraID = -1;
        if (m_pTreeView)
            m_pTreeView->setRootItem(-1, nullptr);
    }
    const auto it = m_mapCameraItems.find(nCameraID);
    if (it == m_mapCameraItems.end())
        return;
    YVSPropertyTreeItem* pRoot = it.value();
    m_mapCameraItems.erase(it);
    // Must come before the delete, so that the camera tree's items do not go with this root.
    detachBorrowedItems(pRoot);
    delete pRoot;
}

void IYVSFeatureWidget::expandAll(bool bExpand)
{
    if (!m_pTreeView)
        return;
    if (bExpand)
        m_pTreeView->expandAll();
    else
        m_pTreeView->collapseAll();
}

void IYVSFeatureWidget::refreshItems(YVSPropertyTreeItem* pItem)
{
    if (!pItem || !pItem->value())
        return;
    // Children first, then the item itself; an item without a value ends the descent into its
    // branch.
    for (int i = 0; i < pItem->childCount(); ++i)
        refreshItems(pItem->child(i));
    CTreeItemValue* pValue = pItem->value();
    // An own item without an entry keeps its name: the basic page's copies carry the tree's names.
    if (!pItem->isCameraFeature()) {
        const auto it = m_mapDisplayNames.constFind(pValue->m_strName);
        if (it != m_mapDisplayNames.constEnd())
            pValue->m_strDisplayNameCn = it.value();
    }
    // The editors of these two types show translated text, so they are told to update; -1 marks
    // this as no user edit.
    if (pItem->type() == QLatin1String("Command") || pItem->type() == QLatin1String("Enumeration"))
        pItem->updateEditorData(m_lCameraID, -1, false);
}

void IYVSFeatureWidget::refreshView()
{
    // Comes first, because refreshItems() reads m_mapDisplayNames, which an override may renew
    // here. It also runs when no camera is selected.
    retranslateNames();
    if (m_lCameraID == -1 || !m_pTreeView)
        return;
    refreshItems(itemsFor(m_lCameraID, true));
}

void IYVSFeatureWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        refreshView();
    QWidget::changeEvent(event);
}
