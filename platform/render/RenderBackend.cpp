#include "RenderBackend.h"

#include <QHash>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

struct HandleRegistry {
    QMutex lock;
    QHash<void*, std::shared_ptr<RenderBackend>> backends;
};

HandleRegistry& handles()
{
    static HandleRegistry* s_pHandles = new HandleRegistry; // outlives static owners of handles
    return *s_pHandles;
}

// Frame keys are unique across backends, so a target shown by two handles never
// mistakes one's frame for the other's.
quint64 nextFrameKey()
{
    static std::atomic<quint64> s_key{0};
    return ++s_key;
}

inline uchar clampByte(int v)
{
    return uchar(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// ITU-R BT.601, studio range.
inline QRgb yuvToRgb(int y, int u, int v)
{
    const int c = 298 * (y - 16) + 128;
    const int d = u - 128;
    const int e = v - 128;
    return qRgb(clampByte((c + 409 * e) >> 8), clampByte((c - 100 * d - 208 * e) >> 8), clampByte((c + 516 * d) >> 8));
}

void convertMonoWords(const uchar* pSrc, QImage& dst, int shift)
{
    const int w = dst.width();
    for (int y = 0; y < dst.height(); ++y) {
        const uchar* s = pSrc + size_t(y) * w * 2;
        uchar* d = dst.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const int v = (s[2 * x] | (s[2 * x + 1] << 8)) >> shift;
            d[x] = uchar(v > 255 ? 255 : v);
        }
    }
}

// GigE Vision packed mono (10 or 12 bits): pixel pairs in 3 bytes, the high
// bits of the first pixel in byte 0 and of the second in byte 2. Pairs run on
// across rows when the width is odd.
void convertMonoPacked(const uchar* pSrc, QImage& dst)
{
    const int w = dst.width();
    for (int y = 0; y < dst.height(); ++y) {
        uchar* d = dst.scanLine(y);
        size_t n = size_t(y) * w;
        for (int x = 0; x < w; ++x, ++n)
            d[x] = pSrc[3 * (n >> 1) + ((n & 1) ? 2 : 0)];
    }
}

// 4:2:2 with the byte offsets of Y0, U, Y1 and V within a pixel pair.
void convertYuv422(const uchar* pSrc, QImage& dst, int y0, int u, int y1, int v)
{
    const int w = dst.width();
    const size_t rowBytes = size_t(w) * 2;
    for (int y = 0; y < dst.height(); ++y) {
        const uchar* s = pSrc + y * rowBytes;
        QRgb* d = reinterpret_cast<QRgb*>(dst.scanLine(y));
        int x = 0;
        for (; x + 1 < w; x += 2, s += 4, d += 2) {
            d[0] = yuvToRgb(s[y0], s[u], s[v]);
            d[1] = yuvToRgb(s[y1], s[u], s[v]);
        }
        if (x < w)
            d[0] = yuvToRgb(s[y0], s[u], s[v]);
    }
}

void copyRows(const uchar* pSrc, QImage& dst, int bytesPerPixel)
{
    const size_t rowBytes = size_t(dst.width()) * bytesPerPixel;
    if (size_t(dst.bytesPerLine()) == rowBytes) {
        std::memcpy(dst.bits(), pSrc, rowBytes * dst.height());
        return;
    }
    for (int y = 0; y < dst.height(); ++y)
        std::memcpy(dst.scanLine(y), pSrc + y * rowBytes, rowBytes);
}

QImage::Format imageFormat(RenderBackend::Layout layout)
{
    switch (layout) {
    case RenderBackend::Layout::Mono8:
    case RenderBackend::Layout::Mono10:
    case RenderBackend::Layout::Mono12:
    case RenderBackend::Layout::Mono10Packed:
    case RenderBackend::Layout::Mono12Packed:
        return QImage::Format_Grayscale8;
    case RenderBackend::Layout::Uyvy:
    case RenderBackend::Layout::Yuyv:
        return QImage::Format_RGB32;
    // Kept as uploaded: the window's scale reads the three bytes itself.
    case RenderBackend::Layout::Rgb8:
        return QImage::Format_RGB888;
    case RenderBackend::Layout::Bgr8:
        return QImage::Format_BGR888;
    case RenderBackend::Layout::None:
        break;
    }
    return QImage::Format_Invalid;
}

} // namespace

RenderTarget::Overlay RenderBackend::makeOverlay(const RenderTarget::RectF& rect, const float* pRgba, float fWidth)
{
    RenderTarget::Overlay overlay;
    overlay.rect = rect;
    overlay.colour = QColor::fromRgbF(qBound(0.0f, pRgba[0], 1.0f), qBound(0.0f, pRgba[1], 1.0f),
        qBound(0.0f, pRgba[2], 1.0f), qBound(0.0f, pRgba[3], 1.0f));
    overlay.width = fWidth;
    return overlay;
}

RenderBackend::RenderBackend() = default;
RenderBackend::~RenderBackend() = default;

void* RenderBackend::create()
{
    auto pBackend = std::make_shared<RenderBackend>();
    void* hHandle = pBackend.get();
    HandleRegistry& reg = handles();
    QMutexLocker locker(&reg.lock);
    reg.backends.insert(hHandle, std::move(pBackend));
    return hHandle;
}

std::shared_ptr<RenderBackend> RenderBackend::fromHandle(void* hHandle)
{
    if (!hHandle)
        return nullptr;
    HandleRegistry& reg = handles();
    QMutexLocker locker(&reg.lock);
    return reg.backends.value(hHandle);
}

bool RenderBackend::destroy(void* hHandle)
{
    std::shared_ptr<RenderBackend> pLast; // released outside the registry lock
    HandleRegistry& reg = handles();
    QMutexLocker locker(&reg.lock);
    pLast = reg.backends.take(hHandle);
    return pLast != nullptr;
}

RenderBackend::Status RenderBackend::init(Layout layout)
{
    if (imageFormat(layout) == QImage::Format_Invalid)
        return Status::Format;
    QMutexLocker locker(&m_lock);
    if (layout != m_layout) {
        m_frame = QImage();
        m_buffers.clear();
    }
    m_layout = layout;
    return Status::Ok;
}

bool RenderBackend::isInitialised() const
{
    QMutexLocker locker(&m_lock);
    return m_layout != Layout::None;
}

RenderBackend::Port* RenderBackend::port(unsigned int nPort)
{
    auto it = m_ports.find(nPort);
    return it == m_ports.end() ? nullptr : &it->second;
}

RenderBackend::Status RenderBackend::fail(Port* pPort, Status status)
{
    if (pPort)
        pPort->lastError = status;
    return status;
}

RenderBackend::Status RenderBackend::addPort(unsigned int nPort, RenderTarget::Filter filter)
{
    QMutexLocker locker(&m_lock);
    if (m_layout == Layout::None)
        return Status::NotInit;
    if (m_ports.count(nPort))
        return Status::Port;
    m_ports[nPort].scene.filter = filter;
    return Status::Ok;
}

RenderBackend::Status RenderBackend::removePort(unsigned int nPort)
{
    QMutexLocker locker(&m_lock);
    return m_ports.erase(nPort) ? Status::Ok : Status::Port;
}

RenderBackend::Status RenderBackend::setFilter(unsigned int nPort, RenderTarget::Filter filter)
{
    QMutexLocker locker(&m_lock);
    Port* p = port(nPort);
    if (!p)
        return Status::Port;
    p->scene.filter = filter;
    return Status::Ok;
}

RenderBackend::Status RenderBackend::setVerticalSync(unsigned int nPort, bool bOn)
{
    QMutexLocker locker(&m_lock);
    Port* p = port(nPort);
    if (!p)
        return Status::Port;
    p->verticalSync = bOn;
    return Status::Ok;
}

RenderBackend::Status RenderBackend::setCallback(unsigned int nPort, DrawCallback callback)
{
    QMutexLocker locker(&m_lock);
    Port* p = port(nPort);
    if (!p)
        return Status::Port;
    p->callback = std::move(callback);
    return Status::Ok;
}

RenderBackend::Status RenderBackend::setCallback(
    unsigned int nPort, CDrawCallback pfnCallBack, void* hHandle, void* pUser)
{
    DrawCallback callback;
    if (pfnCallBack)
        callback = [pfnCallBack, hHandle, pUser](unsigned int nDrawnPort) { pfnCallBack(hHandle, nDrawnPort, pUser); };
    return setCallback(nPort, std::move(callback));
}

RenderBackend::Status RenderBackend::updateFrame(const unsigned char* pData, unsigned int nWidth, unsigned int nHeight)
{
    QMutexLocker locker(&m_lock);
    if (m_layout == Layout::None)
        return Status::NotInit;
    if (!pData || nWidth == 0 || nHeight == 0 || nWidth > 65535 || nHeight > 65535)
        return Status::Param;
    const QImage::Format format = imageFormat(m_layout);
    const QSize size{int(nWidth), int(nHeight)};
    m_frame = QImage(); // drop our own share, so the buffer can be chosen again
    QImage* pBuffer = writableBuffer(size, format);
    if (!pBuffer)
        return Status::Param;
    QImage& frame = *pBuffer;

    switch (m_layout) {
    case Layout::Mono8:
        copyRows(pData, frame, 1);
        break;
    case Layout::Mono10:
        convertMonoWords(pData, frame, 2);
        break;
    case Layout::Mono12:
        convertMonoWords(pData, frame, 4);
        break;
    case Layout::Mono10Packed:
    case Layout::Mono12Packed:
        convertMonoPacked(pData, frame);
        break;
    case Layout::Uyvy:
        convertYuv422(pData, frame, 1, 0, 3, 2);
        break;
    case Layout::Yuyv:
        convertYuv422(pData, frame, 0, 1, 2, 3);
        break;
    case Layout::Rgb8:
    case Layout::Bgr8:
        copyRows(pData, frame, 3);
        break;
    case Layout::None:
        break;
    }
    m_frame = frame;
    m_frameKey = nextFrameKey();
    return Status::Ok;
}

QImage* RenderBackend::writableBuffer(const QSize& size, QImage::Format format)
{
    // A main and a sub window each hold one buffer; one more is being written.
    const size_t kMaxBuffers = 4;
    for (QImage& buffer : m_buffers) {
        if (buffer.size() != size || buffer.format() != format)
            buffer = QImage();
        else if (buffer.isDetached())
            return &buffer;
    }
    for (QImage& buffer : m_buffers) {
        if (buffer.isNull()) {
            buffer = QImage(size, format);
            return buffer.isNull() ? nullptr : &buffer;
        }
    }
    if (m_buffers.size() < kMaxBuffers) {
        m_buffers.emplace_back(size, format);
        return m_buffers.back().isNull() ? nullptr : &m_buffers.back();
    }
    // Every buffer still shown somewhere: write into a private copy of the first.
    m_buffers.front().detach();
    return &m_buffers.front();
}

RenderBackend::Status RenderBackend::display(unsigned int nPort, WId hWnd)
{
    DrawCallback callback;
    {
        QMutexLocker locker(&m_lock);
        if (m_layout == Layout::None)
            return Status::NotInit;
        Port* p = port(nPort);
        if (!p)
            return Status::Port;
        if (!hWnd)
            return fail(p, Status::Param);
        if (m_frame.isNull())
            return fail(p, Status::NoFrame);
        callback = p->callback;
        p->pendingOverlays.clear();
    }

    std::shared_ptr<RenderTarget> pTarget = RenderTarget::find(hWnd);
    if (!pTarget) {
        // The GUI thread attaches the window; a later display finds it.
        RenderTarget::requestAttach(hWnd);
        QMutexLocker locker(&m_lock);
        return fail(port(nPort), Status::Window);
    }

    // Without the lock: the callback draws through addOverlay.
    if (callback)
        callback(nPort);

    QMutexLocker locker(&m_lock);
    Port* p = port(nPort);
    if (!p)
        return Status::Port;
    if (m_frame.isNull())
        return fail(p, Status::NoFrame);
    RenderTarget::Scene scene = p->scene;
    scene.overlays = p->pendingOverlays;
    pTarget->present(m_frame, m_frameKey, scene);
    m_presented = true;
    p->lastError = Status::Ok;
    return Status::Ok;
}

RenderBackend::Status RenderBackend::setDisplayRect(
    unsigned int nPort, const RenderTarget::RectF& source, const RenderTarget::RectF& destination)
{
    QMutexLocker locker(&m_lock);
    Port* p = port(nPort);
    if (!p)
        return Status::Port;
    // Regions must lie inside the unit square; a rounding error at the edge is forgiven.
    const float slack = 1e-4f;
    auto fit = [slack](const RenderTarget::RectF& r, RenderTarget::RectF& out) {
        if (r.left < -slack || r.right > 1.0f + slack || r.top < -slack || r.bottom > 1.0f + slack
            || !(r.left < r.right) || !(r.top < r.bottom))
            return false;
        out = {std::max(r.left, 0.0f), std::min(r.right, 1.0f), std::max(r.top, 0.0f), std::min(r.bottom, 1.0f)};
        return true;
    };
    RenderTarget::RectF src, dst;
    if (!fit(source, src) || !fit(destination, dst))
        return fail(p, Status::Param);
    p->scene.source = src;
    p->scene.destination = dst;
    return Status::Ok;
}

RenderBackend::Status RenderBackend::setRotation(unsigned int nPort, float fAngle)
{
    QMutexLocker locker(&m_lock);
    Port* p = port(nPort);
    if (!p)
        return Status::Port;
    p->scene.angle = fAngle;
    return Status::Ok;
}

RenderBackend::Status RenderBackend::addOverlay(unsigned int nPort, const RenderTarget::Overlay& overlay)
{
    QMutexLocker locker(&m_lock);
    Port* p = port(nPort);
    if (!p)
        return Status::Port;
    if (overlay.width <= 0.0f || !overlay.colour.isValid())
        return fail(p, Status::Param);
    p->pendingOverlays.append(overlay);
    return Status::Ok;
}

RenderBackend::Status RenderBackend::lastError(unsigned int nPort) const
{
    QMutexLocker locker(&m_lock);
    auto it = m_ports.find(nPort);
    return it == m_ports.end() ? Status::Port : it->second.lastError;
}

bool RenderBackend::hasPresented() const
{
    QMutexLocker locker(&m_lock);
    return m_presented;
}
