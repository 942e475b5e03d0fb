#ifndef MYYVSCUSTOMSCROLLAREA_H
#define MYYVSCUSTOMSCROLLAREA_H

#include "YVSCustomScrollArea.h"

// The image-processing page's scroll area: the wheel can be switched off while
// the pointer is over the LUT editor, which uses the wheel itself.
class MyYVSCustomScrollArea : public YVSCustomScrollArea
{
    Q_OBJECT
public:
    explicit MyYVSCustomScrollArea(QWidget* parent = nullptr);

    void setWheelEnabled(bool bEnabled) { m_bWheelEnabled = bEnabled; }
    bool isWheelEnabled() const { return m_bWheelEnabled; }

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    bool m_bWheelEnabled = true;
};

#endif // MYYVSCUSTOMSCROLLAREA_H
