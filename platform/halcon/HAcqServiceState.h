// What the stand-in HALCON services recorded, and the switches a host or a
// test sets on them. Shared by every user of platform_halcon in a process.
#ifndef HACQSERVICESTATE_H
#define HACQSERVICESTATE_H

#include "HAcqInterface.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace HAcqServiceState {

struct ErrorRecord {
    std::string call;
    Herror result;
    int line;
    std::string file;
};

// Allocation ledger.
HACQ_EXPORT size_t liveAllocations();
HACQ_EXPORT size_t liveBytes();
HACQ_EXPORT size_t allocationCount(); // every allocation asked for so far
HACQ_EXPORT size_t checkedCalls(); // allocations and frees that came as the checked forms
HACQ_EXPORT int guardFaults();
HACQ_EXPORT int unknownFrees();
// The nth allocation from now fails (1 = the next); 0 turns it off.
HACQ_EXPORT void failAllocation(size_t nth);

// Locks.
HACQ_EXPORT int mutexFaults();
HACQ_EXPORT int liveMutexes();

// Reports.
HACQ_EXPORT std::vector<ErrorRecord> processErrors();
HACQ_EXPORT std::vector<std::string> spyCalls();
HACQ_EXPORT std::vector<std::string> messages();
HACQ_EXPORT void setSpy(bool on);
HACQ_EXPORT void setProcessErrAnswer(Herror answer); // what HProcessErr answers, H_MSG_TRUE normally

// Variable 64 as each HNewImage found it.
HACQ_EXPORT std::vector<int64_t> globalAtImageCreation();
HACQ_EXPORT int64_t globalVariable(int variable);
HACQ_EXPORT void setGlobalVariable(int variable, int64_t value);
HACQ_EXPORT void setCpuCache(int value);

// Forget the reports and the fault counters (not the ledger itself).
HACQ_EXPORT void clearRecords();

} // namespace HAcqServiceState

#endif // HACQSERVICESTATE_H
