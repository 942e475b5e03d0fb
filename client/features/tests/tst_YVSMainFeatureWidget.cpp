// The feature dock over real trees: the virtual camera and the GigE Vision fake
// camera process (in a namespace pair of its own), and the feature tool bar.
#include "ClientShutdownFixture.h"
#include "FakeCameraEntry.h"
#include "FeatureTreeFixture.h"

#include "CFeatureTabWidget.h"
#include "CTreeItemValue.h"
#include "CommonInterface.h"
#include "IYVSListen.h"
#include "TestRoot.h"
#include "YVSFeatureToolBar.h"
#include "YVSFeatureTreeView.h"
#include "YVSListenManager.h"
#include "YVSPropertyTreeItem.h"
#include "YVSPropertyTreeModel.h"
#include "ZYQCustom.h"
#include "ZYQCustomDockTitleBar.h"
#include "ZYQCustomPushButton.h"

#include <QPixmap>
#include <QPointer>
#include <QResource>
#include <QStackedWidget>
#include <QTranslator>
#include <QTabBar>
#include <QTest>
#include <QSignalSpy>

#include <memory>

using namespace FeatureTreeFixture;

namespace {

// Records the feature-page removals and whether the tree was still there at each.
class RemovalListener : public IYVSListen
{
public:
    // Registration spans the object's whole life, so a listener on a test's stack hears the
    // removals made while it is in scope. The destructor has to take the pointer back, or the
    // manager would keep one to a dead object.
    RemovalListener() { YVSListenManager::instance()->addListen(this, 2); }
    ~RemovalListener() override { YVSListenManager::instance()->removeListen(this); }
    // Both lists grow by one entry per call, so entry i of treeAlive belongs to entry i of ids.
    // The id is not matched against the tree; a test must point tree at the right one before it
    // removes it.
    void onFeaturePageRemoved(int nCameraId) override
    {
        ids << nCameraId;
        treeAlive << !tree.isNull();
    }
    // QPointer turns null when the tree is destroyed, which lets the callback ask about it without
    // touching freed memory. Left unset it is null as well and records false.
    QPointer<YVSFeatureTree> tree;
    QList<int> ids;
    QList<bool> treeAlive;
};

// The enabled buttons 81 to 86 as a string of their last digits.
QString enabledButtons(YVSFeatureToolBar* pBar)
{
    // The ids are walked upwards, so the digits come out in ascending order and a plain string
    // compare is enough: with 81, 85 and 86 enabled the result is "156", with none of them it is
    // empty.
    QString s;
    for (int nId = 81; nId <= 86; ++nId)
        if (pBar->button(nId)->isEnabled())
            s += QString::number(nId % 10);
    return s;
}

// Reads the caption of the editor in column 1 of the named row. The cast gives null both for a row
// without an editor and for an editor of another class, so the fallback text stands for either
// case and shows up in the failed comparison.
QString commandText(YVSFeatureTree* pTree, const QString& strName)
{
    YVSFeatureTreeView* pView = pTree->treeView();
    auto* pButton = qobject_cast<ZYQCustomPushButton*>(
        pView->indexWidget(pView->propertyModel()->indexForItem(pTree->findItem(strName), 1)));
    return pButton ? pButton->text() : QStringLiteral("<no editor>");
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with init() before and cleanup()
// after each case. The root and the fake camera process are shared by the cases, while the dock is
// deleted between them, so no pointer to it may be kept from one case to the next.
class tst_YVSMainFeatureWidget : public QObject
{
    Q_OBJECT

    static constexpr int kVirtual = 51;
    static constexpr int kFake = 52;
    TestRoot m_root;
    // Started once in initTestCase() and left running; the last case stops it and starts it again
    // with another description.
    FakeCameraEntry m_fake{kFake};

    // Asks for the instance on each call instead of storing it, because cleanup() deletes the dock
    // after each case.
    static YVSMainFeatureWidget* dock() { return YVSMainFeatureWidget::instance(); }
    // The untranslated title the dock shows without a current camera. It is compared as plain
    // English, so it holds while no translator is installed.
    static QString prompt() { return QStringLiteral("Please select a connected camera."); }
    // Connects the registry entry of the fake camera and then sets its event selector. True means
    // that both steps worked, so callers can wrap it in a single QVERIFY.
    bool openFake()
    {
        QCameraBasicTask* pEntry = RegistryEntry::connect(kFake, m_fake.info());
        if (!pEntry)
            return false;
        // The process starts its event selector outside its document; reads behind it time out.
        return pEntry->GetCameraTask()->GetNodeAccess().setEnum(QStringLiteral("EventSelector"), 0x9000);
    }
    // Sends a real mouse click to the dock's language button, so the test takes the same signal
    // path as a user and changes the language setting as a side effect.
    static void clickLanguage()
    {
        QTest::mouseClick(dock()->toolBar()->button(YVSFeatureToolBar::BtnLangue), Qt::LeftButton);
    }

private slots:
    // A failed check in here makes Qt Test skip all the cases, so they can rely on the root, the
    // images and the running fake camera without testing for them again.
    void initTestCase()
    {
        QVERIFY(useFreshRoot(m_root));
        // The tool bar's images come with the client's resource file.
        QVERIFY(QResource::registerResource(qEnvironmentVariable("TQLV_BIN_DIR") + "/rcc/ToolBarBtn.rcc"));
        QString why;
        QVERIFY2(m_fake.start(QStringLiteral("TQDOCK01"), &why), qPrintable(why));
    }
    // The language lives in a singleton that outlasts a case. Resetting it here keeps a case that
    // stopped half way in Chinese from spoiling the English texts the next one expects.
    void init() { QLocalCfg::GetInstance()->SetLangue(QStringLiteral("ENG")); }
    // Also runs after a failed case, which is why the cases may leave through a QVERIFY without
    // closing their cameras. It covers these two ids only; a case that adds another registry entry
    // must remove it itself.
    void cleanup()
    {
        closeCamera(kVirtual);
        closeCamera(kFake);
        COMMONINTERFACE::SetCurrentCameraId(-1);
        // A fresh dock for every case.
        delete YVSMainFeatureWidget::instance();
    }
    void cleanupTestCase()
    {
        m_fake.stop();
        ClientShutdownFixture::shutDown();
    }

    // Uses one built and one unbuilt tree to tell the two behaviours apart: a switch to a camera
    // with items keeps the chosen tab, a switch to a camera without items goes back to the tree
    // tab.
    void oneTreePerCameraAndAnEmptyTreeShowsTheTreeTab()
    {
        QVERIFY(openCamera(kVirtual));
        QVERIFY(openFake());
        YVSMainFeatureWidget* pDock = dock();
        QCOMPARE(pDock->sizeHint().width(), 325);
        YVSFeatureTree* pVirtual = builtTree(kVirtual, 0);
        QVERIFY(pVirtual);
        // Asking for the tree is enough to get one for a connected camera. It is left unbuilt on
        // purpose, as the empty-tree checks below depend on it.
        YVSFeatureTree* pFake = pDock->featureTree(kFake);
        QVERIFY(pFake != pVirtual && pFake != pDock->featureTree(-1));
        QCOMPARE(pDock->featureTree(kVirtual), pVirtual);
        QCOMPARE(pFake->cameraId(), long(kFake));
        QCOMPARE(pFake->objectName(), QString("YVSFeatureTree"));
        // An id the registry does not know is the placeholder's, unless asked as given.
        QCOMPARE(pDock->featureTree(77), pDock->featureTree(-1));
        // Asking for the tree of 77 above must not have added one under that id.
        QVERIFY(!pDock->hasFeatureTree(77));
        // The placeholder's -1 is part of the list, and the ids are expected in ascending order.
        QCOMPARE(pDock->cameraIds(), QList<int>({-1, kVirtual, kFake}));

        // Tab 2 is neither the tree tab nor the default, so the checks can see whether a camera
        // switch left the tab alone (still 2) or moved it (0).
        pDock->tabWidget()->setCurrentIndex(2);
        pDock->setCurrentCamera(kVirtual);
        QCOMPARE(pDock->currentCamera(), kVirtual);
        QCOMPARE(pDock->treeStack()->currentWidget(), pVirtual);
        QCOMPARE(pDock->tabWidget()->currentIndex(), 2);
        // The dock is not shown in this case, so isVisible() would be false for any of its
        // buttons. isHidden() reports whether the button itself was hidden.
        QVERIFY(pDock->toolBar()->button(YVSFeatureToolBar::BtnLangue)->isHidden());

        // The fake camera's tree has no items yet.
        pDock->setCurrentCamera(kFake);
        QCOMPARE(pDock->tabWidget()->currentIndex(), 0);
        QCOMPARE(pDock->treeStack()->currentWidget(), pFake);
        // The placeholder, the virtual camera's tree and the fake camera's tree; asking for 77
        // added no fourth page.
        QCOMPARE(pDock->treeStack()->count(), 3);
        QVERIFY(!pDock->toolBar()->button(YVSFeatureToolBar::BtnLangue)->isHidden());
        // Building the shown tree is what tab 0 asks for next.
        QSignalSpy first(pFake, &YVSFeatureTree::SigFirstEndUpdateFeature);
        // The spy is already connected at this point, so the signal is counted even if the build
        // finishes before the wait begins. The long timeout leaves room for reading a whole
        // description from another process.
        pFake->buildFeatureTree(0);
        QTRY_VERIFY_WITH_TIMEOUT(!first.isEmpty(), 60000);
        QCoreApplication::processEvents();
        // Stops the periodic reads, so that the tree is not polled further while the remaining
        // checks run.
        pFake->pollingTimer()->stop();
        QVERIFY(pFake->hasCameraItems(kFake));

        pDock->setCurrentCamera(kVirtual);
        // Panel 0 answers with the item of the current camera's tree. Panel 1 does not hold this
        // feature, and 4 lies past the last page, 3; both give null instead of failing.
        QCOMPARE(pDock->findItem("Gain", 0), pVirtual->findItem("Gain"));
        QVERIFY(!pDock->findItem("Gain", 1));
        QVERIFY(!pDock->findItem("Gain", 4));
        QCOMPARE(pDock->page(1)->panelKind(), 1);
        QCOMPARE(pDock->page(3)->panelKind(), 3);
    }

    // Covers three sources of the title: the prompt, the features of a built tree, and the
    // registry entry of a Camera Link camera.
    void titleShowsTheCurrentCameraOrThePrompt()
    {
        QVERIFY(openCamera(kVirtual));
        YVSFeatureTree* pTree = builtTree(kVirtual, 0);
        QVERIFY(pTree);
        YVSMainFeatureWidget* pDock = dock();
        ZYQCustomDockTitleBar* pTitle = pDock->dockTitleBar();
        // The title bar is without a parent here, so it is reached through dockTitleBar() and not
        // by searching the dock's children.
        QVERIFY(pTitle && !pTitle->parent());
        QCOMPARE(pTitle->height(), 31);
        QCOMPARE(pTitle->cTitleControls(), int(ZYQCustomDockTitleBar::ControlNoButtons));

        // Not the process's current camera: the tree leaves the prompt.
        pDock->setCurrentCamera(kVirtual);
        QCOMPARE(pTitle->title(), prompt());
        // Changing the process-wide id is followed by selecting the same camera again, since it is
        // the dock's call after which the new title is expected.
        COMMONINTERFACE::SetCurrentCameraId(kVirtual);
        pDock->setCurrentCamera(kVirtual);
        // An empty user id falls back to the model name, so a camera without a name of its own,
        // model "M" and serial "S1", is titled "M (S1)".
        QString strUser = pTree->findItem("DeviceUserID")->value()->valueText();
        if (strUser.isEmpty())
            strUser = pTree->findItem("DeviceModelName")->value()->valueText();
        const QString strSerial = pTree->findItem("DeviceSerialNumber")->value()->valueText();
        // Without this check an empty serial number would go unnoticed, as the expected text below
        // is built from the same value.
        QVERIFY(!strSerial.isEmpty());
        QCOMPARE(pTitle->title(), QString("%1 (%2)").arg(strUser, strSerial));

        // A Camera Link camera is named by its registry entry.
        QCameraBasicTask* pLink = QCameraTaskManager::GetInstance()->AddCameraTask(60);
        // This entry is made by hand with no device behind it. The transport layer type is what
        // marks it as Camera Link, and the title is then the bare camera name without a serial
        // number.
        StructDeviceInfo st;
        st.stDevInfo.nTLayerType = YV_CAMERALINK_DEVICE;
        pLink->SetDeviceInfo(60, st);
        pLink->SetCameraName(QStringLiteral("Link Camera"));
        pDock->setCurrentCamera(60);
        QCOMPARE(pTitle->title(), QString("Link Camera"));
        QCOMPARE(pDock->tabWidget()->currentIndex(), 0);
        // The tree goes before the registry entry it belongs to. Both are removed here because
        // cleanup() does not know id 60.
        pDock->removeFeatureTree(60);
        QCameraTaskManager::GetInstance()->RemoveCameraTask(60);
    }

    // Checks the order inside a removal: the listeners are told while the tree still exists, the
    // tree is gone when the call returns, and the dock falls back to the placeholder if the
    // removed tree was the current one.
    void removingATreeBroadcastsFirstAndFallsBackToThePrompt()
    {
        QVERIFY(openCamera(kVirtual));
        QVERIFY(openFake());
        YVSMainFeatureWidget* pDock = dock();
        YVSFeatureTree* pVirtual = builtTree(kVirtual, 0);
        QVERIFY(pVirtual);
        YVSFeatureTree* pFake = pDock->featureTree(kFake);
        COMMONINTERFACE::SetCurrentCameraId(kVirtual);
        pDock->setCurrentCamera(kVirtual);
        // Spy and listener are both attached before the first removal, so their counts cover the
        // whole case.
        QSignalSpy before(pDock, &YVSMainFeatureWidget::sigBeforeDeleteFeature);
        RemovalListener listener;

        // 99 has no tree, so neither the broadcast nor the signal may come.
        pDock->removeFeatureTree(99);
        QVERIFY(listener.ids.isEmpty() && before.isEmpty());
        listener.ids.clear();
        listener.treeAlive.clear();

        // Another camera's tree goes; the shown one stays.
        listener.tree = pFake;
        // Null right after the call means the tree is deleted within removeFeatureTree(), with no
        // wait for the event loop. The listener's true entry shows that this happens after the
        // broadcast.
        pDock->removeFeatureTree(kFake);
        QCOMPARE(listener.ids, QList<int>({kFake}));
        QCOMPARE(listener.treeAlive, QList<bool>({true}));
        QVERIFY(listener.tree.isNull());
        QVERIFY(!pDock->hasFeatureTree(kFake));
        QCOMPARE(pDock->currentCamera(), kVirtual);
        QCOMPARE(pDock->treeStack()->currentWidget(), pVirtual);

        // Now the current tree is the one removed. The lists were not cleared in between, so they
        // read 52 and then 51, with two true entries.
        listener.tree = pVirtual;
        pDock->removeFeatureTree(kVirtual);
        QCOMPARE(listener.ids, QList<int>({kFake, kVirtual}));
        QCOMPARE(listener.treeAlive, QList<bool>({true, true}));
        // One signal for each of the two real removals and none for 99.
        QCOMPARE(before.count(), 2);
        QVERIFY(listener.tree.isNull());
        QCOMPARE(pDock->currentCamera(), -1);
        QCOMPARE(pDock->treeStack()->currentWidget(), pDock->featureTree(-1));
        QCOMPARE(pDock->dockTitleBar()->title(), prompt());

        // The translator sits on the stack; should a check below fail and return early, the
        // QTranslator destructor takes it out of the application.
        QTranslator translator;
        QVERIFY(translator.load(qEnvironmentVariable("TQLV_BIN_DIR") + "/Translation/TQLV_features_zh_CN.qm"));
        QCoreApplication::installTranslator(&translator);
        // Widgets learn of a new language through events, so the comparison has to be retried with
        // the event loop running.
        QTRY_COMPARE(pDock->dockTitleBar()->title(), QString::fromUtf8("请选择一个已连接的相机。"));
        QCOMPARE(pDock->tabWidget()->tabToolTip(3), QString::fromUtf8("图像处理"));
        QCoreApplication::removeTranslator(&translator);
        QTRY_COMPARE(pDock->dockTitleBar()->title(), prompt());
    }

    // Every tab shows its whole title inside the tab bar at the dock's least width.
    static void tabsFitAtTheNarrowestDock(YVSMainFeatureWidget* pDock, const char* pszLanguage)
    {
        // Qt Test does not run a slot with parameters as a case, so this one runs just where it is
        // called. A failed check returns from this function alone: the case is marked as failed,
        // but its caller carries on.
        CFeatureTabWidget* pTabs = pDock->tabWidget();
        pDock->show();
        // The least width depends on the tab titles, so it is asked for anew on each call, after
        // the language has changed.
        pDock->resize(pDock->minimumSizeHint().width(), 600);
        QVERIFY(QTest::qWaitForWindowExposed(pDock));
        QTabBar* pBar = pTabs->tabBar();
        // Layout settles through events, hence the retry. The 40 px leave room for the dock's
        // width around the least width of the tabs.
        QTRY_VERIFY(pTabs->width() <= pTabs->minimumWidth() + 40);
        const QFontMetrics fm(pBar->font());
        for (int i = 0; i < pBar->count(); ++i) {
            const QRect tab = pBar->tabRect(i);
            // Three conditions per tab: the text fits its tab, the tab ends inside the bar, and
            // the text is the whole title, which the tool tip also carries. QRect::right() is the
            // last pixel inside, so a 100 px tab at 0 has right() 99 and just fits a 100 px bar.
            QVERIFY2(fm.horizontalAdvance(pBar->tabText(i)) <= tab.width() && tab.right() < pBar->width()
                    && pBar->tabText(i) == pTabs->tabToolTip(i),
                qPrintable(QStringLiteral("%1: \"%2\" in %3 px of a %4 px bar")
                               .arg(pszLanguage, pBar->tabText(i))
                               .arg(tab.width())
                               .arg(pBar->width())));
        }
    }

    // Tab 0 holds the stack of trees and tabs 1 to 3 the pages of the same number, so a tab index
    // can be used as a page number.
    void tabsAreTheTreeAndTheThreePages()
    {
        YVSMainFeatureWidget* pDock = dock();
        CFeatureTabWidget* pTabs = pDock->tabWidget();
        const QStringList titles = {"Feature Tree", "Common Features", "Trigger", "Image Processing"};
        QCOMPARE(pTabs->count(), titles.size());
        for (int i = 0; i < titles.size(); ++i) {
            QCOMPARE(pTabs->tabToolTip(i), titles.at(i));
            QCOMPARE(pTabs->tabText(i), titles.at(i));
        }
        tabsFitAtTheNarrowestDock(pDock, "English");
        QTranslator translator;
        QVERIFY(translator.load(qEnvironmentVariable("TQLV_BIN_DIR") + "/Translation/TQLV_features_zh_CN.qm"));
        QCoreApplication::installTranslator(&translator);
        // Waits until the Chinese titles have arrived; measuring earlier would test the English
        // ones a second time.
        QTRY_COMPARE(pTabs->tabText(3), QString::fromUtf8("图像处理"));
        tabsFitAtTheNarrowestDock(pDock, "Chinese");
        QCoreApplication::removeTranslator(&translator);
        QTRY_COMPARE(pTabs->tabText(1), QString("Common Features"));
        QCOMPARE(pTabs->widget(0), pDock->treeStack());
        for (int i = 1; i < 4; ++i)
            QCOMPARE(pTabs->widget(i), pDock->page(i));
        QCOMPARE(pTabs->property("LanguageString").toString(), QString("ENG"));
        // Goes through the property system by name. Were the property not declared with a setter,
        // Qt would store a dynamic one and cStyleSelector() would not change.
        pTabs->setProperty("StyleSelector", QStringLiteral("2"));
        QCOMPARE(pTabs->cStyleSelector(), QString("2"));
        QVERIFY(pTabs->styleSheet().contains(ZYQCustom::globalFontFamily()));
    }

    // Short tab titles (Chinese ones in the client's font) leave the dock at its own
    // least width: the tool bar's buttons keep their size and the last ends inside it.
    void toolBarButtonsStayWholeAtTheNarrowestDock()
    {
        // Stands in for a language with very short titles: whatever text is asked for, in any
        // context, the answer is "T".
        struct ShortTitles : QTranslator {
            // Qt sends no language change for a translator that calls itself empty, and nothing is
            // loaded into this one, so it has to deny being empty.
            bool isEmpty() const override { return false; }
            QString translate(const char*, const char*, const char*, int) const override { return QStringLiteral("T"); }
        } translator;
        QCoreApplication::installTranslator(&translator);
        YVSMainFeatureWidget* pDock = dock();
        // The narrow titles must be in place before the least width is taken, or the tabs would
        // still hold the dock wider than the case intends.
        QTRY_COMPARE(pDock->tabWidget()->tabText(3), QString("T"));
        pDock->show();
        pDock->resize(pDock->minimumSizeHint().width(), 600);
        QVERIFY(QTest::qWaitForWindowExposed(pDock));
        YVSFeatureToolBar* pToolBar = pDock->toolBar();
        // Relies on the button ids being consecutive from the first to the last.
        for (int nId = YVSFeatureToolBar::BtnLangue; nId <= YVSFeatureToolBar::BtnRefresh; ++nId) {
            const QWidget* pButton = pToolBar->button(nId);
            // Maps the button into the dock's coordinates, so that the test below is made against
            // the dock itself and not against a tool bar that may reach past its edge.
            const QRect shown(pButton->mapTo(pDock, QPoint(0, 0)), pButton->size());
            // 34 is also the width of the language icons checked in
            // everyImageOfTheBarIsInTheResource(); a squeezed button would be narrower.
            QVERIFY2(pButton->width() == 34 && pDock->rect().contains(shown),
                qPrintable(QStringLiteral("button %1 at %2..%3 in a %4 px dock")
                               .arg(nId)
                               .arg(shown.left())
                               .arg(shown.right())
                               .arg(pDock->width())));
        }
        QCoreApplication::removeTranslator(&translator);
    }

    // A click on the language button must reach the trees of all cameras, not just the one on top,
    // and must be handled in the dock without being forwarded.
    void theLanguageButtonRedisplaysEveryTree()
    {
        QVERIFY(openCamera(kVirtual));
        QVERIFY(openFake());
        YVSMainFeatureWidget* pDock = dock();
        // Both trees have to be built, because commandText() reads the caption from an existing
        // editor.
        QList<YVSFeatureTree*> trees = {builtTree(kVirtual, 0), builtTree(kFake, 0)};
        QVERIFY(trees.at(0) && trees.at(1));
        pDock->setCurrentCamera(kVirtual);
        QSignalSpy forwarded(pDock, &YVSMainFeatureWidget::SigToolBarBtnClicked);
        for (YVSFeatureTree* pTree : trees)
            QCOMPARE(commandText(pTree, "GevTimestampControlLatch"), QString("Execute"));
        clickLanguage();
        QCOMPARE(QLocalCfg::GetInstance()->GetLangue(), QString("CH"));
        // Compared without a retry: the captions are expected to have changed by the time the
        // click returns.
        for (YVSFeatureTree* pTree : trees)
            QCOMPARE(commandText(pTree, "GevTimestampControlLatch"), QString::fromUtf8("执行"));
        clickLanguage();
        for (YVSFeatureTree* pTree : trees)
            QCOMPARE(commandText(pTree, "GevTimestampControlLatch"), QString("Execute"));
        QVERIFY(forwarded.isEmpty());

        // Every other button leaves the dock with the current camera.
        for (int nId = 81; nId <= 86; ++nId) {
            // takeFirst() empties the spy again, so each round compares the signal of its own
            // click: button 81 gives the pair 81 and 51.
            QTest::mouseClick(pDock->toolBar()->button(nId), Qt::LeftButton);
            QCOMPARE(forwarded.takeFirst(), QVariantList({nId, qlonglong(kVirtual)}));
        }
        QVERIFY(pDock->toolBar()->isExpanded());
        pDock->toggleExpandAll();
        QVERIFY(pDock->isExpanded());
    }

    // Leads one camera through connected, grabbing, occupied and disconnected, and reads the six
    // camera buttons after each step. The bar does not follow by itself here; updateToolBar() has
    // to be called after each change.
    void buttonsFollowTheCameraState()
    {
        QCameraTask* pTask = openCamera(kVirtual);
        QVERIFY(pTask);
        YVSMainFeatureWidget* pDock = dock();
        YVSFeatureToolBar* pBar = pDock->toolBar();
        QCOMPARE(pBar->height(), 46);
        QCameraBasicTask* pEntry = QCameraTaskManager::GetInstance()->FindCameraTask(kVirtual);
        pDock->setCurrentCamera(kVirtual);
        QCOMPARE(enabledButtons(pBar), QString("123456"));
        // -1 means no camera and switches all six off. It also gives the next check a known start:
        // a wrongly accepted update for the other camera would switch buttons back on.
        pBar->updateButtonStates(-1);
        QCOMPARE(enabledButtons(pBar), QString());
        // Only the current camera's changes reach the bar.
        pDock->updateToolBar(kFake);
        QCOMPARE(enabledButtons(pBar), QString());
        pDock->updateToolBar(kVirtual);
        QCOMPARE(enabledButtons(pBar), QString("123456"));

        QCOMPARE(pTask->StartGrabbing(), 0);
        pDock->updateToolBar(kVirtual);
        // Grabbing takes away 82, 83 and 84.
        QCOMPARE(enabledButtons(pBar), QString("156"));
        // As the operate thread marks a device another host holds.
        pEntry->SetOccupied(1);
        pDock->updateToolBar(kVirtual);
        QCOMPARE(enabledButtons(pBar), QString("16"));
        QCOMPARE(pTask->StopGrabbing(), 0);
        pDock->updateToolBar(kVirtual);
        // The occupied mark outweighs the grabbing state: ending the grab brings nothing back
        // until the mark is cleared.
        QCOMPARE(enabledButtons(pBar), QString("16"));
        pEntry->SetOccupied(0);
        pDock->updateToolBar(kVirtual);
        QCOMPARE(enabledButtons(pBar), QString("123456"));

        // Disconnecting drops the task but leaves the entry in the registry, which is the state
        // the next two checks need.
        pEntry->_DisConnectCamera();
        pDock->updateToolBar(kVirtual);
        QCOMPARE(enabledButtons(pBar), QString());
        // An entry without a task, then no entry.
        pBar->updateButtonStates(kVirtual);
        QCOMPARE(enabledButtons(pBar), QString());
        pBar->updateButtonStates(123);
        QCOMPARE(enabledButtons(pBar), QString());
        // The language button is not one of 81 to 86 and stays usable without a camera.
        QVERIFY(pBar->button(YVSFeatureToolBar::BtnLangue)->isEnabled());
    }

    // The icon names the language a click would switch to, so English shows "Cn" and Chinese shows
    // "En". The bar is used alone here, without a dock.
    void theLanguageButtonShowsTheOtherLanguage()
    {
        // The second argument of cStyleValue() is the button state: 0 has the normal image, while
        // 1 and 2 share the hover image.
        const auto shows = [](YVSFeatureToolBar* pBar, const char* pszShown) {
            ZYQCustomPushButton* pButton = pBar->button(YVSFeatureToolBar::BtnLangue);
            return pButton->cStyleValue("background-image", 0).contains(QString("icon_%1_normal.png").arg(pszShown))
                && pButton->cStyleValue("background-image", 1).contains(QString("icon_%1_hover.png").arg(pszShown))
                && pButton->cStyleValue("background-image", 2).contains(QString("icon_%1_hover.png").arg(pszShown));
        };
        QLocalCfg* pCfg = QLocalCfg::GetInstance();
        {
            YVSFeatureToolBar bar;
            ZYQCustomPushButton* pButton = bar.button(YVSFeatureToolBar::BtnLangue);
            QVERIFY(shows(&bar, "Cn"));
            // The user data holds the language in use, the opposite of what the icon shows.
            QCOMPARE(pButton->cUserData(), QString("ENG"));
            QTest::mouseClick(pButton, Qt::LeftButton);
            QCOMPARE(pCfg->GetLangue(), QString("CH"));
            QVERIFY(shows(&bar, "En"));
            QTest::mouseClick(pButton, Qt::LeftButton);
            QCOMPARE(pCfg->GetLangue(), QString("ENG"));
            QVERIFY(shows(&bar, "Cn"));
            // State 3 is the disabled one, with its own image.
            QVERIFY(bar.button(YVSFeatureToolBar::BtnRefresh)
                        ->cStyleValue("background-image", 3)
                        .contains(":/YVSToolBarBtn/refresh_dis.png"));
        }
        // A second bar, made after the setting changed, proves that the first icon follows the
        // stored language and is not fixed to "Cn".
        pCfg->SetLangue(QStringLiteral("CH"));
        YVSFeatureToolBar bar;
        QVERIFY(shows(&bar, "En"));
        QTest::mouseClick(bar.button(YVSFeatureToolBar::BtnLangue), Qt::LeftButton);
        QCOMPARE(pCfg->GetLangue(), QString("ENG"));
        QVERIFY(shows(&bar, "Cn"));
    }

    // A style sheet with a wrong image path fails quietly, so the files are loaded here directly.
    // Resource paths are case-sensitive, and the names must match to the letter.
    void everyImageOfTheBarIsInTheResource()
    {
        // Six names with three suffixes make 18 images; a path that does not exist gives a null
        // pixmap.
        for (const char* name : {"AllUnfold", "FileImport", "FileExport", "FileAccess", "Save", "refresh"})
            for (const char* suffix : {"", "_sel", "_dis"})
                QVERIFY2(!QPixmap(QString(":/YVSToolBarBtn/%1%2.png").arg(name, suffix)).isNull(), name);
        // The size check covers a missing file too, since a null pixmap has the size 0 x 0.
        for (const char* name : {"icon_Cn_normal", "icon_Cn_hover", "icon_En_normal", "icon_En_hover"})
            QVERIFY2(QPixmap(QString(":/YVSToolBarBtn/%1.png").arg(name)).size() == QSize(34, 34), name);
    }

    // The text at construction is "Collapse", but a language change sets it anew from the button's
    // state, which gives "Expand". From there each click swaps the two.
    void theExpandToolTipFollowsItsState()
    {
        YVSFeatureToolBar bar;
        ZYQCustomPushButton* pExpand = bar.button(YVSFeatureToolBar::BtnExpand);
        QCOMPARE(pExpand->toolTip(), QString("Collapse"));
        QTranslator translator;
        QVERIFY(translator.load(qEnvironmentVariable("TQLV_BIN_DIR") + "/Translation/TQLV_features_zh_CN.qm"));
        QCoreApplication::installTranslator(&translator);
        QTRY_COMPARE(pExpand->toolTip(), QString::fromUtf8("展开"));
        QCOMPARE(bar.button(YVSFeatureToolBar::BtnSave)->toolTip(), QString::fromUtf8("用户集控制"));
        QCoreApplication::removeTranslator(&translator);
        QTRY_COMPARE(pExpand->toolTip(), QString("Expand"));
        QTest::mouseClick(pExpand, Qt::LeftButton);
        QCOMPARE(pExpand->toolTip(), QString("Collapse"));
        QTest::mouseClick(pExpand, Qt::LeftButton);
        QCOMPARE(pExpand->toolTip(), QString("Expand"));
    }

    // Last: the fake camera goes on with Aravis's own description, which has no DeviceUserID.
    void aCameraWithoutUserIdIsNamedByItsRecord()
    {
        // The process must be down while the description is switched, as the setting is meant for
        // its next start. The new serial tells this run from the one before.
        m_fake.stop();
        m_fake.fake().setOwnXml(true);
        QString why;
        QVERIFY2(m_fake.open(QStringLiteral("TQDOCK02"), &why), qPrintable(why));
        QCameraBasicTask* pEntry = QCameraTaskManager::GetInstance()->FindCameraTask(kFake);
        QVERIFY(pEntry);
        YVSFeatureTree* pTree = builtTree(kFake, 0);
        // Checks the premise as well: with DeviceUserID present, the title would not have to come
        // from the registry entry.
        QVERIFY(pTree && !pTree->findItem("DeviceUserID"));
        YVSMainFeatureWidget* pDock = dock();
        COMMONINTERFACE::SetCurrentCameraId(kFake);
        pDock->setCurrentCamera(kFake);
        QCOMPARE(
            pDock->dockTitleBar()->title(), QString("%1 (%2)").arg(pEntry->GetModelName(), pEntry->GetSerialNumber()));
        // Guards the comparison above, which would also hold with an empty serial on both sides.
        QVERIFY(!pEntry->GetSerialNumber().isEmpty());
    }
};

// The test class is defined in this source file, so its moc output is included after it, where the
// class is complete.
NETNS_PAIR_TEST_MAIN(tst_YVSMainFeatureWidget)
#include "tst_YVSMainFeatureWidget.moc"
