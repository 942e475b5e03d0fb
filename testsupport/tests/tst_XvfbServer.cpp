// Test X servers started from different network namespaces at once: each keeps
// a display of its own, and a client in a namespace still reaches the first
// after the second has ended (through the display's file, the only way there).
#include "XvfbServer.h"

#include <QTest>

#include <sched.h>
#include <unistd.h>

#include <X11/Xlib.h>

namespace {

bool opens(const QString& display)
{
    Display* x = XOpenDisplay(display.toLatin1().constData());
    if (x)
        XCloseDisplay(x);
    return x != nullptr;
}

} // namespace

class tst_XvfbServer : public QObject
{
    Q_OBJECT

private slots:
    void serversOfTwoNamespacesKeepTheirOwnDisplays()
    {
        if (geteuid() != 0)
            QSKIP("needs root for a network namespace");
        QString why;
        XvfbServer outside;
        QVERIFY2(outside.start(QSize(320, 240), 24, QString(), &why), qPrintable(why));
        // This thread, and what it forks, from here on in a namespace of its own.
        QVERIFY(unshare(CLONE_NEWNET) == 0);
        QVERIFY2(opens(outside.display()), qPrintable(outside.display()));

        XvfbServer inside;
        QVERIFY2(inside.start(QSize(320, 240), 24, QString(), &why), qPrintable(why));
        QVERIFY2(inside.display() != outside.display(), qPrintable(inside.display()));
        QVERIFY(opens(inside.display()));
        inside.stop();
        QVERIFY2(opens(outside.display()), "the first display's file went with the second server");
    }
};

QTEST_GUILESS_MAIN(tst_XvfbServer)
#include "tst_XvfbServer.moc"
