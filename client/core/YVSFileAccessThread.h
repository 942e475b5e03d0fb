#ifndef YVSFILEACCESSTHREAD_H
#define YVSFILEACCESSTHREAD_H

#include <QString>
#include <QThread>

#include <mutex>

// Moves one file between the PC and an open camera's file system on its own
// thread and reports the outcome once. Types: 0 writes the local file to the
// device, 1 reads the device file into the local file; any other type does nothing.
class YVSFileAccessThread : public QThread
{
    Q_OBJECT
public:
    enum Type { TypeNone = -1, TypeWrite = 0, TypeRead = 1 };

    explicit YVSFileAccessThread(int nCameraId, QObject* parent = nullptr);
    ~YVSFileAccessThread() override;

    // Ignored while a transfer runs.
    void SetParam(int nThreadType, const QString& strDeviceFile, const QString& strLocalFile);

signals:
    void SigEndFileAccessThread(int nThreadType, bool bResult, QString strError);

protected:
    void run() override;

private:
    const int m_nCameraId;
    // Written on the GUI thread while idle, read by the run.
    std::mutex m_paramLock;
    int m_nThreadType = TypeNone;
    QString m_strDeviceFile;
    QString m_strLocalFile;
};

#endif // YVSFILEACCESSTHREAD_H
