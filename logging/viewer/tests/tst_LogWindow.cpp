#include <LogTableView.h>
#include <LogViewer.h>
#include <LogViewerSelectedWidget.h>
#include <LogViewerSetting.h>
#include <YVSInterface.h>
#include <ZYQCustomCheckBox.h>
#include <ZYQCustomLineEdit.h>
#include <ZYQCustomTitleBar.h>

#include <QDir>
#include <QHeaderView>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class TstLogWindow : public QObject
{
    Q_OBJECT

private:
    QScopedPointer<QTemporaryDir> m_root;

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
        m_root.reset(new QTemporaryDir);
        qputenv("TQLV_ROOT", m_root->path().toUtf8());
        LogViewerSettingTest::reset();
    }

    void storedColumnsAndTogglesReshapeTheTable()
    {
        QSettings(YVSInterface::programDataPath() + "/LocalConfig.ini", QSettings::IniFormat)
            .setValue("View/MultiLogViewerShowFlage", 5);
        LogViewer w;
        LogTableView* t = w.table();
        QList<bool> hidden;
        for (int c = 0; c < 6; ++c)
            hidden << t->isColumnHidden(c);
        QCOMPARE(hidden, (QList<bool>{false, true, false, true, true, true}));
        QCOMPARE(t->horizontalHeader()->sectionResizeMode(2), QHeaderView::Stretch);
        QCOMPARE(t->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
        t->setColumnWidth(0, 50);
        w.OnSelectedChecked(1, true);
        QVERIFY(!t->isColumnHidden(1));
        QCOMPARE(t->columnWidth(0), 127);
        QCOMPARE(t->columnWidth(1), 152);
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
        warning->click();
        QCOMPARE(LogViewerSettings().value("Common/LogTypeList").toString(),
                 QString("Info;Error;%1;").arg(kNullEntry));
        warning->click();
        QCOMPARE(GetLogTypeList().last(), QString("Warning"));

        ZYQCustomLineEdit* search = w.findChild<ZYQCustomLineEdit*>();
        search->setText("camera");
        w.onSearch();
        QCOMPARE(GetSearchText(), QString("camera"));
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
        comm.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TQLV_SYSROOT", m_root->path() + "/sysroot");
        QProcess program;
        program.setProcessEnvironment(env);
        YVSInterface::setLanguage("ENG");
        program.start(app + "/TQ_LogViewer", QStringList());
        auto title = [] { return YVSInterface::toolRequest("LogViewer", "TITLE", 500); };
        QTRY_COMPARE_WITH_TIMEOUT(title(), QString("Log Viewer"), 60000);
        YVSInterface::setLanguage("CH");
        const QString window = YVSInterface::findToolWindow(QString::fromUtf8("日志查看工具"), "Log Viewer");
        QCOMPARE(window, QString("LogViewer"));
        QVERIFY(YVSInterface::sendWindowMessage(window, 2048, 0, 0));
        QTRY_COMPARE_WITH_TIMEOUT(title(), QString::fromUtf8("日志查看工具"), 60000);
        QVERIFY(YVSInterface::sendWindowMessage(window, 16, 0, 0));
        QTRY_COMPARE_WITH_TIMEOUT(program.state(), QProcess::NotRunning, 60000);
        QCOMPARE(program.exitCode(), 0);
    }
};

QTEST_MAIN(TstLogWindow)
#include "tst_LogWindow.moc"
