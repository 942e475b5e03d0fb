// Escape on a floating overlay: leaves full screen, never closes the overlay.
#ifndef YVSOVERLAYESCAPE_P_H
#define YVSOVERLAYESCAPE_P_H

#include "ClientSignals.h"
#include "CommonInterface.h"

namespace YVSOverlayEscape {

inline void leaveFullScreen()
{
    if (!isFullScreenState(COMMONINTERFACE::GetRenderViewState()))
        return;
    // The central window lives above the live view and connects to this; absent, nothing happens.
    emit ClientSignals::instance()->leaveFullScreenRequested();
}

} // namespace YVSOverlayEscape

#endif // YVSOVERLAYESCAPE_P_H
