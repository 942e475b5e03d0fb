/*
 * Keeps one label as a child of the plot, hidden until a value is shown, and reports the mouse
 * entering or leaving by signal.
 */
#include "TipQCustomPlot.h"

#include <QLabel>

TipQCustomPlot::TipQCustomPlot(QWidget* parent)
    : QCustomPlot(parent)
    , m_pValueTip(new QLabel(this))
{
    m_pValueTip->setWindowFlags(Qt::WindowStaysOnTopHint);
    m_pValueTip->setAlignment(Qt::AlignLeft);
    m_pValueTip->hide();
}

void TipQCustomPlot::enterEvent(QEvent* event)
{
    QCustomPlot::enterEvent(event);
    emit sigMouseIn(true);
}

void TipQCustomPlot::leaveEvent(QEvent* event)
{
    QCustomPlot::leaveEvent(event);
    emit sigMouseIn(false);
}

void TipQCustomPlot::hideValueTip()
{
    if (m_pValueTip->isVisible())
        m_pValueTip->hide();
}

void TipQCustomPlot::setValueTipStyleSheet(const QString& strStyle)
{
    m_pValueTip->setStyleSheet(strStyle);
}

void TipQCustomPlot::showValueTip(QPoint pos, const QString& strText)
{
    if (m_pValueTip->isHidden())
        m_pValueTip->show();
    if (m_pValueTip->text() != strText) {
        m_pValueTip->setText(strText);
        m_pValueTip->adjustSize();
    }
    // The label's width must already fit the new text here: in a 400 px plot, a 60 px tip asked
    // for at x 350 would end at 410, so it moves to 332.
    if (pos.x() + m_pValueTip->width() > width())
        pos.setX(width() - m_pValueTip->width() - 8);
    m_pValueTip->move(pos);
}
