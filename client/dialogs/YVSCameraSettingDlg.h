#ifndef YVSCAMERASETTINGDLG_H
#define YVSCAMERASETTINGDLG_H

#include "ZYQCustomMainWindow.h"

// A modal settings window of one camera whose title is translated in the
// context of the dialog built on it.
class YVSCameraSettingDlg : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    YVSCameraSettingDlg(long lCameraID, const char* pContext, const char* pTitle, QWidget* parent);
    long cameraId() const { return m_lCameraID; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();

    long m_lCameraID;
    const char* m_pContext;
    const char* m_pTitle;
};

#endif // YVSCAMERASETTINGDLG_H
