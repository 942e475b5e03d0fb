// The device file access thread with the virtual camera's user data file.
#include "NetnsProcess.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "StructDeviceInfo.h"
#include "TestRoot.h"
#include "YVSFileAccessThread.h"
#include "YVSInterface.h"

#include "DeviceListFixture.h"

#include <QTest>
#include <QSignalSpy>

// Each test runs a transfer on a thread of its own and checks the three values of its end signal:
// the type, whether it succeeded, and the error text.
class tst_YVSFileAccessThread : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    const int m_nCameraId = 4;

    // Runs one transfer; the signal's arguments, or none when it sent none.
    static QList<QVariant> transfer(int nCameraId, int nType, const QString& strDevice, const QString& strLocal)
    {
        // A new thread object for each transfer, with the spy attached before the start so that
        // even an immediate end is recorded.
        YVSFileAccessThread thread(nCameraId);
        QSignalSpy ends(&thread, &YVSFileAccessThread::SigEndFileAccessThread);
        thread.SetParam(nType, strDevice, strLocal);
        thread.start();
        // On the thread itself: a spy's wait misses a finish that came before it began.
        if (!thread.wait(60000))
            return {QStringLiteral("hung")};
        // Handles what was posted to this thread during the transfer before the spy is read.
        QCoreApplication::processEvents();
        return ends.isEmpty() ? QList<QVariant>() : ends.first();
    }

private slots:
    void initTestCase();
    void cleanup();

    void roundTripThroughTheDevice();
    void closedCameraEndsWithTheNullObjectCode();
    void noTypeSendsNoSignal();
};

void tst_YVSFileAccessThread::initTestCase()
{
    QVERIFY(m_root.isValid());
}

void tst_YVSFileAccessThread::cleanup()
{
    // Runs after a failed check too, so the next test does not find the camera still open. For the
    // tests that add no entry there is nothing to remove.
    QCameraTaskManager::GetInstance()->RemoveCameraTask(m_nCameraId);
}

void tst_YVSFileAccessThread::roundTripThroughTheDevice()
{
    // The file thread is given only the camera id, so the entry has to be registered, described
    // and connected under that id before a transfer can work.
    QCameraBasicTask* pEntry = QCameraTaskManager::GetInstance()->AddCameraTask(m_nCameraId);
    StructDeviceInfo st;
    st.stDevInfo = DeviceListFixture::virtualCamera();
    pEntry->SetDeviceInfo(m_nCameraId, st);
    QCOMPARE(pEntry->_ConnectCamera(0), 0);

    // The bytes run 3, 10, 17 and so on, wrapping at 256: index 36 gives 255 and index 37 gives 6.
    // As 7 is odd, all 256 values occur before the pattern repeats, so shifted or cut data does
    // not match.
    QByteArray payload;
    for (int i = 0; i < 3000; ++i)
        payload.append(char((i * 7 + 3) & 0xFF));
    const QString source = m_root.filePath(QStringLiteral("source.bin"));
    const QString back = m_root.filePath(QStringLiteral("back.bin"));
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(payload);
    // Closing flushes the data, which the thread reads through the path.
    file.close();

    QList<QVariant> end = transfer(m_nCameraId, YVSFileAccessThread::TypeWrite, QStringLiteral("UserData"), source);
    QCOMPARE(end.size(), 3);
    QCOMPARE(end[0].toInt(), 0);
    QVERIFY2(end[1].toBool(), qPrintable(end[2].toString()));
    QVERIFY(end[2].toString().isEmpty());
    int64_t nTotal = 0;
    int64_t nCompleted = 0;
    // The progress can still be asked for after the transfer has ended, and then shows all 3000
    // bytes as done.
    QCOMPARE(pEntry->GetCameraTask()->FileAccessProgress(nTotal, nCompleted), 0);
    QCOMPARE(nTotal, int64_t(payload.size()));
    QCOMPARE(nCompleted, nTotal);

    end = transfer(m_nCameraId, YVSFileAccessThread::TypeRead, QStringLiteral("UserData"), back);
    QCOMPARE(end.size(), 3);
    QCOMPARE(end[0].toInt(), 1);
    QVERIFY2(end[1].toBool(), qPrintable(end[2].toString()));
    QFile result(back);
    QVERIFY(result.open(QIODevice::ReadOnly));
    // Only the first 3000 bytes are compared, so the file read back may be longer than what was
    // written.
    QCOMPARE(result.readAll().left(payload.size()), payload);
}

// No entry is added for the camera here. The signal must come all the same, reporting failure with
// the SDK text for code -4.
void tst_YVSFileAccessThread::closedCameraEndsWithTheNullObjectCode()
{
    const QString local = m_root.filePath(QStringLiteral("none.bin"));
    const QList<QVariant> end = transfer(m_nCameraId, YVSFileAccessThread::TypeRead, QStringLiteral("UserData"), local);
    QCOMPARE(end.size(), 3);
    QCOMPARE(end[0].toInt(), 1);
    QVERIFY(!end[1].toBool());
    QCOMPARE(end[2].toString(), QStringLiteral("\r\nSDK Error:%1").arg(YVSInterface::GenerateSDKCode(-4)));
}

void tst_YVSFileAccessThread::noTypeSendsNoSignal()
{
    // Write reports type 0 and read type 1; neither of these two values is a transfer. A thread
    // that hung would return one element and fail here as well.
    QVERIFY(transfer(m_nCameraId, YVSFileAccessThread::TypeNone, QString(), QString()).isEmpty());
    QVERIFY(transfer(m_nCameraId, 2, QString(), QString()).isEmpty());
}

NETNS_TEST_MAIN(tst_YVSFileAccessThread)
#include "tst_YVSFileAccessThread.moc"
