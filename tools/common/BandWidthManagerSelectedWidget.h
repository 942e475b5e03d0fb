#ifndef BANDWIDTHMANAGERSELECTEDWIDGET_H
#define BANDWIDTHMANAGERSELECTEDWIDGET_H

#include "ToolColumnSelectedWidget.h"

// The column choice popup of the bandwidth manager.
class BandWidthManagerSelectedWidget : public ToolColumnSelectedWidget
{
    Q_OBJECT
public:
    explicit BandWidthManagerSelectedWidget(QWidget* parent = nullptr);
};

#endif // BANDWIDTHMANAGERSELECTEDWIDGET_H
