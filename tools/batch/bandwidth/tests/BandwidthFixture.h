// What the bandwidth manager's engine tests share: device records for SDK
// blocks, one command of the analysis thread run to its end with what it
// reported, and the registry's entry of a camera.
#ifndef BANDWIDTHFIXTURE_H
#define BANDWIDTHFIXTURE_H

#include "BandwidthCameraEntry.h"
#include "BandwidthCameraManager.h"
#include "BandwidthCameraTask.h"
#include "StructDeviceInfo.h"
#include "YVSBandWidthAnalysisThread.h"

#include <QSignalSpy>
#include <QTest>

#include <cstring>

// One SigUpdateBandwidth, its arguments in signal order; the defaults describe no camera.
struct BandwidthReport {
    bool bOk = false;
    int nValue = 0, nMin = 0, nMax = 0;
    long lId = -1;
};

// Any block that is not GigE is recorded as a free USB camera, so a test for another transport has
// to set the state itself.
inline StructDeviceInfo deviceRecord(const YV_CC_DEVICE_INFO& block, int nCameraId)
{
    StructDeviceInfo info;
    info.nCameraID = nCameraId;
    info.nDeviceState = block.nTLayerType == YV_GIGE_DEVICE ? DeviceState::GigeFree : DeviceState::UsbFree;
    info.stDevInfo = block;
    info.setTransportLayer(int(block.nTLayerType));
    return info;
}

inline QList<BandwidthReport> runCommand(YVSBandWidthAnalysisThread& thread, const QVector<StructDeviceInfo>& devices,
    int nCommand, long lCameraId = -1, bool* pbEnded = nullptr)
{
    // Both spies exist before the thread starts, so no signal is missed. QSignalSpy records in the
    // emitting thread, which is why no event loop is needed while wait blocks, and the lists are
    // read only after the thread has ended.
    QSignalSpy update(&thread, &YVSBandWidthAnalysisThread::SigUpdateBandwidth);
    QSignalSpy end(&thread, &YVSBandWidthAnalysisThread::SigEndThread);
    thread.SetDeviceList(devices, nCommand);
    thread.SetCameraID(lCameraId);
    thread.start();
    thread.wait();
    if (pbEnded)
        *pbEnded = end.size() == 1;
    QList<BandwidthReport> reports;
    for (const QList<QVariant>& a : update)
        reports << BandwidthReport{a.at(0).toBool(), a.at(1).toInt(), a.at(2).toInt(), a.at(3).toInt(),
            long(a.at(4).toLongLong())};
    return reports;
}

// Loads the list and connects one camera: what command 1 reported.
inline QList<BandwidthReport> connectCamera(
    YVSBandWidthAnalysisThread& thread, const QVector<StructDeviceInfo>& devices, long lCameraId)
{
    // The load must come first, as the connect looks the id up in the loaded list and does nothing
    // without a match.
    runCommand(thread, devices, YVSBandWidthAnalysisThread::CmdLoad);
    return runCommand(thread, devices, YVSBandWidthAnalysisThread::CmdConnect, lCameraId);
}

// Null when the registry has no entry for the id, as after a close, or when the entry has no task.
inline bwm::BandwidthCameraTask* taskOf(long lCameraId)
{
    bwm::BandwidthCameraEntry* entry = bwm::BandwidthCameraManager::GetInstance()->FindCameraTask(int(lCameraId));
    return entry ? entry->GetCameraTask() : nullptr;
}

// Returns -1 for a missing task and for a failed read alike, so it suits only nodes that cannot
// hold -1 themselves.
inline qint64 nodeValue(bwm::BandwidthCameraTask* task, const char* name)
{
    _YVCC_INTVALUE_EX_T v{};
    return task && task->GetIntegerNodeValue(QString::fromLatin1(name), &v) ? v.nCurValue : -1;
}

#endif // BANDWIDTHFIXTURE_H
