// The statistics and embedded-information windows: one row per camera, and the
// column choosers with their flag words and stretch rule.
#include "NetnsProcess.h"
#include "ColumnSelectedWidget.h"
#include "LiveViewFixture.h"
#include "QEmbededdedImgInfoWidget.h"
#include "QFunction.h"
#include "QLocalCfg.h"
#include "TestRoot.h"
#include "YVSCollectionWidget.h"
#include "YVSListenManager.h"
#include "ZYQCustomCheckBox.h"
#include "ZYQCustomTableWidget.h"

#include <QHeaderView>
#include <QTest>

namespace {

const int kCamera = 8;

} // namespace

class tst_YVSCameraTableWindow : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY(QFunction::GetInstance());
        QVERIFY(QCameraTaskManager::GetInstance()->AddCameraTask(kCamera));
    }
    void cleanup()
    {
        QLocalCfg::GetInstance()->SetMultiStatusShowFlag(511);
        QLocalCfg::GetInstance()->SetMultiEmbeddedShowFlag(511);
    }

    void rowsFollowTheCameras();
    void statisticsChooserStoresItsColumns();
    void embeddedChooserMovesTheStretch();
    void titlesStandWhole();
};

// Every column that does not stretch is as wide as its title in the header's font,
// at the start and after the chooser set the widths again.
void tst_YVSCameraTableWindow::titlesStandWhole()
{
    YVSCollectionWidget status;
    QEmbededdedImgInfoWidget embedded;
    for (YVSCameraTableWindow* pWindow :
        {static_cast<YVSCameraTableWindow*>(&status), static_cast<YVSCameraTableWindow*>(&embedded),
            static_cast<YVSCameraTableWindow*>(&status), static_cast<YVSCameraTableWindow*>(&embedded)}) {
        pWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(pWindow));
        QHeaderView* pHeader = pWindow->table()->horizontalHeader();
        const QFontMetrics fm(pHeader->font());
        for (int i = 0; i < pHeader->count(); ++i) {
            const QString strTitle = pWindow->table()->horizontalHeaderItem(i)->text();
            if (pHeader->isSectionHidden(i) || pHeader->sectionResizeMode(i) == QHeaderView::Stretch)
                continue;
            QVERIFY2(fm.horizontalAdvance(strTitle) + 8 <= pHeader->sectionSize(i),
                qPrintable(QStringLiteral("%1: \"%2\" in %3 px")
                               .arg(pWindow->windowTitle(), strTitle)
                               .arg(pHeader->sectionSize(i))));
        }
        for (int n = 0; n < 2; ++n)
            pWindow->columnSelector()->box(1)->click();
    }
}

void tst_YVSCameraTableWindow::rowsFollowTheCameras()
{
    YVSCollectionWidget window;
    window.addCamera(kCamera);
    window.addCamera(kCamera);
    window.addCamera(kCamera + 1); // no registry entry
    QCOMPARE(window.table()->rowCount(), 1);
    QCOMPARE(window.table()->item(0, 0)->data(257).toInt(), kCamera);
    QCOMPARE(window.setCellText(kCamera, 4, QStringLiteral("2448 * 2048")), 0);
    QCOMPARE(window.table()->item(0, 4)->text(), QStringLiteral("2448 * 2048"));
    QCOMPARE(window.setCellText(kCamera + 1, 4, QStringLiteral("x")), -1);
    // A render view going away takes its row with it.
    int nId = kCamera;
    YVSListenManager::instance()->notifyRenderViewRemoved(nId);
    QCOMPARE(window.table()->rowCount(), 0);
}

void tst_YVSCameraTableWindow::statisticsChooserStoresItsColumns()
{
    YVSCollectionWidget window;
    QTableWidget* pTable = window.table();
    ColumnSelectedWidget* pChooser = window.columnSelector();
    QVERIFY(pChooser->box(9)->isChecked());
    QCOMPARE(pTable->horizontalHeader()->sectionResizeMode(9), QHeaderView::Stretch);
    // At least its start width; more where the title needs it in this font.
    QVERIFY(pTable->columnWidth(8) >= 130);
    // "Packets Resent" off: "All" goes off, column 8 hides, the mask is stored.
    pChooser->box(7)->click();
    QVERIFY(!pChooser->box(9)->isChecked());
    QVERIFY(pTable->isColumnHidden(8));
    QCOMPARE(QLocalCfg::GetInstance()->GetMultiStatusShowFlag(), 511 & ~(1 << 7));
    pChooser->box(7)->click();
    QVERIFY(pChooser->box(9)->isChecked());
    QVERIFY(pTable->columnWidth(8) >= 100);
    // "All" off hides columns 1 to 9 and stores 0; the camera column stays.
    pChooser->box(9)->click();
    for (int i = 1; i < 10; ++i)
        QVERIFY(pTable->isColumnHidden(i));
    QVERIFY(!pTable->isColumnHidden(0));
    QCOMPARE(QLocalCfg::GetInstance()->GetMultiStatusShowFlag(), 0);
}

void tst_YVSCameraTableWindow::embeddedChooserMovesTheStretch()
{
    QEmbededdedImgInfoWidget window;
    QTableWidget* pTable = window.table();
    QCOMPARE(pTable->columnWidth(0), 165);
    QCOMPARE(int(pTable->horizontalHeader()->defaultAlignment()), 129);
    // "ROI" off: "LineInputOutput" becomes the stretching column.
    window.columnSelector()->box(8)->click();
    QVERIFY(pTable->isColumnHidden(9));
    QCOMPARE(pTable->horizontalHeader()->sectionResizeMode(8), QHeaderView::Stretch);
    QCOMPARE(pTable->columnWidth(0), 182);
    QCOMPARE(int(pTable->horizontalHeader()->defaultAlignment()), 132);
    QCOMPARE(QLocalCfg::GetInstance()->GetMultiEmbeddedShowFlag(), 511 & ~(1 << 8));
}

NETNS_TEST_MAIN(tst_YVSCameraTableWindow)
#include "tst_YVSCameraTableWindow.moc"
