#ifndef YVSEVENTLOGTABLEVIEW_H
#define YVSEVENTLOGTABLEVIEW_H

#include "YVSEventLogModel.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTableView>

#include <mutex>

class QTimer;

// An event monitor's table. Lines come from the camera SDK's event thread
// (appendLog); they are written to the file at once when auto-save is on and
// reach the model in batches on the GUI thread.
class YVSEventLogTableView : public QTableView
{
    Q_OBJECT
public:
    static const int kFlushIntervalMs = 200;

    explicit YVSEventLogTableView(QWidget* parent = nullptr);
    ~YVSEventLogTableView() override;

    // "ssss.mmm" of the milliseconds within the hour.
    static QString timePrefix(qint64 nMilliseconds);

    // Any thread.
    void appendLog(const QString& strLine);

    void setLogEnabled(bool bOn);
    void setAutoSave(bool bOn);
    void setSaveFile(const QString& strPath);
    void clearLog();

    YVSEventLogModel* logModel() const { return m_pModel; }
    bool isAutoSave() const { return m_bAutoSave; }
    bool isFileOpen() const { return m_file.isOpen(); }
    QString saveFile() const { return m_file.fileName(); }
    QTimer* flushTimer() const { return m_pFlushTimer; }

public slots:
    void flushPending();

protected:
    void doItemsLayout() override;

private:
    void appendAt(qint64 nMilliseconds, const QString& strLine);

    bool m_bAutoSave = false;
    YVSEventLogModel* m_pModel = nullptr;
    QElapsedTimer m_clock;
    QFile m_file;
    QList<YVSEventLogEntry> m_pending;
    // Guards the queue, the file and the clearing of the rows; never held while the model is told of new rows.
    std::mutex m_lock;
    QTimer* m_pFlushTimer = nullptr;
};

#endif // YVSEVENTLOGTABLEVIEW_H
