#ifndef YVSACTIONCOMMANDWIDGET_H
#define YVSACTIONCOMMANDWIDGET_H

#include "StructDeviceInfo.h"
#include "ZYQCustomMainWindow.h"

#include <QList>
#include <QVariant>

class IYVSDeviceList;
class QHBoxLayout;
class QListWidgetItem;
class QTimer;
class QVBoxLayout;
class ZYQCustomCheckBox;
class ZYQCustomLabel;
class ZYQCustomLineEdit;
class ZYQCustomListWidget;
class ZYQCustomSelectWidget;
class ZYQCustomSpinBox;
class ZYQCustomWidget;

// The GigE Vision action-command window: sends action commands on the ticked
// adapters, once or periodically, optionally scheduled from the timestamp of an
// open benchmark camera, and lists the acknowledgements.
class YVSActionCommandWidget : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    static constexpr int kNetworkRole = Qt::UserRole + 1;
    static constexpr int kMaxStatusLines = 50;

    explicit YVSActionCommandWidget(QWidget* parent = nullptr);
    ~YVSActionCommandWidget() override;

    // Rebuilds the adapter list from the device list (first enumeration awaited, at most 10 s).
    void setDevListWidget(IYVSDeviceList* pDevList);
    IYVSDeviceList* devListWidget() const { return m_pDevList; }

    bool isSending() const { return m_bSending; }
    StructDeviceInfo benchmarkCamera() const { return m_benchmark; }
    void setBenchmarkCamera(const StructDeviceInfo& stInfo);

public slots:
    void onNewNetwork(QVariant oData);
    void onDelaySendChecked(int nChecked);
    void onBindBtn();
    void onScheduledTimeChecked(int nChecked);
    void onActionCommandTimer();
    void onButtonCliked(int nIndex);
    void onRequestAcknowledgements(int nChecked);
    void onEditingFinished();

protected:
    void changeEvent(QEvent* event) override;

private:
    void createControls();
    void connectControls();
    void buildLayout();
    void retranslateUi();
    void applyWidths();
    void applySendingState();
    // Sends once; false after a failure was shown.
    bool sendOnce();
    // Keys, the scheduled time and the ticked cards of the next send; false with the reason to show.
    bool prepareSend(quint32* pKeys, qint64* pTime, QList<QListWidgetItem*>* pTicked, QString* pWhy);
    bool readKeys(quint32* pKeys);
    // pWhy: the whole failure text when no time could be had.
    bool scheduledTime(qint64* pTime, QString* pWhy);
    bool issue(const QByteArray& destination, bool bOneCard, quint32 nCardIp, quint32 nTimeout, quint32 nKeys[3],
        bool bScheduled, qint64 nTime);
    void showFailure(quint32 nCode);
    void showFailureText(const QString& strText);
    void appendStatus(const QString& strLine);

    ZYQCustomLabel* m_pCardLabel = nullptr;
    ZYQCustomListWidget* m_pCardList = nullptr;
    ZYQCustomLabel* m_pSectionLabel = nullptr;
    QVBoxLayout* m_pLabelColumn = nullptr;
    QVBoxLayout* m_pEditorColumn = nullptr;
    QHBoxLayout* m_pRow = nullptr;
    ZYQCustomLabel* m_pLabels[9] = {};
    ZYQCustomLineEdit* m_pDeviceKey = nullptr;
    ZYQCustomLineEdit* m_pGroupKey = nullptr;
    ZYQCustomLineEdit* m_pGroupMask = nullptr;
    ZYQCustomCheckBox* m_pScheduled = nullptr;
    ZYQCustomSelectWidget* m_pBenchmark = nullptr;
    ZYQCustomLineEdit* m_pDelay = nullptr;
    ZYQCustomCheckBox* m_pPeriodic = nullptr;
    ZYQCustomSpinBox* m_pInterval = nullptr;
    ZYQCustomCheckBox* m_pAcknowledge = nullptr;
    ZYQCustomWidget* m_pCentral = nullptr;
    ZYQCustomListWidget* m_pStatusList = nullptr;
    QVBoxLayout* m_pMainLayout = nullptr;
    IYVSDeviceList* m_pDevList = nullptr;
    QTimer* m_pTimer = nullptr;
    StructDeviceInfo m_benchmark;
    bool m_bSending = false;
};

#endif // YVSACTIONCOMMANDWIDGET_H
