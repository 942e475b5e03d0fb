/*
 * Tells whether the firewall is on, from one of two sources. With the FIREWALL concern simulated,
 * a DWORD from SimStore decides; otherwise hostFilterDrops asks the live rule sets first and then
 * the configuration of ufw and firewalld, and the first that drops ends the search. A rule set
 * that cannot be listed or parsed counts as not dropping, so the search goes on. The profile picks
 * a key in the simulated store, while on the host it only has to be a valid one.
 */
#include "tqos/firewall.h"

#include "tqos/firewallruleset_p.h"
#include "tqos/platform.h"
#include "tqos/runner.h"
#include "tqos/simstore.h"

#include <QDir>
#include <QXmlStreamReader>

namespace tqos {

namespace {

const char kConcern[] = "FIREWALL";
const char kPolicyKey[] = "HKLM\\SYSTEM\\CurrentControlSet\\Services\\SharedAccess\\Parameters\\FirewallPolicy\\";
const char kLegacyKey[]
    = "HKLM\\SYSTEM\\ControlSet001\\services\\SharedAccess\\Parameters\\FirewallPolicy\\StandardProfile";
const char kEnableValue[] = "EnableFirewall";
const int kRuleListTimeoutMs = 5000;

// KEY=value lines of a shell-style config file, quotes removed.
QString configValue(const QString& path, const QString& key)
{
    const QString text = QString::fromUtf8(readHostFile(hostPath(path)));
    QString value;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        // The loop runs on after a match, so the last assignment of a key wins, as it does in a
        // shell.
        if (line.startsWith(QLatin1Char('#')) || line.section(QLatin1Char('='), 0, 0).trimmed() != key)
            continue;
        // Takes everything after the first equals sign, so "A=b=c" gives "b=c".
        value = line.section(QLatin1Char('='), 1).trimmed();
        if (value.size() >= 2 && (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\''))))
            value = value.mid(1, value.size() - 2);
    }
    return value;
}

bool ruleSetDrops(const QString& program, const QStringList& args, bool json)
{
    if (findProgram(program).isEmpty())
        return false;
    // Listing needs root; for anyone else this fails and says nothing.
    const RunResult run = runProgram(program, args, kRuleListTimeoutMs);
    if (!run.ok())
        return false;
    bool parsed = false;
    const FirewallRuleSet set
        = json ? FirewallRuleSet::fromNftJson(run.out, &parsed) : FirewallRuleSet::fromIptablesSave(run.out, &parsed);
    return parsed && set.dropsUnsolicitedUdp();
}

bool ufwBlocks()
{
    // A missing file gives an empty value, which counts as ufw being off.
    if (configValue(QStringLiteral("/etc/ufw/ufw.conf"), QStringLiteral("ENABLED"))
            .compare(QLatin1String("yes"), Qt::CaseInsensitive)
        != 0)
        return false;
    const QString policy = configValue(QStringLiteral("/etc/default/ufw"), QStringLiteral("DEFAULT_INPUT_POLICY"));
    // ufw's own default for incoming traffic is to drop it.
    return policy.isEmpty() || policy.compare(QLatin1String("ACCEPT"), Qt::CaseInsensitive) != 0;
}

QString zoneTarget(const QString& zone)
{
    // A zone file in /etc replaces the packaged one of the same name, so the first file that opens
    // decides, even when it names no target.
    for (const char* dir : {"/etc/firewalld/zones/", "/usr/lib/firewalld/zones/"}) {
        QFile file(hostPath(QLatin1String(dir) + zone + QLatin1String(".xml")));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QXmlStreamReader xml(&file);
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("zone"))
                return xml.attributes().value(QLatin1String("target")).toString();
            xml.skipCurrentElement();
        }
        return QString();
    }
    return QString();
}

bool firewalldBlocks()
{
    const QString pid = readHostLine(hostPath(QStringLiteral("/run/firewalld.pid")));
    // The pid file may outlive the daemon, so its process must exist too. The number check also
    // turns away an empty pid, which would otherwise test the /proc folder itself.
    bool numeric = false;
    pid.toUInt(&numeric);
    if (!numeric || !QDir(hostPath(QStringLiteral("/proc/") + pid)).exists())
        return false;
    QString zone = configValue(QStringLiteral("/etc/firewalld/firewalld.conf"), QStringLiteral("DefaultZone"));
    if (zone.isEmpty())
        zone = QStringLiteral("public");
    // The zone becomes part of a file name. One with a slash or a leading dot could point outside
    // the zone folders, so no file is read and the running firewalld counts as blocking.
    if (zone.contains(QLatin1Char('/')) || zone.startsWith(QLatin1Char('.')))
        return true;
    // Zones reject what they do not allow, unless their target accepts everything.
    return zone != QLatin1String("trusted")
        && zoneTarget(zone).compare(QLatin1String("ACCEPT"), Qt::CaseInsensitive) != 0;
}

bool hostFilterDrops()
{
    // The tools would list the running system's rules, not those of the tree under the sysroot.
    if (sysroot().isEmpty()) {
        if (ruleSetDrops(
                QStringLiteral("nft"), {QStringLiteral("-j"), QStringLiteral("list"), QStringLiteral("ruleset")}, true))
            return true;
        if (ruleSetDrops(
                QStringLiteral("iptables-legacy-save"), {QStringLiteral("-t"), QStringLiteral("filter")}, false))
            return true;
    }
    return ufwBlocks() || firewalldBlocks();
}

// Takes one profile at a time: a combination such as 1 | 4 = 5 gives nullptr, and
// readFirewallEnabled then returns false.
const char* profileKeyName(int profile)
{
    switch (profile) {
    case FirewallDomainProfile:
        return "DomainProfile";
    case FirewallPrivateProfile:
        return "StandardProfile";
    case FirewallPublicProfile:
        return "PublicProfile";
    }
    return nullptr;
}

bool simDword(const QString& key, quint32* value)
{
    SimValue v;
    // A value of another type counts as missing, and *value stays as it was.
    if (!SimStore::readValue(key, QLatin1String(kEnableValue), &v) || v.type != SimValue::Dword)
        return false;
    *value = v.dword;
    return true;
}

} // namespace

bool readFirewallEnabled(int profile, bool* enabled)
{
    const char* keyName = profileKeyName(profile);
    if (!keyName || !enabled)
        return false;
    if (simulated(kConcern)) {
        quint32 value = 0;
        if (!simDword(QLatin1String(kPolicyKey) + QLatin1String(keyName), &value))
            return false;
        *enabled = value != 0;
        return true;
    }
    *enabled = hostFilterDrops();
    return true;
}

bool readLegacyFirewallSwitch(quint32* value)
{
    // Linux has no such switch; only the simulated store holds one.
    if (!value || !simulated(kConcern))
        return false;
    return simDword(QLatin1String(kLegacyKey), value);
}

} // namespace tqos
