#ifndef YVSMODIFYIPTHREAD_H
#define YVSMODIFYIPTHREAD_H

#include "StructIPConfig.h"

#include <QString>
#include <QThread>

class QCameraBasicTask;

// Applies one IP configuration change of a GigE Vision camera through its
// registry entry, off the GUI thread: a new static address must not answer a
// ping first. The result is read after QThread::finished.
class YVSModifyIPThread : public QThread
{
    Q_OBJECT
public:
    static constexpr qint32 kStatic = 0x05000000;
    static constexpr qint32 kDHCP = 0x06000000;
    static constexpr qint32 kLLA = 0x04000000;

    explicit YVSModifyIPThread(int nCameraID);
    ~YVSModifyIPThread() override;

    // bAvailable: the camera answers at its address (device state 1); the type goes first then.
    void startModify(bool bAvailable, const StructIPConfig& stRequest, const StructIPConfig& stDevice);
    void getResult(bool& bSuccess, QString& strMessage, QString& strDetail, int& nMessageType) const;

protected:
    void run() override;

private:
    // False after the failure was recorded.
    bool forceIP(QCameraBasicTask* pEntry, quint32 nIP, quint32 nMask, quint32 nGateway, bool bRecord = true);
    bool forceType(QCameraBasicTask* pEntry, bool bRecord = true);
    void storeAddress(QCameraBasicTask* pEntry, quint32 nIP);
    void storeType(QCameraBasicTask* pEntry);
    // Whether the type still has to be set.
    static bool canForce(QCameraBasicTask* pEntry);
    bool prepareDHCP(QCameraBasicTask* pEntry);
    void fail(const QString& strMessage, int nCode);
    // The first failure text of a change that cannot start.
    void failFirstStep(bool bTypeFirst);
    static bool addressFree(quint32 nIP);

    bool m_bSuccess = true;
    bool m_bAvailable = false;
    const int m_nCameraID;
    StructIPConfig m_request;
    StructIPConfig m_device;
    QString m_strMessage;
    QString m_strDetail;
    int m_nMessageType = 3;
};

#endif // YVSMODIFYIPTHREAD_H
