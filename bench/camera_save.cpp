// Sustained save rate of the camera task's image writers for a 1920x1080 Mono8
// frame of the virtual camera, as BMP and as raw bytes, into a tmpfs folder,
// next to plain open/write/close of the same bytes into the same folder. The
// three run in alternating rounds so that load on a shared machine falls on all
// alike; the summary gives medians and the ratios of each round to its baseline.
#include "ClientShutdown.h"
#include "QCameraTask.h"
#include "QFunction.h"
#include "QLocalCfg.h"
#include "StructDeviceInfo.h"
#include "VirtualCameraSide.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

const int kWidth = 1920;
const int kHeight = 1080;
const int kRounds = 7;
const int kNames = 8; // files are overwritten in turn, so tmpfs use stays flat
const int kImageBmp = 0;
const int kImageRaw = 2;

QString g_folder;
QCameraTask* g_task = nullptr;
void* g_side = nullptr;
std::vector<unsigned char> g_frame;
std::map<std::string, std::vector<double>> g_fps;

// One triggered full-size frame that stays the task's current frame.
bool startCamera()
{
    YV_CC_DEVICE_INFO info = VirtualCameraSide::device();
    if (YV_CC_CreateHandle(&g_side, &info) != YV_OK || YV_CC_OpenDevice(g_side, YV_ACCESS_Monitor, 0) != YV_OK)
        return false;
    if (YV_CC_SetIntValueEx(g_side, "Width", kWidth) != YV_OK || YV_CC_SetIntValueEx(g_side, "Height", kHeight) != YV_OK
        || YV_CC_SetEnumValue(g_side, "PixelFormat", YV_PIXEL_Mono8) != YV_OK
        || YV_CC_SetEnumValue(g_side, "TriggerMode", 1) != YV_OK)
        return false;
    StructDeviceInfo record;
    record.nCameraID = 1;
    record.stDevInfo = info;
    g_task = new QCameraTask(1, record);
    if (g_task->ConnectCamera(YV_ACCESS_Exclusive) != 0 || g_task->StartGrabbing() != 0
        || YV_CC_SetCommandValue(g_side, "TriggerSoftware") != YV_OK)
        return false;
    for (int i = 0; i < 500 && g_task->GetFrameCount() == 0; ++i)
        QThread::msleep(10);
    g_frame.resize(size_t(kWidth) * kHeight * 4 + 256);
    if (!g_task->GetCurrentFrameData(g_frame.data(), unsigned(g_frame.size())))
        return false;
    g_frame.resize(size_t(kWidth) * kHeight);
    return true;
}

void finishRound(benchmark::State& state, const std::string& key, double seconds)
{
    if (seconds <= 0)
        return;
    const double fps = double(state.iterations()) / seconds;
    state.counters["fps"] = fps;
    state.counters["MB_per_s"] = fps * double(g_frame.size()) / 1e6;
    g_fps[key].push_back(fps);
}

void BM_TaskSave(benchmark::State& state, int nImageType, const char* key)
{
    const QString ext = nImageType == kImageBmp ? QStringLiteral("bmp") : QStringLiteral("raw");
    int i = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const QString path = QStringLiteral("%1/%2_%3.%4").arg(g_folder, QLatin1String(key)).arg(i++ % kNames).arg(ext);
        if (g_task->SaveCurrentFrame(path, nImageType, false) != 0) {
            state.SkipWithError("SaveCurrentFrame failed");
            return;
        }
    }
    finishRound(state, key, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

// The least any saver does: the frame's bytes into a new file.
void BM_PlainWrite(benchmark::State& state)
{
    int i = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const QByteArray path = QFile::encodeName(QStringLiteral("%1/plain_%2.raw").arg(g_folder).arg(i++ % kNames));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const bool ok = fd >= 0 && ::write(fd, g_frame.data(), g_frame.size()) == ssize_t(g_frame.size());
        if (fd >= 0)
            ::close(fd);
        if (!ok) {
            state.SkipWithError("write failed");
            return;
        }
    }
    finishRound(state, "write", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

void registerRounds()
{
    // Fixed iteration counts (about 0.3 s each): one run per round, so round k of each path pairs up.
    for (int r = 0; r < kRounds; ++r) {
        benchmark::RegisterBenchmark("PlainWrite/1920x1080_Mono8", BM_PlainWrite)->Iterations(300)->UseRealTime();
        benchmark::RegisterBenchmark("TaskSave/BMP/1920x1080_Mono8", BM_TaskSave, kImageBmp, "bmp")
            ->Iterations(100)
            ->UseRealTime();
        benchmark::RegisterBenchmark("TaskSave/raw/1920x1080_Mono8", BM_TaskSave, kImageRaw, "raw")
            ->Iterations(200)
            ->UseRealTime();
    }
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void printSummary()
{
    const std::vector<double>& base = g_fps["write"];
    std::printf("\nSaves of one 1920x1080 Mono8 frame into tmpfs (%s): medians of %d rounds;\n"
                "ratio = median of (saver / plain write) of rounds run back to back\n",
        qPrintable(g_folder), kRounds);
    std::printf("%-12s %12s %12s %8s\n", "path", "frames/s", "write fps", "ratio");
    for (const char* key : {"bmp", "raw"}) {
        const std::vector<double>& v = g_fps[key];
        std::vector<double> ratios;
        for (size_t k = 0; k < v.size() && k < base.size(); ++k)
            if (base[k] > 0)
                ratios.push_back(v[k] / base[k]);
        std::printf("%-12s %12.1f %12.1f %8.3f\n", key, median(v), median(base), median(ratios));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a tmpfs at /dev/shm, root mounts one in a private mount namespace, before any thread starts.
    QString tmpfsBase = QStringLiteral("/dev/shm");
    QTemporaryDir mountPoint;
    if (QStorageInfo(tmpfsBase).fileSystemType() != "tmpfs") {
        if (geteuid() != 0 || unshare(CLONE_NEWNS) != 0
            || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || mount("tmpfs", QFile::encodeName(mountPoint.path()).constData(), "tmpfs", 0, "size=256m") != 0) {
            std::fprintf(stderr, "no tmpfs folder: /dev/shm is not one and mounting needs root\n");
            return 1;
        }
        tmpfsBase = mountPoint.path();
    }
    QApplication app(argc, argv);
    QTemporaryDir root;
    qputenv("TQLV_ROOT", root.path().toUtf8());
    QLocalCfg::GetInstance();
    QFunction::GetInstance();
    QTemporaryDir folder(tmpfsBase + QStringLiteral("/camera_save_XXXXXX"));
    g_folder = folder.path();
    if (!folder.isValid() || !startCamera()) {
        std::fprintf(stderr, "cannot set up the virtual camera or the tmpfs folder\n");
        return 1;
    }
    registerRounds();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    delete g_task;
    YV_CC_SetEnumValue(g_side, "TriggerMode", 0);
    YV_CC_DestroyHandle(g_side);
    ClientShutdown::run();
    return 0;
}
