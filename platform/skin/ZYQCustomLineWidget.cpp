/*
 * Paints a separator in the colour that the object's background-color style value names, either as
 * a filled rectangle or as a dashed line through the middle.
 */
#include "ZYQCustomLineWidget.h"

#include <QPainter>

namespace {
const QColor kDefaultLine(0x4a, 0x4a, 0x4e);
}

ZYQCustomLineWidget::ZYQCustomLineWidget(int lineType, QWidget* parent)
    : QWidget(parent)
    , ZYQCustomObject(this)
    , m_lineType(lineType)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QColor ZYQCustomLineWidget::lineColor() const
{
    // An empty or unreadable colour string makes an invalid QColor, which selects the default
    // grey.
    const QColor c(cStyleValue(QStringLiteral("background-color")));
    return c.isValid() ? c : kDefaultLine;
}

QSize ZYQCustomLineWidget::sizeHint() const
{
    return QSize(20, 1);
}

void ZYQCustomLineWidget::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    // Painted by hand: the background rule only names the colour, and a dotted line is no fill.
    QPainter painter(this);
    const bool horizontal = width() >= height();
    if (m_lineType == SolidLine) {
        painter.fillRect(rect(), lineColor());
        return;
    }
    QPen pen(lineColor(), 1, Qt::CustomDashLine);
    // Dash lengths count in pen widths; at width 1 this gives two pixels drawn and two left out.
    pen.setDashPattern({2, 2});
    painter.setPen(pen);
    if (horizontal)
        painter.drawLine(0, height() / 2, width(), height() / 2);
    else
        painter.drawLine(width() / 2, 0, width() / 2, height());
}
