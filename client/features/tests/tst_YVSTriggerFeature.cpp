// The trigger page over the virtual camera: its groups, and the automatic
// software trigger that the camera's tree fires while the camera grabs.
#include "NetnsProcess.h"
#include "ClientShutdownFixture.h"
#include "FeatureTreeFixture.h"

#include "CTreeIntergerItemValue.h"
#include "CTreeItemValue.h"
#include "QGetFeaturesThread.h"
#include "TestRoot.h"
#include "YVSFeatureTreeView.h"
#include "YVSPropertyTreeItem.h"
#include "YVSPropertyTreeModel.h"
#include "YVSTriggerFeature.h"

#include <QDir>
#include <QTranslator>
#include <QTest>
#include <QSignalSpy>

using namespace FeatureTreeFixture;

// A virtual camera is opened under one id, its feature tree is built, and a trigger page is bound
// to it; edits then go through the page's model as a user's would. The page adds an interval and a
// switch of its own, but shows the tree's own TriggerSoftware item. The timer that fires the
// trigger belongs to the tree, which is why locks appear in both views and firing outlasts a
// change of camera on the page. Each test opens the camera before building the tree, and cleanup
// closes it again.
class tst_YVSTriggerFeature : public QObject
{
    Q_OBJECT

    TestRoot m_root;
    // The tests also use kId + 1, which is 44, as a camera that is never opened here.
    static constexpr int kId = 43;

    // Collects the node names in child order, not the displayed names, so comparisons do not
    // depend on the interface language.
    static QStringList childNames(YVSPropertyTreeItem* pItem)
    {
        QStringList names;
        for (int i = 0; i < pItem->childCount(); ++i)
            names << pItem->child(i)->value()->m_strName;
        return names;
    }
    // The item's value editor in the view, as the user sees it.
    static QWidget* editorOf(YVSFeatureTreeView* pView, YVSPropertyTreeItem* pItem)
    {
        // The result is null while the view has no editor for the row, so callers test the pointer
        // before asking whether it is enabled.
        return pView->indexWidget(pView->propertyModel()->indexForItem(pItem, 1));
    }
    // Commits a value as the delegate does.
    static bool commit(YVSFeatureTreeView* pView, YVSPropertyTreeItem* pItem, const QVariant& value)
    {
        return pView->propertyModel()->setData(pView->propertyModel()->indexForItem(pItem, 1), value, Qt::EditRole);
    }

private slots:
    void initTestCase() { QVERIFY(useFreshRoot(m_root)); }
    // Runs after each test, even one that a failed check left early, so the next test can open the
    // same id afresh.
    void cleanup() { closeCamera(kId); }
    void cleanupTestCase() { ClientShutdownFixture::shutDown(); }

    void pageShowsTriggerAndIOGroups()
    {
        QVERIFY(openCamera(kId));
        // Before the tree has items there is no TriggerSoftware: the switch is there but hidden and untyped.
        YVSTriggerFeature bare;
        // The tree is not built until further down, so this page is bound while TriggerSoftware
        // does not exist; switching the automatic trigger on must be refused then.
        bare.setCurrentCamera(kId);
        YVSPropertyTreeItem* pBareTime = bare.findItem("Custom_AutoTrigTime");
        QVERIFY(pBareTime);
        QVERIFY(!pBareTime->isVisible());
        QVERIFY(pBareTime->type() != QLatin1String("Integer"));
        QVERIFY(!bare.findItem("TriggerSoftware"));
        QVERIFY(!bare.setFeatureValue("Boolean", "Custom_EnableAutoTrig", true));

        QVERIFY(builtTree(kId, 0));
        YVSTriggerFeature page;
        page.setCurrentCamera(kId);
        YVSPropertyTreeItem* pRoot = page.itemsFor(kId, false);
        QVERIFY(pRoot);
        QCOMPARE(childNames(pRoot), (QStringList{"Custom_Trigger", "Custom_IOControl"}));
        const QStringList trigger = childNames(pRoot->child(0));
        // Taking everything from the interval to the end of the list proves that these three come
        // last, in this order.
        QCOMPARE(trigger.mid(trigger.indexOf("Custom_AutoTrigTime")),
            (QStringList{"Custom_AutoTrigTime", "Custom_EnableAutoTrig", "TriggerSoftware"}));
        // On a string list, startsWith compares the whole first entry. Either node may lead the
        // group.
        QVERIFY(trigger.startsWith("TriggerSelector") || trigger.startsWith("TriggerMode"));
        QVERIFY(childNames(pRoot->child(1)).contains("LineSelector"));
        QCOMPARE(pRoot->child(0)->value()->displayName(), QStringLiteral("Acquisition Control"));
        QCOMPARE(pRoot->child(1)->value()->displayName(), QStringLiteral("Digital IO Control"));

        YVSPropertyTreeItem* pTime = page.findItem("Custom_AutoTrigTime");
        QCOMPARE(pTime->type(), QStringLiteral("Integer"));
        // The cast is unchecked and relies on the comparison above, which leaves the test if the
        // type is not Integer.
        auto* pInterval = static_cast<CTreeIntergerItemValue*>(pTime->value());
        QCOMPARE(pInterval->m_nValue, qint64(1000));
        QCOMPARE(pInterval->m_nMinValue, qint64(1));
        // The largest interval, 1000000000 ms, stays below 2147483647, so it still fits the int
        // that a QTimer takes.
        QCOMPARE(pInterval->m_nMaxValue, qint64(1000000000));
        QCOMPARE(pInterval->m_nIncValue, qint64(1));
        QCOMPARE(pTime->value()->displayName(), QStringLiteral("Auto Trigger Time(ms)"));
        QCOMPARE(page.findItem("Custom_EnableAutoTrig")->type(), QStringLiteral("Boolean"));
        QVERIFY(page.findItem("Custom_EnableAutoTrig")->isVisible());

        // The page's own names follow the interface language at once.
        QTranslator translator;
        QVERIFY(translator.load(qEnvironmentVariable("TQLV_BIN_DIR") + "/Translation/TQLV_features_zh_CN.qm"));
        QCoreApplication::installTranslator(&translator);
        // Widgets learn of a new language through the event loop, so the first name is waited for;
        // once it has changed, the other can be compared directly.
        QTRY_COMPARE(pRoot->child(0)->value()->displayNameAlt(), QString::fromUtf8("采集控制"));
        QCOMPARE(pTime->value()->displayNameAlt(), QString::fromUtf8("自动触发时间(ms)"));
        QCoreApplication::removeTranslator(&translator);
        QTRY_COMPARE(pRoot->child(0)->value()->displayNameAlt(), QStringLiteral("Acquisition Control"));

        // A camera without a registry entry gets no tree.
        YVSTriggerFeature empty;
        empty.setCurrentCamera(kId + 1);
        QVERIFY(!empty.itemsFor(kId + 1, false));
        // Asking for items without a registry entry also drops the page's camera, back to -1.
        QCOMPARE(empty.currentCamera(), -1);
    }

    void autoTriggerFiresFramesAndLocksItsItems()
    {
        QCameraTask* pTask = openCamera(kId);
        QVERIFY(pTask);
        // Trigger mode and source are set on the camera before the tree is built and before
        // grabbing starts.
        QVERIFY(pTask->GetNodeAccess().setEnum("TriggerMode", 1));
        QVERIFY(pTask->GetNodeAccess().setEnum("TriggerSource", 7));
        YVSFeatureTree* pTree = builtTree(kId, 0);
        QVERIFY(pTree);
        QCOMPARE(pTask->StartGrabbing(), 0);

        YVSTriggerFeature page;
        page.resize(400, 600);
        page.show();
        page.setCurrentCamera(kId);
        YVSFeatureTreeView* pView = page.treeView();
        YVSPropertyTreeItem* pTime = page.findItem("Custom_AutoTrigTime");
        YVSPropertyTreeItem* pEnable = page.findItem("Custom_EnableAutoTrig");
        YVSPropertyTreeItem* pSoftware = page.findItem("TriggerSoftware");
        QVERIFY(pTime && pEnable && pSoftware);
        // Page and tree must share one item object. A lock set from the page is visible on the
        // tree tab because of this.
        QCOMPARE(pSoftware, pTree->findItem("TriggerSoftware"));

        // A new interval stays on the page; the camera fires nothing yet.
        const unsigned nIdle = pTask->GetFrameCount();
        QVERIFY(commit(pView, pTime, qint64(200)));
        QCOMPARE(pTime->value()->value().toLongLong(), qint64(200));
        QVERIFY(!pTree->autoTriggerTimer()->isActive());

        QVERIFY(commit(pView, pEnable, true));
        QVERIFY(pTree->autoTriggerTimer()->isActive());
        // The timer takes over the interval committed earlier, not the default of 1000.
        QCOMPARE(pTree->autoTriggerTimer()->interval(), 200);
        // Three frames at 200 ms need roughly 600 ms; the 20 seconds are only an upper limit for
        // slow machines.
        QTRY_VERIFY_WITH_TIMEOUT(pTask->GetFrameCount() >= nIdle + 3, 20000);
        QVERIFY(pTime->isReadOnly());
        QVERIFY(pSoftware->isReadOnly());
        QTRY_VERIFY(editorOf(pView, pTime) && !editorOf(pView, pTime)->isEnabled());
        QTRY_VERIFY(editorOf(pView, pSoftware) && !editorOf(pView, pSoftware)->isEnabled());
        // The command is the tree's item as well: locked on the tree tab too.
        pTree->treeView()->openEditors(pTree->rootItem(), false);
        // The tree tab's editors are opened explicitly first, then the shared item is looked up
        // there.
        QTRY_VERIFY(editorOf(pTree->treeView(), pSoftware) && !editorOf(pTree->treeView(), pSoftware)->isEnabled());

        // A full re-read of the camera keeps the command locked.
        QSignalSpy reread(pTree->fullReader(), &QGetFeaturesThread::sigThreadEnd);
        pTree->reloadFeatures();
        QTRY_VERIFY_WITH_TIMEOUT(!reread.isEmpty(), 20000);
        // The end of the thread may leave its results queued for this thread. They are delivered
        // here, so that the lock is checked after the re-read has been applied.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        QVERIFY(pSoftware->isReadOnly());

        // Another camera on the page leaves the trigger running.
        page.setCurrentCamera(kId + 1);
        // The count is taken after the switch, so the two further frames must have been fired
        // while the page showed the other camera.
        const unsigned nSwitched = pTask->GetFrameCount();
        QTRY_VERIFY_WITH_TIMEOUT(pTask->GetFrameCount() >= nSwitched + 2, 20000);
        QVERIFY(pTree->autoTriggerTimer()->isActive());
        // The page returns to the camera before the next commit, which still uses the items found
        // earlier; they have to survive the switch.
        page.setCurrentCamera(kId);

        QVERIFY(commit(pView, pEnable, false));
        // Turning the switch off stops the timer and unlocks both items, and the editors in both
        // views must follow.
        QVERIFY(!pTree->autoTriggerTimer()->isActive());
        QVERIFY(!pTime->isReadOnly());
        QVERIFY(!pSoftware->isReadOnly());
        QTRY_VERIFY(editorOf(pView, pTime) && editorOf(pView, pTime)->isEnabled());
        QTRY_VERIFY(editorOf(pTree->treeView(), pSoftware) && editorOf(pTree->treeView(), pSoftware)->isEnabled());
        // The picture is optional: without this variable the test saves nothing.
        const QString strShot = qEnvironmentVariable("TQLV_SHOT_DIR");
        if (!strShot.isEmpty())
            page.grab().save(QDir(strShot).filePath("trigger_page.png"));
        // Grabbing ends here, before cleanup closes the camera.
        pTask->StopGrabbing();
    }

    void otherWritesGoToTheCameraTree()
    {
        QCameraTask* pTask = openCamera(kId);
        QVERIFY(pTask);
        QVERIFY(builtTree(kId, 0));
        YVSTriggerFeature page;
        page.setCurrentCamera(kId);
        YVSPropertyTreeItem* pMode = page.findItem("TriggerMode");
        QVERIFY(pMode);
        // The value is passed as unsigned, the type in which the enumeration is read back below.
        QVERIFY(commit(page.treeView(), pMode, 1u));
        _YVCC_ENUMVALUE_T mode{};
        // Reads the camera node instead of the item, which proves that the commit went past the
        // page to the device.
        QVERIFY(pTask->GetNodeAccess().getEnum("TriggerMode", &mode));
        QCOMPARE(mode.nCurValue, 1u);
        // The interval is the page's own: accepted, never written.
        QVERIFY(page.setFeatureValue("Integer", "Custom_AutoTrigTime", 5));
    }
};

NETNS_TEST_MAIN(tst_YVSTriggerFeature)
#include "tst_YVSTriggerFeature.moc"
