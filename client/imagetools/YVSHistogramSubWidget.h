#ifndef YVSHISTOGRAMSUBWIDGET_H
#define YVSHISTOGRAMSUBWIDGET_H

#include <qcustomplot.h>

#include <QWidget>

class MyQCustomPlot;
class ZYQCustomPushButton;

// The histogram's small plot over the view's image, in place of the
// histogram window while the user draws an area of interest. Draggable inside
// the image area; its button brings the window back.
class YVSHistogramSubWidget : public QWidget
{
    Q_OBJECT
public:
    explicit YVSHistogramSubWidget(QWidget* parent = nullptr);

    MyQCustomPlot* plot() const { return m_pPlot; }
    ZYQCustomPushButton* closeButton() const { return m_pCloseButton; }

signals:
    void sigShow(bool bShow);

public slots:
    void onResize();
    void onHistogramShow(bool bShow);
    void onPlotDataIn(QVector<double> vecX, QVector<double> vecY, QCPRange stRange, int nType, bool bvisible,
        bool bIsHistogram);
    void onafterReplot();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

protected slots:
    void onMousePressEvent(QMouseEvent* event);
    void onMouseMoveEvent(QMouseEvent* event);
    void onMouseReleaseEvent(QMouseEvent* event);
    void onButtonClicked();

private:
    // The parent view's image area, in the parent's coordinates.
    QRect imageArea() const;
    QPoint clamped(QPoint pos) const;

    MyQCustomPlot* m_pPlot = nullptr;
    ZYQCustomPushButton* m_pCloseButton = nullptr;
    bool m_bDragging = false;
    QPoint m_ptDragOffset;
    bool m_bReplotPending = false;
    bool m_bFirstShow = true;
    QCPRange m_stKeyRange{0, 0};
};

#endif // YVSHISTOGRAMSUBWIDGET_H
