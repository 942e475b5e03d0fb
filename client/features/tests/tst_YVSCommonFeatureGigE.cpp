// The basic features page over real GigE Vision cameras, the fake camera process
// in a namespace pair of the test's own: the fake camera's own description, and
// ours without "ChunkModeActive", which leaves the frame-information watermark (FrameSpecInfo_Reg).
#include "ClientShutdownFixture.h"
#include "FakeGvCamera.h"
#include "NetnsPair.h"
#include "CommonFeatureFixture.h"
#include "FeatureTreeFixture.h"

#include "CTreeEnumationItemValue.h"
#include "TestRoot.h"

#include <QFile>
#include <QTest>

#include <memory>

using namespace FeatureTreeFixture;
using namespace CommonFeatureFixture;

class tst_YVSCommonFeatureGigE : public QObject
{
    Q_OBJECT

    TestRoot m_root;
    NetnsPair& m_pair = *NetnsPair::processPair();
    std::unique_ptr<FakeGvCamera> m_fake;
    static constexpr int kId = 47;
    QCameraTask* m_pTask = nullptr;
    YVSFeatureTree* m_pTree = nullptr;

    // Our description without "ChunkModeActive": no chunk data.
    QString xmlWithoutChunkMode()
    {
        QFile in(FakeGvCamera::xmlPath());
        if (!in.open(QIODevice::ReadOnly))
            return QString();
        QString text = QString::fromUtf8(in.readAll());
        const int nRef = text.indexOf("<pFeature>ChunkModeActive</pFeature>");
        if (nRef < 0)
            return QString();
        text.remove(nRef, int(strlen("<pFeature>ChunkModeActive</pFeature>")));
        const int nStart = text.indexOf("<Boolean Name=\"ChunkModeActive\"");
        const int nEnd = text.indexOf("</Boolean>", nStart);
        if (nStart < 0 || nEnd < 0)
            return QString();
        text.remove(nStart, nEnd + int(strlen("</Boolean>")) - nStart);
        const QString path = m_root.filePath("frame-information.xml");
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0)
            return QString();
        return path;
    }
    // Starts the fake camera (its own description when xml is empty) and opens it with its tree.
    void openFake(const QString& xml)
    {
        m_fake.reset(new FakeGvCamera);
        m_fake->setNamespace(m_pair.camera(), NetnsPair::kCameraAddress);
        if (xml.isEmpty())
            m_fake->setOwnXml(true);
        else
            m_fake->setXml(xml);
        YV_CC_DEVICE_INFO info{};
        QString why;
        QVERIFY2(m_fake->start("TQCOMMON1", &info, &why), qPrintable(why));
        m_pTask = openDevice(kId, info);
        QVERIFY(m_pTask);
        // A loaded machine answers late; the tree reads hundreds of nodes.
        QCOMPARE(m_pTask->SetGigeGvcpTimeout(3000), 0);
        // The fake camera's registers start at 0; the event selector's entries start at 0x9000.
        if (!xml.isEmpty())
            QVERIFY(m_pTask->GetNodeAccess().setEnum("EventSelector", 0x9000));
        m_pTree = builtTree(kId, 0);
        QVERIFY(m_pTree);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(useFreshRoot(m_root));
        YV_CC_SetVirtualCameraEnabled(false);
        QString why;
    }
    void cleanup()
    {
        m_pTree = nullptr;
        closeCamera(kId);
        m_fake.reset();
    }
    void cleanupTestCase()
    {
        m_pair.destroy();
        ClientShutdownFixture::shutDown();
    }

    void theFakeCamerasOwnDescriptionHasNoBasicOrTransportSection()
    {
        openFake(QString());
        if (QTest::currentTestFailed())
            return;
        YVSCommonFeature page;
        page.setCurrentCamera(kId);
        QVERIFY(page.itemsFor(-1, false));
        QCOMPARE(section(page, 0)->childCount(), 0);
        QVERIFY(!isShown(page, section(page, 0)));
        QCOMPARE(section(page, 2)->childCount(), 0);
        QVERIFY(!isShown(page, section(page, 2)));
        // Nothing to embed either: no rows and no first row.
        QCOMPARE(section(page, 4)->childCount(), 1);
        QVERIFY(!isShown(page, section(page, 4)));
    }

    void frameSpecInfoRowsAppearWithTheSelectorsEntries()
    {
        const QString xml = xmlWithoutChunkMode();
        QVERIFY(!xml.isEmpty());
        openFake(xml);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!m_pTask->IsChunkSupported());
        QVERIFY(m_pTask->GetNodeAccess().setInteger("FrameSpecInfo_Reg", 0));
        // As before the reader has listed the selector's entries.
        auto* pEntries = dynamic_cast<CTreeEnumationItemValue*>(m_pTree->findItem("FrameSpecInfoSelector")->value());
        QVERIFY(pEntries && pEntries->m_listDisplayNames.size() == 9);
        pEntries->m_listDisplayNames.clear();
        pEntries->m_mapValueToName.clear();

        YVSCommonFeature page;
        page.setCurrentCamera(kId);
        YVSPropertyTreeItem* pFirst = page.findItem("Custom_AllWaterMarkNodeName");
        QVERIFY(pFirst);
        QCOMPARE(section(page, 4)->childCount(), 1);
        QVERIFY(!isShown(page, pFirst));

        m_pTree->refreshFeatures(1, "FrameSpecInfoSelector", 14, false);
        QTRY_COMPARE(pEntries->m_listDisplayNames.size(), 9);
        QVERIFY(!isShown(page, pFirst));
        // The next change of the master builds the rows.
        QVERIFY(m_pTask->GetNodeAccess().setBool("FrameSpecInfo", true));
        m_pTree->refreshFeatures(1, "FrameSpecInfo", 14, false);
        QTRY_COMPARE(entryRows(page).size(), 5);
        QCOMPARE(entryRows(page).first(), QString("Timestamp|Gain"));
        QTRY_VERIFY(isShown(page, pFirst));
        QVERIFY(entryBox(page, "AllWaterMark"));
        QVERIFY(!entryBox(page, "ChunkModeActive"));

        const auto reg = [this]() {
            _YVCC_INTVALUE_EX_T v{};
            m_pTask->GetNodeAccess().getInteger("FrameSpecInfo_Reg", &v);
            return v.nCurValue;
        };
        const qint64 nBefore = reg();
        ZYQCustomCheckBox* pGain = entryBox(page, "Gain");
        QVERIFY(pGain && pGain->isEnabled());
        QVERIFY(!pGain->isChecked());
        pGain->click();
        QCOMPARE(reg(), nBefore | 0x2);
        pGain->click();
        QCOMPARE(reg(), nBefore & ~qint64(0x2));
    }
};

NETNS_PAIR_TEST_MAIN(tst_YVSCommonFeatureGigE)
#include "tst_YVSCommonFeatureGigE.moc"
