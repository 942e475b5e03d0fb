#include "DTTipsWidget.h"

#include "DTTextTable.h"

#include <ZYQCustom.h>

#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace {

const int kMinWidth = 64;
const int kTextInset = 44; // icon, its margin and the gap before the text
const int kTextGap = 12; // from the icon's left edge past its width to the text
const int kOneLineBox = 30;
const int kLineGap = 5;
const int kFontPixels = 12;

} // namespace

DTTipsWidget::DTTipsWidget(QWidget* parent)
    : QWidget(parent)
{
    QFont f(ZYQCustom::globalFontFamily());
    f.setPixelSize(kFontPixels);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::WindowText, QColor(QStringLiteral("#999999")));
    setPalette(pal);
}

void DTTipsWidget::setText(const QString& text)
{
    strText = text;
}

void DTTipsWidget::setIcon(const QString& icon)
{
    strIcon = icon;
}

void DTTipsWidget::layoutText(int nWidth, int& h)
{
    nLineHeight = QFontMetrics(font()).boundingRect(strText).height();
    wrapText(strText, font(), nWidth);
    h += nLineHeight + (nLineHeight + kLineGap) * strText.count(QStringLiteral("\r\n"));
}

void DTTipsWidget::updateSize()
{
    const int w = qMax(width(), kMinWidth);
    // A text broken before is joined again, so a new width breaks it anew.
    strText.remove(QStringLiteral("\r\n"));
    int h = 0;
    // A wider icon than the usual one moves the text right: break it narrower, so
    // that no line runs past the widget's edge.
    const int inset = qMax(kTextInset, QPixmap(strIcon).width() + kTextGap);
    layoutText(w - inset, h);
    int height = 0;
    if (h > kOneLineBox) {
        nTextTop = 0;
        height = h + 4;
    } else {
        nTextTop = (kOneLineBox - h) / 2;
        height = kOneLineBox + 4;
    }
    setFixedSize(w, height);
    update();
}

void DTTipsWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPixmap icon(strIcon);
    const QRect area = rect().translated(2, 0);
    style()->drawItemPixmap(&p, area, Qt::AlignLeft | Qt::AlignVCenter, icon);
    int y = nTextTop + 2;
    const int x = icon.width() + kTextGap;
    for (const QString& line : strText.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        style()->drawItemText(&p, QRect(x, y, width() - x, height() - y), Qt::AlignLeft | Qt::AlignTop, palette(),
            true, line, QPalette::WindowText);
        y += nLineHeight + kLineGap;
    }
}
