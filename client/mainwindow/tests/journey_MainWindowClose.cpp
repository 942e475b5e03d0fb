// How the client's main window ends, as a user meets it while grabbing: Escape
// ends nothing, the title bar's button asks first, and a window destroyed from
// outside ends the client as its close does. A close asked by the window manager
// with a camera open leaves the device list to the next start.
#include "ClientJourney.h"

#include <QSettings>

class journey_MainWindowClose : public QObject
{
    Q_OBJECT

private slots:
    void escapeAskAndLostWindow();
    void windowManagerCloseKeepsTheDeviceList();

private:
    // The stored dock state shows the dock of that name; -1 when the state does not hold it.
    static int dockShown(const QByteArray& state, const QString& name);
};

void journey_MainWindowClose::escapeAskAndLostWindow()
{
    ClientJourney client("client-main-window-close");
    START_CLIENT_JOURNEY(client);
    JourneyDriver& driver = client.driver;
    const QString started = client.openAndStart();
    JOURNEY_CHECK(driver, started.isEmpty(), started);

    driver.step("Escape after a click on the device list");
    driver.click(client.at(ClientJourney::kFirstCamera));
    JOURNEY_CHECK(driver, driver.keysLeaveRunning("Escape", client.main, client.program), "Escape ended the client");
    JOURNEY_CHECK(driver, driver.findWindows("^Prompt$").isEmpty(), "Escape asked to exit");
    JOURNEY_CHECK(driver, client.pictureMoves(), "the picture stopped");
    driver.screenshot("after-escape");

    driver.step("the title bar's button asks; No keeps the client");
    client.press(ClientJourney::kClose);
    const quint64 ask = driver.waitForWindow("^Prompt$", 10000);
    JOURNEY_CHECK(driver, ask != 0, "no question");
    driver.screenshot("question");
    JOURNEY_CHECK(driver, driver.keysLeaveRunning("Escape", client.main, client.program), "Escape on the question ended the client");
    JOURNEY_CHECK(driver, driver.waitForNoWindow("^Prompt$", 10000), "Escape left the question open");

    driver.step("the window is destroyed from outside");
    driver.destroyWindow(client.main);
    int code = -1;
    JOURNEY_CHECK(driver, driver.waitForExit(60000, &code, client.program), "the client runs on without a window");
    JOURNEY_CHECK(driver, code == 0, QString("exit code %1").arg(code));
    JOURNEY_CHECK_WIRING(driver);
}

// What Alt+F4 or a task bar's Close send, with a camera open, answered Yes: at the
// next start the device list shows the camera and its information.
void journey_MainWindowClose::windowManagerCloseKeepsTheDeviceList()
{
    ClientJourney client("client-window-manager-close");
    START_CLIENT_JOURNEY(client);
    JourneyDriver& driver = client.driver;
    driver.step("open the virtual camera");
    JOURNEY_CHECK(driver, client.openCamera(ClientJourney::kFirstCamera), "the camera did not open");
    driver.screenshot("open");

    driver.step("the window manager asks the window to close; Yes");
    driver.closeWindow(client.main);
    const quint64 ask = driver.waitForWindow("^Prompt$", 10000);
    JOURNEY_CHECK(driver, ask != 0, "no question");
    driver.click(driver.windowRect(ask).topLeft() + QPoint(257, 131));
    int code = -1;
    JOURNEY_CHECK(driver, driver.waitForExit(30000, &code, client.program), "the client runs on");
    JOURNEY_CHECK(driver, code == 0, QString("exit code %1").arg(code));
    {
        QSettings store(client.root.filePath("ProgramData/Software Inc./Icon Editor.conf"), QSettings::NativeFormat);
        const QByteArray state = store.value("mainWindow/state").toByteArray();
        JOURNEY_CHECK(driver, !store.value("mainWindow/geometry").toByteArray().isEmpty(), "no geometry stored");
        JOURNEY_CHECK(driver, dockShown(state, "Device") == 1, "the stored state hides the device list");
        JOURNEY_CHECK(driver, dockShown(state, "Features") == 1, "the stored state hides the features");
    }

    driver.step("start again: the device list shows the camera");
    QString why;
    JOURNEY_CHECK(driver, client.launchClient(&why), why);
    const QRect information = client.at(QRect(10, 400, 270, 320));
    driver.step("select the camera: its information is shown");
    client.press(ClientJourney::kFirstCamera);
    // The table's light texts; the empty pane and "No device information" have none.
    const auto lightPixels = [&] {
        const QImage image = driver.grab(information);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += qGray(image.pixel(x, y)) > 150 ? 1 : 0;
        return n;
    };
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return lightPixels() > 1000; }, 15000),
        "no device information for the camera");
    driver.screenshot("restarted");
    CLOSE_CLIENT_JOURNEY(client);
    JOURNEY_CHECK_WIRING(driver);
}

int journey_MainWindowClose::dockShown(const QByteArray& state, const QString& name)
{
    // A dock is stored as its object name (a QString) followed by its flags, 1 for shown.
    QByteArray entry;
    QDataStream stream(&entry, QIODevice::WriteOnly);
    stream << name;
    const int at = state.indexOf(entry);
    if (at < 0 || at + entry.size() >= state.size())
        return -1;
    return uchar(state.at(at + entry.size())) & 1;
}

QTEST_GUILESS_MAIN(journey_MainWindowClose)
#include "journey_MainWindowClose.moc"
