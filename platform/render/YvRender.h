// YvRender: the "GDI" renderer as the suite calls it. Handles, ports and a
// window id; every call answers YVR_OK (1) on success. It takes 8-bit mono and
// 24-bit RGB frames only; the caller converts everything else. Drawing goes
// through the shared Qt painting backend (RenderBackend).
#pragma once

#include <QtGui/qwindowdefs.h>

typedef void* YVR_HANDLE;

enum tagYVRPixelFormat {
    YVR_PIXEL_RGB24 = 1, // R, G, B bytes
    YVR_PIXEL_MONO8 = 3,
};

enum tagYVREngine {
    YVR_ENGINE_DEFAULT = 1,
};

// A region in normalised coordinates: (left, right) horizontal, (top, bottom)
// vertical; the whole image or window is (0, 1, 0, 1). A source region is given
// in the coordinates of the displayed, rotated frame.
struct tagYVRRectF {
    float fLeft;
    float fRight;
    float fTop;
    float fBottom;
};

// Rotation record of YVR_Rotate (40 bytes): the clockwise angle in degrees first.
struct tagYVRRotate {
    float fAngle;
    unsigned char byReserved[36];
};
static_assert(sizeof(tagYVRRotate) == 40, "YVR_Rotate takes a 40-byte record");

typedef int (*YVR_DRAW_CALLBACK)(YVR_HANDLE hHandle, unsigned int nPort, void* pUser);

enum tagYVRCallBackKind {
    YVR_CALLBACK_MAIN = 1,
    YVR_CALLBACK_SUB = 2,
};

const unsigned int YVR_OK = 1;
const unsigned int YVR_E_HANDLE = 0x80060001;
const unsigned int YVR_E_PARAM = 0x80060002;
const unsigned int YVR_E_FORMAT = 0x80060003;
const unsigned int YVR_E_ENGINE = 0x80060004;
const unsigned int YVR_E_PORT = 0x80060005;
const unsigned int YVR_E_NOT_INIT = 0x80060006;
const unsigned int YVR_E_NO_FRAME = 0x80060007;
const unsigned int YVR_E_WINDOW = 0x80060008;

YVR_HANDLE YVR_CreateHandle();
unsigned int YVR_DestroyHandle(YVR_HANDLE hHandle);
unsigned int YVR_Init(YVR_HANDLE hHandle, tagYVRPixelFormat ePixelFormat, tagYVREngine eEngine, unsigned int nReserved);
unsigned int YVR_AddSubPort(YVR_HANDLE hHandle, unsigned int nPort);
unsigned int YVR_DelSubPort(YVR_HANDLE hHandle, unsigned int nPort);
unsigned int YVR_SetCallBack(
    YVR_HANDLE hHandle, unsigned int nPort, int nKind, YVR_DRAW_CALLBACK pfnCallBack, void* pUser);
unsigned int YVR_UpdateFrameData(
    YVR_HANDLE hHandle, const unsigned char* pData, unsigned int nWidth, unsigned int nHeight, unsigned int nReserved);
unsigned int YVR_Display(YVR_HANDLE hHandle, unsigned int nPort, WId hWnd);
unsigned int YVR_SetDisplayRect(
    YVR_HANDLE hHandle, unsigned int nPort, const tagYVRRectF* pSrc, const tagYVRRectF* pDst);
unsigned int YVR_Rotate(YVR_HANDLE hHandle, unsigned int nPort, const tagYVRRotate* pRotate);
// Rectangle in normalised coordinates of the unrotated image; colour RGBA 0..1,
// width in window pixels. Valid for the drawing in progress (call from the draw callback).
unsigned int YVR_DrawRect(
    YVR_HANDLE hHandle, unsigned int nPort, const tagYVRRectF* pRect, const float* pColor, float fWidth);
