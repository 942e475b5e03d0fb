/*
 * Carries facts about the host as text, numbers included, beside the inherited check outcome.
 */
#pragma once

#include "CDetectInfo.h"

#include <QString>

class CSystemDetectInfo : public CDetectInfo
{
public:
    ~CSystemDetectInfo() override = default;

    QString cpu;
    QString numOfCpu;
    QString availableMemory;
    QString byteOrder;
    QString operatingSystem;
    QString graphicsChips;
    QString resolution;
};
