/*
 * Turns a camera's XML description into a tree of rows, works out which features depend on which,
 * and applies values read in the background to those rows. buildFeatureTree() reads the document,
 * creates the rows, derives the reference maps from both and hands the results to two reader
 * threads; each step needs the one before it. Readings come back through queued signals and are
 * matched to rows by name in m_mapItems. release() stops the readers and timers and frees the
 * rows, after which buildFeatureTree() does nothing.
 */
#include "YVSFeatureTree.h"

#include "CTreeItemValue.h"
#include "FeatureTables.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QGetFeaturesThread.h"
#include "QLocalCfg.h"
#include "YVSFeatureTreeView.h"
#include "YVSListenManager.h"
#include "YVSLog.h"
#include "YVSPropertyTreeItem.h"
#include "ZYQCustomLoadingDialog.h"
#include "ZYQCustomLineEdit.h"
#include "ZYQCustomMessageBox.h"

#include <QDomNodeList>
#include <QPalette>
#include <QTextEdit>
#include <QTimer>

namespace {

// Deeper than any real reference chain; a device XML deeper than this is cut there.
constexpr int kMaxReferenceDepth = 64;

// Only elements with these tags become keys of the dependency maps. Nodes of other kinds are still
// passed through when gather() follows a reference.
const QStringList& featureTags()
{
    static const QStringList tags = {"Enumeration", "Integer", "IntReg", "Boolean", "Float", "Command", "StringReg"};
    return tags;
}

// References that set a feature's limits or access and not its value. They are followed like
// pValue, but the name they point to is not itself recorded as a dependency.
bool isBoundTag(const QString& tag)
{
    return tag == QLatin1String("pMin") || tag == QLatin1String("pMax") || tag == QLatin1String("pInc")
        || tag == QLatin1String("pIsLocked") || tag == QLatin1String("pIsImplemented")
        || tag == QLatin1String("pIsAvailable");
}

// The flag is shared by gather() and isNoCache() and reset by buildFeatureTree(), so one build
// logs at most one warning. Chains cut at the depth limit are reported through here too.
void logCycleOnce(bool& bLogged, const QString& strNode)
{
    if (!bLogged)
        YVS_LOG_WARN(QStringLiteral("Reference cycle at %1 skipped.").arg(strNode));
    bLogged = true;
}

} // namespace

YVSFeatureTree::YVSFeatureTree(long lCameraID, QWidget* parent)
    : IYVSFeatureWidget(0, parent)
{
    m_lCameraID = int(lCameraID);
    if (YVSListenManager* pHub = YVSListenManager::instance())
        pHub->addListen(this, 1);
    if (const QLocalCfg* pCfg = QLocalCfg::GetInstance())
        m_nUserLevel = pCfg->GetUserLevel();
    createPanel();

    m_pReaderPartial = new QGetFeaturesThread(this);
    m_pReaderFull = new QGetFeaturesThread(this);
    for (QGetFeaturesThread* pReader : {m_pReaderPartial, m_pReaderFull}) {
        // Queued delivery makes the slots run in this object's thread, where the rows may be
        // changed, and not in the reader that emits. It also means that a result can arrive after
        // its row is gone.
        connect(pReader, &QGetFeaturesThread::sigItemRead, this, &YVSFeatureTree::OnItemRead, Qt::QueuedConnection);
        connect(
            pReader, &QGetFeaturesThread::sigThreadEnd, this, &YVSFeatureTree::OnGetThreadEnd, Qt::QueuedConnection);
    }
    // Only configured here; buildFeatureTree() starts it once there are features to poll.
    m_pTimerNoCache = new QTimer(this);
    m_pTimerNoCache->setInterval(2000);
    connect(m_pTimerNoCache, &QTimer::timeout, this, &YVSFeatureTree::OnTimerFeatureNoCache);
    m_pTimerInvalidate = new QTimer(this);
    m_pTimerInvalidate->setSingleShot(true);
    connect(m_pTimerInvalidate, &QTimer::timeout, this, &YVSFeatureTree::OnTimeInvalidaterFeaturesUpdate);
    m_pTimerAutoTrigger = new QTimer(this);
    // Qt's default coarse timers may be off by about 5 percent of the interval; a precise one aims
    // at millisecond accuracy.
    m_pTimerAutoTrigger->setTimerType(Qt::PreciseTimer);
    connect(m_pTimerAutoTrigger, &QTimer::timeout, this, &YVSFeatureTree::OnTimerAutoTrigger);
    m_pTimerRefreshFinished = new QTimer(this);
    m_pTimerRefreshFinished->setInterval(10);
    connect(m_pTimerRefreshFinished, &QTimer::timeout, this, &YVSFeatureTree::OnTimerRefreshFinished);
    createStreamWorker();

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(67, 68, 70));
    setPalette(palette);
    // Without this a child widget does not paint the Window colour set above.
    setAutoFillBackground(true);
}

YVSFeatureTree::~YVSFeatureTree()
{
    // Must come before release(), which sets m_lCameraID to -1 and would make this test fail.
    if (m_lCameraID != -1)
        ZYQCustomLoadingDialog::hideLoading(loadingKey());
    release();
}

void YVSFeatureTree::loadUserLevel()
{
    // Without a configuration object the level read earlier stays in force.
    if (const QLocalCfg* pCfg = QLocalCfg::GetInstance())
        m_nUserLevel = pCfg->GetUserLevel();
    selectUserLevel();
}

void YVSFeatureTree::clearCurrentEditorOfView()
{
    if (m_pTreeView)
        m_pTreeView->clearCurrentEditor();
}

// Null when the registry is missing, the lookup fails or the entry has no task. It is also null
// after release(), which leaves the id at -1.
QCameraTask* YVSFeatureTree::cameraTask() const
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    QCameraBasicTask* pEntry = pRegistry && m_lCameraID != -1 ? pRegistry->FindCameraTask(m_lCameraID) : nullptr;
    return pEntry ? pEntry->GetCameraTask() : nullptr;
}

// Tears down in dependency order: what uses the rows is stopped or detached first, and the rows
// are deleted after that. The flag makes a second call, such as the destructor's, return at once.
void YVSFeatureTree::release()
{
    if (m_bReleased)
        return;
    m_bReleased = true;
    stopStreamWorker();
    if (m_pTreeView)
        m_pTreeView->clearCurrentEditor();
    for (QGetFeaturesThread* pReader : {m_pReaderPartial, m_pReaderFull})
        if (pReader)
            pReader->setStopped(true, true);
    if (m_pTimerNoCache)
        m_pTimerNoCache->stop();
    // The view has to let go of the rows before m_pRootItem is deleted below.
    if (m_pTreeView)
        m_pTreeView->clearItems();
    m_lCameraID = -1;
    // The readers are idle now; results still queued find no item below.
    delete m_pReaderPartial;
    m_pReaderPartial = nullptr;
    delete m_pReaderFull;
    m_pReaderFull = nullptr;
    // These maps hold plain pointers into the tree. Emptying them makes a late OnItemRead() find
    // nothing instead of a deleted row.
    m_mapItems.clear();
    m_mapFavoriteItems.clear();
    delete m_pRootItem;
    m_pRootItem = nullptr;
    delete m_pPromptBox.data();
    if (m_pDescription)
        m_pDescription->clear();
    m_mapElements.clear();
    m_mapNodes.clear();
    m_mapDependencies.clear();
    m_mapVariables.clear();
    m_mapCategories.clear();
    m_mapValueNodes.clear();
    m_mapLinkedFeatures.clear();
    m_mapSelectors.clear();
    m_listLockable.clear();
    m_listFeatureNames.clear();
    m_listNoCache.clear();
    m_listSelectorEntries.clear();
    if (YVSListenManager* pHub = YVSListenManager::instance())
        pHub->removeListen(this);
    for (QTimer* pTimer : {m_pTimerNoCache, m_pTimerInvalidate, m_pTimerAutoTrigger, m_pTimerRefreshFinished})
        if (pTimer)
            pTimer->stop();
}

// The id is ignored because the widget holds one camera's tree. After buildItems() this is true
// even for a camera without features, since the Favorites row is a child of the root.
bool YVSFeatureTree::hasCameraItems(int)
{
    return m_pRootItem && m_pRootItem->childCount() > 0;
}

// Detaches the view first, then drops the lookups, then deletes the rows. Unlike release() it
// leaves m_bReleased unset, so a new tree can be built afterwards.
void YVSFeatureTree::removeCamera(int)
{
    if (m_pTreeView)
        m_pTreeView->setItems(-1, nullptr);
    m_mapItems.clear();
    m_mapFavoriteItems.clear();
    delete m_pRootItem;
    m_pRootItem = nullptr;
}

YVSPropertyTreeItem* YVSFeatureTree::findItem(const QString& strName) const
{
    return m_pTreeView ? m_mapItems.value(strName, nullptr) : nullptr;
}

void YVSFeatureTree::buildFeatureTree(int nMulticastRole)
{
    // An existing tree is kept as it is; removeCamera() has to run before the same widget can be
    // filled again.
    if (hasCameraItems(m_lCameraID) || !m_pTreeView || m_bReleased)
        return;
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    QCameraBasicTask* pEntry = pRegistry ? pRegistry->FindCameraTask(m_lCameraID) : nullptr;
    QCameraTask* pTask = pEntry ? pEntry->GetCameraTask() : nullptr;
    if (!pTask)
        return;
    pTask->GetXmlDocument(m_docXml);
    m_nDeviceType = pEntry->GetDeviceType();
    // Only role 2 changes the flag and the view; other roles leave both as they were.
    if (nMulticastRole == 2) {
        m_bWritable = false;
        m_pTreeView->setEditable(false);
    }
    m_bCycleLogged = false;
    const FeatureTables tables = FeatureTables::fromDocument(m_docXml);
    m_mapElements = tables.elements;
    m_listFeatureNames = tables.featureNames;
    m_mapCategories = tables.categories;
    m_listSelectorEntries = tables.selectors;
    m_mapNodes = FeatureNodeInfo::fromElements(m_mapElements);

    m_pTreeView->setDragEnabled(true);
    m_pTreeView->setAcceptDrops(true);
    buildItems(tables);
    m_pTreeView->openEditors(m_pRootItem, false);
    // Needs the rows from buildItems(), because the per-feature lists cover only names in
    // m_mapItems. It also walks m_docXml, so it has to run before the document is cleared below.
    buildReferenceMaps();
    m_pSearch->clear();
    m_pDescription->clear();

    if (m_pReaderFull && m_pReaderPartial) {
        const QMap<QString, QString> types = itemTypes();
        // The readers work on data passed in here, so this waits until the rows and reference maps
        // are complete. Only the partial reader gets the lockable names; the full one gets an
        // empty list.
        m_pReaderPartial->setFeatureData(m_lCameraID, m_mapNodes, types, m_listLockable, m_listNoCache);
        m_pReaderFull->setFeatureData(m_lCameraID, m_mapNodes, types, QStringList(), m_listNoCache);
        m_bFirstUpdatePending = true;
        showLoading(true, false);
        refreshFeatures(0, QString(), 13, false);
        loadFavoriteItems();
        m_pTimerNoCache->start(2000);
        m_docXml.clear();
    }
}

// Builds the rows from two parallel lists, the names and their depths. parents holds the root at
// index 0 and the open category of depth d at index d + 1.
void YVSFeatureTree::buildItems(const FeatureTables& tables)
{
    if (!m_pRootItem)
        m_pRootItem = new YVSPropertyTreeItem(nullptr, 0);
    else
        m_pRootItem->deleteChildren();
    // The maps may still point at rows that deleteChildren() has just freed.
    m_mapItems.clear();
    m_mapFavoriteItems.clear();
    m_pRootItem->addNotify(m_pTreeView);

    // Favorites is the root's first child and is not put into m_mapItems, so type lists, reference
    // maps and findItem() do not see it.
    auto* pFavorites = new YVSPropertyTreeItem(m_pRootItem, 0);
    pFavorites->value()->m_strDisplayName = QStringLiteral("Favorites");
    pFavorites->value()->setName(QStringLiteral("YVSCustom_Favorites"));
    pFavorites->value()->m_strDisplayNameCn
        = YVSPropertyTreeItem::getCnDisplayName(QStringLiteral("YVSCustom_Favorites"));
    pFavorites->setItemKind(YVSPropertyTreeItem::KindFavorites);
    pFavorites->setType(QStringLiteral("Category"));
    pFavorites->addNotify(m_pTreeView);

    // The walk is pre-order: a category's rows follow it, one level deeper.
    QList<YVSPropertyTreeItem*> parents = {m_pRootItem};
    for (int i = 0; i < tables.featureNames.size(); ++i) {
        const QString& strName = tables.featureNames.at(i);
        const int nDepth = tables.featureDepths.value(i);
        // No category is open at this depth, so the row has no parent. This also drops the content
        // of a category skipped as a cycle: if one at depth 1 is skipped, parents has 2 entries
        // and its rows at depth 2 stop here.
        if (nDepth >= parents.size())
            continue;
        // Closes the categories that ended before this row. At depth 0 only the root stays; at
        // depth 1 the root and one category stay.
        parents.erase(parents.begin() + nDepth + 1, parents.end());
        const QDomElement element = m_mapElements.value(strName);
        // A category that lists itself further up: the shared tables keep the reference, the tree skips it.
        bool bCycle = false;
        for (YVSPropertyTreeItem* pParent : parents)
            bCycle = bCycle || (pParent != m_pRootItem && pParent->value()->m_strName == strName);
        if (bCycle)
            continue;
        auto* pItem = new YVSPropertyTreeItem(parents.at(nDepth), 0);
        pItem->value()->m_strDisplayName = strName;
        pItem->value()->setName(strName);
        pItem->addNotify(m_pTreeView);
        pItem->setItemKind(YVSPropertyTreeItem::KindCategory);
        if (element.tagName() == QLatin1String("Category")) {
            pItem->setType(QStringLiteral("Category"));
            parents.append(pItem);
        } else {
            pItem->setItemKind(YVSPropertyTreeItem::KindFeature);
            if (!element.isNull())
                pItem->setType(element.tagName());
        }
        // A feature listed twice: the earlier row mirrors the one that is read.
        if (YVSPropertyTreeItem* pEarlier = m_mapItems.value(strName))
            pItem->setLinkedItem(pEarlier);
        // Comes after the lookup above, which needs the earlier row. From here the name leads to
        // the newest row, so with three listings the third links to the second and the second to
        // the first.
        m_mapItems.insert(strName, pItem);
    }
    // Handed over last, so the view receives a finished tree.
    m_pTreeView->setItems(m_lCameraID, m_pRootItem);
}

// Empty when the name is unknown or its element has no pValue.
QString YVSFeatureTree::firstValueNode(const QString& strName) const
{
    return m_mapElements.value(strName).firstChildElement(QStringLiteral("pValue")).text();
}

// Follows references from strNode and collects the names it depends on in deps and the pVariable
// names in vars. Both lists may receive duplicates. path holds only the nodes on the current
// chain, so a node reached through two separate branches is visited twice and not taken for a
// cycle.
void YVSFeatureTree::gather(
    const QString& strNode, QStringList& deps, QStringList& vars, QSet<QString>& path, int nDepth) const
{
    const auto it = m_mapElements.constFind(strNode);
    if (it == m_mapElements.constEnd())
        return;
    if (path.contains(strNode) || nDepth > kMaxReferenceDepth) {
        logCycleOnce(m_bCycleLogged, strNode);
        return;
    }
    path.insert(strNode);
    const QDomElement element = it.value();
    // The invalidators in front of a StructEntry belong to its parent element and are not among
    // its children, so they are collected by walking back through the siblings.
    if (element.tagName() == QLatin1String("StructEntry"))
        for (QDomElement prev = element.previousSiblingElement(QStringLiteral("pInvalidator")); !prev.isNull();
             prev = prev.previousSiblingElement(QStringLiteral("pInvalidator")))
            deps.append(prev.text());
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString tag = child.tagName();
        const QString text = child.text();
        if (tag == QLatin1String("pInvalidator")) {
            deps.append(text);
        } else if (tag == QLatin1String("pVariable")) {
            deps.append(text);
            vars.append(text);
            gather(text, deps, vars, path, nDepth + 1);
        } else if (tag == QLatin1String("pValue")) {
            deps.append(text);
            gather(text, deps, vars, path, nDepth + 1);
        } else if (isBoundTag(tag)) {
            gather(text, deps, vars, path, nDepth + 1);
        }
    }
    // Leaving the node takes it off the chain; otherwise a second branch to it would be reported
    // as a cycle.
    path.remove(strNode);
}

bool YVSFeatureTree::isNoCache(const QString& strName) const
{
    QSet<QString> path;
    return isNoCache(strName, path, 0);
}

// True if the node, or one reached from it through pValue or pVariable, has Cachable set to
// NoCache. The loop ends at the first hit, so a later child cannot overwrite it. Unknown names,
// cycles and chains that are too deep count as cacheable.
bool YVSFeatureTree::isNoCache(const QString& strName, QSet<QString>& path, int nDepth) const
{
    const auto it = m_mapElements.constFind(strName);
    if (it == m_mapElements.constEnd())
        return false;
    if (path.contains(strName) || nDepth > kMaxReferenceDepth) {
        logCycleOnce(m_bCycleLogged, strName);
        return false;
    }
    path.insert(strName);
    bool bNoCache = false;
    for (QDomElement child = it.value().firstChildElement(); !child.isNull() && !bNoCache;
         child = child.nextSiblingElement()) {
        const QString tag = child.tagName();
        if (tag == QLatin1String("pValue") || tag == QLatin1String("pVariable"))
            bNoCache = isNoCache(child.text(), path, nDepth + 1);
        else if (tag == QLatin1String("Cachable"))
            bNoCache = child.text() == QLatin1String("NoCache");
    }
    path.remove(strName);
    return bNoCache;
}

// Fills the maps in two passes: dependencies for matching elements in the whole document, then
// links, selectors and lists for the features that have a row. The second pass uses m_mapElements
// and m_mapItems, so both must be current.
void YVSFeatureTree::buildReferenceMaps()
{
    m_mapDependencies.clear();
    m_mapVariables.clear();
    QList<QDomElement> stack;
    if (!m_docXml.documentElement().isNull())
        stack.append(m_docXml.documentElement());
    // Pre-order over the whole document.
    while (!stack.isEmpty()) {
        const QDomElement element = stack.takeLast();
        // Prepending reverses the children because takeLast() pops from the end: A, B, C is pushed
        // as C, B, A, and A comes out next.
        QList<QDomElement> children;
        for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
            children.prepend(child);
        stack.append(children);
        if (!featureTags().contains(element.tagName()))
            continue;
        QStringList deps;
        QStringList vars;
        for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
            const QString tag = child.tagName();
            // A fresh chain for each reference, as cycles are judged from its starting point.
            QSet<QString> path;
            if (tag == QLatin1String("pValue") || isBoundTag(tag)) {
                gather(child.text(), deps, vars, path, 0);
            } else if (tag == QLatin1String("pVariable")) {
                deps.append(child.text());
                vars.append(child.text());
            }
        }
        // Both maps receive the same keys, so a feature without pVariable entries is stored with
        // an empty variable list.
        if (!deps.isEmpty()) {
            const QString strName = element.attribute(QStringLiteral("Name"));
            m_mapDependencies.insert(strName, deps);
            m_mapVariables.insert(strName, vars);
        }
    }

    m_mapValueNodes.clear();
    m_mapLinkedFeatures.clear();
    m_listLockable.clear();
    m_mapSelectors.clear();
    m_listNoCache.clear();
    for (auto it = m_mapItems.constBegin(); it != m_mapItems.constEnd(); ++it) {
        const QString& strName = it.key();
        const QDomElement element = m_mapElements.value(strName);
        if (element.isNull())
            continue;
        const QDomElement value = element.firstChildElement(QStringLiteral("pValue"));
        if (!value.isNull())
            m_mapValueNodes.insert(strName, value.text());
        // Looks two pValue steps ahead. If A points to node N, N points to B, and B has a row,
        // then A and B are linked in both directions, so a write to either also refreshes the
        // other.
        const QString strShared = firstValueNode(value.text());
        if (!value.isNull() && m_mapItems.contains(strShared) && strShared != strName) {
            m_mapLinkedFeatures.insert(strName, strShared);
            m_mapLinkedFeatures.insert(strShared, strName);
        }
        if (!element.firstChildElement(QStringLiteral("pIsLocked")).isNull())
            m_listLockable.append(strName);
        QStringList selected;
        for (QDomElement s = element.firstChildElement(QStringLiteral("pSelected")); !s.isNull();
             s = s.nextSiblingElement(QStringLiteral("pSelected")))
            selected.append(s.text());
        if (!selected.isEmpty())
            m_mapSelectors.insert(strName, selected);
        if (isNoCache(strName))
            m_listNoCache.append(strName);
    }
}

// Returns the names to read again after strWritten was written. The written name is always
// included, so the result is never empty.
QStringList YVSFeatureTree::invalidatedFeatures(const QString& strWritten) const
{
    QStringList result;
    for (auto it = m_mapDependencies.constBegin(); it != m_mapDependencies.constEnd(); ++it) {
        QStringList deps = it.value();
        // Adds the features whose pValue is one of these nodes, so a dependency on a node also
        // counts as one on the feature above it. If W has pValue R and F depends on R, writing W
        // returns F. The loop reads the stored list while the copy grows.
        for (const QString& d : it.value())
            for (auto v = m_mapValueNodes.constBegin(); v != m_mapValueNodes.constEnd(); ++v)
                if (v.value() == d)
                    deps.append(v.key());
        if (deps.contains(strWritten))
            result.append(it.key());
    }
    // The count is fixed before partners are appended, so the partners are not expanded in turn.
    const int nDependents = result.size();
    for (int i = 0; i < nDependents; ++i)
        if (m_mapLinkedFeatures.contains(result.at(i)))
            result.append(m_mapLinkedFeatures.value(result.at(i)));
    if (m_mapLinkedFeatures.contains(strWritten))
        result.append(m_mapLinkedFeatures.value(strWritten));
    // Features that share a pVariable affect each other: if A and B both use V, writing A returns
    // B too.
    for (const QString& t : m_mapVariables.value(strWritten))
        for (auto it = m_mapVariables.constBegin(); it != m_mapVariables.constEnd(); ++it)
            if (it.key() != t && it.value().contains(t))
                result.append(it.key());
    // Writing a selector changes which values its selected features stand for, so those are read
    // again as well.
    result.append(m_mapSelectors.value(strWritten));
    if (strWritten == QLatin1String("AcquisitionStart") || strWritten == QLatin1String("AcquisitionStop"))
        result << QStringLiteral("AcquisitionStop") << QStringLiteral("AcquisitionStart");
    if (strWritten == QLatin1String("DeviceStreamChannelPacketSize")
        || strWritten == QLatin1String("GevSCPSPacketSize"))
        result << QStringLiteral("GevSCPSPacketSize") << QStringLiteral("DeviceStreamChannelPacketSize");
    result.append(strWritten);
    // The steps above overlap, for instance when a linked partner is also a dependent; each name
    // is kept once, at its first position.
    result.removeDuplicates();
    return result;
}

QMap<QString, QString> YVSFeatureTree::itemTypes() const
{
    QMap<QString, QString> types;
    for (auto it = m_mapItems.constBegin(); it != m_mapItems.constEnd(); ++it)
        types.insert(it.key(), it.value()->type());
    return types;
}

// Takes in the names whose mapped row reports visible content at the moment of the call.
QSet<QString> YVSFeatureTree::visibleNames() const
{
    QSet<QString> names;
    for (auto it = m_mapItems.constBegin(); it != m_mapItems.constEnd(); ++it)
        if (it.value()->hasVisibleContent())
            names.insert(it.key());
    return names;
}

// Applies one reading to its row. Results still queued when the rows were removed are dropped,
// because the name no longer finds an item.
void YVSFeatureTree::OnItemRead(const FeatureReadResult& result)
{
    if (m_bReleased)
        return;
    YVSPropertyTreeItem* pItem = m_mapItems.value(result.strName);
    const auto it = m_mapNodes.constFind(result.strName);
    if (!pItem || it == m_mapNodes.constEnd())
        return;
    // The signal's argument is const, so the override below works on a copy.
    FeatureReadResult applied = result;
    // The automatic trigger locks its command; a refresh must not unlock it while it runs.
    if (applied.bSetReadOnly && m_pTimerAutoTrigger->isActive() && applied.strName == QLatin1String("TriggerSoftware"))
        applied.bReadOnly = true;
    QGetFeaturesThread::applyResult(applied, it.value(), pItem, m_lCameraID);
}
