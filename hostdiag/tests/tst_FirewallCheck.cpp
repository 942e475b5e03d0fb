/*
 * Checks the two firewall queries, IsFirewallEnabled() and WinXpFireWall(), against a simulated
 * registry and against a small tree of Linux configuration files. Environment variables choose
 * which of the two answers, so they are set before a query runs. A test then writes the state it
 * wants and compares the verdict.
 */
#include "FirewallCheck.h"
#include "TestRoot.h"

#include <tqos/simstore.h>

#include <QTemporaryDir>
#include <QTest>

using tqos::SimStore;
using tqos::SimValue;

namespace {
const QString kPolicy
    = QStringLiteral("HKLM\\SYSTEM\\CurrentControlSet\\Services\\SharedAccess\\Parameters\\FirewallPolicy\\");
// Marks a profile whose value is not written at all, so that reading it fails; 0 is written and
// means off.
const int kMissing = -1;
} // namespace

class TstFirewallCheck : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row, so values written for one row are not there for the next.
    void init()
    {
        m_root.reset(new TestRoot);
        qputenv("TQLV_SIMROOT", (m_root->path() + "/Sim").toUtf8());
        qputenv("TQLV_PLATFORM_FIREWALL", "sim");
        qunsetenv("TQLV_SYSROOT");
    }

    void profiles_data()
    {
        QTest::addColumn<int>("domain");
        QTest::addColumn<int>("privateProfile");
        QTest::addColumn<int>("publicProfile");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("all off") << 0 << 0 << 0 << false;
        QTest::newRow("private on") << 0 << 1 << kMissing << true;
        QTest::newRow("private off, public on") << 0 << 0 << 1 << true;
        // A failed private read ends in false although public is on, whereas private 0 in the row
        // above goes on to public and gives true. Domain has no say: 1 alone stays false.
        QTest::newRow("private query fails, public on") << 1 << kMissing << 1 << false;
        QTest::newRow("domain on alone") << 1 << 0 << 0 << false;
        QTest::newRow("nothing readable") << kMissing << kMissing << kMissing << false;
    }

    void profiles()
    {
        QFETCH(int, domain);
        QFETCH(int, privateProfile);
        QFETCH(int, publicProfile);
        QFETCH(bool, enabled);
        const QList<QPair<const char*, int>> profiles
            = {{"DomainProfile", domain}, {"StandardProfile", privateProfile}, {"PublicProfile", publicProfile}};
        for (const auto& p : profiles) {
            if (p.second != kMissing)
                QVERIFY(
                    SimStore::writeValue(kPolicy + p.first, "EnableFirewall", SimValue::fromDword(quint32(p.second))));
        }
        QCOMPARE(IsFirewallEnabled(), enabled);
    }

    void legacySwitch()
    {
        QVERIFY(!WinXpFireWall());
        // This key lies under ControlSet001, not under the CurrentControlSet path of kPolicy, so
        // the two queries can disagree.
        const QString key
            = "HKLM\\SYSTEM\\ControlSet001\\services\\SharedAccess\\Parameters\\FirewallPolicy\\StandardProfile";
        QVERIFY(SimStore::writeValue(key, "EnableFirewall", SimValue::fromDword(0)));
        QVERIFY(!WinXpFireWall());
        QVERIFY(SimStore::writeValue(key, "EnableFirewall", SimValue::fromDword(1)));
        QVERIFY(WinXpFireWall());
        // Only the oldest systems look at it.
        QVERIFY(!IsFirewallEnabled());
    }

    void hostPacketFilterFromConfiguration()
    {
        // The Linux backend over a fixture tree: ufw on with its default policy.
        qunsetenv("TQLV_PLATFORM_FIREWALL");
        QTemporaryDir sysroot;
        qputenv("TQLV_SYSROOT", sysroot.path().toUtf8());
        QVERIFY(!IsFirewallEnabled());
        QVERIFY(QDir().mkpath(sysroot.path() + "/etc/ufw"));
        QFile conf(sysroot.path() + "/etc/ufw/ufw.conf");
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("ENABLED=yes\n");
        // Closing flushes the line to disk, where the query reads it.
        conf.close();
        QVERIFY(IsFirewallEnabled());
        QVERIFY(!WinXpFireWall());
    }

private:
    QScopedPointer<TestRoot> m_root;
};

QTEST_GUILESS_MAIN(TstFirewallCheck)
#include "tst_FirewallCheck.moc"
