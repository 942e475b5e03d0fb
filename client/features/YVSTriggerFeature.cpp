/*
 * Builds the rows of the trigger page and routes their edits. Most rows name nodes of the camera's
 * feature tree, and edits to them go on to that tree; the interval and the switch belong to the
 * client alone. The interval waits in its item until the switch is used, when enableAutoTrigger
 * reads it and hands it to the tree. Both rows follow the visibility of TriggerSoftware, at
 * creation and whenever it changes.
 */
#include "YVSTriggerFeature.h"

#include "CTreeBooleanItemValue.h"
#include "CTreeIntergerItemValue.h"
#include "QCameraBasicTask.h"
#include "QCameraTaskManager.h"
#include "YVSFeatureTree.h"
#include "YVSFeatureTreeView.h"
#include "YVSMainFeatureWidget.h"
#include "YVSPropertyTreeItem.h"

#include <QHBoxLayout>
#include <QPalette>

namespace {

// The order here is the order in which createItems adds the rows.
const char* const kTriggerNodes[]
    = {"TriggerSelector", "TriggerMode", "TriggerSource", "TriggerActivation", "TriggerDelay"};
const char* const kIONodes[] = {"LineSelector", "LineMode", "LineDebouncerTime", "LineSource", "HardwareTriggerSource",
    "HardwareTriggerActivation", "LineTriggerSoftware", "StrobeEnable", "StrobeLineDuration", "StrobeLineDelay",
    "StrobeLinePreDelay"};

const QString kTriggerSoftware = QStringLiteral("TriggerSoftware");
const QString kAutoTrigTime = QStringLiteral("Custom_AutoTrigTime");
const QString kEnableAutoTrig = QStringLiteral("Custom_EnableAutoTrig");

} // namespace

YVSTriggerFeature::YVSTriggerFeature(QWidget* parent)
    : IYVSFeatureWidget(2, parent)
{
    auto* pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_pTreeView);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(67, 68, 70));
    setPalette(palette);
    // Without this, Qt would not paint the palette's window colour behind a child widget.
    setAutoFillBackground(true);
}

void YVSTriggerFeature::retranslateNames()
{
    // The keys are the item names used in createItems, so a renamed row must be changed in both
    // places. Clearing first lets the method run again after a language change.
    m_mapDisplayNames.clear();
    m_mapDisplayNames.insert(QStringLiteral("Custom_Trigger"), tr("Acquisition Control"));
    m_mapDisplayNames.insert(kAutoTrigTime, tr("Auto Trigger Time(ms)"));
    m_mapDisplayNames.insert(kEnableAutoTrig, tr("Enable Auto Trigger"));
    m_mapDisplayNames.insert(QStringLiteral("Custom_IOControl"), tr("Digital IO Control"));
}

YVSPropertyTreeItem* YVSTriggerFeature::createItems()
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    QCameraBasicTask* pEntry = pRegistry ? pRegistry->FindCameraTask(m_lCameraID) : nullptr;
    if (!pEntry || !pEntry->GetCameraTask())
        return nullptr;
    YVSFeatureTree* pTree = YVSMainFeatureWidget::instance()->featureTree(m_lCameraID);
    auto* pRoot = new YVSPropertyTreeItem(nullptr, m_nPanelKind);
    // Items start out flagged as camera features, so the page's own root has to clear the flag.
    pRoot->setCameraFeature(false);

    auto group = [&](const char* name, const char* text) {
        YVSPropertyTreeItem* pGroup = addItem(true, pRoot, QLatin1String(name), nullptr, true);
        pGroup->setType(QStringLiteral("Category"));
        pGroup->value()->m_strDisplayName = QLatin1String(text);
        return pGroup;
    };
    YVSPropertyTreeItem* pTrigger = group("Custom_Trigger", "Acquisition Control");
    for (const char* name : kTriggerNodes)
        addItem(false, pTrigger, QLatin1String(name), pTree);

    // The interval and the switch exist only beside a TriggerSoftware command.
    YVSPropertyTreeItem* pSoftware = pTree ? pTree->findItem(kTriggerSoftware) : nullptr;
    // Both rows are requested even without the command, but their type and starting values are
    // filled in only when it was found.
    YVSPropertyTreeItem* pTime = addItem(true, pTrigger, kAutoTrigTime, nullptr, false, pSoftware != nullptr);
    YVSPropertyTreeItem* pEnable = addItem(true, pTrigger, kEnableAutoTrig, nullptr, false, pSoftware != nullptr);
    pTime->value()->m_strDisplayName = QStringLiteral("Auto Trigger Time(ms)");
    pEnable->value()->m_strDisplayName = QStringLiteral("Enable Auto Trigger");
    if (pSoftware) {
        pTime->setType(QStringLiteral("Integer"));
        // The cast is unchecked, so setType has to come first: the value must be of the integer
        // class by now.
        auto* pInterval = static_cast<CTreeIntergerItemValue*>(pTime->value());
        pInterval->m_nValue = 1000;
        pInterval->m_nMinValue = 1;
        // The upper limit lies below 2147483647, so the cast to int in enableAutoTrigger keeps the
        // value whole.
        pInterval->m_nMaxValue = 1000000000;
        pInterval->m_nIncValue = 1;
        pEnable->setType(QStringLiteral("Boolean"));
        static_cast<CTreeBooleanItemValue*>(pEnable->value())->m_bValue = false;
        addItem(false, pTrigger, kTriggerSoftware, pTree);
        const bool bVisible = pSoftware->hasVisibleContent();
        pTime->setVisible(bVisible, m_lCameraID);
        pEnable->setVisible(bVisible, m_lCameraID);
    }

    YVSPropertyTreeItem* pIO = group("Custom_IOControl", "Digital IO Control");
    for (const char* name : kIONodes)
        addItem(false, pIO, QLatin1String(name), pTree);
    return pRoot;
}

bool YVSTriggerFeature::setFeatureValue(const QString& strNodeType, const QString& strNodeName, const QVariant& value)
{
    // The model keeps the new interval in the item; the camera never sees it.
    if (strNodeName == kAutoTrigTime)
        return true;
    // A true value converts to 1 and false to 0. The model stores the switch's new state only if
    // this returns true.
    if (strNodeName == kEnableAutoTrig)
        return enableAutoTrigger(value.toInt() > 0);
    YVSMainFeatureWidget* pDock = YVSMainFeatureWidget::instance();
    YVSFeatureTree* pTree = pDock && m_lCameraID != -1 ? pDock->featureTree(m_lCameraID) : nullptr;
    return pTree ? pTree->setFeatureValue(strNodeType, strNodeName, value) : false;
}

bool YVSTriggerFeature::enableAutoTrigger(bool bOn)
{
    YVSPropertyTreeItem* pSoftware = findItem(kTriggerSoftware);
    YVSPropertyTreeItem* pTime = findItem(kAutoTrigTime);
    if (!pSoftware || !pTime)
        return false;
    // The command is the camera tree's item too: it is locked on the tree tab as well.
    pSoftware->setReadOnly(bOn);
    // While the trigger is on, the interval is locked, so the number shown stays the one handed to
    // the tree; a new interval takes switching off and on again.
    pTime->setReadOnly(bOn);
    if (const auto* pInterval = dynamic_cast<const CTreeIntergerItemValue*>(pTime->value())) {
        YVSMainFeatureWidget* pDock = YVSMainFeatureWidget::instance();
        // With the starting interval, switching on calls setAutoTrigger(true, 1000); switching off
        // passes the interval as well, with false.
        if (YVSFeatureTree* pTree = pDock ? pDock->featureTree(m_lCameraID) : nullptr)
            pTree->setAutoTrigger(bOn, int(pInterval->m_nValue));
    }
    // The refresh comes after both flags are set, so that the editors can pick up the new lock
    // state.
    pSoftware->updateEditorData(m_lCameraID, -1, false);
    pTime->updateEditorData(m_lCameraID, -1, false);
    return true;
}

void YVSTriggerFeature::onItemVisibleChanged(YVSPropertyTreeItem* pItem)
{
    // Only the command's own change matters. The name test also ends the call at once if the
    // setVisible calls below lead back here for the interval or the switch.
    if (!pItem || !pItem->value() || pItem->value()->m_strName != kTriggerSoftware)
        return;
    YVSPropertyTreeItem* pTime = findItem(kAutoTrigTime);
    YVSPropertyTreeItem* pEnable = findItem(kEnableAutoTrig);
    if (!pTime || !pEnable)
        return;
    const bool bVisible = pItem->hasVisibleContent();
    pTime->setVisible(bVisible, m_lCameraID);
    pEnable->setVisible(bVisible, m_lCameraID);
}
