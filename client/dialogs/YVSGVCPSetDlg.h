#ifndef YVSGVCPSETDLG_H
#define YVSGVCPSETDLG_H

#include "YVSCameraSettingDlg.h"

// The GVCP settings of an open GigE Vision camera.
class YVSGVCPSetDlg : public YVSCameraSettingDlg
{
    Q_OBJECT
public:
    explicit YVSGVCPSetDlg(long lCameraID, QWidget* parent = nullptr)
        : YVSCameraSettingDlg(lCameraID, "YVSGVCPSetDlg", QT_TRANSLATE_NOOP("YVSGVCPSetDlg", "GVCP Settings"), parent)
    {
    }
};

#endif // YVSGVCPSETDLG_H
