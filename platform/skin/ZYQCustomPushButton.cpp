/*
 * Paints a push button as Qt does unless its icon is aligned to the top and it has both icon and
 * text; then the icon stands above the caption. paintEvent makes that choice at each repaint,
 * letting the style draw an empty button first and adding icon and text itself. textRect is
 * derived from iconRect, so moving the icon moves the caption with it.
 */
#include "ZYQCustomPushButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVariant>

namespace {

const int kIconTextGap = 2;

// Qt's push button puts an icon beside its text; a top-aligned icon stands above the text,
// both centred, so a narrow tile shows its whole caption.
bool iconOnTop(const ZYQCustomPushButton* button)
{
    return (button->cIconAlign() & Qt::AlignTop) && !button->icon().isNull() && !button->text().isEmpty();
}

} // namespace

ZYQCustomPushButton::ZYQCustomPushButton(QWidget* parent, int style)
    : QPushButton(parent)
    , ZYQCustomObject(this)
{
    setProperty("StyleSelector", QString::number(style));
    // A click leaves the keyboard focus where it was, so a field being edited does not lose it to
    // the button.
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

QRect ZYQCustomPushButton::iconRect() const
{
    const QSize icon = iconSize();
    const int content = icon.height() + kIconTextGap + fontMetrics().height();
    // Icon, gap and one text line are centred as a block: in a button 60 high, a 24 px icon and a
    // 14 px line make 40, so the icon starts at 10 and the text at 36. A button too short for the
    // block starts it at 0.
    return QRect((width() - icon.width()) / 2, qMax(0, (height() - content) / 2), icon.width(), icon.height());
}

QRect ZYQCustomPushButton::textRect() const
{
    return QRect(0, iconRect().bottom() + 1 + kIconTextGap, width(), fontMetrics().height());
}

void ZYQCustomPushButton::paintEvent(QPaintEvent* event)
{
    if (!iconOnTop(this)) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option); // the panel and border images only
    const QIcon::Mode mode = !isEnabled() ? QIcon::Disabled : underMouse() ? QIcon::Active : QIcon::Normal;
    icon().paint(&painter, iconRect(), Qt::AlignCenter, mode, isChecked() ? QIcon::On : QIcon::Off);
    painter.drawItemText(textRect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic, option.palette,
        isEnabled(), text(), QPalette::ButtonText);
}
