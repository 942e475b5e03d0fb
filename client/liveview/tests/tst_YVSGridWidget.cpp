// The grid overlay and its editor: where the lines go, the spacing floor, Escape, the
// presets and the custom size, the colour dialog, and widths by language.
#include "CommonInterface.h"
#include "QLocalCfg.h"
#include "TestRoot.h"
#include "YVSGridWidget.h"
#include "YVSGridWidgetEditor.h"
#include "YVSInterface.h"
#include "YVSRectRoundWidget.h"
#include "ZYQCustomComboBox.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomSpinBox.h"
#include "ZYQCustomTest.h"

#include <QSignalSpy>
#include <QTest>

// The grid draws from the spacing and colour in the settings store, and its editor writes there
// and makes the grid follow. Store, interface language, queued dialog answers and request log are
// all shared between tests, so cleanup puts them back. Most tests open the editor through the
// grid, as a view does, and then work its controls directly.
class tst_YVSGridWidget : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    // QTEST_MAIN creates the application before the test object, so a widget can be a member here.
    QWidget m_area; // stands for the render area, the editor's parent

    // Sets the state the tests start from: a preset of 30, no custom flag, red. It runs after each
    // test and not before, so the first test still sees the store's own defaults.
    static void resetStore()
    {
        QLocalCfg* pCfg = QLocalCfg::GetInstance();
        pCfg->SetRenderGridGap(30);
        pCfg->SetRenderGridIsCustom(false);
        pCfg->SetRenderGridColor(QStringLiteral("#FF0000"));
    }
    // The editor after the view asked for it (the pop-up returns at once headless).
    static YVSGridWidgetEditor* openEditor(YVSGridWidget& grid)
    {
        grid.showEditor(QPoint(40, 50));
        return grid.editor();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY(QLocalCfg::GetInstance());
        // The tooltip and the dialog caption are compared with English text, and the sizes depend
        // on the language.
        YVSInterface::setLanguage(QStringLiteral("ENG"));
    }
    void cleanup()
    {
        resetStore();
        // An answer left in the queue would be given to the first dialog of a later test.
        ZYQCustom::Test::clearAnswers();
        ZYQCustom::Test::clearLog();
        YVSInterface::setLanguage(QStringLiteral("ENG"));
    }

    void linesAtMultiplesOfTheGap()
    {
        QCOMPARE(QLocalCfg::GetInstance()->GetRenderGridGap(), 30);
        YVSGridWidget grid;
        // At 90 pixels the multiples inside are 30 and 60; there is no line at 0, and 90 is
        // already past the last pixel.
        grid.resize(90, 90);
        QCOMPARE(grid.color(), QColor(QStringLiteral("#FF0000")));
        QImage image(grid.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // The flags leave out the window background, so pixels without a line keep the transparent
        // fill and can be told apart by their alpha.
        grid.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        QList<int> columns;
        // Row 5 lies between horizontal lines, so the red pixels found along it belong to vertical
        // lines only. Column 5 serves the same way below.
        for (int x = 0; x < 90; ++x)
            if (QColor(image.pixel(x, 5)) == Qt::red)
                columns.append(x);
        QCOMPARE(columns, (QList<int>{30, 60}));
        QList<int> rows;
        for (int y = 0; y < 90; ++y)
            if (QColor(image.pixel(5, y)) == Qt::red)
                rows.append(y);
        QCOMPARE(rows, (QList<int>{30, 60}));
        QCOMPARE(qAlpha(image.pixel(5, 5)), 0);
        // The mask reduces the widget to its lines, so mouse events between them go to whatever
        // lies underneath.
        QVERIFY(grid.mask().contains(QPoint(30, 5)));
        QVERIFY(!grid.mask().contains(QPoint(5, 5)));
    }

    void spacingAndColourFollowTheStore()
    {
        QLocalCfg::GetInstance()->SetRenderGridGap(0);
        QLocalCfg::GetInstance()->SetRenderGridColor(QStringLiteral("#00ff00"));
        YVSGridWidget grid;
        // A stored 0 is raised to 1, since lines at multiples of 0 would never advance.
        QCOMPARE(grid.gap(), 1);
        QCOMPARE(grid.color(), QColor(Qt::green));
        QLocalCfg::GetInstance()->SetRenderGridGap(250);
        // Writing to the store does not reach an existing grid; it reads the new spacing in
        // updateGrid.
        grid.updateGrid();
        QCOMPARE(grid.gap(), 250);
        QLocalCfg::GetInstance()->SetRenderGridGap(30);
        QLocalCfg::GetInstance()->SetRenderGridColor(QStringLiteral("#FF0000"));
    }

    void escapeNeverClosesIt()
    {
        YVSGridWidget grid;
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QTest::keyClick(&grid, Qt::Key_Escape);
        // The editor behaves the other way round: Escape closes it, as presetsAndCustomSize
        // checks.
        QVERIFY(grid.isVisible());
    }

    void presetsAndCustomSize()
    {
        YVSGridWidget grid(&m_area);
        YVSGridWidgetEditor* pEditor = openEditor(grid);
        QVERIFY(pEditor);
        QCOMPARE(pEditor->parentWidget(), &m_area);
        QCOMPARE(ZYQCustom::Test::log().last().kind, ZYQCustom::Test::Popup);
        QCOMPARE(pEditor->pos(), QPoint(40, 50));
        ZYQCustomComboBox* pCombo = pEditor->comboGap();
        ZYQCustomSpinBox* pSpin = pEditor->spinSize();
        // The entries are 30, 60 and 90 at indexes 0 to 2, and the custom size at 3.
        QCOMPARE(pCombo->currentIndex(), 0);
        QCOMPARE(pEditor->height(), 90);
        // The pop-up is not on screen here, so isVisible() would be false for every child;
        // isVisibleTo() tells whether the row would show along with the editor.
        QVERIFY(!pSpin->isVisibleTo(pEditor));
        QCOMPARE(pSpin->toolTip(), QStringLiteral("Range:10 to 200"));
        // Connected after the editor was filled, so the counts below come from the changes made
        // here.
        QSignalSpy changed(pEditor, &YVSGridWidgetEditor::sigGridChanged);

        pCombo->setCurrentIndex(1);
        QCOMPARE(QLocalCfg::GetInstance()->GetRenderGridGap(), 60);
        QCOMPARE(grid.gap(), 60);
        QCOMPARE(changed.count(), 1);

        // Custom keeps the spacing and shows the size row; the size applies at once.
        pCombo->setCurrentIndex(3);
        QVERIFY(QLocalCfg::GetInstance()->GetRenderGridIsCustom());
        QCOMPARE(QLocalCfg::GetInstance()->GetRenderGridGap(), 60);
        QCOMPARE(changed.count(), 1);
        // The size row adds 38 pixels to the 90 of the preset form.
        QCOMPARE(pEditor->height(), 128);
        QVERIFY(pSpin->isVisibleTo(pEditor));
        QVERIFY(pEditor->labelSize()->isVisibleTo(pEditor));
        pSpin->setValue(45);
        QCOMPARE(grid.gap(), 45);
        QCOMPARE(changed.count(), 2);

        // A preset equal to the size only clears the custom flag.
        pSpin->setValue(90);
        QCOMPARE(changed.count(), 3);
        pCombo->setCurrentIndex(2);
        QVERIFY(!QLocalCfg::GetInstance()->GetRenderGridIsCustom());
        // The spacing was already 90, so the grid has nothing to redraw and the count stays at 3.
        QCOMPARE(changed.count(), 3);
        QCOMPARE(pEditor->height(), 90);

        // Escape closes the editor, as it does every pop-up.
        pEditor->show();
        // The editor is shown first because the headless pop-up left it hidden.
        QTest::keyClick(pEditor, Qt::Key_Escape);
        QVERIFY(!pEditor->isVisible());
    }

    void storedSpacingOutsideThePresets_data()
    {
        QTest::addColumn<int>("gap");
        QTest::addColumn<bool>("custom");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("spin");
        // 250 matches no preset, so no entry is selected, and the spin box stops at its upper
        // limit of 200.
        QTest::newRow("250 preset") << 250 << false << -1 << 200;
        QTest::newRow("250 custom") << 250 << true << 3 << 200;
        QTest::newRow("45") << 45 << false << -1 << 45;
        // The custom flag selects entry 3 whatever the spacing is; the spin box raises 5 to its
        // lower limit of 10.
        QTest::newRow("5 custom") << 5 << true << 3 << 10;
    }
    void storedSpacingOutsideThePresets()
    {
        QFETCH(int, gap);
        QFETCH(bool, custom);
        QFETCH(int, index);
        QFETCH(int, spin);
        QLocalCfg::GetInstance()->SetRenderGridGap(gap);
        QLocalCfg::GetInstance()->SetRenderGridIsCustom(custom);
        YVSGridWidget grid(&m_area);
        YVSGridWidgetEditor* pEditor = openEditor(grid);
        QCOMPARE(pEditor->comboGap()->currentIndex(), index);
        QCOMPARE(pEditor->spinSize()->value(), spin);
        // Opening writes nothing back: the stored spacing and the grid stay.
        QCOMPARE(QLocalCfg::GetInstance()->GetRenderGridGap(), gap);
        QCOMPARE(QLocalCfg::GetInstance()->GetRenderGridIsCustom(), custom);
        QCOMPARE(grid.gap(), gap);
        // Reopened after another view changed the store: refilled, grid follows.
        QLocalCfg::GetInstance()->SetRenderGridGap(60);
        QLocalCfg::GetInstance()->SetRenderGridIsCustom(false);
        // The grid keeps one editor and fills it again, so pEditor is still the right pointer.
        openEditor(grid);
        QCOMPARE(pEditor->comboGap()->currentIndex(), 1);
        QCOMPARE(grid.gap(), 60);
    }

    void colourFromTheDialog()
    {
        YVSGridWidget grid(&m_area);
        YVSGridWidgetEditor* pEditor = openEditor(grid);
        QSignalSpy changed(pEditor, &YVSGridWidgetEditor::sigGridChanged);
        YVSRectRoundWidget* pSwatch = pEditor->colorWidget();
        QCOMPARE(pSwatch->color(), QColor(Qt::red));
        QVERIFY(!pSwatch->size().isEmpty());

        // Headless without an answer, and an explicit cancel: nothing changes.
        QTest::mousePress(pSwatch, Qt::LeftButton);
        // An invalid colour is what a cancelled colour dialog returns.
        ZYQCustom::Test::pushAnswer(QColor());
        QTest::mousePress(pSwatch, Qt::LeftButton);
        QCOMPARE(changed.count(), 0);
        // Still in capitals, as resetStore wrote it; a rewrite of even the same colour would have
        // left small letters.
        QCOMPARE(QLocalCfg::GetInstance()->GetRenderGridColor(), QStringLiteral("#FF0000"));

        ZYQCustom::Test::pushAnswer(QColor(QStringLiteral("#00AAFF")));
        QTest::mousePress(pSwatch, Qt::LeftButton);
        QCOMPARE(changed.count(), 1);
        // The colour is stored by its QColor name, which uses small letters.
        QCOMPARE(QLocalCfg::GetInstance()->GetRenderGridColor(), QStringLiteral("#00aaff"));
        QCOMPARE(grid.color(), QColor(QStringLiteral("#00aaff")));
        QCOMPARE(pSwatch->color(), QColor(QStringLiteral("#00aaff")));
        const ZYQCustom::Test::Request request = ZYQCustom::Test::log().last();
        QCOMPARE(request.kind, ZYQCustom::Test::Color);
        QCOMPARE(request.caption, QStringLiteral("Color of Grid"));
        // The dialog was opened with the colour in use before the change.
        QCOMPARE(request.name, QStringLiteral("#ff0000"));
        QCOMPARE(request.widget.data(), pEditor);
    }

    void widthsByLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("editor");
        QTest::addColumn<int>("label");
        // The editor is 60 pixels wider in English than in Chinese, exactly the difference between
        // the label widths 100 and 40.
        QTest::newRow("English") << QStringLiteral("ENG") << 220 << 100;
        QTest::newRow("Chinese") << QStringLiteral("CH") << 160 << 40;
    }
    void widthsByLanguage()
    {
        QFETCH(QString, language);
        QFETCH(int, editor);
        QFETCH(int, label);
        // Set before the editor is built, because the constructor takes its widths from the
        // current language.
        YVSInterface::setLanguage(language);
        YVSGridWidgetEditor built(&m_area);
        QCOMPARE(built.width(), editor);
        QCOMPARE(built.labelColor()->width(), label);
        QCOMPARE(built.labelColor()->height(), 32);
        // The two input fields keep their width in both languages.
        QCOMPARE(built.spinSize()->width(), 85);
        QCOMPARE(built.comboGap()->width(), 85);
        // A language switch takes effect at once.
        YVSInterface::setLanguage(language == QLatin1String("ENG") ? QStringLiteral("CH") : QStringLiteral("ENG"));
        // The event is sent by hand to tell the editor of the switch; sendEvent returns after it
        // has been handled, so the new width can be checked straight away.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&built, &change);
        QCOMPARE(built.width(), editor == 220 ? 160 : 220);
    }
};

QTEST_MAIN(tst_YVSGridWidget)
#include "tst_YVSGridWidget.moc"
