/*
 * Connects three parties: the device tree, whose signals add, update and delete rows; the table,
 * whose checkboxes choose the cameras; and the worker thread, whose signals report results and the
 * end of a run. The public slots are the receiving ends of those signals and run in the GUI
 * thread. Widgets and worker are created while the constructor runs, so the accessors return valid
 * pointers once it has finished.
 */
#ifndef MAINWIDGET_H
#define MAINWIDGET_H

#include "StructDeviceInfo.h"
#include "ZYQCustomMainWindow.h"

class IPConfiguratorSelectedWidget;
class QBatchSettingDlg;
class QSaveThread;
class QSetIpAddrDlg;
class QTableWidgetItem;
class QTreeWidgetItem;
class YVSDeviceTree;
class ZYQCustomCheckHeaderView;
class ZYQCustomLabel;
class ZYQCustomLoadingDialog;
class ZYQCustomPushButton;
class ZYQCustomTableWidget;

// The IP configurator's window: the GigE Vision cameras of the device tree in
// a checkable table with their MAC, IP configuration and addresses, and the
// "Modify IP" command, which opens the single or batch IP dialog and runs the
// save worker behind a loading dialog, showing each camera's result.
class MainWidget : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    // The values are the table's real column indexes. Width and label lists follow this order, and
    // row filling counts through ColModel to ColMac and ColIpAddress to ColGateway, so a new
    // column means changing those places too.
    enum Column {
        ColCheck = 0,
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
    // Set on the configuration status item: true after a success, false after a failure, no value
    // when there is no result.
    static const int kSuccessRole = Qt::UserRole + 2;

    explicit MainWidget(QWidget* parent = nullptr);
    ~MainWidget() override;

    YVSDeviceTree* deviceTree() const { return m_pTree; }
    ZYQCustomTableWidget* table() const { return m_pTable; }
    QSaveThread* worker() const { return m_pSaveThread; }
    QSetIpAddrDlg* singleDialog() const { return m_pSingleDlg; }
    QBatchSettingDlg* batchDialog() const { return m_pBatchDlg; }
    ZYQCustomLoadingDialog* loadingDialog() const { return m_pLoading; }
    unsigned deviceLimit() const { return m_nDeviceLimit; }

    static QString ipConfigText(unsigned nBits);

public slots:
    void OnSelectItemChanged();
    void OnEndSaveThread();
    void OnForceIpBtn();
    void OnSingleSettingBtnOk();
    void OnBatchSettingBtnOk();
    void OnSettingResult(long lCamID, QString strMsg, bool bFailed);
    void OnShowMsg(QString strTitle, QString strContent);
    void onNewDevice(QTreeWidgetItem* pItem);
    void onDeleteDevice(QTreeWidgetItem* pItem);
    void onUpdateDevice(QTreeWidgetItem* pItem);
    void OnTreeSelectesChanged();
    void OnTreeDoubleClicked(QTableWidgetItem* item);
    void onCellCheckStateChanged(int nRow, int nColumn);
    void onHeaderCheckStateChanged(int nColumn);
    void onSortTableWidget(int nColumn, bool bAscending);
    void RefreshDevices();
    void OnCheckListBtn();
    void OnSelectedChecked(int nIndex, bool bChecked);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void customEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool initUI();
    void initTable();
    bool initConnections();
    void initLayout();
    void retranslateTexts();
    void applyShowFlags();
    void updateResizeModes();
    void fillDeviceRow(int nRow, const StructDeviceInfo& info, const QString& strParent);
    // Returns true when the row was kept, in which case the caller must not remove it.
    bool keepFailedRow(int nRow);
    void removeLostRows();
    void filterRow(int nRow);
    int firstCheckedRow() const;
    StructDeviceInfo getDeviceInfo(long lCamID) const;
    void clearConfigStatus(bool bSuccessOnly = false);
    void openSingleDialog(long lCamID);
    void centreDialog(QWidget* dialog);
    void startRun();

    YVSDeviceTree* m_pTree = nullptr;
    ZYQCustomTableWidget* m_pTable = nullptr;
    ZYQCustomCheckHeaderView* m_pHeader = nullptr;
    ZYQCustomPushButton* m_pForceIpBtn = nullptr;
    ZYQCustomPushButton* m_pCheckListBtn = nullptr;
    ZYQCustomLabel* m_pHintIcon = nullptr;
    ZYQCustomLabel* m_pHintLabel = nullptr;
    IPConfiguratorSelectedWidget* m_pPopup = nullptr;
    // Has no parent; the destructor stops it, waits for it and deletes it.
    QSaveThread* m_pSaveThread = nullptr;
    QSetIpAddrDlg* m_pSingleDlg = nullptr;
    QBatchSettingDlg* m_pBatchDlg = nullptr;
    ZYQCustomLoadingDialog* m_pLoading = nullptr;

    // A row index, not a camera id; -1 until a row has first been selected.
    int m_nSelectedRow = -1;
    // The largest number of cameras that may be checked at once, set at the end of initUI.
    unsigned m_nDeviceLimit = 0;
    long m_lDialogCamera = -1; // the camera the single dialog was opened for
    // Set when a close is refused during a run; the end of the run then closes the window.
    bool m_bCloseAfterRun = false;
};

#endif // MAINWIDGET_H
