// The image-processing page's restore of the full image while the virtual camera
// records in the central window: the recording ends through the window first.
#include "ClientShutdownFixture.h"
#include "NetnsProcess.h"
#include "PanelCamera.h"
#include "CTreeIntergerItemValue.h"
#include "CommonInterface.h"
#include "IYVSListen.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QFunction.h"
#include "QLocalCfg.h"
#include "QYvsCentralWindow.h"
#include "QGetFeaturesThread.h"
#include "TestRoot.h"
#include "VideoReadBack.h"
#include "YVSFeatureTree.h"
#include "YVSImgProcessingFeature.h"
#include "YVSListenManager.h"
#include "YVSMainFeatureWidget.h"
#include "YVSOperateCameraThread.h"
#include "YVSPropertyTreeItem.h"
#include "ZYQCustomTest.h"

#include <QTest>

#include <memory>

namespace {

// The virtual camera's id in the window's device list panel.
long g_lCamera = -1;

QCameraTask* taskOf(long lCameraID)
{
    QCameraBasicTask* pEntry = QCameraTaskManager::GetInstance()->FindCameraTask(int(lCameraID));
    return pEntry ? pEntry->GetCameraTask() : nullptr;
}

// The camera's recording state changes.
class RecordingStateRecorder : public IYVSListen
{
public:
    void onRecordingStateChanged(int nCameraId) override
    {
        if (nCameraId == int(g_lCamera))
            ++nChanges;
    }
    int nChanges = 0;
};

} // namespace

class tst_YVSImgProcessingRecord : public QObject
{
    Q_OBJECT

    TestRoot m_root;
    QTemporaryDir m_output;

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid() && m_output.isValid());
        QVERIFY(QFunction::GetInstance());
    }
    void cleanupTestCase()
    {
        ClientShutdownFixture::shutDown();
    }

    void restoringTheROIWhileRecordingEndsTheRecordingFirst()
    {
        QLocalCfg* pCfg = QLocalCfg::GetInstance();
        pCfg->SetOutputFolder(m_output.path());
        pCfg->SetAutoSave(false);
        pCfg->SetRecordVideoFormat(1);
        auto window = std::make_unique<QYvsCentralWindow>();
        QVERIFY(window->init());
        g_lCamera = PanelCamera::waitForVirtual(window->devListWidget());
        QVERIFY(g_lCamera >= 0);
        QVERIFY(window->OnOpenCamera(g_lCamera));
        QTRY_COMPARE_WITH_TIMEOUT(taskOf(g_lCamera) ? taskOf(g_lCamera)->GetCameraState() : -1, 1, 20000);
        QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());
        // The open built the tree; its first full read has to end.
        YVSFeatureTree* pTree = YVSMainFeatureWidget::instance()->featureTree(g_lCamera);
        QTRY_VERIFY_WITH_TIMEOUT(
            pTree->findItem("OffsetX") && pTree->fullReader() && !pTree->fullReader()->isRunning(), 30000);

        // A narrower image, then acquisition and a recording.
        QCameraTask* pTask = taskOf(g_lCamera);
        QVERIFY(pTask->GetNodeAccess().setInteger("Width", 1024));
        QVERIFY(pTask->GetNodeAccess().setInteger("OffsetX", 800));
        pTree->refreshFeatures(0, QString(), 14, false);
        QTRY_COMPARE_WITH_TIMEOUT(
            static_cast<CTreeIntergerItemValue*>(pTree->findItem("OffsetX")->value())->m_nValue, 800, 20000);
        window->OnToolBarBtnClicked(39, g_lCamera);
        QTRY_COMPARE(pTask->GetCameraState(), 2);
        QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());
        pTask->SetRecordMode(0);
        QTRY_VERIFY_WITH_TIMEOUT(pTask->GetActualFrameRate() > 0.0f, 20000);
        const QString strPath = m_output.path() + QStringLiteral("/clip.avi");
        ZYQCustom::Test::pushAnswer(strPath);
        window->OnToolBarBtnClicked(71, g_lCamera);
        QVERIFY(pTask->IsRecording());
        const unsigned nStart = pTask->GetFrameCount();
        QTRY_VERIFY(pTask->GetFrameCount() >= nStart + 3);
        // The save loop handles one frame at a time: a second frame taken means the
        // first is in the file, however far a busy machine lets the loop lag behind.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                FrameBufUsage usage{};
                pTask->GetRecordCounters(&usage);
                return usage.nTaken >= 2;
            }(),
            20000);

        YVSImgProcessingFeature page(YVSMainFeatureWidget::instance());
        page.setCurrentCamera(int(g_lCamera));
        YVSPropertyTreeItem* pRecover = page.findItem("Custom_RecoverROI");
        QVERIFY(pRecover);
        QVERIFY(pRecover->isReadOnly());
        RecordingStateRecorder recorder;
        YVSListenManager::instance()->addListen(&recorder, 2);
        const bool bRestored = page.setFeatureValue("Command", "Custom_RecoverROI", 0);
        QVERIFY(bRestored);
        QVERIFY(!pTask->IsRecording());
        // The frames taken before the stop may still be on their way to the file
        // (a busy machine): the recording ends once they are in.
        QTRY_COMPARE_WITH_TIMEOUT(recorder.nChanges, 1, 20000);
        YVSListenManager::instance()->removeListen(&recorder);
        // The recording took no frame of the restored size: the file holds the
        // narrow frames only, each one whole.
        const VideoReadBack video = VideoReadBack::read(strPath);
        QVERIFY2(video.opened && video.clean, qPrintable(strPath));
        QVERIFY(video.frames >= 2);
        QCOMPARE(video.width, 1024);
        // The page heard the change: the command is free again.
        QVERIFY(!pRecover->isReadOnly());
        _YVCC_INTVALUE_EX_T v{};
        QVERIFY(pTask->GetNodeAccess().getInteger("OffsetX", &v));
        QCOMPARE(v.nCurValue, qint64(0));
        QVERIFY(pTask->GetNodeAccess().getInteger("Width", &v));
        QCOMPARE(v.nCurValue, qint64(2448));
        QTRY_VERIFY(pTask->IsGrabbing());

        window->close();
        QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());
    }
};

NETNS_TEST_MAIN(tst_YVSImgProcessingRecord)
#include "tst_YVSImgProcessingRecord.moc"
