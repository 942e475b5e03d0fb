/*
 * Creates, opens, closes and destroys one camera's SDK handle, and forwards all other camera calls
 * to the SDK on that handle. The device record kept at construction decides how the handle is
 * made; connecting then opens the device and loads its XML description into the document that
 * callers read later. The handle itself sits in the node access object, so node calls and the
 * calls here work on the same one. A failed open or forced-IP call leaves the handle in place, and
 * the next connect or forced-IP call reuses it instead of creating another.
 */
#include "QCameraControl.h"

#include "CameraDescription.h"
#include "YVSLog.h"

#include <cstring>

// No SDK call is made here, so a new control has no handle of its own making until ConnectCamera
// or a forced-IP call creates one. m_pAccess is non-null from here on, which is why handle() and
// nodes() dereference it unchecked.
QCameraControl::QCameraControl(const YV_CC_DEVICE_INFO& stDevInfo, std::unique_ptr<SdkHandleNodeAccess> pAccess)
    : m_stDevInfo(stDevInfo)
    , m_pAccess(pAccess ? std::move(pAccess) : std::make_unique<SdkHandleNodeAccess>())
{
}

QCameraControl::~QCameraControl()
{
    // The task closes the device first (DisConnectCamera); here only the handle goes.
    std::lock_guard<std::mutex> lock(m_handleLock);
    if (void* handle = m_pAccess->handle()) {
        YV_CC_DestroyHandle(handle);
        m_pAccess->setHandle(nullptr);
    }
}

// Runs in three steps: create a handle if there is none, open the device, then fetch the
// description. A failure in the last step returns with the device still open, so the caller still
// has to call DisConnectCamera.
int QCameraControl::ConnectCamera(unsigned int nAccessMode)
{
    std::lock_guard<std::mutex> lock(m_handleLock);
    int nRet = YV_OK;
    // A handle may already exist from an earlier failed open or a failed forced-IP call; creating
    // a second one would lose track of the first.
    if (!handle()) {
        void* created = nullptr;
        nRet = m_stDevInfo.nTLayerType == int(YV_GENTL_DEVICE) ? YV_CC_CreateHandleByGenTL(&created, &m_stDevInfo)
                                                               : YV_CC_CreateHandle(&created, &m_stDevInfo);
        if (nRet != YV_OK)
            return nRet;
        // Stored before the open, so that a failed open still leaves an owner that can retry with
        // the handle or destroy it.
        m_pAccess->setHandle(created);
    }
    nRet = YV_CC_OpenDevice(handle(), nAccessMode, 0);
    if (nRet != YV_OK)
        return nRet; // the handle stays for the next try

    // Needs the opened device, hence the place after YV_CC_OpenDevice.
    const CameraDescription description = CameraDescription::fetch(handle());
    // Returns before the assignment below, so the previous document stays as it was.
    if (description.outOfMemory()) {
        YVS_LOG_CRITICAL("CAMEAR_CREAT_BUF_FAILED");
        return YV_E_RESOURCE;
    }
    // Replaces the document even when parsing failed. A parse failure is only logged here; the
    // code handed back is whatever status() reports.
    m_domDocument = description.document();
    if (!description.parsed())
        YVS_LOG_CRITICAL("Create XML DomDocument Failed");
    return description.status();
}

// Destroys the handle only if the close succeeded or bForce is set. With a handle that was never
// opened, the close fails: unforced, the handle is kept and the code returned; forced, the handle
// is destroyed and the same code returned.
int QCameraControl::DisConnectCamera(bool bForce)
{
    std::lock_guard<std::mutex> lock(m_handleLock);
    if (m_bTraceDisconnect)
        YVS_LOG_INFO("YV_CC_CloseDevice In");
    const int nRet = YV_CC_CloseDevice(handle());
    if (m_bTraceDisconnect)
        YVS_LOG_INFO("YV_CC_CloseDevice out");
    // The close is called even without a handle, so its code is what the caller gets in that case;
    // this check then keeps the destroy from running on null.
    if ((nRet != YV_OK && !bForce) || !handle())
        return nRet;
    if (m_bTraceDisconnect)
        YVS_LOG_INFO("YV_CC_DestroyHandle In");
    YV_CC_DestroyHandle(handle());
    if (m_bTraceDisconnect)
        YVS_LOG_INFO("YV_CC_DestroyHandle out");
    // Cleared so that hasHandle() turns false and the next connect creates a new handle.
    m_pAccess->setHandle(nullptr);
    // A forced disconnect may report the close failure although the handle is gone.
    return nRet;
}

int QCameraControl::InvalidateNodes()
{
    return YV_CC_InvalidateNodes(handle());
}

// Hands out the member itself, not a copy: the reference lives as long as the control, and its
// content changes with a later connect. Disconnecting does not clear it.
QDomDocument& QCameraControl::GetXmlDocument()
{
    return m_domDocument;
}

// An empty file name gets the same code as a missing handle, so YV_E_HANDLE alone does not tell
// the two apart.
int QCameraControl::FileAccessRead(const QString& strLocalFile, const QString& strDeviceFile)
{
    if (strLocalFile.isEmpty() || strDeviceFile.isEmpty() || !handle())
        return YV_E_HANDLE;
    // The access record holds bare pointers into these arrays, so both must stay in scope until
    // the SDK call returns.
    const QByteArray local = strLocalFile.toLocal8Bit(), device = strDeviceFile.toLocal8Bit();
    YV_CC_FILE_ACCESS access;
    // Clears the fields that are not set below, which would otherwise hold stack garbage.
    std::memset(&access, 0, sizeof access);
    access.pUserFileName = local.constData();
    access.pDevFileName = device.constData();
    return YV_CC_FileAccessRead(handle(), &access);
}

int QCameraControl::FileAccessWrite(const QString& strLocalFile, const QString& strDeviceFile)
{
    if (strLocalFile.isEmpty() || strDeviceFile.isEmpty() || !handle())
        return YV_E_HANDLE;
    const QByteArray local = strLocalFile.toLocal8Bit(), device = strDeviceFile.toLocal8Bit();
    YV_CC_FILE_ACCESS access;
    std::memset(&access, 0, sizeof access);
    access.pUserFileName = local.constData();
    access.pDevFileName = device.constData();
    return YV_CC_FileAccessWrite(handle(), &access);
}

// Both outputs are written on every path: a failed query gives 0 and 0, so a caller never shows
// stale progress.
int QCameraControl::FileAccessProgress(int64_t& nTotal, int64_t& nCompleted)
{
    YV_CC_FILE_ACCESS_PROGRESS progress;
    std::memset(&progress, 0, sizeof progress);
    const int nRet = YV_CC_GetFileAccessProgress(handle(), &progress);
    nTotal = nRet == YV_OK ? progress.nTotal : 0;
    nCompleted = nRet == YV_OK ? progress.nCompleted : 0;
    return nRet;
}

// Shared body of ForceIP and ForceIPType: takes or creates a handle without opening the device,
// runs the call, and destroys the handle once the call succeeds.
int QCameraControl::forceIpCall(
    int (*call)(void*, unsigned int, unsigned int, unsigned int), unsigned int a, unsigned int b, unsigned int c)
{
    std::lock_guard<std::mutex> lock(m_handleLock);
    if (!handle()) {
        void* created = nullptr;
        const int nRet = YV_CC_CreateHandleWithoutLog(&created, &m_stDevInfo);
        if (nRet != YV_OK)
            return nRet;
        m_pAccess->setHandle(created);
    }
    const int nRet = call(handle(), a, b, c);
    // The handle stays, so a retry or a connect can use it; DisConnectCamera(true) removes it.
    if (nRet != YV_OK)
        return nRet;
    // The result of the destroy becomes the result of the whole call, so a failure code can also
    // mean that the IP call worked and only the destroy failed.
    const int nDestroy = YV_CC_DestroyHandle(handle());
    m_pAccess->setHandle(nullptr);
    return nDestroy;
}

int QCameraControl::ForceIP(unsigned int nIP, unsigned int nSubNetMask, unsigned int nDefaultGateWay)
{
    return forceIpCall(&YV_GIGE_ForceIpEx, nIP, nSubNetMask, nDefaultGateWay);
}

int QCameraControl::ForceIPType(unsigned int nType)
{
    // The lambda captures nothing and so converts to the plain function pointer that forceIpCall
    // expects; the two zeros only fill parameters it ignores.
    return forceIpCall(
        [](void* h, unsigned int type, unsigned int, unsigned int) { return YV_GIGE_SetIpConfig(h, type); }, nType, 0,
        0);
}

int QCameraControl::GetImageBuffer(YV_FRAME_OUT* pstFrame, unsigned int nMsec)
{
    return YV_CC_GetImageBuffer(handle(), pstFrame, nMsec);
}

int QCameraControl::FreeImageBuffer(YV_FRAME_OUT* pstFrame)
{
    return YV_CC_FreeImageBuffer(handle(), pstFrame);
}

int QCameraControl::HB_Decode(YV_CC_HB_DECODE_PARAM* pstDecodeParam)
{
    return YV_CC_HB_Decode(handle(), pstDecodeParam);
}

int QCameraControl::StartGrabbing()
{
    return YV_CC_StartGrabbing(handle());
}

int QCameraControl::StopGrabbing()
{
    return YV_CC_StopGrabbing(handle());
}

int QCameraControl::SetImageNodeNum(unsigned int nNum)
{
    // Requests of 0 and 1 become 2; 2 and above pass unchanged.
    return YV_CC_SetImageNodeNum(handle(), nNum < MIN_IMAGE_NODE_NUM ? MIN_IMAGE_NODE_NUM : nNum);
}

int QCameraControl::SetThrowAbnormalImage(bool bThrow)
{
    return YV_CC_SetThrowAbnormalImage(handle(), bThrow);
}

int QCameraControl::FeatureLoad(const QString& strFile)
{
    // The temporary byte array lives until the end of the full expression, so the pointer is valid
    // throughout the call.
    return YV_CC_FeatureLoad(handle(), strFile.toLocal8Bit().constData());
}

int QCameraControl::FeatureSave(const QString& strFile)
{
    return YV_CC_FeatureSave(handle(), strFile.toLocal8Bit().constData());
}

int QCameraControl::GetAllMatchInfo(_YV_ALL_MATCH_INFO_* pstInfo)
{
    return YV_CC_GetAllMatchInfo(handle(), pstInfo);
}

bool QCameraControl::IsDriverWorking()
{
    return YV_CC_IsDriverWorking(handle());
}

unsigned int QCameraControl::GetOptimalPacketSize()
{
    // The cast keeps the bit pattern: 1500 stays 1500, while a negative int code becomes a value
    // of 0x80000000 or more.
    return static_cast<unsigned int>(YV_CC_GetOptimalPacketSize(handle()));
}

int QCameraControl::GetGvcpTimeout(unsigned int& nMillisec)
{
    return YV_GIGE_GetGvcpTimeout(handle(), &nMillisec);
}
int QCameraControl::SetGvcpTimeout(unsigned int nMillisec)
{
    return YV_GIGE_SetGvcpTimeout(handle(), nMillisec);
}
int QCameraControl::GetGvspTimeout(unsigned int& nMillisec)
{
    return YV_GIGE_GetGvspTimeout(handle(), &nMillisec);
}
int QCameraControl::SetGvspTimeout(unsigned int nMillisec)
{
    return YV_GIGE_SetGvspTimeout(handle(), nMillisec);
}
int QCameraControl::GetRetryGvcpTimes(unsigned int& nTimes)
{
    return YV_GIGE_GetRetryGvcpTimes(handle(), &nTimes);
}
int QCameraControl::SetRetryGvcpTimes(unsigned int nTimes)
{
    return YV_GIGE_SetRetryGvcpTimes(handle(), nTimes);
}

int QCameraControl::SetResend(unsigned int bEnable, unsigned int nPercent, unsigned int nTimeout)
{
    return YV_GIGE_SetResend(handle(), bEnable, nPercent, nTimeout);
}

int QCameraControl::SetTransmissionType(_YV_TRANSMISSION_TYPE_T* pstType)
{
    return YV_GIGE_SetTransmissionType(handle(), pstType);
}

int QCameraControl::GetTransferSize(unsigned int& nSize)
{
    return YV_USB_GetTransferSize(handle(), &nSize);
}
int QCameraControl::SetTransferSize(unsigned int nSize)
{
    return YV_USB_SetTransferSize(handle(), nSize);
}
int QCameraControl::GetTransferWays(unsigned int& nWays)
{
    return YV_USB_GetTransferWays(handle(), &nWays);
}
int QCameraControl::SetTransferWays(unsigned int nWays)
{
    return YV_USB_SetTransferWays(handle(), nWays);
}

int QCameraControl::GetDeviceBauderate(unsigned int& nBaudrate)
{
    // Set first, so a failed query leaves 0 instead of the caller's old value.
    nBaudrate = 0;
    return YV_CAML_GetDeviceBauderate(handle(), &nBaudrate);
}

int QCameraControl::SetDeviceBauderate(unsigned int nBaudrate)
{
    return YV_CAML_SetDeviceBauderate(handle(), nBaudrate);
}

int QCameraControl::GetSupportBauderates(unsigned int& nBaudrates)
{
    nBaudrates = 0;
    return YV_CAML_GetSupportBauderates(handle(), &nBaudrates);
}

// For a GenTL device, success means only that nothing had to be done: cbException is dropped and
// will not be called, and no handle is needed.
int QCameraControl::RegisterExceptionCallBack(YV_ExceptionCallBack cbException, void* pUser)
{
    // GenTL devices report no loss through this path.
    if (m_stDevInfo.nTLayerType == int(YV_GENTL_DEVICE))
        return YV_OK;
    return YV_CC_RegisterExceptionCallBack(handle(), cbException, pUser);
}

int QCameraControl::RegisterAllEventCallBack(YV_EventCallBack cbEvent, void* pUser)
{
    return YV_CC_RegisterAllEventCallBack(handle(), cbEvent, pUser);
}
