// The custom-division editor driven as the user does: naming pages, clicking squares,
// merging, splitting, changing the grid, deleting and saving into the settings store.
#include "CAddDialog.h"
#include "CCeilWidget.h"
#include "QLocalCfg.h"
#include "TestRoot.h"
#include "TextContrast.h"
#include "YVSCustomRenderLayout.h"
#include "ZYQCustomComboBox.h"
#include "ZYQCustomLineEdit.h"
#include "ZYQCustomListWidget.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomTest.h"

#include <QPushButton>
#include <QTest>

namespace {

using CeilIndex = ZYQCustomMultiSquare::CeilIndex;
using Ceils = QList<CeilIndex>;

// The arguments are first row, first column, last row, last column, so a single square repeats its
// own row and column: square(1, 2) is CeilIndex(1, 2, 1, 2).
CeilIndex square(int r, int c)
{
    return CeilIndex(r, c, r, c);
}

} // namespace

// Every test builds its own editor, and the settings store is the one piece of state they share.
// The editor reads its pages from the store when it is constructed and writes them back on Save,
// so a test has to fill the store before it creates the editor. The handler and the log of
// ZYQCustom::Test are global too, and addPage clears both around its own use.
class tst_YVSCustomRenderLayout : public QObject
{
    Q_OBJECT

private:
    // A member, so it lives as long as the tests do; initTestCase checks it before init first
    // writes to the store.
    TestRoot m_root;

    // Answers the name dialog with a typed name and its OK button; true when a page was added.
    static bool addPage(YVSCustomRenderLayout& editor, const QString& strName, QStringList* pBoxes = nullptr)
    {
        // Success is judged by the number of pages and not by how the dialog ended, so a refused
        // name gives false.
        const int nBefore = editor.pageNames().size();
        // Without this, message boxes from an earlier call would be copied into pBoxes as if this
        // name had caused them.
        ZYQCustom::Test::clearLog();
        // The handler has to be set before the click, because the dialog is answered while the
        // click is still being handled. The message box about a refused name comes to this same
        // handler, which answers it with 1 so that the test never waits.
        ZYQCustom::Test::setHandler([&strName](const ZYQCustom::Test::Request& request) -> QVariant {
            if (request.kind == ZYQCustom::Test::MessageBox)
                return 1;
            // The cast gives null for other widgets, and the next check then returns an invalid
            // QVariant, which answers nothing.
            auto* pDialog = qobject_cast<CAddDialog*>(request.widget.data());
            if (request.kind != ZYQCustom::Test::Exec || !pDialog)
                return QVariant();
            pDialog->nameEdit()->insert(strName); // as typed, within the field's length
            pDialog->cButton(0)->click();
            return 0; // a refused name leaves the dialog open: cancel it
        });
        QTest::mouseClick(editor.addPageButton(), Qt::LeftButton);
        // The lambda holds a reference to strName, so it must not stay installed after this
        // function returns.
        ZYQCustom::Test::clearHandler();
        // Text and title are joined with a bar so that one string comparison checks both, as
        // namesOfNewPages does.
        if (pBoxes) {
            for (const ZYQCustom::Test::Request& request : ZYQCustom::Test::log())
                if (request.kind == ZYQCustom::Test::MessageBox)
                    pBoxes->append(request.text + QLatin1Char('|') + request.title);
        }
        return editor.pageNames().size() == nBefore + 1;
    }
    // Clicks the middle of a square, counted on the undivided grid even where squares are merged.
    // A page must be shown: without one rows() is -1 and the point falls outside the widget.
    static void clickSquare(YVSCustomRenderLayout& editor, int r, int c)
    {
        CCeilWidget* pCeils = editor.ceilWidget();
        const int n = pCeils->rows();
        // The centre lies at (2c + 1) / 2n of the width: column 1 of a 2x2 grid 400 pixels wide
        // gives 3 * 400 / 4 = 300. Multiplying before dividing keeps the integer rounding below
        // one pixel. The row count serves for both directions because the grids are square.
        const QPoint pt((2 * c + 1) * pCeils->width() / (2 * n), (2 * r + 1) * pCeils->height() / (2 * n));
        QTest::mouseClick(pCeils, Qt::LeftButton, Qt::NoModifier, pt);
    }
    // Shows the editor with one page whose first two squares are merged.
    static void showMergedPage(YVSCustomRenderLayout& editor, const QString& strName)
    {
        // A failed QVERIFY returns from this helper only, so callers have to ask
        // QTest::currentTestFailed() before they go on.
        QVERIFY(addPage(editor, strName));
        editor.show();
        // clickSquare works from the width and height of the square area, so the window is shown
        // and laid out before the first click.
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        clickSquare(editor, 0, 0);
        clickSquare(editor, 0, 1);
        QTest::mouseClick(editor.mergeButton(), Qt::LeftButton);
        // Holds only while the combo box is at 2X2 when the page is added: four squares, less the
        // two merged, plus the merged cell make three.
        QCOMPARE(editor.pageCeils(strName).size(), 3);
    }
    // Replaces the whole stored list, so an empty argument clears it. The second string of a pair
    // goes in unchecked, which lets a test store text that is no layout.
    static void storeLayouts(const QList<QPair<QString, QString>>& records)
    {
        CustomLayoutList layouts;
        for (const auto& record : records)
            layouts.append({record.first, record.second});
        QLocalCfg::GetInstance()->SetCustomLayouts(layouts);
    }
    // Reads the store and not an editor, in stored order, so it shows what a save really wrote.
    static QStringList storedNames()
    {
        QStringList names;
        for (const CustomLayout& layout : QLocalCfg::GetInstance()->GetCustomLayouts())
            names.append(layout.LayoutName);
        return names;
    }
    // Button 0 is the Save button, as emptyEditor checks by its text.
    static void save(YVSCustomRenderLayout& editor) { editor.cButton(0)->click(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY(QLocalCfg::GetInstance());
    }
    // Runs before every test and every data row. Pages left by an earlier save would otherwise be
    // loaded into the next editor and upset the page counts and row numbers.
    void init() { storeLayouts({}); }
    void cleanup() { ZYQCustom::Test::clearHandler(); }

    void emptyEditor()
    {
        YVSCustomRenderLayout editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QCOMPARE(editor.size(), QSize(820, 589));
        QCOMPARE(editor.pageList()->count(), 0);
        QVERIFY(!editor.mergeButton()->isEnabled());
        QVERIFY(!editor.splitButton()->isEnabled());
        QCOMPARE(editor.layoutComboBox()->currentText(), QStringLiteral("2X2"));
        QCOMPARE(editor.layoutComboBox()->count(), 3);
        // With no page to resize, the choice only stays in the combo box: the square area still
        // reports -1 rows and no cells. The page added below then picks it up.
        editor.layoutComboBox()->setCurrentIndex(2);
        QCOMPARE(editor.ceilWidget()->rows(), -1);
        QVERIFY(editor.ceilWidget()->ceils().isEmpty());
        QCOMPARE(editor.cButtonCount(), 1);
        QCOMPARE(editor.cButton(0)->text(), QStringLiteral("Save"));
        // A new page takes the size the combo box shows.
        QVERIFY(addPage(editor, QStringLiteral("Big")));
        QCOMPARE(editor.ceilWidget()->rows(), 4);
        QCOMPARE(editor.pageCeils(QStringLiteral("Big")), ZYQCustomMultiSquare::toCeilIndexs(4, 4));
    }

    // The row "typed" goes into the name field, "added" tells whether a page must appear, and
    // "stored" is its resulting name, left empty for refused names.
    void namesOfNewPages_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("added");
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << "Line" << true << "Line";
        // The field stops at five characters, so the three surplus ones are lost and the name is
        // still accepted.
        QTest::newRow("five characters at most") << "Abcdefgh" << true << "Abcde";
        // Three spaces count as a name and are kept untrimmed, although the comparison with taken
        // names trims, as the " Used" row shows.
        QTest::newRow("only spaces, as typed") << "   " << true << "   ";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("taken page") << "Used" << false << "";
        QTest::newRow("taken after trimming") << " Used" << false << "";
        // The built-in names are refused even though the page list does not contain them.
        QTest::newRow("built-in one window") << QString::fromUtf8("单画面") << false << "";
        QTest::newRow("built-in four windows") << QString::fromUtf8("四画面") << false << "";
        QTest::newRow("built-in nine windows") << QString::fromUtf8("九画面") << false << "";
    }
    void namesOfNewPages()
    {
        QFETCH(QString, typed);
        QFETCH(bool, added);
        QFETCH(QString, stored);
        YVSCustomRenderLayout editor;
        // Gives the "taken" rows something to collide with, and makes row 1 the place of a page
        // added next.
        QVERIFY(addPage(editor, QStringLiteral("Used")));
        QStringList boxes;
        QCOMPARE(addPage(editor, typed, &boxes), added);
        if (added) {
            // A new page goes to the end of the list and becomes the current one.
            QCOMPARE(editor.pageNames().last(), stored);
            QVERIFY(boxes.isEmpty());
            QCOMPARE(editor.pageList()->currentRow(), 1);
        } else {
            // Empty and taken names share one message, and exactly one box appears for each
            // attempt.
            QCOMPARE(boxes, QStringList{QStringLiteral("The name is null or it already exist.|Prompt")});
            QCOMPARE(editor.pageNames(), QStringList{QStringLiteral("Used")});
        }
    }

    void mergeOnlyForExactRectangles_data()
    {
        // QPoint serves as a plain pair here: x() is the row and y() the column, the reverse of
        // its use for pixels.
        QTest::addColumn<QList<QPoint>>("squares"); // (row, column)
        QTest::addColumn<bool>("merge");
        QTest::newRow("one square") << QList<QPoint>{{0, 0}} << false;
        QTest::newRow("two side by side") << QList<QPoint>{{0, 0}, {0, 1}} << true;
        // The rectangle around these two covers three squares but only two are selected, so the
        // gap forbids the merge.
        QTest::newRow("two apart") << QList<QPoint>{{0, 0}, {0, 2}} << false;
        // The surrounding rectangle has four squares and three are selected.
        QTest::newRow("L shape") << QList<QPoint>{{0, 0}, {0, 1}, {1, 0}} << false;
        // The second click is diagonal to the first, so the selection passes through shapes that
        // cannot be merged; only the final set counts, not the click order.
        QTest::newRow("two by two") << QList<QPoint>{{1, 1}, {2, 2}, {1, 2}, {2, 1}} << true;
        // The third click takes (0, 1) out again, which leaves a single square.
        QTest::newRow("clicked twice is deselected") << QList<QPoint>{{0, 0}, {0, 1}, {0, 1}} << false;
    }
    void mergeOnlyForExactRectangles()
    {
        QFETCH(QList<QPoint>, squares);
        QFETCH(bool, merge);
        YVSCustomRenderLayout editor;
        // Index 1 is 3X3. It is chosen before the page is added because a new page takes this
        // size, and the rows need column 2.
        editor.layoutComboBox()->setCurrentIndex(1);
        QVERIFY(addPage(editor, QStringLiteral("P")));
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        for (const QPoint& pt : squares)
            clickSquare(editor, pt.x(), pt.y());
        QCOMPARE(editor.mergeButton()->isEnabled(), merge);
        // Split needs a merged cell, and nothing has been merged on this page.
        QVERIFY(!editor.splitButton()->isEnabled());
    }

    void mergeSplitAndSave()
    {
        YVSCustomRenderLayout editor;
        editor.layoutComboBox()->setCurrentIndex(1);
        QVERIFY(addPage(editor, QStringLiteral("M")));
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // Starts at the lower right corner, so the merged cell can only come out as (0, 0, 1, 1)
        // if the corners are worked out from all the squares.
        for (const QPoint& pt : {QPoint(1, 1), QPoint(0, 0), QPoint(0, 1), QPoint(1, 0)})
            clickSquare(editor, pt.x(), pt.y());
        QTest::mouseClick(editor.mergeButton(), Qt::LeftButton);
        const Ceils merged = editor.pageCeils(QStringLiteral("M"));
        // Nine squares, less four, plus one merged cell.
        QCOMPARE(merged.size(), 6);
        // The merged cell goes to the end of the list rather than to the place of its first
        // square.
        QCOMPARE(merged.last(), CeilIndex(0, 0, 1, 1));
        QVERIFY(!editor.mergeButton()->isEnabled());
        QVERIFY(editor.ceilWidget()->selected().isEmpty());

        // One merged cell can be split, not merged.
        clickSquare(editor, 1, 0);
        // The click on (1, 0) lands in the lower left quarter of the merged cell; a click on any
        // covered square selects the whole cell.
        QVERIFY(editor.splitButton()->isEnabled());
        QVERIFY(!editor.mergeButton()->isEnabled());
        // Saves a picture of the editor when the variable names a file; the checks do not depend
        // on it.
        if (!qEnvironmentVariableIsEmpty("TQLV_SHOT"))
            editor.grab().save(qEnvironmentVariable("TQLV_SHOT"));
        // A second click deselects the cell, which leaves nothing to split.
        clickSquare(editor, 1, 0);
        QVERIFY(!editor.splitButton()->isEnabled());

        save(editor);
        const CustomLayoutList layouts = QLocalCfg::GetInstance()->GetCustomLayouts();
        QCOMPARE(layouts.size(), 1);
        int nRows = 0;
        int nColumns = 0;
        // Parses the stored text back into cells and also returns the size of the grid it was
        // written for.
        Ceils stored = ZYQCustomMultiSquare::toCeilIndexs(layouts.first().LayoutInfo, &nRows, &nColumns);
        Ceils expected = merged;
        // Both lists are sorted because the check is about which cells were stored, not about
        // their order in the text.
        std::sort(stored.begin(), stored.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(stored, expected);
        QCOMPARE(nRows, 3);
        QCOMPARE(nColumns, 3);
    }

    void splitAppendsSquaresRowByRow()
    {
        YVSCustomRenderLayout editor;
        editor.layoutComboBox()->setCurrentIndex(1);
        QVERIFY(addPage(editor, QStringLiteral("S")));
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // Merges the two right columns of the upper two rows, so the cell does not start at the
        // origin and the split has to add the right offsets.
        for (const QPoint& pt : {QPoint(0, 1), QPoint(0, 2), QPoint(1, 1), QPoint(1, 2)})
            clickSquare(editor, pt.x(), pt.y());
        QTest::mouseClick(editor.mergeButton(), Qt::LeftButton);
        clickSquare(editor, 0, 2);
        // The selection reports the whole merged cell, not the square that was clicked.
        QCOMPARE(editor.ceilWidget()->selected(), Ceils{CeilIndex(0, 1, 1, 2)});
        QTest::mouseClick(editor.splitButton(), Qt::LeftButton);
        const Ceils ceils = editor.pageCeils(QStringLiteral("S"));
        QCOMPARE(ceils.size(), 9);
        // The merge left five single squares at indexes 0 to 4 and the merged cell at 5. Splitting
        // removes that cell and appends its four squares at 5 to 8, first row first.
        QCOMPARE(ceils.mid(5), (Ceils{square(0, 1), square(0, 2), square(1, 1), square(1, 2)}));
        QVERIFY(editor.ceilWidget()->selected().isEmpty());
    }

    void gridSizeChangeDropsTheMerges()
    {
        YVSCustomRenderLayout editor;
        showMergedPage(editor, QStringLiteral("G"));
        // The helper's failed check does not end this test by itself.
        if (QTest::currentTestFailed())
            return;
        // Resizing replaces the cells of the current page with a plain grid: the merged cell is
        // gone and 4x4 single squares take its place.
        editor.layoutComboBox()->setCurrentIndex(2);
        QCOMPARE(editor.pageCeils(QStringLiteral("G")), ZYQCustomMultiSquare::toCeilIndexs(4, 4));
        QCOMPARE(editor.ceilWidget()->rows(), 4);
        // The page keeps its new size when it is shown again.
        QVERIFY(addPage(editor, QStringLiteral("H")));
        editor.pageList()->setCurrentRow(0);
        QCOMPARE(editor.layoutComboBox()->currentIndex(), 2);
    }

    // A page's name reads under its icon, in the selected row and in the others.
    void pageNamesReadInTheList()
    {
        YVSCustomRenderLayout editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QVERIFY(addPage(editor, QStringLiteral("First")));
        QVERIFY(addPage(editor, QStringLiteral("Second")));
        // Row 1 is selected and row 0 is not, so the loop sees both looks of a caption.
        editor.pageList()->setCurrentRow(1);
        // The whole window is grabbed and the buttons are cut out of it, because a grab of a
        // button alone would leave out what the widgets beneath it paint.
        const QImage window = editor.grab().toImage();
        for (int nRow = 0; nRow < 2; ++nRow) {
            const QWidget* pButton = editor.pageList()->itemWidget(editor.pageList()->item(nRow));
            const QImage page = window.copy(QRect(pButton->mapTo(&editor, QPoint(0, 0)), pButton->size()));
            const QRect caption = TextContrast::lowestBand(page);
            // The height is checked as well as the contrast, so a strip too thin to be text does
            // not pass.
            QVERIFY2(caption.height() >= 8 && TextContrast::shown(page, caption) >= ZYQCustom::kReadableContrast,
                qPrintable(QStringLiteral("row %1: %2 px, %3:1")
                               .arg(nRow)
                               .arg(caption.height())
                               .arg(TextContrast::shown(page, caption))));
        }
    }

    void showingAPageKeepsItsMergesAndTheSizeStillApplies()
    {
        YVSCustomRenderLayout editor;
        showMergedPage(editor, QStringLiteral("G"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(addPage(editor, QStringLiteral("H")));
        // Page H is the current one here, so only H becomes 3x3 and G keeps its 2x2 grid.
        editor.layoutComboBox()->setCurrentIndex(1);
        QCOMPARE(editor.pageCeils(QStringLiteral("H")), ZYQCustomMultiSquare::toCeilIndexs(3, 3));

        // The combo box follows the page shown; that is no change of its size.
        editor.pageList()->setCurrentRow(0);
        // Showing G moves the combo box from 3X3 back to 2X2. Were that taken for a choice by the
        // user, G would be rebuilt with four squares and lose its merge; the three cells below
        // show that it is not.
        QCOMPARE(editor.layoutComboBox()->currentIndex(), 0);
        QCOMPARE(editor.pageCeils(QStringLiteral("G")).size(), 3);
        QCOMPARE(editor.ceilWidget()->rows(), 2);
        // A choice made afterwards still resizes the page shown.
        editor.layoutComboBox()->setCurrentIndex(2);
        QCOMPARE(editor.pageCeils(QStringLiteral("G")), ZYQCustomMultiSquare::toCeilIndexs(4, 4));
        // Resizing touches the page shown and no other.
        QCOMPARE(editor.pageCeils(QStringLiteral("H")), ZYQCustomMultiSquare::toCeilIndexs(3, 3));
    }

    void pagesUpToFourAndDeletion()
    {
        YVSCustomRenderLayout editor;
        for (const char* pszName : {"A", "B", "C"})
            QVERIFY(addPage(editor, QString::fromLatin1(pszName)));
        // D alone is 3x3, so the row count of the square area tells below which page is shown
        // after a deletion.
        editor.layoutComboBox()->setCurrentIndex(1);
        QVERIFY(addPage(editor, QStringLiteral("D")));
        // Four pages are the limit; deleting one enables the button again.
        QVERIFY(!editor.addPageButton()->isEnabled());

        // Deleting the page of the second-to-last row shows the last one.
        editor.pageList()->setCurrentRow(2);
        QTest::mouseClick(editor.deletePageButton(), Qt::LeftButton);
        QVERIFY(editor.addPageButton()->isEnabled());
        QCOMPARE(editor.pageNames(), (QStringList{"A", "B", "D"}));
        QCOMPARE(editor.pageList()->count(), 3);
        // C was at row 2 and D moves up into its place; three rows in the square area confirm that
        // D is really the page shown.
        QCOMPARE(editor.pageList()->currentRow(), 2);
        QCOMPARE(editor.ceilWidget()->rows(), 3);

        // Deleting the first shows the row that was second-to-last.
        editor.pageList()->setCurrentRow(0);
        QTest::mouseClick(editor.deletePageButton(), Qt::LeftButton);
        QCOMPARE(editor.pageNames(), (QStringList{"B", "D"}));
        // With A gone, B is at row 0, and its 2x2 grid has replaced D's.
        QCOMPARE(editor.pageList()->currentRow(), 0);
        QCOMPARE(editor.ceilWidget()->rows(), 2);

        for (int i = 0; i < 2; ++i)
            QTest::mouseClick(editor.deletePageButton(), Qt::LeftButton);
        QVERIFY(editor.pageNames().isEmpty());
        // Deleting the last page brings back the state of an editor that never had one.
        QCOMPARE(editor.pageList()->currentRow(), -1);
        QCOMPARE(editor.ceilWidget()->rows(), -1);
        QVERIFY(editor.ceilWidget()->ceils().isEmpty());
        // Puts a valid layout into the store behind the editor's back. Saving an editor without
        // pages must still overwrite it, so that deleting everything really empties the store.
        storeLayouts({{"Old", "2x2:0-0-0-0 0-1-0-1 1-0-1-0 1-1-1-1"}});
        save(editor);
        QVERIFY(QLocalCfg::GetInstance()->GetCustomLayouts().isEmpty());
    }

    void loadingSkipsBadRecordsAndSavingKeepsTheOrder()
    {
        const QString strFour = ZYQCustomMultiSquare::toCeilInfos(ZYQCustomMultiSquare::toCeilIndexs(4, 4));
        // A 2x2 grid whose left column is one merged cell, which shows that merges survive
        // loading.
        const QString strTwo = ZYQCustomMultiSquare::toCeilInfos({CeilIndex(0, 0, 1, 0), square(0, 1), square(1, 1)});
        // "One" is well formed but 1x1 is not among the sizes the editor offers, and "Junk" cannot
        // be parsed; both are passed over without disturbing the order of the others.
        storeLayouts({{"Two", strTwo}, {"One", "1x1:0-0-0-0"}, {"Junk", "not a layout"}, {"Four", strFour}});
        {
            // Closing without saving keeps what was stored.
            YVSCustomRenderLayout editor;
            QCOMPARE(editor.pageNames(), (QStringList{"Two", "Four"}));
            QVERIFY(addPage(editor, QStringLiteral("X")));
            editor.close();
        }
        // The skipped records are still there, because loading alone never writes to the store.
        QCOMPARE(storedNames(), (QStringList{"Two", "One", "Junk", "Four"}));

        YVSCustomRenderLayout editor;
        QCOMPARE(editor.pageList()->currentRow(), 0);
        QCOMPARE(editor.layoutComboBox()->currentIndex(), 0);
        QCOMPARE(editor.ceilWidget()->ceils().size(), 3);
        QVERIFY(addPage(editor, QStringLiteral("New")));
        save(editor);
        // Saving writes just the pages of the editor, so the two skipped records are dropped and
        // the new page comes last.
        QCOMPARE(storedNames(), (QStringList{"Two", "Four", "New"}));
        // An untouched page is written back as exactly the text it was loaded from.
        QCOMPARE(QLocalCfg::GetInstance()->GetCustomLayoutInfo(QStringLiteral("Two")), strTwo);
    }
};

// The test class is declared in a source file, so its moc output has to be included here, after
// the class.
QTEST_MAIN(tst_YVSCustomRenderLayout)
#include "tst_YVSCustomRenderLayout.moc"
