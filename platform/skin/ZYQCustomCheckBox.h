#pragma once

#include "ZYQCustomObject.h"

#include <QCheckBox>

class QStyleOptionButton;

// Styles 1..4; 3 is the on/off switch look.
class ZYQCustomCheckBox : public QCheckBox, public ZYQCustomObject
{
    Q_OBJECT
public:
    explicit ZYQCustomCheckBox(QWidget* parent = nullptr, int style = 0);
    explicit ZYQCustomCheckBox(const QString& text, QWidget* parent = nullptr, int style = 0);

    void initCheckBoxOption(QStyleOptionButton* option) const;
    // The styling-list key of the indicator in that state, for per-state images:
    // cSetBackgroundImage(path, 0, {box->cSuffixString(Qt::Checked)}).
    QString cSuffixString(Qt::CheckState state) const;
};
