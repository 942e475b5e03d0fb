/*
 * Separates changing a value from committing it: stepBy notes a step in m_commit, and a key
 * release, mouse release or handled wheel event then emits SigSaveParam if settle() returns true.
 * A commit key emits it at once. The Qt base handler runs before any signal, so receivers see the
 * updated spin box.
 */
#include "ZYQCustomDoubleSpinBox.h"

#include <QLineEdit>

ZYQCustomDoubleSpinBox::ZYQCustomDoubleSpinBox(QWidget* parent, int style)
    : QDoubleSpinBox(parent)
    , ZYQCustomObject(this)
{
    setProperty("StyleSelector", QString::number(style));
    ZYQStepCommit::wheelOnlyWithFocus(this);
}

ZYQCustomDoubleSpinBox::ZYQCustomDoubleSpinBox(QWidget* parent, const QString& style)
    : ZYQCustomDoubleSpinBox(parent)
{
    // Replaces the "0" that the delegated constructor has just stored.
    setProperty("StyleSelector", style);
}

void ZYQCustomDoubleSpinBox::stepBy(int steps)
{
    QDoubleSpinBox::stepBy(steps);
    m_commit.stepped();
}

void ZYQCustomDoubleSpinBox::keyPressEvent(QKeyEvent* event)
{
    QDoubleSpinBox::keyPressEvent(event);
    if (ZYQStepCommit::isCommitKey(event)) {
        // Enter commits the value; it must not also press the dialog's default button.
        event->accept();
        emit SigSaveParam();
    }
}

void ZYQCustomDoubleSpinBox::keyReleaseEvent(QKeyEvent* event)
{
    QDoubleSpinBox::keyReleaseEvent(event);
    // Auto-repeat releases do not reach settle(), so holding an arrow key saves once it is really
    // let go, not at every repeat.
    if (!event->isAutoRepeat() && m_commit.settle())
        emit SigSaveParam();
}

void ZYQCustomDoubleSpinBox::mouseReleaseEvent(QMouseEvent* event)
{
    QDoubleSpinBox::mouseReleaseEvent(event);
    if (m_commit.settle())
        emit SigSaveParam();
}

void ZYQCustomDoubleSpinBox::wheelEvent(QWheelEvent* event)
{
    if (ZYQStepCommit::passWheelOn(this, event))
        return;
    QDoubleSpinBox::wheelEvent(event);
    if (m_commit.settle())
        emit SigSaveParam();
}

void ZYQCustomDoubleSpinBox::focusInEvent(QFocusEvent* event)
{
    QDoubleSpinBox::focusInEvent(event);
    emit SigForceIn();
}

void ZYQCustomDoubleSpinBox::focusOutEvent(QFocusEvent* event)
{
    QDoubleSpinBox::focusOutEvent(event);
    emit SigForceOut();
}
