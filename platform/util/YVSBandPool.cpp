#include "YVSBandPool.h"

#include <algorithm>

#include <sched.h>

namespace {

int machineDefault()
{
    return std::max(1, YVSBandPool::cores() - 1);
}

} // namespace

int YVSBandPool::cores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    const int cores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
    return cores > 0 ? cores : std::max(1, int(std::thread::hardware_concurrency()));
}

YVSBandPool& YVSBandPool::instance()
{
    // Never destroyed: image work may still run while static objects go away.
    static YVSBandPool* s_pPool = new YVSBandPool;
    return *s_pPool;
}

YVSBandPool::YVSBandPool() = default;

YVSBandPool::~YVSBandPool()
{
    {
        std::lock_guard<std::mutex> locker(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_workers)
        t.join();
}

int YVSBandPool::participants() const
{
    std::lock_guard<std::mutex> locker(m_lock);
    return m_participants > 0 ? m_participants : machineDefault();
}

void YVSBandPool::setParticipants(int nCount)
{
    std::lock_guard<std::mutex> locker(m_lock);
    m_participants = std::max(0, nCount);
}

int YVSBandPool::bandCount(int64_t nPixels) const
{
    return nPixels < kMinPixels ? 1 : participants();
}

void YVSBandPool::bandRows(int nRows, int nCount, int nAlign, int b, int* pFirst, int* pEnd)
{
    const int align = std::max(1, nAlign);
    const int units = (nRows + align - 1) / align;
    auto edge = [&](int i) { return std::min(nRows, int(int64_t(units) * i / nCount) * align); };
    *pFirst = edge(b);
    *pEnd = b + 1 == nCount ? nRows : edge(b + 1);
}

void YVSBandPool::ensureWorkers(int nCount)
{
    while (int(m_workers.size()) < nCount) {
        const int index = int(m_workers.size());
        m_workers.emplace_back([this, index] { workerLoop(index); });
    }
}

void YVSBandPool::run(int nRows, int nBands, int nAlign, const std::function<void(int, int, int)>& fn)
{
    if (nRows <= 0)
        return;
    int bands = std::max(1, std::min(nBands, nRows / std::max(1, nAlign)));
    std::unique_lock<std::mutex> busy(m_busy, std::defer_lock);
    if (bands > 1 && !busy.try_lock())
        bands = 1; // another frame has the helpers; never queue behind it or add threads
    if (bands == 1) {
        fn(0, 0, nRows);
        return;
    }
    const int pieces = std::min(4 * bands, std::max(1, nRows / std::max(1, nAlign)));
    uint32_t job = 0;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        ensureWorkers(bands - 1);
        m_pJob = &fn;
        m_jobRows = nRows;
        m_jobBands = bands;
        m_jobPieces = pieces;
        m_jobAlign = nAlign;
        m_piecesDone = 0;
        job = uint32_t(++m_generation);
        m_ticket = uint64_t(job) << 32;
    }
    m_wake.notify_all();
    takePieces(job, 0, fn, nRows, pieces, nAlign);
    // Only the pieces count: a helper held up by load never keeps the frame waiting.
    std::unique_lock<std::mutex> locker(m_lock);
    m_done.wait(locker, [this, pieces] { return m_piecesDone == pieces; });
    m_pJob = nullptr;
}

void YVSBandPool::takePieces(
    uint32_t nJob, int nSlot, const std::function<void(int, int, int)>& fn, int nRows, int nPieces, int nAlign)
{
    for (;;) {
        uint64_t ticket = m_ticket.load();
        int p = 0;
        do {
            p = int(ticket & 0xFFFFFFFFu);
            if (uint32_t(ticket >> 32) != nJob || p >= nPieces)
                return;
        } while (!m_ticket.compare_exchange_weak(ticket, ticket + 1));
        int first = 0, end = 0;
        bandRows(nRows, nPieces, nAlign, p, &first, &end);
        if (first < end)
            fn(nSlot, first, end);
        std::lock_guard<std::mutex> locker(m_lock);
        if (++m_piecesDone == nPieces)
            m_done.notify_one();
    }
}

void YVSBandPool::workerLoop(int nIndex)
{
    uint64_t seen = 0;
    std::unique_lock<std::mutex> locker(m_lock);
    for (;;) {
        m_wake.wait(locker, [&] { return m_stop || m_generation != seen; });
        if (m_stop)
            return;
        seen = m_generation;
        const int band = nIndex + 1;
        if (band >= m_jobBands || !m_pJob)
            continue; // this frame needs fewer helpers, or is done already
        const auto* pJob = m_pJob;
        const uint32_t job = uint32_t(m_generation);
        const int rows = m_jobRows, pieces = m_jobPieces, align = m_jobAlign;
        locker.unlock();
        takePieces(job, band, *pJob, rows, pieces, align);
        locker.lock();
    }
}
