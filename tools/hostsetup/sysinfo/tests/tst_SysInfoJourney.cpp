// A person's run of TQ_System_Info from bin/: look at the facts, save them, switch to
// Chinese and save again, end with Cancel.
#include <JourneyDriver.h>

#include <QTemporaryDir>
#include <QTest>
#include <QProcessEnvironment>

class TstSysInfoJourney : public QObject
{
    Q_OBJECT

private slots:
    void saveInBothLanguages();
};

// Each language gets a new run of the program, while the display and the file path stay the same
// for both.
void TstSysInfoJourney::saveInBothLanguages()
{
    JourneyDriver driver("system-info");
    QString why;
    QVERIFY2(driver.startDisplay(&why, QSize(1024, 768)), qPrintable(why));
    // Without a namespace the journey is skipped, not failed.
    if (!driver.createNamespace(&why))
        QSKIP(qPrintable(why));
    QTemporaryDir root;
    QProcessEnvironment env = driver.baseEnvironment();
    env.insert("TQLV_ROOT", root.path());
    const QString saved = root.path() + "/SystemInfo.txt";

    for (const QString language : {"ENG", "CH"}) {
        const bool english = language == "ENG";
        const int program = driver.launch("TQ_System_Info", {language}, env, &why);
        QVERIFY2(program >= 0, qPrintable(why));
        driver.step(language + ": the window");
        const quint64 window
            = driver.waitForWindow(english ? QStringLiteral("^System Information$") : QString::fromUtf8("^系统信息$"));
        JOURNEY_CHECK(driver, window != 0, "no window");
        const QRect frame = driver.windowRect(window);
        JOURNEY_CHECK(driver, frame.size() == QSize(370, 438), "size " + QString::number(frame.width()));
        JOURNEY_CHECK(driver, driver.waitForStill(frame, 500), "the window keeps changing");
        driver.screenshot(language + "-facts");

        driver.step(language + ": save as files");
        // Without this, the English file would satisfy the wait below before the Chinese one is
        // written. In the first round there is nothing to remove, which does no harm.
        QFile::remove(saved);
        // The button sits at another place in each language, so the click point differs too.
        driver.click(frame.topLeft() + QPoint(english ? 209 : 218, 413));
        const quint64 dialog = driver.waitForWindow("^Save as Files$|^" + QString::fromUtf8("另存为文件") + "$", 15000);
        JOURNEY_CHECK(driver, dialog != 0, "no save dialog");
        // A whole blink of the name field's cursor apart, or the two grabs never agree.
        JOURNEY_CHECK(driver, driver.waitForStill(driver.windowRect(dialog), 1000), "the dialog keeps changing");
        driver.screenshot(language + "-save-dialog");
        // Selects the name already in the field so that the typed path replaces it.
        driver.key("ctrl+a");
        driver.typeText(saved);
        driver.key("Return");
        // The program puts the finished file in place in one step, so a size above zero means the
        // whole text is there.
        JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return QFileInfo(saved).size() > 0; }), "nothing saved");
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // One line end for each of the seven facts.
        QCOMPARE(text.count("\r\n"), 7);
        // Two blanks follow the colon: the caption's own and the one added on saving.
        QVERIFY2(text.startsWith(english ? QByteArray("CPU:  ") : QString::fromUtf8("中央处理器：  ").toUtf8()),
            text.constData());
        // The dialog must be gone before the next click, which is meant for the main window.
        JOURNEY_CHECK(driver, driver.waitForNoWindow("^Save as Files$|^" + QString::fromUtf8("另存为文件") + "$"),
            "the dialog stays");

        driver.step(language + ": cancel ends the program");
        driver.click(frame.topLeft() + QPoint(english ? 313 : 314, 413));
        // Starts at a value other than 0, so the check below cannot pass on the initial value.
        int code = -1;
        JOURNEY_CHECK(driver, driver.waitForExit(15000, &code, program), "still running");
        QCOMPARE(code, 0);
    }
    JOURNEY_CHECK_WIRING(driver);
}

QTEST_MAIN(TstSysInfoJourney)
#include "tst_SysInfoJourney.moc"
