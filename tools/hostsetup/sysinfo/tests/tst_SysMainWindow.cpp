// The system information window over fixed facts: what it shows, what it saves, its languages.
#include <SmallFileSystem.h>
#include <SysMainWindow.h>
#include <TestRoot.h>
#include <YVSInterface.h>
#include <ZYQCustom.h>
#include <ZYQCustomLabel.h>
#include <ZYQCustomTest.h>
#include <ZYQCustomTitleBar.h>

#include <QPushButton>
#include <QTranslator>
#include <QResource>
#include <QTest>
#include <QTimer>

#include <sched.h>

namespace {

// Set once in main(). When false, the test that mounts file systems is skipped.
bool g_privateMounts = false;

// Each key names the YVSInterface function whose answer is replaced. The graphics entry holds
// Chinese characters, so that the saved file is also checked for its encoding.
const char* const kFacts[][2] = {
    {"cpu", "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz"},
    {"numOfCpu", "12"},
    {"availbleMmeory", "15872 MB"},
    {"byteOrder", "Little Endian"},
    {"operatingSys", "Debian GNU/Linux 12 (bookworm) 6.1.0"},
    {"graphicsChips", "NVIDIA Corporation [GP107 中文]"},
    {"resolution", "1920 x 1080"},
};

// The exact bytes of an English save, with two blanks after each colon and CR LF after the last
// line too.
const QByteArray kEnglish = "CPU:  Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz\r\n"
                            "CPU Core Number:  12\r\n"
                            "Available Memory:  15872 MB\r\n"
                            "Endianess:  Little Endian\r\n"
                            "Operating System:  Debian GNU/Linux 12 (bookworm) 6.1.0\r\n"
                            "Graphic Chipset:  NVIDIA Corporation [GP107 中文]\r\n"
                            "Screen Resolution:  1920 x 1080\r\n";

// The marker keeps a file that cannot be opened apart from an empty one in a failed comparison.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// The folder, the facts and the loaded translation serve all tests; init() resets the language,
// the queued answers and the log before each of them.
class TstSysMainWindow : public QObject
{
    Q_OBJECT

    TestRoot m_dir;
    QTranslator m_chinese;

    // The translator covers the texts of the window and setLanguage() those of the library, so
    // both are switched together. Qt posts the language change to open windows; delivering it here
    // lets a test check the new texts on its next line.
    void setChinese(bool on)
    {
        if (on) {
            QCoreApplication::installTranslator(&m_chinese);
            ZYQCustom::setLanguage(ZYQCustom::Chinese);
        } else {
            QCoreApplication::removeTranslator(&m_chinese);
            ZYQCustom::setLanguage(ZYQCustom::English);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    }

    // The answer must be queued before the click, because the save dialog takes it instead of
    // asking a user. The log is cleared first, so boxes() afterwards tells of this save only. An
    // empty answer plays the user who dismisses the dialog.
    QString saveThrough(SysMainWindow& w, const QString& answer)
    {
        ZYQCustom::Test::clearLog();
        ZYQCustom::Test::pushAnswer(answer);
        w.cButton(0)->click();
        return answer;
    }

    // The log also records the save dialog itself, so only message boxes are picked out.
    QList<ZYQCustom::Test::Request> boxes() const
    {
        QList<ZYQCustom::Test::Request> out;
        for (const auto& r : ZYQCustom::Test::log()) {
            if (r.kind == ZYQCustom::Test::MessageBox)
                out << r;
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The pictures, as the program's shell registers them.
        QVERIFY(QResource::registerResource(qEnvironmentVariable("TQLV_BIN_DIR") + "/rcc/yvs.rcc"));
        // Must come before the first window is built, since its constructor reads the facts.
        for (const auto& fact : kFacts)
            YVSInterface::Test::setFact(QLatin1String(fact[0]), QString::fromUtf8(fact[1]));
        QVERIFY(m_chinese.load(qEnvironmentVariable("TQLV_BIN_DIR") + "/Translation/System_Info_zh_CN.qm"));
    }

    // Also cleans up after a test that failed halfway, with answers unused or Chinese still on.
    void init()
    {
        ZYQCustom::Test::clearAnswers();
        ZYQCustom::Test::clearLog();
        setChinese(false);
    }

    void savesTheFactsInTheLanguageShown()
    {
        SysMainWindow w;
        w.show();
        QCOMPARE(w.size(), QSize(370, 438));
        QCOMPARE(w.windowTitle(), QStringLiteral("System Information"));
        const QString path = m_dir.path() + "/SystemInfo.txt";
        saveThrough(w, path);
        QCOMPARE(readAll(path), kEnglish);

        const auto dialogs = ZYQCustom::Test::log();
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs[0].kind, ZYQCustom::Test::SaveFile);
        QCOMPARE(dialogs[0].name, QStringLiteral("SystemInfo.txt"));
        QCOMPARE(dialogs[0].filter, QStringLiteral("File(*.txt)"));

        // The window stays open, so this checks the switch of a live window and not a new one.
        setChinese(true);
        QCOMPARE(w.windowTitle(), QString::fromUtf8("系统信息"));
        QCOMPARE(w.cButton(0)->text(), QString::fromUtf8("另存为文件"));
        // A second save replaces the first: the Chinese text is the whole file.
        saveThrough(w, path);
        const QByteArray chinese = readAll(path);
        QVERIFY(chinese.startsWith(QString::fromUtf8("中央处理器：  Intel(R) Core(TM)").toUtf8()));
        // Both sides are in Chinese here, because the captions are read from the labels.
        QCOMPARE(chinese, w.fileText().toUtf8());
        QCOMPARE(chinese.count("\r\n"), 7);
        // The file must begin with the text itself, without a UTF-8 byte order mark.
        QVERIFY(!chinese.startsWith("\xEF\xBB\xBF"));
        QVERIFY(chinese.contains(QString::fromUtf8("NVIDIA Corporation [GP107 中文]\r\n").toUtf8()));
    }

    void captionsShareOneColumn()
    {
        SysMainWindow w;
        w.show();
        // Captions end in a blank while values end in a closing tag, so only caption widths are
        // collected. A set drops duplicates: one entry means that all captions are equally wide.
        auto captionWidth = [&w] {
            QSet<int> widths;
            for (ZYQCustomLabel* l : w.findChildren<ZYQCustomLabel*>()) {
                if (l->text().endsWith(QLatin1Char(' ')))
                    widths << l->width();
            }
            return widths;
        };
        // The layout is applied in the event loop, so the comparison is retried until it holds.
        QTRY_COMPARE(captionWidth().size(), 1);
        const int english = *captionWidth().begin();
        // The smallest column width the window allows.
        QVERIFY(english >= 104);
        setChinese(true);
        QTRY_COMPARE(captionWidth().size(), 1);
        const int chinese = *captionWidth().begin();
        QVERIFY2(chinese > english, qPrintable(QString("%1 %2").arg(chinese).arg(english)));
        // Going back shows that the column can shrink again and does not keep the wider Chinese
        // width.
        setChinese(false);
        QTRY_COMPARE(*captionWidth().begin(), english);
        // The values keep their text through the switches.
        bool found = false;
        for (ZYQCustomLabel* l : w.findChildren<ZYQCustomLabel*>())
            found = found || l->text() == "<p style='line-height:150%'>1920 x 1080</p>";
        QVERIFY(found);
    }

    void pathLimit_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::newRow("256 bytes are written") << 256;
        QTest::newRow("257 bytes are refused") << 257;
    }

    void pathLimit()
    {
        QFETCH(int, bytes);
        SysMainWindow w;
        // A two-byte character in the name: the limit counts UTF-8 bytes.
        const QString folder = m_dir.path() + "/é";
        QDir().mkpath(folder);
        // The bytes that are not padding: the folder, one slash and ".txt". With a folder of 40
        // bytes that is 45, so 211 letters make a path of 256 bytes and 212 make 257.
        const int fixed = folder.toUtf8().size() + 1 + 4;
        const QString path = folder + "/" + QString(bytes - fixed, QLatin1Char('n')) + ".txt";
        QCOMPARE(path.toUtf8().size(), bytes);
        // Has to be set before the save. It also makes the test fail if the message does not come.
        if (bytes > 256)
            QTest::ignoreMessage(QtCriticalMsg, "The file path is too long. Save failed.");
        saveThrough(w, path);
        if (bytes <= 256) {
            QCOMPARE(readAll(path), kEnglish);
            QVERIFY(boxes().isEmpty());
        } else {
            QVERIFY(!QFileInfo::exists(path));
            QCOMPARE(boxes().size(), 1);
            QCOMPARE(boxes()[0].call, QStringLiteral("error"));
            // Joined, so the test does not depend on which of the two fields carries the message.
            QCOMPARE(boxes()[0].text + boxes()[0].detail, QStringLiteral("The file path is too long. Save failed."));
        }
    }

    // Whole or not at all, and said: a full disk keeps the earlier report as it was, a
    // read-only folder gets no file, and either way the error box tells of it.
    void failedSaveKeepsWhatWasThere_data()
    {
        QTest::addColumn<bool>("full");
        QTest::newRow("full disk, earlier report") << true;
        QTest::newRow("read-only folder") << false;
    }

    void failedSaveKeepsWhatWasThere()
    {
        QFETCH(bool, full);
        if (!g_privateMounts)
            QSKIP("needs a private mount namespace (root)");
        SmallFileSystem fs(64);
        QVERIFY(fs.isMounted());
        const QByteArray earlier = "CPU:  an earlier report\r\n";
        {
            // The enclosing block closes the file, so the earlier report is written out before the
            // disk is filled or made read-only.
            QFile old(fs.path("SystemInfo.txt"));
            QVERIFY(old.open(QIODevice::WriteOnly));
            QCOMPARE(old.write(earlier), qint64(earlier.size()));
        }
        // The full disk is tried with a save over the existing report. The other case remounts the
        // same file system read-only and asks for a new name.
        if (full)
            fs.fill();
        else
            QVERIFY(mount(nullptr, QFile::encodeName(fs.path()).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr)
                == 0);
        // Listed after the disk was prepared, so the comparison below shows only what the save
        // adds, such as a temporary file left behind.
        const QStringList before = QDir(fs.path()).entryList(QDir::Files);
        SysMainWindow w;
        saveThrough(w, fs.path(full ? "SystemInfo.txt" : "new.txt"));
        QCOMPARE(readAll(fs.path("SystemInfo.txt")), earlier);
        QCOMPARE(QDir(fs.path()).entryList(QDir::Files), before);
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(boxes()[0].call, QStringLiteral("error"));
        QCOMPARE(boxes()[0].text + boxes()[0].detail, QStringLiteral("Failed to save the file."));
    }

    void cancelWritesNothing()
    {
        SysMainWindow w;
        const QStringList before = QDir(m_dir.path()).entryList(QDir::Files);
        // An empty answer is a dismissed dialog, which is not an error: no box may appear.
        saveThrough(w, QString());
        QVERIFY(boxes().isEmpty());
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), before);
        // The proposed name has no folder, so a file written under it by mistake would land in the
        // current folder.
        QCOMPARE(QDir(QDir::currentPath()).entryList({"SystemInfo*"}), QStringList());
    }

    void cancelButtonEndsTheWindow()
    {
        SysMainWindow w;
        w.show();
        // The program's event loop ends with the window.
        QTimer::singleShot(0, w.cButton(1), &QPushButton::click);
        // Ends a loop that would otherwise hang; the code 5 keeps this apart from the normal end
        // with 0.
        QTimer::singleShot(10000, [] { QCoreApplication::exit(5); });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
    }
};

// Replaces QTEST_MAIN because the namespace must come before QApplication. Mounts in a new
// namespace may still spread to the one it was copied from, so they are made private, and only if
// unshare() succeeded, or the host's own mounts would be changed. Without the rights for this the
// flag stays false and the other tests still run.
int main(int argc, char** argv)
{
    // A private mount namespace, before any thread starts, for the full and read-only disks.
    g_privateMounts = unshare(CLONE_NEWNS) == 0 && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    QApplication app(argc, argv);
    // Fixes the font scale, so that measured caption widths do not depend on the screen's
    // resolution.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TstSysMainWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_SysMainWindow.moc"
