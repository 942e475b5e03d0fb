/*
 * Declares a window that keeps its child widgets, the counters of a run and two maps keyed by a
 * device's long id. Slots for the tree take QTreeWidgetItem pointers, slots for the table take a
 * row or column, and slots for the upgrade workers take the device id. Keying by id matters
 * because a row index goes stale when the table is sorted or a row is removed, while the id still
 * finds the camera's worker and its run state.
 */
#ifndef MAINWIDGET_H
#define MAINWIDGET_H

#include "StructDeviceInfo.h"
#include "ZYQCustomMainWindow.h"

#include <QMap>

class FirmwareUpdaterSelectedWidget;
class QStackedWidget;
class QTreeWidgetItem;
class QUpgradeThread;
class YVSDeviceTree;
class ZYQCustomCheckHeaderView;
class ZYQCustomFolderSelectWidget;
class ZYQCustomLabel;
class ZYQCustomPushButton;
class ZYQCustomTableWidget;

// The firmware updater's window: the device tree, the table of its cameras,
// the firmware file and the Update command, which runs one upgrade worker per
// ticked camera at once and shows their progress, results and counts.
class MainWidget : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    // The values are the table's column indexes, running from 0 without a gap, so ColumnCount must
    // stay one past the last of them. A column put in the middle shifts those after it, and any
    // code that writes column 0 for the check box relies on ColCheck staying first.
    enum Column {
        ColCheck = 0,
        ColPortId = 1,
        ColModel = 2,
        ColUserId = 3,
        ColSerial = 4,
        ColInterface = 5,
        ColMac = 6,
        ColStatus = 7,
        ColVersion = 8,
        ColUpdateStatus = 9,
        ColumnCount = 10
    };
    // Lies above Qt::UserRole, where an application's own item data starts, so it cannot clash
    // with the roles Qt uses for text, colour or icon.
    static const int kSuccessRole = Qt::UserRole + 2;

    explicit MainWidget(QWidget* parent = nullptr);
    ~MainWidget() override;

    // These getters hand out the member pointers as they stand; they start as nullptr.
    YVSDeviceTree* deviceTree() const { return m_pTree; }
    ZYQCustomTableWidget* table() const { return m_pTable; }
    QStackedWidget* stack() const { return m_pStack; }
    ZYQCustomFolderSelectWidget* fileSelector() const { return m_pFileSelector; }
    int updatingCount() const { return m_nUpdating; }
    int updatedCount() const { return m_nUpdated; }
    int failedCount() const { return m_nFailed; }
    // QMap::value() gives nullptr for an id without a worker and adds no entry, so asking does not
    // change the map.
    QUpgradeThread* worker(long lDeviceId) const { return m_mapWorkers.value(lDeviceId); }

public slots:
    void OnBtnOpen();
    void OnBtnUpgrade();
    void OnSelectItemChanged();
    void OnShowMsg(QString strTitle, QString strContent, QString strDetail);
    void onNewDevice(QTreeWidgetItem* pItem);
    void onDeleteDevice(QTreeWidgetItem* pItem);
    void onUpdateDevice(QTreeWidgetItem* pItem);
    void OnTreeSelectesChanged();
    void onCellCheckStateChanged(int nRow, int nColumn);
    void onHeaderCheckStateChanged(int nColumn);
    void onSortTableWidget(int nColumn, bool bAscending);
    // The argument lists of these four slots match the four signals of QUpgradeThread. The signals
    // are emitted from the worker's run(), so under Qt's default connection they reach the window
    // as queued calls, after the worker has moved on.
    void onDeviceBeginUpdate(long lCamerID);
    void onDeviceEndUpdate(long lCameraID);
    void onDeviceUpgradeInfo(long nDeviceID, QString strMsg, bool bFailed);
    void onDeviceUpdateProgress(long nDeviceID, int nPercent);
    void onBackClicked();
    void OnCheckListBtn();
    void OnSelectedChecked(int nIndex, bool bChecked);

protected:
    void customEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool Init();
    void CreateWidgets();
    void CreateTable();
    bool CreateConnections();
    void CreateLayout();
    void Retranslate();
    void ApplyColumnFlags();
    void UpdateStretchColumn();
    void ResetColumnWidths();
    bool PortIdAllowed() const;
    int FindRow(long lDeviceId) const;
    void FillRow(int nRow, const StructDeviceInfo& info, const QString& strParent);
    void UpdateRowVisibility(int nRow);
    void SetControlsEnabled(bool bEnabled);
    void SetRowBoxesEnabled(bool bEnabled);
    void StartUpgrade();
    QUpgradeThread* GetOrCreateWorker(long lDeviceId);
    void ClearResultColumn();
    bool IsAnyWorkerRunning() const;
    void ReleaseResources();

    YVSDeviceTree* m_pTree = nullptr;
    ZYQCustomTableWidget* m_pTable = nullptr;
    ZYQCustomCheckHeaderView* m_pHeader = nullptr;
    ZYQCustomLabel* m_pFileLabel = nullptr;
    ZYQCustomFolderSelectWidget* m_pFileSelector = nullptr;
    ZYQCustomPushButton* m_pUpdateBtn = nullptr;
    ZYQCustomPushButton* m_pCheckListBtn = nullptr;
    FirmwareUpdaterSelectedWidget* m_pPopup = nullptr;
    ZYQCustomLabel* m_pUpdatingCount = nullptr;
    ZYQCustomLabel* m_pUpdatedCount = nullptr;
    ZYQCustomLabel* m_pFailedCount = nullptr;
    ZYQCustomLabel* m_pUpdatingCaption = nullptr;
    ZYQCustomLabel* m_pUpdatedCaption = nullptr;
    ZYQCustomLabel* m_pFailedCaption = nullptr;
    ZYQCustomPushButton* m_pBackBtn = nullptr;
    ZYQCustomLabel* m_pHintIcon = nullptr;
    ZYQCustomLabel* m_pHintText = nullptr;
    QStackedWidget* m_pStack = nullptr;

    unsigned int m_nDeviceLimit = 0;
    int m_nUpdating = 0;
    int m_nUpdated = 0;
    int m_nFailed = 0;
    // Holds plain pointers: taking an entry out does not delete the thread, and deleting a thread
    // blocks until its run has ended.
    QMap<long, QUpgradeThread*> m_mapWorkers;
    // The cameras of the current run that have begun and not ended, with
    // whether they reported a failure: an end counts even when its row has gone.
    QMap<long, bool> m_mapRunFailed;
};

#endif // MAINWIDGET_H
