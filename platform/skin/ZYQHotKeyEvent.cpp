/*
 * Wraps a shortcut number in an event of type HotKeyEventType.
 */
#include "ZYQHotKeyEvent.h"

ZYQHotKeyEvent::ZYQHotKeyEvent(int shortcutType)
    : QEvent(HotKeyEventType)
    , m_shortcutType(shortcutType)
{
}
