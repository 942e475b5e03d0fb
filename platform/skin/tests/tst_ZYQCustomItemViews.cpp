// Sort and check headers, table cell check boxes and progress bars, the tree's copy hook.
#include <QProgressBar>
#include "SkinCtrl.h"
#include "ShownText.h"

#include <QClipboard>
#include <QTest>
#include <QSignalSpy>

namespace {

// Works in viewport coordinates, the ones a click on header->viewport() uses, with scrolling
// already counted in. The section size goes into x, so this suits horizontal headers: a section at
// 100, 100 wide, in a header 24 high gives (150, 12).
QPoint sectionCentre(QHeaderView* header, int section)
{
    return QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2);
}

// Copy is refused for the first column.
class CopyTree : public ZYQCustomTreeWidget
{
public:
    using ZYQCustomTreeWidget::ZYQCustomTreeWidget;

protected:
    // Asked on top of setEnableCopy, so column 0 stays refused even while copying is switched on
    // for the tree.
    bool isItemEnableCopy(const QModelIndex& index) override { return index.column() != 0; }
};

} // namespace

class tst_ZYQCustomItemViews : public QObject
{
    Q_OBJECT

private slots:
    void sortHeaderTogglesAndNeverSorts()
    {
        ZYQCustomTableWidget table(3, 2);
        // The table is the parent and so deletes the header; the plain pointer stays valid until
        // the test function ends.
        auto* header = new ZYQCustomSortHeaderView(Qt::Horizontal, &table);
        table.setHorizontalHeader(header);
        for (int r = 0; r < 3; ++r)
            table.setItem(r, 0, new QTableWidgetItem(QString::number(3 - r)));
        header->enableSort(0);
        // Stores a rule for section 1 while that section cannot be sorted yet. It only shows its
        // effect in the last click of this test.
        header->setSortRule(1, true);
        table.resize(300, 200);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        // Created after the setup, so the counts below come from the clicks alone.
        QSignalSpy spy(header, &ZYQCustomSortHeaderView::SigSortByColumn);

        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sectionCentre(header, 0));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sectionCentre(header, 0));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sectionCentre(header, 1)); // not enabled
        QCOMPARE(spy.count(), 2);
        // Section 0 has no stored rule, so its first click reports true and the second flips to
        // false.
        QCOMPARE(spy.at(0), QList<QVariant>({0, true}));
        QCOMPARE(spy.at(1), QList<QVariant>({0, false}));
        // The ignored click on section 1 must not move the sort icon either.
        QCOMPARE(header->sortIconColumn(), 0);
        QCOMPARE(table.item(0, 0)->text(), QStringLiteral("3")); // untouched order

        // A stored rule: the first click gives its opposite.
        header->enableSort(QList<int>{1});
        // The rule stored for section 1 is true, and the click made while it was not enabled left
        // it alone, so this one reports false.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sectionCentre(header, 1));
        QCOMPARE(spy.last(), QList<QVariant>({1, false}));
    }

    void checkHeaderSilentWithoutNotify()
    {
        ZYQCustomTableWidget table(2, 2);
        auto* header = new ZYQCustomCheckHeaderView(Qt::Horizontal, &table);
        table.setHorizontalHeader(header);
        header->setCheckBoxVisible(true);
        // Sorting is on for the section with the check box, so a click on the box has a sort it
        // could set off; otherwise the zero count of sorts would prove nothing.
        header->enableSort(0);
        table.resize(300, 200);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        QSignalSpy changes(header, &ZYQCustomCheckHeaderView::SigCheckStateChange);
        QSignalSpy sorts(header, &ZYQCustomSortHeaderView::SigSortByColumn);

        // The last argument decides whether the change is signalled; the state itself is taken
        // over either way.
        header->setCheckState(0, Qt::PartiallyChecked, false);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(header->checkState(0), int(Qt::PartiallyChecked));

        // A user click on the box: partial -> checked -> unchecked, never partial, never a sort.
        const QPoint box = header->checkBoxRect(0).center();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, box);
        QCOMPARE(header->checkState(0), int(Qt::Checked));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, box);
        QCOMPARE(header->checkState(0), int(Qt::Unchecked));
        QCOMPARE(changes.count(), 2);
        QCOMPARE(sorts.count(), 0);

        // The clicks left the box unchecked, so this is a real change and raises the count from 2
        // to 3. The first signal argument is the section.
        header->setCheckState(0, Qt::Checked, true);
        QCOMPARE(changes.count(), 3);
        QCOMPARE(changes.last().at(0).toInt(), 0);
    }

    void cellCheckBoxesFollowRowsAndNotify()
    {
        ZYQCustomTableWidget table(3, 2);
        for (int r = 0; r < 3; ++r) {
            // The texts run against the row numbers: row 0 is cam3, row 2 is cam1. An ascending
            // sort therefore swaps the outer rows and leaves cam2 in row 1.
            table.setItem(r, 1, new QTableWidgetItem(QStringLiteral("cam%1").arg(3 - r)));
            table.setCheckBoxVisible(r, 0);
        }
        table.resize(300, 200);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        QSignalSpy spy(&table, &ZYQCustomTableWidget::SigCellCheckStateChanged);

        table.setCellCheckState(0, 0, Qt::Checked, false); // row "cam3"
        QCOMPARE(spy.count(), 0);
        table.setCellCheckState(2, 0, Qt::Checked, true); // row "cam1"
        QCOMPARE(spy.count(), 1);
        // Leaves cam3 as the one checked row before the sort, without adding to the signal count.
        table.setCellCheckState(2, 0, Qt::Unchecked, false);

        // cam3 goes from row 0 to row 2 and has to take its check state along, although the boxes
        // are in column 0 and the sort key is in column 1.
        table.sortItems(1, Qt::AscendingOrder); // cam1, cam2, cam3
        QCOMPARE(table.item(2, 1)->text(), QStringLiteral("cam3"));
        QCOMPARE(table.cellCheckState(2, 0), int(Qt::Checked));
        QCOMPARE(table.cellCheckState(0, 0), int(Qt::Unchecked));

        // A user click reports the row the box is in now.
        table.updateGeometry();
        // Lets the posted layout events run before the click, so the box has its place in the
        // sorted table.
        QCoreApplication::processEvents();
        QTest::mouseClick(table.cellCheckBox(1, 0), Qt::LeftButton);
        // One signal from the notifying call and one from this click; the two silent calls add
        // nothing.
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.last(), QList<QVariant>({1, 0}));
        QCOMPARE(table.cellCheckState(1, 0), int(Qt::Checked));

        // Enabling and showing are separate: a disabled box still exists, while hiding it makes
        // IsHaveCheckBox false for that cell and leaves its neighbours alone.
        table.setCheckBoxEnable(1, 0, false);
        QVERIFY(!table.cellCheckEnable(1, 0));
        table.setCheckBoxVisible(1, 0, false);
        QVERIFY(!table.IsHaveCheckBox(1, 0));
        QVERIFY(table.IsHaveCheckBox(0, 0));
        QVERIFY(!table.IsHaveCheckBox(0, 1));
        // A box made this way counts for IsHaveCheckBox like the other kind; its style selector is
        // checked as well.
        table.setBlockCheckBoxVisible(0, 1, true);
        QVERIFY(table.IsHaveCheckBox(0, 1));
        QCOMPARE(table.cellCheckBox(0, 1)->cStyleSelector(), QStringLiteral("3"));
    }

    void progressAndTips()
    {
        ZYQCustomTableWidget table(2, 3);
        table.setProgressBarVisible(1, 2, true, 0, 200);
        table.updateProgressBarValue(1, 2, 50);
        // The value stays in the units of the range 0 to 200; it is not turned into a percentage,
        // which would be 25.
        QCOMPARE(table.cellProgressBar(1, 2)->value(), 50);
        QCOMPARE(table.cellProgressBar(1, 2)->maximum(), 200);
        QVERIFY(!table.cellProgressBar(0, 2));
        // No item was set at (0, 1), so the call has to create one: the next line uses the item
        // without a null check.
        table.setDetailTip(0, 1, QStringLiteral("Upgrade failed"));
        QCOMPARE(ShownText::of(table.item(0, 1)->toolTip()), QStringLiteral("Upgrade failed"));
        table.setDetailTip(5, 1, QStringLiteral("out of range")); // ignored
    }

    // Tips, titles and messages quote cameras, files and the log: shown as they stand,
    // never as markup.
    void textIsNeverMarkup()
    {
        const QString heading = QStringLiteral("<h1>HTML</h1>");
        const QString image = QStringLiteral("Failed: <img src=/dev/zero>");
        // An empty text has to stay empty, because Qt shows no tip for it; wrapping it in anything
        // would bring up a blank one.
        QCOMPARE(ZYQCustom::plainToolTip(QString()), QString());
        QCOMPARE(ShownText::of(ZYQCustom::plainToolTip(image)), image);
        QCOMPARE(ShownText::of(ZYQCustom::plainToolTip(QStringLiteral("a\nb"))), QStringLiteral("a\nb"));

        ZYQCustomTableWidget table(1, 1);
        table.resize(300, 200);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        table.setDetailTip(0, 0, heading);
        // Looks the tip up by position, so the table must be shown and laid out first for
        // visualItemRect to give a real place.
        QCOMPARE(ShownText::toolTipAt(table.viewport(), table.visualItemRect(table.item(0, 0)).center()), heading);

        ZYQCustomMainWindow window;
        // A QLabel in its default auto format would take the h1 tags for rich text and drop them
        // from what is shown.
        window.cTitleBar()->cSetTitleText(QStringLiteral("Event Monitor--") + heading);
        QCOMPARE(ShownText::ofLabel(window.cTitleBar()->findChild<QLabel*>(QStringLiteral("ZYQTitleText"))),
            QStringLiteral("Event Monitor--") + heading);
        ZYQCustomDockTitleBar dock;
        dock.SetTitle(heading);
        QCOMPARE(ShownText::ofLabel(dock.findChild<QLabel*>(QStringLiteral("ZYQDockTitle"))), heading);

        ZYQCustomMessageBox box;
        box.cSetTextTitle(heading);
        box.cSetContent(image);
        QCOMPARE(ShownText::ofLabel(box.findChild<QLabel*>(QStringLiteral("ZYQMessageText"))), heading);
        QCOMPARE(ShownText::ofLabel(box.findChild<QLabel*>(QStringLiteral("ZYQMessageDetail"))), image);
    }

    void treeCopyHook()
    {
        CopyTree tree;
        tree.setColumnCount(2);
        auto* item = new QTreeWidgetItem(&tree, QStringList({"Width", "1920"}));
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        // A marker text: as long as it is still there, no copy has happened.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));

        // Column 1 passes isItemEnableCopy, so the missing setEnableCopy is the one thing that can
        // stop this copy.
        tree.setCurrentItem(item, 1);
        QTest::keyClick(&tree, Qt::Key_C, Qt::ControlModifier); // copy not enabled yet
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

        tree.setEnableCopy(true);
        QTest::keyClick(&tree, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("1920"));

        // The clipboard holds 1920 from the last copy; the marker is put back so that a refused
        // copy can be told from a repeated one.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        tree.setCurrentItem(item, 0); // refused by isItemEnableCopy
        QTest::keyClick(&tree, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    }
};

QTEST_MAIN(tst_ZYQCustomItemViews)
#include "tst_ZYQCustomItemViews.moc"
