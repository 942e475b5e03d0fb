#ifndef IMPORTEXPORTFEATURESSELECTEDWIDGET_H
#define IMPORTEXPORTFEATURESSELECTEDWIDGET_H

#include "ToolColumnSelectedWidget.h"

// The column choice popup of the feature import/export tool.
class ImportExportFeaturesSelectedWidget : public ToolColumnSelectedWidget
{
    Q_OBJECT
public:
    explicit ImportExportFeaturesSelectedWidget(QWidget* parent = nullptr);
};

#endif // IMPORTEXPORTFEATURESSELECTEDWIDGET_H
