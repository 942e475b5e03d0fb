#pragma once

#include <QVector>

#include <condition_variable>
#include <mutex>

class IYVSListen;
template <typename T> class LazyInstance;
class QLocalTask;
class QRenderWidget;
struct StructDrawRectInfo;

// Event codes carried by the hub (payload types in brackets; the sender owns them).
namespace YVSListenCode {
enum Code {
    LayoutChanged = 0, // none
    CurrentItemChanged = 1, // int: device-tree item type
    RenderViewRemoved = 2, // int: camera id
    FeaturePageRemoved = 3, // int: camera id
    RecordingStopped = 4, // YVSStopRecordInfo
    RecordingStateChanged = 5, // int: camera id
    FavoritesChanged = 6, // int: camera id of the sending tree
    DrawRect = 8, // StructDrawRectInfo (feature tree)
    RenderViewStateChanged = 9, // int: camera id or -1
    OperateStart = 10, // OperateResultInfo, result listener only
    OperateEnd = 11, // OperateResultInfo, result listener only
    LocalFileOpened = 12, // the local task
    LocalFileClosed = 13, // the local task
    LocalFileShown = 14 // the render view
};
}

// Payload of code 4: saving or recording stopped for a camera. Sent on the save/record thread.
struct YVSStopRecordInfo {
    int lCameraID = -1;
    bool bShowImg = false;
    bool bFromRecording = false; // true when recording (not image saving) stopped
    int nErrorCode = 0; // -25: disk full
};

// The client-wide observer hub: listeners on three levels, called level 0, then 1, then 2,
// synchronously on the sender's thread. Lists may change from inside a handler and from the
// GUI thread while a worker notifies (code 4).
class YVSListenManager
{
public:
    static YVSListenManager* instance();
    static void destroyInstance();

    // Appends unless that level's list already holds it; levels other than 0..2 are ignored.
    void addListen(IYVSListen* listener, int level = 1);
    // Removes the first occurrence from list 0, else 1, else 2. Returns once no other thread is
    // inside this listener's OnNotify, so the caller may delete it afterwards.
    void removeListen(IYVSListen* listener);
    void notifyAll(int nNotifyCode, void* pParam);
    // Calls that one listener if it is not null (codes 10 and 11).
    void notifyListen(IYVSListen* listener, int nNotifyCode, void* pParam);

    // One entry per code: each builds the payload its listeners expect.
    void notifyLayoutChanged();
    void notifyCurrentItemChanged(int nItemType);
    void notifyRenderViewRemoved(int nCameraId);
    void notifyFeaturePageRemoved(int nCameraId);
    void notifyRecordingStopped(YVSStopRecordInfo& stInfo);
    void notifyRecordingStateChanged(int nCameraId);
    void notifyFavoritesChanged(int nCameraId);
    void notifyDrawRect(StructDrawRectInfo& stInfo);
    void notifyRenderViewStateChanged(int nCameraId);
    void notifyLocalFileOpened(QLocalTask* pTask);
    void notifyLocalFileClosed(QLocalTask* pTask);
    void notifyLocalFileShown(QRenderWidget* pView); // a view of the live view

    int listenCount(int level) const;
    bool contains(IYVSListen* listener, int level) const;

private:
    static constexpr int kLevels = 3;
    struct ActiveCall {
        IYVSListen* listener;
        Qt::HANDLE thread;
    };

    friend class LazyInstance<YVSListenManager>;
    YVSListenManager() = default;
    ~YVSListenManager() = default;

    mutable std::mutex m_mutex;
    std::condition_variable m_callEnded;
    QVector<IYVSListen*> m_lists[kLevels];
    QVector<ActiveCall> m_active;
};
