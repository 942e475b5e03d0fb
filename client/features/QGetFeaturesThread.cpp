/*
 * Reads camera nodes on a worker thread and turns the results into item values, visibility and
 * tool tips. The owner hands over the nodes with setFeatureData(), describes a pass with setTask()
 * and then starts the thread. run() picks the names for the mode, and readItem() emits one result
 * per node without touching a tree item. applyResult() later writes such a result into the item.
 * m_bStopped and m_nCameraID steer a running pass: setting the flag ends it between two nodes, and
 * an id of -1 keeps it from looking up the old camera.
 */
#include "QGetFeaturesThread.h"

#include "CTreeBooleanItemValue.h"
#include "CTreeEnumationItemValue.h"
#include "CTreeFloatItemValue.h"
#include "CTreeIntergerItemValue.h"
#include "CTreeStringItemValue.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QFunction.h"
#include "QLocalCfg.h"
#include "YVSInterface.h"
#include "YVSPropertyTreeItem.h"

#include <QColor>
#include <QCoreApplication>
#include <QVariant>

namespace {

const QColor kValueColor(QStringLiteral("#D0DF00"));
const QColor kLabelColor(QStringLiteral("#B3B3B3"));

QString valueText(const QString& text)
{
    return QFunction::FormatRichText(text, kValueColor, true);
}
QString labelText(const QString& text)
{
    return QFunction::FormatRichText(text, kLabelColor, false);
}

// The types that a visibility read may show. Category and Command pass here but have no branch in
// readItemValue(), so their results carry no value.
bool isReadableType(const QString& type)
{
    static const QStringList types
        = {"Category", "Boolean", "Command", "Integer", "IntReg", "Enumeration", "Float", "StringReg"};
    return types.contains(type);
}

} // namespace

QGetFeaturesThread::QGetFeaturesThread(QObject* parent)
    : QThread(parent)
{
    // Both types travel through queued signals between threads, which needs them registered by
    // name.
    qRegisterMetaType<QVariant>("QVariant");
    qRegisterMetaType<FeatureReadResult>("FeatureReadResult");
}

// A QThread must not be destroyed while it runs, so the pass is told to stop and then waited for.
QGetFeaturesThread::~QGetFeaturesThread()
{
    m_bStopped = true;
    m_nCameraID = -1;
    waitForEnd();
}

// Stores the data without waiting for a pass. None may be running, since run() reads these members
// without a lock.
void QGetFeaturesThread::setFeatureData(int nCameraID, const QMap<QString, FeatureNodeInfo>& nodes,
    const QMap<QString, QString>& itemTypes, const QStringList& lockFeatures, const QStringList& noCacheFeatures)
{
    m_nCameraID = nCameraID;
    // The second copy survives an abort, which sets m_nCameraID to -1; prepareTask() and
    // setStopped() restore the id from it.
    m_nSavedCameraID = nCameraID;
    m_mapNodes = nodes;
    m_mapItemTypes = itemTypes;
    m_listLockFeatures = lockFeatures;
    m_listNoCacheFeatures = noCacheFeatures;
}

// Prepares a pass but does not start it. On false nothing has changed and the caller must not
// start the thread. The feature list is used in mode 1 only; the other modes take theirs from
// setFeatureData().
bool QGetFeaturesThread::setTask(int nMode, const QStringList& features, int nReadFlags)
{
    if (!prepareTask(nMode))
        return false;
    if (nMode == 1)
        m_listTaskFeatures = features;
    m_nMode = nMode;
    m_nReadFlags = nReadFlags;
    // Read once here, so that one pass judges all its nodes by the same user level. Without a
    // configuration the former level stays.
    if (const QLocalCfg* pCfg = QLocalCfg::GetInstance())
        m_nUserLevel = pCfg->GetUserLevel();
    return true;
}

// Decides what a new request does to the pass under way. A full read (0) makes another full read
// or a poll (3) pointless, so those are refused, while modes 1 and 2 wait. A pass over named
// features (1) is always allowed to finish. A lock-state pass (2) is restarted by a newer one. A
// poll gives way to everything except another poll.
QGetFeaturesThread::Outcome QGetFeaturesThread::taskOutcome(int nRunningMode, int nNewMode)
{
    switch (nRunningMode) {
    case 0:
        return (nNewMode == 0 || nNewMode == 3) ? Refuse : WaitForEnd;
    case 1:
        return WaitForEnd;
    case 2:
        return nNewMode == 2 ? Abort : WaitForEnd;
    case 3:
        return nNewMode == 3 ? Refuse : Abort;
    default:
        return Abort;
    }
}

// Makes the thread free for a new pass. It returns false while stopped, until setStopped(false),
// and also when the running pass makes the new one unnecessary.
bool QGetFeaturesThread::prepareTask(int nMode)
{
    if (m_bStopped)
        return false;
    if (!isRunning())
        return true;
    const Outcome outcome = taskOutcome(m_nMode, nMode);
    if (outcome == Refuse)
        return false;
    if (outcome == Abort) {
        // The worker sees the flag before its next node; a node being read is finished first.
        m_bStopped = true;
        m_nCameraID = -1;
    }
    waitForEnd();
    // Reset only after the old pass has ended, or it would see the flag cleared and carry on.
    m_bStopped = false;
    m_nCameraID = m_nSavedCameraID;
    return true;
}

// Stopping with bDetach aborts the pass and blocks new ones until a call with bStop false. Without
// bDetach it merely waits for the current pass to reach its end, and new tasks remain possible.
void QGetFeaturesThread::setStopped(bool bStop, bool bDetach)
{
    if (bStop) {
        if (bDetach) {
            m_bStopped = true;
            m_nCameraID = -1;
        }
        waitForEnd();
    } else {
        m_bStopped = false;
        m_nCameraID = m_nSavedCameraID;
    }
}

// Blocks for up to 100 ms, which covers a pass that is nearly done, and then handles events in
// slices of up to 10 ms so that the interface stays responsive. There is no upper limit: it
// returns when the thread has ended.
void QGetFeaturesThread::waitForEnd()
{
    quit();
    wait(100);
    // Events run meanwhile may release or abort the tree; the caller rechecks.
    while (isRunning())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void QGetFeaturesThread::run()
{
    // Stopped before the thread got going: it leaves without sigThreadEnd.
    if (m_bStopped)
        return;
    QStringList names;
    switch (m_nMode) {
    case 0:
        names = m_mapItemTypes.keys();
        break;
    case 1:
        names = m_listTaskFeatures;
        break;
    case 2:
        names = m_listLockFeatures;
        break;
    case 3:
        names = m_listNoCacheFeatures;
        break;
    default:
        break;
    }
    // A poll of values on screen: the rest would be read for nothing.
    const bool bShownOnly = m_nMode == 3 && m_nReadFlags == 2;
    for (const QString& strName : names) {
        if (m_bStopped)
            break;
        // Applies to mode 3 with flag 2 alone. With flags 2 and 8 together, off-screen nodes still
        // go through readItem() for their read-only state, and just their values are left out.
        if (bShownOnly && !m_setVisibleNames.contains(strName))
            continue;
        // Names the camera does not have, such as a fixed list entry of another model, are
        // skipped.
        if (m_mapItemTypes.contains(strName))
            readItem(strName, m_nReadFlags);
    }
    // The 5 second pause comes before sigThreadEnd, so whoever reacts to the signal does so after
    // it. waitForEnd() takes that much longer as well.
    if (m_nMode == 1 && m_listTaskFeatures.contains(QStringLiteral("UserSetSave"))) {
        QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
        std::shared_ptr<QCameraBasicTask> pEntry = pRegistry ? pRegistry->FindSharedCameraTask(m_nCameraID) : nullptr;
        if (!pEntry)
            return;
        // A Camera Link camera stores its user set after the command has returned.
        if (pEntry->GetDeviceType() == 8)
            QThread::msleep(5000);
    }
    // A pass cut short by m_bStopped gets here too, as the loop only breaks. The signal therefore
    // means that the pass is over, not that each node was read.
    emit sigThreadEnd();
}

// Looks the camera up anew on each call, so a pass notices when it has gone. The shared pointer
// keeps the task alive while one node is read.
std::shared_ptr<QCameraTask> QGetFeaturesThread::task() const
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    if (!pRegistry)
        return nullptr;
    std::shared_ptr<QCameraBasicTask> pEntry = pRegistry->FindSharedCameraTask(m_nCameraID);
    return pEntry ? pEntry->GetSharedCameraTask() : nullptr;
}

// Evaluates a pIsImplemented, pIsAvailable or pIsLocked reference; any non-zero integer is true.
// bEmpty is the answer when the node has no such reference: true for implemented and available,
// false for locked. A failed read gives false in each case, so the node then counts as
// unavailable, or as not locked.
bool QGetFeaturesThread::readReference(QCameraTask* pTask, const QString& strNode, bool bEmpty) const
{
    if (strNode.isEmpty())
        return bEmpty;
    if (!pTask)
        return false;
    _YVCC_INTVALUE_EX_T value{};
    return pTask->GetNodeAccess().getInteger(strNode, &value, nullptr, true) && value.nCurValue != 0;
}

// A lower level sees more: 0 sees Guru, Expert and Beginner nodes, 1 the last two, 2 only
// Beginner. An empty text is visible at each level; any other word, such as Invisible, at none.
bool QGetFeaturesThread::isVisibleAtLevel(const QString& strVisibility, int nLevel)
{
    if (strVisibility.isEmpty())
        return true;
    if (strVisibility == QLatin1String("Guru"))
        return nLevel == 0;
    if (strVisibility == QLatin1String("Expert"))
        return nLevel == 0 || nLevel == 1;
    if (strVisibility == QLatin1String("Beginner"))
        return nLevel >= 0 && nLevel <= 2;
    return false;
}

// Reads one node as the flag bits ask: 1 the value, 2 the value if the node is on screen, 4 the
// visibility, 8 the read-only state and the enum entries. Flags 9, for instance, read value and
// read-only state but leave the visibility alone.
void QGetFeaturesThread::readItem(const QString& strName, int nFlags)
{
    const auto it = m_mapNodes.constFind(strName);
    if (it == m_mapNodes.constEnd())
        return;
    const FeatureNodeInfo& info = it.value();
    const QString strType = m_mapItemTypes.value(strName);
    const bool bCategory = info.strTag == QLatin1String("Category");
    std::shared_ptr<QCameraTask> pTask = task();
    FeatureReadResult result;
    result.strName = strName;
    bool bAvailable = true;
    // Without flags 4 and 8 the access mode is not read; the defaults are then unused, since only
    // the flag 8 block looks at them.
    int nAccess = YV_AM_RW;
    if (nFlags & (4 | 8)) {
        if (!pTask)
            return;
        result.bAttributes = true;
        nAccess = pTask->GetNodeAccess().accessMode(strName);
        // A mode that is neither readable nor writable hides the node at once, and no further
        // reads are spent on it. Categories are exempt.
        if (nAccess != YV_AM_WO && nAccess != YV_AM_RO && nAccess != YV_AM_RW && !bCategory) {
            result.bHidden = true;
            emit sigItemRead(result);
            return;
        }
        bAvailable = readReference(pTask.get(), info.strIsAvailable, true);
        if (nFlags & 4) {
            // An unavailable category is hidden, but any other unavailable node stays visible and
            // becomes read-only under flag 8.
            if (!isReadableType(strType) || !readReference(pTask.get(), info.strIsImplemented, true)
                || (strType == QLatin1String("Category") && !bAvailable)) {
                result.bHidden = true;
                emit sigItemRead(result);
                return;
            }
            result.bSetVisible = true;
            // A missing Visibility element counts as Beginner, while an empty one passes at each
            // level.
            result.bVisible
                = isVisibleAtLevel(info.bHasVisibility ? info.strVisibility : QStringLiteral("Beginner"), m_nUserLevel);
        }
    }
    // Values come before the flag 8 block, which can then reuse the entries an enumeration read
    // has resolved. A null task leaves bValueRead false.
    if ((nFlags & 1) || ((nFlags & 2) && m_setVisibleNames.contains(strName)))
        readItemValue(pTask.get(), strType, info, result);
    if (nFlags & 8) {
        const bool bLocked = readReference(pTask.get(), info.strIsLocked, false);
        result.bSetReadOnly = true;
        result.bReadOnly = !bAvailable || bLocked || nAccess == YV_AM_RO;
        // Needed when no value was read, as with flag 8 alone; the tool tip depends on the
        // entries.
        if (result.entries.isEmpty())
            resolveEntries(pTask.get(), info, result);
    }
    emit sigItemRead(result);
}

// Adds one result for each entry, unlisted ones included, so that index i means the same entry in
// both lists. An entry that is implemented, available and locked is listed in the tool tip but not
// offered for selection.
void QGetFeaturesThread::resolveEntries(QCameraTask* pTask, const FeatureNodeInfo& info, FeatureReadResult& result)
{
    result.entries.clear();
    for (const FeatureEntryInfo& entry : info.entries) {
        FeatureReadResult::Entry e;
        e.bListed
            = readReference(pTask, entry.strIsImplemented, true) && readReference(pTask, entry.strIsAvailable, true);
        e.bOffered = e.bListed && !readReference(pTask, entry.strIsLocked, false);
        result.entries.append(e);
    }
}

// Reads by type into the result. The fields are filled even if a read fails; bValueRead is what
// tells applyResult() to use them.
void QGetFeaturesThread::readItemValue(
    QCameraTask* pTask, const QString& strType, const FeatureNodeInfo& info, FeatureReadResult& result)
{
    if (!pTask)
        return;
    const QString& strName = info.strName;
    bool bRead = false;
    if (strType == QLatin1String("Boolean")) {
        bRead = pTask->GetNodeAccess().getBool(strName, &result.bValue);
    } else if (strType == QLatin1String("Integer") || strType == QLatin1String("IntReg")) {
        _YVCC_INTVALUE_EX_T value{};
        bRead = pTask->GetNodeAccess().getInteger(strName, &value);
        result.nValue = value.nCurValue;
        result.nMin = value.nMin;
        result.nMax = value.nMax;
        // The test below adds 1 as unsigned because a signed sum could overflow. With nMax
        // 9223372036854775807 the sum wraps to -9223372036854775808; if that is nMin, both bounds
        // become the current value.
        result.nInc = value.nInc;
        // A node without bounds reports the full 64-bit range.
        if (qint64(quint64(value.nMax) + 1) == value.nMin)
            result.nMin = result.nMax = value.nCurValue;
    } else if (strType == QLatin1String("Enumeration")) {
        _YVCC_ENUMVALUE_T value{};
        bRead = pTask->GetNodeAccess().getEnum(strName, &value);
        result.nEnumValue = value.nCurValue;
        // Each entry may cost up to three more camera reads, so a failed value read skips them
        // here.
        if (bRead)
            resolveEntries(pTask, info, result);
    } else if (strType == QLatin1String("Float")) {
        _YVCC_FLOATVALUE_T value{};
        bRead = pTask->GetNodeAccess().getFloat(strName, &value);
        result.fValue = value.fCurValue;
        result.fMin = value.fMin;
        result.fMax = value.fMax;
    } else if (strType == QLatin1String("StringReg")) {
        int64_t nMax = 0;
        bRead = pTask->GetNodeAccess().getString(strName, &result.strValue, nullptr, false, &nMax);
        result.nMaxLength = nMax;
    }
    if (!bRead)
        return;
    result.bValueRead = true;
    const bool bChunk = pTask->IsChunkSupported();
    // Just one of the two nodes triggers the update: ChunkEnable on a camera with chunk support,
    // FrameSpecInfo on one without.
    result.bSpecialInfo
        = (bChunk && strName == QLatin1String("ChunkEnable")) || (!bChunk && strName == QLatin1String("FrameSpecInfo"));
}

// Writes one result into its item, on the thread that owns the tree. Each block depends on a flag
// in the result, so what a pass did not read keeps its old content.
void QGetFeaturesThread::applyResult(
    const FeatureReadResult& result, const FeatureNodeInfo& info, YVSPropertyTreeItem* pItem, long lCameraID)
{
    if (!pItem || !pItem->value())
        return;
    CTreeItemValue* pValue = pItem->value();
    const QString& strName = result.strName;
    if (result.bAttributes) {
        // The default for a node without a Visibility element; the lines below replace it where
        // something else is known.
        pItem->setVisibility(QStringLiteral("Beginner"));
        if (result.bHidden) {
            pItem->setVisibility(QStringLiteral("Invisible"));
            pItem->setVisible(false, lCameraID);
            // A hidden node keeps its last value and texts, and checkValueChanged() is not called
            // for it.
            return;
        }
        // Without the element the item keeps the name it has; with an empty element the English
        // name becomes empty.
        if (info.bHasDisplayName) {
            pValue->m_strDisplayName = info.strDisplayName;
            pValue->m_strDisplayNameCn = YVSPropertyTreeItem::getCnDisplayName(strName);
        }
        if (info.bHasDescription) {
            pValue->m_strDescription = info.strDescription;
            pValue->m_strDescriptionCn = YVSPropertyTreeItem::getCnDescription(strName);
        }
        if (info.bHasVisibility)
            pItem->setVisibility(info.strVisibility);
        if (result.bSetVisible)
            pItem->setVisible(result.bVisible, lCameraID);
    }
    if (result.bValueRead) {
        const QString strType = pItem->type();
        // The branch follows the class of the item's value object, so fields of another type in
        // the result are ignored.
        if (auto* pInt = dynamic_cast<CTreeIntergerItemValue*>(pValue)) {
            pInt->m_nValue = result.nValue;
            pInt->m_nMinValue = result.nMin;
            pInt->m_nMaxValue = result.nMax;
            pInt->m_nIncValue = result.nInc;
        } else if (auto* pFloat = dynamic_cast<CTreeFloatItemValue*>(pValue)) {
            pFloat->m_fValue = float(result.fValue);
            pFloat->m_fMinValue = float(result.fMin);
            pFloat->m_fMaxValue = float(result.fMax);
        } else if (auto* pBool = dynamic_cast<CTreeBooleanItemValue*>(pValue)) {
            pBool->m_bValue = result.bValue;
        } else if (auto* pString = dynamic_cast<CTreeStringItemValue*>(pValue)) {
            pString->m_strValue = result.strValue;
            pString->m_nMaxLength = int(result.nMaxLength);
        } else if (auto* pEnum = dynamic_cast<CTreeEnumationItemValue*>(pValue)) {
            pEnum->m_nValue = result.nEnumValue;
            QList<bool> offered;
            // Bounded by both lists, because the entries may not have been resolved.
            for (int i = 0; i < info.entries.size() && i < result.entries.size(); ++i)
                offered.append(result.entries.at(i).bOffered);
            // Unchanged since the last build (shared lists compare at once): nothing to redo.
            const bool bSame = !pEnum->m_listBuiltOffered.isEmpty() && offered == pEnum->m_listBuiltOffered
                && pEnum->m_listDisplayNames == pEnum->m_listBuiltNames
                && pEnum->m_listDisplayNamesCn == pEnum->m_listBuiltNamesCn
                && pEnum->m_mapValueToName == pEnum->m_mapBuiltValueToName;
            // Besides the offered flags, the name lists and value map are compared with copies
            // from the last build, so a change made elsewhere also forces a rebuild. If the flags
            // go from yes, no, yes to yes, yes, yes, all three containers are cleared and
            // refilled.
            if (!bSame) {
                pEnum->m_mapValueToName.clear();
                pEnum->m_listDisplayNames.clear();
                pEnum->m_listDisplayNamesCn.clear();
            }
            for (int i = 0; !bSame && i < info.entries.size() && i < result.entries.size(); ++i) {
                if (!result.entries.at(i).bOffered)
                    continue;
                const FeatureEntryInfo& entry = info.entries.at(i);
                const QString strDisplay = entry.strDisplayName.isEmpty() ? entry.strName : entry.strDisplayName;
                // Entry values are unsigned 32-bit, as the camera reports them.
                pEnum->m_mapValueToName.insert(qint64(quint32(YVSInterface::string2Int(entry.strValue))), strDisplay);
                // Not cleared on a rebuild, so names of entries no longer offered can still be
                // resolved.
                pEnum->m_mapNameToDisplayName.insert(entry.strName, strDisplay);
                // Two entries with the same display name appear once in the lists, while both
                // values stay in m_mapValueToName. The Chinese name is added in the same step,
                // which keeps the two lists parallel by index.
                if (!pEnum->m_listDisplayNames.contains(strDisplay)) {
                    pEnum->m_listDisplayNames.append(strDisplay);
                    const QString strCn = YVSPropertyTreeItem::getCnEnumEntryName(strName, entry.strName);
                    pEnum->m_listDisplayNamesCn.append(strCn.isEmpty() ? strDisplay : strCn);
                }
            }
            if (!bSame) {
                // These copies are what the next result is compared with, so they must be taken
                // after the refill.
                pEnum->m_listBuiltOffered = offered;
                pEnum->m_listBuiltNames = pEnum->m_listDisplayNames;
                pEnum->m_listBuiltNamesCn = pEnum->m_listDisplayNamesCn;
                pEnum->m_mapBuiltValueToName = pEnum->m_mapValueToName;
            }
        }
        Q_UNUSED(strType);
        // Comes after the value is stored, so listeners find the new one.
        if (result.bSpecialInfo)
            pItem->updateSpecialInfo(0, lCameraID);
    }
    if (result.bSetReadOnly) {
        if (auto* pInt = dynamic_cast<CTreeIntergerItemValue*>(pValue))
            pInt->m_strRepresentation = info.strRepresentation;
        pItem->setReadOnly(result.bReadOnly);
        // Built late on purpose: the text takes names, descriptions, visibility and limits from
        // the item, which the blocks above have just updated.
        pValue->m_strToolTip = buildToolTip(info, result, pItem, QStringLiteral("ENG"));
        pValue->m_strToolTipCn = buildToolTip(info, result, pItem, QStringLiteral("CH"));
    }
    // Last, when value and read-only state are both in place.
    pItem->checkValueChanged(lCameraID);
}

// Builds the rich text for one language. Texts come partly from the item and partly from the
// static node info; for "CH" an empty Chinese name or description falls back to the English one.
QString QGetFeaturesThread::buildToolTip(const FeatureNodeInfo& info, const FeatureReadResult& result,
    const YVSPropertyTreeItem* pItem, const QString& strLanguage)
{
    const CTreeItemValue* pValue = pItem->value();
    const bool bCn = strLanguage == QLatin1String("CH");
    QString strDescription
        = bCn && !pValue->m_strDescriptionCn.isEmpty() ? pValue->m_strDescriptionCn : pValue->m_strDescription;
    // Double quotes become single ones before the text is put into markup.
    strDescription.replace(QLatin1Char('"'), QLatin1Char('\''));
    const QColor descriptionColor = kLabelColor;
    const QString strTemplate = QStringLiteral("%1%2") + labelText(QStringLiteral("Node Name: ")) + QStringLiteral("%3")
        + labelText(QStringLiteral("Type: ")) + QStringLiteral("%4") + labelText(QStringLiteral("Name Space: "))
        + QStringLiteral("%5") + labelText(QStringLiteral("Visibility: ")) + QStringLiteral("%6")
        + labelText(QStringLiteral("Streamable: ")) + QStringLiteral("%7%8");
    // One pass: a camera text holding "%3" must stay as it is.
    return strTemplate.arg(valueText((bCn ? pValue->displayNameAlt() : pValue->displayName()) + QLatin1Char('\n')),
        QFunction::FormatRichText(strDescription, descriptionColor, true)
            + QFunction::FormatRichText(QStringLiteral("\n\n"), descriptionColor, true),
        valueText(info.strName + QLatin1Char('\n')), valueText(info.strTag + QLatin1Char('\n')),
        valueText((info.strNameSpace.isEmpty() ? QStringLiteral("Standard") : info.strNameSpace) + QLatin1Char('\n')),
        valueText(pItem->visibility() + QLatin1Char('\n')), valueText(info.strStreamable + QLatin1Char('\n')),
        buildToolTipDetails(info, result, pItem, strLanguage));
}

// Adds the part that depends on the node's tag: range and step for integers, the listed entries
// for enumerations, the range for floats. Other tags get just the line break.
QString QGetFeaturesThread::buildToolTipDetails(const FeatureNodeInfo& info, const FeatureReadResult& result,
    const YVSPropertyTreeItem* pItem, const QString& strLanguage)
{
    static const QStringList noDetails = {"GevCurrentIPAddress", "GevCurrentSubnetMask", "GevCurrentDefaultGateway"};
    if (noDetails.contains(info.strName))
        return QString();
    QString text = QStringLiteral("\n");
    const CTreeItemValue* pValue = pItem->value();
    if (info.strTag == QLatin1String("Integer") || info.strTag == QLatin1String("IntReg")) {
        if (const auto* pInt = dynamic_cast<const CTreeIntergerItemValue*>(pValue)) {
            static const QStringList noRange = {"GevPersistentIPAddress", "GevPersistentSubnetMask",
                "GevPersistentDefaultGateway", "GevSCDA", "GevSCSP"};
            // These nodes get no range lines, but a step above 0 is still shown.
            if (!noRange.contains(info.strName))
                text += labelText(QStringLiteral("Min: ")) + valueText(QStringLiteral("%1\n").arg(pInt->m_nMinValue))
                    + labelText(QStringLiteral("Max: ")) + valueText(QStringLiteral("%1\n").arg(pInt->m_nMaxValue));
            if (pInt->m_nIncValue > 0)
                text += labelText(QStringLiteral("Inc: ")) + valueText(QStringLiteral("%1\n").arg(pInt->m_nIncValue));
        }
    } else if (info.strTag == QLatin1String("Enumeration")) {
        const bool bCn = strLanguage == QLatin1String("CH");
        for (int i = 0; i < info.entries.size(); ++i) {
            // Skips entries that were not resolved as well as those not implemented or not
            // available. A locked entry is still described.
            if (i >= result.entries.size() || !result.entries.at(i).bListed)
                continue;
            const FeatureEntryInfo& entry = info.entries.at(i);
            QString strTitle;
            if (bCn) {
                strTitle = YVSPropertyTreeItem::getCnEnumEntryName(info.strName, entry.strName);
                if (strTitle.isEmpty())
                    strTitle = entry.strDisplayName;
            } else {
                strTitle = entry.strDisplayName.isEmpty() ? entry.strName : entry.strDisplayName;
            }
            text += valueText(QLatin1Char('\n') + strTitle + QLatin1Char('\n'))
                + labelText(QStringLiteral("Enum Entry Name: ")) + valueText(entry.strName + QLatin1Char('\n'))
                + labelText(QStringLiteral("Enum Entry Value: ")) + valueText(entry.strValue + QLatin1Char('\n'))
                + labelText(QStringLiteral("Name Spac: ")) + valueText(entry.strNameSpace + QLatin1Char('\n'))
                + labelText(QStringLiteral("Visibility: ")) + valueText(entry.strVisibility + QLatin1Char('\n'));
        }
    } else if (info.strTag == QLatin1String("Float")) {
        if (const auto* pFloat = dynamic_cast<const CTreeFloatItemValue*>(pValue)) {
            // The range is left out unless the maximum exceeds 0.0001: limits of 0 and 0 add
            // nothing, while 0 and 100 add both lines.
            if (pFloat->m_fMaxValue > 0.0001)
                text += labelText(QStringLiteral("Min: "))
                    + valueText(QStringLiteral("%1\n").arg(double(pFloat->m_fMinValue)))
                    + labelText(QStringLiteral("Max: "))
                    + valueText(QStringLiteral("%1\n").arg(double(pFloat->m_fMaxValue)));
        }
    }
    return text;
}
