// The basic features page over the virtual camera's real feature tree: its
// sections, the white-balance rows, the display's Bayer interpolation, auto white
// balance with the dialog answered through the kit's hook, and the
// embedded-information check boxes in chunk mode.
#include "NetnsProcess.h"
#include "ClientShutdownFixture.h"
#include "CommonFeatureFixture.h"
#include "FeatureTreeFixture.h"

#include "CTreeEnumationItemValue.h"
#include "TestRoot.h"
#include "YVSAWBWidget.h"
#include "ZYQCustomComboBox.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomSpinBox.h"
#include "ZYQCustomTest.h"

#include <QTranslator>
#include <QTest>

#include <functional>

using namespace FeatureTreeFixture;
using namespace CommonFeatureFixture;

// Drives YVSCommonFeature against one camera that is reopened for every case. Before a case,
// init() puts the camera into a fixed state through its node access and then builds the feature
// tree; showPage() hangs a page on that camera, so this order matters. Cases edit through the
// page's model or editors and check the outcome on the camera, in the tree and on the page. The
// auto white balance dialog does not wait for a user: the handler from initTestCase() counts it
// and hands it to m_answer, which a case sets before it clicks the button.
class tst_YVSCommonFeature : public QObject
{
    Q_OBJECT

    TestRoot m_root;
    static constexpr int kId = 46;
    // Set again by init() for each case, since cleanup() closes the camera. Writes through its
    // GetNodeAccess() go straight to the camera nodes, while writes through m_pTree go by way of
    // the tree's items.
    QCameraTask* m_pTask = nullptr;
    YVSFeatureTree* m_pTree = nullptr;
    // Answers the auto white balance dialog while it is open.
    std::function<int(YVSAWBWidget*)> m_answer;
    // Counts the auto white balance dialogs run since init(). Cases wait on it to know that the
    // dialog has been answered, or check that it stayed 0.
    int m_nDialogs = 0;

    // Reads one channel's ratio by moving BalanceRatioSelector to that channel, and leaves the
    // selector there. Returns -1 if the selector or the read is refused, so a failure cannot pass
    // for one of the expected ratios.
    qint64 ratio(int nChannel)
    {
        _YVCC_INTVALUE_EX_T v{};
        if (!m_pTask->GetNodeAccess().setEnum("BalanceRatioSelector", unsigned(nChannel))
            || !m_pTask->GetNodeAccess().getInteger("BalanceRatio", &v))
            return -1;
        return v.nCurValue;
    }
    // Reads the three channels, 0 to 2, and puts the selector back, so a later selector() still
    // sees the channel the page left. The braces guarantee that the three ratio() calls run from
    // left to right.
    QList<qint64> ratios()
    {
        _YVCC_ENUMVALUE_T selector{};
        m_pTask->GetNodeAccess().getEnum("BalanceRatioSelector", &selector);
        QList<qint64> values{ratio(0), ratio(1), ratio(2)};
        m_pTask->GetNodeAccess().setEnum("BalanceRatioSelector", selector.nCurValue);
        return values;
    }
    // Reads the nine matrix entries through their selector, which is left on 8. Results of the
    // calls are not checked: an entry that cannot be read comes back as 0.
    QList<float> matrix()
    {
        QList<float> values;
        for (unsigned i = 0; i < 9; ++i) {
            _YVCC_FLOATVALUE_T v{};
            m_pTask->GetNodeAccess().setEnum("ColorTransformationValueSelector", i);
            m_pTask->GetNodeAccess().getFloat("ColorTransformationValue", &v);
            values << v.fCurValue;
        }
        return values;
    }
    // The channel selected on the camera itself, not the tree's idea of it.
    unsigned selector()
    {
        _YVCC_ENUMVALUE_T v{};
        m_pTask->GetNodeAccess().getEnum("BalanceRatioSelector", &v);
        return v.nCurValue;
    }
    // Ratios 1100, 1200, 1300, a matrix of its own and the selector on blue; the tree knows the selector.
    void setColourSettings(const QList<float>& values)
    {
        // The ratio node holds the value of the selected channel, so the selector goes first: i =
        // 2 selects blue and writes 1100 + 200 = 1300. A QVERIFY that fails here leaves just this
        // helper; the calling case is marked failed but runs on.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(m_pTask->GetNodeAccess().setEnum("BalanceRatioSelector", unsigned(i)));
            QVERIFY(m_pTask->GetNodeAccess().setInteger("BalanceRatio", 1100 + 100 * i));
        }
        for (unsigned i = 0; i < 9; ++i) {
            QVERIFY(m_pTask->GetNodeAccess().setEnum("ColorTransformationValueSelector", i));
            QVERIFY(m_pTask->GetNodeAccess().setFloat("ColorTransformationValue", values.at(int(i))));
        }
        // The loop above already left the camera on channel 2, but without going through the tree.
        // Writing it here through the item keeps the two in step, which matters to
        // acceptWritesTheSelectedChannelFirst(), where the order of writes depends on the selected
        // channel.
        QVERIFY(m_pTree->setItemValue(m_pTree->findItem("BalanceRatioSelector"), 2, true));
        QCOMPARE(selector(), 2u);
    }
    // Each of the nine entries differs from the unit matrix, so a reset of any one of them shows.
    // All are multiples of 1/8, which a float holds exactly, so the lists can be compared with
    // plain equality.
    static QList<float> ownMatrix() { return {1.5f, 0.25f, -0.5f, 0.125f, 0.75f, 0.5f, -0.25f, 0.375f, 1.25f}; }
    // Picks the ratio and selector writes out of the log, in order. The prefix "NodeName:" is 9
    // characters long, so a line with "NodeName:BalanceRatio, NodeValue:900, [" yields
    // "BalanceRatio, NodeValue:900". BalanceRatioSelector starts with the same text and is
    // therefore caught too.
    static QStringList ratioWrites(const QStringList& lines)
    {
        QStringList writes;
        for (const QString& line : lines) {
            const int at = line.indexOf("NodeName:BalanceRatio");
            if (at >= 0)
                writes << line.mid(at + 9, line.indexOf(", [") - at - 9);
        }
        return writes;
    }

    // Needs the camera open and its tree built, as init() leaves them. The caller owns the page,
    // and as a local of the case it is destroyed before cleanup() closes the camera.
    std::unique_ptr<YVSCommonFeature> showPage()
    {
        auto pPage = std::make_unique<YVSCommonFeature>();
        pPage->resize(360, 1100);
        pPage->show();
        pPage->setCurrentCamera(kId);
        return pPage;
    }

private slots:
    void initTestCase()
    {
        // A root of the test's own comes first, before a camera is opened or a log line is
        // captured.
        QVERIFY(useFreshRoot(m_root));
        captureLog();
        // Stays installed for the whole run. It answers just the Exec request of a YVSAWBWidget
        // and returns an empty QVariant for anything else. Without an m_answer the dialog gets 0,
        // the value of QDialog::Rejected.
        ZYQCustom::Test::setHandler([this](const ZYQCustom::Test::Request& request) -> QVariant {
            auto* pDialog = qobject_cast<YVSAWBWidget*>(request.widget.data());
            if (request.kind != ZYQCustom::Test::Exec || !pDialog)
                return QVariant();
            ++m_nDialogs;
            return m_answer ? QVariant(m_answer(pDialog)) : QVariant(0);
        });
    }
    void init()
    {
        m_pTask = openCamera(kId);
        QVERIFY(m_pTask);
        // The camera as each case starts: monochrome, no automatic white balance, nothing adjusted.
        QVERIFY(m_pTask->GetNodeAccess().setEnum("PixelFormat", YV_PIXEL_Mono8));
        // Has to be off for the cases that write ratios, because automatic white balance locks
        // BalanceRatio, as aRefusedNeutralRatioOpensNoDialog() shows.
        QVERIFY(m_pTask->GetNodeAccess().setEnum("BalanceWhiteAuto", 0));
        for (const char* name : {"HueEnable", "SaturationEnable", "GammaEnable", "ColorTransformationEnable"})
            QVERIFY(m_pTask->GetNodeAccess().setBool(name, false));
        QVERIFY(m_pTask->GetNodeAccess().setBool("ChunkModeActive", true));
        QVERIFY(m_pTask->GetNodeAccess().setInteger("ChunkEnable_Reg", 0));
        // Puts the display back on entry 0, since interpolationIsTheDisplaysOwn() leaves another
        // value. This is a setting of the task and not a camera node.
        m_pTask->SetBayerInterpolation(0);
        // Built after the writes above, so the tree is read from the camera in its starting state.
        m_pTree = builtTree(kId, 0);
        QVERIFY(m_pTree);
        // A previous case's answer may hold references to that case's locals, which are gone by
        // now, so it must not survive into the next one.
        m_answer = nullptr;
        m_nDialogs = 0;
        // Both logs are emptied last, so that a case sees just its own requests and writes and
        // none of the setup's.
        ZYQCustom::Test::clearLog();
        takeLog();
    }
    void cleanup()
    {
        m_pTree = nullptr;
        closeCamera(kId);
    }
    void cleanupTestCase()
    {
        // The handler captures this object, so it is taken out before the client is shut down.
        ZYQCustom::Test::clearHandler();
        ClientShutdownFixture::shutDown();
    }

    void sectionsShowWhatTheCameraHas()
    {
        auto pPage = showPage();
        YVSCommonFeature& page = *pPage;
        QCOMPARE(rowNames(page.itemsFor(-1, false)),
            QStringList({"Custom_Basic", "Custom_WhiteBalance", "Custom_TransportLayerControl", "Custom_Bayer",
                "Custom_WaterMark"}));
        // The basic rows are the tree's own items, in list order.
        QStringList expected;
        // The page's list may name features that this camera lacks; they are left out of the
        // expectation, as they should be missing from the page. The size check that follows keeps
        // an almost empty list from passing.
        for (const QString& strName : YVSCommonFeature::basicFeatures())
            if (m_pTree->findItem(strName))
                expected << strName;
        QVERIFY(expected.size() > 10);
        QCOMPARE(rowNames(section(page, 0)), expected);
        // Compares pointers, not names: the row has to be the tree's own item and not a copy of
        // it.
        QCOMPARE(section(page, 0)->child(0), m_pTree->findItem(expected.first()));
        QCOMPARE(rowNames(section(page, 2)), QStringList({"GevSCPSPacketSize", "GevSCPD"}));
        YVSPropertyTreeModel* pModel = page.treeView()->propertyModel();
        QStringList titles;
        for (int i = 0; i < 5; ++i)
            titles << pModel->data(indexOf(page, section(page, i)), Qt::DisplayRole).toString();
        QCOMPARE(titles,
            QStringList(
                {"Basic Features", "White Balance", "Transport Layer Control", "Bayer", "Embedded Information"}));
        // Index 3, the Bayer section, is exempt because the camera starts in Mono8, where the
        // interpolation row is hidden; interpolationIsTheDisplaysOwn() covers that row.
        for (int i = 0; i < 5; ++i)
            QVERIFY2(i == 3 || isShown(page, section(page, i)), qPrintable(titles.at(i)));
        // Leaving the page lends the tree's items back.
        page.removeCamera(kId);
        // Gain was placed under a parent of the page. A null parentItem(1) shows that the page has
        // let go of it, so that the tree's item does not point into a page that is gone.
        QVERIFY(!m_pTree->findItem("Gain")->parentItem(1));
    }

    void whiteBalanceRowsFollowFormatAutoAndAdjustments()
    {
        auto pPage = showPage();
        YVSCommonFeature& page = *pPage;
        // Gives one digit per row, 1 for shown, in the order selector, ratio, command button.
        // "110" thus means the manual rows without the button, and "001" the button alone.
        const auto rows = [&]() {
            return QString("%1%2%3")
                .arg(isShown(page, "Custom_BalanceRatioSelector"))
                .arg(isShown(page, "Custom_BalanceRatio"))
                .arg(isShown(page, "Custom_BalanceCommand"));
        };
        QVERIFY(isShown(page, "BalanceWhiteAuto"));
        QCOMPARE(rows(), QString("110"));
        // The copies are the page's own rows, filled from the tree.
        YVSPropertyTreeItem* pCopy = page.findItem("Custom_BalanceRatio");
        QVERIFY(!pCopy->isCameraFeature());
        QCOMPARE(pCopy->type(), QString("Integer"));
        QCOMPARE(pCopy->value()->value(), m_pTree->findItem("BalanceRatio")->value()->value());

        // From here the rows go through four states. A Bayer format swaps the manual rows for the
        // button, switching HueEnable on brings the manual rows back, switching it off returns the
        // button, and automatic white balance hides all three. QTRY is used because the page may
        // follow a change only after events have run.
        QVERIFY(m_pTree->setFeatureValue("Enumeration", "PixelFormat", YV_PIXEL_BayerRG8));
        QTRY_COMPARE(rows(), QString("001"));
        YVSPropertyTreeModel* pModel = page.treeView()->propertyModel();
        QVERIFY(pModel->setData(indexOf(page, page.findItem("HueEnable"), 1), true, Qt::EditRole));
        QTRY_COMPARE(rows(), QString("110"));
        QVERIFY(pModel->setData(indexOf(page, page.findItem("HueEnable"), 1), false, Qt::EditRole));
        QTRY_COMPARE(rows(), QString("001"));
        QVERIFY(pModel->setData(indexOf(page, page.findItem("BalanceWhiteAuto"), 1), 1, Qt::EditRole));
        QTRY_COMPARE(rows(), QString("000"));
    }

    void aRatioEditGoesToTheCameraAndTheTree()
    {
        auto pPage = showPage();
        YVSCommonFeature& page = *pPage;
        YVSPropertyTreeModel* pModel = page.treeView()->propertyModel();
        // The selector is edited before the ratio because the ratio belongs to the selected
        // channel; the other way round, 1777 would go to whichever channel was selected before.
        QVERIFY(pModel->setData(indexOf(page, page.findItem("Custom_BalanceRatioSelector"), 1), 2, Qt::EditRole));
        QVERIFY(pModel->setData(indexOf(page, page.findItem("Custom_BalanceRatio"), 1), 1777, Qt::EditRole));
        // Must stay ahead of the next check: ratio(2) moves the selector to 2 itself and would
        // hide a selector edit that never reached the camera.
        QCOMPARE(selector(), 2u);
        QCOMPARE(ratio(2), qint64(1777));
        QCOMPARE(m_pTree->findItem("BalanceRatio")->value()->value().toLongLong(), qint64(1777));
        QCOMPARE(m_pTree->findItem("BalanceRatioSelector")->value()->value().toInt(), 2);
        QCOMPARE(page.findItem("Custom_BalanceRatio")->value()->value().toLongLong(), qint64(1777));
    }

    void interpolationIsTheDisplaysOwn()
    {
        auto pPage = showPage();
        YVSCommonFeature& page = *pPage;
        YVSPropertyTreeItem* pRow = page.findItem("Custom_Interpolation");
        QVERIFY(pRow);
        QVERIFY(!isShown(page, pRow));
        QVERIFY(pRow->isReadOnly());
        QVERIFY(m_pTree->setFeatureValue("Enumeration", "PixelFormat", YV_PIXEL_BayerRG8));
        QTRY_VERIFY(isShown(page, pRow));
        QVERIFY(!pRow->isReadOnly());
        // The format change above may leave the invalidation timer running. Waiting for it to
        // stop, and emptying the log, lets the checks at the end blame a running timer or a logged
        // node on the interpolation alone.
        QTRY_VERIFY(!m_pTree->invalidationTimer()->isActive());
        takeLog();

        auto* pBox = qobject_cast<ZYQCustomComboBox*>(editorOf(page, pRow));
        QVERIFY(pBox);
        QCOMPARE(pBox->count(), 3);
        QCOMPARE(QStringList({pBox->itemText(0), pBox->itemText(1), pBox->itemText(2)}),
            QStringList({"Quick", "Balance", "Optimal"}));
        auto* pEntries = dynamic_cast<CTreeEnumationItemValue*>(pRow->value());
        // The values have a gap at 1, so a box index is not the value: index 2 stands for 3 and
        // index 1 for 2. The two selections below would catch an index passed on as if it were the
        // value.
        QCOMPARE(pEntries->m_mapValueToName.keys(), QList<qint64>({0, 2, 3}));
        pBox->setCurrentIndex(2);
        QCOMPARE(m_pTask->GetBayerInterpolation(), 3);
        pBox->setCurrentIndex(1);
        QCOMPARE(m_pTask->GetBayerInterpolation(), 2);
        // No camera node is written for it.
        QVERIFY(!m_pTree->invalidationTimer()->isActive());
        QVERIFY(takeLog().filter("NodeName:").isEmpty());
    }

    void textsFollowTheLanguageAtOnce()
    {
        QVERIFY(m_pTask->GetNodeAccess().setEnum("PixelFormat", YV_PIXEL_BayerRG8));
        auto pPage = showPage();
        YVSCommonFeature& page = *pPage;
        YVSPropertyTreeModel* pModel = page.treeView()->propertyModel();
        const auto title = [&](int nIndex) {
            return pModel->data(indexOf(page, section(page, nIndex)), Qt::DisplayRole).toString();
        };
        // Looks the editor up on each call, so it does not rely on the same box outliving a
        // language change. Without a box it returns an empty list, which fails the comparison
        // instead of crashing.
        const auto entries = [&]() {
            auto* pBox = qobject_cast<ZYQCustomComboBox*>(editorOf(page, page.findItem("Custom_Interpolation")));
            return pBox ? QStringList({pBox->itemText(0), pBox->itemText(1), pBox->itemText(2)}) : QStringList();
        };
        QTranslator translator;
        // The translation is found through TQLV_BIN_DIR, which has to be set for this case.
        QVERIFY(translator.load(qEnvironmentVariable("TQLV_BIN_DIR") + "/Translation/TQLV_features_zh_CN.qm"));
        QCoreApplication::installTranslator(&translator);
        // Only this first check waits. The ones after it compare once, so the other titles,
        // entries and check boxes must have changed by the time the first title has.
        QTRY_COMPARE(title(0), QString::fromUtf8("基本属性"));
        QCOMPARE(title(4), QString::fromUtf8("嵌入信息"));
        QCOMPARE(
            entries(), QStringList({QString::fromUtf8("快速"), QString::fromUtf8("均衡"), QString::fromUtf8("最优")}));
        QCOMPARE(entryBox(page, "AllWaterMark")->text(), QString::fromUtf8("全部"));
        QCOMPARE(entryBox(page, "Frame Counter")->text(), QString::fromUtf8("帧号"));
        // Also checks the way back to English. If a check above fails first, the destructor of
        // QTranslator takes the translation out, so later cases are not affected.
        QCoreApplication::removeTranslator(&translator);
        QTRY_COMPARE(title(0), QString("Basic Features"));
        QCOMPARE(entries(), QStringList({"Quick", "Balance", "Optimal"}));
        QCOMPARE(entryBox(page, "AllWaterMark")->text(), QString("All"));
    }

    void acceptWritesTheSelectedChannelFirst()
    {
        QVERIFY(m_pTask->GetNodeAccess().setEnum("PixelFormat", YV_PIXEL_BayerRG8));
        setColourSettings(ownMatrix());
        auto pPage = showPage();
        YVSCommonFeature& page = *pPage;
        QVERIFY(isShown(page, "Custom_BalanceCommand"));
        QList<int> shown;
        // Starts at a value the camera would not report, so an answer that did not run cannot look
        // like a neutral ratio.
        qint64 nNeutral = -1;
        QList<float> duringDialog;
        m_answer = [&](YVSAWBWidget* pDialog) {
            for (int i = 0; i < 3; ++i)
                shown << pDialog->ratioBox(i)->value();
            // Reads the ratio of whatever channel is selected. ratio() would move the selector
            // while the page is in the middle of its work, and the order of writes checked below
            // depends on it.
            _YVCC_INTVALUE_EX_T v{};
            m_pTask->GetNodeAccess().getInteger("BalanceRatio", &v);
            nNeutral = v.nCurValue;
            duringDialog = matrix();
            // Three different values, none equal to a starting ratio, so that a mixed-up channel
            // shows in the log and in the final ratios.
            pDialog->ratioBox(0)->setValue(900);
            pDialog->ratioBox(1)->setValue(1000);
            pDialog->ratioBox(2)->setValue(2100);
            pDialog->applyButton()->click();
            // 1 is the value of QDialog::Accepted; the handler passes it on as the result of
            // running the dialog.
            return 1;
        };
        // Drops what the setup and the page wrote, so the list compared below starts with the
        // click.
        takeLog();
        auto* pButton = qobject_cast<ZYQCustomPushButton*>(editorOf(page, page.findItem("Custom_BalanceCommand")));
        QVERIFY(pButton);
        pButton->click();
        // The dialog need not run inside click(); the wait lets events through until the handler
        // has counted it.
        QTRY_COMPARE(m_nDialogs, 1);
        QCOMPARE(shown, QList<int>({1100, 1200, 1300}));
        QCOMPARE(nNeutral, qint64(1024));
        QCOMPARE(duringDialog, QList<float>({1, 0, 0, 0, 1, 0, 0, 0, 1}));
        // Blue was selected: it is written first, then red and green; green stays selected.
        QCOMPARE(ratioWrites(takeLog()),
            QStringList({"BalanceRatio, NodeValue:2100", "BalanceRatioSelector, NodeValue:0",
                "BalanceRatio, NodeValue:900", "BalanceRatioSelector, NodeValue:1", "BalanceRatio, NodeValue:1000"}));
        QCOMPARE(selector(), 1u);
        QCOMPARE(ratios(), QList<qint64>({900, 1000, 2100}));
        // After an accept the unit matrix stays; the matrix from setColourSettings() is not
        // brought back as it is on cancel.
        QCOMPARE(matrix(), QList<float>({1, 0, 0, 0, 1, 0, 0, 0, 1}));
    }

    void cancelPutsTheColourSettingsBack()
    {
        QVERIFY(m_pTask->GetNodeAccess().setEnum("PixelFormat", YV_PIXEL_BayerRG8));
        setColourSettings(ownMatrix());
        auto pPage = showPage();
        m_answer = [](YVSAWBWidget* pDialog) {
            // Changes red before cancelling, so the case also shows that a value typed into the
            // dialog does not reach the restored ratios.
            pDialog->ratioBox(0)->setValue(3000);
            pDialog->cancelButton()->click();
            return 0;
        };
        qobject_cast<ZYQCustomPushButton*>(editorOf(*pPage, pPage->findItem("Custom_BalanceCommand")))->click();
        QTRY_COMPARE(m_nDialogs, 1);
        // The ratios, the matrix and the selector are checked together, since the page changes the
        // first two before the dialog opens and has to put back whatever it touched.
        QCOMPARE(ratios(), QList<qint64>({1100, 1200, 1300}));
        QCOMPARE(matrix(), ownMatrix());
        QCOMPARE(selector(), 2u);
    }

    void aRefusedNeutralRatioOpensNoDialog()
    {
        QVERIFY(m_pTask->GetNodeAccess().setEnum("PixelFormat", YV_PIXEL_BayerRG8));
        // Has to come before automatic white balance is switched on, since the ratio writes in it
        // would then be refused.
        setColourSettings(ownMatrix());
        // Continuous automatic white balance locks the ratio.
        QVERIFY(m_pTask->GetNodeAccess().setEnum("BalanceWhiteAuto", 1));
        // Checks the premise of the case: the camera really refuses the neutral ratio now.
        QVERIFY(!m_pTask->GetNodeAccess().setInteger("BalanceRatio", 1024));
        auto pPage = showPage();
        QVERIFY(!isShown(*pPage, "Custom_BalanceCommand"));
        // The button is hidden in this state, so the request is made directly, past the check that
        // the row's visibility gives.
        pPage->onAWB(kId);
        // Another camera's request is not this page's.
        pPage->onAWB(kId + 1);
        // Gives a dialog that was merely queued the chance to open before the count is checked.
        QCoreApplication::processEvents();
        QCOMPARE(m_nDialogs, 0);
        QVERIFY(ZYQCustom::Test::log().isEmpty());
        QCOMPARE(ratios(), QList<qint64>({1100, 1200, 1300}));
        QCOMPARE(matrix(), ownMatrix());
        QCOMPARE(selector(), 2u);
    }

    void chunkEntriesPairInTableOrder()
    {
        auto pPage = showPage();
        YVSCommonFeature& page = *pPage;
        // Entries fill the rows two at a time, left then right. Nine entries make four full rows
        // and a fifth with "ROI Position" and an empty right half.
        QCOMPARE(entryRows(page),
            QStringList({"Timestamp|Gain", "Exposure|Brightness Info", "White Balance|Frame Counter",
                "Ext Trigger Count|Line Input Output", "ROI Position|"}));
        QStringList texts;
        // These are the keys of the entries and not the texts on screen: "Exposure" is shown as
        // "Exposure Time" and "Frame Counter" as "Frame Number".
        for (const char* entry : {"ChunkModeActive", "AllWaterMark", "Timestamp", "Exposure", "Brightness Info",
                 "Frame Counter", "Ext Trigger Count", "Line Input Output", "ROI Position"})
            texts << entryBox(page, entry)->text();
        QCOMPARE(texts,
            QStringList({"Chunk Mode Active", "All", "Timestamp", "Exposure Time", "Brightness", "Frame Number",
                "Triggering Number", "Line Input/Output", "ROI"}));
        QVERIFY(isShown(page, "Custom_AllWaterMarkNodeName"));
        QVERIFY(entryBox(page, "ChunkModeActive")->isChecked());
        // The empty right half of the last row must have no editor at all, not a blank check box.
        QVERIFY(!editorOf(page, page.findItem("Custom_WaterMark5"), 1));
        // Saves a picture of the page to the path in TQLV_SHOT when that is set; the result of the
        // case does not depend on it.
        if (qEnvironmentVariableIsSet("TQLV_SHOT"))
            page.grab().save(qEnvironmentVariable("TQLV_SHOT"));
    }

    void allAndEntriesSetTheirBits()
    {
        // Written before the page exists, so the boxes have to take their state from the register.
        // Bit 0x4 belongs to Gain, as the checks below show.
        QVERIFY(m_pTask->GetNodeAccess().setInteger("ChunkEnable_Reg", 0x4));
        auto pPage = showPage();
        YVSCommonFeature& page = *pPage;
        // The register as the page finds it.
        QVERIFY(entryBox(page, "Gain")->isChecked());
        QVERIFY(!entryBox(page, "Timestamp")->isChecked());
        QCOMPARE(page.waterMarkReg(), 0x4);
        // Reads the register from the camera, not from the page's own waterMarkReg().
        const auto reg = [this]() {
            _YVCC_INTVALUE_EX_T v{};
            m_pTask->GetNodeAccess().getInteger("ChunkEnable_Reg", &v);
            return v.nCurValue;
        };
        entryBox(page, "AllWaterMark")->click();
        // 0x3000FE has bits 1 to 7 and bits 20 and 21 set: nine bits for nine entries, with bit 0
        // left clear.
        QCOMPARE(reg(), qint64(0x3000FE));
        for (const char* entry : {"Timestamp", "Gain", "Exposure", "Brightness Info", "White Balance", "Frame Counter",
                 "Ext Trigger Count", "Line Input Output", "ROI Position"})
            QVERIFY2(entryBox(page, entry)->isChecked(), entry);
        // Takes away just Gain's bit: 0x3000FE minus 0x4 is 0x3000FA. With one entry missing, the
        // "All" box must clear itself without touching the other bits, and setting Gain again must
        // tick it.
        entryBox(page, "Gain")->click();
        QCOMPARE(reg(), qint64(0x3000FA));
        QVERIFY(!entryBox(page, "AllWaterMark")->isChecked());
        entryBox(page, "Gain")->click();
        QCOMPARE(reg(), qint64(0x3000FE));
        QVERIFY(entryBox(page, "AllWaterMark")->isChecked());
        // The box is ticked at this point, so this click clears the register instead of filling
        // it.
        entryBox(page, "AllWaterMark")->click();
        QCOMPARE(reg(), qint64(0));
        QVERIFY(!entryBox(page, "ROI Position")->isChecked());
    }

    void inactiveChunkModeDisablesTheEntries()
    {
        auto pPage = showPage();
        YVSCommonFeature& page = *pPage;
        QVERIFY(entryBox(page, "Gain")->isEnabled());
        entryBox(page, "ChunkModeActive")->click();
        // Starts as true, so a read that leaves the variable alone fails the check below.
        bool bActive = true;
        QVERIFY(m_pTask->GetNodeAccess().getBool("ChunkModeActive", &bActive));
        QVERIFY(!bActive);
        QTRY_VERIFY(!entryBox(page, "Gain")->isEnabled());
        for (const char* entry : {"AllWaterMark", "Timestamp", "ROI Position"})
            QVERIFY2(!entryBox(page, entry)->isEnabled(), entry);
        // The master box must stay usable while its entries are greyed out, or chunk mode could
        // not be switched on again from the page, as the next click does.
        QVERIFY(entryBox(page, "ChunkModeActive")->isEnabled());
        entryBox(page, "ChunkModeActive")->click();
        QTRY_VERIFY(entryBox(page, "Gain")->isEnabled());
        QVERIFY(entryBox(page, "AllWaterMark")->isEnabled());
    }
};

NETNS_TEST_MAIN(tst_YVSCommonFeature)
#include "tst_YVSCommonFeature.moc"
