// Escape on a floating overlay: leaves full screen, never closes the overlay.
#ifndef YVSOVERLAYESCAPE_P_H
#define YVSOVERLAYESCAPE_P_H

#include "CommonInterface.h"

#include <QMetaObject>
#include <QWidget>

namespace YVSOverlayEscape {

inline void leaveFullScreen()
{
    const int nState = COMMONINTERFACE::GetRenderViewState();
    if (nState != 1 && nState != 4 && nState != 5)
        return;
    // The central window lives above the live view: reached by name, absent does nothing.
    if (QWidget* pCentral = COMMONINTERFACE::GetCentralWindow())
        QMetaObject::invokeMethod(pCentral, "OnBtnClicked", Qt::DirectConnection, Q_ARG(int, 58));
}

} // namespace YVSOverlayEscape

#endif // YVSOVERLAYESCAPE_P_H
