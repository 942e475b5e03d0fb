#pragma once
// The SDK file clean-up dialog: the stray library copies of item 1, each with its own
// clear button, and "Clear All".
// It works on the check result it is handed and does not own it.

#include <ZYQCustomMainWindow.h>

class CSDKPathDetectInfo;
class DTTipsWidget;
class ZYQCustomTableWidget;

class DTSDKFileClearDlg : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    DTSDKFileClearDlg(CSDKPathDetectInfo* pInfo, QWidget* parent = nullptr);

    CSDKPathDetectInfo* detectInfo() const { return m_pInfo; }
    ZYQCustomTableWidget* table() const { return m_pTable; }
    DTTipsWidget* tips() const { return m_pTips; }

private slots:
    void onClearAllClicked(int nIndex);
    void onClearRowClicked();

protected:
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool initUI();
    bool initTable();
    void fillTable();
    void addRow(const QString& file, const QString& folder);
    void retranslateTexts();
    QString buttonText() const;

    CSDKPathDetectInfo* m_pInfo = nullptr;
    ZYQCustomTableWidget* m_pTable = nullptr;
    DTTipsWidget* m_pTips = nullptr;
    bool m_bShowsOk = false; // "Clear All" ended normal
};
