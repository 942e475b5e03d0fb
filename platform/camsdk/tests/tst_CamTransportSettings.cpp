// Transport settings the layer keeps per handle, on created (unopened) handles.
#include "YVCameraControl.h"

#include <QTest>

namespace {

// Exercises the per-handle transport settings through handles built from a device block that holds
// nothing but its transport type, so no camera is needed. A table pairs each setter and getter
// with the transport it belongs to, and the tests walk it to check ranges, separation between
// handles and refusal on other transports. Camera Link rates, resend and transmission arguments
// and the statistics request have tests of their own, since a plain range does not describe them.
YV_CC_DEVICE_INFO block(uint32_t transport)
{
    YV_CC_DEVICE_INFO info{};
    info.nTLayerType = int32_t(transport);
    info.nTLayerTypeMirror = transport;
    return info;
}

struct Setting {
    const char* name;
    uint32_t transport;
    int (*set)(void*, unsigned int);
    int (*get)(void*, unsigned int*);
};

// boundsAreKept_data picks rows by position, 0 to 4, so a row inserted or moved here needs its
// numbers changed too. The baud rate row stays out of that test because its values are flags, not
// a range.
const Setting kSettings[] = {
    {"GVCP timeout", YV_GIGE_DEVICE, YV_GIGE_SetGvcpTimeout, YV_GIGE_GetGvcpTimeout},
    {"GVCP retries", YV_GIGE_DEVICE, YV_GIGE_SetRetryGvcpTimes, YV_GIGE_GetRetryGvcpTimes},
    {"GVSP timeout", YV_GIGE_DEVICE, YV_GIGE_SetGvspTimeout, YV_GIGE_GetGvspTimeout},
    {"USB transfer size", YV_USB_DEVICE, YV_USB_SetTransferSize, YV_USB_GetTransferSize},
    {"USB transfer ways", YV_USB_DEVICE, YV_USB_SetTransferWays, YV_USB_GetTransferWays},
    {"Camera Link baud rate", YV_CAMERALINK_DEVICE, YV_CAML_SetDeviceBauderate, YV_CAML_GetDeviceBauderate},
};

// Ties a created handle to a scope, so each test starts from the layer's initial settings; the
// conversion lets it be passed straight to the C calls.
class Handle
{
public:
    explicit Handle(uint32_t transport)
    {
        YV_CC_DEVICE_INFO info = block(transport);
        YV_CC_CreateHandleWithoutLog(&m_h, &info);
    }
    ~Handle() { YV_CC_DestroyHandle(m_h); }
    operator void*() const { return m_h; }

private:
    void* m_h = nullptr;
};

} // namespace

class tst_CamTransportSettings : public QObject
{
    Q_OBJECT

private slots:
    void boundsAreKept_data();
    void boundsAreKept();
    void settingsBelongToOneHandle();
    void callsOfAnotherTransportAreRefused();
    void camlRatesAreSingleSupportedFlags_data();
    void camlRatesAreSingleSupportedFlags();
    void resendAndTransmissionArgumentsAreChecked();
    void statisticsBlockIsChecked();
};

void tst_CamTransportSettings::boundsAreKept_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<unsigned int>("lo");
    QTest::addColumn<unsigned int>("hi");
    QTest::newRow("GVCP timeout") << 0 << 0u << 10000u;
    QTest::newRow("GVCP retries") << 1 << 0u << 100u;
    QTest::newRow("GVSP timeout") << 2 << 10u << 10000u;
    // Both limits are in bytes: 65536 and 20971520.
    QTest::newRow("USB transfer size") << 3 << 64u * 1024 << 20480u * 1024;
    QTest::newRow("USB transfer ways") << 4 << 1u << 10u;
}

// Checks that the initial value lies in range, that both limits can be set and read back, and that
// one step beyond either limit is refused.
void tst_CamTransportSettings::boundsAreKept()
{
    QFETCH(int, setting);
    QFETCH(unsigned int, lo);
    QFETCH(unsigned int, hi);
    const Setting& s = kSettings[setting];
    Handle h(s.transport);
    unsigned int initial = 0;
    QCOMPARE(s.get(h, &initial), YV_OK);
    QVERIFY2(initial >= lo && initial <= hi, qPrintable(QString::number(initial)));
    for (unsigned int v : {lo, hi}) {
        QCOMPARE(s.set(h, v), YV_OK);
        unsigned int read = 0;
        QCOMPARE(s.get(h, &read), YV_OK);
        QCOMPARE(read, v);
    }
    // With a lower limit of 0, lo - 1 would wrap to 4294967295 and merely test the upper side
    // again.
    if (lo > 0)
        QCOMPARE(s.set(h, lo - 1), YV_E_GC_OUT_OF_RANGE);
    QCOMPARE(s.set(h, hi + 1), YV_E_GC_OUT_OF_RANGE);
    // The loop set hi last, so a refused call must leave hi in place: for the GVSP timeout, 9 and
    // 10001 are refused and 10000 is still read.
    unsigned int kept = 0;
    QCOMPARE(s.get(h, &kept), YV_OK);
    QCOMPARE(kept, hi);
    QCOMPARE(s.get(h, nullptr), YV_E_HANDLE);
}

void tst_CamTransportSettings::settingsBelongToOneHandle()
{
    Handle a(YV_GIGE_DEVICE), b(YV_GIGE_DEVICE);
    QCOMPARE(YV_GIGE_SetGvcpTimeout(a, 1234), YV_OK);
    QCOMPARE(YV_GIGE_SetGvcpTimeout(b, 50), YV_OK);
    // Both values are read only after both writes; storage shared between the handles would return
    // 50 twice.
    unsigned int ta = 0, tb = 0;
    QCOMPARE(YV_GIGE_GetGvcpTimeout(a, &ta), YV_OK);
    QCOMPARE(YV_GIGE_GetGvcpTimeout(b, &tb), YV_OK);
    QCOMPARE(ta, 1234u);
    QCOMPARE(tb, 50u);
}

void tst_CamTransportSettings::callsOfAnotherTransportAreRefused()
{
    for (const Setting& s : kSettings) {
        for (uint32_t transport : {YV_GIGE_DEVICE, YV_USB_DEVICE, YV_CAMERALINK_DEVICE}) {
            if (transport == s.transport)
                continue;
            Handle h(transport);
            // The 7 is a marker: a refused getter must leave the caller's variable untouched.
            unsigned int v = 7;
            QVERIFY2(s.get(h, &v) == YV_E_SUPPORT, s.name);
            QCOMPARE(v, 7u);
        }
        // A null handle is reported as such for each setting, even with the output pointer null as
        // well.
        QVERIFY2(s.get(nullptr, nullptr) == YV_E_HANDLE, s.name);
    }
    Handle usb(YV_USB_DEVICE);
    QCOMPARE(YV_GIGE_SetResend(usb, 1, 10, 50), YV_E_SUPPORT);
    QCOMPARE(YV_GIGE_ForceIpEx(usb, 0x0A000002, 0xFFFFFF00, 0), YV_E_SUPPORT);
    QCOMPARE(YV_GIGE_SetIpConfig(usb, YV_IP_CFG_DHCP), YV_E_SUPPORT);
    QVERIFY(!YV_CC_IsDriverWorking(usb));
}

void tst_CamTransportSettings::camlRatesAreSingleSupportedFlags_data()
{
    QTest::addColumn<unsigned int>("rate");
    QTest::addColumn<int>("code");
    QTest::newRow("115200") << YV_CAML_BAUDRATE_115200 << YV_OK;
    QTest::newRow("921600") << YV_CAML_BAUDRATE_921600 << YV_OK;
    QTest::newRow("AUTOMAX") << YV_CAML_BAUDRATE_AUTOMAX << YV_OK;
    // Each of these flags is valid alone; combined they must be refused, because a device runs at
    // one rate.
    QTest::newRow("two rates") << (YV_CAML_BAUDRATE_9600 | YV_CAML_BAUDRATE_19200) << YV_E_GC_OUT_OF_RANGE;
    // The first bit above the eight that the test requires in the supported mask.
    QTest::newRow("unknown flag") << 0x100u << YV_E_GC_OUT_OF_RANGE;
    QTest::newRow("none") << 0u << YV_E_GC_OUT_OF_RANGE;
}

void tst_CamTransportSettings::camlRatesAreSingleSupportedFlags()
{
    QFETCH(unsigned int, rate);
    QFETCH(int, code);
    Handle h(YV_CAMERALINK_DEVICE);
    unsigned int supported = 0, before = 0, after = 0;
    QCOMPARE(YV_CAML_GetSupportBauderates(h, &supported), YV_OK);
    QCOMPARE(supported & 0xFFu, 0xFFu);
    QCOMPARE(YV_CAML_GetDeviceBauderate(h, &before), YV_OK);
    QVERIFY(before & supported);
    QCOMPARE(YV_CAML_SetDeviceBauderate(h, rate), code);
    QCOMPARE(YV_CAML_GetDeviceBauderate(h, &after), YV_OK);
    // An accepted rate is read back, while a refused one must leave the earlier rate standing.
    QCOMPARE(after, code == YV_OK ? rate : before);
}

// The first two calls sit on the accepted limits, and each of the next three breaks a single
// argument: 2 as the switch, 101 against 100, 1001 against 1000.
void tst_CamTransportSettings::resendAndTransmissionArgumentsAreChecked()
{
    Handle h(YV_GIGE_DEVICE);
    QCOMPARE(YV_GIGE_SetResend(h, 1, 100, 1000), YV_OK);
    QCOMPARE(YV_GIGE_SetResend(h, 0, 0, 0), YV_OK);
    QCOMPARE(YV_GIGE_SetResend(h, 2, 10, 50), YV_E_GC_OUT_OF_RANGE);
    QCOMPARE(YV_GIGE_SetResend(h, 1, 101, 50), YV_E_GC_OUT_OF_RANGE);
    QCOMPARE(YV_GIGE_SetResend(h, 1, 10, 1001), YV_E_GC_OUT_OF_RANGE);

    QCOMPARE(YV_GIGE_SetTransmissionType(h, nullptr), YV_E_HANDLE);
    _YV_TRANSMISSION_TYPE_T t{};
    t.enTransmissionType = YV_GIGE_TRANSTYPE_MULTICAST;
    QCOMPARE(YV_GIGE_SetTransmissionType(h, &t), YV_OK); // zero address and port: the defaults
    // The top byte 0x0A is 10, outside the IPv4 multicast range of 224 to 239.
    t.nDestIp = 0x0A000001; // not a group
    QCOMPARE(YV_GIGE_SetTransmissionType(h, &t), YV_E_GC_OUT_OF_RANGE);
    // The top byte 0xEF is 239, a valid group, so the next refusal can come only from the type 2.
    t.nDestIp = 0xEFC00102;
    t.enTransmissionType = 2;
    QCOMPARE(YV_GIGE_SetTransmissionType(h, &t), YV_E_GC_OUT_OF_RANGE);
    t.enTransmissionType = YV_GIGE_TRANSTYPE_UNICAST_WITHOUT_RECV;
    QCOMPARE(YV_GIGE_SetTransmissionType(h, &t), YV_OK);
}

void tst_CamTransportSettings::statisticsBlockIsChecked()
{
    Handle gige(YV_GIGE_DEVICE), usb(YV_USB_DEVICE), cl(YV_CAMERALINK_DEVICE);
    YV_MATCH_INFO_NET_DETECT net{};
    _YV_ALL_MATCH_INFO_ request{YV_MATCH_TYPE_NET_DETECT, &net, sizeof net};
    QCOMPARE(YV_CC_GetAllMatchInfo(gige, &request), YV_OK);
    QCOMPARE(net.nReceiveDataSize, int64_t(0));
    QCOMPARE(YV_CC_GetAllMatchInfo(usb, &request), YV_E_SUPPORT);
    QCOMPARE(YV_CC_GetAllMatchInfo(cl, &request), YV_E_SUPPORT);
    // The request still points at the network block and its size, which the USB query accepts as
    // large enough.
    request.nType = YV_MATCH_TYPE_USB_DETECT;
    QCOMPARE(YV_CC_GetAllMatchInfo(usb, &request), YV_OK);
    QCOMPARE(YV_CC_GetAllMatchInfo(gige, &request), YV_E_SUPPORT);
    request.nInfoSize = 16;
    QCOMPARE(YV_CC_GetAllMatchInfo(usb, &request), YV_E_BUFOVER);
    // The size is still 16, so this also shows that a null block is reported ahead of a short one.
    request.pInfo = nullptr;
    QCOMPARE(YV_CC_GetAllMatchInfo(usb, &request), YV_E_HANDLE);
}

QTEST_GUILESS_MAIN(tst_CamTransportSettings)
#include "tst_CamTransportSettings.moc"
