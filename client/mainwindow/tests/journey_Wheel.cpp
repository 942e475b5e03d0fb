// The mouse wheel as a user rolls it over the feature dock and the settings
// pages: the pages scroll, and the number editors and combo boxes that slide
// under the pointer take no notch until the user clicks into one. The camera's
// values are read back from exported feature files, the settings from
// LocalConfig.ini.
#include "ClientJourney.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSettings>

class journey_Wheel : public QObject
{
    Q_OBJECT

private slots:
    void wheelScrollsPagesAndWritesNothing();
};

namespace {

// Name to value of every simple feature of an exported stream.
QMap<QString, QString> featureValues(const QString& path)
{
    QFile file(path);
    QMap<QString, QString> values;
    if (!file.open(QIODevice::ReadOnly))
        return values;
    static const QRegularExpression feature(
        QStringLiteral("<Name>([^<]*)</Name>\\s*<Type>[^<]*</Type>\\s*<Value>([^<]*)</Value>"));
    const QString text = QString::fromUtf8(file.readAll());
    for (auto it = feature.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        values.insert(m.captured(1), m.captured(2));
    }
    return values;
}

// The features whose values differ between two exports.
QStringList changed(const QMap<QString, QString>& before, const QMap<QString, QString>& after)
{
    QStringList names;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (after.value(it.key()) != it.value())
            names << QString("%1 %2 -> %3").arg(it.key(), it.value(), after.value(it.key()));
    return names;
}

QString settingsFile(const QString& root)
{
    QDirIterator it(root, {"LocalConfig.ini"}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

} // namespace

void journey_Wheel::wheelScrollsPagesAndWritesNothing()
{
    ClientJourney client("client-wheel");
    START_CLIENT_JOURNEY(client);
    JourneyDriver& driver = client.driver;
    driver.step("open the virtual camera by a double-click");
    JOURNEY_CHECK(driver, client.openCamera(ClientJourney::kFirstCamera), "the camera did not open");
    const int dock = client.viewRight();
    const QPoint exportButton(dock + 183, 134);
    const QRect page = client.at(QRect(dock + 2, 186, 360, 510));
    const auto exportTo = [&](const QString& name) {
        const QString file = client.root.filePath(name);
        client.press(exportButton);
        const QString failed = client.saveThroughDialog("Save Features", file);
        return failed.isEmpty() ? featureValues(file) : QMap<QString, QString>();
    };
    // Notches at a place of the dock; true when the page moved.
    const auto rolled = [&](const QPoint& at, int notches, const QString& shot) {
        const QImage before = driver.grab(page);
        driver.scroll(client.at(at), notches);
        const bool moved = driver.waitForChange(page, before, 10000, 500);
        driver.waitForStill(page, 500);
        driver.screenshot(shot);
        return moved;
    };

    driver.step("export the features");
    const QMap<QString, QString> before = exportTo("before.yfs");
    JOURNEY_CHECK(driver, before.contains("Height") && before.contains("Brightness"), "the export lacks values");

    // Over the editors' column, so that editors keep sliding under the pointer.
    driver.step("expand the tree and roll the wheel over its values");
    const QImage collapsed = driver.grab(page);
    client.press(QPoint(dock + 83, 134));
    JOURNEY_CHECK(driver, driver.waitForChange(page, collapsed, 10000, 500), "the tree did not expand");
    JOURNEY_CHECK(driver, driver.waitForStill(page, 500), "the tree keeps changing");
    JOURNEY_CHECK(driver, rolled(QPoint(dock + 330, 450), -12, "tree scrolled"), "the tree did not scroll");

    // Found by the search, Height's editor rests under the pointer.
    driver.step("roll the wheel over Height's editor");
    driver.click(client.at(QPoint(dock + 231, 205)));
    driver.typeText("Height");
    driver.key("Return");
    driver.move(client.at(ClientJourney::kRest));
    driver.waitForStill(page, 500);
    driver.scroll(client.at(QPoint(dock + 350, 359)), -3);
    driver.move(client.at(ClientJourney::kRest));
    driver.waitForStill(page, 500);
    driver.screenshot("height rolled over");

    driver.step("roll the wheel over the common features' values");
    client.press(QPoint(dock + 140, 169));
    JOURNEY_CHECK(driver, driver.waitForStill(page, 500), "the page keeps changing");
    // Brightness's editor first, then further down the page.
    JOURNEY_CHECK(driver, rolled(QPoint(dock + 350, 697), -3, "brightness rolled over"), "the page did not scroll");
    JOURNEY_CHECK(driver, rolled(QPoint(dock + 330, 400), -8, "common scrolled"), "the page did not scroll on");

    driver.step("roll the wheel over the recording page's picture format");
    client.press(ClientJourney::kSettingsMenu);
    client.press(ClientJourney::kSettingsFirst + QPoint(0, 25));
    const quint64 dialog = driver.waitForWindow("^Settings$", 15000);
    JOURNEY_CHECK(driver, dialog, "no settings dialog");
    const QRect frame = driver.windowRect(dialog);
    driver.waitForStill(frame, 300, 5000);
    const QImage settings = driver.grab(frame);
    // Over the labels to the page's end, where the picture format's combo box sits, then over it.
    driver.scroll(frame.topLeft() + QPoint(250, 300), -15);
    JOURNEY_CHECK(driver, driver.waitForChange(frame, settings, 10000, 500), "the page did not scroll");
    driver.waitForStill(frame, 300, 5000);
    driver.scroll(frame.topLeft() + QPoint(420, 222), -2);
    driver.waitForStill(frame, 300, 5000);
    driver.screenshot("recording scrolled");
    // Back up over the editors' column.
    for (int y = 400; y >= 120; y -= 40)
        driver.scroll(frame.topLeft() + QPoint(420, y), 2);
    driver.waitForStill(frame, 300, 5000);
    driver.click(frame.topLeft() + QPoint(645, 476));
    JOURNEY_CHECK(driver, driver.waitForNoWindow("^Settings$", 15000), "the dialog stays after OK");
    QSettings saved(settingsFile(client.root.path()), QSettings::IniFormat);
    // What the page shows at first: BMP, the first video format, quality 40, every frame.
    for (const auto& [key, value] : {std::pair<const char*, int>{"ImgFormat", 0}, {"RecdingVedioFormat", 0},
             {"VideoQuality", 40}, {"ImgSaveSpanFrames", 1}}) {
        const QString name = QString("Recording/") + key;
        JOURNEY_CHECK(driver, saved.value(name, value).toInt() == value, name + " " + saved.value(name).toString());
    }

    driver.step("export the features again");
    client.press(QPoint(dock + 53, 169));
    driver.waitForStill(page, 500);
    const QMap<QString, QString> after = exportTo("after.yfs");
    JOURNEY_CHECK(driver, !after.isEmpty(), "no second export");
    const QStringList moved = changed(before, after);
    JOURNEY_CHECK(driver, moved.isEmpty(), "the wheel changed " + moved.join(", "));

    CLOSE_CLIENT_JOURNEY(client);
    JOURNEY_CHECK_WIRING(driver);
}

QTEST_GUILESS_MAIN(journey_Wheel)
#include "journey_Wheel.moc"
