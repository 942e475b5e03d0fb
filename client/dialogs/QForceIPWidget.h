#ifndef QFORCEIPWIDGET_H
#define QFORCEIPWIDGET_H

#include "StructIPConfig.h"
#include "ZYQCustomMainWindow.h"

class YVSModifyIPThread;
class ZYQCustomLabel;
class ZYQCustomLineEdit;
class ZYQCustomPushButton;
class ZYQCustomRadioButton;

// The "Modify IP Address" dialog of a GigE Vision device: static address, DHCP
// or LLA. Static values are checked while typed, against each other and the
// host adapter the camera was found on; OK runs the change in its thread.
class QForceIPWidget : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    enum Field { FieldIP, FieldMask, FieldGateway };

    // bAvailable: the camera answers at its address (device state 1).
    QForceIPWidget(long lCameraID, bool bAvailable, QWidget* parent = nullptr);
    ~QForceIPWidget() override;

    bool initUI();
    void releaseUI();
    void setDeviceInfo(const StructIPConfig& stDevice);

    long cameraId() const { return m_nCameraID; }
    bool addedByAddress() const { return m_bAvailable; }
    const StructIPConfig& deviceInfo() const { return m_device; }
    ZYQCustomLabel* hintLabel() const { return m_pHint; }
    ZYQCustomLineEdit* editor(Field nField) const { return m_pEdits[nField]; }
    ZYQCustomPushButton* statusButton(Field nField) const { return m_pStatus[nField]; }
    ZYQCustomRadioButton* staticButton() const { return m_pStatic; }
    ZYQCustomRadioButton* dhcpButton() const { return m_pDHCP; }
    ZYQCustomRadioButton* llaButton() const { return m_pLLA; }
    YVSModifyIPThread* thread() const { return m_pThread; }
    // The status level of a field: 0 none, 1 warning, 2 error.
    int statusLevel(Field nField) const;

public slots:
    void cOnOKClicked() override;
    void OnModifyIPThreadEnd();
    void OnSelectStaticIp();
    void OnSelectDHCP();
    void OnSelectLLA();
    void OnIpAddrChanged(const QString& strText, bool bSelf = true);
    void OnSubnetMaskChanged(const QString& strText, bool bSelf = true);
    void OnGatewayChanged(const QString& strText, bool bSelf = true);
    void onFinishedEdit();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();
    void setStatus(Field nField, int nLevel, const QString& strTip);
    void setValid(Field nField, bool bValid);
    void setStaticRowsEnabled(bool bEnabled);
    void selectOther();
    QString hintRange() const;
    quint32 value(Field nField) const;

    bool m_bValid[3] = {false, true, true};
    bool m_bAvailable;
    int m_nCameraID;
    ZYQCustomLabel* m_pHint = nullptr;
    ZYQCustomRadioButton* m_pStatic = nullptr;
    ZYQCustomLabel* m_pLabels[3] = {};
    ZYQCustomLineEdit* m_pEdits[3] = {};
    ZYQCustomPushButton* m_pStatus[3] = {};
    ZYQCustomRadioButton* m_pDHCP = nullptr;
    ZYQCustomRadioButton* m_pLLA = nullptr;
    StructIPConfig m_device;
    StructIPConfig m_suggested;
    YVSModifyIPThread* m_pThread = nullptr;
    int m_nLevel[3] = {};
    // Status tips by field, kept untranslated so a language switch can show them again.
    const char* m_pTips[3] = {};
};

#endif // QFORCEIPWIDGET_H
