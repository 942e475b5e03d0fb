/*
 * Exercises messages between programs over local sockets, with both ends inside one process. A
 * window and a YVSNativeEventFilter listening under a tool name form the receiving end, and the
 * YVSInterface functions are the sending end. Since the filter answers from the test's own thread,
 * requests run on a worker thread while the test thread keeps processing events until the reply is
 * in. The last test covers the choice of the socket folder, which is steered by process-wide
 * environment variables and by folder owners and modes.
 */
#include "YVSInterface.h"
#include "YVSNativeEventFilter.h"

#include <QTest>
#include <QFuture>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <QLocalServer>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class ToolWindow : public QWidget
{
public:
    int languageEvents = 0;

protected:
    void customEvent(QEvent* e) override
    {
        // Custom events of other types are not counted, so the tests can compare the exact number
        // of language changes.
        if (e->type() == QEvent::Type(YVSNativeEventFilter::LanguageChangeEventType))
            ++languageEvents;
    }
};

} // namespace

class tst_YVSNativeEventFilter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void messagesReachTheWindow();
    void absentToolIsFalse();
    void secondCopyDoesNotStealTheSocket();
    void windowsAreFoundByTheirExactTitle();
    void aHungProgramIsSkippedAndTimesOut();
    void runtimeFolderIsTheUsersOwn();

private:
    // The server runs in this thread, so the request must come from another.
    static QString requestFromWorker(const QString& name, const QString& verb);
    template <typename F> static auto fromWorker(F f) -> decltype(f())
    {
        QFuture<decltype(f())> future = QtConcurrent::run(f);
        // Blocking on the future here would stop the event loop that has to answer the request,
        // and the worker would wait in vain. Events are therefore processed in slices of up to 10
        // ms until the worker is done.
        while (!future.isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return future.result();
    }
    QScopedPointer<QTemporaryDir> m_root;
};

void tst_YVSNativeEventFilter::init()
{
    m_root.reset(new QTemporaryDir);
    // Set again before each test, which also undoes the unsetting in runtimeFolderIsTheUsersOwn().
    qputenv("TQLV_ROOT", m_root->path().toUtf8());
}

QString tst_YVSNativeEventFilter::requestFromWorker(const QString& name, const QString& verb)
{
    QFuture<QString> f = QtConcurrent::run([name, verb] {
        // TITLE is answered with text, the other verbs with success or failure. The latter is
        // turned into "true" or "false" so that one string result serves both.
        if (verb == "TITLE")
            return YVSInterface::toolRequest(name, verb);
        return YVSInterface::sendToolMessage(name, verb) ? QString("true") : QString("false");
    });
    while (!f.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return f.result();
}

void tst_YVSNativeEventFilter::messagesReachTheWindow()
{
    ToolWindow window;
    window.setWindowTitle("IP Configurator");
    window.show();
    // Created on the heap so that it can be deleted before the end of the test, to see what a
    // sender gets afterwards.
    YVSNativeEventFilter* filter = new YVSNativeEventFilter(&window, "TQ_Ip_Configurator");
    qApp->installNativeEventFilter(filter);
    QVERIFY(filter->isListening());
    QVERIFY(QFileInfo(YVSInterface::toolSocketPath("TQ_Ip_Configurator")).exists());
    // An empty set of flags means that neither the group nor others may read the folder with the
    // sockets.
    QCOMPARE(QFileInfo(YVSInterface::runtimePath()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
        QFile::Permissions());

    QCOMPARE(requestFromWorker("TQ_Ip_Configurator", "TITLE"), QString("IP Configurator"));
    QCOMPARE(requestFromWorker("TQ_Ip_Configurator", "LANG"), QString("true"));
    // The reply may reach the sender before the window has handled its event, so the count is
    // polled instead of read once. The same goes for closing the window below.
    QTRY_COMPARE(window.languageEvents, 1);
    QCOMPARE(requestFromWorker("TQ_Ip_Configurator", "RAISE"), QString("true"));
    QVERIFY(window.isVisible());
    QCOMPARE(requestFromWorker("TQ_Ip_Configurator", "CLOSE"), QString("true"));
    QTRY_VERIFY(!window.isVisible());

    qApp->removeNativeEventFilter(filter);
    delete filter;
    // Nobody listens under the name any more, so no answer is needed from this thread and the call
    // can be made directly.
    QVERIFY(!YVSInterface::sendToolMessage("TQ_Ip_Configurator", "LANG", 500));
}

void tst_YVSNativeEventFilter::absentToolIsFalse()
{
    QVERIFY(!YVSInterface::sendToolMessage("TQ_LogViewer", "LANG", 500));
    // Joined to the socket folder as it stands, this name would point one level above it; it must
    // fail like an absent tool.
    QVERIFY(!YVSInterface::sendToolMessage("../escape", "LANG", 500));
}

void tst_YVSNativeEventFilter::secondCopyDoesNotStealTheSocket()
{
    ToolWindow first;
    first.setWindowTitle("first");
    ToolWindow second;
    // Declared after the windows, the filters are destroyed before the windows they were given.
    YVSNativeEventFilter a(&first, "TQ_System_Info");
    QVERIFY(a.isListening());
    YVSNativeEventFilter b(&second, "TQ_System_Info");
    QVERIFY(!b.isListening());
    // The second window has no title, so the answer "first" shows that the first filter still owns
    // the name.
    QCOMPARE(requestFromWorker("TQ_System_Info", "TITLE"), QString("first"));
}

void tst_YVSNativeEventFilter::windowsAreFoundByTheirExactTitle()
{
    ToolWindow english;
    english.setWindowTitle("Log Viewer");
    ToolWindow chinese;
    chinese.setWindowTitle(QString::fromUtf8("日志查看工具"));
    // Minimized so that raiseWindow() further down has a state to undo.
    chinese.showMinimized();
    YVSNativeEventFilter a(&english, "LogViewer");
    YVSNativeEventFilter b(&chinese, "OtherLogViewer");
    QVERIFY(a.isListening() && b.isListening());

    using YVSInterface::findToolWindow;
    // The result is the tool name given to the filter, not the title. The title must match in full
    // and in case: "Log" and "log viewer" find nothing.
    QCOMPARE(fromWorker([] { return findToolWindow("Log Viewer"); }), QString("LogViewer"));
    QCOMPARE(fromWorker([] { return findToolWindow("Log"); }), QString());
    QCOMPARE(fromWorker([] { return findToolWindow("log viewer"); }), QString());
    // Both titles belong to an open window here, and the first argument wins. In the next check
    // the first title is unknown, so the second one decides.
    QCOMPARE(fromWorker([] { return findToolWindow(QString::fromUtf8("日志查看工具"), "Log Viewer"); }),
        QString("OtherLogViewer"));
    QCOMPARE(fromWorker([] { return findToolWindow("No Such Title", "Log Viewer"); }), QString("LogViewer"));
    // The GUI thread serves its own sockets, so it cannot ask them.
    QCOMPARE(findToolWindow("Log Viewer"), QString());

    QVERIFY(fromWorker([] { return YVSInterface::sendWindowMessage("OtherLogViewer", 2048, 0, 0); }));
    QTRY_COMPARE(chinese.languageEvents, 1);
    QVERIFY(fromWorker([] { return YVSInterface::raiseWindow("OtherLogViewer"); }));
    // Checked without polling: the window must be restored by the time the worker's call has
    // returned.
    QVERIFY(!chinese.isMinimized());
    QVERIFY(!fromWorker([] { return YVSInterface::raiseWindow("Nobody"); }));
}

void tst_YVSNativeEventFilter::aHungProgramIsSkippedAndTimesOut()
{
    // A server that accepts but never answers, listening in a thread of its own.
    QThread hungThread;
    QLocalServer* hung = new QLocalServer;
    // The name sorts before "SystemInfo", so a search in name order meets the silent server first
    // and has to get past it.
    QVERIFY(hung->listen(YVSInterface::toolSocketPath("AHungTool")));
    // Has to be called from the thread the server currently belongs to, and works because the
    // server has no parent.
    hung->moveToThread(&hungThread);
    // The server now belongs to the other thread, so it is deleted there as that thread finishes.
    connect(&hungThread, &QThread::finished, hung, &QObject::deleteLater);
    hungThread.start();

    ToolWindow window;
    window.setWindowTitle("System Information");
    YVSNativeEventFilter filter(&window, "SystemInfo");
    QCOMPARE(fromWorker([] { return YVSInterface::findToolWindow("System Information"); }), QString("SystemInfo"));
    QVERIFY(!fromWorker([] { return YVSInterface::sendWindowMessage("AHungTool", 2048, 0, 0, 300); }));
    QVERIFY(!fromWorker([] { return YVSInterface::raiseWindow("AHungTool", 300); }));
    hungThread.quit();
    // A QThread object must not be destroyed while its thread still runs, so the end is awaited
    // before hungThread goes out of scope.
    hungThread.wait();
}

// The sockets' folder is this user's own and private, or none: never a shared
// fallback such as "/tqlv", never a folder another user made or others may enter.
void tst_YVSNativeEventFilter::runtimeFolderIsTheUsersOwn()
{
    qunsetenv("TQLV_ROOT");
    // The environment outlives this test, so the old values are kept and put back at the end.
    const QByteArray savedXdg = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qunsetenv("XDG_RUNTIME_DIR");
    const QString own = m_root->path() + "/own";
    const QString open = m_root->path() + "/open";
    const QString foreign = m_root->path() + "/foreign";
    QVERIFY(QDir().mkpath(own) && QDir().mkpath(open) && QDir().mkpath(foreign));
    QVERIFY(::chmod(QFile::encodeName(own), 0700) == 0);
    QVERIFY(::chmod(QFile::encodeName(open), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(foreign), 0700) == 0);
    const bool root = ::geteuid() == 0;
    // Giving a folder to another user takes root rights. Without them "foreign" stays the user's
    // own with mode 0700, which is why the table expects it to be used when not root.
    if (root)
        QVERIFY(::chown(QFile::encodeName(foreign), 65534, 65534) == 0);

    struct Case {
        QString folder;
        bool used;
    };
    const QList<Case> cases{{own, true}, {open, false}, {foreign, !root}};
    for (const Case& c : cases) {
        qputenv("TQLV_RUNTIME_DIR", QFile::encodeName(c.folder));
        // A refused folder gives an empty path, and the socket path is then empty too. An accepted
        // one is used as it is, without a subfolder.
        QCOMPARE(YVSInterface::runtimePath(), c.used ? c.folder : QString());
        QCOMPARE(YVSInterface::toolSocketPath("TQ_Ip_Configurator").isEmpty(), !c.used);
    }
    QCOMPARE(QFileInfo(open).permissions() & QFile::ReadOther, QFile::ReadOther); // left as it was

    // XDG_RUNTIME_DIR only when it is the user's own and 0700; else the private folder
    // below the temporary one.
    qunsetenv("TQLV_RUNTIME_DIR");
    if (root) {
        // Qt's fallback runtime folder lies below the temporary path and carries the user's name,
        // so it becomes runtime-root inside the test's directory.
        qputenv("TMPDIR", QFile::encodeName(m_root->path()));
        const QString shared = m_root->path() + "/shared-run";
        QVERIFY(QDir().mkpath(shared));
        QVERIFY(::chmod(QFile::encodeName(shared), 0777) == 0);
        QVERIFY(::chown(QFile::encodeName(shared), 65534, 65534) == 0);
        // The first folder belongs to another user and is open to everyone; the second is the
        // user's own but readable by others. Either one must be passed over and left without a
        // tqlv folder.
        for (const QString& xdg : {shared, open}) {
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(xdg));
            QCOMPARE(YVSInterface::runtimePath(), m_root->path() + "/runtime-root/tqlv");
            QVERIFY(!QFileInfo::exists(xdg + "/tqlv"));
        }
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(own));
        QCOMPARE(YVSInterface::runtimePath(), own + "/tqlv");
        qunsetenv("XDG_RUNTIME_DIR");
    }

    // No XDG_RUNTIME_DIR, and Qt's own fallback below the temporary folder is another user's.
    if (root) {
        qputenv("TMPDIR", QFile::encodeName(m_root->path()));
        const QString qtFallback = m_root->path() + "/runtime-root";
        QVERIFY(QDir().mkpath(qtFallback));
        // This has to come after the checks above, which expect the same runtime-root folder to be
        // usable.
        QVERIFY(::chown(QFile::encodeName(qtFallback), 65534, 65534) == 0);
        QCOMPARE(YVSInterface::runtimePath(), QString());
        ToolWindow window;
        YVSNativeEventFilter filter(&window, "TQ_Ip_Configurator");
        QVERIFY(!filter.isListening());
        // An empty folder joined with "/tqlv" would give this very path, and root would be able to
        // create it.
        QVERIFY(!QFileInfo::exists("/tqlv"));
    }
    // A null value means the variable was not set before. XDG_RUNTIME_DIR is already unset at this
    // point, while TMPDIR may still hold the test's value and needs both branches.
    if (!savedXdg.isNull())
        qputenv("XDG_RUNTIME_DIR", savedXdg);
    if (savedTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTmp);
}

QTEST_MAIN(tst_YVSNativeEventFilter)
#include "tst_YVSNativeEventFilter.moc"
