#pragma once
// The collector of crash dumps: copies the suite's dump files into one folder.

#include <ZYQCustomMainWindow.h>

class DTGrabDumpTool : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    // Throws std::bad_alloc when the dialog cannot be built.
    explicit DTGrabDumpTool(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    bool initUI();
    void retranslateTexts();
};
