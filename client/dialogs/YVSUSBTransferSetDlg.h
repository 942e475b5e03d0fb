#ifndef YVSUSBTRANSFERSETDLG_H
#define YVSUSBTRANSFERSETDLG_H

#include "YVSCameraSettingDlg.h"

// The U3V transfer settings of an open USB3 Vision camera.
class YVSUSBTransferSetDlg : public YVSCameraSettingDlg
{
    Q_OBJECT
public:
    explicit YVSUSBTransferSetDlg(long lCameraID, QWidget* parent = nullptr)
        : YVSCameraSettingDlg(lCameraID, "YVSUSBTransferSetDlg",
            QT_TRANSLATE_NOOP("YVSUSBTransferSetDlg", "U3V Transfer Setting"), parent)
    {
    }
};

#endif // YVSUSBTRANSFERSETDLG_H
