// Drawing the ROI and AOI with the image-processing page while the virtual
// camera grabs into a shown render view, the preview's records through the real
// listener hub, and restoring the full image or AOI.
#include "NetnsProcess.h"
#include "ClientShutdownFixture.h"
#include "FeatureTreeFixture.h"

#include "CTreeCustomDrawItemValue.h"
#include "CTreeIntergerItemValue.h"
#include "CommonInterface.h"
#include "IYVSListen.h"
#include "QGetFeaturesThread.h"
#include "QPreviewWidget.h"
#include "QRenderWidget.h"
#include "RenderViewRegistry.h"
#include "StructDrawRectInfo.h"
#include "TestRoot.h"
#include "YVSFeatureTreeView.h"
#include "YVSImgProcessingFeature.h"
#include "YVSListenManager.h"
#include "YVSOperateCameraThread.h"
#include "YVSPropertyTreeItem.h"
#include "YVSPropertyTreeModel.h"
#include "ZYQCustomDrawRectDialog.h"

#include <QTest>

#include <memory>

using namespace FeatureTreeFixture;

namespace {

// The operations the operate-camera thread carried out, in order.
class OperateRecorder : public IYVSListen
{
public:
    // Keeps the type number of each finished operation in arrival order, so a test can compare the
    // whole sequence, and an empty list means nothing ran.
    void onOperateEnd(const OperateResultInfo& stInfo) override { operations << stInfo.nType; }
    QList<int> operations;
};

// Offsets first, then sizes, the order in which cameraROI() lists its values.
const char* const kROINodes[] = {"OffsetX", "OffsetY", "Width", "Height"};
// The page's editable copies of the four nodes. While the ROI is drawn these rows take the place
// of the nodes' rows.
const char* const kROIDraw[] = {"Custom_OffsetX", "Custom_OffsetY", "Custom_Width", "Custom_Height"};

} // namespace

// Every test shares one open camera, its feature tree and one shown render view, all set up in
// initTestCase(). init() brings the region back to the full image with acquisition running, binds
// the dock's page to the camera afresh and empties the recorder, so each test starts from 0, 0,
// 2448, 2048. Tests act through commit() and drag(), then compare three places: the page's items,
// the camera's own nodes and the operations recorded on the operate-camera thread.
class tst_YVSImgProcessingDraw : public QObject
{
    Q_OBJECT

    TestRoot m_root;
    static constexpr int kId = 32;
    QCameraTask* m_pTask = nullptr;
    YVSFeatureTree* m_pTree = nullptr;
    QRenderWidget* m_pView = nullptr;
    OperateRecorder m_operations;
    // Borrowed, not owned: the dock's page in nearly all tests, a local page in the line-scan
    // test. cleanup() sets it back to null.
    YVSImgProcessingFeature* m_page = nullptr;

    // Gives null for a name the page does not have, which the line-scan test relies on.
    YVSPropertyTreeItem* item(const char* name) const { return m_page->findItem(QString::fromLatin1(name)); }
    // Null when there is no item or when its value is not an integer value.
    static CTreeIntergerItemValue* intOf(YVSPropertyTreeItem* pItem)
    {
        return pItem ? dynamic_cast<CTreeIntergerItemValue*>(pItem->value()) : nullptr;
    }
    // Reads what the page shows, which can lag behind the camera. The name must belong to an
    // existing integer item.
    qint64 valueOf(const char* name) const { return intOf(item(name))->m_nValue; }
    qint64 maxOf(const char* name) const { return intOf(item(name))->m_nMaxValue; }
    // Goes through the model's value column, as an edit in the view would. For command rows the
    // value carries no meaning and 0 is passed; the result tells whether the command was accepted.
    bool commit(const char* name, const QVariant& value)
    {
        YVSPropertyTreeModel* pModel = m_page->treeView()->propertyModel();
        return pModel->setData(pModel->indexForItem(item(name), 1), value, Qt::EditRole);
    }
    // Looks only at whether the row itself is hidden; a collapsed parent does not count. An item
    // without a valid index counts as not shown.
    static bool rowShown(YVSFeatureTreeView* pView, YVSPropertyTreeItem* pItem)
    {
        const QModelIndex index = pView->propertyModel()->indexForItem(pItem, 0);
        return index.isValid() && !pView->isRowHidden(index.row(), index.parent());
    }
    // Asks the camera's node directly, past the tree and the page. A failed read gives -1, which
    // no expected offset or size equals, so the comparison fails.
    qint64 camera(const char* name) const
    {
        _YVCC_INTVALUE_EX_T v{};
        return m_pTask->GetNodeAccess().getInteger(QString::fromLatin1(name), &v) ? v.nCurValue : -1;
    }
    QList<qint64> cameraROI() const
    {
        return {camera("OffsetX"), camera("OffsetY"), camera("Width"), camera("Height")};
    }
    ZYQCustomDrawRectDialog* drawDialog() const { return m_pView->GetPreviewWidget()->GetDrawRectDialog(); }

    bool startGrabbing()
    {
        // StartGrabbing() reports success as 0. The view is told only after that, and the wait
        // gives the camera up to 20 s to deliver an image, so tests start with one present.
        if (m_pTask->StartGrabbing() != 0)
            return false;
        m_pView->OnStartGrabbing();
        return QTest::qWaitFor([&] { return m_pTask->HasImage(); }, 20000);
    }
    // Writes the nodes with acquisition stopped, and waits until the tree shows them.
    bool setRegion(const QList<QPair<const char*, qint64>>& values, bool bGrab)
    {
        if (m_pTask->IsGrabbing() && m_pTask->StopGrabbing() != 0)
            return false;
        // Written in the given order, and the order matters: each node's limit depends on its
        // partner. The first refused write ends the loop and leaves the earlier ones in place.
        for (const auto& v : values)
            if (!m_pTask->GetNodeAccess().setInteger(QString::fromLatin1(v.first), v.second)) {
                qWarning("cannot write %s", v.first);
                return false;
            }
        // The writes above went straight to the node access, so the tree has to read the values
        // again before the page can show them.
        m_pTree->refreshFeatures(0, QString(), 14, false);
        for (const auto& v : values) {
            const QString strName = QString::fromLatin1(v.first);
            // The refresh completes later, so each value is polled while events are processed.
            if (!QTest::qWaitFor([&] { return intOf(m_pTree->findItem(strName))->m_nValue == v.second; }, 20000)) {
                qWarning("the tree does not show %s", v.first);
                return false;
            }
        }
        // Without bGrab the camera is left stopped and the result is already true.
        return !bGrab || startGrabbing();
    }
    // A rectangle dragged on the preview: the dialog's rectangle, then its change signal.
    void drag(int x, int y, int w, int h)
    {
        // The rectangle is set before the signal, so whoever reads the dialog in answer to the
        // signal finds the new values.
        drawDialog()->cSetVirtualRect(x, y, w, h);
        emit drawDialog()->cSigDrawRectChange();
    }
    // The dock's own page: the preview finds the draw items through the dock.
    void newPage()
    {
        m_page = static_cast<YVSImgProcessingFeature*>(YVSMainFeatureWidget::instance()->page(3));
        // Passing through -1 makes the next call a real change of camera, so the shared page drops
        // what an earlier test left in it.
        m_page->setCurrentCamera(-1);
        m_page->setCurrentCamera(kId);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(useFreshRoot(m_root));
        m_pTask = openCamera(kId);
        QVERIFY(m_pTask);
        m_pTree = builtTree(kId, 0);
        QVERIFY(m_pTree);
        YVSMainFeatureWidget::instance()->setCurrentCamera(kId);
        // The current camera is set in the dock and in the common interface separately; both must
        // name the camera under test.
        COMMONINTERFACE::SetCurrentCameraId(kId);
        m_pView = COMMONINTERFACE::GetRenderWidget(kId);
        m_pView->resize(640, 480);
        m_pView->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pView));
        m_pView->AttachCamera();
        // The recorder is a member of this object, so cleanupTestCase() takes it off again before
        // the object goes.
        YVSOperateCameraThread::setListen(&m_operations);
    }
    void init()
    {
        // Offsets go to 0 before the sizes grow. With OffsetX still at 800, Width could be at most
        // 2448 - 800 = 1648 and the write of 2448 would be refused.
        QVERIFY(setRegion(
            {{"OffsetX", 0}, {"OffsetY", 0}, {"Width", 2448}, {"Height", 2048}, {"AutoFunctionAOIOffsetX", 0},
                {"AutoFunctionAOIOffsetY", 0}, {"AutoFunctionAOIWidth", 2448}, {"AutoFunctionAOIHeight", 2048}},
            true));
        newPage();
        // Cleared last, so a test sees only the operations it causes itself.
        m_operations.operations.clear();
    }
    void cleanup()
    {
        // Drawing ends through the page, which shows the camera tree's nodes again.
        const DrawRectMode mode = COMMONINTERFACE::GetDrawRectMode();
        // Committing the draw item a second time ends its drawing. It must be the item of the kind
        // being drawn, because the other kind is refused.
        if (mode != DrawRectMode::None)
            QVERIFY(commit(mode == DrawRectMode::Roi ? "Custom_ROIDraw" : "Custom_AOIDraw", 0));
        COMMONINTERFACE::SetDrawRectMode(DrawRectMode::None);
        m_page = nullptr;
    }
    void cleanupTestCase()
    {
        // No operation may reach the recorder once the teardown begins.
        YVSOperateCameraThread::setListen(nullptr);
        m_pTask->StopGrabbing();
        // The render view is removed while the camera is still open; closing comes after it.
        COMMONINTERFACE::RemoveRenderWidget(kId);
        closeCamera(kId);
        ClientShutdownFixture::shutDown();
    }

    // Follows one drawing from start to end without a rectangle being accepted: the rows swap in
    // both trees, survive a refresh, the AOI is refused meanwhile, and the second commit puts
    // everything back.
    void drawingROIShowsTheDrawItemsAndHidesTheNodesOnTheTreeTab()
    {
        for (const char* name : kROIDraw)
            QVERIFY2(!rowShown(m_page->treeView(), item(name)), name);
        QVERIFY(commit("Custom_ROIDraw", 0));
        QCOMPARE(COMMONINTERFACE::GetDrawRectMode(), DrawRectMode::Roi);
        // Kind 1 is the ROI, 2 the AOI, and -1 means that nothing is being drawn.
        QCOMPARE(m_page->pendingDrawKind(), 1);
        QVERIFY(static_cast<CTreeCustomDrawItemValue*>(item("Custom_ROIDraw")->value())->m_bDrawing);
        for (const char* name : kROIDraw)
            QVERIFY2(rowShown(m_page->treeView(), item(name)), name);
        for (const char* name : kROINodes) {
            QVERIFY2(!rowShown(m_page->treeView(), item(name)), name);
            // The camera's own tree hides the nodes too, so the ROI cannot be edited there while
            // it is being drawn.
            QVERIFY2(!rowShown(m_pTree->treeView(), m_pTree->findItem(name)), name);
        }
        // The preview shows its rectangle over the full image.
        QVERIFY(drawDialog()->isVisible());
        // Nothing has been dragged yet, so the draw items start from the camera's current region.
        QCOMPARE(valueOf("Custom_Width"), 2448);
        // A refresh of the camera's features does not bring the nodes back.
        m_pTree->refreshFeatures(0, QString(), 14, false);
        // Checking before the reader has finished would pass even if the refresh were about to
        // show the nodes again.
        QTRY_VERIFY(!m_pTree->fullReader()->isRunning());
        QVERIFY(!m_pTree->findItem("Width")->isVisible());

        // The other kind is refused while one is drawn.
        QVERIFY(!commit("Custom_AOIDraw", 0));
        // The refused commit must leave the running drawing as it was.
        QCOMPARE(COMMONINTERFACE::GetDrawRectMode(), DrawRectMode::Roi);

        // The draw item again ends the drawing, writing nothing.
        QVERIFY(commit("Custom_ROIDraw", 0));
        QCOMPARE(COMMONINTERFACE::GetDrawRectMode(), DrawRectMode::None);
        QCOMPARE(m_page->pendingDrawKind(), -1);
        QVERIFY(!drawDialog()->isVisible());
        for (const char* name : kROINodes)
            QVERIFY2(rowShown(m_pTree->treeView(), m_pTree->findItem(name)), name);
        QCOMPARE(cameraROI(), QList<qint64>({0, 0, 2448, 2048}));
        QVERIFY(m_operations.operations.isEmpty());
    }

    void thePreviewsAnswerWritesOnlyAnAcceptedRectangle_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QList<qint64>>("written");
        QTest::addColumn<QList<int>>("operations");
        // Accepting expects the dragged rectangle on the camera and operations 4 and then 3.
        // Cancelling expects the full image and no operation at all.
        QTest::newRow("accept") << true << QList<qint64>({400, 200, 1000, 800}) << QList<int>({4, 3});
        QTest::newRow("cancel") << false << QList<qint64>({0, 0, 2448, 2048}) << QList<int>();
    }
    void thePreviewsAnswerWritesOnlyAnAcceptedRectangle()
    {
        QFETCH(bool, accepted);
        QFETCH(QList<qint64>, written);
        QFETCH(QList<int>, operations);
        QVERIFY(commit("Custom_ROIDraw", 0));
        // Fits the image: 400 + 1000 = 1400 of 2448 across, 200 + 800 = 1000 of 2048 down.
        drag(400, 200, 1000, 800);
        QCOMPARE(valueOf("Custom_OffsetX"), 400);
        QCOMPARE(valueOf("Custom_Height"), 800);
        // Both answers end the drawing; only the accepted one may touch the camera.
        m_pView->GetPreviewWidget()->NotifyDrawRectResult(accepted);
        QCOMPARE(COMMONINTERFACE::GetDrawRectMode(), DrawRectMode::None);
        QCOMPARE(m_page->pendingDrawKind(), -1);
        QVERIFY(!static_cast<CTreeCustomDrawItemValue*>(item("Custom_ROIDraw")->value())->m_bDrawing);
        QCOMPARE(cameraROI(), written);
        QCOMPARE(m_operations.operations, operations);
        // Holds for both rows: after an accept acquisition runs again, after a cancel it was never
        // stopped.
        QVERIFY(m_pTask->IsGrabbing());
        // Index 2 is the width, 1000 or 2448. The camera already has it here, but the page's item
        // may follow later.
        QTRY_COMPARE(valueOf("Width"), written[2]);
        for (const char* name : kROINodes)
            QVERIFY2(rowShown(m_page->treeView(), item(name)), name);
        for (const char* name : kROIDraw)
            QVERIFY2(!rowShown(m_page->treeView(), item(name)), name);
    }

    void anAcceptRecordThroughTheHubWritesTheAOI()
    {
        QVERIFY(commit("Custom_AOIDraw", 0));
        QCOMPARE(COMMONINTERFACE::GetDrawRectMode(), DrawRectMode::Aoi);
        // The AOI has draw items of its own, so the dialog's rectangle must land in the Custom_AOI
        // items here.
        drag(800, 400, 640, 480);
        QCOMPARE(valueOf("Custom_AOIOffsetX"), 800);
        // What the preview's accept button sends.
        COMMONINTERFACE::SetDrawRectMode(DrawRectMode::None);
        // The record is built by hand and sent through the hub, where the accept test above calls
        // the preview's own method.
        StructDrawRectInfo info;
        info.bAccepted() = true;
        info.nKind() = 2;
        info.lCameraID() = kId;
        // The record names the camera and the preview it comes from, so it matches the view the
        // page is drawing in.
        info.pSender = m_pView->GetPreviewWidget();
        // The camera is read right after this call, so the page has to write the AOI before the
        // hub returns.
        YVSListenManager::instance()->notifyDrawRect(info);
        QCOMPARE(camera("AutoFunctionAOIOffsetX"), 800);
        QCOMPARE(camera("AutoFunctionAOIWidth"), 640);
        QCOMPARE(camera("AutoFunctionAOIHeight"), 480);
        // The AOI never stops acquisition.
        QVERIFY(m_operations.operations.isEmpty());
        QVERIFY(!drawDialog()->isVisible());
    }

    // Leaving the camera in the middle of a drawing counts as a cancel: the dragged rectangle is
    // dropped, the dialog closes and the nodes return.
    void switchingCameraWhileDrawingWritesNothing()
    {
        QVERIFY(commit("Custom_ROIDraw", 0));
        drag(400, 200, 1000, 800);
        m_page->setCurrentCamera(-1);
        QCOMPARE(COMMONINTERFACE::GetDrawRectMode(), DrawRectMode::None);
        QCOMPARE(m_page->pendingDrawKind(), -1);
        QVERIFY(!drawDialog()->isVisible());
        QCOMPARE(cameraROI(), QList<qint64>({0, 0, 2448, 2048}));
        QVERIFY(m_operations.operations.isEmpty());
        // The camera tree outlives the page's switch to no camera, so nodes left hidden there
        // would stay lost to the user.
        for (const char* name : kROINodes)
            QVERIFY2(m_pTree->findItem(name)->isVisible(), name);
        m_page->setCurrentCamera(kId);
        // Coming back to the camera must not resume the dropped drawing.
        QVERIFY(!static_cast<CTreeCustomDrawItemValue*>(item("Custom_ROIDraw")->value())->m_bDrawing);
        QVERIFY(!item("Custom_OffsetX")->isVisible());
    }

    void theCentreButtonCentresTheRectangle()
    {
        QVERIFY(commit("Custom_ROIDraw", 0));
        // Starts in the corner, so both offsets have to move for the centre to be reached.
        drag(0, 0, 200, 100);
        QCOMPARE(valueOf("Custom_Width"), 200);
        StructDrawRectInfo info;
        info.nKind() = 1;
        // Value 3 asks for centring. bAccepted() is not set here, and the drawing goes on
        // afterwards.
        info.nValue() = 3;
        info.lCameraID() = kId;
        info.pSender = m_pView->GetPreviewWidget();
        YVSListenManager::instance()->notifyDrawRect(info);
        // Increment 8 in the 2448-wide image, 2 in the 2048-high one.
        QCOMPARE(valueOf("Custom_OffsetX"), 1120);
        // (2048 - 100) / 2 = 974, already a multiple of 2.
        QCOMPARE(valueOf("Custom_OffsetY"), 974);
        int x = 0, y = 0, w = 0, h = 0;
        // The preview's rectangle has to follow the items, not just the rows in the tree.
        drawDialog()->cGetVirtualRect(x, y, w, h);
        QCOMPARE(QRect(x, y, w, h), QRect(1120, 974, 200, 100));
        // An increment of 0 counts as 1.
        intOf(item("Custom_OffsetX"))->m_nIncValue = 0;
        // Set on the value directly, past the model. (2448 - 201) / 2 is 1123 in whole numbers;
        // the increment of 8 would have given 1120.
        intOf(item("Custom_Width"))->m_nValue = 201;
        YVSListenManager::instance()->notifyDrawRect(info);
        QCOMPARE(valueOf("Custom_OffsetX"), 1123);
        // A rectangle wider than the image is cut to it.
        intOf(item("Custom_Width"))->m_nValue = 5000;
        // The width of 5000 becomes 2448, which leaves (2448 - 2448) / 2 = 0 for the offset.
        YVSListenManager::instance()->notifyDrawRect(info);
        QCOMPARE(valueOf("Custom_OffsetX"), 0);
        QCOMPARE(valueOf("Custom_Width"), 2448);
        // Centring only moves the drawn rectangle; nothing reaches the camera before an accept.
        QCOMPARE(cameraROI(), QList<qint64>({0, 0, 2448, 2048}));
    }

    // An offset and its size share the image's extent, so whatever one takes lowers the other's
    // maximum. This happens in the draw items alone.
    void editingADrawValueMovesItsPartnersMaximum()
    {
        QVERIFY(commit("Custom_ROIDraw", 0));
        QCOMPARE(maxOf("Custom_Width"), 2448);
        QVERIFY(commit("Custom_OffsetX", 100));
        QCOMPARE(valueOf("Custom_OffsetX"), 100);
        // 2448 - 100 = 2348.
        QCOMPARE(maxOf("Custom_Width"), 2348);
        QVERIFY(commit("Custom_Width", 1000));
        // 2448 - 1000 = 1448.
        QCOMPARE(maxOf("Custom_OffsetX"), 1448);
        QCOMPARE(cameraROI(), QList<qint64>({0, 0, 2448, 2048}));
    }

    void restoreMaxROIStopsWritesInOrderAndRestarts()
    {
        // Width comes first here: at the full 2448 there is no room for an offset, at 1024 it may
        // go up to 1424, so 800 is accepted.
        QVERIFY(setRegion({{"Width", 1024}, {"OffsetX", 800}}, true));
        // 2448 - 800 = 1648. The wait makes sure the page has seen the small region before the
        // restore starts.
        QTRY_COMPARE(maxOf("Width"), 1648);
        QVERIFY(commit("Custom_RecoverROI", 0));
        // Only offset before width gives this result, since the width cannot pass 1648 while the
        // offset is 800.
        QCOMPARE(cameraROI(), QList<qint64>({0, 0, 2448, 2048}));
        QCOMPARE(m_operations.operations, QList<int>({4, 3}));
        QVERIFY(m_pTask->IsGrabbing());
        // The camera is already restored; the page's items get their values through a later
        // refresh.
        QTRY_COMPARE(valueOf("Width"), 2448);
        QTRY_COMPARE(valueOf("OffsetX"), 0);
    }

    void restoringWhileDrawingResetsTheDrawnRectangle()
    {
        QVERIFY(setRegion({{"Width", 1024}, {"OffsetX", 800}}, true));
        QVERIFY(commit("Custom_ROIDraw", 0));
        // A rectangle unlike both the camera's region and the full image, so a reset can be told
        // from either.
        drag(8, 2, 512, 400);
        QVERIFY(commit("Custom_RecoverROI", 0));
        // Restoring does not end the drawing; it only gives it a new rectangle.
        QCOMPARE(COMMONINTERFACE::GetDrawRectMode(), DrawRectMode::Roi);
        QCOMPARE(cameraROI(), QList<qint64>({0, 0, 2448, 2048}));
        QCOMPARE(valueOf("Custom_OffsetX"), 0);
        // At the full width of 2448 no offset is left: 2448 - 2448 = 0.
        QCOMPARE(maxOf("Custom_OffsetX"), 0);
        QCOMPARE(valueOf("Custom_Width"), 2448);
        QCOMPARE(maxOf("Custom_Width"), 2448);
        QCOMPARE(valueOf("Custom_Height"), 2048);
        // The preview follows the reset rectangle.
        int x = 0, y = 0, w = 0, h = 0;
        drawDialog()->cGetVirtualRect(x, y, w, h);
        QCOMPARE(QRect(x, y, w, h), QRect(0, 0, 2448, 2048));
    }

    // Unlike the ROI, the AOI can be written while the camera grabs, so no operation may be
    // recorded.
    void restoreMaxAOINeverStopsAcquisition()
    {
        QVERIFY(setRegion({{"AutoFunctionAOIWidth", 1000}}, true));
        QVERIFY(commit("Custom_RecoverAOI", 0));
        QCOMPARE(camera("AutoFunctionAOIWidth"), 2448);
        QVERIFY(m_operations.operations.isEmpty());
        QVERIFY(m_pTask->IsGrabbing());
    }

    void aRefusedWriteFailsTheRestore()
    {
        // The AOI's width maximum does not follow its offset: maximum + offset is too wide.
        QVERIFY(setRegion({{"AutoFunctionAOIWidth", 1000}, {"AutoFunctionAOIOffsetX", 800}}, true));
        // One refused write is enough to make the whole commit report failure.
        QVERIFY(!commit("Custom_RecoverAOI", 0));
        QCOMPARE(camera("AutoFunctionAOIOffsetX"), 0);
        // The width was tried while the offset was still 800, so it keeps its old value although
        // the offset then went to 0.
        QCOMPARE(camera("AutoFunctionAOIWidth"), 1000);
        // The rest of the restore still happened: the offset is refreshed.
        QTRY_COMPARE(valueOf("AutoFunctionAOIOffsetX"), 0);
    }

    void aLineScanCameraHasNoDrawItemsAndRestoresDirectly()
    {
        QVERIFY(m_pTask->StopGrabbing() == 0);
        // The scan type is changed with acquisition stopped; setRegion() below starts it again.
        QVERIFY(m_pTask->GetNodeAccess().setEnum("DeviceScanType", 1));
        QVERIFY(setRegion({{"Width", 1024}, {"OffsetX", 800}}, true));
        // A page made now, for the scan type it sees at creation.
        auto own = std::make_unique<YVSImgProcessingFeature>(YVSMainFeatureWidget::instance());
        own->setCurrentCamera(kId);
        // item() and commit() now work on this page. It is gone before cleanup() runs, which is
        // fine because no drawing is active and cleanup() then does not use m_page.
        m_page = own.get();
        for (const char* name :
            {"Custom_ROIDraw", "Custom_OffsetX", "Custom_Width", "Custom_AOIDraw", "Custom_AOIOffsetX"})
            QVERIFY2(!item(name), name);
        // Restoring needs no preview, so its row remains when the draw rows are absent.
        QVERIFY(item("Custom_RecoverROI"));
        QVERIFY(commit("Custom_RecoverROI", 0));
        QCOMPARE(cameraROI(), QList<qint64>({0, 0, 2448, 2048}));
        // Stopped and started by the page itself, not through the operate-camera thread.
        QVERIFY(m_operations.operations.isEmpty());
        QVERIFY(m_pTask->IsGrabbing());
        // A growing frame count proves that images arrive again, which IsGrabbing() alone does
        // not.
        const unsigned nFrames = m_pTask->GetFrameCount();
        QTRY_VERIFY(m_pTask->GetFrameCount() > nFrames);
        // The camera is shared, so the scan type goes back to 0 for whatever runs next, again with
        // acquisition stopped.
        QVERIFY(m_pTask->StopGrabbing() == 0);
        QVERIFY(m_pTask->GetNodeAccess().setEnum("DeviceScanType", 0));
    }
};

// The class with Q_OBJECT is defined in a .cpp, so moc's output has to be included below or the
// program would not link.
NETNS_TEST_MAIN(tst_YVSImgProcessingDraw)
#include "tst_YVSImgProcessingDraw.moc"
