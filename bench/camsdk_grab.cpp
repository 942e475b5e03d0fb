// Frames per second and CPU time per frame of the camera layer's
// GetImageBuffer/FreeImageBuffer, next to plain Aravis pop/push on the same
// virtual camera at its maximum frame rate. The two run in alternating rounds
// (ABBA) so that load on a shared machine falls on both alike; the summary
// gives the medians and the layer-to-Aravis ratios of paired rounds.
#include "VirtualCamera.h"
#include "YVCameraControl.h"

#include <arv.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Format {
    const char* name;
    int width;
    int height;
    const char* pixelFormat;
    int frames; // per round, under half a second: short rounds share load bursts
};

const Format kFormats[] = {
    {"1920x1080_Mono8", 1920, 1080, "Mono8", 100},
    {"2448x2048_BayerRG8", 2448, 2048, "BayerRG8", 40},
};
const int kBlocks = 10; // ABBA blocks: each path runs 2 x kBlocks rounds
const int kWarmupFrames = 3; // the first frames after a start are not timed
const unsigned kBuffers = 3; // the layer's default buffer count
const unsigned kTimeoutMs = 2000;

struct Figures {
    double fps;
    double cpuUs; // process CPU per frame: caller, stream thread, camera
    double callerUs; // CPU per frame of the grabbing thread alone
};

void* g_handle = nullptr;
std::shared_ptr<VirtualCamera> g_camera;
std::map<std::string, std::vector<Figures>> g_results; // by "<format>/<path>"

double cpuSeconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Times the loop of one round and files its figures.
class RoundClock
{
public:
    RoundClock()
        : m_wall(std::chrono::steady_clock::now())
        , m_cpu(cpuSeconds(CLOCK_PROCESS_CPUTIME_ID))
        , m_caller(cpuSeconds(CLOCK_THREAD_CPUTIME_ID))
    {
    }

    void finish(benchmark::State& state, const std::string& key)
    {
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_wall).count();
        const double cpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - m_cpu;
        const double caller = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - m_caller;
        const double n = double(state.iterations());
        if (n <= 0 || wall <= 0)
            return;
        Figures f{n / wall, cpu / n * 1e6, caller / n * 1e6};
        state.counters["fps"] = f.fps;
        state.counters["cpu_us_per_frame"] = f.cpuUs;
        state.counters["caller_us_per_frame"] = f.callerUs;
        g_results[key].push_back(f);
    }

private:
    std::chrono::steady_clock::time_point m_wall;
    double m_cpu;
    double m_caller;
};

bool configure(const Format& fmt)
{
    _YVCC_FLOATVALUE_T rate{};
    return YV_CC_SetIntValueEx(g_handle, "OffsetX", 0) == YV_OK && YV_CC_SetIntValueEx(g_handle, "OffsetY", 0) == YV_OK
        && YV_CC_SetIntValueEx(g_handle, "Width", fmt.width) == YV_OK
        && YV_CC_SetIntValueEx(g_handle, "Height", fmt.height) == YV_OK
        && YV_CC_SetEnumValueByString(g_handle, "PixelFormat", fmt.pixelFormat) == YV_OK
        && YV_CC_GetFloatValue(g_handle, "AcquisitionFrameRate", &rate) == YV_OK
        && YV_CC_SetFloatValue(g_handle, "AcquisitionFrameRate", rate.fMax) == YV_OK;
}

bool layerFrame(YV_FRAME_OUT* frame)
{
    if (YV_CC_GetImageBuffer(g_handle, frame, kTimeoutMs) != YV_OK)
        return false;
    benchmark::DoNotOptimize(frame->pBufAddr);
    YV_CC_FreeImageBuffer(g_handle, frame);
    return true;
}

void BM_Layer(benchmark::State& state, const Format& fmt)
{
    if (!configure(fmt) || YV_CC_SetImageNodeNum(g_handle, kBuffers) != YV_OK
        || YV_CC_StartGrabbing(g_handle) != YV_OK) {
        state.SkipWithError("cannot start the layer's grab");
        return;
    }
    YV_FRAME_OUT frame{};
    bool ok = true;
    for (int i = 0; i < kWarmupFrames && ok; ++i)
        ok = layerFrame(&frame);
    RoundClock clock;
    for (auto _ : state) {
        if (!ok || !(ok = layerFrame(&frame))) {
            state.SkipWithError("GetImageBuffer failed");
            break;
        }
    }
    if (ok)
        clock.finish(state, std::string(fmt.name) + "/layer");
    YV_CC_StopGrabbing(g_handle);
}

// Pops the next complete buffer, hands it back, as a plain Aravis client does.
bool aravisFrame(ArvStream* stream)
{
    for (;;) {
        ArvBuffer* b = arv_stream_timeout_pop_buffer(stream, guint64(kTimeoutMs) * 1000);
        if (!b)
            return false;
        const bool complete = arv_buffer_get_status(b) == ARV_BUFFER_STATUS_SUCCESS;
        if (complete) {
            size_t size = 0;
            benchmark::DoNotOptimize(arv_buffer_get_data(b, &size));
        }
        arv_stream_push_buffer(stream, b);
        if (complete)
            return true;
    }
}

void BM_Aravis(benchmark::State& state, const Format& fmt)
{
    ArvDevice* device = g_camera->device();
    GError* error = nullptr;
    ArvStream* stream = nullptr;
    gint64 payload = 0;
    if (configure(fmt))
        payload = arv_device_get_integer_feature_value(device, "PayloadSize", &error);
    if (payload > 0 && !error)
        stream = arv_device_create_stream(device, nullptr, nullptr, &error);
    if (stream) {
        for (unsigned i = 0; i < kBuffers; ++i)
            arv_stream_push_buffer(stream, arv_buffer_new(size_t(payload), nullptr));
        arv_device_execute_command(device, "AcquisitionStart", &error);
    }
    if (!stream || error) {
        g_clear_error(&error);
        if (stream)
            g_object_unref(stream);
        state.SkipWithError("cannot start the Aravis stream");
        return;
    }
    bool ok = true;
    for (int i = 0; i < kWarmupFrames && ok; ++i)
        ok = aravisFrame(stream);
    RoundClock clock;
    for (auto _ : state) {
        if (!ok || !(ok = aravisFrame(stream))) {
            state.SkipWithError("no frame from the Aravis stream");
            break;
        }
    }
    if (ok)
        clock.finish(state, std::string(fmt.name) + "/aravis");
    arv_device_execute_command(device, "AcquisitionStop", &error);
    g_clear_error(&error);
    g_object_unref(stream);
}

void registerRounds()
{
    for (const Format& fmt : kFormats) {
        // ABBA: drift during the run shifts both paths by the same amount.
        for (int r = 0; r < 2 * kBlocks; ++r) {
            const bool layerFirst = (r % 4 == 0) || (r % 4 == 3);
            for (int k = 0; k < 2; ++k) {
                const bool layer = (k == 0) == layerFirst;
                std::string name = std::string(layer ? "Layer/" : "Aravis/") + fmt.name;
                auto* b = layer ? benchmark::RegisterBenchmark(name.c_str(), BM_Layer, fmt)
                                : benchmark::RegisterBenchmark(name.c_str(), BM_Aravis, fmt);
                b->Iterations(fmt.frames)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
            }
        }
    }
}

struct Spread {
    double median, low, high; // median and quartiles
};

Spread spread(std::vector<double> v)
{
    if (v.empty())
        return {0, 0, 0};
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    const double m = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return {m, v[n / 4], v[(3 * n) / 4 < n ? (3 * n) / 4 : n - 1]};
}

// Round k of the layer and round k of Aravis ran back to back; the ratio of
// each such pair cancels most of the load both saw.
void printFigure(const char* format, const char* figure, const char* unit, const std::vector<Figures>& l,
    const std::vector<Figures>& a, double Figures::*field, double* ratio)
{
    std::vector<double> lv, av, rv;
    for (size_t k = 0; k < l.size() && k < a.size(); ++k) {
        lv.push_back(l[k].*field);
        av.push_back(a[k].*field);
        if (a[k].*field > 0)
            rv.push_back(l[k].*field / (a[k].*field));
    }
    const Spread r = spread(rv);
    std::printf("%-20s %-7s %10.1f %10.1f %8.3f  %.3f..%.3f  %s\n", format, figure, spread(lv).median,
        spread(av).median, r.median, r.low, r.high, unit);
    *ratio = r.median;
}

// "Within 5 %": at most 5 % fewer frames per second and at most 5 % more
// process CPU per frame than plain Aravis, by the median of the pair ratios.
void printSummary()
{
    std::printf("\nCamera layer vs plain Aravis: medians of %d rounds each, ratio = median of the paired\n"
                "rounds (layer / aravis) with its quartiles\n",
        2 * kBlocks);
    std::printf("%-20s %-7s %10s %10s %8s  %-12s\n", "format", "figure", "layer", "aravis", "ratio", "quartiles");
    for (const Format& fmt : kFormats) {
        const std::vector<Figures>& l = g_results[std::string(fmt.name) + "/layer"];
        const std::vector<Figures>& a = g_results[std::string(fmt.name) + "/aravis"];
        if (l.empty() || a.empty()) {
            std::printf("%-20s no figures\n", fmt.name);
            continue;
        }
        double fps = 0, cpu = 0, caller = 0;
        printFigure(fmt.name, "fps", "", l, a, &Figures::fps, &fps);
        printFigure("", "cpu", "us per frame, whole process", l, a, &Figures::cpuUs, &cpu);
        printFigure("", "caller", "us per frame, grabbing thread (mostly wake-ups)", l, a, &Figures::callerUs, &caller);
        std::printf("%-20s within 5 %%: %s\n", "", fps >= 0.95 && cpu <= 1.05 ? "yes" : "NO");
    }
}

bool openVirtualCamera()
{
    YV_DEVICE_LIST list{};
    if (YV_CC_EnumDevices(YV_ENUM_MASK_GIGE_USB, &list) != YV_OK)
        return false;
    const YV_CC_DEVICE_INFO* info = nullptr;
    for (unsigned i = 0; i < list.nDeviceNum && !info; ++i)
        if (VirtualCamera::isVirtual(list.pDeviceInfo[i]))
            info = list.pDeviceInfo[i];
    if (!info || YV_CC_CreateHandle(&g_handle, info) != YV_OK)
        return false;
    int code = YV_OK;
    // The handle holds the one instance; the baseline streams from its device.
    if (YV_CC_OpenDevice(g_handle, YV_ACCESS_Control, 0) != YV_OK || !(g_camera = VirtualCamera::acquire(&code)))
        return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!openVirtualCamera()) {
        std::fprintf(stderr, "cannot open the virtual camera\n");
        return 1;
    }
    registerRounds();
    benchmark::RunSpecifiedBenchmarks();
    printSummary();
    benchmark::Shutdown();
    g_camera.reset();
    YV_CC_DestroyHandle(g_handle);
    return 0;
}
