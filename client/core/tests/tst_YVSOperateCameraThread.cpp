// The operate-camera thread against the virtual camera: pick order, results,
// what it asks a presenter to show, message-log lines, and the registry walks
// of start all and stop all.
#include "NetnsProcess.h"
#include "DeviceListFixture.h"
#include "IYVSListen.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QFunction.h"
#include "YVSInterface.h"
#include "YVSListenManager.h"
#include "YVSOperateCameraThread.h"
#include "TestRoot.h"

#include <QTest>
#include <QRegularExpression>
#include <QSignalSpy>

using Result = YVSOperateCameraThread::OperateResultInfo;

namespace {

const long kVirtual = 11;
const long kGhost = 20; // listed, but no device answers its block

// The central window's part: hears the starts and ends of operations.
class ResultRecorder : public IYVSListen
{
public:
    // Starts and ends share one list, so their order relative to each other is kept.
    enum Event { Start, End };
    void onOperateStart(const Result& stInfo) override { m_events << qMakePair(Start, stInfo); }
    void onOperateEnd(const Result& stInfo) override { m_events << qMakePair(End, stInfo); }
    // The camera ids of one kind of event, in the order they were heard.
    QList<int> ids(Event event) const
    {
        QList<int> ids;
        for (const auto& e : m_events)
            if (e.first == event)
                ids << e.second.nCameraId;
        return ids;
    }
    QList<Result> results(Event event) const
    {
        QList<Result> list;
        for (const auto& e : m_events)
            if (e.first == event)
                list << e.second;
        return list;
    }
    QList<QPair<Event, Result>> m_events;
};

// What the worker asks the window layer's presenter to show: the loading
// dialog per operation, whether it was hidden after the last, and the boxes.
class ShowRecorder : public QObject
{
public:
    // With this object as the context, a signal sent from another thread is queued to this one.
    // The lists are therefore complete only after the waiting thread has handled its events.
    explicit ShowRecorder(YVSOperateCameraThread* pThread)
    {
        connect(pThread, &YVSOperateCameraThread::sigShowLoading, this, [this](int nOperate) {
            loading << nOperate;
            // Each new loading dialog takes the mark back, so it is true at the end only if the
            // hiding came after the last dialog.
            bEnded = false;
        });
        connect(pThread, &YVSOperateCameraThread::sigShowingEnded, this, [this] { bEnded = true; });
        connect(pThread, &YVSOperateCameraThread::sigShowBox, this, [this](const Result& r) { boxes << r; });
    }
    void clear()
    {
        loading.clear();
        bEnded = false;
        boxes.clear();
    }
    QList<int> loading;
    bool bEnded = false;
    QList<Result> boxes;
};

} // namespace

class tst_YVSOperateCameraThread : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    DeviceListFixture m_devices;
    ResultRecorder m_recorder;
    QSignalSpy* m_messages = nullptr;
    // Connected when the test object is built, so it hears every run from the first test on.
    ShowRecorder m_shown{YVSOperateCameraThread::instance()};

    // Queues one operation and waits until the worker has ended, handling events meanwhile. When
    // it returns, the recorders can be read.
    static void run(int nOperate, long id)
    {
        YVSOperateCameraThread::addOperate(nOperate, int(id));
        YVSOperateCameraThread::waitForThreadEnd(true);
    }
    // Null both for a camera without an entry and for an entry that has no task yet, so callers
    // check the result before using it.
    static QCameraTask* task(long id)
    {
        QCameraBasicTask* pEntry = QCameraTaskManager::GetInstance()->FindCameraTask(int(id));
        return pEntry ? pEntry->GetCameraTask() : nullptr;
    }
    // Closes as the central window does: the entry goes when the result is in.
    static void close(long id)
    {
        run(YVSOperateCameraThread::OperateDisconnect, id);
        // Only after the disconnect has finished, since the worker finds the camera through this
        // entry. Cleanup expects the registry to be empty, so a test that opens a camera has to
        // get here.
        QCameraTaskManager::GetInstance()->RemoveCameraTask(int(id));
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void picksConnectThenStartThenStopThenDisconnect_data();
    void picksConnectThenStartThenStopThenDisconnect();
    void openingAnOpenCameraOnlyReportsTheStart();
    void failedConnectShowsTheErrorAndLeavesNoEntry();
    void multicastFailureStaysConnectedWithMulticastOff();
    void failedStopWritesOneLineAndNoBox();
    void startAllAndStopAllReachCamerasPastOneStillOpening();
    void waitWithoutEventsStillHandsOverResults();
    void showFlagsLastForOneRun();
};

void tst_YVSOperateCameraThread::initTestCase()
{
    QVERIFY(m_root.isValid());
    const YV_CC_DEVICE_INFO vc = DeviceListFixture::virtualCamera();
    // An address or a model name is enough to count as listed. Stopping here gives a clear reason
    // where the tests below would otherwise fail one by one.
    QVERIFY2(vc.SpecialInfo.stGigEInfo.nCurrentIp != 0 || vc.SpecialInfo.stGigEInfo.chModelName[0],
        "the virtual camera is not listed");
    m_devices.add(kVirtual, vc, QStringLiteral("VC"));
    // All zero except the transport type, so the entry is listed but names no device that could be
    // opened.
    YV_CC_DEVICE_INFO ghost{};
    ghost.nTLayerType = YV_GIGE_DEVICE;
    m_devices.add(kGhost, ghost, QStringLiteral("Ghost"));
    // The recorder is a member and so stays valid for all the runs that report to it.
    YVSOperateCameraThread::setListen(&m_recorder);
    m_messages = new QSignalSpy(QFunction::GetInstance(), &QFunction::SigShowMessage);
}

void tst_YVSOperateCameraThread::init()
{
    // Also drops what the previous test's closing recorded after its last check.
    m_recorder.m_events.clear();
    m_messages->clear();
    m_shown.clear();
}

void tst_YVSOperateCameraThread::cleanup()
{
    // Waits here even if a test stopped at a failed check, so no operation runs on into the next
    // one.
    YVSOperateCameraThread::waitForThreadEnd(true);
    QCOMPARE(QCameraTaskManager::GetInstance()->GetCameraTaskCount(), 0);
}

void tst_YVSOperateCameraThread::picksConnectThenStartThenStopThenDisconnect_data()
{
    QTest::addColumn<QList<int>>("requests"); // operation, id, operation, id, ...
    QTest::addColumn<QList<int>>("order"); // ids in the order they are taken
    // The requests read as operation 2 on camera 1, 3 on 2, 4 on 6 and 1 on 3. The worker takes
    // connect (1), start (3), stop (4) and disconnect (2) in that order, which gives cameras 3, 2,
    // 6, 1.
    QTest::newRow("mixed") << QList<int>{2, 1, 3, 2, 4, 6, 1, 3} << QList<int>{3, 2, 6, 1};
    // Requests of the same kind keep the order in which they were queued.
    QTest::newRow("two connects") << QList<int>{1, 4, 1, 5} << QList<int>{4, 5};
    QTest::newRow("a list") << QList<int>{2, 7, 3, 8, 3, 9} << QList<int>{8, 9, 7};
}

void tst_YVSOperateCameraThread::picksConnectThenStartThenStopThenDisconnect()
{
    QFETCH(QList<int>, requests);
    QFETCH(QList<int>, order);
    // The worker holds at an open of its own while the others are queued together.
    const long gateId = 90;
    // Without the gate the worker could take the first request before the others are queued, and
    // the order would depend on timing.
    m_devices.gate(gateId, DeviceListFixture::AtRecord);
    YVSOperateCameraThread::addOperate(YVSOperateCameraThread::OperateConnect, int(gateId));
    m_devices.waitAtGate();
    // Goes through the list in pairs, an operation and its camera id.
    for (int i = 0; i + 1 < requests.size(); i += 2)
        YVSOperateCameraThread::addOperate(requests[i], requests[i + 1]);
    // Only now, with all requests waiting, may the worker choose among them.
    m_devices.release();
    YVSOperateCameraThread::waitForThreadEnd(true);

    // The start of the gate's own connect comes first, followed by the expected order.
    QCOMPARE(m_recorder.ids(ResultRecorder::Start), QList<int>{int(gateId)} + order);
    // None of these cameras is listed or open: nothing to report.
    QVERIFY(m_recorder.ids(ResultRecorder::End).isEmpty());
}

void tst_YVSOperateCameraThread::openingAnOpenCameraOnlyReportsTheStart()
{
    run(YVSOperateCameraThread::OperateConnect, kVirtual);
    QVERIFY(task(kVirtual) && task(kVirtual)->IsConnected());
    QCOMPARE(m_recorder.ids(ResultRecorder::End), QList<int>{int(kVirtual)});
    // Drops the records of the first open, so what follows shows the second one alone.
    m_recorder.m_events.clear();
    m_messages->clear();
    m_shown.clear();

    run(YVSOperateCameraThread::OperateConnect, kVirtual);
    QCOMPARE(m_recorder.ids(ResultRecorder::Start), QList<int>{int(kVirtual)});
    // Nothing was done, so there is no end, no log line and no box. The loading dialog is still
    // asked for and hidden again.
    QVERIFY(m_recorder.ids(ResultRecorder::End).isEmpty());
    QCOMPARE(m_messages->count(), 0);
    QVERIFY(m_shown.boxes.isEmpty());
    QCOMPARE(m_shown.loading, QList<int>{YVSOperateCameraThread::OperateConnect});
    QVERIFY(m_shown.bEnded);
    close(kVirtual);
}

void tst_YVSOperateCameraThread::failedConnectShowsTheErrorAndLeavesNoEntry()
{
    run(YVSOperateCameraThread::OperateConnect, kGhost);

    const QList<Result> ends = m_recorder.results(ResultRecorder::End);
    QCOMPARE(ends.size(), 1);
    const Result r = ends.first();
    QVERIFY(r.bFailed);
    QCOMPARE(r.nType, 1);
    QCOMPARE(r.strBoxDetail, QStringLiteral("Failed to connect camera."));
    // The suite's description, then the SDK code it came from.
    const QStringList parts = r.strBoxText.split(QStringLiteral("\r\n"));
    QCOMPARE(parts.size(), 2);
    QVERIFY(!parts[0].isEmpty() && !parts[1].isEmpty());

    QCOMPARE(m_shown.boxes.size(), 1);
    // The presenter's box and the listener's result have to carry the same texts.
    QCOMPARE(m_shown.boxes.first().strBoxText, r.strBoxText);
    QCOMPARE(m_shown.boxes.first().strBoxDetail, r.strBoxDetail);

    QCOMPARE(m_messages->count(), 1);
    // The message holds its kind, the camera's name and the text, which quotes the whole box text
    // including its line break.
    const QList<QVariant> line = m_messages->first();
    QCOMPARE(line[0].toInt(), int(QFunction::MsgCritical));
    QCOMPARE(line[1].toString(), QStringLiteral("Ghost"));
    QCOMPARE(line[2].toString(), QStringLiteral("Failed to connect camera Ghost.(%1)").arg(r.strBoxText));
    // A failed connect clears up its own entry, so this test has nothing to close.
    QVERIFY(!QCameraTaskManager::GetInstance()->FindCameraTask(int(kGhost)));
}

void tst_YVSOperateCameraThread::multicastFailureStaysConnectedWithMulticastOff()
{
    StructMulticast multicast;
    multicast.bEnable = true;
    // Stored before the connect, which reads the setting while it opens the camera.
    m_devices.storeMulticast(kVirtual, multicast);

    run(YVSOperateCameraThread::OperateConnect, kVirtual);

    const QList<Result> ends = m_recorder.results(ResultRecorder::End);
    QCOMPARE(ends.size(), 1);
    // A box is shown, yet the operation does not count as failed: the camera is open, and the log
    // line below is information, not an error.
    QCOMPARE(ends.first().bFailed, 0);
    QCOMPARE(ends.first().strBoxDetail,
        QStringLiteral("Failed to set multicast. The camera will be connected in non-multicast mode."));
    QVERIFY(!ends.first().strBoxText.isEmpty());
    QCOMPARE(m_shown.boxes.size(), 1);
    QVERIFY(task(kVirtual) && task(kVirtual)->IsConnected());
    // The worker has written the setting back switched off, but the address stays as it was
    // stored.
    const StructMulticast stored = m_devices.multicast(kVirtual);
    QVERIFY(!stored.bEnable);
    QCOMPARE(stored.nIP, multicast.nIP);
    QCOMPARE(m_messages->first()[0].toInt(), int(QFunction::MsgInfo));
    QCOMPARE(m_messages->first()[2].toString(), QStringLiteral("VC is connected"));
    close(kVirtual);
    // The fixture is shared by all tests, so the default setting is put back for the next one that
    // opens this camera.
    m_devices.storeMulticast(kVirtual, StructMulticast());
}

void tst_YVSOperateCameraThread::failedStopWritesOneLineAndNoBox()
{
    run(YVSOperateCameraThread::OperateConnect, kVirtual);
    // The recorder is not cleared here, so the connect's end still counts below.
    m_messages->clear();
    m_shown.clear();

    // The code as its 32-bit pattern (-17), not with a sign after "0x".
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(R"(^StopGrabbing failed\. 0xffffffef \[CameraID:\d+\]$)"));
    // The expected line had to be announced before this run. The test also fails if the line never
    // comes.
    run(YVSOperateCameraThread::OperateStopGrabbing, kVirtual); // not grabbing

    const QList<Result> ends = m_recorder.results(ResultRecorder::End);
    // One end from the connect and one from the stop; the last is the failed one.
    QCOMPARE(ends.size(), 2);
    QVERIFY(ends.last().bFailed);
    QVERIFY(m_shown.boxes.isEmpty());
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->first()[0].toInt(), int(QFunction::MsgCritical));
    QCOMPARE(m_messages->first()[1].toString(), QStringLiteral("VC"));
    QCOMPARE(m_messages->first()[2].toString(),
        QStringLiteral("VC failed to stop acquisition. (%1)").arg(YVSInterface::GenerateYVSErrorDesc(-17)));
    close(kVirtual);
}

void tst_YVSOperateCameraThread::startAllAndStopAllReachCamerasPastOneStillOpening()
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    // An IP dialog's entry stands first and has no task.
    const int dialogId = 30;
    // The walks below have to pass over an entry without a task rather than stop at it.
    QVERIFY(pRegistry->AddCameraTask(dialogId));
    run(YVSOperateCameraThread::OperateConnect, kVirtual);
    QVERIFY(task(kVirtual));

    // Another camera is being opened: its entry exists, its task not yet.
    const long openingId = 31;
    m_devices.add(openingId, YV_CC_DEVICE_INFO{}, QStringLiteral("Slow"));
    // Held at this point, the open has already made the entry but not the task, which is the state
    // the walk has to cope with.
    m_devices.gate(openingId, DeviceListFixture::AtMulticast);
    YVSOperateCameraThread::addOperate(YVSOperateCameraThread::OperateConnect, int(openingId));
    m_devices.waitAtGate();
    QVERIFY(pRegistry->FindCameraTask(int(openingId)));
    QVERIFY(pRegistry->IsAnyCameraOpen());
    // Of the three entries only the virtual camera has a task, so only its id comes back.
    const QList<int> idle = pRegistry->GetCameraIdsInState(QCameraTask::StateOpen);
    QCOMPARE(idle, QList<int>{int(kVirtual)});
    // Queued while the worker is still held at the gate, so the start runs after the slow open has
    // finished.
    YVSOperateCameraThread::addOperateList(YVSOperateCameraThread::OperateStartGrabbing, idle);
    m_devices.release();
    YVSOperateCameraThread::waitForThreadEnd(true);
    QVERIFY(task(kVirtual)->IsGrabbing());

    // The same hold again for the stop. The test never removes camera 31 itself, so cleanup's
    // count of 0 relies on these opens leaving no entry.
    m_devices.gate(openingId, DeviceListFixture::AtMulticast);
    YVSOperateCameraThread::addOperate(YVSOperateCameraThread::OperateConnect, int(openingId));
    m_devices.waitAtGate();
    // Asks for the grabbing state this time, because the first half left the virtual camera
    // acquiring.
    const QList<int> grabbing = pRegistry->GetCameraIdsInState(QCameraTask::StateGrabbing);
    QCOMPARE(grabbing, QList<int>{int(kVirtual)});
    YVSOperateCameraThread::addOperateList(YVSOperateCameraThread::OperateStopGrabbing, grabbing);
    m_devices.release();
    YVSOperateCameraThread::waitForThreadEnd(true);
    QVERIFY(!task(kVirtual)->IsGrabbing());
    // Stopping ends the acquisition but keeps the connection.
    QVERIFY(task(kVirtual)->IsConnected());

    // No operation ever ran for the dialog's entry, so it is removed directly.
    pRegistry->RemoveCameraTask(dialogId);
    close(kVirtual);
}

void tst_YVSOperateCameraThread::waitWithoutEventsStillHandsOverResults()
{
    run(YVSOperateCameraThread::OperateConnect, kVirtual);
    // Leaves only the end of the stop to be counted.
    m_recorder.m_events.clear();
    // The worker waits for the GUI to take its result; the GUI waits for the worker.
    YVSOperateCameraThread::addOperate(YVSOperateCameraThread::OperateStopGrabbing, int(kVirtual));
    // With false no events are handled while waiting, so a result that only came through the event
    // loop would block both threads for good. The wait has to hand it over itself, and the end
    // must have been heard when it returns.
    YVSOperateCameraThread::waitForThreadEnd(false);
    QVERIFY(!YVSOperateCameraThread::isThreadRunning());
    QCOMPARE(m_recorder.ids(ResultRecorder::End), QList<int>{int(kVirtual)});
    close(kVirtual);
}

void tst_YVSOperateCameraThread::showFlagsLastForOneRun()
{
    YVSOperateCameraThread::ShowFlags quiet;
    quiet.bShowLoading = 0;
    quiet.bSecond = 0;
    // Set before the operation is queued, since the flags apply to the next run.
    YVSOperateCameraThread::setShowFlags(quiet);
    run(YVSOperateCameraThread::OperateStopGrabbing, kGhost);
    QVERIFY(m_shown.loading.isEmpty());
    // The flags silence only the dialog; the listener still hears the start.
    QCOMPARE(m_recorder.ids(ResultRecorder::Start), QList<int>{int(kGhost)});

    // The same operation without setting the flags again: the dialog is back, so the quiet flags
    // ended with the first run.
    run(YVSOperateCameraThread::OperateStopGrabbing, kGhost);
    QCOMPARE(m_shown.loading, QList<int>{YVSOperateCameraThread::OperateStopGrabbing});
    QVERIFY(m_shown.bEnded);
}

NETNS_TEST_MAIN(tst_YVSOperateCameraThread)
#include "tst_YVSOperateCameraThread.moc"
