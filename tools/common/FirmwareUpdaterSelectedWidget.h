#ifndef FIRMWAREUPDATERSELECTEDWIDGET_H
#define FIRMWAREUPDATERSELECTEDWIDGET_H

#include "ToolColumnSelectedWidget.h"

// The column choice popup of the firmware updater.
class FirmwareUpdaterSelectedWidget : public ToolColumnSelectedWidget
{
    Q_OBJECT
public:
    explicit FirmwareUpdaterSelectedWidget(QWidget* parent = nullptr);

    // Shows or hides the "Port ID" box, then checks "All" when every shown box is checked.
    void setPortIdVisible(bool visible);
};

#endif // FIRMWAREUPDATERSELECTEDWIDGET_H
