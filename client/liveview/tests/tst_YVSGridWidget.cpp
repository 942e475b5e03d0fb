// The grid overlay: where its lines go, the spacing floor, and Escape.
#include "CommonInterface.h"
#include "QLocalCfg.h"
#include "YVSGridWidget.h"

#include <QTemporaryDir>
#include <QtTest>

class tst_YVSGridWidget : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        qputenv("TQLV_ROOT", m_root.path().toLocal8Bit());
        QVERIFY(QLocalCfg::GetInstance());
    }

    void linesAtMultiplesOfTheGap()
    {
        QCOMPARE(QLocalCfg::GetInstance()->GetRenderGridGap(), 30);
        YVSGridWidget grid;
        grid.resize(90, 90);
        QCOMPARE(grid.color(), QColor(QStringLiteral("#FF0000")));
        QImage image(grid.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        grid.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        QList<int> columns;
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
        QVERIFY(grid.mask().contains(QPoint(30, 5)));
        QVERIFY(!grid.mask().contains(QPoint(5, 5)));
    }

    void spacingAndColourFollowTheStore()
    {
        QLocalCfg::GetInstance()->SetRenderGridGap(0);
        QLocalCfg::GetInstance()->SetRenderGridColor(QStringLiteral("#00ff00"));
        YVSGridWidget grid;
        QCOMPARE(grid.gap(), 1);
        QCOMPARE(grid.color(), QColor(Qt::green));
        QLocalCfg::GetInstance()->SetRenderGridGap(250);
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
        QVERIFY(grid.isVisible());
    }
};

QTEST_MAIN(tst_YVSGridWidget)
#include "tst_YVSGridWidget.moc"
