#ifndef YVSTRIGGERFEATURE_H
#define YVSTRIGGERFEATURE_H

#include "IYVSFeatureWidget.h"

// The "Trigger" page: the camera's trigger and digital IO features, and an
// automatic software trigger that the camera's tree fires at a fixed interval.
class YVSTriggerFeature : public IYVSFeatureWidget
{
    Q_OBJECT
public:
    explicit YVSTriggerFeature(QWidget* parent = nullptr);

    bool setFeatureValue(const QString& strNodeType, const QString& strNodeName, const QVariant& value) override;
    void onItemDataUpdated(YVSPropertyTreeItem* pItem) override { }
    void onItemVisibleChanged(YVSPropertyTreeItem* pItem) override;
    void onCameraItemsReused() override { }
    void retranslateNames() override;
    YVSPropertyTreeItem* createItems() override;
    void onCameraItemsCreated() override { }

private:
    bool enableAutoTrigger(bool bOn);
};

#endif // YVSTRIGGERFEATURE_H
