#ifndef LOGVIEWERSELECTEDWIDGET_H
#define LOGVIEWERSELECTEDWIDGET_H

#include "ToolColumnSelectedWidget.h"

// The column choice popup of the log viewer.
class LogViewerSelectedWidget : public ToolColumnSelectedWidget
{
    Q_OBJECT
public:
    explicit LogViewerSelectedWidget(QWidget* parent = nullptr);
};

#endif // LOGVIEWERSELECTEDWIDGET_H
