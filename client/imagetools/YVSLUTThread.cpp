/*
 * Moves one look-up table per thread start: the mode chosen beforehand decides whether a pass
 * reads the camera's table into m_points or writes m_points to the camera. Each entry takes two
 * node accesses, first the index and then the value at that index, so their order matters. The
 * setters for mode and camera wait for a running pass before they change anything, because the
 * pass reads both without a lock. Results leave as signals, and SigThreadEnd closes the pass.
 */
#include "YVSLUTThread.h"

#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "YVSLog.h"

#include <algorithm>

namespace {

const char kIndexNode[] = "LUTIndex";
const char kValueNode[] = "LUTValue";

// The camera is looked up for every node access: it may go while a pass runs.
QCameraTask* taskOf(int nCameraID)
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    QCameraBasicTask* pEntry = pRegistry ? pRegistry->FindCameraTask(nCameraID) : nullptr;
    return pEntry ? pEntry->GetCameraTask() : nullptr;
}

bool readInt(int nCameraID, const char* pszNode, _YVCC_INTVALUE_EX_T* pValue)
{
    QCameraTask* pTask = taskOf(nCameraID);
    return pTask && pTask->GetNodeAccess().getInteger(QString::fromLatin1(pszNode), pValue, nullptr, true);
}

bool writeInt(int nCameraID, const char* pszNode, qint64 nValue)
{
    QCameraTask* pTask = taskOf(nCameraID);
    return pTask && pTask->GetNodeAccess().setInteger(QString::fromLatin1(pszNode), nValue);
}

} // namespace

YVSLUTThread::YVSLUTThread(QObject* parent)
    : QThread(parent)
{
}

YVSLUTThread::~YVSLUTThread()
{
    // run() uses members of this object, so the pass has to be over before they are destroyed.
    stopAndWait();
    m_nCameraID = -1;
}

void YVSLUTThread::stopAndWait()
{
    // quit() only ends an event loop and run() enters none, so it is wait() that blocks the caller
    // until the pass finishes by itself.
    quit();
    wait();
}

bool YVSLUTThread::setMode(int nMode)
{
    // A finished pass may be repeated in the same mode; only one still running is refused.
    if (nMode == m_nMode && isRunning())
        return false;
    stopAndWait();
    m_nMode = nMode;
    return true;
}

void YVSLUTThread::setCameraId(int nCameraID)
{
    if (nCameraID == m_nCameraID)
        return;
    stopAndWait();
    m_nCameraID = nCameraID;
}

void YVSLUTThread::setPoints(const QVector<QPoint>& points)
{
    m_points = points;
}

void YVSLUTThread::run()
{
    int nIdle = 0;
    // Whoever finds the flag already set leaves without emitting a signal.
    if (!m_nBusy.compare_exchange_strong(nIdle, 1))
        return;
    switch (m_nMode) {
    case ModeLoad: {
        const bool bOk = readTable();
        emit SigLoadFromCameraFinished(bOk);
        break;
    }
    case ModeApply: {
        const bool bOk = writeTable();
        emit SigSetToCameraFinished(bOk);
        break;
    }
    case ModeRefresh:
        if (!readTable())
            YVS_LOG_WARN(QStringLiteral("Reading the LUT of camera %1 failed.").arg(m_nCameraID));
        break;
    default:
        break;
    }
    // Cleared before the signal, but the thread counts as running until run() returns, so
    // isRunning() can still be true while a receiver handles SigThreadEnd.
    m_nBusy = 0;
    emit SigThreadEnd();
}

// A table that cannot be read whole is not reported: the editor keeps its own.
bool YVSLUTThread::readTable()
{
    _YVCC_INTVALUE_EX_T stIndex{};
    _YVCC_INTVALUE_EX_T stValue{};
    if (!readInt(m_nCameraID, kIndexNode, &stIndex) || !readInt(m_nCameraID, kValueNode, &stValue))
        return false;
    // Maxima are inclusive: a camera reporting 4095 is cut to 1023, so its first 1024 entries are
    // read. A negative maximum becomes -1, a count of 0.
    const int nIndexMax = int(std::clamp<qint64>(stIndex.nMax, -1, kMaxEntries - 1));
    const int nValueMax = int(std::clamp<qint64>(stValue.nMax, 0, 0x7fffffff));
    // Index maximum 4 is the smallest accepted. A value maximum of 0 would make the fyRate
    // division below fail.
    if (nIndexMax + 1 < kMinEntries || nValueMax < 1) {
        YVS_LOG_WARN(QStringLiteral("The LUT of camera %1 has an unusable range (index maximum %2, value maximum %3).")
                         .arg(m_nCameraID)
                         .arg(stIndex.nMax)
                         .arg(stValue.nMax));
        return false;
    }
    // The rates map the last index and the largest value to 239; with an index maximum of 1023,
    // one index step is about 0.234.
    const float fxRate = 239.0f / float(nIndexMax);
    const float fyRate = 239.0f / float(nValueMax);
    QVector<QPoint> table;
    table.reserve(nIndexMax + 1);
    for (int i = 0; i <= nIndexMax; ++i) {
        _YVCC_INTVALUE_EX_T stEntry{};
        if (!writeInt(m_nCameraID, kIndexNode, i) || !readInt(m_nCameraID, kValueNode, &stEntry))
            return false;
        table.append(QPoint(i, int(std::clamp<qint64>(stEntry.nCurValue, 0, nValueMax))));
    }
    // Members change only after the whole table has arrived, so a failed read leaves the earlier
    // points and rates in place.
    m_points = table;
    m_fxRate = fxRate;
    m_fyRate = fyRate;
    emit SigUpdateLUTInfo(nIndexMax, nValueMax, fxRate, fyRate);
    return true;
}

bool YVSLUTThread::writeTable()
{
    if (m_points.isEmpty())
        return false;
    const int nCount = std::min<int>(m_points.size(), kMaxEntries);
    for (int i = 0; i < nCount; ++i) {
        // Only y is sent; the index comes from the position in the vector, not from x. A failure
        // at entry 10 leaves entries 0 to 9 already written.
        if (!writeInt(m_nCameraID, kIndexNode, i) || !writeInt(m_nCameraID, kValueNode, m_points.at(i).y())) {
            YVS_LOG_WARN(QStringLiteral("Writing LUT entry %1 of camera %2 failed.").arg(i).arg(m_nCameraID));
            return false;
        }
    }
    return true;
}
