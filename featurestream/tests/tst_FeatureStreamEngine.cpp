// The export, check and import rules of the feature stream engine over a camera
// held in maps: what reaches the file, what a camera refuses, and when the
// engine must give up rather than write a file that lacks the camera's values.
#include "FeatureStreamEngine.h"
#include "FeatureStreamFile.h"
#include "FeatureTables.h"
#include "MapNodeAccess.h"
#include "TestRoot.h"
#include "YVSInterface.h"

#include <QTest>

namespace {

// Missing is described here but not held by `Camera`, so an export has to leave it out.
// DeviceFirmwareVersion is the reverse: the camera holds it, no category lists it, and the export
// still reads it.
const char* const kDescription = R"(<RegisterDescription>
  <Category Name="Root"><pFeature>ImageFormatControl</pFeature></Category>
  <Category Name="ImageFormatControl">
    <pFeature>Width</pFeature><pFeature>Gain</pFeature><pFeature>PixelFormat</pFeature>
    <pFeature>ReverseX</pFeature><pFeature>LineLabel</pFeature><pFeature>Missing</pFeature>
  </Category>
  <Integer Name="Width"><Value>0</Value></Integer>
  <Float Name="Gain"><Value>0</Value></Float>
  <Enumeration Name="PixelFormat"><Value>0</Value></Enumeration>
  <Boolean Name="ReverseX"><Value>0</Value></Boolean>
  <StringReg Name="LineLabel"><Address>0</Address><Length>16</Length></StringReg>
  <Integer Name="Missing"><Value>0</Value></Integer>
</RegisterDescription>)";

struct Camera {
    MapNodeAccess access;
    // The limits and entries cover what the tests pass in: the widths 512, 640 and 1024 are
    // multiples of 16 between 16 and 4096, and both formats in use are listed. Record fields not
    // set here stay zero.
    Camera(qint64 width, float gain, quint32 format, bool reverse)
    {
        access.setInteger(QStringLiteral("Width"), width, 16, 4096, 16);
        _YVCC_FLOATVALUE_T g{};
        g.fCurValue = gain;
        g.fMax = 24.0f;
        access.floats.insert(QStringLiteral("Gain"), g);
        access.setEnumEntries(QStringLiteral("PixelFormat"), format, {0x01080001u, 0x01100003u});
        access.bools.insert(QStringLiteral("ReverseX"), reverse);
        access.strings.insert(QStringLiteral("LineLabel"), QStringLiteral("line 3"));
        access.strings.insert(QStringLiteral("DeviceFirmwareVersion"), QStringLiteral("1.0.7"));
    }
};

} // namespace

// Runs the engine between simulated cameras: one is exported to text, the text is read into a
// stream, and the stream is checked against or applied to another camera. The tables come from
// initTestCase and are shared. Cameras and engines are made inside the tests, since write counts,
// failed features, differences and the check code are read from them afterwards and must not mix
// between tests.
class tst_FeatureStreamEngine : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    FeatureTables m_tables;

    // Returns the text even when the export failed, so look at `ok` before using it. The header
    // tests depend on the model M1 given here.
    QString exported(MapNodeAccess& access, bool* ok)
    {
        FeatureStreamEngine engine;
        engine.setTables(m_tables);
        QString text;
        *ok = engine.exportDocument(access, true, QStringLiteral("M1"), QStringLiteral("GigE"), &text);
        return text;
    }
    // The stream of a camera with Width 1024, as a check or an import reads it.
    bool exportedStream(FeatureStreamFile* stream)
    {
        Camera source(1024, 1.0f, 0x01080001u, false);
        bool ok = false;
        const QString text = exported(source.access, &ok);
        // The text of a failed export is not read, as `ok` is tested first.
        return ok && stream->read(text);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QDomDocument document;
        QVERIFY(document.setContent(QString::fromUtf8(kDescription)));
        m_tables = FeatureTables::fromDocument(document);
    }

    void exportThenImportCarriesEveryValue()
    {
        Camera source(1024, 6.5f, 0x01100003u, true);
        bool ok = false;
        const QString text = exported(source.access, &ok);
        QVERIFY(ok);
        QVERIFY(text.contains(QStringLiteral("1.0.7")));

        // Differs from the source in width, gain, format and reverse, so a value that the import
        // does not carry over shows up below.
        Camera target(640, 0.0f, 0x01080001u, false);
        // Both cameras are built with the same label; clearing it here gives the import something
        // to write.
        target.access.strings[QStringLiteral("LineLabel")] = QString();
        FeatureStreamFile stream;
        QVERIFY(stream.read(text));
        FeatureStreamEngine engine;
        engine.setTables(m_tables);
        QVERIFY(engine.checkHeader(target.access, stream, QStringLiteral("M1")));
        // With false as the third argument the engine writes to the camera.
        // checkListsEveryDifference passes true and expects no write.
        QVERIFY(engine.applyFeatureFile(stream.root(), target.access, false, true, QStringList()));
        QVERIFY2(engine.failedFeatures().isEmpty(), qPrintable(engine.failedFeatures().join(',')));
        QCOMPARE(target.access.integers.value(QStringLiteral("Width")).nCurValue, qint64(1024));
        QCOMPARE(target.access.floats.value(QStringLiteral("Gain")).fCurValue, 6.5f);
        QCOMPARE(target.access.enums.value(QStringLiteral("PixelFormat")).nCurValue, 0x01100003u);
        QCOMPARE(target.access.bools.value(QStringLiteral("ReverseX")), true);
        QCOMPARE(target.access.strings.value(QStringLiteral("LineLabel")), QStringLiteral("line 3"));

        // A camera that already holds the file's values takes no write.
        const int writes = target.access.writes;
        QVERIFY(engine.applyFeatureFile(stream.root(), target.access, false, true, QStringList()));
        QCOMPARE(target.access.writes, writes);
    }

    // A node the camera does not have is left out; a camera that stops answering
    // ends the export, so no file claims to hold what it never read.
    void exportGivesUpOnACameraErrorOnly_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("ok");
        QTest::newRow("all answer") << QString() << true;
        // From here on the named node answers kLostCode. Missing answers "node not found" in each
        // row, including the first, which must still succeed.
        QTest::newRow("integer lost") << "Width" << false;
        QTest::newRow("float lost") << "Gain" << false;
        QTest::newRow("enumeration lost") << "PixelFormat" << false;
        QTest::newRow("string lost") << "LineLabel" << false;
        // No category lists the firmware version, yet losing it must end the export as well.
        QTest::newRow("firmware lost") << "DeviceFirmwareVersion" << false;
    }
    void exportGivesUpOnACameraErrorOnly()
    {
        QFETCH(QString, failing);
        QFETCH(bool, ok);
        Camera camera(1024, 1.0f, 0x01080001u, false);
        if (!failing.isEmpty())
            camera.access.failing.insert(failing);
        bool result = false;
        const QString text = exported(camera.access, &result);
        QCOMPARE(result, ok);
        if (ok) {
            QVERIFY(!text.contains(QStringLiteral("<Name>Missing</Name>")));
            QVERIFY(text.contains(QStringLiteral("<Name>Width</Name>")));
        }
    }

    void headerRefusals_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("same camera") << "M1"
                                     << "1.0.7" << true;
        QTest::newRow("other model") << "M2"
                                     << "1.0.7" << false;
        QTest::newRow("other firmware") << "M1"
                                        << "1.0.8" << false;
    }
    void headerRefusals()
    {
        QFETCH(QString, model);
        QFETCH(QString, firmware);
        QFETCH(bool, accepted);
        FeatureStreamFile stream;
        QVERIFY(exportedStream(&stream));
        // Holds the same feature values as the source, so a refusal can come from the model or the
        // firmware alone.
        Camera target(1024, 1.0f, 0x01080001u, false);
        target.access.strings[QStringLiteral("DeviceFirmwareVersion")] = firmware;
        FeatureStreamEngine engine;
        engine.setTables(m_tables);
        QCOMPARE(engine.checkHeader(target.access, stream, model), accepted);
        // A refusal must also leave its reason in the check code, and an accepted header must
        // leave 0.
        QCOMPARE(engine.checkCode(), accepted ? 0u : FeatureStreamEngine::kIncompatible);
    }

    void checkListsEveryDifference()
    {
        FeatureStreamFile stream;
        QVERIFY(exportedStream(&stream));
        // Width 512 against 1024 and ReverseX true against false are the two differences. Gain,
        // format and label equal those of the file and must not be listed.
        Camera target(512, 1.0f, 0x01080001u, true);
        FeatureStreamEngine engine;
        engine.setTables(m_tables);
        engine.applyFeatureFile(stream.root(), target.access, true, true, QStringList());
        QStringList names;
        // The differences come as several lists, so their labels are gathered into one.
        for (const QList<FeatureDiffEntry>& list : *engine.diffMap())
            for (const FeatureDiffEntry& entry : list)
                names << entry.strLabel;
        // Sorted, so that the comparison does not depend on the order in which the engine lists
        // them.
        names.sort();
        QCOMPARE(names, (QStringList{QStringLiteral("ReverseX"), QStringLiteral("Width")}));
        QCOMPARE(target.access.writes, 0);
    }

    // A value the camera keeps refusing through every cycle is no success.
    void refusedWriteIsListedAsFailed()
    {
        FeatureStreamFile stream;
        QVERIFY(exportedStream(&stream));
        Camera target(512, 1.0f, 0x01080001u, false);
        // Reading Width still succeeds and gives 512, so the engine can see the difference, while
        // a write to it is answered with kLostCode.
        target.access.refusing.insert(QStringLiteral("Width"));
        FeatureStreamEngine engine;
        engine.setTables(m_tables);
        QVERIFY(!engine.applyFeatureFile(stream.root(), target.access, false, true, QStringList()));
        QCOMPARE(engine.failedFeatures(), QStringList{QStringLiteral("Width")});
        // The refused value must not have reached the camera, which still holds its old width.
        QCOMPARE(target.access.integers.value(QStringLiteral("Width")).nCurValue, qint64(512));
    }
};

QTEST_GUILESS_MAIN(tst_FeatureStreamEngine)
#include "tst_FeatureStreamEngine.moc"
