#ifndef IMPORTEXPORTFEATURESMAINWIDGET_H
#define IMPORTEXPORTFEATURESMAINWIDGET_H

#include "BatchMainWidget.h"

#include <QMap>

class QOperateThread;
class QStackedWidget;
class ZYQCustomLabel;
class ZYQCustomLoadingDialog;
class ZYQCustomPushButton;

// The feature import/export tool's window: the batch table of its cameras
// and the Import and Export commands, which run one worker per checked camera
// and count their results.
class ImportExportFeaturesMainWidget : public BatchMainWidget
{
    Q_OBJECT
public:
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
    static const int kSuccessRole = Qt::UserRole + 2;

    explicit ImportExportFeaturesMainWidget(QWidget* parent = nullptr);
    ~ImportExportFeaturesMainWidget() override;

    QStackedWidget* stack() const { return m_pStack; }
    int runningCount() const { return m_nRunning; }
    int succeededCount() const { return m_nSucceeded; }
    int failedCount() const { return m_nFailed; }
    QString lastPath() const { return m_strLastPath; }
    QOperateThread* worker(long lDeviceId) const { return m_mapThreads.value(lDeviceId); }

public slots:
    void OnShowMsg(QString strTitle, QString strContent, QString strDetail);
    void OnEndRefresh();
    void OnBtnRefresh();
    void OnBtnImport();
    void OnBtnExport();
    void onBeginThread(long lCamerID, unsigned int nThreadType);
    void onEndThread(long lCameraID, unsigned int nThreadType, QString strFilePath);
    void onThreadInfo(long nDeviceID, QString strMsg, bool bFailed);
    void onBackClicked();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void customEvent(QEvent* event) override;

    void fillDeviceRow(int nRow, const StructDeviceInfo& info, const QString& strParent) override;
    void updateCommands() override;
    void deviceRowRemoved(long lDeviceId) override;
    bool portColumnAllowed() const override;

private:
    bool initUI();
    bool createWidgets();
    bool initConnections();
    void initLayout();
    void retranslateTexts();
    void setCommandButtonsEnabled(bool bEnabled);
    bool hasRunningWorker() const;
    void startOperate(int nOperation, const QString& strPath);
    QOperateThread* getOperateThread(long lDeviceId);
    void clearOperationStatus();
    void setCaptions(int nOperation);
    void showCount(ZYQCustomLabel* label, int value);
    void releaseWorker(long lDeviceId);

    QStackedWidget* m_pStack = nullptr;
    ZYQCustomPushButton* m_pImportBtn = nullptr;
    ZYQCustomPushButton* m_pExportBtn = nullptr;
    ZYQCustomPushButton* m_pBackBtn = nullptr;
    ZYQCustomLoadingDialog* m_pLoading = nullptr;
    ZYQCustomLabel* m_pRunningCount = nullptr;
    ZYQCustomLabel* m_pRunningCaption = nullptr;
    ZYQCustomLabel* m_pSucceededCount = nullptr;
    ZYQCustomLabel* m_pSucceededCaption = nullptr;
    ZYQCustomLabel* m_pFailedCount = nullptr;
    ZYQCustomLabel* m_pFailedCaption = nullptr;

    QMap<long, QOperateThread*> m_mapThreads;
    QString m_strLastPath;
    int m_nRunning = 0;
    int m_nOutstanding = 0; // workers of the command that have not ended
    int m_nSucceeded = 0;
    int m_nFailed = 0;
    bool m_bAnySuccess = false;
    QString m_strLastWritten; // the file of the command's latest successful export
    int m_nOperation = -1;
};

#endif // IMPORTEXPORTFEATURESMAINWIDGET_H
