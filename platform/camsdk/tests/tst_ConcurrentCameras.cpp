// Several cameras used from threads of their own at once, as the client, the
// batch tools and the HALCON plug-in use them: the virtual camera and three fake
// camera processes (our description) at the camera end of the process's
// namespace pair. Whatever the others do meanwhile, every camera opens, its
// description and values are the ones it shows when used alone, and what is
// written to it reads back.
#include "FakeGvCamera.h"
#include "NetnsPair.h"
#include "TestRoot.h"
#include "TestCameras.h"
#include "YVCameraControl.h"

#include <QTest>

#include <atomic>
#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

const int kCameras = 4; // the virtual camera first, then the fake processes
const char* const kAddresses[kCameras - 1] = {"10.213.7.41", "10.213.7.42", "10.213.7.43"};
const int kHeight = 240;

int widthOf(int camera)
{
    return 320 + 32 * camera;
}

const char* const kNodes[] = {"DeviceVendorName", "DeviceModelName", "DeviceSerialNumber", "DeviceFirmwareVersion",
    "DeviceVersion", "BoardDeviceType", "SensorWidth", "Width", "Height", "OffsetX", "PixelFormat", "Gain",
    "ExposureTime", "TriggerMode"};

// What a camera shows: its description, the tree's first two levels and some values.
struct Reading {
    QByteArray xml;
    QStringList tree;
    QStringList values;
    bool operator==(const Reading& o) const { return xml == o.xml && tree == o.tree && values == o.values; }
};

QString codeText(const char* call, int code)
{
    return QStringLiteral("%1: 0x%2").arg(call).arg(uint(code), 8, 16, QChar('0'));
}

// The reading of an open handle; false with the first failing call.
bool readCamera(void* h, Reading* r, QString* why)
{
    unsigned int length = 0;
    YV_XML_GetGenICamXML(h, nullptr, 0, &length);
    r->xml.resize(int(length));
    int code = YV_XML_GetGenICamXML(h, reinterpret_cast<unsigned char*>(r->xml.data()), length, &length);
    if (code != YV_OK || length == 0) {
        *why = codeText("YV_XML_GetGenICamXML", code);
        return false;
    }
    YV_XML_NODE_T root{};
    if ((code = YV_XML_GetRootNode(h, &root)) != YV_OK) {
        *why = codeText("YV_XML_GetRootNode", code);
        return false;
    }
    // Large records: on the heap.
    const auto lists = std::make_unique<YV_XML_NODES_LIST[]>(2);
    YV_XML_NODES_LIST& mine = lists[0];
    YV_XML_NODES_LIST& theirs = lists[1];
    if ((code = YV_XML_GetChildren(h, &root, &mine)) != YV_OK || mine.nNodeNum == 0) {
        *why = codeText("YV_XML_GetChildren(Root)", code);
        return false;
    }
    for (uint32_t i = 0; i < mine.nNodeNum; ++i) {
        r->tree << mine.stNodes[i].strName;
        if ((code = YV_XML_GetChildren(h, &mine.stNodes[i], &theirs)) != YV_OK) {
            *why = codeText("YV_XML_GetChildren", code) + " " + mine.stNodes[i].strName;
            return false;
        }
        for (uint32_t j = 0; j < theirs.nNodeNum; ++j)
            r->tree << QStringLiteral("  ") + theirs.stNodes[j].strName;
    }
    const auto feature = std::make_unique<YV_XML_FEATURE_T>();
    for (const char* name : kNodes) {
        YV_XML_NODE_T node{};
        qstrncpy(node.strName, name, sizeof node.strName);
        code = YV_XML_GetNodeFeature(h, &node, feature.get());
        if (code != YV_OK) {
            *why = codeText("YV_XML_GetNodeFeature", code) + " " + name;
            return false;
        }
        r->values << QStringLiteral("%1=%2").arg(name, feature->strValue);
    }
    _YVCC_INTVALUE_EX_T width{};
    if ((code = YV_CC_GetIntValueEx(h, "Width", &width)) != YV_OK) {
        *why = codeText("YV_CC_GetIntValueEx(Width)", code);
        return false;
    }
    r->values << QStringLiteral("Width=%1").arg(width.nCurValue);
    return true;
}

// A value of the camera's own written and read back, then the old one put back.
bool writeCamera(void* h, int camera, QString* why)
{
    _YVCC_FLOATVALUE_T before{}, after{};
    const float value = float(20000 + 1000 * camera);
    int code = YV_CC_GetFloatValue(h, "ExposureTime", &before);
    if (code == YV_OK)
        code = YV_CC_SetFloatValue(h, "ExposureTime", value);
    if (code == YV_OK)
        code = YV_CC_GetFloatValue(h, "ExposureTime", &after);
    if (code == YV_OK && after.fCurValue != value) {
        *why = QStringLiteral("ExposureTime reads %1 after %2 was written").arg(after.fCurValue).arg(value);
        return false;
    }
    if (code == YV_OK)
        code = YV_CC_SetFloatValue(h, "ExposureTime", before.fCurValue);
    if (code != YV_OK)
        *why = codeText("ExposureTime", code);
    return code == YV_OK;
}

// Handles made and opened in one go; null with the reason.
void* openCamera(const YV_CC_DEVICE_INFO& info, QString* why)
{
    void* h = nullptr;
    int code = YV_CC_CreateHandle(&h, &info);
    if (code != YV_OK) {
        *why = codeText("YV_CC_CreateHandle", code);
        return nullptr;
    }
    if ((code = YV_CC_OpenDevice(h, YV_ACCESS_Control, 0)) != YV_OK) {
        YV_CC_DestroyHandle(h);
        *why = codeText("YV_CC_OpenDevice", code);
        return nullptr;
    }
    return h;
}

// Lets the threads of a round start it together.
class RoundGate
{
public:
    explicit RoundGate(int parties)
        : m_parties(parties)
    {
    }
    void pass()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const int generation = m_generation;
        if (++m_waiting == m_parties) {
            m_waiting = 0;
            ++m_generation;
            m_changed.notify_all();
            return;
        }
        m_changed.wait(lock, [&] { return m_generation != generation; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    const int m_parties;
    int m_waiting = 0;
    int m_generation = 0;
};

} // namespace

class tst_ConcurrentCameras : public QObject
{
    Q_OBJECT

public:
    // What each camera does while the case runs.
    enum Role {
        Rounds, // opens, reads and closes, once a round, beside the others doing so
        Reads, // stays open and reads until the rounds end
        Grabs, // stays open and grabs until the rounds end
    };
    Q_ENUM(Role)

private:
    NetnsPair& m_pair = *NetnsPair::processPair();
    TestRoot m_dir;
    FakeGvCamera m_fakes[kCameras - 1];
    YV_CC_DEVICE_INFO m_infos[kCameras]{};
    Reading m_alone[kCameras];

    void run(int camera, Role role, int rounds, RoundGate* gate, std::atomic<int>* roundsLeft, QStringList* faults);

private slots:
    void initTestCase();
    void cleanupTestCase();
    void camerasUsedAtOnceShowWhatTheyShowAlone_data();
    void camerasUsedAtOnceShowWhatTheyShowAlone();
};

Q_DECLARE_METATYPE(QVector<tst_ConcurrentCameras::Role>)

void tst_ConcurrentCameras::initTestCase()
{
    QVERIFY(m_dir.isValid());
    YV_CC_SetVirtualCameraEnabled(true);
    QVERIFY(TestCameras::find(TestCameras::kVirtualModel, &m_infos[0]));
    QString why;
    for (int k = 1; k < kCameras; ++k) {
        QVERIFY2(m_pair.addCameraAddress(kAddresses[k - 1], &why), qPrintable(why));
        m_fakes[k - 1].setNamespace(m_pair.camera(), kAddresses[k - 1]);
        QVERIFY2(m_fakes[k - 1].start(QStringLiteral("TQCONC%1").arg(k), &m_infos[k], &why), qPrintable(why));
    }
    // Each camera alone: the reading every later one must equal.
    for (int k = 0; k < kCameras; ++k) {
        void* h = openCamera(m_infos[k], &why);
        QVERIFY2(h, qPrintable(why));
        if (k > 0) {
            // Small frames, a width of each camera's own: a frame or value of another camera shows.
            QCOMPARE(YV_CC_SetIntValueEx(h, "Width", widthOf(k)), YV_OK);
            QCOMPARE(YV_CC_SetIntValueEx(h, "Height", kHeight), YV_OK);
        }
        QVERIFY2(readCamera(h, &m_alone[k], &why), qPrintable(why));
        QCOMPARE(YV_CC_DestroyHandle(h), YV_OK);
    }
    QVERIFY(m_alone[1].values != m_alone[2].values);
}

void tst_ConcurrentCameras::cleanupTestCase()
{
    for (FakeGvCamera& fake : m_fakes)
        fake.stop();
    m_pair.destroy();
}

void tst_ConcurrentCameras::run(
    int camera, Role role, int rounds, RoundGate* gate, std::atomic<int>* roundsLeft, QStringList* faults)
{
    auto fault = [&](int round, const QString& what) {
        faults->append(QStringLiteral("camera %1, round %2: %3").arg(camera).arg(round).arg(what));
    };
    QString why;
    if (role == Rounds) {
        for (int round = 0; round < rounds; ++round) {
            gate->pass();
            void* h = openCamera(m_infos[camera], &why);
            Reading r;
            if (!h)
                fault(round, why);
            else if (!readCamera(h, &r, &why))
                fault(round, why);
            else if (!(r == m_alone[camera]))
                fault(round, "the reading differs from the camera's own: " + r.values.join(", "));
            else if (!writeCamera(h, camera, &why))
                fault(round, why);
            if (h && YV_CC_DestroyHandle(h) != YV_OK)
                fault(round, "YV_CC_DestroyHandle failed");
        }
        --*roundsLeft;
        return;
    }
    // Opened beside the first round; busy until the rounds end, and at least once.
    void* h = openCamera(m_infos[camera], &why);
    if (!h) {
        fault(-1, why);
        return;
    }
    if (role == Grabs && YV_CC_StartGrabbing(h) != YV_OK)
        fault(-1, "YV_CC_StartGrabbing failed");
    int done = 0;
    int silent = 0; // grabs in a row that timed out
    while (faults->isEmpty() && (roundsLeft->load() > 0 || done == 0)) {
        if (role == Reads) {
            Reading r;
            if (!readCamera(h, &r, &why))
                fault(done, why);
            else if (!(r == m_alone[camera]))
                fault(done, "the reading differs from the camera's own: " + r.values.join(", "));
            else if (!writeCamera(h, camera, &why))
                fault(done, why);
            ++done;
            continue;
        }
        YV_FRAME_OUT frame{};
        const int code = YV_CC_GetImageBuffer(h, &frame, 1000);
        if (code == YV_E_TIMEOUT && ++silent < 30)
            continue;
        if (code != YV_OK) {
            fault(done, codeText("YV_CC_GetImageBuffer", code));
            break;
        }
        silent = 0;
        if (frame.stFrameInfo.nWidth != widthOf(camera) || frame.stFrameInfo.nHeight != kHeight)
            fault(
                done, QStringLiteral("a frame of %1x%2").arg(frame.stFrameInfo.nWidth).arg(frame.stFrameInfo.nHeight));
        YV_CC_FreeImageBuffer(h, &frame);
        ++done;
    }
    if (done == 0)
        fault(-1, "never read or grabbed");
    if (role == Grabs && YV_CC_StopGrabbing(h) != YV_OK)
        fault(done, "YV_CC_StopGrabbing failed");
    if (YV_CC_DestroyHandle(h) != YV_OK)
        fault(done, "YV_CC_DestroyHandle failed");
}

void tst_ConcurrentCameras::camerasUsedAtOnceShowWhatTheyShowAlone_data()
{
    QTest::addColumn<QVector<Role>>("roles");
    QTest::addColumn<int>("rounds");
    QTest::newRow("all four open, describe, read and close at once")
        << QVector<Role>{Rounds, Rounds, Rounds, Rounds} << 40;
    QTest::newRow("three open while the fourth grabs") << QVector<Role>{Rounds, Rounds, Rounds, Grabs} << 20;
    QTest::newRow("one closes and reopens while three read") << QVector<Role>{Reads, Reads, Reads, Rounds} << 20;
    QTest::newRow("two close beside a read and a grab") << QVector<Role>{Rounds, Reads, Rounds, Grabs} << 20;
}

void tst_ConcurrentCameras::camerasUsedAtOnceShowWhatTheyShowAlone()
{
    QFETCH(QVector<Role>, roles);
    QFETCH(int, rounds);
    QStringList faults[kCameras];
    std::atomic<int> roundsLeft{int(std::count(roles.begin(), roles.end(), Rounds))};
    RoundGate gate(roundsLeft.load());
    std::vector<std::thread> threads;
    for (int k = 0; k < kCameras; ++k)
        threads.emplace_back([&, k] { run(k, roles[k], rounds, &gate, &roundsLeft, &faults[k]); });
    for (std::thread& t : threads)
        t.join();
    QStringList all;
    for (const QStringList& f : faults)
        all << f.mid(0, 3);
    QVERIFY2(all.isEmpty(), qPrintable(all.join('\n')));
}

NETNS_PAIR_TEST_GUILESS_MAIN(tst_ConcurrentCameras)
#include "tst_ConcurrentCameras.moc"
