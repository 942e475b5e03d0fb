#ifndef YVSGVSPSETDLG_H
#define YVSGVSPSETDLG_H

#include "YVSCameraSettingDlg.h"

// The GVSP settings of an open GigE Vision camera.
class YVSGVSPSetDlg : public YVSCameraSettingDlg
{
    Q_OBJECT
public:
    explicit YVSGVSPSetDlg(long lCameraID, QWidget* parent = nullptr)
        : YVSCameraSettingDlg(lCameraID, "YVSGVSPSetDlg", QT_TRANSLATE_NOOP("YVSGVSPSetDlg", "GVSP Settings"), parent)
    {
    }
};

#endif // YVSGVSPSETDLG_H
