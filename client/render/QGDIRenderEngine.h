/*
 * Declares the render engine built on YvRender. It fills in the QRenderEngine interface, so
 * callers can use it without knowing which library draws. The static format and size functions
 * need no engine object, and the virtual RendererFormat and DisplaySize forward to them.
 */
#ifndef QGDIRENDERENGINE_H
#define QGDIRENDERENGINE_H

#include "QRenderEngine.h"
#include "YvRender.h"

#include <atomic>

// The "GDI" engine: YvRender, 8-bit mono and RGB24 frames, clockwise angles.
class QGDIRenderEngine : public QRenderEngine
{
public:
    QGDIRenderEngine();
    // The renderer's pixel format for a camera format (-1: none) and the display buffer size.
    static int PixelFormatFor(int nPixelFormat);
    static unsigned int DisplaySizeFor(int nPixelFormat, unsigned int nWidth, unsigned int nHeight);
    ~QGDIRenderEngine() override;

    // True from the moment CreateHandle stores the handle until DestroyHandle takes it away.
    bool HasHandle() const override { return m_hHandle != nullptr; }
    void DestroyHandle() override;
    const char* Kind() const override { return "GDI"; }

    unsigned int DisplaySize(int nPixelFormat, unsigned int nWidth, unsigned int nHeight) const override;
    bool UploadsAsIs(int nPixelFormat) const override;
    bool AppliesStoredRegion() const override { return true; }
    unsigned int Upload(const unsigned char* pData, unsigned int nWidth, unsigned int nHeight) override;

    unsigned int Display(unsigned int nPort, WId hWnd) override;
    unsigned int SetDisplayRect(unsigned int nPort, const tagFRRectF& src, const tagFRRectF& dst) override;
    bool AddSubPort(unsigned int nPort, DrawCallback pfnDraw, void* pUser) override;
    void DelSubPort(unsigned int nPort) override;
    void DrawMarker(unsigned int nPort, const tagFRRectF& marker) override;

    // Because of this RotatePlus90 lowers the stored angle and RotateMinus90 raises it.
    bool ClockwiseAngles() const override { return true; }
    float Angle() const override;
    void ResetRotation() override;
    void RotatePlus90() override;
    void RotateMinus90() override;
    void SendRotation(unsigned int nPort) override;
    void ShowRotation(WId hWnd, bool bStill) override;

protected:
    int RendererFormat(int nPixelFormat) const override;
    bool CreateHandle(int nRendererFormat) override;

private:
    // Atomic so that DestroyHandle can take and clear it in one step.
    std::atomic<YVR_HANDLE> m_hHandle{nullptr};
    // Has no initialiser here; the constructor zeroes it. Read and written under m_rotateLock.
    tagYVRRotate m_rotate;
};

#endif // QGDIRENDERENGINE_H
