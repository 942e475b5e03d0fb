// The presenter over the real operate-camera thread: the loading dialog's text for
// each operation, hidden after the run, and the box of a failed open.
#include "NetnsProcess.h"
#include "DeviceListFixture.h"
#include "QCameraTaskManager.h"
#include "TestRoot.h"
#include "YVSOperateCameraThread.h"
#include "YVSOperatePresenter.h"
#include "ZYQCustomLoadingDialog.h"
#include "ZYQCustomTest.h"

#include <QTest>
#include <QSignalSpy>

using Result = YVSOperateCameraThread::OperateResultInfo;

namespace {

const long kGhost = 20; // listed, but no device answers its block

// Picks out one kind of request from the shared log and keeps the logged order, so first() is the
// earliest of that kind.
QList<ZYQCustom::Test::Request> requests(ZYQCustom::Test::Kind kind)
{
    QList<ZYQCustom::Test::Request> list;
    for (const auto& r : ZYQCustom::Test::log())
        if (r.kind == kind)
            list << r;
    return list;
}

void run(int nOperate, long id)
{
    // The wait turns the threaded operation into a blocking call, because the tests read the log
    // as soon as run() returns.
    YVSOperateCameraThread::addOperate(nOperate, int(id));
    YVSOperateCameraThread::waitForThreadEnd(true);
}

} // namespace

class tst_YVSOperatePresenter : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    DeviceListFixture m_devices;
    QWidget m_window;
    // Takes the address of m_window, so it has to stay declared after it: members are built in
    // this order and destroyed in reverse.
    YVSOperatePresenter m_presenter{&m_window};

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        YV_CC_DEVICE_INFO ghost{};
        ghost.nTLayerType = YV_GIGE_DEVICE;
        m_devices.add(kGhost, ghost, QStringLiteral("Ghost"));
    }
    // Qt Test calls this before each data row too, so a count of 1 in a test refers to that row's
    // operation alone.
    void init() { ZYQCustom::Test::clearLog(); }
    void cleanup()
    {
        // Waits again in case a failed check left the test early, then requires an empty registry,
        // so that no row hands a camera task on to the next.
        YVSOperateCameraThread::waitForThreadEnd(true);
        QCOMPARE(QCameraTaskManager::GetInstance()->GetCameraTaskCount(), 0);
    }

    void loadingNamesTheOperationAndEndsWithTheRun_data()
    {
        QTest::addColumn<int>("operate");
        QTest::addColumn<QString>("text");
        QTest::newRow("connect") << int(YVSOperateCameraThread::OperateConnect) << "Connecting camera...";
        QTest::newRow("disconnect") << int(YVSOperateCameraThread::OperateDisconnect) << "Disconnecting camera...";
        QTest::newRow("start") << int(YVSOperateCameraThread::OperateStartGrabbing) << "Start Grabbing...";
        QTest::newRow("stop") << int(YVSOperateCameraThread::OperateStopGrabbing) << "Stop Grabbing...";
    }
    void loadingNamesTheOperationAndEndsWithTheRun()
    {
        QFETCH(int, operate);
        QFETCH(QString, text);
        run(operate, kGhost);
        const auto shown = requests(ZYQCustom::Test::LoadingShow);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, text);
        // The text alone would also pass with a dialog that stays open; this checks that it was
        // closed by the time the run ended.
        QVERIFY(!ZYQCustomLoadingDialog::isLoading(2));
    }

    void failedOpenShowsItsBox()
    {
        // The spy has to exist before run(), since it records only signals emitted after its
        // construction.
        QSignalSpy asked(YVSOperateCameraThread::instance(), &YVSOperateCameraThread::sigShowBox);
        run(YVSOperateCameraThread::OperateConnect, kGhost);
        QCOMPARE(asked.size(), 1);
        // The first argument of the first emission. The box is compared with this payload, so the
        // test does not fix the wording of strBoxText.
        const Result r = asked.first().first().value<Result>();

        const auto boxes = requests(ZYQCustom::Test::MessageBox);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().text, r.strBoxText);
        QCOMPARE(boxes.first().detail, QStringLiteral("Failed to connect camera."));
        QCOMPARE(boxes.first().title, QStringLiteral("Prompt"));
        QCOMPARE(boxes.first().iconStyle, 3);
    }
};

NETNS_TEST_MAIN(tst_YVSOperatePresenter)
#include "tst_YVSOperatePresenter.moc"
