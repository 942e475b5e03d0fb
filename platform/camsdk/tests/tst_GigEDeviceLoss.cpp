// A GigE Vision camera lost mid-grab: once the loss is reported, stop, close and
// destroy send nothing more to its address (a socket that takes over the fake
// camera's address and port would see it), and the camera opens again once a new
// camera process answers there.
#include "NetnsProcess.h"
#include "FakeGvCamera.h"
#include "YVCameraControl.h"

#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <future>

namespace {

void onException(unsigned int msg, void* user)
{
    if (msg == YV_EXCEPTION_DEV_DISCONNECT)
        static_cast<std::atomic<int>*>(user)->fetch_add(1);
}

// A UDP socket on the camera's GVCP address and port.
class CameraPort
{
public:
    CameraPort()
    {
        m_fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(3956);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_bound = m_fd >= 0 && bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~CameraPort()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    bool bound() const { return m_bound; }
    // Datagrams queued so far (loopback delivers a datagram before its send returns).
    int queued()
    {
        int n = 0;
        char buf[2048];
        pollfd p{m_fd, POLLIN, 0};
        while (poll(&p, 1, 0) > 0 && recv(m_fd, buf, sizeof buf, 0) >= 0)
            ++n;
        return n;
    }

private:
    int m_fd = -1;
    bool m_bound = false;
};

// Threads of this process.
int threadCount()
{
    return QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

// Holds the loss report (on Aravis's heartbeat thread) until the test lets go.
struct HeldReport {
    std::atomic<bool> entered{false};
    std::promise<void> release;
};

void onExceptionHeld(unsigned int msg, void* user)
{
    auto* held = static_cast<HeldReport*>(user);
    if (msg != YV_EXCEPTION_DEV_DISCONNECT || held->entered.exchange(true))
        return;
    held->release.get_future().wait();
}

bool grabOne(void* h)
{
    YV_FRAME_OUT frame{};
    if (YV_CC_GetImageBuffer(h, &frame, 3000) != YV_OK)
        return false;
    return YV_CC_FreeImageBuffer(h, &frame) == YV_OK;
}

} // namespace

class tst_GigEDeviceLoss : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { YV_CC_SetVirtualCameraEnabled(false); }
    void lostCameraIsLeftAloneAndOpensAgain();
    void closedWhileTheLossIsReported();
};

void tst_GigEDeviceLoss::lostCameraIsLeftAloneAndOpensAgain()
{
    FakeGvCamera fake;
    YV_CC_DEVICE_INFO info{};
    QString why;
    QVERIFY2(fake.start("TQLOST01", &info, &why), qPrintable(why));
    void* h = nullptr;
    QCOMPARE(YV_CC_CreateHandle(&h, &info), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(h, YV_ACCESS_Control, 0), YV_OK);
    std::atomic<int> lost{0};
    QCOMPARE(YV_CC_RegisterExceptionCallBack(h, onException, &lost), YV_OK);
    QCOMPARE(YV_CC_SetIntValueEx(h, "Width", 320), YV_OK);
    QCOMPARE(YV_CC_SetIntValueEx(h, "Height", 240), YV_OK);
    QCOMPARE(YV_CC_StartGrabbing(h), YV_OK);
    QVERIFY(grabOne(h));

    fake.kill();
    // The fake camera's heartbeat timeout is 3 s; the loss comes from the heartbeat.
    QTRY_VERIFY_WITH_TIMEOUT(lost.load() > 0, 20000);

    {
        CameraPort port;
        QVERIFY2(port.bound(), "127.0.0.1:3956 is still taken");
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(YV_CC_StopGrabbing(h), YV_OK);
        QCOMPARE(YV_CC_CloseDevice(h), YV_OK);
        QCOMPARE(YV_CC_DestroyHandle(h), YV_OK);
        qInfo("stop, close and destroy after the loss: %lld ms", timer.elapsed()); // reported, not asserted
        QCOMPARE(port.queued(), 0);
    }

    // The camera comes back (a new process on the same address): it opens and grabs again.
    FakeGvCamera back;
    QVERIFY2(back.start("TQLOST01", &info, &why), qPrintable(why));
    QCOMPARE(YV_CC_CreateHandle(&h, &info), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(h, YV_ACCESS_Control, 0), YV_OK);
    QCOMPARE(YV_CC_SetIntValueEx(h, "Width", 320), YV_OK);
    QCOMPARE(YV_CC_SetIntValueEx(h, "Height", 240), YV_OK);
    QCOMPARE(YV_CC_StartGrabbing(h), YV_OK);
    QVERIFY(grabOne(h));
    QCOMPARE(YV_CC_StopGrabbing(h), YV_OK);
    QCOMPARE(YV_CC_DestroyHandle(h), YV_OK);
}

void tst_GigEDeviceLoss::closedWhileTheLossIsReported()
{
    FakeGvCamera fake;
    YV_CC_DEVICE_INFO info{};
    QString why;
    QVERIFY2(fake.start("TQLOST02", &info, &why), qPrintable(why));
    void* h = nullptr;
    QCOMPARE(YV_CC_CreateHandle(&h, &info), YV_OK);
    const int threadsBefore = threadCount();
    QCOMPARE(YV_CC_OpenDevice(h, YV_ACCESS_Control, 0), YV_OK);
    HeldReport held;
    QCOMPARE(YV_CC_RegisterExceptionCallBack(h, onExceptionHeld, &held), YV_OK);
    fake.kill();
    QTRY_VERIFY_WITH_TIMEOUT(held.entered.load(), 20000);
    // The report is still running when the device goes: its end must not be
    // the device's end on the heartbeat thread, which cannot join itself.
    QCOMPARE(YV_CC_CloseDevice(h), YV_OK);
    QCOMPARE(YV_CC_DestroyHandle(h), YV_OK);
    held.release.set_value();
    QTRY_COMPARE_WITH_TIMEOUT(threadCount(), threadsBefore, 20000);
}

NETNS_TEST_GUILESS_MAIN(tst_GigEDeviceLoss)
#include "tst_GigEDeviceLoss.moc"
