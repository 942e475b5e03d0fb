/*
 * Paints a flat transfer bar from byte counts its owner sets; hiding it resets them, so a reused
 * bar starts empty.
 */
#include "YVSFileAccessProgress.h"

#include <QColor>
#include <QPainter>
#include <QRect>

YVSFileAccessProgress::YVSFileAccessProgress(QWidget* parent)
    : QProgressBar(parent)
{
}

void YVSFileAccessProgress::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(rect(), QColor(QStringLiteral("#E5E5E5")));
    if (m_nTotalBytes > 0) {
        // 50 of 200 bytes on a 400 pixel bar fill 100 pixels; integer division would give 0 until
        // the end.
        const int nWidth = static_cast<int>(double(m_nCompletedBytes) / double(m_nTotalBytes) * width());
        painter.fillRect(QRect(0, 0, nWidth, height()), QColor(QStringLiteral("#3E86E3")));
    }
}

void YVSFileAccessProgress::hideEvent(QHideEvent* event)
{
    m_nTotalBytes = 0;
    m_nCompletedBytes = 0;
    update();
    QProgressBar::hideEvent(event);
}
