#ifndef YVSUSBTRANSFERSETDLG_H
#define YVSUSBTRANSFERSETDLG_H

#include "YVSTransportSetDlg.h"

// The transfer size (shown in KB) and transfer channels of an open USB3 Vision camera.
class YVSUSBTransferSetDlg : public YVSTransportSetDlg
{
    Q_OBJECT
public:
    explicit YVSUSBTransferSetDlg(long lCameraID, QWidget* parent = nullptr);
};

#endif // YVSUSBTRANSFERSETDLG_H
