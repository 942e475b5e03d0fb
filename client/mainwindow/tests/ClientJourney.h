// bin/TQLV on a private 1920x1080 X server, driven by the journey driver, and
// where things sit in its main window at the first size: the journeys click
// there as a user would.
#ifndef CLIENTJOURNEY_H
#define CLIENTJOURNEY_H

#include "JourneyDriver.h"

#include <QTemporaryDir>
#include <QtTest>

class ClientJourney
{
public:
    // Offsets from the main window's top-left corner.
    static constexpr QPoint kFirstCamera{150, 211};
    static constexpr QPoint kSecondCamera{120, 255};
    static constexpr QPoint kListStart{76, 135};
    static constexpr QPoint kListStartAll{116, 135};
    static constexpr QPoint kViewStart{316, 133};
    static constexpr QPoint kZoomOut{863, 133};
    static constexpr QPoint kZoomIn{970, 133};
    static constexpr QPoint kFitSwitch{1013, 133};
    static constexpr QPoint kClose{1316, 44};
    static constexpr QPoint kFileMenu{60, 45};
    static constexpr QPoint kSettingsMenu{178, 45};
    static constexpr QPoint kToolMenu{238, 45};
    static constexpr QPoint kViewMenu{113, 45};
    static constexpr QPoint kHelpMenu{286, 45};
    // An empty spot of the device list, where the pointer shows no tool tip.
    static constexpr QPoint kRest{150, 420};
    // The view's picture area and its tool bar; the zoom read-out.
    static QRect picture() { return QRect(290, 156, 742, 576); }
    static QRect viewToolBar() { return QRect(290, 120, 742, 30); }
    static QRect zoomReadout() { return QRect(885, 122, 60, 24); }
    static QRect deviceList() { return QRect(5, 160, 270, 260); }
    static QRect featureDock() { return QRect(1040, 90, 320, 650); }

    explicit ClientJourney(const QString& name)
        : driver(name)
    {
    }

    // Starts the client; false with *skip set where the machine cannot run a
    // journey (no root for a namespace), QFAIL-worthy *why otherwise.
    bool start(QString* why, bool* skip, const QString& joinNamespace = QString())
    {
        *skip = false;
        if (!root.isValid()) {
            *why = "no temporary folder";
            return false;
        }
        if (!driver.startDisplay(why))
            return false;
        if (joinNamespace.isEmpty()) {
            if (!driver.createNamespace(why)) {
                *skip = true;
                return false;
            }
        } else {
            driver.joinNamespace(joinNamespace);
        }
        QProcessEnvironment environment = driver.baseEnvironment();
        environment.insert("TQLV_ROOT", root.path());
        environment.insert("HOME", root.path());
        if (driver.launch("TQLV", {}, environment, why) != 0)
            return false;
        driver.step("start the client");
        main = driver.waitForWindow("^TQLV$", 60000);
        if (!main) {
            *why = driver.failure("no main window: " + driver.output());
            return false;
        }
        // The window is shown, then centred.
        JourneyDriver::waitFor([&] {
            const QRect rect = driver.windowRect(main);
            return rect.size() == QSize(1367, 769) && rect.topLeft() == QPoint(276, 155);
        }, 15000);
        origin = driver.windowRect(main).topLeft();
        // The device list has found the virtual camera.
        const QRect list = at(deviceList());
        JourneyDriver::waitFor([&] { return rowText(list, kFirstCamera.y() - deviceList().y()) > 20; }, 30000);
        return true;
    }

    QPoint at(const QPoint& offset) const { return origin + offset; }
    // A click, then the pointer out of the way.
    void press(const QPoint& offset)
    {
        driver.click(at(offset));
        driver.move(at(kRest));
    }
    QRect at(const QRect& offset) const { return offset.translated(origin); }

    // Light text pixels in one row of an area, for "is a line listed there".
    int rowText(const QRect& area, int row) const
    {
        const QImage line = driver.grab(QRect(area.x(), area.y() + row - 6, area.width(), 12));
        int count = 0;
        for (int y = 0; y < line.height(); ++y)
            for (int x = 0; x < line.width(); ++x)
                count += qGray(line.pixel(x, y)) > 150 ? 1 : 0;
        return count;
    }

    // Two grabs of the picture intervalMs apart differ (tried for a while on a loaded machine).
    bool pictureMoves(int timeoutMs = 20000)
    {
        return JourneyDriver::waitFor([&] {
            const QImage first = driver.grab(at(picture()));
            JourneyDriver::waitFor([] { return false; }, 1000);
            return JourneyDriver::differingPixels(first, driver.grab(at(picture())), 8) > 500;
        }, timeoutMs, 10);
    }
    bool pictureStill() { return driver.waitForStill(at(picture()), 1000, 20000); }

    // The first column in the picture area's middle row that is not the view's background.
    int pictureLeftEdge()
    {
        const QImage row = driver.grab(QRect(at(picture()).x(), at(picture()).center().y(), picture().width(), 1));
        const QRgb background = row.pixel(0, 0);
        for (int x = 0; x < row.width(); ++x) {
            const QRgb p = row.pixel(x, 0);
            if (qAbs(qRed(p) - qRed(background)) + qAbs(qGreen(p) - qGreen(background))
                    + qAbs(qBlue(p) - qBlue(background))
                > 30)
                return x;
        }
        return row.width();
    }

    // Closes by the title bar's button and answers the question with Yes.
    bool closeAndConfirm(int* exitCode)
    {
        driver.click(at(kClose));
        const quint64 ask = driver.waitForWindow("^Prompt$", 15000);
        if (!ask)
            return false;
        driver.click(driver.windowRect(ask).topLeft() + QPoint(257, 131));
        return driver.waitForExit(30000, exitCode);
    }

    QTemporaryDir root;
    JourneyDriver driver;
    quint64 main = 0;
    QPoint origin;
};

// Starts the client for a journey, or skips or fails the test.
#define START_CLIENT_JOURNEY(journey, ...)                                                                             \
    do {                                                                                                               \
        QString why_;                                                                                                  \
        bool skip_ = false;                                                                                            \
        if (!(journey).start(&why_, &skip_, ##__VA_ARGS__)) {                                                          \
            if (skip_)                                                                                                 \
                QSKIP(qPrintable(why_));                                                                               \
            QFAIL(qPrintable(why_));                                                                                   \
        }                                                                                                              \
    } while (false)

#endif // CLIENTJOURNEY_H
