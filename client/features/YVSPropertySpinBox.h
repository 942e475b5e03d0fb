#ifndef YVSPROPERTYSPINBOX_H
#define YVSPROPERTYSPINBOX_H

#include "ZYQCustomDoubleSpinBox.h"

// The editor of plain integer features: a kit spin box with a range tool tip.
class YVSPropertySpinBox : public ZYQCustomDoubleSpinBox
{
    Q_OBJECT
public:
    explicit YVSPropertySpinBox(QWidget* parent = nullptr);

    static void updateRangeToolTip(QDoubleSpinBox* pBox);

protected:
    void changeEvent(QEvent* event) override;
};

#endif // YVSPROPERTYSPINBOX_H
