// Unsharp masking: the triple-box blur, the combine rule, the box kernels, the
// packed path, and the plain and vectorised forms agreeing on random images.
#include "EnhanceTestUtil.h"
#include "YVPixEnhance_p.h"

using namespace yvpix::enh;

namespace {

// Scratch memory for the blur and the 8-bit mask. Its size depends on the width alone, so one
// buffer serves several radii and both forms in turn.
std::vector<uint8_t> workFor(int width)
{
    return std::vector<uint8_t>(blurWorkReserve(width) + 128);
}

} // namespace

TEST(YVPixBlur, ImpulseThroughBothForms)
{
    // Box parameter 3 spreads the impulse with weights 1 3 3 1 along each axis. Their outer
    // product sums to 64, so an impulse of 64 gives whole numbers, such as 3 * 3 = 9 in the
    // middle. The weights are even in number, so the result covers 2 to 5 and lies half a pixel
    // off the impulse at 4.
    const uint8_t expected[4][4] = {{1, 3, 3, 1}, {3, 9, 9, 3}, {3, 9, 9, 3}, {1, 3, 3, 1}};
    for (Form form : {Form::Plain, Form::Vector}) {
        Image8 src(1, 9, 9, 9), blur(1, 9, 9, 9);
        src.at(4, 4) = 64;
        std::vector<uint8_t> work = workFor(9);
        ENHANCE_TripleBoxBlur(src.data[0].data(), 9, blur.data[0].data(), 9, 9, 9, 3, work.data(), form);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) {
                const bool inside = x >= 2 && x <= 5 && y >= 2 && y <= 5;
                EXPECT_EQ(blur.at(x, y), inside ? expected[y - 2][x - 2] : 0) << x << "," << y;
            }

        Image8 out(1, 9, 9, 9, 1, 77);
        const UnsharpParams p{100, 1, 0};
        ASSERT_EQ(
            ENHANCE_UnsharpMask8(src.data[0].data(), 9, out.data[0].data(), 9, 9, 9, p, work.data(), form), YVPIX_OK);
        // At the impulse the blur is 9, so 100 % adds 64 - 9 = 55 and gives 119. Elsewhere the
        // source is 0 and the blur is 0 or more, so the result clamps to 0.
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x)
                EXPECT_EQ(out.at(x, y), (x == 4 && y == 4) ? 119 : 0) << x << "," << y;
    }
}

TEST(YVPixBlur, FlatRegionsDimOnlyAtTheirEdges)
{
    Image8 src(1, 40, 30, 40, 1, 200), blur(1, 40, 30, 40);
    std::vector<uint8_t> work = workFor(40);
    ENHANCE_TripleBoxBlur(src.data[0].data(), 40, blur.data[0].data(), 40, 40, 30, 3, work.data(), currentForm());
    // Far from the borders the windows see only 200s, and the value must come back without
    // rounding loss. Near a border part of the window lies outside: 1.5 % of 200 is 3, and the
    // tolerance of 4 leaves one more for rounding.
    EXPECT_EQ(blur.at(20, 15), 200);
    // The Gaussian edge weights are within about 1.5 % of the true ones.
    for (int x : {0, 1, 38, 39})
        EXPECT_NEAR(blur.at(x, 15), 200, 4) << x;
    for (int y : {0, 1, 28, 29})
        EXPECT_NEAR(blur.at(20, y), 200, 4) << y;
}

TEST(YVPixBlur, PlainAndVectorAgreeOnRandomImages)
{
    struct Size {
        int w, h, stride;
    };
    // The last width, 43, equals the largest box parameter, 2 * 21 + 1. The 9 x 9 image and the
    // one of 13 rows are smaller than that, so windows reach past both borders at once.
    const Size sizes[] = {{9, 9, 9}, {61, 47, 64}, {300, 37, 311}, {1500, 13, 1500}, {43, 120, 50}};
    unsigned seed = 20;
    for (const Size& s : sizes) {
        Image8 src(1, s.w, s.h, s.stride);
        src.randomise(seed++, 255);
        std::vector<uint8_t> work = workFor(s.w);
        for (int r = 1; r <= 21; ++r) {
            const int k = 2 * r + 1;
            Image8 a(1, s.w, s.h, s.stride, 1, 5), b(1, s.w, s.h, s.stride, 1, 5);
            ENHANCE_TripleBoxBlur(
                src.data[0].data(), s.stride, a.data[0].data(), s.stride, s.w, s.h, k, work.data(), Form::Plain);
            ENHANCE_TripleBoxBlur(
                src.data[0].data(), s.stride, b.data[0].data(), s.stride, s.w, s.h, k, work.data(), Form::Vector);
            ASSERT_TRUE(a == b) << s.w << "x" << s.h << " radius " << r;
            if (s.stride > s.w) {
                EXPECT_EQ(a.at(s.w, 0), 5) << "padding bytes stay";
            }
        }
    }
}

TEST(YVPixUnsharp, CombineRule)
{
    struct Case {
        const char* name;
        int bits;
        int centre, neighbour; // a 3 x 3 window: mean = (centre + 8 neighbour) / 9
        UnsharpParams p;
        int expected;
    };
    // The mean is rounded down, and a difference has to exceed the scaled threshold. First case:
    // (1000 + 8 * 888) / 9 = 900, difference 100, and 1100 clamps to 1023. With threshold 25 the
    // limit is 25 * 4 = 100, which 100 does not exceed, so the centre stays. Fourth: (100 + 832) /
    // 9 = 103, and -3 * 50 / 100 is cut towards zero to -1. Fifth: the mean 29111 leaves 889,
    // above 3 * 256 = 768.
    const Case cases[] = {
        {"10-bit clamps at the top", 10, 1000, 888, {100, 1, 0}, 1023},
        {"10-bit within threshold x 4", 10, 1000, 888, {100, 1, 25}, 1000},
        {"12-bit clamps at 0", 12, 100, 325, {100, 1, 0}, 0},
        {"-3 at 50 % adds -1", 12, 100, 104, {50, 1, 0}, 99},
        {"16-bit threshold x 256", 16, 30000, 29000, {100, 1, 3}, 30000 + (30000 - 29111)},
        {"amount 0", 14, 9000, 100, {0, 1, 0}, 9000},
    };
    for (const Case& c : cases) {
        // With radius 1, the centre is the one sample of a 3 x 3 image that has a full window.
        Image16 src(9, 3, 3, 3, 1, static_cast<uint16_t>(c.neighbour)), dst(9, 3, 3, 3);
        src.at(1, 1) = static_cast<uint16_t>(c.centre);
        for (Form form : {Form::Plain, Form::Vector}) {
            ASSERT_EQ(
                ENHANCE_UnsharpBox(src.data[0].data(), 3, dst.data[0].data(), 3, 3, 3, c.p, c.bits, 1, form), YVPIX_OK);
            EXPECT_EQ(dst.at(1, 1), c.expected) << c.name;
            EXPECT_EQ(dst.at(0, 0), c.neighbour) << c.name << ": border copied";
        }
    }
}

TEST(YVPixUnsharp, BoxBordersAndSmallRegions)
{
    Image16 src(9, 30, 20, 32), dst(9, 30, 20, 32);
    src.randomise(30, 1023);
    const UnsharpParams p{150, 2, 0};
    ASSERT_EQ(
        ENHANCE_UnsharpBox(src.data[0].data(), 32, dst.data[0].data(), 32, 30, 20, p, 10, 1, currentForm()), YVPIX_OK);
    int changedInside = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool border = y < 2 || y >= 18 || x < 2 || x >= 28;
            if (border)
                ASSERT_EQ(dst.at(x, y), src.at(x, y)) << x << "," << y;
            else
                changedInside += dst.at(x, y) != src.at(x, y);
        }
    // A sample inside may keep its value, for instance when it equals its mean or is already at
    // 1023, so the test counts changes among the 26 x 16 = 416 inner samples.
    EXPECT_GT(changedInside, 100);

    // Bayer: the border is 2r and only same-colour samples count.
    Image16 bayer(300, 12, 12, 12), bayerOut(300, 12, 12, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            bayer.at(x, y) = ((x & 1) == 0 && (y & 1) == 0) ? 400 : 900; // one mosaic colour at 400
    bayer.at(6, 6) = 500;
    ASSERT_EQ(ENHANCE_UnsharpBox(bayer.data[0].data(), 12, bayerOut.data[0].data(), 12, 12, 12,
                  UnsharpParams{100, 1, 0}, 10, 2, currentForm()),
        YVPIX_OK);
    // Step 2 takes the samples at 4, 6 and 8 in both directions: (8 * 400 + 500) / 9 = 411, the
    // difference is 89 and the result 589. The 900s in between must not enter the mean.
    EXPECT_EQ(bayerOut.at(6, 6), 500 + (500 - (8 * 400 + 500) / 9));
    // This sample's own colour group is flat at 900, so its difference is 0; a mean that took in
    // the 400s beside it would change the value.
    EXPECT_EQ(bayerOut.at(7, 6), 900);
    EXPECT_EQ(bayerOut.at(1, 1), 900) << "inside the 2r border";

    // At least B but fewer than 2B + 1 rows: an exact copy.
    Image16 narrow(9, 40, 4, 40), narrowOut(9, 40, 4, 40);
    // Radius 2 needs 5 rows for one full window and there are 4, so no sample can be sharpened.
    // The call still succeeds.
    narrow.randomise(31, 1023);
    ASSERT_EQ(
        ENHANCE_UnsharpBox(narrow.data[0].data(), 40, narrowOut.data[0].data(), 40, 40, 4, p, 10, 1, currentForm()),
        YVPIX_OK);
    EXPECT_TRUE(narrowOut == narrow);
}

TEST(YVPixUnsharp, BoxFormsAgreeOnRandomImages)
{
    struct Case {
        int bits, step, radius;
    };
    const Case cases[]
        = {{10, 1, 1}, {12, 1, 3}, {14, 1, 5}, {16, 1, 2}, {10, 2, 1}, {12, 2, 2}, {16, 2, 4}, {14, 2, 3}};
    unsigned seed = 40;
    for (const Case& c : cases) {
        Image16 src(9, 77, 41, 80), a(9, 77, 41, 80), b(9, 77, 41, 80);
        src.randomise(seed++, (1u << c.bits) - 1);
        const UnsharpParams p{180, c.radius, 7};
        ASSERT_EQ(
            ENHANCE_UnsharpBox(src.data[0].data(), 80, a.data[0].data(), 80, 77, 41, p, c.bits, c.step, Form::Plain),
            YVPIX_OK);
        ASSERT_EQ(
            ENHANCE_UnsharpBox(src.data[0].data(), 80, b.data[0].data(), 80, 77, 41, p, c.bits, c.step, Form::Vector),
            YVPIX_OK);
        EXPECT_TRUE(a == b) << c.bits << " bits, step " << c.step;
        // Two forms that merely copied the source would agree as well; this rules that out.
        EXPECT_FALSE(a == src);
    }
    Image8 src8(308, 90, 33, 96), a8(308, 90, 33, 96), b8(308, 90, 33, 96);
    src8.randomise(50, 255);
    const UnsharpParams p{100, 2, 3};
    // The 8-bit overload takes no bit depth: the 2 after the parameters is the step.
    ASSERT_EQ(ENHANCE_UnsharpBox(src8.data[0].data(), 96, a8.data[0].data(), 96, 90, 33, p, 2, Form::Plain), 0);
    ASSERT_EQ(ENHANCE_UnsharpBox(src8.data[0].data(), 96, b8.data[0].data(), 96, 90, 33, p, 2, Form::Vector), 0);
    EXPECT_TRUE(a8 == b8);

    for (int r : {1, 4, 9, 21}) {
        Image8 s(1, 120, 90, 128), x(1, 120, 90, 128), y(1, 120, 90, 128);
        s.randomise(60 + r, 255);
        std::vector<uint8_t> work = workFor(120);
        const UnsharpParams q{250, r, 2};
        ASSERT_EQ(
            ENHANCE_UnsharpMask8(s.data[0].data(), 128, x.data[0].data(), 128, 120, 90, q, work.data(), Form::Plain),
            0);
        ASSERT_EQ(
            ENHANCE_UnsharpMask8(s.data[0].data(), 128, y.data[0].data(), 128, 120, 90, q, work.data(), Form::Vector),
            0);
        EXPECT_TRUE(x == y) << "radius " << r;
    }
}

TEST(YVPixUnsharp, KernelArgumentChecks)
{
    Image8 a(1, 16, 16, 16), b(1, 16, 16, 16);
    std::vector<uint8_t> work = workFor(16);
    const UnsharpParams ok{50, 1, 0};
    // Each entry breaks one limit: a negative amount, radius 0, radius 22 where 21 is the largest
    // used above, then thresholds 256 and -1, outside 0 to 255.
    const UnsharpParams bad[] = {{-1, 1, 0}, {50, 0, 0}, {50, 22, 0}, {50, 1, 256}, {50, 1, -1}};
    for (const UnsharpParams& p : bad) {
        EXPECT_EQ(ENHANCE_UnsharpMask8(a.data[0].data(), 16, b.data[0].data(), 16, 16, 16, p, work.data(), Form::Plain),
            YVPIX_E_ARGUMENT);
        EXPECT_EQ(ENHANCE_UnsharpBox(a.data[0].data(), 16, b.data[0].data(), 16, 16, 16, p, 2, Form::Plain),
            YVPIX_E_ARGUMENT);
    }
    // The parameters are valid from here on, so the pointer or stride under test is the one thing
    // wrong with the call.
    EXPECT_EQ(ENHANCE_UnsharpMask8(a.data[0].data(), 16, b.data[0].data(), 16, 16, 16, ok, nullptr, Form::Plain),
        YVPIX_E_NULL);
    EXPECT_EQ(
        ENHANCE_UnsharpMask8(nullptr, 16, b.data[0].data(), 16, 16, 16, ok, work.data(), Form::Plain), YVPIX_E_NULL);
    EXPECT_EQ(ENHANCE_UnsharpMask8(a.data[0].data(), 15, b.data[0].data(), 16, 16, 16, ok, work.data(), Form::Plain),
        YVPIX_E_PLANE_STRIDE);
}

TEST(YVPixSharpen, ModulePaths)
{
    // Settings stay in this object between calls, so the order of the steps matters: amount 300,
    // threshold 0 and later radius 2 apply to the calls that follow them.
    Enhance e(1, 64, 64);
    Image8 src(1, 48, 40, 48), dst(1, 48, 40, 48);
    src.randomise(70, 255);

    ASSERT_EQ(e.set(YVPIX_ENHANCE_KEY_AMOUNT, 0), YVPIX_OK);
    ASSERT_EQ(e.image(YVPIX_ENHANCE_PROC_SHARPEN, src, dst), YVPIX_OK);
    EXPECT_TRUE(dst == src) << "amount 0";
    ASSERT_EQ(e.set(YVPIX_ENHANCE_KEY_AMOUNT, 300), YVPIX_OK);
    // Two 8-bit values differ by at most 255, so no difference can exceed this threshold and the
    // output must equal the source in spite of amount 300.
    ASSERT_EQ(e.set(YVPIX_ENHANCE_KEY_THRESHOLD, 255), YVPIX_OK);
    ASSERT_EQ(e.image(YVPIX_ENHANCE_PROC_SHARPEN, src, dst), YVPIX_OK);
    EXPECT_TRUE(dst == src) << "threshold 255";
    ASSERT_EQ(e.set(YVPIX_ENHANCE_KEY_THRESHOLD, 0), YVPIX_OK);

    // Radius 1 and 2 share the box parameter of the 8-bit blur.
    Image8 r1(1, 48, 40, 48), r2(1, 48, 40, 48);
    ASSERT_EQ(e.image(YVPIX_ENHANCE_PROC_SHARPEN, src, r1), YVPIX_OK);
    ASSERT_EQ(e.set(YVPIX_ENHANCE_KEY_RADIUS, 2), YVPIX_OK);
    ASSERT_EQ(e.image(YVPIX_ENHANCE_PROC_SHARPEN, src, r2), YVPIX_OK);
    EXPECT_TRUE(r1 == r2);
    EXPECT_FALSE(r1 == src);
    bool firstRowChanged = false;
    for (int x = 0; x < 48; ++x)
        firstRowChanged |= r1.at(x, 0) != src.at(x, 0);
    EXPECT_TRUE(firstRowChanged) << "the region's first row is sharpened too";

    // A region one pixel narrower: the last column is the source's.
    Image8 narrow(1, 48, 40, 48, 1, 3);
    // The rectangle is x, y, width, height. The fill of 3 shows that column 47 is copied from the
    // source and not simply left alone.
    ASSERT_EQ(e.image(YVPIX_ENHANCE_PROC_SHARPEN, src, narrow, YVPIX_RECT{0, 0, 47, 40}), YVPIX_OK);
    for (int y = 0; y < 40; ++y)
        ASSERT_EQ(narrow.at(47, y), src.at(47, y));

    // Planar colour: each plane on its own; packed colour: the same per channel, bytes in order.
    Image8 planar(200, 20, 16, 20, 3), planarOut(200, 20, 16, 20, 3);
    planar.randomise(71, 255);
    // A row is 20 * 3 = 60 bytes in a stride of 64, so byte 60 is the first padding byte. Channel
    // c of pixel x lies at byte 3 * x + c.
    Image8 packed(201, 20, 16, 64), packedOut(201, 20, 16, 64, 1, 9);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x)
            for (int c = 0; c < 3; ++c)
                packed.at(3 * x + c, y) = planar.at(x, y, c);
    ASSERT_EQ(e.image(YVPIX_ENHANCE_PROC_SHARPEN, planar, planarOut), YVPIX_OK);
    ASSERT_EQ(e.image(YVPIX_ENHANCE_PROC_SHARPEN, packed, packedOut), YVPIX_OK);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(packedOut.at(3 * x + c, y), planarOut.at(x, y, c)) << x << "," << y << "," << c;
    EXPECT_EQ(packedOut.at(60, 0), 9) << "padding untouched";

    // A packed region from x = 5 starts at byte 15 of the row.
    Image8 shifted(201, 20, 16, 64, 1, 0), shiftedOut(201, 20, 16, 64);
    shifted.data[0] = packed.data[0];
    ASSERT_EQ(e.image(YVPIX_ENHANCE_PROC_SHARPEN, shifted, shiftedOut, YVPIX_RECT{5, 0, 15, 16}), YVPIX_OK);
    for (int y = 0; y < 16; ++y)
        for (int b = 0; b < 15; ++b)
            ASSERT_EQ(shiftedOut.at(b, y), shifted.at(b, y));
    bool regionChanged = false;
    for (int b = 15; b < 60; ++b)
        regionChanged |= shiftedOut.at(b, 8) != shifted.at(b, 8);
    EXPECT_TRUE(regionChanged);

    // 16-bit and Bayer data go through the box kernels.
    Image16 deep(304, 40, 30, 40), deepOut(304, 40, 30, 40);
    deep.randomise(72, 4095);
    ASSERT_EQ(e.image(YVPIX_ENHANCE_PROC_SHARPEN, deep, deepOut), YVPIX_OK);
    EXPECT_FALSE(deepOut == deep);
    // The radius is still 2 here, so (1, 1) lies within the copied border.
    EXPECT_EQ(deepOut.at(1, 1), deep.at(1, 1)) << "inside the 2r border";
}

// The vectorised form takes a one-pass path for small radii: it must match the plain
// form at every border, for widths just above and below its vector steps.
TEST(YVPixUnsharp, OnePassFormAgreesWithPlain)
{
    // With 5 rows and radius 7, no row has the whole radius inside the image on either side, so
    // the top and bottom border handling overlap.
    const struct {
        int w, h;
    } sizes[] = {{16, 9}, {23, 17}, {37, 5}, {64, 64}, {131, 77}};
    for (int r = 1; r <= 7; ++r) {
        for (const auto& s : sizes) {
            const int stride = s.w + 3;
            Image8 src(1, s.w, s.h, stride), x(1, s.w, s.h, stride), y(1, s.w, s.h, stride);
            src.randomise(unsigned(7 * r + s.w), 255);
            std::vector<uint8_t> work = workFor(s.w);
            // The settings pair a middling amount with a low threshold, the largest amount tested
            // with none, which drives results into the clamps, and a small amount with a high
            // threshold.
            for (const UnsharpParams& q :
                {UnsharpParams{250, r, 2}, UnsharpParams{500, r, 0}, UnsharpParams{37, r, 40}}) {
                ASSERT_EQ(ENHANCE_UnsharpMask8(src.data[0].data(), stride, x.data[0].data(), stride, s.w, s.h, q,
                              work.data(), Form::Plain),
                    0);
                ASSERT_EQ(ENHANCE_UnsharpMask8(src.data[0].data(), stride, y.data[0].data(), stride, s.w, s.h, q,
                              work.data(), Form::Vector),
                    0);
                EXPECT_TRUE(x == y) << "radius " << r << ", " << s.w << " x " << s.h << ", amount " << q.amount;
            }
        }
    }
}

// The one-pass form's quotient of the amount is integer arithmetic where that is exact:
// every amount must still match the plain division, on differences of either sign up
// to the full range (noise, and single 0 and 255 samples on flat grey).
TEST(YVPixUnsharp, OnePassFormAgreesWithPlainForEveryAmount)
{
    const int w = 70, h = 24, stride = w;
    Image8 src(1, w, h, stride), x(1, w, h, stride), y(1, w, h, stride);
    src.randomise(11, 255);
    // The upper half stays noise. In the lower half one column in 11 holds an extreme. In row 12,
    // 84 + 3 * 5 = 99 picks column 5, where 12 + 5 is odd and gives 255; the next is column 16,
    // where the sum 28 is even and gives 0. As 11 is odd, the extremes alternate along a row.
    for (int row = h / 2; row < h; ++row)
        for (int col = 0; col < w; ++col)
            src.data[0][size_t(row * stride + col)] = (row * 7 + col * 3) % 11 == 0 ? ((row + col) % 2 ? 255 : 0) : 128;
    std::vector<uint8_t> work = workFor(w);
    for (int amount = 0; amount <= 500; ++amount) {
        // Threshold 0 lets even a difference of 1 through to the quotient.
        const UnsharpParams q{amount, 2, 0};
        ASSERT_EQ(ENHANCE_UnsharpMask8(
                      src.data[0].data(), stride, x.data[0].data(), stride, w, h, q, work.data(), Form::Plain),
            0);
        ASSERT_EQ(ENHANCE_UnsharpMask8(
                      src.data[0].data(), stride, y.data[0].data(), stride, w, h, q, work.data(), Form::Vector),
            0);
        ASSERT_TRUE(x == y) << "amount " << amount;
    }
}
