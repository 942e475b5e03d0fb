/*
 * Supplies the IP configurator's ten column texts, its storage key, default flags and two popup
 * widths to the shared base class, then has the flags read.
 */
#include "IPConfiguratorSelectedWidget.h"

#include <QtGlobal>

IPConfiguratorSelectedWidget::IPConfiguratorSelectedWidget(QWidget* parent)
    : ToolColumnSelectedWidget(parent, "IPConfiguratorSelectedWidget",
        {
            QT_TRANSLATE_NOOP("IPConfiguratorSelectedWidget", "Model Name"),
            QT_TRANSLATE_NOOP("IPConfiguratorSelectedWidget", "Device User ID"),
            QT_TRANSLATE_NOOP("IPConfiguratorSelectedWidget", "Serial Number"),
            QT_TRANSLATE_NOOP("IPConfiguratorSelectedWidget", "MAC Address"),
            QT_TRANSLATE_NOOP("IPConfiguratorSelectedWidget", "Status"),
            QT_TRANSLATE_NOOP("IPConfiguratorSelectedWidget", "IP Configuration"),
            QT_TRANSLATE_NOOP("IPConfiguratorSelectedWidget", "IP Address"),
            QT_TRANSLATE_NOOP("IPConfiguratorSelectedWidget", "Subnet Mask"),
            QT_TRANSLATE_NOOP("IPConfiguratorSelectedWidget", "Gateway"),
            QT_TRANSLATE_NOOP("IPConfiguratorSelectedWidget", "Config Status"),
        },
        QStringLiteral("View/MultiIPConfiguratorShowFlage"), 757, 174, 134)
{
    // The read waits for this body because the loadShowFlags() override and its key exist only
    // after the ToolColumnSelectedWidget constructor has finished.
    readShowFlags();
}
