#pragma once

#include <QVector>

#include <condition_variable>
#include <mutex>

class IYVSListen;
class OperateResultInfo;
template <typename T> class LazyInstance;
class QLocalTask;
class QRenderWidget;
struct StructDrawRectInfo;

// Saving or recording stopped for a camera. Sent on the save/record thread.
struct YVSStopRecordInfo {
    int lCameraID = -1;
    bool bShowImg = false;
    bool bFromRecording = false; // true when recording (not image saving) stopped
    int nErrorCode = 0; // -25: disk full
};

// The client-wide observer hub: listeners on three levels, called level 0, then 1, then 2,
// synchronously on the sender's thread. Lists may change from inside a handler and from the
// GUI thread while a worker notifies (a recording stop).
class YVSListenManager
{
public:
    static YVSListenManager* instance();
    static void destroyInstance();

    // Appends unless that level's list already holds it; levels other than 0..2 are ignored.
    void addListen(IYVSListen* listener, int level = 1);
    // Removes the first occurrence from list 0, else 1, else 2. Returns once no other thread is
    // inside one of this listener's operations, so the caller may delete it afterwards.
    void removeListen(IYVSListen* listener);

    // One entry per event: each calls that event's IYVSListen operation of every listener.
    void notifyLayoutChanged();
    void notifyCurrentItemChanged(int nItemType);
    void notifyRenderViewRemoved(int nCameraId);
    void notifyFeaturePageRemoved(int nCameraId);
    void notifyRecordingStopped(const YVSStopRecordInfo& stInfo);
    void notifyRecordingStateChanged(int nCameraId);
    void notifyFavoritesChanged(int nCameraId);
    void notifyDrawRect(const StructDrawRectInfo& stInfo);
    void notifyRenderViewStateChanged(int nCameraId);
    void notifyLocalFileOpened(QLocalTask* pTask);
    void notifyLocalFileClosed(QLocalTask* pTask);
    void notifyLocalFileShown(QRenderWidget* pView); // a view of the live view
    // These two reach that one listener only, if it is not null.
    void notifyOperateStart(IYVSListen* listener, const OperateResultInfo& stInfo);
    void notifyOperateEnd(IYVSListen* listener, const OperateResultInfo& stInfo);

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

    // Hands every listener, level by level, to the call.
    template <typename Call>
    void notifyAll(Call call);

    mutable std::mutex m_mutex;
    std::condition_variable m_callEnded;
    QVector<IYVSListen*> m_lists[kLevels];
    QVector<ActiveCall> m_active;
};
