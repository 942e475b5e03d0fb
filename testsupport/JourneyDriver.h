// Drives whole programs from bin/ the way a person does: each on a private X
// server, inside a network namespace of its own (so discovery broadcasts stay
// there), with real pointer and key input through xdotool, and screen grabs
// to look at. Every process started here ends with the test process.
#ifndef JOURNEYDRIVER_H
#define JOURNEYDRIVER_H

#include "XvfbServer.h"

#include <QImage>
#include <QList>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QProcess;

// A journey's check: on failure the test fails with the step and its
// screenshot (what is only worked out then).
#define JOURNEY_CHECK(driver, condition, what)                                                                         \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            QFAIL(qPrintable((driver).failure(what)));                                                                 \
    } while (false)

// Fails on Qt's words for broken wiring in any program's output.
#define JOURNEY_CHECK_WIRING(driver)                                                                                   \
    JOURNEY_CHECK(driver, (driver).wiringErrors().isEmpty(), "broken wiring: " + (driver).wiringErrors().join('\n'))

class JourneyDriver
{
public:
    // Screenshots go to <build>/journeys/<journey>/.
    explicit JourneyDriver(const QString& journey);
    ~JourneyDriver();
    JourneyDriver(const JourneyDriver&) = delete;
    JourneyDriver& operator=(const JourneyDriver&) = delete;

    // The X server; on failure *why says what went wrong.
    bool startDisplay(QString* why, const QSize& size = QSize(1920, 1080), int depth = 24);
    QString display() const { return m_xvfb.display(); }
    QSize screenSize() const { return m_screenSize; }

    // A namespace of the driver's own with only lo, up. False without root or
    // namespace support: the reason is a test's skip message.
    bool createNamespace(QString* why);
    // Runs the next programs in a namespace someone else made (the host end of
    // a NetnsPair, say) instead.
    void joinNamespace(const QString& name);
    QString namespaceName() const { return m_namespace; }

    // The environment programs start with: this process's own, on this
    // display with Qt's X11 platform.
    QProcessEnvironment baseEnvironment() const;
    // Starts bin/<program> (or an absolute path) in the namespace on the
    // display; stdout and stderr go to a log in the journey's folder.
    // Returns the program's handle, or -1 with *why set.
    int launch(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
        QString* why);
    // Runs the programs launched after this as that user and group (the test itself runs
    // as root); -1 runs them as the test.
    void setUser(int uid, int gid);
    qint64 pid(int program = 0) const;
    bool isRunning(int program = 0) const;
    bool waitForExit(int timeoutMs, int* exitCode, int program = 0);
    // What the program wrote so far, stdout and stderr together.
    QString output(int program = 0) const;
    // Qt's run-time words for broken wiring in any started program's output.
    QStringList wiringErrors() const;
    // Ends one program (SIGTERM, then SIGKILL), with its process group.
    void stop(int program = 0);

    // Top-level windows, visible, whose title matches the pattern.
    QList<quint64> findWindows(const QString& titlePattern) const;
    // Waits until such a window is shown; 0 on time-out.
    quint64 waitForWindow(const QString& titlePattern, int timeoutMs = 30000);
    bool waitForNoWindow(const QString& titlePattern, int timeoutMs = 30000);
    // Waits until the window holds the keyboard, as a dialog does once its program has
    // taken it in after it was shown: keys typed then go there. False on time-out.
    bool waitForFocus(quint64 window, int timeoutMs = 15000);
    // The window that holds the keyboard, 0 where none does (or the root window).
    quint64 focusWindow() const;
    QRect windowRect(quint64 window) const;
    QString windowTitle(quint64 window) const;
    // Asks the window to close, as a window manager's close button does.
    void closeWindow(quint64 window);
    // Destroys the X window from outside, as `xdotool windowclose` does.
    void destroyWindow(quint64 window);
    // Places a window as a user dragging its corner and title bar does.
    void placeWindow(quint64 window, const QRect& rect);
    // Presses keys and waits until the program has handled them (watches it for
    // watchMs where it does not say so): true when it still runs with the window
    // shown, so the keys ended nothing.
    bool keysLeaveRunning(const QString& keys, quint64 window, int program = 0, int watchMs = 3000);

    // Waits until the window's program has handled the input sent so far and shown what
    // came of it; work it leaves to other threads or to timers is not waited for.
    bool waitForIdle(quint64 window, int timeoutMs = 15000);

    // Input at screen coordinates; keys in xdotool's names ("F2", "ctrl+s").
    void move(const QPoint& at);
    void click(const QPoint& at, int button = 1);
    void doubleClick(const QPoint& at);
    void rightClick(const QPoint& at) { click(at, 3); }
    // Clicks through a chain of menus: the first point with button, each next one only
    // once it shows something other than before the first click and holds still. A
    // click sent before a menu maps lands under it.
    bool clickThrough(const QList<QPoint>& path, int button = 1, int timeoutMs = 15000);
    // A context menu's item, item relative to where the menu was asked for.
    bool pickFromMenu(const QPoint& at, const QPoint& item) { return clickThrough({at, at + item}, 3); }
    void drag(const QPoint& from, const QPoint& to);
    void scroll(const QPoint& at, int clicks);
    void key(const QString& keys);
    void typeText(const QString& text);

    QImage grab(const QRect& area = QRect()) const;
    // Saves a grab of the whole screen; returns the file's path.
    QString screenshot(const QString& tag);
    QString journeyFolder() const { return m_folder; }
    static int differingPixels(const QImage& a, const QImage& b, int tolerance = 0);
    // Waits until the area differs from before in at least minPixels pixels.
    bool waitForChange(const QRect& area, const QImage& before, int timeoutMs = 15000, int minPixels = 1);
    // Waits until two grabs intervalMs apart are the same.
    bool waitForStill(const QRect& area, int intervalMs = 1000, int timeoutMs = 15000);
    // Waits until the predicate holds, keeping the event loop running.
    static bool waitFor(const std::function<bool()>& condition, int timeoutMs = 15000, int pollMs = 100);

    // Names the journey's current step; failure() takes a screenshot and
    // says where to find it.
    void step(const QString& name);
    QString currentStep() const { return m_step; }
    QString failure(const QString& what);

private:
    struct Program;
    bool xdotool(const QStringList& arguments, QByteArray* out = nullptr) const;
    void removeStaleNamespaces() const;
    void endAll();

    QString m_journey;
    QString m_folder;
    QSize m_screenSize;
    XvfbServer m_xvfb;
    QString m_namespace;
    bool m_ownNamespace = false;
    int m_uid = -1;
    int m_gid = -1;
    QList<std::shared_ptr<Program>> m_programs;
    QString m_step;
    int m_shots = 0;
};

#endif // JOURNEYDRIVER_H
