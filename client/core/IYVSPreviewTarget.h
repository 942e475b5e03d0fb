#pragma once

class QRenderManager;

// What a local file's task asks of the widget that previews it (the live view's preview,
// which this library does not link).
class IYVSPreviewTarget
{
public:
    virtual ~IYVSPreviewTarget() = default;

    virtual void SetRenderManager(QRenderManager* pRenderManager) = 0;
    virtual void SetFrameSize(int nWidth, int nHeight) = 0;
};
