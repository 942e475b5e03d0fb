// Two cameras, the virtual camera and a real GigE Vision device (the fake camera
// process in a namespace pair of its own), append their feature bag blocks to
// one file at the same time.
#include "ClientShutdownFixture.h"
#include "FakeCameraEntry.h"
#include "FeatureCamera.h"
#include "FeatureStreamFile.h"
#include "TestRoot.h"

#include <QTest>
#include <QSignalSpy>

// The virtual camera is opened once as camera 1 and stays open for the whole run, while the fake
// camera is started by each test that needs it, with a serial of its own. A test that needs other
// settings of the fake first stops the process the test before left running.
class tst_FeatureBagTwoCameras : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    FakeCameraEntry m_fake{2};
    FeatureCamera m_virtual;

    // The fake camera process with the serial, connected as camera 2.
    void startAndConnectFake(const QString& serial, QCameraBasicTask** ppEntry)
    {
        QString why;
        // A failing check returns from this helper only, not from the test that called it. The out
        // pointer then keeps its null, which is why callers follow up with QVERIFY(entry).
        QVERIFY2(m_fake.open(serial, &why), qPrintable(why));
        *ppEntry = QCameraTaskManager::GetInstance()->FindCameraTask(2);
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void blocksOfTwoCamerasStayWhole();
    void aDescriptionWithoutFirmwareVersionStillSaves();
    void anExportLogsOnlyWhatItLeavesOut();
    void anOffGridWordIsNeverWritten_data();
    void anOffGridWordIsNeverWritten();
};

namespace {

// Global because a Qt message handler is a plain function with no room for a pointer to the test.
// It is cleared before the handler goes in and read once the worker has ended and the old handler
// is back.
QStringList g_log;
void keepLog(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_log << text;
}

} // namespace

void tst_FeatureBagTwoCameras::initTestCase()
{
    QVERIFY(m_root.isValid());
    QVERIFY(m_virtual.open(1));
}

void tst_FeatureBagTwoCameras::cleanupTestCase()
{
    m_virtual.close();
    m_fake.stop();
    ClientShutdownFixture::shutDown();
}

void tst_FeatureBagTwoCameras::blocksOfTwoCamerasStayWhole()
{
    QCameraBasicTask* entry = nullptr;
    startAndConnectFake(QStringLiteral("TQBAG001"), &entry);
    QVERIFY(entry);
    // The process starts its event selector at 0, no event of its document; a read
    // behind it times out, and such a code ends an export.
    QVERIFY(entry->GetCameraTask()->GetNodeAccess().setEnum(QStringLiteral("EventSelector"), 0x9000));
    QDomDocument document;
    entry->GetCameraTask()->GetXmlDocument(document);
    // Each worker needs the tables of its own camera: the fake's come from the document just read
    // from it, the virtual camera's were built in open().
    const FeatureTables fakeTables = FeatureTables::fromDocument(document);

    const QString bag = m_root.filePath(QStringLiteral("project.bag"));
    YVSFeatureImExThread first(1);
    YVSFeatureImExThread second(2);
    QSignalSpy firstSpy(&first, &YVSFeatureImExThread::SigEndFeatureImExThread);
    QSignalSpy secondSpy(&second, &YVSFeatureImExThread::SigEndFeatureImExThread);
    m_virtual.hand(first, m_virtual.tables);
    m_virtual.hand(second, fakeTables);
    first.setTask(6, bag);
    second.setTask(6, bag);
    // Neither job waits for the other, so the two appends can overlap, and the checks accept the
    // blocks in either order.
    first.start();
    second.start();
    QVERIFY(first.wait() && second.wait());
    QVERIFY(firstSpy.size() == 1 && firstSpy.first().at(1).toBool());
    QVERIFY(secondSpy.size() == 1 && secondSpy.first().at(1).toBool());

    // A bag starts with the first separator, so splitting at it gives an empty piece ahead of the
    // blocks: two blocks make three pieces. A block torn apart or mixed with the other would fail
    // the content checks in the loop.
    QStringList blocks = fileText(bag).split(YVSFeatureImExThread::kBagSeparatorFirst);
    QCOMPARE(blocks.size(), 3);
    QVERIFY(blocks.takeFirst().isEmpty());
    QStringList serials;
    for (const QString& block : blocks) {
        // A block is the serial, the second separator, then the stream; section 0 to 0 is the
        // serial and section 1 onwards all the rest.
        serials << block.section(YVSFeatureImExThread::kBagSeparatorSecond, 0, 0);
        const QString content = block.section(YVSFeatureImExThread::kBagSeparatorSecond, 1);
        QVERIFY(content.endsWith(QStringLiteral("</FeaturesFile>")));
        FeatureStreamFile stream;
        QVERIFY(stream.read(content));
    }
    serials.sort();
    QStringList expected = {QStringLiteral("TQBAG001"), m_virtual.entry()->GetSerialNumber()};
    expected.sort();
    QCOMPARE(serials, expected);
}

void tst_FeatureBagTwoCameras::aDescriptionWithoutFirmwareVersionStillSaves()
{
    // Aravis's own description of its fake camera has no DeviceFirmwareVersion.
    m_fake.stop();
    m_fake.fake().setOwnXml(true);
    QCameraBasicTask* entry = nullptr;
    startAndConnectFake(QStringLiteral("TQBAG002"), &entry);
    QVERIFY(entry);
    QString firmware;
    int code = 0;
    // Makes sure of the premise: with a readable firmware version the save below would prove
    // nothing.
    QVERIFY(
        !entry->GetCameraTask()->GetNodeAccess().getString(QStringLiteral("DeviceFirmwareVersion"), &firmware, &code));
    QDomDocument document;
    entry->GetCameraTask()->GetXmlDocument(document);

    const QString bag = m_root.filePath(QStringLiteral("own.bag"));
    YVSFeatureImExThread save(2);
    QSignalSpy spy(&save, &YVSFeatureImExThread::SigEndFeatureImExThread);
    m_virtual.hand(save, FeatureTables::fromDocument(document));
    save.setTask(6, bag);
    save.start();
    QVERIFY(save.wait());
    QVERIFY(spy.size() == 1 && spy.first().at(1).toBool());
    const QString content = fileText(bag).section(YVSFeatureImExThread::kBagSeparatorSecond, 1);
    FeatureStreamFile stream;
    QVERIFY(stream.read(content));
    // An empty text alone could also mean that the header line is missing, so present tells the
    // two apart: the line must be there, with nothing in it.
    bool present = false;
    QCOMPARE(stream.headerText(QStringLiteral("DeviceFirmwareVersion"), &present), QString());
    QVERIFY(present);
    m_fake.stop();
    m_fake.fake().setOwnXml(false);
}

void tst_FeatureBagTwoCameras::anExportLogsOnlyWhatItLeavesOut()
{
    const QString bag = m_root.filePath(QStringLiteral("virtual.bag"));
    YVSFeatureImExThread save(1);
    QSignalSpy spy(&save, &YVSFeatureImExThread::SigEndFeatureImExThread);
    m_virtual.hand(save, m_virtual.tables);
    save.setTask(6, bag);
    g_log.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepLog);
    save.start();
    const bool bEnded = save.wait();
    // The old handler goes back before the first check, because a failing QVERIFY returns at once
    // and would leave keepLog() installed for the rest of the run.
    qInstallMessageHandler(previous);
    QVERIFY(bEnded);
    QVERIFY(spy.size() == 1 && spy.first().at(1).toBool());
    // Categories carry no value: walking past them is no failure.
    QVERIFY2(g_log.filter(QStringLiteral("Reg is empty")).isEmpty(), qPrintable(g_log.join(QLatin1Char('\n'))));
    QVERIFY(g_log.filter(QStringLiteral("left out of the export")).size() <= 1);
}

void tst_FeatureBagTwoCameras::anOffGridWordIsNeverWritten_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("imported");
    // 16909060 is 0x01020304, the word the test puts into the camera, so nothing needs writing; 7
    // differs from it and would need a write.
    QTest::newRow("equal") << "16909060" << true;
    QTest::newRow("differing") << "7" << false;
}

// The client's import keeps the tool's rule: a word two bytes into a register
// is never written, and a differing one fails the import, named.
void tst_FeatureBagTwoCameras::anOffGridWordIsNeverWritten()
{
    QFETCH(QString, value);
    QFETCH(bool, imported);
    m_fake.stop();
    const QString xml = m_root.filePath(QStringLiteral("offgrid.xml"));
    QVERIFY(FakeGvCamera::writeXmlWith(FakeGvCamera::offGridNodes(), xml));
    m_fake.fake().setXml(xml);
    QCameraBasicTask* entry = nullptr;
    startAndConnectFake(QStringLiteral("TQBAG003"), &entry);
    // Taken back as soon as the camera is up and before the checks that can leave the function, so
    // a later start does not get this description.
    m_fake.fake().setXml(QString());
    QVERIFY(entry);
    QCameraTask* task = entry->GetCameraTask();
    QVERIFY(task->GetNodeAccess().setEnum(QStringLiteral("EventSelector"), 0x9000));
    QDomDocument document;
    task->GetXmlDocument(document);
    const FeatureTables tables = FeatureTables::fromDocument(document);

    const QString file = m_root.filePath(QStringLiteral("offgrid.yfs"));
    YVSFeatureImExThread exporter(2);
    m_virtual.hand(exporter, tables);
    exporter.setTask(4, file);
    exporter.start();
    QVERIFY(exporter.wait());
    // Eight bytes go to 0x8400. The crafted block names address 33794, which is 0x8402, so its
    // four bytes are 01 02 03 04, or 16909060 in big-endian order.
    const QByteArray bytes = QByteArray::fromHex("0000010203040000");
    int64_t at = 0x8400;
    QVERIFY(task->GetNodeAccess().writeMemory(at, bytes.constData(), bytes.size()));
    QString text = fileText(file);
    QVERIFY(text.contains(QLatin1String("</Features>")));
    text.replace(QLatin1String("</Features>"),
        QStringLiteral("<ComplexFeature name=\"OffGridValue\" len=\"4\" reg=\"OffGridReg\">\r\n"
                       "<RegValue address=\"33794\" variables=\"\">%1</RegValue>\r\n</ComplexFeature>\r\n"
                       "</Features>")
            .arg(value));
    QFile crafted(file);
    QVERIFY(crafted.open(QIODevice::WriteOnly | QIODevice::Truncate));
    crafted.write(text.toUtf8());
    crafted.close();

    YVSFeatureImExThread importer(2);
    QSignalSpy spy(&importer, &YVSFeatureImExThread::SigEndFeatureImExThread);
    m_virtual.hand(importer, tables);
    importer.setTask(5, file);
    importer.start();
    QVERIFY(importer.wait());
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.first().at(1).toBool(), imported);
    QCOMPARE(importer.failedFeatures(), imported ? QStringList() : QStringList{QStringLiteral("OffGridValue")});
    QByteArray after(8, '\0');
    QVERIFY(task->GetNodeAccess().readMemory(at, after.data(), after.size()));
    // The bytes are the same after both rows: the equal word needed no write, and the differing
    // one was refused.
    QCOMPARE(after.toHex(), bytes.toHex());
    m_fake.stop();
}

NETNS_PAIR_TEST_MAIN(tst_FeatureBagTwoCameras)
#include "tst_FeatureBagTwoCameras.moc"
