// The save worker against cameras that take FORCEIP at the far end of a
// namespace pair: what the cameras answer afterwards (discovery and their
// persistent registers), and the texts and signals of each run.
#include "GvcpPeer.h"
#include "IpConfigFixture.h"
#include "NetnsPair.h"
#include "QSaveThread.h"
#include "YVCameraControl.h"
#include "YVSInterface.h"

#include <QTest>
#include <QProcess>
#include <QStandardPaths>

#include <cstring>
#include <memory>

namespace {

// The texts below are compared whole with what the worker emits, spelling included, so a reworded
// message in the worker has to be changed here too. In the recorded results a text follows the
// camera's ID, as in "7 Modifying succeeded.", and a failed camera has "!" before the ID, as in
// "!32 ...".
const QString kOk = QStringLiteral("Modifying succeeded.");
const QString kReboot = QStringLiteral(
    "Modifying succeeded.It is recommended to reboot the device to ensure the change of IP configuration type take "
    "effect.");
const QString kInvalid = QStringLiteral("Failed to force Ip address.Invaild ip address.");
const QString kUsed = QStringLiteral("Prompt|The IP address has been used by other devices.");
const QString kNoMac
    = QStringLiteral("The device reports no MAC address (00:00:00:00:00:00), so its IP address cannot be changed.");

// Reads the persistent address, mask and gateway into out[0] to out[2]. It needs exclusive access,
// so it fails while another handle controls the camera. After a false return, out is only partly
// filled: a failed read ends the loop and the later entries keep what the caller put there.
bool readPersistent(const YV_CC_DEVICE_INFO& info, quint32 out[3])
{
    void* handle = nullptr;
    // Nothing has been opened yet at this point, so the early return has nothing to release.
    if (YV_CC_CreateHandle(&handle, &info) != YV_OK)
        return false;
    bool ok = YV_CC_OpenDevice(handle, YV_ACCESS_Exclusive, 0) == YV_OK;
    for (int i = 0; ok && i < 3; ++i) {
        uint8_t word[4] = {};
        // The step of 0x10 visits 0x064C, 0x065C and 0x066C, the same three registers that the
        // peer test checks for zero.
        ok = YV_CC_ReadMemory(handle, word, 0x064C + 0x10 * i, 4) == YV_OK;
        // Registers arrive with the high byte first, and the result has to compare equal to
        // ipOf(): the bytes 0A D5 07 1F become 0x0AD5071F, which is 10.213.7.31.
        out[i] = quint32(word[0]) << 24 | quint32(word[1]) << 16 | quint32(word[2]) << 8 | word[3];
    }
    // Reached on failure as well, so a handle that was created is always destroyed and the camera
    // is free for the next step of the test.
    YV_CC_CloseDevice(handle);
    YV_CC_DestroyHandle(handle);
    return ok;
}

// A DHCP camera with mask 0.0.0.0 as a bare GVCP peer (started by the caller),
// and its record as listed from here.
StructDeviceInfo peerCamera(GvcpPeer& peer, quint32 nMacLow, const char* serial, int nId)
{
    // The registers and the record built below have to describe the same camera: the peer answers
    // from the registers, while the worker is handed the record. The mask stays 0 in both, in the
    // record because the block starts zeroed.
    peer.registers[0x0014] = 0x6;
    peer.registers[0x0024] = NetnsPair::kCameraIp;
    peer.registers[0x0034] = 0;
    peer.registers[0x0044] = 0;
    YV_CC_DEVICE_INFO block{};
    block.nTLayerType = YV_GIGE_DEVICE;
    block.nTLayerTypeMirror = YV_GIGE_DEVICE;
    // With nMacLow 0 both halves are 0, which gives the 00:00:00:00:00:00 record of the no-MAC
    // rows.
    block.nMacAddrHigh = nMacLow ? 0x0011 : 0;
    block.nMacAddrLow = nMacLow;
    YV_GIGE_DEVICE_INFO& cur = block.SpecialInfo.stGigEInfo;
    cur.nCurrentIpCfg = 0x6;
    cur.nCurrentIp = NetnsPair::kCameraIp;
    cur.nNetExport = NetnsPair::kHostIp;
    // Copies at most 16 characters. A shorter serial stays terminated because the block was
    // zeroed.
    std::memcpy(cur.chSerialNumber, serial, strnlen(serial, 16));
    return recordOf(block, nId, DeviceState::GigeFree);
}

// The worker asked to make that camera static at a new address, alone or in a batch.
void askStatic(QSaveThread& worker, const StructDeviceInfo& current, bool batch)
{
    if (batch) {
        StructIpConfigParam param;
        param.nIpCfgType = 5;
        param.nIpAddr = ipOf("10.213.7.150");
        param.nSubnetMask = ipOf("255.255.255.0");
        param.nGateway = ipOf("10.213.7.254");
        worker.SetBatchParam({current}, param);
    } else {
        StructDeviceInfo wanted = current;
        YV_GIGE_DEVICE_INFO& g = wanted.stDevInfo.SpecialInfo.stGigEInfo;
        g.nCurrentIpCfg = 5;
        g.nCurrentIp = ipOf("10.213.7.44");
        g.nCurrentSubNetMask = ipOf("255.255.255.0");
        worker.SetSingleParam({current}, current, wanted);
    }
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with init() before and cleanup()
// after each one and each data row. A slot ending in _data supplies the rows for the slot named
// without that ending. All tests share one namespace pair, so whatever a test adds to it must be
// gone before the next one starts.
class tst_QSaveThread : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void singleBringsACameraFromOutsideInAsStatic();
    void singleWithNothingChangedSendsNoForceIp();
    void singleGatewayOnlyForcesTheSameAddress();
    void singleRefusesAnAddressInUse_data();
    void singleRefusesAnAddressInUse();
    void singleSetsTheUserId();
    void singleTypeChangeRefusedByAnotherController();
    void singleWithoutPingRefusesANewAddress();
    void aCameraThatCannotBeMovedIsLeftAsItWas_data();
    void aCameraThatCannotBeMovedIsLeftAsItWas();

    void batchSkipsAddressesThatAnswer();
    void batchStopsAtTheEndOfTheSubnet();
    void batchWithNoFreeAddressForcesNothing();
    void batchLlaCallsOnlyWhereNeeded();
    void batchFailedCameraKeepsTheAddressItWasSent();
    void batchEmptyListOnlyRefreshes();
    void batchWithoutPingFailsEachStaticCamera();

private:
    // A camera at the far end, listed from here; empty on success, else why not.
    QString startCamera(const ForceIpFakeCamera::Setup& setup, YV_CC_DEVICE_INFO* info);
    bool addCameraAddress(const QString& address);

    // Declared before the cameras, so it is destroyed after them: the namespace a camera was
    // started in outlives the camera.
    NetnsPair m_pair;
    // Filled by startCamera() in starting order and emptied after each test, so index 0 is the
    // current test's first camera and last() its newest.
    QList<std::shared_ptr<ForceIpFakeCamera>> m_cameras;
    // Addresses that addCameraAddress() really added, kept so that cleanup() can take them off
    // again.
    QStringList m_extraAddresses;
    // Goes up with every camera and is not reset between tests, so no two cameras of a run get the
    // same number.
    int m_nNext = 1;
};

void tst_QSaveThread::initTestCase()
{
    qputenv("TQLV_VIRTUAL_CAMERA", "0");
    // Checked up front because the worker pings an address before giving it to a camera; without
    // the program most static changes below would fail for the wrong reason. A failure in this
    // function keeps Qt Test from running any of the tests.
    QVERIFY2(!QStandardPaths::findExecutable("ping").isEmpty(), "the ping program (iputils-ping) is needed");
    QString why;
    QVERIFY2(m_pair.createAndEnterHost(&why), qPrintable(why));
    QVERIFY2(ForceIpFakeCamera::prepareHost(m_pair.host(), &why), qPrintable(why));
}

void tst_QSaveThread::init()
{
    YVSInterface::Test::resetAll();
}

void tst_QSaveThread::cleanup()
{
    // Runs after failed tests too. The list holds the shared pointers that startCamera() made, so
    // clearing it lets go of the cameras before the next test starts its own.
    m_cameras.clear();
    for (const QString& address : m_extraAddresses)
        QProcess::execute("ip", {"-n", m_pair.camera(), "addr", "del", address, "dev", "veth0"});
    m_extraAddresses.clear();
    YVSInterface::Test::resetAll();
}

QString tst_QSaveThread::startCamera(const ForceIpFakeCamera::Setup& setup, YV_CC_DEVICE_INFO* info)
{
    auto camera = std::make_shared<ForceIpFakeCamera>();
    QString why;
    if (!camera->start(m_pair.camera(), setup, &why))
        return why;
    // Stored before the wait, so a camera that started but was never listed is still released by
    // cleanup().
    m_cameras << camera;
    if (!camera->waitListed(info, setup.address))
        return "camera " + setup.serial + " is not listed at " + setup.address;
    return QString();
}

bool tst_QSaveThread::addCameraAddress(const QString& address)
{
    QString why;
    if (!m_pair.addCameraAddress(address, &why))
        return false;
    // Recorded only once it was added, so cleanup() does not try to delete an address that was
    // never there.
    m_extraAddresses << address;
    return true;
}

void tst_QSaveThread::singleBringsACameraFromOutsideInAsStatic()
{
    YV_CC_DEVICE_INFO block{};
    const QString why = startCamera(fakeSetup(m_nNext++, "192.168.60.7", 0x6), &block);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    const StructDeviceInfo current = recordOf(block, 7, DeviceState::GigeUnreachable); // outside the adapter's subnet
    StructDeviceInfo wanted = current;
    YV_GIGE_DEVICE_INFO& g = wanted.stDevInfo.SpecialInfo.stGigEInfo;
    g.nCurrentIpCfg = 5;
    g.nCurrentIp = ipOf("10.213.7.31");
    g.nCurrentSubNetMask = ipOf("255.255.255.0");
    g.nDefultGateWay = ipOf("10.213.7.254");
    QSaveThread worker;
    worker.SetSingleParam({current}, current, wanted);
    const WorkerRun run = runWorker(worker);
    QCOMPARE(run.messages, QStringList());
    // Two reports for one camera: the first for the address, the second because the type changed
    // from 0x6 to 5. A change that keeps the type gives the first one only.
    QCOMPARE(run.results, (QStringList{"7 " + kOk, "7 " + kReboot}));
    QCOMPARE(run.refreshes, 1);
    QCOMPARE(run.ends, 1);

    YV_CC_DEVICE_INFO moved{};
    QVERIFY(m_cameras.last()->waitListed(&moved, "10.213.7.31"));
    // Tests the static bit alone, since type 5 has another bit set as well.
    QVERIFY(moved.SpecialInfo.stGigEInfo.nCurrentIpCfg & YV_IP_CURRENT_STATIC);
    QCOMPARE(moved.SpecialInfo.stGigEInfo.nDefultGateWay, ipOf("10.213.7.254"));
    quint32 persistent[3] = {};
    // FORCEIP alone sets only the current address. These registers show that the worker also
    // stored the values that hold after a restart.
    QVERIFY(readPersistent(moved, persistent));
    QCOMPARE(persistent[0], ipOf("10.213.7.31"));
    QCOMPARE(persistent[1], ipOf("255.255.255.0"));
    QCOMPARE(persistent[2], ipOf("10.213.7.254"));
}

void tst_QSaveThread::singleWithNothingChangedSendsNoForceIp()
{
    YV_CC_DEVICE_INFO block{};
    const QString why = startCamera(fakeSetup(m_nNext++, "10.213.7.32", 0x5), &block);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    const StructDeviceInfo current = recordOf(block, 8, DeviceState::GigeFree);
    QSaveThread worker;
    // The same record serves as current and wanted. The camera's own address is in the list and
    // answers ping, yet the run must not report it as used: it succeeds, refreshes once and sends
    // nothing.
    worker.SetSingleParam({current}, current, current);
    const WorkerRun run = runWorker(worker);
    QCOMPARE(run.results, QStringList{"8 " + kOk});
    QCOMPARE(run.messages, QStringList());
    QCOMPARE(run.refreshes, 1);
    QCOMPARE(m_cameras.last()->forceIps(), QStringList());
}

void tst_QSaveThread::singleGatewayOnlyForcesTheSameAddress()
{
    YV_CC_DEVICE_INFO block{};
    const QString why = startCamera(fakeSetup(m_nNext++, "10.213.7.33", 0x5), &block);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    const StructDeviceInfo current = recordOf(block, 9, DeviceState::GigeFree);
    StructDeviceInfo wanted = current;
    wanted.stDevInfo.SpecialInfo.stGigEInfo.nDefultGateWay = ipOf("10.213.7.200");
    QSaveThread worker;
    worker.SetSingleParam({current}, current, wanted);
    const WorkerRun run = runWorker(worker);
    QCOMPARE(run.results, QStringList{"9 " + kOk});
    QVERIFY(!m_cameras.last()->forceIps().isEmpty());
    QCOMPARE(m_cameras.last()->forceIps().first(), QString("10.213.7.33 255.255.255.0 10.213.7.200"));
    YV_CC_DEVICE_INFO after{};
    QVERIFY(m_cameras.last()->waitListed(&after, "10.213.7.33"));
    QCOMPARE(after.SpecialInfo.stGigEInfo.nDefultGateWay, ipOf("10.213.7.200"));
}

void tst_QSaveThread::singleRefusesAnAddressInUse_data()
{
    QTest::addColumn<bool>("bListed");
    // Each row leaves a single reason to refuse. Here the address is only in the list and nothing
    // answers there; in the next row it answers ping but no listed camera has it.
    QTest::newRow("a listed camera's address") << true;
    QTest::newRow("an address that answers ping") << false;
}

void tst_QSaveThread::singleRefusesAnAddressInUse()
{
    QFETCH(bool, bListed);
    YV_CC_DEVICE_INFO block{};
    const QString why = startCamera(fakeSetup(m_nNext++, "10.213.7.34", 0x5), &block);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    const StructDeviceInfo current = recordOf(block, 10, DeviceState::GigeFree);
    StructDeviceInfo other = current;
    other.nCameraID = 11;
    other.stDevInfo.SpecialInfo.stGigEInfo.nCurrentIp = ipOf("10.213.7.35");
    if (!bListed)
        QVERIFY(addCameraAddress("10.213.7.35"));
    StructDeviceInfo wanted = current;
    wanted.stDevInfo.SpecialInfo.stGigEInfo.nCurrentIp = ipOf("10.213.7.35");
    QSaveThread worker;
    worker.SetSingleParam(bListed ? QList<StructDeviceInfo>{current, other} : QList<StructDeviceInfo>{current},
        current, wanted);
    const WorkerRun run = runWorker(worker);
    QCOMPARE(run.messages, QStringList{kUsed});
    QCOMPARE(run.results, QStringList());
    // A refused change ends the run with a prompt only: no result, no refresh and no FORCEIP, but
    // still exactly one end signal.
    QCOMPARE(run.refreshes, 0);
    QCOMPARE(run.ends, 1);
    QCOMPARE(m_cameras.last()->forceIps(), QStringList());
}

void tst_QSaveThread::singleSetsTheUserId()
{
    YV_CC_DEVICE_INFO block{};
    const QString why = startCamera(fakeSetup(m_nNext++, "10.213.7.36", 0x5), &block);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    const StructDeviceInfo current = recordOf(block, 12, DeviceState::GigeFree);
    StructDeviceInfo wanted = current;
    char* name = wanted.stDevInfo.SpecialInfo.stGigEInfo.chUserDefinedName;
    // Cleared first because the record brings the camera's old name along, and a longer one would
    // leave its tail behind the new text. The 11 characters copied next leave 5 zero bytes in the
    // 16.
    std::memset(name, 0, 16);
    std::memcpy(name, "Line 3 left", 11);
    QSaveThread worker;
    worker.SetSingleParam({current}, current, wanted);
    const WorkerRun run = runWorker(worker);
    QCOMPARE(run.messages, QStringList());
    QCOMPARE(run.results, QStringList{"12 " + kOk});
    YV_CC_DEVICE_INFO after{};
    // Discovery may still report the old name for a moment, so the camera is listed again until
    // the new one shows or 10 seconds have passed.
    QTRY_VERIFY_WITH_TIMEOUT(m_cameras.last()->waitListed(&after, "10.213.7.36")
            && QByteArray(after.SpecialInfo.stGigEInfo.chUserDefinedName) == "Line 3 left",
        10000);
}

void tst_QSaveThread::singleTypeChangeRefusedByAnotherController()
{
    YV_CC_DEVICE_INFO block{};
    const QString why = startCamera(fakeSetup(m_nNext++, "10.213.7.37", 0x6), &block);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    void* held = nullptr;
    QCOMPARE(YV_CC_CreateHandle(&held, &block), YV_OK);
    // This handle keeps exclusive control during the run, so the worker cannot get the access it
    // needs to write the type. The address stays the same, so the type is the only change asked
    // for.
    QCOMPARE(YV_CC_OpenDevice(held, YV_ACCESS_Exclusive, 0), YV_OK);
    const StructDeviceInfo current = recordOf(block, 13, DeviceState::GigeFree);
    StructDeviceInfo wanted = current;
    wanted.stDevInfo.SpecialInfo.stGigEInfo.nCurrentIpCfg = 4;
    QSaveThread worker;
    worker.SetSingleParam({current}, current, wanted);
    const WorkerRun run = runWorker(worker);
    // Released before the checks, because a failing QCOMPARE returns from the function at once and
    // would leave the camera held.
    YV_CC_CloseDevice(held);
    YV_CC_DestroyHandle(held);
    QCOMPARE(run.messages.size(), 1);
    QVERIFY2(run.messages.first().startsWith("Prompt|Failed to change the IP configuration type."),
        qPrintable(run.messages.first()));
    // The code text follows the sentence.
    QVERIFY2(run.messages.first().size() > QString("Prompt|Failed to change the IP configuration type.").size() + 4,
        qPrintable(run.messages.first()));
    QCOMPARE(run.results, QStringList());
    QCOMPARE(run.refreshes, 0);
}

void tst_QSaveThread::aCameraThatCannotBeMovedIsLeftAsItWas_data()
{
    QTest::addColumn<bool>("batch");
    QTest::addColumn<quint32>("macLow");
    QTest::addColumn<bool>("answersForceIp");
    QTest::addColumn<QString>("report");
    // Without a MAC address nothing can be forced, so nothing is sent at all.
    QTest::newRow("no MAC, single") << false << 0u << true << "Error|" + kNoMac;
    QTest::newRow("no MAC, batch") << true << 0u << true << "!15 " + kNoMac;
    // A camera that takes register writes but never FORCEIP: the static type would
    // have kept the old address with its mask 0.0.0.0 over restarts.
    QTest::newRow("ignores FORCEIP, single") << false << 0x1C000043u << false << QStringLiteral("Error|Failed to modify.");
    QTest::newRow("ignores FORCEIP, batch") << true << 0x1C000043u << false << QStringLiteral("!15 Failed to modify.");
}

void tst_QSaveThread::aCameraThatCannotBeMovedIsLeftAsItWas()
{
    // A reachable DHCP camera with mask 0.0.0.0, made static at a new address, that
    // cannot be moved there: nothing persistent is written, and the report says why.
    QFETCH(bool, batch);
    QFETCH(quint32, macLow);
    QFETCH(bool, answersForceIp);
    QFETCH(QString, report);
    GvcpPeer peer;
    peer.answerForceIp = answersForceIp;
    // Registers and the FORCEIP setting are filled in before start(), so the peer answers with
    // them from its first command on.
    const StructDeviceInfo current = peerCamera(peer, macLow, "TQNOMOVE", 15);
    QVERIFY(peer.start(m_pair.camera()));
    QSaveThread worker;
    askStatic(worker, current, batch);
    const WorkerRun run = runWorker(worker);
    const QStringList reports = batch ? run.results : run.messages;
    QCOMPARE(reports.size(), 1);
    QVERIFY2(reports.first().startsWith(report), qPrintable(reports.first()));
    // Together with the check above this means one report in total, with nothing in the other
    // channel.
    QCOMPARE(run.results.size() + run.messages.size(), 1);
    bool forced = false;
    for (const GvcpPeer::Command& c : peer.commands()) {
        forced = forced || c.code() == GvcpPeer::kForceIp;
        // Fails on the first register write of any kind. Word 8 is the first one after the 8-byte
        // GVCP header, which in a WRITEREG is the register address, so the failure text names the
        // register.
        QVERIFY2(c.code() != GvcpPeer::kWriteReg, qPrintable(QString::number(c.word(8), 16)));
    }
    // With a MAC address at least one FORCEIP must have been tried; without one, none may be.
    QCOMPARE(forced, macLow != 0);
    QCOMPARE(peer.reg(0x0014), 0x6u);
    // The persistent address, mask and gateway, which peerCamera() leaves unset.
    for (quint32 nReg : {0x064Cu, 0x065Cu, 0x066Cu})
        QCOMPARE(peer.reg(nReg), 0u);
}

void tst_QSaveThread::singleWithoutPingRefusesANewAddress()
{
    YV_CC_DEVICE_INFO block{};
    const QString why = startCamera(fakeSetup(m_nNext++, "10.213.7.38", 0x5), &block);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    const StructDeviceInfo current = recordOf(block, 14, DeviceState::GigeFree);
    StructDeviceInfo wanted = current;
    wanted.stDevInfo.SpecialInfo.stGigEInfo.nCurrentIp = ipOf("10.213.7.39");
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir empty;
    // An empty directory as the whole search path makes ping impossible to find. The variable
    // belongs to the process, so it is put back right after the run and before any check that
    // could return early; cleanup() and later tests look up their programs through it.
    qputenv("PATH", empty.path().toLocal8Bit());
    QSaveThread worker;
    worker.SetSingleParam({current}, current, wanted);
    const WorkerRun run = runWorker(worker);
    qputenv("PATH", path);
    QCOMPARE(run.messages, QStringList{"Prompt|The ping program is not available."});
    QCOMPARE(run.refreshes, 0);
    QCOMPARE(m_cameras.last()->forceIps(), QStringList());
}

void tst_QSaveThread::batchSkipsAddressesThatAnswer()
{
    QList<StructDeviceInfo> list;
    const QString addresses[] = {"10.213.7.51", "10.213.7.52", "10.213.7.53"};
    for (int i = 0; i < 3; ++i) {
        YV_CC_DEVICE_INFO block{};
        const QString why = startCamera(fakeSetup(m_nNext++, addresses[i], 0x5), &block);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        list << recordOf(block, 20 + i, DeviceState::GigeFree);
    }
    // The second address of the range is taken by something no list shows, so only ping can reveal
    // it.
    QVERIFY(addCameraAddress("10.213.7.11"));
    StructIpConfigParam param;
    param.nIpCfgType = 5;
    param.nIpAddr = ipOf("10.213.7.10");
    param.nSubnetMask = ipOf("255.255.255.0");
    param.nGateway = ipOf("10.213.7.254");
    QSaveThread worker;
    worker.SetBatchParam(list, param);
    const WorkerRun run = runWorker(worker);
    QCOMPARE(run.results, (QStringList{"20 " + kOk, "21 " + kOk, "22 " + kOk}));
    QCOMPARE(run.refreshes, 1);
    // Numbering starts at .10, passes over the answering .11 and goes on with .12 and .13, in list
    // order.
    const QString expected[] = {"10.213.7.10", "10.213.7.12", "10.213.7.13"};
    for (int i = 0; i < 3; ++i) {
        // Each FORCEIP the camera got (a retry of a slow one among them) asked for that address.
        const QStringList got = m_cameras[i]->forceIps();
        QVERIFY(!got.isEmpty());
        for (const QString& line : got)
            QCOMPARE(line, expected[i] + " 255.255.255.0 10.213.7.254");
        YV_CC_DEVICE_INFO after{};
        QVERIFY(m_cameras[i]->waitListed(&after, expected[i]));
        quint32 persistent[3] = {};
        QVERIFY(readPersistent(after, persistent));
        QCOMPARE(persistent[0], ipOf(expected[i]));
    }
}

void tst_QSaveThread::batchStopsAtTheEndOfTheSubnet()
{
    QList<StructDeviceInfo> list;
    for (int i = 0; i < 3; ++i) {
        YV_CC_DEVICE_INFO block{};
        const QString why = startCamera(fakeSetup(m_nNext++, QString("10.213.7.%1").arg(61 + i), 0x5), &block);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        list << recordOf(block, 30 + i, DeviceState::GigeFree);
    }
    StructIpConfigParam param;
    param.nIpCfgType = 5;
    // Room for two cameras only: .252 and .253 are given out and the third camera fails. The two
    // before it keep their success, so running out of addresses does not undo or abort the batch.
    param.nIpAddr = ipOf("10.213.7.252");
    param.nSubnetMask = ipOf("255.255.255.0");
    param.nGateway = ipOf("10.213.7.1");
    QSaveThread worker;
    worker.SetBatchParam(list, param);
    const WorkerRun run = runWorker(worker);
    QCOMPARE(run.results, (QStringList{"30 " + kOk, "31 " + kOk, "!32 " + kInvalid}));
    QCOMPARE(m_cameras[0]->currentAddress(), QString("10.213.7.252"));
    QCOMPARE(m_cameras[1]->currentAddress(), QString("10.213.7.253"));
    QCOMPARE(m_cameras[2]->forceIps(), QStringList());
}

void tst_QSaveThread::batchWithNoFreeAddressForcesNothing()
{
    YV_CC_DEVICE_INFO block{};
    const QString why = startCamera(fakeSetup(m_nNext++, "10.213.7.71", 0x5), &block);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    // Takes every address from the start of the range to .253, the last one the test above sees
    // given out. The search therefore ends without a candidate, and the camera is reported as
    // failed with nothing sent.
    for (int last = 250; last <= 253; ++last)
        QVERIFY(addCameraAddress(QString("10.213.7.%1").arg(last)));
    StructIpConfigParam param;
    param.nIpCfgType = 5;
    param.nIpAddr = ipOf("10.213.7.250");
    param.nSubnetMask = ipOf("255.255.255.0");
    param.nGateway = ipOf("10.213.7.1");
    QSaveThread worker;
    worker.SetBatchParam({recordOf(block, 40, DeviceState::GigeFree)}, param);
    const WorkerRun run = runWorker(worker);
    QCOMPARE(run.results, QStringList{"!40 " + kInvalid});
    QCOMPARE(m_cameras.last()->forceIps(), QStringList());
}

void tst_QSaveThread::batchLlaCallsOnlyWhereNeeded()
{
    YV_CC_DEVICE_INFO lla{}, all{};
    QString why = startCamera(fakeSetup(m_nNext++, "10.213.7.81", 0x4), &lla);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    why = startCamera(fakeSetup(m_nNext++, "10.213.7.82", 0x7), &all);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    StructIpConfigParam param;
    // Only the type is set, since no address is given out for type 4.
    param.nIpCfgType = 4;
    QSaveThread worker;
    worker.SetBatchParam({recordOf(lla, 50, DeviceState::GigeFree), recordOf(all, 51, DeviceState::GigeFree)}, param);
    const WorkerRun run = runWorker(worker);
    // The first camera already has type 4 and gets the plain success only. The second goes from
    // 0x7 to 4, so the restart advice follows, and it stays at 10.213.7.82.
    QCOMPARE(run.results, (QStringList{"50 " + kOk, "51 " + kOk, "51 " + kReboot}));
    YV_CC_DEVICE_INFO after{};
    QTRY_VERIFY_WITH_TIMEOUT(
        m_cameras[1]->waitListed(&after, "10.213.7.82") && after.SpecialInfo.stGigEInfo.nCurrentIpCfg == 0x4, 10000);
    QCOMPARE(m_cameras[0]->forceIps(), QStringList());
}

void tst_QSaveThread::batchFailedCameraKeepsTheAddressItWasSent()
{
    YV_CC_DEVICE_INFO first{}, second{};
    QString why = startCamera(fakeSetup(m_nNext++, "10.213.7.91", 0x5), &first);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    why = startCamera(fakeSetup(m_nNext++, "10.213.7.92", 0x5), &second);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    // A camera nobody answers for: its FORCEIP times out, and the camera may
    // still have taken the address, so the next camera gets the one after.
    StructDeviceInfo lost = recordOf(first, 60, DeviceState::GigeFree);
    // Flips one byte of the MAC address, so 0x1C000043 would become 0x1CFF0043. FORCEIP picks its
    // camera by MAC address, so none of the running ones takes this command.
    lost.stDevInfo.nMacAddrLow ^= 0x00FF0000u;
    StructIpConfigParam param;
    param.nIpCfgType = 5;
    param.nIpAddr = ipOf("10.213.7.140");
    param.nSubnetMask = ipOf("255.255.255.0");
    param.nGateway = ipOf("10.213.7.1");
    QSaveThread worker;
    worker.SetBatchParam({lost, recordOf(second, 61, DeviceState::GigeFree)}, param);
    const WorkerRun run = runWorker(worker);
    QCOMPARE(run.results.size(), 2);
    QVERIFY2(run.results[0].startsWith("!60 Failed to modify."), qPrintable(run.results[0]));
    QCOMPARE(run.results[1], "61 " + kOk);
    // Not .140, although nothing answers there: an address that was sent counts as given out, even
    // when its camera failed.
    QCOMPARE(m_cameras[1]->currentAddress(), QString("10.213.7.141"));
}

void tst_QSaveThread::batchEmptyListOnlyRefreshes()
{
    StructIpConfigParam param;
    param.nIpCfgType = 5;
    param.nIpAddr = ipOf("10.213.7.10");
    QSaveThread worker;
    worker.SetBatchParam({}, param);
    const WorkerRun run = runWorker(worker);
    QCOMPARE(run.results, QStringList());
    QCOMPARE(run.messages, QStringList());
    // With no camera to work on there is still one refresh and one end signal, so whoever waits
    // for the end of a run gets it here too.
    QCOMPARE(run.refreshes, 1);
    QCOMPARE(run.ends, 1);
}

void tst_QSaveThread::batchWithoutPingFailsEachStaticCamera()
{
    YV_CC_DEVICE_INFO a{}, b{};
    QString why = startCamera(fakeSetup(m_nNext++, "10.213.7.101", 0x5), &a);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    why = startCamera(fakeSetup(m_nNext++, "10.213.7.102", 0x5), &b);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    StructIpConfigParam param;
    param.nIpCfgType = 5;
    param.nIpAddr = ipOf("10.213.7.150");
    param.nSubnetMask = ipOf("255.255.255.0");
    param.nGateway = ipOf("10.213.7.1");
    const QByteArray path = qgetenv("PATH");
    // The search path is swapped for this run only, as in singleWithoutPingRefusesANewAddress().
    QTemporaryDir empty;
    qputenv("PATH", empty.path().toLocal8Bit());
    QSaveThread worker;
    worker.SetBatchParam({recordOf(a, 70, DeviceState::GigeFree), recordOf(b, 71, DeviceState::GigeFree)}, param);
    const WorkerRun run = runWorker(worker);
    qputenv("PATH", path);
    const QString text = "Failed to force Ip address.The ping program is not available.";
    // Unlike a single change, which stops with one prompt, a batch reports the missing program for
    // each camera as a failed result and goes on to the next.
    QCOMPARE(run.results, (QStringList{"!70 " + text, "!71 " + text}));
    QCOMPARE(m_cameras[0]->forceIps(), QStringList());
    QCOMPARE(m_cameras[1]->forceIps(), QStringList());
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(tst_QSaveThread)
#include "tst_QSaveThread.moc"
