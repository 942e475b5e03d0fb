#ifndef QLUTDRAWWIDGET_H
#define QLUTDRAWWIDGET_H

#include "YVPixAlgo.h"

#include <QPoint>
#include <QVector>
#include <QWidget>

class YVSLUTThread;

// The LUT curve editor under the image-processing page's tree: a 300 x 300 widget
// drawing the camera's look-up table over a 240 x 240 plot. The table is reshaped
// as a fold line, a curve, a free line or built from gamma, contrast and
// luminance; it moves to and from the camera through its thread and to and from
// text files.
class QLUTDrawWidget : public QWidget
{
    Q_OBJECT
public:
    enum LineType { FoldLine = 0, Curve = 1, FreeLine = 2, Adaptive = 3 };
    static constexpr int kTableSize = 1024;
    static constexpr int kZoomSteps = 50;

    explicit QLUTDrawWidget(QWidget* parent = nullptr);
    ~QLUTDrawWidget() override;

    // Takes the camera, resets the curves and reloads the camera's table.
    void setCameraId(int nCameraID);
    int cameraId() const { return m_nCameraID; }
    void setLineType(int nType);
    int lineType() const { return m_nLineType; }
    void setGamma(float fGamma);
    void setContrast(float fContrast);
    void setLuminance(float fLuminance);
    float gamma() const { return m_stLutIn.gamma; }
    float contrast() const { return m_stLutIn.contrast; }
    float luminance() const { return m_stLutIn.luminance; }

    void loadFromCamera();
    void setToCamera();
    void clearLUT();
    // The points of the current type, one per index: what "Apply" and the export send.
    QVector<QPoint> currentPoints();
    // Takes a table (a file's) as the editor's LUT.
    void setLUTPoints(int nIndexMax, int nValueMax, const QVector<QPoint>& points, int nType);

    int indexMax() const { return m_nIndexMax; }
    int valueMax() const { return m_nValueMax; }
    const QVector<QPoint>& lutPoints() const { return m_lutPoints; }
    const QVector<QPoint>& foldPoints() const { return m_foldPoints; }
    const QVector<QPoint>& curvePoints() const { return m_curvePoints; }
    const QVector<QPoint>& adaptivePoints() const { return m_adaptivePoints; }
    QPoint freePoint(int nIndex) const;
    int curveMiddle() const { return m_nCurveMiddle; }
    int zoomStep() const { return m_nZoomStep; }
    float zoom() const { return m_fZoom; }
    // The visible window: index and value ranges.
    QRect visibleWindow() const;
    YVSLUTThread* thread() const { return m_pThread; }
    // The hover read-out at a widget position: "index,value".
    QString readOut(const QPoint& pos) const;

signals:
    void SigSaveToFile();
    void SigLoadFromFile();
    // The camera's "LUTIndex" changed: its feature tree should read it again.
    void SigRefreshLUTIndex(int nCameraID);

public slots:
    void UpdateLutInfo(int nIndexMax, int nValueMax, float fxRate, float fyRate);
    void OnFinshLoadFromCamera(bool bSuccess);
    void OnFinishSetToCamera(bool bSuccess);
    void OnSaveToFile();
    void OnLoadFromFile();
    void OnThreadEnd();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Plot positions, py growing upwards.
    static QPoint plotPos(const QPoint& widgetPos);
    static bool inAcceptedArea(const QPoint& plot);
    int indexAt(int px) const;
    int valueAt(int py) const;
    float valuesPerPixel() const;
    bool nearValue(int v, int w) const;
    QPoint pixelOf(int i, int v) const;
    bool visible(int i, int v) const;

    void resetFoldPoints();
    void resetCurvePoints();
    void resetFreeTable();
    void takeLUT();
    void generateCurve();
    void rebuildAdaptive();
    void releaseModule();
    QVector<QPoint> expandFoldLine() const;
    bool pressFoldPoint(const QPoint& plot);
    bool pressCurvePoint(const QPoint& plot);
    void drawFree(const QPoint& plot);
    void moveSelected(const QPoint& plot);
    void startThread(int nMode);
    void refreshLUTIndex();

    void paintLabels(QPainter& painter);
    void paintFoldLine(QPainter& painter);
    void paintColumns(QPainter& painter, const QVector<QPoint>& table);

    int m_nIndexMax = 1023;
    int m_nValueMax = 4095;
    float m_fxRate = 0.0f;
    float m_fyRate = 0.0f;
    int m_nLineType = FoldLine;
    int m_nCameraID = -1;
    bool m_bPointPressed = false;
    int m_nSelected = 0;
    QVector<QPoint> m_lutPoints;
    QVector<QPoint> m_foldPoints;
    QVector<QPoint> m_curvePoints;
    int m_nCurveMiddle = 511;
    QPoint* m_pFreeTable = nullptr;
    QVector<QPoint> m_adaptivePoints;
    bool m_bDrawing = false;
    QPoint m_pressPoint;
    YVSLUTThread* m_pThread = nullptr;
    int m_nZoomStep = 0;
    float m_zoomFactors[kZoomSteps] = {};
    float m_fZoom = 1.0f;
    int m_nVMin = 0;
    int m_nIMin = 0;
    int m_nVMax = 4095;
    int m_nIMax = 1023;

    YVPIX_ENHANCE_CREATE m_stCreate{};
    YVPIX_MEM_TAB m_memTab[YVPIX_MEM_TAB_COUNT] = {};
    YVPIX_ENHANCE_LUT_IN m_stLutIn{};
    YVPIX_ENHANCE_LUT_OUT m_stLutOut{};
    quint16* m_pTable = nullptr;
    void* m_hModule = nullptr;
};

#endif // QLUTDRAWWIDGET_H
