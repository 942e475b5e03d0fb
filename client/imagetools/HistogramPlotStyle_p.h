#ifndef HISTOGRAMPLOTSTYLE_P_H
#define HISTOGRAMPLOTSTYLE_P_H

#include "AxisFixedPixelTicker.h"

#include <qcustomplot.h>

// What the histogram window's plot and its sub-plot share: a filled line
// graph per channel row, grey axes and the value-axis ticker.
inline void addChannelGraph(QCustomPlot* pPlot, const QColor& colour)
{
    QCPGraph* pGraph = pPlot->addGraph();
    pGraph->setPen(QPen(colour));
    pGraph->setBrush(QBrush(colour, Qt::SolidPattern));
    pGraph->setLineStyle(QCPGraph::lsLine);
}

inline void styleHistogramAxes(QCustomPlot* pPlot)
{
    for (QCPAxis* pAxis : {pPlot->xAxis, pPlot->yAxis}) {
        pAxis->setBasePen(QPen(Qt::gray));
        pAxis->setTickPen(QPen(Qt::gray));
        pAxis->setSubTickPen(QPen(Qt::gray));
        pAxis->setTickLabelColor(Qt::gray);
        pAxis->setSubTicks(false);
    }
    pPlot->xAxis->setLabelColor(Qt::gray);
    pPlot->yAxis->setTicker(QSharedPointer<QCPAxisTicker>(new AxisFixedPixelTicker(pPlot->yAxis)));
    pPlot->xAxis->grid()->setVisible(false);
    // A dark plot: the translucent channel colours and the grey tick labels read on it.
    pPlot->setBackground(QBrush(QColor(QStringLiteral("#262626"))));
}

#endif // HISTOGRAMPLOTSTYLE_P_H
