#ifndef AXISFIXEDPIXELTICKER_H
#define AXISFIXEDPIXELTICKER_H

#include <qcustomplot.h>

// Ticks of the value axis: four segments, on a logarithmic axis at fixed pixel
// distances, on a linear one at a step that is a multiple of 10.
class AxisFixedPixelTicker : public QCPAxisTicker
{
public:
    explicit AxisFixedPixelTicker(QCPAxis* axis);
    ~AxisFixedPixelTicker() override;

    void generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
        QVector<double>& ticks, QVector<double>* subTicks, QVector<QString>* tickLabels) override;

protected:
    double getTickStep(const QCPRange& range) override;

private:
    int m_nSegments = 4;
    QCPAxis* m_pAxis = nullptr;
};

#endif // AXISFIXEDPIXELTICKER_H
