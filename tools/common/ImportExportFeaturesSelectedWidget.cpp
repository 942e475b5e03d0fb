/*
 * Gives the feature import/export tool its column popup: seven texts, a storage key, default flags
 * and two widths for the shared base class. "Port ID" is first, so setPortIdBoxVisible() acts on
 * it.
 */
#include "ImportExportFeaturesSelectedWidget.h"

#include <QtGlobal>

ImportExportFeaturesSelectedWidget::ImportExportFeaturesSelectedWidget(QWidget* parent)
    : ToolColumnSelectedWidget(parent, "ImportExportFeaturesSelectedWidget",
        {
            QT_TRANSLATE_NOOP("ImportExportFeaturesSelectedWidget", "Port ID"),
            QT_TRANSLATE_NOOP("ImportExportFeaturesSelectedWidget", "Model Name"),
            QT_TRANSLATE_NOOP("ImportExportFeaturesSelectedWidget", "Device User ID"),
            QT_TRANSLATE_NOOP("ImportExportFeaturesSelectedWidget", "Serial Number"),
            QT_TRANSLATE_NOOP("ImportExportFeaturesSelectedWidget", "MAC Address"),
            QT_TRANSLATE_NOOP("ImportExportFeaturesSelectedWidget", "Status"),
            QT_TRANSLATE_NOOP("ImportExportFeaturesSelectedWidget", "Operation Status"),
        },
        QStringLiteral("View/MultiImportExportFeaturesShowFlage"), 107, 176, 134)
{
    // Needs the finished base part, whose key and default loadShowFlags() uses.
    readShowFlags();
}
