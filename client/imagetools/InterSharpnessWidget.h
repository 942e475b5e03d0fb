#ifndef INTERSHARPNESSWIDGET_H
#define INTERSHARPNESSWIDGET_H

#include "ZYQCustomWidget.h"

#include <QRect>

class QTimer;

// The focus gauge: a ring filling clockwise from twelve o'clock with the
// focus value (0..100) of the displayed image. While shown it switches the
// camera's focus computation on and polls the last value every 500 ms.
class InterSharpnessWidget : public ZYQCustomWidget
{
    Q_OBJECT
public:
    InterSharpnessWidget(QWidget* parent, int nCameraID);
    ~InterSharpnessWidget() override;

    void setRingCentred(bool bCentred);
    QRect ringRect() const { return m_rcRing; }
    int value() const { return m_nValue; }
    // One poll step: shows the manager's last value.
    void poll();
    // A focus value as shown: rounded and kept within 0..100.
    static int displayValue(float fValue);
    void showValue(float fValue);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_nCameraID;
    QRect m_rcRing{QPoint(128, 6), QPoint(179, 57)};
    int m_nValue = 0;
    QTimer* m_pTimer;
};

#endif // INTERSHARPNESSWIDGET_H
