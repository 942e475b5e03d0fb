#ifndef FIRMWAREUPDATERMAINWIDGET_H
#define FIRMWAREUPDATERMAINWIDGET_H

#include "BatchMainWidget.h"

#include <QMap>

class QStackedWidget;
class QUpgradeThread;
class ZYQCustomFolderSelectWidget;
class ZYQCustomLabel;
class ZYQCustomPushButton;

// The firmware updater's window: the batch table of its cameras, the
// firmware file and the Update command, which runs one upgrade worker per
// ticked camera at once and shows their progress, results and counts.
class FirmwareUpdaterMainWidget : public BatchMainWidget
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
        ColVersion = 8,
        ColUpdateStatus = 9,
        ColumnCount = 10
    };
    static const int kSuccessRole = Qt::UserRole + 2;

    explicit FirmwareUpdaterMainWidget(QWidget* parent = nullptr);
    ~FirmwareUpdaterMainWidget() override;

    QStackedWidget* stack() const { return m_pStack; }
    ZYQCustomFolderSelectWidget* fileSelector() const { return m_pFileSelector; }
    int updatingCount() const { return m_nUpdating; }
    int updatedCount() const { return m_nUpdated; }
    int failedCount() const { return m_nFailed; }
    QUpgradeThread* worker(long lDeviceId) const { return m_mapWorkers.value(lDeviceId); }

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
    void customEvent(QEvent* event) override;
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
    bool IsAnyWorkerRunning() const;
    void ReleaseResources();

    ZYQCustomLabel* m_pFileLabel = nullptr;
    ZYQCustomFolderSelectWidget* m_pFileSelector = nullptr;
    ZYQCustomPushButton* m_pUpdateBtn = nullptr;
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

    int m_nUpdating = 0;
    int m_nUpdated = 0;
    int m_nFailed = 0;
    QMap<long, QUpgradeThread*> m_mapWorkers;
    // The cameras of the current run that have begun and not ended, with
    // whether they reported a failure: an end counts even when its row has gone.
    QMap<long, bool> m_mapRunFailed;
};

#endif // FIRMWAREUPDATERMAINWIDGET_H
