/*
 * Joins a read-only field and a folder button in one row, the field taking the spare width. A
 * click on the button is passed straight on as SigSelectBtn; nothing here picks a file or changes
 * the text, so the receiver has to call setText with the result.
 */
#include "ZYQCustomSelectWidget.h"

#include "ZYQCustomLineEdit.h"
#include "ZYQCustomPushButton.h"

#include <QHBoxLayout>

ZYQCustomSelectWidget::ZYQCustomSelectWidget(QWidget* parent, int style)
    : QWidget(parent)
    , ZYQCustomObject(this)
{
    setProperty("StyleSelector", QString::number(style));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_edit = new ZYQCustomLineEdit(this);
    m_edit->setObjectName(QStringLiteral("ZYQSelectText"));
    m_edit->setReadOnly(true);
    auto* button = new ZYQCustomPushButton(this, 1);
    button->setObjectName(QStringLiteral("ZYQSelectButton"));
    button->setFixedSize(24, 24);
    button->setIcon(QIcon(QStringLiteral(":/SkinCtrl/icons/folder.svg")));
    m_button = button;
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    connect(m_button, &QPushButton::clicked, this, &ZYQCustomSelectWidget::SigSelectBtn);
}

QString ZYQCustomSelectWidget::text() const
{
    return m_edit->text();
}

void ZYQCustomSelectWidget::setText(const QString& text)
{
    m_edit->setText(text);
    // A text longer than the field shows its start, where a name begins.
    m_edit->setCursorPosition(0);
}

void ZYQCustomSelectWidget::cSetSelectBtnImg(const QString& path, int status)
{
    // The cast holds because the constructor creates m_button as a ZYQCustomPushButton; another
    // button type there would break it.
    static_cast<ZYQCustomPushButton*>(m_button)->cSetIcon(path, status);
}
