// Private state of one SDK handle, shared by the layer's source files only.
#ifndef CAMHANDLE_P_H
#define CAMHANDLE_P_H

#include "CamControlSocket.h"
#include "CamTransport_p.h"
#include "YVCameraControl.h"

#include <arv.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <map>
#include <vector>

class CamLossWatch;
class VirtualCamera;

struct CamHandle {
    YV_CC_DEVICE_INFO info{};
    bool withLog = true;

    // Guards the device, the GenICam engine (not thread-safe in Aravis) and
    // the settings below. Never held while waiting for a frame.
    std::recursive_mutex mutex;
    ArvDevice* device = nullptr;
    std::shared_ptr<VirtualCamera> virtualCamera;
    unsigned int accessMode = 0;
    gulong controlLostId = 0;
    int optimalPacketSize = YV_E_SUPPORT;
    CamTransportState transport;

    // Stream state: its own lock so that a waiting GetImageBuffer does not
    // block node access from other threads.
    std::mutex streamMutex;
    ArvStream* stream = nullptr;
    unsigned int streamGeneration = 0;
    std::map<ArvBuffer*, unsigned int> framesOut; // frames the caller holds, by stream generation
    // The stream keeps its image node count while the caller holds frames:
    // each frame handed out is replaced from here, and comes back here.
    std::vector<ArvBuffer*> spareBuffers;
    unsigned int imageNodeNum = 3;
    bool throwAbnormal = true;
    bool grabbing = false;
    guint64 lastHostTimeUs = 0;
    // What a GigE Vision stream was started for: Aravis's packet socket takes every
    // packet of the host until its filter is in place, so a stream starting beside
    // another camera's could build that camera's frame. In its first moments a frame
    // of another size or pixel format is dropped, unless a write through the layer
    // since the start may have changed them. Zero: not checked.
    guint32 streamWidth = 0;
    guint32 streamHeight = 0;
    guint32 streamFormat = 0;
    gint64 streamStartUs = 0; // real time
    unsigned int streamWrites = 0;
    size_t streamPayload = 0; // bytes of each buffer

    std::mutex callbackMutex;
    YV_ExceptionCallBack exceptionCallback = nullptr;
    void* exceptionUser = nullptr;
    YV_EventCallBack eventCallback = nullptr;
    void* eventUser = nullptr;
    std::atomic<bool> lost{false};
    // Writes through the layer that the device took.
    std::atomic<unsigned int> deviceWrites{0};
    // Cut once the device is lost, so that stop and close send nothing more to it.
    CamControlSocket controlSocket;
    // Asks an open GigE Vision device all the while, so that one that stops
    // answering is lost within a second whatever the handle does.
    std::unique_ptr<CamLossWatch> lossWatch;

    // Device file transfers: one at a time; the progress is polled from
    // other threads without any lock.
    std::mutex fileMutex;
    std::atomic<int64_t> fileTotal{0};
    std::atomic<int64_t> fileCompleted{0};

    // Frames still out when the last call on a destroyed handle returns.
    ~CamHandle();
};

// A handle resolved for one call: it keeps the handle alive until the call
// returns, also when another thread destroys it meanwhile. Only a named
// reference converts to a pointer, so that no call keeps a bare one.
class CamRef
{
public:
    CamRef() = default;
    explicit CamRef(std::shared_ptr<CamHandle> handle)
        : m_handle(std::move(handle))
    {
    }

    CamHandle* get() const { return m_handle.get(); }
    CamHandle* operator->() const { return m_handle.get(); }
    operator CamHandle*() const& { return m_handle.get(); }
    operator CamHandle*() const&& = delete;
    explicit operator bool() const { return bool(m_handle); }

private:
    std::shared_ptr<CamHandle> m_handle;
};

// Handle registry: a stale or foreign pointer is rejected, never dereferenced.
CamRef camLookup(void* handle);
// True while a handle of this process has that GigE Vision device open, or is
// inside a call that may be opening it.
bool camHeldHere(const YV_CC_DEVICE_INFO* info);
// Removes a handle; the one caller that gets it back destroys it.
CamRef camUnregister(void* handle);

// Maps an Aravis/GLib error to a layer code; clears the error.
int camErrorCode(GError** error, int fallback = YV_E_UNKNOW);

// The open device of a handle, or null (the caller returns YV_E_CALLORDER).
ArvDevice* camDevice(CamHandle* h);

// Feature node by name, or null with the code set.
ArvGcNode* camNode(CamHandle* h, const char* name, int* code);

// Access mode in GenApi numbering (0..4) of a node.
YV_XML_AccessMode camAccessMode(ArvGcNode* node);

// Stops and releases the stream of a handle (with the device lock held).
void camStreamRelease(CamHandle* h);

// The transport code of a block, whichever copy the producer filled.
uint32_t camTransport(const YV_CC_DEVICE_INFO* info);
// Held while Aravis's device list changes or is looked up to open a device.
std::mutex& camEnumMutex();
// Held around every Aravis call that builds a device object: each one parses the
// device's GenICam description, and Aravis's parser keeps its state in statics,
// so two parses at once build one camera's nodes into the other's document.
std::mutex& camDescriptionMutex();

// Copies a text into a fixed field; not terminated when it fills the field.
void camCopyField(char* dst, size_t size, const char* src);

#endif // CAMHANDLE_P_H
