#ifndef IPCONFIGURATORMAINWIDGET_H
#define IPCONFIGURATORMAINWIDGET_H

#include "BatchMainWidget.h"

class QBatchSettingDlg;
struct StructIpConfigParam;
class QSaveThread;
class QSetIpAddrDlg;
class QTableWidgetItem;
class ZYQCustomLabel;
class ZYQCustomLoadingDialog;
class ZYQCustomPushButton;

// The IP configurator's window: the GigE Vision cameras of the device tree in
// the batch table with their MAC, IP configuration and addresses, and the
// "Modify IP" command, which opens the single or batch IP dialog and runs the
// save worker behind a loading dialog, showing each camera's result.
class IPConfiguratorMainWidget : public BatchMainWidget
{
    Q_OBJECT
public:
    enum Column {
        ColModel = 1,
        ColUserId = 2,
        ColSerial = 3,
        ColInterface = 4,
        ColMac = 5,
        ColStatus = 6,
        ColIpConfig = 7,
        ColIpAddress = 8,
        ColMask = 9,
        ColGateway = 10,
        ColConfigStatus = 11,
        ColumnCount = 12
    };

    explicit IPConfiguratorMainWidget(QWidget* parent = nullptr);
    ~IPConfiguratorMainWidget() override;

    QSaveThread* worker() const { return m_pSaveThread; }
    QSetIpAddrDlg* singleDialog() const { return m_pSingleDlg; }
    QBatchSettingDlg* batchDialog() const { return m_pBatchDlg; }
    ZYQCustomLoadingDialog* loadingDialog() const { return m_pLoading; }

    static QString ipConfigText(unsigned nBits);

public slots:
    void OnSelectItemChanged();
    void OnEndSaveThread();
    void OnForceIpBtn();
    void OnSingleSettingBtnOk();
    void OnBatchSettingBtnOk();
    void OnSettingResult(long lCamID, QString strMsg, bool bFailed);
    void OnShowMsg(QString strTitle, QString strContent);
    void OnTreeDoubleClicked(QTableWidgetItem* item);
    void RefreshDevices();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    void fillDeviceRow(int nRow, const StructDeviceInfo& info, const QString& strParent) override;
    void updateCommands() override;
    void deviceRowRemoved(long lDeviceId) override;
    void deviceRowKept(long lDeviceId) override;
    const BatchDeviceTable::StateClasses& stateClasses() const override;

private:
    // The refusal of a static batch that would send some camera an address
    // outside its own adapter's subnet, naming those cameras; empty when none.
    static QString camerasOutOfSubnet(const QList<StructDeviceInfo>& devices, const StructIpConfigParam& param);
    bool initUI();
    bool initConnections();
    void initLayout();
    void retranslateTexts();
    int firstCheckedRow() const;
    StructDeviceInfo getDeviceInfo(long lCamID) const;
    void clearConfigStatus(bool bSuccessOnly = false);
    void openSingleDialog(long lCamID);
    void centreDialog(QWidget* dialog);
    void startRun();

    ZYQCustomPushButton* m_pForceIpBtn = nullptr;
    ZYQCustomLabel* m_pHintIcon = nullptr;
    ZYQCustomLabel* m_pHintLabel = nullptr;
    QSaveThread* m_pSaveThread = nullptr;
    QSetIpAddrDlg* m_pSingleDlg = nullptr;
    QBatchSettingDlg* m_pBatchDlg = nullptr;
    ZYQCustomLoadingDialog* m_pLoading = nullptr;

    int m_nSelectedRow = -1;
    long m_lDialogCamera = -1; // the camera the single dialog was opened for
    bool m_bCloseAfterRun = false;
};

#endif // IPCONFIGURATORMAINWIDGET_H
