// The report's outline glyphs, the character wrap and the tips widget's sizing.
#include "DTTextTable.h"
#include "DTTipsWidget.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QTest>

// The outline functions are compared with literal strings, while wrapping and sizing are checked
// by rules measured with the font in use, so those cases hold no fixed break positions.
class tst_TextTable : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the cases, since a font has to be registered before QFont can find it by
    // name.
    void initTestCase()
    {
        // The program's Lato fonts, as the tool loads them.
        const QString fonts = qEnvironmentVariable("TQLV_BIN_DIR") + QStringLiteral("/FontLato");
        for (const QString& f : QDir(fonts).entryList(QDir::Files))
            QFontDatabase::addApplicationFont(fonts + QLatin1Char('/') + f);
    }

    // Each level above the row's own adds "|    ". A branch then ends in "|----" and a plain row
    // in "|     ", while a pipe row takes one group per level and a closing bar, so level 3 gives
    // three groups and "|". Level 0 is raised to 1.
    void treePrefix_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("branch");
        QTest::addColumn<bool>("pipe");
        QTest::addColumn<QString>("expected");
        QTest::newRow("level 1 branch") << 1 << true << false << "|----";
        QTest::newRow("level 1 plain") << 1 << false << false << "|     ";
        QTest::newRow("level 2 branch") << 2 << true << false << "|    |----";
        QTest::newRow("level 2 plain") << 2 << false << false << "|    |     ";
        QTest::newRow("level 3 pipe") << 3 << false << true << "|    |    |    |";
        QTest::newRow("level 0 as 1") << 0 << false << true << "|    |";
    }
    void treePrefix()
    {
        QFETCH(int, level);
        QFETCH(bool, branch);
        QFETCH(bool, pipe);
        QFETCH(QString, expected);
        // The leading :: is needed because the slot of the same name hides the free function.
        QCOMPARE(::treePrefix(level, branch, pipe), expected);
    }

    // Braces stand two spaces after the row's prefix and text seven, with a line's own leading
    // space kept. An empty list gives no braces at all, and the joined form ends its last line in
    // CRLF too.
    void textBlock()
    {
        QVERIFY(textBlockLines(2, false, {}).isEmpty());
        QVERIFY(::textBlock(2, false, {}).isEmpty());
        const QStringList lines = textBlockLines(2, false, {"a", " b"});
        QCOMPARE(lines, QStringList({"|    |       {", "|    |            a", "|    |             b", "|    |       }"}));
        QCOMPARE(::textBlock(1, true, {"x"}), QString("|    |  {\r\n|    |       x\r\n|    |  }\r\n"));
    }

    void wrapText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::newRow("short stays") << "Line" << 400;
        QTest::newRow("long hint") << "The line rate of the NIC is lower than 1Gbps. Please check if the NIC, network, or the switch is abnormal." << 200;
        QTest::newRow("one long word") << QString(60, QLatin1Char('W')) << 90;
        QTest::newRow("narrower than a letter") << "WWW" << 1;
    }
    void wrapText()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFont font(QStringLiteral("Lato"));
        font.setPixelSize(12);
        const QFontMetrics fm(font);
        QString wrapped = text;
        ::wrapText(wrapped, font, width);
        const QStringList lines = wrapped.split(QStringLiteral("\r\n"));
        QCOMPARE(lines.join(QString()), text); // nothing lost, no hyphen added
        for (int i = 0; i < lines.size(); ++i) {
            QVERIFY2(!lines[i].isEmpty(), "a line takes at least one character");
            // A single character may be wider than the limit, since a line can't hold less: "WWW"
            // at width 1 becomes three lines.
            if (lines[i].size() > 1)
                QVERIFY2(fm.boundingRect(lines[i]).width() <= width, qPrintable(lines[i]));
            // Checks that no line breaks too early: with the next line's first character added it
            // must be too wide.
            if (i + 1 < lines.size() && fm.boundingRect(lines[i]).width() <= width)
                QVERIFY2(fm.boundingRect(lines[i] + lines[i + 1].at(0)).width() > width, qPrintable(lines[i]));
        }
    }

    void updateSize()
    {
        DTTipsWidget one;
        one.setFixedWidth(390);
        one.setText(QStringLiteral("Short hint."));
        one.updateSize();
        // A single line gets a minimum of 30 plus 4, and its text is centred in the 30.
        QCOMPARE(one.height(), 34);
        QCOMPARE(one.textTop(), (30 - one.lineHeight()) / 2);

        DTTipsWidget many;
        many.setFixedWidth(120);
        many.setText(QStringLiteral("The line rate of the NIC is lower than 1Gbps. Please check if the NIC, network, or the switch is abnormal."));
        many.updateSize();
        // updateSize() writes the wrapped text back, so the breaks can be counted from text().
        const int breaks = many.text().count(QStringLiteral("\r\n"));
        QVERIFY(breaks >= 2);
        // Each further line adds its height and a gap of 5: with a line height of 15 and two
        // breaks, 15 + 20 * 2 = 55, and the widget is 59 high.
        const int h = many.lineHeight() + (many.lineHeight() + 5) * breaks;
        QCOMPARE(many.height(), h + 4);
        QCOMPARE(many.textTop(), 0);

        DTTipsWidget narrow;
        narrow.setFixedWidth(20);
        narrow.setText(QStringLiteral("x"));
        narrow.updateSize();
        // A width below 64 is raised to 64.
        QCOMPARE(narrow.width(), 64);
    }
};

QTEST_MAIN(tst_TextTable)
#include "tst_TextTable.moc"
