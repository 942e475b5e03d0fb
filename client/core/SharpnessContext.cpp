#include "SharpnessContext.h"

#include <algorithm>

namespace {
// Caps the work at four measurements a second per camera, whatever the frame rate.
constexpr qint64 kThrottleMs = 250;
} // namespace

SharpnessContext::SharpnessContext(Clock clock)
    : m_clock(std::move(clock))
{
    m_create.flags = YVPIX_AF_FLAG_FOCUS;
    m_create.option = 0;
    m_in.image.format = YVPIX_FMT_MONO8;
}

SharpnessContext::~SharpnessContext()
{
    releaseHandle();
}

void SharpnessContext::releaseHandle()
{
    if (m_hModule)
        YVPIX_AF_Destroy(m_hModule);
    m_hModule = nullptr;
    // Frees whatever a partly failed set-up left in the table as well.
    YVPIX_FreeMemTab(m_memTab, YVPIX_MEM_TAB_COUNT);
}

void SharpnessContext::ensureHandle(int nWidth, int nHeight)
{
    if (nWidth <= m_nAllocWidth && nHeight <= m_nAllocHeight)
        return;
    // Each dimension grows on its own, so alternating sizes do not re-create per frame.
    m_nAllocWidth = std::max(m_nAllocWidth, nWidth);
    m_nAllocHeight = std::max(m_nAllocHeight, nHeight);
    releaseHandle();
    m_create.width = m_nAllocWidth;
    m_create.height = m_nAllocHeight;
    m_create.flags = YVPIX_AF_FLAG_FOCUS;
    m_bCreated = true;
    if (YVPIX_AF_GetMemSize(&m_create, m_memTab) != YVPIX_OK)
        return;
    if (YVPIX_AllocMemTab(m_memTab, YVPIX_MEM_TAB_COUNT) != YVPIX_OK) {
        releaseHandle();
        return;
    }
    if (YVPIX_AF_Create(&m_create, m_memTab, &m_hModule) != YVPIX_OK) {
        m_hModule = nullptr;
        releaseHandle();
    }
}

float SharpnessContext::evaluate(const uchar* pData, int nWidth, int nHeight, bool bForce)
{
    const qint64 now = m_clock();
    if (!bForce && m_bCreated && now - m_nLastMeasureMs < kThrottleMs)
        return m_fLastValue;
    m_nLastMeasureMs = now;

    ensureHandle(nWidth, nHeight);
    m_in.image.plane[0] = const_cast<uchar*>(pData);
    m_in.image.width = nWidth;
    m_in.image.height = nHeight;
    m_in.image.stride[0] = nWidth;
    m_in.roi = YVPIX_RECT{0, 0, nWidth, nHeight};
    const int32_t rc = m_hModule
        ? YVPIX_AF_Process(m_hModule, YVPIX_AF_PROC_FOCUS, &m_in, sizeof m_in, &m_out, sizeof m_out)
        : YVPIX_E_NULL;
    // Module errors do not propagate: a frame that cannot be measured reads 0.
    m_fLastValue = rc == YVPIX_OK ? m_out.value : 0.0f;
    return m_fLastValue;
}
