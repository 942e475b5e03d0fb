#ifndef QD3DRENDERENGINE_H
#define QD3DRENDERENGINE_H

#include "QRenderEngine.h"

#include <atomic>

// The "D3D" engine: FastRender, mono, packed mono, YUV and RGB/BGR frames as they
// come, counter-clockwise angles, a filter mode and vertical sync per port.
class QD3DRenderEngine : public QRenderEngine
{
public:
    QD3DRenderEngine();
    // The renderer's pixel format for a camera format (-1: none) and the display buffer size.
    static int PixelFormatFor(int nPixelFormat);
    static unsigned int DisplaySizeFor(int nPixelFormat, unsigned int nWidth, unsigned int nHeight);
    ~QD3DRenderEngine() override;

    bool HasHandle() const override { return m_hHandle != nullptr; }
    void DestroyHandle() override;
    const char* Kind() const override { return "D3D"; }

    unsigned int DisplaySize(int nPixelFormat, unsigned int nWidth, unsigned int nHeight) const override;
    bool UploadsAsIs(int nPixelFormat) const override;
    unsigned int Upload(const unsigned char* pData, unsigned int nWidth, unsigned int nHeight) override;
    unsigned int LastStatus() const override;

    unsigned int Display(unsigned int nPort, WId hWnd) override;
    unsigned int SetDisplayRect(unsigned int nPort, const tagFRRectF& src, const tagFRRectF& dst) override;
    bool AddSubPort(unsigned int nPort, DrawCallback pfnDraw, void* pUser) override;
    void DelSubPort(unsigned int nPort) override;
    void DrawMarker(unsigned int nPort, const tagFRRectF& marker) override;

    bool ClockwiseAngles() const override { return false; }
    float Angle() const override;
    void ResetRotation() override;
    void RotatePlus90() override;
    void RotateMinus90() override;
    void SendRotation(unsigned int nPort) override;

    // Re-creates the main port with a filter mode; false when the renderer refuses.
    bool RecreateMainPort(int nFilterMode);
    unsigned int SetVerticalSync(bool bOn);

protected:
    int RendererFormat(int nPixelFormat) const override;
    bool CreateHandle(int nRendererFormat) override;

private:
    void Turn(float fDegrees);

    std::atomic<FR_HANDLE> m_hHandle{nullptr};
    tagFRRotate m_rotate = {nullptr, 0};
    tagFRRotateItem m_rotateItem = {0, 0, 0, 0.0f};
};

#endif // QD3DRENDERENGINE_H
