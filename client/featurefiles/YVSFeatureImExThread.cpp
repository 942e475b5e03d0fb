/*
 * Runs one feature-file job per thread start, picked by a type number: save or load the SDK's own
 * file, or export, check or import a feature stream. The caller sets the type and text while the
 * thread is idle, then starts it; run() calls the job, which finds the camera by its id, and the
 * end signal carries the result. The text is a path for some types and the content itself for
 * others. Cameras share bag files, so appends take one lock and a failed append is rolled back.
 */
#include "YVSFeatureImExThread.h"

#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "YVSInterface.h"
#include "YVSLog.h"
#include "tqos/diskspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSaveFile>

namespace {

// Serialises every append to a feature bag file: several cameras' threads append to one file.
QMutex g_bagLock;

// A written file must leave more than this free where it lives.
const qint64 kMinFreeBytes = 1024;

// The folder is measured, not the file, so the path need not exist yet. Exactly 1024 free bytes
// are too few, 1025 are enough.
bool enoughSpaceAt(const QString& path)
{
    const qint64 free = tqos::availableDiskBytes(QFileInfo(path).absolutePath());
    // Space that cannot be told counts as enough.
    return free < 0 || free > kMinFreeBytes;
}

} // namespace

// A bag block is this separator, the serial number, the second separator, then the content.
const QString YVSFeatureImExThread::kBagSeparatorFirst = QStringLiteral("\r\n7d93cf56-39fb-424b-94d0-1d10f6057f2f\r\n");
const QString YVSFeatureImExThread::kBagSeparatorSecond
    = QStringLiteral("\r\n34be7aa9-f6a1-4a50-9edf-8205286ad0c9\r\n");

YVSFeatureImExThread::YVSFeatureImExThread(int nCameraId, QObject* parent)
    : QThread(parent)
    , m_nCameraId(nCameraId)
{
}

YVSFeatureImExThread::~YVSFeatureImExThread()
{
    // run() has no event loop that quit() could end, so the flag is what asks a job to finish
    // early; wait() then keeps the object alive until run() has returned.
    m_bStopping = true;
    quit();
    wait();
    m_bStopping = false;
}

void YVSFeatureImExThread::setTask(int nType, const QString& strText)
{
    // The job reads both members without a lock, so they change only while the thread is idle. A
    // call during a run is dropped without notice.
    if (isRunning())
        return;
    m_nThreadType = nType;
    m_strTaskText = strText;
}

bool YVSFeatureImExThread::setThreadType(int nType)
{
    const bool running = isRunning();
    if (!running)
        m_nThreadType = nType;
    return running;
}

bool YVSFeatureImExThread::stopThread()
{
    m_bStopping = true;
    quit();
    // Blocks without a time limit. The flag is lowered only afterwards, or the next start would
    // count as stopped.
    const bool ended = wait();
    m_bStopping = false;
    return ended;
}

// The camera id in the name keeps the threads of different cameras off each other's file.
QString YVSFeatureImExThread::tempFilePath() const
{
    return YVSInterface::userDataPath() + QStringLiteral("/FeatureBagTempFile_%1").arg(m_nCameraId);
}

void YVSFeatureImExThread::run()
{
    // The cast turns a negative type into a huge number, -1 into 4294967295, so one comparison
    // refuses both ends. Such a run ends without a signal.
    if (unsigned(m_nThreadType) > 9u)
        return;
    bool result = false;
    switch (m_nThreadType) {
    case 1:
    case 3:
        result = onLoadFeatures();
        break;
    case 4:
    case 6:
        result = onExportFeatureXml();
        break;
    case 5:
    case 7:
        result = checkorimport_feature_xml(false);
        break;
    case 8:
    case 9:
        result = checkorimport_feature_xml(true);
        break;
    // Types 0 and 2 arrive here.
    default:
        result = onSaveFeatures();
        break;
    }
    // A stopped job stays silent, so nobody may wait for its signal after stopThread().
    if (!m_bStopping)
        emit SigEndFeatureImExThread(m_nThreadType, result);
}

// Use the pointers only after a true result: *ppBasic can be set although the call fails.
bool YVSFeatureImExThread::lookupCamera(QCameraBasicTask** ppBasic, QCameraTask** ppTask) const
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    if (!pRegistry)
        return false;
    *ppBasic = pRegistry->FindCameraTask(m_nCameraId);
    if (!*ppBasic)
        return false;
    *ppTask = (*ppBasic)->GetCameraTask();
    return *ppTask != nullptr;
}

bool YVSFeatureImExThread::onSaveFeatures()
{
    QCameraBasicTask* pBasic = nullptr;
    QCameraTask* pTask = nullptr;
    if (!lookupCamera(&pBasic, &pTask))
        return false;
    const QString target = m_nThreadType == 2 ? tempFilePath() : m_strTaskText;
    const int code = pTask->SaveFeatures(QDir::toNativeSeparators(target));
    if (m_nThreadType == 2) {
        QString content;
        QFile temp(target);
        // After a failed save the content stays empty, and the bag still gets a block with this
        // camera's serial number.
        if (code == 0 && temp.open(QIODevice::ReadOnly))
            content = QString::fromUtf8(temp.readAll());
        temp.close();
        if (temp.exists())
            temp.remove();
        appendBagBlock(m_strTaskText, pBasic->GetSerialNumber(), content, false);
    }
    return code == 0;
}

bool YVSFeatureImExThread::onLoadFeatures()
{
    QCameraBasicTask* pBasic = nullptr;
    QCameraTask* pTask = nullptr;
    if (!lookupCamera(&pBasic, &pTask))
        return false;
    QString source = m_strTaskText;
    // Type 3 carries the content itself, but LoadFeatures() takes a path, so the text passes
    // through the temporary file; type 1 carries the path.
    if (m_nThreadType == 3) {
        source = tempFilePath();
        QFile temp(source);
        if (temp.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            temp.write(m_strTaskText.toUtf8());
            temp.close();
        }
    }
    const int code = pTask->LoadFeatures(QDir::toNativeSeparators(source));
    if (m_nThreadType == 3 && QFile::exists(source))
        QFile::remove(source);
    return code == 0;
}

bool YVSFeatureImExThread::appendBagBlock(
    const QString& strPath, const QString& strSerial, const QString& strContent, bool bKeepTest)
{
    QMutexLocker locker(&g_bagLock);
    // Must be asked before open(), which creates a missing file; the answer decides between
    // cutting back and removing.
    const bool existed = QFile::exists(strPath);
    QFile file(strPath);
    const qint64 before = existed ? QFileInfo(strPath).size() : 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray block = (kBagSeparatorFirst + strSerial + kBagSeparatorSecond + strContent).toUtf8();
    // The flush brings a write error to light while the append can still be taken back.
    bool good = file.write(block) == block.size() && file.flush();
    file.close();
    if (good && bKeepTest)
        good = QFileInfo(strPath).size() > 0 && enoughSpaceAt(strPath);
    if (!good) {
        // Other cameras' blocks stay: only this append is taken back.
        if (existed)
            QFile::resize(strPath, before);
        else
            QFile::remove(strPath);
    }
    return good;
}

bool YVSFeatureImExThread::writeDocument(const QString& strDocument)
{
    if (m_nThreadType == 6) {
        QCameraBasicTask* pBasic = nullptr;
        QCameraTask* pTask = nullptr;
        if (!lookupCamera(&pBasic, &pTask))
            return false;
        return appendBagBlock(m_strTaskText, pBasic->GetSerialNumber(), strDocument, true);
    }
    // A failed export leaves an older file as it was.
    QSaveFile file(m_strTaskText);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = strDocument.toUtf8();
    // The space test runs after the flush, so the free space already allows for the new bytes. An
    // empty document is refused too.
    if (file.write(bytes) != bytes.size() || !file.flush() || bytes.isEmpty() || !enoughSpaceAt(m_strTaskText)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
