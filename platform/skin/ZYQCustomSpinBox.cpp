/*
 * Spin box that tells its owner through SigSaveParam when a change is finished instead of at each
 * step. stepBy notes the step in m_commit; key release, mouse release and wheel events then emit
 * the signal if settle() returns true, while a commit key emits it at once. The QSpinBox handler
 * runs before each emit, so slots read the new value.
 */
#include "ZYQCustomSpinBox.h"

#include <QLineEdit>

ZYQCustomSpinBox::ZYQCustomSpinBox(QWidget* parent, int style)
    : QSpinBox(parent)
    , ZYQCustomObject(this)
{
    setProperty("StyleSelector", QString::number(style));
    ZYQStepCommit::wheelOnlyWithFocus(this);
}

ZYQCustomSpinBox::ZYQCustomSpinBox(QWidget* parent, const QString& style)
    : ZYQCustomSpinBox(parent)
{
    setProperty("StyleSelector", style);
}

void ZYQCustomSpinBox::stepBy(int steps)
{
    QSpinBox::stepBy(steps);
    m_commit.stepped();
}

void ZYQCustomSpinBox::keyPressEvent(QKeyEvent* event)
{
    QSpinBox::keyPressEvent(event);
    if (ZYQStepCommit::isCommitKey(event)) {
        // Enter commits the value; it must not also press the dialog's default button.
        event->accept();
        emit SigSaveParam();
    }
}

void ZYQCustomSpinBox::keyReleaseEvent(QKeyEvent* event)
{
    QSpinBox::keyReleaseEvent(event);
    // A held key sends auto-repeat releases too; skipping them leaves the decision to the real
    // release.
    if (!event->isAutoRepeat() && m_commit.settle())
        emit SigSaveParam();
}

void ZYQCustomSpinBox::mouseReleaseEvent(QMouseEvent* event)
{
    QSpinBox::mouseReleaseEvent(event);
    if (m_commit.settle())
        emit SigSaveParam();
}

void ZYQCustomSpinBox::wheelEvent(QWheelEvent* event)
{
    if (ZYQStepCommit::passWheelOn(this, event))
        return;
    QSpinBox::wheelEvent(event);
    if (m_commit.settle())
        emit SigSaveParam();
}

void ZYQCustomSpinBox::focusInEvent(QFocusEvent* event)
{
    QSpinBox::focusInEvent(event);
    emit SigForceIn();
}

void ZYQCustomSpinBox::focusOutEvent(QFocusEvent* event)
{
    QSpinBox::focusOutEvent(event);
    emit SigForceOut();
}
