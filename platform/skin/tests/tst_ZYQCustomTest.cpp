// The answer hook: every modal question of the kit is answerable and nothing blocks headless.
#include "SkinCtrl.h"
#include "FreshProcess.h"

#include <QDesktopServices>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QTest>
#include <QSignalSpy>
#include <QTimer>

using ZYQCustom::Test::Request;
namespace T = ZYQCustom::Test;

class tst_ZYQCustomTest : public QObject
{
    Q_OBJECT

public:
    // Every file URL the desktop would have been asked to open.
    Q_INVOKABLE void openFileUrl(const QUrl& url) { m_opened << url; }

private:
    QList<QUrl> m_opened;

private slots:
    void init()
    {
        T::clearHandler();
        T::clearAnswers();
        T::clearLog();
    }

    void envAnswersByCallName()
    {
        // Consumed by call name in order, and read once, at the first question of the
        // process: checked in a process of its own, whatever ran before.
        if (!FreshProcess::inside("SKINCTRL_ANSWERS")) {
            QByteArray output;
            QVERIFY2(FreshProcess::run("envAnswersByCallName", "SKINCTRL_ANSWERS", "warning=1;warning=0;SaveFile=out/x",
                         &output),
                output.constData());
            return;
        }
        QCOMPARE(ZYQCustomMessageBox::warning(nullptr, "w1", "Prompt"), 1);
        QCOMPARE(ZYQCustomMessageBox::warning(nullptr, "w2", "Prompt"), 0);
        QCOMPARE(T::log().at(1).defaulted, false);
        // Exhausted: the headless default, logged as such.
        QCOMPARE(ZYQCustomMessageBox::warning(nullptr, "w3", "Prompt"), 0);
        QCOMPARE(T::log().at(2).defaulted, true);
        QCOMPARE(ZYQCustom::getSaveFileName(nullptr, "Save", "", "", "", "ycfg"), QStringLiteral("out/x.ycfg"));
    }

    void askReturnsOneOnlyOnConfirm_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<int>("expected");
        QTest::newRow("confirm") << QVariant(1) << 1;
        QTest::newRow("cancel") << QVariant(0) << 0;
        QTest::newRow("other button code") << QVariant(2) << 0;
        QTest::newRow("negative") << QVariant(-1) << 0;
        QTest::newRow("no answer: headless default") << QVariant() << 0;
    }
    void askReturnsOneOnlyOnConfirm()
    {
        QFETCH(QVariant, answer);
        QFETCH(int, expected);
        T::setHandler([answer](const Request&) { return answer; });
        QCOMPARE(ZYQCustomMessageBox::ask(nullptr, "Exit the client?", "Prompt", 3, "", false), expected);
        const Request r = T::log().constLast();
        QCOMPARE(r.kind, T::MessageBox);
        QCOMPARE(r.call, QStringLiteral("ask"));
        QCOMPARE(r.text, QStringLiteral("Exit the client?"));
        QCOMPARE(r.title, QStringLiteral("Prompt"));
        QCOMPARE(r.buttons, 3);
        QCOMPARE(r.defaulted, !answer.isValid());
    }

    void fifoBeforeHandler()
    {
        int handlerCalls = 0;
        T::setHandler([&](const Request&) {
            ++handlerCalls;
            return QVariant(1);
        });
        T::pushAnswer(0);
        QCOMPARE(ZYQCustomMessageBox::information(nullptr, "a"), 0);
        QCOMPARE(handlerCalls, 0);
        QCOMPARE(ZYQCustomMessageBox::information(nullptr, "b"), 1);
        QCOMPARE(handlerCalls, 1);
    }

    void emptyTextShowsDetail()
    {
        T::pushAnswer(1);
        ZYQCustomMessageBox::error(nullptr, "", "", 1, "Open failed");
        QCOMPARE(T::log().constLast().text, QStringLiteral("Open failed"));
        QCOMPARE(T::log().constLast().detail, QString());
    }

    void nullParentIsMainDialog()
    {
        ZYQCustomMainWindow main;
        ZYQCustom::setMainDialog(&main);
        T::pushAnswer(1);
        ZYQCustomMessageBox::simple(nullptr, "x", "", "Prompt", 5);
        QCOMPARE(T::log().constLast().widget.data(), static_cast<QWidget*>(&main));
        QCOMPARE(T::log().constLast().iconStyle, 5);
        ZYQCustom::setMainDialog(nullptr);
    }

    // The handler runs inside the loop: it sees the open window, may fill it and click, and
    // shortcuts stay disabled meanwhile.
    void execHandlerRunsInsideLoop()
    {
        ZYQCustomMainWindow dlg;
        dlg.cTitleBar()->cSetTitleText("Rename");
        dlg.cSetButtons(3);
        QSignalSpy clicks(&dlg, &ZYQCustomMainWindow::cSigButtonClick);
        bool wasVisible = false;
        bool shortcutsAllowed = true;
        T::setHandler([&](const Request& r) -> QVariant {
            if (r.kind != T::Exec)
                return QVariant();
            wasVisible = r.widget && r.widget->isVisible();
            shortcutsAllowed = ZYQCustom::enableActiveShortcut();
            QTest::mouseClick(dlg.cButton(0), Qt::LeftButton); // OK: accepts
            return 0; // ignored: the window already closed
        });
        QVERIFY(ZYQCustom::enableActiveShortcut());
        QCOMPARE(dlg.exec(), 1);
        QVERIFY(wasVisible);
        QVERIFY(!shortcutsAllowed);
        QVERIFY(ZYQCustom::enableActiveShortcut());
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(clicks.at(0).at(0).toInt(), 0);
        QCOMPARE(T::log().constLast().title, QStringLiteral("Rename"));
    }

    void execAndPopupHeadlessDefaultReject()
    {
        ZYQCustomMainWindow dlg;
        QCOMPARE(dlg.exec(), 0);
        QCOMPARE(dlg.cPopup(), 0);
        QCOMPARE(T::log().size(), 2);
        QCOMPARE(T::log().at(1).kind, T::Popup);
        QVERIFY(T::log().at(1).defaulted);
        T::pushAnswer(1);
        QCOMPARE(dlg.exec(), 1);
    }

    void cancelOverrideDecidesClosing()
    {
        struct Sticky : ZYQCustomMainWindow {
            int cancels = 0;
            void cOnCancelCliked() override { ++cancels; } // stays open
        } dlg;
        dlg.cSetButtons(3);
        T::setHandler([&](const Request& r) -> QVariant {
            if (r.kind != T::Exec)
                return QVariant();
            QTest::mouseClick(dlg.cButton(1), Qt::LeftButton);
            dlg.close(); // the title-bar close acts as Cancel too
            const bool open = dlg.isVisible();
            return open ? 7 : -1;
        });
        QCOMPARE(dlg.exec(), 7);
        QCOMPARE(dlg.cancels, 2);
    }

    void loadingDialogsByIdAreIndependent()
    {
        QVERIFY(!ZYQCustomLoadingDialog::isLoading(0));
        ZYQCustomLoadingDialog::showLoading("Connecting camera...", 2);
        ZYQCustomLoadingDialog::showLoading("Loading features...", 4);
        QVERIFY(ZYQCustomLoadingDialog::isLoading(2));
        QVERIFY(ZYQCustomLoadingDialog::isLoading(4));
        QVERIFY(!ZYQCustomLoadingDialog::isLoading(0));
        QVERIFY(!ZYQCustom::enableActiveShortcut());
        ZYQCustomLoadingDialog::hideLoading(2);
        QVERIFY(!ZYQCustomLoadingDialog::isLoading(2));
        QVERIFY(ZYQCustomLoadingDialog::isLoading(4));
        QCOMPARE(ZYQCustomLoadingDialog::loading(4)->labelText(), QStringLiteral("Loading features..."));
        ZYQCustomLoadingDialog::hideLoading(2); // already hidden: no-op
        ZYQCustomLoadingDialog::hideLoading(4);
        QVERIFY(ZYQCustom::enableActiveShortcut());
        QStringList calls;
        for (const Request& r : T::log())
            calls << QStringLiteral("%1/%2").arg(r.call).arg(r.id);
        QCOMPARE(calls, QStringList({"showLoading/2", "showLoading/4", "hideLoading/2", "hideLoading/4"}));
    }

    // exec of a loading dialog is never answered: it ends when the work closes it.
    void loadingExecEndsWhenClosed()
    {
        ZYQCustomLoadingDialog dlg;
        dlg.SetLabelText("Importing...");
        QTimer::singleShot(20, &dlg, &QDialog::close);
        dlg.exec();
        QCOMPARE(T::log().constLast().kind, T::LoadingShow);
    }

    void saveFileSuffix_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QStringList>("accepted");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing suffix, empty list") << "/d/proj"
                                                    << ".ycfg" << QStringList() << "/d/proj.ycfg";
        QTest::newRow("has suffix, empty list") << "/d/proj.txt"
                                                << "ycfg" << QStringList() << "/d/proj.txt";
        QTest::newRow("accepted, other case") << "/d/a.PNG"
                                              << "bmp" << QStringList({"bmp", "png"}) << "/d/a.PNG";
        QTest::newRow("accepted with dots") << "/d/a.tif"
                                            << "bmp" << QStringList({".bmp", ".tif"}) << "/d/a.tif";
        QTest::newRow("not accepted") << "/d/a.exe"
                                      << "bmp" << QStringList({"bmp", "png"}) << "/d/a.exe.bmp";
        QTest::newRow("backslashes") << "C:\\out\\x"
                                     << "csv" << QStringList() << "C:/out/x.csv";
        QTest::newRow("cancel") << ""
                                << "ycfg" << QStringList() << "";
    }
    void saveFileSuffix()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, suffix);
        QFETCH(QStringList, accepted);
        QFETCH(QString, expected);
        T::pushAnswer(chosen);
        QCOMPARE(
            ZYQCustom::getSaveFileName(nullptr, "Save Project", "/d", "proj", "*.ycfg", suffix, accepted), expected);
        const Request r = T::log().constLast();
        QCOMPARE(r.kind, T::SaveFile);
        QCOMPARE(r.folder, QStringLiteral("/d"));
        QCOMPARE(r.name, QStringLiteral("proj"));
        QVERIFY(!r.suffix.startsWith(QLatin1Char('.')));
    }

    void directoryDialog()
    {
        QCOMPARE(ZYQCustom::getExistingDirectory(nullptr, "Folder", "/tmp"), QString()); // headless cancel
        T::pushAnswer(QStringLiteral("/data/out"));
        QCOMPARE(ZYQCustom::getExistingDirectory(nullptr, "Folder", "/tmp"), QStringLiteral("/data/out"));
        QCOMPARE(T::log().constLast().kind, T::ExistingDirectory);
    }

    // A folder dialog opened on a path that is gone starts in the nearest folder that is
    // there, so that "Choose" works at once; Qt would fall back to the working folder.
    void directoryDialogStartsInAFolderThatExists_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("shown");
        QTest::newRow("existing") << "" << "";
        QTest::newRow("missing child") << "/missing" << "";
        QTest::newRow("missing below a file") << "/file/missing" << "";
        QTest::newRow("nothing given") << "-" << "-";
    }
    void directoryDialogStartsInAFolderThatExists()
    {
        QFETCH(QString, start);
        QFETCH(QString, shown);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QFile file(root.path() + "/file");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const auto path = [&](const QString& tail) { return tail == "-" ? QString() : root.path() + tail; };
        T::pushAnswer(QString());
        ZYQCustom::getExistingDirectory(nullptr, "Folder", path(start));
        QCOMPARE(T::log().constLast().folder, path(shown));
    }

    void colourDialog()
    {
        QWidget parent;
        // Headless without an answer: a cancel, logged with the title and the initial colour.
        QVERIFY(!ZYQCustom::getColor(Qt::red, &parent, "Colour").isValid());
        const Request r = T::log().constLast();
        QCOMPARE(r.kind, T::Color);
        QCOMPARE(r.caption, QStringLiteral("Colour"));
        QCOMPARE(r.name, QStringLiteral("#ff0000"));
        QCOMPARE(r.widget.data(), &parent);
        T::pushAnswer(QColor(Qt::blue));
        QCOMPARE(ZYQCustom::getColor(Qt::red, &parent, "Colour"), QColor(Qt::blue));
        // A colour name, as SKINCTRL_ANSWERS gives it, works too; anything else is a cancel.
        T::pushAnswer(QStringLiteral("#123456"));
        QCOMPARE(ZYQCustom::getColor(Qt::red, &parent, "Colour"), QColor(QStringLiteral("#123456")));
        T::pushAnswer(QStringLiteral("no colour"));
        QVERIFY(!ZYQCustom::getColor(Qt::red, &parent, "Colour").isValid());
    }

    void saveDoneHintNeverLaunches()
    {
        m_opened.clear();
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openFileUrl");
        ZYQCustomSaveDoneHintDlg dlg(nullptr, "", "");
        dlg.SetMsgText("Image saved.", "/select,C:\\img\\a.bmp", false);
        QCOMPARE(dlg.cPath(), QStringLiteral("C:/img/a.bmp"));
        QString seenMessage;
        T::setHandler([&](const Request& r) -> QVariant {
            if (r.kind == T::SaveDoneHint && r.call == QLatin1String("exec")) {
                seenMessage = r.text;
                QTest::mouseClick(dlg.cRevealButton(), Qt::LeftButton);
                return 1;
            }
            return QVariant();
        });
        QCOMPARE(dlg.exec(), 1);
        QCOMPARE(seenMessage, QStringLiteral("Image saved."));
        const Request reveal = T::log().at(0);
        QCOMPARE(reveal.call, QStringLiteral("reveal"));
        QCOMPARE(reveal.folder, QFileInfo(QStringLiteral("C:/img/a.bmp")).absolutePath());
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(m_opened, QList<QUrl>());
    }

    // The saved path stands whole in the box: wrapped at its spaces, or anywhere
    // in a name too long for a line, with the box as high as the lines.
    void savedPathIsShownWhole_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("spaces") << QStringLiteral("/tmp/tour-cIgSoy/my bundles/Devices Information-1216091804");
        QTest::newRow("one long name") << QStringLiteral(
            "/home/operator/Pictures/TQLV_Record_20261216_091804_TQ-VC5000_TQVC00001_BayerRG8_2448x2048_f25.avi");
    }
    void savedPathIsShownWhole()
    {
        QFETCH(QString, path);
        ZYQCustomSaveDoneHintDlg dlg(nullptr, "", "");
        dlg.SetMsgText("Export Succeeded.", path, false);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto* pPath = dlg.findChild<QPlainTextEdit*>(QStringLiteral("ZYQSaveDonePath"));
        QVERIFY(pPath);
        QCOMPARE(pPath->toPlainText(), path);
        QTRY_VERIFY(pPath->document()->firstBlock().layout()->lineCount() > 0);
        const int nLines = pPath->document()->firstBlock().layout()->lineCount();
        QVERIFY2(nLines >= 2, qPrintable(QString::number(nLines)));
        QVERIFY2(nLines * pPath->fontMetrics().lineSpacing() <= pPath->viewport()->height(),
            qPrintable(QStringLiteral("%1 lines in %2 pixels").arg(nLines).arg(pPath->viewport()->height())));
        QVERIFY(dlg.rect().contains(pPath->mapTo(&dlg, pPath->rect().bottomRight())));
        QVERIFY(pPath->mapTo(&dlg, pPath->rect().bottomLeft()).y() < dlg.cRevealButton()->mapTo(&dlg, QPoint(0, 0)).y());
    }

    void promptBoxInstanceIsRecorded()
    {
        auto* box = new ZYQCustomMessageBox;
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->cSetButtons(1);
        box->cSetContent("Value out of range");
        box->cSetTextTitle("Set failed");
        box->cSetHintStyle(3);
        box->cEndSetParameter();
        box->show();
        QVERIFY(box->isVisible());
        const Request r = T::log().constLast();
        QCOMPARE(r.kind, T::PromptBox);
        QCOMPARE(r.text, QStringLiteral("Set failed"));
        QCOMPARE(r.detail, QStringLiteral("Value out of range"));
        QCOMPARE(r.iconStyle, 3);
        QTest::mouseClick(box->cButton(0), Qt::LeftButton);
        QVERIFY(!box->isVisible());
    }

    // A box grows to every line of its texts, in the bold main line's own font.
    void messageBoxShowsEveryLine_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("detail");
        const QString interval
            = "The interval for capturing pictures should not be larger than the total capture duration.";
        QTest::newRow("three bold lines") << false << interval << QString();
        QTest::newRow("bold line and detail") << false << interval << interval;
        QTest::newRow("lone detail") << false << QString() << interval + ' ' + interval;
        QTest::newRow("chinese width") << true << interval << QString();
    }
    void messageBoxShowsEveryLine()
    {
        QFETCH(bool, chinese);
        QFETCH(QString, text);
        QFETCH(QString, detail);
        const int before = ZYQCustom::language();
        ZYQCustom::setLanguage(chinese ? ZYQCustom::Chinese : ZYQCustom::English);
        ZYQCustomMessageBox box;
        ZYQCustom::setLanguage(before);
        box.cSetButtons(1);
        box.cSetTextTitle(text);
        box.cSetContent(detail);
        box.cSetHintStyle(3);
        box.cEndSetParameter();
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        for (const char* name : {"ZYQMessageText", "ZYQMessageDetail"}) {
            const QLabel* label = box.findChild<QLabel*>(name);
            QVERIFY(label);
            if (label->isHidden())
                continue;
            const int needed = label->heightForWidth(label->width());
            QVERIFY2(label->height() >= needed,
                qPrintable(QStringLiteral("%1: %2 of %3 pixels").arg(name).arg(label->height()).arg(needed)));
            QVERIFY(box.rect().contains(label->mapTo(&box, label->rect().bottomRight())));
        }
    }
};

QTEST_MAIN(tst_ZYQCustomTest)
#include "tst_ZYQCustomTest.moc"
