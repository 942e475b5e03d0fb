// The render area in a window of its own: placing views, window divisions, full
// screen and maximising, keys, camera drops, the context menu and local image files.
#include "NetnsProcess.h"
#include "CommonInterface.h"
#include "IYVSListen.h"
#include "LiveViewFixture.h"
#include "PeerProcess.h"
#include "QCameraTaskManager.h"
#include "QFunction.h"
#include "QLocalCfg.h"
#include "QRenderWidget.h"
#include "RenderViewRegistry.h"
#include "TestRoot.h"
#include "TextContrast.h"
#include "YVSInterface.h"
#include "YVSListenManager.h"
#include "YVSMultiRenderWidget.h"
#include "ZYQCustomTest.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDataStream>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QTimer>
#include <QVBoxLayout>
#include <QTest>

#include <memory>

namespace {

using CeilIndex = ZYQCustomMultiSquare::CeilIndex;
// Ids from zero up are cameras here, -1 is the placeholder view, and local files count down from
// -2.
const int kCamera = 0;

// The hub events that the area and the view registry send, each with its int (the camera id or
// item type; for a local task whether it is set), in order.
class EventRecorder : public IYVSListen
{
public:
    enum Event { Layout, CurrentItem, ViewRemoved, ViewState, LocalFileClosed };
    // Listening lasts as long as the object, so a test creates its recorder after the set-up steps
    // whose events it does not want to count.
    EventRecorder() { YVSListenManager::instance()->addListen(this, 0); }
    ~EventRecorder() override { YVSListenManager::instance()->removeListen(this); }
    void onLayoutChanged() override { events.append({Layout, 0}); }
    void onCurrentItemChanged(int nItemType) override { events.append({CurrentItem, nItemType}); }
    void onRenderViewRemoved(int nCameraId) override { events.append({ViewRemoved, nCameraId}); }
    void onRenderViewStateChanged(int nCameraId) override { events.append({ViewState, nCameraId}); }
    void onLocalFileClosed(QLocalTask* pTask) override { events.append({LocalFileClosed, pTask ? 1 : 0}); }
    // Returns the ints of one kind of event in the order they arrived, so comparing with a
    // one-element list also proves that the event was sent once.
    QList<int> only(Event event) const
    {
        QList<int> values;
        for (const auto& entry : events)
            if (entry.first == event)
                values.append(entry.second);
        return values;
    }
    // Gives the kinds without their ints, for tests that care about which event came before which.
    QList<Event> sequence() const
    {
        QList<Event> list;
        for (const auto& entry : events)
            list.append(entry.first);
        return list;
    }
    QList<QPair<Event, int>> events;
};

// The choice is stored first and announced second: the notification carries no argument, so a
// listener has to read the division from the shared setting.
void applyLayout(RenderLayout layout, const QString& strName = QString())
{
    COMMONINTERFACE::SetRenderLayout(layout, strName);
    YVSListenManager::instance()->notifyLayoutChanged();
}

// Builds the payload of a camera drag: the id as a four-byte integer in QDataStream's byte order,
// under the format name the area looks for. The caller owns the result.
QMimeData* cameraDrag(int nId)
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream << qint32(nId);
    auto* pMime = new QMimeData;
    pMime->setData(QStringLiteral("YVSDragTreeWidgetFormat"), data);
    return pMime;
}

// The area in a top-level window, torn down as the central window does: the
// registry's views go before the area that shows them.
class AreaWindow : public QWidget
{
public:
    AreaWindow()
        : area(new YVSMultiRenderWidget(this))
    {
        auto* pLayout = new QVBoxLayout(this);
        pLayout->setContentsMargins(0, 0, 0, 0);
        pLayout->addWidget(area);
    }
    // This body runs before QWidget's destructor deletes the child area, which gives the order
    // views first, area second.
    ~AreaWindow() override { COMMONINTERFACE::DeleteAllRenderWidgets(); }
    YVSMultiRenderWidget* area;
};

} // namespace

class tst_YVSMultiRenderWidget : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    std::unique_ptr<AreaWindow> m_window;
    // Points into m_window, which owns the area through its parent; it has to be cleared whenever
    // the window is reset.
    YVSMultiRenderWidget* m_area = nullptr;

    void build()
    {
        m_window = std::make_unique<AreaWindow>();
        m_area = m_window->area;
        // The window that holds the area lays out the current division at its start.
        YVSListenManager::instance()->notifyLayoutChanged();
        // A fixed size and an exposed window give the cells real geometry, which the mouse, drop
        // and menu tests use to aim at cell centres.
        m_window->resize(1000, 800);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    // A local-file view of a fresh id placed into a cell.
    QRenderWidget* placeLocal(int nId, const CeilIndex& ceil)
    {
        // Asking the registry for an id it does not hold creates the view, so tests that check for
        // a removed view look into the map instead.
        QRenderWidget* pView = COMMONINTERFACE::GetRenderWidget(nId);
        m_area->addRenderWidget(ceil, pView);
        return pView;
    }
    // The file type follows from the name's extension. A failed save gives an empty path, which
    // the caller has to check.
    QString writeImage(const QString& strName)
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString strPath = m_root.filePath(strName);
        return image.save(strPath) ? strPath : QString();
    }
    // Presses the empty cell so that it becomes the area's current cell.
    void pressCell(const CeilIndex& ceil)
    {
        QTest::mouseClick(m_area, Qt::LeftButton, Qt::NoModifier, m_area->cellGeometry(ceil).center());
    }
    void drop(int nId, const CeilIndex& ceil, bool* pAccepted)
    {
        // The events below only borrow the mime data, so it is kept here until both have been
        // delivered.
        std::unique_ptr<QMimeData> pMime(cameraDrag(nId));
        const QPoint pt = m_area->cellGeometry(ceil).center();
        // Qt hands a drop to the widget that accepted the drag's entry.
        QDragEnterEvent enter(pt, Qt::CopyAction, pMime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_area, &enter);
        // The entry is accepted even when the drop will be refused: the decision about the target
        // cell is made at the drop itself.
        QVERIFY(enter.isAccepted());
        QDropEvent event(pt, Qt::CopyAction, pMime.get(), Qt::LeftButton, Qt::NoModifier);
        // Starts as refused, so an accepted result has to come from the handling of the event.
        event.setAccepted(false);
        QCoreApplication::sendEvent(m_area, &event);
        *pAccepted = event.isAccepted();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY(QFunction::GetInstance());
    }
    void cleanup()
    {
        // Runs after each test, also after those that opened no camera. The camera is closed while
        // the window still exists; resetting the window then deletes the views and the area.
        LiveViewFixture::closeCamera(kCamera);
        m_window.reset();
        m_area = nullptr;
        // Division and view state are process-wide and outlive the window, so they go back to one
        // window here; otherwise the next test would build its area in the state this one left.
        COMMONINTERFACE::SetRenderLayout(RenderLayout::OneWindow, QString());
        COMMONINTERFACE::SetRenderViewState(RenderViewState::OneWindow);
        ZYQCustom::Test::clearHandler();
        YVSInterface::Test::resetAll();
    }

    // The empty cell's "NO CAMERA" reads on the area's background.
    void emptyCellReadsItsCaption()
    {
        build();
        const QImage place = m_area->grab().toImage();
        const QRect caption = TextContrast::lowestBand(place);
        const double ratio = TextContrast::shown(place, caption);
        // The height is checked along with the contrast, so that a stray line of a few pixels
        // cannot pass as the caption.
        QVERIFY2(caption.height() >= 8 && ratio >= ZYQCustom::kReadableContrast,
            qPrintable(QStringLiteral("%1 px high, %2:1").arg(caption.height()).arg(ratio)));
    }

    void placeholderAndForeignCellsAreRefused()
    {
        build();
        applyLayout(RenderLayout::Grid2x2);
        // Id -1 gives the placeholder view, which must not occupy a cell even though the cell
        // exists.
        m_area->addRenderWidget(CeilIndex(0, 0, 0, 0), COMMONINTERFACE::GetRenderWidget(-1));
        QCOMPARE(m_area->GetRenderWidgetCount(), 0);
        QRenderWidget* pLocal = COMMONINTERFACE::GetRenderWidget(-2);
        // The first index lies outside the 2x2 grid. The second lies inside but spans all four
        // squares, so it matches no cell of this division.
        m_area->addRenderWidget(CeilIndex(2, 2, 2, 2), pLocal);
        m_area->addRenderWidget(CeilIndex(0, 0, 1, 1), pLocal);
        QCOMPARE(m_area->GetRenderWidgetCount(), 0);
        QVERIFY(!m_area->IsRenderWidgetInCeil(pLocal));
        // The same view goes into a real cell, which shows that the two refusals above were due to
        // the cell and not to the view.
        m_area->addRenderWidget(1, 1, pLocal);
        QCOMPARE(m_area->GetRenderWidget(1, 1), pLocal);
        QVERIFY(m_area->IsRenderWidgetInCeil(pLocal));
    }

    void nineToFourKeepsTheFirstFourInKeyOrder()
    {
        build();
        QVERIFY(LiveViewFixture::openVirtualCamera(kCamera));
        applyLayout(RenderLayout::Grid3x3);
        const QList<CeilIndex> cells = m_area->ceilIndexs();
        QCOMPARE(cells.size(), 9);
        // Keys (0,0) (0,1) (0,2) (1,0) local; (1,1) the camera; (1,2) local.
        for (int i = 0; i < 4; ++i)
            placeLocal(-2 - i, cells.at(i));
        m_area->addRenderWidget(cells.at(4), COMMONINTERFACE::GetRenderWidget(kCamera));
        placeLocal(-6, cells.at(5));
        QCOMPARE(m_area->GetRenderWidgetCount(), 6);

        EventRecorder recorder;
        // Six views meet four cells. In key order they are -2, -3, -4, -5, the camera and -6, so
        // the first four stay and the last two lose their place.
        applyLayout(RenderLayout::Grid2x2);
        QCOMPARE(m_area->GetRenderWidgetCount(), 4);
        const QList<CeilIndex> four = m_area->ceilIndexs();
        for (int i = 0; i < 4; ++i)
            QCOMPARE(m_area->GetRenderWidget(four.at(i).firstRow, four.at(i).firstColumn)->GetCameraID(), -2 - i);
        // The two displaced views end differently: the local file's view is removed from the
        // registry, while the camera's view stays registered outside the cells and its task stays
        // open.
        QCOMPARE(recorder.only(EventRecorder::ViewRemoved), QList<int>{-6});
        QVERIFY(!COMMONINTERFACE::GetRenderWidgetMap().contains(-6));
        QVERIFY(COMMONINTERFACE::GetRenderWidgetMap().contains(kCamera));
        QVERIFY(!m_area->IsRenderWidgetInCeil(COMMONINTERFACE::GetRenderWidget(kCamera)));
        QVERIFY(QCameraTaskManager::GetInstance()->FindCameraTask(kCamera)->GetCameraTask());
        QCOMPARE(COMMONINTERFACE::GetRenderViewState(), RenderViewState::MultiWindow);
        QCOMPARE(recorder.only(EventRecorder::ViewState).last(), -1);
        // The view in the first cell, -2, is now the current one.
        QCOMPARE(COMMONINTERFACE::GetCurrentCameraId(), -2);
    }

    void layoutChangeEndsInStateZeroOrTwo_data()
    {
        // The ints are cast to the enums. Divisions are 0 one, 1 four and 2 nine windows. States
        // are 0 one window, 1 its full screen, 2 multi, 3 maximised, 4 multi full screen and 5
        // maximised full screen.
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("after");
        QTest::newRow("maximised full screen to one") << 5 << 0 << 0;
        QTest::newRow("full screen to four") << 4 << 1 << 2;
        QTest::newRow("maximised to nine") << 3 << 2 << 2;
        QTest::newRow("one full screen to four") << 1 << 1 << 2;
    }
    void layoutChangeEndsInStateZeroOrTwo()
    {
        QFETCH(int, before);
        QFETCH(int, type);
        QFETCH(int, after);
        build();
        // Sets the shared state alone, without making the area full screen, so what is checked is
        // the state that the layout change ends in.
        COMMONINTERFACE::SetRenderViewState(static_cast<RenderViewState>(before));
        applyLayout(static_cast<RenderLayout>(type));
        QCOMPARE(COMMONINTERFACE::GetRenderViewState(), static_cast<RenderViewState>(after));
    }

    void customLayoutsByName()
    {
        build();
        CustomLayoutList layouts;
        // Three cells on a 2x2 grid: one down the whole left column, and two stacked in the right
        // column.
        layouts.append({QStringLiteral("Three"),
            ZYQCustomMultiSquare::toCeilInfos({CeilIndex(0, 0, 1, 0), CeilIndex(0, 1, 0, 1), CeilIndex(1, 1, 1, 1)})});
        QLocalCfg::GetInstance()->SetCustomLayouts(layouts);
        applyLayout(RenderLayout::Grid2x2);
        QRenderWidget* pLocal = placeLocal(-2, CeilIndex(1, 1, 1, 1));
        // Maximised is set by hand because a layout change that took effect would reset it to
        // MultiWindow; if it survives, the unknown name was ignored.
        COMMONINTERFACE::SetRenderViewState(RenderViewState::Maximised);
        EventRecorder recorder;
        applyLayout(RenderLayout::Custom, QStringLiteral("Unknown"));
        QCOMPARE(m_area->ceilIndexs().size(), 4);
        QCOMPARE(m_area->GetRenderWidget(1, 1), pLocal);
        QCOMPARE(COMMONINTERFACE::GetRenderViewState(), RenderViewState::Maximised);
        QVERIFY(recorder.events.size() == 1); // only the layout change itself

        applyLayout(RenderLayout::Custom, QStringLiteral("Three"));
        QCOMPARE(m_area->currentCeilInfo(), layouts.first().LayoutInfo);
        QCOMPARE(m_area->ceilIndexs().size(), 3);
        // The view was in cell (1,1), which the new division also has, but views are placed afresh
        // in key order, so the sole view moves to the first cell.
        QCOMPARE(m_area->GetRenderWidget(0, 0), pLocal);
        QCOMPARE(COMMONINTERFACE::GetRenderViewState(), RenderViewState::MultiWindow);
    }

    void fullScreenTransitions_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        // The rows form pairs, 0 with 1, 2 with 4 and 3 with 5: full screen switches on and off
        // without losing whether a view was maximised.
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("1") << 1 << 0;
        QTest::newRow("2") << 2 << 4;
        QTest::newRow("3") << 3 << 5;
        QTest::newRow("4") << 4 << 2;
        QTest::newRow("5") << 5 << 3;
    }
    void fullScreenTransitions()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        build();
        // States 0 and 1 belong to the one-window division; the other four need a division with
        // several cells.
        applyLayout(before < 2 ? RenderLayout::OneWindow : RenderLayout::Grid2x2);
        COMMONINTERFACE::SetRenderViewState(static_cast<RenderViewState>(before));
        EventRecorder recorder;
        m_area->ChangeFullScreen();
        QCOMPARE(COMMONINTERFACE::GetRenderViewState(), static_cast<RenderViewState>(after));
        QCOMPARE(m_area->IsFullScreen(), after == 1 || after == 4 || after == 5);
        // Full screen turns the area into a window of its own, and leaving it makes the area a
        // child again, so both answers must agree.
        QCOMPARE(m_area->isWindow(), m_area->IsFullScreen());
        // One announcement, with -1 because the change concerns the area and not a single view.
        QCOMPARE(recorder.only(EventRecorder::ViewState), QList<int>{-1});
    }

    // Entering and leaving full screen, or a custom division that is not stored,
    // leaves the views in their cells.
    void viewsStayThroughFullScreenAndAnUnknownDivision()
    {
        build();
        applyLayout(RenderLayout::OneWindow);
        QRenderWidget* pView = placeLocal(-2, CeilIndex(0, 0, 0, 0));
        QTRY_VERIFY(pView->isVisible());
        // The first pass enters full screen and the second leaves it. Visibility is polled, as it
        // may return only after some turns of the event loop.
        for (int i = 0; i < 2; ++i) {
            m_area->ChangeFullScreen();
            QCOMPARE(m_area->GetRenderWidget(0, 0), pView);
            QTRY_VERIFY(pView->isVisible());
        }
        QVERIFY(!m_area->IsFullScreen());
        // The name is not in the stored layouts, so the division and the view's cell must stay as
        // they are.
        applyLayout(RenderLayout::Custom, QStringLiteral("NotStored"));
        QCOMPARE(m_area->GetRenderWidget(0, 0), pView);
        QTRY_VERIFY(pView->isVisible());
    }

    void doubleClickMaximisesOrGoesFullScreen_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        // With one window a double click toggles full screen, 0 and 1. With several it toggles
        // maximising and keeps full screen as it was, so 2 pairs with 3 and 4 with 5.
        QTest::newRow("one window") << 0 << 1;
        QTest::newRow("its full screen") << 1 << 0;
        QTest::newRow("multi") << 2 << 3;
        QTest::newRow("maximised") << 3 << 2;
        QTest::newRow("multi full screen") << 4 << 5;
        QTest::newRow("maximised full screen") << 5 << 4;
    }
    void doubleClickMaximisesOrGoesFullScreen()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        build();
        applyLayout(before < 2 ? RenderLayout::OneWindow : RenderLayout::Grid2x2);
        QRenderWidget* pLocal = placeLocal(-2, m_area->ceilIndexs().first());
        COMMONINTERFACE::SetRenderViewState(static_cast<RenderViewState>(before));
        EventRecorder recorder;
        // The click goes to the view and not to the area, so the view has to pass it on.
        QTest::mouseDClick(pLocal, Qt::LeftButton, Qt::NoModifier, pLocal->rect().center());
        QCOMPARE(COMMONINTERFACE::GetRenderViewState(), static_cast<RenderViewState>(after));
        // The announcement names the clicked view, -2, unlike a plain full-screen change, which
        // sends -1.
        QCOMPARE(recorder.only(EventRecorder::ViewState), QList<int>{-2});
        if (after == 3 || after == 5)
            QTRY_COMPARE(pLocal->geometry(), m_area->rect());
    }

    void localFilesTakeFreshIds()
    {
        build();
        applyLayout(RenderLayout::Grid2x2);
        const QString strImage = writeImage(QStringLiteral("one.png"));
        QVERIFY(!strImage.isEmpty());
        const QList<CeilIndex> cells = m_area->ceilIndexs();
        // The answer is queued before the call because the file dialog takes it while
        // OnFileOpenLocal runs.
        YVSInterface::Test::pushFileAnswer(strImage);
        m_area->OnFileOpenLocal(); // no cell pressed yet: the kit's current cell, else the first
        QRenderWidget* pFirst = m_area->GetRenderWidget(0, 0);
        QVERIFY(pFirst);
        QCOMPARE(pFirst->GetCameraID(), -2);
        QCOMPARE(m_area->GetLocalFileCount(), 1);

        // Pressing a cell makes it the target of the next opened file, here the second cell of the
        // top row.
        pressCell(cells.at(1));
        YVSInterface::Test::pushFileAnswer(strImage);
        m_area->OnFileOpenLocal();
        QCOMPARE(m_area->GetRenderWidget(0, 1)->GetCameraID(), -3);

        // Closing takes the view out of the registry, so pFirst must not be used after this line.
        emit pFirst->SigClose();
        QVERIFY(!COMMONINTERFACE::GetRenderWidgetMap().contains(-2));
        QVERIFY(!m_area->GetRenderWidget(0, 0));
        pressCell(cells.at(0));
        YVSInterface::Test::pushFileAnswer(strImage);
        m_area->OnFileOpenLocal();
        // The new file gets -4 although -2 is free again: ids keep counting down, so an old id
        // cannot come to mean another file.
        QCOMPARE(m_area->GetRenderWidget(0, 0)->GetCameraID(), -4);

        // A cancelled dialog changes nothing.
        YVSInterface::Test::pushFileAnswer(QString());
        pressCell(cells.at(2));
        m_area->OnFileOpenLocal();
        // The third cell in key order is (1,0), the one pressed before the cancelled dialog.
        QVERIFY(!m_area->GetRenderWidget(1, 0));
    }

    void cameraDrops()
    {
        build();
        QVERIFY(LiveViewFixture::openVirtualCamera(kCamera));
        applyLayout(RenderLayout::Grid2x2);
        const QList<CeilIndex> cells = m_area->ceilIndexs();
        QRenderWidget* pLocal = placeLocal(-2, cells.at(0));
        QVERIFY(pLocal);

        EventRecorder recorder;
        bool bAccepted = false;
        // The cell already shows a local file; the drop is accepted and the camera takes that
        // file's place.
        drop(kCamera, cells.at(0), &bAccepted);
        QVERIFY(bAccepted);
        // The closing of the file is announced before the removal of its view. Later events also
        // follow, so just the first two are compared.
        QCOMPARE(recorder.sequence().mid(0, 2), (QList<EventRecorder::Event>{EventRecorder::LocalFileClosed, EventRecorder::ViewRemoved}));
        QCOMPARE(recorder.only(EventRecorder::ViewRemoved), QList<int>{-2});
        QRenderWidget* pCamera = COMMONINTERFACE::GetRenderWidget(kCamera);
        QCOMPARE(m_area->GetRenderWidget(0, 0), pCamera);
        QCOMPARE(COMMONINTERFACE::GetCurrentCameraId(), kCamera);

        // The camera is already in this cell, so the drop would change nothing and is refused.
        drop(kCamera, cells.at(0), &bAccepted);
        QVERIFY(!bAccepted);

        // A camera has one view, so a drop on another cell moves it: the old cell ends up empty,
        // and the target becomes the current cell.
        drop(kCamera, cells.at(3), &bAccepted);
        QVERIFY(bAccepted);
        QVERIFY(!m_area->GetRenderWidget(0, 0));
        QCOMPARE(m_area->GetRenderWidget(1, 1), pCamera);
        QCOMPARE(m_area->currentIndex(), cells.at(3));
    }

    // A Ctrl drag moves a view to another cell; at the drag's end the current cell follows it.
    void cellDragEndMovesTheCurrentCell()
    {
        build();
        applyLayout(RenderLayout::Grid2x2);
        const QList<CeilIndex> cells = m_area->ceilIndexs();
        QRenderWidget* pLocal = placeLocal(-2, cells.at(0));
        QVERIFY(pLocal);
        // The drag handler answers with a screen position, so the centre of the target cell is
        // converted to global coordinates.
        const QPoint ptDrop = m_area->mapToGlobal(m_area->cellGeometry(cells.at(1)).center());
        ZYQCustom::Test::setHandler([&](const ZYQCustom::Test::Request& r) {
            return r.kind == ZYQCustom::Test::Drag ? QVariant(ptDrop) : QVariant();
        });
        const QPoint ptFrom = pLocal->rect().center();
        // Forty pixels both ways is far enough to count as a drag and not as an unsteady click.
        const QPoint ptTo = ptFrom + QPoint(40, 40);
        QMouseEvent press(QEvent::MouseButtonPress, ptFrom, pLocal->mapToGlobal(ptFrom), Qt::LeftButton,
            Qt::LeftButton, Qt::ControlModifier);
        QApplication::sendEvent(pLocal, &press);
        QCOMPARE(m_area->currentIndex(), cells.at(0));
        // In a move no button changes, so the first button argument is none, while the held left
        // button goes into the second.
        QMouseEvent move(QEvent::MouseMove, ptTo, pLocal->mapToGlobal(ptTo), Qt::NoButton, Qt::LeftButton,
            Qt::ControlModifier);
        QApplication::sendEvent(pLocal, &move);
        // Checked without waiting, since the whole drag runs inside the delivery of the move
        // event.
        QCOMPARE(m_area->GetRenderWidget(0, 1), pLocal);
        QCOMPARE(m_area->currentIndex(), cells.at(1));
    }

    void keysMoveTheCurrentCell()
    {
        build();
        applyLayout(RenderLayout::Grid2x2);
        placeLocal(-2, CeilIndex(0, 1, 0, 1));
        // Done before the recorder exists, so the starting cell adds no event to the counts below.
        m_area->SetCurrentCeil(0, 0);
        EventRecorder recorder;
        QTest::keyClick(m_area, Qt::Key_Right);
        QCOMPARE(m_area->currentIndex(), CeilIndex(0, 1, 0, 1));
        QCOMPARE(recorder.only(EventRecorder::CurrentItem), QList<int>{3});
        QCOMPARE(COMMONINTERFACE::GetCurrentCameraId(), -2);
        QTest::keyClick(m_area, Qt::Key_Down);
        QCOMPARE(m_area->currentIndex(), CeilIndex(1, 1, 1, 1));
        QTest::keyClick(m_area, Qt::Key_Escape); // outside full screen: a move that stays
        QCOMPARE(m_area->currentIndex(), CeilIndex(1, 1, 1, 1));
        // Right, Down and Escape each announce a current item, even though Escape stays in its
        // cell.
        QCOMPARE(recorder.only(EventRecorder::CurrentItem).size(), 3);

        // In state 5 without any camera image Right keeps everything.
        COMMONINTERFACE::SetRenderViewState(RenderViewState::MaximisedFullScreen);
        // The three earlier announcements are dropped, so an empty list shows that this key sent
        // nothing. The one view present is a local file's, so there is no camera image to step to.
        recorder.events.clear();
        QTest::keyClick(m_area, Qt::Key_Right);
        QVERIFY(recorder.events.isEmpty());
        QCOMPARE(m_area->currentIndex(), CeilIndex(1, 1, 1, 1));
    }

    void contextMenuEntries()
    {
        build();
        QVERIFY(LiveViewFixture::openVirtualCamera(kCamera));
        applyLayout(RenderLayout::Grid2x2);
        placeLocal(-2, CeilIndex(0, 0, 0, 0));
        m_area->addRenderWidget(CeilIndex(0, 1, 0, 1), COMMONINTERFACE::GetRenderWidget(kCamera));
        QVERIFY(m_area->GetRenderWidget(0, 1));

        // Opens the context menu over a cell and returns its visible entries. The menu blocks in
        // its own event loop, so a zero timer set beforehand fires inside that loop, reads the
        // actions and closes the menu, which lets sendEvent return.
        const auto menuAt = [this](const CeilIndex& ceil) {
            QMap<QString, bool> entries; // visible text -> enabled
            QTimer::singleShot(0, [&entries] {
                auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!pMenu)
                    return;
                for (QAction* pAction : pMenu->actions())
                    if (pAction->isVisible())
                        entries.insert(pAction->text().section(QLatin1Char('\t'), 0, 0), pAction->isEnabled());
                pMenu->close();
            });
            const QPoint pt = m_area->cellGeometry(ceil).center();
            QContextMenuEvent event(QContextMenuEvent::Mouse, pt, m_area->mapToGlobal(pt));
            QCoreApplication::sendEvent(m_area, &event);
            return entries;
        };
        const QMap<QString, bool> local = menuAt(CeilIndex(0, 0, 0, 0));
        // QMap sorts its keys, so the expected captions are in alphabetical order and say nothing
        // about the order in the menu.
        QCOMPARE(local.keys(), (QStringList{"Clear Image", "Full Screen", "Open Image"}));
        QVERIFY(local.value("Open Image"));
        const QMap<QString, bool> camera = menuAt(CeilIndex(0, 1, 0, 1));
        QCOMPARE(camera.keys(), (QStringList{"Full Screen", "Open Image"}));
        // On a camera's cell the entry is still shown but disabled, and there is no Clear Image,
        // which belongs to the local file's cell.
        QVERIFY(!camera.value("Open Image"));
        const QMap<QString, bool> empty = menuAt(CeilIndex(1, 0, 1, 0));
        QCOMPARE(empty.keys(), (QStringList{"Full Screen", "Open Image"}));
        QVERIFY(empty.value("Open Image"));
    }

    void stillImageFolderIsOurOwn()
    {
        build();
        // The path is copied while the area exists, because it is needed after the window is gone.
        const QString strFolder = m_area->tempImageFolder();
        QVERIFY(strFolder.startsWith(YVSInterface::userDataPath() + QStringLiteral("/TempImage/")));
        QVERIFY(QDir(strFolder).exists());
        // A folder beside the area's own, with a file named like a still image, so that a removal
        // going by file name or by the parent folder would be noticed.
        const QString strForeign = QFileInfo(strFolder).path() + QStringLiteral("/other/MultiFrameTemp_0.bmp");
        QVERIFY(QDir().mkpath(QFileInfo(strForeign).path()));
        QFile file(strForeign);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Destroying the window must delete the area's own folder and leave its neighbour alone.
        m_window.reset();
        QVERIFY(!QDir(strFolder).exists());
        QVERIFY(QFile::exists(strForeign));
    }

    // A client that died left its folder behind; the next start clears it, and leaves
    // the folders of running clients and anything not named by a process id.
    void foldersOfEndedProcessesAreRemoved()
    {
        // A real process that stays alive during the test, so that its id names a folder in use.
        PeerProcess running;
        running.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        QVERIFY(running.waitForStarted());
        const QString strBase = YVSInterface::userDataPath() + QStringLiteral("/TempImage/");
        // Creates a folder with one file in it, so that removing it takes a recursive delete, and
        // reports whether the file was written.
        auto plant = [&strBase](const QString& strName) {
            const QString strFile = strBase + strName + QStringLiteral("/MultiFrameTemp_0.bmp");
            QDir().mkpath(QFileInfo(strFile).path());
            QFile file(strFile);
            return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
        };
        // Above the kernel's largest pid_max, so no process has it.
        const QString strGone = QStringLiteral("4194305");
        const QString strLive = QString::number(running.processId());
        QVERIFY(plant(strGone));
        QVERIFY(plant(strLive));
        QVERIFY(plant(QStringLiteral("notes")));
        // The folders have to exist before this call, as the clearing happens when the area is
        // built.
        build();
        QVERIFY2(!QDir(strBase + strGone).exists(), qPrintable(strGone));
        QVERIFY(QDir(strBase + strLive).exists());
        QVERIFY(QDir(strBase + QStringLiteral("notes")).exists());
        running.kill();
        running.waitForFinished();
        // The area leaves these two folders in place, so the test removes them itself to keep them
        // from later tests.
        QDir(strBase + strLive).removeRecursively();
        QDir(strBase + QStringLiteral("notes")).removeRecursively();
    }

    // Nothing ticks with the pointer elsewhere and every floating bar hidden.
    void toolBarTimerRunsOnlyWithThePointerOver()
    {
        build();
        // Two hundred pixels up and left of the window's corner, so the pointer is over neither
        // the area nor its bars.
        const QPoint away = m_window->mapToGlobal(QPoint(-200, -200));
        const QPoint over = m_area->mapToGlobal(m_area->rect().center());
        QCursor::setPos(away);
        // A state change starts the timer even with the pointer away; it must then stop by itself
        // once the bars are hidden.
        YVSListenManager::instance()->notifyRenderViewStateChanged(-1);
        QVERIFY(m_area->toolBarTimer()->isActive());
        QTRY_VERIFY(!m_area->toolBarTimer()->isActive());
        QCursor::setPos(over);
        // Moving the cursor may not deliver an enter event in a test, so one is sent by hand to
        // start the timer again.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(m_area, &enter);
        QVERIFY(m_area->toolBarTimer()->isActive());
        // Three periods over the area: it keeps running.
        QTest::qWait(3 * YVSMultiRenderWidget::kToolBarTimerMs);
        QVERIFY(m_area->toolBarTimer()->isActive());
        // With the pointer gone the timer may run on until the bars are hidden, so its end is
        // polled and not expected at once.
        QCursor::setPos(away);
        QTRY_VERIFY(!m_area->toolBarTimer()->isActive());
    }
};

NETNS_TEST_MAIN(tst_YVSMultiRenderWidget)
#include "tst_YVSMultiRenderWidget.moc"
