// bin/TQLV on a private 1920x1080 X server, driven by the journey driver, and
// where things sit in its main window at the first size: the journeys click
// there as a user would.
#ifndef CLIENTJOURNEY_H
#define CLIENTJOURNEY_H

#include "JourneyDriver.h"

#include <QTemporaryDir>
#include <QTest>
#include <QProcessEnvironment>

class ClientJourney
{
public:
    // Offsets from the main window's top-left corner.
    static constexpr QPoint kFirstCamera{150, 211};
    static constexpr QPoint kSecondCamera{120, 255};
    static constexpr QPoint kListStart{76, 135};
    static constexpr QPoint kListStartAll{116, 135};
    static constexpr QPoint kClose{1316, 44};
    static constexpr QPoint kFileMenu{60, 45};
    static constexpr QPoint kSettingsMenu{178, 45};
    static constexpr QPoint kToolMenu{238, 45};
    static constexpr QPoint kViewMenu{113, 45};
    static constexpr QPoint kHelpMenu{286, 45};
    static constexpr QPoint kFileOpen{78, 74};
    // Items of the Settings menu: General first, then one row per 25 pixels.
    static constexpr QPoint kSettingsFirst{192, 72};
    static constexpr QPoint kFileSave{78, 131};
    // An empty spot of the device list, where the pointer shows no tool tip.
    static constexpr QPoint kRest{150, 420};
    // The view's tool bar is measured along a row above its buttons: the face of a
    // hovered or pressed button fills the button's square, and the pointer that just
    // clicked one may not have left it on the screen yet.
    static constexpr int kToolBarEdge = 115;
    // The view's tool bar ends where the feature dock begins; its zoom buttons
    // and read-out sit at its right end.
    int viewRight() const
    {
        const QImage row = driver.grab(QRect(at(QPoint(300, kToolBarEdge)), QSize(1060, 1)));
        const QRgb bar = row.pixel(0, 0);
        for (int x = row.width() - 1; x > 0; --x) {
            if (row.pixel(x, 0) == bar)
                return 300 + x + 1;
        }
        return 873;
    }
    // The device dock is as wide as its camera names: the view begins where
    // the view's tool bar does.
    int viewLeft() const
    {
        const QImage row = driver.grab(QRect(at(QPoint(200, kToolBarEdge)), QSize(300, 1)));
        const QRgb bar = qRgb(0x12, 0x12, 0x12);
        for (int x = 0, run = 0; x < row.width(); ++x) {
            run = row.pixel(x, 0) == bar ? run + 1 : 0;
            if (run == 10)
                return 200 + x - 9;
        }
        return 287;
    }
    // The status bar grows a row where its items need one: it begins where its
    // background does, right of the overview button.
    int statusTop() const
    {
        const QImage column = driver.grab(QRect(at(QPoint(viewRight() - 5, 500)), QSize(1, 255)));
        const QRgb bar = qRgb(0x32, 0x32, 0x32);
        int y = column.height() - 1;
        while (y > 0 && column.pixel(0, y) != bar)
            --y;
        while (y > 0 && column.pixel(0, y - 1) == bar)
            --y;
        return 500 + y;
    }
    QPoint viewStart() const { return QPoint(viewLeft() + 29, 133); }
    QPoint zoomOut() const { return QPoint(viewRight() - 157, 133); }
    QPoint zoomIn() const { return QPoint(viewRight() - 59, 133); }
    QPoint fitSwitch() const { return QPoint(viewRight() - 20, 133); }
    QRect zoomReadout() const { return QRect(viewRight() - 138, 122, 52, 24); }
    // The preview below the tool bar, above the status bar.
    QRect picture() const
    {
        const int left = viewLeft();
        return QRect(left, 153, viewRight() - left, statusTop() - 153);
    }
    static QRect featureDock() { return QRect(1040, 90, 320, 650); }
    // The cells of a division of the render area, row by row, on the screen: between
    // the borders the cells draw (the current one's in the highlight colour) along the
    // area's rows and columns. Found while the cells show no picture.
    QList<QRect> cells() const
    {
        const auto border = [](QRgb p) { return p == qRgb(0x3C, 0x3C, 0x3E) || p == qRgb(0x0F, 0x6A, 0xF3); };
        // Ends of the border lines along a line: a cell spans from one's end to the next's start.
        const auto spans = [&](const QImage& line, bool horizontal, int from) {
            QList<QPair<int, int>> result;
            const int length = horizontal ? line.width() : line.height();
            int open = -1;
            for (int i = 0; i < length; ++i) {
                const bool on = border(horizontal ? line.pixel(i, 0) : line.pixel(0, i));
                const bool next = i + 1 < length && border(horizontal ? line.pixel(i + 1, 0) : line.pixel(0, i + 1));
                if (on && !next)
                    open = i + 1;
                else if (!on && next && open >= 0)
                    result.append({from + open, from + i});
            }
            return result;
        };
        const QList<QPair<int, int>> columns
            = spans(driver.grab(QRect(at(QPoint(200, 450)), QSize(950, 1))), true, 200);
        QList<QRect> found;
        if (columns.isEmpty())
            return found;
        const int x = (columns.first().first + columns.first().second) / 2;
        const QList<QPair<int, int>> rows = spans(driver.grab(QRect(at(QPoint(x, 60)), QSize(1, 709))), false, 60);
        for (const auto& row : rows)
            for (const auto& column : columns)
                found.append(at(QRect(QPoint(column.first, row.first), QPoint(column.second, row.second))));
        return found;
    }

    // The screen: 1920 x 1080 unless a journey asks for another.
    explicit ClientJourney(const QString& name, const QSize& screen = QSize(1920, 1080))
        : driver(name)
        , m_screen(screen)
    {
    }

    // Starts the client; false with *skip set where the machine cannot run a
    // journey (no root for a namespace), QFAIL-worthy *why otherwise.
    bool start(QString* why, bool* skip, const QString& joinNamespace = QString())
    {
        return prepare(why, skip, joinNamespace) && launchClient(why);
    }

    // The X server and the namespace, before any program.
    bool prepare(QString* why, bool* skip, const QString& joinNamespace = QString())
    {
        *skip = false;
        if (!root.isValid()) {
            *why = "no temporary folder";
            return false;
        }
        if (!driver.startDisplay(why, m_screen))
            return false;
        if (joinNamespace.isEmpty()) {
            if (!driver.createNamespace(why)) {
                *skip = true;
                return false;
            }
        } else {
            driver.joinNamespace(joinNamespace);
        }
        return true;
    }

    // The environment the journey's programs share: the fresh folders, and the
    // log service's own port, which the namespace has to itself.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = driver.baseEnvironment();
        environment.insert("TQLV_ROOT", root.path());
        environment.insert("HOME", root.path());
        environment.remove("TQLV_LOG_PORT");
        return environment;
    }

    // Starts (again) bin/TQLV on the same folders and waits for its main window
    // and the virtual camera in the device list.
    bool launchClient(QString* why)
    {
        program = driver.launch("TQLV", {}, environment(), why);
        if (program < 0)
            return false;
        driver.step("start the client");
        main = driver.waitForWindow("^TQLV$", 60000);
        if (!main) {
            *why = driver.failure("no main window: " + driver.output(program));
            return false;
        }
        // The window is shown, then centred.
        const QPoint centred(qMax(0, (m_screen.width() - 1367) / 2), qMax(0, (m_screen.height() - 769) / 2));
        JourneyDriver::waitFor([&] {
            const QRect rect = driver.windowRect(main);
            return rect.size() == QSize(1367, 769) && rect.topLeft() == centred;
        }, 15000);
        origin = driver.windowRect(main).topLeft();
        if (waitForCamera(kFirstCamera, 30000))
            return true;
        *why = driver.failure("the virtual camera is not listed");
        return false;
    }

    // A camera is listed in that row of the device list.
    bool waitForCamera(const QPoint& row, int timeoutMs)
    {
        return JourneyDriver::waitFor([&] { return rowText(row) > 20; }, timeoutMs);
    }
    bool waitForNoCamera(const QPoint& row, int timeoutMs)
    {
        return JourneyDriver::waitFor([&] { return rowText(row) == 0; }, timeoutMs);
    }

    QPoint at(const QPoint& offset) const { return origin + offset; }
    // A click, then the pointer out of the way.
    void press(const QPoint& offset)
    {
        driver.click(at(offset));
        driver.move(at(kRest));
    }
    QRect at(const QRect& offset) const { return offset.translated(origin); }

    // Light text pixels in one row of the device list.
    int rowText(const QPoint& row) const
    {
        const QImage line = driver.grab(QRect(at(QPoint(60, row.y() - 6)), QSize(170, 12)));
        int count = 0;
        for (int y = 0; y < line.height(); ++y)
            for (int x = 0; x < line.width(); ++x)
                count += qGray(line.pixel(x, y)) > 150 ? 1 : 0;
        return count;
    }

    // Two grabs of the picture (or of a screen area, such as one cell) intervalMs apart
    // differ (tried for a while on a loaded machine).
    // An area too small to hold a picture proves nothing either way: a mismeasured
    // view must fail these checks, not pass them.
    static bool holdsPicture(const QRect& area) { return area.width() >= 32 && area.height() >= 32; }
    bool pictureMoves(int timeoutMs = 20000, const QRect& screenArea = QRect())
    {
        const QRect area = screenArea.isEmpty() ? at(picture()) : screenArea;
        if (!holdsPicture(area))
            return false;
        return JourneyDriver::waitFor([&] {
            const QImage first = driver.grab(area);
            JourneyDriver::waitFor([] { return false; }, 1000);
            return JourneyDriver::differingPixels(first, driver.grab(area), 8) > 500;
        }, timeoutMs, 10);
    }
    bool pictureStill()
    {
        const QRect area = at(picture());
        return holdsPicture(area) && driver.waitForStill(area, 1000, 20000);
    }

    // Where the frame is drawn in the preview (or in a screen area, such as one
    // cell): its extent along the middle row and column, where the view's
    // background ends.
    QRect pictureBounds(const QRect& screenArea = QRect()) const
    {
        const QRect area = screenArea.isEmpty() ? at(picture()) : screenArea;
        const QImage row = driver.grab(QRect(area.x(), area.center().y(), area.width(), 1));
        const QImage column = driver.grab(QRect(area.center().x(), area.y(), 1, area.height()));
        const auto background = [](QRgb p) {
            return qAbs(qRed(p) - 0x26) <= 3 && qAbs(qGreen(p) - 0x26) <= 3 && qAbs(qBlue(p) - 0x26) <= 3;
        };
        const auto first = [&](const QImage& line, int length, bool horizontal, int from, int step) {
            for (int i = from; i >= 0 && i < length; i += step) {
                int run = 0;
                for (int k = 0; k < 3 && i + k * step >= 0 && i + k * step < length; ++k)
                    run += background(horizontal ? line.pixel(i + k * step, 0) : line.pixel(0, i + k * step)) ? 0 : 1;
                if (run == 3)
                    return i;
            }
            return from;
        };
        const int left = first(row, row.width(), true, 0, 1);
        const int right = first(row, row.width(), true, row.width() - 1, -1);
        const int top = first(column, column.height(), false, 0, 1);
        const int bottom = first(column, column.height(), false, column.height() - 1, -1);
        return QRect(QPoint(left, top), QPoint(right, bottom));
    }

    // The state icon left of a camera's row is coloured (green open, blue grabbing), not grey.
    bool cameraOpen(const QPoint& row) const
    {
        const QImage icon = driver.grab(QRect(at(QPoint(50, row.y() - 4)), QSize(12, 8)));
        int coloured = 0;
        for (int y = 0; y < icon.height(); ++y) {
            for (int x = 0; x < icon.width(); ++x) {
                const QColor c = icon.pixelColor(x, y);
                const int high = qMax(c.red(), qMax(c.green(), c.blue()));
                const int low = qMin(c.red(), qMin(c.green(), c.blue()));
                coloured += high > 150 && high - low > 60 ? 1 : 0;
            }
        }
        return coloured > 20;
    }

    // Opens a camera by a double-click on its row. One given while the list
    // is still being built goes nowhere: a user double-clicks again.
    bool openCamera(const QPoint& row)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            driver.doubleClick(at(row));
            driver.move(at(kRest));
            if (JourneyDriver::waitFor([&] { return cameraOpen(row); }, 15000))
                return true;
        }
        return false;
    }

    // Opens the first camera and starts it from the device list, as the steps
    // of a journey; empty, or what failed.
    QString openAndStart()
    {
        driver.step("open the virtual camera and start");
        if (!openCamera(kFirstCamera))
            return "the camera did not open";
        press(kListStart);
        return pictureMoves() ? QString() : "the picture does not move";
    }

    // The packet-loss note: its panel (#F2F3F5) over the view, found on the
    // screen. A camera's grey picture never has that tint, however light it is.
    QRect lossNotice() const
    {
        const QRect area = at(QRect(287, 153, 1070, 582));
        const QImage image = driver.grab(area);
        const auto panel = [&](int x, int y) {
            const QRgb c = image.pixel(x, y);
            return qAbs(qRed(c) - 242) <= 2 && qAbs(qGreen(c) - 243) <= 2 && qAbs(qBlue(c) - 245) <= 2
                && qBlue(c) > qRed(c);
        };
        int bestY = -1, bestLeft = -1, bestRight = -1, bestCount = 0;
        for (int y = 0; y < image.height(); y += 3) {
            int left = -1, right = -1, count = 0;
            for (int x = 0; x < image.width(); ++x) {
                if (!panel(x, y))
                    continue;
                if (left < 0)
                    left = x;
                right = x;
                ++count;
            }
            if (count > bestCount) {
                bestCount = count;
                bestY = y;
                bestLeft = left;
                bestRight = right;
            }
        }
        if (bestCount < 150)
            return QRect();
        // Up and down the panel's margin, clear of its texts.
        const int x = bestLeft + 4;
        int top = bestY;
        int bottom = bestY;
        while (top > 0 && panel(x, top - 1))
            --top;
        while (bottom + 1 < image.height() && panel(x, bottom + 1))
            ++bottom;
        return QRect(QPoint(bestLeft, top), QPoint(bestRight, bottom)).translated(area.topLeft());
    }
    // Its Ignore button, from the note's own layout.
    static QPoint lossNoticeIgnore(const QRect& notice) { return notice.topLeft() + QPoint(104, notice.height() - 32); }


    // Types a path into the file dialog of that title (over any name it
    // offers) and answers the client's "Saved" note; empty, or what failed.
    QString saveThroughDialog(const QString& title, const QString& path)
    {
        if (!driver.waitForWindow("^" + title + "$", 15000))
            return "no file dialog";
        driver.key("ctrl+a");
        driver.typeText(path);
        driver.key("Return");
        if (!driver.waitForWindow("^Saved$", 30000))
            return "no word that it saved";
        driver.key("Return");
        if (!driver.waitForNoWindow("^Saved$", 10000))
            return "the note stays";
        return QString();
    }

    // Closes by the title bar's button and answers the question with Yes. A
    // click while the client still works on something modal goes nowhere: a
    // user clicks again.
    bool closeAndConfirm(int* exitCode)
    {
        quint64 ask = 0;
        for (int attempt = 0; attempt < 3 && !ask; ++attempt) {
            press(kClose);
            ask = driver.waitForWindow("^Prompt$", 10000);
        }
        if (!ask)
            return false;
        driver.click(driver.windowRect(ask).topLeft() + QPoint(257, 131));
        return driver.waitForExit(30000, exitCode, program);
    }

    QTemporaryDir root;
    JourneyDriver driver;
    int program = -1;
    quint64 main = 0;
    QPoint origin;

private:
    QSize m_screen;
};

// Starts the client (or only its X server and namespace) for a journey, or skips or fails the test.
#define START_CLIENT_JOURNEY(journey, ...) JOURNEY_SETUP(journey, start, ##__VA_ARGS__)
#define PREPARE_CLIENT_JOURNEY(journey, ...) JOURNEY_SETUP(journey, prepare, ##__VA_ARGS__)
#define JOURNEY_SETUP(journey, how, ...)                                                                             \
    do {                                                                                                               \
        QString why_;                                                                                                  \
        bool skip_ = false;                                                                                            \
        if (!(journey).how(&why_, &skip_, ##__VA_ARGS__)) {                                                          \
            if (skip_)                                                                                                 \
                QSKIP(qPrintable(why_));                                                                               \
            QFAIL(qPrintable(why_));                                                                                   \
        }                                                                                                              \
    } while (false)

// Closes the client by its title bar's button and question; it must end with 0.
#define CLOSE_CLIENT_JOURNEY(journey)                                                                                  \
    do {                                                                                                               \
        (journey).driver.step("close the client");                                                                     \
        int code_ = -1;                                                                                                \
        JOURNEY_CHECK((journey).driver, (journey).closeAndConfirm(&code_), "the client did not end");                  \
        JOURNEY_CHECK((journey).driver, code_ == 0, QString("exit code %1").arg(code_));                               \
    } while (false)

#endif // CLIENTJOURNEY_H
