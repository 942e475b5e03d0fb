/*
 * Paints a picture with a rounded field of one colour on top. The constructor builds the outline
 * once, and paintEvent stretches it to the current size.
 */
#include "YVSRectRoundWidget.h"

#include <QPainter>

YVSRectRoundWidget::YVSRectRoundWidget(QWidget* parent)
    : QWidget(parent)
{
    // A 100 x 100 design space, scaled to the widget when painted.
    m_path.moveTo(90, 20);
    // Angles are in degrees, counter-clockwise from three o'clock: this arc runs from (90, 20) to
    // (85, 15).
    m_path.arcTo(QRectF(80, 15, 10, 10), 0, 90);
    m_path.lineTo(15, 15);
    m_path.arcTo(QRectF(10, 15, 10, 10), 90, 90);
    m_path.lineTo(10, 20);
    m_path.arcTo(QRectF(10, 75, 10, 10), 180, 90);
    m_path.lineTo(85, 85);
    m_path.arcTo(QRectF(80, 75, 10, 10), 270, 90);
    m_path.closeSubpath();
}

YVSRectRoundWidget::~YVSRectRoundWidget() = default;

void YVSRectRoundWidget::setPixmap(const QPixmap& pixmap)
{
    m_pixmap = pixmap;
    setFixedSize(pixmap.size());
    update();
}

void YVSRectRoundWidget::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void YVSRectRoundWidget::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.drawPixmap(rect(), m_pixmap);
    // Scaling comes after the picture, which already fills the widget and must not be scaled
    // again.
    painter.scale(width() / 100.0, height() / 100.0);
    painter.fillPath(m_path, QBrush(m_color));
}
