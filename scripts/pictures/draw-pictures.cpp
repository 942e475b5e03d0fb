// Draws the small pictures the programs name and that no other source provides: the
// division buttons, the hint icons, the empty-cell pictures, the log viewer's search
// button and the tools' program icons. Run it once from the source root after changing
// a picture here; the PNG and ICO files it writes are committed:
//   cmake --build build --target draw_pictures && build/bin/draw_pictures .
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

QString g_root;
int g_failures = 0;

using Draw = std::function<void(QPainter&, const QSizeF&)>;

void save(const QString& relPath, QSize size, const Draw& draw, const char* format = "PNG")
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p, QSizeF(size));
    }
    const QString path = g_root + QLatin1Char('/') + relPath;
    QDir().mkpath(QFileInfo(path).path());
    if (!image.save(path, format)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        ++g_failures;
    }
}

// A frame of cells: each rectangle in units of a 3 x 3 grid inside the 34 x 34 icon.
Draw grid(const QList<QRectF>& cells, const QColor& colour)
{
    return [cells, colour](QPainter& p, const QSizeF& s) {
        const QRectF area(6.5, 6.5, s.width() - 13, s.height() - 13);
        p.setPen(QPen(colour, 1.6));
        p.setBrush(Qt::NoBrush);
        const qreal u = area.width() / 3;
        for (const QRectF& c : cells)
            p.drawRect(QRectF(area.left() + c.x() * u, area.top() + c.y() * u, c.width() * u, c.height() * u));
    };
}

Draw withPencil(const Draw& base, const QColor& colour)
{
    return [base, colour](QPainter& p, const QSizeF& s) {
        base(p, s);
        p.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s.width() - 13, s.height() - 5), QPointF(s.width() - 4, s.height() - 14));
    };
}

void divisionIcons(const QString& folder)
{
    const QColor normal("#BEBEBE"), selected("#D0DF00"), disabled("#5C5C5C");
    const QList<QRectF> one{{0, 0, 3, 3}};
    const QList<QRectF> four{{0, 0, 1.5, 1.5}, {1.5, 0, 1.5, 1.5}, {0, 1.5, 1.5, 1.5}, {1.5, 1.5, 1.5, 1.5}};
    QList<QRectF> nine;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            nine.append(QRectF(c, r, 1, 1));
    const QList<QRectF> custom{{0, 0, 2, 2}, {2, 0, 1, 1}, {2, 1, 1, 1}, {0, 2, 3, 1}};
    const struct {
        const char* name;
        QList<QRectF> cells;
        bool pencil;
    } icons[] = {{"SingleFrame", one, false}, {"FourFrame", four, false}, {"NineFrame", nine, false},
        {"SelfDefineFrame", custom, true}, {"DefineFrame", custom, false}};
    for (const auto& icon : icons) {
        for (const auto& look : {std::make_pair("", normal), std::make_pair("_sel", selected),
                 std::make_pair("_dis", disabled)}) {
            Draw d = grid(icon.cells, look.second);
            if (icon.pencil)
                d = withPencil(d, look.second);
            save(folder + QLatin1String(icon.name) + QLatin1String(look.first) + QStringLiteral(".png"), {34, 34}, d);
        }
    }
    // Behind a hovered or chosen division button (64 x 68, drawn stretched).
    save(folder + QStringLiteral("MultiFrameBtn_hov.png"), {64, 68}, [](QPainter& p, const QSizeF& s) {
        p.setPen(QPen(QColor("#5A5B5E"), 1));
        p.setBrush(QColor("#3C3D40"));
        p.drawRoundedRect(QRectF(0.5, 0.5, s.width() - 1, s.height() - 1), 3, 3);
    });
}

// The camera of an empty cell, crossed out, in the grey of the "no video" picture.
Draw noCamera()
{
    return [](QPainter& p, const QSizeF& s) {
        const qreal w = s.width(), h = s.height();
        const QColor grey("#5E5F63");
        p.setPen(QPen(grey, w / 40, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(w * 0.06, h * 0.24, w * 0.58, h * 0.52), w * 0.05, w * 0.05);
        p.drawEllipse(QRectF(w * 0.23, h * 0.36, w * 0.24, h * 0.28));
        QPainterPath lens;
        lens.moveTo(w * 0.68, h * 0.42);
        lens.lineTo(w * 0.92, h * 0.28);
        lens.lineTo(w * 0.92, h * 0.72);
        lens.lineTo(w * 0.68, h * 0.58);
        lens.closeSubpath();
        p.drawPath(lens);
        p.drawLine(QPointF(w * 0.1, h * 0.9), QPointF(w * 0.86, h * 0.1));
    };
}

void hintIcons(const QString& folder)
{
    save(folder + QStringLiteral("warning.png"), {40, 40}, [](QPainter& p, const QSizeF& s) {
        QPainterPath triangle;
        triangle.moveTo(s.width() / 2, 3);
        triangle.lineTo(s.width() - 2, s.height() - 4);
        triangle.lineTo(2, s.height() - 4);
        triangle.closeSubpath();
        p.setPen(QPen(QColor("#B36B00"), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor("#F5A623"));
        p.drawPath(triangle);
        p.setPen(QPen(QColor("#1E1F22"), 3.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s.width() / 2, 14), QPointF(s.width() / 2, 25));
        p.drawPoint(QPointF(s.width() / 2, 31));
    });
    save(folder + QStringLiteral("information.png"), {30, 30}, [](QPainter& p, const QSizeF& s) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor("#2F6FD6"));
        p.drawEllipse(QRectF(1, 1, s.width() - 2, s.height() - 2));
        p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawPoint(QPointF(s.width() / 2, 8.5));
        p.drawLine(QPointF(s.width() / 2, 13.5), QPointF(s.width() / 2, 22));
    });
}

// A magnifier for the log viewer's search field, on its light background.
Draw magnifier(const QColor& colour)
{
    return [colour](QPainter& p, const QSizeF& s) {
        p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        const qreal d = s.width() * 0.5;
        p.drawEllipse(QRectF(s.width() * 0.18, s.height() * 0.18, d, d));
        p.drawLine(QPointF(s.width() * 0.62, s.height() * 0.62), QPointF(s.width() * 0.84, s.height() * 0.84));
    };
}

// A program icon: a rounded tile in the program's colour with a simple sign on it.
Draw appTile(const QColor& colour, const std::function<void(QPainter&, const QRectF&)>& sign)
{
    return [colour, sign](QPainter& p, const QSizeF& s) {
        const QRectF tile(s.width() * 0.06, s.height() * 0.06, s.width() * 0.88, s.height() * 0.88);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRoundedRect(tile, s.width() * 0.18, s.width() * 0.18);
        p.setPen(QPen(Qt::white, qMax<qreal>(1.5, s.width() / 14), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        sign(p, tile.adjusted(tile.width() * 0.22, tile.height() * 0.22, -tile.width() * 0.22, -tile.height() * 0.22));
    };
}

void appIcons(const QString& folder)
{
    auto lines = [](QPainter& p, const QRectF& r) {
        for (int i = 0; i < 4; ++i) {
            const qreal y = r.top() + r.height() * (0.1 + i * 0.27);
            p.drawLine(QPointF(r.left(), y), QPointF(r.right() - (i % 2) * r.width() * 0.3, y));
        }
    };
    auto network = [](QPainter& p, const QRectF& r) {
        const QPointF top(r.center().x(), r.top()), left(r.left(), r.bottom()), right(r.right(), r.bottom());
        p.drawLine(top, left);
        p.drawLine(top, right);
        p.drawLine(left, right);
        for (const QPointF& c : {top, left, right})
            p.drawEllipse(c, r.width() * 0.08, r.width() * 0.08);
    };
    auto bars = [](QPainter& p, const QRectF& r) {
        for (int i = 0; i < 3; ++i) {
            const qreal x = r.left() + r.width() * (0.15 + i * 0.35);
            p.drawLine(QPointF(x, r.bottom()), QPointF(x, r.bottom() - r.height() * (0.35 + i * 0.3)));
        }
    };
    auto arrowUp = [](QPainter& p, const QRectF& r) {
        p.drawLine(QPointF(r.center().x(), r.bottom() - r.height() * 0.2), QPointF(r.center().x(), r.top()));
        p.drawLine(QPointF(r.left() + r.width() * 0.2, r.top() + r.height() * 0.3), QPointF(r.center().x(), r.top()));
        p.drawLine(QPointF(r.right() - r.width() * 0.2, r.top() + r.height() * 0.3), QPointF(r.center().x(), r.top()));
        p.drawLine(QPointF(r.left(), r.bottom()), QPointF(r.right(), r.bottom()));
    };
    auto chip = [](QPainter& p, const QRectF& r) {
        p.drawRect(r.adjusted(r.width() * 0.2, r.height() * 0.2, -r.width() * 0.2, -r.height() * 0.2));
        for (int i = 0; i < 3; ++i) {
            const qreal t = r.width() * (0.3 + i * 0.2);
            p.drawLine(QPointF(r.left() + t, r.top()), QPointF(r.left() + t, r.top() + r.height() * 0.2));
            p.drawLine(QPointF(r.left() + t, r.bottom()), QPointF(r.left() + t, r.bottom() - r.height() * 0.2));
        }
    };
    auto bag = [](QPainter& p, const QRectF& r) {
        p.drawRect(QRectF(r.left(), r.top() + r.height() * 0.3, r.width(), r.height() * 0.7));
        p.drawArc(QRectF(r.left() + r.width() * 0.25, r.top(), r.width() * 0.5, r.height() * 0.6), 0, 180 * 16);
    };
    const struct {
        const char* file;
        QColor colour;
        std::function<void(QPainter&, const QRectF&)> sign;
    } icons[] = {{"LogViewer.png", QColor("#3B7DD8"), lines}, {"IPConfig.ico", QColor("#2E9E6A"), network},
        {"BandwidthMng.ico", QColor("#8A5CC9"), bars}, {"FirmUpdator.ico", QColor("#D0792E"), arrowUp},
        {"DriverTool.ico", QColor("#4A5A6E"), chip}, {"FeatureBag.ico", QColor("#B8475A"), bag}};
    for (const auto& icon : icons) {
        const bool ico = QByteArray(icon.file).endsWith(".ico");
        save(folder + QLatin1String(icon.file), ico ? QSize(64, 64) : QSize(32, 32), appTile(icon.colour, icon.sign),
            ico ? "ICO" : "PNG");
    }
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    g_root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    if (!QFileInfo::exists(g_root + QStringLiteral("/client/liveview/LiveView.qrc"))) {
        std::fprintf(stderr, "usage: draw_pictures SOURCE_ROOT\n");
        return 2;
    }
    divisionIcons(QStringLiteral("client/liveview/resources/toolbar/"));
    save(QStringLiteral("client/liveview/resources/multi-frame/no-camera-Big.png"), {120, 90}, noCamera());
    save(QStringLiteral("client/liveview/resources/multi-frame/no-camera.png"), {64, 48}, noCamera());
    hintIcons(QStringLiteral("client/mainwindow/resources/Hint/"));
    save(QStringLiteral("logging/viewer/resources/gray_search.png"), {20, 20}, magnifier(QColor("#6B6E73")));
    save(QStringLiteral("logging/viewer/resources/gray_search_hov.png"), {20, 20}, magnifier(QColor("#3A3D42")));
    save(QStringLiteral("logging/viewer/resources/gray_search_sel.png"), {20, 20}, magnifier(QColor("#8A9A00")));
    appIcons(QStringLiteral("client/mainwindow/resources/AppIcon/"));
    return g_failures == 0 ? 0 : 1;
}
