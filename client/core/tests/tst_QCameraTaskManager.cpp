// The camera task registry and its entries; the connect sequence on the virtual camera.
#include "NetnsProcess.h"
#include "DeviceListFixture.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QLocalCfg.h"
#include "StructDeviceInfo.h"
#include "TestRoot.h"

#include <QTest>

#include <algorithm>
#include <cstring>

// Drives the process-wide registry through its public calls: entries are added by camera id,
// filled with device records, then looked up, counted, connected and removed. A connected entry
// owns a task, and the tests on the virtual camera follow that task from _ConnectCamera to
// _DisConnectCamera. All tests share the one registry instance, so cleanup() empties it after each
// test and ids can be reused. Qt Test runs the slots in declaration order, and
// destroyedRegistryStaysGone has to stay last because no registry exists after it.
class tst_QCameraTaskManager : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    static QCameraTaskManager* registry() { return QCameraTaskManager::GetInstance(); }

    // Copies the serial without its terminator and cuts it at 16 bytes: "SN-1" copies 4 bytes,
    // while a 16-character serial leaves no terminating zero among the bytes copied. It sets no
    // transport layer itself.
    static StructDeviceInfo gigeRecord(int id, const char* serial)
    {
        StructDeviceInfo st;
        st.nCameraID = id;
        std::memcpy(
            st.stDevInfo.SpecialInfo.stGigEInfo.chSerialNumber, serial, std::min<size_t>(std::strlen(serial), 16));
        return st;
    }
    // Gives -1 when the node cannot be read, so a failed read cannot pass for a packet size in a
    // comparison.
    static int64_t packetSizeOf(QCameraTask& task)
    {
        _YVCC_INTVALUE_EX_T value{};
        return task.GetNodeAccess().getInteger(QStringLiteral("GevSCPSPacketSize"), &value) ? value.nCurValue : -1;
    }

private slots:
    void initTestCase();
    void cleanup();

    void addFindAndRemove();
    void oneEntryPerId();
    void countsBySerialNumberExactly();
    void removalWindowEndsAfter500Ms_data();
    void removalWindowEndsAfter500Ms();
    void recentlyRemovedIsPerId();
    void deletingIdsAreASet();
    void walksSkipEntriesWithoutTask();
    void entryReadsItsBlockByTransport();
    void alignsThePacketSizeToTheNode_data();
    void alignsThePacketSizeToTheNode();
    void connectWritesTheAlignedPacketSize();
    void disconnectWithoutTaskIsMinus4();
    void forceIpLeavesNoTaskBehind();
    void destroyedRegistryStaysGone();
};

void tst_QCameraTaskManager::initTestCase()
{
    QVERIFY(m_root.isValid());
}

// Qt Test calls this after every test function and data row. The null check is needed after
// destroyedRegistryStaysGone, when GetInstance() returns null.
void tst_QCameraTaskManager::cleanup()
{
    if (!registry())
        return;
    // Removing the entry at index 0 moves the next one there, so the loop needs no counter and
    // ends when GetCameraTaskAt(0) returns null. It relies on RemoveCameraTask really taking the
    // entry out.
    while (QCameraBasicTask* pEntry = registry()->GetCameraTaskAt(0))
        registry()->RemoveCameraTask(pEntry->GetCameraId());
}

void tst_QCameraTaskManager::addFindAndRemove()
{
    QVERIFY(!registry()->FindCameraTask(-1));
    QCameraBasicTask* pFirst = registry()->AddCameraTask(3);
    QCameraBasicTask* pSecond = registry()->AddCameraTask(4);
    QVERIFY(pFirst && pSecond);
    QCOMPARE(pFirst->GetCameraId(), 3);
    QCOMPARE(registry()->FindCameraTask(4), pSecond);
    QCOMPARE(registry()->GetCameraTaskCount(), 2);
    QCOMPARE(registry()->GetCameraTaskAt(0), pFirst);
    QCOMPARE(registry()->GetCameraTaskAt(1), pSecond);
    QVERIFY(!registry()->GetCameraTaskAt(2));
    QVERIFY(!registry()->GetCameraTaskAt(-1));

    // An id without an entry must be accepted quietly. After id 3 goes, pFirst may no longer be
    // used and pSecond moves from index 1 to 0.
    registry()->RemoveCameraTask(-1);
    registry()->RemoveCameraTask(3);
    QVERIFY(!registry()->FindCameraTask(3));
    QCOMPARE(registry()->GetCameraTaskAt(0), pSecond);
}

void tst_QCameraTaskManager::oneEntryPerId()
{
    QCameraBasicTask* pEntry = registry()->AddCameraTask(5);
    QVERIFY(pEntry);
    pEntry->SetCameraName(QStringLiteral("first"));
    // A second add for the same id returns null, not the existing entry, so callers must check the
    // result. The name set above shows that the first entry was neither replaced nor reset.
    QVERIFY(!registry()->AddCameraTask(5));
    QCOMPARE(registry()->GetCameraTaskCount(), 1);
    QCOMPARE(registry()->FindCameraTask(5)->GetCameraName(), QStringLiteral("first"));
}

void tst_QCameraTaskManager::countsBySerialNumberExactly()
{
    registry()->AddCameraTask(1)->SetDeviceInfo(1, gigeRecord(1, "SN-1"));
    registry()->AddCameraTask(2)->SetDeviceInfo(2, gigeRecord(2, "SN-1"));
    // Sixteen bytes without terminator are the whole serial.
    registry()->AddCameraTask(3)->SetDeviceInfo(3, gigeRecord(3, "SN-1234567890ABC"));
    QCOMPARE(registry()->GetCameraCountBySerialNumber(QStringLiteral("SN-1")), 2);
    // The comparison is case-sensitive.
    QCOMPARE(registry()->GetCameraCountBySerialNumber(QStringLiteral("sn-1")), 0);
    QCOMPARE(registry()->GetCameraCountBySerialNumber(QStringLiteral("SN-1234567890ABC")), 1);
}

// The limit is inclusive: 500 ms still counts as recent, 501 ms does not. The check takes the
// elapsed time as an argument, so no row has to wait.
void tst_QCameraTaskManager::removalWindowEndsAfter500Ms_data()
{
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<bool>("recent");
    QTest::newRow("0") << qint64(0) << true;
    QTest::newRow("500") << qint64(500) << true;
    QTest::newRow("501") << qint64(501) << false;
}

void tst_QCameraTaskManager::removalWindowEndsAfter500Ms()
{
    QFETCH(qint64, elapsed);
    QFETCH(bool, recent);
    QCOMPARE(QCameraTaskManager::IsWithinRemovalWindow(elapsed), recent);
}

void tst_QCameraTaskManager::recentlyRemovedIsPerId()
{
    QVERIFY(registry()->AddCameraTask(5));
    // Id 5 was also used by oneEntryPerId and removed by its cleanup(), possibly less than 500 ms
    // ago. A newly added entry must still not count as recently removed.
    QVERIFY(!registry()->IsRecentlyRemoved(5));
    registry()->RemoveCameraTask(5);
    QVERIFY(registry()->IsRecentlyRemoved(5));
    QVERIFY(!registry()->IsRecentlyRemoved(6));
}

// Two adds followed by one remove must leave the id unmarked, which a counter would not do. Id 8
// has no registry entry here, so the mark does not depend on one.
void tst_QCameraTaskManager::deletingIdsAreASet()
{
    registry()->AddDeletingCamera(8);
    registry()->AddDeletingCamera(8);
    QVERIFY(registry()->IsCameraDeleting(8));
    registry()->RemoveDeletingCamera(8);
    QVERIFY(!registry()->IsCameraDeleting(8));
}

void tst_QCameraTaskManager::walksSkipEntriesWithoutTask()
{
    // First an entry without task, then an open camera: the walk reaches the camera.
    QVERIFY(registry()->AddCameraTask(1));
    QCameraBasicTask* pOpen = registry()->AddCameraTask(2);
    StructDeviceInfo st;
    st.stDevInfo = DeviceListFixture::virtualCamera();
    pOpen->SetDeviceInfo(2, st);
    // Both entries exist but neither has a task yet; a walk that used the task unchecked would
    // fail here.
    QVERIFY(!registry()->IsAnyCameraOpen());
    QCOMPARE(pOpen->_ConnectCamera(0), 0);
    QVERIFY(registry()->IsAnyCameraOpen());
    QCOMPARE(registry()->GetCameraIdsInState(QCameraTask::StateOpen), QList<int>{2});
    QVERIFY(registry()->GetCameraIdsInState(QCameraTask::StateGrabbing).isEmpty());
    QCOMPARE(pOpen->_DisConnectCamera(), 0);
    QVERIFY(!pOpen->GetCameraTask());
    QVERIFY(!registry()->IsAnyCameraOpen());
}

void tst_QCameraTaskManager::entryReadsItsBlockByTransport()
{
    QCameraBasicTask* pEntry = registry()->AddCameraTask(7);
    QCOMPARE(pEntry->GetDeviceType(), 0);
    StructDeviceInfo st;
    st.setTransportLayer(YV_USB_DEVICE);
    std::strcpy(st.stDevInfo.SpecialInfo.stUsb3VInfo.chModelName, "U3-Model");
    std::strcpy(st.stDevInfo.SpecialInfo.stUsb3VInfo.chSerialNumber, "U3-Serial");
    pEntry->SetDeviceInfo(7, st);
    QCOMPARE(pEntry->GetDeviceType(), int(YV_USB_DEVICE));
    QCOMPARE(pEntry->GetModelName(), QStringLiteral("U3-Model"));
    QCOMPARE(pEntry->GetSerialNumber(), QStringLiteral("U3-Serial"));
    // The USB record has no network export address to report, and -1 stands for that.
    QCOMPARE(pEntry->GetNetExport(), -1);

    StructDeviceInfo gige = gigeRecord(7, "G-1");
    // The two values differ so that mixed-up getters would be noticed.
    gige.stDevInfo.SpecialInfo.stGigEInfo.nNetExport = 0x7F000001;
    gige.stDevInfo.SpecialInfo.stGigEInfo.nCurrentIp = 0x7F000002;
    // Replaces the device block of an entry that held a USB record; the getters must now read the
    // GigE part instead of the earlier strings.
    pEntry->UpdateDeviceInfo(gige.stDevInfo);
    QCOMPARE(pEntry->GetSerialNumber(), QStringLiteral("G-1"));
    QCOMPARE(pEntry->GetNetExport(), 0x7F000001);
    QCOMPARE(pEntry->GetCurrentIp(), 0x7F000002u);
    YV_CC_DEVICE_INFO copy{};
    pEntry->GetDeviceInfo(&copy);
    // Compares the whole block byte for byte, including fields that no getter reads.
    QCOMPARE(std::memcmp(&copy, &gige.stDevInfo, sizeof copy), 0);
}

// Expected values are the minimum plus whole increments, rounded down after limiting to the range.
// For 9001 with increment 16: limited to 9000, then (9000 - 576) / 16 gives 526 whole steps, and
// 576 + 526 * 16 = 8992. With increment 8, 9000 is itself on the grid and stays. 1500 with
// increment 8 gives 115 steps, so 1496.
void tst_QCameraTaskManager::alignsThePacketSizeToTheNode_data()
{
    QTest::addColumn<qint64>("optimal");
    QTest::addColumn<qint64>("increment");
    QTest::addColumn<qint64>("written");
    // A node of 576 to 9000.
    QTest::newRow("above the maximum, increment 16") << qint64(9001) << qint64(16) << qint64(8992);
    QTest::newRow("below the minimum") << qint64(100) << qint64(16) << qint64(576);
    QTest::newRow("above the maximum, increment 8") << qint64(9001) << qint64(8) << qint64(9000);
    QTest::newRow("off the grid") << qint64(1500) << qint64(8) << qint64(1496);
    QTest::newRow("increment 0 counts as 1") << qint64(1501) << qint64(0) << qint64(1501);
    QTest::newRow("negative increment counts as 1") << qint64(1501) << qint64(-4) << qint64(1501);
}

void tst_QCameraTaskManager::alignsThePacketSizeToTheNode()
{
    QFETCH(qint64, optimal);
    QFETCH(qint64, increment);
    QFETCH(qint64, written);
    QCOMPARE(qint64(QCameraBasicTask::AlignPacketSize(optimal, 576, 9000, increment)), written);
}

void tst_QCameraTaskManager::connectWritesTheAlignedPacketSize()
{
    StructDeviceInfo st;
    st.stDevInfo = DeviceListFixture::virtualCamera();
    // A monitor handle keeps the camera's registers between two connects.
    void* pSide = nullptr;
    QCOMPARE(YV_CC_CreateHandle(&pSide, &st.stDevInfo), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(pSide, YV_ACCESS_Monitor, 0), YV_OK);
    QCameraBasicTask* pEntry = registry()->AddCameraTask(9);
    pEntry->SetDeviceInfo(9, st);
    QCOMPARE(pEntry->_ConnectCamera(0), 0);
    QCameraTask* pTask = pEntry->GetCameraTask();
    const unsigned optimal = pTask->GetOptimalPacketSize();
    // Has to be checked before the alignment, which would limit such a huge value to the node's
    // maximum and hide it.
    QVERIFY(!(optimal & 0x80000000u));
    _YVCC_INTVALUE_EX_T node{};
    QVERIFY(pTask->GetNodeAccess().getInteger(QStringLiteral("GevSCPSPacketSize"), &node));
    QCOMPARE(node.nCurValue, QCameraBasicTask::AlignPacketSize(optimal, node.nMin, node.nMax, node.nInc));
    // The minimum serves as the marker for the second connect below. If the aligned size equalled
    // it, finding the minimum again would not show whether the connect had written the node.
    QVERIFY(node.nCurValue != node.nMin);

    // Without automatic network set-up the connect leaves the node alone.
    QVERIFY(pTask->GetNodeAccess().setInteger(QStringLiteral("GevSCPSPacketSize"), node.nMin));
    QCOMPARE(pEntry->_DisConnectCamera(), 0);
    // The setting belongs to a shared instance, so it is switched back on below for the tests that
    // follow.
    QLocalCfg::GetInstance()->SetAutoCheckNetwork(false);
    QCOMPARE(pEntry->_ConnectCamera(0), 0);
    QCOMPARE(packetSizeOf(*pEntry->GetCameraTask()), node.nMin);
    QCOMPARE(pEntry->_DisConnectCamera(), 0);
    QLocalCfg::GetInstance()->SetAutoCheckNetwork(true);
    YV_CC_DestroyHandle(pSide);
}

void tst_QCameraTaskManager::disconnectWithoutTaskIsMinus4()
{
    QCameraBasicTask* pEntry = registry()->AddCameraTask(4);
    // The entry was never connected, so there is no task to close; the call reports this by its
    // return code.
    QCOMPARE(pEntry->_DisConnectCamera(), -4);
    QCOMPARE(pEntry->_GetDeviceScanType(), -1);
}

void tst_QCameraTaskManager::forceIpLeavesNoTaskBehind()
{
    QCameraBasicTask* pEntry = registry()->AddCameraTask(6);
    StructDeviceInfo st;
    st.stDevInfo = DeviceListFixture::virtualCamera();
    pEntry->SetDeviceInfo(6, st);
    // The result is not looked at, since only the absence of a task afterwards matters here.
    pEntry->_ForceIP(0x7F000005, 0xFF000000, 0);
    QVERIFY(!pEntry->GetCameraTask());
    pEntry->_ForceIPType(4);
    QVERIFY(!pEntry->GetCameraTask());

    // An open camera keeps its task.
    QCOMPARE(pEntry->_ConnectCamera(0), 0);
    QCameraTask* pTask = pEntry->GetCameraTask();
    pEntry->_ForceIPType(4);
    // Checked before pTask is used again: the entry must still hold the same task, neither deleted
    // nor replaced, and the connection must have survived.
    QCOMPARE(pEntry->GetCameraTask(), pTask);
    QVERIFY(pTask->IsConnected());
    QCOMPARE(pEntry->_DisConnectCamera(), 0);
}

// Destroys the registry while it still holds an entry. GetInstance() is called twice because the
// first call must not create a new instance for the second to find.
void tst_QCameraTaskManager::destroyedRegistryStaysGone()
{
    QVERIFY(registry()->AddCameraTask(1));
    QCameraTaskManager::DestroyInstance();
    QVERIFY(!QCameraTaskManager::GetInstance());
    QVERIFY(!QCameraTaskManager::GetInstance());
}

NETNS_TEST_MAIN(tst_QCameraTaskManager)
#include "tst_QCameraTaskManager.moc"
