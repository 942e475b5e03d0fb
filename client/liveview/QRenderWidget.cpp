#include "QRenderWidget.h"

QRenderWidget::QRenderWidget(int lCameraID, QWidget* parent)
    : QWidget(parent)
    , m_lCameraID(lCameraID)
{
}

QRenderWidget::~QRenderWidget() = default;
