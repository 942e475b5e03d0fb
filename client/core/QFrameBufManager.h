#pragma once

#include <QAtomicInt>
#include <cstdint>
#include <mutex>

class CZyqSample;

// Figures of the pool for the statistics.
struct FrameBufUsage {
    int nPercent; // queued nodes / node count, 0..100
    int nTaken; // frames copied out by PopFrame
    int nOverwritten; // queued frames replaced by newer ones
};

// A fixed pool of frame buffers between the grab loop (producer) and the save/record loop
// (consumer). When every buffer is queued, the newest frame overwrites the oldest, so the
// producer never waits or allocates. The lock is held only while a node changes hands,
// never while frame bytes are copied.
class QFrameBufManager
{
public:
    // Null when the nodes or the lock cannot be allocated.
    static QFrameBufManager* Create(uint32_t nCount, uint32_t nSize);
    virtual ~QFrameBufManager();
    QFrameBufManager(const QFrameBufManager&) = delete;
    QFrameBufManager& operator=(const QFrameBufManager&) = delete;

    void PushFrame(const void* pFrame, uint32_t nLength);
    // Copies the oldest frame to the start of pDest and zero-fills the rest of it.
    bool PopFrame(void* pDest, uint32_t nDestSize);
    void GetUsage(FrameBufUsage* pUsage);
    // Frames waiting to be popped.
    uint32_t QueuedCount();
    // Empties the pool and zeroes both counters.
    void Reset();
    void Release();

private:
    QFrameBufManager() = default;

    CZyqSample* m_pSample = nullptr;
    std::mutex* m_pLock = nullptr;
    uint32_t m_nNodeCount = 0;
    QAtomicInt m_nTaken; // written by the consumer only
    QAtomicInt m_nOverwritten; // written by the producer only
};
