/*
 * Declares a QMenu that is also a ZYQCustomObject, constructed with or without a title.
 */
#pragma once

#include "ZYQCustomObject.h"

#include <QMenu>

class ZYQCustomMenu : public QMenu, public ZYQCustomObject
{
    Q_OBJECT
public:
    explicit ZYQCustomMenu(QWidget* parent = nullptr, int style = 0);
    explicit ZYQCustomMenu(const QString& title, QWidget* parent = nullptr, int style = 0);
};
