#ifndef YVSRENAMEUSERID_H
#define YVSRENAMEUSERID_H

#include "ZYQCustomMainWindow.h"

class QLineEdit;

// Asks for a new device user ID, at most as long as the device's node allows.
class YVSRenameUserId : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    explicit YVSRenameUserId(QWidget* parent = nullptr);

    bool initUI(const QString& strCurrent, int nMaxLength);
    void releaseUI() { }
    // The edited name; empty without an editor.
    QString userId() const;
    QLineEdit* nameEdit() const { return m_pEdit; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();

    QLineEdit* m_pEdit = nullptr;
};

#endif // YVSRENAMEUSERID_H
