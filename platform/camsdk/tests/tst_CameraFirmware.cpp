// Board type, debug block and firmware upgrade on the virtual camera, as the
// firmware updater calls them.
#include "NetnsProcess.h"
#include "TestCameras.h"
#include "TestRoot.h"
#include "YVCameraControl.h"

#include <QTest>

#include <cstring>

namespace {

// Drives the library's board, debug and upgrade calls against the virtual camera and checks the
// results through the camera's own nodes. Each test starts with a new handle opened exclusively,
// and cleanup destroys whatever m_h still holds. Accepted images here start with "TQVC-FW ", a
// version and a line end. The upgrade call returns while the work goes on, so a test polls the
// progress to 100 before it reads the version. A new version outlives the handle, so later tests
// start from what earlier ones left. A failed string read gives "?", which matches no version
// expected here.
QByteArray stringValue(void* h, const char* name)
{
    _YVCC_STRINGVALUE_T v{};
    return YV_CC_GetStringValue(h, name, &v) == YV_OK ? QByteArray(v.chCurValue) : QByteArray("?");
}

} // namespace

class tst_CameraFirmware : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    // Filled once before the tests. It keeps the values of that enumeration, so the upgrade test
    // enumerates again into a block of its own.
    YV_CC_DEVICE_INFO m_info{};
    void* m_h = nullptr;

    QString writeFile(const QString& name, const QByteArray& content);
    // Polls as the updater does until 100; false when the progress ever falls or passes 100.
    bool waitForHundred(void* h);

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void boardTypeAndDebugBlock();
    void debugInfoErrors();
    void upgradeReachesHundredAndChangesTheVersion();
    void upgradeWhileUpgradingIsBusy();
    void refusedFiles_data();
    void refusedFiles();
    void upgradeNeedsAnOpenDevice();
};

void tst_CameraFirmware::initTestCase()
{
    QVERIFY(TestCameras::find(TestCameras::kVirtualModel, &m_info));
}

void tst_CameraFirmware::init()
{
    QCOMPARE(YV_CC_CreateHandle(&m_h, &m_info), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(m_h, YV_ACCESS_Exclusive, 0), YV_OK);
}

void tst_CameraFirmware::cleanup()
{
    // Null when a test destroyed its handle and stopped before making another, so nothing is
    // destroyed twice.
    if (m_h)
        QCOMPARE(YV_CC_DestroyHandle(m_h), YV_OK);
    m_h = nullptr;
}

// Gives the full path, or a null string when the file can't be opened or the write falls short. An
// existing file of that name is replaced, which the refused rows need because they share one name.
QString tst_CameraFirmware::writeFile(const QString& name, const QByteArray& content)
{
    const QString path = m_root.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        return QString();
    // The QFile destructor flushes and closes on return, so the content is on disk before the
    // caller hands the path to the library.
    return path;
}

bool tst_CameraFirmware::waitForHundred(void* h)
{
    unsigned int last = 0;
    // Bounds the polling at 30 seconds, so a stalled upgrade fails the test instead of hanging it.
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        unsigned int progress = 0;
        // Equal readings pass and falling ones don't: 40, 40, 60 is fine, while 60 then 40 ends
        // with false.
        if (YV_CC_GetUpgradeProcess(h, &progress) != YV_OK || progress < last || progress > 100)
            return false;
        last = progress;
        if (progress == 100)
            return true;
        QTest::qWait(20);
    }
    return false;
}

void tst_CameraFirmware::boardTypeAndDebugBlock()
{
    _YVCC_INTVALUE_EX_T feature{};
    QCOMPARE(YV_CC_GetIntValueEx(m_h, "BoardDeviceType", &feature), YV_OK);
    QVERIFY(feature.nCurValue != 0);

    YV_CC_BOARD_DEVICE_TYPE board{};
    QCOMPARE(YV_CC_GetBoardDeviceType(m_h, &board), YV_OK);
    QCOMPARE(int64_t(board.nBoardDeviceType), feature.nCurValue);

    // The block is 36 bytes; the rest of the caller's buffer stays as it was.
    uint8_t buffer[128];
    // A known fill makes a byte written past the block show up in the last check.
    std::memset(buffer, 0xAA, sizeof buffer);
    // On success the call returns the number of bytes written, not YV_OK.
    QCOMPARE(YV_CC_ReadDebugInfo(m_h, YV_DEBUG_INFO_BOARD, buffer, sizeof buffer), 36);
    // The block is a 4-byte tag, 28 zero bytes and a 4-byte type: 4 + 28 + 4 = 36. The remaining
    // 92 of the 128 bytes belong to the caller.
    QCOMPARE(QByteArray(reinterpret_cast<char*>(buffer), 4), QByteArray("JWRX"));
    QCOMPARE(QByteArray(reinterpret_cast<char*>(buffer) + 4, 28), QByteArray(28, '\0'));
    // Joined byte by byte, lowest first, so the host's byte order doesn't matter: 01 02 00 00
    // gives 0x0201. The casts come before the shifts because a plain uint8_t would be widened to a
    // signed int.
    const uint32_t type
        = uint32_t(buffer[32]) | uint32_t(buffer[33]) << 8 | uint32_t(buffer[34]) << 16 | uint32_t(buffer[35]) << 24;
    QCOMPARE(type, board.nBoardDeviceType);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(buffer) + 36, 92), QByteArray(92, char(0xAA)));
}

void tst_CameraFirmware::debugInfoErrors()
{
    uint8_t buffer[128] = {};
    QCOMPARE(YV_CC_ReadDebugInfo(m_h, 5, buffer, sizeof buffer), YV_E_SUPPORT);
    // One byte less than the 36-byte block.
    QCOMPARE(YV_CC_ReadDebugInfo(m_h, YV_DEBUG_INFO_BOARD, buffer, 35), YV_E_BUFOVER);
    QCOMPARE(YV_CC_ReadDebugInfo(m_h, YV_DEBUG_INFO_BOARD, nullptr, 128), YV_E_HANDLE);
    // The buffer began as zeros, so this shows that the three refused calls wrote nothing into it.
    QCOMPARE(QByteArray(reinterpret_cast<char*>(buffer), sizeof buffer), QByteArray(sizeof buffer, '\0'));
    void* closed = nullptr;
    // Created but not opened: both calls must answer with the call order error, even though their
    // arguments are valid.
    QCOMPARE(YV_CC_CreateHandle(&closed, &m_info), YV_OK);
    YV_CC_BOARD_DEVICE_TYPE board{};
    QCOMPARE(YV_CC_GetBoardDeviceType(closed, &board), YV_E_CALLORDER);
    QCOMPARE(YV_CC_ReadDebugInfo(closed, YV_DEBUG_INFO_BOARD, buffer, sizeof buffer), YV_E_CALLORDER);
    QCOMPARE(YV_CC_DestroyHandle(closed), YV_OK);
}

void tst_CameraFirmware::upgradeReachesHundredAndChangesTheVersion()
{
    const QByteArray before = stringValue(m_h, "DeviceFirmwareVersion");
    const QByteArray version = "V1.3.0 build 250301";
    QVERIFY(before != version);
    QVERIFY(YV_CC_IsUpgradeSupported(&m_info));
    // The line ends in "\r\n", and the version read back must not include the "\r". The 300000
    // bytes after it are filler.
    const QString path = writeFile("TQ-VC5000V1.3.0.dav", "TQVC-FW " + version + "\r\n" + QByteArray(300000, '\x5A'));
    QCOMPARE(YV_CC_LocalUpgrade(m_h, QFile::encodeName(path).constData()), YV_OK);
    QVERIFY(waitForHundred(m_h));
    QCOMPARE(stringValue(m_h, "DeviceFirmwareVersion"), version);
    QCOMPARE(stringValue(m_h, "DeviceVersion"), version);

    // The flash keeps it: a later open and the enumeration block see it too.
    QCOMPARE(YV_CC_DestroyHandle(m_h), YV_OK);
    // Cleared at once, so that cleanup has nothing to destroy if a check fails before the next
    // handle exists.
    m_h = nullptr;
    // A new enumeration: the listed version follows the camera.
    YV_CC_DEVICE_INFO info{};
    QVERIFY(TestCameras::find(TestCameras::kVirtualModel, &info));
    QCOMPARE(QByteArray(info.SpecialInfo.stGigEInfo.chDeviceVersion), version);
    QCOMPARE(YV_CC_CreateHandle(&m_h, &info), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(m_h, YV_ACCESS_Exclusive, 0), YV_OK);
    QCOMPARE(stringValue(m_h, "DeviceFirmwareVersion"), version);
}

void tst_CameraFirmware::upgradeWhileUpgradingIsBusy()
{
    const QString path = writeFile("busy.bin", "TQVC-FW V1.4.0\n1234");
    QCOMPARE(YV_CC_LocalUpgrade(m_h, QFile::encodeName(path).constData()), YV_OK);
    // Sent straight after the first call, which must still count as running even for this tiny
    // image.
    QCOMPARE(YV_CC_LocalUpgrade(m_h, QFile::encodeName(path).constData()), YV_E_BUSY);
    // The refused second call must not disturb the first, which still reaches 100 and sets its
    // version.
    QVERIFY(waitForHundred(m_h));
    QCOMPARE(stringValue(m_h, "DeviceFirmwareVersion"), QByteArray("V1.4.0"));
}

void tst_CameraFirmware::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("expected");
    // A null array marks the row without a file. QByteArray("") in the next row is empty but not
    // null, so an empty file is written for it.
    QTest::newRow("missing file") << QByteArray() << YV_E_FIRMWARE_FILE;
    QTest::newRow("empty file") << QByteArray("") << YV_E_FIRMWARE_REFUSED;
    // The length is given because the content holds a zero byte, where a plain C string would end
    // after three characters.
    QTest::newRow("another maker's image") << QByteArray("MZ\x90\0firmware\n", 13) << YV_E_FIRMWARE_REFUSED;
    QTest::newRow("tag without a line end") << QByteArray("TQVC-FW V9.9.9") << YV_E_FIRMWARE_REFUSED;
    QTest::newRow("tag without a version") << QByteArray("TQVC-FW \nxx") << YV_E_FIRMWARE_REFUSED;
    QTest::newRow("version longer than its field")
        << "TQVC-FW " + QByteArray(33, 'V') + "\nxx" << YV_E_FIRMWARE_REFUSED;
}

void tst_CameraFirmware::refusedFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(int, expected);
    const QByteArray before = stringValue(m_h, "DeviceFirmwareVersion");
    // If writing fails, the path is empty and the upgrade answers YV_E_HANDLE. No row expects that
    // code, so a setup failure can't pass as a refusal.
    const QString path = content.isNull() ? m_root.filePath("absent.dav") : writeFile("refused.dav", content);
    QCOMPARE(YV_CC_LocalUpgrade(m_h, QFile::encodeName(path).constData()), expected);
    QCOMPARE(stringValue(m_h, "DeviceFirmwareVersion"), before);
}

void tst_CameraFirmware::upgradeNeedsAnOpenDevice()
{
    QCOMPARE(YV_CC_LocalUpgrade(m_h, ""), YV_E_HANDLE);
    QCOMPARE(YV_CC_LocalUpgrade(m_h, nullptr), YV_E_HANDLE);
    const QString path = writeFile("ok.dav", "TQVC-FW V1.5.0\n");
    // The handle stays valid and the image is well formed, so the closed device is what both calls
    // must object to.
    QCOMPARE(YV_CC_CloseDevice(m_h), YV_OK);
    unsigned int progress = 0;
    QCOMPARE(YV_CC_LocalUpgrade(m_h, QFile::encodeName(path).constData()), YV_E_CALLORDER);
    QCOMPARE(YV_CC_GetUpgradeProcess(m_h, &progress), YV_E_CALLORDER);
}

NETNS_TEST_GUILESS_MAIN(tst_CameraFirmware)
#include "tst_CameraFirmware.moc"
