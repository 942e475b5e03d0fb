// A stand-in for a tool program, on the real per-user socket: a window with a
// title, answering the suite's messages. It appends what it receives to a file.
//   tool_peer <socket name> <window title> <record file> [hang|crash]
// hang: the language message never returns; crash: the client's crash filter,
// then a null dereference.

#include "ClientProcess.h"
#include "YVSNativeEventFilter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QThread>
#include <QWidget>

namespace {

class PeerWindow : public QWidget
{
public:
    PeerWindow(const QString& strRecord, bool bHang)
        : m_strRecord(strRecord)
        , m_bHang(bHang)
    {
    }

protected:
    void customEvent(QEvent* event) override
    {
        if (event->type() != QEvent::Type(YVSNativeEventFilter::LanguageChangeEventType))
            return;
        record("1100");
        while (m_bHang)
            QThread::sleep(1);
    }
    void closeEvent(QCloseEvent* event) override
    {
        record("16");
        event->accept();
    }

private:
    void record(const QByteArray& line)
    {
        QFile file(m_strRecord);
        if (file.open(QIODevice::Append))
            file.write(line + ' ' + windowTitle().toUtf8() + '\n');
    }

    QString m_strRecord;
    bool m_bHang;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    const QString strMode = args.value(4);
    if (strMode == QLatin1String("crash")) {
        ClientProcess::InstallCrashDumpFilter();
        volatile int* pNull = nullptr;
        return *pNull;
    }
    PeerWindow window(args.at(3), strMode == QLatin1String("hang"));
    window.setWindowTitle(args.at(2));
    YVSNativeEventFilter filter(&window, args.at(1));
    if (!filter.isListening())
        return 3;
    return app.exec();
}
