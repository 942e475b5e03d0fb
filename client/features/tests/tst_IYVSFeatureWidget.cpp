// The feature panel base with a panel of the test's own over the virtual camera:
// camera switching and its hooks, removal of borrowed items, lookups and names.
#include "ClientShutdownFixture.h"
#include "NetnsProcess.h"
#include "TestFeaturePanel.h"

#include "QLocalCfg.h"
#include "TestRoot.h"
#include "YVSInterface.h"
#include "YVSPropertyTreeDelegate.h"
#include "YVSPropertyTreeModel.h"
#include "ZYQCustomPushButton.h"

#include <QThreadPool>
#include <QTest>

// Drives the feature panel base through TestFeaturePanel, which records each hook it receives in a
// string list. Setting a camera builds or reuses that camera's item tree and hands its root to the
// tree view, and removing a camera drops the tree again. An item can sit in several trees at once,
// with a separate parent and row for each panel kind, so the number given to a panel's constructor
// is also the one passed to parentItem() and row(). Lookups, hidden rows, editors and display
// names are checked on the trees built this way.
class tst_IYVSFeatureWidget : public QObject
{
    Q_OBJECT

    TestRoot m_root;

private slots:
    void initTestCase()
    {
        // The global pool queues tasks once its thread limit is reached. The limit is
        // process-wide, so it is raised before any panel exists.
        QThreadPool::globalInstance()->setMaxThreadCount(200);
        QVERIFY(m_root.isValid());
        QVERIFY(QLocalCfg::GetInstance());
    }
    void cleanupTestCase() { ClientShutdownFixture::shutDown(); }

    void switchingCamerasRunsTheHooksInOrder()
    {
        TestFeaturePanel panel(1);
        // Looking a name up for a camera without a tree returns null and must not build one, hence
        // the empty hook list after it.
        QVERIFY(!panel.findItem("Width", nullptr, 5));
        QVERIFY(panel.hooks.isEmpty());
        QVERIFY(!panel.hasCameraItems(5));

        panel.setCurrentCamera(5);
        QCOMPARE(panel.hooks, QStringList({"build", "created", "refresh"}));
        YVSPropertyTreeItem* pRoot = panel.itemsFor(5, false);
        QVERIFY(pRoot);
        QCOMPARE(panel.treeView()->rootItem(), pRoot);
        QCOMPARE(panel.treeView()->cameraId(), 5L);
        // Top-level rows start expanded, and the value column of Width already carries its editor
        // widget.
        QVERIFY(panel.treeView()->isExpanded(panel.treeView()->propertyModel()->indexForItem(pRoot->child(0))));
        QVERIFY(
            panel.treeView()->indexWidget(panel.treeView()->propertyModel()->indexForItem(panel.findItem("Width"), 1)));

        panel.hooks.clear();
        // Setting the camera that is already shown is a no-op: no hook runs, not even a refresh.
        panel.setCurrentCamera(5);
        QVERIFY(panel.hooks.isEmpty());
        panel.setCurrentCamera(6);
        panel.setCurrentCamera(5);
        // Camera 6 is new and runs the three building hooks. Camera 5 still has its tree, so
        // "reused" replaces "build" and "created", and only the refresh follows.
        QCOMPARE(panel.hooks, QStringList({"build", "created", "refresh", "reused", "refresh"}));
        // An id of -1 means the current camera, here 5. Getting the same root back also shows that
        // the tree was kept and not rebuilt.
        QCOMPARE(panel.itemsFor(-1, false), pRoot);

        // Removing a camera not shown leaves the view alone; the shown one empties it.
        panel.removeCamera(6);
        QCOMPARE(panel.treeView()->rootItem(), pRoot);
        QVERIFY(!panel.hasCameraItems(6));
        panel.removeCamera(5);
        QVERIFY(!panel.treeView()->rootItem());
        QCOMPARE(panel.currentCamera(), -1);
    }

    void hiddenRowsAreAppliedOnTheSwitch()
    {
        TestFeaturePanel panel(2);
        // The names are set before the switch because the switch is what applies them to the view.
        panel.hidden << "Width"
                     << "Gain";
        panel.setCurrentCamera(5);
        YVSFeatureTreeView* pView = panel.treeView();
        YVSPropertyTreeItem* pWidth = panel.findItem("Width");
        YVSPropertyTreeItem* pCategory = pWidth->parentItem(2);
        const QModelIndex parent = pView->propertyModel()->indexForItem(pCategory);
        // Hidden state belongs to the view and is keyed by row and parent index, so both are taken
        // from the items' places in this kind of tree.
        QVERIFY(pView->isRowHidden(pWidth->row(2), parent));
        QVERIFY(!pView->isRowHidden(panel.findItem("PixelFormat")->row(2), parent));
        // Showing a hidden own row later reaches the view as a report.
        pWidth->setVisible(true, -1);
        QVERIFY(!pView->isRowHidden(pWidth->row(2), parent));

        // Clearing deletes the rows below the root and keeps the root shown.
        YVSPropertyTreeItem* pRoot = pView->rootItem();
        // pWidth and pCategory lie below the root, so neither pointer may be used after this call.
        pView->clearItems();
        QCOMPARE(pRoot->childCount(), 0);
        QCOMPARE(pView->propertyModel()->rowCount(), 0);
        QCOMPARE(pView->rootItem(), pRoot);
        panel.removeCamera(5);
    }

    void aNullTreeIsRemembered()
    {
        TestFeaturePanel panel(2);
        // A build that returns null still leaves an entry for the camera. The current camera stays
        // -1, yet the second switch takes the "reused" path and "build" is counted once. Only
        // removeCamera() forgets the entry.
        panel.buildNothing = true;
        panel.setCurrentCamera(8);
        QCOMPARE(panel.currentCamera(), -1);
        QVERIFY(panel.hasCameraItems(8));
        panel.setCurrentCamera(8);
        QCOMPARE(panel.hooks.filter("build").size(), 1);
        QVERIFY(panel.hooks.contains("reused"));
        panel.removeCamera(8);
        QVERIFY(!panel.hasCameraItems(8));
    }

    void removingACameraDetachesBorrowedItems()
    {
        // The camera's side: a kind-0 panel over the virtual camera owns the items.
        TestFeaturePanel tree(0);
        QVERIFY(tree.openCamera());
        // Starts from 320 so that the 288 written at the end is a visible change on the camera.
        QVERIFY(tree.task()->GetNodeAccess().setInteger("Width", 320));
        tree.setCurrentCamera(5);
        YVSPropertyTreeItem* pWidth = tree.findItem("Width");
        QVERIFY(pWidth);
        pWidth->setCameraFeature(true);

        // Declared after the owning tree and therefore destroyed before it, so the page never
        // outlives the items it borrows.
        TestFeaturePanel page(3);
        page.borrowed << pWidth;
        page.setCurrentCamera(5);
        // The borrowed item gets a parent under kind 3, next to the one it has under kind 0 in its
        // own tree.
        QCOMPARE(pWidth->parentItem(3)->value()->m_strName, QString("Custom_Acquisition"));
        QVERIFY(page.treeView()->indexWidget(page.treeView()->propertyModel()->indexForItem(pWidth, 1)));

        page.removeCamera(5);
        // Only the kind-3 link is cut. The item itself must survive, since the kind-0 tree still
        // owns it and finds the same pointer.
        QVERIFY(!pWidth->parentItem(3));
        QCOMPARE(tree.findItem("Width"), pWidth);
        // The tree's editor still writes the camera.
        YVSPropertyTreeModel* pModel = tree.treeView()->propertyModel();
        QVERIFY(pModel->setData(pModel->indexForItem(pWidth, 1), qint64(288), Qt::EditRole));
        _YVCC_INTVALUE_EX_T v{};
        QVERIFY(tree.task()->GetNodeAccess().getInteger("Width", &v));
        QCOMPARE(v.nCurValue, int64_t(288));
        tree.removeCamera(5);
    }

    void findItemIsDepthFirst()
    {
        TestFeaturePanel panel(1);
        YVSPropertyTreeItem root;
        auto* pA = new YVSPropertyTreeItem(&root, 1);
        auto* pA1 = new YVSPropertyTreeItem(pA, 1);
        auto* pDeep = new YVSPropertyTreeItem(pA1, 1);
        pDeep->value()->setName("X");
        auto* pB = new YVSPropertyTreeItem(&root, 1);
        auto* pShallow = new YVSPropertyTreeItem(pB, 1);
        pShallow->value()->setName("X");
        // The starting item has the wanted name as well, yet the search returns a descendant: the
        // start is not itself a candidate.
        root.value()->setName("X");
        // pDeep is three levels down and pShallow two, so a breadth-first search would return
        // pShallow. Depth first finishes the branch of pA before it looks at pB.
        QCOMPARE(panel.findItem("X", &root), pDeep);
        QCOMPARE(panel.findItem("X", pB), pShallow);
        QVERIFY(!panel.findItem("Y", &root));
        // addItem without a camera tree shares nothing.
        QVERIFY(!panel.addItem(false, &root, "Width", nullptr));
    }

    void refreshViewNamesFollowTheInterfaceLanguage()
    {
        TestFeaturePanel panel(1);
        panel.setCurrentCamera(5);
        YVSPropertyTreeItem* pCategory = panel.findItem("Custom_Acquisition");
        YVSPropertyTreeItem* pOwn = panel.findItem("Custom_Own");
        // Sets the Chinese name by hand, so the check after the switch can tell whether the
        // refresh overwrote it.
        pOwn->value()->m_strDisplayNameCn = QString::fromUtf8("自有");
        YVSPropertyTreeModel* pModel = panel.treeView()->propertyModel();
        auto* pButton = qobject_cast<ZYQCustomPushButton*>(
            panel.treeView()->indexWidget(pModel->indexForItem(panel.findItem("GevTimestampControlLatch"), 1)));
        QVERIFY(pButton);
        QCOMPARE(pButton->text(), QString("Execute"));

        YVSInterface::setLanguage("CH");
        QEvent change(QEvent::LanguageChange);
        // sendEvent() delivers at once, so names and button text can be checked without running
        // the event loop.
        QCoreApplication::sendEvent(&panel, &change);
        QCOMPARE(pModel->data(pModel->indexForItem(pCategory), Qt::DisplayRole).toString(), QString::fromUtf8("采集"));
        // An own item without an entry keeps its Chinese name.
        QCOMPARE(pModel->data(pModel->indexForItem(pOwn), Qt::DisplayRole).toString(), QString::fromUtf8("自有"));
        QCOMPARE(pButton->text(), QString::fromUtf8("执行"));
        // The interface language is process-wide, so it goes back to ENG for whatever runs next.
        YVSInterface::setLanguage("ENG");

        // The panel passes the setting on to the delegate of its tree view.
        panel.setEditingAllowed(false);
        QVERIFY(!panel.treeView()->propertyDelegate()->isEditingAllowed());
        panel.removeCamera(5);
    }
};

NETNS_TEST_MAIN(tst_IYVSFeatureWidget)
#include "tst_IYVSFeatureWidget.moc"
