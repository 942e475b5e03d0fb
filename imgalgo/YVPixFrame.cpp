// Library frame: memory tables, aligned heap blocks, image and plane tests,
// region means and the configuration commands both modules share.
#include "YVPixCommon_p.h"

#include "YVSBandPool.h"

#include <cstdlib>
#include <cstring>
#include <emmintrin.h>
#include <limits>

namespace yvpix {

// Fills all paramCount values, including those whose flag is not set, so the array must be at
// least that long.
void setDefaults(const ModuleDesc& desc, int32_t* values)
{
    for (int i = 0; i < desc.paramCount; ++i)
        values[i] = desc.params[i].defaultValue;
}

namespace {

// Index of an accepted key, or -1 when unknown or not enabled by the create flags.
int findParam(const ModuleDesc& desc, int32_t flags, uint32_t key)
{
    // The search ends at the first matching key, so keys must be unique within a module. A known
    // key whose flag is missing gives the same -1 as an unknown one. flagBit is a bit number: 1
    // tests flags & 2.
    for (int i = 0; i < desc.paramCount; ++i) {
        if (desc.params[i].key == key)
            return (flags & (1 << desc.params[i].flagBit)) ? i : -1;
    }
    return -1;
}

// Both limits are allowed values. The index is written only when the pair passes, so callers must
// test the return code before using it.
int32_t validatePair(const ModuleDesc& desc, int32_t flags, const YVPIX_PARAM& p, int* index)
{
    const int i = findParam(desc, flags, p.key);
    if (i < 0)
        return YVPIX_E_PARAM_KEY;
    if (p.value < desc.params[i].minValue || p.value > desc.params[i].maxValue)
        return YVPIX_E_PARAM_VALUE;
    *index = i;
    return YVPIX_OK;
}

} // namespace

// Runs one set command against the module's parameter table. The record's size is checked before
// any field is read, and values change only after every test of the command has passed.
int32_t configSet(
    const ModuleDesc& desc, int32_t flags, int32_t* values, int32_t command, const void* record, int32_t size)
{
    switch (command) {
    case YVPIX_SET_PARAM: {
        if (int32_t rc = checkRecord(record, size, sizeof(YVPIX_PARAM)))
            return rc;
        int index = 0;
        if (int32_t rc = validatePair(desc, flags, *static_cast<const YVPIX_PARAM*>(record), &index))
            return rc;
        values[index] = static_cast<const YVPIX_PARAM*>(record)->value;
        return YVPIX_OK;
    }
    case YVPIX_SET_PARAM_LIST: {
        if (int32_t rc = checkRecord(record, size, sizeof(YVPIX_PARAM_LIST)))
            return rc;
        const auto* list = static_cast<const YVPIX_PARAM_LIST*>(record);
        // The count must be tested before the loops, because it bounds the accesses to both the
        // list and the local index array.
        if (list->count < 1 || list->count > YVPIX_PARAM_LIST_MAX)
            return YVPIX_E_PARAM_COUNT;
        int index[YVPIX_PARAM_LIST_MAX];
        // All pairs pass or none is applied.
        for (int i = 0; i < list->count; ++i) {
            if (int32_t rc = validatePair(desc, flags, list->param[i], &index[i]))
                return rc;
        }
        // Pairs are applied in list order, so if a key appears twice the later value wins.
        for (int i = 0; i < list->count; ++i)
            values[index[i]] = list->param[i].value;
        return YVPIX_OK;
    }
    // Needs no record, so the pointer and size are not looked at.
    case YVPIX_SET_DEFAULTS:
        setDefaults(desc, values);
        return YVPIX_OK;
    // This command and the next only check the record and store nothing from it.
    case YVPIX_SET_RECORD40:
        return checkRecord(record, size, sizeof(YVPIX_RECORD40));
    case YVPIX_SET_RECORD88:
        return checkRecord(record, size, sizeof(YVPIX_RECORD88));
    default:
        return YVPIX_E_CONFIG_COMMAND;
    }
}

// The caller puts the keys into the record and gets the values back in the same record. The flags
// apply as in configSet, so a parameter that cannot be set cannot be read either.
int32_t configGet(
    const ModuleDesc& desc, int32_t flags, const int32_t* values, int32_t command, void* record, int32_t size)
{
    switch (command) {
    case YVPIX_GET_PARAM: {
        if (int32_t rc = checkRecord(record, size, sizeof(YVPIX_PARAM)))
            return rc;
        auto* p = static_cast<YVPIX_PARAM*>(record);
        const int i = findParam(desc, flags, p->key);
        if (i < 0)
            return YVPIX_E_PARAM_KEY;
        p->value = values[i];
        return YVPIX_OK;
    }
    case YVPIX_GET_PARAM_LIST: {
        if (int32_t rc = checkRecord(record, size, sizeof(YVPIX_PARAM_LIST)))
            return rc;
        auto* list = static_cast<YVPIX_PARAM_LIST*>(record);
        if (list->count < 1 || list->count > YVPIX_PARAM_LIST_MAX)
            return YVPIX_E_PARAM_COUNT;
        int index[YVPIX_PARAM_LIST_MAX];
        // All keys are resolved before any value is written, so a bad key leaves the caller's list
        // as it was.
        for (int i = 0; i < list->count; ++i) {
            index[i] = findParam(desc, flags, list->param[i].key);
            if (index[i] < 0)
                return YVPIX_E_PARAM_KEY;
        }
        for (int i = 0; i < list->count; ++i)
            list->param[i].value = values[index[i]];
        return YVPIX_OK;
    }
    // Uses the descriptor alone. YVPIX_ENHANCE_GetConfig relies on this when it passes a null
    // values pointer, so no access to values may be added here.
    case YVPIX_GET_VERSION: {
        if (int32_t rc = checkRecord(record, size, sizeof(YVPIX_VERSION)))
            return rc;
        static_cast<YVPIX_VERSION*>(record)->version = desc.version;
        return YVPIX_OK;
    }
    case YVPIX_GET_RECORD40:
        return checkRecord(record, size, sizeof(YVPIX_RECORD40));
    default:
        return YVPIX_E_CONFIG_COMMAND;
    }
}

// The pool proposes a number of bands from the pixel count, and most caps it for callers with a
// fixed number of slots. The product is formed in 64 bits because large images exceed 32.
int bandsFor(int32_t width, int32_t height, int most)
{
    const int n = YVSBandPool::instance().bandCount(int64_t(width) * height);
    return n < most ? n : most;
}

// Splits the rows into bands and calls fn with the band's index, its first row and the row after
// its last. Bands may run at the same time, so fn must not write to anything two bands share.
void forBands(int32_t width, int32_t height, const std::function<void(int, int32_t, int32_t)>& fn, int most)
{
    YVSBandPool::instance().run(height, bandsFor(width, height, most), 1, fn);
}

void clearMemTab(YVPIX_MEM_TAB* tab)
{
    std::memset(tab, 0, sizeof(YVPIX_MEM_TAB) * YVPIX_MEM_TAB_COUNT);
}

// Rounds both sizes up to whole blocks and describes block 0 as persistent state and block 1 as
// scratch. A state of 88 bytes becomes 128. On overflow the entries are left unwritten.
int32_t fillMemTab(YVPIX_MEM_TAB* tab, uint64_t stateBytes, uint64_t workBytes)
{
    const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    // Leaving a margin of one block below the limit keeps the rounding that follows from wrapping.
    if (stateBytes > limit - kBlockAlign || workBytes > limit - kBlockAlign)
        return YVPIX_E_OVERFLOW;
    const uint64_t s = roundUp128(stateBytes);
    const uint64_t w = roundUp128(workBytes);
    // Written as a subtraction because s + w could itself exceed the limit being tested.
    if (s > limit - w)
        return YVPIX_E_OVERFLOW;
    tab[0].size = s;
    tab[0].alignment = YVPIX_MEM_ALIGNMENT;
    tab[0].usage = YVPIX_MEM_USAGE_PERSIST;
    tab[0].kind = YVPIX_MEM_KIND_HEAP;
    tab[1].size = w;
    tab[1].alignment = YVPIX_MEM_ALIGNMENT;
    tab[1].usage = YVPIX_MEM_USAGE_SCRATCH;
    tab[1].kind = YVPIX_MEM_KIND_HEAP;
    return YVPIX_OK;
}

} // namespace yvpix

using namespace yvpix;

// ---- aligned heap blocks -------------------------------------------------

extern "C" void* YVPIX_AlignedMalloc(uint64_t size, int32_t alignment)
{
    if (size == 0 || alignment <= 0)
        return nullptr;
    // Room for the largest shift, alignment - 1, plus the saved pointer. The next test keeps size
    // + extra from wrapping.
    const uint64_t extra = static_cast<uint64_t>(alignment) + sizeof(void*);
    if (size > std::numeric_limits<size_t>::max() - extra)
        return nullptr;
    auto* raw = static_cast<unsigned char*>(std::malloc(size + extra));
    if (!raw)
        return nullptr;
    // The raw address sits in the 8 bytes below the block; alignment need not be a power of two.
    uintptr_t addr = reinterpret_cast<uintptr_t>(raw) + sizeof(void*);
    // With raw at 1008 and alignment 128, addr starts at 1016, the remainder is 120, and adding 8
    // gives 1024. The raw address is then stored at 1016, still inside the malloc block.
    const uintptr_t rem = addr % static_cast<uintptr_t>(alignment);
    if (rem)
        addr += static_cast<uintptr_t>(alignment) - rem;
    // Copied as bytes because an alignment that is not a multiple of the pointer size can leave
    // this slot misaligned for a direct store.
    std::memcpy(reinterpret_cast<void*>(addr - sizeof(void*)), &raw, sizeof(void*));
    return reinterpret_cast<void*>(addr);
}

// Reads back the address that YVPIX_AlignedMalloc stored just below the block. A pointer from
// anywhere else would make it free whatever bytes happen to lie there. Null is ignored.
extern "C" void YVPIX_AlignedFree(void* block)
{
    if (!block)
        return;
    void* raw = nullptr;
    std::memcpy(&raw, static_cast<unsigned char*>(block) - sizeof(void*), sizeof(void*));
    std::free(raw);
}

extern "C" void* YVPIX_AlignedMallocEx(uint64_t size, int32_t alignment, int32_t kind)
{
    return kind == YVPIX_MEM_KIND_HEAP ? YVPIX_AlignedMalloc(size, alignment) : nullptr;
}

// Other kinds are ignored without a report, matching YVPIX_AlignedMallocEx, which hands out no
// block for them.
extern "C" void YVPIX_AlignedFreeEx(void* block, int32_t kind)
{
    if (kind == YVPIX_MEM_KIND_HEAP)
        YVPIX_AlignedFree(block);
}

// ---- memory tables ----------------------------------------------------------

namespace {

template <typename Entry> void setBase2(Entry& e, void* p)
{
    e.base2 = p;
}
// Overload resolution prefers this over the template for short entries, which lets allocTab and
// freeTab serve every entry type with the same code.
inline void setBase2(YVPIX_MEM_TAB_SHORT&, void*)
{
}

// Serves the entries in order and stops at the first failure. Entries from there on keep the base
// they came with, so the table should start out with null bases if freeTab is to clean up after an
// error.
template <typename Entry> int32_t allocTab(Entry* tab, int32_t count)
{
    if (!tab)
        return YVPIX_E_NULL;
    if (count <= 0)
        return YVPIX_E_ARGUMENT;
    for (int32_t i = 0; i < count; ++i) {
        Entry& e = tab[i];
        // An empty entry counts as served. Its bases are cleared so that freeTab passes over it.
        if (e.size == 0) {
            e.base = nullptr;
            setBase2(e, nullptr);
            continue;
        }
        if (e.kind != YVPIX_MEM_KIND_HEAP || e.alignment <= 0)
            return YVPIX_E_ALLOC;
        void* p = YVPIX_AlignedMalloc(e.size, e.alignment);
        if (!p)
            return YVPIX_E_ALLOC; // entries already served keep their blocks
        e.base = p;
        setBase2(e, p);
    }
    return YVPIX_OK;
}

// Entries without a base are skipped, so a second call does nothing, and a table that was only
// partly allocated can be passed as well.
template <typename Entry> int32_t freeTab(Entry* tab, int32_t count)
{
    if (!tab)
        return YVPIX_E_NULL;
    if (count <= 0)
        return YVPIX_E_ARGUMENT;
    for (int32_t i = 0; i < count; ++i) {
        Entry& e = tab[i];
        if (!e.base)
            continue;
        // Memory of another kind is not freed here; the entry only forgets its address.
        if (e.kind == YVPIX_MEM_KIND_HEAP)
            YVPIX_AlignedFree(e.base);
        e.base = nullptr;
        setBase2(e, nullptr);
        // With the size gone the table must be filled again before it can be allocated again, as
        // allocTab would treat the entry as empty.
        e.size = 0;
    }
    return YVPIX_OK;
}

// Uses a remainder and not a bit mask, so alignments that are not powers of two work too. The
// alignment must be positive, which checkTab tests first.
inline bool misaligned(const void* p, int32_t alignment)
{
    return reinterpret_cast<uintptr_t>(p) % static_cast<uintptr_t>(alignment) != 0;
}

// Only dual-memory entries need a second address, and it must meet the same alignment as the
// first.
template <typename Entry> int32_t checkDual(const Entry& e, int32_t alignment)
{
    if (e.kind != YVPIX_MEM_KIND_DUAL)
        return YVPIX_OK;
    if (!e.base2)
        return YVPIX_E_MEM_NO_BASE;
    return misaligned(e.base2, alignment) ? YVPIX_E_MEM_ADDR_ALIGN : YVPIX_OK;
}
inline int32_t checkDual(const YVPIX_MEM_TAB_SHORT&, int32_t)
{
    return YVPIX_OK;
}

// Reports the first problem found, going entry by entry. Entries of size zero pass without a look
// at their base, so a caller that needs a block must test for it, as YVPIX_ENHANCE_Create does.
template <typename Entry> int32_t checkTab(const Entry* tab, int32_t count, int32_t alignment, bool sizeTests)
{
    if (!tab || count <= 0)
        return YVPIX_E_NULL;
    if (alignment <= 0)
        return YVPIX_E_MEM_ALIGN_FIELD;
    for (int32_t i = 0; i < count; ++i) {
        const Entry& e = tab[i];
        if (e.size == 0)
            continue;
        if (!e.base)
            return YVPIX_E_MEM_NO_BASE;
        // The recorded alignment has to equal the expected one. A stricter value such as 256 is
        // refused when 128 is asked for.
        if (e.alignment != alignment)
            return YVPIX_E_MEM_ALIGN_FIELD;
        if (sizeTests) {
            // A non-zero size below the alignment would also fail the remainder test, so this one
            // comes first to give it its own code.
            if (e.size < static_cast<uint64_t>(alignment))
                return YVPIX_E_MEM_TOO_SMALL;
            if (e.size % static_cast<uint64_t>(alignment))
                return YVPIX_E_MEM_SIZE_ALIGN;
        }
        if (misaligned(e.base, alignment))
            return YVPIX_E_MEM_ADDR_ALIGN;
        if (int32_t rc = checkDual(e, alignment))
            return rc;
    }
    return YVPIX_OK;
}

} // namespace

extern "C" int32_t YVPIX_AllocMemTab(YVPIX_MEM_TAB* tab, int32_t count)
{
    return allocTab(tab, count);
}
extern "C" int32_t YVPIX_FreeMemTab(YVPIX_MEM_TAB* tab, int32_t count)
{
    return freeTab(tab, count);
}
extern "C" int32_t YVPIX_CheckMemTab(const YVPIX_MEM_TAB* tab, int32_t count, int32_t alignment)
{
    return checkTab(tab, count, alignment, false);
}

extern "C" int32_t YVPIX_AllocMemTabShort(YVPIX_MEM_TAB_SHORT* tab, int32_t count)
{
    return allocTab(tab, count);
}
extern "C" int32_t YVPIX_FreeMemTabShort(YVPIX_MEM_TAB_SHORT* tab, int32_t count)
{
    return freeTab(tab, count);
}
extern "C" int32_t YVPIX_CheckMemTabShort(const YVPIX_MEM_TAB_SHORT* tab, int32_t count, int32_t alignment)
{
    // This variant turns the size tests on, so a short table with a size of 200 at alignment 128
    // is refused here, while the other two table types would pass it.
    return checkTab(tab, count, alignment, true);
}
extern "C" int32_t YVPIX_CheckMemTabNoTail(const YVPIX_MEM_TAB_NOTAIL* tab, int32_t count, int32_t alignment)
{
    return checkTab(tab, count, alignment, false);
}

// ---- caller-supplied allocator --------------------------------------------------

namespace {

// The callback works on a copy that carries the allocator's context. Only the two base addresses
// are taken back, so it cannot alter the size, alignment or kind in the caller's table. A failure,
// or a missing callback, leaves both bases null.
int32_t allocatorAllocEntry(const YVPIX_ALLOCATOR* a, YVPIX_MEM_TAB& e)
{
    if (e.kind != YVPIX_MEM_KIND_HEAP)
        return YVPIX_E_ALLOC;
    YVPIX_MEM_TAB one = e;
    one.allocContext = a->context;
    const int32_t rc = a->allocate ? a->allocate(&one, 1) : YVPIX_E_NULL;
    e.base = rc == YVPIX_OK ? one.base : nullptr;
    e.base2 = rc == YVPIX_OK ? one.base2 : nullptr;
    return rc;
}

// The entry is cleared only after the release callback reports success. On failure it keeps its
// address, so the caller can try again.
int32_t allocatorFreeEntry(const YVPIX_ALLOCATOR* a, YVPIX_MEM_TAB& e)
{
    if (e.kind != YVPIX_MEM_KIND_HEAP)
        return YVPIX_E_ALLOC;
    YVPIX_MEM_TAB one = e;
    one.allocContext = a->context;
    const int32_t rc = a->release ? a->release(&one, 1) : YVPIX_E_NULL;
    if (rc != YVPIX_OK)
        return rc;
    e.base = nullptr;
    e.base2 = nullptr;
    e.size = 0;
    return YVPIX_OK;
}

} // namespace

// Wraps a single block in a temporary heap entry to use the same path as the tables. The
// callback's error code is lost, as the caller sees only null.
extern "C" void* YVPIX_AllocatorMalloc(const YVPIX_ALLOCATOR* alloc, uint64_t size, int32_t alignment)
{
    if (!alloc || size == 0 || alignment <= 0)
        return nullptr;
    YVPIX_MEM_TAB e{};
    e.size = size;
    e.alignment = alignment;
    e.kind = YVPIX_MEM_KIND_HEAP;
    return allocatorAllocEntry(alloc, e) == YVPIX_OK ? e.base : nullptr;
}

// Only the address is known here, so the callback receives a size of zero and the library's
// standard alignment. It has to find the block from its base alone.
extern "C" int32_t YVPIX_AllocatorFree(const YVPIX_ALLOCATOR* alloc, void* block)
{
    if (!alloc || !block)
        return YVPIX_E_NULL;
    YVPIX_MEM_TAB e{};
    e.alignment = YVPIX_MEM_ALIGNMENT;
    e.kind = YVPIX_MEM_KIND_HEAP;
    e.base = block;
    e.base2 = block;
    return allocatorFreeEntry(alloc, e);
}

// Stops at the first failure, and blocks obtained before it stay in the table for
// YVPIX_AllocatorFreeMemTab. Entries of size zero are skipped with their old base left in place,
// unlike in allocTab.
extern "C" int32_t YVPIX_AllocatorAllocMemTab(const YVPIX_ALLOCATOR* alloc, YVPIX_MEM_TAB* tab, int32_t count)
{
    if (!alloc || !tab)
        return YVPIX_E_NULL;
    if (count <= 0)
        return YVPIX_E_ARGUMENT;
    for (int32_t i = 0; i < count; ++i) {
        if (tab[i].size == 0)
            continue;
        if (int32_t rc = allocatorAllocEntry(alloc, tab[i]))
            return rc;
    }
    return YVPIX_OK;
}

// Ends at the first failure, but entries already released have a null base by then, so calling it
// again carries on with the rest.
extern "C" int32_t YVPIX_AllocatorFreeMemTab(const YVPIX_ALLOCATOR* alloc, YVPIX_MEM_TAB* tab, int32_t count)
{
    if (!alloc || !tab)
        return YVPIX_E_NULL;
    if (count <= 0)
        return YVPIX_E_ARGUMENT;
    for (int32_t i = 0; i < count; ++i) {
        if (!tab[i].base)
            continue;
        if (int32_t rc = allocatorFreeEntry(alloc, tab[i]))
            return rc;
    }
    return YVPIX_OK;
}

// ---- image and plane tests ---------------------------------------------------

namespace {

// What YVPIX_CheckImage demands of one pixel format. Entries of rowFactor beyond planes are zero
// and are not looked at.
struct FormatRule {
    int planes; // planes that must be present
    int rowFactor[4]; // minimum stride per plane, in halves of the width
    bool evenWidth;
    bool evenHeight;
};

bool formatRule(int32_t f, FormatRule* r)
{
    // Fills the rule and returns true, so each case below is one statement. For an unknown format
    // the rule stays unset, and the caller must not read it.
    auto set = [r](int planes, int f0, int f1, int f2, int f3, bool ew, bool eh) {
        *r = FormatRule{planes, {f0, f1, f2, f3}, ew, eh};
        return true;
    };
    if (f == 1 || f == 2 || f == 3 || f == 4 || f == 5 || f == 6 || f == 9 || f == 10 || (f >= 300 && f <= 319))
        return set(1, 2, 0, 0, 0, false, false);
    switch (f) {
    case 200:
    case 210:
    case 105:
    case 206:
    case 216:
        return set(3, 2, 2, 2, 0, false, false);
    case 201:
    case 211:
    case 207:
    case 217:
        // Six halves are three samples per pixel, so a width of 640 needs a stride of at least
        // 1920.
        return set(1, 6, 0, 0, 0, false, false);
    case 100:
    case 101:
        // The second and third planes are half as wide as the first: a width of 640 needs strides
        // of 640, 320 and 320. Both dimensions must be even so that halving leaves no remainder.
        return set(3, 2, 1, 1, 0, true, true);
    case 102:
        // Two planes, the second with as long a row as the first, which fits two interleaved
        // half-width channels.
        return set(2, 2, 2, 0, 0, true, true);
    case 103:
        // Halved across but not down, so only the width has to be even.
        return set(3, 2, 1, 1, 0, true, false);
    case 104:
        return set(1, 4, 0, 0, 0, false, false);
    case 202:
    case 204:
    case 208:
    case 212:
    case 218:
        return set(4, 2, 2, 2, 2, false, false);
    case 203:
    case 205:
    case 209:
    case 213:
    case 219:
        return set(1, 8, 0, 0, 0, false, false);
    default:
        return false;
    }
}

// Shared by the single-plane tests. The row length is 64-bit because three times a large width
// exceeds 32 bits. As the width is at least 1 by then, a zero or negative stride fails as well.
int32_t checkRows(const void* p, int32_t stride, int32_t width, int32_t height, int64_t rowLength)
{
    if (!p)
        return YVPIX_E_NULL;
    if (width <= 0 || height <= 0)
        return YVPIX_E_PLANE_SIZE;
    return stride < rowLength ? YVPIX_E_PLANE_STRIDE : YVPIX_OK;
}

int32_t checkPlanar(void* const planes[3], const int32_t strides[3], int32_t width, int32_t height, bool is420)
{
    if (!planes || !strides || !planes[0] || !planes[1] || !planes[2])
        return YVPIX_E_NULL;
    // Combining the two with a bitwise or tests both for oddness at once: 640 x 481 has its lowest
    // bit set and is refused.
    if (width <= 0 || height <= 0 || (is420 && ((width | height) & 1)))
        return YVPIX_E_PLANE_SIZE;
    const int32_t chroma = is420 ? width / 2 : width;
    if (strides[0] < width || strides[1] < chroma || strides[2] < chroma)
        return YVPIX_E_PLANE_STRIDE;
    return YVPIX_OK;
}

} // namespace

// Tests format, dimensions, strides and plane pointers in that order, so the code tells which was
// wrong first. Planes the format does not use are not examined and may be null.
extern "C" int32_t YVPIX_CheckImage(const YVPIX_IMAGE* image)
{
    if (!image)
        return YVPIX_E_NULL;
    FormatRule rule;
    if (!formatRule(image->format, &rule))
        return YVPIX_E_FORMAT;
    const int32_t w = image->width, h = image->height;
    if (w <= 0 || h <= 0 || (rule.evenWidth && (w & 1)) || (rule.evenHeight && (h & 1)))
        return YVPIX_E_SIZE;
    for (int i = 0; i < rule.planes; ++i) {
        // Both sides are doubled so that half-width planes need no division: at width 640 and
        // factor 1, a stride of 320 gives 640 against 640 and passes. The 64-bit products cannot
        // overflow.
        if (static_cast<int64_t>(image->stride[i]) * 2 < static_cast<int64_t>(w) * rule.rowFactor[i])
            return YVPIX_E_STRIDE;
    }
    for (int i = 0; i < rule.planes; ++i) {
        // Both pointers of a used plane must be set. A caller with a single copy of the pixels
        // still has to fill plane2, although the enhancement kernels work from plane.
        if (!image->plane[i] || !image->plane2[i])
            return YVPIX_E_PLANE;
    }
    return YVPIX_OK;
}

extern "C" int32_t YVPIX_CheckPlane_U8(const void* p, int32_t stride, int32_t width, int32_t height)
{
    return checkRows(p, stride, width, height, width);
}
extern "C" int32_t YVPIX_CheckPlane_U16(const void* p, int32_t stride, int32_t width, int32_t height)
{
    // Strides count samples, not bytes, so the 16-bit tests use the same row length as the 8-bit
    // ones.
    return checkRows(p, stride, width, height, width);
}
extern "C" int32_t YVPIX_CheckPacked_U8(const void* p, int32_t stride, int32_t width, int32_t height)
{
    return checkRows(p, stride, width, height, 3 * static_cast<int64_t>(width));
}
extern "C" int32_t YVPIX_CheckPacked_U16(const void* p, int32_t stride, int32_t width, int32_t height)
{
    return checkRows(p, stride, width, height, 3 * static_cast<int64_t>(width));
}
extern "C" int32_t YVPIX_CheckPlanar_U8(void* const planes[3], const int32_t strides[3], int32_t width, int32_t height)
{
    return checkPlanar(planes, strides, width, height, false);
}
extern "C" int32_t YVPIX_CheckPlanar_U16(void* const planes[3], const int32_t strides[3], int32_t width, int32_t height)
{
    return checkPlanar(planes, strides, width, height, false);
}
extern "C" int32_t YVPIX_CheckPlanar420_U8(
    void* const planes[3], const int32_t strides[3], int32_t width, int32_t height)
{
    return checkPlanar(planes, strides, width, height, true);
}
extern "C" int32_t YVPIX_CheckPlanar420_U16(
    void* const planes[3], const int32_t strides[3], int32_t width, int32_t height)
{
    return checkPlanar(planes, strides, width, height, true);
}

// ---- region means ------------------------------------------------------------------

namespace {

// Acc is the type the sum runs in and decides its precision: 64-bit integers stay exact, while
// float and double round as they go. The stride counts elements of T.
template <typename T, typename Acc> Acc sumRegion(const T* p, int32_t stride, int32_t width, int32_t height)
{
    Acc sum = 0;
    for (int32_t y = 0; y < height; ++y, p += stride) {
        for (int32_t x = 0; x < width; ++x)
            sum += static_cast<Acc>(p[x]);
    }
    return sum;
}

// 8-bit sums 16 samples per step (SSE2 is part of x86-64); the same exact integer.
template <> int64_t sumRegion<uint8_t, int64_t>(const uint8_t* p, int32_t stride, int32_t width, int32_t height)
{
    int64_t sum = 0;
    for (int32_t y = 0; y < height; ++y, p += stride) {
        __m128i acc = _mm_setzero_si128();
        int32_t x = 0;
        // The sum of absolute differences against zero adds eight bytes into each 64-bit half, at
        // most 8 * 255 = 2040 per half and step. A row of 20 samples takes one such step and
        // leaves four for the plain loop, so nothing is read beyond the width.
        for (; x + 16 <= width; x += 16)
            acc = _mm_add_epi64(
                acc, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x)), _mm_setzero_si128()));
        // The two halves hold separate partial sums and are added here, once per row.
        sum += _mm_cvtsi128_si64(acc) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(acc, acc));
        for (; x < width; ++x)
            sum += p[x];
    }
    return sum;
}

// Sums in double on the calling thread. Null or an empty region gives 0, which also avoids a
// division by zero. For 8-bit input the accumulator type selects the general loop, not the SSE2
// one.
template <typename T> double meanD(const T* p, int32_t stride, int32_t width, int32_t height)
{
    if (!p || width <= 0 || height <= 0)
        return 0.0;
    return sumRegion<T, double>(p, stride, width, height) / (static_cast<double>(width) * height);
}

// Integer samples are summed exactly: a single-precision running sum loses whole
// levels once it passes 2^24, which a full frame does. Below that the result is
// the same as a float accumulation.
template <typename T> float meanF(const T* p, int32_t stride, int32_t width, int32_t height)
{
    if (!p || width <= 0 || height <= 0)
        return 0.0f;
    // Exact partial sums per thread add up to the one-thread sum.
    constexpr int kMostBands = 64;
    // One slot for each band, so threads need neither a lock nor an atomic. The same constant caps
    // the number of bands, which keeps the index inside the array. Slots of unused bands stay zero
    // and do not change the total.
    int64_t parts[kMostBands] = {};
    forBands(
        width, height,
        [&](int b, int32_t y0, int32_t y1) {
            parts[b] += sumRegion<T, int64_t>(p + static_cast<ptrdiff_t>(y0) * stride, stride, width, y1 - y0);
        },
        kMostBands);
    int64_t sum = 0;
    for (int64_t part : parts)
        sum += part;
    // The sum and the pixel count are exact integers up to this point, so rounding enters only in
    // the two conversions and the division. The result does not depend on how many bands ran.
    return static_cast<float>(sum) / static_cast<float>(static_cast<int64_t>(width) * height);
}

} // namespace

extern "C" double YVPIX_MeanD_U8(const uint8_t* p, int32_t s, int32_t w, int32_t h)
{
    return meanD(p, s, w, h);
}
extern "C" double YVPIX_MeanD_S16(const int16_t* p, int32_t s, int32_t w, int32_t h)
{
    return meanD(p, s, w, h);
}
extern "C" double YVPIX_MeanD_U16(const uint16_t* p, int32_t s, int32_t w, int32_t h)
{
    return meanD(p, s, w, h);
}
extern "C" double YVPIX_MeanD_S32(const int32_t* p, int32_t s, int32_t w, int32_t h)
{
    return meanD(p, s, w, h);
}
extern "C" double YVPIX_MeanD_U32(const uint32_t* p, int32_t s, int32_t w, int32_t h)
{
    return meanD(p, s, w, h);
}
extern "C" double YVPIX_MeanD_F32(const float* p, int32_t s, int32_t w, int32_t h)
{
    return meanD(p, s, w, h);
}
extern "C" double YVPIX_MeanD_F64(const double* p, int32_t s, int32_t w, int32_t h)
{
    return meanD(p, s, w, h);
}
extern "C" float YVPIX_MeanF_U8(const uint8_t* p, int32_t s, int32_t w, int32_t h)
{
    return meanF(p, s, w, h);
}
extern "C" float YVPIX_MeanF_S16(const int16_t* p, int32_t s, int32_t w, int32_t h)
{
    return meanF(p, s, w, h);
}
extern "C" float YVPIX_MeanF_U16(const uint16_t* p, int32_t s, int32_t w, int32_t h)
{
    return meanF(p, s, w, h);
}
extern "C" float YVPIX_MeanF_S32(const int32_t* p, int32_t s, int32_t w, int32_t h)
{
    return meanF(p, s, w, h);
}
extern "C" float YVPIX_MeanF_U32(const uint32_t* p, int32_t s, int32_t w, int32_t h)
{
    return meanF(p, s, w, h);
}
// Float samples cannot be summed exactly, so this adds them in row order on one thread. Splitting
// the rows into bands would change the order of the additions and could change the last digits of
// the result.
extern "C" float YVPIX_MeanF_F32(const float* p, int32_t s, int32_t w, int32_t h)
{
    if (!p || w <= 0 || h <= 0)
        return 0.0f;
    return sumRegion<float, float>(p, s, w, h) / (static_cast<float>(w) * static_cast<float>(h));
}

// Averages the samples whose mask byte is not zero; the mask's value is not used as a weight.
// Image and mask advance by their own strides, so the mask may have a different row length.
extern "C" float YVPIX_MaskedMean(
    const uint8_t* p, int32_t stride, const uint8_t* mask, int32_t maskStride, int32_t width, int32_t height)
{
    if (!p || !mask || width <= 0 || height <= 0)
        return 0.0f;
    int64_t sum = 0, count = 0;
    for (int32_t y = 0; y < height; ++y, p += stride, mask += maskStride) {
        for (int32_t x = 0; x < width; ++x) {
            if (mask[x]) {
                sum += p[x];
                ++count;
            }
        }
    }
    // When no sample is selected the sum is zero and the divisor becomes 1, so the result is 0 and
    // not NaN.
    return static_cast<float>(sum) / static_cast<float>(count ? count : 1);
}
