// The multicast dialog: address and port checks, live error labels, the rows
// and roles it offers per record and camera state, and OK's refusals.
#include "QMulitcastSettingDlg.h"
#include "YVSInterface.h"
#include "ZYQCustomCheckBox.h"
#include "ZYQCustomComboBox.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomLineEdit.h"
#include "ZYQCustomTest.h"

#include <QTest>

// Tests the multicast dialog at two levels: the static address and port checks take plain strings,
// while the other tests fill a whole dialog with setMulticastInfo(), show it, edit it and read it
// back. The dialog has to be shown before rows and error labels are examined, since isVisible() is
// false for children of a hidden window. Message boxes are collected in m_boxes as icon style,
// colon, text, and init() empties the list between tests.
class tst_QMulitcastSettingDlg : public QObject
{
    Q_OBJECT

private:
    QStringList m_boxes;

    // The address and port are valid on purpose, so a test that wants a refusal has to spoil a
    // field itself.
    static StructMulticast record(int nRole, bool bEnable)
    {
        StructMulticast st;
        st.nRole = nRole;
        st.bEnable = bEnable;
        st.nIP = YVSInterface::strIP2IntIP(QStringLiteral("239.10.20.30"));
        st.nPort = 5000;
        return st;
    }

private slots:
    void initTestCase()
    {
        ZYQCustom::Test::setHandler([this](const ZYQCustom::Test::Request& request) {
            if (request.kind == ZYQCustom::Test::MessageBox)
                m_boxes << QString::number(request.iconStyle) + ":" + request.text;
            return QVariant();
        });
    }
    void init() { m_boxes.clear(); }
    void cleanupTestCase() { ZYQCustom::Test::clearHandler(); }

    // A valid address has four parts of digits, none above 255, with the first from 224 to 239.
    // Leading zeros are harmless: 0224.001.002.003 counts as 224.1.2.3.
    void addresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("valid");
        QTest::newRow("default group") << "239.192.1.1" << true;
        QTest::newRow("lowest first part") << "224.0.0.1" << true;
        QTest::newRow("leading zeros") << "0224.001.002.003" << true;
        QTest::newRow("below the range") << "223.1.1.1" << false;
        QTest::newRow("above the range") << "240.0.0.1" << false;
        QTest::newRow("three parts") << "224.1.1" << false;
        QTest::newRow("five parts") << "224.1.1.1.1" << false;
        QTest::newRow("empty part") << "224..1.1" << false;
        QTest::newRow("part above 255") << "224.1.1.256" << false;
        QTest::newRow("twelve digits") << "224.1.1.123456789012" << false;
        // This number is 2 to the power of 64 plus 1. In a 64-bit integer it would wrap round to 1
        // and look like a good part, so the check must notice the overflow.
        QTest::newRow("twenty digits") << "224.1.1.18446744073709551617" << false;
        // Qt's number conversion accepts leading spaces and a sign, so this row and the next make
        // sure that success in converting is not enough.
        QTest::newRow("leading space") << " 224.1.1.1" << false;
        QTest::newRow("sign") << "224.+1.1.1" << false;
        QTest::newRow("empty") << "" << false;
    }
    void addresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, valid);
        QCOMPARE(QMulitcastSettingDlg::isValidMulticastIP(address), valid);
    }

    // Both ends, 0 and 65535, belong to the range.
    void ports_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("valid");
        QTest::newRow("zero") << "0" << true;
        QTest::newRow("highest") << "65535" << true;
        QTest::newRow("above") << "65536" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("sign") << "-1" << false;
    }
    void ports()
    {
        QFETCH(QString, port);
        QFETCH(bool, valid);
        QCOMPARE(QMulitcastSettingDlg::isValidPort(port), valid);
    }

    void errorLabelsFollowTheTyping()
    {
        QMulitcastSettingDlg dialog;
        QVERIFY(dialog.initUI());
        // A camera that is not open shows the address and port rows even with multicast off in the
        // record. With true here they would be hidden, and so would their error labels.
        dialog.setMulticastInfo(false, record(0, false));
        dialog.show();
        QVERIFY(!dialog.addressError()->isVisible());
        dialog.portEdit()->clear();
        QVERIFY(dialog.portError()->isVisible());
        QVERIFY(!dialog.addressError()->isVisible());
        // Key events are needed because a validator filters typed input but not setText(). The
        // sixth digit would make 655359, so it is refused and 65535 remains.
        QTest::keyClicks(dialog.portEdit(), "655359");
        QCOMPARE(dialog.portEdit()->text(), QStringLiteral("65535")); // the validator keeps it in range
        QVERIFY(!dialog.portError()->isVisible());
        dialog.addressEdit()->setText(QStringLiteral("223.1.1.1"));
        QVERIFY(dialog.addressError()->isVisible());
        dialog.addressEdit()->setText(QStringLiteral("224.1.1.1"));
        QVERIFY(!dialog.addressError()->isVisible());
    }

    // Role 2, the receiver, adds a third entry to the role box and locks the fields. The enable
    // row belongs to open cameras in the other roles. The address and port rows appear when
    // multicast is on, or when the camera is closed, whatever the record says.
    void rowsAndRolesPerRecord_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("enable");
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("roles");
        QTest::addColumn<bool>("roleEditable");
        QTest::addColumn<bool>("enableRow");
        QTest::addColumn<bool>("addressRow");
        QTest::addColumn<bool>("editable");
        QTest::newRow("receiver") << 2 << true << true << 3 << false << false << true << false;
        QTest::newRow("open, multicast on") << 1 << true << true << 2 << false << true << true << true;
        QTest::newRow("open, multicast off") << 0 << false << true << 2 << false << true << false << true;
        QTest::newRow("closed: always multicast") << 1 << false << false << 2 << true << false << true << true;
    }
    void rowsAndRolesPerRecord()
    {
        QFETCH(int, role);
        QFETCH(bool, enable);
        QFETCH(bool, open);
        QMulitcastSettingDlg dialog;
        QVERIFY(dialog.initUI());
        dialog.setMulticastInfo(open, record(role, enable));
        dialog.show();
        // QTEST compares the value with the named column of the current data row.
        QTEST(dialog.roleBox()->count(), "roles");
        QCOMPARE(dialog.roleBox()->currentIndex(), role);
        QTEST(dialog.roleBox()->isEnabled(), "roleEditable");
        QTEST(dialog.enableBox()->isVisible(), "enableRow");
        QTEST(dialog.addressEdit()->isVisible(), "addressRow");
        QTEST(dialog.portEdit()->isVisible(), "addressRow");
        QTEST(dialog.addressEdit()->isEnabled(), "editable");
        // Checked for all rows, so the fields must be filled even where the address row is hidden.
        QCOMPARE(dialog.addressEdit()->text(), QStringLiteral("239.10.20.30"));
        QCOMPARE(dialog.portEdit()->text(), QStringLiteral("5000"));
        if (role == 2)
            QCOMPARE(dialog.roleBox()->currentText(), QStringLiteral("Data receiver"));

        StructMulticast back;
        dialog.multicastInfo(&back);
        QCOMPARE(back.nRole, role);
        // A closed camera reads back as enabled although its record said false, since enable ||
        // !open is then true.
        QCOMPARE(back.bEnable, enable || !open);
        QCOMPARE(back.nIP, record(role, enable).nIP);
        QCOMPARE(back.nPort, 5000u);
    }

    // The dialog is open with multicast off, which hides both fields, yet OK still checks them.
    // The address is tested first and the port after it, and either refusal keeps the dialog open.
    void okRefusesInvalidFieldsEvenWhenHidden()
    {
        QMulitcastSettingDlg dialog;
        QVERIFY(dialog.initUI());
        dialog.setMulticastInfo(true, record(0, false));
        dialog.show();
        QVERIFY(!dialog.addressEdit()->isVisible());
        dialog.addressEdit()->setText(QStringLiteral("10.0.0.1"));
        dialog.cOnOKClicked();
        QCOMPARE(m_boxes, QStringList({"3:Check the validity of the IP address."}));
        QVERIFY(dialog.isVisible());
        dialog.addressEdit()->setText(QStringLiteral("239.1.1.1"));
        dialog.portEdit()->clear();
        dialog.cOnOKClicked();
        QCOMPARE(m_boxes.last(), QStringLiteral("3:The multicast port must be within 0 to 65535."));
        QVERIFY(dialog.isVisible());
        dialog.portEdit()->setText(QStringLiteral("1042"));
        dialog.cOnOKClicked();
        QCOMPARE(dialog.result(), 1);
        // The accepted OK must add no third message.
        QCOMPARE(m_boxes.size(), 2);
    }
};

QTEST_MAIN(tst_QMulitcastSettingDlg)
#include "tst_QMulitcastSettingDlg.moc"
