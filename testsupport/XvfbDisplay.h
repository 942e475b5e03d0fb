// A private X server for tests of the X11 hot keys: started before the
// application object, so that Qt's xcb platform connects to it, and before the
// test enters a namespace of its own (see NetnsProcess::inHostNamespace).
#ifndef XVFBDISPLAY_H
#define XVFBDISPLAY_H

#include "NetnsProcess.h"
#include "PeerProcess.h"

#include <QString>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

class XvfbDisplay
{
public:
    // Sets DISPLAY and the xcb platform on success.
    bool start()
    {
        if (!NetnsProcess::inHostNamespace()) {
            std::fprintf(stderr, "Xvfb started inside a network namespace would take another server's display\n");
            return false;
        }
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        m_pid = fork();
        if (m_pid == 0) {
            endWithParent();
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (m_pid < 0) {
            close(fds[0]);
            return false;
        }
        // The server writes its display number once it accepts clients.
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty())
            return false;
        m_display = ":" + number;
        setenv("DISPLAY", m_display.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        return true;
    }
    ~XvfbDisplay()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

// main() of a QtTest class run on its own X server.
// Enter is an expression setting why and returning whether the process may run.
#define TQLV_XVFB_MAIN_(TestObject, Enter)                                                                             \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        QString why;                                                                                                   \
        XvfbDisplay server;                                                                                            \
        if (!server.start()) {                                                                                         \
            std::fprintf(stderr, "Xvfb did not start\n");                                                              \
            return 1;                                                                                                  \
        }                                                                                                              \
        const bool entered = (Enter);                                                                                  \
        int status = 0;                                                                                                \
        {                                                                                                              \
            QApplication app(argc, argv);                                                                              \
            if (!entered)                                                                                              \
                return NetnsProcess::refuse(argc, argv, why);                                                          \
            TestObject test;                                                                                           \
            status = QTest::qExec(&test, argc, argv);                                                                  \
        }                                                                                                              \
        return status;                                                                                                 \
    }
#define XVFB_TEST_MAIN(TestObject) TQLV_XVFB_MAIN_(TestObject, true)
// XVFB_TEST_MAIN in a fresh network namespace (see NetnsProcess.h); the X server
// stays outside, reached through its file in /tmp/.X11-unix.
#define XVFB_NETNS_TEST_MAIN(TestObject)                                                                               \
    TQLV_XVFB_MAIN_(TestObject, NetnsProcess::permitted(&why) && NetnsProcess::enterFresh(&why))

#endif // XVFBDISPLAY_H
