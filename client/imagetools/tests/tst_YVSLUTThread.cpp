// The LUT thread against the virtual camera, whose table starts as 4 x index.
#include "NetnsProcess.h"
#include "QLocalCfg.h"
#include "TestRoot.h"
#include "VirtualCameraTask.h"
#include "YVSLUTThread.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <thread>

// All cases share one virtual camera, opened before the first and closed after the last. Its table
// outlives a single case, so a case that writes to it must put the start values back.
class tst_YVSLUTThread : public QObject
{
    Q_OBJECT

    TestRoot m_root;
    // The next id, kId + 1, is not opened and serves as the missing camera.
    static constexpr int kId = 41;

    // Runs one refresh pass and returns the table it read. A timeout gives an empty list, which
    // the caller notices by its size.
    QVector<QPoint> readBack(YVSLUTThread& thread)
    {
        thread.setMode(YVSLUTThread::ModeRefresh);
        // The spy is created before the start, so that even a very quick pass is counted.
        QSignalSpy end(&thread, &YVSLUTThread::SigThreadEnd);
        thread.start();
        if (!QTest::qWaitFor([&] { return !end.isEmpty(); }, 30000))
            return {};
        return thread.points();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY(QLocalCfg::GetInstance());
        QVERIFY(VirtualCameraTask::open(kId));
    }
    void cleanupTestCase() { VirtualCameraTask::close(kId); }

    void aReadReportsTheRangesAndTheTable()
    {
        YVSLUTThread thread;
        thread.setCameraId(kId);
        QVERIFY(thread.setMode(YVSLUTThread::ModeLoad));
        QSignalSpy info(&thread, &YVSLUTThread::SigUpdateLUTInfo);
        QSignalSpy finished(&thread, &YVSLUTThread::SigLoadFromCameraFinished);
        QSignalSpy end(&thread, &YVSLUTThread::SigThreadEnd);
        thread.start();
        QTRY_VERIFY_WITH_TIMEOUT(!end.isEmpty(), 30000);
        QCOMPARE(info.size(), 1);
        // The highest index and the highest value: 1024 entries from 0 to 1023, each from 0 to
        // 4095.
        QCOMPARE(info[0][0].toInt(), 1023);
        QCOMPARE(info[0][1].toInt(), 4095);
        // QCOMPARE compares floats with a relative tolerance, so these rounded factors are enough.
        QCOMPARE(info[0][2].toFloat(), 0.2336266f);
        QCOMPARE(info[0][3].toFloat(), 0.0583639f);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished[0][0].toBool(), true);
        const QVector<QPoint> points = thread.points();
        QCOMPARE(points.size(), 1024);
        // The last entry is 4 x 1023 = 4092, still within the value range.
        for (int i = 0; i < 1024; ++i)
            QCOMPARE(points[i], QPoint(i, 4 * i));
    }

    void theSameModeIsRefusedWhileItRunsAnotherWaits()
    {
        YVSLUTThread thread;
        thread.setCameraId(kId);
        // It starts without permits, so acquire() blocks the pass until release() is called.
        QSemaphore hold;
        // The pass stops inside its report until the test lets it go.
        connect(&thread, &YVSLUTThread::SigUpdateLUTInfo, &thread, [&hold] { hold.acquire(); }, Qt::DirectConnection);
        QSignalSpy finished(&thread, &YVSLUTThread::SigLoadFromCameraFinished);
        QVERIFY(thread.setMode(YVSLUTThread::ModeLoad));
        thread.start();
        QVERIFY(thread.isRunning());
        // The same mode is refused at once, while the pass is still held.
        QVERIFY(!thread.setMode(YVSLUTThread::ModeLoad));
        // The release has to come from another thread, because the test thread is about to block
        // in setMode(). The delay lets it get there first.
        std::thread release([&hold] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            hold.release();
        });
        // A different mode is accepted, but the call returns only when the held pass is over, as
        // the isFinished() check below confirms.
        QVERIFY(thread.setMode(YVSLUTThread::ModeRefresh));
        release.join();
        QVERIFY(thread.isFinished());
        // The held pass ran to its end and reported its result; the change of mode did not cut it
        // short.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(thread.mode(), int(YVSLUTThread::ModeRefresh));
    }

    void aWriteGoesByPositionNotByTheGivenIndex()
    {
        YVSLUTThread thread;
        thread.setCameraId(kId);
        QVector<QPoint> points;
        // The x values run from 10 to 1033 and so do not match the positions. The y values wrap:
        // entry 585 gives 4095 and entry 586 gives 4102 - 4096 = 6.
        for (int i = 0; i < 1024; ++i)
            points.append(QPoint(10 + i, (i * 7) % 4096));
        QVERIFY(thread.setMode(YVSLUTThread::ModeApply));
        thread.setPoints(points);
        // This spy stays connected for both writes, so the second result is found at index 1.
        QSignalSpy finished(&thread, &YVSLUTThread::SigSetToCameraFinished);
        thread.start();
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 30000);
        QCOMPARE(finished[0][0].toBool(), true);
        const QVector<QPoint> back = readBack(thread);
        QCOMPARE(back.size(), 1024);
        // Entry i comes back with index i, not 10 + i.
        for (int i = 0; i < 1024; ++i)
            QCOMPARE(back[i], QPoint(i, (i * 7) % 4096));

        // The table as it was, for the other cases.
        for (int i = 0; i < 1024; ++i)
            points[i] = QPoint(i, 4 * i);
        QVERIFY(thread.setMode(YVSLUTThread::ModeApply));
        thread.setPoints(points);
        thread.start();
        QTRY_VERIFY_WITH_TIMEOUT(finished.size() > 1, 30000);
        QCOMPARE(finished[1][0].toBool(), true);
    }

    void withoutACameraEveryPassFailsAndNothingIsReported()
    {
        YVSLUTThread thread;
        thread.setCameraId(kId + 1);
        QSignalSpy info(&thread, &YVSLUTThread::SigUpdateLUTInfo);
        QSignalSpy loaded(&thread, &YVSLUTThread::SigLoadFromCameraFinished);
        QSignalSpy applied(&thread, &YVSLUTThread::SigSetToCameraFinished);
        QSignalSpy end(&thread, &YVSLUTThread::SigThreadEnd);
        // No mode is set before this start; the default pass is a load, as the single load result
        // below shows.
        thread.start();
        QTRY_VERIFY_WITH_TIMEOUT(!end.isEmpty(), 30000);
        QVERIFY(thread.setMode(YVSLUTThread::ModeApply));
        thread.setPoints(QVector<QPoint>(1024, QPoint(0, 1)));
        thread.start();
        QTRY_VERIFY_WITH_TIMEOUT(end.size() > 1, 30000);
        QVERIFY(info.isEmpty());
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(loaded[0][0].toBool(), false);
        QCOMPARE(applied.size(), 1);
        QCOMPARE(applied[0][0].toBool(), false);
        // The failed write leaves the points that were set in the thread.
        QVERIFY(thread.points().size() == 1024);
    }
};

NETNS_TEST_MAIN(tst_YVSLUTThread)
#include "tst_YVSLUTThread.moc"
