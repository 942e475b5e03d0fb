// The device list's context menu and the camera commands the central window
// calls back for: adding a remote camera, the IP dialog, the multicast setting,
// the user ID and the stay-on-top list.

#include "QDevListWidget.h"

#include "QAddCameraWidget.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QForceIPWidget.h"
#include "QFunction.h"
#include "QLocalCfg.h"
#include "QMulitcastSettingDlg.h"
#include "CTreeStringItemValue.h"
#include "YVSFeatureTree.h"
#include "YVSGVCPSetDlg.h"
#include "YVSGVSPSetDlg.h"
#include "YVSInterface.h"
#include "YVSMainFeatureWidget.h"
#include "YVSPropertyTreeItem.h"
#include "YVSRenameUserId.h"
#include "YVSUSBTransferSetDlg.h"
#include "ZYQCustomMenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QTreeWidgetItem>

#include <new>

namespace {

// The id serves as the action's data, as its key in m_actions and as the command number that
// OnRBtnClicked carries out or passes on.
struct MenuRow {
    int nId; // 0: a separator
    const char* pszText;
};

// In menu order; the texts of 51 to 56 are set per request.
const MenuRow kMenuRows[] = {
    {38, QT_TRANSLATE_NOOP("YVSDevListWidget", "Connect Camera")},
    {39, QT_TRANSLATE_NOOP("YVSDevListWidget", "Start Acquisition")},
    {0, nullptr},
    {43, QT_TRANSLATE_NOOP("YVSDevListWidget", "Modify IP")},
    {44, QT_TRANSLATE_NOOP("YVSDevListWidget", "Multicast Settings")},
    {45, QT_TRANSLATE_NOOP("YVSDevListWidget", "Rename User ID")},
    {0, nullptr},
    {51, QT_TRANSLATE_NOOP("YVSDevListWidget", "Stick to Top ")},
    {0, nullptr},
    {52, QT_TRANSLATE_NOOP("YVSDevListWidget", "U3V Transfer Setting")},
    {53, QT_TRANSLATE_NOOP("YVSDevListWidget", "GVCP Settings")},
    {54, QT_TRANSLATE_NOOP("YVSDevListWidget", "GVSP Settings")},
    {55, QT_TRANSLATE_NOOP("YVSDevListWidget", "Select cti File")},
    {56, QT_TRANSLATE_NOOP("YVSDevListWidget", "Clear cti File")},
    {46, QT_TRANSLATE_NOOP("YVSDevListWidget", "Event Monitor")},
    {47, QT_TRANSLATE_NOOP("YVSDevListWidget", "Save GenICam XML")},
    {48, QT_TRANSLATE_NOOP("YVSDevListWidget", "NIC Settings")},
    {49, QT_TRANSLATE_NOOP("YVSDevListWidget", "Add Remote Camera")},
    {50, QT_TRANSLATE_NOOP("YVSDevListWidget", "Bauderates Setting")},
};

// Looks the text up when it is needed. The context is the one named in the table's
// QT_TRANSLATE_NOOP entries, not this class, so tr() would not find these texts.
QString menuText(const char* pszText)
{
    return QCoreApplication::translate("YVSDevListWidget", pszText);
}

const char* rowText(int nId)
{
    for (const MenuRow& row : kMenuRows)
        if (row.nId == nId)
            return row.pszText;
    return "";
}

// 0 closed, 1 open, 2 grabbing; a camera without entry or task counts as closed.
int cameraState(long lCameraID)
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    QCameraBasicTask* pEntry = pRegistry ? pRegistry->FindCameraTask(int(lCameraID)) : nullptr;
    QCameraTask* pTask = pEntry ? pEntry->GetCameraTask() : nullptr;
    return pTask ? pTask->GetCameraState() : 0;
}

// Differs from a cameraState above 0: a task whose state is 0 counts here too.
bool hasTask(long lCameraID)
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    QCameraBasicTask* pEntry = pRegistry ? pRegistry->FindCameraTask(int(lCameraID)) : nullptr;
    return pEntry && pEntry->GetCameraTask();
}

// The entries that an item type shows, and which of them are enabled in each camera state. Entry
// 51 stands in none of the enabled lists because the request handler enables it in each of the
// three states.
struct StateRow {
    QList<int> visible;
    QList<int> enabledClosed;
    QList<int> enabledOpen;
    QList<int> enabledGrabbing;
};

// The camera entries by item type (8 GigE Vision, 9 USB3 Vision, 11 GenTL).
const StateRow* cameraRow(int nType)
{
    // For GigE, 43 is enabled only while the camera is closed and 44 until it grabs, while 39, 45
    // to 47, 53 and 54 need an open camera.
    static const StateRow gige = {{38, 39, 43, 44, 45, 46, 47, 51, 53, 54}, {38, 43, 44},
        {38, 39, 44, 45, 46, 47, 53, 54}, {38, 39, 45, 46, 47, 53, 54}};
    static const StateRow usb
        = {{38, 39, 45, 46, 47, 51, 52}, {38}, {38, 39, 45, 46, 47, 52}, {38, 39, 45, 46, 47, 52}};
    static const StateRow gentl = {{38, 39, 47}, {38}, {38, 39, 47}, {38, 39, 47}};
    // Camera Link cameras get no row; the request handler has a branch of its own for them.
    switch (nType) {
    case YVSDeviceTree::ItemGigECamera:
        return &gige;
    case YVSDeviceTree::ItemUSBCamera:
        return &usb;
    case YVSDeviceTree::ItemGenTLCamera:
        return &gentl;
    default:
        return nullptr;
    }
}

} // namespace

// Needs the device tree to exist. The tree's signal opens the menu and the menu's triggered signal
// runs the choice; false means that the menu, an action or a connection could not be made. The
// menu owns the actions, and m_actions only points at them.
bool QDevListWidget::createContextMenu()
{
    m_pMenu = new (std::nothrow) ZYQCustomMenu(this);
    if (!m_pMenu || !m_pDeviceTree)
        return false;
    m_pMenu->setObjectName(QStringLiteral("DevListMenu"));
    for (const MenuRow& row : kMenuRows) {
        if (row.nId == 0) {
            m_pMenu->addSeparator();
            continue;
        }
        auto* pAction = new (std::nothrow) QAction(menuText(row.pszText), m_pMenu);
        if (!pAction)
            return false;
        pAction->setData(row.nId);
        m_pMenu->addAction(pAction);
        m_actions.insert(row.nId, pAction);
    }
    m_pDeviceTree->setContextMenuPolicy(Qt::CustomContextMenu);
    return connect(m_pDeviceTree, &QWidget::customContextMenuRequested, this,
               &QDevListWidget::OnDevListCunstomContextMenuRequested)
        && connect(m_pMenu, &QMenu::triggered, this, &QDevListWidget::OnRBtnClicked);
}

// Reuses the same actions on each request: their texts are reset, all are hidden, and then some
// are shown and enabled by the type and state of the item under the pointer. For a scroll area
// such as the tree, Qt gives pos in viewport coordinates, which itemAt expects.
void QDevListWidget::OnDevListCunstomContextMenuRequested(const QPoint& pos)
{
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!m_pDeviceTree || !m_pMenu || !pCfg || !m_actions.value(38) || !m_actions.value(39))
        return;
    // Checked up front because the branches below use these actions without asking again.
    for (int nId = 43; nId <= 50; ++nId)
        if (!m_actions.value(nId))
            return;
    // Undoes what the last request left in the texts, such as "Stop Acquisition" or the shortcut
    // appended to 39, and follows a changed language. Entry 51 gets its text further down and 38
    // in the camera branch.
    for (int nId : {39, 43, 44, 45, 46, 47, 48, 49, 50, 52, 53, 54, 55, 56})
        if (QAction* pAction = m_actions.value(nId))
            pAction->setText(menuText(rowText(nId)));

    QTreeWidgetItem* item = m_pDeviceTree->itemAt(pos);
    if (!item)
        return;
    const int nType = item->data(0, YVSDeviceTree::RoleItemType).toInt();
    const long lId = item->data(0, YVSDeviceTree::RoleItemId).toLongLong();
    for (QAction* pAction : qAsConst(m_actions))
        pAction->setVisible(false);
    for (int nId : {55, 56})
        if (QAction* pAction = m_actions.value(nId))
            pAction->setEnabled(false);
    // Uses the same serial key as toggleStayTop, so the text names what a click will do.
    if (QAction* pStick = m_actions.value(51)) {
        const bool bStuck = pCfg->GetStayTopCameras().contains(m_pDeviceTree->getCameraSerial(item));
        pStick->setText(
            bStuck ? menuText(QT_TRANSLATE_NOOP("YVSDevListWidget", "Cancel Sticking to Top")) : menuText(rowText(51)));
    }

    auto show = [this](const QList<int>& ids) {
        for (int nId : ids)
            if (QAction* pAction = m_actions.value(nId))
                pAction->setVisible(true);
    };
    // A closed USB camera, state 0, shows 39, 45, 46, 47, 51 and 52, and also 38 when the list is
    // collapsed; just 38 and 51 can be chosen. Once it is open, all the shown entries are enabled.
    if (const StateRow* pRow = cameraRow(nType)) {
        show(pRow->visible);
        // Connect and disconnect live in the expanded list's own buttons.
        m_actions.value(38)->setVisible(!m_bExpanded);
        const int nState = cameraState(lId);
        if (nState >= 0 && nState <= 2) {
            const QList<int>& enabled = nState == 0 ? pRow->enabledClosed
                : nState == 1                       ? pRow->enabledOpen
                                                    : pRow->enabledGrabbing;
            for (int nId : pRow->visible)
                m_actions.value(nId)->setEnabled(nId == 51 || enabled.contains(nId));
            m_actions.value(38)->setText(nState == 0
                    ? menuText(rowText(38))
                    : menuText(QT_TRANSLATE_NOOP("YVSDevListWidget", "Disconnect Camera")));
            m_actions.value(39)->setText(nState == 2
                    ? menuText(QT_TRANSLATE_NOOP("YVSDevListWidget", "Stop Acquisition"))
                    : menuText(rowText(39)));
        }
    } else if (nType == YVSDeviceTree::ItemCameraLinkCamera) {
        show({51, 50});
        m_actions.value(50)->setEnabled(!hasTask(lId));
    } else if (nType == YVSDeviceTree::ItemNetwork) {
        show({48, 49});
        m_actions.value(48)->setEnabled(true);
        m_actions.value(49)->setEnabled(true);
    } else if (nType == YVSDeviceTree::ItemGenTLProducer) {
        // Neither entry is shown while the default cti path is in use. Cameras are looked for two
        // levels below the producer item, and a single one that is open or grabbing disables both
        // entries.
        if (!pCfg->GetOpenDefaultCtiPath()) {
            bool bBusy = false;
            for (int i = 0; i < item->childCount(); ++i)
                for (int j = 0; j < item->child(i)->childCount(); ++j)
                    bBusy = bBusy
                        || cameraState(item->child(i)->child(j)->data(0, YVSDeviceTree::RoleItemId).toLongLong()) != 0;
            show({55, 56});
            m_actions.value(55)->setEnabled(!bBusy);
            m_actions.value(56)->setEnabled(!bBusy);
        }
    } else {
        return;
    }
    // Comes after the branches have settled the text; QMenu shows what follows the tab in its
    // shortcut column. The reset above keeps the shortcuts from piling up over several requests.
    QAction* pGrab = m_actions.value(39);
    pGrab->setText(pGrab->text() + QLatin1Char('\t') + pCfg->GetShortcutKeyText(2));
    // popup() wants global coordinates, while pos is relative to the viewport. It returns at once,
    // and the choice arrives later in OnRBtnClicked.
    m_pMenu->popup(QCursor::pos());
}

// Works on the tree's current item. Commands 51 to 56 are carried out here; the others leave
// through SigToolBarBtnClicked, with -1 as the id when the item is no camera, so that an adapter's
// id is not taken for a camera's.
void QDevListWidget::OnRBtnClicked(QAction* pAction)
{
    QTreeWidgetItem* item = m_pDeviceTree ? m_pDeviceTree->currentItem() : nullptr;
    if (!pAction || !item)
        return;
    const int nId = pAction->data().toInt();
    const bool bCamera = m_pDeviceTree->isCameraItem(item);
    const long lCameraID = item->data(0, YVSDeviceTree::RoleItemId).toLongLong();
    switch (nId) {
    case 51:
        toggleStayTop(item);
        break;
    case 52: {
        YVSUSBTransferSetDlg dialog(lCameraID, this);
        dialog.exec();
        break;
    }
    case 53: {
        YVSGVCPSetDlg dialog(lCameraID, this);
        dialog.exec();
        break;
    }
    case 54: {
        YVSGVSPSetDlg dialog(lCameraID, this);
        dialog.exec();
        break;
    }
    case 55:
        m_pDeviceTree->GenTLFileRest(false);
        break;
    case 56:
        m_pDeviceTree->GenTLFileRest(true);
        break;
    default:
        emit SigToolBarBtnClicked(nId, bCamera ? lCameraID : -1);
        break;
    }
}

// Flips one camera: a serial number already in the stored list is taken out, a missing one is put
// in. The list is then read back from the configuration, so the tree gets exactly what is stored.
void QDevListWidget::toggleStayTop(QTreeWidgetItem* item)
{
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!pCfg || !m_pDeviceTree || !item)
        return;
    const QString strKey = m_pDeviceTree->getCameraSerial(item);
    pCfg->SetStayTopCamera(strKey, !pCfg->GetStayTopCameras().contains(strKey));
    m_pDeviceTree->setStayTopList(pCfg->GetStayTopCameras());
}

// Turns the address from the dialog into a bare GigE record, lets the tree add it and makes the
// new item current. Cancelling or an empty address changes nothing; a negative id from the tree is
// reported as a failure.
void QDevListWidget::addRemoteCamera()
{
    if (!m_pDeviceTree)
        return;
    QAddCameraWidget dialog(this);
    if (!dialog.initUI()) {
        dialog.releaseUI();
        return;
    }
    if (dialog.exec() != 1)
        return;
    const QString strAddress = dialog.ipAddress();
    if (strAddress.isEmpty())
        return;
    StructDeviceInfo stRecord;
    stRecord.stDevInfo = YV_CC_DEVICE_INFO();
    stRecord.stDevInfo.nTLayerType = YV_GIGE_DEVICE;
    stRecord.stDevInfo.SpecialInfo.stGigEInfo.nCurrentIp = YVSInterface::strIP2IntIP(strAddress);
    // Set besides nTLayerType because findCameraId and the information pane choose by
    // transportLayer().
    stRecord.setTransportLayer(YV_GIGE_DEVICE);
    stRecord.nDeviceState = DeviceState::GigeFree;
    // With a network adapter as the current item, its MAC address goes along in the record;
    // otherwise that field is left as it was.
    QTreeWidgetItem* pCurrent = m_pDeviceTree->currentItem();
    StructNetWork stAdapter;
    if (pCurrent && pCurrent->data(0, YVSDeviceTree::RoleItemType).toInt() == YVSDeviceTree::ItemNetwork
        && getNetworkInfo(pCurrent->data(0, YVSDeviceTree::RoleItemId).toLongLong(), &stAdapter))
        stRecord.stNicInfo.strMacAddress = stAdapter.strMacAddress;
    const long lNew = m_pDeviceTree->addRemoteDevice(stRecord);
    if (lNew < 0) {
        QFunction::ShowMessageBox(this,
            tr("Failed to add the camera. Make sure the\n camera has been connected to the network.."), QString(),
            QString(), 3);
        return;
    }
    for (QTreeWidgetItemIterator it(m_pDeviceTree); *it; ++it) {
        if (m_pDeviceTree->isCameraItem(*it) && (*it)->data(0, YVSDeviceTree::RoleItemId).toLongLong() == lNew) {
            m_pDeviceTree->setCurrentItem(*it);
            break;
        }
    }
}

void QDevListWidget::modifyCurrentCameraIp()
{
    QTreeWidgetItem* item = m_pDeviceTree ? m_pDeviceTree->currentItem() : nullptr;
    if (item)
        modifyCameraIp(item->data(0, YVSDeviceTree::RoleItemId).toLongLong());
}

// Runs the IP dialog around an entry in the task registry: the entry is made ready, the dialog
// run, the device list updated and the entry removed. A camera missing from the copy ends it
// before anything is created.
void QDevListWidget::modifyCameraIp(long lCameraID)
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    StructDeviceInfo stRecord;
    if (!m_pDeviceTree || !pRegistry || !getDeviceInfo(lCameraID, &stRecord))
        return;
    // The dialog receives just the id and a flag, so an entry with the record and the name is put
    // in place before it is built. An entry already there is used as it stands.
    if (!pRegistry->FindCameraTask(int(lCameraID))) {
        QCameraBasicTask* pEntry = pRegistry->AddCameraTask(int(lCameraID));
        if (!pEntry)
            return;
        pEntry->SetDeviceInfo(int(lCameraID), stRecord);
        pEntry->SetCameraName(getCameraItemText(lCameraID));
    }
    {
        // The block ends the dialog's life before the entry is removed below. The flag is true
        // only for a camera in state GigeFree.
        QForceIPWidget dialog(lCameraID, stRecord.nDeviceState == DeviceState::GigeFree, this);
        if (dialog.initUI()) {
            const YV_GIGE_DEVICE_INFO& stGigE = stRecord.stDevInfo.SpecialInfo.stGigEInfo;
            StructIPConfig stConfig;
            stConfig.nIPCfg = qint32(stGigE.nCurrentIpCfg);
            stConfig.nIP = stGigE.nCurrentIp;
            stConfig.nSubnetMask = stGigE.nCurrentSubNetMask;
            stConfig.nGateway = stGigE.nDefultGateWay;
            stConfig.nNicIP = stGigE.nNetExport;
            stConfig.nNicSubnetMask = quint32(stRecord.stNicInfo.nSubnetMask);
            dialog.setDeviceInfo(stConfig);
            dialog.exec();
            m_pDeviceTree->updateDeviceTypes(5, false);
        } else {
            dialog.releaseUI();
        }
    }
    pRegistry->RemoveCameraTask(int(lCameraID));
}

// An open camera is given the new setting first, and the setting is stored only once the camera
// has accepted it. Without a task the setting is stored directly and may then lead to an open.
void QDevListWidget::multicastSetting()
{
    QTreeWidgetItem* item = m_pDeviceTree ? m_pDeviceTree->currentItem() : nullptr;
    if (!item)
        return;
    const long lCameraID = item->data(0, YVSDeviceTree::RoleItemId).toLongLong();
    StructMulticast stCurrent;
    // Brings the setting in line with the camera's present state before the dialog shows it, for
    // instance to the receiver role for a multicast camera held by another host.
    updateMulticastInfo(lCameraID, &stCurrent);
    QMulitcastSettingDlg dialog(this);
    if (!dialog.initUI()) {
        dialog.releaseUI();
        return;
    }
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    if (!pRegistry)
        return;
    // The shared pointers keep the entry and the task alive while exec() runs its own event loop,
    // in which the camera may be closed or removed.
    std::shared_ptr<QCameraBasicTask> pEntry = pRegistry->FindSharedCameraTask(int(lCameraID));
    std::shared_ptr<QCameraTask> pTask = pEntry ? pEntry->GetSharedCameraTask() : nullptr;
    if (pTask) {
        dialog.setMulticastInfo(true, stCurrent);
        if (dialog.exec() != 1)
            return;
        // Starts from the current setting, so a field that the dialog does not write keeps its
        // value.
        StructMulticast stNew = stCurrent;
        dialog.multicastInfo(&stNew);
        _YV_TRANSMISSION_TYPE_T stType = IYVSDeviceList::toTransmissionType(stNew);
        const int nRet = pTask->SetTransmissionType(&stType);
        if (nRet == 0) {
            setMulticastInfo(lCameraID, stNew);
            return;
        }
        QFunction::ShowMessageBox(this, tr("Failed to set multicast."),
            YVSInterface::GenerateYVSErrorDesc(nRet) + QStringLiteral("\r\n") + YVSInterface::GenerateSDKCode(nRet),
            QString(), 3);
        // The camera goes back to what it had; the stored setting stays.
        _YV_TRANSMISSION_TYPE_T stPrevious = IYVSDeviceList::toTransmissionType(stCurrent);
        pTask->SetTransmissionType(&stPrevious);
        return;
    }
    dialog.setMulticastInfo(false, stCurrent);
    if (dialog.exec() != 1)
        return;
    StructMulticast stNew = stCurrent;
    dialog.multicastInfo(&stNew);
    setMulticastInfo(lCameraID, stNew);
    // An enabled setting with a role other than 2 opens the camera straight away; a disabled one
    // or the receiver role 2 is only stored.
    if (stNew.nRole != 2 && stNew.bEnable)
        emit SigOnOpenCamera(lCameraID);
}

// Needs the camera's feature tree with a DeviceUserID node that holds a string; without it no
// dialog appears. The node supplies the present text and the length limit.
void QDevListWidget::renameUserId()
{
    QTreeWidgetItem* item = m_pDeviceTree ? m_pDeviceTree->currentItem() : nullptr;
    if (!item || !m_pDeviceTree->isCameraItem(item))
        return;
    const long lCameraID = item->data(0, YVSDeviceTree::RoleItemId).toLongLong();
    YVSRenameUserId dialog(this);
    YVSMainFeatureWidget* pFeatures = YVSMainFeatureWidget::instance();
    YVSFeatureTree* pTree = pFeatures ? pFeatures->featureTree(int(lCameraID), false) : nullptr;
    YVSPropertyTreeItem* pNode = pTree ? pTree->findItem(QStringLiteral("DeviceUserID")) : nullptr;
    auto* pValue = pNode ? dynamic_cast<CTreeStringItemValue*>(pNode->value()) : nullptr;
    if (!pValue || !dialog.initUI(pValue->m_strValue, pValue->m_nMaxLength))
        return;
    if (dialog.exec() != 1)
        return;
    // The name is written through the feature tree, and only a successful write updates the device
    // list, so that it can pick up the new name.
    if (pTree->setItemValue(pNode, dialog.userId(), true))
        m_pDeviceTree->updateDeviceTypes(5, false);
}
