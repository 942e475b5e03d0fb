// The render manager's view of the frame: the overview sub-port, the shown
// regions, rotation and the D3D options that re-create the main port.
#include "QRenderManager.h"
#include "QRenderManager_p.h"

#include "QD3DRenderEngine.h"
#include "QGDIRenderEngine.h"
#include "YVSErrorCode.h"
#include "YVSLog.h"

#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace {

using RenderManagerPrivate::kAngleEpsilon;
using RenderManagerPrivate::kWholeImage;

// Milliseconds of sleep between two overview draws, which keeps it below about 33 draws per
// second.
const unsigned long kSubViewPeriod = 30;

int reduceAngle(float angle)
{
    // The second step makes negative angles positive: -90 becomes 270, and 450 becomes 90.
    // Fractions are cut off first.
    return ((int(angle) % 360) + 360) % 360;
}

// Shifts one (start, end) range back into 0..1, keeping its size.
void normaliseRange(float& start, float& end)
{
    // Example: (-0.2, 0.5) becomes (0, 0.7).
    if (start < 0.0f) {
        end += -start;
        start = 0.0f;
    }
    // Example: (0.6, 1.2) becomes (0.4, 1). Only a range no longer than 1 can fit.
    if (end > 1.0f) {
        start -= end - 1.0f;
        end = 1.0f;
    }
}

} // namespace

// ---------------------------------------------------------------- sub port

bool QRenderManager::AddSubPort(WId hWnd, bool bWithCallback)
{
    // The window and the cleared stop flag must be in place before the thread starts, or its loop
    // could end at once.
    m_hSubWnd = hWnd;
    m_bStopSubRender = false;
    // A thread that is still running is kept and picks up the new window on its next cycle.
    if (!m_subViewThread.isRunning())
        m_subViewThread = QtConcurrent::run([this] { return SubRenderThreadFunc(); });

    return Active().AddSubPort(m_nSubPort, bWithCallback ? &QRenderManager::SubDrawTrampoline : nullptr, this);
}

void QRenderManager::DelSubPort()
{
    // The order matters: the loop is told to stop, then waited for, and only then do the ports go,
    // so no draw can be using a port while it is deleted. The wait lasts up to one draw and one
    // sleep, and must not happen on the overview thread itself.
    m_hSubWnd = 0;
    m_bStopSubRender = true;
    m_subViewThread.waitForFinished();
    // Goes through Engines() and not just the active one, since the active engine may have changed
    // after the port was added.
    for (QRenderEngine* pEngine : Engines())
        pEngine->DelSubPort(m_nSubPort);
}

unsigned int QRenderManager::SubRenderThreadFunc()
{
    while (!m_bStopSubRender) {
        // Read once per cycle, so that the handle tested is the one drawn to even if DelSubPort
        // clears it in between.
        const WId hWnd = m_hSubWnd;
        if (m_bLiveViewOn && m_bDisplayAllowed && hWnd) {
            const unsigned int result = Active().Display(m_nSubPort, hWnd);
            // Logged when the outcome changes: a missing handle would log every 30 ms.
            if (result != FR_OK && result != m_nLastSubError)
                YVS_LOG_CRITICAL("SubRenderThreadFunc failed.0x" + QRenderEngine::Hex(result));
            // Success is stored too, so the same error is logged again if it returns after a good
            // draw.
            m_nLastSubError = result;
        }
        QThread::msleep(kSubViewPeriod);
    }
    return 0;
}

// Static, because the engine takes a plain function pointer; pUser is the manager that AddSubPort
// passed in.
int QRenderManager::SubDrawTrampoline(void*, unsigned int, void* pUser)
{
    if (!pUser)
        return 0;
    return static_cast<QRenderManager*>(pUser)->SubRenderDrawCallBack();
}

// Turns the shown region of the unrotated image into the marker on the rotated overview. Braces
// fill left, right, top, bottom. For left 0.1, right 0.3, top 0.2, bottom 0.6 at 90 degrees, D3D
// gives left 0.4, right 0.8, top 0.1, bottom 0.3, and GDI gives left 0.2, right 0.6, top 0.7,
// bottom 0.9.
tagFRRectF QRenderManager::CalcSubMarker(const tagFRRectF& main, float fAngle, bool bGDI)
{
    const float m0 = main.fLeft, m1 = main.fRight, m2 = main.fTop, m3 = main.fBottom;
    const int a = reduceAngle(fAngle);
    // Mirrors GDI angles, which swaps 90 and 270 and leaves 0 and 180 alone.
    const int e = bGDI ? (360 - a) % 360 : a;
    tagFRRectF r;
    if (a == 0)
        r = main;
    else if (e == 270)
        r = {m2, m3, 1.0f - m1, 1.0f - m0};
    else if (a == 180)
        r = {1.0f - m1, 1.0f - m0, 1.0f - m3, 1.0f - m2};
    else
        r = {1.0f - m3, 1.0f - m2, m0, m1};
    // The stored region is not normalised and may reach outside 0..1, so the marker is cut to the
    // image.
    r.fLeft = std::max(r.fLeft, 0.0f);
    r.fTop = std::max(r.fTop, 0.0f);
    r.fRight = std::min(r.fRight, 1.0f);
    r.fBottom = std::min(r.fBottom, 1.0f);
    return r;
}

int QRenderManager::SubRenderDrawCallBack()
{
    QRenderEngine& engine = Active();
    const float angle = engine.Angle();
    tagFRRectF marker;
    {
        // The lock covers only the shared region and marker; the engine draws from the local copy
        // after it is released.
        std::lock_guard<std::mutex> locker(m_viewLock);
        marker = CalcSubMarker(m_mainRegion, angle, engine.ClockwiseAngles());
        m_subMarker = marker;
    }
    engine.DrawMarker(m_nSubPort, marker);
    return 0;
}

tagFRRectF QRenderManager::GetSubMarkerRect() const
{
    std::lock_guard<std::mutex> locker(m_viewLock);
    return m_subMarker;
}

// ---------------------------------------------------------------- regions

tagFRRectF QRenderManager::NormaliseRegion(const tagFRRectF& region)
{
    tagFRRectF r = region;
    normaliseRange(r.fTop, r.fBottom);
    normaliseRange(r.fLeft, r.fRight);
    return r;
}

// Stores the region and gives it to the active engine once a handle exists (*pApplied).
int QRenderManager::ApplyDisplayRect(
    unsigned int nPort, const tagFRRectF& region, const tagFRRectF& source, const tagFRRectF& dst, bool* pApplied)
{
    {
        // Stored ahead of the checks below, so the region is kept even when no engine can take it
        // yet.
        std::lock_guard<std::mutex> locker(m_viewLock);
        m_mainRegion = region;
    }
    *pApplied = false;
    if (!m_bHandleReady)
        return YVSErrorCode::Ok; // the GDI draw applies the stored region once a handle exists
    QRenderEngine& engine = Active();
    if (!engine.HasHandle()) {
        YVS_LOG_CRITICAL(QString("%1 render handle is null").arg(engine.Kind()));
        return YVSErrorCode::NullObject;
    }
    const unsigned int result = engine.SetDisplayRect(nPort, source, dst);
    if (result != QRenderEngine::kOk)
        return int(result);
    *pApplied = true;
    return YVSErrorCode::Ok;
}

int QRenderManager::SetMainDisplayRect(const tagFRRectF* pSrc, const tagFRRectF* pDst)
{
    if (!pSrc || !pDst)
        return YVSErrorCode::NullObject;
    bool applied = false;
    // The engine gets the region shifted into 0..1, while the stored one stays as the caller gave
    // it; SetFRFilterMode normalises it again when it reads it back.
    const int result = ApplyDisplayRect(m_nMainPort, *pSrc, NormaliseRegion(*pSrc), *pDst, &applied);
    // Set only once the engine has accepted a region; RedisplayFrame and SetFRFilterMode depend on
    // it.
    if (applied)
        m_bRegionApplied = true;
    return result;
}

int QRenderManager::SetSubDisplayRect(const tagFRRectF* pSrc, const tagFRRectF* pDst)
{
    if (!pSrc || !pDst)
        return YVSErrorCode::NullObject;
    bool applied = false;
    return ApplyDisplayRect(m_nSubPort, *pSrc, *pSrc, *pDst, &applied);
}

// ---------------------------------------------------------------- rotation

void QRenderManager::ResetRotate()
{
    Active().ResetRotation();
    // The flag is true when the camera's frame rate is practically zero.
    Active().ShowRotation(m_hDisplayWnd, m_fCameraFrameRate <= kAngleEpsilon);
}

void QRenderManager::RotatePlus90()
{
    Active().RotatePlus90();
    Active().ShowRotation(m_hDisplayWnd, m_fCameraFrameRate <= kAngleEpsilon);
}

void QRenderManager::RotateMinus90()
{
    Active().RotateMinus90();
    Active().ShowRotation(m_hDisplayWnd, m_fCameraFrameRate <= kAngleEpsilon);
}

void QRenderManager::ReapplyRotate()
{
    for (QRenderEngine* pEngine : Engines()) {
        if (pEngine->HasHandle())
            pEngine->SendRotation(m_nSubPort);
    }
}

int QRenderManager::ActiveAngle() const
{
    return reduceAngle(Active().Angle());
}

bool QRenderManager::IsNotRotated() const
{
    return ActiveAngle() == 0;
}
bool QRenderManager::IsRotated180() const
{
    return ActiveAngle() == 180;
}

bool QRenderManager::IsWidthHeightSwapped() const
{
    const int a = ActiveAngle();
    return a == 90 || a == 270;
}

bool QRenderManager::IsRotated270() const
{
    // GDI angles turn the other way: GDI 90 is the screen orientation of D3D 270.
    return ActiveAngle() == (Active().ClockwiseAngles() ? 90 : 270);
}

// The engine's own angle, neither reduced to 0..359 nor adjusted for its turning direction; use
// ActiveAngle to compare with fixed angles.
float QRenderManager::GetRotateAngle() const
{
    return Active().Angle();
}

// ---------------------------------------------------------------- D3D options

void QRenderManager::SetFRFilterMode(int nMode)
{
    if (m_nEngine == kGDIEngine || !m_pD3D->HasHandle())
        return;
    if (!m_pD3D->RecreateMainPort(nMode)) {
        YVS_LOG_CRITICAL("FR_Rotate Failed");
        return;
    }
    // The re-created port starts on the whole image: give it back the shown region.
    if (m_bRegionApplied) {
        tagFRRectF region;
        {
            std::lock_guard<std::mutex> locker(m_viewLock);
            region = NormaliseRegion(m_mainRegion);
        }
        m_pD3D->SetDisplayRect(m_nMainPort, region, kWholeImage);
    }
    // The new port has lost its rotation as well, so any angle other than 0 is sent again.
    if (std::fabs(GetRotateAngle()) > kAngleEpsilon)
        m_pD3D->SendRotation(m_nMainPort);
}

void QRenderManager::SetFRVMode(bool bOn)
{
    if (m_nEngine == kGDIEngine)
        return;
    if (m_pD3D->SetVerticalSync(bOn) == QRenderEngine::kOk) {
        if (std::fabs(GetRotateAngle()) > kAngleEpsilon)
            m_pD3D->SendRotation(m_nMainPort);
    } else {
        YVS_LOG_CRITICAL("FR_Rotate Failed");
    }
}

// Draws the main port again without converting or uploading a frame. False means nothing was
// drawn, either because display is off, no region was applied yet, or the engine failed.
bool QRenderManager::RedisplayFrame()
{
    if (!m_bLiveViewOn || !m_bDisplayAllowed || !m_bRegionApplied)
        return false;
    return Active().Display(m_nMainPort, m_hDisplayWnd) == QRenderEngine::kOk;
}
