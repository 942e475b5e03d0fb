#ifndef YVSPROGRESSDIALOG_H
#define YVSPROGRESSDIALOG_H

#include "ZYQCustomMainWindow.h"

#include <QString>
#include <QtGlobal>

class YVSFileAccessProgress;
class ZYQCustomLabel;

// The modal progress window of a device file transfer; it has no buttons, since a
// transfer cannot be stopped.
class YVSProgressDialog : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    explicit YVSProgressDialog(bool bImport, QWidget* parent = nullptr);

    void resetProgress(bool bImport);
    void setTotalBytes(qint64 nTotal);
    void setCompletedBytes(qint64 nCompleted);

    bool isImport() const { return m_bImport; }
    YVSFileAccessProgress* progressBar() const { return m_pProgress; }
    ZYQCustomLabel* percentLabel() const { return m_pPercentLabel; }
    ZYQCustomLabel* byteLabel() const { return m_pByteLabel; }

private:
    QString byteText(qint64 nCompleted, qint64 nTotal) const;

    bool m_bImport = false;
    YVSFileAccessProgress* m_pProgress = nullptr;
    ZYQCustomLabel* m_pPercentLabel = nullptr;
    ZYQCustomLabel* m_pByteLabel = nullptr;
};

#endif // YVSPROGRESSDIALOG_H
