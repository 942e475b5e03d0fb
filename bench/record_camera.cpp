// A recording as the client makes one: the virtual camera streaming 2448 x 2048 at 25 fps
// through the camera task into its save/record loop and the media library, Mono8 and
// BayerRG8, into AVI (MPEG-4) and MP4 (H.264), for 20 s each, the whole process on two
// cores. For each recording: frames the camera sent (block ids) and the task took in
// during it, frames the loop was fed, frames in the file as FFmpeg decodes it back, frames
// dropped on the way, the file's length against the wall time recorded, and the process's
// CPU, beside the goal (no frame dropped, 25 fps written) and beside the ffmpeg program
// encoding frames of the same camera with the same settings on the same cores right after.
#include "ClientShutdown.h"
#include "FfmpegRecording.h"
#include "FrameSaveLoop.h"
#include "QCameraTask.h"
#include "QDataProcessManager.h"
#include "QFrameBufManager.h"
#include "QFunction.h"
#include "QLocalCfg.h"
#include "StructDeviceInfo.h"
#include "VideoReadBack.h"
#include "VirtualCameraSide.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <QDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

const int kWidth = 2448;
const int kHeight = 2048;
const float kFrameRate = 25.0f;
const int kSeconds = 20;
const int kCores = 2;
const int kRounds = 2;
const int kGopSize = 25; // the recorder's key-frame spacing
const int kBaselineFrames = 100;
const int kSamples = 8; // camera frames the baseline feeds in turn

struct Figures {
    std::string name;
    int sent = 0; // block ids the camera numbered during the recording
    int received = 0; // frames the task took in meanwhile
    int fed = 0; // frames the save loop took for the recording (written or dropped)
    int dropped = 0; // frames the pool overwrote before the loop took them
    int inFile = 0;
    double wall = 0; // start of the recording to the first step of its stop
    double fileSeconds = 0;
    double fileRate = 0;
    double cpu = 0; // process CPU seconds per wall second
    double ffmpegFps = 0;
    bool clean = false;
    std::vector<std::pair<double, std::string>> threads; // CPU ms per fed frame, thread
};

QString g_folder;
void* g_side = nullptr;
std::vector<Figures> g_results;

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// CPU seconds of each thread of the process by thread id, with its name.
std::map<int, std::pair<double, std::string>> threadCpu()
{
    std::map<int, std::pair<double, std::string>> out;
    static const double tick = double(sysconf(_SC_CLK_TCK));
    for (const QString& tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const int open = line.indexOf('('), close = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (open < 0 || close < open || fields.size() < 13)
            continue;
        // utime and stime: fields 14 and 15 of the line, 12 and 13 after the name.
        out[tid.toInt()] = {(fields[11].toDouble() + fields[12].toDouble()) / tick,
            line.mid(open + 1, close - open - 1).toStdString()};
    }
    return out;
}


// Keeps the GUI thread's events going, as the client's would.
void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        waitMs(5);
    return done();
}

bool setUpCamera(unsigned pixelFormat)
{
    return YV_CC_SetEnumValue(g_side, "TriggerMode", 0) == YV_OK
        && YV_CC_SetIntValueEx(g_side, "Width", kWidth) == YV_OK && YV_CC_SetIntValueEx(g_side, "Height", kHeight) == YV_OK
        && YV_CC_SetEnumValue(g_side, "PixelFormat", pixelFormat) == YV_OK
        && YV_CC_SetBoolValue(g_side, "AcquisitionFrameRateEnable", true) == YV_OK
        && YV_CC_SetFloatValue(g_side, "AcquisitionFrameRate", kFrameRate) == YV_OK;
}

unsigned blockId(QCameraTask& task)
{
    YV_FRAME_OUT_INFO info{};
    return task.GetFrameSpecInfo(&info) ? info.nFrameNum : 0;
}

// One recording of kSeconds through a fresh task, as the client starts and stops one.
bool record(unsigned pixelFormat, int type, Figures& f, std::string& error)
{
    if (!setUpCamera(pixelFormat)) {
        error = "cannot set the virtual camera up";
        return false;
    }
    StructDeviceInfo device;
    device.nCameraID = 1;
    device.stDevInfo = VirtualCameraSide::device();
    QCameraTask task(1, device);
    if (task.ConnectCamera(YV_ACCESS_Exclusive) != 0 || task.StartGrabbing() != 0) {
        error = "cannot open or start the camera";
        return false;
    }
    // The recording takes the measured rate; the first seconds settle it.
    waitFor([&] { return task.GetActualFrameRate() > kFrameRate * 0.9f; }, 10000);
    waitMs(1000);
    std::vector<std::vector<uint8_t>> samples;
    std::vector<unsigned char> buffer(size_t(kWidth) * kHeight * 4 + QCameraTask::kFrameInfoSize);
    for (int i = 0; i < kSamples; ++i) {
        const unsigned n = task.GetFrameCount();
        if (waitFor([&] { return task.GetFrameCount() > n; }, 2000)
            && task.GetCurrentFrameData(buffer.data(), unsigned(buffer.size())))
            samples.emplace_back(buffer.begin(), buffer.begin() + ptrdiff_t(kWidth) * kHeight);
    }
    const QString path
        = QStringLiteral("%1/camera.%2").arg(g_folder, type == QDataProcessManager::RecordAvi ? "avi" : "mp4");
    QFile::remove(path);
    const unsigned id0 = blockId(task);
    const unsigned count0 = task.GetFrameCount();
    const double cpu0 = cpuSeconds();
    const auto threads0 = threadCpu();
    QElapsedTimer wall;
    wall.start();
    if (task.StartRecord(path, type) != 0) {
        error = "StartRecord failed";
        return false;
    }
    waitMs(kSeconds * 1000);
    task.FinishQueuedFrames(true);
    f.wall = double(wall.nsecsElapsed()) / 1e9;
    f.sent = int(FrameSaveLoop::FramesBetween(id0, blockId(task)));
    f.received = int(task.GetFrameCount() - count0);
    waitFor([&] { return !task.IsFinishingQueuedFrames(true); }, 60000);
    FrameBufUsage usage{0, 0, 0};
    task.GetRecordCounters(&usage);
    // Before the stop ends the encoder's threads.
    const auto threads1 = threadCpu();
    const int stop = task.StopRecord();
    f.cpu = (cpuSeconds() - cpu0) / (double(wall.nsecsElapsed()) / 1e9);
    task.StopGrabbing();
    task.DisConnectCamera();
    if (stop != 0) {
        error = "StopRecord failed";
        return false;
    }
    // The baseline on the same cores, the camera stopped.
    const bool avi = type == QDataProcessManager::RecordAvi;
    const uint32_t kbit = uint32_t(QDataProcessManager::GetRecordBitRate(QLocalCfg::GetInstance()->GetVideoQuality()));
    QElapsedTimer ffmpeg;
    ffmpeg.start();
    if (!FfmpegRecording::record(pixelFormat == YV_PIXEL_Mono8, avi, kWidth, kHeight, kbit, kGopSize, samples,
            kBaselineFrames, (g_folder + (avi ? "/ffmpeg.avi" : "/ffmpeg.mp4")).toStdString())) {
        error = "the ffmpeg program failed (is it installed?)";
        return false;
    }
    f.ffmpegFps = kBaselineFrames / (double(ffmpeg.nsecsElapsed()) / 1e9);
    f.fed = usage.nTaken + usage.nOverwritten;
    f.dropped = usage.nOverwritten;
    for (const auto& t : threads1) {
        const auto before = threads0.find(t.first);
        const double ms = (t.second.first - (before == threads0.end() ? 0.0 : before->second.first)) * 1000.0;
        if (f.fed > 0 && ms / f.fed >= 0.5)
            f.threads.push_back({ms / f.fed, t.second.second + (before == threads0.end() ? " (new)" : "")});
    }
    std::sort(f.threads.rbegin(), f.threads.rend());
    const VideoReadBack video = VideoReadBack::read(path);
    QFile::remove(path);
    f.inFile = video.frames;
    f.fileSeconds = video.seconds;
    f.fileRate = video.rate;
    f.clean = video.clean;
    return true;
}

void BM_RecordCamera(benchmark::State& state, unsigned pixelFormat, int type, const char* name)
{
    Figures f;
    f.name = name;
    for (auto _ : state) {
        std::string error;
        if (!record(pixelFormat, type, f, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.counters["sent"] = f.sent;
    state.counters["fed"] = f.fed;
    state.counters["in_file"] = f.inFile;
    state.counters["dropped"] = f.fed - f.inFile;
    state.counters["fps_written"] = f.inFile / f.wall;
    state.counters["ffmpeg_fps"] = f.ffmpegFps;
    state.counters["goal_fps"] = kFrameRate;
    state.counters["goal_dropped"] = 0;
    g_results.push_back(f);
}

void registerRounds()
{
    struct Case {
        const char* name;
        unsigned format;
        int type;
    };
    static const Case cases[] = {
        {"Mono8 AVI/MPEG-4", YV_PIXEL_Mono8, QDataProcessManager::RecordAvi},
        {"Mono8 MP4/H.264", YV_PIXEL_Mono8, QDataProcessManager::RecordMp4},
        {"BayerRG8 AVI/MPEG-4", YV_PIXEL_BayerRG8, QDataProcessManager::RecordAvi},
        {"BayerRG8 MP4/H.264", YV_PIXEL_BayerRG8, QDataProcessManager::RecordMp4},
    };
    for (int r = 0; r < kRounds; ++r)
        for (const Case& c : cases) {
            const std::string id = std::string("RecordCamera/") + c.name + "/2448x2048@25";
            benchmark::RegisterBenchmark(id.c_str(), BM_RecordCamera, c.format, c.type, c.name)
                ->Iterations(1)
                ->Unit(benchmark::kSecond)
                ->UseRealTime();
        }
}

void printSummary(int cores)
{
    std::printf("\nRecordings of the virtual camera, 2448x2048 at 25 fps, %d s each, on %d cores.\n"
                "sent: block ids the camera numbered; taken: frames the task took in; fed: frames the\n"
                "save loop took for the recording; dropped: fed but not in the file; cpu: process CPU\n"
                "seconds per second; ms/frame: process CPU per fed frame; ffmpeg: frames per second the\n"
                "ffmpeg program encodes of this camera's frames on the same cores just after. Goal: 0 dropped, 25 fps written, the file as long as the wall time.\n",
        kSeconds, cores);
    std::printf("%-20s %5s %5s %5s %7s %7s %4s %6s %4s %6s %6s %5s %8s %6s %5s\n", "recording", "sent", "taken", "fed",
        "in file", "dropped", "goal", "fps", "goal", "wall s", "file s", "cpu", "ms/frame", "ffmpeg", "clean");
    for (const Figures& f : g_results)
        std::printf("%-20s %5d %5d %5d %7d %7d %4d %6.2f %4.0f %6.2f %6.2f %5.2f %8.1f %6.1f %5s\n", f.name.c_str(), f.sent,
            f.received, f.fed, f.inFile, f.fed - f.inFile, 0, f.inFile / f.wall, double(kFrameRate), f.wall,
            f.fileSeconds, f.cpu, f.fed > 0 ? f.cpu * f.wall * 1000.0 / f.fed : 0.0, f.ffmpegFps, f.clean ? "yes" : "no");
    std::printf("\nCPU ms per fed frame of each thread above 0.5 ms (new: started with the recording)\n");
    for (const Figures& f : g_results) {
        std::printf("%-20s", f.name.c_str());
        for (const auto& t : f.threads)
            std::printf(" %s %.1f;", t.second.c_str(), t.first);
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Before any thread starts, so that the camera's, the loop's and the encoder's follow.
    const int cores = FfmpegRecording::useCores(kCores);
    QApplication app(argc, argv);
    QTemporaryDir root;
    qputenv("TQLV_ROOT", root.path().toUtf8());
    QLocalCfg::GetInstance();
    QFunction::GetInstance();
    QTemporaryDir folder;
    g_folder = folder.path();
    YV_CC_DEVICE_INFO info = VirtualCameraSide::device();
    if (!folder.isValid() || YV_CC_CreateHandle(&g_side, &info) != YV_OK
        || YV_CC_OpenDevice(g_side, YV_ACCESS_Monitor, 0) != YV_OK) {
        std::fprintf(stderr, "cannot open the virtual camera\n");
        return 1;
    }
    registerRounds();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary(cores);
    YV_CC_DestroyHandle(g_side);
    ClientShutdown::run();
    return 0;
}
