/*
 * Draws evenly spaced lines and cuts the window down to those same lines. Spacing and colour are
 * read again from the settings store whenever the overlay is shown, its editor is opened or the
 * editor reports a change. Painting and mask walk the same coordinates, so a change to one loop
 * must be made in the other.
 */
#include "YVSGridWidget.h"

#include "QLocalCfg.h"
#include "YVSGridWidgetEditor.h"
#include "YVSOverlayEscape_p.h"

#include <QKeyEvent>
#include <QPainter>
#include <QRegion>

YVSGridWidget::YVSGridWidget(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    updateGrid();
}

YVSGridWidget::~YVSGridWidget()
{
    // The editor belongs to the render area, not to the overlay.
    if (m_pEditor)
        m_pEditor->deleteLater();
}

YVSGridWidgetEditor* YVSGridWidget::editor() const
{
    return m_pEditor;
}

void YVSGridWidget::showEditor(const QPoint& ptGlobal)
{
    if (!m_pEditor) {
        // Parented to the overlay's own parent, so the overlay's destructor has to dispose of it;
        // the QPointer turns null if that parent deletes it first.
        m_pEditor = new YVSGridWidgetEditor(parentWidget());
        connect(m_pEditor, &YVSGridWidgetEditor::sigGridChanged, this, &YVSGridWidget::updateGrid);
    }
    m_pEditor->move(ptGlobal);
    m_pEditor->updateParameters();
    // Another view's editor may have changed the settings since this one was filled.
    updateGrid();
    m_pEditor->cPopup(ptGlobal);
}

void YVSGridWidget::updateGrid()
{
    if (const QLocalCfg* pCfg = QLocalCfg::GetInstance()) {
        // At least 1, since a gap of 0 would keep the line loops from ever advancing.
        m_nGap = qMax(pCfg->GetRenderGridGap(), 1);
        m_color = QColor();
        m_color.setNamedColor(pCfg->GetRenderGridColor());
    }
    updateMask();
    update();
}

void YVSGridWidget::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setPen(QPen(m_color, 1));
    painter.setRenderHint(QPainter::HighQualityAntialiasing, true);
    // No line is drawn at 0: a width of 100 with a gap of 30 gives lines at 30, 60 and 90.
    for (int x = m_nGap; x < width(); x += m_nGap)
        painter.drawLine(x, 0, x, height() - 1);
    for (int y = m_nGap; y < height(); y += m_nGap)
        painter.drawLine(0, y, width() - 1, y);
}

void YVSGridWidget::keyPressEvent(QKeyEvent* event)
{
    // Escape is not passed on, because QDialog would close the overlay on it.
    if (event->key() != Qt::Key_Escape) {
        QDialog::keyPressEvent(event);
        return;
    }
    YVSOverlayEscape::leaveFullScreen();
}

void YVSGridWidget::showEvent(QShowEvent* event)
{
    updateGrid();
    QDialog::showEvent(event);
}

void YVSGridWidget::resizeEvent(QResizeEvent* event)
{
    // The mask is built from the window's size, so each resize needs a new one.
    updateMask();
    QDialog::resizeEvent(event);
}

void YVSGridWidget::updateMask()
{
    // Without a compositor the translucent window paints black: show only the lines.
    QRegion region;
    for (int x = m_nGap; x < width(); x += m_nGap)
        region += QRect(x, 0, 1, height());
    for (int y = m_nGap; y < height(); y += m_nGap)
        region += QRect(0, y, width(), 1);
    if (region.isEmpty())
        region = QRect(0, 0, 1, 1); // an empty mask would show the whole window
    setMask(region);
}
