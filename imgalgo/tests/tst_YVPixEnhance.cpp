// Enhancement module: sizing, checks and dispatch, table building, table
// application and contrast around the mean.
#include "EnhanceTestUtil.h"
#include "YVPixEnhance_p.h"

#include <cmath>
#include <limits>

using namespace yvpix::enh;

TEST(YVPixEnhanceMem, BlockRulesAt2448x2048)
{
    struct Case {
        int32_t flags;
        uint64_t block1;
    };
    // Rounds up to the next multiple of 128. One plane is 2448 x 2048 = 5013504 bytes, already
    // 39168 x 128, so the six planes come to 30081024 bytes.
    const uint64_t planes = 6 * ((2448ull * 2048 + 127) / 128 * 128);
    const uint64_t blur = (blurWorkReserve(2448) + 127) / 128 * 128;
    // Flag 1 decides the size: with it the block holds the blur reserve plus six planes, without
    // it 524288 bytes. Flags 5 ask for no more than flags 1, so the features share one block and
    // their needs are not added up.
    const Case cases[] = {{4, 524288}, {2, 524288}, {6, 524288}, {1, blur + planes}, {5, blur + planes}};
    for (const Case& c : cases) {
        YVPIX_ENHANCE_CREATE create{};
        create.width = 2448;
        create.height = 2048;
        create.flags = c.flags;
        create.option = 1;
        YVPIX_MEM_TAB tab[YVPIX_MEM_TAB_COUNT];
        ASSERT_EQ(YVPIX_ENHANCE_GetMemSize(&create, tab), YVPIX_OK);
        EXPECT_EQ(tab[0].size, 128u) << c.flags;
        EXPECT_EQ(tab[1].size, c.block1) << c.flags;
        EXPECT_EQ(tab[0].usage, 1);
        EXPECT_EQ(tab[1].usage, 0);
    }
    // Every radius fits, whichever form runs.
    for (int r = 1; r <= 21; ++r) {
        // The reserve is computed from the width alone, so it must cover every window from 3
        // (radius 1) to 43 (radius 21). The radius can be set on a live instance, whose block is
        // already fixed by then.
        EXPECT_LE(ENHANCE_BlurWorkSize(2448, 2 * r + 1, Form::Plain), blurWorkReserve(2448));
        EXPECT_LE(ENHANCE_BlurWorkSize(2448, 2 * r + 1, Form::Vector), blurWorkReserve(2448));
    }
}

TEST(YVPixEnhanceMem, CreateRefusals)
{
    YVPIX_ENHANCE_CREATE c{};
    c.width = 64;
    c.height = 64;
    c.flags = 7;
    YVPIX_MEM_TAB tab[YVPIX_MEM_TAB_COUNT];
    std::memset(tab, 0x22, sizeof tab);
    YVPIX_ENHANCE_CREATE bad = c;
    // The unary plus turns each lambda into a plain function pointer; without it the four would
    // have four different types and the braced list could not be deduced. Every edit gets a fresh
    // copy of the good record, so each refusal has a single cause.
    for (auto edit : {+[](YVPIX_ENHANCE_CREATE& r) { r.flags = 8; }, +[](YVPIX_ENHANCE_CREATE& r) { r.flags = 0; },
             +[](YVPIX_ENHANCE_CREATE& r) { r.width = 7; }, +[](YVPIX_ENHANCE_CREATE& r) { r.option = 65; }}) {
        bad = c;
        edit(bad);
        EXPECT_EQ(YVPIX_ENHANCE_GetMemSize(&bad, tab), YVPIX_E_CREATE_RECORD);
        EXPECT_EQ(tab[0].size, 0x2222222222222222u) << "the table stays untouched";
    }
    bad = c;
    // The square of 2^31 - 1 is about 4.6e18 and fits in 64 bits, but six such planes are about
    // 2.8e19, past the limit of about 1.8e19. The answer must be an error, not a small wrapped
    // size.
    bad.width = bad.height = std::numeric_limits<int32_t>::max();
    bad.flags = 1;
    EXPECT_EQ(YVPIX_ENHANCE_GetMemSize(&bad, tab), YVPIX_E_OVERFLOW);

    ASSERT_EQ(YVPIX_ENHANCE_GetMemSize(&c, tab), YVPIX_OK);
    ASSERT_EQ(YVPIX_AllocMemTab(tab, 8), YVPIX_OK);
    void* h = nullptr;
    // Taking off 64 bytes leaves the block both too short and off the 128 grid, and the grid error
    // is the one reported. The next 64 bring it back onto the grid, so the shortage shows. Adding
    // 128 restores the true size for the last creation.
    tab[1].size -= 64;
    EXPECT_EQ(YVPIX_ENHANCE_Create(&c, tab, &h), YVPIX_E_MEM_SIZE_ALIGN);
    tab[1].size -= 64;
    EXPECT_EQ(YVPIX_ENHANCE_Create(&c, tab, &h), YVPIX_E_MEM_TOO_SMALL);
    tab[1].size += 128;
    bad = c;
    bad.flags = 9;
    EXPECT_EQ(YVPIX_ENHANCE_Create(&bad, tab, &h), YVPIX_E_CREATE_RECORD);
    EXPECT_EQ(YVPIX_ENHANCE_Create(&c, tab, &h), YVPIX_OK);
    YVPIX_ENHANCE_CREATE copy{};
    ASSERT_EQ(YVPIX_ENHANCE_GetConfig(h, YVPIX_GET_CREATE, &copy, sizeof copy), YVPIX_OK);
    EXPECT_EQ(copy.width, 64);
    EXPECT_EQ(copy.flags, 7);
    EXPECT_EQ(YVPIX_FreeMemTab(tab, 8), YVPIX_OK);
}

TEST(YVPixEnhanceConfig, KeysFollowTheFlags)
{
    Enhance sharpenOnly(1, 64, 64);
    // The creation flags decide which keys exist: contrast belongs to flag 2, so this instance
    // refuses the key itself. Radius is a known key here, so 22 is refused for its value instead.
    EXPECT_EQ(sharpenOnly.set(YVPIX_ENHANCE_KEY_CONTRAST, 200), YVPIX_E_PARAM_KEY);
    EXPECT_EQ(sharpenOnly.set(YVPIX_ENHANCE_KEY_RADIUS, 22), YVPIX_E_PARAM_VALUE);
    EXPECT_EQ(sharpenOnly.set(YVPIX_ENHANCE_KEY_AMOUNT, 500), YVPIX_OK);
    YVPIX_PARAM p{YVPIX_ENHANCE_KEY_THRESHOLD, 0};
    ASSERT_EQ(YVPIX_ENHANCE_GetConfig(sharpenOnly.handle, YVPIX_GET_PARAM, &p, sizeof p), YVPIX_OK);
    EXPECT_EQ(p.value, 0);
    EXPECT_EQ(YVPIX_ENHANCE_SetConfig(sharpenOnly.handle, YVPIX_SET_RESET_STATE, nullptr, 0), YVPIX_OK);
    YVPIX_VERSION v{};
    ASSERT_EQ(YVPIX_ENHANCE_GetConfig(nullptr, YVPIX_GET_VERSION, &v, sizeof v), YVPIX_OK);
    EXPECT_EQ(v.version, 0x04002908u);

    Enhance five(5, 64, 64);
    Image8 a(1, 16, 16, 16), b(1, 16, 16, 16);
    // Flags 5 are 1 + 4, sharpening and tables without contrast, so this call gets the same code
    // as the unknown process number 9. Building a table needs flag 4, which the sharpen-only
    // instance lacks.
    EXPECT_EQ(five.image(YVPIX_ENHANCE_PROC_CONTRAST, a, b), YVPIX_E_PROCESS_TYPE);
    EXPECT_EQ(five.image(9, a, b), YVPIX_E_PROCESS_TYPE);
    EXPECT_EQ(sharpenOnly.build(1, 0, 0, 1, a.data[0].data()), YVPIX_E_PROCESS_TYPE);
}

TEST(YVPixEnhanceDispatch, ImageChecksInOrder)
{
    Enhance e(7, 32, 32);
    struct Case {
        const char* name;
        void (*edit)(YVPIX_ENHANCE_IMAGE_IN&, YVPIX_ENHANCE_IMAGE_OUT&);
        int32_t expected;
    };
    const Case cases[] = {
        {"source format unknown, destination too",
            [](YVPIX_ENHANCE_IMAGE_IN& i, YVPIX_ENHANCE_IMAGE_OUT& o) {
                i.image.format = 77;
                o.image.format = 78;
            },
            YVPIX_E_FORMAT},
        {"destination stride short",
            [](YVPIX_ENHANCE_IMAGE_IN&, YVPIX_ENHANCE_IMAGE_OUT& o) { o.image.stride[0] = 10; }, YVPIX_E_STRIDE},
        {"source 7 wide",
            [](YVPIX_ENHANCE_IMAGE_IN& i, YVPIX_ENHANCE_IMAGE_OUT& o) {
                // All three widths change together, so the sizes still agree and the region still
                // fits. What remains to refuse is a width below 8.
                i.image.width = 7;
                i.roi.width = 7;
                o.image.width = 7;
            },
            YVPIX_E_SIZE},
        {"sizes differ", [](YVPIX_ENHANCE_IMAGE_IN&, YVPIX_ENHANCE_IMAGE_OUT& o) { o.image.height = 15; },
            YVPIX_E_SIZE},
        {"empty region", [](YVPIX_ENHANCE_IMAGE_IN& i, YVPIX_ENHANCE_IMAGE_OUT&) { i.roi.height = 0; },
            YVPIX_E_ARGUMENT},
        {"region past the right edge", [](YVPIX_ENHANCE_IMAGE_IN& i, YVPIX_ENHANCE_IMAGE_OUT&) { i.roi.x = 1; },
            YVPIX_E_ARGUMENT},
        {"no-operation format",
            [](YVPIX_ENHANCE_IMAGE_IN& i, YVPIX_ENHANCE_IMAGE_OUT& o) { i.image.format = o.image.format = 4; },
            YVPIX_E_FORMAT},
    };
    Image8 src(1, 16, 16, 16, 1, 9), dst(1, 16, 16, 16, 1, 0);
    for (const Case& c : cases) {
        // Both records are rebuilt on each pass because the edit spoils them. These refusals must
        // come before the copy of the whole image, which would bring the source's nines into the
        // zeroed destination.
        YVPIX_ENHANCE_IMAGE_IN in{};
        in.image = src.image();
        in.roi = YVPIX_RECT{0, 0, 16, 16};
        YVPIX_ENHANCE_IMAGE_OUT out{};
        out.image = dst.image();
        c.edit(in, out);
        EXPECT_EQ(
            YVPIX_ENHANCE_Process(e.handle, YVPIX_ENHANCE_PROC_SHARPEN, &in, sizeof in, &out, sizeof out), c.expected)
            << c.name;
        EXPECT_EQ(dst.data[0], std::vector<uint8_t>(256, 0)) << c.name << ": destination untouched";
    }
    YVPIX_ENHANCE_IMAGE_IN in{};
    YVPIX_ENHANCE_IMAGE_OUT out{};
    // The records are still empty here, so the declared size has to be judged before their
    // contents.
    EXPECT_EQ(YVPIX_ENHANCE_Process(e.handle, 1, &in, 239, &out, sizeof out), YVPIX_E_PROCESS_SIZE);
    EXPECT_EQ(YVPIX_ENHANCE_Process(e.handle, 4, &in, 240, &out, sizeof out), YVPIX_E_PROCESS_SIZE);
    EXPECT_EQ(YVPIX_ENHANCE_Process(nullptr, 1, &in, 240, &out, sizeof out), YVPIX_E_NULL);

    // A region larger than the instance is refused even inside the image.
    Enhance small(7, 8, 8);
    EXPECT_EQ(small.image(YVPIX_ENHANCE_PROC_CONTRAST, src, dst), YVPIX_E_ARGUMENT);
    // The instance size limits the region, not the image or the position: 8 x 8 in the lower right
    // corner of a 16 x 16 image is accepted.
    EXPECT_EQ(small.image(YVPIX_ENHANCE_PROC_CONTRAST, src, dst, YVPIX_RECT{8, 8, 8, 8}), YVPIX_OK);
}

// ---- table building -------------------------------------------------------------

struct LutCase {
    const char* name;
    float gamma, contrast, luminance;
    std::vector<std::pair<int, int>> entries; // index, value; -1 index: from the previous index to 255
};

class YVPixLut8 : public ::testing::TestWithParam<LutCase>
{
};

TEST_P(YVPixLut8, Vectors)
{
    const LutCase& c = GetParam();
    Enhance e(4, 8, 8);
    uint8_t t[256];
    ASSERT_EQ(e.build(c.gamma, c.contrast, c.luminance, 1, t), YVPIX_OK);
    for (const auto& [i, v] : c.entries)
        EXPECT_EQ(t[i], v) << c.name << " entry " << i;
}

// Luminance 0.5 shifts by half of 255, with halves rounding up: 0 + 127.5 gives 128, 100 gives
// 228, and from 127 on the result is 255. At contrast +1 neighbouring entries near the middle lie
// about 57 levels apart; at -1 the whole table stays within 126 to 130. For gamma 0.5, entry 64 is
// sqrt(64.5 x 255) = 128.2, plus 0.5 and cut to 128.
INSTANTIATE_TEST_SUITE_P(Table, YVPixLut8,
    ::testing::Values(LutCase{"luminance +0.5", 1, 0, 0.5f, {{0, 128}, {100, 228}, {126, 254}, {127, 255}, {255, 255}}},
        LutCase{"luminance -0.5", 1, 0, -0.5f, {{0, 0}, {127, 0}, {128, 1}, {200, 73}, {255, 128}}},
        LutCase{"contrast -1", 1, -1, 0, {{0, 126}, {127, 128}, {128, 128}, {255, 130}}},
        LutCase{"contrast +1", 1, 1, 0,
            {{0, 0}, {125, 0}, {126, 42}, {127, 99}, {128, 157}, {129, 214}, {130, 255}, {255, 255}}},
        // Interior entries worked out by hand from ((i + 0.5) / 255)^gamma x 255 + 0.5.
        LutCase{"gamma 2.2", 2.2f, 0, 0,
            {{0, 0}, {10, 0}, {16, 1}, {32, 3}, {64, 12}, {100, 33}, {128, 56}, {200, 150}, {254, 254}, {255, 255}}},
        LutCase{"gamma 0.5", 0.5f, 0, 0,
            {{1, 20}, {2, 25}, {16, 65}, {64, 128}, {100, 160}, {128, 181}, {200, 226}, {254, 255}}}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores. "luminance +0.5" and
        // "luminance -0.5" both turn into "luminance__0_5", so the index is appended to keep them
        // unique. The cast matters because isalnum is undefined for negative char values.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n + "_" + std::to_string(info.index);
    });

TEST(YVPixLut, FlatRunsOfTheExampleTables)
{
    Enhance e(4, 8, 8);
    uint8_t t[256];
    ASSERT_EQ(e.build(1, 0, 0.5f, 1, t), YVPIX_OK);
    for (int i = 127; i < 256; ++i)
        EXPECT_EQ(t[i], 255);
    ASSERT_EQ(e.build(1, 0, -0.5f, 1, t), YVPIX_OK);
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(t[i], 0);
    // The two flat runs leave just entries 126 to 129 for the whole climb from 0 to 255.
    ASSERT_EQ(e.build(1, 1, 0, 1, t), YVPIX_OK);
    for (int i = 0; i < 126; ++i)
        EXPECT_EQ(t[i], 0);
    for (int i = 130; i < 256; ++i)
        EXPECT_EQ(t[i], 255);
}

TEST(YVPixLut, NeutralIsTheIdentityAtEveryDepth)
{
    Enhance e(4, 8, 8);
    std::vector<uint16_t> t(65536);
    uint8_t t8[256];
    ASSERT_EQ(e.build(1, 0, 0, 1, t8), YVPIX_OK);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(t8[i], i);
    for (int type : {9, 2, 10, 3}) {
        YVPIX_ENHANCE_LUT lut{};
        ASSERT_EQ(e.build(1, 0, 0, type, t.data(), &lut), YVPIX_OK);
        // The size counts bytes, two per entry: 2048 bytes are 1024 entries.
        const int entries = lut.size / 2;
        for (int i = 0; i < entries; ++i)
            ASSERT_EQ(t[i], i) << "pixel type " << type;
    }
}

TEST(YVPixLut, ParameterBoundsAndSizes)
{
    Enhance e(4, 2448, 2048, 1); // as the curve editor creates it
    std::vector<uint16_t> t(65536, 0xbeef);
    YVPIX_ENHANCE_LUT lut{};
    // Contrast and luminance of exactly 1 and -1 are inside the range. Both builds overwrite the
    // vector, hence the second fill before the refusals.
    EXPECT_EQ(e.build(1, 1, -1, 1, t.data()), YVPIX_OK);
    EXPECT_EQ(e.build(1, -1, 1, 1, t.data()), YVPIX_OK);
    std::fill(t.begin(), t.end(), 0xbeef);
    // NaN compares false with everything, so a check written as "below the minimum or above the
    // maximum" would let it through.
    const float refused[][3] = {{1, 1.0001f, 0}, {1, 0, -1.0001f}, {0, 0, 0}, {NAN, 0, 0}, {1, NAN, 0}};
    for (const auto& r : refused) {
        EXPECT_EQ(e.build(r[0], r[1], r[2], 9, t.data(), &lut), YVPIX_E_LUT_PARAM);
        EXPECT_EQ(t[0], 0xbeef) << "the table stays as it was";
        // The record is filled in before the parameters are judged, so a caller must go by the
        // return code: a plausible size does not mean that a table was built.
        EXPECT_EQ(lut.size, 2048) << "size and pixel type are written all the same";
        EXPECT_EQ(lut.pixelType, 9);
    }

    struct Size {
        int32_t type, bytes;
    };
    // Bytes are entries times entry width, for example 1024 x 2 = 2048 for 10 bits and 65536 x 2 =
    // 131072 for 16 bits. Only the depth counts: packed 201 and planar 210 need the same 256 bytes
    // as mono 1.
    const Size sizes[] = {{1, 256}, {200, 256}, {201, 256}, {210, 256}, {211, 256}, {308, 256}, {311, 256}, {9, 2048},
        {300, 2048}, {303, 2048}, {2, 8192}, {304, 8192}, {307, 8192}, {10, 32768}, {316, 32768}, {319, 32768},
        {3, 131072}, {312, 131072}, {315, 131072}};
    for (const Size& s : sizes) {
        ASSERT_EQ(e.build(1.5f, 0.2f, -0.1f, s.type, t.data(), &lut), YVPIX_OK);
        EXPECT_EQ(lut.size, s.bytes) << s.type;
        EXPECT_EQ(lut.pixelType, s.type);
    }
    std::fill(t.begin(), t.end(), 0xbeef);
    ASSERT_EQ(e.build(1, 0, 0, 9, t.data(), &lut), YVPIX_OK);
    EXPECT_EQ(t[1023], 1023);
    EXPECT_EQ(t[1024], 0xbeef) << "a 10-bit table is 1024 entries";

    EXPECT_EQ(e.build(1, 0, 0, 4, t.data(), &lut), YVPIX_E_ARGUMENT);
    EXPECT_EQ(lut.pixelType, 4);
    EXPECT_EQ(lut.size, -7) << "size left as it was";
    EXPECT_EQ(e.build(1, 0, 0, 1, nullptr, &lut), YVPIX_E_NULL);
}

// ---- table application -------------------------------------------------------------

namespace {

// No integer equals 255 minus itself, so a sample that went through this table always differs from
// one that was merely copied.
std::vector<uint8_t> invert8()
{
    std::vector<uint8_t> t(256);
    for (int i = 0; i < 256; ++i)
        t[i] = static_cast<uint8_t>(255 - i);
    return t;
}

// Only the address of the table goes into the record, so the table must outlive the call that uses
// it.
YVPIX_ENHANCE_LUT lutOf(void* table, int32_t size, int32_t type)
{
    return YVPIX_ENHANCE_LUT{table, size, type};
}

} // namespace

TEST(YVPixApplyLut, RegionsAndTheWholeImage)
{
    Enhance e(4, 64, 64);
    std::vector<uint8_t> inv = invert8();
    Image8 src(1, 40, 30, 48), dst(1, 40, 30, 48, 1, 7);
    src.randomise(1, 255);
    const YVPIX_RECT roi{3, 5, 20, 10};
    ASSERT_EQ(e.apply(src, dst, lutOf(inv.data(), 256, 1), roi), YVPIX_OK);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 3 && x < 23 && y >= 5 && y < 15; // its first row included
            ASSERT_EQ(dst.at(x, y), inside ? 255 - src.at(x, y) : src.at(x, y)) << x << "," << y;
        }
    EXPECT_EQ(dst.at(45, 0), 7) << "bytes past the width are the caller's";

    // Packed colour: every byte through the one table; planar: every plane.
    Image8 packed(201, 16, 8, 48), packedOut(201, 16, 8, 48);
    packed.randomise(2, 255);
    ASSERT_EQ(e.apply(packed, packedOut, lutOf(inv.data(), 256, 201), YVPIX_RECT{0, 0, 16, 8}), YVPIX_OK);
    // A row of 16 pixels takes 48 bytes, the full stride, so there is no padding and the whole
    // buffer can be compared.
    for (size_t i = 0; i < packed.data[0].size(); ++i)
        ASSERT_EQ(packedOut.data[0][i], 255 - packed.data[0][i]);
    Image8 planar(210, 16, 8, 16, 3), planarOut(210, 16, 8, 16, 3);
    planar.randomise(3, 255);
    ASSERT_EQ(e.apply(planar, planarOut, lutOf(inv.data(), 256, 210), YVPIX_RECT{0, 0, 16, 8}), YVPIX_OK);
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(planarOut.at(5, 5, p), 255 - planar.at(5, 5, p));
}

TEST(YVPixApplyLut, InPlaceEqualsOutOfPlace)
{
    Enhance e(4, 128, 128);
    std::vector<uint16_t> t12(4096), t16(65536);
    uint8_t t8[256];
    ASSERT_EQ(e.build(0.6f, 0.3f, 0.1f, 1, t8), YVPIX_OK);
    ASSERT_EQ(e.build(2.0f, -0.4f, 0.2f, 304, t12.data()), YVPIX_OK);
    ASSERT_EQ(e.build(0.8f, 0.5f, -0.3f, 312, t16.data()), YVPIX_OK);
    const YVPIX_RECT roi{7, 3, 90, 60};

    // Both destinations start as copies of the source, so padding bytes match and whole images can
    // be compared. The last check guards against a table that changes nothing, with which the
    // equality would prove little. The auto parameters let one body serve 8-bit and 16-bit images.
    auto check = [&](auto src, auto lut) {
        auto out = src, inPlace = src;
        ASSERT_EQ(e.apply(src, out, lut, roi), YVPIX_OK);
        ASSERT_EQ(e.apply(inPlace, inPlace, lut, roi), YVPIX_OK);
        EXPECT_TRUE(out == inPlace) << "format " << src.format;
        EXPECT_FALSE(out == src);
    };
    // The table was built as type 1 but is declared as 308. Contents depend on the depth, while
    // application compares the declared type with the image format, so the declaration has to
    // follow the image.
    Image8 mono(308, 100, 70, 104);
    mono.randomise(4, 255);
    check(mono, lutOf(t8, 256, 308));
    Image8 packed(211, 100, 70, 300);
    packed.randomise(5, 255);
    check(packed, lutOf(t8, 256, 211));
    Image16 b12(305, 100, 70, 100);
    b12.randomise(6, 4095);
    check(b12, lutOf(t12.data(), 8192, 305));
    Image16 b16(313, 100, 70, 101);
    b16.randomise(7, 65535);
    check(b16, lutOf(t16.data(), 131072, 313));
}

TEST(YVPixApplyLut, Refusals)
{
    Enhance e(4, 64, 64);
    std::vector<uint16_t> t10(1024);
    uint8_t t8[256];
    ASSERT_EQ(e.build(1, 0, 0, 300, t10.data()), YVPIX_OK);
    ASSERT_EQ(e.build(1, 0, 0, 1, t8), YVPIX_OK);

    // Type 2 tables can be built but not applied. The record claims 8192 bytes over a vector of
    // 2048, so the refusal has to come before any entry is read.
    Image16 mono12(2, 16, 16, 16, 1, 100), out(2, 16, 16, 16, 1, 0);
    EXPECT_EQ(e.apply(mono12, out, lutOf(t10.data(), 8192, 2), YVPIX_RECT{0, 0, 16, 16}), YVPIX_E_FORMAT);
    EXPECT_EQ(out.at(3, 3), 0);

    Image16 bayer(300, 16, 16, 16, 1, 100), bayerOut(300, 16, 16, 16, 1, 0);
    EXPECT_EQ(e.apply(bayer, bayerOut, lutOf(t10.data(), 2048, 9), YVPIX_RECT{0, 0, 16, 16}), YVPIX_E_FORMAT)
        << "table built for another pixel type";
    // A wrong table size yields the same code as a null table. This check runs late, after the
    // copy, so a failed call can still have changed the destination.
    EXPECT_EQ(e.apply(bayer, bayerOut, lutOf(t8, 256, 300), YVPIX_RECT{0, 0, 8, 8}), YVPIX_E_NULL)
        << "a 256-byte table for 10-bit data";
    EXPECT_TRUE(bayerOut == bayer) << "the whole-image copy has happened";
    EXPECT_EQ(e.apply(bayer, bayerOut, lutOf(nullptr, 2048, 300), YVPIX_RECT{0, 0, 16, 16}), YVPIX_E_NULL);

    // Samples wider than the declared depth saturate to the top entry.
    t10[1023] = 999;
    // The table is the identity except for its top entry. Getting 999 therefore proves that 2000
    // was looked up at index 1023, neither copied nor merely clamped.
    bayer.at(4, 4) = 2000;
    ASSERT_EQ(e.apply(bayer, bayerOut, lutOf(t10.data(), 2048, 300), YVPIX_RECT{0, 0, 16, 16}), YVPIX_OK);
    EXPECT_EQ(bayerOut.at(4, 4), 999);
    EXPECT_EQ(bayerOut.at(5, 4), 100);
}

// ---- contrast around the mean -----------------------------------------------------------

TEST(YVPixContrast, GainOneIsTheIdentity)
{
    // No contrast is set, so the default gain of 1 applies: (v - mean) x 1 + mean gives v back,
    // whatever the mean.
    Enhance e(2, 64, 64);
    Image8 mono(1, 33, 20, 40), monoOut(1, 33, 20, 40);
    mono.randomise(8, 255);
    monoOut = mono; // padding bytes as in the source; the region itself cleared
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 33; ++x)
            monoOut.at(x, y) = 0;
    ASSERT_EQ(e.image(YVPIX_ENHANCE_PROC_CONTRAST, mono, monoOut), YVPIX_OK);
    EXPECT_TRUE(monoOut == mono);
    Image8 packed(201, 20, 20, 60), packedOut(201, 20, 20, 60);
    packed.randomise(9, 255);
    ASSERT_EQ(e.image(YVPIX_ENHANCE_PROC_CONTRAST, packed, packedOut), YVPIX_OK);
    EXPECT_TRUE(packedOut == packed);
    Image16 deep(316, 20, 20, 20), deepOut(316, 20, 20, 20);
    deep.randomise(10, 16383);
    ASSERT_EQ(e.image(YVPIX_ENHANCE_PROC_CONTRAST, deep, deepOut), YVPIX_OK);
    EXPECT_TRUE(deepOut == deep);

    // A 10-bit sample above 1023 maps to 1023.
    Image16 ten(9, 16, 16, 16, 1, 500), tenOut(9, 16, 16, 16);
    ten.at(3, 2) = 2000;
    ASSERT_EQ(e.image(YVPIX_ENHANCE_PROC_CONTRAST, ten, tenOut), YVPIX_OK);
    EXPECT_EQ(tenOut.at(3, 2), 1023);
    EXPECT_EQ(tenOut.at(4, 2), 500);
}

TEST(YVPixContrast, LargeAndSmallGain)
{
    Enhance e(2, 64, 64);
    // Mean exactly 128: pairs around 128, the rest 128.
    Image8 src(1, 8, 8, 8, 1, 128), dst(1, 8, 8, 8);
    // Each pair is symmetric around 128 and leaves the mean there. The key counts in hundredths,
    // so 10000 is a gain of 100: 127 becomes 128 - 100 = 28, and 126 would be -72 and is clamped
    // to 0.
    const uint8_t pairs[][2] = {{126, 130}, {127, 129}};
    src.at(0, 0) = pairs[0][0];
    src.at(1, 0) = pairs[0][1];
    src.at(2, 3) = pairs[1][0];
    src.at(3, 3) = pairs[1][1];
    ASSERT_EQ(e.set(YVPIX_ENHANCE_KEY_CONTRAST, 10000), YVPIX_OK);
    ASSERT_EQ(e.image(YVPIX_ENHANCE_PROC_CONTRAST, src, dst), YVPIX_OK);
    EXPECT_EQ(dst.at(0, 0), 0); // 126
    EXPECT_EQ(dst.at(1, 0), 255); // 130
    EXPECT_EQ(dst.at(2, 3), 28); // 127, in the region's first row too
    EXPECT_EQ(dst.at(3, 3), 228); // 129
    EXPECT_EQ(dst.at(5, 5), 128);

    // Gain 0.01 around a mean of 100 squeezes everything into 99 .. 101.
    Image8 flat(1, 8, 8, 8, 1, 100), flatOut(1, 8, 8, 8);
    // The three odd samples add up to 300, as three samples of 100 would, so the mean stays
    // exactly 100.
    flat.at(0, 0) = 0;
    flat.at(1, 0) = 255;
    flat.at(2, 0) = 45;
    ASSERT_EQ(e.set(YVPIX_ENHANCE_KEY_CONTRAST, 1), YVPIX_OK);
    ASSERT_EQ(e.image(YVPIX_ENHANCE_PROC_CONTRAST, flat, flatOut), YVPIX_OK);
    EXPECT_EQ(flatOut.at(0, 0), 99);
    // (255 - 100) x 0.01 + 100 is 101.55 and yields 101, so the result is cut, not rounded.
    EXPECT_EQ(flatOut.at(1, 0), 101);
    EXPECT_EQ(flatOut.at(2, 0), 99);
    EXPECT_EQ(flatOut.at(4, 4), 100);
}

TEST(YVPixContrast, PlanarMeansPerPlanePackedOneMean)
{
    Enhance e(2, 16, 16);
    ASSERT_EQ(e.set(YVPIX_ENHANCE_KEY_CONTRAST, 200), YVPIX_OK);
    Image8 planar(200, 8, 8, 8, 3), planarOut(200, 8, 8, 8, 3);
    Image8 packed(201, 8, 8, 24), packedOut(201, 8, 8, 24);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // The planes have means 20, 120 and 210, while the packed image has the single mean
            // 350 / 3 = 116.67. The same sample of 30 thus becomes 40 in the planar image but 0 in
            // the packed one.
            const uint8_t v[3]
                = {static_cast<uint8_t>((x & 1) ? 30 : 10), 120, static_cast<uint8_t>((x & 1) ? 220 : 200)};
            for (int c = 0; c < 3; ++c) {
                planar.at(x, y, c) = v[c];
                packed.at(3 * x + c, y) = v[c];
            }
        }
    ASSERT_EQ(e.image(YVPIX_ENHANCE_PROC_CONTRAST, planar, planarOut), YVPIX_OK);
    EXPECT_EQ(planarOut.at(0, 0, 0), 0); // (10 - 20) x 2 + 20
    EXPECT_EQ(planarOut.at(1, 0, 0), 40);
    EXPECT_EQ(planarOut.at(0, 0, 2), 190); // (200 - 210) x 2 + 210
    EXPECT_EQ(planarOut.at(1, 0, 2), 230);
    ASSERT_EQ(e.image(YVPIX_ENHANCE_PROC_CONTRAST, packed, packedOut), YVPIX_OK);
    EXPECT_EQ(packedOut.at(3, 0), 0); // 30 around a mean of 116.7
    EXPECT_EQ(packedOut.at(2, 0), 255); // 200
    EXPECT_EQ(packedOut.at(1, 0), 123); // 120: (120 - 116.67) x 2 + 116.67
}

TEST(YVPixContrast, PlainAndVectorTablesAgree)
{
    std::mt19937 rng(12);
    std::uniform_real_distribution<float> meanDist(0.0f, 65535.0f), gainDist(0.01f, 100.0f);
    std::vector<uint16_t> a(65536), b(65536);
    for (int round = 0; round < 200; ++round) {
        const float gain = gainDist(rng);
        // Taking the remainder keeps the mean below 255; the deeper tables do the same with their
        // own top value.
        const float mean8 = std::fmod(meanDist(rng), 255.0f);
        uint8_t t8a[256], t8b[256];
        buildContrastTable8(mean8, gain, t8a, Form::Plain);
        buildContrastTable8(mean8, gain, t8b, Form::Vector);
        ASSERT_EQ(std::memcmp(t8a, t8b, 256), 0) << mean8 << " " << gain;
        for (int top : {1023, 4095, 16383, 65535}) {
            const float mean = std::fmod(meanDist(rng), static_cast<float>(top));
            buildContrastTable16(mean, gain, top, a.data(), Form::Plain);
            buildContrastTable16(mean, gain, top, b.data(), Form::Vector);
            // Both vectors start zeroed and receive the same calls, so entries beyond a shorter
            // table must match as well.
            ASSERT_EQ(a, b) << top << " " << mean << " " << gain;
        }
    }
}
