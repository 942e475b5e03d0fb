// TQLV_VIRTUAL_CAMERA=usb3: the virtual camera is listed, opened and
// grabbed as a USB3 Vision device.
#include "NetnsProcess.h"
#include "YVCameraControl.h"

#include <QTest>

#include <cstring>

// Checks through the SDK's C calls that the virtual camera enumerates, opens and streams as a USB3
// device. The environment has to select usb3 before the run; the setup step confirms this, then
// copies the device block it finds. The other tests read that copy and create their handles from
// it, so none of them enumerates for a device to open. When the setup step fails, Qt Test skips
// the test functions.
class tst_VirtualCameraUsb : public QObject
{
    Q_OBJECT

    YV_CC_DEVICE_INFO m_info{};

    // The result is one of the list's own pointers, so the caller keeps the list while using it.
    // Null stands for a failed enumeration as well as for no matching serial number.
    static const YV_CC_DEVICE_INFO* findVirtual(YV_DEVICE_LIST& list, unsigned int layers)
    {
        if (YV_CC_EnumDevices(layers, &list) != YV_OK)
            return nullptr;
        for (unsigned i = 0; i < list.nDeviceNum; ++i)
            if (std::strncmp(list.pDeviceInfo[i]->SpecialInfo.stUsb3VInfo.chSerialNumber, "TQVC00001", 64) == 0)
                return list.pDeviceInfo[i];
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(qgetenv("TQLV_VIRTUAL_CAMERA"), QByteArray("usb3"));
        YV_DEVICE_LIST list{};
        const YV_CC_DEVICE_INFO* info = findVirtual(list, YV_USB_DEVICE);
        QVERIFY(info);
        // The list is local to this function, so the block is copied by value to outlast it.
        m_info = *info;
    }

    void listedOnlyAmongUsbDevices()
    {
        YV_DEVICE_LIST list{};
        QVERIFY(!findVirtual(list, YV_GIGE_DEVICE));
        QCOMPARE(m_info.nTLayerType, int32_t(YV_USB_DEVICE));
        QCOMPARE(m_info.nTLayerTypeMirror, YV_USB_DEVICE);
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&m_info);
        QCOMPARE(int(bytes[32]), 0);
        const YV_USB3_DEVICE_INFO& u = m_info.SpecialInfo.stUsb3VInfo;
        QCOMPARE(QByteArray(u.chModelName), QByteArray("TQ-VC5000"));
        QCOMPARE(QByteArray(u.chVendorName), QByteArray("TQLV"));
        QVERIFY(QByteArray(u.chDeviceVersion).size() > 0);
        QCOMPARE(QByteArray(u.chDeviceGUID), QByteArray("TQVC00001"));
        QVERIFY(YV_CC_IsDeviceAccessible(&m_info, YV_ACCESS_Exclusive));
    }

    void opensGrabsAndCountsAsUsb()
    {
        void* h = nullptr;
        QCOMPARE(YV_CC_CreateHandle(&h, &m_info), YV_OK);
        QCOMPARE(YV_CC_OpenDevice(h, YV_ACCESS_Exclusive, 0), YV_OK);
        QCOMPARE(YV_CC_SetIntValueEx(h, "Width", 320), YV_OK);
        QCOMPARE(YV_CC_SetIntValueEx(h, "Height", 240), YV_OK);
        // A second controller is refused, as for the GigE listing.
        void* other = nullptr;
        QCOMPARE(YV_CC_CreateHandle(&other, &m_info), YV_OK);
        QVERIFY(YV_CC_OpenDevice(other, YV_ACCESS_Exclusive, 0) != YV_OK);
        // Creating this handle succeeded even though opening it was refused, so it still has to be
        // destroyed.
        YV_CC_DestroyHandle(other);

        // GigE Vision calls do not apply.
        QVERIFY(YV_GIGE_SetResend(h, 1, 10, 50) != YV_OK);

        QCOMPARE(YV_CC_StartGrabbing(h), YV_OK);
        for (int i = 0; i < 3; ++i) {
            YV_FRAME_OUT frame{};
            QCOMPARE(YV_CC_GetImageBuffer(h, &frame, 2000), YV_OK);
            // One byte a pixel: 320 x 240 gives 76800 bytes, the size set before grabbing began.
            QCOMPARE(frame.stFrameInfo.nFrameLen, 320u * 240u);
            QCOMPARE(YV_CC_FreeImageBuffer(h, &frame), YV_OK);
        }
        uint8_t buffer[40] = {};
        _YV_ALL_MATCH_INFO_ request{};
        request.nType = YV_MATCH_TYPE_NET_DETECT;
        request.pInfo = buffer;
        request.nInfoSize = sizeof buffer;
        QVERIFY(YV_CC_GetAllMatchInfo(h, &request) != YV_OK);
        // Only the type changes between the two requests, so the type alone decides which one
        // succeeds.
        request.nType = YV_MATCH_TYPE_USB_DETECT;
        QCOMPARE(YV_CC_GetAllMatchInfo(h, &request), YV_OK);
        YV_MATCH_INFO_USB_DETECT usb{};
        std::memcpy(&usb, buffer, sizeof usb);
        // Grabbing is still on here, so more frames than the three fetched above may have been
        // counted.
        QVERIFY(usb.nReceivedFrameCount >= 3);
        QCOMPARE(usb.nErrorFrameCount, 0u);
        QCOMPARE(YV_CC_StopGrabbing(h), YV_OK);
        QCOMPARE(YV_CC_CloseDevice(h), YV_OK);
        QCOMPARE(YV_CC_DestroyHandle(h), YV_OK);
    }
};

NETNS_TEST_GUILESS_MAIN(tst_VirtualCameraUsb)
#include "tst_VirtualCameraUsb.moc"
