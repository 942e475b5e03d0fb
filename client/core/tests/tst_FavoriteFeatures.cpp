/*
 * Checks how the list of favorite features is saved to and loaded from its XML file. Each test
 * fills the shared list or writes the file by hand, calls saveFavoritesXml() or
 * loadFavoritesXml(), then compares the file's bytes, the list and the critical messages logged.
 * init() gives every test and data row a new TestRoot, an empty list and a message handler that
 * collects into s_critical, and cleanup() puts the former handler back.
 */
#include "FavoriteFeatures.h"

#include "YVSInterface.h"
#include "TestRoot.h"

#include <QTest>

namespace {

// At file level because a Qt message handler is a plain function and cannot reach the test object.
QStringList s_critical;

// Messages of other types are dropped while this handler is installed.
void recordCritical(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg)
        s_critical.append(text);
}

QString favoritesPath()
{
    return YVSInterface::programDataPath() + QStringLiteral("/FavoriteFeatures.xml");
}

// Gives an empty array for a file that cannot be opened as well as for an empty one.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    // QVERIFY returns from this helper only; the calling test is marked as failed but runs on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

const QByteArray kDeclaration = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n";

} // namespace

class TstFavoriteFeatures : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_root.reset(new TestRoot);
        COMMONINTERFACE::GetFavoriteFeatures()->clear();
        s_critical.clear();
        m_previous = qInstallMessageHandler(recordCritical);
    }

    void cleanup() { qInstallMessageHandler(m_previous); }

    void unreadableFileGivesEmptyList_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing") << false << QByteArray();
        QTest::newRow("empty") << true << QByteArray();
        QTest::newRow("not XML") << true << QByteArray("Name=ExposureTime\n");
        QTest::newRow("cut off") << true << kDeclaration + "<Favorites><Feature><Name>Gain</Name>";
    }

    void unreadableFileGivesEmptyList()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, content);
        if (exists)
            writeAll(favoritesPath(), content);
        // A left-over entry, so that an empty list afterwards shows the load cleared it and did
        // not just add nothing.
        COMMONINTERFACE::GetFavoriteFeatures()->append(FavoriteFeature{"Stale", "Stale"});
        COMMONINTERFACE::loadFavoritesXml();
        QVERIFY(COMMONINTERFACE::GetFavoriteFeatures()->isEmpty());
        // Compared as a whole list: exactly one message for each bad file, whatever the reason.
        QCOMPARE(s_critical, QStringList{"loadFavoritesXml failed."});
    }

    void savingAnEmptyListWritesOnlyTheFrame()
    {
        COMMONINTERFACE::saveFavoritesXml();
        QCOMPARE(readAll(favoritesPath()), kDeclaration + "<Favorites></Favorites>");
        // A frame without entries is a valid file: the list is empty as after a failed load, but
        // nothing is logged.
        COMMONINTERFACE::loadFavoritesXml();
        QVERIFY(COMMONINTERFACE::GetFavoriteFeatures()->isEmpty());
        QVERIFY(s_critical.isEmpty());
    }

    void writesTheStoredLayout()
    {
        *COMMONINTERFACE::GetFavoriteFeatures()
            = {{"ExposureTime", "Exposure Time"}, {"Gain", "\xe5\xa2\x9e\xe7\x9b\x8a"}};
        COMMONINTERFACE::saveFavoritesXml();
        // One line after the declaration, in GB2312 ("增益" is D4 F6 D2 E6).
        QCOMPARE(readAll(favoritesPath()),
            kDeclaration
                + "<Favorites><Feature><Name>ExposureTime</Name><DisplayName>Exposure Time</DisplayName>"
                  "</Feature><Feature><Name>Gain</Name><DisplayName>\xd4\xf6\xd2\xe6</DisplayName>"
                  "</Feature></Favorites>");
    }

    // The third column holds the bytes expected between the DisplayName tags. Characters that the
    // declared GB2312 cannot hold are expected as hexadecimal character references.
    void roundTripKeepsEveryCharacter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QByteArray>("written"); // what the display name becomes in the file
        QTest::newRow("markup characters") << "A&B"
                                           << "x < y > z & w" << QByteArray("x &lt; y &gt; z &amp; w");
        QTest::newRow("GB2312 text") << "Gain" << QString::fromUtf8("中文增益")
                                     << QByteArray("\xd6\xd0\xce\xc4\xd4\xf6\xd2\xe6");
        QTest::newRow("GBK-only character") << "Rong" << QString::fromUtf8("镕") << QByteArray("&#x9555;");
        QTest::newRow("traditional character") << "Body" << QString::fromUtf8("體積") << QByteArray("&#x9AD4;&#x7A4D;");
        QTest::newRow("euro sign") << "Price" << QString::fromUtf8("€5") << QByteArray("&#x20AC;5");
        // One reference for the whole character, although QString stores it as two UTF-16 units.
        QTest::newRow("outside the BMP") << "Smile" << QString::fromUtf8("ok 😀") << QByteArray("ok &#x1F600;");
        // The ampersand itself is escaped, so the reader gives back the same six characters and
        // not the letter A.
        QTest::newRow("an escape lookalike") << "Amp"
                                             << "&#x41;" << QByteArray("&amp;#x41;");
        // An XML parser turns a literal CR LF into LF, so the carriage return has to be written as
        // a reference to survive; the line feed and the tab stay as they are.
        QTest::newRow("line ends and a tab") << "A\rB"
                                             << "one\r\ntwo\tthree\n"
                                             << QByteArray("one&#xD;\ntwo\tthree\n");
    }

    void charactersXmlCannotCarryAreLeftOut()
    {
        // One such character in one name would make the whole file unreadable.
        const QString lone = QString(QChar(0xD800));
        *COMMONINTERFACE::GetFavoriteFeatures()
            = {{"First", "First"}, {"Bell", QString("ring\x07 ") + lone + "end\xef\xbf\xbe"}};
        COMMONINTERFACE::saveFavoritesXml();
        COMMONINTERFACE::GetFavoriteFeatures()->clear();
        COMMONINTERFACE::loadFavoritesXml();
        const QList<FavoriteFeature>& loaded = *COMMONINTERFACE::GetFavoriteFeatures();
        // The entry with the bad characters is kept and only its text is shortened: what remains
        // of the display name is "ring " and "end".
        QCOMPARE(loaded.size(), 2);
        QCOMPARE(loaded[1].DisplayName, QString("ring end"));
    }

    void roundTripKeepsEveryCharacter()
    {
        QFETCH(QString, name);
        QFETCH(QString, displayName);
        QFETCH(QByteArray, written);
        // The row's pair is stored twice behind a fixed first entry, which also tests that order
        // and duplicates survive.
        const QList<FavoriteFeature> saved = {{"First", "First"}, {name, displayName}, {name, displayName}};
        *COMMONINTERFACE::GetFavoriteFeatures() = saved;
        COMMONINTERFACE::saveFavoritesXml();
        // Checked apart from the reload, because a writer and reader that share a mistake would
        // still agree with each other.
        QVERIFY(readAll(favoritesPath()).contains("<DisplayName>" + written + "</DisplayName>"));

        COMMONINTERFACE::GetFavoriteFeatures()->clear();
        COMMONINTERFACE::loadFavoritesXml();
        const QList<FavoriteFeature>& loaded = *COMMONINTERFACE::GetFavoriteFeatures();
        QCOMPARE(loaded.size(), saved.size()); // duplicates are kept
        for (int i = 0; i < saved.size(); ++i) {
            QCOMPARE(loaded[i].Name, saved[i].Name);
            QCOMPARE(loaded[i].DisplayName, saved[i].DisplayName);
        }
    }

    // An entry counts by its fields, not by its tag: it needs both Name and DisplayName, and the
    // extra Note is ignored. Of the four entries Width and Height remain, and the two halves are
    // skipped without a critical message. The file declares UTF-8, so the reader is not tied to
    // the encoding the writer uses.
    void readerTakesAnyTagsAndSkipsHalfEntries()
    {
        writeAll(favoritesPath(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root>\n"
            "  <Item><Name>Width</Name><DisplayName>W</DisplayName><Note>x</Note></Item>\n"
            "  <Feature><Name>NoDisplay</Name></Feature>\n"
            "  <Feature><DisplayName>No name</DisplayName></Feature>\n"
            "  <Feature><Name>Old</Name><Name>Height</Name><DisplayName>H</DisplayName></Feature>\n"
            "</Root>\n");
        COMMONINTERFACE::loadFavoritesXml();
        const QList<FavoriteFeature>& loaded = *COMMONINTERFACE::GetFavoriteFeatures();
        QCOMPARE(loaded.size(), 2);
        QCOMPARE(loaded[0].Name, QStringLiteral("Width"));
        QCOMPARE(loaded[1].Name, QStringLiteral("Height")); // a later field of one tag wins
        QCOMPARE(loaded[1].DisplayName, QStringLiteral("H"));
        QVERIFY(s_critical.isEmpty());
    }

    void unwritableFileKeepsWhatWasThere()
    {
        // A path that is a directory cannot be opened for writing, which makes the save fail
        // without changing file permissions.
        QVERIFY(QDir().mkpath(favoritesPath())); // a folder in the file's place
        COMMONINTERFACE::GetFavoriteFeatures()->append(FavoriteFeature{"Gain", "Gain"});
        COMMONINTERFACE::saveFavoritesXml();
        QVERIFY(QFileInfo(favoritesPath()).isDir());
        // A failed save logs no critical message, unlike a failed load.
        QVERIFY(s_critical.isEmpty());
    }

private:
    // Replaced in each init(); the last one is destroyed with the test object.
    QScopedPointer<TestRoot> m_root;
    QtMessageHandler m_previous = nullptr;
};

QTEST_GUILESS_MAIN(TstFavoriteFeatures)
#include "tst_FavoriteFeatures.moc"
