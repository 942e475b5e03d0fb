// The main of test programs that enumerate cameras: the whole process, its
// threads and children in a network namespace of its own with only lo, up.
#include "NetnsProcess.h"

#include <QDir>
#include <QNetworkInterface>
#include <QProcess>
#include <QtConcurrent/QtConcurrentRun>
#include <QTest>

#include <sys/stat.h>

namespace {

ino_t namespaceOf(const char* path)
{
    struct stat st {};
    return stat(path, &st) == 0 ? st.st_ino : 0;
}

} // namespace

class tst_NetnsProcess : public QObject
{
    Q_OBJECT

private slots:
    void processThreadsAndChildrenShareAFreshNamespace()
    {
        const ino_t own = namespaceOf("/proc/self/ns/net");
        QVERIFY(own != 0);
        QVERIFY(own != namespaceOf("/proc/1/ns/net"));
        // A thread of the pool, as the camera layer's enumeration runs on.
        QCOMPARE(QtConcurrent::run([] { return namespaceOf("/proc/thread-self/ns/net"); }).result(), own);
        QProcess child;
        child.start("stat", {"-L", "-c", "%i", "/proc/self/ns/net"});
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.readAll().trimmed().toULongLong(), quint64(own));
    }
    void onlyLoopbackIsThereAndUp()
    {
        const QList<QNetworkInterface> links = QNetworkInterface::allInterfaces();
        QCOMPARE(links.size(), 1);
        QVERIFY(links.first().flags() & QNetworkInterface::IsLoopBack);
        QVERIFY(links.first().flags() & QNetworkInterface::IsUp);
        // Adapter scans that read /sys see the same.
        QCOMPARE(QDir("/sys/class/net").entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
            QStringList{"lo"});
    }
};

NETNS_TEST_GUILESS_MAIN(tst_NetnsProcess)
#include "tst_NetnsProcess.moc"
