// Shared state and helpers of the YVision acquisition plug-in.
#ifndef YVISION_P_H
#define YVISION_P_H

#include "HAcqInterface.h"
#include "YVCameraControl.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#define YV_MAX_CAMERAS 64
#define YV_MAX_BUFFERS 5

struct BoardData {
    char device[FG_DEVICE_LEN];
    unsigned char* frameBuffer[YV_MAX_BUFFERS];
    size_t bufferSize;
    int userCount;
    int refCount;
};

struct InstanceData {
    H_pthread_mutex_t cancel_mutex;
    BoardData* board;
    bool busy;
    int slot;
    int readBuffer;
    unsigned char* frameBuffer[YV_MAX_BUFFERS];
    bool ownBuffers;
    bool volatileMode;
    int grab_timeout;
    int num_buffers;
    bool startAsyncAfterGrabAsync;
    // Ours: the abort count a waiting grab compares with, the camera entry
    // it was opened on, and the texts handed out until the next call.
    std::atomic<unsigned> abortCount;
    bool requested; // handed out by FGOpenRequest, its open still to come
    int entry;
    size_t ownSize; // bytes of each buffer the instance owns
    char text[YV_MAX_NODE_DESC_LEN];
    char message[1200];
};

struct StCamHalc {
    void* handle;
    unsigned char* convertBuffer;
    size_t convertSize;
    YV_CC_DEVICE_INFO info;
    bool grabbingStarted;
    bool opened;
    bool acquisitionStarted;
    int rotation;
    size_t secondSize;
    unsigned char* secondBuffer;
    // Ours: the payload the stream was armed for, so a grown frame re-arms it.
    size_t armedPayload;
    // A single frame that did not come leaves its acquisition running: it is stopped
    // (and the parameters unlocked) by the next call that needs it, not by the failed grab.
    bool stopPending;
};

extern FGClass* g_fgClass;
extern InstanceData g_instances[FG_MAX_INST];
extern StCamHalc* g_pStCamHalc;
extern YV_DEVICE_LIST g_stDeviceList;
extern bool* g_pbIsEnum;
extern int numInstance;
// Open, close and the DEVICE query run one at a time, with the slot table.
extern std::mutex g_tableMutex;

// The camera-table entry for a Device text, or -1. Device "0" is replaced by
// the serial number of the camera chosen.
int FindCamera(char* device);

// A HALCON call, announced to the spy and its failure reported.
Herror halconResult(const char* call, Herror result, int line);
#define HCALL(expr) (yvSpy(#expr, __LINE__), halconResult(#expr, (expr), __LINE__))
void yvSpy(const char* call, int line);

Herror yvAlloc(Hproc_handle proc, size_t size, void** pointer, int line);
Herror yvFree(Hproc_handle proc, void* pointer, int line);
#define YV_ALLOC(proc, size, ptr) yvAlloc((proc), (size), reinterpret_cast<void**>(ptr), __LINE__)
#define YV_FREE(proc, ptr) yvFree((proc), (ptr), __LINE__)

// A message for IOPrintErrorMessage, shown only while HDoLowError is set.
void yvMessage(const char* text);

InstanceData* instanceOf(FGInstance* fginst);
bool equalsNoCase(const char* a, const char* b);

// Grab and parameter callbacks.
Herror FGGrab(Hproc_handle proc, FGInstance* fginst, HAcqImage* images, int* num);
Herror FGGrabStartAsync(Hproc_handle proc, FGInstance* fginst, double maxDelay);
Herror FGGrabAsync(Hproc_handle proc, FGInstance* fginst, double maxDelay, HAcqImage* images, int* num);
Herror FGInfo(Hproc_handle proc, int query, char** info, Hcpar** values, int* num);
Herror FGSetParam(Hproc_handle proc, FGInstance* fginst, const char* name, const Hcpar* values, int num);
Herror FGGetParam(Hproc_handle proc, FGInstance* fginst, const char* name, Hcpar* values, int* num);

// Frame buffers and the abort, shared by grabbing and parameters.
Herror freeFrameBuffers(Hproc_handle proc, InstanceData* d);
Herror ReallocFrameBuffers(Hproc_handle proc, FGInstance* fginst, InstanceData* d);
Herror abortGrab(InstanceData* d, StCamHalc& cam);
// Sends the stop a failed single frame left pending.
void sendPendingStop(StCamHalc& cam);

#endif // YVISION_P_H
