// The feature stream jobs of the client: export (types 4 and 6), check and
// import (types 5, 7, 8 and 9) through the shared engine on the camera task.
#include "YVSFeatureImExThread.h"

#include "FeatureNodeAccess.h"
#include "FeatureStreamFile.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"

#include <QFile>

namespace {

// Device type 16 is named by its GenTL text, other types by the engine's key. For example, "gev"
// and "GigEVision" both give "GigE", and a text that matches no test gives "CXP".
QString transportName(QCameraTask* pTask)
{
    if (pTask->GetDeviceType() != 16)
        return FeatureStreamEngine::transportKey(pTask->GetDeviceType());
    const QString text = pTask->GetGenTLTransportType();
    if (text == QLatin1String("U3V"))
        return QStringLiteral("U3V");
    // GenTL names GigE Vision "GEV"; some producers spell it out.
    if (text.compare(QLatin1String("GEV"), Qt::CaseInsensitive) == 0
        || text.contains(QLatin1String("GigE"), Qt::CaseInsensitive))
        return QStringLiteral("GigE");
    return QStringLiteral("CXP");
}

} // namespace

bool YVSFeatureImExThread::onExportFeatureXml()
{
    QCameraBasicTask* pBasic = nullptr;
    QCameraTask* pTask = nullptr;
    if (!lookupCamera(&pBasic, &pTask))
        return false;
    FeatureNodeAccess& access = pTask->GetNodeAccess();
    // The engine gets the flag's address, not its value, so a stopThread() during the job shows
    // through it.
    m_engine.setStopFlag(&m_bStopping);
    QString document;
    if (!m_engine.exportDocument(
            access, pBasic->GetDeviceType() == 1, pBasic->GetModelName(), transportName(pTask), &document))
        return false;
    return writeDocument(document);
}

bool YVSFeatureImExThread::checkorimport_feature_xml(const bool& check)
{
    // Stands until the camera is found, so a failed lookup leaves kNoDevice as the reason.
    m_nCheckCode = kNoDevice;
    QCameraBasicTask* pBasic = nullptr;
    QCameraTask* pTask = nullptr;
    if (!lookupCamera(&pBasic, &pTask))
        return false;
    FeatureNodeAccess& access = pTask->GetNodeAccess();
    m_engine.setStopFlag(&m_bStopping);
    m_engine.setCheckCode(0);

    QString text;
    // Types 5 and 9 carry a path, the others the stream text itself. A file that cannot be opened
    // leaves the text empty, and stream.read() judges that.
    if (m_nThreadType == 5 || m_nThreadType == 9) {
        QFile file(m_strTaskText);
        if (file.open(QIODevice::ReadOnly))
            text = QString::fromUtf8(file.readAll());
    } else {
        text = m_strTaskText;
    }
    FeatureStreamFile stream;
    bool result = false;
    // The header is compared in a check only; an import goes straight to the features. If the
    // header check fails, the result stays false and the engine's code tells why.
    if (!stream.read(text))
        m_engine.setCheckCode(kFileError);
    else if (!check || m_engine.checkHeader(access, stream, pBasic->GetModelName()))
        result = m_engine.applyFeatureFile(stream.root(), access, check, pBasic->GetDeviceType() == 1,
            FeatureStreamEngine::importSkipList(pBasic->_GetDeviceScanType() == 1));
    // Copied on success and failure alike, so read checkCode() together with the result.
    m_nCheckCode = m_engine.checkCode();
    return result;
}

QString YVSFeatureImExThread::getValueByReg(const QString& strName, QCameraBasicTask* pBasicTask)
{
    // A null task or a task without a camera gives an empty string.
    QCameraTask* pTask = pBasicTask ? pBasicTask->GetCameraTask() : nullptr;
    if (!pTask)
        return QString();
    FeatureNodeAccess& access = pTask->GetNodeAccess();
    return m_engine.getValueByReg(strName, access, pBasicTask->GetDeviceType() == 1);
}
