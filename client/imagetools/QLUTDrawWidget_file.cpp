// LUT text files: one decimal number a line, index and value in pairs.
#include "QLUTDrawWidget.h"

#include "QFunction.h"
#include "YVSInterface.h"
#include "YVSLUTThread.h"
#include "YVSLog.h"
#include "ZYQCustom.h"
#include "tqos/diskspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>

namespace {

// Below this the written file may be cut short.
const qint64 kMinFreeBytes = 1024;

bool readNumber(QTextStream& stream, int nMax, int* pValue)
{
    if (stream.atEnd())
        return false;
    bool bOk = false;
    const int n = stream.readLine().toInt(&bOk, 10);
    if (!bOk || n < 0 || n > nMax)
        return false;
    *pValue = n;
    return true;
}

} // namespace

void QLUTDrawWidget::OnLoadFromFile()
{
    const QString strPath
        = YVSInterface::getOpenFileName(this, tr("Open txt File"), QString(), tr("txt Files (*.txt)"));
    QFile file(strPath);
    if (strPath.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream stream(&file);
    QVector<QPoint> points;
    bool bOk = !stream.atEnd();
    while (bOk && !stream.atEnd()) {
        int nIndex = 0;
        int nValue = 0;
        bOk = points.size() < kTableSize && readNumber(stream, m_nIndexMax, &nIndex)
            && readNumber(stream, m_nValueMax, &nValue);
        if (bOk)
            points.append(QPoint(nIndex, nValue));
    }
    file.close();
    // A short file would leave the table's tail as the old LUT had it, and the camera would
    // get a table of two LUTs: a file holds every entry of the LUT or is refused.
    const int nEntries = std::min(m_nIndexMax + 1, kTableSize);
    if (!bOk || points.size() < std::max(nEntries, int(YVSLUTThread::kMinEntries))) {
        QFunction::ShowMessageBox(this, tr("Failed to import file. Incorrect file format."), QString(), QString(), 3);
        return;
    }
    setLUTPoints(m_nIndexMax, m_nValueMax, points, m_nLineType);
    QFunction::ShowMessageBox(this, tr("Importing from file completed."), QString(), QString(), 5);
}

void QLUTDrawWidget::OnSaveToFile()
{
    const QVector<QPoint> points = currentPoints();
    const QString strPath = ZYQCustom::getSaveFileName(
        this, tr("Save as txt File"), QString(), QString(), tr("txt File (*.txt)"), QStringLiteral("txt"));
    if (strPath.isEmpty())
        return;
    QByteArray text;
    text.reserve(points.size() * 12);
    for (const QPoint& point : points)
        text += QByteArray::number(point.x()) + "\r\n" + QByteArray::number(point.y()) + "\r\n";
    // The old file stays as it was unless the new one is written whole.
    QSaveFile file(strPath);
    const bool bWritten
        = file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && !text.isEmpty() && file.commit();
    if (!bWritten) {
        file.cancelWriting();
        YVS_LOG_CRITICAL(QStringLiteral("%1: writing %2 failed: %3").arg(Q_FUNC_INFO, strPath, file.errorString()));
        QFunction::ShowMessageBox(
            this, tr("File opreation failed, possable storage disk is full."), QString(), QString(), 3);
        return;
    }
    const qint64 nFree = tqos::availableDiskBytes(QDir::toNativeSeparators(strPath).trimmed());
    const QFileInfo info(strPath);
    if (!info.exists() || info.size() < 1 || (nFree >= 0 && nFree <= kMinFreeBytes)) {
        QFile::remove(strPath);
        YVS_LOG_CRITICAL(QStringLiteral("%1: Save success,but file is error.").arg(Q_FUNC_INFO));
        QFunction::ShowMessageBox(
            this, tr("File opreation failed, possable storage disk is full."), QString(), QString(), 3);
        return;
    }
    QFunction::ShowMessageBox(this, tr("Exporting to file completed."), QString(), QString(), 5);
}
