#ifndef DITUPDATESTATUSTHREAD_H
#define DITUPDATESTATUSTHREAD_H

#include <QMutex>
#include <QString>
#include <QThread>

// Probes both drivers once per start and reports what it found.
class DITUpdateStatusThread : public QThread
{
    Q_OBJECT
public:
    explicit DITUpdateStatusThread(QObject* parent = nullptr);
    ~DITUpdateStatusThread() override;

    // The USB3 Vision driver package of the runtime; set before the first start.
    void setInfPath(const QString& path);
    QString infPath() const;

signals:
    void SigUpdateStaus(bool bInstallGige, bool bInstallUsb);

protected:
    void run() override;

private:
    mutable QMutex m_mutex;
    QString m_infPath;
};

#endif // DITUPDATESTATUSTHREAD_H
