#ifndef YVSRENAMEUSERID_H
#define YVSRENAMEUSERID_H

#include "ZYQCustomMainWindow.h"

class QHBoxLayout;
class QPropertyLineEdit;
class ZYQCustomLabel;

// Edits a device's user ID; the caller writes it. The node's limit is in bytes of
// UTF-8, so the editor cuts on a character boundary rather than refusing input.
class YVSRenameUserId : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    explicit YVSRenameUserId(QWidget* parent = nullptr);

    // nMaxLength: the node's size in bytes, its terminator included.
    bool initUI(const QString& strCurrent, int nMaxLength);
    void releaseUI() { }
    // The edited ID, at most nMaxLength - 1 bytes; empty without an editor.
    QString userId() const;
    QPropertyLineEdit* nameEdit() const { return m_pEdit; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();

    ZYQCustomLabel* m_pLabel = nullptr;
    QPropertyLineEdit* m_pEdit = nullptr;
    QHBoxLayout* m_pLayout = nullptr;
};

#endif // YVSRENAMEUSERID_H
