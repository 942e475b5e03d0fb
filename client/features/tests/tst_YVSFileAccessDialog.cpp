// The device file access dialog over the virtual camera's user sets and user data.
#include "NetnsProcess.h"
#include "TestRoot.h"
#include "YVSFileAccessDialog.h"
#include "YVSFileAccessProgress.h"
#include "YVSFileAccessThread.h"
#include "YVSFeatureTree.h"
#include "YVSInterface.h"
#include "YVSListenManager.h"
#include "YVSMainFeatureWidget.h"
#include "YVSProgressDialog.h"
#include "ZYQCustomComboBox.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomTest.h"
#include "ZYQCustomTitleBar.h"

#include "FeatureTreeFixture.h"

#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextCodec>
#include <QTimer>
#include <QTranslator>
#include <QTest>

namespace {

// Runs the device file access dialog against virtual camera 6, with the test kit answering pickers
// and message boxes in place of a user. An import takes its path from pushFileAnswer and an export
// from m_saveAnswer, and a click on the button starts the transfer. The handler from answerDialogs
// notes the progress window's texts as it opens and waits until it closes, so after such a click
// the test can read m_progress, the box texts and the files at once. cleanup takes the handler and
// the answers away and closes the camera again.
struct ProgressSeen {
    YVSProgressDialog* window = nullptr;
    QString title;
    QString percent;
    QString bytes;
};

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty array, so a missing export shows up as a plain mismatch
    // with the expected bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& data)
{
    QFile file(path);
    // A short write counts as failure too. The file closes on return, so all its bytes are written
    // out before the dialog opens it.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace

// The handler captures this object and reads m_saveAnswer only when a save is requested, so a test
// can set or change the path up to the moment of the click.
class tst_YVSFileAccessDialog : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    const int m_nCameraId = 6;
    // One entry for each opening of the progress window. The window pointer serves to tell whether
    // a later transfer used the same window.
    QList<ProgressSeen> m_progress;
    // Not reset between tests; a test that exports sets it before the click.
    QString m_saveAnswer;

    // The camera with its feature tree read once, whose FileSelector the dialog lists.
    void connectCamera()
    {
        QVERIFY(FeatureTreeFixture::openCamera(m_nCameraId));
        YVSFeatureTree* pTree = YVSMainFeatureWidget::instance()->featureTree(m_nCameraId);
        QVERIFY(pTree);
        // Set up before the build so that the signal ending the first read can't slip by.
        QSignalSpy first(pTree, &YVSFeatureTree::SigFirstEndUpdateFeature);
        pTree->buildFeatureTree(0);
        QTRY_COMPARE_WITH_TIMEOUT(first.count(), 1, 30000);
    }

    // Records the progress window as it opens and lets it run until the transfer ends.
    void answerDialogs()
    {
        // The empty QVariant leaves a request without an answer from here. Only save requests and
        // the opening of a progress window get one.
        ZYQCustom::Test::setHandler([this](const ZYQCustom::Test::Request& request) -> QVariant {
            if (request.kind == ZYQCustom::Test::SaveFile)
                return m_saveAnswer;
            // The cast gives null for other windows, and for a request without a widget, and such
            // requests fall through unanswered.
            auto* pProgress = qobject_cast<YVSProgressDialog*>(request.widget.data());
            if (request.kind != ZYQCustom::Test::Exec || !pProgress)
                return QVariant();
            // The texts are copied before the wait, so they show the window as it opened, with 0%
            // and 0/0 bytes, and not its final state.
            m_progress.append({pProgress, pProgress->cTitleBar()->cTitleText(), pProgress->percentLabel()->text(),
                pProgress->byteLabel()->text()});
            // The end signal closes the window; a hang shows as a test failure below.
            (void)QTest::qWaitFor([pProgress]() { return !pProgress->isVisible(); }, 60000);
            return 0;
        });
    }

    // The texts of the kit boxes shown since the last clear.
    static QStringList boxTexts()
    {
        // Joins call and text, as in "information:Imported.", and puts "hint:" before save hints.
        // Save requests and window openings are in the log as well but are left out here.
        QStringList texts;
        for (const ZYQCustom::Test::Request& request : ZYQCustom::Test::log()) {
            if (request.kind == ZYQCustom::Test::MessageBox)
                texts << request.call + ":" + request.text;
            else if (request.kind == ZYQCustom::Test::SaveDoneHint)
                texts << "hint:" + request.text;
        }
        return texts;
    }

    static void choose(YVSFileAccessDialog& dialog, const QString& text)
    {
        const int index = dialog.fileCombo()->findText(text);
        // findText gives -1 for an unknown text, and setting that index would clear the selection
        // instead of failing.
        QVERIFY(index >= 0);
        dialog.fileCombo()->setCurrentIndex(index);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // The camera layer takes local 8-bit paths; a desktop session's locale is UTF-8,
        // a test runner's often plain C.
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    }

    void init()
    {
        m_progress.clear();
        ZYQCustom::Test::clearLog();
    }

    void cleanup()
    {
        // The handler refers to this object and stays installed until cleared. Tests that never
        // call answerDialogs count on finding none.
        ZYQCustom::Test::clearHandler();
        ZYQCustom::Test::clearAnswers();
        YVSInterface::Test::resetAll();
        FeatureTreeFixture::closeCamera(m_nCameraId);
    }

    void listsTheDeviceFiles()
    {
        connectCamera();
        YVSFileAccessDialog dialog(m_nCameraId);
        QStringList texts;
        for (int i = 0; i < dialog.fileCombo()->count(); ++i)
            texts << dialog.fileCombo()->itemText(i);
        QCOMPARE(texts, QStringList({"User Set 1", "User Set 2", "User Set 3", "User Data"}));
        // Button 0 imports and button 1 exports; the other tests click them by these numbers.
        QCOMPARE(dialog.cButton(0)->text(), QString("Import"));
        QCOMPARE(dialog.cButton(1)->text(), QString("Export"));
        QVERIFY(dialog.cButton(0)->isEnabled());
        QVERIFY(dialog.cButton(1)->isEnabled());
        QCOMPARE(dialog.fileCombo()->currentText(), QString("User Set 1"));
    }

    // The dialog must also come up without a camera, with an empty list and nothing to press. The
    // translation test uses it this way too.
    void noFileSelectorDisablesBothButtons()
    {
        // No camera behind the id: no FileSelector to list.
        YVSFileAccessDialog dialog(m_nCameraId + 40);
        QCOMPARE(dialog.fileCombo()->count(), 0);
        QVERIFY(!dialog.cButton(0)->isEnabled());
        QVERIFY(!dialog.cButton(1)->isEnabled());
    }

    void sharedDisplayTextResolvesToTheSmallerName()
    {
        CTreeEnumationItemValue selector;
        selector.m_mapNameToDisplayName.insert("UserSetB", "Same");
        selector.m_mapNameToDisplayName.insert("UserSetA", "Same");
        selector.m_mapNameToDisplayName.insert("Alone", "Other");
        // Two device names share this text. UserSetA wins although it was inserted second, so the
        // result follows the order of the names and not of the insertions. A text that no entry
        // has gives an empty name.
        QCOMPARE(YVSFileAccessDialog::deviceFileName(selector, "Same"), QString("UserSetA"));
        QCOMPARE(YVSFileAccessDialog::deviceFileName(selector, "Other"), QString("Alone"));
        QCOMPARE(YVSFileAccessDialog::deviceFileName(selector, "None"), QString());
    }

    void userDataRoundTrip()
    {
        connectCamera();
        answerDialogs();
        YVSFileAccessDialog dialog(m_nCameraId);
        choose(dialog, "User Data");

        // The bytes start 5, 18, 31 and wrap at 256, so that i = 20 gives 265 & 0xFF = 9. As 13 is
        // odd, a run of 256 bytes holds every value once, and lost or shifted bytes show up in the
        // comparison.
        QByteArray pattern;
        for (int i = 0; i < 16384; ++i)
            pattern.append(char((i * 13 + 5) & 0xFF));
        const QString source = m_root.filePath("pattern.yfa");
        QVERIFY(writeAll(source, pattern));
        // Queued before the click, because the dialog asks for its file while the click is still
        // being handled.
        YVSInterface::Test::pushFileAnswer(source);
        dialog.cButton(0)->click();
        QCOMPARE(m_progress.size(), 1);
        QCOMPARE(m_progress[0].title, QString("Import Progress"));
        QCOMPARE(m_progress[0].percent, QString("0%"));
        // The total is not known yet when the window opens, hence 0/0.
        QCOMPARE(m_progress[0].bytes, QString("0/0 bytes imported..."));
        QCOMPARE(boxTexts(), QStringList({"information:Imported."}));
        QVERIFY(!dialog.progressTimer()->isActive());

        // The export names its proposal after the camera and the file, and reads back what went in.
        ZYQCustom::Test::clearLog();
        // The log was cleared just before, so its first entry below is the export's own save
        // request.
        m_saveAnswer = m_root.filePath("back.yfa");
        dialog.cButton(1)->click();
        QCOMPARE(m_progress.size(), 2);
        // The second transfer reuses the window of the first; title and texts are reset from
        // import to export.
        QCOMPARE(m_progress[1].window, m_progress[0].window);
        QCOMPARE(m_progress[1].title, QString("Export Progress"));
        QCOMPARE(m_progress[1].percent, QString("0%"));
        QCOMPARE(m_progress[1].bytes, QString("0/0 bytes exported..."));
        QCOMPARE(readAll(m_saveAnswer), pattern);
        const QList<ZYQCustom::Test::Request> log = ZYQCustom::Test::log();
        QVERIFY(!log.isEmpty());
        QCOMPARE(log.first().kind, ZYQCustom::Test::SaveFile);
        QVERIFY2(log.first().name.endsWith("_User Data"), qPrintable(log.first().name));
        QCOMPARE(log.first().suffix, QString("yfa"));
        QCOMPARE(boxTexts(), QStringList({"hint:Exported."}));
    }

    void wrongSizeUserSetIsRefused()
    {
        connectCamera();
        answerDialogs();
        YVSFileAccessDialog dialog(m_nCameraId);
        choose(dialog, "User Set 2");
        const QString source = m_root.filePath("short.yfa");
        // 100 bytes is not a size the camera takes for a user set, so the import fails during the
        // transfer and not when the file is picked.
        QVERIFY(writeAll(source, QByteArray(100, 'x')));
        YVSInterface::Test::pushFileAnswer(source);
        dialog.cButton(0)->click();
        const QStringList texts = boxTexts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts[0].startsWith("information:Failed to import.\r\n\r\nSDK Error:"), qPrintable(texts[0]));
        // The check on the beginning would also pass with nothing after the colon; this one asks
        // for actual error text.
        QVERIFY(texts[0].size() > QString("information:Failed to import.\r\n\r\nSDK Error:").size());
    }

    void capitalSuffixIsIgnored()
    {
        connectCamera();
        answerDialogs();
        YVSFileAccessDialog dialog(m_nCameraId);
        // The suffix check minds case: ".YFA" is dropped silently, with no box and without the
        // progress window even being created.
        const QString source = m_root.filePath("upper.YFA");
        QVERIFY(writeAll(source, QByteArray(16, 'x')));
        YVSInterface::Test::pushFileAnswer(source);
        dialog.cButton(0)->click();
        QVERIFY(!dialog.progressDialog());
        QVERIFY(boxTexts().isEmpty());
    }

    // 256 bytes is the longest path accepted; one more is refused.
    void exportPathLimit_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("256") << 256 << true;
        QTest::newRow("257") << 257 << false;
    }

    void exportPathLimit()
    {
        QFETCH(int, bytes);
        QFETCH(bool, accepted);
        connectCamera();
        answerDialogs();
        YVSFileAccessDialog dialog(m_nCameraId);
        choose(dialog, "User Data");
        // A two-byte letter keeps the count in UTF-8 bytes, not characters.
        QString path = m_root.path() + QString::fromUtf8("/\xC3\xA9");
        // The 4 bytes are for ".yfa". If the root path and "/é" take 43 bytes together, a 256-byte
        // path needs 256 - 43 - 4 = 209 filler letters.
        const int fill = bytes - path.toUtf8().size() - 4;
        // Keeps the file name itself within the usual limit of 255 bytes: 2 for the accented
        // letter, at most 249 filler letters and 4 for the suffix. The lower bound fails the test
        // if the root path is already too long.
        QVERIFY(fill > 0 && fill < 250);
        path += QString(fill, QLatin1Char('p')) + ".yfa";
        QCOMPARE(path.toUtf8().size(), bytes);
        m_saveAnswer = path;
        dialog.cButton(1)->click();
        if (accepted) {
            QCOMPARE(m_progress.size(), 1);
            QVERIFY(QFile::exists(path));
            QCOMPARE(boxTexts(), QStringList({"hint:Exported."}));
        } else {
            // The length is checked before the transfer starts, so neither a progress window nor a
            // file may appear.
            QVERIFY(m_progress.isEmpty());
            QVERIFY(!QFile::exists(path));
            QCOMPARE(boxTexts(), QStringList({"error:The file path is too long. Export failed."}));
        }
    }

    void workerOutlivesItsDialog()
    {
        connectCamera();
        // The progress window closes at once, so the dialog goes while the copy may still run.
        ZYQCustom::Test::setHandler([this](const ZYQCustom::Test::Request& request) -> QVariant {
            if (request.kind == ZYQCustom::Test::SaveFile)
                return m_saveAnswer;
            // Leaves the progress window without an answer, so unlike answerDialogs this handler
            // does not wait for the transfer to end.
            return QVariant();
        });
        // Made on the heap so that it can be deleted in the middle of the copy.
        auto* pDialog = new YVSFileAccessDialog(m_nCameraId);
        choose(*pDialog, "User Set 1");
        m_saveAnswer = m_root.filePath("early.yfa");
        // Taken while the dialog still exists, as it is the only way to watch the worker once the
        // dialog is gone.
        QPointer<YVSFileAccessThread> worker = pDialog->worker();
        QVERIFY(worker);
        pDialog->cButton(1)->click();
        delete pDialog;
        // The worker has to finish and delete itself without its dialog. The retry loop keeps
        // events running, which a deferred deletion needs.
        QTRY_VERIFY_WITH_TIMEOUT(worker.isNull(), 60000);
        QVERIFY(QFile::exists(m_saveAnswer));
    }

    void percentAndBarFollowTheCounts()
    {
        YVSProgressDialog window(false);
        window.show();
        YVSFileAccessProgress* bar = window.progressBar();
        // Samples one pixel halfway down the bar at a fraction of its width, so a fraction below
        // the progress shows the filled colour and one above it the empty colour.
        const auto colourAt = [bar](double fraction) {
            return bar->grab().toImage().pixelColor(int(bar->width() * fraction), bar->height() / 2).name();
        };
        // Nothing is done before a total is known.
        window.setCompletedBytes(500);
        QCOMPARE(window.percentLabel()->text(), QString("0%"));
        QCOMPARE(window.byteLabel()->text(), QString("0/0 bytes exported..."));
        QCOMPARE(colourAt(0.02), QString("#e5e5e5"));

        window.setTotalBytes(4000);
        // The 500 bytes reported before the total was known are not kept; counting starts at 0 of
        // 4000.
        QCOMPARE(window.byteLabel()->text(), QString("0/4000 bytes exported..."));
        QCOMPARE(window.percentLabel()->text(), QString("0%"));
        window.setCompletedBytes(1000);
        // 1000 of 4000 is 25%, so the bar is filled at 0.2 of its width and still empty at 0.3.
        QCOMPARE(window.percentLabel()->text(), QString("25%"));
        QCOMPARE(window.byteLabel()->text(), QString("1000/4000 bytes exported..."));
        QCOMPARE(colourAt(0.2), QString("#3e86e3"));
        QCOMPARE(colourAt(0.3), QString("#e5e5e5"));
        window.setCompletedBytes(999);
        // 999 of 4000 is 24.975%, and the fraction is cut off, not rounded up. The count may also
        // go down.
        QCOMPARE(window.percentLabel()->text(), QString("24%"));

        // The argument picks the import wording, while the window was built for export. The total
        // is cleared along with the count, as 0/0 shows.
        window.resetProgress(true);
        QCOMPARE(window.cTitleBar()->cTitleText(), QString("Import Progress"));
        QCOMPARE(window.percentLabel()->text(), QString("0%"));
        QCOMPARE(window.byteLabel()->text(), QString("0/0 bytes imported..."));
        QCOMPARE(colourAt(0.02), QString("#e5e5e5"));
    }

    void textsAreTranslated()
    {
        QTranslator translator;
        // Needs TQLV_BIN_DIR to point at the folder that holds the built translations.
        QVERIFY(translator.load(qEnvironmentVariable("TQLV_BIN_DIR") + "/Translation/TQLV_features_zh_CN.qm"));
        QCoreApplication::installTranslator(&translator);
        YVSFileAccessDialog dialog(m_nCameraId + 40);
        YVSProgressDialog window(true);
        // Both windows took their texts when they were built, so the translator can go before the
        // checks. A failing check then can't leave it installed for the tests that follow.
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(dialog.windowTitle(), QString::fromUtf8("文件访问"));
        QCOMPARE(dialog.cButton(1)->text(), QString::fromUtf8("导出"));
        QCOMPARE(window.windowTitle(), QString::fromUtf8("导入进度"));
    }

    void onlyItsOwnCameraClosesTheDialog()
    {
        connectCamera();
        YVSFileAccessDialog dialog(m_nCameraId);
        dialog.show();
        // No transfer is running; the timer is started by hand so that its stopping can be seen.
        dialog.progressTimer()->start(200);
        int other = m_nCameraId + 1;
        YVSListenManager::instance()->notifyFeaturePageRemoved(other);
        // Camera 7 went away, but this dialog belongs to camera 6, so it stays open and its timer
        // keeps running.
        QVERIFY(dialog.progressTimer()->isActive());
        QVERIFY(dialog.isVisible());
        int own = m_nCameraId;
        YVSListenManager::instance()->notifyFeaturePageRemoved(own);
        QVERIFY(!dialog.progressTimer()->isActive());
        QVERIFY(!dialog.isVisible());
    }
};

NETNS_TEST_MAIN(tst_YVSFileAccessDialog)
#include "tst_YVSFileAccessDialog.moc"
