#ifndef QLUTDRAWWIDGET_H
#define QLUTDRAWWIDGET_H

#include <QVector>
#include <QWidget>

// The LUT curve editor under the image-processing page's tree: a 300 x 300 plot
// of the camera's look-up table. It answers its own file signals.
class QLUTDrawWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QLUTDrawWidget(QWidget* parent = nullptr);

    // Takes the camera and starts again from the identity curve.
    void setCameraId(int nCameraID);
    int cameraId() const { return m_nCameraID; }
    // 0 fold line, 1 curve, 2 free line, 3 computed from gamma, contrast and luminance.
    void setLineType(int nType);
    int lineType() const { return m_nLineType; }
    void setGamma(float fGamma);
    void setContrast(float fContrast);
    void setLuminance(float fLuminance);
    float gamma() const { return m_fGamma; }
    float contrast() const { return m_fContrast; }
    float luminance() const { return m_fLuminance; }

    void loadFromCamera();
    void setToCamera();
    void clearLUT();
    // The curve as output levels of 256 input levels.
    const QVector<int>& curve() const { return m_curve; }
    int cameraReads() const { return m_nCameraReads; }
    int cameraWrites() const { return m_nCameraWrites; }

signals:
    void SigLoadFromFile();
    void SigSaveToFile();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    int m_nCameraID = -1;
    int m_nLineType = 0;
    float m_fGamma = 1.0f;
    float m_fContrast = 0.0f;
    float m_fLuminance = 0.0f;
    int m_nCameraReads = 0;
    int m_nCameraWrites = 0;
    QVector<int> m_curve;
};

#endif // QLUTDRAWWIDGET_H
