// The histogram and the focus gauge against the virtual camera, rendering into a plain widget.
#include "NetnsProcess.h"
#include "DeviceListFixture.h"
#include "InterSharpnessWidget.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QFunction.h"
#include "QSharpnessManager.h"
#include "TestRoot.h"
#include "VirtualCameraSide.h"
#include "YVSHistogramWidget.h"
#include "YVSHistogramWorker.h"
#include "YVSRecordingTipWidget.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomPushButton.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTest>

namespace {

// Checks the histogram window, the recording panel and the focus gauge against frames that a
// connected virtual camera delivers. The camera's features are set through m_side, while open()
// registers and connects the task and gives it its display; setFormat() then starts the stream,
// and the widgets are polled until the expected figures show. The registry entry and the camera's
// lookup table outlive a single test, and later tests take over a connected task where there is
// one. The slots therefore depend on their order: aLostCallbackIsRegisteredAgain() needs the
// constant table that oneBinPerFormat() switched on.
const int kCamera = 6;
const unsigned kWidth = 320, kHeight = 240;

} // namespace

class tst_HistogramCamera : public QObject
{
    Q_OBJECT

    TestRoot m_root;
    VirtualCameraSide m_side;
    // Must outlive the connected task, which was given its window id; cleanupTestCase() therefore
    // calls close() before deleting it.
    QWidget* m_pDisplay = nullptr;

    // Null both for a missing entry and for an entry without a task; the tests then fall back on
    // open().
    QCameraTask* task() const
    {
        QCameraBasicTask* pEntry = QCameraTaskManager::GetInstance()->FindCameraTask(kCamera);
        return pEntry ? pEntry->GetCameraTask() : nullptr;
    }

    // Returns null when the entry cannot be added or _ConnectCamera() gives anything but 0. The
    // stream is not started here, so a caller goes on with setFormat().
    QCameraTask* open()
    {
        QCameraBasicTask* pEntry = QCameraTaskManager::GetInstance()->AddCameraTask(kCamera);
        if (!pEntry)
            return nullptr;
        StructDeviceInfo st;
        st.nCameraID = kCamera;
        st.stDevInfo = DeviceListFixture::virtualCamera();
        pEntry->SetDeviceInfo(kCamera, st);
        if (pEntry->_ConnectCamera(0) != 0)
            return nullptr;
        QCameraTask* pTask = pEntry->GetCameraTask();
        pTask->SetDisplayWnd(m_pDisplay->winId());
        return pTask;
    }

    void close()
    {
        if (QCameraBasicTask* pEntry = QCameraTaskManager::GetInstance()->FindCameraTask(kCamera))
            pEntry->_DisConnectCamera();
        QCameraTaskManager::GetInstance()->RemoveCameraTask(kCamera);
    }

    // Grabbing stops first because a camera normally locks PixelFormat while it streams. The
    // result of StopGrabbing() is not looked at, since right after open() nothing has been started
    // yet.
    bool setFormat(QCameraTask* pTask, unsigned int format)
    {
        pTask->StopGrabbing();
        return m_side.setEnum("PixelFormat", format) && pTask->StartGrabbing() == 0;
    }

    void setConstantLut(bool bOn)
    {
        QVERIFY(m_side.setBool("LUTEnable", bOn));
        if (!bOn)
            return;
        // LUTIndex selects the entry that the next LUTValue fills, so the two writes stay in this
        // order. With 2048 in all 1024 entries the pixels come out alike whatever the pattern
        // shows.
        for (int i = 0; i < 1024; ++i) {
            QVERIFY(m_side.setInt("LUTIndex", i));
            QVERIFY(m_side.setInt("LUTValue", 2048));
        }
    }

    // Waits for a result whose one bin holds the whole frame.
    static bool oneBin(YVSHistogramWidget& w, int nChannels, int nBin)
    {
        QDeadlineTimer deadline(15000);
        while (!deadline.hasExpired()) {
            const HISTOGRAM_RESULT* r = w.result();
            bool ok = r && r->nWidth == int(kWidth) && r->nHeight == int(kHeight);
            for (int k = 0; ok && k < nChannels; ++k) {
                // pData begins at nStart, so the bin is checked against the range before the index
                // is formed. With nStart 0, bin 128 reads pData[128], which must be 320 x 240 =
                // 76800.
                const _HISTOGRAM_CHANNEL& c = r->stChannel[k];
                ok = c.pData && unsigned(nBin) >= c.nStart && unsigned(nBin) <= c.nEnd
                    && c.pData[nBin - int(c.nStart)] == int(kWidth * kHeight);
            }
            if (ok)
                return true;
            // Waiting this way keeps the event loop running, which the window needs to take in new
            // results.
            QTest::qWait(50);
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        QThreadPool::globalInstance()->setMaxThreadCount(200);
        QVERIFY(m_root.isValid());
        QFunction::GetInstance();
        QVERIFY(m_side.open());
        QVERIFY(m_side.setInt("Width", kWidth));
        QVERIFY(m_side.setInt("Height", kHeight));
        m_pDisplay = new QWidget;
        m_pDisplay->resize(int(kWidth), int(kHeight));
        m_pDisplay->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pDisplay));
    }

    void cleanupTestCase()
    {
        close();
        m_side.setBool("LUTEnable", false);
        delete m_pDisplay;
    }

    void oneBinPerFormat_data()
    {
        QTest::addColumn<unsigned>("format");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("bin");
        // From the table value 2048, 2048 / 4 gives 512 for Mono10 and 2048 / 16 gives 128 for the
        // rows counted in 8 bits; Mono12 is expected at 2050, not at 2048 itself.
        QTest::newRow("Mono8") << unsigned(YV_PIXEL_Mono8) << 1 << 128;
        QTest::newRow("Mono10") << unsigned(YV_PIXEL_Mono10) << 1 << 512;
        QTest::newRow("Mono12") << unsigned(YV_PIXEL_Mono12) << 1 << 2050;
        QTest::newRow("Mono10Packed") << unsigned(YV_PIXEL_Mono10Packed) << 1 << 128;
        QTest::newRow("Mono12Packed") << unsigned(YV_PIXEL_Mono12Packed) << 1 << 128;
        QTest::newRow("BayerRG8") << unsigned(YV_PIXEL_BayerRG8) << 3 << 128;
        QTest::newRow("BayerRG12") << unsigned(YV_PIXEL_BayerRG12) << 3 << 128;
    }

    void oneBinPerFormat()
    {
        QFETCH(unsigned, format);
        QFETCH(int, channels);
        QFETCH(int, bin);
        QCameraTask* pTask = task() ? task() : open();
        QVERIFY(pTask);
        // The table stays in the camera from row to row, so its 2 x 1024 writes are done once.
        static bool s_lut = false;
        if (!s_lut) {
            setConstantLut(true);
            s_lut = true;
        }
        QVERIFY(setFormat(pTask, format));
        // A new window per row starts without a result. Five of the seven rows expect bin 128, so
        // a result left from the row before could pass for the new one.
        YVSHistogramWidget window(kCamera);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY2(oneBin(window, channels, bin), qPrintable(QString::number(format, 16)));
    }

    void aLostCallbackIsRegisteredAgain()
    {
        close();
        // Made before the camera: nothing to register with yet.
        YVSHistogramWidget window(kCamera);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCameraTask* pTask = open();
        QVERIFY(pTask);
        QVERIFY(setFormat(pTask, YV_PIXEL_Mono8));
        // The render manager reports frames drawn without a callback; the window registers.
        QVERIFY(oneBin(window, 1, 128));

        // The task going away stops the export.
        QVERIFY(!window.isCameraGone());
        close();
        QTRY_VERIFY(window.isCameraGone());
    }

    void tipPanelCountsARecording()
    {
        QCameraTask* pTask = task() ? task() : open();
        QVERIFY(pTask);
        setConstantLut(false);
        QVERIFY(setFormat(pTask, YV_PIXEL_Mono8));
        YVSRecordingTipWidget tip(nullptr, kCamera);
        tip.setRunning(true, true);
        tip.expandButton()->click();
        QCOMPARE(tip.processedValue()->text(), QString("0"));
        QTemporaryDir out;
        // A recording needs the measured frame rate, which follows the first frames.
        QTRY_COMPARE_WITH_TIMEOUT(pTask->StartRecord(out.filePath("rec.raw"), 2), 0, 15000);
        // The statistics timer reads the camera's counters while the frames are written.
        QTRY_VERIFY_WITH_TIMEOUT(tip.processedValue()->text().toUInt() > 2, 15000);
        QVERIFY(tip.bufferValue()->text().endsWith('%'));
        QCOMPARE(pTask->StopRecord(), 0);
        tip.setRunning(true, false);
        QVERIFY(tip.isHidden());
    }

    void gaugeFollowsThePattern()
    {
        QCameraTask* pTask = task() ? task() : open();
        QVERIFY(pTask);
        setConstantLut(false);
        QVERIFY(setFormat(pTask, YV_PIXEL_Mono8));
        YVSRecordingTipWidget tip(nullptr, kCamera);
        tip.toggleSharpness();
        QVERIFY(tip.gauge()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(tip.gauge()->value() > 0, 15000);
        // A constant image has no edges to focus on.
        setConstantLut(true);
        QTRY_COMPARE_WITH_TIMEOUT(tip.gauge()->value(), 0, 15000);
        // QSharpnessManager keeps this state by camera id, apart from the panel, so it is switched
        // off here and checked there.
        tip.toggleSharpness();
        QVERIFY(!QSharpnessManager::instance()->isEnabled(kCamera));
    }
};

NETNS_TEST_MAIN(tst_HistogramCamera)
#include "tst_HistogramCamera.moc"
