/*
 * The job runs on its own thread: it looks up the camera's task, opens that camera's list file if
 * the shared holder is still empty, then fills the matrix and on/off state from it. A list that
 * cannot be opened leaves the holder null, and the identity matrix with the correction off is
 * used.
 */
#include "YVSCCMUpdateThread.h"

#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "YVSInterface.h"
#include "YVSLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

// Row by row, so the 1024 entries at indices 0, 4 and 8 are the diagonal. Each entry also serves
// as the default for its own missing key.
const int kIdentity[9] = {1024, 0, 0, 0, 1024, 0, 0, 0, 1024};

} // namespace

YVSCCMUpdateThread::YVSCCMUpdateThread(int nCameraID, bool bCameraMode, QSettings** ppSettings, QObject* parent)
    : QThread(parent)
    , m_bCameraMode(bCameraMode)
    , m_nCameraID(nCameraID)
    , m_ppSettings(ppSettings)
{
}

// Replacing separators keeps the serial within one file name: "AB/12" gives "CCMList_AB_12.ini".
QString YVSCCMUpdateThread::listFileName(const QString& strSerial)
{
    QString strName = strSerial;
    for (QChar& ch : strName) {
        const ushort c = ch.unicode();
        const bool bKept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.'
            || c == '_' || c == '-';
        if (!bKept)
            ch = QLatin1Char('_');
    }
    return QStringLiteral("CCMList_%1.ini").arg(strName);
}

// Both paths are absolute and cleaned, so ".." is resolved before the folders are compared as
// text.
QString YVSCCMUpdateThread::listFilePath(const QString& strFolder, const QString& strSerial)
{
    const QString strDir = QDir::cleanPath(QDir(strFolder).absolutePath());
    const QString strPath = QDir::cleanPath(strDir + QLatin1Char('/') + listFileName(strSerial));
    // The serial names a file of the folder, never one elsewhere.
    if (QFileInfo(strPath).absolutePath() != strDir)
        return QString();
    return strPath;
}

void YVSCCMUpdateThread::openList(const QString& strSerial)
{
    const QString strFolder = YVSInterface::userDataPath() + QStringLiteral("/CCMList");
    QDir().mkpath(strFolder);
    const QString strPath = listFilePath(strFolder, strSerial);
    if (strPath.isEmpty()) {
        YVS_LOG_CRITICAL(QStringLiteral("The colour correction list of serial %1 would lie outside %2.")
                             .arg(strSerial, strFolder));
        return;
    }
    // Creating the empty file first brings a failure to light here, with its reason, before any
    // QSettings exists. An empty list then yields the defaults.
    if (!QFileInfo::exists(strPath)) {
        QFile file(strPath);
        if (!file.open(QIODevice::WriteOnly)) {
            YVS_LOG_CRITICAL(
                QStringLiteral("Creating the colour correction list %1 failed: %2").arg(strPath, file.errorString()));
            return;
        }
    }
    auto* pSettings = new QSettings(strPath, QSettings::IniFormat);
    // The editor uses and deletes it on the GUI thread.
    pSettings->moveToThread(QCoreApplication::instance()->thread());
    *m_ppSettings = pSettings;
    m_strPath = strPath;
}

void YVSCCMUpdateThread::run()
{
    // With no task for the camera, the run ends and leaves the members unchanged.
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    QCameraBasicTask* pEntry = pRegistry ? pRegistry->FindCameraTask(m_nCameraID) : nullptr;
    if (!pEntry || !pEntry->GetCameraTask())
        return;
    if (!*m_ppSettings)
        openList(pEntry->GetSerialNumber());
    QSettings* pSettings = *m_ppSettings;
    // Without a file the correction stays off and neutral: zeros would make the image black.
    for (int i = 0; i < 9; ++i) {
        m_nMatrix[i] = pSettings
            ? pSettings->value(QStringLiteral("Common/CCMValue%1").arg(i), kIdentity[i]).toInt()
            : kIdentity[i];
    }
    m_bEnabled = pSettings && pSettings->value(QStringLiteral("Common/CCMEnable"), false).toBool();
}
