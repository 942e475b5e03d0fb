// The embedded-information section of the basic features page: one check box per
// item of frame information the camera embeds, kept as bits of one register.
#include "YVSCommonFeature.h"

#include "CTreeCustomWaterMarkItemValue.h"
#include "CTreeEnumationItemValue.h"
#include "QCameraTask.h"
#include "YVSFeatureTree.h"
#include "YVSFeatureTreeView.h"
#include "YVSPropertyTreeItem.h"
#include "YVSPropertyTreeModel.h"

#include <QVector>

namespace {

// Shows the embedded frame information as rows of up to two check boxes and keeps them in step
// with a camera register. Cameras with chunk support use the chunk nodes and chunkBit, the others
// the FrameSpecInfo nodes and frameSpecInfoBit. createWaterMarkItems adds the first row and calls
// buildWaterMarkRows, which pairs up the supported entries and lets updateWaterMarkState fill them
// in. setWaterMarkValue takes an edit the other way, from box to register. m_nWaterMarkReg holds
// the last register value seen or set, so that an unchanged register causes no redraw.
struct WaterMarkEntry {
    const char* text;
    int chunkBit;
    int frameSpecInfoBit;
};

// In the order the rows take them.
const QVector<WaterMarkEntry>& waterMarkEntries()
{
    // The texts are compared exactly with the selector's display names, so a changed spelling
    // makes its entry vanish from the page. The two bits of an entry can differ widely, as with
    // White Balance.
    static const QVector<WaterMarkEntry> entries = {
        {"Timestamp", 0x2, 0x1},
        {"Gain", 0x4, 0x2},
        {"Exposure", 0x8, 0x4},
        {"Brightness Info", 0x10, 0x8},
        {"White Balance", 0x100000, 0x10},
        {"Frame Counter", 0x20, 0x20},
        {"Ext Trigger Count", 0x40, 0x40},
        {"Line Input Output", 0x80, 0x80},
        {"ROI Position", 0x200000, 0x100},
    };
    return entries;
}

// ChunkModeActive is a camera node and also the name of its check box; AllWaterMark only names the
// box that switches all entries. Neither is in the table, so waterMarkBit gives -1 for both.
const char kChunkModeActive[] = "ChunkModeActive";
const char kAllWaterMark[] = "AllWaterMark";

CTreeCustomWaterMarkItemValue* markOf(YVSPropertyTreeItem* pItem)
{
    return pItem ? dynamic_cast<CTreeCustomWaterMarkItemValue*>(pItem->value()) : nullptr;
}

// The marks hold Qt::CheckState as an int, in which checked is 2 and not 1, so a bool must not be
// stored directly.
int stateFor(bool bChecked)
{
    return bChecked ? Qt::Checked : Qt::Unchecked;
}

} // namespace

// Gives 0x100000 for "White Balance" in chunk mode and 0x10 otherwise. An unknown entry gives -1,
// which has all bits set, so callers must test for it before masking.
int YVSCommonFeature::waterMarkBit(bool bChunkMode, const QString& strEntry)
{
    for (const WaterMarkEntry& entry : waterMarkEntries()) {
        if (strEntry == QLatin1String(entry.text))
            return bChunkMode ? entry.chunkBit : entry.frameSpecInfoBit;
    }
    return -1;
}

// nValue is the input of a write and the output of a read; a failed read leaves it as it was.
bool YVSCommonFeature::accessRegister(const QString& strName, bool bWrite, int& nValue)
{
    QCameraTask* pTask = currentTask();
    if (!pTask)
        return false;
    // Going through quint32 keeps bit 31 from being sign-extended: an int of -1 is sent as
    // 4294967295.
    if (bWrite)
        return pTask->GetNodeAccess().setInteger(strName, qint64(quint32(nValue)));
    _YVCC_INTVALUE_EX_T stValue{};
    if (!pTask->GetNodeAccess().getInteger(strName, &stValue))
        return false;
    nValue = int(stValue.nCurValue);
    return true;
}

bool YVSCommonFeature::accessChunkEnableReg(bool bWrite, int& nValue)
{
    return accessRegister("ChunkEnable_Reg", bWrite, nValue);
}

bool YVSCommonFeature::accessFrameSpecInfoReg(bool bWrite, int& nValue)
{
    return accessRegister("FrameSpecInfo_Reg", bWrite, nValue);
}

bool YVSCommonFeature::accessChunkModeActive(bool bWrite, bool& bValue)
{
    QCameraTask* pTask = currentTask();
    if (!pTask)
        return false;
    return bWrite ? pTask->GetNodeAccess().setBool(kChunkModeActive, bValue)
                  : pTask->GetNodeAccess().getBool(kChunkModeActive, &bValue);
}

void YVSCommonFeature::createWaterMarkItems(YVSPropertyTreeItem* pSection)
{
    YVSFeatureTree* pTree = currentTree();
    QCameraTask* pTask = currentTask();
    if (!pTree || !currentEntry() || !pTask || !pSection)
        return;
    YVSPropertyTreeItem* pFirst = addItem(true, pSection, "Custom_AllWaterMarkNodeName");
    // This type and the mark value are what the state methods work on; the row stays the section's
    // child 0, which they rely on.
    pFirst->setType("CustomTagNameWatermark");
    YVSPropertyTreeItem* pEnable = nullptr;
    YVSPropertyTreeItem* pMaster = nullptr;
    YVSPropertyTreeItem* pSelector = nullptr;
    if (pTask->IsChunkSupported()) {
        pFirst->setVisible(true, m_lCameraID);
        pEnable = pTree->findItem("ChunkEnable");
        pMaster = pTree->findItem(kChunkModeActive);
        pSelector = pTree->findItem("ChunkSelector");
        // With this name updateWaterMarkState recognises the row as the mode switch even before
        // further rows exist.
        markOf(pFirst)->m_strName0 = QString::fromLatin1(kChunkModeActive);
    } else {
        pFirst->setVisible(false, m_lCameraID);
        // FrameSpecInfo plays both parts here, as there is no separate mode node. The first row
        // stays hidden until buildWaterMarkRows finds entries to show.
        pMaster = pEnable = pTree->findItem("FrameSpecInfo");
        pSelector = pTree->findItem("FrameSpecInfoSelector");
    }
    if (!pEnable || !pMaster || !pSelector)
        return;
    for (YVSPropertyTreeItem* pItem : {pEnable, pMaster, pSelector})
        pItem->addNotify(m_pTreeView);
    buildWaterMarkRows(pSection, pMaster, true);
}

// A null pSection is looked up by name. bCreation is false when the section is already on show, in
// which case the view has to be told about the new rows.
void YVSCommonFeature::buildWaterMarkRows(YVSPropertyTreeItem* pSection, YVSPropertyTreeItem* pMaster, bool bCreation)
{
    if (!pSection)
        pSection = findItem("Custom_WaterMark");
    YVSFeatureTree* pTree = currentTree();
    QCameraTask* pTask = currentTask();
    if (!pSection || !currentEntry() || !pTask || !pTree)
        return;
    // Built once per camera: only the first row may be there yet.
    if (pSection->childCount() != 1)
        return;
    const bool bChunk = pTask->IsChunkSupported();
    YVSPropertyTreeItem* pSelector = pTree->findItem(bChunk ? "ChunkSelector" : "FrameSpecInfoSelector");
    auto* pEntries = pSelector ? dynamic_cast<CTreeEnumationItemValue*>(pSelector->value()) : nullptr;
    // Without a usable selector the list is empty and no row is added; the section then still has
    // one child, so a later call can try again.
    const QStringList supported = pEntries ? pEntries->m_listDisplayNames : QStringList();
    QString strPending;
    int n = 0;
    // Row numbers start at 1, which gives the names Custom_WaterMark1, Custom_WaterMark2 and so
    // on.
    const auto addRow = [&](const QString& strFirst, const QString& strSecond) {
        ++n;
        YVSPropertyTreeItem* pRow = addItem(true, pSection, QStringLiteral("Custom_WaterMark%1").arg(n));
        pRow->setType("CustomTagNameWatermark");
        markOf(pRow)->m_strName0 = strFirst;
        markOf(pRow)->m_strName1 = strSecond;
    };
    // Supported entries close up, leaving no gap for the skipped ones: Timestamp, Exposure and
    // White Balance give a row with Timestamp and Exposure, then a row with White Balance alone.
    for (const WaterMarkEntry& entry : waterMarkEntries()) {
        const QString strText = QString::fromLatin1(entry.text);
        if (!supported.contains(strText))
            continue;
        if (strPending.isEmpty()) {
            strPending = strText;
        } else {
            addRow(strPending, strText);
            strPending.clear();
        }
    }
    // An empty second name marks the second box as unused, and the counting in
    // updateAllWaterMarkCheck skips it.
    if (!strPending.isEmpty())
        addRow(strPending, QString());

    YVSPropertyTreeItem* pFirst = pSection->child(0);
    if (n > 0) {
        CTreeCustomWaterMarkItemValue* pMark = markOf(pFirst);
        // With chunk support the first box is the mode switch and the second is "all"; otherwise
        // "all" takes the first box. updateAllWaterMarkCheck tells the two layouts apart by
        // whether m_strName1 is empty.
        if (bChunk) {
            pMark->m_strName0 = QString::fromLatin1(kChunkModeActive);
            pMark->m_strName1 = QString::fromLatin1(kAllWaterMark);
        } else {
            pMark->m_strName0 = QString::fromLatin1(kAllWaterMark);
        }
        pFirst->setVisible(true, m_lCameraID);
        // 7 is 1 + 2 + 4, so locking, ticks and visibility are all brought up to date.
        updateWaterMarkState(7, pSection, pMaster);
    } else {
        updateWaterMarkState(1, pSection, pMaster);
    }
    if (!bCreation && n > 0) {
        // Row 0 was there before, so the new rows begin at index 1.
        m_pTreeView->propertyModel()->notifyRowsInserted(pSection, 1);
        refreshView();
        m_pTreeView->openEditors(pSection, false);
    }
}

// nFlags is a sum of bits: 1 updates which boxes are usable and the mode tick, 2 the ticks from
// the register, 4 the visibility. A null section or master is looked up.
void YVSCommonFeature::updateWaterMarkState(int nFlags, YVSPropertyTreeItem* pSection, YVSPropertyTreeItem* pMaster)
{
    QCameraTask* pTask = currentTask();
    YVSFeatureTree* pTree = currentTree();
    if (!pTask || !pTree)
        return;
    const bool bChunk = pTask->IsChunkSupported();
    const QString strMaster = bChunk ? QString::fromLatin1(kChunkModeActive) : QStringLiteral("FrameSpecInfo");
    if (!pSection)
        pSection = findItem("Custom_WaterMark");
    if (!pMaster)
        pMaster = pTree->findItem(strMaster);
    if (!pSection || !pMaster)
        return;

    if (nFlags & 1) {
        const bool bLocked = pMaster->isReadOnly();
        // Stays true where no mode exists or it cannot be read, so that only the read-only state
        // then locks the boxes.
        bool bActive = true;
        if (bChunk) {
            bool bRead = false;
            if (accessChunkModeActive(false, bRead))
                bActive = bRead;
        }
        const bool bDisabled = !bActive || bLocked;
        for (int i = 0; i < pSection->childCount(); ++i) {
            YVSPropertyTreeItem* pRow = pSection->child(i);
            CTreeCustomWaterMarkItemValue* pMark = markOf(pRow);
            if (!pMark)
                continue;
            // The mode box ignores bActive for its own lock: with the mode off and the node
            // writable, the entries are disabled but the switch can still turn the mode on again.
            if (pMark->m_strName0 == QLatin1String(kChunkModeActive)) {
                pMark->m_bDisabled0 = bLocked;
                pMark->m_nCheckState0 = stateFor(bActive);
                pMark->m_bDisabled1 = bDisabled;
            } else {
                pMark->m_bDisabled0 = bDisabled;
                pMark->m_bDisabled1 = bDisabled;
            }
            pRow->updateEditorData(m_lCameraID, -1, false);
        }
    }

    if (nFlags & 2) {
        int nValue = -1;
        if (!(bChunk ? accessChunkEnableReg(false, nValue) : accessFrameSpecInfoReg(false, nValue)))
            nValue = -1;
        // setWaterMarkValue stores its new value in the same member, so reading that value back
        // redraws nothing.
        if (nValue != m_nWaterMarkReg) {
            m_nWaterMarkReg = nValue;
            for (int i = 1; i < pSection->childCount(); ++i) {
                YVSPropertyTreeItem* pRow = pSection->child(i);
                CTreeCustomWaterMarkItemValue* pMark = markOf(pRow);
                if (!pMark)
                    continue;
                // A chunk register of 0x6 ticks Timestamp (0x2) and Gain (0x4) but not Exposure
                // (0x8).
                const auto checkedFor = [&](const QString& strEntry) {
                    const int nBit = waterMarkBit(bChunk, strEntry);
                    return stateFor(nBit != -1 && (nValue & nBit) != 0);
                };
                if (!pMark->m_strName0.isEmpty())
                    pMark->m_nCheckState0 = checkedFor(pMark->m_strName0);
                if (!pMark->m_strName1.isEmpty())
                    pMark->m_nCheckState1 = checkedFor(pMark->m_strName1);
                pRow->updateEditorData(m_lCameraID, -1, false);
            }
            updateAllWaterMarkCheck(pSection);
        }
    }

    // pMaster may come from the caller, so visibility is taken from it only if it carries the
    // expected node name.
    if ((nFlags & 4) && pMaster->value() && pMaster->value()->m_strName == strMaster) {
        const bool bVisible = pMaster->hasVisibleContent();
        for (int i = 0; i < pSection->childCount(); ++i) {
            // Without rows the frame-information section's first row has nothing to offer.
            const bool bEmptyFirst = i == 0 && !bChunk && pSection->childCount() == 1;
            pSection->child(i)->setVisible(bVisible && !bEmptyFirst, m_lCameraID);
        }
    }
}

// Counts the ticks held by the rows and not the register's bits, so the rows must be up to date
// before the call.
void YVSCommonFeature::updateAllWaterMarkCheck(YVSPropertyTreeItem* pSection)
{
    if (!pSection)
        pSection = findItem("Custom_WaterMark");
    YVSPropertyTreeItem* pFirst = pSection ? pSection->child(0) : nullptr;
    CTreeCustomWaterMarkItemValue* pFirstMark = markOf(pFirst);
    if (!pFirstMark)
        return;
    int nCounted = 0;
    int nChecked = 0;
    for (int i = 1; i < pSection->childCount(); ++i) {
        CTreeCustomWaterMarkItemValue* pMark = markOf(pSection->child(i));
        if (!pMark)
            continue;
        for (const auto& entry : {qMakePair(pMark->m_strName0, pMark->m_nCheckState0),
                 qMakePair(pMark->m_strName1, pMark->m_nCheckState1)}) {
            if (entry.first.isEmpty())
                continue;
            ++nCounted;
            if (entry.second == Qt::Checked)
                ++nChecked;
        }
    }
    // There is no partial state: four ticks out of five leave the box clear. The test for nCounted
    // keeps it clear when there are no entries.
    const int nState = stateFor(nCounted > 0 && nChecked == nCounted);
    if (!pFirstMark->m_strName1.isEmpty())
        pFirstMark->m_nCheckState1 = nState;
    else
        pFirstMark->m_nCheckState0 = nState;
    pFirst->updateEditorData(m_lCameraID, -1, false);
}

bool YVSCommonFeature::setWaterMarkValue(const QString& strEntry, const QVariant& value)
{
    YVSFeatureTree* pTree = currentTree();
    QCameraTask* pTask = currentTask();
    if (!pTree || !currentEntry() || !pTask)
        return false;
    const bool bOn = value.toBool();
    // The mode is a node of its own and no register bit, so this case ends before the register is
    // touched.
    if (strEntry == QLatin1String(kChunkModeActive)) {
        bool bValue = bOn;
        if (!accessChunkModeActive(true, bValue))
            return false;
        pTree->refreshFeatures(1, kChunkModeActive, 14, false);
        return true;
    }
    const bool bChunk = pTask->IsChunkSupported();
    int nValue = 0;
    // Starts from the camera's present value, so bits that the table does not know survive the
    // write.
    if (!(bChunk ? accessChunkEnableReg(false, nValue) : accessFrameSpecInfoReg(false, nValue)))
        return false;
    if (bChunk)
        pTree->refreshFeatures(1, "ChunkEnable", 14, false);
    // Turning Gain off in a chunk register of 0x6 gives 0x6 & ~0x4 = 0x2. A name without a bit,
    // such as an empty second name, changes nothing.
    const auto apply = [&](const QString& strName) {
        const int nBit = waterMarkBit(bChunk, strName);
        if (nBit == -1)
            return;
        nValue = bOn ? (nValue | nBit) : (nValue & ~nBit);
    };
    if (strEntry == QLatin1String(kAllWaterMark)) {
        YVSPropertyTreeItem* pSection = findItem("Custom_WaterMark");
        if (!pSection)
            return false;
        // Goes over the rows and not the table, so only entries the camera supports get their bits
        // changed.
        for (int i = 1; i < pSection->childCount(); ++i) {
            YVSPropertyTreeItem* pRow = pSection->child(i);
            CTreeCustomWaterMarkItemValue* pMark = markOf(pRow);
            if (!pMark)
                continue;
            pMark->m_nCheckState0 = stateFor(bOn);
            pMark->m_nCheckState1 = stateFor(bOn);
            apply(pMark->m_strName0);
            apply(pMark->m_strName1);
            pRow->updateEditorData(m_lCameraID, -1, false);
        }
    } else {
        apply(strEntry);
    }
    // Set ahead of the write and the refresh, so that an update they set off finds the register
    // unchanged.
    m_nWaterMarkReg = nValue;
    const bool bWritten = bChunk ? accessChunkEnableReg(true, nValue) : accessFrameSpecInfoReg(true, nValue);
    // The refresh runs whether or not the write succeeded; the return value reports the write
    // alone.
    pTree->refreshFeatures(1, bChunk ? "ChunkSelector" : "FrameSpecInfoSelector", 14, false);
    return bWritten;
}
