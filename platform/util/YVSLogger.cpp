/*
 * Turns a properties file into a set of log outputs and sends Qt's messages to them. configure()
 * builds a new Config with its files already open, swaps it in under g_mutex and then installs
 * messageHandler(). From then on a message is checked against the threshold, formatted for each
 * appender with that appender's own pattern and passed to writeTo(), which opens or rolls the file
 * when needed. The handler, reset() and currentLogFile() take the same mutex, because messages can
 * come from several threads. reset() undoes the set-up in reverse: the handler goes first, the
 * config after it.
 */
#include "YVSLogger.h"
#include "YVSInterface.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QTextStream>
#include <QThread>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The order matters: a message passes when its level is not below the threshold. LevelOff (6) lies
// above LevelFatal (5), so it drops every message, and LevelAll (0) drops none.
enum Level { LevelAll = 0, LevelDebug = 1, LevelInfo = 2, LevelWarn = 3, LevelError = 4, LevelFatal = 5, LevelOff = 6 };

const char kDefaultPattern[] = "%m%n";
const qint64 kDefaultMaxFileSize = 10 * 1024 * 1024; // log4j's default
const int kDefaultMaxBackupIndex = 1;
// Widths past this pad to it: the settings file is outside input, and every record is padded.
const int kMaxFieldWidth = 1024;

struct Appender {
    enum Kind { Console, File, Rolling } kind = Console;
    QString pattern = QLatin1String(kDefaultPattern);
    QString path;
    bool append = true;
    qint64 maxSize = kDefaultMaxFileSize;
    int maxBackups = kDefaultMaxBackupIndex;
    // Null while the file is not open: openFile() sets it, a failed open or rollOver() clears it,
    // and writeTo() tries again when it finds it null.
    std::unique_ptr<QFile> file;
};

struct Config {
    int threshold = LevelDebug;
    std::vector<std::unique_ptr<Appender>> appenders;
};

// Guards g_config and the appenders inside it, open files included.
QMutex g_mutex;
std::unique_ptr<Config> g_config;

int levelOf(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return LevelDebug;
    case QtInfoMsg:
        return LevelInfo;
    case QtWarningMsg:
        return LevelWarn;
    case QtCriticalMsg:
        return LevelError;
    case QtFatalMsg:
        return LevelFatal;
    }
    return LevelDebug;
}

const char* levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "DEBUG";
    case QtInfoMsg:
        return "INFO";
    case QtWarningMsg:
        return "WARN";
    case QtCriticalMsg:
        return "ERROR";
    case QtFatalMsg:
        return "FATAL";
    }
    return "DEBUG";
}

// Case and outer blanks do not count. An unknown word gives -1, which cannot be mistaken for
// LevelAll (0); configure() turns it into LevelDebug.
int parseLevel(const QString& text)
{
    const QString t = text.trimmed().toUpper();
    if (t == QLatin1String("ALL") || t == QLatin1String("TRACE"))
        return LevelAll;
    if (t == QLatin1String("DEBUG"))
        return LevelDebug;
    if (t == QLatin1String("INFO"))
        return LevelInfo;
    if (t == QLatin1String("WARN"))
        return LevelWarn;
    if (t == QLatin1String("ERROR"))
        return LevelError;
    if (t == QLatin1String("FATAL"))
        return LevelFatal;
    if (t == QLatin1String("OFF"))
        return LevelOff;
    return -1;
}

// "10MB", "512KB", "1GB" or a plain byte count.
qint64 parseSize(const QString& text, qint64 fallback)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d+)\\s*(KB|MB|GB)?\\s*$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return fallback;
    // A number too long for qint64 comes back as 0, so it ends in the fallback like a plain "0"
    // does. "512KB" gives 512 * 1024 = 524288.
    qint64 v = m.captured(1).toLongLong();
    const QString unit = m.captured(2).toUpper();
    if (unit == QLatin1String("KB"))
        v *= 1024;
    else if (unit == QLatin1String("MB"))
        v *= 1024 * 1024;
    else if (unit == QLatin1String("GB"))
        v *= 1024LL * 1024 * 1024;
    return v > 0 ? v : fallback;
}

// Java-style properties: key=value or key:value, '#'/'!' comments, '\' joins lines.
QHash<QString, QString> readProperties(QFile& file)
{
    QHash<QString, QString> props;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    QString pending;
    while (!in.atEnd()) {
        QString line = in.readLine().trimmed();
        // Only the start of a logical line can be a comment. After a line joined with '\', a
        // leading '#' belongs to the value.
        if (pending.isEmpty() && (line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char('!'))))
            continue;
        if (line.endsWith(QLatin1Char('\\'))) {
            line.chop(1);
            pending += line;
            continue;
        }
        line = pending + line;
        pending.clear();
        if (line.isEmpty())
            continue;
        int sep = -1;
        // The first separator of either kind splits the line, so a value may hold more of them:
        // "a=b:c" gives key "a" and value "b:c".
        for (int i = 0; i < line.size(); ++i) {
            if (line.at(i) == QLatin1Char('=') || line.at(i) == QLatin1Char(':')) {
                sep = i;
                break;
            }
        }
        // Skips a line without a separator (-1) and one with an empty key (0).
        if (sep <= 0)
            continue;
        props.insert(line.left(sep).trimmed(), line.mid(sep + 1).trimmed());
    }
    return props;
}

QString expandVariables(QString text)
{
    text.replace(QLatin1String("${USERDATA}"), YVSInterface::userDataPath());
    text.replace(QLatin1String("${PROGRAMDATA}"), YVSInterface::programDataPath());
    text.replace(QLatin1String("${APPNAME}"), YVSInterface::appName());
    return text;
}

// Creates missing folders, then opens the file. On failure a.file is null again, so the next
// record makes a new attempt.
bool openFile(Appender& a)
{
    QDir().mkpath(QFileInfo(a.path).absolutePath());
    a.file.reset(new QFile(a.path));
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | (a.append ? QIODevice::Append : QIODevice::Truncate);
    if (!a.file->open(mode)) {
        a.file.reset();
        return false;
    }
    return true;
}

// Shifts the numbered backups up by one and starts an empty file. With maxBackups 3, ".3" is
// removed, ".2" becomes ".3", ".1" becomes ".2" and the log itself becomes ".1". With 0 the old
// log is simply deleted.
void rollOver(Appender& a)
{
    // Closes the file before it is renamed or removed.
    a.file.reset();
    if (a.maxBackups <= 0) {
        QFile::remove(a.path);
    } else {
        QFile::remove(a.path + QLatin1Char('.') + QString::number(a.maxBackups));
        // Runs from the highest number down, because QFile::rename() does not overwrite: each
        // target name must have been freed by the step before.
        for (int i = a.maxBackups - 1; i >= 1; --i)
            QFile::rename(
                a.path + QLatin1Char('.') + QString::number(i), a.path + QLatin1Char('.') + QString::number(i + 1));
        QFile::rename(a.path, a.path + QStringLiteral(".1"));
    }
    const bool append = a.append;
    // Makes openFile() truncate, so the new log starts empty even if the rename failed. The
    // configured value is put back afterwards for later opens.
    a.append = false;
    openFile(a);
    a.append = append;
}

void writeTo(Appender& a, const QByteArray& line)
{
    if (a.kind == Appender::Console) {
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        std::fflush(stderr);
        return;
    }
    if (!a.file && !openFile(a))
        return;
    // The size is tested before writing, so a record is never split over two files. With a limit
    // of 100 bytes, 90 + 20 rolls first, while 80 + 20 still fits. An empty file is not rolled, so
    // a record larger than the limit is written whole.
    if (a.kind == Appender::Rolling && a.file->size() > 0 && a.file->size() + line.size() > a.maxSize)
        rollOver(a);
    // The reopening inside rollOver() may have failed; this record is then dropped.
    if (!a.file)
        return;
    // Flushing after each record hands it to the system at once, so it is not lost in the buffer
    // if the program crashes.
    a.file->write(line);
    a.file->flush();
}

// One flag per thread: it marks re-entry by the same thread only, and other threads still wait for
// the mutex.
thread_local bool t_inHandler = false;

void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // A message raised while writing one must not wait for our own lock.
    if (t_inHandler) {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        return;
    }
    t_inHandler = true;
    // Clears the flag on each way out. It is declared before the lock and so destroyed after it:
    // the mutex is free by the time the flag drops.
    struct Leave {
        ~Leave() { t_inHandler = false; }
    } leave;
    QMutexLocker lock(&g_mutex);
    // g_config may be null here when reset() ran while this message was waiting for the mutex.
    if (!g_config || levelOf(type) < g_config->threshold)
        return;
    for (const std::unique_ptr<Appender>& a : g_config->appenders)
        writeTo(*a, YVSLogger::format(a->pattern, type, context, message).toUtf8());
}

} // namespace

QString YVSLogger::format(
    const QString& pattern, QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QString out;
    out.reserve(pattern.size() + message.size() + 64);
    const int n = pattern.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = pattern.at(i);
        // A '%' at the very end has no letter after it and is kept as text.
        if (c != QLatin1Char('%') || i + 1 >= n) {
            out.append(c);
            continue;
        }
        ++i;
        // Optional width: "%-5p" pads on the right, "%5p" on the left.
        bool leftAlign = false;
        if (pattern.at(i) == QLatin1Char('-')) {
            leftAlign = true;
            ++i;
        }
        int width = 0;
        // The limit is applied at each digit, so a long row of digits cannot overflow the int.
        while (i < n && pattern.at(i).isDigit())
            width = qMin(width * 10 + pattern.at(i++).digitValue(), kMaxFieldWidth);
        // The pattern ended inside a width, as in "%-5"; that unfinished piece is left out.
        if (i >= n)
            break;
        QString field;
        switch (pattern.at(i).toLatin1()) {
        case 'd': {
            QString fmt = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");
            if (i + 1 < n && pattern.at(i + 1) == QLatin1Char('{')) {
                const int close = pattern.indexOf(QLatin1Char('}'), i + 2);
                // In "%d{HH:mm}" i is 1 and close is 8, so mid(3, 5) gives "HH:mm" and i moves on
                // to the brace. Without a closing brace the default format is used and the "{" is
                // printed as text.
                if (close > 0) {
                    fmt = pattern.mid(i + 2, close - i - 2);
                    i = close;
                }
            }
            field = QDateTime::currentDateTime().toString(fmt);
            break;
        }
        case 'p':
            field = QLatin1String(levelName(type));
            break;
        case 'm':
            field = message;
            break;
        case 'n':
            field = QStringLiteral("\n");
            break;
        case 'F':
            field = context.file ? QFileInfo(QString::fromUtf8(context.file)).fileName() : QString();
            break;
        case 'L':
            field = QString::number(context.line);
            break;
        case 'M':
            field = context.function ? QString::fromUtf8(context.function) : QString();
            break;
        case 'c':
            field = context.category ? QString::fromUtf8(context.category) : QString();
            break;
        case 't':
            field = QString::number(quintptr(QThread::currentThreadId()));
            break;
        case '%':
            field = QStringLiteral("%");
            break;
        default:
            // An unknown letter stays visible with its '%', so "%x" prints "%x".
            field = QLatin1Char('%') + pattern.at(i);
            break;
        }
        // Width is a minimum: "%-5p" turns "INFO" into "INFO ", and a longer field is not cut.
        if (field.size() < width)
            field = leftAlign ? field.leftJustified(width) : field.rightJustified(width);
        out += field;
    }
    return out;
}

bool YVSLogger::configure(const QString& confPath)
{
    QFile file(confPath);
    if (confPath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    const QHash<QString, QString> props = readProperties(file);
    const QStringList root = props.value(QStringLiteral("log4j.rootLogger")).split(QLatin1Char(','));
    // The first entry is the level and the rest are appender names, so "INFO" alone, or a missing
    // key, sets up nothing.
    if (root.size() < 2)
        return false;
    std::unique_ptr<Config> config(new Config);
    const int level = parseLevel(root.first());
    config->threshold = level < 0 ? LevelDebug : level;
    const QString baseDir = QFileInfo(confPath).absolutePath();
    for (int i = 1; i < root.size(); ++i) {
        const QString name = root.at(i).trimmed();
        const QString prefix = QStringLiteral("log4j.appender.") + name;
        const QString cls = props.value(prefix);
        std::unique_ptr<Appender> a(new Appender);
        // The class is known by its ending. The rolling test must come first, since
        // "RollingFileAppender" also ends with "FileAppender".
        if (cls.endsWith(QLatin1String("RollingFileAppender")))
            a->kind = Appender::Rolling;
        else if (cls.endsWith(QLatin1String("FileAppender")))
            a->kind = Appender::File;
        else if (cls.endsWith(QLatin1String("ConsoleAppender")))
            a->kind = Appender::Console;
        else
            continue;
        const QString pattern = props.value(prefix + QStringLiteral(".layout.ConversionPattern"));
        if (!pattern.isEmpty())
            a->pattern = pattern;
        if (a->kind != Appender::Console) {
            QString path = expandVariables(props.value(prefix + QStringLiteral(".File")));
            if (path.isEmpty())
                continue;
            // A relative path counts from the folder of the settings file, not from the working
            // directory.
            if (QDir::isRelativePath(path))
                path = baseDir + QLatin1Char('/') + path;
            a->path = QDir::cleanPath(path);
            a->append = props.value(prefix + QStringLiteral(".Append"), QStringLiteral("true"))
                            .compare(QLatin1String("false"), Qt::CaseInsensitive)
                != 0;
            a->maxSize = parseSize(props.value(prefix + QStringLiteral(".MaxFileSize")), kDefaultMaxFileSize);
            bool ok = false;
            const int backups = props.value(prefix + QStringLiteral(".MaxBackupIndex")).toInt(&ok);
            // Zero is a valid value and means no backups; missing, negative or non-numeric text
            // gives the default of 1.
            a->maxBackups = ok && backups >= 0 ? backups : kDefaultMaxBackupIndex;
            // Opening here finds an unusable path early: that appender is left out and the others
            // still count.
            if (!openFile(*a))
                continue;
        }
        config->appenders.push_back(std::move(a));
    }
    if (config->appenders.empty())
        return false;
    {
        // The lock covers only the swap. Until then messages keep using the old config, which is
        // closed here with its files.
        QMutexLocker lock(&g_mutex);
        g_config = std::move(config);
    }
    qInstallMessageHandler(messageHandler);
    return true;
}

void YVSLogger::reset()
{
    // With the handler out first, new messages go to Qt's own output while the config is taken
    // down.
    qInstallMessageHandler(nullptr);
    QMutexLocker lock(&g_mutex);
    g_config.reset();
}

QString YVSLogger::currentLogFile()
{
    QMutexLocker lock(&g_mutex);
    if (!g_config)
        return QString();
    for (const std::unique_ptr<Appender>& a : g_config->appenders) {
        if (a->kind != Appender::Console)
            return a->path;
    }
    return QString();
}

namespace YVSInterface {

void initLog4qtConfig(const QString& confPath)
{
    // A missing or bad file leaves the logs on stderr, without a message.
    YVSLogger::configure(confPath);
}

} // namespace YVSInterface
