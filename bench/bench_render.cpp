// Display cost of one 1920x1080 frame into a 960x540 widget under the offscreen
// platform, from frame hand-over to the finished paint, through each renderer.
// Baseline in the same run: a plain Qt widget that copies the same pixels into
// a QImage and paints it scaled (the least any Qt viewer does).
#include "ClipWorks.h"
#include "FastRender.h"
#include "QFunction.h"
#include "QLocalCfg.h"
#include "QRenderManager.h"
#include "RenderHostLink.h"
#include "RenderTarget.h"
#include "YvRender.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include <cstring>
#include <memory>
#include <vector>

namespace {

const int kWidth = 1920;
const int kHeight = 1080;
const uint32_t kBayerRG8 = 6; // media library numbering
const uint32_t kRgb8 = 27;

// The formula is deterministic, so each renderer gets identical bytes for the same size. Rows are
// packed without padding, and values wrap at 256: x = 100, y = 10 gives 730 ^ 12 = 726, stored as
// 214. One byte per pixel makes 2,073,600 bytes at the default size, three make 6,220,800.
std::vector<uchar> testPattern(int bytesPerPixel, int width = kWidth, int height = kHeight)
{
    std::vector<uchar> data(size_t(width) * height * bytesPerPixel);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * bytesPerPixel; ++x)
            data[size_t(y) * width * bytesPerPixel + x] = uchar((x * 7 + y * 3) ^ (x >> 3));
    return data;
}

// The baseline viewer.
class PlainView : public QWidget
{
public:
    // The image is allocated at the first call and keeps that format, so one view must be fed a
    // single format. The source must hold kWidth x kHeight packed pixels.
    void setFrame(const uchar* pData, QImage::Format format, int bytesPerPixel)
    {
        if (m_image.isNull())
            m_image = QImage(kWidth, kHeight, format);
        // QImage aligns its rows to 4 bytes while the source is packed, so the copy goes row by
        // row. At 1920 pixels both strides agree (1920 and 5760 bytes); at other widths they may
        // not.
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(
                m_image.scanLine(y), pData + size_t(y) * kWidth * bytesPerPixel, size_t(kWidth) * bytesPerPixel);
        // This merely schedules a paint. The paint itself runs from the event loop, which is why
        // callers go on to waitForPaint().
        update();
    }
    int paints = 0;

protected:
    // Drawing into rect() scales the whole image to the widget, here to half its width and height.
    // The count goes up after the drawing call, so a waiting caller sees a finished paint.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(rect(), m_image);
        ++paints;
    }

private:
    QImage m_image;
};

// The caller must read the count before it hands over the frame; a paint that slipped in between
// would otherwise go unnoticed and the wait would last until another one. Any change ends the
// wait, so several paints may pass as one. It has to run on the GUI thread, whose events it
// processes.
void waitForPaint(const std::function<quint64()>& paints, quint64 before)
{
    // Block between events, so that waiting costs no CPU time.
    while (paints() == before)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// One iteration stands for one painted frame. The rate is taken over the time the registration
// selects: process CPU time for the single-renderer benchmarks, so fps there means frames per CPU
// second, and wall time for those with UseRealTime().
void reportFrames(benchmark::State& state)
{
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetItemsProcessed(state.iterations());
}

void BM_Baseline_PlainQt_Mono8(benchmark::State& state)
{
    const std::vector<uchar> frame = testPattern(1);
    PlainView view;
    view.resize(kWidth / 2, kHeight / 2);
    view.show();
    for (auto _ : state) {
        const int before = view.paints;
        view.setFrame(frame.data(), QImage::Format_Grayscale8, 1);
        waitForPaint([&] { return quint64(view.paints); }, quint64(before));
    }
    reportFrames(state);
}

// Pairs a shown widget with the RenderTarget whose paint count the benchmarks poll. Members are
// destroyed in reverse order, so the target reference is released before the widget goes.
struct Window {
    explicit Window(const QSize& size = QSize(kWidth / 2, kHeight / 2))
    {
        widget.resize(size);
        widget.show();
        target = RenderTarget::attach(&widget);
    }
    QWidget widget;
    std::shared_ptr<RenderTarget> target;
};

void BM_FastRender_Mono8(benchmark::State& state)
{
    const std::vector<uchar> frame = testPattern(1);
    Window window;
    FR_HANDLE h = FR_CreateHandle();
    // The renderer is set up once for one pixel format, outside the timed loop; an iteration
    // covers upload, display and paint.
    FR_Init(h, FR_PIXEL_MONO8, FR_ENGINE_DEFAULT, 0);
    FR_AddSubPortEx(h, 0, 0, FR_FILTER_DISABLED);
    // winId() creates the native window if there is none yet, so it is called ahead of the timed
    // loop.
    const WId wid = window.widget.winId();
    for (auto _ : state) {
        const quint64 before = window.target->paintCount();
        FR_UpdateFrameData(h, frame.data(), kWidth, kHeight, 0);
        if (FR_Display(h, 0, wid) != FR_OK)
            state.SkipWithError("FR_Display failed");
        waitForPaint([&] { return window.target->paintCount(); }, before);
    }
    // The handle goes while the window it displayed into still exists.
    FR_DestroyHandle(h);
    reportFrames(state);
}

// Takes the same frame, window size and paint count as BM_FastRender_Mono8, so the two results
// differ by the renderer alone.
void BM_YvRender_Mono8(benchmark::State& state)
{
    const std::vector<uchar> frame = testPattern(1);
    Window window;
    YVR_HANDLE h = YVR_CreateHandle();
    YVR_Init(h, YVR_PIXEL_MONO8, YVR_ENGINE_DEFAULT, 1);
    YVR_AddSubPort(h, 0);
    const WId wid = window.widget.winId();
    for (auto _ : state) {
        const quint64 before = window.target->paintCount();
        YVR_UpdateFrameData(h, frame.data(), kWidth, kHeight, 0);
        if (YVR_Display(h, 0, wid) != YVR_OK)
            state.SkipWithError("YVR_Display failed");
        waitForPaint([&] { return window.target->paintCount(); }, before);
    }
    YVR_DestroyHandle(h);
    reportFrames(state);
}

// Bayer frames reach the renderer as RGB8 after the media library's conversion,
// as the render manager does it.
void BM_FastRender_BayerRG8(benchmark::State& state)
{
    // A raw Bayer pixel is one byte; the converted frame needs three, hence the separate buffer,
    // which is allocated once and reused.
    const std::vector<uchar> frame = testPattern(1);
    std::vector<uchar> rgb(size_t(kWidth) * kHeight * 3);
    Window window;
    YV_MP_HANDLE media = YV_MP_CreateHandle();
    FR_HANDLE h = FR_CreateHandle();
    FR_Init(h, FR_PIXEL_RGB8, FR_ENGINE_DEFAULT, 0);
    FR_AddSubPortEx(h, 0, 0, FR_FILTER_DISABLED);
    const WId wid = window.widget.winId();
    for (auto _ : state) {
        const quint64 before = window.target->paintCount();
        // Zeroed for each frame, so fields not set below are 0. The conversion lies inside the
        // iteration and is part of the measured cost.
        YV_MP_CONVERT_PARAM cvt = {};
        cvt.nWidth = kWidth;
        cvt.nHeight = kHeight;
        cvt.nSrcPixelType = kBayerRG8;
        cvt.pSrcData = frame.data();
        cvt.nSrcDataLen = uint32_t(frame.size());
        cvt.nDstPixelType = kRgb8;
        cvt.pDstBuffer = rgb.data();
        cvt.nDstBufferSize = uint32_t(rgb.size());
        // The interpolation mode is the benchmark's argument, registered with 0 and 3.
        cvt.nInterpolation = uint32_t(state.range(0));
        if (YV_MP_ConvertPixelType(media, &cvt) != YV_MP_OK)
            state.SkipWithError("conversion failed");
        // The buffer is not overwritten until the paint is over, because the next conversion
        // starts after waitForPaint().
        FR_UpdateFrameData(h, rgb.data(), kWidth, kHeight, 0);
        if (FR_Display(h, 0, wid) != FR_OK)
            state.SkipWithError("FR_Display failed");
        waitForPaint([&] { return window.target->paintCount(); }, before);
    }
    FR_DestroyHandle(h);
    YV_MP_DestroyHandle(media);
    reportFrames(state);
}

// Counterpart of BM_FastRender_RGB8 for three-byte pixels: each frame copies 1080 rows of 5760
// bytes.
void BM_Baseline_PlainQt_RGB8(benchmark::State& state)
{
    const std::vector<uchar> frame = testPattern(3);
    PlainView view;
    view.resize(kWidth / 2, kHeight / 2);
    view.show();
    for (auto _ : state) {
        const int before = view.paints;
        view.setFrame(frame.data(), QImage::Format_RGB888, 3);
        waitForPaint([&] { return quint64(view.paints); }, quint64(before));
    }
    reportFrames(state);
}

// Uploads RGB8 directly; set against BM_FastRender_BayerRG8, the difference is mainly the pixel
// conversion.
void BM_FastRender_RGB8(benchmark::State& state)
{
    const std::vector<uchar> frame = testPattern(3);
    Window window;
    FR_HANDLE h = FR_CreateHandle();
    FR_Init(h, FR_PIXEL_RGB8, FR_ENGINE_DEFAULT, 0);
    FR_AddSubPortEx(h, 0, 0, FR_FILTER_DISABLED);
    const WId wid = window.widget.winId();
    for (auto _ : state) {
        const quint64 before = window.target->paintCount();
        FR_UpdateFrameData(h, frame.data(), kWidth, kHeight, 0);
        FR_Display(h, 0, wid);
        waitForPaint([&] { return window.target->paintCount(); }, before);
    }
    FR_DestroyHandle(h);
    reportFrames(state);
}

// The render manager as a grabbing camera drives it: the copy callback hands
// over the latest frame, the loop paces, converts, uploads and displays, the
// GUI thread paints. One iteration is one painted frame; with the display rate
// 60 the CPU time per iteration is the cost of live view at 60 fps.
struct ManagerFeeder {
    // Clears the result flag first, so a buffer that is too small is reported as no frame. The
    // buffer must have room for the pixels plus kFrameInfoSize, yet just the pixels are written
    // and the info area stays as it was.
    static void copy(unsigned char* pBuffer, unsigned int nSize, bool* pCopied, void* pUser)
    {
        auto* f = static_cast<ManagerFeeder*>(pUser);
        *pCopied = false;
        if (nSize < f->frame.size() + QRenderManager::kFrameInfoSize)
            return;
        std::memcpy(pBuffer, f->frame.data(), f->frame.size());
        *pCopied = true;
    }
    // Claims a source rate of 1000, equal to the highest display rate registered below and far
    // above the other one, 60.
    static void rate(float* pRate, void*) { *pRate = 1000.0f; }
    // Filled before the manager starts and not changed afterwards, so the copy callback can read
    // it without a lock.
    std::vector<uchar> frame;
};

void managerRun(benchmark::State& state, unsigned int pixelFormat, int engine, const QSize& frame = {kWidth, kHeight},
    const QSize& shown = {kWidth / 2, kHeight / 2})
{
    // The order of these locals matters: the manager holds the feeder's address and the window's
    // id, and as the last one declared it is destroyed first.
    ManagerFeeder feeder;
    // One byte per pixel suits the 8-bit formats passed in below; a wider format would need a
    // larger pattern and frame size.
    feeder.frame = testPattern(1, frame.width(), frame.height());
    Window window(shown);
    QRenderManager manager(-1);
    // The callbacks, window, rate and frame layout are all in place before StartRender() sets the
    // loop going.
    manager.SetFrameCallbacks(&ManagerFeeder::rate, &ManagerFeeder::copy, &feeder);
    manager.SetDisplayWnd(window.widget.winId());
    manager.SetDisplayRate(int(state.range(0)));
    manager.InitRender(int(pixelFormat), unsigned(frame.width()), unsigned(frame.height()),
        unsigned(feeder.frame.size()), engine, true);
    manager.StartRender();
    manager.SetGrabbingState(true);
    // Settle: the first frames attach the window and create the renderer.
    for (int i = 0; i < 5; ++i) {
        const quint64 before = window.target->paintCount();
        waitForPaint([&] { return window.target->paintCount(); }, before);
    }
    // Nothing is handed over here: the manager fetches frames through the callback by itself, and
    // an iteration just waits for the paint count to move on from its current value.
    for (auto _ : state) {
        const quint64 before = window.target->paintCount();
        waitForPaint([&] { return window.target->paintCount(); }, before);
    }
    // Stopped explicitly while the window and the feeder are still alive.
    manager.StopRender();
    reportFrames(state);
}

// The D3D and GDI variants differ in the engine argument alone; frame, window and pacing are the
// same.
void BM_RenderManager_D3D_Mono8(benchmark::State& state)
{
    managerRun(state, 0x01080001u, 0);
}
void BM_RenderManager_GDI_Mono8(benchmark::State& state)
{
    managerRun(state, 0x01080001u, QRenderManager::kGDIEngine);
}
void BM_RenderManager_D3D_BayerRG8(benchmark::State& state)
{
    managerRun(state, 0x01080009u, 0);
}
void BM_RenderManager_GDI_BayerRG8(benchmark::State& state)
{
    managerRun(state, 0x01080009u, QRenderManager::kGDIEngine);
}
// The size of the live view against arv-viewer: a 512x512 frame fitted at 557x557.
void BM_RenderManager_D3D_BayerRG8_512(benchmark::State& state)
{
    managerRun(state, 0x01080009u, 0, {512, 512}, {557, 557});
}
// Same geometry as the Bayer run above, so the two compare the formats. A 512x512 frame has
// 262,144 bytes, about an eighth of the full-size one.
void BM_RenderManager_D3D_Mono8_512(benchmark::State& state)
{
    managerRun(state, 0x01080001u, 0, {512, 512}, {557, 557});
}

} // namespace

// Process CPU time includes worker threads inside the renderers, which the calling thread's clock
// would miss.
BENCHMARK(BM_Baseline_PlainQt_Mono8)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_FastRender_Mono8)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_YvRender_Mono8)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Baseline_PlainQt_RGB8)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_FastRender_RGB8)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_FastRender_BayerRG8)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
// Argument: the display rate (60 as offered to users; 1000 lifts the cap).
BENCHMARK(BM_RenderManager_D3D_Mono8)
    ->Arg(60)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
// Wall time decides the number of iterations here. At 60 frames per second an iteration lasts
// about 16.7 ms but uses little CPU, so counting CPU time would stretch the run.
BENCHMARK(BM_RenderManager_GDI_Mono8)
    ->Arg(60)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_RenderManager_D3D_BayerRG8)
    ->Arg(60)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_RenderManager_GDI_BayerRG8)
    ->Arg(60)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_RenderManager_D3D_Mono8_512)
    ->Arg(60)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_RenderManager_D3D_BayerRG8_512)
    ->Arg(60)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when QApplication is constructed, so the default has to be set
    // before that. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir root;
    // Set before the first GetInstance() calls, so whatever reads it from there on finds the
    // temporary folder, which is deleted when main returns.
    qputenv("TQLV_ROOT", root.path().toUtf8());
    QLocalCfg::GetInstance();
    QFunction::GetInstance();
    // A camera task installs these; the D3D engine reads its settings through them.
    RenderHostLink::Install();
    // A hand-written main is needed because the widgets require a QApplication. That one has
    // already taken Qt's own options out of argv, and the benchmark library parses what is left.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
