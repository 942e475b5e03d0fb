#ifndef YVSGVSPSETDLG_H
#define YVSGVSPSETDLG_H

#include "YVSTransportSetDlg.h"

// The stream channel timeout of an open GigE Vision camera.
class YVSGVSPSetDlg : public YVSTransportSetDlg
{
    Q_OBJECT
public:
    explicit YVSGVSPSetDlg(long lCameraID, QWidget* parent = nullptr);
};

#endif // YVSGVSPSETDLG_H
