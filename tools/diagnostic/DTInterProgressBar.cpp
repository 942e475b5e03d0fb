/*
 * Paints the whole progress bar itself instead of using the style: the percent at the right edge,
 * and a groove with a filled part in the space left. percent() feeds both the text and the fill,
 * so they agree.
 */
#include "DTInterProgressBar.h"

#include <ZYQCustom.h>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

QPainterPath roundedRectPath(const QRect& r, int radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(r), radius, radius);
    return path;
}

} // namespace

DTInterProgressBar::DTInterProgressBar(QWidget* parent)
    : QProgressBar(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

int DTInterProgressBar::percent() const
{
    // An empty range, such as 0 to 0, counts as 0 percent and would otherwise divide by zero.
    if (maximum() <= minimum())
        return 0;
    // Integer division drops the fraction: 2 in a range of 0 to 3 gives 66.
    return qAbs((value() - minimum()) * 100 / (maximum() - minimum()));
}

void DTInterProgressBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int pct = percent();
    const QString text = QString::number(pct) + QLatin1Char('%');
    QFont f(ZYQCustom::globalFontFamily());
    f.setPixelSize(14);
    p.setFont(f);
    p.setPen(QColor(QStringLiteral("#4C4C4C")));
    p.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter, text);
    p.setRenderHint(QPainter::Antialiasing);
    const int textWidth = QFontMetrics(f).horizontalAdvance(text);
    // The groove gives way to the text: 300 px wide with a 30 px text leaves 256. qMax keeps a
    // very narrow bar from getting a negative width.
    const QRect groove(0, (height() - 8) / 2, qMax(0, width() - textWidth - 14), 10);
    p.setPen(QColor(QStringLiteral("#C9C9C9")));
    p.setBrush(QColor(QStringLiteral("#D8D8D8")));
    p.drawPath(roundedRectPath(groove, 5));
    if (pct > 0) {
        QRect chunk = groove;
        chunk.setWidth(groove.width() * pct / 100);
        // The gradient spans the filled part, not the groove, so both end colours show at any
        // percent.
        QLinearGradient g(chunk.topLeft(), chunk.topRight());
        g.setColorAt(0, QColor(QStringLiteral("#429321")));
        g.setColorAt(1, QColor(QStringLiteral("#B4EC51")));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPath(roundedRectPath(chunk, 5));
    }
}
