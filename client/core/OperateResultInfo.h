#pragma once

#include <QString>

// The result of one camera operation of YVSOperateCameraThread, handed over by value.
class OperateResultInfo
{
public:
    int bFailed = 1;
    int nType = 0;
    int nCameraId = -1;
    QString strBoxText; // a box is shown when not empty
    QString strBoxDetail;
    QString strLogText; // a message-log line is written when not empty
    QString strLogSource;
};
