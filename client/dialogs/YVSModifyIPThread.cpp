/*
 * Carries out one address or type change on a worker thread. startModify stores the request and
 * clears the last result, run does the work, and getResult copies the outcome. run first refuses
 * an address change for a camera without a MAC address and a new static address that is taken,
 * then forces type and address in an order that depends on the request and on whether the camera
 * answers. A step that succeeds is written back to the registry entry, so that the next one works
 * from the camera's new state.
 */
#include "YVSModifyIPThread.h"

#include "QCameraBasicTask.h"
#include "QCameraTaskManager.h"
#include "YVCameraControl.h"
#include "YVSInterface.h"

#include <QCoreApplication>

namespace {

const char kContext[] = "YVSModifyIPThread";
const char kInUse[] = QT_TRANSLATE_NOOP("YVSModifyIPThread", "The IP address is in use.");
const char kNoPing[] = QT_TRANSLATE_NOOP("YVSModifyIPThread", "The ping program is not available.");
const char kTypeFailed[] = QT_TRANSLATE_NOOP("YVSModifyIPThread", "Failed to change the IP configuration type.");
const char kIPFailed[] = QT_TRANSLATE_NOOP("YVSModifyIPThread", "Failed to edit IP address. The device may be \nin use.");
const char kNoMac[] = QT_TRANSLATE_NOOP("YVSModifyIPThread",
    "The device reports no MAC address (00:00:00:00:00:00), so its IP address cannot be changed.");
const char kReboot[] = QT_TRANSLATE_NOOP("YVSModifyIPThread",
    "It is recommended to reboot the device to ensure the change of IP configuration type take effect.");
// Stands in for an SDK return code when the camera has no registry entry and so no call was made.
const int kNoEntry = -1;
const int kMaxSearch = 254;
const int kPingWaitMs = 30000;

QString text(const char* pText)
{
    return QCoreApplication::translate(kContext, pText);
}

} // namespace

YVSModifyIPThread::YVSModifyIPThread(int nCameraID)
    : QThread(nullptr)
    , m_nCameraID(nCameraID)
{
}

// A QThread must not be destroyed while it runs, so this blocks until run returns, pings included.
YVSModifyIPThread::~YVSModifyIPThread()
{
    wait();
}

// Call it only while the thread is idle: the members are overwritten without a lock, and start
// does nothing on a running thread.
void YVSModifyIPThread::startModify(bool bAvailable, const StructIPConfig& stRequest, const StructIPConfig& stDevice)
{
    m_bAvailable = bAvailable;
    m_request = stRequest;
    m_device = stDevice;
    m_strMessage.clear();
    m_strDetail.clear();
    m_nMessageType = 3;
    m_bSuccess = true;
    start(QThread::InheritPriority);
}

void YVSModifyIPThread::getResult(bool& bSuccess, QString& strMessage, QString& strDetail, int& nMessageType) const
{
    bSuccess = m_bSuccess;
    strMessage = m_strMessage;
    strDetail = m_strDetail;
    nMessageType = m_nMessageType;
}

bool YVSModifyIPThread::addressFree(quint32 nIP)
{
    // Without a ping program nothing can be shown to be free.
    return YVSInterface::pingAvailable() && !YVSInterface::pingAnswers(YVSInterface::numIP2StrIP(int(nIP)), kPingWaitMs);
}

void YVSModifyIPThread::fail(const QString& strMessage, int nCode)
{
    m_bSuccess = false;
    m_strMessage = strMessage;
    m_strDetail = YVSInterface::GenerateYVSErrorDesc(nCode) + QStringLiteral("\r\n") + YVSInterface::GenerateSDKCode(nCode);
    m_nMessageType = 3;
}

// Reports the step that would have come first. With both changes requested, type first gives the
// type message and address first gives the address message; with neither flag set nothing is
// recorded.
void YVSModifyIPThread::failFirstStep(bool bTypeFirst)
{
    const bool bType = m_request.bIPCfgChanged != 0;
    const bool bIP = m_request.bIPChanged != 0;
    if (bTypeFirst ? bType : !bIP && bType)
        fail(text(kTypeFailed), kNoEntry);
    else if (bIP)
        fail(text(kIPFailed), kNoEntry);
}

// bRecord is false for attempts whose failure is acceptable, as in prepareDHCP; the result then
// stays untouched.
bool YVSModifyIPThread::forceIP(QCameraBasicTask* pEntry, quint32 nIP, quint32 nMask, quint32 nGateway, bool bRecord)
{
    const int nRet = pEntry->_ForceIP(nIP, nMask, nGateway);
    if (nRet == 0) {
        storeAddress(pEntry, nIP);
        return true;
    }
    if (bRecord)
        fail(text(kIPFailed), nRet);
    return false;
}

bool YVSModifyIPThread::forceType(QCameraBasicTask* pEntry, bool bRecord)
{
    const int nRet = pEntry->_ForceIPType(unsigned(m_request.nIPCfg));
    if (nRet == 0) {
        storeType(pEntry);
        return true;
    }
    if (bRecord)
        fail(text(kTypeFailed), nRet);
    return false;
}

void YVSModifyIPThread::storeAddress(QCameraBasicTask* pEntry, quint32 nIP)
{
    // The next temporary handle looks for the camera there.
    YV_CC_DEVICE_INFO info{};
    pEntry->GetDeviceInfo(&info);
    info.SpecialInfo.stGigEInfo.nCurrentIp = nIP;
    pEntry->UpdateDeviceInfo(info);
}

void YVSModifyIPThread::storeType(QCameraBasicTask* pEntry)
{
    // The next temporary handle must know the new type: a static camera keeps
    // a forced address over restarts only when the layer knows it is static.
    YV_CC_DEVICE_INFO info{};
    pEntry->GetDeviceInfo(&info);
    const quint32 nModes = YV_IP_CURRENT_STATIC | YV_IP_CURRENT_DHCP | YV_IP_CURRENT_LLA;
    quint32& nCfg = info.SpecialInfo.stGigEInfo.nCurrentIpCfg;
    // The request carries the type in its top byte: 0x05000000 >> 24 is 5. Only the mode bits are
    // replaced, the other bits of nCurrentIpCfg stay.
    nCfg = (nCfg & ~nModes) | ((quint32(m_request.nIPCfg) >> 24) & nModes);
    pEntry->UpdateDeviceInfo(info);
}

bool YVSModifyIPThread::canForce(QCameraBasicTask* pEntry)
{
    // A forced address reaches the camera by its MAC address.
    YV_CC_DEVICE_INFO info{};
    pEntry->GetDeviceInfo(&info);
    return info.nMacAddrHigh != 0 || info.nMacAddrLow != 0;
}

// Tries to bring the camera to a state in which it takes the DHCP type. False means the type is
// already set; true means run still has to set it, whether or not an address could be forced here.
bool YVSModifyIPThread::prepareDHCP(QCameraBasicTask* pEntry)
{
    if (!canForce(pEntry))
        return true; // no address can be forced: only the type is left to try
    // Address 0 first: when that is taken and the type follows, nothing is left to do. Failures
    // stay unrecorded because run tries the type once more and reports that attempt.
    if (forceIP(pEntry, 0, m_request.nSubnetMask, m_request.nGateway, false))
        return !forceType(pEntry, false);

    // A request without an address searches the adapter's own subnet.
    const bool bOwnSubnet = m_request.nIP == 0;
    // A requested address is searched within its last byte, whatever its own mask: nHosts is then
    // 255 and candidates run from host 254 down to 1.
    const quint32 nMask = bOwnSubnet ? m_device.nNicSubnetMask : 0xFFFFFF00u;
    const quint32 nBase = (bOwnSubnet ? m_device.nNicIP : m_request.nIP) & nMask;
    const quint32 nHosts = ~nMask; // the last one is the broadcast address
    const quint32 nForceMask = m_request.nSubnetMask ? m_request.nSubnetMask : m_device.nNicSubnetMask;
    // With an all-ones mask nHosts is 0 and nHosts - 1 wraps round, so nHosts > 1 is what stops
    // the loop. A wide subnet is given up after kMaxSearch candidates, since each may cost a ping
    // wait.
    for (quint32 n = nHosts - 1, nTried = 0; n >= 1 && nHosts > 1 && nTried < kMaxSearch; --n, ++nTried) {
        const quint32 nCandidate = nBase | n;
        if (!addressFree(nCandidate))
            continue;
        // The search ends at the first free address, even when forcing it fails.
        forceIP(pEntry, nCandidate, nForceMask, m_request.nGateway, false);
        break;
    }
    return true;
}

void YVSModifyIPThread::run()
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    // The entry is looked up by ID at each use, and a camera being deleted counts as absent.
    auto findEntry = [&] {
        return pRegistry && !pRegistry->IsCameraDeleting(m_nCameraID) ? pRegistry->FindCameraTask(m_nCameraID)
                                                                       : nullptr;
    };
    // Before anything is written: an address that cannot be forced fails the whole change.
    QCameraBasicTask* pEntry = findEntry();
    if (pEntry && m_request.bIPChanged && !canForce(pEntry)) {
        m_bSuccess = false;
        m_strMessage = text(kNoMac);
        m_nMessageType = 3;
        return;
    }

    // An unchanged address is not pinged, because the camera itself would answer and seem to be a
    // conflict.
    if (m_request.nIPCfg == kStatic && m_request.nIP != m_device.nIP) {
        if (!YVSInterface::pingAvailable()) {
            m_bSuccess = false;
            m_strMessage = text(kInUse);
            m_strDetail = text(kNoPing);
            m_nMessageType = 3;
            return;
        }
        if (!addressFree(m_request.nIP)) {
            m_bSuccess = false;
            m_strMessage = text(kInUse);
            m_nMessageType = 3;
            return;
        }
    }

    // Setting the static type makes the present address persistent: force the new
    // one first, so that a camera that never takes it keeps its old configuration.
    const bool bTypeFirst = m_bAvailable && m_request.nIPCfg != kStatic;
    pEntry = findEntry(); // again: the ping may have taken a minute
    if (!pEntry) {
        failFirstStep(bTypeFirst);
        return;
    }

    if (bTypeFirst) {
        if (m_request.bIPCfgChanged && !forceType(pEntry))
            return;
        if (m_request.bIPChanged && !forceIP(pEntry, m_request.nIP, m_request.nSubnetMask, m_request.nGateway))
            return;
    } else {
        if (m_request.bIPChanged && !forceIP(pEntry, m_request.nIP, m_request.nSubnetMask, m_request.nGateway))
            return;
        if (m_request.bIPCfgChanged) {
            // prepareDHCP may have set the type already; a second forceType is then skipped.
            const bool bStillToSet = m_request.nIPCfg != kDHCP || prepareDHCP(pEntry);
            if (bStillToSet && !forceType(pEntry))
                return;
        }
    }
    // The change succeeded here; the text is advice to reboot, told apart from a failure by
    // message type 1.
    if (m_strMessage.isEmpty() && m_request.bIPCfgChanged) {
        m_strMessage = text(kReboot);
        m_nMessageType = 1;
    }
}
