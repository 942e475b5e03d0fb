/*
 * Checks whether the firewall reader says "on" exactly when unsolicited incoming UDP would be
 * dropped. The same question is put to several sources: live nftables rules inside a network
 * namespace, iptables-save text, ufw and firewalld configuration under a substitute root, and
 * simulated registry values. For the live rules the program starts itself again inside the
 * namespace with --probe and prints one word. Environment variables choose the source, so they are
 * cleared before each run.
 */
#include <tqos/firewall.h>
#include <tqos/netnamespace.h>
#include <tqos/simstore.h>

#include "tqos/firewallruleset_p.h"

#include <QTemporaryDir>
#include <QTest>
#include <QStandardPaths>

using namespace tqos;

namespace {

int probeFirewall()
{
    bool on = false;
    // A failed read prints "unknown", which matches neither expected word and so fails the test
    // rather than passing for "off".
    const bool read = readFirewallEnabled(FirewallPrivateProfile, &on);
    QTextStream(stdout) << (read ? (on ? "on" : "off") : "unknown") << '\n';
    return 0;
}

// Creates the parent folders first, so the tables can name deep paths such as /proc/812/comm below
// an empty root.
void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// The network namespace leaves the file system shared, so the host's own ufw and firewalld files
// stay visible to the probe.
bool hostHasFirewallConfig()
{
    QFile ufw(QStringLiteral("/etc/ufw/ufw.conf"));
    return QFile::exists(QStringLiteral("/run/firewalld.pid"))
        || (ufw.open(QIODevice::ReadOnly) && ufw.readAll().contains("ENABLED=yes"));
}

} // namespace

class TstFirewall : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this before each test function and each data row, so a root or platform set by
    // one test does not steer the next.
    void init()
    {
        qunsetenv("TQLV_SYSROOT");
        qunsetenv("TQLV_PLATFORM");
        qunsetenv("TQLV_PLATFORM_FIREWALL");
    }

    void nftRuleSetInANamespace_data();
    void nftRuleSetInANamespace();
    void iptablesSaveOutput_data();
    void iptablesSaveOutput();
    void unreadableRuleListSaysNothing();
    void configuredFirewalls_data();
    void configuredFirewalls();
    void simulatedProfiles();
};

void TstFirewall::nftRuleSetInANamespace_data()
{
    QTest::addColumn<QByteArray>("rules");
    QTest::addColumn<bool>("on");
    QTest::newRow("no rule set") << QByteArray() << false;
    QTest::newRow("input policy drop") << QByteArray(
        "table inet f { chain in { type filter hook input priority 0; policy drop; }; }")
                                       << true;
    // The accept covers UDP from anyone, so the drop policy no longer reaches it and the answer is
    // off. The counter gives no verdict.
    QTest::newRow("policy drop, UDP accepted")
        << QByteArray("table inet f { chain in { type filter hook input priority 0; policy drop;"
                      " ct state established accept; meta l4proto udp counter accept; }; }")
        << false;
    // Each accept is tied to a condition: replies, the loopback interface or port 53. Other
    // unsolicited UDP falls through to the drop policy.
    QTest::newRow("policy drop, only replies accepted")
        << QByteArray("table ip f { chain in { type filter hook input priority 0; policy drop;"
                      " ct state established,related accept; iifname lo accept; udp dport 53 accept; }; }")
        << true;
    // A reject without a condition counts like a drop, even under an accept policy.
    QTest::newRow("trailing reject") << QByteArray(
        "table inet f { chain in { type filter hook input priority 10; policy accept;"
        " ct state { established, related } accept; reject with icmpx type admin-prohibited; }; }")
                                     << true;
    // The jump has no condition and the called chain drops, so the verdict holds for the input
    // chain too.
    QTest::newRow("jump to a chain that drops")
        << QByteArray("table inet f { chain zone { counter; drop; };"
                      " chain in { type filter hook input priority 0; jump zone; }; }")
        << true;
    // goto does not come back to the calling chain, so the drop behind it is not reached; UDP has
    // been accepted in zone by then.
    QTest::newRow("goto a chain that accepts UDP, then drop")
        << QByteArray("table inet f { chain zone { ip protocol udp accept; };"
                      " chain in { type filter hook input priority 0; goto zone; drop; }; }")
        << false;
    // No policy is given, which means accept, and the drop covers a single port, so other UDP
    // still gets in.
    QTest::newRow("drop on one port only")
        << QByteArray("table inet f { chain in { type filter hook input priority 0; udp dport 22 drop; }; }") << false;
    QTest::newRow("IPv6 only") << QByteArray(
        "table ip6 f { chain in { type filter hook input priority 0; policy drop; }; }")
                               << false;
    QTest::newRow("output hook") << QByteArray(
        "table inet f { chain out { type filter hook output priority 0; policy drop; }; }")
                                 << false;
    // An accept ends only its own base chain. The packet still meets the later chain at priority
    // 5, whose policy drops it.
    QTest::newRow("second input chain drops")
        << QByteArray("table inet a { chain in { type filter hook input priority 0; accept; }; }\n"
                      "table ip b { chain in { type filter hook input priority 5; policy drop; }; }")
        << true;
}

void TstFirewall::nftRuleSetInANamespace()
{
    QFETCH(QByteArray, rules);
    QFETCH(bool, on);
    const QString reason = NetNamespace::unavailableReason();
    if (!reason.isEmpty())
        QSKIP(qPrintable(reason));
    if (QStandardPaths::findExecutable("nft", {"/usr/sbin", "/sbin"}).isEmpty())
        QSKIP("nft (nftables) is not installed");
    // Only rows expecting "off" are skipped: a firewall configured on the host could turn that
    // answer into "on".
    if (!on && hostHasFirewallConfig())
        QSKIP("this host's own ufw or firewalld set-up would answer for it");

    NetNamespace ns(QStringLiteral("fw"));
    QVERIFY2(ns.isValid(), qPrintable(ns.lastError()));
    if (!rules.isEmpty()) {
        QTemporaryDir dir;
        const QString file = dir.path() + QStringLiteral("/rules.nft");
        writeFile(file, rules + '\n');
        QVERIFY2(ns.exec({QStringLiteral("nft"), QStringLiteral("-f"), file}), qPrintable(ns.lastError()));
    }
    QByteArray out;
    // The child has to run inside the namespace, since the rules loaded above exist there and not
    // in the parent's network.
    QVERIFY2(ns.exec({QCoreApplication::applicationFilePath(), QStringLiteral("--probe")}, &out),
        qPrintable(ns.lastError()));
    QCOMPARE(out.trimmed(), QByteArray(on ? "on" : "off"));
}

void TstFirewall::iptablesSaveOutput_data()
{
    QTest::addColumn<QByteArray>("save");
    QTest::addColumn<bool>("drops");
    // Each sample starts with a nat table that holds a DROP. Only the filter table may count,
    // which the "all accepted" row proves.
    const QByteArray head
        = "# Generated by iptables-save\n*nat\n:PREROUTING ACCEPT [0:0]\n-A PREROUTING -j DROP\nCOMMIT\n*filter\n";
    QTest::newRow("all accepted") << head + ":INPUT ACCEPT [0:0]\n:OUTPUT ACCEPT [0:0]\nCOMMIT\n" << false;
    // The accepts cover loopback, replies, one pair of UDP ports and TCP port 22. UDP that fits
    // none of them returns through both chains to the DROP policy.
    QTest::newRow("ufw, deny incoming") << head
            + ":INPUT DROP [0:0]\n:ufw-before-input - [0:0]\n:ufw-user-input - [0:0]\n"
              "-A INPUT -j ufw-before-input\n-A ufw-before-input -i lo -j ACCEPT\n"
              "-A ufw-before-input -m conntrack --ctstate RELATED,ESTABLISHED -j ACCEPT\n"
              "-A ufw-before-input -p udp -m udp --sport 67 --dport 68 -j ACCEPT\n"
              "-A ufw-before-input -j ufw-user-input\n"
              "-A ufw-user-input -p tcp -m tcp --dport 22 -j ACCEPT\nCOMMIT\n"
                                        << true;
    // The quoted comment contains spaces and must be read as one argument, or the ACCEPT after it
    // is lost. As the rule stands before the DROP, UDP gets in.
    QTest::newRow("UDP accepted before the drop") << head
            + ":INPUT ACCEPT [0:0]\n-A INPUT -p udp -m comment --comment \"gige vision stream\" -j ACCEPT\n"
              "-A INPUT -j DROP\nCOMMIT\n" << false;
    // The TCP rule does not match UDP and LOG decides nothing, so UDP goes on to the REJECT.
    QTest::newRow("trailing reject") << head
            + ":INPUT ACCEPT [0:0]\n-A INPUT -p tcp -j ACCEPT\n-A INPUT -j LOG --log-prefix \"[in] \"\n"
              "-A INPUT -j REJECT --reject-with icmp-host-prohibited\nCOMMIT\n"
                                     << true;
    // After -g, RETURN does not go back to the next INPUT rule but ends at the policy. The ACCEPT
    // is passed over and DROP decides.
    QTest::newRow("chain returns, policy drops")
        << head + ":INPUT DROP [0:0]\n:mine - [0:0]\n-A INPUT -g mine\n-A INPUT -j ACCEPT\n-A mine -j RETURN\nCOMMIT\n"
        << true;
    QTest::newRow("drop from one source only") << head + ":INPUT ACCEPT [0:0]\n-A INPUT -s 10.0.0.0/8 -j DROP\nCOMMIT\n"
                                               << false;
}

void TstFirewall::iptablesSaveOutput()
{
    QFETCH(QByteArray, save);
    QFETCH(bool, drops);
    bool ok = false;
    QCOMPARE(FirewallRuleSet::fromIptablesSave(save, &ok).dropsUnsolicitedUdp(), drops);
    QVERIFY(ok);
}

void TstFirewall::unreadableRuleListSaysNothing()
{
    bool ok = true;
    // An error message instead of JSON clears ok, so a caller can tell "could not read" from
    // "drops nothing".
    QVERIFY(!FirewallRuleSet::fromNftJson("Error: Operation not permitted", &ok).dropsUnsolicitedUdp());
    QVERIFY(!ok);
    // This is valid JSON with an odd entry: the entry is passed over, and ok turns true again.
    QVERIFY(!FirewallRuleSet::fromNftJson("{\"nftables\": [{\"chain\": 5}]}", &ok).dropsUnsolicitedUdp());
    QVERIFY(ok);
}

void TstFirewall::configuredFirewalls_data()
{
    QTest::addColumn<QStringList>("files"); // path, content, path, content, ...
    QTest::addColumn<bool>("on");
    QTest::newRow("nothing configured") << QStringList() << false;
    QTest::newRow("ufw enabled, default deny") << QStringList{"/etc/ufw/ufw.conf", "# ufw\nENABLED=yes\nLOGLEVEL=low\n",
        "/etc/default/ufw", "DEFAULT_INPUT_POLICY=\"DROP\"\n"}
                                               << true;
    // An enabled ufw without a defaults file counts as denying incoming traffic.
    QTest::newRow("ufw enabled, no defaults file") << QStringList{"/etc/ufw/ufw.conf", "ENABLED=yes\n"} << true;
    QTest::newRow("ufw enabled, incoming allowed")
        << QStringList{"/etc/ufw/ufw.conf", "ENABLED=yes\n", "/etc/default/ufw", "DEFAULT_INPUT_POLICY=\"ACCEPT\"\n"}
        << false;
    QTest::newRow("ufw installed, disabled") << QStringList{"/etc/ufw/ufw.conf", "ENABLED=no\n", "/etc/default/ufw",
        "DEFAULT_INPUT_POLICY=\"DROP\"\n"} << false;
    // The pid file counts only together with /proc/812/comm naming firewalld; both are looked up
    // below the substitute root.
    QTest::newRow("firewalld running, public zone") << QStringList{"/run/firewalld.pid", "812\n", "/proc/812/comm",
        "firewalld\n", "/etc/firewalld/firewalld.conf", "DefaultZone=public\n"}
                                                    << true;
    QTest::newRow("firewalld running, trusted zone") << QStringList{"/run/firewalld.pid", "812\n", "/proc/812/comm",
        "firewalld\n", "/etc/firewalld/firewalld.conf", "DefaultZone=trusted\n"}
                                                     << false;
    // The zone's own file decides here: its target ACCEPT lets everything in, though the zone is
    // not called trusted.
    QTest::newRow("firewalld running, own zone accepting all") << QStringList{"/run/firewalld.pid", "812\n",
        "/proc/812/comm", "firewalld\n", "/etc/firewalld/firewalld.conf", "DefaultZone=lab\n",
        "/etc/firewalld/zones/lab.xml", "<?xml version=\"1.0\"?>\n<zone target=\"ACCEPT\"><short>Lab</short></zone>\n"}
                                                               << false;
    // No process 812 exists below this root, so the pid file is stale and the public zone does not
    // count.
    QTest::newRow("firewalld pid file left behind")
        << QStringList{"/run/firewalld.pid", "812\n", "/etc/firewalld/firewalld.conf", "DefaultZone=public\n"} << false;
}

void TstFirewall::configuredFirewalls()
{
    QFETCH(QStringList, files);
    QFETCH(bool, on);
    QTemporaryDir root;
    // Takes path and content in pairs; the bound i + 1 keeps a path without content from reading
    // past the list.
    for (int i = 0; i + 1 < files.size(); i += 2)
        writeFile(root.path() + files[i], files[i + 1].toUtf8());
    qputenv("TQLV_SYSROOT", root.path().toUtf8());
    for (int profile : {FirewallDomainProfile, FirewallPrivateProfile, FirewallPublicProfile}) {
        // Starts as the opposite of the expected value, so a call that succeeds without writing
        // its result fails the comparison.
        bool enabled = !on;
        QVERIFY(readFirewallEnabled(profile, &enabled));
        QCOMPARE(enabled, on);
    }
    bool enabled = false;
    // A number that is none of the profiles must fail instead of getting the common answer.
    QVERIFY(!readFirewallEnabled(3, &enabled));
    quint32 legacy = 0;
    // The legacy switch has no counterpart in these configuration files, so reading it must fail
    // in each row.
    QVERIFY(!readLegacyFirewallSwitch(&legacy));
}

void TstFirewall::simulatedProfiles()
{
    QTemporaryDir root;
    qputenv("TQLV_SIMROOT", root.path().toUtf8());
    qputenv("TQLV_PLATFORM", "sim");
    const QString policy
        = QStringLiteral("HKLM\\SYSTEM\\CurrentControlSet\\Services\\SharedAccess\\Parameters\\FirewallPolicy\\");
    // Each profile gets a different state, 1, 0 and a string, so reading the wrong key shows up.
    // The private profile is stored under StandardProfile.
    QVERIFY(SimStore::writeValue(policy + "PublicProfile", "EnableFirewall", SimValue::fromDword(1)));
    QVERIFY(SimStore::writeValue(policy + "StandardProfile", "EnableFirewall", SimValue::fromDword(0)));
    QVERIFY(SimStore::writeValue(policy + "DomainProfile", "EnableFirewall", SimValue::fromString("1")));
    bool on = false;
    QVERIFY(readFirewallEnabled(FirewallPublicProfile, &on));
    QVERIFY(on);
    QVERIFY(readFirewallEnabled(FirewallPrivateProfile, &on));
    QVERIFY(!on);
    QVERIFY(!readFirewallEnabled(FirewallDomainProfile, &on)); // not a DWORD: the query fails

    quint32 legacy = 7;
    // The values written above lie under CurrentControlSet. The legacy switch is read from
    // ControlSet001, where nothing has been written yet, so this first read fails.
    QVERIFY(!readLegacyFirewallSwitch(&legacy));
    QVERIFY(SimStore::writeValue(
        "HKLM\\SYSTEM\\ControlSet001\\services\\SharedAccess\\Parameters\\FirewallPolicy\\StandardProfile",
        "EnableFirewall", SimValue::fromDword(1)));
    QVERIFY(readLegacyFirewallSwitch(&legacy));
    QCOMPARE(legacy, 1u);
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Entered by the copy that nftRuleSetInANamespace starts; its one word on standard output is
    // the whole result.
    if (argc > 1 && qstrcmp(argv[1], "--probe") == 0)
        return probeFirewall();
    TstFirewall test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Firewall.moc"
