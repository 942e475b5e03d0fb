// Favourites moved by a real drag and drop in the camera's feature tree. A drop
// counts only when its drag started in the same view, which needs a window
// system that runs drags: the test starts a private X server and uses xcb.
#include "XvfbDisplay.h"
#include "ClientShutdownFixture.h"
#include "FeatureTreeFixture.h"

#include "CTreeItemValue.h"
#include "CommonInterface.h"
#include "FavoriteFeatures.h"
#include "TestRoot.h"
#include "YVSFeatureTreeView.h"
#include "YVSPropertyTreeItem.h"
#include "YVSPropertyTreeModel.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QTimer>
#include <QTest>

#include <csignal>
#include <memory>
#include <cstdlib>
#include <unistd.h>

using namespace FeatureTreeFixture;

class tst_YVSFeatureTreeDrop : public QObject
{
    Q_OBJECT

    TestRoot m_root;
    static constexpr int kFirst = 45;
    static constexpr int kSecond = 46;

    // Drags the row of the item and drops it on the row of the target, as a user does.
    static void dragAndDrop(YVSFeatureTree* pTree, YVSPropertyTreeItem* pItem, YVSPropertyTreeItem* pTarget)
    {
        YVSFeatureTreeView* pView = pTree->treeView();
        QWidget* pViewport = pView->viewport();
        const QPoint from = pView->visualRect(pView->propertyModel()->indexForItem(pItem, 0)).center();
        const QPoint to = pView->visualRect(pView->propertyModel()->indexForItem(pTarget, 0)).center();
        QWindow* pWindow = pViewport->window()->windowHandle();
        const QPoint toInWindow = pViewport->mapTo(pViewport->window(), to);
        // Runs inside the drag's own loop: over the target, and released once
        // the target has taken the drag (or after a long while, failing the test).
        QTimer::singleShot(0, pViewport, [=] {
            auto released = std::make_shared<bool>(false);
            auto release = [=] {
                if (!*released)
                    QTest::mouseRelease(pWindow, Qt::LeftButton, {}, toInWindow);
                *released = true;
            };
            const QList<QDrag*> drags = pView->findChildren<QDrag*>();
            if (!drags.isEmpty())
                QObject::connect(drags.last(), &QDrag::actionChanged, pViewport, [=](Qt::DropAction action) {
                    if (action != Qt::IgnoreAction)
                        QTimer::singleShot(0, pViewport, release);
                });
            QTimer::singleShot(20000, pViewport, release);
            QTest::mouseMove(pWindow, toInWindow - QPoint(0, 2));
            QTest::mouseMove(pWindow, toInWindow);
        });
        QTest::mousePress(pViewport, Qt::LeftButton, {}, from);
        // With the button held, which QTest's widget moves do not carry.
        // The first move arms the drag, the second starts it.
        for (const QPoint& at : {from + QPoint(0, 1), from + QPoint(0, 2 * QApplication::startDragDistance() + 5)}) {
            QMouseEvent move(QEvent::MouseMove, at, pViewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(pViewport, &move);
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(useFreshRoot(m_root));
        QVERIFY(openCamera(kFirst));
        QVERIFY(openCamera(kSecond, 2));
    }
    void cleanupTestCase()
    {
        closeCamera(kSecond);
        closeCamera(kFirst);
        ClientShutdownFixture::shutDown();
    }

    void aDroppedFavoriteMovesInEveryTree()
    {
        YVSFeatureTree* pFirst = builtTree(kFirst, 0);
        YVSFeatureTree* pSecond = builtTree(kSecond, 2);
        QVERIFY(pFirst && pSecond);
        for (const char* name : {"Gain", "Width", "ExposureTime"}) {
            pFirst->prepareMenu(pFirst->findItem(name));
            pFirst->addAction()->trigger();
        }
        QCOMPARE(listNames(), QStringList({"Gain", "Width", "ExposureTime"}));
        QWidget* pWindow = pFirst->window();
        pWindow->resize(600, 900);
        pWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(pWindow));

        // Before the target, one record left.
        dragAndDrop(pFirst, pFirst->favoriteItems().value("ExposureTime"), pFirst->favoriteItems().value("Gain"));
        QTRY_COMPARE(listNames(), QStringList({"ExposureTime", "Gain", "Width"}));
        QCOMPARE(favoriteNames(pFirst), listNames());
        QCOMPARE(favoriteNames(pSecond), listNames());

        // On the row below the favourites category: to the end.
        dragAndDrop(pFirst, pFirst->favoriteItems().value("ExposureTime"), pFirst->findItem("DeviceControl"));
        QTRY_COMPARE(listNames(), QStringList({"Gain", "Width", "ExposureTime"}));
        QCOMPARE(favoriteNames(pSecond), listNames());
    }
};

// A private X server for the drag; the display number it picked comes back on a pipe.
XVFB_NETNS_TEST_MAIN(tst_YVSFeatureTreeDrop)

#include "tst_YVSFeatureTreeDrop.moc"
