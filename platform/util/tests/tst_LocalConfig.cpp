#include "LocalConfig.h"
#include "YVSInterface.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QSettings>

// The settings file every program shares, read the one way: its place, and the
// shared keys' defaults on a fresh installation and over a hand-written file.
class tst_LocalConfig : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_root.reset(new QTemporaryDir);
        QVERIFY(m_root->isValid());
        qputenv("TQLV_ROOT", m_root->path().toUtf8());
    }

    void freshInstallationReadsTheDefaults()
    {
        QCOMPARE(LocalConfig::filePath(), YVSInterface::programDataPath() + "/LocalConfig.ini");
        QVERIFY(!QFile::exists(LocalConfig::filePath()));
        // The client's reading: names in the local code page.
        QCOMPARE(LocalConfig::encodingType(), 1);
        QCOMPARE(LocalConfig::intValue("View/MultiFirmwareUpdaterShowFlage", 235), 235);
        QCOMPARE(LocalConfig::value("Recording/FirmwareUpdateFolder").toString(), QString());
        // Reading leaves no file behind.
        QVERIFY(!QFile::exists(LocalConfig::filePath()));
    }

    void handWrittenFileIsReadAndKept()
    {
        QVERIFY(QDir().mkpath(YVSInterface::programDataPath()));
        QFile file(LocalConfig::filePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // QSettings keeps a group named General as "[%General]".
        file.write("[%General]\nEncodingType=0\nUserLevel=2\n\n[View]\nMultiIPConfiguratorShowFlage=not a number\n");
        file.close();
        QCOMPARE(LocalConfig::encodingType(), 0);
        QCOMPARE(LocalConfig::intValue("View/MultiIPConfiguratorShowFlage", 757), 0);

        LocalConfig::setValue("Recording/FirmwareUpdateFolder", "/tmp/fw");
        QCOMPARE(LocalConfig::value("Recording/FirmwareUpdateFolder").toString(), QString("/tmp/fw"));
        // A write keeps the other programs' keys.
        QSettings again(LocalConfig::filePath(), QSettings::IniFormat);
        QCOMPARE(again.value("General/UserLevel").toInt(), 2);
        QCOMPARE(again.value("General/EncodingType").toInt(), 0);
    }

private:
    QScopedPointer<QTemporaryDir> m_root;
};

QTEST_GUILESS_MAIN(tst_LocalConfig)
#include "tst_LocalConfig.moc"
