/*
 * Works out ticks, sub-ticks and labels for the range the plot asks for. generate() branches on
 * the scale type: a logarithmic axis gets values read back from evenly spaced pixels, a linear one
 * gets a step from getTickStep() that goes through the base class's vector helpers. Both branches
 * end in the same label creation, and without an axis the outputs stay untouched.
 */
#include "AxisFixedPixelTicker.h"

#include <cmath>

AxisFixedPixelTicker::AxisFixedPixelTicker(QCPAxis* axis)
    : m_pAxis(axis)
{
}

AxisFixedPixelTicker::~AxisFixedPixelTicker() = default;

double AxisFixedPixelTicker::getTickStep(const QCPRange& range)
{
    // A range of 0 to 1000 gives 1000 / 4 / 10 = 25, so a step of 250; a width under 40 gives 0,
    // which generate() has to replace.
    if (m_pAxis && m_nSegments > 0)
        return std::floor((range.upper - range.lower) / m_nSegments / 10) * 10;
    return QCPAxisTicker::getTickStep(range);
}

void AxisFixedPixelTicker::generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
    QVector<double>& ticks, QVector<double>* subTicks, QVector<QString>* tickLabels)
{
    if (!m_pAxis)
        return;
    if (m_pAxis->scaleType() == QCPAxis::stLogarithmic) {
        const QRect rc = m_pAxis->axisRect()->rect();
        const bool vertical = m_pAxis->orientation() == Qt::Vertical;
        const int length = vertical ? rc.bottom() - rc.top() + 1 : rc.right() - rc.left() + 1;
        const int g = length / m_nSegments;
        ticks.clear();
        for (int n = m_nSegments - 1; n >= 0; --n) {
            const double v = std::floor(m_pAxis->pixelToCoord(n * g) / 10) * 10;
            if (v > range.upper) {
                ticks.append(range.upper);
                break;
            }
            if (v < range.lower) {
                ticks.append(range.lower);
                break;
            }
            ticks.append(v);
        }
    } else {
        double step = getTickStep(range);
        // Narrow ranges: a quarter of the range, whole where it can be.
        if (step <= 0)
            step = std::floor(range.size() / m_nSegments);
        if (step <= 0)
            step = range.size() / m_nSegments;
        if (step <= 0) {
            ticks = {range.lower};
        } else {
            ticks = createTickVector(step, range);
            // One tick beyond each end is kept for now, so the sub-ticks also fill the stretches
            // outside the first and last visible tick.
            trimTicks(range, ticks, true);
        }
        if (subTicks) {
            if (!ticks.isEmpty() && step > 0) {
                *subTicks = createSubTickVector(getSubTickCount(step), ticks);
                trimTicks(range, *subTicks, false);
            } else {
                subTicks->clear();
            }
        }
        trimTicks(range, ticks, false);
        if (!ticks.isEmpty() && range.upper > ticks.last())
            ticks.last() = range.upper;
    }
    if (tickLabels)
        *tickLabels = createLabelVector(ticks, locale, formatChar, precision);
}
