#include "YVSWinEventFilter.h"

#include "YVSGlobalShortCut.h"

#include <QEvent>
#include <QKeyEvent>

#include <tqos/hotkeys.h>

YVSWinEventFilter::YVSWinEventFilter(YVSGlobalShortCut* pShortCut)
    : m_pShortCut(pShortCut)
{
}

bool YVSWinEventFilter::nativeEventFilter(const QByteArray& eventType, void* message, long* result)
{
    Q_UNUSED(result)
    bool bPress = false;
    unsigned nModifiers = 0;
    unsigned nVirtualKey = 0;
    if (!tqos::hotKeyOfNativeEvent(eventType, message, &bPress, &nModifiers, &nVirtualKey))
        return false;
    // Presses and releases of a held key stop here.
    if (bPress && m_pShortCut)
        m_pShortCut->deliver(nVirtualKey, nModifiers);
    return true;
}

bool YVSWinEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && !tqos::hotKeysGrabbed()) {
        unsigned nModifiers = 0;
        unsigned nVirtualKey = 0;
        if (tqos::hotKeyOfKeyEvent(static_cast<QKeyEvent*>(event), &nModifiers, &nVirtualKey)) {
            if (m_pShortCut)
                m_pShortCut->deliver(nVirtualKey, nModifiers);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
