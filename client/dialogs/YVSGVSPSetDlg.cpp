/*
 * Gives the base dialog a single row, the GVSP timeout in ms, limited to 10 to 10000 and tied to
 * its QCameraTask getter and setter.
 */
#include "YVSGVSPSetDlg.h"

#include "QCameraTask.h"

YVSGVSPSetDlg::YVSGVSPSetDlg(long lCameraID, QWidget* parent)
    : YVSTransportSetDlg(lCameraID, QT_TRANSLATE_NOOP("YVSUSBTransferSetDlg", "GVSP Settings"),
        {{QT_TRANSLATE_NOOP("YVSUSBTransferSetDlg", "Timeout"), QT_TRANSLATE_NOOP("YVSUSBTransferSetDlg", "ms"), 10,
            10000, &QCameraTask::GetGigeGvspTimeout, &QCameraTask::SetGigeGvspTimeout, 0}},
        parent)
{
}
