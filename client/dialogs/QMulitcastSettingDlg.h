#ifndef QMULITCASTSETTINGDLG_H
#define QMULITCASTSETTINGDLG_H

#include "StructMulticast.h"
#include "ZYQCustomMainWindow.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

// The "Multicast Setting" dialog of a GigE Vision camera: role, multicast on,
// group address and port.
class QMulitcastSettingDlg : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    explicit QMulitcastSettingDlg(QWidget* parent = nullptr);

    bool initUI();
    void releaseUI();
    // Role 2 is listed only for a setting of role 2, which then cannot be changed;
    // the role is editable only while not locked.
    void setMulticastInfo(bool bLocked, const StructMulticast& stInfo);
    void multicastInfo(StructMulticast* pInfo) const;

    QComboBox* roleBox() const { return m_pRole; }
    QCheckBox* enableBox() const { return m_pEnable; }
    QLineEdit* addressEdit() const { return m_pAddress; }
    QSpinBox* portBox() const { return m_pPort; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();
    void fillRoles(bool bWithReceiver);

    QWidget* m_pPanel = nullptr;
    QComboBox* m_pRole = nullptr;
    QCheckBox* m_pEnable = nullptr;
    QLineEdit* m_pAddress = nullptr;
    QSpinBox* m_pPort = nullptr;
};

#endif // QMULITCASTSETTINGDLG_H
