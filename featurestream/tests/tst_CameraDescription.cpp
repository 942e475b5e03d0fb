// The camera's description fetched from the virtual camera's open handle.
#include "CameraDescription.h"
#include "NetnsProcess.h"
#include "TestCameras.h"
#include "TestRoot.h"

#include <QTest>

// Holds one handle open for the whole run and measures the description once, so that the fetch
// rows can be set against its true length. A second handle that is created but not opened, and a
// null one, cover the calls that cannot reach a camera.
class tst_CameraDescription : public QObject
{
    Q_OBJECT

    TestRoot m_root;
    void* m_handle = nullptr;
    unsigned int m_nLength = 0; // the whole description's, its zero included

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        YV_CC_DEVICE_INFO info = TestCameras::virtualCamera();
        QCOMPARE(YV_CC_CreateHandle(&m_handle, &info), YV_OK);
        QCOMPARE(YV_CC_OpenDevice(m_handle, YV_ACCESS_Control, 0), YV_OK);
        // A null buffer of size 0 asks for the length alone: the call must report a buffer too
        // small and still fill in m_nLength.
        QCOMPARE(YV_XML_GetGenICamXML(m_handle, nullptr, 0, &m_nLength), YV_E_BUFOVER);
        // The fetch rows rely on this: a first buffer of 64 bytes must be too small, and the bound
        // of 1024 must be exceeded.
        QVERIFY(m_nLength > 1024);
    }
    void cleanupTestCase()
    {
        YV_CC_CloseDevice(m_handle);
        YV_CC_DestroyHandle(m_handle);
    }

    void fetch_data()
    {
        QTest::addColumn<unsigned int>("first");
        QTest::addColumn<unsigned int>("max");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("parsed");
        const unsigned int max = CameraDescription::kMaxLength;
        QTest::newRow("default buffer") << CameraDescription::kFirstBuffer << max << YV_OK << true;
        QTest::newRow("read again at its length") << 64u << max << YV_OK << true;
        // 0: one byte short of the whole description.
        QTest::newRow("first buffer one short") << 0u << max << YV_OK << true;
        // A length past the bound is not read: the camera's answer stands.
        QTest::newRow("longer than the bound") << 64u << 1024u << int(YV_E_BUFOVER) << false;
    }
    void fetch()
    {
        QFETCH(unsigned int, first);
        QFETCH(unsigned int, max);
        QFETCH(int, status);
        QFETCH(bool, parsed);
        // Zero is a mark here, not a buffer size. It becomes the largest buffer that is still too
        // small, as m_nLength counts the closing zero.
        if (first == 0)
            first = m_nLength - 1;
        const CameraDescription d = CameraDescription::fetch(m_handle, first, max);
        QCOMPARE(d.status(), status);
        QCOMPARE(d.parsed(), parsed);
        QVERIFY(!d.outOfMemory());
        // Holds for the row past the bound too: the full length is reported although no document
        // was parsed.
        QCOMPARE(d.length(), m_nLength);
        if (!parsed) {
            QVERIFY(d.document().isNull());
            return;
        }
        const QDomElement root = d.document().documentElement();
        QCOMPARE(root.tagName(), QStringLiteral("RegisterDescription"));
        QCOMPARE(root.attribute(QStringLiteral("ModelName")), QStringLiteral("TQ_VC5000"));
    }

    void withoutAnOpenDevice()
    {
        void* closed = nullptr;
        YV_CC_DEVICE_INFO info = TestCameras::virtualCamera();
        QCOMPARE(YV_CC_CreateHandle(&closed, &info), YV_OK);
        const CameraDescription d = CameraDescription::fetch(closed);
        // Destroyed before the checks, because a failing QCOMPARE returns from the function at
        // once and would leave the handle behind.
        YV_CC_DestroyHandle(closed);
        QCOMPARE(d.status(), int(YV_E_CALLORDER));
        QVERIFY(!d.parsed());
        QVERIFY(d.document().isNull());
        QCOMPARE(CameraDescription::fetch(nullptr).status(), int(YV_E_HANDLE));
    }
};

NETNS_TEST_GUILESS_MAIN(tst_CameraDescription)
#include "tst_CameraDescription.moc"
