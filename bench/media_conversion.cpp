// Conversion speed of the media library at a 5-megapixel sensor size, next to memcpy of
// the destination's bytes in the same run (the goal: quick Bayer within 3x memcpy).
#include "ClipWorks.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// Each case times one conversion, or one memcpy of as many bytes as that conversion writes, on
// buffers built before the timed loop starts. Buffer sizes come from YV_MP_GetPixelSize, so a
// conversion and its baseline agree on the length of the destination. Both report through setRate
// in megapixels of the sensor frame, which makes their figures directly comparable.
constexpr int kWidth = 2448;
constexpr int kHeight = 2048;
constexpr double kMegapixels = double(kWidth) * kHeight / 1e6;

void setRate(benchmark::State& state)
{
    // The flag multiplies the value by the iteration count and divides by the elapsed time:
    // 5.013504 Mpx per iteration at 5 ms each reads as about 1003 Mpx/s.
    state.counters["Mpx/s"] = benchmark::Counter(kMegapixels, benchmark::Counter::kIsIterationInvariantRate);
}

std::vector<uint8_t> noise(size_t n)
{
    std::vector<uint8_t> v(n);
    uint32_t x = 12345;
    for (auto& b : v) {
        // The fixed seed gives the same bytes in every run. Unsigned overflow is the generator's
        // modulus of 2^32, and the byte is taken from bit 16 upwards because the low bits of such
        // a generator repeat after very few steps.
        x = x * 1103515245u + 12345u;
        b = uint8_t(x >> 16);
    }
    return v;
}

void convert(benchmark::State& state, uint32_t srcType, uint32_t dstType, uint32_t interpolation)
{
    const int srcLen = YV_MP_GetPixelSize(srcType, kWidth, kHeight);
    const int dstLen = YV_MP_GetPixelSize(dstType, kWidth, kHeight);
    std::vector<uint8_t> src = noise(size_t(srcLen));
    std::vector<uint8_t> dst(static_cast<size_t>(dstLen));
    YV_MP_HANDLE h = YV_MP_CreateHandle();
    YV_MP_CONVERT_PARAM p;
    memset(&p, 0, sizeof p);
    p.nWidth = kWidth;
    p.nHeight = kHeight;
    p.nSrcPixelType = srcType;
    // p keeps raw pointers into src and dst, so neither vector may be resized while the loop uses
    // p.
    p.pSrcData = src.data();
    p.nSrcDataLen = uint32_t(srcLen);
    p.nDstPixelType = dstType;
    p.pDstBuffer = dst.data();
    p.nDstBufferSize = uint32_t(dstLen);
    p.nInterpolation = interpolation;
    for (auto _ : state) {
        if (YV_MP_ConvertPixelType(h, &p) != YV_MP_OK)
            state.SkipWithError("conversion failed");
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    YV_MP_DestroyHandle(h);
    setRate(state);
}

// Baseline: copying the destination's bytes once.
void memcpyOf(benchmark::State& state, uint32_t dstType)
{
    const size_t n = size_t(YV_MP_GetPixelSize(dstType, kWidth, kHeight));
    std::vector<uint8_t> a = noise(n);
    std::vector<uint8_t> b(n);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), n);
        // Nothing reads b afterwards, so without these two barriers the compiler could drop the
        // copy and time an empty loop.
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    setRate(state);
}

// Baseline for the three Bayer8ToRGB8 cases, which write an RGB8 frame of the same size.
void BM_Memcpy_RGB8(benchmark::State& s)
{
    memcpyOf(s, YV_MP_PIXEL_RGB8);
}
void BM_Bayer8ToRGB8_Quick(benchmark::State& s)
{
    convert(s, YV_MP_PIXEL_BAYRG8, YV_MP_PIXEL_RGB8, YV_MP_INTERPOLATION_QUICK);
}
void BM_Bayer8ToRGB8_Balance(benchmark::State& s)
{
    convert(s, YV_MP_PIXEL_BAYRG8, YV_MP_PIXEL_RGB8, YV_MP_INTERPOLATION_BALANCE);
}
void BM_Bayer8ToRGB8_Optimal(benchmark::State& s)
{
    convert(s, YV_MP_PIXEL_BAYRG8, YV_MP_PIXEL_RGB8, YV_MP_INTERPOLATION_OPTIMAL);
}
void BM_Memcpy_Mono8(benchmark::State& s)
{
    memcpyOf(s, YV_MP_PIXEL_MONO8);
}
void BM_Mono12PackedToMono8(benchmark::State& s)
{
    convert(s, YV_MP_PIXEL_MONO12_PACKED, YV_MP_PIXEL_MONO8, 0);
}

} // namespace

BENCHMARK(BM_Memcpy_RGB8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bayer8ToRGB8_Quick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bayer8ToRGB8_Balance)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bayer8ToRGB8_Optimal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy_Mono8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mono12PackedToMono8)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
