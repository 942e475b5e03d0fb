// How well a drawn text reads on what it is drawn on, measured in a grab: the
// area's commonest colour is the surface, the pixel furthest from it the glyphs'
// core (anti-aliased edges only come closer).
#ifndef TEXTCONTRAST_H
#define TEXTCONTRAST_H

#include "ZYQCustom.h"

#include <QAbstractItemView>
#include <QHash>
#include <QImage>

namespace TextContrast {

inline QRgb surface(const QImage& image, const QRect& area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    QRgb common = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            common = it.key();
        }
    }
    return common;
}

// The lowest band of rows that hold anything but the surface: a caption under its
// picture, over a surface that may shade a little. A frame of a few pixels round
// the area is no part of it.
inline QRect lowestBand(const QImage& image, int frame = 3)
{
    const QRect inner = image.rect().adjusted(frame, frame, -frame, -frame);
    const QRgb fill = surface(image, inner);
    auto plain = [&](int y) {
        for (int x = inner.left(); x <= inner.right(); ++x)
            if (ZYQCustom::contrastRatio(QColor(image.pixel(x, y) | 0xff000000u), QColor(fill)) > 1.15)
                return false;
        return true;
    };
    int bottom = inner.bottom();
    while (bottom >= inner.top() && plain(bottom))
        --bottom;
    int top = bottom;
    while (top > inner.top() && !plain(top - 1))
        --top;
    return bottom < inner.top() ? QRect() : QRect(inner.left(), top, inner.width(), bottom - top + 1);
}

inline double shown(const QImage& image, const QRect& area)
{
    const QRect r = area & image.rect();
    if (r.isEmpty())
        return 1.0;
    const QColor back(surface(image, r));
    double best = 1.0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            best = qMax(best, ZYQCustom::contrastRatio(QColor(image.pixel(x, y) | 0xff000000u), back));
    return best;
}

// The contrast of a control's text: the commonest colour is the surface, the text
// the colour that stands out most from it among those covering a few pixels at
// least (so that a stray anti-aliased pixel is not taken for it).
inline double controlText(const QImage& image, QRgb* text = nullptr, QRgb* back = nullptr)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    const QRgb fill = surface(image, image.rect());
    double best = 1.0;
    QRgb found = fill;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = ZYQCustom::contrastRatio(QColor(it.key()), QColor(fill));
        if (it.value() >= 4 && ratio > best) {
            best = ratio;
            found = it.key();
        }
    }
    if (text)
        *text = found;
    if (back)
        *back = fill;
    return best;
}

// Whether a drawn colour reads as red: its red well above its green and blue.
inline bool isRed(QRgb colour)
{
    return qRed(colour) > 2 * qGreen(colour) && qRed(colour) > 2 * qBlue(colour);
}

// A view's cell as the user sees it: the contrast of its text, the text's
// colour and the colour it is drawn on, grabbed from the view's viewport.
inline double cellText(QAbstractItemView* view, const QModelIndex& index, QRgb* text, QRgb* back)
{
    const QRect cell = view->visualRect(index).adjusted(2, 2, -2, -2);
    return controlText(view->viewport()->grab(cell).toImage(), text, back);
}

} // namespace TextContrast

#endif
