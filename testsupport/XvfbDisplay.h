// A private X server for tests of the X11 hot keys: started before the
// application object, so that Qt's xcb platform connects to it.
#ifndef XVFBDISPLAY_H
#define XVFBDISPLAY_H

#include "NetnsProcess.h"
#include "XvfbServer.h"

#include <QSize>
#include <QString>

#include <cstdio>
#include <cstdlib>

class XvfbDisplay
{
public:
    // Sets DISPLAY and the xcb platform on success.
    bool start()
    {
        QString why;
        if (!m_server.start(QSize(1280, 1024), 24, QString(), &why)) {
            std::fprintf(stderr, "%s\n", qPrintable(why));
            return false;
        }
        setenv("DISPLAY", qPrintable(m_server.display()), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        return true;
    }
    QString display() const { return m_server.display(); }

private:
    XvfbServer m_server;
};

// main() of a QtTest class run on its own X server.
// Enter is an expression setting why and returning whether the process may run.
#define TQLV_XVFB_MAIN_(TestObject, Enter)                                                                             \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        QString why;                                                                                                   \
        const bool entered = (Enter);                                                                                  \
        XvfbDisplay server;                                                                                            \
        if (entered && !server.start()) {                                                                              \
            std::fprintf(stderr, "Xvfb did not start\n");                                                              \
            return 1;                                                                                                  \
        }                                                                                                              \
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
// XVFB_TEST_MAIN in a fresh network namespace (see NetnsProcess.h), the X server too.
#define XVFB_NETNS_TEST_MAIN(TestObject)                                                                               \
    TQLV_XVFB_MAIN_(TestObject, NetnsProcess::permitted(&why) && NetnsProcess::enterFresh(&why))

#endif // XVFBDISPLAY_H
