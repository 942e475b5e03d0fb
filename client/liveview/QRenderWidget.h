#ifndef QRENDERWIDGET_H
#define QRENDERWIDGET_H

#include "IYVSListen.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QCameraTask;
class QPreviewWidget;
class QTimer;

// The render view of one image source: a camera (id 0 or more), the placeholder
// without camera (-1) or a local file (below -1). The id is fixed for its life.
class QRenderWidget : public QWidget, public IYVSListen
{
    Q_OBJECT
public:
    explicit QRenderWidget(int lCameraID, QWidget* parent = nullptr);
    ~QRenderWidget() override;

    int GetCameraID() const { return m_lCameraID; }
    int GetCameraId() const { return GetCameraID(); }
    QPreviewWidget* GetPreviewWidget() const { return m_pPreview; }
    // The image area the renderer draws into.
    QWidget* GetDisplayWidget() const;
    QWidget* GetCrossHelperWidget() const { return m_pCrossHelper; }
    bool HasImage() const;

    void AttachCamera();
    void AttachDisplayWindow();
    void OnStartGrabbing();
    void OnStopGrabbing();
    void ResetDisplay();
    void UpdateTitle();

    void OnNotify(int nNotifyCode, void* pParam) override;

signals:
    void SigResize();

public slots:
    void OnDispalyRateChanged(int nDisplayRate);
    void OnUpdateDisplayRect();
    void OnFrameSizeChanged(int nWidth, int nHeight);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QCameraTask* CameraTask() const;

    const int m_lCameraID;
    int m_nDisplayRate = 30;
    bool m_bLiveViewOn = true;
    QPreviewWidget* m_pPreview = nullptr;
    QPointer<QWidget> m_pCrossHelper;
};

#endif // QRENDERWIDGET_H
