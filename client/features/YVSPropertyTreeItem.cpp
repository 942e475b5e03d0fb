/*
 * Holds one node of the feature tree: its typed value, its children and its parent in each tree,
 * told apart by tree id. A node can be linked with a mirror node, and changes of type, read-only
 * state, visibility and value are carried over to it. Changes reach the views through the
 * registered IYVSFeatureNotify listeners of both nodes. notifyIfChanged compares the node with the
 * snapshot left by the delegate and asks for an editor update only when they differ.
 */
#include "YVSPropertyTreeItem.h"

#include "CTreeItemValue.h"
#include "CommonInterface.h"
#include "FeatureTexts.h"
#include "IYVSFeatureNotify.h"
#include "QLocalCfg.h"

#include <QStringList>

#include <atomic>
#include <memory>

namespace {

// Atomic, so nodes created on different threads still get different serials; counting starts at 1.
std::atomic<quint64> g_nextSerial{1};

const char kRecreateMarker[] = "NeedRecreateEditor:";

} // namespace

// The new node joins the parent's children at once, and the parent owns it from then on, since
// deleteChildren deletes it.
YVSPropertyTreeItem::YVSPropertyTreeItem(YVSPropertyTreeItem* pParent, int nTreeId)
    : m_pValue(new CTreeItemValue)
    , m_nSerial(g_nextSerial++)
{
    if (pParent) {
        pParent->appendChild(this);
        m_mapParents.insert(nTreeId, pParent);
    }
}

YVSPropertyTreeItem::~YVSPropertyTreeItem()
{
    // Unlinking comes first so that the mirror does not keep a pointer to a deleted node. The
    // parent's list is not touched here, so a node deleted on its own has to be removed from its
    // parent beforehand.
    setLinkedItem(nullptr);
    deleteChildren();
    delete m_pValue;
}

void YVSPropertyTreeItem::appendChild(YVSPropertyTreeItem* pItem)
{
    if (pItem && !m_listChildren.contains(pItem))
        m_listChildren.append(pItem);
}

bool YVSPropertyTreeItem::removeChild(YVSPropertyTreeItem* pItem)
{
    return m_listChildren.removeOne(pItem);
}

void YVSPropertyTreeItem::insertChild(int nIndex, YVSPropertyTreeItem* pItem)
{
    if (pItem && !m_listChildren.contains(pItem))
        m_listChildren.insert(qBound(0, nIndex, m_listChildren.size()), pItem);
}

void YVSPropertyTreeItem::swapChildren(YVSPropertyTreeItem* pA, YVSPropertyTreeItem* pB)
{
    if (!pA || !pB)
        return;
    // Positions are taken from tree 0, so both nodes must be children of this one there. A node
    // without a parent gives -1 and nothing is swapped.
    const int a = pA->row(0);
    const int b = pB->row(0);
    if (a < 0 || b < 0 || a >= m_listChildren.size() || b >= m_listChildren.size())
        return;
    m_listChildren.swapItemsAt(a, b);
}

// Moves the node within one tree and leaves its parents under other tree ids recorded. A null
// parent only detaches it, and ownership then passes to the caller.
void YVSPropertyTreeItem::setParentItem(YVSPropertyTreeItem* pParent, int nTreeId)
{
    YVSPropertyTreeItem* pOld = parentItem(nTreeId);
    if (pOld == pParent)
        return;
    if (pOld)
        pOld->removeChild(this);
    if (pParent) {
        m_mapParents.insert(nTreeId, pParent);
        pParent->appendChild(this);
    } else {
        m_mapParents.remove(nTreeId);
    }
}

int YVSPropertyTreeItem::row(int nTreeId) const
{
    const YVSPropertyTreeItem* pParent = parentItem(nTreeId);
    return pParent ? pParent->m_listChildren.indexOf(const_cast<YVSPropertyTreeItem*>(this)) : -1;
}

YVSPropertyTreeItem* YVSPropertyTreeItem::child(int nIndex) const
{
    return nIndex >= 0 && nIndex < m_listChildren.size() ? m_listChildren.at(nIndex) : nullptr;
}

YVSPropertyTreeItem* YVSPropertyTreeItem::childByName(const QString& strName) const
{
    for (YVSPropertyTreeItem* pChild : m_listChildren)
        if (pChild->m_pValue && pChild->m_pValue->m_strName == strName)
            return pChild;
    return nullptr;
}

void YVSPropertyTreeItem::deleteChildren()
{
    // The list is emptied before the deletes, so it never holds pointers to deleted children.
    const QList<YVSPropertyTreeItem*> children = m_listChildren;
    m_listChildren.clear();
    qDeleteAll(children);
}

// Replaces the value object with one of the new type, carrying the common fields across in a plain
// base object. Pointers obtained earlier from value() are invalid afterwards.
void YVSPropertyTreeItem::setType(const QString& strType)
{
    if (strType.isEmpty() || strType == m_strType || !m_pValue)
        return;
    std::unique_ptr<CTreeItemValue> pBase(new CTreeItemValue);
    pBase->copyFrom(m_pValue, true);
    // Must be set before the linked node is called: that node calls back here, finds the type
    // equal and returns, which ends the recursion.
    m_strType = strType;
    delete m_pValue;
    m_pValue = CTreeItemValue::create(strType);
    m_pValue->copyFrom(pBase.get(), true);
    if (m_pLinkedItem)
        m_pLinkedItem->setType(strType);
}

void YVSPropertyTreeItem::setReadOnly(bool bReadOnly)
{
    m_bReadOnly = bReadOnly;
    // Writes the field directly, as the two setters would otherwise call each other without end.
    if (m_pLinkedItem)
        m_pLinkedItem->m_bReadOnly = bReadOnly;
}

// Keeps links in pairs. With A linked to B and C to D, linking A to C also frees B and D, so no
// node points to a partner that does not point back. Returns the former partner.
YVSPropertyTreeItem* YVSPropertyTreeItem::setLinkedItem(YVSPropertyTreeItem* pItem)
{
    YVSPropertyTreeItem* pPrevious = m_pLinkedItem;
    if (pPrevious == pItem)
        return pPrevious;
    if (pPrevious && pPrevious->m_pLinkedItem == this)
        pPrevious->m_pLinkedItem = nullptr;
    m_pLinkedItem = pItem;
    if (pItem) {
        if (pItem->m_pLinkedItem && pItem->m_pLinkedItem != this)
            pItem->m_pLinkedItem->m_pLinkedItem = nullptr;
        pItem->m_pLinkedItem = this;
    }
    return pPrevious;
}

void YVSPropertyTreeItem::copyFrom(const YVSPropertyTreeItem* pOther)
{
    if (!pOther || !m_pValue)
        return;
    // The type goes first, so that the value object is of the right class when the value is copied
    // into it. Children, parents, link and listeners stay as they are.
    setType(pOther->m_strType);
    m_pValue->copyFrom(pOther->m_pValue, true);
    m_bReadOnly = pOther->m_bReadOnly;
    m_nItemKind = pOther->m_nItemKind;
    m_strVisibility = pOther->m_strVisibility;
    m_bVisible = pOther->m_bVisible;
}

// A group counts as visible when some leaf below it is; its own flag is ignored.
bool YVSPropertyTreeItem::hasVisibleContent() const
{
    if (m_listChildren.isEmpty())
        return m_bVisible;
    for (const YVSPropertyTreeItem* pChild : m_listChildren)
        if (pChild->hasVisibleContent())
            return true;
    return false;
}

bool YVSPropertyTreeItem::matchesFilter(const QString& strText) const
{
    const QString strTrimmed = strText.trimmed();
    const QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!pCfg)
        return false;
    // Text of spaces alone matches every node, but only when the configuration exists.
    if (strTrimmed.isEmpty())
        return true;
    if (!m_pValue)
        return false;
    // The internal name matches in either language; the display name is tried only in the current
    // one.
    if (m_pValue->m_strName.contains(strTrimmed, Qt::CaseInsensitive))
        return true;
    const QString strName
        = pCfg->GetLangue() == QLatin1String("ENG") ? m_pValue->displayName() : m_pValue->displayNameAlt();
    return strName.contains(strTrimmed, Qt::CaseInsensitive);
}

bool YVSPropertyTreeItem::mayBecomeVisible(const QString& strName)
{
    if (COMMONINTERFACE::GetDrawRectMode() == DrawRectMode::None)
        return true;
    static const QStringList regionFeatures = {
        "OffsetX",
        "OffsetY",
        "Width",
        "Height",
        "AutoFunctionAOIWidth",
        "AutoFunctionAOIHeight",
        "AutoFunctionAOIOffsetX",
        "AutoFunctionAOIOffsetY",
    };
    // While a rectangle is being drawn, these region features cannot be made visible; hiding them
    // is still allowed.
    return !regionFeatures.contains(strName);
}

void YVSPropertyTreeItem::setVisible(bool bVisible, long lCameraID)
{
    if (!m_listChildren.isEmpty() || bVisible == m_bVisible)
        return;
    if (bVisible && !mayBecomeVisible(m_pValue ? m_pValue->m_strName : QString()))
        return;
    m_bVisible = bVisible;
    // Iterates over a copy, so a listener may unregister during the call. It can still be called
    // from that copy and must therefore outlive the loop.
    for (IYVSFeatureNotify* pNotify : QSet<IYVSFeatureNotify*>(m_setNotify))
        pNotify->notifySetItemVisible(lCameraID, this, bVisible);
    if (YVSPropertyTreeItem* pMirror = m_pLinkedItem) {
        pMirror->m_bVisible = bVisible;
        for (IYVSFeatureNotify* pNotify : QSet<IYVSFeatureNotify*>(pMirror->m_setNotify))
            pNotify->notifySetItemVisible(lCameraID, pMirror, bVisible);
    }
}

void YVSPropertyTreeItem::setExpanded(bool bExpanded, long lCameraID)
{
    // The expanded state is not stored in the node, so listeners are told even when nothing
    // changes.
    if (m_listChildren.isEmpty())
        return;
    for (IYVSFeatureNotify* pNotify : QSet<IYVSFeatureNotify*>(m_setNotify))
        pNotify->notifySetItemExpended(lCameraID, this, bExpanded);
    if (YVSPropertyTreeItem* pMirror = m_pLinkedItem)
        for (IYVSFeatureNotify* pNotify : QSet<IYVSFeatureNotify*>(pMirror->m_setNotify))
            pNotify->notifySetItemExpended(lCameraID, pMirror, bExpanded);
}

void YVSPropertyTreeItem::updateEditorData(long lCameraID, int nType, bool bNeedRecreateEditor)
{
    for (IYVSFeatureNotify* pNotify : QSet<IYVSFeatureNotify*>(m_setNotify))
        pNotify->notifyUpdateEditorData(lCameraID, this, nType, bNeedRecreateEditor);
    if (YVSPropertyTreeItem* pMirror = m_pLinkedItem) {
        // The mirror's value is brought up to date before its listeners read it.
        if (pMirror->m_pValue)
            pMirror->m_pValue->copyFrom(m_pValue, false);
        for (IYVSFeatureNotify* pNotify : QSet<IYVSFeatureNotify*>(pMirror->m_setNotify))
            pNotify->notifyUpdateEditorData(lCameraID, pMirror, nType, bNeedRecreateEditor);
    }
}

void YVSPropertyTreeItem::updateSpecialInfo(int nType, long lCameraID)
{
    YVSPropertyTreeItem* pMirror = m_pLinkedItem;
    for (IYVSFeatureNotify* pNotify : QSet<IYVSFeatureNotify*>(m_setNotify)) {
        pNotify->notifyUpdateSpecialInfo(lCameraID, this, nType);
        // This node's listeners hear about both nodes, whereas the mirror's listeners hear only
        // about the mirror.
        if (pMirror)
            pNotify->notifyUpdateSpecialInfo(lCameraID, pMirror, nType);
    }
    if (pMirror) {
        if (pMirror->m_pValue)
            pMirror->m_pValue->copyFrom(m_pValue, false);
        for (IYVSFeatureNotify* pNotify : QSet<IYVSFeatureNotify*>(pMirror->m_setNotify))
            pNotify->notifyUpdateSpecialInfo(lCameraID, pMirror, nType);
    }
}

void YVSPropertyTreeItem::notifyIfChanged(long lCameraID)
{
    if (!m_pValue)
        return;
    const QString strNow = m_pValue->debugText(m_bReadOnly);
    const QString& strShown = m_pValue->m_strDebugSnapshot;
    if (strNow == strShown)
        return;
    bool bRecreate = false;
    const int nNow = strNow.indexOf(QLatin1String(kRecreateMarker));
    const int nShown = strShown.indexOf(QLatin1String(kRecreateMarker));
    // Compares everything from the marker onwards: tails ending in 0 and 1 differ and force a new
    // editor, while a difference before the marker only reloads the existing one. If either text
    // lacks the marker, no new editor is requested.
    if (nNow >= 0 && nShown >= 0)
        bRecreate = strNow.mid(nNow) != strShown.mid(nShown);
    if (m_pLinkedItem && m_pLinkedItem->m_pValue)
        m_pLinkedItem->m_pValue->copyFrom(m_pValue, true);
    // The snapshot is not changed here; it is renewed when the delegate loads the editor.
    updateEditorData(lCameraID, -1, bRecreate);
}

QString YVSPropertyTreeItem::getCnDisplayName(const QString& strName)
{
    return featureDisplayNameCn(strName);
}

QString YVSPropertyTreeItem::getCnDescription(const QString& strName)
{
    return featureDescriptionCn(strName);
}

QString YVSPropertyTreeItem::getCnEnumEntryName(const QString& strName, const QString& strEntry)
{
    return enumEntryDisplayNameCn(strName, strEntry);
}
