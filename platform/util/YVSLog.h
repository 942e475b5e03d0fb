#ifndef YVSLOG_H
#define YVSLOG_H

// Log macros of the suite. They always carry the source file, line and the
// function signature, also in release builds.

#include <QDebug>
#include <QMessageLogger>
#include <QString>

#define YVS_LOG_CONTEXT QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO)
#define YVS_LOG_DEBUG(text) YVS_LOG_CONTEXT.debug().noquote() << (text)
#define YVS_LOG_INFO(text) YVS_LOG_CONTEXT.info().noquote() << (text)
#define YVS_LOG_WARN(text) YVS_LOG_CONTEXT.warning().noquote() << (text)
#define YVS_LOG_CRITICAL(text) YVS_LOG_CONTEXT.critical().noquote() << (text)

#endif // YVSLOG_H
