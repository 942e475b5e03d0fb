/*
 * Keeps registry-like keys as nested folders and their values as text lines in one file per
 * folder. Each operation resolves the key through keyFolder() and then works on the disk afresh,
 * with nothing cached between calls. Reading goes through readValues() and parseLine(); writing
 * reads all the values, changes one and writes the whole file back through formatLine(). The two
 * line functions must therefore stay exact inverses for whatever writeValue() accepts.
 */
#include "tqos/simstore.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>

namespace tqos {

namespace {

const char kValuesFile[] = ".values";

QStringList keyParts(const QString& key)
{
    // Leading, trailing and doubled backslashes disappear, and an empty key has no parts, so it
    // stands for the root folder itself.
    return key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

// The folder of a key, each part matched case-insensitively; empty when absent.
// With create set, missing parts are made with the spelling given.
QString keyFolder(const QString& key, bool create)
{
    const QString root = SimStore::root();
    // Without a root there is no store, for writing either; the root folder itself is made only
    // when creating.
    if (root.isEmpty() || (create && !QDir().mkpath(root)))
        return QString();
    const QStringList parts = keyParts(key);
    // As folder names these would mean the current folder and its parent, not keys.
    if (parts.contains(QLatin1String(".")) || parts.contains(QLatin1String("..")))
        return QString();
    QString folder = root;
    for (const QString& part : parts) {
        const QStringList entries = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        const auto found = std::find_if(entries.begin(), entries.end(),
            [&](const QString& e) { return e.compare(part, Qt::CaseInsensitive) == 0; });
        if (found != entries.end()) {
            // Continues with the spelling on disk, so writing to "system" reuses an existing
            // "SYSTEM" folder instead of making a second one beside it.
            folder += QLatin1Char('/') + *found;
        } else if (create && QDir(folder).mkdir(part)) {
            folder += QLatin1Char('/') + part;
        } else {
            // When creating fails partway, the folders already made for earlier parts stay.
            return QString();
        }
    }
    return folder;
}

struct ValueLine {
    QString name;
    SimValue value;
};

bool parseLine(const QString& line, ValueLine* out)
{
    const int space = line.indexOf(QLatin1Char(' '));
    // The first equals sign after the type ends the name, so names may hold spaces and data may
    // hold further equals signs. For "dword Speed=100", space is 5 and equals is 11, which gives
    // the name "Speed" and the data "100".
    const int equals = line.indexOf(QLatin1Char('='), space + 1);
    // Refuses a line with no type, no equals sign or an empty name.
    if (space <= 0 || equals <= space + 1)
        return false;
    const QString type = line.left(space);
    out->name = line.mid(space + 1, equals - space - 1);
    const QString data = line.mid(equals + 1);
    if (type == QLatin1String("sz")) {
        out->value = SimValue::fromString(data);
    } else if (type == QLatin1String("dword")) {
        bool ok = false;
        // Text that is not a decimal number from 0 to 4294967295 makes the whole line invalid.
        out->value = SimValue::fromDword(data.toUInt(&ok));
        return ok;
    } else if (type == QLatin1String("multi")) {
        // Splitting empty text would give a list of one empty string, so an empty list needs its
        // own case.
        out->value = SimValue::fromList(data.isEmpty() ? QStringList() : data.split(QLatin1Char('|')));
    } else {
        return false;
    }
    return true;
}

QString formatLine(const ValueLine& line)
{
    switch (line.value.type) {
    case SimValue::Sz:
        return QStringLiteral("sz %1=%2").arg(line.name, line.value.text);
    case SimValue::Dword:
        return QStringLiteral("dword %1=%2").arg(line.name).arg(line.value.dword);
    case SimValue::MultiSz:
        return QStringLiteral("multi %1=%2").arg(line.name, line.value.list.join(QLatin1Char('|')));
    case SimValue::None:
        break;
    }
    return QString();
}

QVector<ValueLine> readValues(const QString& folder)
{
    QVector<ValueLine> values;
    QFile file(folder + QLatin1Char('/') + QLatin1String(kValuesFile));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        ValueLine line;
        // Lines that do not parse are skipped, and since writeValue() rewrites the file from this
        // list, the next write to the key drops them for good.
        if (parseLine(in.readLine(), &line))
            values.append(line);
    }
    return values;
}

} // namespace

SimValue SimValue::fromString(const QString& text)
{
    SimValue v;
    v.type = Sz;
    v.text = text;
    return v;
}

SimValue SimValue::fromDword(quint32 value)
{
    SimValue v;
    v.type = Dword;
    v.dword = value;
    return v;
}

SimValue SimValue::fromList(const QStringList& list)
{
    SimValue v;
    v.type = MultiSz;
    v.list = list;
    return v;
}

QString SimValue::toString() const
{
    switch (type) {
    case Sz:
        return text;
    case Dword:
        return QString::number(dword);
    case MultiSz:
        return list.join(QLatin1Char(' '));
    case None:
        break;
    }
    return QString();
}

QString SimStore::root()
{
    return qEnvironmentVariable("TQLV_SIMROOT");
}

bool SimStore::hasKey(const QString& key)
{
    return !keyFolder(key, false).isEmpty();
}

QStringList SimStore::subKeys(const QString& key)
{
    const QString folder = keyFolder(key, false);
    if (folder.isEmpty())
        return {};
    // Hidden folders are included because a key name may begin with a dot; the values file is not
    // a folder and so does not show up.
    QStringList keys = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    std::sort(keys.begin(), keys.end(),
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return keys;
}

bool SimStore::readValue(const QString& key, const QString& name, SimValue* value)
{
    const QString folder = keyFolder(key, false);
    if (folder.isEmpty())
        return false;
    for (const ValueLine& line : readValues(folder)) {
        // The first match wins if a file holds the same name twice. On failure *value is left
        // alone, and a null value pointer just tests whether the name exists.
        if (line.name.compare(name, Qt::CaseInsensitive) == 0) {
            if (value)
                *value = line.value;
            return true;
        }
    }
    return false;
}

QStringList SimStore::valueNames(const QString& key)
{
    QStringList names;
    const QString folder = keyFolder(key, false);
    if (!folder.isEmpty()) {
        for (const ValueLine& line : readValues(folder))
            names << line.name;
    }
    return names;
}

bool SimStore::writeValue(const QString& key, const QString& name, const SimValue& value)
{
    // Line breaks and the list separator would change the file's structure.
    const auto storable
        = [](const QString& s) { return !s.contains(QLatin1Char('\n')) && !s.contains(QLatin1Char('\r')); };
    // An equals sign in a name would move the split: the name "a=b" with the text "c" would read
    // back as the name "a" with the text "b=c". In the text itself it does no harm.
    bool ok = value.type != SimValue::None && !name.isEmpty() && !name.contains(QLatin1Char('=')) && storable(name)
        && storable(value.text);
    // An item "a|b" would read back as two items.
    for (const QString& item : value.list)
        ok = ok && storable(item) && !item.contains(QLatin1Char('|'));
    if (!ok)
        return false;
    // Comes after the checks, so a refused value does not leave a newly made key behind.
    const QString folder = keyFolder(key, true);
    if (folder.isEmpty())
        return false;
    QVector<ValueLine> values = readValues(folder);
    auto it = std::find_if(values.begin(), values.end(),
        [&](const ValueLine& l) { return l.name.compare(name, Qt::CaseInsensitive) == 0; });
    // Only the value is replaced; the name keeps its stored spelling and its place in the
    // enumeration order, while a new name goes to the end.
    if (it != values.end())
        it->value = value;
    else
        values.append({name, value});

    // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed write
    // leaves the old values as they were.
    QSaveFile file(folder + QLatin1Char('/') + QLatin1String(kValuesFile));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out.setCodec("UTF-8");
    for (const ValueLine& line : values)
        out << formatLine(line) << '\n';
    // The stream has its own buffer, which must reach the file before commit() closes it.
    out.flush();
    return file.commit();
}

} // namespace tqos
