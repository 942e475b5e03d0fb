// Project files against two real cameras, the virtual camera and the GigE Vision
// fake camera process (in a network namespace pair of its own): the writer and
// reader, the main window's open and save commands, the recent list and the
// command line.
#include "FakeGvCamera.h"
#include "NetnsPair.h"
#include "CommonInterface.h"
#include "PanelCamera.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QDevListWidget.h"
#include "QLocalCfg.h"
#include "QYvsCentralWindow.h"
#include "QYvsMainWindow.h"
#include "QFunction.h"
#include "TestRoot.h"
#include "YVSFeatureDiff.h"
#include "YVSFeatureImExThread.h"
#include "YVSFeatureTree.h"
#include "YVSMainFeatureWidget.h"
#include "YVSInterface.h"
#include "YVSOperateCameraThread.h"
#include "ZYQCustomMenu.h"
#include "ZYQCustomTest.h"

#include <QAction>
#include <QTest>
#include <QRegularExpression>
#include <QSignalSpy>

#include <sys/resource.h>

#include <csignal>

#include <memory>

namespace {

const char* const kFakeSerial = "TQPRJ001";

// A closed camera shows as null here, whether the entry is gone or only its camera task, so the
// tests wait for !taskOf(id) after a close.
QCameraTask* taskOf(long lCameraID)
{
    QCameraBasicTask* pEntry = QCameraTaskManager::GetInstance()->FindCameraTask(int(lCameraID));
    return pEntry ? pEntry->GetCameraTask() : nullptr;
}

// Gives -1 for a camera that is not open, 1 for an open one and 2 for one that grabs, so one
// comparison covers both the entry and its state.
int stateOf(long lCameraID)
{
    QCameraTask* pTask = taskOf(lCameraID);
    return pTask ? pTask->GetCameraState() : -1;
}

// A missing file and an empty one both give an empty array, so the callers compare with content
// that is not empty.
QByteArray readAll(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& strPath, const QByteArray& bytes)
{
    // Truncates what was there. The file is flushed and closed when it goes out of scope, so the
    // code under test can read it as soon as this returns.
    QFile file(strPath);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The texts of the kit's message boxes since the log was cleared.
QStringList boxTexts()
{
    // init() clears the log, so within a test the texts add up over all steps unless the test
    // clears it again itself.
    QStringList texts;
    for (const ZYQCustom::Test::Request& request : ZYQCustom::Test::log())
        if (request.kind == ZYQCustom::Test::MessageBox)
            texts << request.text;
    return texts;
}

} // namespace

// One fake camera process serves the whole run, while each test builds its own main window.
// build() is called by the tests and not by init(), because some of them must first write the
// recent file that the window reads during set-up.
class tst_ProjectFiles : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    // Apart from the program's own data, so that a test can list the directory and find just the
    // files it made.
    QTemporaryDir m_files;
    NetnsPair& m_pair = *NetnsPair::processPair();
    FakeGvCamera m_fake;
    YV_CC_DEVICE_INFO m_fakeInfo{};
    // Held by pointer so that a test can destroy the window and build another, which stands for a
    // restart of the program.
    std::unique_ptr<QYvsMainWindow> m_window;
    // The cameras' ids in the device list panel.
    long m_lVirtual = -1;
    // Both ids are -1 until panelFindsCameras() has run; 0 is a valid id.
    long m_lFake = -1;

    QYvsCentralWindow* central() const { return m_window->centralWindow(); }
    QString file(const QString& strName) const { return QDir::toNativeSeparators(m_files.filePath(strName)); }
    // The main window with its own device list panel; with bCameras, once the
    // panel lists both cameras.
    void build(bool bCameras = true)
    {
        // Ids from an earlier window's panel mean nothing in the new one, so both are reset even
        // when the caller does not wait for cameras.
        m_window = std::make_unique<QYvsMainWindow>();
        QVERIFY(m_window->InitWindow());
        m_lVirtual = -1;
        m_lFake = -1;
        if (bCameras)
            QVERIFY2(panelFindsCameras(), "the device list panel does not list both cameras");
    }
    void open(long lCameraID)
    {
        // The call only starts the opening. The state changes before the operate thread has ended,
        // so both are awaited; otherwise the next open or close could meet a thread that is still
        // running.
        QVERIFY(central()->OnOpenCamera(lCameraID, false));
        QTRY_COMPARE_WITH_TIMEOUT(stateOf(lCameraID), 1, 20000);
        QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());
    }
    void closeAll()
    {
        // cleanup() also runs after tests that never built a window or have already destroyed it.
        if (!m_window)
            return;
        central()->closeAllCamerasExcept({});
        QTRY_VERIFY_WITH_TIMEOUT(!taskOf(m_lVirtual) && !taskOf(m_lFake), 20000);
        QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());
    }
    // The project reader finds cameras through the device list panel's lookups,
    // and opens them under the panel's ids.
    bool panelFindsCameras()
    {
        // Waits for each camera in turn and leaves a negative id for one that does not turn up, so
        // the result is true only when both are listed.
        QDevListWidget* pPanel = central()->devListWidget();
        m_lVirtual = PanelCamera::waitForVirtual(pPanel);
        m_lFake = PanelCamera::waitForId(pPanel, QLatin1String(kFakeSerial));
        return m_lVirtual >= 0 && m_lFake >= 0;
    }
    static QString virtualSerial() { return PanelCamera::virtualSerial(); }
    static QByteArray record(const QString& strSerial, const QString& strXml)
    {
        // Each record starts with the first separator, then come the serial, the second separator
        // and the XML. Nothing ends a record but the next one's first separator or the end of the
        // file.
        return (
            YVSFeatureImExThread::kBagSeparatorFirst + strSerial + YVSFeatureImExThread::kBagSeparatorSecond + strXml)
            .toUtf8();
    }

    // A project load shows the values that differ from the camera's; the user imports them.
    static void acceptComparisons()
    {
        // Captures nothing, so the handler may stay in place after this function returns;
        // cleanup() removes it. Requests other than the comparison dialog get an empty answer.
        ZYQCustom::Test::setHandler([](const ZYQCustom::Test::Request& request) -> QVariant {
            if (request.kind == ZYQCustom::Test::Exec && qobject_cast<YVSFeatureDiff*>(request.widget.data()))
                return 1;
            return QVariant();
        });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid() && m_files.isValid());
        QDir().mkpath(YVSInterface::programDataPath());
        QString why;
        // The namespace is set before the start, because the process is launched inside it. It
        // runs until cleanupTestCase().
        m_fake.setNamespace(m_pair.camera(), NetnsPair::kCameraAddress);
        QVERIFY2(m_fake.start(QLatin1String(kFakeSerial), &m_fakeInfo, &why), qPrintable(why));
    }
    void init()
    {
        // The log and the current project path are kept for the whole process, so one test's
        // values would otherwise show up in the next.
        ZYQCustom::Test::clearLog();
        COMMONINTERFACE::SetProjectFilePath(QString());
    }
    void cleanup()
    {
        closeAll();
        ZYQCustom::Test::clearHandler();
        m_window.reset();
        // The next test's window would read these entries during its set-up and start with a list
        // that is not empty.
        QFile::remove(QYvsMainWindow::recentFilePath());
    }
    void cleanupTestCase()
    {
        // The fake camera runs inside the pair's namespace, so it is stopped before the pair is
        // destroyed.
        m_fake.stop();
        m_pair.destroy();
    }

    void writerSavesARecordPerOpenCamera()
    {
        build();
        open(m_lVirtual);
        open(m_lFake);
        // The fake camera's event selector starts outside its document.
        QVERIFY(taskOf(m_lFake)->GetNodeAccess().setEnum(QStringLiteral("EventSelector"), 0x9000));
        const QString strPath = file(QStringLiteral("two.ycfg"));
        // Old content proves that the save replaces the file instead of adding to it; the check
        // for a leading separator would fail if any of it remained.
        writeFile(strPath, "an older project");
        QVERIFY(central()->WriteProjectFile(strPath));
        const QString strText = QString::fromUtf8(readAll(strPath));
        QVERIFY(strText.startsWith(YVSFeatureImExThread::kBagSeparatorFirst));
        QStringList records = strText.split(YVSFeatureImExThread::kBagSeparatorFirst);
        // Two records split into three pieces, since the text before the first separator is an
        // empty piece of its own. That piece is taken off before the loop.
        QCOMPARE(records.size(), 3);
        QVERIFY(records.takeFirst().isEmpty());
        QStringList serials;
        for (const QString& strRecord : records) {
            const QStringList fields = strRecord.split(YVSFeatureImExThread::kBagSeparatorSecond);
            QCOMPARE(fields.size(), 2);
            serials << fields.at(0);
            QVERIFY(fields.at(1).trimmed().startsWith(QStringLiteral("<?xml"))
                || fields.at(1).contains(QStringLiteral("<FeaturesFile")));
            // Nothing may follow the closing tag, as the next record's separator comes directly
            // after it.
            QVERIFY(fields.at(1).endsWith(QStringLiteral("</FeaturesFile>")));
        }
        // The order of the records in the file is not fixed here, so both lists are sorted before
        // they are compared.
        serials.sort();
        QStringList expected{QLatin1String(kFakeSerial), virtualSerial()};
        expected.sort();
        QCOMPARE(serials, expected);
        // No temporary file stays beside it.
        QCOMPARE(QDir(m_files.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("two.ycfg")});
    }

    void grabbingCamerasAreLeftOutAndAFailedSaveKeepsTheOldFile()
    {
        build();
        open(m_lVirtual);
        // Brings the camera from state 1 to 2. It is the only one open, so leaving out grabbing
        // cameras leaves nothing to save.
        central()->OnToolBarBtnClicked(39, m_lVirtual);
        QTRY_COMPARE(stateOf(m_lVirtual), 2);
        QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());
        const QString strPath = file(QStringLiteral("old.ycfg"));
        writeFile(strPath, "an older project");
        // With no record to write the save reports failure, and it must do so without having
        // touched the file.
        QVERIFY(!central()->WriteProjectFile(strPath));
        QCOMPARE(readAll(strPath), QByteArray("an older project"));

        // Through the main window: the message, and the current path is gone.
        COMMONINTERFACE::SetProjectFilePath(strPath);
        m_window->SaveProject();
        QCOMPARE(boxTexts(), QStringList{QStringLiteral("Saving the project file failed.")});
        QVERIFY(COMMONINTERFACE::GetProjectFilePath().isEmpty());
        QCOMPARE(readAll(strPath), QByteArray("an older project"));
    }

    void saveAsAsksAndListsTheFile()
    {
        build();
        open(m_lVirtual);
        const QString strPath = file(QStringLiteral("saved as.ycfg"));
        QString strFilter;
        ZYQCustom::Test::setHandler([&](const ZYQCustom::Test::Request& request) -> QVariant {
            if (request.kind != ZYQCustom::Test::SaveFile)
                return QVariant();
            strFilter = request.filter;
            // Qt's file dialogs return forward slashes, while the program keeps native separators;
            // the comparison with strPath below covers the conversion.
            return QDir::fromNativeSeparators(strPath);
        });
        m_window->SaveProjectAs();
        QCOMPARE(strFilter, QStringLiteral("project file(*.ycfg)"));
        QCOMPARE(COMMONINTERFACE::GetProjectFilePath(), strPath);
        QCOMPARE(m_window->recentFiles(), QStringList{strPath});
        // The check mark in the recent menu shows which project is the current one.
        QVERIFY(m_window->recentAction(strPath)->isChecked());
        // With an empty XML text record() gives just the head of a record, both separators with
        // the serial between them, so the document itself is not compared.
        QVERIFY(readAll(strPath).startsWith(record(virtualSerial(), QString())));
        // Saved again to the current path without asking.
        ZYQCustom::Test::clearLog();
        m_window->SaveProject();
        for (const ZYQCustom::Test::Request& request : ZYQCustom::Test::log())
            QVERIFY(request.kind != ZYQCustom::Test::SaveFile);
    }

    void readerResults_data()
    {
        // Result 0 stands for a file that holds no record or a malformed one, 1 for a well-formed
        // file with serials that no camera has, and 2 for one whose cameras were all found.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("notFound");
        QTest::newRow("whitespace only") << QByteArray(" \r\n\t \r\n") << 0 << QStringList();
        QTest::newRow("empty") << QByteArray() << 0 << QStringList();
        QTest::newRow("no record separator") << QByteArray("SN1\r\n<FeaturesFile/>") << 0 << QStringList();
        // The blanks around the second serial are expected to be trimmed: " NOSUCH2 " is reported
        // as "NOSUCH2".
        QTest::newRow("unknown serials, reading goes on")
            << (record(QStringLiteral("NOSUCH1"), QStringLiteral("<FeaturesFile/>"))
                   + record(QStringLiteral(" NOSUCH2 "), QStringLiteral("<FeaturesFile/>")))
            << 1 << QStringList{QStringLiteral("NOSUCH1"), QStringLiteral("NOSUCH2")};
        // Records are handled one after the other. The first is already looked up and reported
        // when the second turns out malformed, so its serial stays in the list although the result
        // is 0.
        QTest::newRow("second record without field separator")
            << (record(QStringLiteral("NOSUCH1"), QStringLiteral("<FeaturesFile/>"))
                   + (YVSFeatureImExThread::kBagSeparatorFirst + QStringLiteral("NOSUCH2")).toUtf8())
            << 0 << QStringList{QStringLiteral("NOSUCH1")};
        // Two separators split the record into three fields instead of two. It is rejected before
        // its serial is looked up, so nothing is reported as not found.
        QTest::newRow("two field separators") << record(
            QStringLiteral("NOSUCH1"), QStringLiteral("<FeaturesFile/>") + YVSFeatureImExThread::kBagSeparatorSecond)
                                              << 0 << QStringList();
    }
    void readerResults()
    {
        QFETCH(QByteArray, content);
        // No row names a real camera, so there is no need to wait for the panel to list any.
        build(false);
        const QString strPath = file(QStringLiteral("read.ycfg"));
        writeFile(strPath, content);
        QStringList notFound;
        QTEST(central()->ReadProjectFile(strPath, notFound), "result");
        QTEST(notFound, "notFound");
        QStringList none;
        // A file that cannot be opened gives the same result as one without records.
        QCOMPARE(central()->ReadProjectFile(file(QStringLiteral("missing.ycfg")), none), 0);
    }

    void readingReopensTheCamerasWithTheirFeatures()
    {
        build();
        QVERIFY2(panelFindsCameras(), "the device list panel finds the cameras by serial number");
        open(m_lVirtual);
        open(m_lFake);
        // This value has no entry in the camera's document. Saving and reading back must cope with
        // it, and the result must still be 2.
        QVERIFY(taskOf(m_lFake)->GetNodeAccess().setEnum(QStringLiteral("EventSelector"), 0x9000));
        QVERIFY(taskOf(m_lVirtual)->GetNodeAccess().setFloat(QStringLiteral("ExposureTime"), 12345.0f));
        const QString strPath = file(QStringLiteral("reopen.ycfg"));
        QVERIFY(central()->WriteProjectFile(strPath));
        // Changed after the save, so the 12345 found at the end can only have come from the
        // project file.
        QVERIFY(taskOf(m_lVirtual)->GetNodeAccess().setFloat(QStringLiteral("ExposureTime"), 2000.0f));
        closeAll();
        // Set before the read, because the comparison dialog comes up while ReadProjectFile()
        // runs.
        acceptComparisons();
        QStringList notFound;
        QCOMPARE(central()->ReadProjectFile(strPath, notFound), 2);
        QVERIFY(notFound.isEmpty());
        // Compared without a wait: the cameras must already be open when the read returns.
        QCOMPARE(stateOf(m_lVirtual), 1);
        QCOMPARE(stateOf(m_lFake), 1);
        _YVCC_FLOATVALUE_T value{};
        QVERIFY(taskOf(m_lVirtual)->GetNodeAccess().getFloat(QStringLiteral("ExposureTime"), &value));
        QCOMPARE(qRound(value.fCurValue), 12345);
    }

    void readingClosesCamerasOutsideTheProject()
    {
        build();
        QVERIFY2(panelFindsCameras(), "the device list panel finds the cameras by serial number");
        open(m_lVirtual);
        const QString strPath = file(QStringLiteral("virtual.ycfg"));
        QVERIFY(central()->WriteProjectFile(strPath));
        // Opened after the save, so the project knows only the virtual camera and the read has to
        // close this one.
        open(m_lFake);
        QStringList notFound;
        QCOMPARE(central()->ReadProjectFile(strPath, notFound), 2);
        // Closing goes on after the read has returned, so it is awaited, while the project's own
        // camera is checked at once.
        QTRY_VERIFY_WITH_TIMEOUT(!taskOf(m_lFake), 20000);
        QCOMPARE(stateOf(m_lVirtual), 1);
        QCOMPARE(COMMONINTERFACE::GetCurrentCameraId(), int(m_lVirtual));
    }

    void failedImportsCloseTheCamerasAsLost()
    {
        build();
        QVERIFY2(panelFindsCameras(), "the device list panel finds the cameras by serial number");
        const QString strPath = file(QStringLiteral("broken.ycfg"));
        // The first record names a real camera but carries no usable document; the second names a
        // camera that does not exist.
        writeFile(strPath,
            record(virtualSerial(), QStringLiteral("not a features document"))
                + record(QStringLiteral("NOSUCH1"), QStringLiteral("<FeaturesFile/>")));
        QStringList notFound;
        // The result 1 comes from the unknown serial. A failed import is not reported through the
        // result or the list; it shows only in the camera being closed.
        QCOMPARE(central()->ReadProjectFile(strPath, notFound), 1);
        QCOMPARE(notFound, QStringList{QStringLiteral("NOSUCH1")});
        QTRY_VERIFY_WITH_TIMEOUT(!taskOf(m_lVirtual), 20000);
        // Handled as lost, the camera left the list; the next scan brings it back under its id.
        QDevListWidget* pPanel = central()->devListWidget();
        pPanel->refreshDevices();
        QTRY_VERIFY_WITH_TIMEOUT(pPanel->findCameraId(2, virtualSerial()) == m_lVirtual, 20000);
        // A second record without field separator stops after the first camera opened, which stays.
        open(m_lVirtual);
        // Replaces the broken file with a good one, so that the malformed record added below is
        // its only defect.
        QVERIFY(central()->WriteProjectFile(strPath));
        closeAll();
        writeFile(
            strPath, readAll(strPath) + (YVSFeatureImExThread::kBagSeparatorFirst + QStringLiteral("X")).toUtf8());
        QCOMPARE(central()->ReadProjectFile(strPath, notFound), 0);
        // The result 0 does not undo the work on the first record: its camera opens and stays
        // open.
        QTRY_COMPARE_WITH_TIMEOUT(stateOf(m_lVirtual), 1, 20000);
    }

    void refusedValuesKeepTheCameraAndAreNamed()
    {
        build();
        open(m_lVirtual);
        const QString strPath = file(QStringLiteral("refused.ycfg"));
        QVERIFY(central()->WriteProjectFile(strPath));
        // The file holds one record, so everything after its field separator is the XML.
        QString strXml = QString::fromUtf8(readAll(strPath)).section(YVSFeatureImExThread::kBagSeparatorSecond, 1);
        // The lazy match runs from the feature's name to the nearest value after it, across line
        // breaks. The two groups keep the text on both sides, so <Value>5000</Value> becomes
        // <Value>abc</Value> and the rest of the document stays valid.
        const QRegularExpression exposure(QStringLiteral("(<Name>ExposureTime</Name>.*?<Value>)[^<]*(</Value>)"),
            QRegularExpression::DotMatchesEverythingOption);
        // Without a match the replacement would do nothing, and the import would succeed for the
        // wrong reason.
        QVERIFY(strXml.contains(exposure));
        strXml.replace(exposure, QStringLiteral("\\1abc\\2"));
        YVSFeatureTree* pTree = YVSMainFeatureWidget::instance()->featureTree(m_lVirtual);
        // Connected before the load starts, so the end signal cannot be missed.
        QSignalSpy ended(pTree, &YVSFeatureTree::SigEndImportFeature);
        acceptComparisons();
        pTree->loadFeatures(true, strXml);
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 20000);
        QCOMPARE(ended.at(0).at(0).toBool(), false);
        QCOMPARE(pTree->lastCheckCode(), YVSFeatureImExThread::kParamError);
        QCOMPARE(pTree->lastFailedFeatures(), QStringList{QStringLiteral("ExposureTime")});
        // Declared before the receiver and so destroyed after it: the connection ends while the
        // list that the lambda writes to still exists.
        QList<QPair<int, QString>> lines;
        QObject receiver; // the connection ends with this test
        connect(QFunction::GetInstance(), &QFunction::SigShowMessage, &receiver,
            [&](int nLevel, const QString&, const QString& strText) { lines << qMakePair(nLevel, strText); });
        // Called directly with the failed result, to check the message that the window makes from
        // the tree's list of refused features.
        central()->OnEndFeatureImport(false, m_lVirtual);
        QTRY_VERIFY(!lines.isEmpty());
        QCOMPARE(lines.first(), qMakePair(1, QStringLiteral("The camera refused these features: ExposureTime")));
        // Unlike a document that cannot be read at all, single refused values leave the camera
        // open.
        QCOMPARE(stateOf(m_lVirtual), 1);
    }

    void sixthProjectPushesOutTheLast()
    {
        build(false);
        QStringList paths;
        // Each file names an unknown serial, so each open shows the not-found box and still counts
        // as opened for the recent list.
        for (int i = 1; i <= 6; ++i) {
            paths << file(QStringLiteral("p%1.ycfg").arg(i));
            writeFile(paths.last(), record(QStringLiteral("NOSUCH%1").arg(i), QStringLiteral("<FeaturesFile/>")));
            QVERIFY(m_window->OpenProject(paths.last()));
        }
        QCOMPARE(boxTexts().count(QStringLiteral(
                     "Failed to find the device that matches the project file.Possible version mismatch.")),
            6);
        // Newest first and five at most: paths[5] is p6.ycfg at the top, and paths[0], p1.ycfg,
        // has dropped out.
        const QStringList expected{paths[5], paths[4], paths[3], paths[2], paths[1]};
        QCOMPARE(m_window->recentFiles(), expected);
        QStringList menu;
        for (QAction* pAction : m_window->recentMenu()->actions())
            menu << pAction->text();
        QCOMPARE(menu, expected);
        // A result 1 leaves the current project as it was.
        QVERIFY(COMMONINTERFACE::GetProjectFilePath().isEmpty());
        // An entry whose file is gone leaves the menu and the file at once.
        QFile::remove(paths[3]);
        m_window->OnRecentFileTriggered(m_window->recentAction(paths[3]));
        QVERIFY(!m_window->recentFiles().contains(paths[3]));
        const QStringList kept{paths[5], paths[4], paths[2], paths[1]};
        // The file has the menu's order, one path per line, and the last line ends in CR LF too.
        QCOMPARE(QString::fromUtf8(readAll(QYvsMainWindow::recentFilePath())),
            kept.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        // Kept across a restart.
        m_window.reset();
        build(false);
        QCOMPARE(m_window->recentFiles(), kept);
    }

    void recentFileLines_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("entries");
        // An empty line ends the list, so the path after it is not read.
        QTest::newRow("empty second line")
            << QByteArray("/a/one.ycfg\r\n\r\n/a/two.ycfg\r\n") << QStringList{"/a/one.ycfg"};
        // Five entries are kept. Once the list is full, each further line takes the last place, so
        // /5 gives way to /6 and /6 to /7.
        QTest::newRow("seven lines") << QByteArray("/1\r\n/2\r\n/3\r\n/4\r\n/5\r\n/6\r\n/7\r\n")
                                     << QStringList{"/1", "/2", "/3", "/4", "/7"};
        // A repeated path is listed once, and the last line counts without a line end.
        QTest::newRow("repeated line") << QByteArray("/1\r\n/1\r\n/2") << QStringList{"/1", "/2"};
        QTest::newRow("UTF-8") << QByteArray("/\xe9\xa1\xb9\xe7\x9b\xae.ycfg\r\n")
                               << QStringList{QStringLiteral("/项目.ycfg")};
    }
    void recentFileLines()
    {
        QFETCH(QByteArray, content);
        // Written before build(), since the window reads the file during its set-up.
        writeFile(QYvsMainWindow::recentFilePath(), content);
        build(false);
        QTEST(m_window->recentFiles(), "entries");
    }

    void failedSetUpKeepsRecentFile()
    {
        writeFile(QYvsMainWindow::recentFilePath(), "/kept.ycfg\r\n");
        {
            // Its list is empty because nothing was read. Writing that list out on destruction
            // would wipe the user's entries.
            QYvsMainWindow window; // never set up: no menus, nothing read
        }
        QCOMPARE(readAll(QYvsMainWindow::recentFilePath()), QByteArray("/kept.ycfg\r\n"));
    }

    // The list is written whole or not at all: a write that fails part-way keeps the old one.
    void recentFileWrittenWholeOrNotAtAll()
    {
        writeFile(QYvsMainWindow::recentFilePath(), "/kept.ycfg\r\n");
        build(false);
        const QString strPath = file(QStringLiteral("a project with a long enough name.ycfg"));
        // Written while the size limit is still the normal one; only the write of the recent list
        // is meant to fail.
        writeFile(strPath, record(QStringLiteral("NOSUCH1"), QStringLiteral("<FeaturesFile/>")));
        rlimit saved{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        // The default action of SIGXFSZ ends the process. With the signal ignored, a write beyond
        // the limit fails with an error that the program can handle.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Only the soft limit is lowered, so it can be raised again afterwards. The old list takes
        // 12 bytes and would fit; the new one does not, as the project's file name alone has 38
        // characters.
        small.rlim_cur = 24; // less than the new list
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        m_window->OpenProject(strPath);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        // Limit and signal handler are put back before the checks, because a failed check leaves
        // the function at once.
        std::signal(SIGXFSZ, oldHandler);
        // The list in memory has the new project although the file on disk does not.
        QVERIFY(m_window->recentFiles().contains(strPath));
        QCOMPARE(readAll(QYvsMainWindow::recentFilePath()), QByteArray("/kept.ycfg\r\n"));
    }

    void commandLine()
    {
        build(false);
        const QString strUpper = file(QStringLiteral("upper.YCFG"));
        const QString strLower = file(QStringLiteral("lower.ycfg"));
        writeFile(strUpper, record(QStringLiteral("NOSUCH1"), QStringLiteral("<FeaturesFile/>")));
        writeFile(strLower, record(QStringLiteral("NOSUCH1"), QStringLiteral("<FeaturesFile/>")));
        QByteArray program("TQLV");
        // The project names an unknown serial, so opening it would bring up the not-found box.
        // That no box appears shows that this argument is not taken as a project.
        QByteArray upper = (QStringLiteral("  ") + strUpper).toLocal8Bit();
        // argv wants writable characters, so the texts live in named byte arrays that outlast the
        // call.
        char* argvUpper[] = {program.data(), upper.data()};
        m_window->SetMainFunctionInput(2, argvUpper);
        QVERIFY(boxTexts().isEmpty());
        QByteArray ycfg("/YCFG");
        QByteArray lower = strLower.toLocal8Bit();
        // After the switch the path is taken as a project, and the single box is the not-found
        // message for its serial.
        char* argvSwitch[] = {program.data(), ycfg.data(), lower.data()};
        m_window->SetMainFunctionInput(3, argvSwitch);
        QCOMPARE(boxTexts().size(), 1);
        QVERIFY(m_window->recentFiles().contains(strLower));
        // Unknown switches and other counts do nothing.
        QByteArray other("/xyz");
        char* argvOther[] = {program.data(), other.data(), lower.data()};
        m_window->SetMainFunctionInput(3, argvOther);
        // The same array with a count of 1: only the count tells how many arguments are looked at.
        m_window->SetMainFunctionInput(1, argvOther);
        QCOMPARE(boxTexts().size(), 1);

        // build(false) left both ids at -1, and the last check needs the virtual camera's id. The
        // panel must also list the camera before it can be opened by its serial.
        QVERIFY2(panelFindsCameras(), "the device list panel finds the cameras by serial number");
        QByteArray sn("/sn");
        QByteArray serial("TQVC00001");
        char* argvSerial[] = {program.data(), sn.data(), serial.data()};
        m_window->SetMainFunctionInput(3, argvSerial);
        // Opening by serial goes through the operate thread like any other, so the state is
        // awaited.
        QTRY_COMPARE_WITH_TIMEOUT(stateOf(m_lVirtual), 1, 20000);
    }
};

NETNS_PAIR_TEST_MAIN(tst_ProjectFiles)
#include "tst_ProjectFiles.moc"
