// The layer's own log records, received on a real UDP socket on loopback and
// read with the log viewer's line rules.
#include <QNetworkDatagram>
#include "NetnsProcess.h"
#include "CamLogSender.h"
#include "TestCameras.h"
#include "TestRoot.h"
#include "YVCameraControl.h"

#include <QTest>
#include <QRegularExpression>
#include <QUdpSocket>

#include <unistd.h>

#include <cstring>

namespace {

// A record as the log viewer takes a line apart; parsed is false when the
// viewer would keep it only as content and never show it.
struct ViewedRecord {
    bool parsed = false;
    QString type, time, source, processName, processId, content;
};

ViewedRecord view(const QString& line)
{
    ViewedRecord r;
    const int dev = line.indexOf("DevID:");
    const int src = line.indexOf("Source-Line:");
    const int name = line.indexOf("ProcessName:");
    const int desc = line.indexOf("Description:");
    const int sol = line.indexOf("Solution:");
    const int paren = desc >= 0 ? line.lastIndexOf('(', desc) : -1;
    if (dev < 8 || src <= dev || desc <= src || sol <= desc || name < 0 || paren <= name || desc <= paren)
        return r;
    r.parsed = true;
    r.type = line.mid(0, 8).trimmed();
    r.time = line.mid(8, 24);
    r.source = line.mid(src + 12, name - src - 12).trimmed();
    r.processName = line.mid(name + 12, paren - name - 12).trimmed();
    r.processId = line.mid(paren + 1, desc - 6 - paren - 1).trimmed();
    r.content = line.mid(dev, src - dev) + line.mid(desc);
    return r;
}

} // namespace

class tst_SdkLogRecords : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    QUdpSocket m_listener;
    YV_CC_DEVICE_INFO m_info{};

    // The next record, or an empty one when none came.
    QByteArray nextRecord();
    // Records up to and including the first whose text holds the marker.
    QList<QByteArray> recordsUntil(const QByteArray& marker);

private slots:
    void initTestCase();
    void init();

    void handleLifeIsLoggedInTheViewersLayout();
    void handleWithoutLogSendsNothing();
    void failuresAreErrors();
    void longRecordIsCutAndStillParses();
    void portSetting_data();
    void portSetting();
};

void tst_SdkLogRecords::initTestCase()
{
    QVERIFY(m_listener.bind(QHostAddress(QHostAddress::LocalHost), 0));
    qputenv("TQLV_LOG_PORT", QByteArray::number(m_listener.localPort()));
    QVERIFY(TestCameras::find(TestCameras::kVirtualModel, &m_info));
}

void tst_SdkLogRecords::init()
{
    // Start each case with nothing queued from the one before.
    while (m_listener.hasPendingDatagrams())
        m_listener.receiveDatagram();
}

QByteArray tst_SdkLogRecords::nextRecord()
{
    if (!m_listener.hasPendingDatagrams() && !m_listener.waitForReadyRead(5000))
        return QByteArray();
    return m_listener.receiveDatagram().data();
}

QList<QByteArray> tst_SdkLogRecords::recordsUntil(const QByteArray& marker)
{
    QList<QByteArray> records;
    for (QByteArray r = nextRecord(); !r.isEmpty(); r = nextRecord()) {
        records.append(r);
        if (r.contains(marker))
            break;
    }
    return records;
}

void tst_SdkLogRecords::handleLifeIsLoggedInTheViewersLayout()
{
    void* h = nullptr;
    QCOMPARE(YV_CC_CreateHandle(&h, &m_info), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(h, YV_ACCESS_Control, 0), YV_OK);
    QCOMPARE(YV_CC_CloseDevice(h), YV_OK);
    QCOMPARE(YV_CC_DestroyHandle(h), YV_OK);

    const QStringList expected
        = {"Create handle.", "Open device succeeded (access mode 3).", "Close device.", "Destroy handle."};
    const QString programName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QRegularExpression timeForm("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} $");
    for (const QString& description : expected) {
        const QByteArray record = nextRecord();
        QVERIFY2(!record.isEmpty(), qPrintable("no record for " + description));
        QVERIFY(record.size() <= 1024);
        QVERIFY(record.endsWith('\n'));
        QCOMPARE(record.at(0), 'I'); // the level the log service keys on
        const ViewedRecord r = view(QString::fromLocal8Bit(record).trimmed());
        QVERIFY2(r.parsed, record.constData());
        QCOMPARE(r.type, QString("Info"));
        QVERIFY2(timeForm.match(r.time).hasMatch(), qPrintable(r.time));
        QVERIFY2(r.source.startsWith("YvCameraControl.dll", Qt::CaseInsensitive), qPrintable(r.source));
        QCOMPARE(r.processName, programName);
        QCOMPARE(r.processId, QString::number(getpid()));
        QCOMPARE(r.content, "DevID:TQVC00001 Description:" + description + " Solution:None");
    }
}

void tst_SdkLogRecords::handleWithoutLogSendsNothing()
{
    void* quiet = nullptr;
    QCOMPARE(YV_CC_CreateHandleWithoutLog(&quiet, &m_info), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(quiet, YV_ACCESS_Control, 0), YV_OK);
    void* second = nullptr;
    QCOMPARE(YV_CC_CreateHandleWithoutLog(&second, &m_info), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(second, YV_ACCESS_Control, 0), YV_E_BUSY);
    QCOMPARE(YV_CC_DestroyHandle(second), YV_OK);
    QCOMPARE(YV_CC_DestroyHandle(quiet), YV_OK);

    // Records of one sender arrive in order: the marker's comes first.
    YV_CC_DEVICE_INFO marker = m_info;
    std::memcpy(marker.SpecialInfo.stGigEInfo.chSerialNumber, "MARKER", 7);
    void* h = nullptr;
    QCOMPARE(YV_CC_CreateHandle(&h, &marker), YV_OK);
    const QByteArray first = nextRecord();
    QVERIFY2(first.contains("DevID:MARKER ") && first.contains("Create handle."), first.constData());
    QCOMPARE(YV_CC_DestroyHandle(h), YV_OK);
}

void tst_SdkLogRecords::failuresAreErrors()
{
    void *owner = nullptr, *second = nullptr;
    QCOMPARE(YV_CC_CreateHandle(&owner, &m_info), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(owner, YV_ACCESS_Control, 0), YV_OK);
    QCOMPARE(YV_CC_CreateHandle(&second, &m_info), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(second, YV_ACCESS_Control, 0), YV_E_BUSY);
    const QList<QByteArray> records = recordsUntil("Open device failed");
    QVERIFY(!records.isEmpty());
    const QByteArray failed = records.last();
    QCOMPARE(failed.at(0), 'E');
    const ViewedRecord r = view(QString::fromLocal8Bit(failed).trimmed());
    QVERIFY2(r.parsed, failed.constData());
    QCOMPARE(r.type, QString("Error"));
    QVERIFY2(r.content.contains("[0x80000002]"), qPrintable(r.content));
    QVERIFY(!r.content.endsWith("Solution:None"));
    QCOMPARE(YV_CC_DestroyHandle(second), YV_OK);
    QCOMPARE(YV_CC_DestroyHandle(owner), YV_OK);
}

void tst_SdkLogRecords::longRecordIsCutAndStillParses()
{
    void* h = nullptr;
    QCOMPARE(YV_CC_CreateHandle(&h, &m_info), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(h, YV_ACCESS_Control, 0), YV_OK);
    const QByteArray path = QFile::encodeName(m_root.filePath(QString(1500, 'f')));
    QCOMPARE(YV_CC_LocalUpgrade(h, path.constData()), YV_E_FIRMWARE_FILE);
    const QList<QByteArray> records = recordsUntil("Firmware upgrade with");
    QVERIFY(!records.isEmpty());
    const QByteArray record = records.last();
    QCOMPARE(record.size(), 1024); // the log service drops anything longer
    QVERIFY(record.endsWith('\n'));
    QVERIFY(view(QString::fromLocal8Bit(record).trimmed()).parsed);
    QCOMPARE(YV_CC_DestroyHandle(h), YV_OK);
}

void tst_SdkLogRecords::portSetting_data()
{
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<int>("port");
    QTest::newRow("a port") << QByteArray("4000") << 4000;
    QTest::newRow("trailing text") << QByteArray("4000x") << 12345;
    QTest::newRow("zero") << QByteArray("0") << 12345;
    QTest::newRow("above 65535") << QByteArray("70000") << 12345;
    QTest::newRow("empty") << QByteArray("") << 12345;
}

void tst_SdkLogRecords::portSetting()
{
    QFETCH(QByteArray, setting);
    QFETCH(int, port);
    const QByteArray saved = qgetenv("TQLV_LOG_PORT");
    qputenv("TQLV_LOG_PORT", setting);
    const int got = CamLogSender::port();
    qputenv("TQLV_LOG_PORT", saved);
    QCOMPARE(got, port);
}

NETNS_TEST_GUILESS_MAIN(tst_SdkLogRecords)
#include "tst_SdkLogRecords.moc"
