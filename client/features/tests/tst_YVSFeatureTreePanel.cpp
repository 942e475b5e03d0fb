// The panel of the camera's feature tree over the virtual camera: the context
// menu, favourites shared between two cameras' trees, search, description,
// user level, dock title and texts.
#include "NetnsProcess.h"
#include "ClientShutdownFixture.h"
#include "FeatureTreeFixture.h"

#include "CTreeItemValue.h"
#include "CommonInterface.h"
#include "FavoriteFeatures.h"
#include "QLocalCfg.h"
#include "TestRoot.h"
#include "YVSFeatureTreeView.h"
#include "YVSPropertyComboBox.h"
#include "YVSPropertyTreeItem.h"
#include "YVSPropertyTreeModel.h"
#include "ZYQCustom.h"
#include "ZYQCustomDockTitleBar.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomLineEdit.h"
#include "ZYQCustomLineWidget.h"

#include <QAction>
#include <QSignalSpy>
#include <QTextEdit>
#include <QThreadPool>
#include <QTest>

using namespace FeatureTreeFixture;

// Drives the panel's trees through their public actions, search field and user level box, then
// checks the result in the trees, in the favourites list and in the process-wide settings. Most
// tests open one or two virtual cameras first; those about looks and translation build a bare tree
// with the id -1 and need no camera. The favourites list and the user level outlive a single tree,
// which is why one tree can be changed and the other examined.
class tst_YVSFeatureTreePanel : public QObject
{
    Q_OBJECT

    TestRoot m_root;
    static constexpr int kFirst = 43;
    static constexpr int kSecond = 44;

    // The controller's tree and a monitor's tree of the same camera.
    static bool twoTrees(YVSFeatureTree*& pFirst, YVSFeatureTree*& pSecond)
    {
        // Both cameras are opened before either tree is built. If an opening fails, the output
        // pointers are left as the caller set them, so callers start them at nullptr and go by the
        // return value.
        if (!openCamera(kFirst) || !openCamera(kSecond, 2))
            return false;
        pFirst = builtTree(kFirst, 0);
        pSecond = builtTree(kSecond, 2);
        return pFirst && pSecond;
    }
    static void addFavorite(YVSFeatureTree* pTree, const char* name)
    {
        // The action works on the item last given to prepareMenu(), so the two calls belong
        // together and in this order.
        pTree->prepareMenu(pTree->findItem(name));
        pTree->addAction()->trigger();
    }

private slots:
    void initTestCase() { QVERIFY(useFreshRoot(m_root)); }
    // The list is shared by the trees and the tests compare it as a whole, so a name left by an
    // earlier test would break them.
    void init() { COMMONINTERFACE::GetFavoriteFeatures()->clear(); }
    void cleanup()
    {
        // Both ids are closed even after tests that opened only the first one or none.
        closeCamera(kSecond);
        closeCamera(kFirst);
    }
    void cleanupTestCase() { ClientShutdownFixture::shutDown(); }

    void theMenuFollowsTheItemKind()
    {
        QVERIFY(openCamera(kFirst));
        YVSFeatureTree* pTree = builtTree(kFirst, 0);
        QVERIFY(pTree);
        // Gives one letter for each action, in the order add, remove, remove all: "-" is hidden,
        // "E" is visible and enabled, "d" is visible but greyed out. So "-E-" means that only
        // Remove is offered and can be used.
        const auto state = [pTree](YVSPropertyTreeItem* pItem) {
            pTree->prepareMenu(pItem);
            QString s;
            for (QAction* pAction : {pTree->addAction(), pTree->removeAction(), pTree->removeAllAction()})
                s += !pAction->isVisible() ? "-" : pAction->isEnabled() ? "E" : "d";
            return s;
        };
        // The root's first child is the favourites node. It offers Remove All even here, where the
        // list is still empty.
        QCOMPARE(state(pTree->rootItem()->child(0)), QString("--E"));
        QCOMPARE(state(pTree->findItem("AnalogControl")), QString("d--"));
        QCOMPARE(state(pTree->findItem("Gain")), QString("E--"));
        // Triggers on Gain because the state() call just before prepared the menu for it. Once
        // Gain is listed, its original item shows Add greyed out, while the copy among the
        // favourites offers Remove instead.
        pTree->addAction()->trigger();
        QCOMPARE(state(pTree->findItem("Gain")), QString("d--"));
        QCOMPARE(state(pTree->favoriteItems().value("Gain")), QString("-E-"));
    }

    void favoritesReachTheOtherCamerasTree()
    {
        YVSFeatureTree* pFirst = nullptr;
        YVSFeatureTree* pSecond = nullptr;
        QVERIFY(twoTrees(pFirst, pSecond));
        addFavorite(pFirst, "Gain");
        addFavorite(pFirst, "Width");
        addFavorite(pFirst, "ExposureTime");
        QCOMPARE(listNames(), QStringList({"Gain", "Width", "ExposureTime"}));
        // Nothing was done on the second tree, so its copies can only have come by way of the
        // shared list.
        QCOMPARE(favoriteNames(pSecond), listNames());
        // A copy mirrors its source.
        YVSPropertyTreeItem* pCopy = pSecond->favoriteItems().value("Gain");
        QCOMPARE(pCopy->itemKind(), int(YVSPropertyTreeItem::KindFavorite));
        // The link must lead to the item of the copy's own tree, not to the one in the tree where
        // the favourite was added.
        QCOMPARE(pCopy->linkedItem(), pSecond->findItem("Gain"));

        // Moving before a target leaves one record; a target outside the list appends.
        pFirst->moveFavorite(pFirst->favoriteItems().value("ExposureTime"), pFirst->favoriteItems().value("Gain"));
        // From Gain, Width, ExposureTime the last is put before the first. The list still has
        // three names, so the old position was given up.
        QCOMPARE(listNames(), QStringList({"ExposureTime", "Gain", "Width"}));
        QCOMPARE(favoriteNames(pFirst), listNames());
        QCOMPARE(favoriteNames(pSecond), listNames());
        pFirst->moveFavorite(pFirst->favoriteItems().value("ExposureTime"), pFirst->findItem("AnalogControl"));
        QCOMPARE(listNames(), QStringList({"Gain", "Width", "ExposureTime"}));
        QCOMPARE(favoriteNames(pSecond), listNames());

        pFirst->prepareMenu(pFirst->favoriteItems().value("Width"));
        pFirst->removeAction()->trigger();
        QCOMPARE(listNames(), QStringList({"Gain", "ExposureTime"}));
        QCOMPARE(favoriteNames(pSecond), listNames());
        // The other direction: the second tree empties the list and the first one has to follow.
        pSecond->prepareMenu(pSecond->rootItem()->child(0));
        pSecond->removeAllAction()->trigger();
        QVERIFY(listNames().isEmpty());
        QVERIFY(favoriteNames(pFirst).isEmpty());
    }

    void aNewCopyObeysTheSearch()
    {
        QVERIFY(openCamera(kFirst));
        YVSFeatureTree* pTree = builtTree(kFirst, 0);
        QVERIFY(pTree);
        // The search text is typed before the favourite is added, so the new row arrives while a
        // filter is already active. Gain does not match "Width" and has to be hidden on arrival.
        QTest::keyClicks(pTree->searchField(), "Width");
        addFavorite(pTree, "Gain");
        YVSFeatureTreeView* pView = pTree->treeView();
        YVSPropertyTreeItem* pFavorites = pTree->rootItem()->child(0);
        const QModelIndex parent = pView->propertyModel()->indexForItem(pFavorites);
        QVERIFY(pView->isRowHidden(pTree->favoriteItems().value("Gain")->row(0), parent));
    }

    void theDescriptionShowsMarkupLiterally()
    {
        QVERIFY(openCamera(kFirst));
        YVSFeatureTree* pTree = builtTree(kFirst, 0);
        QVERIFY(pTree);
        YVSPropertyTreeItem* pGain = pTree->findItem("Gain");
        // The text is put straight into the item's value, so the panel is told through
        // OnChangeItem() to show it.
        pGain->value()->m_strDescription = "<b>bold</b> & more";
        pTree->OnChangeItem(pTree->treeView()->propertyModel()->indexForItem(pGain));
        QCOMPARE(pTree->descriptionText(), QString("<b>bold</b> & more"));
    }

    void thePanelTakesTheKitsLook()
    {
        YVSFeatureTree tree(-1);
        auto* pText = tree.findChild<QTextEdit*>();
        QVERIFY(pText);
        // The text field's sheet is the kit's sheet followed by its own rule. The order counts,
        // since in Qt style sheets the later of two equally specific rules wins.
        QVERIFY(pText->styleSheet().startsWith(ZYQCustom::styleSheet(4)));
        QVERIFY(
            pText->styleSheet().endsWith("QTextEdit{background:#3A3B3C;border:0px;border-left:23px solid #3A3B3C}"));
        // The expected size is taken from a label set to 14 by the same kit call, so the test does
        // not depend on how the kit writes a size.
        ZYQCustomLabel reference;
        reference.cSetFontSize(14);
        const QList<ZYQCustomLabel*> labels = tree.findChildren<ZYQCustomLabel*>();
        QCOMPARE(labels.size(), 2);
        for (ZYQCustomLabel* pLabel : labels)
            QCOMPARE(pLabel->cStyleValue("font-size"), reference.cStyleValue("font-size"));
        QCOMPARE(tree.treeView()->cPrivateFontFamily(), ZYQCustom::globalFontFamily());
        auto* pLine = tree.findChild<ZYQCustomLineWidget*>();
        QVERIFY(pLine);
        QCOMPARE(pLine->maximumHeight(), 1);
        QCOMPARE(pLine->lineColor(), QColor("#27292C"));
    }

    void theDockTitleFollowsTheUserId()
    {
        QCameraTask* pTask = openCamera(kFirst);
        QVERIFY(pTask);
        YVSFeatureTree* pTree = builtTree(kFirst, 0);
        QVERIFY(pTree);
        ZYQCustomDockTitleBar title;
        pTree->setDockTitleBar(&title);
        // The title follows only the current camera. With id 43 current, the user id "Line A"
        // gives "Line A (TQVC00001)"; with 143 current, "Line B" changes the item but leaves the
        // title alone. While the user id is empty, the model name stands in its place.
        COMMONINTERFACE::SetCurrentCameraId(kFirst);
        YVSPropertyTreeItem* pUser = pTree->findItem("DeviceUserID");
        pTree->onItemDataUpdated(pUser);
        QCOMPARE(title.title(), QString("TQ-VC5000 (TQVC00001)"));
        QVERIFY(pTree->setItemValue(pUser, QString("Line A"), true));
        pTree->onItemDataUpdated(pUser);
        QCOMPARE(title.title(), QString("Line A (TQVC00001)"));
        COMMONINTERFACE::SetCurrentCameraId(kFirst + 100);
        QVERIFY(pTree->setItemValue(pUser, QString("Line B"), true));
        pTree->onItemDataUpdated(pUser);
        QCOMPARE(title.title(), QString("Line A (TQVC00001)"));
        // The virtual camera keeps its values between connections, so the user id is emptied again
        // for later tests.
        QVERIFY(pTask->GetNodeAccess().setString("DeviceUserID", QString()));
    }

    void theUserLevelBoxSetsEveryTree()
    {
        YVSFeatureTree* pFirst = nullptr;
        YVSFeatureTree* pSecond = nullptr;
        QVERIFY(twoTrees(pFirst, pSecond));
        // The entry is looked up by the level stored as its data, not by its position or its
        // translated text.
        pFirst->userLevelBox()->setCurrentIndex(pFirst->userLevelBox()->findData(1));
        QCOMPARE(QLocalCfg::GetInstance()->GetUserLevel(), 1);
        QCOMPARE(pSecond->userLevelBox()->currentData().toInt(), 1);
        QCOMPARE(pSecond->userLevel(), 1);
        pFirst->userLevelBox()->setCurrentIndex(pFirst->userLevelBox()->findData(0));
        QCOMPARE(pSecond->userLevelBox()->currentData().toInt(), 0);
    }

    void removeIsRetranslated()
    {
        YVSFeatureTree tree(-1);
        QCOMPARE(tree.removeAction()->text(), QString("Remove from Favorites"));
        QEvent change(QEvent::LanguageChange);
        // sendEvent() delivers at once, so the new text can be read on the next line without
        // running the event loop.
        QCoreApplication::sendEvent(&tree, &change);
        QCOMPARE(tree.removeAction()->text(), QString("Remove"));
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here, after the class.
NETNS_TEST_MAIN(tst_YVSFeatureTreePanel)
#include "tst_YVSFeatureTreePanel.moc"
