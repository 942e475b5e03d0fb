// The white balance tool: its grey-world gains, its capture from the virtual
// camera, its prompt and its lifetime.
#include "NetnsProcess.h"
#include "ClientShutdownFixture.h"
#include "FeatureTreeFixture.h"

#include "QPreviewWidget.h"
#include "TestRoot.h"
#include "YVSAWBWidget.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomSpinBox.h"

#include <QCheckBox>
#include <QPointer>
#include <QTest>

using namespace FeatureTreeFixture;

// Checks the white balance tool on three levels: the gain calculation on small hand-made images,
// the capture of a camera frame, and the window with its buttons and prompt. Capture tests first
// restart grabbing in a chosen pixel format and wait for frames of it, then open the tool, which
// takes the current frame when it is given the ratios. Gains are integers on a scale where 1024
// means 1.0. The camera task is opened once and shared, so a test that changes a camera setting
// affects the ones after it.
class tst_YVSAWBWidget : public QObject
{
    Q_OBJECT

    TestRoot m_root;
    static constexpr int kId = 51;
    QCameraTask* m_pTask = nullptr;

    // Grabbing restarted in that format, with a frame of it in.
    bool grabIn(unsigned nPixelFormat)
    {
        // Grabbing stops before the format changes and starts again after it. A failure of either
        // step returns false without waiting for frames.
        m_pTask->StopGrabbing();
        if (!m_pTask->GetNodeAccess().setEnum(QStringLiteral("PixelFormat"), nPixelFormat)
            || m_pTask->StartGrabbing() != 0)
            return false;
        // Two frames later the current one was taken under today's settings.
        const auto frameNumber = [this, nPixelFormat] {
            // Gives 0 both when there is no frame and when the frame still has the old format, so
            // a leftover frame is not counted as a new one.
            YV_FRAME_OUT_INFO stInfo{};
            return m_pTask->GetFrameSpecInfo(&stInfo) && stInfo.enPixelType == nPixelFormat ? stInfo.nFrameNum : 0u;
        };
        if (!QTest::qWaitFor([&] { return frameNumber() > 0; }, 20000))
            return false;
        const unsigned nFirst = frameNumber();
        // If the first matching frame is number 7, this waits for 9 or later. Both waits give up
        // after 20 seconds.
        return QTest::qWaitFor([&] { return frameNumber() >= nFirst + 2; }, 20000);
    }

    // The tool as the page opens it, over the camera's current frame.
    QVector<int> ratiosAfterCapture(unsigned nPixelFormat, bool* pOptimize)
    {
        // The empty list differs from every expected set of three, so a failed grab shows up as a
        // failed comparison in the caller.
        if (!grabIn(nPixelFormat))
            return {};
        // Neutral starting ratios: when the tool takes no frame, the boxes keep showing 1024 three
        // times.
        quint16 ratios[3] = {1024, 1024, 1024};
        QPointer<YVSAWBWidget> pTool = new YVSAWBWidget;
        pTool->setBalanceRatios(ratios, kId, 1, 16383);
        *pOptimize = pTool->button(YVSAWBWidget::BtnOptimize)->isEnabled();
        QVector<int> shown;
        for (int c = 0; c < 3; ++c)
            shown << pTool->ratioBox(c)->value();
        delete pTool.data();
        return shown;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(useFreshRoot(m_root));
        m_pTask = openCamera(kId);
        QVERIFY(m_pTask);
    }
    void cleanupTestCase()
    {
        m_pTask->StopGrabbing();
        closeCamera(kId);
        ClientShutdownFixture::shutDown();
    }

    void grayWorldGains_data()
    {
        QTest::addColumn<QByteArray>("rgb");
        QTest::addColumn<int>("nWidth");
        QTest::addColumn<QRect>("region");
        QTest::addColumn<bool>("bWhole");
        QTest::addColumn<QVector<int>>("gains");
        // Sixteen pixels of 90 in all channels. The height is not a column; the test derives it
        // from the size, here 48 / 3 / 4 = 4.
        const QByteArray grey(4 * 4 * 3, char(90));
        QByteArray sums;
        for (int i = 0; i < 2; ++i)
            sums += QByteArray::fromHex("326496");
        // The left column is lit; the right one dark.
        QByteArray halves;
        for (int i = 0; i < 4; ++i)
            halves += QByteArray::fromHex("505050") + QByteArray::fromHex("000000");
        QTest::newRow("grey") << grey << 4 << QRect() << true << QVector<int>{1024, 1024, 1024};
        // Each gain is 200 * 1024 / channel sum: 2048 for red, 1024 for green, and 682.67 cut to
        // 682 for blue.
        QTest::newRow("sums 100 200 300") << sums << 2 << QRect() << true << QVector<int>{2048, 1024, 682};
        QTest::newRow("a region cut to the image")
            << sums << 2 << QRect(-5, -5, 100, 100) << false << QVector<int>{2048, 1024, 682};
        QTest::newRow("edges inclusive") << halves << 2 << QRect(0, 0, 1, 4) << false
                                         << QVector<int>{1024, 1024, 1024};
        // All sums are zero here, which must give gains of 0 and not a division by zero. A region
        // that misses the image ends the same way.
        QTest::newRow("only the dark column") << halves << 2 << QRect(1, 0, 1, 4) << false << QVector<int>{0, 0, 0};
        QTest::newRow("outside the image") << grey << 4 << QRect(10, 10, 5, 5) << false << QVector<int>{0, 0, 0};
    }
    void grayWorldGains()
    {
        QFETCH(QByteArray, rgb);
        QFETCH(int, nWidth);
        QFETCH(QRect, region);
        QFETCH(bool, bWhole);
        QFETCH(QVector<int>, gains);
        // Starts at -1, a value no row expects, so a gain of 0 can only come from the call having
        // written it.
        int out[3] = {-1, -1, -1};
        YVSAWBWidget::grayWorldGains(reinterpret_cast<const uchar*>(rgb.constData()), nWidth,
            rgb.size() / 3 / nWidth, region, bWhole, out);
        QCOMPARE(QVector<int>({out[0], out[1], out[2]}), gains);
    }

    void aBayerFrameUnderAConstantTableIsGrey()
    {
        // LUTIndex selects the entry that LUTValue then writes, so the index has to be set first
        // in each round. With the same output in all 1024 entries, every pixel gets one brightness
        // and the channels balance.
        for (int i = 0; i < 1024; ++i) {
            QVERIFY(m_pTask->GetNodeAccess().setInteger(QStringLiteral("LUTIndex"), i));
            QVERIFY(m_pTask->GetNodeAccess().setInteger(QStringLiteral("LUTValue"), 2048));
        }
        QVERIFY(m_pTask->GetNodeAccess().setBool(QStringLiteral("LUTEnable"), true));
        bool bOptimize = false;
        QCOMPARE(ratiosAfterCapture(YV_PIXEL_BayerRG8, &bOptimize), QVector<int>({1024, 1024, 1024}));
        // The neutral ratios alone would also appear without a capture. The enabled Optimize
        // button shows that a frame was really taken.
        QVERIFY(bOptimize);
        // The table has to be off again before the second capture, as the setting stays on the
        // shared camera.
        QVERIFY(m_pTask->GetNodeAccess().setBool(QStringLiteral("LUTEnable"), false));
        // Without the table the virtual camera's channels differ.
        const QVector<int> coloured = ratiosAfterCapture(YV_PIXEL_BayerRG8, &bOptimize);
        QVERIFY(bOptimize);
        QVERIFY(coloured != QVector<int>({1024, 1024, 1024}));
    }

    void onlyBayerFramesAreTaken_data()
    {
        QTest::addColumn<unsigned>("nFormat");
        // The cast makes the value's type match the unsigned column, which Qt Test requires.
        QTest::newRow("Mono8") << unsigned(YV_PIXEL_Mono8);
        QTest::newRow("RGB8") << unsigned(YV_PIXEL_RGB8Packed);
    }
    void onlyBayerFramesAreTaken()
    {
        QFETCH(unsigned, nFormat);
        // Starts as the opposite of the expected result, so the false must come from the tool's
        // button.
        bool bOptimize = true;
        QCOMPARE(ratiosAfterCapture(nFormat, &bOptimize), QVector<int>({1024, 1024, 1024}));
        QVERIFY(!bOptimize);
    }

    void optimizeShowsTheRatiosAndRestoreTakesThemBack()
    {
        QVERIFY(grabIn(YV_PIXEL_BayerRG8));
        quint16 ratios[3] = {1100, 1000, 900};
        QPointer<YVSAWBWidget> pTool = new YVSAWBWidget;
        pTool->setBalanceRatios(ratios, kId, 1, 16383);
        // The Before line reads 1024 for all channels whatever ratios were passed in, while the
        // boxes already hold the gains computed from the frame.
        QCOMPARE(pTool->beforeReadOut(), QStringLiteral(" R:1024  G:1024  B:1024 "));
        QVERIFY(pTool->ratioBox(0)->value() != 1100);
        // A hand edit of green shows that Optimize reads the boxes as they stand. The read-out
        // pads to four digits, so 999 becomes 0999.
        pTool->ratioBox(1)->setValue(999);
        QTest::mouseClick(pTool->button(YVSAWBWidget::BtnOptimize), Qt::LeftButton);
        QCOMPARE(pTool->afterReadOut(),
            QStringLiteral(" R:%1  G:0999  B:%2 ")
                .arg(pTool->ratioBox(0)->value(), 4, 10, QLatin1Char('0'))
                .arg(pTool->ratioBox(2)->value(), 4, 10, QLatin1Char('0')));
        QTest::mouseClick(pTool->button(YVSAWBWidget::BtnRestore), Qt::LeftButton);
        // Restore returns to the ratios given to setBalanceRatios(), not to the gains computed at
        // capture.
        QCOMPARE(pTool->ratioBox(0)->value(), 1100);
        QCOMPARE(pTool->ratioBox(1)->value(), 1000);
        QCOMPARE(pTool->ratioBox(2)->value(), 900);

        // The region button draws on the Before view; the whole-image one goes back.
        QTest::mouseClick(pTool->button(YVSAWBWidget::BtnRegion), Qt::LeftButton);
        QVERIFY(!pTool->wholeImage());
        // Stands in for the user dragging a rectangle on the Before view.
        pTool->onROIChanged(QRect(0, 0, 8, 8));
        QCOMPARE(pTool->region(), QRect(0, 0, 8, 8));
        QTest::mouseClick(pTool->button(YVSAWBWidget::BtnWhole), Qt::LeftButton);
        QVERIFY(pTool->wholeImage());
        delete pTool.data();
    }

    void thePromptAndItsNeverAgainBox()
    {
        QLocalCfg* pCfg = QLocalCfg::GetInstance();
        // The flag is kept in the shared configuration and decides whether a new tool opens with
        // its prompt, so it is cleared before the first one is made.
        pCfg->SetIgnoreNotice(false);
        QPointer<YVSAWBWidget> pTool = new YVSAWBWidget;
        // The tool is never shown in this test, so isVisible() would be false either way.
        // isHidden() tells whether the panel itself was hidden.
        QVERIFY(!pTool->promptPanel()->isHidden());
        QCOMPARE(pTool->neverShowBox()->text(), QStringLiteral("Never show this again."));
        pTool->neverShowBox()->setChecked(true);
        QTest::mouseClick(pTool->button(YVSAWBWidget::BtnClose), Qt::LeftButton);
        QVERIFY(pTool->promptPanel()->isHidden());
        QVERIFY(pCfg->GetIgnoreNotice());
        delete pTool.data();
        // A second tool reads the stored flag and starts with its prompt hidden.
        pTool = new YVSAWBWidget;
        QVERIFY(pTool->promptPanel()->isHidden());
        delete pTool.data();
    }

    void theWindowGoesWhenItCloses()
    {
        QPointer<YVSAWBWidget> pTool = new YVSAWBWidget;
        QCOMPARE(pTool->windowTitle(), QStringLiteral("White Balance Settings"));
        pTool->show();
        QVERIFY(QTest::qWaitForWindowExposed(pTool.data()));
        QVERIFY(pTool->beforeOverlay()->isVisible());
        pTool->close();
        // The tool deletes itself after closing, which turns the QPointer null. QTRY_VERIFY keeps
        // running events, so a deferred deletion gets its chance; nothing here may delete the tool
        // again.
        QTRY_VERIFY(pTool.isNull());
    }
};

NETNS_TEST_MAIN(tst_YVSAWBWidget)
#include "tst_YVSAWBWidget.moc"
