// The IP change thread through a camera registry entry whose device is a GVCP
// port at the camera end of a namespace pair (needs root): the ping test of a
// new address, the order of the writes, what it stores in the entry and its
// failure texts. The process runs at the pair's host end, so ping goes there too.
#include "ClientShutdownFixture.h"
#include "ForceIpFakeCamera.h"
#include "GvcpPeer.h"
#include "NetnsPair.h"
#include "QCameraBasicTask.h"
#include "QCameraTaskManager.h"
#include "StructDeviceInfo.h"
#include "TestRoot.h"
#include "YVCameraControl.h"
#include "YVSInterface.h"
#include "YVSModifyIPThread.h"

#include <QTest>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QThread>

namespace {

// All tests use the same id. They stay independent because cleanup removes the entry after each of
// them.
const int kCamera = 41;
const quint32 kMask = 0xFFFFFF00u;
// The first octet is in the highest byte: 0x0A is 10, 0xD5 is 213, 0x07 is 7 and 0xFE is 254.
const quint32 kGateway = 0x0AD507FEu; // 10.213.7.254

// The result is compared directly with register values, command words and entry fields, so it must
// use the same byte order as kGateway.
quint32 ip(const char* text)
{
    return YVSInterface::strIP2IntIP(QLatin1String(text));
}

} // namespace

// A test places a camera at the far end of the pair, adds its registry entry, runs the thread
// through run() and then compares the result with the commands, registers, pings and entry it left
// behind. There are two kinds of camera. GvcpPeer stays at its address, records the commands and
// keeps plain registers, which suits checks on order and on what was not sent. ForceIpFakeCamera
// really moves and can be found again by enumeration. cleanup takes peer, entry and search path
// back to the starting state.
class tst_YVSModifyIPThread : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    QTemporaryDir m_bin;
    QByteArray m_path;
    std::unique_ptr<GvcpPeer> m_peer;

    // The camera as the device list knows it: at 10.213.7.1 with that configuration.
    StructIPConfig device(qint32 nCfg) const
    {
        StructIPConfig st;
        // The tests pass 1 along with a static entry and 2 along with a DHCP entry, so the
        // configuration handed to the thread agrees with the one in the registry.
        st.nIPCfg = nCfg;
        st.nIP = NetnsPair::kCameraIp;
        st.nSubnetMask = kMask;
        st.nGateway = kGateway;
        st.nNicIP = NetnsPair::kHostIp;
        st.nNicSubnetMask = kMask;
        return st;
    }
    void addEntry(quint32 nCfg, bool bMac = true)
    {
        QCameraBasicTask* pEntry = QCameraTaskManager::GetInstance()->AddCameraTask(kCamera);
        StructDeviceInfo st;
        st.stDevInfo.nTLayerType = YV_GIGE_DEVICE;
        st.setTransportLayer(YV_GIGE_DEVICE);
        // With a MAC address the two halves give 00:11:1C:00:00:42. Without one both stay zero,
        // which the thread must recognise as a camera that cannot be addressed by FORCEIP.
        st.stDevInfo.nMacAddrHigh = bMac ? 0x0011 : 0;
        st.stDevInfo.nMacAddrLow = bMac ? 0x1C000042 : 0;
        YV_GIGE_DEVICE_INFO& g = st.stDevInfo.SpecialInfo.stGigEInfo;
        g.nCurrentIp = NetnsPair::kCameraIp;
        g.nCurrentSubNetMask = kMask;
        g.nDefultGateWay = kGateway;
        g.nCurrentIpCfg = nCfg;
        // The address of the network card the camera was found on, here the host end of the pair.
        g.nNetExport = NetnsPair::kHostIp;
        pEntry->SetDeviceInfo(kCamera, st);
    }
    // The entry of a fake camera as discovery found it.
    static void addEntry(const YV_CC_DEVICE_INFO& info)
    {
        QCameraBasicTask* pEntry = QCameraTaskManager::GetInstance()->AddCameraTask(kCamera);
        StructDeviceInfo st;
        st.stDevInfo = info;
        st.setTransportLayer(YV_GIGE_DEVICE);
        pEntry->SetDeviceInfo(kCamera, st);
    }
    static StructIPConfig record(const YV_CC_DEVICE_INFO& info)
    {
        const YV_GIGE_DEVICE_INFO& g = info.SpecialInfo.stGigEInfo;
        StructIPConfig st;
        st.nIPCfg = qint32(g.nCurrentIpCfg);
        st.nIP = g.nCurrentIp;
        st.nSubnetMask = g.nCurrentSubNetMask;
        st.nGateway = g.nDefultGateWay;
        // The network card's address and mask are taken from the pair and not from the device
        // block; the search for a free address needs a host subnet to work in.
        st.nNicIP = NetnsPair::kHostIp;
        st.nNicSubnetMask = kMask;
        return st;
    }
    // Reads a copy back from the registry, so a test sees what the thread stored there and not
    // what the test put into its own structures.
    YV_GIGE_DEVICE_INFO entryInfo() const
    {
        YV_CC_DEVICE_INFO info{};
        QCameraTaskManager::GetInstance()->FindCameraTask(kCamera)->GetDeviceInfo(&info);
        return info.SpecialInfo.stGigEInfo;
    }
    void startPeer(bool bAnswer = true)
    {
        m_peer = std::make_unique<GvcpPeer>();
        m_peer->answer = bAnswer;
        // These are the registers for the current address, mask and gateway. The persistent ones
        // at 0x064C, 0x065C and 0x066C are not set here, so a value found there later was written
        // during the test.
        m_peer->registers[0x0024] = NetnsPair::kCameraIp;
        m_peer->registers[0x0034] = kMask;
        m_peer->registers[0x0044] = kGateway;
        QVERIFY(m_peer->start(NetnsPair::processPair()->camera()));
    }
    // Keeps the order of arrival, so first() on the result is the earliest command of that kind.
    QList<GvcpPeer::Command> commands(uint16_t code) const
    {
        QList<GvcpPeer::Command> out;
        for (const GvcpPeer::Command& c : m_peer->commands())
            if (c.code() == code)
                out << c;
        return out;
    }
    // The defaults describe a failure without texts. run() returns them untouched when the thread
    // does not finish in time, so a timeout fails every test that expects success or a message.
    struct Result {
        bool bSuccess = false;
        QString strMessage;
        QString strDetail;
        int nType = 0;
    };
    Result run(bool bAvailable, const StructIPConfig& stRequest, const StructIPConfig& stDevice)
    {
        YVSModifyIPThread thread(kCamera);
        // The spy is connected before the thread starts, so a run that ends at once is still
        // noticed.
        QSignalSpy finished(&thread, &QThread::finished);
        thread.startModify(bAvailable, stRequest, stDevice);
        Result r;
        // Waiting this way keeps the event loop of the test running. The limit of 60 seconds
        // leaves room for pings and for commands that are repeated until they time out.
        if (!QTest::qWaitFor([&] { return !finished.isEmpty(); }, 60000))
            return r;
        // Read only after finished was signalled, when the thread no longer changes its result.
        thread.getResult(r.bSuccess, r.strMessage, r.strDetail, r.nType);
        return r;
    }
    StructIPConfig staticRequest(const char* address, quint32 nGateway = kGateway) const
    {
        StructIPConfig st;
        st.nIPCfg = YVSModifyIPThread::kStatic;
        st.nIP = ip(address);
        st.nSubnetMask = kMask;
        st.nGateway = nGateway;
        // Only the address is marked as changed. Tests that also change the configuration type set
        // bIPCfgChanged themselves.
        st.bIPChanged = 1;
        return st;
    }
    QStringList pings() const
    {
        QFile log(m_bin.filePath(QStringLiteral("ping.log")));
        // The wrapper creates the log on its first call, so a missing file means that nothing was
        // pinged. Otherwise each line holds the arguments of one call, with the address at the
        // end.
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid() && m_bin.isValid());
        // The real ping, logged, first on PATH.
        const QString strPing = QStandardPaths::findExecutable(QStringLiteral("ping"));
        QVERIFY2(!strPing.isEmpty(), "no ping program");
        QFile wrapper(m_bin.filePath(QStringLiteral("ping")));
        QVERIFY(wrapper.open(QIODevice::WriteOnly));
        // The arguments go to the log as one line, then exec replaces the shell with the real
        // ping, so the caller gets that program's own output and exit status.
        wrapper.write(QStringLiteral("#!/bin/sh\necho \"$*\" >> '%1'\nexec '%2' \"$@\"\n")
                          .arg(m_bin.filePath(QStringLiteral("ping.log")), strPing)
                          .toLocal8Bit());
        // Closing writes the script out and is needed before it is run, since Linux refuses to
        // execute a file that is still open for writing.
        wrapper.close();
        QVERIFY(wrapper.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QString why;
        QVERIFY2(ForceIpFakeCamera::prepareHost(NetnsPair::processPair()->host(), &why), qPrintable(why));
        m_path = qgetenv("PATH");
        // The directory with the wrapper goes in front, so a program started by name as ping is
        // the wrapper. The old value is kept for cleanup.
        qputenv("PATH", m_bin.path().toLocal8Bit() + ':' + m_path);
    }
    void init()
    {
        // Without this the pings of earlier tests would be counted in the next one.
        QFile::remove(m_bin.filePath(QStringLiteral("ping.log")));
    }
    void cleanup()
    {
        // Runs after a failed test too, so the next one always starts without a peer and without
        // an entry.
        m_peer.reset();
        QCameraTaskManager::GetInstance()->RemoveCameraTask(kCamera);
        // Needed for the test that points PATH at an empty directory; for the others it sets the
        // same value again.
        qputenv("PATH", m_bin.path().toLocal8Bit() + ':' + m_path);
    }
    void cleanupTestCase() { ClientShutdownFixture::shutDown(); }

    void aFreeStaticAddressIsForced()
    {
        // Only the address: the peer stays where it is, so the camera is not one
        // whose new address the layer would go on to make persistent there.
        startPeer();
        addEntry(YV_IP_CURRENT_DHCP | YV_IP_CURRENT_LLA);
        const Result r = run(true, staticRequest("10.213.7.50"), device(2));
        QVERIFY2(r.bSuccess, qPrintable(r.strMessage + r.strDetail));
        QCOMPARE(r.strMessage, QString());
        // A single ping without an answer is enough to regard the address as free.
        QCOMPARE(pings().size(), 1);
        QVERIFY(pings().first().endsWith(QStringLiteral("10.213.7.50")));
        const QList<GvcpPeer::Command> forced = commands(GvcpPeer::kForceIp);
        QVERIFY(!forced.isEmpty());
        // The command has an 8 byte header, and the new address lies 20 bytes into the data behind
        // it. The mask follows at 36, which another test reads as word(8 + 36).
        QCOMPARE(forced.first().word(8 + 20), ip("10.213.7.50"));
        // The entry gets the new address from the thread, although the peer itself is still found
        // at the old one.
        QCOMPARE(entryInfo().nCurrentIp, ip("10.213.7.50"));
    }

    void anAnsweringAddressIsNotForced()
    {
        startPeer();
        addEntry(YV_IP_CURRENT_STATIC | YV_IP_CURRENT_LLA);
        // The requested address is the host's own, so the ping is answered at once. The thread
        // must then stop before sending anything, which the two empty command lists show.
        const Result r = run(true, staticRequest(NetnsPair::kHostAddress), device(1));
        QVERIFY(!r.bSuccess);
        QCOMPARE(r.strMessage, QStringLiteral("The IP address is in use."));
        QCOMPARE(r.strDetail, QString());
        QCOMPARE(r.nType, 3);
        QVERIFY(commands(GvcpPeer::kForceIp).isEmpty());
        QVERIFY(commands(GvcpPeer::kWriteReg).isEmpty());
    }

    void onlyTheMaskChangedPingsNothing()
    {
        startPeer();
        addEntry(YV_IP_CURRENT_STATIC | YV_IP_CURRENT_LLA);
        // The address is the one the camera already has. Pinging it would reach the camera itself
        // and wrongly report the address as taken, so the check has to be skipped when the address
        // stays the same.
        StructIPConfig request = staticRequest(NetnsPair::kCameraAddress);
        request.nSubnetMask = 0xFFFF0000u;
        const Result r = run(true, request, device(1));
        QVERIFY2(r.bSuccess, qPrintable(r.strMessage + r.strDetail));
        QVERIFY(pings().isEmpty());
        QCOMPARE(commands(GvcpPeer::kForceIp).size(), 1);
        QCOMPARE(commands(GvcpPeer::kForceIp).first().word(8 + 36), 0xFFFF0000u);
        // The camera is static: the layer keeps the new mask over restarts too.
        QCOMPARE(m_peer->reg(0x065C), 0xFFFF0000u);
    }

    void dhcpOnAnAvailableCameraOnlyWritesTheType()
    {
        startPeer();
        addEntry(YV_IP_CURRENT_STATIC | YV_IP_CURRENT_LLA);
        StructIPConfig request;
        request.nIPCfg = YVSModifyIPThread::kDHCP;
        request.bIPCfgChanged = 1;
        const Result r = run(true, request, device(1));
        QVERIFY2(r.bSuccess, qPrintable(r.strMessage + r.strDetail));
        // A message does not mean failure: here bSuccess is true and the text is advice. nType
        // separates the two, with 1 for this hint and 3 for the errors.
        QCOMPARE(r.strMessage,
            QStringLiteral(
                "It is recommended to reboot the device to ensure the change of IP configuration type take effect."));
        QCOMPARE(r.nType, 1);
        QVERIFY(commands(GvcpPeer::kForceIp).isEmpty());
        QVERIFY(pings().isEmpty());
        // The mask 7 keeps the three lowest configuration bits. DHCP and LLA must be set and the
        // static bit cleared, both in the camera's register and in the entry checked after it.
        QCOMPARE(m_peer->reg(0x0014) & 7u, YV_IP_CURRENT_DHCP | YV_IP_CURRENT_LLA);
        QCOMPARE(entryInfo().nCurrentIpCfg & 7u, YV_IP_CURRENT_DHCP | YV_IP_CURRENT_LLA);
    }

    void staticTypeFirstKeepsTheNewAddressOverRestarts()
    {
        // A DHCP camera made static with a new gateway: the type goes first, and
        // the address written after it must reach the persistent registers.
        startPeer();
        addEntry(YV_IP_CURRENT_DHCP | YV_IP_CURRENT_LLA);
        // Differs from the .254 the peer and the entry start with, so finding .100 in the
        // persistent gateway register proves that the new value was written and not an old one
        // copied.
        const quint32 nNewGateway = ip("10.213.7.100");
        StructIPConfig request = staticRequest(NetnsPair::kCameraAddress, nNewGateway);
        request.bIPCfgChanged = 1;
        const Result r = run(true, request, device(2));
        QVERIFY2(r.bSuccess, qPrintable(r.strMessage + r.strDetail));
        QCOMPARE(r.nType, 1);
        QCOMPARE(m_peer->reg(0x0014) & 7u, YV_IP_CURRENT_STATIC | YV_IP_CURRENT_LLA);
        QCOMPARE(m_peer->reg(0x064C), NetnsPair::kCameraIp);
        QCOMPARE(m_peer->reg(0x066C), nNewGateway);
    }

    void aSilentCameraFailsTheAddress()
    {
        // The peer receives and records the commands but answers none of them, so the FORCEIP list
        // is filled although the change fails.
        startPeer(false);
        addEntry(YV_IP_CURRENT_STATIC | YV_IP_CURRENT_LLA);
        const Result r = run(true, staticRequest("10.213.7.60"), device(1));
        QVERIFY(!r.bSuccess);
        QCOMPARE(r.strMessage, QStringLiteral("Failed to edit IP address. The device may be \nin use."));
        QCOMPARE(r.nType, 3);
        // The detail is an error description and an error code, joined by a line break, and
        // neither part may be empty.
        const QStringList detail = r.strDetail.split(QStringLiteral("\r\n"));
        QCOMPARE(detail.size(), 2);
        QVERIFY2(!detail[0].isEmpty() && !detail[1].isEmpty(), qPrintable(r.strDetail));
        QVERIFY(!commands(GvcpPeer::kForceIp).isEmpty());
    }

    void aCameraIgnoringForceIpKeepsItsConfiguration()
    {
        // A DHCP camera made static at a new address that takes register writes
        // but never FORCEIP: the failure leaves nothing persistent behind.
        startPeer();
        // Only FORCEIP goes unanswered. Register writes would succeed, so their absence below is
        // the thread's own decision and not an effect of a dead connection.
        m_peer->answerForceIp = false;
        m_peer->registers[0x0034] = 0;
        m_peer->registers[0x0044] = 0;
        // The register is set to the same DHCP configuration as the entry, so it can be compared
        // as a whole after the failure.
        m_peer->registers[0x0014] = YV_IP_CURRENT_DHCP | YV_IP_CURRENT_LLA;
        addEntry(YV_IP_CURRENT_DHCP | YV_IP_CURRENT_LLA);
        StructIPConfig request = staticRequest("10.213.7.50");
        request.bIPCfgChanged = 1;
        const Result r = run(true, request, device(2));
        QVERIFY(!r.bSuccess);
        QCOMPARE(r.strMessage, QStringLiteral("Failed to edit IP address. The device may be \nin use."));
        QCOMPARE(r.nType, 3);
        QVERIFY(!commands(GvcpPeer::kForceIp).isEmpty());
        // No register write may come before an accepted FORCEIP. If the type were written first,
        // the camera would be left static although its new address never took effect.
        QVERIFY(commands(GvcpPeer::kWriteReg).isEmpty());
        QCOMPARE(m_peer->reg(0x0014), quint32(YV_IP_CURRENT_DHCP | YV_IP_CURRENT_LLA));
        // Persistent address, mask and gateway, in that order.
        for (quint32 nReg : {0x064Cu, 0x065Cu, 0x066Cu})
            QCOMPARE(m_peer->reg(nReg), 0u);
    }

    void aCameraWithoutMacIsLeftAsItWas_data()
    {
        QTest::addColumn<bool>("available");
        // The flag selects which step comes first. The missing MAC address has to be noticed
        // before either order starts, or the first step would already have changed the camera.
        QTest::newRow("type first") << true;
        QTest::newRow("address first") << false;
    }
    void aCameraWithoutMacIsLeftAsItWas()
    {
        // A DHCP camera made static at a new address: nothing can be forced on a
        // camera without a MAC address, so nothing is written at all.
        QFETCH(bool, available);
        startPeer();
        m_peer->registers[0x0034] = 0;
        addEntry(YV_IP_CURRENT_DHCP | YV_IP_CURRENT_LLA, false);
        StructIPConfig request = staticRequest("10.213.7.50");
        request.bIPCfgChanged = 1;
        const Result r = run(available, request, device(2));
        QVERIFY(!r.bSuccess);
        QCOMPARE(r.strMessage,
            QStringLiteral("The device reports no MAC address (00:00:00:00:00:00), so its IP address cannot be changed."));
        QCOMPARE(r.strDetail, QString());
        QCOMPARE(r.nType, 3);
        QVERIFY(commands(GvcpPeer::kWriteReg).isEmpty());
        QVERIFY(commands(GvcpPeer::kForceIp).isEmpty());
        // Not even the address check runs, since its answer could not matter any more.
        QVERIFY(pings().isEmpty());
    }

    void withoutAnEntryTheFirstStepFails_data()
    {
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("ipChanged");
        QTest::addColumn<bool>("typeChanged");
        QTest::addColumn<QString>("message");
        const QString type = QStringLiteral("Failed to change the IP configuration type.");
        const QString address = QStringLiteral("Failed to edit IP address. The device may be \nin use.");
        // Columns have to be declared before the first row, and the values of a row follow the
        // order of declaration, which puts the configuration last.
        QTest::addColumn<qint32>("config");
        // Stands for a type other than static. It is what separates the first two rows, which are
        // otherwise alike: with this type the type step runs first, with static the address step
        // does.
        const qint32 lla = 0x04000000;
        const qint32 stat = YVSModifyIPThread::kStatic;
        QTest::newRow("type first") << true << true << true << type << lla;
        QTest::newRow("static: address before type") << true << true << true << address << stat;
        // Without a type change that step is skipped, so the address message appears. The row with
        // only a type change shows the reverse.
        QTest::newRow("type first, address only") << true << true << false << address << stat;
        QTest::newRow("address first") << false << true << true << address << stat;
        QTest::newRow("address first, type only") << false << false << true << type << stat;
        // With both flags off no step runs, so even a missing entry gives success and an empty
        // message.
        QTest::newRow("nothing to change") << true << false << false << QString() << stat;
    }
    void withoutAnEntryTheFirstStepFails()
    {
        QFETCH(bool, available);
        QFETCH(bool, ipChanged);
        QFETCH(bool, typeChanged);
        QFETCH(QString, message);
        QFETCH(qint32, config);
        // The address equals the one in device(), so no ping comes first and the message names the
        // first real step. Without an entry that step fails with -1, and the message tells which
        // step it was.
        StructIPConfig request = staticRequest(NetnsPair::kCameraAddress);
        request.nIPCfg = config;
        request.bIPChanged = ipChanged;
        request.bIPCfgChanged = typeChanged;
        const Result r = run(available, request, device(1));
        QCOMPARE(r.strMessage, message);
        QCOMPARE(r.bSuccess, message.isEmpty());
        // Both lines of the detail are built from the same code, -1, as the description and then
        // the code itself.
        if (!message.isEmpty())
            QCOMPARE(r.strDetail,
                YVSInterface::GenerateYVSErrorDesc(-1) + QStringLiteral("\r\n") + YVSInterface::GenerateSDKCode(-1));
    }

    void aStaticCameraMovesToAFreeAddressAndKeepsIt()
    {
        ForceIpFakeCamera camera;
        ForceIpFakeCamera::Setup setup;
        setup.address = "10.213.7.21";
        setup.serial = "TQIPSTAT";
        setup.mac = "00:A1:B2:C3:D4:21";
        setup.config = YV_IP_CURRENT_STATIC | YV_IP_CURRENT_LLA;
        // Address, mask and gateway as the camera would load them at a restart. They match the
        // current address, so a change found later comes from the run.
        setup.persistent = "10.213.7.21/255.255.255.0/0.0.0.0";
        QString why;
        QVERIFY2(camera.start(NetnsPair::processPair()->camera(), setup, &why), qPrintable(why));
        YV_CC_DEVICE_INFO info{};
        // The entry is built from what enumeration reports, so the camera has to be listed before
        // the thread can be given its data.
        QVERIFY(camera.waitListed(&info));
        addEntry(info);
        const Result r = run(true, staticRequest("10.213.7.51", 0), record(info));
        QVERIFY2(r.bSuccess, qPrintable(r.strMessage + r.strDetail));
        // The camera acknowledges only once it has moved: a slow one gets the same command again.
        QStringList forced = camera.forceIps();
        // Repeats of one command collapse into a single entry, while a second, different command
        // would remain and fail the comparison.
        forced.removeDuplicates();
        QCOMPARE(forced, QStringList{"10.213.7.51 255.255.255.0 0.0.0.0"});
        YV_CC_DEVICE_INFO moved{};
        // Success from the thread is not enough: the camera must be found by enumeration at its
        // new address.
        QVERIFY(camera.waitListed(&moved, QStringLiteral("10.213.7.51")));
        QCOMPARE(moved.SpecialInfo.stGigEInfo.nCurrentIpCfg & 7u, YV_IP_CURRENT_STATIC | YV_IP_CURRENT_LLA);
        // It starts there again after a restart.
        uint32_t persistent[3] = {};
        QVERIFY(ForceIpFakeCamera::readPersistent(moved, persistent));
        QCOMPARE(persistent[0], ip("10.213.7.51"));
        QCOMPARE(persistent[1], kMask);
        QCOMPARE(persistent[2], 0u);
    }

    void dhcpForAnUnreachableCameraFindsAFreeAddressFirst()
    {
        // .254 answers at the camera end, so the search takes .253.
        QString why;
        // This test does not take the address away again, so .254 also answers pings in tests
        // placed after it.
        QVERIFY2(NetnsPair::processPair()->addCameraAddress(QStringLiteral("10.213.7.254"), &why), qPrintable(why));
        ForceIpFakeCamera camera;
        ForceIpFakeCamera::Setup setup;
        setup.address = "10.213.7.22";
        setup.serial = "TQIPDHCP";
        setup.mac = "00:A1:B2:C3:D4:22";
        // Neither static nor DHCP is set, so the DHCP bit found at the end must have been written
        // during this run.
        setup.config = YV_IP_CURRENT_LLA;
        QVERIFY2(camera.start(NetnsPair::processPair()->camera(), setup, &why), qPrintable(why));
        YV_CC_DEVICE_INFO info{};
        QVERIFY(camera.waitListed(&info));
        addEntry(info);
        StructIPConfig request;
        request.nIPCfg = YVSModifyIPThread::kDHCP;
        request.bIPCfgChanged = 1; // no address: the camera had no static configuration
        // With false the camera counts as unreachable, so its type cannot be written yet. It is
        // first forced to a free address in the host's subnet, and the type is written there.
        const Result r = run(false, request, record(info));
        QVERIFY2(r.bSuccess, qPrintable(r.strMessage + r.strDetail));
        QCOMPARE(r.nType, 1);
        // Every FORCEIP (a lost acknowledgement is sent again) names .253.
        const QStringList forced = camera.forceIps();
        QVERIFY(!forced.isEmpty());
        for (const QString& f : forced)
            QCOMPARE(f, QStringLiteral("10.213.7.253 255.255.255.0 0.0.0.0"));
        const QStringList tried = pings();
        QVERIFY(tried.size() >= 2);
        // The search starts at the top of the subnet and goes down: .254 answers and is passed
        // over, .253 stays silent and is taken.
        QVERIFY(tried[0].endsWith(QStringLiteral("10.213.7.254")));
        QVERIFY(tried[1].endsWith(QStringLiteral("10.213.7.253")));
        YV_CC_DEVICE_INFO moved{};
        QVERIFY(camera.waitListed(&moved, QStringLiteral("10.213.7.253")));
        // The DHCP bit shows that the second step followed the move. Without it the camera would
        // only have been given the temporary address.
        QVERIFY(moved.SpecialInfo.stGigEInfo.nCurrentIpCfg & YV_IP_CURRENT_DHCP);
    }

    void withoutPingNoAddressIsFree()
    {
        QTemporaryDir empty;
        // The directory is empty, so no ping can be started, neither the wrapper nor the real one.
        // cleanup puts PATH back.
        qputenv("PATH", empty.path().toLocal8Bit());
        startPeer();
        addEntry(YV_IP_CURRENT_STATIC | YV_IP_CURRENT_LLA);
        const Result r = run(true, staticRequest("10.213.7.50"), device(1));
        QVERIFY(!r.bSuccess);
        // An address that cannot be checked counts as taken, so nothing is forced onto the
        // network. Only the detail differs from the case of an answering address, where it is
        // empty.
        QCOMPARE(r.strMessage, QStringLiteral("The IP address is in use."));
        QCOMPARE(r.strDetail, QStringLiteral("The ping program is not available."));
        QVERIFY(commands(GvcpPeer::kForceIp).isEmpty());
    }
};

NETNS_PAIR_TEST_MAIN(tst_YVSModifyIPThread)
#include "tst_YVSModifyIPThread.moc"
