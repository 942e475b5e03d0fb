// A GigE Vision camera that stops answering: the fake camera process on
// 127.0.0.1, in a network namespace of the bench's own, killed with SIGKILL.
// Timed from the kill: the loss callback while the camera streams, while one
// grab waits with a long timeout, and while it sits idle; then the first grab
// and the first close once the loss is known, through the camera layer and
// through the HALCON plug-in (whose waiting grab ends with the loss). Each
// figure is printed beside its goal; and the first grab and close made right at
// the kill (the grab waits for the verdict, and no longer than that) and 1.5 s
// after it, without waiting for the report. Also the release of a handle lost
// mid-grab (stop, close and destroy once the loss is reported), and an open
// refused because another controller holds the camera.
#include "FakeGvCamera.h"
#include "HAcqHost.h"
#include "NetnsProcess.h"
#include "YVCameraControl.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

const double kGoalActiveMs = 1000; // streaming, or a grab waiting
const double kGoalIdleMs = 1500;
const double kGoalCallMs = 500;
const int kLossDeadlineMs = 30000;

double msBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The first loss report and when it came.
struct LossReport {
    std::mutex mutex;
    bool seen = false;
    int count = 0;
    Clock::time_point at;

    bool wait(int deadlineMs)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(deadlineMs);
        while (Clock::now() < end) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (seen)
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
};

void onException(unsigned int msg, void* user)
{
    if (msg != YV_EXCEPTION_DEV_DISCONNECT)
        return;
    auto* r = static_cast<LossReport*>(user);
    std::lock_guard<std::mutex> lock(r->mutex);
    if (!r->seen)
        r->at = Clock::now();
    r->seen = true;
    ++r->count;
}

// Worst figures over the iterations, shown as counters.
struct Worst {
    double loss = 0, grab = 0, close = 0;
    void putCalls(benchmark::State& state) const
    {
        state.counters["first_grab_ms"] = grab;
        state.counters["first_close_ms"] = close;
        state.counters["call_goal_ms"] = kGoalCallMs;
    }
    void put(benchmark::State& state, double lossGoal) const
    {
        state.counters["loss_worst_ms"] = loss;
        state.counters["loss_goal_ms"] = lossGoal;
        putCalls(state);
    }
};

// Times the first grab and the first close.
template <typename Grab, typename Close>
void timeFirstCalls(Grab grab, Close close, Worst* worst, double* sumMs)
{
    Clock::time_point t = Clock::now();
    grab();
    const double grabMs = msBetween(t, Clock::now());
    t = Clock::now();
    close();
    const double closeMs = msBetween(t, Clock::now());
    worst->grab = std::max(worst->grab, grabMs);
    worst->close = std::max(worst->close, closeMs);
    *sumMs = grabMs + closeMs;
}

enum Phase { kStreaming, kWaiting, kIdle };

// The fake camera opened through the layer at a small size; the bench skips when it cannot.
bool openFake(FakeGvCamera& fake, void** h, LossReport* report, benchmark::State& state)
{
    YV_CC_DEVICE_INFO info{};
    QString why;
    if (!fake.start("TQLOSTBM", &info, &why) || YV_CC_CreateHandle(h, &info) != YV_OK
        || YV_CC_OpenDevice(*h, YV_ACCESS_Control, 0) != YV_OK) {
        state.SkipWithError(qPrintable("no fake camera: " + why));
        return false;
    }
    YV_CC_RegisterExceptionCallBack(*h, onException, report);
    YV_CC_SetIntValueEx(*h, "Width", 320);
    YV_CC_SetIntValueEx(*h, "Height", 240);
    return true;
}

bool grabOne(void* h, unsigned int timeoutMs)
{
    YV_FRAME_OUT frame{};
    if (YV_CC_GetImageBuffer(h, &frame, timeoutMs) != YV_OK)
        return false;
    YV_CC_FreeImageBuffer(h, &frame);
    return true;
}

void BM_LayerLoss(benchmark::State& state)
{
    const Phase phase = Phase(state.range(0));
    YV_CC_SetVirtualCameraEnabled(false);
    Worst worst;
    for (auto _ : state) {
        FakeGvCamera fake;
        LossReport report;
        void* h = nullptr;
        if (!openFake(fake, &h, &report, state))
            break;
        if (phase == kWaiting) {
            // A single frame at start, the next one 2 s away.
            YV_CC_SetBoolValue(h, "AcquisitionFrameRateEnable", true);
            YV_CC_SetFloatValue(h, "AcquisitionFrameRate", 0.5f);
        }
        std::atomic<bool> stop{false};
        std::future<void> consumer;
        if (phase != kIdle) {
            YV_CC_StartGrabbing(h);
            grabOne(h, 3000);
            if (phase == kStreaming) {
                consumer = std::async(std::launch::async, [&] {
                    while (!stop) {
                        YV_FRAME_OUT frame{};
                        const int code = YV_CC_GetImageBuffer(h, &frame, 100);
                        if (code == YV_OK)
                            YV_CC_FreeImageBuffer(h, &frame);
                        else if (code != YV_E_TIMEOUT)
                            std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    }
                });
            } else {
                consumer = std::async(std::launch::async, [h] { grabOne(h, 60000); });
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        const Clock::time_point killed = Clock::now();
        fake.kill();
        if (!report.wait(kLossDeadlineMs)) {
            state.SkipWithError("no loss reported within 30 s");
            break;
        }
        const double lossMs = msBetween(killed, report.at);
        stop = true;
        if (consumer.valid())
            consumer.wait();

        double callsMs = 0;
        timeFirstCalls(
            [h, phase] {
                if (phase == kIdle)
                    YV_CC_StartGrabbing(h); // the grab of an idle camera starts with this
                else
                    grabOne(h, 3000);
            },
            [h] { YV_CC_CloseDevice(h); }, &worst, &callsMs);
        YV_CC_DestroyHandle(h);
        worst.loss = std::max(worst.loss, lossMs);
        state.SetIterationTime(lossMs / 1000.0);
    }
    worst.put(state, phase == kIdle ? kGoalIdleMs : kGoalActiveMs);
}

HAcqHost& host()
{
    static HAcqHost h;
    return h;
}

void setDevice(FGInstance& f, const char* serial)
{
    std::snprintf(f.device, sizeof f.device, "%s", serial);
}

const char kPluginSerial[] = "TQLOSTPL"; // the plug-in enumerates once

// The fake camera opened through the plug-in at a small size.
bool openPlugin(FakeGvCamera& fake, HAcqHost::Instance* i, int grabTimeoutMs, QString* why)
{
    if (!host().loaded()) {
        *why = QString::fromStdString(host().error());
        return false;
    }
    YV_CC_DEVICE_INFO info{};
    if (!fake.start(kPluginSerial, &info, why))
        return false;
    if (host().open(i, [](FGInstance& f) { setDevice(f, kPluginSerial); }) != H_MSG_TRUE) {
        *why = "the plug-in did not open the fake camera";
        return false;
    }
    host().set(*i, "Width", HAcqHost::Value::integer(256));
    host().set(*i, "Height", HAcqHost::Value::integer(96));
    host().set(*i, "grab_timeout", HAcqHost::Value::integer(grabTimeoutMs));
    return true;
}

// Through the plug-in: a grab waits with a 60 s grab_timeout when the camera is
// killed; its answer is when the plug-in knows.
void BM_PluginLoss(benchmark::State& state)
{
    Worst worst;
    for (auto _ : state) {
        FakeGvCamera fake;
        QString why;
        HAcqHost::Instance i = nullptr;
        if (!openPlugin(fake, &i, 60000, &why)) {
            state.SkipWithError(qPrintable(why));
            break;
        }
        host().set(i, "AcquisitionFrameRate", HAcqHost::Value::real(0.5));
        std::future<Herror> grab;
        bool waiting = false;
        // A single frame may slip through as the rate takes effect: then the next grab waits.
        for (int tries = 0; tries < 5 && !waiting; ++tries) {
            grab = std::async(std::launch::async, [i] { return host().grab(i, nullptr); });
            waiting = grab.wait_for(std::chrono::milliseconds(300)) == std::future_status::timeout;
        }
        if (!waiting) {
            state.SkipWithError("no grab waited");
            host().close(i);
            break;
        }
        const Clock::time_point killed = Clock::now();
        fake.kill();
        if (grab.wait_for(std::chrono::milliseconds(kLossDeadlineMs)) != std::future_status::ready) {
            state.SkipWithError("the waiting grab did not end within 30 s");
            break;
        }
        const double lossMs = msBetween(killed, Clock::now());
        double callsMs = 0;
        timeFirstCalls([i] { host().grab(i, nullptr); }, [i] { host().close(i); }, &worst, &callsMs);
        worst.loss = std::max(worst.loss, lossMs);
        state.SetIterationTime(lossMs / 1000.0);
    }
    worst.put(state, kGoalActiveMs);
}

// The first grab and close asked without waiting for the report, through the
// layer while it streams and through the plug-in on an open camera: right at
// the kill, while the watch has not yet called the camera lost (the grab is to
// answer with the verdict, not after Aravis's retries), and 1.5 s after it (the
// loss is to be known by then, idle or not).
void BM_LayerCallsAfterKill(benchmark::State& state)
{
    const int delayMs = int(state.range(0));
    YV_CC_SetVirtualCameraEnabled(false);
    Worst worst;
    double afterReportMs = 0;
    for (auto _ : state) {
        FakeGvCamera fake;
        LossReport report;
        void* h = nullptr;
        if (!openFake(fake, &h, &report, state))
            break;
        YV_CC_StartGrabbing(h);
        grabOne(h, 3000);
        fake.kill();
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        double callsMs = 0;
        Clock::time_point grabbed;
        // A value read from the camera each time: the grab of a stream that still has
        // frames buffered would not ask the camera.
        timeFirstCalls(
            [h, &grabbed] {
                _YVCC_FLOATVALUE_T temperature{};
                YV_CC_GetFloatValue(h, "DeviceTemperature", &temperature);
                grabOne(h, 3000);
                grabbed = Clock::now();
            },
            [h] { YV_CC_CloseDevice(h); }, &worst, &callsMs);
        if (report.wait(kLossDeadlineMs))
            afterReportMs = std::max(afterReportMs, msBetween(report.at, grabbed));
        YV_CC_DestroyHandle(h);
        state.SetIterationTime(callsMs / 1000.0);
    }
    worst.putCalls(state);
    if (delayMs == 0)
        state.counters["grab_after_report_ms"] = afterReportMs; // how long the grab waited on past the verdict
}

void BM_PluginCallsAfterKill(benchmark::State& state)
{
    Worst worst;
    for (auto _ : state) {
        FakeGvCamera fake;
        QString why;
        HAcqHost::Instance i = nullptr;
        if (!openPlugin(fake, &i, 5000, &why)) {
            state.SkipWithError(qPrintable(why));
            break;
        }
        host().grab(i, nullptr);
        fake.kill();
        std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
        double callsMs = 0;
        timeFirstCalls([i] { host().grab(i, nullptr); }, [i] { host().close(i); }, &worst, &callsMs);
        state.SetIterationTime(callsMs / 1000.0);
    }
    worst.putCalls(state);
}

// Stop, close and destroy once the loss of a camera lost mid-grab is reported.
void BM_ReleaseLostCamera(benchmark::State& state)
{
    YV_CC_SetVirtualCameraEnabled(false);
    for (auto _ : state) {
        FakeGvCamera fake;
        LossReport report;
        void* h = nullptr;
        if (!openFake(fake, &h, &report, state))
            break;
        YV_CC_StartGrabbing(h);
        grabOne(h, 3000);
        fake.kill();
        report.wait(kLossDeadlineMs);
        const auto t0 = Clock::now();
        YV_CC_StopGrabbing(h);
        YV_CC_CloseDevice(h);
        YV_CC_DestroyHandle(h);
        state.SetIterationTime(msBetween(t0, Clock::now()) / 1000.0);
    }
    state.counters["goal_ms"] = kGoalCallMs;
}

// An open for control refused because another controller holds the camera (a
// handle of the bench's own: the camera sees only another socket).
void BM_OpenHeldElsewhere(benchmark::State& state)
{
    YV_CC_SetVirtualCameraEnabled(false);
    FakeGvCamera fake;
    YV_CC_DEVICE_INFO info{};
    QString why;
    void* holder = nullptr;
    void* h = nullptr;
    if (!fake.start("TQHELDBM", &info, &why) || YV_CC_CreateHandle(&holder, &info) != YV_OK
        || YV_CC_OpenDevice(holder, YV_ACCESS_Control, 0) != YV_OK || YV_CC_CreateHandle(&h, &info) != YV_OK) {
        state.SkipWithError(qPrintable("no fake camera: " + why));
        return;
    }
    double worst = 0;
    for (auto _ : state) {
        const Clock::time_point t = Clock::now();
        const int code = YV_CC_OpenDevice(h, YV_ACCESS_Exclusive, 0);
        const double ms = msBetween(t, Clock::now());
        if (code != YV_E_BUSY) {
            state.SkipWithError("the open was not refused as busy");
            break;
        }
        worst = std::max(worst, ms);
        state.SetIterationTime(ms / 1000.0);
    }
    YV_CC_DestroyHandle(h);
    YV_CC_DestroyHandle(holder);
    state.counters["refused_worst_ms"] = worst;
    state.counters["goal_ms"] = 1000;
}

} // namespace

BENCHMARK(BM_OpenHeldElsewhere)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerLoss)
    ->ArgName("streaming")
    ->Arg(kStreaming)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerLoss)->ArgName("waiting")->Arg(kWaiting)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerLoss)->ArgName("idle")->Arg(kIdle)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PluginLoss)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
// Right at the kill, and 1.5 s after it.
void callDelays(benchmark::internal::Benchmark* b)
{
    b->ArgName("delay_ms")->Arg(0)->Arg(1500)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_LayerCallsAfterKill)->Apply(callDelays);
BENCHMARK(BM_PluginCallsAfterKill)->Apply(callDelays);
BENCHMARK(BM_ReleaseLostCamera)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Discovery broadcasts stay inside a namespace of the bench's own.
    QString why;
    const bool inside = NetnsProcess::permitted(&why) && NetnsProcess::enterFresh(&why);
    QCoreApplication app(argc, argv); // QProcess of the fake camera
    if (!inside) {
        std::fprintf(stderr, "no network namespace: %s\n", qPrintable(why));
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("TQLV_SOURCE_DIR"))
        qputenv("TQLV_SOURCE_DIR", TQLV_SOURCE_DIR);
    if (qEnvironmentVariableIsEmpty("TQLV_BIN_DIR"))
        qputenv("TQLV_BIN_DIR", TQLV_BIN_DIR);
    QTemporaryDir root; // the plug-in's log and settings
    qputenv("TQLV_ROOT", root.path().toLocal8Bit());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
