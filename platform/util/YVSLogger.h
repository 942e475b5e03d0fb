#ifndef YVSLOGGER_H
#define YVSLOGGER_H

#include <QString>
#include <QtGlobal>

class YVSLoggerPrivate;

// The process-wide logger, set up from a log4qt-style ".conf" properties file.
// It reads the subset the suite ships: the root level and appenders (console,
// file, rolling file with size and backup count) and the conversion pattern.
// Qt's message handler is routed to it, so every qDebug/qWarning lands there.
class YVSLogger
{
public:
    // False, leaving the current set-up alone, when the file is missing or holds
    // no usable appender.
    static bool configure(const QString& confPath);
    // Back to Qt's own handler (stderr).
    static void reset();
    // Path of the first file appender, "" when none.
    static QString currentLogFile();

    // Pattern formatting, exposed for the pattern cases.
    static QString format(
        const QString& pattern, QtMsgType type, const QMessageLogContext& context, const QString& message);
};

#endif // YVSLOGGER_H
