// GigE Vision device facts read without opening the device, for the device tree.
#ifndef YVDEVICEPROBE_H
#define YVDEVICEPROBE_H

#include "YVCameraControl.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Unicast discovery of one GigE Vision device by address: fills a whole block
 * (host adapter address included). YV_E_NETER when nothing answers. */
int YV_GIGE_DiscoverDevice(unsigned int nIP, YV_CC_DEVICE_INFO* pstDevInfo);

/* Who controls a GigE Vision device and where its first stream goes: the
 * control privilege register and the stream channel's destination address and
 * port. Control held by this process reads as 0, and the virtual camera reports
 * 0 for all three. */
int YV_GIGE_GetControlState(
    const YV_CC_DEVICE_INFO* pstDevInfo, unsigned int* pnCcp, unsigned int* pnStreamIp, unsigned int* pnStreamPort);

#ifdef __cplusplus
}
#endif

#endif // YVDEVICEPROBE_H
