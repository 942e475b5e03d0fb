#ifndef IPCONFIGURATORSELECTEDWIDGET_H
#define IPCONFIGURATORSELECTEDWIDGET_H

#include "ToolColumnSelectedWidget.h"

// The column choice popup of the IP configurator.
class IPConfiguratorSelectedWidget : public ToolColumnSelectedWidget
{
    Q_OBJECT
public:
    explicit IPConfiguratorSelectedWidget(QWidget* parent = nullptr);
};

#endif // IPCONFIGURATORSELECTEDWIDGET_H
