#pragma once
// The environment dialog of item 2.
// It shows the check result it is handed and does not own it.

#include <ZYQCustomMainWindow.h>

class CEnvDetectInfo;

class DTEnvCheckDlg : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    // Throws std::bad_alloc when the dialog cannot be built.
    DTEnvCheckDlg(CEnvDetectInfo* pInfo, QWidget* parent = nullptr);

    CEnvDetectInfo* detectInfo() const { return m_pInfo; }

protected:
    void changeEvent(QEvent* event) override;

private:
    bool initUI();
    void retranslateTexts();

    CEnvDetectInfo* m_pInfo = nullptr;
};
