/*
 * Answers the two driver checks from kernel settings and installed files, read afresh on every
 * call and without changing the host. Each check stops at the first condition that fails.
 */
#include "tqos/hostreadiness.h"

#include "tqos/netadapters.h"
#include "tqos/platform.h"

#include <QFileInfo>
#include <QtGlobal>

namespace tqos {

namespace {

const int kStrictRpFilter = 1;

int rpFilter(const QString& conf)
{
    return readHostLine(hostPath(QStringLiteral("/proc/sys/net/ipv4/conf/%1/rp_filter").arg(conf))).toInt();
}

} // namespace

bool gevReceivePathTuned()
{
    // An unreadable limit counts as not tuned.
    bool ok = false;
    const qint64 rmemMax = readHostLine(hostPath(QStringLiteral("/proc/sys/net/core/rmem_max")), &ok).toLongLong();
    if (!ok || rmemMax < kGevReceiveBufferMin)
        return false;
    const int all = rpFilter(QStringLiteral("all"));
    for (const NetAdapter& a : listAdapters()) {
        // Adapters that are down or sit on no known bus cannot spoil the result.
        if (a.bus == AdapterBus::Other || a.operStatus != OperOperational)
            continue;
        // The kernel applies the larger of the two settings.
        if (qMax(all, rpFilter(a.name)) == kStrictRpFilter)
            return false;
    }
    return true;
}

bool u3vDriverInstalled()
{
    const QString rules = QLatin1String(kU3vRulesFile);
    if (!QFileInfo::exists(hostPath(QStringLiteral("/etc/udev/rules.d/") + rules))
        && !QFileInfo::exists(hostPath(QStringLiteral("/usr/lib/udev/rules.d/") + rules)))
        return false;
    bool ok = false;
    const int limit
        = readHostLine(hostPath(QStringLiteral("/sys/module/usbcore/parameters/usbfs_memory_mb")), &ok).toInt();
    // The ok flag matters because an unreadable file would otherwise parse as 0, which here means
    // no limit.
    return ok && (limit == 0 || limit >= kUsbfsMemoryMinMb);
}

} // namespace tqos
