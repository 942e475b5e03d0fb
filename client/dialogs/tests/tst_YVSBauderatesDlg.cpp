// The baud-rate dialog: its rate table, and the dialog over the real camera layer
// with a Camera Link block (its own handle), the virtual camera's GigE block
// unopened, and the open virtual camera through its task.
#include "NetnsProcess.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "StructDeviceInfo.h"
#include "TestRoot.h"
#include "VirtualCameraSide.h"
#include "YVSBauderatesDlg.h"
#include "ZYQCustomComboBox.h"
#include "ZYQCustomTest.h"

#include <QPushButton>
#include <QTest>

namespace {

// Every field except the layer type stays zero. That is enough for the dialog to create a handle
// of its own, so no Camera Link hardware is needed.
YV_CC_DEVICE_INFO cameraLinkBlock()
{
    YV_CC_DEVICE_INFO info{};
    // The layer type is held twice, signed here and in the mirror field, and both have to name the
    // same layer.
    info.nTLayerType = int32_t(YV_CAMERALINK_DEVICE);
    info.nTLayerTypeMirror = YV_CAMERALINK_DEVICE;
    return info;
}

QStringList items(const YVSBauderatesDlg& dialog)
{
    QStringList texts;
    for (int i = 0; i < dialog.rateBox()->count(); ++i)
        texts << dialog.rateBox()->itemText(i);
    return texts;
}

// OK as a user clicks it; the dialog's result.
int clickOk(YVSBauderatesDlg& dialog)
{
    // A new QDialog already has the result 0, which equals Rejected. Starting from -1 shows that
    // the click itself set the result.
    dialog.setResult(-1);
    dialog.cButton(0)->click();
    return dialog.result();
}

// In the order of the map's keys: bits 0 to 7 of the mask stand for 9600 up to 921600, and AUTOMAX
// comes last because its bit, 0x40000000, is the highest.
const QStringList kAllRates{"9600", "19200", "38400", "57600", "115200", "230400", "460800", "921600", "AUTOMAX"};

} // namespace

// The tests cover the dialog's ways to the camera layer: a handle it creates from a device block,
// and the task of a camera that is already open in the registry. hasOwnHandle tells which one is
// in use. An accepted OK gives the own handle up, while a rejected one or a cancel keeps it until
// the dialog is destroyed. Warnings are read from the shared request log.
class tst_YVSBauderatesDlg : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
    }
    void init()
    {
        // Handler and log are shared by the whole process, so they are emptied before each test;
        // otherwise the checks for an empty log would see older requests.
        ZYQCustom::Test::clearHandler();
        ZYQCustom::Test::clearLog();
    }

    void rateMapFollowsTheMask()
    {
        // 0x40000013 is 0x40000000 + 0x10 + 0x2 + 0x1, which gives AUTOMAX, 115200, 19200 and
        // 9600.
        QCOMPARE(YVSBauderatesDlg::supportedRates(0x40000013).values(),
            QStringList({"9600", "19200", "115200", "AUTOMAX"}));
        QCOMPARE(YVSBauderatesDlg::supportedRates(0x400000FF).values(), kAllRates);
        QVERIFY(YVSBauderatesDlg::supportedRates(0).isEmpty());
        // 0x100 lies just above the bit for 921600 and has no rate, so it is ignored and leaves
        // the map empty.
        QVERIFY(YVSBauderatesDlg::supportedRates(0x100).isEmpty());
    }

    void currentCodeAndOk_data()
    {
        QTest::addColumn<unsigned int>("current");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("selected");
        QTest::newRow("115200 current") << 0x10u << QStringList({"9600", "19200", "115200", "AUTOMAX"}) << "115200";
        // 0x80 is 921600, which the mask 0x40000013 does not contain. The box is then left without
        // any items, not merely without a selection.
        QTest::newRow("unsupported current") << 0x80u << QStringList() << "";
    }
    // OK without a change, or on an empty box, writes nothing: the own handle stays.
    void currentCodeAndOk()
    {
        QFETCH(unsigned int, current);
        QFETCH(QStringList, shown);
        QFETCH(QString, selected);
        YVSBauderatesDlg dialog(3, cameraLinkBlock());
        QVERIFY(dialog.hasOwnHandle());
        // Replaces the full list that the constructor read from the layer, so the test controls
        // both the mask and the current code.
        dialog.setRates(0x40000013, current);
        QCOMPARE(items(dialog), shown);
        QCOMPARE(dialog.rateBox()->currentText(), selected);
        QCOMPARE(clickOk(dialog), int(QDialog::Rejected));
        QVERIFY(dialog.hasOwnHandle());
        QVERIFY(ZYQCustom::Test::log().isEmpty());
    }

    void cameraLinkThroughItsOwnHandle()
    {
        YVSBauderatesDlg dialog(3, cameraLinkBlock());
        QCOMPARE(dialog.cameraId(), 3L);
        QVERIFY(dialog.hasOwnHandle());
        QCOMPARE(items(dialog), kAllRates);
        QCOMPARE(dialog.rateBox()->currentText(), QString("9600"));
        // The selection has to differ from the 9600 shown at first, since OK on an unchanged rate
        // is rejected and writes nothing.
        dialog.rateBox()->setCurrentText("115200");
        QCOMPARE(clickOk(dialog), int(QDialog::Accepted));
        // A successful write also releases the handle, while the dialog object lives on.
        QVERIFY(!dialog.hasOwnHandle());
        QVERIFY(ZYQCustom::Test::log().isEmpty());
        // With no handle left, a second OK accepts without writing.
        dialog.rateBox()->setCurrentText("57600");
        QCOMPARE(clickOk(dialog), int(QDialog::Accepted));
    }

    void cancelDestroysTheOwnHandleWithTheDialog()
    {
        // Created on the heap so that the test decides when it is destroyed: the handle must
        // outlive the cancel, and must be gone before the next dialog is built.
        auto* pDialog = new YVSBauderatesDlg(3, cameraLinkBlock());
        QVERIFY(pDialog->hasOwnHandle());
        pDialog->cButton(1)->click();
        QCOMPARE(pDialog->result(), int(QDialog::Rejected));
        QVERIFY(pDialog->hasOwnHandle());
        delete pDialog;
        // A new dialog starts from the layer's default again.
        YVSBauderatesDlg again(3, cameraLinkBlock());
        QCOMPARE(again.rateBox()->currentText(), QString("9600"));
    }

    // The virtual camera is GigE: the layer refuses the Camera Link calls.
    void gigeCameraUnopenedGivesAnEmptyBox()
    {
        const YV_CC_DEVICE_INFO block = VirtualCameraSide::device();
        QCOMPARE(block.nTLayerType, int(YV_GIGE_DEVICE));
        YVSBauderatesDlg dialog(4, block);
        // The refused query shows as an empty box and not as a warning, and OK then has nothing to
        // write.
        QCOMPARE(dialog.rateBox()->count(), 0);
        QCOMPARE(clickOk(dialog), int(QDialog::Rejected));

        // A write the layer refuses shows the warning and still closes the dialog.
        dialog.setRates(0x400000FF, 0x1);
        dialog.rateBox()->setCurrentText("115200");
        QCOMPARE(clickOk(dialog), int(QDialog::Accepted));
        // The handle is released after a failed write too, just as after a successful one.
        QVERIFY(!dialog.hasOwnHandle());
        const QList<ZYQCustom::Test::Request> log = ZYQCustom::Test::log();
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.first().call, QString("warning"));
        QCOMPARE(log.first().detail, QString("Failed to set bauderates."));
        QVERIFY(log.first().text.contains("\r\n"));
    }

    void openGigeCameraThroughItsTask()
    {
        const YV_CC_DEVICE_INFO block = VirtualCameraSide::device();
        QCOMPARE(block.nTLayerType, int(YV_GIGE_DEVICE));
        const int nId = 5;
        QCameraBasicTask* pEntry = QCameraTaskManager::GetInstance()->AddCameraTask(nId);
        QVERIFY(pEntry);
        StructDeviceInfo record;
        record.nCameraID = nId;
        record.stDevInfo = block;
        // The entry needs the device block before it can connect, because the block says which
        // camera to open.
        pEntry->SetDeviceInfo(nId, record);
        QCOMPARE(pEntry->_ConnectCamera(0), 0);
        {
            // The dialog works through the entry's open camera, so it lives in an inner block and
            // is gone before the camera is closed and the entry removed.
            YVSBauderatesDlg dialog(nId, block);
            // An open task takes the place of an own handle. The refusal of the GigE camera looks
            // the same on this way: an empty box and a rejected OK.
            QVERIFY(!dialog.hasOwnHandle());
            QCOMPARE(dialog.rateBox()->count(), 0);
            QCOMPARE(clickOk(dialog), int(QDialog::Rejected));
            QVERIFY(ZYQCustom::Test::log().isEmpty());
        }
        pEntry->_DisConnectCamera();
        QCameraTaskManager::GetInstance()->RemoveCameraTask(nId);
    }
};

NETNS_TEST_MAIN(tst_YVSBauderatesDlg)
#include "tst_YVSBauderatesDlg.moc"
