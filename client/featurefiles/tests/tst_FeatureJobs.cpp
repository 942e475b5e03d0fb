// The import/export worker's jobs: types, stop and refusals while a job runs,
// the camera SDK's feature files, feature bag blocks and the streamable filter
// files, on the virtual camera.
#include "NetnsProcess.h"
#include "FeatureCamera.h"
#include "FeatureStreamFile.h"
#include "SmallFileSystem.h"
#include "TestRoot.h"
#include "YVSFeatureImExThread.h"
#include "YVSInterface.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {


// Tables of many features the camera does not know: an export that runs long
// enough to be met while it runs.
FeatureTables longTables()
{
    // The elements in the tables are handles into this document, so it is static and outlives the
    // call.
    static QDomDocument document;
    QString text = QStringLiteral("<RegisterDescription>");
    FeatureTables tables;
    for (int i = 0; i < 60000; ++i)
        text += QStringLiteral("<Boolean Name=\"Slow%1\"/>").arg(i);
    text += QStringLiteral("</RegisterDescription>");
    document.setContent(text);
    // Only elements and featureNames are filled; categories and selectors stay empty. The names
    // are the 60000 from Slow0 to Slow59999, in document order.
    for (QDomElement e = document.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        tables.elements.insert(e.attribute(QStringLiteral("Name")), e);
        tables.featureNames << e.attribute(QStringLiteral("Name"));
    }
    return tables;
}

} // namespace

// All tests share the one virtual camera opened in initTestCase(), but each builds its own worker,
// so type, end signals and results of one job do not reach the next test.
class tst_FeatureJobs : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    FeatureCamera m_camera;

    QString path(const QString& name) const { return m_root.filePath(name); }
    QString filterFolder() const { return YVSInterface::programDataPath() + QStringLiteral("/Streamable"); }
    // Starts a long export and waits until it runs.
    void startLong(YVSFeatureImExThread& thread, const QString& target)
    {
        static const FeatureTables tables = longTables();
        m_camera.hand(thread, tables);
        thread.setTask(4, target);
        thread.start();
        QTRY_VERIFY(thread.isRunning());
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void typesOutsideTheTableRunNothing_data();
    void typesOutsideTheTableRunNothing();
    void stopOnAnIdleThread();
    void runningJobRefusesNewTasksAndStopsWithoutSignal();
    void sdkFeatureFileBlockAndTemporaryFile();
    void failedAppendCutsTheBagBack();
    void failedExportKeepsTheOlderFile();
    void streamableFilters_data();
    void streamableFilters();
};

void tst_FeatureJobs::initTestCase()
{
    QVERIFY(m_root.isValid());
    QVERIFY(m_camera.open(1));
}

void tst_FeatureJobs::cleanupTestCase()
{
    m_camera.close();
}

void tst_FeatureJobs::cleanup()
{
    // Runs after each data row as well, so a filter file written for one row cannot reach the
    // next, and the row without a folder finds none.
    QDir(filterFolder()).removeRecursively();
}

void tst_FeatureJobs::typesOutsideTheTableRunNothing_data()
{
    QTest::addColumn<int>("type");
    // One above 9, the highest type used in these tests, and one below zero.
    QTest::newRow("10") << 10;
    QTest::newRow("-1") << -1;
}

void tst_FeatureJobs::typesOutsideTheTableRunNothing()
{
    QFETCH(int, type);
    YVSFeatureImExThread thread(m_camera.id());
    QSignalSpy spy(&thread, &YVSFeatureImExThread::SigEndFeatureImExThread);
    m_camera.hand(thread, m_camera.tables);
    thread.setTask(type, path(QStringLiteral("none.yfs")));
    // The thread is driven by hand rather than through FeatureCamera::run(), whose false could
    // mean either a failed job or no end signal; here the count of signals must be exactly 0.
    thread.start();
    QVERIFY(thread.wait());
    QCOMPARE(spy.size(), 0);
    QVERIFY(!QFile::exists(path(QStringLiteral("none.yfs"))));
}

void tst_FeatureJobs::stopOnAnIdleThread()
{
    YVSFeatureImExThread thread(m_camera.id());
    QSignalSpy spy(&thread, &YVSFeatureImExThread::SigEndFeatureImExThread);
    QVERIFY(thread.stopThread());
    QCOMPARE(spy.size(), 0);
}

void tst_FeatureJobs::runningJobRefusesNewTasksAndStopsWithoutSignal()
{
    const QString target = path(QStringLiteral("older.yfs"));
    // The older content has to survive the stopped export, so the job must not touch the target
    // before it is complete.
    QVERIFY(writeFile(target, "older"));
    YVSFeatureImExThread thread(m_camera.id());
    QSignalSpy spy(&thread, &YVSFeatureImExThread::SigEndFeatureImExThread);
    startLong(thread, target);
    thread.setTask(9, path(QStringLiteral("other.yfs")));
    const bool running = thread.setThreadType(5);
    QVERIFY(thread.isRunning()); // so both calls came while the job ran
    QVERIFY(running);
    // setTask() returns nothing, so its refusal shows only here: the type is still 4, neither the
    // 9 given to setTask() nor the 5 given to setThreadType(), which itself answers true while a
    // job runs.
    QCOMPARE(thread.threadType(), 4);
    QVERIFY(thread.stopThread());
    QVERIFY(!thread.isRunning());
    QCOMPARE(spy.size(), 0);
    QCOMPARE(fileText(target), QStringLiteral("older"));
}

void tst_FeatureJobs::sdkFeatureFileBlockAndTemporaryFile()
{
    const QString bag = path(QStringLiteral("sdk.bag"));
    // The checks take the head as the very start of the file and all behind it as the block's
    // content, so no bag may be left from before.
    QFile::remove(bag);
    YVSFeatureImExThread thread(m_camera.id());
    QVERIFY(m_camera.run(thread, 2, bag));
    const QString text = fileText(bag);
    const QString head = YVSFeatureImExThread::kBagSeparatorFirst + m_camera.entry()->GetSerialNumber()
        + YVSFeatureImExThread::kBagSeparatorSecond;
    QVERIFY(text.startsWith(head));
    QVERIFY(text.size() > head.size());
    QVERIFY(!QFile::exists(thread.tempFilePath()));

    // Type 3 loads the block's content back and leaves no temporary file.
    QVERIFY(m_camera.run(thread, 3, text.mid(head.size())));
    QVERIFY(!QFile::exists(thread.tempFilePath()));
}

void tst_FeatureJobs::failedAppendCutsTheBagBack()
{
    SmallFileSystem fs(64);
    QVERIFY(fs.isMounted());
    const QString bag = fs.path(QStringLiteral("project.bag"));
    const QByteArray other = (YVSFeatureImExThread::kBagSeparatorFirst + QStringLiteral("OTHER")
        + YVSFeatureImExThread::kBagSeparatorSecond + QStringLiteral("<x/>"))
                                 .toUtf8();
    // The other camera's block must be in the bag before fill(), or there would be nothing to
    // keep. The bag is compared byte for byte afterwards, so even a part of a separator left
    // behind would show.
    QVERIFY(writeFile(bag, other));
    fs.fill();
    YVSFeatureImExThread thread(m_camera.id());
    QVERIFY(!m_camera.run(thread, 6, bag));
    QFile file(bag);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), other);
}

void tst_FeatureJobs::failedExportKeepsTheOlderFile()
{
    SmallFileSystem fs(64);
    QVERIFY(fs.isMounted());
    const QString target = fs.path(QStringLiteral("cam.yfs"));
    QVERIFY(writeFile(target, "older export"));
    fs.fill();
    YVSFeatureImExThread thread(m_camera.id());
    QVERIFY(!m_camera.run(thread, 4, target));
    QCOMPARE(fileText(target), QStringLiteral("older export"));
}

void tst_FeatureJobs::streamableFilters_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no file
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("no folder, built-in list") << QByteArray() << QStringList{"GainAuto", "Gamma"}
                                              << QStringList{"LUTValueAll", "GevCurrentIPConfigurationDHCP"};
    // QByteArray("") is empty but not null, so this row does write a filter file. The empty list
    // takes the place of the built-in one and lets LUTValueAll through, while GevCurrentIPAddress
    // stays out without being named.
    QTest::newRow("empty GigE list leaves out nothing by name")
        << QByteArray("") << QStringList{"LUTValueAll", "GevCurrentIPConfigurationDHCP"}
        << QStringList{"GevCurrentIPAddress"};
    // The file's names replace the built-in list rather than add to it:
    // GevCurrentIPConfigurationDHCP, absent in the first row, is exported here.
    QTest::newRow("two names") << QByteArray("GainAuto,Gamma") << QStringList{"GevCurrentIPConfigurationDHCP"}
                               << QStringList{"GainAuto", "Gamma"};
    // Names are split at commas only, so the last one reads as Gamma with a line end, matches no
    // feature and leaves Gamma in the export.
    QTest::newRow("a trailing line end keeps the last name")
        << QByteArray("GainAuto,Gamma\r\n") << QStringList{"Gamma"} << QStringList{"GainAuto"};
}

void tst_FeatureJobs::streamableFilters()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    if (!content.isNull()) {
        QVERIFY(QDir().mkpath(filterFolder()));
        QVERIFY(writeFile(filterFolder() + QStringLiteral("/GigE.filter"), content));
    }
    const QString target = path(QStringLiteral("filtered.yfs"));
    YVSFeatureImExThread thread(m_camera.id());
    QVERIFY(m_camera.run(thread, 4, target));
    const QString text = fileText(target);
    // A feature appears either as a simple block with a Name element or as a ComplexFeature with a
    // name attribute; looking for one form only would let an absent check pass wrongly.
    auto exported = [&](const QString& name) {
        return text.contains(QStringLiteral("<Name>%1</Name>").arg(name))
            || text.contains(QStringLiteral("name=\"%1\"").arg(name));
    };
    for (const QString& name : present)
        QVERIFY2(exported(name), qPrintable(name));
    for (const QString& name : absent)
        QVERIFY2(!exported(name), qPrintable(name));
}

NETNS_TEST_GUILESS_MAIN(tst_FeatureJobs)

#include "tst_FeatureJobs.moc"
