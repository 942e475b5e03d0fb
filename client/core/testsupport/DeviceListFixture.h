// The device list's side of opening a camera, for tests of the engine below the
// device list panel: records of real enumerated devices, stored multicast
// settings, and a gate that holds the worker inside a lookup of one camera.
// Only where the real panel (QDevListWidget) cannot stand: programs below the
// main window's folder, which cannot link the panel (client/core, liveview,
// imagetools, dialogs tests), and the camera command tests that need records
// no scan of this machine yields (an unreachable device's state, a record
// edited after the scan). Tests that build the main window use its own panel.
#ifndef DEVICELISTFIXTURE_H
#define DEVICELISTFIXTURE_H

#include "CommonInterface.h"
#include "IYVSDeviceList.h"
#include "QCameraBasicTask.h"
#include "QCameraTaskManager.h"
#include "RegistryEntry.h"
#include "StructDeviceInfo.h"
#include "TestCameras.h"

#include <QMap>
#include <QSemaphore>

#include <cstring>
#include <mutex>

class DeviceListFixture : public IYVSDeviceList
{
public:
    enum Stage { AtRecord, AtMulticast };

    DeviceListFixture() { COMMONINTERFACE::SetDevListWidget(this); }

    // The first enumerated device of that model, or a blank GigE block.
    static YV_CC_DEVICE_INFO findDevice(const char* model)
    {
        YV_CC_DEVICE_INFO info{};
        info.nTLayerType = YV_GIGE_DEVICE;
        TestCameras::find(model, &info);
        return info;
    }
    static YV_CC_DEVICE_INFO virtualCamera() { return findDevice(TestCameras::kVirtualModel); }
    // The virtual camera connected through a registry entry of that id; 0 or the code.
    static int connectVirtualEntry(int nCameraId)
    {
        int nCode = -1;
        RegistryEntry::connect(nCameraId, virtualCamera(), &nCode);
        return nCode;
    }

    void add(long id, const YV_CC_DEVICE_INFO& block, const QString& text, DeviceState state = DeviceState::None)
    {
        StructDeviceInfo record;
        record.nDeviceState = state;
        record.stDevInfo = block;
        add(id, record, text);
    }
    // A whole record, as the device tree built it.
    void add(long id, StructDeviceInfo record, const QString& text)
    {
        std::lock_guard<std::mutex> locker(m_lock);
        record.nCameraID = int(id);
        m_records[id] = record;
        m_texts[id] = text;
    }
    StructMulticast multicast(long id)
    {
        std::lock_guard<std::mutex> locker(m_lock);
        return m_multicast.value(id);
    }
    void storeMulticast(long id, const StructMulticast& info) { setMulticastInfo(id, info); }

    // The next lookup of that camera at that stage waits for release().
    void gate(long id, Stage stage)
    {
        std::lock_guard<std::mutex> locker(m_lock);
        m_gateId = id;
        m_gateStage = stage;
    }
    // Returns once the worker waits at the gate.
    void waitAtGate() { m_arrived.acquire(); }
    void release() { m_open.release(); }

    bool getDeviceInfo(long id, StructDeviceInfo* info) override
    {
        pass(id, AtRecord);
        std::lock_guard<std::mutex> locker(m_lock);
        if (!m_records.contains(id))
            return false;
        *info = m_records[id];
        return true;
    }
    QString getCameraItemText(long id) override
    {
        std::lock_guard<std::mutex> locker(m_lock);
        return m_texts.value(id);
    }
    bool isCameraOccupied(long id) override
    {
        std::lock_guard<std::mutex> locker(m_lock);
        const DeviceState state = m_records.value(id).nDeviceState;
        return state == DeviceState::GigeOtherHost || state == DeviceState::GigeOtherHostOpen;
    }
    void updateMulticastInfo(long id, StructMulticast* info) override
    {
        pass(id, AtMulticast);
        std::lock_guard<std::mutex> locker(m_lock);
        *info = m_multicast.value(id);
    }
    void setMulticastInfo(long id, StructMulticast info) override
    {
        std::lock_guard<std::mutex> locker(m_lock);
        m_multicast[id] = info;
    }

    bool hasEnumeratedOnce(bool) override { return true; }
    QVector<StructNetWork> getNetworkInfos() override { return {}; }
    QVector<StructDeviceInfo> getAllDeviceInfos() override
    {
        std::lock_guard<std::mutex> locker(m_lock);
        return m_records.values().toVector();
    }

private:
    void pass(long id, Stage stage)
    {
        {
            std::lock_guard<std::mutex> locker(m_lock);
            if (id != m_gateId || stage != m_gateStage)
                return;
            m_gateId = -100;
        }
        m_arrived.release();
        m_open.acquire();
    }

    std::mutex m_lock;
    QMap<long, StructDeviceInfo> m_records;
    QMap<long, QString> m_texts;
    QMap<long, StructMulticast> m_multicast;
    long m_gateId = -100;
    Stage m_gateStage = AtRecord;
    QSemaphore m_arrived;
    QSemaphore m_open;
};

#endif // DEVICELISTFIXTURE_H
