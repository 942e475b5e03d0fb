#ifndef TESTCAMERAS_H
#define TESTCAMERAS_H

#include "YVCameraControl.h"

// The enumerated cameras as tests look them up.
class TestCameras
{
public:
    static constexpr const char* kVirtualModel = "TQ-VC5000";

    // The first enumerated device of that model; false (and *pInfo untouched) when none is listed.
    static bool find(const char* pszModel, YV_CC_DEVICE_INFO* pInfo);
    // The built-in virtual camera's block; a zeroed block when it is not listed.
    static YV_CC_DEVICE_INFO virtualCamera();
};

#endif // TESTCAMERAS_H
