// Both renderer facades drawn into real widgets under the offscreen platform;
// every check reads what the widget painted.
#include "FastRender.h"
#include "RenderTarget.h"
#include "YvRender.h"

#include <QTest>
#include <QThread>
#include <QWidget>

#include <memory>

namespace {

const int kSide = 40; // test window, square

struct Window {
    Window()
    {
        widget.resize(kSide, kSide);
        widget.show();
        target = RenderTarget::attach(&widget);
    }
    QImage picture() { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QRgb at(int x, int y) { return picture().pixel(x, y); }
    QWidget widget;
    std::shared_ptr<RenderTarget> target;
};

// A D3D handle with its main port set to nearest filtering, so that every image
// pixel of a small frame covers a clean block of the window.
struct FrHandle {
    explicit FrHandle(tagFRPixelFormat format)
    {
        h = FR_CreateHandle();
        initResult = FR_Init(h, format, FR_ENGINE_DEFAULT, 0);
        if (initResult == FR_OK)
            portResult = FR_AddSubPortEx(h, 0, 0, FR_FILTER_NEAREST);
    }
    ~FrHandle() { FR_DestroyHandle(h); }
    FR_HANDLE h = nullptr;
    unsigned int initResult = 0;
    unsigned int portResult = 0;
};

bool near(QRgb a, QRgb b, int tolerance = 3)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
        && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

QString hex(QRgb c)
{
    return QString::number(c & 0xFFFFFF, 16);
}

// Centres of the four quarters of the window: top-left, top-right, bottom-left, bottom-right.
const QPoint kQuarters[4] = {{10, 10}, {30, 10}, {10, 30}, {30, 30}};

// A 2 x 2 RGB frame with one red pixel at (x, y), the others black.
QByteArray redDot(int x, int y)
{
    QByteArray rgb(12, '\0');
    rgb[(y * 2 + x) * 3] = char(255);
    return rgb;
}

} // namespace

class tst_Renderers : public QObject
{
    Q_OBJECT

private slots:
    void d3dFormats_data();
    void d3dFormats();
    void colourFramesAtFrameSize_data();
    void colourFramesAtFrameSize();
    void d3dRefusesUnlistedFormatsAndEngines();
    void gdiFormats_data();
    void gdiFormats();
    void rotation_data();
    void rotation();
    void displayRegions();
    void refusedRegions_data();
    void refusedRegions();
    void drawCallbackRectangle();
    void windowAttachedOnFirstDisplay();
    void errorsAndStatus();
    void widgetGoneWhileHandleLives();
    void sameFrameIsNotCopiedAgain();
    void autoFilterSmoothsFromOneAndAHalf_data();
    void autoFilterSmoothsFromOneAndAHalf();
};

void tst_Renderers::d3dFormats_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QVector<QRgb>>("expected"); // the four pixels in row order

    auto gray = [](int v) { return qRgb(v, v, v); };
    const QVector<QRgb> ramp = {gray(0), gray(85), gray(170), gray(255)};
    QTest::newRow("Mono8") << int(FR_PIXEL_MONO8) << QByteArray("\x00\x55\xAA\xFF", 4) << ramp;
    // 16-bit little-endian words: 10 bits shifted down by 2, 12 bits by 4.
    QTest::newRow("Mono10") << int(FR_PIXEL_MONO10) << QByteArray("\x00\x00\x54\x01\xA8\x02\xFF\x03", 8) << ramp;
    QTest::newRow("Mono12") << int(FR_PIXEL_MONO12) << QByteArray("\x00\x00\x50\x05\xA0\x0A\xFF\x0F", 8) << ramp;
    // Two pixels in three bytes; the middle byte holds only the low bits.
    QTest::newRow("Mono10Packed") << int(FR_PIXEL_MONO10_PACKED) << QByteArray("\x00\x33\x55\xAA\x33\xFF", 6) << ramp;
    QTest::newRow("Mono12Packed") << int(FR_PIXEL_MONO12_PACKED) << QByteArray("\x00\xFF\x55\xAA\xFF\xFF", 6) << ramp;
    QTest::newRow("RGB8") << int(FR_PIXEL_RGB8) << QByteArray("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12)
                          << QVector<QRgb>{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
    QTest::newRow("BGR8") << int(FR_PIXEL_BGR8) << QByteArray("\x00\x00\xFF\x00\xFF\x00\xFF\x00\x00\x00\x00\x00", 12)
                          << QVector<QRgb>{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(0, 0, 0)};
    // BT.601 studio range: Y 16 black, 235 white; (81, 90, 240) is red.
    QTest::newRow("YUV422_Packed UYVY") << int(FR_PIXEL_YUV422_PACKED)
                                        << QByteArray("\x80\x10\x80\xEB\x5A\x51\xF0\x51", 8)
                                        << QVector<QRgb>{gray(0), gray(255), qRgb(255, 0, 0), qRgb(255, 0, 0)};
    QTest::newRow("YUV422_YUYV") << int(FR_PIXEL_YUV422_YUYV) << QByteArray("\x10\x80\xEB\x80\x51\x5A\x51\xF0", 8)
                                 << QVector<QRgb>{gray(0), gray(255), qRgb(255, 0, 0), qRgb(255, 0, 0)};
}

void tst_Renderers::d3dFormats()
{
    QFETCH(int, format);
    QFETCH(QByteArray, data);
    QFETCH(QVector<QRgb>, expected);

    Window window;
    FrHandle fr{tagFRPixelFormat(format)};
    QCOMPARE(fr.initResult, FR_OK);
    QCOMPARE(fr.portResult, FR_OK);
    QCOMPARE(FR_UpdateFrameData(fr.h, reinterpret_cast<const uchar*>(data.constData()), 2, 2, 0), FR_OK);
    QCOMPARE(FR_Display(fr.h, 0, window.widget.winId()), FR_OK);

    const QImage shown = window.picture();
    for (int i = 0; i < 4; ++i) {
        const QRgb got = shown.pixel(kQuarters[i]);
        QVERIFY2(near(got, expected[i], 8),
            qPrintable(QString("pixel %1: %2, expected %3").arg(i).arg(hex(got), hex(expected[i]))));
    }
}

void tst_Renderers::colourFramesAtFrameSize_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("red"); // the byte of red in a pixel
    QTest::newRow("RGB8") << int(FR_PIXEL_RGB8) << 0;
    QTest::newRow("BGR8") << int(FR_PIXEL_BGR8) << 2;
}

// Every pixel of a window-sized colour frame, rows wider than the vector step and
// not a multiple of it, shown as it came.
void tst_Renderers::colourFramesAtFrameSize()
{
    QFETCH(int, format);
    QFETCH(int, red);
    QByteArray data(kSide * kSide * 3, '\0');
    QImage expected(kSide, kSide, QImage::Format_RGB32);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const int r = (x * 37 + y) & 0xFF, g = (y * 53 + x * 3) & 0xFF, b = (x * y + 11) & 0xFF;
            char* p = data.data() + (y * kSide + x) * 3;
            p[red] = char(r);
            p[1] = char(g);
            p[2 - red] = char(b);
            expected.setPixel(x, y, qRgb(r, g, b));
        }
    }
    Window window;
    FrHandle fr{tagFRPixelFormat(format)};
    QCOMPARE(fr.initResult, FR_OK);
    QCOMPARE(FR_UpdateFrameData(fr.h, reinterpret_cast<const uchar*>(data.constData()), kSide, kSide, 0), FR_OK);
    QCOMPARE(FR_Display(fr.h, 0, window.widget.winId()), FR_OK);
    QCOMPARE(window.picture(), expected);
}

void tst_Renderers::d3dRefusesUnlistedFormatsAndEngines()
{
    FR_HANDLE h = FR_CreateHandle();
    QVERIFY(h);
    QCOMPARE(FR_Init(h, tagFRPixelFormat(0x40010), FR_ENGINE_DEFAULT, 0), FR_E_FORMAT);
    QCOMPARE(FR_Init(h, FR_PIXEL_MONO8, tagFRRenderEngine(2), 0), FR_E_ENGINE);
    QCOMPARE(FR_GetLastStatusInfo(h, 0), FR_E_NOT_INIT);
    QCOMPARE(FR_AddSubPort(h, 0, 0), FR_E_NOT_INIT);
    QCOMPARE(FR_DestroyHandle(h), FR_OK);
}

void tst_Renderers::gdiFormats_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QVector<QRgb>>("expected");
    QTest::addColumn<unsigned int>("initResult");

    QTest::newRow("Mono8") << int(YVR_PIXEL_MONO8) << QByteArray("\x00\x55\xAA\xFF", 4)
                           << QVector<QRgb>{qRgb(0, 0, 0), qRgb(85, 85, 85), qRgb(170, 170, 170), qRgb(255, 255, 255)}
                           << YVR_OK;
    QTest::newRow("RGB24") << int(YVR_PIXEL_RGB24) << QByteArray("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12)
                           << QVector<QRgb>{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)}
                           << YVR_OK;
    QTest::newRow("unlisted 2") << 2 << QByteArray() << QVector<QRgb>() << YVR_E_FORMAT;
    QTest::newRow("unlisted 0") << 0 << QByteArray() << QVector<QRgb>() << YVR_E_FORMAT;
}

void tst_Renderers::gdiFormats()
{
    QFETCH(int, format);
    QFETCH(QByteArray, data);
    QFETCH(QVector<QRgb>, expected);
    QFETCH(unsigned int, initResult);

    Window window;
    YVR_HANDLE h = YVR_CreateHandle();
    QCOMPARE(YVR_Init(h, tagYVRPixelFormat(format), YVR_ENGINE_DEFAULT, 1), initResult);
    if (initResult == YVR_OK) {
        QCOMPARE(YVR_AddSubPort(h, 0), YVR_OK);
        QCOMPARE(YVR_UpdateFrameData(h, reinterpret_cast<const uchar*>(data.constData()), 2, 2, 0), YVR_OK);
        QCOMPARE(YVR_Display(h, 0, window.widget.winId()), YVR_OK);
        // A 2 x 2 frame in a 40 x 40 window is magnified, so the filter blends
        // across block edges; the block centres stay true.
        const QImage shown = window.picture();
        for (int i = 0; i < 4; ++i)
            QVERIFY2(near(shown.pixel(kQuarters[i] + QPoint(i % 2 ? 5 : -5, i / 2 ? 5 : -5)), expected[i], 24),
                qPrintable(QString("pixel %1").arg(i)));
    }
    QCOMPARE(YVR_DestroyHandle(h), YVR_OK);
}

void tst_Renderers::rotation_data()
{
    QTest::addColumn<bool>("gdi");
    QTest::addColumn<float>("angle");
    QTest::addColumn<int>("quarter"); // where the frame's top-left pixel shows

    // D3D angles turn counter-clockwise, GDI angles clockwise.
    QTest::newRow("D3D 0") << false << 0.0f << 0;
    QTest::newRow("D3D 90") << false << 90.0f << 2;
    QTest::newRow("D3D 180") << false << 180.0f << 3;
    QTest::newRow("D3D 270") << false << 270.0f << 1;
    QTest::newRow("D3D 630") << false << 630.0f << 1;
    QTest::newRow("D3D -90") << false << -90.0f << 1;
    QTest::newRow("GDI 90") << true << 90.0f << 1;
    QTest::newRow("GDI 180") << true << 180.0f << 3;
    QTest::newRow("GDI 270") << true << 270.0f << 2;
}

void tst_Renderers::rotation()
{
    QFETCH(bool, gdi);
    QFETCH(float, angle);
    QFETCH(int, quarter);

    Window window;
    const QByteArray rgb = redDot(0, 0);
    const uchar* data = reinterpret_cast<const uchar*>(rgb.constData());
    void* h = nullptr;
    if (gdi) {
        h = YVR_CreateHandle();
        QCOMPARE(YVR_Init(h, YVR_PIXEL_RGB24, YVR_ENGINE_DEFAULT, 1), YVR_OK);
        QCOMPARE(YVR_AddSubPort(h, 0), YVR_OK);
        tagYVRRotate rotate = {};
        rotate.fAngle = angle;
        QCOMPARE(YVR_Rotate(h, 0, &rotate), YVR_OK);
        QCOMPARE(YVR_UpdateFrameData(h, data, 2, 2, 0), YVR_OK);
        QCOMPARE(YVR_Display(h, 0, window.widget.winId()), YVR_OK);
    } else {
        h = FR_CreateHandle();
        QCOMPARE(FR_Init(h, FR_PIXEL_RGB8, FR_ENGINE_DEFAULT, 0), FR_OK);
        QCOMPARE(FR_AddSubPortEx(h, 0, 0, FR_FILTER_NEAREST), FR_OK);
        tagFRRotateItem item = {0, 0, 1, angle};
        tagFRRotate rotate = {&item, 1};
        QCOMPARE(FR_Rotate(h, 0, &rotate), FR_OK);
        QCOMPARE(FR_UpdateFrameData(h, data, 2, 2, 0), FR_OK);
        QCOMPARE(FR_Display(h, 0, window.widget.winId()), FR_OK);
    }

    const QImage shown = window.picture();
    for (int i = 0; i < 4; ++i) {
        const bool red = qRed(shown.pixel(kQuarters[i])) > 128;
        QVERIFY2(red == (i == quarter), qPrintable(QString("quarter %1").arg(i)));
    }
    if (gdi)
        YVR_DestroyHandle(h);
    else
        FR_DestroyHandle(h);
}

void tst_Renderers::displayRegions()
{
    Window window;
    FrHandle fr(FR_PIXEL_RGB8);
    const QByteArray rgb = redDot(1, 0);
    QCOMPARE(FR_UpdateFrameData(fr.h, reinterpret_cast<const uchar*>(rgb.constData()), 2, 2, 0), FR_OK);

    // The right half of the frame fills the window: its red top pixel spans the top.
    const tagFRRectF rightHalf = {0.5f, 1.0f, 0.0f, 1.0f};
    const tagFRRectF whole = {0.0f, 1.0f, 0.0f, 1.0f};
    QCOMPARE(FR_SetDisplayRect(fr.h, 0, &rightHalf, &whole), FR_OK);
    QCOMPARE(FR_Display(fr.h, 0, window.widget.winId()), FR_OK);
    QVERIFY(qRed(window.at(5, 5)) > 128);
    QVERIFY(qRed(window.at(35, 5)) > 128);
    QVERIFY(qRed(window.at(20, 35)) < 10);

    // The whole frame into the left half of the window; the rest is black.
    const tagFRRectF leftHalf = {0.0f, 0.5f, 0.0f, 1.0f};
    QCOMPARE(FR_SetDisplayRect(fr.h, 0, &whole, &leftHalf), FR_OK);
    QCOMPARE(FR_Display(fr.h, 0, window.widget.winId()), FR_OK);
    QVERIFY(qRed(window.at(15, 5)) > 128); // frame pixel (1, 0) now at window x 10..19
    QVERIFY(qRed(window.at(5, 5)) < 10);
    QCOMPARE(window.at(30, 5), qRgb(0, 0, 0));
}

void tst_Renderers::refusedRegions_data()
{
    QTest::addColumn<QVector<float>>("source");
    QTest::newRow("start below 0") << QVector<float>{-0.1f, 0.4f, 0.0f, 1.0f};
    QTest::newRow("end above 1") << QVector<float>{0.0f, 1.0f, 0.7f, 1.2f};
    QTest::newRow("empty") << QVector<float>{0.5f, 0.5f, 0.0f, 1.0f};
    QTest::newRow("reversed") << QVector<float>{0.0f, 1.0f, 0.8f, 0.2f};
}

void tst_Renderers::refusedRegions()
{
    QFETCH(QVector<float>, source);
    FrHandle fr(FR_PIXEL_MONO8);
    const tagFRRectF src = {source[0], source[1], source[2], source[3]};
    const tagFRRectF whole = {0.0f, 1.0f, 0.0f, 1.0f};
    QCOMPARE(FR_SetDisplayRect(fr.h, 0, &src, &whole), FR_E_PARAM);
    QCOMPARE(FR_SetDisplayRect(fr.h, 0, &whole, &src), FR_E_PARAM);
    QCOMPARE(FR_SetDisplayRect(fr.h, 0, &whole, nullptr), FR_E_PARAM);
}

void tst_Renderers::drawCallbackRectangle()
{
    // The sub port's callback draws a yellow rectangle around the top-left
    // quarter of the unrotated frame while the view is turned by 90 degrees.
    struct Drawn {
        FR_HANDLE h;
        int calls = 0;
        unsigned int result = 0;
    };
    Window window;
    FrHandle fr(FR_PIXEL_MONO8);
    QCOMPARE(FR_AddSubPort(fr.h, 1, 0), FR_OK);
    Drawn drawn{fr.h};
    auto callback = [](FR_HANDLE h, unsigned int port, void* user) -> int {
        auto* d = static_cast<Drawn*>(user);
        ++d->calls;
        const tagFRRectF quarter = {0.0f, 0.5f, 0.0f, 0.5f};
        const float yellow[4] = {1.0f, 1.0f, 0.0f, 1.0f};
        d->result = FR_DrawRect(h, &quarter, yellow, 2.0f, port, 0);
        return 0;
    };
    QCOMPARE(FR_SetCallBack(fr.h, 1, FR_CALLBACK_SUB, callback, &drawn), FR_OK);
    tagFRRotateItem item = {0, 0, 1, 90.0f};
    tagFRRotate rotate = {&item, 1};
    QCOMPARE(FR_Rotate(fr.h, 1, &rotate), FR_OK);

    const QByteArray gray(16, char(0x40));
    QCOMPARE(FR_UpdateFrameData(fr.h, reinterpret_cast<const uchar*>(gray.constData()), 4, 4, 0), FR_OK);
    QCOMPARE(FR_Display(fr.h, 1, window.widget.winId()), FR_OK);
    QCOMPARE(drawn.calls, 1);
    QCOMPARE(drawn.result, FR_OK);

    // Counter-clockwise 90: the frame's top-left quarter is the window's bottom-left.
    const QImage shown = window.picture();
    const QRgb yellow = qRgb(255, 255, 0);
    QVERIFY2(near(shown.pixel(0, 30), yellow), qPrintable(hex(shown.pixel(0, 30)))); // left edge
    QVERIFY(near(shown.pixel(19, 30), yellow)); // right edge
    QVERIFY(near(shown.pixel(10, 39), yellow)); // bottom edge
    QVERIFY(near(shown.pixel(10, 30), qRgb(0x40, 0x40, 0x40))); // inside
    QVERIFY(near(shown.pixel(10, 10), qRgb(0x40, 0x40, 0x40))); // elsewhere

    // Rectangles last for one drawing only.
    QCOMPARE(FR_SetCallBack(fr.h, 1, FR_CALLBACK_SUB, nullptr, nullptr), FR_OK);
    QCOMPARE(FR_Display(fr.h, 1, window.widget.winId()), FR_OK);
    QVERIFY(near(window.at(0, 30), qRgb(0x40, 0x40, 0x40)));
}

void tst_Renderers::windowAttachedOnFirstDisplay()
{
    // A window the renderer has not seen yet is attached on the GUI thread;
    // the display that asked fails, a later one draws.
    QWidget widget;
    widget.resize(kSide, kSide);
    widget.show();
    FrHandle fr(FR_PIXEL_MONO8);
    const QByteArray white(4, char(0xFF));
    QCOMPARE(FR_UpdateFrameData(fr.h, reinterpret_cast<const uchar*>(white.constData()), 2, 2, 0), FR_OK);
    QCOMPARE(FR_GetLastStatusInfo(fr.h, 0), FR_S_NOT_PRESENTED);

    unsigned int result = 0;
    const WId wid = widget.winId();
    QThread* pThread = QThread::create([&] { result = FR_Display(fr.h, 0, wid); });
    pThread->start();
    QVERIFY(pThread->wait(5000));
    delete pThread;
    QCOMPARE(result, FR_E_WINDOW);
    unsigned int code = 0;
    QCOMPARE(FR_GetLastError(fr.h, 0, &code), FR_OK);
    QCOMPARE(code, FR_E_WINDOW);

    QTRY_VERIFY(RenderTarget::find(wid) != nullptr);
    QCOMPARE(FR_Display(fr.h, 0, wid), FR_OK);
    QCOMPARE(FR_GetLastStatusInfo(fr.h, 0), FR_OK);
    QTRY_COMPARE(widget.grab().toImage().pixel(20, 20), qRgb(255, 255, 255));
}

void tst_Renderers::errorsAndStatus()
{
    Window window;
    FrHandle fr(FR_PIXEL_MONO8);
    const WId wid = window.widget.winId();
    QCOMPARE(FR_Display(fr.h, 0, wid), FR_E_NO_FRAME);
    QCOMPARE(FR_Display(fr.h, 5, wid), FR_E_PORT);
    QCOMPARE(FR_AddSubPort(fr.h, 0, 0), FR_E_PORT);
    QCOMPARE(FR_AddSubPortEx(fr.h, 2, 0, 7), FR_E_PARAM);
    QCOMPARE(FR_UpdateFrameData(fr.h, nullptr, 2, 2, 0), FR_E_PARAM);
    QCOMPARE(FR_Display(fr.h, 0, 0), FR_E_PARAM);
    QCOMPARE(FR_SetCallBack(fr.h, 0, 3, nullptr, nullptr), FR_E_PARAM);
    QCOMPARE(FR_DelSubPort(fr.h, 0), FR_OK);
    QCOMPARE(FR_DelSubPort(fr.h, 0), FR_E_PORT);

    FR_HANDLE gone = FR_CreateHandle();
    QCOMPARE(FR_DestroyHandle(gone), FR_OK);
    QCOMPARE(FR_DestroyHandle(gone), FR_E_HANDLE);
    QCOMPARE(FR_Display(gone, 0, wid), FR_E_HANDLE);
    QCOMPARE(FR_GetLastStatusInfo(nullptr, 0), FR_E_HANDLE);
    QCOMPARE(YVR_Display(nullptr, 0, wid), YVR_E_HANDLE);
}

void tst_Renderers::widgetGoneWhileHandleLives()
{
    FrHandle fr(FR_PIXEL_MONO8);
    const QByteArray pixels(4, char(0x80));
    QCOMPARE(FR_UpdateFrameData(fr.h, reinterpret_cast<const uchar*>(pixels.constData()), 2, 2, 0), FR_OK);
    WId wid = 0;
    std::shared_ptr<RenderTarget> kept;
    {
        Window window;
        wid = window.widget.winId();
        QCOMPARE(FR_Display(fr.h, 0, wid), FR_OK);
        kept = RenderTarget::find(wid);
    }
    // A renderer thread may still hold the target; it must stay usable.
    QVERIFY(kept);
    QVERIFY(!RenderTarget::find(wid));
    QCOMPARE(FR_Display(fr.h, 0, wid), FR_E_WINDOW);
    kept->present(QImage(2, 2, QImage::Format_Grayscale8), 12345, RenderTarget::Scene());
    QCoreApplication::processEvents();
}

void tst_Renderers::sameFrameIsNotCopiedAgain()
{
    Window window;
    FrHandle fr(FR_PIXEL_MONO8);
    const QByteArray pixels(4, char(0x80));
    const uchar* data = reinterpret_cast<const uchar*>(pixels.constData());
    QCOMPARE(FR_UpdateFrameData(fr.h, data, 2, 2, 0), FR_OK);
    QCOMPARE(FR_Display(fr.h, 0, window.widget.winId()), FR_OK);
    QCOMPARE(FR_Display(fr.h, 0, window.widget.winId()), FR_OK);
    QCOMPARE(window.target->presentCount(), quint64(1));
    // A new upload or a new rotation is a new picture.
    QCOMPARE(FR_UpdateFrameData(fr.h, data, 2, 2, 0), FR_OK);
    QCOMPARE(FR_Display(fr.h, 0, window.widget.winId()), FR_OK);
    tagFRRotate reset = {nullptr, 0};
    QCOMPARE(FR_Rotate(fr.h, 0, &reset), FR_OK);
    QCOMPARE(FR_Display(fr.h, 0, window.widget.winId()), FR_OK);
    QCOMPARE(window.target->presentCount(), quint64(2));
    tagFRRotateItem item = {0, 0, 1, 180.0f};
    tagFRRotate half = {&item, 1};
    QCOMPARE(FR_Rotate(fr.h, 0, &half), FR_OK);
    QCOMPARE(FR_Display(fr.h, 0, window.widget.winId()), FR_OK);
    QCOMPARE(window.target->presentCount(), quint64(3));
    // Queued repaints arrive and paint.
    QTRY_VERIFY(window.target->paintCount() > 0);
}

void tst_Renderers::autoFilterSmoothsFromOneAndAHalf_data()
{
    QTest::addColumn<int>("side"); // of a frame of black and white columns, fitted to the window
    QTest::addColumn<bool>("blended");
    QTest::addColumn<int>("format");
    for (const int format : {int(YVR_PIXEL_MONO8), int(YVR_PIXEL_RGB24)}) {
        const QByteArray name = format == YVR_PIXEL_MONO8 ? "Mono8 " : "RGB24 ";
        QTest::newRow(name + "1.25x plain") << kSide * 4 / 5 << false << format;
        QTest::newRow(name + "1.43x plain") << kSide * 7 / 10 << false << format;
        QTest::newRow(name + "2x smooth") << kSide / 2 << true << format;
    }
}

// Nearly at frame size a plain scale shows only the frame's own values; magnified
// further the default filter blends neighbours.
void tst_Renderers::autoFilterSmoothsFromOneAndAHalf()
{
    QFETCH(int, side);
    QFETCH(bool, blended);
    QFETCH(int, format);
    const int bytes = format == YVR_PIXEL_MONO8 ? 1 : 3;
    QByteArray data(side * side * bytes, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(i / bytes % 2 ? 0xFF : 0x00);
    Window window;
    YVR_HANDLE h = YVR_CreateHandle();
    QCOMPARE(YVR_Init(h, tagYVRPixelFormat(format), YVR_ENGINE_DEFAULT, 1), YVR_OK);
    QCOMPARE(YVR_AddSubPort(h, 0), YVR_OK);
    QCOMPARE(YVR_UpdateFrameData(h, reinterpret_cast<const uchar*>(data.constData()), side, side, 0), YVR_OK);
    QCOMPARE(YVR_Display(h, 0, window.widget.winId()), YVR_OK);
    const QImage shown = window.picture();
    int between = 0;
    for (int x = 0; x < shown.width(); ++x) {
        const int v = qGray(shown.pixel(x, shown.height() / 2));
        between += v > 8 && v < 247 ? 1 : 0;
    }
    QCOMPARE(between > 0, blended);
    QCOMPARE(YVR_DestroyHandle(h), YVR_OK);
}

QTEST_MAIN(tst_Renderers)
#include "tst_Renderers.moc"
