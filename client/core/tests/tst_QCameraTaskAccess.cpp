// The camera task's feature, transport and device accessors and its display
// forwards, against the camera layer's virtual camera and real offscreen widgets.
#include "ClientShutdownFixture.h"
#include "NetnsProcess.h"
#include "QCameraTask.h"
#include "QLocalCfg.h"
#include "StructDeviceInfo.h"
#include "TestRoot.h"
#include "VirtualCameraSide.h"
#include "YVSInterface.h"

#include <QDomDocument>
#include <QSettings>
#include <QWidget>
#include <QThreadPool>
#include <QTest>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

#include <cstring>
#include <functional>

namespace {

// In an error code pointer before the call: a read that makes no SDK call gives 0.
const int kUntouched = 12345;

// The rows below list SDK codes, while many accessors return the suite's own codes. Expected
// values go through this translation so that both can be compared.
int suiteCode(int nSdkCode)
{
    return YVSInterface::SDKCode2YVSCode(nSdkCode);
}

// The render thread's view of each displayed frame.
struct FrameCollector {
    // Fills in all fields under one lock, so a reader holding it sees the values of a single frame
    // and never a mix of two.
    static void callback(const unsigned char*, unsigned int nSize, unsigned int nWidth, unsigned int nHeight,
        int nAngle, int nPixelFormat, void* pUser)
    {
        auto* self = static_cast<FrameCollector*>(pUser);
        QMutexLocker locker(&self->lock);
        ++self->frames;
        self->size = nSize;
        self->width = nWidth;
        self->height = nHeight;
        self->angle = nAngle;
        self->pixelFormat = nPixelFormat;
    }
    int lastAngle()
    {
        QMutexLocker locker(&lock);
        return angle;
    }
    int count()
    {
        QMutexLocker locker(&lock);
        return frames;
    }

    // Open to the tests, because one of them holds it across several comparisons.
    QMutex lock;
    int frames = 0;
    unsigned int size = 0, width = 0, height = 0;
    // The start value -1 is none of the angles the tests wait for, so a wait cannot succeed before
    // a frame has been displayed.
    int angle = -1, pixelFormat = 0;
};

// True when the widget shows more than one shade: a picture, not a cleared window.
bool showsPicture(QWidget& widget)
{
    // Converted to RGB32 so that pixels compare as plain colour values whatever format the grab
    // had.
    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb first = image.pixel(0, 0);
    // Every fourth pixel in both directions is enough to find a second shade: at most 80 * 60 =
    // 4800 reads for a view of 320 by 240.
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

} // namespace

// Each test drives a QCameraTask and checks the effect from outside: registers through m_side, a
// second connection to the same virtual camera, and pictures through the widgets. That way a value
// the task merely remembers cannot pass for one that reached the camera. Writes through m_side
// also serve as changes the task has not made itself. init() runs before each test and each data
// row and resets the registers it lists, while other nodes keep what a test leaves behind.
class tst_QCameraTaskAccess : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    VirtualCameraSide m_side;

    StructDeviceInfo deviceRecord() const
    {
        StructDeviceInfo st;
        st.nCameraID = 5;
        st.stDevInfo = m_side.info();
        return st;
    }
    int64_t sideInt(const char* name) const { return m_side.getInt(name); }
    // A failed QVERIFY leaves only this helper, so the calling test goes on with the register
    // unchanged and may report follow-up failures.
    void setSideInt(const char* name, int64_t value) { QVERIFY(m_side.setInt(name, value)); }
    void setSideEnum(const char* name, unsigned value) { QVERIFY(m_side.setEnum(name, value)); }
    void setSideBool(const char* name, bool value) { QVERIFY(m_side.setBool(name, value)); }
    // Replaces the whole file: clear() drops the keys of an earlier call, so an empty map resets
    // it. sync() writes it to disk before a task can look at it.
    void writeUtilKit(const QVariantMap& values)
    {
        QSettings ini(YVSInterface::programDataPath() + "/UtilKit.ini", QSettings::IniFormat);
        ini.clear();
        for (auto it = values.begin(); it != values.end(); ++it)
            ini.setValue(it.key(), it.value());
        ini.sync();
    }

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void typedNodesReachTheCamera();
    void nodeFailuresCarryTheSdkCode_data();
    void nodeFailuresCarryTheSdkCode();
    void chunkSwitchesMakeTheGrabLoopRereadTheMask();
    void transportParametersLockDuringGrabbing();
    void transportSettingsReturnSuiteCodes_data();
    void transportSettingsReturnSuiteCodes();
    void featureFilesAndNodeCache();
    void deviceQueries();
    void xmlDocumentIsTheCallersOwnCopy();
    void otherVendorFollowsTheFilterText_data();
    void otherVendorFollowsTheFilterText();
    void genTLTransportTypeText_data();
    void genTLTransportTypeText();
    void displayForwardsReachTheRenderManager_data();
    void displayForwardsReachTheRenderManager();
    void displayBeforeTheFirstFrame();
};

void tst_QCameraTaskAccess::initTestCase()
{
    // As at the client's start-up: each grab, save, playback and render loop holds a pool
    // thread while it runs, and the default of one per core starves the render loop.
    QThreadPool::globalInstance()->setMaxThreadCount(200);
    QVERIFY(m_root.isValid());
    QVERIFY(m_side.open());
}

void tst_QCameraTaskAccess::init()
{
    // Comes first because the lock makes nodes such as ChunkModeActive read-only. If a failed test
    // left it set, the later write to that node would be refused.
    setSideInt("TLParamsLocked", 0);
    setSideInt("Width", 320);
    setSideInt("Height", 240);
    setSideEnum("PixelFormat", YV_PIXEL_Mono8);
    setSideEnum("ImageCompressionMode", 0);
    // The typed-node test leaves this and TriggerMode at 1, so both must go back before another
    // test runs.
    setSideEnum("DeviceScanType", 0);
    setSideEnum("TriggerMode", 0);
    setSideBool("ChunkModeActive", false);
    setSideInt("ChunkEnable_Reg", 0);
}

void tst_QCameraTaskAccess::cleanupTestCase()
{
    ClientShutdownFixture::shutDown();
}

void tst_QCameraTaskAccess::typedNodesReachTheCamera()
{
    QCameraTask task(5, deviceRecord());
    _YVCC_INTVALUE_EX_T intValue{};
    // Nothing is open yet: no handle, no SDK call.
    int err = kUntouched;
    QVERIFY(!task.GetNodeAccess().getInteger("Width", &intValue, &err));
    QCOMPARE(err, 0);

    QCOMPARE(task.ConnectCamera(YV_ACCESS_Exclusive), 0);
    QVERIFY(task.GetNodeAccess().setInteger("Width", 256, &err));
    QCOMPARE(err, YV_OK);
    // Read over the other connection, which proves that the write arrived at the camera.
    QCOMPARE(sideInt("Width"), 256);
    QVERIFY(task.GetNodeAccess().getInteger("Width", &intValue, nullptr, true));
    QCOMPARE(intValue.nCurValue, int64_t(256));
    QVERIFY(intValue.nMax >= 256 && intValue.nInc >= 1);

    QVERIFY(task.GetNodeAccess().setFloat("ExposureTime", 2500.0f));
    _YVCC_FLOATVALUE_T floatValue{};
    QVERIFY(task.GetNodeAccess().getFloat("ExposureTime", &floatValue));
    // A tolerance of 1 allows for the camera rounding the exposure to a value it can set.
    QVERIFY(qAbs(floatValue.fCurValue - 2500.0f) < 1.0f);

    QVERIFY(task.GetNodeAccess().setEnum("PixelFormat", YV_PIXEL_RGB8Packed));
    _YVCC_ENUMVALUE_T enumValue{};
    QVERIFY(task.GetNodeAccess().getEnum("PixelFormat", &enumValue));
    QCOMPARE(enumValue.nCurValue, YV_PIXEL_RGB8Packed);

    bool bValue = false;
    QVERIFY(task.GetNodeAccess().setBool("ReverseX", true));
    QVERIFY(task.GetNodeAccess().getBool("ReverseX", &bValue));
    QVERIFY(bValue);
    // Put back by hand, as init() does not cover this node.
    QVERIFY(task.GetNodeAccess().setBool("ReverseX", false));

    QVERIFY(task.GetNodeAccess().setString("DeviceUserID", "Line 3"));
    QString strValue;
    int64_t nMaxLength = 0;
    // The error pointer may be null. The last argument receives the longest text the node accepts.
    QVERIFY(task.GetNodeAccess().getString("DeviceUserID", &strValue, nullptr, false, &nMaxLength));
    QCOMPARE(strValue, QString("Line 3"));
    QVERIFY(nMaxLength > 0);
    QVERIFY(task.GetNodeAccess().getString("DeviceVendorName", &strValue));
    QCOMPARE(strValue, QString("TQLV"));

    QVERIFY(task.GetNodeAccess().setCommand("GevTimestampControlLatch"));
    QCOMPARE(task.GetNodeAccess().accessMode("Width"), YV_AM_RW);
    QCOMPARE(task.GetNodeAccess().accessMode("DeviceVendorName"), YV_AM_RO);
    QCOMPARE(task.GetNodeAccess().accessMode("ResultingLineRate"), YV_AM_NA);

    // A line-scan camera has a line rate; an area-scan camera has none.
    int64_t nLineRate = -1;
    QVERIFY(!task.GetActualLineRate(nLineRate));
    // A failed read must leave the caller's variable as it was, hence the start value of -1, which
    // no line rate has.
    QCOMPARE(nLineRate, int64_t(-1));
    setSideEnum("DeviceScanType", 1);
    setSideInt("AcquisitionLineRateReg", 12000);
    QVERIFY(task.GetActualLineRate(nLineRate));
    QCOMPARE(nLineRate, int64_t(12000));

    task.SetTriggerMode(1);
    QVERIFY(task.GetNodeAccess().getEnum("TriggerMode", &enumValue));
    QCOMPARE(enumValue.nCurValue, 1u);
    // Each ignoreMessage also demands its message: the test fails if the line is not logged. The
    // rejected value therefore has to produce two entries, one from the node access and one from
    // SetTriggerMode.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^Operate Feature Failed; NodeName : TriggerMode"));
    QTest::ignoreMessage(QtCriticalMsg, "SetTriggerMode failed.");
    task.SetTriggerMode(7);
    QVERIFY(task.GetNodeAccess().getEnum("TriggerMode", &enumValue));
    // The refused 7 has not replaced the 1 set before.
    QCOMPARE(enumValue.nCurValue, 1u);
}

void tst_QCameraTaskAccess::nodeFailuresCarryTheSdkCode_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("node");
    QTest::addColumn<bool>("checkAccess");
    QTest::addColumn<int>("code");

    QTest::newRow("unknown node") << "getInt"
                                  << "NoSuchNode" << false << YV_E_GC_NODE_NOT_FOUND;
    QTest::newRow("unavailable node") << "getInt"
                                      << "ResultingLineRate" << false << YV_E_GC_NOT_AVAILABLE;
    // The counterpart of the row above: with the access check on, the same unavailable node is
    // still a failed read, but the code is 0 and no failure line is expected, since the read
    // itself is not tried.
    QTest::newRow("access test skips an unavailable node") << "getInt"
                                                           << "ResultingLineRate" << true << 0;
    QTest::newRow("float read of an integer") << "getFloat"
                                              << "Width" << false << YV_E_GC_WRONG_TYPE;
    // The value written is 1000000, as the test body uses fixed values for each kind of write.
    QTest::newRow("width out of range") << "setInt"
                                        << "Width" << false << YV_E_GC_OUT_OF_RANGE;
    QTest::newRow("unknown pixel format") << "setEnum"
                                          << "PixelFormat" << false << YV_E_GC_OUT_OF_RANGE;
    QTest::newRow("read-only text") << "setString"
                                    << "DeviceVendorName" << false << YV_E_GC_ACCESS_DENIED;
    QTest::newRow("unknown command") << "command"
                                     << "NoSuchCommand" << false << YV_E_GC_NODE_NOT_FOUND;
}

void tst_QCameraTaskAccess::nodeFailuresCarryTheSdkCode()
{
    QFETCH(QString, op);
    QFETCH(QString, node);
    QFETCH(bool, checkAccess);
    QFETCH(int, code);

    QCameraTask task(5, deviceRecord());
    QCOMPARE(task.ConnectCamera(YV_ACCESS_Exclusive), 0);
    // Rows with code 0 register no expected message, because a skipped read logs no failure.
    if (code != 0)
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^Operate Feature Failed; NodeName : " + node));
    int err = kUntouched;
    // Starts as true so that a row with a misspelt operation, which calls nothing, fails the check
    // below.
    bool ok = true;
    _YVCC_INTVALUE_EX_T intValue{};
    _YVCC_FLOATVALUE_T floatValue{};
    if (op == "getInt")
        ok = task.GetNodeAccess().getInteger(node, &intValue, &err, checkAccess);
    else if (op == "getFloat")
        ok = task.GetNodeAccess().getFloat(node, &floatValue, &err, checkAccess);
    else if (op == "setInt")
        ok = task.GetNodeAccess().setInteger(node, 1000000, &err);
    else if (op == "setEnum")
        ok = task.GetNodeAccess().setEnum(node, 0x12345u, &err);
    else if (op == "setString")
        ok = task.GetNodeAccess().setString(node, "Other", &err);
    else if (op == "command")
        ok = task.GetNodeAccess().setCommand(node, &err);
    QVERIFY(!ok);
    // Node access hands out the SDK's code as it is, unlike the transport setters, whose results
    // go through suiteCode().
    QCOMPARE(err, code);
}

void tst_QCameraTaskAccess::chunkSwitchesMakeTheGrabLoopRereadTheMask()
{
    setSideBool("ChunkModeActive", true);
    setSideInt("ChunkEnable_Reg", 0x3);
    QCameraTask task(5, deviceRecord());
    QCOMPARE(task.ConnectCamera(YV_ACCESS_Exclusive), 0);
    QCOMPARE(task.StartGrabbing(), 0);
    int nMask = 0;
    StructEmbeddedInfo stInfo;
    // Asks the task afresh on each call, which lets QTRY_COMPARE poll the mask until the grab loop
    // has read it.
    auto mask = [&] {
        task.GetEmbeddedInfo(nMask, stInfo);
        return nMask;
    };
    QTRY_COMPARE(mask(), 0x3);

    // Changed behind the task's back: the loop keeps the mask it read.
    setSideInt("ChunkEnable_Reg", 0x5);
    const unsigned nSeen = task.GetFrameCount();
    // Three more frames give the loop the chance to pick up the new register value. Without the
    // wait, the check that follows could pass simply because no frame had been handled yet.
    QTRY_VERIFY(task.GetFrameCount() >= nSeen + 3);
    QCOMPARE(mask(), 0x3);

    // Looking at the chunk switch marks the register, even when the read itself fails.
    QVERIFY(!task.GetNodeAccess().getBool("ChunkEnable", nullptr));
    QTRY_COMPARE(mask(), 0x5);

    // A write through the task also marks the register, so 0x9 shows up without any further call.
    QVERIFY(task.GetNodeAccess().setInteger("ChunkEnable_Reg", 0x9));
    QTRY_COMPARE(mask(), 0x9);
    QCOMPARE(task.StopGrabbing(), 0);
}

void tst_QCameraTaskAccess::transportParametersLockDuringGrabbing()
{
    QCameraTask task(5, deviceRecord());
    // Closed: the lock's own result is ignored.
    QCOMPARE(task.XML_TLParamsLock(true), 0);

    QCOMPARE(task.ConnectCamera(YV_ACCESS_Exclusive), 0);
    QCOMPARE(task.GetNodeAccess().accessMode("ChunkModeActive"), YV_AM_RW);
    QCOMPARE(task.XML_TLParamsLock(true), 0);
    QCOMPARE(sideInt("TLParamsLocked"), 1);
    // The same node was writable just before, so the change to read-only comes from the lock.
    QCOMPARE(task.GetNodeAccess().accessMode("ChunkModeActive"), YV_AM_RO);
    int err = 0;
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^Operate Feature Failed; NodeName : ChunkModeActive"));
    QVERIFY(!task.GetNodeAccess().setBool("ChunkModeActive", true, &err));
    QCOMPARE(err, YV_E_GC_ACCESS_DENIED);
    QCOMPARE(task.XML_TLParamsLock(false), 0);
    QCOMPARE(sideInt("TLParamsLocked"), 0);

    QCOMPARE(task.StartGrabbing(), 0);
    // Grabbing takes the lock by itself and stopping gives it back, with no call to
    // XML_TLParamsLock from the test.
    QCOMPARE(sideInt("TLParamsLocked"), 1);
    QCOMPARE(task.StopGrabbing(), 0);
    QCOMPARE(sideInt("TLParamsLocked"), 0);
    QCOMPARE(task.GetNodeAccess().accessMode("ChunkModeActive"), YV_AM_RW);
}

void tst_QCameraTaskAccess::transportSettingsReturnSuiteCodes_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<unsigned>("value");
    QTest::addColumn<int>("sdkCode");
    QTest::addColumn<QString>("logLine");

    // The first four rows are accepted values. For three of them the test reads the value back;
    // resend has no getter.
    QTest::newRow("gvcp timeout") << "gvcpTimeout" << 750u << YV_OK << QString();
    QTest::newRow("gvsp timeout") << "gvspTimeout" << 300u << YV_OK << QString();
    QTest::newRow("gvcp retries") << "gvcpRetries" << 5u << YV_OK << QString();
    QTest::newRow("resend") << "resend" << 80u << YV_OK << QString();
    // Decimal and hexadecimal failure lines both show the code with its sign.
    QTest::newRow("gvcp timeout too long")
        << "gvcpTimeout" << 10001u << YV_E_GC_OUT_OF_RANGE << "SetGigeGvcpTimeout Failed [Error Code : -2147483388]";
    QTest::newRow("gvsp timeout too short")
        << "gvspTimeout" << 5u << YV_E_GC_OUT_OF_RANGE << "SetGigeGvspTimeout Failed [Error Code : -2147483388]";
    QTest::newRow("too many gvcp retries")
        << "gvcpRetries" << 101u << YV_E_GC_OUT_OF_RANGE << "SetGigeRetryGvcpTimes Failed [Error Code : -2147483388]";
    // The same code as in the rows above, printed in hexadecimal: 7ffffefc is 2147483388. The sign
    // and the magnitude are written separately, so the text is not the usual 80000104.
    QTest::newRow("resend above 100 %") << "resend" << 101u << YV_E_GC_OUT_OF_RANGE
                                        << "Set Resend Info Failed [Error Code : -7ffffefc]";
    QTest::newRow("usb transfer size of a GigE camera")
        << "usbSize" << 1048576u << YV_E_SUPPORT << "SetUsbTransferSize Failed [Error Code : -2147483647]";
    QTest::newRow("usb transfer ways of a GigE camera")
        << "usbWays" << 2u << YV_E_SUPPORT << "SetUsbTransferWays Failed [Error Code : -2147483647]";
    // Hexadecimal again: 7fffffff is the 2147483647 of the two USB rows.
    QTest::newRow("baud rate of a GigE camera")
        << "baudrate" << 1u << YV_E_SUPPORT << "SetDeviceBauderate Failed [Error Code : -7fffffff]";
}

void tst_QCameraTaskAccess::transportSettingsReturnSuiteCodes()
{
    QFETCH(QString, op);
    QFETCH(unsigned, value);
    QFETCH(int, sdkCode);
    QFETCH(QString, logLine);

    QCameraTask task(5, deviceRecord());
    QCOMPARE(task.ConnectCamera(YV_ACCESS_Exclusive), 0);
    using Setter = std::function<int(unsigned)>;
    using Getter = std::function<int(unsigned&)>;
    // Maps the operation names of the rows to a setter and a getter. The lambdas hold the task by
    // reference, so they may be used only while it exists. An empty getter marks a setting that
    // cannot be read back here.
    const QMap<QString, QPair<Setter, Getter>> ops = {
        {"gvcpTimeout",
            {[&](unsigned v) { return task.SetGigeGvcpTimeout(v); },
                [&](unsigned& v) { return task.GetGigeGvcpTimeout(v); }}},
        {"gvspTimeout",
            {[&](unsigned v) { return task.SetGigeGvspTimeout(v); },
                [&](unsigned& v) { return task.GetGigeGvspTimeout(v); }}},
        {"gvcpRetries",
            {[&](unsigned v) { return task.SetGigeRetryGvcpTimes(v); },
                [&](unsigned& v) { return task.GetGigeRetryGvcpTimes(v); }}},
        {"resend", {[&](unsigned v) { return task.setResendInfo(true, v, 20); }, Getter()}},
        {"usbSize",
            {[&](unsigned v) { return task.SetUsbTransferSize(v); },
                [&](unsigned& v) { return task.GetUsbTransferSize(v); }}},
        {"usbWays",
            {[&](unsigned v) { return task.SetUsbTransferWays(v); },
                [&](unsigned& v) { return task.GetUsbTransferWays(v); }}},
        {"baudrate",
            {[&](unsigned v) { return task.SetDeviceBauderate(v); },
                [&](unsigned& v) { return task.GetDeviceBauderate(v); }}},
    };
    // For an unknown name value() would give a pair of empty functions, and calling one throws, so
    // a misspelt row is stopped here with a clear message.
    QVERIFY(ops.contains(op));
    // value() returns a temporary; binding it to a const reference keeps it alive until the end of
    // the function.
    const auto& pair = ops.value(op);

    unsigned before = 0;
    // Remembers the current value for the rows that expect a rejection. Unsupported settings are
    // left out, because their read fails as well and would log a line nobody expects yet.
    if (pair.second && sdkCode != YV_E_SUPPORT)
        QCOMPARE(pair.second(before), 0);
    if (!logLine.isEmpty())
        QTest::ignoreMessage(QtCriticalMsg, logLine.toUtf8().constData());
    QCOMPARE(pair.first(value), suiteCode(sdkCode));
    if (!pair.second)
        return;
    unsigned after = 0;
    if (sdkCode == YV_E_SUPPORT) {
        // The read of an unserved transport fails the same way.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^Get\\w+ Failed \\[Error Code : -"));
        QCOMPARE(pair.second(after), suiteCode(sdkCode));
    } else {
        QCOMPARE(pair.second(after), 0);
        // An accepted write reads back as written, for example 750. A rejected one, such as 10001,
        // must leave the value found before.
        QCOMPARE(after, sdkCode == YV_OK ? value : before);
    }
}

void tst_QCameraTaskAccess::featureFilesAndNodeCache()
{
    QCameraTask task(5, deviceRecord());
    // No handle yet: the failure is logged in hexadecimal with its sign.
    QTest::ignoreMessage(QtCriticalMsg, "ClearGenIcamBuffers Failed [Error Code : -80000000]");
    QCOMPARE(task.ClearGenIcamBuffers(), suiteCode(YV_E_HANDLE));

    QCOMPARE(task.ConnectCamera(YV_ACCESS_Exclusive), 0);
    QCOMPARE(task.ClearGenIcamBuffers(), 0);
    const QString bag = m_root.path() + "/features.bag";
    QCOMPARE(task.SaveFeatures(bag), 0);
    QVERIFY(QFileInfo(bag).size() > 0);

    // Changed after saving and from outside the task. The 320 that init() set is in the file, so
    // finding it again shows that loading wrote to the camera.
    setSideInt("Width", 200);
    QCOMPARE(task.LoadFeatures(bag), 0);
    QCOMPARE(sideInt("Width"), 320);

    QTest::ignoreMessage(QtCriticalMsg, "LoadFeatures Failed [Error Code : -7ffffffa]");
    QCOMPARE(task.LoadFeatures(m_root.path() + "/missing.bag"), suiteCode(YV_E_RESOURCE));
    QTest::ignoreMessage(QtCriticalMsg, "SaveFeatures Failed [Error Code : -7ffffffa]");
    // The target folder does not exist and is not created, so saving fails with the same code as
    // loading a file that is not there.
    QCOMPARE(task.SaveFeatures(m_root.path() + "/no/such/folder/features.bag"), suiteCode(YV_E_RESOURCE));
}

void tst_QCameraTaskAccess::deviceQueries()
{
    QCameraTask task(5, deviceRecord());
    // Closed: the SDK's failure code, told from a size by its top bit.
    QVERIFY(task.GetOptimalPacketSize() & 0x80000000u);

    QCOMPARE(task.ConnectCamera(YV_ACCESS_Exclusive), 0);
    QCOMPARE(task.GetOptimalPacketSize(), 1500u);
    QCOMPARE(task.SetImageNodeNum(0), 0);
    QCOMPARE(task.OnSetThrowAbnormalImage(true), 0);

    YV_MATCH_INFO_NET_DETECT net{};
    _YV_ALL_MATCH_INFO_ match{};
    // The caller names the kind of data and supplies the buffer with its size. Afterwards only the
    // kind is changed to USB, which this GigE camera does not serve.
    match.nType = YV_MATCH_TYPE_NET_DETECT;
    match.pInfo = &net;
    match.nInfoSize = sizeof(net);
    QCOMPARE(task.GetMatchInfoDetect(&match), 0);
    match.nType = YV_MATCH_TYPE_USB_DETECT;
    QCOMPARE(task.GetMatchInfoDetect(&match), suiteCode(YV_E_SUPPORT));

    _YV_TRANSMISSION_TYPE_T transmission{};
    transmission.enTransmissionType = YV_GIGE_TRANSTYPE_UNICAST;
    QCOMPARE(task.SetTransmissionType(&transmission), 0);
    // The built-in camera streams to this host only.
    transmission.enTransmissionType = YV_GIGE_TRANSTYPE_MULTICAST;
    QTest::ignoreMessage(QtCriticalMsg, "SetTransmissionType Failed [Error Code : -7fffffff]");
    QCOMPARE(task.SetTransmissionType(&transmission), suiteCode(YV_E_SUPPORT));

    // The built-in camera keeps its address.
    QCOMPARE(task.ForceIP(0xC0A80A0Au, 0xFFFFFF00u, 0xC0A80A01u), suiteCode(YV_E_SUPPORT));
    QCOMPARE(task.ForceIPType(YV_IP_CFG_DHCP), suiteCode(YV_E_SUPPORT));

    // File access needs both names; nothing reaches the camera without them.
    QCOMPARE(task.FileAccessRead(QString(), "UserSet1"), suiteCode(YV_E_HANDLE));
    QCOMPARE(task.FileAccessWrite(m_root.path() + "/x.bin", QString()), suiteCode(YV_E_HANDLE));

    // 3 is what a task starts with, before anything has been set.
    QCOMPARE(task.GetInterpolationMethod(), 3);
    task.SetInterpolationMethod(1);
    QCOMPARE(task.GetInterpolationMethod(), 1);
}

void tst_QCameraTaskAccess::xmlDocumentIsTheCallersOwnCopy()
{
    QCameraTask task(5, deviceRecord());
    QDomDocument doc;
    // Filled with another root element first, so the test also shows that the task's document
    // replaces earlier content.
    doc.setContent(QString("<Before/>"));
    QCOMPARE(task.ConnectCamera(YV_ACCESS_Exclusive), 0);
    task.GetXmlDocument(doc);
    QCOMPARE(doc.documentElement().tagName(), QString("RegisterDescription"));
    const int nChildren = doc.documentElement().childNodes().count();
    // Makes sure there is a child to remove, so that the comparison at the end means something.
    QVERIFY(nChildren > 10);

    // Changing one copy leaves the task's document as it was.
    doc.documentElement().removeChild(doc.documentElement().firstChild());
    QDomDocument again;
    task.GetXmlDocument(again);
    QCOMPARE(again.documentElement().childNodes().count(), nChildren);
}

void tst_QCameraTaskAccess::otherVendorFollowsTheFilterText_data()
{
    QTest::addColumn<int>("layer");
    QTest::addColumn<int>("acmeField"); // the transport whose vendor field says "Acme"
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("neutral");
    QTest::addColumn<bool>("other");

    // The GenTL transport is written as the number 16, here and in the field table of the test
    // below.
    const int gige = YV_GIGE_DEVICE, usb = YV_USB_DEVICE, caml = YV_CAMERALINK_DEVICE, gentl = 16;
    QTest::newRow("listed GigE vendor") << gige << gige << "Acme" << false << false;
    QTest::newRow("listed USB3 vendor") << usb << usb << "Acme" << false << false;
    QTest::newRow("listed Camera Link vendor") << caml << caml << "Acme" << false << false;
    QTest::newRow("listed GenTL vendor") << gentl << gentl << "Acme" << false << false;
    // The device is USB, so its own vendor field says "Zeta". The "Acme" in the GigE field must
    // not be taken for it.
    QTest::newRow("another transport's field") << usb << gige << "Acme" << false << true;
    // The filter is split at slashes, and the empty parts before and after "Acme" do no harm.
    QTest::newRow("vendor between empty parts") << gige << gige << "Beta//Acme/" << false << false;
    QTest::newRow("vendor not listed") << gige << gige << "Beta//Gamma" << false << true;
    QTest::newRow("case counts") << usb << usb << "ACME" << false << true;
    // The vendor is not in the list, but the neutral setting overrules that and no camera counts
    // as foreign.
    QTest::newRow("neutral edition") << gige << gige << "Beta" << true << false;
    // Only empty parts, so there is no list to compare with, and the camera is not treated as
    // foreign.
    QTest::newRow("no vendor list") << gige << gige << "//" << false << false;
    // Layer 2 has no vendor field to read, so nothing can match the list and the camera counts as
    // foreign.
    QTest::newRow("unknown transport has no vendor") << 2 << gige << "Acme" << false << true;
}

void tst_QCameraTaskAccess::otherVendorFollowsTheFilterText()
{
    QFETCH(int, layer);
    QFETCH(int, acmeField);
    QFETCH(QString, filter);
    QFETCH(bool, neutral);
    QFETCH(bool, other);

    // Written before the task exists, so the settings are on disk whenever the task reads them.
    writeUtilKit({{"Edition/BasicFeatureFilter", filter}, {"Edition/Neutral", neutral ? 1 : 0}});
    StructDeviceInfo st;
    st.stDevInfo.nTLayerType = layer;
    // The four vendor fields lie apart in the block: each gets a name, only one "Acme".
    auto& special = st.stDevInfo.SpecialInfo;
    const QPair<int, char*> fields[] = {
        {int(YV_GIGE_DEVICE), special.stGigEInfo.chManufacturerName},
        {int(YV_USB_DEVICE), special.stUsb3VInfo.chManufacturerName},
        {int(YV_CAMERALINK_DEVICE), special.stCamLInfo.chManufacturerName},
        {16, special.stGenTLInfo.chVendorName},
    };
    // Five bytes are the four letters and the terminating zero.
    for (const auto& field : fields)
        std::memcpy(field.second, field.first == acmeField ? "Acme" : "Zeta", 5);
    // The id -1 keeps the task unregistered. It is never connected, so the answer comes from the
    // device record alone.
    QCameraTask task(-1, st);
    QCOMPARE(task.IsOtherCamera(), other);
    // Empties the file again, so that later tests do not run under this filter.
    writeUtilKit({});
}

void tst_QCameraTaskAccess::genTLTransportTypeText_data()
{
    QTest::addColumn<int>("layer");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("text");

    QTest::newRow("GenTL USB3") << 16 << QByteArray("U3V") << "U3V";
    // 64 characters fill the field to its last byte, so the reader has to stop at the field's
    // length and not at a terminator.
    QTest::newRow("full field without terminator") << 16 << QByteArray(64, 'C') << QString(64, 'C');
    // The bytes are there, but for another transport they mean nothing, and the text stays empty.
    QTest::newRow("not a GenTL device") << int(YV_USB_DEVICE) << QByteArray("U3V") << QString();
}

void tst_QCameraTaskAccess::genTLTransportTypeText()
{
    QFETCH(int, layer);
    QFETCH(QByteArray, field);
    QFETCH(QString, text);

    StructDeviceInfo st;
    st.stDevInfo.nTLayerType = layer;
    std::memcpy(st.stDevInfo.SpecialInfo.stGenTLInfo.chTLType, field.constData(), size_t(field.size()));
    // What follows the field must not leak into the text.
    std::memcpy(st.stDevInfo.SpecialInfo.stGenTLInfo.chDisplayName, "Board", 5);
    QCameraTask task(-1, st);
    QCOMPARE(task.GetGenTLTransportType(), text);
}

void tst_QCameraTaskAccess::displayForwardsReachTheRenderManager_data()
{
    QTest::addColumn<int>("engine");
    QTest::newRow("D3D") << 0;
    QTest::newRow("GDI") << int(QRenderManager::kGDIEngine);
}

void tst_QCameraTaskAccess::displayForwardsReachTheRenderManager()
{
    QFETCH(int, engine);
    // Chosen before the task is created, so that its display starts with the engine under test.
    QLocalCfg::GetInstance()->SetRenderEngine(engine);
    const bool bGDI = engine == QRenderManager::kGDIEngine;

    // Outlives the task because it is declared first, which keeps its window handle valid for the
    // renderer.
    QWidget view;
    view.resize(320, 240);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCameraTask task(5, deviceRecord());
    FrameCollector frames;
    task.SetHistogramCallback(&FrameCollector::callback, &frames);
    task.SetDisplayWnd(view.winId());
    QCOMPARE(task.ConnectCamera(YV_ACCESS_Exclusive), 0);
    QCOMPARE(task.StartGrabbing(), 0);

    QTRY_VERIFY(frames.count() > 0);
    QTRY_VERIFY(task.IsRenderReady());
    QCOMPARE(task.IsGDIRenderEngine(), bGDI);
    {
        // Held over all five comparisons so that they look at the same frame.
        QMutexLocker locker(&frames.lock);
        QCOMPARE(frames.width, 320u);
        QCOMPARE(frames.height, 240u);
        QCOMPARE(frames.size, 320u * 240u);
        QCOMPARE(unsigned(frames.pixelFormat), YV_PIXEL_Mono8);
        QCOMPARE(frames.angle, 0);
    }
    QTRY_VERIFY(showsPicture(view));
    QTRY_VERIFY(task.GetActualRenderRate() > 0.0f);

    // A quarter turn: each engine keeps its own angle, the screen turns the same way.
    QVERIFY(task.IsNotRotated());
    task.RotatePlus90();
    // The angle an engine reports differs, 270 for GDI and 90 for D3D, while the frames reach the
    // callback with 270 under both. Code that needs the direction should use the Is... queries or
    // the callback's angle.
    QCOMPARE(task.GetRotateAngle(), bGDI ? 270.0f : 90.0f);
    QVERIFY(task.IsWidthHeightSwapped());
    QVERIFY(!task.IsRotated270());
    QTRY_COMPARE(frames.lastAngle(), 270);
    // Two steps back from +90 end at -90. IsRotated270 is then true for both engines, and the
    // callback reports 90, as its angle counts the other way round.
    task.RotateMinus90();
    task.RotateMinus90();
    QVERIFY(task.IsRotated270());
    QTRY_COMPARE(frames.lastAngle(), 90);
    // Three steps forward from -90 give +180.
    task.RotatePlus90();
    task.RotatePlus90();
    task.RotatePlus90();
    QVERIFY(task.IsRotated180());
    task.ResetRotate();
    QVERIFY(task.IsNotRotated());
    QCOMPARE(task.GetRotateAngle(), 0.0f);

    // The overview port shows the whole image beside the main window.
    QWidget overview;
    overview.resize(120, 90);
    overview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&overview));
    QVERIFY(task.AddSubPort(overview.winId(), true));
    task.ReapplyRotate();
    QTRY_VERIFY(showsPicture(overview));
    // Fractions of the whole as pairs of start and end, so 0 to 1 on both axes means the complete
    // image and the complete window.
    const tagFRRectF whole = {0.0f, 1.0f, 0.0f, 1.0f};
    QCOMPARE(task.SetSubDisplayRect(&whole, &whole), 0);
    // Takes the second window off the display while it still exists; being declared later, it is
    // destroyed before the task.
    task.DelSubPort();

    // A null image region is refused with -4, although the second rectangle is valid.
    QCOMPARE(task.SetMainDisplayRect(nullptr, &whole), -4);
    QCOMPARE(task.SetMainDisplayRect(&whole, &whole), 0);
    QVERIFY(task.RedisplayFrame());
    QVERIFY(task.IsLiveViewOn());
    // A toggle, not a setter. While live view is off, RedisplayFrame has to return false, and a
    // second call brings the view back.
    task.ChangeLiveView();
    QVERIFY(!task.IsLiveViewOn());
    QVERIFY(!task.RedisplayFrame());
    task.ChangeLiveView();
    QVERIFY(task.IsLiveViewOn());

    // Detaching the window drops the measured rate; the histogram can unbind itself.
    task.SetDisplayWnd(0);
    QCOMPARE(task.GetActualRenderRate(), 0.0f);
    // The collector was declared after the task and is destroyed first, so the callback is unbound
    // before the test ends.
    task.SetHistogramCallback(nullptr, nullptr);
    task.StopRender();
    QCOMPARE(task.StopGrabbing(), 0);
    QCOMPARE(task.DisConnectCamera(), 0);
}

void tst_QCameraTaskAccess::displayBeforeTheFirstFrame()
{
    QCameraTask task(5, deviceRecord());
    QVERIFY(!task.IsRenderReady());
    QCOMPARE(task.GetActualRenderRate(), 0.0f);
    QCOMPARE(task.GetRotateAngle(), 0.0f);
    // No renderer handle yet: the region is kept for later.
    const tagFRRectF region = {0.25f, 0.75f, 0.0f, 0.5f};
    // Success here means that the region was accepted, not that anything was drawn, as the failed
    // RedisplayFrame shows.
    QCOMPARE(task.SetMainDisplayRect(&region, &region), 0);
    QVERIFY(!task.RedisplayFrame());
}

NETNS_TEST_MAIN(tst_QCameraTaskAccess)
#include "tst_QCameraTaskAccess.moc"
