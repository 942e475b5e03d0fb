#include "YVSInterface.h"
#include "YVSNativeEventFilter.h"

#include <QtTest>
#include <QtWidgets>
#include <QtConcurrent>
#include <QtNetwork>

namespace {

class ToolWindow : public QWidget
{
public:
    int languageEvents = 0;

protected:
    void customEvent(QEvent* e) override
    {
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

private:
    // The server runs in this thread, so the request must come from another.
    static QString requestFromWorker(const QString& name, const QString& verb);
    template <typename F> static auto fromWorker(F f) -> decltype(f())
    {
        QFuture<decltype(f())> future = QtConcurrent::run(f);
        while (!future.isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return future.result();
    }
    QScopedPointer<QTemporaryDir> m_root;
};

void tst_YVSNativeEventFilter::init()
{
    m_root.reset(new QTemporaryDir);
    qputenv("TQLV_ROOT", m_root->path().toUtf8());
}

QString tst_YVSNativeEventFilter::requestFromWorker(const QString& name, const QString& verb)
{
    QFuture<QString> f = QtConcurrent::run([name, verb] {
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
    YVSNativeEventFilter* filter = new YVSNativeEventFilter(&window, "TQ_Ip_Configurator");
    qApp->installNativeEventFilter(filter);
    QVERIFY(filter->isListening());
    QVERIFY(QFileInfo(YVSInterface::toolSocketPath("TQ_Ip_Configurator")).exists());
    QCOMPARE(QFileInfo(YVSInterface::runtimePath()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
        QFile::Permissions());

    QCOMPARE(requestFromWorker("TQ_Ip_Configurator", "TITLE"), QString("IP Configurator"));
    QCOMPARE(requestFromWorker("TQ_Ip_Configurator", "LANG"), QString("true"));
    QTRY_COMPARE(window.languageEvents, 1);
    QCOMPARE(requestFromWorker("TQ_Ip_Configurator", "RAISE"), QString("true"));
    QVERIFY(window.isVisible());
    QCOMPARE(requestFromWorker("TQ_Ip_Configurator", "CLOSE"), QString("true"));
    QTRY_VERIFY(!window.isVisible());

    qApp->removeNativeEventFilter(filter);
    delete filter;
    QVERIFY(!YVSInterface::sendToolMessage("TQ_Ip_Configurator", "LANG", 500));
}

void tst_YVSNativeEventFilter::absentToolIsFalse()
{
    QVERIFY(!YVSInterface::sendToolMessage("TQ_LogViewer", "LANG", 500));
    QVERIFY(!YVSInterface::sendToolMessage("../escape", "LANG", 500));
}

void tst_YVSNativeEventFilter::secondCopyDoesNotStealTheSocket()
{
    ToolWindow first;
    first.setWindowTitle("first");
    ToolWindow second;
    YVSNativeEventFilter a(&first, "TQ_System_Info");
    QVERIFY(a.isListening());
    YVSNativeEventFilter b(&second, "TQ_System_Info");
    QVERIFY(!b.isListening());
    QCOMPARE(requestFromWorker("TQ_System_Info", "TITLE"), QString("first"));
}

void tst_YVSNativeEventFilter::windowsAreFoundByTheirExactTitle()
{
    ToolWindow english;
    english.setWindowTitle("Log Viewer");
    ToolWindow chinese;
    chinese.setWindowTitle(QString::fromUtf8("日志查看工具"));
    chinese.showMinimized();
    YVSNativeEventFilter a(&english, "LogViewer");
    YVSNativeEventFilter b(&chinese, "OtherLogViewer");
    QVERIFY(a.isListening() && b.isListening());

    using YVSInterface::findToolWindow;
    QCOMPARE(fromWorker([] { return findToolWindow("Log Viewer"); }), QString("LogViewer"));
    QCOMPARE(fromWorker([] { return findToolWindow("Log"); }), QString());
    QCOMPARE(fromWorker([] { return findToolWindow("log viewer"); }), QString());
    QCOMPARE(fromWorker([] { return findToolWindow(QString::fromUtf8("日志查看工具"), "Log Viewer"); }),
        QString("OtherLogViewer"));
    QCOMPARE(fromWorker([] { return findToolWindow("No Such Title", "Log Viewer"); }), QString("LogViewer"));
    // The GUI thread serves its own sockets, so it cannot ask them.
    QCOMPARE(findToolWindow("Log Viewer"), QString());

    QVERIFY(fromWorker([] { return YVSInterface::sendWindowMessage("OtherLogViewer", 2048, 0, 0); }));
    QTRY_COMPARE(chinese.languageEvents, 1);
    QVERIFY(fromWorker([] { return YVSInterface::raiseWindow("OtherLogViewer"); }));
    QVERIFY(!chinese.isMinimized());
    QVERIFY(!fromWorker([] { return YVSInterface::raiseWindow("Nobody"); }));
}

void tst_YVSNativeEventFilter::aHungProgramIsSkippedAndTimesOut()
{
    // A server that accepts but never answers, listening in a thread of its own.
    QThread hungThread;
    QLocalServer* hung = new QLocalServer;
    QVERIFY(hung->listen(YVSInterface::toolSocketPath("AHungTool")));
    hung->moveToThread(&hungThread);
    connect(&hungThread, &QThread::finished, hung, &QObject::deleteLater);
    hungThread.start();

    ToolWindow window;
    window.setWindowTitle("System Information");
    YVSNativeEventFilter filter(&window, "SystemInfo");
    QCOMPARE(fromWorker([] { return YVSInterface::findToolWindow("System Information"); }), QString("SystemInfo"));
    QVERIFY(!fromWorker([] { return YVSInterface::sendWindowMessage("AHungTool", 2048, 0, 0, 300); }));
    QVERIFY(!fromWorker([] { return YVSInterface::raiseWindow("AHungTool", 300); }));
    hungThread.quit();
    hungThread.wait();
}

QTEST_MAIN(tst_YVSNativeEventFilter)
#include "tst_YVSNativeEventFilter.moc"
