#pragma once

#include <QKeyEvent>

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

private:
    bool m_pending = false;
};
