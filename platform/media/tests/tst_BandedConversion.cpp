// Large frames convert in row bands over the band pool: the bytes must equal a
// one-thread conversion for odd sizes, every Bayer phase and every method.
#include "MediaTestHandle.h"
#include "YVSBandPool.h"

#include <QTest>

#include <cstring>

Q_DECLARE_METATYPE(Bytes)

namespace {

struct Size {
    int w, h;
};

// Above the band threshold: odd width and height, odd width only, odd height only.
const Size kSizes[] = {{1153, 911}, {1201, 866}, {1240, 851}};

Bytes convertWith(int participants, uint32_t srcType, const Bytes& src, Size s, uint32_t dstType,
    uint32_t interpolation, const int32_t* matrix)
{
    YVSBandPool::instance().setParticipants(participants);
    MediaTestHandle m;
    if (matrix) {
        YV_MP_CCM_PARAM ccm{};
        ccm.bEnable = 1;
        std::memcpy(ccm.nMatrix, matrix, sizeof ccm.nMatrix);
        YV_MP_SetBayerCCMParam(m.h, &ccm);
    }
    Bytes dst(size_t(YV_MP_GetPixelSize(dstType, uint16_t(s.w), uint16_t(s.h))), 0xEE);
    YV_MP_CONVERT_PARAM p;
    std::memset(&p, 0, sizeof p);
    p.nWidth = uint16_t(s.w);
    p.nHeight = uint16_t(s.h);
    p.nSrcPixelType = srcType;
    p.pSrcData = const_cast<uint8_t*>(src.data());
    p.nSrcDataLen = uint32_t(src.size());
    p.nDstPixelType = dstType;
    p.pDstBuffer = dst.data();
    p.nDstBufferSize = uint32_t(dst.size());
    p.nInterpolation = interpolation;
    if (YV_MP_ConvertPixelType(m.h, &p) != YV_MP_OK)
        return {};
    return dst;
}

} // namespace

class tst_BandedConversion : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { YVSBandPool::instance().setParticipants(0); }
    void bandsEqualOneThread_data();
    void bandsEqualOneThread();
};

void tst_BandedConversion::bandsEqualOneThread_data()
{
    QTest::addColumn<uint32_t>("srcType");
    QTest::addColumn<uint32_t>("dstType");
    QTest::addColumn<uint32_t>("interpolation");
    QTest::addColumn<bool>("matrix");
    const struct {
        const char* name;
        uint32_t type;
    } bayers[] = {{"GR8", YV_MP_PIXEL_BAYGR8}, {"RG8", YV_MP_PIXEL_BAYRG8}, {"GB8", YV_MP_PIXEL_BAYGB8},
        {"BG8", YV_MP_PIXEL_BAYBG8}, {"RG12p", YV_MP_PIXEL_BAYRG12_PACKED}, {"GB10", YV_MP_PIXEL_BAYGB10}};
    const uint32_t methods[] = {YV_MP_INTERPOLATION_QUICK, YV_MP_INTERPOLATION_BALANCE, YV_MP_INTERPOLATION_OPTIMAL};
    for (const auto& b : bayers)
        for (uint32_t m : methods)
            QTest::addRow("%s method %u", b.name, m) << b.type << uint32_t(YV_MP_PIXEL_RGB8) << m << false;
    QTest::newRow("RG8 matrix to BGRA8") << uint32_t(YV_MP_PIXEL_BAYRG8) << uint32_t(YV_MP_PIXEL_BGRA8)
                                         << uint32_t(YV_MP_INTERPOLATION_BALANCE) << true;
    QTest::newRow("BG8 matrix to RGB8") << uint32_t(YV_MP_PIXEL_BAYBG8) << uint32_t(YV_MP_PIXEL_RGB8)
                                        << uint32_t(YV_MP_INTERPOLATION_OPTIMAL) << true;
    QTest::newRow("Mono12 packed") << uint32_t(YV_MP_PIXEL_MONO12_PACKED) << uint32_t(YV_MP_PIXEL_MONO8) << 0u << false;
    QTest::newRow("Mono10") << uint32_t(YV_MP_PIXEL_MONO10) << uint32_t(YV_MP_PIXEL_MONO8) << 0u << false;
    QTest::newRow("YUV422 to RGB8") << uint32_t(YV_MP_PIXEL_YUV422) << uint32_t(YV_MP_PIXEL_RGB8) << 0u << false;
}

void tst_BandedConversion::bandsEqualOneThread()
{
    QFETCH(uint32_t, srcType);
    QFETCH(uint32_t, dstType);
    QFETCH(uint32_t, interpolation);
    QFETCH(bool, matrix);
    const int32_t m[9] = {1300, -200, -76, -90, 1200, -86, -40, -300, 1364};
    for (const Size& s : kSizes) {
        const Bytes src = MediaTestHandle::noise(size_t(YV_MP_GetPixelSize(srcType, uint16_t(s.w), uint16_t(s.h))));
        const Bytes one = convertWith(1, srcType, src, s, dstType, interpolation, matrix ? m : nullptr);
        QVERIFY(!one.empty());
        // Three bands cut at other rows than four; both must agree with one thread.
        for (int participants : {3, 4}) {
            const Bytes banded
                = convertWith(participants, srcType, src, s, dstType, interpolation, matrix ? m : nullptr);
            QVERIFY2(banded == one, qPrintable(QString("%1 x %2, %3 bands").arg(s.w).arg(s.h).arg(participants)));
        }
    }
}

QTEST_GUILESS_MAIN(tst_BandedConversion)
#include "tst_BandedConversion.moc"
