#ifndef QDEVLISTWIDGET_H
#define QDEVLISTWIDGET_H

#include "IYVSDeviceList.h"

#include <QWidget>

// The device list panel around the device tree. Until the tree is built in, the
// panel is empty and every lookup answers "not found".
class QDevListWidget : public QWidget, public IYVSDeviceList
{
    Q_OBJECT
public:
    explicit QDevListWidget(QWidget* parent = nullptr);
    ~QDevListWidget() override;

    bool getDeviceInfo(long lCameraID, StructDeviceInfo* pInfo) override;
    QString getCameraItemText(long lCameraID) override;
    bool isCameraOccupied(long lCameraID) override;
    void updateMulticastInfo(long lCameraID, StructMulticast* pInfo) override;
    void setMulticastInfo(long lCameraID, StructMulticast stInfo) override;

    // The device tree; null while the panel has none.
    QObject* deviceTree() const { return nullptr; }
    // False without a device tree.
    bool hasEnumeratedOnce(bool bGenTL) { return false; }
    void updateToolBar(long lCameraID) {}
    void refreshToolBar() {}
    void setAutoDetect(bool bAuto) { m_bAutoDetect = bAuto; }
    bool autoDetect() const { return m_bAutoDetect; }
    void setCtiPath(bool bUseDefault, const QString& strPath) {}
    void refreshEncodeType(int nType) {}

    // Camera item states and the panel's commands; nothing happens without a device tree.
    void setCameraItemOpened(long lCameraID) {}
    void setCameraItemClosed(long lCameraID) {}
    void setCameraItemGrabbing(long lCameraID) {}
    void setCameraItemGrabStopped(long lCameraID) {}
    void removeCameraItem(long lCameraID) {}
    // -1 when not found; key kind 0 IP address, 1 MAC address, 2 serial number.
    long findCameraId(int nKeyKind, const QString& strValue) { return -1; }
    void refreshDevices() {}
    void modifyCameraIp(long lCameraID) {}
    void modifyCurrentCameraIp() {}
    void multicastSetting() {}
    void renameUserId() {}
    void addRemoteCamera() {}

public slots:
    void OnSigExpand(bool bExpand) {}

signals:
    void SigToolBarBtnClicked(int nIndex, long lCameraID);
    void SigOnOpenCamera(long lCamID);
    void SigCloseCamera(long lCamID);
    void SigUpdatePreTitle(long lCameraID);

private:
    bool m_bAutoDetect = false;
};

#endif // QDEVLISTWIDGET_H
