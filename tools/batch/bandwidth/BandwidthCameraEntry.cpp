/*
 * Opens and closes one camera through its task and applies the program's settings from the ini
 * file after a successful open. SetDeviceInfo has to come before _ConnectCamera, because the task
 * is built from the id and record stored at that time. The task pointer is atomic, as the window
 * reads it while the analysis thread connects and disconnects.
 */
#include "BandwidthCameraEntry.h"

#include "BandwidthCameraTask.h"
#include "LocalConfig.h"
#include "YVSInterface.h"

#include <QDebug>
#include <QSettings>

#include <cstring>
#include <new>

namespace bwm {

BandwidthCameraEntry::BandwidthCameraEntry()
    : m_strSettingsPath(LocalConfig::filePath())
{
    // Gives the record defined contents until SetDeviceInfo supplies the real one.
    std::memset(&m_info, 0, sizeof m_info);
}

BandwidthCameraEntry* BandwidthCameraEntry::Create()
{
    return new (std::nothrow) BandwidthCameraEntry;
}

BandwidthCameraEntry::~BandwidthCameraEntry()
{
    // The pointer becomes null before the task is deleted, so GetCameraTask cannot return it from
    // then on.
    delete m_pTask.exchange(nullptr);
}

void BandwidthCameraEntry::SetDeviceInfo(int nCameraId, const StructDeviceInfo* pInfo)
{
    m_nCameraId = nCameraId;
    // A null record changes the id alone and keeps the stored one.
    if (pInfo)
        m_info = pInfo->stDevInfo;
}

// Only a failed allocation or a failed open is returned. A setting that cannot be applied is
// logged, and the connect still counts as successful.
int BandwidthCameraEntry::_ConnectCamera(unsigned int nAccess)
{
    BandwidthCameraTask* task = m_pTask.load();
    if (!task) {
        task = new (std::nothrow) BandwidthCameraTask(m_nCameraId, m_info);
        if (!task)
            return kCreateFailed;
        // Kept even if the open below fails, so the next attempt reuses this task.
        m_pTask = task;
    }
    const unsigned int mode = nAccess <= 1 ? YV_ACCESS_Control : nAccess == 2 ? YV_ACCESS_Exclusive : nAccess;
    int code = task->ConnectCamera(mode);
    if (code != YV_OK)
        return code;

    // Read again at each connect, so changed settings take effect the next time the camera is
    // opened.
    QSettings settings(m_strSettingsPath, QSettings::IniFormat);
    code = task->SetImageNodeNum(unsigned(settings.value(QStringLiteral("Buffers/SDKBufferSize"), 2).toInt()));
    if (code != YV_OK)
        qInfo().noquote()
            << QStringLiteral("SetImageNodeNum failed.Error code:[%1]").arg(YVSInterface::Int2HexNumberQString(code));
    // The remaining settings concern network transfer and are applied to GigE cameras only.
    if (task->transport() != YV_GIGE_DEVICE)
        return YV_OK;
    code = task->OnSetThrowAbnormalImage(settings.value(QStringLiteral("NetWorkCfg/AutoLostPacketConfig"), true).toBool());
    if (code != YV_OK)
        qInfo().noquote() << QStringLiteral("OnSetThrowAbnormalImage failed.Error code:[%1]")
                                 .arg(YVSInterface::Int2HexNumberQString(code));
    if (settings.value(QStringLiteral("NetWorkCfg/AutoCheckNetwork"), true).toBool())
        _OnAutoSetPacketSize();
    code = task->setResendInfo(settings.value(QStringLiteral("ResendPackage/IsChecked"), true).toBool(),
        settings.value(QStringLiteral("ResendPackage/Percent"), 10).toInt(),
        settings.value(QStringLiteral("ResendPackage/Time"), 50).toInt());
    if (code != YV_OK)
        qInfo().noquote() << QStringLiteral("setResendInfo failed.Error code:[%1]").arg(code);
    return YV_OK;
}

int BandwidthCameraEntry::_DisConnectCamera()
{
    BandwidthCameraTask* task = m_pTask.load();
    if (!task) {
        qCritical() << "CAMERA_POINT_NULL_RETURN";
        return kNoTask;
    }
    // If closing fails the task stays, and the disconnect can be repeated.
    const int code = task->DisConnectCamera();
    if (code != YV_OK)
        return code;
    delete m_pTask.exchange(nullptr);
    return YV_OK;
}

qint64 BandwidthCameraEntry::AlignPacketSize(qint64 nSize, qint64 nMin, qint64 nMax, qint64 nInc)
{
    if (nSize < nMin)
        nSize = nMin;
    if (nSize > nMax)
        nSize = nMax;
    if (nInc < 1)
        nInc = 1;
    // Steps are counted from nMin, not from zero. With nSize 1503, nMin 220, nMax 9000 and nInc 8,
    // 1283 / 8 gives 160 whole steps, so the result is 220 + 8 * 160 = 1500.
    return nMin + nInc * ((nSize - nMin) / nInc);
}

void BandwidthCameraEntry::_OnAutoSetPacketSize()
{
    BandwidthCameraTask* task = m_pTask.load();
    if (!task) {
        qCritical() << "CAMERA_POINT_NULL_RETURN";
        return;
    }
    const qint64 optimal = task->GetOptimalPacketSize();
    _YVCC_INTVALUE_EX_T node{};
    if (!task->GetIntegerNodeValue(QStringLiteral("GevSCPSPacketSize"), &node)) {
        qCritical() << "Get GevSCPSPacketSize failed.";
        return;
    }
    // The node's own limits shape the value; an optimal size below nMin, even a negative one, ends
    // up as nMin.
    const qint64 value = qint32(AlignPacketSize(optimal, node.nMin, node.nMax, node.nInc));
    if (!task->SetIntegerNodeValue(QStringLiteral("GevSCPSPacketSize"), value))
        qCritical() << "Set GevSCPSPacketSize failed.";
}

} // namespace bwm
