/*
 * Gives the log viewer its column popup by passing six texts, a storage key, default flags and two
 * widths to the shared base class.
 */
#include "LogViewerSelectedWidget.h"

#include <QtGlobal>

LogViewerSelectedWidget::LogViewerSelectedWidget(QWidget* parent)
    : ToolColumnSelectedWidget(parent, "LogViewerSelectedWidget",
        {
            QT_TRANSLATE_NOOP("LogViewerSelectedWidget", "Type"),
            QT_TRANSLATE_NOOP("LogViewerSelectedWidget", "Time"),
            QT_TRANSLATE_NOOP("LogViewerSelectedWidget", "Content"),
            QT_TRANSLATE_NOOP("LogViewerSelectedWidget", "Source"),
            QT_TRANSLATE_NOOP("LogViewerSelectedWidget", "ProcessName"),
            QT_TRANSLATE_NOOP("LogViewerSelectedWidget", "ProcessID"),
        },
        QStringLiteral("View/MultiLogViewerShowFlage"), 63, 153, 119)
{
    // Comes last, when the base part already holds the key.
    readShowFlags();
}
