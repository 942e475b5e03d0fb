#ifndef QSETIPADDRDLG_H
#define QSETIPADDRDLG_H

#include "StructDeviceInfo.h"
#include "StructIpConfigParam.h"
#include "ZYQCustomMainWindow.h"

class ZYQCustomLabel;
class ZYQCustomLineEdit;
class ZYQCustomPushButton;
class ZYQCustomRadioButton;

// The IP dialog for one GigE Vision camera: static IP, DHCP or LLA, the
// static address, mask and gateway checked against each other and against the
// host adapter the camera was found through, and the device user ID.
class QSetIpAddrDlg : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    enum HintIcon { IconIp = 0, IconMask = 1, IconGateway = 2 };
    enum HintState { HintNone = 0, HintWarning = 1, HintError = 2 };

    explicit QSetIpAddrDlg(QWidget* parent = nullptr);

    void setDeviceInfo(const StructDeviceInfo& info);
    void getIpConfigParam(StructIpConfigParam& param) const;

    // For tests and the window's look: the hint icon of a field and its state.
    ZYQCustomPushButton* hintIcon(int nIcon) const;
    int hintState(int nIcon) const;

signals:
    void SigOk();

public slots:
    void OnSelectStaticIp();
    void OnSelectDHCP();
    void OnSelectLLA();
    void OnIpAddrChanged(const QString& text, bool bSelf = true);
    void OnSubnetMaskChanged(const QString& text, bool bSelf = true);
    void OnGatewayChanged(const QString& text, bool bSelf = true);
    void cOnOKClicked() override;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void initUI();
    void retranslateUI();
    void setHintIcon(int nIcon, int nState, const char* tip);
    void setRowsEnabled(bool bEnabled);
    void updateOkButton();
    void setEditColour(ZYQCustomLineEdit* edit, bool bValid);
    bool isReachable(quint32 nIp, quint32 nMask) const;
    bool isStatic() const;
    void leaveStatic();

    ZYQCustomLabel* m_pHintLabel = nullptr;
    ZYQCustomRadioButton* m_pStaticRadio = nullptr;
    ZYQCustomRadioButton* m_pDhcpRadio = nullptr;
    ZYQCustomRadioButton* m_pLlaRadio = nullptr;
    ZYQCustomLabel* m_pLabels[3] = {};
    ZYQCustomLineEdit* m_pEdits[3] = {};
    ZYQCustomPushButton* m_pIcons[3] = {};
    int m_nIconStates[3] = {};
    ZYQCustomLabel* m_pUserIdLabel = nullptr;
    ZYQCustomLineEdit* m_pUserIdEdit = nullptr;

    bool bIpValid = false;
    bool bMaskValid = true;
    bool bGatewayValid = true;
    StructDeviceInfo stDeviceInfo;
    QString strIpRange;
    const char* strIpTip = "";
    const char* strMaskTip = "";
    const char* strGatewayTip = "";
};

#endif // QSETIPADDRDLG_H
