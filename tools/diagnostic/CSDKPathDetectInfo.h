#pragma once

#include <CDetectInfo.h>

#include <QMap>
#include <QString>
#include <QStringList>

// Copies of the suite's shared libraries where the loader would take them first.
class CSDKPathDetectInfo : public CDetectInfo
{
public:
    ~CSDKPathDetectInfo() override = default;

    QMap<QString, QStringList> mapSDKPath; // library file name -> folders holding a copy
};
