// The virtual camera's stream slows down to what its packet delay or its
// throughput limit lets through, and its ResultingFrameRate says so.
#include "NetnsProcess.h"
#include "YVCameraControl.h"

#include <QTest>

#include <algorithm>
#include <cstring>
#include <vector>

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

double frameRate(void* h)
{
    _YVCC_FLOATVALUE_T v{};
    return YV_CC_GetFloatValue(h, "ResultingFrameRate", &v) == YV_OK ? double(v.fCurValue) : -1.0;
}

uint64_t stampNs(const YV_FRAME_OUT_INFO& i)
{
    return uint64_t(i.nSecondCount) * 1000000000u + uint64_t(i.nCycleCount) * 125000u + i.nCycleOffset;
}

double medianOf(std::vector<double> v)
{
    if (v.empty())
        return -1.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Median gap between consecutive frames: the period the producer keeps, with
// a frame that came late on a loaded machine left out.
double medianGapMs(void* h, int frames)
{
    if (YV_CC_StartGrabbing(h) != YV_OK)
        return -1.0;
    uint64_t last = 0;
    std::vector<double> gaps;
    for (int i = 0; i < frames; ++i) {
        YV_FRAME_OUT frame{};
        if (YV_CC_GetImageBuffer(h, &frame, 3000) != YV_OK)
            break;
        const uint64_t now = stampNs(frame.stFrameInfo);
        // The first frame after a change may still have been timed by the old period.
        if (i > 1)
            gaps.push_back(double(now - last) / 1e6);
        last = now;
        YV_CC_FreeImageBuffer(h, &frame);
    }
    YV_CC_StopGrabbing(h);
    return medianOf(gaps);
}

} // namespace

class tst_VirtualCameraPacing : public QObject
{
    Q_OBJECT

    void* m_h = nullptr;

private slots:
    void init()
    {
        YV_DEVICE_LIST list{};
        const YV_CC_DEVICE_INFO* info = findVirtual(list);
        QVERIFY(info);
        QCOMPARE(YV_CC_CreateHandle(&m_h, info), YV_OK);
        QCOMPARE(YV_CC_OpenDevice(m_h, YV_ACCESS_Control, 0), YV_OK);
        QCOMPARE(YV_CC_SetCommandValue(m_h, "DeviceReset"), YV_OK);
        // The stream channel registers are the transport's, not the user set's.
        QCOMPARE(YV_CC_SetIntValueEx(m_h, "GevSCPD", 0), YV_OK);
        QCOMPARE(YV_CC_SetIntValueEx(m_h, "GevSCPSPacketSize", 1496), YV_OK);
    }
    void cleanup()
    {
        if (m_h)
            YV_CC_DestroyHandle(m_h);
        m_h = nullptr;
    }

    void rateFollowsTheLink_data()
    {
        QTest::addColumn<QByteArray>("node");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<bool>("limitOn");
        QTest::addColumn<double>("fps");
        // 2448 x 2048 Mono8 is 5013504 bytes a frame.
        QTest::newRow("defaults") << QByteArray() << qint64(0) << false << 25.0;
        QTest::newRow("packet delay 0 is no pacing") << QByteArray("GevSCPD") << qint64(0) << false << 25.0;
        // 1460 / (1496 + 18 + 4326) x 1000 = 250 Mbps.
        QTest::newRow("packet delay 4326") << QByteArray("GevSCPD") << qint64(4326) << false
                                           << 250.0e6 * (1460.0 / 5840.0 / 0.25) / (5013504.0 * 8.0);
        QTest::newRow("packet delay 10") << QByteArray("GevSCPD") << qint64(10) << false
                                         << 1460.0e3 / 1524.0 * 1e6 / (5013504.0 * 8.0);
        QTest::newRow("limit off keeps the rate")
            << QByteArray("DeviceLinkThroughputLimit") << qint64(50000000) << false << 25.0;
        QTest::newRow("limit 50 MB/s") << QByteArray("DeviceLinkThroughputLimit") << qint64(50000000) << true
                                       << 50000000.0 / 5013504.0;
    }
    void rateFollowsTheLink()
    {
        QFETCH(QByteArray, node);
        QFETCH(qint64, value);
        QFETCH(bool, limitOn);
        QFETCH(double, fps);
        // The limit is locked while its mode is Off: set it, then choose the mode.
        QCOMPARE(YV_CC_SetEnumValue(m_h, "DeviceLinkThroughputLimitMode", 1), YV_OK);
        if (!node.isEmpty())
            QCOMPARE(YV_CC_SetIntValueEx(m_h, node.constData(), value), YV_OK);
        QCOMPARE(YV_CC_SetEnumValue(m_h, "DeviceLinkThroughputLimitMode", limitOn ? 1 : 0), YV_OK);
        QVERIFY2(qAbs(frameRate(m_h) - fps) < 0.01, qPrintable(QString::number(frameRate(m_h))));
        // The stream keeps that period: frames never come faster.
        const double gap = medianGapMs(m_h, 7);
        QVERIFY2(gap >= 0.9 * 1000.0 / fps, qPrintable(QString::number(gap)));
    }

    void changeWhileGrabbingSlowsTheStream()
    {
        QCOMPARE(YV_CC_StartGrabbing(m_h), YV_OK);
        YV_FRAME_OUT frame{};
        QCOMPARE(YV_CC_GetImageBuffer(m_h, &frame, 3000), YV_OK);
        YV_CC_FreeImageBuffer(m_h, &frame);
        QCOMPARE(YV_CC_SetIntValueEx(m_h, "GevSCPD", 4326), YV_OK);
        uint64_t last = 0;
        std::vector<double> gaps;
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(YV_CC_GetImageBuffer(m_h, &frame, 3000), YV_OK);
            const uint64_t now = stampNs(frame.stFrameInfo);
            if (i >= 3)
                gaps.push_back(double(now - last) / 1e6);
            last = now;
            YV_CC_FreeImageBuffer(m_h, &frame);
        }
        QCOMPARE(YV_CC_StopGrabbing(m_h), YV_OK);
        QVERIFY2(medianOf(gaps) > 150.0, qPrintable(QString::number(medianOf(gaps))));
    }

    void frameRateRequestStillCounts()
    {
        QCOMPARE(YV_CC_SetFloatValue(m_h, "AcquisitionFrameRate", 10.0f), YV_OK);
        QVERIFY(qAbs(frameRate(m_h) - 10.0) < 0.01);
        _YVCC_FLOATVALUE_T v{};
        QCOMPARE(YV_CC_GetFloatValue(m_h, "AcquisitionFrameRate", &v), YV_OK);
        QCOMPARE(v.fCurValue, 10.0f);
        // A smaller frame needs less of the link: the delay no longer binds.
        QCOMPARE(YV_CC_SetIntValueEx(m_h, "GevSCPD", 4326), YV_OK);
        QCOMPARE(YV_CC_SetIntValueEx(m_h, "Width", 640), YV_OK);
        QCOMPARE(YV_CC_SetIntValueEx(m_h, "Height", 480), YV_OK);
        QVERIFY(qAbs(frameRate(m_h) - 10.0) < 0.01);
    }
};

NETNS_TEST_GUILESS_MAIN(tst_VirtualCameraPacing)
#include "tst_VirtualCameraPacing.moc"
