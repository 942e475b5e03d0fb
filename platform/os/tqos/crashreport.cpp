/*
 * Writes a text report from inside a signal handler, working from paths and text prepared
 * beforehand. installCrashReporter fills the global buffers, loads the unwinder and sets up the
 * alternate stack before it registers onFatalSignal, because a signal may arrive as soon as that
 * is done. The first crashing thread claims g_owner and writes the report while others wait; then
 * the default action is restored and the process dies by the signal.
 */
#include "crashreport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>

#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tqos {

namespace {

// Everything the handler reads is prepared at the install, in fixed buffers.
const int kPathMax = 4096;
const int kFrames = 128;
// The handler's own arrays take about 17 KB on a 64-bit system: 8224 bytes of path, 4096 of
// folder, 1024 of frames and 4096 for the maps. backtrace needs room on top of that.
const size_t kAltStackBytes = 256 * 1024;
const int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// Stands in for the time while the pattern is filled, so that the result can be split around it. A
// field that holds this character makes the count 2, and the name is refused.
const QChar kTimeMarker(0x1);

char g_prefix[kPathMax]; // the report's path up to the time
char g_suffix[kPathMax]; // after the time
char g_program[kPathMax];
long g_utcOffset = 0; // seconds east of UTC, taken at the install
// 0 means that no thread has crashed yet, since thread ids are positive.
std::atomic<int> g_owner{0}; // tid of the first crashing thread
char* g_altStack = nullptr;

// One-pass QString::arg, so a field that holds "%2" stays as it is.
QString fillPattern(const QString& pattern, const QStringList& f, const QString& last)
{
    // More than four fields give an empty string, which holds no time marker, so both callers
    // refuse it.
    switch (f.size()) {
    case 0:
        return pattern.arg(last);
    case 1:
        return pattern.arg(f[0], last);
    case 2:
        return pattern.arg(f[0], f[1], last);
    case 3:
        return pattern.arg(f[0], f[1], f[2], last);
    case 4:
        return pattern.arg(f[0], f[1], f[2], f[3], last);
    default:
        return QString();
    }
}

bool copyOut(char* dst, const QByteArray& src)
{
    // The longest text taken is 4095 bytes, which leaves one for the terminator.
    if (src.size() >= kPathMax)
        return false;
    memcpy(dst, src.constData(), size_t(src.size()));
    dst[src.size()] = '\0';
    return true;
}

// ---- async-signal-safe pieces

void putText(int fd, const char* text)
{
    size_t len = strlen(text);
    while (len > 0) {
        const ssize_t n = ::write(fd, text, len);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text += n;
        len -= size_t(n);
    }
}

// Unsigned number in base 10 or 16, zero-padded to width.
void formatNumber(char* out, uint64_t value, unsigned base, int width)
{
    // Digits come out lowest first and are reversed at the end: 7 with width 2 collects "7", then
    // "0", and gives "07". A 64-bit value has at most 20 decimal digits, so it fits.
    char tmp[32];
    int n = 0;
    do {
        const unsigned d = unsigned(value % base);
        tmp[n++] = char(d < 10 ? '0' + d : 'a' + d - 10);
        value /= base;
    } while (value && n < 31);
    while (n < width && n < 31)
        tmp[n++] = '0';
    for (int i = 0; i < n; ++i)
        out[i] = tmp[n - 1 - i];
    out[n] = '\0';
}

void putNumber(int fd, uint64_t value, unsigned base = 10)
{
    char buf[40];
    formatNumber(buf, value, base, 1);
    putText(fd, buf);
}

// "yyyyMMddhhmmss" of the local time (civil calendar from days since the epoch).
void formatLocalTime(char* out)
{
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    int64_t t = int64_t(ts.tv_sec) + g_utcOffset;
    int64_t days = t / 86400;
    int64_t secs = t % 86400;
    // Division truncates towards zero, so a time before 1970 needs a step back: t = -1 gives day 0
    // and second -1, corrected to day -1 and second 86399.
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    // Days now count from 1 March of year 0, so a leap day falls at the end of a year, and 146097
    // days make an era of 400 years. For t = 0 this gives 719468: era 4, doe 135080, yoe 369, doy
    // 306, mp 10. That is day 1, month 1, and year 369 + 1600 + 1 = 1970.
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    const int64_t parts[] = {year, month, day, secs / 3600, secs / 60 % 60, secs % 60};
    const int widths[] = {4, 2, 2, 2, 2, 2};
    char* p = out;
    for (int i = 0; i < 6; ++i) {
        formatNumber(p, uint64_t(parts[i]), 10, widths[i]);
        p += strlen(p);
    }
}

// Creates every missing folder above the file.
void makeParents(const char* path)
{
    char dir[kPathMax];
    const size_t len = strlen(path);
    // Starts at 1 to skip the root's slash. mkdir fails on a folder that exists, and the result is
    // ignored because a folder that is really missing makes the open in writeReport fail.
    for (size_t i = 1; i < len; ++i) {
        if (path[i] != '/')
            continue;
        memcpy(dir, path, i);
        dir[i] = '\0';
        ::mkdir(dir, 0700);
    }
}

const char* signalName(int sig)
{
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "?";
    }
}

void writeReport(int sig, const siginfo_t* info, int tid)
{
    // Holds both 4095-byte parts, the 14 digits of the time and the terminator.
    char path[kPathMax * 2 + 32];
    char timeText[32];
    formatLocalTime(timeText);
    path[0] = '\0';
    strcat(path, g_prefix);
    strcat(path, timeText);
    strcat(path, g_suffix);
    makeParents(path);
    // Replaces a report of the same second.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    putText(fd, "Program: ");
    putText(fd, g_program);
    putText(fd, "\nPid: ");
    putNumber(fd, uint64_t(getpid()));
    putText(fd, "\nThread: ");
    putNumber(fd, uint64_t(tid));
    putText(fd, "\nSignal: ");
    putNumber(fd, uint64_t(sig));
    putText(fd, " ");
    putText(fd, signalName(sig));
    putText(fd, "\nCode: ");
    // Cast through 32 bits so that a negative code stays short: -6 is written as 4294967290.
    putNumber(fd, uint64_t(uint32_t(info ? info->si_code : 0)));
    putText(fd, "\nAddress: 0x");
    putNumber(fd, uint64_t(uintptr_t(info ? info->si_addr : nullptr)), 16);
    putText(fd, "\nTime: ");
    putText(fd, timeText);
    putText(fd, "\n\nBacktrace:\n");
    void* frames[kFrames];
    const int n = backtrace(frames, kFrames);
    // Writes straight to the descriptor; backtrace_symbols would allocate with malloc, whose state
    // may be broken after a crash.
    backtrace_symbols_fd(frames, n, fd);
    putText(fd, "\nMaps:\n");
    const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps >= 0) {
        char buf[4096];
        ssize_t r;
        while ((r = ::read(maps, buf, sizeof(buf) - 1)) > 0) {
            buf[r] = '\0';
            putText(fd, buf);
        }
        ::close(maps);
    }
    ::close(fd);
}

void onFatalSignal(int sig, siginfo_t* info, void*)
{
    const int saved = errno;
    const int tid = int(syscall(SYS_gettid));
    int expected = 0;
    // On failure expected receives the owner's tid. A thread that finds its own tid there has been
    // here before, so it skips the report and goes straight to the default action.
    if (g_owner.compare_exchange_strong(expected, tid)) {
        writeReport(sig, info, tid);
    } else if (expected != tid) {
        // Another thread writes the report and ends the process.
        for (;;)
            pause();
    }
    // Default action again: a raised signal is delivered when the handler
    // returns, a fault repeats at the same instruction.
    struct sigaction dfl;
    memset(&dfl, 0, sizeof(dfl));
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    if (info == nullptr || info->si_code <= 0)
        raise(sig);
    errno = saved;
}

} // namespace

QString crashReportFileName(const QString& pattern, const QStringList& fields, const QString& timeText)
{
    const QString marked = fillPattern(pattern, fields, QString(kTimeMarker));
    if (marked.count(kTimeMarker) != 1)
        return QString();
    return QString(marked).replace(kTimeMarker, timeText);
}

bool installCrashReporter(const QString& pattern, const QStringList& fields)
{
    const QString marked = fillPattern(pattern, fields, QString(kTimeMarker));
    const int at = marked.indexOf(kTimeMarker);
    if (at < 0 || marked.count(kTimeMarker) != 1)
        return false;
    if (!copyOut(g_prefix, QFile::encodeName(marked.left(at)))
        || !copyOut(g_suffix, QFile::encodeName(marked.mid(at + 1))))
        return false;
    QString program = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    if (program.isEmpty())
        program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    // A program path that is too long is cut, not refused, since it is only a line in the report.
    copyOut(g_program, QFile::encodeName(program).left(kPathMax - 1));
    g_utcOffset = QDateTime::currentDateTime().offsetFromUtc();
    QDir().mkpath(QFileInfo(marked.left(at)).absolutePath());

    // The first backtrace loads the unwinder; the handler must not.
    void* frames[4];
    backtrace(frames, 4);

    if (!g_altStack) {
        g_altStack = new char[kAltStackBytes];
        stack_t ss;
        memset(&ss, 0, sizeof(ss));
        ss.ss_sp = g_altStack;
        ss.ss_size = kAltStackBytes;
        sigaltstack(&ss, nullptr);
    }
    struct sigaction sa;
    memset(&sa, 0, sizeof(sa));
    sa.sa_sigaction = onFatalSignal;
    // SA_ONSTACK lets the handler run after a stack overflow, when the thread's normal stack has
    // no room left.
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    // Blocking these signals during the handler keeps the one raised in onFatalSignal pending
    // until the handler returns.
    for (int sig : kSignals)
        sigaddset(&sa.sa_mask, sig);
    for (int sig : kSignals)
        sigaction(sig, &sa, nullptr);
    return true;
}

} // namespace tqos
