// TQ_Diagnostic_Tool from bin/, driven as a person drives it: on a private X server, in
// a network namespace of its own, over a sysroot fixture and the simulated adapter store.
#include <JourneyDriver.h>
#include <YVSInterface.h>
#include <tqos/simstore.h>

#include <QTemporaryDir>
#include <QTest>
#include <QProcessEnvironment>

#include "DiagnosticFixture.h"


using namespace diagfixture;

namespace {

// Anchored at both ends, so a window whose title only contains these words does not match.
const QString kTitle = QStringLiteral("^Diagnostic Tool$");

} // namespace

// Two journeys that each start their own display and tool but share one temporary root, so files
// written by the first slot are still there in the second. Each slot assigns m_env afresh and runs
// makeFixture again before it launches anything.
class tst_DiagnosticJourney : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // The environment handed to every launch: the driver's base environment with the fixture's
    // variables laid over it.
    QProcessEnvironment m_env;

    // Call this only after m_env has been assigned from the driver, since that assignment replaces
    // the whole environment and would drop the fixture's variables. It also puts eth0 back to the
    // slow adapter that the report and count checks start from.
    void makeFixture()
    {
        const QProcessEnvironment fixture = useFixtureRoot(m_root.path());
        for (const QString& name : fixture.keys())
            m_env.insert(name, fixture.value(name));
        write(m_root.path() + "/sys/proc/sys/net/core/rmem_max", "212992\n");
        write(m_root.path() + "/sys/usr/lib/libNicCfgLib.so", "a stray copy");
        simAdapter("eth0", 1, 100, "1514", "Intel I210 eth0");
    }

    // Centres of the runs of rows that hold dark pixels (text) or coloured ones (icons)
    // between left and right; a row dark almost all along is a border, not text.
    static QList<int> darkRuns(
        const QImage& image, int left, int right, int top, int bottom, int level, bool skipBorders = true)
    {
        // Holds one centre per run. Rows 200 to 211 open a run at 200 and close it at y = 212,
        // giving (200 + 212 - 1) / 2 = 205.
        QList<int> centres;
        int start = -1;
        // Goes one row past bottom so that a run touching the last row is still closed. The inner
        // loop's y <= bottom test keeps that extra row from being read, which leaves its count at
        // 0.
        for (int y = top; y <= bottom + 1; ++y) {
            int dark = 0;
            for (int x = left; y <= bottom && x <= right; ++x) {
                const QColor c = image.pixelColor(x, y);
                // A level of 0 asks for colour (the icons) rather than darkness.
                const int spread = qMax(c.red(), qMax(c.green(), c.blue())) - qMin(c.red(), qMin(c.green(), c.blue()));
                // Grey and black text has nearly equal channels, so its spread stays far below 80
                // and only strongly coloured pixels count at level 0.
                dark += (level > 0 ? qGray(c.rgb()) < level : spread > 80) ? 1 : 0;
            }
            // The limit scales with the strip: 760 to 850 is 91 columns, so a row with 63 or more
            // dark pixels is taken for a border. In the 4 columns used for the icons the limit
            // would be 2 and would throw away the icons themselves, which is why that call passes
            // false.
            const bool marked = dark > 0 && (!skipBorders || dark < (right - left + 1) * 7 / 10);
            if (marked && start < 0)
                start = y;
            if (!marked && start >= 0) {
                centres << (start + y - 1) / 2;
                start = -1;
            }
        }
        return centres;
    }
    // Widths of the count boxes below the title: runs unlike the header along their row.
    static QList<int> boxWidths(const QImage& image)
    {
        // Reference colour, taken left of the scanned range on the same row. The comparison below
        // is exact, so the header has to be one flat colour between the boxes.
        const QRgb header = image.pixel(20, 111);
        QList<int> widths;
        int start = -1;
        for (int x = 105; x <= 600; ++x) {
            const bool box = image.pixel(x, 111) != header;
            if (box && start < 0)
                start = x;
            if (!box && start >= 0) {
                // x is the first pixel after the box, so a box over 110 to 139 gives 140 - 110 =
                // 30. A run still open at 600 is not recorded.
                widths << x - start;
                start = -1;
            }
        }
        return widths;
    }

private slots:
    // Each item's button sits on its row, and a second diagnosis keeps the count boxes' widths.
    void resultRowsAndCounts()
    {
        JourneyDriver driver("diagnostic_tool_rows");
        QString why;
        // The namespace is only tried once the display is up, and either failure leaves its reason
        // in why. A machine that cannot provide them skips the test instead of failing it.
        if (!driver.startDisplay(&why) || !driver.createNamespace(&why))
            QSKIP(qPrintable(why));
        m_env = driver.baseEnvironment();
        makeFixture();
        QCOMPARE(driver.launch("TQ_Diagnostic_Tool", {"ENG"}, m_env, &why), 0);
        const quint64 window = driver.waitForWindow(kTitle);
        JOURNEY_CHECK(driver, window != 0, "no window titled Diagnostic Tool");
        const QRect r = driver.windowRect(window);
        // The page has to be at rest before it is grabbed, or late painting would pass for the
        // change the click is meant to cause.
        JOURNEY_CHECK(driver, driver.waitForStill(r), "the home page keeps changing");
        driver.step("Diagnose");
        const QImage home = driver.grab(r);
        driver.click(QPoint(r.center().x(), r.top() + 393));
        JOURNEY_CHECK(driver, driver.waitForChange(r, home), "Diagnose did not open the one-key page");
        JOURNEY_CHECK(driver, driver.waitForStill(r, 3000, 90000), "the diagnosis does not end");
        driver.screenshot("completed");

        driver.step("every button on its row");
        // Kept for the whole test: the count boxes are measured from this first result further
        // down, after the page has already been diagnosed again.
        const QImage page = driver.grab(r);
        // The severity icons' left edges, clear of their glyphs, and the buttons' texts.
        const QList<int> icons = darkRuns(page, 72, 75, 180, 500, 0, false);
        const QList<int> buttons = darkRuns(page, 760, 850, 180, 500, 170);
        QStringList off;
        // qMin keeps both indexes valid when the lists differ in length; the count check after the
        // loop then reports the mismatch.
        for (int i = 0; i < qMin(icons.size(), buttons.size()); ++i) {
            // Centres of different glyphs rarely agree exactly, so 4 px are allowed: an icon at
            // 229 and a button at 232 pass, a button at 234 is listed as 5 px off.
            if (qAbs(buttons[i] - icons[i]) > 4)
                off << QString("row %1: %2 px").arg(i + 1).arg(buttons[i] - icons[i]);
        }
        JOURNEY_CHECK(driver, icons.size() == 10 && buttons.size() == 10,
            QString("%1 icons, %2 buttons").arg(icons.size()).arg(buttons.size()));
        JOURNEY_CHECK(driver, off.isEmpty(), "buttons off their rows: " + off.join(", "));

        const auto at = [&r](int x, int y) { return r.topLeft() + QPoint(x, y); };
        driver.step("rows keep their height when the results go");
        // The category names, left of every item's icon and name: where they stand with
        // every result, and once Diagnose Again has taken the results away.
        const QList<int> withResults = darkRuns(page, 50, 64, 180, 500, 140);
        const QImage completed = driver.grab(r);
        driver.click(at(815, 92));
        JOURNEY_CHECK(driver, driver.waitForChange(r, completed), "Diagnose Again did nothing");
        // Grabbed right after the first change, without waiting for stillness, because by the time
        // the page rests the new results would be back.
        const QList<int> withoutResults = darkRuns(driver.grab(r), 50, 64, 180, 500, 140);
        driver.screenshot("waiting");
        const auto text = [](const QList<int>& centres) {
            QStringList t;
            for (int c : centres)
                t << QString::number(c);
            return t.join(" ");
        };
        // Without this minimum, two empty lists would compare equal and the next check would pass
        // with nothing measured.
        JOURNEY_CHECK(driver, withResults.size() >= 3, "categories at " + text(withResults));
        JOURNEY_CHECK(driver, withResults == withoutResults,
            "the categories move from " + text(withResults) + " to " + text(withoutResults) + " without the results");
        // The pass started above has to finish before the loop clicks the same button again.
        JOURNEY_CHECK(driver, driver.waitForStill(r, 3000, 90000), "the diagnosis does not end");

        const QList<int> widths = boxWidths(page);
        JOURNEY_CHECK(driver, widths.size() == 3, QString("%1 count boxes").arg(widths.size()));
        // Both passes are compared with the first result, not with each other, so slow growth adds
        // up. A box gaining 1 px per run, with one rerun already made above, is 2 px wider at pass
        // 2 and fails at 3 px on pass 3.
        for (int pass = 2; pass <= 3; ++pass) {
            driver.step(QString("diagnose again, pass %1").arg(pass));
            // A healthy adapter first (fewer serious items), then the slow one again.
            if (pass == 2)
                simAdapter("eth0", 1, 1000, "9014", "Intel I210 eth0");
            else
                simAdapter("eth0", 1, 100, "1514", "Intel I210 eth0");
            const QImage before = driver.grab(r);
            driver.click(at(815, 92));
            JOURNEY_CHECK(driver, driver.waitForChange(r, before), "Diagnose Again did nothing");
            JOURNEY_CHECK(driver, driver.waitForStill(r, 3000, 90000), "the diagnosis does not end");
            const QList<int> again = boxWidths(driver.grab(r));
            auto text = [](const QList<int>& w) {
                QStringList t;
                for (int v : w)
                    t << QString::number(v);
                return t.join(" ");
            };
            // The digit may differ by a pixel; a box that keeps its last width and adds to it does not.
            bool same = again.size() == widths.size();
            // Starts from the size comparison, so unequal lists never enter the loop and widths[i]
            // stays in range.
            for (int i = 0; same && i < again.size(); ++i)
                same = qAbs(again[i] - widths[i]) <= 2;
            JOURNEY_CHECK(driver, same, "the count boxes changed width: " + text(widths) + " -> " + text(again));
        }
        driver.screenshot("again");
        driver.closeWindow(window);
        int code = -1;
        JOURNEY_CHECK(driver, driver.waitForExit(20000, &code, 0) && code == 0, "the tool did not end on close");
        JOURNEY_CHECK_WIRING(driver);
    }

    void homeDiagnoseExportAndLineRate()
    {
        JourneyDriver driver("diagnostic_tool");
        QString why;
        if (!driver.startDisplay(&why) || !driver.createNamespace(&why))
            QSKIP(qPrintable(why));
        m_env = driver.baseEnvironment();
        makeFixture();
        YVSInterface::setLanguage("CH"); // the argument below wins for this run

        driver.step("start in English while the suite is set to Chinese");
        QCOMPARE(driver.launch("TQ_Diagnostic_Tool", {"ENG"}, m_env, &why), 0);
        // The pattern is the English title, so finding the window also shows that the argument won
        // over the stored Chinese setting.
        const quint64 window = driver.waitForWindow(kTitle);
        JOURNEY_CHECK(driver, window != 0, "no window titled Diagnostic Tool");
        const QRect r = driver.windowRect(window);
        JOURNEY_CHECK(driver, driver.waitForStill(r), "the home page keeps changing");
        driver.screenshot("home");

        driver.step("Diagnose");
        const QImage home = driver.grab(r);
        driver.click(QPoint(r.center().x(), r.top() + 393));
        JOURNEY_CHECK(driver, driver.waitForChange(r, home), "Diagnose did not open the one-key page");
        // Ten items, half a second apart, then the summary.
        JOURNEY_CHECK(driver, driver.waitForStill(r, 3000, 90000), "the diagnosis does not end");
        driver.screenshot("completed");
        // Places on the 920 x 563 window, as its layout puts them.
        const auto at = [&r](int x, int y) { return r.topLeft() + QPoint(x, y); };

        driver.step("the line rate's solution");
        driver.click(at(802, 439));
        const quint64 rate = driver.waitForWindow("^Line Rate$", 15000);
        JOURNEY_CHECK(driver, rate != 0, "View Solution opened no Line Rate dialog");
        const QRect rr = driver.windowRect(rate);
        JOURNEY_CHECK(driver, rr.size() == QSize(430, 330), "the Line Rate dialog is not 430 x 330");
        driver.waitForStill(rr);
        driver.screenshot("line-rate");
        driver.key("Return");
        JOURNEY_CHECK(driver, driver.waitForNoWindow("^Line Rate$", 15000), "OK did not close the Line Rate dialog");

        driver.step("export the report");
        const QString report = m_root.path() + "/report.log";
        driver.click(at(323, 75));
        const quint64 save = driver.waitForWindow(".", 15000);
        JOURNEY_CHECK(driver, save != 0, "the export button opened no file dialog");
        QTest::qWait(500);
        // Selects whatever name the dialog proposes, so the typed path replaces it instead of
        // being appended.
        driver.key("ctrl+a");
        driver.typeText(report);
        driver.key("Return");
        JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return QFile::exists(report); }, 15000), "no report written");
        driver.waitForStill(r);
        driver.screenshot("exported");
        QFile file(report);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        JOURNEY_CHECK(driver, text.contains("|----1-1: SDK File Saving Path\r\n"), "the report lacks its first item");
        JOURNEY_CHECK(driver, text.contains("/usr/lib/libNicCfgLib.so"), "the report lacks the stray copy");
        // The fixture's adapter speed of 100 appears here as 0.10 Gbps.
        JOURNEY_CHECK(driver, text.contains("Intel I210 eth0 : 0.10Gbps"), "the report lacks the line rate");
        driver.key("Escape");
        driver.waitForStill(r);

        driver.step("the client switches the suite to Chinese");
        // Looked up while the title is still English; the same socket is used again after the
        // title has changed.
        const QString socket = YVSInterface::findToolWindow(QString::fromUtf8("诊断工具"), "Diagnostic Tool");
        JOURNEY_CHECK(driver, !socket.isEmpty(), "the running tool is not found by its title");
        // Stored before the message goes out, because the message's two zero parameters do not
        // name a language.
        YVSInterface::setLanguage("CH");
        JOURNEY_CHECK(driver, YVSInterface::sendWindowMessage(socket, 2048, 0, 0), "the language message was not taken");
        const quint64 chinese = driver.waitForWindow(QString::fromUtf8("^诊断工具$"), 15000);
        // The same window id means the running window was retitled, not replaced by a new one.
        JOURNEY_CHECK(driver, chinese == window, "the window did not switch to Chinese");
        driver.waitForStill(r);
        driver.screenshot("chinese");
        // The one-key page stays: its light header, not the home page's dark body.
        JOURNEY_CHECK(driver, qGray(driver.grab(r).pixel(20, 100)) > 180, "the language change left the one-key page");

        driver.step("a second start raises the first and ends");
        // launch returns the copy's index, 1 for this second start; waitForExit and isRunning
        // below use it to tell the two apart.
        QCOMPARE(driver.launch("TQ_Diagnostic_Tool", {}, m_env, &why), 1);
        int code = -1;
        JOURNEY_CHECK(driver, driver.waitForExit(20000, &code, 1) && code == 0, "the second start did not end with 0");
        JOURNEY_CHECK(driver, driver.isRunning(0), "the first copy ended");

        driver.step("closing is refused while a diagnosis runs");
        driver.click(at(815, 92)); // Diagnose Again
        QTest::qWait(300);
        YVSInterface::sendWindowMessage(socket, 16, 0, 0);
        // Success means the wait runs out. Ten items half a second apart take about 5 s, so the
        // 300 ms pause and these 1500 ms both fall within the pass.
        JOURNEY_CHECK(driver, !driver.waitForNoWindow(QString::fromUtf8("^诊断工具$"), 1500), "the window closed during a pass");
        // Closing is refused until the pass is over, so the final close depends on this wait.
        JOURNEY_CHECK(driver, driver.waitForStill(r, 3000, 90000), "the diagnosis does not end");
        driver.screenshot("again");

        driver.step("back home, then close");
        driver.click(at(701, 18));
        driver.waitForStill(r);
        driver.screenshot("home-chinese");
        // The same pixel that had to be above 180 on the one-key page, now below 100 on the dark
        // home page.
        JOURNEY_CHECK(driver, qGray(driver.grab(r).pixel(20, 100)) < 100, "Home did not return to the home page");
        driver.closeWindow(window);
        JOURNEY_CHECK(driver, driver.waitForExit(20000, &code, 0) && code == 0, "the tool did not end on close");
        JOURNEY_CHECK_WIRING(driver);
    }
};

QTEST_MAIN(tst_DiagnosticJourney)
#include "tst_DiagnosticJourney.moc"
