// The basic features page: its sections, the white-balance rows, the display's
// Bayer interpolation, the write dispatch and the hand-off to auto white balance.
#include "YVSCommonFeature.h"

#include "CTreeBooleanItemValue.h"
#include "CTreeCustomWaterMarkItemValue.h"
#include "CTreeEnumationItemValue.h"
#include "CTreeIntergerItemValue.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "YVSAWBWidget.h"
#include "YVSFeatureTree.h"
#include "YVSFeatureTreeView.h"
#include "YVSMainFeatureWidget.h"
#include "YVSPropertyTreeItem.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPair>
#include <QPalette>
#include <QPointer>
#include <QVector>

namespace {

// Positions of the root's sections that later steps look up.
const int kWhiteBalanceSection = 1;
// Sections are found by position, so createItems() has to add them in a fixed order: basic 0,
// white balance 1, transport layer 2, Bayer 3, embedded information 4. Inserting a section before
// one of these means changing the constants too.
const int kBayerSection = 3;

// Pairs of item name and English source text. QT_TRANSLATE_NOOP only marks the text for the
// translation tools; the lookup happens in retranslateNames(), so this static table stays valid
// when the language changes.
const QVector<QPair<QString, const char*>>& displayNameSources()
{
    static const QVector<QPair<QString, const char*>> table = {
        {"AcquisitionFrameRateEnable", QT_TRANSLATE_NOOP("YVSCommonFeature", "Frame Rate Enable")},
        {"AcquisitionFrameRate", QT_TRANSLATE_NOOP("YVSCommonFeature", "Frame Rate (fps)")},
        {"ResultingFrameRate", QT_TRANSLATE_NOOP("YVSCommonFeature", "Resulting Frame Rate (fps)")},
        {"ExposureAuto", QT_TRANSLATE_NOOP("YVSCommonFeature", "Exposure Auto")},
        {"ExposureTime", QT_TRANSLATE_NOOP("YVSCommonFeature", "Exposure Time")},
        {"GainAuto", QT_TRANSLATE_NOOP("YVSCommonFeature", "Gain Auto")},
        {"Gain", QT_TRANSLATE_NOOP("YVSCommonFeature", "Gain")},
        {"GammaEnable", QT_TRANSLATE_NOOP("YVSCommonFeature", "Gamma Enable")},
        {"GammaSelector", QT_TRANSLATE_NOOP("YVSCommonFeature", "Gamma Selector")},
        {"Gamma", QT_TRANSLATE_NOOP("YVSCommonFeature", "Gamma")},
        {"SharpnessEnable", QT_TRANSLATE_NOOP("YVSCommonFeature", "Sharpness Enable")},
        {"Sharpness", QT_TRANSLATE_NOOP("YVSCommonFeature", "Sharpness")},
        {"Brightness", QT_TRANSLATE_NOOP("YVSCommonFeature", "Brightness")},
        {"HueEnable", QT_TRANSLATE_NOOP("YVSCommonFeature", "Hue Enable")},
        {"Hue", QT_TRANSLATE_NOOP("YVSCommonFeature", "Hue")},
        {"SaturationEnable", QT_TRANSLATE_NOOP("YVSCommonFeature", "Saturation Enable")},
        {"Saturation", QT_TRANSLATE_NOOP("YVSCommonFeature", "Saturation")},
        {"Custom_Basic", QT_TRANSLATE_NOOP("YVSCommonFeature", "Basic Features")},
        {"Custom_WhiteBalance", QT_TRANSLATE_NOOP("YVSCommonFeature", "White Balance")},
        {"Custom_BalanceCommand", QT_TRANSLATE_NOOP("YVSCommonFeature", "White Balance")},
        {"Custom_Bayer", QT_TRANSLATE_NOOP("YVSCommonFeature", "Bayer")},
        {"Custom_Interpolation", QT_TRANSLATE_NOOP("YVSCommonFeature", "Interpolation Method")},
        {"Custom_WaterMark", QT_TRANSLATE_NOOP("YVSCommonFeature", "Embedded Information")},
        {"ChunkModeActive", QT_TRANSLATE_NOOP("YVSCommonFeature", "Chunk Mode Active")},
        {"AllWaterMark", QT_TRANSLATE_NOOP("YVSCommonFeature", "All")},
        {"Timestamp", QT_TRANSLATE_NOOP("YVSCommonFeature", "Timestamp")},
        {"Exposure", QT_TRANSLATE_NOOP("YVSCommonFeature", "Exposure Time")},
        {"Brightness Info", QT_TRANSLATE_NOOP("YVSCommonFeature", "Brightness")},
        {"White Balance", QT_TRANSLATE_NOOP("YVSCommonFeature", "White Balance")},
        {"Frame Counter", QT_TRANSLATE_NOOP("YVSCommonFeature", "Frame Number")},
        {"Ext Trigger Count", QT_TRANSLATE_NOOP("YVSCommonFeature", "Triggering Number")},
        {"Line Input Output", QT_TRANSLATE_NOOP("YVSCommonFeature", "Line Input/Output")},
        {"ROI Position", QT_TRANSLATE_NOOP("YVSCommonFeature", "ROI")},
        {"BalanceWhiteAuto", QT_TRANSLATE_NOOP("YVSCommonFeature", "Balance White Auto")},
        {"BalanceRatioSelector", QT_TRANSLATE_NOOP("YVSCommonFeature", "Balance Ratio Selector")},
        {"BalanceRatio", QT_TRANSLATE_NOOP("YVSCommonFeature", "Balance Ratio")},
        {"Custom_TransportLayerControl", QT_TRANSLATE_NOOP("YVSCommonFeature", "Transport Layer Control")},
        {"GevSCPSPacketSize", QT_TRANSLATE_NOOP("YVSCommonFeature", "GEV SCPS Packet Size(B)")},
        {"GevSCPD", QT_TRANSLATE_NOOP("YVSCommonFeature", "GEV SCPD")},
    };
    return table;
}

// The display interpolation's entries; there is no method 1.
const QVector<QPair<int, const char*>>& interpolationEntries()
{
    static const QVector<QPair<int, const char*>> entries = {
        {0, QT_TRANSLATE_NOOP("YVSCommonFeature", "Quick")},
        {2, QT_TRANSLATE_NOOP("YVSCommonFeature", "Balance")},
        {3, QT_TRANSLATE_NOOP("YVSCommonFeature", "Optimal")},
    };
    return entries;
}

// The context string must match the one in the QT_TRANSLATE_NOOP entries, or the lookup falls back
// to the English source.
QString translated(const char* source)
{
    return QCoreApplication::translate("YVSCommonFeature", source);
}

// Camera switches whose state helps updateWhiteBalanceItems() choose between the manual rows and
// the command row. The view is registered on each of them that the camera tree has, so that a
// change leads to a new choice.
const QStringList& whiteBalanceOptionals()
{
    static const QStringList names = {"HueEnable", "SaturationEnable", "ColorTransformationEnable", "GammaEnable"};
    return names;
}

void setReadOnlyUnless(YVSPropertyTreeItem* pItem, bool bEditable)
{
    if (pItem)
        pItem->setReadOnly(!bEditable);
}

} // namespace

YVSCommonFeature::YVSCommonFeature(QWidget* parent)
    : IYVSFeatureWidget(1, parent)
{
    auto* pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    pLayout->addWidget(m_pTreeView);
    QPalette palette = this->palette();
    palette.setColor(QPalette::All, QPalette::Window, QColor(67, 68, 70));
    setPalette(palette);
    // Without this a plain child widget does not paint the palette's window colour itself.
    setAutoFillBackground(true);
    // The dialog opens after the edit that asked for it has returned.
    connect(this, &YVSCommonFeature::SigAWB, this, &YVSCommonFeature::onAWB, Qt::QueuedConnection);
}

YVSCommonFeature::~YVSCommonFeature()
{
    disconnect(this, &YVSCommonFeature::SigAWB, this, &YVSCommonFeature::onAWB);
}

// The order here is the order in which createItems() adds the rows to the first section.
const QStringList& YVSCommonFeature::basicFeatures()
{
    static const QStringList names = {"AcquisitionFrameRateEnable", "AcquisitionFrameRate", "ResultingFrameRate",
        "ExposureAuto", "ExposureTime", "GainAuto", "Gain", "GammaEnable", "GammaSelector", "Gamma", "SharpnessEnable",
        "Sharpness", "Brightness", "HueEnable", "Hue", "SaturationEnable", "Saturation"};
    return names;
}

// Null unless the dock exists, a camera is chosen and the dock already has a tree for it. Callers
// must check the result, as a camera's tree can be absent while the page is still there.
YVSFeatureTree* YVSCommonFeature::currentTree() const
{
    YVSMainFeatureWidget* pDock = YVSMainFeatureWidget::instance();
    if (!pDock || m_lCameraID == -1 || !pDock->hasFeatureTree(m_lCameraID))
        return nullptr;
    return pDock->featureTree(m_lCameraID, true);
}

QCameraBasicTask* YVSCommonFeature::currentEntry() const
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    return pRegistry && m_lCameraID != -1 ? pRegistry->FindCameraTask(m_lCameraID) : nullptr;
}

QCameraTask* YVSCommonFeature::currentTask() const
{
    QCameraBasicTask* pEntry = currentEntry();
    return pEntry ? pEntry->GetCameraTask() : nullptr;
}

// Rebuilt from scratch so that texts of the previous language do not remain. refreshView() takes
// the embedded-information texts from this map, so this has to run before it for a new language to
// show there.
void YVSCommonFeature::retranslateNames()
{
    m_mapDisplayNames.clear();
    for (const auto& entry : displayNameSources())
        m_mapDisplayNames.insert(entry.first, translated(entry.second));
}

// Builds the page's whole item tree for the current camera and hands the root to the caller, or
// returns null before allocating anything when the tree, the registry entry or the task is
// missing. Rows added with false as first argument are looked up in the camera's tree; those added
// with true belong to the page.
YVSPropertyTreeItem* YVSCommonFeature::createItems()
{
    YVSFeatureTree* pTree = currentTree();
    QCameraBasicTask* pEntry = currentEntry();
    QCameraTask* pTask = currentTask();
    if (!pTree || !pEntry || !pTask)
        return nullptr;
    auto* pRoot = new YVSPropertyTreeItem(nullptr, m_nPanelKind);
    pRoot->setCameraFeature(false);
    const auto addSection = [&](const char* name) {
        YVSPropertyTreeItem* pSection = addItem(true, pRoot, QString::fromLatin1(name), nullptr, true);
        pSection->setType("Category");
        return pSection;
    };
    // Hiding acts only on a section left without rows.
    const auto hideIfEmpty = [this](YVSPropertyTreeItem* pSection) {
        if (pSection->childCount() == 0)
            pSection->setVisible(false, m_lCameraID);
    };

    YVSPropertyTreeItem* pBasic = addSection("Custom_Basic");
    for (const QString& strName : basicFeatures())
        addItem(false, pBasic, strName, pTree);
    hideIfEmpty(pBasic);

    YVSPropertyTreeItem* pWhite = addSection("Custom_WhiteBalance");
    addItem(false, pWhite, "BalanceWhiteAuto", pTree);
    addItem(true, pWhite, "Custom_BalanceRatioSelector");
    addItem(true, pWhite, "Custom_BalanceRatio");
    addItem(true, pWhite, "Custom_BalanceCommand");
    hideIfEmpty(pWhite);
    // The root is passed in because it is still being built and reaches the caller only on return.
    // Mode 0 fills the three rows just added, which must therefore exist before this call.
    updateWhiteBalanceItems(QString(), 0, pRoot);

    YVSPropertyTreeItem* pTransport = addSection("Custom_TransportLayerControl");
    addItem(false, pTransport, "GevSCPSPacketSize", pTree);
    addItem(false, pTransport, "GevSCPD", pTree);
    hideIfEmpty(pTransport);

    YVSPropertyTreeItem* pBayer = addSection("Custom_Bayer");
    YVSPropertyTreeItem* pInterpolation = addItem(true, pBayer, "Custom_Interpolation");
    pInterpolation->setType("Enumeration");
    const bool bBayer = pTask->IsBayerPixelFormat();
    setReadOnlyUnless(pInterpolation, bBayer);
    // Only the number is set here; refreshView() supplies the entries and their translated names.
    pInterpolation->value()->setValue(pTask->GetBayerInterpolation());
    // Both features can change whether interpolation applies, and onItemDataUpdated() answers to
    // both names by calling applyInterpolationRule(). A camera without one of them is simply not
    // watched for it.
    for (const char* name : {"PixelFormat", "ImageCompressionMode"}) {
        if (YVSPropertyTreeItem* pItem = pTree->findItem(QString::fromLatin1(name)))
            pItem->addNotify(m_pTreeView);
    }
    // Both conditions must hold: a camera of device type 8 starts with the row hidden even if its
    // pixel format is Bayer.
    pInterpolation->setVisible(pEntry->GetDeviceType() != 8 && bBayer, m_lCameraID);

    YVSPropertyTreeItem* pWaterMark = addSection("Custom_WaterMark");
    createWaterMarkItems(pWaterMark);
    hideIfEmpty(pWaterMark);
    return pRoot;
}

// Sends an edit to its target: interpolation goes to the display task, embedded-information rows
// are recognised by node type, the page's own white-balance rows by name, and whatever is left
// goes to the camera's tree. The page's names have to be caught before that last step, since they
// are not the names of camera nodes.
bool YVSCommonFeature::setFeatureValue(const QString& strNodeType, const QString& strNodeName, const QVariant& value)
{
    YVSFeatureTree* pTree = currentTree();
    if (!pTree)
        return false;
    pTree->showLoading(true, true);
    if (strNodeName == QLatin1String("Custom_Interpolation")) {
        QCameraTask* pTask = currentTask();
        if (!pTask)
            return false;
        pTask->SetBayerInterpolation(value.toInt());
        pTree->showLoading(false, true);
        return true;
    }
    if (strNodeType == QLatin1String("CustomTagNameWatermark")) {
        const bool bOk = setWaterMarkValue(strNodeName, value);
        pTree->showLoading(false, true);
        return bOk;
    }
    // The row on the page is a copy under its own name, so the write goes to the camera node
    // "BalanceRatioSelector"; the ratio below works the same way.
    if (strNodeName == QLatin1String("Custom_BalanceRatioSelector"))
        return setBalanceValue("BalanceRatioSelector", value);
    if (strNodeName == QLatin1String("Custom_BalanceRatio"))
        return setBalanceValue("BalanceRatio", value);
    if (strNodeName == QLatin1String("Custom_BalanceCommand")) {
        // The connection is queued, so true means that the request was posted, not that white
        // balance has been carried out.
        emit SigAWB(m_lCameraID);
        return true;
    }
    return pTree->setFeatureValue(strNodeType, strNodeName, value);
}

// Writes the camera node first and touches the items only if that succeeded, so a refused value is
// not shown as accepted. The new value goes into the camera tree's own item, not the page's copy;
// updateWhiteBalanceItems() brings the copy into line when that item's update is reported.
bool YVSCommonFeature::setBalanceValue(const QString& strNodeName, const QVariant& value)
{
    YVSFeatureTree* pTree = currentTree();
    QCameraTask* pTask = currentTask();
    YVSPropertyTreeItem* pItem = pTree ? pTree->findItem(strNodeName) : nullptr;
    if (!pTask || !pItem)
        return false;
    // The selector is an enumeration node and the ratio an integer node, so each needs its own
    // setter.
    const bool bOk = strNodeName == QLatin1String("BalanceRatioSelector")
        ? pTask->GetNodeAccess().setEnum(strNodeName, static_cast<unsigned int>(value.toInt()))
        : pTask->GetNodeAccess().setInteger(strNodeName, value.toInt());
    if (!bOk)
        return false;
    pItem->value()->setValue(value);
    pItem->updateEditorData(m_lCameraID, -1, false);
    return true;
}

// A change to one embedded-information entry can change whether the "All" box should be checked.
// waterMarkBit() gives -1 for names that are not such entries, and these need no further step.
bool YVSCommonFeature::afterSetFeatureValue(const QString& strNodeName)
{
    if (waterMarkBit(true, strNodeName) != -1)
        updateAllWaterMarkCheck();
    return true;
}

// Keeps the page's selector and ratio rows equal to the camera tree's items and decides which
// white-balance rows show. Mode 0 makes the copies and registers the view, mode 1 refreshes the
// values that strName affects, and mode 2 skips both and redoes only the visibility, which follows
// in each mode. Unless all six items are present, nothing is changed.
void YVSCommonFeature::updateWhiteBalanceItems(const QString& strName, int nMode, YVSPropertyTreeItem* pRoot)
{
    // Outside creation the root is not passed, and the items already held for the current camera
    // are used.
    if (!pRoot)
        pRoot = itemsFor(m_lCameraID, true);
    YVSFeatureTree* pTree = currentTree();
    QCameraTask* pTask = currentTask();
    YVSPropertyTreeItem* pSection = pRoot ? pRoot->child(kWhiteBalanceSection) : nullptr;
    if (!pTree || !currentEntry() || !pTask || !pSection)
        return;
    YVSPropertyTreeItem* pRatio = pTree->findItem("BalanceRatio");
    YVSPropertyTreeItem* pSelector = pTree->findItem("BalanceRatioSelector");
    YVSPropertyTreeItem* pAuto = pTree->findItem("BalanceWhiteAuto");
    YVSPropertyTreeItem* pRatioCopy = pSection->childByName("Custom_BalanceRatio");
    YVSPropertyTreeItem* pSelectorCopy = pSection->childByName("Custom_BalanceRatioSelector");
    YVSPropertyTreeItem* pCommand = pSection->childByName("Custom_BalanceCommand");
    if (!pRatio || !pSelector || !pAuto || !pRatioCopy || !pSelectorCopy || !pCommand)
        return;

    // The view is taken off the source items before the copies are made and put back afterwards.
    // Removing first also means that building the page again for a tree the view already watches
    // does not simply add it once more.
    if (nMode == 0) {
        pRatio->removeNotify(m_pTreeView);
        pSelector->removeNotify(m_pTreeView);
        for (const QString& strOptional : whiteBalanceOptionals()) {
            if (YVSPropertyTreeItem* pItem = pTree->findItem(strOptional))
                pItem->removeNotify(m_pTreeView);
        }
        pRatioCopy->copyFrom(pRatio);
        pRatio->addNotify(m_pTreeView);
        pSelectorCopy->copyFrom(pSelector);
        pSelector->addNotify(m_pTreeView);
        // setFeatureValue() tells these rows from the camera's nodes by name, so the page's names
        // are set again after copyFrom(). With the source's name a write would miss the
        // setBalanceValue() branch.
        pRatioCopy->value()->setName("Custom_BalanceRatio");
        pSelectorCopy->value()->setName("Custom_BalanceRatioSelector");
        pRatioCopy->setReadOnly(false);
        pSelectorCopy->setReadOnly(false);
        pCommand->setType("Command");
        pCommand->setReadOnly(false);
        for (const QString& strOptional : whiteBalanceOptionals()) {
            if (YVSPropertyTreeItem* pItem = pTree->findItem(strOptional))
                pItem->addNotify(m_pTreeView);
        }
    } else if (nMode == 1) {
        // A value of -1 marks a copy that has not been filled yet. Such a copy is read straight
        // from the camera, while a filled one just follows the tree's item. If the read fails it
        // stays at -1, and the next refresh tries again.
        const auto refreshSelector = [&]() {
            auto* pCopy = dynamic_cast<CTreeEnumationItemValue*>(pSelectorCopy->value());
            if (!pCopy)
                return;
            if (pCopy->m_nValue != -1) {
                pCopy->copyFrom(pSelector->value(), false);
                return;
            }
            _YVCC_ENUMVALUE_T stValue{};
            if (!pTask->GetNodeAccess().getEnum("BalanceRatioSelector", &stValue))
                return;
            // The entries are fixed here because the read supplies only the current number: a
            // camera value of 1 selects "Green". The map and the list must keep the same order.
            pCopy->m_mapValueToName = {{0, "Red"}, {1, "Green"}, {2, "Blue"}};
            pCopy->m_listDisplayNames = QStringList{"Red", "Green", "Blue"};
            pCopy->m_nValue = stValue.nCurValue;
        };
        // Same rule as for the selector: -1 means not filled. The first fill also takes minimum,
        // maximum and step from the camera, so the editor has its limits together with the value.
        const auto refreshRatio = [&]() {
            auto* pCopy = dynamic_cast<CTreeIntergerItemValue*>(pRatioCopy->value());
            if (!pCopy)
                return;
            if (pCopy->m_nValue != -1) {
                pCopy->copyFrom(pRatio->value(), false);
                return;
            }
            _YVCC_INTVALUE_EX_T stValue{};
            if (!pTask->GetNodeAccess().getInteger("BalanceRatio", &stValue))
                return;
            pCopy->m_nValue = stValue.nCurValue;
            pCopy->m_nMinValue = stValue.nMin;
            pCopy->m_nMaxValue = stValue.nMax;
            pCopy->m_nIncValue = stValue.nInc;
        };
        if (strName == QLatin1String("BalanceRatioSelector")) {
            refreshSelector();
        } else if (strName == QLatin1String("BalanceRatio")) {
            refreshRatio();
        } else if (strName == QLatin1String("PixelFormat")) {
            // A new pixel format can affect both rows, so both are refreshed. For names such as
            // "GammaEnable" neither copy is touched and only the visibility below is worked out
            // again.
            refreshSelector();
            refreshRatio();
        }
    }

    // With no visible automatic white-balance feature, the manual rows and the command are hidden
    // too, and the camera is not asked for its mode.
    if (!pAuto->hasVisibleContent()) {
        pSelectorCopy->setVisible(false, m_lCameraID);
        pRatioCopy->setVisible(false, m_lCameraID);
        pCommand->setVisible(false, m_lCameraID);
    } else {
        _YVCC_ENUMVALUE_T stAuto{};
        // If the mode cannot be read, the rows keep the visibility they had.
        if (pTask->GetNodeAccess().getEnum("BalanceWhiteAuto", &stAuto)) {
            bool bAdjusted = false;
            // One enabled switch is enough, so the search stops at the first. A switch that is
            // missing from the tree or cannot be read counts as off.
            for (const QString& strOptional : {QStringLiteral("HueEnable"), QStringLiteral("SaturationEnable"),
                     QStringLiteral("GammaEnable"), QStringLiteral("ColorTransformationEnable")}) {
                bool bOn = false;
                if (pTree->findItem(strOptional) && pTask->GetNodeAccess().getBool(strOptional, &bOn) && bOn) {
                    bAdjusted = true;
                    break;
                }
            }
            const bool bOff = stAuto.nCurValue == 0;
            // The command needs a Bayer format, automatic mode 0 and no enabled switch. For
            // example, Bayer with mode 0 and all switches off shows only the command; turning
            // "GammaEnable" on swaps it for selector and ratio; mode 1 hides all three, because
            // bOff is then false.
            if (!pTask->IsBayerPixelFormat() || !bOff || bAdjusted) {
                pCommand->setVisible(false, m_lCameraID);
                pSelectorCopy->setVisible(bOff, m_lCameraID);
                pRatioCopy->setVisible(bOff, m_lCameraID);
            } else {
                pSelectorCopy->setVisible(false, m_lCameraID);
                pRatioCopy->setVisible(false, m_lCameraID);
                pCommand->setVisible(true, m_lCameraID);
            }
        }
    }
    // Done last, so that the editors are redrawn with both the new values and the new visibility.
    pRatioCopy->updateEditorData(m_lCameraID, -1, false);
    pSelectorCopy->updateEditorData(m_lCameraID, -1, false);
}

// Repeats the Bayer check of createItems() after the pixel format or compression mode has changed.
// Outside Bayer formats the row is made read-only as well as hidden.
void YVSCommonFeature::applyInterpolationRule()
{
    YVSPropertyTreeItem* pInterpolation = findItem("Custom_Interpolation");
    QCameraTask* pTask = currentTask();
    if (!pInterpolation || !pTask)
        return;
    const bool bBayer = pTask->IsBayerPixelFormat();
    setReadOnlyUnless(pInterpolation, bBayer);
    pInterpolation->setVisible(bBayer, m_lCameraID);
    pInterpolation->updateEditorData(m_lCameraID, -1, false);
}

// Turns a changed camera item into the page updates that depend on it, chosen by the item's name;
// names not listed are ignored. The flag 1 passed to updateWaterMarkState() asks for enabled
// states only.
void YVSCommonFeature::onItemDataUpdated(YVSPropertyTreeItem* pItem)
{
    if (!pItem || !pItem->value())
        return;
    const QString strName = pItem->value()->m_strName;
    static const QStringList whiteBalance = {"BalanceRatio", "BalanceWhiteAuto", "BalanceRatioSelector", "HueEnable",
        "SaturationEnable", "ColorTransformationEnable", "GammaEnable"};
    if (whiteBalance.contains(strName)) {
        updateWhiteBalanceItems(strName, 1);
    } else if (strName == QLatin1String("PixelFormat")) {
        // The pixel format matters twice: it decides between command and manual rows, and whether
        // interpolation is offered.
        updateWhiteBalanceItems(strName, 1);
        applyInterpolationRule();
    } else if (strName == QLatin1String("ImageCompressionMode")) {
        applyInterpolationRule();
    } else if (strName == QLatin1String("ChunkModeActive")) {
        updateWaterMarkState(1, nullptr, pItem);
    } else if (strName == QLatin1String("FrameSpecInfo")) {
        // The rows are rebuilt before their states are set, so that rows created by the rebuild
        // get their enabled state too.
        buildWaterMarkRows(nullptr, nullptr, false);
        updateWaterMarkState(1, nullptr, pItem);
    } else if (strName == QLatin1String("ChunkSelector")) {
        buildWaterMarkRows(nullptr, nullptr, false);
    }
}

// A visibility change leaves the values alone, so white balance runs in mode 2 and the
// embedded-information section updates only its visibility, flag 4.
void YVSCommonFeature::onItemVisibleChanged(YVSPropertyTreeItem* pItem)
{
    if (!pItem || !pItem->value())
        return;
    const QString strName = pItem->value()->m_strName;
    static const QStringList whiteBalance
        = {"BalanceRatio", "BalanceWhiteAuto", "BalanceRatioSelector", "HueEnable", "SaturationEnable", "GammaEnable"};
    if (whiteBalance.contains(strName))
        updateWhiteBalanceItems(strName, 2);
    else if (strName == QLatin1String("ChunkModeActive") || strName == QLatin1String("FrameSpecInfo"))
        updateWaterMarkState(4, nullptr, pItem);
}

// Type 0 asks for the check states to be refreshed, flag 2; other types have no effect on this
// page.
void YVSCommonFeature::onUpdateSpecialInfo(YVSPropertyTreeItem* pItem, int nType)
{
    if (nType == 0)
        updateWaterMarkState(2, nullptr, pItem);
}

// The cached register value belongs to the camera being left. It is reset before the base call, so
// that steps started by the switch do not find the old camera's bits.
void YVSCommonFeature::setCurrentCamera(int nCameraID)
{
    m_nWaterMarkReg = -1;
    IYVSFeatureWidget::setCurrentCamera(nCameraID);
}

// Items kept from an earlier visit may no longer match the camera, so everything is refreshed: 7
// is 1 + 2 + 4, enabled states, check states and visibility.
void YVSCommonFeature::onCameraItemsReused()
{
    updateWaterMarkState(7);
}

// Fills in the translated texts after the base class has refreshed the view, which also makes this
// the step that gives the interpolation row its entries. With no camera, or no items for it, only
// the base step happens.
void YVSCommonFeature::refreshView()
{
    IYVSFeatureWidget::refreshView();
    YVSPropertyTreeItem* pRoot = m_lCameraID == -1 ? nullptr : itemsFor(m_lCameraID, true);
    if (!pRoot)
        return;
    YVSPropertyTreeItem* pInterpolation = findItem("Custom_Interpolation", pRoot->child(kBayerSection));
    if (auto* pEnum = pInterpolation ? dynamic_cast<CTreeEnumationItemValue*>(pInterpolation->value()) : nullptr) {
        // Cleared first because the list is appended to: a second call would otherwise leave six
        // names for three methods.
        pEnum->m_mapValueToName.clear();
        pEnum->m_listDisplayNames.clear();
        pEnum->m_listDisplayNamesCn.clear();
        // The list position is not the method number: "Balance" is at position 1 but has the value
        // 2, which is why the map is filled alongside the list.
        for (const auto& entry : interpolationEntries()) {
            pEnum->m_mapValueToName.insert(entry.first, translated(entry.second));
            pEnum->m_listDisplayNames.append(translated(entry.second));
        }
        pEnum->m_bUseGlobalFont = true;
        pInterpolation->updateEditorData(m_lCameraID, -1, false);
    }
    YVSPropertyTreeItem* pSection = findItem("Custom_WaterMark", pRoot);
    // A missing section ends the loop at once. Rows whose value is of another type are passed
    // over, as they have no pair of names to translate.
    for (int i = 0; pSection && i < pSection->childCount(); ++i) {
        YVSPropertyTreeItem* pRow = pSection->child(i);
        auto* pMark = dynamic_cast<CTreeCustomWaterMarkItemValue*>(pRow->value());
        if (!pMark)
            continue;
        pMark->m_bUseGlobalFont = true;
        // A row can hold two entries, each looked up by its untranslated name. A name that is not
        // in the map gives an empty text.
        pMark->m_strText0 = m_mapDisplayNames.value(pMark->m_strName0);
        pMark->m_strText1 = m_mapDisplayNames.value(pMark->m_strName1);
        pRow->updateEditorData(m_lCameraID, -1, false);
    }
}
