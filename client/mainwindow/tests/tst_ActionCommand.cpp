// The action command tool over the real device list, inside a namespace pair
// with a second link between its ends (needs root): a GVCP port at the camera
// end takes the commands, the virtual camera on the host end's loopback is the
// benchmark camera of scheduled commands, and the fake camera process beside
// it there is a second camera on that adapter.
#include "ClientShutdownFixture.h"
#include "FakeGvCamera.h"
#include "ShownText.h"
#include "GvcpPeer.h"
#include "NetnsPair.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QDevListWidget.h"
#include "QYvsCentralWindow.h"
#include "TestRoot.h"
#include "YVSActionCommandWidget.h"
#include "YVSCamSelecteWidget.h"
#include "YVSDeviceTree.h"
#include "YVSInterface.h"
#include "YVSOperateCameraThread.h"
#include "ZYQCustomListWidget.h"
#include "ZYQCustomSelectWidget.h"
#include "ZYQCustomTest.h"
#include "ZYQCustomTreeWidget.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QProcess>

#include <cstring>

namespace {

// The host end of the added link. Written as a number it is 0x0AD50902, the source address
// expected of commands sent to 10.213.9.255.
const char* const kSecondHost = "10.213.9.2";
// Also tells the two cameras apart: cameraId() takes an item whose serial number contains this
// text for the fake camera.
const char* const kFakeSerial = "TQACTLO";

// Null when the manager has no entry for the id, so callers that wait for a camera to open test
// the pointer before asking its state.
QCameraTask* taskOf(long lCameraID)
{
    QCameraBasicTask* pEntry = QCameraTaskManager::GetInstance()->FindCameraTask(int(lCameraID));
    return pEntry ? pEntry->GetCameraTask() : nullptr;
}

// Blocks until the program ends. A program that cannot start or crashes gives a negative code, so
// it counts as a failure just like a nonzero exit.
bool runIp(const QStringList& args)
{
    return QProcess::execute(QStringLiteral("ip"), args) == 0;
}

// The camera's clock at the moment of the call, or -1 if either step fails. The latch has to come
// first: the value node holds the time of the last latch, not a running clock.
qint64 latchedTimestamp(QCameraTask* pTask)
{
    _YVCC_INTVALUE_EX_T value{};
    if (!pTask->GetNodeAccess().setCommand(QStringLiteral("GevTimestampControlLatch"))
        || !pTask->GetNodeAccess().getInteger(QStringLiteral("GevTimestampValue"), &value))
        return -1;
    return value.nCurValue;
}

} // namespace

// The tests share one window, one tool and one peer and run in the order they are declared. init()
// resets the adapter cards and two of the check boxes; whatever else a test changes, such as a
// key, it has to put back itself if a later test depends on it.
class tst_ActionCommand : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    // Dereferenced while the object is being built, so the pair has to exist before the test
    // object does.
    NetnsPair& m_pair = *NetnsPair::processPair();
    GvcpPeer m_peer;
    FakeGvCamera m_fake;
    std::unique_ptr<QYvsCentralWindow> m_window;
    // Taken from m_window, hence cleared before the window goes.
    YVSActionCommandWidget* m_pTool = nullptr;
    // Texts of the message boxes in the order they came up. init() empties it, so a test or data
    // row compares the whole list with what it caused itself.
    QStringList m_boxes;

    ZYQCustomListWidget* cards() const { return m_pTool->findChild<ZYQCustomListWidget*>(QStringLiteral("CardList")); }
    ZYQCustomListWidget* statusList() const
    {
        return m_pTool->findChild<ZYQCustomListWidget*>(QStringLiteral("StatusList"));
    }
    // Finds a child of the tool by type and object name. The callers use the result unchecked, so
    // a renamed control ends in a null dereference, not in a failed comparison.
    template <typename T> T* control(const char* name) const { return m_pTool->findChild<T*>(QLatin1String(name)); }
    QCheckBox* card(int i) const { return qobject_cast<QCheckBox*>(cards()->itemWidget(cards()->item(i))); }
    // Compares the whole name, case included, and gives -1 for an adapter that has no card.
    // Callers that pass the result straight to card() rely on the adapter being listed.
    int cardIndex(const QString& name) const
    {
        for (int i = 0; i < cards()->count(); ++i)
            if (card(i)->text() == name)
                return i;
        return -1;
    }
    QStringList statusLines() const
    {
        QStringList lines;
        for (int i = 0; i < statusList()->count(); ++i)
            lines << statusList()->item(i)->text();
        return lines;
    }
    // Everything the peer received, reduced to action commands. A test notes the size before a
    // click and looks only at what was added, since earlier tests' commands are still in the list.
    QList<GvcpPeer::Command> actions() const
    {
        QList<GvcpPeer::Command> out;
        for (const GvcpPeer::Command& c : m_peer.commands())
            if (c.code() == GvcpPeer::kAction)
                out << c;
        return out;
    }
    // The GigE Vision camera items, as id and serial number.
    QList<QPair<long, QString>> gigECameras() const
    {
        QList<QPair<long, QString>> out;
        YVSDeviceTree* pTree = m_window->devListWidget()->deviceTree();
        // Walks the tree at every depth, so cameras are found below their adapter items while the
        // other kinds of item are passed over.
        for (QTreeWidgetItemIterator it(pTree); *it; ++it)
            if ((*it)->data(0, YVSDeviceTree::RoleItemType).toInt() == YVSDeviceTree::ItemGigECamera)
                out.append({long((*it)->data(0, YVSDeviceTree::RoleItemId).toLongLong()), pTree->getCameraSerial(*it)});
        return out;
    }
    // With false it returns the first GigE camera that is not the fake one, which is the virtual
    // camera only as long as no third camera is in the namespaces. -1 until the device list has
    // found it.
    long cameraId(bool bFake) const
    {
        for (const auto& camera : gigECameras())
            if (camera.second.contains(QLatin1String(kFakeSerial)) == bFake)
                return camera.first;
        return -1;
    }
    long virtualCameraId() const { return cameraId(false); }
    // The same button starts and stops: during periodic sending a second call ends it.
    void clickStart() { m_pTool->cButton(0)->click(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // The camera end's veth2 and the host end's veth3 are created as one pair across the two
        // namespaces, so the host gains a second adapter that leads to the same peer.
        QVERIFY(runIp({"-n", m_pair.camera(), "link", "add", "veth2", "type", "veth", "peer", "name", "veth3", "netns",
            m_pair.host()}));
        QVERIFY(runIp({"-n", m_pair.camera(), "addr", "add", "10.213.9.1/24", "broadcast", "10.213.9.255", "dev", "veth2"}));
        QVERIFY(runIp({"-n", m_pair.host(), "addr", "add", QString(kSecondHost) + "/24", "broadcast", "10.213.9.255",
            "dev", "veth3"}));
        // A veth link carries traffic only once both its ends are up.
        QVERIFY(runIp({"-n", m_pair.camera(), "link", "set", "veth2", "up"}));
        QVERIFY(runIp({"-n", m_pair.host(), "link", "set", "veth3", "up"}));
        QVERIFY(m_peer.start(m_pair.camera()));
        // On the host end's loopback, so that the fake camera is listed under lo beside the
        // virtual one.
        m_fake.setNamespace(m_pair.host(), QStringLiteral("127.0.0.1"));
        YV_CC_DEVICE_INFO fake{};
        QString why;
        QVERIFY2(m_fake.start(QLatin1String(kFakeSerial), &fake, &why), qPrintable(why));
        // Records message boxes and answers nothing else. A test that needs to drive a dialog
        // replaces this handler and has to install it again afterwards.
        ZYQCustom::Test::setHandler([this](const ZYQCustom::Test::Request& request) {
            if (request.kind == ZYQCustom::Test::MessageBox)
                m_boxes << request.text;
            return QVariant();
        });

        m_window = std::make_unique<QYvsCentralWindow>();
        QVERIFY(m_window->init());
        m_window->show();
        m_pTool = m_window->actionCommandWidget();
        QVERIFY(m_pTool);
        m_pTool->show();
        m_pTool->setDevListWidget(m_window->devListWidget());
        // Enumeration runs on its own time; the later tests take both ids for granted.
        QTRY_VERIFY_WITH_TIMEOUT(virtualCameraId() >= 0 && cameraId(true) >= 0, 20000);
        // The comma expression hands the device list over again on each poll that finds fewer than
        // three cards, then yields false so that the polling goes on.
        QTRY_COMPARE_WITH_TIMEOUT(cards()->count() >= 3 || (m_pTool->setDevListWidget(m_window->devListWidget()), false),
            true, 20000);
    }
    void init()
    {
        // Tests untick cards, add made-up networks and leave status lines behind. Handing the list
        // over again before each test and data row gives the next one all real adapters ticked and
        // an empty status list.
        m_pTool->setDevListWidget(m_window->devListWidget());
        m_boxes.clear();
        control<QCheckBox>("ScheduledCheck")->setChecked(false);
        // Ticking this also unticks PeriodicCheck, so a periodic test that failed halfway does not
        // leave its mode to the next test.
        control<QCheckBox>("AcknowledgeCheck")->setChecked(true);
    }
    void cleanupTestCase()
    {
        // Runs even when initTestCase() failed, hence the check of m_window below. The handler
        // goes first because it captures this object.
        ZYQCustom::Test::clearHandler();
        m_pTool = nullptr;
        if (m_window)
            m_window->close();
        // Closing the window may leave a camera thread at work; the window is destroyed only after
        // that has ended.
        QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());
        m_window.reset();
        // The peer and the fake camera live in the pair's namespaces, so both stop before the pair
        // is destroyed.
        m_peer.stop();
        m_fake.stop();
        m_pair.destroy();
        ClientShutdownFixture::shutDown();
    }

    void everyAdapterIsListedAndTicked()
    {
        // Loopback, the pair's own link and the link added in initTestCase(). The exact count
        // would also catch an adapter of the other namespace.
        QCOMPARE(cards()->count(), 3);
        QVERIFY(cardIndex(QStringLiteral("lo")) >= 0);
        QVERIFY(cardIndex(QStringLiteral("veth1")) >= 0);
        QVERIFY(cardIndex(QStringLiteral("veth3")) >= 0);
        for (int i = 0; i < 3; ++i)
            QVERIFY(card(i)->isChecked());
        QVERIFY(statusList()->count() == 0);
    }

    void destinationsFollowTheTickedAdapters_data()
    {
        QTest::addColumn<QStringList>("unticked");
        QTest::addColumn<QStringList>("destinations"); // "address/flag as the peer saw it"
        QTest::newRow("all ticked: one broadcast") << QStringList() << QStringList({"255.255.255.255"});
        // With lo unticked, veth1 and veth3 remain, and each gets the broadcast address of its own
        // subnet instead of the general one.
        QTest::newRow("two of three: one per adapter")
            << QStringList({"lo"}) << QStringList({"10.213.7.255", "10.213.9.255"});
        QTest::newRow("none ticked: nothing, and the user is told") << QStringList({"lo", "veth1", "veth3"}) << QStringList();
    }
    void destinationsFollowTheTickedAdapters()
    {
        QFETCH(QStringList, unticked);
        QFETCH(QStringList, destinations);
        for (const QString& name : unticked)
            card(cardIndex(name))->setChecked(false);
        m_pTool->findChild<QLineEdit*>(QStringLiteral("DeviceKeyEdit"))->setText(QStringLiteral("0x12345678"));
        m_pTool->findChild<QLineEdit*>(QStringLiteral("GroupKeyEdit"))->setText(QStringLiteral("0x24"));
        const int nBefore = actions().size();
        clickStart();
        // A single send is over when the click returns, so the button already has its starting
        // text again.
        QCOMPARE(m_pTool->isSending(), false);
        QCOMPARE(m_pTool->cButton(0)->text(), QStringLiteral("Start Sending"));
        // Gives the datagrams time to reach the peer. The row with no adapter needs the wait too,
        // or a stray command could arrive after the count.
        QTest::qWait(300);
        QStringList seen;
        const QList<GvcpPeer::Command> sent = actions().mid(nBefore);
        for (const GvcpPeer::Command& c : sent) {
            seen << YVSInterface::numIP2StrIP(int(c.to));
            // Offsets count from the start of the packet: after the 8-byte GVCP header come the
            // device key at 8, the group key at 12 and the group mask at 16. The mask is not typed
            // here, so all ones is the tool's own default.
            QCOMPARE(c.word(8), 0x12345678u);
            QCOMPARE(c.word(12), 0x24u);
            QCOMPARE(c.word(16), 0xFFFFFFFFu);
            QCOMPARE(uint8_t(c.bytes[1]), uint8_t(0x01)); // acknowledgement asked, not scheduled
        }
        if (destinations.size() == 1) // the broadcast leaves by every link; the peer sits on two
            seen.removeDuplicates();
        // The order of arrival across links is not fixed, so rows list their destinations in text
        // order.
        seen.sort();
        QCOMPARE(seen, destinations);
        if (destinations.size() == 2) {
            for (const GvcpPeer::Command& c : sent)
                QCOMPARE(c.from, c.to == 0x0AD507FFu ? NetnsPair::kHostIp : 0x0AD50902u);
        }
        QCOMPARE(m_boxes,
            destinations.isEmpty()
                ? QStringList{QStringLiteral("Failed to send action command. No network interface is ticked.")}
                : QStringList());
        // Only the pair's camera address is looked for, as the peer may answer on the second link
        // as well.
        if (!destinations.isEmpty())
            QVERIFY(statusLines().contains(QStringLiteral("[10.213.7.1] Status:OK")));
        else
            QCOMPARE(statusList()->count(), 0);
    }

    void deviceStatusAndSendFailuresAreReported()
    {
        // The peer acknowledges with this code until it is set back. That can happen right after
        // the click, because the click has gathered the acknowledgements by the time it returns.
        m_peer.actionStatus = 0x8016;
        // Leaves veth1 alone ticked, so exactly one status line is expected.
        card(cardIndex(QStringLiteral("lo")))->setChecked(false);
        card(cardIndex(QStringLiteral("veth3")))->setChecked(false);
        clickStart();
        m_peer.actionStatus = 0;
        QCOMPARE(statusLines(), QStringList({"[10.213.7.1] Status:(Error Code : 0x8016)"}));

        // An adapter that is not on this host, and one without an address.
        StructNetWork gone;
        gone.strName = QStringLiteral("gone0");
        gone.vecAddress.append({int(0x0AD50803), int(0xFFFFFF00), 0});
        m_pTool->onNewNetwork(QVariant::fromValue(gone));
        StructNetWork bare;
        bare.strName = QStringLiteral("bare0");
        m_pTool->onNewNetwork(QVariant::fromValue(bare));
        // Now only the two made-up networks are ticked. Both boxes are expected, so the failure of
        // the first must not keep the second from being tried.
        card(cardIndex(QStringLiteral("veth1")))->setChecked(false);
        const int nBefore = actions().size();
        clickStart();
        QCOMPARE(m_boxes,
            QStringList({"Failed to send action command.(Error Code : 0x80000008)",
                "Failed to send action command. The network interface bare0 has no IPv4 address."}));
        QTest::qWait(200);
        QCOMPARE(actions().size(), nBefore);
    }

    void theStatusListKeepsTheLastFifty()
    {
        // Each click brings at least one acknowledgement line, so 60 of them overrun the limit.
        for (int i = 0; i < 60; ++i)
            clickStart();
        QCOMPARE(statusList()->count(), YVSActionCommandWidget::kMaxStatusLines);
    }

    void keysAreTypedInDecimalOrHex_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("sendable");
        // Decimal input is rewritten in hexadecimal on Return: 4096 becomes 0x1000.
        QTest::newRow("decimal") << "4096" << "0x1000" << true;
        QTest::newRow("zero") << "0" << "0x0" << true;
        QTest::newRow("largest 32-bit") << "4294967295" << "0xFFFFFFFF" << true;
        // One more than 32 bits can hold, so it is not converted. Left as typed it reads as ten
        // hexadecimal digits, two too many to send.
        QTest::newRow("beyond 32 bits stays") << "4294967296" << "4294967296" << false;
        // Not a decimal number, so it stays, but it is valid hexadecimal and goes out as 0xABC,
        // which is 2748.
        QTest::newRow("text stays") << "abc" << "abc" << true;
        QTest::newRow("not hex") << "xyz" << "xyz" << false;
        QTest::newRow("nine hex digits") << "0x123456789" << "0x123456789" << false;
    }
    void keysAreTypedInDecimalOrHex()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, sendable);
        auto* pEdit = m_pTool->findChild<QLineEdit*>(QStringLiteral("GroupKeyEdit"));
        pEdit->setFocus();
        pEdit->clear();
        QTest::keyClicks(pEdit, typed);
        // Return ends the editing, which triggers the rewriting; the key clicks alone do not.
        QTest::keyClick(pEdit, Qt::Key_Return);
        QCOMPARE(pEdit->text(), shown);
        const int nBefore = actions().size();
        clickStart();
        QTest::qWait(200);
        if (sendable) {
            QVERIFY(m_boxes.isEmpty());
            QVERIFY(actions().size() > nBefore);
            // Checked against the text shown, not the text typed, so what the user sees after the
            // rewriting is what the camera gets.
            QCOMPARE(actions().last().word(12), YVSInterface::HexNumberQString2Int(shown));
        } else {
            QCOMPARE(m_boxes,
                QStringList({"Failed to send action command. The keys and the mask must be hexadecimal numbers of "
                             "up to 8 digits."}));
            QCOMPARE(actions().size(), nBefore);
        }
        // init() does not touch the keys, and an unsendable text left here would make the sends of
        // later tests fail.
        pEdit->setText(QStringLiteral("0x0"));
    }

    void periodicSendingAndAcknowledgementsExcludeEachOther()
    {
        auto* pPeriodic = control<QCheckBox>("PeriodicCheck");
        auto* pAck = control<QCheckBox>("AcknowledgeCheck");
        // The starting state comes from init(). Each box is then ticked once, to see the other one
        // give way in both directions.
        QVERIFY(pAck->isChecked());
        pPeriodic->setChecked(true);
        QVERIFY(!pAck->isChecked());
        // Visibility depends on the parents too, which is why initTestCase() shows the window and
        // the tool.
        QVERIFY(control<QSpinBox>("IntervalSpin")->isVisible());
        pAck->setChecked(true);
        QVERIFY(!pPeriodic->isChecked());
        QVERIFY(!control<QSpinBox>("IntervalSpin")->isVisible());
    }

    void periodicSendingRepeatsUntilStopped()
    {
        control<QCheckBox>("PeriodicCheck")->setChecked(true);
        control<QSpinBox>("IntervalSpin")->setValue(200);
        const int nBefore = actions().size();
        clickStart();
        QCOMPARE(actions().size(), nBefore); // the first goes one interval later
        QVERIFY(m_pTool->isSending());
        QCOMPARE(m_pTool->cButton(0)->text(), QStringLiteral("Stop Sending"));
        // The adapters are locked while sending, so the set of destinations cannot change between
        // two intervals.
        QVERIFY(!cards()->isEnabled());
        // With all adapters ticked, one broadcast reaches the peer over both links and counts
        // twice, so three more commands take at least two intervals, or 400 ms.
        QTRY_VERIFY(actions().size() >= nBefore + 3);
        QCOMPARE(uint8_t(actions().last().bytes[1]), uint8_t(0)); // no acknowledgement asked
        clickStart();
        QVERIFY(!m_pTool->isSending());
        QVERIFY(cards()->isEnabled());
        // Lets a command already under way arrive before the count is taken. The 500 ms that
        // follow span two full intervals, enough for a timer still running to show up.
        QTest::qWait(100);
        const int nStopped = actions().size();
        QTest::qWait(500);
        QCOMPARE(actions().size(), nStopped);
        control<QCheckBox>("PeriodicCheck")->setChecked(false);
    }

    void aFailingPeriodicSendStopsBeforeItsBox()
    {
        control<QCheckBox>("PeriodicCheck")->setChecked(true);
        control<QSpinBox>("IntervalSpin")->setValue(50);
        // Not hexadecimal, so the first periodic send fails after 50 ms.
        m_pTool->findChild<QLineEdit*>(QStringLiteral("DeviceKeyEdit"))->setText(QStringLiteral("nonsense"));
        clickStart();
        QTRY_COMPARE(m_boxes.size(), 1);
        QVERIFY(!m_pTool->isSending());
        // Six intervals long: if the timer were still running behind the box, more boxes would
        // have been added by now.
        QTest::qWait(300);
        QCOMPARE(m_boxes.size(), 1);
        m_pTool->findChild<QLineEdit*>(QStringLiteral("DeviceKeyEdit"))->setText(QStringLiteral("0x0"));
        control<QCheckBox>("PeriodicCheck")->setChecked(false);
    }

    void theSelectorListsTheTickedAdaptersWithTheirCameras()
    {
        StructDeviceInfo virtualRecord;
        QVERIFY(m_window->devListWidget()->getDeviceInfo(virtualCameraId(), &virtualRecord));
        QStringList shown;
        QStringList cameraTexts;
        // Stands in for the user while the selector is open: it notes what the tree lists, tries
        // OK on an adapter, then picks the virtual camera. It captures locals by reference, so it
        // must be replaced before this function returns; no check that could leave early stands in
        // between.
        ZYQCustom::Test::setHandler([&](const ZYQCustom::Test::Request& request) -> QVariant {
            auto* pSelector = qobject_cast<YVSCamSelecteWidget*>(request.widget.data());
            if (request.kind != ZYQCustom::Test::Exec || !pSelector)
                return QVariant();
            ZYQCustomTreeWidget* pTree = pSelector->tree();
            for (int i = 0; i < pTree->topLevelItemCount(); ++i) {
                QTreeWidgetItem* pCard = pTree->topLevelItem(i);
                shown << QStringLiteral("%1:%2").arg(pCard->text(0)).arg(pCard->childCount());
                for (int k = 0; k < pCard->childCount(); ++k)
                    cameraTexts << pCard->child(k)->text(0);
            }
            // OK on an adapter keeps the dialog open.
            pTree->setCurrentItem(pTree->topLevelItem(0));
            // If the dialog closed on an adapter, 0 is returned, no camera gets chosen and the
            // comparison with benchmarkCamera() below fails.
            pSelector->cOnOKClicked();
            if (!pSelector->isVisible())
                return 0;
            // Cameras are children of the adapter items, so the search has to be recursive.
            const QList<QTreeWidgetItem*> virtualItems = pTree->findItems(
                YVSCamSelecteWidget::cameraText(virtualRecord), Qt::MatchExactly | Qt::MatchRecursive);
            if (virtualItems.isEmpty())
                return 0;
            pTree->setCurrentItem(virtualItems.first());
            pSelector->cOnOKClicked();
            return pSelector->result();
        });
        // An unticked adapter must not appear in the selector, hence no veth3 in the expected
        // list.
        card(cardIndex(QStringLiteral("veth3")))->setChecked(false);
        control<QCheckBox>("ScheduledCheck")->setChecked(true);
        // The dialog runs within this click, so the lists are filled and the camera is chosen when
        // it returns.
        m_pTool->findChild<ZYQCustomSelectWidget*>(QStringLiteral("BenchmarkSelect"))->cSelectButton()->click();
        ZYQCustom::Test::setHandler([this](const ZYQCustom::Test::Request& request) {
            if (request.kind == ZYQCustom::Test::MessageBox)
                m_boxes << request.text;
            return QVariant();
        });
        shown.sort();
        // Loopback carries the virtual camera and the fake camera process; the pair's link none.
        QCOMPARE(shown, QStringList({"lo:2", "veth1:0"}));
        QCOMPARE(cameraTexts.size(), 2);
        QVERIFY(cameraTexts.contains(YVSCamSelecteWidget::cameraText(virtualRecord)));
        QVERIFY2(cameraTexts.filter(QStringLiteral(" (%1)").arg(QLatin1String(kFakeSerial))).size() == 1,
            qPrintable(cameraTexts.join('|')));
        QCOMPARE(m_pTool->benchmarkCamera().nCameraID, int(virtualCameraId()));
        QCOMPARE(m_pTool->findChild<ZYQCustomSelectWidget*>(QStringLiteral("BenchmarkSelect"))->text(),
            YVSCamSelecteWidget::cameraText(m_pTool->benchmarkCamera()));
    }

    void cameraTextsPreferTheUserName()
    {
        StructDeviceInfo info;
        // A reference into info: each later copy into g changes info itself, while the copy made
        // for usb keeps the values it had then.
        YV_GIGE_DEVICE_INFO& g = info.stDevInfo.SpecialInfo.stGigEInfo;
        std::strcpy(reinterpret_cast<char*>(g.chModelName), "TQ-GE200");
        std::strcpy(reinterpret_cast<char*>(g.chSerialNumber), "DA0123");
        QCOMPARE(YVSCamSelecteWidget::cameraText(info), QStringLiteral("TQ-GE200 (DA0123)"));
        std::strcpy(reinterpret_cast<char*>(g.chUserDefinedName), "Line1");
        QCOMPARE(YVSCamSelecteWidget::cameraText(info), QStringLiteral("Line1 (DA0123)"));

        // A USB3 Vision camera never shows.
        StructDeviceInfo usb = info;
        usb.setTransportLayer(YV_USB_DEVICE);
        StructNetWork net;
        net.strName = QStringLiteral("eth9");
        net.vecAddress.append({int(0x0A000001), int(0xFFFFFF00), 0});
        usb.stNicInfo.nIPAddress = 0x0A000001;
        info.stNicInfo.nIPAddress = 0x0A000001;
        YVSCamSelecteWidget selector;
        selector.setDeviceInfos({net}, {usb, info});
        QCOMPARE(selector.tree()->topLevelItem(0)->childCount(), 1);
        QCOMPARE(selector.tree()->topLevelItem(0)->child(0)->text(0), QStringLiteral("Line1 (DA0123)"));

        // A user ID that looks like HTML: its tool tip reads as it stands.
        std::strcpy(reinterpret_cast<char*>(g.chUserDefinedName), "<h1>HTML</h1>");
        YVSCamSelecteWidget marked;
        marked.setDeviceInfos({net}, {info});
        QTreeWidgetItem* item = marked.tree()->topLevelItem(0)->child(0);
        QCOMPARE(item->text(0), QStringLiteral("<h1>HTML</h1> (DA0123)"));
        // The item's text is plain, but a tool tip may be rendered as rich text. Comparing what is
        // shown catches a user ID taken for markup.
        QCOMPARE(ShownText::of(item->toolTip(0)), item->text(0));
    }

    void scheduledCommandsCarryTheBenchmarkTimestamp()
    {
        const long lId = virtualCameraId();
        control<QCheckBox>("ScheduledCheck")->setChecked(true);
        StructDeviceInfo record;
        QVERIFY(m_window->devListWidget()->getDeviceInfo(lId, &record));
        // Sets the camera directly, so this test does not depend on the choice made in the
        // selector test.
        m_pTool->setBenchmarkCamera(record);
        m_pTool->findChild<QLineEdit*>(QStringLiteral("DelayEdit"))->setText(QStringLiteral("1000000"));

        // Closed: nothing goes out.
        int nBefore = actions().size();
        clickStart();
        QCOMPARE(m_boxes,
            QStringList({"Failed to send action command. A scheduled command needs the benchmark camera open, to read "
                         "its time stamp."}));
        QTest::qWait(200);
        QCOMPARE(actions().size(), nBefore);
        m_boxes.clear();

        m_window->OnOpenCamera(lId);
        // Opening runs in a thread. Both the state and the end of that thread are awaited, so that
        // nothing else is using the camera when its clock is latched.
        QTRY_VERIFY_WITH_TIMEOUT(taskOf(lId) && taskOf(lId)->GetCameraState() == 1, 20000);
        QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());
        // Latching before and after the click brackets the tool's own reading, since the click
        // sends before it returns. With readings of 5000000 and 5200000, the command's time must
        // lie between 6000000 and 6200000, the delay being added to both ends.
        const qint64 nFirst = latchedTimestamp(taskOf(lId));
        nBefore = actions().size();
        clickStart();
        const qint64 nLast = latchedTimestamp(taskOf(lId));
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join('|')));
        QTRY_VERIFY(actions().size() > nBefore);
        const GvcpPeer::Command c = actions().last();
        // 0x80 marks a scheduled command and 0x01 asks for the acknowledgement that init() ticked.
        QCOMPARE(uint8_t(c.bytes[1]), uint8_t(0x81));
        // The 64-bit time travels as two words, the high one first: a high word of 1 and a low
        // word of 5 make 4294967301.
        const qint64 nTime = qint64(quint64(c.word(20)) << 32 | c.word(24));
        QVERIFY2(nTime >= nFirst + 1000000 && nTime <= nLast + 1000000,
            qPrintable(QStringLiteral("%1 not in [%2, %3]").arg(nTime).arg(nFirst).arg(nLast)));

        m_window->OnCloseCamera(lId);
        // Waits for the closing thread, so that the cleanup does not find the camera half closed.
        QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());
        control<QCheckBox>("ScheduledCheck")->setChecked(false);
    }
};

NETNS_PAIR_TEST_MAIN(tst_ActionCommand)
#include "tst_ActionCommand.moc"
