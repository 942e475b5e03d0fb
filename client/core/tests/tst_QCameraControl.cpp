// QCameraControl against the camera layer's virtual camera.
#include "ClientShutdownFixture.h"
#include "NetnsProcess.h"
#include "QCameraControl.h"
#include "TestCameras.h"
#include "StructDeviceInfo.h"
#include "TestRoot.h"

#include <QtTest>

#include <cstring>

namespace {

// Holds the failed-operation messages of the current test alone; init() empties it before each
// one.
QStringList g_logLines;
QtMessageHandler g_previous = nullptr;

// Records the messages that report a failed feature operation and passes everything on to the
// earlier handler, so the normal test output stays complete.
void captureLog(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.startsWith("Operate Feature Failed"))
        g_logLines << text;
    if (g_previous)
        g_previous(type, context, text);
}

YV_CC_DEVICE_INFO virtualCamera()
{
    return TestCameras::virtualCamera();
}

} // namespace

// Each test builds its own QCameraControl from the shared device record, and those that connect
// also disconnect before they end, because another object can connect only after the first has let
// go. Log lines serve as evidence next to return values: an empty list shows that nothing was
// reported as failed.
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
    void forwardsReportFailuresAsFailures();
};

void tst_QCameraControl::initTestCase()
{
    QVERIFY(m_root.isValid());
    m_info = virtualCamera();
    // genTlDevicesGetNoExceptionCallback() relies on this record being a GigE device for its
    // contrast.
    QCOMPARE(m_info.nTLayerType, int32_t(YV_GIGE_DEVICE));
    g_previous = qInstallMessageHandler(captureLog);
}

void tst_QCameraControl::init()
{
    g_logLines.clear();
}

void tst_QCameraControl::cleanupTestCase()
{
    // The handler is restored first, so messages from the shutdown no longer pass through
    // captureLog().
    qInstallMessageHandler(g_previous);
    ClientShutdownFixture::shutDown();
}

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

// Writes one node of each type and reads it back, then uses the reset to show that values come
// from the device and not from a copy of what was written.
void tst_QCameraControl::typedNodeRoundTrips()
{
    QCameraControl c(m_info);
    QCOMPARE(c.ConnectCamera(YV_ACCESS_Control), YV_OK);
    _YVCC_INTVALUE_EX_T i;
    QVERIFY(c.SetIntegerNodeValue("Width", 640));
    QVERIFY(c.GetIntegerNodeValue("Width", &i, nullptr, true));
    QCOMPARE(i.nCurValue, int64_t(640));
    _YVCC_FLOATVALUE_T f;
    QVERIFY(c.SetFloatNodeValue("Gain", 2.5f));
    QVERIFY(c.GetFloatNodeValue("Gain", &f));
    QCOMPARE(f.fCurValue, 2.5f);
    _YVCC_ENUMVALUE_T e;
    QVERIFY(c.SetEnumNodeValue("PixelFormat", YV_PIXEL_BayerRG8));
    QVERIFY(c.GetEnumNodeValue("PixelFormat", &e));
    QCOMPARE(e.nCurValue, YV_PIXEL_BayerRG8);
    QVERIFY(c.SetEnumNodeValue("PixelFormat", YV_PIXEL_Mono8));
    bool b = false;
    QVERIFY(c.SetBoolNodeValue("ReverseX", true));
    QVERIFY(c.GetBoolNodeValue("ReverseX", &b));
    QVERIFY(b);
    QVERIFY(c.SetBoolNodeValue("ReverseX", false));
    // The reset undoes the 640 set above, so Width reads 2448 again.
    QVERIFY(c.SetCommandNodeValue("DeviceReset"));
    QVERIFY(c.GetIntegerNodeValue("Width", &i));
    QCOMPARE(i.nCurValue, int64_t(2448));
    QCOMPARE(c.GetNodeAccessMode("SensorWidth"), YV_AM_RO);
    QCOMPARE(c.InvalidateNodes(), YV_OK);

    const int64_t widthRegister = 0x100;
    unsigned char be[4] = {};
    int code = -1;
    QVERIFY(c.ReadMemory(&widthRegister, be, 4, &code));
    QCOMPARE(code, YV_OK);
    // The register arrives with its high byte first: 2448 is 0x0990, so be[2] is 0x09 and be[3] is
    // 0x90. The casts make the sum independent of the signedness of the bytes.
    QCOMPARE(int(be[2]) << 8 | be[3], 2448);
    QVERIFY(g_logLines.isEmpty());
    QCOMPARE(c.DisConnectCamera(false), YV_OK);
}

// Error codes have bit 31 set and are logged as negative hexadecimal numbers. For example,
// 0x80000100 is printed as -7fffff00, since the two magnitudes add up to 0x100000000. Anyone
// searching a log for the usual unsigned form has to convert it first.
void tst_QCameraControl::failedOperationsLogSignedHexCodes()
{
    QCameraControl c(m_info);
    QCOMPARE(c.ConnectCamera(YV_ACCESS_Control), YV_OK);
    int code = 0;
    _YVCC_INTVALUE_EX_T i;
    QVERIFY(!c.GetIntegerNodeValue("NoSuchNode", &i, &code));
    QCOMPARE(code, YV_E_GC_NODE_NOT_FOUND);
    // 641 is refused although typedNodeRoundTrips() sets 640 on the same node.
    QVERIFY(!c.SetIntegerNodeValue("Width", 641, &code));
    QCOMPARE(code, YV_E_GC_OUT_OF_RANGE);
    QCOMPARE(g_logLines,
        QStringList({"Operate Feature Failed; NodeName : NoSuchNode;  ErrorCode : -7fffff00",
            "Operate Feature Failed; NodeName : Width;  ErrorCode : -7ffffefc"}));
    QCOMPARE(c.DisConnectCamera(false), YV_OK);
}

void tst_QCameraControl::accessTestSkipsUnavailableNodesQuietly()
{
    QCameraControl c(m_info);
    QCOMPARE(c.ConnectCamera(YV_ACCESS_Control), YV_OK);
    _YVCC_FLOATVALUE_T f;
    // An arbitrary start value: if it is still there afterwards, no SDK call has stored a result.
    int code = 12345;
    // The last argument asks for the node's access mode first. An unavailable node then yields
    // false with neither an error code nor a log line, so callers cannot learn the reason from the
    // code.
    QVERIFY(!c.GetFloatNodeValue("AcquisitionLineRate", &f, &code, true));
    QCOMPARE(code, 12345); // no SDK read
    QVERIFY(g_logLines.isEmpty());
    // A write-only node passes the test and reaches the SDK, which refuses a read.
    _YVCC_INTVALUE_EX_T i;
    QVERIFY(!c.GetIntegerNodeValue("TriggerSoftware", &i, &code, true));
    QCOMPARE(code, YV_E_GC_ACCESS_DENIED);
    QCOMPARE(g_logLines.size(), 1);
    QCOMPARE(c.DisConnectCamera(false), YV_OK);
}

// Missing input is turned away before the SDK is reached: the getters and setters return false,
// leave the code at 777 and log nothing. The file functions have no separate code and return
// 0x80000000 instead.
void tst_QCameraControl::readsWithoutNameValueOrHandleMakeNoCall()
{
    QCameraControl c(m_info);
    int code = 777;
    _YVCC_INTVALUE_EX_T i;
    QVERIFY(!c.GetIntegerNodeValue("Width", &i, &code)); // no handle yet
    QCOMPARE(code, 777);
    QCOMPARE(c.ConnectCamera(YV_ACCESS_Control), YV_OK);
    QVERIFY(!c.GetIntegerNodeValue("", &i, &code));
    QVERIFY(!c.GetIntegerNodeValue("Width", nullptr, &code));
    QVERIFY(!c.SetIntegerNodeValue("", 1, &code));
    QCOMPARE(code, 777);
    QCOMPARE(c.FileAccessRead("", "UserSet1"), int(0x80000000));
    QCOMPARE(c.FileAccessWrite("/tmp/x.yfa", ""), int(0x80000000));
    QVERIFY(g_logLines.isEmpty());
    QCOMPARE(c.DisConnectCamera(false), YV_OK);
}

// Sends non-ASCII text through both conversions, so a mismatch between the encoding used for
// writing and the one used for reading would show.
void tst_QCameraControl::stringValuesGoThroughTheTextEncoding()
{
    QCameraControl c(m_info);
    QCOMPARE(c.ConnectCamera(YV_ACCESS_Control), YV_OK);
    QVERIFY(c.SetStringNodeValue("DeviceUserID", QString::fromUtf8("线一")));
    QString text;
    int64_t maxLength = 0;
    QVERIFY(c.GetStringNodeValue("DeviceUserID", text, &maxLength));
    QCOMPARE(text, QString::fromUtf8("线一"));
    QCOMPARE(maxLength, int64_t(16));
    int code = 0;
    // One character more than the maximum of 16 reported above.
    QVERIFY(!c.SetStringNodeValue("DeviceUserID", QString(17, 'x'), &code));
    QCOMPARE(code, YV_E_GC_OUT_OF_RANGE);
    // A failed read must empty the text, or a caller that ignores the result would go on showing
    // the previous value.
    text = "stale";
    QVERIFY(!c.GetStringNodeValue("NoSuchString", text));
    QVERIFY(text.isEmpty());
    QVERIFY(c.SetStringNodeValue("DeviceUserID", QString()));
    QCOMPARE(c.DisConnectCamera(false), YV_OK);
}

void tst_QCameraControl::grabsFramesThroughTheLayer()
{
    QCameraControl c(m_info);
    QCOMPARE(c.ConnectCamera(YV_ACCESS_Control), YV_OK);
    QVERIFY(c.SetIntegerNodeValue("Width", 256));
    QVERIFY(c.SetIntegerNodeValue("Height", 128));
    QVERIFY(c.SetFloatNodeValue("AcquisitionFrameRate", 100.0f));
    QCOMPARE(c.SetThrowAbnormalImage(true), YV_OK);
    QCOMPARE(c.StartGrabbing(), YV_OK);
    YV_FRAME_OUT spare{};
    for (int n = 0; n < 3; ++n) {
        YV_FRAME_OUT frame{};
        QCOMPARE(c.GetImageBuffer(&frame, 1000), YV_OK);
        QCOMPARE(frame.stFrameInfo.nWidth, quint16(256));
        // One byte per pixel, so the length is 256 x 128 = 32768.
        QCOMPARE(frame.stFrameInfo.nFrameLen, 256u * 128u);
        // The spare record never received a buffer and stays zeroed; freeing it has to succeed
        // without disturbing the frame still held, which is freed next.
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

// Uses the error code of GetNodeAccessMode() to see the state of the handle: YV_E_CALLORDER means
// it exists but is not open, YV_E_HANDLE means there is none.
void tst_QCameraControl::failedForceIpKeepsTheHandleUntilAForcedDisconnect()
{
    QCameraControl c(m_info);
    // A loopback address is requested, and the attempt has to fail. It still leaves a created
    // handle behind, which the rest of the test depends on.
    const int nForce = c.ForceIP(0x7F000003, 0xFF000000, 0);
    QVERIFY(nForce != YV_OK);
    // The handle is there but not open: the close fails.
    int code = 0;
    QCOMPARE(c.GetNodeAccessMode("Width", &code), YV_AM_NI);
    QCOMPARE(code, YV_E_CALLORDER);
    // An unforced disconnect that fails keeps the handle, so the caller can try again.
    QCOMPARE(c.DisConnectCamera(false), YV_E_CALLORDER);
    c.GetNodeAccessMode("Width", &code);
    QCOMPARE(code, YV_E_CALLORDER); // kept
    // The forced form returns the same error but drops the handle anyway. The return value alone
    // therefore does not tell whether the handle is still there.
    QCOMPARE(c.DisConnectCamera(true), YV_E_CALLORDER);
    c.GetNodeAccessMode("Width", &code);
    QCOMPARE(code, YV_E_HANDLE); // gone, although the close failed
}

// Neither object has a handle. The GenTL one reports success because registration is skipped for
// that transport layer, while the GigE one gets as far as the handle and fails.
void tst_QCameraControl::genTlDevicesGetNoExceptionCallback()
{
    StructDeviceInfo record;
    record.setTransportLayer(YV_GENTL_DEVICE);
    QCameraControl c(record);
    QCOMPARE(c.RegisterExceptionCallBack([](unsigned int, void*) {}, nullptr), YV_OK);
    QCameraControl gige(m_info);
    QCOMPARE(gige.RegisterExceptionCallBack([](unsigned int, void*) {}, nullptr), YV_E_HANDLE);
}

// No object here is connected, so each call has to fail visibly and must not leave old numbers in
// its output arguments.
void tst_QCameraControl::forwardsReportFailuresAsFailures()
{
    QCameraControl c(m_info);
    // Unopened: a code with bit 31, never taken for a size.
    QVERIFY(c.GetOptimalPacketSize() & 0x80000000u);
    YV_CC_HB_DECODE_PARAM decode{};
    QVERIFY(c.HB_Decode(&decode) != YV_OK);
    // Starts at 5 so that the zeros checked below are known to be written by the failing call. The
    // baud rate, starting at 99, is checked the same way.
    int64_t total = 5, done = 5;
    QVERIFY(c.FileAccessProgress(total, done) != YV_OK);
    QCOMPARE(total, int64_t(0));
    QCOMPARE(done, int64_t(0));
    unsigned int rate = 99;
    QVERIFY(c.GetDeviceBauderate(rate) != YV_OK);
    QCOMPARE(rate, 0u);
    const int64_t address = 0;
    char byte = 0;
    // The error code pointer is optional, and the failure still shows in the return value.
    QVERIFY(!c.ReadMemory(&address, &byte, 1));
}

NETNS_TEST_GUILESS_MAIN(tst_QCameraControl)
#include "tst_QCameraControl.moc"
