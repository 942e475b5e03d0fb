// The node access on an SDK handle against the camera layer's virtual camera.
#include "NetnsProcess.h"
#include "SdkHandleNodeAccess.h"
#include "TestCameras.h"
#include "TestRoot.h"
#include "YVSInterface.h"

#include <QTextCodec>
#include <QTest>

namespace {

// Runs the node access against one virtual camera that is opened before the first test and closed
// after the last. A message handler copies the failure records of the access into this list, which
// is emptied before each test, so a test can compare the exact records its own calls produced. The
// tests share the camera and its node values, and check return value, error code and log together.
QStringList g_failures;
QtMessageHandler g_previous = nullptr;

// Keeps just the records with the failure prefix, with the numeric message type in front so that
// severity is compared too. Everything is passed on to the earlier handler, whose pointer is still
// null until the installing call has returned.
void captureLog(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.startsWith("Operate Feature Failed"))
        g_failures << QString::number(type) + ' ' + text;
    if (g_previous)
        g_previous(type, context, text);
}

} // namespace

class tst_SdkHandleNodeAccess : public QObject
{
    Q_OBJECT

    TestRoot m_root;
    // Borrowed by the access objects, which go out of scope at the end of each test while later
    // tests go on using the handle; cleanupTestCase destroys it.
    void* m_handle = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        YV_CC_DEVICE_INFO info = TestCameras::virtualCamera();
        QCOMPARE(info.nTLayerType, int32_t(YV_GIGE_DEVICE));
        QCOMPARE(YV_CC_CreateHandle(&m_handle, &info), YV_OK);
        QCOMPARE(YV_CC_OpenDevice(m_handle, YV_ACCESS_Control, 0), YV_OK);
        g_previous = qInstallMessageHandler(captureLog);
    }
    // Qt Test calls this before each test function and each data row, so records of one never
    // reach the next.
    void init() { g_failures.clear(); }
    void cleanupTestCase()
    {
        qInstallMessageHandler(g_previous);
        YV_CC_CloseDevice(m_handle);
        YV_CC_DestroyHandle(m_handle);
        // The encoding and the codec variable outlive the round trip test. They are reset here
        // because a failed check returns from its test at once and would skip a reset at its end.
        YVSInterface::SetEncodingType(ENCODING_TYPE_LOCAL);
        qunsetenv("TQLV_LOCAL_CODEC");
    }

    // What the feature stream engine is promised: the access test on every
    // read, code 0 for a node it skips, the SDK's code for a failure.
    void engineReadsTestAccessFirst()
    {
        SdkHandleNodeAccess access(m_handle);
        FeatureNodeAccess& engine = access;
        // A value no call here is expected to return, so the 0 below must have been written by
        // getFloat.
        int code = 777;
        _YVCC_FLOATVALUE_T rate{};
        QVERIFY(!engine.getFloat("AcquisitionLineRate", &rate, &code, true));
        QCOMPARE(code, 0);
        QVERIFY(g_failures.isEmpty());
        _YVCC_INTVALUE_EX_T value{};
        QVERIFY(engine.getInteger("Width", &value, &code, true));
        QCOMPARE(code, YV_OK);
        QCOMPARE(value.nCurValue, int64_t(2448));
        QVERIFY(!engine.getInteger("NoSuchNode", &value, &code, true));
        QCOMPARE(code, YV_E_GC_NODE_NOT_FOUND);
        // The earlier 2448 is gone: a failed read clears the value rather than leaving the last
        // one.
        QCOMPARE(value.nCurValue, int64_t(0));
        QVERIFY(!engine.setInteger("Width", 641, &code));
        // The log prints codes as signed 32-bit numbers: 0x80000104 becomes minus 0x7ffffefc, the
        // second record below.
        QCOMPARE(code, YV_E_GC_OUT_OF_RANGE);
        // One format for every failed node call: critical, the code as a signed hex number.
        QCOMPARE(g_failures,
            QStringList({QString::number(QtCriticalMsg) + " Operate Feature Failed; NodeName : NoSuchNode;  ErrorCode : -7fffff00",
                QString::number(QtCriticalMsg) + " Operate Feature Failed; NodeName : Width;  ErrorCode : -7ffffefc"}));
    }

    // Setters without a handle return false and leave the code untouched, while the getter and
    // accessMode set it to 0. A caller must therefore go by the return value, not the code alone.
    void withoutHandleNothingIsCalled()
    {
        SdkHandleNodeAccess access;
        int code = 777;
        QVERIFY(!access.setInteger("Width", 640, &code));
        QVERIFY(!access.setCommand("DeviceReset", &code));
        QCOMPARE(code, 777);
        _YVCC_INTVALUE_EX_T value{};
        QVERIFY(!access.getInteger("Width", &value, &code, false));
        QCOMPARE(code, 0);
        // Set again so that the 0 left by getInteger cannot pass for one written by accessMode.
        code = 777;
        QCOMPARE(access.accessMode("Width", &code), YV_AM_NI);
        QCOMPARE(code, 0);
        QVERIFY(g_failures.isEmpty());
    }

    // Written and read back in the encoding the settings choose, the one pair
    // of the utility library.
    void textsRoundTripInTheChosenEncoding_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QByteArray>("bytes");
        // Two characters that take six bytes in UTF-8 and four in GB18030, so an access that
        // ignored the chosen encoding would fail one of the rows.
        const QString text = QString::fromUtf8("线一");
        QTest::newRow("UTF-8") << int(ENCODING_TYPE_UTF8) << text.toUtf8();
        QTest::newRow("local code page") << int(ENCODING_TYPE_LOCAL)
                                         << QTextCodec::codecForName("GB18030")->fromUnicode(text);
    }
    void textsRoundTripInTheChosenEncoding()
    {
        QFETCH(int, encoding);
        QFETCH(QByteArray, bytes);
        qputenv("TQLV_LOCAL_CODEC", "GB18030");
        YVSInterface::SetEncodingType(encoding);
        SdkHandleNodeAccess access(m_handle);
        const QString text = QString::fromUtf8("线一");
        QVERIFY(access.setString("DeviceUserID", text));
        // Read through the SDK directly, because a wrong encoding used both for writing and for
        // reading would cancel out in getString.
        _YVCC_STRINGVALUE_T raw{};
        QCOMPARE(YV_CC_GetStringValue(m_handle, "DeviceUserID", &raw), YV_OK);
        QCOMPARE(QByteArray(raw.chCurValue), bytes);
        QString read = "stale";
        int64_t maxLength = 0;
        QVERIFY(access.getString("DeviceUserID", &read, nullptr, true, &maxLength));
        QCOMPARE(read, text);
        QCOMPARE(maxLength, int64_t(16));
        // The variable still holds the text just read, so finding it empty afterwards shows that a
        // failed read clears it.
        QVERIFY(!access.getString("NoSuchString", &read, nullptr, false));
        QVERIFY(read.isEmpty());
        // Clears the name on the shared camera, so the next row does not start with this row's
        // bytes.
        QVERIFY(access.setString("DeviceUserID", QString()));
    }
};

NETNS_TEST_GUILESS_MAIN(tst_SdkHandleNodeAccess)
#include "tst_SdkHandleNodeAccess.moc"
