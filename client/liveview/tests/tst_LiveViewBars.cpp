// The bars of a render view: status items and their flag words, the title
// bar's buttons over the render-area states, and the tool bar's ids, faces and
// enable matrix.
#include "NetnsProcess.h"
#include "CommonInterface.h"
#include "LiveViewFixture.h"
#include "QFunction.h"
#include "QLocalCfg.h"
#include "QPrevStatusBar.h"
#include "QPrevTitleBar.h"
#include "QRenderToolBar.h"
#include "QStatusItemSelectWidget.h"
#include "TestRoot.h"
#include "YVSListenManager.h"
#include "YVSRecordModeWidget.h"
#include "ZYQCustomCheckBox.h"
#include "ZYQCustomPushButton.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const int kCamera = 5;

// Collects the items in ascending order of their numbers, so an expected list has to be written in
// that order too.
QList<int> shownItems(const QPrevStatusBar* pBar)
{
    QList<int> items;
    for (int i = 0; i < QPrevStatusBar::ItemCount; ++i)
        if (pBar->IsItemShown(i))
            items << i;
    return items;
}

} // namespace

// The class has Q_OBJECT inside a .cpp file, which is why the moc output is included at the end.
class tst_LiveViewBars : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;

private slots:
    // Runs once before the tests; if a check fails here, Qt Test runs none of them.
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY(QFunction::GetInstance());
    }
    // Runs after each test and after each data row. The state, the camera and the two flag words
    // outlive a single test, so they are put back here; otherwise the result of one test would
    // depend on those before it.
    void cleanup()
    {
        COMMONINTERFACE::SetRenderViewState(RenderViewState::OneWindow);
        LiveViewFixture::closeCamera(kCamera);
        QLocalCfg::GetInstance()->SetStatusShowFlag(638);
        QLocalCfg::GetInstance()->SetLocalFileStatusShowFlag(32776);
    }

    void cameraFlagWordShowsItsItems();
    void checkingItemsStoresTheFlagWord();
    void singleFrameLocalFileOffersFourItems();
    void resetTextsShowPlaceholders();
    void growingNumberKeepsTheRows();
    void titleBarFollowsTheRenderAreaState_data();
    void titleBarFollowsTheRenderAreaState();
    void toolBarClicksBecomeIds();
    void fitButtonSendsActualSizeFirst();
    void escapeLeavesFullScreenOnlyInFullScreenStates_data();
    void escapeLeavesFullScreenOnlyInFullScreenStates();
    void enableMatrixFollowsTheCamera();
    void recordModeFlipsTheRecordButton();
    void copyStateKeepsTheFacesThatTravel();
    void layoutShowsZoomAndRGBByState_data();
    void layoutShowsZoomAndRGBByState();
};

// 638 is 512 + 64 + 32 + 16 + 8 + 4 + 2, so bits 1 to 6 and bit 9 are set: seven bits for the
// seven items expected on the bar.
void tst_LiveViewBars::cameraFlagWordShowsItsItems()
{
    QVERIFY(LiveViewFixture::openVirtualCamera(kCamera));
    QRenderWidget* pView = COMMONINTERFACE::GetRenderWidget(kCamera);
    pView->show();
    pView->ResetStatusBar(true);
    QStatusItemSelectWidget* pSelector = pView->GetStatusItemSelector();
    // A GigE Vision area-scan camera with a fresh settings file: bit 3 is Resolution, bit 4 Bandwidth.
    QVERIFY(pSelector->IsGigEShown());
    QVERIFY(!pSelector->IsLineScanShown());
    QCOMPARE(shownItems(pView->GetStatusBar()),
        (QList<int>{QPrevStatusBar::ItemAcquisitionRate, QPrevStatusBar::ItemImageNumber, QPrevStatusBar::ItemBandwidth,
            QPrevStatusBar::ItemResolution, QPrevStatusBar::ItemErrors, QPrevStatusBar::ItemPacketsLost,
            QPrevStatusBar::ItemDisplayRate}));
    // "All" is unchecked because some of the items on offer, such as the zoom, are off.
    QVERIFY(!pSelector->GetBox(QStatusItemSelectWidget::kAllBox)->isChecked());
    QCOMPARE(pSelector->GetStatusFlags(), 638);
    // Bits 0 and 17 of 638 are clear and bit 3 is set, in line with these three answers.
    QVERIFY(!pView->IsStatusItemChecked(0));
    QVERIFY(pView->IsStatusItemChecked(3));
    QVERIFY(!pView->IsStatusItemChecked(17));
}

// Follows a click through every place it has to reach: the boxes, the selector's flag word, the
// stored setting and the status bar.
void tst_LiveViewBars::checkingItemsStoresTheFlagWord()
{
    QVERIFY(LiveViewFixture::openVirtualCamera(kCamera));
    QRenderWidget* pView = COMMONINTERFACE::GetRenderWidget(kCamera);
    pView->show();
    pView->ResetStatusBar(true);
    QStatusItemSelectWidget* pSelector = pView->GetStatusItemSelector();
    QSignalSpy changed(pView, &QRenderWidget::SigStatusChanged);
    // "All" checks every shown item and leaves the area-scan camera's line rate alone.
    pSelector->GetBox(QStatusItemSelectWidget::kAllBox)->click();
    QVERIFY(pSelector->GetBox(13)->isChecked());
    // Bit 0 is the line rate, which "All" must not switch on for this camera.
    QCOMPARE(pSelector->GetStatusFlags() & 1, 0);
    QCOMPARE(QLocalCfg::GetInstance()->GetStatusShowFlag(), pSelector->GetStatusFlags());
    QVERIFY(pView->GetStatusBar()->IsItemShown(QPrevStatusBar::ItemZoom));
    QVERIFY(!pView->GetStatusBar()->IsItemShown(QPrevStatusBar::ItemLineRate));
    // One signal for the whole click, not one for each box it checks.
    QCOMPARE(changed.size(), 1);
    // One item off unchecks "All"; the Bandwidth box is bit 4.
    pSelector->GetBox(3)->click();
    QVERIFY(!pSelector->GetBox(QStatusItemSelectWidget::kAllBox)->isChecked());
    // Box numbers and bit numbers differ: box 3 clears bit 4 (0x10), while bit 3 (0x8), the
    // Resolution, has to stay set.
    QCOMPARE(QLocalCfg::GetInstance()->GetStatusShowFlag() & 0x10, 0);
    QVERIFY(QLocalCfg::GetInstance()->GetStatusShowFlag() & 0x8);
    QVERIFY(!pView->GetStatusBar()->IsItemShown(QPrevStatusBar::ItemBandwidth));
}

void tst_LiveViewBars::singleFrameLocalFileOffersFourItems()
{
    QStatusItemSelectWidget selector;
    selector.SetLocalFileMode(true);
    QList<int> shown;
    // The selector itself is not shown, so isVisible() would be false for every box. isHidden()
    // looks at the state of the box alone.
    for (int i = 0; i < QStatusItemSelectWidget::kAllBox; ++i)
        if (!selector.GetBox(i)->isHidden())
            shown << i;
    QCOMPARE(shown, (QList<int>{4, 10, 11, 12}));
    // 32776: Resolution (bit 3) and the frames item (bit 15).
    QVERIFY(selector.GetBox(4)->isChecked());
    QVERIFY(!selector.GetBox(10)->isChecked());
    selector.GetBox(10)->click();
    // The mask keeps the bits of the four boxes and the frames item and drops the rest. The word
    // starts as 32776, bits 3 and 15; clicking box 10 adds 1024, which gives 33800, and bits 11
    // and 12 stay clear.
    const int nLocalBits = 8 | (1 << 10) | (1 << 11) | (1 << 12) | (1 << 15);
    QCOMPARE(QLocalCfg::GetInstance()->GetLocalFileStatusShowFlag() & nLocalBits, 8 | (1 << 10) | (1 << 15));
    // Local files have a flag word of their own, so the one for cameras must not change.
    QCOMPARE(QLocalCfg::GetInstance()->GetStatusShowFlag(), 638);
}

// The height of the bar stands for its number of rows. A number that grows during acquisition must
// not wrap an item onto a new row, since the image area would then jump.
void tst_LiveViewBars::growingNumberKeepsTheRows()
{
    // At every width the bar has as many rows for image 1 as for image 999999.
    QPrevStatusBar bar;
    bar.show();
    const auto rowsAt = [&](int nWidth, unsigned nImage) {
        bar.SetImageNumber(nImage);
        bar.resize(nWidth, bar.height());
        // Lets layout work that was posted for later run before the height is read.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        return bar.height();
    };
    // Differences are collected instead of failing at once, so one run reports all the widths
    // concerned. The loop tries 301 widths, from 300 to 1800 in steps of 5.
    QStringList moved;
    for (int nWidth = 300; nWidth <= 1800; nWidth += 5) {
        const int nFirst = rowsAt(nWidth, 1);
        const int nLater = rowsAt(nWidth, 999999);
        if (nFirst != nLater)
            moved << QString("%1 px: %2 -> %3").arg(nWidth).arg(nFirst).arg(nLater);
    }
    QVERIFY2(moved.isEmpty(), qPrintable(moved.join(", ")));
}

// The RGB text is never set here and has to show its placeholder as well. A value set after the
// reset replaces the placeholder again.
void tst_LiveViewBars::resetTextsShowPlaceholders()
{
    QPrevStatusBar bar;
    bar.SetBandwidthText(QStringLiteral("BW: 12.0Mbps"));
    bar.SetImageNumber(42);
    QCOMPARE(bar.ItemText(QPrevStatusBar::ItemImageNumber), QStringLiteral("Image Number: 42"));
    bar.ResetTexts();
    QCOMPARE(bar.ItemText(QPrevStatusBar::ItemBandwidth), QStringLiteral("BW: --"));
    QCOMPARE(bar.ItemText(QPrevStatusBar::ItemImageNumber), QStringLiteral("Image Number: --"));
    QCOMPARE(bar.ItemText(QPrevStatusBar::ItemRGB), QStringLiteral("RGB: --"));
    bar.SetFrameCount(3, 9);
    QCOMPARE(bar.ItemText(QPrevStatusBar::ItemFrames), QStringLiteral("Current Frames / Total Frames: 3 / 9"));
}

// The columns hold RenderViewState values as numbers: 2 is multi-window, 3 is maximised, and 4 and
// 5 are their full-screen forms. The button swaps 2 with 3 and 4 with 5, so it never enters or
// leaves full screen.
void tst_LiveViewBars::titleBarFollowsTheRenderAreaState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("next");
    QTest::newRow("multi-window maximises") << 2 << 3;
    QTest::newRow("maximised restores") << 3 << 2;
    QTest::newRow("full screen of 2 maximises") << 4 << 5;
    QTest::newRow("full screen of 3 restores") << 5 << 4;
}

void tst_LiveViewBars::titleBarFollowsTheRenderAreaState()
{
    QFETCH(int, state);
    QFETCH(int, next);
    // Both bars are created in the one-window state, where the maximise and close buttons are
    // hidden. The check after the notification then proves that they really appeared.
    COMMONINTERFACE::SetRenderViewState(RenderViewState::OneWindow);
    QPrevTitleBar own(1);
    QPrevTitleBar other(2);
    own.show();
    other.show();
    QVERIFY(!own.GetMaximizeButton()->isVisible() && !own.GetCloseButton()->isVisible());
    COMMONINTERFACE::SetRenderViewState(static_cast<RenderViewState>(state));
    // Storing the state and telling the listeners are separate steps, and callers do them in this
    // order so that the bars read the new state.
    YVSListenManager::instance()->notifyRenderViewStateChanged(-1);
    QVERIFY(own.GetMaximizeButton()->isVisible() && own.GetCloseButton()->isVisible());
    own.GetMaximizeButton()->click();
    QCOMPARE(COMMONINTERFACE::GetRenderViewState(), static_cast<RenderViewState>(next));
    // In the first row the click leads from 2 to 3: the bar then shows its restore face and hides
    // its close button. In the second row it leads from 3 to 2, and both come back.
    const bool bMaximised = next == 3 || next == 5;
    QCOMPARE(own.IsMaximizeFace(), !bMaximised);
    QCOMPARE(own.GetCloseButton()->isVisible(), !bMaximised);
    // The second bar belongs to another view, so it keeps its maximise face and its close button
    // whichever way the first one goes.
    QVERIFY(other.IsMaximizeFace());
    QVERIFY(other.GetCloseButton()->isVisible());
    QSignalSpy close(&own, &QPrevTitleBar::SigClose);
    if (!bMaximised) {
        own.GetCloseButton()->click();
        QCOMPARE(close.size(), 1);
    }
}

// Each of these buttons sends its own id as the first argument of the signal. Live view, fit to
// window and sharpness do more than that on a click and are checked separately.
void tst_LiveViewBars::toolBarClicksBecomeIds()
{
    QRenderToolBar bar(kCamera);
    QSignalSpy ids(&bar, &QRenderToolBar::SigToolBarBtnClicked);
    for (int nId : {39, 70, 71, 73, 74, 75, 76, 77, 79, 63, 62})
        bar.GetButton(nId)->click();
    QList<int> sent;
    for (const QList<QVariant>& args : ids)
        sent << args.at(0).toInt();
    QCOMPARE(sent, (QList<int>{39, 70, 71, 73, 74, 75, 76, 77, 79, 63, 62}));
    // Live view without a camera task does nothing and sends nothing.
    ids.clear();
    // A disabled button ignores click(), so it is enabled by hand; otherwise the empty spy would
    // prove nothing.
    bar.GetButton(QRenderToolBar::IdDisplay)->setEnabled(true);
    bar.GetButton(QRenderToolBar::IdDisplay)->click();
    QVERIFY(ids.isEmpty());
    // Sharpness flips its face before anyone acts on it.
    bar.GetButton(QRenderToolBar::IdSharpness)->setEnabled(true);
    bar.GetButton(QRenderToolBar::IdSharpness)->click();
    QVERIFY(bar.IsSharpness());
    QCOMPARE(ids.last().at(0).toInt(), 78);
    bar.SetZoomInfo(QStringLiteral("25"));
    QCOMPARE(bar.GetZoomText(), QStringLiteral("-25%-"));
}

// The button alternates between the ids by itself: the first click sends 65 and the second 64,
// though no view has answered in between.
void tst_LiveViewBars::fitButtonSendsActualSizeFirst()
{
    QRenderToolBar bar(kCamera);
    QCOMPARE(bar.GetZoomText(), QStringLiteral("-100%-"));
    QSignalSpy ids(&bar, &QRenderToolBar::SigToolBarBtnClicked);
    QVERIFY(bar.GetButton(QRenderToolBar::IdFitToWindow)->toolTip().startsWith(QStringLiteral("Actual Size")));
    bar.GetButton(QRenderToolBar::IdFitToWindow)->click();
    bar.GetButton(QRenderToolBar::IdFitToWindow)->click();
    QCOMPARE(ids.size(), 2);
    QCOMPARE(ids.at(0).at(0).toInt(), 65);
    QCOMPARE(ids.at(1).at(0).toInt(), 64);
    // The face changes only when the view says the zoom was done.
    QVERIFY(bar.GetButton(QRenderToolBar::IdFitToWindow)->toolTip().startsWith(QStringLiteral("Actual Size")));
    bar.SetFitToWindowState(true);
    QVERIFY(bar.GetButton(QRenderToolBar::IdFitToWindow)->toolTip().startsWith(QStringLiteral("Fit To Window")));
}

void tst_LiveViewBars::escapeLeavesFullScreenOnlyInFullScreenStates_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("leaves");
    // States 1, 4 and 5 are the full-screen ones. In 0, 2 and 3 there is nothing to leave, so
    // Escape must send nothing.
    for (int s = 0; s <= 5; ++s)
        QTest::newRow(qPrintable(QStringLiteral("state %1").arg(s))) << s << (s == 1 || s == 4 || s == 5);
}

void tst_LiveViewBars::escapeLeavesFullScreenOnlyInFullScreenStates()
{
    QFETCH(int, state);
    QFETCH(bool, leaves);
    COMMONINTERFACE::SetRenderViewState(static_cast<RenderViewState>(state));
    QRenderToolBar bar(kCamera);
    QSignalSpy ids(&bar, &QRenderToolBar::SigToolBarBtnClicked);
    QTest::keyClick(&bar, Qt::Key_Escape);
    // A second key that must send nothing in any state, so the single signal can only come from
    // Escape.
    QTest::keyClick(&bar, Qt::Key_A);
    QCOMPARE(ids.size(), leaves ? 1 : 0);
    if (leaves)
        QCOMPARE(ids.first().at(0).toInt(), 58);
}

// Takes one bar through the life of a camera: open, grabbing, rotated and stopped. The bar reads
// the task only when it is told to, so each change is followed by an update call.
void tst_LiveViewBars::enableMatrixFollowsTheCamera()
{
    QCameraTask* pTask = LiveViewFixture::openVirtualCamera(kCamera);
    QVERIFY(pTask);
    QRenderToolBar bar(kCamera);
    auto enabled = [&bar](int nId) { return bar.GetButton(nId)->isEnabled(); };
    // Open, no image yet: capture, histogram and RGB export wait for one.
    bar.UpdateToolBarState(kCamera);
    QVERIFY(enabled(39) && enabled(40) && enabled(71) && enabled(73) && enabled(75) && enabled(62));
    QVERIFY(!enabled(70) && !enabled(77) && !enabled(79));
    QVERIFY(!bar.IsGrabbing());
    // Another id changes nothing.
    bar.SetButtonsEnabled(false);
    bar.UpdateToolBarState(kCamera + 1);
    QVERIFY(!enabled(39));

    QCOMPARE(pTask->StartGrabbing(), 0);
    // The first image arrives some time after StartGrabbing returns, so this polls until it is
    // there.
    QTRY_VERIFY(pTask->HasImage());
    bar.UpdateToolBarState(kCamera);
    QVERIFY(bar.IsGrabbing());
    QVERIFY(bar.GetButton(39)->toolTip().startsWith(QStringLiteral("Stop Acquisition")));
    QVERIFY(enabled(70) && enabled(77) && enabled(79) && enabled(73));
    // A turned image disables only the crosshair pair.
    pTask->RotatePlus90();
    bar.OnRotationChanged();
    // Buttons 73 and 74 are the crosshair pair; 75 stays enabled to show that the rotation reaches
    // no further.
    QVERIFY(!enabled(73) && !enabled(74) && enabled(75));
    pTask->ResetRotate();
    bar.OnRotationChanged();
    QVERIFY(enabled(73) && enabled(74));
    QCOMPARE(pTask->StopGrabbing(), 0);
    bar.UpdateToolBarState(kCamera);
    QVERIFY(!bar.IsGrabbing());
    // Stopping does not take the image away, so capture stays possible.
    QVERIFY(enabled(70));

    // The placeholder's bar is all off.
    QRenderToolBar placeholder(-1);
    placeholder.UpdateToolBarState(-1);
    QVERIFY(!placeholder.GetButton(39)->isEnabled());
}

// The popup changes the mode in two places, the face of the bar and the camera task, and both are
// checked.
void tst_LiveViewBars::recordModeFlipsTheRecordButton()
{
    QCameraTask* pTask = LiveViewFixture::openVirtualCamera(kCamera);
    QVERIFY(pTask);
    QRenderToolBar bar(kCamera);
    QVERIFY(bar.GetButton(71)->toolTip().startsWith(QStringLiteral("Start Recording")));
    YVSRecordModeWidget* pPopup = bar.GetRecordModeWidget();
    // Emitting the popup's signal takes the place of a user's choice in it, so the popup need not
    // be opened.
    emit pPopup->SigRecordModeChanged();
    QVERIFY(!bar.IsRecordMode());
    QCOMPARE(pTask->GetRecordMode(), 1);
    QVERIFY(bar.GetButton(71)->toolTip().startsWith(QStringLiteral("Continuous Capture")));
    QCOMPARE(bar.GetButton(72)->toolTip(), QStringLiteral("Change Record Mode"));
    // While a capture runs the mode cannot change.
    bar.SetRecordingState(true);
    // In this mode a running recording reads as a capture, so the tooltip depends on the mode as
    // well as on the recording state.
    QVERIFY(bar.GetButton(71)->toolTip().startsWith(QStringLiteral("Stop Capturing")));
    QVERIFY(!bar.GetButton(72)->isEnabled());
}

// The source gets faces that travel as well as some that do not, and the target starts with its
// defaults, so each check can tell a copied value from an untouched one.
void tst_LiveViewBars::copyStateKeepsTheFacesThatTravel()
{
    QRenderToolBar from(kCamera);
    QRenderToolBar to(kCamera);
    from.SetGrabbingState(true);
    from.SetLiveViewState(false);
    from.SetRecordingState(true);
    from.SetCrossHelperState(true);
    from.SetGridState(true);
    from.SetHistogramState(true);
    from.SetFitToWindowState(true);
    from.SetSharpnessEnabled(true);
    // Of the enabled states checked here only that of Sharpness is copied; this one differs
    // between the bars to show that the target keeps its own.
    from.GetButton(QRenderToolBar::IdSaveImg)->setEnabled(false);
    // The target is put into its full-screen form before the copy. Afterwards it must still have
    // that form and its 50 x 50 buttons, although the source is windowed.
    to.SetFullScreen(true);
    from.CopyStateTo(&to);
    QVERIFY(to.IsGrabbing() && !to.IsLiveView() && to.IsRecording() && to.IsCrossHelper() && to.IsGrid());
    QVERIFY(to.GetButton(QRenderToolBar::IdSharpness)->isEnabled());
    // Not copied: the histogram and fit faces, other enabled states, the target's own form.
    QVERIFY(!to.IsHistogram());
    QVERIFY(!to.IsFitToWindow());
    QVERIFY(to.GetButton(QRenderToolBar::IdSaveImg)->isEnabled());
    QVERIFY(to.IsFullScreen());
    QCOMPARE(to.GetButton(QRenderToolBar::IdGrabbing)->size(), QSize(50, 50));
    // A null target must be accepted; the test passes if the call returns.
    from.CopyStateTo(nullptr);
}

// The zoom buttons show only in states 0 and 3, and the RGB export only in 0 and 1, so neither
// follows from full screen alone.
void tst_LiveViewBars::layoutShowsZoomAndRGBByState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("zoom");
    QTest::addColumn<bool>("rgb");
    QTest::newRow("one window") << 0 << true << true;
    QTest::newRow("its full screen") << 1 << false << true;
    QTest::newRow("multi-window") << 2 << false << false;
    QTest::newRow("maximised") << 3 << true << false;
    QTest::newRow("full screen of 2") << 4 << false << false;
    QTest::newRow("full screen of 3") << 5 << false << false;
}

void tst_LiveViewBars::layoutShowsZoomAndRGBByState()
{
    QFETCH(int, state);
    QFETCH(bool, zoom);
    QFETCH(bool, rgb);
    QRenderToolBar bar(kCamera);
    // isVisible() on a button is true only while the bar itself is shown.
    bar.show();
    COMMONINTERFACE::SetRenderViewState(static_cast<RenderViewState>(state));
    // Called after the state is stored, so the bar lays itself out with the new one. State 4
    // passes false: there the bar keeps its windowed form, and the zoom buttons must be hidden
    // because of the state alone.
    bar.SetFullScreen(state == 1 || state == 5);
    QCOMPARE(bar.GetButton(QRenderToolBar::IdZoomIn)->isVisible(), zoom);
    QCOMPARE(bar.GetButton(QRenderToolBar::IdZoomOut)->isVisible(), zoom);
    QCOMPARE(bar.GetButton(QRenderToolBar::IdFitToWindow)->isVisible(), zoom);
    QCOMPARE(bar.GetButton(QRenderToolBar::IdRGBExport)->isVisible(), rgb);
}

NETNS_TEST_MAIN(tst_LiveViewBars)
#include "tst_LiveViewBars.moc"
