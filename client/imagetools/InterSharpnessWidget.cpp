/*
 * Shows a camera's focus value as a ring with the number inside. Visibility drives everything:
 * showEvent() switches the computation on in QSharpnessManager and starts the timer, hideEvent()
 * undoes both, and each timeout takes the last value through poll() and showValue() to a repaint.
 */
#include "InterSharpnessWidget.h"

#include "QSharpnessManager.h"
#include "ZYQCustom.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace {

const int kPollMs = 500;
const int kFull = 5760; // a full circle in sixteenths of a degree

} // namespace

InterSharpnessWidget::InterSharpnessWidget(QWidget* parent, int nCameraID)
    : ZYQCustomWidget(parent)
    , m_nCameraID(nCameraID)
    , m_pTimer(new QTimer(this))
{
    setFixedSize(200, 64);
    connect(m_pTimer, &QTimer::timeout, this, &InterSharpnessWidget::poll);
    hide();
}

InterSharpnessWidget::~InterSharpnessWidget()
{
    QSharpnessManager::instance()->remove(m_nCameraID);
}

void InterSharpnessWidget::setRingCentred(bool bCentred)
{
    // Both corners are inclusive: 74 to 125 puts the ring in the middle of the 200 pixel width,
    // 128 to 179 puts it to the right.
    const int left = bCentred ? 74 : 128;
    m_rcRing = QRect(QPoint(left, 6), QPoint(left + 51, 57));
    update();
}

void InterSharpnessWidget::showEvent(QShowEvent* event)
{
    ZYQCustomWidget::showEvent(event);
    QSharpnessManager::instance()->setEnabled(m_nCameraID, true);
    m_pTimer->start(kPollMs);
}

void InterSharpnessWidget::hideEvent(QHideEvent* event)
{
    ZYQCustomWidget::hideEvent(event);
    QSharpnessManager::instance()->setEnabled(m_nCameraID, false);
    m_pTimer->stop();
}

void InterSharpnessWidget::poll()
{
    showValue(QSharpnessManager::instance()->lastValue(m_nCameraID));
}

int InterSharpnessWidget::displayValue(float fValue)
{
    return std::min(100, std::max(0, qRound(fValue)));
}

void InterSharpnessWidget::showValue(float fValue)
{
    m_nValue = displayValue(fValue);
    update();
}

void InterSharpnessWidget::paintEvent(QPaintEvent* event)
{
    ZYQCustomWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::HighQualityAntialiasing);
    QFont font(ZYQCustom::globalFontFamily());
    font.setPixelSize(18);
    painter.setFont(font);
    // Qt counts arc angles anticlockwise from three o'clock, so 1440 is twelve o'clock and a
    // negative span runs clockwise. A value of 25 gives a = 1440, a quarter turn.
    const int a = m_nValue * kFull / 100;
    QPen pen(QColor(QStringLiteral("#BEBEBE")), 3);
    if (a > 0) {
        painter.setPen(pen);
        painter.drawArc(m_rcRing, 1440, -a);
    }
    if (a < kFull) {
        pen.setColor(QColor(QStringLiteral("#3a3a3a")));
        painter.setPen(pen);
        // The dark rest starts where the bright arc ends; 7200 is twelve o'clock plus a full turn.
        // For a = 1440 it starts at 5760, three o'clock, and spans -4320 back to the top.
        painter.drawArc(m_rcRing, 7200 - a, a - kFull);
    }
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::WindowText, QColor(QStringLiteral("#D0DF00")));
    style()->drawItemText(&painter, m_rcRing, Qt::AlignHCenter | Qt::AlignVCenter, pal, true,
        QString::number(m_nValue), QPalette::WindowText);
}
