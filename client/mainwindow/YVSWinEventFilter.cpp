#include "YVSWinEventFilter.h"

#include "YVSGlobalShortCut.h"

#include "CommonInterface.h"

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
    } else if (event->type() == QEvent::KeyPress && m_pShortCut && !m_pShortCut->isRegistered()
        && !COMMONINTERFACE::IsSettingDialogShown()) {
        // The keys were released while the client counted as inactive, yet the key
        // reached one of its windows: the user is typing at the client, so it acts.
        const auto* pKey = static_cast<QKeyEvent*>(event);
        if (!pKey->isAutoRepeat() && m_pShortCut->deliverKeyPress(int(pKey->modifiers()), pKey->key()))
            return true;
    }
    return QObject::eventFilter(watched, event);
}
