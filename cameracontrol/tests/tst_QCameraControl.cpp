// QCameraControl against the camera layer's virtual camera.
#include "NetnsProcess.h"
#include "QCameraControl.h"
#include "TestCameras.h"
#include "TestRoot.h"

#include <QTest>

#include <cstring>

namespace {

// Filled by captureLog and emptied before each test, so a check sees only the lines of its own
// test.
QStringList g_logLines;
QStringList g_traceLines;
QtMessageHandler g_previous = nullptr;

// Sorts messages by their prefix: node failures go to g_logLines whatever their type, disconnect
// steps to g_traceLines only at info level. Each message is also passed on to the handler that was
// installed before, so the normal test output is kept.
void captureLog(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.startsWith("Operate Feature Failed"))
        g_logLines << text;
    if (type == QtInfoMsg && text.startsWith("YV_CC_"))
        g_traceLines << text;
    if (g_previous)
        g_previous(type, context, text);
}

YV_CC_DEVICE_INFO virtualCamera()
{
    return TestCameras::virtualCamera();
}

} // namespace

// The tests share one device record, but each builds its own controls and disconnects those it
// connected, so that the next test can open the same camera.
class tst_QCameraControl : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    YV_CC_DEVICE_INFO m_info{};

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void connectParsesTheDescription();
    void typedNodeRoundTrips();
    void failedOperationsLogSignedHexCodes();
    void accessTestSkipsUnavailableNodesQuietly();
    void readsWithoutNameValueOrHandleMakeNoCall();
    void stringValuesGoThroughTheTextEncoding();
    void grabsFramesThroughTheLayer();
    void imageNodeCountIsRaisedToTwo();
    void failedForceIpKeepsTheHandleUntilAForcedDisconnect();
    void genTlDevicesGetNoExceptionCallback();
    void disconnectTracesOnlyWhenAsked();
    void forwardsReportFailuresAsFailures();
};

void tst_QCameraControl::initTestCase()
{
    QVERIFY(m_root.isValid());
    m_info = virtualCamera();
    // The layer type matters to the tests: as a GigE device the camera takes the plain create path
    // in ConnectCamera, and its exception callback is not skipped as it is for GenTL.
    QCOMPARE(m_info.nTLayerType, int32_t(YV_GIGE_DEVICE));
    g_previous = qInstallMessageHandler(captureLog);
}

// Qt Test runs this before every test function.
void tst_QCameraControl::init()
{
    g_logLines.clear();
    g_traceLines.clear();
}

void tst_QCameraControl::cleanupTestCase()
{
    qInstallMessageHandler(g_previous);
}

// Checks that a connect fills the document, and that a disconnect really releases the camera for
// another control.
void tst_QCameraControl::connectParsesTheDescription()
{
    QCameraControl control(m_info);
    QCOMPARE(control.ConnectCamera(YV_ACCESS_Control), YV_OK);
    const QDomElement root = control.GetXmlDocument().documentElement();
    QCOMPARE(root.tagName(), QString("RegisterDescription"));
    QCOMPARE(root.attribute("ModelName"), QString("TQ_VC5000"));
    QCOMPARE(control.DisConnectCamera(false), YV_OK);
    // A second object can connect once the first has let go.
    QCameraControl again(m_info);
    QCOMPARE(again.ConnectCamera(YV_ACCESS_Control), YV_OK);
    QCOMPARE(again.DisConnectCamera(false), YV_OK);
}

// Writes each kind of node and reads it back, so a value that was accepted but not stored would
// show up.
void tst_QCameraControl::typedNodeRoundTrips()
{
    QCameraControl c(m_info);
    QCOMPARE(c.ConnectCamera(YV_ACCESS_Control), YV_OK);
    _YVCC_INTVALUE_EX_T i;
    QVERIFY(c.nodes().setInteger("Width", 640));
    QVERIFY(c.nodes().getInteger("Width", &i, nullptr, true));
    QCOMPARE(i.nCurValue, int64_t(640));
    _YVCC_FLOATVALUE_T f;
    QVERIFY(c.nodes().setFloat("Gain", 2.5f));
    QVERIFY(c.nodes().getFloat("Gain", &f));
    QCOMPARE(f.fCurValue, 2.5f);
    _YVCC_ENUMVALUE_T e;
    QVERIFY(c.nodes().setEnum("PixelFormat", YV_PIXEL_BayerRG8));
    QVERIFY(c.nodes().getEnum("PixelFormat", &e));
    QCOMPARE(e.nCurValue, YV_PIXEL_BayerRG8);
    // Puts the pixel format back, as ReverseX is put back below.
    QVERIFY(c.nodes().setEnum("PixelFormat", YV_PIXEL_Mono8));
    bool b = false;
    QVERIFY(c.nodes().setBool("ReverseX", true));
    QVERIFY(c.nodes().getBool("ReverseX", &b));
    QVERIFY(b);
    QVERIFY(c.nodes().setBool("ReverseX", false));
    QVERIFY(c.nodes().setCommand("DeviceReset"));
    QVERIFY(c.nodes().getInteger("Width", &i));
    // Width was 640 before the reset command, so 2448 shows that the command reached the camera.
    QCOMPARE(i.nCurValue, int64_t(2448));
    QCOMPARE(c.nodes().accessMode("SensorWidth"), YV_AM_RO);
    QCOMPARE(c.InvalidateNodes(), YV_OK);

    const int64_t widthRegister = 0x100;
    unsigned char be[4] = {};
    QVERIFY(c.nodes().readMemory(widthRegister, be, 4));
    // The register is four bytes, most significant first; the width fits in the lower two. 2448 is
    // 0x0990, so be[2] is 0x09 and be[3] is 0x90: 9 * 256 + 144 = 2448.
    QCOMPARE(int(be[2]) << 8 | be[3], 2448);
    QVERIFY(g_logLines.isEmpty());
    QCOMPARE(c.DisConnectCamera(false), YV_OK);
}

// Both the code handed back and the exact log text are checked.
void tst_QCameraControl::failedOperationsLogSignedHexCodes()
{
    QCameraControl c(m_info);
    QCOMPARE(c.ConnectCamera(YV_ACCESS_Control), YV_OK);
    int code = 0;
    _YVCC_INTVALUE_EX_T i;
    QVERIFY(!c.nodes().getInteger("NoSuchNode", &i, &code));
    QCOMPARE(code, YV_E_GC_NODE_NOT_FOUND);
    // One more than the 640 accepted in typedNodeRoundTrips, and refused by the camera.
    QVERIFY(!c.nodes().setInteger("Width", 641, &code));
    QCOMPARE(code, YV_E_GC_OUT_OF_RANGE);
    // The log prints the code as a signed hex number: the 32-bit pattern 80000100 is negative, and
    // its magnitude is 100000000 - 80000100 = 7fffff00. In the same way, 80000104 gives -7ffffefc.
    QCOMPARE(g_logLines,
        QStringList({"Operate Feature Failed; NodeName : NoSuchNode;  ErrorCode : -7fffff00",
            "Operate Feature Failed; NodeName : Width;  ErrorCode : -7ffffefc"}));
    QCOMPARE(c.DisConnectCamera(false), YV_OK);
}

// With the last argument true, the node's access mode is tested before the read, and an
// unavailable node ends the call without a log line.
void tst_QCameraControl::accessTestSkipsUnavailableNodesQuietly()
{
    QCameraControl c(m_info);
    QCOMPARE(c.ConnectCamera(YV_ACCESS_Control), YV_OK);
    _YVCC_FLOATVALUE_T f;
    // An arbitrary non-zero start value, so the 0 checked below must have been written by the
    // call.
    int code = 12345;
    QVERIFY(!c.nodes().getFloat("AcquisitionLineRate", &f, &code, true));
    QCOMPARE(code, 0); // no SDK read
    QVERIFY(g_logLines.isEmpty());
    // A write-only node passes the test and reaches the SDK, which refuses a read.
    _YVCC_INTVALUE_EX_T i;
    QVERIFY(!c.nodes().getInteger("TriggerSoftware", &i, &code, true));
    QCOMPARE(code, YV_E_GC_ACCESS_DENIED);
    QCOMPARE(g_logLines.size(), 1);
    QCOMPARE(c.DisConnectCamera(false), YV_OK);
}

// Reads and writes differ here: a read that is not carried out sets the code to 0, while a write
// with an empty name leaves the caller's code untouched. None of these cases may log.
void tst_QCameraControl::readsWithoutNameValueOrHandleMakeNoCall()
{
    QCameraControl c(m_info);
    int code = 777;
    _YVCC_INTVALUE_EX_T i;
    QVERIFY(!c.nodes().getInteger("Width", &i, &code)); // no handle yet
    QCOMPARE(code, 0);
    QCOMPARE(c.ConnectCamera(YV_ACCESS_Control), YV_OK);
    code = 777;
    QVERIFY(!c.nodes().getInteger("", &i, &code));
    QCOMPARE(code, 0);
    QVERIFY(!c.nodes().getInteger("Width", nullptr, &code));
    code = 777;
    QVERIFY(!c.nodes().setInteger("", 1, &code));
    QCOMPARE(code, 777);
    // The camera is connected at this point, so the code comes from the empty name and not from a
    // missing handle.
    QCOMPARE(c.FileAccessRead("", "UserSet1"), int(0x80000000));
    QCOMPARE(c.FileAccessWrite("/tmp/x.yfa", ""), int(0x80000000));
    QVERIFY(g_logLines.isEmpty());
    QCOMPARE(c.DisConnectCamera(false), YV_OK);
}

void tst_QCameraControl::stringValuesGoThroughTheTextEncoding()
{
    QCameraControl c(m_info);
    QCOMPARE(c.ConnectCamera(YV_ACCESS_Control), YV_OK);
    // Two characters outside ASCII, which would come back changed if writing and reading used
    // different encodings.
    QVERIFY(c.nodes().setString("DeviceUserID", QString::fromUtf8("线一")));
    QString text;
    int64_t maxLength = 0;
    QVERIFY(c.nodes().getString("DeviceUserID", &text, nullptr, false, &maxLength));
    QCOMPARE(text, QString::fromUtf8("线一"));
    QCOMPARE(maxLength, int64_t(16));
    int code = 0;
    // 17 characters, one more than the maximum of 16 reported above.
    QVERIFY(!c.nodes().setString("DeviceUserID", QString(17, 'x'), &code));
    QCOMPARE(code, YV_E_GC_OUT_OF_RANGE);
    // A failed read has to empty the text, so the old content cannot pass for a device value.
    text = "stale";
    QVERIFY(!c.nodes().getString("NoSuchString", &text));
    QVERIFY(text.isEmpty());
    QVERIFY(c.nodes().setString("DeviceUserID", QString()));
    QCOMPARE(c.DisConnectCamera(false), YV_OK);
}

void tst_QCameraControl::grabsFramesThroughTheLayer()
{
    QCameraControl c(m_info);
    QCOMPARE(c.ConnectCamera(YV_ACCESS_Control), YV_OK);
    QVERIFY(c.nodes().setInteger("Width", 256));
    QVERIFY(c.nodes().setInteger("Height", 128));
    QVERIFY(c.nodes().setFloat("AcquisitionFrameRate", 100.0f));
    QCOMPARE(c.SetThrowAbnormalImage(true), YV_OK);
    QCOMPARE(c.StartGrabbing(), YV_OK);
    // Never filled by a grab; freeing this zeroed record must still return YV_OK.
    YV_FRAME_OUT spare{};
    for (int n = 0; n < 3; ++n) {
        YV_FRAME_OUT frame{};
        QCOMPARE(c.GetImageBuffer(&frame, 1000), YV_OK);
        QCOMPARE(frame.stFrameInfo.nWidth, quint16(256));
        // 256 * 128 = 32768 bytes, which is one byte for each pixel.
        QCOMPARE(frame.stFrameInfo.nFrameLen, 256u * 128u);
        QCOMPARE(c.FreeImageBuffer(&spare), YV_OK); // the loop frees its spare record every pass
        QCOMPARE(c.FreeImageBuffer(&frame), YV_OK);
    }
    QCOMPARE(c.StopGrabbing(), YV_OK);
    QCOMPARE(c.GetOptimalPacketSize(), 1500u);
    QCOMPARE(c.DisConnectCamera(false), YV_OK);
}

void tst_QCameraControl::imageNodeCountIsRaisedToTwo()
{
    QCameraControl c(m_info);
    QCOMPARE(c.ConnectCamera(YV_ACCESS_Control), YV_OK);
    // The layer refuses 0; success shows the request was raised.
    QCOMPARE(c.SetImageNodeNum(0), YV_OK);
    QCOMPARE(c.SetImageNodeNum(1), YV_OK);
    QCOMPARE(c.DisConnectCamera(false), YV_OK);
}

// The forced IP fails after its handle was created. This follows that handle through an unforced
// disconnect, which keeps it, and a forced one, which destroys it.
void tst_QCameraControl::failedForceIpKeepsTheHandleUntilAForcedDisconnect()
{
    QCameraControl c(m_info);
    const int nForce = c.ForceIP(0x7F000003, 0xFF000000, 0);
    QVERIFY(nForce != YV_OK);
    // The handle is there but not open: the close fails.
    int code = 0;
    QCOMPARE(c.nodes().accessMode("Width", &code), YV_AM_NI);
    QCOMPARE(code, YV_E_CALLORDER);
    QCOMPARE(c.DisConnectCamera(false), YV_E_CALLORDER);
    QVERIFY(c.hasHandle()); // kept
    QCOMPARE(c.DisConnectCamera(true), YV_E_CALLORDER);
    QVERIFY(!c.hasHandle()); // gone, although the close failed
}

// Neither control has a handle. YV_OK for the GenTL record therefore comes from the early return,
// while the GigE one gets as far as the SDK and is refused.
void tst_QCameraControl::genTlDevicesGetNoExceptionCallback()
{
    YV_CC_DEVICE_INFO record{};
    record.nTLayerType = YV_GENTL_DEVICE;
    QCameraControl c(record);
    QCOMPARE(c.RegisterExceptionCallBack([](unsigned int, void*) {}, nullptr), YV_OK);
    QCameraControl gige(m_info);
    QCOMPARE(gige.RegisterExceptionCallBack([](unsigned int, void*) {}, nullptr), YV_E_HANDLE);
}

// The client logs the steps of every disconnect; the bandwidth manager does not.
void tst_QCameraControl::disconnectTracesOnlyWhenAsked()
{
    QCameraControl quiet(m_info);
    QCOMPARE(quiet.ConnectCamera(YV_ACCESS_Control), YV_OK);
    QCOMPARE(quiet.DisConnectCamera(false), YV_OK);
    QVERIFY(!quiet.hasHandle());
    // Checked before the second control runs, because both write to the same list.
    QCOMPARE(g_traceLines, QStringList());

    QCameraControl traced(m_info);
    traced.setTraceDisconnect(true);
    QCOMPARE(traced.ConnectCamera(YV_ACCESS_Control), YV_OK);
    QVERIFY(traced.hasHandle());
    QCOMPARE(traced.DisConnectCamera(false), YV_OK);
    // The order matters as well: the close must be finished before the destroy begins.
    QCOMPARE(g_traceLines,
        QStringList(
            {"YV_CC_CloseDevice In", "YV_CC_CloseDevice out", "YV_CC_DestroyHandle In", "YV_CC_DestroyHandle out"}));
}

// Nothing is connected here, so the calls run without a handle. The outputs start at 5 and 99 to
// show that a failure resets them to 0.
void tst_QCameraControl::forwardsReportFailuresAsFailures()
{
    QCameraControl c(m_info);
    // Unopened: a code with bit 31, never taken for a size.
    QVERIFY(c.GetOptimalPacketSize() & 0x80000000u);
    YV_CC_HB_DECODE_PARAM decode{};
    QVERIFY(c.HB_Decode(&decode) != YV_OK);
    int64_t total = 5, done = 5;
    QVERIFY(c.FileAccessProgress(total, done) != YV_OK);
    QCOMPARE(total, int64_t(0));
    QCOMPARE(done, int64_t(0));
    unsigned int rate = 99;
    QVERIFY(c.GetDeviceBauderate(rate) != YV_OK);
    QCOMPARE(rate, 0u);
    const int64_t address = 0;
    char byte = 0;
    QVERIFY(!c.nodes().readMemory(address, &byte, 1));
}

NETNS_TEST_GUILESS_MAIN(tst_QCameraControl)
#include "tst_QCameraControl.moc"
