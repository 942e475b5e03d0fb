#ifndef YVSLOGGER_H
#define YVSLOGGER_H

#include <QString>

// The process-wide logger set up from a log4qt-style ".conf" file.
class YVSLogger
{
public:
    static bool configure(const QString& confPath);
};

#endif // YVSLOGGER_H
