// The check and import passes over a feature stream.
#include "YVSFeatureImExThread.h"

#include "FeatureNodeEvaluator.h"
#include "FeatureStreamFile.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "YVSInterface.h"
#include "YVSLog.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QVector>

namespace {

// The most passes an import makes after its first.
const int kLastPass = 10;

// A register word of a file: a decimal or 0x-hexadecimal number, nothing else.
bool parseWord(const QString& text, quint32* word)
{
    // The pattern guards the conversion: "-5" and "0x1F" pass, while "12ab", "1.5" and an empty
    // text are refused before string2Int() sees them. The cast then keeps the low 32 bits.
    static const QRegularExpression number(QStringLiteral("^\\s*(-?[0-9]+|0[xX][0-9A-Fa-f]+)\\s*$"));
    if (!number.match(text).hasMatch())
        return false;
    *word = quint32(YVSInterface::string2Int(text));
    return true;
}

} // namespace

// A name is skipped when either source says so: the fixed names, or the evaluator's test of the
// skip list against the camera's elements.
bool YVSFeatureImExThread::isImportSkipped(const QString& strName, const QStringList& skipList) const
{
    return fixedSkipNames().contains(strName)
        || FeatureNodeEvaluator::isSkippedFeature(strName, skipList, m_mapElements);
}

bool YVSFeatureImExThread::checkorimport_feature_xml(const bool& check)
{
    // kNoDevice holds until the lookup succeeds and the code is reset to 0, so a missing camera
    // can be told from a bad file.
    m_nCheckCode = kNoDevice;
    m_listFailed.clear();
    QCameraBasicTask* pBasic = nullptr;
    QCameraTask* pTask = nullptr;
    if (!lookupCamera(&pBasic, &pTask))
        return false;
    PassState state;
    state.bCheck = check;
    state.bBigEndian = pBasic->GetDeviceType() == 1;
    m_nCheckCode = 0;
    // An import leaves the differences of the last check in place.
    if (check)
        m_mapDiffs.clear();

    QStringList skipList = builtInSkipList();
    // Unless the scan type is 1, the two line rate features are left out of the check and the
    // import.
    if (pBasic->_GetDeviceScanType() != 1)
        skipList << QStringLiteral("AcquisitionLineRate") << QStringLiteral("AcquisitionLineRateEnable");

    QString text;
    // Types 5 and 9 hold a path; the other types hold the stream text. An unopened file goes on as
    // empty text.
    if (m_nThreadType == 5 || m_nThreadType == 9) {
        QFile file(m_strTaskText);
        if (file.open(QIODevice::ReadOnly))
            text = QString::fromUtf8(file.readAll());
    } else {
        text = m_strTaskText;
    }
    FeatureStreamFile stream;
    if (!stream.read(text)) {
        m_nCheckCode = kFileError;
        return false;
    }
    const QDomElement root = stream.root();

    if (check) {
        const QString version = root.attribute(QStringLiteral("version"));
        // A missing version ends the check. A different one just sets the code and the check goes
        // on, so a true result can come with kVersionDiffers.
        if (version.isEmpty()) {
            m_nCheckCode = kVersionDiffers;
            return false;
        }
        if (version != YVSInterface::softwareVersion())
            m_nCheckCode = kVersionDiffers;

        bool present = false;
        const QString board = stream.headerText(QStringLiteral("BoardDeviceType"), &present);
        // The board type is compared only if the file has it, whereas the firmware and model
        // headers below must be present. The camera's number is compared as decimal text, so "07"
        // does not match 7.
        if (present) {
            _YVCC_INTVALUE_EX_T value{};
            int code = 0;
            if (!pTask->GetIntegerNodeValue(QStringLiteral("BoardDeviceType"), &value, &code) || code != 0
                || QString::number(qint64(value.nCurValue)) != board) {
                m_nCheckCode = kIncompatible;
                return false;
            }
        }
        QString firmware;
        if (!readFirmwareVersion(pTask, &firmware)) {
            m_nCheckCode = kIncompatible;
            YVS_LOG_CRITICAL(QStringLiteral("Get XML_NODE_FIRMWARE failed."));
            return false;
        }
        // headerText() sets present in the left operand, which || evaluates first. With the
        // operands swapped, the flag of the previous header would be tested.
        if (stream.headerText(QStringLiteral("DeviceFirmwareVersion"), &present) != firmware || !present) {
            m_nCheckCode = kIncompatible;
            return false;
        }
        if (stream.headerText(QStringLiteral("DeviceModelName"), &present) != pBasic->GetModelName() || !present) {
            m_nCheckCode = kIncompatible;
            return false;
        }
    }
    state.failed.clear();
    const bool result = applyFeatureFile(root, pBasic, pTask, state, skipList);
    return result;
}

// Repeats whole passes because setting one feature can change or unlock another. If pass 0 writes
// three values and pass 1 finds them all in place, pass 1 has no writes and no failures and the
// import ends with true. A check makes a single pass.
bool YVSFeatureImExThread::applyFeatureFile(const QDomElement& root, QCameraBasicTask* pBasic, QCameraTask* pTask,
    PassState& state, const QStringList& skipList)
{
    const QDomElement features = root.firstChildElement(QStringLiteral("Features"));
    if (features.isNull()) {
        m_nCheckCode = kXmlError;
        return false;
    }
    // Booleans first, then enumerations (selectors and modes), then the values they unlock.
    const QList<QStringList> parts = {{QStringLiteral("Boolean")}, {QStringLiteral("Enumeration")},
        {QStringLiteral("Integer"), QStringLiteral("IntReg"), QStringLiteral("Float"), QStringLiteral("StringReg")}};
    for (state.nPass = 0;; ++state.nPass) {
        // Counters and names start afresh in each pass, so a feature refused in pass 0 but taken
        // in pass 1 is not reported.
        state.nWrites = 0;
        state.nFailures = 0;
        state.failed.clear();
        // The feature list is walked once per part, and file order holds within a part. A type
        // that belongs to no part is passed over in all three walks.
        for (const QStringList& part : parts) {
            for (QDomElement child = features.firstChildElement(); !child.isNull();
                 child = child.nextSiblingElement()) {
                if (child.tagName() == QLatin1String("ComplexFeature"))
                    continue;
                QString name;
                QString type;
                QString value;
                bool accepted = true;
                // The fields are gathered first, so Name, Type and Value may come in any order. A
                // skipped name ends the gathering at once.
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
                const int code = checkOrImportValue(name, type, value, pBasic, pTask, state);
                // The stop flag is looked at after each value, not before it, so a value in hand
                // is finished. A stopped pass ends as kParamError.
                if (m_bStopping) {
                    YVS_LOG_CRITICAL(
                        QStringLiteral("setFeatureIntoDevice failed.featureName:%1 value:%2").arg(name, value));
                    m_nCheckCode = kParamError;
                    return false;
                }
                // A tolerated code is not held against the feature. The others count as failures,
                // which makes an import try again.
                if (!isToleratedCode(code)) {
                    ++state.nFailures;
                    state.failed.append(name);
                }
            }
        }
        // Register features follow the simple ones, so selectors and modes are already set. A
        // false result here ends the whole job, not just this feature.
        for (QDomElement child = features.firstChildElement(QStringLiteral("ComplexFeature")); !child.isNull();
             child = child.nextSiblingElement(QStringLiteral("ComplexFeature")))
            if (!applyRegisterFeature(child, pTask, state, skipList))
                return false;

        if (state.nWrites == 0 && state.nFailures == 0)
            return true;
        // Differences and failed reads do not make a check fail; the caller finds the differences
        // in the diff list.
        if (state.bCheck)
            return true;
        // Passes run from 0 to 10, so there are at most eleven. Reaching the last one with writes
        // but no failures is a success: a register that cannot be read back is written in each
        // pass and would otherwise keep the loop going.
        if (state.nPass >= kLastPass) {
            // Values the camera still refuses are no success: name them.
            if (state.nFailures > 0) {
                // A feature with several refused addresses was added once for each.
                state.failed.removeDuplicates();
                m_listFailed = state.failed;
                m_nCheckCode = kParamError;
                return false;
            }
            return true;
        }
    }
}

// Works out the register from the camera's own elements and compares name, length and addresses
// with the file. One address outside the computed set rejects the whole feature. For example, with
// computed addresses 256 and 260, a file entry for 264 gives false.
bool YVSFeatureImExThread::registerFeatureAgrees(const QDomElement& complex, QCameraTask* pTask, bool bBigEndian)
{
    const QString name = complex.attribute(QStringLiteral("name"));
    const QDomElement feature = m_mapElements.value(name);
    if (feature.isNull())
        return false;
    FeatureNodeEvaluator evaluator(m_mapElements, m_listSelectors, bBigEndian, pTask);
    // One feature can list several addresses, so all selector values are requested, and this is
    // set before the selectors are collected.
    evaluator.setAllSelectorValues(true);
    evaluator.collectSelectors(name);
    QDomElement converter;
    const QDomElement reg = evaluator.getRegNode(feature, &converter);
    qint64 length = 0;
    // The null test comes first, so the later terms work on a real register element.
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

// True means carry on with the next feature, even if this one was skipped or some of its words
// were refused. False is kept for malformed entries and failed allocation, and in a check also for
// a failed read; it ends the job with kParamError.
bool YVSFeatureImExThread::applyRegisterFeature(
    const QDomElement& complex, QCameraTask* pTask, PassState& state, const QStringList& skipList)
{
    const QString name = complex.attribute(QStringLiteral("name"));
    const QString reg = complex.attribute(QStringLiteral("reg"));
    if (isImportSkipped(name, skipList))
        return true;
    // A register that is neither write-only nor read-write is passed over quietly, in a check as
    // well as in an import.
    if (!reg.isEmpty()) {
        int code = 0;
        const YV_XML_AccessMode mode = pTask->GetNodeAccessMode(reg, &code);
        if (code != 0 || (mode != YV_AM_WO && mode != YV_AM_RW))
            return true;
    }
    const QString lenText = complex.attribute(QStringLiteral("len"));
    const qint64 length = YVSInterface::string2Int(lenText);
    if (lenText.isEmpty() || length <= 0) {
        YVS_LOG_CRITICAL(QStringLiteral("Import %1 failed. no value len").arg(name));
        m_nCheckCode = kParamError;
        return false;
    }
    // A file's register reaches the camera only where the camera's own document agrees.
    if (!registerFeatureAgrees(complex, pTask, state.bBigEndian)) {
        YVS_LOG_CRITICAL(QStringLiteral("Import %1 refused: the camera's document gives no such register").arg(name));
        return true;
    }
    QVector<quint32> words;
    if (!FeatureNodeEvaluator::allocateWords(length, &words)) {
        YVS_LOG_CRITICAL(QStringLiteral("Import %1 failed.malloc %2 failed.").arg(name).arg(length));
        m_nCheckCode = kParamError;
        return false;
    }
    // Only four-byte registers of a big-endian camera are swapped. Longer ones keep the byte order
    // in which they were read.
    const bool swap = state.bBigEndian && length == 4;
    FeatureNodeEvaluator evaluator(m_mapElements, m_listSelectors, state.bBigEndian, pTask);

    for (QDomElement value = complex.firstChildElement(QStringLiteral("RegValue")); !value.isNull();
         value = value.nextSiblingElement(QStringLiteral("RegValue"))) {
        const QString addressText = value.attribute(QStringLiteral("address"));
        const QString text = value.text();
        // One entry without an address or a value ends the job. Entries written before it stay
        // written.
        if (addressText.isEmpty() || text.isEmpty()) {
            m_nCheckCode = kParamError;
            return false;
        }
        const qint64 address = YVSInterface::string2Int(addressText);
        const bool aligned = address % 4 == 0;
        const bool hasTo = value.hasAttribute(QStringLiteral("to"));
        const QString to = value.attribute(QStringLiteral("to"));
        const QString failed = QStringLiteral("SetValueFromReg  failed:%1 addr:%2").arg(name, addressText);
        // The buffer is shared by all entries, so it is cleared first; words of the previous
        // address must not pass for this one's after a failed read.
        words.fill(0u);
        bool rebuilt = false;
        const bool read = evaluator.readRegister(address, words.data(), length, &rebuilt);
        const QString current = FeatureNodeEvaluator::wordsText(words.constData(), length, swap);

        if (state.bCheck) {
            if (!read) {
                YVS_LOG_CRITICAL(failed);
                m_nCheckCode = kParamError;
                return false;
            }
            const QString label = name + value.attribute(QStringLiteral("variables"));
            // With a "to" attribute, that holds the raw register value and the element's text the
            // converted one. Equal raw values settle the matter without running the converter.
            if (hasTo) {
                if (current == to)
                    continue;
                const quint32 word = swap ? FeatureNodeEvaluator::swap32(words.at(0)) : words.at(0);
                QString computed;
                // If the conversion fails, the raw text stands in for the camera's value. If it
                // succeeds, two different raw values may still convert to the same text, and then
                // no difference is listed.
                if (!FeatureNodeEvaluator::computeConverter(
                        name, value.attribute(QStringLiteral("from")), word, &computed))
                    computed = current;
                if (computed != text)
                    addDiff(name, FeatureDiffEntry{label, text, computed});
            } else if (current != text) {
                if (length <= 4)
                    addDiff(name,
                        FeatureDiffEntry{label, YVSInterface::Int2HexNumberQString(int(text.toUInt())),
                            YVSInterface::Int2HexNumberQString(int(current.toUInt()))});
                else
                    addDiff(name, FeatureDiffEntry{label, text, current});
            }
            continue;
        }

        // Words off the 4-byte grid are compared, never written.
        if (!aligned)
            continue;
        if (!read)
            YVS_LOG_CRITICAL(failed);
        // An unreadable register counts as different, so it is still written. Skipping equal
        // values is what lets the passes come to an end.
        const bool differs = !read || (hasTo ? current != to : current != text);
        if (!differs)
            continue;
        bool parsed = true;
        if (hasTo) {
            // The raw value from "to" is written, not the converted text, and it fills the first
            // word only.
            quint32 word = 0;
            parsed = parseWord(to, &word);
            words[0] = swap ? FeatureNodeEvaluator::swap32(word) : word;
        } else {
            const QStringList parts = text.split(QLatin1Char(','));
            // Surplus words in the file are ignored. If the file gives fewer than the register
            // holds, the rest keep what was just read: with "5" for a two-word register, the
            // second word goes back unchanged.
            for (int i = 0; i < parts.size() && i < words.size() && parsed; ++i) {
                quint32 word = 0;
                parsed = parseWord(parts.at(i), &word);
                words[i] = swap ? FeatureNodeEvaluator::swap32(word) : word;
            }
        }
        if (!parsed) {
            // A damaged word is never written.
            YVS_LOG_CRITICAL(failed);
            // Counted as a failure but not as a write. The feature's other addresses are still
            // handled.
            ++state.nFailures;
            state.failed.append(name);
            continue;
        }
        // Attempts are counted, not successes, so a refusal forgiven below still leads to another
        // pass.
        ++state.nWrites;
        int64_t at = address;
        if (pTask->WriteMemory(&at, words.constData(), length))
            continue;
        YVS_LOG_CRITICAL(failed);
        bool counts = true;
        // In the first pass each refused write counts. Later it is forgiven if the register
        // already holds the word, or if the feature is not writable at the moment. The word read
        // back is compared unswapped, since words[0] is already in the camera's order.
        if (state.nPass > 0) {
            quint32 back = 0;
            if (length == 4 && pTask->ReadMemory(&at, &back, 4) && back == words.at(0))
                counts = false;
            else {
                const YV_XML_AccessMode mode = pTask->GetNodeAccessMode(name);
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
