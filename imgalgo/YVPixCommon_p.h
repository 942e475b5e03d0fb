// Shared between the library's own files: module frame helpers.
#pragma once

#include "YVPixAlgo.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace yvpix {

constexpr uint64_t kBlockAlign = YVPIX_MEM_ALIGNMENT;

constexpr uint64_t roundUp128(uint64_t n)
{
    return (n + kBlockAlign - 1) / kBlockAlign * kBlockAlign;
}

// One module parameter: its key, the create-flag bit that enables it, range and default.
struct ParamSpec {
    uint32_t key;
    int32_t flagBit;
    int32_t minValue;
    int32_t maxValue;
    int32_t defaultValue;
};

// What the common configuration code needs to know about a module.
struct ModuleDesc {
    const ParamSpec* params;
    int paramCount;
    uint32_t version;
};

void setDefaults(const ModuleDesc& desc, int32_t* values);

// SetConfig commands 1, 2, 3, 7 and 8; returns YVPIX_E_CONFIG_COMMAND for any other.
int32_t configSet(
    const ModuleDesc& desc, int32_t flags, int32_t* values, int32_t command, const void* record, int32_t size);
// GetConfig commands 1, 2, 3 and 5; returns YVPIX_E_CONFIG_COMMAND for any other.
int32_t configGet(
    const ModuleDesc& desc, int32_t flags, const int32_t* values, int32_t command, void* record, int32_t size);

// Checks record pointer and size of a configuration command.
inline int32_t checkRecord(const void* record, int32_t size, int32_t expected)
{
    if (!record)
        return YVPIX_E_NULL;
    return size == expected ? YVPIX_OK : YVPIX_E_CONFIG_SIZE;
}

// Writes entries 0 (state) and 1 (work) of a cleared table; 0x10000015 on overflow.
int32_t fillMemTab(YVPIX_MEM_TAB* tab, uint64_t stateBytes, uint64_t workBytes);
void clearMemTab(YVPIX_MEM_TAB* tab);

// Runs fn(band, firstRow, endRow) over at most `most` row bands of a width x height
// region on the shared band pool (one band for small regions); returns once all are done.
void forBands(int32_t width, int32_t height, const std::function<void(int, int32_t, int32_t)>& fn, int most = 1 << 30);
// Bands forBands cuts a region of this size into, capped at most.
int bandsFor(int32_t width, int32_t height, int most);

} // namespace yvpix
