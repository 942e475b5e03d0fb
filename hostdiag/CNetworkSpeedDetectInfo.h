#pragma once

#include "CDetectInfo.h"

#include <QMap>
#include <QString>

class CNetworkSpeedDetectInfo : public CDetectInfo
{
public:
    ~CNetworkSpeedDetectInfo() override = default;

    QMap<QString, int> mapSpeed; // adapter description -> link speed in Mbit/s
};
