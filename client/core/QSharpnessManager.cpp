/*
 * Maps each camera id to a heap-allocated SharpnessContext it owns and forwards calls to it with
 * the mutex held. Switching a camera on or asking for its context adds an entry; the other
 * operations only look up, so an unknown camera reads as off with value 0.
 */
#include "QSharpnessManager.h"

#include "LazyInstance.h"

#include <QElapsedTimer>

namespace {

LazyInstance<QSharpnessManager> g_instance;

// Milliseconds since the first call, which starts the static timer; the language runs that
// initialisation once even when threads race into it.
qint64 monotonicMs()
{
    static const QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

} // namespace

QSharpnessManager* QSharpnessManager::instance()
{
    return g_instance.get();
}

void QSharpnessManager::destroyInstance()
{
    g_instance.destroy();
}

QSharpnessManager::QSharpnessManager()
    : m_clock(monotonicMs)
{
}

QSharpnessManager::~QSharpnessManager()
{
    qDeleteAll(m_contexts);
}

bool QSharpnessManager::isEnabled(int nCameraId) const
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    const SharpnessContext* pContext = m_contexts.value(nCameraId, nullptr);
    return pContext && pContext->isEnabled();
}

void QSharpnessManager::setEnabled(int nCameraId, bool bOn)
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    SharpnessContext* pContext = m_contexts.value(nCameraId, nullptr);
    if (!pContext) {
        if (!bOn)
            return;
        // Not context(): m_mutex is already held here, and a std::mutex must not be locked twice
        // by one thread.
        pContext = contextLocked(nCameraId);
    }
    pContext->setEnabled(bOn);
}

float QSharpnessManager::lastValue(int nCameraId) const
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    const SharpnessContext* pContext = m_contexts.value(nCameraId, nullptr);
    return pContext ? pContext->lastValue() : 0.0f;
}

float QSharpnessManager::evaluate(int nCameraId, const uchar* pData, int nWidth, int nHeight, bool bForce)
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    SharpnessContext* pContext = m_contexts.value(nCameraId, nullptr);
    return pContext ? pContext->evaluate(pData, nWidth, nHeight, bForce) : 0.0f;
}

void QSharpnessManager::remove(int nCameraId)
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    delete m_contexts.take(nCameraId);
}

SharpnessContext* QSharpnessManager::context(int nCameraId)
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    return contextLocked(nCameraId);
}

void QSharpnessManager::setClock(SharpnessContext::Clock clock)
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    // Calling an empty std::function throws, so an empty clock selects the built-in timer. The
    // stored copy also serves contexts created later.
    m_clock = clock ? std::move(clock) : SharpnessContext::Clock(monotonicMs);
    for (SharpnessContext* pContext : qAsConst(m_contexts))
        pContext->setClock(m_clock);
}

SharpnessContext* QSharpnessManager::contextLocked(int nCameraId)
{
    // Call with m_mutex held. operator[] inserts null for a new id, and the reference lets the
    // assignment below fill that map slot.
    SharpnessContext*& pContext = m_contexts[nCameraId];
    if (!pContext)
        pContext = new SharpnessContext(m_clock);
    return pContext;
}
