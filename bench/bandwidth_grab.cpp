// Frames per second that the bandwidth manager's grab loop counts on the
// virtual camera at its maximum rate (1920x1080 Mono8), next to plain Aravis
// pop/push on the same camera, and the CPU time per frame of both. The camera
// is opened from its own block: nothing is enumerated.

// GLib's headers name struct members "signals": they go before Qt's keywords.
#include "GrabComparison.h"

#include "BandwidthCameraTask.h"
#include "VirtualCamera.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

using namespace grabcompare;

namespace {

const std::vector<Format> kFormats = {{"1920x1080_Mono8", 1920, 1080, YV_PIXEL_Mono8}};
// The grab loop keeps two SDK frames out (the latest and the one it frees on
// the next pass); with two more buffers the camera has as many free as the baseline.
const unsigned kTaskHeldFrames = 2;

bwm::BandwidthCameraTask* g_task = nullptr;
void* g_side = nullptr; // monitor handle that configures the camera
std::shared_ptr<VirtualCamera> g_camera;

void BM_Task(benchmark::State& state, const Format& fmt)
{
    if (!configure(g_side, fmt) || g_task->StartGrabbing() != 0) {
        state.SkipWithError("cannot start the task");
        return;
    }
    QElapsedTimer warmup;
    warmup.start();
    while (g_task->frameCount() < kWarmupFrames && warmup.elapsed() < 5000)
        QThread::msleep(5);
    for (auto _ : state) {
        const unsigned first = g_task->frameCount();
        RoundClock clock;
        QThread::msleep(kRoundMs);
        clock.finish(state, std::string(fmt.name) + "/task", double(g_task->frameCount() - first));
    }
    g_task->StopGrabbing();
}

bool openCamera()
{
    YV_CC_DEVICE_INFO block{};
    VirtualCamera::fillDeviceInfo(&block);
    g_task = new bwm::BandwidthCameraTask(1, block);
    int code = YV_OK;
    return g_task->ConnectCamera(YV_ACCESS_Exclusive) == 0 && g_task->SetImageNodeNum(kBuffers + kTaskHeldFrames) == 0
        && YV_CC_CreateHandle(&g_side, &block) == YV_OK && YV_CC_OpenDevice(g_side, YV_ACCESS_Monitor, 0) == YV_OK
        && (g_camera = VirtualCamera::acquire(&code));
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir root;
    qputenv("TQLV_ROOT", root.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!openCamera()) {
        std::fprintf(stderr, "cannot open the virtual camera\n");
        return 1;
    }
    registerRounds(kFormats, BM_Task,
        [](benchmark::State& state, const Format& fmt) { runAravis(state, fmt, g_side, g_camera->device()); });
    benchmark::RunSpecifiedBenchmarks();
    printSummary("Bandwidth grab loop", "grab loop per frame (pool threads)", kFormats);
    benchmark::Shutdown();

    delete g_task;
    g_camera.reset();
    YV_CC_DestroyHandle(g_side);
    return 0;
}
