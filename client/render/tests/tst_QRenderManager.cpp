// A real render manager feeding real widgets under the offscreen platform:
// frames come through the copy callback (as a camera task hands them over) and
// every check reads what the widget painted.
#include "QRenderManager.h"
#include "RenderHost.h"
#include "RenderTarget.h"
#include "TestRoot.h"
#include "YVCameraControl.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QThread>
#include <QTest>
#include <QMutex>
#include <QMutexLocker>
#include <QWidget>

#include <atomic>
#include <mutex>
#include <cstring>

namespace {

// Half of 64 x 48 is 32 x 24, both even, so the border between two quarters falls between 2 x 2
// Bayer cells and no cell mixes two colours.
const int kFrameW = 64;
const int kFrameH = 48;

// The test image: red, green, blue and white quarters (top-left, top-right,
// bottom-left, bottom-right).
const QRgb kQuarterColour[4] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
// The gray levels lie at least 70 apart, far more than the tolerances used, so one quarter can't
// pass for another. They fit in 8 bits, so frameData can shift them up to 12 or 16 bits without
// loss.
const int kQuarterGray[4] = {250, 160, 90, 20};

// Adds 1 for the right half and 2 for the lower half, which gives the index order of the colour
// and gray tables. Pixel (40, 10) gives 1, green; pixel (40, 30) gives 3, white.
int quarterOf(int x, int y)
{
    return (x >= kFrameW / 2 ? 1 : 0) + (y >= kFrameH / 2 ? 2 : 0);
}

QImage quarterImage()
{
    QImage image(kFrameW, kFrameH, QImage::Format_RGB888);
    for (int y = 0; y < kFrameH; ++y)
        for (int x = 0; x < kFrameW; ++x)
            image.setPixel(x, y, kQuarterColour[quarterOf(x, y)]);
    return image;
}

// The test image in a camera pixel format, as the camera would send it.
QByteArray frameData(unsigned int pf)
{
    const QImage rgb = quarterImage();
    QByteArray out;
    // Writes the low byte first. Gray 250 as Mono12 is 250 << 4 = 4000 = 0x0FA0, so A0 goes out
    // before 0F.
    auto put16 = [&out](int v) { out.append(char(v & 0xFF)).append(char(v >> 8)); };
    for (int y = 0; y < kFrameH; ++y) {
        for (int x = 0; x < kFrameW; ++x) {
            const QRgb c = rgb.pixel(x, y);
            const int gray = kQuarterGray[quarterOf(x, y)];
            // A format without a case, JPEG among them, appends nothing here, so the array is
            // still empty after the loops. JPEG is then encoded below from the whole image at
            // once.
            switch (pf) {
            case YV_PIXEL_Mono8:
                out.append(char(gray));
                break;
            case YV_PIXEL_Mono12:
                put16(gray << 4);
                break;
            case YV_PIXEL_Mono16:
                put16(gray << 8);
                break;
            case YV_PIXEL_RGB8Packed:
                out.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
                break;
            case YV_PIXEL_BGR8Packed:
                out.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c)));
                break;
            case YV_PIXEL_BayerRG8: {
                // R G / G B
                const bool evenRow = y % 2 == 0, evenCol = x % 2 == 0;
                // Keeps one channel per pixel, chosen by its place in the cell: red at even row
                // and even column, blue at odd and odd, green at the other two. A cell in the red
                // quarter comes out as 255, 0 over 0, 0.
                out.append(char(evenRow && evenCol ? qRed(c) : (!evenRow && !evenCol ? qBlue(c) : qGreen(c))));
                break;
            }
            }
        }
    }
    if (pf == QRenderManager::kJpegPixelType) {
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        rgb.save(&buffer, "JPEG", 95);
    }
    return out;
}

// For JPEG this is 64 * 48 * 3 = 9216 bytes whatever the compressed length; for the other formats
// it is the exact length of the data.
unsigned int frameCapacity(unsigned int pf, const QByteArray& data)
{
    // A JPEG frame's buffer holds the decoded size, as the grab loop sizes it.
    return pf == QRenderManager::kJpegPixelType ? kFrameW * kFrameH * 3 : unsigned(data.size());
}

// The owner side of the copy and rate callbacks.
struct Feeder {
    // Replaces the pixels and their record under one lock, so copy() can't pair the pixels of one
    // frame with the size of another. Width and height are taken as given and may disagree with
    // the length of the data, which the stress test uses on purpose; nFrameLen is the real byte
    // count.
    void set(const QByteArray& data, unsigned int pf, int width = kFrameW, int height = kFrameH)
    {
        QMutexLocker locker(&lock);
        frame = data;
        std::memset(&info, 0, sizeof(info));
        info.nWidth = uint16_t(width);
        info.nHeight = uint16_t(height);
        info.enPixelType = pf;
        info.nFrameLen = uint32_t(data.size());
        // Each frame a camera sends has a number of its own.
        info.nFrameNum = ++frames;
    }
    // Fills the caller's buffer from both ends: pixels from the start, the frame record in the
    // last sizeof(info) bytes, with a possible gap between. The record's place follows from nSize
    // and not from the frame's length, so the reader finds it without knowing that length first.
    static void copy(unsigned char* pBuffer, unsigned int nSize, bool* pCopied, void* pUser)
    {
        auto* f = static_cast<Feeder*>(pUser);
        QMutexLocker locker(&f->lock);
        *pCopied = false;
        // Pixels and record must both fit, or they would overlap. A buffer too small leaves
        // *pCopied false and the counter as it was. The sum is made in size_t so that it can't
        // wrap in 32 bits.
        if (size_t(nSize) < size_t(f->frame.size()) + sizeof(f->info))
            return;
        std::memcpy(pBuffer, f->frame.constData(), size_t(f->frame.size()));
        std::memcpy(pBuffer + nSize - sizeof(f->info), &f->info, sizeof(f->info));
        *pCopied = true;
        // Counts only successful copies. The tests use it as a clock: a number of further copies
        // means that the render loop has gone round that often.
        ++f->copies;
    }
    // Reads the rate without taking the lock, which is why frameRate is atomic.
    static void rate(float* pRate, void* pUser) { *pRate = static_cast<Feeder*>(pUser)->frameRate; }

    QMutex lock;
    QByteArray frame;
    YV_FRAME_OUT_INFO info;
    std::atomic<int> copies{0};
    std::atomic<float> frameRate{100.0f};
    // Guarded by lock, unlike the two atomics above, which the tests read or write directly.
    unsigned int frames = 0;
};

struct View {
    // The default 160 x 120 has the same 4:3 shape as the frame and is 2.5 times its size.
    explicit View(int w = 160, int h = 120)
    {
        widget.resize(w, h);
        widget.show();
    }
    // grab() makes the widget paint itself into a pixmap, so this must run on the GUI thread and
    // gives what the widget would show now.
    QImage picture() { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Centres of the four quarters of the window.
    QPoint quarterCentre(int q) const
    {
        // Even q is the left column, q of 2 or more the lower row. In a 160 x 120 window quarter 0
        // is read at (40, 30) and quarter 3 at (120, 90), far from the borders where scaling may
        // blend colours.
        return QPoint(widget.width() / 4 * (q % 2 ? 3 : 1), widget.height() / 4 * (q / 2 ? 3 : 1));
    }
    QWidget widget;
};

// The tolerance applies to each channel by itself and is inclusive; alpha is ignored.
bool near(QRgb a, QRgb b, int tolerance)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
        && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// True when each quarter of the window shows the colour given for it.
bool shows(View& view, const QVector<QRgb>& quarters, int tolerance)
{
    // One grab serves all four checks, so the quarters are judged in the same painted picture even
    // while new frames arrive.
    const QImage shown = view.picture();
    for (int q = 0; q < 4; ++q)
        if (!near(shown.pixel(view.quarterCentre(q)), quarters[q], tolerance))
            return false;
    return true;
}

QVector<QRgb> quartersOf(unsigned int pf)
{
    // The three mono formats share one expectation, because the shift made in frameData is undone
    // on the way to an 8-bit screen. The others, Bayer and JPEG included, should show the full
    // colours.
    QVector<QRgb> out;
    const bool mono = pf == YV_PIXEL_Mono8 || pf == YV_PIXEL_Mono12 || pf == YV_PIXEL_Mono16;
    for (int q = 0; q < 4; ++q)
        out << (mono ? qRgb(kQuarterGray[q], kQuarterGray[q], kQuarterGray[q]) : kQuarterColour[q]);
    return out;
}

// The quarters after the image turned: where the original quarter i now shows.
QVector<QRgb> turned(const QVector<QRgb>& quarters, const int placeOf[4])
{
    // placeOf must hold each of 0 to 3 once, or a place stays unfilled. With {2, 0, 3, 1} red
    // moves from top-left to bottom-left and green from top-right to top-left.
    QVector<QRgb> out(4);
    for (int q = 0; q < 4; ++q)
        out[placeOf[q]] = quarters[q];
    return out;
}

// A manager wired to a feeder and a window, rendering a grabbing camera.
struct Pipeline {
    Pipeline(int cameraId, int engine, unsigned int pf)
        : manager(cameraId)
        , engine(engine)
    {
        // The callbacks and the window are in place before start() begins rendering. The manager
        // gets the feeder's address, so the feeder must live as long as the manager may call it.
        manager.SetFrameCallbacks(&Feeder::rate, &Feeder::copy, &feeder);
        manager.SetDisplayWnd(view.widget.winId());
        start(pf);
    }
    // Also used on a running pipeline to switch format. The feeder gets the new frame before
    // InitRender, so the slot already holds the format that the manager is being set up for. A
    // failed QCOMPARE returns only from start(), not from the test that called it.
    void start(unsigned int pf)
    {
        const QByteArray data = frameData(pf);
        feeder.set(data, pf);
        manager.InitRender(int(pf), kFrameW, kFrameH, frameCapacity(pf, data), engine, true);
        QCOMPARE(manager.StartRender(), 0);
        manager.SetGrabbingState(true);
    }
    // Members are destroyed in reverse order, so the manager goes before the window and the feeder
    // whose handle and address it was given. Keep it declared after both.
    Feeder feeder;
    View view;
    QRenderManager manager;
    int engine;
};

const int kD3D = 0;
const int kGDI = QRenderManager::kGDIEngine;

// What the pipeline told the engine above it since it was made; the render
// threads call in, the test reads on the GUI thread.
struct HostCalls {
    // Registers itself as the one current recorder, and the destructor clears the entry. Only one
    // may exist at a time, and a test declares it before its Pipeline so that it outlives the
    // render threads' calls.
    HostCalls() { current() = this; }
    ~HostCalls() { current() = nullptr; }
    // The host hooks are installed once for the whole run, while a recorder lives for one test, so
    // the hooks look the recorder up here on each call. The pointer is atomic because other
    // threads read it.
    static std::atomic<HostCalls*>& current()
    {
        static std::atomic<HostCalls*> s_current{nullptr};
        return s_current;
    }
    static void install()
    {
        RenderHost& host = RenderHost::Get();
        // Both failure hooks feed one counter; the tests only ask whether anything failed at all.
        host.initFailed = [](const QString&, const QString&) { count(&HostCalls::failures); };
        host.renderFailed = [](int, const QString&, const QString&) { count(&HostCalls::failures); };
        host.frameShown = [](int id) {
            if (HostCalls* calls = current()) {
                std::lock_guard<std::mutex> guard(calls->lock);
                calls->shown << id;
            }
        };
        host.frSettings = [](int* mode, bool* verticalSync) {
            *mode = 0;
            *verticalSync = false;
            return true;
        };
    }
    // The member pointer picks the counter to raise. The current recorder is loaded once, so the
    // null check and the use see the same pointer; with no recorder the call is dropped.
    static void count(int HostCalls::*field)
    {
        if (HostCalls* calls = current()) {
            std::lock_guard<std::mutex> guard(calls->lock);
            ++(calls->*field);
        }
    }
    // Returns a copy made under the lock, so the test can go through it while render threads
    // append to the original.
    QList<int> shownIds()
    {
        std::lock_guard<std::mutex> guard(lock);
        return shown;
    }
    int failureCount()
    {
        std::lock_guard<std::mutex> guard(lock);
        return failures;
    }
    std::mutex lock;
    QList<int> shown;
    int failures = 0;
};

} // namespace

// Lets the rectangle travel through test data columns and QFETCH. The macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(tagFRRectF)

class tst_QRenderManager : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name: initTestCase runs once before the others, and a slot
    // ending in _data fills the rows for the function of the same name.
    void initTestCase();
    void displaysFormats_data();
    void displaysFormats();
    void formatChangeCreatesNewHandle();
    void bayerAtHalfSizeOrLess_data();
    void bayerAtHalfSizeOrLess();
    void unsupportedFormat_data();
    void unsupportedFormat();
    void rotation_data();
    void rotation();
    void normaliseRegion_data();
    void normaliseRegion();
    void mainRegion_data();
    void mainRegion();
    void subMarker_data();
    void subMarker();
    void subPortShowsMarker_data();
    void subPortShowsMarker();
    void stillImageUploadsOnlyWhenNew();
    void grabbingUploadsEachFrameOnce_data();
    void grabbingUploadsEachFrameOnce();
    void inputFrameData();
    void framesOfChangingSizesFromSeveralThreads_data();
    void framesOfChangingSizesFromSeveralThreads();
    void notifications_data();
    void notifications();

private:
    TestRoot m_root;
};

void tst_QRenderManager::initTestCase()
{
    QVERIFY(m_root.isValid());
    // The hooks stay for the whole run but record only while a test holds a HostCalls.
    HostCalls::install();
}

void tst_QRenderManager::displaysFormats_data()
{
    QTest::addColumn<int>("engine");
    QTest::addColumn<unsigned int>("pf");
    QTest::addColumn<int>("tolerance");

    const struct {
        const char* name;
        unsigned int pf;
        // Grows with what the format loses on its way to the screen: 2 for plain formats, 4 for
        // demosaiced Bayer and 24 for lossy JPEG.
        int tolerance;
    } formats[] = {
        {"Mono8", YV_PIXEL_Mono8, 2},
        {"Mono12", YV_PIXEL_Mono12, 2},
        {"BayerRG8", YV_PIXEL_BayerRG8, 4},
        {"RGB8", YV_PIXEL_RGB8Packed, 2},
        {"BGR8", YV_PIXEL_BGR8Packed, 2},
        {"JPEG", QRenderManager::kJpegPixelType, 24},
    };
    for (const auto& f : formats) {
        QTest::addRow("D3D %s", f.name) << kD3D << f.pf << f.tolerance;
        QTest::addRow("GDI %s", f.name) << kGDI << f.pf << f.tolerance;
    }
}

void tst_QRenderManager::displaysFormats()
{
    QFETCH(int, engine);
    QFETCH(unsigned int, pf);
    QFETCH(int, tolerance);

    Pipeline p(-1, engine, pf);
    // The macro polls while it runs the event loop, so the widget can repaint between tries. The
    // picture comes first because the loop makes the renderer handle, and IsRenderReady() would be
    // too early right after the start.
    QTRY_VERIFY_WITH_TIMEOUT(shows(p.view, quartersOf(pf), tolerance), 5000);
    QVERIFY(p.manager.IsRenderReady());
    QCOMPARE(p.manager.IsGDIRenderEngine(), engine == kGDI);
    // The frame fills the window: the painted target holds the frame's geometry.
    const std::shared_ptr<RenderTarget> target = RenderTarget::find(p.view.widget.winId());
    QVERIFY(target);
    // The window is 160 x 120, yet the target keeps 64 x 48, so scaling belongs to painting. This
    // also shows that the Bayer row takes the full path here and not the half-size one, which
    // would give 32 x 24.
    QCOMPARE(target->frameSize(), QSize(kFrameW, kFrameH));
    QCOMPARE(p.manager.StopRender(), 0);
    QVERIFY(!p.manager.IsRenderStarted());
}

void tst_QRenderManager::bayerAtHalfSizeOrLess_data()
{
    QTest::addColumn<int>("engine");
    QTest::newRow("D3D") << kD3D;
    QTest::newRow("GDI") << kGDI;
}

// A live Bayer frame shown at half size or less reaches the window as one pixel per
// 2 x 2 cell; larger, or paused, it is demosaiced in full again.
void tst_QRenderManager::bayerAtHalfSizeOrLess()
{
    QFETCH(int, engine);
    Pipeline p(-1, engine, YV_PIXEL_BayerRG8);
    // 24 x 18, below half of the frame in both directions.
    p.view.widget.resize(kFrameW * 3 / 8, kFrameH * 3 / 8);
    // The target may not exist until something is drawn, so its presence is awaited before it is
    // fetched. The same object is then watched through all later resizes.
    QTRY_VERIFY_WITH_TIMEOUT(RenderTarget::find(p.view.widget.winId()), 5000);
    const std::shared_ptr<RenderTarget> target = RenderTarget::find(p.view.widget.winId());
    QTRY_VERIFY_WITH_TIMEOUT(target->frameSize() == QSize(kFrameW / 2, kFrameH / 2), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(shows(p.view, quartersOf(YV_PIXEL_BayerRG8), 4), 5000);

    // 48 x 36 is more than half, so the full 64 x 48 must come back without a new InitRender.
    p.view.widget.resize(kFrameW * 3 / 4, kFrameH * 3 / 4);
    QTRY_VERIFY_WITH_TIMEOUT(target->frameSize() == QSize(kFrameW, kFrameH), 5000);

    // Exactly half, 32 x 24, still counts as the half-size case.
    p.view.widget.resize(kFrameW / 2, kFrameH / 2);
    QTRY_VERIFY_WITH_TIMEOUT(target->frameSize() == QSize(kFrameW / 2, kFrameH / 2), 5000);
    // The window stays at half size, so only the pause can bring back the full frame. Grabbing is
    // switched off before the frame is flagged, so the flagged upload is made in the paused state;
    // without the flag a paused manager wouldn't upload again.
    p.manager.SetGrabbingState(false);
    p.manager.SetNewFrameFlag(true);
    QTRY_VERIFY_WITH_TIMEOUT(target->frameSize() == QSize(kFrameW, kFrameH), 5000);
    QCOMPARE(p.manager.StopRender(), 0);
}

void tst_QRenderManager::formatChangeCreatesNewHandle()
{
    Pipeline p(-1, kD3D, YV_PIXEL_Mono8);
    QTRY_VERIFY_WITH_TIMEOUT(shows(p.view, quartersOf(YV_PIXEL_Mono8), 2), 5000);
    // The manager is set up again while it runs, with no StopRender between. Waiting for the gray
    // picture first makes sure that a one-byte-per-pixel handle was in use before the three-byte
    // format arrives.
    p.start(YV_PIXEL_RGB8Packed);
    QTRY_VERIFY_WITH_TIMEOUT(shows(p.view, quartersOf(YV_PIXEL_RGB8Packed), 2), 5000);
}

void tst_QRenderManager::unsupportedFormat_data()
{
    QTest::addColumn<int>("engine");
    QTest::addColumn<bool>("drawn");
    // FastRender takes no 16-bit mono; YvRender gets it converted to Mono8.
    QTest::newRow("D3D Mono16") << kD3D << false;
    QTest::newRow("GDI Mono16") << kGDI << true;
}

void tst_QRenderManager::unsupportedFormat()
{
    QFETCH(int, engine);
    QFETCH(bool, drawn);

    // Declared before the pipeline, so that failures reported from its first cycle on are counted.
    HostCalls host;
    Pipeline p(7, engine, YV_PIXEL_Mono16);
    if (drawn) {
        QTRY_VERIFY_WITH_TIMEOUT(shows(p.view, quartersOf(YV_PIXEL_Mono16), 2), 5000);
    } else {
        // The loop keeps cycling (frames are copied) but no renderer handle exists.
        QTRY_VERIFY_WITH_TIMEOUT(p.feeder.copies > 10, 5000);
        QVERIFY(!p.manager.IsRenderReady());
        const std::shared_ptr<RenderTarget> target = RenderTarget::find(p.view.widget.winId());
        // Two outcomes are accepted: no target at all, or one that never received a frame.
        QVERIFY(!target || !target->hasFrame());
    }
    QCOMPARE(p.manager.StopRender(), 0);
    // A format that the engine can't draw is no failure to report: neither host hook may have
    // fired, and StopRender still returns 0.
    QCOMPARE(host.failureCount(), 0);
}

void tst_QRenderManager::rotation_data()
{
    QTest::addColumn<int>("engine");
    QTest::addColumn<int>("plus");
    QTest::addColumn<int>("minus");
    // The raw value of GetRotateAngle, which differs by engine. D3D adds 90 per turn and doesn't
    // wrap, so seven turns give 630. GDI counts the other way and wraps, so seven turns give -630
    // + 720 = 90.
    QTest::addColumn<float>("angle");
    QTest::addColumn<bool>("rotated270");
    // The angle told to the display callback is the same for both engines and lies in 0 to 359.
    // One counter-clockwise turn is told as 270, and 630 as 90.
    QTest::addColumn<int>("callbackAngle");
    QTest::addColumn<QVector<int>>("placeOf"); // where quarters TL, TR, BL, BR end up

    // Each RotatePlus90 turns the picture a quarter counter-clockwise.
    const QVector<int> quarterTurn = {2, 0, 3, 1};
    const QVector<int> halfTurn = {3, 2, 1, 0};
    const QVector<int> threeQuarters = {1, 3, 0, 2};
    QTest::newRow("D3D +90") << kD3D << 1 << 0 << 90.0f << false << 270 << quarterTurn;
    QTest::newRow("D3D +180") << kD3D << 2 << 0 << 180.0f << false << 180 << halfTurn;
    QTest::newRow("D3D +270") << kD3D << 3 << 0 << 270.0f << true << 90 << threeQuarters;
    QTest::newRow("D3D seven +90 is 630") << kD3D << 7 << 0 << 630.0f << true << 90 << threeQuarters;
    QTest::newRow("D3D -90") << kD3D << 0 << 1 << -90.0f << true << 90 << threeQuarters;
    QTest::newRow("D3D +90 -90") << kD3D << 1 << 1 << 0.0f << false << 0 << QVector<int>{0, 1, 2, 3};
    QTest::newRow("GDI +90") << kGDI << 1 << 0 << 270.0f << false << 270 << quarterTurn;
    QTest::newRow("GDI +180") << kGDI << 2 << 0 << 180.0f << false << 180 << halfTurn;
    QTest::newRow("GDI seven +90") << kGDI << 7 << 0 << 90.0f << true << 90 << threeQuarters;
    QTest::newRow("GDI -90") << kGDI << 0 << 1 << 90.0f << true << 90 << threeQuarters;
}

void tst_QRenderManager::rotation()
{
    QFETCH(int, engine);
    QFETCH(int, plus);
    QFETCH(int, minus);
    QFETCH(float, angle);
    QFETCH(bool, rotated270);
    QFETCH(int, callbackAngle);
    QFETCH(QVector<int>, placeOf);

    struct Seen {
        // Starts at -1, so reading 0 later proves that the callback ran for the upright picture.
        std::atomic<int> angle{-1};
        std::atomic<int> pixelFormat{0};
        std::atomic<unsigned int> size{0};
    } seen;
    // Captures nothing, so it converts to a plain function pointer and reaches its results through
    // pUser. The seen object is declared before the pipeline and so outlives the manager that
    // holds its address.
    auto callback
        = [](const unsigned char*, unsigned int nSize, unsigned int, unsigned int, int nAngle, int nPf, void* pUser) {
              auto* s = static_cast<Seen*>(pUser);
              s->angle = nAngle;
              s->pixelFormat = nPf;
              s->size = nSize;
          };

    Pipeline p(-1, engine, YV_PIXEL_RGB8Packed);
    p.manager.SetDisplayFrameCallback(callback, &seen);
    const QVector<QRgb> upright = quartersOf(YV_PIXEL_RGB8Packed);
    QTRY_VERIFY_WITH_TIMEOUT(shows(p.view, upright, 2), 5000);
    QTRY_COMPARE(seen.angle.load(), 0);

    for (int i = 0; i < plus; ++i)
        p.manager.RotatePlus90();
    for (int i = 0; i < minus; ++i)
        p.manager.RotateMinus90();
    QCOMPARE(p.manager.GetRotateAngle(), angle);
    QCOMPARE(p.manager.IsRotated270(), rotated270);
    // One turn back equals three turns forward, so plus + 3 * minus counts forward turns. Row
    // "-90" gives 3: odd, so width and height swap. Row "+90 -90" gives 4: even and a multiple of
    // 4, so the picture is upright.
    QCOMPARE(p.manager.IsWidthHeightSwapped(), (plus + 3 * minus) % 2 == 1);
    QCOMPARE(p.manager.IsNotRotated(), (plus + 3 * minus) % 4 == 0);
    QCOMPARE(p.manager.IsRotated180(), (plus + 3 * minus) % 4 == 2);

    QTRY_VERIFY_WITH_TIMEOUT(shows(p.view, turned(upright, placeOf.constData()), 2), 5000);
    QTRY_COMPARE(seen.angle.load(), callbackAngle);
    QCOMPARE(seen.pixelFormat.load(), int(YV_PIXEL_RGB8Packed));
    // 64 * 48 * 3 = 9216 bytes, whichever way the picture is turned.
    QCOMPARE(seen.size.load(), unsigned(kFrameW * kFrameH * 3));

    p.manager.ResetRotate();
    QVERIFY(p.manager.IsNotRotated());
    QTRY_VERIFY_WITH_TIMEOUT(shows(p.view, upright, 2), 5000);
}

void tst_QRenderManager::normaliseRegion_data()
{
    QTest::addColumn<tagFRRectF>("in");
    QTest::addColumn<tagFRRectF>("out");
    // The fields are left, right, top, bottom. A range that sticks out is moved, not cut, so its
    // length stays: -0.1..0.4 moves up by 0.1 to 0..0.5, and 0.7..1.2 moves down by 0.2 to 0.5..1.
    QTest::newRow("both ranges outside") << tagFRRectF{-0.1f, 0.4f, 0.7f, 1.2f} << tagFRRectF{0.0f, 0.5f, 0.5f, 1.0f};
    QTest::newRow("inside stays") << tagFRRectF{0.2f, 0.6f, 0.1f, 0.9f} << tagFRRectF{0.2f, 0.6f, 0.1f, 0.9f};
    QTest::newRow("end beyond 1") << tagFRRectF{0.8f, 1.3f, 0.0f, 1.0f} << tagFRRectF{0.5f, 1.0f, 0.0f, 1.0f};
}

void tst_QRenderManager::normaliseRegion()
{
    QFETCH(tagFRRectF, in);
    QFETCH(tagFRRectF, out);
    const tagFRRectF got = QRenderManager::NormaliseRegion(in);
    // Moving a range takes float arithmetic, so the result is compared within a small margin.
    QVERIFY(qAbs(got.fLeft - out.fLeft) < 1e-5f && qAbs(got.fRight - out.fRight) < 1e-5f);
    QVERIFY(qAbs(got.fTop - out.fTop) < 1e-5f && qAbs(got.fBottom - out.fBottom) < 1e-5f);
}

void tst_QRenderManager::mainRegion_data()
{
    QTest::addColumn<int>("engine");
    QTest::newRow("D3D") << kD3D;
    QTest::newRow("GDI") << kGDI;
}

void tst_QRenderManager::mainRegion()
{
    QFETCH(int, engine);
    const tagFRRectF whole = {0.0f, 1.0f, 0.0f, 1.0f};
    // Normalised to (0, 0.5, 0.5, 1): the blue bottom-left quarter fills the window.
    const tagFRRectF source = {-0.1f, 0.4f, 0.7f, 1.2f};
    const QVector<QRgb> allBlue(4, kQuarterColour[2]);

    // Built by hand instead of through Pipeline, because the region has to be set before rendering
    // starts.
    QRenderManager manager(-1);
    // Either rectangle missing gives -4, whatever the other holds.
    QCOMPARE(manager.SetMainDisplayRect(nullptr, &whole), -4);
    QCOMPARE(manager.SetMainDisplayRect(&source, nullptr), -4);
    // Before the loop made a handle the region is only stored.
    QCOMPARE(manager.SetMainDisplayRect(&source, &whole), 0);

    Feeder feeder;
    View view;
    manager.SetFrameCallbacks(&Feeder::rate, &Feeder::copy, &feeder);
    manager.SetDisplayWnd(view.widget.winId());
    const QByteArray data = frameData(YV_PIXEL_RGB8Packed);
    feeder.set(data, YV_PIXEL_RGB8Packed);
    manager.InitRender(int(YV_PIXEL_RGB8Packed), kFrameW, kFrameH, unsigned(data.size()), engine, true);
    QCOMPARE(manager.StartRender(), 0);
    manager.SetGrabbingState(true);

    if (engine == kD3D) {
        // The D3D draw leaves the stored region alone: the whole frame shows
        // until the caller sets the region again.
        QTRY_VERIFY_WITH_TIMEOUT(shows(view, quartersOf(YV_PIXEL_RGB8Packed), 2), 5000);
        QCOMPARE(manager.RedisplayFrame(), false); // no region applied yet
        QCOMPARE(manager.SetMainDisplayRect(&source, &whole), 0);
    }
    // GDI gets here with no second call: the region stored before the start is applied by its own
    // drawing.
    QTRY_VERIFY_WITH_TIMEOUT(shows(view, allBlue, 2), 5000);
    QCOMPARE(manager.RedisplayFrame(), true);

    // A region the renderer refuses comes back as its code; the view stays.
    const tagFRRectF tooWide = {-0.5f, 1.5f, 0.0f, 1.0f};
    // Two units wide, so no shift could bring it inside 0..1 as happens to the source region
    // above.
    const int refused = manager.SetMainDisplayRect(&tooWide, &whole);
    // Each engine answers with its own parameter error code. The cast lets the int result be
    // compared with those codes as unsigned values.
    QCOMPARE(unsigned(refused), engine == kD3D ? FR_E_PARAM : YVR_E_PARAM);
    QVERIFY(shows(view, allBlue, 2));
}

void tst_QRenderManager::subMarker_data()
{
    QTest::addColumn<tagFRRectF>("main");
    QTest::addColumn<float>("angle");
    QTest::addColumn<bool>("gdi");
    QTest::addColumn<tagFRRectF>("marker");
    const tagFRRectF m = {0.25f, 0.75f, 0.0f, 0.5f};
    QTest::newRow("D3D 0") << m << 0.0f << false << m;
    // The marker is the main region mapped back to the unturned frame. At 90 degrees left = 1 -
    // bottom = 0.5, right = 1 - top = 1, while top and bottom take the old left and right, 0.25
    // and 0.75.
    QTest::newRow("D3D 90") << m << 90.0f << false << tagFRRectF{0.5f, 1.0f, 0.25f, 0.75f};
    QTest::newRow("D3D 180") << m << 180.0f << false << tagFRRectF{0.25f, 0.75f, 0.5f, 1.0f};
    QTest::newRow("D3D 270") << m << 270.0f << false << tagFRRectF{0.0f, 0.5f, 0.25f, 0.75f};
    QTest::newRow("D3D 630") << m << 630.0f << false << tagFRRectF{0.0f, 0.5f, 0.25f, 0.75f};
    QTest::newRow("GDI 270 is D3D 90") << m << 270.0f << true << tagFRRectF{0.5f, 1.0f, 0.25f, 0.75f};
    QTest::newRow("GDI 90 is D3D 270") << m << 90.0f << true << tagFRRectF{0.0f, 0.5f, 0.25f, 0.75f};
    // Here the parts outside are cut off, not moved as in NormaliseRegion: -0.2 becomes 0 and 1.3
    // becomes 1, while 0.5 and 0.6 stay.
    QTest::newRow("clamped") << tagFRRectF{-0.2f, 0.5f, 0.6f, 1.3f} << 0.0f << false
                             << tagFRRectF{0.0f, 0.5f, 0.6f, 1.0f};
}

void tst_QRenderManager::subMarker()
{
    QFETCH(tagFRRectF, main);
    QFETCH(float, angle);
    QFETCH(bool, gdi);
    QFETCH(tagFRRectF, marker);
    const tagFRRectF got = QRenderManager::CalcSubMarker(main, angle, gdi);
    // QCOMPARE on floats allows a relative error only, so an expected 0 has to be met exactly.
    QCOMPARE(got.fLeft, marker.fLeft);
    QCOMPARE(got.fRight, marker.fRight);
    QCOMPARE(got.fTop, marker.fTop);
    QCOMPARE(got.fBottom, marker.fBottom);
}

void tst_QRenderManager::subPortShowsMarker_data()
{
    QTest::addColumn<int>("engine");
    QTest::newRow("D3D") << kD3D;
    QTest::newRow("GDI") << kGDI;
}

void tst_QRenderManager::subPortShowsMarker()
{
    QFETCH(int, engine);
    const QRgb markerColour = qRgb(207, 222, 0); // (0.8125, 0.871, 0.0)

    {
        // Without a renderer handle the port cannot be added, and AddSubPort says so.
        QRenderManager idle(-1);
        View sub(100, 100);
        QCOMPARE(idle.AddSubPort(sub.widget.winId(), true), false);
        // Called with no port added, which must do no harm.
        idle.DelSubPort();
    }

    Pipeline p(-1, engine, YV_PIXEL_Mono8);
    // One flat gray, so any other colour in the sub window has to be the marker. Format and size
    // match the first frame, so the manager needs no new InitRender.
    p.feeder.set(QByteArray(kFrameW * kFrameH, char(0x40)), YV_PIXEL_Mono8);
    QTRY_VERIFY_WITH_TIMEOUT(shows(p.view, QVector<QRgb>(4, qRgb(0x40, 0x40, 0x40)), 2), 5000);

    View sub(100, 100);
    // Comes after the wait for the first picture, because adding a port needs the renderer handle
    // that the idle manager above lacked.
    QVERIFY(p.manager.AddSubPort(sub.widget.winId(), true));
    p.manager.RotatePlus90();
    p.manager.ReapplyRotate();
    const tagFRRectF region = {0.25f, 0.75f, 0.0f, 0.5f};
    const tagFRRectF whole = {0.0f, 1.0f, 0.0f, 1.0f};
    QCOMPARE(p.manager.SetMainDisplayRect(&region, &whole), 0);

    // The marker is drawn on the turned overview around what the main window
    // shows: x 25..75 and y 0..50 of the 100 x 100 sub window.
    QTRY_VERIFY_WITH_TIMEOUT(near(sub.picture().pixel(25, 25), markerColour, 3), 5000);
    // In unturned frame coordinates: the same numbers as the "D3D 90" row of subMarker. GDI
    // reports 270 after this turn, which CalcSubMarker treats as D3D's 90, so both engines must
    // agree.
    const tagFRRectF marker = p.manager.GetSubMarkerRect();
    QCOMPARE(marker.fLeft, 0.5f);
    QCOMPARE(marker.fRight, 1.0f);
    QCOMPARE(marker.fTop, 0.25f);
    QCOMPARE(marker.fBottom, 0.75f);
    const QImage shown = sub.picture();
    // The marker ends at 0.75 * 100 = 75 and 0.5 * 100 = 50, so its last column is 74 and its last
    // row 49.
    QVERIFY(near(shown.pixel(74, 25), markerColour, 3)); // right edge
    QVERIFY(near(shown.pixel(50, 49), markerColour, 3)); // bottom edge
    QVERIFY(near(shown.pixel(50, 25), qRgb(0x40, 0x40, 0x40), 2)); // inside
    QVERIFY(near(shown.pixel(50, 75), qRgb(0x40, 0x40, 0x40), 2)); // outside

    p.manager.DelSubPort();
    p.manager.StopRender();
}

void tst_QRenderManager::stillImageUploadsOnlyWhenNew()
{
    // A local image: not grabbing. The first window gets the frame at once; a
    // changed frame shows only once the owner flags it as new.
    QRenderManager manager(-1);
    Feeder feeder;
    View view;
    // No camera rate to follow, yet the loop must still keep cycling, as the copies awaited below
    // show.
    feeder.frameRate = 0.0f;
    const QByteArray first(kFrameW * kFrameH, char(200));
    feeder.set(first, YV_PIXEL_Mono8);
    manager.SetFrameCallbacks(&Feeder::rate, &Feeder::copy, &feeder);
    manager.InitRender(int(YV_PIXEL_Mono8), kFrameW, kFrameH, unsigned(first.size()), kGDI, true);
    QCOMPARE(manager.StartRender(), 0);
    manager.SetDisplayWnd(view.widget.winId());
    QTRY_VERIFY_WITH_TIMEOUT(shows(view, QVector<QRgb>(4, qRgb(200, 200, 200)), 2), 5000);

    feeder.set(QByteArray(kFrameW * kFrameH, char(50)), YV_PIXEL_Mono8);
    // Read after the new frame is set, so the three further copies are all copies of the changed
    // frame.
    const int copied = feeder.copies;
    QTRY_VERIFY_WITH_TIMEOUT(feeder.copies >= copied + 3, 5000); // three more paced cycles
    // Checked once without polling, since the old picture has to be there still, not come back
    // later.
    QVERIFY(shows(view, QVector<QRgb>(4, qRgb(200, 200, 200)), 2));

    manager.SetNewFrameFlag(true);
    QTRY_VERIFY_WITH_TIMEOUT(shows(view, QVector<QRgb>(4, qRgb(50, 50, 50)), 2), 5000);
}

void tst_QRenderManager::grabbingUploadsEachFrameOnce_data()
{
    QTest::addColumn<int>("engine");
    QTest::addColumn<unsigned int>("pixelFormat");
    // The two rows cover a frame uploaded as it is and one converted first, so the conversion path
    // must skip repeats too.
    QTest::newRow("GDI Mono8") << kGDI << unsigned(YV_PIXEL_Mono8);
    QTest::newRow("D3D Bayer, converted") << kD3D << unsigned(YV_PIXEL_BayerRG8);
}

// The display rate comes round faster than a 100 fps camera whose frames stopped:
// the frame it shows is not uploaded again until the camera sends another.
void tst_QRenderManager::grabbingUploadsEachFrameOnce()
{
    QFETCH(int, engine);
    QFETCH(unsigned int, pixelFormat);
    std::atomic<int> uploads{0};
    auto counter = [](const unsigned char*, unsigned int, unsigned int, unsigned int, int, int, void* pUser) {
        ++*static_cast<std::atomic<int>*>(pUser);
    };
    Pipeline p(-1, engine, pixelFormat);
    p.manager.SetDisplayFrameCallback(counter, &uploads);
    QTRY_VERIFY_WITH_TIMEOUT(uploads >= 1, 5000);
    const int first = uploads;
    // The feeder keeps handing over the same frame number. Ten more copies give the loop ample
    // chance to upload it again, and the exact compare below catches even one repeat.
    const int copied = p.feeder.copies;
    QTRY_VERIFY_WITH_TIMEOUT(p.feeder.copies >= copied + 10, 5000);
    QCOMPARE(uploads.load(), first);

    // The same bytes under a new frame number must cause exactly one more upload, so what counts
    // as new is the number and not the content.
    p.feeder.set(frameData(pixelFormat), pixelFormat);
    QTRY_COMPARE_WITH_TIMEOUT(uploads.load(), first + 1, 5000);
    p.manager.SetDisplayFrameCallback(nullptr, nullptr);
}

void tst_QRenderManager::inputFrameData()
{
    // The white-balance preview feeds its manager directly, without callbacks.
    QRenderManager manager(QRenderManager::kWhiteBalancePreview);
    View view;
    const QByteArray rgb = frameData(YV_PIXEL_RGB8Packed);
    manager.InitRender(int(YV_PIXEL_RGB8Packed), kFrameW, kFrameH, unsigned(rgb.size()), kD3D, true);
    QCOMPARE(manager.StartRender(), 0);
    manager.SetDisplayWnd(view.widget.winId());
    // A frame beyond the buffer (frame size + 256) is refused.
    const QByteArray tooLong(rgb.size() + 257, char(0x7F));
    manager.InputFrameData(reinterpret_cast<const uchar*>(tooLong.constData()), unsigned(tooLong.size()));
    manager.InputFrameData(reinterpret_cast<const uchar*>(rgb.constData()), unsigned(rgb.size()));
    QTRY_VERIFY_WITH_TIMEOUT(shows(view, quartersOf(YV_PIXEL_RGB8Packed), 2), 5000);
}

void tst_QRenderManager::framesOfChangingSizesFromSeveralThreads_data()
{
    QTest::addColumn<int>("engine");
    QTest::newRow("GDI") << kGDI;
    QTest::newRow("D3D") << kD3D;
}

void tst_QRenderManager::framesOfChangingSizesFromSeveralThreads()
{
    // One thread re-makes the manager for each frame's size as a grab loop does, another
    // puts frames of other sizes and formats in the owner's slot (a frame of another
    // camera): smaller, larger, the same length at another width, and a record whose size
    // is larger than its length (a stray frame cut to the stream's buffer). Nothing may be
    // read or written past a buffer's end, and the manager still shows the frame that comes
    // to stay.
    QFETCH(int, engine);
    struct Shape {
        unsigned int pf;
        // The length is kept apart from width and height so that a record can claim more pixels
        // than it has bytes: 640 x 2048 claims 1310720 but brings 229376.
        int width, height, length;
    };
    const Shape shapes[] = {
        {YV_PIXEL_Mono8, 448, 512, 448 * 512},
        {YV_PIXEL_Mono8, 576, 512, 576 * 512},
        {YV_PIXEL_Mono8, 512, 448, 512 * 448}, // same length, other width
        {YV_PIXEL_Mono8, 640, 2048, 448 * 512}, // larger than its length
        {YV_PIXEL_Mono8, 32, 16, 32 * 16},
        {YV_PIXEL_RGB8Packed, 320, 256, 320 * 256 * 3},
        {YV_PIXEL_RGB8Packed, 256, 320, 320 * 256}, // a third of its bytes
        {YV_PIXEL_BayerRG8, 576, 512, 576 * 512},
        {YV_PIXEL_BayerRG8, 1024, 1024, 576 * 512},
        {YV_PIXEL_Mono12, 448, 512, 448 * 512 * 2},
        {QRenderManager::kJpegPixelType, 640, 480, 4096},
    };
    const int count = int(sizeof(shapes) / sizeof(shapes[0]));
    // Changes the fill with the round so that successive frames differ; the value simply wraps to
    // one byte.
    auto bytesOf = [](const Shape& shape, int seed) { return QByteArray(shape.length, char(seed * 37)); };

    Pipeline p(3, engine, YV_PIXEL_Mono8);
    std::atomic<bool> stop{false};
    // Both threads use the locals above by reference, so they must have ended before the function
    // leaves.
    QThread* pGrab = QThread::create([&] {
        for (int i = 0; !stop; ++i) {
            const Shape& shape = shapes[i % count];
            p.feeder.set(bytesOf(shape, i), shape.pf, shape.width, shape.height);
            // The capacity given is the shape's own byte length, for JPEG too, while the slot may
            // by then hold a longer frame from the other thread.
            p.manager.InitRender(
                int(shape.pf), unsigned(shape.width), unsigned(shape.height), unsigned(shape.length), engine, true);
            p.manager.StartRender();
            p.manager.SetGrabbingState(true);
            QThread::msleep(3);
        }
    });
    QThread* pStray = QThread::create([&] {
        for (int i = 0; !stop; ++i) {
            // 7 and 11 share no factor, so the step visits all eleven shapes, but in the order 3,
            // 10, 6, 2, 9 and so on. With a pause of 1 ms against 3, the slot often holds another
            // shape than the manager was set up for.
            const Shape& shape = shapes[(i * 7 + 3) % count];
            p.feeder.set(bytesOf(shape, i), shape.pf, shape.width, shape.height);
            QThread::msleep(1);
        }
    });
    pGrab->start();
    pStray->start();
    const int before = p.feeder.copies;
    QElapsedTimer timer;
    timer.start();
    // Needs both 1.5 seconds and 20 more copies, so a slow machine still gets real work done.
    // qWait runs the event loop, so the widget goes on painting during the race.
    while (timer.elapsed() < 1500 || p.feeder.copies < before + 20)
        QTest::qWait(20);
    stop = true;
    QVERIFY(pGrab->wait(10000));
    // A QThread must have finished before it is deleted.
    QVERIFY(pStray->wait(10000));
    delete pGrab;
    delete pStray;

    // With both threads gone nothing can replace this frame, so the picture awaited is the final
    // one.
    p.start(YV_PIXEL_Mono8);
    QTRY_VERIFY_WITH_TIMEOUT(shows(p.view, quartersOf(YV_PIXEL_Mono8), 2), 5000);
}

void tst_QRenderManager::notifications_data()
{
    QTest::addColumn<int>("cameraId");
    QTest::newRow("camera 7") << 7;
    // An id of -1 must be passed on like any other, not left out.
    QTest::newRow("no camera") << -1;
}

void tst_QRenderManager::notifications()
{
    QFETCH(int, cameraId);
    HostCalls host;
    {
        // The inner block ends the pipeline before the results are read, while host still exists
        // to take its last calls.
        Pipeline p(cameraId, kD3D, YV_PIXEL_Mono8);
        QTRY_VERIFY_WITH_TIMEOUT(shows(p.view, quartersOf(YV_PIXEL_Mono8), 2), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(p.feeder.copies > 5, 5000);
    }
    // Without a display-frame callback every shown frame is told, with its camera.
    const QList<int> shown = host.shownIds();
    QVERIFY(!shown.isEmpty());
    // The number of entries equal to cameraId matches the length of the list, so no frame was told
    // under another id.
    QCOMPARE(shown.count(cameraId), shown.size());
    QCOMPARE(host.failureCount(), 0);
}

// Makes the application object that widgets need and runs the slots. The generated moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_QRenderManager)
#include "tst_QRenderManager.moc"
