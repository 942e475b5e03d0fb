/*
 * Turns a camera's features into an XML document and applies such a document back to a camera, or
 * only compares the two. The tables given to setTables feed both directions, so they must be in
 * place first; evaluators built on m_mapElements may add entries to it while they look names up.
 * The export makes one walk over that map, storing each feature it keeps as a plain value or as a
 * block of register words. The import repeats whole passes over the document, because one write
 * can unlock or change other features, and ends when a pass neither writes nor fails. Outcomes are
 * left in m_nCheckCode, m_listFailed and m_mapDiffs.
 */
#include "FeatureStreamEngine.h"

#include "FeatureNodeAccess.h"
#include "FeatureNodeEvaluator.h"
#include "FeatureStreamFile.h"
#include "YVCameraControl.h"
#include "YVSInterface.h"
#include "YVSLog.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <QVector>

namespace {

const QString kName = QStringLiteral("Name");

// The node types the export reads as plain values.
bool hasPlainRead(const QString& tag)
{
    // These six tags are the ones readValueText has a branch for, and the two must stay in step. A
    // tag listed only here would fail with code 0 and could end a strict export; one handled only
    // there would be ignored on import.
    static const QStringList types = {QStringLiteral("Boolean"), QStringLiteral("Integer"), QStringLiteral("IntReg"),
        QStringLiteral("Enumeration"), QStringLiteral("Float"), QStringLiteral("StringReg")};
    return types.contains(tag);
}

// A register word of a file: a decimal or 0x-hexadecimal number, nothing else.
bool parseWord(const QString& text, quint32* word)
{
    // The pattern decides what is a number, because the conversion below reports no error. Spaces
    // around the number are accepted, while an empty part, as in "1,,2", is rejected. Being
    // static, the expression is built once and reused for each word.
    static const QRegularExpression number(QStringLiteral("^\\s*(-?[0-9]+|0[xX][0-9A-Fa-f]+)\\s*$"));
    if (!number.match(text).hasMatch())
        return false;
    *word = quint32(YVSInterface::string2Int(text));
    return true;
}

// A missing Streamable child, or a null element from a failed map lookup, gives an empty text and
// so false. The comparison is case-sensitive after trimming: " Yes " counts and "yes" does not.
bool isStreamable(const QDomElement& element)
{
    return element.firstChildElement(QStringLiteral("Streamable")).text().trimmed() == QLatin1String("Yes");
}

} // namespace

// The default list of names to leave out. It is returned by value because importSkipList extends
// its own copy. On export a loaded filter file replaces this list completely rather than adding to
// it.
QStringList FeatureStreamEngine::builtInSkipList()
{
    return {QStringLiteral("GevCurrentIPAddress"), QStringLiteral("GevCurrentSubnetMask"),
        QStringLiteral("GevCurrentDefaultGateway"), QStringLiteral("LUTValueAll"),
        QStringLiteral("GevPersistentIPAddress"), QStringLiteral("GevPersistentSubnetMask"),
        QStringLiteral("GevPersistentDefaultGateway"), QStringLiteral("GevSCDA"),
        QStringLiteral("GevCurrentIPConfigurationDHCP"), QStringLiteral("GevCurrentIPConfigurationPersistentIP"),
        QStringLiteral("GevPAUSEFrameReception")};
}

// Names left out in both directions, whatever filter or skip list is in use. BoardDeviceType and
// DeviceFirmwareVersion still reach the document, but in its header, where checkHeader compares
// them with the camera instead of writing them.
const QStringList& FeatureStreamEngine::fixedSkipNames()
{
    static const QStringList names
        = {QStringLiteral("UserSetDefault"), QStringLiteral("UserSetSelector"), QStringLiteral("DeviceSerialNumber"),
            QStringLiteral("DeviceUserID"), QStringLiteral("BoardDeviceType"), QStringLiteral("DeviceFirmwareVersion")};
    return names;
}

// Separates a node that has no value to give from a call that went wrong. Any code outside this
// set ends an export at once and counts as a failure in an import pass. The test relies on the
// GenICam codes forming one unbroken numeric range.
bool FeatureStreamEngine::isToleratedCode(int nCode)
{
    // Every GenICam node code, from "node not found" to "evaluation failed".
    return nCode == YV_OK || nCode == YV_E_ACCESS || (nCode >= YV_E_GC_NODE_NOT_FOUND && nCode <= YV_E_GC_EVALUATION);
}

// The texts returned are spelled like the filter file names, which are the keys of m_mapFilters.
// An unknown type gives an empty text, which is never a key there, so an export with it uses
// builtInSkipList.
QString FeatureStreamEngine::transportKey(int nTLayerType)
{
    switch (nTLayerType) {
    case 1:
        return QStringLiteral("GigE");
    case 4:
        return QStringLiteral("U3V");
    case 8:
        return QStringLiteral("CL");
    default:
        return QString();
    }
}

void FeatureStreamEngine::loadStreamableFilters()
{
    // Filters are read once and kept for later exports. If no file could be opened the map stays
    // empty, and the next export tries again.
    if (!m_mapFilters.isEmpty())
        return;
    const QString folder = YVSInterface::programDataPath() + QStringLiteral("/Streamable");
    for (const char* transport : {"U3V", "GigE", "CXP", "CL"}) {
        QFile file(QStringLiteral("%1/%2.filter").arg(folder, QLatin1String(transport)));
        // A filter file that cannot be opened is no error: its transport gets no entry, and
        // exportDocument falls back to the built-in list. An empty file is different, since
        // splitting its text still gives a list, with one empty name, and that list replaces the
        // built-in one.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QTextStream stream(&file);
        // Without an explicit codec the text stream would decode with the system locale, and the
        // same file could give different names on different machines.
        stream.setCodec("UTF-8");
        // Names stay as written: no trimming, empty parts kept.
        m_mapFilters.insert(QLatin1String(transport), stream.readAll().split(QLatin1Char(',')));
    }
}

// Replaces all four tables together, since names from one are looked up in the others. The
// containers are copies, so null entries that evaluators add to m_mapElements do not show up in
// the caller's tables.
void FeatureStreamEngine::setTables(const FeatureTables& tables)
{
    m_mapElements = tables.elements;
    m_mapCategories = tables.categories;
    m_listSelectors = tables.selectors;
    m_listFeatureNames = tables.featureNames;
}

// Builds the register form of a feature: one line for each address the register can have, with the
// raw words or, behind a converter, the converted value, the raw word and the formula. It is all
// or nothing: *pBlock is set only after the last address was read, so one failing address drops
// the whole feature and the caller can still try another form.
bool FeatureStreamEngine::exportRegisterFeature(
    FeatureNodeEvaluator& evaluator, const QString& strName, QString* pBlock)
{
    QDomElement converterElement;
    const QDomElement reg = evaluator.getRegNode(m_mapElements.value(strName), &converterElement);
    // No register behind the node (a category, a computed value): nothing to copy.
    if (reg.isNull())
        return false;
    qint64 length = 0;
    if (!evaluator.registerLength(reg, strName, &length))
        return false;
    QString block = FeatureStreamFile::complexBegin(strName, length, reg.attribute(kName));

    QList<_FORMULA_RESULT_> addresses;
    // A streamable feature is kept for every value of its selectors, not only
    // the one they hold now; the import writes each instance at its address.
    evaluator.setAllSelectorValues(isStreamable(m_mapElements.value(strName)));
    const bool addressed = evaluator.getIntRegAddress(reg, addresses);
    // The same evaluator serves every feature of the export, so the switch goes back before any
    // return below. Left on, it would widen the address set of the next features too.
    evaluator.setAllSelectorValues(false);
    if (!addressed || addresses.isEmpty()) {
        YVS_LOG_CRITICAL(QStringLiteral("getIntRegAddress  failed:%1").arg(strName));
        return false;
    }
    QVector<quint32> words;
    if (!FeatureNodeEvaluator::allocateWords(length, &words)) {
        YVS_LOG_CRITICAL(QStringLiteral("malloc size  failed:%1 size:%2").arg(strName).arg(length));
        return false;
    }
    FeatureNodeEvaluator::Converter converter;
    const bool hasConverter = !converterElement.isNull();
    if (hasConverter && !evaluator.prepareConverter(converterElement, reg, converter))
        return false;

    // Only a register of exactly 4 bytes is swapped; longer ones keep their words as read. On a
    // little-endian host the big-endian bytes 00 00 00 05 arrive as the word 0x05000000, and
    // swap32 turns it into 5.
    const bool swap = evaluator.isBigEndian() && length == 4;
    for (int i = 0; i < addresses.size(); ++i) {
        const _FORMULA_RESULT_& address = addresses.at(i);
        // The buffer is shared by all addresses, so it is cleared before each read. For a length
        // of 6 there are two words, and the last two bytes of the second must not carry anything
        // over from the address before.
        words.fill(0u);
        bool rebuilt = false;
        if (!evaluator.readRegister(address.nValue, words.data(), length, &rebuilt)) {
            YVS_LOG_CRITICAL(
                QStringLiteral("Create RegAddress  failed:%1 addr:%2 formula:%3 variables:%4")
                    .arg(strName, QString::number(address.nValue), address.strFormula, address.strVariables));
            return false;
        }
        if (!hasConverter) {
            block += FeatureStreamFile::regValueLine(
                address.nValue, address.strVariables, FeatureNodeEvaluator::wordsText(words.constData(), length, swap));
            continue;
        }
        QString from;
        // Addresses and variable values run in parallel: the address at index i belongs to the
        // variables' values at index i. With three selector values, i = 2 builds the formula from
        // the third value of each variable.
        if (!evaluator.converterFromText(converter, i, &from))
            return false;
        const quint32 word = swap ? FeatureNodeEvaluator::swap32(words.at(0)) : words.at(0);
        QString value;
        if (!FeatureNodeEvaluator::computeConverter(strName, from, word, &value))
            return false;
        // Both forms are stored because the import needs both: it compares and writes the raw
        // word, and uses the converted value and the formula only to show a difference.
        block += FeatureStreamFile::regValueConverterLine(
            address.nValue, address.strVariables, value, QString::number(word), from);
    }
    block += FeatureStreamFile::complexEnd();
    *pBlock = block;
    return true;
}

// Gets the firmware text, with a camera that lacks the node counted as success and an empty text.
// False means the node exists, or may exist, but could not be read; export and header check both
// stop on that rather than work with an unknown version.
bool FeatureStreamEngine::readFirmwareVersion(FeatureNodeAccess& access, QString* firmware)
{
    const QString name = QStringLiteral("DeviceFirmwareVersion");
    int code = 0;
    if (access.getString(name, firmware, &code, true))
        return true;
    firmware->clear();
    if (code == YV_E_GC_NODE_NOT_FOUND)
        return true;
    // An access check before the read gives no code of its own: ask the description.
    access.accessMode(name, &code);
    return code == YV_E_GC_NODE_NOT_FOUND;
}

// Assembles the whole document in a local string and sets *out only at the end, so a failed or
// stopped export leaves the caller's text as it was. Returns false on a stop request, on a code
// that isToleratedCode rejects, and, in strict mode, on a plain value whose failure nothing
// explains.
bool FeatureStreamEngine::exportDocument(
    FeatureNodeAccess& access, bool bigEndian, const QString& model, const QString& transport, QString* out)
{
    loadStreamableFilters();
    QString firmware;
    if (!readFirmwareVersion(access, &firmware)) {
        YVS_LOG_CRITICAL(QStringLiteral("Get XML_NODE_FIRMWARE failed."));
        return false;
    }
    _YVCC_INTVALUE_EX_T board{};
    int boardCode = 0;
    const bool hasBoard
        = access.getInteger(QStringLiteral("BoardDeviceType"), &board, &boardCode, true) && boardCode == 0;
    // A missing board type only makes the header go without it. A strict export accepts that just
    // when the camera has no such node or unreadableByDesign can explain the failed read.
    if (!hasBoard && m_bStrictExport) {
        const QDomElement element = m_mapElements.value(QStringLiteral("BoardDeviceType"));
        if (!isToleratedCode(boardCode) || (!element.isNull() && !unreadableByDesign(access, element, boardCode))) {
            YVS_LOG_CRITICAL(QStringLiteral("The camera could not be asked for BoardDeviceType."));
            return false;
        }
    }
    QString document
        = FeatureStreamFile::header(YVSInterface::softwareVersion(), firmware, model, hasBoard, board.nCurValue);

    const QStringList skipList = m_mapFilters.contains(transport) ? m_mapFilters.value(transport) : builtInSkipList();
    const QSet<QString> names(m_listFeatureNames.begin(), m_listFeatureNames.end());

    FeatureNodeEvaluator evaluator(m_mapElements, m_listSelectors, bigEndian, &access);
    QStringList leftOut;
    // Lookups add entries to the map while it is walked: walk by key, never by iterator.
    bool first = true;
    QString key;
    // Each round looks up the first key after the last one handled, so it holds no iterator across
    // the insertions. An entry added behind the current key is not visited; one added ahead of it
    // is, and then has to pass the name filter below like the others.
    while (true) {
        const QMap<QString, QDomElement>::const_iterator it = first
            ? m_mapElements.constBegin()
            : QMap<QString, QDomElement>::const_iterator(m_mapElements.upperBound(key));
        if (it == m_mapElements.constEnd())
            break;
        first = false;
        key = it.key();
        const QDomElement element = it.value();
        if (stopped())
            return false;
        const QString name = element.attribute(kName);
        const QString tag = element.tagName();
        // The name comes from the element, not from the map key, so a null entry added by a lookup
        // has an empty name here. The tests need no camera access, so excluded features cost no
        // reads.
        if (!names.contains(name) || fixedSkipNames().contains(name)
            || FeatureNodeEvaluator::isSkippedFeature(name, skipList, m_mapElements) || tag == QLatin1String("Command")
            || tag == QLatin1String("Category"))
            continue;

        QString block;
        // The register form comes first when collectSelectors returns true, because a single plain
        // value would hold only the instance selected at the moment. If it cannot be built, the
        // feature falls through to the plain read.
        if (evaluator.collectSelectors(name) && exportRegisterFeature(evaluator, name, &block)) {
            document += block;
            continue;
        }
        QString value;
        int code = 0;
        if (readValueText(access, tag, name, &value, &code)) {
            document += FeatureStreamFile::featureBlock(name, tag, value);
            continue;
        }
        if (!isToleratedCode(code))
            return false;
        // Only the plain types are held to this rule. For other tags readValueText fails with code
        // 0 without asking the camera, which says nothing about the connection, so they go
        // straight on to the register form.
        if (m_bStrictExport && hasPlainRead(tag) && !unreadableByDesign(access, element, code)) {
            YVS_LOG_CRITICAL(QStringLiteral("The camera could not be asked for %1: the export ends.").arg(name));
            return false;
        }
        // Second chance for a feature without a plain value: its register may still be readable.
        // Failing here is not an error of the export; the name goes into the warning after the
        // loop.
        if (exportRegisterFeature(evaluator, name, &block))
            document += block;
        else
            leftOut << name;
    }
    // One line names what the file does not carry.
    if (!leftOut.isEmpty())
        YVS_LOG_WARN(QStringLiteral("Features without a readable value left out of the export: %1")
                         .arg(leftOut.join(QStringLiteral(", "))));
    document += FeatureStreamFile::footer();
    *out = document;
    return true;
}

// Reads a condition node as a number, whatever its type. The Boolean read is tried only when the
// integer read failed because of the type, so any other error stays a failure and is not mistaken
// for a false condition.
bool FeatureStreamEngine::readCondition(FeatureNodeAccess& access, const QString& name, qint64* value)
{
    _YVCC_INTVALUE_EX_T number{};
    int code = 0;
    if (access.getInteger(name, &number, &code, true)) {
        *value = number.nCurValue;
        return true;
    }
    bool flag = false;
    if (code != YV_E_GC_WRONG_TYPE || !access.getBool(name, &flag, &code, true))
        return false;
    *value = flag ? 1 : 0;
    return true;
}

// Decides whether a failed read is a normal state of the node or a sign of trouble. Code 0 is
// settled by the access mode, "not available" by the node's own conditions, and other codes by
// isToleratedCode. With pIsImplemented reading 1 and pIsAvailable reading 0 the answer is true;
// with both reading 1, or with no condition at all, nothing explains the failure and it is false.
bool FeatureStreamEngine::unreadableByDesign(FeatureNodeAccess& access, const QDomElement& element, int nCode)
{
    int code = nCode;
    if (code == 0) {
        // The read was refused before it was made: the access mode says why.
        const YV_XML_AccessMode mode = access.accessMode(element.attribute(kName), &code);
        if (code != 0)
            return false;
        if (mode == YV_AM_NI || mode == YV_AM_WO)
            return true;
        if (mode != YV_AM_NA)
            return false;
    } else if (code != YV_E_GC_NOT_AVAILABLE) {
        return isToleratedCode(code);
    }
    // Not available: only a condition of the node's own that reads false now says so.
    for (const QString& tag : {QStringLiteral("pIsImplemented"), QStringLiteral("pIsAvailable")}) {
        for (QDomElement condition = element.firstChildElement(tag); !condition.isNull();
             condition = condition.nextSiblingElement(tag)) {
            qint64 value = 0;
            // A condition that cannot be read proves nothing, so the failure counts as unexplained
            // even if a later condition might have read 0.
            if (!readCondition(access, condition.text().trimmed(), &value))
                return false;
            if (value == 0)
                return true;
        }
    }
    return false;
}

// Gives the one text form of a value that export, check and import share. The import compares
// these texts character by character, so a change of format here would make unchanged values in
// existing documents look different. A false result with *code still 0 means the read was not
// made, or the tag has no plain form.
bool FeatureStreamEngine::readValueText(
    FeatureNodeAccess& access, const QString& tag, const QString& name, QString* text, int* code)
{
    *code = 0;
    if (tag == QLatin1String("Boolean")) {
        bool value = false;
        if (!access.getBool(name, &value, code, true))
            return false;
        *text = value ? QStringLiteral("1") : QStringLiteral("0");
        return true;
    }
    if (tag == QLatin1String("Integer") || tag == QLatin1String("IntReg")) {
        _YVCC_INTVALUE_EX_T value{};
        if (!access.getInteger(name, &value, code, true))
            return false;
        *text = QString::number(qint64(value.nCurValue));
        return true;
    }
    if (tag == QLatin1String("Enumeration")) {
        _YVCC_ENUMVALUE_T value{};
        if (!access.getEnum(name, &value, code, true))
            return false;
        *text = QString::number(quint32(value.nCurValue));
        return true;
    }
    if (tag == QLatin1String("Float")) {
        _YVCC_FLOATVALUE_T value{};
        if (!access.getFloat(name, &value, code, true))
            return false;
        *text = FeatureStreamFile::floatText(double(value.fCurValue));
        return true;
    }
    if (tag == QLatin1String("StringReg"))
        return access.getString(name, text, code, true);
    return false;
}

// True only when the camera answered the question and the answer was read-only. An unanswered
// query counts as writable, so the value is still tried instead of being passed over.
bool FeatureStreamEngine::readOnlyNow(FeatureNodeAccess& access, const QString& name)
{
    int code = 0;
    // A mode that cannot be asked for leaves the write to tell.
    return access.accessMode(name, &code) == YV_AM_RO && code == 0;
}

// Differences are grouped by category and keep the order in which they were found. A name without
// a category goes under the default value that the lookup returns.
void FeatureStreamEngine::addDiff(const QString& strName, const FeatureDiffEntry& entry)
{
    m_mapDiffs[m_mapCategories.value(strName)].append(entry);
}

// Handles one plain value: in a check it records the difference, in an import it writes the value
// when it differs. The code returned belongs to the read if nothing was written and to the write
// otherwise; the caller counts it as a failure if it is not tolerated.
int FeatureStreamEngine::checkOrImportValue(const QString& strName, const QString& strType, const QString& strValue,
    FeatureNodeAccess& access, PassState& state)
{
    // An incomplete entry is passed over without being counted. This also means that an empty
    // string value in the document never clears a string on the camera.
    if (strName.isEmpty() || strType.isEmpty() || strValue.isEmpty())
        return 0;
    if (!hasPlainRead(strType))
        return 0;
    QString camera;
    int code = 0;
    const bool read = readValueText(access, strType, strName, &camera, &code);
    if (state.bCheck) {
        // A difference in a value that is read-only now is not reported, since the import would
        // not write it either.
        if (read && camera != strValue && !readOnlyNow(access, strName))
            addDiff(strName, FeatureDiffEntry{strName, strValue, camera});
        else if (!read)
            compareValueByReg(strName, strType, strValue, access, state);
        return code;
    }
    // When the plain read fails, the register behind the feature is compared instead, so a value
    // that is unavailable but already right is not written.
    const bool differs
        = read ? camera != strValue : compareValueByReg(strName, strType, strValue, access, state);
    // A value the camera derives or holds locked is not the file's to set: it
    // is neither written nor counted as refused.
    if (!differs || (read && readOnlyNow(access, strName)))
        return code;

    // A value that is no number of its type is never written: it counts as not taken.
    bool parsed = true;
    // Drops the read's code, so that the result tells only about the write. Otherwise a failed
    // read followed by a good write would still look like a failure.
    code = 0;
    if (strType == QLatin1String("Boolean")) {
        const qint64 value = strValue.toLongLong(&parsed);
        if (parsed) {
            state.wrote(strName);
            access.setBool(strName, value > 0, &code);
        }
    } else if (strType == QLatin1String("Integer") || strType == QLatin1String("IntReg")) {
        const qint64 value = strValue.toLongLong(&parsed);
        if (parsed) {
            state.wrote(strName);
            access.setInteger(strName, value, &code);
        }
    } else if (strType == QLatin1String("Enumeration")) {
        const uint value = strValue.toUInt(&parsed);
        if (parsed) {
            state.wrote(strName);
            access.setEnum(strName, value, &code);
        }
    } else if (strType == QLatin1String("Float")) {
        const float value = strValue.toFloat(&parsed);
        if (parsed) {
            state.wrote(strName);
            access.setFloat(strName, value, &code);
        }
    } else {
        // Only StringReg gets here, as hasPlainRead let no other type past. Any text is
        // acceptable, so there is nothing to parse.
        state.wrote(strName);
        access.setString(strName, strValue, &code);
    }
    if (!parsed) {
        YVS_LOG_CRITICAL(QStringLiteral("setFeatureIntoDevice failed.featureName:%1 value:%2").arg(strName, strValue));
        // Counted here because no write was made and code is still 0, which would tell the caller
        // nothing. The count keeps the import from ending as a success.
        ++state.nFailures;
        state.failed.append(strName);
    }
    return code;
}

// Stands in for a plain read that failed, but only for a node that is not available now; in other
// access modes it answers "no difference", so nothing is written. Whole-number types are compared
// as numbers, so "007" equals "7"; strings and floats are compared as text. Booleans are not
// compared and give false.
bool FeatureStreamEngine::compareValueByReg(const QString& strName, const QString& strType, const QString& strValue,
    FeatureNodeAccess& access, const PassState& state)
{
    if (access.accessMode(strName) != YV_AM_NA)
        return false;
    const QString camera = getValueByReg(strName, access, state.bBigEndian);
    bool differs = false;
    if (strType == QLatin1String("Integer") || strType == QLatin1String("IntReg")
        || strType == QLatin1String("Enumeration"))
        differs = camera.toLongLong() != strValue.toLongLong();
    else if (strType == QLatin1String("StringReg") || strType == QLatin1String("Float"))
        differs = camera != strValue;
    if (differs && state.bCheck)
        addDiff(strName, FeatureDiffEntry{strName, strValue, camera.isEmpty() ? QStringLiteral("/") : camera});
    return differs;
}

// Reads the value straight from the register, along the same steps as exportRegisterFeature but
// for the current selector values only. An empty text means no single value could be found.
QString FeatureStreamEngine::getValueByReg(const QString& strName, FeatureNodeAccess& access, bool bigEndian)
{
    FeatureNodeEvaluator evaluator(m_mapElements, m_listSelectors, bigEndian, &access);
    evaluator.collectSelectors(strName);
    QDomElement converterElement;
    const QDomElement feature = m_mapElements.value(strName);
    const QDomElement reg = evaluator.getRegNode(feature, &converterElement);
    if (reg.isNull()) {
        // A node without a register gives its value when it has exactly one.
        QList<_FORMULA_RESULT_> values;
        if (evaluator.getValue(feature, values) && values.size() == 1)
            return QString::number(values.first().nValue);
        return QString();
    }
    qint64 length = 0;
    if (!evaluator.registerLength(reg, strName, &length))
        return QString();
    QList<_FORMULA_RESULT_> addresses;
    // Exactly one address is required here. With several there would be no telling which instance
    // the document's single value belongs to.
    if (!evaluator.getIntRegAddress(reg, addresses) || addresses.size() != 1) {
        YVS_LOG_CRITICAL(QStringLiteral("getIntRegAddress  failed:%1").arg(strName));
        return QString();
    }
    QVector<quint32> words;
    if (!FeatureNodeEvaluator::allocateWords(length, &words)) {
        YVS_LOG_CRITICAL(QStringLiteral("malloc size  failed:%1 size:%2").arg(strName).arg(length));
        return QString();
    }
    FeatureNodeEvaluator::Converter converter;
    const bool hasConverter = !converterElement.isNull();
    if (hasConverter && !evaluator.prepareConverter(converterElement, reg, converter))
        return QString();
    const _FORMULA_RESULT_& address = addresses.first();
    bool rebuilt = false;
    if (!evaluator.readRegister(address.nValue, words.data(), length, &rebuilt)) {
        YVS_LOG_CRITICAL(QStringLiteral("Create RegAddress  failed:%1 addr:%2 formula:%3 variables:%4")
                             .arg(strName, QString::number(address.nValue), address.strFormula, address.strVariables));
        return QString();
    }
    const bool swap = evaluator.isBigEndian() && length == 4;
    if (!hasConverter)
        return FeatureNodeEvaluator::wordsText(words.constData(), length, swap);
    QString from;
    QString value;
    const quint32 word = swap ? FeatureNodeEvaluator::swap32(words.at(0)) : words.at(0);
    if (!evaluator.converterFromText(converter, 0, &from)
        || !FeatureNodeEvaluator::computeConverter(strName, from, word, &value))
        return QString();
    return value;
}

bool FeatureStreamEngine::isImportSkipped(const QString& strName, const QStringList& skipList) const
{
    return fixedSkipNames().contains(strName)
        || FeatureNodeEvaluator::isSkippedFeature(strName, skipList, m_mapElements);
}

// Adds the two line-rate names unless the camera is a line-scan one, so only line-scan cameras get
// those values from a document.
QStringList FeatureStreamEngine::importSkipList(bool bLineScan)
{
    QStringList skipList = builtInSkipList();
    if (!bLineScan)
        skipList << QStringLiteral("AcquisitionLineRate") << QStringLiteral("AcquisitionLineRateEnable");
    return skipList;
}

// Decides whether the document belongs to this camera. Board type, firmware and model must match,
// or the result is false with kIncompatible. Another software version is only noted in
// m_nCheckCode while the checks go on, so true can come back with kVersionDiffers set.
bool FeatureStreamEngine::checkHeader(FeatureNodeAccess& access, const FeatureStreamFile& stream, const QString& model)
{
    const QDomElement root = stream.root();
    const QString version = root.attribute(QStringLiteral("version"));
    if (version.isEmpty()) {
        m_nCheckCode = kVersionDiffers;
        return false;
    }
    if (version != YVSInterface::softwareVersion())
        m_nCheckCode = kVersionDiffers;

    bool present = false;
    const QString board = stream.headerText(QStringLiteral("BoardDeviceType"), &present);
    // The board type is compared only if the document carries one, because the export leaves it
    // out for a camera that does not give it.
    if (present) {
        _YVCC_INTVALUE_EX_T value{};
        int code = 0;
        if (!access.getInteger(QStringLiteral("BoardDeviceType"), &value, &code, true) || code != 0
            || QString::number(qint64(value.nCurValue)) != board) {
            m_nCheckCode = kIncompatible;
            return false;
        }
    }
    QString firmware;
    if (!readFirmwareVersion(access, &firmware)) {
        m_nCheckCode = kIncompatible;
        YVS_LOG_CRITICAL(QStringLiteral("Get XML_NODE_FIRMWARE failed."));
        return false;
    }
    // The left side of || runs first and sets present, so the order matters. The flag is needed
    // because a camera without a firmware node gives an empty text, and an absent header entry
    // must not pass as equal to it.
    if (stream.headerText(QStringLiteral("DeviceFirmwareVersion"), &present) != firmware || !present) {
        m_nCheckCode = kIncompatible;
        return false;
    }
    if (stream.headerText(QStringLiteral("DeviceModelName"), &present) != model || !present) {
        m_nCheckCode = kIncompatible;
        return false;
    }
    return true;
}

// Runs the passes over the Features element. A check makes one pass; an import goes on until a
// pass has no writes and no failures, or until kLastCycle. If pass 0 ends with 3 writes and pass 1
// with none, and neither had failures, it succeeds with m_nCycles 2 and m_nWrites 3.
bool FeatureStreamEngine::applyFeatureFile(
    const QDomElement& root, FeatureNodeAccess& access, bool bCheck, bool bigEndian, const QStringList& skipList)
{
    m_listFailed.clear();
    // Only a check clears the differences, so those of the last check are still there after an
    // import.
    if (bCheck)
        m_mapDiffs.clear();
    m_nCycles = 0;
    m_nWrites = 0;
    PassState state;
    state.bCheck = bCheck;
    state.bBigEndian = bigEndian;
    const QDomElement features = root.firstChildElement(QStringLiteral("Features"));
    if (features.isNull()) {
        m_nCheckCode = kXmlError;
        return false;
    }
    // Booleans first, then enumerations (selectors and modes), then the values they unlock.
    const QList<QStringList> parts = {{QStringLiteral("Boolean")}, {QStringLiteral("Enumeration")},
        {QStringLiteral("Integer"), QStringLiteral("IntReg"), QStringLiteral("Float"), QStringLiteral("StringReg")}};
    for (state.nPass = 0;; ++state.nPass) {
        state.nWrites = 0;
        state.nFailures = 0;
        // The lists cover a single pass: what was refused early but accepted later must not be
        // reported at the end.
        state.failed.clear();
        state.written.clear();
        // The children are walked once for each group, so the groups keep their order however the
        // document mixes the types. An entry whose type is in no group is never applied.
        for (const QStringList& part : parts) {
            for (QDomElement child = features.firstChildElement(); !child.isNull();
                 child = child.nextSiblingElement()) {
                if (child.tagName() == QLatin1String("ComplexFeature"))
                    continue;
                QString name;
                QString type;
                QString value;
                bool accepted = true;
                for (QDomElement e = child.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
                    if (e.tagName() == QLatin1String("Name")) {
                        name = e.text();
                        if (isImportSkipped(name, skipList)) {
                            accepted = false;
                            break;
                        }
                    } else if (e.tagName() == QLatin1String("Type")) {
                        type = e.text();
                    } else if (e.tagName() == QLatin1String("Value")) {
                        value = e.text();
                    }
                }
                if (!accepted || !part.contains(type))
                    continue;
                const int code = checkOrImportValue(name, type, value, access, state);
                // A stop request is noticed after each value, so the value in progress is finished
                // and the camera keeps what was written before it.
                if (stopped()) {
                    YVS_LOG_CRITICAL(
                        QStringLiteral("setFeatureIntoDevice failed.featureName:%1 value:%2").arg(name, value));
                    m_nCheckCode = kParamError;
                    return false;
                }
                if (!isToleratedCode(code)) {
                    ++state.nFailures;
                    state.failed.append(name);
                }
            }
        }
        // Register blocks follow all plain values of the pass, so their access modes are asked for
        // after the modes and selectors were set.
        for (QDomElement child = features.firstChildElement(QStringLiteral("ComplexFeature")); !child.isNull();
             child = child.nextSiblingElement(QStringLiteral("ComplexFeature")))
            if (!applyRegisterFeature(child, access, state, skipList))
                return false;
        m_nCycles = state.nPass + 1;
        m_nWrites += state.nWrites;

        if (state.nWrites == 0 && state.nFailures == 0)
            return true;
        if (state.bCheck)
            return true;
        if (state.nPass >= kLastCycle) {
            // Values the camera still refuses are no success: name them, and so
            // the values that still differed after ten writes (one out of the
            // node's range is refused with a code that counts as done).
            QStringList refused = state.failed + state.written;
            // The same name can stand in both lists, once for being written and once for being
            // refused.
            refused.removeDuplicates();
            m_listFailed = refused;
            m_nCheckCode = kParamError;
            return false;
        }
    }
}

// Checks a register block against the camera's own description before anything is written: the
// register name, the length and each address must match. If the description gives the addresses
// 256 and 260, a block with 260 alone passes, while one that also names 264 is refused as a whole.
bool FeatureStreamEngine::registerFeatureAgrees(const QDomElement& complex, FeatureNodeAccess& access, bool bBigEndian)
{
    const QString name = complex.attribute(QStringLiteral("name"));
    const QDomElement feature = m_mapElements.value(name);
    if (feature.isNull())
        return false;
    FeatureNodeEvaluator evaluator(m_mapElements, m_listSelectors, bBigEndian, &access);
    // The block may hold an instance for each selector value, so it is compared with all possible
    // addresses. With the current selector values alone, valid instances would be rejected.
    evaluator.setAllSelectorValues(true);
    evaluator.collectSelectors(name);
    QDomElement converter;
    const QDomElement reg = evaluator.getRegNode(feature, &converter);
    qint64 length = 0;
    if (reg.isNull() || reg.attribute(QStringLiteral("Name")) != complex.attribute(QStringLiteral("reg"))
        || !evaluator.registerLength(reg, name, &length)
        || length != YVSInterface::string2Int(complex.attribute(QStringLiteral("len"))))
        return false;
    QList<_FORMULA_RESULT_> addresses;
    if (!evaluator.getIntRegAddress(reg, addresses))
        return false;
    QSet<qint64> known;
    for (const _FORMULA_RESULT_& address : addresses)
        known.insert(address.nValue);
    for (QDomElement value = complex.firstChildElement(QStringLiteral("RegValue")); !value.isNull();
         value = value.nextSiblingElement(QStringLiteral("RegValue")))
        if (!known.contains(YVSInterface::string2Int(value.attribute(QStringLiteral("address")))))
            return false;
    return true;
}

// Checks or writes one register block. The result says whether the run may go on, not whether the
// values were taken: skipped, refused and failed words return true, and those to be retried are
// counted in state. False ends the whole run, with m_nCheckCode and m_listFailed set.
bool FeatureStreamEngine::applyRegisterFeature(
    const QDomElement& complex, FeatureNodeAccess& access, PassState& state, const QStringList& skipList)
{
    const QString name = complex.attribute(QStringLiteral("name"));
    const QString reg = complex.attribute(QStringLiteral("reg"));
    if (isImportSkipped(name, skipList))
        return true;
    if (!reg.isEmpty()) {
        int code = 0;
        // The mode is asked for the register node, not for the feature. A register that cannot be
        // written now is passed over without a failure, and a later pass asks again.
        const YV_XML_AccessMode mode = access.accessMode(reg, &code);
        if (code != 0 || (mode != YV_AM_WO && mode != YV_AM_RW))
            return true;
    }
    const QString lenText = complex.attribute(QStringLiteral("len"));
    const qint64 length = YVSInterface::string2Int(lenText);
    if (lenText.isEmpty() || length <= 0) {
        YVS_LOG_CRITICAL(QStringLiteral("Import %1 failed. no value len").arg(name));
        m_nCheckCode = kParamError;
        m_listFailed = QStringList{name};
        return false;
    }
    // A file's register reaches the camera only where the camera's own document agrees.
    if (!registerFeatureAgrees(complex, access, state.bBigEndian)) {
        YVS_LOG_CRITICAL(QStringLiteral("Import %1 refused: the camera's document gives no such register").arg(name));
        return true;
    }
    QVector<quint32> words;
    if (!FeatureNodeEvaluator::allocateWords(length, &words)) {
        YVS_LOG_CRITICAL(QStringLiteral("Import %1 failed.malloc %2 failed.").arg(name).arg(length));
        m_nCheckCode = kParamError;
        m_listFailed = QStringList{name};
        return false;
    }
    const bool swap = state.bBigEndian && length == 4;
    FeatureNodeEvaluator evaluator(m_mapElements, m_listSelectors, state.bBigEndian, &access);

    for (QDomElement value = complex.firstChildElement(QStringLiteral("RegValue")); !value.isNull();
         value = value.nextSiblingElement(QStringLiteral("RegValue"))) {
        const QString addressText = value.attribute(QStringLiteral("address"));
        const QString text = value.text();
        if (addressText.isEmpty() || text.isEmpty()) {
            m_nCheckCode = kParamError;
            m_listFailed = QStringList{name};
            return false;
        }
        const qint64 address = YVSInterface::string2Int(addressText);
        const bool aligned = address % 4 == 0;
        const bool hasTo = value.hasAttribute(QStringLiteral("to"));
        const QString to = value.attribute(QStringLiteral("to"));
        const QString failed = QStringLiteral("SetValueFromReg  failed:%1 addr:%2").arg(name, addressText);
        words.fill(0u);
        bool rebuilt = false;
        const bool read = evaluator.readRegister(address, words.data(), length, &rebuilt);
        const QString current = FeatureNodeEvaluator::wordsText(words.constData(), length, swap);

        if (state.bCheck) {
            if (!read) {
                YVS_LOG_CRITICAL(failed);
                m_nCheckCode = kParamError;
                m_listFailed = QStringList{name};
                return false;
            }
            // One block can hold several instances of a feature, so the variables are added to the
            // label to tell them apart.
            const QString label = name + value.attribute(QStringLiteral("variables"));
            if (hasTo) {
                // Equal raw words settle it without any calculation. If they differ, the converted
                // values are compared, so two words that give the same value to six decimals are
                // not shown as a difference.
                if (current == to)
                    continue;
                const quint32 word = swap ? FeatureNodeEvaluator::swap32(words.at(0)) : words.at(0);
                QString computed;
                if (!FeatureNodeEvaluator::computeConverter(
                        name, value.attribute(QStringLiteral("from")), word, &computed))
                    computed = current;
                if (computed != text)
                    addDiff(name, FeatureDiffEntry{label, text, computed});
            } else if (current != text) {
                // Up to 4 bytes the text is a single number and is shown in hexadecimal. Longer
                // registers have a list such as "1,2", which does not convert to one number and is
                // shown as it stands.
                if (length <= 4)
                    addDiff(name,
                        FeatureDiffEntry{label, YVSInterface::Int2HexNumberQString(int(text.toUInt())),
                            YVSInterface::Int2HexNumberQString(int(current.toUInt()))});
                else
                    addDiff(name, FeatureDiffEntry{label, text, current});
            }
            continue;
        }

        if (!read)
            YVS_LOG_CRITICAL(failed);
        // A failed read counts as different, so a write-only register is still written. With a
        // converter the raw word in "to" decides, because that is what the write below sends.
        const bool differs = !read || (hasTo ? current != to : current != text);
        if (!differs)
            continue;
        // A word off the 4-byte grid is never written: its two halves belong to
        // the neighbouring registers. Differing, it is not taken.
        if (!aligned) {
            YVS_LOG_CRITICAL(failed);
            ++state.nFailures;
            state.failed.append(name);
            continue;
        }
        bool parsed = true;
        if (hasTo) {
            quint32 word = 0;
            parsed = parseWord(to, &word);
            // The document holds the word as a number, so it is swapped back into the camera's
            // byte order before the write. Swapping twice restores the word: 5 becomes 0x05000000
            // again.
            words[0] = swap ? FeatureNodeEvaluator::swap32(word) : word;
        } else {
            const QStringList parts = text.split(QLatin1Char(','));
            // The index stays within both lists, so three numbers for a register of 8 bytes fill
            // its two words and the third is ignored. The loop also ends at the first damaged
            // number.
            for (int i = 0; i < parts.size() && i < words.size() && parsed; ++i) {
                quint32 word = 0;
                parsed = parseWord(parts.at(i), &word);
                words[i] = swap ? FeatureNodeEvaluator::swap32(word) : word;
            }
        }
        if (!parsed) {
            // A damaged word is never written.
            YVS_LOG_CRITICAL(failed);
            ++state.nFailures;
            state.failed.append(name);
            continue;
        }
        state.wrote(name);
        int64_t at = address;
        if (access.writeMemory(at, words.constData(), length))
            continue;
        YVS_LOG_CRITICAL(failed);
        bool counts = true;
        // In the first pass a refused write always counts, since a later one may succeed. From the
        // second pass on it is dropped if the camera already holds the word, or if the feature is
        // no longer writable; otherwise such a register would keep the import from ever finishing
        // cleanly.
        if (state.nPass > 0) {
            quint32 back = 0;
            // Both words are in the camera's byte order here, so they are compared without a swap.
            if (length == 4 && access.readMemory(at, &back, 4) && back == words.at(0))
                counts = false;
            else {
                const YV_XML_AccessMode mode = access.accessMode(name);
                counts = mode == YV_AM_WO || mode == YV_AM_RW;
            }
        }
        if (counts) {
            ++state.nFailures;
            state.failed.append(name);
        }
    }
    return true;
}
