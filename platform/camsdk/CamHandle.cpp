// Handles, open and close, device loss, and the helpers the other files share.
#include "CamHandle_p.h"

#include <vector>
#include "CamEventDispatcher.h"
#include "CamLogSender.h"
#include "CamLossWatch.h"
#include "GvcpClient.h"
#include "VirtualCamera.h"

#include <condition_variable>
#include <cstring>
#include <thread>
#include <unordered_map>

namespace {

std::mutex g_registryMutex;
std::unordered_map<const void*, std::shared_ptr<CamHandle>> g_handles;

// Marks a handle's device lost; true for the one caller that did. Nothing more
// is sent to it from here on.
bool markLost(CamHandle* h)
{
    if (h->lost.exchange(true))
        return false;
    h->controlSocket.cut();
    CAM_LOG_ERROR(h, "Check the camera's power and network cable.", "Device lost.");
    return true;
}

// Tells the exception callback, on the calling thread; the handle may be gone.
void reportLoss(void* key)
{
    YV_ExceptionCallBack cb = nullptr;
    void* cbUser = nullptr;
    {
        const CamRef h = camLookup(key);
        if (!h)
            return;
        std::lock_guard<std::mutex> cbLock(h->callbackMutex);
        cb = h->exceptionCallback;
        cbUser = h->exceptionUser;
    }
    if (cb)
        cb(YV_EXCEPTION_DEV_DISCONNECT, cbUser);
}

// The watch found the device silent; on the watch's thread, which a close joins:
// the report, which may close the handle, runs on a thread of its own.
void onWatchLost(void* key)
{
    {
        const CamRef h = camLookup(key);
        if (!h || !markLost(h))
            return;
    }
    std::thread(reportLoss, key).detach();
}

void onControlLost(ArvDevice*, gpointer user)
{
    // Runs on Aravis's heartbeat thread; the handle may be going away.
    {
        const CamRef h = camLookup(user);
        if (!h || !markLost(h))
            return;
    }
    reportLoss(user);
}

// The device's finalizer joins Aravis's heartbeat thread, so the last reference
// must never go on that thread; yet a "control-lost" emission holds one while it
// runs, and a close meanwhile leaves that one the last. A toggle reference tells
// on which thread the others ran out: on the closing call the device goes at
// once, as before; on the heartbeat thread a thread of ours lets it go.
struct DeviceRelease {
    std::mutex mutex;
    std::condition_variable closed;
    std::thread::id closer = std::this_thread::get_id();
    bool closing = true;
    bool lastOnCloser = false;
};

void onDeviceLastRef(gpointer data, GObject* object, gboolean isLast);

void dropDevice(GObject* object, DeviceRelease* r)
{
    g_object_remove_toggle_ref(object, onDeviceLastRef, r);
    delete r;
}

void onDeviceLastRef(gpointer data, GObject* object, gboolean isLast)
{
    if (!isLast)
        return;
    auto* r = static_cast<DeviceRelease*>(data);
    {
        std::lock_guard<std::mutex> lock(r->mutex);
        if (r->closing && std::this_thread::get_id() == r->closer) {
            r->lastOnCloser = true;
            return;
        }
    }
    std::thread([object, r] {
        {
            // The closing call may still look at the record.
            std::unique_lock<std::mutex> lock(r->mutex);
            r->closed.wait(lock, [r] { return !r->closing; });
        }
        dropDevice(object, r);
    }).detach();
}

// Gives up the handle's reference; the control-lost handler must be off already,
// so that no emission can take a new reference.
void releaseDevice(ArvDevice* device)
{
    auto* r = new DeviceRelease;
    g_object_add_toggle_ref(G_OBJECT(device), onDeviceLastRef, r);
    g_object_unref(device);
    bool last = false;
    {
        std::lock_guard<std::mutex> lock(r->mutex);
        r->closing = false;
        last = r->lastOnCloser;
        r->closed.notify_all();
    }
    if (last)
        dropDevice(G_OBJECT(device), r);
}

GInetAddress* inetFromU32(uint32_t ip)
{
    guint8 bytes[4] = {guint8(ip >> 24), guint8(ip >> 16), guint8(ip >> 8), guint8(ip)};
    return g_inet_address_new_from_bytes(bytes, G_SOCKET_FAMILY_IPV4);
}

// Asked before Aravis's open, which learns of another holder only from its
// take-over: a camera that ignores others' writes lets that wait out all its
// retries, and the device's farewell as long again. A camera that does not
// answer here is left to Aravis.
bool heldElsewhere(const YV_GIGE_DEVICE_INFO& g)
{
    GvcpClient gvcp(g.nCurrentIp, uint16_t(g.nGvcpPort), 250, 1);
    return gvcp.probeControl() == GvcpClient::Privilege::Held;
}

int createHandle(void** handle, const YV_CC_DEVICE_INFO* info, bool withLog)
{
    if (!handle || !info)
        return YV_E_HANDLE;
    auto h = std::make_shared<CamHandle>();
    h->info = *info;
    h->withLog = withLog;
    {
        std::lock_guard<std::mutex> lock(g_registryMutex);
        g_handles.emplace(h.get(), h);
    }
    *handle = h.get();
    CAM_LOG_INFO(h.get(), "Create handle.");
    return YV_OK;
}

// Runs Aravis's packet size negotiation once and puts the old value back, so
// that asking for the optimum never changes the camera.
int probeOptimalPacketSize(ArvDevice* device)
{
    if (!ARV_IS_GV_DEVICE(device))
        return YV_E_SUPPORT;
    GError* error = nullptr;
    gint64 before = arv_device_get_integer_feature_value(device, "GevSCPSPacketSize", &error);
    if (error)
        return camErrorCode(&error);
    guint size = arv_gv_device_auto_packet_size(ARV_GV_DEVICE(device), &error);
    int result = error ? camErrorCode(&error) : (size > 0 ? int(size) : YV_E_UNKNOW);
    arv_device_set_integer_feature_value(device, "GevSCPSPacketSize", before, &error);
    g_clear_error(&error);
    return result;
}

} // namespace

CamRef camLookup(void* handle)
{
    std::lock_guard<std::mutex> lock(g_registryMutex);
    auto it = g_handles.find(handle);
    return it != g_handles.end() ? CamRef(it->second) : CamRef();
}

bool camHeldHere(const YV_CC_DEVICE_INFO* info)
{
    std::vector<CamRef> handles;
    {
        std::lock_guard<std::mutex> lock(g_registryMutex);
        for (const auto& entry : g_handles)
            handles.emplace_back(entry.second);
    }
    const uint32_t ip = info->SpecialInfo.stGigEInfo.nCurrentIp;
    for (const CamRef& h : handles) {
        if (camTransport(&h->info) != YV_GIGE_DEVICE || h->info.SpecialInfo.stGigEInfo.nCurrentIp != ip)
            continue;
        // A handle busy in a call may be opening the device right now.
        std::unique_lock<std::recursive_mutex> lock(h->mutex, std::try_to_lock);
        if (!lock.owns_lock() || h->device)
            return true;
    }
    return false;
}

CamRef camUnregister(void* handle)
{
    std::lock_guard<std::mutex> lock(g_registryMutex);
    auto it = g_handles.find(handle);
    if (it == g_handles.end())
        return CamRef();
    CamRef h(std::move(it->second));
    g_handles.erase(it);
    return h;
}

std::mutex& camDescriptionMutex()
{
    static std::mutex m;
    return m;
}

ArvDevice* camDevice(CamHandle* h)
{
    return h ? h->device : nullptr;
}

uint32_t camTransport(const YV_CC_DEVICE_INFO* info)
{
    // The 64-bit client fills @612, the tools' prefix copies carry @12.
    if (info->nTLayerType != 0)
        return uint32_t(info->nTLayerType);
    return info->nTLayerTypeMirror;
}

void camCopyField(char* dst, size_t size, const char* src)
{
    std::memset(dst, 0, size);
    if (src)
        std::memcpy(dst, src, std::min(size, std::strlen(src)));
}

int camErrorCode(GError** error, int fallback)
{
    if (!error || !*error)
        return YV_OK;
    int code = fallback;
    GError* e = *error;
    if (e->domain == arv_device_error_quark()) {
        switch (e->code) {
        case ARV_DEVICE_ERROR_WRONG_FEATURE:
            code = YV_E_GC_WRONG_TYPE;
            break;
        case ARV_DEVICE_ERROR_FEATURE_NOT_FOUND:
            code = YV_E_GC_NODE_NOT_FOUND;
            break;
        case ARV_DEVICE_ERROR_NOT_CONNECTED:
            code = YV_E_NETER;
            break;
        case ARV_DEVICE_ERROR_PROTOCOL_ERROR:
            code = YV_E_PROTOCOL;
            break;
        case ARV_DEVICE_ERROR_TRANSFER_ERROR:
            code = YV_E_NETER;
            break;
        case ARV_DEVICE_ERROR_TIMEOUT:
            code = YV_E_TIMEOUT;
            break;
        case ARV_DEVICE_ERROR_NOT_FOUND:
            code = YV_E_NETER;
            break;
        default:
            break;
        }
    } else if (e->domain == arv_gc_error_quark()) {
        switch (e->code) {
        case ARV_GC_ERROR_OUT_OF_RANGE:
        case ARV_GC_ERROR_ENUM_ENTRY_NOT_FOUND:
            code = YV_E_GC_OUT_OF_RANGE;
            break;
        case ARV_GC_ERROR_NODE_NOT_FOUND:
            code = YV_E_GC_NODE_NOT_FOUND;
            break;
        case ARV_GC_ERROR_READ_ONLY:
            code = YV_E_GC_ACCESS_DENIED;
            break;
        case ARV_GC_ERROR_SET_FROM_STRING_UNDEFINED:
        case ARV_GC_ERROR_GET_AS_STRING_UNDEFINED:
            code = YV_E_GC_WRONG_TYPE;
            break;
        default:
            code = YV_E_GC_EVALUATION;
            break;
        }
    }
    g_clear_error(error);
    return code;
}

extern "C" {

void YV_CC_SetVirtualCameraEnabled(bool bEnable)
{
    VirtualCamera::setEnabled(bEnable);
}

bool YV_CC_IsVirtualCameraEnabled(void)
{
    return VirtualCamera::enabled();
}

int YV_CC_CreateHandle(void** handle, const YV_CC_DEVICE_INFO* pstDevInfo)
{
    return createHandle(handle, pstDevInfo, true);
}

int YV_CC_CreateHandleWithoutLog(void** handle, const YV_CC_DEVICE_INFO* pstDevInfo)
{
    return createHandle(handle, pstDevInfo, false);
}

int YV_CC_CreateHandleByGenTL(void** handle, const YV_CC_DEVICE_INFO* pstDevInfo)
{
    // No GenTL consumer on this platform: the handle exists, opening fails.
    return createHandle(handle, pstDevInfo, true);
}

static int openDevice(CamHandle* h, unsigned int nAccessMode);
static int closeDevice(CamHandle* h);

int YV_CC_OpenDevice(void* handle, unsigned int nAccessMode, unsigned int)
{
    const CamRef h = camLookup(handle);
    if (!h)
        return YV_E_HANDLE;
    const int code = openDevice(h, nAccessMode);
    if (code == YV_OK)
        CAM_LOG_INFO(h, "Open device succeeded (access mode %u).", nAccessMode);
    else
        CAM_LOG_ERROR(h, "Check that the camera is reachable and not in use by another program.",
            "Open device failed (access mode %u) [0x%08X].", nAccessMode, unsigned(code));
    return code;
}

static int openDevice(CamHandle* h, unsigned int nAccessMode)
{
    if (!h)
        return YV_E_HANDLE;
    if (nAccessMode != YV_ACCESS_Exclusive && nAccessMode != YV_ACCESS_Control && nAccessMode != YV_ACCESS_Monitor)
        return YV_E_HANDLE;
    std::lock_guard<std::recursive_mutex> lock(h->mutex);
    if (h->device)
        return YV_E_CALLORDER;

    GError* error = nullptr;
    ArvDevice* device = nullptr;
    const uint32_t transport = camTransport(&h->info);
    if (VirtualCamera::isVirtual(&h->info)) {
        int code = YV_OK;
        std::shared_ptr<VirtualCamera> vc = VirtualCamera::acquire(&code);
        if (!vc)
            return code;
        code = vc->claim(nAccessMode);
        if (code != YV_OK)
            return code;
        h->virtualCamera = vc;
        device = vc->device();
        g_object_ref(device);
    } else if (transport == YV_GIGE_DEVICE) {
        const YV_GIGE_DEVICE_INFO& g = h->info.SpecialInfo.stGigEInfo;
        if (g.nCurrentIp == 0)
            return YV_E_HANDLE;
        if (nAccessMode != YV_ACCESS_Monitor && heldElsewhere(g))
            return YV_E_BUSY;
        uint32_t local = g.nNetExport ? g.nNetExport : GvcpClient::localAddressFor(g.nCurrentIp);
        GInetAddress* ifAddr = inetFromU32(local);
        GInetAddress* devAddr = inetFromU32(g.nCurrentIp);
        {
            const CamControlSocket::Watch watch(local);
            {
                std::lock_guard<std::mutex> parse(camDescriptionMutex());
                device = arv_gv_device_new(ifAddr, devAddr, &error);
            }
            uint16_t port = 0;
            const int fd = device ? watch.newSocket(&port) : -1;
            h->controlSocket.set(fd, local, port);
        }
        g_object_unref(ifAddr);
        g_object_unref(devAddr);
        if (!device)
            return camErrorCode(&error, YV_E_NETER);
        ArvGvDevice* gv = ARV_GV_DEVICE(device);
        if (nAccessMode == YV_ACCESS_Monitor) {
            // A data receiver must not hold the control channel.
            if (arv_gv_device_is_controller(gv))
                arv_gv_device_leave_control(gv, nullptr);
        } else if (!arv_gv_device_is_controller(gv)) {
            g_object_unref(device);
            return YV_E_BUSY;
        }
    } else if (transport == YV_USB_DEVICE) {
        const char* guid = h->info.SpecialInfo.stUsb3VInfo.chDeviceGUID;
        char id[65] = {};
        std::memcpy(id, guid, 64);
        if (!id[0])
            return YV_E_HANDLE;
        {
            std::lock_guard<std::mutex> enumLock(camEnumMutex());
            std::lock_guard<std::mutex> parse(camDescriptionMutex());
            device = arv_open_device(id, &error);
        }
        if (!device)
            return camErrorCode(&error, YV_E_NETER);
    } else {
        return YV_E_SUPPORT;
    }

    h->device = device;
    h->accessMode = nAccessMode;
    h->lost = false;
    if (!h->virtualCamera) {
        h->controlLostId = g_signal_connect(device, "control-lost", G_CALLBACK(onControlLost), h);
        if (ARV_IS_GV_DEVICE(device)) {
            // Made here, on the opening thread: it leaves from the namespace Aravis's socket is in.
            const YV_GIGE_DEVICE_INFO& g = h->info.SpecialInfo.stGigEInfo;
            void* key = h;
            h->lossWatch.reset(new CamLossWatch(g.nCurrentIp, uint16_t(g.nGvcpPort), nAccessMode != YV_ACCESS_Monitor,
                h->controlSocket.fd(), [key] { onWatchLost(key); }));
        }
        h->optimalPacketSize = nAccessMode == YV_ACCESS_Monitor ? YV_E_SUPPORT : probeOptimalPacketSize(device);
    } else {
        h->optimalPacketSize = 1500; // the virtual link's MTU
    }
    camEventsOpen(h);
    camTransportOpened(h);
    return YV_OK;
}

int YV_CC_OpenDeviceForUpgrade(void* handle, unsigned int nAccessMode, unsigned int nSwitchoverKey)
{
    return YV_CC_OpenDevice(handle, nAccessMode, nSwitchoverKey);
}

int YV_CC_CloseDevice(void* handle)
{
    const CamRef h = camLookup(handle);
    return h ? closeDevice(h) : YV_E_HANDLE;
}

static int closeDevice(CamHandle* h)
{
    std::lock_guard<std::recursive_mutex> lock(h->mutex);
    if (!h->device)
        return YV_E_CALLORDER;
    h->lossWatch.reset();
    camEventsClose(h);
    camStreamRelease(h);
    const bool watched = h->controlLostId != 0;
    if (watched) {
        g_signal_handler_disconnect(h->device, h->controlLostId);
        h->controlLostId = 0;
    }
    h->controlSocket.clear();
    if (watched && h->lost) {
        // Its finalizer waits for Aravis's heartbeat to let go of the control
        // channel, up to one command timeout: a lost device goes on a thread of ours.
        ArvDevice* device = h->device;
        std::thread([device] { releaseDevice(device); }).detach();
    } else if (watched)
        releaseDevice(h->device);
    else
        g_object_unref(h->device);
    h->device = nullptr;
    if (h->virtualCamera) {
        h->virtualCamera->release(h->accessMode);
        h->virtualCamera.reset();
    }
    h->accessMode = 0;
    CAM_LOG_INFO(h, "Close device.");
    return YV_OK;
}

int YV_CC_DestroyHandle(void* handle)
{
    // Out of the registry first: later calls answer YV_E_HANDLE, calls in
    // flight keep their reference and finish on a live object.
    const CamRef h = camUnregister(handle);
    if (!h)
        return YV_E_HANDLE;
    closeDevice(h);
    CAM_LOG_INFO(h, "Destroy handle.");
    camEventsForget(h);
    {
        // A running file transfer fails on the closed device and ends.
        std::lock_guard<std::mutex> transfer(h->fileMutex);
    }
    return YV_OK;
}

CamHandle::~CamHandle()
{
    // A call in flight during the destroy may have opened the device again.
    if (device)
        closeDevice(this);
    for (auto& held : framesOut)
        g_object_unref(held.first);
}

int YV_CC_RegisterExceptionCallBack(void* handle, YV_ExceptionCallBack cbException, void* pUser)
{
    const CamRef h = camLookup(handle);
    if (!h)
        return YV_E_HANDLE;
    std::lock_guard<std::mutex> lock(h->callbackMutex);
    h->exceptionCallback = cbException;
    h->exceptionUser = cbException ? pUser : nullptr;
    return YV_OK;
}

int YV_CC_RegisterAllEventCallBack(void* handle, YV_EventCallBack cbEvent, void* pUser)
{
    const CamRef h = camLookup(handle);
    if (!h)
        return YV_E_HANDLE;
    {
        std::lock_guard<std::mutex> lock(h->callbackMutex);
        h->eventCallback = cbEvent;
        h->eventUser = cbEvent ? pUser : nullptr;
    }
    // Once this returns, the callback it replaced runs no more.
    CamEventDispatcher::instance().barrier();
    return YV_OK;
}

int YV_CC_GetOptimalPacketSize(void* handle)
{
    const CamRef h = camLookup(handle);
    if (!h)
        return YV_E_HANDLE;
    std::lock_guard<std::recursive_mutex> lock(h->mutex);
    if (!h->device)
        return YV_E_CALLORDER;
    return h->optimalPacketSize;
}

} // extern "C"
