/*
 * A QGroupBox that is also a ZYQCustomObject and takes a style number, 0 by default.
 */
#pragma once

#include "ZYQCustomObject.h"

#include <QGroupBox>

class ZYQCustomGroupBox : public QGroupBox, public ZYQCustomObject
{
    Q_OBJECT
public:
    explicit ZYQCustomGroupBox(QWidget* parent = nullptr, int style = 0);
    explicit ZYQCustomGroupBox(const QString& title, QWidget* parent = nullptr, int style = 0);
};
