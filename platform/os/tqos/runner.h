#pragma once
// The one way the suite starts an outside program: an argument vector, never a shell.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tqos {

struct RunResult {
    bool started = false; // the program was found and started
    bool finished = false; // it ended on its own within the time limit
    int exitCode = -1;
    QByteArray out;
    QByteArray err;

    bool ok() const { return started && finished && exitCode == 0; }
};

// The full path of a program from PATH or the system folders (sbin included,
// where the packet-filter tools live); empty when not installed.
QString findProgram(const QString& name);

// Runs the program to its end (killed after timeoutMs) and collects its output.
RunResult runProgram(const QString& program, const QStringList& arguments, int timeoutMs = 10000);

// Starts the program on its own (it outlives the caller); false when it cannot start.
bool startDetached(const QString& program, const QStringList& arguments);

} // namespace tqos
