// Time from a reported device loss to a camera that can be opened again: stop,
// close and destroy of a handle whose GigE Vision camera (the fake camera
// process on 127.0.0.1) was killed mid-grab. Goal: at most 0.5 s. Each
// iteration starts and kills a camera process; only the three calls are timed.
#include "FakeGvCamera.h"
#include "YVCameraControl.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

void onException(unsigned int msg, void* user)
{
    if (msg == YV_EXCEPTION_DEV_DISCONNECT)
        static_cast<std::atomic<bool>*>(user)->store(true);
}

void BM_ReleaseLostCamera(benchmark::State& state)
{
    YV_CC_SetVirtualCameraEnabled(false);
    for (auto _ : state) {
        FakeGvCamera fake;
        YV_CC_DEVICE_INFO info{};
        QString why;
        void* h = nullptr;
        std::atomic<bool> lost{false};
        if (!fake.start("TQLOSTBM", &info, &why) || YV_CC_CreateHandle(&h, &info) != YV_OK
            || YV_CC_OpenDevice(h, YV_ACCESS_Control, 0) != YV_OK) {
            state.SkipWithError(qPrintable("no fake camera: " + why));
            break;
        }
        YV_CC_RegisterExceptionCallBack(h, onException, &lost);
        YV_CC_StartGrabbing(h);
        YV_FRAME_OUT frame{};
        if (YV_CC_GetImageBuffer(h, &frame, 3000) == YV_OK)
            YV_CC_FreeImageBuffer(h, &frame);
        fake.kill();
        while (!lost)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto t0 = std::chrono::steady_clock::now();
        YV_CC_StopGrabbing(h);
        YV_CC_CloseDevice(h);
        YV_CC_DestroyHandle(h);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}

} // namespace

BENCHMARK(BM_ReleaseLostCamera)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // QProcess of the fake camera
    if (qEnvironmentVariableIsEmpty("TQLV_SOURCE_DIR"))
        qputenv("TQLV_SOURCE_DIR", TQLV_SOURCE_DIR);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
