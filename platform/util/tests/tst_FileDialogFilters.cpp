// Every file-dialog filter written in the suite's sources lists, in the file
// dialog, a file of each type it names, and no other file; and where a dialog opens.

#include "YVSFileDialog.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QRegularExpressionMatchIterator>

namespace {

// The filters of one source file: its string literals (adjacent ones joined)
// that hold a pattern list, split at ";;".
QStringList filtersIn(const QString& source)
{
    QString text = source;
    // Comment lines quote no dialog's filter.
    text.replace(QRegularExpression(QStringLiteral("^\\s*//[^\\n]*"), QRegularExpression::MultilineOption), QString());
    // Removing the closing quote, line break and opening quote together turns a filter broken over
    // two lines into one string. Comment lines must be gone first, since one between the halves
    // would stop this pattern from matching.
    text.replace(QRegularExpression(QStringLiteral("\"\\s*\\n\\s*\"")), QString());
    QStringList filters;
    // A backslash takes the next character along, so an escaped quote does not end the literal.
    // The captured text is raw source with its escapes undecoded.
    QRegularExpressionMatchIterator it
        = QRegularExpression(QStringLiteral("\"((?:[^\"\\\\\\n]|\\\\.)*)\"")).globalMatch(text);
    while (it.hasNext()) {
        const QString literal = it.next().captured(1);
        if (!literal.contains(QLatin1String("(*.")))
            continue;
        // From "Images (*.bmp *.png);;All (*)" the first entry is kept and the second dropped,
        // since a bare star would list other.unlisted too.
        for (const QString& entry : literal.split(QStringLiteral(";;"))) {
            if (entry.contains(QLatin1String("*.")))
                filters.append(entry);
        }
    }
    return filters;
}

// What the dialog lists in the folder with that filter chosen.
QStringList listed(const QString& folder, const QString& filter)
{
    QFileDialog dialog(nullptr, QStringLiteral("Filter"), folder, filter);
    // The search for a QFileSystemModel child below needs Qt's own dialog, as a native one has no
    // such child.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    QStringList names;
    // Queued before the dialog runs, because the listing has to be read while it is open; reject()
    // then closes it.
    QTimer::singleShot(0, &dialog, [&] {
        auto* model = dialog.findChild<QFileSystemModel*>();
        if (model) {
            const QModelIndex root = model->index(folder);
            // QFileSystemModel reads folders in the background. The wait ends at the first row,
            // when nothing is left to fetch, or after five seconds; the extra 200 ms lets further
            // rows and the name filter settle. A timeout is not reported here but shows as a wrong
            // list in the caller.
            QTest::qWaitFor([&] { return model->rowCount(root) > 0 || !model->canFetchMore(root); }, 5000);
            QTest::qWait(200);
            for (int row = 0; row < model->rowCount(root); ++row)
                names.append(model->index(row, 0, root).data().toString());
        }
        dialog.reject();
    });
    YVSInterface::execFileDialog(dialog);
    names.sort();
    return names;
}

} // namespace

class tst_FileDialogFilters : public QObject
{
    Q_OBJECT
private slots:
    void listsEveryNamedType_data();
    void listsEveryNamedType();
    void opensWhereTheUserWorks();
};

void tst_FileDialogFilters::listsEveryNamedType_data()
{
    QTest::addColumn<QString>("filter");
    const QDir root(QStringLiteral(TQLV_SOURCE_DIR));
    int found = 0;
    for (const char* folder : {"client", "tools", "platform", "logging", "hostdiag", "halcon", "featurestream"}) {
        QDirIterator it(root.filePath(QLatin1String(folder)), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
            QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.contains(QLatin1String("/tests/")))
                continue;
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString name = root.relativeFilePath(path);
            for (const QString& filter : filtersIn(QString::fromUtf8(file.readAll()))) {
                QTest::newRow(qPrintable(name + ": " + filter)) << filter;
                ++found;
            }
        }
    }
    // A wrong source root would give no rows at all, so that case fails here with the root in the
    // message.
    QVERIFY2(found > 0, "no filters found under " TQLV_SOURCE_DIR);
}

void tst_FileDialogFilters::listsEveryNamedType()
{
    QFETCH(QString, filter);
    QStringList wanted;
    // "Images (*.bmp *.png)" gives sample.bmp and sample.png. An extension named twice still
    // stands for one file, hence removeDuplicates().
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).globalMatch(filter);
    while (it.hasNext())
        wanted.append(QStringLiteral("sample.") + it.next().captured(1));
    wanted.removeDuplicates();
    wanted.sort();

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // other.unlisted is created but is not in wanted, so a filter that lets too much through fails
    // the exact comparison.
    for (const QString& name : wanted + QStringList{QStringLiteral("other.unlisted")}) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    QCOMPARE(listed(folder.path(), filter), wanted);
}

// Never the working folder ("/" for a program started from a desktop menu).
void tst_FileDialogFilters::opensWhereTheUserWorks()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // QDir::homePath() follows HOME on Unix, which keeps the expectations inside the temporary
    // folder. The checks that expect home must precede rememberDialogPath(), which moves the start
    // folder.
    qputenv("HOME", home.path().toLocal8Bit());
    QDir(home.path()).mkpath(QStringLiteral("shots/day1"));
    const QString shots = home.filePath(QStringLiteral("shots"));
    QCOMPARE(YVSInterface::dialogStartPath(QString()), QDir::homePath());
    QCOMPARE(YVSInterface::dialogStartPath(QStringLiteral("a.tqlv")), QDir::homePath() + QStringLiteral("/a.tqlv"));
    QCOMPARE(YVSInterface::dialogStartPath(shots), shots);
    QCOMPARE(YVSInterface::dialogStartPath(shots + QStringLiteral("/b.bmp")), shots + QStringLiteral("/b.bmp"));
    // A folder that is not there any more: its nearest folder that is.
    QCOMPARE(YVSInterface::dialogStartPath(shots + QStringLiteral("/gone/deeper/c.bmp")), shots + QStringLiteral("/c.bmp"));
    // After a choice, where the user chose.
    YVSInterface::rememberDialogPath(home.filePath(QStringLiteral("shots/day1/d.bmp")));
    QCOMPARE(YVSInterface::dialogStartPath(QString()), home.filePath(QStringLiteral("shots/day1")));
    QCOMPARE(YVSInterface::dialogStartPath(QStringLiteral("e.xml")), home.filePath(QStringLiteral("shots/day1/e.xml")));
}

// The dialog is a widget and needs the QApplication that this macro creates.
QTEST_MAIN(tst_FileDialogFilters)
#include "tst_FileDialogFilters.moc"
