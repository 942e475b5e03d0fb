// The camera layer against its built-in virtual camera (in process).
#include "NetnsProcess.h"
#include "YVCameraControl.h"

#include <QTest>
#include <QProcess>

#include <cstring>

namespace {

const YV_CC_DEVICE_INFO* findVirtual(YV_DEVICE_LIST& list)
{
    if (YV_CC_EnumDevices(YV_ENUM_MASK_GIGE_USB, &list) != YV_OK)
        return nullptr;
    for (unsigned i = 0; i < list.nDeviceNum; ++i)
        if (std::strncmp(list.pDeviceInfo[i]->SpecialInfo.stGigEInfo.chModelName, "TQ-VC5000", 32) == 0)
            return list.pDeviceInfo[i];
    return nullptr;
}

int64_t intValue(void* h, const char* name)
{
    _YVCC_INTVALUE_EX_T v{};
    return YV_CC_GetIntValueEx(h, name, &v) == YV_OK ? v.nCurValue : -1;
}

} // namespace

class tst_VirtualCamera : public QObject
{
    Q_OBJECT

private:
    void* m_h = nullptr;
    YV_CC_DEVICE_INFO m_info{};

    void grabSome(int n, QVector<QByteArray>* frames, QVector<YV_FRAME_OUT_INFO>* infos);

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void enumerationFillsTheBlock();
    void userNameFillsItsFieldUnterminated();
    void userIdOutlivesTheClose();
    void settingsOutliveTheCloseUntilReset();
    void switchedOffCameraIsNotListed();
    void xmlReadReportsLengthWithTheNul();
    void descriptionFollowsItsSchema();
    void interfaceKinds_data();
    void interfaceKinds();
    void accessModes_data();
    void accessModes();
    void lockAndAvailabilityFollowOtherFeatures();
    void typedReadsAndWrites();
    void integerWritesKeepRangeAndIncrement_data();
    void integerWritesKeepRangeAndIncrement();
    void integerReadAcceptsBooleanAndEnumeration();
    void memoryWritesReachTheNextRead();
    void xmlTreeWalk();
    void grabDeliversMovingFrames_data();
    void grabDeliversMovingFrames();
    void tallFramesKeepTheDiagonalRamp_data();
    void tallFramesKeepTheDiagonalRamp();
    void freeIsANoOpOnEmptyOrFreedRecords();
    void gainBrightensThePattern();
    void softwareTriggerGivesOneFramePerTrigger();
    void userSetSaveAndLoad();
    void featureBagRestoresValues();
    void secondControllerIsRefusedMonitorIsNot();
    void callsOnBadHandlesFail();
};

void tst_VirtualCamera::initTestCase()
{
    YV_DEVICE_LIST list{};
    const YV_CC_DEVICE_INFO* info = findVirtual(list);
    QVERIFY(info);
    m_info = *info;
}

void tst_VirtualCamera::init()
{
    QCOMPARE(YV_CC_CreateHandle(&m_h, &m_info), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(m_h, YV_ACCESS_Control, 0), YV_OK);
    // Small frames keep the tests quick; defaults come back with the reset.
    QCOMPARE(YV_CC_SetCommandValue(m_h, "DeviceReset"), YV_OK);
    QCOMPARE(YV_CC_SetIntValueEx(m_h, "Width", 320), YV_OK);
    QCOMPARE(YV_CC_SetIntValueEx(m_h, "Height", 240), YV_OK);
    QCOMPARE(YV_CC_SetFloatValue(m_h, "AcquisitionFrameRate", 100.0f), YV_OK);
}

void tst_VirtualCamera::cleanup()
{
    if (m_h)
        QCOMPARE(YV_CC_DestroyHandle(m_h), YV_OK);
    m_h = nullptr;
}

void tst_VirtualCamera::enumerationFillsTheBlock()
{
    QCOMPARE(m_info.nTLayerType, int32_t(YV_GIGE_DEVICE));
    QCOMPARE(m_info.nTLayerTypeMirror, YV_GIGE_DEVICE);
    const YV_GIGE_DEVICE_INFO& g = m_info.SpecialInfo.stGigEInfo;
    QCOMPARE(g.nCurrentIp, 0x7F000002u);
    QCOMPARE(g.nCurrentSubNetMask, 0xFF000000u);
    QCOMPARE(g.nNetExport, 0x7F000001u);
    QCOMPARE(g.nCurrentIpCfg, YV_IP_CURRENT_STATIC | YV_IP_CURRENT_LLA);
    QCOMPARE(QByteArray(g.chManufacturerName), QByteArray("TQLV"));
    QCOMPARE(QByteArray(g.chSerialNumber), QByteArray("TQVC00001"));
    QCOMPARE(m_info.nMacAddrHigh, 0x0254u);
    // The block's MAC matches what the device itself reports.
    QCOMPARE(intValue(m_h, "GevMACAddress"), int64_t(0x025451564301LL));
    QCOMPARE(intValue(m_h, "GevCurrentIPAddress"), int64_t(0x7F000002));
}

void tst_VirtualCamera::userNameFillsItsFieldUnterminated()
{
    QCOMPARE(YV_CC_SetStringValue(m_h, "DeviceUserID", "ABCDEFGHIJKLMNOP"), YV_OK);
    YV_DEVICE_LIST list{};
    const YV_CC_DEVICE_INFO* info = findVirtual(list);
    QVERIFY(info);
    // 16 bytes fill the field; the next field follows without a terminator.
    QCOMPARE(QByteArray(info->SpecialInfo.stGigEInfo.chUserDefinedName, 16), QByteArray("ABCDEFGHIJKLMNOP"));
    QCOMPARE(YV_CC_SetStringValue(m_h, "DeviceUserID", ""), YV_OK);
}

void tst_VirtualCamera::userIdOutlivesTheClose()
{
    const QByteArray name = QStringLiteral("一二三四五").toUtf8();
    QCOMPARE(YV_CC_SetStringValue(m_h, "DeviceUserID", name.constData()), YV_OK);
    QCOMPARE(YV_CC_DestroyHandle(m_h), YV_OK);
    m_h = nullptr;

    // Closed: the list still shows the name the camera was given.
    YV_DEVICE_LIST list{};
    const YV_CC_DEVICE_INFO* info = findVirtual(list);
    QVERIFY(info);
    QCOMPARE(QByteArray(info->SpecialInfo.stGigEInfo.chUserDefinedName, 16).left(name.size()), name);

    // Opened again: the device reads it back.
    QCOMPARE(YV_CC_CreateHandle(&m_h, info), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(m_h, YV_ACCESS_Control, 0), YV_OK);
    _YVCC_STRINGVALUE_T s{};
    QCOMPARE(YV_CC_GetStringValue(m_h, "DeviceUserID", &s), YV_OK);
    QCOMPARE(QByteArray(s.chCurValue), name);
    QCOMPARE(YV_CC_SetStringValue(m_h, "DeviceUserID", ""), YV_OK);
}

// A camera keeps what it was told while it is powered: closing it forgets
// nothing; a user-set load or a device reset says otherwise.
void tst_VirtualCamera::settingsOutliveTheCloseUntilReset()
{
    QCOMPARE(YV_CC_SetFloatValue(m_h, "Gain", 7.0f), YV_OK);
    QCOMPARE(YV_CC_SetEnumValueByString(m_h, "UserSetSelector", "UserSet1"), YV_OK);
    QCOMPARE(YV_CC_SetCommandValue(m_h, "UserSetSave"), YV_OK);
    QCOMPARE(YV_CC_SetFloatValue(m_h, "Gain", 8.0f), YV_OK);
    QCOMPARE(YV_CC_SetIntValueEx(m_h, "GevSCPD", 100), YV_OK);
    QCOMPARE(YV_CC_SetIntValueEx(m_h, "LUTIndex", 5), YV_OK);
    QCOMPARE(YV_CC_SetIntValueEx(m_h, "LUTValue", 77), YV_OK);
    QCOMPARE(YV_CC_SetStringValue(m_h, "DeviceUserID", "kept"), YV_OK);
    QCOMPARE(YV_CC_DestroyHandle(m_h), YV_OK);
    m_h = nullptr;

    QCOMPARE(YV_CC_CreateHandle(&m_h, &m_info), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(m_h, YV_ACCESS_Control, 0), YV_OK);
    _YVCC_FLOATVALUE_T f{};
    QCOMPARE(YV_CC_GetFloatValue(m_h, "Gain", &f), YV_OK);
    QCOMPARE(f.fCurValue, 8.0f);
    QCOMPARE(intValue(m_h, "Width"), int64_t(320));
    QCOMPARE(intValue(m_h, "GevSCPD"), int64_t(100));
    QCOMPARE(YV_CC_SetIntValueEx(m_h, "LUTIndex", 5), YV_OK);
    QCOMPARE(intValue(m_h, "LUTValue"), int64_t(77));
    // Opened again, it streams from the kept settings.
    QCOMPARE(YV_CC_StartGrabbing(m_h), YV_OK);
    YV_FRAME_OUT frame{};
    QCOMPARE(YV_CC_GetImageBuffer(m_h, &frame, 5000), YV_OK);
    QCOMPARE(frame.stFrameInfo.nWidth, uint16_t(320));
    QCOMPARE(YV_CC_FreeImageBuffer(m_h, &frame), YV_OK);
    QCOMPARE(YV_CC_StopGrabbing(m_h), YV_OK);

    QCOMPARE(YV_CC_SetEnumValueByString(m_h, "UserSetSelector", "UserSet1"), YV_OK);
    QCOMPARE(YV_CC_SetCommandValue(m_h, "UserSetLoad"), YV_OK);
    QCOMPARE(YV_CC_GetFloatValue(m_h, "Gain", &f), YV_OK);
    QCOMPARE(f.fCurValue, 7.0f);

    // A reset brings back the power-on values; the name and the saved sets
    // stay, as in the camera's flash.
    QCOMPARE(YV_CC_SetCommandValue(m_h, "DeviceReset"), YV_OK);
    QCOMPARE(YV_CC_GetFloatValue(m_h, "Gain", &f), YV_OK);
    QCOMPARE(f.fCurValue, 0.0f);
    QCOMPARE(intValue(m_h, "Width"), int64_t(2448));
    QCOMPARE(intValue(m_h, "GevSCPD"), int64_t(0));
    _YVCC_STRINGVALUE_T name{};
    QCOMPARE(YV_CC_GetStringValue(m_h, "DeviceUserID", &name), YV_OK);
    QCOMPARE(QByteArray(name.chCurValue), QByteArray("kept"));
    QCOMPARE(YV_CC_SetEnumValueByString(m_h, "UserSetSelector", "UserSet1"), YV_OK);
    QCOMPARE(YV_CC_SetCommandValue(m_h, "UserSetLoad"), YV_OK);
    QCOMPARE(YV_CC_GetFloatValue(m_h, "Gain", &f), YV_OK);
    QCOMPARE(f.fCurValue, 7.0f);
    QCOMPARE(YV_CC_SetStringValue(m_h, "DeviceUserID", ""), YV_OK);
}

void tst_VirtualCamera::switchedOffCameraIsNotListed()
{
    YV_CC_SetVirtualCameraEnabled(false);
    YV_DEVICE_LIST list{};
    QVERIFY(!findVirtual(list));
    YV_CC_SetVirtualCameraEnabled(true);
    QVERIFY(findVirtual(list));
}

void tst_VirtualCamera::xmlReadReportsLengthWithTheNul()
{
    unsigned int len = 0xFFFFFFFF;
    QByteArray small(16, 'x');
    QCOMPARE(YV_XML_GetGenICamXML(m_h, reinterpret_cast<unsigned char*>(small.data()), 16, &len), YV_E_BUFOVER);
    QVERIFY(len > 100000);
    QByteArray buf(int(len), 'x');
    unsigned int len2 = 0;
    QCOMPARE(YV_XML_GetGenICamXML(m_h, reinterpret_cast<unsigned char*>(buf.data()), len, &len2), YV_OK);
    QCOMPARE(len2, len);
    QCOMPARE(buf.at(int(len) - 1), '\0');
    QCOMPARE(int(std::strlen(buf.constData())), int(len) - 1);
    QVERIFY(buf.contains("<RegisterDescription"));

    void* closed = nullptr;
    QCOMPARE(YV_CC_CreateHandle(&closed, &m_info), YV_OK);
    len = 0xFFFFFFFF;
    QVERIFY(YV_XML_GetGenICamXML(closed, reinterpret_cast<unsigned char*>(buf.data()), len2, &len) != YV_OK);
    QCOMPARE(len, 0u);
    YV_CC_DestroyHandle(closed);
}

// A stricter GenICam consumer than Aravis refuses a description that breaks
// the schema it names; the model name users see is DeviceModelName's.
void tst_VirtualCamera::descriptionFollowsItsSchema()
{
    unsigned int len = 0;
    YV_XML_GetGenICamXML(m_h, nullptr, 0, &len);
    QVERIFY(len > 0);
    QByteArray xml(int(len), '\0');
    QCOMPARE(YV_XML_GetGenICamXML(m_h, reinterpret_cast<unsigned char*>(xml.data()), len, &len), YV_OK);
    xml.truncate(int(std::strlen(xml.constData())));
    QVERIFY(xml.contains("GenApi/Version_1_1"));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath("VirtualCamera.xml"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(xml) == xml.size());
    file.close();

    QProcess xmllint;
    xmllint.setProcessChannelMode(QProcess::MergedChannels);
    xmllint.start("xmllint",
        {"--noout", "--schema",
            qEnvironmentVariable("TQLV_SOURCE_DIR") + "/platform/camsdk/tests/data/GenApiSchema_Version_1_1.xsd",
            file.fileName()});
    QVERIFY2(xmllint.waitForFinished(60000), qPrintable(xmllint.errorString()));
    QVERIFY2(xmllint.exitStatus() == QProcess::NormalExit && xmllint.exitCode() == 0,
        xmllint.readAll().right(2000).constData());

    _YVCC_STRINGVALUE_T model{};
    QCOMPARE(YV_CC_GetStringValue(m_h, "DeviceModelName", &model), YV_OK);
    QCOMPARE(QByteArray(model.chCurValue), QByteArray("TQ-VC5000"));
}

void tst_VirtualCamera::interfaceKinds_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("kind");
    QTest::newRow("Integer") << QByteArray("Width") << int(YV_IFT_IInteger);
    QTest::newRow("IntReg") << QByteArray("WidthReg") << int(YV_IFT_IInteger);
    QTest::newRow("IntSwissKnife") << QByteArray("ExposureAutoOn") << int(YV_IFT_IInteger);
    QTest::newRow("Boolean") << QByteArray("ReverseX") << int(YV_IFT_IBoolean);
    QTest::newRow("Command") << QByteArray("AcquisitionStart") << int(YV_IFT_ICommand);
    QTest::newRow("Float") << QByteArray("Gain") << int(YV_IFT_IFloat);
    QTest::newRow("StringReg") << QByteArray("DeviceUserID") << int(YV_IFT_IString);
    QTest::newRow("Register") << QByteArray("LUTValueAll") << int(YV_IFT_IRegister);
    QTest::newRow("Category") << QByteArray("Root") << int(YV_IFT_ICategory);
    QTest::newRow("Enumeration") << QByteArray("PixelFormat") << int(YV_IFT_IEnumeration);
}

void tst_VirtualCamera::interfaceKinds()
{
    QFETCH(QByteArray, name);
    QFETCH(int, kind);
    YV_XML_InterfaceType k = YV_IFT_IValue;
    QCOMPARE(YV_XML_GetNodeInterfaceType(m_h, name.constData(), &k), YV_OK);
    QCOMPARE(int(k), kind);
}

void tst_VirtualCamera::accessModes_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("mode");
    QTest::newRow("read-write") << QByteArray("Width") << int(YV_AM_RW);
    QTest::newRow("read-only") << QByteArray("SensorWidth") << int(YV_AM_RO);
    QTest::newRow("write-only command") << QByteArray("AcquisitionStart") << int(YV_AM_WO);
    QTest::newRow("unavailable on an area scan") << QByteArray("AcquisitionLineRate") << int(YV_AM_NA);
    QTest::newRow("formula node") << QByteArray("ExposureAutoOn") << int(YV_AM_RO);
}

void tst_VirtualCamera::accessModes()
{
    QFETCH(QByteArray, name);
    QFETCH(int, mode);
    YV_XML_AccessMode m = YV_AM_Undefined;
    QCOMPARE(YV_XML_GetNodeAccessMode(m_h, name.constData(), &m), YV_OK);
    QCOMPARE(int(m), mode);
}

void tst_VirtualCamera::lockAndAvailabilityFollowOtherFeatures()
{
    YV_XML_AccessMode m = YV_AM_Undefined;
    QCOMPARE(YV_CC_SetEnumValueByString(m_h, "ExposureAuto", "Continuous"), YV_OK);
    QCOMPARE(YV_XML_GetNodeAccessMode(m_h, "ExposureTime", &m), YV_OK);
    QCOMPARE(m, YV_AM_RO);
    QCOMPARE(YV_CC_SetFloatValue(m_h, "ExposureTime", 5000.0f), YV_E_GC_ACCESS_DENIED);
    QCOMPARE(YV_CC_SetEnumValueByString(m_h, "ExposureAuto", "Off"), YV_OK);
    QCOMPARE(YV_CC_SetFloatValue(m_h, "ExposureTime", 5000.0f), YV_OK);

    QCOMPARE(YV_CC_SetEnumValueByString(m_h, "DeviceScanType", "Linescan"), YV_OK);
    QCOMPARE(YV_XML_GetNodeAccessMode(m_h, "AcquisitionLineRate", &m), YV_OK);
    QCOMPARE(m, YV_AM_RW);
    _YVCC_FLOATVALUE_T f{};
    QCOMPARE(YV_CC_SetEnumValueByString(m_h, "DeviceScanType", "Areascan"), YV_OK);
    QCOMPARE(YV_CC_GetFloatValue(m_h, "AcquisitionLineRate", &f), YV_E_GC_NOT_AVAILABLE);

    // Grabbing locks the transport parameters through TLParamsLocked.
    QCOMPARE(YV_CC_SetIntValueEx(m_h, "TLParamsLocked", 1), YV_OK);
    QCOMPARE(YV_XML_GetNodeAccessMode(m_h, "PixelFormat", &m), YV_OK);
    QCOMPARE(m, YV_AM_RO);
    QCOMPARE(YV_CC_SetIntValueEx(m_h, "TLParamsLocked", 0), YV_OK);

    QCOMPARE(YV_XML_GetNodeAccessMode(m_h, "NoSuchFeature", &m), YV_E_GC_NODE_NOT_FOUND);
}

void tst_VirtualCamera::typedReadsAndWrites()
{
    QCOMPARE(YV_CC_SetFloatValue(m_h, "Gain", 6.5f), YV_OK);
    _YVCC_FLOATVALUE_T f{};
    QCOMPARE(YV_CC_GetFloatValue(m_h, "Gain", &f), YV_OK);
    QCOMPARE(f.fCurValue, 6.5f);
    QCOMPARE(f.fMin, 0.0f);
    QCOMPARE(f.fMax, 24.0f);
    QCOMPARE(YV_CC_SetFloatValue(m_h, "Gain", 30.0f), YV_E_GC_OUT_OF_RANGE);

    QCOMPARE(YV_CC_SetEnumValue(m_h, "PixelFormat", YV_PIXEL_BayerRG8), YV_OK);
    _YVCC_ENUMVALUE_T e{};
    QCOMPARE(YV_CC_GetEnumValue(m_h, "PixelFormat", &e), YV_OK);
    QCOMPARE(e.nCurValue, YV_PIXEL_BayerRG8);
    QCOMPARE(e.nSupportedNum, 21u);
    QCOMPARE(e.nSupportValue[0], YV_PIXEL_Mono8);
    QCOMPARE(YV_CC_SetEnumValue(m_h, "PixelFormat", 0x12345678), YV_E_GC_OUT_OF_RANGE);
    QCOMPARE(YV_CC_SetEnumValueByString(m_h, "PixelFormat", "Mono12Packed"), YV_OK);
    QCOMPARE(intValue(m_h, "PixelSize"), int64_t(12));
    QCOMPARE(intValue(m_h, "PayloadSize"), int64_t(320 * 240 * 12 / 8));

    bool b = true;
    QCOMPARE(YV_CC_SetBoolValue(m_h, "ReverseX", true), YV_OK);
    QCOMPARE(YV_CC_GetBoolValue(m_h, "ReverseX", &b), YV_OK);
    QVERIFY(b);

    _YVCC_STRINGVALUE_T s{};
    QCOMPARE(YV_CC_GetStringValue(m_h, "DeviceFirmwareVersion", &s), YV_OK);
    QCOMPARE(QByteArray(s.chCurValue), QByteArray("V1.2.0 build 240101"));
    QCOMPARE(YV_CC_SetStringValue(m_h, "DeviceUserID", "Line 3"), YV_OK);
    QCOMPARE(YV_CC_GetStringValue(m_h, "DeviceUserID", &s), YV_OK);
    QCOMPARE(QByteArray(s.chCurValue), QByteArray("Line 3"));
    QCOMPARE(s.nMaxLength, int64_t(16));
    QCOMPARE(YV_CC_SetStringValue(m_h, "DeviceUserID", "seventeen chars!!"), YV_E_GC_OUT_OF_RANGE);
    QCOMPARE(YV_CC_SetStringValue(m_h, "DeviceUserID", ""), YV_OK);

    // Wrong kinds are refused, not converted.
    QCOMPARE(YV_CC_GetBoolValue(m_h, "Width", &b), YV_E_GC_WRONG_TYPE);
    QCOMPARE(YV_CC_SetCommandValue(m_h, "Width"), YV_E_GC_WRONG_TYPE);
    QCOMPARE(YV_CC_SetIntValueEx(m_h, "SensorWidth", 100), YV_E_GC_ACCESS_DENIED);
}

void tst_VirtualCamera::integerWritesKeepRangeAndIncrement_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<int>("code");
    QTest::newRow("on the grid") << qint64(640) << YV_OK;
    QTest::newRow("off the increment") << qint64(644) << YV_E_GC_OUT_OF_RANGE;
    QTest::newRow("below the minimum") << qint64(32) << YV_E_GC_OUT_OF_RANGE;
    QTest::newRow("maximum") << qint64(2448) << YV_OK;
    QTest::newRow("above the maximum") << qint64(2456) << YV_E_GC_OUT_OF_RANGE;
}

void tst_VirtualCamera::integerWritesKeepRangeAndIncrement()
{
    QFETCH(qint64, value);
    QFETCH(int, code);
    QCOMPARE(YV_CC_SetIntValueEx(m_h, "Width", value), code);
    _YVCC_INTVALUE_EX_T v{};
    QCOMPARE(YV_CC_GetIntValueEx(m_h, "Width", &v), YV_OK);
    QCOMPARE(v.nCurValue, code == YV_OK ? value : 320);
    QCOMPARE(v.nMin, int64_t(64));
    QCOMPARE(v.nInc, int64_t(8));
    QCOMPARE(v.nMax, int64_t(2448));
}

void tst_VirtualCamera::integerReadAcceptsBooleanAndEnumeration()
{
    QCOMPARE(YV_CC_SetBoolValue(m_h, "ReverseY", true), YV_OK);
    QCOMPARE(intValue(m_h, "ReverseY"), int64_t(1));
    QCOMPARE(intValue(m_h, "TriggerSelector"), int64_t(6));
    // Formula nodes have no bounds: the full range.
    _YVCC_INTVALUE_EX_T v{};
    QCOMPARE(YV_CC_GetIntValueEx(m_h, "ExposureAutoOn", &v), YV_OK);
    QCOMPARE(v.nCurValue, int64_t(0));
    QCOMPARE(v.nMax, INT64_MAX);
    QCOMPARE(v.nMin, INT64_MIN);
}

void tst_VirtualCamera::memoryWritesReachTheNextRead()
{
    const int64_t widthRegister = 0x100;
    const unsigned char be[4] = {0x00, 0x00, 0x01, 0x80}; // 384
    QCOMPARE(YV_CC_WriteMemory(m_h, be, widthRegister, 4), YV_OK);
    QCOMPARE(YV_CC_InvalidateNodes(m_h), YV_OK);
    QCOMPARE(intValue(m_h, "Width"), int64_t(384));

    // Unaligned reads straddling words, and a long one.
    unsigned char two[2] = {};
    QCOMPARE(YV_CC_ReadMemory(m_h, two, widthRegister + 2, 2), YV_OK);
    QCOMPARE(two[0], 0x01);
    QCOMPARE(two[1], 0x80);
    QByteArray lut(1024, 0);
    QCOMPARE(YV_CC_ReadMemory(m_h, lut.data(), 0x2000, lut.size()), YV_OK);
    QCOMPARE(quint8(lut.at(7)), quint8(4)); // identity LUT entry 1 = 4 (big-endian)
    unsigned char one = 0x7F;
    QCOMPARE(YV_CC_WriteMemory(m_h, &one, widthRegister + 3, 1), YV_OK);
    QCOMPARE(intValue(m_h, "Width"), int64_t(0x17F));
}

void tst_VirtualCamera::xmlTreeWalk()
{
    YV_XML_NODE_T root{};
    QCOMPARE(YV_XML_GetRootNode(m_h, &root), YV_OK);
    QCOMPARE(root.enType, YV_IFT_ICategory);
    YV_XML_NODES_LIST categories{};
    QCOMPARE(YV_XML_GetChildren(m_h, &root, &categories), YV_OK);
    QVERIFY(categories.nNodeNum >= 10);
    QStringList features;
    for (unsigned i = 0; i < categories.nNodeNum; ++i) {
        QCOMPARE(categories.stNodes[i].enType, YV_IFT_ICategory);
        YV_XML_NODES_LIST leaves{};
        QCOMPARE(YV_XML_GetChildren(m_h, &categories.stNodes[i], &leaves), YV_OK);
        for (unsigned j = 0; j < leaves.nNodeNum; ++j)
            features << leaves.stNodes[j].strName;
    }
    for (const char* name : {"DeviceUserID", "PixelFormat", "GevSCPSPacketSize", "ChunkEnable_Reg", "FileSelector",
             "UserSetSave", "BalanceRatio", "LUTValueAll", "HDRShuter"})
        QVERIFY2(features.contains(name), name);
    QVERIFY(!features.contains("WidthReg")); // registers behind features stay out of the tree

    YV_XML_NODE_T node{};
    node.enType = YV_IFT_IEnumeration;
    std::strcpy(node.strName, "ChunkSelector");
    YV_XML_FEATURE_T feature{};
    QCOMPARE(YV_XML_GetNodeFeature(m_h, &node, &feature), YV_OK);
    QCOMPARE(feature.enVisibility, YV_V_Expert);
    QCOMPARE(feature.nSymbolicNum, 9u);
    QCOMPARE(QByteArray(feature.strCurrentSymbolic), QByteArray("Timestamp"));
    QCOMPARE(QByteArray(feature.strSymbolic[3]), QByteArray("BrightnessInfo"));
}

void tst_VirtualCamera::grabSome(int n, QVector<QByteArray>* frames, QVector<YV_FRAME_OUT_INFO>* infos)
{
    QCOMPARE(YV_CC_StartGrabbing(m_h), YV_OK);
    for (int i = 0; i < n; ++i) {
        YV_FRAME_OUT frame{};
        QCOMPARE(YV_CC_GetImageBuffer(m_h, &frame, 2000), YV_OK);
        QVERIFY(frame.pBufAddr);
        frames->append(QByteArray(reinterpret_cast<const char*>(frame.pBufAddr), int(frame.stFrameInfo.nFrameLen)));
        infos->append(frame.stFrameInfo);
        QCOMPARE(YV_CC_FreeImageBuffer(m_h, &frame), YV_OK);
    }
    QCOMPARE(YV_CC_StopGrabbing(m_h), YV_OK);
}

void tst_VirtualCamera::grabDeliversMovingFrames_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<uint>("code");
    QTest::addColumn<int>("bytes");
    QTest::newRow("Mono8") << QByteArray("Mono8") << uint(YV_PIXEL_Mono8) << 320 * 240;
    QTest::newRow("Mono12") << QByteArray("Mono12") << uint(YV_PIXEL_Mono12) << 320 * 240 * 2;
    QTest::newRow("Mono12Packed") << QByteArray("Mono12Packed") << uint(YV_PIXEL_Mono12Packed) << 320 * 240 * 3 / 2;
    QTest::newRow("BayerRG8") << QByteArray("BayerRG8") << uint(YV_PIXEL_BayerRG8) << 320 * 240;
    QTest::newRow("BayerRG10Packed") << QByteArray("BayerRG10Packed") << uint(YV_PIXEL_BayerRG10Packed)
                                     << 320 * 240 * 3 / 2;
    QTest::newRow("RGB8Packed") << QByteArray("RGB8Packed") << uint(YV_PIXEL_RGB8Packed) << 320 * 240 * 3;
    QTest::newRow("BGRA8Packed") << QByteArray("BGRA8Packed") << uint(YV_PIXEL_BGRA8Packed) << 320 * 240 * 4;
    QTest::newRow("YUV422Packed") << QByteArray("YUV422Packed") << uint(YV_PIXEL_YUV422Packed) << 320 * 240 * 2;
}

void tst_VirtualCamera::grabDeliversMovingFrames()
{
    QFETCH(QByteArray, format);
    QFETCH(uint, code);
    QFETCH(int, bytes);
    QCOMPARE(YV_CC_SetEnumValueByString(m_h, "PixelFormat", format.constData()), YV_OK);
    QVector<QByteArray> frames;
    QVector<YV_FRAME_OUT_INFO> infos;
    grabSome(4, &frames, &infos);
    QCOMPARE(frames.size(), 4);
    for (int i = 0; i < infos.size(); ++i) {
        QCOMPARE(infos[i].nWidth, quint16(320));
        QCOMPARE(infos[i].nHeight, quint16(240));
        QCOMPARE(infos[i].enPixelType, code);
        QCOMPARE(int(infos[i].nFrameLen), bytes);
        if (i > 0) {
            QVERIFY(infos[i].nHostTimeStamp > infos[i - 1].nHostTimeStamp);
            QVERIFY2(frames[i] != frames[i - 1], "the pattern moves");
        }
    }
    QVERIFY(frames[0] != QByteArray(bytes, '\0'));
}

void tst_VirtualCamera::tallFramesKeepTheDiagonalRamp_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("reverseY");
    // One colour plane per pixel, or per other pixel of a Bayer row.
    QTest::addColumn<int>("step");
    QTest::newRow("Mono8") << QByteArray("Mono8") << false << 1;
    QTest::newRow("BayerRG8 reversed") << QByteArray("BayerRG8") << true << 2;
}

// The ramp runs along the diagonals: every row is the row above (below when reversed)
// moved by one pixel per row, in rows past the ramp's period too; the sweeping bar is the
// same in every row.
void tst_VirtualCamera::tallFramesKeepTheDiagonalRamp()
{
    QFETCH(QByteArray, format);
    QFETCH(bool, reverseY);
    QFETCH(int, step);
    const int w = 320, h = 1100;
    QCOMPARE(YV_CC_SetIntValueEx(m_h, "Height", h), YV_OK);
    QCOMPARE(YV_CC_SetBoolValue(m_h, "ReverseY", reverseY), YV_OK);
    QCOMPARE(YV_CC_SetEnumValueByString(m_h, "PixelFormat", format.constData()), YV_OK);
    QVector<QByteArray> frames;
    QVector<YV_FRAME_OUT_INFO> infos;
    grabSome(1, &frames, &infos);
    QCOMPARE(frames.size(), 1);
    const QByteArray& f = frames[0];
    QCOMPARE(f.size(), w * h);
    auto at = [&](int x, int y) { return f[y * w + x]; };
    QVector<bool> bar(w, true);
    for (int x = 0; x < w; ++x)
        for (int y = 1; y < h && bar[x]; ++y)
            bar[x] = at(x, y) == at(x, y % step); // a Bayer column alternates two colours
    QVERIFY(bar.count(true) < w / 4);
    const int shift = reverseY ? -step : step;
    for (int y = step; y < h; ++y)
        for (int x = qMax(0, -shift); x < w - qMax(0, shift); ++x) {
            if (bar[x] || bar[x + shift])
                continue;
            if (at(x, y) != at(x + shift, y - step))
                QFAIL(qPrintable(QString("row %1 column %2 is off the ramp").arg(y).arg(x)));
        }
}

void tst_VirtualCamera::freeIsANoOpOnEmptyOrFreedRecords()
{
    YV_FRAME_OUT zero{};
    QCOMPARE(YV_CC_FreeImageBuffer(m_h, &zero), YV_OK);
    QCOMPARE(YV_CC_GetImageBuffer(m_h, &zero, 10), YV_E_CALLORDER); // not grabbing
    QCOMPARE(YV_CC_StartGrabbing(m_h), YV_OK);
    YV_FRAME_OUT frame{};
    QCOMPARE(YV_CC_GetImageBuffer(m_h, &frame, 2000), YV_OK);
    YV_FRAME_OUT copy = frame;
    QCOMPARE(YV_CC_FreeImageBuffer(m_h, &frame), YV_OK);
    QCOMPARE(YV_CC_FreeImageBuffer(m_h, &frame), YV_OK);
    QCOMPARE(YV_CC_FreeImageBuffer(m_h, &copy), YV_OK);
    // A frame kept over the stop stays readable until it is freed.
    QCOMPARE(YV_CC_GetImageBuffer(m_h, &frame, 2000), YV_OK);
    QCOMPARE(YV_CC_StopGrabbing(m_h), YV_OK);
    volatile unsigned char first = frame.pBufAddr[0];
    Q_UNUSED(first);
    QCOMPARE(YV_CC_FreeImageBuffer(m_h, &frame), YV_OK);
    // Several pushes through a ring of two buffers.
    QCOMPARE(YV_CC_SetImageNodeNum(m_h, 2), YV_OK);
    QCOMPARE(YV_CC_StartGrabbing(m_h), YV_OK);
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(YV_CC_GetImageBuffer(m_h, &frame, 2000), YV_OK);
        QCOMPARE(YV_CC_FreeImageBuffer(m_h, &frame), YV_OK);
    }
    QCOMPARE(YV_CC_StopGrabbing(m_h), YV_OK);
}

void tst_VirtualCamera::gainBrightensThePattern()
{
    QVector<QByteArray> frames;
    QVector<YV_FRAME_OUT_INFO> dark, bright;
    QCOMPARE(YV_CC_SetFloatValue(m_h, "ExposureTime", 3000.0f), YV_OK);
    grabSome(1, &frames, &dark);
    QCOMPARE(YV_CC_SetFloatValue(m_h, "Gain", 9.0f), YV_OK);
    grabSome(1, &frames, &bright);
    QVERIFY2(bright[0].nAverageBrightness > dark[0].nAverageBrightness * 2,
        qPrintable(QString("%1 vs %2").arg(bright[0].nAverageBrightness).arg(dark[0].nAverageBrightness)));
    QCOMPARE(bright[0].fGain, 9.0f);
    QCOMPARE(bright[0].fExposureTime, 3000.0f);
}

void tst_VirtualCamera::softwareTriggerGivesOneFramePerTrigger()
{
    QCOMPARE(YV_CC_SetEnumValueByString(m_h, "TriggerMode", "On"), YV_OK);
    QCOMPARE(YV_CC_SetEnumValueByString(m_h, "TriggerSource", "Software"), YV_OK);
    QCOMPARE(YV_CC_StartGrabbing(m_h), YV_OK);
    YV_FRAME_OUT frame{};
    QCOMPARE(YV_CC_GetImageBuffer(m_h, &frame, 200), YV_E_TIMEOUT);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(YV_CC_SetCommandValue(m_h, "TriggerSoftware"), YV_OK);
        QCOMPARE(YV_CC_GetImageBuffer(m_h, &frame, 2000), YV_OK);
        QCOMPARE(frame.stFrameInfo.nTriggerIndex > 0, true);
        QCOMPARE(YV_CC_FreeImageBuffer(m_h, &frame), YV_OK);
        QCOMPARE(YV_CC_GetImageBuffer(m_h, &frame, 150), YV_E_TIMEOUT);
    }
    QCOMPARE(YV_CC_StopGrabbing(m_h), YV_OK);
}

void tst_VirtualCamera::userSetSaveAndLoad()
{
    QCOMPARE(YV_CC_SetFloatValue(m_h, "Gain", 3.0f), YV_OK);
    QCOMPARE(YV_CC_SetEnumValueByString(m_h, "UserSetSelector", "UserSet2"), YV_OK);
    QCOMPARE(YV_CC_SetCommandValue(m_h, "UserSetSave"), YV_OK);
    QCOMPARE(YV_CC_SetFloatValue(m_h, "Gain", 12.0f), YV_OK);
    QCOMPARE(YV_CC_SetCommandValue(m_h, "UserSetLoad"), YV_OK);
    _YVCC_FLOATVALUE_T f{};
    QCOMPARE(YV_CC_GetFloatValue(m_h, "Gain", &f), YV_OK);
    QCOMPARE(f.fCurValue, 3.0f);
    QCOMPARE(intValue(m_h, "UserSetCurrent"), int64_t(2));
    // The factory set cannot be overwritten.
    QCOMPARE(YV_CC_SetEnumValueByString(m_h, "UserSetSelector", "Default"), YV_OK);
    QCOMPARE(YV_CC_SetCommandValue(m_h, "UserSetSave"), YV_E_GC_NOT_AVAILABLE);
}

void tst_VirtualCamera::featureBagRestoresValues()
{
    QTemporaryDir dir;
    const QByteArray path = dir.filePath("bag.txt").toLocal8Bit();
    QCOMPARE(YV_CC_SetFloatValue(m_h, "Gain", 4.5f), YV_OK);
    QCOMPARE(YV_CC_SetEnumValueByString(m_h, "PixelFormat", "BayerRG8"), YV_OK);
    QCOMPARE(YV_CC_SetStringValue(m_h, "DeviceUserID", "bagged"), YV_OK);
    QCOMPARE(YV_CC_FeatureSave(m_h, path.constData()), YV_OK);
    QFile file(QString::fromLocal8Bit(path));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QByteArray text = file.readAll();
    QVERIFY(text.contains("PixelFormat=BayerRG8\n"));
    QVERIFY(!text.contains("\nAcquisitionStart=")); // commands are not values

    QCOMPARE(YV_CC_SetFloatValue(m_h, "Gain", 0.0f), YV_OK);
    QCOMPARE(YV_CC_SetEnumValueByString(m_h, "PixelFormat", "Mono8"), YV_OK);
    QCOMPARE(YV_CC_SetStringValue(m_h, "DeviceUserID", ""), YV_OK);
    QCOMPARE(YV_CC_FeatureLoad(m_h, path.constData()), YV_OK);
    _YVCC_FLOATVALUE_T f{};
    QCOMPARE(YV_CC_GetFloatValue(m_h, "Gain", &f), YV_OK);
    QCOMPARE(f.fCurValue, 4.5f);
    _YVCC_ENUMVALUE_T e{};
    QCOMPARE(YV_CC_GetEnumValue(m_h, "PixelFormat", &e), YV_OK);
    QCOMPARE(e.nCurValue, YV_PIXEL_BayerRG8);
    _YVCC_STRINGVALUE_T s{};
    QCOMPARE(YV_CC_GetStringValue(m_h, "DeviceUserID", &s), YV_OK);
    QCOMPARE(QByteArray(s.chCurValue), QByteArray("bagged"));
    QCOMPARE(YV_CC_SetStringValue(m_h, "DeviceUserID", ""), YV_OK);
    QVERIFY(YV_CC_FeatureLoad(m_h, dir.filePath("missing.txt").toLocal8Bit().constData()) != YV_OK);
}

void tst_VirtualCamera::secondControllerIsRefusedMonitorIsNot()
{
    QVERIFY(!YV_CC_IsDeviceAccessible(&m_info, YV_ACCESS_Control));
    QVERIFY(YV_CC_IsDeviceAccessible(&m_info, YV_ACCESS_Monitor));
    void* second = nullptr;
    QCOMPARE(YV_CC_CreateHandle(&second, &m_info), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(second, YV_ACCESS_Control, 0), YV_E_BUSY);
    // A failed open keeps the handle for another try.
    QCOMPARE(YV_CC_OpenDevice(second, YV_ACCESS_Monitor, 0), YV_OK);
    QCOMPARE(intValue(second, "Width"), int64_t(320));
    QCOMPARE(YV_CC_DestroyHandle(second), YV_OK); // closes too
    QCOMPARE(YV_CC_CloseDevice(m_h), YV_OK);
    QVERIFY(YV_CC_IsDeviceAccessible(&m_info, YV_ACCESS_Control));
}

void tst_VirtualCamera::callsOnBadHandlesFail()
{
    int dummy = 0;
    _YVCC_INTVALUE_EX_T v{};
    QCOMPARE(YV_CC_GetIntValueEx(&dummy, "Width", &v), YV_E_HANDLE);
    QCOMPARE(YV_CC_GetIntValueEx(nullptr, "Width", &v), YV_E_HANDLE);
    QCOMPARE(YV_CC_GetIntValueEx(m_h, "", &v), YV_E_HANDLE);
    QCOMPARE(YV_CC_DestroyHandle(&dummy), YV_E_HANDLE);
    YV_FRAME_OUT frame{};
    QCOMPARE(YV_CC_FreeImageBuffer(&dummy, &frame), YV_E_HANDLE);
    QCOMPARE(YV_CC_HB_Decode(&dummy, nullptr), YV_E_HANDLE);
}

NETNS_TEST_GUILESS_MAIN(tst_VirtualCamera)
#include "tst_VirtualCamera.moc"
