/*
 * Describes the GVCP resend count and timeout as rows of data, each with its limits and a
 * QCameraTask getter and setter, and leaves the rest to the base dialog.
 */
#include "YVSGVCPSetDlg.h"

#include "QCameraTask.h"

// The texts are marked for translation under YVSUSBTransferSetDlg, not under this class's name.
YVSGVCPSetDlg::YVSGVCPSetDlg(long lCameraID, QWidget* parent)
    : YVSTransportSetDlg(lCameraID, QT_TRANSLATE_NOOP("YVSUSBTransferSetDlg", "GVCP Settings"),
        {{QT_TRANSLATE_NOOP("YVSUSBTransferSetDlg", "Resending Times"), nullptr, 0, 100,
             &QCameraTask::GetGigeRetryGvcpTimes, &QCameraTask::SetGigeRetryGvcpTimes, 0},
            {QT_TRANSLATE_NOOP("YVSUSBTransferSetDlg", "Timeout"), QT_TRANSLATE_NOOP("YVSUSBTransferSetDlg", "ms"), 0,
                10000, &QCameraTask::GetGigeGvcpTimeout, &QCameraTask::SetGigeGvcpTimeout, 0}},
        parent)
{
}
