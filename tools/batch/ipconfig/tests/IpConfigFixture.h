// What the IP configurator's tests share: a device record from a camera as
// the layer enumerates it, a worker run to its end with every signal it gave,
// and addresses as numbers.
#ifndef IPCONFIGFIXTURE_H
#define IPCONFIGFIXTURE_H

#include "ForceIpFakeCamera.h"
#include "NetnsPair.h"
#include "QSaveThread.h"
#include "StructDeviceInfo.h"

#include <QHostAddress>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QThread>

inline quint32 ipOf(const QString& text)
{
    return QHostAddress(text).toIPv4Address();
}

inline StructDeviceInfo recordOf(const YV_CC_DEVICE_INFO& block, int nId, DeviceState nState)
{
    StructDeviceInfo info;
    info.nCameraID = nId;
    info.nDeviceState = nState;
    info.stDevInfo = block;
    info.stNicInfo.nIPAddress = int(NetnsPair::kHostIp);
    info.stNicInfo.nSubnetMask = int(0xFFFFFF00u);
    return info;
}

struct WorkerRun {
    QStringList results; // "<id> <text>" of each SigShowBatchInfo, "!" before a failure
    QStringList messages; // "<title>|<text>" of each SigShowMsg
    int refreshes = 0;
    int ends = 0;
};

inline WorkerRun runWorker(QSaveThread& worker)
{
    qRegisterMetaType<QString>("QString");
    WorkerRun run;
    // Direct: collected on the worker's thread while this one waits for its end.
    QObject::connect(&worker, &QSaveThread::SigShowBatchInfo, &worker,
        [&run](long id, QString text, bool failed) {
            run.results << QStringLiteral("%1%2 %3").arg(failed ? "!" : "").arg(id).arg(text);
        },
        Qt::DirectConnection);
    QObject::connect(&worker, &QSaveThread::SigShowMsg, &worker,
        [&run](QString title, QString text) { run.messages << title + "|" + text; }, Qt::DirectConnection);
    QObject::connect(&worker, &QSaveThread::SigRefresh, &worker, [&run] { ++run.refreshes; }, Qt::DirectConnection);
    QObject::connect(&worker, &QSaveThread::SigEndThread, &worker, [&run] { ++run.ends; }, Qt::DirectConnection);
    worker.start(QThread::InheritPriority);
    worker.wait();
    QObject::disconnect(&worker, nullptr, &worker, nullptr);
    return run;
}

// A fake camera that takes FORCEIP at the camera end; fresh serial and MAC per number.
inline ForceIpFakeCamera::Setup fakeSetup(int nNumber, const QString& address, unsigned config)
{
    ForceIpFakeCamera::Setup s;
    s.address = address;
    s.serial = QStringLiteral("TQIP%1").arg(nNumber, 4, 10, QLatin1Char('0'));
    s.mac = QStringLiteral("00:A1:B2:C3:%1:%2").arg(nNumber / 256, 2, 16, QLatin1Char('0')).arg(nNumber % 256, 2, 16,
        QLatin1Char('0'));
    s.config = config;
    s.gateway = QStringLiteral("10.213.7.254");
    return s;
}

#endif // IPCONFIGFIXTURE_H
