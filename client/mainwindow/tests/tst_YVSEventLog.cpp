// The event log and the event monitor windows, fed by the virtual camera's device events.
#include "NetnsProcess.h"
#include "PanelCamera.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QYvsCentralWindow.h"
#include "ShownText.h"
#include "StructDeviceInfo.h"
#include "TestRoot.h"
#include "VirtualCameraSide.h"
#include "YVCameraControl.h"
#include "YVSEventLogModel.h"
#include "YVSEventLogTableView.h"
#include "YVSEventLogWidget.h"
#include "ZYQCustom.h"
#include "YVSInterface.h"
#include "YVSOperateCameraThread.h"
#include "ZYQCustomCheckBox.h"
#include "ZYQCustomFolderSelectWidget.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomTest.h"

#include <QFile>
#include <QRegularExpression>
#include <QTimer>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTest>
#include <QSignalSpy>

#include <cstring>
#include <memory>

namespace {

// A missing file and an empty one both read as empty, so the isEmpty() checks accept either.
QByteArray readAll(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The record starts zeroed and at most size - 1 characters are copied, so even a cut name stays
// terminated. The timestamp is split in two: 0x1234567890AB becomes high 0x1234 and low
// 0x567890AB.
YV_EVENT_INFO eventRecord(const char* name, uint16_t id, uint16_t channel, quint64 timestamp)
{
    YV_EVENT_INFO st{};
    std::strncpy(st.EventName, name, sizeof st.EventName - 1);
    st.nEventID = id;
    st.nStreamChannel = channel;
    st.nTimestampHigh = quint32(timestamp >> 32);
    st.nTimestampLow = quint32(timestamp);
    return st;
}

} // namespace

// Tests the event log from its parts up to the whole client: text formatting, the row model and
// the table view alone, then one window per camera id, fed by hand-made records or by a virtual
// camera. Records pass from the window to the view, where they wait until a flush moves them into
// the model. Camera registry and virtual camera are shared by all tests, so cleanup() closes the
// ids used here and a test switches off the notifications it turned on.
class tst_YVSEventLog : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    std::unique_ptr<QWidget> m_parent;
    VirtualCameraSide m_side;

    QCameraTaskManager* registry() { return QCameraTaskManager::GetInstance(); }
    // An open virtual camera under that id.
    QCameraTask* openCamera(int nCameraId)
    {
        // Null is returned when the registry takes no entry or when connecting fails. In the
        // second case the entry stays registered until cleanup() removes it.
        QCameraBasicTask* pEntry = registry()->AddCameraTask(nCameraId);
        if (!pEntry)
            return nullptr;
        StructDeviceInfo st;
        st.stDevInfo = m_side.info();
        pEntry->SetDeviceInfo(nCameraId, st);
        return pEntry->_ConnectCamera(0) == 0 ? pEntry->GetCameraTask() : nullptr;
    }
    void closeCamera(int nCameraId)
    {
        // Disconnecting comes first because it needs the entry that the next call removes. An id
        // that was never added skips it, which happens regularly as cleanup() passes all four ids.
        if (QCameraBasicTask* pEntry = registry()->FindCameraTask(nCameraId))
            pEntry->_DisConnectCamera();
        registry()->RemoveCameraTask(nCameraId);
    }
    void notify(unsigned nEventId, bool bOn)
    {
        // The selector has to be set first: EventNotification applies to the event selected at
        // that moment.
        QVERIFY(m_side.setEnum("EventSelector", nEventId));
        QVERIFY(m_side.setEnum("EventNotification", bOn ? 1 : 0));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // The default log files lie in this folder, and opening a file for writing does not create
        // missing folders.
        QDir().mkpath(YVSInterface::userDataPath());
        QVERIFY(m_side.open());
        YVSEventLogWidget::installEventHandler(true);
    }
    void init()
    {
        m_parent = std::make_unique<QWidget>();
        // Installed again for each test, the first time on top of the call in initTestCase(), so a
        // repeated installation has to be accepted.
        YVSEventLogWidget::installEventHandler(true);
    }
    void cleanup()
    {
        // A handler may hold references to a test's local variables, as in
        // choosingAFileOnlyRecordsItsName(), and must not outlive that test.
        ZYQCustom::Test::clearHandler();
        m_parent.reset();
        // These are the ids the tests register themselves; a test that uses another one has to add
        // it here.
        for (int id : {3, 4, 5, 6})
            closeCamera(id);
    }
    void cleanupTestCase() { YVSEventLogWidget::installEventHandler(false); }

    void prefixCountsMillisecondsWithinTheHour_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("zero") << qint64(0) << "0000.000";
        QTest::newRow("5 ms") << qint64(5) << "0000.005";
        QTest::newRow("two digits") << qint64(42) << "0000.042";
        QTest::newRow("1.5 s") << qint64(1500) << "0001.500";
        QTest::newRow("12345 ms") << qint64(12345) << "0012.345";
        QTest::newRow("last of the hour") << qint64(3599999) << "3599.999";
        // Only the time within the hour is shown, so the count starts again at zero.
        QTest::newRow("full hour") << qint64(3600000) << "0000.000";
        // 61 minutes and 1.5 s are 3661500 ms; less one hour that leaves 61500 ms, shown as 61
        // seconds and 500 milliseconds.
        QTest::newRow("61 min 1.5 s") << qint64(61 * 60000 + 1500) << "0061.500";
    }
    void prefixCountsMillisecondsWithinTheHour()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, prefix);
        QCOMPARE(YVSEventLogTableView::timePrefix(ms), prefix);
    }

    void eventLineFormatsNameIdChannelAndTimestamp()
    {
        // The ID and the timestamp are written in upper-case hexadecimal. The timestamp needs more
        // than 32 bits, so the line is right only when both halves are joined.
        const YV_EVENT_INFO st = eventRecord("FrameStart", 0x9002, 3, 0x1234567890ABull);
        QCOMPARE(
            YVSEventLogWidget::eventLine(st), QStringLiteral("FrameStart[ID:9002] ChannelID:3 Timestamp:1234567890AB"));
    }

    void windowIsCreatedHiddenOnlyWithAParent()
    {
        QVERIFY(!YVSEventLogWidget::getInstance(3, m_parent.get())); // not in the registry
        QVERIFY(registry()->AddCameraTask(3));
        // A registered camera is not enough to create a window; a parent is needed too.
        QVERIFY(!YVSEventLogWidget::getInstance(3, nullptr));
        YVSEventLogWidget* pWindow = YVSEventLogWidget::getInstance(3, m_parent.get());
        QVERIFY(pWindow);
        QVERIFY(!pWindow->isVisible());
        // Once the window exists, a null parent simply looks it up. The other tests use this form
        // to ask whether a window is there.
        QCOMPARE(YVSEventLogWidget::getInstance(3, nullptr), pWindow);
        QCOMPARE(pWindow->pathField()->text(), YVSInterface::userDataPath() + QStringLiteral("/EventLog_3.txt"));
        QVERIFY(!pWindow->logBox()->isChecked());
        QVERIFY(!pWindow->autoSaveBox()->isChecked());
        QCOMPARE(pWindow->size(), QSize(854, 550));
        // "Clear Log" stands whole on its button and reads on it.
        QPushButton* pClear = nullptr;
        for (QPushButton* pButton : pWindow->findChildren<QPushButton*>())
            if (pButton->text() == QStringLiteral("Clear Log"))
                pClear = pButton;
        QVERIFY(pClear);
        // The window has not been shown yet, so the style is applied by hand; font and padding
        // would otherwise not be final when the text is measured.
        pClear->ensurePolished();
        QStyleOptionButton option;
        option.initFrom(pClear);
        const QRect contents = pClear->style()->subElementRect(QStyle::SE_PushButtonContents, &option, pClear);
        // The text has to fit the contents rectangle, which is what the style leaves of the button
        // after frame and padding. The message gives both widths and the font for a failure on
        // another machine.
        QVERIFY2(pClear->fontMetrics().horizontalAdvance(pClear->text()) <= contents.width(),
            qPrintable(QStringLiteral("%1 in %2 (%3, %4 px)").arg(pClear->fontMetrics().horizontalAdvance(pClear->text())).arg(contents.width()).arg(pClear->font().family()).arg(pClear->font().pixelSize())));
        QVERIFY(ZYQCustom::contrastRatio(pClear->palette().color(QPalette::ButtonText), QColor("#3a3a3e"))
            >= ZYQCustom::kReadableContrast);
        // Auto-save greys out the path field and back.
        pWindow->autoSaveBox()->click();
        QVERIFY(!pWindow->pathField()->isEnabled());
        pWindow->autoSaveBox()->click();
        QVERIFY(pWindow->pathField()->isEnabled());
        YVSEventLogWidget::removeInstance(3);
        QVERIFY(!YVSEventLogWidget::getInstance(3, nullptr));
    }

    void cameraEventsReachTheTableAndTheFile()
    {
        QCameraTask* pTask = openCamera(3);
        QVERIFY(pTask);
        YVSEventLogWidget* pWindow = YVSEventLogWidget::getInstance(3, m_parent.get());
        QVERIFY(pWindow);
        const QString strFile = pWindow->pathField()->text();
        // Earlier content would stand before the new line, since auto-save appends, and the
        // startsWith() check at the end would fail.
        QFile::remove(strFile);
        pWindow->logBox()->click();
        pWindow->autoSaveBox()->click();
        QVERIFY(pWindow->logView()->flushTimer()->isActive());
        // Switched on before grabbing starts, because the start itself raises this event and it
        // would be missed otherwise.
        notify(0x9000, true);
        QCOMPARE(pTask->StartGrabbing(), 0);
        YVSEventLogModel* pModel = pWindow->logView()->logModel();
        QTRY_VERIFY_WITH_TIMEOUT(pModel->rowCount() >= 1, 10000);
        pTask->StopGrabbing();
        // The virtual camera is shared, so the notification is switched off for the tests that
        // follow.
        notify(0x9000, false);

        const QString strContent = pModel->index(0, 1).data().toString();
        QVERIFY2(QRegularExpression(QStringLiteral("^AcquisitionStart\\[ID:9000\\] ChannelID:0 Timestamp:[0-9A-F]+$"))
                     .match(strContent)
                     .hasMatch(),
            qPrintable(strContent));
        const QString strPrefix = pModel->index(0, 0).data().toString();
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}\\.\\d{3}$")).match(strPrefix).hasMatch());
        QCOMPARE(pModel->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Timestamp"));
        QCOMPARE(pModel->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Content"));
        // The file line: prefix and line without a blank, ended by CR LF.
        const QByteArray bytes = readAll(strFile);
        // Only the beginning is compared, so further events may follow the first line.
        QVERIFY(bytes.startsWith((strPrefix + strContent + QStringLiteral("\r\n")).toUtf8()));
    }

    void loggingOffDropsEventsEvenWithAutoSave()
    {
        // Registered but not connected: the records are handed in directly, so no camera event can
        // disturb the counts.
        QVERIFY(registry()->AddCameraTask(4));
        YVSEventLogWidget* pWindow = YVSEventLogWidget::getInstance(4, m_parent.get());
        const QString strFile = pWindow->pathField()->text();
        QFile::remove(strFile);
        pWindow->autoSaveBox()->click();
        const YV_EVENT_INFO st = eventRecord("AcquisitionStart", 0x9000, 0, 1);
        pWindow->addEventLog(&st);
        // A null record has to be accepted without effect.
        pWindow->addEventLog(nullptr);
        // Without this flush an empty table would prove nothing, as a logged line could still be
        // waiting for the timer.
        pWindow->logView()->flushPending();
        QCOMPARE(pWindow->logView()->logModel()->rowCount(), 0);
        QVERIFY(readAll(strFile).isEmpty());
        // Switched on, the same record is logged; switched off again, the pending line shows at once.
        pWindow->logBox()->click();
        pWindow->addEventLog(&st);
        // Switching off flushes what is pending, so the row is there without a flushPending()
        // call.
        pWindow->logBox()->click();
        QCOMPARE(pWindow->logView()->logModel()->rowCount(), 1);
        QVERIFY(readAll(strFile).endsWith("AcquisitionStart[ID:9000] ChannelID:0 Timestamp:1\r\n"));
    }

    void tableKeepsFortyThousandRowsThenTheNewestTwentyThousand()
    {
        YVSEventLogModel model;
        QList<YVSEventLogEntry> rows;
        for (int i = 0; i < 40000; ++i)
            rows << YVSEventLogEntry(QString(), QString::number(i));
        model.appendRows(rows);
        QCOMPARE(model.rowCount(), 40000);
        // Set up after the first 40000 rows, so it counts only what the extra row causes: one
        // reset for the whole trim.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.appendRows({YVSEventLogEntry(QString(), QStringLiteral("40000"))});
        QCOMPARE(resets.count(), 1);
        QCOMPARE(model.rowCount(), 20000);
        // Values 0 to 40000 make 40001 rows. The newest 20000 run from 20001 to 40000, so row
        // 19999 holds 40000.
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("20001"));
        QCOMPARE(model.index(19999, 1).data().toString(), QStringLiteral("40000"));
        QVERIFY(!model.index(0, 0).data(Qt::EditRole).isValid());
        QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
    }

    void autoSaveOffAndOnAppendsToTheSameFile()
    {
        YVSEventLogTableView view;
        const QString strFile = m_root.filePath(QStringLiteral("events.txt"));
        {
            // The inner block closes this file before the view opens it, so "earlier" is on disk
            // by then.
            QFile file(strFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("earlier\r\n");
        }
        view.setSaveFile(strFile);
        // Naming a file does not open it; auto-save does.
        QVERIFY(!view.isFileOpen());
        view.setAutoSave(true);
        QVERIFY(view.isFileOpen());
        view.appendLog(QStringLiteral("one"));
        view.setAutoSave(false);
        view.appendLog(QStringLiteral("unsaved"));
        view.setAutoSave(true);
        view.appendLog(QStringLiteral("two"));
        const QList<QByteArray> lines = readAll(strFile).split('\n');
        // Three lines ending in CR LF split into four parts, the last one empty. The line added
        // while auto-save was off would make a fifth, and overwriting on reopening would lose the
        // first ones. Reading while the view still has the file open also requires each line to be
        // written out at once.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(0), QByteArray("earlier\r"));
        QVERIFY(lines.at(1).endsWith("one\r"));
        QVERIFY(lines.at(2).endsWith("two\r"));
        // A new name while auto-save is on switches files at once.
        const QString strOther = m_root.filePath(QStringLiteral("other.txt"));
        view.setSaveFile(strOther);
        view.appendLog(QStringLiteral("three"));
        QVERIFY(readAll(strOther).endsWith("three\r\n"));
    }

    void clearingKeepsPendingLines()
    {
        QVERIFY(registry()->AddCameraTask(5));
        YVSEventLogWidget* pWindow = YVSEventLogWidget::getInstance(5, m_parent.get());
        YVSEventLogTableView* pView = pWindow->logView();
        // Lines go straight to the view here, past the window's logging switch, which stays off.
        pView->appendLog(QStringLiteral("shown"));
        pView->flushPending();
        pView->appendLog(QStringLiteral("pending"));
        // Declined: the table stays.
        ZYQCustom::Test::pushAnswer(0);
        // The answer has to be queued before the click, because the button asks for confirmation
        // while the click is handled.
        pWindow->clearButton()->click();
        QCOMPARE(pView->logModel()->rowCount(), 1);
        ZYQCustom::Test::pushAnswer(1);
        pWindow->clearButton()->click();
        QCOMPARE(pView->logModel()->rowCount(), 0);
        // Clearing removed the shown row only; the waiting line enters the table with the next
        // flush.
        pView->flushPending();
        QCOMPARE(pView->logModel()->rowCount(), 1);
        QCOMPARE(pView->logModel()->index(0, 1).data().toString(), QStringLiteral("pending"));
    }

    void choosingAFileOnlyRecordsItsName()
    {
        QVERIFY(registry()->AddCameraTask(5));
        YVSEventLogWidget* pWindow = YVSEventLogWidget::getInstance(5, m_parent.get());
        const QString strFile = m_root.filePath(QStringLiteral("chosen.txt"));
        QString strProposed;
        // Stands in for the file dialog: it notes the proposed name and answers with the chosen
        // path.
        ZYQCustom::Test::setHandler([&](const ZYQCustom::Test::Request& request) {
            strProposed = request.name;
            return QVariant(strFile);
        });
        emit pWindow->pathField()->cSigSearchClicked();
        // The dialog is offered the bare file name, without its folder.
        QCOMPARE(strProposed, QStringLiteral("EventLog_5.txt"));
        QCOMPARE(pWindow->pathField()->text(), strFile);
        // The choice alone creates nothing; the file appears when auto-save opens it.
        QVERIFY(!QFile::exists(strFile));
        pWindow->autoSaveBox()->click();
        QVERIFY(QFile::exists(strFile));
    }

    void closingTheCameraDeletesItsWindowWhileEventsArrive()
    {
        QCameraTask* pTask = openCamera(6);
        QVERIFY(pTask);
        // A QPointer turns null when its object is destroyed, so the check right after
        // removeInstance() shows that the window is deleted within the call and not later by the
        // event loop.
        QPointer<YVSEventLogWidget> pWindow = YVSEventLogWidget::getInstance(6, m_parent.get());
        pWindow->logBox()->click();
        notify(0x9002, true); // FrameStart: one per frame
        QCOMPARE(pTask->StartGrabbing(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(pWindow->logView()->logModel()->rowCount() >= 3, 10000);
        YVSEventLogWidget::removeInstance(6);
        QVERIFY(!pWindow);
        QVERIFY(!YVSEventLogWidget::getInstance(6, nullptr));
        // Later events of the camera find no window.
        const unsigned nFrames = pTask->GetFrameCount();
        // Three more frames with FrameStart still switched on make sure that events really arrive
        // after the window is gone.
        QTRY_VERIFY_WITH_TIMEOUT(pTask->GetFrameCount() >= nFrames + 3, 10000);
        pTask->StopGrabbing();
        notify(0x9002, false);
        QVERIFY(!YVSEventLogWidget::getInstance(6, nullptr));
    }

    void centralWindowKeepsAMonitorPerOpenCamera()
    {
        QYvsCentralWindow window;
        QVERIFY(window.init());
        const int nCamera = int(PanelCamera::waitForVirtual(window.devListWidget()));
        QVERIFY(nCamera >= 0);
        QVERIFY(window.OnOpenCamera(nCamera, false));
        // The camera is opened in the background, so the window is waited for.
        QTRY_VERIFY_WITH_TIMEOUT(YVSEventLogWidget::getInstance(nCamera, nullptr), 20000);
        QPointer<YVSEventLogWidget> pWindow = YVSEventLogWidget::getInstance(nCamera, nullptr);
        QVERIFY(!pWindow->isVisible());
        window.OnToolBarBtnClicked(46, nCamera);
        QVERIFY(pWindow->isVisible());
        window.OnCloseCamera(nCamera);
        QTRY_VERIFY_WITH_TIMEOUT(!pWindow, 20000);
        // The worker has to finish before the same camera is opened again.
        QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());

        // Lost: the monitor goes with the camera.
        QVERIFY(window.OnOpenCamera(nCamera, false));
        QTRY_VERIFY_WITH_TIMEOUT(YVSEventLogWidget::getInstance(nCamera, nullptr), 20000);
        QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());
        // Unlike closing, a lost camera is handled within the call: the window and the registry
        // entry are checked without waiting.
        window.OnCameraDisconnect(nCamera);
        QVERIFY(!YVSEventLogWidget::getInstance(nCamera, nullptr));
        QVERIFY(!registry()->FindCameraTask(nCamera));
    }

    void shownWindowsCascade()
    {
        // Each new window starts where the last one stood.
        QList<YVSEventLogWidget*> windows;
        for (int id : {3, 4, 5}) {
            QVERIFY(registry()->AddCameraTask(id));
            windows << YVSEventLogWidget::getInstance(id, m_parent.get());
            // All windows are put at the same point, so any offset comes from showWindow(). Each
            // is shown 20 pixels right of and below the last: the third stands at 100 + 2 * 20 =
            // 140 and 80 + 2 * 20 = 120.
            windows.last()->move(100, 80);
            YVSEventLogWidget::showWindow(id);
        }
        QCOMPARE(windows.at(0)->pos(), QPoint(100, 80));
        QCOMPARE(windows.at(1)->pos(), QPoint(120, 100));
        QCOMPARE(windows.at(2)->pos(), QPoint(140, 120));
        QVERIFY(windows.at(2)->isVisible());
        YVSEventLogWidget::updateTitle(windows.at(0), QStringLiteral("Cam A"));
        QCOMPARE(windows.at(0)->windowTitle(), QStringLiteral("Event Monitor--Cam A"));
        // A camera name that looks like HTML reads as it stands in the title bar.
        YVSEventLogWidget::updateTitle(windows.at(1), QStringLiteral("<h1>HTML</h1>"));
        // A QLabel in automatic mode would take this name for rich text and hide the tags, so the
        // text actually shown is compared and not just the window title.
        QCOMPARE(ShownText::ofLabel(windows.at(1)->findChild<QLabel*>(QStringLiteral("ZYQTitleText"))),
            QStringLiteral("Event Monitor--<h1>HTML</h1>"));
    }
};

NETNS_TEST_MAIN(tst_YVSEventLog)
#include "tst_YVSEventLog.moc"
