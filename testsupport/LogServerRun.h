#pragma once

#include "PeerProcess.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// One run of the real TQLogServer: a copy of the program in a fresh root (Path.ini
// is read beside the program), a loopback port the service picks itself and prints,
// and a socket to send records.
class LogServerRun
{
public:
    explicit LogServerRun(const QString& strAppFolderName = QStringLiteral("app"));
    ~LogServerRun();

    QString root() const;
    QString program() const;
    QString logRoot() const;
    QString logPath(const QString& strName) const; // a file in TQSdkLog
    // The port the service bound, known once start has waited for the binding.
    quint16 port() const { return m_nPort; }
    // Leaves the port setting out, so that the program listens on its default port.
    void useDefaultPort();
    // A port of the caller's choosing, such as one the caller already holds.
    void usePort(quint16 nPort);
    QProcess& process() { return m_process; }

    void writePathIni(const QByteArray& content);
    void writeLogRootPathIni();
    void writeServerIni(const QByteArray& content);
    QByteArray readLog(const QString& strName) const;
    qint64 logSize(const QString& strName) const; // -1 when absent

    // Starts the program; with bWaitBound it returns once the port is taken.
    bool start(const QStringList& arguments = {}, bool bWaitBound = true);
    void send(const QByteArray& datagram) const;
    // True once the service has taken every queued datagram off its socket.
    bool waitReceived(int nTimeoutMs = 10000) const;
    // SIGTERM, then the exit: true for a normal exit with code 0.
    bool stop();
    QByteArray output() const { return m_output; }
    // The figure the program prints at its stop, -1 when absent.
    qint64 reportedRingDrops() const;

    static bool stopSignalsHandled(qint64 nPid);
    static bool hasExited(qint64 nPid);
    // The port's socket on 127.0.0.1 and its receive queue in bytes (-1 when unbound).
    static qint64 receiveQueue(quint16 nPort);

private:
    QTemporaryDir m_root;
    QString m_strAppFolder;
    quint16 m_nPort = 0;
    quint16 m_nAskedPort = 0; // 0: any free port
    bool m_bDefaultPort = false;
    int m_nSender = -1;
    PeerProcess m_process;
    QByteArray m_output;
};
