#ifndef IMPORTEXPORTFEATURESSELECTEDWIDGET_H
#define IMPORTEXPORTFEATURESSELECTEDWIDGET_H

#include "ToolColumnSelectedWidget.h"

// The column choice popup of the feature import/export tool.
class ImportExportFeaturesSelectedWidget : public ToolColumnSelectedWidget
{
    Q_OBJECT
public:
    explicit ImportExportFeaturesSelectedWidget(QWidget* parent = nullptr);

    // Shows or hides the "Port ID" box, then checks "All" when every shown box is checked.
    void setPortIdBoxVisible(bool visible);
};

#endif // IMPORTEXPORTFEATURESSELECTEDWIDGET_H
