// A GigE Vision fake camera process at the camera end of the process's namespace
// pair (NETNS_PAIR_TEST_MAIN), opened as an entry of the client's camera
// registry, as the device list opens a camera: the set-up of the client's tests
// against a real GigE Vision peer.
#ifndef FAKECAMERAENTRY_H
#define FAKECAMERAENTRY_H

#include "FakeGvCamera.h"
#include "NetnsPair.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "RegistryEntry.h"

#include <QString>

class FakeCameraEntry
{
public:
    explicit FakeCameraEntry(int nCameraId)
        : m_nCameraId(nCameraId)
    {
    }
    ~FakeCameraEntry() { stop(); }
    FakeCameraEntry(const FakeCameraEntry&) = delete;
    FakeCameraEntry& operator=(const FakeCameraEntry&) = delete;

    // The process, for its options before start().
    FakeGvCamera& fake() { return m_fake; }
    const YV_CC_DEVICE_INFO& info() const { return m_info; }
    int cameraId() const { return m_nCameraId; }

    // Starts the process at the pair's camera end (10.213.7.1 unless address is given).
    bool start(const QString& strSerial, QString* why, const QString& strAddress = QString())
    {
        NetnsPair* pPair = NetnsPair::processPair();
        if (!pPair) {
            *why = "the process runs in no namespace pair";
            return false;
        }
        m_fake.setNamespace(
            pPair->camera(), strAddress.isEmpty() ? QString::fromLatin1(NetnsPair::kCameraAddress) : strAddress);
        return m_fake.start(strSerial, &m_info, why);
    }
    // start(), then the registry entry connected; the task or null with the reason.
    QCameraTask* open(const QString& strSerial, QString* why)
    {
        if (!start(strSerial, why))
            return nullptr;
        int nCode = 0;
        if (RegistryEntry::connect(m_nCameraId, m_info, &nCode))
            return task();
        *why = QStringLiteral("connecting the fake camera: %1").arg(nCode);
        return nullptr;
    }
    QCameraTask* task() const
    {
        QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
        QCameraBasicTask* pEntry = pRegistry ? pRegistry->FindCameraTask(m_nCameraId) : nullptr;
        return pEntry ? pEntry->GetCameraTask() : nullptr;
    }
    // The entry disconnected and gone, then the process.
    void stop()
    {
        RegistryEntry::remove(m_nCameraId);
        m_fake.stop();
    }

private:
    const int m_nCameraId;
    FakeGvCamera m_fake;
    YV_CC_DEVICE_INFO m_info{};
};

#endif // FAKECAMERAENTRY_H
