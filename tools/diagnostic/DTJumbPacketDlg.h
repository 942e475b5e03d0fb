#pragma once
// The jumbo frame dialog of item 256.
// It shows the check result it is handed and does not own it.

#include <ZYQCustomMainWindow.h>

class CJumboPacketDetectInfo;

class DTJumbPacketDlg : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    // Throws std::bad_alloc when the dialog cannot be built.
    DTJumbPacketDlg(CJumboPacketDetectInfo* pInfo, QWidget* parent = nullptr);

    CJumboPacketDetectInfo* detectInfo() const { return m_pInfo; }

protected:
    void changeEvent(QEvent* event) override;

private:
    bool initUI();
    void retranslateTexts();

    CJumboPacketDetectInfo* m_pInfo = nullptr;
};
