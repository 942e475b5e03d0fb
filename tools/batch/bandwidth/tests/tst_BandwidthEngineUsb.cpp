// The bandwidth manager's engine against the virtual camera listed as a
// USB3 Vision device (TQLV_VIRTUAL_CAMERA=usb3).
#include "BandwidthFixture.h"
#include "NetnsPair.h"
#include "QCameraControl.h"
#include "TestRoot.h"

#include <QTest>

using bwm::BandwidthCameraTask;
using Thread = YVSBandWidthAnalysisThread;

// The virtual camera is used under id 5 throughout. How it is listed is settled by the environment
// before the process starts, so a run without the variable stops at the check in initTestCase.
class tst_BandwidthEngineUsb : public QObject
{
    Q_OBJECT

    TestRoot m_root;
    NetnsPair& m_pair = *NetnsPair::processPair();
    StructDeviceInfo m_usb;

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QCOMPARE(qgetenv("TQLV_VIRTUAL_CAMERA"), QByteArray("usb3"));
        QString why;
        YV_DEVICE_LIST list{};
        QCOMPARE(YV_CC_EnumDevices(YV_USB_DEVICE, &list), YV_OK);
        // The USB view of the device record is read here, which is valid because the enumeration
        // asked for USB devices alone.
        for (unsigned i = 0; i < list.nDeviceNum; ++i)
            if (QByteArray(list.pDeviceInfo[i]->SpecialInfo.stUsb3VInfo.chSerialNumber) == "TQVC00001")
                m_usb = deviceRecord(*list.pDeviceInfo[i], 5);
        QCOMPARE(m_usb.transportLayer(), int(YV_USB_DEVICE));
    }

    void connectTurnsTheLimitOnAndReadsIt()
    {
        Thread thread;
        const QList<BandwidthReport> reports = connectCamera(thread, {m_usb}, 5);
        QCOMPARE(reports.size(), 1);
        const BandwidthReport r = reports.first();
        QVERIFY(r.bOk);
        // These numbers follow from the throughput limit and not from packet size and delay: the
        // packet calculation stays below 1000 and could not give 8000.
        QCOMPARE(r.nValue, 1000);
        QCOMPARE(r.nMin, 8);
        QCOMPARE(r.nMax, 8000);
        BandwidthCameraTask* task = taskOf(5);
        QVERIFY(task);
        _YVCC_ENUMVALUE_T mode{};
        QVERIFY(task->control() && task->control()->nodes().getEnum("DeviceLinkThroughputLimitMode", &mode));
        QCOMPARE(mode.nCurValue, 1u);
        // Buffers only: no packet size for a USB3 Vision camera.
        QCOMPARE(nodeValue(task, "GevSCPSPacketSize"), qint64(1500));

        // Trigger mode On is Off after command 1, here on the open camera.
        task->SetTriggerMode(1);
        QCOMPARE(task->GetTriggerMode(), 1);
        // Command 1 on a camera that is already open still gives one report and applies its
        // settings again.
        QCOMPARE(runCommand(thread, {m_usb}, Thread::CmdConnect, 5).size(), 1);
        QCOMPARE(task->GetTriggerMode(), 0);
        runCommand(thread, {m_usb}, Thread::CmdClose, 5);
        QVERIFY(!bwm::BandwidthCameraManager::GetInstance()->FindCameraTask(5));
    }

    void statisticsOfAUsbCameraHaveNoLostPackets()
    {
        Thread thread;
        QCOMPARE(connectCamera(thread, {m_usb}, 5).size(), 1);
        BandwidthCameraTask* task = taskOf(5);
        QVERIFY(task);
        // A low limit, set after the connect so that it is not replaced, makes the frame rate
        // depend on the link: 50000000 / 5013504 is 9.973.
        QVERIFY(task->SetIntegerNodeValue("DeviceLinkThroughputLimit", 50000000));
        runCommand(thread, {m_usb}, Thread::CmdStartGrab);
        QTRY_VERIFY_WITH_TIMEOUT(task->frameCount() >= 3, 20000);
        bwm::StructStatisticsInfo stats;
        // A marker that must survive the call, while the other counters are filled in.
        stats.nLostPackets = 77;
        QVERIFY(task->GetStatistics(&stats));
        QCOMPARE(stats.nLostPackets, 77u); // never written for USB3 Vision
        // The limit paces the camera: 50 MB/s carries 9.97 frames of 5013504 bytes.
        QVERIFY2(qAbs(stats.fFramesSent - 9.973f) < 0.01f, qPrintable(QString::number(stats.fFramesSent)));
        QCOMPARE(stats.nLostFrames, 0u);
        runCommand(thread, {m_usb}, Thread::CmdStopGrab);
        runCommand(thread, {m_usb}, Thread::CmdCloseAll);
    }
};

// The moc output below is needed because the class is defined in this source file.
NETNS_PAIR_TEST_GUILESS_MAIN(tst_BandwidthEngineUsb)
#include "tst_BandwidthEngineUsb.moc"
