// The single and batch IP dialogs as a user fills them: what they propose
// from a camera's record, which fields they refuse and how, and the question
// before an unreachable address, answered through the kit's hook.
#include "QBatchSettingDlg.h"
#include "QSetIpAddrDlg.h"
#include "ZYQCustomLineEdit.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomRadioButton.h"
#include "ZYQCustomTest.h"

#include <QHostAddress>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <cstring>

namespace {

quint32 ip(const char* text) { return QHostAddress(QString::fromLatin1(text)).toIPv4Address(); }

// A camera found through the adapter 10.213.7.2/24.
StructDeviceInfo camera(unsigned config, const char* address, const char* mask, const char* gateway)
{
    StructDeviceInfo info;
    info.nCameraID = 1;
    info.nDeviceState = DeviceState::GigeFree;
    info.stNicInfo.nIPAddress = int(ip("10.213.7.2"));
    info.stNicInfo.nSubnetMask = int(ip("255.255.255.0"));
    YV_GIGE_DEVICE_INFO& g = info.stDevInfo.SpecialInfo.stGigEInfo;
    // The same adapter address as in stNicInfo, so that both parts of the record name one host
    // adapter.
    g.nNetExport = ip("10.213.7.2");
    g.nCurrentIpCfg = config;
    g.nCurrentIp = ip(address);
    g.nCurrentSubNetMask = ip(mask);
    g.nDefultGateWay = ip(gateway);
    // Five characters without a terminating null, so the count has to follow the literal whenever
    // the name changes.
    std::memcpy(g.chUserDefinedName, "Cam A", 5);
    return info;
}

// Finds a field by its object name, so one helper serves both dialogs as long as they use the same
// names. A wrong name or type gives a null pointer, which the tests use unchecked.
template <class Dialog> ZYQCustomLineEdit* edit(Dialog& d, const char* name)
{
    return d.template findChild<ZYQCustomLineEdit*>(QLatin1String(name));
}

template <class Dialog> ZYQCustomRadioButton* radio(Dialog& d, const char* name)
{
    return d.template findChild<ZYQCustomRadioButton*>(QLatin1String(name));
}

// A refused field is known only by this colour in its style sheet. The match is on exact text,
// case included, so a change of the dialogs' error colour or its spelling has to be made here too.
bool isRed(ZYQCustomLineEdit* e) { return e->styleSheet().contains("#FF5C5C"); }

// Counts the questions logged since init() last cleared the log. Other message boxes and other
// kinds of request add nothing, since the comparison counts as 0 or 1.
int asks()
{
    int n = 0;
    for (const ZYQCustom::Test::Request& r : ZYQCustom::Test::log())
        n += r.kind == ZYQCustom::Test::MessageBox && r.call == "ask";
    return n;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, and a slot with a partner
// named _data once per row of its table. Each test builds its own dialog, so only the kit's log
// and answers could carry over from one to the next.
class tst_IpDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void singleStaticInsideShowsItsAddresses();
    void singleAddressOutsideShowsOnlyThePrefix();
    void singleGatewayOutsideTakesTheAdapterDefaults();
    void singleRefusedMasks_data();
    void singleRefusedMasks();
    void singleMismatchMarksAddressAndGateway();
    void singleOtherMaskOnlyWarns();
    void singleDhcpAndLlaEnableOkAtOnce_data();
    void singleDhcpAndLlaEnableOkAtOnce();
    void singleRefusedAddresses_data();
    void singleRefusedAddresses();
    void singleUnreachableAddressAsksFirst();

    void batchStartsWithThePrefix();
    void batchDhcpEnablesOkAndStaticChecksAgain();
    void batchOtherSubnetAsksFirst();
    void batchRefusedAddresses_data();
    void batchRefusedAddresses();
};

// Qt Test calls this by its name before every test and every data row. Without it asks() would
// count questions of earlier tests, and an answer left unused, as batchRefusedAddresses() leaves
// one, could decide a later question.
void tst_IpDialogs::init()
{
    ZYQCustom::Test::clearLog();
    ZYQCustom::Test::clearAnswers();
}

void tst_IpDialogs::singleStaticInsideShowsItsAddresses()
{
    QSetIpAddrDlg dialog;
    dialog.setDeviceInfo(camera(5, "10.213.7.9", "255.255.255.0", "10.213.7.254"));
    QCOMPARE(edit(dialog, "IpAddrEdit")->text(), QString("10.213.7.9"));
    QCOMPARE(edit(dialog, "UserIDEdit")->text(), QString("Cam A"));
    QVERIFY(radio(dialog, "StaicIpRadio")->isChecked());
    QVERIFY(dialog.cButton(0)->isEnabled());
    for (int i = 0; i < 3; ++i)
        QCOMPARE(dialog.hintState(i), int(QSetIpAddrDlg::HintNone));
    edit(dialog, "UserIDEdit")->setText("New");
    StructIpConfigParam param;
    dialog.getIpConfigParam(param);
    QCOMPARE(param.nIpCfgType, 5);
    QCOMPARE(param.nIpAddr, ip("10.213.7.9"));
    QCOMPARE(param.nGateway, ip("10.213.7.254"));
    QCOMPARE(param.strUserID, QString("New"));
}

void tst_IpDialogs::singleAddressOutsideShowsOnlyThePrefix()
{
    QSetIpAddrDlg dialog;
    dialog.setDeviceInfo(camera(5, "192.168.60.7", "255.255.255.0", "192.168.60.1"));
    ZYQCustomLineEdit* address = edit(dialog, "IpAddrEdit");
    QCOMPARE(address->text(), QString("10.213.7."));
    QVERIFY(isRed(address));
    QCOMPARE(dialog.hintState(QSetIpAddrDlg::IconIp), int(QSetIpAddrDlg::HintError));
    QCOMPARE(dialog.hintIcon(QSetIpAddrDlg::IconIp)->toolTip(), QString("Check the validity of the IP address."));
    QVERIFY(!dialog.cButton(0)->isEnabled());
    QTest::keyClicks(address, "40");
    QVERIFY(!isRed(address));
    QVERIFY(dialog.cButton(0)->isEnabled());
}

void tst_IpDialogs::singleGatewayOutsideTakesTheAdapterDefaults()
{
    QSetIpAddrDlg dialog;
    dialog.setDeviceInfo(camera(5, "10.213.7.9", "255.255.0.0", "172.16.0.1"));
    QCOMPARE(edit(dialog, "GatewayEdit")->text(), QString("10.213.7.254"));
    QCOMPARE(edit(dialog, "SubnetMaskEdit")->text(), QString("255.255.255.0"));
    QVERIFY(dialog.cButton(0)->isEnabled());
}

void tst_IpDialogs::singleRefusedMasks_data()
{
    QTest::addColumn<QString>("mask");
    QTest::newRow("all ones") << "255.255.255.255";
    QTest::newRow("zero") << "0.0.0.0";
    QTest::newRow("not contiguous") << "255.0.255.0";
    QTest::newRow("malformed") << "255.255.255";
}

void tst_IpDialogs::singleRefusedMasks()
{
    QFETCH(QString, mask);
    QSetIpAddrDlg dialog;
    dialog.setDeviceInfo(camera(5, "10.213.7.9", "255.255.255.0", "10.213.7.254"));
    edit(dialog, "SubnetMaskEdit")->setText(mask);
    QVERIFY(isRed(edit(dialog, "SubnetMaskEdit")));
    QCOMPARE(dialog.hintState(QSetIpAddrDlg::IconMask), int(QSetIpAddrDlg::HintError));
    QCOMPARE(dialog.hintIcon(QSetIpAddrDlg::IconMask)->toolTip(), QString("Check the validity of the Subnet Mask."));
    QVERIFY(!dialog.cButton(0)->isEnabled());
}

void tst_IpDialogs::singleMismatchMarksAddressAndGateway()
{
    QSetIpAddrDlg dialog;
    dialog.setDeviceInfo(camera(5, "10.213.7.9", "255.255.255.0", "10.213.7.254"));
    edit(dialog, "GatewayEdit")->setText("10.213.8.1");
    QCOMPARE(dialog.hintState(QSetIpAddrDlg::IconIp), int(QSetIpAddrDlg::HintError));
    QCOMPARE(dialog.hintIcon(QSetIpAddrDlg::IconIp)->toolTip(),
        QString("Device IP Address does not match Device Gateway."));
    QCOMPARE(dialog.hintState(QSetIpAddrDlg::IconGateway), int(QSetIpAddrDlg::HintError));
    QCOMPARE(dialog.hintIcon(QSetIpAddrDlg::IconGateway)->toolTip(),
        QString("Device Gateway Address does not match Device IP Address."));
    // The dialog is never shown here, so isVisible() would be false whatever the icon's state.
    // isVisibleTo() tells whether it would appear along with the dialog.
    QVERIFY(dialog.hintIcon(QSetIpAddrDlg::IconGateway)->isVisibleTo(&dialog));
    QVERIFY(!dialog.cButton(0)->isEnabled());
    edit(dialog, "GatewayEdit")->setText("10.213.7.1");
    QCOMPARE(dialog.hintState(QSetIpAddrDlg::IconIp), int(QSetIpAddrDlg::HintNone));
    QVERIFY(dialog.cButton(0)->isEnabled());
}

void tst_IpDialogs::singleOtherMaskOnlyWarns()
{
    QSetIpAddrDlg dialog;
    dialog.setDeviceInfo(camera(5, "10.213.7.9", "255.255.255.0", "10.213.7.254"));
    edit(dialog, "SubnetMaskEdit")->setText("255.255.255.128");
    QCOMPARE(dialog.hintState(QSetIpAddrDlg::IconMask), int(QSetIpAddrDlg::HintWarning));
    QCOMPARE(dialog.hintIcon(QSetIpAddrDlg::IconMask)->toolTip(),
        QString("Device Subnet Mask does not match NIC Subnet Mask."));
    // 10.213.7.254 now lies outside 10.213.7.0/25: the gateway no longer matches.
    edit(dialog, "GatewayEdit")->setText("10.213.7.1");
    // The mask still differs from the adapter's: a warning, unlike an error, does not hold OK
    // back.
    QVERIFY(dialog.cButton(0)->isEnabled());
}

void tst_IpDialogs::singleDhcpAndLlaEnableOkAtOnce_data()
{
    QTest::addColumn<unsigned>("config");
    QTest::addColumn<QString>("radioName");
    // The numbers are TypeDHCP and TypeLLA. The u suffix matters, because Qt Test wants the
    // value's type to match the column's exactly.
    QTest::newRow("DHCP") << 6u << "DHCPRadio";
    QTest::newRow("LLA") << 4u << "LLARadio";
}

void tst_IpDialogs::singleDhcpAndLlaEnableOkAtOnce()
{
    QFETCH(unsigned, config);
    QFETCH(QString, radioName);
    QSetIpAddrDlg dialog;
    // The camera's present address and its zero gateway are not offered: the fields get the
    // adapter's prefix, mask and gateway, ready for a change to static IP.
    dialog.setDeviceInfo(camera(config, "169.254.3.4", "255.255.0.0", "0.0.0.0"));
    QVERIFY(radio(dialog, qPrintable(radioName))->isChecked());
    QCOMPARE(edit(dialog, "IpAddrEdit")->text(), QString("10.213.7."));
    QCOMPARE(edit(dialog, "SubnetMaskEdit")->text(), QString("255.255.255.0"));
    QCOMPARE(edit(dialog, "GatewayEdit")->text(), QString("10.213.7.254"));
    QVERIFY(!edit(dialog, "IpAddrEdit")->isEnabled());
    // OK is on although the address field holds only a prefix, since the static fields do not
    // count in these modes.
    QVERIFY(dialog.cButton(0)->isEnabled());
    StructIpConfigParam param;
    dialog.getIpConfigParam(param);
    QCOMPARE(param.nIpCfgType, int(config));
    // Choosing static IP checks the prefix-only address at once.
    radio(dialog, "StaicIpRadio")->click();
    QVERIFY(edit(dialog, "IpAddrEdit")->isEnabled());
    QVERIFY(!dialog.cButton(0)->isEnabled());
}

// The first three are refused for their first octet whatever the mask. The last two depend on the
// mask: under /24 their host part is all zeros or all ones. batchRefusedAddresses() uses the same
// rows.
void tst_IpDialogs::singleRefusedAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("this network") << "0.1.2.3";
    QTest::newRow("multicast") << "224.0.0.1";
    QTest::newRow("above multicast") << "250.1.1.1";
    QTest::newRow("network address") << "10.213.7.0";
    QTest::newRow("broadcast address") << "10.213.7.255";
}

void tst_IpDialogs::singleRefusedAddresses()
{
    QFETCH(QString, address);
    QSetIpAddrDlg dialog;
    dialog.setDeviceInfo(camera(5, "10.213.7.9", "255.255.255.0", "10.213.7.254"));
    edit(dialog, "IpAddrEdit")->setText(address);
    QVERIFY(isRed(edit(dialog, "IpAddrEdit")));
    // The first three rows also lie outside the gateway's subnet, yet the tip is about validity: a
    // bad address is reported before a mismatch.
    QCOMPARE(dialog.hintIcon(QSetIpAddrDlg::IconIp)->toolTip(), QString("Check the validity of the IP address."));
    QVERIFY(!dialog.cButton(0)->isEnabled());
    QSignalSpy ok(&dialog, &QSetIpAddrDlg::SigOk);
    // The slot is called directly, past the disabled button, so it has to refuse the address by
    // itself.
    dialog.cOnOKClicked();
    QCOMPARE(ok.size(), 0);
}

void tst_IpDialogs::singleUnreachableAddressAsksFirst()
{
    QSetIpAddrDlg dialog;
    dialog.setDeviceInfo(camera(5, "10.213.7.9", "255.255.255.0", "10.213.7.254"));
    edit(dialog, "SubnetMaskEdit")->setText("255.255.0.0");
    edit(dialog, "IpAddrEdit")->setText("10.213.9.9");
    QCOMPARE(dialog.hintState(QSetIpAddrDlg::IconIp), int(QSetIpAddrDlg::HintWarning));
    QVERIFY(dialog.cButton(0)->isEnabled());
    QSignalSpy ok(&dialog, &QSetIpAddrDlg::SigOk);
    // Answers are queued before the call that asks. Here 0 declines, so no SigOk comes, and 1
    // below goes on.
    ZYQCustom::Test::pushAnswer(0);
    dialog.cOnOKClicked();
    QCOMPARE(asks(), 1);
    QCOMPARE(ok.size(), 0);
    ZYQCustom::Test::pushAnswer(1);
    dialog.cOnOKClicked();
    QCOMPARE(ok.size(), 1);
    const ZYQCustom::Test::Request question = ZYQCustom::Test::log().last();
    QCOMPARE(question.text, QString("The IP address is not reachable. Are you sure you want to continue?"));
    QCOMPARE(question.title, QString("Prompt"));
}

// Unlike the single dialog, this one does not take over the camera's address or gateway, though
// both are inside the subnet: it offers the prefix and 10.213.7.254.
void tst_IpDialogs::batchStartsWithThePrefix()
{
    QBatchSettingDlg dialog;
    dialog.setDeviceInfo(camera(5, "10.213.7.9", "255.255.255.0", "10.213.7.1"));
    QCOMPARE(edit(dialog, "IpAddrEdit")->text(), QString("10.213.7."));
    QCOMPARE(edit(dialog, "SubnetMaskEdit")->text(), QString("255.255.255.0"));
    QCOMPARE(edit(dialog, "GatewayEdit")->text(), QString("10.213.7.254"));
    QVERIFY(isRed(edit(dialog, "IpAddrEdit")));
    QVERIFY(!dialog.cButton(0)->isEnabled());
    QTest::keyClicks(edit(dialog, "IpAddrEdit"), "254");
    // The worker, not the dialog, keeps to the range.
    QVERIFY(dialog.cButton(0)->isEnabled());
    QSignalSpy ok(&dialog, &QBatchSettingDlg::SigOk);
    dialog.cOnOKClicked();
    QCOMPARE(ok.size(), 1);
    QCOMPARE(asks(), 0);
    StructIpConfigParam param;
    dialog.getIpConfigParam(param);
    QCOMPARE(param.nIpCfgType, 5);
    QCOMPARE(param.nIpAddr, ip("10.213.7.254"));
    // The batch dialog leaves the user ID empty.
    QCOMPARE(param.strUserID, QString());
}

void tst_IpDialogs::batchDhcpEnablesOkAndStaticChecksAgain()
{
    QBatchSettingDlg dialog;
    dialog.setDeviceInfo(camera(5, "10.213.7.9", "255.255.255.0", "10.213.7.1"));
    radio(dialog, "DHCPRadio")->click();
    QVERIFY(dialog.cButton(0)->isEnabled());
    QVERIFY(!edit(dialog, "IpAddrEdit")->isEnabled());
    radio(dialog, "LLARadio")->click();
    StructIpConfigParam param;
    dialog.getIpConfigParam(param);
    QCOMPARE(param.nIpCfgType, 4);
    radio(dialog, "StaicIpRadio")->click();
    QVERIFY(!dialog.cButton(0)->isEnabled());
}

void tst_IpDialogs::batchOtherSubnetAsksFirst()
{
    QBatchSettingDlg dialog;
    dialog.setDeviceInfo(camera(5, "10.213.7.9", "255.255.255.0", "10.213.7.1"));
    edit(dialog, "IpAddrEdit")->setText("10.213.8.10");
    QSignalSpy ok(&dialog, &QBatchSettingDlg::SigOk);
    ZYQCustom::Test::pushAnswer(0);
    dialog.cOnOKClicked();
    QCOMPARE(asks(), 1);
    QCOMPARE(ok.size(), 0);
    // Declining keeps the typed address, so the second call asks about the same one.
    QCOMPARE(edit(dialog, "IpAddrEdit")->text(), QString("10.213.8.10"));
    ZYQCustom::Test::pushAnswer(1);
    dialog.cOnOKClicked();
    QCOMPARE(ok.size(), 1);
}

void tst_IpDialogs::batchRefusedAddresses_data()
{
    // Qt Test finds a table by the test's own name, so the shared rows need this slot to reach the
    // batch test.
    singleRefusedAddresses_data();
}

void tst_IpDialogs::batchRefusedAddresses()
{
    QFETCH(QString, address);
    QBatchSettingDlg dialog;
    dialog.setDeviceInfo(camera(5, "10.213.7.9", "255.255.255.0", "10.213.7.1"));
    edit(dialog, "IpAddrEdit")->setText(address);
    QVERIFY(isRed(edit(dialog, "IpAddrEdit")));
    QVERIFY(!dialog.cButton(0)->isEnabled());
    QSignalSpy ok(&dialog, &QBatchSettingDlg::SigOk);
    // A yes lies ready, so if the dialog asked instead of refusing, SigOk would come and the test
    // would fail.
    ZYQCustom::Test::pushAnswer(1);
    dialog.cOnOKClicked();
    QCOMPARE(ok.size(), 0);
}

// Creates the application object before the tests run, which widgets need.
QTEST_MAIN(tst_IpDialogs)
#include "tst_IpDialogs.moc"
