#include "JourneyDriver.h"
#include "PeerProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <cerrno>
#include <cmath>
#include <csignal>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// A started program: in a process group of its own, ended by the kernel when
// the test process dies, and moved into the namespace before it runs.
class JourneyProcess : public PeerProcess
{
public:
    int namespaceFd = -1;
    int uid = -1;
    int gid = -1;

protected:
    void setupChildProcess() override
    {
        PeerProcess::setupChildProcess();
        setpgid(0, 0);
        if (namespaceFd >= 0) {
            if (setns(namespaceFd, CLONE_NEWNET) != 0)
                _exit(126);
            // A /sys of the namespace, as ip netns exec mounts it: adapters are listed from there.
            if (unshare(CLONE_NEWNS) == 0 && mount("", "/", nullptr, MS_SLAVE | MS_REC, nullptr) == 0) {
                umount2("/sys", MNT_DETACH);
                mount("sysfs", "/sys", "sysfs", 0, nullptr);
            }
        }
        if (uid >= 0) {
            if (setgroups(0, nullptr) != 0 || setgid(gid_t(gid)) != 0 || setuid(uid_t(uid)) != 0)
                _exit(125);
            // A change of user clears the death signal.
            endWithParent();
        }
    }
};

const char* const kWiringWords[] = {
    "No such method",
    "No such slot",
    "No such signal",
    "QObject::connect: Cannot",
    "Could not create pixmap",
};

QString buildFolder()
{
    const QString bin = qEnvironmentVariable("TQLV_BIN_DIR");
    if (!bin.isEmpty())
        return QFileInfo(bin).absolutePath();
    return QDir(QCoreApplication::applicationDirPath() + "/..").absolutePath();
}

QString binFolder()
{
    const QString bin = qEnvironmentVariable("TQLV_BIN_DIR");
    return bin.isEmpty() ? buildFolder() + "/bin" : bin;
}

QString safeTag(const QString& text)
{
    QString tag = text;
    tag.replace(QRegularExpression("[^A-Za-z0-9_.-]+"), "-");
    return tag.left(60);
}

bool runIp(const QStringList& arguments, QString* why)
{
    QProcess ip;
    ip.setProcessChannelMode(QProcess::MergedChannels);
    ip.start("ip", arguments);
    if (ip.waitForFinished(10000) && ip.exitStatus() == QProcess::NormalExit && ip.exitCode() == 0)
        return true;
    if (why)
        *why = "ip " + arguments.join(' ') + ": " + QString::fromLocal8Bit(ip.readAll()).trimmed()
            + ip.errorString();
    return false;
}

bool s_pingFailed = false;

// A window gone by then is no answer, and no reason to end the test process.
int pingFailed(Display*, XErrorEvent*)
{
    s_pingFailed = true;
    return 0;
}

// Sends the window's program _NET_WM_PING, rounds times one after the other. Qt answers
// from its GUI thread in the order of its events, and hands input on to its widgets one
// turn of the event loop later: a few rounds see everything sent before them handled.
bool answersPings(const QString& display, quint64 window, int rounds, int timeoutMs)
{
    Display* x = XOpenDisplay(display.toLatin1().constData());
    if (!x)
        return false;
    s_pingFailed = false;
    const XErrorHandler previous = XSetErrorHandler(pingFailed);
    // Answers go to the root window.
    XSelectInput(x, DefaultRootWindow(x), StructureNotifyMask);
    const Atom protocols = XInternAtom(x, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(x, "_NET_WM_PING", False);
    QDeadlineTimer deadline(timeoutMs);
    bool answered = true;
    for (long round = 1; round <= rounds && answered; ++round) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = Window(window);
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(ping);
        event.xclient.data.l[1] = round;
        event.xclient.data.l[2] = long(window);
        XSendEvent(x, Window(window), False, NoEventMask, &event);
        XFlush(x);
        answered = false;
        while (!answered && !s_pingFailed && !deadline.hasExpired()) {
            if (!XPending(x)) {
                pollfd wait{ConnectionNumber(x), POLLIN, 0};
                poll(&wait, 1, 20);
                continue;
            }
            XEvent reply;
            XNextEvent(x, &reply);
            answered = reply.type == ClientMessage && reply.xclient.message_type == protocols
                && Atom(reply.xclient.data.l[0]) == ping && reply.xclient.data.l[1] == round
                && Window(reply.xclient.data.l[2]) == Window(window);
        }
    }
    XSync(x, False);
    XSetErrorHandler(previous);
    XCloseDisplay(x);
    return answered && !s_pingFailed;
}

} // namespace

struct JourneyDriver::Program
{
    JourneyProcess process;
    QString name;
    QString logPath;
};

JourneyDriver::JourneyDriver(const QString& journey)
    : m_journey(journey)
{
    m_folder = buildFolder() + "/journeys/" + safeTag(journey);
    QDir(m_folder).removeRecursively();
    QDir().mkpath(m_folder);
}

JourneyDriver::~JourneyDriver() { endAll(); }

bool JourneyDriver::startDisplay(QString* why, const QSize& size, int depth)
{
    if (!m_xvfb.start(size, depth, m_folder + "/Xvfb.log", why))
        return false;
    m_screenSize = size;
    return true;
}

bool JourneyDriver::createNamespace(QString* why)
{
    if (geteuid() != 0) {
        *why = "a network namespace of the journey's own needs root";
        return false;
    }
    removeStaleNamespaces();
    static int s_count = 0;
    const QString name = QString("tqlv%1-%2j").arg(QCoreApplication::applicationPid()).arg(s_count++);
    if (!runIp({"netns", "add", name}, why)) {
        *why = "no network namespace support: " + *why;
        return false;
    }
    m_namespace = name;
    m_ownNamespace = true;
    if (!runIp({"-n", name, "link", "set", "lo", "up"}, why))
        return false;
    return true;
}

void JourneyDriver::joinNamespace(const QString& name)
{
    if (m_ownNamespace)
        runIp({"netns", "del", m_namespace}, nullptr);
    m_ownNamespace = false;
    m_namespace = name;
}

// Namespaces of a test process that died before its clean-up go with the next one made.
void JourneyDriver::removeStaleNamespaces() const
{
    static const QRegularExpression own("^tqlv(\\d+)-\\d+j$");
    const QStringList names = QDir("/var/run/netns").entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& ns : names) {
        const QRegularExpressionMatch m = own.match(ns);
        if (!m.hasMatch())
            continue;
        const pid_t pid = pid_t(m.captured(1).toLongLong());
        if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH)
            runIp({"netns", "del", ns}, nullptr);
    }
}

QProcessEnvironment JourneyDriver::baseEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display());
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("XAUTHORITY");
    return environment;
}

int JourneyDriver::launch(
    const QString& program, const QStringList& arguments, const QProcessEnvironment& environment, QString* why)
{
    auto started = std::make_shared<Program>();
    started->name = QFileInfo(program).fileName();
    started->logPath = QString("%1/%2-%3.log").arg(m_folder).arg(m_programs.size()).arg(safeTag(started->name));
    const QString path = program.contains('/') ? program : binFolder() + "/" + program;
    if (!QFileInfo(path).isExecutable()) {
        *why = path + " is not a program (not built?)";
        return -1;
    }
    if (!m_namespace.isEmpty()) {
        started->process.namespaceFd
            = open(QFile::encodeName("/var/run/netns/" + m_namespace).constData(), O_RDONLY | O_CLOEXEC);
        if (started->process.namespaceFd < 0) {
            *why = "cannot open network namespace " + m_namespace + ": " + QString::fromLocal8Bit(strerror(errno));
            return -1;
        }
    }
    started->process.uid = m_uid;
    started->process.gid = m_gid;
    started->process.setProcessEnvironment(environment);
    started->process.setProcessChannelMode(QProcess::MergedChannels);
    started->process.setStandardOutputFile(started->logPath, QIODevice::Truncate);
    started->process.start(path, arguments);
    const bool ok = started->process.waitForStarted(10000);
    if (started->process.namespaceFd >= 0)
        close(started->process.namespaceFd);
    started->process.namespaceFd = -1;
    if (!ok) {
        *why = path + " did not start: " + started->process.errorString();
        return -1;
    }
    m_programs.append(started);
    return m_programs.size() - 1;
}

void JourneyDriver::setUser(int uid, int gid)
{
    m_uid = uid;
    m_gid = gid;
}

qint64 JourneyDriver::pid(int program) const
{
    return program >= 0 && program < m_programs.size() ? m_programs[program]->process.processId() : -1;
}

bool JourneyDriver::isRunning(int program) const
{
    return program >= 0 && program < m_programs.size()
        && m_programs[program]->process.state() != QProcess::NotRunning;
}

bool JourneyDriver::waitForExit(int timeoutMs, int* exitCode, int program)
{
    if (program < 0 || program >= m_programs.size())
        return false;
    QProcess& process = m_programs[program]->process;
    if (process.state() != QProcess::NotRunning && !process.waitForFinished(timeoutMs))
        return false;
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return true;
}

QString JourneyDriver::output(int program) const
{
    if (program < 0 || program >= m_programs.size())
        return QString();
    QFile log(m_programs[program]->logPath);
    if (!log.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(log.readAll());
}

QStringList JourneyDriver::wiringErrors() const
{
    QStringList found;
    for (int i = 0; i < m_programs.size(); ++i) {
        const QStringList lines = output(i).split('\n');
        for (const QString& line : lines) {
            for (const char* word : kWiringWords) {
                if (line.contains(QLatin1String(word))) {
                    found << m_programs[i]->name + ": " + line.trimmed();
                    break;
                }
            }
        }
    }
    return found;
}

void JourneyDriver::stop(int program)
{
    if (program < 0 || program >= m_programs.size())
        return;
    QProcess& process = m_programs[program]->process;
    if (process.state() == QProcess::NotRunning)
        return;
    const pid_t group = pid_t(process.processId());
    ::kill(-group, SIGTERM);
    if (!process.waitForFinished(5000)) {
        ::kill(-group, SIGKILL);
        process.waitForFinished(5000);
    }
    // Whatever the program left behind in its group.
    ::kill(-group, SIGKILL);
}

void JourneyDriver::endAll()
{
    for (int i = m_programs.size() - 1; i >= 0; --i)
        stop(i);
    m_programs.clear();
    m_xvfb.stop();
    if (m_ownNamespace)
        runIp({"netns", "del", m_namespace}, nullptr);
    m_ownNamespace = false;
}

bool JourneyDriver::xdotool(const QStringList& arguments, QByteArray* out) const
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display());
    tool.setProcessEnvironment(environment);
    tool.start("xdotool", arguments);
    if (!tool.waitForFinished(15000)) {
        tool.kill();
        tool.waitForFinished(2000);
        return false;
    }
    if (out)
        *out = tool.readAllStandardOutput();
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

QList<quint64> JourneyDriver::findWindows(const QString& titlePattern) const
{
    QByteArray out;
    QList<quint64> windows;
    if (!xdotool({"search", "--onlyvisible", "--name", titlePattern}, &out))
        return windows;
    for (const QByteArray& line : out.split('\n')) {
        bool ok = false;
        const quint64 id = line.trimmed().toULongLong(&ok);
        if (ok)
            windows << id;
    }
    return windows;
}

quint64 JourneyDriver::waitForWindow(const QString& titlePattern, int timeoutMs)
{
    quint64 found = 0;
    waitFor(
        [&] {
            const QList<quint64> windows = findWindows(titlePattern);
            found = windows.isEmpty() ? 0 : windows.last();
            return found != 0;
        },
        timeoutMs, 200);
    return found;
}

bool JourneyDriver::waitForNoWindow(const QString& titlePattern, int timeoutMs)
{
    return waitFor([&] { return findWindows(titlePattern).isEmpty(); }, timeoutMs, 200);
}

bool JourneyDriver::waitForFocus(quint64 window, int timeoutMs)
{
    return window && waitFor([&] { return focusWindow() == window; }, timeoutMs, 20);
}

quint64 JourneyDriver::focusWindow() const
{
    Display* x = XOpenDisplay(display().toLatin1().constData());
    if (!x)
        return 0;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(x, &focus, &revert);
    const bool none = focus == None || focus == PointerRoot || focus == DefaultRootWindow(x);
    XCloseDisplay(x);
    return none ? 0 : quint64(focus);
}

QRect JourneyDriver::windowRect(quint64 window) const
{
    Display* x = XOpenDisplay(display().toLatin1().constData());
    if (!x)
        return QRect();
    QRect rect;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(x, Window(window), &attributes)) {
        int rootX = 0;
        int rootY = 0;
        Window child = 0;
        XTranslateCoordinates(x, Window(window), DefaultRootWindow(x), 0, 0, &rootX, &rootY, &child);
        rect = QRect(rootX, rootY, attributes.width, attributes.height);
    }
    XCloseDisplay(x);
    return rect;
}

QString JourneyDriver::windowTitle(quint64 window) const
{
    QByteArray out;
    xdotool({"getwindowname", QString::number(window)}, &out);
    return QString::fromUtf8(out).trimmed();
}

void JourneyDriver::placeWindow(quint64 window, const QRect& rect)
{
    const QString id = QString::number(window);
    xdotool({"windowsize", id, QString::number(rect.width()), QString::number(rect.height())});
    xdotool({"windowmove", id, QString::number(rect.x()), QString::number(rect.y())});
}

void JourneyDriver::closeWindow(quint64 window)
{
    Display* x = XOpenDisplay(display().toLatin1().constData());
    if (!x)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(window);
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, Window(window), False, NoEventMask, &event);
    XFlush(x);
    XCloseDisplay(x);
}

void JourneyDriver::destroyWindow(quint64 window)
{
    Display* x = XOpenDisplay(display().toLatin1().constData());
    if (!x)
        return;
    XDestroyWindow(x, Window(window));
    XFlush(x);
    XCloseDisplay(x);
}

bool JourneyDriver::keysLeaveRunning(const QString& keys, quint64 window, int program, int watchMs)
{
    const auto shown = [&] {
        QByteArray out;
        return xdotool({"search", "--onlyvisible", "--name", "."}, &out)
            && out.split('\n').contains(QByteArray::number(window));
    };
    key(keys);
    // Answers to pings sent after the keys come once the program has handled them: a
    // window they closed is unmapped by then. A program that does not answer is watched.
    if (answersPings(display(), window, 5, watchMs))
        return isRunning(program) && shown();
    return !waitFor([&] { return !isRunning(program) || !shown(); }, watchMs, 200);
}

bool JourneyDriver::waitForIdle(quint64 window, int timeoutMs)
{
    return answersPings(display(), window, 5, timeoutMs);
}

void JourneyDriver::move(const QPoint& at)
{
    xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
}

void JourneyDriver::click(const QPoint& at, int button)
{
    move(at);
    xdotool({"click", QString::number(button)});
}

bool JourneyDriver::clickThrough(const QList<QPoint>& path, int button, int timeoutMs)
{
    // Entries are judged against the screen before anything opened: a submenu that
    // hovering already opened counts as shown.
    QList<QRect> probes;
    QList<QImage> before;
    for (int i = 1; i < path.size(); ++i) {
        probes << QRect(path[i] - QPoint(24, 6), QSize(48, 12));
        before << grab(probes.last());
    }
    for (int i = 0; i < path.size(); ++i) {
        if (i > 0
            && (!waitForChange(probes[i - 1], before[i - 1], timeoutMs, 20)
                || !waitForStill(probes[i - 1], 100, timeoutMs)))
            return false;
        click(path[i], i == 0 ? button : 1);
    }
    return true;
}

void JourneyDriver::doubleClick(const QPoint& at)
{
    move(at);
    xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
}

void JourneyDriver::drag(const QPoint& from, const QPoint& to)
{
    // At a hand's pace: a drag and drop takes the pointer over only once it has started,
    // and a release that comes before lands nowhere.
    const auto pause = [](int ms) { waitFor([] { return false; }, ms, 10); };
    move(from);
    xdotool({"mousedown", "1"});
    pause(50);
    const QPoint toward = to - from;
    const double length = std::hypot(double(toward.x()), double(toward.y()));
    // Past the start distance first, then on in steps.
    if (length > 0)
        move(from + QPoint(int(std::lround(toward.x() * 12 / length)), int(std::lround(toward.y() * 12 / length))));
    pause(50);
    for (int step = 1; step <= 4; ++step) {
        move(from + toward * step / 4);
        pause(40);
    }
    pause(100);
    xdotool({"mouseup", "1"});
}

void JourneyDriver::scroll(const QPoint& at, int clicks)
{
    move(at);
    const QString button = clicks > 0 ? "4" : "5";
    xdotool({"click", "--repeat", QString::number(qAbs(clicks)), "--delay", "50", button});
}

void JourneyDriver::key(const QString& keys)
{
    xdotool({"key", "--delay", "60", keys});
}

void JourneyDriver::typeText(const QString& text)
{
    xdotool({"type", "--delay", "40", text});
}

QImage JourneyDriver::grab(const QRect& area) const
{
    Display* x = XOpenDisplay(display().toLatin1().constData());
    if (!x)
        return QImage();
    const QRect screen(QPoint(0, 0), m_screenSize);
    const QRect wanted = (area.isNull() ? screen : area) & screen;
    QImage image;
    if (!wanted.isEmpty()) {
        XImage* ximage = XGetImage(x, DefaultRootWindow(x), wanted.x(), wanted.y(), unsigned(wanted.width()),
            unsigned(wanted.height()), AllPlanes, ZPixmap);
        if (ximage) {
            image = QImage(wanted.size(), QImage::Format_RGB32);
            for (int row = 0; row < wanted.height(); ++row) {
                QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(row));
                for (int col = 0; col < wanted.width(); ++col) {
                    const unsigned long pixel = XGetPixel(ximage, col, row);
                    line[col] = qRgb(int((pixel & ximage->red_mask) >> 16), int((pixel & ximage->green_mask) >> 8),
                        int(pixel & ximage->blue_mask));
                }
            }
            XDestroyImage(ximage);
        }
    }
    XCloseDisplay(x);
    return image;
}

QString JourneyDriver::screenshot(const QString& tag)
{
    const QString path = QString("%1/%2-%3.png").arg(m_folder).arg(++m_shots, 2, 10, QChar('0')).arg(safeTag(tag));
    grab().save(path);
    return path;
}

int JourneyDriver::differingPixels(const QImage& a, const QImage& b, int tolerance)
{
    if (a.size() != b.size())
        return qMax(a.width() * a.height(), b.width() * b.height());
    const QImage first = a.convertToFormat(QImage::Format_RGB32);
    const QImage second = b.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int row = 0; row < first.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(first.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(second.constScanLine(row));
        for (int col = 0; col < first.width(); ++col) {
            if (qAbs(qRed(p[col]) - qRed(q[col])) > tolerance || qAbs(qGreen(p[col]) - qGreen(q[col])) > tolerance
                || qAbs(qBlue(p[col]) - qBlue(q[col])) > tolerance)
                ++count;
        }
    }
    return count;
}

bool JourneyDriver::waitForChange(const QRect& area, const QImage& before, int timeoutMs, int minPixels)
{
    return waitFor([&] { return differingPixels(grab(area), before) >= minPixels; }, timeoutMs, 200);
}

bool JourneyDriver::waitForStill(const QRect& area, int intervalMs, int timeoutMs)
{
    QImage previous = grab(area);
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        waitFor([] { return false; }, intervalMs, 50);
        const QImage now = grab(area);
        if (differingPixels(now, previous) == 0)
            return true;
        previous = now;
    }
    return false;
}

bool JourneyDriver::waitFor(const std::function<bool()>& condition, int timeoutMs, int pollMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (true) {
        if (condition())
            return true;
        if (deadline.hasExpired())
            return false;
        QDeadlineTimer pause(pollMs);
        while (!pause.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, int(qMax<qint64>(1, pause.remainingTime())));
            QThread::msleep(qMin<qint64>(10, qMax<qint64>(0, pause.remainingTime())));
        }
    }
}

void JourneyDriver::step(const QString& name)
{
    m_step = name;
}

QString JourneyDriver::failure(const QString& what)
{
    const QString shot = screenshot("failed-" + m_step);
    // Whether each program still runs tells a hang from a quiet exit.
    QStringList states;
    for (const std::shared_ptr<Program>& program : m_programs) {
        QProcess& process = program->process;
        if (process.state() != QProcess::NotRunning)
            process.waitForFinished(0);
        if (process.state() != QProcess::NotRunning)
            states << program->name + " runs";
        else if (process.exitStatus() == QProcess::CrashExit)
            states << program->name + " crashed";
        else
            states << QString("%1 ended with %2").arg(program->name).arg(process.exitCode());
    }
    return QString("step '%1': %2 (%3; screenshot: %4)").arg(m_step, what, states.join(", "), shot);
}
