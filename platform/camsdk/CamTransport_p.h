// Per-handle transport settings and the hooks the handle and stream code
// call; private to the layer.
#ifndef CAMTRANSPORT_P_H
#define CAMTRANSPORT_P_H

#include "YVCameraControl.h"

#include <arv.h>

#include <cstdint>
#include <memory>
#include <vector>

class CamGvspReceiver;
struct CamHandle;

struct CamStreamCounters {
    uint64_t bytes = 0;
    uint64_t missingPackets = 0;
    uint64_t failures = 0;
    uint64_t missingFrames = 0;
    uint64_t resendRequests = 0;
    uint64_t resentPackets = 0;
    uint64_t completed = 0;
};

// Guarded by the handle's device mutex, except the receivers and the last
// counters, which go with the stream mutex.
struct CamTransportState {
    // GVCP of our own commands; Aravis keeps its own for the open device.
    unsigned int gvcpTimeoutMs = 500;
    unsigned int gvcpRetries = 3;
    // Aravis's defaults: frame retention, resend always, ratio 25 %, 20 ms.
    unsigned int gvspTimeoutMs = 100;
    bool resend = true;
    unsigned int resendPercent = 25;
    unsigned int resendTimeoutMs = 20;

    uint32_t transmissionType = YV_GIGE_TRANSTYPE_UNICAST;
    uint32_t multicastIp = YV_GIGE_DEFAULT_MULTICAST_IP;
    uint16_t multicastPort = YV_GIGE_DEFAULT_MULTICAST_PORT;

    unsigned int usbTransferSize = 1u << 20;
    unsigned int usbTransferWays = 2;
    unsigned int camlBaudrate = YV_CAML_BAUDRATE_9600;

    CamStreamCounters lastCounters;
    // Our own GVSP receiver while multicast replaces the Aravis stream, and
    // stopped ones whose frames the caller still holds.
    std::shared_ptr<CamGvspReceiver> receiver;
    std::vector<std::shared_ptr<CamGvspReceiver>> retired;

    CamTransportState();
    ~CamTransportState();
};

// After a successful open: settings with a device counterpart.
void camTransportOpened(CamHandle* h);

// True when our own receiver replaces the Aravis stream; then *code is the
// start result. Called with both handle locks held, before the stream exists.
bool camTransportStartOwnStream(CamHandle* h, bool sendStart, int* code);

// A new Aravis stream: resend and GVSP settings go onto it.
void camTransportStreamCreated(CamHandle* h, ArvStream* stream);

// The stream is going (stream mutex held): keep its counters, stop our
// receiver.
void camTransportStreamEnded(CamHandle* h, ArvStream* stream);

// Frame calls served by our own receiver; false when it does not serve the
// handle or the record.
bool camTransportPopFrame(CamHandle* h, YV_FRAME_OUT* frame, unsigned int timeoutMs, int* code);
bool camTransportFreeFrame(CamHandle* h, YV_FRAME_OUT* frame);
bool camTransportClearFrames(CamHandle* h);

#endif // CAMTRANSPORT_P_H
