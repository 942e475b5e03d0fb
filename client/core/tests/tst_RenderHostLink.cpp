// What the render pipeline reports reaches the client's hub and settings
// through the engine's link: a failed render is shown and stopped, a shown
// frame is told for its camera only, the FastRender mode comes from the settings.
#include "ClientShutdownFixture.h"
#include "QFunction.h"
#include "QLocalCfg.h"
#include "RenderHost.h"
#include "RenderHostLink.h"
#include "TestRoot.h"

#include <QSignalSpy>
#include <QTest>

// The tests call the render host as the pipeline would and watch the hub's signals with spies. The
// spies are read without running the event loop, so each signal has to be emitted within the call.
class tst_RenderHostLink : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // The tests use both singletons without a null check of their own, so they are checked
        // once here.
        QVERIFY(QLocalCfg::GetInstance());
        QVERIFY(QFunction::GetInstance());
        // Needed before any test runs: the tests only go through RenderHost::Get(), and this
        // connects it to the hub and the settings.
        RenderHostLink::Install();
    }
    void cleanupTestCase()
    {
        ClientShutdownFixture::shutDown();
    }

    void failuresReachTheHub()
    {
        QFunction* hub = QFunction::GetInstance();
        QSignalSpy messages(hub, &QFunction::SigShowMessage);
        QSignalSpy prompts(hub, &QFunction::SigShowPromptByThread);
        QSignalSpy stops(hub, &QFunction::SigStopRender);
        const RenderHost& host = RenderHost::Get();
        host.initFailed(QStringLiteral("Cam 1"), QStringLiteral("GDI failed"));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().at(0).toInt(), int(QFunction::MsgCritical));
        QCOMPARE(messages.first().at(2).toString(), QStringLiteral("GDI failed"));

        // One failed render gives two signals, the prompt with its texts and the stop with the
        // camera's id.
        host.renderFailed(7, QStringLiteral("text"), QStringLiteral("caption"));
        QCOMPARE(prompts.size(), 1);
        QCOMPARE(prompts.first().at(1).toString(), QStringLiteral("text"));
        QCOMPARE(prompts.first().at(2).toString(), QStringLiteral("caption"));
        QCOMPARE(stops.size(), 1);
        QCOMPARE(stops.first().at(0).value<long>(), 7L);
    }

    void shownFramesAreToldForACameraOnly()
    {
        QSignalSpy notifies(QFunction::GetInstance(), &QFunction::SigNoFrameCallback);
        // A negative id stands for no camera and must send nothing. The spy keeps counting, so the
        // call with 7 brings it from 0 to 1.
        RenderHost::Get().frameShown(-1);
        QCOMPARE(notifies.size(), 0);
        RenderHost::Get().frameShown(7);
        QCOMPARE(notifies.size(), 1);
        QCOMPARE(notifies.first().at(0).value<long>(), 7L);
    }

    void fastRenderSettingsComeFromTheStore()
    {
        QLocalCfg::GetInstance()->SetFRMode(2);
        QLocalCfg::GetInstance()->SetFRVMode(true);
        // Both start values differ from what was stored, so the comparisons fail if the call
        // returns true without filling them in.
        int mode = -1;
        bool verticalSync = false;
        QVERIFY(RenderHost::Get().frSettings(&mode, &verticalSync));
        QCOMPARE(mode, 2);
        QVERIFY(verticalSync);
    }
};

QTEST_MAIN(tst_RenderHostLink)
#include "tst_RenderHostLink.moc"
