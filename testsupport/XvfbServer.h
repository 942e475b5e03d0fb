// A private Xvfb, the one way tests start an X server. Its display number is
// taken by the server's lock file in /tmp, which every network namespace shares:
// the abstract socket that -displayfd goes by is per namespace, so a server
// started inside one would take another's display and its /tmp/.X11-unix file.
// The kernel ends the server with the test process.
#ifndef XVFBSERVER_H
#define XVFBSERVER_H

#include <QSize>
#include <QString>

class XvfbServer
{
public:
    XvfbServer() = default;
    ~XvfbServer() { stop(); }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Returns once the server accepts clients. Its output goes to logPath, or
    // to the test's own where empty; on failure *why says what went wrong.
    bool start(const QSize& size, int depth, const QString& logPath, QString* why);
    void stop();
    // ":<number>" once started.
    QString display() const { return m_display; }

private:
    qint64 m_pid = -1;
    QString m_display;
};

#endif // XVFBSERVER_H
