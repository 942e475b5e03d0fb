// Process CPU per frame of asynchronous BayerRG8 2448 x 2048 grabs into three
// images through the HALCON plug-in, beside the camera layer's own loop that
// gets a frame, converts it to RGB8 and splits the planes; and the time of one
// single frame (start, one frame, stop) through the plug-in's grab_image and
// done directly on the layer, on the virtual camera at 25 fps. The plug-in runs
// its own copy of the layer and virtual camera; the rounds take turns, each
// releasing its camera before the next opens it, and never grab at once.
#include "HAcqHost.h"
#include "YVCameraControl.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <ctime>
#include <vector>

namespace {

// Compares the plug-in with direct use of the camera layer in two pairs of rounds: continuous
// grabbing judged by process CPU, and single frames judged by elapsed time. Each round opens the
// camera, configures it, takes one uncounted frame, runs the timed loop and releases the camera.
// The single-frame means travel from the reporter through two globals to main, which prints their
// ratio.
const int kWidth = 2448;
const int kHeight = 2048;

// Counts the CPU time of the whole process, so work done on acquisition threads is included, while
// time spent waiting for a frame adds nothing.
double processCpu()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

HAcqHost& host()
{
    // Constructed on first use and shared by both plug-in rounds, so main can set the environment
    // before the host exists.
    static HAcqHost h;
    return h;
}

void BM_PluginGrabAsync(benchmark::State& state)
{
    HAcqHost::Instance i = nullptr;
    if (!host().loaded()
        || host().open(&i, [](FGInstance& f) { std::snprintf(f.device, sizeof f.device, "0"); }) != H_MSG_TRUE) {
        state.SkipWithError("plug-in open failed");
        return;
    }
    host().set(i, "PixelFormat", HAcqHost::Value::text("BayerRG8"));
    host().set(i, "Width", HAcqHost::Value::integer(kWidth));
    host().set(i, "Height", HAcqHost::Value::integer(kHeight));
    host().set(i, "grab_timeout", HAcqHost::Value::integer(5000));
    std::vector<HAcqHost::Image> images;
    host().grabStartAsync(i);
    host().grabAsync(i, &images); // warm: buffers sized
    const double cpu0 = processCpu();
    for (auto _ : state) {
        if (host().grabAsync(i, nullptr) != H_MSG_TRUE) {
            state.SkipWithError("grab failed");
            break;
        }
    }
    // The counter is read before the abort and close below, so teardown is not charged to the
    // frames. For example, 2 s of CPU over 400 iterations gives 5000 us.
    state.counters["cpu_us_per_frame"] = (processCpu() - cpu0) / double(state.iterations()) * 1e6;
    host().set(i, "do_abort_grab", std::vector<HAcqHost::Value>());
    host().close(i);
}

void BM_LayerGetConvertSplit(benchmark::State& state)
{
    YV_DEVICE_LIST list{};
    void* h = nullptr;
    if (YV_CC_EnumDevices(YV_ENUM_MASK_GIGE_USB, &list) != YV_OK) {
        state.SkipWithError("no cameras");
        return;
    }
    // The !h test ends the search at the first matching camera for which a handle was created.
    for (unsigned n = 0; n < list.nDeviceNum && !h; ++n)
        if (std::strncmp(list.pDeviceInfo[n]->SpecialInfo.stGigEInfo.chModelName, "TQ-VC5000", 32) == 0)
            YV_CC_CreateHandle(&h, list.pDeviceInfo[n]);
    if (!h || YV_CC_OpenDevice(h, YV_ACCESS_Exclusive, 0) != YV_OK) {
        state.SkipWithError("virtual camera not opened");
        return;
    }
    YV_CC_SetEnumValueByString(h, "PixelFormat", "BayerRG8");
    YV_CC_SetIntValueEx(h, "Width", kWidth);
    YV_CC_SetIntValueEx(h, "Height", kHeight);
    const size_t pixels = size_t(kWidth) * kHeight;
    std::vector<unsigned char> rgb(pixels * 3), planes[3];
    for (auto& p : planes)
        p.resize(pixels);
    YV_CC_StartGrabbing(h);
    auto one = [&]() {
        YV_FRAME_OUT frame{};
        // On a timeout no buffer was obtained, so the lambda returns without freeing one.
        if (YV_CC_GetImageBuffer(h, &frame, 5000) != YV_OK)
            return false;
        YV_CC_PIXEL_CONVERT_PARAM c{};
        c.nWidth = frame.stFrameInfo.nWidth;
        c.nHeight = frame.stFrameInfo.nHeight;
        c.enSrcPixelType = frame.stFrameInfo.enPixelType;
        c.pSrcData = frame.pBufAddr;
        c.nSrcDataLen = frame.stFrameInfo.nFrameLen;
        c.enDstPixelType = YV_PIXEL_RGB8Packed;
        c.pDstBuffer = rgb.data();
        c.nDstBufferSize = uint32_t(rgb.size());
        // The result is kept rather than returned at once, so the frame buffer goes back to the
        // layer even when conversion fails. The split below reads only rgb and no longer needs
        // that buffer.
        const bool ok = YV_CC_ConvertPixelType(h, &c) == YV_OK;
        YV_CC_FreeImageBuffer(h, &frame);
        // Separates the interleaved triples: pixel 2 takes bytes 6, 7 and 8 into planes 0, 1 and
        // 2.
        for (size_t i = 0; i < pixels; ++i) {
            planes[0][i] = rgb[3 * i];
            planes[1][i] = rgb[3 * i + 1];
            planes[2][i] = rgb[3 * i + 2];
        }
        benchmark::DoNotOptimize(planes[2].data());
        return ok;
    };
    // The first frame runs before the CPU reading, which keeps start-up work out of the average.
    one();
    const double cpu0 = processCpu();
    for (auto _ : state) {
        if (!one()) {
            state.SkipWithError("frame failed");
            break;
        }
    }
    state.counters["cpu_us_per_frame"] = (processCpu() - cpu0) / double(state.iterations()) * 1e6;
    // Stop, close, destroy: the camera was opened for exclusive access, so it must be released
    // before the plug-in's round opens it.
    YV_CC_StopGrabbing(h);
    YV_CC_CloseDevice(h);
    YV_CC_DestroyHandle(h);
}

// Mean milliseconds of one single frame, per round.
double g_pluginSingleMs = 0.0;
// Stays 0 when its round was skipped or not selected, and main then prints no ratio.
double g_layerSingleMs = 0.0;

void BM_PluginSingleFrame(benchmark::State& state)
{
    HAcqHost::Instance i = nullptr;
    // Code 0 stands for a plug-in that did not load, so the message can tell this from an error
    // returned by open.
    const Herror code = host().loaded()
        ? host().open(&i, [](FGInstance& f) { std::snprintf(f.device, sizeof f.device, "0"); })
        : Herror(0);
    if (code != H_MSG_TRUE) {
        state.SkipWithError(("plug-in open failed: " + std::to_string(code)).c_str());
        return;
    }
    host().set(i, "PixelFormat", HAcqHost::Value::text("Mono8"));
    host().set(i, "AcquisitionFrameRateEnable", HAcqHost::Value::integer(1));
    // Both single-frame rounds use this rate, a frame period of 40 ms, so that the camera's pace
    // weighs equally on each.
    host().set(i, "AcquisitionFrameRate", HAcqHost::Value::real(25.0));
    host().set(i, "grab_timeout", HAcqHost::Value::integer(5000));
    std::vector<HAcqHost::Image> images;
    host().grab(i, &images); // warm: buffers sized
    for (auto _ : state) {
        if (host().grab(i, &images) != H_MSG_TRUE) {
            state.SkipWithError("grab failed");
            break;
        }
    }
    host().close(i);
}

// The same sequence as the plug-in's grab_image, straight on the layer.
void BM_LayerSingleFrame(benchmark::State& state)
{
    YV_DEVICE_LIST list{};
    void* h = nullptr;
    if (YV_CC_EnumDevices(YV_ENUM_MASK_GIGE_USB, &list) == YV_OK) {
        for (unsigned n = 0; n < list.nDeviceNum && !h; ++n)
            if (std::strncmp(list.pDeviceInfo[n]->SpecialInfo.stGigEInfo.chModelName, "TQ-VC5000", 32) == 0)
                YV_CC_CreateHandle(&h, list.pDeviceInfo[n]);
    }
    if (!h || YV_CC_OpenDevice(h, YV_ACCESS_Exclusive, 0) != YV_OK) {
        state.SkipWithError("virtual camera not opened");
        if (h)
            YV_CC_DestroyHandle(h);
        return;
    }
    YV_CC_SetEnumValueByString(h, "PixelFormat", "Mono8");
    YV_CC_SetBoolValue(h, "AcquisitionFrameRateEnable", true);
    YV_CC_SetFloatValue(h, "AcquisitionFrameRate", 25.0f);
    // In this mode one AcquisitionStart yields one frame. Grabbing on the layer is started once,
    // outside the loop; each pass sends its own start and stop commands.
    YV_CC_SetEnumValueByString(h, "AcquisitionMode", "SingleFrame");
    YV_CC_StartGrabbingEx(h, 0);
    auto one = [h]() {
        // Drops frames left from an earlier pass, so the wait below cannot be satisfied by an old
        // one.
        YV_CC_ClearImageBuffer(h);
        YV_CC_SetIntValue(h, "TLParamsLocked", 1);
        YV_CC_SetCommandValue(h, "AcquisitionStart");
        YV_FRAME_OUT frame{};
        const bool ok = YV_CC_GetImageBuffer(h, &frame, 5000) == YV_OK;
        if (ok)
            YV_CC_FreeImageBuffer(h, &frame);
        // Stop and unlock also run after a timeout, in the reverse order of the start, so the next
        // pass begins from the same state.
        YV_CC_SetCommandValue(h, "AcquisitionStop");
        YV_CC_SetIntValue(h, "TLParamsLocked", 0);
        return ok;
    };
    one();
    for (auto _ : state) {
        if (!one()) {
            state.SkipWithError("frame failed");
            break;
        }
    }
    YV_CC_StopGrabbingEx(h, 0);
    // Undoes the single-frame mode set above before the camera is released.
    YV_CC_SetEnumValueByString(h, "AcquisitionMode", "Continuous");
    YV_CC_CloseDevice(h);
    YV_CC_DestroyHandle(h);
}

// Keeps each single-frame round's mean time for the ratio printed at the end.
class SingleFrameReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // A failed or empty run has no usable mean and must not reach the ratio.
            if (run.error_occurred || run.iterations == 0)
                continue;
            // The adjusted time is per iteration in the run's own unit; dividing by the multiplier
            // gives seconds. With milliseconds, 41.5 / 1000 * 1000 stays 41.5.
            const double ms = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
            // Matches the prefix because the full name also carries suffixes for options such as
            // the minimum time. With several runs of one benchmark, the last one wins.
            if (run.benchmark_name().find("BM_PluginSingleFrame") == 0)
                g_pluginSingleMs = ms;
            else if (run.benchmark_name().find("BM_LayerSingleFrame") == 0)
                g_layerSingleMs = ms;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

// The rounds take turns: layer, plug-in, layer, plug-in.
BENCHMARK(BM_LayerGetConvertSplit)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
// Wall time decides the iteration count, since the loop spends much of its time waiting for frames
// and CPU time would badly understate its length.
BENCHMARK(BM_PluginGrabAsync)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_LayerSingleFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_PluginSingleFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    // The final 0 keeps a value already set by the caller. This must come before the first host()
    // call.
    setenv("TQLV_BIN_DIR", TQLV_BIN_DIR, 0);
    benchmark::Initialize(&argc, argv);
    SingleFrameReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (g_pluginSingleMs > 0.0 && g_layerSingleMs > 0.0)
        std::printf("single frame: plug-in %.1f ms, layer %.1f ms, ratio %.2f (goal <= 1.10)\n", g_pluginSingleMs,
            g_layerSingleMs, g_pluginSingleMs / g_layerSingleMs);
    // _Exit neither flushes stdio nor runs static destructors, so buffered output would be lost
    // without this.
    std::fflush(stdout);
    std::_Exit(0); // the plug-in's layer threads end with the process
}
