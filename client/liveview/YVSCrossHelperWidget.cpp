/*
 * Draws a crosshair over a preview, lets the user drag it and keeps its position in the QLocalCfg
 * store. A drag, a menu choice or the editor writes the store first; updateCross() then clamps the
 * stored values and derives m_ptCenter, the overlay point that painting, hit testing and the mask
 * share. hoverAt() sets m_nHitArea, which decides which axes dragMove() may change. A centre of
 * (-1, -1) means nothing is drawn or hit. A change of centre, hit area or thickness has to reach
 * repaintCross(), because the old mask would cut off the new drawing.
 */
#include "YVSCrossHelperWidget.h"

#include "QLocalCfg.h"
#include "YVSCrossHelperWidgetEditor.h"
#include "YVSOverlayEscape_p.h"
#include "ZYQCustom.h"
#include "ZYQCustomMenu.h"
#include "ZYQCustomWidget.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QStyle>

#include <algorithm>

namespace {

constexpr int kArm = 28; // arm length from the centre
constexpr int kRing = 5; // radius of the centre circle
constexpr int kTipWidth = 115;
constexpr int kTipHeight = 31;
const char* const kHotColor = "#E92F04";
constexpr int kBoxWidget = 4; // the kit's plain styled box

// The context has to match the one the translations are filed under; otherwise the source text
// comes back unchanged.
QString crossText(const char* text)
{
    return QCoreApplication::translate("YVSCrossHelperWidget", text);
}

} // namespace

YVSCrossHelperWidget::YVSCrossHelperWidget(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_pMenu = new ZYQCustomMenu(this);
    m_pHideAction = new QAction(m_pMenu);
    // The numbers 0, 1 and 2 stored as action data are the case labels in onMenuTriggered(), so
    // change both together.
    m_pHideAction->setData(0);
    m_pLockAction = new QAction(m_pMenu);
    m_pLockAction->setData(1);
    m_pCenterAction = new QAction(m_pMenu);
    m_pCenterAction->setData(2);
    m_pMenu->addAction(m_pHideAction);
    m_pMenu->addAction(m_pLockAction);
    m_pMenu->addAction(m_pCenterAction);
    connect(m_pMenu, &QMenu::triggered, this, &YVSCrossHelperWidget::onMenuTriggered);
    // The centre is still (-1, -1) here, so this leaves a mask of a single pixel until
    // updateCross() finds a position.
    updateMask();
}

YVSCrossHelperWidget::~YVSCrossHelperWidget()
{
    // The editor is a child of this window's parent, not of this window, so it has to be released
    // here. The QPointer is already null if the parent deleted it first.
    if (m_pEditor)
        m_pEditor->deleteLater();
}

YVSCrossHelperWidgetEditor* YVSCrossHelperWidget::editor() const
{
    return m_pEditor;
}

// Without a store the crosshair counts as unlocked.
bool YVSCrossHelperWidget::isLocked() const
{
    const QLocalCfg* pCfg = QLocalCfg::GetInstance();
    return pCfg && pCfg->GetCrossIsLocked();
}

void YVSCrossHelperWidget::setImageSize(int nWidth, int nHeight)
{
    if (nWidth == m_nImageWidth && nHeight == m_nImageHeight)
        return;
    m_nImageWidth = nWidth;
    m_nImageHeight = nHeight;
    updateCross();
}

void YVSCrossHelperWidget::setDisplayRect(const QRect& rc)
{
    if (rc == m_rcDisplay)
        return;
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    const bool bImage = pCfg && pCfg->GetCrossIsImageCoor();
    // While hidden, the stored point is refreshed only if the previous rectangle was valid, so the
    // first one to arrive does not touch it.
    const bool bOldCounts = bImage && m_rcDisplay.isValid();
    m_rcDisplay = rc;
    if (!isHidden() && bImage) {
        updateCross();
        return;
    }
    // Hidden: the preview's zoom centre still follows the display.
    if (bOldCounts)
        pCfg->SetCrossImagePoint(imageToOverlay(QPoint(pCfg->GetCrossX(), pCfg->GetCrossY())));
}

// Both corners are inclusive: an image 640 pixels wide gives 0 to 639. The editor uses the result
// as its spin box limits and tooltips.
QRect YVSCrossHelperWidget::editorRange() const
{
    const QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (pCfg && pCfg->GetCrossIsImageCoor())
        return QRect(QPoint(0, 0), QPoint(m_nImageWidth - 1, m_nImageHeight - 1));
    return QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1));
}

// Brings everything in line with the store: position, colour, thickness, editor and mask. The
// clamped position is written back, so a smaller range changes the stored X and Y for good.
void YVSCrossHelperWidget::updateCross()
{
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!pCfg)
        return;
    const bool bImage = pCfg->GetCrossIsImageCoor();
    const int nRangeW = bImage ? m_nImageWidth : width();
    const int nRangeH = bImage ? m_nImageHeight : height();
    int x = pCfg->GetCrossX();
    int y = pCfg->GetCrossY();
    // In central mode the position is worked out again on each call, so it follows the range: 640
    // wide gives 320, 800 gives 400. Anything that sets an explicit position must clear the flag
    // first.
    if (pCfg->GetCrossCentral()) {
        x = nRangeW / 2;
        y = nRangeH / 2;
    }
    if (x >= nRangeW)
        x = nRangeW - 1;
    if (y >= nRangeH)
        y = nRangeH - 1;
    // The lower limit comes last: with an image size still at -1 the step above yields -2, and
    // this turns it into 0.
    x = std::max(x, 0);
    y = std::max(y, 0);
    pCfg->SetCrossX(x);
    pCfg->SetCrossY(y);
    m_ptCenter = bImage ? imageToOverlay(QPoint(x, y)) : QPoint(x, y);
    pCfg->SetCrossImagePoint(m_ptCenter);
    m_color = QColor();
    m_color.setNamedColor(pCfg->GetCrossColor());
    m_nThickness = pCfg->GetCrossThickness();
    // updateParameters() disconnects the editor's signals while it fills the controls, so this
    // call does not lead back here.
    if (m_pEditor)
        m_pEditor->updateParameters(editorRange());
    repaintCross();
}

// Adding half a scale step aims at the middle of the enlarged pixel. With an overlay 800 wide and
// a display starting at 100 and 400 wide, sx is 2 and image x 150 gives 50 * 2 + 1 = 101. An empty
// display rectangle contains no point, so it returns (-1, -1) before the divisions.
QPoint YVSCrossHelperWidget::imageToOverlay(const QPoint& ptImage) const
{
    const QRect& rc = m_rcDisplay;
    if (ptImage.x() < rc.left() || ptImage.x() >= rc.left() + rc.width() || ptImage.y() < rc.top()
        || ptImage.y() >= rc.top() + rc.height())
        return QPoint(-1, -1);
    const float sx = static_cast<float>(static_cast<double>(width()) / rc.width());
    const float sy = static_cast<float>(static_cast<double>(height()) / rc.height());
    return QPoint(static_cast<int>(static_cast<float>(ptImage.x() - rc.left()) * sx + sx * 0.5f),
        static_cast<int>(static_cast<float>(ptImage.y() - rc.top()) * sy + sy * 0.5f));
}

// Reverses imageToOverlay() when the image is enlarged: with the same 800 and 400 widths, 101 *
// 0.5 + 100 is 150.5, cut to 150. When the image is shrunk, several image pixels share one overlay
// pixel and the exact one cannot be recovered.
QPoint YVSCrossHelperWidget::overlayToImage(const QPoint& ptOverlay) const
{
    const QRect& rc = m_rcDisplay;
    // The last column and row stand for the display's far edges (and spare a division by 0).
    int x = rc.right();
    if (ptOverlay.x() < width() - 1) {
        const float sx = static_cast<float>(static_cast<double>(rc.width()) / width());
        x = static_cast<int>(sx * static_cast<float>(ptOverlay.x()) + static_cast<float>(rc.left()));
    }
    int y = rc.bottom();
    if (ptOverlay.y() < height() - 1) {
        const float sy = static_cast<float>(static_cast<double>(rc.height()) / height());
        y = static_cast<int>(sy * static_cast<float>(ptOverlay.y()) + static_cast<float>(rc.top()));
    }
    return QPoint(x, y);
}

// Box around the horizontal arm. For centre (100, 100) and thickness 2 it runs from (71, 94) to
// (128, 105). Near the left edge it starts at 0 and keeps its full length, so it stays easy to
// grab.
QRect YVSCrossHelperWidget::horizontalHandle() const
{
    const int t = m_nThickness;
    const int gy = m_ptCenter.y() - t / 2;
    const int hx = std::max(m_ptCenter.x() - t / 2 - kArm, 0);
    return QRect(QPoint(hx, gy - 5), QPoint(hx + t + 55, gy + t + 4));
}

QRect YVSCrossHelperWidget::verticalHandle() const
{
    const int t = m_nThickness;
    const int gx = m_ptCenter.x() - t / 2;
    const int hy = std::max(m_ptCenter.y() - t / 2 - kArm, 0);
    return QRect(QPoint(gx - 5, hy), QPoint(gx + t + 4, hy + t + 55));
}

// Prefers the lower right of the centre and flips an axis when the box would cover it. In an 800
// wide window, centre x 400 puts the box at 428; at 750 the limit of 684 lies left of the centre,
// so it moves to 750 - 28 - 115 = 607. updateMask() uses the same rectangle, which keeps the box
// visible.
QRect YVSCrossHelperWidget::tipBoxRect() const
{
    const int cx = m_ptCenter.x();
    const int cy = m_ptCenter.y();
    if (cx < 0 || cy < 0 || m_nHitArea != HitCenter || isLocked())
        return QRect();
    const int W = width();
    const int H = height();
    int x = std::min(std::min(W, cx + kArm), W - kTipWidth - 1);
    if (x < cx)
        x = std::max(std::max(cx - kArm, 0) - kTipWidth, 0);
    int y = std::min(cy + 20, H - kTipHeight - 1);
    if (y < cy)
        y = std::max(std::max(cy - kArm, 0) - kTipHeight, 0);
    return QRect(x, y, kTipWidth, kTipHeight);
}

void YVSCrossHelperWidget::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    const int cx = m_ptCenter.x();
    const int cy = m_ptCenter.y();
    if (cx < 0 || cy < 0)
        return;
    const int W = width();
    const int H = height();
    QPainter painter(this);
    painter.setRenderHint(QPainter::HighQualityAntialiasing, true);
    // A locked crosshair still records its hit area but is drawn in its normal colour.
    const int nArea = isLocked() ? HitNone : m_nHitArea;
    const QColor lineColor = nArea != HitNone ? QColor(QLatin1String(kHotColor)) : m_color;
    QColor thinColor = lineColor;
    // The long thin lines take half the alpha of the configured colour, even while the highlight
    // colour is shown: 255 becomes 127.
    thinColor.setAlpha(static_cast<int>(m_color.alpha() * 0.5));

    painter.setPen(QPen(lineColor, m_nThickness));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRect(cx - kRing, cy - kRing, 2 * kRing, 2 * kRing));
    const int nLeft = std::max(cx - kArm, 0);
    const int nTop = std::max(cy - kArm, 0);
    const int nRight = std::min(W, cx + kArm);
    const int nBottom = std::min(H, cy + kArm);
    painter.drawLine(nLeft, cy, cx - kRing, cy);
    painter.drawLine(cx, cy + kRing, cx, nBottom);
    painter.drawLine(cx + kRing, cy, nRight, cy);
    painter.drawLine(cx, nTop, cx, cy - kRing);

    // The thin lines begin where the thick arms end and run on to the window edges.
    painter.setPen(QPen(thinColor, 1));
    painter.drawLine(0, cy, nLeft, cy);
    painter.drawLine(cx, H, cx, nBottom);
    painter.drawLine(W, cy, nRight, cy);
    painter.drawLine(cx, nTop, cx, 0);

    const QRect rcTip = tipBoxRect();
    if (rcTip.isNull())
        return;
    // This temporary widget is never shown; it only carries the style with which the box is drawn
    // into this painter.
    ZYQCustomWidget box;
    box.setFixedSize(kTipWidth, kTipHeight);
    box.cSetBorderWidth(1, ZYQCustom::EdgeAll, ZYQCustom::StatusNormal);
    box.cSetBorderColor("#E5A050", ZYQCustom::EdgeAll, ZYQCustom::StatusNormal);
    box.cSetBorderRadius(2, ZYQCustom::EdgeAll, ZYQCustom::StatusNormal);
    box.cSetBackgroundColor("#FFF3D4", ZYQCustom::StatusNormal);
    box.cDrawWidget(kBoxWidget, &painter, rcTip, nullptr);
    const QLocalCfg* pCfg = QLocalCfg::GetInstance();
    const QString strText = m_bDragging && pCfg
        ? QStringLiteral("X:%1 Y:%2").arg(pCfg->GetCrossX()).arg(pCfg->GetCrossY())
        : crossText("Drag Cross Line");
    QFont font(ZYQCustom::globalFontFamily());
    font.setPixelSize(13);
    painter.setFont(font);
    QPalette palette;
    palette.setColor(QPalette::WindowText, QColor(QStringLiteral("#4C4C4C")));
    style()->drawItemText(&painter, rcTip, Qt::AlignCenter, palette, true, strText, QPalette::WindowText);
}

// The parent gets the same shape because this window is masked and the pointer may be over the
// parent when hoverAt() is called with a global position.
void YVSCrossHelperWidget::setCursorShape(Qt::CursorShape shape)
{
    setCursor(shape);
    if (QWidget* pParent = parentWidget())
        pParent->setCursor(shape);
}

// Does nothing during a drag, so the grabbed part stays the same even if the pointer runs off the
// line.
void YVSCrossHelperWidget::hoverAt(const QPoint& ptGlobal)
{
    if (!parentWidget() || isHidden() || m_bDragging)
        return;
    const QPoint p = mapFromGlobal(ptGlobal);
    if (!rect().contains(p)) {
        if (m_nHitArea != HitNone) {
            m_nHitArea = HitNone;
            setCursorShape(Qt::ArrowCursor);
            repaintCross();
        }
        return;
    }
    int nArea = HitNone;
    // Nothing is drawn without a centre, so nothing can be hit.
    if (m_ptCenter.x() >= 0 && m_ptCenter.y() >= 0) {
        // The handles are tested first, since the lines pass through them and would otherwise win.
        // The lines accept one pixel either side, the same three pixels that updateMask() keeps
        // for them.
        if (horizontalHandle().contains(p) || verticalHandle().contains(p))
            nArea = HitCenter;
        else if (std::abs(p.x() - m_ptCenter.x()) <= 1)
            nArea = HitVertical;
        else if (std::abs(p.y() - m_ptCenter.y()) <= 1)
            nArea = HitHorizontal;
    }
    if (nArea == m_nHitArea)
        return;
    // Recorded even when locked: contextMenuEvent() and isOverCross() need it, so the menu that
    // unlocks the crosshair can still be opened on it.
    m_nHitArea = nArea;
    if (!isLocked()) {
        repaintCross();
        if (nArea == HitHorizontal) {
            setCursorShape(Qt::SplitVCursor);
            return;
        }
        if (nArea == HitVertical) {
            setCursorShape(Qt::SplitHCursor);
            return;
        }
    }
    setCursorShape(nArea == HitCenter ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool YVSCrossHelperWidget::startDrag(const QPoint& ptGlobal)
{
    if (isLocked())
        return false;
    if (m_bDragging)
        return true;
    // Refreshes the hit area for this exact point, as the last hover may have been somewhere else.
    hoverAt(ptGlobal);
    if (m_nHitArea == HitNone)
        return false;
    m_bDragging = true;
    // Keeps the grabbed spot under the pointer. Pressing at x 103 with the centre at 100 stores 3,
    // so moving to 150 puts the centre at 147.
    m_ptDragOffset = mapFromGlobal(ptGlobal) - m_ptCenter;
    return true;
}

void YVSCrossHelperWidget::dragMove(const QPoint& ptGlobal)
{
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!m_bDragging || m_nHitArea == HitNone || !pCfg)
        return;
    QPoint p = mapFromGlobal(ptGlobal) - m_ptDragOffset;
    p.setX(std::max(0, std::min(p.x(), width() - 1)));
    p.setY(std::max(0, std::min(p.y(), height() - 1)));
    if (pCfg->GetCrossIsImageCoor())
        p = overlayToImage(p);
    // The vertical line moves only X and the horizontal line only Y; the centre handle moves both.
    if (m_nHitArea == HitVertical || m_nHitArea == HitCenter)
        pCfg->SetCrossX(p.x());
    if (m_nHitArea == HitHorizontal || m_nHitArea == HitCenter)
        pCfg->SetCrossY(p.y());
    // Has to come before updateCross(), which would otherwise put the crosshair back in the
    // middle.
    pCfg->SetCrossCentral(false);
    updateCross();
}

// The hit area is kept, so the highlight stays until the next hoverAt(); only the tip goes back
// from coordinates to its prompt.
void YVSCrossHelperWidget::endDrag()
{
    m_bDragging = false;
    repaintCross();
}

bool YVSCrossHelperWidget::isOverCross() const
{
    return !isHidden() && m_nHitArea != HitNone;
}

// Texts are set at each opening, which picks up the current language and lock state. The return
// value is the chosen action, or null if the menu was dismissed; onMenuTriggered() has handled the
// choice by then.
QAction* YVSCrossHelperWidget::popupMenu(const QPoint& ptGlobal)
{
    m_pHideAction->setText(crossText("Hide Cross Line"));
    m_pCenterAction->setText(crossText("Central"));
    m_pLockAction->setText(isLocked() ? crossText("UnLock Cross Line") : crossText("Lock Cross Line"));
    return m_pMenu->exec(ptGlobal);
}

void YVSCrossHelperWidget::onMenuTriggered(QAction* pAction)
{
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!pAction || !pCfg)
        return;
    switch (pAction->data().toInt()) {
    case 0:
        emit SigHideCross();
        break;
    case 1:
        pCfg->SetCrossIsLocked(!pCfg->GetCrossIsLocked());
        // Drops the highlight and tip at once; the next hoverAt() finds the hit area again.
        m_nHitArea = HitNone;
        repaintCross();
        break;
    case 2:
        pCfg->SetCrossCentral(true);
        updateCross();
        break;
    default:
        break;
    }
}

// The editor is created on first use and then reused. Its change signal runs updateCross(), while
// a switch of coordinate system is only passed on as this class's own signal.
void YVSCrossHelperWidget::showEditor(const QPoint& ptGlobal)
{
    if (!m_pEditor) {
        m_pEditor = new YVSCrossHelperWidgetEditor(parentWidget());
        connect(
            m_pEditor, &YVSCrossHelperWidgetEditor::SigCrossParameterChange, this, &YVSCrossHelperWidget::updateCross);
        connect(m_pEditor, &YVSCrossHelperWidgetEditor::SigCrossCoorChanged, this,
            &YVSCrossHelperWidget::SigCrossCoorChanged);
    }
    m_pEditor->updateParameters(editorRange());
    m_pEditor->move(ptGlobal);
    m_pEditor->cPopup(ptGlobal);
}

void YVSCrossHelperWidget::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        startDrag(event->globalPos());
}

void YVSCrossHelperWidget::mouseMoveEvent(QMouseEvent* event)
{
    dragMove(event->globalPos());
    event->accept();
}

void YVSCrossHelperWidget::mouseReleaseEvent(QMouseEvent* event)
{
    m_bDragging = false;
    repaintCross();
    QDialog::mouseReleaseEvent(event);
}

void YVSCrossHelperWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Returns without calling the base class, because QDialog would close the crosshair on
        // Escape.
        YVSOverlayEscape::leaveFullScreen();
        return;
    }
    QDialog::keyPressEvent(event);
}

void YVSCrossHelperWidget::enterEvent(QEvent* event)
{
    QDialog::enterEvent(event);
}

void YVSCrossHelperWidget::leaveEvent(QEvent* event)
{
    QDialog::leaveEvent(event);
}

void YVSCrossHelperWidget::contextMenuEvent(QContextMenuEvent* event)
{
    // An ignored event can travel on to the parent, so a right click off the crosshair is not
    // swallowed.
    if (m_nHitArea == HitNone) {
        event->ignore();
        return;
    }
    popupMenu(event->globalPos());
    event->accept();
}

void YVSCrossHelperWidget::resizeEvent(QResizeEvent* event)
{
    // Only the mask follows the new size here; m_ptCenter keeps its value until updateCross()
    // runs.
    updateMask();
    QDialog::resizeEvent(event);
}

void YVSCrossHelperWidget::repaintCross()
{
    updateMask();
    update();
}

void YVSCrossHelperWidget::updateMask()
{
    // Without a compositor the translucent window paints black: keep only what is drawn
    // and hit, the lines with a pixel either side, the arms and ring, the handle boxes, the tip.
    QRegion region;
    const int cx = m_ptCenter.x();
    const int cy = m_ptCenter.y();
    if (cx >= 0 && cy >= 0) {
        // Half the line width plus a margin for the smoothed edges: thickness 2 gives 3, thickness
        // 10 gives 7.
        const int nHalf = m_nThickness / 2 + 2;
        region += QRect(cx - 1, 0, 3, height() + 1);
        region += QRect(0, cy - 1, width() + 1, 3);
        region += QRect(QPoint(cx - nHalf, std::max(cy - kArm, 0) - nHalf),
            QPoint(cx + nHalf, std::min(height(), cy + kArm) + nHalf));
        region += QRect(QPoint(std::max(cx - kArm, 0) - nHalf, cy - nHalf),
            QPoint(std::min(width(), cx + kArm) + nHalf, cy + nHalf));
        region += QRect(cx - kRing - nHalf, cy - kRing - nHalf, 2 * (kRing + nHalf) + 1, 2 * (kRing + nHalf) + 1);
        region += horizontalHandle();
        region += verticalHandle();
        region += tipBoxRect();
    }
    region &= rect();
    if (region.isEmpty())
        region = QRect(0, 0, 1, 1); // an empty mask would show the whole window
    setMask(region);
}
