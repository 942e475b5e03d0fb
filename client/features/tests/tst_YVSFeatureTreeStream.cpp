// Saving and loading a camera's features from its tree, with the real feature
// files engine on the virtual camera; every dialog answered through the kit's hook.
#include "NetnsProcess.h"
#include "ClientShutdownFixture.h"
#include "FeatureTreeFixture.h"

#include "CTreeItemValue.h"
#include "QFunction.h"
#include "TestRoot.h"
#include "YVSFeatureDiff.h"
#include "YVSFeatureImExThread.h"
#include "YVSInterface.h"
#include "YVSPropertyTreeItem.h"
#include "ZYQCustomTest.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

using namespace FeatureTreeFixture;
namespace KitTest = ZYQCustom::Test;

namespace {

// The message-log lines the hub shows from now on: level and text.
struct ShownLines {
    // The receiver is the connection's context object, so the connection ends with this struct. A
    // signal sent from another thread is queued to the receiver's thread, which is why the tests
    // wait with QTRY_VERIFY before they read the lines.
    ShownLines()
    {
        QObject::connect(QFunction::GetInstance(), &QFunction::SigShowMessage, &receiver,
            [this](int nLevel, const QString&, const QString& strText) { lines << qMakePair(nLevel, strText); });
    }
    QObject receiver;
    QList<QPair<int, QString>> lines;
};

} // namespace

// Runs saves and loads from a camera's tree in two ways: asked, with dialogs and result boxes, and
// silent, ended by a signal. init() installs a handler that answers the kit's dialogs from the
// answer members, and the kit logs each request, so a test sets the answers, starts a job, waits
// for a log entry or signal, then checks the log, the file, the camera and the tree. The log grows
// until clearLog(), so checks for absent dialogs depend on where it was last cleared.
class tst_YVSFeatureTreeStream : public QObject
{
    Q_OBJECT

    TestRoot m_root;
    static constexpr int kId = 44;
    QCameraTask* m_pTask = nullptr;
    YVSFeatureTree* m_pTree = nullptr;
    // What the hook answers: the save dialog's path, the question's and the comparison's buttons.
    QString m_strSaveAnswer;
    // For the question and the comparison alike, 1 accepts and 0 declines; init() sets both back
    // to 0.
    int m_nAskAnswer = 0;
    int m_nDiffAnswer = 0;

    QString path(const QString& strName) const { return QDir(m_root.path()).filePath(strName); }

    // Filters the kit's log by kind and keeps its order, so first() is the oldest such request
    // since the last clearLog().
    static QList<KitTest::Request> requests(KitTest::Kind kind)
    {
        QList<KitTest::Request> found;
        for (const KitTest::Request& request : KitTest::log())
            if (request.kind == kind)
                found << request;
        return found;
    }
    static QStringList texts(KitTest::Kind kind)
    {
        QStringList found;
        for (const KitTest::Request& request : requests(kind))
            found << request.text;
        return found;
    }
    // Asks the camera's node, not the tree, so it shows what a load really wrote. A failed read
    // gives -1.
    float exposure() const
    {
        _YVCC_FLOATVALUE_T value{};
        return m_pTask->GetNodeAccess().getFloat("ExposureTime", &value) ? value.fCurValue : -1.0f;
    }
    // The worker has ended and its end signal, if any, was delivered.
    void settle() const
    {
        // A stopped worker may have left a queued signal behind. Without the two calls below, a
        // check that something did not happen could pass merely because the signal was still
        // waiting.
        QTRY_VERIFY(!m_pTree->imExThread()->isRunning());
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // An asked load of strFile whose differences the user accepts, up to its result box.
    bool importAccepting(const QString& strFile)
    {
        // The log is cleared first, or a box from an earlier step would end the wait at once. The
        // file answer is queued before the load because the load's file dialog takes it. True
        // means only that some result box came up, be it success or failure, so callers check its
        // text.
        KitTest::clearLog();
        m_nDiffAnswer = 1;
        YVSInterface::Test::pushFileAnswer(strFile);
        m_pTree->loadFeatures(false, QString());
        return QTest::qWaitFor([] { return !requests(KitTest::PromptBox).isEmpty(); }, 30000);
    }
    // An asked save into strFile, done.
    bool savedFile(const QString& strFile)
    {
        // Waits for the hint that closes a successful asked save. The log is not cleared here, so
        // it must hold no older hint when this is called; after init() it holds none.
        m_strSaveAnswer = strFile;
        m_pTree->saveFeatures(false, QString());
        return QTest::qWaitFor([] { return !requests(KitTest::SaveDoneHint).isEmpty(); }, 20000)
            && QFile::exists(strFile);
    }
    static QString readText(const QString& strFile)
    {
        // A file that cannot be opened reads as an empty string, just like an empty file.
        QFile file(strFile);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    static void writeText(const QString& strFile, const QString& strText)
    {
        QFile file(strFile);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(strText.toUtf8());
    }
    static QString otherVersion(QString strText)
    {
        // Only the version attribute of the root tag is changed, up to its closing quote, and the
        // features stay as saved. Any difference in behaviour then comes from the version check
        // alone.
        return strText.replace(QRegularExpression(QStringLiteral("<FeaturesFile version=\"[^\"]*\"")),
            QStringLiteral("<FeaturesFile version=\"0.0.0.1\""));
    }
    // A value the stream leaves out changes behind the tree: only a re-read shows it.
    void changeBehindTheTree(const QString& strText)
    {
        QVERIFY(m_pTask->GetNodeAccess().setString("DeviceUserID", strText));
    }
    QString shownUserId() const { return shownValue("DeviceUserID").toString(); }
    QVariant shownValue(const char* name) const
    {
        // Reads the value the tree holds, which can lag behind the camera, unlike exposure() and
        // gain(), which ask the camera. An unknown name gives an invalid QVariant, which
        // shownUserId() turns into an empty string.
        YVSPropertyTreeItem* pItem = m_pTree->findItem(name);
        return pItem ? pItem->value()->value() : QVariant();
    }
    float gain() const
    {
        _YVCC_FLOATVALUE_T value{};
        return m_pTask->GetNodeAccess().getFloat("Gain", &value) ? value.fCurValue : -1.0f;
    }
    // The stream text with another value for one simple feature; empty when it holds no such feature.
    static QString withValue(QString strText, const QString& strName, const QString& strValue)
    {
        // Matches a name, its type and the start of its value as consecutive lines with CRLF ends,
        // and keeps all that as group 1. Only the text up to the next "<" is replaced. The name is
        // escaped so that it is matched literally.
        const QRegularExpression block(QStringLiteral("(<Name>%1</Name>\r\n<Type>[A-Za-z]+</Type>\r\n<Value>)[^<]*<")
                                           .arg(QRegularExpression::escape(strName)));
        // Without this check an unknown name would return the text unchanged, and a test would go
        // on with a file that lacks its edit.
        if (!strText.contains(block))
            return QString();
        // For 700 the replacement becomes "\1700<". Qt takes a second digit into the group number
        // only if the pattern has that many groups; with a single group it reads \1 and then the
        // literal 700. Keep that in mind before adding groups to the pattern.
        return strText.replace(block, QStringLiteral("\\1%1<").arg(strValue));
    }
    // The rows of the difference dialog as the user reads them: feature, file value / camera value.
    QStringList shownDifferences() const
    {
        QStringList rows;
        // Before a comparison has been made there may be no dialog. The model is then null, the
        // loop ends at once and the list is empty.
        const QStandardItemModel* pModel = m_pTree->featureDiff() ? m_pTree->featureDiff()->model() : nullptr;
        for (int row = 0; pModel && row < pModel->rowCount(); ++row)
            rows << QStringLiteral("%1: %2 / %3")
                        .arg(pModel->item(row, 1)->text(), pModel->item(row, 2)->text(), pModel->item(row, 3)->text());
        return rows;
    }

private slots:
    void initTestCase() { QVERIFY(useFreshRoot(m_root)); }
    void init()
    {
        // The log, the kit's answers and the members are reset before the camera is opened, and
        // the handler is in place by then, so a dialog during the opening would already get an
        // answer. The handler reads the members at the time of each request, which lets a test
        // change its answers between two steps.
        KitTest::clearLog();
        KitTest::clearAnswers();
        m_strSaveAnswer.clear();
        m_nAskAnswer = 0;
        m_nDiffAnswer = 0;
        KitTest::setHandler([this](const KitTest::Request& request) -> QVariant {
            switch (request.kind) {
            case KitTest::SaveFile:
                // An empty path stands for a cancelled dialog.
                return m_strSaveAnswer;
            case KitTest::SaveDoneHint:
                return 0;
            case KitTest::MessageBox:
                return m_nAskAnswer;
            case KitTest::Exec:
                // Only the comparison dialog gets the test's answer; any other dialog run this way
                // is answered with 0.
                return qobject_cast<YVSFeatureDiff*>(request.widget.data()) ? m_nDiffAnswer : 0;
            default:
                return QVariant();
            }
        });
        m_pTask = openCamera(kId);
        QVERIFY(m_pTask);
        m_pTree = builtTree(kId, 0);
        QVERIFY(m_pTree);
    }
    void cleanup()
    {
        // Closing comes before the handler is removed, because closing a camera with a job under
        // way can still bring up a box that needs an answer.
        closeCamera(kId);
        KitTest::clearHandler();
        YVSInterface::Test::resetAll();
    }
    void cleanupTestCase() { ClientShutdownFixture::shutDown(); }

    void askedSaveProposesTheDeviceNameAndShowsThePath()
    {
        const QString strFile = path("asked.yfs");
        QVERIFY(savedFile(strFile));
        const QList<KitTest::Request> dialogs = requests(KitTest::SaveFile);
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs.first().name, QStringLiteral("TQ-VC5000_TQVC00001.yfs"));
        QCOMPARE(dialogs.first().caption, QStringLiteral("Save Features"));
        QCOMPARE(dialogs.first().filter, QStringLiteral("Feature Stream(*.yfs)"));
        const KitTest::Request hint = requests(KitTest::SaveDoneHint).first();
        QVERIFY(hint.text.contains(QStringLiteral("Save features succeed.")));
        // The hint shows the path with the platform's separators, while streamFile() keeps it as
        // the dialog returned it.
        QCOMPARE(hint.name, QDir::toNativeSeparators(strFile));
        QCOMPARE(m_pTree->streamFile(), strFile);
        QVERIFY(texts(KitTest::LoadingShow).contains(QStringLiteral("Saving Features...")));
        QVERIFY(readText(strFile).contains(QStringLiteral("<FeaturesFile")));

        // A cancelled dialog starts nothing.
        KitTest::clearLog();
        // With no path the save has to stop before the worker starts, so the thread and the
        // loading box are checked straight away, without waiting.
        m_strSaveAnswer.clear();
        m_pTree->saveFeatures(false, QString());
        QVERIFY(!m_pTree->imExThread()->isRunning());
        QVERIFY(requests(KitTest::LoadingShow).isEmpty());
    }

    void askedRequestsAreRefusedWhileTheWorkerRuns()
    {
        m_strSaveAnswer = path("busy.yfs");
        m_pTree->saveFeatures(false, QString());
        // The event loop has not run since the save was started, so the load below meets a worker
        // that is still busy.
        QVERIFY(m_pTree->imExThread()->isRunning());
        m_pTree->loadFeatures(false, QString());
        QCOMPARE(texts(KitTest::PromptBox), QStringList{QStringLiteral("Thread is running.")});
        // The refusal comes before the file dialog opens, so the user is not asked for a file in
        // vain.
        QVERIFY(YVSInterface::Test::fileDialogLog().isEmpty());
        // The first save still has to end well, which shows that the refused load did not disturb
        // it, and the camera is not closed in the middle of it.
        QTRY_VERIFY_WITH_TIMEOUT(!requests(KitTest::SaveDoneHint).isEmpty(), 20000);
    }

    void askedLoadOfAnotherVersionAsksFirst()
    {
        const QString strFile = path("other.yfs");
        QVERIFY(savedFile(strFile));
        writeText(strFile, otherVersion(readText(strFile)));
        const float fSaved = exposure();
        // Moves the camera 1000 away from the saved value. A load that goes through is then
        // visible as a return to fSaved, and a declined one as no change.
        QVERIFY(m_pTask->GetNodeAccess().setFloat("ExposureTime", fSaved + 1000.0f));

        // Declined: the camera keeps its value and nothing more is shown.
        KitTest::clearLog();
        YVSInterface::Test::pushFileAnswer(strFile);
        m_pTree->loadFeatures(false, QString());
        QVERIFY(texts(KitTest::LoadingShow).contains(QStringLiteral("Parsing file...")));
        QTRY_VERIFY_WITH_TIMEOUT(!requests(KitTest::MessageBox).isEmpty(), 20000);
        // The question is logged while the job is still waiting for its answer. The checks for
        // absent dialogs below mean something only once the worker has ended.
        settle();
        QCOMPARE(texts(KitTest::MessageBox),
            QStringList{QStringLiteral("The file version is different width application.")});
        QVERIFY(requests(KitTest::Exec).isEmpty());
        QVERIFY(requests(KitTest::PromptBox).isEmpty());
        // The values are compared as rounded numbers, so small float errors from writing and
        // reading do not matter.
        QCOMPARE(qRound(exposure()), qRound(fSaved + 1000.0f));
        QCOMPARE(m_pTree->streamFile(), strFile);

        // Accepted, and the comparison too: the file's value comes back.
        KitTest::clearLog();
        m_nAskAnswer = 1;
        m_nDiffAnswer = 1;
        YVSInterface::Test::pushFileAnswer(strFile);
        m_pTree->loadFeatures(false, QString());
        QTRY_VERIFY_WITH_TIMEOUT(
            texts(KitTest::PromptBox).contains(QStringLiteral("Loading features completed.")), 20000);
        // The question about the version does not replace the comparison: with both accepted, the
        // comparison still appears exactly once.
        QCOMPARE(requests(KitTest::Exec).size(), 1);
        QVERIFY(m_pTree->featureDiff());
        QVERIFY(texts(KitTest::LoadingShow).contains(QStringLiteral("Loading Features...")));
        QCOMPARE(qRound(exposure()), qRound(fSaved));
    }

    void fileWithoutDifferencesImportsAtOnceAndReReads()
    {
        const QString strFile = path("same.yfs");
        QVERIFY(savedFile(strFile));
        KitTest::clearLog();
        // The user id is not part of the stream, so this change makes no difference to list, yet
        // the tree shows it only after reading the camera again. It therefore proves the re-read
        // even though the load changes nothing.
        changeBehindTheTree("behind");
        YVSInterface::Test::pushFileAnswer(strFile);
        m_pTree->loadFeatures(false, QString());
        QTRY_VERIFY_WITH_TIMEOUT(
            texts(KitTest::PromptBox).contains(QStringLiteral("Loading features completed.")), 20000);
        QVERIFY(requests(KitTest::MessageBox).isEmpty());
        QVERIFY(requests(KitTest::Exec).isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(shownUserId(), QStringLiteral("behind"), 20000);
    }

    void derivedAndLockedValuesAreNeitherListedNorRefused()
    {
        // Gamma is locked while GammaEnable is off; the file holds another Gamma.
        QVERIFY(m_pTask->GetNodeAccess().setBool("GammaEnable", true));
        // Gamma can be written only while GammaEnable is on, so the switch is turned on, the value
        // set and the switch turned off again. The file is saved with Gamma 1 and the camera is
        // then moved to 2 in the same way, leaving a real but locked difference.
        QVERIFY(m_pTask->GetNodeAccess().setFloat("Gamma", 1.0f));
        QVERIFY(m_pTask->GetNodeAccess().setBool("GammaEnable", false));
        // The virtual camera keeps its values from one connection to the next.
        QVERIFY(m_pTask->GetNodeAccess().setInteger("Height", 512));
        const QString strFile = path("height.yfs");
        QVERIFY(savedFile(strFile));
        QVERIFY(m_pTask->GetNodeAccess().setBool("GammaEnable", true));
        QVERIFY(m_pTask->GetNodeAccess().setFloat("Gamma", 2.0f));
        QVERIFY(m_pTask->GetNodeAccess().setBool("GammaEnable", false));
        // The camera's PayloadSize follows its Height, the file's that of its own.
        QVERIFY(m_pTask->GetNodeAccess().setInteger("Height", 600));
        // Three heights are in play: 512 when saved, 600 in the camera and 700 in the edited file.
        // The comparison must show 700 / 600, and a final 700 can only have come from the file.
        const QString strEdited = withValue(readText(strFile), QStringLiteral("Height"), QStringLiteral("700"));
        QVERIFY(!strEdited.isEmpty());
        writeText(strFile, strEdited);
        // Created before the load so that no line is missed.
        const ShownLines shown;
        QVERIFY(importAccepting(strFile));
        settle();
        QCOMPARE(requests(KitTest::Exec).size(), 1);
        // Height is the only row. Gamma differs too but is locked, and PayloadSize differs only
        // because it follows the height, so neither is listed.
        QCOMPARE(shownDifferences(), QStringList{QStringLiteral("Height: 700 / 600")});
        QCOMPARE(texts(KitTest::PromptBox), QStringList{QStringLiteral("Loading features completed.")});
        QTRY_VERIFY(!shown.lines.isEmpty());
        QCOMPARE(shown.lines.last(), qMakePair(0, QStringLiteral("Loading features completed.")));
        _YVCC_INTVALUE_EX_T height{};
        // The camera is checked first; the tree gets the new value through its own re-read, which
        // may take longer and is waited for.
        QVERIFY(m_pTask->GetNodeAccess().getInteger("Height", &height));
        QCOMPARE(height.nCurValue, int64_t(700));
        QTRY_COMPARE_WITH_TIMEOUT(shownValue("Height").toLongLong(), 700LL, 20000);
    }

    void aValueTheCameraKeepsRefusingIsNamed()
    {
        // Out of the node's range: the camera refuses every write.
        QVERIFY(m_pTask->GetNodeAccess().setInteger("Height", 512));
        const QString strFile = path("gain.yfs");
        QVERIFY(savedFile(strFile));
        // The inner call edits Gain and the outer one Height. If Gain is not found, the inner call
        // returns an empty text, in which the outer one finds nothing either, so the single check
        // below covers both edits.
        const QString strEdited = withValue(
            withValue(readText(strFile), QStringLiteral("Gain"), QStringLiteral("99.000000")), QStringLiteral("Height"),
            QStringLiteral("700"));
        QVERIFY(!strEdited.isEmpty());
        writeText(strFile, strEdited);
        const ShownLines shown;
        const float fGain = gain();
        QVERIFY(importAccepting(strFile));
        settle();
        const QList<KitTest::Request> boxes = requests(KitTest::PromptBox);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().text, QStringLiteral("Failed to load features."));
        QCOMPARE(boxes.first().detail, QStringLiteral("The camera refused these features: Gain"));
        QTRY_VERIFY(!shown.lines.isEmpty());
        // The log line carries level 2 and joins the box's text and its detail into one sentence.
        QCOMPARE(shown.lines.last(),
            qMakePair(2, QStringLiteral("Failed to load features. The camera refused these features: Gain")));
        QCOMPARE(gain(), fGain);
        _YVCC_INTVALUE_EX_T height{};
        QVERIFY(m_pTask->GetNodeAccess().getInteger("Height", &height));
        // Height was in the same file and was still written, so one refused feature does not hold
        // back the others.
        QCOMPARE(height.nCurValue, int64_t(700));
    }

    void askedLoadOfABrokenFileNamesTheFault()
    {
        const QString strFile = path("broken.yfs");
        writeText(strFile, QStringLiteral("not a feature stream"));
        const ShownLines shown;
        // Changed before the load to show that even a load that fails on the file's text makes the
        // tree read the camera again.
        changeBehindTheTree("broken");
        YVSInterface::Test::pushFileAnswer(strFile);
        m_pTree->loadFeatures(false, QString());
        QTRY_VERIFY_WITH_TIMEOUT(!requests(KitTest::PromptBox).isEmpty(), 20000);
        QCOMPARE(texts(KitTest::PromptBox), QStringList{QStringLiteral("Failed to load features,file error.")});
        QTRY_VERIFY(!shown.lines.isEmpty());
        QCOMPARE(shown.lines.first(), qMakePair(2, QStringLiteral("Failed to load features.")));
        QTRY_COMPARE_WITH_TIMEOUT(shownUserId(), QStringLiteral("broken"), 20000);
    }

    void closingTheCameraDuringAnAskedSaveReportsTheFailure()
    {
        m_strSaveAnswer = path("closed.yfs");
        m_pTree->saveFeatures(false, QString());
        QVERIFY(m_pTree->imExThread()->isRunning());
        // The box is checked right after this call without any waiting, so the failure has to be
        // reported before closeCamera() returns. cleanup() closes the same id once more.
        closeCamera(kId);
        QCOMPARE(texts(KitTest::PromptBox), QStringList{QStringLiteral("Failed to save features.")});
        QVERIFY(requests(KitTest::SaveDoneHint).isEmpty());
    }

    void silentRequestsEndWithOneSignal_data()
    {
        // The request text steers the test: its first word picks the call and the signal to watch,
        // and the ending "stopped" adds a stop right after the start. The result is the flag
        // expected in the end signal. Note that a declined or cancelled load still ends with true;
        // false is for jobs that had nothing to work on, failed or were stopped.
        QTest::addColumn<QString>("request");
        QTest::addColumn<bool>("result");
        QTest::newRow("save") << "save" << true;
        QTest::newRow("save with nothing to save") << "save unbuilt" << false;
        QTest::newRow("save stopped") << "save stopped" << false;
        QTest::newRow("load") << "load" << true;
        QTest::newRow("load of a broken text") << "load broken" << false;
        QTest::newRow("load for an unregistered camera") << "load no camera" << false;
        QTest::newRow("load declined") << "load declined" << true;
        QTest::newRow("load accepted") << "load accepted" << true;
        QTest::newRow("load cancelled") << "load cancelled" << true;
        QTest::newRow("load stopped") << "load stopped" << false;
    }
    void silentRequestsEndWithOneSignal()
    {
        QFETCH(QString, request);
        QFETCH(bool, result);
        const QString strFile = path("silent.yfs");
        // An asked save provides a genuine stream text for the load rows. Its dialogs are cleared
        // from the log below, since the silent job is checked for showing none.
        QVERIFY(savedFile(strFile));
        const QString strSaved = readText(strFile);
        const float fSaved = exposure();
        KitTest::clearLog();

        YVSFeatureTree* pTree = m_pTree;
        // A tree without items or camera has nothing to save, and no camera to load into.
        if (request == "save unbuilt" || request == "load no camera")
            pTree = YVSMainFeatureWidget::instance()->featureTree(kId + 5, true);
        // Both signals are watched from before the request, so an end sent during the call itself
        // is caught, and the sum of the two counts can later show that no second or wrong signal
        // came.
        QSignalSpy exported(pTree, &YVSFeatureTree::SigEndExportFeature);
        QSignalSpy imported(pTree, &YVSFeatureTree::SigEndImportFeature);
        QSignalSpy& ended = request.startsWith("save") ? exported : imported;
        QString strText = strSaved;
        if (request == "load declined")
            strText = otherVersion(strSaved);
        if (request == "load broken")
            strText = QStringLiteral("not a feature stream");
        if (request == "load accepted" || request == "load cancelled") {
            // These two rows need a real difference, or the comparison would not appear.
            QVERIFY(m_pTask->GetNodeAccess().setFloat("ExposureTime", fSaved + 1000.0f));
            m_nDiffAnswer = request == "load accepted" ? 1 : 0;
        }
        // The row's own name becomes the user id, so the tree can match it at the end only by
        // reading the camera again during this row.
        changeBehindTheTree(request);

        // A silent save gets a file path, whereas a silent load gets the stream text itself and
        // not a path.
        if (request.startsWith("save"))
            pTree->saveFeatures(true, path("project.ycfg"));
        else
            pTree->loadFeatures(true, strText);
        if (request.endsWith("stopped"))
            pTree->stopThreads(true);
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 20000);
        QCOMPARE(ended.at(0).at(0).toBool(), result);
        QCOMPARE(ended.at(0).at(1).value<long>(), pTree->cameraId());
        // settle() watches the worker of m_pTree, so it says nothing about the extra tree. For the
        // main tree it lets a late second signal arrive before the count below.
        if (pTree == m_pTree)
            settle();
        QCOMPARE(exported.count() + imported.count(), 1);

        // Silent jobs show nothing of their own: only the check's question and the comparison.
        QVERIFY(requests(KitTest::PromptBox).isEmpty());
        QVERIFY(requests(KitTest::LoadingShow).isEmpty());
        QCOMPARE(texts(KitTest::MessageBox),
            request == "load declined" ? QStringList{QStringLiteral("The file version is different width application.")}
                                       : QStringList());
        // Accepting and cancelling both need the dialog to appear once. The plain load has no
        // differences, and the declined one ends at the version question, so neither gets that
        // far.
        QCOMPARE(requests(KitTest::Exec).size(), request == "load accepted" || request == "load cancelled" ? 1 : 0);
        if (request == "load accepted")
            QCOMPARE(qRound(exposure()), qRound(fSaved));
        if (request == "load cancelled")
            QCOMPARE(qRound(exposure()), qRound(fSaved + 1000.0f));
        // In the project file the stream follows the separator directly, starting with its XML
        // declaration.
        if (request == "save")
            QVERIFY(readText(path("project.ycfg")).contains(YVSFeatureImExThread::kBagSeparatorSecond + "<?xml"));
        // Every end of a load re-reads the tree; a stopped one belongs to a closing camera, whose readers stop too.
        if (request.startsWith("load") && !request.endsWith("stopped") && pTree == m_pTree)
            QTRY_COMPARE_WITH_TIMEOUT(shownUserId(), request, 20000);
        // The rows share one root folder, so the project file is removed before the next row. For
        // rows that wrote none, the call just returns false.
        QFile::remove(path("project.ycfg"));
        // cleanup() closes only kId, so the tree made here for id 49 has to be removed by the test
        // itself.
        if (pTree != m_pTree)
            YVSMainFeatureWidget::instance()->removeFeatureTree(pTree->cameraId());
    }
};

// As Q_OBJECT is used in this source file, the moc output is included here, below the class it
// belongs to.
NETNS_TEST_MAIN(tst_YVSFeatureTreeStream)
#include "tst_YVSFeatureTreeStream.moc"
