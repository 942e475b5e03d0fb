// The capture statistics of a real GigE Vision stream: the fake camera in a
// namespace pair drops a fifth of its packets and nothing is resent.
#include "FakeCameraEntry.h"
#include "CommonInterface.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QFunction.h"
#include "QLocalCfg.h"
#include "QPrevStatusBar.h"
#include "QRenderWidget.h"
#include "RenderViewRegistry.h"
#include "StructDeviceInfo.h"
#include "TestRoot.h"
#include "YVSCaptureInfoThread.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The idle, own-description and clean-stream cases use this id plus 1, 2 and 3, so their registry
// entries and views stay apart from those of the lossy camera.
const int kCamera = 6;
// Packets per thousand the fake camera drops.
const char* const kLostPerThousand = "200";

// Atomic because Qt calls a message handler on whichever thread logs, here also the polling
// thread, while the test thread resets and reads the count.
std::atomic<int> g_rateLines{0};
void countRateLines(QtMsgType, const QMessageLogContext&, const QString& text)
{
    // The severity is ignored and nothing is passed on to the previous handler, so messages are
    // swallowed while this one is installed.
    if (text.contains(QLatin1String("ResultingFrameRate")))
        ++g_rateLines;
}

// The camera's view shown and attached, as the client opens it.
QRenderWidget* shownView(int nCameraId)
{
    // The caller does not own the view: the common interface hands it out by camera id, and
    // cleanupTestCase() has it deleted there.
    QRenderWidget* pView = COMMONINTERFACE::GetRenderWidget(nCameraId);
    pView->resize(640, 480);
    pView->show();
    if (!QTest::qWaitForWindowExposed(pView))
        return nullptr;
    // Attached after the window is exposed; a window that never appears gives null, which the
    // callers check with QVERIFY.
    pView->AttachCamera();
    return pView;
}

} // namespace

class tst_YVSCaptureInfoThread : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    FakeCameraEntry m_lossy{kCamera};

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY(QFunction::GetInstance());
        YV_CC_SetVirtualCameraEnabled(false);
        QString why;
        // The drop rate is a start argument of the fake camera, so it has to be set before
        // start(). 200 of 1000 packets is the fifth that the loss cases count on.
        m_lossy.fake().setArguments({"-r", kLostPerThousand});
        QVERIFY2(m_lossy.start(QStringLiteral("TQLV27LS"), &why), qPrintable(why));
        // Resend off: every lost packet stays lost.
        QLocalCfg::GetInstance()->SetResendPackageChecked(false);
    }
    void cleanupTestCase()
    {
        // The views go first, while the camera they are attached to is still running.
        COMMONINTERFACE::DeleteAllRenderWidgets();
        m_lossy.stop();
    }

    void seriousLossRaisesTheFlagUnlessIgnored();
    void aStoppedCameraNeverWarns();
    void aCleanStreamNeverWarns();
    void idleRecordBeforeTheFirstPoll();
    void aRateNodeTheDescriptionLacksIsAskedOnce();
};

void tst_YVSCaptureInfoThread::seriousLossRaisesTheFlagUnlessIgnored()
{
    // With nothing ignored, the first lost packets already count towards the flag.
    QLocalCfg::GetInstance()->SetIgnoreNum(0, true);
    QVERIFY(RegistryEntry::connect(kCamera, m_lossy.info()));
    QCameraTask* pTask = m_lossy.task();
    QRenderWidget* pView = shownView(kCamera);
    QVERIFY(pView);
    QSignalSpy serious(pView, &QRenderWidget::SigLostPacketSerious);
    QCOMPARE(pTask->StartGrabbing(), 0);
    pView->OnStartGrabbing();

    // IgnoreNum 0: a fifth lost is well above a tenth.
    QTRY_VERIFY_WITH_TIMEOUT(pView->GetCaptureInfo().bPacketLossSerious, 20000);
    QVERIFY(pView->GetCaptureInfo().strPacketsLost.toLongLong() > 0);
    QCOMPARE(pView->GetCaptureInfo().strResendRequested, QStringLiteral("0"));
    // Called directly so that the flag is turned into the signal now, whatever the view's own
    // timer is doing.
    pView->OnTimerUpdateFrameInfo();
    QVERIFY(!serious.isEmpty());

    // An ignore count above every count: nothing lost is reported and no flag rises.
    QLocalCfg::GetInstance()->SetIgnoreNum(1000000000, true);
    // The record keeps its old counts until the next poll has used the new ignore number, hence
    // the wait rather than a plain compare.
    QTRY_COMPARE_WITH_TIMEOUT(pView->GetCaptureInfo().strPacketsLost, QStringLiteral("0"), 10000);
    QVERIFY(!pView->GetCaptureInfo().bPacketLossSerious);
    // Drops the notices of the first half; from here on a single one fails the case.
    serious.clear();
    pView->OnTimerUpdateFrameInfo();
    QVERIFY(serious.isEmpty());
    QCOMPARE(pView->GetStatusBar()->ItemText(QPrevStatusBar::ItemPacketsLost), QStringLiteral("Packets Lost: 0"));
    QCOMPARE(pView->GetStatusBar()->ItemText(QPrevStatusBar::ItemErrors), QStringLiteral("Errors: 0"));

    QCOMPARE(pTask->StopGrabbing(), 0);
    pView->OnStopGrabbing();
    QVERIFY(!pView->GetCaptureThread()->isRunning());
    // The two counts can be compared for equality because grabbing has stopped: the task's frame
    // count no longer moves, and the view's record has caught up with it.
    QCOMPARE(pView->GetCaptureInfo().strImageNumber, QString::number(pTask->GetFrameCount()));
}

void tst_YVSCaptureInfoThread::aStoppedCameraNeverWarns()
{
    QLocalCfg::GetInstance()->SetIgnoreNum(0, true);
    // Nothing is connected here: the task, and the view already shown and attached, come from
    // seriousLossRaisesTheFlagUnlessIgnored(). Qt Test runs slots in the order of their
    // declaration, so that case has to stay ahead of this one.
    QCameraTask* pTask = m_lossy.task();
    QVERIFY(pTask);
    QRenderWidget* pView = COMMONINTERFACE::GetRenderWidget(kCamera);
    QCOMPARE(pTask->StartGrabbing(), 0);
    pView->OnStartGrabbing();
    QTRY_VERIFY_WITH_TIMEOUT(pView->GetCaptureInfo().bPacketLossSerious, 20000);

    // Stopped, the view's read-outs refresh (a snapshot, a status-bar reset)
    // and the record of the last poll is still at hand: no notice.
    QCOMPARE(pTask->StopGrabbing(), 0);
    pView->OnStopGrabbing();
    // Created after the stop, so the notices that were rightly sent while grabbing are not
    // counted.
    QSignalSpy serious(pView, &QRenderWidget::SigLostPacketSerious);
    QVERIFY(!pView->GetCaptureInfo().bPacketLossSerious);
    pView->OnTimerUpdateFrameInfo();
    pView->ResetStatusBar(true);
    QVERIFY(serious.isEmpty());
    // The settings object is shared by all cases, so the ignore number is put back for the next
    // one.
    QLocalCfg::GetInstance()->SetIgnoreNum(100, true);
}

// The fake camera's own loss ratio against none at all, at the size users
// stream: a clean stream, recorded on the way, never warns.
void tst_YVSCaptureInfoThread::aCleanStreamNeverWarns()
{
    QLocalCfg::GetInstance()->SetIgnoreNum(0, true);
    QLocalCfg::GetInstance()->SetResendPackageChecked(true);
    // The lossy stream must not compete with the clean one. Later cases therefore find this camera
    // stopped.
    m_lossy.stop();
    FakeCameraEntry clean(kCamera + 3);
    QString why;
    QCameraTask* pTask = clean.open(QStringLiteral("TQLV27CL"), &why);
    QVERIFY2(pTask, qPrintable(why));
    int nCode = 0;
    // The size and rate are set before grabbing starts. At one byte per pixel, 1024 x 768 at 100
    // frames a second is about 79 MB/s.
    QVERIFY(pTask->GetNodeAccess().setInteger(QStringLiteral("Width"), 1024, &nCode));
    QVERIFY(pTask->GetNodeAccess().setInteger(QStringLiteral("Height"), 768, &nCode));
    QVERIFY(pTask->GetNodeAccess().setFloat(QStringLiteral("AcquisitionFrameRate"), 100.0f, &nCode));
    QRenderWidget* pView = shownView(kCamera + 3);
    QVERIFY(pView);
    QSignalSpy serious(pView, &QRenderWidget::SigLostPacketSerious);
    QCOMPARE(pTask->StartGrabbing(), 0);
    pView->OnStartGrabbing();
    // Recording starts once the stream is settled: 40 frames in and with a measured rate.
    QTRY_VERIFY_WITH_TIMEOUT(pTask->GetFrameCount() >= 40 && pTask->GetActualFrameRate() > 0.0f, 30000);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QCOMPARE(pTask->StartRecord(dir.filePath("clean_w1024_h768_pMono8_f25.raw"), 2), 0);
    // Taken after StartRecord, so the 80 further frames arrive while the recording runs.
    const unsigned int nRecorded = pTask->GetFrameCount();
    QTRY_VERIFY_WITH_TIMEOUT(pTask->GetFrameCount() >= nRecorded + 80, 60000);
    QCOMPARE(pTask->StopRecord(), 0);
    // A copy taken before the stop, so the checks below see the counts of the running stream.
    const YVSCaptureInfoThread::CCaptureInfo info = pView->GetCaptureInfo();
    QCOMPARE(pTask->StopGrabbing(), 0);
    pView->OnStopGrabbing();
    QVERIFY2(serious.isEmpty(), qPrintable(info.strPacketsLost));
    QCOMPARE(info.strPacketsLost, QStringLiteral("0"));
    QLocalCfg::GetInstance()->SetIgnoreNum(100, true);
    QLocalCfg::GetInstance()->SetResendPackageChecked(false);
}

void tst_YVSCaptureInfoThread::idleRecordBeforeTheFirstPoll()
{
    // A camera that is not grabbing: one idle record, then the loop ends.
    YVSCaptureInfoThread thread;
    // The spy is filled on the emitting thread, so its size is final as soon as wait() returns; no
    // event loop has to run.
    QSignalSpy records(&thread, &YVSCaptureInfoThread::SigUpdateCaputure);
    thread.SetCameraID(kCamera + 1);
    thread.start();
    QVERIFY(thread.wait(10000));
    QCOMPARE(records.size(), 1);
    const auto info = records.first().at(0).value<YVSCaptureInfoThread::CCaptureInfo>();
    QVERIFY(!info.bPacketLossSerious);
    QCOMPARE(info.strErrors, QStringLiteral("0"));
    QCOMPARE(info.strLineRate, QStringLiteral("--"));
    QCOMPARE(info.strTemperature, QStringLiteral("--℃"));
    thread.SetCameraID(-1);
}


void tst_YVSCaptureInfoThread::aRateNodeTheDescriptionLacksIsAskedOnce()
{
    // Aravis's own description of its fake camera has no ResultingFrameRate.
    const int nId = kCamera + 2;
    m_lossy.stop();
    FakeCameraEntry own(nId);
    own.fake().setOwnXml(true);
    QString why;
    QCameraTask* pTask = own.open(QStringLiteral("TQLV27OX"), &why);
    QVERIFY2(pTask, qPrintable(why));
    _YVCC_FLOATVALUE_T stRate{};
    int nCode = 0;
    // Proves the premise first: the node really is absent. This read comes before the counter is
    // reset and the handler installed, so it cannot add to the count.
    QVERIFY(!pTask->GetNodeAccess().getFloat(QStringLiteral("ResultingFrameRate"), &stRate, &nCode));
    QCOMPARE(nCode, YV_E_GC_NODE_NOT_FOUND);

    QCOMPARE(pTask->StartGrabbing(), 0);
    g_rateLines = 0;
    const QtMessageHandler previous = qInstallMessageHandler(countRateLines);
    YVSCaptureInfoThread thread;
    QSignalSpy records(&thread, &YVSCaptureInfoThread::SigUpdateCaputure);
    thread.SetCameraID(nId);
    thread.start();
    // Six records mean several rounds of the poll loop. Asking for the node in each round would
    // log a line each time and exceed the limit of one below.
    QTRY_VERIFY_WITH_TIMEOUT(records.size() >= 6, 20000);
    thread.SetCameraID(-1);
    QCOMPARE(pTask->StopGrabbing(), 0);
    qInstallMessageHandler(previous);
    QVERIFY2(g_rateLines <= 1, qPrintable(QString::number(g_rateLines)));
    const auto info2 = records.last().at(0).value<YVSCaptureInfoThread::CCaptureInfo>();
    // The missing node must not leave the rate blank: the record still carries a text for it.
    QVERIFY(!info2.strAcquisitionRate.isEmpty());
}

NETNS_PAIR_TEST_MAIN(tst_YVSCaptureInfoThread)
#include "tst_YVSCaptureInfoThread.moc"
