// A handle destroyed while another thread is inside a call on it: the call
// finishes on a live handle, every later call answers YV_E_HANDLE.
#include "NetnsProcess.h"
#include "TestCameras.h"
#include "YVCameraControl.h"

#include <QTest>

#include <atomic>
#include <thread>

// Destroys a camera handle under a thread that keeps calling GetImageBuffer on it, and checks that
// the thread ends with YV_E_HANDLE. The main thread waits until the grabber is busy, destroys the
// handle and joins, then tries the dead handle itself. The grabber leaves its loop on that one
// code, so a handle that kept giving other answers would hang the join.
class tst_HandleLifetime : public QObject
{
    Q_OBJECT

private:
    YV_CC_DEVICE_INFO m_info{};

private slots:
    void initTestCase();
    void destroyWhileAnotherThreadGrabs_data();
    void destroyWhileAnotherThreadGrabs();
};

void tst_HandleLifetime::initTestCase()
{
    QVERIFY(TestCameras::find(TestCameras::kVirtualModel, &m_info));
}

void tst_HandleLifetime::destroyWhileAnotherThreadGrabs_data()
{
    // Triggered: the grabber waits inside GetImageBuffer when the handle goes.
    // Free run: it also frees frames on a handle that may be gone by then.
    QTest::addColumn<bool>("triggered");
    QTest::newRow("waiting for a frame") << true;
    QTest::newRow("holding frames") << false;
}

void tst_HandleLifetime::destroyWhileAnotherThreadGrabs()
{
    QFETCH(bool, triggered);
    // Repeated because the moment at which the destroy meets the grabber differs from round to
    // round.
    for (int round = 0; round < 5; ++round) {
        void* h = nullptr;
        QCOMPARE(YV_CC_CreateHandle(&h, &m_info), YV_OK);
        QCOMPARE(YV_CC_OpenDevice(h, YV_ACCESS_Control, 0), YV_OK);
        QCOMPARE(YV_CC_SetCommandValue(h, "DeviceReset"), YV_OK);
        QCOMPARE(YV_CC_SetIntValueEx(h, "Width", 320), YV_OK);
        QCOMPARE(YV_CC_SetIntValueEx(h, "Height", 240), YV_OK);
        if (triggered) {
            QCOMPARE(YV_CC_SetEnumValueByString(h, "TriggerMode", "On"), YV_OK);
            // No software trigger is ever fired, so no frame comes and the grabber sits out its
            // 100 ms waits.
            QCOMPARE(YV_CC_SetEnumValueByString(h, "TriggerSource", "Software"), YV_OK);
        }
        QCOMPARE(YV_CC_StartGrabbing(h), YV_OK);

        std::atomic<int> calls{0};
        std::atomic<int> frames{0};
        std::atomic<int> last{YV_OK};
        std::thread grabber([&] {
            for (;;) {
                YV_FRAME_OUT frame{};
                // Counted before the call, so a count above 1 means that one wait has already
                // ended and the next is starting.
                ++calls;
                const int code = YV_CC_GetImageBuffer(h, &frame, 100);
                if (code == YV_OK) {
                    ++frames;
                    // The result is ignored because the handle may have been destroyed since the
                    // frame was taken; the next GetImageBuffer then ends the loop.
                    YV_CC_FreeImageBuffer(h, &frame);
                } else if (code == YV_E_HANDLE) {
                    last = code;
                    return;
                }
            }
        });
        if (triggered)
            QTRY_VERIFY(calls.load() > 1);
        else
            QTRY_VERIFY(frames.load() > 1);
        QCOMPARE(YV_CC_DestroyHandle(h), YV_OK);
        grabber.join();
        QCOMPARE(last.load(), YV_E_HANDLE);
        if (triggered)
            QCOMPARE(frames.load(), 0);

        YV_FRAME_OUT frame{};
        // h still holds the old value, so these calls test a stale handle, including a second
        // destroy.
        QCOMPARE(YV_CC_GetImageBuffer(h, &frame, 10), YV_E_HANDLE);
        QCOMPARE(YV_CC_StopGrabbing(h), YV_E_HANDLE);
        QCOMPARE(YV_CC_DestroyHandle(h), YV_E_HANDLE);
    }
}

NETNS_TEST_GUILESS_MAIN(tst_HandleLifetime)
#include "tst_HandleLifetime.moc"
