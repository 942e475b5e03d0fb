// A media handle destroyed while another thread converts on it: the
// conversion in flight finishes on a live handle, later calls are refused.
#include "ClipWorks.h"

#include <QTest>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

class tst_HandleLifetime : public QObject
{
    Q_OBJECT

private slots:
    void destroyWhileAnotherThreadConverts();
};

void tst_HandleLifetime::destroyWhileAnotherThreadConverts()
{
    const uint16_t width = 256, height = 256;
    std::vector<uint8_t> src(size_t(width) * height, 0x80);
    for (int round = 0; round < 5; ++round) {
        YV_MP_HANDLE h = YV_MP_CreateHandle();
        QVERIFY(h);
        std::atomic<int> converted{0};
        std::atomic<int> last{YV_MP_OK};
        std::thread worker([&] {
            std::vector<uint8_t> dst(size_t(width) * height * 3);
            for (;;) {
                YV_MP_CONVERT_PARAM p;
                std::memset(&p, 0, sizeof p);
                p.nWidth = width;
                p.nHeight = height;
                p.nSrcPixelType = YV_MP_PIXEL_BAYRG8;
                p.pSrcData = src.data();
                p.nSrcDataLen = uint32_t(src.size());
                p.nDstPixelType = YV_MP_PIXEL_RGB8;
                p.pDstBuffer = dst.data();
                p.nDstBufferSize = uint32_t(dst.size());
                const int code = YV_MP_ConvertPixelType(h, &p);
                if (code != YV_MP_OK) {
                    last = code;
                    return;
                }
                ++converted;
            }
        });
        QTRY_VERIFY(converted.load() > 1);
        QCOMPARE(YV_MP_DestroyHandle(h), int(YV_MP_OK));
        worker.join();
        QCOMPARE(last.load(), int(YV_MP_E_HANDLE));
        QCOMPARE(YV_MP_DestroyHandle(h), int(YV_MP_E_HANDLE));
    }
}

QTEST_GUILESS_MAIN(tst_HandleLifetime)
#include "tst_HandleLifetime.moc"
