// The histogram window's CSV export: the statistics of the shown channels
// and the values of the last result shown, written whole or not at all.
#include "YVSHistogramWidget.h"

#include "CommonInterface.h"
#include "QFunction.h"
#include "YVSErrorCode.h"
#include "YVSInterface.h"
#include "ZYQCustomComboBox.h"
#include "ZYQCustomSaveDoneHintDlg.h"
#include "ZYQCustomTableWidget.h"
#include "tqos/diskspace.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>
#include <cerrno>
#include <climits>

void YVSHistogramWidget::exportCsv()
{
    const QString strName = m_pModeBox->currentText() + QStringLiteral("_")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".csv");
    const QString strPath = YVSInterface::getSaveFileName(
        COMMONINTERFACE::GetMainWindow(), tr("Export"), QString(), strName, QStringLiteral("csv(*.csv)"));
    // Tested only after the file dialog has closed, because the camera may go or the snapshot lose
    // its validity while the user picks a name. A cancelled dialog gives an empty path and ends
    // here too.
    if (m_bCameraGone || !m_snapshot.bValid || !m_pTable || strPath.isEmpty())
        return;
    int nOpenError = 0;
    bool bOk = writeCsv(strPath, &nOpenError);
    const qint64 nFree = tqos::availableDiskBytes(QFileInfo(strPath).absolutePath());
    // A negative figure does not count as a shortage; 0 to 1024 bytes left does.
    const bool bSpaceShort = nFree >= 0 && nFree <= 1024;
    if (bOk) {
        const QFileInfo info(strPath);
        // Even a write that reported success is undone when the file is absent, is empty or leaves
        // the disk nearly full, so no doubtful export stays behind.
        if (!info.exists() || info.size() == 0 || bSpaceShort) {
            QFile::remove(strPath);
            bOk = false;
        }
    }
    if (!bOk) {
        // A file that could not be opened says why, unless the disk is full.
        QString strText = YVSInterface::GenerateYVSErrorDesc(YVSErrorCode::DiskFull);
        if (!bSpaceShort && nOpenError == EROFS)
            strText = tr("The file cannot be written: the disk is read-only.");
        else if (!bSpaceShort && (nOpenError == EACCES || nOpenError == EPERM))
            strText = tr("No write permission for the file or its folder.");
        QFunction::ShowMessageBox(this, strText, QString(), QString(), 3);
        return;
    }
    ZYQCustomSaveDoneHintDlg dlg(this, QString(), QString());
    dlg.SetMsgText(tr("Exported."), QDir::toNativeSeparators(strPath), false);
    dlg.exec();
}

bool YVSHistogramWidget::writeCsv(const QString& strPath, int* pnOpenError)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(). A return
    // before that leaves an existing file of this name as it was.
    QSaveFile file(strPath);
    // A successful call does not reset errno, so an old value would otherwise pass for the reason
    // of this open failure.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        // QSaveFile refuses an existing read-only file itself, without a call that sets errno.
        const QFileInfo existing(strPath);
        *pnOpenError = errno ? errno : (existing.exists() && !existing.isWritable() ? EACCES : 0);
        return false;
    }
    const bool bMono = !m_pTable->isRowHidden(0);
    QTextStream out(&file);
    // Columns 2 to 5 are copied as the table shows them, in the order Min, Max, Mean,
    // Std.Deviation.
    auto stats = [&](int nRow) {
        QStringList fields;
        for (int c = 2; c <= 5; ++c)
            fields << m_pTable->item(nRow, c)->text();
        return fields.join(QLatin1Char(','));
    };
    out << "Channel,Min,Max,Mean,Std.Deviation\n";
    // Visible rows decide the block: grey is row 0, a visible row 1 means rows 1 to 3, otherwise
    // rows 4 to 6.
    const int first = bMono ? 0 : (m_pTable->isRowHidden(1) ? 4 : 1);
    if (bMono) {
        out << "grey," << stats(0) << "\n";
    } else {
        const char* names[3] = {"r", "g", "b"};
        for (int k = 0; k < 3; ++k)
            out << names[k] << "," << stats(first + k) << "\n";
    }
    out << "\n";
    out << (bMono ? "axis x,grey\n" : "axis x,r,g,b\n");
    const Snapshot& s = m_snapshot;
    const int n = bMono ? 1 : 3;
    for (unsigned int i = s.nStart; i <= s.nEnd && s.nEnd >= s.nStart; ++i) {
        out << i;
        for (int k = 0; k < n; ++k) {
            const int idx = int(i - s.nStart);
            const int v = idx < s.channels[k].size() ? s.channels[k][idx] : 0;
            out << "," << std::max(v, 0);
        }
        out << "\n";
        // With nEnd at UINT_MAX the increment would wrap to 0 and the loop would never end.
        if (i == UINT_MAX)
            break;
    }
    // The stream buffers its text, so it has to reach the file before the status is tested and
    // before commit().
    out.flush();
    if (out.status() != QTextStream::Ok)
        return false;
    return file.commit();
}
