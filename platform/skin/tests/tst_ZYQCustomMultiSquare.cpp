// The cell container: layout text, cells and their widgets, the press hooks and the cell drag,
// with plain widgets in the cells.
#include "ZYQCustomMultiSquare.h"
#include "ZYQCustomTest.h"

#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include <memory>

using CeilIndex = ZYQCustomMultiSquare::CeilIndex;
namespace T = ZYQCustom::Test;

namespace {

// Counts the presses it receives, so a test can see the press still reaches the widget.
class PressCounter : public QWidget
{
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        // Ignoring the press makes Qt offer it to the parent widgets in turn, so one press passes
        // through several widgets on its way up.
        event->ignore();
    }
};

// Goes up by one for each event sent, so separate events have different stamps, while a press that
// Qt passes on to parent widgets keeps its own.
ulong g_timestamp = 1000;

// Delivers the event directly and returns when it has been handled, so results can be checked on
// the next line. As in Qt, button is the one that changed and buttons are those held afterwards: a
// move has NoButton with LeftButton held, a release has LeftButton with none held.
void sendMouse(QWidget* w, QEvent::Type type, const QPoint& local, Qt::MouseButton button, Qt::MouseButtons buttons,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent e(type, QPointF(local), QPointF(w->mapToGlobal(local)), button, buttons, modifiers);
    e.setTimestamp(++g_timestamp);
    QApplication::sendEvent(w, &e);
}

// Each inner list needs four numbers in the order first row, first column, last row, last column,
// the ends included. {0, 2, 0, 3} is row 0, columns 2 to 3.
QList<CeilIndex> cells(const QList<QList<int>>& list)
{
    QList<CeilIndex> out;
    for (const QList<int>& c : list)
        out.append(CeilIndex(c[0], c[1], c[2], c[3]));
    return out;
}

} // namespace

// A container that records what the kit calls.
class Area : public ZYQCustomMultiSquare
{
    Q_OBJECT
public:
    using ZYQCustomMultiSquare::ZYQCustomMultiSquare;

    // The answer given to the press check. With false the container neither changes the current
    // cell nor calls doAfterCheckCellMousePress.
    bool takePress = true;
    QList<QWidget*> checked;
    int afterCheck = 0;
    QList<QWidget*> doubleClicked;
    QList<QPair<CeilIndex, CeilIndex>> exchanged;
    // Goes up when a drag asks for its picture, so an unchanged count shows that no drag has
    // started.
    int pictures = 0;
    int endDrags = 0;

protected:
    // Receives the widget placed in the cell, even when the press landed on a widget deeper inside
    // it.
    bool doCheckCellMousePress(QWidget* w) override
    {
        checked.append(w);
        return takePress;
    }
    void doAfterCheckCellMousePress() override { ++afterCheck; }
    void doMouseDoubleClicked(QWidget* w) override { doubleClicked.append(w); }
    void doCellExchanged(const CeilIndex& from, const CeilIndex& to) override { exchanged.append({from, to}); }
    void doEndDrag() override { ++endDrags; }
    // Claims the content as drawn without painting on the device; the tests need to know that it
    // was asked for, not what it looks like.
    bool doDrawCellContent(const CeilIndex&, QPaintDevice*, bool* handled) override
    {
        ++pictures;
        *handled = true;
        return true;
    }
};

class tst_ZYQCustomMultiSquare : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row, so handlers, answers and log
    // entries from one do not reach the next.
    void init()
    {
        T::clearHandler();
        T::clearAnswers();
        T::clearLog();
    }

    // The texts must be in the exact form toCeilInfos writes, since they are compared after a
    // round trip. One number serves for rows and columns, so the layouts here are square.
    void layoutTextRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<CeilIndex>>("expected");
        QTest::newRow("1x1") << "1x1:0-0-0-0" << 1 << cells({{0, 0, 0, 0}});
        QTest::newRow("2x2") << "2x2:0-0-0-0 0-1-0-1 1-0-1-0 1-1-1-1" << 2 << ZYQCustomMultiSquare::toCeilIndexs(2, 2);
        QTest::newRow("3x3") << ZYQCustomMultiSquare::toCeilInfos(ZYQCustomMultiSquare::toCeilIndexs(3, 3)) << 3
                             << ZYQCustomMultiSquare::toCeilIndexs(3, 3);
        QTest::newRow("2x2 one cell") << "2x2:0-0-1-1" << 2 << cells({{0, 0, 1, 1}});
        // The merged cell covers four squares and the five single cells the rest, which fills the
        // nine squares of the grid exactly.
        QTest::newRow("3x3 merged") << "3x3:0-0-1-1 0-2-0-2 1-2-1-2 2-0-2-0 2-1-2-1 2-2-2-2" << 3
                                    << cells({{0, 0, 1, 1}, {0, 2, 0, 2}, {1, 2, 1, 2}, {2, 0, 2, 0}, {2, 1, 2, 1},
                                           {2, 2, 2, 2}});
        // Covers 4 + 2 + 1 + 1 + 8 = 16 squares, with merged cells of different shapes next to
        // each other.
        QTest::newRow("4x4 merged") << "4x4:0-0-1-1 0-2-0-3 1-2-1-2 1-3-1-3 2-0-3-3" << 4
                                    << cells({{0, 0, 1, 1}, {0, 2, 0, 3}, {1, 2, 1, 2}, {1, 3, 1, 3}, {2, 0, 3, 3}});
    }

    void layoutTextRoundTrip()
    {
        QFETCH(QString, text);
        QFETCH(int, rows);
        QFETCH(QList<CeilIndex>, expected);
        // Starts at -1, a value no layout has, so a count that was not written would be noticed.
        int r = -1, c = -1;
        QCOMPARE(ZYQCustomMultiSquare::toCeilIndexs(text, &r, &c), expected);
        QCOMPARE(r, rows);
        QCOMPARE(c, rows);
        QCOMPARE(ZYQCustomMultiSquare::toCeilInfos(expected), text);
        // The order of the list handed in does not matter; the text is in ascending order.
        QList<CeilIndex> reversed(expected.crbegin(), expected.crend());
        QCOMPARE(ZYQCustomMultiSquare::toCeilInfos(reversed), text);

        ZYQCustomMultiSquare square;
        QVERIFY(square.setCeilsInfo(text));
        QCOMPARE(square.currentCeilInfo(), text);
        QCOMPARE(square.ceilIndexs(), expected);
        // Strictly ascending also rules out two cells with the same start, which a map keyed by
        // CeilIndex would treat as one.
        for (int i = 1; i < expected.size(); ++i)
            QVERIFY(expected[i - 1] < expected[i]);
        QCOMPARE(square.rowCount(), rows);
        QCOMPARE(square.columnCount(), rows);
    }

    void uniformDivisionGivesCanonicalText()
    {
        ZYQCustomMultiSquare square;
        // Blanks around the whole text are accepted and kept as given in currentCeilInfo; a
        // doubled blank between two cells is refused, as refusedTexts shows.
        QVERIFY(square.setCeilsInfo(QStringLiteral(" 2x2:0-0-1-1 ")));
        QCOMPARE(square.currentCeilInfo(), QStringLiteral(" 2x2:0-0-1-1 "));
        // The grid is 2x2 already, yet the merged cell has to be split, so equal row and column
        // counts are no reason to skip the work.
        square.setRowAndColumn(2, 2);
        QCOMPARE(square.currentCeilInfo(), QStringLiteral("2x2:0-0-0-0 0-1-0-1 1-0-1-0 1-1-1-1"));
        QCOMPARE(square.ceilIndexs(), ZYQCustomMultiSquare::toCeilIndexs(2, 2));
    }

    void refusedTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("no parse") << "two by two";
        QTest::newRow("no cells") << "2x2:";
        QTest::newRow("comma") << "2x2:0-0-0-0,0-1-0-1 1-0-1-0 1-1-1-1";
        QTest::newRow("semicolon") << "2x2:0-0-0-0;0-1-0-1;1-0-1-0;1-1-1-1";
        QTest::newRow("two spaces") << "2x2:0-0-0-0  0-1-0-1 1-0-1-0 1-1-1-1";
        // Every square is covered, but (0, 1) belongs to both the first and the second cell.
        QTest::newRow("overlap") << "2x2:0-0-0-1 0-1-1-1 1-0-1-0";
        // Nothing covers square (1, 1); a layout must fill its grid completely.
        QTest::newRow("gap") << "2x2:0-0-0-0 0-1-0-1 1-0-1-0";
        // The last cell reaches row 2, while a grid of two rows ends at row 1.
        QTest::newRow("cell outside") << "2x2:0-0-0-0 0-1-0-1 1-0-1-0 1-1-2-1";
        QTest::newRow("reversed cell") << "1x2:0-1-0-0";
        QTest::newRow("negative") << "1x1:-1-0-0-0";
        QTest::newRow("side 0") << "0x0:0-0-0-0";
        // The one cell fills the 17x1 grid exactly, so the length of the side is the only thing
        // left to refuse.
        QTest::newRow("side 17") << "17x1:0-0-16-0";
    }

    void refusedTexts()
    {
        QFETCH(QString, text);
        int r = -1, c = -1;
        QVERIFY(ZYQCustomMultiSquare::toCeilIndexs(text, &r, &c).isEmpty());
        // A refusal writes 0 to both counts; they do not keep what the caller had in them.
        QCOMPARE(r, 0);
        QCOMPARE(c, 0);

        ZYQCustomMultiSquare square;
        square.resize(400, 300);
        // A refused text must leave everything as it was, so the square starts with a valid merged
        // layout and a widget in one of its cells.
        const QString old = QStringLiteral("3x3:0-0-1-1 0-2-0-2 1-2-1-2 2-0-2-0 2-1-2-1 2-2-2-2");
        QVERIFY(square.setCeilsInfo(old));
        QWidget view;
        square.setCentralWidget(CeilIndex(0, 2), &view, 2);
        QVERIFY(!square.setCeilsInfo(text));
        QCOMPARE(square.currentCeilInfo(), old);
        QCOMPARE(square.rowCount(), 3);
        QCOMPARE(square.centralWidget(CeilIndex(0, 2, 0, 2)), &view);
        // The view is on the stack and is destroyed before the square, so it is taken out first.
        square.removeCentralWidget(&view);
    }

    void probeLookupAndContains()
    {
        int r = 0, c = 0;
        const QList<CeilIndex> page = ZYQCustomMultiSquare::toCeilIndexs(
            QStringLiteral("3x3:0-0-1-1 0-2-0-2 1-2-1-2 2-0-2-0 2-1-2-1 2-2-2-2"), &r, &c);
        QMap<CeilIndex, int> map;
        for (int i = 0; i < page.size(); ++i)
            map.insert(page[i], i);
        QCOMPARE(map.size(), 6);
        // An index made from row and column alone finds the cell that starts there, whatever its
        // size. The key in the map is still the full cell, 0-0-1-1.
        QCOMPARE(map.value(CeilIndex(0, 0), -1), 0);
        QCOMPARE(map.find(CeilIndex(0, 0)).key(), CeilIndex(0, 0, 1, 1));
        QCOMPARE(map.value(CeilIndex(1, 2), -1), 2);
        QVERIFY(!map.contains(CeilIndex(1, 1))); // inside the merged cell, not where it starts

        const CeilIndex merged(0, 0, 1, 1);
        QVERIFY(merged.contains(CeilIndex(1, 1)));
        QVERIFY(merged.contains(CeilIndex(1, 1, 1, 1)));
        QVERIFY(merged.contains(CeilIndex(0, 0, 1, 1)));
        QVERIFY(!merged.contains(CeilIndex(1, 2)));
        // Shares square (1, 1) with the merged cell but sticks out of it; contains asks for the
        // whole of the other index, not for an overlap.
        QVERIFY(!merged.contains(CeilIndex(1, 1, 2, 2)));
        QVERIFY(!merged.contains(CeilIndex()));
        QVERIFY(!CeilIndex().isValid());
        QVERIFY(!CeilIndex().contains(CeilIndex(0, 0)));
        // Equality compares the whole cell, while the order looks at the start alone. The two are
        // therefore unequal although neither is less than the other, which is what makes the map
        // lookups above work.
        QVERIFY(CeilIndex(0, 0) != merged);
        QVERIFY(!(CeilIndex(0, 0) < merged) && !(merged < CeilIndex(0, 0)));
        QVERIFY(CeilIndex(0, 2, 0, 2) < CeilIndex(1, 0, 1, 0));
    }

    void widgetsCoverTheirCellsAndStayAlive()
    {
        // Held by pointer so that the square can be destroyed in the middle of the test. The
        // QPointers below turn null if a widget is deleted, which shows whether the container left
        // them alive.
        auto square = std::make_unique<ZYQCustomMultiSquare>();
        square->resize(400, 300);
        square->setRowAndColumn(2, 2);
        square->show();
        QVERIFY(QTest::qWaitForWindowExposed(square.get()));

        QPointer<QWidget> first = new QWidget;
        QPointer<QWidget> second = new QWidget;
        QPointer<QWidget> third = new QWidget;
        QPointer<QWidget> fourth = new QWidget;
        square->setCentralWidget(CeilIndex(0, 1), first, 2);
        QCOMPARE(first->parentWidget(), square.get());
        QVERIFY(first->isVisible());
        QCOMPARE(first->geometry(), square->cellGeometry(CeilIndex(0, 1, 0, 1)));
        // 400x300 split 2x2 gives cells of 200x150, and cell (0, 1) starts at x 200. The next
        // check allows at most 4 pixels less each way.
        QVERIFY(QRect(200, 0, 200, 150).contains(first->geometry()));
        QVERIFY(first->width() >= 196 && first->height() >= 146);
        QCOMPARE(square->indexOf(first->mapToGlobal(first->rect().center())), CeilIndex(0, 1, 0, 1));

        // The central window forwards its resizes with no event.
        first->setGeometry(0, 0, 5, 5);
        // Must work without an event object; the wrong geometry set just before shows that the
        // widgets really are laid out again.
        square->resizeEvent(nullptr);
        QCOMPARE(first->geometry(), square->cellGeometry(CeilIndex(0, 1)));

        // Spreads one widget over the whole container; a null widget brings it back to its own
        // cell.
        square->doFullGeometry(first);
        QCOMPARE(first->geometry(), square->rect());
        square->doFullGeometry(nullptr);
        QCOMPARE(first->geometry(), square->cellGeometry(CeilIndex(0, 1)));

        // Putting a widget into an occupied cell hides the one that was there and does not delete
        // it.
        square->setCentralWidget(CeilIndex(0, 1, 0, 1), second, 2);
        QVERIFY(first && !first->isVisible());
        QCOMPARE(square->centralWidget(CeilIndex(0, 1)), second.data());
        square->removeCentralWidget(second);
        QVERIFY(second && !second->isVisible());
        QVERIFY(!square->centralWidget(CeilIndex(0, 1)));

        square->setCentralWidget(CeilIndex(1, 0), third, 0);
        square->beginResetFrame();
        square->setRowAndColumn(3, 3);
        // The new 3x3 grid has a cell (1, 0) too, yet the widget does not carry over: it is hidden
        // and the cell is empty.
        square->endResetFrame(true);
        QVERIFY(third && !third->isVisible());
        QVERIFY(!square->centralWidget(CeilIndex(1, 0)));

        square->setCentralWidget(CeilIndex(2, 2), fourth, 2);
        QVERIFY(fourth->isVisible());
        QVERIFY(!square->indexOf(square->mapToGlobal(QPoint(-5, 10))).isValid());
        // The square is 400 wide, so its columns of pixels run from 0 to 399 and x 400 is the
        // first one outside.
        QVERIFY(!square->indexOf(square->mapToGlobal(QPoint(400, 299))).isValid());

        // The fourth widget is still in its cell here. As a child it would be deleted by Qt along
        // with its parent, so the container has to release and hide it first.
        square.reset();
        for (const QPointer<QWidget>& w : {first, second, third, fourth}) {
            QVERIFY(w);
            QVERIFY(!w->parentWidget());
            QVERIFY(!w->isVisible());
            // After the square is gone the widgets have no parent, so the test deletes them
            // itself.
            delete w.data();
        }
    }

    // Directions are 0 for staying, 1 left, 2 right, 3 up and 4 down. A move over the edge of the
    // grid gives the current cell back, with no wrap to the other side.
    void moveIndex_data()
    {
        QTest::addColumn<CeilIndex>("current");
        QTest::addColumn<int>("direction");
        QTest::addColumn<CeilIndex>("expected");
        const CeilIndex merged(0, 0, 1, 1);
        QTest::newRow("merged esc") << merged << 0 << merged;
        QTest::newRow("merged left edge") << merged << 1 << merged;
        // A merged cell moves from its first row, so the result is (0, 2) and not (1, 2), although
        // both lie to its right. Down works from the first column in the same way.
        QTest::newRow("merged right") << merged << 2 << CeilIndex(0, 2, 0, 2);
        QTest::newRow("merged up edge") << merged << 3 << merged;
        QTest::newRow("merged down") << merged << 4 << CeilIndex(2, 0, 2, 0);
        // One step left of (1, 2) is square (1, 1), which starts no cell; the result is the merged
        // cell that contains it.
        QTest::newRow("1,2 left") << CeilIndex(1, 2, 1, 2) << 1 << merged;
        QTest::newRow("1,2 right edge") << CeilIndex(1, 2, 1, 2) << 2 << CeilIndex(1, 2, 1, 2);
        QTest::newRow("1,2 up") << CeilIndex(1, 2, 1, 2) << 3 << CeilIndex(0, 2, 0, 2);
        QTest::newRow("1,2 down") << CeilIndex(1, 2, 1, 2) << 4 << CeilIndex(2, 2, 2, 2);
        QTest::newRow("2,1 up") << CeilIndex(2, 1, 2, 1) << 3 << merged;
        QTest::newRow("2,1 down edge") << CeilIndex(2, 1, 2, 1) << 4 << CeilIndex(2, 1, 2, 1);
        QTest::newRow("2,1 left") << CeilIndex(2, 1, 2, 1) << 1 << CeilIndex(2, 0, 2, 0);
    }

    void moveIndex()
    {
        QFETCH(CeilIndex, current);
        QFETCH(int, direction);
        QFETCH(CeilIndex, expected);
        ZYQCustomMultiSquare square;
        QVERIFY(square.setCeilsInfo(QStringLiteral("3x3:0-0-1-1 0-2-0-2 1-2-1-2 2-0-2-0 2-1-2-1 2-2-2-2")));
        // Only the start is handed in; currentIndex must answer with the full cell.
        square.setCurrentIndex(CeilIndex(current.firstRow, current.firstColumn));
        QCOMPARE(square.currentIndex(), current);
        QCOMPARE(square.moveIndex(direction), expected);
        // moveIndex works out the target and does not go there; selecting it is left to the
        // caller.
        QCOMPARE(square.currentIndex(), current);
    }

    void pressOnGrandchildReachesTheHooks()
    {
        Area area;
        area.resize(400, 300);
        area.setRowAndColumn(2, 2);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QWidget view;
        area.setCentralWidget(CeilIndex(1, 1), &view, 2);
        // Added after the view was placed, as the preview's display is.
        auto* child = new QWidget(&view);
        auto* grandchild = new PressCounter(child);
        child->setGeometry(0, 0, 100, 100);
        grandchild->setGeometry(10, 10, 50, 50);
        child->show();
        // A new division starts with its first cell as the current one, so a move to (1, 1) can be
        // seen later.
        QCOMPARE(area.currentIndex(), CeilIndex(0, 0, 0, 0));

        area.takePress = false;
        sendMouse(grandchild, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
        sendMouse(grandchild, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
        // The press check is still asked and gets the cell's widget, not the grandchild; its false
        // leaves the current cell alone.
        QCOMPARE(area.checked, QList<QWidget*>{&view});
        QCOMPARE(area.currentIndex(), CeilIndex(0, 0, 0, 0));
        QCOMPARE(area.afterCheck, 0);

        area.takePress = true;
        sendMouse(grandchild, QEvent::MouseButtonPress, QPoint(6, 6), Qt::LeftButton, Qt::LeftButton);
        sendMouse(grandchild, QEvent::MouseButtonRelease, QPoint(6, 6), Qt::LeftButton, Qt::NoButton);
        // Once per press although the press travels up through child and view.
        QCOMPARE(area.checked.size(), 2);
        QCOMPARE(area.currentIndex(), CeilIndex(1, 1, 1, 1));
        QCOMPARE(area.afterCheck, 1);
        // Both presses arrived at the grandchild, including the one the check turned down: the
        // hooks watch the press and do not take it away from the widget.
        QCOMPARE(grandchild->presses, 2);

        sendMouse(grandchild, QEvent::MouseButtonDblClick, QPoint(6, 6), Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(area.doubleClicked, QList<QWidget*>{&view});
        area.removeCentralWidget(&view);
    }

    void ctrlDragExchangesCells()
    {
        Area area;
        area.resize(400, 300);
        area.setRowAndColumn(2, 2);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QWidget a, b;
        area.setCentralWidget(CeilIndex(0, 0), &a, 2);
        area.setCentralWidget(CeilIndex(1, 1), &b, 2);
        auto* inner = new QWidget(&a);
        inner->setGeometry(0, 0, 80, 80);
        inner->show();
        const QPoint drop = area.mapToGlobal(area.cellGeometry(CeilIndex(1, 1)).center());
        // Answers a drag request with the global point of the drop and other requests with an
        // empty value, so the test decides where the drag ends.
        T::setHandler([&](const T::Request& r) { return r.kind == T::Drag ? QVariant(drop) : QVariant(); });

        // Without Ctrl a drag is the widget's own.
        sendMouse(inner, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
        // 50 pixels each way from the press is well over Qt's usual drag distance, so a missing
        // drag is due to the missing Ctrl key.
        sendMouse(inner, QEvent::MouseMove, QPoint(60, 60), Qt::NoButton, Qt::LeftButton);
        sendMouse(inner, QEvent::MouseButtonRelease, QPoint(60, 60), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(area.pictures, 0);
        QVERIFY(area.exchanged.isEmpty());

        sendMouse(inner, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
        sendMouse(inner, QEvent::MouseMove, QPoint(60, 60), Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
        sendMouse(inner, QEvent::MouseButtonRelease, QPoint(60, 60), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(area.pictures, 1);
        QCOMPARE(area.exchanged.size(), 1);
        // The first of the pair is the cell the drag came from, the second the one it was dropped
        // on. The widgets in both have changed places and taken on the geometry of their new
        // cells.
        QCOMPARE(area.exchanged[0].first, CeilIndex(0, 0, 0, 0));
        QCOMPARE(area.exchanged[0].second, CeilIndex(1, 1, 1, 1));
        QCOMPARE(area.endDrags, 1);
        QCOMPARE(area.centralWidget(CeilIndex(1, 1)), &a);
        QCOMPARE(area.centralWidget(CeilIndex(0, 0)), &b);
        QCOMPARE(a.geometry(), area.cellGeometry(CeilIndex(1, 1)));
        QCOMPARE(b.geometry(), area.cellGeometry(CeilIndex(0, 0)));

        // A drop on the cell it came from changes nothing but still ends the drag.
        T::setHandler([&](const T::Request&) { return QVariant(area.mapToGlobal(QPoint(300, 200))); });
        // The first drag moved this widget to cell (1, 1), which covers x 200 to 399 and y 150 to
        // 299. The drop at (300, 200) is therefore on its own cell.
        sendMouse(&a, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
        sendMouse(&a, QEvent::MouseMove, QPoint(60, 60), Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
        QCOMPARE(area.exchanged.size(), 1);
        QCOMPARE(area.endDrags, 2);
        QCOMPARE(area.centralWidget(CeilIndex(1, 1)), &a);

        // A single cell offers nothing to exchange.
        area.setRowAndColumn(1, 1);
        area.setCentralWidget(CeilIndex(0, 0), &a, 2);
        sendMouse(&a, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
        sendMouse(&a, QEvent::MouseMove, QPoint(60, 60), Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
        // Both counts still stand at 2 from the two earlier Ctrl drags, so in a 1x1 layout the
        // drag does not even begin.
        QCOMPARE(area.pictures, 2);
        QCOMPARE(area.endDrags, 2);
        area.removeCentralWidget(&a);
    }
};

QTEST_MAIN(tst_ZYQCustomMultiSquare)
#include "tst_ZYQCustomMultiSquare.moc"
