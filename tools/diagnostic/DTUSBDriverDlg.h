#pragma once
// The USB controller driver dialog of item 32: the driver's name, provider, date and
// version, and a standing hint to update an old driver.
// It shows the check result it is handed and does not own it.

#include <ZYQCustomMainWindow.h>

class CUSBControllerDriverInfo;
class DTTipsWidget;
class ZYQCustomTableWidget;

class DTUSBDriverDlg : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    // A null result logs the failed check and leaves the dialog empty.
    DTUSBDriverDlg(CUSBControllerDriverInfo* pInfo, QWidget* parent = nullptr);

    CUSBControllerDriverInfo* detectInfo() const { return m_pInfo; }
    ZYQCustomTableWidget* table() const { return m_pTable; }
    DTTipsWidget* tips() const { return m_pTips; }

private slots:
    void onButtonClicked(int nIndex);

protected:
    void changeEvent(QEvent* event) override;

private:
    bool initUI();
    bool initTable();
    void addRow(QString label, QString value);
    void retranslateTexts();
    QStringList labels() const;

    CUSBControllerDriverInfo* m_pInfo = nullptr;
    ZYQCustomTableWidget* m_pTable = nullptr;
    DTTipsWidget* m_pTips = nullptr;
};
