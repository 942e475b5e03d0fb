#pragma once

#include <QKeyEvent>
#include <QWheelEvent>
#include <QWidget>

// When a step (arrow button, arrow key, wheel) has settled, so spin boxes and sliders commit
// once per user action rather than once per value change.
class ZYQStepCommit
{
public:
    void stepped() { m_pending = true; }
    // True once after a step, when the action that made it has ended.
    bool settle()
    {
        const bool pending = m_pending;
        m_pending = false;
        return pending;
    }
    static bool isCommitKey(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }
    // A value control takes the wheel only once the user has given it focus; the
    // wheel alone gives none, so that rolling over a page scrolls the page.
    static void wheelOnlyWithFocus(QWidget* w) { w->setFocusPolicy(Qt::StrongFocus); }
    // True when the event goes on to the parent (the scrolled view) instead.
    static bool passWheelOn(const QWidget* w, QWheelEvent* e)
    {
        if (w->hasFocus())
            return false;
        e->ignore();
        return true;
    }

private:
    bool m_pending = false;
};
