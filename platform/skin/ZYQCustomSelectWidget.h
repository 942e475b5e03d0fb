#pragma once

#include "ZYQCustomObject.h"

#include <QMap>
#include <QWidget>

class QLineEdit;
class QPushButton;

// A read-only text with a select button that emits SigSelectBtn.
class ZYQCustomSelectWidget : public QWidget, public ZYQCustomObject
{
    Q_OBJECT
public:
    explicit ZYQCustomSelectWidget(QWidget* parent = nullptr, int style = 0);

    QString text() const;
    void setText(const QString& text);
    // Status 0 normal, 1 hover, 2 pressed.
    void cSetSelectBtnImg(const QString& path, int status = 0);
    QPushButton* cSelectButton() const { return m_button; }

signals:
    void SigSelectBtn();

private:
    QLineEdit* m_edit = nullptr;
    QPushButton* m_button = nullptr;
};
