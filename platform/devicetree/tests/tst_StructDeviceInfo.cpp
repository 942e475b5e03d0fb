// The device information record: defaults, copies and the meta-type.
#include "StructDeviceInfo.h"

#include <QTest>

#include <cstring>

class tst_StructDeviceInfo : public QObject
{
    Q_OBJECT

private slots:
    void defaultsReadAsABlankGigEDevice();
    void copiesAreIndependent();
    void travelsInAVariant();
};

void tst_StructDeviceInfo::defaultsReadAsABlankGigEDevice()
{
    // Nothing is assigned before the checks, so every value below comes from the record's own
    // defaults.
    StructDeviceInfo r;
    QCOMPARE(r.nCameraID, -1);
    QCOMPARE(r.nDeviceState, DeviceState::None);
    QCOMPARE(r.transportLayer(), int(YV_GIGE_DEVICE));
    // Both readers of the transport code see it: @612 and the prefix copy @12.
    const unsigned char* block = reinterpret_cast<const unsigned char*>(&r.stDevInfo);
    // The block is read as raw bytes, so a field that moves within the layout fails here even if
    // its name and type stay the same.
    QCOMPARE(int(block[612]), 1);
    QCOMPARE(int(block[12]), 1);
    // A zeroed block with just the two transport fields set is the whole expected default. memcmp
    // also compares padding and unnamed bytes, so one stray byte in the record's block fails the
    // test.
    YV_CC_DEVICE_INFO zero{};
    zero.nTLayerType = 1;
    zero.nTLayerTypeMirror = 1;
    QCOMPARE(std::memcmp(&zero, &r.stDevInfo, sizeof zero), 0);
    QCOMPARE(r.stNicInfo.nLinkSpeed, 1000);
    QCOMPARE(r.stNicInfo.nIPAddress, -1);
    QCOMPARE(r.stNicInfo.nSubnetMask, -1);
    QCOMPARE(r.stUSBControllerInfo.nIndex, -1);
    QCOMPARE(r.stGenTLIfInfo.nCtiIndex, -1);
    QCOMPARE(r.nMulticastIP, 0u);
}

void tst_StructDeviceInfo::copiesAreIndependent()
{
    StructDeviceInfo a;
    a.nCameraID = 4;
    a.stNicInfo.strMacAddress = "00-11-22-33-44-55";
    // Sixteen characters fill the serial field and leave no room for a terminating zero, which is
    // why the check at the end passes the length 16 to QByteArray.
    std::memcpy(a.stDevInfo.SpecialInfo.stGigEInfo.chSerialNumber, "0123456789ABCDEF", 16);
    StructDeviceInfo b(a);
    b.stNicInfo.strMacAddress = "changed";
    b.stDevInfo.SpecialInfo.stGigEInfo.chSerialNumber[0] = 'X';
    QCOMPARE(a.stNicInfo.strMacAddress, QString("00-11-22-33-44-55"));
    QCOMPARE(a.stDevInfo.SpecialInfo.stGigEInfo.chSerialNumber[0], '0');
    StructDeviceInfo c;
    c = a;
    QCOMPARE(c.nCameraID, 4);
    QCOMPARE(QByteArray(c.stDevInfo.SpecialInfo.stGigEInfo.chSerialNumber, 16), QByteArray("0123456789ABCDEF"));
}

void tst_StructDeviceInfo::travelsInAVariant()
{
    // The id is fetched before the lookup by name, because QMetaType::type finds a type only once
    // it is registered.
    const int id = StructDeviceInfo::metaTypeId();
    QCOMPARE(QMetaType::type("StructDeviceInfo"), id);
    // The size of the entire record is pinned, so adding, removing or widening a member shows up
    // here.
    QCOMPARE(QMetaType::sizeOf(id), 968);
    StructDeviceInfo r;
    r.nCameraID = 7;
    r.stNicInfo.strName = "eth0";
    QVariant v = QVariant::fromValue(r);
    QVector<StructDeviceInfo> list{r, r};
    QVariant vl = QVariant::fromValue(list);
    QCOMPARE(v.value<StructDeviceInfo>().nCameraID, 7);
    QCOMPARE(vl.value<QVector<StructDeviceInfo>>().at(1).stNicInfo.strName, QString("eth0"));
    // Another type in the variant gives the default record.
    QCOMPARE(QVariant(42).value<StructDeviceInfo>().nCameraID, -1);
}

QTEST_GUILESS_MAIN(tst_StructDeviceInfo)
#include "tst_StructDeviceInfo.moc"
