#ifndef QBATCHSETTINGDLG_H
#define QBATCHSETTINGDLG_H

#include "StructDeviceInfo.h"
#include "StructIpConfigParam.h"
#include "ZYQCustomMainWindow.h"

class ZYQCustomLabel;
class ZYQCustomLineEdit;
class ZYQCustomRadioButton;

// The IP dialog for several GigE Vision cameras at once: one IP configuration
// type for all and, for static IP, the start address from which the worker
// hands out consecutive free addresses, with the mask and gateway.
class QBatchSettingDlg : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    explicit QBatchSettingDlg(QWidget* parent = nullptr);

    void setDeviceInfo(const StructDeviceInfo& info);
    void getIpConfigParam(StructIpConfigParam& param) const;

signals:
    void SigOk();

public slots:
    void OnSelectStaticIp();
    void OnSelectDHCP();
    void OnSelectLLA();
    void OnIpAddrChanged(const QString& text);
    void OnSubnetMaskChanged(const QString& text);
    void OnGatewayChanged(const QString& text);
    void cOnOKClicked() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void initUI();
    void retranslateUI();
    void setRowsEnabled(bool bEnabled);
    void setEditColour(ZYQCustomLineEdit* edit, bool bValid);
    void updateOkButton();

    ZYQCustomLabel* m_pExplanation = nullptr;
    ZYQCustomRadioButton* m_pStaticRadio = nullptr;
    ZYQCustomRadioButton* m_pDhcpRadio = nullptr;
    ZYQCustomRadioButton* m_pLlaRadio = nullptr;
    ZYQCustomLabel* m_pLabels[3] = {};
    ZYQCustomLineEdit* m_pEdits[3] = {};

    bool bIpValid = false;
    bool bMaskValid = true;
    bool bGatewayValid = true;
    StructDeviceInfo stDeviceInfo;
};

#endif // QBATCHSETTINGDLG_H
