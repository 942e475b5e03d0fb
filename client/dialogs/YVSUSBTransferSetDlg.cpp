/*
 * Supplies the title and the two field descriptions of the USB transfer dialog; the base class
 * does all reading, limiting and writing.
 */
#include "YVSUSBTransferSetDlg.h"

#include "QCameraTask.h"

// The size is shifted by 10, so its maximum of 20480 is written as 20971520; the channel count
// passes unshifted and has no unit.
YVSUSBTransferSetDlg::YVSUSBTransferSetDlg(long lCameraID, QWidget* parent)
    : YVSTransportSetDlg(lCameraID, QT_TRANSLATE_NOOP("YVSUSBTransferSetDlg", "U3V Transfer Setting"),
        {{QT_TRANSLATE_NOOP("YVSUSBTransferSetDlg", "Packet Size"), QT_TRANSLATE_NOOP("YVSUSBTransferSetDlg", "KB"), 64,
             20480, &QCameraTask::GetUsbTransferSize, &QCameraTask::SetUsbTransferSize, 10},
            {QT_TRANSLATE_NOOP("YVSUSBTransferSetDlg", "Streaming Channel(s)"), nullptr, 1, 10,
                &QCameraTask::GetUsbTransferWays, &QCameraTask::SetUsbTransferWays, 0}},
        parent)
{
}
