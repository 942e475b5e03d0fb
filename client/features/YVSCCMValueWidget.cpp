/*
 * Builds the cell as a single line edit filling a thin margin; it starts disabled at 0.0000.
 */
#include "YVSCCMValueWidget.h"

#include "QPropertyLineEdit.h"

#include <QHBoxLayout>

YVSCCMValueWidget::YVSCCMValueWidget(int nIndex, QWidget* parent)
    : QWidget(parent)
{
    auto* pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(0, 2, 6, 2);
    m_pLineEdit = new QPropertyLineEdit(this);
    m_pLineEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pLineEdit->setEnabled(false);
    // The upper bound is passed first.
    m_pLineEdit->setFloatRange(4.0f, -4.0f);
    m_pLineEdit->setValueText(QStringLiteral("0.0000"), QPropertyLineEdit::TypeFloat);
    // Stored as text, so index 5 is carried as "5".
    m_pLineEdit->cSetUserData(QString::number(nIndex));
    pLayout->addWidget(m_pLineEdit);
}
