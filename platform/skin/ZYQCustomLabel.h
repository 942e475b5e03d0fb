/*
 * A QLabel that is also a ZYQCustomObject, with a style number, 0 by default.
 */
#pragma once

#include "ZYQCustomObject.h"

#include <QLabel>

class ZYQCustomLabel : public QLabel, public ZYQCustomObject
{
    Q_OBJECT
public:
    explicit ZYQCustomLabel(QWidget* parent = nullptr, int style = 0);
    explicit ZYQCustomLabel(const QString& text, QWidget* parent = nullptr, int style = 0);
};
