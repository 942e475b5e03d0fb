#include <QVariant>
#include "ZYQCustomPushButton.h"

ZYQCustomPushButton::ZYQCustomPushButton(QWidget* parent, int style)
    : QPushButton(parent)
    , ZYQCustomObject(this)
{
    setProperty("StyleSelector", QString::number(style));
    setFocusPolicy(Qt::NoFocus);
}

ZYQCustomPushButton::ZYQCustomPushButton(const QString& text, QWidget* parent, int style)
    : ZYQCustomPushButton(parent, style)
{
    setText(text);
}

void ZYQCustomPushButton::cSetControlClickEvent(bool on)
{
    m_controlClick = on;
    if (on)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}
