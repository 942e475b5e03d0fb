/*
 * A radio button with QRadioButton's behaviour and the kit's styling; moc needs the QObject base
 * listed first.
 */
#pragma once

#include "ZYQCustomObject.h"

#include <QRadioButton>

class ZYQCustomRadioButton : public QRadioButton, public ZYQCustomObject
{
    Q_OBJECT
public:
    explicit ZYQCustomRadioButton(QWidget* parent = nullptr, int style = 0);
    explicit ZYQCustomRadioButton(const QString& text, QWidget* parent = nullptr, int style = 0);
};
