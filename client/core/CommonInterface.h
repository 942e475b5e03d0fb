#ifndef COMMONINTERFACE_H
#define COMMONINTERFACE_H

// The client's shared state: the windows that find each other, the current
// camera, the render area's state and layout, and the forwarders to the three
// statistics windows. GUI thread only, except the device list, which the
// operate-camera thread reads.

#include <QString>

class IYVSDeviceList;
class IYVSPacketLossPrompt;
class QWidget;

// The live view's rectangle-drawing mode, one for the whole client.
enum class DrawRectMode { None = 0, Roi = 1, Aoi = 2 };

// The render area's division; Custom is the saved layout of its name.
enum class RenderLayout { OneWindow = 0, Grid2x2 = 1, Grid3x3 = 2, Custom = 3 };

// The render area's display state: each of one window, multi-window and one view
// maximised in the multi-window layout has a full-screen form.
enum class RenderViewState {
    OneWindow = 0,
    OneWindowFullScreen = 1,
    MultiWindow = 2,
    Maximised = 3,
    MultiWindowFullScreen = 4,
    MaximisedFullScreen = 5
};

inline bool isFullScreenState(RenderViewState state)
{
    return state == RenderViewState::OneWindowFullScreen || state == RenderViewState::MultiWindowFullScreen
        || state == RenderViewState::MaximisedFullScreen;
}

// The one-window layout, in a window or full screen.
inline bool isOneWindowState(RenderViewState state)
{
    return state == RenderViewState::OneWindow || state == RenderViewState::OneWindowFullScreen;
}

// Every cell of the multi-window layout shown, in a window or full screen.
inline bool isMultiWindowState(RenderViewState state)
{
    return state == RenderViewState::MultiWindow || state == RenderViewState::MultiWindowFullScreen;
}

// One view of the multi-window layout fills the area, in a window or full screen.
inline bool isMaximisedState(RenderViewState state)
{
    return state == RenderViewState::Maximised || state == RenderViewState::MaximisedFullScreen;
}

// The state after a view's maximise button: back from maximised, into it from anything else.
inline RenderViewState maximiseToggled(RenderViewState state)
{
    switch (state) {
    case RenderViewState::Maximised:
        return RenderViewState::MultiWindow;
    case RenderViewState::MultiWindowFullScreen:
        return RenderViewState::MaximisedFullScreen;
    case RenderViewState::MaximisedFullScreen:
        return RenderViewState::MultiWindowFullScreen;
    default:
        return RenderViewState::Maximised;
    }
}

namespace COMMONINTERFACE {

// Window pointers read as null once their window is deleted.
QWidget* GetMainWindow();
void SetMainWindow(QWidget* pWidget);
QWidget* GetCentralWindow();
void SetCentralWindow(QWidget* pWidget);
// The central window's packet-loss prompt choice; null without a central window.
IYVSPacketLossPrompt* GetPacketLossPrompt();
QWidget* GetMultiRenderWidget();
void SetMultiRenderWidget(QWidget* pWidget);
IYVSDeviceList* GetDevListWidget();
void SetDevListWidget(IYVSDeviceList* pDevList);

// -1 when no camera is selected.
int GetCurrentCameraId();
void SetCurrentCameraId(int nCameraId);
RenderViewState GetRenderViewState();
void SetRenderViewState(RenderViewState state);
DrawRectMode GetDrawRectMode();
void SetDrawRectMode(DrawRectMode mode);
QString GetProjectFilePath();
void SetProjectFilePath(const QString& strPath);
bool IsSettingDialogShown();
void SetSettingDialogShown(bool bShown);

void SetRenderLayout(RenderLayout layout, const QString& strName);
RenderLayout GetRenderLayout(QString& strName);
RenderLayout GetRenderLayoutType();

// The device tree's item type: 3 for a negative id, 8 to 11 by transport layer
// for a camera in the registry, 8 otherwise.
int GetCameraItemType(int nCameraId);

// The statistics windows; the forwarders reach them when they implement IYVSCameraTable.
void SetBandwidthWidget(QWidget* pWidget);
void SetCollectionWidget(QWidget* pWidget);
void ResetCollectionWidget();
void SetImgInfoWidget(QWidget* pWidget);
void ResetImgInfoWidget();

void BandwidthWidgetAddCamera(long lCameraID);
void BandwidthWidgetRemoveCamera(long lCameraID);
// 0; the camera id when the window does not exist.
int BandwidthWidgetSetValue(long lCameraID, int nValue, int nMinimum, int nMaximum);
// 0, -1 when the camera has no row; the camera id when the window does not exist.
int BandwidthWidgetSetCellText(long lCameraID, int nColumn, const QString& strText);
void CollectionWidgetAddCamera(long lCameraID);
void CollectionWidgetRemoveCamera(long lCameraID);
void CollectionWidgetSetCellText(long lCameraID, int nColumn, const QString& strText);
void ImgInfoWidgetAddCamera(long lCameraID);
void ImgInfoWidgetRemoveCamera(long lCameraID);
void ImgInfoWidgetSetCellText(long lCameraID, int nColumn, const QString& strText);

} // namespace COMMONINTERFACE

#endif // COMMONINTERFACE_H
