/*
 * Exercises the suite's shared helpers: folders and settings, address and number text, encodings,
 * file names, error codes, dialogs and host facts. Before each test function or data row, init()
 * points TQLV_ROOT at a new temporary folder and resets the overrides held behind the Test hooks,
 * so that settings written by one test do not reach the next. Environment variables outlive that
 * reset, so tests that set others unset them at their end. Table rows feed the function of the
 * same name without the _data suffix.
 */
#include "YVSErrorCode.h"
#include "YVSInterface.h"

#include <QTest>
#include <QSettings>
#include <QTranslator>

#include <cstring>
#include <unistd.h>

using namespace YVSInterface;

class tst_YVSInterface : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void folders();
    void folderOverrides();
    void languageSetting();
    void languageFileForms_data();
    void languageFileForms();
    void conversions_data();
    void conversions();
    void ipChecks_data();
    void ipChecks();
    void string2Int_data();
    void string2Int();
    void testFlag_data();
    void testFlag();
    void decoding_data();
    void decoding();
    void encodingIntoBuffers();
    void cutString_data();
    void cutString();
    void removeIllegalChar_data();
    void removeIllegalChar();
    void errorTexts_data();
    void errorTexts();
    void errorTextsTranslated();
    void sdkCodes_data();
    void sdkCodes();
    void codeLogTexts_data();
    void codeLogTexts();
    void filtersAndTools();
    void fileDialogs();
    void dirPermission();
    void memoryTexts();

private:
    // Holds the current test's root folder. Replacing it in init() deletes the previous folder
    // with its contents.
    QScopedPointer<QTemporaryDir> m_root;
};

// TQLV_ROOT is set before resetAll(), so whatever is looked up after the reset finds the new root.
// The encoding is set as well because decoding() and encodingIntoBuffers() change it for the whole
// process.
void tst_YVSInterface::init()
{
    m_root.reset(new QTemporaryDir);
    QVERIFY(m_root->isValid());
    qputenv("TQLV_ROOT", m_root->path().toUtf8());
    Test::resetAll();
    SetEncodingType(ENCODING_TYPE_LOCAL);
}

void tst_YVSInterface::cleanup()
{
    Test::resetAll();
}

void tst_YVSInterface::folders()
{
    const QString r = m_root->path();
    QCOMPARE(programDataPath(), r + "/ProgramData");
    QCOMPARE(userDataPath(), r + "/UserData");
    QCOMPARE(commonFilesPath(), r + "/CommonFiles");
    QCOMPARE(localPath(), r + "/Local");
    QCOMPARE(systemTemp(), r + "/Temp");
    // Asking for one of these paths is enough to create the folder. The paths carry no trailing
    // slash, because callers append "/name" themselves.
    for (const QString& d : {programDataPath(), userDataPath(), localPath(), systemTemp()}) {
        QVERIFY2(QFileInfo(d).isDir(), qPrintable(d));
        QVERIFY(!d.endsWith('/'));
    }
    QVERIFY(QDir().mkpath(userDataPath() + "/Data"));
    // A folder removed behind our back comes back on the next request.
    QVERIFY(QDir(programDataPath()).removeRecursively());
    QVERIFY(QFileInfo(programDataPath()).isDir());
}

// Three sources are tried in order of strength: a folder set through the Test hook, then
// TQLV_USERDATA_DIR, then the default below TQLV_ROOT. Each is removed again in turn to show that
// the next one takes over.
void tst_YVSInterface::folderOverrides()
{
    QTemporaryDir other;
    // The trailing slash is given on purpose: userDataPath() must strip it, or the paths built
    // from it would hold a double slash.
    qputenv("TQLV_USERDATA_DIR", (other.path() + "/u/").toUtf8());
    QCOMPARE(userDataPath(), other.path() + "/u");
    Test::setFolder(Test::UserData, other.path() + "/v");
    QCOMPARE(userDataPath(), other.path() + "/v");
    // An empty string removes the override rather than setting an empty folder.
    Test::setFolder(Test::UserData, QString());
    qunsetenv("TQLV_USERDATA_DIR");
    QCOMPARE(userDataPath(), m_root->path() + "/UserData");
}

void tst_YVSInterface::languageSetting()
{
    // No settings file has been written under the new root yet, so this is the default.
    QCOMPARE(YVSInterface::language(), QString("ENG"));
    setLanguage("CH");
    QCOMPARE(YVSInterface::language(), QString("CH"));
    // Another program changing the file is seen at the next call.
    QSettings ini(programDataPath() + "/UtilKit.ini", QSettings::IniFormat);
    ini.setValue("Language", "ENG");
    // QSettings delays its writes; without sync() the file might still hold CH when language()
    // reads it.
    ini.sync();
    QCOMPARE(YVSInterface::language(), QString("ENG"));
    // The language was ENG already, so this shows that an unknown name does not come through, not
    // which step turns it away.
    setLanguage("French");
    QCOMPARE(YVSInterface::language(), QString("ENG"));
}

// In QSettings' ini format the section [General] holds keys without a group, while a group really
// called General is written as [%General]. The same setting can therefore sit under the key
// Language or General/Language, and the reader has to accept both.
void tst_YVSInterface::languageFileForms_data()
{
    QTest::addColumn<QByteArray>("fileText");
    QTest::addColumn<QString>("expected");
    QTest::newRow("hand-written [General]") << QByteArray("[General]\nLanguage=CH\n") << "CH";
    QTest::newRow("old [%General] form") << QByteArray("[%General]\nLanguage=CH\n") << "CH";
    QTest::newRow("both, top-level wins") << QByteArray("[General]\nLanguage=ENG\n\n[%General]\nLanguage=CH\n")
                                          << "ENG";
    QTest::newRow("other sections kept") << QByteArray("[DeviceFilter]\nVendorState=1\n\n[General]\nLanguage=CH\n")
                                         << "CH";
}

void tst_YVSInterface::languageFileForms()
{
    QFETCH(QByteArray, fileText);
    QFETCH(QString, expected);
    const QString path = programDataPath() + "/UtilKit.ini";
    QVERIFY(QDir().mkpath(programDataPath()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(fileText);
    f.close();
    QCOMPARE(YVSInterface::language(), expected);
    // Read a second time so that a first read which altered the file or some kept state would be
    // noticed.
    QCOMPARE(YVSInterface::language(), expected);

    // Written back as a top-level key, which is what a person reads as "[General]".
    setLanguage(expected == "CH" ? "ENG" : "CH");
    // The file is read as raw bytes, since QSettings would hide which section a key came from. The
    // old section must be gone even in the row that starts with both, or two values could disagree
    // later.
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    f.close();
    QVERIFY2(!written.contains("[%General]"), written.constData());
    QVERIFY2(written.contains("[General]\nLanguage="), written.constData());
    QFile::remove(path);
}

// The conversions run here, while the table is built, and the test itself just compares two
// strings. Qt Test calls a data function before init(), so rows added here must not depend on the
// temporary root or on the chosen encoding.
void tst_YVSInterface::conversions_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    // The first part of the address lands in the highest byte: 192 is c0, 168 is a8, 1 is 01 and
    // 10 is 0a.
    QTest::newRow("ip text to number") << QString::number(strIP2IntIP("192.168.1.10"), 16) << "c0a8010a";
    QTest::newRow("bad ip text") << QString::number(strIP2IntIP("192.168.1.")) << "0";
    QTest::newRow("number to ip") << numIP2StrIP(int(0xC0A8010A)) << "192.168.1.10";
    // The int is taken as a bit pattern, so -1 is 32 ones and gives four times 255.
    QTest::newRow("-1 to ip") << numIP2StrIP(-1) << "255.255.255.255";
    QTest::newRow("mac halves") << int2StringMacAddress(0x0011, 0x22334455) << "00:11:22:33:44:55";
    // A MAC address has 48 bits: 16 from the first argument and 32 from the second. The upper half
    // of 0xFFFFAABB is dropped, leaving AA:BB in front.
    QTest::newRow("mac high extra bits") << int2StringMacAddress(0xFFFFAABB, 0xCCDDEEFF) << "AA:BB:CC:DD:EE:FF";
    QTest::newRow("mac 64") << int64_2StringMacAddress(0xFFFF0A0B0C0D0E0FULL) << "0A:0B:0C:0D:0E:0F";
    QTest::newRow("hex event id") << toHexadecimalString(0x9001, 0, 4) << "9001";
    QTest::newRow("hex padded") << toHexadecimalString(1, 0, 4) << "0001";
    // The low word is the first argument but comes last in the text: 0x1234 is written before
    // 89ABCDEF. A width of -1 asks for no padding, and a high word of 0 adds nothing, as the next
    // row shows.
    QTest::newRow("hex timestamp") << toHexadecimalString(0x89ABCDEF, 0x1234, -1) << "123489ABCDEF";
    QTest::newRow("hex negative code") << toHexadecimalString(quint32(int(0x80000004)), 0, -1) << "80000004";
    QTest::newRow("0x form 255") << Int2HexNumberQString(255) << "0xFF";
    QTest::newRow("0x form -1") << Int2HexNumberQString(-1) << "0xFFFFFFFF";
    QTest::newRow("0x form 0") << Int2HexNumberQString(0) << "0x0";
    QTest::newRow("hex text 0x") << QString::number(HexNumberQString2Int("0x1F")) << "31";
    // The result needs more than a signed 32-bit int, which would turn this value into -1.
    QTest::newRow("hex text 0X") << QString::number(HexNumberQString2Int("0XFFFFFFFF")) << "4294967295";
    QTest::newRow("hex text bare") << QString::number(HexNumberQString2Int("ff")) << "255";
    QTest::newRow("hex text bad") << QString::number(HexNumberQString2Int("0xZZ")) << "0";
    QTest::newRow("version") << softwareVersion() << "1.2.0.0";
}

void tst_YVSInterface::conversions()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void tst_YVSInterface::ipChecks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ip");
    QTest::addColumn<bool>("mask");
    QTest::newRow("plain") << "192.168.1.10" << true << false;
    QTest::newRow("prefix") << "192.168.1." << false << false;
    QTest::newRow("three parts") << "1.2.3" << false << false;
    QTest::newRow("256") << "256.1.1.1" << false << false;
    QTest::newRow("leading space") << " 1.2.3.4" << false << false;
    QTest::newRow("letters") << "a.b.c.d" << false << false;
    // The value would be 1, but a part may not have four digits.
    QTest::newRow("four digits") << "1.2.3.0001" << false << false;
    QTest::newRow("zeros") << "0.0.0.0" << true << true;
    QTest::newRow("all ones") << "255.255.255.255" << true << true;
    QTest::newRow("mask 24") << "255.255.255.0" << true << true;
    QTest::newRow("mask 17") << "255.255.128.0" << true << true;
    QTest::newRow("mask gap") << "255.0.255.0" << true << false;
    QTest::newRow("mask trailing one") << "255.255.255.1" << true << false;
}

void tst_YVSInterface::ipChecks()
{
    QFETCH(QString, text);
    QFETCH(bool, ip);
    QFETCH(bool, mask);
    QCOMPARE(CheckIpAble(text), ip);
    QCOMPARE(CheckSubnetMask(text), mask);
}

// Plain digits are read as decimal and the text is taken as hexadecimal when it has a prefix or
// letters: "10" is 10, while "1A" is 26. Text that fits neither gives 0, which a caller cannot
// tell from a real zero.
void tst_YVSInterface::string2Int_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("value");
    QTest::newRow("decimal") << "4096" << qint64(4096);
    QTest::newRow("hex prefix") << "0x10" << qint64(16);
    QTest::newRow("hex letters") << "1A" << qint64(26);
    QTest::newRow("digits are decimal") << "10" << qint64(10);
    QTest::newRow("garbage") << "12g" << qint64(0);
    QTest::newRow("empty") << "" << qint64(0);
    // As a signed 32-bit int this address would be negative; the 64-bit result keeps it positive.
    QTest::newRow("large address") << "0xFFFF0000" << qint64(0xFFFF0000LL);
}

void tst_YVSInterface::string2Int()
{
    QFETCH(QString, text);
    QFETCH(qint64, value);
    QCOMPARE(YVSInterface::string2Int(text), value);
}

// A flag is held when all of its bits are in the set: 0x5 needs bits 4 and 1, and 0x4 lacks the 1.
// Zero is the special case, held just by an empty set; a plain mask test would find it in any set.
void tst_YVSInterface::testFlag_data()
{
    QTest::addColumn<quint64>("bits");
    QTest::addColumn<quint64>("set");
    QTest::addColumn<bool>("held");
    QTest::newRow("held") << quint64(0x4) << quint64(0x6) << true;
    QTest::newRow("partly") << quint64(0x5) << quint64(0x4) << false;
    QTest::newRow("zero in empty") << quint64(0) << quint64(0) << true;
    QTest::newRow("zero in any") << quint64(0) << quint64(1) << false;
    QTest::newRow("keypad") << quint64(Qt::KeypadModifier) << quint64(Qt::KeypadModifier | Qt::ControlModifier) << true;
}

void tst_YVSInterface::testFlag()
{
    QFETCH(quint64, bits);
    QFETCH(quint64, set);
    QFETCH(bool, held);
    QCOMPARE(YVSInterface::testFlag(bits, set), held);
}

// Type 0 decodes as UTF-8 and type 1 as local text. The length is an upper bound in bytes,
// decoding stops earlier at a NUL, and -1 means to read up to the NUL.
void tst_YVSInterface::decoding_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("len");
    QTest::addColumn<QString>("text");
    const QByteArray gbk = QByteArray::fromHex("d6d0cec4"); // "中文" in GBK
    const QByteArray utf8 = QString::fromUtf8("中文").toUtf8();
    // The field is filled to its last byte and has no NUL in it, so the length is what ends the
    // read.
    QTest::newRow("utf8 full field") << 0 << QByteArray("ABCDEFGHIJKLMNOP") << 16 << "ABCDEFGHIJKLMNOP";
    // The size is passed to QByteArray because its constructor would otherwise stop at the
    // embedded NUL and the row would test nothing.
    QTest::newRow("stops at nul") << 0 << QByteArray("AB\0CD", 5) << 5 << "AB";
    QTest::newRow("to nul") << 0 << QByteArray("cam1\0x", 6) << -1 << "cam1";
    QTest::newRow("len cuts") << 0 << QByteArray("camera") << 3 << "cam";
    QTest::newRow("bad utf8 replaced") << 0 << QByteArray("\xff") << 1 << QString(QChar(0xFFFD));
    QTest::newRow("local takes utf8") << 1 << utf8 << utf8.size() << QString::fromUtf8("中文");
    // The bytes d6 d0 are not valid UTF-8, since d0 cannot follow d6 there. That is what sends the
    // local form on to GBK, while valid UTF-8 is taken as it is in the row above.
    QTest::newRow("local falls back to gbk") << 1 << gbk << gbk.size() << QString::fromUtf8("中文");
}

void tst_YVSInterface::decoding()
{
    QFETCH(int, type);
    QFETCH(QByteArray, bytes);
    QFETCH(int, len);
    QFETCH(QString, text);
    SetEncodingType(type);
    // The signed and unsigned forms must agree on the same bytes.
    QCOMPARE(GetEncodeQStringFromUnChar(reinterpret_cast<const unsigned char*>(bytes.constData()), len), text);
    QCOMPARE(GetEncodeQStringFromChar(bytes.constData(), len), text);
}

void tst_YVSInterface::encodingIntoBuffers()
{
    QCOMPARE(GetEncodeQStringFromUnChar(nullptr, 16), QString());
    QCOMPARE(char2QStringLocale(QByteArray::fromHex("d6d0").constData()), QString::fromUtf8("中"));
    QCOMPARE(char2QString(QByteArray::fromHex("d6d0cec4").constData(), -1, "GBK"), QString::fromUtf8("中文"));

    // Zeroed 256-byte buffer with 255: never cut a character, always terminated.
    char buf[256];
    // Filled with a byte other than zero, so a terminator found later must have been written by
    // the call.
    std::memset(buf, 0x7f, sizeof buf);
    const QString longText = QString(84, QChar(0x4E2D)) + "ab"; // 252 bytes + 2
    SetEncodingType(ENCODING_TYPE_UTF8);
    // The character U+4E2D takes three bytes in UTF-8, so 84 of them and "ab" make 254. That fits
    // the limit of 255, and the terminator follows at index 254.
    QCOMPARE(CovertEncodeCharFromQString(longText, buf, 255), 254);
    QCOMPARE(buf[254], '\0');
    QCOMPARE(QString::fromUtf8(buf), longText);
    const QString tooLong = QString(86, QChar(0x4E2D)); // 258 bytes
    // 85 characters fill the 255 bytes exactly and the 86th is left out whole. The terminator then
    // goes to index 255, so the buffer must be one byte larger than the limit passed in.
    QCOMPARE(CovertEncodeCharFromQString(tooLong, buf, 255), 255);
    QCOMPARE(QString::fromUtf8(buf), QString(85, QChar(0x4E2D)));

    // 16-byte user-name field, 15 bytes used, no NUL written.
    unsigned char field[16];
    std::memset(field, 0xAA, sizeof field);
    // Six characters need 18 bytes, and five of them fill the 15 allowed. The byte after them
    // keeps its 0xAA, which shows that this function adds no terminator; a reader has to be given
    // the length.
    QCOMPARE(string2Uchar(QString::fromUtf8("中文中文中文"), field, 15, "UTF-8"), 15);
    QCOMPARE(field[15], (unsigned char)0xAA);
    // With 14 bytes the fifth character no longer fits, so four are written and 12 is returned.
    QCOMPARE(string2Uchar(QString::fromUtf8("中文中文中文"), field, 14, "UTF-8"), 12);
    QCOMPARE(string2UcharLocale("abc", field, 2), 2);
    QCOMPARE(uchar2QString(field, 2, "UTF-8"), QString("ab"));
}

// The limit counts encoded bytes, not characters. In UTF-8 the middle character of the first mixed
// text takes three bytes, so a limit of 3 falls inside it and leaves "a", while 4 keeps it whole.
void tst_YVSInterface::cutString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QString>("cut");
    QTest::newRow("fits") << "abc" << 3 << "abc";
    QTest::newRow("ascii cut") << "abcdef" << 4 << "abcd";
    QTest::newRow("no half char") << QString::fromUtf8("a中b") << 3 << "a";
    QTest::newRow("whole char") << QString::fromUtf8("a中b") << 4 << QString::fromUtf8("a中");
    // The emoji is two UTF-16 units but four UTF-8 bytes. Together with "a" it needs 5, and at 4
    // both units must go, or half a surrogate pair would remain.
    QTest::newRow("no half surrogate") << QString::fromUtf8("a😀") << 4 << "a";
    QTest::newRow("surrogate fits") << QString::fromUtf8("a😀") << 5 << QString::fromUtf8("a😀");
    QTest::newRow("zero") << "abc" << 0 << "";
    QTest::newRow("negative") << "abc" << -1 << "";
}

void tst_YVSInterface::cutString()
{
    QFETCH(QString, text);
    QFETCH(int, maxBytes);
    QFETCH(QString, cut);
    QCOMPARE(YVSInterface::cutString(text, maxBytes, "UTF-8"), cut);
}

void tst_YVSInterface::removeIllegalChar_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("clean");
    QTest::newRow("plain") << "Cam_01"
                           << "Cam_01";
    QTest::newRow("separators") << "a/b\\c:d"
                                << "abcd";
    QTest::newRow("wildcards") << "x*y?\"<>|z"
                               << "xyz";
    // The NUL is added as a QChar because a C string literal would end there.
    QTest::newRow("control") << QString("a\tb\x7f") + QChar(0) + "c"
                             << "abc";
    QTest::newRow("climb") << ".."
                           << "_";
    QTest::newRow("dot") << "."
                         << "_";
    // Removing the slash leaves "..", which must then become "_". The check for dots therefore has
    // to come after the removal; done first, it would let this name through.
    QTest::newRow("climb through slash") << "../"
                                         << "_";
    QTest::newRow("empty") << ""
                           << "_";
    // Nothing is left after the removal, so "_" stands in: the result is not an empty name.
    QTest::newRow("only illegal") << "//"
                                  << "_";
    QTest::newRow("chinese kept") << QString::fromUtf8("相机1") << QString::fromUtf8("相机1");
    QTest::newRow("dots inside kept") << "a..b"
                                      << "a..b";
}

void tst_YVSInterface::removeIllegalChar()
{
    QFETCH(QString, name);
    QFETCH(QString, clean);
    // The name is changed in place, so the fetched copy holds the result.
    RemoveIllegalChar(name);
    QCOMPARE(name, clean);
}

// Suite codes are small negative numbers, while SDK codes are 32-bit patterns with the top bit
// set, which are negative as an int too. Both go through the same lookup, and a code it does not
// know gets the general text. The texts are English because no translator is installed here.
void tst_YVSInterface::errorTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "Success.";
    QTest::newRow("-1") << -1 << "Operation failed.";
    QTest::newRow("-2") << -2 << "Insufficient memory.";
    QTest::newRow("-4") << -4 << "Invalid object or parameter.";
    QTest::newRow("-17") << -17 << "The image source is not acquiring or playing.";
    QTest::newRow("-20") << -20 << "The image format does not support this pixel type.";
    QTest::newRow("-24") << -24 << "No image data.";
    QTest::newRow("-25") << -25 << "Insufficient disk space or file write error.";
    QTest::newRow("-26") << -26 << "Invalid frame rate.";
    QTest::newRow("-28") << -28 << "Insufficient memory for the image buffers.";
    QTest::newRow("-29") << -29 << "Failed to remove the invalid file.";
    QTest::newRow("-30") << -30 << "No write permission for the folder.";
    QTest::newRow("-31") << -31 << "The file path is too long.";
    QTest::newRow("-32") << -32 << "Invalid resolution.";
    QTest::newRow("-106") << -106 << "Network error.";
    QTest::newRow("SDK call order") << int(0x80000003) << "The device is not in the state this operation needs.";
    QTest::newRow("SDK handle") << int(0x80000000) << "Invalid handle or parameter.";
    QTest::newRow("unknown") << int(0x80000123) << "Unknown error.";
}

void tst_YVSInterface::errorTexts()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(GenerateYVSErrorDesc(code), text);
}

void tst_YVSInterface::errorTextsTranslated()
{
    QTranslator zh;
    // TQLV_BIN_DIR has to name the folder that holds the built Translation files, or the load
    // fails here.
    QVERIFY(zh.load(qEnvironmentVariable("TQLV_BIN_DIR") + "/Translation/UtilKit_zh_CN.qm"));
    QCoreApplication::installTranslator(&zh);
    QCOMPARE(GenerateYVSErrorDesc(-106), QString::fromUtf8("网络错误。"));
    QCOMPARE(GenerateYVSErrorDesc(-12345), QString::fromUtf8("未知错误。"));
    QCoreApplication::removeTranslator(&zh);
    // The text is looked up at each call, so it returns to English as soon as the translator is
    // removed.
    QCOMPARE(GenerateYVSErrorDesc(-106), QString("Network error."));
}

// Several SDK codes share one suite code: the three network failures become -106. A code without a
// mapping passes through unchanged.
void tst_YVSInterface::sdkCodes_data()
{
    QTest::addColumn<quint32>("sdk");
    QTest::addColumn<int>("suite");
    QTest::addColumn<QString>("codeText");
    QTest::newRow("success") << quint32(0) << 0 << "[Error Code:0x00000000]";
    QTest::newRow("stream timeout") << quint32(0x80000007) << -106 << "[Error Code:0x80000007]";
    QTest::newRow("not reachable") << quint32(0x80000008) << -106 << "[Error Code:0x80000008]";
    QTest::newRow("protocol") << quint32(0x8000000A) << -106 << "[Error Code:0x8000000A]";
    QTest::newRow("unmapped keeps pattern") << quint32(0x80000123) << int(0x80000123) << "[Error Code:0x80000123]";
    QTest::newRow("tolerated") << quint32(0x80000004) << int(0x80000004) << "[Error Code:0x80000004]";
}

void tst_YVSInterface::sdkCodes()
{
    QFETCH(quint32, sdk);
    QFETCH(int, suite);
    QFETCH(QString, codeText);
    const int mapped = SDKCode2YVSCode(int(sdk));
    QCOMPARE(mapped, suite);
    QVERIFY(mapped <= 0);
    // -106 alone cannot tell 0x80000007 from 0x80000008, yet the text shows the right one.
    // GenerateSDKCode() thus depends on the conversion made just before it, and the order of these
    // calls matters.
    QCOMPARE(GenerateSDKCode(mapped), codeText);
    // This code did not come from the conversion, so its own pattern is shown: -30 is 0xFFFFFFE2.
    QCOMPARE(GenerateSDKCode(-30), QString("[Error Code:0xFFFFFFE2]"));
}

// The same int is written in two ways, as an unsigned pattern and as a sign with a magnitude. For
// 0x80000002 the magnitude is 0x100000000 - 0x80000002, or 7ffffffe.
void tst_YVSInterface::codeLogTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("signedHex");
    QTest::newRow("success") << 0 << "0" << "0";
    QTest::newRow("device busy") << int(0x80000002u) << "80000002" << "-7ffffffe";
    QTest::newRow("node not found") << int(0x80000100u) << "80000100" << "-7fffff00";
    QTest::newRow("not grabbing") << YVSErrorCode::NotGrabbing << "ffffffef" << "-11";
    QTest::newRow("network error") << YVSErrorCode::NetworkError << "ffffff96" << "-6a";
    // The magnitude of the lowest int does not fit in an int, so it cannot be formed by negating
    // the code in that type.
    QTest::newRow("lowest int") << int(0x80000000u) << "80000000" << "-80000000";
    QTest::newRow("positive") << 0x1a << "1a" << "1a";
}

void tst_YVSInterface::codeLogTexts()
{
    QFETCH(int, code);
    QFETCH(QString, hex);
    QFETCH(QString, signedHex);
    // Log lines print a code as its 32-bit pattern; never "0x-11".
    QCOMPARE(YVSErrorCode::hex(code), hex);
    // Without a second argument the base is 16; the next line asks for base 10.
    QCOMPARE(YVSErrorCode::signedText(code), signedHex);
    QCOMPARE(YVSErrorCode::signedText(code, 10), QString::number(code));
}

void tst_YVSInterface::filtersAndTools()
{
    QVERIFY(!isNeutralVision());
    QCOMPARE(vendorFilterState(), 0);
    setVendorFilterState(7); // a getter returns what was stored, also out of range
    QCOMPARE(vendorFilterState(), 7);
    setModelFilterState(2);
    setModelFilterExclude("A;B");
    QCOMPARE(modelFilterState(), 2);
    QCOMPARE(modelFilterExclude(), QString("A;B"));
    QCOMPARE(modelFilterInclude(), QString());

    QCOMPARE(toolsSupportNum(), 32u);
    // The variable is read at each call: 32 was already returned once, and the new value still
    // takes effect.
    qputenv("TQLV_TOOLS_SUPPORT_NUM", "4");
    QCOMPARE(toolsSupportNum(), 4u);
    qunsetenv("TQLV_TOOLS_SUPPORT_NUM");
}

void tst_YVSInterface::fileDialogs()
{
    qputenv("UTILKIT_NONINTERACTIVE", "1");
    // With no answer queued and no handler set, the call returns as if the user had cancelled.
    // This program has no GUI application, so a real dialog must not open.
    QCOMPARE(getOpenFileName(nullptr, "Open", QString(), "*.ycfg"), QString());

    setFileDialogDefaultPath("/home/user/Desktop");
    Test::pushFileAnswer("/tmp/a.ycfg");
    QCOMPARE(getOpenFileName(nullptr, "Open", QString(), "*.ycfg"), QString("/tmp/a.ycfg"));
    // The handler builds its answer from the request, which shows that the folder and the
    // suggested name arrive as passed.
    Test::setFileDialogHandler([](const Test::FileRequest& r) { return r.dir + "/" + r.defaultName; });
    QCOMPARE(getSaveFileName(nullptr, "Save", "/out", "x.csv", "*.csv"), QString("/out/x.csv"));
    const QList<Test::FileRequest> log = Test::fileDialogLog();
    // The unanswered first call is logged as well, so the queued answer is entry 1 and the save is
    // entry 2.
    QCOMPARE(log.size(), 3);
    // The call passed an empty folder, and the default path took its place in the request.
    QCOMPARE(log.at(1).dir, QString("/home/user/Desktop"));
    QVERIFY(log.at(2).save);
    setFileDialogDefaultPath(QString());
    qunsetenv("UTILKIT_NONINTERACTIVE");
}

void tst_YVSInterface::dirPermission()
{
    const QString dir = userDataPath();
    QVERIFY(testDirPermission(dir, false));
    // With true as the second argument the last part is a file name and its folder is what gets
    // tested. The file need not exist, but a missing folder fails, as the lines below show.
    QVERIFY(testDirPermission(dir + "/image.bmp", true));
    QVERIFY(!testDirPermission(QString(), false));
    QVERIFY(!testDirPermission(dir + "/missing", false));
    QVERIFY(!testDirPermission(dir + "/missing/image.bmp", true));
    // Testing for permission must leave nothing behind, not even a hidden file.
    QVERIFY(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    QVERIFY(isSupportDir(dir));
    QVERIFY(!isSupportDir("/proc"));
    if (::geteuid() != 0) { // root writes anywhere
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
        QVERIFY(!testDirPermission(dir, false));
        // The write permission is given back so that the temporary folder can be cleaned up.
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

void tst_YVSInterface::memoryTexts()
{
    QTemporaryDir proc;
    QFile f(proc.path() + "/meminfo");
    QVERIFY(f.open(QIODevice::WriteOnly));
    // 16252928 kB divided by 1024 is 15872 MB, and 8126464 kB is 7936 MB. MemFree is far smaller,
    // so using it in place of MemAvailable would show at once.
    f.write("MemTotal:       16252928 kB\nMemFree:  100 kB\nMemAvailable:    8126464 kB\n");
    f.close();
    Test::setProcRoot(proc.path());
    QCOMPARE(totalMmeory(), QString("15872 MB"));
    QCOMPARE(availbleMmeory(), QString("7936 MB"));
    Test::setProcRoot(QString());
    // The real host: an integer count before the unit.
    const QString real = totalMmeory();
    QVERIFY(real.endsWith(" MB"));
    // chopped(3) takes off the space and the unit; text that is no whole number would convert to 0
    // and fail.
    QVERIFY(real.chopped(3).toLongLong() > 0);
    Test::setFact("cpu", "Test CPU");
    QCOMPARE(cpu(), QString("Test CPU"));
    QCOMPARE(systemName(), int(YVS_SYSTEM_NAME_LINUX));

    // Display controllers only (PCI class 0x03), in bus order.
    QTemporaryDir sys;
    // Builds one device of a made-up sysfs tree: a folder named after the slot, with the files
    // class, vendor and device, each ending in a line break that the reader has to trim.
    auto addPci = [&](const QString& slot, const QByteArray& cls, const QByteArray& vendor, const QByteArray& device) {
        const QString dir = sys.path() + "/bus/pci/devices/" + slot;
        QDir().mkpath(dir);
        for (const auto& kv : {qMakePair(QString("class"), cls), qMakePair(QString("vendor"), vendor),
                 qMakePair(QString("device"), device)}) {
            QFile f(dir + "/" + kv.first);
            f.open(QIODevice::WriteOnly);
            f.write(kv.second + "\n");
        }
    };
    Test::setSysRoot(sys.path());
    // With no device in the tree yet, the result is a fixed word and not an empty string.
    QCOMPARE(graphicsChips(), QString("Unknown"));
    addPci("0000:00:02.0", "0x030000", "0xfff1", "0x0001");
    // Class 0x02 is no display controller, so this one must be missing from the result although it
    // sits between the two that count. The last device has the subclass 02 and still counts, as
    // the leading 03 decides.
    addPci("0000:00:03.0", "0x020000", "0xfff1", "0x0002");
    addPci("0000:01:00.0", "0x030200", "0xfff2", "0x0003");
    QCOMPARE(graphicsChips(), QString("PCI fff1:0001; PCI fff2:0003"));
}

QTEST_GUILESS_MAIN(tst_YVSInterface)
#include "tst_YVSInterface.moc"
