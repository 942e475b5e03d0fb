#ifndef QRENDERWIDGET_H
#define QRENDERWIDGET_H

#include <QWidget>

// The render view of one image source: a camera (id 0 or more), the placeholder
// without camera (-1) or a local file (below -1). The id is fixed for its life.
class QRenderWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QRenderWidget(int lCameraID, QWidget* parent = nullptr);
    ~QRenderWidget() override;

    int GetCameraId() const { return m_lCameraID; }

private:
    const int m_lCameraID;
};

#endif // QRENDERWIDGET_H
