// The crosshair overlay and its editor: where the centre goes, image and overlay
// coordinates, hit zones, drags, the tip box, the lock and the menu, the editor's
// controls and the store's two default sets.
#include "QLocalCfg.h"
#include "TestRoot.h"
#include "YVSCrossHelperWidget.h"
#include "YVSCrossHelperWidgetEditor.h"
#include "YVSInterface.h"
#include "YVSRectRoundWidget.h"
#include "ZYQCustomCheckBox.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomMenu.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomRadioButton.h"
#include "ZYQCustomSpinBox.h"
#include "ZYQCustomTest.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Away from (0, 0) on purpose of the checks: an overlay position passed where a global one is
// expected would miss by 100 pixels.
const QPoint kOrigin(100, 100);

} // namespace

// The overlay and its editor keep position, colour, thickness and flags in the QLocalCfg
// singleton, so most checks read the store as well as the widget. init() resets that store,
// makeCross() builds an overlay from it, and cleanup() deletes the overlays, so a case starts
// without leftovers from the one before.
class tst_YVSCrossHelperWidget : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    QWidget m_area; // stands for the render area, the overlay's parent

    static QLocalCfg* cfg() { return QLocalCfg::GetInstance(); }
    // These are the values a fresh store has, as defaultsOfAFreshStore() checks. With the centre
    // flag set, the -1 position is replaced by the middle at the first updateCross().
    static void resetStore()
    {
        cfg()->SetCrossX(-1);
        cfg()->SetCrossY(-1);
        cfg()->SetCrossCentral(true);
        cfg()->SetCrossIsImageCoor(false);
        cfg()->SetCrossIsLocked(false);
        cfg()->SetCrossEnableZoom(false);
        cfg()->SetCrossColor(QStringLiteral("#D0DF00"));
        cfg()->SetCrossThickness(3);
    }
    // A shown overlay at kOrigin, updated from the store.
    YVSCrossHelperWidget* makeCross(const QSize& size)
    {
        // Owned by m_area; cleanup() deletes it, so the cases must not.
        auto* pCross = new YVSCrossHelperWidget(&m_area);
        pCross->setGeometry(QRect(kOrigin, size));
        pCross->show();
        if (!QTest::qWaitForWindowExposed(pCross)) {
            // A function that returns a value cannot use QVERIFY, so failure is reported as null
            // and each caller checks for it.
            delete pCross;
            return nullptr;
        }
        pCross->updateCross();
        return pCross;
    }
    // The mouse methods of the overlay take global positions. Adding the origin is enough because
    // the overlay's geometry is itself in screen coordinates.
    static QPoint global(const QPoint& pt) { return kOrigin + pt; }
    // Picks a menu entry by its text the way a user does; the visible texts come back.
    static QStringList choose(YVSCrossHelperWidget* pCross, const QString& strEntry)
    {
        QStringList texts;
        // popupMenu() blocks until its menu closes, so the choice is queued beforehand and runs
        // inside the menu's own event loop. Capturing texts by reference relies on this too: the
        // lambda has finished before choose() returns.
        QTimer::singleShot(0, [&texts, strEntry]() {
            auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!pMenu)
                return;
            for (QAction* pAction : pMenu->actions()) {
                texts << pAction->text();
                // Making the entry the active one is what lets the Return key below trigger it. An
                // empty strEntry matches nothing here and closes the menu instead.
                if (pAction->text() == strEntry)
                    pMenu->setActiveAction(pAction);
            }
            if (strEntry.isEmpty())
                pMenu->close();
            else
                QTest::keyClick(pMenu, Qt::Key_Return);
        });
        pCross->popupMenu(global(pCross->center()));
        return texts;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY(cfg());
        // The menu, editor and dialog texts are compared in English below.
        YVSInterface::setLanguage(QStringLiteral("ENG"));
        m_area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_area));
    }
    void init()
    {
        resetStore();
        // hoverAt() also changes the parent's cursor, and m_area outlives the cases, so a cursor
        // left by one case would show up in the next.
        m_area.setCursor(Qt::ArrowCursor);
    }
    void cleanup()
    {
        qDeleteAll(m_area.findChildren<YVSCrossHelperWidget*>(QString(), Qt::FindDirectChildrenOnly));
        // Queued dialog answers and the log belong to the whole process; an unused answer would
        // otherwise be given to a later case's dialog.
        ZYQCustom::Test::clearAnswers();
        ZYQCustom::Test::clearLog();
    }

    void defaultsOfAFreshStore()
    {
        // A store of its own rather than the singleton, so the values set by resetStore() cannot
        // hide a wrong default.
        const QLocalCfg fresh;
        QVERIFY(fresh.GetCrossCentral());
        QCOMPARE(fresh.GetCrossX(), -1);
        QCOMPARE(fresh.GetCrossY(), -1);
        QCOMPARE(fresh.GetCrossColor(), QStringLiteral("#D0DF00"));
        QCOMPARE(fresh.GetCrossThickness(), 3);
        QVERIFY(!fresh.GetCrossIsImageCoor() && !fresh.GetCrossIsLocked() && !fresh.GetCrossEnableZoom());
        // The first update puts the centre in the middle and stores it.
        YVSCrossHelperWidget* pCross = makeCross(QSize(200, 100));
        QVERIFY(pCross);
        QCOMPARE(pCross->center(), QPoint(100, 50));
        QCOMPARE(cfg()->GetCrossX(), 100);
        QCOMPARE(cfg()->GetCrossImagePoint(), QPoint(100, 50));
        QCOMPARE(pCross->color(), QColor(QStringLiteral("#D0DF00")));
        QCOMPARE(pCross->thickness(), 3);
    }

    // "stored" goes into the store before the update, "written" is what the update leaves there,
    // and "center" is where the crosshair stands on the 200 x 100 overlay. The last two differ in
    // image coordinates, where the store counts image pixels.
    void updateNormalisesThePosition_data()
    {
        QTest::addColumn<bool>("image");
        QTest::addColumn<bool>("central");
        QTest::addColumn<QPoint>("stored");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QRect>("display");
        QTest::addColumn<QPoint>("written");
        QTest::addColumn<QPoint>("center");
        const QRect none;
        const QRect whole(0, 0, 640, 480);
        QTest::newRow("window central") << false << true << QPoint(-1, -1) << QSize() << none << QPoint(100, 50)
                                        << QPoint(100, 50);
        // The last valid position is the size less one: 500 becomes 199 and 300 becomes 99.
        QTest::newRow("window clamped") << false << false << QPoint(500, 300) << QSize() << none << QPoint(199, 99)
                                        << QPoint(199, 99);
        QTest::newRow("window negative") << false << false << QPoint(-5, -7) << QSize() << none << QPoint(0, 0)
                                         << QPoint(0, 0);
        // The invalid size means that no frame size is set. The store falls back to (0, 0), and
        // with nothing to map onto, the centre is (-1, -1), which stands for "not shown".
        QTest::newRow("image before first frame")
            << true << true << QPoint(-1, -1) << QSize(-1, -1) << none << QPoint(0, 0) << QPoint(-1, -1);
        // The centre flag wins over the stored (5, 5): 640 / 2 and 480 / 2 give (320, 240). Scaled
        // by 200 / 640 and 100 / 480, that is (100, 50) on the overlay.
        QTest::newRow("image central") << true << true << QPoint(5, 5) << QSize(640, 480) << whole << QPoint(320, 240)
                                       << QPoint(100, 50);
        // Clamped to the frame first, 900 to 639 and 479, and then mapped: the frame's last pixel
        // lands on the overlay's last pixel.
        QTest::newRow("image clamped") << true << false << QPoint(900, 900) << QSize(640, 480) << whole
                                       << QPoint(639, 479) << QPoint(199, 99);
        // The display shows columns 320 to 639 and rows 240 to 479. Image point (10, 10) is valid
        // and stays stored, but it is out of view, so there is no centre.
        QTest::newRow("image outside the zoomed part") << true << false << QPoint(10, 10) << QSize(640, 480)
                                                       << QRect(320, 240, 320, 240) << QPoint(10, 10) << QPoint(-1, -1);
    }
    void updateNormalisesThePosition()
    {
        QFETCH(bool, image);
        QFETCH(bool, central);
        QFETCH(QPoint, stored);
        QFETCH(QSize, frame);
        QFETCH(QRect, display);
        QFETCH(QPoint, written);
        QFETCH(QPoint, center);
        cfg()->SetCrossIsImageCoor(image);
        cfg()->SetCrossCentral(central);
        YVSCrossHelperWidget* pCross = makeCross(QSize(200, 100));
        QVERIFY(pCross);
        // Set after makeCross(), which runs an update itself and would already have normalised the
        // stored point before the frame size and display were known.
        cfg()->SetCrossX(stored.x());
        cfg()->SetCrossY(stored.y());
        if (frame.isValid())
            pCross->setImageSize(frame.width(), frame.height());
        pCross->setDisplayRect(display);
        pCross->updateCross();
        QCOMPARE(QPoint(cfg()->GetCrossX(), cfg()->GetCrossY()), written);
        QCOMPARE(pCross->center(), center);
        // Despite its name this value follows the overlay position in both modes: for "image
        // central" it is (100, 50), not (320, 240).
        QCOMPARE(cfg()->GetCrossImagePoint(), center);
        if (center.x() < 0) {
            // Nothing is drawn and nothing but a corner pixel is left in the mask.
            const QImage shot = pCross->grab().toImage();
            QCOMPARE(qAlpha(shot.pixel(100, 50)), 0);
            // The mask decides which pixels belong to the window, so an unseen crosshair must not
            // keep the middle of the overlay and catch the mouse there.
            QVERIFY(!pCross->mask().contains(QPoint(100, 50)));
        }
    }

    void imageAndOverlayRoundTrip()
    {
        cfg()->SetCrossIsImageCoor(true);
        YVSCrossHelperWidget* pCross = makeCross(QSize(200, 100));
        QVERIFY(pCross);
        // Zoomed in four times: every shown image pixel maps to the overlay and back.
        const QRect rcDisplay(100, 50, 50, 25);
        pCross->setDisplayRect(rcDisplay);
        for (int b = rcDisplay.top(); b <= rcDisplay.bottom(); ++b)
            for (int a = rcDisplay.left(); a <= rcDisplay.right(); ++a) {
                // Each image pixel covers a block of 4 x 4 overlay pixels here, 200 / 50 and 100 /
                // 25. The mapping must pick a point inside that block, or the way back would give
                // a neighbouring pixel.
                const QPoint pt = pCross->imageToOverlay(QPoint(a, b));
                QVERIFY(QRect(0, 0, 200, 100).contains(pt));
                QCOMPARE(pCross->overlayToImage(pt), QPoint(a, b));
            }
        // Column 110 is 10 into the display and covers overlay columns 40 to 43; the result is 42,
        // the middle of the block and not its first pixel. Row 60 works the same way from 50.
        QCOMPARE(pCross->imageToOverlay(QPoint(110, 60)), QPoint(42, 42));
        // The display ends at column 149 and starts at 100, so 150 and 99 are the first columns
        // outside on either side.
        QCOMPARE(pCross->imageToOverlay(QPoint(150, 60)), QPoint(-1, -1));
        QCOMPARE(pCross->imageToOverlay(QPoint(99, 60)), QPoint(-1, -1));
        // The overlay's last column and row stand for the display's far edges.
        QCOMPARE(pCross->overlayToImage(QPoint(199, 99)), QPoint(149, 74));
        QCOMPARE(pCross->overlayToImage(QPoint(0, 0)), QPoint(100, 50));
    }

    // The area codes are 0 for none, 1 for the vertical line, 2 for the horizontal line and 3 for
    // the centre handle. The cursor shows the direction of the drag: the vertical line moves
    // sideways, hence the horizontal split cursor.
    void hitAreas_data()
    {
        QTest::addColumn<QPoint>("center");
        QTest::addColumn<int>("thickness");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("area");
        QTest::addColumn<int>("cursor");
        const QPoint mid(100, 50);
        QTest::newRow("vertical line") << mid << 3 << QPoint(100, 5) << 1 << int(Qt::SplitHCursor);
        QTest::newRow("vertical line + 1") << mid << 3 << QPoint(101, 90) << 1 << int(Qt::SplitHCursor);
        // One pixel beside the line still hits and two pixels miss, so a line can be grabbed
        // without exact aim.
        QTest::newRow("vertical line + 2") << mid << 3 << QPoint(102, 90) << 0 << int(Qt::ArrowCursor);
        QTest::newRow("horizontal line") << mid << 3 << QPoint(10, 51) << 2 << int(Qt::SplitVCursor);
        QTest::newRow("horizontal line + 2") << mid << 3 << QPoint(10, 52) << 0 << int(Qt::ArrowCursor);
        // Five rows above the horizontal line and 28 columns from the vertical one: neither line
        // is hit, but the thicker handle around the centre is.
        QTest::newRow("handle off the lines") << mid << 3 << QPoint(128, 45) << 3 << int(Qt::PointingHandCursor);
        QTest::newRow("line beyond the handle") << mid << 3 << QPoint(140, 50) << 2 << int(Qt::SplitVCursor);
        // The point is 31 columns and 8 rows from the centre. It lies outside the handle at
        // thickness 3 and inside it at thickness 10, so the handle's zone grows with the
        // thickness.
        QTest::newRow("thin handle misses") << mid << 3 << QPoint(131, 42) << 0 << int(Qt::ArrowCursor);
        QTest::newRow("thick handle hits") << mid << 10 << QPoint(131, 42) << 3 << int(Qt::PointingHandCursor);
        // The zone of the plain lines does not grow: at thickness 10, two pixels beside the line
        // still miss.
        QTest::newRow("thick line zone stays") << mid << 10 << QPoint(102, 95) << 0 << int(Qt::ArrowCursor);
        // Close to a corner the handle reaches farther on the free side. With the centre at column
        // 5 it ends at column 58, 53 to the right, whereas in the middle of the overlay a point 40
        // to the right is already plain line.
        QTest::newRow("edge handle end") << QPoint(5, 5) << 3 << QPoint(58, 10) << 3 << int(Qt::PointingHandCursor);
        QTest::newRow("edge handle beyond") << QPoint(5, 5) << 3 << QPoint(59, 10) << 0 << int(Qt::ArrowCursor);
        // The row is that of the horizontal line, but the column lies outside the overlay, which
        // rules out a hit.
        QTest::newRow("outside") << mid << 3 << QPoint(-5, 50) << 0 << int(Qt::ArrowCursor);
    }
    void hitAreas()
    {
        QFETCH(QPoint, center);
        QFETCH(int, thickness);
        QFETCH(QPoint, point);
        QFETCH(int, area);
        QFETCH(int, cursor);
        // With the centre flag left on, the first update would replace the position under test by
        // the middle.
        cfg()->SetCrossCentral(false);
        cfg()->SetCrossX(center.x());
        cfg()->SetCrossY(center.y());
        cfg()->SetCrossThickness(thickness);
        YVSCrossHelperWidget* pCross = makeCross(QSize(200, 100));
        QVERIFY(pCross);
        pCross->hoverAt(global(point));
        QCOMPARE(pCross->hitArea(), area);
        QCOMPARE(pCross->isOverCross(), area != 0);
        QCOMPARE(int(pCross->cursor().shape()), cursor);
        // The parent gets the same cursor as the overlay, including the arrow when nothing is hit.
        QCOMPARE(int(m_area.cursor().shape()), cursor);
        // The mask keeps every hit zone, so the press reaches the overlay window.
        if (area != 0)
            QVERIFY(pCross->mask().contains(point));
    }

    void dragsMoveTheirLine_data()
    {
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<QPoint>("move");
        QTest::addColumn<QPoint>("result");
        // A line drag changes one coordinate. The mouse goes from (100, 5) to (150, 80), yet Y
        // stays at 50.
        QTest::newRow("vertical line") << QPoint(100, 5) << QPoint(150, 80) << QPoint(150, 50);
        QTest::newRow("horizontal line") << QPoint(10, 50) << QPoint(60, 20) << QPoint(100, 20);
        QTest::newRow("centre handle") << QPoint(100, 50) << QPoint(30, 70) << QPoint(30, 70);
        QTest::newRow("past the edge") << QPoint(100, 50) << QPoint(500, 500) << QPoint(199, 99);
        // The press is 4 right of the centre and 2 below it. The drag keeps that distance, so (54,
        // 22) puts the centre at (50, 20) and the crosshair does not jump to the mouse.
        QTest::newRow("offset kept") << QPoint(104, 52) << QPoint(54, 22) << QPoint(50, 20);
    }
    void dragsMoveTheirLine()
    {
        QFETCH(QPoint, press);
        QFETCH(QPoint, move);
        QFETCH(QPoint, result);
        YVSCrossHelperWidget* pCross = makeCross(QSize(200, 100));
        QVERIFY(pCross);
        // The drag has to start from a centred crosshair, so that the check below proves that
        // moving clears the flag. If it stayed set, the next update would pull the crosshair back
        // to the middle.
        QVERIFY(cfg()->GetCrossCentral());
        QVERIFY(pCross->startDrag(global(press)));
        QVERIFY(pCross->isDragging());
        pCross->dragMove(global(move));
        // Store and overlay follow during the move; neither waits for endDrag().
        QCOMPARE(QPoint(cfg()->GetCrossX(), cfg()->GetCrossY()), result);
        QCOMPARE(pCross->center(), result);
        QVERIFY(!cfg()->GetCrossCentral());
        pCross->endDrag();
        QVERIFY(!pCross->isDragging());
        // A press away from the crosshair is not the overlay's.
        const QPoint away(result.x() >= 100 ? result.x() - 60 : result.x() + 60,
            result.y() >= 50 ? result.y() - 35 : result.y() + 35);
        // The point is 60 columns and 35 rows from the new centre, on the side with more room:
        // (199, 99) gives (139, 64). It is inside the overlay but off both lines and the handle.
        QVERIFY(!pCross->startDrag(global(away)));
    }

    void dragInImageCoordinatesStopsAtTheShownPart()
    {
        cfg()->SetCrossIsImageCoor(true);
        YVSCrossHelperWidget* pCross = makeCross(QSize(200, 100));
        QVERIFY(pCross);
        pCross->setImageSize(640, 480);
        pCross->setDisplayRect(QRect(100, 50, 400, 300));
        // Setting the display rectangle updates the position at once: the middle of the frame, not
        // that of the shown part.
        QCOMPARE(QPoint(cfg()->GetCrossX(), cfg()->GetCrossY()), QPoint(320, 240));
        const QPoint center = pCross->center();
        QVERIFY(pCross->startDrag(global(center)));
        pCross->dragMove(global(QPoint(400, 400)));
        // The display covers columns 100 to 499 and rows 50 to 349. The drag stops at its last
        // pixel, although the frame goes on to (639, 479); beyond that the crosshair would leave
        // the view.
        QCOMPARE(QPoint(cfg()->GetCrossX(), cfg()->GetCrossY()), QPoint(499, 349));
        pCross->endDrag();
    }

    // On the 300 x 200 overlay the 115 x 31 box starts 28 right of the centre and 20 below it.
    // Where it would not fit, it ends 28 before the centre instead. For (250, 50), 250 + 28 + 115
    // is past 300, so the left edge is 250 - 28 - 115 = 107. For (100, 180), 180 + 20 + 31 is past
    // 200, so the top is 180 - 28 - 31 = 121.
    void tipBoxFlipsAtTheEdges_data()
    {
        QTest::addColumn<QPoint>("center");
        QTest::addColumn<QPoint>("tip");
        QTest::newRow("right and below") << QPoint(100, 50) << QPoint(128, 70);
        QTest::newRow("flipped left") << QPoint(250, 50) << QPoint(107, 70);
        QTest::newRow("flipped up") << QPoint(100, 180) << QPoint(128, 121);
        QTest::newRow("both") << QPoint(290, 190) << QPoint(147, 131);
    }
    void tipBoxFlipsAtTheEdges()
    {
        QFETCH(QPoint, center);
        QFETCH(QPoint, tip);
        cfg()->SetCrossCentral(false);
        cfg()->SetCrossX(center.x());
        cfg()->SetCrossY(center.y());
        YVSCrossHelperWidget* pCross = makeCross(QSize(300, 200));
        QVERIFY(pCross);
        // The box belongs to the hover: before the mouse is over the handle it has no rectangle.
        QVERIFY(pCross->tipBoxRect().isNull());
        pCross->hoverAt(global(center));
        QCOMPARE(pCross->hitArea(), 3);
        QCOMPARE(pCross->tipBoxRect(), QRect(tip, QSize(115, 31)));
        const QImage shot = pCross->grab().toImage();
        // Four pixels in from the corner, past the border, lies the plain background of the box.
        QCOMPARE(QColor(shot.pixel(tip + QPoint(4, 4))), QColor(QStringLiteral("#FFF3D4")));
        QVERIFY(pCross->mask().contains(tip + QPoint(4, 4)));
        // Highlighted: the lines turn "#E92F04", the thin ones at half the alpha.
        QCOMPARE(QColor(shot.pixel(center.x(), center.y() - 20)), QColor(QStringLiteral("#E92F04")));
        // 40 pixels from the centre is beyond the handle, on the thin line; the condition keeps
        // the sample inside the image. The pixel 20 above the centre, checked before, lies on the
        // thick part and is opaque.
        if (center.x() > 40)
            QCOMPARE(qAlpha(shot.pixel(center.x() - 40, center.y())), 127);
    }

    void lockAndMenu()
    {
        YVSCrossHelperWidget* pCross = makeCross(QSize(200, 100));
        QVERIFY(pCross);
        QSignalSpy hide(pCross, &YVSCrossHelperWidget::SigHideCross);
        pCross->hoverAt(global(QPoint(100, 10)));
        QVERIFY(pCross->isOverCross());
        QCOMPARE(choose(pCross, QStringLiteral("Lock Cross Line")),
            QStringList(
                {QStringLiteral("Hide Cross Line"), QStringLiteral("Lock Cross Line"), QStringLiteral("Central")}));
        QVERIFY(cfg()->GetCrossIsLocked());
        // Locking also drops the current hit, so the line under the mouse does not stay
        // highlighted.
        QCOMPARE(pCross->hitArea(), 0);

        // Locked: no drag, no highlight, the handle's cursor stays the pointing hand.
        QVERIFY(!pCross->startDrag(global(QPoint(100, 50))));
        QVERIFY(!pCross->isDragging());
        QCOMPARE(pCross->hitArea(), 0);
        pCross->hoverAt(global(QPoint(100, 50)));
        // The lock does not stop hit testing: the handle is still reported. What it suppresses is
        // the drag, the tip box and the highlight, as the next checks show.
        QCOMPARE(pCross->hitArea(), 3);
        QCOMPARE(pCross->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(pCross->tipBoxRect().isNull());
        const QImage shot = pCross->grab().toImage();
        QCOMPARE(QColor(shot.pixel(100, 30)), QColor(QStringLiteral("#D0DF00")));
        pCross->hoverAt(global(QPoint(100, 10)));
        // Unlike the handle, a locked line gives no drag cursor, since it cannot be moved.
        QCOMPARE(pCross->cursor().shape(), Qt::ArrowCursor);

        // The lock entry keeps its second place and changes its text with the state. Reading it by
        // value(1) gives an empty string if no menu came up, so the compare fails without an index
        // error.
        QCOMPARE(choose(pCross, QStringLiteral("UnLock Cross Line")).value(1), QStringLiteral("UnLock Cross Line"));
        QVERIFY(!cfg()->GetCrossIsLocked());

        // "Central" centres again; closing the menu without a choice changes nothing.
        pCross->hoverAt(global(QPoint(100, 50)));
        // Moves the crosshair off the middle, so that "Central" has something to undo.
        QVERIFY(pCross->startDrag(global(QPoint(100, 50))));
        pCross->dragMove(global(QPoint(20, 20)));
        pCross->endDrag();
        QCOMPARE(pCross->center(), QPoint(20, 20));
        pCross->hoverAt(global(QPoint(20, 20)));
        choose(pCross, QString());
        QCOMPARE(pCross->center(), QPoint(20, 20));
        choose(pCross, QStringLiteral("Central"));
        QVERIFY(cfg()->GetCrossCentral());
        QCOMPARE(pCross->center(), QPoint(100, 50));
        // Locking, unlocking, centring and closing the menu must not ask for the crosshair to be
        // hidden.
        QCOMPARE(hide.count(), 0);
        pCross->hoverAt(global(QPoint(100, 50)));
        choose(pCross, QStringLiteral("Hide Cross Line"));
        QCOMPARE(hide.count(), 1);
    }

    void escapeNeverClosesIt()
    {
        YVSCrossHelperWidget* pCross = makeCross(QSize(200, 100));
        QVERIFY(pCross);
        QTest::keyClick(pCross, Qt::Key_Escape);
        // Escape closes a dialog by default; here that would take the crosshair off the image
        // without the menu's "Hide Cross Line".
        QVERIFY(pCross->isVisible());
    }

    void editorControls()
    {
        // The width sets the numbers used below: X runs from 0 to 1279 with its middle at 640, Y
        // from 0 to 99 with its middle at 50.
        YVSCrossHelperWidget* pCross = makeCross(QSize(1280, 100));
        QVERIFY(pCross);
        pCross->showEditor(QPoint(30, 40));
        // Fetched after showEditor(), which brings the editor up.
        YVSCrossHelperWidgetEditor* pEditor = pCross->editor();
        QVERIFY(pEditor);
        QCOMPARE(pEditor->parentWidget(), &m_area);
        QCOMPARE(ZYQCustom::Test::log().last().kind, ZYQCustom::Test::Popup);
        QCOMPARE(pEditor->coordinatesX()->toolTip(), QStringLiteral("0~1279"));
        QCOMPARE(pEditor->coordinatesY()->toolTip(), QStringLiteral("0~99"));
        QCOMPARE(pEditor->thicknessSpinBox()->toolTip(), QStringLiteral("1~10"));
        QCOMPARE(pEditor->coordinatesX()->value(), 640);
        QCOMPARE(pEditor->thicknessSpinBox()->value(), 3);
        QVERIFY(pEditor->widgetCoorBox()->isChecked());
        QCOMPARE(pEditor->colorWidget()->color(), QColor(QStringLiteral("#D0DF00")));
        QSignalSpy changed(pEditor, &YVSCrossHelperWidgetEditor::SigCrossParameterChange);
        QSignalSpy coor(pCross, &YVSCrossHelperWidget::SigCrossCoorChanged);

        // The thickness writes X and Y back too but keeps the centre flag.
        pEditor->thicknessSpinBox()->setValue(7);
        QCOMPARE(pCross->thickness(), 7);
        QVERIFY(cfg()->GetCrossCentral());
        // One change of the thickness gives one signal, although X and Y are written back with it.
        QCOMPARE(changed.count(), 1);
        // X clears it; the overlay follows at once, and the editor shows the update.
        pEditor->coordinatesX()->setValue(300);
        QVERIFY(!cfg()->GetCrossCentral());
        QCOMPARE(pCross->center(), QPoint(300, 50));
        // A drag on the overlay shows in the spin boxes.
        QVERIFY(pCross->startDrag(global(QPoint(300, 50))));
        pCross->dragMove(global(QPoint(400, 60)));
        pCross->endDrag();
        // The way back from the overlay to the editor: the drag writes the store, and the open
        // editor takes over the new position.
        QCOMPARE(pEditor->coordinatesX()->value(), 400);
        QCOMPARE(pEditor->coordinatesY()->value(), 60);
        // "Center" puts it back in the middle of the range.
        QTest::mouseClick(pEditor->displayBtn(), Qt::LeftButton);
        QVERIFY(cfg()->GetCrossCentral());
        QCOMPARE(pEditor->coordinatesX()->value(), 640);
        QCOMPARE(pEditor->coordinatesY()->value(), 50);

        // "Zoom Center" is stored and emits nothing.
        const int nChanges = changed.count();
        pEditor->centerZoomBox()->setChecked(true);
        QVERIFY(cfg()->GetCrossEnableZoom());
        // Compared with the count taken just before, because the edits above have already emitted.
        QCOMPARE(changed.count(), nChanges);

        // The colour dialog through the kit: a choice is stored as name() and drawn.
        ZYQCustom::Test::pushAnswer(QColor(QStringLiteral("#12AB34")));
        QTest::mousePress(pEditor->colorWidget(), Qt::LeftButton);
        // QColor::name() gives lower-case digits, so the stored text differs in case from the
        // colour that was chosen.
        QCOMPARE(cfg()->GetCrossColor(), QStringLiteral("#12ab34"));
        QCOMPARE(pCross->color(), QColor(QStringLiteral("#12ab34")));
        QCOMPARE(ZYQCustom::Test::log().last().caption, QStringLiteral("Color of Cross Line"));
        QTest::mousePress(pEditor->colorWidget(), Qt::LeftButton); // headless, unanswered: a cancel
        QCOMPARE(cfg()->GetCrossColor(), QStringLiteral("#12ab34"));

        // Image coordinates keep the numbers; the range follows the frame at the next update.
        QTest::mouseClick(pEditor->imageCoorBox(), Qt::LeftButton);
        QVERIFY(cfg()->GetCrossIsImageCoor());
        QCOMPARE(coor.count(), 1);
        // Switching the mode does not convert the position: 640 overlay pixels are now read as
        // image column 640, until the next update normalises it.
        QCOMPARE(cfg()->GetCrossX(), 640);
        pCross->setImageSize(320, 240);
        QCOMPARE(pEditor->coordinatesX()->toolTip(), QStringLiteral("0~319"));
        // The centre flag is still set from the "Center" button, so the new frame gives 320 / 2 =
        // 160. Without the flag, 640 would have been clamped to 319.
        QCOMPARE(cfg()->GetCrossX(), 160);
        QTest::mouseClick(pEditor->imageCoorBox(), Qt::LeftButton);
        // The button is already checked, so a second click is no change and emits nothing.
        QCOMPARE(coor.count(), 1);

        // Hiding the pop-up clears the spin boxes' text selection.
        pEditor->show();
        pEditor->coordinatesX()->selectAll();
        pEditor->hide();
        QVERIFY(!pEditor->coordinatesX()->cInterLineEdit()->hasSelectedText());
    }

    void editorLabelsTakeTheWidestText()
    {
        YVSCrossHelperWidgetEditor editor(&m_area);
        // 44 is the least width of the label column. The loop raises it to the longest text in the
        // font in use, so the check does not depend on the fonts installed.
        int nWidest = 44;
        const QList<ZYQCustomLabel*> labels = editor.labels();
        for (int i = 2; i < labels.size(); ++i)
            nWidest = qMax(nWidest, QFontMetrics(labels[i]->font()).horizontalAdvance(labels[i]->text()));
        // The first two labels are left out here as in the loop above. The others share one width,
        // which lines up the controls beside them.
        for (int i = 2; i < labels.size(); ++i)
            QCOMPARE(labels[i]->width(), labels[2]->width());
        QVERIFY(labels[2]->width() >= nWidest);
        QCOMPARE(editor.coordinatesX()->size(), QSize(60, 25));
    }

    // Keys missing from an existing file read as their second defaults.
    void defaultsOfAnExistingFileWithoutTheKeys()
    {
        QFile file(YVSInterface::programDataPath() + QStringLiteral("/LocalConfig.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file must exist and hold some other key: a missing key in an existing file takes
        // other defaults than a store that was never loaded.
        file.write("[General]\nUserLevel=1\n");
        file.close();
        QVERIFY(cfg()->LoadConfig());
        // Removed right after loading, so that it is not there for later reads; the values are
        // already in the singleton.
        file.remove();
        // The fresh store has the centre flag set and -1 for X and Y. Here the flag is off and
        // both are 0, so the crosshair starts in the top left corner rather than in the middle.
        QVERIFY(!cfg()->GetCrossCentral());
        QCOMPARE(cfg()->GetCrossX(), 0);
        QCOMPARE(cfg()->GetCrossY(), 0);
        QCOMPARE(cfg()->GetCrossColor(), QString());
        QVERIFY(!cfg()->GetCrossIsImageCoor() && !cfg()->GetCrossIsLocked() && !cfg()->GetCrossEnableZoom());
        YVSCrossHelperWidget* pCross = makeCross(QSize(200, 100));
        QVERIFY(pCross);
        QCOMPARE(pCross->center(), QPoint(0, 0));
        QVERIFY(!pCross->color().isValid());
        pCross->showEditor(QPoint(0, 0));
        YVSCrossHelperWidgetEditor* pEditor = pCross->editor();
        // The loaded thickness may lie outside what the spin box accepts, so the box shows it
        // limited to 1..10 while the store still keeps the loaded number.
        QCOMPARE(pEditor->thicknessSpinBox()->value(), qBound(1, cfg()->GetCrossThickness(), 10));
        // Touching any spin box writes a thickness within 1..10.
        pEditor->coordinatesY()->setValue(20);
        // Changing Y writes the thickness shown in the box as well, which brings the store into
        // range without a change to the thickness itself.
        QCOMPARE(cfg()->GetCrossThickness(), pEditor->thicknessSpinBox()->value());
        QVERIFY(cfg()->GetCrossThickness() >= 1);
        QCOMPARE(pCross->center(), QPoint(0, 20));
    }
};

// The macro creates the application object before the test object. That order matters because
// m_area is a QWidget member, and a widget cannot be constructed without an application.
QTEST_MAIN(tst_YVSCrossHelperWidget)
#include "tst_YVSCrossHelperWidget.moc"
