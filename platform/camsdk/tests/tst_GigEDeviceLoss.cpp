// A GigE Vision camera lost mid-grab: once the loss is reported, stop, close and
// destroy send nothing more to its address (a socket that takes over the fake
// camera's address and port would see it), and the camera opens again once a new
// camera process answers there. The loss is known within a second of silence, and
// a waiting grab ends with it; but a command that a live camera ignores is no loss,
// nor is a camera that answers on a busy machine.
#include "NetnsProcess.h"
#include "FakeGvCamera.h"
#include "YVCameraControl.h"

#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sched.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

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

// A fake camera opened for control, its losses counted in *lost.
bool openCounted(FakeGvCamera& fake, const char* serial, void** h, std::atomic<int>* lost, QString* why)
{
    YV_CC_DEVICE_INFO info{};
    if (!fake.start(serial, &info, why))
        return false;
    *why = "the fake camera did not open";
    return YV_CC_CreateHandle(h, &info) == YV_OK && YV_CC_OpenDevice(*h, YV_ACCESS_Control, 0) == YV_OK
        && YV_CC_RegisterExceptionCallBack(*h, onException, lost) == YV_OK;
}

bool grabOne(void* h)
{
    YV_FRAME_OUT frame{};
    if (YV_CC_GetImageBuffer(h, &frame, 3000) != YV_OK)
        return false;
    return YV_CC_FreeImageBuffer(h, &frame) == YV_OK;
}

// The calling thread, and the threads and processes it starts, on two cores
// of its own, both kept busy: a loaded two-core machine.
class BusyTwoCores
{
public:
    BusyTwoCores()
    {
        sched_getaffinity(0, sizeof m_before, &m_before);
        cpu_set_t two;
        CPU_ZERO(&two);
        for (int cpu = 0, n = 0; cpu < CPU_SETSIZE && n < 2; ++cpu)
            if (CPU_ISSET(cpu, &m_before)) {
                CPU_SET(cpu, &two);
                ++n;
            }
        m_pinned = sched_setaffinity(0, sizeof two, &two) == 0;
        for (int k = 0; k < 2; ++k)
            m_spinners.emplace_back([this] {
                while (!m_stop)
                    for (volatile int i = 0; i < 100000; ++i) {
                    }
            });
    }
    ~BusyTwoCores()
    {
        m_stop = true;
        for (std::thread& t : m_spinners)
            t.join();
        sched_setaffinity(0, sizeof m_before, &m_before);
    }
    bool pinned() const { return m_pinned; }

private:
    cpu_set_t m_before;
    bool m_pinned = false;
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_spinners;
};

} // namespace

class tst_GigEDeviceLoss : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { YV_CC_SetVirtualCameraEnabled(false); }
    void lostCameraIsLeftAloneAndOpensAgain_data();
    void lostCameraIsLeftAloneAndOpensAgain();
    void closedWhileTheLossIsReported();
    void ignoredCommandOfALiveCameraIsNoLoss();
    void waitingGrabEndsWithTheLoss();
    void liveCameraOnBusyCoresIsNoLoss();
};

void tst_GigEDeviceLoss::lostCameraIsLeftAloneAndOpensAgain_data()
{
    QTest::addColumn<bool>("askAtOnce");
    // Nothing is asked of the camera: the layer's watch on it finds the loss.
    QTest::newRow("heartbeat") << false;
    // A read right after the kill: the first command left unanswered is the loss.
    QTest::newRow("first unanswered command") << true;
}

void tst_GigEDeviceLoss::lostCameraIsLeftAloneAndOpensAgain()
{
    QFETCH(bool, askAtOnce);
    FakeGvCamera fake;
    QString why;
    void* h = nullptr;
    std::atomic<int> lost{0};
    QVERIFY2(openCounted(fake, "TQLOST01", &h, &lost, &why), qPrintable(why));
    YV_CC_DEVICE_INFO info{};
    QCOMPARE(YV_CC_SetIntValueEx(h, "Width", 320), YV_OK);
    QCOMPARE(YV_CC_SetIntValueEx(h, "Height", 240), YV_OK);
    QCOMPARE(YV_CC_StartGrabbing(h), YV_OK);
    QVERIFY(grabOne(h));

    fake.kill();
    if (askAtOnce) {
        // A value read from the camera each time (Aravis keeps most others).
        _YVCC_FLOATVALUE_T temperature{};
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(YV_CC_GetFloatValue(h, "DeviceTemperature", &temperature), YV_E_TIMEOUT);
        const qint64 first = timer.restart();
        // Seconds before Aravis's heartbeat could tell (it needs 5 s of silence),
        // the next call knows the camera is gone and asks it nothing.
        QCOMPARE(YV_CC_GetFloatValue(h, "DeviceTemperature", &temperature), YV_E_NETER);
        qInfo("after the kill: the first read failed after %lld ms, the next after %lld ms", first, timer.elapsed());
    }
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
    QCOMPARE(lost.load(), 1);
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

void tst_GigEDeviceLoss::ignoredCommandOfALiveCameraIsNoLoss()
{
    FakeGvCamera fake;
    YV_CC_DEVICE_INFO info{};
    QString why;
    QVERIFY2(fake.start("TQLOST03", &info, &why), qPrintable(why));
    void* controller = nullptr;
    QCOMPARE(YV_CC_CreateHandle(&controller, &info), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(controller, YV_ACCESS_Control, 0), YV_OK);
    void* h = nullptr;
    QCOMPARE(YV_CC_CreateHandle(&h, &info), YV_OK);
    // Beside a controller, the fake camera ignores a monitor's writes: no answer comes.
    QCOMPARE(YV_CC_OpenDevice(h, YV_ACCESS_Monitor, 0), YV_OK);
    std::atomic<int> lost{0};
    QCOMPARE(YV_CC_RegisterExceptionCallBack(h, onException, &lost), YV_OK);
    QCOMPARE(YV_CC_SetIntValueEx(h, "Width", 320), YV_E_TIMEOUT);
    // The camera still answers: the handle stays open and reads from the camera go on.
    _YVCC_FLOATVALUE_T temperature{};
    QCOMPARE(YV_CC_GetFloatValue(h, "DeviceTemperature", &temperature), YV_OK);
    QCOMPARE(lost.load(), 0);
    QCOMPARE(YV_CC_DestroyHandle(h), YV_OK);
    QCOMPARE(YV_CC_DestroyHandle(controller), YV_OK);
}

void tst_GigEDeviceLoss::waitingGrabEndsWithTheLoss()
{
    FakeGvCamera fake;
    QString why;
    void* h = nullptr;
    std::atomic<int> lost{0};
    QVERIFY2(openCounted(fake, "TQLOST04", &h, &lost, &why), qPrintable(why));
    // A single frame at start, the next one 2 s away.
    QCOMPARE(YV_CC_SetBoolValue(h, "AcquisitionFrameRateEnable", true), YV_OK);
    QCOMPARE(YV_CC_SetFloatValue(h, "AcquisitionFrameRate", 0.5f), YV_OK);
    QCOMPARE(YV_CC_StartGrabbing(h), YV_OK);
    QVERIFY(grabOne(h));
    auto grab = std::async(std::launch::async, [h] {
        YV_FRAME_OUT frame{};
        return YV_CC_GetImageBuffer(h, &frame, 120000);
    });
    fake.kill();
    // It ends with the loss, long before its own timeout.
    QCOMPARE(grab.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    QCOMPARE(grab.get(), YV_E_NETER);
    QTRY_COMPARE_WITH_TIMEOUT(lost.load(), 1, 20000);
    QElapsedTimer timer;
    timer.start();
    YV_FRAME_OUT frame{};
    QCOMPARE(YV_CC_GetImageBuffer(h, &frame, 5000), YV_E_NETER);
    QCOMPARE(YV_CC_StopGrabbing(h), YV_OK);
    QCOMPARE(YV_CC_CloseDevice(h), YV_OK);
    qInfo("the grab and close after the loss: %lld ms", timer.elapsed()); // reported, not asserted
    QCOMPARE(YV_CC_DestroyHandle(h), YV_OK);
    QCOMPARE(lost.load(), 1);
}

// A camera that answers is never lost, however busy the machine: the watch on
// its silence and the camera process share two cores with two busy threads,
// while the camera streams and while it idles.
void tst_GigEDeviceLoss::liveCameraOnBusyCoresIsNoLoss()
{
    BusyTwoCores busy;
    QVERIFY(busy.pinned());
    FakeGvCamera fake;
    QString why;
    void* h = nullptr;
    std::atomic<int> lost{0};
    QVERIFY2(openCounted(fake, "TQLOST05", &h, &lost, &why), qPrintable(why));
    QCOMPARE(YV_CC_SetIntValueEx(h, "Width", 320), YV_OK);
    QCOMPARE(YV_CC_SetIntValueEx(h, "Height", 240), YV_OK);
    QCOMPARE(YV_CC_StartGrabbing(h), YV_OK);
    int frames = 0;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 6000) {
        YV_FRAME_OUT frame{};
        if (YV_CC_GetImageBuffer(h, &frame, 200) == YV_OK) {
            ++frames;
            QCOMPARE(YV_CC_FreeImageBuffer(h, &frame), YV_OK);
        }
    }
    QCOMPARE(YV_CC_StopGrabbing(h), YV_OK);
    QTest::qWait(4000); // idle, the watch asking on
    _YVCC_FLOATVALUE_T temperature{};
    QCOMPARE(YV_CC_GetFloatValue(h, "DeviceTemperature", &temperature), YV_OK);
    QVERIFY(frames > 0);
    QCOMPARE(lost.load(), 0);
    QCOMPARE(YV_CC_DestroyHandle(h), YV_OK);
}

NETNS_TEST_GUILESS_MAIN(tst_GigEDeviceLoss)
#include "tst_GigEDeviceLoss.moc"
