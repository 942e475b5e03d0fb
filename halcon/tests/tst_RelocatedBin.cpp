// bin/ copied to another folder runs there: every ELF file finds its neighbours through
// $ORIGIN, and the programs start from the copy in a private mount namespace where the
// build folder is hidden under a tmpfs (and a network namespace of their own, since they
// enumerate cameras).
#include "XvfbDisplay.h"

#include <QApplication>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QProcessEnvironment>

namespace {

QString buildDir()
{
    return QDir(qEnvironmentVariable("TQLV_BIN_DIR") + "/..").canonicalPath();
}

bool isElf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArray("\x7f" "ELF", 4);
}

} // namespace

class tst_RelocatedBin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void noElfFileNamesAnAbsolutePath();
    void hostRunGrabsFromTheCopy();
    void programsShowTheirWindowsFromTheCopy_data();
    void programsShowTheirWindowsFromTheCopy();

private:
    // Starts a program of the copy with the build folder hidden and a namespace network.
    void startHidden(QProcess& process, const QString& program, const QStringList& args);

    QTemporaryDir m_copy;
    QTemporaryDir m_root;
    QString m_bin;
};

void tst_RelocatedBin::initTestCase()
{
    QVERIFY(m_copy.isValid());
    QVERIFY(m_root.isValid());
    QVERIFY(!buildDir().isEmpty());
    QVERIFY2(!m_copy.path().startsWith(buildDir()), "the copy must lie outside the build folder");
    m_bin = m_copy.filePath("bin");
    QProcess cp;
    cp.start("cp", {"-a", qEnvironmentVariable("TQLV_BIN_DIR"), m_bin});
    QVERIFY(cp.waitForFinished(120000));
    QCOMPARE(cp.exitCode(), 0);
}

void tst_RelocatedBin::noElfFileNamesAnAbsolutePath()
{
    int checked = 0;
    QDirIterator it(m_bin, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!isElf(path))
            continue;
        QProcess readelf;
        readelf.start("readelf", {"-d", path});
        QVERIFY(readelf.waitForFinished(30000));
        const QString out = QString::fromLocal8Bit(readelf.readAllStandardOutput());
        const QRegularExpression entry(R"(\((RPATH|RUNPATH)\)[^\[]*\[([^\]]*)\])");
        auto match = entry.globalMatch(out);
        while (match.hasNext()) {
            const QString paths = match.next().captured(2);
            for (const QString& dir : paths.split(':', Qt::SkipEmptyParts))
                QVERIFY2(dir.startsWith("$ORIGIN"), qPrintable(path + " searches " + dir));
        }
        ++checked;
    }
    QVERIFY(checked >= 3); // the programs, the plug-in and the services library at least
}

void tst_RelocatedBin::startHidden(QProcess& process, const QString& program, const QStringList& args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Nothing may point back at the build or source folders.
    env.remove("TQLV_BIN_DIR");
    env.remove("TQLV_SOURCE_DIR");
    env.remove("LD_LIBRARY_PATH");
    env.insert("TQLV_ROOT", m_root.path());
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(m_copy.path());
    const QString script = QStringLiteral("mount -t tmpfs tqlv-hidden \"$0\" && ip link set lo up && exec \"$@\"");
    process.start("unshare", QStringList{"--mount", "--net", "--propagation", "private", "sh", "-c", script,
                                 buildDir(), m_bin + "/" + program}
            + args);
}

void tst_RelocatedBin::hostRunGrabsFromTheCopy()
{
    QProcess run;
    // The copy is what is tested, not how soon a first frame comes on a busy machine: the
    // grab waits as long as the run may take, not the plug-in's default second.
    startHidden(run, "HAcqHostRun", {"open", "Device=0", "set", "grab_timeout=60000", "grab", "close"});
    QVERIFY(run.waitForFinished(120000));
    const QString out = QString::fromLocal8Bit(run.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(run.readAllStandardError());
    QVERIFY2(run.exitCode() == 0, qPrintable(out + err));
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    QVERIFY2(lines[0].startsWith("open: 2 device \"TQVC00001\""), qPrintable(lines[0]));
    QCOMPARE(lines[1], QString("set: 2 grab_timeout=60000"));
    QVERIFY2(lines[2].startsWith("grab: 2 "), qPrintable(lines[2]));
    QCOMPARE(lines[3], QString("close: 2"));
}

void tst_RelocatedBin::programsShowTheirWindowsFromTheCopy_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("TQLV") << "TQLV";
    // Without the log service the viewer says so in a window of its own: it started.
    QTest::newRow("TQ_LogViewer") << "TQ_LogViewer";
}

void tst_RelocatedBin::programsShowTheirWindowsFromTheCopy()
{
    QFETCH(QString, program);
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    startHidden(process, program, {});
    QVERIFY(process.waitForStarted(10000));
    // unshare and sh exec the program: its process id is the one started here.
    const QString pid = QString::number(process.processId());
    bool shown = false;
    QElapsedTimer timer;
    timer.start();
    while (!shown && timer.elapsed() < 60000 && process.state() == QProcess::Running) {
        QProcess search;
        search.start("xdotool", {"search", "--onlyvisible", "--pid", pid});
        search.waitForFinished(10000);
        shown = search.exitCode() == 0 && !search.readAllStandardOutput().trimmed().isEmpty();
        if (!shown)
            QTest::qWait(200);
    }
    const bool running = process.state() == QProcess::Running;
    process.kill();
    process.waitForFinished(10000);
    QVERIFY2(shown, qPrintable(program + (running ? " showed no window: " : " ended: ") + process.readAll()));
}

XVFB_TEST_MAIN(tst_RelocatedBin)
#include "tst_RelocatedBin.moc"
