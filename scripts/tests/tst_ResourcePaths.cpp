// Every ":/" path a program's sources name must be among the pictures that program
// holds: the resource files it registers from bin/rcc at start-up (read here as built)
// and the resource lists compiled into its libraries. A name built at run time
// ("...%1%2.png", or a base name that gets a suffix and ".png") must match at least one.
#include <QDirIterator>
#include <QRegularExpression>
#include <QResource>
#include <QXmlStreamReader>
#include <QTest>

namespace {

struct Program {
    const char* name;
    QStringList sourceFolders; // below the source root
    QStringList compiledIn; // .qrc files of its libraries
    QStringList registered; // .rcc files of bin/rcc it registers
};

const QString kSkin = QStringLiteral("platform/skin/SkinCtrl.qrc");

QList<Program> programs()
{
    return {
        {"TQLV",
            {"client", "hostdiag", "platform/skin", "platform/util", "platform/devicetree", "platform/render",
                "platform/media", "platform/camsdk", "platform/os", "featurestream", "imgalgo"},
            {kSkin, "client/liveview/LiveView.qrc", "client/imagetools/ImageTools.qrc"}, {"yvs.rcc", "ToolBarBtn.rcc"}},
        {"TQ_LogViewer", {"logging/viewer", "tools/common", "platform/skin", "platform/util"},
            {kSkin, "logging/viewer/resources/LogViewer.qrc"}, {"yvs.rcc"}},
        {"host set-up tools", {"tools/common", "tools/hostsetup", "platform/skin", "platform/util", "platform/os"},
            {kSkin}, {"yvs.rcc", "ToolBarBtn.rcc"}},
        {"TQ_Diagnostic_Tool", {"tools/diagnostic", "tools/common", "platform/skin", "platform/util", "platform/os"},
            {kSkin, "tools/diagnostic/resources/Diagnostic.qrc"}, {"yvs.rcc", "ToolBarBtn.rcc"}},
        {"batch tools", {"tools/batch", "tools/common", "platform/skin", "platform/util", "platform/os"},
            {kSkin, "tools/batch/common/resources/batch.qrc", "tools/batch/ipconfig/resources/ipconfig.qrc"}, {"yvs.rcc", "ToolBarBtn.rcc"}},
    };
}

QStringList qrcPaths(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<cannot read %1>").arg(file)};
    QStringList paths;
    QXmlStreamReader xml(&f);
    QString prefix;
    while (!xml.atEnd()) {
        if (!xml.readNextStartElement())
            continue;
        if (xml.name() == QLatin1String("qresource")) {
            prefix = xml.attributes().value(QStringLiteral("prefix")).toString();
            if (!prefix.endsWith(QLatin1Char('/')))
                prefix += QLatin1Char('/');
        } else if (xml.name() == QLatin1String("file")) {
            const QString alias = xml.attributes().value(QStringLiteral("alias")).toString();
            const QString path = xml.readElementText();
            if (!QFileInfo::exists(QFileInfo(file).path() + QLatin1Char('/') + path))
                paths << QStringLiteral("<missing file %1 of %2>").arg(path, file);
            paths << QLatin1Char(':') + prefix + (alias.isEmpty() ? path : alias);
        }
    }
    return paths;
}

void listResources(const QString& root, QStringList* out)
{
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out->append(it.next());
}

// The ":/" literals of the folder's sources (tests excluded), with where they stand.
QMultiMap<QString, QString> namedPaths(const QString& folder)
{
    static const QRegularExpression literal(QStringLiteral("\"(:/[^\"]+)\""));
    QMultiMap<QString, QString> found;
    QDirIterator it(folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (file.contains(QLatin1String("/tests/")))
            continue;
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        int line = 0;
        while (!f.atEnd()) {
            ++line;
            const QString text = QString::fromUtf8(f.readLine());
            for (auto m = literal.globalMatch(text); m.hasNext();)
                found.insert(m.next().captured(1), QStringLiteral("%1:%2").arg(file).arg(line));
        }
    }
    return found;
}

bool resolves(const QString& path, const QSet<QString>& held)
{
    if (held.contains(path))
        return true;
    static const QRegularExpression placeholder(QStringLiteral("%\\d"));
    static const QRegularExpression extension(QStringLiteral("\\.\\w{2,4}$"));
    const bool built = path.contains(placeholder);
    if (!built && extension.match(path).hasMatch())
        return false;
    // A name completed at run time: a pattern, or a base that gets its suffix later.
    QString pattern = QRegularExpression::escape(path);
    pattern.replace(QRegularExpression(QStringLiteral("\\\\?%\\d")), QStringLiteral("[^/]*"));
    const QRegularExpression re(QLatin1Char('^') + pattern + (built ? QStringLiteral("$") : QString()));
    for (const QString& h : held) {
        if (re.match(h).hasMatch())
            return true;
    }
    return false;
}

} // namespace

class tst_ResourcePaths : public QObject
{
    Q_OBJECT

private slots:
    void everyNamedPathResolves_data()
    {
        QTest::addColumn<int>("index");
        const QList<Program> list = programs();
        for (int i = 0; i < list.size(); ++i)
            QTest::newRow(list.at(i).name) << i;
    }
    void everyNamedPathResolves()
    {
        QFETCH(int, index);
        const Program program = programs().at(index);
        const QString source = qEnvironmentVariable("TQLV_SOURCE_DIR");
        const QString bin = qEnvironmentVariable("TQLV_BIN_DIR");
        QVERIFY2(QFileInfo(source + QStringLiteral("/CMakeLists.txt")).isFile(), "TQLV_SOURCE_DIR is not set");

        QSet<QString> held;
        QStringList problems;
        for (const QString& qrc : program.compiledIn) {
            for (const QString& p : qrcPaths(source + QLatin1Char('/') + qrc)) {
                if (p.startsWith(QLatin1Char('<')))
                    problems << p;
                held.insert(p);
            }
        }
        for (const QString& rcc : program.registered) {
            const QString file = bin + QStringLiteral("/rcc/") + rcc;
            const QString mount = QStringLiteral("/check-") + QFileInfo(rcc).baseName();
            if (!QResource::registerResource(file, mount)) {
                problems << QStringLiteral("<cannot register %1>").arg(file);
                continue;
            }
            QStringList files;
            listResources(QStringLiteral(":") + mount, &files);
            for (const QString& f : qAsConst(files))
                held.insert(QStringLiteral(":") + f.mid(QStringLiteral(":").size() + mount.size()));
            QResource::unregisterResource(file, mount);
        }

        for (const QString& folder : program.sourceFolders) {
            const QString dir = source + QLatin1Char('/') + folder;
            if (!QFileInfo(dir).isDir())
                continue;
            const QMultiMap<QString, QString> named = namedPaths(dir);
            for (const QString& path : named.uniqueKeys()) {
                if (!resolves(path, held))
                    problems << QStringLiteral("%1 (%2)").arg(path, named.value(path).mid(source.size() + 1));
            }
        }
        problems.removeDuplicates();
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("\n  ") + problems.join(QStringLiteral("\n  "))));
    }
};

QTEST_GUILESS_MAIN(tst_ResourcePaths)
#include "tst_ResourcePaths.moc"
