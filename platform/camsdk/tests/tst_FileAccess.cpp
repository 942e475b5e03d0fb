// Device file access against the virtual camera's files: round trips, the
// progress another thread polls, and the failures a caller must see.
#include "NetnsProcess.h"
#include "TestCameras.h"
#include "YVCameraControl.h"

#include <QTest>

#include <atomic>
#include <random>
#include <thread>

namespace {

// Moves whole files between a temporary folder and named files on the virtual camera, then
// compares bytes, return codes and progress counts. Before each test function and data row, init()
// creates and opens a new control handle, which cleanup() destroys. The camera description and the
// folder are set up once and shared, so local files stay on disk from one test to the next. Most
// tests reach the read and write calls through transfer(), while ProgressPoller queries the same
// handle from a second thread until finish() joins it.
const int kUserDataCapacity = 16384;

// The generator's sequence is fixed by its seed, so every run sends the same bytes; the cast keeps
// the low 8 bits of each 32-bit number.
QByteArray randomBytes(int n, uint32_t seed)
{
    std::mt19937 rng(seed);
    QByteArray b(n, '\0');
    for (char& c : b)
        c = char(rng());
    return b;
}

// Replaces any older file of that name. Empty data still creates the file and succeeds, as 0 bytes
// written equals size 0. The file is closed on return, before a transfer opens it.
bool writeLocal(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// An unreadable file and an empty one both give an empty array, so a caller that must tell them
// apart checks for the file itself.
QByteArray readLocal(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Polls the progress on a thread of its own while a transfer runs, as the
// client's dialog does, and keeps what it saw.
class ProgressPoller
{
public:
    // Polling begins inside the constructor, so samples may predate the transfer. The thread uses
    // both this object and the handle, and both must live until finish() returns.
    explicit ProgressPoller(void* h)
        : m_thread([this, h] {
            while (!m_stop) {
                YV_CC_FILE_ACCESS_PROGRESS p{};
                if (YV_CC_GetFileAccessProgress(h, &p) != YV_OK)
                    ++m_failures;
                else
                    m_seen.append(qMakePair(p.nCompleted, p.nTotal));
                // The loop never sleeps; yielding gives the transfer a chance to run between
                // polls.
                std::this_thread::yield();
            }
        })
    {
    }
    // Call it exactly once before the poller is destroyed: destroying a joinable std::thread
    // terminates the program, and a second join throws. The flag must be set before the join or
    // the loop would never end. Only after the join may m_seen be read here, since it has no lock.
    QVector<QPair<qint64, qint64>> finish()
    {
        m_stop = true;
        m_thread.join();
        return m_seen;
    }
    int failures() const { return m_failures; }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_failures{0};
    QVector<QPair<qint64, qint64>> m_seen;
    // Declared last because members are initialised in declaration order: the thread uses the
    // flag, the counter and the list at once.
    std::thread m_thread;
};

} // namespace

class tst_FileAccess : public QObject
{
    Q_OBJECT

private:
    void* m_h = nullptr;
    YV_CC_DEVICE_INFO m_info{};
    QTemporaryDir m_dir;

    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    int transfer(bool toDevice, const char* deviceFile, const QString& local, void* h = nullptr);
    void verifyProgress(const QVector<QPair<qint64, qint64>>& seen, qint64 total);

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void userDataRoundTripWithProgressFromAnotherThread();
    void userSetFileCarriesTheSavedSet();
    void failuresAreReported_data();
    void failuresAreReported();
    void callsNeedAnOpenHandleAndNames();
};

void tst_FileAccess::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(TestCameras::find(TestCameras::kVirtualModel, &m_info));
}

void tst_FileAccess::init()
{
    QCOMPARE(YV_CC_CreateHandle(&m_h, &m_info), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(m_h, YV_ACCESS_Control, 0), YV_OK);
}

// Destroying must succeed both for a handle that is still open and for one the test has closed.
void tst_FileAccess::cleanup()
{
    if (m_h)
        QCOMPARE(YV_CC_DestroyHandle(m_h), YV_OK);
    m_h = nullptr;
}

int tst_FileAccess::transfer(bool toDevice, const char* deviceFile, const QString& local, void* h)
{
    // The record holds bare pointers, so the converted name needs a variable that lives through
    // the call. An empty QString becomes a pointer to an empty string here, not a null pointer.
    const QByteArray localName = local.toLocal8Bit();
    YV_CC_FILE_ACCESS rec{};
    rec.pUserFileName = localName.constData();
    rec.pDevFileName = deviceFile;
    return toDevice ? YV_CC_FileAccessWrite(h ? h : m_h, &rec) : YV_CC_FileAccessRead(h ? h : m_h, &rec);
}

// A failed check returns from this helper only; the test is marked failed but its caller runs on.
void tst_FileAccess::verifyProgress(const QVector<QPair<qint64, qint64>>& seen, qint64 total)
{
    // Whatever the poller caught: never beyond the total, never going back.
    qint64 last = 0;
    for (const auto& s : seen) {
        // A total of 0 means no size is known yet, and the next check then forces the completed
        // count to 0 as well. An empty list passes, since the poller may catch nothing.
        QVERIFY2(s.second == 0 || s.second == total, qPrintable(QString::number(s.second)));
        QVERIFY(s.first >= 0 && s.first <= s.second);
        // With a total of 5000, samples of 1024, 1024, 5000 pass, while 4096 followed by 1024
        // fails. Samples without a total leave the mark alone.
        if (s.second == total) {
            QVERIFY(s.first >= last);
            last = s.first;
        }
    }
    // The counts must stay readable after the transfer has ended, at their final values.
    YV_CC_FILE_ACCESS_PROGRESS p{};
    QCOMPARE(YV_CC_GetFileAccessProgress(m_h, &p), YV_OK);
    QCOMPARE(p.nTotal, total);
    QCOMPARE(p.nCompleted, total);
}

void tst_FileAccess::userDataRoundTripWithProgressFromAnotherThread()
{
    // Several transfer chunks and a short last one.
    const QByteArray content = randomBytes(5000, 1);
    QVERIFY(writeLocal(path("in.yfa"), content));

    ProgressPoller writing(m_h);
    QCOMPARE(transfer(true, "UserData", path("in.yfa")), YV_OK);
    const auto written = writing.finish();
    QCOMPARE(writing.failures(), 0);
    verifyProgress(written, content.size());

    _YVCC_INTVALUE_EX_T size{};
    // FileSize describes the file chosen by the selector, so the selector is set first.
    QCOMPARE(YV_CC_SetEnumValueByString(m_h, "FileSelector", "UserData"), YV_OK);
    QCOMPARE(YV_CC_GetIntValueEx(m_h, "FileSize", &size), YV_OK);
    QCOMPARE(size.nCurValue, int64_t(content.size()));

    ProgressPoller reading(m_h);
    QCOMPARE(transfer(false, "UserData", path("out.yfa")), YV_OK);
    const auto read = reading.finish();
    verifyProgress(read, content.size());
    QVERIFY(readLocal(path("out.yfa")) == content);

    // Another handle on the same camera sees the same file; an empty file
    // replaces it.
    void* second = nullptr;
    // The monitor handle reads while m_h still holds control, so downloading needs no control
    // access.
    QCOMPARE(YV_CC_CreateHandle(&second, &m_info), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(second, YV_ACCESS_Monitor, 0), YV_OK);
    QCOMPARE(transfer(false, "UserData", path("monitor.yfa"), second), YV_OK);
    QVERIFY(readLocal(path("monitor.yfa")) == content);
    QCOMPARE(YV_CC_DestroyHandle(second), YV_OK);
    QVERIFY(writeLocal(path("empty.yfa"), QByteArray()));
    QCOMPARE(transfer(true, "UserData", path("empty.yfa")), YV_OK);
    // out.yfa still holds 5000 bytes from the earlier download, so size 0 also shows that the old
    // local content was replaced.
    QCOMPARE(transfer(false, "UserData", path("out.yfa")), YV_OK);
    QCOMPARE(readLocal(path("out.yfa")).size(), 0);
}

void tst_FileAccess::userSetFileCarriesTheSavedSet()
{
    QCOMPARE(YV_CC_SetEnumValueByString(m_h, "UserSetSelector", "UserSet1"), YV_OK);
    QCOMPARE(YV_CC_SetFloatValue(m_h, "Gain", 3.0f), YV_OK);
    QCOMPARE(YV_CC_SetCommandValue(m_h, "UserSetSave"), YV_OK);
    QCOMPARE(transfer(false, "UserSet1", path("set1.yfa")), YV_OK);
    const QByteArray saved = readLocal(path("set1.yfa"));
    QVERIFY(saved.size() > 1024);

    QCOMPARE(YV_CC_SetFloatValue(m_h, "Gain", 6.0f), YV_OK);
    QCOMPARE(YV_CC_SetCommandValue(m_h, "UserSetSave"), YV_OK);
    QCOMPARE(transfer(true, "UserSet1", path("set1.yfa")), YV_OK);
    // The final gain tells which step worked. The downloaded file holds 3, the set was then saved
    // with 6, and 9 is only the live value. Loading gives 3 if the upload replaced the set, 6 if
    // it did not, and 9 if the load did nothing.
    QCOMPARE(YV_CC_SetFloatValue(m_h, "Gain", 9.0f), YV_OK);
    QCOMPARE(YV_CC_SetCommandValue(m_h, "UserSetLoad"), YV_OK);
    _YVCC_FLOATVALUE_T gain{};
    QCOMPARE(YV_CC_GetFloatValue(m_h, "Gain", &gain), YV_OK);
    QCOMPARE(gain.fCurValue, 3.0f);

    // A set never saved reads as the factory set, of the same size.
    QCOMPARE(transfer(false, "UserSet3", path("set3.yfa")), YV_OK);
    QCOMPARE(readLocal(path("set3.yfa")).size(), saved.size());
    QVERIFY(readLocal(path("set3.yfa")) != saved);
}

void tst_FileAccess::failuresAreReported_data()
{
    QTest::addColumn<bool>("toDevice");
    QTest::addColumn<QByteArray>("deviceFile");
    QTest::addColumn<int>("localSize"); // -1: no local file
    QTest::addColumn<QString>("local");
    QTest::addColumn<int>("code");
    QTest::addColumn<qint64>("completed");
    QTest::newRow("no such device file") << false << QByteArray("NoSuchFile") << -1 << QString("x.yfa")
                                         << int(YV_E_FILE_NOT_FOUND) << qint64(0);
    // No row may create missing.yfa, because the folder is shared by all rows.
    QTest::newRow("no local file") << true << QByteArray("UserData") << -1 << QString("missing.yfa")
                                   << int(YV_E_FILE_NOT_FOUND) << qint64(0);
    QTest::newRow("local folder missing")
        << false << QByteArray("UserData") << -1 << QString("no/dir/x.yfa") << int(YV_E_FILE_IO) << qint64(0);
    // The camera checks a user set when the file closes.
    QTest::newRow("user set of the wrong size")
        << true << QByteArray("UserSet2") << 100 << QString("small.yfa") << int(YV_E_FILE_REFUSED) << qint64(100);
    // The row offers 16384 + 3000 = 19384 bytes; the count must stop at the 16384 that fit.
    QTest::newRow("more than the file holds")
        << true << QByteArray("UserData") << kUserDataCapacity + 3000 << QString("big.yfa") << int(YV_E_FILE_SHORT)
        << qint64(kUserDataCapacity);
}

void tst_FileAccess::failuresAreReported()
{
    QFETCH(bool, toDevice);
    QFETCH(QByteArray, deviceFile);
    QFETCH(int, localSize);
    QFETCH(QString, local);
    QFETCH(int, code);
    QFETCH(qint64, completed);
    const QString localPath = m_dir.filePath(local);
    // Only a negative size skips the file; 0 would create an empty one.
    if (localSize >= 0)
        QVERIFY(writeLocal(localPath, randomBytes(localSize, 2)));
    // This snapshot also moves the progress counts, so a row that expects 0 shows that the failed
    // call reset them.
    QCOMPARE(transfer(false, "UserSet2", path("set2-before.yfa")), YV_OK);

    QCOMPARE(transfer(toDevice, deviceFile.constData(), localPath), code);
    // Read before the next transfer, which replaces these counts.
    YV_CC_FILE_ACCESS_PROGRESS p{};
    QCOMPARE(YV_CC_GetFileAccessProgress(m_h, &p), YV_OK);
    QCOMPARE(p.nCompleted, completed);
    // For an upload the local file is the source and rightly remains.
    if (!toDevice)
        QVERIFY2(!QFile::exists(localPath), "no partial copy is left");

    // A refused file changes nothing, and the device takes the next transfer.
    QCOMPARE(transfer(false, "UserSet2", path("set2-after.yfa")), YV_OK);
    QVERIFY(readLocal(path("set2-after.yfa")) == readLocal(path("set2-before.yfa")));
}

void tst_FileAccess::callsNeedAnOpenHandleAndNames()
{
    QVERIFY(writeLocal(path("some.yfa"), "abc"));
    QCOMPARE(transfer(true, "", path("some.yfa")), YV_E_HANDLE);
    QCOMPARE(transfer(true, "UserData", QString()), YV_E_HANDLE);
    // Null name pointers, where the two calls above passed empty strings.
    YV_CC_FILE_ACCESS empty{};
    QCOMPARE(YV_CC_FileAccessRead(m_h, &empty), YV_E_HANDLE);
    QCOMPARE(YV_CC_FileAccessWrite(m_h, nullptr), YV_E_HANDLE);
    // The address of a plain int stands for a pointer that YV_CC_CreateHandle never returned.
    int dummy = 0;
    QCOMPARE(transfer(true, "UserData", path("some.yfa"), &dummy), YV_E_HANDLE);
    YV_CC_FILE_ACCESS_PROGRESS p{};
    QCOMPARE(YV_CC_GetFileAccessProgress(&dummy, &p), YV_E_HANDLE);

    // Closing without destroying keeps the handle known, so the same calls now fail for their
    // order instead of for the handle.
    QCOMPARE(YV_CC_CloseDevice(m_h), YV_OK);
    QCOMPARE(transfer(true, "UserData", path("some.yfa")), YV_E_CALLORDER);
    QCOMPARE(transfer(false, "UserData", path("gone.yfa")), YV_E_CALLORDER);
    QVERIFY(!QFile::exists(path("gone.yfa")));
}

NETNS_TEST_GUILESS_MAIN(tst_FileAccess)
#include "tst_FileAccess.moc"
