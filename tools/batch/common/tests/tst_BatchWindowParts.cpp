// The batch tools' shared widgets, drawn offscreen in the kit's theme on the
// tools' light window: every text reads at 4.5:1 on what it is drawn on.
#include "BatchDeviceTable.h"
#include "BatchWindowParts.h"
#include "TextContrast.h"

#include "ZYQCustom.h"
#include "ZYQCustomCheckHeaderView.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomTableWidget.h"

#include <QVBoxLayout>
#include <QTest>

namespace {

// The contrast of the text in a picture, and which colours it was measured between.
double drawnContrast(const QImage& image, QString* what)
{
    // Both colours are filled in by controlText and go into the message that a failed check
    // prints.
    QRgb text = 0;
    QRgb surface = 0;
    const double best = TextContrast::controlText(image, &text, &surface);
    *what = QStringLiteral("%1 on %2: %3").arg(QColor(text).name(), QColor(surface).name()).arg(best, 0, 'f', 2);
    return best;
}

} // namespace

// One test run over many parts. The words in a data row's name choose the widget, the table row
// and the state it is drawn in.
class tst_BatchWindowParts : public QObject
{
    Q_OBJECT

private slots:
    // textsRead takes these names apart with startsWith, endsWith and contains, so their wording
    // matters: a name ending in "count" gives a count label, and one that matches no other branch
    // gives a table cell.
    void textsRead_data()
    {
        QTest::addColumn<QString>("part");
        for (const char* part : {"running count", "done count", "failed count", "caption", "command button",
                 "hovered command button", "failure on a white row", "failure on an alternate row",
                 "failure on a selected row", "failure on a hovered row"})
            QTest::newRow(part) << part;
    }
    void textsRead()
    {
        QFETCH(QString, part);
        // A tool window: the kit's theme, the light page the batch tools draw on.
        QWidget window;
        window.setStyleSheet(ZYQCustom::themeStyleSheet());
        QWidget* page = new QWidget(&window);
        page->setObjectName("page");
        // Has the style sheet's background painted, so the picture shows the window colour behind
        // the text.
        page->setAttribute(Qt::WA_StyledBackground);
        // The selector names the page itself, which keeps this background from passing down to the
        // controls on it.
        page->setStyleSheet("QWidget#page { background-color: #F2F3F5; }");
        QVBoxLayout* layout = new QVBoxLayout(page);
        window.resize(600, 400);
        // The page is not in a layout of the window, so it is sized by hand to match.
        page->resize(600, 400);

        QWidget* shown = nullptr;
        QRect area;
        if (part.endsWith("count")) {
            const char* colour = part.startsWith("running") ? BatchWindowParts::kRunningColour
                : part.startsWith("done")                   ? BatchWindowParts::kDoneColour
                                                            : BatchWindowParts::kFailedColour;
            ZYQCustomLabel* label = BatchWindowParts::countLabel(page, colour);
            label->setText("7");
            shown = label;
        } else if (part == "caption") {
            ZYQCustomLabel* label = BatchWindowParts::captionLabel(page);
            label->setText("Updating");
            shown = label;
        } else if (part.contains("command button")) {
            // The hovered button is built here too; the mouse moves onto it further down, once it
            // is on screen.
            ZYQCustomPushButton* button = BatchWindowParts::commandButton(page, "StartBtn", 110);
            button->setText("Stop Analysis");
            shown = button;
        } else {
            ZYQCustomTableWidget* table = new ZYQCustomTableWidget(page);
            BatchDeviceTable::setUpTable(table, 32);
            table->setColumnCount(1);
            table->setRowCount(2);
            table->setColumnWidth(0, 400);
            // Row 1 is the alternate row. The white, selected and hovered cases use row 0.
            const int row = part.contains("alternate") ? 1 : 0;
            for (int r = 0; r < 2; ++r)
                table->setItem(r, 0, new QTableWidgetItem(r == row ? "Failed to Upgrade." : QString()));
            table->item(row, 0)->setForeground(QColor(QLatin1String(BatchWindowParts::kFailureTextColour)));
            // A current or selected cell could be drawn in other colours, so both are cleared
            // before the one case that wants a selection makes it.
            table->setCurrentCell(-1, -1);
            table->clearSelection();
            if (part.contains("selected"))
                table->selectRow(row);
            shown = table;
            layout->addWidget(table);
            // The table is shown before it is measured, because the cell's rectangle and the hover
            // both need a window that is laid out and on screen.
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            const QRect cell = table->visualItemRect(table->item(row, 0));
            if (part.contains("hovered")) {
                QTest::mouseMove(table->viewport(), cell.center());
                // The move arrives through the event loop. The test waits until the viewport has
                // the mouse, then a little longer for the row to be repainted.
                QTRY_VERIFY(table->viewport()->underMouse());
                QTest::qWait(50);
            }
            // Two pixels off each side keep the cell's edges out of the picture.
            area = cell.adjusted(2, 2, -2, -2);
            // The cell's rectangle is in viewport coordinates, while the picture is taken from the
            // page.
            area.translate(table->viewport()->mapTo(page, QPoint(0, 0)));
        }
        // The table branch has set its area already; labels and buttons are laid out, shown and
        // measured here.
        if (!area.isValid()) {
            layout->addWidget(shown);
            layout->addStretch();
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // Inside the frame and its rounded corners.
            area = shown->geometry().adjusted(4, 4, -4, -4);
        }
        // Only the button's name starts with this word. The hovered table row starts with
        // "failure" and had its mouse move above.
        if (part.startsWith("hovered")) {
            QTest::mouseMove(shown, shown->rect().center());
            QTRY_VERIFY(shown->underMouse());
            QTest::qWait(50);
        }
        QApplication::processEvents();
        QString what;
        // Taken from the page and not from the control, so that a label without a background of
        // its own is measured against the window colour.
        const QImage picture = page->grab(area).toImage();
        const double ratio = drawnContrast(picture, &what);
        QVERIFY2(ratio >= ZYQCustom::kReadableContrast, qPrintable(what));
        // A failure reads red whatever the row's state.
        if (part.startsWith("failure")) {
            QRgb text = 0;
            QRgb surface = 0;
            TextContrast::controlText(picture, &text, &surface);
            QVERIFY2(TextContrast::isRed(text), qPrintable(what));
            // Shows that the row really was drawn selected. Without this, a selection that did not
            // take would pass as a plain row; the hovered case is checked the same way.
            if (part.contains("selected"))
                QCOMPARE(QColor(surface).name(), QString("#d6e4fd"));
            if (part.contains("hovered"))
                QCOMPARE(QColor(surface).name(), QString("#eef0f3"));
        }
    }
};

QTEST_MAIN(tst_BatchWindowParts)

#include "tst_BatchWindowParts.moc"
