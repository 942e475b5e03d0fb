// The import/export worker on real cameras: the virtual camera and the GigE
// Vision fake camera process at the far end of a namespace pair, opened on the
// worker's own handle, with real folders and files.
#include "FakeGvCamera.h"
#include "NetnsPair.h"
#include "SmallFileSystem.h"
#include "ImportExportFixture.h"
#include "QOperateThread.h"
#include "StructDeviceInfo.h"
#include "TestCameras.h"
#include "TestRoot.h"
#include "YVSInterface.h"

#include <QDir>
#include <QSet>
#include <QtEndian>
#include <QTemporaryDir>
#include <QTest>
#include <QRegularExpression>

#include <memory>

#include <cstring>

#include <sys/mount.h>
#include <unistd.h>

namespace {

// Marks the record as free whatever the camera's real state is, so a worker given a camera that is
// already held finds that out from its own open call, which is what the refusal test relies on.
StructDeviceInfo recordOf(const YV_CC_DEVICE_INFO& block, int id)
{
    StructDeviceInfo info;
    info.nCameraID = id;
    info.nDeviceState = DeviceState::GigeFree;
    info.stDevInfo = block;
    return info;
}

// A handle of the test's own on a camera, as another program would hold it.
class OwnHandle
{
public:
    // Never throws: if creating or opening the handle fails, open() stays false, so a test should
    // check it before using the handle. The short-circuit keeps the open call away from a handle
    // that was never created.
    explicit OwnHandle(const YV_CC_DEVICE_INFO& block, unsigned mode = 1)
    {
        if (YV_CC_CreateHandle(&m_handle, &block) == YV_OK && YV_CC_OpenDevice(m_handle, mode, 0) == YV_OK)
            m_open = true;
    }
    // Releases the camera at the end of the scope. Tests put an OwnHandle in a block of its own
    // for this reason: the worker opens the camera itself and fails while another handle holds it.
    ~OwnHandle()
    {
        if (m_handle) {
            YV_CC_CloseDevice(m_handle);
            YV_CC_DestroyHandle(m_handle);
        }
    }
    bool open() const { return m_open; }
    void* handle() const { return m_handle; }

private:
    void* m_handle = nullptr;
    bool m_open = false;
};

} // namespace

// Most import tests follow one path: export a real file, edit its text, import the result, then
// read the camera back through a fresh OwnHandle. All tests share the virtual camera, and several
// share m_fake, so values set by one test may still be there for the next. A test that depends on
// a start value therefore sets or reads it first.
class tst_QOperateThread : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void exportWritesOneStreamFileByTheCamerasNames();
    void equalFileImportsInOneCycleWithoutWrites();
    void changedGainIsRestored();
    void everyColourMatrixValueIsRestored();
    void refusedFiles_data();
    void refusedFiles();
    void derivedValuesAreNotRefused_data();
    void derivedValuesAreNotRefused();
    void craftedRegisterBlockLeavesTheRegisterAlone();
    void cameraNamesNeverLeaveTheFolder_data();
    void cameraNamesNeverLeaveTheFolder();
    void fakeCameraExportsAndAnOpenOneIsRefused();
    void failedWriteKeepsTheOlderFile_data();
    void failedWriteKeepsTheOlderFile();
    void offGridWordIsNeverWritten_data();
    void offGridWordIsNeverWritten();
    void availabilityTheCameraCannotTellFailsTheExport_data();
    void availabilityTheCameraCannotTellFailsTheExport();
    void descriptionLongerThanTheFirstReadIsExported();

private:
    QString exportVirtual();
    // The fake keeps its registers between connections, the virtual camera does not.
    QString exportFake(const QString& folder);
    // A fake with a description of the test's own at 10.213.7.<n>, serial TQIE00<n>.
    bool startCraftedFake(FakeGvCamera& fake, const QString& xml, int n, YV_CC_DEVICE_INFO* block, QString* why);

    TestRoot m_root;
    // Shared by the tests of the whole run. Export names are built from model and serial, so every
    // export of the same camera into this folder lands on the same file and replaces the earlier
    // one. Crafted files get names of their own here.
    QTemporaryDir m_out;
    // Bound to the pair of the whole process, not owned by this object. cleanupTestCase tears it
    // down explicitly.
    NetnsPair& m_pair = *NetnsPair::processPair();
    FakeGvCamera m_fake;
    YV_CC_DEVICE_INFO m_virtual{};
    // Filled by m_fake.start() in initTestCase. Until then it is all zero and describes no camera.
    YV_CC_DEVICE_INFO m_fakeBlock{};
};

void tst_QOperateThread::initTestCase()
{
    QVERIFY(m_root.isValid() && m_out.isValid());
    QString why;
    // The namespace and address have to be set before start(), which launches the camera at the
    // far end of the pair.
    m_fake.setNamespace(m_pair.camera(), NetnsPair::kCameraAddress);
    m_virtual = TestCameras::virtualCamera();
    QVERIFY2(m_fake.start(QStringLiteral("TQIE0001"), &m_fakeBlock, &why), qPrintable(why));
    // The fake's event selector starts at no event of its document: reads behind it time out.
    OwnHandle own(m_fakeBlock);
    QVERIFY(own.open());
    // The handle is closed when this function returns, but the selector value stays in the fake's
    // registers, so every later export of m_fake meets it. The exports must cope with those reads
    // that time out.
    QCOMPARE(YV_CC_SetEnumValue(own.handle(), "EventSelector", 0x9000), YV_OK);
    // Later tests spell the virtual camera's model out in file names, file contents and log lines,
    // so a different model is caught here first.
    QCOMPARE(QByteArray(m_virtual.SpecialInfo.stGigEInfo.chModelName), QByteArray(TestCameras::kVirtualModel));
}

void tst_QOperateThread::cleanupTestCase()
{
    // The fake runs inside the pair's camera namespace, so it is stopped before that namespace is
    // taken away.
    m_fake.stop();
    m_pair.destroy();
}

// Returns the path of the written file, or an empty string if the worker sent any message or never
// ended. Callers check for empty before going on, since every later step reads this file.
QString tst_QOperateThread::exportVirtual()
{
    QOperateThread worker;
    worker.SetExportParam(recordOf(m_virtual, 1), m_out.path());
    const WorkerRun run = runWorker(worker);
    if (!run.messages.isEmpty() || !run.ended)
        return QString();
    return run.endPath;
}

// Works like exportVirtual, but with a folder of the caller's choice. No OwnHandle on the fake may
// be alive at this point, or the worker cannot open the camera and the result is empty.
QString tst_QOperateThread::exportFake(const QString& folder)
{
    QOperateThread worker;
    worker.SetExportParam(recordOf(m_fakeBlock, 7), folder);
    const WorkerRun run = runWorker(worker);
    if (!run.messages.isEmpty() || !run.ended)
        return QString();
    return run.endPath;
}

bool tst_QOperateThread::startCraftedFake(
    FakeGvCamera& fake, const QString& xml, int n, YV_CC_DEVICE_INFO* block, QString* why)
{
    // Static because data-driven tests come here once per row with the same n, while the address
    // stays on the pair after the first row. A number is stored only after the address was added,
    // so a failed attempt is tried again.
    static QSet<int> added;
    const QString address = QStringLiteral("10.213.7.%1").arg(n);
    if (!added.contains(n)) {
        if (!m_pair.addCameraAddress(address, why))
            return false;
        added.insert(n);
    }
    fake.setXml(xml);
    fake.setNamespace(m_pair.camera(), address);
    // Pads n with zeros to four digits, so 21 becomes TQIE0021. Tests that place an older file
    // beforehand depend on this exact form.
    return fake.start(QStringLiteral("TQIE%1").arg(n, 4, 10, QLatin1Char('0')), block, why);
}

void tst_QOperateThread::exportWritesOneStreamFileByTheCamerasNames()
{
    const QString path = exportVirtual();
    QVERIFY(!path.isEmpty());
    const QString serial = QString::fromLatin1(m_virtual.SpecialInfo.stGigEInfo.chSerialNumber);
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("TQ-VC5000_%1.yfs").arg(serial));
    const QByteArray bytes = readAll(path);
    // The version in the file has to be the running software's own, since the import refuses a
    // file that carries none.
    QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<FeaturesFile version=\""
        + YVSInterface::softwareVersion().toUtf8() + "\">\r\n"));
    // Nothing follows the closing tag, not even a line end.
    QVERIFY(bytes.endsWith("</Features>\r\n</FeaturesFile>"));
    QVERIFY(bytes.contains("\r\n<DeviceModelName>TQ-VC5000</DeviceModelName>\r\n"));
    QVERIFY(bytes.contains("\r\n<BoardDeviceType>"));
    QVERIFY(bytes.contains("<Name>Gain</Name>"));
    // Every line ends in CR LF.
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    QVERIFY(!bytes.contains("<Name>DeviceSerialNumber</Name>"));
}

void tst_QOperateThread::equalFileImportsInOneCycleWithoutWrites()
{
    const QString path = exportVirtual();
    QVERIFY(!path.isEmpty());
    QOperateThread worker;
    worker.SetImportParam(recordOf(m_virtual, 1), path);
    const WorkerRun run = runWorker(worker);
    QVERIFY2(run.messages.isEmpty(), qPrintable(run.messages.join('|')));
    // No writes proves that the import compares each value with the camera before setting it. A
    // single cycle means there was no second pass, because nothing had changed that could affect
    // other values.
    QCOMPARE(worker.engine().lastWrites(), 0);
    QCOMPARE(worker.engine().lastCycles(), 1);
    // For an import, the end path is the imported path with the file name appended once more:
    // a/b.yfs ends as a/b.yfs/b.yfs. An export, in contrast, reports the path of the file itself.
    QCOMPARE(run.endPath, path + QLatin1Char('/') + QFileInfo(path).fileName());
}

void tst_QOperateThread::changedGainIsRestored()
{
    const QString path = exportFake(m_out.path());
    QVERIFY(!path.isEmpty());
    _YVCC_FLOATVALUE_T before{};
    {
        // The change is made after the export, so the file holds the old gain and the camera the
        // new one. The block closes the handle before the worker needs the camera.
        OwnHandle own(m_fakeBlock);
        QVERIFY(own.open());
        QCOMPARE(YV_CC_GetFloatValue(own.handle(), "Gain", &before), YV_OK);
        QCOMPARE(YV_CC_SetFloatValue(own.handle(), "Gain", before.fCurValue + 3.0f), YV_OK);
    }
    QOperateThread worker;
    worker.SetImportParam(recordOf(m_fakeBlock, 7), path);
    const WorkerRun run = runWorker(worker);
    QVERIFY2(run.messages.isEmpty(), qPrintable(run.messages.join('|')));
    // Without this check, a fake that had simply lost the change would pass the final comparison
    // too.
    QVERIFY(worker.engine().lastWrites() >= 1);
    OwnHandle own(m_fakeBlock);
    _YVCC_FLOATVALUE_T after{};
    QCOMPARE(YV_CC_GetFloatValue(own.handle(), "Gain", &after), YV_OK);
    QCOMPARE(after.fCurValue, before.fCurValue);
}

// The nine coefficients hang on one selector, each in a register of its own
// behind a converter: the file keeps all of them, whatever the selector holds.
void tst_QOperateThread::everyColourMatrixValueIsRestored()
{
    // All values are distinct and none is zero, so a swapped or skipped coefficient shows up after
    // the reset to zero. Each is a multiple of 1/8 and thus exact in a float, which keeps rounding
    // out of the comparison.
    const float matrix[9] = {1.25f, 0.5f, 0.125f, 0.375f, 1.5f, 0.25f, 0.625f, 1.75f, 3.875f};
    // Writes the nine coefficients, moving the selector before each value, and stops at the first
    // failure. With values it then parks the selector at 4; with nullptr it writes zeros and
    // leaves the selector at 8, where the loop ended. The import must then bring it from 8 back to
    // 4. The handle closes on return, which frees the camera for the worker.
    const auto setAll = [&](const float* values) {
        OwnHandle own(m_virtual);
        bool ok = own.open();
        for (unsigned i = 0; i < 9 && ok; ++i)
            ok = YV_CC_SetEnumValue(own.handle(), "ColorTransformationValueSelector", i) == YV_OK
                && YV_CC_SetFloatValue(own.handle(), "ColorTransformationValue", values ? values[i] : 0.0f) == YV_OK;
        // The file's selector value is Gain11; it is restored as well.
        return ok && (!values || YV_CC_SetEnumValue(own.handle(), "ColorTransformationValueSelector", 4) == YV_OK);
    };
    QVERIFY(setAll(matrix));
    const QString path = exportVirtual();
    QVERIFY(!path.isEmpty());
    const QByteArray bytes = readAll(path);
    // One entry per selector position, each naming the selector value it belongs to. The plain
    // feature entry must be absent, since it could hold only the coefficient that was selected
    // during the export.
    QCOMPARE(bytes.count("variables=\"[ColorTransformationValueSelectorReg:"), 9);
    QVERIFY(!bytes.contains("<Name>ColorTransformationValue</Name>"));

    QVERIFY(setAll(nullptr));
    QOperateThread worker;
    worker.SetImportParam(recordOf(m_virtual, 1), path);
    const WorkerRun run = runWorker(worker);
    QVERIFY2(run.messages.isEmpty(), qPrintable(run.messages.join('|')));
    OwnHandle own(m_virtual);
    QVERIFY(own.open());
    _YVCC_ENUMVALUE_T selected{};
    // Read before the loop below, which moves the selector itself.
    QCOMPARE(YV_CC_GetEnumValue(own.handle(), "ColorTransformationValueSelector", &selected), YV_OK);
    QCOMPARE(selected.nCurValue, 4u);
    for (unsigned i = 0; i < 9; ++i) {
        QCOMPARE(YV_CC_SetEnumValue(own.handle(), "ColorTransformationValueSelector", i), YV_OK);
        _YVCC_FLOATVALUE_T value{};
        QCOMPARE(YV_CC_GetFloatValue(own.handle(), "ColorTransformationValue", &value), YV_OK);
        QCOMPARE(value.fCurValue, matrix[i]);
    }
}

// Each row replaces the text in from by to in a fresh export and names the one message expected.
// An empty message means the import must succeed silently. The from value "*" is a marker for
// emptying the file, not text to look for.
void tst_QOperateThread::refusedFiles_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("message");
    const QString mismatch = QStringLiteral("Failed to import features. Camera models mismatch.");
    const QString version = "<FeaturesFile version=\"" + YVSInterface::softwareVersion() + "\">";
    QTest::newRow("model") << "<DeviceModelName>TQ-VC5000<" << "<DeviceModelName>TQ-OTHER<" << mismatch;
    // Puts a digit in front of the real value, so the row works for any firmware string the camera
    // reports. The board row does the same with a 9.
    QTest::newRow("firmware") << "<DeviceFirmwareVersion>" << "<DeviceFirmwareVersion>0" << mismatch;
    QTest::newRow("board") << "<BoardDeviceType>" << "<BoardDeviceType>9" << mismatch;
    QTest::newRow("version missing") << version << "<FeaturesFile>"
                                     << "Failed to import features. Possible version incompatibility.";
    // A version that differs is accepted; only a missing one is refused.
    QTest::newRow("version other") << version << "<FeaturesFile version=\"0.0.0.1\">" << QString();
    QTest::newRow("zero bytes") << "*" << QString() << "Failed to import features.Failed to open xml.";
    QTest::newRow("malformed") << "</FeaturesFile>" << "</Features" << "Failed to import features.Failed to load xml.";
    QTest::newRow("no Features") << "<Features>" << "<Other>" << "Failed to import features.Failed to load xml.";
    // Puts an x before the number instead of replacing it, so the row does not depend on the
    // current gain. The next row does the same with 999: a gain of 0.000000 would become
    // 9990.000000.
    QTest::newRow("unparsable value") << "<Name>Gain</Name>\r\n<Type>Float</Type>\r\n<Value>"
                                      << "<Name>Gain</Name>\r\n<Type>Float</Type>\r\n<Value>x"
                                      << "Failed to import features. These features could not be set: Gain";
    // Out of the node's range: refused with a code that counts as done, and never taken.
    QTest::newRow("value out of range") << "<Name>Gain</Name>\r\n<Type>Float</Type>\r\n<Value>"
                                        << "<Name>Gain</Name>\r\n<Type>Float</Type>\r\n<Value>999"
                                        << "Failed to import features. These features could not be set: Gain";
    // Gamma is locked while GammaEnable is off: not the file's to set, so no refusal.
    QTest::newRow("locked value") << "<Name>Gamma</Name>\r\n<Type>Float</Type>\r\n<Value>1.000000"
                                  << "<Name>Gamma</Name>\r\n<Type>Float</Type>\r\n<Value>2.000000" << QString();
}

void tst_QOperateThread::refusedFiles()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, message);
    const QString path = exportVirtual();
    QVERIFY(!path.isEmpty());
    QString text = QString::fromUtf8(readAll(path));
    if (from == QLatin1String("*")) {
        text.clear();
    } else if (from == QLatin1String("<Features>")) {
        // Both tags are renamed so that the file stays well-formed XML and the refusal comes from
        // the absent Features element. The opening FeaturesFile tag is not touched, as its name is
        // not followed directly by the closing bracket.
        text.replace(QLatin1String("<Features>"), to).replace(QLatin1String("</Features>"), QLatin1String("</Other>"));
    } else {
        // Guards against a row that no longer matches the export: replace() would change nothing,
        // and the import would be run on an unedited file.
        QVERIFY2(text.contains(from), qPrintable(from));
        text.replace(from, to);
    }
    const QString crafted = m_out.filePath(QStringLiteral("crafted.yfs"));
    QVERIFY(writeAll(crafted, text.toUtf8()));
    QOperateThread worker;
    worker.SetImportParam(recordOf(m_virtual, 1), crafted);
    // Each refusal is logged with the camera's names.
    if (!message.isEmpty())
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^TQ-VC5000 TQVC00001: " + QRegularExpression::escape(message) + "$"));
    const WorkerRun run = runWorker(worker);
    QVERIFY(run.ended);
    // Compares the whole list, so an additional message fails the row as well as a missing one.
    QCOMPARE(run.messages, message.isEmpty() ? QStringList() : QStringList{message});
}

// An empty gain leaves the exported gain in the file as it is.
void tst_QOperateThread::derivedValuesAreNotRefused_data()
{
    QTest::addColumn<QString>("gain");
    QTest::addColumn<QString>("message");
    QTest::newRow("height and frame rate") << QString() << QString();
    QTest::newRow("and a gain out of range")
        << "999.000000" << "Failed to import features. These features could not be set: Gain";
}

// A new height and frame rate change what the camera derives from them:
// PayloadSize and ResultingFrameRate of the file no longer hold, and the camera
// reports them read-only. Only a value the camera really refused is named.
void tst_QOperateThread::derivedValuesAreNotRefused()
{
    QFETCH(QString, gain);
    QFETCH(QString, message);
    {
        // The virtual camera keeps its values for the next connection.
        OwnHandle own(m_virtual);
        QVERIFY(own.open());
        // Start values that differ from the 700 and 12.5 put into the file later. Without them, a
        // camera already at those values would give no writes, and the counts checked below would
        // not hold.
        QCOMPARE(YV_CC_SetIntValueEx(own.handle(), "Height", 512), YV_OK);
        QCOMPARE(YV_CC_SetFloatValue(own.handle(), "AcquisitionFrameRate", 25.0f), YV_OK);
    }
    const QString path = exportVirtual();
    QVERIFY(!path.isEmpty());
    QString text = QString::fromUtf8(readAll(path));
    // Replaces the value of one feature, whatever its type, and returns false if the file has no
    // such entry. The pattern consumes the bracket after the value, so the replacement adds it
    // again. Keep it at a single capture group: digits follow the back reference directly, and
    // "\1700" is read as group 1 plus "700" only because there is no group 17.
    const auto setValue = [&text](const QString& name, const QString& value) {
        const QRegularExpression block("(<Name>" + name + "</Name>\r\n<Type>[A-Za-z]+</Type>\r\n<Value>)[^<]*<");
        const bool found = text.contains(block);
        text.replace(block, "\\1" + value + "<");
        return found;
    };
    // The test would prove nothing if the export left the derived features out, so their presence
    // is checked first.
    for (const char* derived : {"PayloadSize", "ResultingFrameRate"})
        QVERIFY2(text.contains(QStringLiteral("<Name>%1</Name>").arg(QLatin1String(derived))), derived);
    QVERIFY(setValue(QStringLiteral("Height"), QStringLiteral("700")));
    QVERIFY(setValue(QStringLiteral("AcquisitionFrameRate"), QStringLiteral("12.500000")));
    QVERIFY(gain.isEmpty() || setValue(QStringLiteral("Gain"), gain));
    const QString crafted = m_out.filePath(QStringLiteral("derived.yfs"));
    QVERIFY(writeAll(crafted, text.toUtf8()));
    QOperateThread worker;
    worker.SetImportParam(recordOf(m_virtual, 1), crafted);
    // ignoreMessage also fails the test if the line never arrives, so this checks the log entry as
    // well as hiding it.
    if (!message.isEmpty())
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QRegularExpression::escape(message) + "$"));
    const WorkerRun run = runWorker(worker);
    QVERIFY(run.ended);
    QCOMPARE(run.messages, message.isEmpty() ? QStringList() : QStringList{message});
    if (message.isEmpty()) {
        // Both values went in with the first cycle; the second found nothing left to write.
        QCOMPARE(worker.engine().lastWrites(), 2);
        QCOMPARE(worker.engine().lastCycles(), 2);
    } else {
        // Names Gain alone: the derived values that no longer match must not be listed beside it.
        QCOMPARE(worker.engine().failedFeatures(), QStringList{QStringLiteral("Gain")});
    }
    // Checked for both rows: a refused gain must not keep the new height from reaching the camera.
    OwnHandle own(m_virtual);
    QVERIFY(own.open());
    _YVCC_INTVALUE_EX_T height{};
    QCOMPARE(YV_CC_GetIntValueEx(own.handle(), "Height", &height), YV_OK);
    QCOMPARE(height.nCurValue, int64_t(700));
}

void tst_QOperateThread::craftedRegisterBlockLeavesTheRegisterAlone()
{
    const QString path = exportFake(m_out.path());
    QVERIFY(!path.isEmpty());
    const qint64 address = 0x8000;
    // A pattern that differs from the 7 in the crafted block, so a write from the file would be
    // noticed. It goes out and comes back as raw bytes in the same order, so no byte swap is
    // needed.
    const quint32 marker = 0x5A5A1234u;
    {
        OwnHandle own(m_fakeBlock);
        QVERIFY(own.open());
        QCOMPARE(YV_CC_WriteMemory(own.handle(), &marker, address, 4), YV_OK);
    }
    QString text = QString::fromUtf8(readAll(path));
    // Adds a block that uses the name of a real feature but gives an address chosen by the test,
    // written in decimal: 0x8000 becomes 32768. The import must not follow an address just because
    // the file states it.
    text.replace(QLatin1String("</Features>"),
        QStringLiteral("<ComplexFeature name=\"Gain\" len=\"4\" reg=\"GainReg\">\r\n"
                       "<RegValue address=\"%1\" variables=\"\">7</RegValue>\r\n</ComplexFeature>\r\n</Features>")
            .arg(address));
    const QString crafted = m_out.filePath(QStringLiteral("register.yfs"));
    QVERIFY(writeAll(crafted, text.toUtf8()));
    QOperateThread worker;
    worker.SetImportParam(recordOf(m_fakeBlock, 7), crafted);
    // Only the end of the run is required here; what decides the test is the register content read
    // afterwards.
    QVERIFY(runWorker(worker).ended);
    OwnHandle own(m_fakeBlock);
    quint32 word = 0;
    QCOMPARE(YV_CC_ReadMemory(own.handle(), &word, address, 4), YV_OK);
    QCOMPARE(word, marker);
}

// The climbing row shows the rule: slashes are dropped and dots stay, so ../../x becomes ....x,
// which is a plain file name. Empty names still give a usable one, _.yfs.
void tst_QOperateThread::cameraNamesNeverLeaveTheFolder_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<QByteArray>("serial");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << QByteArray("TQ-A") << QByteArray("SN1") << "TQ-A_SN1.yfs";
    QTest::newRow("climbing model") << QByteArray("../../x") << QByteArray("SN1") << "....x_SN1.yfs";
    QTest::newRow("empty names") << QByteArray() << QByteArray() << "_.yfs";
}

void tst_QOperateThread::cameraNamesNeverLeaveTheFolder()
{
    QFETCH(QByteArray, model);
    QFETCH(QByteArray, serial);
    QFETCH(QString, name);
    StructDeviceInfo info;
    info.stDevInfo.nTLayerType = YV_GIGE_DEVICE;
    // The copy brings no terminating zero, so the test relies on the name fields starting out
    // zeroed. Names added to the table must be shorter than the fields.
    std::memcpy(info.stDevInfo.SpecialInfo.stGigEInfo.chModelName, model.constData(), size_t(model.size()));
    std::memcpy(info.stDevInfo.SpecialInfo.stGigEInfo.chSerialNumber, serial.constData(), size_t(serial.size()));
    const QString file = QOperateThread::fileNameFor(info);
    QCOMPARE(file, name);
    QVERIFY(!file.contains(QLatin1Char('/')));
}

void tst_QOperateThread::fakeCameraExportsAndAnOpenOneIsRefused()
{
    QTemporaryDir folder;
    {
        // Holds the camera for the whole block so that the worker's open fails. Leaving the block
        // frees it for the export that follows.
        OwnHandle holder(m_fakeBlock);
        QVERIFY(holder.open());
        QOperateThread worker;
        worker.SetExportParam(recordOf(m_fakeBlock, 7), folder.path());
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QRegularExpression::escape(" TQIE0001: Failed to export features.Failed to open device.") + "$"));
        const WorkerRun run = runWorker(worker);
        QVERIFY(run.ended);
        QCOMPARE(run.messages, QStringList{"Failed to export features.Failed to open device."});
        // A failed open must leave no file behind, not even an empty one.
        QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    }
    QOperateThread worker;
    worker.SetExportParam(recordOf(m_fakeBlock, 7), folder.path());
    WorkerRun run = runWorker(worker);
    QVERIFY2(run.messages.isEmpty(), qPrintable(run.messages.join('|')));
    const QString model = QString::fromLatin1(m_fakeBlock.SpecialInfo.stGigEInfo.chModelName);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{model + "_TQIE0001.yfs"});
    // The same worker imports it back.
    worker.SetImportParam(recordOf(m_fakeBlock, 7), run.endPath);
    run = runWorker(worker);
    QVERIFY2(run.messages.isEmpty(), qPrintable(run.messages.join('|')));
    QCOMPARE(worker.engine().lastWrites(), 0);
}

void tst_QOperateThread::failedWriteKeepsTheOlderFile_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("full") << false;
    QTest::newRow("read-only") << true;
}

void tst_QOperateThread::failedWriteKeepsTheOlderFile()
{
    QFETCH(bool, readOnly);
    // A file system of its own for each row, so filling it or making it read-only affects nothing
    // else.
    SmallFileSystem fs(256);
    QVERIFY(fs.isMounted());
    const QString model = QString::fromLatin1(m_fakeBlock.SpecialInfo.stGigEInfo.chModelName);
    // Has to be exactly the name the export will choose; otherwise the worker would write beside
    // this file, and its survival would show nothing. It is written before the file system is
    // filled or locked, since that is impossible afterwards.
    const QString older = fs.path(model + "_TQIE0001.yfs");
    QVERIFY(writeAll(older, "older file"));
    if (readOnly) {
        // Root ignores file modes: the whole file system is made read-only.
        QCOMPARE(mount(nullptr, QFile::encodeName(fs.path()).constData(), nullptr, MS_REMOUNT | MS_RDONLY, "size=256k"),
            0);
    } else {
        fs.fill();
    }
    QOperateThread worker;
    worker.SetExportParam(recordOf(m_fakeBlock, 7), fs.path());
    const WorkerRun run = runWorker(worker);
    QVERIFY(run.ended);
    QVERIFY2(run.messages.contains(QStringLiteral("Failed to save feature.")), qPrintable(run.messages.join('|')));
    // The older content must survive in full, so a failed save may neither truncate the file nor
    // leave half of the new one in its place.
    QCOMPARE(readAll(older), QByteArray("older file"));
}

// A mount namespace of the test's own, made before any thread starts, for the
// small file systems.

void tst_QOperateThread::offGridWordIsNeverWritten_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    // 16909060 is 0x01020304, the word the camera will hold at that place. An equal value needs no
    // write and so passes without a message.
    QTest::newRow("equal") << "16909060" << QString();
    QTest::newRow("differing")
        << "7" << "Failed to import features. These features could not be set: OffGridValue";
}

// A camera whose description has a word two bytes into a register: writing it
// would change the halves of its neighbours, so a differing value fails, named,
// and the camera's bytes stay as they were.
void tst_QOperateThread::offGridWordIsNeverWritten()
{
    QFETCH(QString, value);
    QFETCH(QString, message);
    const QString xml = m_out.filePath(QStringLiteral("offgrid.xml"));
    QVERIFY(FakeGvCamera::writeXmlWith(FakeGvCamera::offGridNodes(), xml));
    FakeGvCamera fake;
    YV_CC_DEVICE_INFO block{};
    QString why;
    QVERIFY2(startCraftedFake(fake, xml, 21, &block, &why), qPrintable(why));

    // Exports the crafted camera first, to get a file whose model, firmware and board match it.
    // The block for the off-grid word is then added by hand.
    QOperateThread exporter;
    exporter.SetExportParam(recordOf(block, 21), m_out.path());
    const WorkerRun exported = runWorker(exporter);
    QVERIFY2(exported.ended && exported.messages.isEmpty(), qPrintable(exported.messages.join('|')));
    // Eight bytes from 0x8400, covering two registers of four bytes. The word starts two bytes in,
    // at 0x8402 or decimal 33794, and holds 01 02 03 04: half of it lies in the first register and
    // half in the second.
    const QByteArray bytes = QByteArray::fromHex("0000010203040000");
    {
        OwnHandle own(block);
        QVERIFY(own.open());
        QCOMPARE(YV_CC_WriteMemory(own.handle(), bytes.constData(), 0x8400, bytes.size()), YV_OK);
    }
    QString text = QString::fromUtf8(readAll(exported.endPath));
    text.replace(QLatin1String("</Features>"),
        QStringLiteral("<ComplexFeature name=\"OffGridValue\" len=\"4\" reg=\"OffGridReg\">\r\n"
                       "<RegValue address=\"33794\" variables=\"\">%1</RegValue>\r\n</ComplexFeature>\r\n</Features>")
            .arg(value));
    const QString crafted = m_out.filePath(QStringLiteral("offgrid.yfs"));
    QVERIFY(writeAll(crafted, text.toUtf8()));
    QOperateThread importer;
    importer.SetImportParam(recordOf(block, 21), crafted);
    const WorkerRun imported = runWorker(importer);
    QVERIFY(imported.ended);
    QCOMPARE(imported.messages, message.isEmpty() ? QStringList() : QStringList{message});
    OwnHandle own(block);
    QVERIFY(own.open());
    // Reads back both registers, so damage to the neighbouring halves is seen as well as a change
    // to the word itself.
    QByteArray after(8, '\0');
    QCOMPARE(YV_CC_ReadMemory(own.handle(), after.data(), 0x8400, after.size()), YV_OK);
    QCOMPARE(after.toHex(), bytes.toHex());
}

// answered tells whether the camera replies to the availability read, written whether the export
// may replace the older file, and hasGain whether Gain is in the file found afterwards. In the
// unanswered row the last is false because the older file has no Gain.
void tst_QOperateThread::availabilityTheCameraCannotTellFailsTheExport_data()
{
    QTest::addColumn<quint32>("available");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("hasGain");
    QTest::newRow("available") << 1u << true << true << true;
    QTest::newRow("not available by design") << 0u << true << true << false;
    QTest::newRow("availability read unanswered") << 1u << false << false << false;
}

// A camera whose Gain depends on an availability register: a register that
// reads 0 leaves Gain out by design, one the camera never answers is an error
// that no file may hide, and the older file stays.
void tst_QOperateThread::availabilityTheCameraCannotTellFailsTheExport()
{
    QFETCH(quint32, available);
    QFETCH(bool, answered);
    QFETCH(bool, written);
    QFETCH(bool, hasGain);
    const quint32 address = 0x8500;
    const QString xml = m_out.filePath(QStringLiteral("available.xml"));
    QVERIFY(FakeGvCamera::writeXmlWith(
        QStringLiteral("  <IntReg Name=\"GainAvailable\"><Address>0x%1</Address><Length>4</Length>"
                       "<AccessMode>RO</AccessMode><pPort>Device</pPort><Cachable>NoCache</Cachable>"
                       "<Sign>Unsigned</Sign><Endianess>BigEndian</Endianess></IntReg>\n")
            .arg(address, 0, 16),
        xml));
    // writeXmlWith can add the new register node, but Gain already exists in the description, so
    // its reference to that node is inserted by editing the text. The check below keeps a changed
    // opening tag from turning the replacement into a no-op.
    QString text = QString::fromUtf8(readAll(xml));
    const QString gain = QStringLiteral("<Float Name=\"Gain\" NameSpace=\"Standard\">");
    QVERIFY(text.contains(gain));
    QVERIFY(writeAll(xml, text.replace(gain, gain + "<pIsAvailable>GainAvailable</pIsAvailable>").toUtf8()));
    FakeGvCamera fake;
    YV_CC_DEVICE_INFO block{};
    QString why;
    QVERIFY2(startCraftedFake(fake, xml, 22, &block, &why), qPrintable(why));
    {
        OwnHandle own(block);
        QVERIFY(own.open());
        // The description declares the register as big-endian, so the value is swapped before the
        // raw write: 1 has to reach the camera as 00 00 00 01.
        const quint32 word = qToBigEndian(available);
        QCOMPARE(YV_CC_WriteMemory(own.handle(), &word, address, 4), YV_OK);
    }
    // Clears the rules on every way out, including the early return of a failed QVERIFY. The pair
    // is shared by the whole process, so a rule left behind would also hit the tests that follow.
    struct Rules {
        NetnsPair& pair;
        ~Rules()
        {
            QString ignored;
            pair.setCameraRules(QString(), &ignored);
        }
    } rules{m_pair};
    if (!answered)
        QVERIFY2(m_pair.setCameraRules(NetnsPair::unansweredReadRule(address), &why), qPrintable(why));

    QTemporaryDir folder;
    // The serial part follows from the 22 passed to startCraftedFake; change both together.
    const QString older
        = folder.filePath(QString::fromLatin1(block.SpecialInfo.stGigEInfo.chModelName) + "_TQIE0022.yfs");
    QVERIFY(writeAll(older, "older file"));
    QOperateThread worker;
    worker.SetExportParam(recordOf(block, 22), folder.path());
    const WorkerRun run = runWorker(worker);
    QVERIFY(run.ended);
    QCOMPARE(run.messages, written ? QStringList() : QStringList{"Failed to save feature."});
    const QByteArray bytes = readAll(older);
    // The file must be replaced exactly when a successful export is expected; an untouched file in
    // a good row fails just like an overwritten one in the bad row.
    QCOMPARE(bytes == "older file", !written);
    QCOMPARE(bytes.contains("<Name>Gain</Name>"), hasGain);
    if (written)
        QVERIFY(bytes.contains("<Name>ExposureTime</Name>"));
}

// A description past the first 3 MiB read: the camera answers that read with
// "buffer too small" and its length, and the export reads it again whole.
void tst_QOperateThread::descriptionLongerThanTheFirstReadIsExported()
{
    const QString xml = m_out.filePath(QStringLiteral("long.xml"));
    // The padding is an XML comment, so it adds length but no nodes. 0x300000 is 3145728 bytes,
    // exactly 3 MiB, and the extra 4096 characters push the description past that limit whatever
    // the size of the rest.
    const QString padding = QStringLiteral("  <!-- %1 -->\n").arg(QString(0x300000 + 4096, QLatin1Char('x')));
    QVERIFY(FakeGvCamera::writeXmlWith(padding, xml));
    // Makes sure the file really is longer than the first read; a shorter one would pass without
    // ever reaching the second read.
    QVERIFY(QFileInfo(xml).size() > 0x300000);
    FakeGvCamera fake;
    YV_CC_DEVICE_INFO block{};
    QString why;
    QVERIFY2(startCraftedFake(fake, xml, 23, &block, &why), qPrintable(why));
    QTemporaryDir folder;
    QOperateThread worker;
    worker.SetExportParam(recordOf(block, 23), folder.path());
    const WorkerRun run = runWorker(worker);
    QVERIFY(run.ended);
    QCOMPARE(run.messages, QStringList());
    const QByteArray bytes = readAll(run.endPath);
    // Finding ordinary features shows that the long description was read and parsed, not just that
    // the export ended without a message.
    QVERIFY(bytes.contains("<Name>Gain</Name>"));
    QVERIFY(bytes.contains("<Name>ExposureTime</Name>"));
}

NETNS_PAIR_TEST_GUILESS_MAIN(tst_QOperateThread)
#include "tst_QOperateThread.moc"
