/*
 * Writes IP configuration changes to cameras on a worker thread, either every setting of one
 * camera or one configuration type for a list. The owner stores copies of the input with
 * SetSingleParam or SetBatchParam and starts the thread; run then picks runSingle or runBatch, and
 * both finish in endRun. One handle, hDevice, is shared by all steps, so it has to be destroyed
 * before the next one is created. Changing an address makes the old handle outdated, which is why
 * handles are created anew in the middle of a change. m_bStop is read between steps, and results
 * leave as signals.
 */
#include "QSaveThread.h"

#include "YVCameraControl.h"
#include "YVSInterface.h"
#include "YVSLog.h"

#include <QCoreApplication>

#include <cstring>

namespace {

const unsigned kSdkLLA = 0x4000000u;
const unsigned kSdkStatic = 0x5000000u;
const unsigned kSdkDHCP = 0x6000000u;

const char* const kRebootText = QT_TRANSLATE_NOOP("QSaveThread",
    "Modifying succeeded.It is recommended to reboot the device to ensure the change of IP configuration type take "
    "effect.");
const char* const kSucceededText = QT_TRANSLATE_NOOP("QSaveThread", "Modifying succeeded.");
const char* const kNoPingText = QT_TRANSLATE_NOOP("QSaveThread", "The ping program is not available.");
const char* const kNoMacText = QT_TRANSLATE_NOOP(
    "QSaveThread", "The device reports no MAC address (00:00:00:00:00:00), so its IP address cannot be changed.");

// Returns a reference into the info, so assigning through it, as runSingle does with nCurrentIp,
// changes the stored info itself.
YV_GIGE_DEVICE_INFO& gige(StructDeviceInfo& info) { return info.stDevInfo.SpecialInfo.stGigEInfo; }
const YV_GIGE_DEVICE_INFO& gige(const StructDeviceInfo& info) { return info.stDevInfo.SpecialInfo.stGigEInfo; }

// One difference is enough, because YV_GIGE_ForceIpEx takes address, mask and gateway together.
bool addressChanges(const StructDeviceInfo& current, const StructDeviceInfo& wanted)
{
    const YV_GIGE_DEVICE_INFO& cur = gige(current);
    const YV_GIGE_DEVICE_INFO& want = gige(wanted);
    return cur.nCurrentIp != want.nCurrentIp || cur.nCurrentSubNetMask != want.nCurrentSubNetMask
        || cur.nDefultGateWay != want.nDefultGateWay;
}

// A forced address reaches the camera by its MAC address.
bool canForce(const StructDeviceInfo& info)
{
    return info.stDevInfo.nMacAddrHigh != 0 || info.stDevInfo.nMacAddrLow != 0;
}

// Names are compared up to the first zero byte and for at most 16 bytes, so a name that fills all
// 16 without a terminator is not read past its end.
bool sameName(const StructDeviceInfo& a, const StructDeviceInfo& b)
{
    const char* x = gige(a).chUserDefinedName;
    const char* y = gige(b).chUserDefinedName;
    return QByteArray(x, int(strnlen(x, 16))) == QByteArray(y, int(strnlen(y, 16)));
}

} // namespace

QSaveThread::QSaveThread() = default;

QSaveThread::~QSaveThread()
{
    // The owner stops a run and waits for its end; this never cuts a run short.
    requestStop();
    // The wait has to come before DestroyDevice, because a run that is still finishing its step
    // uses hDevice. It returns at once if the thread was not started.
    wait();
    DestroyDevice();
}

void QSaveThread::SetSingleParam(
    const QList<StructDeviceInfo>& allDevices, const StructDeviceInfo& current, const StructDeviceInfo& wanted)
{
    nSettingMode = ModeSingle;
    listAllDevices = allDevices;
    stCurDeviceInfo = current;
    stNewDeviceInfo = wanted;
}

void QSaveThread::SetBatchParam(const QList<StructDeviceInfo>& devices, const StructIpConfigParam& param)
{
    nSettingMode = ModeBatch;
    listBatchDevices = devices;
    stBatchParam = param;
}

void QSaveThread::run()
{
    if (bRunning) {
        DestroyDevice();
        bRunning = false;
        emit SigEndThread();
        return;
    }
    bRunning = true;
    // A stop request left over from an earlier run must not end this one.
    m_bStop = false;
    if (nSettingMode == ModeSingle)
        runSingle();
    else if (nSettingMode == ModeBatch)
        runBatch();
    else
        endRun(true);
}

// Common end of single and batch runs. bRefresh says that a camera may have changed, so the device
// list is worth a new scan; a stopped run skips both the one second pause and the refresh, but
// still frees the handle and emits SigEndThread.
void QSaveThread::endRun(bool bRefresh)
{
    if (bRefresh && !m_bStop) {
        QThread::msleep(1000);
        emit SigRefresh();
    }
    DestroyDevice();
    bRunning = false;
    // Sent from inside run(), so the thread may not have finished when the owner receives it;
    // QThread::start does nothing while the thread still runs.
    emit SigEndThread();
}

// Both templates need a %1 for the code. The log gets the untranslated logText, while the returned
// text is translated first and then has the error description appended.
QString QSaveThread::failureText(const char* text, const char* logText, int nStatus) const
{
    const int code = YVSInterface::SDKCode2YVSCode(nStatus);
    const QString codeText = YVSInterface::GenerateSDKCode(code);
    YVS_LOG_CRITICAL(QString::fromLatin1(logText).arg(codeText));
    return QCoreApplication::translate("QSaveThread", text).arg(codeText) + YVSInterface::GenerateYVSErrorDesc(code);
}

// Any value other than TypeLLA and TypeDHCP comes out as the static type.
unsigned QSaveThread::sdkType(int nType)
{
    return nType == StructIpConfigParam::TypeLLA ? kSdkLLA
                                                 : nType == StructIpConfigParam::TypeDHCP ? kSdkDHCP : kSdkStatic;
}

// Builds the handle from stCurDeviceInfo as it stands, so nCurrentIp in it has to be right
// beforehand. An existing handle must be destroyed first, because hDevice is overwritten.
bool QSaveThread::CreateDevice()
{
    const int status = YV_CC_CreateHandle(&hDevice, &stCurDeviceInfo.stDevInfo);
    if (status == YV_OK)
        return true;
    hDevice = nullptr;
    emit SigShowBatchInfo(stCurDeviceInfo.nCameraID,
        failureText(QT_TRANSLATE_NOOP("QSaveThread", "Failed to create handle.%1"), "YV_CC_CreateHandle failed.%1",
            status),
        true);
    return false;
}

// Clearing the pointer lets several exits call this in turn: endRun, for example, finds nothing
// left to do after a batch camera has freed its handle.
void QSaveThread::DestroyDevice()
{
    if (hDevice)
        YV_CC_DestroyHandle(hDevice);
    hDevice = nullptr;
}

void QSaveThread::runSingle()
{
    // Before anything is written: an address that cannot be forced fails the whole change.
    if (addressChanges(stCurDeviceInfo, stNewDeviceInfo) && !canForce(stCurDeviceInfo)) {
        emit SigShowMsg(QCoreApplication::translate("QSaveThread", "Error"),
            QCoreApplication::translate("QSaveThread", kNoMacText));
        endRun(false);
        return;
    }
    if (!CreateDevice()) {
        endRun(false);
        return;
    }
    // The handle is made from the stored info, so the new address is written there first.
    // Afterwards stCurDeviceInfo counts as already having that address.
    auto recreate = [this] {
        DestroyDevice();
        gige(stCurDeviceInfo).nCurrentIp = gige(stNewDeviceInfo).nCurrentIp;
        return CreateDevice();
    };
    // Setting the static type makes the present address persistent: force the new
    // one first, so that a camera that never takes it keeps its old configuration.
    const bool typeFirst = stCurDeviceInfo.nDeviceState == DeviceState::GigeFree
        && sdkType(int(gige(stNewDeviceInfo).nCurrentIpCfg)) != kSdkStatic;
    if (typeFirst) {
        if (!SetDeviceIPType() || m_bStop || !SetIPAddrSubMaskAndGateWay()) {
            endRun(false);
            return;
        }
        // The address has moved: the refresh shows where it went, even without a handle.
        if (!recreate()) {
            endRun(true);
            return;
        }
    } else {
        if (!SetIPAddrSubMaskAndGateWay()) {
            endRun(false);
            return;
        }
        // By now the address step has succeeded, so from here a failure still asks for a refresh,
        // unlike the one above.
        if (!recreate()) {
            endRun(true);
            return;
        }
        if (m_bStop || !SetDeviceIPType()) {
            endRun(!m_bStop);
            return;
        }
    }
    // The name comes last, because it is written through the handle made for the new address.
    if (!m_bStop)
        SetDeviceUserID();
    emit SigShowBatchInfo(stCurDeviceInfo.nCameraID, QCoreApplication::translate("QSaveThread", kSucceededText), false);
    if (gige(stNewDeviceInfo).nCurrentIpCfg != gige(stCurDeviceInfo).nCurrentIpCfg)
        emit SigShowBatchInfo(stCurDeviceInfo.nCameraID, QCoreApplication::translate("QSaveThread", kRebootText), false);
    endRun(true);
}

// An unchanged type returns true without a call to the camera, so true means that the caller may
// go on, not that something was written.
bool QSaveThread::SetDeviceIPType()
{
    if (gige(stNewDeviceInfo).nCurrentIpCfg == gige(stCurDeviceInfo).nCurrentIpCfg)
        return true;
    const int status = YV_GIGE_SetIpConfig(hDevice, sdkType(int(gige(stNewDeviceInfo).nCurrentIpCfg)));
    if (status == YV_OK)
        return true;
    emit SigShowMsg(QCoreApplication::translate("QSaveThread", "Prompt"),
        failureText(QT_TRANSLATE_NOOP("QSaveThread", "Failed to change the IP configuration type.%1"),
            "YV_GIGE_SetIpConfig failed.%1", status));
    return false;
}

// Looks through the known devices first and pings only if none has the address. Without a ping
// program the answer is also true, with *pCannotProbe set, so the caller refuses the address
// instead of risking a duplicate. An address that does not answer counts as free.
bool QSaveThread::addressInUse(quint32 nIp, bool* pCannotProbe) const
{
    *pCannotProbe = false;
    for (const StructDeviceInfo& other : listAllDevices)
        if (gige(other).nCurrentIp == nIp)
            return true;
    if (!YVSInterface::pingAvailable()) {
        *pCannotProbe = true;
        return true;
    }
    return YVSInterface::pingAnswers(YVSInterface::numIP2StrIP(int(nIp)));
}

bool QSaveThread::SetIPAddrSubMaskAndGateWay()
{
    const YV_GIGE_DEVICE_INFO& cur = gige(stCurDeviceInfo);
    const YV_GIGE_DEVICE_INFO& want = gige(stNewDeviceInfo);
    if (!addressChanges(stCurDeviceInfo, stNewDeviceInfo))
        return true;
    // The probe is skipped when only mask or gateway changes, because the camera itself holds the
    // address then and would be found as its user.
    if (cur.nCurrentIp != want.nCurrentIp) {
        bool cannotProbe = false;
        if (addressInUse(want.nCurrentIp, &cannotProbe)) {
            emit SigShowMsg(QCoreApplication::translate("QSaveThread", "Prompt"),
                cannotProbe ? QCoreApplication::translate("QSaveThread", kNoPingText)
                            : QCoreApplication::translate("QSaveThread", "The IP address has been used by other devices."));
            return false;
        }
    }
    const int status = YV_GIGE_ForceIpEx(hDevice, want.nCurrentIp, want.nCurrentSubNetMask, want.nDefultGateWay);
    if (status == YV_OK)
        return true;
    emit SigShowMsg(QCoreApplication::translate("QSaveThread", "Error"),
        failureText(QT_TRANSLATE_NOOP("QSaveThread", "Failed to modify.%1"), "YV_GIGE_ForceIpEx failed.%1", status));
    return false;
}

// False means either that the name is unchanged or that a call failed, so the result alone does
// not tell an error.
bool QSaveThread::SetDeviceUserID()
{
    if (sameName(stCurDeviceInfo, stNewDeviceInfo))
        return false;
    int status = YV_CC_OpenDevice(hDevice, 1, 0);
    if (status != YV_OK) {
        emit SigShowMsg(QCoreApplication::translate("QSaveThread", "Error"),
            failureText(QT_TRANSLATE_NOOP("QSaveThread", "Failed to set UserID. Opening device error.%1"),
                "YV_CC_OpenDevice failed.%1", status));
        return false;
    }
    const char* name = gige(stNewDeviceInfo).chUserDefinedName;
    // The copy ends the name after at most 16 bytes and adds the terminator that constData()
    // needs; the temporary lives until the call returns.
    status = YV_CC_SetStringValue(hDevice, "DeviceUserID", QByteArray(name, int(strnlen(name, 16))).constData());
    if (status != YV_OK) {
        emit SigShowMsg(QCoreApplication::translate("QSaveThread", "Error"),
            failureText(QT_TRANSLATE_NOOP("QSaveThread", "Failed to set UserID. Setting value error.%1"),
                "YV_CC_SetStringValue failed.%1", status));
        return false;
    }
    return true;
}

void QSaveThread::runBatch()
{
    quint32 address = stBatchParam.nIpAddr;
    const quint32 third = (stBatchParam.nIpAddr >> 8) & 0xFF;
    int done = 0;
    QStringList failed;
    for (const StructDeviceInfo& device : listBatchDevices) {
        if (m_bStop)
            break;
        // A camera that was interrupted by a stop counts neither as done nor as failed.
        if (runBatchCamera(device, &address, third))
            ++done;
        else if (!m_bStop)
            failed << QString::fromLatin1(gige(device).chSerialNumber, int(strnlen(gige(device).chSerialNumber, 16)));
        // Frees what a failed camera left behind, so the next create does not overwrite a live
        // handle.
        DestroyDevice();
    }
    // The log keeps which cameras failed after their rows have gone with a rescan.
    YVS_LOG_INFO(QStringLiteral("Batch IP change: %1 succeeded, %2 failed%3")
                     .arg(done)
                     .arg(failed.size())
                     .arg(failed.isEmpty() ? QString() : QStringLiteral(" (") + failed.join(QStringLiteral(", ")) + ")"));
    endRun(true);
}

// One camera of a batch; the handle is this camera's own and goes with the caller's DestroyDevice.
bool QSaveThread::runBatchCamera(const StructDeviceInfo& device, quint32* pAddress, quint32 nThirdOctet)
{
    StructDeviceInfo copy = device;
    const long id = device.nCameraID;
    auto fail = [this, id](const char* text, const char* logText, int status) {
        emit SigShowBatchInfo(id, failureText(text, logText, status), true);
        return false;
    };
    // Only the static type forces an address, so DHCP and LLA go ahead without a MAC address.
    if (stBatchParam.nIpCfgType == StructIpConfigParam::TypeStatic && !canForce(device)) {
        emit SigShowBatchInfo(id, QCoreApplication::translate("QSaveThread", kNoMacText), true);
        return false;
    }
    const char* const typeText = QT_TRANSLATE_NOOP("QSaveThread", "Failed to change the IP configuration type.%1");
    const char* const typeLog = "YV_GIGE_SetIpConfig failed.%1";
    const char* const handleText = QT_TRANSLATE_NOOP("QSaveThread", "Failed to create handle.%1");
    const char* const handleLog = "YV_CC_CreateHandle failed.%1";
    int status = YV_CC_CreateHandle(&hDevice, &copy.stDevInfo);
    if (status != YV_OK) {
        hDevice = nullptr;
        return fail(handleText, handleLog, status);
    }
    const unsigned bits = gige(copy).nCurrentIpCfg;
    const bool s = bits & YV_IP_CURRENT_STATIC, d = bits & YV_IP_CURRENT_DHCP, l = bits & YV_IP_CURRENT_LLA;
    bool reboot = false;
    switch (stBatchParam.nIpCfgType) {
    case StructIpConfigParam::TypeLLA:
    case StructIpConfigParam::TypeDHCP: {
        const bool dhcp = stBatchParam.nIpCfgType == StructIpConfigParam::TypeDHCP;
        // The call is skipped only if the static bit is clear, the LLA bit is set and the DHCP bit
        // matches the wanted type. With DHCP and LLA set, a change to DHCP does nothing, while a
        // change to LLA is written.
        if (s || d != dhcp || !l) {
            status = YV_GIGE_SetIpConfig(hDevice, dhcp ? kSdkDHCP : kSdkLLA);
            if (status != YV_OK)
                return fail(typeText, typeLog, status);
            reboot = true;
        }
        break;
    }
    case StructIpConfigParam::TypeStatic: {
        if (!YVSInterface::pingAvailable()) {
            YVS_LOG_CRITICAL(QStringLiteral("The ping program is not available."));
            emit SigShowBatchInfo(id,
                QCoreApplication::translate("QSaveThread", "Failed to force Ip address.")
                    + QCoreApplication::translate("QSaveThread", kNoPingText),
                true);
            return false;
        }
        // The search stays in the start's /24: it ends at .253 at the latest.
        quint32 a = *pAddress;
        // Steps over each address that answers: if .10 and .11 are taken, a start of .10 ends at
        // .12.
        while ((a & 0xFF) < 254 && !m_bStop && YVSInterface::pingAnswers(YVSInterface::numIP2StrIP(int(a))))
            ++a;
        if (m_bStop)
            return false;
        // With a start of .252 and both .252 and .253 answering, the search stops at .254 and the
        // camera fails. *pAddress is not moved on in that case.
        if ((a & 0xFF) >= 254 || ((a >> 8) & 0xFF) > nThirdOctet) {
            YVS_LOG_CRITICAL(QStringLiteral("Invaild ip address."));
            emit SigShowBatchInfo(
                id, QCoreApplication::translate("QSaveThread", "Failed to force Ip address.Invaild ip address."), true);
            return false;
        }
        status = YV_GIGE_ForceIpEx(hDevice, a, stBatchParam.nSubnetMask, stBatchParam.nGateway);
        // A camera that did not confirm may still have taken the address: no other camera gets it.
        *pAddress = a + 1;
        if (status != YV_OK)
            return fail(QT_TRANSLATE_NOOP("QSaveThread", "Failed to modify.%1"), "YV_GIGE_ForceIpEx failed.%1", status);
        // The static type makes the present address persistent: only once it is the new one.
        if (!s) {
            DestroyDevice();
            // The second handle has to carry the address the camera has just taken, or the type
            // would be sent to the old one.
            gige(copy).nCurrentIp = a;
            status = YV_CC_CreateHandle(&hDevice, &copy.stDevInfo);
            if (status != YV_OK) {
                hDevice = nullptr;
                return fail(handleText, handleLog, status);
            }
            status = YV_GIGE_SetIpConfig(hDevice, kSdkStatic);
            if (status != YV_OK)
                return fail(typeText, typeLog, status);
            reboot = true;
        }
        break;
    }
    default:
        break;
    }
    DestroyDevice();
    emit SigShowBatchInfo(id, QCoreApplication::translate("QSaveThread", kSucceededText), false);
    if (reboot)
        emit SigShowBatchInfo(id, QCoreApplication::translate("QSaveThread", kRebootText), false);
    return true;
}
