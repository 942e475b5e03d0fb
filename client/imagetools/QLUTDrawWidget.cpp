#include "QLUTDrawWidget.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

const int kLevels = 256;

} // namespace

QLUTDrawWidget::QLUTDrawWidget(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(300, 300);
    clearLUT();
}

void QLUTDrawWidget::setCameraId(int nCameraID)
{
    m_nCameraID = nCameraID;
    clearLUT();
}

void QLUTDrawWidget::setLineType(int nType)
{
    if (nType < 0 || nType > 3)
        return;
    m_nLineType = nType;
    rebuild();
}

void QLUTDrawWidget::setGamma(float fGamma)
{
    m_fGamma = fGamma;
    rebuild();
}

void QLUTDrawWidget::setContrast(float fContrast)
{
    m_fContrast = fContrast;
    rebuild();
}

void QLUTDrawWidget::setLuminance(float fLuminance)
{
    m_fLuminance = fLuminance;
    rebuild();
}

void QLUTDrawWidget::loadFromCamera()
{
    ++m_nCameraReads;
}

void QLUTDrawWidget::setToCamera()
{
    ++m_nCameraWrites;
}

void QLUTDrawWidget::clearLUT()
{
    m_curve.resize(kLevels);
    for (int i = 0; i < kLevels; ++i)
        m_curve[i] = i;
    update();
}

void QLUTDrawWidget::rebuild()
{
    if (m_nLineType != 3) {
        update();
        return;
    }
    // Gamma, then contrast around the middle and the luminance shift.
    const double gamma = m_fGamma > 0 ? m_fGamma : 1.0;
    for (int i = 0; i < kLevels; ++i) {
        double v = std::pow(i / double(kLevels - 1), 1.0 / gamma);
        v = (v - 0.5) * (1.0 + m_fContrast) + 0.5 + m_fLuminance;
        m_curve[i] = std::clamp(int(std::lround(v * (kLevels - 1))), 0, kLevels - 1);
    }
    update();
}

void QLUTDrawWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(45, 45, 48));
    painter.setPen(QColor(80, 80, 84));
    for (int i = 1; i < 4; ++i) {
        painter.drawLine(width() * i / 4, 0, width() * i / 4, height());
        painter.drawLine(0, height() * i / 4, width(), height() * i / 4);
    }
    QPainterPath path;
    for (int i = 0; i < m_curve.size(); ++i) {
        const QPointF pt(
            i * (width() - 1) / double(kLevels - 1), height() - 1 - m_curve[i] * (height() - 1) / double(kLevels - 1));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(QStringLiteral("#D0DF00")), 2));
    painter.drawPath(path);
}
