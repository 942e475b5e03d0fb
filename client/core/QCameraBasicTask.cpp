/*
 * Keeps one camera's id, name and device information block, and makes and drops the task that does
 * the work on the open camera. The lock guards the task pointer, the name and the block; it is
 * held for short copies only, and calls into the task run outside it on a shared pointer that
 * keeps the task alive. Connecting creates the task, opens the camera and then applies the
 * configured stream settings; a successful disconnect drops the task again. The force-IP calls
 * borrow an existing task or make one for the single call.
 */
#include "QCameraBasicTask.h"

#include "QCameraTask.h"
#include "QLocalCfg.h"
#include "StructDeviceInfo.h"
#include "YVSErrorCode.h"
#include "YVSInterface.h"
#include "YVSLog.h"

#include <cstddef>
#include <cstring>
#include <new>

namespace {

const unsigned int kAccessControl = YV_ACCESS_Control;
const unsigned int kAccessMonitor = YV_ACCESS_Monitor;
const int kRoleDataReceiver = 2;
// A set top bit marks an SDK error code in a result that is otherwise a plain size: 0x80000004 is
// a failure, 8164 is a size.
const unsigned int kSdkFailureBit = 0x80000000u;
const char* const kPacketSizeNode = "GevSCPSPacketSize";

void logNullObject()
{
    YVS_LOG_CRITICAL("CAMERA_POINT_NULL_RETURN");
}

// Where each transport keeps the model name and the serial number in the block.
struct TextFields {
    unsigned int nLayer;
    size_t nModel;
    size_t nModelSize;
    size_t nSerial;
    size_t nSerialSize;
};

// Offsets count from the start of the whole device block, so the getters can add them to its
// address without naming the union member. The sizes are those of the arrays and bound the reads.
#define TQLV_TEXT_FIELDS(layer, member)                                                                                \
    {                                                                                                                  \
        layer, offsetof(YV_CC_DEVICE_INFO, SpecialInfo.member.chModelName),                                            \
            sizeof(YV_CC_DEVICE_INFO::SpecialInfo.member.chModelName),                                                 \
            offsetof(YV_CC_DEVICE_INFO, SpecialInfo.member.chSerialNumber),                                            \
            sizeof(YV_CC_DEVICE_INFO::SpecialInfo.member.chSerialNumber)                                               \
    }

const TextFields kTextFields[] = {
    TQLV_TEXT_FIELDS(YV_GIGE_DEVICE, stGigEInfo),
    TQLV_TEXT_FIELDS(YV_USB_DEVICE, stUsb3VInfo),
    TQLV_TEXT_FIELDS(YV_CAMERALINK_DEVICE, stCamLInfo),
    TQLV_TEXT_FIELDS(YV_GENTL_DEVICE, stGenTLInfo),
};

#undef TQLV_TEXT_FIELDS

const TextFields* textFields(int nLayer)
{
    for (const TextFields& fields : kTextFields)
        if (fields.nLayer == unsigned(nLayer))
            return &fields;
    // Null means a transport without an entry in the table; the getters turn it into an empty
    // string.
    return nullptr;
}

} // namespace

QCameraBasicTask::QCameraBasicTask()
{
    // The block is a plain C structure: without this the getters would read indeterminate bytes
    // until SetDeviceInfo fills it.
    std::memset(&m_stDeviceInfo, 0, sizeof m_stDeviceInfo);
}

QCameraBasicTask::~QCameraBasicTask() = default;

QCameraBasicTask* QCameraBasicTask::Create()
{
    // Gives null instead of throwing when the memory for the object cannot be had.
    return new (std::nothrow) QCameraBasicTask;
}

QCameraTask* QCameraBasicTask::GetCameraTask() const
{
    std::lock_guard<std::mutex> locker(m_lock);
    // The raw pointer does not keep the task alive: after a DropTask on another thread it may
    // dangle. Code that must outlast that uses GetSharedCameraTask.
    return m_pTask.get();
}

std::shared_ptr<QCameraTask> QCameraBasicTask::GetSharedCameraTask() const
{
    std::lock_guard<std::mutex> locker(m_lock);
    return m_pTask;
}

QString QCameraBasicTask::GetCameraName() const
{
    std::lock_guard<std::mutex> locker(m_lock);
    return m_strName;
}

void QCameraBasicTask::SetCameraName(const QString& strName)
{
    std::shared_ptr<QCameraTask> pTask;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        m_strName = strName;
        // The copy lets the task be called after the lock is released, so its work neither blocks
        // the getters nor can deadlock by coming back to them.
        pTask = m_pTask;
    }
    // The task names its files after it.
    if (pTask)
        pTask->SetCameraName(strName);
}

void QCameraBasicTask::SetDeviceInfo(int nCameraId, const StructDeviceInfo& stInfo)
{
    std::lock_guard<std::mutex> locker(m_lock);
    // The id changes under the same lock as the block, so CreateTask, which reads both under it,
    // gets a matching pair.
    m_nCameraId.store(nCameraId);
    m_stDeviceInfo = stInfo.stDevInfo;
}

void QCameraBasicTask::UpdateDeviceInfo(const YV_CC_DEVICE_INFO& stInfo)
{
    std::lock_guard<std::mutex> locker(m_lock);
    // Only the stored block changes; the id stays, and a task that already exists is not told.
    m_stDeviceInfo = stInfo;
}

void QCameraBasicTask::GetDeviceInfo(YV_CC_DEVICE_INFO* pInfo) const
{
    if (!pInfo)
        return;
    std::lock_guard<std::mutex> locker(m_lock);
    *pInfo = m_stDeviceInfo;
}

int QCameraBasicTask::GetDeviceType() const
{
    std::lock_guard<std::mutex> locker(m_lock);
    return m_stDeviceInfo.nTLayerType;
}

QString QCameraBasicTask::GetModelName() const
{
    std::lock_guard<std::mutex> locker(m_lock);
    const TextFields* pFields = textFields(m_stDeviceInfo.nTLayerType);
    if (!pFields)
        return QString();
    // A name that fills its whole array may have no terminating zero, so strnlen stops at the
    // array's size.
    const char* pBlock = reinterpret_cast<const char*>(&m_stDeviceInfo);
    return QString::fromLocal8Bit(
        pBlock + pFields->nModel, int(strnlen(pBlock + pFields->nModel, pFields->nModelSize)));
}

QString QCameraBasicTask::GetSerialNumber() const
{
    std::lock_guard<std::mutex> locker(m_lock);
    const TextFields* pFields = textFields(m_stDeviceInfo.nTLayerType);
    if (!pFields)
        return QString();
    const unsigned char* pSerial = reinterpret_cast<const unsigned char*>(&m_stDeviceInfo) + pFields->nSerial;
    const int nLength = int(strnlen(reinterpret_cast<const char*>(pSerial), pFields->nSerialSize));
    return YVSInterface::GetEncodeQStringFromUnChar(pSerial, nLength);
}

unsigned int QCameraBasicTask::GetCurrentIp() const
{
    std::lock_guard<std::mutex> locker(m_lock);
    return m_stDeviceInfo.SpecialInfo.stGigEInfo.nCurrentIp;
}

int QCameraBasicTask::GetNetExport() const
{
    std::lock_guard<std::mutex> locker(m_lock);
    // The union holds GigE data only for this transport; for another one these bytes would belong
    // to a different member.
    if (unsigned(m_stDeviceInfo.nTLayerType) != YV_GIGE_DEVICE)
        return -1;
    return int(m_stDeviceInfo.SpecialInfo.stGigEInfo.nNetExport);
}

int QCameraBasicTask::CreateTask()
{
    StructDeviceInfo stRecord;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        // An existing task is kept and counts as success, so the callers need not check first.
        if (m_pTask)
            return 0;
        stRecord.nCameraID = m_nCameraId.load();
        stRecord.stDevInfo = m_stDeviceInfo;
    }
    std::shared_ptr<QCameraTask> pTask;
    try {
        // The task is built outside the lock, from the copy taken above, so a slow constructor
        // does not hold up the getters.
        pTask = std::make_shared<QCameraTask>(stRecord.nCameraID, stRecord);
    } catch (...) {
        // Whatever the construction throws ends here and is reported as lack of memory.
        return YVSErrorCode::NoMemory;
    }
    std::lock_guard<std::mutex> locker(m_lock);
    // Another thread may have stored its task in the meantime. The first one stays, and the one
    // built here is freed when this function returns.
    if (!m_pTask)
        m_pTask = pTask;
    return 0;
}

void QCameraBasicTask::DropTask()
{
    std::shared_ptr<QCameraTask> pTask;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        // The swap only empties the member; the last reference goes after the inner block, so the
        // task's destructor does not run under the lock.
        pTask.swap(m_pTask);
    }
    // The task goes here unless another thread still holds it; then it goes there.
}

int QCameraBasicTask::_ConnectCamera(int nAccessMode)
{
    const int nCreated = CreateTask();
    if (nCreated != 0)
        return nCreated;
    // A DropTask on another thread can come between the creation and this call, hence the second
    // check.
    std::shared_ptr<QCameraTask> pTask = GetSharedCameraTask();
    if (!pTask)
        return YVSErrorCode::NoMemory;
    // Role 2 opens the camera for monitoring; any other value asks for control. If the open fails,
    // the task stays and the next attempt uses it again.
    const int nRet = pTask->ConnectCamera(nAccessMode == kRoleDataReceiver ? kAccessMonitor : kAccessControl);
    if (nRet != 0)
        return nRet;
    // A name set before the task existed was only stored here, so it is handed over now.
    pTask->SetCameraName(GetCameraName());

    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!pCfg) {
        logNullObject();
        return YVSErrorCode::NullObject;
    }
    // From here on the camera is open: a setting that fails is logged, and the connect still
    // returns 0.
    int nCode = pTask->SetImageNodeNum(unsigned(pCfg->GetSDKBufferSize()));
    if (nCode != 0)
        YVS_LOG_CRITICAL(QStringLiteral("SetImageNodeNum failed.Error code:[%1]").arg(YVSErrorCode::hex(nCode)));
    // The abnormal-image, packet-size and resend settings are applied to GigE cameras only.
    if (unsigned(GetDeviceType()) == YV_GIGE_DEVICE) {
        nCode = pTask->OnSetThrowAbnormalImage(pCfg->GetAutoLostPacketConfig());
        if (nCode != 0)
            YVS_LOG_CRITICAL(
                QStringLiteral("OnSetThrowAbnormalImage failed.Error code:[%1]").arg(YVSErrorCode::hex(nCode)));
        if (pCfg->GetAutoCheckNetwork())
            _OnAutoSetPacketSize();
        nCode = pTask->setResendInfo(pCfg->GetResendPackageChecked(), unsigned(pCfg->GetResendPackagePercent()),
            unsigned(pCfg->GetResendPackageTime()));
        if (nCode != 0)
            YVS_LOG_CRITICAL(QStringLiteral("setResendInfo failed.Error code:[%1]").arg(YVSErrorCode::hex(nCode)));
    }
    return 0;
}

int QCameraBasicTask::_DisConnectCamera()
{
    std::shared_ptr<QCameraTask> pTask = GetSharedCameraTask();
    if (!pTask) {
        logNullObject();
        return YVSErrorCode::NullObject;
    }
    const int nRet = pTask->DisConnectCamera();
    // After a failed disconnect the task is kept, so the call can be repeated on it.
    if (nRet != 0)
        return nRet;
    DropTask();
    return 0;
}

int QCameraBasicTask::_ForceIP(unsigned int nIP, unsigned int nSubNetMask, unsigned int nDefaultGateWay)
{
    // This has to be read before CreateTask: afterwards a borrowed task and a new one look the
    // same.
    const bool bHadTask = GetSharedCameraTask() != nullptr;
    if (CreateTask() != 0)
        return YVSErrorCode::NoMemory;
    std::shared_ptr<QCameraTask> pTask = GetSharedCameraTask();
    const int nRet = pTask ? pTask->ForceIP(nIP, nSubNetMask, nDefaultGateWay) : YVSErrorCode::NoMemory;
    // Only the task made for this call goes: an open camera keeps its own.
    if (!bHadTask)
        DropTask();
    return nRet;
}

int QCameraBasicTask::_ForceIPType(unsigned int nType)
{
    const bool bHadTask = GetSharedCameraTask() != nullptr;
    if (CreateTask() != 0)
        return YVSErrorCode::NoMemory;
    std::shared_ptr<QCameraTask> pTask = GetSharedCameraTask();
    const int nRet = pTask ? pTask->ForceIPType(nType) : YVSErrorCode::NoMemory;
    // As in _ForceIP, a task that was there before the call stays.
    if (!bHadTask)
        DropTask();
    return nRet;
}

int QCameraBasicTask::_GetDeviceScanType()
{
    std::shared_ptr<QCameraTask> pTask = GetSharedCameraTask();
    if (!pTask)
        return -1;
    _YVCC_ENUMVALUE_T stValue;
    std::memset(&stValue, 0, sizeof stValue);
    // A node that cannot be read gives -1, the same as having no task.
    if (!pTask->GetNodeAccess().getEnum(QStringLiteral("DeviceScanType"), &stValue))
        return -1;
    return int(stValue.nCurValue);
}

void QCameraBasicTask::_OnAutoSetPacketSize()
{
    std::shared_ptr<QCameraTask> pTask = GetSharedCameraTask();
    if (!pTask) {
        logNullObject();
        return;
    }
    const unsigned int nOptimal = pTask->GetOptimalPacketSize();
    // A failed query is an SDK code: writing it would break the stream.
    if (nOptimal & kSdkFailureBit) {
        YVS_LOG_WARN(
            QStringLiteral("GetOptimalPacketSize failed.Error code:[%1]").arg(YVSErrorCode::hex(int(nOptimal))));
        return;
    }
    _YVCC_INTVALUE_EX_T stNode;
    std::memset(&stNode, 0, sizeof stNode);
    if (!pTask->GetNodeAccess().getInteger(QLatin1String(kPacketSizeNode), &stNode)) {
        YVS_LOG_CRITICAL("Get GevSCPSPacketSize failed.");
        return;
    }
    // The node's own limits are read first because the optimal size may lie outside them or
    // between two of its steps.
    const int64_t nValue = AlignPacketSize(nOptimal, stNode.nMin, stNode.nMax, stNode.nInc);
    if (!pTask->GetNodeAccess().setInteger(QLatin1String(kPacketSizeNode), nValue))
        YVS_LOG_CRITICAL("Set GevSCPSPacketSize failed.");
}

int64_t QCameraBasicTask::AlignPacketSize(int64_t nOptimal, int64_t nMin, int64_t nMax, int64_t nInc)
{
    // Clamping comes before the rounding, so the difference below is not negative as long as nMin
    // does not exceed nMax.
    int64_t nValue = nOptimal < nMin ? nMin : nOptimal;
    if (nValue > nMax)
        nValue = nMax;
    // An increment of 0 would divide by zero below; 1 leaves the clamped value as it is.
    if (nInc < 1)
        nInc = 1;
    // Steps count from the minimum, not from 0, and round down so the maximum is not passed. With
    // limits 220 to 9000 and step 8, 10000 is clamped to 9000, (9000 - 220) / 8 gives 1097 whole
    // steps, and the result is 220 + 8776 = 8996.
    return nMin + (nValue - nMin) / nInc * nInc;
}
