// The add-camera dialog: the address check on OK and the remembered address.
#include "ClientShutdownFixture.h"
#include "QAddCameraWidget.h"
#include "QLocalCfg.h"
#include "TestRoot.h"
#include "ZYQCustomLineEdit.h"
#include "ZYQCustomTest.h"

#include <QTest>

// Drives the add-camera dialog by calling its OK and Cancel slots directly, then reads its
// visibility, result and message boxes. A handler set for the whole run stores message boxes in
// m_boxes as icon style, colon, text, and init() empties that list before the next test function
// or data row. The last test carries an address from one dialog to another through the QLocalCfg
// singleton.
class tst_QAddCameraWidget : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    QStringList m_boxes;

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        ZYQCustom::Test::setHandler([this](const ZYQCustom::Test::Request& request) {
            if (request.kind == ZYQCustom::Test::MessageBox)
                m_boxes << QString::number(request.iconStyle) + ":" + request.text;
            return QVariant();
        });
    }
    void init() { m_boxes.clear(); }
    void cleanupTestCase()
    {
        // The handler captures this, so it has to go before the test object does.
        ZYQCustom::Test::clearHandler();
        ClientShutdownFixture::shutDown();
    }

    void okNeedsAValidAddress_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("valid") << "192.168.1.64" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("three parts") << "192.168.1" << false;
        QTest::newRow("octet too big") << "192.168.1.300" << false;
        QTest::newRow("text") << "camera" << false;
    }
    // A refused address leaves the dialog open with result 0 and exactly one box, while an
    // accepted one closes it with result 1 and no box.
    void okNeedsAValidAddress()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QAddCameraWidget dialog;
        QVERIFY(dialog.initUI());
        dialog.show();
        dialog.addressEdit()->setText(typed);
        dialog.cOnOKClicked();
        QCOMPARE(dialog.isVisible(), !accepted);
        QCOMPARE(dialog.result(), accepted ? 1 : 0);
        QCOMPARE(m_boxes,
            accepted ? QStringList() : QStringList({QStringLiteral("3:Check the validity of the IP address.")}));
    }

    // The inner scope destroys the first dialog before the second is built, so the address can
    // only come from the stored configuration.
    void theLastAddressIsOfferedAgainAfterCancel()
    {
        {
            QAddCameraWidget dialog;
            QVERIFY(dialog.initUI());
            dialog.show();
            dialog.addressEdit()->setText(QStringLiteral("10.1.2.3"));
            dialog.cOnCancelCliked();
            QVERIFY(!dialog.isVisible());
        }
        QCOMPARE(QLocalCfg::GetInstance()->GetAddCameraIP(), QStringLiteral("10.1.2.3"));
        QAddCameraWidget again;
        QVERIFY(again.initUI());
        QCOMPARE(again.ipAddress(), QStringLiteral("10.1.2.3"));
    }
};

QTEST_MAIN(tst_QAddCameraWidget)
#include "tst_QAddCameraWidget.moc"
