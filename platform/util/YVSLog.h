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

// Checks of the Qt Creator QTC_ASSERT kind, for what should always hold (a
// connection made, a window built). A failed condition goes to the log with
// its file and line, then YVS_ASSERT runs the action (return, continue, ...)
// and YVS_CHECK goes on. Nothing is thrown.
#define YVS_STRINGIFY_(x) #x
#define YVS_STRINGIFY(x) YVS_STRINGIFY_(x)
#define YVS_CHECK_FAILED(text) YVS_LOG_CRITICAL("Check failed: \"" text "\" in " __FILE__ ":" YVS_STRINGIFY(__LINE__))
#define YVS_ASSERT(cond, action)                                                                                       \
    if (Q_LIKELY(cond)) {                                                                                              \
    } else {                                                                                                           \
        YVS_CHECK_FAILED(#cond);                                                                                       \
        action;                                                                                                        \
    }                                                                                                                  \
    do {                                                                                                               \
    } while (0)
#define YVS_CHECK(cond) YVS_ASSERT(cond, (void)0)

#endif // YVSLOG_H
