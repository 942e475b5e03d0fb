#ifndef BWM_STRUCTSTATISTICSINFO_H
#define BWM_STRUCTSTATISTICSINFO_H

#include <QtGlobal>

namespace bwm {

// A grabbing camera's transfer statistics, as the window shows them.
struct StructStatisticsInfo {
    float fPayloadSent = 0; // Mbps
    float fPayloadReceived = 0;
    float fFramesSent = 0; // fps
    float fFramesReceived = 0;
    quint32 nImages = 0;
    quint32 nLostPackets = 0; // GigE Vision only
    quint32 nLostFrames = 0;
};

} // namespace bwm

#endif // BWM_STRUCTSTATISTICSINFO_H
