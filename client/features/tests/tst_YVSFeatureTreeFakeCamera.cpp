// The camera's feature tree over the GigE Vision fake camera process, in a
// network namespace pair of its own: its built-in document, the project's
// document, the project's document with one unusual case spliced in, a monitor
// beside a controller, and a camera lost in the middle of the first pass.
#include "ClientShutdownFixture.h"
#include "FakeGvCamera.h"
#include "NetnsPair.h"
#include "FeatureTreeFixture.h"

#include "CTreeEnumationItemValue.h"
#include "CTreeItemValue.h"
#include "QGetFeaturesThread.h"
#include "QLocalCfg.h"
#include "TestRoot.h"
#include "YVSFeatureTreeView.h"
#include "YVSPropertyTreeItem.h"
#include "YVSPropertyTreeModel.h"
#include "ZYQCustomMessageBox.h"

#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>

using namespace FeatureTreeFixture;

namespace {

// Checks the feature tree against a running fake camera, mostly with a description document
// altered by text edits. splicedXml() applies the edits to the project's document and writes the
// result to a file, startCamera() starts a camera on it and opens it as kId, and splicedTree()
// joins both and waits for the first pass. A failed step travels up as an empty string or a null
// pointer, which the test's first QVERIFY reports. m_info describes the running camera, so that
// the monitor test can open the same one a second time.
struct Edit {
    QString anchor; // the edit applies at the first match of from after it
    // Matched exactly, by case and spacing, and replaced as a whole, so the new text has to repeat
    // whatever should stay, such as the closing tag.
    QString from;
    QString to;
};

// Counts lines, not occurrences: a line holding the text twice adds one.
int countIn(const QStringList& lines, const QString& text)
{
    int n = 0;
    for (const QString& line : lines)
        n += line.contains(text) ? 1 : 0;
    return n;
}

} // namespace

// The document is given to a fake camera before it starts, so every test starts its own instead of
// sharing one.
class tst_YVSFeatureTreeFakeCamera : public QObject
{
    Q_OBJECT

    static constexpr int kId = 43;
    // A second entry for the same device, used beside kId by the monitor test and closed after
    // every test.
    static constexpr int kMonitorId = 44;
    TestRoot m_root;
    // Lives as long as the test object, so a spliced document stays on disk while a camera uses
    // it.
    QTemporaryDir m_xmlDir;
    // Dereferenced while the test object is constructed, so the pair has to exist before that.
    NetnsPair& m_pair = *NetnsPair::processPair();
    std::unique_ptr<FakeGvCamera> m_fake;
    YV_CC_DEVICE_INFO m_info{};

    // Starts the fake camera with the document (empty: the project's; null: its
    // built-in one) and opens it as entry kId.
    QCameraTask* startCamera(const QString& strXml)
    {
        m_fake = std::make_unique<FakeGvCamera>();
        m_fake->setNamespace(m_pair.camera(), NetnsPair::kCameraAddress);
        // A null QString also counts as empty, so isNull() has to be asked first. QString()
        // selects the built-in document, while QString("") is empty but not null, calls neither
        // setter and leaves the project's document.
        if (strXml.isNull())
            m_fake->setOwnXml(true);
        else if (!strXml.isEmpty())
            m_fake->setXml(strXml);
        QString why;
        // Fills m_info, which openDevice() needs below. On failure the reason goes to the log and
        // the caller gets null.
        if (!m_fake->start(QStringLiteral("TQTREE01"), &m_info, &why)) {
            qWarning() << why;
            return nullptr;
        }
        QCameraTask* pTask = openDevice(kId, m_info);
        // The fake camera dies on a read outside its memory, which the event
        // block's address is at selector 0.
        if (pTask && !strXml.isNull() && !pTask->GetNodeAccess().setEnum(QStringLiteral("EventSelector"), 0x9000))
            return nullptr;
        return pTask;
    }
    // The project's document with the edits, written to a file of its own.
    QString splicedXml(const QString& strName, const QList<Edit>& edits)
    {
        QFile in(FakeGvCamera::xmlPath());
        if (!in.open(QIODevice::ReadOnly))
            return QString();
        QString text = QString::fromUtf8(in.readAll());
        // Each edit works on the text the earlier ones left, so their order matters.
        for (const Edit& e : edits) {
            const int nAnchor = text.indexOf(e.anchor);
            // The search starts at the anchor itself, not behind it, so anchor and searched text
            // may be the same, as in the edits that insert before the closing RegisterDescription
            // tag.
            const int nAt = nAnchor < 0 ? -1 : text.indexOf(e.from, nAnchor);
            // An edit that finds no place fails the whole splice. Otherwise the test would run on
            // a document without its unusual case.
            if (nAt < 0)
                return QString();
            text.replace(nAt, e.from.size(), e.to);
        }
        const QString strPath = m_xmlDir.filePath(strName + QStringLiteral(".xml"));
        QFile out(strPath);
        if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0)
            return QString();
        // Returning destroys the QFile, which flushes and closes it before startCamera() passes
        // the path on.
        return strPath;
    }
    // The camera on the spliced document, opened, and its tree after the first pass.
    YVSFeatureTree* splicedTree(const QString& strName, const QList<Edit>& edits, QCameraTask** ppTask = nullptr)
    {
        const QString strXml = splicedXml(strName, edits);
        // An empty path must not reach startCamera(), where it would mean the unedited project
        // document.
        QCameraTask* pTask = strXml.isEmpty() ? nullptr : startCamera(strXml);
        // Set on failure too, so the caller sees null and not an old pointer.
        if (ppTask)
            *ppTask = pTask;
        return pTask ? builtTree(kId, 0) : nullptr;
    }
    static QStringList childNames(YVSPropertyTreeItem* pItem)
    {
        QStringList names;
        for (int i = 0; pItem && i < pItem->childCount(); ++i)
            names << pItem->child(i)->value()->m_strName;
        return names;
    }
    // A missing item gives an empty text, so a comparison fails instead of crashing, and toInt()
    // on it gives 0.
    static QString valueOf(YVSFeatureTree* pTree, const char* name)
    {
        YVSPropertyTreeItem* pItem = pTree->findItem(name);
        return pItem ? pItem->value()->valueText() : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(useFreshRoot(m_root));
        QVERIFY(m_xmlDir.isValid());
        captureLog();
        QString why;
    }
    void init()
    {
        QLocalCfg::GetInstance()->SetUserLevel(0);
        // The result is dropped on purpose: lines logged by an earlier test must not count in this
        // one.
        takeLog();
    }
    void cleanup()
    {
        // Both entries are closed before the fake camera object goes, the monitor first.
        closeCamera(kMonitorId);
        closeCamera(kId);
        m_fake.reset();
    }
    void cleanupTestCase()
    {
        // The last cleanup() has already dropped the fake camera that ran in this pair.
        m_pair.destroy();
        ClientShutdownFixture::shutDown();
    }

    void theBuiltInDocumentHidesItsSwissKnifePayloadSize()
    {
        QVERIFY(startCamera(QString()));
        YVSFeatureTree* pTree = builtTree(kId, 0);
        QVERIFY(pTree);
        QCOMPARE(childNames(pTree->rootItem()).first(), QString("YVSCustom_Favorites"));
        YVSPropertyTreeItem* pPayload = pTree->findItem("PayloadSize");
        QVERIFY(pPayload);
        QCOMPARE(pPayload->type(), QString("IntSwissKnife"));
        // The item exists and can be found by name, but its row is not shown. Width, checked next,
        // shows that this does not hit ordinary features.
        QVERIFY(!pPayload->isVisible());
        QVERIFY(pTree->findItem("Width")->isVisible());
        QVERIFY(valueOf(pTree, "Width").toInt() > 0);
    }

    void theProjectDocumentReadsAsOnTheVirtualCamera()
    {
        // Empty but not null, which selects the project's document.
        QVERIFY(startCamera(QString("")));
        YVSFeatureTree* pTree = builtTree(kId, 0);
        QVERIFY(pTree);
        const QStringList rows = childNames(pTree->rootItem());
        QCOMPARE(rows.size(), 13);
        QCOMPARE(rows.first(), QString("YVSCustom_Favorites"));
        QCOMPARE(valueOf(pTree, "Gain"), QString("0.0000"));
        QVERIFY(!pTree->findItem("AcquisitionLineRate")->isVisible());
        QVERIFY(pTree->findItem("Width")->isVisible());
        QVERIFY(valueOf(pTree, "Width").toInt() > 0);
        // The log was emptied in init(), so this covers opening the camera as well as the whole
        // first pass.
        QCOMPARE(countIn(takeLog(), "Operate Feature Failed"), 0);
    }

    void aDuplicateNameKeepsTheLaterElement()
    {
        // Inserted just before the closing tag, so this Gain follows the document's own one. It
        // keeps the same converter, so its value still reads as 0.0000.
        YVSFeatureTree* pTree = splicedTree("duplicate",
            {{"</RegisterDescription>", "</RegisterDescription>",
                "<Float Name=\"Gain\" NameSpace=\"Standard\"><DisplayName>Later Gain</DisplayName>"
                "<pValue>GainConv</pValue><Min>0</Min><Max>24</Max></Float>\n</RegisterDescription>"}});
        QVERIFY(pTree);
        QCOMPARE(pTree->elements().value("Gain").firstChildElement("DisplayName").text(), QString("Later Gain"));
        QCOMPARE(pTree->findItem("Gain")->value()->m_strDisplayName, QString("Later Gain"));
        QCOMPARE(valueOf(pTree, "Gain"), QString("0.0000"));
    }

    void aCategoryCycleIsListedOnceAndNotWalked()
    {
        // AnalogControl now lists LoopCategory, which lists AnalogControl again. The walk has to
        // stop at that second visit or it would never end.
        YVSFeatureTree* pTree = splicedTree("category-cycle",
            {{"<Category Name=\"AnalogControl\"", "<pFeature>GainAuto</pFeature>",
                 "<pFeature>LoopCategory</pFeature><pFeature>GainAuto</pFeature>"},
                {"</RegisterDescription>", "</RegisterDescription>",
                    "<Category Name=\"LoopCategory\" NameSpace=\"Custom\"><pFeature>AnalogControl</pFeature>"
                    "</Category>\n</RegisterDescription>"}});
        QVERIFY(pTree);
        // Still 13, because LoopCategory hangs below AnalogControl and adds no root row.
        QCOMPARE(childNames(pTree->rootItem()).size(), 13);
        QCOMPARE(childNames(pTree->findItem("LoopCategory")), QStringList());
        // The way back through LoopCategory must not move AnalogControl away from the root.
        QCOMPARE(pTree->findItem("AnalogControl")->parentItem(0), pTree->rootItem());
        QCOMPARE(countIn(takeLog(), "Category cycle at AnalogControl skipped."), 1);
        // GainAuto and Gain share the category with the loop; a value here shows that the category
        // was still read.
        QCOMPARE(valueOf(pTree, "Gain"), QString("0.0000"));
    }

    void aValueCycleNoCategoryListsIsLoggedOnce()
    {
        // LoopA takes its value from LoopB and LoopB from LoopA. No category lists either, so
        // neither gets an item, but following the references still meets the cycle.
        YVSFeatureTree* pTree = splicedTree("value-cycle",
            {{"</RegisterDescription>", "</RegisterDescription>",
                "<Integer Name=\"LoopA\" NameSpace=\"Custom\"><pValue>LoopB</pValue></Integer>"
                "<Integer Name=\"LoopB\" NameSpace=\"Custom\"><pValue>LoopA</pValue></Integer>\n"
                "</RegisterDescription>"}});
        QVERIFY(pTree);
        QVERIFY(!pTree->findItem("LoopA"));
        // Only the start of the message is matched, so the test does not depend on which of the
        // two is named. One line is expected although the cycle can be entered from both sides.
        QCOMPARE(countIn(takeLog(), "Reference cycle at "), 1);
        QCOMPARE(valueOf(pTree, "Gain"), QString("0.0000"));
    }

    void noCacheInLowerCaseDoesNotCount()
    {
        YVSFeatureTree* pTree
            = splicedTree("nocache", {{"<IntReg Name=\"DeviceTemperatureReg\"", "NoCache", "nocache"}});
        QVERIFY(pTree);
        QVERIFY(!pTree->isNoCache("DeviceTemperature"));
        QVERIFY(!pTree->noCacheFeatures().contains("DeviceTemperature"));
        // The rest of the document keeps its spelling, so another feature still counts as
        // uncached; the two checks above do not pass merely because the list is empty.
        QVERIFY(pTree->noCacheFeatures().contains("DeviceLinkSpeed"));
    }

    void twoFeaturesSharingAConverterRereadEachOther()
    {
        // After the edits Gain reads through GainConv and GainRaw to GainReg, while GainRaw reads
        // GainReg directly. Writing either one therefore changes what the other shows.
        YVSFeatureTree* pTree = splicedTree("shared-converter",
            {{"<Converter Name=\"GainConv\"", "<pValue>GainReg</pValue>", "<pValue>GainRaw</pValue>"},
                {"<Category Name=\"AnalogControl\"", "<pFeature>Gain</pFeature>",
                    "<pFeature>Gain</pFeature><pFeature>GainRaw</pFeature>"},
                {"</RegisterDescription>", "</RegisterDescription>",
                    "<Integer Name=\"GainRaw\" NameSpace=\"Custom\"><DisplayName>Gain Raw</DisplayName>"
                    "<pValue>GainReg</pValue><Min>0</Min><Max>2400</Max><Inc>1</Inc></Integer>\n"
                    "</RegisterDescription>"}});
        QVERIFY(pTree);
        QVERIFY(pTree->invalidatedFeatures("Gain").contains("GainRaw"));
        QVERIFY(pTree->invalidatedFeatures("GainRaw").contains("Gain"));
        // The converter maps one unit of gain to 100 raw steps: 12.0 must show as 1200 in GainRaw,
        // and 600 written there must come back as 6.0000.
        QVERIFY(pTree->setFeatureValue("Float", "Gain", 12.0));
        QTRY_COMPARE(valueOf(pTree, "GainRaw"), QString("1200"));
        QVERIFY(pTree->setFeatureValue("Integer", "GainRaw", qint64(600)));
        QTRY_COMPARE(valueOf(pTree, "Gain"), QString("6.0000"));
    }

    void anEntryValueAboveTheSignedRangeKeepsItsName()
    {
        QCameraTask* pTask = nullptr;
        YVSFeatureTree* pTree = splicedTree("entry-value",
            {{"<Enumeration Name=\"GainAuto\"", "<pValue>GainAutoReg</pValue>",
                "<EnumEntry Name=\"High\" NameSpace=\"Custom\"><DisplayName>High</DisplayName>"
                "<Value>0x80000001</Value></EnumEntry><pValue>GainAutoReg</pValue>"}},
            &pTask);
        QVERIFY(pTree);
        auto* pValue = dynamic_cast<CTreeEnumationItemValue*>(pTree->findItem("GainAuto")->value());
        QVERIFY(pValue);
        // 0x80000001 is 2147483649, above the signed 32-bit maximum of 2147483647. Held in an int
        // it would turn negative and no longer find its name, hence the 64-bit key.
        QCOMPARE(pValue->m_mapValueToName.value(qint64(0x80000001)), QString("High"));
        QVERIFY(pTree->setItemValue(pTree->findItem("GainAuto"), qint64(0x80000001), false));
        _YVCC_ENUMVALUE_T value{};
        // Read from the camera, not from the tree, to show that the write arrived with all its
        // bits.
        QVERIFY(pTask->GetNodeAccess().getEnum("GainAuto", &value));
        QCOMPARE(value.nCurValue, 0x80000001u);
        QTRY_COMPARE(pValue->m_nValue, qint64(0x80000001));
        QCOMPARE(pValue->valueText(), QString("High"));
    }

    void aFeatureInTwoCategoriesShowsItsValueInBoth()
    {
        YVSFeatureTree* pTree = splicedTree("two-categories",
            {{"<Category Name=\"DeviceControl\"", "<pFeature>DeviceUserID</pFeature>",
                "<pFeature>DeviceUserID</pFeature><pFeature>Gain</pFeature>"}});
        QVERIFY(pTree);
        // Both categories get an item of their own, but a lookup by name returns a single one:
        // that of AnalogControl, the later category.
        YVSPropertyTreeItem* pKept = pTree->findItem("Gain");
        QCOMPARE(pKept->parentItem(0), pTree->findItem("AnalogControl"));
        // The earlier item has to be reached through its parent, since findItem() gives the other
        // one.
        YVSPropertyTreeItem* pEarlier = pTree->findItem("DeviceControl")->childByName("Gain");
        QVERIFY(pEarlier && pEarlier != pKept);
        QCOMPARE(pEarlier->value()->valueText(), QString("0.0000"));
        // One write by name must reach both items, not just the one the name lookup returns.
        QVERIFY(pTree->setFeatureValue("Float", "Gain", 12.0));
        QTRY_COMPARE(pKept->value()->valueText(), QString("12.0000"));
        QTRY_COMPARE(pEarlier->value()->valueText(), QString("12.0000"));
    }

    void aMonitorBesideTheControllerCannotEditAndRereadsEverything()
    {
        QCameraTask* pController = startCamera(QString(""));
        QVERIFY(pController);
        // Opens the same device again from m_info, in mode 2, while the controller stays
        // connected.
        QCameraTask* pMonitor = openDevice(kMonitorId, m_info, 2);
        QVERIFY(pMonitor);
        YVSFeatureTree* pTree = builtTree(kMonitorId, 2);
        QVERIFY(pTree);
        QVERIFY(!pTree->isWritable());
        YVSFeatureTreeView* pView = pTree->treeView();
        const QModelIndex gain = pView->propertyModel()->indexForItem(pTree->findItem("Gain"), 1);
        // The editor is still created for a monitor, but disabled, so the value remains readable.
        QTRY_VERIFY(pView->indexWidget(gain));
        QVERIFY(!pView->indexWidget(gain)->isEnabled());
        QCOMPARE(valueOf(pTree, "Gain"), QString("0.0000"));

        // A monitor has no optimal packet size: the refused write's box, no recommendation.
        QVERIFY(int(pMonitor->GetOptimalPacketSize()) <= 0);
        QVERIFY(!pTree->setFeatureValue("Integer", "GevSCPSPacketSize", qint64(9000)));
        QVERIFY(pTree->promptBox());
        QCOMPARE(pTree->promptBox()->cTextTitle(), QString("Failed to set the feature value."));
        // Closes the refusal's box so that it does not stay open for the rest of the test.
        pTree->promptBox()->close();

        // Changed by the controller: the monitor's next full pass shows it.
        QVERIFY(pController->GetNodeAccess().setFloat("Gain", 12.0f));
        // The controller writes past the monitor's tree, so its items keep the old gain until a
        // full pass reads everything again.
        pTree->RefreshFeatures();
        QTRY_COMPARE(valueOf(pTree, "Gain"), QString("12.0000"));
    }

    void losingTheCameraMidPassThenAbortAllEndsThePassOnce()
    {
        QVERIFY(startCamera(QString("")));
        YVSFeatureTree* pTree = YVSMainFeatureWidget::instance()->featureTree(kId);
        // Atomic because the direct connection below runs its lambda in the reader's thread; nEnds
        // is changed through a queued connection, in the test's thread.
        std::atomic<int> nRead{0};
        int nEnds = 0;
        // The reader waits after its first item until the camera is gone.
        QSemaphore firstRead;
        // The two semaphores pass control to and fro: firstRead tells the test that the reader is
        // in mid-pass, killed lets the reader go on.
        QSemaphore killed;
        connect(
            pTree->fullReader(), &QGetFeaturesThread::sigItemRead, this,
            [&] {
                if (++nRead == 1) {
                    firstRead.release();
                    // Blocks the reader inside its own signal, which holds the pass at this item.
                    // Through a queued connection it would block the test's thread instead, and
                    // nobody would release it.
                    killed.acquire();
                }
            },
            Qt::DirectConnection);
        connect(
            pTree->fullReader(), &QGetFeaturesThread::sigThreadEnd, this, [&] { ++nEnds; }, Qt::QueuedConnection);
        pTree->buildFeatureTree(0);
        QVERIFY(firstRead.tryAcquire(1, 30000));
        // The camera has to be gone before the reader is released, so that whatever it reads next
        // meets a lost camera.
        m_fake->kill();
        killed.release();
        pTree->abortAll();
        const int nAtAbort = nRead;
        QVERIFY(!pTree->fullReader()->isRunning());
        QVERIFY(!pTree->partialReader()->isRunning());
        QTRY_COMPARE(nEnds, 1);
        QCOMPARE(int(nRead), nAtAbort);
        // One item was read before the kill, and a second may slip through between the release and
        // the abort; more would mean that the pass went on.
        QVERIFY2(nAtAbort <= 2, qPrintable(QString::number(nAtAbort)));
        // Nothing more is read, polled or ended.
        pTree->OnTimerFeatureNoCache();
        pTree->RefreshFeatures();
        QVERIFY(!pTree->fullReader()->isRunning());
        // Lets queued signals arrive, so a second end would be counted before the last check.
        QTest::qWait(0);
        QCOMPARE(nEnds, 1);
    }
};

NETNS_PAIR_TEST_MAIN(tst_YVSFeatureTreeFakeCamera)
#include "tst_YVSFeatureTreeFakeCamera.moc"
