#pragma once
// A host's packet-filter rules, reduced to what decides the fate of an unsolicited
// IPv4 UDP packet arriving on the input hook: the GigE Vision stream.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

namespace tqos {

class FirewallRuleSet
{
public:
    // `nft -j list ruleset` output.
    static FirewallRuleSet fromNftJson(const QByteArray& json, bool* ok = nullptr);
    // `iptables-save` output (its filter table).
    static FirewallRuleSet fromIptablesSave(const QByteArray& text, bool* ok = nullptr);

    // True when some input chain ends such a packet with drop or reject.
    bool dropsUnsolicitedUdp() const;

    enum Verdict { Continue, Accept, Drop, Jump, Goto, Return };

    struct Rule {
        // Every condition holds for any unsolicited UDP packet. Rules with a condition that
        // may or may not hold (ports, addresses, interfaces, state) say nothing either way.
        bool matches = true;
        Verdict verdict = Continue;
        QString target; // chain of a jump or goto
    };

    struct Chain {
        bool inputHook = false;
        bool policyDrop = false;
        QVector<Rule> rules;
    };

private:
    Verdict evaluate(const QString& chain, int depth) const;

    QHash<QString, Chain> m_chains; // by "<family> <table> <name>"
    QStringList m_inputChains;
};

} // namespace tqos
