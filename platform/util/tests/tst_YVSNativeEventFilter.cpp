#include "YVSInterface.h"
#include "YVSNativeEventFilter.h"

#include <QtTest>
#include <QtWidgets>
#include <QtConcurrent>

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

private:
    // The server runs in this thread, so the request must come from another.
    static QString requestFromWorker(const QString& name, const QString& verb);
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

QTEST_MAIN(tst_YVSNativeEventFilter)
#include "tst_YVSNativeEventFilter.moc"
