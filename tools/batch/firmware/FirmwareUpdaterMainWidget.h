#ifndef FIRMWAREUPDATERMAINWIDGET_H
#define FIRMWAREUPDATERMAINWIDGET_H

#include "BatchMainWidget.h"
#include "BatchRun.h"

#include <QMap>

#include <memory>

class QStackedWidget;
class QUpgradeThread;
class ZYQCustomFolderSelectWidget;
class ZYQCustomLabel;
class ZYQCustomPushButton;

// The firmware updater's window: the batch table of its cameras, the
// firmware file and the Update command, which runs one upgrade worker per
// ticked camera at once and shows their progress, results and counts.
class FirmwareUpdaterMainWidget : public BatchMainWidget, public BatchMainWidget::PortTableColumns
{
    Q_OBJECT
public:
    enum Column { ColVersion = ColFirstOwn, ColUpdateStatus, ColumnCount };

    explicit FirmwareUpdaterMainWidget(QWidget* parent = nullptr);
    ~FirmwareUpdaterMainWidget() override;

    QStackedWidget* stack() const { return m_pRun->stack(); }
    ZYQCustomFolderSelectWidget* fileSelector() const { return m_pFileSelector; }
    int updatingCount() const { return m_pRun->count(BatchRun::Running); }
    int updatedCount() const { return m_pRun->count(BatchRun::Done); }
    int failedCount() const { return m_pRun->count(BatchRun::Failed); }
    QUpgradeThread* worker(long lDeviceId) const;

public slots:
    void OnBtnOpen();
    void OnBtnUpgrade();
    void OnSelectItemChanged();
    void OnShowMsg(QString strTitle, QString strContent, QString strDetail);
    void onDeviceBeginUpdate(long lCamerID);
    void onDeviceEndUpdate(long lCameraID);
    void onDeviceUpgradeInfo(long nDeviceID, QString strMsg, bool bFailed);
    void onDeviceUpdateProgress(long nDeviceID, int nPercent);
    void onBackClicked();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

    void fillDeviceRow(int nRow, const StructDeviceInfo& info, const QString& strParent) override;
    void updateCommands() override;
    void deviceRowRemoved(long lDeviceId) override;
    // Camera Link ports only.
    bool portColumnAllowed() const override;
    bool portColumnAllowedForAll() const override;

private:
    bool Init();
    void CreateWidgets();
    bool CreateConnections();
    void CreateLayout();
    void Retranslate();
    void SetControlsEnabled(bool bEnabled);
    void SetRowBoxesEnabled(bool bEnabled);
    void StartUpgrade();
    QUpgradeThread* GetOrCreateWorker(long lDeviceId);
    void ClearResultColumn();

    ZYQCustomLabel* m_pFileLabel = nullptr;
    ZYQCustomFolderSelectWidget* m_pFileSelector = nullptr;
    ZYQCustomPushButton* m_pUpdateBtn = nullptr;
    ZYQCustomLabel* m_pHintIcon = nullptr;
    ZYQCustomLabel* m_pHintText = nullptr;

    // The cameras of the current run that have not ended, with whether they
    // reported a failure: an end counts even when its row has gone. The run
    // lasts until the last of them ends, however their begins and ends interleave.
    QMap<long, bool> m_mapRunFailed;
    // Last: its workers go first.
    std::unique_ptr<BatchRun> m_pRun;
};

#endif // FIRMWAREUPDATERMAINWIDGET_H
