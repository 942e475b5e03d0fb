#pragma once
// The SDK file clean-up dialog: the stray library copies of item 1.
// It shows the check result it is handed and does not own it.

#include <ZYQCustomMainWindow.h>

class CSDKPathDetectInfo;

class DTSDKFileClearDlg : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    // Throws std::bad_alloc when the dialog cannot be built.
    DTSDKFileClearDlg(CSDKPathDetectInfo* pInfo, QWidget* parent = nullptr);

    CSDKPathDetectInfo* detectInfo() const { return m_pInfo; }

protected:
    void changeEvent(QEvent* event) override;

private:
    bool initUI();
    void retranslateTexts();

    CSDKPathDetectInfo* m_pInfo = nullptr;
};
