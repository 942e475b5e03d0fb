#ifndef QABOUTDLG_H
#define QABOUTDLG_H

#include "ZYQCustomMainWindow.h"

class QLabel;

// The "About" dialog: the client's name and version; run with the kit's exec.
class QAboutDlg : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    explicit QAboutDlg(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();

    QLabel* m_pText = nullptr;
};

#endif // QABOUTDLG_H
