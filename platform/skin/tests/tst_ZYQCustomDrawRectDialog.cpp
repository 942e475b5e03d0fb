// The rectangle-drawing overlay: drags in a zoomed viewport give frame-pixel rectangles,
// clamped to the max range and raised to the minimum; hit testing, signals and the mask.
#include "ZYQCustomDrawRectDialog.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QTest>

namespace {

// Where the overlay lies on the screen. The offset of (100, 100) makes a mix-up of global and
// window coordinates show as a wrong rectangle.
const QRect kArea(100, 100, 400, 300);

// Takes a global position and derives the local one by subtracting the area's corner. button is
// the one that changed and buttons those still held, so a move has none and left, and a release
// left and none.
void sendMouse(QWidget* w, QEvent::Type type, const QPoint& global, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(global - kArea.topLeft()), QPointF(global), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Press at a point of the area (window pixels), drag to another, release there.
void drag(ZYQCustomDrawRectDialog& dlg, const QPoint& from, const QPoint& to)
{
    // The press goes in through cDoMousePress with a global position; the moves and the release
    // arrive as ordinary events.
    QVERIFY(dlg.cDoMousePress(kArea.topLeft() + from));
    QVERIFY(dlg.cIsMousePressed());
    // A stop halfway makes the rectangle follow two moves, so the result must come from the last
    // point and not from the first move.
    sendMouse(&dlg, QEvent::MouseMove, kArea.topLeft() + (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    sendMouse(&dlg, QEvent::MouseMove, kArea.topLeft() + to, Qt::NoButton, Qt::LeftButton);
    sendMouse(&dlg, QEvent::MouseButtonRelease, kArea.topLeft() + to, Qt::LeftButton, Qt::NoButton);
    QVERIFY(!dlg.cIsMousePressed());
}

QRect virtualRect(const ZYQCustomDrawRectDialog& dlg)
{
    // Starts from -1 so that outputs left unset cannot pass for the empty rectangle some cases
    // expect.
    int x = -1, y = -1, w = -1, h = -1;
    dlg.cGetVirtualRect(x, y, w, h);
    return QRect(x, y, w, h);
}

} // namespace

class tst_ZYQCustomDrawRectDialog : public QObject
{
    Q_OBJECT

    // Max range 800 x 600 shown in 400 x 300: half a window pixel per frame pixel unzoomed.
    void setUp(ZYQCustomDrawRectDialog& dlg, float ratio = 1.f, float cx = 0.5f, float cy = 0.5f)
    {
        dlg.cSetShowArea(kArea);
        dlg.cSetVirtualMaxRange(0, 0, 800, 600);
        dlg.cSetVirtualMinRange(64, 48);
        dlg.cSetZoomInRatio(ratio, ratio);
        // The position is the viewport's centre as a fraction of the max range. With ratio 2 and
        // 0.75, the 800 wide range shows 400 pixels round 600, so 400 to 800.
        dlg.cSetViewportPos(cx, cy);
        dlg.show();
    }

private slots:
    void window()
    {
        ZYQCustomDrawRectDialog dlg;
        QVERIFY(!dlg.isVisible());
        QVERIFY(dlg.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(int(dlg.windowType()), int(Qt::Tool));
        QVERIFY(dlg.testAttribute(Qt::WA_TranslucentBackground));
        // Showing the overlay must not take the activation from the window it lies over.
        QVERIFY(dlg.testAttribute(Qt::WA_ShowWithoutActivating));
        setUp(dlg);
        QCOMPARE(dlg.geometry(), kArea);
        // The setter does not apply the 64 x 48 minimum: 30 x 40 comes back as given, and so does
        // the empty rectangle below.
        dlg.cSetVirtualRect(10, 20, 30, 40);
        QCOMPARE(virtualRect(dlg), QRect(10, 20, 30, 40));
        dlg.cSetVirtualRect(0, 0, 0, 0);
        QCOMPARE(virtualRect(dlg), QRect(0, 0, 0, 0));
        int x, y, w, h;
        dlg.cGetVirtualMaxRange(x, y, w, h);
        QCOMPARE(QRect(x, y, w, h), QRect(0, 0, 800, 600));
    }

    void drawInZoomedViewport_data()
    {
        QTest::addColumn<float>("ratio");
        QTest::addColumn<float>("cx");
        QTest::addColumn<float>("cy");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QRect>("expected");
        // Two frame pixels per window pixel: (10, 20) becomes (20, 40), and the 100 x 50 drag
        // becomes 200 x 100.
        QTest::newRow("whole frame") << 1.f << 0.5f << 0.5f << QPoint(10, 20) << QPoint(110, 70)
                                     << QRect(20, 40, 200, 100);
        // Ratio 2 shows 400 x 300 frame pixels from (200, 150), one per window pixel, so (10, 20)
        // becomes (210, 170).
        QTest::newRow("zoom 2 centre") << 2.f << 0.5f << 0.5f << QPoint(10, 20) << QPoint(110, 70)
                                       << QRect(210, 170, 100, 50);
        // The same drag from bottom right to top left has to give the same rectangle, with
        // positive sizes.
        QTest::newRow("zoom 2 backwards")
            << 2.f << 0.5f << 0.5f << QPoint(110, 70) << QPoint(10, 20) << QRect(210, 170, 100, 50);
        // The viewport starts at frame (400, 300). The size is the distance between the two
        // points, 399 x 299, with no pixel added.
        QTest::newRow("zoom 2 bottom right")
            << 2.f << 0.75f << 0.75f << QPoint(0, 0) << QPoint(399, 299) << QRect(400, 300, 399, 299);
        // Ratio 4 shows 200 x 150 frame pixels from (0, 0), two window pixels for each, so
        // positions and sizes are halved.
        QTest::newRow("zoom 4 top left") << 4.f << 0.125f << 0.125f << QPoint(40, 30) << QPoint(240, 130)
                                         << QRect(20, 15, 100, 50);
        // The drag covers only 4 x 4 frame pixels and grows to the minimum from its top-left
        // corner.
        QTest::newRow("raised to minimum")
            << 1.f << 0.5f << 0.5f << QPoint(10, 10) << QPoint(12, 12) << QRect(20, 20, 64, 48);
        // The press is at frame (796, 596), where the minimum does not fit, so the rectangle
        // shifts back: 800 - 64 = 736 and 600 - 48 = 552.
        QTest::newRow("minimum at the far edge")
            << 1.f << 0.5f << 0.5f << QPoint(398, 298) << QPoint(399, 299) << QRect(736, 552, 64, 48);
        // The release would be frame (900, 700). Cut at (800, 600), the drag from (600, 400)
        // leaves 200 x 200.
        QTest::newRow("dragged past the edge")
            << 1.f << 0.5f << 0.5f << QPoint(300, 200) << QPoint(450, 350) << QRect(600, 400, 200, 200);
    }

    void drawInZoomedViewport()
    {
        QFETCH(float, ratio);
        QFETCH(float, cx);
        QFETCH(float, cy);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QRect, expected);
        ZYQCustomDrawRectDialog dlg;
        setUp(dlg, ratio, cx, cy);
        dlg.cSetDrawingMode(true);
        dlg.cSetVirtualRect(0, 0, 0, 0);
        QSignalSpy changes(&dlg, &ZYQCustomDrawRectDialog::cSigDrawRectChange);
        drag(dlg, from, to);
        QCOMPARE(virtualRect(dlg), expected);
        // Two moves and a release give a single signal while drawing; in edit mode each change
        // gives one.
        QCOMPARE(changes.count(), 1);
        // A finished drawing ends drawing mode, so the next one needs cSetDrawingMode(true) again.
        QVERIFY(!dlg.cDrawingMode());
    }

    void drawClampsToTheMaxRange()
    {
        // The viewport shows frame pixels 0..400 x 25..325; the range starts at (100, 100).
        ZYQCustomDrawRectDialog dlg;
        dlg.cSetShowArea(kArea);
        dlg.cSetVirtualMaxRange(100, 100, 400, 300);
        // The centre is 100 + 0.25 * 400 = 200 across and 100 + 0.25 * 300 = 175 down.
        dlg.cSetViewportPos(0.25f, 0.25f);
        dlg.show();
        dlg.cSetDrawingMode(true);
        // At one frame pixel per window pixel the drag runs from (50, 75) to (200, 175). What lies
        // before (100, 100) is cut off, which leaves 100 x 75.
        drag(dlg, QPoint(50, 50), QPoint(200, 150));
        QCOMPARE(virtualRect(dlg), QRect(100, 100, 100, 75));
    }

    void pressesInEditMode()
    {
        ZYQCustomDrawRectDialog dlg;
        setUp(dlg);
        // Frame (200, 200, 200, 200) is window (100, 100) to (200, 200).
        dlg.cSetVirtualRect(200, 200, 200, 200);
        // False tells the caller that the overlay did not take the press: here beside the
        // rectangle, and last at a point outside the show area.
        QVERIFY(!dlg.cDoMousePress(kArea.topLeft() + QPoint(20, 20)));
        QVERIFY(!dlg.cIsMousePressed());
        QVERIFY(!dlg.cDoMousePress(kArea.topLeft() + QPoint(250, 150)));
        QVERIFY(!dlg.cDoMousePress(QPoint(0, 0)));

        QSignalSpy changes(&dlg, &ZYQCustomDrawRectDialog::cSigDrawRectChange);
        // Move from inside; each change is one signal; the range stops it.
        QVERIFY(dlg.cDoMousePress(kArea.topLeft() + QPoint(150, 150)));
        // 20 window pixels to the right are 40 frame pixels, so x goes from 200 to 240.
        sendMouse(&dlg, QEvent::MouseMove, kArea.topLeft() + QPoint(170, 150), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(virtualRect(dlg), QRect(240, 200, 200, 200));
        QCOMPARE(changes.count(), 1);
        // Counted from the press, this is 498 right and 280 up in frame pixels. x stops at 800 -
        // 200 = 600 and y at 0, while the size stays.
        sendMouse(&dlg, QEvent::MouseMove, kArea.topLeft() + QPoint(399, 10), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(virtualRect(dlg), QRect(600, 0, 200, 200));
        QCOMPARE(changes.count(), 2);
        // Still held against the same corner of the range: the rectangle does not change, so no
        // signal follows.
        sendMouse(&dlg, QEvent::MouseMove, kArea.topLeft() + QPoint(399, 5), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(changes.count(), 2);
        dlg.cDoMouseRelease();
        QVERIFY(!dlg.cIsMousePressed());
        QCOMPARE(changes.count(), 2);

        // Resize by the bottom-right handle (window (400, 100)): the minimum stops it.
        dlg.cSetVirtualRect(200, 200, 200, 200);
        QVERIFY(dlg.cDoMousePress(kArea.topLeft() + QPoint(200, 200)));
        // 20 x 10 window pixels add 40 x 20 frame pixels to the size.
        sendMouse(&dlg, QEvent::MouseMove, kArea.topLeft() + QPoint(220, 210), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(virtualRect(dlg), QRect(200, 200, 240, 220));
        // Pulled past the opposite corner, the rectangle does not flip over: its top left stays at
        // (200, 200) and the size stops at the minimum.
        sendMouse(&dlg, QEvent::MouseMove, kArea.topLeft() + QPoint(0, 0), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(virtualRect(dlg), QRect(200, 200, 64, 48));
        sendMouse(&dlg, QEvent::MouseButtonRelease, kArea.topLeft() + QPoint(0, 0), Qt::LeftButton, Qt::NoButton);
        QVERIFY(!dlg.cIsMousePressed());
        // Its own press on the outline goes the same way.
        dlg.cSetVirtualRect(200, 200, 200, 200);
        sendMouse(&dlg, QEvent::MouseButtonPress, kArea.topLeft() + QPoint(100, 150), Qt::LeftButton, Qt::LeftButton);
        QVERIFY(dlg.cIsMousePressed());
        dlg.cDoMouseRelease();
    }

    void pressesInDrawingModeAndWithoutRange()
    {
        ZYQCustomDrawRectDialog dlg;
        setUp(dlg);
        dlg.cSetVirtualRect(200, 200, 200, 200);
        dlg.cSetDrawingMode(true);
        // Edit mode refuses this same point; in drawing mode a press away from the rectangle is
        // taken, as it begins a new one.
        QVERIFY(dlg.cDoMousePress(kArea.topLeft() + QPoint(20, 20)));
        dlg.cDoMouseRelease();

        dlg.cSetDrawingMode(true);
        // A range of zero width gives no scale between window and frame, so presses are refused in
        // both modes, even inside the rectangle set below.
        dlg.cSetVirtualMaxRange(0, 0, 0, 600);
        QVERIFY(!dlg.cDoMousePress(kArea.topLeft() + QPoint(20, 20)));
        dlg.cSetDrawingMode(false);
        dlg.cSetVirtualRect(200, 200, 200, 200);
        QVERIFY(!dlg.cDoMousePress(kArea.topLeft() + QPoint(150, 150)));
    }

    void keysWheelAndDoubleClick()
    {
        ZYQCustomDrawRectDialog dlg;
        setUp(dlg);
        dlg.cSetVirtualRect(200, 200, 200, 200);
        QSignalSpy finish(&dlg, &ZYQCustomDrawRectDialog::cSigFinish);
        QSignalSpy cancel(&dlg, &ZYQCustomDrawRectDialog::cSigCancel);
        QSignalSpy wheel(&dlg, &ZYQCustomDrawRectDialog::cSigWheelEvent);
        QSignalSpy changes(&dlg, &ZYQCustomDrawRectDialog::cSigDrawRectChange);
        // Return is the main key and Enter the one on the keypad; both finish.
        QTest::keyClick(&dlg, Qt::Key_Return);
        QTest::keyClick(&dlg, Qt::Key_Enter);
        QCOMPARE(finish.count(), 2);
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QCOMPARE(cancel.count(), 1);

        const QPoint global = kArea.topLeft() + QPoint(150, 150);
        QWheelEvent we(QPointF(150, 150), QPointF(global), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(&dlg, &we);
        QCOMPARE(wheel.count(), 1);
        // The signal carries the global position, not the local one, and then the vertical angle
        // delta.
        QCOMPARE(wheel[0][0].toPoint(), global);
        QCOMPARE(wheel[0][1].toInt(), 120);

        // A double click finishes only on the rectangle: this one is outside and leaves the count
        // at 2.
        sendMouse(&dlg, QEvent::MouseButtonDblClick, kArea.topLeft() + QPoint(20, 20), Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(finish.count(), 2);
        sendMouse(&dlg, QEvent::MouseButtonDblClick, global, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(finish.count(), 3);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(virtualRect(dlg), QRect(200, 200, 200, 200));
    }

    void maskCoversOutlineNotInside()
    {
        ZYQCustomDrawRectDialog dlg;
        setUp(dlg);
        dlg.cSetVirtualRect(200, 200, 200, 200);
        // A mask limits both painting and mouse input, so a real click inside the rectangle goes
        // to the window beneath and reaches the overlay only through cDoMousePress.
        const QRegion edit = dlg.mask();
        QVERIFY(edit.contains(QPoint(100, 150))); // left edge
        QVERIFY(edit.contains(QPoint(150, 200))); // bottom edge handle
        QVERIFY(!edit.contains(QPoint(150, 150))); // inside
        QVERIFY(!edit.contains(QPoint(20, 20))); // outside
        // Moving the rectangle renews the mask.
        dlg.cSetVirtualRect(400, 200, 200, 200);
        // Frame x 400 is window x 200, so the left edge has left 100.
        QVERIFY(!dlg.mask().contains(QPoint(100, 150)));
        QVERIFY(dlg.mask().contains(QPoint(200, 150)));
        // Nothing to draw: the mask stays set (an empty one would show the whole window).
        dlg.cSetVirtualRect(0, 0, 0, 0);
        QVERIFY(!dlg.mask().isEmpty());
        QVERIFY(!dlg.mask().contains(QPoint(150, 150)));
    }
};

QTEST_MAIN(tst_ZYQCustomDrawRectDialog)
#include "tst_ZYQCustomDrawRectDialog.moc"
