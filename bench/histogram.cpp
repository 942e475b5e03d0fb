// The histogram window's work per frame on 2448 x 2048 frames, one thread, in
// paired rounds (PairedRounds.h): one cycle (the Bayer conversion included) next
// to cv::calcHist and cv::meanStdDev (cv::cvtColor first for Bayer); the intake
// of one displayed frame next to a memcpy of it. Goals: ratio <= 1.0 for the
// cycles, <= 1.2 for the intake.
#include "PairedRounds.h"
#include "QDataProcessManager.h"
#include "YVSHistogramWidget.h"
#include "YVSHistogramWorker.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>
#include <vector>

namespace {

// Pairs the histogram code with a reference doing comparable work on the same noise frame, and
// leaves timing and comparison to PairedRounds::run. The cycle rounds fill a Record and are set
// against OpenCV; the intake rounds push a frame into a real window and are set against memcpy.
// Buffers and converters are created outside the paired lambdas, so their set-up is not part of
// the comparison.
constexpr int kWidth = 2448;
constexpr int kHeight = 2048;
constexpr int kMono8 = 0x01080001;
constexpr int kBayerRG8 = 0x01080009;

// A whole-frame histogram record over 0..255.
struct Record {
    HISTOGRAM_RESULT* r = HistogramAllocResult();
    Record()
    {
        // Limits are inclusive: the range ends at value 255 and the region at column 2447, row
        // 2047.
        r->nRangeEnd = 255;
        r->stROI = {0, 0, kWidth - 1, kHeight - 1};
        r->nWidth = kWidth;
        r->nHeight = kHeight;
    }
    ~Record() { HistogramFreeResult(r); }
};

void calcHist(const cv::Mat& plane, cv::Mat& hist)
{
    const int channels[] = {0};
    const int size[] = {256};
    // OpenCV treats the upper bound as exclusive, so 256 is needed to count pixels of value 255;
    // with 256 bins each value gets its own.
    const float range[] = {0, 256};
    const float* ranges[] = {range};
    cv::calcHist(&plane, 1, channels, cv::Mat(), hist, 1, size, ranges);
}

void BM_CycleMono8(benchmark::State& state)
{
    // Holds OpenCV to one thread, so the reference gains nothing from parallel work.
    cv::setNumThreads(1);
    std::vector<uint8_t> frame = PairedRounds::noise(size_t(kWidth) * kHeight);
    Record rec;
    // The matrix wraps the vector's memory without copying, so frame must outlive it and keep its
    // size.
    cv::Mat mat(kHeight, kWidth, CV_8UC1, frame.data()), hist, mean, dev;
    PairedRounds::run(
        state, [&] { HistogramComputeFrame(rec.r, frame.data(), unsigned(frame.size()), kWidth, kHeight, kMono8); },
        [&] {
            calcHist(mat, hist);
            cv::meanStdDev(mat, mean, dev);
        });
}

void BM_CycleBayerRG8(benchmark::State& state)
{
    cv::setNumThreads(1);
    std::vector<uint8_t> frame = PairedRounds::noise(size_t(kWidth) * kHeight);
    Record rec;
    QDataProcessManager converter(0);
    converter.CreateHandle();
    // Output buffer and size live outside the lambda, so they carry over from one pass to the
    // next; the buffer is freed once after the rounds.
    unsigned char* pOut = nullptr;
    unsigned int nOutSize = 0;
    cv::Mat bayer(kHeight, kWidth, CV_8UC1, frame.data()), rgb, hist, mean, dev;
    std::vector<cv::Mat> planes;
    PairedRounds::run(
        state,
        [&] {
            unsigned int nLength = 0;
            int nType = 0;
            HistogramConvertFrame(&converter, frame.data(), unsigned(frame.size()), kWidth, kHeight, kBayerRG8, pOut,
                nOutSize, nLength, nType);
            // Takes the length and pixel type reported by the conversion, not those of the Bayer
            // frame.
            HistogramComputeFrame(rec.r, pOut, nLength, kWidth, kHeight, nType);
        },
        [&] {
            cv::cvtColor(bayer, rgb, cv::COLOR_BayerRG2RGB);
            cv::split(rgb, planes);
            // Three planes need three histogram calls, while meanStdDev handles the three channels
            // at once.
            for (const cv::Mat& p : planes)
                calcHist(p, hist);
            cv::meanStdDev(rgb, mean, dev);
        });
    std::free(pOut);
    converter.DestroyHandle();
}

// The window's intake of one displayed frame, its loop stopped so only the intake is timed.
void intake(benchmark::State& state, int pixelType)
{
    std::vector<uint8_t> frame = PairedRounds::noise(size_t(kWidth) * kHeight), copy(frame.size());
    YVSHistogramWidget window(-1);
    window.show();
    // Lets the pending show events run before the worker is stopped and timing begins.
    QCoreApplication::processEvents();
    window.worker()->stop();
    // The last two arguments name the reference and set the goal: with a 0.50 ms memcpy, the
    // intake may take 0.60 ms.
    PairedRounds::run(
        state, [&] { window.pushData(frame.data(), unsigned(frame.size()), kWidth, kHeight, 0, pixelType); },
        [&] { std::memcpy(copy.data(), frame.data(), frame.size()); }, "memcpy", 1.2);
    benchmark::DoNotOptimize(copy.data());
}

void BM_IntakeMono8(benchmark::State& state)
{
    intake(state, kMono8);
}

void BM_IntakeBayerRG8(benchmark::State& state)
{
    intake(state, kBayerRG8);
}

} // namespace

// Manual time is used because a paired round runs two workloads, and the time to report must be
// stated explicitly.
BENCHMARK(BM_CycleMono8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CycleBayerRG8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntakeMono8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntakeBayerRG8)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Qt reads the platform when the application object is constructed, so this comes first; the
    // intake rounds then need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    PairedRounds::noteLibraryBuild();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
