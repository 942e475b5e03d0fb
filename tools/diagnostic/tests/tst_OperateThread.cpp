// The detect-and-repair thread: pass order, masks, stops and restarts, the driver wait
// and the blocking runner, over fixture trees and the real helper.
#include "CSDKPathDetectInfo.h"
#include "DTCheckItems.h"
#include "DTOperateThread.h"
#include "StructOperateParam.h"

#include <CUsbBasicDetectInfo.h>
#include <HostDetector.h>
#include <ZYQCustomTest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "DiagnosticFixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace diagfixture;

namespace {

// Runs DTOperateThread through detection and repair passes and checks which signals came, in what
// order, and which mask bits are left. A bit is cleared when its item finishes, so the remaining
// mask tells what a continued pass would still do. Tests start a pass, let the event loop run
// until sigEndOperate is counted, and only then read masks and results; items() turns the recorded
// signals into item numbers. Where a test must act in the middle of an item, a FIFO in place of
// the loader's configuration holds the thread there until a writer opens it.
QList<int> items(const QSignalSpy& spy)
{
    QList<int> out;
    // The spy keeps pointers, not copies, so this must be called while the objects of the pass
    // still exist.
    for (const QList<QVariant>& args : spy)
        out << args.at(0).value<CDetectInfo*>()->checkItem;
    return out;
}

// 33554432 is 32 * 1024 * 1024. The newline belongs to the value, because whole files are compared
// and echo ends its output with one.
const QByteArray kTuned = "33554432\n";
const QByteArray kUntuned = "212992\n";

} // namespace

// Settings made in initTestCase() last for the whole run, while init() renews the tree and the
// wait limit before each test and each data row.
class tst_OperateThread : public QObject
{
    Q_OBJECT

    QScopedPointer<QTemporaryDir> m_root;
    QString m_sys;

    // The place where the thread looks for a driver's installer; bus is the folder name, "GigE" or
    // "Usb3.0".
    QString script(const char* bus) const
    {
        return m_root->path() + "/CommonFiles/TQLV/Drivers/" + bus + "/install.sh";
    }
    // The kernel setting that decides whether the GigE driver counts as installed.
    QString rmem() const { return m_sys + "/proc/sys/net/core/rmem_max"; }

private slots:
    void initTestCase()
    {
        // Needed before the first spy or queued signal, since Qt must know the pointer type to
        // store it as an argument.
        qRegisterMetaType<CDetectInfo*>("CDetectInfo*");
        HostDetector::setNicCfgLibPath(qEnvironmentVariable("TQLV_BIN_DIR") + "/libNicCfgLib.so");
        ZYQCustom::Test::setHandler([](const ZYQCustom::Test::Request&) { return QVariant(1); });
    }

    void init()
    {
        m_root.reset(new QTemporaryDir);
        m_sys = m_root->path() + "/sys";
        useFixtureRoot(m_root->path());
        write(rmem(), kUntuned);
        // The limit is static and some tests shorten it, so it is put back here for the next one.
        DTOperateThread::setDriverWaitLimit(600000);
        ZYQCustom::Test::clearLog();
    }

    // A pass without items still announces its start and its end exactly once, so a caller waiting
    // for the end is not left hanging.
    void emptyMask()
    {
        DTOperateThread thread;
        QSignalSpy start(&thread, &DTOperateThread::sigStartOperate);
        QSignalSpy end(&thread, &DTOperateThread::sigEndOperate);
        QSignalSpy item(&thread, &DTOperateThread::sigStartDetectItem);
        thread.startDetect(0);
        QTRY_COMPARE_WITH_TIMEOUT(end.count(), 1, 10000);
        QCOMPARE(start.count(), 1);
        // The signal's argument is true for a detection pass.
        QCOMPARE(start.at(0).at(0).toBool(), true);
        QCOMPARE(end.at(0).at(0).toBool(), true);
        QCOMPARE(item.count(), 0);
        QVERIFY(thread.isDetectDone());
    }

    // Two of the three bits have no detection step. They are neither started nor cleared, so the
    // pass ends normally while isDetectDone() stays false.
    void neverRunBitsStay()
    {
        DTOperateThread thread;
        QSignalSpy end(&thread, &DTOperateThread::sigEndOperate);
        QSignalSpy item(&thread, &DTOperateThread::sigStartDetectItem);
        thread.startDetect(ItemGigEDriverInNetwork | ItemDriverCount | ItemFirewall);
        QTRY_COMPARE_WITH_TIMEOUT(end.count(), 1, 10000);
        QCOMPARE(items(item), QList<int>{ItemFirewall});
        QCOMPARE(thread.detectItems(), ItemGigEDriverInNetwork | ItemDriverCount);
        QVERIFY(!thread.isDetectDone());
        // The same holds for repair: neither of these bits has a repair step, yet the pass ends
        // and both remain.
        thread.startRepair(ItemGigEDriverInNetwork | ItemLineRate);
        QTRY_COMPARE_WITH_TIMEOUT(end.count(), 2, 10000);
        QCOMPARE(thread.repairItems(), ItemGigEDriverInNetwork | ItemLineRate);
    }

    void detectionOrderAndSharedUsbTree()
    {
        DTOperateThread thread;
        QSignalSpy end(&thread, &DTOperateThread::sigEndOperate);
        QSignalSpy started(&thread, &DTOperateThread::sigStartDetectItem);
        QSignalSpy ended(&thread, &DTOperateThread::sigEndDetectItem);
        void* treeAfter32 = nullptr;
        // A direct connection runs this in the worker thread at the moment item 32 ends, before
        // item 512 starts. A queued one could read the pointer after item 512 had already run.
        connect(&thread, &DTOperateThread::sigEndDetectItem, this, [&](CDetectInfo* info) {
            if (info->checkItem == ItemUSBControllerDriver)
                treeAfter32 = static_cast<CUsbBasicDetectInfo*>(thread.detectInfo(ItemUSBController))->rootItem;
        }, Qt::DirectConnection);
        // 4095 sets all twelve bits from 1 to 2048. The ten that run add up to 4015, which leaves
        // 80, or 16 + 64, for the two items that never run.
        thread.startDetect(4095);
        QTRY_COMPARE_WITH_TIMEOUT(end.count(), 1, 60000);
        // The order is not numeric: 512 follows directly on 32, whose device tree it uses.
        const QList<int> order{1, 2, 4, 8, 32, 512, 1024, 256, 128, 2048};
        QCOMPARE(items(started), order);
        QCOMPARE(items(ended), order);
        QCOMPARE(thread.detectItems(), ItemGigEDriverInNetwork | ItemDriverCount);
        auto* usb = static_cast<CUsbBasicDetectInfo*>(thread.detectInfo(ItemUSBController));
        QVERIFY(usb->rootItem);
        // Comparing addresses shows that the tree was handed over and not built a second time.
        QCOMPARE(usb->rootItem, treeAfter32); // item 512 took the tree item 32 built
        // The pass's objects are reused by the next one.
        CDetectInfo* first = thread.detectInfo(ItemSDKFilePath);
        thread.startDetect(ItemSDKFilePath);
        QTRY_COMPARE_WITH_TIMEOUT(end.count(), 2, 10000);
        QCOMPARE(thread.detectInfo(ItemSDKFilePath), first);
    }

    // An item interrupted by a pause is not counted as finished: it sends no end signal, keeps its
    // bit and runs again from its beginning on continueDetect().
    void pauseInsideItemAndContinue()
    {
        // The loader's configuration is a FIFO: item 1 blocks inside its routine.
        const QString conf = m_sys + "/etc/ld.so.conf";
        QDir().mkpath(m_sys + "/etc");
        QVERIFY(mkfifo(QFile::encodeName(conf).constData(), 0644) == 0);
        DTOperateThread thread;
        QSignalSpy end(&thread, &DTOperateThread::sigEndOperate);
        QSignalSpy started(&thread, &DTOperateThread::sigStartDetectItem);
        QSignalSpy ended(&thread, &DTOperateThread::sigEndDetectItem);
        thread.startDetect(ItemSDKFilePath | ItemSDKEnv);
        QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, 10000);
        thread.pauseOperate();
        {
            // Opening for writing blocks until the routine has the FIFO open for reading, so the
            // two sides meet whatever the timing. Closing then gives the reader an end of file and
            // its routine returns.
            const int fd = ::open(QFile::encodeName(conf).constData(), O_WRONLY);
            QVERIFY(fd >= 0);
            ::close(fd);
        }
        QTRY_COMPARE_WITH_TIMEOUT(end.count(), 1, 10000);
        QCOMPARE(ended.count(), 0);
        QCOMPARE(thread.detectItems(), ItemSDKFilePath | ItemSDKEnv);
        // Without this the repeated item would block on the FIFO again, with no writer to free it.
        QVERIFY(QFile::remove(conf));
        thread.continueDetect();
        QTRY_COMPARE_WITH_TIMEOUT(end.count(), 2, 10000);
        // Item 1 starts twice but ends once, and item 2 starts only after the continue.
        QCOMPARE(items(started), QList<int>({1, 1, 2}));
        QCOMPARE(items(ended), QList<int>({1, 2}));
        QVERIFY(thread.isDetectDone());
    }

    // Starting a pass while another runs replaces it: the old one sends no end signal and its
    // unfinished bit is not carried over.
    void restartEndsOldPassSilently()
    {
        const QString conf = m_sys + "/etc/ld.so.conf";
        QDir().mkpath(m_sys + "/etc");
        QVERIFY(mkfifo(QFile::encodeName(conf).constData(), 0644) == 0);
        DTOperateThread thread;
        QSignalSpy start(&thread, &DTOperateThread::sigStartOperate);
        QSignalSpy end(&thread, &DTOperateThread::sigEndOperate);
        QSignalSpy started(&thread, &DTOperateThread::sigStartDetectItem);
        thread.startDetect(ItemSDKFilePath);
        QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, 10000);
        // The restart waits for the old pass, which the FIFO's writer then lets end.
        QTimer::singleShot(300, [conf] {
            // With O_NONBLOCK the open fails at once when no reader is there, instead of freezing
            // the thread that runs the event loop.
            const int fd = ::open(QFile::encodeName(conf).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        });
        thread.startDetect(ItemFirewall);
        QTRY_COMPARE_WITH_TIMEOUT(end.count(), 1, 10000);
        // Two starts against a single end show that the replaced pass ended without a signal.
        QCOMPARE(start.count(), 2);
        QCOMPARE(items(started), QList<int>({ItemSDKFilePath, ItemFirewall}));
        QCOMPARE(thread.detectItems(), 0);
    }

    // With the status already normal, the script runs but no driver wait follows. The tree still
    // holds the untuned value, so a wait would outlast the 20 s allowed here.
    void repairOfNormalDriverRunsScriptOnly()
    {
        write(script("GigE"), "echo ran > \"$TQLV_ROOT/ran\"\n");
        DTOperateThread thread;
        thread.detectInfo(ItemGigEDriver)->status = true;
        QSignalSpy end(&thread, &DTOperateThread::sigEndOperate);
        QSignalSpy warn(&thread, &DTOperateThread::sigWarning);
        thread.startRepair(ItemGigEDriver);
        QTRY_COMPARE_WITH_TIMEOUT(end.count(), 1, 20000);
        QVERIFY(QFile::exists(m_root->path() + "/ran"));
        QVERIFY(thread.isRepairDone());
        QCOMPARE(warn.count(), 0);
    }

    void driverWait_data()
    {
        QTest::addColumn<QByteArray>("body"); // empty: no script
        // The digits are Qt's permission flags, not octal modes: 0x6644 is read and write for the
        // owner and read for the others, and 0x6664 adds write for the group.
        QTest::addColumn<int>("perms");
        QTest::addColumn<bool>("normal");
        QTest::addColumn<QString>("warning"); // empty: none; %S the script
        QTest::addColumn<int>("limit");
        // Only the row whose script runs without ever producing the driver expects this text.
        const QString timeOut = "Installation of the driver has time out.";
        // The driver comes well inside the limit, after a look or two that found none.
        QTest::newRow("ready after 1 s")
            << QByteArray("(sleep 1; echo 33554432 > \"$TQLV_SYSROOT/proc/sys/net/core/rmem_max\") >/dev/null 2>&1 &\n")
            << 0x6644 << true << QString() << 10000;
        // Nothing changes the setting, so the wait uses up its full 1500 ms and then warns once.
        QTest::newRow("never: warning at the limit") << QByteArray("true\n") << 0x6644 << false << timeOut << 1500;
        // The limit of ten minutes against a test timeout of 30 s shows that the warning comes
        // without any waiting.
        QTest::newRow("no script: at once, saying so") << QByteArray() << 0 << false
                                                       << "The driver installation script %S was not found." << 600000;
        // The body would install the driver if it were run, so a status that stays false shows
        // that it was not.
        QTest::newRow("group-writable: not run, saying why")
            << QByteArray("echo 33554432 > \"$TQLV_SYSROOT/proc/sys/net/core/rmem_max\"\n") << 0x6664 << false
            << "The driver installation script %S was not run: it and its folders must belong to root and be "
               "writable by root only."
            << 600000;
    }
    void driverWait()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, perms);
        QFETCH(bool, normal);
        QFETCH(QString, warning);
        QFETCH(int, limit);
        if (!body.isEmpty())
            write(script("GigE"), body, QFile::Permissions(perms));
        DTOperateThread::setDriverWaitLimit(limit);
        DTOperateThread thread;
        // The status is set by hand because no detection runs first; false is what makes the
        // thread wait for the driver after the script.
        thread.detectInfo(ItemGigEDriver)->status = false;
        QSignalSpy end(&thread, &DTOperateThread::sigEndOperate);
        QSignalSpy warn(&thread, &DTOperateThread::sigWarning);
        QSignalSpy repaired(&thread, &DTOperateThread::sigEndOptimizeItem);
        thread.startRepair(ItemGigEDriver);
        QTRY_COMPARE_WITH_TIMEOUT(end.count(), 1, 30000);
        // The end signal for the item comes on failure too, so progress can be counted either way.
        QCOMPARE(repaired.count(), 1);
        QCOMPARE(thread.detectInfo(ItemGigEDriver)->status, normal);
        // The bit is cleared only when the driver was found, so a failed repair remains open.
        QCOMPARE(thread.isRepairDone(), normal);
        QCOMPARE(warn.count(), warning.isEmpty() ? 0 : 1);
        if (!warning.isEmpty())
            QCOMPARE(warn.at(0).at(0).toString(), warning.replace("%S", QDir::toNativeSeparators(script("GigE"))));
    }

    // The scripts the driver tool ships, run by the helper over the sysroot, are
    // what the two checks then find in place.
    void shippedScriptsMakeBothDriversNormal()
    {
        const QString shipped = qEnvironmentVariable("TQLV_SOURCE_DIR") + "/tools/hostsetup/driver/Drivers/";
        for (const char* file : {"GigE/install.sh", "Usb3.0/install.sh", "Usb3.0/60-tqlv-u3v.rules"}) {
            const QByteArray bytes = readAll(shipped + file);
            // Stops here if a file could not be read, since the failure would otherwise show up
            // later as a driver that never appears.
            QVERIFY2(!bytes.isEmpty(), file);
            write(m_root->path() + "/CommonFiles/TQLV/Drivers/" + file, bytes);
        }
        // Both settings start from values the scripts must change, so finding 2 and 1000
        // afterwards is proof of their work.
        write(m_sys + "/proc/sys/net/ipv4/conf/all/rp_filter", "1\n");
        write(m_sys + "/sys/module/usbcore/parameters/usbfs_memory_mb", "16\n");
        // Two waits of 20 s fit into the 60 s allowed for the repair, so a script that fails shows
        // as a warning and not as a test timeout.
        DTOperateThread::setDriverWaitLimit(20000);
        DTOperateThread thread;
        QSignalSpy end(&thread, &DTOperateThread::sigEndOperate);
        QSignalSpy warn(&thread, &DTOperateThread::sigWarning);
        thread.startDetect(ItemGigEDriver | ItemU3VDriver);
        QTRY_COMPARE_WITH_TIMEOUT(end.count(), 1, 20000);
        // Both must be missing first, or the normal result at the end would prove nothing.
        QVERIFY(!thread.detectInfo(ItemGigEDriver)->status);
        QVERIFY(!thread.detectInfo(ItemU3VDriver)->status);

        thread.startRepair(ItemGigEDriver | ItemU3VDriver);
        QTRY_COMPARE_WITH_TIMEOUT(end.count(), 2, 60000);
        QCOMPARE(warn.count(), 0);
        QVERIFY(thread.isRepairDone());
        QCOMPARE(readAll(rmem()), kTuned);
        QCOMPARE(readAll(m_sys + "/proc/sys/net/ipv4/conf/all/rp_filter"), QByteArray("2\n"));
        QCOMPARE(readAll(m_sys + "/sys/module/usbcore/parameters/usbfs_memory_mb"), QByteArray("1000\n"));
        QVERIFY(QFile::exists(m_sys + "/etc/udev/rules.d/60-tqlv-u3v.rules"));

        // A fresh detection confirms the result on its own, apart from the status the repair left
        // behind.
        thread.startDetect(ItemGigEDriver | ItemU3VDriver);
        QTRY_COMPARE_WITH_TIMEOUT(end.count(), 3, 20000);
        QVERIFY(thread.detectInfo(ItemGigEDriver)->status);
        QVERIFY(thread.detectInfo(ItemU3VDriver)->status);
        QVERIFY(thread.isDetectDone());
    }

    // The script brings no driver, so the first item sits in its wait when the pass is stopped.
    // Both bits stay, the first because it was cut short and the second because it never began.
    void stopEndsDriverWait()
    {
        write(script("Usb3.0"), "true\n");
        DTOperateThread thread;
        thread.detectInfo(ItemU3VDriver)->status = false;
        QSignalSpy end(&thread, &DTOperateThread::sigEndOperate);
        QSignalSpy begun(&thread, &DTOperateThread::sigStartOptimizeItem);
        QSignalSpy warn(&thread, &DTOperateThread::sigWarning);
        thread.startRepair(ItemU3VDriver | ItemJumboFrame);
        QTRY_COMPARE_WITH_TIMEOUT(begun.count(), 1, 10000);
        thread.pauseOperateAndWait();
        QTRY_COMPARE_WITH_TIMEOUT(end.count(), 1, 10000);
        QCOMPARE(thread.repairItems(), ItemU3VDriver | ItemJumboFrame);
        // A wait that is stopped is not a wait that timed out, so no warning is sent.
        QCOMPARE(warn.count(), 0);
        // Pausing keeps the remaining bits for a later continue; stopRepair() gives them up.
        thread.stopRepair();
        QVERIFY(thread.isRepairDone());
    }

    void execOperate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("with loading text") << "Finding the SDK Files";
        QTest::newRow("without") << "";
    }
    void execOperate()
    {
        QFETCH(QString, text);
        // A file with the library's name outside the runtime folder is what the path check looks
        // for.
        write(m_sys + "/usr/lib/libNicCfgLib.so", "stray");
        bool loadingSeen = false;
        QTimer poll;
        // execOperate() returns only after the pass, so the dialog can be seen only from a timer
        // that fires while the call keeps events running.
        connect(&poll, &QTimer::timeout, this, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                loadingSeen = loadingSeen || (w->objectName() == "DTLoadingDialog" && w->isVisible());
        });
        poll.start(1);
        StructOperateParam param;
        param.nItems = ItemSDKFilePath;
        param.strLoadingText = text;
        DTOperateThread::execOperate(param);
        // The flag has to be down again once the call returns.
        QVERIFY(!DTOperateThread::isBlockingPassRunning());
        QCOMPARE(loadingSeen, !text.isEmpty());
        auto* info = dynamic_cast<CSDKPathDetectInfo*>(param.mapDetectInfo.value(ItemSDKFilePath));
        QVERIFY(info);
        // Paths are reported as the system would name them, without the fixture root in front.
        QCOMPARE(info->mapSDKPath.value("libNicCfgLib.so"), QStringList{"/usr/lib"});

        // A repair pass works on the caller's object in place.
        StructOperateParam repair;
        repair.bIsDetecting = false;
        repair.nItems = ItemSDKFilePath;
        // The object still belongs to the first call's parameters, which stay in scope until the
        // repair is over.
        repair.mapDetectInfo.insert(ItemSDKFilePath, info);
        DTOperateThread::execOperate(repair);
        QVERIFY(info->status);
        // The repair removes the stray copy itself.
        QVERIFY(!QFile::exists(m_sys + "/usr/lib/libNicCfgLib.so"));
    }

    // Deletes the thread object while its pass may still be under way; the destructor has to end
    // the pass before the object goes.
    void destroyedWhileRunning()
    {
        const QString conf = m_sys + "/etc/ld.so.conf";
        QDir().mkpath(m_sys + "/etc");
        QVERIFY(mkfifo(QFile::encodeName(conf).constData(), 0644) == 0);
        auto* thread = new DTOperateThread;
        QSignalSpy started(thread, &DTOperateThread::sigStartDetectItem);
        thread->startDetect(ItemSDKFilePath | ItemSDKEnv);
        QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, 10000);
        QTimer::singleShot(200, [conf] {
            const int fd = ::open(QFile::encodeName(conf).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        });
        QElapsedTimer t;
        t.start();
        // Runs events past the 200 ms mark so that the timer can open the FIFO and release item 1.
        // The delete then does not wait on a routine that nobody would free.
        while (t.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        delete thread; // aborts and waits: no crash, no running thread left
    }
};

// The generated main() supplies the application object that the queued signals, timers and dialogs
// of these tests depend on.
QTEST_MAIN(tst_OperateThread)
#include "tst_OperateThread.moc"
