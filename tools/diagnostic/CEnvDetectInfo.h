#pragma once

#include <CDetectInfo.h>

#include <QMap>
#include <QString>
#include <QStringList>

class CEnvDetectInfo : public CDetectInfo
{
public:
    ~CEnvDetectInfo() override = default;

    QMap<QString, QString> mapEnvValue; // variable -> value found
    QMap<QString, QStringList> mapEnvNeeded; // variable -> values the repair must write
};
