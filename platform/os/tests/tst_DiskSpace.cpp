/*
 * Checks the free and total disk figures for paths that need not exist yet. One test compares them
 * with QStorageInfo; the other runs this program again as root, mounts a small tmpfs in a private
 * namespace and reads the two figures from the child's output.
 */
#include <tqos/diskspace.h>
#include <tqos/runner.h>

#include <QTemporaryDir>
#include <QTest>
#include <QStorageInfo>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

const qint64 kMiB = 1024 * 1024;
const int kTmpfsMiB = 8;

// In a private mount namespace: a tmpfs of a set size, 1 MiB written to it.
int probeTmpfs(const char* dir)
{
    // Making the whole tree private matters as much as unshare: on a shared mount the tmpfs would
    // spread back to the host. The codes 2, 3 and 4 tell which step failed.
    if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return 2;
    const QByteArray size = "size=" + QByteArray::number(kTmpfsMiB) + "m";
    if (mount("tmpfs", dir, "tmpfs", 0, size.constData()) != 0)
        return 3;
    QFile file(QString::fromLocal8Bit(dir) + QStringLiteral("/filler"));
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(int(kMiB), 'x')) != kMiB)
        return 4;
    file.close();
    // None of these folders exists, so the nearest existing one is the root of the tmpfs.
    const QString target = QString::fromLocal8Bit(dir) + QStringLiteral("/Images/2024/not-yet");
    QTextStream(stdout) << tqos::availableDiskBytes(target) << ' ' << tqos::totalDiskBytes(target) << '\n';
    return 0;
}

} // namespace

class TstDiskSpace : public QObject
{
    Q_OBJECT

private slots:
    void measuresTheNearestExistingFolder()
    {
        QTemporaryDir dir;
        const QStorageInfo here(dir.path());
        QCOMPARE(tqos::totalDiskBytes(dir.path() + QStringLiteral("/a/b/c.bmp")), here.bytesTotal());
        QVERIFY(tqos::availableDiskBytes(dir.path() + QStringLiteral("/a/b")) >= 0);
        // An empty path has no folder to measure, and -1 reports that.
        QCOMPARE(tqos::availableDiskBytes(QString()), qint64(-1));
    }

    void readsASmallFileSystem()
    {
        if (geteuid() != 0)
            QSKIP("mounting a tmpfs in a private mount namespace needs root");
        QTemporaryDir dir;
        const tqos::RunResult run
            = tqos::runProgram(QCoreApplication::applicationFilePath(), {QStringLiteral("--probe"), dir.path()});
        QVERIFY2(run.ok(), run.err.constData());
        const QList<QByteArray> figures = run.out.trimmed().split(' ');
        QCOMPARE(figures.size(), 2);
        QCOMPARE(figures[1].toLongLong(), kTmpfsMiB * kMiB);
        // Of 8 MiB, or 8388608 bytes, the filler takes one, which leaves 7340032.
        QCOMPARE(figures[0].toLongLong(), (kTmpfsMiB - 1) * kMiB);
        // The mount stayed in the child's namespace.
        QVERIFY(!QFile::exists(dir.path() + QStringLiteral("/filler")));
    }
};

int main(int argc, char* argv[])
{
    // Before Qt starts any thread: unshare refuses a threaded process.
    if (argc > 2 && qstrcmp(argv[1], "--probe") == 0)
        return probeTmpfs(argv[2]);
    QCoreApplication app(argc, argv);
    TstDiskSpace test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_DiskSpace.moc"
