#ifndef QSHARPNESSMANAGER_H
#define QSHARPNESSMANAGER_H

#include "SharpnessContext.h"

#include <QMap>

#include <mutex>

template <typename T> class LazyInstance;

// Process-wide focus values of live frames, one SharpnessContext per camera.
// The render threads call isEnabled and evaluate; the focus-value bar calls
// setEnabled, lastValue and remove on the GUI thread. One mutex is held
// through each operation, measurement included, so no context is removed or
// re-created while it measures.
class QSharpnessManager
{
public:
    static QSharpnessManager* instance();
    // At shutdown, once no render thread runs (ClientShutdown.h).
    static void destroyInstance();

    bool isEnabled(int nCameraId) const;
    // Switching on creates the camera's context; switching off keeps it with its last value.
    void setEnabled(int nCameraId, bool bOn);
    float lastValue(int nCameraId) const;
    // 0 for a camera without context; does not test the enabled flag.
    float evaluate(int nCameraId, const uchar* pData, int nWidth, int nHeight, bool bForce);
    void remove(int nCameraId);

    // The camera's context, created when missing. The pointer stays valid until
    // remove() or the shutdown; use it on the thread that removes.
    SharpnessContext* context(int nCameraId);

    // The throttle clock of every context (monotonic milliseconds).
    void setClock(SharpnessContext::Clock clock);

private:
    friend class LazyInstance<QSharpnessManager>;
    QSharpnessManager();
    ~QSharpnessManager();
    Q_DISABLE_COPY(QSharpnessManager)

    SharpnessContext* contextLocked(int nCameraId);

    // std::mutex rather than QMutex: ThreadSanitizer sees through pthread locks.
    mutable std::mutex m_mutex;
    QMap<int, SharpnessContext*> m_contexts;
    SharpnessContext::Clock m_clock;
};

#endif // QSHARPNESSMANAGER_H
