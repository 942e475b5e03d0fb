// The program TQLV under Xvfb: first geometry on two screen sizes, closing
// through its own socket with the exit question answered, and what it leaves.
#include "NetnsProcess.h"
#include "TestRoot.h"
#include "YVSInterface.h"

#include <QSettings>
#include <QTest>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QStandardPaths>
#include <QThread>

// Runs the real program inside a private X server, measures its window from outside with xwininfo,
// asks it over its local socket to close, and then checks the exit code, the geometry and the
// settings on disk. A generated shell script does the measuring, because xwininfo has to run on
// that server's display. Script and test meet through two files in the test root: the test creates
// one once the program answers, and the script creates the other when the measurement is complete.
class tst_TQLVProgram : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;

    // Runs TQLV on a virtual screen of that size until it is closed through its
    // socket; returns its window's xwininfo report.
    QString runOnScreen(const QSize& screen, int& nExitCode)
    {
        const QString strReport = m_root.filePath(QStringLiteral("window.txt"));
        const QString strTrigger = m_root.filePath(QStringLiteral("shown"));
        // Both data rows share one root. A report or trigger left by the first would end the
        // second row's waits at once and pass off old geometry as new.
        QFile::remove(strReport);
        QFile::remove(strTrigger);
        const QString strScript = m_root.filePath(QStringLiteral("run.sh"));
        QFile script(strScript);
        if (!script.open(QIODevice::WriteOnly))
            return QString();
        // The arguments are the program, the trigger file and the report file. The kill -0 check
        // ends the loop if the program dies early. The report is renamed into place when complete,
        // since the test polls for its existence and could otherwise read half of it. The final
        // wait makes the program's exit status the script's own.
        script.write("#!/bin/sh\n"
                     "\"$1\" &\n"
                     "pid=$!\n"
                     "while [ ! -e \"$2\" ] && kill -0 $pid 2>/dev/null; do sleep 0.05; done\n"
                     "xwininfo -name TQLV > \"$3.part\" 2>&1; mv \"$3.part\" \"$3\"\n"
                     "wait $pid\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QProcess server;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A platform chosen for the test itself, such as offscreen, would be inherited and keep
        // the program off the virtual screen.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("SKINCTRL_ANSWERS"), QStringLiteral("ask=1"));
        server.setProcessEnvironment(env);
        server.setProcessChannelMode(QProcess::ForwardedChannels);
        server.start(QStringLiteral("xvfb-run"),
            {QStringLiteral("-a"), QStringLiteral("-s"),
                QStringLiteral("-screen 0 %1x%2x24").arg(screen.width()).arg(screen.height()), strScript,
                qEnvironmentVariable("TQLV_BIN_DIR") + QStringLiteral("/TQLV"), strTrigger, strReport});
        if (!server.waitForStarted())
            return QString();
        // One deadline covers both the start and the wait for the report.
        QDeadlineTimer deadline(120000);
        while (
            YVSInterface::toolRequest(QStringLiteral("TQLV"), QStringLiteral("TITLE"), 1000) != QLatin1String("TQLV")) {
            if (deadline.hasExpired() || server.state() != QProcess::Running)
                return QString();
            QThread::msleep(50);
        }
        // Opening for writing creates the empty file, which releases the script's loop.
        QFile(strTrigger).open(QIODevice::WriteOnly);
        while (!QFile::exists(strReport) && !deadline.hasExpired())
            QThread::msleep(50);
        QFile report(strReport);
        report.open(QIODevice::ReadOnly);
        const QString strText = QString::fromUtf8(report.readAll());
        // Sent only after the wait for the report, as xwininfo needs the window still open.
        YVSInterface::toolRequest(QStringLiteral("TQLV"), QStringLiteral("MSG 16 0 0"), 5000);
        server.waitForFinished(120000);
        // A program killed by a signal arrives here as the shell's status above 128; -1 means that
        // xvfb-run itself crashed.
        nExitCode = server.exitStatus() == QProcess::NormalExit ? server.exitCode() : -1;
        return strText;
    }
    static int field(const QString& strReport, const char* pszName)
    {
        // The sign is optional because a window may start left of or above the screen. A missing
        // field yields -10000, which matches no expected rectangle.
        const QRegularExpression re(QStringLiteral("%1:\\s+(-?\\d+)").arg(QLatin1String(pszName)));
        const QRegularExpressionMatch match = re.match(strReport);
        return match.hasMatch() ? match.captured(1).toInt() : -10000;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty())
            QSKIP("xvfb-run and xwininfo are needed");
    }

    void startsOnScreenAndClosesThroughItsSocket_data()
    {
        QTest::addColumn<QSize>("screen");
        // The first row's position follows from its size: (1366 - 916) / 2 = 225 and (767 - 710) /
        // 2 = 28, rounded down.
        QTest::addColumn<QRect>("window");
        // 1366 x 767: the fractional rectangle, centred by main.
        QTest::newRow("1366 x 767") << QSize(1366, 767) << QRect(225, 28, 916, 710);
        // 1366 x 768: the centred rule, kept inside the screen.
        QTest::newRow("1366 x 768") << QSize(1366, 768) << QRect(0, 0, 1366, 768);
    }
    void startsOnScreenAndClosesThroughItsSocket()
    {
        QFETCH(QSize, screen);
        int nExitCode = -1;
        const QString strReport = runOnScreen(screen, nExitCode);
        QVERIFY2(!strReport.isEmpty(), "TQLV did not come up");
        QCOMPARE(nExitCode, 0);
        const QRect window(field(strReport, "Absolute upper-left X"), field(strReport, "Absolute upper-left Y"),
            field(strReport, "Width"), field(strReport, "Height"));
        QTEST(window, "window");

        // Read after the program has ended, so the values are those it left behind.
        QSettings config(m_root.filePath(QStringLiteral("ProgramData/LocalConfig.ini")), QSettings::IniFormat);
        QCOMPARE(config.value(QStringLiteral("Common/FirstStartClient")).toString(), QStringLiteral("false"));
        QCOMPARE(config.value(QStringLiteral("Common/DisplayRate")).toInt(), 30);
        QCOMPARE(config.value(QStringLiteral("Common/RenderEngine")).toInt(), 1);
        QVERIFY(QFile::exists(m_root.filePath(QStringLiteral("ProgramData/Software Inc./Icon Editor.conf"))));
    }
};

NETNS_TEST_MAIN(tst_TQLVProgram)
#include "tst_TQLVProgram.moc"
