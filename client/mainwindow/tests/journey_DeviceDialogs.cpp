// The client's device dialogs as a user meets them in bin/TQLV, in English and in
// Chinese: the about box from the Help menu, a raw file without its information
// through "Select Local File", the rename dialog from the device list, and the
// service panel behind its lock, opened with Ctrl+Alt+M.
#include "ClientJourney.h"

#include <QClipboard>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSettings>

namespace {

// What differs between the languages: window titles, and the places that shift with the width of
// the labels. Both tables below are filled by position, so a new or moved member has to change in
// each of them. The texts are UTF-8 and have to be converted as such.
struct Texts {
    // Written to the client's settings file before the launch, so it decides which language the
    // client starts in.
    const char* language;
    QPoint helpMenu;
    QPoint modelExclude; // in the service panel: the labels and the page list differ in width
    const char* about;
    const char* selectFile;
    const char* rawInfo;
    const char* rename;
    const char* service;
};
const Texts kEnglish{"ENG", ClientJourney::kHelpMenu, QPoint(400, 118), "About", "Select Local File", "Edit File Information", "Rename Device User's ID",
    "Build-In Control"};
const Texts kChinese{"CH", QPoint(255, 45), QPoint(277, 118), "关于", "选择本地文件", "编辑文件信息", "修改设备用户ID", "内置控制"};

// Menu items, from the main window's top-left corner.
// The Help menu's last item, from the menu's button.
constexpr QPoint kAboutItem{14, 102};
// Pressed as it stands, while the about item is added to the Help button's place, which differs
// between the languages.
constexpr QPoint kOpenLocalItem{78, 188};
// "Rename User ID" in an open camera's menu, from where the menu was asked for.
constexpr QPoint kRenameItem{60, 98};

// In the raw file's dialog.
constexpr QPoint kRawOk{245, 415};
// In the service panel.
constexpr QPoint kPageRow1{110, 56};
// The two rows lie 40 pixels apart in the page list.
constexpr QPoint kPageRow2{110, 96};
// In the lock.
constexpr QPoint kCopyButton{330, 70};
constexpr QPoint kAnswerField{200, 114};

// The journey's own program, run again as an X client that prints the clipboard.
const char kClipboardArgument[] = "--print-clipboard";

// The copied code lives on the client's private display, which this process is not connected to,
// so a second run of the program reads it there. An X selection is served by its owner, so the
// client must still be running. The result is empty if the reader does not start or end in time.
QString clipboardOf(const JourneyDriver& driver)
{
    QProcess reader;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", driver.display());
    environment.insert("QT_QPA_PLATFORM", "xcb");
    reader.setProcessEnvironment(environment);
    reader.start(QCoreApplication::applicationFilePath(), {kClipboardArgument});
    if (!reader.waitForFinished(15000))
        return QString();
    // Trimming drops the line end that main() prints after the text.
    return QString::fromUtf8(reader.readAllStandardOutput()).trimmed();
}

// Code and suffix are joined before hashing, and the answer is the SHA-256 digest as 64 lower-case
// hex digits.
QString answerFor(const QString& code)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((code + TQLV_SERVICE_LOCK_SUFFIX).toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The window of that title and size, once it is shown.
quint64 waitForSized(JourneyDriver& driver, const QString& title, const QSize& size, int timeoutMs = 15000)
{
    // The lock and the service panel share one title, so only the size tells them apart: 390x225
    // against 640x470. The title goes into the pattern unescaped and must hold no special
    // characters. The result is 0 when the time runs out.
    quint64 found = 0;
    JourneyDriver::waitFor([&] {
        for (quint64 window : driver.findWindows("^" + title + "$"))
            if (driver.windowRect(window).size() == size)
                found = window;
        return found != 0;
    }, timeoutMs);
    return found;
}

} // namespace

// One scenario, run once per language with a new client each time. The settings file is written
// first, because the language has to be in place at the launch. The dialogs then follow in one
// session, each closed before the next is opened. The service panel is opened twice, once to hide
// the camera and once to list it again, so the filter's effect and its removal are both seen in
// the device list.
class journey_DeviceDialogs : public QObject
{
    Q_OBJECT

private slots:
    void dialogs_data();
    void dialogs();
};

void journey_DeviceDialogs::dialogs_data()
{
    // Name and type must match the QFETCH in dialogs(), which Qt Test runs once for each row.
    QTest::addColumn<bool>("chinese");
    QTest::newRow("English") << false;
    QTest::newRow("Chinese") << true;
}

void journey_DeviceDialogs::dialogs()
{
    QFETCH(bool, chinese);
    const Texts& t = chinese ? kChinese : kEnglish;
    ClientJourney client(chinese ? "client-devicedialogs-zh" : "client-devicedialogs");
    PREPARE_CLIENT_JOURNEY(client);
    JourneyDriver& driver = client.driver;
    const QString utilKitPath = client.root.path() + "/ProgramData/UtilKit.ini";
    {
        // The block ends the settings object, whose destructor writes the file out before the
        // client is launched.
        QSettings utilKit(utilKitPath, QSettings::IniFormat);
        utilKit.setValue("Language", t.language);
    }
    QString why;
    JOURNEY_CHECK(driver, client.launchClient(&why), why);
    // Anchored at both ends, so a window whose title merely contains the text does not match.
    const auto title = [](const char* text) { return QString("^") + QString::fromUtf8(text) + "$"; };

    driver.step("open the about box from the Help menu");
    client.press(t.helpMenu);
    client.press(t.helpMenu + kAboutItem);
    const quint64 about = driver.waitForWindow(title(t.about), 15000);
    JOURNEY_CHECK(driver, about, "no about box");
    JOURNEY_CHECK(driver, driver.windowRect(about).height() == 380, "not 380 pixels high");
    driver.screenshot("about");
    driver.key("Escape");
    JOURNEY_CHECK(driver, driver.waitForNoWindow(title(t.about), 15000), "the about box stays");

    driver.step("open a raw file that does not say what it holds");
    const QString raw = client.root.filePath("capture.raw");
    {
        QFile file(raw);
        JOURNEY_CHECK(driver, file.open(QIODevice::WriteOnly), "cannot write the raw file");
        // One byte per pixel, 3072 in all. Each row is the same ramp from 0 to 252 in steps of 4.
        // The file is closed at the end of the block, before the client opens it.
        QByteArray pixels(64 * 48, '\0');
        for (int i = 0; i < pixels.size(); ++i)
            pixels[i] = char(i % 64 * 4);
        file.write(pixels);
    }
    client.press(ClientJourney::kFileMenu);
    client.press(kOpenLocalItem);
    JOURNEY_CHECK(driver, driver.waitForWindow(title(t.selectFile), 15000), "no file dialog");
    driver.typeText(raw);
    driver.key("Return");
    const quint64 rawInfo = driver.waitForWindow(title(t.rawInfo), 15000);
    JOURNEY_CHECK(driver, rawInfo, "no file information dialog");
    const QPoint rawCorner = driver.windowRect(rawInfo).topLeft();
    driver.screenshot("raw-file-information");
    driver.step("describe the raw file: 64 x 48 Mono8");
    // Pressed with the values still missing, on purpose: the dialog has to stay open and put the
    // focus where the typing below begins.
    driver.click(rawCorner + kRawOk);
    driver.screenshot("raw-file-information-missing");
    // The focus is in the width, the first missing value; the height follows.
    driver.key("ctrl+a");
    driver.typeText("64");
    driver.key("Tab");
    driver.key("ctrl+a");
    driver.typeText("48");
    driver.click(rawCorner + kRawOk);
    JOURNEY_CHECK(driver, driver.waitForNoWindow(title(t.rawInfo), 15000), "the dialog stays");
    const QString described = client.root.filePath("capture_w64_h48_pMono8.raw");
    // The size of a missing file is 0, so this one condition waits both for the copy to appear and
    // for all its 3072 bytes.
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return QFileInfo(described).size() == 64 * 48; }, 20000),
        "no described copy of the raw file");
    driver.screenshot("raw-file-shown");

    driver.step("rename the open camera from the device list");
    // The camera has to be open, because the offset of the rename item fits an open camera's menu.
    JOURNEY_CHECK(driver, client.openCamera(ClientJourney::kFirstCamera), "the camera did not open");
    const QRect row = client.at(QRect(60, ClientJourney::kFirstCamera.y() - 8, 170, 16));
    // Taken after the camera has opened, so that changes to its row from opening are less likely
    // to pass for the new name.
    const QImage rowBefore = driver.grab(row);
    driver.rightClick(client.at(ClientJourney::kFirstCamera));
    driver.screenshot("device-menu");
    client.press(ClientJourney::kFirstCamera + kRenameItem);
    const quint64 rename = driver.waitForWindow(title(t.rename), 15000);
    JOURNEY_CHECK(driver, rename, "no rename dialog");
    driver.key("ctrl+a");
    driver.typeText("Line 7 of the hall");
    driver.screenshot("rename");
    driver.key("Return");
    JOURNEY_CHECK(driver, driver.waitForNoWindow(title(t.rename), 15000), "the dialog stays");
    JOURNEY_CHECK(driver, driver.waitForChange(row, rowBefore, 30000, 20), "the device list keeps the old name");
    driver.screenshot("renamed");

    // Ctrl+Alt+M, a wrong answer, then the code copied and answered as service staff do.
    const auto openPanel = [&](const char* shot) -> quint64 {
        // Gives the panel's window, or 0 as soon as a step fails, so the caller needs a single
        // check.
        driver.key("ctrl+alt+m");
        const quint64 lock = waitForSized(driver, QString::fromUtf8(t.service), QSize(390, 225));
        if (!lock)
            return 0;
        const QPoint corner = driver.windowRect(lock).topLeft();
        // The refused answer must leave the lock open and in place: the clicks that follow use the
        // same corner.
        driver.click(corner + kAnswerField);
        driver.typeText("wrong");
        driver.key("Return");
        driver.screenshot(QString(shot) + "-lock-refused");
        driver.click(corner + kCopyButton);
        const QString code = clipboardOf(driver);
        // Exactly ten letters or digits. This also turns away the empty text of a failed clipboard
        // read.
        if (!QRegularExpression("^[a-zA-Z0-9]{10}$").match(code).hasMatch())
            return 0;
        driver.click(corner + kAnswerField);
        // Replaces anything the refused attempt left in the field, which would otherwise spoil the
        // answer.
        driver.key("ctrl+a");
        driver.typeText(answerFor(code));
        driver.key("Return");
        return waitForSized(driver, QString::fromUtf8(t.service), QSize(640, 470));
    };

    driver.step("hide the virtual camera's model through the service panel");
    quint64 panel = openPanel("service");
    JOURNEY_CHECK(driver, panel, "no service panel");
    QPoint corner = driver.windowRect(panel).topLeft();
    driver.screenshot("service-panel");
    driver.click(corner + t.modelExclude);
    driver.key("Tab");
    // The click ticks the model filter and Tab moves on to its text. The filter is typed in lower
    // case.
    driver.typeText("tq-vc5000");
    driver.screenshot("service-panel-filter");
    // Nothing is changed on this page, but the panel is left on it, which is why the second visit
    // has to go back to the first row.
    driver.click(corner + kPageRow2);
    driver.screenshot("service-panel-ignore-number");
    driver.key("Return");
    JOURNEY_CHECK(driver, driver.waitForNoWindow(title(t.service), 15000), "the panel stays");
    {
        // A new settings object reads what the client has stored, and only after the panel has
        // closed.
        QSettings utilKit(utilKitPath, QSettings::IniFormat);
        JOURNEY_CHECK(driver, utilKit.value("DeviceFilter/ModelState").toInt() == 2
                && utilKit.value("DeviceFilter/ModelExclude").toString() == "tq-vc5000",
            "the filter is not stored");
    }
    JOURNEY_CHECK(driver, client.waitForNoCamera(ClientJourney::kFirstCamera, 30000), "the camera is still listed");
    driver.screenshot("camera-hidden");

    driver.step("list it again");
    panel = openPanel("again");
    JOURNEY_CHECK(driver, panel, "no service panel the second time");
    // Read again, since the window may come up in another place the second time.
    corner = driver.windowRect(panel).topLeft();
    // The panel is kept, and shows the page it was left on.
    driver.click(corner + kPageRow1);
    // The same click as before now takes the tick away, so it relies on the filter still being on.
    driver.click(corner + t.modelExclude);
    driver.screenshot("service-panel-unticked");
    driver.key("Return");
    JOURNEY_CHECK(driver, driver.waitForNoWindow(title(t.service), 15000), "the panel stays");
    JOURNEY_CHECK(driver, client.waitForCamera(ClientJourney::kFirstCamera, 30000), "the camera is not listed again");

    if (!chinese) {
        CLOSE_CLIENT_JOURNEY(client);
    } else {
        // The Chinese question's buttons sit elsewhere; Return answers its default, Yes.
        driver.step("close the client");
        client.press(ClientJourney::kClose);
        JOURNEY_CHECK(driver, driver.waitForWindow("^" + QString::fromUtf8("提示") + "$", 10000), "no question");
        driver.key("Return");
        // Starts at -1, so an exit code that was never filled in cannot pass for success.
        int code = -1;
        JOURNEY_CHECK(driver, driver.waitForExit(30000, &code, client.program) && code == 0, "the client did not end");
    }
    JOURNEY_CHECK_WIRING(driver);
}

int main(int argc, char** argv)
{
    // Handled before any application object exists, because a process may have only one: the
    // clipboard needs a QGuiApplication, while the test itself runs without a display.
    if (argc == 2 && qstrcmp(argv[1], kClipboardArgument) == 0) {
        QGuiApplication app(argc, argv);
        QTextStream(stdout) << QGuiApplication::clipboard()->text() << '\n';
        return 0;
    }
    QCoreApplication app(argc, argv);
    journey_DeviceDialogs test;
    // The result is the number of failed tests, so 0 reports success to the caller.
    return QTest::qExec(&test, argc, argv);
}

#include "journey_DeviceDialogs.moc"
