// One kit window built from every kit class, grabbed to a PNG headless; checks what a user
// sees and what the callers rely on (sizes, texts, signals), not pixels.
#include <QMainWindow>
#include <QPainter>
#include "SkinCtrl.h"

#include <QTest>
#include <QSignalSpy>
#include <QTranslator>

namespace T = ZYQCustom::Test;

class tst_ZYQCustomGallery : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function, so answers, handler and log set up by one do
    // not carry over to the next.
    void init()
    {
        T::clearHandler();
        T::clearAnswers();
        T::clearLog();
    }

    void processWideServices()
    {
        QLinearGradient g(0, 0, 0, 1);
        g.setColorAt(0, QColor("#1e1f22"));
        g.setColorAt(1, QColor("#1e1e1e"));
        QCOMPARE(ZYQCustom::gradient2String(g),
            QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #1e1f22, stop:1 #1e1e1e)"));
        // The layout has no parent and belongs to the caller: this one is deleted by hand, the
        // horizontal one below by its unique_ptr.
        QBoxLayout* v = ZYQCustom::createLayout(Qt::Vertical);
        QVERIFY(qobject_cast<QVBoxLayout*>(v));
        // Spacing and margins must be zero, where a box layout made directly would take them from
        // the style.
        QCOMPARE(v->spacing(), 0);
        QCOMPARE(v->contentsMargins(), QMargins());
        delete v;
        QVERIFY(qobject_cast<QHBoxLayout*>(std::unique_ptr<QBoxLayout>(ZYQCustom::createLayout(Qt::Horizontal)).get()));
        // Sheet 8 is a template whose %1 is still to be filled in by the caller.
        QVERIFY(ZYQCustom::styleSheet(8).contains(QLatin1String("%1")));
        for (int type : {1, 4, 9, 10})
            QVERIFY2(!ZYQCustom::styleSheet(type).isEmpty(), qPrintable(QString::number(type)));
        QCOMPARE(ZYQCustom::globalFontFamily(), QStringLiteral("Lato"));
        QVERIFY(ZYQCustom::fontColor(2).isValid());
        QVERIFY(ZYQCustom::fontColor(1) != ZYQCustom::fontColor(3));

        ZYQHotKeyEvent hot(12);
        // The number is fixed and lies above QEvent::User (1000), in the range Qt leaves to
        // applications.
        QCOMPARE(int(hot.type()), 1011);
        QCOMPARE(hot.shortcutType(), 12);
    }

    void languageRefreshesKitWidgets()
    {
        QCOMPARE(ZYQCustom::language(), 1);
        ZYQCustomLabel label;
        QTabWidget plain;
        // The helper gives a plain Qt widget the same language property that kit widgets keep for
        // themselves.
        ZYQCustomQssHelper helper(&plain);
        QCOMPARE(label.property("LanguageString").toString(), QStringLiteral("ENG"));
        ZYQCustom::setLanguage(0);
        QCOMPARE(label.property("LanguageString").toString(), QStringLiteral("CH"));
        QCOMPARE(plain.property("LanguageString").toString(), QStringLiteral("CH"));
        QCOMPARE(helper.cLanguageString(), QStringLiteral("CH"));
        // The language is shared by the whole process, so it goes back to the starting value for
        // the cases that follow.
        ZYQCustom::setLanguage(1);
        QCOMPARE(label.property("LanguageString").toString(), QStringLiteral("ENG"));
    }

    void stylingRulesStayOnTheirWidget()
    {
        ZYQCustomWidget outer;
        auto* inner = new ZYQCustomPushButton(&outer);
        outer.cSetBackgroundColor("#353535");
        outer.cSetBorderWidth(0, 4);
        // The second argument picks the edge: 4 wrote the shorthand for the whole border, 2 writes
        // the right edge alone. Both entries have to exist side by side, 0px and 2px.
        outer.cSetBorderWidth(2, 2);
        outer.cSetBorderColor(QColor(Qt::red), 2);
        inner->cSetBackgroundImage(":/a_sel.png", 1);
        inner->cSetBackgroundImage(":/a_sel.png", 2);
        inner->cSetBackgroundImage(":/a_dis.png", 3);
        QCOMPARE(outer.cStyleValue("background-color"), QStringLiteral("#353535"));
        QCOMPARE(outer.cStyleValue("border-width"), QStringLiteral("0px"));
        QCOMPARE(outer.cStyleValue("border-right-width"), QStringLiteral("2px"));
        QCOMPARE(outer.cStyleValue("border-right-color"), QStringLiteral("#ff0000"));
        // Selected by the widget's own id: the button's rules never reach the box and back.
        QVERIFY(!outer.styleSheet().contains(QLatin1String("a_sel")));
        const QString sheet = inner->cStyleSheet();
        QVERIFY(sheet.contains(QLatin1String(":hover")));
        QVERIFY(sheet.contains(QLatin1String(":pressed")));
        QVERIFY(sheet.contains(QLatin1String(":disabled")));
        // Of two equally specific rules that match, the later one wins. :disabled must come after
        // :hover, or a disabled button under the mouse would look hovered.
        QVERIFY(sheet.indexOf(QLatin1String(":hover")) < sheet.indexOf(QLatin1String(":disabled")));
        // A shorthand set later replaces the per-edge form.
        outer.cSetBorderWidth(1);
        QCOMPARE(outer.cStyleValue("border-right-width"), QString());
        // The caller's own sheet survives the kit's rules.
        inner->setStyleSheet(inner->styleSheet() + "QPushButton { color: #123456; }");
        // Setting a kit value makes the sheet be written anew, which is the moment when the
        // caller's own rule could get lost.
        inner->cSetFontSize(14);
        QVERIFY(inner->styleSheet().contains(QLatin1String("#123456")));
        QVERIFY(inner->styleSheet().contains(QLatin1String("font-size: 14px")));

        inner->cSetUserData(QString::number(58));
        QCOMPARE(inner->cUserData().toInt(), 58);
        inner->cSetStyleSelector("DarkCross");
        QCOMPARE(inner->cStyleSelector(), QStringLiteral("DarkCross"));
        // The selector must also be a dynamic property, since that is what a style sheet can match
        // on.
        QCOMPARE(inner->property("StyleSelector").toString(), QStringLiteral("DarkCross"));
        outer.cSetParameter(8, false);
        QVERIFY(!outer.cParameter(8));
    }

    void gallery()
    {
        // The directory and the PNG saved in it are removed when this goes out of scope.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());

        ZYQCustomMainWindow window;
        ZYQCustomTitleBar* title = window.cTitleBar();
        title->cSetTitleText("Widget Kit");
        title->cSetTitleIcon(":/SkinCtrl/icons/app.svg");
        // The controls are flags added up, so starting from cTitleControls() keeps those already
        // on. Adding a flag that is already set would carry into another bit.
        title->cSetTitleControls(title->cTitleControls() + 8 + ZYQCustomTitleBar::ControlStayOnTop);
        QVERIFY(title->cControlButton(ZYQCustomTitleBar::ControlClose));
        auto* fileMenu = new ZYQCustomMenu("File", &window);
        fileMenu->addAction("Open");
        QPushButton* fileButton = title->cAddMenu("File", fileMenu);
        // An entry without a menu still has to give a button.
        QPushButton* home = title->cAddMenu("Home", nullptr);
        QCOMPARE(fileButton->text(), QStringLiteral("File"));
        QVERIFY(home);
        QPushButton* tool = title->cAddToolButton();
        tool->setFixedSize(36, 36);
        title->cAddToolSeparatorLine();
        title->cSetAttributeValue("LeftIconMargin", "20");
        title->cSetStayOnTop(true, false);
        QVERIFY(title->cIsStayOnTop());

        // Created without a parent; cSetCentralWidget puts it into the window further down.
        auto* body = new ZYQCustomWidget;
        auto* grid = new QGridLayout(body);
        auto* label = new ZYQCustomLabel("Exposure Time:", body);
        auto* button = new ZYQCustomPushButton("Apply", body, 0);
        button->cSetControlClickEvent(true);
        auto* check = new ZYQCustomCheckBox("Auto", body, 1);
        auto* radio1 = new ZYQCustomRadioButton("Mono", body);
        auto* radio2 = new ZYQCustomRadioButton("Color", body);
        auto* combo = new ZYQCustomComboBox(body, 1);
        combo->addItems({"Mono8", "BayerRG8"});
        auto* edit = new ZYQCustomLineEdit(body, 2);
        edit->cSetEnableSearchButton(true);
        auto* spin = new ZYQCustomSpinBox(body, QStringLiteral("DarkCross"));
        spin->setRange(0, 100);
        auto* dspin = new ZYQCustomDoubleSpinBox(body, 2);
        auto* slider = new ZYQCustomSlider(Qt::Horizontal, body);
        auto* group = new ZYQCustomGroupBox("Group", body);
        auto* list = new ZYQCustomListWidget(body);
        list->addItem("cam0");
        auto* line0 = new ZYQCustomLineWidget(0, body);
        auto* line1 = new ZYQCustomLineWidget(1, body);
        line1->cSetBackgroundColor("#11B711");
        auto* folder = new ZYQCustomFolderSelectWidget("", body);
        folder->cSetAutoSelectFolder(true);
        auto* select = new ZYQCustomSelectWidget(body);
        auto* tree = new ZYQCustomTreeWidget(body);
        new QTreeWidgetItem(tree, QStringList("Device"));
        auto* table = new ZYQCustomTableWidget(2, 2, body);
        auto* checkHeader = new ZYQCustomCheckHeaderView(Qt::Horizontal, table);
        table->setHorizontalHeader(checkHeader);
        checkHeader->setCheckBoxVisible(true);
        table->setCheckBoxVisible(0, 0);
        auto* toolbar = new ZYQCustomToolBar(body);
        QPushButton* tb1 = toolbar->cAddButton();
        toolbar->cAddSeparator();
        QLabel* tbLabel = toolbar->cAddLabel();
        tbLabel->setText("30 fps");
        toolbar->cAddEnd();
        QPushButton* tb2 = toolbar->cAddButton();
        // A dock widget needs a main window to dock in, so one is nested in the body.
        auto* dockHost = new QMainWindow(body);
        auto* dock = new ZYQCustomDockWidget("Devices", dockHost);
        auto* dockTitle = new ZYQCustomDockTitleBar(dock);
        dockTitle->SetTitle(QStringLiteral("%1 (%2)").arg("cam", "SN001"));
        dockTitle->cSetTitleControls(2);
        dock->setTitleBarWidget(dockTitle);
        dock->cSetShadowOffset(2.0, 0.0);
        dockHost->addDockWidget(Qt::LeftDockWidgetArea, dock);

        int row = 0;
        for (QWidget* w : std::initializer_list<QWidget*>{label, button, check, radio1, radio2, combo, edit, spin,
                 dspin, slider, group, list, line0, line1, folder, select, tree, table, toolbar, dockHost}) {
            // Three columns, filled row by row: radio2 has index 4 and lands in row 1, column 1.
            grid->addWidget(w, row / 3, row % 3);
            ++row;
        }
        window.cSetCentralWidget(body);
        // 3 asks for OK and Cancel. They take indices 0 and 1, so Import becomes 2 and Export 3.
        window.cSetButtons(3);
        window.cAddCustomButtons({"Import", "Export"});
        window.cSetMainButton(0);
        window.cSetStrechEdges(203);
        window.cEnableDefualtShadow();
        window.resize(900, 700);
        window.show();
        // The clicks and grabs that follow need a window that has been laid out and shown.
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Button bar: standard buttons first, then custom; every click is reported.
        QCOMPARE(window.cButtonCount(), 4);
        QCOMPARE(window.cButton(0)->text(), QStringLiteral("OK"));
        QCOMPARE(window.cButton(1)->text(), QStringLiteral("Cancel"));
        QCOMPARE(window.cButton(3)->text(), QStringLiteral("Export"));
        // An index past the last button gives null.
        QVERIFY(!window.cButton(4));
        QSignalSpy barClicks(&window, &ZYQCustomMainWindow::cSigButtonClick);
        QTest::mouseClick(window.cButton(2), Qt::LeftButton);
        // The signal reports the index in the whole bar, so the first custom button is 2 and not
        // 0.
        QCOMPARE(barClicks.last().at(0).toInt(), 2);
        QVERIFY(window.isVisible()); // custom buttons only emit
        // A disabled main button looks disabled, like any other.
        const auto fill = [](QWidget* w) { return w->grab().toImage().pixelColor(w->width() / 2, 3); };
        // The sample is taken 3 pixels below the top edge, away from the text in the middle. Once
        // disabled, the main button must match the other one and differ from this first colour.
        const QColor mainFill = fill(window.cButton(0));
        window.cButton(0)->setEnabled(false);
        window.cButton(1)->setEnabled(false);
        QCOMPARE(fill(window.cButton(0)), fill(window.cButton(1)));
        QVERIFY(fill(window.cButton(0)) != mainFill);
        window.cButton(0)->setEnabled(true);
        window.cButton(1)->setEnabled(true);
        // One name for two custom buttons renames the first and leaves Export alone.
        window.cResetCustomButtonNames({"Repair"});
        QCOMPARE(window.cButton(2)->text(), QStringLiteral("Repair"));
        QCOMPARE(window.cButton(3)->text(), QStringLiteral("Export"));

        QCOMPARE(tool->size(), QSize(36, 36));
        QCOMPARE(window.windowTitle(), QStringLiteral("Widget Kit"));

        // Spin box commits on Enter and after an arrow step.
        QSignalSpy saves(spin, &ZYQCustomSpinBox::SigSaveParam);
        spin->setFocus();
        // The arrow key takes the value from 0 to 1 and commits once for the whole press and
        // release.
        QTest::keyClick(spin, Qt::Key_Up);
        QCOMPARE(spin->value(), 1);
        QCOMPARE(saves.count(), 1);
        // With the old text selected, the typed digits replace the 1 instead of joining it.
        spin->cInterLineEdit()->selectAll();
        QTest::keyClicks(spin, "42");
        QCOMPARE(saves.count(), 1); // typing is no commit
        // Enter turns the typed text into the value and gives the second commit.
        QTest::keyClick(spin, Qt::Key_Return);
        QCOMPARE(spin->value(), 42);
        QCOMPARE(saves.count(), 2);

        QSignalSpy sliderSaves(slider, &ZYQCustomSlider::SigSaveParam);
        slider->setFocus();
        // A key click is a press and a release, and together they must count as one commit.
        QTest::keyClick(slider, Qt::Key_Right);
        QCOMPARE(sliderSaves.count(), 1);

        QSignalSpy search(edit, &ZYQCustomLineEdit::cSigSearchClicked);
        // Triggering the action stands in for a click on the search icon.
        edit->cSearchAction()->trigger();
        QCOMPARE(search.count(), 1);

        // The browse button asks through the kit's folder dialog and takes the answer.
        QSignalSpy browse(folder, &ZYQCustomFolderSelectWidget::cSigSearchClicked);
        // One answer is queued for two clicks: the first click takes it, the second finds none and
        // counts as cancelled.
        T::pushAnswer(dir.path());
        QTest::mouseClick(folder->cSearchButton(), Qt::LeftButton);
        QCOMPARE(folder->text(), dir.path());
        QTest::mouseClick(folder->cSearchButton(), Qt::LeftButton); // headless cancel keeps the text
        QCOMPARE(folder->text(), dir.path());
        // The signal reports the click and not the choice, so the cancelled one counts as well.
        QCOMPARE(browse.count(), 2);

        QSignalSpy selects(select, &ZYQCustomSelectWidget::SigSelectBtn);
        QTest::mouseClick(select->cSelectButton(), Qt::LeftButton);
        QCOMPARE(selects.count(), 1);

        QSignalSpy expand(dockTitle, &ZYQCustomDockTitleBar::SigExpandBtn);
        QTest::mouseClick(dockTitle->cExpandButton(), Qt::LeftButton);
        QCOMPARE(expand.count(), 1);
        QCOMPARE(expand.at(0).at(0).toBool(), false);
        QCOMPARE(dockTitle->title(), QStringLiteral("cam (SN001)"));

        // Radio buttons under one parent exclude each other in Qt, so checking radio1 clears
        // radio2 without a button group.
        QTest::mouseClick(radio2, Qt::LeftButton);
        QVERIFY(radio2->isChecked());
        QTest::mouseClick(radio1, Qt::LeftButton);
        QVERIFY(!radio2->isChecked());

        // The colour was given through cSetBackgroundColor, which on a line sets the colour of the
        // line itself.
        QCOMPARE(line1->lineColor(), QColor("#11B711"));

        // Painting through the kit's styles: a check box and a combo box into an image.
        QImage canvas(120, 60, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so it is filled before anything is drawn on it.
        canvas.fill(Qt::transparent);
        {
            // The block ends the painter before the image can go away. No pixels are compared; the
            // calls only have to run on a painter that is not the widget's own.
            QPainter p(&canvas);
            check->cDrawWidget(0, &p, QRect(0, 0, 20, 20));
            combo->cDrawWidget(3, &p, QRect(20, 0, 100, 24));
            label->cDrawWidget(4, &p, QRect(0, 30, 120, 30));
        }

        const QString png = dir.filePath("gallery.png");
        QVERIFY(window.grab().save(png));
        QVERIFY(QFileInfo(png).size() > 0);
        // Naming a path in the variable keeps a copy of the picture, since the temporary directory
        // disappears with the test.
        if (!qEnvironmentVariableIsEmpty("SKINCTRL_GALLERY_OUT"))
            window.grab().save(qEnvironmentVariable("SKINCTRL_GALLERY_OUT"));

        // Rebuilding the tool bar from the same widgets: nothing is deleted.
        QPointer<QPushButton> keep1(tb1), keep2(tb2);
        toolbar->cClear();
        QCOMPARE(toolbar->cItemCount(), 0);
        // A QPointer turns null when its object is deleted, so this shows that cClear has only let
        // go of the buttons.
        QVERIFY(keep1 && keep2);
        // They return in the opposite order, with the stretch between them. The stretch counts as
        // an item, which makes 3.
        toolbar->cAddButton(tb2);
        toolbar->cAddEnd();
        toolbar->cAddButton(tb1);
        QCOMPARE(toolbar->cItemCount(), 3);
        // cClear had hidden the button, so adding it must also show it. isVisibleTo asks for that
        // whatever the state of the windows above.
        QVERIFY(tb1->isVisibleTo(toolbar));

        // Replacing the central widget hides the old one and keeps it alive.
        QPointer<QWidget> oldBody(body);
        auto* other = new ZYQCustomLabel("other");
        window.cSetCentralWidget(other);
        QVERIFY(oldBody);
        QVERIFY(!oldBody->isVisible());
        QCOMPARE(window.cCentralWidget(), static_cast<QWidget*>(other));

        // The title-bar close is a Cancel.
        QTest::mouseClick(title->cControlButton(ZYQCustomTitleBar::ControlClose), Qt::LeftButton);
        QVERIFY(!window.isVisible());
        // 0 is also the value of QDialog::Rejected, so a caller that tests the result sees a
        // refusal.
        QCOMPARE(window.result(), 0);
        // The window did not delete the body it gave up, so that is left to the test; the widgets
        // created in the body go with it.
        delete oldBody.data();
    }

    void kitTextsFollowTheTranslator()
    {
        QTranslator translator;
        const QString dirPath = qEnvironmentVariable("TQLV_BIN_DIR") + QStringLiteral("/Translation");
        // The compiled translation is a build product, so its absence skips the case instead of
        // failing it.
        if (!translator.load(QStringLiteral("SkinCtrl_zh_CN"), dirPath))
            QSKIP("SkinCtrl_zh_CN.qm not built");
        ZYQCustomMainWindow dlg;
        dlg.cSetButtons(3);
        QCoreApplication::installTranslator(&translator);
        // Qt posts the language change to the top-level windows, so the texts switch only once the
        // events have been processed.
        QCoreApplication::processEvents();
        QCOMPARE(dlg.cButton(0)->text(), QStringLiteral("确定"));
        QCOMPARE(dlg.cButton(1)->text(), QStringLiteral("取消"));
        // Without the translator the source texts must return, and the cases that follow run
        // untranslated.
        QCoreApplication::removeTranslator(&translator);
        QCoreApplication::processEvents();
        QCOMPARE(dlg.cButton(0)->text(), QStringLiteral("OK"));
    }
};

QTEST_MAIN(tst_ZYQCustomGallery)
#include "tst_ZYQCustomGallery.moc"
