/*
 * Detects and repairs stray library copies, environment variables and the jumbo frame setting of
 * network adapters, and starts the driver install scripts. Detection fills the maps and the status
 * of a result object, and the matching repair works from what detection left, so detection has to
 * come first. The jumbo routines also share state in the process-wide detector: detection rebuilds
 * its adapter list and records the value name found for each driver key, and the write and restart
 * steps read both.
 */
#include "DTDetectRoutines.h"

#include "CEnvDetectInfo.h"
#include "CSDKPathDetectInfo.h"
#include "DTNicRecord.h"
#include "DTPrivileged.h"

#include <CJumboPacketDetectInfo.h>
#include <HostDetector.h>
#include <YVSInterface.h>
#include <tqos/libraryscan.h>
#include <tqos/sysenv.h>
#include <tqos/netadapters.h>

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

namespace {

const int kStandardFrame = 1514;
const int kKilobyteLimit = 1023; // values up to this count kilobytes

const QString kPath = QStringLiteral("PATH");
const QString kRunEnv = QStringLiteral("YVCAM_COMMON_RUNENV");
const QString kHeartbeat = QStringLiteral("YVCAM_GIGE_DEBUG_HEARTBEAT");
const QString kClProtocol = QStringLiteral("YVCAM_GENICAM_CLPROTOCOL");
const QString kGenTl64 = QStringLiteral("GENICAM_GENTL64_PATH");

// Decides how repairSdkEnv() treats a variable: these two get a missing entry put in front of
// their value, the others are replaced whole. The CLProtocol variable is a colon list too, but
// detectSdkEnv() already hands over its complete new value.
bool isListVariable(const QString& name)
{
    return name == kPath || name == kGenTl64;
}

QString runtimePlatformFolder()
{
    return sdkRuntimeFolder() + QStringLiteral("/x86_64");
}

// Derived from where the program is installed: /opt/x/Applications/bin/tool gives
// /opt/x/Development. The last occurrence of the folder name counts, so an earlier one in the path
// does no harm.
QString expectedRunEnv()
{
    QString path = QCoreApplication::applicationFilePath();
    const int at = path.lastIndexOf(QStringLiteral("Applications"));
    if (at >= 0)
        path.truncate(at);
    return path + QStringLiteral("Development");
}

// Gives an empty name until readJumboSetting() has found a value for this key, so reading has to
// come before writing.
QString jumboValueName(const QString& driverKey)
{
    return dtDetector().jumboPropertyNames.value(driverKey);
}

// The leading digits of a value, 0 when it has none.
int leadingNumber(const QString& text)
{
    // "9014 Bytes" gives 9014 and "Disabled" gives 0; text after the digits is ignored.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^\\s*(\\d+)")).match(text);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace

HostDetector& dtDetector()
{
    static HostDetector detector;
    return detector;
}

QMutex& dtDetectorLock()
{
    // Recursive because repairJumboFrame() holds the lock while it calls detectJumboFrame(), which
    // takes it again; a plain mutex would deadlock there.
    static QMutex lock(QMutex::Recursive);
    return lock;
}

QStringList sdkLibraryNames()
{
    return {QStringLiteral("libhAcqYVision.so"), QStringLiteral("libNicCfgLib.so")};
}

QString sdkRuntimeFolder()
{
    return QDir::toNativeSeparators(YVSInterface::commonFilesPath() + QStringLiteral("/TQLV/Runtime"));
}

QStringList sdkEnvNames()
{
    return {kPath, kRunEnv, kHeartbeat, kClProtocol, kGenTl64};
}

void detectSdkFiles(CSDKPathDetectInfo* info)
{
    info->mapSDKPath = tqos::findLibraryCopies(sdkLibraryNames());
    // Normal means that no copy was found.
    info->status = info->mapSDKPath.isEmpty();
}

void removeSdkFiles(CSDKPathDetectInfo* info)
{
    QStringList paths;
    for (auto it = info->mapSDKPath.cbegin(); it != info->mapSDKPath.cend(); ++it) {
        for (const QString& folder : it.value()) {
            // An empty folder would turn into a path directly under the root.
            if (!folder.isEmpty())
                paths.append(folder + QLatin1Char('/') + it.key());
        }
    }
    // The helper is not called when there is nothing to delete. What it returns are the paths
    // still present, and the map is rebuilt from them alone.
    const QStringList left = paths.isEmpty() ? QStringList() : DTPrivileged::removeSdkFiles(paths);
    info->mapSDKPath.clear();
    for (const QString& path : left) {
        const QFileInfo file(path);
        // Splits the path back into the map's form: /usr/lib/libNicCfgLib.so becomes folder
        // /usr/lib under the key libNicCfgLib.so.
        info->mapSDKPath[file.fileName()].append(file.path());
    }
    info->status = info->mapSDKPath.isEmpty();
}

// Reads the environment of this process, not the stored settings. That is why repairSdkEnv() also
// sets the values in the process: without it, a check straight after a repair would report the
// same faults again.
void detectSdkEnv(CEnvDetectInfo* info)
{
    info->mapEnvValue.clear();
    info->mapEnvNeeded.clear();
    info->status = true;
    const QString runtime = sdkRuntimeFolder();
    const QString platform = runtimePlatformFolder();
    // A name present in mapEnvNeeded marks that variable as failed; the dialog derives its status
    // column from this, so an entry must be added for a failure and for nothing else.
    const auto fail = [info](const QString& name, const QString& needed) {
        info->status = false;
        info->mapEnvNeeded[name].append(needed);
    };

    const QString path = qEnvironmentVariable("PATH");
    info->mapEnvValue[kPath] = path;
    // The separator belongs to the search: a last entry without one counts as missing.
    if (!path.contains(platform + QLatin1Char(':')))
        fail(kPath, platform + QLatin1Char(':'));

    const QString runEnv = qEnvironmentVariable(kRunEnv.toLatin1().constData());
    info->mapEnvValue[kRunEnv] = runEnv;
    const QString expected = QDir::toNativeSeparators(expectedRunEnv());
    // Separators are normalised on both sides and case is ignored, so just a different location
    // fails.
    if (QDir::toNativeSeparators(runEnv).compare(expected, Qt::CaseInsensitive) != 0)
        fail(kRunEnv, expected);

    const QString heartbeat = qEnvironmentVariable(kHeartbeat.toLatin1().constData());
    info->mapEnvValue[kHeartbeat] = heartbeat;
    bool number = false;
    // The check is whether the text parses as a decimal int, not how large it is: "5" passes,
    // while an unset variable or "abc" fails and asks for 60000.
    heartbeat.toInt(&number, 10);
    if (!number)
        fail(kHeartbeat, QStringLiteral("60000"));

    const QString cl = qEnvironmentVariable(kClProtocol.toLatin1().constData());
    info->mapEnvValue[kClProtocol] = cl;
    const QString clFolder = runtime + QStringLiteral("/CLProtocol");
    // The CLProtocol folder must be listed and the bare runtime folder must not be. Other entries
    // are collected in needed so that the repair keeps them: with R as the runtime folder, "/a:R"
    // sets hasRuntime and leaves "/a:", and the value asked for becomes "/a:R/CLProtocol".
    bool hasCl = false;
    bool hasRuntime = false;
    QString needed;
    for (const QString& part : cl.split(QLatin1Char(':'))) {
        const QString native = QDir::toNativeSeparators(part);
        // The folder counts with or without a trailing slash.
        if (native.compare(clFolder, Qt::CaseInsensitive) == 0
            || native.compare(clFolder + QLatin1Char('/'), Qt::CaseInsensitive) == 0) {
            hasCl = true;
            continue;
        }
        if (native.compare(runtime, Qt::CaseInsensitive) == 0
            || native.compare(runtime + QLatin1Char('/'), Qt::CaseInsensitive) == 0) {
            hasRuntime = true;
            continue;
        }
        if (!part.trimmed().isEmpty())
            needed += part + QLatin1Char(':');
    }
    // A bare runtime entry fails the check even when the right folder is there as well. The right
    // folder was left out of needed, so appending it here does not list it twice.
    if (!hasCl || hasRuntime)
        fail(kClProtocol, needed + clFolder);

    const QString gentl = qEnvironmentVariable(kGenTl64.toLatin1().constData());
    info->mapEnvValue[kGenTl64] = gentl;
    // Unlike the PATH check, this accepts the folder without a separator behind it.
    if (!gentl.contains(platform))
        fail(kGenTl64, platform + QLatin1Char(':'));
}

QString repairSdkEnv(CEnvDetectInfo* info)
{
    // Every entry goes to the drop-in in one write, so that its backup is the file
    // as it stood before the repair; this process takes the values once it is written.
    tqos::EnvEntries writes;
    // Held back until the write has succeeded, so a failed write leaves the process environment as
    // it was.
    QMap<QString, QString> processValues;
    for (auto it = info->mapEnvNeeded.cbegin(); it != info->mapEnvNeeded.cend(); ++it) {
        const QString& name = it.key();
        const bool list = isListVariable(name);
        // Missing entries go before what the drop-in holds (or the login's own value),
        // never before this process's expanded value.
        QString stored;
        // With nothing stored, the text starts from a reference such as ${PATH}, so the new entry
        // is put in front of the inherited value instead of replacing it.
        if (!tqos::systemEnvironmentValue(name, &stored) || stored.isEmpty())
            stored = QStringLiteral("${%1}").arg(name);
        QString process = qEnvironmentVariable(name.toLatin1().constData());
        for (const QString& value : it.value()) {
            if (value.isEmpty())
                continue;
            QString text = value;
            if (list) {
                // The separator is dropped for the comparison because split() yields entries
                // without it. With "/a:/b" stored and "/r/x86_64:" needed, the entry is not found
                // and the text becomes "/r/x86_64:/a:/b".
                const QString entry = value.endsWith(QLatin1Char(':')) ? value.chopped(1) : value;
                if (!stored.split(QLatin1Char(':')).contains(entry))
                    text = value + stored;
                else
                    text = stored;
            }
            // A list that already holds the entry needs no write, though the process value below
            // still gets it: the process may have started before the entry was stored.
            if (text != stored || !list)
                writes.append({name, text});
            if (list) {
                // A further value for the same variable then builds on this one instead of on the
                // old text.
                stored = text;
                process = value + process;
                processValues[name] = process;
            } else {
                processValues[name] = value;
            }
        }
    }
    // With nothing to write the helper is not started, and the process values are still applied.
    const QString why = writes.isEmpty() ? QString() : DTPrivileged::writeEnv(writes);
    if (!why.isEmpty())
        return why;
    for (auto it = processValues.cbegin(); it != processValues.cend(); ++it)
        qputenv(it.key().toLatin1().constData(), it.value().toLocal8Bit());
    // Set without a new check; a caller that wants the real state runs detectSdkEnv() again.
    info->status = true;
    info->mapEnvNeeded.clear();
    return QString();
}

QString gigeDriverScript()
{
    return QDir::cleanPath(dtDetector().runtimeFolder() + QStringLiteral("/Drivers/GigE/install.sh"));
}

QString u3vDriverScript()
{
    return QDir::cleanPath(dtDetector().runtimeFolder() + QStringLiteral("/Drivers/Usb3.0/install.sh"));
}

DTPrivileged::ScriptRun installGigEDriver()
{
    return DTPrivileged::runDriverScript(gigeDriverScript());
}

DTPrivileged::ScriptRun installU3VDriver()
{
    return DTPrivileged::runDriverScript(u3vDriverScript());
}

// The item is handed back to the library's own DestroyRootItem, looked up by name at run time. A
// null item or a library that is not loaded makes this a no-op. The caller must not use the
// pointer afterwards.
void releaseUsbRootItem(void* rootItem)
{
    QMutexLocker lock(&dtDetectorLock());
    QLibrary* lib = dtDetector().nicCfgLib;
    if (!rootItem || !lib || !lib->isLoaded())
        return;
    using DestroyFn = void (*)(void*);
    if (auto destroy = reinterpret_cast<DestroyFn>(lib->resolve("DestroyRootItem")))
        destroy(rootItem);
}

// Returns 1 for a frame size above the standard one, 0 for a smaller or equal size and 2 when no
// setting could be read. On 2, *pnSize is left untouched, and pnSize may be null.
int readJumboSetting(const QString& driverKey, int* pnSize)
{
    QString name;
    if (!tqos::readAdapterValue(driverKey, QStringLiteral("NetCfgInstanceId"), &name))
        return 2;
    QStringList names;
    if (YVSInterface::systemName() == 1)
        names << QStringLiteral("Jumboframe");
    else
        names << QStringLiteral("JumboPacket") << QStringLiteral("*JumboPacket") << QStringLiteral("MaxPacketSize");
    // The first name that can be read wins. It is remembered for the key so that writeJumboValue()
    // later changes the same value.
    for (const QString& valueName : names) {
        QString text;
        if (!tqos::readAdapterValue(driverKey, valueName, &text))
            continue;
        dtDetector().jumboPropertyNames.insert(driverKey, valueName);
        int size = leadingNumber(text);
        // Small numbers are taken as kilobytes plus one: "9" becomes 10240 and counts as jumbo,
        // "1514" stays 1514 and does not. Zero, which also stands for text without digits, is not
        // converted.
        if (size >= 1 && size <= kKilobyteLimit)
            size = (size + 1) * 1024;
        if (pnSize)
            *pnSize = size;
        return size > kStandardFrame ? 1 : 0;
    }
    return 2;
}

// Sets description just when it returns true; an adapter that is missing or not connected leaves
// it unchanged.
bool findConnectedAdapter(const QString& adapterName, QString& description)
{
    for (const tqos::NetAdapter& a : tqos::listAdapters()) {
        if (a.name != adapterName)
            continue;
        // A range test, so it relies on the order of the status values in the enumeration.
        if (a.operStatus >= tqos::OperConnecting && a.operStatus <= tqos::OperOperational) {
            description = a.description;
            return true;
        }
    }
    return false;
}

void writeJumboValue(const QString& driverKey, int nValue)
{
    const QString text = QString::number(nValue);
    if (text.isEmpty())
        return;
    tqos::writeAdapterValue(driverKey, jumboValueName(driverKey), text);
}

// Picks from the values the driver itself lists, in the order they are returned, without sorting:
// for 1514, 4088, 9014, bLast chooses 9014 and otherwise 1514. An empty list writes nothing.
void setJumboFromAllowedValues(const QString& driverKey, bool bLast)
{
    QList<int> allowed;
    const QString key = QStringLiteral("Ndi\\params\\%1\\enum").arg(jumboValueName(driverKey));
    for (const QString& name : tqos::adapterKeyValueNames(driverKey, key))
        allowed.append(leadingNumber(name));
    if (!allowed.isEmpty())
        writeJumboValue(driverKey, bLast ? allowed.last() : allowed.first());
}

void restartJumboAdapters()
{
    const QVector<DTNicRecord>& list = dtDetector().adapters;
    for (const tqos::NetDevice& device : tqos::listNetDevices(QStringLiteral("PCI"))) {
        const QString name = device.friendlyName.isEmpty() ? device.description : device.friendlyName;
        if (name.isEmpty())
            break;
        // A device is matched to a record by name: the record's description has to contain it,
        // ignoring case. Records with jumboOk 1 or 2 cause no restart.
        const bool affected = std::any_of(list.cbegin(), list.cend(), [&](const DTNicRecord& r) {
            return r.jumboOk == 0 && r.description.contains(name, Qt::CaseInsensitive);
        });
        if (affected)
            tqos::restartAdapter(device.driverKey);
    }
}

void detectJumboFrame(CJumboPacketDetectInfo* info)
{
    QMutexLocker lock(&dtDetectorLock());
    HostDetector& detector = dtDetector();
    info->status = true;
    info->mapJumboState.clear();
    info->mapJumboSize.clear();
    // The detector's list outlives the call, so without this a second run would start from the
    // adapters of the first.
    detector.adapters.clear();
    const HostDetector::LinkReader link = [](const QString& name, StructNicDetectInfo* nic) {
        return findConnectedAdapter(name, nic->description);
    };
    const HostDetector::RegistryReader registry = [](const QString& key, StructNicDetectInfo* nic) {
        nic->jumboOk = readJumboSetting(key, &nic->jumboBytes);
        return nic->jumboOk;
    };
    detector.collectAdapters(QStringLiteral("PCI"), link, registry);
    detector.collectAdapters(QStringLiteral("USB"), link, registry);
    for (const DTNicRecord& nic : detector.adapters) {
        // The maps are keyed by description, so adapters with the same description share one entry
        // and the last one shows. The status still takes each of them into account.
        info->mapJumboState[nic.description] = nic.jumboOk;
        info->mapJumboSize[nic.description] = nic.jumboBytes;
        // An adapter whose setting could not be read (2) does not fail the check; just 0 does.
        if (nic.jumboOk == 0)
            info->status = false;
    }
    if (detector.adapters.isEmpty())
        info->status = false;
}

void repairJumboFrame(CJumboPacketDetectInfo* info)
{
    QMutexLocker lock(&dtDetectorLock());
    HostDetector& detector = dtDetector();
    // Works on the adapter list of the last detection; with an empty list nothing is written.
    for (const DTNicRecord& nic : detector.adapters) {
        if (nic.jumboOk == 0)
            setJumboFromAllowedValues(nic.driverKey, true);
    }
    // Detection rebuilds the list, and adapters whose new value took effect no longer have jumboOk
    // 0 in it. restartJumboAdapters() selects by that 0, so it needs the list from before the
    // write.
    const QVector<DTNicRecord> before = detector.adapters;
    CJumboPacketDetectInfo fresh;
    fresh.checkItem = info->checkItem;
    detectJumboFrame(&fresh);
    const QVector<DTNicRecord> rebuilt = detector.adapters;
    // The old list is in place for the restart alone, then the rebuilt one returns. The lock held
    // above keeps the swap hidden from other users of the list that take it.
    detector.adapters = before;
    restartJumboAdapters();
    detector.adapters = rebuilt;
    info->mapJumboState = fresh.mapJumboState;
    info->mapJumboSize = fresh.mapJumboSize;
    info->status = fresh.status;
}
