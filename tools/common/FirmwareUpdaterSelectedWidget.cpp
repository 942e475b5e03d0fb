/*
 * Builds the firmware updater's column popup, whose first box starts hidden and can be shown later
 * through setPortIdVisible(). Texts, key, default flags and widths go to the base class.
 */
#include "FirmwareUpdaterSelectedWidget.h"

#include <QtGlobal>

FirmwareUpdaterSelectedWidget::FirmwareUpdaterSelectedWidget(QWidget* parent)
    : ToolColumnSelectedWidget(parent, "FirmwareUpdaterSelectedWidget",
        {
            QT_TRANSLATE_NOOP("FirmwareUpdaterSelectedWidget", "Port ID"),
            QT_TRANSLATE_NOOP("FirmwareUpdaterSelectedWidget", "Model Name"),
            QT_TRANSLATE_NOOP("FirmwareUpdaterSelectedWidget", "Device User ID"),
            QT_TRANSLATE_NOOP("FirmwareUpdaterSelectedWidget", "Serial Number"),
            QT_TRANSLATE_NOOP("FirmwareUpdaterSelectedWidget", "MAC Address"),
            QT_TRANSLATE_NOOP("FirmwareUpdaterSelectedWidget", "Status"),
            QT_TRANSLATE_NOOP("FirmwareUpdaterSelectedWidget", "Firmware Version"),
            QT_TRANSLATE_NOOP("FirmwareUpdaterSelectedWidget", "Update Status"),
        },
        QStringLiteral("View/MultiFirmwareUpdaterShowFlage"), 235, 178, 134)
{
    // "Port ID" shows only for devices of the kind that has ports.
    setItemBoxVisible(0, false);
    // Runs once box 0 is hidden, so the flags are read with that state already in place.
    readShowFlags();
}

void FirmwareUpdaterSelectedWidget::setPortIdVisible(bool visible)
{
    // This acts on box 0, so "Port ID" must stay first in the constructor's list.
    setPortIdBoxVisible(visible);
}
