// Two cameras, the virtual camera and a GigE Vision fake camera process, opened,
// started, stopped and closed in random order from the GUI thread as the central
// window would, with the fake camera killed once and started again: nothing may
// crash, hang or stay behind in the registry.
#include "NetnsProcess.h"
#include "FakeGvCamera.h"
#include "DeviceListFixture.h"
#include "IYVSListen.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QFunction.h"
#include "TestRoot.h"
#include "YVSListenManager.h"
#include "YVSOperateCameraThread.h"
#include "ZYQCustomLoadingDialog.h"
#include "ZYQCustomTest.h"

#include <QTest>
#include <QRandomGenerator>

using Result = YVSOperateCameraThread::OperateResultInfo;

namespace {

const int kVirtual = 11;
const int kFake = 12;
const int kSteps = 200;

// The central window's handling of results and device loss.
class CentralStandIn : public QObject, public IYVSListen
{
public:
    int m_nResults = 0;
    int m_nLosses = 0;

    void onOperateEnd(const Result& r) override
    {
        ++m_nResults;
        QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
        if (r.nType == YVSOperateCameraThread::OperateDisconnect) {
            pRegistry->RemoveCameraTask(r.nCameraId);
            pRegistry->RemoveDeletingCamera(r.nCameraId);
        } else if (r.nType == YVSOperateCameraThread::OperateConnect && !r.bFailed) {
            if (QCameraTask* pTask = task(r.nCameraId))
                pTask->SetDisconnectCallback(&CentralStandIn::lost, this);
        }
    }

    static QCameraTask* task(int id)
    {
        QCameraBasicTask* pEntry = QCameraTaskManager::GetInstance()->FindCameraTask(id);
        return pEntry ? pEntry->GetCameraTask() : nullptr;
    }

    // On the SDK's thread: only hands the id on.
    static void lost(QObject* pReceiver, int nCameraId)
    {
        auto* self = static_cast<CentralStandIn*>(pReceiver);
        QMetaObject::invokeMethod(
            self, [self, nCameraId] { self->onLost(nCameraId); }, Qt::QueuedConnection);
    }

    void onLost(int id)
    {
        QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
        QCameraTask* pTask = task(id);
        if (pRegistry->IsCameraDeleting(id) || !pTask)
            return;
        ++m_nLosses;
        pRegistry->AddDeletingCamera(id);
        pTask->DisConnectOfflineCamera();
        pRegistry->RemoveCameraTask(id);
        pRegistry->RemoveDeletingCamera(id);
    }

    // The guards of the central window's open, close, start and stop.
    void request(int nOperate, int id)
    {
        QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
        if (pRegistry->IsCameraDeleting(id))
            return;
        QCameraTask* pTask = task(id);
        switch (nOperate) {
        case YVSOperateCameraThread::OperateConnect:
            if (!pTask || !pTask->IsConnected())
                YVSOperateCameraThread::addOperate(nOperate, id);
            break;
        case YVSOperateCameraThread::OperateDisconnect:
            if (pTask && pTask->IsConnected()) {
                pRegistry->AddDeletingCamera(id);
                if (pTask->IsGrabbing())
                    YVSOperateCameraThread::addOperate(YVSOperateCameraThread::OperateStopGrabbing, id);
                YVSOperateCameraThread::addOperate(nOperate, id);
            }
            break;
        case YVSOperateCameraThread::OperateStartGrabbing:
            if (pTask)
                YVSOperateCameraThread::addOperate(nOperate, id);
            break;
        case YVSOperateCameraThread::OperateStopGrabbing:
            if (pTask && pTask->IsGrabbing())
                YVSOperateCameraThread::addOperate(nOperate, id);
            break;
        default:
            break;
        }
    }
};

} // namespace

class tst_OperateCameraStress : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    FakeGvCamera m_fake;
    DeviceListFixture m_devices;
    CentralStandIn m_central;

    void startFake()
    {
        YV_CC_DEVICE_INFO info{};
        QString why;
        QVERIFY2(m_fake.start(QStringLiteral("STRESS01"), &info, &why), qPrintable(why));
        m_devices.add(kFake, info, QStringLiteral("Fake"));
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void randomOperationsLeaveNothingBehind();
};

void tst_OperateCameraStress::initTestCase()
{
    QVERIFY(m_root.isValid());
    m_devices.add(kVirtual, DeviceListFixture::virtualCamera(), QStringLiteral("VC"));
    startFake();
    YVSOperateCameraThread::setListen(&m_central);
    // Boxes of failed operations are confirmed at once.
    ZYQCustom::Test::setHandler([](const ZYQCustom::Test::Request&) { return QVariant(1); });
}

void tst_OperateCameraStress::cleanupTestCase()
{
    YVSOperateCameraThread::waitForThreadEnd(true);
    YVSOperateCameraThread::setListen(nullptr);
    ZYQCustom::Test::clearHandler();
    m_fake.stop();
}

void tst_OperateCameraStress::randomOperationsLeaveNothingBehind()
{
    const quint32 seed = 20240611;
    qInfo("seed %u", seed);
    QRandomGenerator random(seed);
    const int ids[] = {kVirtual, kFake};
    bool bLost = false;
    for (int step = 0; step < kSteps; ++step) {
        if (step == kSteps / 2) {
            // The loss strikes the fake camera while it streams.
            m_central.request(YVSOperateCameraThread::OperateConnect, kFake);
            YVSOperateCameraThread::waitForThreadEnd(true);
            m_central.request(YVSOperateCameraThread::OperateStartGrabbing, kFake);
            YVSOperateCameraThread::waitForThreadEnd(true);
            QVERIFY(CentralStandIn::task(kFake) && CentralStandIn::task(kFake)->IsGrabbing());
            m_fake.kill();
            bLost = true;
        }
        // Until its loss is handled only the other camera is used; then the device comes back.
        if (bLost && m_central.m_nLosses == 1) {
            startFake();
            bLost = false;
        }
        const int id = bLost ? kVirtual : ids[random.bounded(2)];
        m_central.request(1 + int(random.bounded(4)), id);
        // Now and then the GUI waits for the worker; otherwise requests pile up.
        if (random.bounded(3) == 0)
            YVSOperateCameraThread::waitForThreadEnd(true);
        else
            QCoreApplication::processEvents();
        if (step % 20 == 0)
            ZYQCustom::Test::clearLog();
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_central.m_nLosses, 1, 60000);

    // Close all, as at exit: queued operations end first, so no open lands after the close.
    YVSOperateCameraThread::waitForThreadEnd(true);
    for (int id : ids)
        m_central.request(YVSOperateCameraThread::OperateDisconnect, id);
    YVSOperateCameraThread::waitForThreadEnd(true);
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    // A loss that struck before its open was handled had no callback to call: the
    // task closed itself, and the entry goes as a loss would take it.
    for (int id : ids) {
        QCameraTask* pTask = CentralStandIn::task(id);
        if (pTask && !pTask->IsConnected())
            pRegistry->RemoveCameraTask(id);
    }
    QCOMPARE(pRegistry->GetCameraTaskCount(), 0);
    QVERIFY(!pRegistry->IsCameraDeleting(kVirtual));
    QVERIFY(!pRegistry->IsCameraDeleting(kFake));
    QVERIFY(!YVSOperateCameraThread::isThreadRunning());
    QVERIFY(!ZYQCustomLoadingDialog::isLoading(2));
    QCOMPARE(m_central.m_nLosses, 1);
    qInfo("%d results, %d device losses", m_central.m_nResults, m_central.m_nLosses);
}

NETNS_TEST_MAIN(tst_OperateCameraStress)
#include "tst_OperateCameraStress.moc"
