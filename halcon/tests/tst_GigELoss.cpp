// The plug-in and a camera that goes away mid-grab: the fake camera process in a
// namespace pair of its own, killed while a synchronous grab waits. The waiting grab ends
// at the loss (or its grab_timeout), a grab on the lost camera answers at once, and the
// close releases everything without waiting on the camera. A grab or close in the
// first moments after the kill, before the camera layer tells, pays for one
// unanswered command at most.
#include "FakeGvCamera.h"
#include "NetnsPair.h"
#include "HAcqTestSupport.h"

#include <QElapsedTimer>
#include <QtConcurrent/QtConcurrentRun>

class tst_GigELoss : public QObject
{
    Q_OBJECT

private:
    NetnsPair& m_pair = *NetnsPair::processPair();
    FakeGvCamera m_fake;
    YV_CC_DEVICE_INFO m_info{};

    // Opens the fake camera at its lowest frame rate, with the grab timeout given.
    void openWaiting(HAcqHost::Instance* instance, int grabTimeout);

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void waitingGrabEndsAtTheLoss_data();
    void waitingGrabEndsAtTheLoss();
    void callRightAfterTheLoss_data();
    void callRightAfterTheLoss();
};

void tst_GigELoss::initTestCase()
{
    testRoot();
    QString why;
    m_fake.setNamespace(m_pair.camera(), NetnsPair::kCameraAddress);
    QVERIFY2(host().loaded(), host().error().c_str());
}

void tst_GigELoss::cleanupTestCase()
{
    m_fake.stop();
    m_pair.destroy();
}

void tst_GigELoss::init()
{
    // A new camera process each case, at the same address and serial number, so the
    // plug-in's one enumeration still finds it.
    QString why;
    QVERIFY2(m_fake.start("TQVCLOSS01", &m_info, &why), qPrintable(why));
}

void tst_GigELoss::openWaiting(HAcqHost::Instance* instance, int grabTimeout)
{
    QCOMPARE(openDevice(instance, "TQVCLOSS01"), H_MSG_TRUE);
    QCOMPARE(host().set(*instance, "Width", Value::integer(256)), H_MSG_TRUE);
    QCOMPARE(host().set(*instance, "Height", Value::integer(96)), H_MSG_TRUE);
    // A single frame is sent whatever the trigger; at the lowest rate the next is 2 s away.
    QCOMPARE(host().set(*instance, "AcquisitionFrameRate", Value::real(0.5)), H_MSG_TRUE);
    QCOMPARE(host().set(*instance, "grab_timeout", Value::integer(grabTimeout)), H_MSG_TRUE);
}

void tst_GigELoss::waitingGrabEndsAtTheLoss_data()
{
    QTest::addColumn<int>("grabTimeout");
    // The loss comes first: the grab ends when the camera layer reports it.
    QTest::newRow("timeout 60 s") << 60000;
    // The timeout comes first: the grab ends by it, and sends nothing to the gone camera.
    QTest::newRow("timeout 1 s") << 1000;
}

void tst_GigELoss::waitingGrabEndsAtTheLoss()
{
    QFETCH(int, grabTimeout);
    HAcqHost::Instance i = nullptr;
    openWaiting(&i, grabTimeout);
    std::vector<HAcqHost::Image> images;
    QElapsedTimer clock;
    QFuture<Herror> grab;
    bool waiting = false;
    // A frame taken first puts the next one 2 s away, so a frame on its way cannot end the
    // waiting grab on a busy machine that answers it late.
    QCOMPARE(host().grab(i, &images), H_MSG_TRUE);
    // The grab waits for a frame that does not come (a single frame may still slip through
    // as the trigger takes effect: then the next grab waits).
    for (int tries = 0; tries < 5 && !waiting; ++tries) {
        clock.start();
        grab = QtConcurrent::run([i, &images] { return host().grab(i, &images); });
        QTest::qWait(300);
        waiting = !grab.isFinished();
        if (!waiting)
            QCOMPARE(grab.result(), H_MSG_TRUE);
    }
    m_fake.kill();
    grab.waitForFinished();
    const qint64 waited = clock.elapsed();
    const Herror first = grab.result();

    // Once the camera layer reports the loss (about a second after the kill), calls on
    // the camera fail at once.
    QTRY_VERIFY_WITH_TIMEOUT(intValue(i, "Width") < 0, 30000);
    clock.restart();
    const Herror second = host().grab(i, &images);
    const qint64 again = clock.elapsed();

    clock.restart();
    const Herror closed = host().close(i);
    const qint64 closing = clock.elapsed();
    qInfo("grab_timeout %d ms: the waiting grab answered %d after %lld ms, the next grab %d after %lld ms, "
          "close %d after %lld ms",
        grabTimeout, first, waited, second, again, closed, closing);

    QVERIFY(waiting);
    QCOMPARE(first, HACQ_E_TIMEOUT);
    // By its timeout, or at the loss when that comes first: the old grab went on to send
    // stop commands to the gone camera, each waiting out the control timeouts. The margin
    // is for a busy machine, whose threads wake late.
    QVERIFY2(waited < qMin(grabTimeout, 20000) + 5000, qPrintable(QString::number(waited)));
    QCOMPARE(second, HACQ_E_PARAM); // "PayloadSize" cannot be read
    QVERIFY2(again < 500, qPrintable(QString::number(again)));
    QCOMPARE(closed, H_MSG_TRUE);
    QVERIFY2(closing < 500, qPrintable(QString::number(closing)));
    VERIFY_LEDGER_EMPTY();
}

void tst_GigELoss::callRightAfterTheLoss_data()
{
    QTest::addColumn<bool>("grabFirst");
    QTest::newRow("grab, grab, close") << true;
    QTest::newRow("close") << false;
}

void tst_GigELoss::callRightAfterTheLoss()
{
    QFETCH(bool, grabFirst);
    HAcqHost::Instance i = nullptr;
    QCOMPARE(openDevice(&i, "TQVCLOSS01"), H_MSG_TRUE);
    QCOMPARE(host().set(i, "Width", Value::integer(256)), H_MSG_TRUE);
    QCOMPARE(host().set(i, "Height", Value::integer(96)), H_MSG_TRUE);
    QCOMPARE(host().set(i, "grab_timeout", Value::integer(5000)), H_MSG_TRUE);
    std::vector<HAcqHost::Image> images;
    QCOMPARE(host().grab(i, &images), H_MSG_TRUE);
    m_fake.kill();

    QElapsedTimer clock;
    clock.start();
    QString times;
    if (grabFirst) {
        // The grab's first read goes unanswered: that is the loss, and "PayloadSize"
        // cannot be read.
        const Herror first = host().grab(i, &images);
        times += QString("the first grab answered %1 after %2 ms, ").arg(first).arg(clock.restart());
        const Herror second = host().grab(i, &images);
        times += QString("the next %1 after %2 ms, ").arg(second).arg(clock.restart());
        QCOMPARE(first, HACQ_E_PARAM);
        QCOMPARE(second, HACQ_E_PARAM);
    }
    const Herror closed = host().close(i);
    times += QString("close %1 after %2 ms").arg(closed).arg(clock.elapsed());
    qInfo("right after the kill: %s", qPrintable(times));
    QCOMPARE(closed, H_MSG_TRUE);
    VERIFY_LEDGER_EMPTY();
}

NETNS_PAIR_TEST_GUILESS_MAIN(tst_GigELoss)
#include "tst_GigELoss.moc"
