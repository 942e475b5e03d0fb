#pragma once
// The USB controller driver dialog of item 32.
// It shows the check result it is handed and does not own it.

#include <ZYQCustomMainWindow.h>

class CUSBControllerDriverInfo;

class DTUSBDriverDlg : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    // Throws std::bad_alloc when the dialog cannot be built.
    DTUSBDriverDlg(CUSBControllerDriverInfo* pInfo, QWidget* parent = nullptr);

    CUSBControllerDriverInfo* detectInfo() const { return m_pInfo; }

protected:
    void changeEvent(QEvent* event) override;

private:
    bool initUI();
    void retranslateTexts();

    CUSBControllerDriverInfo* m_pInfo = nullptr;
};
