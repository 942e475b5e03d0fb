/*
 * Styles a scroll area as transparent and borderless, with ZYQCustom's style sheet 4 appended.
 */
#include "YVSCustomScrollArea.h"

#include "ZYQCustom.h"

YVSCustomScrollArea::YVSCustomScrollArea(QWidget* parent)
    : QScrollArea(parent)
{
    setStyleSheet(QStringLiteral("QScrollArea {background-color:transparent; border:0px;padding:0px;margin:0px;}")
        + ZYQCustom::styleSheet(4));
}
