// Memory tables, aligned blocks, image and plane tests, region means.
#include "YVPixAlgo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

// C linkage keeps the name unmangled, so the linker can match it with a definition compiled as C.
extern "C" int yvpix_header_is_c(void);

namespace {

// Fields not named here stay zero, so both addresses and the allocator context start out null.
YVPIX_MEM_TAB heapEntry(uint64_t size, int32_t alignment = 128, int32_t kind = YVPIX_MEM_KIND_HEAP)
{
    YVPIX_MEM_TAB e{};
    e.size = size;
    e.alignment = alignment;
    e.kind = kind;
    return e;
}

// Uses the remainder instead of a bit mask because the tests also ask for alignments such as 100
// and 96, which are not powers of two.
bool alignedTo(const void* p, uintptr_t a)
{
    return reinterpret_cast<uintptr_t>(p) % a == 0;
}

} // namespace

TEST(YVPixHeader, CompilesAsC)
{
    EXPECT_EQ(yvpix_header_is_c(), 13688);
}

TEST(YVPixMemTab, AllocatesAlignedBlocksAndSkipsEmptyEntries)
{
    YVPIX_MEM_TAB tab[YVPIX_MEM_TAB_COUNT] = {};
    tab[0] = heapEntry(1000);
    tab[1] = heapEntry(300, 100); // alignment need not be a power of two
    tab[2].base = reinterpret_cast<void*>(0x1); // empty entry: gets null addresses
    tab[2].base2 = reinterpret_cast<void*>(0x1);
    ASSERT_EQ(YVPIX_AllocMemTab(tab, 8), YVPIX_OK);
    EXPECT_TRUE(alignedTo(tab[0].base, 128));
    EXPECT_EQ(tab[0].base, tab[0].base2);
    EXPECT_TRUE(alignedTo(tab[1].base, 100));
    EXPECT_EQ(tab[2].base, nullptr);
    EXPECT_EQ(tab[2].base2, nullptr);
    std::memset(tab[0].base, 0x5a, 1000); // the whole block is usable
    std::memset(tab[1].base, 0x5a, 300);
    // Only the first entry is checked: the second was allocated with alignment 100 and would fail
    // the demand for 128.
    EXPECT_EQ(YVPIX_CheckMemTab(tab, 1, 128), YVPIX_OK);

    // Freeing clears the size along with the address. Since entries of size 0 are skipped, a table
    // must be sized again before it can be allocated again.
    ASSERT_EQ(YVPIX_FreeMemTab(tab, 8), YVPIX_OK);
    EXPECT_EQ(tab[0].base, nullptr);
    EXPECT_EQ(tab[0].size, 0u);
    // A second free finds no base and frees nothing.
    EXPECT_EQ(YVPIX_FreeMemTab(tab, 8), YVPIX_OK);
}

TEST(YVPixMemTab, AllocRefusals)
{
    YVPIX_MEM_TAB tab[2] = {heapEntry(256), heapEntry(256, 128, YVPIX_MEM_KIND_OTHER)};
    EXPECT_EQ(YVPIX_AllocMemTab(nullptr, 8), YVPIX_E_NULL);
    EXPECT_EQ(YVPIX_AllocMemTab(tab, 0), YVPIX_E_ARGUMENT);
    EXPECT_EQ(YVPIX_FreeMemTab(nullptr, 8), YVPIX_E_NULL);
    EXPECT_EQ(YVPIX_FreeMemTab(tab, -1), YVPIX_E_ARGUMENT);
    // The kind-2 entry stops the call; the entry served before keeps its block.
    EXPECT_EQ(YVPIX_AllocMemTab(tab, 2), YVPIX_E_ALLOC);
    EXPECT_NE(tab[0].base, nullptr);
    EXPECT_EQ(tab[1].base, nullptr);
    // A failed allocation does not undo the entries served before it, so the caller still has to
    // free the table.
    EXPECT_EQ(YVPIX_FreeMemTab(tab, 2), YVPIX_OK);

    YVPIX_MEM_TAB badAlign = heapEntry(256, 0);
    EXPECT_EQ(YVPIX_AllocMemTab(&badAlign, 1), YVPIX_E_ALLOC);
}

TEST(YVPixMemTab, CheckOrder)
{
    alignas(128) static uint8_t block[512];
    struct Case {
        const char* name;
        YVPIX_MEM_TAB entry;
        int32_t expected;
    };
    auto entry = [](void* base, int32_t alignment, int32_t kind, void* base2) {
        YVPIX_MEM_TAB e = heapEntry(256, alignment, kind);
        e.base = base;
        e.base2 = base2;
        return e;
    };
    // The cases fix the order of the checks: a missing base is reported even though the alignment
    // field is wrong too, and the field is judged before the address, so 64 fails even on a block
    // aligned to 128. Kind 4 also needs a valid second address, which kind 1 may leave null.
    const Case cases[] = {
        {"valid", entry(block, 128, 1, nullptr), YVPIX_OK},
        {"no base", entry(nullptr, 64, 1, nullptr), YVPIX_E_MEM_NO_BASE},
        {"alignment field 64 on an aligned block", entry(block, 64, 1, block), YVPIX_E_MEM_ALIGN_FIELD},
        {"misaligned base", entry(block + 8, 128, 1, block), YVPIX_E_MEM_ADDR_ALIGN},
        {"kind 4 without second address", entry(block, 128, 4, nullptr), YVPIX_E_MEM_NO_BASE},
        {"kind 4 misaligned second address", entry(block, 128, 4, block + 4), YVPIX_E_MEM_ADDR_ALIGN},
        {"kind 4 valid", entry(block, 128, 4, block + 128), YVPIX_OK},
    };
    for (const Case& c : cases) {
        YVPIX_MEM_TAB tab[YVPIX_MEM_TAB_COUNT] = {};
        tab[0] = c.entry;
        EXPECT_EQ(YVPIX_CheckMemTab(tab, 8, 128), c.expected) << c.name;
    }
    YVPIX_MEM_TAB tab[1] = {};
    EXPECT_EQ(YVPIX_CheckMemTab(nullptr, 8, 128), YVPIX_E_NULL);
    // A count of 0 is reported as a null error here, unlike the allocation call, which answers
    // with an argument error.
    EXPECT_EQ(YVPIX_CheckMemTab(tab, 0, 128), YVPIX_E_NULL);
    EXPECT_EQ(YVPIX_CheckMemTab(tab, 1, 128), YVPIX_OK); // empty entries are skipped
}

TEST(YVPixMemTab, ShortFormChecksSizes)
{
    alignas(128) static uint8_t block[512];
    YVPIX_MEM_TAB_SHORT e{};
    e.alignment = 128;
    e.kind = 1;
    e.base = block;
    e.size = 64;
    // 64 is both below 128 and off its grid, and the shortage is reported first. 200 is large
    // enough but no multiple of 128, and 256 passes both checks.
    EXPECT_EQ(YVPIX_CheckMemTabShort(&e, 1, 128), YVPIX_E_MEM_TOO_SMALL);
    e.size = 200;
    EXPECT_EQ(YVPIX_CheckMemTabShort(&e, 1, 128), YVPIX_E_MEM_SIZE_ALIGN);
    e.size = 256;
    EXPECT_EQ(YVPIX_CheckMemTabShort(&e, 1, 128), YVPIX_OK);

    YVPIX_MEM_TAB_SHORT tab[2] = {};
    tab[0].size = 256;
    tab[0].alignment = 128;
    tab[0].kind = 1;
    tab[1] = tab[0];
    tab[1].kind = 3; // known kind, not allocatable
    EXPECT_EQ(YVPIX_AllocMemTabShort(tab, 2), YVPIX_E_ALLOC);
    EXPECT_TRUE(alignedTo(tab[0].base, 128));
    EXPECT_EQ(YVPIX_FreeMemTabShort(tab, 2), YVPIX_OK);
    EXPECT_EQ(tab[0].base, nullptr);
}

namespace {

// State shared by the two callbacks below, which reach it through the context of the entry they
// are given. A nonzero failWith makes allocation return that code before anything is counted or
// written.
struct CountingHeap {
    int allocs = 0;
    int frees = 0;
    int32_t failWith = 0;
};

int32_t heapAlloc(YVPIX_MEM_TAB* tab, int32_t count)
{
    auto* h = static_cast<CountingHeap*>(tab->allocContext);
    // The table functions hand over one entry at a time, so any other count is an error.
    if (count != 1)
        return YVPIX_E_ARGUMENT;
    if (h->failWith)
        return h->failWith;
    ++h->allocs;
    tab->base = tab->base2 = YVPIX_AlignedMalloc(tab->size, tab->alignment);
    return tab->base ? YVPIX_OK : YVPIX_E_ALLOC;
}

// Leaves the entry's address alone; clearing the caller's table is up to the function that calls
// this.
int32_t heapFree(YVPIX_MEM_TAB* tab, int32_t count)
{
    auto* h = static_cast<CountingHeap*>(tab->allocContext);
    ++h->frees;
    YVPIX_AlignedFree(tab->base);
    return YVPIX_OK;
}

} // namespace

TEST(YVPixAllocator, ServesTablesThroughTheCallersFunctions)
{
    CountingHeap heap;
    const YVPIX_ALLOCATOR alloc{heapAlloc, heapFree, &heap};
    YVPIX_MEM_TAB tab[YVPIX_MEM_TAB_COUNT] = {};
    tab[0] = heapEntry(512);
    tab[1] = heapEntry(128);
    ASSERT_EQ(YVPIX_AllocatorAllocMemTab(&alloc, tab, 8), YVPIX_OK);
    // Eight entries were passed but only two have a size, and the empty ones never reach the
    // callback.
    EXPECT_EQ(heap.allocs, 2);
    EXPECT_EQ(tab[0].allocContext, nullptr); // the context goes into the local copy only
    EXPECT_TRUE(alignedTo(tab[1].base, 128));
    ASSERT_EQ(YVPIX_AllocatorFreeMemTab(&alloc, tab, 8), YVPIX_OK);
    EXPECT_EQ(heap.frees, 2);
    EXPECT_EQ(tab[0].base, nullptr);
    EXPECT_EQ(tab[0].size, 0u);

    void* p = YVPIX_AllocatorMalloc(&alloc, 64, 128);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(YVPIX_AllocatorFree(&alloc, p), YVPIX_OK);

    // An arbitrary code shows that the callback's error is passed on unchanged. The callback
    // returns without touching the entry, so the stale address 0x80 has to be cleared by its
    // caller. The plain malloc form can only answer with null and loses the code.
    heap.failWith = 0x12345;
    YVPIX_MEM_TAB one[1] = {heapEntry(64)};
    one[0].base = reinterpret_cast<void*>(0x80);
    EXPECT_EQ(YVPIX_AllocatorAllocMemTab(&alloc, one, 1), 0x12345);
    EXPECT_EQ(one[0].base, nullptr);
    EXPECT_EQ(YVPIX_AllocatorMalloc(&alloc, 64, 128), nullptr);

    // The callback is still set to fail with 0x12345, so getting the allocation error instead
    // shows that the kind is refused before the callback is called.
    one[0].kind = YVPIX_MEM_KIND_OTHER;
    EXPECT_EQ(YVPIX_AllocatorAllocMemTab(&alloc, one, 1), YVPIX_E_ALLOC);
    EXPECT_EQ(YVPIX_AllocatorAllocMemTab(&alloc, nullptr, 1), YVPIX_E_NULL);
    EXPECT_EQ(YVPIX_AllocatorFreeMemTab(&alloc, one, 0), YVPIX_E_ARGUMENT);
}

TEST(YVPixAligned, MallocRules)
{
    EXPECT_EQ(YVPIX_AlignedMalloc(0, 128), nullptr);
    EXPECT_EQ(YVPIX_AlignedMalloc(16, 0), nullptr);
    EXPECT_EQ(YVPIX_AlignedMallocEx(16, 128, 2), nullptr);
    void* p = YVPIX_AlignedMallocEx(16, 96, 1);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(alignedTo(p, 96));
    // Because this call leaves the block alone, the next line is its first and only release.
    YVPIX_AlignedFreeEx(p, 2); // does nothing for another kind
    YVPIX_AlignedFreeEx(p, 1);
    YVPIX_AlignedFree(nullptr);
}

namespace {

// All planes share one 16-byte buffer, far less than the images described, so these records suit
// only checks that look at addresses, sizes and strides and never read pixels.
YVPIX_IMAGE image(int32_t format, int32_t w, int32_t h, int32_t stride, int planes)
{
    static uint8_t dummy[16];
    YVPIX_IMAGE img{};
    img.format = format;
    img.width = w;
    img.height = h;
    for (int i = 0; i < planes; ++i) {
        img.stride[i] = stride;
        img.plane[i] = dummy;
        img.plane2[i] = dummy;
    }
    return img;
}

} // namespace

TEST(YVPixImage, CheckImageCases)
{
    struct Case {
        const char* name;
        YVPIX_IMAGE img;
        int32_t expected;
    };
    YVPIX_IMAGE no2 = image(1, 16, 16, 16, 1);
    no2.plane2[0] = nullptr;
    YVPIX_IMAGE planarMissing = image(200, 16, 16, 16, 3);
    planarMissing.plane[2] = nullptr;
    YVPIX_IMAGE yuv420 = image(100, 16, 16, 16, 3);
    // Chroma planes are half as wide: 16 / 2 = 8 is just enough, and 7 in the narrow copy is one
    // short.
    yuv420.stride[1] = yuv420.stride[2] = 8;
    YVPIX_IMAGE yuv420Narrow = yuv420;
    yuv420Narrow.stride[2] = 7;
    const Case cases[] = {
        {"mono8", image(1, 16, 16, 16, 1), YVPIX_OK},
        {"unknown format", image(7777, 16, 16, 16, 1), YVPIX_E_FORMAT},
        {"zero width", image(1, 0, 16, 16, 1), YVPIX_E_SIZE},
        {"negative height", image(3, 16, -1, 16, 1), YVPIX_E_SIZE},
        {"format 100 odd width", image(100, 15, 16, 16, 3), YVPIX_E_SIZE},
        {"format 103 odd height allowed", image(103, 16, 15, 16, 3), YVPIX_OK},
        {"mono8 stride below width", image(1, 16, 16, 15, 1), YVPIX_E_STRIDE},
        {"packed stride below 3 x width", image(201, 16, 16, 47, 1), YVPIX_E_STRIDE},
        {"packed stride 3 x width", image(211, 16, 16, 48, 1), YVPIX_OK},
        {"four-element packed", image(203, 16, 16, 63, 1), YVPIX_E_STRIDE},
        {"4:2:0 chroma strides", yuv420, YVPIX_OK},
        {"4:2:0 chroma stride short", yuv420Narrow, YVPIX_E_STRIDE},
        {"second address missing", no2, YVPIX_E_PLANE},
        {"third plane missing", planarMissing, YVPIX_E_PLANE},
        {"bayer 14", image(319, 16, 16, 16, 1), YVPIX_OK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(YVPIX_CheckImage(&c.img), c.expected) << c.name;
    EXPECT_EQ(YVPIX_CheckImage(nullptr), YVPIX_E_NULL);
}

TEST(YVPixImage, PlaneTests)
{
    uint8_t b[64];
    void* planes[3] = {b, b, b};
    int32_t strides[3] = {8, 4, 4};
    EXPECT_EQ(YVPIX_CheckPlane_U8(nullptr, 8, 8, 8), YVPIX_E_NULL);
    EXPECT_EQ(YVPIX_CheckPlane_U16(b, 8, 0, 8), YVPIX_E_PLANE_SIZE);
    EXPECT_EQ(YVPIX_CheckPlane_U8(b, 7, 8, 8), YVPIX_E_PLANE_STRIDE);
    EXPECT_EQ(YVPIX_CheckPacked_U8(b, 23, 8, 8), YVPIX_E_PLANE_STRIDE);
    EXPECT_EQ(YVPIX_CheckPacked_U16(b, 24, 8, 8), YVPIX_OK);
    EXPECT_EQ(YVPIX_CheckPlanar420_U8(planes, strides, 8, 8), YVPIX_OK);
    EXPECT_EQ(YVPIX_CheckPlanar420_U8(planes, strides, 7, 8), YVPIX_E_PLANE_SIZE);
    // Strides 8, 4, 4 suit half-width chroma at width 8, but here every plane needs 8, so the
    // second one fails.
    EXPECT_EQ(YVPIX_CheckPlanar_U8(planes, strides, 8, 8), YVPIX_E_PLANE_STRIDE);
    planes[1] = nullptr;
    // The strides are still too short, so the null error shows that addresses are checked first.
    EXPECT_EQ(YVPIX_CheckPlanar_U16(planes, strides, 8, 8), YVPIX_E_NULL);
}

TEST(YVPixMean, RegionMeans)
{
    // A frame-sized region: a float running sum would drift by whole levels here.
    const int w = 2448, h = 2048;
    std::vector<uint8_t> frame(static_cast<size_t>(w) * h, 200);
    // The samples add up to 1002700800, far past 2^24, from where a float can no longer hold every
    // integer.
    EXPECT_EQ(YVPIX_MeanF_U8(frame.data(), w, w, h), 200.0f);
    EXPECT_EQ(YVPIX_MeanD_U8(frame.data(), w, w, h), 200.0);

    // Stride is honoured: only the 2 x 2 top-left region counts.
    const uint16_t words[] = {1, 2, 999, 3, 4, 999};
    EXPECT_EQ(YVPIX_MeanD_U16(words, 3, 2, 2), 2.5);
    EXPECT_EQ(YVPIX_MeanF_U16(words, 3, 2, 2), 2.5f);
    const int16_t s16[] = {-4, 2};
    EXPECT_EQ(YVPIX_MeanF_S16(s16, 2, 2, 1), -1.0f);
    const double d[] = {0.25, 0.75};
    EXPECT_EQ(YVPIX_MeanD_F64(d, 2, 2, 1), 0.5);

    const uint8_t px[] = {10, 20, 30, 40};
    const uint8_t mask[] = {0, 1, 0, 1};
    const uint8_t none[] = {0, 0, 0, 0};
    // The mask selects 20 and 40, hence 30. An empty mask yields 0 instead of dividing by a count
    // of zero.
    EXPECT_EQ(YVPIX_MaskedMean(px, 2, mask, 2, 2, 2), 30.0f);
    EXPECT_EQ(YVPIX_MaskedMean(px, 2, none, 2, 2, 2), 0.0f);
}
