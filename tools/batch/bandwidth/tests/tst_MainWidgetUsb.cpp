// The bandwidth manager's window with the virtual camera listed as a USB3
// Vision device (TQLV_VIRTUAL_CAMERA=usb3): the throughput limit is what a
// bandwidth writes, and lost packets are never shown.
#include "BandwidthCameraEntry.h"
#include "BandwidthCameraManager.h"
#include "BandwidthCameraTask.h"
#include "BandWidthManagerMainWidget.h"
#include "BatchDeviceTable.h"
#include "NetnsPair.h"
#include "TestRoot.h"
#include "ZYQCustomCheckBox.h"
#include "ZYQCustomLoadingDialog.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomSpinBox.h"
#include "ZYQCustomTableWidget.h"

#include <QTest>

// Drives one window through a whole session: enumerate, connect, write a bandwidth, start, reset
// and close. The members are set up once in initTestCase, and a failed check there makes Qt Test
// skip the test function.
class tst_MainWidgetUsb : public QObject
{
    Q_OBJECT

    TestRoot m_root;
    NetnsPair m_pair;

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QCOMPARE(qgetenv("TQLV_VIRTUAL_CAMERA"), QByteArray("usb3"));
        QString why;
        QVERIFY2(m_pair.createAndEnterHost(&why), qPrintable(why));
    }

    void bandwidthWritesTheThroughputLimit()
    {
        BandWidthManagerMainWidget window;
        window.show();
        window.WaitForFirstEnumeration();
        ZYQCustomTableWidget* table = window.table();
        QTRY_COMPARE_WITH_TIMEOUT(BatchDeviceTable::rowsWithCheckbox(table), 1, 60000);
        // A listed row is not enough: the window may still be busy, and the click on the connect
        // box waits for that to end.
        QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy(), 30000);
        QCOMPARE(table->item(0, BandWidthManagerMainWidget::ColLostPackets)->text(), QString("--"));
        table->cellCheckBox(0, BandWidthManagerMainWidget::ColConnect)->click();
        // The box is part of the condition because the next lines dereference it.
        QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy() && window.bandwidthBox(0), 30000);
        ZYQCustomSpinBox* box = window.bandwidthBox(0);
        QCOMPARE(box->value(), 1000);
        QCOMPARE(box->minimum(), 8);
        QCOMPARE(box->maximum(), 8000);
        box->setValue(400);
        bwm::BandwidthCameraTask* task
            = bwm::BandwidthCameraManager::GetInstance()->FindCameraTask(int(BatchDeviceTable::deviceId(table, 0)))->GetCameraTask();
        _YVCC_INTVALUE_EX_T limit{};
        QVERIFY(task->GetIntegerNodeValue("DeviceLinkThroughputLimit", &limit));
        // 400 in the box becomes 400 * 1,000,000 / 8 = 50,000,000 in the node: megabits turned
        // into bytes.
        QCOMPARE(limit.nCurValue, qint64(50000000));

        table->cellCheckBox(0, BandWidthManagerMainWidget::ColCheck)->click();
        window.startButton()->click();
        // Waiting for a third image makes the next check run on a row that is really counting.
        QTRY_VERIFY_WITH_TIMEOUT(table->item(0, BandWidthManagerMainWidget::ColImages)->text().toInt() > 2, 30000);
        QCOMPARE(table->item(0, BandWidthManagerMainWidget::ColLostPackets)->text(), QString("--"));
        window.resetButton()->click();
        QCOMPARE(table->item(0, BandWidthManagerMainWidget::ColLostPackets)->text(), QString("--"));
        window.startButton()->click();
        window.close();
        // Checked without waiting: close() must have ended the work and dropped the camera task by
        // the time it returns. The window object lives to the end of the function, so the table
        // can still be read.
        QVERIFY(!window.isBusy());
        QVERIFY(!bwm::BandwidthCameraManager::GetInstance()->FindCameraTask(int(BatchDeviceTable::deviceId(table, 0))));
    }
};

QTEST_MAIN(tst_MainWidgetUsb)
#include "tst_MainWidgetUsb.moc"
