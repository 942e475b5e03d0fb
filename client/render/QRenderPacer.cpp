#include "QRenderPacer.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

namespace {

qint64 monotonicMs()
{
    static QElapsedTimer s_timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return s_timer.elapsed();
}

} // namespace

QRenderPacer::QRenderPacer()
    : m_clock(monotonicMs)
{
}

void QRenderPacer::SetClock(Clock clock)
{
    m_clock = clock ? std::move(clock) : Clock(monotonicMs);
}

qint64 QRenderPacer::Now() const
{
    return m_clock();
}

void QRenderPacer::Reset()
{
    m_fActualRenderRate = 0.0f;
    m_nDisplayedCount = 0;
    m_nPreviousCount = 0;
    m_nCountAtLastCheck = 0;
    m_fRateElapsed = 0.0f;
    m_bRateMeasured = false;
    m_bCaughtUp = false;
    m_nLastDisplayTick = 0;
    m_nCarry = 0;
}

float QRenderPacer::TargetRate(float fCameraFrameRate, int nDisplayRate, bool bGrabbing)
{
    const float rate = bGrabbing ? std::min(fCameraFrameRate, float(nDisplayRate)) : 0.0f;
    return std::max(rate, kMinDisplayRate);
}

unsigned int QRenderPacer::IntervalMs(float fTargetRate)
{
    return unsigned(1000.0 / double(fTargetRate));
}

bool QRenderPacer::IsTimeToDisplay(float fCameraFrameRate, int nDisplayRate, bool bGrabbing)
{
    const float target = TargetRate(fCameraFrameRate, nDisplayRate, bGrabbing);
    const unsigned int interval = IntervalMs(target);
    if (m_nDisplayedCount == 0) {
        m_nPacingStart = Now();
        m_nLastDisplayTick = 0;
        m_nCarry = 0;
    }
    // Ticks count from 1, so that a last tick of 0 means "nothing displayed yet"
    // and the first millisecond does not answer yes on every poll.
    const unsigned int now = unsigned(Now() - m_nPacingStart) + 1;
    const unsigned int due = m_nCarry + now - m_nLastDisplayTick;
    if (due > interval || m_nLastDisplayTick == 0 || m_nLastDisplayTick > now) {
        m_nLastDisplayTick = now;
        m_nCarry = due > interval ? (due - interval) % interval : 0;
        return true;
    }
    // Catch up once the measured rate lags the target. Before the first
    // measurement the rate reads 0, which would mean drawing unpaced for a second.
    // Once per measurement: until the rate is measured again, every cycle would
    // read as behind and the loop would draw without pause.
    if (m_bRateMeasured && !m_bCaughtUp && std::floor(m_fActualRenderRate.load() + 0.5f) < std::floor(target)) {
        m_nLastDisplayTick = now;
        m_nCarry = 0;
        m_bCaughtUp = true;
        return true;
    }
    return false;
}

unsigned int QRenderPacer::MsUntilDue(float fCameraFrameRate, int nDisplayRate, bool bGrabbing) const
{
    if (m_nDisplayedCount == 0 || m_nLastDisplayTick == 0)
        return 1;
    const unsigned int interval = IntervalMs(TargetRate(fCameraFrameRate, nDisplayRate, bGrabbing));
    const unsigned int now = unsigned(Now() - m_nPacingStart) + 1;
    if (m_nLastDisplayTick > now)
        return 1;
    // Due once carry + now - last passes the interval.
    const unsigned int due = m_nCarry + now - m_nLastDisplayTick;
    return due >= interval ? 1 : interval - due + 1;
}

void QRenderPacer::UpdateActualRenderRate()
{
    const qint64 now = Now();
    m_fRateElapsed = float(now - m_nRateStart);
    if (m_nDisplayedCount == 0) {
        m_nRateStart = now;
    } else if (m_fRateElapsed >= 1000.0f) {
        m_fActualRenderRate = float(m_nDisplayedCount - m_nPreviousCount) * (1000.0f / m_fRateElapsed);
        m_bRateMeasured = true;
        m_bCaughtUp = false;
        m_nPreviousCount = m_nDisplayedCount;
        m_nRateStart = now;
        m_fRateElapsed = 0.0f;
    } else {
        m_nCountAtLastCheck = m_nDisplayedCount;
    }
}
