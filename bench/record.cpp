// Frames per second that the media library writes into a recording, for a 5-megapixel
// sensor (2448 x 2048) in Mono8 and BayerRG8, into both containers, on one core, two
// cores and every core of the process, next to the ffmpeg command line with the same
// codec, size, bit rate and key-frame spacing in the same run. A camera at 25 fps needs
// 25 frames per second written, or the save pool fills and frames are dropped.
#include "ClipWorks.h"
#include "FfmpegRecording.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 2448;
constexpr int kHeight = 2048;
constexpr float kFrameRate = 25.0f;
constexpr int kFrames = 40;
constexpr int kPatterns = 8;
constexpr int kGopSize = 25; // the recorder's key-frame spacing
// The client's default video quality (40 %): trunc(40 / 100 * 8036 + 128) kbit/s.
constexpr uint32_t kBitRate = 3342;

// A moving test pattern of the kind the virtual camera sends: a diagonal ramp with a
// fine texture, shifted from frame to frame, so the encoder sees real motion.
std::vector<std::vector<uint8_t>> patterns()
{
    std::vector<std::vector<uint8_t>> frames(kPatterns, std::vector<uint8_t>(size_t(kWidth) * kHeight));
    for (int f = 0; f < kPatterns; ++f) {
        uint8_t* p = frames[size_t(f)].data();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                p[size_t(y) * kWidth + x] = uint8_t((x + y + 8 * f) / 4 + (((x ^ y) >> 3) & 7) * 3);
    }
    return frames;
}

const std::vector<std::vector<uint8_t>>& frames()
{
    static const auto f = patterns();
    return f;
}

std::string outPath(const char* ext)
{
    const char* tmp = getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/tqlv_bench_record_" + std::to_string(getpid()) + ext;
}

// One recording of kFrames frames through the media library, start to closed file.
bool recordOurs(uint32_t pixelType, uint32_t container)
{
    const std::string path = outPath(container == YV_MP_CONTAINER_AVI ? ".avi" : ".mp4");
    char buf[YV_MP_PATH_SIZE] = {};
    std::snprintf(buf, sizeof buf, "%s", path.c_str());
    YV_MP_HANDLE h = YV_MP_CreateHandle();
    YV_MP_RECORD_PARAM p;
    std::memset(&p, 0, sizeof p);
    p.nPixelType = pixelType;
    p.nWidth = kWidth;
    p.nHeight = kHeight;
    p.fFrameRate = kFrameRate;
    p.nBitRate = kBitRate;
    p.nContainer = container;
    p.pPath = buf;
    bool ok = YV_MP_SetRecordParam(h, &p) == YV_MP_OK;
    for (int i = 0; ok && i < kFrames; ++i) {
        const auto& f = frames()[size_t(i % kPatterns)];
        ok = YV_MP_InputData(h, f.data(), uint32_t(f.size())) == YV_MP_OK;
    }
    ok = YV_MP_StopRecord(h) == YV_MP_OK && ok;
    YV_MP_DestroyHandle(h);
    unlink(path.c_str());
    return ok;
}

// The same recording by the ffmpeg program, frames fed through a pipe.
bool recordFfmpeg(uint32_t pixelType, uint32_t container)
{
    const bool avi = container == YV_MP_CONTAINER_AVI;
    return FfmpegRecording::record(pixelType == YV_MP_PIXEL_MONO8, avi, kWidth, kHeight, kBitRate, kGopSize,
        frames(), kFrames, outPath(avi ? "_ff.avi" : "_ff.mp4"));
}

// Args: pixel type, container, cores (0: all). Each iteration is one recording of
// ours and one of ffmpeg's, in alternating order so both see the same load.
void BM_Record(benchmark::State& state)
{
    const uint32_t pixelType = uint32_t(state.range(0));
    const uint32_t container = uint32_t(state.range(1));
    const int cores = FfmpegRecording::useCores(int(state.range(2)));
    frames();
    double ours = 0, theirs = 0;
    bool oursFirst = true;
    bool ok = true;
    using Clock = std::chrono::steady_clock;
    auto timed = [&](auto fn) {
        const auto t0 = Clock::now();
        ok = fn() && ok;
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    for (auto _ : state) {
        if (oursFirst) {
            ours += timed([&] { return recordOurs(pixelType, container); });
            theirs += timed([&] { return recordFfmpeg(pixelType, container); });
        } else {
            theirs += timed([&] { return recordFfmpeg(pixelType, container); });
            ours += timed([&] { return recordOurs(pixelType, container); });
        }
        oursFirst = !oursFirst;
    }
    FfmpegRecording::useCores(0);
    if (!ok) {
        state.SkipWithError("a recording failed (is ffmpeg installed?)");
        return;
    }
    const double n = double(state.iterations()) * kFrames;
    state.counters["cores"] = cores;
    state.counters["fps"] = n / ours;
    state.counters["ffmpeg_fps"] = n / theirs;
    state.counters["goal_fps"] = kFrameRate;
    state.SetLabel(std::string(pixelType == YV_MP_PIXEL_MONO8 ? "Mono8 " : "BayerRG8 ")
        + (container == YV_MP_CONTAINER_AVI ? "AVI/MPEG-4" : "MP4/H.264"));
}

void recordArgs(benchmark::internal::Benchmark* b)
{
    for (int64_t type : {int64_t(YV_MP_PIXEL_MONO8), int64_t(YV_MP_PIXEL_BAYRG8)})
        for (int64_t container : {int64_t(YV_MP_CONTAINER_AVI), int64_t(YV_MP_CONTAINER_MP4)})
            for (int64_t cores : {1, 2, 0})
                b->Args({type, container, cores});
    b->ArgNames({"type", "container", "cores"});
}

} // namespace

BENCHMARK(BM_Record)->Apply(recordArgs)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

BENCHMARK_MAIN();
