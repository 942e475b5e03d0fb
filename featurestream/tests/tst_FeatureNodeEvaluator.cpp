// Register addresses, integer values and formulas worked out from a small fixture
// document over a camera held in maps, and the export of what they describe.
#include "FeatureNodeEvaluator.h"
#include "FeatureStreamEngine.h"
#include "FeatureStreamFile.h"
#include "MapNodeAccess.h"
#include "TestRoot.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// The selectors carry the names of camera enumerations, whose entries the camera gives.
const char* const kFixture = R"(<RegisterDescription>
  <Category Name="Root"><pFeature>Fix</pFeature></Category>
  <Category Name="Fix">
    <pFeature>BalanceRatioSelector</pFeature><pFeature>GainAuto</pFeature><pFeature>FixSelected</pFeature><pFeature>FixTwo</pFeature><pFeature>FixConverted</pFeature>
    <pFeature>Fix6</pFeature><pFeature>Fix300</pFeature><pFeature>FixOdd</pFeature><pFeature>FixPLength</pFeature>
  </Category>
  <Enumeration Name="BalanceRatioSelector"><pValue>FixSelValue</pValue>
    <pSelected>FixSelected</pSelected><pSelected>FixTwo</pSelected></Enumeration>
  <Enumeration Name="GainAuto"><pValue>FixSel2Value</pValue><pSelected>FixTwo</pSelected></Enumeration>
  <Integer Name="FixSelValue"><Value>0</Value></Integer>
  <Integer Name="FixSel2Value"><Value>0</Value></Integer>
  <IntSwissKnife Name="FixStride"><pVariable Name="S">FixSelValue</pVariable><Formula>S*4</Formula></IntSwissKnife>
  <IntReg Name="FixSelReg"><Address>0x8000</Address><pAddress>FixStride</pAddress><Length>4</Length></IntReg>
  <Integer Name="FixSelected"><pValue>FixSelReg</pValue></Integer>
  <IntSwissKnife Name="FixTwoStride"><pVariable Name="A">FixSelValue</pVariable><pVariable Name="AB">FixSel2Value</pVariable>
    <Formula>A*16+AB*4</Formula></IntSwissKnife>
  <IntReg Name="FixTwoReg"><Address>0x8040</Address><pAddress>FixTwoStride</pAddress><Length>4</Length></IntReg>
  <Integer Name="FixTwo"><pValue>FixTwoReg</pValue></Integer>
  <IntSwissKnife Name="FixBigStride"><pVariable Name="S">FixSelValue</pVariable><Formula>S*3</Formula></IntSwissKnife>
  <IntReg Name="FixBigReg"><Address>0x7FFFFFF1</Address><pAddress>FixBigStride</pAddress><Length>4</Length></IntReg>
  <IntReg Name="FixRawReg"><Address>0x8010</Address><Length>4</Length></IntReg>
  <Converter Name="FixConv"><pVariable Name="R">FixRawReg</pVariable><pVariable Name="TOTAL">FixSelValue</pVariable>
    <FormulaFrom>R*2+TOTAL*0</FormulaFrom>
    <FormulaTo>FROM/2</FormulaTo><pValue>FixRawReg</pValue></Converter>
  <Float Name="FixConverted"><pValue>FixConv</pValue></Float>
  <MaskedIntReg Name="FixLowByte"><Address>0x8020</Address><Length>4</Length><LSB>7</LSB><MSB>0</MSB></MaskedIntReg>
  <MaskedIntReg Name="FixLowByteLsb"><Address>0x8020</Address><Length>4</Length><LSB>0</LSB><MSB>7</MSB></MaskedIntReg>
  <MaskedIntReg Name="FixTopBit"><Address>0x8020</Address><Length>4</Length><Bit>31</Bit></MaskedIntReg>
  <Register Name="Fix6Reg"><Address>0x8030</Address><Length>6</Length></Register>
  <Integer Name="Fix6"><pValue>Fix6Reg</pValue></Integer>
  <Register Name="Fix300Reg"><Address>0x8100</Address><Length>300</Length></Register>
  <Integer Name="Fix300"><pValue>Fix300Reg</pValue></Integer>
  <IntReg Name="FixOddReg"><Address>0x8402</Address><Length>4</Length></IntReg>
  <Integer Name="FixOdd"><pValue>FixOddReg</pValue></Integer>
  <Integer Name="FixLen"><Value>8</Value></Integer>
  <Register Name="FixPLengthReg"><Address>0x8500</Address><pLength>FixLen</pLength></Register>
  <Integer Name="FixPLength"><pValue>FixPLengthReg</pValue></Integer>
</RegisterDescription>)";

} // namespace

// Tests the evaluator in three ways: by lines cut from one export made in initTestCase, by
// evaluators built on the same tables and camera, and by direct calls of static functions. Qt Test
// runs initTestCase first, and the test functions do not refill the tables, the memory or the
// export, so none relies on another. An expected value often rests on both the fixture document
// and the bytes written in initTestCase; change them together.
class tst_FeatureNodeEvaluator : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    MapNodeAccess m_access;
    FeatureTables m_tables;
    QDomDocument m_document;
    QString m_export;

    void writeBytes(qint64 address, const QByteArray& bytes) { m_access.poke(address, bytes); }
    // The RegValue lines of one ComplexFeature block of the export.
    QStringList regValues(const QString& name) const
    {
        // The closing quote in the pattern keeps a name from matching a longer one that starts
        // with it.
        const int begin = m_export.indexOf(QStringLiteral("<ComplexFeature name=\"%1\"").arg(name));
        const int end = m_export.indexOf(QStringLiteral("</ComplexFeature>"), begin);
        // A feature missing from the export gives an empty list, which then fails the caller's
        // comparison or size check.
        if (begin < 0 || end < 0)
            return {};
        QStringList lines = m_export.mid(begin, end - begin).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // Drops the ComplexFeature tag itself. The text starts at that tag, so the list cannot be
        // empty here.
        lines.removeFirst();
        return lines;
    }

private slots:
    void initTestCase();

    void selectorThroughAValueNodeGivesOneLinePerValue();
    void twoSelectorsInOneFormulaVaryTheFirstSlowest();
    void addressesAboveTwoTo24StayExact();
    void converterComputesFromTheRegisterWord();
    void bitFields_data();
    void bitFields();
    void registerLengths_data();
    void registerLengths();
    void unalignedRegisterReadsItsBytesBigEndian();
    void wordByteOrderByTransport_data();
    void wordByteOrderByTransport();
    void substitutesWholeIdentifiers_data();
    void substitutesWholeIdentifiers();
    void skipTest_data();
    void skipTest();
};

void tst_FeatureNodeEvaluator::initTestCase()
{
    QVERIFY(m_root.isValid());
    // The base comes before any bytes are written. With 0x600 bytes the memory reaches 0x85FF,
    // past the last fixture register at 0x8500 to 0x8507, so the writes below do not grow it and
    // untouched registers read as zero. FixBigReg lies far outside; just its address is worked
    // out.
    m_access.memoryBase = 0x8000;
    m_access.memory = QByteArray(0x600, '\0');
    // Three entries for each selector give three lines for FixSelected and 3 * 3 for FixTwo.
    m_access.setEnumEntries(QStringLiteral("BalanceRatioSelector"), 0, {0, 1, 2});
    m_access.setEnumEntries(QStringLiteral("GainAuto"), 0, {0, 1, 2});
    QVERIFY(m_document.setContent(QString::fromUtf8(kFixture)));
    m_tables = FeatureTables::fromDocument(m_document);

    // Big-endian words 10, 11 and 12 at 0x8000, 0x8004 and 0x8008, matching the step of 4 in
    // FixStride.
    for (int i = 0; i < 3; ++i)
        writeBytes(0x8000 + 4 * i, QByteArray::fromHex("000000") + char(10 + i));
    // Word i holds i, so a value tells which address was read: A = 1 and AB = 2 give 16 + 8 = 24,
    // which is word 6. As A steps by 16 and AB adds at most 8, words 3 and 7 are not addressed.
    for (int i = 0; i < 9; ++i)
        writeBytes(0x8040 + 4 * i, QByteArray::fromHex("000000") + char(i));
    writeBytes(0x8010, QByteArray::fromHex("00000015")); // 21
    writeBytes(0x8020, QByteArray::fromHex("800012AB"));
    // Registers longer than one word are expected as little-endian words: 01000000 is 1, and the
    // remaining 0200, filled up with zeros, is 2.
    writeBytes(0x8030, QByteArray::fromHex("010000000200"));
    // FixOdd starts two bytes in, at 01020304. A read from the aligned address 0x8400 would give
    // 0x00000102 instead.
    writeBytes(0x8400, QByteArray::fromHex("0000010203040000"));
    writeBytes(0x8500, QByteArray::fromHex("0500000006000000"));
    QByteArray big(300, '\0');
    // Byte 296 begins word 74, the last of 75, so a read cut short would lose the 7.
    big[296] = 7;
    writeBytes(0x8100, big);

    FeatureStreamEngine engine;
    engine.setTables(m_tables);
    QVERIFY(engine.exportDocument(m_access, true, QStringLiteral("TQ-VC5000"), QStringLiteral("GigE"), &m_export));
}

// FixSelReg adds FixStride to 0x8000, and that formula takes FixSelValue, the node behind
// BalanceRatioSelector, not the enumeration itself. The entries of the selector must therefore
// reach its value node: entry 1 gives 0x8000 + 1 * 4 = 32772, where the word 11 lies.
void tst_FeatureNodeEvaluator::selectorThroughAValueNodeGivesOneLinePerValue()
{
    QVERIFY(m_export.contains(QStringLiteral("<ComplexFeature name=\"FixSelected\" len=\"4\" reg=\"FixSelReg\">")));
    const QStringList expected
        = {QStringLiteral("<RegValue address=\"32768\" variables=\"[FixSelValue:0]\">10</RegValue>"),
            QStringLiteral("<RegValue address=\"32772\" variables=\"[FixSelValue:1]\">11</RegValue>"),
            QStringLiteral("<RegValue address=\"32776\" variables=\"[FixSelValue:2]\">12</RegValue>")};
    QCOMPARE(regValues(QStringLiteral("FixSelected")), expected);
}

void tst_FeatureNodeEvaluator::twoSelectorsInOneFormulaVaryTheFirstSlowest()
{
    const QStringList lines = regValues(QStringLiteral("FixTwo"));
    // Stops the test before the indexed reads below if lines are missing.
    QCOMPARE(lines.size(), 9);
    // "A" would rewrite the "A" in "AB" under a plain text replacement.
    QCOMPARE(lines.at(1),
        QStringLiteral("<RegValue address=\"%1\" variables=\"[FixSelValue:0][FixSel2Value:1]\">1</RegValue>")
            .arg(0x8044));
    // With the first selector slowest, a line's index is 3 * first + second, here 3 * 1 + 2 = 5.
    QCOMPARE(lines.at(5),
        QStringLiteral("<RegValue address=\"%1\" variables=\"[FixSelValue:1][FixSel2Value:2]\">6</RegValue>")
            .arg(0x8040 + 16 + 8));
}

// A float keeps 24 significant bits and would round 0x7FFFFFF1 to 0x80000000. No feature of the
// fixture refers to FixBigReg, so its addresses are asked of an evaluator directly and not looked
// up in the export.
void tst_FeatureNodeEvaluator::addressesAboveTwoTo24StayExact()
{
    FeatureNodeEvaluator evaluator(m_tables.elements, m_tables.selectors, true, &m_access);
    // Comes before the address call: FixBigStride needs values for FixSelValue, and the selector
    // of FixSelected supplies them.
    QVERIFY(evaluator.collectSelectors(QStringLiteral("FixSelected")));
    QList<_FORMULA_RESULT_> addresses;
    QVERIFY(evaluator.getIntRegAddress(m_tables.elements.value(QStringLiteral("FixBigReg")), addresses));
    QCOMPARE(addresses.size(), 3);
    QCOMPARE(addresses.at(0).nValue, qint64(0x7FFFFFF1));
    // The third entry gives S = 2, and S*3 adds 6.
    QCOMPARE(addresses.at(2).nValue, qint64(0x7FFFFFF1) + 6);
    QCOMPARE(addresses.at(2).strVariables, QStringLiteral("[FixSelValue:2]"));
}

void tst_FeatureNodeEvaluator::converterComputesFromTheRegisterWord()
{
    // "TOTAL" holds the letters TO and is a variable of its own.
    const QStringList lines = regValues(QStringLiteral("FixConverted"));
    // The word 21 at 0x8010, decimal 32784, appears as `to`. In the formula TO takes the place of
    // R and 0 that of TOTAL, so 21*2 + 0*0 gives 42, written with six decimals.
    QCOMPARE(lines,
        QStringList{QStringLiteral(
            "<RegValue address=\"32784\" variables=\"\" to=\"21\" from=\"TO*2+0*0\">42.000000</RegValue>")});
}

// The register word is 0x800012AB. Its low byte is 0xAB whichever end of the field is called LSB,
// and bit 31, counted from the least significant, is 1.
void tst_FeatureNodeEvaluator::bitFields_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<qint64>("value");
    QTest::newRow("LSB 7 MSB 0") << "FixLowByte" << qint64(0xAB);
    QTest::newRow("LSB 0 MSB 7") << "FixLowByteLsb" << qint64(0xAB);
    QTest::newRow("Bit 31") << "FixTopBit" << qint64(1);
}

void tst_FeatureNodeEvaluator::bitFields()
{
    QFETCH(QString, node);
    QFETCH(qint64, value);
    FeatureNodeEvaluator evaluator(m_tables.elements, m_tables.selectors, true, &m_access);
    QList<_FORMULA_RESULT_> values;
    QVERIFY(evaluator.getIntValue(m_tables.elements.value(node), values));
    QCOMPARE(values.size(), 1);
    QCOMPARE(values.first().nValue, value);
}

void tst_FeatureNodeEvaluator::registerLengths_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("words");
    // A length that is no multiple of four still yields a last word.
    QTest::newRow("6 bytes, two words as read") << "Fix6"
                                                << "len=\"6\" reg=\"Fix6Reg\""
                                                << "1,2";
    // The register has no Length of its own; the 8 comes from the value of FixLen and makes two
    // words.
    QTest::newRow("pLength") << "FixPLength"
                             << "len=\"8\" reg=\"FixPLengthReg\""
                             << "5,6";
    // 300 bytes are 75 words: 74 zeros and the 7 that initTestCase put in the last one.
    QTest::newRow("300 bytes") << "Fix300"
                               << "len=\"300\" reg=\"Fix300Reg\""
                               << QString(QStringLiteral("0,").repeated(74) + QStringLiteral("7"));
}

void tst_FeatureNodeEvaluator::registerLengths()
{
    QFETCH(QString, name);
    QFETCH(QString, head);
    QFETCH(QString, words);
    QVERIFY(m_export.contains(QStringLiteral("<ComplexFeature name=\"%1\" %2>").arg(name, head)));
    const QStringList lines = regValues(name);
    QCOMPARE(lines.size(), 1);
    // The two quotes that open the pattern close an empty variables attribute, so an unexpected
    // selector value fails the test too.
    QVERIFY2(lines.first().endsWith(QStringLiteral("\"\">%1</RegValue>").arg(words)), qPrintable(lines.first()));
}

// The address 33794 is 0x8402, no multiple of four. The bytes 01 02 03 04 read big-endian are
// 0x01020304 = 16909060; little-endian they would be 67305985.
void tst_FeatureNodeEvaluator::unalignedRegisterReadsItsBytesBigEndian()
{
    QCOMPARE(regValues(QStringLiteral("FixOdd")),
        QStringList{QStringLiteral("<RegValue address=\"33794\" variables=\"\">16909060</RegValue>")});
}

// The bytes 00 00 01 02 are 258 when read big-endian and 0x02010000 = 33619968 as a little-endian
// word. Eight bytes keep the little-endian reading on GigE Vision as well.
void tst_FeatureNodeEvaluator::wordByteOrderByTransport_data()
{
    QTest::addColumn<bool>("gige");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("text");
    QTest::newRow("GigE Vision, 4 bytes") << true << 4 << "258";
    QTest::newRow("USB3 Vision, 4 bytes") << false << 4 << QString::number(2u * (1u << 24) + (1u << 16));
    QTest::newRow("GigE Vision, 8 bytes") << true << 8 << QString::number(2u * (1u << 24) + (1u << 16)) + ",0";
}

void tst_FeatureNodeEvaluator::wordByteOrderByTransport()
{
    QFETCH(bool, gige);
    QFETCH(int, length);
    QFETCH(QString, text);
    quint32 words[2] = {};
    std::memcpy(words, "\x00\x00\x01\x02", 4);
    // The third argument is worked out here: it is true for a single GigE Vision word alone. The
    // second word was zeroed above and gives the ",0" of the 8-byte row.
    QCOMPARE(FeatureNodeEvaluator::wordsText(words, length, gige && length == 4), text);
}

void tst_FeatureNodeEvaluator::substitutesWholeIdentifiers_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("expected");
    QTest::newRow("A+AB") << "A+AB"
                          << "1+22";
    QTest::newRow("TO inside a longer name") << "TO*2+TOTAL"
                                             << "21*2+TOTAL";
    // The A in 0xA is a digit and must stay; the A after the plus sign is the variable.
    QTest::newRow("hexadecimal literal") << "0xA+A"
                                         << "0xA+1";
    QTest::newRow("exponent") << "1e5+e"
                              << "1e5+3";
}

void tst_FeatureNodeEvaluator::substitutesWholeIdentifiers()
{
    QFETCH(QString, formula);
    QFETCH(QString, expected);
    // One map serves the four rows. A is also the start of AB, TO the start of TOTAL, which has no
    // entry and must stay, and e also occurs as the exponent sign in 1e5.
    const QMap<QString, QString> values
        = {{QStringLiteral("A"), QStringLiteral("1")}, {QStringLiteral("AB"), QStringLiteral("22")},
            {QStringLiteral("TO"), QStringLiteral("21")}, {QStringLiteral("e"), QStringLiteral("3")}};
    QCOMPARE(FeatureNodeEvaluator::substitute(formula, values), expected);
}

void tst_FeatureNodeEvaluator::skipTest_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("representation");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<bool>("skipped");
    QTest::newRow("listed") << "Gain"
                            << "" << QStringList{"Gain"} << true;
    QTest::newRow("IPV4Address, empty list") << "Any"
                                             << "IPV4Address" << QStringList() << true;
    QTest::newRow("MACAddress") << "Any"
                                << "MACAddress" << QStringList() << true;
    QTest::newRow("HexNumber alone") << "Any"
                                     << "HexNumber" << QStringList() << false;
    // HexNumber leads to a skip for this name, while the row above keeps a feature of another
    // name.
    QTest::newRow("GevMACAddress as HexNumber") << "GevMACAddress"
                                                << "HexNumber" << QStringList() << true;
    QTest::newRow("listed names are exact") << "gain"
                                            << "" << QStringList{"Gain"} << false;
}

void tst_FeatureNodeEvaluator::skipTest()
{
    QFETCH(QString, name);
    QFETCH(QString, representation);
    QFETCH(QStringList, list);
    QFETCH(bool, skipped);
    QDomDocument doc;
    QVERIFY(doc.setContent(QStringLiteral("<Integer Name=\"%1\"><Representation>%2</Representation></Integer>")
                               .arg(name, representation)));
    // The function looks the name up in the map it is given, so one element is enough and no
    // tables are built.
    QMap<QString, QDomElement> elements;
    elements.insert(name, doc.documentElement());
    QCOMPARE(FeatureNodeEvaluator::isSkippedFeature(name, list, elements), skipped);
}

QTEST_GUILESS_MAIN(tst_FeatureNodeEvaluator)
#include "tst_FeatureNodeEvaluator.moc"
