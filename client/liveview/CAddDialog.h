#ifndef CADDDIALOG_H
#define CADDDIALOG_H

#include "ZYQCustomMainWindow.h"

#include <QString>
#include <QStringList>

class ZYQCustomLabel;
class ZYQCustomLineEdit;

// Asks for the name of a new custom division; refuses empty and taken names.
class CAddDialog : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    static constexpr int kMaxNameLength = 5;

    explicit CAddDialog(QWidget* parent = nullptr);

    // The name as typed (not trimmed).
    QString getName() const;
    ZYQCustomLineEdit* nameEdit() const { return m_pNameEdit; }

    // Names that may not be used; filled before the dialog runs.
    QStringList m_lstExistNames;

public slots:
    void cOnOKClicked() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();

    ZYQCustomLabel* m_pNameLabel = nullptr;
    ZYQCustomLineEdit* m_pNameEdit = nullptr;
};

#endif // CADDDIALOG_H
