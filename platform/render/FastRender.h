// FastRender: the "D3D" renderer as the suite calls it. Handles, ports and a
// window id; every call answers FR_OK (1) on success. Drawing goes through the
// shared Qt painting backend (RenderBackend); the window id is the WId of the
// QWidget that shows the frames.
#pragma once

#include <QtGui/qwindowdefs.h>

typedef void* FR_HANDLE;

// Pixel layouts the engine takes as they are (others are converted by the caller).
enum tagFRPixelFormat {
    FR_PIXEL_YUV422_PACKED = 0x8, // UYVY
    FR_PIXEL_RGB8 = 0x2000,
    FR_PIXEL_BGR8 = 0x2002,
    FR_PIXEL_YUV422_YUYV = 0x22000,
    FR_PIXEL_MONO8 = 0x40000,
    FR_PIXEL_MONO10 = 0x40002, // 16-bit little-endian, 10 bits used
    FR_PIXEL_MONO12 = 0x40004, // 16-bit little-endian, 12 bits used
    FR_PIXEL_MONO10_PACKED = 0x40006, // GigE Vision packing, 2 pixels in 3 bytes
    FR_PIXEL_MONO12_PACKED = 0x40008,
};

enum tagFRRenderEngine {
    FR_ENGINE_DEFAULT = 1,
};

// Texture filter of a port (FR_AddSubPortEx). Disabled lets the engine pick:
// nearest while the frame is shrunk, bilinear once it is magnified.
enum tagFRFilterMode {
    FR_FILTER_DISABLED = 0,
    FR_FILTER_NEAREST = 1,
    FR_FILTER_BILINEAR = 2,
    FR_FILTER_ANISOTROPIC = 3,
};

// A region in normalised coordinates: (left, right) is the horizontal range,
// (top, bottom) the vertical one; the whole image or window is (0, 1, 0, 1).
// A source region is given in the coordinates of the displayed, rotated frame.
struct tagFRRectF {
    float fLeft;
    float fRight;
    float fTop;
    float fBottom;
};

// One rotation step as FR_Rotate takes it; the angle is counter-clockwise, in degrees.
struct tagFRRotateItem {
    unsigned char byReserved0;
    unsigned char byReserved1;
    unsigned char byApply;
    float fAngle;
};

struct tagFRRotate {
    tagFRRotateItem* pItems;
    unsigned int nCount; // 0 resets the rotation
};

// Draw callback of a port: called on the displaying thread while the port is
// drawn; FR_DrawRect may be called from inside it.
typedef int (*FR_DRAW_CALLBACK)(FR_HANDLE hHandle, unsigned int nPort, void* pUser);

enum tagFRCallBackKind {
    FR_CALLBACK_MAIN = 1,
    FR_CALLBACK_SUB = 2,
};

// Result and status codes.
const unsigned int FR_OK = 1;
const unsigned int FR_E_HANDLE = 0x80050001; // null or destroyed handle
const unsigned int FR_E_PARAM = 0x80050002; // null pointer or bad value
const unsigned int FR_E_FORMAT = 0x80050003; // pixel format not supported
const unsigned int FR_E_ENGINE = 0x80050004; // render engine not supported
const unsigned int FR_E_PORT = 0x80050005; // no such port, or it exists already
const unsigned int FR_E_NOT_INIT = 0x80050006; // FR_Init not called or failed
const unsigned int FR_E_NO_FRAME = 0x80050007; // nothing uploaded yet
const unsigned int FR_E_WINDOW = 0x80050008; // window unknown or not yet attached
// Healthy: the engine is initialised and nothing has been presented yet.
const unsigned int FR_S_NOT_PRESENTED = 0x80050012;

FR_HANDLE FR_CreateHandle();
unsigned int FR_DestroyHandle(FR_HANDLE hHandle);
unsigned int FR_Init(
    FR_HANDLE hHandle, tagFRPixelFormat ePixelFormat, tagFRRenderEngine eEngine, unsigned int nReserved);
unsigned int FR_AddSubPort(FR_HANDLE hHandle, unsigned int nPort, unsigned int nReserved);
unsigned int FR_AddSubPortEx(FR_HANDLE hHandle, unsigned int nPort, unsigned int nReserved, int nFilterMode);
unsigned int FR_DelSubPort(FR_HANDLE hHandle, unsigned int nPort);
// Vertical sync has no counterpart under Qt's painting; the flag is kept per port.
unsigned int FR_SetVerticalSyncPeriod(FR_HANDLE hHandle, unsigned int nPort, int nFlag);
unsigned int FR_SetCallBack(
    FR_HANDLE hHandle, unsigned int nPort, int nKind, FR_DRAW_CALLBACK pfnCallBack, void* pUser);
unsigned int FR_UpdateFrameData(
    FR_HANDLE hHandle, const unsigned char* pData, unsigned int nWidth, unsigned int nHeight, unsigned int nReserved);
unsigned int FR_Display(FR_HANDLE hHandle, unsigned int nPort, WId hWnd);
unsigned int FR_GetLastStatusInfo(FR_HANDLE hHandle, unsigned int nReserved);
unsigned int FR_SetDisplayRect(FR_HANDLE hHandle, unsigned int nPort, const tagFRRectF* pSrc, const tagFRRectF* pDst);
unsigned int FR_Rotate(FR_HANDLE hHandle, unsigned int nPort, const tagFRRotate* pRotate);
// Rectangle in normalised coordinates of the unrotated image; colour is RGBA 0..1,
// width in window pixels. Valid for the drawing in progress (call from the draw callback).
unsigned int FR_DrawRect(FR_HANDLE hHandle, const tagFRRectF* pRect, const float* pColor, float fWidth,
    unsigned int nPort, unsigned int nReserved);
unsigned int FR_GetLastError(FR_HANDLE hHandle, unsigned int nPort, unsigned int* pCode);
