// The hot-key tests' other X client (hotkey_peer): it holds the focus,
// may grab one key itself, and reports the keys it receives; and xdotool presses.
#ifndef HOTKEYPEER_H
#define HOTKEYPEER_H

#include "PeerProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>

class HotKeyPeer
{
public:
    // grab: keysym in hex and X modifier mask of a root grab of its own.
    bool start(const QStringList& grab = QStringList())
    {
        m_process.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/hotkey_peer"));
        m_process.setArguments(grab);
        m_process.start();
        return m_process.waitForStarted() && waitFor("READY");
    }
    // "PRESS <keysym hex>" for a received key.
    bool waitFor(const char* text)
    {
        QDeadlineTimer deadline(20000);
        while (!m_output.contains(text) && !deadline.hasExpired() && m_process.state() == QProcess::Running) {
            m_process.waitForReadyRead(100);
            m_output += m_process.readAll();
        }
        return m_output.contains(text);
    }
    int count(const char* text)
    {
        m_output += m_process.readAll();
        return m_output.count(text);
    }
    ~HotKeyPeer()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    static bool press(const QString& keys)
    {
        return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}) == 0;
    }

private:
    PeerProcess m_process;
    QByteArray m_output;
};

#endif // HOTKEYPEER_H
