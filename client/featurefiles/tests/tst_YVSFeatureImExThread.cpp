// Feature stream export, check and import against the virtual camera opened
// through the camera task registry, with tables from its own document.
#include "NetnsProcess.h"
#include "FeatureCamera.h"
#include "FeatureNodeAccess.h"
#include "FeatureStreamFile.h"
#include "TestRoot.h"
#include "YVSFeatureImExThread.h"
#include "YVSInterface.h"

#include <QRegularExpression>
#include <QTest>
#include <QRegularExpressionMatch>

// Each test runs jobs on the one virtual camera and then looks at the stream text, the worker's
// diffMap(), checkCode() and failedFeatures(), or the camera itself. Of the job types used here, 4
// exports to a path, 5 imports from a path and 9 checks one, while 7 imports and 8 checks the text
// handed over directly. Camera values outlast a test, so init() resets Gain and GainAuto.
class tst_YVSFeatureImExThread : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    FeatureCamera m_camera;

    QString path(const QString& name) const { return m_root.filePath(name); }
    // Exports the camera into a fresh file and returns its text.
    QString exportText(const QString& name = QStringLiteral("cam.yfs"))
    {
        // A failed job gives a null text, so a test that looks for absent names has to check for
        // an empty text first; otherwise it would pass on nothing.
        YVSFeatureImExThread thread(m_camera.id());
        if (!m_camera.run(thread, 4, path(name)))
            return QString();
        return fileText(path(name));
    }
    // The Value text of a simple feature block, or a null text.
    static QString valueOf(const QString& text, const QString& name)
    {
        // The three lines must follow one another directly, with "\r\n" between them, so a changed
        // layout gives a null text just as a missing feature does. The name is escaped because it
        // goes into a pattern.
        const QRegularExpression block(
            QStringLiteral("<Name>%1</Name>\r\n<Type>[A-Za-z]+</Type>\r\n<Value>([^<]*)</Value>")
                .arg(QRegularExpression::escape(name)));
        const QRegularExpressionMatch m = block.match(text);
        return m.hasMatch() ? m.captured(1) : QString();
    }
    // Names of the features a check lists, without register variables.
    static QStringList diffNames(YVSFeatureImExThread& thread)
    {
        QStringList names;
        // A register's label carries its selector values in brackets:
        // "BalanceRatio[BalanceRatioSelectorReg:1]" becomes "BalanceRatio". A feature with several
        // differing registers is therefore named once for each.
        for (const QList<FeatureDiffEntry>& list : *thread.diffMap())
            for (const FeatureDiffEntry& entry : list)
                names << entry.strLabel.section(QLatin1Char('['), 0, 0);
        return names;
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void exportWritesTheStreamFormat();
    void exportLeavesOutIdentityNetworkAndCommands();
    void exportDumpsSelectedFeaturesInGigEByteOrder();
    void registerBlockIsListedInHexAndRestored();
    void everyColourMatrixValueIsSavedAndRestored();
    void exportThenCheckFindsOnlySelfChangingValues();
    void changedGainIsListedAndRestored();
    void checkCodes_data();
    void checkCodes();
    void valueThatSticksOnTheSecondPass();
    void refusedValuesFailTheImportAndAreNamed();
    void damagedFileWritesNothing();
    void identityAndNetworkFeaturesAreNeverWritten();
    void craftedRegisterBlocksAreRefused_data();
    void craftedRegisterBlocksAreRefused();
};

void tst_YVSFeatureImExThread::initTestCase()
{
    QVERIFY(m_root.isValid());
    QVERIFY2(m_camera.open(1), "the virtual camera does not open through the registry");
}

void tst_YVSFeatureImExThread::cleanupTestCase()
{
    m_camera.close();
}

void tst_YVSFeatureImExThread::init()
{
    // Tests count on both values: the export has to say 0 and 12.500000, and
    // damagedFileWritesNothing() looks for that very Value line. 12.5 is exact as a float, so it
    // can be compared without a tolerance.
    QVERIFY(m_camera.task()->GetNodeAccess().setEnum(QStringLiteral("GainAuto"), 0));
    QVERIFY(m_camera.task()->GetNodeAccess().setFloat(QStringLiteral("Gain"), 12.5f));
}

void tst_YVSFeatureImExThread::exportWritesTheStreamFormat()
{
    const QString text = exportText();
    QVERIFY(!text.isEmpty());
    QString firmware;
    QVERIFY(m_camera.task()->GetNodeAccess().getString(QStringLiteral("DeviceFirmwareVersion"), &firmware));
    const QString head = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                        "<FeaturesFile version=\"%1\">\r\n"
                                        "<DeviceFirmwareVersion>%2</DeviceFirmwareVersion>\r\n"
                                        "<DeviceModelName>TQ-VC5000</DeviceModelName>\r\n"
                                        "<BoardDeviceType>%3</BoardDeviceType>\r\n"
                                        "<Features>\r\n")
                             .arg(YVSInterface::softwareVersion(), firmware)
                             .arg(m_camera.getInt("BoardDeviceType"));
    QVERIFY2(text.startsWith(head), qPrintable(text.left(400)));
    QVERIFY(text.endsWith(QStringLiteral("</Features>\r\n</FeaturesFile>")));
    // Every line but the last ends in "\r\n".
    QCOMPARE(text.count(QLatin1Char('\n')), text.count(QStringLiteral("\r\n")));
    QCOMPARE(text.split(QStringLiteral("\r\n")).last(), QStringLiteral("</FeaturesFile>"));

    QCOMPARE(valueOf(text, QStringLiteral("Gain")), QStringLiteral("12.500000"));
    // Enumerations by their value, not their entry name.
    QCOMPARE(valueOf(text, QStringLiteral("GainAuto")), QStringLiteral("0"));
    QCOMPARE(valueOf(text, QStringLiteral("PixelFormat")), QString::number(m_camera.getEnum("PixelFormat")));
    QVERIFY(text.contains(QStringLiteral("<Type>Float</Type>")));
    FeatureStreamFile stream;
    QVERIFY(stream.read(text));
    QVERIFY(!stream.features().isNull());
}

void tst_YVSFeatureImExThread::exportLeavesOutIdentityNetworkAndCommands()
{
    const QString text = exportText();
    QVERIFY(!text.isEmpty());
    // Both forms of a feature are searched, Name element and name attribute. The bare name would
    // not do: DeviceFirmwareVersion also stands in the header as an element of its own.
    for (const char* name : {"DeviceUserID", "DeviceSerialNumber", "DeviceFirmwareVersion", "UserSetSelector",
             "UserSetDefault", "BoardDeviceType", "GevCurrentIPAddress", "GevSCDA", "GevPersistentSubnetMask",
             "LUTValueAll", "DeviceReset", "AcquisitionStart", "TriggerSoftware", "GevMACAddress"}) {
        const QString n = QString::fromLatin1(name);
        QVERIFY2(!text.contains(QStringLiteral("<Name>%1</Name>").arg(n))
                && !text.contains(QStringLiteral("name=\"%1\"").arg(n)),
            name);
    }
}

void tst_YVSFeatureImExThread::exportDumpsSelectedFeaturesInGigEByteOrder()
{
    // BalanceRatio hangs on BalanceRatioSelector; its register is read raw, big-endian.
    QVERIFY(m_camera.task()->GetNodeAccess().setEnum(QStringLiteral("BalanceRatioSelector"), 1));
    // Written through the selector, so it must come second: with the selector at 1 the value lands
    // at 0x1110 + 4, which is 4372.
    QVERIFY(m_camera.task()->GetNodeAccess().setInteger(QStringLiteral("BalanceRatio"), 1234));
    const QString text = exportText();
    // One instance per channel, whichever the selector holds now.
    const QRegularExpression block(
        QStringLiteral("<ComplexFeature name=\"BalanceRatio\" len=\"4\" reg=\"BalanceRatioReg\">\r\n"
                       "<RegValue address=\"4368\" variables=\"\\[BalanceRatioSelectorReg:0\\]\">\\d+</RegValue>\r\n"
                       "<RegValue address=\"(\\d+)\" "
                       "variables=\"\\[BalanceRatioSelectorReg:1\\]\">(\\d+)</RegValue>\r\n"
                       "<RegValue address=\"4376\" variables=\"\\[BalanceRatioSelectorReg:2\\]\">\\d+</RegValue>\r\n"
                       "</ComplexFeature>\r\n"));
    const QRegularExpressionMatch m = block.match(text);
    QVERIFY2(m.hasMatch(), qPrintable(text.mid(text.indexOf(QStringLiteral("BalanceRatio")) - 20, 400)));
    QCOMPARE(m.captured(1).toLongLong(), qint64(0x1110 + 4));
    // In the wrong byte order 1234, or 0x000004D2, would read as 0xD2040000, which is 3523477504.
    QCOMPARE(m.captured(2), QStringLiteral("1234"));
    // A feature saved by its registers must not appear as a simple block too, which would hold
    // just the channel selected at that moment.
    QVERIFY(!text.contains(QStringLiteral("<Name>BalanceRatio</Name>")));
}

void tst_YVSFeatureImExThread::registerBlockIsListedInHexAndRestored()
{
    QVERIFY(m_camera.task()->GetNodeAccess().setEnum(QStringLiteral("BalanceRatioSelector"), 1));
    QVERIFY(m_camera.task()->GetNodeAccess().setInteger(QStringLiteral("BalanceRatio"), 1234));
    const QString file = path(QStringLiteral("ratio.yfs"));
    YVSFeatureImExThread thread(m_camera.id());
    QVERIFY(m_camera.run(thread, 4, file));
    // Reaches channel 1 only while the selector still holds 1, so the listing below also depends
    // on the export leaving the selector as it found it. The same goes for getInt() after the
    // import.
    QVERIFY(m_camera.task()->GetNodeAccess().setInteger(QStringLiteral("BalanceRatio"), 99));

    QVERIFY(m_camera.run(thread, 9, file));
    bool listed = false;
    for (const QList<FeatureDiffEntry>& list : *thread.diffMap())
        for (const FeatureDiffEntry& entry : list)
            if (entry.strLabel == QLatin1String("BalanceRatio[BalanceRatioSelectorReg:1]")) {
                listed = true;
                // The stream keeps register values in decimal, but the list shows both sides as
                // hex, so the expected texts go through the same conversion.
                QCOMPARE(entry.strFileValue, YVSInterface::Int2HexNumberQString(1234));
                QCOMPARE(entry.strCameraValue, YVSInterface::Int2HexNumberQString(99));
            }
    QVERIFY(listed);
    QVERIFY(m_camera.run(thread, 5, file));
    QCOMPARE(m_camera.getInt("BalanceRatio"), int64_t(1234));
}

void tst_YVSFeatureImExThread::everyColourMatrixValueIsSavedAndRestored()
{
    // Nine coefficients behind one selector, each in a register of its own and
    // shown through a converter; each is exact in thousandths and as a float.
    const float matrix[9] = {1.25f, 0.5f, 0.125f, 0.375f, 1.5f, 0.25f, 0.625f, 1.75f, 3.875f};
    const QString selector = QStringLiteral("ColorTransformationValueSelector");
    const QString value = QStringLiteral("ColorTransformationValue");
    FeatureNodeAccess& access = m_camera.task()->GetNodeAccess();
    // The selector has to move first, since the value goes to the register it points at. The nine
    // values all differ, so a coefficient saved or restored in another's place would show.
    for (uint i = 0; i < 9; ++i)
        QVERIFY(access.setEnum(selector, i) && access.setFloat(value, matrix[i]));
    QVERIFY(access.setEnum(selector, 0));

    const QString file = path(QStringLiteral("matrix.yfs"));
    YVSFeatureImExThread thread(m_camera.id());
    QVERIFY(m_camera.run(thread, 4, file));
    const QString text = fileText(file);
    const QString begin = QStringLiteral(
        "<ComplexFeature name=\"ColorTransformationValue\" len=\"4\" reg=\"ColorTransformationValueReg\">\r\n");
    const int at = text.indexOf(begin);
    QVERIFY2(at >= 0, qPrintable(text.mid(text.indexOf(value) - 20, 300)));
    // Cuts out what stands between the opening line and the next closing tag, so the comparison
    // covers each register line in order and leaves no room for an extra one.
    const QString block = text.mid(at + begin.size(), text.indexOf(QStringLiteral("</ComplexFeature>"), at) - at
        - begin.size());
    QString expected;
    // For i = 2 the register is at 0x1170 + 8, which is 4472, under selector value 2; it holds
    // 125, and 125/1000 is the shown value 0.125000.
    for (int i = 0; i < 9; ++i)
        expected += QStringLiteral("<RegValue address=\"%1\" variables=\"[ColorTransformationValueSelectorReg:%2]\" "
                                   "to=\"%3\" from=\"TO/1000\">%4</RegValue>\r\n")
                        .arg(0x1170 + 4 * i)
                        .arg(i)
                        .arg(qRound(matrix[i] * 1000))
                        .arg(QString::number(double(matrix[i]), 'f', 6));
    QCOMPARE(block, expected);
    QVERIFY(!text.contains(QStringLiteral("<Name>ColorTransformationValue</Name>")));

    // Zeroes the camera so that the check has nine differences, and leaves the selector at 8. It
    // was 0 at the export, so the comparison after the import also shows that the selector is
    // restored.
    for (uint i = 0; i < 9; ++i)
        QVERIFY(access.setEnum(selector, i) && access.setFloat(value, 0.0f));
    QVERIFY(m_camera.run(thread, 9, file));
    QStringList listed;
    QStringList expectedLabels;
    for (const FeatureDiffEntry& entry : thread.diffMap()->value(QStringLiteral("ColorTransformationControl")))
        if (entry.strLabel.startsWith(value + QLatin1Char('['))) {
            // Added before the compares, so size() - 1 is the index of this entry: the first one
            // is held against matrix[0], and entries out of order fail.
            listed << entry.strLabel;
            QCOMPARE(entry.strFileValue, QString::number(double(matrix[listed.size() - 1]), 'f', 6));
            QCOMPARE(entry.strCameraValue, QStringLiteral("0.000000"));
        }
    for (int i = 0; i < 9; ++i)
        expectedLabels << QStringLiteral("ColorTransformationValue[ColorTransformationValueSelectorReg:%1]").arg(i);
    QCOMPARE(listed, expectedLabels);
    QVERIFY(m_camera.run(thread, 5, file));
    QCOMPARE(m_camera.getEnum("ColorTransformationValueSelector"), 0u);
    for (uint i = 0; i < 9; ++i) {
        QVERIFY(access.setEnum(selector, i));
        // An exact compare works because the values are multiples of 1/8: 0.625 is held as the
        // whole number 625 and comes back as the same float.
        QCOMPARE(m_camera.getFloat("ColorTransformationValue"), matrix[i]);
    }
    QVERIFY(access.setEnum(selector, 0));
}

void tst_YVSFeatureImExThread::exportThenCheckFindsOnlySelfChangingValues()
{
    const QString file = path(QStringLiteral("round.yfs"));
    YVSFeatureImExThread thread(m_camera.id());
    QVERIFY(m_camera.run(thread, 4, file));
    QVERIFY(m_camera.run(thread, 9, file));
    QCOMPARE(thread.checkCode(), 0u);
    // Nothing was set between export and check, so a difference can only come from a value the
    // camera changes itself. Such a value must be read-only, since a writable one has to read the
    // same as in the file.
    for (const QString& name : diffNames(thread))
        QVERIFY2(m_camera.task()->GetNodeAccess().accessMode(name) == YV_AM_RO, qPrintable(name));
}

void tst_YVSFeatureImExThread::changedGainIsListedAndRestored()
{
    const QString file = path(QStringLiteral("gain.yfs"));
    YVSFeatureImExThread thread(m_camera.id());
    QVERIFY(m_camera.run(thread, 4, file));
    QVERIFY(m_camera.task()->GetNodeAccess().setFloat(QStringLiteral("Gain"), 3.0f));

    QVERIFY(m_camera.run(thread, 9, file));
    const QList<FeatureDiffEntry> analog = thread.diffMap()->value(QStringLiteral("AnalogControl"));
    bool listed = false;
    for (const FeatureDiffEntry& entry : analog)
        if (entry.strLabel == QLatin1String("Gain")) {
            listed = true;
            QCOMPARE(entry.strFileValue, QStringLiteral("12.500000"));
            QCOMPARE(entry.strCameraValue, QStringLiteral("3.000000"));
        }
    QVERIFY(listed);

    // setThreadType() answers whether a job is still running, so false means the worker has taken
    // the new type.
    QVERIFY(!thread.setThreadType(5));
    QVERIFY(m_camera.run(thread, 5, file));
    QCOMPARE(m_camera.getFloat("Gain"), 12.5f);
    QVERIFY(thread.failedFeatures().isEmpty());
}

void tst_YVSFeatureImExThread::checkCodes_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("replaceAll");
    QTest::addColumn<uint>("code");
    QTest::addColumn<bool>("result");
    // Starts with the blank before the attribute, so taking it out leaves a plain FeaturesFile tag
    // that is still well formed.
    const QString version = QStringLiteral(" version=\"%1\"").arg(YVSInterface::softwareVersion());
    QTest::newRow("empty text") << QString() << QString() << true << 0xE0000001u << false;
    QTest::newRow("malformed") << QStringLiteral("</Features>") << QStringLiteral("</Feat") << false << 0xE0000001u
                               << false;
    // With replaceAll both the start and the end tag are renamed, so the text still parses and
    // only the Features element is gone. FeaturesFile is not touched, because the searched text
    // ends in the closing bracket.
    QTest::newRow("no Features") << QStringLiteral("Features>") << QStringLiteral("Things>") << true << 0xE0000002u
                                 << false;
    // A missing and a differing version share the code 0xE0000003, but only the missing one fails
    // the check; a differing one is reported while the check still succeeds.
    QTest::newRow("version missing") << version << QString() << false << 0xE0000003u << false;
    QTest::newRow("version differs") << version << QStringLiteral(" version=\"0.9.0.0\"") << false << 0xE0000003u
                                     << true;
    QTest::newRow("model differs") << QStringLiteral("TQ-VC5000") << QStringLiteral("TQ-VC9000") << false << 0xE0000004u
                                   << false;
    QTest::newRow("firmware differs") << QStringLiteral("<DeviceFirmwareVersion>")
                                      << QStringLiteral("<DeviceFirmwareVersion>X") << false << 0xE0000004u << false;
    QTest::newRow("board differs") << QStringLiteral("<BoardDeviceType>") << QStringLiteral("<BoardDeviceType>9")
                                   << false << 0xE0000004u << false;
    // Wrapped in another element, the line no longer stands directly in the header and counts as
    // absent; absent means not compared, so the code stays 0.
    QTest::newRow("no board line is no test")
        << QStringLiteral("<BoardDeviceType>") << QStringLiteral("<Ignored><BoardDeviceType>") << false << 0u << true;
}

void tst_YVSFeatureImExThread::checkCodes()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, replaceAll);
    QFETCH(uint, code);
    QFETCH(bool, result);
    QString text = exportText();
    QVERIFY(!text.isEmpty());
    if (from.isEmpty()) {
        text.clear();
    } else if (replaceAll) {
        text.replace(QStringLiteral("<") + from, QStringLiteral("<") + to);
        text.replace(QStringLiteral("</") + from, QStringLiteral("</") + to);
    } else {
        // Only the first match is changed, which for the version, model, firmware and board rows
        // is the one in the header.
        const int at = text.indexOf(from);
        QVERIFY(at >= 0);
        text.replace(at, from.size(), to);
        // Closes the element that the replacement opened; without it the text would be malformed
        // and give 0xE0000001 instead of 0.
        if (QTest::currentDataTag() == QLatin1String("no board line is no test"))
            text.replace(QStringLiteral("</BoardDeviceType>"), QStringLiteral("</BoardDeviceType></Ignored>"));
    }
    YVSFeatureImExThread thread(m_camera.id());
    QCOMPARE(m_camera.run(thread, 8, text), result);
    QCOMPARE(thread.checkCode(), code);
}

void tst_YVSFeatureImExThread::valueThatSticksOnTheSecondPass()
{
    // StrobeEnable is locked while the line is an input; LineMode comes in a later part.
    QVERIFY(m_camera.task()->GetNodeAccess().setEnum(QStringLiteral("LineMode"), 0));
    // Starts as true so that the read has to change it; a read that left it alone would fail the
    // check below.
    bool strobe = true;
    QVERIFY(m_camera.task()->GetNodeAccess().getBool(QStringLiteral("StrobeEnable"), &strobe));
    QVERIFY(!strobe);
    // StrobeEnable comes before LineMode, so it is refused the first time. LineMode 1 then unlocks
    // it, and only a further pass over the values can make it stick.
    const QString text = FeatureStreamFile::header(YVSInterface::softwareVersion(), QString(), QString(), false, 0)
        + FeatureStreamFile::featureBlock(
            QStringLiteral("StrobeEnable"), QStringLiteral("Boolean"), QStringLiteral("1"))
        + FeatureStreamFile::featureBlock(
            QStringLiteral("LineMode"), QStringLiteral("Enumeration"), QStringLiteral("1"))
        + FeatureStreamFile::footer();
    YVSFeatureImExThread thread(m_camera.id());
    QVERIFY(m_camera.run(thread, 7, text));
    QCOMPARE(m_camera.getEnum("LineMode"), 1u);
    QVERIFY(m_camera.task()->GetNodeAccess().getBool(QStringLiteral("StrobeEnable"), &strobe));
    QVERIFY(strobe);
    // Undone in this order because the strobe is locked again as soon as LineMode is back at 0.
    QVERIFY(m_camera.task()->GetNodeAccess().setBool(QStringLiteral("StrobeEnable"), false));
    QVERIFY(m_camera.task()->GetNodeAccess().setEnum(QStringLiteral("LineMode"), 0));
}

void tst_YVSFeatureImExThread::refusedValuesFailTheImportAndAreNamed()
{
    QString text = exportText();
    // 12 is the length of the searched line, ten characters and a "\r\n", so the new blocks become
    // the first ones in Features, ahead of the camera's own values for the same names.
    const int at = text.indexOf(QStringLiteral("<Features>\r\n")) + 12;
    // Out of the node's range (a code the walk tolerates, but the value never sticks), and no number at all.
    text.insert(at,
        FeatureStreamFile::featureBlock(QStringLiteral("Gain"), QStringLiteral("Float"), QStringLiteral("999.000000"))
            + FeatureStreamFile::featureBlock(
                QStringLiteral("GainAuto"), QStringLiteral("Enumeration"), QStringLiteral("one")));
    YVSFeatureImExThread thread(m_camera.id());
    QVERIFY(!m_camera.run(thread, 7, text));
    QCOMPARE(thread.checkCode(), 0xE0000005u);
    // The order counts too: GainAuto is named first although its block stands second.
    QCOMPARE(thread.failedFeatures(), (QStringList{QStringLiteral("GainAuto"), QStringLiteral("Gain")}));
    QCOMPARE(m_camera.getEnum("GainAuto"), 0u);
    QCOMPARE(m_camera.getFloat("Gain"), 12.5f);
}

void tst_YVSFeatureImExThread::damagedFileWritesNothing()
{
    const QString file = path(QStringLiteral("damaged.yfs"));
    YVSFeatureImExThread thread(m_camera.id());
    QVERIFY(m_camera.run(thread, 4, file));
    QString text = fileText(file);
    text.replace(QStringLiteral("<Value>12.500000</Value>"), QStringLiteral("<Value>12.500000</Valu"));
    QVERIFY(writeFile(file, text.toUtf8()));
    // Set away from the file's 12.5, since an unchanged Gain would look the same whether the
    // import wrote it or not.
    QVERIFY(m_camera.task()->GetNodeAccess().setFloat(QStringLiteral("Gain"), 3.0f));
    QVERIFY(!m_camera.run(thread, 5, file));
    QCOMPARE(thread.checkCode(), 0xE0000001u);
    QCOMPARE(m_camera.getFloat("Gain"), 3.0f);
}

void tst_YVSFeatureImExThread::identityAndNetworkFeaturesAreNeverWritten()
{
    QString userId;
    QVERIFY(m_camera.task()->GetNodeAccess().getString(QStringLiteral("DeviceUserID"), &userId));
    const qint64 address = m_camera.getInt("GevCurrentIPAddress");
    QString firmware;
    QVERIFY(m_camera.task()->GetNodeAccess().getString(QStringLiteral("DeviceFirmwareVersion"), &firmware));
    // The first two values are built to differ from the camera's, by an added X and by one, so
    // leaving them out of the list cannot be put down to equal values.
    const QString text
        = FeatureStreamFile::header(YVSInterface::softwareVersion(), firmware, QStringLiteral("TQ-VC5000"), false, 0)
        + FeatureStreamFile::featureBlock(
            QStringLiteral("DeviceUserID"), QStringLiteral("StringReg"), userId + QStringLiteral("X"))
        + FeatureStreamFile::featureBlock(
            QStringLiteral("GevCurrentIPAddress"), QStringLiteral("Integer"), QString::number(address + 1))
        + FeatureStreamFile::featureBlock(
            QStringLiteral("AcquisitionLineRate"), QStringLiteral("Integer"), QStringLiteral("1234"))
        + FeatureStreamFile::footer();
    YVSFeatureImExThread thread(m_camera.id());
    QVERIFY(m_camera.run(thread, 8, text));
    QVERIFY(diffNames(thread).isEmpty());
    // The import still succeeds: skipped features are not counted as failed ones.
    QVERIFY(m_camera.run(thread, 7, text));
    QString after;
    QVERIFY(m_camera.task()->GetNodeAccess().getString(QStringLiteral("DeviceUserID"), &after));
    QCOMPARE(after, userId);
    QCOMPARE(m_camera.getInt("GevCurrentIPAddress"), address);
}

void tst_YVSFeatureImExThread::craftedRegisterBlocksAreRefused_data()
{
    QTest::addColumn<QString>("block");
    // Gain's register sits at 0x110 (272): no value of BalanceRatio's selector leads there.
    QTest::newRow("another register's address")
        << "<ComplexFeature name=\"BalanceRatio\" len=\"4\" reg=\"BalanceRatioReg\">\r\n"
           "<RegValue address=\"272\" variables=\"\">7</RegValue>\r\n</ComplexFeature>\r\n";
    // Here address and reg agree with each other, both being Gain's, but not with the feature that
    // names them.
    QTest::newRow("reg not the feature's")
        << "<ComplexFeature name=\"BalanceRatio\" len=\"4\" reg=\"GainReg\">\r\n"
           "<RegValue address=\"272\" variables=\"\">7</RegValue>\r\n</ComplexFeature>\r\n";
    // The address is right, but eight bytes from 4368 would run on over 4372, the register of the
    // next channel.
    QTest::newRow("length not the register's")
        << "<ComplexFeature name=\"BalanceRatio\" len=\"8\" reg=\"BalanceRatioReg\">\r\n"
           "<RegValue address=\"4368\" variables=\"\">7,7</RegValue>\r\n</ComplexFeature>\r\n";
}

void tst_YVSFeatureImExThread::craftedRegisterBlocksAreRefused()
{
    QFETCH(QString, block);
    int64_t gainAddress = 0x110;
    int64_t ratioAddress = 0x1110;
    quint32 gainBefore = 0;
    quint32 ratioBefore = 0;
    QVERIFY(m_camera.task()->GetNodeAccess().readMemory(gainAddress, &gainBefore, 4));
    QVERIFY(m_camera.task()->GetNodeAccess().readMemory(ratioAddress, &ratioBefore, 4));
    const QString text = FeatureStreamFile::header(YVSInterface::softwareVersion(), QString(), QString(), false, 0)
        + block + FeatureStreamFile::footer();
    YVSFeatureImExThread thread(m_camera.id());
    // A refused block does not fail this import, so the result alone says nothing and the two
    // registers have to be read again.
    QVERIFY(m_camera.run(thread, 7, text));
    quint32 gainAfter = 0;
    quint32 ratioAfter = 0;
    QVERIFY(m_camera.task()->GetNodeAccess().readMemory(gainAddress, &gainAfter, 4));
    QVERIFY(m_camera.task()->GetNodeAccess().readMemory(ratioAddress, &ratioAfter, 4));
    QCOMPARE(gainAfter, gainBefore);
    QCOMPARE(ratioAfter, ratioBefore);
}

NETNS_TEST_MAIN(tst_YVSFeatureImExThread)
#include "tst_YVSFeatureImExThread.moc"
