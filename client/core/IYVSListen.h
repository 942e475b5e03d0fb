#pragma once

class OperateResultInfo;
class QLocalTask;
class QRenderWidget;
struct StructDrawRectInfo;
struct YVSStopRecordInfo;

// A client-wide event listener: registers with YVSListenManager and overrides the events it
// handles; the others do nothing. A payload belongs to the sender and is valid only during the call.
class IYVSListen
{
public:
    virtual ~IYVSListen();

    // The multi-view layout changed.
    virtual void onLayoutChanged();
    // The current device-tree item changed to one of that type; the current camera id is stored first.
    virtual void onCurrentItemChanged(int nItemType);
    // That camera's render view is about to be removed.
    virtual void onRenderViewRemoved(int nCameraId);
    // That camera's feature page is about to be removed.
    virtual void onFeaturePageRemoved(int nCameraId);
    // Saving or recording stopped for a camera; sent on the save/record thread.
    virtual void onRecordingStopped(const YVSStopRecordInfo& stInfo);
    // Recording or automatic image saving of that camera started or stopped.
    virtual void onRecordingStateChanged(int nCameraId);
    // The favourite features changed; the id is the camera of the sending tree.
    virtual void onFavoritesChanged(int nCameraId);
    // A rectangle drawing on a preview started, finished or was cancelled.
    virtual void onDrawRect(const StructDrawRectInfo& stInfo);
    // The render area's display state changed (stored first); the id is the view concerned, or -1.
    virtual void onRenderViewStateChanged(int nCameraId);
    // A camera operation starts or ended: sent to the operate thread's result listener only.
    virtual void onOperateStart(const OperateResultInfo& stInfo);
    virtual void onOperateEnd(const OperateResultInfo& stInfo);
    // A local file view got its first user, or is being closed.
    virtual void onLocalFileOpened(QLocalTask* pTask);
    virtual void onLocalFileClosed(QLocalTask* pTask);
    // A view of the live view showed a local file.
    virtual void onLocalFileShown(QRenderWidget* pView);
};
