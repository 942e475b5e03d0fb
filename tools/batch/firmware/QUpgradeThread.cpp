/*
 * Carries out one firmware load on the worker thread. SetUpgradeInfo() stores the camera record
 * and the path before the thread starts; run() announces the begin and hands over to Upgrade(),
 * which creates a handle, checks support, sets the baud rate, opens the camera, picks the image,
 * starts the upgrade and polls it. m_nSavedBaudrate carries the old Camera Link rate from
 * SetCamlBaudrate() to CloseDevice(). A run emits one end signal on whichever path it leaves:
 * before the open attempt the failing step emits it itself, afterwards CloseDevice() does.
 */
#include "QUpgradeThread.h"

#include "BatchDeviceTable.h"
#include "FwBundler.h"
#include "YVSInterface.h"
#include "YVSLog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryFile>

#include <cstring>
#include <memory>

namespace {

const unsigned int kDebugInfoBoard = 6;
const int kDebugBufferSize = 128;
// The result GetBoardType() takes as a full answer in place of YV_OK. It equals the offset 32 plus
// the four board bytes read from there.
const int kDebugBoardResult = 36;
const size_t kDebugBoardOffset = 32;

// One repack at a time in the process.
QMutex& repackLock()
{
    // A function's static is built on first use, and C++ makes that first use safe between
    // threads, so workers that start together get the same mutex.
    static QMutex mutex;
    return mutex;
}

// The bound on strnlen() matters: a name that fills its field has no terminating zero, and an
// unbounded read would run on into the next field.
QString latin1Field(const char* field, size_t width)
{
    return QString::fromLatin1(field, int(strnlen(field, width)));
}

} // namespace

QUpgradeThread::QUpgradeThread(QObject* parent)
    : QThread(parent)
{
}

QUpgradeThread::~QUpgradeThread()
{
    // run() starts no event loop, so it is wait() that holds the destructor until run() has
    // returned. With a stalled camera that can take more than kStallMs.
    quit();
    wait();
}

// Takes no lock, while run() reads both members on the other thread: call it before start(), not
// during a run.
void QUpgradeThread::SetUpgradeInfo(const StructDeviceInfo& info, QString strPath)
{
    m_stDeviceInfo = info;
    m_strFilePath = strPath;
}

unsigned int QUpgradeThread::upgradeBaudrate(unsigned int nSupported)
{
    // 115200 wins whenever it is supported, even over faster rates. Otherwise the first supported
    // entry of the list is taken: with 921600 and 9600 supported the result is 921600. With no
    // known flag set it falls back to 115200.
    if (YVSInterface::testFlag(YV_CAML_BAUDRATE_115200, nSupported))
        return YV_CAML_BAUDRATE_115200;
    static const unsigned int kPreferred[] = {YV_CAML_BAUDRATE_AUTOMAX, YV_CAML_BAUDRATE_921600,
        YV_CAML_BAUDRATE_460800, YV_CAML_BAUDRATE_230400, YV_CAML_BAUDRATE_115200, YV_CAML_BAUDRATE_57600,
        YV_CAML_BAUDRATE_38400, YV_CAML_BAUDRATE_19200, YV_CAML_BAUDRATE_9600};
    for (unsigned int flag : kPreferred)
        if (nSupported & flag)
            return flag;
    return YV_CAML_BAUDRATE_115200;
}

bool QUpgradeThread::UsesUpgradeOpen(const YV_CC_DEVICE_INFO& block)
{
    // Byte 32 counts from the start of the whole record, not from the start of its USB part.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&block);
    return block.nTLayerType == YV_USB_DEVICE && bytes[32] == 0;
}

QString QUpgradeThread::repackStem(const StructDeviceInfo& info)
{
    const YV_CC_DEVICE_INFO& b = info.stDevInfo;
    QString model;
    QString version;
    switch (info.transportLayer()) {
    case YV_GIGE_DEVICE:
        model = latin1Field(b.SpecialInfo.stGigEInfo.chModelName, sizeof b.SpecialInfo.stGigEInfo.chModelName);
        version = latin1Field(b.SpecialInfo.stGigEInfo.chDeviceVersion, sizeof b.SpecialInfo.stGigEInfo.chDeviceVersion);
        break;
    case YV_CAMERALINK_DEVICE:
        model = latin1Field(b.SpecialInfo.stCamLInfo.chModelName, sizeof b.SpecialInfo.stCamLInfo.chModelName);
        version = latin1Field(b.SpecialInfo.stCamLInfo.chDeviceVersion, sizeof b.SpecialInfo.stCamLInfo.chDeviceVersion);
        break;
    default:
        model = latin1Field(b.SpecialInfo.stUsb3VInfo.chModelName, sizeof b.SpecialInfo.stUsb3VInfo.chModelName);
        version = latin1Field(b.SpecialInfo.stUsb3VInfo.chDeviceVersion, sizeof b.SpecialInfo.stUsb3VInfo.chDeviceVersion);
        break;
    }
    // The parts come from the camera: nothing in them may reach another folder.
    QString stem;
    for (QChar c : model + version) {
        // A model "AB 12/x" with the version "V1.0 (3)" becomes "AB12xV1.03". The result can be
        // empty, which Upgrade() replaces with a fixed stem.
        const ushort u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '.' || u == '_'
            || u == '-')
            stem += c;
    }
    return stem;
}

QString QUpgradeThread::ErrorText(const char* text, int nSdkCode, const QString& strSeparator)
{
    const int code = YVSInterface::SDKCode2YVSCode(nSdkCode);
    // The code goes into %1 before the description is appended, so a percent sign in the
    // description is not taken for a placeholder.
    return tr(text).arg(YVSInterface::GenerateSDKCode(code)) + strSeparator + YVSInterface::GenerateYVSErrorDesc(code);
}

void QUpgradeThread::Progress(int nPercent)
{
    emit SigDeviceUpgradeProgress(m_stDeviceInfo.nCameraID, nPercent);
}

void QUpgradeThread::Report(const QString& strMsg)
{
    // The failed flag is true for whatever is reported here. A good run sends no such report, so a
    // listener recognises success by an end without one.
    emit SigDeviceUpgradeInfo(m_stDeviceInfo.nCameraID, strMsg, true);
}

void QUpgradeThread::Log(const QString& strText) const
{
    // Several cameras upgrade at once: each line names its own.
    YVS_LOG_CRITICAL(BatchDeviceTable::logLine(m_stDeviceInfo, strText));
}

void QUpgradeThread::ReportUpgradeFailure(int nSdkCode)
{
    const int code = YVSInterface::SDKCode2YVSCode(nSdkCode);
    Log(QStringLiteral("YV_CC_LocalUpgrade failed.%1").arg(YVSInterface::GenerateSDKCode(code)));
    Report(ErrorText("Failed to Upgrade.%1", nSdkCode, QStringLiteral(" ")));
}

void QUpgradeThread::run()
{
    // Clears what an earlier run of this worker left, or CloseDevice() could set an outdated baud
    // rate.
    m_nSavedBaudrate = -1;
    // Comes before the checks, so that a run refused at once still pairs its end with a begin.
    emit SigDeviceBeginUpgarde(m_stDeviceInfo.nCameraID);
    Progress(0);
    if (m_strFilePath.isEmpty() || m_bBusy) {
        Report(tr("Please select the upgrade file."));
        m_bBusy = false;
        emit SigDeviceEndUpgrade(m_stDeviceInfo.nCameraID);
        return;
    }
    m_bBusy = true;
    Upgrade();
}

void QUpgradeThread::Upgrade()
{
    void* handle = nullptr;
    const int created = YV_CC_CreateHandle(&handle, &m_stDeviceInfo.stDevInfo);
    if (created != YV_OK) {
        Report(ErrorText("Failed to create handle.%1", created, QStringLiteral(" ")));
        m_bBusy = false;
        emit SigDeviceEndUpgrade(m_stDeviceInfo.nCameraID);
        return;
    }
    Progress(1);
    // Opening a camera already writes to it (control, packet size): one that
    // cannot take firmware is refused before that.
    if (!YV_CC_IsUpgradeSupported(&m_stDeviceInfo.stDevInfo)) {
        // Uses the same text as an upgrade that the camera refused. The handle was not opened yet,
        // so it is only destroyed.
        ReportUpgradeFailure(YV_E_SUPPORT);
        YV_CC_DestroyHandle(handle);
        m_bBusy = false;
        emit SigDeviceEndUpgrade(m_stDeviceInfo.nCameraID);
        return;
    }
    // Works on the created handle before the open, so that the open and the transfer both run at
    // the chosen rate.
    SetCamlBaudrate(handle);
    const int opened = OpenDevice(handle);
    if (opened != YV_OK) {
        Report(ErrorText("Failed to open handle.%1", opened, QString()));
        // Needed after a failed open too: it puts the baud rate back, destroys the handle and
        // emits the end.
        CloseDevice(handle);
        return;
    }
    Progress(2);

    // The repacked image is private to this run: two cameras of one model and
    // version never share it. It goes with the run (the camera reads it whole
    // when the upgrade starts).
    const QString folder = YVSInterface::userDataPath();
    QDir().mkpath(folder);
    QString stem = repackStem(m_stDeviceInfo);
    if (stem.isEmpty())
        stem = QStringLiteral("Firmware");
    // QTemporaryFile replaces the X's with a unique part, keeps the .dav ending and deletes the
    // file when this method returns.
    QTemporaryFile repacked(folder + QLatin1Char('/') + stem + QStringLiteral(".XXXXXX.dav"));
    unsigned int board = 0;
    const int boardResult = GetBoardType(handle, &board);
    Progress(3);

    QString fileToLoad = m_strFilePath;
    // A board type that cannot be read, or a temporary file that cannot be made, does not stop the
    // run: the chosen file is then loaded as it is.
    if (boardResult == YV_OK && repacked.open()) {
        // Closed so that the library can write to the path itself; the object still owns the file
        // and its removal.
        repacked.close();
        // Held to the end of this block only, so repacking is serial while the transfers of
        // several cameras overlap.
        QMutexLocker lock(&repackLock());
        // A result other than 0 selects the repacked file; 0 keeps the chosen one.
        if (Fw_Bundler::repack(QFile::encodeName(m_strFilePath).constData(), int(board),
                QFile::encodeName(repacked.fileName()).constData())
            != 0)
            fileToLoad = repacked.fileName();
    }
    Progress(5);

    const int upgraded = YV_CC_LocalUpgrade(handle, QFile::encodeName(fileToLoad).constData());
    Progress(10);
    if (upgraded != YV_OK) {
        ReportUpgradeFailure(upgraded);
        CloseDevice(handle);
        return;
    }
    QElapsedTimer clock;
    clock.start();
    // The call is synchronous, so capturing the local clock by reference is sound. The result is
    // not needed: a failure has been reported inside, and the camera is closed either way.
    FollowProgress([handle](unsigned int* p) { return YV_CC_GetUpgradeProcess(handle, p); },
        [&clock] { return clock.elapsed(); }, [](int ms) { QThread::msleep(unsigned(ms)); });
    CloseDevice(handle);
}

bool QUpgradeThread::FollowProgress(const Poll& poll, const Clock& now, const Sleep& sleep)
{
    unsigned int last = 0;
    qint64 changed = now();
    unsigned int progress = 0;
    do {
        const int result = poll(&progress);
        // One failing query ends the following; there is no retry.
        if (result != YV_OK) {
            const int code = YVSInterface::SDKCode2YVSCode(result);
            Log(QStringLiteral("YV_CC_GetUpgradeProcess failed.%1").arg(YVSInterface::GenerateSDKCode(code)));
            Report(ErrorText("Failed to get upgrade progress.%1", result, QStringLiteral(" ")));
            return false;
        }
        const qint64 at = now();
        // Only a rise restarts the stall clock.
        if (progress > last)
            changed = at;
        // Maps the camera's 0 to 100 onto the 10 to 100 left after the steps in Upgrade(): 33
        // gives 10 + 29 = 39 and 50 gives 55. The 64-bit arithmetic and the cap keep a huge
        // reading from turning negative as an int.
        Progress(int(qMin<quint64>(10 + quint64(progress) * 90 / 100, quint64(INT_MAX))));
        // With the last rise at 30000 ms, the first unchanged reading later than 230000 ms ends
        // the loop; one at exactly 230000 ms does not.
        if (progress == last && at - changed > kStallMs) {
            Log(QStringLiteral("Getting progress timeout.Cost: %1 s").arg((at - changed) / 1000));
            Report(tr("Getting progress timeout."));
            return false;
        }
        sleep(kPollMs);
        last = progress;
    } while (progress != 100);
    return true;
}

void QUpgradeThread::SetCamlBaudrate(void* handle)
{
    if (m_stDeviceInfo.transportLayer() != int(YV_CAMERALINK_DEVICE))
        return;
    unsigned int current = 0;
    // If the current rate cannot be read, the saved rate stays -1 and CloseDevice() leaves the
    // rate alone.
    if (YV_CAML_GetDeviceBauderate(handle, &current) != YV_OK)
        return;
    m_nSavedBaudrate = int(current);
    unsigned int supported = 0;
    if (YV_CAML_GetSupportBauderates(handle, &supported) != YV_OK)
        return;
    const unsigned int target = upgradeBaudrate(supported);
    // -1 means that nothing was changed, so nothing has to be put back.
    if (target == current)
        m_nSavedBaudrate = -1;
    else
        YV_CAML_SetDeviceBauderate(handle, target);
}

int QUpgradeThread::OpenDevice(void* handle)
{
    if (!handle) {
        Log(QStringLiteral("OpenDevice null POINT"));
        return YV_E_HANDLE;
    }
    if (UsesUpgradeOpen(m_stDeviceInfo.stDevInfo))
        return YV_CC_OpenDeviceForUpgrade(handle, 1, 0);
    return YV_CC_OpenDevice(handle, 1, 0);
}

int QUpgradeThread::GetBoardType(void* handle, unsigned int* pnBoardType)
{
    if (!handle || !pnBoardType)
        return YV_E_HANDLE;
    if (UsesUpgradeOpen(m_stDeviceInfo.stDevInfo)) {
        unsigned char buffer[kDebugBufferSize] = {};
        const int result = YV_CC_ReadDebugInfo(handle, kDebugInfoBoard, buffer, kDebugBufferSize);
        if (result != kDebugBoardResult)
            return result;
        static const unsigned char kZero[4] = {};
        // Without the four letters and the four zero bytes after them the board type is 0 and the
        // read still counts as good. With them, the four bytes from offset 32 are joined lowest
        // first, whatever the host's byte order: 34 12 00 00 in hex gives 0x1234.
        if (std::memcmp(buffer, "JWRX", 4) == 0 && std::memcmp(buffer + 4, kZero, 4) == 0) {
            const unsigned char* b = buffer + kDebugBoardOffset;
            *pnBoardType = unsigned(b[0]) | unsigned(b[1]) << 8 | unsigned(b[2]) << 16 | unsigned(b[3]) << 24;
        } else {
            *pnBoardType = 0;
        }
        return YV_OK;
    }
    YV_CC_BOARD_DEVICE_TYPE record;
    std::memset(&record, 0, sizeof record);
    const int result = YV_CC_GetBoardDeviceType(handle, &record);
    if (result != YV_OK) {
        const int code = YVSInterface::SDKCode2YVSCode(result);
        Log(QStringLiteral("YV_CC_GetBoardDeviceType failed.%1").arg(YVSInterface::GenerateSDKCode(code)));
        return result;
    }
    *pnBoardType = record.nBoardDeviceType;
    return YV_OK;
}

void QUpgradeThread::CloseDevice(void* handle)
{
    // The old rate goes back first, while the handle still exists.
    if (m_stDeviceInfo.transportLayer() == int(YV_CAMERALINK_DEVICE) && m_nSavedBaudrate != -1)
        YV_CAML_SetDeviceBauderate(handle, unsigned(m_nSavedBaudrate));
    YV_CC_CloseDevice(handle);
    YV_CC_DestroyHandle(handle);
    // Cleared before the end is announced, because run() refuses to work while the flag is set.
    m_bBusy = false;
    emit SigDeviceEndUpgrade(m_stDeviceInfo.nCameraID);
}
