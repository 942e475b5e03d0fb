// The Modify IP dialog on an adapter 192.168.1.10/24: what it opens with, the
// live checks of the static values, the mode switches and an unchanged OK.
#include "QForceIPWidget.h"
#include "TextContrast.h"
#include "YVSInterface.h"
#include "YVSModifyIPThread.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomLineEdit.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomRadioButton.h"
#include "ZYQCustomTest.h"

#include <QPushButton>
#include <QTest>

namespace {

// Uses the same converter as the client, so the tests need not know how the four parts are packed
// into the integer.
quint32 ip(const char* text)
{
    return YVSInterface::strIP2IntIP(QLatin1String(text));
}

StructIPConfig camera(qint32 nCfg, const char* address, const char* mask, const char* gateway,
    const char* nic = "192.168.1.10", const char* nicMask = "255.255.255.0")
{
    StructIPConfig st;
    st.nIPCfg = nCfg;
    st.nIP = ip(address);
    st.nSubnetMask = ip(mask);
    st.nGateway = ip(gateway);
    st.nNicIP = ip(nic);
    st.nNicSubnetMask = ip(nicMask);
    return st;
}

} // namespace

// Holds one dialog at a time in m_dialog. The small helpers read that dialog without a null check,
// so a test has to get a successful open() first. Text is entered as key events, and the outcome
// is read from the status level and tooltip beside a field and from the state of the OK button.
class tst_QForceIPWidget : public QObject
{
    Q_OBJECT

private:
    QStringList m_boxes;
    std::unique_ptr<QForceIPWidget> m_dialog;

    // Replaces the dialog of an earlier call, so a test may call it twice to start afresh. The
    // returned pointer stays owned by m_dialog. A failed initUI() gives null, which the QVERIFY
    // around the call turns into a test failure.
    QForceIPWidget* open(const StructIPConfig& st)
    {
        m_dialog = std::make_unique<QForceIPWidget>(77, true);
        if (!m_dialog->initUI())
            return nullptr;
        m_dialog->setDeviceInfo(st);
        m_dialog->show();
        return m_dialog.get();
    }
    QString text(QForceIPWidget::Field f) const { return m_dialog->editor(f)->text(); }
    // Level 0 means no complaint, 1 a warning that leaves OK enabled, and 2 an error that disables
    // OK in static mode.
    int level(QForceIPWidget::Field f) const { return m_dialog->statusLevel(f); }
    QString tip(QForceIPWidget::Field f) const { return m_dialog->statusButton(f)->toolTip(); }
    bool okEnabled() const { return m_dialog->cButton(0)->isEnabled(); }
    // Sends single key events, as a user would, so the live checks also run on the unfinished
    // values in between. The tests judge the state after the last key, and the order of the calls
    // decides which field counts as typed last.
    void type(QForceIPWidget::Field f, const QString& value)
    {
        m_dialog->editor(f)->clear();
        QTest::keyClicks(m_dialog->editor(f), value);
    }

private slots:
    void initTestCase()
    {
        ZYQCustom::Test::setHandler([this](const ZYQCustom::Test::Request& request) {
            if (request.kind == ZYQCustom::Test::MessageBox)
                m_boxes << request.text;
            return QVariant();
        });
    }
    void init() { m_boxes.clear(); }
    // Runs after a failed test as well, so no dialog is left over for the next one.
    void cleanup() { m_dialog.reset(); }
    void cleanupTestCase() { ZYQCustom::Test::clearHandler(); }

    void anUnreachableStaticCameraOpensWithTheAdaptersPrefix()
    {
        QVERIFY(open(camera(1, "10.0.0.5", "255.0.0.0", "10.0.0.1")));
        QVERIFY(m_dialog->staticButton()->isChecked());
        QCOMPARE(text(QForceIPWidget::FieldIP), QStringLiteral("192.168.1."));
        QCOMPARE(text(QForceIPWidget::FieldMask), QStringLiteral("255.255.255.0"));
        QCOMPARE(text(QForceIPWidget::FieldGateway), QStringLiteral("192.168.1.254"));
        QCOMPARE(level(QForceIPWidget::FieldIP), 2);
        QCOMPARE(tip(QForceIPWidget::FieldIP), QStringLiteral("Check the validity of the IP address."));
        QVERIFY(!okEnabled());
        // The red of the refused address reads on the editor.
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
        // Three pixels are cut from each side so that the editor's border does not count in the
        // contrast of the text.
        const QImage field = m_dialog->editor(QForceIPWidget::FieldIP)->grab().toImage();
        QVERIFY2(TextContrast::shown(field, field.rect().adjusted(3, 3, -3, -3)) >= ZYQCustom::kReadableContrast,
            qPrintable(QString::number(TextContrast::shown(field, field.rect().adjusted(3, 3, -3, -3)))));
        QCOMPARE(m_dialog->hintLabel()->text(),
            QStringLiteral("Modify IP address to make device reachable.\n192.168.1.1 - 192.168.1.254"));

        m_dialog->editor(QForceIPWidget::FieldIP)->setFocus();
        // Moves the cursor behind the last point without selecting, so typing 50 completes the
        // prefix. The type() helper would not do here, as it clears the field first.
        m_dialog->editor(QForceIPWidget::FieldIP)->end(false);
        QTest::keyClicks(m_dialog->editor(QForceIPWidget::FieldIP), "50");
        QCOMPARE(text(QForceIPWidget::FieldIP), QStringLiteral("192.168.1.50"));
        for (auto f : {QForceIPWidget::FieldIP, QForceIPWidget::FieldMask, QForceIPWidget::FieldGateway})
            QCOMPARE(level(f), 0);
        QVERIFY(okEnabled());
    }

    void anotherSubnetWarnsButAllowsOk()
    {
        QVERIFY(open(camera(1, "192.168.1.77", "255.255.255.0", "192.168.1.1")));
        type(QForceIPWidget::FieldMask, QStringLiteral("255.255.0.0"));
        type(QForceIPWidget::FieldIP, QStringLiteral("192.168.2.50"));
        type(QForceIPWidget::FieldGateway, QStringLiteral("192.168.2.1"));
        QCOMPARE(level(QForceIPWidget::FieldIP), 1);
        QCOMPARE(tip(QForceIPWidget::FieldIP),
            QStringLiteral("The IP address is not reachable. Are you sure you want to continue?"));
        QCOMPARE(level(QForceIPWidget::FieldGateway), 1);
        QCOMPARE(tip(QForceIPWidget::FieldGateway),
            QStringLiteral("The Gateway address is not reachable. Are you sure you want to continue?"));
        QCOMPARE(level(QForceIPWidget::FieldMask), 1);
        QCOMPARE(tip(QForceIPWidget::FieldMask), QStringLiteral("Device Subnet Mask does not match NIC Subnet Mask."));
        QVERIFY(okEnabled());
    }

    void aReachableStaticCameraOpensAsItIs()
    {
        QVERIFY(open(camera(1, "192.168.1.77", "255.255.255.0", "192.168.1.1")));
        QCOMPARE(text(QForceIPWidget::FieldIP), QStringLiteral("192.168.1.77"));
        QCOMPARE(text(QForceIPWidget::FieldMask), QStringLiteral("255.255.255.0"));
        QCOMPARE(text(QForceIPWidget::FieldGateway), QStringLiteral("192.168.1.1"));
        for (auto f : {QForceIPWidget::FieldIP, QForceIPWidget::FieldMask, QForceIPWidget::FieldGateway})
            QCOMPARE(level(f), 0);
        QVERIFY(okEnabled());
    }

    void impossibleMasksAreErrors_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::newRow("all set") << "255.255.255.255";
        QTest::newRow("none set") << "0.0.0.0";
        QTest::newRow("not a mask") << "255.0.255.0";
    }
    void impossibleMasksAreErrors()
    {
        QFETCH(QString, mask);
        QVERIFY(open(camera(1, "192.168.1.77", "255.255.255.0", "192.168.1.1")));
        type(QForceIPWidget::FieldMask, mask);
        QCOMPARE(level(QForceIPWidget::FieldMask), 2);
        QCOMPARE(tip(QForceIPWidget::FieldMask), QStringLiteral("Check the validity of the Subnet Mask."));
        QVERIFY(!okEnabled());
    }

    void aGatewayInAnotherSubnetIsBlamedOnTheFieldTypedLast()
    {
        QVERIFY(open(camera(1, "192.168.1.77", "255.255.255.0", "192.168.1.1")));
        type(QForceIPWidget::FieldGateway, QStringLiteral("192.168.3.1"));
        QCOMPARE(level(QForceIPWidget::FieldGateway), 2);
        QCOMPARE(tip(QForceIPWidget::FieldGateway),
            QStringLiteral("Device Gateway Address does not match Device IP Address."));
        QVERIFY(!okEnabled());

        QVERIFY(open(camera(1, "192.168.1.77", "255.255.255.0", "192.168.1.1")));
        type(QForceIPWidget::FieldIP, QStringLiteral("192.168.3.7"));
        QCOMPARE(level(QForceIPWidget::FieldIP), 2);
        QCOMPARE(tip(QForceIPWidget::FieldIP), QStringLiteral("Device IP Address does not match Device Gateway."));
        QVERIFY(!okEnabled());
    }

    void otherModesIgnoreTheStaticErrors()
    {
        QVERIFY(open(camera(1, "10.0.0.5", "255.0.0.0", "10.0.0.1")));
        QVERIFY(!okEnabled());
        for (ZYQCustomRadioButton* pMode : {m_dialog->dhcpButton(), m_dialog->llaButton()}) {
            pMode->click();
            QVERIFY(okEnabled());
            QVERIFY(!m_dialog->editor(QForceIPWidget::FieldIP)->isEnabled());
            QCOMPARE(level(QForceIPWidget::FieldIP), 0);
            // Going back to static has to bring the error back, because the address field still
            // holds the bare prefix. It also gives the second mode in the loop the same starting
            // point as the first.
            m_dialog->staticButton()->click();
            QVERIFY(m_dialog->editor(QForceIPWidget::FieldIP)->isEnabled());
            QCOMPARE(level(QForceIPWidget::FieldIP), 2);
            QVERIFY(!okEnabled());
        }
    }

    void aDhcpCameraOpensInDhcp()
    {
        QVERIFY(open(camera(2, "192.168.1.99", "255.255.255.0", "192.168.1.1")));
        QVERIFY(m_dialog->dhcpButton()->isChecked());
        QVERIFY(!m_dialog->editor(QForceIPWidget::FieldIP)->isEnabled());
        QCOMPARE(text(QForceIPWidget::FieldIP), QStringLiteral("192.168.1."));
        QCOMPARE(text(QForceIPWidget::FieldMask), QStringLiteral("255.255.255.0"));
        QCOMPARE(text(QForceIPWidget::FieldGateway), QStringLiteral("192.168.1.254"));
        QVERIFY(okEnabled());
        QVERIFY(open(camera(4, "169.254.3.4", "255.255.0.0", "0.0.0.0")));
        QVERIFY(m_dialog->llaButton()->isChecked());
    }

    void anUnchangedOkClosesWithoutAMessage()
    {
        QVERIFY(open(camera(1, "192.168.1.77", "255.255.255.0", "192.168.1.1")));
        m_dialog->cOnOKClicked();
        // Polls while events are processed, so the test also holds if the dialog closes some time
        // after the slot has returned.
        QTRY_VERIFY(!m_dialog->isVisible());
        QCOMPARE(m_dialog->result(), 1);
        QVERIFY(m_boxes.isEmpty());
    }

    void theHintNamesTheHostsOfTheAdaptersSubnet_data()
    {
        QTest::addColumn<QString>("nic");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("range");
        QTest::newRow("/24") << "192.168.1.10"
                             << "255.255.255.0"
                             << "192.168.1.1 - 192.168.1.254";
        QTest::newRow("/16 keeps the /24 range") << "172.16.5.20"
                                                 << "255.255.0.0"
                                                 << "172.16.5.1 - 172.16.5.254";
        QTest::newRow("/25 lower half") << "192.168.1.10"
                                        << "255.255.255.128"
                                        << "192.168.1.1 - 192.168.1.126";
        QTest::newRow("/25 upper half") << "192.168.1.130"
                                        << "255.255.255.128"
                                        << "192.168.1.129 - 192.168.1.254";
        QTest::newRow("/28") << "10.1.2.37"
                             << "255.255.255.240"
                             << "10.1.2.33 - 10.1.2.46";
    }
    void theHintNamesTheHostsOfTheAdaptersSubnet()
    {
        QFETCH(QString, nic);
        QFETCH(QString, mask);
        QFETCH(QString, range);
        QVERIFY(open(camera(2, "0.0.0.0", "0.0.0.0", "0.0.0.0", qPrintable(nic), qPrintable(mask))));
        // The hint has two lines, and the part after the line break is the range.
        QCOMPARE(m_dialog->hintLabel()->text().section(QLatin1Char('\n'), 1), range);
    }
};

QTEST_MAIN(tst_QForceIPWidget)
#include "tst_QForceIPWidget.moc"
