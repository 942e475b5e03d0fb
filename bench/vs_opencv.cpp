// The image paths against OpenCV, the library a vision engineer would use instead,
// on 2448 x 2048 frames, in paired rounds (PairedRounds.h). Argument 1 runs one
// thread (cv::setNumThreads(1) and one band-pool participant), 0 every core.
#include "ClipWorks.h"
#include "PairedRounds.h"
#include "YVPixAlgo.h"
#include "YVPixEnhance_p.h"
#include "YVSBandPool.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <random>
#include <thread>
#include <vector>

namespace {

// Each case sets up one operation twice, once for the project's own library and once for OpenCV,
// and hands both to paired as callables. paired fixes the thread count for both sides, lets
// PairedRounds::run drive them and then resets the band pool. Handles, parameters and source
// images are prepared outside the callables, so these hold just the work to compare. Convert and
// Module own the library handles and release them when the case ends.
constexpr int kWidth = 2448;
constexpr int kHeight = 2048;

using PairedRounds::noise;

void threads(benchmark::State& state)
{
    const bool one = state.range(0) != 0;
    YVSBandPool::instance().setParticipants(one ? 1 : 0);
    // A negative count returns OpenCV to its default number of threads; 0 would turn its threading
    // off instead.
    cv::setNumThreads(one ? 1 : -1);
}

void paired(benchmark::State& state, const std::function<void()>& ours, const std::function<void()>& theirs)
{
    threads(state);
    PairedRounds::run(state, ours, theirs);
    // The pool is one shared instance, so a limit of one participant would otherwise outlast this
    // case. OpenCV's count needs no reset here, as threads sets it again before each pair.
    YVSBandPool::instance().setParticipants(0);
}

// ---- demosaicing ------------------------------------------------------------

struct Convert {
    YV_MP_HANDLE h = YV_MP_CreateHandle();
    YV_MP_CONVERT_PARAM p{};
    std::vector<uint8_t> src, dst;
    Convert(uint32_t srcType, uint32_t dstType, uint32_t interpolation)
    {
        // Both vectors get their final size before p takes their addresses; resizing either one
        // later would leave p pointing at freed memory.
        src = noise(size_t(YV_MP_GetPixelSize(srcType, kWidth, kHeight)));
        dst.resize(size_t(YV_MP_GetPixelSize(dstType, kWidth, kHeight)));
        p.nWidth = kWidth;
        p.nHeight = kHeight;
        p.nSrcPixelType = srcType;
        p.pSrcData = src.data();
        p.nSrcDataLen = uint32_t(src.size());
        p.nDstPixelType = dstType;
        p.pDstBuffer = dst.data();
        p.nDstBufferSize = uint32_t(dst.size());
        p.nInterpolation = interpolation;
    }
    ~Convert() { YV_MP_DestroyHandle(h); }
    void operator()() { YV_MP_ConvertPixelType(h, &p); }
};

void demosaic(benchmark::State& state, uint32_t interpolation, int cvCode)
{
    Convert ours(YV_MP_PIXEL_BAYRG8, YV_MP_PIXEL_RGB8, interpolation);
    cv::Mat bayer(kHeight, kWidth, CV_8UC1, ours.src.data()), rgb;
    // std::ref keeps std::function from copying ours. A copy's p would still point into the
    // original's buffers, and its destructor would destroy the same handle a second time. OpenCV
    // allocates rgb on the first call and reuses it afterwards, as size and type stay the same.
    paired(state, std::ref(ours), [&] { cv::cvtColor(bayer, rgb, cvCode); });
}

void BM_BayerBilinear(benchmark::State& s)
{
    demosaic(s, YV_MP_INTERPOLATION_BALANCE, cv::COLOR_BayerRG2RGB);
}
void BM_BayerGradient5x5(benchmark::State& s)
{
    // The _EA code selects OpenCV's edge-aware demosaic instead of the bilinear one used in the
    // case above.
    demosaic(s, YV_MP_INTERPOLATION_OPTIMAL, cv::COLOR_BayerRG2RGB_EA);
}

// Bayer with the colour matrix against the demosaic followed by cv::transform.
void BM_BayerColourMatrix(benchmark::State& state)
{
    Convert ours(YV_MP_PIXEL_BAYRG8, YV_MP_PIXEL_RGB8, YV_MP_INTERPOLATION_BALANCE);
    YV_MP_CCM_PARAM ccm{};
    ccm.bEnable = 1;
    // Fixed-point coefficients in which 1024 stands for 1.0, as the division for OpenCV's matrix
    // below shows. Each row sums to 1024 (1200 - 100 - 76), so a grey pixel keeps its value.
    const int m[9] = {1200, -100, -76, -80, 1150, -46, -30, -120, 1174};
    for (int i = 0; i < 9; ++i)
        ccm.nMatrix[i] = m[i];
    // The matrix is set on the handle that ours converts with, once and before the rounds, so its
    // setup is not part of the compared work.
    YV_MP_SetBayerCCMParam(ours.h, &ccm);
    cv::Mat bayer(kHeight, kWidth, CV_8UC1, ours.src.data()), rgb, out;
    cv::Mat matrix(3, 3, CV_32F);
    for (int i = 0; i < 9; ++i)
        matrix.at<float>(i / 3, i % 3) = float(m[i]) / 1024.0f;
    paired(state, std::ref(ours), [&] {
        cv::cvtColor(bayer, rgb, cv::COLOR_BayerRG2RGB);
        cv::transform(rgb, out, matrix);
    });
}

// Packed 12-bit mono to 8 bits: OpenCV has no unpacker; the nearest is a shift of 16-bit words.
void BM_Mono12PackedToMono8(benchmark::State& state)
{
    Convert ours(YV_MP_PIXEL_MONO12_PACKED, YV_MP_PIXEL_MONO8, 0);
    std::vector<uint16_t> words(size_t(kWidth) * kHeight, 0x0ABC);
    cv::Mat w16(kHeight, kWidth, CV_16UC1, words.data()), out;
    // The factor 1/16 brings 12 bits down to 8, but convertTo rounds where a shift would cut off:
    // 0x0ABC is 2748, 2748 / 16 = 171.75 gives 172, while a shift by four bits gives 171.
    paired(state, std::ref(ours), [&] { w16.convertTo(out, CV_8U, 1.0 / 16); });
}

// ---- enhancement --------------------------------------------------------------

using namespace yvpix::enh;

struct Module {
    YVPIX_MEM_TAB tab[YVPIX_MEM_TAB_COUNT];
    void* handle = nullptr;
    explicit Module(int32_t flags)
    {
        YVPIX_ENHANCE_CREATE c{};
        c.width = kWidth;
        c.height = kHeight;
        c.flags = flags;
        // The order matters: the first call fills tab with the memory needs, the second allocates
        // them, the third builds the module in them. A nonzero result stops the chain and leaves
        // handle null.
        if (YVPIX_ENHANCE_GetMemSize(&c, tab) || YVPIX_AllocMemTab(tab, 8) || YVPIX_ENHANCE_Create(&c, tab, &handle))
            handle = nullptr;
    }
    ~Module()
    {
        // Destroy comes before the memory is freed, because the module was created on the blocks
        // in tab.
        if (handle)
            YVPIX_ENHANCE_Destroy(handle);
        YVPIX_FreeMemTab(tab, 8);
    }
    void set(uint32_t key, int32_t value)
    {
        YVPIX_PARAM p{key, value};
        YVPIX_ENHANCE_SetConfig(handle, YVPIX_SET_PARAM, &p, sizeof p);
    }
};

YVPIX_IMAGE mono8(uint8_t* data)
{
    YVPIX_IMAGE im{};
    im.format = YVPIX_FMT_MONO8;
    // A stride equal to the width means rows without padding, the same layout as the cv::Mat built
    // over the same buffer. The image only borrows data, so the vector must outlive it.
    im.width = im.stride[0] = kWidth;
    im.height = kHeight;
    im.plane[0] = im.plane2[0] = data;
    return im;
}

void BM_ApplyLut8(benchmark::State& state)
{
    Module m(YVPIX_ENHANCE_FLAG_LUT);
    std::vector<uint8_t> src = noise(size_t(kWidth) * kHeight), dst(src.size()), table(256);
    YVPIX_ENHANCE_LUT_IN lin{};
    lin.gamma = 0.7f;
    lin.contrast = 0.2f;
    lin.pixelType = YVPIX_FMT_MONO8;
    YVPIX_ENHANCE_LUT_OUT lout{};
    lout.lut.table = table.data();
    // The table has to be built before lout.lut is copied into the input below. OpenCV's lut wraps
    // the same 256 bytes, so both sides apply the same mapping.
    YVPIX_ENHANCE_Process(m.handle, YVPIX_ENHANCE_PROC_BUILD_LUT, &lin, sizeof lin, &lout, sizeof lout);
    YVPIX_ENHANCE_APPLY_IN in{};
    in.image = mono8(src.data());
    in.roi = YVPIX_RECT{0, 0, kWidth, kHeight};
    in.lut = lout.lut;
    YVPIX_ENHANCE_IMAGE_OUT out{};
    out.image = mono8(dst.data());
    cv::Mat s(kHeight, kWidth, CV_8UC1, src.data()), lut(1, 256, CV_8UC1, table.data()), d;
    paired(
        state, [&] { YVPIX_ENHANCE_Process(m.handle, YVPIX_ENHANCE_PROC_APPLY_LUT, &in, sizeof in, &out, sizeof out); },
        [&] { cv::LUT(s, lut, d); });
}

// Radius 2 unsharp mask against a 5 x 5 Gaussian and a weighted sum.
void BM_Unsharp(benchmark::State& state)
{
    Module m(YVPIX_ENHANCE_FLAG_SHARPEN);
    m.set(YVPIX_ENHANCE_KEY_RADIUS, 2);
    m.set(YVPIX_ENHANCE_KEY_AMOUNT, 80);
    // The OpenCV side has no threshold step, so ours runs with 0.
    m.set(YVPIX_ENHANCE_KEY_THRESHOLD, 0);
    std::vector<uint8_t> src = noise(size_t(kWidth) * kHeight), dst(src.size());
    YVPIX_ENHANCE_IMAGE_IN in{};
    in.image = mono8(src.data());
    in.roi = YVPIX_RECT{0, 0, kWidth, kHeight};
    YVPIX_ENHANCE_IMAGE_OUT out{};
    out.image = mono8(dst.data());
    cv::Mat s(kHeight, kWidth, CV_8UC1, src.data()), blur, d;
    paired(
        state, [&] { YVPIX_ENHANCE_Process(m.handle, YVPIX_ENHANCE_PROC_SHARPEN, &in, sizeof in, &out, sizeof out); },
        [&] {
            // Radius 2 corresponds to a kernel of 2 * 2 + 1 = 5 pixels, and sigma 0 lets OpenCV
            // derive it from that size (1.1). The weights are s + 0.8 * (s - blur) written out,
            // matching the amount of 80: a pixel of 100 over a blur of 90 becomes 180 - 72 = 108.
            cv::GaussianBlur(s, blur, cv::Size(5, 5), 0);
            cv::addWeighted(s, 1.8, blur, -0.8, 0, d);
        });
}

// Contrast around the mean against the mean and a scaled conversion.
void BM_Contrast(benchmark::State& state)
{
    Module m(YVPIX_ENHANCE_FLAG_CONTRAST);
    m.set(YVPIX_ENHANCE_KEY_CONTRAST, 150);
    std::vector<uint8_t> src = noise(size_t(kWidth) * kHeight), dst(src.size());
    YVPIX_ENHANCE_IMAGE_IN in{};
    in.image = mono8(src.data());
    in.roi = YVPIX_RECT{0, 0, kWidth, kHeight};
    YVPIX_ENHANCE_IMAGE_OUT out{};
    out.image = mono8(dst.data());
    cv::Mat s(kHeight, kWidth, CV_8UC1, src.data()), d;
    paired(
        state, [&] { YVPIX_ENHANCE_Process(m.handle, YVPIX_ENHANCE_PROC_CONTRAST, &in, sizeof in, &out, sizeof out); },
        [&] {
            const double mean = cv::mean(s)[0];
            // This is mean + 1.5 * (v - mean) rearranged into a scale and an offset, with 1.5
            // matching the contrast of 150. With a mean of 120, a pixel of 140 becomes 210 - 60 =
            // 150.
            s.convertTo(d, CV_8U, 1.5, mean * (1 - 1.5));
        });
}

void args(benchmark::internal::Benchmark* b)
{
    // Each case is registered twice, first with one thread and then with every core. Manual time
    // means the reported time is what the run sets on the state for each iteration, not the
    // library's own clock around the loop.
    b->ArgName("one_thread")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
}

} // namespace

BENCHMARK(BM_BayerBilinear)->Apply(args);
BENCHMARK(BM_BayerGradient5x5)->Apply(args);
BENCHMARK(BM_BayerColourMatrix)->Apply(args);
BENCHMARK(BM_Mono12PackedToMono8)->Apply(args);
BENCHMARK(BM_ApplyLut8)->Apply(args);
BENCHMARK(BM_Unsharp)->Apply(args);
BENCHMARK(BM_Contrast)->Apply(args);

int main(int argc, char** argv)
{
    // Initialize takes the benchmark library's own flags out of argv and has to come before the
    // cases run. Writing main out, rather than using BENCHMARK_MAIN, leaves room for the
    // noteLibraryBuild call ahead of them.
    benchmark::Initialize(&argc, argv);
    PairedRounds::noteLibraryBuild();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
