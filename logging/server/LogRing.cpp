/*
 * Hands log records from one producer thread to one consumer thread through a circular array. Put
 * fills the slot at the write index and then publishes it with a release store; Front's acquire
 * load of that index makes the contents visible. PopFront returns the slot the same way, so the
 * pointer from Front must not be used after it.
 */
#include "LogRing.h"

#include "LogServerCodes.h"

#include <cstring>

using namespace tqlog;

LogRing::LogRing()
    : m_pSlots(new Slot[kSlotCount]())
{
}

uint32_t LogRing::Put(const uint8_t* pData, uint32_t nLength, uint32_t nLevel)
{
    const uint32_t write = m_nWrite.load(std::memory_order_relaxed);
    // One slot stays free, so that equal indices mean empty and never full: 61 slots hold 60
    // records.
    const uint32_t next = (write + 1) % kSlotCount;
    if (next == m_nRead.load(std::memory_order_acquire))
        return kNoResource;
    if (nLength > kRecordSize)
        return kBadArgument;
    Slot& slot = m_pSlots[write];
    if (nLength)
        std::memcpy(slot.text, pData, nLength);
    slot.text[nLength] = '\0';
    slot.nLength = nLength;
    slot.nLevel = nLevel;
    m_nWrite.store(next, std::memory_order_release);
    return kOk;
}

const LogRing::Slot* LogRing::Front() const
{
    const uint32_t read = m_nRead.load(std::memory_order_relaxed);
    if (read == m_nWrite.load(std::memory_order_acquire))
        return nullptr;
    return &m_pSlots[read];
}

void LogRing::PopFront()
{
    const uint32_t read = m_nRead.load(std::memory_order_relaxed);
    m_nRead.store((read + 1) % kSlotCount, std::memory_order_release);
}

bool LogRing::IsEmpty() const
{
    return m_nRead.load(std::memory_order_acquire) == m_nWrite.load(std::memory_order_acquire);
}

uint32_t LogRing::Count() const
{
    const uint32_t write = m_nWrite.load(std::memory_order_acquire);
    const uint32_t read = m_nRead.load(std::memory_order_acquire);
    // Adding kSlotCount keeps the unsigned difference from wrapping: write 2 and read 59 give (2 +
    // 61 - 59) % 61 = 4.
    return (write + kSlotCount - read) % kSlotCount;
}
