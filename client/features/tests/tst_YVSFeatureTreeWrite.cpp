// Writing through the camera's feature tree over the virtual camera: the typed
// editors, the log line, the failure box, the special nodes and the refresh a
// write arms.
#include "NetnsProcess.h"
#include "ClientShutdownFixture.h"
#include "FeatureTreeFixture.h"

#include "CTreeItemValue.h"
#include "CTreeStringItemValue.h"
#include "QPropertyLineEdit.h"
#include "TestRoot.h"
#include "YVSFeatureTreeView.h"
#include "YVSPropertyTreeItem.h"
#include "YVSPropertyTreeModel.h"

#include <QSignalSpy>
#include <QThreadPool>
#include <QTimer>
#include <QTest>

#include <numeric>
#include <vector>

using namespace FeatureTreeFixture;

// Writes features of virtual camera 42 through its feature tree and checks what the camera, the
// items, the log, the timers and the prompt box show afterwards. For each test init opens the
// camera, waits for the first complete read of the tree, stops polling and empties the log, so
// that what a test sees comes from its own writes. A write goes in through setFeatureValue,
// setItemValue or a typed editor; an accepted one arms the invalidation timer, which then
// refreshes the features that depend on it. The task and tree pointers are good only between init
// and cleanup.
class tst_YVSFeatureTreeWrite : public QObject
{
    Q_OBJECT

    TestRoot m_root;
    static constexpr int kId = 42;
    QCameraTask* m_pTask = nullptr;
    YVSFeatureTree* m_pTree = nullptr;

    QWidget* editorOf(const char* name)
    {
        YVSFeatureTreeView* pView = m_pTree->treeView();
        // Column 1 holds the editor. The result is null when the row has no widget, so callers
        // check it before use.
        return pView->indexWidget(pView->propertyModel()->indexForItem(m_pTree->findItem(name), 1));
    }
    // Looks for a fragment and not a whole line. A test that expects no success line can thus pass
    // just "NodeName:DeviceUserID" and catch it with any value.
    static bool logHas(const QStringList& lines, const QString& text)
    {
        for (const QString& line : lines)
            if (line.contains(text))
                return true;
        return false;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(useFreshRoot(m_root));
        captureLog();
    }
    void init()
    {
        m_pTask = openCamera(kId);
        QVERIFY(m_pTask);
        m_pTree = YVSMainFeatureWidget::instance()->featureTree(kId);
        // The spy has to exist before the build starts, or the one signal that ends the first read
        // could be missed.
        QSignalSpy first(m_pTree, &YVSFeatureTree::SigFirstEndUpdateFeature);
        m_pTree->buildFeatureTree(0);
        QTRY_COMPARE_WITH_TIMEOUT(first.count(), 1, 30000);
        // A poll in the middle of a test could refresh items that the test expects only its own
        // write to change. The reset test starts this timer again by itself.
        m_pTree->pollingTimer()->stop();
        // Throws away what the build logged, so later searches see only lines from the test's
        // writes.
        takeLog();
    }
    void cleanup()
    {
        // The pointer is dropped first, since the tree must not be used once its camera is closed.
        m_pTree = nullptr;
        closeCamera(kId);
    }
    void cleanupTestCase() { ClientShutdownFixture::shutDown(); }

    // The mean grey of the latest frame of a grabbing 320 x 240 Mono8 camera; -1 without one.
    double frameMean()
    {
        // Room for 76800 pixels plus 256 spare bytes; only the pixels enter the mean. Qt Test runs
        // only slots that return void, so this helper is not taken for a test although it stands
        // among them.
        std::vector<unsigned char> buffer(320 * 240 + 256);
        if (!m_pTask->GetCurrentFrameData(buffer.data(), unsigned(buffer.size())))
            return -1;
        return std::accumulate(buffer.begin(), buffer.begin() + 320 * 240, 0.0) / (320 * 240);
    }

    void gainTypedIntoItsEditorReachesTheCamera()
    {
        // frameMean counts on exactly 320 x 240 pixels, so the size is set before grabbing starts.
        QVERIFY(m_pTask->GetNodeAccess().setInteger("Width", 320));
        QVERIFY(m_pTask->GetNodeAccess().setInteger("Height", 240));
        QCOMPARE(m_pTask->StartGrabbing(), 0);
        // frameMean gives -1 until a first frame has arrived, so this waits for the stream to run.
        QTRY_VERIFY(frameMean() >= 0);
        // The check at the end asks for more than one and a half times this mean. From 40 it would
        // need over 60, while a fourfold signal gives about 160; the slack allows for pixels that
        // stop at white.
        const double fBefore = frameMean();
        auto* pLine = qobject_cast<QPropertyLineEdit*>(editorOf("Gain"));
        QVERIFY(pLine);
        pLine->setFocus();
        // Selects the old text so that the typed digits replace it; otherwise "12" would be added
        // to what is there.
        pLine->selectAll();
        QTest::keyClicks(pLine, "12");
        QTest::keyClick(pLine, Qt::Key_Return);
        _YVCC_FLOATVALUE_T value{};
        QTRY_VERIFY(m_pTask->GetNodeAccess().getFloat("Gain", &value) && value.fCurValue == 12.0f);
        QVERIFY(logHas(takeLog(), QString("NodeName:Gain, NodeValue:12, [CameraID:%1]").arg(kId)));
        QVERIFY(m_pTree->invalidationTimer()->isActive());
        // The timer was armed by the write and must run out by itself, without a prompt box being
        // left behind.
        QTRY_VERIFY(!m_pTree->invalidationTimer()->isActive());
        QVERIFY(!m_pTree->promptBox());
        // 12 dB is four times the signal, up to white.
        QTRY_VERIFY2(frameMean() > 1.5 * fBefore, qPrintable(QString("%1 -> %2").arg(fBefore).arg(frameMean())));
        QCOMPARE(m_pTask->StopGrabbing(), 0);
    }

    void aRefusedWriteShowsOneFailureBox()
    {
        QVERIFY(!m_pTree->setFeatureValue("Float", "Gain", 1000.0));
        ZYQCustomMessageBox* pBox = m_pTree->promptBox();
        QVERIFY(pBox);
        QVERIFY(pBox->isVisible());
        QCOMPARE(pBox->cTextTitle(), QString("Failed to set the feature value."));
        QVERIFY2(
            pBox->cContent().startsWith("Node 'Gain':failed to save value '1000'. "), qPrintable(pBox->cContent()));
        QVERIFY(pBox->cContent().contains("\r\n"));
        QVERIFY(!logHas(takeLog(), "NodeName:Gain, NodeValue:1000"));
        // A refused number changed nothing on the camera, so no refresh is due. The string test
        // below shows the opposite for a refused string.
        QVERIFY(!m_pTree->invalidationTimer()->isActive());
        // A second failure while the box is open adds nothing.
        QVERIFY(!m_pTree->setFeatureValue("Integer", "Width", 3));
        // The same box still speaks of Gain and not of Width, so the first failure is the one that
        // stays on show.
        QCOMPARE(m_pTree->promptBox(), pBox);
        QVERIFY(pBox->cContent().contains("'Gain'"));
        QVERIFY(!m_pTree->setFeatureValue("NoSuchType", "Gain", 1));
    }

    void aRefusedValueStaysOutOfTheItem()
    {
        YVSPropertyTreeItem* pGain = m_pTree->findItem("Gain");
        const QVariant before = pGain->value()->value();
        // The camera is asked first and the item takes the value only if it agrees. The accepted
        // 3.0 afterwards shows that the item does change, so the unchanged value here really comes
        // from the refusal.
        QVERIFY(!m_pTree->setItemValue(pGain, 1000.0, true));
        QCOMPARE(pGain->value()->value(), before);
        QVERIFY(m_pTree->setItemValue(pGain, 3.0, true));
        QCOMPARE(pGain->value()->value().toFloat(), 3.0f);
    }

    void aRefusedStringKeepsItsRefreshButLogsNoSuccess()
    {
        const QString strLong(300, QLatin1Char('x'));
        // For this string the call reports success and arms the refresh even though the camera
        // refuses the 300 characters. Only the box and the missing log line tell of the failure.
        QVERIFY(m_pTree->setFeatureValue("StringReg", "DeviceUserID", strLong));
        QVERIFY(m_pTree->promptBox());
        QCOMPARE(m_pTree->promptBox()->cTextTitle(), QString("Failed to set the feature value."));
        QVERIFY(!logHas(takeLog(), "NodeName:DeviceUserID"));
        QVERIFY(m_pTree->invalidationTimer()->isActive());
    }

    // A stop makes the tree swallow the next start: it returns false without box or log line. That
    // uses the block up, so the second start goes through and is logged.
    void acquisitionStartRightAfterAStopIsIgnoredOnce()
    {
        m_pTree->onGrabbingStopped();
        QVERIFY(!m_pTree->setFeatureValue("Command", "AcquisitionStart", 0));
        QVERIFY(!m_pTree->promptBox());
        QVERIFY(!logHas(takeLog(), "NodeName:AcquisitionStart"));
        QVERIFY(m_pTree->setFeatureValue("Command", "AcquisitionStart", 0));
        QVERIFY(logHas(takeLog(), QString("NodeName:AcquisitionStart, [CameraID:%1]").arg(kId)));
        QVERIFY(m_pTree->setFeatureValue("Command", "AcquisitionStop", 0));
    }

    void aPacketSizeFarFromTheOptimalOneIsRecommended()
    {
        // The two sizes below are chosen around this value, so the test means nothing if the
        // optimum differs.
        QCOMPARE(m_pTask->GetOptimalPacketSize(), 1500u);
        QVERIFY(m_pTree->setFeatureValue("Integer", "GevSCPSPacketSize", 2000));
        QVERIFY(!m_pTree->promptBox());
        QVERIFY(logHas(takeLog(), "GetOptimalPacketSize : 1500"));
        // 2000 is 500 away from the optimum and passes quietly; 2008 is 508 away and brings up the
        // advice.
        QVERIFY(m_pTree->setFeatureValue("Integer", "GevSCPSPacketSize", 2008));
        QVERIFY(m_pTree->promptBox());
        QCOMPARE(m_pTree->promptBox()->cContent(), QString("Recommended value: 1500"));
        _YVCC_INTVALUE_EX_T value{};
        QVERIFY(m_pTask->GetNodeAccess().getInteger("GevSCPSPacketSize", &value));
        // The box only advises; the size that was asked for stays in the camera.
        QCOMPARE(value.nCurValue, int64_t(2008));
    }

    void twoQuickWritesRefreshWhatEitherTouched()
    {
        YVSPropertyTreeItem* pExposure = m_pTree->findItem("ExposureTime");
        // Sets up the case: ExposureAuto affects ExposureTime and Gain does not, so only the first
        // of the two writes can cause the change waited for below.
        QVERIFY(m_pTree->invalidatedFeatures("ExposureAuto").contains("ExposureTime"));
        QVERIFY(!m_pTree->invalidatedFeatures("Gain").contains("ExposureTime"));
        QVERIFY(!pExposure->isReadOnly());
        // The second write restarts the timer before it fires.
        QVERIFY(m_pTree->setFeatureValue("Enumeration", "ExposureAuto", 2));
        QVERIFY(m_pTree->setFeatureValue("Float", "Gain", 1.0));
        // Passes only if the features touched by the first write are still remembered when the
        // timer restarts. With the set of the Gain write alone, ExposureTime would never be read
        // again and would stay writable.
        QTRY_VERIFY(pExposure->isReadOnly());
        QVERIFY(m_pTree->setFeatureValue("Enumeration", "ExposureAuto", 0));
        QTRY_VERIFY(!pExposure->isReadOnly());
    }

    void aDeviceResetStopsTheTimersAndTheEditors()
    {
        // init stopped this timer, so it is started here; otherwise finding it stopped after the
        // reset would prove nothing.
        m_pTree->pollingTimer()->start();
        QVERIFY(m_pTree->setFeatureValue("Float", "Gain", 2.0));
        QVERIFY(m_pTree->invalidationTimer()->isActive());
        QVERIFY(m_pTree->setFeatureValue("Command", "DeviceReset", 0));
        QVERIFY(!m_pTree->invalidationTimer()->isActive());
        QVERIFY(!m_pTree->pollingTimer()->isActive());
        QVERIFY(!m_pTree->refreshFinishedTimer()->isActive());
        QVERIFY(m_pTree->promptBox());
        QCOMPARE(
            m_pTree->promptBox()->cContent(), QString("The camera is about to reboot. Reconnect the\ncamera later."));
        // The editor widget is still there after the reset; it is only disabled.
        QWidget* pEditor = editorOf("Gain");
        QVERIFY(pEditor);
        QVERIFY(!pEditor->isEnabled());
    }
};

NETNS_TEST_MAIN(tst_YVSFeatureTreeWrite)
#include "tst_YVSFeatureTreeWrite.moc"
