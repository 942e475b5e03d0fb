#ifndef SHARPNESSCONTEXT_H
#define SHARPNESSCONTEXT_H

#include "YVPixAlgo.h"

#include <QtGlobal>

#include <functional>

// One camera's focus-value stream: a sharpness module instance grown to the
// largest frame seen, measuring at most every 250 ms. Not thread-safe on its
// own; QSharpnessManager serialises every access.
class SharpnessContext
{
public:
    // Monotonic milliseconds; the throttle reads it.
    using Clock = std::function<qint64()>;

    explicit SharpnessContext(Clock clock);
    ~SharpnessContext();
    SharpnessContext(const SharpnessContext&) = delete;
    SharpnessContext& operator=(const SharpnessContext&) = delete;

    bool isEnabled() const { return m_bEnabled; }
    void setEnabled(bool bOn) { m_bEnabled = bOn; }
    float lastValue() const { return m_fLastValue; }
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // Frame size the module instance was created for (0 x 0 before the first evaluation).
    int allocatedWidth() const { return m_nAllocWidth; }
    int allocatedHeight() const { return m_nAllocHeight; }

    // Focus value (0 to 100) of an 8-bit mono frame with rows nWidth bytes apart.
    // Within 250 ms of the last measurement the last value is returned unless bForce.
    float evaluate(const uchar* pData, int nWidth, int nHeight, bool bForce);

private:
    void ensureHandle(int nWidth, int nHeight);
    void releaseHandle();

    Clock m_clock;
    bool m_bEnabled = false;
    bool m_bCreated = false;
    int m_nAllocWidth = 0;
    int m_nAllocHeight = 0;
    void* m_hModule = nullptr;
    float m_fLastValue = 0.0f;
    qint64 m_nLastMeasureMs = 0;
    YVPIX_AF_CREATE m_create{};
    YVPIX_MEM_TAB m_memTab[YVPIX_MEM_TAB_COUNT]{};
    YVPIX_AF_FOCUS_IN m_in{};
    YVPIX_AF_FOCUS_OUT m_out{};
};

#endif // SHARPNESSCONTEXT_H
