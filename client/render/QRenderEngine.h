#ifndef QRENDERENGINE_H
#define QRENDERENGINE_H

#include "FastRender.h"

#include <QString>
#include <QtGui/qwindowdefs.h>

#include <functional>
#include <mutex>

// One renderer behind QRenderManager: its handle, the camera format the handle
// was made for and the rotation it shows. The manager picks the active engine
// and keeps the frame buffers; an engine only talks to its renderer.
class QRenderEngine
{
public:
    typedef int (*DrawCallback)(void* hHandle, unsigned int nPort, void* pUser);
    static constexpr unsigned int kMainPort = 0;
    static constexpr unsigned int kOk = 1; // FR_OK and YVR_OK
    // A renderer code for log lines.
    static QString Hex(unsigned int nCode) { return QString::number(nCode, 16); }

    // Camera pixel formats as the renderers see them.
    static bool IsMono(int nPixelFormat);
    static bool IsYuv422(int nPixelFormat);
    static bool IsBayer(int nPixelFormat);
    static bool IsBayer16(int nPixelFormat);
    // The formats the renderers show as colour once converted or decoded to RGB8.
    static bool IsColourBy3(int nPixelFormat);

    QRenderEngine() = default;
    virtual ~QRenderEngine() = default;
    QRenderEngine(const QRenderEngine&) = delete;
    QRenderEngine& operator=(const QRenderEngine&) = delete;

    // Keeps the handle while the camera format stays, else makes one for the new format.
    bool EnsureHandle(int nPixelFormat);
    // Called when the renderer refuses to initialise.
    void SetInitFailedHandler(std::function<void()> handler) { m_onInitFailed = std::move(handler); }
    virtual bool HasHandle() const = 0;
    virtual void DestroyHandle() = 0;
    // "GDI" or "D3D", for log lines.
    virtual const char* Kind() const = 0;

    // Frames: the display buffer size for a camera format, and whether the frame
    // goes to the renderer as it is (else converted to RGB8 or Mono8 first).
    virtual unsigned int DisplaySize(int nPixelFormat, unsigned int nWidth, unsigned int nHeight) const = 0;
    virtual bool UploadsAsIs(int nPixelFormat) const = 0;
    // The draw applies a region stored while no handle existed.
    virtual bool AppliesStoredRegion() const { return false; }
    virtual unsigned int Upload(const unsigned char* pData, unsigned int nWidth, unsigned int nHeight) = 0;
    virtual unsigned int LastStatus() const { return kOk; }

    // Ports.
    virtual unsigned int Display(unsigned int nPort, WId hWnd) = 0;
    virtual unsigned int SetDisplayRect(unsigned int nPort, const tagFRRectF& src, const tagFRRectF& dst) = 0;
    virtual bool AddSubPort(unsigned int nPort, DrawCallback pfnDraw, void* pUser) = 0;
    virtual void DelSubPort(unsigned int nPort) = 0;
    virtual void DrawMarker(unsigned int nPort, const tagFRRectF& marker) = 0;

    // Rotation as the renderer counts it: GDI angles turn clockwise, D3D ones the other way.
    virtual bool ClockwiseAngles() const = 0;
    virtual float Angle() const = 0;
    virtual void ResetRotation() = 0;
    virtual void RotatePlus90() = 0;
    virtual void RotateMinus90() = 0;
    virtual void SendRotation(unsigned int nPort) = 0;
    // After a turn of the main port; bStill: no new frame comes to show it.
    virtual void ShowRotation(WId hWnd, bool bStill);

protected:
    // The renderer's pixel format for a camera format; negative when it takes none.
    virtual int RendererFormat(int nPixelFormat) const = 0;
    virtual bool CreateHandle(int nRendererFormat) = 0;
    void ReportInitFailed();
    static int NoDraw(void* hHandle, unsigned int nPort, void* pUser);
    // The sub port's marker around the part the main window shows.
    static constexpr float kMarkerColour[4] = {0.8125f, 0.871f, 0.0f, 1.0f};
    static constexpr float kMarkerWidth = 2.0f;

    mutable std::mutex m_rotateLock; // the sub port's draw callback reads the angle

private:
    int m_nFormat = -1;
    std::function<void()> m_onInitFailed;
};

#endif // QRENDERENGINE_H
