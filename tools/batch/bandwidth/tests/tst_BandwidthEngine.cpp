// The bandwidth manager's engine (control, task, registry, analysis thread)
// against the virtual camera and GigE Vision fake camera processes at the far
// end of a namespace pair.
#include "BandwidthFixture.h"
#include "FakeGvCamera.h"
#include "NetnsPair.h"
#include "QCameraControl.h"
#include "TestRoot.h"
#include "YVSInterface.h"

#include <QFile>
#include <QSettings>
#include <QTest>

#include <atomic>
#include <memory>

using bwm::BandwidthCameraEntry;
using bwm::BandwidthCameraManager;
using bwm::BandwidthCameraTask;
using Thread = YVSBandWidthAnalysisThread;

namespace {

const char kFakeAddress[] = "10.213.7.11";
const char kBigAddress[] = "10.213.7.12";
// Ids the tests hand out themselves: a record, its entry in the registry and the reports on it are
// matched by this number, not by serial or address.
const int kVirtualId = 1, kFakeId = 2, kBigId = 3;

// Fills the caller's list with a fresh enumeration and returns a pointer taken from that list, so
// the list has to outlive the use of the result. Null means that the enumeration failed or that no
// listed serial matches in its first 16 characters.
const YV_CC_DEVICE_INFO* findBySerial(YV_DEVICE_LIST& list, const char* serial)
{
    if (YV_CC_EnumDevices(YV_ENUM_MASK_GIGE_USB, &list) != YV_OK)
        return nullptr;
    for (unsigned i = 0; i < list.nDeviceNum; ++i)
        if (std::strncmp(list.pDeviceInfo[i]->SpecialInfo.stGigEInfo.chSerialNumber, serial, 16) == 0)
            return list.pDeviceInfo[i];
    return nullptr;
}

// Receiver for a task's disconnect callback. The fields are atomic so that the callback may run on
// another thread than the test that polls them.
struct LossWatch {
    std::atomic<int> nCalls{0};
    std::atomic<int> nId{-1};
    static void onLost(void* receiver, int nCameraId)
    {
        auto* w = static_cast<LossWatch*>(receiver);
        // The id is stored before the count goes up: a test that has seen nCalls reach 1 can then
        // read nId without getting the initial -1.
        w->nId = nCameraId;
        ++w->nCalls;
    }
};

} // namespace

class tst_BandwidthEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void mbps_data();
    void mbps();
    void shareDelay_data();
    void shareDelay();
    void packetAlignment_data();
    void packetAlignment();
    void registryKeysById();

    void connectAlignsPacketSizeAndMeasures();
    void connectSwitchesTriggerModeOff();
    void settingsChooseWhatConnectApplies();
    void connectToAnUnknownIdOnlyEnds();
    void optimizeSharesTheLink();
    void optimizeManyCamerasGivesTheMinimum();
    void taskCountsFramesAndStatistics();
    void failedCloseKeepsTheHandleUnlessForced();
    void largeDescriptionIsFetchedWhole();
    void lossClosesAndTheCameraComesBack();

private:
    QString settingsPath() const { return YVSInterface::programDataPath() + "/LocalConfig.ini"; }

    // Members are built in this order and destroyed in reverse, so the test root outlasts the fake
    // camera declared after it.
    TestRoot m_root;
    // Dereferenced while the test object is being constructed, so the process's namespace pair has
    // to exist before that.
    NetnsPair& m_pair = *NetnsPair::processPair();
    FakeGvCamera m_fake;
    StructDeviceInfo m_virtual;
    StructDeviceInfo m_fakeInfo;
};

// Runs once before the tests. The addresses must be present in the camera namespace before a fake
// is started on one of them, and the fake must be told its namespace before start() fills the
// block its record is made from. The virtual camera needs no start, it is found by enumeration.
void tst_BandwidthEngine::initTestCase()
{
    QVERIFY(m_root.isValid());
    QString why;
    QVERIFY2(m_pair.addCameraAddress(kFakeAddress, &why), qPrintable(why));
    QVERIFY2(m_pair.addCameraAddress(kBigAddress, &why), qPrintable(why));
    YV_CC_DEVICE_INFO block{};
    m_fake.setNamespace(m_pair.camera(), kFakeAddress);
    QVERIFY2(m_fake.start("TQBWM001", &block, &why), qPrintable(why));
    m_fakeInfo = deviceRecord(block, kFakeId);
    YV_DEVICE_LIST list{};
    const YV_CC_DEVICE_INFO* v = findBySerial(list, "TQVC00001");
    QVERIFY(v);
    m_virtual = deviceRecord(*v, kVirtualId);
}

// The cameras are closed while the fake still answers, then the fake is stopped, and the namespace
// pair it runs in goes last. The load comes before the close because this thread object is new and
// the close itself is given no records.
void tst_BandwidthEngine::cleanupTestCase()
{
    Thread thread;
    runCommand(thread, {m_virtual, m_fakeInfo}, Thread::CmdLoad);
    runCommand(thread, {}, Thread::CmdCloseAll);
    m_fake.stop();
    m_pair.destroy();
}

// QTest calls this after each test function and data row, failed ones included, so a check that
// returned early leaves no open camera to the next case. Node values written to a camera are not
// put back here; a test that depends on them resets the camera itself.
void tst_BandwidthEngine::cleanup()
{
    // Every case starts from closed cameras and default settings.
    Thread thread;
    runCommand(thread, {m_virtual, m_fakeInfo}, Thread::CmdLoad);
    runCommand(thread, {}, Thread::CmdCloseAll);
    QFile::remove(settingsPath());
}

// The expected rates agree with 1000 * (packet - 36) / (packet + 18 + delay), without the
// fraction. For 1500 and 1410 that is 1464 / 2928, giving 500; for 1496 and 100000 it is 1460 /
// 101514, giving 14. Even with no delay the rate stays below 1000, and larger packets come closer
// to it.
void tst_BandwidthEngine::mbps_data()
{
    QTest::addColumn<qint64>("packet");
    QTest::addColumn<qint64>("delay");
    QTest::addColumn<int>("mbps");
    QTest::newRow("8164, no delay") << qint64(8164) << qint64(0) << 993;
    QTest::newRow("8164, longest delay") << qint64(8164) << qint64(10000) << 447;
    QTest::newRow("1500, 1410") << qint64(1500) << qint64(1410) << 500;
    QTest::newRow("1500, no delay") << qint64(1500) << qint64(0) << 964;
    QTest::newRow("1496, 100000") << qint64(1496) << qint64(100000) << 14;
    QTest::newRow("1496, 4326") << qint64(1496) << qint64(4326) << 250;
}

void tst_BandwidthEngine::mbps()
{
    QFETCH(qint64, packet);
    QFETCH(qint64, delay);
    QFETCH(int, mbps);
    QCOMPARE(Thread::Mbps(packet, delay), mbps);
}

// The delay is the reverse of the rate calculation. Three cameras get 333 each: 1464 * 1000 / 333
// is 4396, less 1518 leaves 2878. One camera would need 1464 - 1518, a negative delay, and is held
// at the minimum of 0. With 1001 cameras the share comes to 0, which would have no finite delay,
// so the minimum is used too.
void tst_BandwidthEngine::shareDelay_data()
{
    QTest::addColumn<int>("cameras");
    QTest::addColumn<qint64>("delay");
    QTest::addColumn<int>("mbps");
    QTest::newRow("two") << 2 << qint64(1410) << 500;
    QTest::newRow("three") << 3 << qint64(2878) << 333;
    QTest::newRow("one, below the minimum") << 1 << qint64(0) << 964;
    QTest::newRow("1001: no share, the minimum") << 1001 << qint64(0) << 964;
}

// Goes there and back: the delay computed for a share is fed to Mbps(), which has to return that
// share, or 964 where the delay was held at the minimum.
void tst_BandwidthEngine::shareDelay()
{
    QFETCH(int, cameras);
    QFETCH(qint64, delay);
    QFETCH(int, mbps);
    const qint64 d = Thread::DelayForShare(1500, Thread::kTotalMbps / cameras, 0, 100000);
    QCOMPARE(d, delay);
    QCOMPARE(Thread::Mbps(1500, d), mbps);
}

// Steps are counted from the minimum, not from zero. From 580 in steps of 8, 8192 gives 951 whole
// steps and so 580 + 7608 = 8188. An increment of 0 must not be divided by and leaves the size as
// it is. An error code in place of a size falls back to the minimum, and a size over 9000 is cut
// to 9000.
void tst_BandwidthEngine::packetAlignment_data()
{
    QTest::addColumn<qint64>("optimal");
    QTest::addColumn<qint64>("min");
    QTest::addColumn<qint64>("inc");
    QTest::addColumn<qint64>("aligned");
    QTest::newRow("8192 step 4") << qint64(8192) << qint64(576) << qint64(4) << qint64(8192);
    QTest::newRow("8192 from 580 step 8") << qint64(8192) << qint64(580) << qint64(8) << qint64(8188);
    QTest::newRow("1500 step 8") << qint64(1500) << qint64(576) << qint64(8) << qint64(1496);
    QTest::newRow("increment 0") << qint64(1500) << qint64(576) << qint64(0) << qint64(1500);
    QTest::newRow("failed query") << qint64(YV_E_SUPPORT) << qint64(576) << qint64(8) << qint64(576);
    QTest::newRow("above the maximum") << qint64(16000) << qint64(576) << qint64(8) << qint64(9000);
}

void tst_BandwidthEngine::packetAlignment()
{
    QFETCH(qint64, optimal);
    QFETCH(qint64, min);
    QFETCH(qint64, inc);
    QFETCH(qint64, aligned);
    QCOMPARE(BandwidthCameraEntry::AlignPacketSize(optimal, min, 9000, inc), aligned);
}

// An entry is filed under the id it gets from SetDeviceInfo, not under the number passed to
// AddCameraTask, so a new entry cannot be found until its record is set.
void tst_BandwidthEngine::registryKeysById()
{
    BandwidthCameraManager* registry = BandwidthCameraManager::GetInstance();
    QVERIFY(registry);
    BandwidthCameraEntry* unset = registry->AddCameraTask(900);
    QVERIFY(unset);
    // Its id is -1 until set, and -1 finds nothing.
    QCOMPARE(unset->GetCameraId(), -1);
    QVERIFY(!registry->FindCameraTask(-1));
    unset->SetDeviceInfo(900, &m_virtual);
    QCOMPARE(registry->FindCameraTask(900), unset);
    const int before = registry->count();
    // An id already in use gets a null result, and the count shows that no second entry was left
    // behind.
    QVERIFY(!registry->AddCameraTask(900));
    QCOMPARE(registry->count(), before);
    // Removing null must change nothing: after both removals the count is down by one, not two.
    registry->RemoveCameraTask(nullptr);
    registry->RemoveCameraTask(unset);
    QVERIFY(!registry->FindCameraTask(900));
    QCOMPARE(registry->count(), before - 1);
}

// The first connect of a GigE camera with default settings: one report, the packet size aligned,
// the delay left at 0, and the camera still open afterwards so that its task can be asked for node
// values.
void tst_BandwidthEngine::connectAlignsPacketSizeAndMeasures()
{
    Thread thread;
    const QList<BandwidthReport> reports = connectCamera(thread, {m_virtual, m_fakeInfo}, kVirtualId);
    QCOMPARE(reports.size(), 1);
    const BandwidthReport r = reports.first();
    QVERIFY(r.bOk);
    // For the aligned packet of 1496 bytes, 1460 / 1514 gives 964 with no delay and 1460 / 101514
    // gives 14 with a delay of 100000. The current rate equals the maximum because the delay is 0.
    QCOMPARE(r.nValue, 964);
    QCOMPARE(r.nMin, 14);
    QCOMPARE(r.nMax, 964);
    QCOMPARE(r.lId, long(kVirtualId));
    BandwidthCameraTask* task = taskOf(kVirtualId);
    QVERIFY(task);
    QCOMPARE(task->state(), int(BandwidthCameraTask::StateOpen));
    QCOMPARE(nodeValue(task, "GevSCPSPacketSize"), qint64(1496));
    QCOMPARE(nodeValue(task, "GevSCPD"), qint64(0));
    // The camera stays open for the window, and the document was read.
    QVERIFY(!task->control()->GetXmlDocument().documentElement().isNull());
    // A failed node call gives its code and the suite's one critical line.
    int code = 0;
    _YVCC_INTVALUE_EX_T none{};
    // Has to be set up before the call that logs. QTest also fails the test when an announced
    // message does not arrive, so this checks the text as well as hiding it. The code is printed
    // as a signed hex number: -7fffff00 is 0x80000100.
    QTest::ignoreMessage(QtCriticalMsg, "Operate Feature Failed; NodeName : NoSuchNode;  ErrorCode : -7fffff00");
    QVERIFY(!task->GetIntegerNodeValue("NoSuchNode", &none, &code));
    QCOMPARE(code, YV_E_GC_NODE_NOT_FOUND);
}

// Trigger mode is first switched on through a handle of the test's own, so that finding it off
// afterwards can only be the work of the connect.
void tst_BandwidthEngine::connectSwitchesTriggerModeOff()
{
    void* h = nullptr;
    QCOMPARE(YV_CC_CreateHandle(&h, &m_fakeInfo.stDevInfo), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(h, YV_ACCESS_Exclusive, 0), YV_OK);
    QCOMPARE(YV_CC_SetEnumValue(h, "TriggerMode", 1), YV_OK);
    // The exclusive handle must be released before the engine connects, or the engine's own open
    // would be refused.
    YV_CC_CloseDevice(h);
    YV_CC_DestroyHandle(h);

    Thread thread;
    const QList<BandwidthReport> reports = connectCamera(thread, {m_virtual, m_fakeInfo}, kFakeId);
    QCOMPARE(reports.size(), 1);
    QVERIFY(reports.first().bOk);
    BandwidthCameraTask* task = taskOf(kFakeId);
    QVERIFY(task);
    QCOMPARE(task->GetTriggerMode(), 0);
    // The fake's packet delay node gives the range: its maximum is the lower limit.
    _YVCC_INTVALUE_EX_T packet{}, delay{};
    QVERIFY(task->GetIntegerNodeValue("GevSCPSPacketSize", &packet));
    QVERIFY(task->GetIntegerNodeValue("GevSCPD", &delay));
    // The expected rates are worked out from what the nodes hold after the connect, because the
    // fake's packet size and delay range need not be those of the virtual camera.
    QCOMPARE(reports.first().nValue, Thread::Mbps(packet.nCurValue, delay.nCurValue));
    QCOMPARE(reports.first().nMin, Thread::Mbps(packet.nCurValue, delay.nMax));
}

// The same entry is connected twice, first with a settings file that turns the network check off
// and then without any file. The packet size stays 1500 the first time and becomes 1496 the
// second, which also shows that the settings are read at each connect and not kept from the first.
void tst_BandwidthEngine::settingsChooseWhatConnectApplies()
{
    {
        // The block ends the life of the QSettings object, whose destructor writes the file.
        // Without that the connect below might not find the values on disk.
        QSettings settings(settingsPath(), QSettings::IniFormat);
        settings.setValue("NetWorkCfg/AutoCheckNetwork", false);
        settings.setValue("Buffers/SDKBufferSize", 1);
    }
    // The camera keeps the size it was last given: reset, it has its own again,
    // which connecting must not change.
    {
        void* h = nullptr;
        QCOMPARE(YV_CC_CreateHandle(&h, &m_virtual.stDevInfo), YV_OK);
        QCOMPARE(YV_CC_OpenDevice(h, YV_ACCESS_Exclusive, 0), YV_OK);
        QCOMPARE(YV_CC_SetCommandValue(h, "DeviceReset"), YV_OK);
        YV_CC_DestroyHandle(h);
    }
    // This entry is made directly and not through the registry, so the test owns it and has to
    // delete it.
    BandwidthCameraEntry* entry = BandwidthCameraEntry::Create();
    QVERIFY(entry);
    entry->SetDeviceInfo(kVirtualId, &m_virtual);
    QCOMPARE(entry->settingsPath(), settingsPath());
    QCOMPARE(entry->_ConnectCamera(0), YV_OK);
    QCOMPARE(nodeValue(entry->GetCameraTask(), "GevSCPSPacketSize"), qint64(1500));
    QCOMPARE(entry->_DisConnectCamera(), YV_OK);
    QVERIFY(!entry->GetCameraTask());
    // The first disconnect dropped the task, so a second one has nothing to close and says so with
    // its own code instead of failing.
    QCOMPARE(entry->_DisConnectCamera(), int(BandwidthCameraEntry::kNoTask));

    // No file: the defaults, with the packet size optimised.
    QVERIFY(QFile::remove(settingsPath()));
    QCOMPARE(entry->_ConnectCamera(0), YV_OK);
    QCOMPARE(nodeValue(entry->GetCameraTask(), "GevSCPSPacketSize"), qint64(1496));
    delete entry; // closes the camera
    // An exclusive open by a new handle succeeds only if deleting the entry has let go of the
    // camera.
    void* h = nullptr;
    QCOMPARE(YV_CC_CreateHandle(&h, &m_virtual.stDevInfo), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(h, YV_ACCESS_Exclusive, 0), YV_OK);
    YV_CC_DestroyHandle(h);
}

// A connect to an id that is not among the loaded records gives no report and leaves no entry in
// the registry, yet the command must still signal its end, since a caller waiting for it would
// otherwise hang.
void tst_BandwidthEngine::connectToAnUnknownIdOnlyEnds()
{
    Thread thread;
    runCommand(thread, {m_virtual}, Thread::CmdLoad);
    bool ended = false;
    QVERIFY(runCommand(thread, {m_virtual}, Thread::CmdConnect, 77, &ended).isEmpty());
    QVERIFY(ended);
    QVERIFY(!BandwidthCameraManager::GetInstance()->FindCameraTask(77));
    // A command past the last does nothing but end.
    QVERIFY(runCommand(thread, {m_virtual}, 9, -1, &ended).isEmpty());
    QVERIFY(ended);
}

// Two cameras get 500 each. With the virtual camera's packet of 1496 the delay is 2920 - 1514 =
// 1406, and 1460 / 2920 gives 500 back. The fake is held only to the formulas, as its own delay
// range may not reach that share.
void tst_BandwidthEngine::optimizeSharesTheLink()
{
    Thread thread;
    const QList<BandwidthReport> reports = runCommand(thread, {m_virtual, m_fakeInfo}, Thread::CmdOptimize);
    QCOMPARE(reports.size(), 2);
    for (const BandwidthReport& r : reports) {
        BandwidthCameraTask* task = taskOf(r.lId);
        QVERIFY(task);
        _YVCC_INTVALUE_EX_T packet{}, delay{};
        QVERIFY(task->GetIntegerNodeValue("GevSCPSPacketSize", &packet));
        QVERIFY(task->GetIntegerNodeValue("GevSCPD", &delay));
        QCOMPARE(delay.nCurValue, Thread::DelayForShare(packet.nCurValue, 500, delay.nMin, delay.nMax));
        QVERIFY(r.bOk);
        QCOMPARE(r.nValue, Thread::Mbps(packet.nCurValue, delay.nCurValue));
        QCOMPARE(r.nMin, Thread::Mbps(packet.nCurValue, delay.nMax));
        // The upper limit is taken at a delay of 0 and not at the current delay, so a camera
        // slowed down by sharing can still be raised to its full rate later.
        QCOMPARE(r.nMax, Thread::Mbps(packet.nCurValue, 0));
    }
    QCOMPARE(reports.at(0).lId, long(kVirtualId));
    QCOMPARE(reports.at(0).nValue, 500);
}

// All 1001 records are copies with one id, so a single camera stands in for them all and is set
// again each time. The share comes to 0, the delay falls back to the minimum of 0, and the rate is
// the unshared 964.
void tst_BandwidthEngine::optimizeManyCamerasGivesTheMinimum()
{
    QVector<StructDeviceInfo> many(1001, m_virtual);
    Thread thread;
    const QList<BandwidthReport> reports = runCommand(thread, many, Thread::CmdOptimize);
    QCOMPARE(reports.size(), 1001);
    QCOMPARE(nodeValue(taskOf(kVirtualId), "GevSCPD"), qint64(0));
    QCOMPARE(reports.last().nValue, 964);
}

// Follows one task through its states: open without statistics, grabbing with them, and open
// again. The order matters, since each part relies on the state the one before it left.
void tst_BandwidthEngine::taskCountsFramesAndStatistics()
{
    Thread thread;
    QCOMPARE(connectCamera(thread, {m_virtual}, kVirtualId).size(), 1);
    BandwidthCameraTask* task = taskOf(kVirtualId);
    QVERIFY(task);
    bwm::StructStatisticsInfo stats;
    // Filled with values other than zero first, so that the zeros below prove that a refused call
    // clears the structure and does not just leave it alone.
    stats.fFramesSent = 5;
    stats.nImages = 3;
    QVERIFY(!task->GetStatistics(&stats));
    QCOMPARE(stats.fFramesSent, 0.0f);
    QCOMPARE(stats.nImages, 0u);
    QCOMPARE(task->StopGrabbing(), int(BandwidthCameraTask::kNotGrabbing));
    QCOMPARE(task->state(), int(BandwidthCameraTask::StateOpen));

    runCommand(thread, {m_virtual}, Thread::CmdStartGrab);
    QCOMPARE(task->state(), int(BandwidthCameraTask::StateGrabbing));
    // Over three seconds of grabbing the rate window has closed at least twice.
    QTRY_VERIFY_WITH_TIMEOUT(task->frameCount() >= 75 && task->measuredFrameRate() > 0, 20000);
    QVERIFY(task->GetStatistics(&stats));
    // A frame of 5013504 bytes at 25 frames a second is 5013504 * 25 * 8 = 1002.7 million bits a
    // second. The sum is done in float, so the number is compared with a tolerance and then once
    // more as displayed text.
    QVERIFY2(qAbs(stats.fPayloadSent - 1002.7f) < 0.05f, qPrintable(QString::number(stats.fPayloadSent)));
    QCOMPARE(QString::number(double(stats.fPayloadSent)), QString("1002.7"));
    QCOMPARE(stats.fFramesSent, 25.0f);
    QVERIFY(stats.fFramesReceived <= stats.fFramesSent && stats.fFramesReceived > 0);
    QVERIFY(stats.fPayloadReceived <= stats.fPayloadSent && stats.fPayloadReceived > 0);
    QVERIFY(stats.nImages >= 75);
    QCOMPARE(stats.nLostFrames, 0u);

    // Reset keeps counting from now on.
    task->ResetStatistics(true);
    QVERIFY(task->GetStatistics(&stats));
    // The camera goes on sending 25 frames a second after the reset, so the count is not exactly
    // 0; fewer than 10 leaves about 400 ms between the reset and the reading.
    QVERIFY(stats.nImages < 10);

    // Frames stop: the rate keeps its last value.
    task->SetTriggerMode(1);
    const quint32 held = task->frameCount();
    QTest::qWait(1500);
    QVERIFY(task->frameCount() <= held + 1);
    QVERIFY(task->measuredFrameRate() > 0);
    task->SetTriggerMode(0);

    // Only a device loss with its task counts.
    BandwidthCameraTask::ExceptionCallback(YV_EXCEPTION_DEV_DISCONNECT, nullptr);
    BandwidthCameraTask::ExceptionCallback(0x1234, task);
    QCOMPARE(task->state(), int(BandwidthCameraTask::StateGrabbing));

    runCommand(thread, {m_virtual}, Thread::CmdStopGrab);
    QCOMPARE(task->state(), int(BandwidthCameraTask::StateOpen));
    QVERIFY(!task->GetStatistics(&stats));
}

// The control creates its handle before it opens the camera, so a refused open leaves a handle
// without a connection. An unforced close then reports the error and keeps the handle, as often as
// it is tried; a forced one reports the error too but gives the handle up.
void tst_BandwidthEngine::failedCloseKeepsTheHandleUnlessForced()
{
    // Another controller holds the fake: the open fails, the handle stays.
    void* holder = nullptr;
    QCOMPARE(YV_CC_CreateHandle(&holder, &m_fakeInfo.stDevInfo), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(holder, YV_ACCESS_Exclusive, 0), YV_OK);
    QCameraControl control(m_fakeInfo.stDevInfo);
    QVERIFY(control.ConnectCamera(YV_ACCESS_Control) != YV_OK);
    QVERIFY(control.hasHandle());
    QVERIFY(control.DisConnectCamera(false) != YV_OK);
    QVERIFY(control.DisConnectCamera(false) != YV_OK);
    QVERIFY(control.hasHandle());
    QVERIFY(control.DisConnectCamera(true) != YV_OK);
    QVERIFY(!control.hasHandle());
    // Accessors without a handle refuse quietly.
    _YVCC_INTVALUE_EX_T v{};
    QVERIFY(!control.nodes().getInteger("Width", &v));
    QVERIFY(!control.nodes().setInteger("", 1));
    // The fake is shared by the tests, so the holder has to let it go or later connects would be
    // refused.
    YV_CC_CloseDevice(holder);
    YV_CC_DestroyHandle(holder);
}

// A camera description too long for one read must arrive complete. The padding goes in as an XML
// comment, which changes the size of the file but not what it describes.
void tst_BandwidthEngine::largeDescriptionIsFetchedWhole()
{
    QFile original(FakeGvCamera::xmlPath());
    QVERIFY(original.open(QIODevice::ReadOnly));
    QByteArray xml = original.readAll();
    // The root element must not be at position 0: the padding goes in front of it, and an XML
    // declaration has to stay the first thing in a document.
    const int body = xml.indexOf("<RegisterDescription");
    QVERIFY(body > 0);
    const QByteArray padding(3355443, 'p'); // 3.2 MiB: more than the first buffer holds
    xml.insert(body, "<!--" + padding + "-->\n");
    const QString path = m_root.path() + "/padded.xml";
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(xml);
    // Closing writes out what is still buffered, so the fake started below reads the whole file.
    out.close();

    FakeGvCamera big;
    // A second address, because the fake started in initTestCase is still running on the first
    // one.
    big.setNamespace(m_pair.camera(), kBigAddress);
    big.setXml(path);
    YV_CC_DEVICE_INFO block{};
    QString why;
    QVERIFY2(big.start("TQBWMBIG", &block, &why), qPrintable(why));
    QCameraControl control(block);
    QCOMPARE(control.ConnectCamera(YV_ACCESS_Control), YV_OK);
    const QDomDocument& doc = control.GetXmlDocument();
    QCOMPARE(doc.documentElement().tagName(), QString("RegisterDescription"));
    bool found = false;
    // The padding lies outside the root element, so it is looked for among the document's own
    // children. Its length must match to the byte.
    for (QDomNode n = doc.firstChild(); !n.isNull(); n = n.nextSibling())
        found = found || (n.isComment() && n.toComment().data().size() == padding.size());
    QVERIFY(found);
    // The root's children come after the padding, so finding one shows that the text behind the
    // first buffer was fetched and parsed as well.
    QVERIFY(!doc.documentElement().lastChildElement().isNull());
    QCOMPARE(control.DisConnectCamera(false), YV_OK);
    QVERIFY(!control.hasHandle());
    Q_UNUSED(kBigId)
}

// The camera process is killed in mid-stream. The task has to notice by itself, close, give up its
// handle and tell the callback once; the same record must then connect again when the camera is
// back.
void tst_BandwidthEngine::lossClosesAndTheCameraComesBack()
{
    Thread thread;
    QCOMPARE(connectCamera(thread, {m_fakeInfo}, kFakeId).size(), 1);
    BandwidthCameraTask* task = taskOf(kFakeId);
    QVERIFY(task);
    LossWatch watch;
    // Registered before the grab starts, so that no loss can happen without a receiver.
    task->SetDisconnectCallback(&LossWatch::onLost, &watch);
    runCommand(thread, {m_fakeInfo}, Thread::CmdStartGrab);
    QTRY_VERIFY_WITH_TIMEOUT(task->frameCount() > 0, 20000);

    m_fake.kill();
    QTRY_COMPARE_WITH_TIMEOUT(watch.nCalls.load(), 1, 30000);
    QCOMPARE(watch.nId.load(), kFakeId);
    QCOMPARE(task->state(), int(BandwidthCameraTask::StateClosed));
    QVERIFY(!task->control()->hasHandle());

    YV_CC_DEVICE_INFO block{};
    QString why;
    // Started with the serial and address it had before, so the record kept in m_fakeInfo still
    // leads to it.
    QVERIFY2(m_fake.start("TQBWM001", &block, &why), qPrintable(why));
    const QList<BandwidthReport> reports = connectCamera(thread, {m_fakeInfo}, kFakeId);
    QCOMPARE(reports.size(), 1);
    QVERIFY(reports.first().bOk);
    // The task is looked up again and not reached through the earlier pointer, which belongs to
    // the connection that was lost.
    QCOMPARE(taskOf(kFakeId)->state(), int(BandwidthCameraTask::StateOpen));
}

// The class with Q_OBJECT is defined in a source file, so the moc output has to be included below
// it for its meta-object to be compiled.
NETNS_PAIR_TEST_GUILESS_MAIN(tst_BandwidthEngine)
#include "tst_BandwidthEngine.moc"
