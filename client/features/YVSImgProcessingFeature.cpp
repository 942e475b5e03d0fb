/*
 * Builds one settings tree per camera for region, auto-function area, HDR, colour correction and
 * LUT, and lays the LUT curve editor out below it. Each tree mixes items mirrored from the
 * camera's own feature tree with page items named "Custom_...". An edit enters through
 * setFeatureValue, which handles the page's names here and passes the other names on to the
 * camera's tree. Changes of mirrored items come back through onItemDataUpdated and
 * onItemVisibleChanged, which adjust the page items that depend on them. The current camera, with
 * -1 for none, and the draw mode shared through COMMONINTERFACE decide what these methods act on.
 */
#include "YVSImgProcessingFeature.h"

#include "CTreeBooleanItemValue.h"
#include "CTreeCustomCCMItemValue.h"
#include "CTreeEnumationItemValue.h"
#include "CTreeFloatItemValue.h"
#include "CTreeIntergerItemValue.h"
#include "CommonInterface.h"
#include "MyYVSCustomScrollArea.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QLUTDrawWidget.h"
#include "QPreviewWidget.h"
#include "QRenderWidget.h"
#include "RenderViewRegistry.h"
#include "YVSFeatureScrollBar.h"
#include "YVSFeatureTree.h"
#include "YVSFeatureTreeView.h"
#include "YVSListenManager.h"
#include "YVSMainFeatureWidget.h"
#include "YVSPropertyTreeItem.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPalette>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

// The page items that follow LUTEnable. setLUTItemsReadOnly and onItemVisibleChanged do nothing
// unless all of them are found, so a name added here also needs an item in addLUTItems.
const char* const kLUTItems[]
    = {"Custom_LUTLineType", "Custom_LUTGamma", "Custom_LUTContrast", "Custom_LUTLum", "Custom_LUTLoadFromCamera",
        "Custom_LUTSetToCamera", "Custom_LUTLoadFromFile", "Custom_LUTSetToFile", "Custom_LUTClear"};

// English source texts of the page's own items, translated in this class's context.
const char* const kDisplayNames[][2] = {
    {"Custom_ROI", QT_TRANSLATE_NOOP("YVSImgProcessingFeature", "ROI")},
    {"Custom_ROIDraw", QT_TRANSLATE_NOOP("YVSImgProcessingFeature", "Draw ROI")},
    {"Custom_OffsetX", QT_TRANSLATE_NOOP("YVSImgProcessingFeature", "Draw OffsetX")},
    {"Custom_OffsetY", QT_TRANSLATE_NOOP("YVSImgProcessingFeature", "Draw OffsetY")},
    {"Custom_Width", QT_TRANSLATE_NOOP("YVSImgProcessingFeature", "Draw Width")},
    {"Custom_Height", QT_TRANSLATE_NOOP("YVSImgProcessingFeature", "Draw Height")},
    {"Custom_RecoverROI", QT_TRANSLATE_NOOP("YVSImgProcessingFeature", "Restore Max. ROI")},
    {"Custom_AOI", QT_TRANSLATE_NOOP("YVSImgProcessingFeature", "AOI")},
    {"Custom_AOIDraw", QT_TRANSLATE_NOOP("YVSImgProcessingFeature", "Draw AOI")},
    {"Custom_AOIOffsetX", QT_TRANSLATE_NOOP("YVSImgProcessingFeature", "Draw OffsetX")},
    {"Custom_AOIOffsetY", QT_TRANSLATE_NOOP("YVSImgProcessingFeature", "Draw OffsetY")},
    {"Custom_AOIWidth", QT_TRANSLATE_NOOP("YVSImgProcessingFeature", "Draw Width")},
    {"Custom_AOIHeight", QT_TRANSLATE_NOOP("YVSImgProcessingFeature", "Draw Height")},
    {"Custom_RecoverAOI", QT_TRANSLATE_NOOP("YVSImgProcessingFeature", "Restore Max. AOI")},
    {"Custom_HDR", QT_TRANSLATE_NOOP("YVSImgProcessingFeature", "HDR")},
    {"Custom_CCMParent", QT_TRANSLATE_NOOP("YVSImgProcessingFeature", "CCM")},
    {"Custom_CCMEnable", QT_TRANSLATE_NOOP("YVSImgProcessingFeature", "CCM Enable")},
    {"Custom_LUT", QT_TRANSLATE_NOOP("YVSImgProcessingFeature", "LUT")},
    {"Custom_LUTLineType", QT_TRANSLATE_NOOP("YVSImgProcessingFeature", "LUT Line Type")},
    {"Custom_LUTGamma", QT_TRANSLATE_NOOP("YVSImgProcessingFeature", "Gamma")},
    {"Custom_LUTContrast", QT_TRANSLATE_NOOP("YVSImgProcessingFeature", "Contrast")},
    {"Custom_LUTLum", QT_TRANSLATE_NOOP("YVSImgProcessingFeature", "Lum")},
    {"Custom_LUTLoadFromCamera", QT_TRANSLATE_NOOP("YVSImgProcessingFeature", "Load From Camera")},
    {"Custom_LUTSetToCamera", QT_TRANSLATE_NOOP("YVSImgProcessingFeature", "Apply to Camera")},
    {"Custom_LUTLoadFromFile", QT_TRANSLATE_NOOP("YVSImgProcessingFeature", "Import from File")},
    {"Custom_LUTSetToFile", QT_TRANSLATE_NOOP("YVSImgProcessingFeature", "Export to file")},
    {"Custom_LUTClear", QT_TRANSLATE_NOOP("YVSImgProcessingFeature", "Clear")},
};

// The position is the value stored in Custom_LUTLineType. Value 3, "Adaptive", is compared by
// number in lutAction and onItemVisibleChanged, so the order must not change.
const char* const kLineTypes[] = {QT_TRANSLATE_NOOP("YVSImgProcessingFeature", "Fold Line"),
    QT_TRANSLATE_NOOP("YVSImgProcessingFeature", "Curve"), QT_TRANSLATE_NOOP("YVSImgProcessingFeature", "Free Line"),
    QT_TRANSLATE_NOOP("YVSImgProcessingFeature", "Adaptive")};

// The hook is a plain function without an object, so the page it serves is kept here. The page
// constructed last takes it over.
YVSImgProcessingFeature* s_pHookPage = nullptr;

// The preview reads and writes the draw items through the dock, as the page shows them.
bool previewItemHook(int nCameraID, const QString& strName, QPreviewWidget::ItemValue* pValue, bool bWrite)
{
    // The hook answers for the page's current camera only; for another camera it returns false and
    // leaves the record untouched.
    if (!s_pHookPage || !pValue || s_pHookPage->currentCamera() != nCameraID)
        return false;
    YVSPropertyTreeItem* pItem = YVSMainFeatureWidget::instance()->findItem(strName, 3);
    auto* pInt = pItem ? dynamic_cast<CTreeIntergerItemValue*>(pItem->value()) : nullptr;
    if (!pInt)
        return false;
    // A write goes straight into the item and does not pass through setFeatureValue, so nothing is
    // sent to the camera here. The increment is not taken from the record; it can only be read.
    if (bWrite) {
        pInt->m_nValue = pValue->nValue;
        pInt->m_nMinValue = pValue->nMin;
        pInt->m_nMaxValue = pValue->nMax;
        pItem->updateEditorData(nCameraID, -1, false);
        return true;
    }
    // Set only once the item was found and holds an integer, so a failed read leaves the flag as
    // the caller had it.
    pValue->bFound = true;
    pValue->nValue = pInt->m_nValue;
    pValue->nMin = pInt->m_nMinValue;
    pValue->nMax = pInt->m_nMaxValue;
    pValue->nInc = pInt->m_nIncValue;
    return true;
}

// A null item counts as hidden, so a page item tied to a node the camera lacks starts hidden.
bool visibleAs(YVSPropertyTreeItem* pItem)
{
    return pItem && pItem->hasVisibleContent();
}

} // namespace

// The tree view comes from the base class; the scroll area, its content widget and the LUT editor
// are made here. No camera items are made yet: createItems does that per camera.
YVSImgProcessingFeature::YVSImgProcessingFeature(QWidget* parent)
    : IYVSFeatureWidget(3, parent)
{
    // Registration brings in onDrawRect and onRecordingStateChanged. The destructor has to undo
    // it, or the hub would keep a pointer to a deleted page.
    if (YVSListenManager* pHub = YVSListenManager::instance())
        pHub->addListen(this, 1);
    s_pHookPage = this;
    QPreviewWidget::SetFeatureItemHook(previewItemHook);

    m_pScrollArea = new MyYVSCustomScrollArea(this);
    m_pScrollArea->setVerticalScrollBar(new YVSFeatureScrollBar(this));
    m_pContentWidget = new QWidget(this);
    m_pLUTWidget = new QLUTDrawWidget(this);

    // With a fixed vertical policy the tree keeps its own height and the surrounding area scrolls
    // instead. The event filter sees each change of that height and passes it to
    // updateContentHeight.
    m_pTreeView->setFixedHeightMode();
    m_pTreeView->installEventFilter(this);
    m_pTreeView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pLUTWidget->hide();
    m_pLUTWidget->installEventFilter(this);
    // The editor moved "LUTIndex": the camera's tree reads it again.
    connect(m_pLUTWidget, &QLUTDrawWidget::SigRefreshLUTIndex, this, [](int nCameraID) {
        // The dock and the tree are looked up when the signal arrives, and hasFeatureTree is asked
        // first, because the camera may have gone since the editor was opened.
        YVSMainFeatureWidget* pDock = YVSMainFeatureWidget::instance();
        if (pDock && pDock->hasFeatureTree(nCameraID))
            pDock->featureTree(nCameraID)->refreshFeatures(1, QStringLiteral("LUTIndex"), 14, false);
    });

    // The spacing indents the editor by 20 pixels and the stretch keeps it at the left instead of
    // spreading it over the page's width.
    auto* pEditorRow = new QHBoxLayout;
    pEditorRow->setContentsMargins(0, 0, 0, 0);
    pEditorRow->addSpacing(20);
    pEditorRow->addWidget(m_pLUTWidget);
    pEditorRow->addStretch();
    auto* pContentLayout = new QVBoxLayout;
    pContentLayout->setContentsMargins(0, 0, 0, 0);
    pContentLayout->setSpacing(0);
    pContentLayout->addWidget(m_pTreeView);
    pContentLayout->addLayout(pEditorRow);
    pContentLayout->addStretch();
    m_pContentWidget->setStyleSheet(QStringLiteral("QWidget{border:0px;margin:0x;padding:0px;}"));
    m_pContentWidget->setLayout(pContentLayout);
    m_pContentWidget->installEventFilter(this);

    m_pScrollArea->setContentsMargins(0, 0, 0, 0);
    m_pScrollArea->setWidget(m_pContentWidget);
    m_pScrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // No horizontal bar is needed, since resizeEvent fixes the content's width to that of the
    // page.
    m_pScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pScrollArea->installEventFilter(this);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_pScrollArea);

    // A child widget does not paint the palette's window colour by itself; setAutoFillBackground
    // below makes it do so.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(67, 68, 70));
    setPalette(pal);
    setAutoFillBackground(true);
    updateContentHeight();
}

YVSImgProcessingFeature::~YVSImgProcessingFeature()
{
    // A page constructed later may have taken the hook over. It is cleared only while it still
    // belongs to this page, or the newer one would lose it.
    if (s_pHookPage == this) {
        s_pHookPage = nullptr;
        QPreviewWidget::SetFeatureItemHook(nullptr);
    }
    if (YVSListenManager* pHub = YVSListenManager::instance())
        pHub->removeListen(this);
    // The camera trees' items outlive the page: they must not keep its view as a
    // listener. Items of a tree already deleted are gone with it.
    for (int nCameraID : m_mapCameraItems.keys()) {
        // The stored pointer is a QPointer and turns null when the tree is deleted. Its borrowed
        // items went with it, so the camera is skipped rather than its items touched.
        if (!m_sourceTrees.value(nCameraID))
            continue;
        // The colour-correction editor listens to its enable item, which goes first.
        if (YVSPropertyTreeItem* pEnable = findItem(QStringLiteral("Custom_CCMEnable"), nullptr, nCameraID))
            pEnable->updateEditorData(nCameraID, 3, false);
        // The base version is called directly, as the override's extra steps are not needed: the
        // enable item was handled just above and the map goes away with the page.
        IYVSFeatureWidget::removeCamera(nCameraID);
    }
}

// Gives null without a dock or a current camera, and callers have to test for that.
YVSFeatureTree* YVSImgProcessingFeature::cameraTree() const
{
    YVSMainFeatureWidget* pDock = YVSMainFeatureWidget::instance();
    return pDock && m_lCameraID != -1 ? pDock->featureTree(m_lCameraID) : nullptr;
}

// The lookup has two steps, and an entry can exist without a task. createItems makes use of this:
// the region items need the task, the AOI items only the entry.
QCameraTask* YVSImgProcessingFeature::cameraTask() const
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    QCameraBasicTask* pEntry = pRegistry && m_lCameraID != -1 ? pRegistry->FindCameraTask(m_lCameraID) : nullptr;
    return pEntry ? pEntry->GetCameraTask() : nullptr;
}

// A camera refused here gets no draw items in createItems. restoreMax asks the same question,
// since rectOperation fails without the draw items and such a camera has to go through
// restoreDirect.
bool YVSImgProcessingFeature::isDrawableCamera() const
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    QCameraBasicTask* pEntry = pRegistry && m_lCameraID != -1 ? pRegistry->FindCameraTask(m_lCameraID) : nullptr;
    return pEntry && pEntry->GetDeviceType() != 8 && pEntry->_GetDeviceScanType() != 1;
}

// Without a task the answer is false, so the restore command then stays enabled.
bool YVSImgProcessingFeature::isRecordingOrArmed() const
{
    QCameraTask* pTask = cameraTask();
    return pTask && (pTask->IsRecording() || pTask->IsRecordEnabled());
}

// Builds the whole tree for the current camera and returns its root. The groups are made even when
// there is no camera entry or tree, but each is left hidden at the end.
YVSPropertyTreeItem* YVSImgProcessingFeature::createItems()
{
    auto* pRoot = new YVSPropertyTreeItem(nullptr, m_nPanelKind);
    pRoot->setCameraFeature(false);
    YVSFeatureTree* pTree = cameraTree();
    // Remembered so that the destructor can tell whether the tree the mirrored items come from
    // still exists.
    m_sourceTrees.insert(m_lCameraID, pTree);
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    QCameraBasicTask* pEntry = pRegistry && m_lCameraID != -1 ? pRegistry->FindCameraTask(m_lCameraID) : nullptr;
    const bool bDrawable = isDrawableCamera();
    const auto group = [&](const char* name) {
        YVSPropertyTreeItem* pGroup = addItem(true, pRoot, QString::fromLatin1(name), nullptr, true);
        pGroup->setType(QStringLiteral("Category"));
        return pGroup;
    };
    // A mirrored item belongs to the camera's tree, so what is changed on it, such as its
    // visibility, shows on that tree's tab as well.
    const auto mirror = [&](YVSPropertyTreeItem* pGroup, const char* name) {
        return addItem(false, pGroup, QString::fromLatin1(name), pTree);
    };
    // Makes an item that belongs to the page. Visibility is only written to hide it; a shown item
    // keeps the state it was created with.
    const auto own = [&](YVSPropertyTreeItem* pGroup, const char* name, const char* type, bool bVisible) {
        YVSPropertyTreeItem* pItem = addItem(true, pGroup, QString::fromLatin1(name));
        pItem->setType(QString::fromLatin1(type));
        if (!bVisible)
            pItem->setVisible(false, -1);
        return pItem;
    };
    // Gives null when there is no tree or no such node, which visibleAs and drawCopies both
    // accept.
    const auto treeItem
        = [&](const char* name) { return pTree ? pTree->findItem(QString::fromLatin1(name)) : nullptr; };
    // The draw copies keep the node's type, value and range, under the page's own name.
    const auto drawCopies = [&](YVSPropertyTreeItem* pGroup, const char* const* names, const char* const* nodes) {
        // Both arrays must hold offset X, offset Y, width and height in this order, since they are
        // paired by index: for i = 1, Custom_OffsetY is copied from OffsetY.
        for (int i = 0; i < 4; ++i) {
            YVSPropertyTreeItem* pItem = addItem(true, pGroup, QString::fromLatin1(names[i]));
            if (YVSPropertyTreeItem* pNode = treeItem(nodes[i]))
                pItem->copyFrom(pNode);
            else
                pItem->setType(QStringLiteral("Integer"));
            // copyFrom can bring the node's name and texts along. The page's own name has to be
            // put back afterwards, or findItem would not find the copy under "Custom_...".
            pItem->value()->setName(QString::fromLatin1(names[i]));
            pItem->value()->m_strDisplayName.clear();
            pItem->value()->m_strDisplayNameCn.clear();
            pItem->setItemKind(YVSPropertyTreeItem::KindFeature);
            // The node may be read-only at the moment of copying; the draw copy must be editable
            // all the same.
            pItem->setReadOnly(false);
            // The copies stay hidden until rectOperation swaps them with the camera's nodes at the
            // start of a drawing.
            pItem->setVisible(false, -1);
        }
    };

    static const char* const kROINodes[] = {"OffsetX", "OffsetY", "Width", "Height"};
    static const char* const kROIDraw[] = {"Custom_OffsetX", "Custom_OffsetY", "Custom_Width", "Custom_Height"};
    static const char* const kAOINodes[]
        = {"AutoFunctionAOIOffsetX", "AutoFunctionAOIOffsetY", "AutoFunctionAOIWidth", "AutoFunctionAOIHeight"};
    static const char* const kAOIDraw[]
        = {"Custom_AOIOffsetX", "Custom_AOIOffsetY", "Custom_AOIWidth", "Custom_AOIHeight"};

    YVSPropertyTreeItem* pROI = group("Custom_ROI");
    // Without a task the group stays empty. With one, the draw toggle and its four copies are
    // added only for a drawable camera, while the nodes and the restore command are added in
    // either case.
    if (pEntry && pEntry->GetCameraTask()) {
        mirror(pROI, "RegionSelector");
        mirror(pROI, "PixelFormat");
        if (bDrawable) {
            own(pROI, "Custom_ROIDraw", "CustomTagNameDraw", visibleAs(treeItem("OffsetX")));
            drawCopies(pROI, kROIDraw, kROINodes);
        }
        for (const char* name : kROINodes)
            mirror(pROI, name);
        // Starts as visible as the OffsetX node, then follows Width through onItemVisibleChanged.
        // It is read-only while recording or armed, because restoring the region interrupts
        // grabbing; onRecordingStateChanged keeps this up to date.
        YVSPropertyTreeItem* pRecover = own(pROI, "Custom_RecoverROI", "Command", visibleAs(treeItem("OffsetX")));
        pRecover->setReadOnly(isRecordingOrArmed());
    }
    pROI->setVisible(false, -1);

    YVSPropertyTreeItem* pAOI = group("Custom_AOI");
    // The entry alone is enough here, where the region group above needs its task too.
    if (pEntry) {
        mirror(pAOI, "AutoFunctionAOISelector");
        const bool bVisible = visibleAs(treeItem("AutoFunctionAOIOffsetX"));
        if (bDrawable) {
            own(pAOI, "Custom_AOIDraw", "CustomTagNameDraw", bVisible);
            drawCopies(pAOI, kAOIDraw, kAOINodes);
        }
        for (const char* name : kAOINodes)
            mirror(pAOI, name);
        own(pAOI, "Custom_RecoverAOI", "Command", bVisible);
        mirror(pAOI, "AutoFunctionAOIUsageIntensity");
        mirror(pAOI, "AutoFunctionAOIUsageWhiteBalance");
    }
    pAOI->setVisible(false, -1);

    YVSPropertyTreeItem* pHDR = group("Custom_HDR");
    // The list holds two spellings of the shutter node, which are different names to the lookup.
    for (const char* name : {"HDREnable", "HDRSelector", "HDRGain", "HDRShutter", "HDRShuter"})
        mirror(pHDR, name);
    pHDR->setVisible(false, -1);

    YVSPropertyTreeItem* pCCM = group("Custom_CCMParent");
    // Made before the value item, because that one stores a pointer to it.
    YVSPropertyTreeItem* pCCMEnable = own(pCCM, "Custom_CCMEnable", "Boolean", true);
    YVSPropertyTreeItem* pCCMValue = own(pCCM, "Custom_CCMValue", "CustomTagNameCCM", true);
    // The colour-correction value works with a camera and an enable item, so both are handed over
    // here. The pointer refers to an item of the same tree.
    if (auto* pValue = dynamic_cast<CTreeCustomCCMItemValue*>(pCCMValue->value())) {
        pValue->m_lCameraID = m_lCameraID;
        pValue->m_pEnableItem = pCCMEnable;
    }
    pCCM->setVisible(false, -1);

    YVSPropertyTreeItem* pLUT = group("Custom_LUT");
    YVSPropertyTreeItem* pLUTEnable = mirror(pLUT, "LUTEnable");
    mirror(pLUT, "LUTSelector");
    // Without LUTEnable none of the LUT page items are created. The methods that look them up by
    // name then find nothing and return early.
    if (pLUTEnable)
        addLUTItems(pLUT, pTree);
    pLUT->setVisible(false, -1);
    return pRoot;
}

// Adds the LUT items in the state LUTEnable has now: visible if it is visible, editable only if it
// is on. Later changes arrive through onItemVisibleChanged and onItemDataUpdated.
void YVSImgProcessingFeature::addLUTItems(YVSPropertyTreeItem* pGroup, YVSFeatureTree* pTree)
{
    YVSPropertyTreeItem* pEnable = pTree ? pTree->findItem(QStringLiteral("LUTEnable")) : nullptr;
    const bool bVisible = visibleAs(pEnable);
    // A missing node or value counts as off, so the items start read-only.
    const bool bOn = pEnable && pEnable->value() && pEnable->value()->value().toBool();
    const auto own = [&](const char* name, const char* type, bool bShown) {
        YVSPropertyTreeItem* pItem = addItem(true, pGroup, QString::fromLatin1(name));
        pItem->setType(QString::fromLatin1(type));
        pItem->setReadOnly(!bOn);
        if (!bShown)
            pItem->setVisible(false, -1);
        return pItem;
    };
    // The static_cast below relies on setType("Enumeration") having given the item this class of
    // value. The same holds for "Float" in the lambda after it.
    YVSPropertyTreeItem* pLineType = own("Custom_LUTLineType", "Enumeration", bVisible);
    // Line type 0 is not the adaptive one, which is why the three float items below are created
    // hidden.
    static_cast<CTreeEnumationItemValue*>(pLineType->value())->m_nValue = 0;
    const auto floatItem = [&](const char* name, float fValue, float fMin, float fMax) {
        auto* pValue = static_cast<CTreeFloatItemValue*>(own(name, "Float", false)->value());
        pValue->m_fValue = fValue;
        pValue->m_fMinValue = fMin;
        pValue->m_fMaxValue = fMax;
    };
    // The start values 1, 0 and 0 are also those to which "Custom_LUTClear" resets the items in
    // the adaptive type, so a change here belongs in lutAction too.
    floatItem("Custom_LUTGamma", 1.0f, 0.0f, 1000000.0f);
    floatItem("Custom_LUTContrast", 0.0f, -1.0f, 1.0f);
    floatItem("Custom_LUTLum", 0.0f, -1.0f, 1.0f);
    for (const char* name : {"Custom_LUTLoadFromCamera", "Custom_LUTSetToCamera", "Custom_LUTLoadFromFile",
             "Custom_LUTSetToFile", "Custom_LUTClear"})
        own(name, "Command", bVisible);
}

// Dispatches by name, exact names before prefixes. The order matters: "Custom_LUT..." also starts
// with "Custom_" and would be swallowed by the general case if that were tested first.
bool YVSImgProcessingFeature::setFeatureValue(
    const QString& strNodeType, const QString& strNodeName, const QVariant& value)
{
    static const QStringList drawValues = {"Custom_OffsetX", "Custom_OffsetY", "Custom_Width", "Custom_Height",
        "Custom_AOIOffsetX", "Custom_AOIOffsetY", "Custom_AOIWidth", "Custom_AOIHeight"};
    if (strNodeName == QLatin1String("Custom_ROIDraw"))
        return toggleDrawing(DrawRectMode::Roi, value.toInt());
    if (drawValues.contains(strNodeName))
        return editDrawValue(strNodeName, value.toInt());
    if (strNodeName == QLatin1String("Custom_RecoverROI")) {
        YVSFeatureTree* pTree = cameraTree();
        if (pTree)
            pTree->showLoading(true, true);
        // The result is kept rather than returned at once, so that the loading display ends after
        // a failure as well.
        const bool bOk = restoreMax(DrawRectMode::Roi);
        if (m_lCameraID != -1)
            if (QRenderWidget* pView = COMMONINTERFACE::GetRenderWidget(m_lCameraID))
                pView->HideSubView();
        if (pTree)
            pTree->showLoading(false, true);
        return bOk;
    }
    if (strNodeName == QLatin1String("Custom_AOIDraw"))
        return toggleDrawing(DrawRectMode::Aoi, value.toInt());
    if (strNodeName == QLatin1String("Custom_RecoverAOI")) {
        YVSFeatureTree* pTree = cameraTree();
        if (pTree)
            pTree->showLoading(true, true);
        const bool bOk = restoreMax(DrawRectMode::Aoi);
        if (pTree)
            pTree->showLoading(false, true);
        return bOk;
    }
    // Covers every LUT page item; one that lutAction does not know is accepted without an effect.
    if (strNodeName.startsWith(QLatin1String("Custom_LUT")))
        return lutAction(strNodeName, value);
    // The remaining page items, such as Custom_CCMEnable, have no node of that name on the camera.
    // They are reported as done and nothing is sent.
    if (strNodeName.startsWith(QLatin1String("Custom_")))
        return true;
    // What is left is a mirrored node, which the camera's tree writes. Without a tree the edit
    // fails.
    YVSFeatureTree* pTree = cameraTree();
    return pTree && pTree->setFeatureValue(strNodeType, strNodeName, value);
}

// Turns an edit or command of a LUT item into a call on the curve editor. Only the line type and
// the clear command also touch other items of the tree.
bool YVSImgProcessingFeature::lutAction(const QString& strNodeName, const QVariant& value)
{
    if (!m_pLUTWidget)
        return false;
    const auto show = [&](const char* name, bool bVisible) {
        YVSPropertyTreeItem* pItem = findItem(QString::fromLatin1(name));
        if (pItem)
            pItem->setVisible(bVisible, m_lCameraID);
    };
    if (strNodeName == QLatin1String("Custom_LUTLineType")) {
        const int v = value.toInt();
        m_pLUTWidget->setLineType(v);
        // All items are checked before one is shown or hidden, so a missing one cannot leave a
        // half-switched set. The editor already has the new line type at this point.
        for (const char* name : {"Custom_LUTGamma", "Custom_LUTContrast", "Custom_LUTLum", "Custom_LUTLoadFromCamera",
                 "Custom_LUTLoadFromFile"})
            if (!findItem(QString::fromLatin1(name)))
                return false;
        // Type 3 works with the three parameters instead of a loaded curve. For v = 3, gamma,
        // contrast and luminance appear and both load commands disappear; for v = 1 it is the
        // other way round. Apply, export and clear are not changed.
        show("Custom_LUTGamma", v == 3);
        show("Custom_LUTContrast", v == 3);
        show("Custom_LUTLum", v == 3);
        show("Custom_LUTLoadFromCamera", v != 3);
        show("Custom_LUTLoadFromFile", v != 3);
        return true;
    }
    if (strNodeName == QLatin1String("Custom_LUTLoadFromCamera")) {
        m_pLUTWidget->loadFromCamera();
    } else if (strNodeName == QLatin1String("Custom_LUTSetToCamera")) {
        m_pLUTWidget->setToCamera();
    } else if (strNodeName == QLatin1String("Custom_LUTLoadFromFile")) {
        emit m_pLUTWidget->SigLoadFromFile();
    } else if (strNodeName == QLatin1String("Custom_LUTSetToFile")) {
        emit m_pLUTWidget->SigSaveToFile();
    } else if (strNodeName == QLatin1String("Custom_LUTClear")) {
        m_pLUTWidget->clearLUT();
        // In the other line types the parameters are hidden, so clearing the curve is enough.
        if (m_pLUTWidget->lineType() == 3) {
            const char* const names[] = {"Custom_LUTGamma", "Custom_LUTContrast", "Custom_LUTLum"};
            CTreeFloatItemValue* values[3] = {};
            // All three values are looked up before one is written, so a missing item leaves the
            // others as they were.
            for (int i = 0; i < 3; ++i) {
                YVSPropertyTreeItem* pItem = findItem(QString::fromLatin1(names[i]));
                values[i] = pItem ? dynamic_cast<CTreeFloatItemValue*>(pItem->value()) : nullptr;
                if (!values[i])
                    return false;
            }
            const float defaults[] = {1.0f, 0.0f, 0.0f};
            for (int i = 0; i < 3; ++i) {
                values[i]->m_fValue = defaults[i];
                findItem(QString::fromLatin1(names[i]))->updateEditorData(m_lCameraID, -1, false);
            }
            // The items were set directly and not through setFeatureValue, so the editor has to be
            // given the same values separately.
            m_pLUTWidget->setGamma(1.0f);
            m_pLUTWidget->setContrast(0.0f);
            m_pLUTWidget->setLuminance(0.0f);
        }
    } else if (strNodeName == QLatin1String("Custom_LUTGamma")) {
        m_pLUTWidget->setGamma(value.toFloat());
    } else if (strNodeName == QLatin1String("Custom_LUTContrast")) {
        m_pLUTWidget->setContrast(value.toFloat());
    } else if (strNodeName == QLatin1String("Custom_LUTLum")) {
        m_pLUTWidget->setLuminance(value.toFloat());
    }
    return true;
}

// Works on all items or on none: they are collected first, and a missing one ends the method
// before a state has changed.
void YVSImgProcessingFeature::setLUTItemsReadOnly(bool bReadOnly)
{
    QList<YVSPropertyTreeItem*> items;
    for (const char* name : kLUTItems) {
        YVSPropertyTreeItem* pItem = findItem(QString::fromLatin1(name));
        if (!pItem)
            return;
        items << pItem;
    }
    for (YVSPropertyTreeItem* pItem : items) {
        pItem->setReadOnly(bReadOnly);
        pItem->updateEditorData(m_lCameraID, -1, false);
    }
}

// Carries a changed value of a mirrored item over to the page items that depend on it.
void YVSImgProcessingFeature::onItemDataUpdated(YVSPropertyTreeItem* pItem)
{
    if (!pItem || !pItem->value())
        return;
    const QString strName = pItem->value()->m_strName;
    if (strName == QLatin1String("LUTEnable")) {
        // The state is inverted: LUTEnable on, true, makes the items editable, false for
        // read-only.
        setLUTItemsReadOnly(!pItem->value()->value().toBool());
    } else if (strName == QLatin1String("PixelFormat")) {
        YVSPropertyTreeItem* pCCM = findItem(QStringLiteral("Custom_CCMValue"));
        auto* pValue = pCCM ? dynamic_cast<CTreeCustomCCMItemValue*>(pCCM->value()) : nullptr;
        // The colour-correction item is updated on a new pixel format only while m_bMode is off.
        if (pValue && !pValue->m_bMode)
            pCCM->updateEditorData(m_lCameraID, -1, false);
    }
}

// Carries a changed visibility of a mirrored item over to the page items tied to it. The width
// node stands in for its whole rectangle.
void YVSImgProcessingFeature::onItemVisibleChanged(YVSPropertyTreeItem* pItem)
{
    if (!pItem || !pItem->value())
        return;
    const QString strName = pItem->value()->m_strName;
    const auto showAs = [&](const char* name, bool bVisible) {
        if (YVSPropertyTreeItem* p = findItem(QString::fromLatin1(name)))
            p->setVisible(bVisible, m_lCameraID);
    };
    if (strName == QLatin1String("LUTEnable")) {
        // Nothing changes unless all items exist. The line type item is used further down without
        // a null test and relies on this check.
        for (const char* name : kLUTItems)
            if (!findItem(QString::fromLatin1(name)))
                return;
        const bool v = pItem->hasVisibleContent();
        for (const char* name : {"Custom_LUTLineType", "Custom_LUTLoadFromCamera", "Custom_LUTSetToCamera",
                 "Custom_LUTLoadFromFile", "Custom_LUTSetToFile", "Custom_LUTClear"})
            showAs(name, v);
        setLUTEditorVisible(v);
        // The three parameters need two conditions, a visible LUT and line type 3. With type 0
        // they stay hidden even when the LUT appears.
        const bool bAdaptive = findItem(QStringLiteral("Custom_LUTLineType"))->value()->value().toInt() == 3;
        for (const char* name : {"Custom_LUTGamma", "Custom_LUTContrast", "Custom_LUTLum"})
            showAs(name, v && bAdaptive);
    } else if (strName == QLatin1String("AutoFunctionAOIWidth")) {
        // While the AOI is being drawn, rectOperation hides this node itself. Following it then
        // would hide the draw toggle as well, and the drawing could not be ended with it.
        if (COMMONINTERFACE::GetDrawRectMode() != DrawRectMode::Aoi) {
            showAs("Custom_AOIDraw", pItem->isVisible());
            showAs("Custom_RecoverAOI", pItem->isVisible());
        }
    } else if (strName == QLatin1String("Width")) {
        // The same guard for the region: the width node hidden by a running drawing must not take
        // the toggle and the restore command with it.
        if (COMMONINTERFACE::GetDrawRectMode() != DrawRectMode::Roi) {
            showAs("Custom_RecoverROI", pItem->isVisible());
            showAs("Custom_ROIDraw", pItem->isVisible());
        }
    }
}

// The curve editor lies below the tree and not inside it, so it has to be shown and hidden by hand
// when the LUT group opens or closes.
void YVSImgProcessingFeature::onItemExpanded(YVSPropertyTreeItem* pItem, bool bExpanded)
{
    if (!pItem || !pItem->value() || pItem->value()->m_strName != QLatin1String("Custom_LUT"))
        return;
    if (!bExpanded) {
        setLUTEditorVisible(false);
        return;
    }
    if (YVSPropertyTreeItem* pEnable = pItem->childByName(QStringLiteral("LUTEnable")))
        setLUTEditorVisible(pEnable->hasVisibleContent());
}

// Sets the editor to match the LUT group after all groups were opened or closed. If LUTEnable has
// no visible content, the editor is left as it is.
void YVSImgProcessingFeature::expandAll(bool bExpand)
{
    IYVSFeatureWidget::expandAll(bExpand);
    if (m_lCameraID == -1)
        return;
    YVSPropertyTreeItem* pEnable = findItem(QStringLiteral("LUTEnable"));
    if (pEnable && pEnable->hasVisibleContent())
        setLUTEditorVisible(bExpand);
}

void YVSImgProcessingFeature::setCurrentCamera(int nCameraID)
{
    // Choosing the same camera again changes nothing, except that -1 makes sure the editor is
    // hidden.
    if (nCameraID == m_lCameraID) {
        if (nCameraID == -1)
            setLUTEditorVisible(false);
        return;
    }
    setLUTEditorVisible(false);
    // Has to come before the base class switches cameras: endDrawingSilently restores the items
    // of, and sends its record for, the camera that is still current.
    if (COMMONINTERFACE::GetDrawRectMode() != DrawRectMode::None)
        endDrawingSilently();
    IYVSFeatureWidget::setCurrentCamera(nCameraID);
    if (m_lCameraID == -1)
        return;
    YVSPropertyTreeItem* pEnable = findItem(QStringLiteral("LUTEnable"));
    if (!pEnable || !pEnable->hasVisibleContent())
        return;
    // One editor serves all cameras. It therefore gets the new camera here and, below, the line
    // type stored in that camera's tree.
    m_pLUTWidget->setCameraId(m_lCameraID);
    setLUTEditorVisible(true);
    if (YVSPropertyTreeItem* pLineType = findItem(QStringLiteral("Custom_LUTLineType")))
        m_pLUTWidget->setLineType(pLineType->value()->value().toInt());
}

// The camera is passed to findItem explicitly, since the one being removed need not be the current
// one. The enable item must be updated before the base class removes the items.
void YVSImgProcessingFeature::removeCamera(int nCameraID)
{
    if (YVSPropertyTreeItem* pEnable = findItem(QStringLiteral("Custom_CCMEnable"), nullptr, nCameraID))
        pEnable->updateEditorData(nCameraID, 3, false);
    IYVSFeatureWidget::removeCamera(nCameraID);
    m_sourceTrees.remove(nCameraID);
}

// The line type is the page's own item with no camera node to supply its entries, so they are
// filled in here on each refresh, in the language set at that time.
void YVSImgProcessingFeature::refreshView()
{
    IYVSFeatureWidget::refreshView();
    YVSPropertyTreeItem* pLineType = findItem(QStringLiteral("Custom_LUTLineType"));
    auto* pValue = pLineType ? dynamic_cast<CTreeEnumationItemValue*>(pLineType->value()) : nullptr;
    if (!pValue)
        return;
    // The lists are appended to below. Without clearing them, a second refresh would leave eight
    // names for four values.
    pValue->m_mapValueToName.clear();
    pValue->m_listDisplayNames.clear();
    pValue->m_listDisplayNamesCn.clear();
    for (int i = 0; i < 4; ++i) {
        const QString strText = tr(kLineTypes[i]);
        pValue->m_mapValueToName.insert(i, strText);
        pValue->m_listDisplayNames << strText;
        pValue->m_listDisplayNamesCn << strText;
    }
    // Must follow the new entries, so that the update below works with the complete set.
    pValue->m_bUseGlobalFont = false;
    pLineType->updateEditorData(m_lCameraID, -1, false);
}

// Rebuilds the map from item names to texts. The second column is the English key that tr looks
// up, so a changed text also needs its translation entry changed.
void YVSImgProcessingFeature::retranslateNames()
{
    m_mapDisplayNames.clear();
    for (const auto& entry : kDisplayNames)
        m_mapDisplayNames.insert(QString::fromLatin1(entry[0]), tr(entry[1]));
}

// Acts on the current camera's item only and does nothing if that camera has none.
void YVSImgProcessingFeature::refreshCCMEditor()
{
    if (YVSPropertyTreeItem* pCCM = findItem(QStringLiteral("Custom_CCMValue")))
        pCCM->updateEditorData(m_lCameraID, -1, false);
}

void YVSImgProcessingFeature::setLUTEditorVisible(bool bVisible)
{
    if (!m_pLUTWidget)
        return;
    // While the page itself is not on screen, a child that is made visible gets no show event. The
    // height is therefore recalculated directly and not left to the event filter.
    m_pLUTWidget->setVisible(bVisible);
    updateContentHeight();
}

void YVSImgProcessingFeature::updateContentHeight()
{
    if (!m_pContentWidget || !m_pTreeView)
        return;
    // isHidden tells whether the editor itself was switched off. isVisible would also be false
    // while the whole page is in the background, and its height would be lost. With a tree of 300
    // and an editor of 200 pixels the content is 500 high, and 300 with the editor hidden.
    const int nEditor = m_pLUTWidget && !m_pLUTWidget->isHidden() ? m_pLUTWidget->height() : 0;
    m_pContentWidget->setFixedHeight(m_pTreeView->height() + nEditor);
}

// Only observes: each event is still passed on to the base class and none is consumed here.
bool YVSImgProcessingFeature::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pTreeView && event->type() == QEvent::Resize) {
        updateContentHeight();
    } else if (watched == m_pLUTWidget) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
            updateContentHeight();
            break;
        // While the pointer is over the curve editor the wheel must not scroll the page under it;
        // leaving the editor turns this on again.
        case QEvent::Enter:
            m_pScrollArea->setWheelEnabled(false);
            break;
        case QEvent::Leave:
            m_pScrollArea->setWheelEnabled(true);
            break;
        default:
            break;
        }
    }
    return IYVSFeatureWidget::eventFilter(watched, event);
}

void YVSImgProcessingFeature::resizeEvent(QResizeEvent* event)
{
    IYVSFeatureWidget::resizeEvent(event);
    // The content does not follow the page's width by itself, because updateContentHeight and this
    // method fix its size.
    if (m_pContentWidget)
        m_pContentWidget->setFixedWidth(width());
}
