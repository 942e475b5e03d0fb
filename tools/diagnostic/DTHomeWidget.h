/*
 * Lets its owner read the choice of categories and hear of a request to diagnose; the page runs no
 * diagnosis of its own.
 */
#pragma once
// The home page: three category tiles, the item count, the Diagnose button and the bar
// of tool buttons (three programs, the dump collector and the SDK file search).

#include <QList>
#include <QWidget>

class DTCheckBox;
class ZYQCustomLabel;
class ZYQCustomPushButton;

class DTHomeWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DTHomeWidget(QWidget* parent = nullptr);

    // A mask of the checked tiles: 1 for SDK, 2 for driver, 4 for system; 0 when none is checked.
    int checkedCategories() const;
    QList<ZYQCustomPushButton*> toolButtons() const;
    DTCheckBox* tile(int nCategory) const;
    ZYQCustomPushButton* diagnoseButton() const { return m_pDiagnose; }
    ZYQCustomLabel* summaryLabel() const { return m_pSummary; }

signals:
    void sigOneKeyDetect();

public slots:
    void onLogViewerClicked();
    void onDriverMngClicked();
    void onNetworkSetClicked();
    void onDumpClicked();
    void onSDKClearClicked();
    void onCheckStateChanged(int nState);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool initUI();
    bool initConnections();
    bool initLayout();
    void retranslateTexts();
    QString summaryText() const;

    // initUI() creates these widgets as children of the page, so Qt deletes them with it.
    DTCheckBox* m_pSdk = nullptr;
    DTCheckBox* m_pDriver = nullptr;
    DTCheckBox* m_pSystem = nullptr;
    ZYQCustomLabel* m_pSummary = nullptr;
    ZYQCustomPushButton* m_pDiagnose = nullptr;
    ZYQCustomPushButton* m_pLogViewer = nullptr;
    ZYQCustomPushButton* m_pDriverMng = nullptr;
    ZYQCustomPushButton* m_pNicConfig = nullptr;
    ZYQCustomPushButton* m_pDumpFile = nullptr;
    ZYQCustomPushButton* m_pSDKClear = nullptr;
    // Shown until a tile first changes, so it must equal the item count of all three categories
    // together.
    int m_nItemCount = 10;
};
