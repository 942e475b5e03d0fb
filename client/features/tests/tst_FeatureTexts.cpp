// The Features.xml table: "::" element names, duplicates, a missing file retried,
// clearing and reloading, and the language each panel shows.
#include "ClientShutdownFixture.h"
#include "FeatureTexts.h"
#include "QLocalCfg.h"
#include "TestRoot.h"
#include "YVSInterface.h"

#include <QFile>
#include <QTest>

// Checks the Chinese texts looked up by feature and enum entry name, and the language chosen for
// each tree number. A test writes Features.xml into the program data folder, drops the table in
// memory with clearFeatureTexts() and looks names up; the next lookup loads the file. The table,
// the file and the language settings are shared by the whole process, so each test first sets the
// state it depends on.
class tst_FeatureTexts : public QObject
{
    Q_OBJECT

    TestRoot m_root;

    QString path() const { return YVSInterface::programDataPath() + "/Features.xml"; }
    // Replaces the whole file, so nothing from an earlier test's body survives. The body goes
    // inside the Features root element and must bring its own Feature elements.
    void write(const QByteArray& body)
    {
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Features>" + body + "</Features>");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
    }
    void cleanupTestCase() { ClientShutdownFixture::shutDown(); }

    void missingFileIsRetried()
    {
        QFile::remove(path());
        clearFeatureTexts();
        // A lookup without a file gives an empty string and must not mark the table as loaded: the
        // next lookup finds the new file with no clear in between.
        QCOMPARE(featureDisplayNameCn("Width"), QString(""));
        write("<Feature Name=\"Width\"><DisplayName::cn>宽度</DisplayName::cn></Feature>");
        QCOMPARE(featureDisplayNameCn("Width"), QString::fromUtf8("宽度"));
    }

    void recordsEntriesAndDuplicates()
    {
        // Two kinds of duplicate are covered. Inside one Feature the first Chinese name wins, so
        // "second" is dropped; of two Features with the same name the later one shows.
        write("<Feature Name=\"Gain\"><DisplayName::en>Gain</DisplayName::en>"
              "<DisplayName::cn>增益</DisplayName::cn><DisplayName::cn>second</DisplayName::cn></Feature>"
              "<Feature Name=\"TriggerMode\"><DisplayName::cn>旧</DisplayName::cn></Feature>"
              "<Feature Name=\"TriggerMode\"><DisplayName::cn>触发模式</DisplayName::cn>"
              "<Description::cn>触发说明</Description::cn>"
              "<EnumEntry Name=\"On\"><DisplayName::cn>开</DisplayName::cn></EnumEntry>"
              "<EnumEntry Name=\"Off\"><DisplayName::en>Off</DisplayName::en></EnumEntry></Feature>"
              "<Other Name=\"Width\"><DisplayName::cn>x</DisplayName::cn></Other>");
        clearFeatureTexts();
        QCOMPARE(featureDisplayNameCn("Gain"), QString::fromUtf8("增益"));
        QCOMPARE(featureDescriptionCn("Gain"), QString(""));
        QCOMPARE(featureDisplayNameCn("TriggerMode"), QString::fromUtf8("触发模式"));
        QCOMPARE(featureDescriptionCn("TriggerMode"), QString::fromUtf8("触发说明"));
        QCOMPARE(enumEntryDisplayNameCn("TriggerMode", "On"), QString::fromUtf8("开"));
        // An entry with only an English name gives an empty Chinese text, not the English one.
        QCOMPARE(enumEntryDisplayNameCn("TriggerMode", "Off"), QString(""));
        QCOMPARE(enumEntryDisplayNameCn("Gain", "On"), QString(""));
        QCOMPARE(featureDisplayNameCn("Width"), QString(""));

        // Loaded once: a changed file shows only after the table is cleared.
        write("<Feature Name=\"Gain\"><DisplayName::cn>新增益</DisplayName::cn></Feature>");
        QCOMPARE(featureDisplayNameCn("Gain"), QString::fromUtf8("增益"));
        clearFeatureTexts();
        QCOMPARE(featureDisplayNameCn("Gain"), QString::fromUtf8("新增益"));
    }

    void brokenDocumentLeavesTheTableEmpty()
    {
        // DisplayName::cn is never closed, so parsing fails at the Feature end tag. The "x" read
        // before the error must not stay in the table.
        write("<Feature Name=\"Gain\"><DisplayName::cn>x</Feature>");
        clearFeatureTexts();
        QCOMPARE(featureDisplayNameCn("Gain"), QString(""));
    }

    void languagePerTree()
    {
        QLocalCfg* pCfg = QLocalCfg::GetInstance();
        QVERIFY(pCfg);
        pCfg->SetLangue("CH");
        YVSInterface::setLanguage("ENG");
        QCOMPARE(featureLanguage(0), QString("CH"));
        QCOMPARE(featureLanguage(3), QString("ENG"));
        pCfg->SetLangue("");
        YVSInterface::setLanguage("CH");
        // With no language configured, tree 0 falls back to ENG and not to the interface language,
        // which is CH here.
        QCOMPARE(featureLanguage(0), QString("ENG"));
        QCOMPARE(featureLanguage(1), QString("CH"));
        YVSInterface::setLanguage("ENG");
    }
};

QTEST_GUILESS_MAIN(tst_FeatureTexts)
#include "tst_FeatureTexts.moc"
