// The user-set dialog over the virtual camera's user sets, through its feature tree.
#include "NetnsProcess.h"
#include "CTreeFloatItemValue.h"
#include "FeatureTreeFixture.h"
#include "CTreeItemValue.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "TestRoot.h"
#include "TextContrast.h"
#include "YVSFeatureSaveWidget.h"
#include "YVSFileAccessDialog.h"
#include "YVSFeatureTree.h"
#include "YVSListenManager.h"
#include "YVSMainFeatureWidget.h"
#include "YVSPropertyTreeItem.h"
#include "ZYQCustomComboBox.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomTest.h"
#include "ZYQCustomTitleBar.h"

#include <QSignalSpy>
#include <QPointer>
#include <QThread>
#include <QTranslator>
#include <QLabel>
#include <QTest>

namespace {

// The features the tree wrote since the last call, in order.
QStringList takeWrites()
{
    // Calling takeLog() also empties the captured log, so a bare call serves to forget earlier
    // writes. For "NodeName:Gain, ..." the part before the first comma is "NodeName:Gain", and
    // dropping 9 characters leaves "Gain".
    QStringList writes;
    for (const QString& line : FeatureTreeFixture::takeLog()) {
        if (line.startsWith("NodeName:"))
            writes << line.section(',', 0, 0).mid(9);
    }
    return writes;
}

QStringList boxTexts()
{
    // Returns the texts of the message boxes since the last call, in order. The kit's whole log is
    // cleared, so requests of other kinds are forgotten as well.
    QStringList texts;
    for (const ZYQCustom::Test::Request& request : ZYQCustom::Test::log()) {
        if (request.kind == ZYQCustom::Test::MessageBox)
            texts << request.text;
    }
    ZYQCustom::Test::clearLog();
    return texts;
}

} // namespace

// Clicks the buttons of YVSFeatureSaveWidget by index and compares what the tree wrote, which
// boxes appeared and what the camera then holds. Buttons 0 to 2 save sets 1 to 3, 3 to 6 load sets
// 0 to 3, 7 to 10 choose the set loaded at start, and 11 restarts the camera. init() opens the
// camera, builds the tree and empties both logs, so a case sees just its own effects; cleanup()
// closes the camera again.
class tst_YVSFeatureSaveWidget : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    const int m_nCameraId = 8;
    YVSFeatureTree* m_pTree = nullptr;

    // Looked up on each call instead of being kept, because the camera is closed and reopened
    // between cases. task() passes a missing entry on as null.
    QCameraBasicTask* entry() const { return QCameraTaskManager::GetInstance()->FindCameraTask(m_nCameraId); }
    QCameraTask* task() const { return entry() ? entry()->GetCameraTask() : nullptr; }
    // Valid only between init() and cleanup(), while m_pTree is set. Gives null for a feature that
    // the tree lacks.
    YVSPropertyTreeItem* item(const char* name) const { return m_pTree->findItem(QLatin1String(name)); }

    // Asks the camera and not the tree, so a load shows even before the tree has caught up. -1
    // stands for a camera that is missing or does not answer.
    float cameraGain() const
    {
        _YVCC_FLOATVALUE_T value{};
        return task() && task()->GetNodeAccess().getFloat("Gain", &value) ? value.fCurValue : -1.0f;
    }

    static void click(YVSFeatureSaveWidget& dialog, int nIndex)
    {
        QTest::mouseClick(dialog.button(nIndex), Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // takeWrites() depends on this capture; without it there would be no lines to read.
        FeatureTreeFixture::captureLog();
    }

    void init()
    {
        QVERIFY(FeatureTreeFixture::openCamera(m_nCameraId));
        m_pTree = YVSMainFeatureWidget::instance()->featureTree(m_nCameraId);
        QVERIFY(m_pTree);
        // The spy must exist before the build starts, or a quick first signal would be missed and
        // the wait would run out.
        QSignalSpy first(m_pTree, &YVSFeatureTree::SigFirstEndUpdateFeature);
        m_pTree->buildFeatureTree(0);
        QTRY_COMPARE_WITH_TIMEOUT(first.count(), 1, 30000);
        // The tree counts as usable once the features that these cases rely on are there.
        QVERIFY(item("UserSetSelector") && item("DeviceReset"));
        takeWrites();
        ZYQCustom::Test::clearLog();
    }

    void cleanup()
    {
        // dockOpensTheDialogsForTheCurrentCamera() installs a handler that refers to its own
        // locals. It is removed here, so it also goes when that case stops early.
        ZYQCustom::Test::clearHandler();
        m_pTree = nullptr;
        FeatureTreeFixture::closeCamera(m_nCameraId);
    }

    void savedSetLoadsBack()
    {
        YVSFeatureSaveWidget dialog(m_nCameraId);
        QVERIFY(dialog.cTitleBar()->cTitleText().startsWith("User Set Control("));
        YVSPropertyTreeItem* pGain = item("Gain");
        QVERIFY(pGain);
        QVERIFY(m_pTree->setItemValue(pGain, 6.0f, true));
        QCOMPARE(takeWrites(), QStringList({"Gain"}));
        boxTexts();
        // Button 1 is "save set 2". The selector must be written before the command, because
        // UserSetSave acts on the selected set.
        click(dialog, 1);
        QCOMPARE(boxTexts(), QStringList({"user set2 saved."}));
        QCOMPARE(takeWrites(), QStringList({"UserSetSelector", "UserSetSave"}));

        // Moves the gain away from the saved 6, so that the return to 6 can come only from the
        // load.
        QVERIFY(m_pTree->setItemValue(pGain, 12.0f, true));
        QCOMPARE(cameraGain(), 12.0f);
        takeWrites();
        // The selector already names set 2: only the command runs.
        click(dialog, 5);
        QCOMPARE(boxTexts(), QStringList({"user set2 loaded."}));
        QCOMPARE(takeWrites(), QStringList({"UserSetLoad"}));
        QCOMPARE(cameraGain(), 6.0f);
        // The camera has the old gain at once, but the tree's item changes only when it is read
        // again, so this check waits for up to 20 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(static_cast<CTreeFloatItemValue*>(pGain->value())->m_fValue, 6.0f, 20000);
    }

    void refusedSelectorIsWrittenAgain()
    {
        YVSFeatureSaveWidget dialog(m_nCameraId);
        const int before = item("UserSetSelector")->value()->value().toInt();
        // The first click must need a selector write; if set 3 were already selected there would
        // be nothing to refuse.
        QVERIFY(before != 3);
        // A closed camera refuses every write.
        entry()->_DisConnectCamera();
        click(dialog, 2);
        QCOMPARE(boxTexts().filter("saved"), QStringList());
        // The tree must not keep the refused value. If it held 3, the next click would take the
        // set as selected and send the command alone, as savedSetLoadsBack() shows for a set
        // already named, and the camera would save into the wrong set.
        QCOMPARE(item("UserSetSelector")->value()->value().toInt(), before);
        QCOMPARE(entry()->_ConnectCamera(0), 0);
        // Forgets what was logged by the refused click and the reconnection, so the list below
        // belongs to the second click.
        takeWrites();
        click(dialog, 2);
        QCOMPARE(boxTexts(), QStringList({"user set3 saved."}));
        QCOMPARE(takeWrites(), QStringList({"UserSetSelector", "UserSetSave"}));
    }

    void startButtonForTheNamedSetWritesNothing()
    {
        YVSFeatureSaveWidget dialog(m_nCameraId);
        const int current = item("UserSetDefault")->value()->value().toInt();
        QCOMPARE(dialog.startSetLabel()->text(), YVSFeatureSaveWidget::setName(current));
        // Start buttons begin at 7, in the order of the set values: the default set is button 7
        // and set 2 is button 9. Choosing the set already named writes nothing but still tells the
        // user so in one box.
        click(dialog, 7 + current);
        QCOMPARE(takeWrites(), QStringList());
        QCOMPARE(boxTexts().size(), 1);

        // Picks a set that differs from the current one whatever that is: 1 if it is 2, otherwise
        // 2. The click below therefore has something to write.
        const int other = current == 2 ? 1 : 2;
        click(dialog, 7 + other);
        QCOMPARE(takeWrites(), QStringList({"UserSetDefault"}));
        QCOMPARE(boxTexts(),
            QStringList({QString("Configuration suscceeded. The camera will load the UserSet%1 when it is rebooted.")
                             .arg(other)}));
        QCOMPARE(dialog.startSetLabel()->text(), QString("User Set %1").arg(other));
    }

    void loadButtonsFollowTheLoadCommand()
    {
        YVSFeatureSaveWidget dialog(m_nCameraId);
        YVSPropertyTreeItem* pLoad = item("UserSetLoad");
        QVERIFY(dialog.button(3)->isEnabled());
        pLoad->setReadOnly(true);
        // Setting the item read-only is followed by this call, which reports the new state to the
        // dialog. Save and start buttons must stay enabled, as they do not depend on UserSetLoad.
        pLoad->updateEditorData(m_nCameraId, -1, false);
        for (int i = 3; i <= 6; ++i)
            QVERIFY(!dialog.button(i)->isEnabled());
        QVERIFY(dialog.button(0)->isEnabled());
        QVERIFY(dialog.button(7)->isEnabled());
        pLoad->setReadOnly(false);
        pLoad->updateEditorData(m_nCameraId, -1, false);
        QVERIFY(dialog.button(6)->isEnabled());

        // Here no updateEditorData() call follows: the change of visibility has to reach the
        // buttons by itself.
        pLoad->setVisible(false, m_nCameraId);
        QVERIFY(!dialog.button(4)->isEnabled());
        pLoad->setVisible(true, m_nCameraId);
        QVERIFY(dialog.button(4)->isEnabled());

        // A reader thread's report reaches the buttons on the GUI thread.
        pLoad->setReadOnly(true);
        QThread* pReader = QThread::create([pLoad, this]() { pLoad->updateEditorData(m_nCameraId, -1, false); });
        pReader->start();
        // The GUI thread is blocked while it waits, so a change handed over to it can be carried
        // out only afterwards, in the QTRY below. The thread has ended by the time it is deleted.
        QVERIFY(pReader->wait(10000));
        delete pReader;
        QTRY_VERIFY(!dialog.button(5)->isEnabled());
        pLoad->setReadOnly(false);
    }

    void unknownCurrentSetLeavesTheLabelEmpty()
    {
        YVSFeatureSaveWidget dialog(m_nCameraId);
        YVSPropertyTreeItem* pCurrent = item("UserSetCurrent");
        QCOMPARE(dialog.currentSetLabel()->text(), YVSFeatureSaveWidget::setName(pCurrent->value()->value().toInt()));
        // Changes the value in the tree's item and not on the camera. 5 lies outside the known
        // sets 0 to 3, for which setName() gives an empty text, and the label must drop its old
        // name instead of keeping it.
        pCurrent->value()->setValue(5);
        pCurrent->updateEditorData(m_nCameraId, -1, false);
        QCOMPARE(dialog.currentSetLabel()->text(), QString());
    }

    void restartClosesWhateverTheResult()
    {
        YVSFeatureSaveWidget dialog(m_nCameraId);
        dialog.show();
        // With the camera disconnected the restart command cannot succeed; the dialog has to close
        // all the same, and without a "Configuration" box.
        entry()->_DisConnectCamera();
        click(dialog, 11);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(boxTexts().filter("Configuration"), QStringList());
    }

    void onlyItsOwnCameraClosesTheDialog()
    {
        YVSFeatureSaveWidget dialog(m_nCameraId);
        dialog.show();
        // The notice goes to every listener with a camera number, so the dialog has to compare it
        // with its own: one for camera 9 leaves it open, one for camera 8 closes it.
        int other = m_nCameraId + 1;
        YVSListenManager::instance()->notifyFeaturePageRemoved(other);
        QVERIFY(dialog.isVisible());
        int own = m_nCameraId;
        YVSListenManager::instance()->notifyFeaturePageRemoved(own);
        QVERIFY(!dialog.isVisible());
    }

    // The section headings read on the dialog.
    void headingsRead()
    {
        YVSFeatureSaveWidget dialog(m_nCameraId);
        dialog.show();
        // The window has to be on screen before it is grabbed, so that the picture shows the
        // finished layout and style.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QImage window = dialog.grab().toImage();
        int nHeadings = 0;
        for (QLabel* pLabel : dialog.findChildren<QLabel*>()) {
            if (!pLabel->text().endsWith(QStringLiteral("Settings"))
                && pLabel->text() != QStringLiteral("Device Restart"))
                continue;
            ++nHeadings;
            // Cuts the heading out of the picture of the whole dialog, in dialog coordinates, so
            // the contrast is measured against the background that really lies behind the text.
            const QImage heading = window.copy(QRect(pLabel->mapTo(&dialog, QPoint(0, 0)), pLabel->size()));
            const double ratio = TextContrast::shown(heading, heading.rect());
            QVERIFY2(ratio >= ZYQCustom::kReadableContrast, qPrintable(pLabel->text() + ": " + QString::number(ratio)));
        }
        // Without this count the case would pass when a changed text made the filter skip the
        // headings.
        QCOMPARE(nHeadings, 4);
    }

    void textsAreTranslated()
    {
        QTranslator translator;
        QVERIFY(translator.load(qEnvironmentVariable("TQLV_BIN_DIR") + "/Translation/TQLV_features_zh_CN.qm"));
        // Installed before the dialog is made, so its texts are Chinese from the start.
        QCoreApplication::installTranslator(&translator);
        YVSFeatureSaveWidget dialog(m_nCameraId);
        click(dialog, 5);
        // Taken out before the checks, so a failing one does not leave the translation in place.
        // The dialog and the recorded box text are still expected to hold the Chinese texts.
        QCoreApplication::removeTranslator(&translator);
        QVERIFY(dialog.cTitleBar()->cTitleText().startsWith(QString::fromUtf8("用户集控制(")));
        QCOMPARE(dialog.button(11)->text(), QString::fromUtf8("重启"));
        QCOMPARE(boxTexts(), QStringList({QString::fromUtf8("用户集2已加载。")}));
    }

    void dockOpensTheDialogsForTheCurrentCamera()
    {
        YVSMainFeatureWidget* pDock = YVSMainFeatureWidget::instance();
        pDock->setCurrentCamera(m_nCameraId);
        QStringList opened;
        QList<QPointer<QWidget>> windows;
        // Stands in for the user: it notes the class of each dialog that is run and closes it with
        // 0. Other requests get an empty QVariant. For the file dialog it also notes the number of
        // entries in its combo box, which explains the "4" in the list below.
        ZYQCustom::Test::setHandler([&](const ZYQCustom::Test::Request& request) -> QVariant {
            if (request.kind != ZYQCustom::Test::Exec || !request.widget)
                return QVariant();
            opened << request.widget->metaObject()->className();
            windows << request.widget;
            // Both buttons of the file dialog work: its FileSelector came from this camera's tree.
            if (auto* pFiles = qobject_cast<YVSFileAccessDialog*>(request.widget.data()))
                opened << QString::number(pFiles->fileCombo()->count());
            return 0;
        });
        pDock->showFileAccessDialog();
        pDock->showFeatureSaveDialog();
        QCOMPARE(opened, QStringList({"YVSFileAccessDialog", "4", "YVSFeatureSaveWidget"}));
        // A QPointer turns null when its widget is destroyed, so this shows that the dock does not
        // keep the dialogs once they are closed.
        for (const QPointer<QWidget>& window : windows)
            QVERIFY(window.isNull());
    }

    void setNames()
    {
        // The position in the list is the set's value. 4, 5 and -1 lie outside the known sets and
        // give an empty name, which unknownCurrentSetLeavesTheLabelEmpty() relies on.
        const QStringList names = {"Default", "User Set 1", "User Set 2", "User Set 3", "", ""};
        for (int value = 0; value < names.size(); ++value)
            QCOMPARE(YVSFeatureSaveWidget::setName(value), names[value]);
        QCOMPARE(YVSFeatureSaveWidget::setName(-1), QString());
    }
};

NETNS_TEST_MAIN(tst_YVSFeatureSaveWidget)
#include "tst_YVSFeatureSaveWidget.moc"
