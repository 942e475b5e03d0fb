// The window-division pop-up: its size with and without saved layouts, the buttons it
// offers and what a click or a close leaves to read.
#include "CommonInterface.h"
#include "QLocalCfg.h"
#include "TestRoot.h"
#include "YVSMultiFrameSelectWidget.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomTest.h"

#include <QTranslator>
#include <QTest>

class tst_YVSMultiFrameSelectWidget : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;

    // Replaces the whole stored list with nCount one-cell divisions named L0, L1 and so on; zero
    // empties it. The store is a shared instance that outlives a test, so cleanup uses that to
    // undo each test's layouts.
    static void storeLayouts(int nCount)
    {
        CustomLayoutList layouts;
        for (int i = 0; i < nCount; ++i)
            layouts.append({QStringLiteral("L%1").arg(i), QStringLiteral("1x1:0-0-0-0")});
        QLocalCfg::GetInstance()->SetCustomLayouts(layouts);
    }
    // Lists the captions in button order. It asks isHidden and not isVisible, because the selector
    // itself is not shown here and isVisible would then be false for its children too.
    static QStringList shownTexts(const YVSMultiFrameSelectWidget& selector)
    {
        QStringList texts;
        for (int i = 0; i < YVSMultiFrameSelectWidget::kButtonCount; ++i)
            if (!selector.button(i)->isHidden())
                texts.append(selector.button(i)->text());
        return texts;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY(QLocalCfg::GetInstance());
    }
    void cleanup()
    {
        // The popup handler holds a reference to a selector that is local to its test, so it must
        // not stay installed after that test.
        ZYQCustom::Test::clearHandler();
        storeLayouts(0);
    }

    void sizeAndButtons_data()
    {
        QTest::addColumn<int>("saved");
        QTest::addColumn<int>("height");
        QTest::addColumn<QStringList>("shown");
        const QStringList fixed{"1-Window", "4-Window", "9-Window", "Custom"};
        QTest::newRow("none") << 0 << 82 << fixed;
        // Four of the five saved layouts get a button, so L4 is left out. Any saved button adds a
        // second row, which raises the height from 82 to 163.
        QTest::newRow("five") << 5 << 163 << (fixed + QStringList{"L0", "L1", "L2", "L3"});
    }
    void sizeAndButtons()
    {
        QFETCH(int, saved);
        QFETCH(int, height);
        QFETCH(QStringList, shown);
        storeLayouts(saved);
        YVSMultiFrameSelectWidget selector;
        QCOMPARE(selector.size(), QSize(272, height));
        QCOMPARE(shownTexts(selector), shown);
        QCOMPARE(selector.button(0)->objectName(), QStringLiteral("SignalFrameBtn"));
        QCOMPARE(selector.button(3)->objectName(), QStringLiteral("SelfDefineFrameBtn"));
        QCOMPARE(selector.button(1)->size(), QSize(64, 68));
    }

    // A saved line that does not describe a division would be a button that does nothing.
    void brokenLinesNotOffered()
    {
        // Numbers before the colon are rows x columns, and a cell is first row, first column, last
        // row, last column. Overlap fails because its first cell spans columns 0 to 1 and the
        // second covers column 1 again; Gap fills one of four squares. Last comes after the broken
        // lines to show that they do not end the reading.
        QLocalCfg::GetInstance()->SetCustomLayouts({{"Good", "1x2:0-0-0-0 0-1-0-1"}, {"Garbage", "not a division"},
            {"Empty", ""}, {"Overlap", "1x2:0-0-0-1 0-1-0-1"}, {"Gap", "2x2:0-0-0-0"}, {"Last", "1x1:0-0-0-0"}});
        YVSMultiFrameSelectWidget selector;
        QCOMPARE(shownTexts(selector), (QStringList{"1-Window", "4-Window", "9-Window", "Custom", "Good", "Last"}));
        QCOMPARE(selector.size(), QSize(272, 163));

        // With nothing usable stored the pop-up must take its one-row size, so the height follows
        // the layouts offered and not the number of lines saved.
        QLocalCfg::GetInstance()->SetCustomLayouts({{"Garbage", "3x"}});
        YVSMultiFrameSelectWidget onlyBroken;
        QCOMPARE(onlyBroken.size(), QSize(272, 82));
        QCOMPARE(shownTexts(onlyBroken), (QStringList{"1-Window", "4-Window", "9-Window", "Custom"}));
    }

    // Each button shows its icon above its whole caption, in English and in Chinese.
    void captionsStandWhole_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::newRow("English") << false;
        QTest::newRow("Chinese") << true;
    }
    void captionsStandWhole()
    {
        QFETCH(bool, chinese);
        QTranslator translator;
        if (chinese) {
            // The environment variable has to name the folder that holds Translation; otherwise
            // the load fails and the Chinese row stops here.
            QVERIFY(translator.load(qEnvironmentVariable("TQLV_BIN_DIR") + "/Translation/Client_zh_CN.qm"));
            // Installed before the selector is built, so that its captions can already be looked
            // up in Chinese.
            QCoreApplication::installTranslator(&translator);
        }
        // The saved name is Chinese in both rows, so the English run measures a caption of that
        // script too.
        QLocalCfg::GetInstance()->SetCustomLayouts({{QString::fromUtf8("双画面"), "1x1:0-0-0-0"}});
        YVSMultiFrameSelectWidget selector;
        if (chinese)
            QCOMPARE(selector.button(0)->text(), QString::fromUtf8("单画面"));
        for (int i = 0; i < YVSMultiFrameSelectWidget::kButtonCount; ++i) {
            ZYQCustomPushButton* pButton = selector.button(i);
            if (pButton->isHidden())
                continue;
            // A widget that was never shown has not been polished, and its font could still
            // change; measuring before this could use the wrong metrics.
            pButton->ensurePolished();
            const QRect text = pButton->textRect();
            const QRect icon = pButton->iconRect();
            const QString caption = pButton->text();
            // Three things must hold: the caption is no wider than its text area, both areas lie
            // inside the button, and the icon does not touch the text.
            QVERIFY2(pButton->fontMetrics().horizontalAdvance(caption) <= text.width()
                    && pButton->rect().contains(text) && pButton->rect().contains(icon) && !icon.intersects(text),
                qPrintable(QStringLiteral("%1: text %2 px in %3, icon %4").arg(caption)
                               .arg(pButton->fontMetrics().horizontalAdvance(caption)).arg(text.width())
                               .arg(icon.bottom())));
        }
        // In the English row nothing was installed and this call has no effect.
        QCoreApplication::removeTranslator(&translator);
    }

    void choiceAfterThePopup_data()
    {
        QTest::addColumn<int>("click");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::newRow("closed") << -1 << -1 << QString();
        QTest::newRow("nine") << 2 << 2 << QStringLiteral("9-Window");
        QTest::newRow("custom") << 3 << 3 << QStringLiteral("Custom");
        // Buttons 0 to 3 are the fixed ones, so with two saved layouts L0 is button 4 and L1 is
        // button 5.
        QTest::newRow("saved") << 5 << 5 << QStringLiteral("L1");
    }
    void choiceAfterThePopup()
    {
        QFETCH(int, click);
        QFETCH(int, index);
        QFETCH(QString, name);
        storeLayouts(2);
        YVSMultiFrameSelectWidget selector;
        // Runs while cPopup is in progress and plays the user: it answers 0 to close without a
        // choice, or clicks a button and answers 1. Requests of other kinds get an invalid
        // variant.
        ZYQCustom::Test::setHandler([&selector, click](const ZYQCustom::Test::Request& request) -> QVariant {
            if (request.kind != ZYQCustom::Test::Popup)
                return QVariant();
            if (click < 0)
                return 0;
            QTest::mouseClick(selector.button(click), Qt::LeftButton);
            return 1;
        });
        // The choice is read after the pop-up has returned; a plain close must leave index -1 and
        // an empty name.
        selector.cPopup(QPoint(10, 10));
        QCOMPARE(selector.GetSelectedIndex(), index);
        QCOMPARE(selector.GetSelectedLayoutName(), name);
    }
};

QTEST_MAIN(tst_YVSMultiFrameSelectWidget)
#include "tst_YVSMultiFrameSelectWidget.moc"
