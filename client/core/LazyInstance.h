#ifndef LAZYINSTANCE_H
#define LAZYINSTANCE_H

#include <atomic>
#include <mutex>

// The holder of a process-wide object that any thread may make on first use
// and the shutdown frees (ClientShutdown.h); a use after that makes a new one.
// Once made, a use costs one load. T befriends its holder when its constructor
// or destructor is private.
template <typename T> class LazyInstance
{
public:
    T* get()
    {
        T* pInstance = m_instance.load(std::memory_order_acquire);
        if (pInstance)
            return pInstance;
        std::lock_guard<std::mutex> lock(m_mutex);
        pInstance = m_instance.load(std::memory_order_relaxed);
        if (!pInstance) {
            pInstance = new T;
            m_instance.store(pInstance, std::memory_order_release);
        }
        return pInstance;
    }
    void destroy()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        delete m_instance.exchange(nullptr);
    }

private:
    std::atomic<T*> m_instance{nullptr};
    std::mutex m_mutex;
};

#endif // LAZYINSTANCE_H
