// Large regions run in row bands over the band pool: every kernel must give the
// bytes of a one-thread run, for odd sizes, regions of interest and strides.
#include "EnhanceTestUtil.h"
#include "YVSBandPool.h"

#include <functional>

namespace {

// Runs each image kernel once on a single thread and again with 3 and 4 participants, and requires
// identical images. runWith sets the pool size, fills a source from a fixed seed and returns the
// result; expectBandsEqual repeats that for each case and compares. The tests only supply the
// kernel call, as a lambda that sets its parameters on a fresh Enhance.
struct Case {
    const char* name;
    int32_t format;
    int32_t w, h, stride, planes;
    YVPIX_RECT roi;
};

// Regions above the band threshold: odd sizes, a region inside a wider frame, packed colour, planar colour.
const Case kCases[] = {
    {"odd mono", YVPIX_FMT_MONO8, 1153, 911, 1153, 1, {0, 0, 1153, 911}},
    {"region of a frame", YVPIX_FMT_MONO8, 1500, 1000, 1504, 1, {37, 21, 1401, 953}},
    {"packed colour", YVPIX_FMT_RGB_PACKED, 1031, 977, 3 * 1031, 1, {3, 5, 1027, 971}},
    {"planar colour", YVPIX_FMT_RGB_PLANAR, 1101, 923, 1101, 3, {0, 1, 1101, 921}},
};

template <typename T>
TestImage<T> runWith(int participants, int32_t flags, const Case& c, uint32_t top,
    const std::function<int32_t(Enhance&, TestImage<T>&, TestImage<T>&)>& fn)
{
    // The pool is one shared object, so the setting is put back to 0 after the call and does not
    // carry over into other tests.
    YVSBandPool::instance().setParticipants(participants);
    Enhance e(flags, c.w, c.h);
    TestImage<T> src(c.format, c.w, c.h, c.stride, c.planes), dst(c.format, c.w, c.h, c.stride, c.planes);
    // The seed is the same for every run, so differences in the result can only come from the way
    // the rows were divided.
    src.randomise(11, top);
    EXPECT_EQ(fn(e, src, dst), YVPIX_OK) << c.name;
    YVSBandPool::instance().setParticipants(0);
    return dst;
}

template <typename T>
void expectBandsEqual(int32_t flags, uint32_t top,
    const std::function<int32_t(Enhance&, const Case&, TestImage<T>&, TestImage<T>&)>& fn,
    const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        auto call = [&](Enhance& e, TestImage<T>& s, TestImage<T>& d) { return fn(e, c, s, d); };
        // The single-thread image is the reference and is computed once for each case.
        const TestImage<T> one = runWith<T>(1, flags, c, top, call);
        for (int participants : {3, 4})
            EXPECT_TRUE(runWith<T>(participants, flags, c, top, call) == one)
                << c.name << ", " << participants << " bands";
    }
}

const std::vector<Case> k8(std::begin(kCases), std::end(kCases));

} // namespace

TEST(Bands, LookUpTable8)
{
    expectBandsEqual<uint8_t>(
        YVPIX_ENHANCE_FLAG_LUT, 255,
        [](Enhance& e, const Case& c, Image8& s, Image8& d) {
            // The table belongs to the caller and has to live until apply has finished, which is
            // why it is declared next to the call.
            std::vector<uint8_t> table(256);
            YVPIX_ENHANCE_LUT lut{};
            EXPECT_EQ(e.build(0.6f, 0.3f, -0.1f, c.format, table.data(), &lut), YVPIX_OK);
            return e.apply(s, d, lut, c.roi);
        },
        k8);
}

TEST(Bands, LookUpTable12)
{
    // A table for 12 bits has 4096 entries, while the samples here go up to about 5000, so some
    // lie beyond its end. The stride of 1160 also leaves 7 unused samples per row.
    const Case c{"12-bit", YVPIX_FMT_BAYER12, 1153, 911, 1160, 1, {1, 2, 1150, 905}};
    // Samples above 12 bits reach the saturation branch too.
    expectBandsEqual<uint16_t>(YVPIX_ENHANCE_FLAG_LUT, 5000,
        [](Enhance& e, const Case& cs, Image16& s, Image16& d) {
            std::vector<uint16_t> table(4096);
            YVPIX_ENHANCE_LUT lut{};
            EXPECT_EQ(e.build(1.4f, -0.2f, 0.1f, cs.format, table.data(), &lut), YVPIX_OK);
            return e.apply(s, d, lut, cs.roi);
        },
        {c});
}

TEST(Bands, Contrast)
{
    expectBandsEqual<uint8_t>(
        YVPIX_ENHANCE_FLAG_CONTRAST, 255,
        [](Enhance& e, const Case& c, Image8& s, Image8& d) {
            e.set(YVPIX_ENHANCE_KEY_CONTRAST, 173);
            return e.image(YVPIX_ENHANCE_PROC_CONTRAST, s, d, c.roi);
        },
        k8);
}

TEST(Bands, UnsharpMask)
{
    // A blur needs rows above and below the current one, so a band depends on its neighbours'
    // source rows; larger radii reach further across the border.
    for (int radius : {1, 2, 3, 4, 7}) {
        // Adds the radius to every failure message, as the case name alone would not tell the
        // rounds apart.
        SCOPED_TRACE(radius);
        expectBandsEqual<uint8_t>(
            YVPIX_ENHANCE_FLAG_SHARPEN, 255,
            [radius](Enhance& e, const Case& c, Image8& s, Image8& d) {
                e.set(YVPIX_ENHANCE_KEY_RADIUS, radius);
                e.set(YVPIX_ENHANCE_KEY_AMOUNT, 150);
                e.set(YVPIX_ENHANCE_KEY_THRESHOLD, 3);
                return e.image(YVPIX_ENHANCE_PROC_SHARPEN, s, d, c.roi);
            },
            k8);
    }
}
