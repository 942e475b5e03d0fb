// The embedded-information item choice: boxes from the stored mask, clicks back into it.
#include "QLocalCfg.h"
#include "TestRoot.h"
#include "YVSEmbeddedSelectedWidget.h"
#include "ZYQCustomCheckBox.h"

#include <QTest>
#include <QSignalSpy>

// Bit i of the stored mask belongs to box i, and the box after the last item is "All", which has
// no bit. The widget reads the mask when it is built and stores it on clicks. Nothing resets the
// mask between tests, so itemsAndDefault must stay first to see the default.
class tst_YVSEmbeddedSelectedWidget : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;

    static QCheckBox* box(YVSEmbeddedSelectedWidget& w, int i) { return w.box(i); }
    // Rebuilds the mask from the boxes themselves, independently of the store; the loop ends
    // before "All".
    static int checkedMask(YVSEmbeddedSelectedWidget& w)
    {
        int mask = 0;
        for (int i = 0; i < w.itemCount(); ++i)
            mask |= box(w, i)->isChecked() ? 1 << i : 0;
        return mask;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
    }

    void itemsAndDefault()
    {
        YVSEmbeddedSelectedWidget w;
        QCOMPARE(w.itemCount(), 9);
        QCOMPARE(box(w, 0)->text(), QStringLiteral("Timestamp"));
        QCOMPARE(box(w, 8)->text(), QStringLiteral("ROI"));
        QCOMPARE(box(w, 9)->text(), QStringLiteral("All"));
        QCOMPARE(QLocalCfg::GetInstance()->GetMultiEmbeddedShowFlag(), 511);
        QCOMPARE(checkedMask(w), 511);
        QVERIFY(box(w, 9)->isChecked());
    }

    void storedMaskSetsTheBoxes_data()
    {
        QTest::addColumn<int>("mask");
        QTest::newRow("all") << 511;
        // Clears one bit of the full mask: bit 4 gives 511 - 16 = 495.
        for (int bit = 0; bit < 9; ++bit)
            QTest::newRow(qPrintable(QStringLiteral("without bit %1").arg(bit))) << (511 & ~(1 << bit));
    }
    void storedMaskSetsTheBoxes()
    {
        QFETCH(int, mask);
        QLocalCfg::GetInstance()->SetMultiEmbeddedShowFlag(mask);
        YVSEmbeddedSelectedWidget w;
        QCOMPARE(checkedMask(w), mask);
        QCOMPARE(box(w, 9)->isChecked(), mask == 511);
    }

    void allOffStoresZeroAndTheLastItemTicksAll()
    {
        // The data rows before this test leave a mask with a bit missing.
        QLocalCfg::GetInstance()->SetMultiEmbeddedShowFlag(511);
        YVSEmbeddedSelectedWidget w;
        QSignalSpy toggled(&w, &YVSEmbeddedSelectedWidget::SigItemToggled);
        box(w, 9)->click();
        QCOMPARE(checkedMask(w), 0);
        QCOMPARE(QLocalCfg::GetInstance()->GetMultiEmbeddedShowFlag(), 0);
        // The first signal carries the index of "All" itself.
        QCOMPARE(toggled.takeFirst(), (QVariantList{9, false}));

        for (int i = 1; i < 9; ++i)
            box(w, i)->click();
        QVERIFY(!box(w, 9)->isChecked());
        // Boxes 1 to 8 add up to 2 + 4 + ... + 256 = 510, so only bit 0 is missing.
        QCOMPARE(QLocalCfg::GetInstance()->GetMultiEmbeddedShowFlag(), 510);
        box(w, 0)->click();
        QVERIFY(box(w, 9)->isChecked());
        // Ticking "All" as a consequence sends no later signal of its own.
        QCOMPARE(toggled.last(), (QVariantList{0, true}));
        QCOMPARE(QLocalCfg::GetInstance()->GetMultiEmbeddedShowFlag(), 511);
        // One box off again unticks "All".
        box(w, 4)->click();
        QVERIFY(!box(w, 9)->isChecked());
        QCOMPARE(QLocalCfg::GetInstance()->GetMultiEmbeddedShowFlag(), 511 & ~16);
    }
};

QTEST_MAIN(tst_YVSEmbeddedSelectedWidget)
#include "tst_YVSEmbeddedSelectedWidget.moc"
