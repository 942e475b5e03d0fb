#ifndef LOGUPDATETHREAD_H
#define LOGUPDATETHREAD_H

#include <QMutex>
#include <QThread>

class LogRecordStore;

// Kind 0 tails the log file into the store; kind 1 filters the store's window again.
class LogUpdateThread : public QThread
{
    Q_OBJECT
public:
    enum Kind { Tail = 0, Filter = 1 };

    LogUpdateThread(int kind, LogRecordStore* store, QObject* parent = nullptr);
    ~LogUpdateThread() override;

    void restart();
    void setStopped(bool stopped);
    bool isStopped() const;

    // The tail run and the filter run, on the calling thread.
    void tailRun();
    void filterRun();

signals:
    void SigEndThread(int nType);

protected:
    void run() override;

private:
    mutable QMutex m_mutex;
    bool m_bStopped = false;
    int m_nKind;
    LogRecordStore* m_pStore;
};

#endif // LOGUPDATETHREAD_H
