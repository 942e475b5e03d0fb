#pragma once
// The jumbo frame dialog of item 256: each adapter's jumbo state and value, and a
// button that turns jumbo frames on for all of them.
// It shows the check result it is handed and does not own it.

#include <ZYQCustomMainWindow.h>

class CJumboPacketDetectInfo;
class ZYQCustomTableWidget;

class DTJumbPacketDlg : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    DTJumbPacketDlg(CJumboPacketDetectInfo* pInfo, QWidget* parent = nullptr);

    CJumboPacketDetectInfo* detectInfo() const { return m_pInfo; }
    ZYQCustomTableWidget* table() const { return m_pTable; }
    // Rebuilds the rows from the check result.
    void fillTable();

private slots:
    void onButtonClicked(int nIndex);

protected:
    void changeEvent(QEvent* event) override;

private:
    bool initUI();
    bool initTable();
    void retranslateTexts();
    QString buttonText() const;
    QString stateText(const QString& adapter) const;

    CJumboPacketDetectInfo* m_pInfo = nullptr;
    ZYQCustomTableWidget* m_pTable = nullptr;
};
