// The virtual camera's device events, as a camera's message channel would
// send them: only those whose notification the user switched on.
#include "VirtualCamera.h"
#include "CamEventDispatcher.h"
#include "CamHandle_p.h"

namespace {

// EventNotification of event id 0x9000 + i sits at this address + 4 i.
const uint32_t R_EVENT_NOTIFICATION = 0x1330;
const uint32_t kNotificationOn = 1;

const char* const kEventNames[] = {"AcquisitionStart", "AcquisitionEnd", "FrameStart", "ExposureEnd"};

} // namespace

void VirtualCamera::raiseEvent(uint16_t id, uint64_t timestampNs, uint64_t blockId)
{
    if (id < kEventAcquisitionStart || id > kEventExposureEnd)
        return;
    const uint32_t index = uint32_t(id - kEventAcquisitionStart);
    if (reg(R_EVENT_NOTIFICATION + index * 4) != kNotificationOn)
        return;
    YV_EVENT_INFO event{};
    camCopyField(event.EventName, sizeof event.EventName - 1, kEventNames[index]);
    event.nEventID = id;
    event.nStreamChannel = 0;
    event.nBlockIdHigh = uint32_t(blockId >> 32);
    event.nBlockIdLow = uint32_t(blockId);
    event.nTimestampHigh = uint32_t(timestampNs >> 32);
    event.nTimestampLow = uint32_t(timestampNs);
    CamEventDispatcher::instance().postVirtual(this, event);
}
