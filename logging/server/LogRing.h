#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

// The fixed record ring between the receive thread (the only producer) and the
// writer thread (the only consumer). No lock: each index is written by one side only.
class LogRing
{
public:
    static constexpr uint32_t kRecordCount = 60;
    static constexpr uint32_t kRecordSize = 1024;
    static constexpr uint32_t kSlotCount = kRecordCount + 1;

    struct Slot {
        alignas(64) char text[kRecordSize + 1]; // one zero byte behind the record
        uint32_t nLength;
        uint32_t nLevel;
    };

    LogRing();

    // Producer side. 0, kNoResource when full, kBadArgument when longer than a slot.
    uint32_t Put(const uint8_t* pData, uint32_t nLength, uint32_t nLevel);

    // Consumer side: the oldest record, or nullptr when empty; PopFront releases it.
    const Slot* Front() const;
    void PopFront();

    bool IsEmpty() const;
    uint32_t Count() const;

private:
    std::unique_ptr<Slot[]> m_pSlots;
    std::atomic<uint32_t> m_nWrite{0};
    std::atomic<uint32_t> m_nRead{0};
};
