// The dialogs of single items as the result tree opens them: environment variables,
// jumbo frames, stray SDK library copies and the USB controller driver, over fixture
// trees, the real helper, a namespace's veth pair and a read-only mount.
#include "CEnvDetectInfo.h"
#include "CSDKPathDetectInfo.h"
#include "DTCheckItems.h"
#include "DTDetectRoutines.h"
#include "DTEnvCheckDlg.h"
#include "DTJumbPacketDlg.h"
#include "DTOneKeyResultTree.h"
#include "DTOneKeyWidget.h"
#include "DTSDKFileClearDlg.h"
#include "DTTipsWidget.h"
#include "DTUSBDriverDlg.h"

#include <CJumboPacketDetectInfo.h>
#include <CUSBControllerDriverInfo.h>
#include <HostDetector.h>
#include <ZYQCustomPushButton.h>
#include <ZYQCustomTableWidget.h>
#include <ZYQCustomTest.h>
#include <ZYQCustomTitleBar.h>
#include <tqos/netnamespace.h>
#include <tqos/runner.h>
#include <tqos/sysenv.h>

#include <QApplication>
#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTranslator>
#include <QTest>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include "DiagnosticFixture.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

using ZYQCustom::Test::Request;

using namespace diagfixture;

namespace {

// Opens the dialogs of single check items over made-up results or over results detected in a
// fixture tree, clicks their buttons and compares table, button and result object. Each dialog
// works on the result it is given by pointer, so a repair or clearing shows in that object as well
// as in the table. Every test gets a fresh root from init, and cleanup restores the SDK variables
// and removes the kit's handler. Two checks need another user or a network namespace: the program
// then starts itself in a child mode, which prints the dialog's state as JSON for the parent to
// compare.
QStringList column(const QTableWidget* table, int col)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << (table->item(row, col) ? table->item(row, col)->text() : QString());
    return texts;
}

// Answers the next kit exec of a T with what the callback does to the open dialog.
template <class T>
void onExec(std::function<void(T*)> act)
{
    // The handler stays in place for later requests as well, until it is replaced or cleared.
    // Requests that do not carry a T are answered with 1.
    ZYQCustom::Test::setHandler([act](const Request& r) -> QVariant {
        if (auto* dlg = qobject_cast<T*>(r.widget.data())) {
            act(dlg);
            // A dialog that the callback left open is answered with 0. For one that was closed an
            // empty answer lets its own result stand, which is how exec can return Accepted in
            // sdkEmptyNormalCloses.
            return dlg->isVisible() ? QVariant(0) : QVariant();
        }
        return QVariant(1);
    });
}

// A cell without an item becomes an empty string, so each row keeps its full number of cells. The
// parent can then look for a whole row, such as ["va", "Disabled"].
QJsonObject tableJson(QTableWidget* table, QPushButton* button)
{
    QJsonArray rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        QJsonArray cells;
        for (int col = 0; col < table->columnCount(); ++col)
            cells.append(table->item(row, col) ? table->item(row, col)->text() : QString());
        rows.append(cells);
    }
    return QJsonObject{{"rows", rows}, {"button", button->text()}};
}

// In a child: the environment dialog's repair, as whoever runs this.
int envRepairChild()
{
    // The exit code is 0 whether or not the repair worked. The parent tells the two apart by the
    // button and the state column in the JSON.
    CEnvDetectInfo info;
    detectSdkEnv(&info);
    DTEnvCheckDlg dlg(&info);
    dlg.show();
    QTest::mouseClick(dlg.cButton(0), Qt::LeftButton);
    QTextStream(stdout) << QJsonDocument(tableJson(dlg.table(), dlg.cButton(0))).toJson();
    return 0;
}

// In a child inside a namespace: the jumbo dialog over the namespace's adapters.
int jumboDialogChild()
{
    CJumboPacketDetectInfo info;
    detectJumboFrame(&info);
    DTJumbPacketDlg dlg(&info);
    dlg.show();
    const QJsonObject before = tableJson(dlg.table(), dlg.cButton(0));
    // The table is read right after the click, so the repair must be finished when the click
    // returns.
    QTest::mouseClick(dlg.cButton(0), Qt::LeftButton);
    QTextStream(stdout) << QJsonDocument(QJsonObject{{"before", before}, {"after", tableJson(dlg.table(), dlg.cButton(0))}})
                               .toJson();
    return 0;
}

} // namespace

class tst_ItemDialogs : public QObject
{
    Q_OBJECT

    QScopedPointer<QTemporaryDir> m_root;
    QString m_sys;
    // Taken when the test object is built, before any test changes a variable. restoreEnvironment
    // falls back on it.
    QProcessEnvironment m_saved = QProcessEnvironment::systemEnvironment();

    // Returns the true path inside the fixture, for checking the file itself. The dialogs show the
    // folder without the fixture root.
    QString copyAt(const QString& folder, const QString& file = QStringLiteral("libNicCfgLib.so"))
    {
        const QString path = m_sys + folder + "/" + file;
        write(path, "a stray copy");
        return path;
    }

    void restoreEnvironment()
    {
        // A variable that was not set at the start is removed rather than set to nothing, since
        // unset and empty are different states.
        for (const QString& name : sdkEnvNames()) {
            if (m_saved.contains(name))
                qputenv(name.toLatin1().constData(), m_saved.value(name).toUtf8());
            else
                qunsetenv(name.toLatin1().constData());
        }
    }

private slots:
    void initTestCase()
    {
        // The program's own font, which the USB driver table's labels are broken for.
        const QDir fonts(qEnvironmentVariable("TQLV_BIN_DIR") + "/FontLato");
        for (const QString& f : fonts.entryList({"*.ttf"}))
            QFontDatabase::addApplicationFont(fonts.filePath(f));
        // TQLV_BIN_DIR has to point to the built program's folder: fonts, this library and the
        // translation file are all taken from there.
        HostDetector::setNicCfgLibPath(qEnvironmentVariable("TQLV_BIN_DIR") + "/libNicCfgLib.so");
    }

    void init()
    {
        // Replacing the pointer deletes the previous test's tree, so stray copies and written
        // settings do not carry over. m_sys is derived from the new root and has to follow it.
        m_root.reset(new QTemporaryDir);
        m_sys = m_root->path() + "/sys";
        useFixtureRoot(m_root->path());
        ZYQCustom::Test::setHandler([](const Request&) { return QVariant(1); });
        ZYQCustom::Test::clearLog();
    }

    // Runs after a failed test too. Handlers often hold references to variables of the test that
    // set them, so none may stay installed.
    void cleanup()
    {
        restoreEnvironment();
        ZYQCustom::Test::clearHandler();
    }

    // ---- environment variables

    void envRowsAndSizes()
    {
        // This PATH lacks the SDK's folder and counts as an exception, while 3000 is accepted for
        // the heartbeat. That leaves one normal row, and a single exception is enough to make the
        // whole status false.
        qputenv("PATH", "/usr/bin:/bin");
        qputenv("YVCAM_GIGE_DEBUG_HEARTBEAT", "3000");
        CEnvDetectInfo info;
        detectSdkEnv(&info);
        QVERIFY(!info.status);
        DTEnvCheckDlg dlg(&info);
        QCOMPARE(dlg.size(), QSize(770, 324));
        QCOMPARE(dlg.table()->size(), QSize(735, 224));
        QCOMPARE(column(dlg.table(), 0),
            QStringList({"GENICAM_GENTL64_PATH", "PATH", "YVCAM_COMMON_RUNENV", "YVCAM_GENICAM_CLPROTOCOL",
                "YVCAM_GIGE_DEBUG_HEARTBEAT"}));
        QCOMPARE(column(dlg.table(), 1).at(1), QString("/usr/bin:/bin"));
        QCOMPARE(dlg.table()->item(1, 1)->toolTip(), QString("/bin:\r\n/usr/bin:"));
        QCOMPARE(column(dlg.table(), 2), QStringList({"Exception", "Exception", "Exception", "Exception", "Normal"}));
        // Red, light enough for the dark table.
        const QColor red = dlg.table()->item(0, 2)->foreground().color();
        // Plain red (255, 0, 0) has a lightness of about 127 and would fail the limit of 140, so
        // the color must be mixed with some white.
        QVERIFY2(red.hue() == 0 && red.saturation() > 128 && red.lightness() > 140, qPrintable(red.name()));
        QVERIFY(dlg.table()->item(4, 2)->foreground().color() != red);
        QCOMPARE(dlg.table()->rowHeight(0), 38);
        QCOMPARE(dlg.cButton(0)->text(), QString("Repair"));
        QCOMPARE(dlg.table()->editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    void envTooltip_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("tip");
        // "/b::/a:" splits into /b, nothing, /a and nothing. The empty parts are dropped, the rest
        // is sorted, and each gets its colon back on a line of its own. Capitals sort first, so /B
        // comes before /a. A value with fewer than two entries is left as it is, with or without
        // its separator.
        QTest::newRow("empty entries") << "/b::/a:" << "/a:\r\n/b:";
        QTest::newRow("case-sensitive order") << "/b:/B:/a" << "/B:\r\n/a:\r\n/b:";
        QTest::newRow("one entry") << "/only" << "/only";
        QTest::newRow("one entry with separator") << "/only:" << "/only:";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("separators only") << "::" << "::";
    }
    void envTooltip()
    {
        QFETCH(QString, value);
        QFETCH(QString, tip);
        QCOMPARE(DTEnvCheckDlg::valueTip(value), tip);
        QVERIFY(!DTEnvCheckDlg::valueTip(value).contains("\r\n\r\n"));
    }

    void envRepairWritesDropIn()
    {
        if (geteuid() != 0)
            QSKIP("the drop-in is written by root only");
        // Just /etc is made here; the folder environment.d below it has to come from the repair.
        QVERIFY(QDir().mkpath(m_sys + "/etc"));
        qputenv("PATH", "/usr/bin");
        // Not a number, so this row is an exception as well and the repair has to write a value,
        // 60000 below.
        qputenv("YVCAM_GIGE_DEBUG_HEARTBEAT", "soon");
        CEnvDetectInfo info;
        detectSdkEnv(&info);
        DTEnvCheckDlg dlg(&info);
        QStringList loading;
        ZYQCustom::Test::setHandler([&](const Request& r) {
            if (r.kind == ZYQCustom::Test::LoadingShow)
                loading << r.text;
            return QVariant();
        });
        dlg.show();
        QTest::mouseClick(dlg.cButton(0), Qt::LeftButton);
        QVERIFY(info.status);
        // The same dialog and the same result object are updated in place. The button changes its
        // role with them: the first click repairs, the second one closes.
        QCOMPARE(column(dlg.table(), 2), QStringList({"Normal", "Normal", "Normal", "Normal", "Normal"}));
        QCOMPARE(dlg.cButton(0)->text(), QString("OK"));
        QString stored;
        QVERIFY(QFile::exists(m_sys + "/etc/environment.d/60-tqlv.conf"));
        QVERIFY(tqos::systemEnvironmentValue("YVCAM_GIGE_DEBUG_HEARTBEAT", &stored));
        QCOMPARE(stored, QString("60000"));
        QVERIFY(tqos::systemEnvironmentValue("PATH", &stored));
        // The SDK's folder goes in front and is followed by a colon, so entries after it remain
        // part of the value.
        QVERIFY(stored.startsWith(sdkRuntimeFolder() + "/x86_64:"));
        QVERIFY(dlg.isVisible());
        QTest::mouseClick(dlg.cButton(0), Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    void envRepairWithoutRightsStays()
    {
        if (geteuid() != 0 || tqos::findProgram("setpriv").isEmpty())
            QSKIP("needs root and setpriv");
        // The child's user cannot write the drop-in; the root dir must let it in.
        QFile::setPermissions(m_root->path(), QFile::Permissions(0x7755));
        // Created by root, so the child's user can read this folder but not write into it.
        QVERIFY(QDir().mkpath(m_sys + "/etc"));
        qputenv("PATH", "/usr/bin:/bin");
        // The supplementary groups are dropped along with user and group, as root's groups could
        // still open files to the child.
        const tqos::RunResult r = tqos::runProgram("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups",
            QCoreApplication::applicationFilePath(), "--env-repair-child"}, 60000);
        QVERIFY2(r.ok(), r.err.constData());
        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        QCOMPARE(o.value("button").toString(), QString("Repair"));
        // The button still says Repair and the table still shows an exception: a failed repair
        // must not be displayed as done.
        QVERIFY2(QJsonDocument(o).toJson().contains("Exception"), r.out.constData());
        QVERIFY(!QFile::exists(m_sys + "/etc/environment.d/60-tqlv.conf"));
    }

    // ---- jumbo frames

    void jumboRows()
    {
        CJumboPacketDetectInfo info;
        info.status = false;
        // State 1 means enabled; 0 and 2 are both shown as disabled. The size appears for enabled
        // adapters alone, so the 1514 of NIC b is not shown, and NIC d, which has no size entry,
        // reads 0.
        info.mapJumboState = {{"NIC a", 1}, {"NIC b", 0}, {"NIC c", 2}, {"NIC d", 1}};
        info.mapJumboSize = {{"NIC a", 9014}, {"NIC b", 1514}};
        DTJumbPacketDlg dlg(&info);
        QCOMPARE(dlg.size(), QSize(430, 300));
        QCOMPARE(column(dlg.table(), 0), QStringList({"NIC a", "NIC b", "NIC c", "NIC d"}));
        QCOMPARE(column(dlg.table(), 1), QStringList({"Enabled. Value: 9014 ", "Disabled", "Disabled", "Enabled. Value: 0 "}));
        QCOMPARE(dlg.cButton(0)->text(), QString("Enable Jumbo Frame for All NICs"));
        QCOMPARE(dlg.table()->editTriggers(), QAbstractItemView::NoEditTriggers);
        info.mapJumboState = {{"NIC b", 1}};
        info.mapJumboSize = {{"NIC b", 9014}};
        // Filling again has to replace the rows and not add to them: four rows become one.
        dlg.fillTable();
        QCOMPARE(column(dlg.table(), 0), QStringList{"NIC b"});
        QCOMPARE(column(dlg.table(), 1), QStringList{"Enabled. Value: 9014 "});
    }

    void jumboNormalCloses()
    {
        // An untouched result counts as normal, so the button says OK and the first click closes
        // the dialog without a repair.
        CJumboPacketDetectInfo info;
        DTJumbPacketDlg dlg(&info);
        QCOMPARE(dlg.table()->rowCount(), 0);
        QCOMPARE(dlg.cButton(0)->text(), QString("OK"));
        dlg.show();
        QTest::mouseClick(dlg.cButton(0), Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
    }

    void jumboRepairOnVeth()
    {
        if (!tqos::NetNamespace::unavailableReason().isEmpty())
            QSKIP(qPrintable(tqos::NetNamespace::unavailableReason()));
        // The child inherits this environment. Both variables are removed so that it looks at the
        // adapters of the namespace and not at a fixture.
        qunsetenv("TQLV_SYSROOT");
        qunsetenv("TQLV_PLATFORM_ADAPTERS");
        tqos::NetNamespace ns(QStringLiteral("jumbodlg"));
        QVERIFY2(ns.isValid(), qPrintable(ns.lastError()));
        // A veth adapter exists as a pair, and its link is up only when both ends are.
        QVERIFY(ns.ip({"link", "add", "va", "type", "veth", "peer", "name", "vb"}));
        QVERIFY(ns.ip({"link", "set", "va", "up"}));
        QVERIFY(ns.ip({"link", "set", "vb", "up"}));
        QByteArray out;
        QVERIFY2(ns.exec({QCoreApplication::applicationFilePath(), QStringLiteral("--jumbo-dialog-child")}, &out, 60000),
            qPrintable(ns.lastError()));
        const QJsonObject o = QJsonDocument::fromJson(out).object();
        const QJsonObject before = o.value("before").toObject();
        const QJsonObject after = o.value("after").toObject();
        QCOMPARE(before.value("button").toString(), QString("Enable Jumbo Frame for All NICs"));
        QVERIFY2(before.value("rows").toArray().contains(QJsonArray{"va", "Disabled"}), out.constData());
        // The dialog shows 9014 where the kernel's MTU below reads 9000. The difference of 14 is
        // the length of an Ethernet header, which the MTU leaves out.
        QVERIFY2(after.value("rows").toArray().contains(QJsonArray{"va", "Enabled. Value: 9014 "}), out.constData());
        QCOMPARE(after.value("button").toString(), QString("OK"));
        QByteArray mtu;
        QVERIFY(ns.exec({"cat", "/sys/class/net/va/mtu"}, &mtu));
        QCOMPARE(mtu.trimmed(), QByteArray("9000"));
    }

    // ---- stray SDK library copies

    void sdkRows()
    {
        CSDKPathDetectInfo info;
        info.status = false;
        // Empty folder entries give no row: the three entries here make two rows, and the library
        // below, with nothing but an empty entry, makes none.
        info.mapSDKPath["libNicCfgLib.so"] = QStringList{"/usr/lib", "", "/usr/local/lib"};
        info.mapSDKPath["libhAcqYVision.so"] = QStringList{""};
        DTSDKFileClearDlg dlg(&info);
        QCOMPARE(dlg.size(), QSize(650, 472));
        QCOMPARE(dlg.table()->size(), QSize(615, 300));
        QCOMPARE(column(dlg.table(), 0), QStringList({"libNicCfgLib.so", "libNicCfgLib.so"}));
        QCOMPARE(column(dlg.table(), 1), QStringList({"/usr/lib", "/usr/local/lib"}));
        QVERIFY(qobject_cast<ZYQCustomPushButton*>(dlg.table()->cellWidget(0, 2)));
        QCOMPARE(dlg.table()->rowHeight(1), 38);
        QCOMPARE(dlg.cButton(0)->text(), QString("Clear All"));
        QCOMPARE(dlg.tips()->width(), 614);
        // The tip is broken into lines to fit its width. The breaks are taken out first, so the
        // check does not depend on where they fall.
        QVERIFY(dlg.tips()->text().remove("\r\n").startsWith("SDK files exist in directories such as /usr/lib and"));
        QCOMPARE(dlg.table()->editTriggers(), QAbstractItemView::NoEditTriggers);
        for (const char* image : {"Clear", "Clear_dis", "Clear_sel"})
            QVERIFY(!QPixmap(QStringLiteral(":/DT/DiagnosticTool/%1.png").arg(image)).isNull());
    }

    void sdkEmptyNormalCloses()
    {
        CSDKPathDetectInfo info;
        DTSDKFileClearDlg dlg(&info);
        QCOMPARE(dlg.table()->rowCount(), 0);
        // Without any rows the button keeps its text "Clear All", and a click on it simply accepts
        // the dialog.
        QCOMPARE(dlg.cButton(0)->text(), QString("Clear All"));
        onExec<DTSDKFileClearDlg>([](DTSDKFileClearDlg* d) { QTest::mouseClick(d->cButton(0), Qt::LeftButton); });
        QCOMPARE(dlg.exec(), int(QDialog::Accepted));
    }

    void sdkRowClears_data()
    {
        QTest::addColumn<int>("cleared"); // rows cleared from the top
        QTest::newRow("one of two") << 1;
        QTest::newRow("both") << 2;
    }
    void sdkRowClears()
    {
        if (geteuid() != 0)
            QSKIP("the helper removes as root only");
        QFETCH(int, cleared);
        // The rows follow the sorted library names, and a capital N sorts before a small h. So
        // this copy is in the first row and the other one in the second.
        const QString first = copyAt("/usr/lib");
        const QString second = copyAt("/usr/local/lib", "libhAcqYVision.so");
        CSDKPathDetectInfo info;
        detectSdkFiles(&info);
        QCOMPARE(info.mapSDKPath.size(), 2);
        DTSDKFileClearDlg dlg(&info);
        onExec<DTSDKFileClearDlg>([cleared](DTSDKFileClearDlg* d) {
            // Row 0 is clicked each time, because the next row moves up when one is removed. The
            // button is looked up anew for the same reason.
            for (int i = 0; i < cleared; ++i)
                QTest::mouseClick(qobject_cast<QPushButton*>(d->table()->cellWidget(0, 2)), Qt::LeftButton);
            d->reject();
        });
        dlg.exec();
        QCOMPARE(dlg.table()->rowCount(), 2 - cleared);
        QVERIFY(!QFile::exists(first));
        QCOMPARE(QFile::exists(second), cleared < 2);
        // What was cleared stays recorded although the dialog was rejected. The status turns
        // normal only once both copies are gone, and a library without a folder left loses its
        // entry in the map.
        QCOMPARE(info.status, cleared == 2);
        if (cleared == 1) {
            QCOMPARE(info.mapSDKPath.keys(), QStringList{"libhAcqYVision.so"});
            QCOMPARE(info.mapSDKPath.value("libhAcqYVision.so"), QStringList{"/usr/local/lib"});
        } else {
            QVERIFY(info.mapSDKPath.isEmpty());
        }
    }

    void sdkClearAllAfterRowClear()
    {
        if (geteuid() != 0)
            QSKIP("the helper removes as root only");
        const QString first = copyAt("/usr/lib");
        const QString second = copyAt("/usr/local/lib");
        CSDKPathDetectInfo info;
        detectSdkFiles(&info);
        DTSDKFileClearDlg dlg(&info);
        QStringList buttons;
        onExec<DTSDKFileClearDlg>([&](DTSDKFileClearDlg* d) {
            // Clear All afterwards meets a path that no longer exists. That must not count as a
            // failure, or the button would not turn to OK.
            QTest::mouseClick(qobject_cast<QPushButton*>(d->table()->cellWidget(0, 2)), Qt::LeftButton);
            // The result still lists the copy just deleted.
            QTest::mouseClick(d->cButton(0), Qt::LeftButton);
            buttons << d->cButton(0)->text() << QString::number(d->table()->rowCount());
            // With nothing left to clear the button reads OK, and this click closes the dialog
            // with Accepted.
            QTest::mouseClick(d->cButton(0), Qt::LeftButton);
        });
        QCOMPARE(dlg.exec(), int(QDialog::Accepted));
        QCOMPARE(buttons, QStringList({"OK", "0"}));
        QVERIFY(!QFile::exists(first));
        QVERIFY(!QFile::exists(second));
        QVERIFY(info.status);
        QVERIFY(info.mapSDKPath.isEmpty());
    }

    void sdkOneKeyClearDropsItem()
    {
        if (geteuid() != 0)
            QSKIP("the helper removes as root only");
        copyAt("/usr/lib");
        DTOneKeyWidget page;
        page.show();
        // Category 1, the SDK group, is enough to find the copy.
        page.startDiagnose(1);
        QTRY_VERIFY_WITH_TIMEOUT(page.state() == DTOneKeyWidget::DiagnosisCompleted && page.isIdle(), 60000);
        QVERIFY(page.optimizeItems() & ItemSDKFilePath);
        onExec<DTSDKFileClearDlg>([](DTSDKFileClearDlg* d) {
            // The first click clears the copies, the second closes the dialog.
            QTest::mouseClick(d->cButton(0), Qt::LeftButton);
            QTest::mouseClick(d->cButton(0), Qt::LeftButton);
        });
        QTest::mouseClick(page.resultTree()->actionButton(ItemSDKFilePath), Qt::LeftButton);
        // optimizeItems is a set of bits. The item's bit was set before the dialog ran and has to
        // be gone after the clearing, without a new diagnosis.
        QVERIFY(!(page.optimizeItems() & ItemSDKFilePath));
    }

    // Last: the mount namespace stays the process's own until it ends.
    void sdkCopyOnReadOnlyMountStays()
    {
        if (geteuid() != 0)
            QSKIP("needs root for a private mount namespace");
        // Root may delete files whatever their mode, so a read-only mount is what makes the
        // removal fail for this copy.
        const QString stuck = copyAt("/usr/local/lib");
        const QString gone = copyAt("/usr/lib");
        QVERIFY(unshare(CLONE_NEWNS) == 0);
        // Marks all mounts private first. Otherwise the mounts below could spread from the new
        // namespace to the rest of the system.
        QVERIFY(mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0);
        const QByteArray folder = QFile::encodeName(m_sys + "/usr/local/lib");
        // Two steps are needed: the first call that binds a folder onto itself does not take the
        // read-only flag, so a remount sets it.
        QVERIFY(mount(folder.constData(), folder.constData(), nullptr, MS_BIND, nullptr) == 0);
        QVERIFY(mount(nullptr, folder.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0);
        CSDKPathDetectInfo info;
        detectSdkFiles(&info);
        QCOMPARE(info.mapSDKPath.value("libNicCfgLib.so").size(), 2);
        DTSDKFileClearDlg dlg(&info);
        QStringList seen;
        onExec<DTSDKFileClearDlg>([&](DTSDKFileClearDlg* d) {
            // The row of /usr/local/lib is the second one.
            QTest::mouseClick(qobject_cast<QPushButton*>(d->table()->cellWidget(1, 2)), Qt::LeftButton);
            // The row must still be there after the failed removal. Clear All then takes away the
            // copy in /usr/lib and leaves the other, so the button still offers to clear.
            seen << column(d->table(), 1).join(",");
            QTest::mouseClick(d->cButton(0), Qt::LeftButton);
            seen << column(d->table(), 1).join(",") << d->cButton(0)->text();
            d->reject();
        });
        dlg.exec();
        // Done before the comparisons, which return at once on failure. The folder is then free
        // for the temporary tree to be deleted.
        umount(folder.constData());
        QCOMPARE(seen, QStringList({"/usr/lib,/usr/local/lib", "/usr/local/lib", "Clear All"}));
        QVERIFY(!QFile::exists(gone));
        QVERIFY(QFile::exists(stuck));
        QVERIFY(!info.status);
        QCOMPARE(info.mapSDKPath.value("libNicCfgLib.so"), QStringList{"/usr/local/lib"});
    }

    // ---- language

    // The suite switches to Chinese while the dialogs are open.
    void languageSwitch()
    {
        QTranslator chinese;
        QVERIFY(chinese.load(qEnvironmentVariable("TQLV_BIN_DIR") + "/Translation/Diagnostic_Tool_zh_CN.qm"));
        CEnvDetectInfo env;
        env.status = false;
        env.mapEnvValue["PATH"] = "/usr/bin";
        // PATH does not hold the entry named here, so the row shows the exception text that is
        // compared below.
        env.mapEnvNeeded["PATH"] = QStringList{"/x:"};
        DTEnvCheckDlg envDlg(&env);
        CJumboPacketDetectInfo jumbo;
        jumbo.mapJumboState["eth0"] = 1;
        jumbo.mapJumboSize["eth0"] = 9014;
        DTJumbPacketDlg jumboDlg(&jumbo);
        CSDKPathDetectInfo sdk;
        DTSDKFileClearDlg sdkDlg(&sdk);
        CUSBControllerDriverInfo usb;
        DTUSBDriverDlg usbDlg(&usb);
        QCoreApplication::installTranslator(&chinese);
        // Also runs when a comparison returns early. The guard is declared after the translator,
        // so the translator is taken out of the application before it is destroyed.
        const auto cleanup = qScopeGuard([&] { QCoreApplication::removeTranslator(&chinese); });
        // The application posts the language change to its windows, so the first comparison has to
        // wait for it.
        QTRY_COMPARE(envDlg.cTitleBar()->cTitleText(), QString::fromUtf8("环境变量"));
        QCOMPARE(envDlg.table()->item(0, 2)->text(), QString::fromUtf8("异常"));
        QCOMPARE(envDlg.cButton(0)->text(), QString::fromUtf8("修复"));
        QCOMPARE(jumboDlg.table()->item(0, 1)->text(), QString::fromUtf8("已开启，值：9014 "));
        QCOMPARE(jumboDlg.cButton(0)->text(), QString::fromUtf8("确定"));
        QCOMPARE(sdkDlg.cButton(0)->text(), QString::fromUtf8("全部清除"));
        QVERIFY(sdkDlg.tips()->text().startsWith(QString::fromUtf8("/usr/lib")));
        QCOMPARE(usbDlg.table()->item(3, 0)->text(), QString::fromUtf8("驱动版本："));
        // New texts must not upset the layout: a row of one line stays 36 high.
        QCOMPARE(usbDlg.table()->rowHeight(3), 36);
    }

    // ---- USB controller driver

    void usbDriverRows()
    {
        CUSBControllerDriverInfo info;
        info.description = "eXtensible Host Controller of a very long name that cannot fit one line";
        info.provider = "Linux Foundation";
        info.date = "12-16-2026";
        info.version = "6.1.0";
        DTUSBDriverDlg dlg(&info);
        QCOMPARE(dlg.size(), QSize(415, 470));
        QCOMPARE(dlg.table()->size(), QSize(370, 300));
        QCOMPARE(column(dlg.table(), 0),
            QStringList({"Driver Name:", "Driver Provider:", "Driver's Latest Update Time:", "Driver Version:"}));
        const QString name = dlg.table()->item(0, 1)->text();
        const int breaks = name.count("\r\n");
        QVERIFY2(breaks >= 1, qPrintable(name));
        // The breaks are purely inserted. Taking them out gives the original name again, spaces
        // included.
        QCOMPARE(QString(name).remove("\r\n"), info.description);
        QFontMetrics fm(dlg.table()->font());
        for (const QString& line : name.split("\r\n"))
            QVERIFY2(fm.horizontalAdvance(line) <= 160, qPrintable(line));
        // A row is 36 high and each further line adds 26: one break makes 62, two make 88.
        QCOMPARE(dlg.table()->rowHeight(0), 36 + 26 * breaks);
        QCOMPARE(dlg.table()->rowHeight(3), 36);
        QCOMPARE(dlg.table()->item(3, 1)->text(), QString("6.1.0"));
        QCOMPARE(dlg.tips()->width(), 370);
        QVERIFY(dlg.tips()->text().remove("\r\n").startsWith("The latest update time of the USB controller driver"));
        QCOMPARE(dlg.table()->editTriggers(), QAbstractItemView::NoEditTriggers);
        dlg.show();
        QTest::mouseClick(dlg.cButton(0), Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
    }

    void usbDriverEmptyAndNull()
    {
        CUSBControllerDriverInfo info;
        DTUSBDriverDlg dlg(&info);
        // Missing details give blank cells, not missing ones, and an empty text counts as a single
        // line.
        for (int row = 0; row < 4; ++row) {
            QCOMPARE(dlg.table()->rowHeight(row), 36);
            QCOMPARE(dlg.table()->item(row, 1)->text(), QString());
        }
        // A null result is a caller's fault: logged with its place, the dialog stays empty.
        QTest::ignoreMessage(
            QtCriticalMsg, QRegularExpression(R"re(^Check failed: "initUI\(\)" in \S*DTUSBDriverDlg\.cpp:\d+$)re"));
        // The expected message has to be announced before this line, and the test fails if it does
        // not arrive. The constructor returns with no table built.
        DTUSBDriverDlg nullDlg(nullptr);
        QVERIFY(!nullDlg.table());
    }
};

int main(int argc, char* argv[])
{
    // The application comes first because the child modes open dialogs too. They return before the
    // test object exists, so standard output carries their JSON and no test log.
    QApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--env-repair-child") == 0)
        return envRepairChild();
    if (argc > 1 && qstrcmp(argv[1], "--jumbo-dialog-child") == 0)
        return jumboDialogChild();
    tst_ItemDialogs test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_ItemDialogs.moc"
