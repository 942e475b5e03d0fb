// Camera values of the check and import passes: the typed reads and sets of
// simple features, and the register fallback for features that are not available.
#include "YVSFeatureImExThread.h"

#include "FeatureNodeEvaluator.h"
#include "FeatureStreamFile.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "YVSLog.h"

#include <QVector>

// The value text of a simple feature; false with *code set when the read failed.
bool YVSFeatureImExThread::readValueText(
    QCameraTask* pTask, const QString& tag, const QString& name, QString* text, int* code)
{
    *code = 0;
    // Values are compared as text, so each branch must spell a value as the file does; a Boolean
    // is "1" or "0", not "true" or "false".
    if (tag == QLatin1String("Boolean")) {
        bool value = false;
        if (!pTask->GetBoolNodeValue(name, &value, code, true))
            return false;
        *text = value ? QStringLiteral("1") : QStringLiteral("0");
        return true;
    }
    if (tag == QLatin1String("Integer") || tag == QLatin1String("IntReg")) {
        _YVCC_INTVALUE_EX_T value{};
        if (!pTask->GetIntegerNodeValue(name, &value, code, true))
            return false;
        *text = QString::number(qint64(value.nCurValue));
        return true;
    }
    if (tag == QLatin1String("Enumeration")) {
        // Printed as an unsigned 32-bit number, so an entry with the top bit set does not come out
        // negative.
        _YVCC_ENUMVALUE_T value{};
        if (!pTask->GetEnumNodeValue(name, &value, code, true))
            return false;
        *text = QString::number(quint32(value.nCurValue));
        return true;
    }
    // Text comparison would tell "0.1" from "0.10", so the number goes through the shared
    // floatText() format.
    if (tag == QLatin1String("Float")) {
        _YVCC_FLOATVALUE_T value{};
        if (!pTask->GetFloatNodeValue(name, &value, code, true))
            return false;
        *text = FeatureStreamFile::floatText(double(value.fCurValue));
        return true;
    }
    if (tag == QLatin1String("StringReg")) {
        return pTask->GetStringNodeValue(name, *text, nullptr, code, true);
    }
    // An unknown tag fails with the code still 0, so the code alone does not show it.
    return false;
}

void YVSFeatureImExThread::addDiff(const QString& strName, const FeatureDiffEntry& entry)
{
    // The first entry of a category creates its list. A feature without a category is filed under
    // an empty key instead of being lost.
    m_mapDiffs[m_mapCategories.value(strName)].append(entry);
}

// Returns the code of the last read or set, which applyFeatureFile() uses to count failures. An
// empty name, type or value gives 0 and leaves the camera alone, so an empty string in a file does
// not clear a StringReg feature.
int YVSFeatureImExThread::checkOrImportValue(const QString& strName, const QString& strType, const QString& strValue,
    QCameraBasicTask* pBasic, QCameraTask* pTask, PassState& state)
{
    if (strName.isEmpty() || strType.isEmpty() || strValue.isEmpty())
        return 0;
    static const QStringList types = {QStringLiteral("Boolean"), QStringLiteral("Integer"), QStringLiteral("IntReg"),
        QStringLiteral("Enumeration"), QStringLiteral("Float"), QStringLiteral("StringReg")};
    if (!types.contains(strType))
        return 0;
    QString camera;
    int code = 0;
    const bool read = readValueText(pTask, strType, strName, &camera, &code);
    // A check writes nothing. A readable value is compared directly; after a failed read the
    // register comparison adds the difference itself. The returned code is the one from the read.
    if (state.bCheck) {
        if (read && camera != strValue)
            addDiff(strName, FeatureDiffEntry{strName, strValue, camera});
        else if (!read)
            compareValueByReg(strName, strType, strValue, pBasic, pTask, state);
        return code;
    }
    // The same fallback serves an import. If no difference is found, the read's code is returned,
    // so an intolerable read error still counts as a failure.
    const bool differs
        = read ? camera != strValue : compareValueByReg(strName, strType, strValue, pBasic, pTask, state);
    if (!differs)
        return code;

    // A value that is no number of its type is never written: it counts as not taken.
    bool parsed = true;
    // Drops the code of a failed read, which must not be held against a set that succeeds.
    code = 0;
    if (strType == QLatin1String("Boolean")) {
        // Numbers above 0 mean true; 0 and negative numbers mean false. A word such as "true" does
        // not parse and is not written.
        const qint64 value = strValue.toLongLong(&parsed);
        if (parsed) {
            // Counted before the camera answers, so that another pass reads the value again and
            // confirms it.
            ++state.nWrites;
            pTask->SetBoolNodeValue(strName, value > 0, &code);
        }
    } else if (strType == QLatin1String("Integer") || strType == QLatin1String("IntReg")) {
        const qint64 value = strValue.toLongLong(&parsed);
        if (parsed) {
            ++state.nWrites;
            pTask->SetIntegerNodeValue(strName, value, &code);
        }
    } else if (strType == QLatin1String("Enumeration")) {
        // toUInt() rejects "-1" instead of wrapping it to a large entry value.
        const uint value = strValue.toUInt(&parsed);
        if (parsed) {
            ++state.nWrites;
            pTask->SetEnumNodeValue(strName, value, &code);
        }
    } else if (strType == QLatin1String("Float")) {
        const float value = strValue.toFloat(&parsed);
        if (parsed) {
            ++state.nWrites;
            pTask->SetFloatNodeValue(strName, value, &code);
        }
    } else {
        ++state.nWrites;
        pTask->SetStringNodeValue(strName, strValue, &code);
    }
    // No set call was made and code is still 0, so the failure has to be recorded here; the caller
    // could not see it from the code.
    if (!parsed) {
        YVS_LOG_CRITICAL(QStringLiteral("setFeatureIntoDevice failed.featureName:%1 value:%2").arg(strName, strValue));
        ++state.nFailures;
        state.failed.append(strName);
    }
    return code;
}

bool YVSFeatureImExThread::compareValueByReg(const QString& strName, const QString& strType, const QString& strValue,
    QCameraBasicTask* pBasic, QCameraTask* pTask, const PassState& state)
{
    // The register is consulted only while the camera reports the feature as not available. In
    // other access modes the answer is "no difference", so an import does not write after such a
    // failed read.
    if (pTask->GetNodeAccessMode(strName) != YV_AM_NA)
        return false;
    const QString camera = getValueByReg(strName, pBasic);
    bool differs = false;
    // Whole numbers are compared by value, so "007" equals "7"; strings and floats must match as
    // text. Booleans match neither branch and count as equal.
    if (strType == QLatin1String("Integer") || strType == QLatin1String("IntReg")
        || strType == QLatin1String("Enumeration"))
        differs = camera.toLongLong() != strValue.toLongLong();
    else if (strType == QLatin1String("StringReg") || strType == QLatin1String("Float"))
        differs = camera != strValue;
    // In an import the answer alone matters. In a check, a value that could not be computed is
    // listed as "/".
    if (differs && state.bCheck)
        addDiff(strName, FeatureDiffEntry{strName, strValue, camera.isEmpty() ? QStringLiteral("/") : camera});
    return differs;
}

// Computes a value without the typed read: collect the selectors, find the register node, get its
// length and its single address, read the words, then apply the converter if there is one. A
// failing step gives an empty string.
QString YVSFeatureImExThread::getValueByReg(const QString& strName, QCameraBasicTask* pBasicTask)
{
    QCameraTask* pTask = pBasicTask ? pBasicTask->GetCameraTask() : nullptr;
    if (!pTask)
        return QString();
    FeatureNodeEvaluator evaluator(m_mapElements, m_listSelectors, pBasicTask->GetDeviceType() == 1, pTask);
    // Must come before the node and address are worked out, since both may depend on the
    // selectors.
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
    // More than one address would leave open which one holds the value, so anything but exactly
    // one is refused.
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
    // Prepared before the camera's memory is read, so an unusable converter costs no register
    // access.
    if (hasConverter && !evaluator.prepareConverter(converterElement, reg, converter))
        return QString();
    const _FORMULA_RESULT_& address = addresses.first();
    bool rebuilt = false;
    if (!evaluator.readRegister(address.nValue, words.data(), length, &rebuilt)) {
        YVS_LOG_CRITICAL(QStringLiteral("Create RegAddress  failed:%1 addr:%2 formula:%3 variables:%4")
                             .arg(strName, QString::number(address.nValue), address.strFormula, address.strVariables));
        return QString();
    }
    // Same rule as in the import: four-byte registers of a big-endian camera only. wordsText()
    // takes the raw words with the flag, so they must not be swapped beforehand.
    const bool swap = evaluator.isBigEndian() && length == 4;
    if (!hasConverter)
        return FeatureNodeEvaluator::wordsText(words.constData(), length, swap);
    QString from;
    QString value;
    // The converter works on the first word alone and has no swap flag, so the word is put in
    // order here.
    const quint32 word = swap ? FeatureNodeEvaluator::swap32(words.at(0)) : words.at(0);
    if (!evaluator.converterFromText(converter, 0, &from)
        || !FeatureNodeEvaluator::computeConverter(strName, from, word, &value))
        return QString();
    return value;
}
