// What the grab benchmarks share: rounds of a loop under test and of plain
// Aravis pop/push on the virtual camera, alternating (ABBA) so that load on a
// shared machine falls on both alike, their clocks and the paired summary.
// GLib's headers name struct members "signals": include this before Qt's keywords.
#ifndef GRABCOMPARISON_H
#define GRABCOMPARISON_H

#include <arv.h>

#include "YVCameraControl.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace grabcompare {

struct Format {
    const char* name;
    int width;
    int height;
    unsigned pixelFormat;
};

const int kBlocks = 4; // each path runs 2 x kBlocks rounds per format
const qint64 kRoundMs = 1500;
const unsigned kWarmupFrames = 5;
const unsigned kBuffers = 3; // the camera layer's default frame buffer count
const guint64 kPopTimeoutUs = 2000000;

struct Round {
    double fps;
    double processUs; // process CPU per frame
    double taskUs; // CPU per frame of the pool threads (the loop's own work)
};

// By "<format>/<path>".
inline std::map<std::string, std::vector<Round>>& rounds()
{
    static std::map<std::string, std::vector<Round>> all;
    return all;
}

inline double processSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// CPU seconds of the global thread pool's threads, through their per-thread clocks.
inline double poolSeconds()
{
    double total = 0;
    const QStringList tids = QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& tid : tids) {
        QFile comm("/proc/self/task/" + tid + "/comm");
        if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith("Thread (pooled)"))
            continue;
        // The kernel's thread CPU clock id: (~tid << 3) | CPUCLOCK_SCHED | CPUCLOCK_PERTHREAD.
        const clockid_t clock = clockid_t((~tid.toInt()) * 8 + 6);
        timespec ts{};
        if (clock_gettime(clock, &ts) == 0)
            total += double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
    }
    return total;
}

class RoundClock
{
public:
    RoundClock()
        : m_process(processSeconds())
        , m_pool(poolSeconds())
    {
        m_wall.start();
    }

    void finish(benchmark::State& state, const std::string& key, double frames)
    {
        const double wall = double(m_wall.nsecsElapsed()) * 1e-9;
        if (frames <= 0 || wall <= 0) {
            state.SkipWithError("no frames");
            return;
        }
        Round r{frames / wall, (processSeconds() - m_process) / frames * 1e6, (poolSeconds() - m_pool) / frames * 1e6};
        state.counters["fps"] = r.fps;
        state.counters["cpu_us_per_frame"] = r.processUs;
        state.counters["pool_us_per_frame"] = r.taskUs;
        rounds()[key].push_back(r);
    }

private:
    QElapsedTimer m_wall;
    double m_process;
    double m_pool;
};

// The format at the camera's maximum rate, through a second (monitor) handle.
inline bool configure(void* side, const Format& fmt)
{
    _YVCC_FLOATVALUE_T rate{};
    return YV_CC_SetIntValueEx(side, "Width", fmt.width) == YV_OK
        && YV_CC_SetIntValueEx(side, "Height", fmt.height) == YV_OK
        && YV_CC_SetEnumValue(side, "PixelFormat", fmt.pixelFormat) == YV_OK
        && YV_CC_SetBoolValue(side, "AcquisitionFrameRateEnable", true) == YV_OK
        && YV_CC_GetFloatValue(side, "AcquisitionFrameRate", &rate) == YV_OK
        && YV_CC_SetFloatValue(side, "AcquisitionFrameRate", rate.fMax) == YV_OK;
}

// A plain Aravis client of the virtual camera's device: pop the next buffer, hand it back.
class AravisClient
{
public:
    explicit AravisClient(ArvDevice* device)
        : m_device(device)
    {
        GError* error = nullptr;
        const gint64 payload = arv_device_get_integer_feature_value(device, "PayloadSize", &error);
        m_stream = payload > 0 && !error ? arv_device_create_stream(device, nullptr, nullptr, &error) : nullptr;
        for (unsigned i = 0; m_stream && i < kBuffers; ++i)
            arv_stream_push_buffer(m_stream, arv_buffer_new(size_t(payload), nullptr));
        if (m_stream)
            arv_device_execute_command(device, "AcquisitionStart", &error);
        m_started = m_stream && !error;
        g_clear_error(&error);
    }
    ~AravisClient()
    {
        if (m_started)
            arv_device_execute_command(m_device, "AcquisitionStop", nullptr);
        if (m_stream)
            g_object_unref(m_stream);
    }
    bool started() const { return m_started; }
    // True for a complete frame.
    bool frame()
    {
        ArvBuffer* b = arv_stream_timeout_pop_buffer(m_stream, kPopTimeoutUs);
        if (!b)
            return false;
        const bool complete = arv_buffer_get_status(b) == ARV_BUFFER_STATUS_SUCCESS;
        arv_stream_push_buffer(m_stream, b);
        return complete;
    }

private:
    ArvDevice* m_device;
    ArvStream* m_stream = nullptr;
    bool m_started = false;
};

inline void runAravis(benchmark::State& state, const Format& fmt, void* side, ArvDevice* device)
{
    if (!configure(side, fmt)) {
        state.SkipWithError("cannot configure the camera");
        return;
    }
    AravisClient client(device);
    if (!client.started()) {
        state.SkipWithError("cannot start the Aravis stream");
        return;
    }
    for (unsigned i = 0; i < kWarmupFrames; ++i)
        client.frame();
    for (auto _ : state) {
        RoundClock clock;
        QElapsedTimer t;
        t.start();
        double frames = 0;
        while (t.elapsed() < kRoundMs)
            frames += client.frame() ? 1 : 0;
        clock.finish(state, std::string(fmt.name) + "/aravis", frames);
    }
}

using Bench = std::function<void(benchmark::State&, const Format&)>;

inline void registerRounds(const std::vector<Format>& formats, const Bench& task, const Bench& aravis)
{
    for (const Format& fmt : formats) {
        for (int r = 0; r < 2 * kBlocks; ++r) {
            const bool taskFirst = r % 4 == 0 || r % 4 == 3;
            for (int k = 0; k < 2; ++k) {
                const bool isTask = (k == 0) == taskFirst;
                const std::string name = std::string(isTask ? "Task/" : "Aravis/") + fmt.name;
                const Bench& run = isTask ? task : aravis;
                auto* b = benchmark::RegisterBenchmark(
                    name.c_str(), [run, fmt](benchmark::State& state) { run(state, fmt); });
                b->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
            }
        }
    }
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

inline double median(const std::vector<Round>& list, double Round::*field)
{
    std::vector<double> v;
    for (const Round& r : list)
        v.push_back(r.*field);
    return median(v);
}

// The i-th rounds of the two paths ran next to each other: their ratio sees the same load.
inline double pairedRatio(const std::vector<Round>& task, const std::vector<Round>& aravis)
{
    std::vector<double> v;
    for (size_t i = 0; i < task.size() && i < aravis.size(); ++i)
        if (aravis[i].fps > 0)
            v.push_back(task[i].fps / aravis[i].fps);
    return median(v);
}

inline void printSummary(const char* title, const char* poolLine, const std::vector<Format>& formats)
{
    std::printf("\n%s vs plain Aravis pop/push, %d rounds each\n", title, 2 * kBlocks);
    std::printf("%-20s %14s %14s %8s\n", "format", "task", "aravis", "ratio");
    for (const Format& fmt : formats) {
        const auto& t = rounds()[std::string(fmt.name) + "/task"];
        const auto& a = rounds()[std::string(fmt.name) + "/aravis"];
        if (t.empty() || a.empty()) {
            std::printf("%-20s no figures\n", fmt.name);
            continue;
        }
        const double ratio = pairedRatio(t, a);
        std::printf("%-20s %10.1f fps %10.1f fps %8.3f  (median of paired rounds; goal >= 0.98: %s)\n", fmt.name,
            median(t, &Round::fps), median(a, &Round::fps), ratio, ratio >= 0.98 ? "met" : "NOT MET");
        std::printf("%-20s %11.1f us %11.1f us           process CPU per frame\n", "", median(t, &Round::processUs),
            median(a, &Round::processUs));
        std::printf("%-20s %11.1f us %14s           %s\n", "", median(t, &Round::taskUs), "-", poolLine);
    }
}

} // namespace grabcompare

#endif // GRABCOMPARISON_H
