// forceip_fake_camera as the camera layer sees it from the host end of a pair:
// discovery shows what it was given, and a FORCEIP moves it while its
// configuration, persistent and user-name registers stay.
#include "NetnsProcess.h"
#include "ForceIpFakeCamera.h"
#include "NetnsPair.h"
#include "YVCameraControl.h"

#include <QTest>

namespace {

uint32_t ip(const char* text) { return QHostAddress(QString::fromLatin1(text)).toIPv4Address(); }

// A name that fills its whole field has no terminator, so the length is bounded by size.
QString text(const char* bytes, int size) { return QString::fromUtf8(bytes, int(strnlen(bytes, size_t(size)))); }

// Returns the first code that is not YV_OK: the command is sent only if the handle could be
// created, and a creation error is passed on unchanged.
int forceIp(const YV_CC_DEVICE_INFO& info, const char* address, const char* mask, const char* gateway)
{
    void* handle = nullptr;
    int code = YV_CC_CreateHandle(&handle, &info);
    if (code == YV_OK)
        code = YV_GIGE_ForceIpEx(handle, ip(address), ip(mask), ip(gateway));
    YV_CC_DestroyHandle(handle);
    return code;
}

} // namespace

// The tests share one namespace pair, which initTestCase() must set up first. Each test starts a
// camera of its own with a distinct serial, MAC and address, so none depends on what another left
// behind.
class tst_ForceIpFakeCamera : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void discoveryShowsWhatItWasGiven();
    void forceIpMovesItAndKeepsItsRegisters();
    void cameraOutsideTheSubnetComesIn();

private:
    NetnsPair m_pair;
};

void tst_ForceIpFakeCamera::initTestCase()
{
    qputenv("TQLV_VIRTUAL_CAMERA", "0");
    QString why;
    QVERIFY2(m_pair.createAndEnterHost(&why), qPrintable(why));
    // Comes after the pair is created, because it works on the pair's host end.
    QVERIFY2(ForceIpFakeCamera::prepareHost(m_pair.host(), &why), qPrintable(why));
}

void tst_ForceIpFakeCamera::discoveryShowsWhatItWasGiven()
{
    ForceIpFakeCamera camera;
    ForceIpFakeCamera::Setup setup;
    setup.address = "10.213.7.21";
    setup.serial = "FIPGIVEN";
    setup.mac = "00:A1:B2:C3:D4:E5";
    // Differs from the 0x5 that forceip_fake_camera uses by default, so reading 0x6 back shows
    // that the setting arrived.
    setup.config = 0x6;
    setup.mask = "255.255.255.0";
    setup.gateway = "10.213.7.254";
    setup.user = "Left";
    QString why;
    QVERIFY2(camera.start(m_pair.camera(), setup, &why), qPrintable(why));
    YV_CC_DEVICE_INFO info{};
    QVERIFY(camera.waitListed(&info));
    const YV_GIGE_DEVICE_INFO& g = info.SpecialInfo.stGigEInfo;
    // The MAC is split after its second byte: 00:A1 goes into the high word and B2:C3:D4:E5 into
    // the low one.
    QCOMPARE(info.nMacAddrHigh, 0x00A1u);
    QCOMPARE(info.nMacAddrLow, 0xB2C3D4E5u);
    QCOMPARE(g.nCurrentIp, ip("10.213.7.21"));
    QCOMPARE(g.nCurrentSubNetMask, ip("255.255.255.0"));
    QCOMPARE(g.nDefultGateWay, ip("10.213.7.254"));
    QCOMPARE(g.nCurrentIpCfg, 0x6u);
    QCOMPARE(text(g.chUserDefinedName, 16), QString("Left"));
}

void tst_ForceIpFakeCamera::forceIpMovesItAndKeepsItsRegisters()
{
    ForceIpFakeCamera camera;
    ForceIpFakeCamera::Setup setup;
    setup.address = "10.213.7.22";
    setup.serial = "FIPMOVE";
    setup.mac = "00:A1:B2:C3:D4:E6";
    setup.config = 0x6; // DHCP: the camera layer leaves the persistent registers alone
    // The address .50 is neither the starting .22 nor the target .40, so a register overwritten by
    // the move would show up in the comparison below.
    setup.persistent = "10.213.7.50/255.255.255.0/10.213.7.254";
    setup.user = "Kept";
    QString why;
    QVERIFY2(camera.start(m_pair.camera(), setup, &why), qPrintable(why));
    YV_CC_DEVICE_INFO info{};
    QVERIFY(camera.waitListed(&info));
    QCOMPARE(forceIp(info, "10.213.7.40", "255.255.255.0", "10.213.7.253"), YV_OK);
    // A loaded machine may retry the command: every one it got is this one.
    QStringList got = camera.forceIps();
    got.removeDuplicates();
    QCOMPARE(got, QStringList{"10.213.7.40 255.255.255.0 10.213.7.253"});

    YV_CC_DEVICE_INFO moved{};
    // Waits for the new address, since the camera's fake is stopped and started again during the
    // move.
    QVERIFY(camera.waitListed(&moved, "10.213.7.40"));
    const YV_GIGE_DEVICE_INFO& g = moved.SpecialInfo.stGigEInfo;
    QCOMPARE(g.nCurrentSubNetMask, ip("255.255.255.0"));
    QCOMPARE(g.nDefultGateWay, ip("10.213.7.253"));
    // The restarted fake has lost its registers. The configuration, name and persistent values
    // seen from here on are those read before the restart and written back after it.
    QCOMPARE(g.nCurrentIpCfg, 0x6u);
    QCOMPARE(text(g.chUserDefinedName, 16), QString("Kept"));
    uint32_t persistent[3] = {};
    QVERIFY(ForceIpFakeCamera::readPersistent(moved, persistent));
    QCOMPARE(persistent[0], ip("10.213.7.50"));
    QCOMPARE(persistent[1], ip("255.255.255.0"));
    QCOMPARE(persistent[2], ip("10.213.7.254"));

    // The same address again changes the gateway only, and is acknowledged.
    QCOMPARE(forceIp(moved, "10.213.7.40", "255.255.255.0", "10.213.7.1"), YV_OK);
    // The record is only appended to, so the first command's line stays in front. Removing
    // duplicates folds retries together but keeps the order of the two distinct commands.
    got = camera.forceIps();
    got.removeDuplicates();
    QCOMPARE(got, QStringList({"10.213.7.40 255.255.255.0 10.213.7.253", "10.213.7.40 255.255.255.0 10.213.7.1"}));
    // The address did not change, but the device must be listed again: moved still holds the old
    // gateway .253.
    QVERIFY(camera.waitListed(&moved, "10.213.7.40"));
    QCOMPARE(moved.SpecialInfo.stGigEInfo.nDefultGateWay, ip("10.213.7.1"));
}

void tst_ForceIpFakeCamera::cameraOutsideTheSubnetComesIn()
{
    ForceIpFakeCamera camera;
    ForceIpFakeCamera::Setup setup;
    setup.address = "192.168.50.7";
    setup.serial = "FIPOUT";
    setup.mac = "00:A1:B2:C3:D4:E7";
    setup.config = 0x5;
    setup.gateway = "192.168.50.1";
    QString why;
    QVERIFY2(camera.start(m_pair.camera(), setup, &why), qPrintable(why));
    YV_CC_DEVICE_INFO info{};
    QVERIFY(camera.waitListed(&info, "192.168.50.7"));
    // No route reaches it: the adapter whose broadcast it answered carries it.
    QCOMPARE(info.SpecialInfo.stGigEInfo.nNetExport, NetnsPair::kHostIp);
    QCOMPARE(info.SpecialInfo.stGigEInfo.nDefultGateWay, ip("192.168.50.1"));
    QCOMPARE(info.SpecialInfo.stGigEInfo.nCurrentIpCfg, 0x5u);
    QCOMPARE(forceIp(info, "10.213.7.41", "255.255.255.0", "10.213.7.254"), YV_OK);
    YV_CC_DEVICE_INFO moved{};
    QVERIFY(camera.waitListed(&moved, "10.213.7.41"));
    QCOMPARE(moved.SpecialInfo.stGigEInfo.nCurrentIpCfg, 0x5u);
    // Static: the camera layer made the new address the one it starts on.
    uint32_t persistent[3] = {};
    // The test sets no persistent address itself, so .41 and its gateway can only match if the
    // FORCEIP call stored them as well. With configuration 0x6, in the test before, they had to
    // stay untouched.
    QVERIFY(ForceIpFakeCamera::readPersistent(moved, persistent));
    QCOMPARE(persistent[0], ip("10.213.7.41"));
    QCOMPARE(persistent[2], ip("10.213.7.254"));
}

NETNS_TEST_GUILESS_MAIN(tst_ForceIpFakeCamera)
#include "tst_ForceIpFakeCamera.moc"
