// The client with the virtual camera and a GigE Vision camera (the fake camera
// process at the far end of a namespace pair): the second camera lost while
// both grab (told over the picture, listed again when it comes back), the note
// of a lost camera gone once it is listed again, the second camera held by
// another program and let go again, and a project of both saved and opened again.
#include "ClientJourney.h"
#include "FakeGvCamera.h"
#include "NetnsPair.h"
#include "PeerProcess.h"

#include <csignal>

class journey_TwoCameras : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void lossWhileGrabbing();
    void offlineNoteGoesWhenListedAgain();
    void heldByAnotherProgram();
    void projectSavedAndOpened();

private:
    bool openBoth(ClientJourney& client);
    // The note of a lost camera over the render area, or an empty rectangle.
    static QRect offlineNote(const ClientJourney& client);
    // What the client has logged so far.
    static QString clientLog(const ClientJourney& client);
    // The state icon of a row is green: open here (not in use elsewhere, which is orange).
    static bool openHere(const ClientJourney& client, const QPoint& row);

    std::unique_ptr<NetnsPair> m_pair;
    std::unique_ptr<FakeGvCamera> m_camera;
};

void journey_TwoCameras::init()
{
    m_pair.reset(new NetnsPair);
    QString why;
    if (!m_pair->create(&why))
        QSKIP(qPrintable(why));
    QVERIFY2(m_pair->setJumboFrames(&why), qPrintable(why));
    m_camera.reset(new FakeGvCamera);
    m_camera->setNamespace(m_pair->camera(), NetnsPair::kCameraAddress);
    YV_CC_DEVICE_INFO info{};
    NetnsPair::Inside host(m_pair->host());
    QVERIFY(host.ok());
    QVERIFY2(m_camera->start("JRNY0001", &info, &why), qPrintable(why));
}

void journey_TwoCameras::cleanup()
{
    m_camera.reset();
    m_pair.reset();
}

// Opens the virtual camera, then the GigE one, answering the client's notes on the way.
bool journey_TwoCameras::openBoth(ClientJourney& client)
{
    JourneyDriver& driver = client.driver;
    driver.step("list the GigE camera");
    if (!client.waitForCamera(ClientJourney::kSecondCamera, 30000))
        return false;
    driver.step("open the virtual camera by a double-click");
    if (!client.openCamera(ClientJourney::kFirstCamera))
        return false;
    driver.step("open the GigE camera by a double-click");
    return client.openCamera(ClientJourney::kSecondCamera);
}

void journey_TwoCameras::lossWhileGrabbing()
{
    ClientJourney client("client-camera-loss");
    START_CLIENT_JOURNEY(client, m_pair->host());
    JourneyDriver& driver = client.driver;
    JOURNEY_CHECK(driver, openBoth(client), "no camera opened");

    driver.step("start both by the device list's button");
    client.press(ClientJourney::kListStartAll);
    JOURNEY_CHECK(driver, client.pictureMoves(), "the GigE camera's picture does not move");

    driver.step("lose the GigE camera");
    QElapsedTimer sinceKill;
    sinceKill.start();
    m_camera->kill();
    // The offline note comes as the camera leaves the list, about a second after the
    // kill; the deadline is for a busy machine.
    JOURNEY_CHECK(driver, client.waitForNoCamera(ClientJourney::kSecondCamera, 15000),
        "the lost camera is still listed");
    qInfo("the lost camera left the list %lld ms after the kill", sinceKill.elapsed()); // reported, not asserted
    // The loss is told over the picture, not only in the hidden message log.
    QRect note;
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return !(note = offlineNote(client)).isEmpty(); }),
        "no word of the loss over the picture");
    driver.screenshot("offline note");
    // The frames cut off mid-way may raise the packet-loss note over the view; a user ignores it.
    const QRect notice = client.lossNotice();
    if (!notice.isEmpty()) {
        driver.click(ClientJourney::lossNoticeIgnore(notice));
        JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return client.lossNotice().isEmpty(); }),
            "the packet-loss note stays");
    }

    driver.step("read the note away");
    driver.click(note.center());
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return offlineNote(client).isEmpty(); }), "the note stays");

    driver.step("select the virtual camera");
    client.press(ClientJourney::kFirstCamera);
    driver.step("stop the virtual camera");
    client.press(ClientJourney::kListStart);
    JOURNEY_CHECK(driver, client.pictureStill(), "the picture keeps moving");
    driver.step("start the virtual camera again");
    client.press(ClientJourney::kListStart);
    JOURNEY_CHECK(driver, client.pictureMoves(), "the virtual camera's picture does not move");

    driver.step("the GigE camera comes back");
    QString why;
    YV_CC_DEVICE_INFO info{};
    {
        NetnsPair::Inside host(m_pair->host());
        JOURNEY_CHECK(driver, host.ok() && m_camera->start("JRNY0001", &info, &why), why);
    }
    // Within one of the list's scans (every 30 s), and the time the scan takes.
    QElapsedTimer sinceBack;
    sinceBack.start();
    JOURNEY_CHECK(driver, client.waitForCamera(ClientJourney::kSecondCamera, 45000), "the camera is not listed again");
    qInfo("listed again %lld ms after it came back", sinceBack.elapsed()); // reported, not asserted
    driver.step("open it again");
    JOURNEY_CHECK(driver, client.openCamera(ClientJourney::kSecondCamera), "the camera that came back does not open");
    JOURNEY_CHECK_WIRING(driver);
}

// The note says a camera is offline: once the camera is listed again it goes,
// without a click and before the camera is opened again.
void journey_TwoCameras::offlineNoteGoesWhenListedAgain()
{
    ClientJourney client("client-camera-back");
    START_CLIENT_JOURNEY(client, m_pair->host());
    JourneyDriver& driver = client.driver;
    driver.step("open the GigE camera by a double-click");
    JOURNEY_CHECK(driver, client.waitForCamera(ClientJourney::kSecondCamera, 30000), "the GigE camera is not listed");
    JOURNEY_CHECK(driver, client.openCamera(ClientJourney::kSecondCamera), "the GigE camera did not open");

    driver.step("lose the GigE camera");
    m_camera->kill();
    JOURNEY_CHECK(driver, client.waitForNoCamera(ClientJourney::kSecondCamera, 15000),
        "the lost camera is still listed");
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return !offlineNote(client).isEmpty(); }),
        "no word of the loss over the picture");
    driver.screenshot("offline note");

    driver.step("the GigE camera comes back");
    QString why;
    YV_CC_DEVICE_INFO info{};
    {
        NetnsPair::Inside host(m_pair->host());
        JOURNEY_CHECK(driver, host.ok() && m_camera->start("JRNY0001", &info, &why), why);
    }
    JOURNEY_CHECK(driver, client.waitForCamera(ClientJourney::kSecondCamera, 45000), "the camera is not listed again");
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return offlineNote(client).isEmpty(); }, 5000),
        "the offline note stays after the camera is listed again");
    driver.screenshot("listed again");
    CLOSE_CLIENT_JOURNEY(client);
    JOURNEY_CHECK_WIRING(driver);
}

QRect journey_TwoCameras::offlineNote(const ClientJourney& client)
{
    // Its panel (#5A1D1D) over the render area.
    const QRect area = client.at(QRect(287, 90, 1070, 645));
    const QImage image = client.driver.grab(area);
    QRect found;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QRgb c = image.pixel(x, y);
            if (qAbs(qRed(c) - 0x5A) <= 3 && qAbs(qGreen(c) - 0x1D) <= 3 && qAbs(qBlue(c) - 0x1D) <= 3)
                found |= QRect(x, y, 1, 1);
        }
    return found.width() > 60 && found.height() > 12 ? found.translated(area.topLeft()) : QRect();
}

QString journey_TwoCameras::clientLog(const ClientJourney& client)
{
    QFile file(client.root.filePath("UserData/TQLVLog/TQLV.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool journey_TwoCameras::openHere(const ClientJourney& client, const QPoint& row)
{
    const QImage icon = client.driver.grab(QRect(client.at(QPoint(50, row.y() - 4)), QSize(12, 8)));
    int green = 0;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) {
            const QColor c = icon.pixelColor(x, y);
            green += c.green() > 150 && c.green() - c.red() > 60 ? 1 : 0;
        }
    return green > 20;
}

// Another program (Aravis's camera test) streams the GigE camera that the client
// closed: the client says in words that the camera is in use, and opens and
// streams it once that program has let it go, in the same running client.
void journey_TwoCameras::heldByAnotherProgram()
{
    ClientJourney client("client-camera-held");
    START_CLIENT_JOURNEY(client, m_pair->host());
    JourneyDriver& driver = client.driver;
    driver.step("list the GigE camera");
    JOURNEY_CHECK(driver, client.waitForCamera(ClientJourney::kSecondCamera, 30000), "the GigE camera is not listed");
    driver.step("open, start, stop and close the GigE camera");
    JOURNEY_CHECK(driver, client.openCamera(ClientJourney::kSecondCamera), "the GigE camera did not open");
    client.press(ClientJourney::kListStart);
    JOURNEY_CHECK(driver, client.pictureMoves(), "the GigE camera's picture does not move");
    client.press(ClientJourney::kListStart);
    JOURNEY_CHECK(driver, client.pictureStill(), "the picture keeps moving");
    driver.key("F1");
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return !client.cameraOpen(ClientJourney::kSecondCamera); }),
        "the GigE camera did not close");

    driver.step("another program streams the camera");
    PeerProcess other;
    other.setProcessChannelMode(QProcess::MergedChannels);
    // Line by line: its frame rates come while it runs.
    other.start("ip", {"netns", "exec", m_pair->host(), "stdbuf", "-oL", "arv-camera-test-0.8", "-n",
                          NetnsPair::kCameraAddress, "-w", "320", "-h", "240"});
    JOURNEY_CHECK(driver, other.waitForStarted(5000), "arv-camera-test-0.8 did not start");
    QByteArray said;
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return (said += other.readAll()).contains("frames/s"); }, 20000),
        "the other program does not stream: " + QString::fromLocal8Bit(said));
    // The list's next scan sees the camera in use elsewhere (its icon turns orange).
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return client.cameraOpen(ClientJourney::kSecondCamera); }, 45000),
        "the list does not show the camera in use");

    driver.step("open the camera the other program holds");
    driver.doubleClick(client.at(ClientJourney::kSecondCamera));
    driver.move(client.at(ClientJourney::kRest));
    const quint64 box = driver.waitForWindow("^Prompt$", 20000);
    JOURNEY_CHECK(driver, box, "no word that the camera did not open");
    // The box reads "The device is in use by another application." (its screenshot).
    driver.screenshot("in-use");
    const QString log = clientLog(client);
    JOURNEY_CHECK(driver, log.contains("ConnectCamera failed."), "the open did not fail");
    JOURNEY_CHECK(driver, !log.contains("SetTransmissionType failed"), "the client tried to join its stream");
    driver.key("Return");
    JOURNEY_CHECK(driver, driver.waitForNoWindow("^Prompt$", 10000), "the note stays");

    driver.step("the other program lets the camera go");
    ::kill(pid_t(other.processId()), SIGINT);
    JOURNEY_CHECK(driver, other.waitForFinished(10000), "the other program does not end");

    driver.step("open and start the camera again, in the same client");
    driver.doubleClick(client.at(ClientJourney::kSecondCamera));
    driver.move(client.at(ClientJourney::kRest));
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return openHere(client, ClientJourney::kSecondCamera); }, 20000),
        "the camera did not open");
    JOURNEY_CHECK(driver, driver.findWindows("^Prompt$").isEmpty(), "a note came with the open");
    client.press(ClientJourney::kListStart);
    JOURNEY_CHECK(driver, client.pictureMoves(), "the picture does not move");
    JOURNEY_CHECK(driver, driver.findWindows("^Prompt$").isEmpty(), "a note came with the start");
    CLOSE_CLIENT_JOURNEY(client);
    JOURNEY_CHECK_WIRING(driver);
}

void journey_TwoCameras::projectSavedAndOpened()
{
    ClientJourney client("client-project");
    START_CLIENT_JOURNEY(client, m_pair->host());
    JourneyDriver& driver = client.driver;
    JOURNEY_CHECK(driver, openBoth(client), "no camera opened");
    JOURNEY_CHECK(driver, client.cameraOpen(ClientJourney::kFirstCamera) && client.cameraOpen(ClientJourney::kSecondCamera),
        "the device list does not show both open");

    driver.step("save the project");
    const QString project = client.root.filePath("two.ycfg");
    client.press(ClientJourney::kFileMenu);
    client.press(ClientJourney::kFileSave);
    const QString failed = client.saveThroughDialog("Save Project File", project);
    JOURNEY_CHECK(driver, failed.isEmpty(), failed);
    QFile file(project);
    JOURNEY_CHECK(driver, file.open(QIODevice::ReadOnly), "no project file");
    const QByteArray content = file.readAll();
    JOURNEY_CHECK(driver, content.contains("TQVC00001") && content.contains("JRNY0001"),
        "the project lacks a camera");

    CLOSE_CLIENT_JOURNEY(client);

    driver.step("start the client again");
    QString why;
    JOURNEY_CHECK(driver, client.launchClient(&why), why);
    JOURNEY_CHECK(driver, client.waitForCamera(ClientJourney::kSecondCamera, 30000), "the GigE camera is not listed");
    JOURNEY_CHECK(driver, !client.cameraOpen(ClientJourney::kFirstCamera) && !client.cameraOpen(ClientJourney::kSecondCamera),
        "a camera is open before the project");

    driver.step("open the project");
    client.press(ClientJourney::kFileMenu);
    client.press(ClientJourney::kFileOpen);
    JOURNEY_CHECK(driver, driver.waitForWindow("^Select Project File$", 15000), "no file dialog");
    driver.typeText(project);
    driver.key("Return");
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] {
        return client.cameraOpen(ClientJourney::kFirstCamera) && client.cameraOpen(ClientJourney::kSecondCamera);
    }, 60000), "both cameras are not open");

    CLOSE_CLIENT_JOURNEY(client);
    JOURNEY_CHECK_WIRING(driver);
}

QTEST_GUILESS_MAIN(journey_TwoCameras)
#include "journey_TwoCameras.moc"
