// The camera's feature tree over the virtual camera: building, the reference
// maps, the reader passes and their scheduling.
#include "NetnsProcess.h"
#include "ClientShutdownFixture.h"
#include "FeatureTreeFixture.h"

#include "CTreeFloatItemValue.h"
#include "CTreeItemValue.h"
#include "QGetFeaturesThread.h"
#include "QLocalCfg.h"
#include "TestRoot.h"
#include "YVSFeatureTreeView.h"
#include "YVSPropertyTreeItem.h"
#include "YVSPropertyTreeModel.h"

#include <QSignalSpy>
#include <QThreadPool>
#include <QTimer>
#include <QTest>
#include <QThread>

#include <atomic>

using namespace FeatureTreeFixture;

// Drives one camera's feature tree through its view, its full and partial reader threads and its
// polling timer, then checks items, reference maps and row visibility. Tests that need a camera
// open kId themselves, and cleanup() closes it again. Most take a finished tree from builtTree();
// those that watch the first pass take the bare tree from the main widget, connect to its signals,
// and then call buildFeatureTree(). Readers run in threads of their own, so values that depend on
// a pass are awaited with the QTRY macros instead of being compared at once.
class tst_YVSFeatureTree : public QObject
{
    Q_OBJECT

    TestRoot m_root;
    static constexpr int kId = 41;

    // Hides the fixture's function of the same name, so the call has to be qualified: the plain
    // name would find this one-argument member and not compile.
    static YVSFeatureTree* builtTree(int nRole = 0) { return FeatureTreeFixture::builtTree(kId, nRole); }
    // Keeps the child order, so comparing the list checks the order of the rows as well as their
    // names.
    static QStringList childNames(YVSPropertyTreeItem* pItem)
    {
        QStringList names;
        for (int i = 0; i < pItem->childCount(); ++i)
            names << pItem->child(i)->value()->m_strName;
        return names;
    }
    // Counts direct children only, and uses the child's position as the row number in the view;
    // the two have to stay in step.
    static int visibleChildren(YVSFeatureTreeView* pView, YVSPropertyTreeItem* pItem)
    {
        const QModelIndex parent = pView->propertyModel()->indexForItem(pItem);
        int n = 0;
        for (int i = 0; i < pItem->childCount(); ++i)
            n += pView->isRowHidden(i, parent) ? 0 : 1;
        return n;
    }

private slots:
    void initTestCase() { QVERIFY(useFreshRoot(m_root)); }
    // theUserLevelChoosesTheRows changes this shared setting. Resetting it here keeps a test that
    // stopped halfway, say at level 2, from hiding rows in the next one.
    void init() { QLocalCfg::GetInstance()->SetUserLevel(0); }
    // A failed QVERIFY returns from the test at once, so the camera is closed here and not at the
    // end of each test.
    void cleanup() { closeCamera(kId); }
    void cleanupTestCase() { ClientShutdownFixture::shutDown(); }

    // Calls the static decision functions directly, so neither a camera nor a thread is involved.
    void prepareTaskIsOneTableOfTheRunningAndTheNewMode()
    {
        using T = QGetFeaturesThread;
        // The order of the pair matters: 3 asked for while 0 runs is refused, but 0 asked for
        // while 3 runs gives Abort. Equal modes have no common answer either: 0 and 3 refuse, 1
        // waits, 2 aborts. The last row takes a running mode outside 0 to 3.
        const struct {
            int running, next;
            T::Outcome outcome;
        } cases[] = {{0, 0, T::Refuse}, {0, 3, T::Refuse}, {0, 1, T::WaitForEnd}, {0, 2, T::WaitForEnd},
            {1, 1, T::WaitForEnd}, {1, 0, T::WaitForEnd}, {2, 2, T::Abort}, {2, 1, T::WaitForEnd}, {3, 3, T::Refuse},
            {3, 0, T::Abort}, {3, 1, T::Abort}, {7, 0, T::Abort}};
        for (const auto& c : cases)
            QCOMPARE(int(T::taskOutcome(c.running, c.next)), int(c.outcome));
        // A higher level shows less: Beginner is visible up to 2, Expert up to 1, and Guru is
        // already hidden at 1. An empty visibility hides nothing, even at 9.
        QVERIFY(T::isVisibleAtLevel(QString(), 9));
        QVERIFY(T::isVisibleAtLevel("Beginner", 2));
        QVERIFY(!T::isVisibleAtLevel("Beginner", 3));
        QVERIFY(T::isVisibleAtLevel("Expert", 1));
        QVERIFY(!T::isVisibleAtLevel("Expert", 2));
        QVERIFY(!T::isVisibleAtLevel("Guru", 1));
        QVERIFY(!T::isVisibleAtLevel("Invisible", 0));
        // Names match by exact case. The lower-case word is hidden even at level 0, unlike the
        // empty string above.
        QVERIFY(!T::isVisibleAtLevel("beginner", 0));
    }

    void buildingGivesFavoritesThenTheRootCategories()
    {
        QVERIFY(openCamera(kId));
        YVSFeatureTree* pTree = builtTree();
        QVERIFY(pTree);
        YVSPropertyTreeItem* pRoot = pTree->rootItem();
        // Favourites plus twelve categories make 13 rows, the same 13 that level 0 shows in
        // theUserLevelChoosesTheRows.
        const QStringList expected = {"YVSCustom_Favorites", "DeviceControl", "ImageFormatControl",
            "AcquisitionControl", "AnalogControl", "ColorTransformationControl", "LUTControl", "DigitalIOControl",
            "ChunkDataControl", "EventControl", "UserSetControl", "FileAccessControl", "TransportLayerControl"};
        QCOMPARE(childNames(pRoot), expected);
        QCOMPARE(pRoot->child(0)->value()->m_strDisplayName, QString("Favorites"));
        QCOMPARE(pRoot->child(0)->itemKind(), int(YVSPropertyTreeItem::KindFavorites));
        QCOMPARE(pRoot->child(1)->type(), QString("Category"));
        QCOMPARE(pRoot->child(1)->itemKind(), int(YVSPropertyTreeItem::KindCategory));
        YVSPropertyTreeItem* pGain = pTree->findItem("Gain");
        QVERIFY(pGain);
        QCOMPARE(pGain->type(), QString("Float"));
        QCOMPARE(pGain->itemKind(), int(YVSPropertyTreeItem::KindFeature));
        // The chunk selector's entry named "Gain" does not replace the feature's element.
        QCOMPARE(pTree->elements().value("Gain").tagName(), QString("Float"));
        // Maps a feature to the category that lists it.
        QCOMPARE(pTree->categories().value("Gain"), QString("AnalogControl"));
        // The name list holds categories too, and starts with the first real one, not with the
        // favourites row.
        QCOMPARE(pTree->featureNames().first(), QString("DeviceControl"));

        // A second build must neither double the 13 rows nor replace the root item, since pointers
        // to it, like pRoot here, stay in use.
        const int nItems = pRoot->childCount();
        pTree->buildFeatureTree(0);
        QCOMPARE(pRoot->childCount(), nItems);
        QCOMPARE(pTree->rootItem(), pRoot);
    }

    void writesInvalidateTheirNeighbours()
    {
        QVERIFY(openCamera(kId));
        YVSFeatureTree* pTree = builtTree();
        QVERIFY(pTree);
        QVERIFY(pTree->invalidatedFeatures("AcquisitionStop").contains("AcquisitionStart"));
        QVERIFY(pTree->invalidatedFeatures("AcquisitionStart").contains("AcquisitionStop"));
        // Both lists must hold both names, so a written packet size is itself among the features
        // to read again.
        for (const char* size : {"GevSCPSPacketSize", "DeviceStreamChannelPacketSize"}) {
            const QStringList list = pTree->invalidatedFeatures(size);
            QVERIFY(list.contains("GevSCPSPacketSize"));
            QVERIFY(list.contains("DeviceStreamChannelPacketSize"));
        }
        // Changing the selector changes what the selected features mean, so they all have to be
        // read again after it is written.
        const QStringList trigger = pTree->invalidatedFeatures("TriggerSelector");
        for (const char* selected : {"TriggerMode", "TriggerSource", "TriggerActivation", "TriggerDelay"})
            QVERIFY2(trigger.contains(selected), selected);
        // The selector belongs to its own list, but once, not again for each feature it selects.
        QCOMPARE(trigger.count("TriggerSelector"), 1);
        QVERIFY(pTree->noCacheFeatures().contains("ExposureTime"));
        QVERIFY(pTree->isNoCache("ExposureTime"));
        QVERIFY(!pTree->isNoCache("DeviceVendorName"));
    }

    void theFirstPassFillsTheItems()
    {
        QVERIFY(openCamera(kId));
        // The tree is taken unbuilt, so that the spy is connected before the pass that sends the
        // signal can start.
        YVSFeatureTree* pTree = YVSMainFeatureWidget::instance()->featureTree(kId);
        QSignalSpy first(pTree, &YVSFeatureTree::SigFirstEndUpdateFeature);
        pTree->buildFeatureTree(0);
        // Reading every feature can outlast the macro's default of five seconds, hence 30.
        QTRY_COMPARE_WITH_TIMEOUT(first.count(), 1, 30000);
        QCOMPARE(first.at(0).at(0).toLongLong(), qint64(kId));
        QVERIFY(pTree->pollingTimer()->isActive());

        // The cast gives null if the item was built with another value class, which the next check
        // catches.
        auto* pGain = dynamic_cast<CTreeFloatItemValue*>(pTree->findItem("Gain")->value());
        QVERIFY(pGain);
        QCOMPARE(pGain->valueText(), QString("0.0000"));
        QCOMPARE(pGain->m_fMinValue, 0.0f);
        QCOMPARE(pGain->m_fMaxValue, 24.0f);
        QVERIFY(!pGain->m_strDisplayName.isEmpty());

        YVSFeatureTreeView* pView = pTree->treeView();
        // Column 1 carries the editor widget. It need not exist yet when the first pass ends, so
        // the next line waits for it.
        const QModelIndex exposure = pView->propertyModel()->indexForItem(pTree->findItem("ExposureTime"), 1);
        QTRY_VERIFY(pView->indexWidget(exposure));
        QTRY_COMPARE(pView->indexWidget(exposure)->toolTip(), QString("Range: 15.000000 to 1000000.000000"));

        // Line-rate features are not available on an area-scan camera.
        QVERIFY(!pTree->findItem("AcquisitionLineRate") || !pTree->findItem("AcquisitionLineRate")->isVisible());
        // An address has no range, so its tooltip must carry the common lines but no "Min: ".
        const QString strTip = pTree->findItem("GevCurrentIPAddress")->value()->m_strToolTip;
        QVERIFY2(strTip.contains("Streamable: "), qPrintable(strTip));
        QVERIFY(!strTip.contains("Min: "));
        QVERIFY(strTip.endsWith("<br></span>") || strTip.endsWith("</span>"));

        // A later full pass sends no second first-end signal.
        pTree->reloadFeatures();
        // The reader may have stopped while signals it queued for this thread are still
        // undelivered. The processEvents() below hands them over, so a second first-end signal
        // would be counted.
        QTRY_VERIFY(!pTree->fullReader()->isRunning());
        QCoreApplication::processEvents();
        QCOMPARE(first.count(), 1);
    }

    void theUserLevelChoosesTheRows()
    {
        QVERIFY(openCamera(kId));
        YVSFeatureTree* pTree = builtTree();
        QVERIFY(pTree);
        YVSFeatureTreeView* pView = pTree->treeView();
        YVSPropertyTreeItem* pRoot = pTree->rootItem();
        YVSPropertyTreeItem* pDevice = pTree->findItem("DeviceControl");
        // The higher the level, the fewer rows: level 2 leaves 6 of the 13 root rows, level 0
        // shows all 13.
        const struct {
            int level, rootRows, deviceRows;
        } levels[] = {{2, 6, 6}, {1, 12, 12}, {0, 13, 14}};
        for (const auto& l : levels) {
            pTree->applyUserLevel(l.level);
            // Applying a level to the tree also stores it in the shared settings.
            QCOMPARE(QLocalCfg::GetInstance()->GetUserLevel(), l.level);
            QTRY_COMPARE(visibleChildren(pView, pRoot), l.rootRows);
            QTRY_COMPARE(visibleChildren(pView, pDevice), l.deviceRows);
        }
    }

    // A refresh asked for while the full reader runs is refused, and must leave the
    // names that reader is reading alone.
    void refusedRefreshesLeaveTheRunningReadersNames()
    {
        QVERIFY(openCamera(kId));
        YVSFeatureTree* pTree = builtTree();
        QVERIFY(pTree);
        QGetFeaturesThread* pFull = pTree->fullReader();
        QSignalSpy ends(pFull, &QGetFeaturesThread::sigThreadEnd);
        for (int i = 0; i < 3; ++i) {
            // The spy adds up over the three rounds, so each round compares with the count from
            // before its own refresh.
            const int nEnds = ends.count();
            pTree->RefreshFeatures();
            // Asks again for as long as the pass runs; the cap of 200 keeps the loop finite if the
            // pass is slow.
            for (int k = 0; k < 200 && pFull->isRunning(); ++k)
                pTree->RefreshFeatures();
            QTRY_VERIFY(ends.count() > nEnds);
        }
        QVERIFY(pTree->findItem("ExposureTime"));
    }

    void aLockChangedBehindTheTreeShowsAtGrabbingStart()
    {
        QCameraTask* pTask = openCamera(kId);
        QVERIFY(pTask);
        YVSFeatureTree* pTree = builtTree();
        QVERIFY(pTree);
        YVSPropertyTreeItem* pExposure = pTree->findItem("ExposureTime");
        QVERIFY(!pExposure->isReadOnly());
        QVERIFY(pTree->lockableFeatures().contains("ExposureTime"));
        // A poll could read the change by itself and hide whether the grabbing start does.
        pTree->pollingTimer()->stop();
        // Goes straight to the camera's nodes, past the tree, so the tree is not told that the
        // exposure time is now locked.
        QVERIFY(pTask->GetNodeAccess().setEnum("ExposureAuto", 2));
        // Lets pending events run first, so the check below shows that the item really is stale
        // and not merely late.
        QTest::qWait(0);
        QVERIFY(!pExposure->isReadOnly());
        pTree->onGrabbingStarted();
        QTRY_VERIFY(pExposure->isReadOnly());
        QVERIFY(pTask->GetNodeAccess().setEnum("ExposureAuto", 0));
    }

    // The poll reads what a view shows: nothing on screen, no reader at all.
    void aNoCacheValueShowsAfterAPollOnScreen()
    {
        QCameraTask* pTask = openCamera(kId);
        QVERIFY(pTask);
        YVSFeatureTree* pTree = builtTree();
        QVERIFY(pTree);
        YVSPropertyTreeItem* pItem = pTree->findItem("ExposureTime");
        auto* pValue = dynamic_cast<CTreeFloatItemValue*>(pItem->value());
        QVERIFY(pValue);
        YVSFeatureTreeView* pView = pTree->treeView();
        QWidget* pWindow = pView->window();
        pWindow->resize(400, 600);
        pWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(pWindow));
        // QThread emits started() from the new thread, and the direct connection runs the lambda
        // there, so the counter has to be atomic.
        std::atomic<int> nStarts{0};
        connect(
            pTree->fullReader(), &QThread::started, this, [&] { ++nStarts; }, Qt::DirectConnection);
        // With its category collapsed the item has no row on screen, so the first poll has nothing
        // to read.
        pView->collapseAll();
        QVERIFY(pTask->GetNodeAccess().setFloat("ExposureTime", 2500.0f));
        QVERIFY(pTree->noCacheOnScreen().isEmpty());
        pTree->OnTimerFeatureNoCache();
        const QModelIndex index = pView->propertyModel()->indexForItem(pItem);
        // A row is laid out only when all its ancestors are expanded; scrollTo() then brings it
        // into the visible part.
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
            pView->expand(parent);
        pView->scrollTo(index);
        QVERIFY(pTree->noCacheOnScreen().contains("ExposureTime"));
        pTree->OnTimerFeatureNoCache();
        QTRY_COMPARE_WITH_TIMEOUT(pValue->m_fValue, 2500.0f, 20000);
        // Two polls but one start: the one made while the tree was collapsed started no reader.
        QCOMPARE(nStarts.load(), 1);
        pWindow->hide();
        QVERIFY(pTree->noCacheOnScreen().isEmpty());
    }

    // The camera is opened as in the other tests; role 2 given to the tree is what forbids writing
    // and editing.
    void aMonitorTreeCannotBeEdited()
    {
        QVERIFY(openCamera(kId));
        YVSFeatureTree* pTree = builtTree(2);
        QVERIFY(pTree);
        QVERIFY(!pTree->isWritable());
        QVERIFY(!pTree->isEditingAllowed());
    }

    void abortAllEndsTheRunningPassOnce()
    {
        QVERIFY(openCamera(kId));
        YVSFeatureTree* pTree = YVSMainFeatureWidget::instance()->featureTree(kId);
        int nRead = 0;
        int nEnds = 0;
        // Queued connections run both lambdas in the test's thread, so plain ints are enough, and
        // the counts move only while events are processed.
        connect(
            pTree->fullReader(), &QGetFeaturesThread::sigItemRead, this, [&] { ++nRead; }, Qt::QueuedConnection);
        connect(
            pTree->fullReader(), &QGetFeaturesThread::sigThreadEnd, this, [&] { ++nEnds; }, Qt::QueuedConnection);
        pTree->buildFeatureTree(0);
        QTRY_VERIFY(nRead > 0);
        // Must return with both readers already stopped, so the two checks below do not wait. The
        // end signal is still queued at that point and needs the QTRY.
        pTree->abortAll();
        QVERIFY(!pTree->fullReader()->isRunning());
        QVERIFY(!pTree->partialReader()->isRunning());
        QTRY_COMPARE(nEnds, 1);
        // Taken after the end signal has arrived, when item signals queued before it are counted
        // too. Any later increase would come from a new pass.
        const int nReadAtEnd = nRead;
        // Stopped readers take no new pass.
        pTree->RefreshFeatures();
        QVERIFY(!pTree->fullReader()->isRunning());
        QCoreApplication::processEvents();
        QCOMPARE(nEnds, 1);
        QCOMPARE(nRead, nReadAtEnd);
    }
};

NETNS_TEST_MAIN(tst_YVSFeatureTree)
#include "tst_YVSFeatureTree.moc"
