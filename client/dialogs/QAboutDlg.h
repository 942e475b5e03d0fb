#ifndef QABOUTDLG_H
#define QABOUTDLG_H

#include "ZYQCustomMainWindow.h"

class QVBoxLayout;
class ZYQCustomLabel;

// The "About" dialog: the client's icon, name and version, its edition and the
// edition's build; run with the kit's exec.
class QAboutDlg : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    explicit QAboutDlg(QWidget* parent = nullptr);

    // The compiler's date ("Apr  8 2022") as yyyyMMdd; empty when it does not
    // split into three or four parts.
    static QString buildDate(const QString& strCompilerDate);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();

    ZYQCustomLabel* m_pIcon = nullptr;
    ZYQCustomLabel* m_pTitle = nullptr;
    ZYQCustomLabel* m_pEdition = nullptr;
    ZYQCustomLabel* m_pVersion = nullptr;
    QVBoxLayout* m_pMainLayout = nullptr;
};

#endif // QABOUTDLG_H
