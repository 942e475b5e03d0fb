// CPU per camera frame of the client's live view beside arv-viewer-0.8, the
// viewer a vision engineer on Linux would take instead. Each streams its own
// arv-fake-gv-camera-0.8 (our description) at the far end of a namespace pair
// of its own, both on one private X server, the pictures at the same size on
// screen. Width, Height and PixelFormat are set through Aravis before either
// viewer opens its camera. Both stream at once; each round reads both
// processes' CPU time from /proc over the same interval (in alternating order),
// and the frames from the bytes their host ends received. Also the idle cost
// with the camera open and not grabbing, CPU and wake-ups by thread. CPU time
// is each thread's schedstat (exact), wake-ups its voluntary context switches.
// With TQLV_BENCH_FOUR=1 the client then shows four fakes (each on an address
// of its own at its pair's camera end) in its 2 x 2 layout, stored as a user's
// choice before it starts, all streaming 512 x 512 Mono8: CPU per camera frame
// beside the one-camera figures of the same run.
//
// Needs root (namespaces). TQLV_BENCH_SECONDS sets the measured seconds per
// size (20), TQLV_BENCH_FORMATS a comma list of sizes to run ("512x512_Mono8"),
// TQLV_BENCH_IDLE_SECONDS the idle measurement (10).
// GLib's headers name struct members "signals": Aravis comes before Qt.
#include <arv.h>

#include "ClientJourney.h"
#include "NetnsPair.h"
#include "NetnsProcess.h"
#include "PeerProcess.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QSettings>
#include <QThread>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

struct Format {
    const char* name;
    int width;
    int height;
    const char* pixelFormat;
};

const Format kFormats[] = {
    {"512x512_Mono8", 512, 512, "Mono8"},
    {"1024x768_Mono8", 1024, 768, "Mono8"},
    {"2048x2048_Mono8", 2048, 2048, "Mono8"},
    {"512x512_BayerRG8", 512, 512, "BayerRG8"},
    {"1024x768_BayerRG8", 1024, 768, "BayerRG8"},
    {"2048x2048_BayerRG8", 2048, 2048, "BayerRG8"},
};

const double kFrameRate = 25.0;
const int kRounds = 4;
const int kWarmupMs = 3000;
const int kIdleMs = 10000;
// Ethernet, IPv4, UDP and GVSP headers of each stream packet.
const int kPacketHeaderBytes = 14 + 20 + 8 + 8;
const char* const kViewer = "/usr/bin/arv-viewer-0.8";
const char* const kClientSerial = "BNCHTQ01";
const char* const kViewerSerial = "BNCHAV01";
// The client's window is centred on the screen; arv-viewer's sits left of it.
const QSize kScreen(3000, 1100);
// arv-viewer's video page: its header bar and status line around the picture, and its
// window's frame.
const int kViewerChromeHeight = 81;
const int kViewerChromeWidth = 10;
// Offsets in arv-viewer's window: the second camera row (the first is Aravis's own
// "Fake" interface) and the play button once a row is selected.
const QPoint kViewerSecondRow(117, 117);
const QPoint kViewerPlay(78, 277);
// The four cameras of the 2 x 2 run at the camera end of the client's pair; the
// first is the one-camera run's.
const int kFour = 4;
const char* const kFourAddresses[kFour] = {NetnsPair::kCameraAddress, "10.213.7.11", "10.213.7.12", "10.213.7.13"};
const char* const kFourSerials[kFour] = {kClientSerial, "BNCHTQ02", "BNCHTQ03", "BNCHTQ04"};
// Device-list rows of the fakes: below the virtual camera, under their adapter's row.
const int kFakeRowPitch = 22;
// A camera's cell shows its title bar above the picture.
const int kCellTitleHeight = 26;

struct Sample {
    double cpuSeconds = 0;
    double frames = 0;
    double packets = 0;
    double seconds = 0;
    double wakeups = 0;
    QMap<QString, double> threads; // CPU seconds by thread name (the pool's threads share one)
    QMap<QString, double> threadWakeups;
};

struct Result {
    QString name;
    Sample client;
    Sample viewer;
    QSize clientShown;
    QSize viewerShown;
    // Pictures the client's view (each cell's, on average) showed per second.
    double clientShownFps = 0;
    // The four-camera run: client is its sample, viewer the one-camera run's.
    double oneCameraClientMs = 0;
    bool ran = false;
};

std::vector<Result>& results()
{
    static std::vector<Result> all;
    return all;
}
Sample g_idleClient;
Sample g_idleViewer;

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One thread's counters: exact time on a CPU (schedstat, not the stat file's
// 10 ms ticks) and the times it went to sleep of its own accord, each one a
// wake-up to come.
struct ThreadCounters {
    QString name;
    double cpuSeconds = 0;
    double wakeups = 0;
};

QMap<qint64, ThreadCounters> threadCounters(qint64 pid)
{
    QMap<qint64, ThreadCounters> byTid;
    const QString base = QString("/proc/%1/task").arg(pid);
    for (const QString& tid : QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString dir = base + "/" + tid;
        const QByteArray schedstat = readFile(dir + "/schedstat");
        if (schedstat.isEmpty())
            continue; // ended meanwhile
        ThreadCounters t;
        t.name = QString::fromLocal8Bit(readFile(dir + "/comm").trimmed());
        t.cpuSeconds = schedstat.split(' ').value(0).toDouble() / 1e9;
        const QByteArray status = readFile(dir + "/status");
        const QByteArray key = "\nvoluntary_ctxt_switches:";
        const int at = status.indexOf(key);
        if (at >= 0)
            t.wakeups = status.mid(at + key.size(), status.indexOf('\n', at + 1) - at - key.size()).trimmed().toDouble();
        byTid[tid.toLongLong()] = t;
    }
    return byTid;
}

// Bytes and packets the host end of a pair received.
struct Received {
    double bytes = 0;
    double packets = 0;
};

Received received(const QString& hostNamespace)
{
    QProcess ip;
    ip.start("ip", {"-n", hostNamespace, "-s", "-j", "link", "show", "dev", "veth1"});
    ip.waitForFinished(10000);
    const QJsonObject rx
        = QJsonDocument::fromJson(ip.readAllStandardOutput()).array().at(0).toObject()["stats64"].toObject()["rx"].toObject();
    return {rx["bytes"].toDouble(), rx["packets"].toDouble()};
}

// One viewer's figures since the last call.
class Meter
{
public:
    Meter(qint64 pid, const QString& hostNamespace, int frameBytes)
        : m_pid(pid)
        , m_namespace(hostNamespace)
        , m_frameBytes(frameBytes)
    {
    }
    void start()
    {
        m_threads = threadCounters(m_pid);
        m_received = received(m_namespace);
        m_timer.start();
    }
    void stop(Sample& into)
    {
        // By thread id: a thread that started meanwhile counts from nothing.
        const QMap<qint64, ThreadCounters> threads = threadCounters(m_pid);
        for (auto it = threads.begin(); it != threads.end(); ++it) {
            const ThreadCounters before = m_threads.value(it.key());
            const double cpu = it->cpuSeconds - before.cpuSeconds;
            const double wakeups = it->wakeups - before.wakeups;
            into.cpuSeconds += cpu;
            into.wakeups += wakeups;
            into.threads[it->name] += cpu;
            into.threadWakeups[it->name] += wakeups;
        }
        const Received now = received(m_namespace);
        const double packets = now.packets - m_received.packets;
        into.packets += packets;
        into.frames += (now.bytes - m_received.bytes - packets * kPacketHeaderBytes) / m_frameBytes;
        into.seconds += m_timer.elapsed() / 1000.0;
    }

private:
    qint64 m_pid;
    QString m_namespace;
    int m_frameBytes;
    QMap<qint64, ThreadCounters> m_threads;
    Received m_received;
    QElapsedTimer m_timer;
};

void spin(int ms)
{
    JourneyDriver::waitFor([] { return false; }, ms, 50);
}

// Pictures a screen area shows per second: changes of its middle row between
// grabs a few milliseconds apart, outside the measured rounds.
double shownFps(const JourneyDriver& driver, const QRect& area, int ms = 2000)
{
    const QRect row(area.left(), area.center().y(), area.width(), 1);
    QImage last = driver.grab(row);
    int changes = 0;
    QElapsedTimer since;
    since.start();
    while (since.elapsed() < ms) {
        QThread::msleep(3);
        const QImage now = driver.grab(row);
        changes += now != last ? 1 : 0;
        last = now;
    }
    return changes * 1000.0 / since.elapsed();
}

// Both meters over the same interval; the order of reading alternates by round.
void measureBoth(Meter& a, Sample& sa, Meter& b, Sample& sb, int ms, bool aFirst)
{
    Meter& first = aFirst ? a : b;
    Meter& second = aFirst ? b : a;
    first.start();
    second.start();
    spin(ms);
    first.stop(aFirst ? sa : sb);
    second.stop(aFirst ? sb : sa);
}

// Runs fn on a thread of its own inside the namespace (empty: this process's), so
// Aravis's sockets and threads are made there.
void inNamespace(const QString& ns, const std::function<void()>& fn)
{
    std::thread worker([&] {
        std::unique_ptr<NetnsPair::Inside> inside;
        if (!ns.isEmpty())
            inside.reset(new NetnsPair::Inside(ns));
        fn();
    });
    worker.join();
}

// Sets the fake's region, format and rate through Aravis; retries while a viewer
// that just ended still holds the camera.
bool configureFake(const QString& ns, const char* address, const Format& format, QString* why)
{
    bool ok = false;
    inNamespace(ns, [&] {
        QElapsedTimer since;
        since.start();
        while (!ok && since.elapsed() < 20000) {
            GError* error = nullptr;
            ArvCamera* camera = arv_camera_new(address, &error);
            if (camera) {
                arv_camera_set_region(camera, 0, 0, format.width, format.height, error ? nullptr : &error);
                arv_camera_set_pixel_format_from_string(camera, format.pixelFormat, error ? nullptr : &error);
                if (!error && arv_camera_is_frame_rate_available(camera, nullptr))
                    arv_camera_set_frame_rate(camera, kFrameRate, &error);
                gint x = 0, y = 0, width = 0, height = 0;
                if (!error)
                    arv_camera_get_region(camera, &x, &y, &width, &height, &error);
                ok = !error && width == format.width && height == format.height;
                g_object_unref(camera);
            }
            if (!ok) {
                *why = QString("%1: %2").arg(address, error ? error->message : "a region other than asked for");
                QThread::msleep(500);
            }
            g_clear_error(&error);
        }
    });
    return ok;
}

// A fake camera at the camera end of a pair; ends with the bench.
class FakeCameraProcess
{
public:
    ~FakeCameraProcess()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(3000);
    }
    bool start(const NetnsPair& pair, const char* serial, QString* why, const char* address = NetnsPair::kCameraAddress)
    {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start("ip",
            {"netns", "exec", pair.camera(), "arv-fake-gv-camera-0.8", "-i", address, "-s", serial, "-g",
                qEnvironmentVariable("TQLV_SOURCE_DIR") + "/platform/camsdk/virtualcam/TQLV_VirtualCamera.xml"});
        if (m_process.waitForStarted(5000))
            return true;
        *why = "arv-fake-gv-camera-0.8 did not start: " + m_process.errorString();
        return false;
    }

private:
    PeerProcess m_process;
};

int bytesPerPixel(const Format&)
{
    return 1; // Mono8 and BayerRG8
}

// The picture's size in arv-viewer's window: its video area, the frame fitted in.
QSize viewerShown(const QRect& window, const Format& format)
{
    const QSize area(window.width() - kViewerChromeWidth, window.height() - kViewerChromeHeight);
    const double scale = std::min(double(area.width()) / format.width, double(area.height()) / format.height);
    return QSize(int(format.width * scale + 0.5), int(format.height * scale + 0.5));
}

class Run
{
public:
    Run()
        : m_client("liveview-vs-aravis", kScreen)
    {
    }

    bool prepare(QString* why)
    {
        if (!m_viewerPair.create(why) || !m_viewerPair.setJumboFrames(why) || !NetnsPair::processPair()->setJumboFrames(why))
            return false;
        if (!m_clientFake.start(*NetnsPair::processPair(), kClientSerial, why)
            || !m_viewerFake.start(m_viewerPair, kViewerSerial, why))
            return false;
        for (int k = 1; k < (fourCameras() ? kFour : 1); ++k) {
            if (!NetnsPair::processPair()->addCameraAddress(kFourAddresses[k], why)
                || !m_moreFakes[k - 1].start(*NetnsPair::processPair(), kFourSerials[k], why, kFourAddresses[k]))
                return false;
        }
        bool skip = false;
        return m_client.prepare(why, &skip, NetnsPair::processPair()->host());
    }

    bool runFormat(const Format& format, bool measureIdle, Result& result, QString* why)
    {
        result.name = format.name;
        JourneyDriver& driver = m_client.driver;
        driver.step(QString("%1: set both cameras through Aravis").arg(format.name));
        // The client's other fakes too: whichever it lists first is the one it opens.
        if (!configureClientFakes(format, why)
            || !configureFake(m_viewerPair.host(), NetnsPair::kCameraAddress, format, why))
            return false;

        driver.joinNamespace(NetnsPair::processPair()->host());
        if (!m_client.launchClient(why))
            return false;
        const int client = m_client.program;
        driver.step("open the fake camera in the client");
        if (!m_client.waitForCamera(ClientJourney::kSecondCamera, 30000)
            || !m_client.openCamera(ClientJourney::kSecondCamera)) {
            *why = driver.failure("the client did not open the fake camera");
            return false;
        }

        driver.step("start arv-viewer and select its camera");
        driver.joinNamespace(m_viewerPair.host());
        const int viewer = driver.launch(kViewer, {}, driver.baseEnvironment(), why);
        if (viewer < 0)
            return false;
        const quint64 list = driver.waitForWindow("^Aravis Viewer$", 30000);
        if (!list) {
            *why = driver.failure("no arv-viewer window");
            return false;
        }
        driver.placeWindow(list, QRect(0, 0, 545, 400));
        // The list fills as discovery answers.
        spin(2000);
        const QPoint origin = driver.windowRect(list).topLeft();
        driver.click(origin + kViewerSecondRow);
        spin(1000);

        const double frameBytes = double(format.width) * format.height * bytesPerPixel(format);
        Meter clientMeter(driver.pid(client), NetnsPair::processPair()->host(), int(frameBytes));
        Meter viewerMeter(driver.pid(viewer), m_viewerPair.host(), int(frameBytes));
        if (measureIdle) {
            driver.step("both cameras open, not grabbing");
            spin(kWarmupMs);
            measureBoth(clientMeter, g_idleClient, viewerMeter, g_idleViewer, idleMs(), true);
        }

        driver.step("start both");
        driver.click(origin + kViewerPlay);
        const quint64 video = driver.waitForWindow(QString("^Aravis-Fake-%1$").arg(kViewerSerial), 15000);
        if (!video) {
            *why = driver.failure("arv-viewer does not show its camera");
            return false;
        }
        m_client.press(ClientJourney::kListStart);
        if (!m_client.pictureMoves()) {
            *why = driver.failure("the client's picture does not move");
            return false;
        }
        // A dark part of the moving picture at an edge reads as the view's background:
        // the union of a few looks.
        QRect shown;
        for (int look = 0; look < 5; ++look, spin(200))
            shown = shown.united(m_client.pictureBounds());
        result.clientShown = shown.size();
        // arv-viewer's picture at the client's size, its window left of the client's.
        const double scale = std::min(
            double(result.clientShown.width()) / format.width, double(result.clientShown.height()) / format.height);
        const QSize target(int(format.width * scale + 0.5), int(format.height * scale + 0.5));
        driver.placeWindow(video,
            QRect(0, 0, std::max(target.width() + kViewerChromeWidth, 400), target.height() + kViewerChromeHeight));
        spin(500);
        result.viewerShown = viewerShown(driver.windowRect(video), format);
        driver.screenshot(QString("%1-streaming").arg(format.name));

        spin(kWarmupMs);
        result.clientShownFps = shownFps(driver, m_client.at(m_client.picture()));
        const int roundMs = measuredSeconds() * 1000 / kRounds;
        for (int round = 0; round < kRounds; ++round)
            measureBoth(clientMeter, result.client, viewerMeter, result.viewer, roundMs, round % 2 == 0);
        result.ran = true;

        driver.stop(viewer);
        driver.stop(client);
        return true;
    }

    // The client alone with four cameras in its 2 x 2 layout, chosen in the stored
    // settings before it starts as a user's last choice is; each dragged from the
    // device list into a cell of its own and all started by the list's button.
    bool runFour(const Format& format, Result& result, QString* why)
    {
        result.name = QString("four_2x2_%1").arg(format.name);
        JourneyDriver& driver = m_client.driver;
        driver.step(QString("four cameras in 2 x 2, %1: set them through Aravis").arg(format.name));
        if (!configureClientFakes(format, why) || !storeLayout(1, why))
            return false;
        driver.joinNamespace(NetnsPair::processPair()->host());
        if (!m_client.launchClient(why))
            return false;
        const int client = m_client.program;
        driver.step("open the four fake cameras");
        for (int k = 0; k < kFour; ++k) {
            const QPoint row = fakeRow(k);
            if (!m_client.waitForCamera(row, 30000) || !m_client.openCamera(row)) {
                *why = driver.failure(QString("the client did not open the fake camera in row %1").arg(k));
                return false;
            }
        }
        driver.step("drag each camera into a cell of its own and start all");
        const QList<QRect> cells = m_client.cells();
        if (cells.size() != kFour) {
            *why = driver.failure(QString("%1 cells, not four").arg(cells.size()));
            return false;
        }
        for (int k = 0; k < kFour; ++k) {
            driver.drag(m_client.at(fakeRow(k)), cells[k].center());
            driver.move(m_client.at(ClientJourney::kRest));
            spin(500);
        }
        m_client.press(ClientJourney::kListStartAll);
        for (int k = 0; k < kFour; ++k) {
            if (!m_client.pictureMoves(20000, cells[k])) {
                *why = driver.failure(QString("the picture of cell %1 does not move").arg(k));
                return false;
            }
        }
        // Below the cell's title bar.
        QRect shown;
        for (int look = 0; look < 5; ++look, spin(200))
            shown = shown.united(m_client.pictureBounds(cells[0].adjusted(0, kCellTitleHeight, 0, 0)));
        result.clientShown = shown.size();
        driver.screenshot(QString("%1-streaming").arg(result.name));

        const double frameBytes = double(format.width) * format.height * bytesPerPixel(format);
        Meter meter(driver.pid(client), NetnsPair::processPair()->host(), int(frameBytes));
        spin(kWarmupMs);
        for (const QRect& cell : cells)
            result.clientShownFps += shownFps(driver, cell) / kFour;
        const int roundMs = measuredSeconds() * 1000 / kRounds;
        for (int round = 0; round < kRounds; ++round) {
            meter.start();
            spin(roundMs);
            meter.stop(result.client);
        }
        result.ran = true;
        driver.stop(client);
        return storeLayout(0, why);
    }

    static bool fourCameras() { return qEnvironmentVariableIntValue("TQLV_BENCH_FOUR") == 1; }

    // Longer for a profile of the idle client.
    static int idleMs()
    {
        const int seconds = qEnvironmentVariableIntValue("TQLV_BENCH_IDLE_SECONDS");
        return seconds > 0 ? seconds * 1000 : kIdleMs;
    }

    static int measuredSeconds()
    {
        const int seconds = qEnvironmentVariableIntValue("TQLV_BENCH_SECONDS");
        return seconds > 0 ? seconds : 20;
    }

private:
    bool configureClientFakes(const Format& format, QString* why)
    {
        for (int k = 0; k < (fourCameras() ? kFour : 1); ++k) {
            if (!configureFake(QString(), kFourAddresses[k], format, why))
                return false;
        }
        return true;
    }

    // The layout the client starts in (0 one window, 1 2 x 2), in its settings file.
    bool storeLayout(int layout, QString* why)
    {
        QDir().mkpath(m_client.root.path() + "/ProgramData");
        QSettings settings(m_client.root.path() + "/ProgramData/LocalConfig.ini", QSettings::IniFormat);
        settings.setValue("View/FrameShowFlage", layout);
        settings.setValue("View/SelfDefineFrameShowFlage", QString());
        settings.sync();
        if (settings.status() == QSettings::NoError)
            return true;
        *why = "cannot write " + settings.fileName();
        return false;
    }

    QPoint fakeRow(int k) const { return ClientJourney::kSecondCamera + QPoint(0, k * kFakeRowPitch); }

    NetnsPair m_viewerPair;
    FakeCameraProcess m_clientFake;
    FakeCameraProcess m_viewerFake;
    std::array<FakeCameraProcess, kFour - 1> m_moreFakes;
    ClientJourney m_client;
};

double msPerFrame(const Sample& s)
{
    return s.frames > 0 ? s.cpuSeconds * 1000.0 / s.frames : 0;
}

void report(benchmark::State& state, const Result& r)
{
    for (auto _ : state)
        state.SetIterationTime(std::max(r.client.seconds, 1e-3));
    const double client = msPerFrame(r.client);
    const double viewer = msPerFrame(r.viewer);
    state.counters["client_ms_per_frame"] = client;
    state.counters["aravis_ms_per_frame"] = viewer;
    state.counters["ratio"] = viewer > 0 ? client / viewer : 0;
    state.counters["goal"] = 1.0;
    state.counters["client_fps"] = r.client.seconds > 0 ? r.client.frames / r.client.seconds : 0;
    state.counters["aravis_fps"] = r.viewer.seconds > 0 ? r.viewer.frames / r.viewer.seconds : 0;
    state.counters["client_shown_px"] = r.clientShown.width();
    state.counters["aravis_shown_px"] = r.viewerShown.width();
    state.counters["client_packets_per_frame"] = r.client.frames > 0 ? r.client.packets / r.client.frames : 0;
    state.counters["client_shown_fps"] = r.clientShownFps;
    if (r.oneCameraClientMs > 0)
        state.counters["client_one_camera_ms_per_frame"] = r.oneCameraClientMs;
    state.counters["aravis_packets_per_frame"] = r.viewer.frames > 0 ? r.viewer.packets / r.viewer.frames : 0;
}

void printThreads(const char* who, const Sample& s)
{
    QList<QPair<double, QString>> sorted;
    for (auto it = s.threads.begin(); it != s.threads.end(); ++it)
        if (it.value() > 0 || s.threadWakeups.value(it.key()) > 0)
            sorted.append({it.value(), it.key()});
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // Idle, with no frames: per cent of a core and wake-ups a second.
    const bool idle = s.frames < 1;
    std::printf("  %s by thread (%s):", who, idle ? "% of a core, wake-ups/s" : "ms per frame");
    for (const auto& t : sorted) {
        if (idle)
            std::printf(" %s %.3f %.1f;", qPrintable(t.second), s.seconds > 0 ? t.first * 100.0 / s.seconds : 0,
                s.seconds > 0 ? s.threadWakeups.value(t.second) / s.seconds : 0);
        else
            std::printf(" %s %.3f;", qPrintable(t.second), t.first * 1000.0 / s.frames);
    }
    std::printf("\n");
}

bool wanted(const Format& format)
{
    const QString list = qEnvironmentVariable("TQLV_BENCH_FORMATS");
    return list.isEmpty() || list.split(',').contains(QString::fromLatin1(format.name));
}

// The whole run; false with the reason printed.
bool runAll()
{
    Run run;
    QString why;
    if (!run.prepare(&why)) {
        std::fprintf(stderr, "liveview_vs_aravis: %s\n", qPrintable(why));
        return false;
    }
    bool first = true;
    int single = -1;
    for (const Format& format : kFormats) {
        if (!wanted(format))
            continue;
        Result result;
        if (!run.runFormat(format, first, result, &why)) {
            std::fprintf(stderr, "liveview_vs_aravis: %s: %s\n", format.name, qPrintable(why));
            return false;
        }
        first = false;
        results().push_back(result);
        if (&format == &kFormats[0])
            single = int(results().size()) - 1;
    }
    if (!Run::fourCameras())
        return true;
    // Against the one-camera figures of this run.
    Result four;
    if (single < 0) {
        std::fprintf(stderr, "liveview_vs_aravis: four cameras need %s in TQLV_BENCH_FORMATS\n", kFormats[0].name);
        return false;
    }
    four.viewer = results()[single].viewer;
    four.viewerShown = results()[single].viewerShown;
    four.oneCameraClientMs = msPerFrame(results()[single].client);
    if (!run.runFour(kFormats[0], four, &why)) {
        std::fprintf(stderr, "liveview_vs_aravis: %s: %s\n", qPrintable(four.name), qPrintable(why));
        return false;
    }
    results().push_back(four);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // The whole bench at the client's host end, before any thread starts: the
    // client's camera layer and Aravis enumerate there.
    QString why;
    static NetnsPair pair;
    const bool inside = NetnsProcess::permitted(&why) && pair.createAndEnterHostProcess(&why);
    QCoreApplication app(argc, argv);
    if (!inside) {
        std::fprintf(stderr, "liveview_vs_aravis: no namespace pair: %s\n", qPrintable(why));
        return 1;
    }
    NetnsPair::processPair() = &pair;
    if (qEnvironmentVariableIsEmpty("TQLV_SOURCE_DIR"))
        qputenv("TQLV_SOURCE_DIR", TQLV_SOURCE_DIR);
    if (qEnvironmentVariableIsEmpty("TQLV_BIN_DIR"))
        qputenv("TQLV_BIN_DIR", TQLV_BIN_DIR);
    if (!runAll())
        return 1;
    for (const Result& r : results()) {
        benchmark::RegisterBenchmark(("liveview_vs_aravis/" + r.name).toStdString().c_str(),
            [&r](benchmark::State& state) { report(state, r); })
            ->Iterations(1)
            ->UseManualTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const double idleClient = g_idleClient.seconds > 0 ? g_idleClient.cpuSeconds * 100 / g_idleClient.seconds : 0;
    const double idleViewer = g_idleViewer.seconds > 0 ? g_idleViewer.cpuSeconds * 100 / g_idleViewer.seconds : 0;
    const double wakeClient = g_idleClient.seconds > 0 ? g_idleClient.wakeups / g_idleClient.seconds : 0;
    const double wakeViewer = g_idleViewer.seconds > 0 ? g_idleViewer.wakeups / g_idleViewer.seconds : 0;
    std::printf("camera open, not grabbing: client %.3f %% of a core, %.1f wake-ups/s; arv-viewer %.3f %%, %.1f "
                "wake-ups/s; goal: client <= arv-viewer\n",
        idleClient, wakeClient, idleViewer, wakeViewer);
    printThreads("client idle", g_idleClient);
    printThreads("arv-viewer idle", g_idleViewer);
    for (const Result& r : results()) {
        const double client = msPerFrame(r.client);
        const double viewer = msPerFrame(r.viewer);
        if (r.oneCameraClientMs > 0) {
            const double fps = r.client.seconds > 0 ? r.client.frames / r.client.seconds : 0;
            std::printf(
                "%s: client %.3f ms CPU per camera frame (%.1f fps over four cameras, %.1f %% of a core, "
                "shown %dx%d each at %.1f fps); one camera: client %.3f ms, arv-viewer %.3f ms; goal: four-camera "
                "<= arv-viewer's one-camera (total <= 4x one), ratio %.2f, goal <= 1.00\n",
                qPrintable(r.name), client, fps,
                r.client.seconds > 0 ? r.client.cpuSeconds * 100 / r.client.seconds : 0, r.clientShown.width(),
                r.clientShown.height(), r.clientShownFps, r.oneCameraClientMs, viewer,
                viewer > 0 ? client / viewer : 0);
            printThreads("client", r.client);
            continue;
        }
        // arv-viewer streams nothing it cannot show (Bayer without GStreamer's bayer2rgb).
        if (r.viewer.seconds > 0 && r.viewer.frames / r.viewer.seconds < 1)
            std::printf("%s: arv-viewer received no frames: no baseline\n", qPrintable(r.name));
        std::printf(
            "%s: client %.3f ms CPU per frame (%.1f fps, shown %dx%d at %.1f fps), arv-viewer %.3f ms (%.1f fps, shown "
            "%dx%d); ratio %.2f, goal <= 1.00\n",
            qPrintable(r.name), client, r.client.seconds > 0 ? r.client.frames / r.client.seconds : 0,
            r.clientShown.width(), r.clientShown.height(), r.clientShownFps, viewer,
            r.viewer.seconds > 0 ? r.viewer.frames / r.viewer.seconds : 0, r.viewerShown.width(),
            r.viewerShown.height(), viewer > 0 ? client / viewer : 0);
        printThreads("client", r.client);
        printThreads("arv-viewer", r.viewer);
    }
    return 0;
}
