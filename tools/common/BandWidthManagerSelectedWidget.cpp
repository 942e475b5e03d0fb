/*
 * Sets up the bandwidth manager's column popup by handing its base class twelve column texts, a
 * storage key, default flags and two widths. The base side loads and stores the flags and places
 * the popup below its button, so the one step left here is the first read of the flags.
 */
#include "BandWidthManagerSelectedWidget.h"

#include <QtGlobal>

BandWidthManagerSelectedWidget::BandWidthManagerSelectedWidget(QWidget* parent)
    : ToolColumnSelectedWidget(parent, "BandWidthManagerSelectedWidget",
        {
            QT_TRANSLATE_NOOP("BandWidthManagerSelectedWidget", "Model Name"),
            QT_TRANSLATE_NOOP("BandWidthManagerSelectedWidget", "Device User ID"),
            QT_TRANSLATE_NOOP("BandWidthManagerSelectedWidget", "Serial Number"),
            QT_TRANSLATE_NOOP("BandWidthManagerSelectedWidget", "Interface Type"),
            QT_TRANSLATE_NOOP("BandWidthManagerSelectedWidget", "Bandwidth(Mbps)"),
            QT_TRANSLATE_NOOP("BandWidthManagerSelectedWidget", "Payload Sent(Mbps)"),
            QT_TRANSLATE_NOOP("BandWidthManagerSelectedWidget", "Payload Received(Mbps)"),
            QT_TRANSLATE_NOOP("BandWidthManagerSelectedWidget", "Frames Sent(fps)"),
            QT_TRANSLATE_NOOP("BandWidthManagerSelectedWidget", "Frames Received(fps)"),
            QT_TRANSLATE_NOOP("BandWidthManagerSelectedWidget", "Images"),
            QT_TRANSLATE_NOOP("BandWidthManagerSelectedWidget", "Lost Packets"),
            QT_TRANSLATE_NOOP("BandWidthManagerSelectedWidget", "Lost Frames"),
        },
        QStringLiteral("View/MultiBandWidthManagerShowFlage"), 4093, 229, 181)
{
    // Called here and not in a base constructor: by now m_key and m_default are set, and a virtual
    // call reaches the loadShowFlags() override.
    readShowFlags();
}
