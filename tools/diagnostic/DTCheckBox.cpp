/*
 * Paints a check box as one picture chosen from its state, with a caption over it. The setters
 * store the texts and request a repaint, and paintEvent() asks currentImage() for the picture each
 * time.
 */
#include "DTCheckBox.h"

#include <ZYQCustom.h>

#include <QPainter>
#include <QStyle>

DTCheckBox::DTCheckBox(QWidget* parent)
    : ZYQCustomCheckBox(parent, 1)
{
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::WindowText, QColor(QStringLiteral("#F2F3F5")));
    setPalette(pal);
}

void DTCheckBox::setCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void DTCheckBox::setImages(const QString& checked, const QString& unchecked, const QString& hovered)
{
    m_checked = checked;
    m_unchecked = unchecked;
    m_hovered = hovered;
    // Makes Qt repaint the tile when the pointer enters or leaves, which the hover picture depends
    // on.
    setAttribute(Qt::WA_Hover);
    update();
}

QString DTCheckBox::currentImage() const
{
    // Checked wins over hover and press, so a checked tile looks the same under the pointer.
    if (isChecked())
        return m_checked;
    return underMouse() || isDown() ? m_hovered : m_unchecked;
}

bool DTCheckBox::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}

// The whole tile is the state picture; the kit's small indicator is not drawn.
void DTCheckBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(rect(), QPixmap(currentImage()));
    QFont f(ZYQCustom::globalFontFamily());
    f.setWeight(75);
    f.setPixelSize(18);
    p.setFont(f);
    // The caption's rectangle is in fixed tile coordinates, while the picture stretches with the
    // widget.
    style()->drawItemText(&p, QRect(35, 80, 140, 50), Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs | Qt::TextForceLeftToRight,
        palette(), true, m_caption, QPalette::WindowText);
}
