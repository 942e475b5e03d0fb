#pragma once

#include "CDetectInfo.h"

#include <QString>

// The host controller driver's entry, as the last controller read gave it.
class CUSBControllerDriverInfo : public CDetectInfo
{
public:
    ~CUSBControllerDriverInfo() override = default;

    QString description;
    QString provider;
    QString date; // month-day-year, "-" separated
    QString version;
};
