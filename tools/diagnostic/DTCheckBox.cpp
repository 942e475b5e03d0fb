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

void DTCheckBox::paintEvent(QPaintEvent* event)
{
    ZYQCustomCheckBox::paintEvent(event);
    QPainter p(this);
    QFont f(ZYQCustom::globalFontFamily());
    f.setWeight(75);
    f.setPixelSize(18);
    p.setFont(f);
    style()->drawItemText(&p, QRect(35, 80, 140, 50), Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs | Qt::TextForceLeftToRight,
        palette(), true, m_caption, QPalette::WindowText);
}
