#pragma once

#include "ZYQCustomObject.h"

#include <QWidget>

// A plain styled box: background, border and radius come from the kit setters.
class ZYQCustomWidget : public QWidget, public ZYQCustomObject
{
    Q_OBJECT
public:
    explicit ZYQCustomWidget(QWidget* parent = nullptr, int style = 0);

protected:
    void paintEvent(QPaintEvent* event) override;
};
