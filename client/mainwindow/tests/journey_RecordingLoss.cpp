// A GigE Vision camera with Aravis's own description lost while it records:
// the video is saved whole; the list drops the camera while the user still
// reads that note, and when the camera comes back on the same address and the
// list finds it again, the client lives on and opens it.
#include "ClientJourney.h"
#include "FakeGvCamera.h"
#include "NetnsPair.h"

#include <QDirIterator>

namespace {

// The view's record button, from the main window's corner.
constexpr QPoint kRecord{437, 134};
constexpr const char* kSerial = "JRNY0003";

} // namespace

class journey_RecordingLoss : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void comesBackAfterLossWhileRecording();

private:
    bool startCamera(QString* why);
    // What ffprobe says against the file when it reads every frame; empty when it reads it whole.
    static QString probeErrors(const QString& path, int* frames);

    std::unique_ptr<NetnsPair> m_pair;
    std::unique_ptr<FakeGvCamera> m_camera;
};

void journey_RecordingLoss::init()
{
    m_pair.reset(new NetnsPair);
    QString why;
    if (!m_pair->create(&why))
        QSKIP(qPrintable(why));
    QVERIFY2(m_pair->setJumboFrames(&why), qPrintable(why));
    m_camera.reset(new FakeGvCamera);
    m_camera->setNamespace(m_pair->camera(), NetnsPair::kCameraAddress);
    m_camera->setOwnXml(true);
    QVERIFY2(startCamera(&why), qPrintable(why));
}

void journey_RecordingLoss::cleanup()
{
    m_camera.reset();
    m_pair.reset();
}

bool journey_RecordingLoss::startCamera(QString* why)
{
    NetnsPair::Inside host(m_pair->host());
    YV_CC_DEVICE_INFO info{};
    if (!host.ok()) {
        *why = "cannot enter the host namespace";
        return false;
    }
    return m_camera->start(kSerial, &info, why);
}

QString journey_RecordingLoss::probeErrors(const QString& path, int* frames)
{
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                               "stream=nb_read_frames", "-of", "csv=p=0", path});
    if (!probe.waitForFinished(60000))
        return "ffprobe did not finish: " + probe.errorString();
    const QString errors = QString::fromLocal8Bit(probe.readAllStandardError()).trimmed();
    *frames = QString::fromLatin1(probe.readAllStandardOutput()).trimmed().toInt();
    if (probe.exitCode() != 0 || !errors.isEmpty())
        return QString("ffprobe exit %1: %2").arg(probe.exitCode()).arg(errors);
    return QString();
}

void journey_RecordingLoss::comesBackAfterLossWhileRecording()
{
    ClientJourney client("client-recording-loss");
    START_CLIENT_JOURNEY(client, m_pair->host());
    JourneyDriver& driver = client.driver;
    driver.step("list and open the GigE camera");
    JOURNEY_CHECK(driver, client.waitForCamera(ClientJourney::kSecondCamera, 30000), "the GigE camera is not listed");
    JOURNEY_CHECK(driver, client.openCamera(ClientJourney::kSecondCamera), "the GigE camera did not open");

    driver.step("start and record");
    client.press(ClientJourney::kListStart);
    JOURNEY_CHECK(driver, client.pictureMoves(), "the GigE camera's picture does not move");
    // The recording's tip panel stands over the view, right-aligned below its tool bar.
    const QRect tipHeader = client.at(QRect(680, 155, 190, 30));
    const QImage noTip = driver.grab(tipHeader);
    bool recording = false;
    // A record pressed before the first frame rate is measured is refused; a user tries again.
    for (int attempt = 0; attempt < 5 && !recording; ++attempt) {
        client.press(kRecord);
        JourneyDriver::waitFor([&] {
            recording = JourneyDriver::differingPixels(noTip, driver.grab(tipHeader), 8) >= 200;
            return recording || !driver.findWindows("^Prompt$").isEmpty();
        }, 15000);
        if (!recording && !driver.findWindows("^Prompt$").isEmpty()) {
            driver.key("Return");
            driver.waitForNoWindow("^Prompt$", 10000);
            JourneyDriver::waitFor([] { return false; }, 1000);
        }
    }
    JOURNEY_CHECK(driver, recording, "the recording did not start");
    // A few seconds of video before the loss.
    JourneyDriver::waitFor([] { return false; }, 4000);
    driver.screenshot("recording");

    driver.step("lose the camera while it records");
    m_camera->kill();
    const quint64 saved = driver.waitForWindow("^Saved$", 30000);
    JOURNEY_CHECK(driver, saved, "no word that the video was saved");
    driver.screenshot("saved");
    // The user reads the note while the list's next scan (every 30 s) drops the camera.
    JOURNEY_CHECK(driver, client.waitForNoCamera(ClientJourney::kSecondCamera, 45000), "the lost camera is still listed");
    JOURNEY_CHECK(driver, driver.isRunning(client.program), "the client died: " + driver.output(client.program));
    driver.key("Return");
    JOURNEY_CHECK(driver, driver.waitForNoWindow("^Saved$", 10000), "the note stays");

    QStringList videos;
    for (QDirIterator it(client.root.path(), {"*.avi"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        videos << it.next();
    JOURNEY_CHECK(driver, videos.size() == 1, "not one video: " + videos.join(", "));
    int frames = 0;
    const QString errors = probeErrors(videos.first(), &frames);
    JOURNEY_CHECK(driver, errors.isEmpty(), errors);
    JOURNEY_CHECK(driver, frames > 10, QString("%1 frames in the video").arg(frames));

    driver.step("the camera comes back on the same address");
    QString why;
    JOURNEY_CHECK(driver, startCamera(&why), why);
    // Within one of the list's scans (every 30 s), and the time the scan takes.
    JOURNEY_CHECK(driver, client.waitForCamera(ClientJourney::kSecondCamera, 45000), "the camera is not listed again");
    // Untouched for a while: a heap the teardown spoilt fails some allocation later.
    JourneyDriver::waitFor([] { return false; }, 10000);
    driver.screenshot("listed again");
    JOURNEY_CHECK(driver, driver.isRunning(client.program), "the client died: " + driver.output(client.program));

    driver.step("open and start it again");
    JOURNEY_CHECK(driver, client.openCamera(ClientJourney::kSecondCamera), "the camera that came back does not open");
    client.press(ClientJourney::kListStart);
    JOURNEY_CHECK(driver, client.pictureMoves(), "the picture does not move");
    CLOSE_CLIENT_JOURNEY(client);
    JOURNEY_CHECK_WIRING(driver);
}

QTEST_GUILESS_MAIN(journey_RecordingLoss)
#include "journey_RecordingLoss.moc"
