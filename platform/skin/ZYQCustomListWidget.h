/*
 * A QListWidget that is also a ZYQCustomObject, with a style number.
 */
#pragma once

#include "ZYQCustomObject.h"

#include <QListWidget>

class ZYQCustomListWidget : public QListWidget, public ZYQCustomObject
{
    Q_OBJECT
public:
    explicit ZYQCustomListWidget(QWidget* parent = nullptr, int style = 0);
};
