/*
 * Drives a whole LogViewer window and checks what reaches its table, its stored settings and its
 * title bar. Before a test runs, init puts a fresh TestRoot in place, resets the settings and
 * drops dialog answers left by the previous test, so a test seeds its own files and settings
 * before it builds the window. The settings dialog is worked by a handler that edits it and clicks
 * a button while the triggering action is still running. The last test starts the program as a
 * process of its own and steers it through window messages.
 */
#include <CSettingDialog.h>
#include <LogTableView.h>
#include <LogViewer.h>
#include <LogViewerSelectedWidget.h>
#include <LogViewerSetting.h>
#include <YVSInterface.h>
#include <ZYQCustomCheckBox.h>
#include <ZYQCustomLineEdit.h>
#include <ZYQCustomTest.h>
#include <ZYQCustomTitleBar.h>
#include <TestRoot.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QHeaderView>
#include <QProcess>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>
#include <QTest>
#include <QProcessEnvironment>

#include <functional>

class TstLogWindow : public QObject
{
    Q_OBJECT

private:
    QScopedPointer<TestRoot> m_root;

    // A box inside the column popup is passed over even if its text matches, so the result is a
    // type box of the window itself. Gives nullptr when nothing matches.
    static ZYQCustomCheckBox* typeBox(LogViewer& w, const QString& text)
    {
        for (ZYQCustomCheckBox* b : w.findChildren<ZYQCustomCheckBox*>()) {
            if (b->text() == text && b->parentWidget() != w.columnPopup()->cCentralWidget())
                return b;
        }
        return nullptr;
    }

private slots:
    void init()
    {
        m_root.reset(new TestRoot);
        LogViewerSettingTest::reset();
        ZYQCustom::Test::clearHandler();
        ZYQCustom::Test::clearAnswers();
    }

    void settingsApplyWhatChangedOnlyOnOk()
    {
        QDir().mkpath(YVSInterface::systemTemp() + "/TQSdkLog");
        QFile log(YVSInterface::systemTemp() + "/TQSdkLog/SDK_00.log");
        QVERIFY(log.open(QIODevice::WriteOnly));
        // arg(i) fills both %1 marks, so i = 2 gives second 02 and the text "record 2". The
        // records share the module YvCameraControl, which the last step of this test relies on.
        for (int i = 0; i < 3; ++i)
            log.write(QString("Info    2024-01-02 03:04:0%1.000 DevID:TQVC00001 Source-Line:YvCameraControl.dll(88) "
                              "ProcessName:prog(4242)     Description:record %1 Solution:none\r\n")
                          .arg(i)
                          .toUtf8());
        log.close();
        LogViewer w;
        w.show();
        w.cTitleBar()->cSetStayOnTop(true, true);
        LogTableView* t = w.table();
        QTRY_COMPARE(t->model()->rowCount(), 3);
        QTimer* timer = t->findChild<QTimer*>();
        QVERIFY(timer);
        QCOMPARE(timer->interval(), 1000);
        QAction* settings = w.findChild<QAction*>("Settings");
        QVERIFY(settings && settings->isEnabled());

        // Each run: what the user does in the dialog, then OK (1) or Cancel (0).
        std::function<void(CSettingDialog*)> edit;
        int answer = 1;
        bool bypass = false;
        // The captures are by reference, so an edit or answer assigned before a trigger() governs
        // the next dialog. A request that does not come from a CSettingDialog gets an empty
        // QVariant.
        ZYQCustom::Test::setHandler([&](const ZYQCustom::Test::Request& r) -> QVariant {
            auto* d = qobject_cast<CSettingDialog*>(r.widget.data());
            if (!d)
                return QVariant();
            bypass = d->windowFlags() & Qt::BypassWindowManagerHint;
            edit(d);
            // Button 0 is OK and button 1 is Cancel, the reverse of the result values 1 and 0.
            d->cButton(answer == 1 ? 0 : 1)->click();
            return answer;
        });
        edit = [](CSettingDialog* d) { d->findChild<QSpinBox*>("MaxDisplayedLogs")->setValue(1); };
        answer = 0;
        settings->trigger();
        QVERIFY(bypass);
        QCOMPARE(GetMaximumCount(), 1000);
        QCOMPARE(t->model()->rowCount(), 3);

        answer = 1;
        // 2500 has to lie above the field's minimum, 100 times the storage size (1000 for size
        // 10), or the spin box would raise it.
        edit = [](CSettingDialog* d) { d->findChild<QSpinBox*>("UpdateInterval")->setValue(2500); };
        settings->trigger();
        QCOMPARE(timer->interval(), 2500);
        QCOMPARE(t->model()->rowCount(), 3);

        edit = [](CSettingDialog* d) { d->findChild<QSpinBox*>("MaxDisplayedLogs")->setValue(2); };
        settings->trigger();
        QTRY_COMPARE(t->model()->rowCount(), 2);
        QVERIFY(t->model()->index(0, 2).data().toString().contains("record 2 "));

        // The click unchecks a module that starts checked; as the three records come from it, the
        // table empties.
        edit = [](CSettingDialog* d) {
            for (QCheckBox* b : d->moduleBoxes()) {
                if (b->text() == "YvCameraControl")
                    b->click();
            }
        };
        settings->trigger();
        QTRY_COMPARE(t->model()->rowCount(), 0);
        QVERIFY(!GetSelectedDllList().contains("YvCameraControl"));
    }

    void storedColumnsAndTogglesReshapeTheTable()
    {
        // Has to be stored before the window is built. The temporary QSettings writes the value
        // out when it is destroyed at the end of the statement.
        QSettings(YVSInterface::programDataPath() + "/LocalConfig.ini", QSettings::IniFormat)
            .setValue("View/MultiLogViewerShowFlage", 5);
        LogViewer w;
        LogTableView* t = w.table();
        QList<bool> hidden;
        for (int c = 0; c < 6; ++c)
            hidden << t->isColumnHidden(c);
        // 5 is binary 101: bits 0 and 2 are set, so columns 0 and 2 show and 1, 3, 4 and 5 are
        // hidden.
        QCOMPARE(hidden, (QList<bool>{false, true, false, true, true, true}));
        QCOMPARE(t->horizontalHeader()->sectionResizeMode(2), QHeaderView::Stretch);
        QCOMPARE(t->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
        t->setColumnWidth(0, 50);
        // Showing a column sets the widths anew, so the 50 set by hand gives way to 127.
        w.OnSelectedChecked(1, true);
        QVERIFY(!t->isColumnHidden(1));
        QCOMPARE(t->columnWidth(0), 127);
        QCOMPARE(t->columnWidth(1), 152);
        // 6 is one past the last column index and stands for the whole set: unchecking it hides
        // the six columns.
        w.OnSelectedChecked(6, false);
        for (int c = 0; c < 6; ++c)
            QVERIFY(t->isColumnHidden(c));
    }

    void typeBoxesAndSearchSteerTheFilter()
    {
        LogViewer w;
        ZYQCustomCheckBox* warning = typeBox(w, "Warning");
        QVERIFY(warning && warning->isChecked());
        QVERIFY(typeBox(w, "Error")->isChecked() && typeBox(w, "Info")->isChecked());
        // Unchecking removes the entry and checking appends it, so Warning comes back as the last
        // one and not in its old place.
        warning->click();
        QCOMPARE(LogViewerSettings().value("Common/LogTypeList").toString(), QString("Info;Error;%1;").arg(kNullEntry));
        warning->click();
        QCOMPARE(GetLogTypeList().last(), QString("Warning"));

        ZYQCustomLineEdit* search = w.findChild<ZYQCustomLineEdit*>();
        search->setText("camera");
        w.onSearch();
        QCOMPARE(GetSearchText(), QString("camera"));
        // A search text that differs from the stored one in case alone leaves the stored text as
        // it is.
        search->setText("CAMERA");
        w.onSearch();
        QCOMPARE(GetSearchText(), QString("camera"));
    }

    void stayOnTopIsSavedAndRestored()
    {
        {
            LogViewer w;
            w.show();
            QVERIFY(!w.cTitleBar()->cIsStayOnTop());
            w.cTitleBar()->cSetStayOnTop(true, true);
        }
        QCOMPARE(GetIsStayOnTop(), true);
        LogViewer again;
        again.show();
        QVERIFY(again.cTitleBar()->cIsStayOnTop());
    }

    void theProgramFollowsTheLanguageMessage()
    {
        // The program folder as the suite installs it, with Qt's own catalogue.
        const QString bin = qEnvironmentVariable("TQLV_BIN_DIR");
        const QString app = m_root->path() + "/app";
        QDir().mkpath(app + "/Translation");
        // QFile::copy keeps the permissions, so the copy can be run. It fails if the target
        // exists, which the fresh root rules out.
        QVERIFY(QFile::copy(bin + "/TQ_LogViewer", app + "/TQ_LogViewer"));
        for (const QString& f : QStringList{"LogViewer_zh.qm", "SkinCtrl_zh_CN.qm", "UtilKit_zh_CN.qm"})
            QVERIFY2(QFile::copy(bin + "/Translation/" + f, app + "/Translation/" + f), qPrintable(f));
        // Qt's own catalogue; the system's qt_zh_CN.qm names modules this machine may lack.
        QFile::copy("/usr/share/qt5/translations/qtbase_zh_CN.qm", app + "/Translation/qt_zh_CN.qm");
        QVERIFY(QFileInfo::exists(app + "/Translation/qt_zh_CN.qm"));
        // The log service runs, as the host layer sees it.
        QDir().mkpath(m_root->path() + "/sysroot/proc/77");
        QFile comm(m_root->path() + "/sysroot/proc/77/comm");
        QVERIFY(comm.open(QIODevice::WriteOnly));
        comm.write("TQLogServer\n");
        // Closing flushes the name to disk before the program is started and can look for it.
        comm.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TQLV_SYSROOT", m_root->path() + "/sysroot");
        QProcess program;
        program.setProcessEnvironment(env);
        YVSInterface::setLanguage("ENG");
        program.start(app + "/TQ_LogViewer", QStringList());
        // A lambda, so that the QTRY macros ask the program again on each try.
        auto title = [] { return YVSInterface::toolRequest("LogViewer", "TITLE", 500); };
        QTRY_COMPARE_WITH_TIMEOUT(title(), QString("Log Viewer"), 60000);
        YVSInterface::setLanguage("CH");
        const QString window = YVSInterface::findToolWindow(QString::fromUtf8("日志查看工具"), "Log Viewer");
        QCOMPARE(window, QString("LogViewer"));
        // The running program takes up the language set above on message 2048, and its title
        // changes without a restart.
        QVERIFY(YVSInterface::sendWindowMessage(window, 2048, 0, 0));
        QTRY_COMPARE_WITH_TIMEOUT(title(), QString::fromUtf8("日志查看工具"), 60000);
        QVERIFY(YVSInterface::sendWindowMessage(window, 16, 0, 0));
        // exitCode() has a meaning only after the process has ended; the wait also runs the event
        // loop through which QProcess learns of it.
        QTRY_COMPARE_WITH_TIMEOUT(program.state(), QProcess::NotRunning, 60000);
        QCOMPARE(program.exitCode(), 0);
    }
};

QTEST_MAIN(TstLogWindow)
#include "tst_LogWindow.moc"
