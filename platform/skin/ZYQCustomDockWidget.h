#pragma once

#include "ZYQCustomQssHelper.h"

#include <QDockWidget>

// A dock with the kit's look; give it a ZYQCustomDockTitleBar through setTitleBarWidget.
class ZYQCustomDockWidget : public QDockWidget, public ZYQCustomQssHelper
{
    Q_OBJECT
public:
    explicit ZYQCustomDockWidget(QWidget* parent = nullptr, int style = 0);
    explicit ZYQCustomDockWidget(const QString& title, QWidget* parent = nullptr, int style = 0);

protected:
    void changeEvent(QEvent* event) override;
};
