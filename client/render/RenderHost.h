#pragma once

#include <QString>

#include <functional>

// What the render pipeline asks of the camera engine above it: the message hub, the
// saved settings and the focus value. The engine fills these in once, before its first
// render starts (client/core); an empty one means "nobody to tell" or "no settings".
struct RenderHost
{
    // The GDI engine could not start (source, message for the message log).
    std::function<void(const QString& strSource, const QString& strMsg)> initFailed;
    // The D3D engine failed on the render thread: tell the user, then stop that render.
    std::function<void(int nCameraId, const QString& strText, const QString& strCaption)> renderFailed;
    // A frame reached the display with no display-frame callback set.
    std::function<void(int nCameraId)> frameShown;
    // A frame copied for the display, for the focus value where it is on.
    std::function<void(int nCameraId, const unsigned char* pBuffer, int nWidth, int nHeight)> frameCopied;
    // The FastRender mode and vertical sync of the settings; false when they cannot be read.
    std::function<bool(int* pMode, bool* pVerticalSync)> frSettings;

    static RenderHost& Get();
};
