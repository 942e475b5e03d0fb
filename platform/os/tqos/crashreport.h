#pragma once
// Crash reports: on a fatal signal the process writes a text report (program,
// pid, thread, signal, fault address, backtrace and /proc/self/maps, so that
// addr2line resolves the frames) and then dies by that signal.

#include <QString>
#include <QStringList>

namespace tqos {

// Installs the reporter for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT.
// pattern is the report's path with QString::arg placeholders: fields fill the
// lowest-numbered ones in one pass (as pattern.arg(f1, f2, ...)), the crash's
// local time "yyyyMMddhhmmss" the next one, e.g. ("%1/TQLV%2_%3.DMP", {folder, version}).
// The report's folder is created whole here and again at the crash.
// False when the name cannot be prepared (no placeholder left for the time).
// The alternate signal stack serves the calling thread; call it from main().
bool installCrashReporter(const QString& pattern, const QStringList& fields);

// The report file name for a given time text, as the handler will build it.
QString crashReportFileName(const QString& pattern, const QStringList& fields, const QString& timeText);

} // namespace tqos
