/*
 * Exercises the client's message hub: turning plain text into styled HTML, showing message boxes,
 * emitting camera signals, and handing messages from a worker thread to the GUI thread. Boxes go
 * through the ZYQCustom::Test layer, where a test queues an answer or installs a handler
 * beforehand and reads the log of requests afterwards. That log, the handler and the answers are
 * shared by the whole process, so they are cleared before each test. The hub is a process-wide
 * singleton too, but it stays alive from one test to the next.
 */
#include "QFunction.h"

#include "ClientShutdownFixture.h"
#include "ZYQCustomTest.h"

#include <QSignalSpy>
#include <QThread>
#include <QTest>

#include <memory>

using ZYQCustom::Test::Request;

class tst_QFunction : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again for each data row, so
    // showMessageBox() can count on a log holding exactly its own single request.
    void init()
    {
        ZYQCustom::Test::clearLog();
        ZYQCustom::Test::clearHandler();
        ZYQCustom::Test::clearAnswers();
    }
    // Runs once after the last test, while the application object made by QTEST_MAIN still exists.
    void cleanupTestCase() { ClientShutdownFixture::shutDown(); }

    void singleton()
    {
        QFunction* hub = QFunction::GetInstance();
        QVERIFY(hub);
        QCOMPARE(QFunction::GetInstance(), hub);
        // Afterwards only non-null is checked: a new hub may be given the address of the old one,
        // so comparing it with hub would prove nothing.
        QFunction::DestroyInstance();
        QVERIFY(QFunction::GetInstance());
    }

    void formatRichText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("expected");
        // CR and LF are each turned into a break, so one Windows line end gives <br><br>. Both
        // quote characters are escaped as well as the angle brackets and the ampersand.
        QTest::newRow("specials in red, CR LF = two breaks")
            << QStringLiteral("a<b>&\"c\"'d'\r\ne") << QColor(255, 0, 0) << false
            << QStringLiteral("<span style=\" color:#ff0000; font-size:13px;font-family:Lato ;\">"
                              "a&lt;b&gt;&amp;&quot;c&quot;&#39;d&#39;<br><br>e</span>");
        // The red part 0x0A must keep its leading zero, giving #0abc0f and not #abc0f.
        QTest::newRow("bold, lower-case hex") << QStringLiteral("x") << QColor(0x0A, 0xBC, 0x0F) << true
                                              << QStringLiteral("<span style=\" color:#0abc0f; font-size:13px;"
                                                                "font-family:Lato ;font-weight:bold\">x</span>");
        // Input is plain text, never markup: the ampersand of "&lt;" is escaped again, so the
        // reader sees those four characters instead of a "<".
        QTest::newRow("escaped entity stays escaped") << QStringLiteral("&lt;") << QColor(0, 0, 0) << false
                                                      << QStringLiteral("<span style=\" color:#000000; font-size:13px;"
                                                                        "font-family:Lato ;\">&amp;lt;</span>");
        // Placeholders in the text are text, not slots of the template.
        QTest::newRow("percent placeholders in text")
            << QStringLiteral("100%3 %2") << QColor(0, 0, 255) << true
            << QStringLiteral("<span style=\" color:#0000ff; font-size:13px;"
                              "font-family:Lato ;font-weight:bold\">100%3 %2</span>");
        QTest::newRow("empty") << QString() << QColor(1, 2, 3) << false
                               << QStringLiteral(
                                      "<span style=\" color:#010203; font-size:13px;font-family:Lato ;\"></span>");
    }
    void formatRichText()
    {
        QFETCH(QString, text);
        QFETCH(QColor, color);
        QFETCH(bool, bold);
        QFETCH(QString, expected);
        QCOMPARE(QFunction::FormatRichText(text, color, bold), expected);
    }

    void showMessageBox_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shownText");
        QTest::addColumn<QString>("shownDetail");
        QTest::addColumn<QString>("shownTitle");
        // An empty title is replaced by "Prompt", and without a second string the first one is the
        // main text.
        QTest::newRow("empty title, no second") << "Camera lost"
                                                << ""
                                                << ""
                                                << "Camera lost"
                                                << ""
                                                << "Prompt";
        // A second string takes over the main text and pushes the first into the detail, so the
        // argument order is the reverse of the display order.
        QTest::newRow("second is the text") << "detail"
                                            << "summary"
                                            << "Warn"
                                            << "summary"
                                            << "detail"
                                            << "Warn";
    }
    void showMessageBox()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, title);
        QFETCH(QString, shownText);
        QFETCH(QString, shownDetail);
        QFETCH(QString, shownTitle);
        // The answer has to be queued before the call, because ShowMessageBox() returns it
        // directly.
        ZYQCustom::Test::pushAnswer(1);
        QCOMPARE(QFunction::ShowMessageBox(nullptr, first, second, title, 3), 1);
        const QList<Request> log = ZYQCustom::Test::log();
        QCOMPARE(log.size(), 1);
        QCOMPARE(log[0].call, QStringLiteral("simple"));
        QCOMPARE(log[0].text, shownText);
        QCOMPARE(log[0].detail, shownDetail);
        QCOMPARE(log[0].title, shownTitle);
        QCOMPARE(log[0].iconStyle, 3);
    }

    void noEmissionForCameraMinusOne()
    {
        QFunction* hub = QFunction::GetInstance();
        QSignalSpy stop(hub, &QFunction::SigStopRender);
        QSignalSpy noCallback(hub, &QFunction::SigNoFrameCallback);
        QSignalSpy destroyed(hub, &QFunction::SigTaskDestroyed);
        hub->StopRender(-1);
        hub->NotifyTaskDestroyed(-1);
        hub->NotifyNoFrameCallback(-1);
        QCOMPARE(stop.count(), 0);
        QCOMPARE(destroyed.count(), 0);
        QCOMPARE(noCallback.count(), 0);
        // Camera 0 is a valid index and must emit; a guard that rejected everything up to zero
        // would fail here.
        hub->StopRender(0);
        hub->NotifyNoFrameCallback(2);
        hub->NotifyTaskDestroyed(3);
        QCOMPARE(stop.count(), 1);
        QCOMPARE(noCallback.count(), 1);
        QCOMPARE(noCallback.at(0).at(0).value<long>(), 2L);
        QCOMPARE(destroyed.count(), 1);
        QCOMPARE(destroyed.at(0).at(0).value<long>(), 3L);
    }

    void showMessageFromWorkerIsQueued()
    {
        QFunction* hub = QFunction::GetInstance();
        QSignalSpy spy(hub, &QFunction::SigShowMessage);
        QThread* gui = QThread::currentThread();
        QThread* seenOn = nullptr;
        // Passing this as context makes the lambda run on the thread this object lives on. The
        // emission comes from another thread, so the automatic connection queues it.
        connect(hub, &QFunction::SigShowMessage, this, [&]() { seenOn = QThread::currentThread(); });
        std::unique_ptr<QThread> worker(
            QThread::create([hub]() { QFunction::ShowMessage(hub, QFunction::MsgCritical, "Camera", "failed"); }));
        worker->start();
        // wait() blocks without running the event loop, so the queued lambda can't have run yet;
        // QTRY_VERIFY then processes events until it has. A hub that made the worker wait for the
        // GUI thread would time out here.
        QVERIFY(worker->wait(5000));
        QTRY_VERIFY(seenOn != nullptr);
        QCOMPARE(seenOn, gui);
        QCOMPARE(spy.count(), 1);
        // MsgCritical travels as the number 2 in the first argument; the message text is the
        // third.
        QCOMPARE(spy.at(0).at(0).toInt(), 2);
        QCOMPARE(spy.at(0).at(2).toString(), QStringLiteral("failed"));
        QFunction::ShowMessage(nullptr, 0, "x", "y"); // a null hub is ignored
    }

    // A worker only emits; the box appears on the GUI thread with the translated "Prompt".
    void promptByThreadShowsBoxOnGuiThread()
    {
        QFunction* hub = QFunction::GetInstance();
        QThread* boxThread = nullptr;
        // The handler runs in place of a real box, so the thread it sees is the one the box would
        // have opened on. It writes to a local variable, and init() removes it before another test
        // starts.
        ZYQCustom::Test::setHandler([&](const Request& r) -> QVariant {
            if (r.kind != ZYQCustom::Test::MessageBox)
                return QVariant();
            boxThread = QThread::currentThread();
            return 1;
        });
        // The signal is emitted straight from the worker, so it is the hub's own connection that
        // has to move the work to the GUI thread.
        std::unique_ptr<QThread> worker(QThread::create(
            [hub]() { emit hub->SigShowPromptByThread(3, QStringLiteral("Renderer failed"), QStringLiteral("D3D")); }));
        worker->start();
        QVERIFY(worker->wait(5000));
        QTRY_VERIFY(boxThread != nullptr);
        QCOMPARE(boxThread, QThread::currentThread());
        const Request r = ZYQCustom::Test::log().last();
        QCOMPARE(r.text, QStringLiteral("Renderer failed"));
        QCOMPARE(r.detail, QStringLiteral("D3D"));
        QCOMPARE(r.title, QStringLiteral("Prompt"));
        QCOMPARE(r.iconStyle, 3);
    }
};

QTEST_MAIN(tst_QFunction)
#include "tst_QFunction.moc"
