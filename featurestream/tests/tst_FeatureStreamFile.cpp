// The feature stream text on its own, and the four tables built from a document.
#include "FeatureStreamFile.h"
#include "FeatureTables.h"

#include <QFile>
#include <QTest>

// Checks the feature stream format in both directions and the tables derived from a camera
// document. The first two tests assemble a text from the static writer functions, piece by piece
// from header to footer, and hand it to read, so writer and reader are held to the same element
// names and escaping. The other two feed a parsed document to FeatureTables::fromDocument, one
// from a real camera description and one from a small document whose categories contain each
// other. Each test builds its own objects and none depends on another.
class tst_FeatureStreamFile : public QObject
{
    Q_OBJECT

private slots:
    void escapedTextsReadBackUnchanged();
    void headerWithoutBoardLine();
    void tablesOfTheVirtualCamerasDocument();
    void categoryCycleEnds();
};

void tst_FeatureStreamFile::escapedTextsReadBackUnchanged()
{
    // Holds the ampersand, both angle brackets and the double quote, so an escape missing in the
    // writer, or done twice, changes the text that is read back.
    const QString value = QStringLiteral("a&b<c>\"d\"");
    const QString text
        = FeatureStreamFile::header(QStringLiteral("1.2.0.0"), QStringLiteral("FW&1"), QStringLiteral("M<1>"), true, -5)
        + FeatureStreamFile::featureBlock(QStringLiteral("DeviceUserName"), QStringLiteral("StringReg"), value)
        + FeatureStreamFile::complexBegin(QStringLiteral("X"), 4, QStringLiteral("XReg"))
        + FeatureStreamFile::regValueConverterLine(
            16, QStringLiteral("[S:1]"), QStringLiteral("42.000000"), QStringLiteral("21"), QStringLiteral("TO<2"))
        + FeatureStreamFile::complexEnd() + FeatureStreamFile::footer();
    // The raw text is checked before parsing, since an XML parser would also accept an unescaped
    // quote or a bare line feed in place of the carriage return and line feed.
    QVERIFY(text.contains(QStringLiteral("<Value>a&amp;b&lt;c&gt;&quot;d&quot;</Value>\r\n")));
    FeatureStreamFile stream;
    QVERIFY(stream.read(text));
    QCOMPARE(stream.features()
                 .firstChildElement(QStringLiteral("Feature"))
                 .firstChildElement(QStringLiteral("Value"))
                 .text(),
        value);
    QCOMPARE(stream.headerText(QStringLiteral("DeviceFirmwareVersion")), QStringLiteral("FW&1"));
    QCOMPARE(stream.headerText(QStringLiteral("DeviceModelName")), QStringLiteral("M<1>"));
    QCOMPARE(stream.headerText(QStringLiteral("BoardDeviceType")), QStringLiteral("-5"));
    const QDomElement reg = stream.features()
                                .firstChildElement(QStringLiteral("ComplexFeature"))
                                .firstChildElement(QStringLiteral("RegValue"));
    // The converter line's last argument ends up in "from" and the one before it in "to", the
    // reverse of their order in the call; the third becomes the element's text.
    QCOMPARE(reg.attribute(QStringLiteral("from")), QStringLiteral("TO<2"));
    QCOMPARE(reg.attribute(QStringLiteral("to")), QStringLiteral("21"));
    QCOMPARE(reg.text(), QStringLiteral("42.000000"));
}

void tst_FeatureStreamFile::headerWithoutBoardLine()
{
    const QString text
        = FeatureStreamFile::header(QStringLiteral("1"), QStringLiteral("F"), QStringLiteral("M"), false, 0)
        + FeatureStreamFile::footer();
    QVERIFY(!text.contains(QStringLiteral("BoardDeviceType")));
    FeatureStreamFile stream;
    QVERIFY(stream.read(text));
    // Starts as true so that the check below proves headerText cleared it for the missing element.
    bool present = true;
    stream.headerText(QStringLiteral("BoardDeviceType"), &present);
    QVERIFY(!present);
    QVERIFY(!stream.read(QString()));
}

void tst_FeatureStreamFile::tablesOfTheVirtualCamerasDocument()
{
    // Without TQLV_SOURCE_DIR the path would begin at /platform, and opening the file is expected
    // to fail the test there.
    QFile file(
        qEnvironmentVariable("TQLV_SOURCE_DIR") + QStringLiteral("/platform/camsdk/virtualcam/TQLV_VirtualCamera.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QDomDocument document;
    QVERIFY(document.setContent(&file));
    const FeatureTables tables = FeatureTables::fromDocument(document);
    // The chunk selectors' entries named "Gain" and "Exposure" never replace the features.
    QCOMPARE(tables.elements.value(QStringLiteral("Gain")).tagName(), QStringLiteral("Float"));
    // The table maps a name to the category that lists it, and a category to its own parent, so a
    // lookup can be repeated up to Root: Gain, AnalogControl, Root.
    QCOMPARE(tables.categories.value(QStringLiteral("Gain")), QStringLiteral("AnalogControl"));
    QCOMPARE(tables.categories.value(QStringLiteral("AnalogControl")), QStringLiteral("Root"));
    QVERIFY(tables.featureNames.contains(QStringLiteral("BalanceRatio")));
    // A category's name comes ahead of the features in it, so the list can be read as a tree from
    // top to bottom.
    QVERIFY(tables.featureNames.indexOf(QStringLiteral("DeviceControl"))
        < tables.featureNames.indexOf(QStringLiteral("DeviceVendorName")));
    bool found = false;
    for (const FeatureSelectorEntry& entry : tables.selectors)
        found = found
            || (entry.strSelector == QLatin1String("BalanceRatioSelector")
                && entry.strFeature == QLatin1String("BalanceRatio"));
    QVERIFY(found);
}

void tst_FeatureStreamFile::categoryCycleEnds()
{
    QDomDocument document;
    QVERIFY(document.setContent(
        QStringLiteral("<R><Category Name=\"Root\"><pFeature>A</pFeature></Category>"
                       "<Category Name=\"A\"><pFeature>B</pFeature></Category>"
                       "<Category Name=\"B\"><pFeature>A</pFeature><pFeature>F</pFeature></Category>"
                       "<Integer Name=\"F\"><pSelected>A</pSelected></Integer></R>")));
    // Root lists A, A lists B, and B lists A again and then F. The second A is recorded but not
    // entered, otherwise the walk would never end; it then goes on to F, which gives A, B, A, F.
    const FeatureTables tables = FeatureTables::fromDocument(document);
    QCOMPARE(tables.categories.value(QStringLiteral("F")), QStringLiteral("B"));
    QCOMPARE(tables.featureNames, (QStringList{"A", "B", "A", "F"}));
    // F selecting A counts once, even though A names a category here.
    QCOMPARE(tables.selectors.size(), 1);
}

QTEST_MAIN(tst_FeatureStreamFile)
#include "tst_FeatureStreamFile.moc"
