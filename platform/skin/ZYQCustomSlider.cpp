/*
 * Reports a slider's value once it has settled instead of at each movement. Mouse drags compare
 * the values at press and release; key steps are noted in m_commit and settled on key release.
 */
#include "ZYQCustomSlider.h"

#include <QMouseEvent>

ZYQCustomSlider::ZYQCustomSlider(QWidget* parent, int style)
    : ZYQCustomSlider(Qt::Horizontal, parent, style)
{
}

ZYQCustomSlider::ZYQCustomSlider(Qt::Orientation orientation, QWidget* parent, int style)
    : QSlider(orientation, parent)
    , ZYQCustomObject(this)
{
    setProperty("StyleSelector", QString::number(style));
    ZYQStepCommit::wheelOnlyWithFocus(this);
}

void ZYQCustomSlider::mousePressEvent(QMouseEvent* event)
{
    m_valueAtPress = value();
    QSlider::mousePressEvent(event);
}

void ZYQCustomSlider::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class goes first so that the comparison sees the final value.
    QSlider::mouseReleaseEvent(event);
    if (value() != m_valueAtPress)
        emit SigSaveParam();
}

void ZYQCustomSlider::wheelEvent(QWheelEvent* event)
{
    if (!ZYQStepCommit::passWheelOn(this, event))
        QSlider::wheelEvent(event);
}

void ZYQCustomSlider::keyPressEvent(QKeyEvent* event)
{
    const int before = value();
    QSlider::keyPressEvent(event);
    if (value() != before)
        m_commit.stepped();
}

void ZYQCustomSlider::keyReleaseEvent(QKeyEvent* event)
{
    QSlider::keyReleaseEvent(event);
    // A held key sends auto-repeat releases; skipping them saves once, when the key is really let
    // go.
    if (!event->isAutoRepeat() && m_commit.settle())
        emit SigSaveParam();
}

void ZYQCustomSlider::focusOutEvent(QFocusEvent* event)
{
    QSlider::focusOutEvent(event);
    emit SigForceOut();
}
