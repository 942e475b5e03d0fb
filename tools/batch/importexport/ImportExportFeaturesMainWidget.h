#ifndef IMPORTEXPORTFEATURESMAINWIDGET_H
#define IMPORTEXPORTFEATURESMAINWIDGET_H

#include "BatchMainWidget.h"
#include "BatchRun.h"

#include <memory>

class QOperateThread;
class QStackedWidget;
class ZYQCustomLoadingDialog;
class ZYQCustomPushButton;

// The feature import/export tool's window: the batch table of its cameras
// and the Import and Export commands, which run one worker per checked camera
// and count their results.
class ImportExportFeaturesMainWidget : public BatchMainWidget, public BatchMainWidget::PortTableColumns
{
    Q_OBJECT
public:
    enum Column { ColOperation = ColFirstOwn, ColumnCount };

    explicit ImportExportFeaturesMainWidget(QWidget* parent = nullptr);
    ~ImportExportFeaturesMainWidget() override;

    QStackedWidget* stack() const { return m_pRun->stack(); }
    int runningCount() const { return m_pRun->count(BatchRun::Running); }
    int succeededCount() const { return m_pRun->count(BatchRun::Done); }
    int failedCount() const { return m_pRun->count(BatchRun::Failed); }
    QString lastPath() const { return m_strLastPath; }
    QOperateThread* worker(long lDeviceId) const;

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
    void startOperate(int nOperation, const QString& strPath);
    QOperateThread* getOperateThread(long lDeviceId);
    void clearOperationStatus();
    void setCaptions(int nOperation);

    ZYQCustomPushButton* m_pImportBtn = nullptr;
    ZYQCustomPushButton* m_pExportBtn = nullptr;
    ZYQCustomLoadingDialog* m_pLoading = nullptr;

    QString m_strLastPath;
    int m_nOutstanding = 0; // workers of the command that have not ended
    bool m_bAnySuccess = false;
    QString m_strLastWritten; // the file of the command's latest successful export
    int m_nOperation = -1;
    // Last: its workers go first.
    std::unique_ptr<BatchRun> m_pRun;
};

#endif // IMPORTEXPORTFEATURESMAINWIDGET_H
