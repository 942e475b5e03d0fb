#ifndef YVSHISTOGRAMSUBWIDGET_H
#define YVSHISTOGRAMSUBWIDGET_H

#include <QVariant>
#include <QWidget>

// The histogram's detachable sub-plot inside the render view; it keeps the
// plot data the histogram hands out.
class YVSHistogramSubWidget : public QWidget
{
    Q_OBJECT
public:
    explicit YVSHistogramSubWidget(QWidget* parent = nullptr);

    QVariant plotData() const { return m_oPlotData; }
    int resizeCount() const { return m_nResizes; }

signals:
    void sigShow(bool bShow);

public slots:
    void onHistogramShow(bool bShow);
    void onResize() { ++m_nResizes; }
    void onPlotDataIn(QVariant oData) { m_oPlotData = oData; }

private:
    QVariant m_oPlotData;
    int m_nResizes = 0;
};

#endif // YVSHISTOGRAMSUBWIDGET_H
