// Sharpness module: sizing, creation, configuration and the focus value.
#include "YVPixAlgo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// Tests drive the sharpness module through its C entry points, from sizing and creation to
// configuration and focus values. An Af asks for the memory sizes, allocates the blocks and
// creates the instance in that order, and takes them down in reverse. A Frame owns the pixels and
// hands out input records that point into them, which focus and focusOf pass to the process call.
// Expected results are either exact return codes or bounds on a score between 0 and 100. Most
// score tests compare a flat image with a noisy one, so they show which pixels were read without
// fixing the exact formula.
YVPIX_AF_CREATE createRecord(int32_t w, int32_t h, int32_t flags, int32_t option = 0)
{
    YVPIX_AF_CREATE c{};
    c.width = w;
    c.height = h;
    c.flags = flags;
    c.option = option;
    return c;
}

// An instance in heap blocks, freed with its table.
struct Af {
    // The instance is built inside these blocks, so the table has to stay alive as long as the
    // handle is in use.
    YVPIX_MEM_TAB tab[YVPIX_MEM_TAB_COUNT] = {};
    void* handle = nullptr;

    // A constructor cannot use the ASSERT macros, which return from the function, so a failed step
    // is reported and the following steps still run.
    explicit Af(int32_t w = 2448, int32_t h = 2048, int32_t flags = 1)
    {
        const YVPIX_AF_CREATE c = createRecord(w, h, flags);
        EXPECT_EQ(YVPIX_AF_GetMemSize(&c, tab), YVPIX_OK);
        EXPECT_EQ(YVPIX_AllocMemTab(tab, 8), YVPIX_OK);
        EXPECT_EQ(YVPIX_AF_Create(&c, tab, &handle), YVPIX_OK);
    }
    ~Af()
    {
        // Destroy needs the instance memory, so it comes before the blocks are released.
        YVPIX_AF_Destroy(handle);
        YVPIX_FreeMemTab(tab, 8);
    }
    int32_t set(uint32_t key, int32_t value)
    {
        YVPIX_PARAM p{key, value};
        return YVPIX_AF_SetConfig(handle, YVPIX_SET_PARAM, &p, sizeof p);
    }
    int32_t get(uint32_t key, int32_t* value)
    {
        // The value starts at 0, and whatever the record holds after the call is copied out even
        // when the call fails, so callers check the return code separately.
        YVPIX_PARAM p{key, 0};
        const int32_t rc = YVPIX_AF_GetConfig(handle, YVPIX_GET_PARAM, &p, sizeof p);
        *value = p.value;
        return rc;
    }
    int32_t get(uint32_t key)
    {
        int32_t v = -999;
        get(key, &v);
        return v;
    }
};

struct Frame {
    int w, h;
    // Rows are stored without padding, so the stride in the records equals w.
    std::vector<uint8_t> px;
    Frame(int w_, int h_, uint8_t v = 0)
        : w(w_)
        , h(h_)
        , px(static_cast<size_t>(w_) * h_, v)
    {
    }
    uint8_t& at(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
    YVPIX_AF_FOCUS_IN in() const { return in(0, 0, w, h); }
    // The record only borrows the pixels: the Frame must outlive the call that uses it. A
    // temporary Frame passed straight to focusOf is fine, as it lives to the end of the full
    // expression.
    YVPIX_AF_FOCUS_IN in(int x, int y, int rw, int rh) const
    {
        YVPIX_AF_FOCUS_IN rec{};
        rec.image.format = YVPIX_FMT_MONO8;
        rec.image.width = w;
        rec.image.height = h;
        rec.image.stride[0] = w;
        // The plane pointer in the record is not const, so the cast is needed to build an input
        // from a const Frame.
        rec.image.plane[0] = const_cast<uint8_t*>(px.data());
        rec.roi = YVPIX_RECT{x, y, rw, rh};
        return rec;
    }
};

int32_t focus(Af& af, const YVPIX_AF_FOCUS_IN& in, float* value)
{
    YVPIX_AF_FOCUS_OUT out;
    // Filling the record with a non-zero pattern first means a value of 0 after a failed call was
    // written by the library and is not left over.
    std::memset(&out, 0x7f, sizeof out);
    const int32_t rc = YVPIX_AF_Process(af.handle, YVPIX_AF_PROC_FOCUS, &in, sizeof in, &out, sizeof out);
    *value = out.value;
    return rc;
}

float focusOf(Af& af, const Frame& f)
{
    float v = -1;
    EXPECT_EQ(focus(af, f.in(), &v), YVPIX_OK);
    return v;
}

void fillNoise(Frame& f, unsigned seed)
{
    // A fixed seed gives the same pixels on every run, as the output sequence of mt19937 is laid
    // down by the standard.
    std::mt19937 rng(seed);
    for (auto& p : f.px)
        p = static_cast<uint8_t>(rng() & 0xff);
}

} // namespace

TEST(YVPixAFMem, GetMemSizeSizesAndRefusals)
{
    YVPIX_MEM_TAB tab[YVPIX_MEM_TAB_COUNT];
    // Flag 1 enables the focus measure and flag 2 the controller; 3 enables both.
    const YVPIX_AF_CREATE focusOnly = createRecord(2448, 2048, 1);
    EXPECT_EQ(YVPIX_AF_GetMemSize(nullptr, tab), YVPIX_E_NULL);
    EXPECT_EQ(YVPIX_AF_GetMemSize(&focusOnly, nullptr), YVPIX_E_NULL);

    ASSERT_EQ(YVPIX_AF_GetMemSize(&focusOnly, tab), YVPIX_OK);
    EXPECT_EQ(tab[0].usage, 1);
    EXPECT_EQ(tab[1].usage, 0);
    EXPECT_EQ(tab[0].size % 128, 0u);
    // Both sides are halved: 2448 x 2048 becomes 1224 x 1024, or 1253376 bytes, plus the 128 in
    // front.
    EXPECT_EQ(tab[1].size, 128u + 1224u * 1024u); // reserve + half-resolution buffer
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(tab[i].alignment, 128);
        EXPECT_EQ(tab[i].kind, 1);
    }
    // Entries beyond the two in use must be reported as empty, since the whole table of eight goes
    // to the allocator.
    for (int i = 2; i < 8; ++i)
        EXPECT_EQ(tab[i].size, 0u);

    YVPIX_MEM_TAB both[YVPIX_MEM_TAB_COUNT];
    // Odd sides round down when halved: 201 gives 100 and 129 gives 64. The product 6400 is 50
    // times 128.
    const YVPIX_AF_CREATE odd = createRecord(201, 129, 3); // 100 x 64 buffer, raised to 6400
    ASSERT_EQ(YVPIX_AF_GetMemSize(&odd, both), YVPIX_OK);
    EXPECT_EQ(both[1].size, 128u + 6400u);
    // This frame is far smaller than the first one, so the larger instance block can only come
    // from the controller flag.
    EXPECT_GT(both[0].size, tab[0].size); // controller state after the instance

    // Without the focus flag there is no half-resolution buffer, and just the 128 bytes in front
    // remain.
    const YVPIX_AF_CREATE controlOnly = createRecord(128, 128, 2);
    ASSERT_EQ(YVPIX_AF_GetMemSize(&controlOnly, tab), YVPIX_OK);
    EXPECT_EQ(tab[1].size, 128u);

    // Each record breaks one rule: flags 0 and 4 lie outside 1 to 3, a side of 127 is one below
    // the minimum of 128, and options 65 and -1 are out of range.
    const YVPIX_AF_CREATE invalid[]
        = {createRecord(2448, 2048, 0), createRecord(2448, 2048, 4), createRecord(127, 2048, 1),
            createRecord(2448, 127, 1), createRecord(128, 128, 1, 65), createRecord(128, 128, 1, -1)};
    for (const auto& c : invalid) {
        // The pattern makes every size non-zero, so a size of 0 afterwards proves that the refused
        // call cleared it.
        std::memset(tab, 0x11, sizeof tab);
        EXPECT_EQ(YVPIX_AF_GetMemSize(&c, tab), YVPIX_E_CREATE_RECORD);
        EXPECT_EQ(tab[0].size, 0u) << "cleared before the record is validated";
    }
}

TEST(YVPixAFMem, CreateChecksTheTable)
{
    const YVPIX_AF_CREATE c = createRecord(256, 256, 3);
    YVPIX_MEM_TAB tab[YVPIX_MEM_TAB_COUNT];
    void* h = nullptr;
    ASSERT_EQ(YVPIX_AF_GetMemSize(&c, tab), YVPIX_OK);
    // GetMemSize fills in sizes but no addresses, so this check has to come before the allocation.
    EXPECT_EQ(YVPIX_AF_Create(&c, tab, &h), YVPIX_E_MEM_NO_BASE);
    ASSERT_EQ(YVPIX_AllocMemTab(tab, 8), YVPIX_OK);
    EXPECT_EQ(YVPIX_AF_Create(nullptr, tab, &h), YVPIX_E_NULL);
    EXPECT_EQ(YVPIX_AF_Create(&c, tab, nullptr), YVPIX_E_NULL);

    // Only the alignment field changes, not the block itself, and it is put back so that the next
    // refusal has a single cause.
    tab[1].alignment = 64;
    EXPECT_EQ(YVPIX_AF_Create(&c, tab, &h), YVPIX_E_MEM_ALIGN_FIELD);
    tab[1].alignment = 128;
    const YVPIX_AF_CREATE bad = createRecord(256, 256, 7);
    EXPECT_EQ(YVPIX_AF_Create(&bad, tab, &h), YVPIX_E_CREATE_RECORD);
    // A 512 x 256 frame needs 256 x 128 + 128 = 32896 bytes in the second block, while the table
    // was sized for 128 x 128 + 128 = 16512.
    const YVPIX_AF_CREATE larger = createRecord(512, 256, 3); // buffer no longer fits
    EXPECT_EQ(YVPIX_AF_Create(&larger, tab, &h), YVPIX_E_MEM_TOO_SMALL);
    const uint64_t size0 = tab[0].size;
    tab[0].size = 128; // holds the instance but not the controller state
    EXPECT_EQ(YVPIX_AF_Create(&c, tab, &h), YVPIX_E_MEM_TOO_SMALL);
    tab[0].size = size0;

    // The same table still works after all the refusals, so a failed Create does not spoil it.
    ASSERT_EQ(YVPIX_AF_Create(&c, tab, &h), YVPIX_OK);
    // The handle is the address of the first block: the instance lives in the caller's memory.
    EXPECT_EQ(h, tab[0].base);
    YVPIX_AF_CREATE copy;
    std::memset(&copy, 0, sizeof copy);
    ASSERT_EQ(YVPIX_AF_GetConfig(h, YVPIX_GET_CREATE, &copy, sizeof copy), YVPIX_OK);
    EXPECT_EQ(copy.width, 256);
    EXPECT_EQ(copy.height, 256);
    EXPECT_EQ(copy.flags, 3);
    // The instance is destroyed first; the blocks still belong to the table and are released by
    // the separate call below.
    EXPECT_EQ(YVPIX_AF_Destroy(h), YVPIX_OK);
    EXPECT_EQ(YVPIX_AF_Destroy(nullptr), YVPIX_E_NULL);
    EXPECT_EQ(YVPIX_FreeMemTab(tab, 8), YVPIX_OK);
}

TEST(YVPixAFConfig, ParametersAndCommandErrors)
{
    // With flag 1 alone the controller keys are unknown to this instance, which the checks further
    // down rely on.
    Af af(128, 128, 1);
    EXPECT_EQ(af.get(YVPIX_AF_KEY_MEASURE), 1);
    EXPECT_EQ(af.get(YVPIX_AF_KEY_OFFSET), 5);
    EXPECT_EQ(af.get(YVPIX_AF_KEY_ZONE_WEIGHT2), 850);

    // The upper limit is inclusive: 32 is stored and 33 is refused.
    EXPECT_EQ(af.set(YVPIX_AF_KEY_OFFSET, 32), YVPIX_OK);
    EXPECT_EQ(af.get(YVPIX_AF_KEY_OFFSET), 32);
    EXPECT_EQ(af.set(YVPIX_AF_KEY_OFFSET, 33), YVPIX_E_PARAM_VALUE);
    EXPECT_EQ(af.set(YVPIX_AF_KEY_MEASURE, 0), YVPIX_E_PARAM_VALUE);
    EXPECT_EQ(af.set(0x1234567, 1), YVPIX_E_PARAM_KEY);
    EXPECT_EQ(af.set(YVPIX_AF_KEY_FAR_END, 100), YVPIX_E_PARAM_KEY) << "controller key without its flag";
    int32_t v;
    EXPECT_EQ(af.get(YVPIX_AF_KEY_STEP_FINE, &v), YVPIX_E_PARAM_KEY);

    // A list is applied whole or not at all.
    YVPIX_PARAM_LIST list{};
    list.count = 2;
    // The valid entry comes first on purpose. If entries were applied one at a time, the offset
    // would read 7 after the bad second entry instead of staying 32.
    list.param[0] = {YVPIX_AF_KEY_OFFSET, 7};
    list.param[1] = {0x3440FFF, 1};
    EXPECT_EQ(YVPIX_AF_SetConfig(af.handle, YVPIX_SET_PARAM_LIST, &list, sizeof list), YVPIX_E_PARAM_KEY);
    EXPECT_EQ(af.get(YVPIX_AF_KEY_OFFSET), 32);
    // The same rule holds when the second entry has a known key but a value out of range.
    list.param[1] = {YVPIX_AF_KEY_MEASURE, 3};
    EXPECT_EQ(YVPIX_AF_SetConfig(af.handle, YVPIX_SET_PARAM_LIST, &list, sizeof list), YVPIX_E_PARAM_VALUE);
    EXPECT_EQ(af.get(YVPIX_AF_KEY_OFFSET), 32);
    list.param[1] = {YVPIX_AF_KEY_MEASURE, 2};
    EXPECT_EQ(YVPIX_AF_SetConfig(af.handle, YVPIX_SET_PARAM_LIST, &list, sizeof list), YVPIX_OK);
    EXPECT_EQ(af.get(YVPIX_AF_KEY_OFFSET), 7);
    EXPECT_EQ(af.get(YVPIX_AF_KEY_MEASURE), 2);

    YVPIX_PARAM_LIST read{};
    read.count = 2;
    // For a list read the caller fills in the keys and the call fills in the values.
    read.param[0].key = YVPIX_AF_KEY_MEASURE;
    read.param[1].key = YVPIX_AF_KEY_ZONE_WEIGHT1;
    ASSERT_EQ(YVPIX_AF_GetConfig(af.handle, YVPIX_GET_PARAM_LIST, &read, sizeof read), YVPIX_OK);
    EXPECT_EQ(read.param[0].value, 2);
    EXPECT_EQ(read.param[1].value, 1000);

    // Both counts lie just outside the accepted range, and reading and writing lists refuse them
    // alike.
    for (int32_t count : {0, 257}) {
        list.count = count;
        EXPECT_EQ(YVPIX_AF_SetConfig(af.handle, YVPIX_SET_PARAM_LIST, &list, sizeof list), YVPIX_E_PARAM_COUNT);
        EXPECT_EQ(YVPIX_AF_GetConfig(af.handle, YVPIX_GET_PARAM_LIST, &list, sizeof list), YVPIX_E_PARAM_COUNT);
    }

    // Restoring the defaults takes no record, so a null pointer and size 0 are valid here.
    EXPECT_EQ(YVPIX_AF_SetConfig(af.handle, YVPIX_SET_DEFAULTS, nullptr, 0), YVPIX_OK);
    EXPECT_EQ(af.get(YVPIX_AF_KEY_OFFSET), 5);
    EXPECT_EQ(af.get(YVPIX_AF_KEY_MEASURE), 1);

    YVPIX_PARAM p{YVPIX_AF_KEY_OFFSET, 1};
    uint8_t rec88[88] = {}, rec40[40] = {};
    EXPECT_EQ(YVPIX_AF_SetConfig(nullptr, YVPIX_SET_PARAM, &p, sizeof p), YVPIX_E_NULL);
    EXPECT_EQ(YVPIX_AF_SetConfig(af.handle, YVPIX_SET_PARAM, nullptr, sizeof p), YVPIX_E_NULL);
    EXPECT_EQ(YVPIX_AF_SetConfig(af.handle, YVPIX_SET_PARAM, &p, 12), YVPIX_E_CONFIG_SIZE);
    EXPECT_EQ(YVPIX_AF_SetConfig(af.handle, 5, &p, sizeof p), YVPIX_E_CONFIG_COMMAND);
    EXPECT_EQ(YVPIX_AF_SetConfig(af.handle, YVPIX_SET_RECORD88, rec88, 88), YVPIX_OK);
    // The buffer holds 40 bytes but 88 are announced, so the size must be refused before anything
    // is read from it.
    EXPECT_EQ(YVPIX_AF_SetConfig(af.handle, YVPIX_SET_RECORD40, rec40, 88), YVPIX_E_CONFIG_SIZE);
    EXPECT_EQ(YVPIX_AF_GetConfig(af.handle, YVPIX_GET_RECORD40, rec40, 40), YVPIX_OK);
    EXPECT_EQ(YVPIX_AF_GetConfig(af.handle, 6, rec40, 40), YVPIX_E_CONFIG_COMMAND);
    EXPECT_EQ(YVPIX_AF_GetConfig(nullptr, YVPIX_GET_PARAM, &p, sizeof p), YVPIX_E_NULL);
    EXPECT_EQ(af.get(YVPIX_AF_KEY_OFFSET), 5) << "failed calls change nothing";

    YVPIX_VERSION ver{};
    // The version can be asked for before any instance exists; it is the one command here that
    // accepts a null handle. Its record size is still checked.
    EXPECT_EQ(YVPIX_AF_GetConfig(nullptr, YVPIX_GET_VERSION, &ver, sizeof ver), YVPIX_OK);
    EXPECT_EQ(ver.version, 0x040028F7u);
    EXPECT_EQ(YVPIX_AF_GetConfig(nullptr, YVPIX_GET_VERSION, &ver, 4), YVPIX_E_CONFIG_SIZE);
}

TEST(YVPixAFFocus, ProcessErrorsInCheckOrder)
{
    Af af(256, 256, 1);
    Frame f(256, 256, 50);
    float v;
    YVPIX_AF_FOCUS_OUT out;
    YVPIX_AF_FOCUS_IN in = f.in();

    EXPECT_EQ(YVPIX_AF_Process(nullptr, 1, &in, sizeof in, &out, sizeof out), YVPIX_E_NULL);
    EXPECT_EQ(YVPIX_AF_Process(af.handle, 1, nullptr, sizeof in, &out, sizeof out), YVPIX_E_NULL);
    // The valid process types are 1 to 3, and 0 and 4 are their direct neighbours.
    EXPECT_EQ(YVPIX_AF_Process(af.handle, 0, &in, sizeof in, &out, sizeof out), YVPIX_E_PROCESS_TYPE);
    EXPECT_EQ(YVPIX_AF_Process(af.handle, 4, &in, sizeof in, &out, sizeof out), YVPIX_E_PROCESS_TYPE);
    EXPECT_EQ(YVPIX_AF_Process(af.handle, 2, &in, sizeof in, &out, sizeof out), YVPIX_E_NOT_ENABLED);

    out.value = 42.0f;
    EXPECT_EQ(YVPIX_AF_Process(af.handle, 1, &in, 143, &out, sizeof out), YVPIX_E_PROCESS_SIZE);
    EXPECT_EQ(out.value, 42.0f) << "size errors leave the out record alone";

    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*edit)(YVPIX_AF_FOCUS_IN&);
        int32_t expected;
    };
    const Case cases[] = {
        {"no plane, and everything else wrong too",
            [](YVPIX_AF_FOCUS_IN& r) {
                // Three fields are wrong at once, so the expected code shows which check runs
                // first. Together the cases give the order plane, format, stride, size, region.
                r.image.plane[0] = nullptr;
                r.image.format = 2;
                r.image.stride[0] = 1;
            },
            YVPIX_E_PLANE},
        {"format 2 with a short stride",
            [](YVPIX_AF_FOCUS_IN& r) {
                r.image.format = 2;
                r.image.stride[0] = 1;
            },
            YVPIX_E_FORMAT},
        {"stride above width",
            [](YVPIX_AF_FOCUS_IN& r) {
                // The width of 127 would be refused too, but the stride is compared with it first:
                // 257 is above 127.
                r.image.stride[0] = 257;
                r.image.width = 127;
            },
            YVPIX_E_STRIDE},
        {"width 127",
            [](YVPIX_AF_FOCUS_IN& r) {
                // The stride shrinks with the width so that the stride check passes, and the
                // region is made invalid as well to show that the size check comes before it.
                r.image.width = r.image.stride[0] = 127;
                r.roi.width = 2;
            },
            YVPIX_E_SIZE},
        {"taller than the instance", [](YVPIX_AF_FOCUS_IN& r) { r.image.height = 257; }, YVPIX_E_SIZE},
        {"region x negative", [](YVPIX_AF_FOCUS_IN& r) { r.roi.x = -1; }, YVPIX_E_AF_REGION},
        {"region 7 high", [](YVPIX_AF_FOCUS_IN& r) { r.roi.height = 7; }, YVPIX_E_AF_REGION},
        {"region past the right edge", [](YVPIX_AF_FOCUS_IN& r) { r.roi.x = 1; }, YVPIX_E_AF_REGION},
        {"region past the bottom",
            [](YVPIX_AF_FOCUS_IN& r) {
                // Eight rows are enough for a region, but 250 + 8 = 258 runs past the 256 rows of
                // the frame.
                r.roi.y = 250;
                r.roi.height = 8;
            },
            YVPIX_E_AF_REGION},
    };
    for (const Case& c : cases) {
        YVPIX_AF_FOCUS_IN rec = f.in();
        c.edit(rec);
        v = 42.0f;
        EXPECT_EQ(focus(af, rec, &v), c.expected) << c.name;
        // Once the record sizes are right, a refused input sets the value to 0, unlike a size
        // error, which leaves the record as it was.
        EXPECT_EQ(v, 0.0f) << c.name;
    }

    Af control(128, 128, 2);
    Frame small(128, 128, 50);
    EXPECT_EQ(focus(control, small.in(), &v), YVPIX_E_NOT_ENABLED);
}

// Noise at one half-resolution row of an otherwise uniform frame shows whether
// that row is read: measure 1 reads the window and the row/column above and to
// the left of it; measure 2 reads the window only.
struct WindowCase {
    // Side length in pixels of both the frame and the instance.
    int size;
    int measure;
    // Row in the half-resolution copy; row r there comes from row 2r of the frame, so 62 stands
    // for frame row 124.
    int bufferRow;
    bool read;
};

// The fixture holds nothing; it only gives the parameterised test its case type.
class YVPixAFWindow : public ::testing::TestWithParam<WindowCase>
{
};

TEST_P(YVPixAFWindow, HalfResolutionWindow)
{
    const WindowCase c = GetParam();
    Af af(c.size, c.size, 1);
    ASSERT_EQ(af.set(YVPIX_AF_KEY_MEASURE, c.measure), YVPIX_OK);
    Frame f(c.size, c.size, 100);
    std::mt19937 rng(7);
    for (int x = 0; x < c.size; ++x)
        f.at(x, 2 * c.bufferRow) = static_cast<uint8_t>(rng() % 200);
    const float v = focusOf(af, f);
    // A flat frame scores practically 0, so one noisy row that is read lifts the score clearly
    // above it. The wide gap between the two limits keeps rounding from deciding the result.
    if (c.read)
        EXPECT_GT(v, 0.01f);
    else
        EXPECT_LT(v, 1e-4f);
}

// The large window is centred: (550 - 512) / 2 = 19, so it covers rows 19 to 530, and measure 1
// adds row 18. In the small copy the window covers rows 1 to 62, which leaves row 63 unread by
// both measures.
INSTANTIATE_TEST_SUITE_P(Windows, YVPixAFWindow,
    ::testing::Values(
        // 128 x 128: 64 x 64 copy, window 62 x 62 at (1, 1)
        WindowCase{128, 1, 0, true}, WindowCase{128, 1, 62, true}, WindowCase{128, 1, 63, false},
        WindowCase{128, 2, 0, false}, WindowCase{128, 2, 1, true},
        // 1100 x 1100: 550 x 550 copy, window 512 x 512 at (19, 19)
        WindowCase{1100, 1, 17, false}, WindowCase{1100, 1, 18, true}, WindowCase{1100, 1, 530, true},
        WindowCase{1100, 1, 531, false}, WindowCase{1100, 2, 18, false}, WindowCase{1100, 2, 19, true}));

TEST(YVPixAFFocus, OddRowsAndColumnsAreNotRead)
{
    Af af(256, 256, 1);
    Frame f(256, 256, 100);
    // The first loop changes the odd rows and the second the odd columns of the even rows. Only
    // pixels with both coordinates even keep 100, and those are the ones the half-resolution copy
    // takes.
    for (int y = 1; y < 256; y += 2)
        for (int x = 0; x < 256; ++x)
            f.at(x, y) = static_cast<uint8_t>(x * 7 + y);
    for (int y = 0; y < 256; y += 2)
        for (int x = 1; x < 256; x += 2)
            f.at(x, y) = static_cast<uint8_t>(x * 3);
    EXPECT_LT(focusOf(af, f), 1e-4f);
}

TEST(YVPixAFFocus, UniformAndBlackFrames)
{
    Af af(256, 256, 1);
    struct Case {
        int measure;
        int offset;
        uint8_t level;
        float expected;
    };
    // A quotient r of 1 scores 0 and one clamped to 0 scores 100, so a flat frame darker than the
    // offset gets the top score under measure 1.
    const Case cases[] = {
        {1, 5, 100, 0.0f}, // v > b: r = 1
        {1, 5, 3, 100.0f}, // v < b: r = -1, clamped to 0
        {1, 0, 0, 0.0f}, // no variance at all
        {2, 5, 0, 0.0f}, // black: mean squared below the threshold
        {2, 5, 180, 0.0f}, // no gradient
    };
    for (const Case& c : cases) {
        ASSERT_EQ(af.set(YVPIX_AF_KEY_MEASURE, c.measure), YVPIX_OK);
        ASSERT_EQ(af.set(YVPIX_AF_KEY_OFFSET, c.offset), YVPIX_OK);
        EXPECT_NEAR(focusOf(af, Frame(256, 256, c.level)), c.expected, 1e-4)
            << "measure " << c.measure << " level " << int(c.level);
    }
    // Equal to the offset: undefined quotient, any value in range.
    ASSERT_EQ(af.set(YVPIX_AF_KEY_MEASURE, 1), YVPIX_OK);
    ASSERT_EQ(af.set(YVPIX_AF_KEY_OFFSET, 5), YVPIX_OK);
    // A NaN would fail both comparisons below, so the range check also demands a real number.
    const float v = focusOf(af, Frame(256, 256, 5));
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 100.0f);
}

TEST(YVPixAFFocus, SharperFramesScoreHigher)
{
    Af af(640, 480, 1);
    Frame sharp(640, 480);
    fillNoise(sharp, 3);
    // Blur with a 9-tap box along both axes (at half resolution that is still a blur).
    Frame blurred(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            // Only neighbours inside the frame are counted: 81 in the interior but 25 in a corner.
            // Dividing by n keeps the borders from turning darker, which would add an edge of its
            // own.
            int sum = 0, n = 0;
            for (int dy = -4; dy <= 4; ++dy)
                for (int dx = -4; dx <= 4; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    if (xx >= 0 && yy >= 0 && xx < 640 && yy < 480) {
                        sum += sharp.at(xx, yy);
                        ++n;
                    }
                }
            blurred.at(x, y) = static_cast<uint8_t>(sum / n);
        }
    for (int measure : {1, 2}) {
        ASSERT_EQ(af.set(YVPIX_AF_KEY_MEASURE, measure), YVPIX_OK);
        const float s = focusOf(af, sharp), b = focusOf(af, blurred);
        // Only the order of the two scores is required, as the two measures have different scales.
        EXPECT_GT(s, b) << "measure " << measure;
        EXPECT_LE(s, 100.0f);
        EXPECT_GE(b, 0.0f);
    }
}

TEST(YVPixAFFocus, SmallRegionsInsideLargerFrames)
{
    Af af(1024, 768, 1);
    Frame f(1024, 768, 90);
    fillNoise(f, 11);
    float v = -1;
    // 8 x 8 region: 4 x 4 copy, 2 x 2 window.
    EXPECT_EQ(focus(af, f.in(100, 50, 8, 8), &v), YVPIX_OK);
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 100.0f);
    ASSERT_EQ(af.set(YVPIX_AF_KEY_MEASURE, 2), YVPIX_OK);
    // Only the range is checked, since a 2 x 2 window leaves measure 2 no inner pixels to work on.
    EXPECT_EQ(focus(af, f.in(100, 50, 8, 8), &v), YVPIX_OK); // window without interior
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 100.0f);

    // The region's content decides: a uniform patch in a noisy frame measures flat.
    for (int y = 300; y < 400; ++y)
        for (int x = 500; x < 700; ++x)
            f.at(x, y) = 60;
    // The region matches the flat patch exactly, columns 500 to 699 and rows 300 to 399. Measure 2
    // is still set from above.
    EXPECT_EQ(focus(af, f.in(500, 300, 200, 100), &v), YVPIX_OK);
    EXPECT_LT(v, 1e-4f);
    // The same pixels measured over the whole frame score high, so the low score before came from
    // the region alone.
    EXPECT_EQ(focus(af, f.in(0, 0, 1024, 768), &v), YVPIX_OK);
    EXPECT_GT(v, 1.0f);
}
