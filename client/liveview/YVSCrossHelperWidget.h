#ifndef YVSCROSSHELPERWIDGET_H
#define YVSCROSSHELPERWIDGET_H

#include <QColor>
#include <QDialog>
#include <QPoint>
#include <QPointer>
#include <QRect>

class QAction;
class YVSCrossHelperWidgetEditor;
class ZYQCustomMenu;

// The crosshair over a render view's preview: a frameless translucent window that the
// view keeps over the preview (window coordinates) or over its display window (image
// coordinates). All views share one set of settings in the store. Its mask covers only
// what it paints and its hit zones, so presses elsewhere reach the preview.
class YVSCrossHelperWidget : public QDialog
{
    Q_OBJECT
public:
    enum HitArea { HitNone = 0, HitVertical = 1, HitHorizontal = 2, HitCenter = 3 };

    explicit YVSCrossHelperWidget(QWidget* parent = nullptr);
    ~YVSCrossHelperWidget() override;

    void setImageSize(int nWidth, int nHeight);
    // The part of the image the preview shows, in image pixels.
    void setDisplayRect(const QRect& rc);
    void hoverAt(const QPoint& ptGlobal);
    // True when the press belongs to the crosshair and must not reach the preview.
    bool startDrag(const QPoint& ptGlobal);
    void dragMove(const QPoint& ptGlobal);
    void endDrag();
    bool isOverCross() const;
    QAction* popupMenu(const QPoint& ptGlobal);
    void showEditor(const QPoint& ptGlobal);

    // Image pixel to overlay point, (-1, -1) outside the displayed part; and back.
    QPoint imageToOverlay(const QPoint& ptImage) const;
    QPoint overlayToImage(const QPoint& ptOverlay) const;

    QPoint center() const { return m_ptCenter; }
    int hitArea() const { return m_nHitArea; }
    bool isDragging() const { return m_bDragging; }
    int thickness() const { return m_nThickness; }
    QColor color() const { return m_color; }
    QRect displayRect() const { return m_rcDisplay; }
    // Where the tip box goes while the centre handle is hit; null while none is drawn.
    QRect tipBoxRect() const;
    ZYQCustomMenu* menu() const { return m_pMenu; }
    YVSCrossHelperWidgetEditor* editor() const;

signals:
    void SigHideCross();
    void SigCrossCoorChanged();

public slots:
    void updateCross();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onMenuTriggered(QAction* pAction);
    QRect editorRange() const;
    bool isLocked() const;
    // The centre handle boxes of the hover test.
    QRect horizontalHandle() const;
    QRect verticalHandle() const;
    void setCursorShape(Qt::CursorShape shape);
    void repaintCross();
    void updateMask();

    bool m_bDragging = false;
    int m_nImageWidth = -1;
    int m_nImageHeight = -1;
    QRect m_rcDisplay;
    int m_nHitArea = HitNone;
    int m_nThickness = 2;
    QPoint m_ptCenter = QPoint(-1, -1);
    QColor m_color;
    QPoint m_ptDragOffset;
    ZYQCustomMenu* m_pMenu = nullptr;
    QAction* m_pHideAction = nullptr;
    QAction* m_pLockAction = nullptr;
    QAction* m_pCenterAction = nullptr;
    QPointer<YVSCrossHelperWidgetEditor> m_pEditor;
};

#endif // YVSCROSSHELPERWIDGET_H
