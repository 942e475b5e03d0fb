// The one painting engine behind FastRender and YvRender: a renderer handle
// with its ports. It converts an uploaded frame into a QImage it reuses, and a
// display of a port hands that image, the port's regions, rotation and drawn
// rectangles to the window's RenderTarget. Each facade keeps its own format
// table and codes and maps them onto this class.
#pragma once

#include "RenderTarget.h"

#include <QImage>
#include <QMutex>
#include <QtGui/qwindowdefs.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class RenderBackend
{
public:
    // Facade codes are errorBase + 1 + the status (errorBase + 1 is a bad handle).
    enum class Status {
        Ok,
        Param,
        Format,
        Engine,
        Port,
        NotInit,
        NoFrame,
        Window,
    };

    // Layouts of uploaded frames.
    enum class Layout {
        None,
        Mono8,
        Mono10, // 16-bit little-endian words
        Mono12,
        Mono10Packed, // GigE Vision packing: 2 pixels in 3 bytes
        Mono12Packed,
        Uyvy,
        Yuyv,
        Rgb8,
        Bgr8,
    };

    static unsigned int resultCode(Status status, unsigned int nErrorBase)
    {
        return status == Status::Ok ? 1u : nErrorBase + 1u + unsigned(status);
    }
    static unsigned int badHandleCode(unsigned int nErrorBase) { return nErrorBase + 1u; }

    // An overlay from a renderer's rectangle, RGBA colour (0..1 each) and line width.
    static RenderTarget::Overlay makeOverlay(const RenderTarget::RectF& rect, const float* pRgba, float fWidth);

    // Called while a port is displayed; may call addOverlay for that port.
    using DrawCallback = std::function<void(unsigned int nPort)>;

    RenderBackend();
    ~RenderBackend();
    RenderBackend(const RenderBackend&) = delete;
    RenderBackend& operator=(const RenderBackend&) = delete;

    // Handles: a new backend, the live backend behind a handle (null for a null
    // or destroyed one; it stays valid while the caller holds it, so a thread
    // still drawing survives a destroy), and destruction.
    static void* create();
    static std::shared_ptr<RenderBackend> fromHandle(void* hHandle);
    static bool destroy(void* hHandle);

    Status init(Layout layout);
    bool isInitialised() const;
    Status addPort(unsigned int nPort, RenderTarget::Filter filter);
    Status removePort(unsigned int nPort);
    Status setFilter(unsigned int nPort, RenderTarget::Filter filter);
    Status setVerticalSync(unsigned int nPort, bool bOn);
    Status setCallback(unsigned int nPort, DrawCallback callback);
    // A facade's C callback (handle, port, user); a null function removes it.
    using CDrawCallback = int (*)(void* hHandle, unsigned int nPort, void* pUser);
    Status setCallback(unsigned int nPort, CDrawCallback pfnCallBack, void* hHandle, void* pUser);
    Status updateFrame(const unsigned char* pData, unsigned int nWidth, unsigned int nHeight);
    Status display(unsigned int nPort, WId hWnd);
    Status setDisplayRect(
        unsigned int nPort, const RenderTarget::RectF& source, const RenderTarget::RectF& destination);
    Status setRotation(unsigned int nPort, float fAngle);
    Status addOverlay(unsigned int nPort, const RenderTarget::Overlay& overlay);
    // Last failure on a port (Ok when none, Port when the port does not exist).
    Status lastError(unsigned int nPort) const;
    // True once any port has been displayed.
    bool hasPresented() const;

private:
    struct Port {
        RenderTarget::Scene scene;
        bool verticalSync = false;
        DrawCallback callback;
        QVector<RenderTarget::Overlay> pendingOverlays;
        Status lastError = Status::Ok;
    };

    Port* port(unsigned int nPort);
    Status fail(Port* pPort, Status status);

    mutable QMutex m_lock;
    Layout m_layout = Layout::None;
    QImage* writableBuffer(const QSize& size, QImage::Format format);

    // Targets share the shown buffer instead of copying it; an upload writes
    // into a buffer no target holds any more, so buffers are reused, not
    // reallocated per frame.
    std::vector<QImage> m_buffers;
    QImage m_frame; // the latest upload, shared with m_buffers
    quint64 m_frameKey = 0;
    bool m_presented = false;
    std::map<unsigned int, Port> m_ports;
};
