// The tools launcher's messages to real tool processes on the per-user sockets,
// the last-client rule and the crash dump filter.
#include "ClientProcess.h"
#include "TestRoot.h"
#include "ToolPrograms.h"
#include "YVSInterface.h"
#include "ZYQCustomTest.h"

#include <QTest>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <memory>
#include <signal.h>

// Drives the tool launcher against real child processes. startPeer() launches the peer program
// under a chosen socket name and title and returns once it answers; the launcher code then talks
// to it by socket, and records() reads back what the peers wrote to one shared file. The peers
// belong to m_peers, and cleanup() kills them after each test, removes the record file and resets
// the process root and program folder. A test therefore starts with no peers and no records, while
// other files under m_root stay until the end.
class tst_ToolPrograms : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    std::vector<std::unique_ptr<QProcess>> m_peers;

    QString recordFile() const { return m_root.filePath(QStringLiteral("record.txt")); }
    // A record file that cannot be opened reads as an empty list, so a test can compare with
    // QStringList() when no peer has written yet. Skipping empty parts drops the piece after the
    // last line feed.
    QStringList records() const
    {
        QFile file(recordFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The peer has to lie beside the test binary. This path is also the source of the copies that
    // lastClientClosesTheSixTools() runs under other names.
    static QString peerProgram()
    {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/mainwindow_tool_peer");
    }

    // A tool stand-in with that window title; waits until its socket answers.
    QProcess* startPeer(const QString& strSocket, const QString& strTitle, const QString& strMode = QString(),
        const QString& strProgram = peerProgram())
    {
        // Until the start is confirmed the process is owned here, so a failed start frees it on
        // return.
        auto process = std::make_unique<QProcess>();
        QStringList args{strSocket, strTitle, recordFile()};
        if (!strMode.isEmpty())
            args << strMode;
        process->start(strProgram, args);
        if (!process->waitForStarted())
            return nullptr;
        QProcess* pPeer = process.get();
        // Ownership moves to the fixture before the wait for the socket. A peer that started but
        // never answers is then still killed by cleanup(), although the caller gets null.
        m_peers.push_back(std::move(process));
        QDeadlineTimer deadline(30000);
        // The title coming back over the socket is the sign of readiness: it shows that the peer
        // listens and that this socket belongs to it. The 30 second deadline is looked at after a
        // failed request, so at least one request is made.
        while (YVSInterface::toolRequest(strSocket, QStringLiteral("TITLE"), 1000) != strTitle) {
            if (deadline.hasExpired() || pPeer->state() != QProcess::Running)
                return nullptr;
            QThread::msleep(20);
        }
        return pPeer;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
    }
    void cleanup()
    {
        for (auto& peer : m_peers) {
            peer->kill();
            // Waiting for the exit comes before the record file is removed; a peer still running
            // could otherwise write a line that the next test would read.
            peer->waitForFinished();
        }
        m_peers.clear();
        QFile::remove(recordFile());
        YVSInterface::Test::setProcRoot(QString());
        YVSInterface::Test::setProgramFolder(QString());
    }

    void languageMessageIsHandledBeforeDone()
    {
        QVERIFY(startPeer(QStringLiteral("TQ_LogViewer"), QStringLiteral("日志查看工具")));
        ToolPrograms::NotifyToolsLanguageChanged();
        // The call returned after DONE, so the peer has already handled the event.
        QCOMPARE(records(), QStringList{QStringLiteral("1100 日志查看工具")});
    }

    void englishTitleIsFoundWithoutChinese()
    {
        QVERIFY(startPeer(QStringLiteral("TQ_Ip_Configurator"), QStringLiteral("IP Configurator")));
        // The peer's title equals the second argument and not the first, so the match has to come
        // from the English title. The result is the socket name, not the title.
        QCOMPARE(ToolPrograms::FindToolWindow(QStringLiteral("IP配置工具"), QStringLiteral("IP Configurator")),
            QStringLiteral("TQ_Ip_Configurator"));
        QVERIFY(ToolPrograms::FindToolWindow(QStringLiteral("诊断工具"), QStringLiteral("Diagnostic Tool")).isEmpty());
        ToolPrograms::NotifyToolsLanguageChanged();
        QCOMPARE(records(), QStringList{QStringLiteral("1100 IP Configurator")});
    }

    void hungPeerDoesNotHoldTheClient()
    {
        // The peer never returns from the language message; the client gives up on it
        // while it still hangs and goes on to the next tool.
        QProcess* pHung = startPeer(
            QStringLiteral("TQ_Ip_Configurator"), QStringLiteral("IP Configurator"), QStringLiteral("hang"));
        QVERIFY(pHung);
        QVERIFY(startPeer(QStringLiteral("TQ_Firmware_Updater"), QStringLiteral("Firmware Updater")));
        // IP Configurator stands before Firmware Updater in the language order, so the hanging
        // peer is reached first and the updater's record shows that the loop went on.
        ToolPrograms::NotifyToolsLanguageChanged();
        QCOMPARE(pHung->state(), QProcess::Running);
        // One line is expected from each peer, so the hanging one has to write its record before
        // it blocks.
        QCOMPARE(records().size(), 2);
        QVERIFY(records().contains(QStringLiteral("1100 Firmware Updater")));
    }

    void tablesKeepTheirOrders()
    {
        // Whole lists are compared, so a swap fails as well as a missing entry. The two orders
        // differ: here Log Viewer precedes Import/Export Features, while in the close order it
        // follows.
        QCOMPARE(ToolPrograms::LanguageMessageOrder(),
            (QStringList{"IP Configurator", "Firmware Updater", "Log Viewer", "Import/Export Features",
                "Bandwidth Manager", "Diagnostic Tool", "Driver Installation Tool", "System Information",
                "NIC Configurator", "Frame Grabber Setup"}));
        // Four of the ten tools get no close message: Diagnostic Tool, Driver Installation Tool,
        // System Information and NIC Configurator.
        QCOMPARE(ToolPrograms::CloseMessageOrder(),
            (QStringList{"IP Configurator", "Firmware Updater", "Import/Export Features", "Log Viewer",
                "Bandwidth Manager", "Frame Grabber Setup"}));
        QCOMPARE(ToolPrograms::ProgramName(23), QStringLiteral("TQ_Ip_Configurator"));
        QCOMPARE(ToolPrograms::ProgramName(28), QStringLiteral("Frame_Grabber_Setup"));
        QCOMPARE(ToolPrograms::ProgramName(29), QStringLiteral("TQ_Bandwidth_Manager"));
        // A number without a program gives an empty name. The launch test uses 27 for this case.
        QVERIFY(ToolPrograms::ProgramName(27).isEmpty());
    }

    void launchStartsTheProgramOfTheSuitesFolder()
    {
        // Stand-ins that write where they were started from and with what.
        QTemporaryDir programs;
        QTemporaryDir elsewhere;
        QVERIFY(programs.isValid() && elsewhere.isValid());
        const QString strLaunched = m_root.filePath(QStringLiteral("launched.txt"));
        // Writes an executable shell script that appends its own tag and its arguments to the
        // shared file. The tag tells which folder's script ran, and appending keeps a line for
        // each start. The file is closed before it is used, because Linux refuses to execute a
        // file that is still open for writing.
        const auto writeStub = [&strLaunched](const QString& strFolder, const QString& strWho) {
            QFile stub(strFolder + QStringLiteral("/TQ_Ip_Configurator"));
            if (!stub.open(QIODevice::WriteOnly))
                return false;
            stub.write(QStringLiteral("#!/bin/sh\necho \"%1 $*\" >> '%2'\n").arg(strWho, strLaunched).toUtf8());
            stub.close();
            return stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        };
        const auto lines = [&strLaunched] {
            QFile file(strLaunched);
            return file.open(QIODevice::ReadOnly)
                ? QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                : QStringList();
        };
        QVERIFY(writeStub(elsewhere.path(), QStringLiteral("path")));
        const QByteArray path = qgetenv("PATH");
        // The folder with the decoy goes to the front of PATH, so a launcher that searched PATH
        // would find it and leave a line beginning with "path".
        qputenv("PATH", QFile::encodeName(elsewhere.path()) + ':' + path);
        YVSInterface::Test::setProgramFolder(programs.path());
        ZYQCustom::Test::clearLog();

        // A missing program starts nothing, not even one of that name elsewhere, and reports nothing.
        ToolPrograms::LaunchTool(23);
        QVERIFY(writeStub(programs.path(), QStringLiteral("suite")));
        ToolPrograms::LaunchTool(27);
        ToolPrograms::LaunchTool(23);
        // The script runs as a separate process, so its line is polled for.
        QTRY_VERIFY_WITH_TIMEOUT(!lines().isEmpty(), 20000);
        // PATH is put back before the comparisons, since a failing one leaves the function at
        // once.
        qputenv("PATH", path);
        // Three calls give one line: the first finds no program, 27 has no name, and the last runs
        // the suite's script with the argument ENG. A start of the decoy would show as a second
        // line.
        QCOMPARE(lines(), QStringList{QStringLiteral("suite ENG")});
        QVERIFY(ZYQCustom::Test::log().isEmpty());
    }

    void lastClientClosesTheSixTools()
    {
        // Processes whose executable is named exactly "TQLV" count as clients. Only the
        // peers started here are seen, so a client running elsewhere on the machine
        // cannot change the count.
        QTemporaryDir proc;
        QVERIFY(proc.isValid());
        // Makes a process visible to the code under test by linking its /proc entry into the
        // private folder under the same number. A null process gives false, so a failed
        // startPeer() fails the same check.
        const auto see = [&proc](QProcess* p) {
            return p
                && QFile::link(
                    QStringLiteral("/proc/%1").arg(p->processId()), proc.filePath(QString::number(p->processId())));
        };
        YVSInterface::Test::setProcRoot(proc.path());
        // A process is counted by the name of its executable, so the peer program is copied under
        // the client's name.
        const QString strClient = m_root.filePath(QStringLiteral("TQLV"));
        QVERIFY(QFile::copy(peerProgram(), strClient));
        // This name only begins with the client's, which shows that a prefix is not enough to
        // count.
        const QString strNotClient = m_root.filePath(QStringLiteral("TQLV2"));
        QVERIFY(QFile::copy(peerProgram(), strNotClient));
        QVERIFY(see(startPeer(QStringLiteral("client1"), QStringLiteral("client 1"), QString(), strClient)));
        QVERIFY(see(startPeer(QStringLiteral("client2"), QStringLiteral("client 2"), QString(), strNotClient)));
        const QStringList closed = ToolPrograms::CloseMessageOrder();
        // Paired by index with the close order: entry 2 is the socket of Import/Export Features,
        // entry 3 that of Log Viewer. A change of the close order has to be repeated here.
        const QStringList sockets{"TQ_Ip_Configurator", "TQ_Firmware_Updater", "TQ_Import_Export_Features",
            "TQ_LogViewer", "TQ_Bandwidth_Manager", "Frame_Grabber_Setup"};
        for (int i = 0; i < closed.size(); ++i)
            QVERIFY(startPeer(sockets.at(i), closed.at(i)));
        QVERIFY(startPeer(QStringLiteral("TQ_Diagnostic_Tool"), QStringLiteral("Diagnostic Tool")));

        // Two clients: nothing is closed.
        QProcess* pSecond = startPeer(QStringLiteral("client3"), QStringLiteral("client 3"), QString(), strClient);
        QVERIFY(see(pSecond));
        QVERIFY(!ToolPrograms::IsOnlyProcessInstance(QStringLiteral("TQLV")));
        ClientProcess::CloseToolsIfLastClient();
        QCOMPARE(records(), QStringList());

        // One client: the six close, the diagnostic tool stays.
        pSecond->kill();
        // Waiting also reaps the child. A killed but unreaped process keeps its /proc entry, and
        // the link to it would still resolve.
        QVERIFY(pSecond->waitForFinished());
        QVERIFY(ToolPrograms::IsOnlyProcessInstance(QStringLiteral("TQLV")));
        ClientProcess::CloseToolsIfLastClient();
        QStringList expected;
        for (const QString& strTitle : closed)
            expected << QStringLiteral("16 ") + strTitle;
        QTRY_COMPARE(records().size(), 6);
        QStringList got = records();
        // Six separate processes write the lines, so their order is not fixed and both lists are
        // sorted before the comparison.
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(got, expected);
        QVERIFY(!ToolPrograms::FindToolWindow(QString(), QStringLiteral("Diagnostic Tool")).isEmpty());
    }

    void crashLeavesADumpAndTheSignal()
    {
        QProcess child;
        child.start(peerProgram(), {QStringLiteral("-"), QStringLiteral("-"), recordFile(), QStringLiteral("crash")});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        // On Unix QProcess reports the signal number as the exit code of a crashed process, so the
        // process has to die of the original signal after the dump is written.
        QCOMPARE(child.exitCode(), int(SIGSEGV));
        const QStringList dumps = QDir(ClientProcess::crashDumpFolder()).entryList(QDir::Files);
        // The peers of other tests add no dump, because kill() sends SIGKILL, which no handler can
        // catch.
        QCOMPARE(dumps.size(), 1);
        // The version is escaped because a dot in it would otherwise match any character.
        const QRegularExpression name(
            QStringLiteral("^TQLV%1_\\d{14}\\.DMP$").arg(QRegularExpression::escape(YVSInterface::softwareVersion())));
        QVERIFY2(name.match(dumps.first()).hasMatch(), qPrintable(dumps.first()));
        QFile dump(QDir(ClientProcess::crashDumpFolder()).filePath(dumps.first()));
        QVERIFY(dump.open(QIODevice::ReadOnly));
        QVERIFY(dump.size() > 0);
    }
};

QTEST_MAIN(tst_ToolPrograms)
#include "tst_ToolPrograms.moc"
