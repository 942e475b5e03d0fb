/*
 * Builds and drives the floating button bar of a live view. A table creates the buttons, one
 * button group turns clicks into ids, and onBtnClicked either acts on an id itself or passes it on
 * as a signal for others to carry out. Setters such as SetGrabbingState store a flag and redraw
 * face and tip from it, so SetFullScreen can swap layout and images by storing the new mode first
 * and then replaying the flags. The camera id picks the data source: zero and up means a camera
 * task, below -1 a local task, and -1 neither.
 */
#include "QRenderToolBar.h"

#include "CommonInterface.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QLocalCfg.h"
#include "QLocalTask.h"
#include "YVSLog.h"
#include "YVSRecordModeWidget.h"
#include "ZYQCustom.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomToolBar.h"

#include <QButtonGroup>
#include <QEvent>
#include <QKeyEvent>

namespace {

const QString kPath = QStringLiteral(":/YVSToolBarBtn/");
// Edge lengths of the square buttons in pixels. Main buttons grow from 34 to 50 in full screen,
// while the zoom buttons keep 34 in both modes.
const int kMainSize = 34;
const int kMainFullSize = 50;
const int kZoomSize = 34;

// Shortcut actions of the tool tips.
const int kActionGrabbing = 2;
const int kActionDisplay = 3;
const int kActionSaveImg = 4;
const int kActionRecord = 5;
const int kActionZoomIn = 7;
const int kActionZoomOut = 8;
const int kActionFitToWindow = 9;
const int kActionActualSize = 10;

// Looks the task up afresh on each call instead of caching it. Negative ids, a missing manager and
// an unknown id all give nullptr, so callers have to check the result.
QCameraTask* cameraTask(int nCameraID)
{
    if (nCameraID < 0)
        return nullptr;
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    QCameraBasicTask* pEntry = pRegistry ? pRegistry->FindCameraTask(nCameraID) : nullptr;
    return pEntry ? pEntry->GetCameraTask() : nullptr;
}

// The one-window and maximised states show the zoom controls; the one-window layout, full screen too,
// the RGB export.
bool zoomVisible()
{
    const RenderViewState state = COMMONINTERFACE::GetRenderViewState();
    return state == RenderViewState::OneWindow || state == RenderViewState::Maximised;
}

} // namespace

QRenderToolBar::QRenderToolBar(int nCameraID, QWidget* parent)
    : ZYQCustomMainWindow(parent)
    , m_nCameraID(nCameraID)
{
    // Needed for the half-transparent background set in initUI to let the view behind the bar show
    // through.
    setAttribute(Qt::WA_TranslucentBackground);
    // initUI has to run first: initConnect needs the button group and the record mode widget, and
    // cSetCentralWidget needs the tool bar, all of which it creates.
    initUI();
    initConnect();
    cSetCentralWidget(m_pToolBar);
    cSetWindowLever(2);
    // setWindowFlags replaces the whole flag set, so a further flag belongs in this list.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    // The floating bar never becomes active itself: its tool tips show all the same.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setWindowTitle(tr("ToolBar"));
}

// The tool bar, mode widget and button group are created with this window as parent, and Qt
// deletes children along with their parent.
QRenderToolBar::~QRenderToolBar() = default;

void QRenderToolBar::SetLocalTask(QLocalTask* pTask)
{
    m_pLocalTask = pTask;
}

// The stored task counts only for ids below -1. A camera bar (0 and up) or an unassigned bar (-1)
// gets nullptr even if SetLocalTask was called.
QLocalTask* QRenderToolBar::LocalTask() const
{
    return m_nCameraID < -1 ? m_pLocalTask.data() : nullptr;
}

// Creates the widgets first and then runs each state setter once, so that all faces, sizes and
// tips start from known flags. The setters use the button members, which are filled only by the
// loop over the table.
void QRenderToolBar::initUI()
{
    m_pToolBar = new ZYQCustomToolBar(this);
    m_pRecordModeWidget = new YVSRecordModeWidget(this);
    m_pBtnGroup = new QButtonGroup(this);
    cSetTitleVisible(false);
    cSetBorderWidth(0, 4, 0);
    // In Qt's #AARRGGBB form this is black with alpha 0x66, that is 102 of 255 or 40 percent
    // opacity.
    cSetBackgroundColor("#66000000", 0);
    cSetBorderRadius(2, 4, 0);
    m_pRecordModeWidget->hide();

    struct ButtonRow {
        ZYQCustomPushButton** ppButton;
        const char* pszName;
        int nId;
        bool bControlClick;
        bool bAlignLeftBottom;
    };
    // Each row holds the address of the member that receives the new button, and row order is the
    // order on the bar. LayOut lists the buttons again by hand, so a new row needs an entry there
    // too.
    const ButtonRow rows[] = {
        {&m_pBtnGrabbing, "YVSGrabbing", IdGrabbing, true, false},
        {&m_pBtnDisplay, "YVSDisplay", IdDisplay, true, false},
        {&m_pBtnSaveImg, "YVSSaveImg", IdSaveImg, false, false},
        {&m_pBtnRecord, "YVSRecord", IdRecord, false, false},
        {&m_pBtnRecordEdit, "YVSRecordEdit", IdRecordEdit, true, true},
        {&m_pBtnCrossHelper, "YVSCrossHelper", IdCrossHelper, false, false},
        {&m_pBtnHelperEdit, "YVSHelperEdit", IdHelperEdit, true, true},
        {&m_pBtnGrid, "YVSGrid", IdGrid, false, false},
        {&m_pBtnGridEditor, "YVSGridEditor", IdGridEditor, true, true},
        {&m_pBtnHistogram, "YVSHistogram", IdHistogram, false, false},
        {&m_pBtnSharpness, "YVSSharpness", IdSharpness, false, false},
        {&m_pBtnRGBExport, "YVSRGBExport", IdRGBExport, false, false},
        {&m_pBtnZoomOut, "YVSZoomOut", IdZoomOut, true, true},
        {&m_pBtnZoomIn, "YVSZoomIn", IdZoomIn, true, true},
        {&m_pBtnFitToWindow, "YVSFitToWindowActialSize", IdFitToWindow, true, true},
    };
    m_pToolBar->cAddSpacing(6);
    for (const ButtonRow& row : rows) {
        if (row.nId == IdDisplay || row.nId == IdSaveImg || row.nId == IdRecord)
            m_pToolBar->cAddSpacing(5);
        // The stretch pushes the zoom controls to the right-hand end of the bar.
        if (row.nId == IdZoomOut)
            m_pToolBar->cAddEnd();
        // The zoom label is no button and has no row of its own, so it is created just ahead of
        // the fit button.
        if (row.nId == IdFitToWindow) {
            m_pLabelZoom = static_cast<ZYQCustomLabel*>(m_pToolBar->cAddLabel());
            m_pLabelZoom->setFixedSize(55, 26);
            m_pLabelZoom->cSetFontSize(12);
            m_pLabelZoom->cSetFontColor("#D3D3D3", 0);
            m_pLabelZoom->setText(QStringLiteral("-100%-"));
        }
        auto* pButton = static_cast<ZYQCustomPushButton*>(m_pToolBar->cAddButton());
        pButton->setObjectName(QString::fromLatin1(row.pszName));
        // A click must not pull the keyboard focus onto a button.
        pButton->setFocusPolicy(Qt::NoFocus);
        pButton->installEventFilter(this);
        // The row id becomes the argument of buttonClicked, and so the value onBtnClicked switches
        // on and GetButton looks up.
        m_pBtnGroup->addButton(pButton, row.nId);
        if (row.bControlClick)
            pButton->cSetControlClickEvent(true);
        if (row.bAlignLeftBottom)
            pButton->cSetBackgroundAlign(Qt::AlignLeft | Qt::AlignBottom);
        *row.ppButton = pButton;
    }
    m_pBtnDisplay->setFixedSize(kZoomSize, kZoomSize);
    SetZoomFaces();
    // Stays disabled until SetSharpnessEnabled or CopyStateTo enables it; SetButtonsEnabled leaves
    // this button out.
    m_pBtnSharpness->setEnabled(false);

    SetGrabbingState(false);
    SetLiveViewState(true);
    SetSaveImgFace();
    SetRecordingState(false);
    SetRecordModeFace();
    SetSharpnessState(m_bSharpness);
    SetCrossHelperState(false);
    SetGridState(false);
    SetEditorFaces();
    SetHistogramState(false);
    SetZoomVisibility();
    SetFitToWindowState(false);
    SetSharpnessState(m_bSharpness);
    SetRGBExportFace();
    // Fills in the tips that no state setter writes, such as those of the two configurator
    // buttons, the histogram and the RGB export.
    retranslateUi();
}

void QRenderToolBar::initConnect()
{
    // The && means the second connection is tried only if the first one succeeded, and the check
    // covers both.
    YVS_CHECK(
        connect(m_pBtnGroup, QOverload<int>::of(&QButtonGroup::buttonClicked), this, &QRenderToolBar::onBtnClicked)
        && connect(m_pRecordModeWidget, &YVSRecordModeWidget::SigRecordModeChanged, this,
            &QRenderToolBar::onRecordModeClicked));
}

// Fit and actual size share one button, registered under IdFitToWindow, so IdActualSize is mapped
// to it. An id that is not in the group gives nullptr. The cast holds because initUI adds nothing
// but ZYQCustomPushButton objects to the group.
ZYQCustomPushButton* QRenderToolBar::GetButton(int nId) const
{
    return static_cast<ZYQCustomPushButton*>(m_pBtnGroup->button(nId == IdActualSize ? IdFitToWindow : nId));
}

// Returns the text as displayed, with its dashes and percent sign, for example "-100%-", not the
// bare rate.
QString QRenderToolBar::GetZoomText() const
{
    return m_pLabelZoom ? m_pLabelZoom->text() : QString();
}

// Hover and pressed always use the selected image; bOn only decides whether the normal state uses
// it as well. A button that is on therefore looks the same with and without the mouse over it.
void QRenderToolBar::SetFace(ZYQCustomPushButton* pButton, const QString& strPlain, const QString& strSel,
    const QString& strDis, bool bOn, int nWidth, int nHeight)
{
    if (!pButton)
        return;
    pButton->cSetBackgroundImage(kPath + (bOn ? strSel : strPlain), ZYQCustom::StatusNormal);
    pButton->cSetBackgroundImage(kPath + strSel, ZYQCustom::StatusHover);
    pButton->cSetBackgroundImage(kPath + strSel, ZYQCustom::StatusPressed);
    pButton->cSetBackgroundImage(kPath + strDis, ZYQCustom::StatusDisabled);
    // A width or height of 0 keeps the button's present size.
    if (nWidth > 0 && nHeight > 0)
        pButton->setFixedSize(nWidth, nHeight);
    pButton->update();
}

// Builds the three file names from one stem. With stem "record" in full screen they are
// "record_full.png", "record_full_sel.png" and "record_full_dis.png". It reads m_bFullScreen, so
// that flag must be current before the call.
void QRenderToolBar::SetStemFace(ZYQCustomPushButton* pButton, const QString& strStem, bool bOn, int nSize)
{
    const QString strBase = strStem + (m_bFullScreen ? QStringLiteral("_full") : QString());
    SetFace(pButton, strBase + QStringLiteral(".png"), strBase + QStringLiteral("_sel.png"),
        strBase + QStringLiteral("_dis.png"), bOn, nSize, nSize);
}

// Without a configuration object the tip is the text followed by two spaces and no key.
QString QRenderToolBar::TipWithShortcut(const QString& strText, int nAction) const
{
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    return strText + QStringLiteral("  ") + (pCfg ? pCfg->GetShortcutKeyText(nAction) : QString());
}

// Stores the flag even when the button is missing. SetFullScreen and UpdateShortCutTips later
// redraw from that flag.
void QRenderToolBar::SetGrabbingState(bool bOn)
{
    m_bGrabbing = bOn;
    if (!m_pBtnGrabbing)
        return;
    const int nSize = m_bFullScreen ? kMainFullSize : kMainSize;
    // The running state has a stem of its own instead of the selected image, hence the fixed
    // false. Grabbing in full screen gives "stop_full.png" at 50 by 50.
    SetStemFace(m_pBtnGrabbing, bOn ? QStringLiteral("stop") : QStringLiteral("render_tool_play"), false, nSize);
    m_pBtnGrabbing->setToolTip(
        TipWithShortcut(bOn ? tr("Stop Acquisition") : tr("Start Acquisition"), kActionGrabbing));
}

void QRenderToolBar::SetLiveViewState(bool bOn)
{
    m_bLiveView = bOn;
    if (!m_pBtnDisplay)
        return;
    const int nSize = m_bFullScreen ? kMainFullSize : kMainSize;
    SetStemFace(m_pBtnDisplay, bOn ? QStringLiteral("NotRender") : QStringLiteral("render"), false, nSize);
    m_pBtnDisplay->setToolTip(TipWithShortcut(bOn ? tr("Stop Live View") : tr("Start Live View"), kActionDisplay));
}

void QRenderToolBar::SetSaveImgFace()
{
    SetStemFace(m_pBtnSaveImg, QStringLiteral("capture"), false, m_bFullScreen ? kMainFullSize : kMainSize);
}

// Picks one of four texts from m_bRecordMode and m_bRecording, so both flags must be set before
// the call. The edit button's tip names the mode a switch would lead to, not the current one.
void QRenderToolBar::SetRecordTips()
{
    if (!m_pBtnRecord || !m_pBtnRecordEdit)
        return;
    QString strTip;
    if (m_bRecordMode)
        strTip = m_bRecording ? tr("Stop Recording") : tr("Start Recording");
    else
        strTip = m_bRecording ? tr("Stop Capturing") : tr("Continuous Capture");
    m_pBtnRecord->setToolTip(TipWithShortcut(strTip, kActionRecord));
    m_pBtnRecordEdit->setToolTip(m_bRecordMode ? tr("Change Capture Mode") : tr("Change Record Mode"));
}

void QRenderToolBar::SetRecordingState(bool bOn)
{
    m_bRecording = bOn;
    if (!m_pBtnRecord)
        return;
    // The stem follows the mode and the selected image follows the running state, so a running
    // capture shows "MultiCapture_sel.png" when windowed.
    SetStemFace(m_pBtnRecord, m_bRecordMode ? QStringLiteral("record") : QStringLiteral("MultiCapture"), bOn,
        m_bFullScreen ? kMainFullSize : kMainSize);
    SetRecordTips();
    // The mode cannot change while a recording or capture runs.
    if (m_pBtnRecordEdit)
        m_pBtnRecordEdit->setEnabled(!bOn);
}

void QRenderToolBar::SetRecordModeFace()
{
    const QString strBase = m_bFullScreen ? QStringLiteral("more_full") : QStringLiteral("more");
    // The drop-down arrows are narrow strips beside their main button: 16 by 26 when windowed, 13
    // by 50 in full screen, where they match the height of the main buttons.
    SetFace(m_pBtnRecordEdit, strBase + QStringLiteral(".png"), strBase + QStringLiteral("_sel.png"),
        strBase + QStringLiteral("_dis.png"), false, m_bFullScreen ? 13 : 16, m_bFullScreen ? 50 : 26);
}

void QRenderToolBar::SetEditorFaces()
{
    const QString strBase = m_bFullScreen ? QStringLiteral("more_full") : QStringLiteral("more");
    for (ZYQCustomPushButton* pButton : {m_pBtnHelperEdit, m_pBtnGridEditor})
        SetFace(pButton, strBase + QStringLiteral(".png"), strBase + QStringLiteral("_sel.png"),
            strBase + QStringLiteral("_dis.png"), false, m_bFullScreen ? 13 : 16, m_bFullScreen ? 50 : 26);
}

void QRenderToolBar::SetCrossHelperState(bool bOn)
{
    m_bCrossHelper = bOn;
    if (!m_pBtnCrossHelper)
        return;
    SetStemFace(m_pBtnCrossHelper, QStringLiteral("crossHelperLine"), bOn, m_bFullScreen ? kMainFullSize : kMainSize);
    m_pBtnCrossHelper->setToolTip(bOn ? tr("Hide Cross Line") : tr("Show Cross Line"));
}

void QRenderToolBar::SetGridState(bool bOn)
{
    m_bGrid = bOn;
    if (!m_pBtnGrid)
        return;
    // These images put the state word before the size suffix, as in "ic_grid_click_full.png",
    // which SetStemFace cannot build. The names are therefore put together here.
    const QString strFull = m_bFullScreen ? QStringLiteral("_full") : QString();
    const int nSize = m_bFullScreen ? kMainFullSize : kMainSize;
    SetFace(m_pBtnGrid, QStringLiteral("ic_grid_normal") + strFull + QStringLiteral(".png"),
        QStringLiteral("ic_grid_click") + strFull + QStringLiteral(".png"),
        QStringLiteral("ic_grid_disable") + strFull + QStringLiteral(".png"), bOn, nSize, nSize);
    m_pBtnGrid->setToolTip(bOn ? tr("Hide Grid") : tr("Show Grid"));
}

void QRenderToolBar::SetHistogramState(bool bOn)
{
    if (!m_pBtnHistogram)
        return;
    m_bHistogram = bOn;
    const QString strFull = m_bFullScreen ? QStringLiteral("_full") : QString();
    const int nSize = m_bFullScreen ? kMainFullSize : kMainSize;
    SetFace(m_pBtnHistogram, QStringLiteral("ic_histogram_normal") + strFull + QStringLiteral(".png"),
        QStringLiteral("ic_histogram_click") + strFull + QStringLiteral(".png"),
        QStringLiteral("ic_histogram_disable") + strFull + QStringLiteral(".png"), bOn, nSize, nSize);
}

void QRenderToolBar::SetSharpnessState(bool bOn)
{
    m_bSharpness = bOn;
    // Size 0 leaves the dimensions alone, so only the images follow the full screen mode.
    SetStemFace(m_pBtnSharpness, QStringLiteral("Sharpness"), bOn, 0);
}

// The same images serve both modes, and the size is left alone. The call also refreshes visibility
// from the current view state, so it is more than a repaint.
void QRenderToolBar::SetRGBExportFace()
{
    SetFace(m_pBtnRGBExport, QStringLiteral("RGBExport.png"), QStringLiteral("RGBExport_sel.png"),
        QStringLiteral("RGBExport_dis.png"), false, 0, 0);
    if (m_pBtnRGBExport) {
        m_pBtnRGBExport->setVisible(isOneWindowState(COMMONINTERFACE::GetRenderViewState()));
    }
}

// Called only from initUI, because neither images nor size of these buttons depend on full screen.
void QRenderToolBar::SetZoomFaces()
{
    SetFace(m_pBtnZoomOut, QStringLiteral("ZoomOut.png"), QStringLiteral("ZoomOut_sel.png"),
        QStringLiteral("ZoomOut_dis.png"), false, kZoomSize, kZoomSize);
    SetFace(m_pBtnZoomIn, QStringLiteral("ZoomIn.png"), QStringLiteral("ZoomIn_sel.png"),
        QStringLiteral("ZoomIn_dis.png"), false, kZoomSize, kZoomSize);
    if (m_pBtnZoomOut)
        m_pBtnZoomOut->setToolTip(TipWithShortcut(tr("Zoom Out"), kActionZoomOut));
    if (m_pBtnZoomIn)
        m_pBtnZoomIn->setToolTip(TipWithShortcut(tr("Zoom In"), kActionZoomIn));
}

// Reads the view state at the moment of the call and does not watch it, so it has to run again
// after each change of state. The fit button is handled in SetFitToWindowState.
void QRenderToolBar::SetZoomVisibility()
{
    const bool bVisible = zoomVisible();
    // The casts give the braced list a single element type, which mixed button and label pointers
    // would not.
    for (QWidget* pWidget : {static_cast<QWidget*>(m_pBtnZoomOut), static_cast<QWidget*>(m_pBtnZoomIn),
             static_cast<QWidget*>(m_pLabelZoom)})
        if (pWidget)
            pWidget->setVisible(bVisible);
}

// The face shows what the next click does, not the current scale: with bFit true the button offers
// "Fit To Window", with false "Actual Size".
void QRenderToolBar::SetFitToWindowState(bool bFit)
{
    m_bFitToWindow = bFit;
    if (!m_pBtnFitToWindow)
        return;
    const QString strStem = bFit ? QStringLiteral("FitToWindow") : QStringLiteral("ActualSize");
    SetFace(m_pBtnFitToWindow, strStem + QStringLiteral(".png"), strStem + QStringLiteral("_sel.png"),
        strStem + QStringLiteral("_dis.png"), false, kZoomSize, kZoomSize);
    m_pBtnFitToWindow->setToolTip(bFit ? TipWithShortcut(tr("Fit To Window"), kActionFitToWindow)
                                       : TipWithShortcut(tr("Actual Size"), kActionActualSize));
    m_pBtnFitToWindow->setVisible(zoomVisible());
}

void QRenderToolBar::SetZoomInfo(const QString& strZoomRate)
{
    if (m_pLabelZoom)
        m_pLabelZoom->setText(QStringLiteral("-%1%-").arg(strZoomRate));
}

// Empties the bar and adds the same button objects again in order, so ids, connections and flags
// survive. The modes differ in spacing only; faces and sizes are left to the setters that
// SetFullScreen calls next.
void QRenderToolBar::LayOut(bool bFull)
{
    m_pToolBar->cClear();
    const int s = bFull ? 8 : 5;
    if (!bFull) {
        m_pToolBar->cAddSpacing(6);
        m_pToolBar->cAddButton(m_pBtnGrabbing);
        m_pToolBar->cAddSpacing(5);
        m_pToolBar->cAddButton(m_pBtnDisplay);
        m_pToolBar->cAddSpacing(5);
        m_pToolBar->cAddButton(m_pBtnSaveImg);
        m_pToolBar->cAddSpacing(5);
        for (ZYQCustomPushButton* pButton : {m_pBtnRecord, m_pBtnRecordEdit, m_pBtnCrossHelper, m_pBtnHelperEdit,
                 m_pBtnGrid, m_pBtnGridEditor, m_pBtnHistogram})
            m_pToolBar->cAddButton(pButton);
        m_pToolBar->cAddSpacing(5);
        m_pToolBar->cAddButton(m_pBtnSharpness);
        m_pToolBar->cAddSpacing(5);
        m_pToolBar->cAddButton(m_pBtnRGBExport);
        m_pToolBar->cAddSpacing(14);
    } else {
        m_pToolBar->cAddSpacing(20);
        m_pToolBar->cAddButton(m_pBtnGrabbing);
        m_pToolBar->cAddSpacing(8);
        m_pToolBar->cAddButton(m_pBtnDisplay);
        m_pToolBar->cAddSpacing(8);
        m_pToolBar->cAddButton(m_pBtnSaveImg);
        m_pToolBar->cAddSpacing(8);
        m_pToolBar->cAddButton(m_pBtnRecord);
        m_pToolBar->cAddButton(m_pBtnRecordEdit);
        m_pToolBar->cAddSpacing(8);
        m_pToolBar->cAddButton(m_pBtnCrossHelper);
        m_pToolBar->cAddButton(m_pBtnHelperEdit);
        m_pToolBar->cAddSpacing(8);
        m_pToolBar->cAddButton(m_pBtnGrid);
        m_pToolBar->cAddButton(m_pBtnGridEditor);
        m_pToolBar->cAddSpacing(8);
        m_pToolBar->cAddButton(m_pBtnHistogram);
        m_pToolBar->cAddSpacing(8);
        m_pToolBar->cAddButton(m_pBtnSharpness);
        m_pToolBar->cAddSpacing(8);
        m_pToolBar->cAddButton(m_pBtnRGBExport);
    }
    m_pToolBar->cAddEnd();
    m_pToolBar->cAddButton(m_pBtnZoomOut);
    m_pToolBar->cAddSpacing(s);
    m_pToolBar->cAddLabel(m_pLabelZoom);
    m_pToolBar->cAddSpacing(s);
    m_pToolBar->cAddButton(m_pBtnZoomIn);
    m_pToolBar->cAddSpacing(s);
    m_pToolBar->cAddButton(m_pBtnFitToWindow);
}

void QRenderToolBar::SetFullScreen(bool bFull)
{
    // Must be stored before the setters below run, since they choose images and sizes from it.
    m_bFullScreen = bFull;
    if (!m_pToolBar)
        return;
    LayOut(bFull);
    if (!m_pRecordModeWidget)
        return;
    m_pRecordModeWidget->setFullState(bFull);
    // Passing each stored flag back to its setter changes no state; it only redraws the button for
    // the new mode.
    SetGrabbingState(m_bGrabbing);
    SetLiveViewState(m_bLiveView);
    SetSaveImgFace();
    SetHistogramState(m_bHistogram);
    SetRecordingState(m_bRecording);
    SetRecordModeFace();
    SetSharpnessState(m_bSharpness);
    SetCrossHelperState(m_bCrossHelper);
    SetGridState(m_bGrid);
    SetEditorFaces();
    SetZoomVisibility();
    SetFitToWindowState(m_bFitToWindow);
    SetRGBExportFace();
}

// Writes the flags straight into the target, without a redraw for each, and lets one SetFullScreen
// call at the end bring all faces into line.
void QRenderToolBar::CopyStateTo(QRenderToolBar* pTarget) const
{
    if (!pTarget)
        return;
    pTarget->m_bGrabbing = m_bGrabbing;
    pTarget->m_bRecordMode = m_bRecordMode;
    pTarget->m_bRecording = m_bRecording;
    pTarget->m_bSharpness = m_bSharpness;
    pTarget->m_bLiveView = m_bLiveView;
    pTarget->m_bCrossHelper = m_bCrossHelper;
    pTarget->m_bGrid = m_bGrid;
    if (m_pBtnSharpness && pTarget->m_pBtnSharpness)
        pTarget->m_pBtnSharpness->setEnabled(m_pBtnSharpness->isEnabled());
    if (m_pBtnRGBExport && pTarget->m_pBtnRGBExport)
        pTarget->m_pBtnRGBExport->setEnabled(m_pBtnRGBExport->isEnabled());
    // Uses the target's own mode, so a windowed bar can hand its state to a full screen bar
    // without changing that bar's size.
    pTarget->SetFullScreen(pTarget->m_bFullScreen);
}

// Works in two steps: five basic buttons for any bar, then the rest only where a camera task
// exists.
void QRenderToolBar::SetButtonsEnabled(bool bEnabled)
{
    // All buttons are checked up front, so either the whole update runs or nothing changes.
    for (QWidget* pButton : {m_pBtnGrabbing, m_pBtnDisplay, m_pBtnSaveImg, m_pBtnRecord, m_pBtnRecordEdit,
             m_pBtnCrossHelper, m_pBtnHelperEdit, m_pBtnGrid, m_pBtnGridEditor, m_pBtnHistogram, m_pBtnZoomIn,
             m_pBtnZoomOut, m_pBtnFitToWindow})
        if (!pButton)
            return;
    for (QWidget* pButton : {m_pBtnGrabbing, m_pBtnDisplay, m_pBtnSaveImg, m_pBtnRecord, m_pBtnRecordEdit})
        pButton->setEnabled(bEnabled);
    // A local task and id -1 both end here, with only the five buttons above changed.
    QCameraTask* pTask = cameraTask(m_nCameraID);
    if (!pTask)
        return;
    // The cross line needs an unrotated image. With bEnabled true and a rotated camera, these two
    // buttons stay disabled while the grid and zoom buttons are enabled.
    const bool bCross = bEnabled && pTask->IsNotRotated();
    m_pBtnCrossHelper->setEnabled(bCross);
    m_pBtnHelperEdit->setEnabled(bCross);
    for (QWidget* pButton : {static_cast<QWidget*>(m_pBtnGrid), static_cast<QWidget*>(m_pBtnGridEditor),
             static_cast<QWidget*>(m_pBtnHistogram), static_cast<QWidget*>(m_pBtnZoomIn),
             static_cast<QWidget*>(m_pBtnZoomOut), static_cast<QWidget*>(m_pBtnFitToWindow),
             static_cast<QWidget*>(m_pBtnRGBExport)})
        if (pButton)
            pButton->setEnabled(bEnabled);
}

// Brings the buttons into line with the task's state. Calls for another camera id are ignored, so
// a notice can be sent to several bars at once.
void QRenderToolBar::UpdateToolBarState(int lCameraID)
{
    if (lCameraID != m_nCameraID || !m_pBtnGrabbing || !m_pBtnSaveImg || !m_pBtnRecord || !m_pBtnRGBExport)
        return;
    if (m_nCameraID == -1) {
        SetButtonsEnabled(false);
        return;
    }
    if (m_nCameraID >= 0) {
        QCameraTask* pTask = cameraTask(m_nCameraID);
        if (!pTask)
            return;
        switch (pTask->GetCameraState()) {
        case QCameraTask::StateOpen: {
            // Enables everything first; the lines below then take back what needs an image. In the
            // other order this call would undo them.
            SetButtonsEnabled(true);
            SetGrabbingState(false);
            const bool bImage = pTask->HasImage();
            m_pBtnSaveImg->setEnabled(bImage);
            if (m_pBtnHistogram)
                m_pBtnHistogram->setEnabled(bImage);
            m_pBtnRGBExport->setEnabled(bImage);
            break;
        }
        case QCameraTask::StateGrabbing:
            SetButtonsEnabled(true);
            SetGrabbingState(true);
            // Has to follow SetButtonsEnabled(true), because it disables the mode button again
            // while a recording is running or armed.
            SetRecordingState(pTask->IsRecording() || pTask->IsRecordEnabled());
            break;
        default:
            break;
        }
        return;
    }
    QLocalTask* pTask = LocalTask();
    if (!pTask)
        return;
    // Live view can be switched only through a camera task, so the button has no use for a local
    // one.
    m_pBtnDisplay->hide();
    const int nPlayState = pTask->GetPlayState();
    // States 1 and 2 offer neither acquisition nor recording; state 3 shows the buttons hidden
    // here again.
    if (nPlayState == 1 || nPlayState == 2) {
        m_pBtnGrabbing->hide();
        m_pBtnRecord->hide();
        if (m_pBtnRecordEdit)
            m_pBtnRecordEdit->hide();
    } else if (nPlayState == 3) {
        SetButtonsEnabled(true);
        SetGrabbingState(false);
        m_pBtnGrabbing->show();
        m_pBtnRecord->show();
        if (m_pBtnRecordEdit)
            m_pBtnRecordEdit->show();
        // Saving and RGB export need a loaded image, so they are narrowed after SetButtonsEnabled
        // has run.
        const bool bLoaded = pTask->IsImageLoaded();
        m_pBtnSaveImg->setEnabled(bLoaded);
        m_pBtnRGBExport->setEnabled(bLoaded);
    } else if (nPlayState == 4) {
        SetButtonsEnabled(true);
        SetGrabbingState(true);
        SetRecordingState(pTask->IsRecording() || pTask->IsRecordEnabled());
    }
}

void QRenderToolBar::SetSharpnessEnabled(bool bEnabled)
{
    if (m_pBtnSharpness)
        m_pBtnSharpness->setEnabled(bEnabled);
}

void QRenderToolBar::SetCrossHelperBtnVisible(bool bVisible)
{
    if (m_pBtnCrossHelper && m_pBtnHelperEdit) {
        m_pBtnCrossHelper->setVisible(bVisible);
        m_pBtnHelperEdit->setVisible(bVisible);
    }
    // A hidden button must not stay switched on, or it would come back with the on face. This
    // resets flag and face but emits no signal.
    if (!bVisible)
        SetCrossHelperState(false);
}

void QRenderToolBar::SetGridBtnVisible(bool bVisible)
{
    if (m_pBtnGrid && m_pBtnGridEditor) {
        m_pBtnGrid->setVisible(bVisible);
        m_pBtnGridEditor->setVisible(bVisible);
    }
    if (!bVisible)
        SetGridState(false);
}

void QRenderToolBar::OnRotationChanged()
{
    QCameraTask* pTask = cameraTask(m_nCameraID);
    if (!pTask || !m_pBtnCrossHelper || !m_pBtnHelperEdit)
        return;
    const bool bNotRotated = pTask->IsNotRotated();
    m_pBtnCrossHelper->setEnabled(bNotRotated);
    m_pBtnHelperEdit->setEnabled(bNotRotated);
    // The cross line is switched off after each rotation change, even when the new position allows
    // it.
    SetCrossHelperState(false);
}

// Rewrites just the tips that contain a shortcut key, using the stored flags, and touches no
// images. It can therefore run on its own after the key settings change.
void QRenderToolBar::UpdateShortCutTips()
{
    if (!m_pBtnGrabbing || !m_pBtnDisplay || !m_pBtnSaveImg || !m_pBtnRecord)
        return;
    m_pBtnGrabbing->setToolTip(
        TipWithShortcut(m_bGrabbing ? tr("Stop Acquisition") : tr("Start Acquisition"), kActionGrabbing));
    m_pBtnDisplay->setToolTip(
        TipWithShortcut(m_bLiveView ? tr("Stop Live View") : tr("Start Live View"), kActionDisplay));
    m_pBtnSaveImg->setToolTip(TipWithShortcut(tr("Capture and Save"), kActionSaveImg));
    SetRecordTips();
    if (!m_pBtnZoomIn)
        return;
    m_pBtnZoomIn->setToolTip(TipWithShortcut(tr("Zoom In"), kActionZoomIn));
    if (!m_pBtnZoomOut)
        return;
    m_pBtnZoomOut->setToolTip(TipWithShortcut(tr("Zoom Out"), kActionZoomOut));
    if (!m_pBtnFitToWindow)
        return;
    m_pBtnFitToWindow->setToolTip(m_bFitToWindow ? TipWithShortcut(tr("Fit To Window"), kActionFitToWindow)
                                                 : TipWithShortcut(tr("Actual Size"), kActionActualSize));
}

// Sets each tip again through tr(), choosing between on and off texts by the stored flags. Any
// text added elsewhere in this class needs a line here to follow a language change.
void QRenderToolBar::retranslateUi()
{
    for (QWidget* pButton :
        {m_pBtnGrabbing, m_pBtnDisplay, m_pBtnSaveImg, m_pBtnRecord, m_pBtnRecordEdit, m_pBtnHelperEdit,
            m_pBtnGridEditor, m_pBtnHistogram, m_pBtnZoomIn, m_pBtnZoomOut, m_pBtnFitToWindow, m_pBtnSharpness})
        if (!pButton)
            return;
    UpdateShortCutTips();
    m_pBtnCrossHelper->setToolTip(m_bCrossHelper ? tr("Hide Cross Line") : tr("Show Cross Line"));
    m_pBtnHelperEdit->setToolTip(tr("Cross Line Configurator"));
    m_pBtnGrid->setToolTip(m_bGrid ? tr("Hide Grid") : tr("Show Grid"));
    m_pBtnGridEditor->setToolTip(tr("Grid Configurator"));
    m_pBtnHistogram->setToolTip(tr("Histogram"));
    m_pBtnSharpness->setToolTip(tr("Sharpness Indicator"));
    m_pBtnRGBExport->setToolTip(tr("RGB Export"));
}

QPoint QRenderToolBar::GetGridEditorPos() const
{
    // The bottom left corner of the grid button in screen coordinates, where an editor can open
    // directly below it.
    return m_pBtnGrid ? m_pBtnGrid->mapToGlobal(QPoint(0, m_pBtnGrid->height())) : QPoint();
}

QPoint QRenderToolBar::GetCrossHelperEditorPos() const
{
    if (!m_pBtnHelperEdit || !m_pBtnGrid)
        return QPoint();
    // Takes the height from the taller grid button: when windowed the point lies 34 pixels below
    // the top of the edit button, which is itself only 26 high.
    return m_pBtnHelperEdit->mapToGlobal(QPoint(0, m_pBtnGrid->height()));
}

void QRenderToolBar::MoveRecordModeWidget()
{
    if (!m_pRecordModeWidget || !m_pBtnRecord || !m_pBtnRecord->parentWidget())
        return;
    // geometry() is relative to the parent, so the parent has to do the mapping to the screen.
    // QRect::bottom() is top plus height minus 1: a 34 pixel button at top 4 gives 37.
    const QRect rc = m_pBtnRecord->geometry();
    m_pRecordModeWidget->move(m_pBtnRecord->parentWidget()->mapToGlobal(QPoint(rc.left(), rc.bottom())));
}

// Handles the mode popup and live view here, flips the flag for fit and sharpness before
// signalling, and passes other ids on unchanged. Without the record mode widget no click is
// handled.
void QRenderToolBar::onBtnClicked(int nIndex)
{
    if (!m_pRecordModeWidget)
        return;
    switch (nIndex) {
    case IdRecordEdit: {
        // Stays -1 only for a bar with id -1, whose popup then opens without a mode taken from a
        // task.
        int nMode = -1;
        if (m_nCameraID >= 0) {
            QCameraTask* pTask = cameraTask(m_nCameraID);
            if (!pTask)
                return;
            nMode = pTask->GetRecordMode();
        } else if (m_nCameraID < -1) {
            QLocalTask* pTask = LocalTask();
            if (!pTask)
                return;
            nMode = pTask->GetRecordMode();
        }
        m_pRecordModeWidget->setMode(nMode);
        MoveRecordModeWidget();
        m_pRecordModeWidget->setFixedSize(m_pRecordModeWidget->sizeHint());
        m_pRecordModeWidget->cPopup();
        return;
    }
    case IdDisplay: {
        QCameraTask* pTask = cameraTask(m_nCameraID);
        if (!pTask)
            return;
        pTask->ChangeLiveView();
        // Asks the task for the result instead of assuming that the switch worked, so button and
        // signal report the real state.
        const bool bOn = pTask->IsLiveViewOn();
        SetLiveViewState(bOn);
        emit SigLiveViewChanged(bOn);
        return;
    }
    case IdFitToWindow:
        // The flag flips before the signal, so the emitted id is the action the button was
        // showing. From false, with "Actual Size" on display, it becomes true and IdActualSize
        // goes out. The face itself changes only when SetFitToWindowState is called.
        m_bFitToWindow = !m_bFitToWindow;
        emit SigToolBarBtnClicked(m_bFitToWindow ? IdActualSize : IdFitToWindow);
        return;
    case IdSharpness:
        // Updated before the signal, so a directly connected slot already sees the new state.
        SetSharpnessState(!m_bSharpness);
        emit SigToolBarBtnClicked(IdSharpness);
        return;
    default:
        // Faces stay as they are here; they change when a state setter is called, for example
        // through UpdateToolBarState.
        emit SigToolBarBtnClicked(nIndex);
        return;
    }
}

// Flips the mode on each signal without asking the widget which one was chosen, then writes it to
// whichever task the id selects. With neither task, only the bar changes.
void QRenderToolBar::onRecordModeClicked()
{
    m_bRecordMode = !m_bRecordMode;
    // Passes the unchanged running flag to redraw image and tip for the new mode.
    SetRecordingState(m_bRecording);
    // The task's numbering runs opposite to the flag: record mode is 0, capture mode is 1.
    const int nMode = m_bRecordMode ? 0 : 1;
    if (QCameraTask* pTask = cameraTask(m_nCameraID))
        pTask->SetRecordMode(nMode);
    else if (QLocalTask* pTask = LocalTask())
        pTask->SetRecordMode(nMode);
}

bool QRenderToolBar::event(QEvent* event)
{
    const bool bResult = QWidget::event(event);
    // The popup is a window of its own and must not stay on screen once the bar is hidden.
    if (event->type() == QEvent::Hide && m_pRecordModeWidget)
        m_pRecordModeWidget->hide();
    return bResult;
}

void QRenderToolBar::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && isFullScreenState(COMMONINTERFACE::GetRenderViewState()))
        emit SigToolBarBtnClicked(IdLeaveFullScreen);
    // Accepting every key, handled or not, keeps it from travelling on to the parent widget.
    event->accept();
}

void QRenderToolBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Qt sends this event when a translator is installed or removed; tips already set do not
    // translate themselves.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
