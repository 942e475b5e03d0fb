// The virtual camera seen from beside a task under test: its device block, and a
// monitor handle that reads and sets features while the task holds the camera.
#ifndef VIRTUALCAMERASIDE_H
#define VIRTUALCAMERASIDE_H

#include "TestCameras.h"
#include "YVCameraControl.h"

#include <cstring>

class VirtualCameraSide
{
public:
    VirtualCameraSide() = default;
    ~VirtualCameraSide()
    {
        if (m_handle)
            YV_CC_DestroyHandle(m_handle);
    }
    VirtualCameraSide(const VirtualCameraSide&) = delete;
    VirtualCameraSide& operator=(const VirtualCameraSide&) = delete;

    // The enumerated built-in camera; a zeroed block when it is not listed.
    static YV_CC_DEVICE_INFO device() { return TestCameras::virtualCamera(); }

    bool open()
    {
        m_info = device();
        return m_info.nTLayerType == YV_GIGE_DEVICE && YV_CC_CreateHandle(&m_handle, &m_info) == YV_OK
            && YV_CC_OpenDevice(m_handle, YV_ACCESS_Monitor, 0) == YV_OK;
    }
    const YV_CC_DEVICE_INFO& info() const { return m_info; }

    // -1 when the node cannot be read.
    int64_t getInt(const char* name) const
    {
        _YVCC_INTVALUE_EX_T value{};
        return YV_CC_GetIntValueEx(m_handle, name, &value) == YV_OK ? value.nCurValue : -1;
    }
    bool setInt(const char* name, int64_t value) { return YV_CC_SetIntValueEx(m_handle, name, value) == YV_OK; }
    bool setEnum(const char* name, unsigned value) { return YV_CC_SetEnumValue(m_handle, name, value) == YV_OK; }
    bool setBool(const char* name, bool value) { return YV_CC_SetBoolValue(m_handle, name, value) == YV_OK; }

private:
    YV_CC_DEVICE_INFO m_info{};
    void* m_handle = nullptr;
};

#endif // VIRTUALCAMERASIDE_H
