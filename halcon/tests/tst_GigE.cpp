// The plug-in against the GigE Vision fake camera process beside the virtual
// camera: exact serial matching, user names, "0" and a lost camera.
#include "FakeGvCamera.h"
#include "NetnsPair.h"
#include "HAcqTestSupport.h"

#include <QtConcurrent/QtConcurrentRun>

#include <thread>

// Opens cameras through the plug-in's host and checks which camera each Device text reaches: a
// serial number, a user name, the form listed by the DEVICE query, or "0". The fake camera is
// started, and its user name written through the camera layer, before the host is first used, so
// the tests can count on both being found. The tests share one host and one fake camera process;
// each closes what it opened and then checks the allocation ledger. Qt Test runs the slots in
// declared order, and the last test kills the fake camera, so a test that needs it belongs before
// that one.
class tst_GigE : public QObject
{
    Q_OBJECT

private:
    NetnsPair& m_pair = *NetnsPair::processPair();
    FakeGvCamera m_fake;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void serialsSelectOnlyTheirCamera();
    void userNameWrittenBeforeTheFirstOpen();
    void deviceZeroTakesEachCameraInTurn();
    void concurrentOpensTakeTheirOwnSlots();
    void cameraKilledDuringAnAsynchronousGrab();
};

void tst_GigE::initTestCase()
{
    testRoot();
    // A namespace pair of its own: no other fake camera is seen, none sees this one.
    QString why;
    m_fake.setNamespace(m_pair.camera(), NetnsPair::kCameraAddress);
    YV_CC_DEVICE_INFO info{};
    // The serial is the virtual camera's TQVC00001 with one more digit, so a match on a part of
    // the text would confuse the two.
    QVERIFY2(m_fake.start("TQVC000011", &info, &why), qPrintable(why));
    // The user name goes to the camera before the plug-in enumerates once.
    void* h = nullptr;
    QCOMPARE(YV_CC_CreateHandle(&h, &info), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(h, YV_ACCESS_Exclusive, 0), YV_OK);
    QCOMPARE(YV_CC_SetStringValue(h, "DeviceUserID", "LineCam"), YV_OK);
    // The exclusive access ends here, before the plug-in opens the same camera.
    QCOMPARE(YV_CC_CloseDevice(h), YV_OK);
    QCOMPARE(YV_CC_DestroyHandle(h), YV_OK);
    QVERIFY2(host().loaded(), host().error().c_str());
}

void tst_GigE::cleanupTestCase()
{
    m_fake.stop();
    m_pair.destroy();
}

// Gives "?" when the read fails or returns nothing, so the caller's comparison fails instead of
// reading an empty vector.
static QByteArray textOf(HAcqHost::Instance i, const char* name)
{
    std::vector<Value> v;
    if (host().get(i, name, &v) != H_MSG_TRUE || v.empty())
        return "?";
    return QByteArray(v[0].s.c_str());
}

void tst_GigE::serialsSelectOnlyTheirCamera()
{
    HAcqHost::Instance fake = nullptr, virt = nullptr;
    QCOMPARE(openDevice(&fake, "TQVC000011"), H_MSG_TRUE);
    QCOMPARE(textOf(fake, "DeviceSerialNumber"), QByteArray("TQVC000011"));
    // The shorter serial, a part of the fake's, still finds its own camera.
    QCOMPARE(openDevice(&virt, kVirtualSerial), H_MSG_TRUE);
    QCOMPARE(textOf(virt, "DeviceModelName"), QByteArray("TQ-VC5000"));
    HAcqHost::Instance none = nullptr;
    // This text begins both serials but equals neither, so the open must find no camera.
    QCOMPARE(openDevice(&none, "TQVC0000"), HACQ_E_NO_CAMERA);
    QCOMPARE(host().close(virt), H_MSG_TRUE);
    QCOMPARE(host().close(fake), H_MSG_TRUE);
    VERIFY_LEDGER_EMPTY();
}

void tst_GigE::userNameWrittenBeforeTheFirstOpen()
{
    HAcqHost::Instance i = nullptr;
    QCOMPARE(openDevice(&i, "LineCam"), H_MSG_TRUE);
    QCOMPARE(textOf(i, "DeviceSerialNumber"), QByteArray("TQVC000011"));
    QCOMPARE(host().close(i), H_MSG_TRUE);
    // No camera has this serial, so the open can succeed only by the user name after the blank.
    QCOMPARE(openDevice(&i, "GEV:nothing LineCam"), H_MSG_TRUE);
    QCOMPARE(host().close(i), H_MSG_TRUE);
    std::string text;
    std::vector<Value> v;
    QCOMPARE(host().info(FG_QUERY_DEVICE, &text, &v), H_MSG_TRUE);
    QVERIFY(std::any_of(v.begin(), v.end(), [](const Value& x) { return x.s == "GEV:TQVC000011 LineCam"; }));
    VERIFY_LEDGER_EMPTY();
}

void tst_GigE::deviceZeroTakesEachCameraInTurn()
{
    HAcqHost::Instance first = nullptr, second = nullptr;
    QCOMPARE(openDevice(&first, "0"), H_MSG_TRUE);
    // The first instance is still open, which leaves the other camera for the second "0".
    QCOMPARE(openDevice(&second, "0"), H_MSG_TRUE);
    // The open replaces "0" by the serial of the camera it chose.
    const QByteArray a(first->device), b(second->device);
    QVERIFY(!a.isEmpty() && !b.isEmpty());
    QVERIFY(a != b);
    QCOMPARE(host().close(second), H_MSG_TRUE);
    QCOMPARE(host().close(first), H_MSG_TRUE);
    VERIFY_LEDGER_EMPTY();
}

void tst_GigE::concurrentOpensTakeTheirOwnSlots()
{
    for (int round = 0; round < 5; ++round) {
        HAcqHost::Instance a = nullptr, b = nullptr;
        Herror ca = 0, cb = 0;
        // The threads only store their results: a failed QCOMPARE returns from the function around
        // it, which must not happen before both are joined.
        std::thread ta([&] { ca = openDevice(&a, "TQVC000011"); });
        std::thread tb([&] { cb = openDevice(&b, kVirtualSerial); });
        ta.join();
        tb.join();
        QCOMPARE(ca, H_MSG_TRUE);
        QCOMPARE(cb, H_MSG_TRUE);
        QVERIFY(a->gen_pointer != b->gen_pointer);
        QCOMPARE(textOf(a, "DeviceSerialNumber"), QByteArray("TQVC000011"));
        QCOMPARE(textOf(b, "DeviceModelName"), QByteArray("TQ-VC5000"));
        QCOMPARE(host().close(a), H_MSG_TRUE);
        QCOMPARE(host().close(b), H_MSG_TRUE);
    }
    VERIFY_LEDGER_EMPTY();
}

void tst_GigE::cameraKilledDuringAnAsynchronousGrab()
{
    HAcqHost::Instance i = nullptr;
    QCOMPARE(openDevice(&i, "TQVC000011"), H_MSG_TRUE);
    QCOMPARE(host().set(i, "Width", Value::integer(256)), H_MSG_TRUE);
    QCOMPARE(host().set(i, "Height", Value::integer(96)), H_MSG_TRUE);
    // No trigger is sent, so the grab stays without a frame.
    QCOMPARE(host().set(i, "TriggerMode", Value::text("On")), H_MSG_TRUE);
    QCOMPARE(host().set(i, "grab_timeout", Value::integer(3000)), H_MSG_TRUE);
    QCOMPARE(host().grabStartAsync(i), H_MSG_TRUE);
    QFuture<Herror> grab = QtConcurrent::run([i] {
        std::vector<HAcqHost::Image> images;
        return host().grabAsync(i, &images);
    });
    // The kill does not wait for the grab to begin, which is why two results are accepted below.
    m_fake.kill();
    QTRY_VERIFY_WITH_TIMEOUT(grab.isFinished(), 60000);
    // No frame (5322), or the camera already gone when the grab asked it (5321).
    QVERIFY2(
        grab.result() == HACQ_E_TIMEOUT || grab.result() == HACQ_E_PARAM, qPrintable(QString::number(grab.result())));
    // The close must succeed and release its memory although the camera no longer answers.
    QCOMPARE(host().close(i), H_MSG_TRUE);
    VERIFY_LEDGER_EMPTY();
}

NETNS_PAIR_TEST_GUILESS_MAIN(tst_GigE)
#include "tst_GigE.moc"
