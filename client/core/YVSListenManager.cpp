/*
 * Delivers client events to registered listeners. The broadcasts go through notifyAll, which
 * copies one level's list at a time, records each call in m_active while it runs and calls the
 * listener with the mutex released. removeListen uses that record to wait for calls on other
 * threads. The two operate notifications bypass the lists and call the given listener directly.
 */
#include "YVSListenManager.h"

#include "IYVSListen.h"
#include "LazyInstance.h"

#include <QThread>

#include <mutex>

namespace {
LazyInstance<YVSListenManager> g_instance;
} // namespace

YVSListenManager* YVSListenManager::instance()
{
    return g_instance.get();
}

void YVSListenManager::destroyInstance()
{
    g_instance.destroy();
}

void YVSListenManager::addListen(IYVSListen* listener, int level)
{
    if (!listener || level < 0 || level >= kLevels)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Duplicates are checked within this level only; the same listener may also stand on another
    // level.
    if (!m_lists[level].contains(listener))
        m_lists[level].append(listener);
}

void YVSListenManager::removeListen(IYVSListen* listener)
{
    if (!listener)
        return;
    // A unique_lock because the wait below has to release the mutex, or the running call could
    // never take it to clear its entry.
    std::unique_lock<std::mutex> lock(m_mutex);
    for (QVector<IYVSListen*>& list : m_lists) {
        const int i = list.indexOf(listener);
        if (i >= 0) {
            list.remove(i);
            break;
        }
    }
    // A worker may be inside this listener right now (a recording stop); the caller is about to delete it.
    const Qt::HANDLE self = QThread::currentThreadId();
    // Calls on the current thread do not count: a listener that removes itself inside its own
    // handler would otherwise wait for a call that cannot return until the wait ends.
    auto busyElsewhere = [&]() {
        for (const ActiveCall& call : qAsConst(m_active)) {
            if (call.listener == listener && call.thread != self)
                return true;
        }
        return false;
    };
    m_callEnded.wait(lock, [&]() { return !busyElsewhere(); });
}

template <typename Call>
void YVSListenManager::notifyAll(Call call)
{
    const Qt::HANDLE self = QThread::currentThreadId();
    for (int level = 0; level < kLevels; ++level) {
        QVector<IYVSListen*> copy;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // A handler may change the list while the copy is walked. A listener added to this
            // level meanwhile is first called by the next event, while one added to a later level
            // still gets this one, as that list is copied later.
            copy = m_lists[level];
        }
        for (IYVSListen* listener : qAsConst(copy)) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // Removed by an earlier handler of this pass (and maybe deleted): skip it.
                if (!m_lists[level].contains(listener))
                    continue;
                // Entered under the same lock as the check above. With a gap between them,
                // removeListen could find no active call and return just before this listener is
                // called.
                m_active.append({listener, self});
            }
            // The mutex is free here, so the handler may add or remove listeners or send another
            // event.
            call(listener);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // Removes one entry only. If a handler sends an event that reaches its own
                // listener again, two equal entries exist; the inner call clears one, and the
                // other marks the outer call until it returns.
                for (int i = m_active.size() - 1; i >= 0; --i) {
                    if (m_active.at(i).listener == listener && m_active.at(i).thread == self) {
                        m_active.remove(i);
                        break;
                    }
                }
            }
            // Wakes all waiting removers, since they may wait for different listeners; each checks
            // its own condition again.
            m_callEnded.notify_all();
        }
    }
}

int YVSListenManager::listenCount(int level) const
{
    if (level < 0 || level >= kLevels)
        return 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lists[level].size();
}

bool YVSListenManager::contains(IYVSListen* listener, int level) const
{
    if (level < 0 || level >= kLevels)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lists[level].contains(listener);
}

void YVSListenManager::notifyLayoutChanged()
{
    notifyAll([](IYVSListen* listener) { listener->onLayoutChanged(); });
}

void YVSListenManager::notifyCurrentItemChanged(int nItemType)
{
    notifyAll([nItemType](IYVSListen* listener) { listener->onCurrentItemChanged(nItemType); });
}

void YVSListenManager::notifyRenderViewRemoved(int nCameraId)
{
    notifyAll([nCameraId](IYVSListen* listener) { listener->onRenderViewRemoved(nCameraId); });
}

void YVSListenManager::notifyFeaturePageRemoved(int nCameraId)
{
    notifyAll([nCameraId](IYVSListen* listener) { listener->onFeaturePageRemoved(nCameraId); });
}

void YVSListenManager::notifyRecordingStopped(const YVSStopRecordInfo& stInfo)
{
    // Capturing by reference suffices, because notifyAll returns only after the last handler has.
    notifyAll([&stInfo](IYVSListen* listener) { listener->onRecordingStopped(stInfo); });
}

void YVSListenManager::notifyRecordingStateChanged(int nCameraId)
{
    notifyAll([nCameraId](IYVSListen* listener) { listener->onRecordingStateChanged(nCameraId); });
}

void YVSListenManager::notifyFavoritesChanged(int nCameraId)
{
    notifyAll([nCameraId](IYVSListen* listener) { listener->onFavoritesChanged(nCameraId); });
}

void YVSListenManager::notifyDrawRect(const StructDrawRectInfo& stInfo)
{
    notifyAll([&stInfo](IYVSListen* listener) { listener->onDrawRect(stInfo); });
}

void YVSListenManager::notifyRenderViewStateChanged(int nCameraId)
{
    notifyAll([nCameraId](IYVSListen* listener) { listener->onRenderViewStateChanged(nCameraId); });
}

void YVSListenManager::notifyLocalFileOpened(QLocalTask* pTask)
{
    notifyAll([pTask](IYVSListen* listener) { listener->onLocalFileOpened(pTask); });
}

void YVSListenManager::notifyLocalFileClosed(QLocalTask* pTask)
{
    notifyAll([pTask](IYVSListen* listener) { listener->onLocalFileClosed(pTask); });
}

void YVSListenManager::notifyLocalFileShown(QRenderWidget* pView)
{
    notifyAll([pView](IYVSListen* listener) { listener->onLocalFileShown(pView); });
}

// Takes no lock and makes no m_active entry, so removeListen does not wait for this call; the
// caller must keep the listener alive throughout. The same holds for notifyOperateEnd.
void YVSListenManager::notifyOperateStart(IYVSListen* listener, const OperateResultInfo& stInfo)
{
    if (listener)
        listener->onOperateStart(stInfo);
}

void YVSListenManager::notifyOperateEnd(IYVSListen* listener, const OperateResultInfo& stInfo)
{
    if (listener)
        listener->onOperateEnd(stInfo);
}
