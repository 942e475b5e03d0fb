#ifndef QFORCEIPWIDGET_H
#define QFORCEIPWIDGET_H

#include "ZYQCustomMainWindow.h"

// The "Modify IP Address" dialog of a GigE Vision device. This least form shows
// the device's settings; writing a new configuration comes with the dialog's own work.
class QForceIPWidget : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    // bFlag: the device was added by its address (device state 1).
    QForceIPWidget(long lCameraID, bool bFlag, QWidget* parent = nullptr);

    bool initUI();
    void releaseUI();
    void setDeviceInfo(
        int nIpConfig, int nIp, int nSubnetMask, int nGateway, int nHostIp, int nHostValue, short nReserved);

    long cameraId() const { return m_lCameraID; }
    bool addedByAddress() const { return m_bFlag; }
    int deviceIp() const { return m_nIp; }
    int hostIp() const { return m_nHostIp; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();

    const long m_lCameraID;
    const bool m_bFlag;
    int m_nIp = 0;
    int m_nHostIp = 0;
};

#endif // QFORCEIPWIDGET_H
