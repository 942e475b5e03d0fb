// Frames per second that a grabbing camera task receives while it renders into
// an offscreen widget, next to plain Aravis pop/push on the same virtual camera
// at its maximum rate, and the CPU time per frame of the task's own work (its
// pool threads: grab loop, save loop, render loop). Rounds of the two paths
// alternate (ABBA), so that load on a shared machine falls on both alike.

// GLib's headers name struct members "signals": they go before Qt's keywords.
#include "GrabComparison.h"

#include "ClientShutdown.h"
#include "QCameraTask.h"
#include "StructDeviceInfo.h"
#include "VirtualCamera.h"
#include "YVCameraControl.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace grabcompare;

namespace {

const std::vector<Format> kFormats = {
    {"1920x1080_Mono8", 1920, 1080, YV_PIXEL_Mono8},
    {"1920x1080_BayerRG8", 1920, 1080, YV_PIXEL_BayerRG8},
};
// The grab loop keeps two SDK frames out (the current one and the one it frees on
// the next pass); with two more buffers the camera has as many free as the baseline.
const unsigned kTaskHeldFrames = 2;
QCameraTask* g_task = nullptr;
void* g_side = nullptr; // monitor handle that configures the camera
std::shared_ptr<VirtualCamera> g_camera;

// Serves the widget's events for a while; the thread sleeps when there are none.
void spin(qint64 ms)
{
    QEventLoop loop;
    QTimer::singleShot(int(ms), &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_Task(benchmark::State& state, const Format& fmt)
{
    if (!configure(g_side, fmt) || g_task->StartGrabbing() != 0) {
        state.SkipWithError("cannot start the task");
        return;
    }
    QElapsedTimer warmup;
    warmup.start();
    while (g_task->GetFrameCount() < kWarmupFrames && warmup.elapsed() < 5000)
        spin(5);
    for (auto _ : state) {
        const unsigned first = g_task->GetFrameCount();
        RoundClock clock;
        spin(kRoundMs);
        clock.finish(state, std::string(fmt.name) + "/task", double(g_task->GetFrameCount() - first));
    }
    g_task->StopGrabbing();
}

bool openCamera(QCameraTask** task)
{
    YV_DEVICE_LIST list{};
    if (YV_CC_EnumDevices(YV_ENUM_MASK_GIGE_USB, &list) != YV_OK)
        return false;
    for (unsigned i = 0; i < list.nDeviceNum; ++i) {
        if (!VirtualCamera::isVirtual(list.pDeviceInfo[i]))
            continue;
        StructDeviceInfo record;
        record.nCameraID = 1;
        record.stDevInfo = *list.pDeviceInfo[i];
        *task = new QCameraTask(1, record);
        int code = YV_OK;
        return (*task)->ConnectCamera(YV_ACCESS_Exclusive) == 0
            && YV_CC_CreateHandle(&g_side, &record.stDevInfo) == YV_OK
            && YV_CC_OpenDevice(g_side, YV_ACCESS_Monitor, 0) == YV_OK && (g_camera = VirtualCamera::acquire(&code));
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    qputenv("TQLV_ROOT", root.path().toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!openCamera(&g_task)) {
        std::fprintf(stderr, "cannot open the virtual camera\n");
        return 1;
    }
    QWidget window;
    window.resize(1920, 1080);
    window.show();
    g_task->SetDisplayWnd(window.winId());
    if (g_task->SetImageNodeNum(kBuffers + kTaskHeldFrames) != 0)
        std::fprintf(stderr, "the task keeps the layer's buffer count\n");

    registerRounds(kFormats, BM_Task,
        [](benchmark::State& state, const Format& fmt) { runAravis(state, fmt, g_side, g_camera->device()); });
    benchmark::RunSpecifiedBenchmarks();
    printSummary("Camera task (rendering offscreen)", "task's own work per frame (pool threads)", kFormats);
    benchmark::Shutdown();

    delete g_task;
    g_camera.reset();
    YV_CC_DestroyHandle(g_side);
    ClientShutdown::run();
    return 0;
}
