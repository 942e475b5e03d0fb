/*
 * Lets one window drive many camera workers and keep score of them. A command enters by the Import
 * or Export slot, and startOperate takes the operation and the path it applies to. Each worker is
 * a QOperateThread filed under its device id, and onBeginThread, onThreadInfo and onEndThread take
 * the same arguments as that thread's signals, led by that id. The map and the counters have no
 * lock, so they belong to the window's own thread.
 */
#ifndef MAINWIDGET_H
#define MAINWIDGET_H

#include "StructDeviceInfo.h"
#include "ZYQCustomMainWindow.h"

#include <QList>
#include <QMap>
#include <QPointer>

class ImportExportFeaturesSelectedWidget;
class QOperateThread;
class QStackedWidget;
class QTreeWidgetItem;
class YVSDeviceTree;
class ZYQCustomCheckHeaderView;
class ZYQCustomLabel;
class ZYQCustomLoadingDialog;
class ZYQCustomPushButton;
class ZYQCustomTableWidget;

// The feature import/export tool's window: the device tree, the table of its
// cameras with their check boxes, and the Import and Export commands, which
// run one worker per checked camera and count their results.
class MainWidget : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    // The values are column indexes written out by hand. A new column needs its own number and a
    // ColumnCount one past the last index, as 8 + 1 = 9 now.
    enum Column {
        ColCheck = 0,
        ColPortId = 1,
        ColModel = 2,
        ColUserId = 3,
        ColSerial = 4,
        ColInterface = 5,
        ColMac = 6,
        ColStatus = 7,
        ColOperation = 8,
        ColumnCount = 9
    };
    // Qt::UserRole is 256, so this is role 258, clear of the roles Qt keeps for itself.
    static const int kSuccessRole = Qt::UserRole + 2;

    explicit MainWidget(QWidget* parent = nullptr);
    ~MainWidget() override;

    YVSDeviceTree* deviceTree() const { return m_pTree; }
    ZYQCustomTableWidget* table() const { return m_pTable; }
    QStackedWidget* stack() const { return m_pStack; }
    int runningCount() const { return m_nRunning; }
    int succeededCount() const { return m_nSucceeded; }
    int failedCount() const { return m_nFailed; }
    QString lastPath() const { return m_strLastPath; }
    // An id with no entry gives a null pointer, since QMap::value returns a default-made value and
    // adds nothing to the map.
    QOperateThread* worker(long lDeviceId) const { return m_mapThreads.value(lDeviceId); }

public slots:
    void onNewDevice(QTreeWidgetItem* pItem);
    void onUpdateDevice(QTreeWidgetItem* pItem);
    void onDeleteDevice(QTreeWidgetItem* pItem);
    void OnTreeSelectesChanged();
    void onCellCheckStateChanged(int nRow, int nColumn);
    void onHeaderCheckStateChanged(int nSection);
    void onSortTableWidget(int nColumn, bool bAscending);
    void OnCheckListBtn();
    void OnSelectedChecked(int nIndex, bool bChecked);
    void OnShowMsg(QString strTitle, QString strContent, QString strDetail);
    void OnEndRefresh();
    void OnBtnRefresh();
    void OnBtnImport();
    void OnBtnExport();
    void onBeginThread(long lCamerID, unsigned int nThreadType);
    // The worker sends its end signal after a failure as well as after a success, so the arrival
    // of this call proves no success. A failure is told earlier, through onThreadInfo with bFailed
    // true.
    void onEndThread(long lCameraID, unsigned int nThreadType, QString strFilePath);
    void onThreadInfo(long nDeviceID, QString strMsg, bool bFailed);
    void onBackClicked();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    bool initUI();
    bool createWidgets();
    void initTable();
    bool initConnections();
    void initLayout();
    void applyShowFlags();
    void retranslateTexts();
    void fillDeviceRow(int nRow, const StructDeviceInfo& info, const QString& strParent);
    void filterRow(int nRow);
    void setCommandButtonsEnabled(bool bEnabled);
    void updateResizeModes();
    bool hasRunningWorker() const;
    bool portColumnAllowed() const;
    int showFlags() const;
    void startOperate(int nOperation, const QString& strPath);
    QOperateThread* getOperateThread(long lDeviceId);
    void clearOperationStatus();
    void setCaptions(int nOperation);
    void showCount(ZYQCustomLabel* label, int value);
    // The destructor of QOperateThread waits for run() to return, so deleting a worker that is
    // still busy blocks the calling thread until its camera work is over.
    void releaseWorker(long lDeviceId);

    YVSDeviceTree* m_pTree = nullptr;
    ZYQCustomTableWidget* m_pTable = nullptr;
    ZYQCustomCheckHeaderView* m_pHeader = nullptr;
    QStackedWidget* m_pStack = nullptr;
    ZYQCustomPushButton* m_pImportBtn = nullptr;
    ZYQCustomPushButton* m_pExportBtn = nullptr;
    ZYQCustomPushButton* m_pBackBtn = nullptr;
    ZYQCustomPushButton* m_pCheckListBtn = nullptr;
    ImportExportFeaturesSelectedWidget* m_pPopup = nullptr;
    ZYQCustomLoadingDialog* m_pLoading = nullptr;
    ZYQCustomLabel* m_pRunningCount = nullptr;
    ZYQCustomLabel* m_pRunningCaption = nullptr;
    ZYQCustomLabel* m_pSucceededCount = nullptr;
    ZYQCustomLabel* m_pSucceededCaption = nullptr;
    ZYQCustomLabel* m_pFailedCount = nullptr;
    ZYQCustomLabel* m_pFailedCaption = nullptr;

    // Keyed by the camera id that the workers put in their signals. The map holds plain pointers:
    // removing an entry or clearing the map deletes no thread.
    QMap<long, QOperateThread*> m_mapThreads;
    unsigned int m_nDeviceLimit = 0;
    QString m_strLastPath;
    int m_nRunning = 0;
    int m_nOutstanding = 0; // workers of the command that have not ended
    int m_nSucceeded = 0;
    int m_nFailed = 0;
    bool m_bAnySuccess = false;
    QString m_strLastWritten; // the file of the command's latest successful export
    int m_nOperation = -1;
};

#endif // MAINWIDGET_H
