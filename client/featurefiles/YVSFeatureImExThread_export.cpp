// The feature stream export of thread types 4 and 6.
#include "YVSFeatureImExThread.h"

#include "FeatureNodeEvaluator.h"
#include "FeatureStreamFile.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "YVSInterface.h"
#include "YVSLog.h"

#include <QSet>
#include <QVector>

namespace {

const QString kName = QStringLiteral("Name");

QString transportName(QCameraTask* pTask)
{
    switch (pTask->GetDeviceType()) {
    case 1:
        return QStringLiteral("GigE");
    case 4:
        return QStringLiteral("U3V");
    case 8:
        return QStringLiteral("CL");
    case 16: {
        const QString text = pTask->GetGenTLTransportType();
        if (text == QLatin1String("U3V"))
            return QStringLiteral("U3V");
        // GenTL names GigE Vision "GEV"; some producers spell it out.
        if (text.compare(QLatin1String("GEV"), Qt::CaseInsensitive) == 0
            || text.contains(QLatin1String("GigE"), Qt::CaseInsensitive))
            return QStringLiteral("GigE");
        return QStringLiteral("CXP");
    }
    default:
        return QString();
    }
}

} // namespace

bool YVSFeatureImExThread::exportRegisterFeature(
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
    if (!evaluator.getIntRegAddress(reg, addresses) || addresses.isEmpty()) {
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

    const bool swap = evaluator.isBigEndian() && length == 4;
    for (int i = 0; i < addresses.size(); ++i) {
        const _FORMULA_RESULT_& address = addresses.at(i);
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
        if (!evaluator.converterFromText(converter, i, &from))
            return false;
        const quint32 word = swap ? FeatureNodeEvaluator::swap32(words.at(0)) : words.at(0);
        QString value;
        if (!FeatureNodeEvaluator::computeConverter(strName, from, word, &value))
            return false;
        block += FeatureStreamFile::regValueConverterLine(
            address.nValue, address.strVariables, value, QString::number(word), from);
    }
    block += FeatureStreamFile::complexEnd();
    *pBlock = block;
    return true;
}

bool YVSFeatureImExThread::onExportFeatureXml()
{
    loadStreamableFilters();
    QCameraBasicTask* pBasic = nullptr;
    QCameraTask* pTask = nullptr;
    if (!lookupCamera(&pBasic, &pTask))
        return false;
    const bool bigEndian = pBasic->GetDeviceType() == 1;

    QString firmware;
    if (!readFirmwareVersion(pTask, &firmware)) {
        YVS_LOG_CRITICAL(QStringLiteral("Get XML_NODE_FIRMWARE failed."));
        return false;
    }
    _YVCC_INTVALUE_EX_T board{};
    int boardCode = 0;
    const bool hasBoard
        = pTask->GetIntegerNodeValue(QStringLiteral("BoardDeviceType"), &board, &boardCode) && boardCode == 0;
    QString document = FeatureStreamFile::header(
        YVSInterface::softwareVersion(), firmware, pBasic->GetModelName(), hasBoard, board.nCurValue);

    const QString transport = transportName(pTask);
    const QStringList skipList = m_mapFilters.contains(transport) ? m_mapFilters.value(transport) : builtInSkipList();
    const QSet<QString> names(m_listFeatureNames.begin(), m_listFeatureNames.end());

    FeatureNodeEvaluator evaluator(m_mapElements, m_listSelectors, bigEndian, pTask);
    QStringList leftOut;
    // Lookups add entries to the map while it is walked: walk by key, never by iterator.
    bool first = true;
    QString key;
    while (true) {
        const QMap<QString, QDomElement>::const_iterator it = first
            ? m_mapElements.constBegin()
            : QMap<QString, QDomElement>::const_iterator(m_mapElements.upperBound(key));
        if (it == m_mapElements.constEnd())
            break;
        first = false;
        key = it.key();
        const QDomElement element = it.value();
        if (m_bStopping)
            return false;
        const QString name = element.attribute(kName);
        const QString tag = element.tagName();
        if (!names.contains(name) || fixedSkipNames().contains(name)
            || FeatureNodeEvaluator::isSkippedFeature(name, skipList, m_mapElements) || tag == QLatin1String("Command")
            || tag == QLatin1String("Category"))
            continue;

        QString block;
        if (evaluator.collectSelectors(name) && exportRegisterFeature(evaluator, name, &block)) {
            document += block;
            continue;
        }
        QString value;
        int code = 0;
        if (readValueText(pTask, tag, name, &value, &code)) {
            document += FeatureStreamFile::featureBlock(name, tag, value);
            continue;
        }
        if (!isToleratedCode(code))
            return false;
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
    return writeDocument(document);
}
