/*
 * Tests a registry-like store that keeps its keys as directories and their values in a text file.
 * Keys, value names and value types are written and read back through the static calls of
 * SimStore, which find the store through an environment variable. A new temporary root for each
 * test keeps the stores apart, and one test removes the variable to see the store behave as empty.
 */
#include <tqos/simstore.h>

#include <QTemporaryDir>
#include <QTest>

using tqos::SimStore;
using tqos::SimValue;

class TstSimStore : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_root.reset(new QTemporaryDir);
        qputenv("TQLV_SIMROOT", m_root->path().toUtf8());
    }

    // Writes a string, a number and a list under one key and reads them back with key and names in
    // a different case.
    void valuesRoundTripCaseInsensitively()
    {
        const QString key = QStringLiteral("HKLM\\SYSTEM\\Control\\Class\\{X}\\0007");
        QVERIFY(
            SimStore::writeValue(key, QStringLiteral("*JumboPacket"), SimValue::fromString(QStringLiteral("9014"))));
        QVERIFY(SimStore::writeValue(key, QStringLiteral("Characteristics"), SimValue::fromDword(132)));
        QVERIFY(SimStore::writeValue(key, QStringLiteral("IPAddress"),
            SimValue::fromList({QStringLiteral("10.0.0.1"), QStringLiteral("10.0.1.1")})));

        SimValue v;
        QVERIFY(SimStore::readValue(
            QStringLiteral("hklm\\system\\CONTROL\\class\\{x}\\0007"), QStringLiteral("*jumbopacket"), &v));
        QCOMPARE(v.type, SimValue::Sz);
        QCOMPARE(v.text, QStringLiteral("9014"));
        QVERIFY(SimStore::readValue(key, QStringLiteral("characteristics"), &v));
        QCOMPARE(v.type, SimValue::Dword);
        // A number converts to decimal text, so callers that want a string need not care about the
        // stored type.
        QCOMPARE(v.toString(), QStringLiteral("132"));
        QVERIFY(SimStore::readValue(key, QStringLiteral("IPAddress"), &v));
        QCOMPARE(v.list, QStringList({QStringLiteral("10.0.0.1"), QStringLiteral("10.0.1.1")}));
        // The asterisk belongs to the name, so this is a different value that was never written.
        QVERIFY(!SimStore::readValue(key, QStringLiteral("JumboPacket"), &v));

        // Rewriting in another case replaces the value in place, keeping its name and order.
        QVERIFY(
            SimStore::writeValue(key, QStringLiteral("*JUMBOPACKET"), SimValue::fromString(QStringLiteral("1514"))));
        QVERIFY(SimStore::readValue(key, QStringLiteral("*JumboPacket"), &v));
        QCOMPARE(v.text, QStringLiteral("1514"));
        // Each part of the key becomes a directory, spelled as it was first written, and the
        // values sit in a hidden file inside the last one.
        QFile file(m_root->path() + QStringLiteral("/HKLM/SYSTEM/Control/Class/{X}/0007/.values"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A line holds the type, a space, the name, an equals sign and the text. The name still
        // has its first spelling, and its place as the first line shows that the rewrite did not
        // append.
        QCOMPARE(file.readAll().split('\n').first(), QByteArray("sz *JumboPacket=1514"));
    }

    void subKeysEnumerateInCaseInsensitiveOrder()
    {
        // Written out of order and in mixed case. Plain byte order would put ALPHA2 before Alpha,
        // because an upper-case L sorts before a lower-case one; ignoring case, Alpha is the
        // shorter prefix and comes first.
        for (const char* name : {"beta", "Alpha", "gamma", "ALPHA2"})
            QVERIFY(SimStore::writeValue(
                QStringLiteral("HKLM\\K\\") + QLatin1String(name), QStringLiteral("v"), SimValue::fromDword(1)));
        QCOMPARE(SimStore::subKeys(QStringLiteral("hklm\\k")),
            QStringList(
                {QStringLiteral("Alpha"), QStringLiteral("ALPHA2"), QStringLiteral("beta"), QStringLiteral("gamma")}));
        QVERIFY(SimStore::subKeys(QStringLiteral("HKLM\\missing")).isEmpty());
        QVERIFY(SimStore::hasKey(QStringLiteral("HKLM\\K\\BETA")));
    }

    // The rows follow from the line format. A line break would split one value into two lines, and
    // the name a=b with text x would read back as name a with text b=x. The third key climbs two
    // levels from HKLM and would end up beside the root.
    void refusesWhatWouldBreakTheStore_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("line break in the value") << "HKLM\\K"
                                                 << "v"
                                                 << "a\nb";
        QTest::newRow("equals sign in the name") << "HKLM\\K"
                                                 << "a=b"
                                                 << "x";
        QTest::newRow("key leaving the root") << "HKLM\\..\\..\\etc"
                                              << "v"
                                              << "x";
        QTest::newRow("empty name") << "HKLM\\K"
                                    << ""
                                    << "x";
    }

    void refusesWhatWouldBreakTheStore()
    {
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QVERIFY(!SimStore::writeValue(key, name, SimValue::fromString(text)));
        // The refused value must not be readable either, so a write that fails halfway would be
        // noticed.
        QVERIFY(!SimStore::readValue(key, name, nullptr));
        // Nothing was created, inside the root or beside it.
        QVERIFY(QDir(m_root->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }

    void withoutRootTheStoreIsEmpty()
    {
        // init() has just set the variable, so it has to be removed here. Writing then fails and
        // even the top-level key is reported as absent.
        qunsetenv("TQLV_SIMROOT");
        QVERIFY(!SimStore::writeValue(QStringLiteral("HKLM\\K"), QStringLiteral("v"), SimValue::fromDword(1)));
        QVERIFY(!SimStore::hasKey(QStringLiteral("HKLM")));
    }

private:
    // Held by pointer so that init() can replace it; the old directory is deleted with its
    // contents at that moment.
    QScopedPointer<QTemporaryDir> m_root;
};

QTEST_GUILESS_MAIN(TstSimStore)
#include "tst_SimStore.moc"
