/*
 * Works out register addresses, lengths and integer values from the parsed elements of a camera
 * description, reading the camera where a value is not written in the document. Results are lists,
 * because one selector can stand for many values and each may give its own address. getValue,
 * getIntValue and swissKnife call one another to follow references, while getRegNode finds the
 * register behind a feature and getIntRegAddress adds up its address. collectSelectors has to run
 * before selectors can widen a result, and prepareConverter before converterFromText and
 * computeConverter.
 */
#include "FeatureNodeEvaluator.h"

#include "FeatureNodeAccess.h"
#include "YVSInterface.h"
#include "YVSLog.h"

#include <QRegularExpression>

#include <cstring>

namespace {

const QString kName = QStringLiteral("Name");

// Values one Integer selector may step through: an export must end.
const qint64 kMaxSelectorValues = 65536;
// The largest register a document may describe, in bytes.
const qint64 kMaxRegisterBytes = 16 * 1024 * 1024;
// Calculator calls one IntSwissKnife may make.
const int kMaxCombinations = 65536;

bool isRegisterTag(const QString& tag)
{
    return tag == QLatin1String("Register") || tag == QLatin1String("IntReg") || tag == QLatin1String("MaskedIntReg")
        || tag == QLatin1String("StructReg") || tag == QLatin1String("StringReg");
}

// ASCII letters and the underscore only, so substitute() does not take other scripts' letters for
// part of a variable name.
bool isIdentStart(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        || c == QLatin1Char('_');
}

bool isIdentChar(QChar c)
{
    return isIdentStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

} // namespace

FeatureNodeEvaluator::FeatureNodeEvaluator(QMap<QString, QDomElement>& elements,
    const QList<FeatureSelectorEntry>& selectors, bool bigEndian, FeatureNodeAccess* access)
    : m_elements(elements)
    , m_selectors(selectors)
    , m_bBigEndian(bigEndian)
    , m_pAccess(access)
{
}

QDomElement FeatureNodeEvaluator::element(const QString& name)
{
    // For an unknown name operator[] stores a null element in m_elements and returns it. After
    // that contains() is true for the name, which is why code that must tell a missing node apart
    // asks contains() first.
    return m_elements[name];
}

// Tells a number in the document from a node name: 100 and 0x1F match, while Gain does not,
// because G, i and n are no hex digits. Callers look a text that does not match up as an element.
bool FeatureNodeEvaluator::isLiteral(const QString& text)
{
    static const QRegularExpression literal(QStringLiteral("^(0x)?[A-Fa-f0-9]+$"));
    return literal.match(text).hasMatch();
}

// Replaces whole identifiers in a single pass from left to right. With A bound to 4, "A+AB*0x1A"
// becomes "4+AB*0x1A": AB is a different word and the A in 0x1A belongs to a number. Inserted text
// is not scanned again, so a value cannot trigger a further replacement, and words without a
// binding stay as they are.
QString FeatureNodeEvaluator::substitute(const QString& formula, const QMap<QString, QString>& values)
{
    QString out;
    out.reserve(formula.size());
    int i = 0;
    while (i < formula.size()) {
        const QChar c = formula.at(i);
        if (isIdentStart(c)) {
            int j = i;
            while (j < formula.size() && isIdentChar(formula.at(j)))
                ++j;
            const QString word = formula.mid(i, j - i);
            const auto it = values.constFind(word);
            out += it == values.constEnd() ? word : it.value();
            i = j;
        } else if (c.isDigit()) {
            // A number such as 0x1A or 1e5 is no identifier.
            int j = i;
            while (j < formula.size() && (isIdentChar(formula.at(j)) || formula.at(j) == QLatin1Char('.')))
                ++j;
            out += formula.mid(i, j - i);
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// Reverses the four bytes: 0x11223344 becomes 0x44332211. Applying it twice gives the word back.
quint32 FeatureNodeEvaluator::swap32(quint32 word)
{
    return ((word & 0xFFu) << 24) | ((word & 0xFF00u) << 8) | ((word >> 8) & 0xFF00u) | (word >> 24);
}

// The length is in bytes and is rounded up to whole words, so 6 bytes print two numbers. The words
// array must hold that many entries, which allocateWords() provides by rounding the same way.
QString FeatureNodeEvaluator::wordsText(const quint32* words, qint64 length, bool swap)
{
    QStringList parts;
    for (qint64 i = 0; i < (length + 3) / 4; ++i)
        parts.append(QString::number(swap ? swap32(words[i]) : words[i]));
    return parts.join(QLatin1Char(','));
}

bool FeatureNodeEvaluator::allocateWords(qint64 length, QVector<quint32>* words)
{
    // A document's length is outside input: beyond this no register is real.
    if (length <= 0 || length > kMaxRegisterBytes)
        return false;
    // Rounded up to whole words and zeroed, so a register of 1 to 3 bytes still has a full first
    // word to read. The cap above keeps the count at 4194304 words or fewer, well within int.
    words->fill(0u, int((length + 3) / 4));
    return true;
}

// Builds the text that labels one result, such as [Sel:3]. With six significant digits 1234567
// turns into 1.23457e+06, so this text must not be used for arithmetic; expandFormula() puts the
// exact integer into the formula.
QString FeatureNodeEvaluator::variableItem(const QString& node, qint64 value)
{
    return QStringLiteral("[%1:%2]").arg(node, QString::number(double(value), 'g', 6));
}

bool FeatureNodeEvaluator::isSkippedFeature(
    const QString& name, const QStringList& skipList, const QMap<QString, QDomElement>& elements)
{
    if (skipList.contains(name))
        return true;
    // value() on the const map adds nothing for an unknown name; its representation is then empty
    // and the feature is not skipped.
    const QString representation = elements.value(name).firstChildElement(QStringLiteral("Representation")).text();
    if (representation == QLatin1String("IPV4Address") || representation == QLatin1String("MACAddress"))
        return true;
    return name == QLatin1String("GevMACAddress") && representation == QLatin1String("HexNumber");
}

// Records the selectors of one feature in m_selectorSources, where getIntValue() looks them up.
// The return value says only that the feature has a selector entry; it is true even when the
// selector's element is of a kind that is not recorded. Entries of earlier calls are kept.
bool FeatureNodeEvaluator::collectSelectors(const QString& featureName)
{
    bool found = false;
    for (const FeatureSelectorEntry& entry : m_selectors) {
        if (entry.strFeature != featureName)
            continue;
        found = true;
        const QDomElement selector = element(entry.strSelector);
        if (selector.tagName() != QLatin1String("Enumeration") && selector.tagName() != QLatin1String("Integer"))
            continue;
        const QDomElement pValue = selector.firstChildElement(QStringLiteral("pValue"));
        // The key is the node that holds the selector's value, since formulas may name that node
        // and not the selector. A selector without pValue holds its own value and is filed under
        // its own name. When two selectors share a node, the first one stays.
        const QString key = pValue.isNull() ? entry.strSelector : pValue.text();
        if (!m_selectorSources.contains(key))
            m_selectorSources.insert(key, selector);
    }
    return found;
}

// Follows pValue references from start to the register element and returns a null element if the
// chain ends elsewhere. *converter is set to the last converter passed on the way and is left
// untouched when there is none, so callers pass in a null element.
QDomElement FeatureNodeEvaluator::getRegNode(const QDomElement& start, QDomElement* converter)
{
    QDomElement node = start;
    // A document whose pValue references form a loop must not hang the worker.
    for (int depth = 0; depth < 64 && !node.isNull(); ++depth) {
        const QString tag = node.tagName();
        if (isRegisterTag(tag))
            return node;
        if (tag == QLatin1String("IntConverter") || tag == QLatin1String("Converter"))
            *converter = node;
        QString next;
        if (tag == QLatin1String("StructEntry")) {
            // A StructEntry has its address and length in its parent, so it is looked up by its
            // own name and the branch for StructEntry below climbs to that parent.
            next = node.attribute(kName);
        } else {
            const QDomElement pValue = node.firstChildElement(QStringLiteral("pValue"));
            if (pValue.isNull())
                return QDomElement();
            next = pValue.text();
        }
        const QDomElement nextElement = element(next);
        const QString nextTag = nextElement.tagName();
        if (nextTag == QLatin1String("IntReg") || nextTag == QLatin1String("MaskedIntReg")
            || nextTag == QLatin1String("StructReg") || nextTag == QLatin1String("StringReg"))
            return nextElement;
        if (nextTag == QLatin1String("StructEntry")) {
            const QDomElement parent = nextElement.parentNode().toElement();
            if (parent.isNull())
                return QDomElement();
            // The parent is also filed under the entry's name with an underscore added, for
            // example Mode_ for an entry named Mode.
            m_elements.insert(next + QLatin1Char('_'), parent);
            return parent;
        }
        // An element that refers to itself ends the search at once instead of using up all 64
        // steps.
        if (nextElement == node)
            return QDomElement();
        node = nextElement;
    }
    return QDomElement();
}

// Adds up all Address and pAddress children of a register. A term may have several values, one per
// selector value, so the result is a list of addresses appended to results. Nothing is appended on
// failure.
bool FeatureNodeEvaluator::getIntRegAddress(const QDomElement& reg, QList<_FORMULA_RESULT_>& results)
{
    QList<QList<_FORMULA_RESULT_>> terms;
    for (QDomElement child = reg.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() != QLatin1String("Address") && child.tagName() != QLatin1String("pAddress"))
            continue;
        const QString text = child.text();
        QList<_FORMULA_RESULT_> term;
        if (isLiteral(text)) {
            _FORMULA_RESULT_ r;
            r.nValue = YVSInterface::string2Int(text);
            term.append(r);
        } else if (!getValue(element(text), term)) {
            YVS_LOG_CRITICAL(QStringLiteral("getIntRegAddress getValue failed:%1").arg(text));
            return false;
        }
        terms.append(term);
    }
    const QString failed = QStringLiteral("getIntRegAddress  failed:%1").arg(reg.attribute(kName));
    // The first term with exactly one value becomes the base. Without such a term the sum is
    // refused.
    int baseIndex = -1;
    for (int i = 0; i < terms.size() && baseIndex < 0; ++i)
        if (terms.at(i).size() == 1)
            baseIndex = i;
    if (baseIndex < 0) {
        YVS_LOG_CRITICAL(failed);
        return false;
    }
    // The remaining terms must all have the same number of values, because they are matched by
    // position below. A second single value therefore fits beside other single values but not
    // beside a term of three.
    const _FORMULA_RESULT_ base = terms.takeAt(baseIndex).first();
    const int n = terms.isEmpty() ? 0 : terms.first().size();
    for (const QList<_FORMULA_RESULT_>& term : terms) {
        if (term.size() != n) {
            YVS_LOG_CRITICAL(failed);
            return false;
        }
    }
    // No offsets remain to be added, so the base alone is the address.
    if (n == 0) {
        results.append(base);
        return true;
    }
    // Terms are added position by position, not in every combination. A base of 0x1000 and one
    // term of 0, 4 and 8 give 0x1000, 0x1004 and 0x1008. The variables texts are joined in the
    // same order, so each address still says which selector values led to it.
    for (int j = 0; j < n; ++j) {
        _FORMULA_RESULT_ r = base;
        for (const QList<_FORMULA_RESULT_>& term : terms) {
            r.strVariables += term.at(j).strVariables;
            r.nValue += term.at(j).nValue;
        }
        results.append(r);
    }
    return true;
}

// Gives the register's size in bytes. A Length child is preferred over pLength, and *length is
// written only on success, when it is above zero. The upper limit is not checked here but in
// allocateWords().
bool FeatureNodeEvaluator::registerLength(const QDomElement& reg, const QString& featureName, qint64* length)
{
    QDomElement lengthElement = reg.firstChildElement(QStringLiteral("Length"));
    if (lengthElement.isNull())
        lengthElement = reg.firstChildElement(QStringLiteral("pLength"));
    const QString text = lengthElement.text();
    if (text.isEmpty()) {
        YVS_LOG_CRITICAL(QStringLiteral("Reg has no value length:%1").arg(featureName));
        return false;
    }
    qint64 value = 0;
    if (isLiteral(text)) {
        value = YVSInterface::string2Int(text);
    } else if (lengthElement.tagName() == QLatin1String("pLength") && m_elements.contains(text)) {
        QList<_FORMULA_RESULT_> values;
        if (getValue(element(text), values) || values.size() == 1)
            value = values.isEmpty() ? 0 : values.first().nValue;
    }
    if (value <= 0) {
        YVS_LOG_CRITICAL(QStringLiteral("Reg%1 value length:%2 is erro").arg(featureName, text));
        return false;
    }
    *length = value;
    return true;
}

// Reads a register and, where a direct read fails at an address that is not a multiple of 4,
// pieces its first word together from two neighbouring reads. *rebuilt tells the caller that this
// happened; only 4 bytes of words are then filled, whatever the length.
bool FeatureNodeEvaluator::readRegister(qint64 address, quint32* words, qint64 length, bool* rebuilt)
{
    *rebuilt = false;
    int64_t at = address;
    if (m_pAccess->readMemory(at, words, length))
        return true;
    if (address % 4 == 0)
        return false;
    unsigned char scratch[8] = {};
    int64_t below = address - 2;
    int64_t above = address + 2;
    if (!m_pAccess->readMemory(below, scratch, 4) || !m_pAccess->readMemory(above, scratch + 4, 4))
        return false;
    // The two reads cover address - 2 to address + 5, so the wanted word starts at offset 2. For
    // 0x102 they fetch 0x100 to 0x107, and bytes 2 to 5 are those of 0x102 to 0x105.
    std::memcpy(words, scratch + 2, 4);
    *rebuilt = true;
    return true;
}

// Extracts a bit field from the first word of each address the register resolves to. The results
// hold the bare field value; the variables text of the address is not carried over, unlike in
// getIntValue(). A failed read may leave values of earlier addresses in results, so they count
// only when true is returned.
bool FeatureNodeEvaluator::bitFieldValue(const QDomElement& node, QList<_FORMULA_RESULT_>& results)
{
    QDomElement converter;
    const QDomElement reg = getRegNode(node, &converter);
    if (reg.isNull())
        return false;
    qint64 length = 0;
    if (!registerLength(reg, node.attribute(kName), &length))
        return false;
    QList<_FORMULA_RESULT_> addresses;
    if (!getIntRegAddress(reg, addresses))
        return false;

    int left = 0;
    int right = 0;
    const QDomElement bit = node.firstChildElement(QStringLiteral("Bit"));
    if (!bit.isNull()) {
        const int b = bit.text().toInt();
        // Fields beyond the first word are not read: no shift may leave the word.
        if (b < 0 || b > 31)
            return false;
        // Shifting bit b up to bit 31 drops everything above it, and shifting down by 31 drops
        // everything below. For bit 4, left is 27 and right is 31, which leaves 0 or 1.
        left = 31 - b;
        right = 31;
    } else {
        const QDomElement lsb = node.firstChildElement(QStringLiteral("LSB"));
        const QDomElement msb = node.firstChildElement(QStringLiteral("MSB"));
        if (lsb.isNull() || msb.isNull())
            return false;
        // LSB and MSB are put in order first, so the document may give either one as the larger
        // number.
        const int lo = qMin(lsb.text().toInt(), msb.text().toInt());
        const int hi = qMax(lsb.text().toInt(), msb.text().toInt());
        if (lo < 0 || hi > 31)
            return false;
        // With lo 4 and hi 7, left is 24 and right is 28: the word 0xAB becomes 0xAB000000 and
        // then 0xA. For the full range 0 to 31 both shifts are 0 and the word passes unchanged.
        left = 31 - hi;
        right = 31 - hi + lo;
    }

    QVector<quint32> buffer;
    if (!allocateWords(length, &buffer)) {
        YVS_LOG_CRITICAL(QStringLiteral("malloc size  failed:%1 size:%2").arg(node.attribute(kName)).arg(length));
        return false;
    }
    for (const _FORMULA_RESULT_& address : addresses) {
        buffer.fill(0u);
        int64_t at = address.nValue;
        if (!m_pAccess->readMemory(at, buffer.data(), length))
            return false;
        // Only a register of exactly 4 bytes is swapped; with other lengths the first word is used
        // as it was read.
        quint32 word = buffer[0];
        if (m_bBigEndian && length == 4)
            word = swap32(word);
        _FORMULA_RESULT_ r;
        r.nValue = qint64((word << left) >> right);
        results.append(r);
    }
    return true;
}

// Appends the values the camera supports, not the one currently set. The count comes from the
// camera, so it is also held to the size of the record's array. An enumeration without supported
// values returns true and adds nothing.
bool FeatureNodeEvaluator::enumValues(const QString& name, QList<_FORMULA_RESULT_>& results)
{
    _YVCC_ENUMVALUE_T value{};
    if (!m_pAccess->getEnum(name, &value, nullptr, true))
        return false;
    for (uint32_t i = 0; i < value.nSupportedNum && i < YV_MAX_ENUM_ENTRIES; ++i) {
        _FORMULA_RESULT_ r;
        r.nValue = value.nSupportValue[i];
        results.append(r);
    }
    return true;
}

// Lists all values a selector can take, so that an address formula can be worked out for each of
// them. The camera gives the range or the entries; the document supplies only the name and the
// kind.
bool FeatureNodeEvaluator::selectorValues(const QDomElement& selector, QList<_FORMULA_RESULT_>& results)
{
    const QString name = selector.attribute(kName);
    if (name.isEmpty()) {
        YVS_LOG_CRITICAL(QStringLiteral("getIntValue failed: domName isNull"));
        return false;
    }
    if (selector.tagName() == QLatin1String("Integer")) {
        _YVCC_INTVALUE_EX_T value{};
        if (!m_pAccess->getInteger(name, &value, nullptr, true)) {
            YVS_LOG_CRITICAL(QStringLiteral("getIntValue failed:%1 GetIntegerNodePropertyValue failed").arg(name));
            return false;
        }
        // A step of 0 or below yields the minimum alone; a huge range ends after its cap.
        const qint64 step = value.nInc > 0 ? value.nInc : 0;
        qint64 v = value.nMin;
        for (qint64 count = 0; v <= value.nMax && count < kMaxSelectorValues; ++count) {
            _FORMULA_RESULT_ r;
            r.nValue = v;
            results.append(r);
            // Tested before the addition, so v cannot overflow near the top of the 64-bit range.
            // With minimum 0, maximum 10 and step 4 the values are 0, 4 and 8; at 8 the test 8 >
            // 10 - 4 ends the loop.
            if (step == 0 || v > value.nMax - step)
                break;
            v += step;
        }
        return true;
    }
    if (selector.tagName() == QLatin1String("Enumeration")) {
        if (enumValues(name, results))
            return true;
        YVS_LOG_CRITICAL(QStringLiteral("getIntValue failed:%1 GetEnumerationNodePropertyValue failed").arg(name));
        return false;
    }
    YVS_LOG_CRITICAL(QStringLiteral("getIntValue failed:%1 tagName%2 unsupport").arg(name, selector.tagName()));
    return false;
}

// Resolves a node to one or more integers. The order of the cases matters: selectors come first
// when all their values are wanted, then bit fields, then values written in the document, then the
// register behind the node, and last a formula or a pValue reference when there is no register.
bool FeatureNodeEvaluator::getIntValue(const QDomElement& node, QList<_FORMULA_RESULT_>& results)
{
    const QString tag = node.tagName();
    const QString name = node.attribute(kName);
    if (m_bAllSelectorValues && m_selectorSources.contains(name))
        return selectorValues(m_selectorSources.value(name), results);
    if (tag == QLatin1String("StructEntry") || tag == QLatin1String("MaskedIntReg"))
        return bitFieldValue(node, results);

    const QDomElement valueChild = node.firstChildElement(QStringLiteral("Value"));
    if (!valueChild.isNull()) {
        if (!node.hasAttribute(kName)) {
            YVS_LOG_CRITICAL(QStringLiteral("getIntValue failed: name isNull"));
            return false;
        }
        // A node with a fixed Value that serves as a selector's source is widened to the
        // selector's values even when m_bAllSelectorValues is off. A node backed by a register is
        // in that case read for its current value.
        if (m_selectorSources.contains(name))
            return selectorValues(m_selectorSources.value(name), results);
        if (!isLiteral(valueChild.text())) {
            YVS_LOG_CRITICAL(QStringLiteral("getIntValue failed:%1 valuenode content is unsupport").arg(name));
            return false;
        }
        _FORMULA_RESULT_ r;
        r.nValue = YVSInterface::string2Int(valueChild.text());
        results.append(r);
        return true;
    }

    QDomElement converter;
    const QDomElement reg = getRegNode(node, &converter);
    if (reg.isNull()) {
        if (tag == QLatin1String("IntSwissKnife"))
            return getValue(node, results);
        const QString pValue = node.firstChildElement(QStringLiteral("pValue")).text();
        if (pValue.isEmpty()) {
            YVS_LOG_CRITICAL(QStringLiteral("getIntReg failed:%1").arg(name));
            return false;
        }
        if (isLiteral(pValue)) {
            _FORMULA_RESULT_ r;
            r.nValue = YVSInterface::string2Int(pValue);
            results.append(r);
            return true;
        }
        // The referenced node has no register either, so getValue() picks the method by its tag
        // and may come back here for an Integer.
        return getValue(element(pValue), results);
    }

    const QString regName = reg.attribute(kName);
    QList<_FORMULA_RESULT_> addresses;
    if (!getIntRegAddress(reg, addresses)) {
        YVS_LOG_CRITICAL(QStringLiteral("getIntRegAddress failed:%1").arg(regName));
        return false;
    }
    for (const _FORMULA_RESULT_& address : addresses) {
        // One 32-bit word is read per address, whatever length the register declares.
        quint32 word = 0;
        int64_t at = address.nValue;
        if (!m_pAccess->readMemory(at, &word, 4)) {
            YVS_LOG_CRITICAL(QStringLiteral("getIntRegAddress failed:%1 GetValueFromReg failed addr%2")
                                 .arg(regName, QString::number(address.nValue)));
            return false;
        }
        // Starting from a copy of the address result keeps its variables text, so the value can
        // still be traced to the selector values that chose the address.
        _FORMULA_RESULT_ r = address;
        r.nValue = m_bBigEndian ? swap32(word) : word;
        results.append(r);
    }
    return true;
}

// Sends a node to the method for its tag: a formula is computed, an Integer is resolved by
// getIntValue(), and an Enumeration yields all its supported values. A null element, which
// element() returns for an unknown name, fails without a log line here; callers report it.
bool FeatureNodeEvaluator::getValue(const QDomElement& node, QList<_FORMULA_RESULT_>& results)
{
    if (node.isNull())
        return false;
    const QString tag = node.tagName();
    const QString name = node.attribute(kName);
    if (tag == QLatin1String("IntSwissKnife"))
        return swissKnife(node, results);
    if (tag == QLatin1String("Integer")) {
        if (getIntValue(node, results))
            return true;
        YVS_LOG_CRITICAL(QStringLiteral("getValue  getIntValue failed:%1").arg(name));
        return false;
    }
    if (tag == QLatin1String("Enumeration")) {
        if (!name.isEmpty() && enumValues(name, results))
            return true;
        YVS_LOG_CRITICAL(QStringLiteral("getValue  GetEnumerationNodePropertyValue failed:%1").arg(name));
        return false;
    }
    YVS_LOG_CRITICAL(QStringLiteral("getValue  failed:%1 unsupport tagname%2").arg(name, tag));
    return false;
}

// Computes an integer formula for every combination of its variables' values. All variables are
// resolved before the formula is touched, and one that is missing, unreadable or empty fails the
// whole node. A document that repeats a variable name keeps the last value list.
bool FeatureNodeEvaluator::swissKnife(const QDomElement& node, QList<_FORMULA_RESULT_>& results)
{
    const QString name = node.attribute(kName);
    QMap<QString, QList<_FORMULA_RESULT_>> values;
    QMap<QString, QString> nodes;
    QString formula;
    for (QDomElement child = node.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() == QLatin1String("pVariable")) {
            const QString nodeName = child.text();
            const QString variable = child.attribute(kName);
            if (nodeName.isEmpty() || variable.isEmpty()) {
                YVS_LOG_CRITICAL(QStringLiteral("getValue failed:%1 pVariable noname").arg(name));
                return false;
            }
            // Asked before element(), which would add the missing name and hide the gap.
            if (!m_elements.contains(nodeName)) {
                YVS_LOG_CRITICAL(QStringLiteral("getValue failed:pVariable%1 %2 no mapdom").arg(variable, nodeName));
                return false;
            }
            QList<_FORMULA_RESULT_> list;
            if (!getIntValue(element(nodeName), list)) {
                YVS_LOG_CRITICAL(QStringLiteral("getValue getIntValue failed:%1").arg(nodeName));
                return false;
            }
            if (list.isEmpty()) {
                YVS_LOG_CRITICAL(QStringLiteral("getValue getIntValue failed:%1 value is empty").arg(nodeName));
                return false;
            }
            values.insert(variable, list);
            nodes.insert(variable, nodeName);
        } else if (child.tagName() == QLatin1String("Formula")) {
            formula = child.text();
        }
    }
    if (formula.isEmpty() || values.isEmpty()) {
        YVS_LOG_CRITICAL(QStringLiteral("getValue  failed:%1 no formula or variables").arg(name));
        return false;
    }
    qint64 combinations = 1;
    for (const QList<_FORMULA_RESULT_>& list : values)
        combinations = qMin<qint64>(combinations * list.size(), kMaxCombinations + 1);
    if (combinations > kMaxCombinations) {
        YVS_LOG_CRITICAL(QStringLiteral("getValue  failed:%1 no formula or variables").arg(name));
        return false;
    }
    bool ok = true;
    expandFormula(formula, values, nodes, QMap<QString, QString>(), QString(), ok, results, name);
    return ok;
}

// Binds one variable per level of recursion and computes the formula once all are bound. QMap
// orders variables by name, and the last name changes fastest: A in 0, 1 and B in 0, 4 with the
// formula A*16+B give 0, 4, 16 and 20. getIntRegAddress() relies on this order when it adds terms
// by position.
void FeatureNodeEvaluator::expandFormula(const QString& formula, const QMap<QString, QList<_FORMULA_RESULT_>>& values,
    const QMap<QString, QString>& nodes, const QMap<QString, QString>& bound, const QString& variables, bool& ok,
    QList<_FORMULA_RESULT_>& results, const QString& nodeName)
{
    // Each level adds exactly one new key, so the number of bound variables is also the index of
    // the next one.
    const int index = bound.size();
    if (index < values.size()) {
        const auto it = values.constBegin() + index;
        for (const _FORMULA_RESULT_& value : it.value()) {
            // Copied for each value, so one branch does not see the bindings of another.
            QMap<QString, QString> next = bound;
            next.insert(it.key(), QString::number(value.nValue));
            expandFormula(formula, values, nodes, next, variables + variableItem(nodes.value(it.key()), value.nValue),
                ok, results, nodeName);
        }
        return;
    }
    // Exact integers in, integer semantics out: an address formula never rounds.
    const QString text = substitute(formula, bound);
    ok = true;
    const qint64 value = YVSInterface::ComputeInt(text.toUtf8().constData(), ok);
    if (!ok) {
        YVS_LOG_CRITICAL(QStringLiteral("getValue  failed:%1 compute erro,formula:%2.msg:%3")
                             .arg(nodeName, text, QString::fromUtf8(YVSInterface::GetCalculatorErro())));
        return;
    }
    _FORMULA_RESULT_ r;
    // The formula is stored as the document has it; the values used are found in the variables
    // text.
    r.strFormula = formula;
    r.strVariables = variables;
    r.nValue = value;
    results.append(r);
}

// Collects what a converter needs before any register word is converted. Variables other than the
// register are resolved here, so converterFromText() needs no camera access. The converter is
// reset first and may be reused, but its contents count only when true is returned.
bool FeatureNodeEvaluator::prepareConverter(const QDomElement& element, const QDomElement& reg, Converter& converter)
{
    converter = Converter();
    converter.strName = element.attribute(kName);
    const QString regName = reg.attribute(kName);
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString tag = child.tagName();
        if (tag == QLatin1String("pVariable")) {
            ConverterVariable variable;
            variable.strName = child.attribute(kName);
            variable.strNode = child.text();
            if (variable.strName.isEmpty() || variable.strNode.isEmpty()) {
                YVS_LOG_CRITICAL(QStringLiteral("getValue failed:%1 pVariable noname").arg(converter.strName));
                return false;
            }
            if (variable.strNode == regName) {
                // This variable stands for the register being converted. Its value is not known
                // yet, so it is only marked, and converterFromText() turns it into TO.
                variable.bRegister = true;
            } else {
                if (!m_elements.contains(variable.strNode)) {
                    YVS_LOG_CRITICAL(QStringLiteral("getValue failed:pVariable%1 %2 no mapdom")
                                         .arg(variable.strName, variable.strNode));
                    return false;
                }
                // The parameter named element hides the method of the same name, hence this->.
                if (!getIntValue(this->element(variable.strNode), variable.values)) {
                    YVS_LOG_CRITICAL(QStringLiteral("getValue getIntValue failed:%1").arg(variable.strNode));
                    return false;
                }
                if (variable.values.isEmpty()) {
                    YVS_LOG_CRITICAL(
                        QStringLiteral("getValue getIntValue failed:%1 value is empty").arg(variable.strNode));
                    return false;
                }
            }
            converter.variables.append(variable);
        } else if (tag == QLatin1String("FormulaFrom")) {
            converter.strFormulaFrom = child.text();
        } else if (tag == QLatin1String("FormulaTo")) {
            converter.strFormulaTo = child.text();
        }
    }
    // Formulas over FROM and TO alone need no variable: TO is the register word.
    if (converter.strFormulaFrom.isEmpty() || converter.strFormulaTo.isEmpty()) {
        YVS_LOG_CRITICAL(QStringLiteral("getValue  failed:%1 no formula").arg(converter.strName));
        return false;
    }
    return true;
}

// Writes the FROM formula with everything but the register word filled in. TO stays in the text as
// a placeholder, so the same text can serve several words: "TO*K" with K at 10 gives "TO*10".
bool FeatureNodeEvaluator::converterFromText(const Converter& converter, int index, QString* text)
{
    QMap<QString, QString> bound;
    // With two or more variables, counting the register's, index picks the value at that position
    // from each list. A lone variable uses its first value whatever the index is. A list too short
    // for the position fails the call.
    const int at = converter.variables.size() > 1 ? index : 0;
    for (const ConverterVariable& variable : converter.variables) {
        if (variable.bRegister) {
            bound.insert(variable.strName, QStringLiteral("TO"));
            continue;
        }
        if (at >= variable.values.size()) {
            YVS_LOG_CRITICAL(QStringLiteral("getValue  failed:%1 out of size variables:%2")
                                 .arg(converter.strName, variable.strName));
            return false;
        }
        bound.insert(variable.strName, QString::number(variable.values.at(at).nValue));
    }
    *text = substitute(converter.strFormulaFrom, bound);
    return true;
}

// Puts the register word in place of TO and computes in floating point, since converted values may
// have fractions. "TO*0.5" with the word 5 gives "2.500000", always with six decimals. The word is
// used as passed, so any byte swap must be done before the call. *value is left alone on failure.
bool FeatureNodeEvaluator::computeConverter(
    const QString& featureName, const QString& fromText, quint32 word, QString* value)
{
    QMap<QString, QString> to;
    to.insert(QStringLiteral("TO"), QString::number(word));
    bool ok = true;
    const double result = YVSInterface::Compute(substitute(fromText, to).toUtf8().constData(), ok);
    if (!ok) {
        YVS_LOG_CRITICAL(
            QStringLiteral("getValue  failed:%1 compute erro,formula:%2.msg:%3")
                .arg(featureName, fromText.toHtmlEscaped(), QString::fromUtf8(YVSInterface::GetCalculatorErro())));
        return false;
    }
    *value = QString::number(result, 'f', 6);
    return true;
}
