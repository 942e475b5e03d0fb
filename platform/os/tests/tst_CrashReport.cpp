/*
 * Checks the crash reporter by crashing a second copy of this very program and reading what it
 * leaves behind. The tests start the executable again with a mode word, a file name pattern, one
 * field and a way to die; main sees the mode word and hands over to the child code instead of
 * running the tests. Parent and child share nothing but the command line, the exit state and the
 * dump folder. The naming rule alone is tested in-process with a fixed time.
 */
#include <tqos/crashreport.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QRegularExpression>

#include <csignal>
#include <cstdlib>
#include <thread>

namespace {

const char* kChildMode = "--crash-child";

// The crashing child: installs the reporter, then dies in the named way.
int runChild(const QString& pattern, const QString& field, const QString& how)
{
    // An empty field becomes an empty list, not a list holding one empty string. Exit code 3 sets
    // a refused installation apart from a crash and from code 4.
    if (!tqos::installCrashReporter(pattern, field.isEmpty() ? QStringList() : QStringList{field}))
        return 3;
    if (how == QLatin1String("segv")) {
        // From another thread, so the report comes from a thread without the alternate stack too.
        std::thread([] {
            // volatile keeps the compiler from dropping the store through null. The fault address
            // is then 0, which the report test looks for as "Address: 0x0".
            volatile int* p = nullptr;
            *p = 1;
        }).join();
    } else if (how == QLatin1String("segv-main")) {
        volatile int* p = nullptr;
        *p = 1;
    } else if (how == QLatin1String("abort")) {
        std::abort();
    }
    // Reached when the word names no known crash; a normal exit with 4 then fails the parent's
    // CrashExit check.
    return 4;
}

} // namespace

class TstCrashReport : public QObject
{
    Q_OBJECT

private:
    struct Result {
        QProcess::ExitStatus status;
        // After a crash on Unix, QProcess gives the signal number here, so the tests compare it
        // with SIGSEGV or SIGABRT.
        int code;
        QStringList files;
    };
    // Runs one child to its end, then lists the files in the folder. A folder that does not exist
    // gives an empty list.
    Result crash(const QString& folder, const QString& pattern, const QString& field, const QString& how)
    {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {kChildMode, pattern, field, how});
        // QVERIFY returns without a value on failure, which does not compile in a function
        // returning Result; the lambda takes that return.
        [&] { QVERIFY(child.waitForFinished(60000)); }();
        return {child.exitStatus(), child.exitCode(), QDir(folder).entryList(QDir::Files)};
    }

private slots:
    void fileNameFillsTheFieldsThenTheTime_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("name");
        QTest::newRow("client") << "%1/TQLV%2_%3.DMP" << QStringList{"/u/Dump", "1.2.0.0"}
                                << "/u/Dump/TQLV1.2.0.0_20240102030405.DMP";
        QTest::newRow("tool") << "%1/IP_Configurator_%2.DMP" << QStringList{"/u/Dump/IP_Configurator_Dump"}
                              << "/u/Dump/IP_Configurator_Dump/IP_Configurator_20240102030405.DMP";
        // The lowest remaining placeholder takes the time, whatever its number.
        QTest::newRow("log viewer") << "%1/LogViewer_%3.DMP" << QStringList{"/u/Dump"}
                                    << "/u/Dump/LogViewer_20240102030405.DMP";
        // The folder's own "%2" must survive. Filling the fields one after another would put the
        // time into the folder name.
        QTest::newRow("percent in a folder") << "%1/A_%2.DMP" << QStringList{"/u/%2"} << "/u/%2/A_20240102030405.DMP";
        QTest::newRow("no place for the time") << "%1/A.DMP" << QStringList{"/u"} << QString();
    }
    void fileNameFillsTheFieldsThenTheTime()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, fields);
        QFETCH(QString, name);
        QCOMPARE(tqos::crashReportFileName(pattern, fields, "20240102030405"), name);
        // A pattern without room for the time yields an empty name, and the installer must refuse
        // that same pattern.
        if (name.isEmpty())
            QVERIFY(!tqos::installCrashReporter(pattern, fields));
    }

    void aCrashWritesOneReportAndDiesByItsSignal_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("signalName");
        QTest::newRow("segv in a thread") << "segv" << int(SIGSEGV) << "SIGSEGV";
        QTest::newRow("segv in main") << "segv-main" << int(SIGSEGV) << "SIGSEGV";
        QTest::newRow("abort") << "abort" << int(SIGABRT) << "SIGABRT";
    }
    void aCrashWritesOneReportAndDiesByItsSignal()
    {
        QFETCH(QString, how);
        QFETCH(int, signal);
        QFETCH(QString, signalName);
        QTemporaryDir root;
        // A fresh machine: none of the folders exists yet.
        const QString folder = root.path() + "/UserData/Dump/Tool_Dump";
        // One second of slack on either side of the run, as the file name holds whole seconds
        // only.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        const Result r = crash(folder, "%1/Tool_%2.DMP", folder, how);
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);
        QCOMPARE(r.status, QProcess::CrashExit);
        QCOMPARE(r.code, signal);
        QCOMPARE(r.files.size(), 1);
        const QString name = r.files.first();
        QVERIFY2(QRegularExpression("^Tool_\\d{14}\\.DMP$").match(name).hasMatch(), qPrintable(name));
        // Skips the five characters of "Tool_" and takes the 14 digits of the time.
        const QDateTime stamp = QDateTime::fromString(name.mid(5, 14), "yyyyMMddhhmmss");
        // The lower bound is cut to the whole second: a start at 10:00:01.700 gives before =
        // 10:00:00.700 and a bound of 10:00:00.000.
        QVERIFY2(stamp >= before.addMSecs(-before.time().msec()) && stamp <= after, qPrintable(name));

        QFile file(folder + "/" + name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.contains("Signal: " + QString::number(signal) + " " + signalName));
        QVERIFY(text.contains("Program: " + QCoreApplication::applicationFilePath()));
        QVERIFY(text.contains("\nPid: "));
        if (signal == SIGSEGV)
            QVERIFY(text.contains("Address: 0x0\n"));
        // Frames name this program, and the maps let them be resolved.
        const QString section = text.section("Backtrace:\n", 1).section("\nMaps:\n", 0, 0);
        QVERIFY2(section.count('\n') >= 3, qPrintable(section));
        QVERIFY(section.contains(QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
        QVERIFY(text.section("\nMaps:\n", 1).contains(QCoreApplication::applicationFilePath()));
    }

    void anUnwritableFolderWritesNothingAndStillEnds()
    {
        // Permission bits do not hold root back, so the folder would be created and the test would
        // prove nothing.
        if (geteuid() == 0)
            QSKIP("root writes into any folder");
        QTemporaryDir root;
        const QString userData = root.path() + "/UserData";
        QVERIFY(QDir().mkpath(userData));
        // Without the write bit, creating Dump inside fails, while looking into the folder still
        // works.
        QVERIFY(QFile::setPermissions(userData, QFile::ReadOwner | QFile::ExeOwner));
        const Result r = crash(userData + "/Dump", "%1/Tool_%2.DMP", userData + "/Dump", "segv");
        // Given back before the checks, because a failing one returns at once and would leave the
        // temporary folder hard to remove.
        QFile::setPermissions(userData, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(r.status, QProcess::CrashExit);
        QCOMPARE(r.code, int(SIGSEGV));
        QVERIFY(!QFileInfo::exists(userData + "/Dump"));
    }

    void aFileInPlaceOfTheFolderWritesNothingAndStillEnds()
    {
        // Even root cannot write below a file.
        QTemporaryDir root;
        const QString userData = root.path() + "/UserData";
        QFile blocker(userData);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const Result r = crash(userData + "/Dump", "%1/Tool_%2.DMP", userData + "/Dump", "abort");
        QCOMPARE(r.status, QProcess::CrashExit);
        QCOMPARE(r.code, int(SIGABRT));
        // The reporter must not have replaced the file with a folder to make room for its dump.
        QVERIFY(QFileInfo(userData).isFile());
    }
};

int main(int argc, char** argv)
{
    // Five arguments are the program name, the mode word, pattern, field and way to die. This
    // comes before QTest, which would take them for its own options.
    if (argc == 5 && qstrcmp(argv[1], kChildMode) == 0) {
        QCoreApplication app(argc, argv);
        return runChild(
            QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    }
    QCoreApplication app(argc, argv);
    TstCrashReport t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_CrashReport.moc"
