#ifndef YVSBAUDERATESDLG_H
#define YVSBAUDERATESDLG_H

#include "YVCameraControl.h"
#include "YVSCameraSettingDlg.h"

// The baud rate of a Camera Link camera's serial link.
class YVSBauderatesDlg : public YVSCameraSettingDlg
{
    Q_OBJECT
public:
    YVSBauderatesDlg(long lCameraID, const YV_CC_DEVICE_INFO& stDeviceInfo, QWidget* parent = nullptr)
        : YVSCameraSettingDlg(
            lCameraID, "YVSBauderatesDlg", QT_TRANSLATE_NOOP("YVSBauderatesDlg", "Bauderates Setting"), parent)
        , m_stDeviceInfo(stDeviceInfo)
    {
    }

private:
    YV_CC_DEVICE_INFO m_stDeviceInfo;
};

#endif // YVSBAUDERATESDLG_H
