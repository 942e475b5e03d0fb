// A render view's answer to render-area state changes: status bar, pinned docked bar,
// floating bar size, and the floating bar's hot zone.
#include "CommonInterface.h"
#include "QFunction.h"
#include "QPrevStatusBar.h"
#include "QPreviewWidget.h"
#include "QRenderToolBar.h"
#include "QRenderWidget.h"
#include "RenderViewRegistry.h"
#include "TestRoot.h"
#include "YVSListenManager.h"

#include <QSignalSpy>
#include <QTest>

// Each case takes a view that needs no camera, mostly id -2, shows it and puts it into a render
// state through notifyState or a button id. It then compares the visibility and geometry of its
// bars and overlays with a table. State, current camera id and views are global, so cleanup resets
// them between rows. A view must be exposed before its geometry is compared.
class tst_QRenderWidgetControls : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    QWidget m_main;

    // Stores the state before notifying, because the notification carries only an id and listeners
    // have to look the state up.
    static void notifyState(int nState, int nNamedId)
    {
        COMMONINTERFACE::SetRenderViewState(static_cast<RenderViewState>(nState));
        YVSListenManager::instance()->notifyRenderViewStateChanged(nNamedId);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY(QFunction::GetInstance());
        m_main.resize(800, 600);
        m_main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_main));
        COMMONINTERFACE::SetMainWindow(&m_main);
    }
    // Also runs between data rows, so every row starts with a new view and with no camera id left
    // over from the hot zone cases.
    void cleanup()
    {
        COMMONINTERFACE::DeleteAllRenderWidgets();
        COMMONINTERFACE::SetRenderViewState(RenderViewState::OneWindow);
        COMMONINTERFACE::SetCurrentCameraId(-1);
    }

    void stateTable_data()
    {
        QTest::addColumn<int>("state");
        // Tells whether the notification names the tested view. It matters in states 3 and 5,
        // where the other views lose their status bar.
        QTest::addColumn<bool>("named");
        QTest::addColumn<bool>("statusBar");
        QTest::addColumn<bool>("docked");
        QTest::addColumn<QSize>("floatSize");
        // The 800 matches the view width set in stateTable, so in states 0 and 3 the floating bar
        // spans the view; the other states use fixed sizes.
        QTest::newRow("0") << 0 << false << true << true << QSize(800, 40);
        QTest::newRow("1") << 1 << false << true << false << QSize(500, 60);
        QTest::newRow("2") << 2 << true << false << false << QSize(230, 40);
        // Named in state 3, the view keeps both its status bar and the docked bar; in state 5 it
        // keeps only the status bar.
        QTest::newRow("3 named") << 3 << true << true << true << QSize(800, 40);
        QTest::newRow("3 other") << 3 << false << false << false << QSize(800, 40);
        QTest::newRow("4") << 4 << true << false << false << QSize(230, 40);
        QTest::newRow("5 named") << 5 << true << true << false << QSize(500, 60);
        QTest::newRow("5 other") << 5 << false << false << false << QSize(500, 60);
    }
    void stateTable()
    {
        QFETCH(int, state);
        QFETCH(bool, named);
        QFETCH(bool, statusBar);
        QFETCH(bool, docked);
        QFETCH(QSize, floatSize);
        QRenderWidget* pView = COMMONINTERFACE::GetRenderWidget(-2);
        pView->resize(800, 300);
        pView->show();
        QVERIFY(QTest::qWaitForWindowExposed(pView));
        const int nFirst = -2;
        notifyState(0, nFirst); // a local view skips the docked bar on its first notification
        // No view is created for -3, so the notification names some other view than the tested
        // one.
        const int nNamed = named ? -2 : -3;
        notifyState(state, nNamed);
        QCOMPARE(pView->GetStatusBar()->isVisible(), statusBar);
        QCOMPARE(pView->GetDockToolBar()->isVisible(), docked);
        // The floating bar gets its size here, so this call must come before the comparison.
        pView->UpdateToolBarPosition();
        QCOMPARE(pView->GetFloatToolBar()->size(), floatSize);
    }

    void gridButtonTogglesTheOverlayOverThePreview()
    {
        QRenderWidget* pView = COMMONINTERFACE::GetRenderWidget(-2);
        pView->resize(400, 300);
        pView->show();
        QVERIFY(QTest::qWaitForWindowExposed(pView));
        QSignalSpy forwarded(pView, &QRenderWidget::SigToolBarBtnClicked);
        pView->onToolBarBtnClicked(75);
        QWidget* pGrid = pView->GetGridWidget();
        QVERIFY(pGrid->isVisible());
        QWidget* pPreview = pView->GetPreviewWidget();
        QCOMPARE(pGrid->size(), pPreview->size());
        // The grid is a window of its own, so its position is in screen coordinates and the
        // preview's corner has to be mapped to match.
        QCOMPARE(pGrid->pos(), pPreview->mapToGlobal(QPoint(0, 0)));
        pView->onToolBarBtnClicked(75);
        QVERIFY(pGrid->isHidden());
        QCOMPARE(forwarded.count(), 0);
        // Button 62 serves as the contrast: the view passes it on, while 75 was handled inside.
        pView->onToolBarBtnClicked(62);
        QCOMPARE(forwarded.count(), 1);
    }

    void placeholderHidesItsBars()
    {
        QRenderWidget* pView = COMMONINTERFACE::GetRenderWidget(-1);
        pView->show();
        // In state 0 an ordinary view shows its status bar, as the first row of stateTable
        // expects, so the hidden bar is due to the placeholder.
        notifyState(0, -1);
        QVERIFY(pView->GetStatusBar()->isHidden());
    }

    void hotZoneOfTheFloatingBar_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("current");
        QTest::addColumn<bool>("shown");
        // The zone covers y from 160 to 279, both included: 120 rows, ending 20 above the bottom
        // of the 300 high view. The rows test each edge from both sides.
        QTest::newRow("above") << 159 << true << false;
        QTest::newRow("top") << 160 << true << true;
        QTest::newRow("bottom") << 279 << true << true;
        QTest::newRow("below") << 280 << true << false;
        // The height of 200 lies inside the zone, so only the current camera id can keep the bar
        // hidden.
        QTest::newRow("not current") << 200 << false << false;
    }
    void hotZoneOfTheFloatingBar()
    {
        QFETCH(int, y);
        QFETCH(bool, current);
        QFETCH(bool, shown);
        QRenderWidget* pView = COMMONINTERFACE::GetRenderWidget(-2);
        pView->resize(300, 300);
        pView->show();
        QVERIFY(QTest::qWaitForWindowExposed(pView));
        const int nId = -2;
        notifyState(4, nId);
        // The id -5 belongs to no view here, so the tested one is not current.
        COMMONINTERFACE::SetCurrentCameraId(current ? -2 : -5);
        QRenderToolBar* pBar = pView->GetFloatToolBar();
        // Activation arrives through the event loop, so the test waits for it before asking for
        // the bar.
        QTRY_VERIFY(QGuiApplication::applicationState() == Qt::ApplicationActive);
        // Takes a screen position. The x stays at 10, leaving the height and the current id to
        // decide.
        pView->UpdateToolBarVisibility(pView->mapToGlobal(QPoint(10, y)));
        QCOMPARE(pBar->height(), 40);
        QCOMPARE(pBar->isVisible(), shown);
    }
};

QTEST_MAIN(tst_QRenderWidgetControls)
#include "tst_QRenderWidgetControls.moc"
