#pragma once
// The one-key diagnosis page: runs the detect pass over the chosen categories, fills the
// result tree, sums up, offers the repair pass and exports the report.

#include <QString>
#include <QWidget>

class CDetectInfo;
class DTInterProgressBar;
class DTOneKeyResultTree;
class DTOperateThread;
class QHBoxLayout;
class QMovie;
class ZYQCustomLabel;
class ZYQCustomLineWidget;
class ZYQCustomPushButton;

class DTOneKeyWidget : public QWidget
{
    Q_OBJECT
public:
    enum State {
        Diagnosing,
        DiagnosisStopped,
        DiagnosisCompleted,
        Optimizing,
        OptimizationStopped,
        OptimizationCompleted,
        // The pass ran to its end and at least one repair failed.
        OptimizationFailed
    };
    static const int NoTargetState = -1;

    explicit DTOneKeyWidget(QWidget* parent = nullptr);
    ~DTOneKeyWidget() override;

    void startDiagnose(int nCategories);
    bool isIdle() const;
    void stopAndReset();

    int state() const { return nState; }
    int optimizeItems() const { return nOptimizeItems; }
    DTOneKeyResultTree* resultTree() const { return m_pTree; }
    DTOperateThread* operateThread() const { return m_pThread; }
    ZYQCustomPushButton* firstButton() const { return m_pFirstBtn; }
    ZYQCustomPushButton* secondButton() const { return m_pSecondBtn; }
    ZYQCustomPushButton* exportButton() const { return m_pExportBtn; }
    ZYQCustomLabel* titleLabel() const { return m_pTitle; }
    ZYQCustomLabel* subtitleLabel() const { return m_pSubtitle; }
    ZYQCustomLabel* countLabel(int nSeverity) const;
    DTInterProgressBar* progressBar() const { return m_pProgress; }

    // The categories' check items.
    static int categoryItems(int nCategories);

    // The page's export with a chosen path (the save dialog's answer).
    void exportTo(const QString& path);

protected:
    void changeEvent(QEvent* event) override;

private:
    bool initUi();
    bool initConnections();
    bool initLayout();
    void diagnoseAgain();
    void startOptimization();
    void setState(int state);
    void updateInfoRow();
    void retranslate();
    void showTitle(const QString& format, int done, int total, const QString& name);
    // Marks the failed repairs in the tree; the state the pass ends in.
    int endRepairRun(int nState);

    void onFirstBtnClicked();
    void onSecondBtnClicked();
    void onExportBtnClicked();
    void onStartOperate(bool bIsDetecting);
    void onEndOperate(bool bIsDetecting);
    void onStartDetectItem(CDetectInfo* pInfo);
    void onEndDetectItem(CDetectInfo* pInfo);
    void onStartOptimizeItem(CDetectInfo* pInfo);
    void onEndOptimizeItem(CDetectInfo* pInfo);
    void onRemoveOptimizeItem(int nItem);

    int nState = Diagnosing;
    int nTargetState = NoTargetState;
    int nDetectItems = 0;
    int nOptimizeItems = 0;
    int nDetectTotal = 0;
    int nDetectDone = 0;
    int nOptimizeTotal = 0;
    int nOptimizeDone = 0;
    QString strTitle;
    DTOperateThread* m_pThread = nullptr;
    ZYQCustomLabel* m_pIcon = nullptr;
    ZYQCustomLabel* m_pTitle = nullptr;
    ZYQCustomLabel* m_pSubtitle = nullptr;
    ZYQCustomLabel* m_pNormal = nullptr;
    ZYQCustomLabel* m_pSerious = nullptr;
    ZYQCustomLabel* m_pFatal = nullptr;
    QHBoxLayout* m_pInfoRow = nullptr;
    DTInterProgressBar* m_pProgress = nullptr;
    ZYQCustomPushButton* m_pFirstBtn = nullptr;
    ZYQCustomPushButton* m_pSecondBtn = nullptr;
    ZYQCustomPushButton* m_pExportBtn = nullptr;
    ZYQCustomLineWidget* m_pLine = nullptr;
    DTOneKeyResultTree* m_pTree = nullptr;
    QMovie* m_pMovie = nullptr;
};
