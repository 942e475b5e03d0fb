#pragma once
// The USB device tree of item 512, shown as a dialog or, in text mode, only turned
// into the report's lines. It borrows the record and its tree.

#include <ZYQCustomMainWindow.h>

#include <QStringList>

class CUsbBasicDetectInfo;

class DTUsbBasicInfoDlg : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    // Throws std::bad_alloc when the dialog cannot be built (a null record too).
    DTUsbBasicInfoDlg(CUsbBasicDetectInfo* pDetectInfo, bool bTextOnly, QWidget* parent = nullptr);

    // The text form of the whole tree; empty while the record holds no tree.
    QStringList getTreeText();
    bool isTextOnly() const { return bTextOnly; }

protected:
    void changeEvent(QEvent* event) override;

private:
    bool initUI();
    void retranslateTexts();

    bool bTextOnly = false;
    QStringList m_lines;
    CUsbBasicDetectInfo* m_pDetectInfo = nullptr;
};
