// The message log panel: the 50-message window, sorting, texts, copy and clear.
#include "QFunction.h"
#include "QMessageLogMngWidget.h"
#include "TestRoot.h"
#include "ZYQCustomTableWidget.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTableWidget>
#include <QTranslator>
#include <QWheelEvent>
#include <QTest>
#include <QRegularExpression>

// Runs the message log panel through its public calls and reads the result back from its table. Qt
// Test calls init() before a test, or a data row of one, and cleanup() after it, so m_log starts
// out empty each time. Messages go in through InsertMsgLog(), in one test through QFunction, and
// come out through the helpers cell(), column() and rowOfContent(). The table keeps empty
// placeholder rows, so messages are counted with filledRows() and not with rowCount(). Tests that
// depend on scrolling, measuring or sorting show the window first.
class tst_QMessageLogMngWidget : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    std::unique_ptr<QMessageLogMngWidget> m_log;

    QTableWidget* table() const { return m_log->table(); }
    // A missing item and an item with empty text both give an empty string, so checks for an empty
    // placeholder ask table()->item() instead.
    QString cell(int row, int column) const
    {
        const QTableWidgetItem* pItem = table()->item(row, column);
        return pItem ? pItem->text() : QString();
    }
    // Stops at filledRows(), so the placeholders below the messages add no empty strings to a
    // comparison.
    QStringList column(int nColumn) const
    {
        QStringList texts;
        for (int row = 0; row < m_log->filledRows(); ++row)
            texts << cell(row, nColumn);
        return texts;
    }
    // column() starts at row 0 and leaves no gaps, so the index in the list is the table row. It
    // is the first match for repeated texts and -1 when there is none.
    int rowOfContent(const QString& strContent) const { return column(2).indexOf(strContent); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
    }
    void init() { m_log = std::make_unique<QMessageLogMngWidget>(); }
    void cleanup() { m_log.reset(); }

    void startsWithTenPlaceholders()
    {
        QCOMPARE(table()->rowCount(), 10);
        QCOMPARE(table()->columnCount(), 4);
        QCOMPARE(table()->horizontalHeaderItem(0)->text(), QStringLiteral("Level"));
        QCOMPARE(table()->horizontalHeaderItem(3)->text(), QStringLiteral("Source"));
        QCOMPARE(table()->columnWidth(0), 90);
        QCOMPARE(table()->columnWidth(1), 160);
        QCOMPARE(table()->columnWidth(2), 335);
    }

    // The clear button holds its whole text in the font in use.
    void clearButtonShowsItsText()
    {
        m_log->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_log.get()));
        QPushButton* pClear = nullptr;
        for (QPushButton* pButton : m_log->findChildren<QPushButton*>())
            if (pButton->text() == QStringLiteral("Clear Logs"))
                pClear = pButton;
        QVERIFY(pClear);
        const int nText = pClear->fontMetrics().horizontalAdvance(pClear->text());
        // The caption has to leave 12 px over: a text of 60 px asks for a button of at least 72
        // px.
        QVERIFY2(nText + 12 <= pClear->width(),
            qPrintable(QStringLiteral("%1 px of text in %2").arg(nText).arg(pClear->width())));
    }

    // Once the rows outgrow the table, the newest stays in sight; a user who scrolled
    // up keeps their place until they scroll back to the bottom.
    void followsTheNewestUntilTheUserScrollsAway()
    {
        m_log->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_log.get()));
        QWidget* pViewport = table()->viewport();
        auto add = [&](int n) {
            for (int i = 0; i < n; ++i)
                m_log->InsertMsgLog(0, QStringLiteral("Camera"), QStringLiteral("Line %1").arg(m_log->filledRows()));
        };
        auto newestInSight = [&] {
            // contains() wants the whole cell inside the viewport, so a newest row that is cut off
            // at the edge does not count as in sight.
            const QRect row = table()->visualItemRect(table()->item(m_log->filledRows() - 1, 0));
            return pViewport->rect().contains(row);
        };
        auto wheel = [&](int notches) {
            const QPoint at = pViewport->rect().center();
            // 120 is one wheel notch in Qt's angle units, and positive values scroll up: wheel(2)
            // sends 240 up, wheel(-20) sends 2400 down. The event is sent, not posted, so the view
            // has handled it when wheel() returns.
            QWheelEvent event(QPointF(at), QPointF(pViewport->mapToGlobal(at)), QPoint(), QPoint(0, 120 * notches),
                Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(pViewport, &event);
        };
        add(20);
        QTRY_VERIFY(newestInSight());
        wheel(2);
        QVERIFY(!newestInSight());
        // rowAt() takes a y coordinate, so this is the row under the viewport's upper edge and not
        // row 0.
        const int nTop = table()->rowAt(0);
        add(3);
        // A scroll still waiting in the event loop has to run now, or it would move the view after
        // the checks below had passed.
        QCoreApplication::processEvents();
        QCOMPARE(table()->rowAt(0), nTop);
        QVERIFY(!newestInSight());
        // Twenty notches down more than undo the two up, so the view is at the bottom again before
        // the next lines arrive.
        wheel(-20);
        add(40);
        QTRY_VERIFY(newestInSight());
        // 20 + 3 + 40 lines make 63, of which the panel keeps 50.
        QCOMPARE(m_log->filledRows(), 50);
    }

    void hubMessagesFillRows()
    {
        QFunction::ShowMessage(QFunction::GetInstance(), 2, QStringLiteral("Camera"), QStringLiteral("Open failed"));
        // The row is waited for, since the message may pass through the event loop on its way from
        // QFunction to the panel.
        QTRY_COMPARE(m_log->filledRows(), 1);
        QCOMPARE(cell(0, 0), QStringLiteral("Critical"));
        QCOMPARE(cell(0, 2), QStringLiteral("Open failed"));
        QCOMPARE(cell(0, 3), QStringLiteral("Camera"));
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3}$"))
                    .match(cell(0, 1))
                    .hasMatch());
        // A message takes over a placeholder row: one message and nine placeholders still make ten
        // rows.
        QCOMPARE(table()->rowCount(), 10);
    }

    void levelsAndTexts_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("levelText");
        QTest::addColumn<QString>("content");
        QTest::newRow("information") << 0 << "a\r\nb"
                                     << "Information"
                                     << "ab";
        QTest::newRow("warning, lone line feed kept") << 1 << "a\nb"
                                                      << "Warning"
                                                      << "a\nb";
        // Both \r\n pairs are removed and the lone \r at the end stays, which gives "ab\r". A
        // level without a name leaves its cell empty, but the message is kept.
        QTest::newRow("unknown level") << 7 << "a\r\n\r\nb\r"
                                       << ""
                                       << "ab\r";
    }
    void levelsAndTexts()
    {
        QFETCH(int, level);
        QFETCH(QString, message);
        m_log->InsertMsgLog(level, QStringLiteral("S"), message);
        QTEST(cell(0, 0), "levelText");
        QTEST(cell(0, 2), "content");
    }

    void levelsReadInTheNewLanguage()
    {
        m_log->InsertMsgLog(0, QStringLiteral("S"), QStringLiteral("before"));
        QTranslator translator;
        QVERIFY(translator.load(qEnvironmentVariable("TQLV_BIN_DIR") + "/Translation/Client_zh_CN.qm"));
        QCoreApplication::installTranslator(&translator);
        // Qt posts the language change to the windows, so the cell of the row already present
        // changes once the event loop runs.
        QTRY_COMPARE(cell(0, 0), QString::fromUtf8("信息"));
        QCoreApplication::removeTranslator(&translator);
        QTRY_COMPARE(cell(0, 0), QString("Information"));
    }

    void emptyTextOrSourceIsDropped()
    {
        m_log->InsertMsgLog(0, QString(), QStringLiteral("text"));
        m_log->InsertMsgLog(0, QStringLiteral("source"), QString());
        QCOMPARE(m_log->filledRows(), 0);
        m_log->InsertMsgLog(0, QStringLiteral("s"), QStringLiteral("first"));
        // Dropped messages took no number: the first kept one is number 0.
        QCOMPARE(table()->item(0, 0)->data(Qt::UserRole + 1).toInt(), 0);
    }

    void fiftyFirstRemovesTheOldest_data()
    {
        QTest::addColumn<int>("sortColumn");
        // -1 stands for no sorting: the test then skips onSortTableWidget().
        QTest::newRow("unsorted") << -1;
        QTest::newRow("sorted by Source") << 3;
    }
    void fiftyFirstRemovesTheOldest()
    {
        QFETCH(int, sortColumn);
        m_log->show();
        if (sortColumn >= 0)
            m_log->onSortTableWidget(sortColumn, true);
        // Sources that put message 0 in the middle of the sorted table.
        for (int i = 0; i < 50; ++i)
            m_log->InsertMsgLog(0, QStringLiteral("src%1").arg((i * 37 + 25) % 50, 2, 10, QLatin1Char('0')),
                QStringLiteral("m%1").arg(i));
        QCOMPARE(m_log->filledRows(), 50);
        QVERIFY(rowOfContent(QStringLiteral("m0")) >= 0);
        QVERIFY(sortColumn < 0 || rowOfContent(QStringLiteral("m0")) == 25);
        // src10 sorts far above m0's row 25, so the row to drop has to be found by age and not by
        // its place in the table.
        m_log->InsertMsgLog(0, QStringLiteral("src10"), QStringLiteral("m50"));
        QCOMPARE(m_log->filledRows(), 50);
        QCOMPARE(table()->rowCount(), 50);
        QCOMPARE(rowOfContent(QStringLiteral("m0")), -1);
        QVERIFY(rowOfContent(QStringLiteral("m1")) >= 0);
        QVERIFY(rowOfContent(QStringLiteral("m50")) >= 0);
        if (sortColumn >= 0) {
            QStringList sources = column(3);
            QStringList sorted = sources;
            std::sort(sorted.begin(), sorted.end());
            QCOMPARE(sources, sorted);
        } else {
            // m1 to m49 move up to rows 0 to 48, and m50 takes the last one.
            QCOMPARE(rowOfContent(QStringLiteral("m50")), 49);
        }
    }

    void hiddenWindowSortsWhenShown()
    {
        // false asks for descending order. While the window is hidden the rows stay as inserted, a
        // before b; showing it turns them round.
        m_log->onSortTableWidget(3, false);
        m_log->InsertMsgLog(0, QStringLiteral("a"), QStringLiteral("first"));
        m_log->InsertMsgLog(0, QStringLiteral("b"), QStringLiteral("second"));
        QCOMPARE(column(3), (QStringList{"a", "b"}));
        m_log->show();
        QCOMPARE(column(3), (QStringList{"b", "a"}));
        // Placeholders stay behind the messages.
        QCOMPARE(table()->rowCount(), 10);
        QVERIFY(!table()->item(2, 0));
    }

    void copyFormatAndSelection()
    {
        m_log->InsertMsgLog(1, QStringLiteral("Src A"), QStringLiteral("Text A"));
        m_log->InsertMsgLog(2, QStringLiteral("Src B"), QStringLiteral("Text B"));
        // The time is taken from the row itself, as it was stamped when the message went in and
        // cannot be known beforehand.
        const QString strRowA
            = QStringLiteral("[%1] |[Source]: Src A, [Content]: Text A, [Level]: Warning\r\n").arg(cell(0, 1));
        const QString strRowB
            = QStringLiteral("[%1] |[Source]: Src B, [Content]: Text B, [Level]: Critical\r\n").arg(cell(1, 1));
        m_log->OnCopyAllLog();
        QCOMPARE(QApplication::clipboard()->text(), strRowA + strRowB);

        // Two cells of row B and one of row A: each row once, in screen order.
        table()->clearSelection();
        table()->item(1, 2)->setSelected(true);
        table()->item(1, 0)->setSelected(true);
        table()->item(0, 3)->setSelected(true);
        m_log->OnCopySelectedLogs();
        QCOMPARE(QApplication::clipboard()->text(), strRowA + strRowB);

        table()->clearSelection();
        // With nothing selected the clipboard ends up empty and does not keep the rows copied
        // before.
        m_log->OnCopySelectedLogs();
        QCOMPARE(QApplication::clipboard()->text(), QString());
    }

    void clearKeepsCounting()
    {
        m_log->InsertMsgLog(0, QStringLiteral("s"), QStringLiteral("one"));
        m_log->InsertMsgLog(0, QStringLiteral("s"), QStringLiteral("two"));
        m_log->OnClearMsgLog();
        QCOMPARE(m_log->filledRows(), 0);
        QCOMPARE(table()->rowCount(), 10);
        QVERIFY(!table()->item(0, 0));
        // OnRBtnShow() sets the enabled state of the copy actions as it brings up the menu, so it
        // has to run before they are checked.
        m_log->OnRBtnShow(QPoint());
        QVERIFY(!m_log->copyAllAction()->isEnabled());
        QVERIFY(!m_log->copySelectedAction()->isEnabled());
        QTRY_VERIFY(QApplication::activePopupWidget());
        QApplication::activePopupWidget()->close();

        m_log->InsertMsgLog(0, QStringLiteral("s"), QStringLiteral("three"));
        QCOMPARE(cell(0, 2), QStringLiteral("three"));
        // "one" and "two" took numbers 0 and 1. Clearing removes the rows but not the count, so
        // "three" is number 2.
        QCOMPARE(table()->item(0, 0)->data(Qt::UserRole + 1).toInt(), 2);
        table()->item(0, 2)->setSelected(true);
        m_log->OnRBtnShow(QPoint());
        QVERIFY(m_log->copyAllAction()->isEnabled());
        QVERIFY(m_log->copySelectedAction()->isEnabled());
        QCOMPARE(m_log->copySelectedAction()->text(), QStringLiteral("Copy Selected Logs"));
        if (QWidget* pPopup = QApplication::activePopupWidget())
            pPopup->close();
    }
};

QTEST_MAIN(tst_QMessageLogMngWidget)
#include "tst_QMessageLogMngWidget.moc"
