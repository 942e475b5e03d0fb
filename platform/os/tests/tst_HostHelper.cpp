// The privileged helper's checks and verbs, and the adapter settings store over it.
#include <tqos/netadapters.h>
#include <tqos/netnamespace.h>
#include <tqos/privilegedrunner.h>
#include <tqos/runner.h>
#include <tqos/simstore.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QProcess>
#include <QProcessEnvironment>

#include <sys/stat.h>
#include <unistd.h>

using namespace tqos;

namespace {

// The path is built anew from TQLV_BIN_DIR on each call, so a test that changes that variable also
// changes which helper is found here. With the variable unset the result is "/tqlv-host-helper",
// at the root of the file system, and the check in initTestCase reports it.
QString helper()
{
    return qEnvironmentVariable("TQLV_BIN_DIR") + QStringLiteral("/tqlv-host-helper");
}

// Starts the helper directly, without the runner or pkexec in between, and blocks until it ends. A
// crash, a failed start or a run longer than 30 seconds leaves finished false, and exitCode then
// says nothing, so callers check finished first. A non-zero exit still counts as finished: a
// script that ends with 7 gives finished true and exitCode 7.
RunResult runHelper(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(helper(), args);
    RunResult r;
    r.started = p.waitForStarted(10000);
    r.finished = r.started && p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Creates the parent folders as needed. The permissions are Qt's hex flags, one digit each for
// owner, user, group and others, so 0x6644 gives mode 0644 and 0x7755 gives 0755. A failed QVERIFY
// returns from this function alone: the test is marked failed, but its caller goes on.
void writeFile(const QString& path, const QByteArray& data, QFile::Permissions perms = QFile::Permissions(0x6644))
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
    f.close();
    // Set explicitly because the mode of a new file depends on the umask, and the tests need exact
    // write bits for group and others.
    QVERIFY(f.setPermissions(perms));
}

const QString kClass = QLatin1String(kNetClassGuid);

// Turns an interface name into the key the store's functions take: the class GUID, a backslash and
// the index padded to four digits, so index 7 ends in "\0007". An interface that is not listed
// gives an empty string.
QString driverKeyOf(const QString& ifname)
{
    for (const NetAdapter& a : listAdapters()) {
        if (a.name == ifname)
            return QStringLiteral("%1\\%2").arg(kClass).arg(a.index, 4, 10, QLatin1Char('0'));
    }
    return QString();
}

// Inside a namespace: the store's view of "va", then the jumbo write, as JSON.
int probeStore()
{
    const QString key = driverKeyOf(QStringLiteral("va"));
    QString jumbo, rx;
    // The value is read before the write below, so the report holds the state the interface
    // started with. The empty second argument means the adapter's own key rather than a subkey of
    // it.
    readAdapterKeyValue(key, QString(), QStringLiteral("*JumboPacket"), &jumbo);
    const bool hasRx = readAdapterKeyValue(key, QString(), QStringLiteral("*ReceiveBuffers"), &rx);
    const QStringList options = adapterKeyValueNames(key, QStringLiteral("Ndi\\params\\*JumboPacket\\enum"));
    const bool written = writeAdapterValue(key, QStringLiteral("*JumboPacket"), QStringLiteral("9014"));
    // This write must fail and must also leave the earlier one in place: the read that follows is
    // expected to give 9014, not 70000.
    const bool refused = !writeAdapterValue(key, QStringLiteral("*JumboPacket"), QStringLiteral("70000"));
    QString after;
    readAdapterKeyValue(key, QString(), QStringLiteral("*JumboPacket"), &after);
    // The restart is the last member of the braced list, so it runs after every value above has
    // been read and cannot affect them. Standard output carries nothing but this JSON, because
    // linuxStore parses all of it.
    QTextStream(stdout) << QJsonDocument(QJsonObject{{"jumbo", jumbo}, {"hasRx", hasRx}, {"rx", rx},
                                             {"options", options.join(QLatin1Char(','))}, {"written", written},
                                             {"refused", refused}, {"after", after},
                                             {"restart", restartAdapter(key)}})
                               .toJson();
    return 0;
}

// The runner's answer for the helper of this program's folder, as JSON.
int probeRunner()
{
    // The helper found here is the shell script that runnerChecksHelper placed beside the copied
    // program. It leaves a mark instead of setting an MTU, so the real loopback interface is not
    // touched.
    const RunResult r = PrivilegedRunner::run({QStringLiteral("set-mtu"), QStringLiteral("lo"), QStringLiteral("1500")});
    QTextStream(stdout) << QJsonDocument(QJsonObject{{"started", r.started}, {"err", QString::fromLocal8Bit(r.err)}})
                               .toJson();
    return 0;
}

} // namespace

// The program plays three parts: the test itself, the store's client inside a network namespace
// (--probe-store), and a copy of itself placed beside a helper (--probe-runner). The helper's own
// checks are driven through runHelper, the runner's checks through PrivilegedRunner::run, and the
// store through its public functions. Checks on files work on temporary trees whose owners and
// modes are changed on purpose, and a marker file tells whether a script really ran, whatever the
// exit status says.
class TstHostHelper : public QObject
{
    Q_OBJECT

private slots:
    // A failure or a skip in initTestCase keeps QTest from running the other slots. Root is needed
    // because the cases hand files to another user with chown and expect root's own files to pass.
    void initTestCase()
    {
        QVERIFY2(QFileInfo(helper()).isExecutable(), qPrintable(helper()));
        if (::geteuid() != 0)
            QSKIP("the helper's checks need root to run");
    }

    // Status 7 is the script's own exit status, passed through unchanged, while 2 is the helper's
    // refusal. An empty change leaves the tree as driverScript built it. The pkexec row changes
    // nothing on disk: its reason names /opt/TQLV/Drivers, which shows that the root given by
    // TQLV_ROOT was set aside.
    void driverScript_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reason");
        QTest::newRow("trusted runs, its status kept") << "" << 7 << "";
        QTest::newRow("world-writable script") << "world-writable" << 2 << "writable by everyone";
        QTest::newRow("group-writable folder") << "group-folder" << 2 << "writable by its group";
        QTest::newRow("script not root's") << "not-root" << 2 << "not owned by root";
        QTest::newRow("outside the Drivers folder") << "outside" << 2 << "not a driver script";
        QTest::newRow("a relative step") << "dotdot" << 2 << "not a driver script";
        QTest::newRow("reached through a link") << "link" << 2 << "symbolic link";
        QTest::newRow("a folder, not a file") << "folder" << 2 << "not a regular file";
        QTest::newRow("through pkexec the root is ignored") << "pkexec" << 2 << "/opt/TQLV/Drivers";
    }

    void driverScript()
    {
        QFETCH(QString, change);
        QFETCH(int, status);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString drivers = dir.path() + QStringLiteral("/CommonFiles/TQLV/Drivers");
        const QString marker = dir.path() + QStringLiteral("/ran");
        QString script = drivers + QStringLiteral("/GigE/install.sh");
        // The script leaves three separate traces: the marker proves that it ran, the printed line
        // proves that its output is passed on, and 7 is a status that cannot be mistaken for
        // success or for the refusal status 2.
        writeFile(script, "echo ran > '" + marker.toUtf8() + "'\necho output line\nexit 7\n");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // TQLV_ROOT makes the temporary tree the root in which the helper looks for Drivers.
        // TQLV_COMMONFILES_DIR is removed so that a value from the environment the test was
        // started in does not reach the helper.
        env.insert(QStringLiteral("TQLV_ROOT"), dir.path());
        env.remove(QStringLiteral("TQLV_COMMONFILES_DIR"));
        // Each branch changes one property of a tree that would otherwise pass, so the expected
        // reason can come from that change alone. Mode 0646 adds write permission for others but
        // not for the group, which keeps this row apart from the group-writable one.
        if (change == "world-writable")
            QVERIFY(::chmod(QFile::encodeName(script), 0646) == 0);
        else if (change == "group-folder")
            QVERIFY(::chmod(QFile::encodeName(drivers), 0775) == 0);
        else if (change == "not-root")
            QVERIFY(::chown(QFile::encodeName(script), 65534, 65534) == 0);
        else if (change == "outside") {
            script = dir.path() + QStringLiteral("/install.sh");
            writeFile(script, "echo ran > '" + marker.toUtf8() + "'\n");
        } else if (change == "dotdot")
            script = drivers + QStringLiteral("/GigE/../GigE/install.sh");
        else if (change == "link") {
            // The link's target is a regular file of root's with mode 0644, so the link itself is
            // what the helper has to object to.
            const QString real = dir.path() + QStringLiteral("/real.sh");
            writeFile(real, "echo ran > '" + marker.toUtf8() + "'\n");
            QVERIFY(QFile::remove(script));
            QVERIFY(QFile::link(real, script));
        } else if (change == "folder") {
            // A folder takes the script's exact path, so the path still exists and has the right
            // name, and its type is the difference.
            QVERIFY(QFile::remove(script));
            QVERIFY(QDir().mkpath(script));
        } else if (change == "pkexec")
            env.insert(QStringLiteral("PKEXEC_UID"), QStringLiteral("1000"));

        const RunResult r = runHelper({QStringLiteral("run-driver-script"), script}, env);
        QVERIFY(r.finished);
        QCOMPARE(r.exitCode, status);
        // The marker must exist exactly when the helper did not refuse. This catches a helper that
        // reports status 2 but has already run the script.
        QCOMPARE(QFileInfo::exists(marker), status != 2);
        if (status == 2)
            QVERIFY2(QString::fromLocal8Bit(r.err).contains(reason), r.err.constData());
        else
            QCOMPARE(r.out, QByteArray("output line\n"));
    }

    // A helper anybody but root could have swapped is never run as root, wherever
    // it was found; a tree only root can change passes.
    void runnerChecksHelper_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("reason"); // empty: the helper runs
        QTest::newRow("root's tree runs") << "" << "";
        QTest::newRow("folder of another user") << "user-folder" << "not owned by root";
        QTest::newRow("helper of another user") << "user-helper" << "not owned by root";
        QTest::newRow("group-writable helper") << "group-helper" << "writable by its group";
        QTest::newRow("world-writable folder above") << "world-folder" << "writable by everyone";
        QTest::newRow("link into a user's folder") << "link" << "not owned by root";
        QTest::newRow("beside the program, in a user's folder") << "beside" << "not owned by root";
        QTest::newRow("link to a shell, in a root folder") << "shell-link" << "a link to another program";
        // The folder's owner and the link to a shell are both grounds for refusal here. The
        // expected text is the one about ownership, so the order in which the runner makes these
        // checks matters to this row.
        QTest::newRow("link to a shell, in a user's folder") << "user-shell-link" << "not owned by root";
        QTest::newRow("a root program that is not the helper") << "not-helper" << "does not answer as the helper";
    }

    void runnerChecksHelper()
    {
        QFETCH(QString, change);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // QTemporaryDir makes its folder with mode 0700. Opening it to 0755 lets others read and
        // enter it but not write, so the row without a change still describes a tree that root
        // alone can alter.
        QVERIFY(::chmod(QFile::encodeName(dir.path()), 0755) == 0);
        const QString bin = dir.path() + QStringLiteral("/suite/bin");
        const QString marker = dir.path() + QStringLiteral("/ran");
        const QString fake = bin + QStringLiteral("/tqlv-host-helper");
        // A stand-in that answers as the helper does, then leaves its mark when run.
        const QByteArray answer = change == "not-helper" ? "" : "echo tqlv-host-helper; ";
        // The --identity question ends before the marker is written, so a marker proves that the
        // verb was run and not merely that the runner asked who the program is. For "not-helper"
        // the answer is left out but the exit status stays 0, so the runner has to judge by the
        // output.
        const QByteArray body = "#!/bin/sh\nif [ \"$1\" = --identity ]; then " + answer + "exit 0; fi\necho ran > '"
            + marker.toUtf8() + "'\n";
        writeFile(fake, body, QFile::Permissions(0x7755));
        if (change == "shell-link" || change == "user-shell-link") {
            // As root, the shell would run a script named like the verb from the working folder.
            QVERIFY(QFile::remove(fake));
            QVERIFY(QFile::link(QStringLiteral("/bin/sh"), fake));
            writeFile(dir.path() + QStringLiteral("/set-mtu"), "echo ran > '" + marker.toUtf8() + "'\n");
        }
        // Restores the working folder when the test function returns, including the early return
        // of a failed QVERIFY. It is declared after the QTemporaryDir and so destroyed before it,
        // which means the process has left the folder by the time that is deleted.
        struct WorkingFolder {
            const QString saved = QDir::currentPath();
            ~WorkingFolder() { QDir::setCurrent(saved); }
        } workingFolder;
        QVERIFY(QDir::setCurrent(dir.path()));
        // User 65534 stands for any user but root. In the folder cases the helper file or link in
        // it stays root's: whoever owns a folder can replace what is inside, so the folder's owner
        // has to count as well.
        if (change == "user-folder" || change == "beside" || change == "user-shell-link")
            QVERIFY(::chown(QFile::encodeName(bin), 65534, 65534) == 0);
        else if (change == "user-helper")
            QVERIFY(::chown(QFile::encodeName(fake), 65534, 65534) == 0);
        else if (change == "group-helper")
            QVERIFY(::chmod(QFile::encodeName(fake), 0775) == 0);
        else if (change == "world-folder")
            QVERIFY(::chmod(QFile::encodeName(dir.path() + QStringLiteral("/suite")), 0777) == 0);
        else if (change == "link") {
            // Both the link and the file it points to belong to root here, and only the target's
            // folder is the user's. A check that looked at the link's own folder, or at the target
            // file alone, would let this through.
            const QString user = dir.path() + QStringLiteral("/home");
            writeFile(user + QStringLiteral("/tqlv-host-helper"), body, QFile::Permissions(0x7755));
            QVERIFY(::chown(QFile::encodeName(user), 65534, 65534) == 0);
            QVERIFY(QFile::remove(fake));
            QVERIFY(QFile::link(user + QStringLiteral("/tqlv-host-helper"), fake));
        }

        bool started = false;
        QString err;
        if (change == "beside") {
            // A copy of this program beside the helper, with no $TQLV_BIN_DIR to fall back on.
            const QString copy = bin + QStringLiteral("/probe");
            // The runner also looks for the helper in its own program's folder, so the program has
            // to be really located in bin. A copy does that, where a link could be resolved back
            // to the original place.
            QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.remove(QStringLiteral("TQLV_BIN_DIR"));
            // The copy finds its libraries where the original does.
            env.insert(QStringLiteral("LD_LIBRARY_PATH"), qEnvironmentVariable("TQLV_BIN_DIR"));
            p.setProcessEnvironment(env);
            p.start(copy, {QStringLiteral("--probe-runner")});
            QVERIFY(p.waitForFinished(30000));
            const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
            // A missing member would read as false below and look just like a refusal. Requiring
            // the key first tells a probe that failed to report from one that reported started as
            // false.
            QVERIFY2(o.contains("started"), p.readAllStandardError().constData());
            started = o.value("started").toBool();
            err = o.value("err").toString();
        } else {
            // The variable is put back right after the call and before the checks, because a
            // failed check returns at once and later tests find the real helper through it.
            const QByteArray saved = qgetenv("TQLV_BIN_DIR");
            qputenv("TQLV_BIN_DIR", QFile::encodeName(bin));
            const RunResult r = PrivilegedRunner::run({QStringLiteral("set-mtu"), QStringLiteral("lo"), QStringLiteral("1500")});
            qputenv("TQLV_BIN_DIR", saved);
            started = r.started;
            err = QString::fromLocal8Bit(r.err);
            if (reason.isEmpty())
                QVERIFY(r.ok());
        }
        // An empty reason means the helper should run, so started and the marker must both be true
        // then and both false otherwise. In the refused rows neither the helper nor the shell
        // behind a link may have run the verb.
        QCOMPARE(started, reason.isEmpty());
        QCOMPARE(QFileInfo::exists(marker), reason.isEmpty());
        if (!reason.isEmpty())
            QVERIFY2(err.contains(QStringLiteral("is not run as root")) && err.contains(reason), qPrintable(err));
    }

    // write-env writes only what an environment.d file holds as it stands: systemd's own
    // generator reads back every value, and no value runs into the next entry.
    void writeEnvKeepsToTheFormat_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("reason"); // empty: written
        QTest::newRow("a path with a blank and a reference") << "/opt/TQLV lib:${YVCAM_COMMON_RUNENV}" << "";
        // The C++ literal stands for /opt/a followed by one backslash. At the end of a line in the
        // file, that backslash would join the next line to the value.
        QTest::newRow("trailing backslash swallows the next entry") << "/opt/a\\" << "a quote or a backslash";
        QTest::newRow("backslash inside") << "C:\\TQLV" << "a quote or a backslash";
        QTest::newRow("stray double quote") << "/opt/\"a" << "a quote or a backslash";
        QTest::newRow("stray single quote") << "it's" << "a quote or a backslash";
        QTest::newRow("leading blank") << " /opt/a" << "begins or ends with a blank";
        QTest::newRow("trailing tab") << "/opt/a\t" << "begins or ends with a blank";
        QTest::newRow("a second line") << "/a\nLD_PRELOAD=/tmp/x.so" << "one line";
    }

    void writeEnvKeepsToTheFormat()
    {
        QFETCH(QString, value);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // TQLV_SYSROOT sends the drop-in to the temporary tree instead of the machine's /etc.
        // PKEXEC_UID is removed because driverScript shows that, with it set, the helper ignores a
        // root given through the environment.
        env.insert(QStringLiteral("TQLV_SYSROOT"), dir.path());
        env.remove(QStringLiteral("PKEXEC_UID"));
        // Only etc is made here. The environment.d folder below it is left for the helper to
        // create when it writes the drop-in.
        QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("/etc")));
        // Two pairs go into one call. When the first value is refused, the valid second pair must
        // not be written either, and when it is accepted, the second entry must come back as a
        // line of its own, which shows that the first did not run into it.
        const RunResult r = runHelper(
            {"write-env", "YVCAM_COMMON_RUNENV", value, "YVCAM_GIGE_DEBUG_HEARTBEAT", "1"}, env);
        QVERIFY(r.finished);
        const QString dropIn = dir.path() + QStringLiteral("/etc/environment.d/60-tqlv.conf");
        if (!reason.isEmpty()) {
            QCOMPARE(r.exitCode, int(PrivilegedRunner::kRefused));
            QVERIFY2(QString::fromLocal8Bit(r.err).contains(reason), r.err.constData());
            QVERIFY(!QFileInfo::exists(dropIn));
            return;
        }
        QVERIFY2(r.exitCode == 0, r.err.constData());
        const QString generator
            = QStringLiteral("/usr/lib/systemd/user-environment-generators/30-systemd-environment-d-generator");
        if (!QFileInfo(generator).isExecutable())
            QSKIP("systemd's environment.d generator is not installed");
        // The drop-in read as a user's own environment.d, with nothing else set.
        QProcessEnvironment clean;
        // The generator looks for environment.d below XDG_CONFIG_HOME, so naming the temporary etc
        // makes it read the file just written. The otherwise empty environment also leaves
        // YVCAM_COMMON_RUNENV unset, which the expected value below depends on.
        clean.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path() + QStringLiteral("/etc"));
        QProcess p;
        p.setProcessEnvironment(clean);
        p.start(generator, QStringList());
        QVERIFY(p.waitForFinished(10000));
        const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
        // The reference expands to nothing, so "/opt/TQLV lib:${YVCAM_COMMON_RUNENV}" comes back
        // as "/opt/TQLV lib:", in quotes because of the blank. Looking for the line among the
        // others lets the generator print further entries.
        QVERIFY2(lines.contains(QStringLiteral("YVCAM_COMMON_RUNENV=\"/opt/TQLV lib:\"")), qPrintable(lines.join('|')));
        QVERIFY2(lines.contains(QStringLiteral("YVCAM_GIGE_DEBUG_HEARTBEAT=1")), qPrintable(lines.join('|')));
    }

    // write-env puts into every user's environment only folders that root alone can
    // change, all the way up (%U a user's folder, %R one of root's).
    void writeEnvNamesOnlyRootsFolders_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("reason"); // empty: written
        // Nothing named TQLV is created below %R, so this row requires that a folder which does
        // not exist yet is accepted on the strength of the folders above it.
        QTest::newRow("root's runtime, not made yet") << "PATH" << "%R/TQLV/Runtime/x86_64:${PATH}" << "";
        QTest::newRow("root's folders and a reference") << "YVCAM_GENICAM_CLPROTOCOL" << "/opt:%R:$YVCAM_GENICAM_CLPROTOCOL" << "";
        QTest::newRow("a user's folder first in PATH") << "PATH" << "%U/TQLV/Runtime/x86_64:${PATH}" << "not owned by root";
        QTest::newRow("a user's GenTL folder") << "GENICAM_GENTL64_PATH" << "%U/x86_64:${GENICAM_GENTL64_PATH}"
                                               << "not owned by root";
        QTest::newRow("a user's development folder") << "YVCAM_COMMON_RUNENV" << "%U/Development" << "not owned by root";
        QTest::newRow("a group-writable folder above") << "PATH" << "%G/x86_64:${PATH}" << "writable by its group";
        QTest::newRow("through a link to a user's folder") << "PATH" << "%R/link/x86_64:${PATH}" << "symbolic link";
        QTest::newRow("a relative step") << "PATH" << "%R/../x86_64:${PATH}" << "relative step";
        QTest::newRow("a relative folder") << "PATH" << "bin:${PATH}" << "not an absolute path";
        QTest::newRow("an empty entry") << "PATH" << "/opt::${PATH}" << "empty entry";
        // The entry starts with a reference instead of a slash and so counts as not absolute. In
        // the next row the slash comes first, and the refusal is about the variable inside the
        // folder. A reference passes when it is a whole entry and names the variable being set, as
        // ${PATH} does in PATH.
        QTest::newRow("another variable's folder") << "PATH" << "${HOME}/bin:${PATH}" << "not an absolute path";
        QTest::newRow("a variable inside a folder") << "PATH" << "/opt/${HOME}:${PATH}" << "names a variable";
    }

    void writeEnvNamesOnlyRootsFolders()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(::chmod(QFile::encodeName(dir.path()), 0755) == 0);
        const QString user = dir.path() + QStringLiteral("/home");
        const QString root = dir.path() + QStringLiteral("/root");
        const QString group = dir.path() + QStringLiteral("/group");
        for (const QString& folder : {user, root, group, dir.path() + QStringLiteral("/sys/etc")})
            QVERIFY(QDir().mkpath(folder));
        // The three folders differ in one respect each: home belongs to another user, group stays
        // root's but has mode 0775, and root is left alone apart from the link to home made in it.
        QVERIFY(::chown(QFile::encodeName(user), 65534, 65534) == 0);
        QVERIFY(::chmod(QFile::encodeName(group), 0775) == 0);
        QVERIFY(QFile::link(user, root + QStringLiteral("/link")));
        value.replace(QStringLiteral("%U"), user).replace(QStringLiteral("%R"), root).replace(QStringLiteral("%G"), group);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TQLV_SYSROOT"), dir.path() + QStringLiteral("/sys"));
        env.remove(QStringLiteral("PKEXEC_UID"));
        // The valid pair comes first here, the reverse of the order in writeEnvKeepsToTheFormat. A
        // refusal of the second pair must still leave no file, so all values have to be checked
        // before the first is written.
        const RunResult r = runHelper({"write-env", "YVCAM_GIGE_DEBUG_HEARTBEAT", "60000", name, value}, env);
        QVERIFY(r.finished);
        QFile dropIn(dir.path() + QStringLiteral("/sys/etc/environment.d/60-tqlv.conf"));
        if (!reason.isEmpty()) {
            QCOMPARE(r.exitCode, int(PrivilegedRunner::kRefused));
            // The message must also name the variable, as in "PATH: ", because one call can carry
            // several pairs.
            QVERIFY2(QString::fromLocal8Bit(r.err).contains(name + QStringLiteral(": ")) && r.err.contains(reason.toUtf8()),
                r.err.constData());
            QVERIFY(!dropIn.exists());
            return;
        }
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QVERIFY(dropIn.open(QIODevice::ReadOnly));
        // The whole content is compared: one line for each pair, in the order of the arguments,
        // each ending in a newline. References such as ${PATH} stay unexpanded in the file and are
        // left to whoever reads it.
        QCOMPARE(dropIn.readAll(), "YVCAM_GIGE_DEBUG_HEARTBEAT=60000\n" + (name + '=' + value).toUtf8() + '\n');
    }

    void badRequests_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no verb") << QStringList();
        QTest::newRow("unknown verb") << QStringList{"reboot"};
        QTest::newRow("missing arguments") << QStringList{"set-mtu", "lo"};
        QTest::newRow("script path missing") << QStringList{"run-driver-script"};
    }

    // These requests fail on their arguments alone, so they need no temporary tree. The refusal
    // must carry its own status and also some text on standard error, since a bare status would
    // not tell the caller what was wrong.
    void badRequests()
    {
        QFETCH(QStringList, args);
        const RunResult r = runHelper(args);
        QVERIFY(r.finished);
        QCOMPARE(r.exitCode, PrivilegedRunner::kRefused);
        QVERIFY(!r.err.isEmpty());
    }

    // The adapter verbs on a veth pair of a namespace of the test's own.
    void adapterVerbs()
    {
        if (!NetNamespace::unavailableReason().isEmpty())
            QSKIP(qPrintable(NetNamespace::unavailableReason()));
        NetNamespace ns(QStringLiteral("helper"));
        QVERIFY2(ns.isValid(), qPrintable(ns.lastError()));
        QVERIFY2(ns.ip({"link", "add", "va", "type", "veth", "peer", "name", "vb"}), qPrintable(ns.lastError()));

        // NetNamespace::exec reports success or failure, so a row's status is compared as zero or
        // not zero, and the reason is looked up in the error text the namespace kept.
        struct Case {
            QStringList args;
            int status;
            const char* reason;
        };
        // The values 0 and 65536 are the near misses at both ends of the range, "9000x" shows that
        // a number with trailing text is not cut down to 9000, and "../va" shows that a name
        // cannot step out of its place in a path. The accepted row is last because the MTU read
        // after the loop expects its 9000.
        const Case cases[] = {
            {{"set-mtu", "nosuch0", "1500"}, 2, "no interface"},
            {{"set-mtu", "../va", "1500"}, 2, "no interface"},
            {{"set-mtu", "va", "0"}, 2, "outside"},
            {{"set-mtu", "va", "65536"}, 2, "outside"},
            {{"set-mtu", "va", "-1"}, 2, "outside"},
            {{"set-mtu", "va", "9000x"}, 2, "outside"},
            {{"set-rings", "nosuch0", "1", "-"}, 2, "no interface"},
            {{"set-mtu", "va", "9000"}, 0, ""},
        };
        for (const Case& c : cases) {
            QByteArray out;
            const bool ok = ns.exec(QStringList{helper()} + c.args, &out);
            QCOMPARE(ok, c.status == 0);
            if (c.status != 0)
                QVERIFY2(ns.lastError().contains(QLatin1String(c.reason)), qPrintable(ns.lastError()));
        }
        QByteArray mtu;
        // The value comes from the kernel and not from the helper's own report, so a helper that
        // claimed success without setting anything would fail here.
        QVERIFY(ns.exec({"cat", "/sys/class/net/va/mtu"}, &mtu));
        QCOMPARE(mtu.trimmed(), QByteArray("9000"));

        // Rings: veth has none on some kernels; then the verb refuses, else it checks the range.
        QByteArray rings;
        const bool hasRings = ns.exec({"ethtool", "-g", "va"}, &rings);
        const bool refused = !ns.exec({helper(), "set-rings", "va", hasRings ? "100000" : "1", "-"});
        QVERIFY(refused);
    }

    // The store over the real kernel: the test itself, run inside the namespace as root,
    // reaches the helper through the runner.
    void linuxStore()
    {
        if (!NetNamespace::unavailableReason().isEmpty())
            QSKIP(qPrintable(NetNamespace::unavailableReason()));
        NetNamespace ns(QStringLiteral("store"));
        QVERIFY2(ns.isValid(), qPrintable(ns.lastError()));
        QVERIFY(ns.ip({"link", "add", "va", "type", "veth", "peer", "name", "vb"}));
        QByteArray out;
        // A process sees the interfaces of its own network namespace, so the store cannot be asked
        // from this one. This same program is started again inside the namespace, where main hands
        // over to probeStore, and the answers come back as JSON.
        QVERIFY2(ns.exec({QCoreApplication::applicationFilePath(), QStringLiteral("--probe-store")}, &out),
            qPrintable(ns.lastError()));
        const QJsonObject o = QJsonDocument::fromJson(out).object();
        // The store's jumbo value counts the 14 bytes of the Ethernet header: a new veth has an
        // MTU of 1500, which gives 1514. For the same reason the 9014 written by the probe shows
        // up as an MTU of 9000 at the end of this test.
        QCOMPARE(o.value("jumbo").toString(), QStringLiteral("1514"));
        QCOMPARE(o.value("options").toString(), QStringLiteral("1514,4088,9014"));
        QVERIFY(o.value("written").toBool());
        QVERIFY(o.value("refused").toBool());
        QCOMPARE(o.value("after").toString(), QStringLiteral("9014"));
        QVERIFY(o.value("restart").toBool());
        QByteArray mtu;
        QVERIFY(ns.exec({"cat", "/sys/class/net/va/mtu"}, &mtu));
        QCOMPARE(mtu.trimmed(), QByteArray("9000"));
    }

    // The same store functions over simulated data in a temporary folder, chosen by the two
    // environment variables. SimStore takes the full registry path, while the adapter functions
    // take the part below the class root, so key serves both once classRoot is put in front.
    void simulatedStore()
    {
        QTemporaryDir dir;
        qputenv("TQLV_SIMROOT", dir.path().toUtf8());
        qputenv("TQLV_PLATFORM_ADAPTERS", "sim");
        const QString classRoot = QStringLiteral("HKLM\\SYSTEM\\CurrentControlSet\\Control\\Class\\");
        const QString key = kClass + QStringLiteral("\\0007");
        const QString enumKey = classRoot + key + QStringLiteral("\\Ndi\\params\\*JumboPacket\\enum");
        QVERIFY(SimStore::writeValue(classRoot + key, QStringLiteral("*JumboPacket"), SimValue::fromString("1514")));
        // The options are written out of numerical order on purpose: the list read back must keep
        // the order of writing, which a sorted list would not.
        for (const char* option : {"9014", "1514", "4088"})
            QVERIFY(SimStore::writeValue(enumKey, QLatin1String(option), SimValue::fromString("x")));

        // The path is spelled with other letter case than it was written with, since key names
        // must match without regard to case, as in the Windows registry. The value name is tested
        // the same way further down.
        QCOMPARE(adapterKeyValueNames(key, QStringLiteral("ndi\\PARAMS\\*jumbopacket\\enum")),
            (QStringList{"9014", "1514", "4088"}));
        QVERIFY(adapterKeyExists(key, QString()));
        QVERIFY(!adapterKeyExists(key, QStringLiteral("Ndi\\savedparams")));
        QVERIFY(writeAdapterValue(key, QStringLiteral("*JumboPacket"), QStringLiteral("9014")));
        QString v;
        QVERIFY(readAdapterKeyValue(key, QString(), QStringLiteral("*jumbopacket"), &v));
        QCOMPARE(v, QStringLiteral("9014"));
        // No key ends in 0099, so the write has to fail instead of creating an adapter that does
        // not exist. The restart below is held to the same rule.
        QVERIFY(!writeAdapterValue(kClass + QStringLiteral("\\0099"), QStringLiteral("*JumboPacket"), "9014"));

        QVERIFY(restartAdapter(key));
        QVERIFY(!restartAdapter(kClass + QStringLiteral("\\0099")));
        QFile log(dir.path() + QStringLiteral("/Adapters.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The log must hold exactly one line, which also proves that the refused restart of 0099
        // left no entry.
        QCOMPARE(log.readAll(), "restart " + key.toUtf8() + '\n');
        qunsetenv("TQLV_PLATFORM_ADAPTERS");
        qunsetenv("TQLV_SIMROOT");
    }
};

// The probe switches are handled before QTest sees the arguments, because it would reject them as
// unknown options and its own output would mix with the JSON. The application object comes first
// in every mode, since applicationFilePath needs it.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--probe-store") == 0)
        return probeStore();
    if (argc > 1 && qstrcmp(argv[1], "--probe-runner") == 0)
        return probeRunner();
    TstHostHelper test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_HostHelper.moc"
