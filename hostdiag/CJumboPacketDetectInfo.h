#pragma once

#include "CDetectInfo.h"

#include <QMap>
#include <QString>

class CJumboPacketDetectInfo : public CDetectInfo
{
public:
    ~CJumboPacketDetectInfo() override = default;

    QMap<QString, int> mapJumboState; // adapter description -> 0 off, 1 on, 2 not found
    QMap<QString, int> mapJumboSize; // adapter description -> jumbo size in bytes
};
