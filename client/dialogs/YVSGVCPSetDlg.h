#ifndef YVSGVCPSETDLG_H
#define YVSGVCPSETDLG_H

#include "YVSTransportSetDlg.h"

// The control channel settings of an open GigE Vision camera: resend count and timeout.
class YVSGVCPSetDlg : public YVSTransportSetDlg
{
    Q_OBJECT
public:
    explicit YVSGVCPSetDlg(long lCameraID, QWidget* parent = nullptr);
};

#endif // YVSGVCPSETDLG_H
