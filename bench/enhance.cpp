// Look-up table application (8-bit and 12-bit data) and unsharp masking
// (radius 1 and 5, plain and vectorised) on 2448 x 2048 frames; memcpy of the
// same frame is the baseline of this run. Goal: 8-bit table apply within 2x memcpy.
#include "YVPixAlgo.h"
#include "YVPixEnhance_p.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

using namespace yvpix::enh;

namespace {

// Times table application and unsharp masking on random frames built before the timed loops. The
// table rounds go through the module interface: Module sets up a handle, one Process call fills a
// caller-owned table, and later calls apply it. The unsharp rounds call the kernel directly, which
// lets them choose its form. setRate adds the same throughput counter to each round, so results
// can be read against the memcpy rounds.
constexpr int kWidth = 2448;
constexpr int kHeight = 2048;
constexpr double kMegapixels = kWidth * kHeight / 1e6;

// The fixed seed gives the same pixels on each run. The remainder keeps values in 0..top: 4095
// gives rng() % 4096. The largest uint32_t is not a valid top, because top + 1 would wrap to 0.
template <typename T> std::vector<T> frame(uint32_t top)
{
    std::vector<T> f(static_cast<size_t>(kWidth) * kHeight);
    std::mt19937 rng(3);
    for (auto& p : f)
        p = static_cast<T>(rng() % (top + 1));
    return f;
}

void setRate(benchmark::State& state)
{
    // The library multiplies the value by the iteration count and divides by the time, giving
    // megapixels per second: 5.013504 at 1 ms per frame is about 5013.5.
    state.counters["MPix"] = benchmark::Counter(kMegapixels, benchmark::Counter::kIsIterationInvariantRate);
}

template <typename T> void BM_Memcpy(benchmark::State& state)
{
    const std::vector<T> src = frame<T>(255);
    std::vector<T> dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size() * sizeof(T));
        benchmark::ClobberMemory();
    }
    setRate(state);
}

struct Module {
    YVPIX_MEM_TAB tab[YVPIX_MEM_TAB_COUNT];
    void* handle = nullptr;
    explicit Module(int32_t flags)
    {
        YVPIX_ENHANCE_CREATE c{};
        c.width = kWidth;
        c.height = kHeight;
        c.flags = flags;
        // The order matters: sizes first, then memory, then the handle built on it. A nonzero
        // return stops the chain and leaves handle null, which callers test.
        if (YVPIX_ENHANCE_GetMemSize(&c, tab) || YVPIX_AllocMemTab(tab, 8) || YVPIX_ENHANCE_Create(&c, tab, &handle))
            handle = nullptr;
    }
    ~Module() { YVPIX_FreeMemTab(tab, 8); }
};

// Pixel type 1 (8-bit) or 304 (12-bit data through the 16-bit table kernel).
template <typename T> void BM_ApplyLut(benchmark::State& state, int32_t pixelType, uint32_t top)
{
    Module m(YVPIX_ENHANCE_FLAG_LUT);
    std::vector<T> src = frame<T>(top), dst(src.size());
    std::vector<uint16_t> table(65536);
    YVPIX_ENHANCE_LUT_IN lin{};
    lin.gamma = 0.7f;
    lin.contrast = 0.2f;
    lin.pixelType = pixelType;
    YVPIX_ENHANCE_LUT_OUT lout{};
    lout.lut.table = table.data();
    // Call 3 writes through lout.lut.table into the local vector, so this must succeed before
    // lout.lut is copied into the apply input, and the vector must outlive the loop.
    if (!m.handle || YVPIX_ENHANCE_Process(m.handle, 3, &lin, sizeof lin, &lout, sizeof lout)) {
        state.SkipWithError("cannot build the table");
        return;
    }
    YVPIX_ENHANCE_APPLY_IN in{};
    in.image.format = pixelType;
    in.image.width = in.image.stride[0] = kWidth;
    in.image.height = kHeight;
    in.image.plane[0] = in.image.plane2[0] = src.data();
    in.roi = YVPIX_RECT{0, 0, kWidth, kHeight};
    in.lut = lout.lut;
    YVPIX_ENHANCE_IMAGE_OUT out{};
    // Copies format, size and stride, then the next line redirects the planes; without that the
    // result would overwrite the source.
    out.image = in.image;
    out.image.plane[0] = out.image.plane2[0] = dst.data();
    for (auto _ : state) {
        if (YVPIX_ENHANCE_Process(m.handle, 4, &in, sizeof in, &out, sizeof out)) {
            state.SkipWithError("apply failed");
            break;
        }
        benchmark::ClobberMemory();
    }
    setRate(state);
}

void BM_ApplyLutMono8(benchmark::State& state)
{
    BM_ApplyLut<uint8_t>(state, 1, 255);
}
void BM_ApplyLut12(benchmark::State& state)
{
    BM_ApplyLut<uint16_t>(state, 304, 4095);
}

void BM_UnsharpMono8(benchmark::State& state)
{
    const Form form = state.range(1) ? Form::Vector : Form::Plain;
    // Skips the round instead of timing a form that this CPU does not select.
    if (form == Form::Vector && currentForm() != Form::Vector) {
        state.SkipWithError("no SSE4.1");
        return;
    }
    const std::vector<uint8_t> src = frame<uint8_t>(255);
    std::vector<uint8_t> dst(src.size());
    std::vector<uint8_t> work(blurWorkReserve(kWidth));
    const UnsharpParams p{80, static_cast<int32_t>(state.range(0)), 2};
    for (auto _ : state) {
        ENHANCE_UnsharpMask8(src.data(), kWidth, dst.data(), kWidth, kWidth, kHeight, p, work.data(), form);
        benchmark::ClobberMemory();
    }
    setRate(state);
}

} // namespace

BENCHMARK_TEMPLATE(BM_Memcpy, uint8_t)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyLutMono8)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Memcpy, uint16_t)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyLut12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnsharpMono8)
    ->ArgNames({"radius", "vector"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({5, 0})
    ->Args({5, 1})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
