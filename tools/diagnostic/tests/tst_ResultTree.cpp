// The result tree's vocabulary, severities and counts, its report, its action buttons,
// and the line-rate dialog they open.
#include "CEnvDetectInfo.h"
#include "CSDKPathDetectInfo.h"
#include "DTCheckItems.h"
#include "DTNetRateDlg.h"
#include "DTOneKeyResultTree.h"
#include "DTTipsWidget.h"
#include "SmallFileSystem.h"
#include "TestRoot.h"

#include <CJumboPacketDetectInfo.h>
#include <CNetworkSpeedDetectInfo.h>
#include <CSystemDetectInfo.h>
#include <CUSBControllerDriverInfo.h>
#include <CUsbBasicDetectInfo.h>
#include <ZYQCustomPushButton.h>
#include <ZYQCustomTableWidget.h>
#include <ZYQCustomTest.h>

#include <QHeaderView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <HostToolLaunchers.h>
#include <YVSInterface.h>
#include <QTest>

#include <sched.h>
#include <unistd.h>

using ZYQCustom::Test::Request;

namespace {

// Gives an empty array when the file can't be opened as well as when it is empty, so a missing
// report shows up as a failed comparison with the expected text.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds the smallest result a tree row can take: the item bit that picks the row, and the status,
// where true means normal. T may be CDetectInfo or a type derived from it whose maps and strings
// the case fills in afterwards. The caller owns the object, and the cases hand it straight to
// keep().
template <class T>
T* result(int item, bool status)
{
    auto* info = new T;
    info->checkItem = item;
    info->status = status;
    return info;
}

} // namespace

// Each case builds its own tree on the stack, feeds it results made by result() and held by
// keep(), then reads back the rows, the buttons or the exported file. Dialogs do not wait for a
// user: a handler set through ZYQCustom::Test answers them, and its log records what was asked
// for. Qt Test calls init() before and cleanup() after each case and each data row, so no results,
// handler or log entries pass from one to the next.
class tst_ResultTree : public QObject
{
    Q_OBJECT

    QScopedPointer<TestRoot> m_root;
    // Results given to a tree. The trees are locals of the cases, so they are gone before
    // cleanup() deletes these, and a result outlives the tree that was given it.
    QList<CDetectInfo*> m_owned;

    // Returns the pointer with its own type, so a call can be nested inside setItemResult() or the
    // derived fields can be filled in later.
    template <class T>
    T* keep(T* info)
    {
        m_owned << info;
        return info;
    }

private slots:
    // The handler must go because a case may install a lambda that captures its locals by
    // reference, as lineRateButtonOpensDialog() does; called later it would write to dead
    // variables. The log must go because cases compare its exact size.
    void init()
    {
        m_root.reset(new TestRoot);
        ZYQCustom::Test::clearHandler();
        ZYQCustom::Test::clearLog();
    }
    void cleanup()
    {
        // Deletes through CDetectInfo pointers, so the derived results depend on that base having
        // a virtual destructor.
        qDeleteAll(m_owned);
        m_owned.clear();
    }

    // The item column holds the bit value of a check, and flag is whether its button may be
    // clicked. That does not follow from the status: item 2 offers "Check" even when normal, while
    // item 1024 has no clickable button in either state.
    void actions_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("normal");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("flag");
        QTest::newRow("1 normal") << 1 << true << "Normal" << false;
        QTest::newRow("1 abnormal") << 1 << false << "Check and Clear" << true;
        QTest::newRow("2 normal") << 2 << true << "Check" << true;
        QTest::newRow("2 abnormal") << 2 << false << "Check and Repair" << true;
        QTest::newRow("4 normal") << 4 << true << "Installed" << false;
        QTest::newRow("8 abnormal") << 8 << false << "Install Driver" << true;
        QTest::newRow("32 abnormal") << 32 << false << "Check and Upgrade" << true;
        QTest::newRow("128 normal") << 128 << true << "Normal" << false;
        QTest::newRow("128 abnormal") << 128 << false << "View Solution" << true;
        QTest::newRow("256 abnormal") << 256 << false << "Check and Repair" << true;
        QTest::newRow("512 abnormal") << 512 << false << "Check" << true;
        QTest::newRow("1024 normal") << 1024 << true << "Disabled" << false;
        QTest::newRow("1024 abnormal") << 1024 << false << "Enabled" << false;
        QTest::newRow("2048 normal") << 2048 << true << "Check" << true;
    }
    void actions()
    {
        QFETCH(int, item);
        QFETCH(bool, normal);
        QFETCH(QString, action);
        QFETCH(bool, flag);
        // Starts from the opposite of the expected value, so the second comparison passes only if
        // actionName() really writes the flag. For "1 normal" it goes in as true and must come
        // back false.
        bool enable = !flag;
        QCOMPARE(DTOneKeyResultTree::actionName(normal, item, &enable), action);
        QCOMPARE(enable, flag);
    }

    // Severity 0 is a normal result and 1 an abnormal one, while an abnormal SDK file path is
    // raised to 2. The case follows these values through the rows, the category texts, the counts
    // and the buttons.
    void severitiesAndCounts()
    {
        DTOneKeyResultTree tree;
        tree.setItemResult(keep(result<CSDKPathDetectInfo>(ItemSDKFilePath, false)));
        tree.setItemResult(keep(result<CEnvDetectInfo>(ItemSDKEnv, false)));
        tree.setItemResult(keep(result<CDetectInfo>(ItemFirewall, true)));
        tree.setItemResult(keep(result<CUsbBasicDetectInfo>(ItemUSBController, false)));
        // A null result must be ignored: it neither crashes nor changes the counts checked below.
        tree.setItemResult(nullptr);
        tree.setItemResult(keep(result<CDetectInfo>(ItemDriverCount, false))); // no row
        QTreeWidgetItem* sdk = tree.findItem(ItemSDKFilePath);
        QCOMPARE(sdk->data(0, DTOneKeyResultTree::SeverityRole).toInt(), 2);
        QCOMPARE(tree.findItem(ItemSDKEnv)->data(0, DTOneKeyResultTree::SeverityRole).toInt(), 1);
        QCOMPARE(tree.findItem(ItemFirewall)->data(0, DTOneKeyResultTree::SeverityRole).toInt(), 0);
        QVERIFY(!sdk->icon(0).isNull());
        // The category text counts abnormal rows of either severity, here one of severity 2 and
        // one of severity 1. The second category has had no result, so its text stays empty.
        QCOMPARE(tree.topLevelItem(0)->data(0, DTOneKeyResultTree::ExceptionTextRole).toString(),
            QString(" (2 Exception(s))"));
        QCOMPARE(tree.topLevelItem(1)->data(0, DTOneKeyResultTree::ExceptionTextRole).toString(), QString());
        QCOMPARE(tree.topLevelItem(2)->data(0, DTOneKeyResultTree::ExceptionTextRole).toString(),
            QString(" (1 Exception(s))"));
        // Rows without a result are in none of the counts: 1 + 2 + 1 makes the four results that
        // have a row.
        QCOMPARE(tree.countBySeverity(2), 1);
        QCOMPARE(tree.countBySeverity(1), 2);
        QCOMPARE(tree.countBySeverity(0), 1);
        // The argument is a mask of categories, 1, 2 and 4 in tree order. Leaving out 1 hides the
        // SDK rows, and the counts follow what is visible: severity 2 falls from 1 to 0, and
        // severity 1 from 2 to 1 as only the USB controller remains.
        tree.setCategoriesVisible(2 | 4);
        QCOMPARE(tree.countBySeverity(2), 0);
        QCOMPARE(tree.countBySeverity(1), 1);

        // Buttons: enabled only by the flag, and never after a reset.
        tree.setButtonsEnabled(true);
        // The SDK category is still hidden here, yet its button is enabled: visibility affects the
        // counts, not the buttons.
        QVERIFY(tree.actionButton(ItemSDKFilePath)->isEnabled());
        QCOMPARE(tree.actionButton(ItemSDKFilePath)->text(), QString("Check and Clear"));
        QVERIFY(!tree.actionButton(ItemFirewall)->isEnabled());
        // Line rate has had no result, so there is no action to enable.
        QVERIFY(!tree.actionButton(ItemLineRate)->isEnabled());
        tree.resetResults();
        // Asking for enabled buttons again after the reset shows that the old results are
        // forgotten, not just that the buttons were greyed out once.
        tree.setButtonsEnabled(true);
        QVERIFY(!tree.actionButton(ItemSDKFilePath)->isEnabled());
        QCOMPARE(tree.countBySeverity(1), 0);
        QCOMPARE(tree.topLevelItem(0)->data(0, DTOneKeyResultTree::ExceptionTextRole).toString(), QString());
    }

    // Feeds one result for nearly every row and compares the text each row gives. These lines are
    // also what exportResult() puts between the braces of the report.
    void resultLines()
    {
        DTOneKeyResultTree tree;
        auto* sdk = keep(result<CSDKPathDetectInfo>(ItemSDKFilePath, false));
        // The empty folder in the middle must be skipped; otherwise a line would read
        // "/libNicCfgLib.so".
        sdk->mapSDKPath["libNicCfgLib.so"] = QStringList{"/usr/lib", "", "/opt/x"};
        auto* env = keep(result<CEnvDetectInfo>(ItemSDKEnv, false));
        // The empty second entry adds nothing to the PATH line.
        env->mapEnvNeeded["PATH"] = QStringList{"/r/x86_64:", ""};
        auto* usb = keep(result<CUSBControllerDriverInfo>(ItemUSBControllerDriver, true));
        usb->description = "xHCI";
        usb->provider = "Linux";
        usb->date = "1-2-2024";
        usb->version = "6.1";
        auto* speed = keep(result<CNetworkSpeedDetectInfo>(ItemLineRate, false));
        // Rates are held in Mbps and shown in Gbps with two decimals: 100 / 1000 gives 0.10 and
        // 1500 / 1000 gives 1.50.
        speed->mapSpeed["eth0"] = 100;
        speed->mapSpeed["eth1"] = 1500;
        auto* jumbo = keep(result<CJumboPacketDetectInfo>(ItemJumboFrame, false));
        // State 1 is shown as enabled together with the size. State 2 is shown as not enabled, and
        // since eth1 has no size entry its line must do without one.
        jumbo->mapJumboState["eth0"] = 1;
        jumbo->mapJumboSize["eth0"] = 9014;
        jumbo->mapJumboState["eth1"] = 2;
        for (CDetectInfo* i : QList<CDetectInfo*>{sdk, env, usb, speed, jumbo,
                 keep(result<CDetectInfo>(ItemGigEDriver, false)), keep(result<CDetectInfo>(ItemU3VDriver, true)),
                 keep(result<CUsbBasicDetectInfo>(ItemUSBController, false)), keep(result<CDetectInfo>(ItemFirewall, false))})
            tree.setItemResult(i);
        QCOMPARE(tree.resultLines(tree.findItem(1)), QStringList({"The Other SDK Files :", "    /usr/lib/libNicCfgLib.so", "    /opt/x/libNicCfgLib.so"}));
        QCOMPARE(tree.resultLines(tree.findItem(2)), QStringList({"The following environment variables are exceptional:", "    PATH=/r/x86_64:"}));
        // The leading space is part of the text the tree gives for a missing GigE driver, so the
        // comparison needs it.
        QCOMPARE(tree.resultLines(tree.findItem(4)), QStringList{" GigE driver is not installed."});
        QCOMPARE(tree.resultLines(tree.findItem(8)), QStringList{"USB driver is installed."});
        QCOMPARE(tree.resultLines(tree.findItem(32)), QStringList({"Name     : xHCI", "Provider : Linux", "Date     : 1-2-2024", "Version  : 6.1"}));
        QCOMPARE(tree.resultLines(tree.findItem(128)), QStringList({"eth0 : 0.10Gbps", "eth1 : 1.50Gbps"}));
        QCOMPARE(tree.resultLines(tree.findItem(256)), QStringList({"eth0 : The Jumbo Packet is enabled(value = 9014)", "eth1 : The Jumbo Packet isn't enabled"}));
        // A null USB root is an empty tree: its text form's four lines.
        QCOMPARE(tree.resultLines(tree.findItem(512)), QStringList({"  ", "|     ", "|     ", "  "}));
        // For the firewall a false status means it is on. The normal result reads "hasn't been
        // opened", as the report below shows.
        QCOMPARE(tree.resultLines(tree.findItem(1024)), QStringList{"The firewall has been opened"});
        QCOMPARE(tree.resultLines(tree.findItem(2048)), QStringList()); // no result yet
        // A category row has no result of its own and gives no lines.
        QCOMPARE(tree.resultLines(tree.topLevelItem(0)), QStringList());
    }

    // With only the third category visible the report still numbers it 3 and its rows 3-1 to 3-5,
    // so numbers follow the tree and not what is shown.
    void reportOfSystemCategoryAlone()
    {
        DTOneKeyResultTree tree;
        tree.setCategoriesVisible(4);
        auto* sys = keep(result<CSystemDetectInfo>(ItemSystemInfo, true));
        sys->cpu = "Xeon";
        sys->numOfCpu = "8";
        sys->availableMemory = "16 GB";
        sys->byteOrder = "Little Endian";
        sys->operatingSystem = "Debian 12";
        sys->graphicsChips = "llvmpipe";
        sys->resolution = "1920*1080";
        auto* speed = keep(result<CNetworkSpeedDetectInfo>(ItemLineRate, false));
        speed->mapSpeed["eth0"] = 100;
        tree.setItemResult(keep(result<CUsbBasicDetectInfo>(ItemUSBController, false)));
        tree.setItemResult(keep(result<CDetectInfo>(ItemFirewall, true)));
        // Abnormal but with empty maps, so the row has no lines. In the report its heading then
        // stands alone, without a pair of braces.
        tree.setItemResult(keep(result<CJumboPacketDetectInfo>(ItemJumboFrame, false)));
        tree.setItemResult(speed);
        tree.setItemResult(sys);
        const QString path = m_root->path() + "/Log_20240131_235959.log";
        // Answers the hint shown after the export in place of a user.
        ZYQCustom::Test::setHandler([](const Request&) { return QVariant(1); });
        tree.exportResult(path);
        // Every line ends in CRLF. The USB block holds the four lines of an empty tree, indented
        // like other text, and the system labels are padded to 17 characters so that the colons
        // line up.
        const QByteArray expected =
            "\r\n"
            "|     \r\n"
            "|----3: PC System Diagnosis\r\n"
            "|    |     \r\n"
            "|    |     \r\n|    |----3-1: USB Controller Info\r\n"
            "|    |       {\r\n|    |              \r\n|    |            |     \r\n|    |            |     \r\n"
            "|    |              \r\n|    |       }\r\n|    |     \r\n"
            "|    |     \r\n|    |----3-2: PC Firewall Status\r\n"
            "|    |       {\r\n|    |            The firewall hasn't been opened\r\n|    |       }\r\n|    |     \r\n"
            "|    |     \r\n|    |----3-3: Jumbo Frame\r\n|    |     \r\n"
            "|    |     \r\n|    |----3-4: Network Line Rate\r\n"
            "|    |       {\r\n|    |            eth0 : 0.10Gbps\r\n|    |       }\r\n|    |     \r\n"
            "|    |     \r\n|    |----3-5: Systm Info\r\n"
            "|    |       {\r\n"
            "|    |            CPU               : Xeon\r\n"
            "|    |            CPU Core Number   : 8\r\n"
            "|    |            Available Memory  : 16 GB\r\n"
            "|    |            Endianess         : Little Endian\r\n"
            "|    |            Operating System  : Debian 12\r\n"
            "|    |            Graphic Chipset   : llvmpipe\r\n"
            "|    |            Screen Resolution : 1920*1080\r\n"
            "|    |       }\r\n"
            "|    |     \r\n"
            "|     \r\n";
        QCOMPARE(readAll(path), expected);
        const QList<Request> log = ZYQCustom::Test::log();
        // One entry in the log means the hint was the only dialog the export raised.
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.at(0).kind, ZYQCustom::Test::SaveDoneHint);
    }

    // Row 1-2 is given no result at all, and it is written just as a row whose result has no
    // lines: the heading and its outline, no braces. The indent of the file path inside the block
    // comes from resultLines() and is kept.
    void reportOfSdkCategoryWithCopy()
    {
        DTOneKeyResultTree tree;
        tree.setCategoriesVisible(1);
        auto* sdk = keep(result<CSDKPathDetectInfo>(ItemSDKFilePath, false));
        sdk->mapSDKPath["libhAcqYVision.so"] = QStringList{"/usr/local/lib"};
        tree.setItemResult(sdk);
        const QString path = m_root->path() + "/sdk.log";
        tree.exportResult(path);
        QCOMPARE(readAll(path), QByteArray("\r\n|     \r\n|----1: SDK Diagnosis\r\n|    |     \r\n"
                                           "|    |     \r\n|    |----1-1: SDK File Saving Path\r\n"
                                           "|    |       {\r\n|    |            The Other SDK Files :\r\n"
                                           "|    |                /usr/local/lib/libhAcqYVision.so\r\n|    |       }\r\n"
                                           "|    |     \r\n"
                                           "|    |     \r\n|    |----1-2: SDK Environment Variables\r\n|    |     \r\n"
                                           "|     \r\n"));
    }

    // When the folder does not exist the export ends silently: no hint, no message box, and no
    // folder made on the way. A disk that fills up is treated differently, as the next case shows.
    void unwritablePathShowsNothing()
    {
        DTOneKeyResultTree tree;
        tree.exportResult(m_root->path() + "/no/such/folder/Log.log");
        QVERIFY(ZYQCustom::Test::log().isEmpty());
        QVERIFY(!QFile::exists(m_root->path() + "/no"));
    }

    // A report that cannot be written whole on a full disk leaves the earlier one as it
    // was and says so, instead of the exported hint.
    void fullDiskKeepsTheEarlierReportAndSaysSo()
    {
        // Changing the mount table takes privileges an ordinary user lacks, so the case is skipped
        // there instead of failing.
        if (geteuid() != 0)
            QSKIP("needs root for a private mount namespace");
        QVERIFY(unshare(CLONE_NEWNS) == 0);
        // A new namespace can inherit shared mounts, whose changes spread back to the host. Making
        // the whole tree private first keeps the small file system inside this process, so this
        // has to come before the mount.
        QVERIFY(mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0);
        SmallFileSystem fs(64);
        QVERIFY(fs.isMounted());
        const QString path = fs.path("Log_20240131_235959.log");
        const QByteArray earlier = "\r\n|     \r\n|----1: an earlier report\r\n";
        {
            // The block closes the file, which flushes the earlier report to the disk before
            // fill() uses up the space it needs.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            QCOMPARE(old.write(earlier), qint64(earlier.size()));
        }
        fs.fill();
        DTOneKeyResultTree tree;
        tree.setItemResult(keep(result<CDetectInfo>(ItemFirewall, true)));
        tree.exportResult(path);
        QCOMPARE(readAll(path), earlier);
        // Just the report and the filler may remain: a partly written temporary file left behind
        // would appear in this list.
        QCOMPARE(QDir(fs.path()).entryList(QDir::Files, QDir::Name), QStringList({"Log_20240131_235959.log", "filler"}));
        const QList<Request> log = ZYQCustom::Test::log();
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.at(0).kind, ZYQCustom::Test::MessageBox);
        QCOMPARE(log.at(0).call, QStringLiteral("simple"));
        QCOMPARE(log.at(0).text, QStringLiteral("Failed to save the file."));
        QCOMPARE(log.at(0).iconStyle, 3);
    }

    void lineRateButtonOpensDialog()
    {
        DTOneKeyResultTree tree;
        auto* speed = keep(result<CNetworkSpeedDetectInfo>(ItemLineRate, false));
        speed->mapSpeed["eth0"] = 100;
        tree.setItemResult(speed);
        // The click below needs an enabled button; a disabled one would take no mouse event and
        // the handler would never run.
        tree.setButtonsEnabled(true);
        QString title;
        QStringList rates;
        // Runs when the dialog is asked for, the one moment its table can be read. The cast
        // filters out requests that carry another widget, and the returned 1 stands for the user's
        // answer.
        ZYQCustom::Test::setHandler([&](const Request& r) {
            title = r.title;
            if (auto* dlg = qobject_cast<DTNetRateDlg*>(r.widget.data()))
                rates << dlg->table()->item(0, 1)->text();
            return QVariant(1);
        });
        QSignalSpy removed(&tree, &DTOneKeyResultTree::sigRemoveOptimizeItem);
        QTest::mouseClick(tree.actionButton(ItemLineRate), Qt::LeftButton);
        QCOMPARE(title, QString("Line Rate"));
        QCOMPARE(rates, QStringList{"0.10Gbps"});
        // Looking at the line rates repairs nothing, so the item must not be reported as dealt
        // with.
        QCOMPARE(removed.count(), 0);
    }

    // Puts a shell script in place of the real tool. The script appends its own file name and
    // arguments to launched.txt, which shows both which program was started and that the language
    // was passed to it.
    void systemInfoButtonStartsTheTool()
    {
        QTemporaryDir tools;
        QVERIFY(tools.isValid());
        const QString record = tools.path() + "/launched.txt";
        const QString program = tools.path() + "/TQ_System_Info";
        {
            // The block closes the script before it is started: its text has to be on disk, and
            // Linux refuses to execute a file that is still open for writing.
            QFile f(program);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\necho \"$(basename \"$0\") $*\" >> \"" + record.toUtf8() + "\"\n");
        }
        QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        HostToolLaunchersTest::setProgramFolder(tools.path());
        YVSInterface::setLanguage("ENG");
        DTOneKeyResultTree tree;
        tree.setItemResult(keep(result<CSystemDetectInfo>(ItemSystemInfo, true)));
        tree.setButtonsEnabled(true);
        QSignalSpy removed(&tree, &DTOneKeyResultTree::sigRemoveOptimizeItem);
        // The result is normal, yet the button is enabled, as the row "2048 normal" in
        // actions_data() asks.
        QVERIFY(tree.actionButton(ItemSystemInfo)->isEnabled());
        QTest::mouseClick(tree.actionButton(ItemSystemInfo), Qt::LeftButton);
        // Gives an empty string until the script has created the file, so it can be polled.
        const auto launched = [&] {
            QFile f(record);
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        };
        // The tool runs as a separate process, so its output may arrive after the click returns;
        // this retries until it matches or times out.
        QTRY_COMPARE(launched(), QString("TQ_System_Info ENG\n"));
        QCOMPARE(removed.count(), 0);
        // Takes the launcher off the temporary folder, which is deleted when the case returns.
        HostToolLaunchersTest::setProgramFolder(QString());
    }

    void installButtonAlwaysDropsItem()
    {
        // No install script in the runtime: the driver stays missing, the item is dropped anyway.
        DTOneKeyResultTree tree;
        auto* gige = keep(result<CDetectInfo>(ItemGigEDriver, false));
        tree.setItemResult(gige);
        tree.setButtonsEnabled(true);
        ZYQCustom::Test::setHandler([](const Request&) { return QVariant(1); });
        QSignalSpy removed(&tree, &DTOneKeyResultTree::sigRemoveOptimizeItem);
        QTest::mouseClick(tree.actionButton(ItemGigEDriver), Qt::LeftButton);
        QCOMPARE(removed.count(), 1);
        // The signal's first argument is the item bit, which tells the receiver which entry to
        // drop.
        QCOMPARE(removed.at(0).at(0).toInt(), int(ItemGigEDriver));
        // The result and the button text stay as they were; dropping the item does not turn the
        // row to normal.
        QVERIFY(!gige->status);
        QCOMPARE(tree.actionButton(ItemGigEDriver)->text(), QString("Install Driver"));
    }

    // A rate of -1 stands for no network interface at all, which must give an empty table.
    void netRateDialog_data()
    {
        QTest::addColumn<int>("mbps");
        QTest::addColumn<QString>("text");
        QTest::newRow("100") << 100 << "0.10Gbps";
        QTest::newRow("1000") << 1000 << "1.00Gbps";
        QTest::newRow("10000") << 10000 << "10.00Gbps";
        QTest::newRow("none") << -1 << "";
    }
    void netRateDialog()
    {
        QFETCH(int, mbps);
        QFETCH(QString, text);
        CNetworkSpeedDetectInfo info;
        if (mbps >= 0)
            info.mapSpeed["Intel I210"] = mbps;
        DTNetRateDlg dlg(info);
        QCOMPARE(dlg.size(), QSize(430, 330));
        QCOMPARE(dlg.table()->rowCount(), mbps >= 0 ? 1 : 0);
        QCOMPARE(dlg.table()->horizontalHeaderItem(0)->text(), QString("Network Interfaces"));
        QCOMPARE(dlg.table()->horizontalHeaderItem(1)->text(), QString("Line Rate"));
        // With no rows item(0, 1) would be null, so the text is read only when a rate was put in.
        if (mbps >= 0)
            QCOMPARE(dlg.table()->item(0, 1)->text(), text);
        // The tips widget writes line breaks into its text when it wraps, so only the first
        // sentence is compared.
        QVERIFY(dlg.tips()->text().startsWith("The line rate of the NIC is lower than 1Gbps."));
        QCOMPARE(dlg.tips()->width(), 390);
        // 34 is the height of a single-line hint, as the updateSize() case of the tips widget
        // shows; wrapped text may need more.
        QVERIFY(dlg.tips()->height() >= 34);
    }
};

// The class is declared in a .cpp file, so the code moc generates for Q_OBJECT has to be included
// after it.
QTEST_MAIN(tst_ResultTree)
#include "tst_ResultTree.moc"
