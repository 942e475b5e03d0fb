#ifndef QMULITCASTSETTINGDLG_H
#define QMULITCASTSETTINGDLG_H

#include "StructMulticast.h"
#include "ZYQCustomMainWindow.h"

class QHBoxLayout;
class QVBoxLayout;
class ZYQCustomCheckBox;
class ZYQCustomComboBox;
class ZYQCustomLabel;
class ZYQCustomLineEdit;

// The "Multicast Setting" dialog of a GigE Vision camera: role, multicast on,
// group address and port, checked while typed and again on OK.
class QMulitcastSettingDlg : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    explicit QMulitcastSettingDlg(QWidget* parent = nullptr);
    ~QMulitcastSettingDlg() override;

    bool initUI();
    void releaseUI();
    // Role 2 is listed only for a record of role 2, which then cannot be changed;
    // a closed camera is always set up for multicast.
    void setMulticastInfo(bool bCameraOpen, const StructMulticast& stInfo);
    void multicastInfo(StructMulticast* pInfo) const;

    static bool isValidMulticastIP(const QString& strIP);
    static bool isValidPort(const QString& strPort);
    static bool isDigits(const QString& strText);

    ZYQCustomComboBox* roleBox() const { return m_pRole; }
    ZYQCustomCheckBox* enableBox() const { return m_pEnable; }
    ZYQCustomLineEdit* addressEdit() const { return m_pAddress; }
    ZYQCustomLineEdit* portEdit() const { return m_pPort; }
    ZYQCustomLabel* addressError() const { return m_pAddressError; }
    ZYQCustomLabel* portError() const { return m_pPortError; }

public slots:
    void OnCheckEnabled(int nCheck);
    void onFinishededit();
    void cOnOKClicked() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();
    void fillRoles(bool bWithReceiver);
    void showEnableRow(bool bShow);

    ZYQCustomLabel* m_pRoleLabel = nullptr;
    ZYQCustomComboBox* m_pRole = nullptr;
    ZYQCustomLabel* m_pEnableLabel = nullptr;
    ZYQCustomCheckBox* m_pEnable = nullptr;
    ZYQCustomLabel* m_pAddressLabel = nullptr;
    ZYQCustomLineEdit* m_pAddress = nullptr;
    ZYQCustomLabel* m_pAddressError = nullptr;
    ZYQCustomLabel* m_pPortLabel = nullptr;
    ZYQCustomLineEdit* m_pPort = nullptr;
    ZYQCustomLabel* m_pPortError = nullptr;
    QWidget* m_pPanel = nullptr;
};

#endif // QMULITCASTSETTINGDLG_H
