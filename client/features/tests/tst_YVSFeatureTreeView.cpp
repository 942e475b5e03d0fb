// The feature tree view: queued reports from other threads, reports for other
// cameras, row visibility, the filter, fixed height, favourite drops and editors.
#include "ClientShutdownFixture.h"
#include "NetnsProcess.h"
#include "TestFeaturePanel.h"

#include "QLocalCfg.h"
#include "TestRoot.h"
#include "YVSPropertyTreeDelegate.h"
#include "YVSPropertyTreeModel.h"

#include <QDragMoveEvent>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QThread>
#include <QTest>

// Drives a YVSFeatureTreeView through a test panel and a small hand-built item tree, then checks
// what reaches the rows, the editors and the panel's hooks. The Tree helper builds the items,
// hands their root to the view as camera 7 and opens the editors. Tests then change items or send
// drag and wheel events and read the outcome from the view or from panel.hooks. Each test declares
// its panel before its items, because the view belongs to the panel and has to let go of the root
// while both still exist.
Q_DECLARE_METATYPE(YVSPropertyTreeItem*)

namespace {

// root -> "Cat" -> ("Sub" -> "Gain", "Width"), "Favs" first when asked.
struct Tree {
    explicit Tree(TestFeaturePanel& panel, bool bFavorites = false)
        : view(panel.treeView())
    {
        if (bFavorites) {
            favorites = item(&root, "Favs", YVSPropertyTreeItem::KindFavorites);
            // The names "Gain" and "Width" each occur twice in this variant, once as a favourite
            // and once as a feature, so tests go by the item pointers and not by name.
            favorite = item(favorites, "Gain", YVSPropertyTreeItem::KindFavorite);
            favorite->setType("Integer");
            second = item(favorites, "Width", YVSPropertyTreeItem::KindFavorite);
        }
        category = item(&root, "Cat", YVSPropertyTreeItem::KindCategory);
        sub = item(category, "Sub", YVSPropertyTreeItem::KindCategory);
        gain = item(sub, "Gain", YVSPropertyTreeItem::KindFeature);
        gain->setType("Integer");
        width = item(category, "Width", YVSPropertyTreeItem::KindFeature);
        width->setType("Integer");
        // Reports count as coming from this view's camera only when they carry 7; the tests use 6
        // and -1 as the ones that don't match.
        view->setRootItem(7, &root);
        // Has to follow setRootItem: an editor can only be placed on an index that the model
        // already knows.
        view->openEditors(&root, false);
    }
    // The destructor body runs before the members go, so the view drops its pointer to root while
    // root still exists. This also needs the panel to outlive the Tree, hence the panel is
    // declared first in each test.
    ~Tree() { view->setRootItem(-1, nullptr); }

    YVSPropertyTreeItem* item(YVSPropertyTreeItem* pParent, const QString& strName, int nKind)
    {
        auto* pItem = new YVSPropertyTreeItem(pParent, 0);
        pItem->value()->setName(strName);
        pItem->value()->m_strDisplayName = strName;
        pItem->setItemKind(nKind);
        pItem->setReadOnly(false);
        // Makes the view a listener of the item. Without this, calls such as setVisible or
        // updateEditorData on the item would have no view to report to.
        pItem->addNotify(view);
        return pItem;
    }
    QModelIndex index(YVSPropertyTreeItem* pItem, int nColumn = 0) const
    {
        return view->propertyModel()->indexForItem(pItem, nColumn);
    }
    bool hidden(YVSPropertyTreeItem* pItem) const
    {
        // Asks only about the item's own row. A leaf under a hidden category still counts as not
        // hidden here, so tests check the ancestors separately.
        return view->isRowHidden(pItem->row(0), index(pItem->parentItem(0)));
    }

    YVSFeatureTreeView* view;
    YVSPropertyTreeItem root;
    YVSPropertyTreeItem* favorites = nullptr;
    YVSPropertyTreeItem* favorite = nullptr;
    YVSPropertyTreeItem* second = nullptr;
    YVSPropertyTreeItem* category = nullptr;
    YVSPropertyTreeItem* sub = nullptr;
    YVSPropertyTreeItem* gain = nullptr;
    YVSPropertyTreeItem* width = nullptr;
};

} // namespace

// The temporary root is the only state the tests share; panels, items and hook lists are built
// anew in each one.
class tst_YVSFeatureTreeView : public QObject
{
    Q_OBJECT

    TestRoot m_root;

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY(QLocalCfg::GetInstance());
    }
    void cleanupTestCase() { ClientShutdownFixture::shutDown(); }

    void reportsFromAWorkerArriveQueued()
    {
        TestFeaturePanel panel(0);
        Tree t(panel);
        QThread* pWorker = QThread::create([&] {
            t.width->updateEditorData(7, 2, false);
            // Sent from the same worker, but for camera 6 while the view shows 7, so no
            // "data:Gain" may ever follow "data:Width".
            t.gain->updateEditorData(6, 2, false);
        });
        pWorker->start();
        // Blocks the main thread without running its event loop. A hook already recorded after
        // this wait would therefore have been called straight from the worker, which is what the
        // empty list rules out.
        QVERIFY(pWorker->wait(30000));
        delete pWorker;
        QVERIFY(panel.hooks.isEmpty());
        QTRY_COMPARE(panel.hooks, QStringList({"data:Width"}));
        // The other camera's report was dropped.
        QCoreApplication::processEvents();
        QCOMPARE(panel.hooks, QStringList({"data:Width"}));
        // Type 1 refreshes the editor without telling the panel.
        panel.hooks.clear();
        t.width->updateEditorData(7, 1, false);
        QVERIFY(panel.hooks.isEmpty());
    }

    // Cat holds Sub and Width, and Sub holds only Gain. Hiding Width leaves Gain to keep Cat open;
    // hiding Gain then empties Sub and, through it, Cat. Showing Gain again brings both ancestors
    // back although Width stays hidden.
    void hidingTheLastLeafHidesItsAncestors()
    {
        TestFeaturePanel panel(0);
        Tree t(panel);
        t.width->setVisible(false, 7);
        QVERIFY(t.hidden(t.width));
        QVERIFY(!t.hidden(t.category));
        t.gain->setVisible(false, 7);
        QVERIFY(t.hidden(t.sub));
        QVERIFY(t.hidden(t.category));
        // The hooks name only the leaves that were reported; the rows of Sub and Cat change
        // without a hook of their own.
        QCOMPARE(panel.hooks, QStringList({"visible:Width", "visible:Gain"}));
        t.gain->setVisible(true, 7);
        QVERIFY(!t.hidden(t.sub));
        QVERIFY(!t.hidden(t.category));

        // Camera features ignore reports for another camera, and -1.
        panel.hooks.clear();
        // At this point Gain is shown and Width is hidden, so both reports ask for the opposite of
        // the current state and would be noticed if they got through.
        t.gain->setVisible(false, 6);
        t.width->setVisible(true, -1);
        QVERIFY(!t.hidden(t.gain));
        QVERIFY(t.hidden(t.width));
        QVERIFY(panel.hooks.isEmpty());
        // The panel's own items pass whatever the camera.
        t.width->setCameraFeature(false);
        // Width is still hidden from before, so the first report changes nothing to see; it is the
        // second one that must pass with -1 and show the row.
        t.width->setVisible(false, -1);
        t.width->setVisible(true, -1);
        QVERIFY(!t.hidden(t.width));
    }

    void filterExpandsMatchesAndHoldsHiddenLeaves()
    {
        TestFeaturePanel panel(0);
        Tree t(panel);
        // Starts with the branches closed, so that the expanded rows below can only be the
        // filter's doing.
        t.view->collapseAll();
        QVERIFY(t.view->setFilterText("gai"));
        QVERIFY(t.view->isExpanded(t.index(t.category)));
        QVERIFY(t.view->isExpanded(t.index(t.sub)));
        QVERIFY(t.hidden(t.width));
        QVERIFY(!t.hidden(t.gain));
        // A report that would show a non-matching leaf keeps it hidden.
        t.width->setVisible(false, 7);
        t.width->setVisible(true, 7);
        QVERIFY(t.hidden(t.width));
        QVERIFY(!t.view->setFilterText("nothing"));
        QVERIFY(t.hidden(t.category));
        QVERIFY(t.view->setFilterText(""));
        // The last report asked for Width to be shown. The filter only held that back, so the row
        // returns once the filter is lifted.
        QVERIFY(!t.hidden(t.width));
    }

    void fixedHeightFollowsTheRows()
    {
        TestFeaturePanel panel(3);
        YVSFeatureTreeView* pView = panel.treeView();
        YVSPropertyTreeItem root;
        auto* pCategory = new YVSPropertyTreeItem(&root, 3);
        new YVSPropertyTreeItem(pCategory, 3);
        new YVSPropertyTreeItem(pCategory, 3);
        (new YVSPropertyTreeItem(pCategory, 3))->setType("CustomTagNameCCM");
        pView->setFixedHeightMode();
        pView->setRootItem(7, &root);
        pView->expandAll();
        QCOMPARE(pView->contentHeight(), 242);
        // contentHeight is right at once, while the widget's own height is given time to follow
        // through the event loop.
        QTRY_COMPARE(pView->height(), 242);
        pView->collapseAll();
        // Only the category row is left, at 38, so the three child rows made up the other 204 of
        // the 242.
        QCOMPARE(pView->contentHeight(), 38);
        QTRY_COMPARE(pView->height(), 38);

        // An event starts out accepted, so the check below passes only if the receiver gives the
        // wheel step up. At its fixed height the view has nothing to scroll, and the step is left
        // for whatever surrounds it.
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(pView->viewport(), &wheel);
        QVERIFY(!wheel.isAccepted());
        // root is a local declared after the panel and is destroyed before it, so the view must
        // release it here.
        pView->setRootItem(-1, nullptr);
    }

    void favouriteDrops()
    {
        TestFeaturePanel panel(0);
        Tree t(panel, true);
        // The events below are aimed through visualRect, which needs a laid-out view with room for
        // the rows; hence the size, the show and the wait for exposure.
        panel.resize(400, 600);
        panel.treeView()->resize(400, 600);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // Kept in this scope because the drag events further down hold only a pointer to it.
        std::unique_ptr<QMimeData> pData(t.view->propertyModel()->mimeData({t.index(t.favorite)}));
        QVERIFY(pData);
        QVERIFY(!t.view->canDropFavorite(t.index(t.favorites), pData.get()));
        // The rows run Favs, Gain, Width, Cat. Cat is no favourite, but it is the row right below
        // the last one and so can mark the end of the group; the feature Width inside Cat can't.
        QVERIFY(t.view->canDropFavorite(t.index(t.category), pData.get()));
        QVERIFY(t.view->canDropFavorite(t.index(t.second), pData.get()));
        QVERIFY(!t.view->canDropFavorite(t.index(t.width), pData.get()));
        QMimeData other;
        // The same target was accepted just above, so here it is the missing favourite data that
        // leads to the refusal.
        QVERIFY(!t.view->canDropFavorite(t.index(t.second), &other));

        // The number resolves only among this view's favourites, for a drag that started here.
        QCOMPARE(t.view->draggedFavorite(pData.get(), t.view), t.favorite);
        QVERIFY(!t.view->draggedFavorite(pData.get(), nullptr));
        TestFeaturePanel otherPanel(0);
        QVERIFY(!t.view->draggedFavorite(pData.get(), otherPanel.treeView()));
        QMimeData forged;
        // A real serial number, but that of the Gain feature and not of a favourite, so a matching
        // source view alone is not enough.
        forged.setData("MoveFavoriteItem", QByteArray::number(t.gain->serialNumber()));
        QVERIFY(!t.view->draggedFavorite(&forged, t.view));
        forged.setData("MoveFavoriteItem", "0x1234");
        QVERIFY(!t.view->draggedFavorite(&forged, t.view));

        // Hovering marks the row below the category; the category's own row is refused.
        const QPoint onCategory = t.view->visualRect(t.index(t.category)).center();
        QDragEnterEvent enter(onCategory, Qt::CopyAction, pData.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(t.view->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QCOMPARE(t.view->propertyDelegate()->dropTarget(), t.category);
        QDragMoveEvent move(onCategory, Qt::CopyAction, pData.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(t.view->viewport(), &move);
        QVERIFY(move.isAccepted());
        QCOMPARE(t.view->propertyDelegate()->dropTarget(), t.category);
        const QPoint onFavorites = t.view->visualRect(t.index(t.favorites)).center();
        QDragMoveEvent refused(onFavorites, Qt::CopyAction, pData.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(t.view->viewport(), &refused);
        QVERIFY(!refused.isAccepted());
        // The refusal must also clear the mark that the move before it left on Cat.
        QVERIFY(!t.view->propertyDelegate()->dropTarget());
        // A drop without a drag of this view moves nothing.
        QDropEvent drop(onCategory, Qt::CopyAction, pData.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(t.view->viewport(), &drop);
        QVERIFY(!drop.isAccepted());
        // The events are made by hand with no drag running, so they have no source, the same case
        // as the nullptr check above. The favourite therefore keeps its place as first child.
        QCOMPARE(t.favorites->child(0), t.favorite);
    }

    void recreationGivesANewEditor()
    {
        TestFeaturePanel panel(0);
        Tree t(panel);
        // Column 1 carries the editors. The QPointer turns null when the old widget is deleted,
        // which the last check of this test waits for.
        QPointer<QWidget> pOld = t.view->indexWidget(t.index(t.width, 1));
        QVERIFY(pOld);
        t.width->updateEditorData(7, -1, true);
        QWidget* pNew = t.view->indexWidget(t.index(t.width, 1));
        QVERIFY(pNew);
        // The new editor is in place as soon as the report returns, while the old one may live on
        // until the event loop deletes it.
        QVERIFY(pNew != pOld.data());
        QTRY_VERIFY(!pOld);
    }

    // The view listens to both Gain and the favourite linked to it, since Tree::item registers it
    // on each. One report on Gain therefore arrives once for Gain and twice for the favourite, and
    // the panel hears all three.
    void specialInfoReachesASharedListenerThreeTimes()
    {
        TestFeaturePanel panel(0);
        Tree t(panel, true);
        t.gain->setLinkedItem(t.favorite);
        QSignalSpy spy(t.view, &YVSFeatureTreeView::sigUpdateSpecialInfo);
        t.gain->updateSpecialInfo(0, 7);
        QCOMPARE(spy.size(), 3);
        // Reading the item back out of the recorded argument needs YVSPropertyTreeItem* as a
        // declared metatype, hence the macro at the top.
        QCOMPARE(spy.at(0).at(1).value<YVSPropertyTreeItem*>(), t.gain);
        QCOMPARE(spy.at(1).at(1).value<YVSPropertyTreeItem*>(), t.favorite);
        QCOMPARE(spy.at(2).at(1).value<YVSPropertyTreeItem*>(), t.favorite);
        QCOMPARE(panel.hooks.filter("special:").size(), 3);
    }
};

NETNS_TEST_MAIN(tst_YVSFeatureTreeView)
#include "tst_YVSFeatureTreeView.moc"
