// The central window with a real GigE Vision camera (the fake camera process)
// in a namespace pair of its own: link checks after opening, the bandwidth
// estimate, and the loss of the device while it records.
#include "ClientShutdownFixture.h"
#include "FakeGvCamera.h"
#include "NetnsPair.h"
#include "DeviceListFixture.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QFunction.h"
#include "QLocalCfg.h"
#include "QYvsCentralWindow.h"
#include "QRenderWidget.h"
#include "RenderViewRegistry.h"
#include "TestRoot.h"
#include "YVSMultiRenderWidget.h"
#include "YVSDeviceTree.h"
#include "YVSOperateCameraThread.h"
#include "ZYQCustomTest.h"

#include <QTest>
#include <QRegularExpression>

#include <net/if.h>

namespace {

// The manager is asked for id 99 below as one that is not open, so these two ids must differ from
// it as well as from each other.
const long kCamera = 3;
const long kVirtual = 5;

// Gives null both when the manager has no entry for the id and when the entry has no task yet. The
// tests call it afresh in each wait condition instead of keeping the pointer, because opening
// creates the entry and losing the device removes it.
QCameraTask* taskOf(long lCameraID)
{
    QCameraBasicTask* pEntry = QCameraTaskManager::GetInstance()->FindCameraTask(int(lCameraID));
    return pEntry ? pEntry->GetCameraTask() : nullptr;
}

} // namespace

// One test object serves all cases, but window, device list and camera process live for a single
// case: openFake() builds them and cleanup() takes them down. What the client tells the user is
// gathered in m_events, and since that list keeps arrival order, the tests check sequences by
// comparing indexes in it.
class tst_CameraCommandsGigE : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    QTemporaryDir m_output;
    // Bound while the test object is constructed, so processPair() has to return a valid pair by
    // then.
    NetnsPair& m_pair = *NetnsPair::processPair();
    FakeGvCamera m_fake;
    YV_CC_DEVICE_INFO m_info{};
    std::unique_ptr<QYvsCentralWindow> m_window;
    std::unique_ptr<DeviceListFixture> m_devices;
    // Message-log lines ("level:text"), boxes ("box:text") and notices ("hint:text"), in the order they came.
    QStringList m_events;

    // Without a record it starts the fake camera itself and lists it as start() described it in
    // m_info. With a record the caller must have started the camera already; the record is then
    // listed as it is, including the adapter data the opening checks look at.
    void openFake(const StructDeviceInfo* pRecord = nullptr)
    {
        QString why;
        if (!pRecord)
            QVERIFY2(m_fake.start(QStringLiteral("TQCMD01"), &m_info, &why), qPrintable(why));
        m_window = std::make_unique<QYvsCentralWindow>();
        QVERIFY(m_window->init());
        m_devices = std::make_unique<DeviceListFixture>();
        if (pRecord)
            m_devices->add(kCamera, *pRecord, QStringLiteral("Fake"));
        else
            m_devices->add(kCamera, m_info, QStringLiteral("Fake"));
        QVERIFY(m_window->OnOpenCamera(kCamera));
        // The camera is opened by a worker thread, so the true result of OnOpenCamera() does not
        // yet mean an open camera. State 1 is open without acquisition, state 2 is acquiring.
        // Waiting for the worker as well means that a following click does not meet an operation
        // still in progress.
        QTRY_VERIFY(taskOf(kCamera) && taskOf(kCamera)->GetCameraState() == 1);
        QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid() && m_output.isValid());
        // Keeps the virtual camera out of the way of the fake one. The two tests that need both
        // switch it on after openFake() and off again at their end.
        YV_CC_SetVirtualCameraEnabled(false);
        QString why;
        m_fake.setNamespace(m_pair.camera(), NetnsPair::kCameraAddress);
        QVERIFY(QFunction::GetInstance());
        // With this object as context, a message emitted on another thread is queued to the test's
        // thread. The list therefore needs no lock for these lines, but they arrive only while
        // events are processed, as the QTRY macros do.
        connect(QFunction::GetInstance(), &QFunction::SigShowMessage, this,
            [this](int nLevel, const QString&, const QString& strText) {
                m_events << QStringLiteral("%1:%2").arg(nLevel).arg(strText);
            });
        // Listens without answering: the empty QVariant is returned for recorded and unrecorded
        // requests alike. Of the save hint only the "exec" call is noted, so other calls on the
        // same hint add no second line.
        ZYQCustom::Test::setHandler([this](const ZYQCustom::Test::Request& request) {
            if (request.kind == ZYQCustom::Test::MessageBox)
                m_events << QStringLiteral("box:") + request.text;
            else if (request.kind == ZYQCustom::Test::SaveDoneHint && request.call == QLatin1String("exec"))
                m_events << QStringLiteral("hint:") + request.text;
            return QVariant();
        });
    }
    void init() { m_events.clear(); }
    // Runs after each data row too, also where openFake() was not called, hence the check for a
    // window. The window closes and the worker finishes while the camera process can still answer;
    // only then are window, list and process removed. The final count makes a left-over task fail
    // the case that left it, not a later one.
    void cleanup()
    {
        if (m_window)
            m_window->close();
        QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());
        m_window.reset();
        m_devices.reset();
        m_fake.stop();
        QCOMPARE(QCameraTaskManager::GetInstance()->GetCameraTaskCount(), 0);
    }
    void cleanupTestCase()
    {
        // The handler captures this object, so it goes first. The camera process is stopped before
        // the namespaces it runs in are destroyed.
        ZYQCustom::Test::clearHandler();
        m_fake.stop();
        m_pair.destroy();
        ClientShutdownFixture::shutDown();
    }

    void openingChecksTheDriverAndTheRecordedLinkSpeed()
    {
        openFake();
        // The record's link speed is unknown (1000): no speed box. The jumbo-frame check
        // finds no PCI or USB adapter behind the pair's virtual link and stays silent.
        const int nDriver = m_events.indexOf(QRegularExpression(QStringLiteral("[01]:The GEV driver is .*")));
        QVERIFY2(nDriver >= 0, qPrintable(m_events.join(QLatin1Char('|'))));
        QVERIFY(!m_events.contains(
            QStringLiteral("box:The network speed is less than 1.0 Gbps. Please check the network connection.")));
    }

    // The pair's host end as a fixture tree shows it, at 100 Mbit/s and MTU 1500, with the
    // routes and local addresses of this namespace: the device tree puts the camera under
    // it, and all three checks speak, in their order.
    void slowAdapterWithoutJumboFramesShowsBothBoxes()
    {
        QString why;
        QVERIFY2(m_fake.start(QStringLiteral("TQCMD01"), &m_info, &why), qPrintable(why));
        QTemporaryDir sysroot;
        // The trailing slash is needed, since the attribute names are appended directly to this
        // path.
        const QString dir = sysroot.path() + QStringLiteral("/sys/class/net/veth1/");
        QVERIFY(QDir().mkpath(dir) && QDir().mkpath(sysroot.path() + QStringLiteral("/proc/net")));
        const QList<QPair<QString, QByteArray>> attributes
            = {{"ifindex", QByteArray::number(if_nametoindex("veth1"))}, {"type", "1"}, {"flags", "0x1003"},
                {"mtu", "1500"}, {"operstate", "up"}, {"address", "02:00:0a:d5:07:02"}, {"speed", "100"}};
        for (const auto& attribute : attributes) {
            QFile file(dir + attribute.first);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(attribute.second + '\n') > 0);
        }
        // The thread-self path shows the network namespace of the calling thread, whereas
        // /proc/net follows the process's main thread. A copy of zero bytes fails at once instead
        // of leaving the tree without routes.
        for (const char* name : {"route", "fib_trie"}) {
            QFile live(QStringLiteral("/proc/thread-self/net/") + QLatin1String(name));
            QVERIFY(live.open(QIODevice::ReadOnly));
            QFile copy(sysroot.path() + QStringLiteral("/proc/net/") + QLatin1String(name));
            QVERIFY(copy.open(QIODevice::WriteOnly) && copy.write(live.readAll()) > 0);
        }
        qputenv("TQLV_SYSROOT", sysroot.path().toUtf8());
        // A failed check returns from the test early, and the destructor still clears the variable
        // then, so later cases do not read this tree. Being declared after sysroot, it is
        // destroyed before it: the variable is gone before the directory is.
        struct Unset {
            ~Unset() { qunsetenv("TQLV_SYSROOT"); }
        } unset;
        // Declared outside the block because the tree and its items end with it; the record is
        // copied out by value.
        StructDeviceInfo record;
        {
            YVSDeviceTree tree;
            tree.updateDeviceTypes(YV_GIGE_DEVICE, false);
            QTRY_VERIFY_WITH_TIMEOUT(!tree.isEnumerating(), 60000);
            QTreeWidgetItem* camera = nullptr;
            // Both loops also test the pointer, so the search ends at the first camera found under
            // a top-level item.
            for (int i = 0; i < tree.topLevelItemCount() && !camera; ++i)
                for (int k = 0; k < tree.topLevelItem(i)->childCount() && !camera; ++k)
                    if (tree.isCameraItem(tree.topLevelItem(i)->child(k)))
                        camera = tree.topLevelItem(i)->child(k);
            QVERIFY(camera);
            record = camera->data(0, YVSDeviceTree::RoleItemRecord).value<StructDeviceInfo>();
        }
        QCOMPARE(record.stNicInfo.strName, QStringLiteral("veth1"));
        QCOMPARE(record.stNicInfo.nLinkSpeed, 100);

        openFake(&record);
        const QString speedBox
            = QStringLiteral("box:The network speed is less than 1.0 Gbps. Please check the network connection.");
        const QString jumboBox
            = QStringLiteral("box:Enable the Jumbo Frame of the network adapter first via the NIC Configurator.");
        const int nDriver = m_events.indexOf(QRegularExpression(QStringLiteral("[01]:The GEV driver is .*")));
        const int nSpeed = m_events.indexOf(speedBox);
        // A missing line has index -1 and breaks the chain: no driver line fails the first test,
        // no speed box the second, no jumbo box the third.
        QVERIFY2(nDriver >= 0 && nSpeed > nDriver && m_events.indexOf(jumboBox) > nSpeed,
            qPrintable(m_events.join(QLatin1Char('|'))));
        QCOMPARE(m_events.count(speedBox), 1);
        QCOMPARE(m_events.count(jumboBox), 1);
    }

    void bandwidthEstimate_data()
    {
        QTest::addColumn<int>("packetSize");
        QTest::addColumn<int>("delay");
        QTest::addColumn<int>("value");
        // At the same packet size of 1500, a delay of 1000 brings the value from 964 down to 581;
        // with no delay, the larger packet raises it to 993.
        QTest::newRow("jumbo") << 8164 << 0 << 993;
        QTest::newRow("standard") << 1500 << 0 << 964;
        QTest::newRow("delayed") << 1500 << 1000 << 581;
    }
    void bandwidthEstimate()
    {
        QFETCH(int, packetSize);
        QFETCH(int, delay);
        QTEST(QYvsCentralWindow::bandwidthFor(packetSize, delay), "value");
    }

    void bandwidthEstimateReadsTheCamera()
    {
        openFake();
        QCameraTask* pTask = taskOf(kCamera);
        QVERIFY(pTask->GetNodeAccess().setInteger(QStringLiteral("GevSCPSPacketSize"), 8168));
        QVERIFY(pTask->GetNodeAccess().setInteger(QStringLiteral("GevSCPD"), 0));
        _YVCC_INTVALUE_EX_T stDelay{};
        QVERIFY(pTask->GetNodeAccess().getInteger(QStringLiteral("GevSCPD"), &stDelay));
        int nValue = 0, nMinimum = 0, nMaximum = 0;
        QVERIFY(m_window->estimateBandwidth(kCamera, nValue, nMinimum, nMaximum));
        QCOMPARE(nValue, QYvsCentralWindow::bandwidthFor(8168, 0));
        // The bounds run opposite to the delay: the longest delay the node allows gives the
        // smallest bandwidth, the shortest gives the largest. Both use the packet size written
        // above.
        QCOMPARE(nMinimum, QYvsCentralWindow::bandwidthFor(8168, stDelay.nMax));
        QCOMPARE(nMaximum, QYvsCentralWindow::bandwidthFor(8168, stDelay.nMin));
        QVERIFY(!m_window->estimateBandwidth(99, nValue, nMinimum, nMaximum));
    }

    void closingWithTwoGrabbingCamerasStopsEachBeforeClosingIt()
    {
        openFake();
        YV_CC_SetVirtualCameraEnabled(true);
        m_devices->add(kVirtual, DeviceListFixture::virtualCamera(), QStringLiteral("Virtual"));
        QVERIFY(m_window->OnOpenCamera(kVirtual));
        QTRY_VERIFY(taskOf(kVirtual) && taskOf(kVirtual)->GetCameraState() == 1);
        // Id -1 addresses no single camera: this one click brings both to state 2.
        m_window->OnToolBarBtnClicked(41, -1);
        QTRY_VERIFY(taskOf(kCamera)->GetCameraState() == 2 && taskOf(kVirtual)->GetCameraState() == 2);
        QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());
        // Drops the messages from opening and starting, so that those left belong to the close.
        m_events.clear();
        m_window->close();
        YV_CC_SetVirtualCameraEnabled(false);
        // The close event returned after all four results.
        QCOMPARE(QCameraTaskManager::GetInstance()->GetCameraTaskCount(), 0);
        // Used only as a filter; the order written here is not required. Virtual stop, Virtual
        // close, Fake stop, Fake close passes just as well as both stops followed by both closes.
        const QStringList expected = {"0:Virtual stopped acquisition.", "0:Fake stopped acquisition.",
            "0:Virtual is disconnected.", "0:Fake is disconnected."};
        QStringList seen;
        for (const QString& strEvent : qAsConst(m_events))
            if (expected.contains(strEvent))
                seen << strEvent;
        QCOMPARE(seen.size(), 4);
        // Each camera stops before its close. The close-all queues one camera after the
        // other, so the worker may already have closed the first when the second's stop comes.
        for (const QString& strName : {QStringLiteral("Virtual"), QStringLiteral("Fake")}) {
            const int nStop = seen.indexOf("0:" + strName + " stopped acquisition.");
            const int nClose = seen.indexOf("0:" + strName + " is disconnected.");
            // A missing stop or a missing close both fail this. Together with the size of 4 it
            // means that each of the four lines came exactly once.
            QVERIFY2(nStop >= 0 && nStop < nClose, qPrintable(seen.join('|')));
        }
    }

    void lossOfTheShownCameraBringsTheOtherOpenCameraBack()
    {
        openFake();
        YV_CC_SetVirtualCameraEnabled(true);
        m_devices->add(kVirtual, DeviceListFixture::virtualCamera(), QStringLiteral("Virtual"));
        QVERIFY(m_window->OnOpenCamera(kVirtual));
        QTRY_VERIFY(taskOf(kVirtual) && taskOf(kVirtual)->GetCameraState() == 1);
        QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());
        m_window->OnToolBarBtnClicked(41, -1);
        QTRY_VERIFY(taskOf(kCamera)->GetCameraState() == 2 && taskOf(kVirtual)->GetCameraState() == 2);
        QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());
        // The fake camera is brought to the front of the one window, as a double-click does.
        QVERIFY(m_window->OnOpenCamera(kCamera));
        YVSMultiRenderWidget* pArea = m_window->renderArea();
        // Makes sure the fake camera really holds the cell before it is lost; otherwise the check
        // after the loss could pass with nothing having changed.
        QCOMPARE(pArea->GetRenderWidget(0, 0), COMMONINTERFACE::GetRenderWidget(int(kCamera)));

        m_fake.kill();
        // The loss has to be noticed before the entry goes, which may outlast the default wait of
        // the QTRY macros, so 30 seconds are allowed.
        QTRY_VERIFY_WITH_TIMEOUT(!QCameraTaskManager::GetInstance()->FindCameraTask(int(kCamera)), 30000);
        QRenderWidget* pVirtual = COMMONINTERFACE::GetRenderWidget(int(kVirtual));
        QCOMPARE(pArea->GetRenderWidget(0, 0), pVirtual);
        QCOMPARE(m_window->currentCameraId(), int(kVirtual));
        // Stopped and started again, its frames keep coming to the view in the window.
        m_window->OnToolBarBtnClicked(39, kVirtual);
        QTRY_VERIFY(taskOf(kVirtual)->GetCameraState() == 1);
        QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());
        m_window->OnToolBarBtnClicked(39, kVirtual);
        QTRY_VERIFY(taskOf(kVirtual)->GetCameraState() == 2);
        QCOMPARE(pArea->GetRenderWidget(0, 0), pVirtual);
        const unsigned nFrames = taskOf(kVirtual)->GetFrameCount();
        // At least three more frames are asked for: from a count of 10 it waits for 13.
        QTRY_VERIFY(taskOf(kVirtual)->GetFrameCount() > nFrames + 2);
        QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());
        m_window->close();
        YV_CC_SetVirtualCameraEnabled(false);
    }

    void lossWhileRecordingEndsTheRecordingFirst()
    {
        QLocalCfg* pCfg = QLocalCfg::GetInstance();
        pCfg->SetOutputFolder(m_output.path());
        pCfg->SetAutoSave(true);
        pCfg->SetRecordVideoFormat(0);
        openFake();
        m_window->OnToolBarBtnClicked(39, kCamera);
        QTRY_VERIFY(taskOf(kCamera)->GetCameraState() == 2);
        // State 2 alone does not prove that images arrive. A rate above zero does, so the
        // recording starts on a running stream.
        QTRY_VERIFY_WITH_TIMEOUT(taskOf(kCamera)->GetActualFrameRate() > 0.0f, 20000);
        QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());
        taskOf(kCamera)->SetRecordMode(0);
        m_window->OnToolBarBtnClicked(71, kCamera);
        QVERIFY2(taskOf(kCamera)->IsRecording(), qPrintable(m_events.join(QLatin1Char('|'))));
        const unsigned nStart = taskOf(kCamera)->GetFrameCount();
        // Lets some frames pass during the recording, so that the loss hits one in progress and
        // not one that has just begun.
        QTRY_VERIFY(taskOf(kCamera)->GetFrameCount() >= nStart + 3);
        m_events.clear();

        m_fake.kill();
        QTRY_VERIFY_WITH_TIMEOUT(!QCameraTaskManager::GetInstance()->FindCameraTask(int(kCamera)), 30000);
        // Index 0 is refused on purpose: it would mean that the offline message came before the
        // end of the recording. The list was cleared just before the kill, so its first entry
        // belongs to the loss.
        const int nOffline = m_events.indexOf(QStringLiteral("2:\"Fake\" is offline."));
        QVERIFY2(nOffline > 0, qPrintable(m_events.join(QLatin1Char('|'))));
        // The recording's own end (its notice or its failure box) came first.
        const QString strEnd = m_events.first();
        QVERIFY2(
            strEnd == QStringLiteral("hint:Video files saved.") || strEnd == QStringLiteral("box:Recording failed."),
            qPrintable(strEnd));
        QVERIFY(!QCameraTaskManager::GetInstance()->IsCameraDeleting(int(kCamera)));
        // Looks for a subfolder, not a file, in the output folder, which is otherwise unused by
        // the tests of this class.
        QVERIFY(!QDir(m_output.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    }
};

NETNS_PAIR_TEST_MAIN(tst_CameraCommandsGigE)
#include "tst_CameraCommandsGigE.moc"
