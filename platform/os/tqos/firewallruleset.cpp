/*
 * Works out from a listing of packet filter rules whether an unsolicited IPv4 UDP packet would be
 * dropped on input. The two parsers, for nft's JSON and for iptables-save text, fill the same map
 * of chains and list of input chains; dropsUnsolicitedUdp then walks those chains through evaluate
 * and falls back on their policies. Conditions are judged while parsing: a rule that may not hold
 * for every such packet, for example one bound to a port, is marked as not matching and decides
 * nothing later.
 */
#include "tqos/firewallruleset_p.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace tqos {

namespace {

// Also ends the recursion in evaluate when the chains of a listing jump in a circle.
const int kMaxJumpDepth = 16; // the kernel refuses deeper chain nesting anyway

// Chain names are unique only within a family and table, so the key carries all three, as in "ip
// filter INPUT".
QString chainKey(const QString& family, const QString& table, const QString& name)
{
    return family + QLatin1Char(' ') + table + QLatin1Char(' ') + name;
}

bool rightHasUdp(const QJsonValue& right)
{
    if (right.isString())
        return right.toString() == QLatin1String("udp") || right.toString() == QLatin1String("ipv4")
            || right.toString() == QLatin1String("ip");
    // One fitting member is enough: a set of "tcp" and "udp" holds for UDP. Numbers and ranges
    // have no "set" and end the recursion with false.
    const QJsonArray set = right.toObject().value(QLatin1String("set")).toArray();
    for (const QJsonValue& v : set) {
        if (rightHasUdp(v))
            return true;
    }
    return false;
}

// Does a match expression hold for every IPv4 UDP packet?
bool matchHoldsForUdp(const QJsonObject& match)
{
    // Other operators, such as "!=", are taken as not holding, so the rule is skipped.
    const QString op = match.value(QLatin1String("op")).toString();
    if (op != QLatin1String("==") && op != QLatin1String("in"))
        return false;
    const QJsonObject left = match.value(QLatin1String("left")).toObject();
    const QJsonObject meta = left.value(QLatin1String("meta")).toObject();
    const QString metaKey = meta.value(QLatin1String("key")).toString();
    const QJsonObject payload = left.value(QLatin1String("payload")).toObject();
    // Missing keys read as empty strings and compare unequal. A match on meta l4proto passes this
    // test, while one on the payload field dport of udp does not.
    const bool protocolField = metaKey == QLatin1String("l4proto") || metaKey == QLatin1String("nfproto")
        || metaKey == QLatin1String("protocol")
        || (payload.value(QLatin1String("protocol")).toString() == QLatin1String("ip")
            && payload.value(QLatin1String("field")).toString() == QLatin1String("protocol"));
    return protocolField && rightHasUdp(match.value(QLatin1String("right")));
}

FirewallRuleSet::Rule nftRule(const QJsonArray& exprs)
{
    FirewallRuleSet::Rule rule;
    for (const QJsonValue& value : exprs) {
        const QJsonObject expr = value.toObject();
        // A statement is an object with a single key that names its kind; anything else cannot be
        // judged, so the rule must not decide.
        if (expr.size() != 1) {
            rule.matches = false;
            continue;
        }
        const QString kind = expr.constBegin().key();
        const QJsonValue body = expr.constBegin().value();
        if (kind == QLatin1String("match")) {
            // Conditions are joined by "and": once one fails, later ones cannot set matches back
            // to true.
            rule.matches = rule.matches && matchHoldsForUdp(body.toObject());
        } else if (kind == QLatin1String("accept")) {
            rule.verdict = FirewallRuleSet::Accept;
        } else if (kind == QLatin1String("drop") || kind == QLatin1String("reject")) {
            rule.verdict = FirewallRuleSet::Drop;
        } else if (kind == QLatin1String("jump") || kind == QLatin1String("goto")) {
            rule.verdict = kind == QLatin1String("jump") ? FirewallRuleSet::Jump : FirewallRuleSet::Goto;
            // This is the bare chain name; fromNftJson adds the family and table.
            rule.target = body.toObject().value(QLatin1String("target")).toString();
        } else if (kind == QLatin1String("return")) {
            rule.verdict = FirewallRuleSet::Return;
        } else if (kind != QLatin1String("counter") && kind != QLatin1String("log")
            && kind != QLatin1String("continue")) {
            // limit, queue, xt, sets, ...: the outcome depends on more than the packet's protocol.
            rule.matches = false;
        }
    }
    return rule;
}

// Splits an iptables-save line into words, keeping quoted comments whole.
QStringList iptablesWords(const QString& line)
{
    QStringList words;
    // The quoted form is tried first, so a comment with spaces stays one word and options inside
    // it are not taken for the rule's own. The quotes are dropped, but backslashes stay.
    static const QRegularExpression word(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\"|(\\S+)"));
    auto it = word.globalMatch(line);
    while (it.hasNext()) {
        const auto m = it.next();
        words.append(m.captured(1).isNull() ? m.captured(2) : m.captured(1));
    }
    return words;
}

} // namespace

FirewallRuleSet FirewallRuleSet::fromNftJson(const QByteArray& json, bool* ok)
{
    FirewallRuleSet set;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    const bool parsed
        = error.error == QJsonParseError::NoError && doc.object().value(QLatin1String("nftables")).isArray();
    if (ok)
        *ok = parsed;
    if (!parsed)
        return set;

    const QJsonArray items = doc.object().value(QLatin1String("nftables")).toArray();
    for (const QJsonValue& item : items) {
        const QJsonObject o = item.toObject();
        if (o.contains(QLatin1String("chain"))) {
            const QJsonObject c = o.value(QLatin1String("chain")).toObject();
            const QString family = c.value(QLatin1String("family")).toString();
            const QString key = chainKey(
                family, c.value(QLatin1String("table")).toString(), c.value(QLatin1String("name")).toString());
            // Finds the entry or creates it, so rules listed before their chain are kept.
            Chain& chain = set.m_chains[key];
            // IPv4 packets traverse the ip and inet families' input hooks.
            chain.inputHook = c.value(QLatin1String("hook")).toString() == QLatin1String("input")
                && (family == QLatin1String("ip") || family == QLatin1String("inet"));
            // Chains without a policy, such as those reached by a jump, get false here.
            chain.policyDrop = c.value(QLatin1String("policy")).toString() == QLatin1String("drop");
            if (chain.inputHook)
                set.m_inputChains.append(key);
        } else if (o.contains(QLatin1String("rule"))) {
            const QJsonObject r = o.value(QLatin1String("rule")).toObject();
            const QString family = r.value(QLatin1String("family")).toString();
            const QString table = r.value(QLatin1String("table")).toString();
            Rule rule = nftRule(r.value(QLatin1String("expr")).toArray());
            // A jump stays within its own table, so the target takes the rule's family and table.
            if (!rule.target.isEmpty())
                rule.target = chainKey(family, table, rule.target);
            set.m_chains[chainKey(family, table, r.value(QLatin1String("chain")).toString())].rules.append(rule);
        }
    }
    return set;
}

FirewallRuleSet FirewallRuleSet::fromIptablesSave(const QByteArray& text, bool* ok)
{
    FirewallRuleSet set;
    const QString family = QStringLiteral("ip"), table = QStringLiteral("filter");
    bool inFilter = false;
    for (const QString& rawLine : QString::fromUtf8(text).split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(QLatin1Char('*'))) {
            // Lines of other tables are passed over until the next "*filter".
            inFilter = line == QLatin1String("*filter");
            continue;
        }
        if (!inFilter || line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList words = iptablesWords(line);
        // ":INPUT DROP [0:0]" gives the name INPUT with policyDrop set. A user chain has "-" as
        // its policy, which leaves policyDrop false.
        if (line.startsWith(QLatin1Char(':')) && words.size() >= 2) {
            const QString name = words[0].mid(1);
            Chain& chain = set.m_chains[chainKey(family, table, name)];
            chain.inputHook = name == QLatin1String("INPUT");
            chain.policyDrop = words[1] == QLatin1String("DROP");
            if (chain.inputHook)
                set.m_inputChains.append(chainKey(family, table, name));
            continue;
        }
        if (words.size() < 2 || words[0] != QLatin1String("-A"))
            continue;
        Rule rule;
        QString target;
        for (int i = 2; i < words.size(); ++i) {
            const QString& w = words[i];
            // The verdict set here is provisional; a built-in target such as ACCEPT replaces it
            // after the loop.
            if ((w == QLatin1String("-j") || w == QLatin1String("-g")) && i + 1 < words.size()) {
                target = words[i + 1];
                rule.verdict = w == QLatin1String("-j") ? Jump : Goto;
                break; // what follows are the target's own options
            }
            if ((w == QLatin1String("-p") || w == QLatin1String("--protocol")) && i + 1 < words.size()) {
                // "-p udp" keeps the rule and "-p tcp" rules it out. In "! -p udp" the "!" is a
                // word of its own and clears matches below.
                rule.matches = rule.matches && words[++i] == QLatin1String("udp");
            } else if (w == QLatin1String("-m") && i + 1 < words.size()
                && (words[i + 1] == QLatin1String("udp") || words[i + 1] == QLatin1String("comment"))) {
                // Loading the udp or comment module adds no condition, so its name is skipped.
                ++i;
            } else if (w == QLatin1String("--comment") && i + 1 < words.size()) {
                ++i;
            } else {
                // Interfaces, addresses, ports, states and negations narrow the rule to some
                // packets, so it may not decide for all.
                rule.matches = false;
            }
        }
        // A name not listed here is taken as a chain. If no such chain exists, as for an extension
        // target, evaluate answers Return, and after a -j the next rule is tried.
        if (target == QLatin1String("ACCEPT"))
            rule.verdict = Accept;
        else if (target == QLatin1String("DROP") || target == QLatin1String("REJECT"))
            rule.verdict = Drop;
        else if (target == QLatin1String("RETURN"))
            rule.verdict = Return;
        else if (target.isEmpty() || target == QLatin1String("LOG"))
            rule.verdict = Continue;
        else
            rule.target = chainKey(family, table, target);
        set.m_chains[chainKey(family, table, words[1])].rules.append(rule);
    }
    if (ok)
        *ok = true;
    return set;
}

// Walks a chain in listing order and gives Accept, Drop or Return, where Return means that nothing
// was decided. Suppose INPUT has policy DROP and the rule "-p udp -j SVC", and SVC holds just a
// rule bound to a port. That rule is skipped, SVC gives Return, INPUT runs out of rules and gives
// Return too, and dropsUnsolicitedUdp applies the policy: true.
FirewallRuleSet::Verdict FirewallRuleSet::evaluate(const QString& name, int depth) const
{
    const auto chain = m_chains.constFind(name);
    if (chain == m_chains.constEnd() || depth > kMaxJumpDepth)
        return Return;
    for (const Rule& rule : chain->rules) {
        if (!rule.matches)
            continue;
        switch (rule.verdict) {
        case Accept:
        case Drop:
            return rule.verdict;
        case Return:
            return Return;
        case Jump:
        case Goto: {
            const Verdict inner = evaluate(rule.target, depth + 1);
            if (inner == Accept || inner == Drop)
                return inner;
            // A goto does not come back: when the target decides nothing, the rules after it in
            // this chain are not tried.
            if (rule.verdict == Goto)
                return Return;
            // Leaves the switch only, so a jump without a verdict goes on with the next rule.
            break;
        }
        case Continue:
            break;
        }
    }
    return Return;
}

bool FirewallRuleSet::dropsUnsolicitedUdp() const
{
    // The packet must pass every input chain; one that drops it is enough.
    for (const QString& name : m_inputChains) {
        Verdict v = evaluate(name, 0);
        // An undecided input chain falls back on its policy. Accept settles this chain alone, and
        // the loop still asks the remaining ones.
        if (v == Return)
            v = m_chains.value(name).policyDrop ? Drop : Accept;
        if (v == Drop)
            return true;
    }
    return false;
}

} // namespace tqos
