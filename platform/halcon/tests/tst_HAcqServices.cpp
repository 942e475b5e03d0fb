// The stand-in HALCON services: the allocation ledger and its guards, locks
// that report misuse instead of hanging, and the host run program.
#include "HAcqInterface.h"
#include "HAcqServiceState.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QProcessEnvironment>

#include <cstring>
#include <thread>

// Checks the services by calling them directly and then through a complete run of the host program
// in a child process. The records are shared by the whole test process, so the tests that count
// faults clear them before they start and again when they end. A test that leaves an allocation or
// a mutex behind would upset the counts of those after it.
class tst_HAcqServices : public QObject
{
    Q_OBJECT

private slots:
    void ledgerFindsOverrunsAndStrangers();
    void failedAllocationLeavesNothing();
    void lockMisuseIsRecorded();
    void hostRunGrabsAndSaves();
};

void tst_HAcqServices::ledgerFindsOverrunsAndStrangers()
{
    HAcqServiceState::clearRecords();
    void* p = nullptr;
    QCOMPARE(HXAlloc(nullptr, 32, &p), H_MSG_TRUE);
    QCOMPARE(HAcqServiceState::liveAllocations(), size_t(1));
    // The ledger counts the 32 bytes asked for, without any guard bytes.
    QCOMPARE(HAcqServiceState::liveBytes(), size_t(32));
    static_cast<char*>(p)[32] = 1; // one byte past the end
    QCOMPARE(HXFree(nullptr, p), HACQ_E_MEMORY_GUARD);
    QCOMPARE(HAcqServiceState::guardFaults(), 1);
    // The damaged block is reported, yet it still leaves the ledger.
    QCOMPARE(HAcqServiceState::liveAllocations(), size_t(0));
    int local = 0;
    // The address of a local variable was never handed out by the allocator, so the free is
    // refused and counted.
    QCOMPARE(HXFree(nullptr, &local), HACQ_E_MEMORY_UNKNOWN);
    QCOMPARE(HAcqServiceState::unknownFrees(), 1);
    QCOMPARE(HXFree(nullptr, nullptr), H_MSG_TRUE);
    HAcqServiceState::clearRecords();
}

void tst_HAcqServices::failedAllocationLeavesNothing()
{
    // The count starts here and runs across both allocation functions: the checked call is the
    // first, and the plain call after it is the second.
    HAcqServiceState::failAllocation(2);
    void *a = nullptr, *b = nullptr, *c = nullptr;
    QCOMPARE(HXAllocMemCheck(nullptr, 8, __FILE__, __LINE__, &a), H_MSG_TRUE);
    QCOMPARE(HXAlloc(nullptr, 8, &b), HACQ_E_MEMORY);
    QVERIFY(!b);
    QCOMPARE(HXAlloc(nullptr, 8, &c), H_MSG_TRUE); // only the second failed
    QCOMPARE(HXFreeMemCheck(nullptr, a, __FILE__, __LINE__), H_MSG_TRUE);
    QCOMPARE(HXFree(nullptr, c), H_MSG_TRUE);
    // Both successful blocks are freed, so a remaining entry could only come from the failed call.
    QCOMPARE(HAcqServiceState::liveAllocations(), size_t(0));
}

void tst_HAcqServices::lockMisuseIsRecorded()
{
    HAcqServiceState::clearRecords();
    H_pthread_mutex_t m = nullptr;
    QCOMPARE(HpThreadMutexInit(&m), H_MSG_TRUE);
    QCOMPARE(HpThreadMutexUnlock(&m), HACQ_E_MUTEX); // not held
    QCOMPARE(HpThreadMutexLock(&m), H_MSG_TRUE);
    QCOMPARE(HpThreadMutexLock(&m), HACQ_E_MUTEX); // would hang
    Herror fromOther = 0;
    // The thread is joined at once, so its result is written before it is compared.
    std::thread([&] { fromOther = HpThreadMutexUnlock(&m); }).join();
    QCOMPARE(fromOther, HACQ_E_MUTEX);
    // The refused destroy leaves the mutex usable, as the unlock and the second destroy show.
    QCOMPARE(HpThreadMutexDestroy(&m), HACQ_E_MUTEX); // still held
    QCOMPARE(HpThreadMutexUnlock(&m), H_MSG_TRUE);
    QCOMPARE(HpThreadMutexDestroy(&m), H_MSG_TRUE);
    QVERIFY(!m);
    H_pthread_mutex_t gone = nullptr;
    QCOMPARE(HpThreadMutexLock(&gone), HACQ_E_MUTEX);
    // The five are the unlock while not held, the second lock, the unlock from another thread, the
    // destroy while held and the lock of a null mutex.
    QCOMPARE(HAcqServiceState::mutexFaults(), 5);
    QCOMPARE(HAcqServiceState::liveMutexes(), 0);
    HAcqServiceState::clearRecords();
}

void tst_HAcqServices::hostRunGrabsAndSaves()
{
    QTemporaryDir root;
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Set for the child process only; the environment of the test itself does not change.
    env.insert("TQLV_ROOT", root.path());
    run.setProcessEnvironment(env);
    const QString pgm = root.filePath("shot.ppm");
    // The eight steps give the eight lines expected below. The quotes around 90 belong to the
    // argument and make the program pass it as text, while 45 goes as an integer.
    run.start(qEnvironmentVariable("TQLV_BIN_DIR") + "/HAcqHostRun",
        {"open", "Device=0", "set", "Width=320", "set", "Height=200", "set", "PixelFormat=BayerRG8", "set",
            "rotate=\"90\"", "grab", "save=" + pgm, "set", "rotate=45", "close"});
    QVERIFY(run.waitForFinished(120000));
    const QStringList lines = QString::fromLocal8Bit(run.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 8);
    QVERIFY2(lines[0].startsWith("open: 2 device \"TQVC00001\""), qPrintable(lines[0]));
    // The rotation by 90 turns 320 x 200 into 200 x 320. The 2 after the step name is the success
    // code.
    QCOMPARE(lines[5], QString("grab: 2 3 image(s) 200 x 320, 8 bit, saved %1").arg(pgm));
    QCOMPARE(lines[6], QString("set: 5326 rotate=45"));
    // The refused rotate did not stop the run, so the close still took place.
    QCOMPARE(lines[7], QString("close: 2"));
    QCOMPARE(run.exitCode(), 2); // one step failed
    QFile file(pgm);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    QVERIFY(data.startsWith("P6\n200 320\n255\n"));
    // The header has 15 bytes and the pixels 192000, so the file has 192015.
    QCOMPARE(data.size(), int(std::strlen("P6\n200 320\n255\n")) + 200 * 320 * 3);
}

QTEST_GUILESS_MAIN(tst_HAcqServices)
#include "tst_HAcqServices.moc"
