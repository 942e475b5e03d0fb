// Runs a whole test program inside a network namespace of its own, so that the
// camera layer's discovery broadcasts never leave the machine: a fresh one with
// only lo (up), or the host end of a NetnsPair. Entered in main() before any
// thread starts; without root the program's tests skip with the reason.
#ifndef NETNSPROCESS_H
#define NETNSPROCESS_H

#include <QString>

class NetnsProcess
{
public:
    // False with the reason when this user cannot make namespaces.
    static bool permitted(QString* why);
    // The process in a new network namespace with lo up, and a mount namespace
    // whose /sys shows that network namespace's links to adapter scans.
    static bool enterFresh(QString* why);
    // A private /sys of the process's current network namespace.
    static bool remountSys(QString* why);
    // Runs the test program as "skipped" (not permitted) or failed (permitted,
    // yet the namespace could not be made), with the reason; needs the application.
    static int refuse(int argc, char** argv, const QString& why);
};

// The main() of a test program that runs in a namespace. Enter is an
// expression setting why and returning whether the process is inside.
#define TQLV_NETNS_MAIN_(App, TestObject, Enter)                                                                       \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        QString why;                                                                                                   \
        const bool entered = NetnsProcess::permitted(&why) && (Enter);                                                 \
        App app(argc, argv);                                                                                           \
        if (!entered)                                                                                                  \
            return NetnsProcess::refuse(argc, argv, why);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }

// QTEST_MAIN / QTEST_GUILESS_MAIN in a fresh network namespace.
#define NETNS_TEST_MAIN(TestObject) TQLV_NETNS_MAIN_(QApplication, TestObject, NetnsProcess::enterFresh(&why))
#define NETNS_TEST_GUILESS_MAIN(TestObject)                                                                            \
    TQLV_NETNS_MAIN_(QCoreApplication, TestObject, NetnsProcess::enterFresh(&why))

#endif // NETNSPROCESS_H
