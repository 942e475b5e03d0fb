// Four live cameras in the cells of a 2 x 2 division of a real central window: the
// virtual camera and three fake GigE Vision camera processes, each on an address of
// its own at the camera end of a namespace pair that the test reaches from the host
// end. Each cell's view shows its own camera's frames.
#include "FakeGvCamera.h"
#include "NetnsPair.h"
#include "CommonInterface.h"
#include "LiveViewFixture.h"
#include "QFunction.h"
#include "QLocalCfg.h"
#include "QPreviewWidget.h"
#include "RegistryEntry.h"
#include "QYvsCentralWindow.h"
#include "TestRoot.h"
#include "YVSListenManager.h"
#include "YVSMultiRenderWidget.h"

#include <QThreadPool>
#include <QTest>

#include <array>
#include <memory>

namespace {

using CeilIndex = ZYQCustomMultiSquare::CeilIndex;
constexpr int kFakeCount = 3;
constexpr int kCameraCount = kFakeCount + 1; // id 0 is the virtual camera

// The fake cameras' addresses at the camera end of the pair.
QString cameraAddress(int k)
{
    return k == 0 ? QString::fromLatin1(NetnsPair::kCameraAddress) : QStringLiteral("10.213.7.%1").arg(10 + k);
}

QCameraTask* openCamera(int nId, const YV_CC_DEVICE_INFO& info)
{
    return RegistryEntry::connectTask(nId, info, QStringLiteral("Cam-%1").arg(nId));
}

} // namespace

class tst_FourLiveCameras : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    NetnsPair& m_pair = *NetnsPair::processPair();
    std::array<FakeGvCamera, kFakeCount> m_fakes;

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // As the program does: each live camera keeps its grab and display loops in the
        // global pool, and four cameras need more of them than a small machine has cores.
        QThreadPool::globalInstance()->setMaxThreadCount(200);
        QString why;
        for (int k = 1; k < kFakeCount; ++k)
            QVERIFY2(m_pair.addCameraAddress(cameraAddress(k), &why), qPrintable(why));
        QVERIFY(QFunction::GetInstance());
    }
    void cleanupTestCase()
    {
        for (int nId = 0; nId < kCameraCount; ++nId)
            LiveViewFixture::closeCamera(nId);
        for (FakeGvCamera& fake : m_fakes)
            fake.stop();
        m_pair.destroy();
    }

    void eachCellShowsItsOwnCamera()
    {
        std::array<YV_CC_DEVICE_INFO, kCameraCount> infos{};
        infos[0] = DeviceListFixture::virtualCamera();
        QCOMPARE(infos[0].nTLayerType, unsigned(YV_GIGE_DEVICE));
        for (int k = 0; k < kFakeCount; ++k) {
            m_fakes[k].setNamespace(m_pair.camera(), cameraAddress(k));
            QString why;
            QVERIFY2(m_fakes[k].start(QStringLiteral("TQ4CAM%1").arg(k), &infos[k + 1], &why), qPrintable(why));
        }

        QYvsCentralWindow window;
        QVERIFY(window.init());
        window.resize(1200, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        YVSMultiRenderWidget* pArea = window.renderArea();
        COMMONINTERFACE::SetRenderLayout(RenderLayout::Grid2x2, QString());
        YVSListenManager::instance()->notifyLayoutChanged();
        QCOMPARE(pArea->ceilIndexs().size(), 4);

        std::array<QCameraTask*, kCameraCount> tasks{};
        std::array<QRenderWidget*, kCameraCount> views{};
        for (int nId = 0; nId < kCameraCount; ++nId) {
            tasks[nId] = openCamera(nId, infos[nId]);
            QVERIFY2(tasks[nId], qPrintable(QStringLiteral("camera %1 does not open").arg(nId)));
            views[nId] = COMMONINTERFACE::GetRenderWidget(nId);
            views[nId]->AttachCamera();
            const CeilIndex cell(nId / 2, nId % 2, nId / 2, nId % 2);
            // As a drop does: the camera becomes current, then its view goes into the cell.
            COMMONINTERFACE::SetCurrentCameraId(nId);
            pArea->addRenderWidget(cell, views[nId]);
            QCOMPARE(pArea->GetRenderWidget(cell.firstRow, cell.firstColumn), views[nId]);
            views[nId]->OnDispalyRateChanged(QLocalCfg::GetInstance()->GetDisplayRate());
        }
        // A frame width of each camera's own tells whose frames a cell shows.
        const auto widthOf = [](int nId) { return 640 - 64 * nId; };
        for (int nId = 0; nId < kCameraCount; ++nId) {
            QVERIFY(tasks[nId]->GetNodeAccess().setInteger(QStringLiteral("Width"), widthOf(nId)));
            QCOMPARE(tasks[nId]->StartGrabbing(), 0);
            views[nId]->OnStartGrabbing();
        }

        std::array<quint64, kCameraCount> seen{};
        for (int nId = 0; nId < kCameraCount; ++nId) {
            QRenderWidget* pView = views[nId];
            const CeilIndex cell(nId / 2, nId % 2, nId / 2, nId % 2);
            // The view fills its own cell and is on screen there.
            QVERIFY(pView->isVisible());
            const QRect rcCell = pArea->cellGeometry(cell);
            QVERIFY(rcCell.contains(QRect(pView->mapTo(pArea, QPoint(0, 0)), pView->size()).center()));
            QTRY_VERIFY_WITH_TIMEOUT(tasks[nId]->HasImage(), 20000);
            QTRY_VERIFY_WITH_TIMEOUT(LiveViewFixture::paintCount(pView) > 2, 20000);
            QTRY_COMPARE_WITH_TIMEOUT(pView->GetPreviewWidget()->GetFrameWidth(), widthOf(nId), 20000);
            seen[nId] = LiveViewFixture::paintCount(pView);
        }
        // They keep delivering: each image area is painted again.
        for (int nId = 0; nId < kCameraCount; ++nId)
            QTRY_VERIFY_WITH_TIMEOUT(LiveViewFixture::paintCount(views[nId]) > seen[nId] + 2, 20000);
        if (!qEnvironmentVariableIsEmpty("TQLV_SHOT"))
            window.grab().save(qEnvironmentVariable("TQLV_SHOT"));

        for (int nId = 0; nId < kCameraCount; ++nId) {
            tasks[nId]->StopGrabbing();
            views[nId]->OnStopGrabbing();
        }
    }
};

NETNS_PAIR_TEST_MAIN(tst_FourLiveCameras)
#include "tst_FourLiveCameras.moc"
