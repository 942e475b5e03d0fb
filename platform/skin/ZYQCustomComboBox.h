/*
 * Joins QComboBox with the kit's styling base and overrides wheel handling so that scrolling can
 * be filtered before it changes the selection.
 */
#pragma once

#include "ZYQCustomObject.h"

#include <QComboBox>

class QStyleOptionComboBox;

// Styles 1 (framed) and 2 (flat).
class ZYQCustomComboBox : public QComboBox, public ZYQCustomObject
{
    Q_OBJECT
public:
    explicit ZYQCustomComboBox(QWidget* parent = nullptr, int style = 0);

    void initComboBoxOption(QStyleOptionComboBox* option) const;

protected:
    void wheelEvent(QWheelEvent* event) override;
};
