#ifndef MYQCUSTOMPLOT_H
#define MYQCUSTOMPLOT_H

#include "TipQCustomPlot.h"

// A plot whose mouse events only become signals: it neither drags nor zooms.
class MyQCustomPlot : public TipQCustomPlot
{
    Q_OBJECT
public:
    explicit MyQCustomPlot(QWidget* parent = nullptr);

signals:
    void sigMousePressEvent(QMouseEvent* event);
    void sigMouseMoveEvent(QMouseEvent* event);
    void sigMouseReleaseEvent(QMouseEvent* event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};

#endif // MYQCUSTOMPLOT_H
