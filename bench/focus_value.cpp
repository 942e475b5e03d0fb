// Focus value of a 2448 x 2048 Mono8 frame under both measures; the memcpy of
// the same frame is the baseline of this run.
#include "YVPixAlgo.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// Times the sharpness module's focus value on one random frame, with a plain copy of an
// identically generated frame for scale. The module is sized, allocated, created and configured
// before the loop, so only Process calls are timed.
constexpr int kWidth = 2448;
constexpr int kHeight = 2048;
constexpr double kMegapixels = kWidth * kHeight / 1e6;

std::vector<uint8_t> makeFrame()
{
    std::vector<uint8_t> f(static_cast<size_t>(kWidth) * kHeight);
    // A fixed seed makes both rounds, and repeated runs, work on identical pixels.
    std::mt19937 rng(1);
    for (auto& p : f)
        p = static_cast<uint8_t>(rng() & 0xff);
    return f;
}

void setRate(benchmark::State& state)
{
    state.counters["MPix"] = benchmark::Counter(kMegapixels, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_MemcpyFrame(benchmark::State& state)
{
    const std::vector<uint8_t> src = makeFrame();
    std::vector<uint8_t> dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::ClobberMemory();
    }
    setRate(state);
}

void BM_FocusValue(benchmark::State& state)
{
    const std::vector<uint8_t> frame = makeFrame();
    YVPIX_AF_CREATE create{};
    create.width = kWidth;
    create.height = kHeight;
    create.flags = YVPIX_AF_FLAG_FOCUS;
    YVPIX_MEM_TAB tab[YVPIX_MEM_TAB_COUNT];
    void* handle = nullptr;
    if (YVPIX_AF_GetMemSize(&create, tab) || YVPIX_AllocMemTab(tab, 8) || YVPIX_AF_Create(&create, tab, &handle)) {
        state.SkipWithError("cannot create the sharpness module");
        return;
    }
    // The benchmark argument, 1 or 2, selects the measure; it is set before the first Process call
    // so that one handle serves the whole round.
    YVPIX_PARAM measure{YVPIX_AF_KEY_MEASURE, static_cast<int32_t>(state.range(0))};
    YVPIX_AF_SetConfig(handle, YVPIX_SET_PARAM, &measure, sizeof measure);

    YVPIX_AF_FOCUS_IN in{};
    in.image.format = YVPIX_FMT_MONO8;
    in.image.width = in.image.stride[0] = kWidth;
    in.image.height = kHeight;
    // The cast is needed because frame is const. The iterations share these pixels, so a write
    // through this pointer would change the input of later ones.
    in.image.plane[0] = const_cast<uint8_t*>(frame.data());
    in.roi = YVPIX_RECT{0, 0, kWidth, kHeight};
    YVPIX_AF_FOCUS_OUT out{};
    for (auto _ : state) {
        if (YVPIX_AF_Process(handle, YVPIX_AF_PROC_FOCUS, &in, sizeof in, &out, sizeof out)) {
            state.SkipWithError("focus value failed");
            break;
        }
        // Marks the result as used, so the compiler cannot discard it.
        benchmark::DoNotOptimize(out.value);
    }
    setRate(state);
    // The handle was created on the memory in tab, so it is destroyed before that memory is freed.
    YVPIX_AF_Destroy(handle);
    YVPIX_FreeMemTab(tab, 8);
}

} // namespace

BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FocusValue)->ArgName("measure")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
