// The image-processing page over arv-fake-gv-camera-0.8 with its own description
// (no LUT, HDR or AOI nodes), in a namespace pair of the test's own.
#include "ClientShutdownFixture.h"
#include "FakeCameraEntry.h"
#include "FeatureTreeFixture.h"

#include "QLUTDrawWidget.h"
#include "TestRoot.h"
#include "YVSFeatureTreeView.h"
#include "YVSImgProcessingFeature.h"
#include "YVSPropertyTreeItem.h"
#include "YVSPropertyTreeModel.h"

#include <QTest>

using namespace FeatureTreeFixture;

// Checks that the page copes with a camera lacking whole groups of nodes: rows without a node are
// not created, rows that do not apply are hidden, and the LUT editor stays out of sight.
class tst_YVSImgProcessingFakeCamera : public QObject
{
    Q_OBJECT

    TestRoot m_root;
    static constexpr int kId = 33;
    FakeCameraEntry m_camera{kId};

private slots:
    void initTestCase()
    {
        QVERIFY(useFreshRoot(m_root));
        // Switched off before any camera is opened, so that the fake camera is the one under test.
        YV_CC_SetVirtualCameraEnabled(false);
        // Has to be chosen before open(), since the feature tree is built from the description.
        m_camera.fake().setOwnXml(true);
    }
    void cleanupTestCase()
    {
        closeCamera(kId);
        m_camera.stop();
        ClientShutdownFixture::shutDown();
    }

    void withoutLUTAndHDRNodesOnlyTheirGroupsGo()
    {
        QString why;
        QVERIFY2(m_camera.open("TQIMG0001", &why), qPrintable(why));
        QVERIFY(builtTree(kId, 0));

        // A page of the test's own, destroyed at the end of the function and so before
        // cleanupTestCase() closes the camera.
        YVSImgProcessingFeature page(YVSMainFeatureWidget::instance());
        page.setCurrentCamera(kId);
        QCOMPARE(page.currentCamera(), kId);
        YVSFeatureTreeView* pView = page.treeView();
        YVSPropertyTreeModel* pModel = pView->propertyModel();
        // Collects the visible top-level rows only; hidden groups remain in the model.
        QStringList shown;
        for (int i = 0; i < pModel->rowCount(QModelIndex()); ++i)
            if (!pView->isRowHidden(i, QModelIndex()))
                shown << pModel->data(pModel->index(i, 0, QModelIndex()), Qt::DisplayRole).toString();
        // The fake camera sends a monochrome format: the CCM rows hide with it.
        QCOMPARE(shown, QStringList({"ROI"}));
        QVERIFY(page.findItem("Width"));
        QVERIFY(!page.findItem("LUTEnable"));
        QVERIFY(!page.findItem("Custom_LUTLineType"));
        QVERIFY(!page.findItem("HDREnable"));
        // Hidden is not the same as absent: the CCM item exists, while the LUT and HDR items were
        // never made.
        QVERIFY(page.findItem("Custom_CCMValue"));
        QVERIFY(page.lutEditor()->isHidden());
        // Expanding everything must not bring up an editor that has no LUT group.
        page.expandAll(true);
        QVERIFY(page.lutEditor()->isHidden());
    }
};

NETNS_PAIR_TEST_MAIN(tst_YVSImgProcessingFakeCamera)
#include "tst_YVSImgProcessingFakeCamera.moc"
