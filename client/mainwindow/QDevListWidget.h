#ifndef QDEVLISTWIDGET_H
#define QDEVLISTWIDGET_H

#include "IYVSDeviceList.h"
#include "IYVSListen.h"
#include "StructDeviceInfo.h"
#include "StructMulticast.h"
#include "StructNetWork.h"
#include "YVSDeviceTree.h"
#include "ZYQCustomWidget.h"

#include <QFont>
#include <QHash>
#include <QMap>
#include <QVector>

#include <mutex>

class QAction;
class QDevListToolBar;
class QSplitter;
class QTimer;
class QTreeWidgetItem;
class QVBoxLayout;
class YVSDeviceInfoTree;
class ZYQCustomLabel;
class ZYQCustomMenu;

// The device list panel: the device tree with its tool bar above and the
// information pane below. It turns the tree's events into camera requests,
// keeps each open camera's item in step with the camera, keeps a multicast
// setting per camera item and answers lookups by camera id.
//
// The operate-camera thread's lookups read a lock-guarded copy of the camera
// items' records, texts and multicast settings, which the GUI thread refreshes
// on every item change; a write from that thread reaches the item by a queued
// call, so the worker never waits for the GUI thread.
class QDevListWidget : public ZYQCustomWidget, public IYVSListen, public IYVSDeviceList
{
    Q_OBJECT
public:
    explicit QDevListWidget(QWidget* parent = nullptr);
    ~QDevListWidget() override;

    static constexpr int kMulticastRole = Qt::UserRole + 4;

    // Lookups; the first five also on the operate-camera thread.
    bool getDeviceInfo(long lCameraID, StructDeviceInfo* pInfo) override;
    QString getCameraItemText(long lCameraID) override;
    bool isCameraOccupied(long lCameraID) override;
    void updateMulticastInfo(long lCameraID, StructMulticast* pInfo) override;
    void setMulticastInfo(long lCameraID, StructMulticast stInfo) override;
    StructMulticast getMulticastInfo(long lCameraID);
    QVector<StructDeviceInfo> getAllDeviceInfos() override;
    QVector<StructNetWork> getNetworkInfos() override;
    bool getNetworkInfo(long lId, StructNetWork* pInfo);
    bool getGenTLInterfaceInfo(long lId, YV_GENTL_IF_INFO* pInfo);
    bool getUSBControllerInfo(long lId, StructUSBControllerInfo* pInfo);
    // kind 0 IP address, 1 MAC address, 2 serial number; -1 when none matches.
    long findCameraId(int nKind, const QString& strKey);
    bool hasEnumeratedOnce(bool bAll) override;

    // The camera's item after a finished operation.
    void setCameraItemOpened(long lCameraID);
    void setCameraItemClosed(long lCameraID);
    void setCameraItemGrabbing(long lCameraID);
    void setCameraItemGrabStopped(long lCameraID);
    void removeCameraItem(long lCameraID);
    void refreshDevices();
    void setAutoDetect(bool bAuto);
    bool autoDetect() const;
    void setCtiPath(bool bUseDefault, const QString& strPath);
    void refreshEncodeType(int nType);
    void refreshToolBar();
    void updateToolBar(long lCameraID);

    YVSDeviceTree* deviceTree() const { return m_pDeviceTree; }
    QDevListToolBar* toolBar() const { return m_pToolBar; }
    YVSDeviceInfoTree* infoTree() const { return m_pInfoTree; }
    QWidget* placeholder() const { return m_pPlaceholder; }
    bool isExpanded() const { return m_bExpanded; }

    // The information pane's pages.
    void showCameraInfo(long lCameraID);
    void showNetworkInfo(long lId);
    void showUSBControllerInfo(long lId);
    void showGenTLInterfaceInfo(long lId);
    void showNoDeviceInfo(bool bShow);

    void onCurrentItemChanged(int nItemType) override;

    // The context menu's commands that the central window calls back for.
    void addRemoteCamera();
    void modifyCameraIp(long lCameraID);
    void modifyCurrentCameraIp();
    void multicastSetting();
    void renameUserId();
    void toggleStayTop(QTreeWidgetItem* item);

public slots:
    void OnTreeItemDoubleClicked(QTreeWidgetItem* item, int column);
    void OnTreeSelectesChanged();
    void OnUpdateCamera(QTreeWidgetItem* pDevItem);
    void OnDeleteCamera(QTreeWidgetItem* pDevItem);
    void DeleteUnNormalGigECamera(long lDevID);
    void OnTimerDetect();
    void OnSigExpand(bool bExpand);
    void OnConnectBtnClicked(long lCamID);
    void OnToolBarBtnClicked(int nIndex);
    void OnDevListCunstomContextMenuRequested(const QPoint& pos);
    void OnRBtnClicked(QAction* pAction);

signals:
    void SigToolBarBtnClicked(int nIndex, long lCameraID);
    void SigOnOpenCamera(long lCamID);
    void SigCloseCamera(long lCamID);
    void SigUpdatePreTitle(long lCameraID);

protected:
    void changeEvent(QEvent* event) override;

    // The context menu's actions by command id; the menu fills it.
    QMap<int, QAction*> m_actions;
    ZYQCustomMenu* m_pMenu = nullptr;

private:
    struct CameraCopy {
        StructDeviceInfo record;
        QString text;
        StructMulticast multicast;
    };

    bool init();
    bool createWidgets();
    // The context menu with its 16 actions, connected to the tree.
    bool createContextMenu();
    bool initDeviceInfoTree();
    void buildLayout();
    bool connectSignals();
    void tearDown();

    void showItemInfo(QTreeWidgetItem* item, int nType, long lId);
    void showCurrentItemInfo();
    bool beginPage();
    void addPageTitle(const QString& strTitle);
    void addPageRow(const QString& strLabel, const QString& strValue);
    QTreeWidgetItem* m_pPageTitle = nullptr;

    // Reads role 259 of a camera item; the default record when it holds another type.
    static StructDeviceInfo itemRecord(QTreeWidgetItem* item);
    // Writes the state that next gives for the record's transport layer and state.
    QTreeWidgetItem* applyItemState(long lCameraID, DeviceState (*next)(int nLayer, DeviceState state));
    void setItemWeight(QTreeWidgetItem* item, int nWeight);
    // Widens the dock to the longest camera name and information value.
    void fitDockWidth();
    static DeviceState openedState(int nLayer, DeviceState state);
    static DeviceState openedReceiverState(int nLayer, DeviceState state);
    static DeviceState closedState(int nLayer, DeviceState state);
    static DeviceState closedReceiverState(int nLayer, DeviceState state);
    void refreshCopy(QTreeWidgetItem* pGoing = nullptr);
    void writeMulticastRole(long lCameraID, const StructMulticast& stInfo);
    void setItemMulticast(long lCameraID, const StructMulticast& stInfo);

    bool m_bNotifying = false;
    bool m_bExpanded = true;
    int m_nSavedIndentation = 0;
    YVSDeviceTree* m_pDeviceTree = nullptr;
    QTimer* m_pDetectTimer = nullptr;
    QDevListToolBar* m_pToolBar = nullptr;
    YVSDeviceInfoTree* m_pInfoTree = nullptr;
    QWidget* m_pPlaceholder = nullptr;
    ZYQCustomLabel* m_pPictureLabel = nullptr;
    ZYQCustomLabel* m_pTextLabel = nullptr;
    QWidget* m_pTreePane = nullptr;
    QWidget* m_pInfoArea = nullptr;
    QSplitter* m_pSplitter = nullptr;
    QFont m_itemFont;
    QFont m_boldItemFont;

    std::mutex m_copyLock;
    QHash<long, CameraCopy> m_copy;
    QHash<long, StructMulticast> m_pendingMulticast; // worker writes on their way to the items
};

#endif // QDEVLISTWIDGET_H
