#pragma once

#include <QtGlobal>

#include <atomic>
#include <functional>

// Paces a render loop: decides per cycle whether a frame is due and measures
// the display rate actually reached. The target rate is the camera's rate
// capped by the display rate while grabbing, never below 5 frames per second;
// a loop that falls behind its target draws at once to catch up, once per measurement.
// All calls but GetActualRenderRate come from the render thread.
class QRenderPacer
{
public:
    // Monotonic milliseconds.
    using Clock = std::function<qint64()>;

    static constexpr float kMinDisplayRate = 5.0f;

    QRenderPacer();
    void SetClock(Clock clock);

    // Back to the state of a fresh start: nothing displayed, no rate measured.
    void Reset();
    bool IsTimeToDisplay(float fCameraFrameRate, int nDisplayRate, bool bGrabbing);
    // Milliseconds until the next frame is due at the target rate (at least 1), for
    // a loop that sleeps instead of polling.
    unsigned int MsUntilDue(float fCameraFrameRate, int nDisplayRate, bool bGrabbing) const;
    void UpdateActualRenderRate();
    void FrameDisplayed() { ++m_nDisplayedCount; }

    unsigned int GetDisplayedCount() const { return m_nDisplayedCount; }
    float GetActualRenderRate() const { return m_fActualRenderRate.load(); }
    void ClearActualRenderRate() { m_fActualRenderRate = 0.0f; }

    // The whole milliseconds between two frames at the target rate.
    static unsigned int IntervalMs(float fTargetRate);
    static float TargetRate(float fCameraFrameRate, int nDisplayRate, bool bGrabbing);

private:
    qint64 Now() const;

    Clock m_clock;
    qint64 m_nPacingStart = 0;
    unsigned int m_nLastDisplayTick = 0;
    unsigned int m_nCarry = 0;
    qint64 m_nRateStart = 0;
    float m_fRateElapsed = 0.0f;
    bool m_bRateMeasured = false;
    bool m_bCaughtUp = false; // a catch-up draw since the last measurement
    std::atomic<float> m_fActualRenderRate{0.0f};
    unsigned int m_nDisplayedCount = 0;
    unsigned int m_nPreviousCount = 0;
    unsigned int m_nCountAtLastCheck = 0;
};
