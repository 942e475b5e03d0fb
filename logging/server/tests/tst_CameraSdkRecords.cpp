// The camera SDK's own records reach the log file through the real service.
#include "NetnsProcess.h"
#include "LogServerRun.h"
#include "TestCameras.h"
#include "YVCameraControl.h"

#include <QTest>

#include <cstring>

class TestCameraSdkRecords : public QObject
{
    Q_OBJECT

private slots:
    void handleLifeEndsUpInTheLog();
};

void TestCameraSdkRecords::handleLifeEndsUpInTheLog()
{
    LogServerRun run;
    run.writeLogRootPathIni();
    QVERIFY(run.start());
    // Set ahead of every SDK call in this test, so that the SDK's records go to this run's port.
    qputenv("TQLV_LOG_PORT", QByteArray::number(run.port()));

    YV_CC_DEVICE_INFO camera{};
    QVERIFY(TestCameras::find(TestCameras::kVirtualModel, &camera));
    void* h = nullptr;
    QCOMPARE(YV_CC_CreateHandle(&h, &camera), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(h, YV_ACCESS_Control, 0), YV_OK);
    // The handle is destroyed while the device is still open: no close call is made, yet "Close
    // device." is expected before "Destroy handle.".
    QCOMPARE(YV_CC_DestroyHandle(h), YV_OK);

    const QStringList expected = {"Create handle.", "Open device succeeded", "Close device.", "Destroy handle."};
    // Four line ends mean four finished records. The wait is needed because another process writes
    // the file.
    QTRY_COMPARE(run.readLog(QStringLiteral("SDK_00.log")).count('\n'), expected.size());
    const QList<QByteArray> lines = run.readLog(QStringLiteral("SDK_00.log")).split('\n');
    // Bounded by the expected texts, since splitting after the last line end leaves an empty fifth
    // element.
    for (int i = 0; i < expected.size(); ++i) {
        QVERIFY2(lines[i].startsWith("Info    "), lines[i].constData());
        QVERIFY2(lines[i].contains("Description:" + expected[i].toLatin1()), lines[i].constData());
    }
    QVERIFY(run.stop());
}

NETNS_TEST_GUILESS_MAIN(TestCameraSdkRecords)
#include "tst_CameraSdkRecords.moc"
