// The USB device tree dialog over the NIC library from bin/ reading a sysfs fixture:
// which nodes it shows, what the information rows say, and the report's text form.
#include "DTCheckItems.h"
#include "DTOperateThread.h"
#include "DTUsbBasicInfoDlg.h"
#include "DiagnosticFixture.h"
#include "StructOperateParam.h"
#include "UsbFixture.h"

#include <CUsbBasicDetectInfo.h>
#include <HostDetector.h>
#include <NicCfgLib.h>
#include <ZYQCustomTableWidget.h>
#include <ZYQCustomTreeWidget.h>

#include <QFontMetrics>
#include <QTemporaryDir>
#include <QTest>
#include <QRegularExpression>

using namespace diagfixture;

namespace {

// A missing cell becomes an empty string, so an index in the result is still the table's row
// number.
QStringList column(const QTableWidget* table, int c)
{
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r)
        out << (table->item(r, c) ? table->item(r, c)->text() : QString());
    return out;
}

// Returns the value beside the first row with this exact label. The "<no row>" marker keeps an
// absent row apart from a row whose value is empty, and the debug port data uses it as an expected
// value.
QString valueOf(const QTableWidget* table, const QString& label)
{
    for (int r = 0; r < table->rowCount(); ++r) {
        if (table->item(r, 0) && table->item(r, 0)->text() == label)
            return table->item(r, 1)->text();
    }
    return QStringLiteral("<no row>");
}

// Searches all levels of the tree, not just the top one, and gives the first match, or null if the
// text is not there.
QTreeWidgetItem* findItem(QTreeWidget* tree, const QString& text)
{
    const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// The iterator visits a parent before its children, so the list also fixes the order and nesting
// sequence of the nodes.
QStringList allItems(QTreeWidget* tree)
{
    QStringList out;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        out << (*it)->text(0);
    return out;
}

} // namespace

// The cases share one detection result, built once in initTestCase. A case that alters the tree or
// a record must put it back before its first check, because a failing QCOMPARE or QVERIFY returns
// from the function at once.
class tst_UsbTree : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    StructOperateParam m_param;
    CUsbBasicDetectInfo* m_info = nullptr;

    // Follows the root's first link, so the fixture must yield at least one controller. The cases
    // use this node to change what the next dialog will read.
    UsbTreeItem* controllerNode() const
    {
        return static_cast<UsbTreeItem*>(m_info->rootItem)->children->child;
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<CDetectInfo*>("CDetectInfo*");
        // The library path and the fixture root have to be set before execOperate runs, as the
        // detection reads through both.
        HostDetector::setNicCfgLibPath(qEnvironmentVariable("TQLV_BIN_DIR") + "/libNicCfgLib.so");
        useFixtureRoot(m_root.path());
        UsbFixture(m_root.path() + "/sys").build();
        // The list has 05e3 but not 2a4b. That is why the hub's idVendor is later expected with a
        // name, "0x05E3(Genesys Logic, Inc.)", and the camera's as the bare "0x2A4B".
        write(m_root.path() + "/sys/usr/share/misc/usb.ids",
            "1d6b  Linux Foundation\n\t0003  3.0 root hub\n05e3  Genesys Logic, Inc.\n8086  Intel Corp.\n");
        m_param.nItems = ItemUSBController;
        DTOperateThread::execOperate(m_param);
        m_info = static_cast<CUsbBasicDetectInfo*>(m_param.mapDetectInfo.value(ItemUSBController));
        // If this fails, Qt Test skips the test functions, so none of them runs with a null
        // m_info.
        QVERIFY(m_info && m_info->rootItem);
    }

    void treeLeavesOutEmptyPortsAndNodesWithoutRecord()
    {
        // A node without a record, added for this case and taken out again.
        UsbTreeItem orphan{};
        orphan.name = u"orphan";
        UsbTreeLink link{&orphan, nullptr};
        // Walks the addresses of the links, so an empty list needs no special case. At the end,
        // tail is the slot that receives the extra link and is cleared again.
        UsbTreeLink** tail = &controllerNode()->children;
        while (*tail)
            tail = &(*tail)->next;
        *tail = &link;
        // The extra link is needed only while the dialog is constructed. It is cut before the
        // first check, since an early return would leave the shared tree pointing at this
        // function's stack.
        DTUsbBasicInfoDlg dlg(m_info, false);
        *tail = nullptr;

        QCOMPARE(dlg.size(), QSize(854, 565));
        QCOMPARE(allItems(dlg.tree()),
            QStringList({"Intel Corporation Cannon Lake PCH USB 3.1 xHCI Host Controller", "Root Hub",
                "[Port1] USB3.0 Hub", "[Port1] U3V Camera"}));
        // Nothing has been selected by the test, so the rows checked below belong to the
        // controller the dialog picks by itself.
        QVERIFY(dlg.tree()->topLevelItem(0)->isExpanded());
        QCOMPARE(dlg.tree()->currentItem(), dlg.tree()->topLevelItem(0));
        QCOMPARE(column(dlg.table(), 0), QStringList({"DriverKey:", "VendorID:", "DeviceID:", "SubSysID:", "Revision:"}));
        QCOMPARE(column(dlg.table(), 1), QStringList({"0000:00:14.0", "0x8086", "0xA36D", "0x8691028", "0x10"}));
    }

    void debugPortOnlyForItsControllers_data()
    {
        QTest::addColumn<uint>("vendor");
        QTest::addColumn<uint>("device");
        QTest::addColumn<QString>("port");
        QTest::newRow("8086:24DD") << 0x8086u << 0x24DDu << "1";
        QTest::newRow("10DE:00D8") << 0x10DEu << 0x00D8u << "1";
        QTest::newRow("8086:1E31") << 0x8086u << 0x1E31u << "<no row>";
        // Pairs a listed vendor with the other vendor's device ID, which shows that the two IDs
        // must match together.
        QTest::newRow("10DE:24DD") << 0x10DEu << 0x24DDu << "<no row>";
    }
    void debugPortOnlyForItsControllers()
    {
        QFETCH(uint, vendor);
        QFETCH(uint, device);
        QFETCH(QString, port);
        auto* c = static_cast<UsbControllerRecord*>(controllerNode()->record);
        // The whole record is copied and restored straight after construction, so a failing row
        // cannot leak its IDs into the next one.
        const UsbControllerRecord saved = *c;
        c->vendorId = vendor;
        c->deviceId = device;
        DTUsbBasicInfoDlg dlg(m_info, false);
        *c = saved;
        QCOMPARE(valueOf(dlg.table(), "DebugPort:"), port);
        if (port == "1")
            QCOMPARE(column(dlg.table(), 0).last(), QStringLiteral("DebugPort:"));
    }

    void selectingTheCameraShowsItsDescriptors()
    {
        DTUsbBasicInfoDlg dlg(m_info, false);
        dlg.tree()->setCurrentItem(findItem(dlg.tree(), "[Port1] U3V Camera"));
        // The same table is refilled on every selection, so this pointer stays valid for the hub
        // checks further down.
        const QTableWidget* t = dlg.table();
        QCOMPARE(t->item(0, 0)->text(), QStringLiteral("Device Descriptor:"));
        // A heading has no value and therefore spans both columns.
        QCOMPARE(t->columnSpan(0, 0), 2);
        QCOMPARE(valueOf(t, "Device Bus Speed:"), QStringLiteral("Super"));
        QCOMPARE(valueOf(t, "idVendor:"), QStringLiteral("0x2A4B"));
        QCOMPARE(valueOf(t, "ConnectionStatus:"), QStringLiteral("DeviceConnected"));
        QCOMPARE(valueOf(t, "Open Pipes:"), QStringLiteral("0x04"));
        QVERIFY(column(t, 0).contains("0x0409"));
        QVERIFY(column(t, 1).contains("\"U3V Camera\""));
        QCOMPARE(column(t, 0).count("Endpoint Descriptor:"), 4 + 4); // the open pipes, then the set's
        QCOMPARE(column(t, 0).count("Interface Descriptor:"), 3);

        dlg.tree()->setCurrentItem(findItem(dlg.tree(), "[Port1] USB3.0 Hub"));
        QCOMPARE(t->item(0, 0)->text(), QStringLiteral("External Hub:"));
        QCOMPARE(valueOf(t, "Hub Power:"), QStringLiteral("Bus Power"));
        QCOMPARE(valueOf(t, "idVendor:"), QStringLiteral("0x05E3(Genesys Logic, Inc.)"));
        QVERIFY(!column(t, 0).contains("Hub Capabilities:"));
    }

    void rowHeightsAndBreaks()
    {
        DTUsbBasicInfoDlg dlg(m_info, false);
        QTableWidget* t = dlg.table();
        // Drops the rows of the initially selected controller, so that rows 0, 1 and 2 are the
        // ones added here.
        t->setRowCount(0);
        const QString value = QString("0123456789").repeated(8);
        const QString label = QString("Label ").repeated(10);
        dlg.addInfoRow("Short:", "0x01");
        dlg.addInfoRow("Short:", value);
        dlg.addInfoRow(label, QString());
        // A row whose text fits on one line is 36 high; one with a break in its value or its label
        // is 52.
        QCOMPARE(t->rowHeight(0), 36);
        QCOMPARE(t->rowHeight(1), 52);
        QCOMPARE(t->rowHeight(2), 52);
        const QFontMetrics fm(t->font());
        QString expected = value;
        // The break goes where the text would reach 245 pixels if its characters were equally
        // wide. With 80 characters measuring 560 pixels, that is 80 * 245 / 560 = 35. Measuring
        // with the table's own font keeps the expectation independent of the fonts installed.
        expected.insert(value.size() * 245 / fm.boundingRect(value).width(), "\r\n");
        QCOMPARE(t->item(1, 1)->text(), expected);
        QCOMPARE(t->item(1, 1)->text().count("\r\n"), 1);
        QString expectedLabel = label;
        // Labels use the same rule with a limit of 170: 60 characters measuring 300 pixels would
        // break at 60 * 170 / 300 = 34.
        expectedLabel.insert(label.size() * 170 / fm.boundingRect(label).width(), "\r\n");
        QCOMPARE(t->item(2, 0)->text(), expectedLabel);
        QCOMPARE(t->columnSpan(2, 0), 2);
        QCOMPARE(t->columnSpan(1, 0), 1);
    }

    void textFormMatchesTheGoldenFile()
    {
        DTUsbBasicInfoDlg dlg(m_info, true);
        QFile golden(QFINDTESTDATA("data/usb_tree.txt"));
        QVERIFY(golden.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList expected = QString::fromUtf8(golden.readAll()).split('\n');
        const QStringList text = dlg.getTreeText();
        // The file ends with a newline, so split() leaves an empty last piece: "a\nb\n" gives "a",
        // "b" and "". mid() removes that piece before the comparison.
        if (text != expected.mid(0, expected.size() - 1)) {
            QFile out(QDir::temp().filePath("usb_tree.actual.txt"));
            out.open(QIODevice::WriteOnly);
            // Written with a closing newline like the golden file, so the two can be compared
            // directly.
            out.write(text.join('\n').toUtf8() + "\n");
            QFAIL(qPrintable("text form differs, written to " + out.fileName()));
        }
    }

    void emptyTreeGivesFourLines()
    {
        CUsbBasicDetectInfo empty;
        DTUsbBasicInfoDlg dlg(&empty, true);
        QCOMPARE(dlg.getTreeText(), QStringList({"  ", "|     ", "|     ", "  "}));
        QCOMPARE(dlg.table()->rowCount(), 0);
    }

    void nullRecordLeavesDialogEmpty()
    {
        // Has to be registered before the dialog is built. The case also fails if the message
        // never comes, so this checks that the critical log is written; the pattern accepts any
        // line number.
        QTest::ignoreMessage(
            QtCriticalMsg, QRegularExpression(R"re(^Check failed: "initUI\(\)" in \S*DTUsbBasicInfoDlg\.cpp:\d+$)re"));
        DTUsbBasicInfoDlg dlg(nullptr, false);
        QVERIFY(!dlg.table());
    }
};

QTEST_MAIN(tst_UsbTree)
#include "tst_UsbTree.moc"
