// Opening and closing through the plug-in, its error tables, the info
// queries and the parameters, against the virtual camera. In a network namespace
// of its own: the plug-in's enumeration sends GigE Vision discovery.
#include "NetnsProcess.h"
#include "HAcqTestSupport.h"

#include <QProcess>

// Qt Test keeps table cells in a QVariant, which needs a declared metatype for each of these
// types. The function type is written out in full here; Adjust, declared below, is only an alias
// of it, so addColumn<Adjust> and QFETCH find this declaration.
Q_DECLARE_METATYPE(std::function<void(FGInstance&)>)
Q_DECLARE_METATYPE(HAcqHost::Value)
Q_DECLARE_METATYPE(std::vector<HAcqHost::Value>)
using Adjust = std::function<void(FGInstance&)>;

// Drives the plug-in through host(), the way HALCON would, and checks result codes, messages and
// what is left behind. A test that keeps its instance in m_open leaves the closing to cleanup(); a
// test that must look at the state after closing uses a local instance and closes it itself. There
// is a single virtual camera, so one instance left open makes the next open fail.
class tst_OpenClose : public QObject
{
    Q_OBJECT

private:
    // Null means that cleanup() has nothing to close. A test that closes the instance itself must
    // set this back to null, as slotsAreReused() does, or cleanup() would close it a second time.
    HAcqHost::Instance m_open = nullptr;
    // Kept out of the slots section, because Qt Test would run a private slot as a test of its
    // own.
    void openGood();

private slots:
    // Qt Test calls initTestCase() once, and init() and cleanup() around every test and every data
    // row. A slot ending in _data only fills the table for the slot of the same name.
    void initTestCase();
    void init();
    void cleanup();

    void exportsOnlyFGInit();
    void classRecordHoldsTheDefaults();
    void deviceZeroBecomesTheSerial();
    void devicesMatchExactly_data();
    void devicesMatchExactly();
    void openErrorTable_data();
    void openErrorTable();
    void secondInstanceOfOneCameraIsRefused();
    void genericTable_data();
    void genericTable();
    void slotsAreReused();
    void requestedSlotsAreNotShared();
    void closeAfterDeviceChangedReleasesAll();
    void infoQueries_data();
    void infoQueries();
    void parameterReads_data();
    void parameterReads();
    void parameterWrites_data();
    void parameterWrites();
    void addressesRoundTrip();
    void missingValueIsReported();
    void eachAllocationFailureIsReported();
    void checkedAllocationAndSpy();
};

// A failure here makes Qt Test skip all the tests, so none of them runs against a library that did
// not load.
void tst_OpenClose::initTestCase()
{
    QVERIFY2(host().loaded(), host().error().c_str());
}

// Tests compare exact message counts and set these two globals without putting them back, so each
// test and each row starts from cleared records and both switches off.
void tst_OpenClose::init()
{
    HAcqServiceState::clearRecords();
    HDoLowError = 0;
    HTraceMemory = 0;
}

// Qt Test runs this after a failed test too, so an instance left in m_open is still closed. The
// close has to come before the ledger check, as an open instance still holds its board and ring
// buffers.
void tst_OpenClose::cleanup()
{
    if (m_open)
        QCOMPARE(host().close(m_open), H_MSG_TRUE);
    m_open = nullptr;
    // Allocation failures are counted from 1, and 0 switches them off. Without this a failure that
    // never fired would hit a later test.
    HAcqServiceState::failAllocation(0);
    HAcqServiceState::setSpy(false);
    VERIFY_LEDGER_EMPTY();
}

// Opens and closes the camera once, which proves that an earlier refused or failed open did not
// keep it. The checks return only from this helper: on a failure the test is marked as failed, but
// its caller carries on.
void tst_OpenClose::openGood()
{
    HAcqHost::Instance i = nullptr;
    QCOMPARE(openDevice(&i, kVirtualSerial), H_MSG_TRUE);
    QCOMPARE(host().close(i), H_MSG_TRUE);
}

void tst_OpenClose::exportsOnlyFGInit()
{
    QProcess nm;
    // With these options nm lists only the dynamic symbols that the library itself defines, one
    // per line, so a helper function exported by accident shows up as a second line.
    nm.start("nm", {"-D", "--defined-only", QString::fromStdString(HAcqHost::defaultLibrary())});
    QVERIFY(nm.waitForFinished(60000));
    QCOMPARE(nm.exitCode(), 0);
    // The output ends with a newline, which would otherwise count as an extra, empty line.
    const QStringList lines = QString::fromLocal8Bit(nm.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    // T marks a global symbol in the code section. The leading space makes the whole name match,
    // so a longer name that merely ends in FGInit is refused.
    QVERIFY(lines[0].endsWith(" T FGInit"));
}

void tst_OpenClose::classRecordHoldsTheDefaults()
{
    const FGClass& c = host().fgClass();
    QCOMPARE(c.interface_version, 1300);
    QVERIFY(c.available);
    QCOMPARE(c.max_instances, FG_MAX_INST);
    // These defaults also appear as text in the "defaults" row of infoQueries_data(), as 4, 8,
    // default, 1, auto and 0. A changed default has to be changed in both places.
    QCOMPARE(c.field, 4);
    QCOMPARE(c.bits_per_channel, 8);
    QCOMPARE(QByteArray(c.color_space), QByteArray("default"));
    QCOMPARE(c.gain, 1.0);
    QCOMPARE(QByteArray(c.camera_type), QByteArray("auto"));
    QCOMPARE(QByteArray(c.device), QByteArray("0"));
    // Every entry point must be set, the lookup table and callback ones included. The check fails
    // as a whole and does not tell which pointer is null.
    QVERIFY(c.OpenRequest && c.Open && c.Close && c.Grab && c.GrabStartAsync && c.GrabAsync && c.GrabData
        && c.GrabDataAsync && c.Info && c.SetParam && c.GetParam && c.SetLut && c.GetLut && c.SetCallback
        && c.GetCallback);
}

// Opening device "0" picks a free camera and writes its serial back into the instance, so later
// calls work with a definite camera instead of the placeholder.
void tst_OpenClose::deviceZeroBecomesTheSerial()
{
    QCOMPARE(openDevice(&m_open, "0"), H_MSG_TRUE);
    QCOMPARE(QByteArray(m_open->device), QByteArray(kVirtualSerial));
    QCOMPARE(m_open->width_max, 2448);
    QCOMPARE(m_open->height_max, 2048);
    // Compared with the value read from the camera, not with a constant, so the instance and the
    // camera must agree on the width.
    QCOMPARE(m_open->image_width, int(intValue(m_open, "Width")));
    QCOMPARE(m_open->horizontal_resolution, 2448);
    QCOMPARE(m_open->subsampling, 0);
    QCOMPARE(m_open->num_channels, 1);
    // No generic values were given, so these are the plug-in's own defaults. The "-1 alone" row of
    // genericTable_data() relies on the same two buffers.
    QCOMPARE(intValue(m_open, "num_buffers"), 2);
    QCOMPARE(intValue(m_open, "grab_timeout"), 1000);
    // The only camera is taken now.
    HAcqHost::Instance other = nullptr;
    // Asking for any camera when none is free gives HACQ_E_NO_CAMERA. Naming the busy camera gives
    // HACQ_E_IN_USE instead, see secondInstanceOfOneCameraIsRefused().
    QCOMPARE(openDevice(&other, "0"), HACQ_E_NO_CAMERA);
}

// A camera may be named by its serial or by the full entry that the device query lists. The
// refused rows rule out looser matching: the longer text would pass a prefix comparison, and the
// part of the serial would pass a substring search.
void tst_OpenClose::devicesMatchExactly_data()
{
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<int>("code");
    QTest::newRow("serial") << QByteArray(kVirtualSerial) << H_MSG_TRUE;
    QTest::newRow("DEVICE entry") << QByteArray("GEV:TQVC00001 TQ-VC5000") << H_MSG_TRUE;
    QTest::newRow("longer text") << QByteArray("TQVC00001X") << HACQ_E_NO_CAMERA;
    QTest::newRow("part of the serial") << QByteArray("TQVC0000") << HACQ_E_NO_CAMERA;
    QTest::newRow("empty") << QByteArray("") << HACQ_E_NO_CAMERA;
}

// Rows that succeed leave the instance in m_open, and cleanup() closes it before the next row
// needs the camera.
void tst_OpenClose::devicesMatchExactly()
{
    QFETCH(QByteArray, device);
    QFETCH(int, code);
    QCOMPARE(openDevice(&m_open, device.constData()), code);
}

// Each row spoils or varies one setting of a request that is otherwise good, so the code it
// expects can be traced to that setting.
void tst_OpenClose::openErrorTable_data()
{
    QTest::addColumn<Adjust>("adjust");
    QTest::addColumn<int>("code");
    // The lambda is wrapped in Adjust because Qt Test checks the type of each cell against its
    // column, and a bare lambda has a type of its own.
    QTest::newRow("port 4") << Adjust([](FGInstance& f) { f.port = 4; }) << HACQ_E_PORT;
    QTest::newRow("port -1") << Adjust([](FGInstance& f) { f.port = -1; }) << HACQ_E_PORT;
    QTest::newRow("line in") << Adjust([](FGInstance& f) { f.line_in = 1; }) << HACQ_E_LINE_IN;
    QTest::newRow("bits 9") << Adjust([](FGInstance& f) { f.bits_per_channel = 9; }) << HACQ_E_BITS;
    // The depth is checked together with the colour space: 10 bits are refused for rgb, and the
    // next row refuses 12 bits for raw.
    QTest::newRow("rgb 10") << Adjust([](FGInstance& f) {
        SET_TEXT(f.color_space, "rgb");
        f.bits_per_channel = 10;
    }) << HACQ_E_BITS;
    QTest::newRow("raw 12") << Adjust([](FGInstance& f) {
        SET_TEXT(f.color_space, "raw");
        f.bits_per_channel = 12;
    }) << HACQ_E_BITS;
    // The info query lists this colour space as "rgb", so the row shows that case does not matter.
    QTest::newRow("RGB accepted") << Adjust([](FGInstance& f) { SET_TEXT(f.color_space, "RGB"); }) << H_MSG_TRUE;
    // A depth of -1 is let through where 9 is refused, so it must not be range checked like a real
    // depth.
    QTest::newRow("bits -1") << Adjust([](FGInstance& f) { f.bits_per_channel = -1; }) << H_MSG_TRUE;
    QTest::newRow("colour space") << Adjust([](FGInstance& f) { SET_TEXT(f.color_space, "hsv"); })
                                  << HACQ_E_COLOR_SPACE;
    QTest::newRow("trigger") << Adjust([](FGInstance& f) { f.external_trigger = true; }) << HACQ_E_TRIGGER;
    QTest::newRow("field 3") << Adjust([](FGInstance& f) { f.field = 3; }) << HACQ_E_FIELD;
    // 3 is refused, while 2448, the full sensor width reported as width_max, is accepted in the
    // next row.
    QTest::newRow("resolution 3") << Adjust([](FGInstance& f) { f.horizontal_resolution = 3; }) << HACQ_E_RESOLUTION;
    QTest::newRow("resolution at max") << Adjust([](FGInstance& f) { f.horizontal_resolution = 2448; }) << H_MSG_TRUE;
    QTest::newRow("too wide") << Adjust([](FGInstance& f) { f.image_width = 5000; }) << HACQ_E_PART;
    // The height alone would fit, but 2048 rows starting at row 1 end at 1 + 2048 = 2049, one past
    // the 2048 rows of the sensor. The check has to use the sum of start and size.
    QTest::newRow("part off the edge") << Adjust([](FGInstance& f) {
        f.image_height = 2048;
        f.start_row = 1;
    }) << HACQ_E_PART;
}

void tst_OpenClose::openErrorTable()
{
    QFETCH(Adjust, adjust);
    QFETCH(int, code);
    // Local and not m_open, because the ledger check and openGood() below need the instance closed
    // within the test.
    HAcqHost::Instance i = nullptr;
    QCOMPARE(openWith(&i,
                 [&](FGInstance& f) {
                     // The valid device is set before the row's change, so a refusal comes from
                     // that change and not from a missing camera.
                     SET_TEXT(f.device, kVirtualSerial);
                     adjust(f);
                 }),
        code);
    if (i)
        QCOMPARE(host().close(i), H_MSG_TRUE);
    VERIFY_LEDGER_EMPTY();
    // A refused open leaves the camera free.
    openGood();
}

// Both spellings must be resolved to the same camera before the check for use, otherwise the
// second one could open it twice.
void tst_OpenClose::secondInstanceOfOneCameraIsRefused()
{
    QCOMPARE(openDevice(&m_open, kVirtualSerial), H_MSG_TRUE);
    HAcqHost::Instance second = nullptr;
    QCOMPARE(openDevice(&second, kVirtualSerial), HACQ_E_IN_USE);
    QCOMPARE(openDevice(&second, "GEV:TQVC00001 TQ-VC5000"), HACQ_E_IN_USE);
}

// The buffers column is compared only for rows that open, so refused rows carry 0. Rows with no
// message text skip the message check. Together the rows fix the accepted range of num_buffers as
// 1 to 5, with 0 and 6 refused.
void tst_OpenClose::genericTable_data()
{
    QTest::addColumn<std::vector<Value>>("generic");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("buffers");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("five") << std::vector<Value>{Value::text("num_buffers=5")} << H_MSG_TRUE << 5 << QByteArray();
    // Entries are applied in order, so the 4 is replaced by the 1 and the open ends with one
    // buffer.
    QTest::newRow("later wins") << std::vector<Value>{Value::text("num_buffers=4"), Value::text(""),
        Value::text("num_buffers=1")}
                                << H_MSG_TRUE << 1 << QByteArray();
    QTest::newRow("six") << std::vector<Value>{Value::text("num_buffers=6")} << HACQ_E_VALUE << 0
                         << QByteArray("Invalid value for Generic parameter 'num_buffers'!");
    QTest::newRow("zero") << std::vector<Value>{Value::text("num_buffers=0")} << HACQ_E_VALUE << 0 << QByteArray();
    QTest::newRow("bare") << std::vector<Value>{Value::text("num_buffers")} << HACQ_E_VALUE << 0
                          << QByteArray("No argument for Generic parameter 'num_buffers' found!");
    QTest::newRow("other text") << std::vector<Value>{Value::text("buffers=3")} << HACQ_E_PARAM << 0
                                << QByteArray("Wrong parameter input: buffers=3!");
    // The number itself would be a valid count, but a generic entry has to be text of the form
    // name=value.
    QTest::newRow("integer") << std::vector<Value>{Value::integer(3)} << HACQ_E_KIND << 0
                             << QByteArray("Generic parameter accepts only string values!");
    // The exception to the rule of text only: a single -1 stands for no generic values and leaves
    // the default of two buffers.
    QTest::newRow("-1 alone") << std::vector<Value>{Value::real(-1.0)} << H_MSG_TRUE << 2 << QByteArray();
}

void tst_OpenClose::genericTable()
{
    QFETCH(std::vector<Value>, generic);
    QFETCH(int, code);
    QFETCH(int, buffers);
    QFETCH(QByteArray, message);
    // Switches on the low level error messages that are compared below. It must be set before the
    // open that produces them.
    HDoLowError = 1;
    QCOMPARE(openWith(
                 &m_open, [](FGInstance& f) { SET_TEXT(f.device, kVirtualSerial); }, generic),
        code);
    if (code == H_MSG_TRUE)
        QCOMPARE(intValue(m_open, "num_buffers"), buffers);
    if (!message.isEmpty()) {
        const auto messages = HAcqServiceState::messages();
        // Exactly one message, so a refusal that is reported twice on its way out fails as well.
        QCOMPARE(int(messages.size()), 1);
        QCOMPARE(QByteArray(messages[0].c_str()), message);
    }
    // Only after a refusal: when the open succeeded, m_open still holds the camera and another
    // open would be refused.
    if (code != H_MSG_TRUE)
        openGood();
}

void tst_OpenClose::slotsAreReused()
{
    QCOMPARE(openDevice(&m_open, kVirtualSerial), H_MSG_TRUE);
    // Saved before the close, since the instance must not be read afterwards.
    void* first = m_open->gen_pointer;
    // The class record's own table must point to the very instance that the host received.
    QCOMPARE(host().fgClass().instance[0], m_open);
    QCOMPARE(host().close(m_open), H_MSG_TRUE);
    // Cleared between the two opens, so that cleanup() does not close the old instance if the
    // second open fails.
    m_open = nullptr;
    QCOMPARE(openDevice(&m_open, kVirtualSerial), H_MSG_TRUE);
    // The same address again shows that a closed slot is handed out once more, so repeated opening
    // does not use up the table of FG_MAX_INST entries.
    QCOMPARE(m_open->gen_pointer, first);
}

void tst_OpenClose::requestedSlotsAreNotShared()
{
    // Two opens between request and open, as two threads may have them.
    const FGClass& c = host().fgClass();
    FGInstance first{}, second{};
    // Calls the plug-in's functions directly, because two requests have to be pending before
    // either is opened. The request alone must reserve the slot; if only Open did so, both calls
    // would return the same one.
    FGInstance** a = c.OpenRequest(nullptr, &first);
    FGInstance** b = c.OpenRequest(nullptr, &second);
    QVERIFY(a && b);
    QVERIFY(a != b);
    QVERIFY(first.gen_pointer != second.gen_pointer);
    // Their failed opens give the slots back.
    QCOMPARE(c.Open(nullptr, &first), HACQ_E_NO_CAMERA);
    QCOMPARE(c.Open(nullptr, &second), HACQ_E_NO_CAMERA);
    FGInstance third{};
    // With both slots given back, the search starts at the front again and returns the first one.
    QCOMPARE(c.OpenRequest(nullptr, &third), a);
    // A requested slot stays reserved until its open fails or its instance is closed, so this
    // failing open also tidies up for the tests that follow.
    QCOMPARE(c.Open(nullptr, &third), HACQ_E_NO_CAMERA);
}

// The device text is overwritten while the camera is open, so the close can no longer find the
// camera by it. The close reports that, but must still free the memory and let go of the camera.
// The instance is local because cleanup() expects a close to succeed.
void tst_OpenClose::closeAfterDeviceChangedReleasesAll()
{
    HAcqHost::Instance i = nullptr;
    QCOMPARE(openDevice(&i, kVirtualSerial), H_MSG_TRUE);
    SET_TEXT(i->device, "no such camera");
    QCOMPARE(host().close(i), HACQ_E_NO_CAMERA);
    VERIFY_LEDGER_EMPTY();
    openGood();
}

// The values column holds the returned list joined with commas. An unsupported query is not an
// error: the call still succeeds and says so in its text.
void tst_OpenClose::infoQueries_data()
{
    QTest::addColumn<int>("query");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("values");
    QTest::newRow("port") << 0 << QByteArray("Value list for Port parameter.") << QByteArray("0,1,2,3");
    QTest::newRow("camera type") << 1 << QByteArray("Name of the camera description file or 'default'.")
                                 << QByteArray();
    QTest::newRow("general") << 2 << QByteArray("HALCON image acquisition interface template.") << QByteArray();
    // The list follows the parameter order of open_framegrabber, so the position of each value
    // matters as much as the value.
    QTest::newRow("defaults") << 3 << QByteArray("Default values (as used for open_framegrabber).")
                              << QByteArray("1,1,0,0,0,0,4,8,default,1,false,auto,0,0,0");
    QTest::newRow("parameters") << 4 << QByteArray("Additional parameters for this image acquisition interface.")
                                << QByteArray("bits_per_channel,do_abort_grab,do_flush_buffers,grab_timeout,"
                                              "num_buffers,revision,Width,Height,OffsetX,OffsetY,ReverseX,ReverseY,"
                                              "AcquisitionFrameRate,AcquisitionFrameRateEnable,ResultingFrameRate,"
                                              "ExposureTime,Gain,GevHeartbeatTimeout,TriggerDelay");
    QTest::newRow("boards") << 5 << QByteArray("Info about installed boards.") << QByteArray("1");
    QTest::newRow("revision") << 6 << QByteArray("Current interface revision.") << QByteArray("13.0.1");
    QTest::newRow("unsupported 7") << 7 << QByteArray("Unsupported query!") << QByteArray();
    QTest::newRow("field") << 8 << QByteArray("Value list for Field parameter.") << QByteArray("progressive");
    QTest::newRow("bits") << 9 << QByteArray("Value list for BitsPerChannel parameter.") << QByteArray("8");
    QTest::newRow("colour") << 10 << QByteArray("Value list for ColorSpace parameter.")
                            << QByteArray("default,gray,rgb");
    QTest::newRow("trigger") << 11 << QByteArray("Value list for ExternalTrigger parameter.") << QByteArray();
    QTest::newRow("device") << 12 << QByteArray("Value list for Device parameter.")
                            << QByteArray("GEV:TQVC00001 TQ-VC5000");
    QTest::newRow("read-only") << 13 << QByteArray("Additional read-only parameters for this interface.")
                               << QByteArray("revision,ResultingFrameRate");
    QTest::newRow("write-only") << 14 << QByteArray("Additional write-only parameters for this interface.")
                                << QByteArray("do_abort_grab,do_flush_buffers");
    QTest::newRow("unsupported 18") << 18 << QByteArray("Unsupported query!") << QByteArray();
    QTest::newRow("horizontal") << 19 << QByteArray("Value list for HorizontalResolution parameter.")
                                << QByteArray("1");
    QTest::newRow("vertical") << 20 << QByteArray("Value list for VerticalResolution parameter.") << QByteArray("1");
    QTest::newRow("generic") << 23 << QByteArray("Value list for Generic parameter.") << QByteArray("");
    QTest::newRow("unsupported 24") << 24 << QByteArray("Unsupported query!") << QByteArray();
}

// Turns a list of mixed values into one text that can be compared with a table cell. Reals use
// Qt's default of six significant digits, so 1000000.0 becomes 1e+06 and 1.0 becomes 1; expected
// texts in the tables must be written that way.
static QByteArray joined(const std::vector<Value>& values)
{
    QByteArrayList parts;
    for (const Value& v : values)
        parts << (v.type == HACQ_INT  ? QByteArray::number(qlonglong(v.l))
                : v.type == HACQ_REAL ? QByteArray::number(v.d)
                                      : QByteArray(v.s.c_str()));
    return parts.join(',');
}

// Compares text and values of one query. The device list is split at the commas and searched for
// one whole entry, all other lists must match completely and in order.
void tst_OpenClose::infoQueries()
{
    QFETCH(int, query);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, values);
    std::string info;
    std::vector<Value> v;
    QCOMPARE(host().info(query, &info, &v), H_MSG_TRUE);
    QCOMPARE(QByteArray(info.c_str()), text);
    // Other cameras on the loopback may be listed beside the virtual one.
    if (query == FG_QUERY_DEVICE)
        QVERIFY2(joined(v).split(',').contains(values), joined(v).constData());
    else
        QCOMPARE(joined(v), values);
    // A list with one empty text and a list with no entries both join to nothing, so only the size
    // tells them apart.
    if (query == 23)
        QCOMPARE(int(v.size()), 1);
}

// The suffix of a name selects what is read about a feature: its range, its values, its access and
// so on. A range starts with minimum, maximum and step, so Width goes from 64 to 2448 in steps of
// 8.
void tst_OpenClose::parameterReads_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("values");
    QTest::newRow("Width_range") << QByteArray("Width_range") << H_MSG_TRUE << QByteArray("64,2448,8,2448");
    QTest::newRow("ExposureTime_range") << QByteArray("ExposureTime_range") << H_MSG_TRUE
                                        << QByteArray("15,1e+06,0.01,10000");
    QTest::newRow("ReverseX_range") << QByteArray("ReverseX_range") << H_MSG_TRUE << QByteArray("0,1,1,0");
    QTest::newRow("TriggerMode_values") << QByteArray("TriggerMode_values") << H_MSG_TRUE << QByteArray("Off,On");
    QTest::newRow("TriggerMode") << QByteArray("TriggerMode") << H_MSG_TRUE << QByteArray("Off");
    QTest::newRow("ReverseX_values") << QByteArray("ReverseX_values") << H_MSG_TRUE << QByteArray("0,1");
    QTest::newRow("AcquisitionStart_access") << QByteArray("AcquisitionStart_access") << H_MSG_TRUE << QByteArray("wo");
    QTest::newRow("Width_access") << QByteArray("Width_access") << H_MSG_TRUE << QByteArray("rw");
    // The command is write-only, yet reading it succeeds and gives 0; its list of values, in the
    // next row, holds the 1.
    QTest::newRow("AcquisitionStart") << QByteArray("AcquisitionStart") << H_MSG_TRUE << QByteArray("0");
    QTest::newRow("AcquisitionStart_values") << QByteArray("AcquisitionStart_values") << H_MSG_TRUE << QByteArray("1");
    // This name can be written, as parameterWrites_data() shows, but not read.
    QTest::newRow("bits_per_channel") << QByteArray("bits_per_channel") << HACQ_E_PARAM << QByteArray();
    // Each byte takes two characters and is padded with a space, not a zero, hence the blanks
    // before 2 and 1.
    QTest::newRow("GevMACAddress") << QByteArray("GevMACAddress") << H_MSG_TRUE << QByteArray(" 2:54:51:56:43: 1");
    // A known feature without a range gives success and an empty list, unlike the unknown feature
    // below.
    QTest::newRow("GevMACAddress_range") << QByteArray("GevMACAddress_range") << H_MSG_TRUE << QByteArray();
    QTest::newRow("Width_type") << QByteArray("Width_type") << H_MSG_TRUE << QByteArray();
    QTest::newRow("rotate") << QByteArray("rotate") << H_MSG_TRUE << QByteArray("disable");
    QTest::newRow("rotate_values") << QByteArray("rotate_values") << H_MSG_TRUE << QByteArray("disable,90,180,270");
    QTest::newRow("rotate_description") << QByteArray("rotate_description") << H_MSG_TRUE << QByteArray();
    QTest::newRow("revision") << QByteArray("revision") << H_MSG_TRUE << QByteArray("13.0.1");
    QTest::newRow("volatile") << QByteArray("volatile") << H_MSG_TRUE << QByteArray("disable");
    QTest::newRow("do_abort_grab_values") << QByteArray("do_abort_grab_values") << H_MSG_TRUE << QByteArray("1");
    QTest::newRow("start_async_after_grab_async")
        << QByteArray("start_async_after_grab_async") << H_MSG_TRUE << QByteArray("enable");
    QTest::newRow("unknown feature") << QByteArray("NoSuchFeature") << HACQ_E_PARAM << QByteArray();
    QTest::newRow("DeviceUserID_values") << QByteArray("DeviceUserID_values") << HACQ_E_PARAM << QByteArray();
}

void tst_OpenClose::parameterReads()
{
    QFETCH(QByteArray, name);
    QFETCH(int, code);
    QFETCH(QByteArray, values);
    QCOMPARE(openDevice(&m_open, kVirtualSerial), H_MSG_TRUE);
    std::vector<Value> v;
    QCOMPARE(host().get(m_open, name.toStdString(), &v), code);
    // For refused names only the code is compared, the content of the list is left open.
    if (code == H_MSG_TRUE)
        QCOMPARE(joined(v), values);
}

// Three refusals are kept apart: HACQ_E_KIND for a value of the wrong type, HACQ_E_VALUE for the
// right type with unusable content, and HACQ_E_PARAM for a name that is not known.
void tst_OpenClose::parameterWrites_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<Value>("value");
    QTest::addColumn<int>("code");
    QTest::newRow("integer as text") << QByteArray("Width") << Value::text("640") << HACQ_E_KIND;
    QTest::newRow("boolean as text") << QByteArray("ReverseX") << Value::text("1") << HACQ_E_KIND;
    QTest::newRow("float as text") << QByteArray("ExposureTime") << Value::text("100") << HACQ_E_KIND;
    QTest::newRow("string as number") << QByteArray("DeviceUserID") << Value::integer(1) << HACQ_E_KIND;
    QTest::newRow("enumeration as number") << QByteArray("TriggerMode") << Value::integer(1) << HACQ_E_KIND;
    QTest::newRow("address as number") << QByteArray("GevPersistentIPAddress") << Value::integer(1) << HACQ_E_KIND;
    QTest::newRow("bad address") << QByteArray("GevPersistentIPAddress") << Value::text("1.2.3") << HACQ_E_VALUE;
    // 640 lies on the grid of the feature: 64 + 72 * 8.
    QTest::newRow("integer") << QByteArray("Width") << Value::integer(640) << H_MSG_TRUE;
    // An integer is taken for a float feature, while the text "100" above is refused: numbers are
    // converted, text is not parsed.
    QTest::newRow("float from integer") << QByteArray("ExposureTime") << Value::integer(5000) << H_MSG_TRUE;
    QTest::newRow("enumeration") << QByteArray("TriggerMode") << Value::text("Off") << H_MSG_TRUE;
    // An unknown enumeration entry counts as HACQ_E_PARAM, while a bad keyword for the plug-in's
    // own parameters, such as rotate 45 below, counts as HACQ_E_VALUE.
    QTest::newRow("unknown entry") << QByteArray("TriggerMode") << Value::text("Sideways") << HACQ_E_PARAM;
    QTest::newRow("unknown feature") << QByteArray("NoSuchFeature") << Value::integer(1) << HACQ_E_PARAM;
    QTest::newRow("rotate 45") << QByteArray("rotate") << Value::text("45") << HACQ_E_VALUE;
    QTest::newRow("rotate 90") << QByteArray("rotate") << Value::text("90") << H_MSG_TRUE;
    // As a parameter the count 6 gives HACQ_E_KIND; in the generic list of an open the same count
    // gives HACQ_E_VALUE.
    QTest::newRow("num_buffers 6") << QByteArray("num_buffers") << Value::integer(6) << HACQ_E_KIND;
    QTest::newRow("num_buffers as text") << QByteArray("num_buffers") << Value::text("3") << HACQ_E_KIND;
    QTest::newRow("num_buffers 3") << QByteArray("num_buffers") << Value::integer(3) << H_MSG_TRUE;
    QTest::newRow("bits 11") << QByteArray("bits_per_channel") << Value::integer(11) << HACQ_E_VALUE;
    QTest::newRow("bits 12") << QByteArray("bits_per_channel") << Value::integer(12) << H_MSG_TRUE;
    QTest::newRow("volatile maybe") << QByteArray("volatile") << Value::text("maybe") << HACQ_E_VALUE;
    QTest::newRow("start async keyword") << QByteArray("start_async_after_grab_async") << Value::text("yes")
                                         << HACQ_E_VALUE;
    QTest::newRow("grab_timeout as text") << QByteArray("grab_timeout") << Value::text("5") << HACQ_E_KIND;
}

void tst_OpenClose::parameterWrites()
{
    QFETCH(QByteArray, name);
    QFETCH(Value, value);
    QFETCH(int, code);
    QCOMPARE(openDevice(&m_open, kVirtualSerial), H_MSG_TRUE);
    // Read before the write, so that a refused write can be shown to have left the width alone.
    const int64_t width = intValue(m_open, "Width");
    QCOMPARE(host().set(m_open, name.toStdString(), value), code);
    if (code != H_MSG_TRUE)
        QCOMPARE(intValue(m_open, "Width"), width); // nothing written
    if (name == "rotate" && code == H_MSG_TRUE) {
        std::vector<Value> v;
        QCOMPARE(host().get(m_open, "rotate", &v), H_MSG_TRUE);
        QCOMPARE(QByteArray(v[0].s.c_str()), QByteArray("90"));
        // Also checks that the rotation can be switched off again by its keyword.
        QCOMPARE(host().set(m_open, "rotate", Value::text("disable")), H_MSG_TRUE);
    }
    // Puts the full width back, so that 640 cannot carry over to later tests on the same virtual
    // camera.
    if (name == "Width")
        QCOMPARE(host().set(m_open, "Width", Value::integer(2448)), H_MSG_TRUE);
}

// Addresses are passed as dotted text in both directions. The list v is reused throughout, so
// looking at v[0] relies on each read replacing the old content.
void tst_OpenClose::addressesRoundTrip()
{
    QCOMPARE(openDevice(&m_open, kVirtualSerial), H_MSG_TRUE);
    std::vector<Value> v;
    QCOMPARE(host().get(m_open, "GevCurrentIPAddress", &v), H_MSG_TRUE);
    QCOMPARE(QByteArray(v[0].s.c_str()), QByteArray("127.0.0.2"));
    QCOMPARE(host().set(m_open, "GevPersistentIPAddress", Value::text("192.168.7.21")), H_MSG_TRUE);
    QCOMPARE(host().get(m_open, "GevPersistentIPAddress", &v), H_MSG_TRUE);
    QCOMPARE(QByteArray(v[0].s.c_str()), QByteArray("192.168.7.21"));
    QCOMPARE(host().get(m_open, "available_param_names", &v), H_MSG_TRUE);
    // Also protects the indexing below: on a shorter list the test returns here.
    QVERIFY(v.size() > 20);
    QCOMPARE(QByteArray(v[0].s.c_str()), QByteArray("do_abort_grab"));
    QCOMPARE(QByteArray(v[4].s.c_str()), QByteArray("rotate"));
    // The plug-in's own names come first at fixed positions. The camera's features are searched
    // for, so their order is free to change.
    QVERIFY(std::any_of(v.begin(), v.end(), [](const Value& x) { return x.s == "ExposureTime"; }));
    QCOMPARE(host().get(m_open, "Width_category", &v), H_MSG_TRUE);
    QVERIFY(!v[0].s.empty());
    QCOMPARE(host().get(m_open, "Width_visibility", &v), H_MSG_TRUE);
    QCOMPARE(QByteArray(v[0].s.c_str()), QByteArray("Beginner"));
    QCOMPARE(host().get(m_open, "Width_description", &v), H_MSG_TRUE);
    QVERIFY(!v[0].s.empty());
}

// A parameter that needs a value must refuse an empty list with a message that names it, while the
// two do_ commands act without one.
void tst_OpenClose::missingValueIsReported()
{
    QCOMPARE(openDevice(&m_open, kVirtualSerial), H_MSG_TRUE);
    HDoLowError = 1;
    QCOMPARE(host().set(m_open, "grab_timeout", std::vector<Value>()), HACQ_E_VALUE);
    const auto messages = HAcqServiceState::messages();
    QCOMPARE(int(messages.size()), 1);
    QCOMPARE(
        QByteArray(messages[0].c_str()), QByteArray("Trying to set parameter grab_timeout, but no value specified."));
    QCOMPARE(host().set(m_open, "do_abort_grab", std::vector<Value>()), H_MSG_TRUE);
    QCOMPARE(host().set(m_open, "do_flush_buffers", std::vector<Value>()), H_MSG_TRUE);
    // Bounded and passed as data: a long name with a format directive.
    const std::string name = std::string(3000, 'x') + "%s%n";
    // The name is unknown as well, but the result is HACQ_E_VALUE and not HACQ_E_PARAM, so the
    // missing value is noticed before the name is looked up.
    QCOMPARE(host().set(m_open, name, std::vector<Value>()), HACQ_E_VALUE);
    // Takes the last message, as the one for grab_timeout is still recorded. The name alone has
    // more than 3000 characters, so a size below 1200 proves that it was cut.
    QVERIFY(HAcqServiceState::messages().back().size() < 1200);
}

void tst_OpenClose::eachAllocationFailureIsReported()
{
    // Fail the 1st, 2nd, ... allocation of an open until one open needs no more.
    for (size_t n = 1;; ++n) {
        // Cleared in each round, so that errors[0] below belongs to this open.
        HAcqServiceState::clearRecords();
        HAcqServiceState::failAllocation(n);
        HAcqHost::Instance i = nullptr;
        const Herror code = openDevice(&i, kVirtualSerial);
        // Reached once n exceeds the number of allocations in an open. With three of them, rounds
        // 1 to 3 fail and round 4 succeeds, which is why n must be greater than 3.
        if (code == H_MSG_TRUE) {
            // The failure is still pending here because the open never got as far as n, so it is
            // switched off before anything else allocates.
            HAcqServiceState::failAllocation(0);
            QCOMPARE(host().close(i), H_MSG_TRUE);
            QVERIFY(n > 3); // board and two ring buffers
            break;
        }
        QCOMPARE(code, HACQ_E_MEMORY);
        const auto errors = HAcqServiceState::processErrors();
        QVERIFY(!errors.empty());
        QCOMPARE(errors[0].result, HACQ_E_MEMORY);
        VERIFY_LEDGER_EMPTY();
        // Works without switching the failure off, since it fires once and has been used up by the
        // open above.
        openGood();
    }
    // Buffer changes and info arrays.
    QCOMPARE(openDevice(&m_open, kVirtualSerial), H_MSG_TRUE);
    // Lets the first allocation pass and fails the second, so the change from two to four buffers
    // breaks off halfway.
    HAcqServiceState::failAllocation(2);
    QCOMPARE(host().set(m_open, "num_buffers", Value::integer(4)), HACQ_E_MEMORY);
    std::vector<HAcqHost::Image> images;
    // The instance must stay usable after the failed change: both sizes can still be set, and the
    // grab below delivers an image.
    QCOMPARE(host().set(m_open, "Width", Value::integer(256)), H_MSG_TRUE);
    QCOMPARE(host().set(m_open, "Height", Value::integer(64)), H_MSG_TRUE);
    QCOMPARE(host().grab(m_open, &images), H_MSG_TRUE); // allocates its ring again
    QCOMPARE(int(images.size()), 1);
    // Now the very first allocation fails, the one for the list of port values that the query
    // returns.
    HAcqServiceState::failAllocation(1);
    std::string text;
    std::vector<Value> v;
    QCOMPARE(host().info(FG_QUERY_PORT, &text, &v), HACQ_E_MEMORY);
    // Restores the full 2448 by 2048 image that other tests expect from the camera.
    QCOMPARE(host().set(m_open, "Width", Value::integer(2448)), H_MSG_TRUE);
    QCOMPARE(host().set(m_open, "Height", Value::integer(2048)), H_MSG_TRUE);
}

void tst_OpenClose::checkedAllocationAndSpy()
{
    // Has to be on before the open, so that the allocations and their matching frees both take the
    // checked path.
    HTraceMemory = 1;
    HAcqServiceState::setSpy(true);
    // The counter keeps running, so only the difference made by one open and close is compared.
    const size_t before = HAcqServiceState::checkedCalls();
    openGood();
    QVERIFY(HAcqServiceState::checkedCalls() >= before + 6); // three allocations, three frees
    const auto spy = HAcqServiceState::spyCalls();
    // Searched as part of an entry, while HXAllocMemCheck below must be an entry by itself.
    QVERIFY(std::any_of(
        spy.begin(), spy.end(), [](const std::string& s) { return s.find("HpThreadMutexInit") != std::string::npos; }));
    QVERIFY(std::any_of(spy.begin(), spy.end(), [](const std::string& s) { return s == "HXAllocMemCheck"; }));
}

// The class with Q_OBJECT is defined in this source file and not in a header, so the generated moc
// code has to be included after it.
NETNS_TEST_GUILESS_MAIN(tst_OpenClose)
#include "tst_OpenClose.moc"
