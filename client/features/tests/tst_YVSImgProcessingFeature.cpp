// The image-processing page over the virtual camera, offscreen: its groups, the
// LUT controls and editor, and the page's own names that write nothing.
#include "NetnsProcess.h"
#include "ClientShutdownFixture.h"
#include "FeatureTreeFixture.h"

#include "CTreeFloatItemValue.h"
#include "QLUTDrawWidget.h"
#include "TestRoot.h"
#include "YVSLUTThread.h"
#include "YVSFeatureTreeView.h"
#include "YVSImgProcessingFeature.h"
#include "YVSPropertyTreeItem.h"
#include "YVSPropertyTreeModel.h"
#include "MyYVSCustomScrollArea.h"
#include "TextContrast.h"
#include "YVSInterface.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomTest.h"

#include <QScrollBar>
#include <QTranslator>
#include <QWheelEvent>
#include <QTest>
#include <QSignalSpy>

#include <memory>

using namespace FeatureTreeFixture;

namespace {

// The items that follow LUTEnable together: the line type, three parameters of the adaptive line
// and five commands.
const char* const kLUTItems[]
    = {"Custom_LUTLineType", "Custom_LUTGamma", "Custom_LUTContrast", "Custom_LUTLum", "Custom_LUTLoadFromCamera",
        "Custom_LUTSetToCamera", "Custom_LUTLoadFromFile", "Custom_LUTSetToFile", "Custom_LUTClear"};

} // namespace

// The camera is opened once, while every test gets a new page from init(). Page state such as the
// line type therefore starts over each time, but values written to the camera carry on into the
// next test, so a test that turns LUTEnable on has to turn it off if later ones depend on it.
// Edits go through commit(); results are read from the rows, the LUT editor, the camera's nodes
// and the log of message and loading boxes.
class tst_YVSImgProcessingFeature : public QObject
{
    Q_OBJECT

    TestRoot m_root;
    static constexpr int kId = 31;
    QCameraTask* m_pTask = nullptr;
    // Released in cleanup(), so no page is left when cleanupTestCase() closes the camera.
    std::unique_ptr<YVSImgProcessingFeature> m_page;

    YVSPropertyTreeItem* item(const char* name) const { return m_page->findItem(QString::fromLatin1(name)); }
    // What an editor's commit does: the model's setData on the value column.
    bool commit(const char* name, const QVariant& value)
    {
        YVSPropertyTreeModel* pModel = m_page->treeView()->propertyModel();
        // The result is the model's verdict on the edit; command rows are triggered the same way,
        // with 0 as a dummy value.
        return pModel->setData(pModel->indexForItem(item(name), 1), value, Qt::EditRole);
    }
    // False for an unknown name as well, so a test for a hidden row must also check that the item
    // exists.
    bool rowShown(const char* name) const
    {
        YVSFeatureTreeView* pView = m_page->treeView();
        YVSPropertyTreeItem* pItem = item(name);
        if (!pItem)
            return false;
        const QModelIndex index = pView->propertyModel()->indexForItem(pItem, 0);
        return !pView->isRowHidden(index.row(), index.parent());
    }
    // Filters the logged box requests by kind and keeps their order. init() clears the log, so
    // only the current test's boxes appear.
    static QStringList requestTexts(ZYQCustom::Test::Kind kind)
    {
        QStringList texts;
        for (const ZYQCustom::Test::Request& request : ZYQCustom::Test::log())
            if (request.kind == kind)
                texts << request.text;
        return texts;
    }
    static QStringList boxTexts() { return requestTexts(ZYQCustom::Test::MessageBox); }
    static QStringList loadingTexts() { return requestTexts(ZYQCustom::Test::LoadingShow); }
    // Titles of the visible top-level rows in display order; hidden groups are skipped.
    QStringList groupTexts() const
    {
        QStringList texts;
        YVSPropertyTreeModel* pModel = m_page->treeView()->propertyModel();
        for (int i = 0; i < pModel->rowCount(QModelIndex()); ++i)
            if (!m_page->treeView()->isRowHidden(i, QModelIndex()))
                texts << pModel->data(pModel->index(i, 0, QModelIndex()), Qt::DisplayRole).toString();
        return texts;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(useFreshRoot(m_root));
        m_pTask = openCamera(kId);
        QVERIFY(m_pTask);
        QVERIFY(builtTree(kId, 0));
        // LUTEnable starts off on the camera; a colour format shows the CCM rows.
        QVERIFY(m_pTask->GetNodeAccess().setBool("LUTEnable", false));
        // Set before init() makes the first page, which would otherwise hide the CCM group for a
        // monochrome format.
        QVERIFY(m_pTask->GetNodeAccess().setEnum("PixelFormat", YV_PIXEL_BayerRG8));
    }
    void init()
    {
        // The log is shared by the whole process, so boxes of the previous test have to go first.
        ZYQCustom::Test::clearLog();
        m_page = std::make_unique<YVSImgProcessingFeature>(YVSMainFeatureWidget::instance());
        m_page->resize(400, 900);
        m_page->setCurrentCamera(kId);
        QCOMPARE(m_page->currentCamera(), kId);
    }
    void cleanup() { m_page.reset(); }
    void cleanupTestCase()
    {
        closeCamera(kId);
        ClientShutdownFixture::shutDown();
    }

    void showsTheFiveGroupsWithTheirRows()
    {
        // Compares the order as well as the names, and an extra visible group fails it too.
        QCOMPARE(groupTexts(), QStringList({"ROI", "AOI", "HDR", "CCM", "LUT"}));
        for (const char* name : {"RegionSelector", "PixelFormat", "OffsetX", "Width", "Custom_ROIDraw",
                 "Custom_RecoverROI", "AutoFunctionAOIWidth", "Custom_AOIDraw", "Custom_RecoverAOI", "HDREnable",
                 "Custom_CCMEnable", "Custom_CCMValue", "LUTEnable", "Custom_LUTLineType", "Custom_LUTClear"})
            QVERIFY2(rowShown(name), name);
        // The draw copies wait hidden until a rectangle is drawn.
        for (const char* name : {"Custom_OffsetX", "Custom_Width", "Custom_AOIOffsetX", "Custom_LUTGamma"})
            QVERIFY2(item(name) && !rowShown(name), name);
        YVSPropertyTreeModel* pModel = m_page->treeView()->propertyModel();
        QCOMPARE(pModel->data(pModel->indexForItem(item("Custom_OffsetX"), 0), Qt::DisplayRole).toString(),
            QString("Draw OffsetX"));
        QCOMPARE(pModel->data(pModel->indexForItem(item("Custom_RecoverROI"), 0), Qt::DisplayRole).toString(),
            QString("Restore Max. ROI"));
        // The mirrors are the camera tree's own items.
        QCOMPARE(item("Width"), YVSMainFeatureWidget::instance()->featureTree(kId)->findItem("Width"));
        // isHidden() rather than isVisible(), because the page itself has not been shown in this
        // test.
        QVERIFY(!m_page->lutEditor()->isHidden());
        QCOMPARE(m_page->lutEditor()->cameraId(), kId);
        QCOMPARE(m_page->lutEditor()->size(), QSize(300, 300));
    }

    void lutEnableLocksAndFreesTheNineLUTItems()
    {
        // The camera starts with LUTEnable off, so a new page must lock the items without any
        // edit.
        for (const char* name : kLUTItems)
            QVERIFY2(item(name)->isReadOnly(), name);
        QVERIFY(commit("LUTEnable", true));
        bool bOn = false;
        // Asks the camera itself, since an edit that changed only the tree would unlock the items
        // as well.
        QVERIFY(m_pTask->GetNodeAccess().getBool("LUTEnable", &bOn) && bOn);
        for (const char* name : kLUTItems)
            QVERIFY2(!item(name)->isReadOnly(), name);
        QVERIFY(commit("LUTEnable", false));
        for (const char* name : kLUTItems)
            QVERIFY2(item(name)->isReadOnly(), name);
    }

    // A command that cannot run while "LUT Enable" is off must not look like a live link.
    void theLUTCommandsLookDisabledWhileLUTIsOff()
    {
        // The colours compared below come from the theme, so the style sheet has to be on the page
        // before it is shown.
        m_page->setStyleSheet(ZYQCustom::themeStyleSheet());
        m_page->setWindowFlags(Qt::Window);
        m_page->resize(400, 1200);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        YVSFeatureTreeView* pView = m_page->treeView();
        // Finds the button embedded in the command's value column and reads its text colour from a
        // picture of it, as the user would see it.
        const auto textColour = [&](const char* name, bool* pEnabled) {
            auto* pButton = qobject_cast<ZYQCustomPushButton*>(
                pView->indexWidget(pView->propertyModel()->indexForItem(item(name), 1)));
            // Without a button *pEnabled stays untouched. Both callers start it with the value
            // that fails their check, so a missing button cannot pass.
            if (!pButton)
                return QRgb(0);
            *pEnabled = pButton->isEnabled();
            QRgb text = 0;
            TextContrast::controlText(pButton->grab().toImage(), &text);
            return text;
        };
        const char* const commands[] = {"Custom_LUTLoadFromCamera", "Custom_LUTSetToCamera", "Custom_LUTLoadFromFile",
            "Custom_LUTSetToFile", "Custom_LUTClear"};
        QVERIFY(commit("LUTEnable", true));
        QHash<QString, QRgb> live;
        // The enabled colours are taken first as a reference for each command.
        for (const char* name : commands) {
            bool bEnabled = false;
            live[name] = textColour(name, &bEnabled);
            QVERIFY2(bEnabled && live[name] != 0, name);
        }
        QVERIFY(commit("LUTEnable", false));
        for (const char* name : commands) {
            // Starts as true, the opposite of what is expected, so only a real button can turn it
            // to false.
            bool bEnabled = true;
            const QRgb off = textColour(name, &bEnabled);
            QVERIFY2(!bEnabled, name);
            // A button that is disabled but painted as before still fails, and the message names
            // the colour it kept.
            QVERIFY2(off != live[name], qPrintable(QStringLiteral("%1 stays %2").arg(name, QColor(off).name())));
        }
    }

    void adaptiveLineTypeShowsItsParametersAndClearResetsThem()
    {
        // Line type 3 is the adaptive one, computed from gamma, contrast and luminance instead of
        // drawn points.
        QVERIFY(commit("Custom_LUTLineType", 3));
        QCOMPARE(m_page->lutEditor()->lineType(), 3);
        for (const char* name : {"Custom_LUTGamma", "Custom_LUTContrast", "Custom_LUTLum"})
            QVERIFY2(rowShown(name), name);
        // The load commands leave for this type, while writing the computed table to the camera
        // stays possible.
        for (const char* name : {"Custom_LUTLoadFromCamera", "Custom_LUTLoadFromFile"})
            QVERIFY2(!rowShown(name), name);
        QVERIFY(rowShown("Custom_LUTSetToCamera"));

        // The editor's adaptive table comes from the image library's LUT module.
        const QVector<QPoint> neutral = m_page->lutEditor()->adaptivePoints();
        // One point for each of the 1024 table positions. This copy, taken at the default
        // parameters, is the reference for the clear below.
        QCOMPARE(neutral.size(), 1024);
        QVERIFY(commit("Custom_LUTGamma", 2.5));
        QVERIFY(commit("Custom_LUTContrast", 0.5));
        QVERIFY(commit("Custom_LUTLum", -0.25));
        // 2.5 and -0.25 have exact binary forms, so nothing is lost between the edited double and
        // the editor's float.
        QCOMPARE(m_page->lutEditor()->gamma(), 2.5f);
        QCOMPARE(m_page->lutEditor()->luminance(), -0.25f);
        QVERIFY(m_page->lutEditor()->adaptivePoints() != neutral);

        // Clear has to reset both sides, the rows' values and the editor's parameters; a mismatch
        // would show one curve and apply another.
        QVERIFY(commit("Custom_LUTClear", 0));
        const auto valueOf
            = [&](const char* name) { return static_cast<CTreeFloatItemValue*>(item(name)->value())->m_fValue; };
        QCOMPARE(valueOf("Custom_LUTGamma"), 1.0f);
        QCOMPARE(valueOf("Custom_LUTContrast"), 0.0f);
        QCOMPARE(valueOf("Custom_LUTLum"), 0.0f);
        QCOMPARE(m_page->lutEditor()->gamma(), 1.0f);
        QCOMPARE(m_page->lutEditor()->contrast(), 0.0f);
        // The table must be computed anew after the reset, not just the parameters changed.
        QCOMPARE(m_page->lutEditor()->adaptivePoints(), neutral);

        // Back to a drawn line: the load commands return, the parameters leave.
        QVERIFY(commit("Custom_LUTLineType", 1));
        // The parameter rows hide again although they were reset just before: it is the line type
        // that decides.
        QVERIFY(!rowShown("Custom_LUTGamma"));
        QVERIFY(rowShown("Custom_LUTLoadFromFile"));
    }

    void collapsingTheLUTGroupHidesTheEditor()
    {
        YVSFeatureTreeView* pView = m_page->treeView();
        // Custom_LUT is the group row itself, under which the LUT items sit.
        const QModelIndex lut = pView->propertyModel()->indexForItem(item("Custom_LUT"), 0);
        QVERIFY(pView->isExpanded(lut));
        const int nContent = m_page->contentWidget()->height();
        pView->collapse(lut);
        QVERIFY(m_page->lutEditor()->isHidden());
        // The content must shrink by at least the editor's 300 pixels. If only the editor were
        // hidden, an empty gap would remain in the scroll area.
        QVERIFY(m_page->contentWidget()->height() <= nContent - 300);
        pView->expand(lut);
        QVERIFY(!m_page->lutEditor()->isHidden());
        // expandAll() has to keep the editor in step just as a single collapse does.
        m_page->expandAll(false);
        QVERIFY(m_page->lutEditor()->isHidden());
        m_page->expandAll(true);
        QVERIFY(!m_page->lutEditor()->isHidden());
    }

    void theLUTCommandsReachTheEditor()
    {
        // The file commands are only observed as signals of the editor, so nothing here needs a
        // real file.
        QSignalSpy load(m_page->lutEditor(), &QLUTDrawWidget::SigLoadFromFile);
        QSignalSpy save(m_page->lutEditor(), &QLUTDrawWidget::SigSaveToFile);
        // All four commands are sent without waiting in between, so the two camera transfers have
        // to be carried out one after the other.
        QVERIFY(commit("Custom_LUTLoadFromFile", 0));
        QVERIFY(commit("Custom_LUTSetToFile", 0));
        QVERIFY(commit("Custom_LUTLoadFromCamera", 0));
        QVERIFY(commit("Custom_LUTSetToCamera", 0));
        QCOMPARE(load.count(), 1);
        QCOMPARE(save.count(), 1);
        // Each transfer runs under the loading box and reports; the editor holds the camera's table.
        QTRY_COMPARE_WITH_TIMEOUT(boxTexts(),
            QStringList({"Loading from camera completed.", "Applied to camera successfully."}), 30000);
        // The second message can appear before the thread has ended; waiting for it keeps the
        // reads below from meeting a transfer still at work.
        QTRY_VERIFY_WITH_TIMEOUT(!m_page->lutEditor()->thread()->isRunning(), 30000);
        // A lower bound, not an exact count of how often the loading box is shown.
        QVERIFY(loadingTexts().count("LUT Operating...") >= 3);
        QCOMPARE(m_page->lutEditor()->lutPoints().size(), 1024);
        // The table has to be complete and in order: point i sits at position i, with no gaps or
        // repeats.
        for (int i = 0; i < 1024; ++i)
            QCOMPARE(m_page->lutEditor()->lutPoints().at(i).x(), i);
    }

    void anUnknownPageNameIsAcceptedAndWritesNothing()
    {
        _YVCC_FLOATVALUE_T before{};
        QVERIFY(m_pTask->GetNodeAccess().getFloat("Gain", &before));
        // True means the name was taken as one of the page's own. The value is 3 above the current
        // gain, so a write that slipped through to Gain would show below.
        QVERIFY(m_page->setFeatureValue("Float", "Custom_Gain", before.fCurValue + 3.0f));
        QVERIFY(m_page->setFeatureValue("Integer", "Custom_Nothing", 5));
        _YVCC_FLOATVALUE_T after{};
        QVERIFY(m_pTask->GetNodeAccess().getFloat("Gain", &after));
        QCOMPARE(after.fCurValue, before.fCurValue);
        // A camera name goes to the camera's tree.
        QVERIFY(m_page->setFeatureValue("Float", "Gain", 4.0));
        QVERIFY(m_pTask->GetNodeAccess().getFloat("Gain", &after));
        QCOMPARE(after.fCurValue, 4.0f);
    }

    void thePointerOverTheLUTEditorTakesTheWheelFromTheScrollArea()
    {
        m_page->setWindowFlags(Qt::Window);
        // Lower than the content, so that a scroll bar appears; without one the wheel would move
        // nothing in either case.
        m_page->resize(400, 500);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        MyYVSCustomScrollArea* pArea = m_page->scrollArea();
        QScrollBar* pBar = pArea->verticalScrollBar();
        QTRY_VERIFY(pBar->maximum() > 0);
        const auto wheel = [&] {
            // An angle delta of -120 is one notch downwards. The event goes straight to the
            // viewport, so no real pointer is needed.
            QWheelEvent event(QPointF(50, 50), pArea->viewport()->mapToGlobal(QPoint(50, 50)), QPoint(),
                QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(pArea->viewport(), &event);
        };
        // Enter and leave are sent by hand as well; the editor answers them by switching the
        // scroll area's wheel off and on.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(m_page->lutEditor(), &enter);
        QVERIFY(!pArea->isWheelEnabled());
        wheel();
        // Still at the top: the notch was ignored while the pointer counted as over the editor.
        QCOMPARE(pBar->value(), 0);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(m_page->lutEditor(), &leave);
        QVERIFY(pArea->isWheelEnabled());
        wheel();
        // The same notch now scrolls, so the leave event has really given the wheel back.
        QVERIFY(pBar->value() > 0);
    }

    void aLanguageSwitchRenamesThePagesItems()
    {
        QTranslator translator;
        // Needs the built translation file under the directory in TQLV_BIN_DIR; without it the
        // test fails here, before the language is changed.
        QVERIFY(translator.load(qEnvironmentVariable("TQLV_BIN_DIR") + "/Translation/TQLV_features_zh_CN.qm"));
        YVSInterface::setLanguage("CH");
        QCoreApplication::installTranslator(&translator);
        YVSPropertyTreeModel* pModel = m_page->treeView()->propertyModel();
        const auto text = [&](const char* name) {
            return pModel->data(pModel->indexForItem(item(name), 0), Qt::DisplayRole).toString();
        };
        // The renaming may need the event loop, so the first text is awaited; the others are then
        // compared at once.
        QTRY_COMPARE(text("Custom_OffsetX"), QString::fromUtf8("绘制水平偏移"));
        QCOMPARE(text("Custom_RecoverAOI"), QString::fromUtf8("恢复最大AOI"));
        QCOMPARE(text("Custom_LUTClear"), QString::fromUtf8("清除"));
        // Item values have translated texts too, not only the names in the first column.
        QCOMPARE(item("Custom_LUTLineType")->value()->valueText(), QString::fromUtf8("折线"));
        QCoreApplication::removeTranslator(&translator);
        // Language and translator apply to the whole process, so both go back for the tests that
        // follow.
        YVSInterface::setLanguage("ENG");
        QTRY_COMPARE(text("Custom_OffsetX"), QString("Draw OffsetX"));
        QCOMPARE(item("Custom_LUTLineType")->value()->valueText(), QString("Fold Line"));
    }

    void switchingToNoCameraHidesTheEditor()
    {
        // With no camera there is no table to edit, so the editor must go, and it has to return
        // when the camera is chosen again.
        m_page->setCurrentCamera(-1);
        QVERIFY(m_page->lutEditor()->isHidden());
        m_page->setCurrentCamera(kId);
        QVERIFY(!m_page->lutEditor()->isHidden());
    }

    void lookOnce()
    {
        // Meant for a person to look at, so an ordinary run skips it. With the variable set, the
        // page is saved as a picture under that path.
        if (qEnvironmentVariableIsEmpty("TQLV_SHOT"))
            QSKIP("set TQLV_SHOT to a PNG path to look at the page");
        m_page->setWindowFlags(Qt::Window);
        m_page->resize(400, 1600);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        // LUTEnable remains on at the camera after this; no later test in the class depends on it.
        QVERIFY(commit("LUTEnable", true));
        QVERIFY(commit("Custom_LUTLineType", 3));
        QVERIFY(commit("Custom_LUTGamma", 2.2));
        // The editor sits right below the last row.
        YVSFeatureTreeView* pView = m_page->treeView();
        // Waits for the layout to settle: the tree is as tall as its rows, leaving the scrolling
        // to the area around it.
        QTRY_COMPARE(pView->height(), pView->contentHeight());
        // Equal values mean neither a gap nor an overlap between the last row and the editor.
        QTRY_COMPARE(m_page->lutEditor()->y(), pView->height());
        QVERIFY(m_page->grab().save(qEnvironmentVariable("TQLV_SHOT")));
    }
};

NETNS_TEST_MAIN(tst_YVSImgProcessingFeature)
#include "tst_YVSImgProcessingFeature.moc"
