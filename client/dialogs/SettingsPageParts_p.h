// Building blocks shared by the settings dialog's pages.
#ifndef SETTINGSPAGEPARTS_P_H
#define SETTINGSPAGEPARTS_P_H

#include "YVSInterface.h"
#include "ZYQCustom.h"
#include "ZYQCustomComboBox.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomLineWidget.h"

#include <QColor>
#include <QString>
#include <QVBoxLayout>

namespace SettingsPage {

constexpr int kRowHeight = 32;

// Sizes are chosen once, when a page is built, by the language of that moment.
inline bool isEnglish()
{
    return YVSInterface::language() == QLatin1String("ENG");
}

// The top-level layout of the General, Network, Buffer and Resend Packet pages.
inline QVBoxLayout* pageLayout(QWidget* pPage)
{
    auto* pLayout = new QVBoxLayout(pPage);
    if (isEnglish())
        pLayout->setContentsMargins(38, 26, 38, 0);
    else
        pLayout->setContentsMargins(48, 26, 48, 0);
    pLayout->setSpacing(8);
    return pLayout;
}

// A wanted colour, lightened where the dark theme would make it unreadable.
inline QColor readable(const char* pColour)
{
    return ZYQCustom::readableOn(QColor(QLatin1String(pColour)), ZYQCustom::itemViewSurfaces());
}

// A label of the given pixel size in the kit's font colour style.
inline ZYQCustomLabel* label(QWidget* parent, int nFontSize, int nColourStyle, bool bBold = false)
{
    auto* pLabel = new ZYQCustomLabel(parent);
    pLabel->cSetFontSize(nFontSize);
    pLabel->cSetFontBold(bBold);
    pLabel->cSetFontColor(ZYQCustom::fontColor(nColourStyle));
    pLabel->cSetPrivateFontFamily(ZYQCustom::globalFontFamily());
    return pLabel;
}

// A grey explanation under a row.
inline ZYQCustomLabel* note(QWidget* parent)
{
    auto* pLabel = new ZYQCustomLabel(parent);
    pLabel->cSetFontSize(12);
    pLabel->cSetFontColor(readable("#999999"));
    pLabel->cSetPrivateFontFamily(ZYQCustom::globalFontFamily());
    pLabel->setWordWrap(true);
    return pLabel;
}

inline ZYQCustomLineWidget* separator(QWidget* parent)
{
    auto* pLine = new ZYQCustomLineWidget(ZYQCustomLineWidget::SolidLine, parent);
    pLine->cSetBackgroundColor("#666666");
    pLine->setFixedHeight(1);
    return pLine;
}

// The first item whose data equals the value becomes current; no match changes nothing.
inline void selectByValue(QComboBox* pCombo, int nValue)
{
    for (int i = 0; i < pCombo->count(); ++i) {
        if (pCombo->itemData(i).toInt() == nValue) {
            pCombo->setCurrentIndex(i);
            return;
        }
    }
}

} // namespace SettingsPage

#endif // SETTINGSPAGEPARTS_P_H
