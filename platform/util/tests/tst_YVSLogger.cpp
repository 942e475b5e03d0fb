/*
 * Checks the logger from the outside: a test writes a Log4j-style configuration into a fresh
 * temporary root, has it loaded, emits messages through the logging macros or Qt's own functions,
 * and reads the resulting log file back. init() must set the root and the application name first,
 * because the expected log paths depend on them, and cleanup() resets the logger so that one
 * configuration does not leak into the next test. The pattern fields are tested on their own by
 * calling format() with a made-up context. The last test bypasses the log files and installs its
 * own message handler to capture what the check macros report.
 */
#include "YVSInterface.h"
#include "YVSLog.h"
#include "YVSLogger.h"

#include <QTest>
#include <QRegularExpression>

class tst_YVSLogger : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void fileAppenderWithPattern();
    void levelThreshold();
    void rollingKeepsBackups();
    void missingOrBadFileIsSkipped_data();
    void missingOrBadFileIsSkipped();
    void patternFields();
    void shippedConfigurations_data();
    void shippedConfigurations();
    void checksLogAndGoOn();

private:
    QString writeConf(const QByteArray& text);
    static QString readAll(const QString& path);
    QScopedPointer<QTemporaryDir> m_root;
};

void tst_YVSLogger::init()
{
    // Replacing the pointer deletes the previous test's directory with its files, so a log left by
    // one test cannot satisfy the next.
    m_root.reset(new QTemporaryDir);
    qputenv("TQLV_ROOT", m_root->path().toUtf8());
    QCoreApplication::setApplicationName("TQLV");
}

void tst_YVSLogger::cleanup()
{
    YVSLogger::reset();
}

QString tst_YVSLogger::writeConf(const QByteArray& text)
{
    const QString path = m_root->path() + "/log4qt_YVS.conf";
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
    // The file is closed, and so flushed, when f goes out of scope here, before the caller loads
    // the configuration.
    return path;
}

QString tst_YVSLogger::readAll(const QString& path)
{
    // A file that cannot be opened gives an empty string, so a missing log shows up as a failed
    // comparison in the caller.
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

void tst_YVSLogger::fileAppenderWithPattern()
{
    YVSInterface::initLog4qtConfig(writeConf("# client log\n"
                                             "log4j.rootLogger=DEBUG, A1\n"
                                             "log4j.appender.A1=org.apache.log4j.FileAppender\n"
                                             "log4j.appender.A1.File=${USERDATA}/${APPNAME}Log/TQLV.log\n"
                                             "log4j.appender.A1.Append=false\n"
                                             "log4j.appender.A1.layout=org.apache.log4j.PatternLayout\n"
                                             "log4j.appender.A1.layout.ConversionPattern=[%p] %m (%F:%L %M)%n\n"));
    const QString file = YVSInterface::userDataPath() + "/TQLVLog/TQLV.log";
    QCOMPARE(YVSLogger::currentLogFile(), file);
    // The line number is taken as __LINE__ - 1 right below this macro, so the two lines must stay
    // adjacent; anything put between them breaks the comparison with %L.
    YVS_LOG_CRITICAL(QString("CAMERA_POINT_NULL_RETURN"));
    const int line = __LINE__ - 1;
    qWarning("plain warning");
    const QString text = readAll(file);
    QVERIFY2(text.startsWith(QString("[ERROR] CAMERA_POINT_NULL_RETURN (tst_YVSLogger.cpp:%1 ").arg(line)),
        qPrintable(text));
    // The function is named; its exact form is the compiler's.
    QVERIFY(text.section('\n', 0, 0).contains("fileAppenderWithPattern"));
    QVERIFY(text.contains("[WARN] plain warning"));
}

void tst_YVSLogger::levelThreshold()
{
    // No layout is given here, and the expected line is then the bare message with a newline.
    YVSInterface::initLog4qtConfig(writeConf("log4j.rootLogger=WARN, F\n"
                                             "log4j.appender.F=org.apache.log4j.FileAppender\n"
                                             "log4j.appender.F.File=out.log\n"));
    YVS_LOG_DEBUG(QString("hidden"));
    YVS_LOG_INFO(QString("hidden too"));
    YVS_LOG_WARN(QString("shown"));
    // A relative file is placed beside the configuration.
    const QString text = readAll(m_root->path() + "/out.log");
    // The whole file is compared, so this also proves that the DEBUG and INFO messages were held
    // back by the WARN threshold.
    QCOMPARE(text, QString("shown\n"));
}

void tst_YVSLogger::rollingKeepsBackups()
{
    YVSInterface::initLog4qtConfig(writeConf("log4j.rootLogger=INFO, R\n"
                                             "log4j.appender.R=org.apache.log4j.RollingFileAppender\n"
                                             "log4j.appender.R.File=${PROGRAMDATA}/roll.log\n"
                                             "log4j.appender.R.MaxFileSize=1KB\n"
                                             "log4j.appender.R.MaxBackupIndex=2\n"
                                             "log4j.appender.R.layout.ConversionPattern=%m%n\n"));
    const QString base = YVSInterface::programDataPath() + "/roll.log";
    // Two digits, 99 letters and a newline make 102 bytes, so ten lines (1020 bytes) fit into 1KB.
    // Sixty lines need about six files, more than the current file and two backups can hold, so
    // the oldest lines must be dropped.
    const QString line(99, 'x');
    for (int i = 0; i < 60; ++i)
        qInfo("%02d%s", i, qPrintable(line));
    QVERIFY(QFileInfo(base).size() <= 1024);
    QVERIFY(QFileInfo::exists(base + ".1"));
    QVERIFY(QFileInfo::exists(base + ".2"));
    QVERIFY(!QFileInfo::exists(base + ".3"));
    // 59 is the last number written, so it must be in the current file and not in a backup.
    QVERIFY(readAll(base).contains("59x"));
    QVERIFY(readAll(base + ".1").size() <= 1024);
}

void tst_YVSLogger::missingOrBadFileIsSkipped_data()
{
    QTest::addColumn<QByteArray>("conf");
    QTest::addColumn<bool>("exists");
    // With exists set to false no configuration is written, and the test asks for a path that is
    // not there.
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("no root logger") << QByteArray("log4j.appender.A=org.apache.log4j.ConsoleAppender\n") << true;
    QTest::newRow("unknown appender") << QByteArray("log4j.rootLogger=DEBUG, A\nlog4j.appender.A=Foo\n") << true;
    QTest::newRow("file without path") << QByteArray(
        "log4j.rootLogger=DEBUG, A\nlog4j.appender.A=org.apache.log4j.FileAppender\n")
                                       << true;
}

void tst_YVSLogger::missingOrBadFileIsSkipped()
{
    QFETCH(QByteArray, conf);
    QFETCH(bool, exists);
    // The root is new for each row, so none.conf cannot exist by chance.
    const QString path = exists ? writeConf(conf) : m_root->path() + "/none.conf";
    QVERIFY(!YVSLogger::configure(path));
    QCOMPARE(YVSLogger::currentLogFile(), QString());
}

void tst_YVSLogger::patternFields()
{
    QMessageLogContext ctx("src/dir/file.cpp", 42, "void f()", "cat");
    // %-5p pads on the right ("INFO ") and %5p on the left (" INFO"). %F drops the directories of
    // src/dir/file.cpp, and %% gives a single percent sign.
    QCOMPARE(YVSLogger::format("%-5p|%5p|%L|%F|%M|%c|%%|%m", QtInfoMsg, ctx, "msg"),
        QString("INFO | INFO|42|file.cpp|void f()|cat|%|msg"));
    const QString d = YVSLogger::format("%d{yyyy}", QtDebugMsg, ctx, QString());
    QCOMPARE(d, QString::number(QDate::currentDate().year()));
    // A width from the file beyond any sense pads to 1024, without overflowing the count.
    QCOMPARE(YVSLogger::format("%-44444444444444p|%99m", QtInfoMsg, ctx, "msg"),
        QString("INFO").leftJustified(1024) + "|" + QString("msg").rightJustified(99));
}

void tst_YVSLogger::shippedConfigurations_data()
{
    QTest::addColumn<QString>("conf");
    for (const char* name : {"YVS", "IP", "Bandwidth", "Firmware", "IEFeatures"})
        QTest::newRow(name) << QString("/log4qt/log4qt_%1.conf").arg(name);
}

void tst_YVSLogger::shippedConfigurations()
{
    QFETCH(QString, conf);
    // TQLV_BIN_DIR has to be set by whoever runs the test. If it is unset, the path starts at
    // /log4qt and this check fails.
    QVERIFY(YVSLogger::configure(qEnvironmentVariable("TQLV_BIN_DIR") + conf));
    // The diagnostic bundle collects <user data>/<program>Log.
    const QString file = YVSInterface::userDataPath() + "/TQLVLog/TQLV.log";
    QCOMPARE(YVSLogger::currentLogFile(), file);
    qInfo("started");
    // Two spaces follow INFO: a level padded to five characters, then a separating space.
    QVERIFY(readAll(file).contains("INFO  started (tst_YVSLogger.cpp:"));
}

namespace {

int guardedRun(int nValue, int* pRuns)
{
    // The second macro argument is the statement to run on failure. With 0 the function returns -1
    // before the counter is touched; with 3 it counts one run and returns 3.
    YVS_ASSERT(nValue > 0, return -1);
    ++*pRuns;
    return nValue;
}

// Qt takes a plain function pointer as message handler, which cannot carry captured state, so the
// lines are collected in a global.
QStringList g_criticalLines;

void keepCriticalLines(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg)
        g_criticalLines << text;
}

} // namespace

void tst_YVSLogger::checksLogAndGoOn()
{
    // The logger's handler is in place after the tests above: read the lines directly.
    g_criticalLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepCriticalLines);
    int nRuns = 0;
    const int nFirst = guardedRun(3, &nRuns);
    const int nSecond = guardedRun(0, &nRuns);
    const int nValue = 1;
    // The + 1 names the line of the YVS_CHECK that follows, so nothing may be inserted between the
    // two statements.
    const QString strWhere = QStringLiteral("%1:%2").arg(QLatin1String(__FILE__)).arg(__LINE__ + 1);
    YVS_CHECK(nValue == 2);
    ++nRuns;
    // Put back before the first comparison, because a failing QCOMPARE leaves the function at once
    // and would leave the test's handler installed.
    qInstallMessageHandler(previous);

    QCOMPARE(nFirst, 3);
    // The failed condition, its file and line, then the action: no exception, no abort.
    QCOMPARE(nSecond, -1);
    // One run comes from guardedRun(3), none from guardedRun(0), and one from the increment after
    // the failed YVS_CHECK, which shows that execution went on.
    QCOMPARE(nRuns, 2);
    QCOMPARE(g_criticalLines.size(), 2);
    // The line inside guardedRun is not known here, so any number is accepted; the second message
    // is compared exactly.
    QVERIFY2(QRegularExpression(R"re(^Check failed: "nValue > 0" in \S*tst_YVSLogger\.cpp:\d+$)re")
                 .match(g_criticalLines.at(0))
                 .hasMatch(),
        qPrintable(g_criticalLines.at(0)));
    QCOMPARE(g_criticalLines.at(1), "Check failed: \"nValue == 2\" in " + strWhere);
}

QTEST_GUILESS_MAIN(tst_YVSLogger)
#include "tst_YVSLogger.moc"
