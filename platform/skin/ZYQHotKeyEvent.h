#pragma once

#include <QEvent>

// A global shortcut delivered to the main window (posted by the hot-key layer, never by the kit).
class ZYQHotKeyEvent : public QEvent
{
public:
    static const QEvent::Type HotKeyEventType = static_cast<QEvent::Type>(1011);

    explicit ZYQHotKeyEvent(int shortcutType);

    int shortcutType() const { return m_shortcutType; }

private:
    int m_shortcutType = 0;
};
