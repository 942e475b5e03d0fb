#ifndef YVSDEVICEINFOTREE_H
#define YVSDEVICEINFOTREE_H

#include "ZYQCustomTreeWidget.h"

// The device list's information pane: a title row per page and one row per
// field, label and value; only value cells can be selected and copied.
class YVSDeviceInfoTree : public ZYQCustomTreeWidget
{
    Q_OBJECT
public:
    explicit YVSDeviceInfoTree(QWidget* parent = nullptr);
    ~YVSDeviceInfoTree() override;

    // Public for the panel's tests of the copy rule.
    bool isItemEnableCopy(const QModelIndex& index) override;
};

#endif // YVSDEVICEINFOTREE_H
