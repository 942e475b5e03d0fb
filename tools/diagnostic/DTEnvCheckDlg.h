#pragma once
// The environment dialog of item 2: each variable the check reads, its value and its
// state, and a button that repairs them and checks again.
// It shows the check result it is handed and does not own it.

#include <ZYQCustomMainWindow.h>

class CEnvDetectInfo;
class ZYQCustomTableWidget;

class DTEnvCheckDlg : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    DTEnvCheckDlg(CEnvDetectInfo* pInfo, QWidget* parent = nullptr);

    CEnvDetectInfo* detectInfo() const { return m_pInfo; }
    ZYQCustomTableWidget* table() const { return m_pTable; }

    // The value's list entries, sorted, one a line each with its separator; a value of
    // one entry or none as it stands.
    static QString valueTip(const QString& value);

private slots:
    void onButtonClicked(int nIndex);

protected:
    void changeEvent(QEvent* event) override;

private:
    bool initUI();
    bool initTable();
    void fillTable();
    void retranslateTexts();
    QString buttonText() const;
    QString statusText(const QString& name) const;

    CEnvDetectInfo* m_pInfo = nullptr;
    ZYQCustomTableWidget* m_pTable = nullptr;
};
