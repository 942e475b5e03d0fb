// One render view per id: the placeholder for cameras that are not open, own
// views for cameras and local files, and the hub told before a view goes.
#include "IYVSListen.h"
#include "QCameraTaskManager.h"
#include "QRenderWidget.h"
#include "RenderViewRegistry.h"
#include "YVSListenManager.h"

#include <QTest>

namespace {

// Hears view removals and checks that the view is still there when it does.
class RemovalListener : public IYVSListen
{
public:
    // Looks the id up in the map during the call, which is the only moment that can show whether
    // the view is still registered.
    void onRenderViewRemoved(int id) override
    {
        m_removed << id;
        m_viewAlive << COMMONINTERFACE::GetRenderWidgetMap().contains(id);
    }
    // Filled together with m_viewAlive, so the same position in both lists describes one removal.
    QList<int> m_removed;
    QList<bool> m_viewAlive;
};

} // namespace

// The cases request views by id from COMMONINTERFACE and compare pointers, ids and the registry
// map. One listener stays registered for the whole run and records removals. The registry is
// global, so cleanup empties it after each case.
class tst_RenderViewRegistry : public QObject
{
    Q_OBJECT

private:
    RemovalListener m_listener;

private slots:
    void initTestCase() { YVSListenManager::instance()->addListen(&m_listener); }
    void cleanupTestCase() { YVSListenManager::instance()->removeListen(&m_listener); }
    // Deletes the views before clearing the lists, so removals reported by the deletion do not
    // reach the next case.
    void cleanup()
    {
        COMMONINTERFACE::DeleteAllRenderWidgets();
        m_listener.m_removed.clear();
        m_listener.m_viewAlive.clear();
    }

    void unopenedCameraGetsThePlaceholder();
    void localFileIdsGetTheirOwnViews();
    void removingTellsListenersFirst();
    void deleteAllEmptiesTheMap();
};

void tst_RenderViewRegistry::unopenedCameraGetsThePlaceholder()
{
    QRenderWidget* pPlaceholder = COMMONINTERFACE::GetRenderWidget(7);
    QVERIFY(pPlaceholder);
    QCOMPARE(pPlaceholder->GetCameraId(), -1);
    QCOMPARE(pPlaceholder->objectName(), QStringLiteral("YVSRenderWidget"));
    QVERIFY(!pPlaceholder->parentWidget());
    // Hidden on purpose: placed in a shown cell it stays hidden.
    QWidget cell;
    cell.show();
    pPlaceholder->setParent(&cell);
    QVERIFY(pPlaceholder->isHidden());
    // Taken out of the cell again, because a Qt parent deletes its children and the cell ends with
    // this function.
    pPlaceholder->setParent(nullptr);
    QCOMPARE(COMMONINTERFACE::GetRenderWidget(-1), pPlaceholder);
    QCOMPARE(COMMONINTERFACE::GetRenderWidget(8), pPlaceholder);

    // From here on camera 7 is open, so the same id now yields a view of its own instead of the
    // placeholder.
    QVERIFY(QCameraTaskManager::GetInstance()->AddCameraTask(7));
    QRenderWidget* pCamera = COMMONINTERFACE::GetRenderWidget(7);
    QVERIFY(pCamera && pCamera != pPlaceholder);
    QCOMPARE(pCamera->GetCameraId(), 7);
    // Nobody has shown or hidden this view explicitly, so unlike the placeholder it appears along
    // with a parent that is shown.
    QVERIFY(!pCamera->testAttribute(Qt::WA_WState_ExplicitShowHide));
    QCOMPARE(COMMONINTERFACE::GetRenderWidget(7), pCamera);
    // Once the view exists the registry is not asked again.
    QCameraTaskManager::GetInstance()->RemoveCameraTask(7);
    // The task is gone, yet the view is found in the map first and does not fall back to the
    // placeholder.
    QCOMPARE(COMMONINTERFACE::GetRenderWidget(7), pCamera);
}

void tst_RenderViewRegistry::localFileIdsGetTheirOwnViews()
{
    QRenderWidget* pFirst = COMMONINTERFACE::GetRenderWidget(-3);
    QRenderWidget* pSecond = COMMONINTERFACE::GetRenderWidget(-4);
    QVERIFY(pFirst && pSecond && pFirst != pSecond);
    QCOMPARE(pFirst->GetCameraId(), -3);
    // Exactly two entries: negative ids below -1 need no open camera and create no placeholder on
    // the side.
    QCOMPARE(COMMONINTERFACE::GetRenderWidgetMap().size(), 2);
}

void tst_RenderViewRegistry::removingTellsListenersFirst()
{
    // QPointer turns null when the object is destroyed, which makes the deletion visible below.
    QPointer<QRenderWidget> pView = COMMONINTERFACE::GetRenderWidget(-2);
    // Removing an id without a view does nothing and tells no listener.
    COMMONINTERFACE::RemoveRenderWidget(5);
    QVERIFY(m_listener.m_removed.isEmpty());

    COMMONINTERFACE::RemoveRenderWidget(-2);
    QCOMPARE(m_listener.m_removed, QList<int>{-2});
    QCOMPARE(m_listener.m_viewAlive, QList<bool>{true});
    // The view is already destroyed when the call returns, so callers must not keep using a plain
    // pointer to it.
    QVERIFY(!pView);
    QVERIFY(!COMMONINTERFACE::GetRenderWidgetMap().contains(-2));
}

void tst_RenderViewRegistry::deleteAllEmptiesTheMap()
{
    // The placeholder is in the map like other views, so deleting all must destroy it too.
    QPointer<QRenderWidget> pPlaceholder = COMMONINTERFACE::GetRenderWidget(-1);
    QPointer<QRenderWidget> pLocal = COMMONINTERFACE::GetRenderWidget(-5);
    COMMONINTERFACE::DeleteAllRenderWidgets();
    QVERIFY(!pPlaceholder && !pLocal);
    QVERIFY(COMMONINTERFACE::GetRenderWidgetMap().isEmpty());
}

QTEST_MAIN(tst_RenderViewRegistry)
#include "tst_RenderViewRegistry.moc"
