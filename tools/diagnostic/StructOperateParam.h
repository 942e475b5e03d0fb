#pragma once
// The request of one blocking detection or repair pass (DTOperateThread::execOperate).

#include <QMap>
#include <QString>

class CDetectInfo;
class QWidget;

struct StructOperateParam {
    StructOperateParam() = default;
    // After a detection pass the results belong to the request.
    ~StructOperateParam();
    // A copy would delete the same results twice.
    StructOperateParam(const StructOperateParam&) = delete;
    StructOperateParam& operator=(const StructOperateParam&) = delete;

    bool bIsDetecting = true;
    int nItems = 0;
    QWidget* pParent = nullptr; // null: the active window
    QString strLoadingText; // empty: no loading dialog
    QMap<int, CDetectInfo*> mapDetectInfo; // repair: the caller's results; detection: the new ones
};
