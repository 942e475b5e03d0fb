#ifndef CROSSLINEPLOT_H
#define CROSSLINEPLOT_H

#include <qcustomplot.h>

#include <QPen>
#include <QPoint>

// What the cross line draws and where.
struct CrossLineState {
    int nLineMode = 0; // 1 hidden; bit 2 vertical; bit 4 horizontal; 6 inside an axis rect
    double fPixelX = -1.0;
    QPoint ptMouse;
    QCPPainter* pPainter = nullptr;
    QPen pen;
    QCustomPlot* pPlot = nullptr;
};

// A vertical line on its own buffered layer that snaps to whole-number keys
// under the mouse and reports the key; linked plots share its position.
class CrossLinePlot : public QCPLayerable
{
    Q_OBJECT
public:
    explicit CrossLinePlot(QCustomPlot* plot);
    ~CrossLinePlot() override;

    void setLineMode(int nMode);
    int lineMode() const { return m_pState->nLineMode; }
    void setLinePen(const QPen& pen);
    void setCrossPos(QPoint pos, double fPixelX);
    void setLayerVisible(bool bVisible);
    bool isLineShown(int nType) const;
    int mouseX() const { return m_pState->ptMouse.x(); }
    double tick() const { return m_fTick; }
    double pixelX() const { return m_pState->fPixelX; }

    // Index of the value nearest x in ascending values; ties go to the higher index, -1 when empty.
    static int nearestIndex(const QVector<double>& values, double x);
    bool linkPlot(CrossLinePlot* other);
    bool unlinkPlot(CrossLinePlot* item);

signals:
    void DrawCrossLine(QPoint pos);
    void sigTickChanged(double fTick);

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
    void draw(QCPPainter* painter) override;

private slots:
    void MouseMoveHandle(QMouseEvent* event);

private:
    void replotLayer();
    void followOthers(int nMode, QPoint pos);

    CrossLineState* m_pState;
    double m_fTick = 0;
};

#endif // CROSSLINEPLOT_H
