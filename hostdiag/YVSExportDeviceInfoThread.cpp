/*
 * Writes a diagnostic bundle about the host and its cameras into a new folder, on a worker thread.
 * startExport checks the chosen folder, fixes m_savePath, copies the camera list and clears
 * m_failed before it starts the thread; run then works through the numbered sections from those
 * members and its own detector. A step that fails sets m_failed and the later sections still run.
 * Once the thread has finished, onEndThread turns the flag into the closing message. The members
 * have no lock: they hold still during a run because startExport returns at once while one is
 * going.
 */
#include "YVSExportDeviceInfoThread.h"

#include "CUSBControllerDriverInfo.h"
#include "HostDetector.h"
#include "YVSErrorCode.h"
#include "YVSInterface.h"

#include <tqos/platform.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSaveFile>
#include <QTextCodec>
#include <QTextStream>
#include <QWidget>

#include <algorithm>

namespace {

// A limit in UTF-8 bytes, not in characters.
const int kMaxPathBytes = 256;
const int kItemGigE = 8, kItemU3V = 9;
const int kUsb2StateFirst = 13, kUsb2StateLast = 17;
const unsigned int kAccessControl = 7;
const char kColon[] = "\xEF\xBC\x9A"; // full-width colon

// The lookup uses the context "QObject" and the exact source text, so changing a string here, even
// its spelling or padding, loses its translation.
QString tq(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

// The language's form of a line: English, the client's translation, or none.
bool lineText(const char* english, QString* out)
{
    const QString language = YVSInterface::language();
    if (language == QLatin1String("ENG"))
        *out = QString::fromUtf8(english);
    else if (language == QLatin1String("CH"))
        *out = tq(english);
    else
        return false;
    return true;
}

// Labels are padded so that the colons line up in the English files. In a language other than ENG
// and CH the whole line is dropped, not just its label.
QString labelLine(const char* label, const QString& value)
{
    QString text;
    if (!lineText(label, &text))
        return QString();
    // A label line has one space between the colon and its value; headings have none.
    return text + QString::fromUtf8(kColon) + QLatin1Char(' ') + value + QStringLiteral("\r\n");
}

// The length stops at the first zero byte or at size, so a field filled to its end without a
// terminator is not read past.
QString bytesText(const char* data, int size)
{
    return YVSInterface::uchar2QString(
        reinterpret_cast<const unsigned char*>(data), int(qstrnlen(data, uint(size))), "UTF-8");
}

// runCommand gives empty text when the tool does not finish or prints nothing; the frequency
// governor of the first CPU then stands in.
QString powerProfile(HostDetector* detector)
{
    const QString profile = detector->runCommand(QStringLiteral("powerprofilesctl"), {QStringLiteral("get")}, true);
    if (!profile.trimmed().isEmpty())
        return profile.trimmed();
    return tqos::readHostLine(tqos::hostPath(QStringLiteral("/sys/devices/system/cpu/cpu0/cpufreq/scaling_governor")));
}

const struct {
    quint32 code;
    const char* name;
} kPixelFormats[] = {
    {0x01080001, "Mono 8"},
    {0x01100007, "Mono 16"},
    {0x01080008, "Bayer GR 8"},
    {0x0110000C, "Bayer GR 10"},
    {0x01080009, "Bayer RG 8"},
    {0x0110000D, "Bayer RG 10"},
    {0x0108000A, "Bayer GB 8"},
    {0x0110000E, "Bayer GB 10"},
    {0x0108000B, "Bayer BG 8"},
    {0x0110000F, "Bayer BG 10"},
    {0x010C0004, "Mono 10 Packed"},
    {0x01100010, "Bayer GR 12"},
    {0x010C0006, "Mono 12 Packed"},
    {0x01100011, "Bayer RG 12"},
    {0x010C0026, "Bayer GR 10 Packed"},
    {0x01100012, "Bayer GB 12"},
    {0x010C0027, "Bayer RG 10 Packed"},
    {0x01100013, "Bayer BG 12"},
    {0x010C0028, "Bayer GB 10 Packed"},
    {0x0110002E, "Bayer GR 16"},
    {0x010C0029, "Bayer BG 10 Packed"},
    {0x0110002F, "Bayer RG 16"},
    {0x010C002A, "Bayer GR 12 Packed"},
    {0x01100030, "Bayer GB 16"},
    {0x010C002B, "Bayer RG 12 Packed"},
    {0x01100031, "Bayer BG 16"},
    {0x010C002C, "Bayer GB 12 Packed"},
    {0x020C001E, "YUV411 8 UYYVYY"},
    {0x010C002D, "Bayer BG 12 Packed"},
    {0x0210001F, "YUV 422 Packed"},
    {0x01100003, "Mono 10"},
    {0x02100032, "YUV 422 (YUYV) Packed"},
    {0x01100005, "Mono 12"},
    {0x02180014, "RGB 8"},
    {0x02180015, "BGR 8"},
    {0x02180020, "YUV8 UYV"},
};

const char* const kTriggerSources[] = {"Line 0", "Line 1", "Line 2", "Line 3", "Counter 0", "Line 4",
    "Encoder Module Out", "Software", "Frequency Converter", "Action 1", "Action 2", "Action 3", "Action 4", "Anyway"};

QString unknown()
{
    return tq("Unknow");
}

// A linear search for the exact code, so the order of the table does not matter. The names are not
// translated; only the fallback is.
QString pixelFormatName(quint32 code)
{
    for (const auto& f : kPixelFormats) {
        if (f.code == code)
            return QLatin1String(f.name);
    }
    return unknown();
}

} // namespace

YVSExportDeviceInfoThread::YVSExportDeviceInfoThread(QTreeWidget* deviceTree, QObject* parent)
    : QThread(parent)
    , m_deviceTree(deviceTree)
    , m_detector(new HostDetector)
{
    // finished is emitted from the worker, but this object belongs to the thread that created it,
    // so the slot is queued there and runs in that thread's event loop.
    connect(this, &QThread::finished, this, &YVSExportDeviceInfoThread::onEndThread);
}

YVSExportDeviceInfoThread::~YVSExportDeviceInfoThread()
{
    // The run uses the detector; it must end before the detector goes.
    wait();
    // The detector's destructor deletes the QLibrary object without unloading it, so the unload
    // has to come first.
    m_detector->unloadNicCfgLib();
    delete m_detector;
}

// The reader is called inside startExport, on its caller's thread, and so has to be set before
// that.
void YVSExportDeviceInfoThread::setItemReader(const ItemReader& reader)
{
    m_itemReader = reader;
}

QString YVSExportDeviceInfoThread::savePath() const
{
    return m_savePath;
}

void YVSExportDeviceInfoThread::startExport(const QString& chosen)
{
    if (isRunning())
        return; // the running export owns the folder
    // A cancelled dialog is no permission problem.
    if (chosen.isEmpty())
        return;
    // Tested before anything is created, so a refused folder is left without an empty bundle.
    if (!YVSInterface::testDirPermission(chosen, false)) {
        emit SigExportRefused(YVSInterface::GenerateYVSErrorDesc(YVSErrorCode::NotWritable));
        return;
    }
    // Ninety characters of three bytes each make 270 and are refused, while exactly 256 bytes
    // pass. Only the chosen folder is measured, not the names added below it.
    if (chosen.toUtf8().size() > kMaxPathBytes) {
        emit SigExportRefused(YVSInterface::GenerateYVSErrorDesc(YVSErrorCode::PathTooLong));
        return;
    }
    QString base = QDir::fromNativeSeparators(chosen);
    // Drops the closing slash because one is added next: "/data/" becomes "/data". The root "/"
    // becomes empty and still gives a correct path.
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // The stamp is ten digits from month to second, without the year, so two exports begun in
    // different seconds of a year get their own folders. Both texts go into a single arg call, so
    // a percent sign in the translation is not expanded again.
    m_savePath = base
        + QStringLiteral("/%1-%2").arg(
            tq("Devices Information"), QDateTime::currentDateTime().toString(QStringLiteral("MMddhhmmss")));
    // The result is not needed here: makeFolder creates the same path again for each section and
    // records a failure.
    QDir().mkpath(m_savePath);
    // The cameras are copied before the thread starts, so the worker has no need of the device
    // tree. Without a reader the list is empty and the bundle has no camera files.
    m_cameras = m_itemReader ? m_itemReader() : QList<StructBundleCamera>();
    m_failed = false;
    emit SigExportStarted();
    start(QThread::InheritPriority);
}

// m_failed does not tell which step failed, so each failure is reported with the DiskFull text.
void YVSExportDeviceInfoThread::onEndThread()
{
    QString message = m_failed ? YVSInterface::GenerateYVSErrorDesc(YVSErrorCode::DiskFull) : tr("Export Succeeded.");
    QString path = m_savePath;
    emit SigEndExport(message, path);
}

// Follows the numbers in the folder names. The USB, system and environment steps share folder 3
// and number their files 1 to 3.
void YVSExportDeviceInfoThread::run()
{
    exportLogs();
    exportNicInfo();
    exportUsbControllerInfo();
    exportSystemInfo();
    exportEnvironment();
    exportDriverStatus();
    exportCameras();
}

// Puts the translated name into the pattern: "/4-%1" with "Driver Status" gives "/4-Driver Status"
// in English. m_savePath is joined outside arg, so a percent sign in the user's folder name is
// left alone.
QString YVSExportDeviceInfoThread::section(const char* pattern, const char* name) const
{
    return m_savePath + QString::fromLatin1(pattern).arg(tq(name));
}

bool YVSExportDeviceInfoThread::makeFolder(const QString& path)
{
    // mkpath also succeeds for an existing folder, which the sections sharing folder 3 depend on.
    if (QDir().mkpath(path))
        return true;
    m_failed = true;
    return false;
}

bool YVSExportDeviceInfoThread::writeFile(const QString& path, const QString& text)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(text.toUtf8());
        // QSaveFile collects the text in a temporary file and puts it in place only on commit. An
        // earlier write error makes commit fail, so the result of write needs no test, and no
        // half-written file appears under the final name.
        if (file.commit())
            return true;
    }
    m_failed = true;
    return false;
}

// Copies a tree and stops at the first failure, leaving what was copied so far. A missing source
// counts as success, since a host may have no logs.
bool YVSExportDeviceInfoThread::copyFolder(const QString& source, const QString& destination, bool overwrite)
{
    const QDir from(source);
    if (!from.exists())
        return true;
    // mkdir makes one level only, so the parent must exist; exportLogs creates it before calling,
    // and the recursion creates each level before going deeper.
    if (!QFileInfo::exists(destination) && !QDir().mkdir(destination))
        return false;
    for (const QFileInfo& entry : from.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot)) {
        if (entry.isSymLink())
            continue; // a link could lead anywhere on the host
        const QString target = destination + QLatin1Char('/') + entry.fileName();
        if (entry.isDir()) {
            if (!copyFolder(entry.filePath(), target, overwrite))
                return false;
        } else if (entry.isFile()) {
            // QFile::copy refuses an existing target, so it has to be removed first. Without
            // overwrite, an existing file ends the whole copy with false.
            if (overwrite && QFileInfo::exists(target))
                QFile::remove(target);
            if (!QFile::copy(entry.filePath(), target))
                return false;
        }
    }
    return true;
}

void YVSExportDeviceInfoThread::exportLogs()
{
    const QString logs = section("/1-%1", "Log");
    if (!makeFolder(logs))
        return;
    // The two log folders are independent: a failure in the first is recorded and the second is
    // still copied.
    if (!copyFolder(YVSInterface::systemTemp() + QStringLiteral("/TQSdkLog"), logs + QStringLiteral("/SDKLog"), true))
        m_failed = true;
    const QString clientLog
        = YVSInterface::userDataPath() + QLatin1Char('/') + YVSInterface::appName() + QStringLiteral("Log");
    if (!copyFolder(clientLog, logs + QStringLiteral("/ClientLog"), true))
        m_failed = true;
}

QString YVSExportDeviceInfoThread::usageText(qint64 octetsBefore, qint64 octetsAfter, int speedMbps, int ms)
{
    // Covers an unknown speed, an interval of zero and a counter that went backwards, for example
    // after a reset, before the division.
    if (speedMbps <= 0 || ms <= 0 || octetsAfter < octetsBefore)
        return QStringLiteral("0");
    const double megabits = double(octetsAfter - octetsBefore) * 8 / 1000 / 1000;
    // The used share of the link in percent. 1250000 octets in 100 ms are 10 megabits; on a 1000
    // Mbps link that is 10 * 100 / 1000 * 1000 / 100 = 10.
    const float usage = float(megabits * 100 / speedMbps * 1000 / ms);
    return QString::number(usage, 'g', 2);
}

void YVSExportDeviceInfoThread::exportNicInfo()
{
    // This reading supplies the starting octet counts and restarts the adapters' timers, so the
    // interval in the second reading runs from here and includes the time taken to make the
    // folder.
    const QVector<StructNicDetectInfo> first = m_detector->adapterList();
    const QString folder = section("/2-%1", "NIC Information");
    if (!makeFolder(folder))
        return;
    // Gives the counters time to move; without the pause the interval could round to 0 ms and the
    // usage would be shown as 0.
    msleep(100);
    const QVector<StructNicDetectInfo> second = m_detector->adapterList();
    int number = 0;
    for (const StructNicDetectInfo& nic : second) {
        ++number;
        // Paired by driver key: the set can change between the readings.
        const auto before = std::find_if(
            first.begin(), first.end(), [&](const StructNicDetectInfo& f) { return f.driverKey == nic.driverKey; });
        // An adapter that came up between the readings has no starting count and is shown with 0.
        const QString usage = before == first.end()
            ? QStringLiteral("0")
            : usageText(before->receivedOctets, nic.receivedOctets, nic.speedMbps, nic.msSincePrevious);
        QString text;
        text += labelLine("Network Card Name            ", nic.description);
        text += labelLine("Network Card Driver version  ", nic.driverVersion);
        text += labelLine("Transmit Buffer              ", QString::number(nic.transmitBuffers));
        text += labelLine("Jumbo Frame                  ", QString::number(nic.jumboBytes));
        text += labelLine("Network Link Speed           ", QString::number(nic.speedMbps) + QStringLiteral("Mbps"));
        text += labelLine("Network Usage                ", usage + QLatin1Char('%'));
        writeFile(folder + QStringLiteral("/%1%2.txt").arg(tq("Network Card")).arg(number), text);
    }
}

void YVSExportDeviceInfoThread::exportUsbControllerInfo()
{
    CUSBControllerDriverInfo info;
    // No rootItem is passed, so the library's tree is destroyed inside the call. The file is
    // written whatever was found, with the texts that info then holds.
    m_detector->readUsbControllerDriverInfo(&info);
    const QString folder = section("/3-%1", "Computer and System Information");
    if (!makeFolder(folder))
        return;
    QString text;
    text += labelLine("Driver Name     ", info.description);
    text += labelLine("Driver Provider ", info.provider);
    text += labelLine("Driver Date     ", info.date);
    text += labelLine("Driver Version  ", info.version);
    writeFile(folder + QStringLiteral("/1-%1.txt").arg(tq("USB Controller Information")), text);
}

void YVSExportDeviceInfoThread::exportSystemInfo()
{
    const QString folder = section("/3-%1", "Computer and System Information");
    if (!makeFolder(folder))
        return;
    QString text;
    text += labelLine("System              ", YVSInterface::operatingSys());
    text += labelLine("CPU Name            ", YVSInterface::cpu());
    text += labelLine("Number of CPU Cores ", YVSInterface::numOfCpu());
    text += labelLine("Total Memory        ", YVSInterface::totalMmeory());
    text += labelLine("Available Memory    ", YVSInterface::availbleMmeory());
    text += labelLine("Power               ", powerProfile(m_detector));
    writeFile(folder + QStringLiteral("/2-%1.txt").arg(tq("System Information")), text);
}

QString YVSExportDeviceInfoThread::formatEnvValue(const QString& value)
{
    // "/usr/bin::/bin" gives two indented lines, "/usr/bin;" and "/bin;", as empty parts are
    // skipped. A value without a colon, or of colons alone, stays on one line without a semicolon,
    // and an unset variable gives just the indent.
    const QStringList parts = value.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (value.contains(QLatin1Char(':')) && !parts.isEmpty()) {
        QString text;
        for (const QString& part : parts)
            text += QStringLiteral("    ") + part + QStringLiteral(";\r\n");
        return text;
    }
    return QStringLiteral("    ") + value + QStringLiteral("\r\n");
}

void YVSExportDeviceInfoThread::exportEnvironment()
{
    const QString folder = section("/3-%1", "Computer and System Information");
    if (!makeFolder(folder))
        return;
    const QString colon = QString::fromUtf8(kColon);
    // Built without labelLine, so the variable names are neither translated nor dropped in other
    // languages.
    QString text
        = QStringLiteral("Path") + colon + QStringLiteral("\r\n") + formatEnvValue(qEnvironmentVariable("PATH"));
    text += QStringLiteral("\r\nYVCAM_COMMON_RUNENV") + colon + QStringLiteral("\r\n")
        + formatEnvValue(qEnvironmentVariable("YVCAM_COMMON_RUNENV"));
    text += QStringLiteral("\r\nYVCAM_GIGE_DEBUG_HEARTBEAT") + colon + QStringLiteral("\r\n")
        + formatEnvValue(qEnvironmentVariable("YVCAM_GIGE_DEBUG_HEARTBEAT"));
    writeFile(folder + QStringLiteral("/3-%1.txt").arg(tq("Environment Variable")), text);
}

void YVSExportDeviceInfoThread::exportDriverStatus()
{
    const QString folder = section("/4-%1", "Driver Status");
    if (!makeFolder(folder))
        return;
    auto state = [](bool installed) { return installed ? tq("Installed") : tq("Uninstalled"); };
    QString text;
    text += labelLine("GigE Driver ", state(m_detector->isGevFilterDriverInstalled()));
    text += labelLine("U3V Driver  ", state(m_detector->isUsb3DriverInstalled()));
    writeFile(folder + QStringLiteral("/%1.txt").arg(tq("Driver Status")), text);
}

void YVSExportDeviceInfoThread::exportCameras()
{
    const QString base = section("/5-%1", "Cameras Information");
    const QString gige = base + QStringLiteral("/GigE %1").arg(tq("Cameras"));
    const QString u3v = base + QStringLiteral("/U3V %1").arg(tq("Cameras"));
    // Each call also creates the section folder above it. Both folders are made even without
    // cameras, and no camera is written unless both exist.
    if (!makeFolder(gige) || !makeFolder(u3v))
        return;
    // Separate counters, so the file numbers start at 1 in each folder and skipped items leave no
    // gaps.
    int gigeCount = 0, u3vCount = 0;
    for (const StructBundleCamera& camera : m_cameras) {
        if (camera.itemType == kItemGigE)
            exportCameraInfo(camera, gige, ++gigeCount);
        else if (camera.itemType == kItemU3V)
            exportCameraInfo(camera, u3v, ++u3vCount);
    }
}

void YVSExportDeviceInfoThread::exportCameraInfo(const StructBundleCamera& camera, const QString& folder, int number)
{
    // The display text becomes part of the file name, so characters that a file name cannot take
    // must go. The number in front keeps cameras with the same text apart.
    QString name = camera.displayText;
    name.remove(QLatin1Char('\\'));
    YVSInterface::RemoveIllegalChar(name);
    QString text;
    QTextStream out(&text);
    out << tq("Devices Information") << QString::fromUtf8(kColon) << "\r\n";
    const YV_CC_DEVICE_INFO& d = camera.devInfo;
    // exportCameras lets only the two camera types through, so the else branch can take the USB3
    // record without a further test.
    if (camera.itemType == kItemGigE) {
        const YV_GIGE_DEVICE_INFO& g = d.SpecialInfo.stGigEInfo;
        out << labelLine("    Network Card IP  ", YVSInterface::numIP2StrIP(camera.nicIp));
        out << labelLine("    Device IP        ", YVSInterface::numIP2StrIP(int(g.nCurrentIp)));
        out << labelLine("    Model Name       ", bytesText(g.chModelName, sizeof g.chModelName));
        out << labelLine("    Serial Number    ", bytesText(g.chSerialNumber, sizeof g.chSerialNumber));
        out << labelLine("    Firmware Version ", bytesText(g.chDeviceVersion, sizeof g.chDeviceVersion));
    } else {
        const YV_USB3_DEVICE_INFO& u = d.SpecialInfo.stUsb3VInfo;
        out << labelLine("    GUID             ", bytesText(u.chDeviceGUID, sizeof u.chDeviceGUID));
        out << labelLine("    Model Name       ", bytesText(u.chModelName, sizeof u.chModelName));
        out << labelLine("    Serial Number    ", bytesText(u.chSerialNumber, sizeof u.chSerialNumber));
        out << labelLine("    Firmware Version ", bytesText(u.chDeviceVersion, sizeof u.chDeviceVersion));
        // Both ends are included: 13 and 17 are USB 2.0, 12 and 18 are written as USB 3.0.
        const bool usb2 = camera.deviceState >= kUsb2StateFirst && camera.deviceState <= kUsb2StateLast;
        out << labelLine("    USB Port Type    ", usb2 ? QStringLiteral("USB 2.0") : QStringLiteral("USB 3.0"));
    }
    exportCameraParameters(out, d);
    // Makes sure that all output has reached text before it is written to the file.
    out.flush();
    writeFile(folder + QStringLiteral("/%1-%2.txt").arg(number).arg(name), text);
}

void YVSExportDeviceInfoThread::exportCameraParameters(QTextStream& out, const YV_CC_DEVICE_INFO& devInfo)
{
    const QString colon = QString::fromUtf8(kColon);
    out << "\r\n\r\n" << tq("Parameter Information") << colon << "\r\n";
    void* handle = nullptr;
    // The tests run from left to right, so a device is opened only with a valid handle. When
    // opening fails, the handle is still destroyed, but there is no device to close. The reason
    // goes into the camera's file and m_failed stays as it is, so an unreachable camera does not
    // fail the export.
    if (YV_CC_CreateHandle(&handle, &devInfo) != 0 || !handle || YV_CC_OpenDevice(handle, kAccessControl, 0) != 0) {
        out << "    " << tq("Parameter not obtained: failed to open device") << "\r\n";
        if (handle)
            YV_CC_DestroyHandle(handle);
        return;
    }
    const QString failed = tq("Acquisition failed");
    // A feature that cannot be read gets the failure text in place of its value and unit, and the
    // other lines follow as usual. This helper adds the blank line after itself; enumLine leaves
    // that to its caller.
    auto intLine = [&](const char* label, const char* feature, const char* unit) {
        _YVCC_INTVALUE_EX_T v = {};
        const bool ok = YV_CC_GetIntValueEx(handle, feature, &v) == 0;
        out << labelLine(label, ok ? QString::number(v.nCurValue) + QLatin1String(unit) : failed) << "\r\n";
    };
    // The name function is called only after a successful read. The result tells the caller
    // whether the camera answered, not what it answered.
    auto enumLine = [&](const char* label, const char* feature, const std::function<QString(quint32)>& name) {
        _YVCC_ENUMVALUE_T v = {};
        const bool ok = YV_CC_GetEnumValue(handle, feature, &v) == 0;
        out << labelLine(label, ok ? name(v.nCurValue) : failed);
        return ok;
    };
    if (devInfo.nTLayerType == YV_GIGE_DEVICE) {
        intLine("    GEV SCPD                   ", "GevSCPD", "");
        intLine("    GEV SCPS Packet Size       ", "GevSCPSPacketSize", "(B)");
        intLine("    Device Link Speed          ", "DeviceLinkSpeed", "(Mbps)");
        bool pause = false;
        const bool ok = YV_CC_GetBoolValue(handle, "GevPAUSEFrameReception", &pause) == 0;
        out << labelLine("    GEV PAUSE Frame Reception  ",
            ok ? QString::fromUtf8(pause ? "\xE5\xBC\x80\xE5\x90\xAF" : "\xE5\x85\xB3\xE9\x97\xAD") : failed)
            << "\r\n";
    }
    // Only 1 is shown as on; each other value reads as off.
    const bool trigger = enumLine(
        "    Trigger Mode               ", "TriggerMode", [](quint32 v) { return v == 1 ? tq("On") : tq("Off"); });
    // True when the trigger mode could be read, so the settings below are listed for a camera
    // whose trigger is off as well.
    if (trigger) {
        out << "\r\n";
        enumLine("    Trigger Selector           ", "TriggerSelector", [](quint32 v) {
            return v == 6 ? QStringLiteral("Frame Burst Start") : v == 9 ? QStringLiteral("Line Start") : unknown();
        });
        out << "\r\n";
        enumLine("    Trigger Source             ", "TriggerSource", [](quint32 v) {
            // The bound is the number of table entries, 14: value 13 gives the last name and 14
            // the fallback.
            return v < sizeof kTriggerSources / sizeof *kTriggerSources ? QString::fromLatin1(kTriggerSources[v])
                                                                        : unknown();
        });
        out << "\r\n";
        enumLine("    Line Selector              ", "LineSelector",
            [](quint32 v) { return v <= 4 ? QStringLiteral("Line %1").arg(v) : unknown(); });
        out << "\r\n";
        _YVCC_INTVALUE_EX_T v = {};
        const bool ok = YV_CC_GetIntValueEx(handle, "LineDebouncerTime", &v) == 0;
        out << labelLine(
            "    Line Debouncer Time        ", ok ? QString::number(v.nCurValue) + QStringLiteral("(us)") : failed);
    }
    out << "\r\n";
    enumLine("    Pixel Format               ", "PixelFormat", pixelFormatName);
    out << "\r\n";
    // Reached only after a successful open. The device is closed while its handle still exists,
    // then the handle is destroyed.
    YV_CC_CloseDevice(handle);
    YV_CC_DestroyHandle(handle);
}
