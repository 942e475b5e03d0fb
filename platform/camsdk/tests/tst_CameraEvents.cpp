// Device events of the virtual camera through the all-events callback.
#include "NetnsProcess.h"
#include "EventCollector.h"
#include "TestCameras.h"
#include "TestRoot.h"
#include "YVCameraControl.h"

#include <QTest>

#include <chrono>
#include <cstring>

namespace {

// Drives the virtual camera through grabs and direct acquisition commands, then compares the
// events its callback collected with the frames, clock times and counts expected. Before each test
// a fresh handle is opened, the camera reset, all four events switched on and the collector
// emptied and registered; cleanup undoes this. Events arrive on a layer thread, so the tests wait
// for the closing event before they inspect the list.
const uint16_t kAcquisitionStart = 0x9000;
const uint16_t kAcquisitionEnd = 0x9001;
const uint16_t kFrameStart = 0x9002;
const uint16_t kExposureEnd = 0x9003;

// Ordered by event id, since a name is looked up as id minus kAcquisitionStart: 0x9002 gives index
// 2, FrameStart.
const char* const kEventNames[] = {"AcquisitionStart", "AcquisitionEnd", "FrameStart", "ExposureEnd"};

// Wall-clock nanoseconds since the epoch, the same scale the tests expect of the camera's event
// time stamps.
uint64_t nowNs()
{
    using namespace std::chrono;
    return uint64_t(duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count());
}

struct Frame {
    uint32_t id;
    uint64_t timestamp;
};

} // namespace

class tst_CameraEvents : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    YV_CC_DEVICE_INFO m_info{};
    void* m_h = nullptr;
    EventCollector m_events;

    void notify(const char* event, bool on);
    QVector<Frame> grab(int n);

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void grabRaisesEventsWithFrameTimes();
    void onlyNotifiedEventsArrive();
    void singleFrameEndsTheAcquisition();
    void everyOpenHandleHearsTheCamera();
    void noCallbackAfterUnregistering();
};

void tst_CameraEvents::initTestCase()
{
    QVERIFY(TestCameras::find(TestCameras::kVirtualModel, &m_info));
}

void tst_CameraEvents::init()
{
    QCOMPARE(YV_CC_CreateHandle(&m_h, &m_info), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(m_h, YV_ACCESS_Control, 0), YV_OK);
    QCOMPARE(YV_CC_SetCommandValue(m_h, "DeviceReset"), YV_OK);
    QCOMPARE(YV_CC_SetIntValueEx(m_h, "Width", 160), YV_OK);
    QCOMPARE(YV_CC_SetIntValueEx(m_h, "Height", 120), YV_OK);
    QCOMPARE(YV_CC_SetFloatValue(m_h, "AcquisitionFrameRate", 100.0f), YV_OK);
    for (const char* name : kEventNames)
        notify(name, true);
    // The collector lives as long as the test object, so events of the previous test have to go
    // before the callback is registered again.
    m_events.clear();
    QCOMPARE(YV_CC_RegisterAllEventCallBack(m_h, &EventCollector::callback, &m_events), YV_OK);
}

void tst_CameraEvents::cleanup()
{
    if (m_h) {
        // Unregistering comes first, so nothing caused by the later steps is added to the
        // collector.
        YV_CC_RegisterAllEventCallBack(m_h, nullptr, nullptr);
        for (const char* name : kEventNames)
            notify(name, false);
        QCOMPARE(YV_CC_DestroyHandle(m_h), YV_OK);
    }
    m_h = nullptr;
}

// The selector has to be written first, as it decides which event the notification switch applies
// to.
void tst_CameraEvents::notify(const char* event, bool on)
{
    QCOMPARE(YV_CC_SetEnumValueByString(m_h, "EventSelector", event), YV_OK);
    QCOMPARE(YV_CC_SetEnumValueByString(m_h, "EventNotification", on ? "On" : "Off"), YV_OK);
}

// Returns early with fewer than n frames when starting or fetching fails, so callers compare the
// size. Id and time stamp are copied out before each buffer goes back to the layer.
QVector<Frame> tst_CameraEvents::grab(int n)
{
    QVector<Frame> frames;
    if (YV_CC_StartGrabbing(m_h) != YV_OK)
        return frames;
    for (int i = 0; i < n; ++i) {
        YV_FRAME_OUT frame{};
        if (YV_CC_GetImageBuffer(m_h, &frame, 2000) != YV_OK)
            break;
        const YV_FRAME_OUT_INFO& info = frame.stFrameInfo;
        frames.append({info.nFrameNum, uint64_t(info.nDevTimeStampHigh) << 32 | info.nDevTimeStampLow});
        YV_CC_FreeImageBuffer(m_h, &frame);
    }
    YV_CC_StopGrabbing(m_h);
    return frames;
}

void tst_CameraEvents::grabRaisesEventsWithFrameTimes()
{
    _YVCC_FLOATVALUE_T exposure{};
    QCOMPARE(YV_CC_GetFloatValue(m_h, "ExposureTime", &exposure), YV_OK);
    const uint64_t before = nowNs();
    const QVector<Frame> frames = grab(3);
    const uint64_t after = nowNs();
    QCOMPARE(frames.size(), 3);
    // Delivery may lag behind the end of grab. The end event comes last, so once it is counted the
    // earlier ones are in the list as well.
    QTRY_COMPARE(m_events.countOf(kAcquisitionEnd), 1);

    const QVector<CollectedEvent> events = m_events.events();
    QCOMPARE(events.first().id, kAcquisitionStart);
    QCOMPARE(events.last().id, kAcquisitionEnd);
    for (const CollectedEvent& e : events) {
        QCOMPARE(e.name, QByteArray(kEventNames[e.id - kAcquisitionStart]));
        QCOMPARE(e.channel, uint16_t(0));
        QVERIFY2(!e.onCallerThread, "events must arrive on a layer thread");
    }
    QVERIFY(events.first().timestamp >= before && events.first().timestamp <= after);
    QVERIFY(events.last().timestamp >= before && events.last().timestamp <= after);

    // Each delivered frame: its start at the frame's time stamp, its exposure
    // end one exposure time later, both with the frame's block id.
    for (const Frame& f : frames) {
        bool started = false, exposed = false;
        for (const CollectedEvent& e : events) {
            if (e.blockId != f.id)
                continue;
            if (e.id == kFrameStart)
                started = e.timestamp == f.timestamp;
            // Exposure is in microseconds and is cut to a whole number before scaling to
            // nanoseconds: 5000.7 adds 5000000.
            if (e.id == kExposureEnd)
                exposed = e.timestamp == f.timestamp + uint64_t(exposure.fCurValue) * 1000u;
        }
        QVERIFY2(started && exposed, qPrintable(QStringLiteral("frame %1").arg(f.id)));
    }
    // Catches a start event for a frame that grab never received, which the loop above would pass
    // over.
    QCOMPARE(m_events.countOf(kFrameStart), frames.size());
}

void tst_CameraEvents::onlyNotifiedEventsArrive()
{
    notify("FrameStart", false);
    notify("ExposureEnd", false);
    QCOMPARE(grab(2).size(), 2);
    QTRY_COMPARE(m_events.countOf(kAcquisitionEnd), 1);
    QCOMPARE(m_events.countOf(kAcquisitionStart), 1);
    // Two frames were grabbed, yet only the acquisition's start and end may be counted.
    QCOMPARE(m_events.count(), 2);
}

void tst_CameraEvents::singleFrameEndsTheAcquisition()
{
    QCOMPARE(YV_CC_SetEnumValueByString(m_h, "AcquisitionMode", "SingleFrame"), YV_OK);
    // Grabbing is set up first and the camera started by its own command, so the host is ready
    // when the only frame comes.
    QCOMPARE(YV_CC_StartGrabbingEx(m_h, 0), YV_OK);
    QCOMPARE(YV_CC_SetCommandValue(m_h, "AcquisitionStart"), YV_OK);
    YV_FRAME_OUT frame{};
    QCOMPARE(YV_CC_GetImageBuffer(m_h, &frame, 2000), YV_OK);
    YV_CC_FreeImageBuffer(m_h, &frame);
    // The camera ends by itself after its frame, before anyone stops it.
    QTRY_COMPARE(m_events.countOf(kAcquisitionEnd), 1);
    const QVector<CollectedEvent> events = m_events.events();
    // One frame gives exactly four events: acquisition start, frame start, exposure end and
    // acquisition end.
    QCOMPARE(events.size(), 4);
    QCOMPARE(events[0].id, kAcquisitionStart);
    QCOMPARE(events[3].id, kAcquisitionEnd);
    QVERIFY(events[3].timestamp >= events[2].timestamp);
    QCOMPARE(YV_CC_StopGrabbingEx(m_h, 0), YV_OK);
}

// The second handle is opened for monitoring and switches on no events itself; it hears those
// enabled through m_h.
void tst_CameraEvents::everyOpenHandleHearsTheCamera()
{
    void* monitor = nullptr;
    EventCollector heard;
    QCOMPARE(YV_CC_CreateHandle(&monitor, &m_info), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(monitor, YV_ACCESS_Monitor, 0), YV_OK);
    QCOMPARE(YV_CC_RegisterAllEventCallBack(monitor, &EventCollector::callback, &heard), YV_OK);
    QCOMPARE(YV_CC_SetCommandValue(m_h, "AcquisitionStart"), YV_OK);
    QCOMPARE(YV_CC_SetCommandValue(m_h, "AcquisitionStop"), YV_OK);
    QTRY_COMPARE(heard.countOf(kAcquisitionEnd), 1);
    QTRY_COMPARE(m_events.countOf(kAcquisitionEnd), 1);
    QCOMPARE(heard.countOf(kAcquisitionStart), 1);
    // A closed handle hears nothing more.
    QCOMPARE(YV_CC_CloseDevice(monitor), YV_OK);
    QCOMPARE(YV_CC_SetCommandValue(m_h, "AcquisitionStart"), YV_OK);
    // Waiting for the second start on the open handle shows that the event was really sent, so the
    // closed handle's count of 1 means something.
    QTRY_COMPARE(m_events.countOf(kAcquisitionStart), 2);
    QCOMPARE(heard.countOf(kAcquisitionStart), 1);
    QCOMPARE(YV_CC_DestroyHandle(monitor), YV_OK);
}

void tst_CameraEvents::noCallbackAfterUnregistering()
{
    QCOMPARE(YV_CC_RegisterAllEventCallBack(m_h, nullptr, nullptr), YV_OK);
    // Taken after unregistering, so any later growth means the old callback was still called.
    const int seen = m_events.count();
    QCOMPARE(YV_CC_SetCommandValue(m_h, "AcquisitionStart"), YV_OK);
    // Events are delivered in order: once a later one reached the new
    // callback, none can still be on its way to the old one.
    EventCollector later;
    QCOMPARE(YV_CC_RegisterAllEventCallBack(m_h, &EventCollector::callback, &later), YV_OK);
    QCOMPARE(YV_CC_SetCommandValue(m_h, "AcquisitionStop"), YV_OK);
    QTRY_COMPARE(later.countOf(kAcquisitionEnd), 1);
    QCOMPARE(m_events.count(), seen);
}

NETNS_TEST_GUILESS_MAIN(tst_CameraEvents)
#include "tst_CameraEvents.moc"
