/*
 * Lets the user white balance one captured camera frame and hand the three channel ratios back to
 * the caller. setBalanceRatios supplies the ratio array and the camera and must come before a
 * capture can succeed. captureFrame converts a Bayer frame to RGB8 and shows it on the left,
 * awb_gain proposes ratios in the spin boxes, and awb_correct applies the boxes to a copy shown on
 * the right. Both pictures are kept as image bytes followed by their frame record, with
 * m_nImageLength marking the border. Two overlay windows above the views carry the texts and the
 * prompt.
 */
#include "YVSAWBWidget.h"

#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QDataProcessManager.h"
#include "QFunction.h"
#include "QLocalCfg.h"
#include "QPreviewWidget.h"
#include "QRenderManager.h"
#include "YVSInterface.h"
#include "YVSLog.h"
#include "ZYQCustom.h"
#include "ZYQCustomCheckBox.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomLineWidget.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomSpinBox.h"
#include "ZYQCustomTitleBar.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QRegion>
#include <QWheelEvent>

#include <algorithm>
#include <cstring>

namespace {

// Space kept behind the image bytes of each frame buffer for its YV_FRAME_OUT_INFO record.
const int kInfoBytes = 256;
// The media library's RGB8 and the GenICam code of RGB8.
const int kMediaRGB8 = 27;
const unsigned kPixelRGB8 = 0x02180014;
// The id of a view that shows no camera.
const int kToolView = -999;

// Gives null when the registry, the entry or its task is absent, so callers have to test the
// result.
QCameraTask* taskOf(int nCameraID)
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    QCameraBasicTask* pEntry = pRegistry ? pRegistry->FindCameraTask(nCameraID) : nullptr;
    return pEntry ? pEntry->GetCameraTask() : nullptr;
}

// The GR, RG, GB and BG patterns in 8, 10 and 12 bits, unpacked and packed.
bool isBayer(unsigned nFormat)
{
    return (nFormat >= 0x01080008 && nFormat <= 0x0108000B) || (nFormat >= 0x0110000C && nFormat <= 0x01100013)
        || (nFormat >= 0x010C0026 && nFormat <= 0x010C002D);
}

// Copies the record out instead of casting the address, since an image length need not be a
// multiple of the record's alignment. A buffer that is too short yields a zeroed record, whose
// width and height of 0 make grayWorldGains return zeros.
YV_FRAME_OUT_INFO infoAfter(const QByteArray& buffer, int nImageLength)
{
    YV_FRAME_OUT_INFO info{};
    if (buffer.size() >= nImageLength + kInfoBytes)
        std::memcpy(&info, buffer.constData() + nImageLength, sizeof(info));
    return info;
}

ZYQCustomLabel* label(QWidget* parent, int nFontSize, const char* pszColour, bool bBold = false)
{
    auto* pLabel = new ZYQCustomLabel(parent);
    pLabel->cSetFontSize(nFontSize);
    pLabel->cSetFontColor(pszColour);
    pLabel->cSetFontBold(bBold);
    return pLabel;
}

} // namespace

YVSAWBWidget::YVSAWBWidget(QWidget* parent)
    : ZYQCustomMainWindow(parent)
{
    // Closing the window deletes it, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    // Builds the widgets first, because the calls and connections below use them without a null
    // test.
    initUI();
    setButtonsEnabled(true);
    retranslateUI();
    for (int nTag : {BtnCapture, BtnClose, BtnRegion, BtnWhole, BtnRestore, BtnOptimize, BtnApply, BtnCancel}) {
        if (!connect(m_pButtons[nTag], &QPushButton::clicked, this, &YVSAWBWidget::onButtonClicked)) {
            YVS_LOG_CRITICAL(QStringLiteral("YVSAWBWidget: connecting button %1 failed.").arg(nTag));
            break;
        }
    }
    if (!connect(m_pBefore, &QPreviewWidget::SigHistogramROIChanged, this, &YVSAWBWidget::onROIChanged))
        YVS_LOG_CRITICAL(QStringLiteral("YVSAWBWidget: connecting the region failed."));
    if (QFunction* pHub = QFunction::GetInstance()) {
        // Once the camera's task is gone, the id of -1 makes captureFrame refuse; a picture
        // already captured can still be corrected. With this widget as context, the connection
        // ends when the widget does.
        connect(pHub, &QFunction::SigTaskDestroyed, this, [this](long lCameraID) {
            if (lCameraID == m_nCameraID)
                m_nCameraID = -1;
        });
    }
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    // Without a configuration object the prompt is shown.
    m_pPrompt->setVisible(!(pCfg && pCfg->GetIgnoreNotice()));
    // Stays off until captureFrame succeeds, as there is no picture to correct before that.
    m_pButtons[BtnOptimize]->setEnabled(false);
    for (QWidget* pOverlay : {m_pBeforeOverlay, m_pAfterOverlay})
        pOverlay->installEventFilter(this);
}

YVSAWBWidget::~YVSAWBWidget()
{
    releaseResources();
}

// Resets each pointer it frees, so a second call finds nothing left to free. The emptied buffers
// make awb_gain and awb_correct return at once, and the id of -1 stops captures.
void YVSAWBWidget::releaseResources()
{
    if (m_pMedia) {
        m_pMedia->DestroyHandle();
        delete m_pMedia;
        m_pMedia = nullptr;
    }
    for (QRenderManager** ppManager : {&m_pBeforeRender, &m_pAfterRender}) {
        if (*ppManager) {
            (*ppManager)->StopRender();
            delete *ppManager;
            *ppManager = nullptr;
        }
    }
    // The views are child widgets that outlive the render managers here, so they must not keep
    // pointers to them.
    for (QPreviewWidget* pView : {m_pBefore, m_pAfter})
        if (pView)
            pView->SetRenderManager(nullptr);
    m_captured.clear();
    m_corrected.clear();
    m_nCameraID = -1;
}

QWidget* YVSAWBWidget::buildOverlay(bool bBefore)
{
    // A tool window floats above its parent and is destroyed with it, but being top-level it does
    // not move along; moveOverlays has to place it.
    auto* pOverlay = new QWidget(this, Qt::Tool | Qt::FramelessWindowHint);
    pOverlay->setAttribute(Qt::WA_TranslucentBackground);
    // Keeps the overlay from taking the focus away from the main window when it appears.
    pOverlay->setAttribute(Qt::WA_ShowWithoutActivating);
    // The same size as a view in initUI; the two must change together.
    pOverlay->setFixedSize(460, 380);
    auto* pLayout = new QVBoxLayout(pOverlay);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    auto* pBadge = label(pOverlay, 18, "#FFFFFF", true);
    pBadge->setFixedSize(50, 50);
    pBadge->setAlignment(Qt::AlignCenter);
    pBadge->setStyleSheet(pBadge->styleSheet() + QStringLiteral("background-color:#4C000000;"));
    pLayout->addWidget(pBadge, 0, Qt::AlignRight | Qt::AlignTop);
    auto* pReadOut = label(pOverlay, 12, "#FFFFFF");
    pReadOut->setFixedSize(176, 22);
    pReadOut->setAlignment(Qt::AlignCenter);
    pReadOut->setStyleSheet(pReadOut->styleSheet() + QStringLiteral("background-color:#4C000000;"));
    // Only the left overlay holds the prompt, and with it the Close button, which therefore does
    // not exist until this branch has run.
    if (bBefore) {
        m_pBeforeBadge = pBadge;
        m_pBeforeReadOut = pReadOut;
        m_pPrompt = new QWidget(pOverlay);
        m_pPrompt->setObjectName(QStringLiteral("AWBPrompt"));
        m_pPrompt->setFixedHeight(210);
        m_pPrompt->setAttribute(Qt::WA_StyledBackground);
        m_pPrompt->setStyleSheet(QStringLiteral("QWidget#AWBPrompt{background-color:#64000000;}"));
        auto* pPromptLayout = new QVBoxLayout(m_pPrompt);
        pPromptLayout->setContentsMargins(55, 38, 55, 28);
        m_pPromptTitle = label(m_pPrompt, 16, "#FFFFFF", true);
        m_pTip = label(m_pPrompt, YVSInterface::language() == QLatin1String("ENG") ? 13 : 14, "#FFFFFF");
        m_pTip->setWordWrap(true);
        // 350 pixels is the room left by the layout: 460 for the overlay less the margins of 55 on
        // either side.
        m_pTip->setFixedSize(400 - 50, 55);
        m_pNeverShow = new ZYQCustomCheckBox(m_pPrompt);
        m_pNeverShow->setStyleSheet(QStringLiteral("QCheckBox{color:#FFFFFF;font-size:13px;}"));
        m_pButtons[BtnClose] = new ZYQCustomPushButton(m_pPrompt);
        m_pButtons[BtnClose]->setMinimumSize(74, 24);
        auto* pRow = new QHBoxLayout;
        pRow->addWidget(m_pNeverShow);
        pRow->addStretch();
        pRow->addWidget(m_pButtons[BtnClose]);
        pPromptLayout->addWidget(m_pPromptTitle);
        pPromptLayout->addWidget(m_pTip);
        pPromptLayout->addStretch();
        pPromptLayout->addLayout(pRow);
        pLayout->addWidget(m_pPrompt);
    } else {
        m_pAfterBadge = pBadge;
        m_pAfterReadOut = pReadOut;
    }
    // Pushes the read-out down to the bottom edge.
    pLayout->addStretch();
    pLayout->addWidget(pReadOut, 0, Qt::AlignRight | Qt::AlignBottom);
    return pOverlay;
}

void YVSAWBWidget::initUI()
{
    setFixedSize(948, 560);
    cEnableDefualtShadow();
    auto* pCentral = new QWidget(this);
    pCentral->setObjectName(QStringLiteral("AWBCentral"));
    pCentral->setAttribute(Qt::WA_StyledBackground);
    pCentral->setStyleSheet(QStringLiteral("QWidget#AWBCentral{background-color:#F2F3F5;}"));
    auto* pLayout = new QVBoxLayout(pCentral);
    pLayout->setContentsMargins(12, 12, 12, 0);
    pLayout->setSpacing(0);

    auto* pViews = new QHBoxLayout;
    pViews->setSpacing(2);
    m_pBefore = new QPreviewWidget(kToolView, pCentral);
    m_pAfter = new QPreviewWidget(kToolView, pCentral);
    for (QPreviewWidget* pView : {m_pBefore, m_pAfter}) {
        pView->setFixedSize(460, 380);
        pViews->addWidget(pView);
    }
    // The views and their gap take 460 + 2 + 460 = 922 pixels; the stretch takes what is left, so
    // they stay at the left, where moveOverlays expects them.
    pViews->addStretch();
    pLayout->addLayout(pViews);
    pLayout->addSpacing(31);

    auto* pRow = new QHBoxLayout;
    pRow->setSpacing(8);
    const auto rowButton = [pCentral](int nTag) {
        auto* pButton = new ZYQCustomPushButton(pCentral);
        pButton->setFixedSize(84, 26);
        pButton->setStyleSheet(QStringLiteral("QPushButton{font-size:13px;color:#333333;border:1px solid #D0DF00;"
                                              "background-color:#F2F3F5;}"
                                              "QPushButton:hover,QPushButton:pressed{background-color:#D0DF00;}"
                                              "QPushButton:disabled{color:#666666;border-color:#BFBFBF;}"));
        // onButtonClicked reads this tag back to tell the buttons apart; a button without a number
        // is ignored there.
        pButton->cSetUserData(QString::number(nTag));
        return pButton;
    };
    m_pButtons[BtnRestore] = rowButton(BtnRestore);
    m_pButtons[BtnCapture] = rowButton(BtnCapture);
    m_pButtons[BtnOptimize] = rowButton(BtnOptimize);
    m_pStatus = new ZYQCustomPushButton(pCentral);
    m_pStatus->setFixedSize(17, 17);
    m_pStatus->cSetBackgroundImage(QStringLiteral(":/YVS/btn/state.png"), ZYQCustom::StatusNormal);
    m_pStatus->cSetBackgroundImage(QStringLiteral(":/YVS/btn/state_hov.png"), ZYQCustom::StatusHover);
    m_pStatus->cSetBackgroundImage(QStringLiteral(":/YVS/btn/state_hov.png"), ZYQCustom::StatusPressed);
    auto* pLine = new ZYQCustomLineWidget(0, pCentral);
    pLine->cSetBackgroundColor("#BFBFBF");
    pLine->setFixedSize(1, 32);
    m_pLabelROI = label(pCentral, 14, "#666666");
    for (int nTag : {BtnRegion, BtnWhole}) {
        m_pButtons[nTag] = new ZYQCustomPushButton(pCentral);
        m_pButtons[nTag]->setFixedSize(32, 32);
        m_pButtons[nTag]->cSetUserData(QString::number(nTag));
    }
    // Needs the region button made in the loop above.
    setRegionButtonImages(false);
    const QString strWhole = QStringLiteral(":/YVS/btn/ROI_full-screen_normal.png");
    const QString strWholeClick = QStringLiteral(":/YVS/btn/ROI_full-screen_click.png");
    m_pButtons[BtnWhole]->cSetBackgroundImage(strWhole, ZYQCustom::StatusNormal);
    m_pButtons[BtnWhole]->cSetBackgroundImage(strWholeClick, ZYQCustom::StatusHover);
    m_pButtons[BtnWhole]->cSetBackgroundImage(strWholeClick, ZYQCustom::StatusPressed);
    m_pLabelRecommended = label(pCentral, 14, "#666666");
    pRow->addWidget(m_pButtons[BtnRestore]);
    pRow->addWidget(m_pButtons[BtnCapture]);
    pRow->addWidget(m_pStatus);
    pRow->addWidget(pLine);
    pRow->addWidget(m_pLabelROI);
    pRow->addWidget(m_pButtons[BtnRegion]);
    pRow->addWidget(m_pButtons[BtnWhole]);
    pRow->addStretch();
    pRow->addWidget(m_pLabelRecommended);
    const char* const names[3] = {"R", "G", "B"};
    for (int i = 0; i < 3; ++i) {
        auto* pName = label(pCentral, 14, "#666666");
        pName->setText(QString::fromLatin1(names[i]));
        pRow->addWidget(pName);
        m_pSpinBoxes[i] = new ZYQCustomSpinBox(pCentral);
        m_pSpinBoxes[i]->setFixedSize(70, 32);
        pRow->addWidget(m_pSpinBoxes[i]);
    }
    pRow->addWidget(m_pButtons[BtnOptimize]);
    pLayout->addLayout(pRow);
    pLayout->addSpacing(9);
    m_pHint = label(pCentral, 12, "#666666");
    m_pHint->setWordWrap(true);
    pLayout->addWidget(m_pHint);
    pLayout->addStretch();

    auto* pBar = new QWidget(pCentral);
    pBar->setObjectName(QStringLiteral("AWBBar"));
    pBar->setAttribute(Qt::WA_StyledBackground);
    pBar->setFixedHeight(34);
    pBar->setStyleSheet(QStringLiteral("QWidget#AWBBar{background-color:%1;border-top:1px solid %2}")
                            .arg(QStringLiteral("#E4E5E7"), QStringLiteral("#C8C4C1")));
    auto* pBarLayout = new QHBoxLayout(pBar);
    pBarLayout->setContentsMargins(0, 0, 12, 0);
    pBarLayout->addStretch();
    for (int nTag : {BtnApply, BtnCancel}) {
        m_pButtons[nTag] = new ZYQCustomPushButton(pBar);
        m_pButtons[nTag]->cSetUserData(QString::number(nTag));
        m_pButtons[nTag]->setMinimumSize(74, 24);
        pBarLayout->addWidget(m_pButtons[nTag]);
    }
    pLayout->addWidget(pBar);
    m_pButtons[BtnClose] = nullptr;
    m_pBeforeOverlay = buildOverlay(true);
    m_pAfterOverlay = buildOverlay(false);
    // Has to follow buildOverlay(true), which creates the Close button.
    m_pButtons[BtnClose]->cSetUserData(QString::number(BtnClose));
    cSetCentralWidget(pCentral);
}

// Changes the look only; the mode itself is m_bWholeImage. While region mode is on, the clicked
// picture also serves as the normal one, so the button looks held down.
void YVSAWBWidget::setRegionButtonImages(bool bPressed)
{
    const QString strNormal = QStringLiteral(":/YVS/btn/ROI_retangle_normal.png");
    const QString strClick = QStringLiteral(":/YVS/btn/ROI_retangle_click.png");
    ZYQCustomPushButton* pButton = m_pButtons[BtnRegion];
    pButton->cSetBackgroundImage(bPressed ? strClick : strNormal, ZYQCustom::StatusNormal);
    pButton->cSetBackgroundImage(strClick, ZYQCustom::StatusHover);
    pButton->cSetBackgroundImage(strClick, ZYQCustom::StatusPressed);
}

// Channels are 0 for R, 1 for G and 2 for B; another index gives null.
ZYQCustomSpinBox* YVSAWBWidget::ratioBox(int nChannel) const
{
    return nChannel >= 0 && nChannel < 3 ? m_pSpinBoxes[nChannel] : nullptr;
}

// Gives null for a tag outside 0 to 7.
ZYQCustomPushButton* YVSAWBWidget::button(int nTag) const
{
    return nTag >= 0 && nTag < 8 ? m_pButtons[nTag] : nullptr;
}

QString YVSAWBWidget::beforeReadOut() const
{
    return m_pBeforeReadOut->text();
}

QString YVSAWBWidget::afterReadOut() const
{
    return m_pAfterReadOut->text();
}

// Pads each number with zeros to four digits, so 980 reads 0980 and the text keeps its width.
QString YVSAWBWidget::readOutText(int r, int g, int b) const
{
    return tr(" R:%1  G:%2  B:%3 ")
        .arg(r, 4, 10, QLatin1Char('0'))
        .arg(g, 4, 10, QLatin1Char('0'))
        .arg(b, 4, 10, QLatin1Char('0'));
}

// Keeps the pointer, not a copy: the array needs three elements and must outlive this widget,
// because Restore reads it and Apply writes it. A null array leaves everything as it was.
void YVSAWBWidget::setBalanceRatios(quint16* pRatios, int nCameraID, int nMinimum, int nMaximum)
{
    if (!pRatios)
        return;
    m_pRatios = pRatios;
    for (int i = 0; i < 3; ++i) {
        // The range goes first, since a spin box clamps a new value to the range it has at that
        // moment.
        m_pSpinBoxes[i]->setRange(nMinimum, nMaximum);
        m_pSpinBoxes[i]->setValue(pRatios[i]);
    }
    // Set before captureFrame below, which looks up the camera by this id.
    m_nCameraID = nCameraID;
    // 1024 stands for a factor of one, so the left picture is labelled as uncorrected.
    m_pBeforeReadOut->setText(readOutText(1024, 1024, 1024));
    // A successful capture also replaces the values just set with the proposed ones; Restore
    // brings the caller's back.
    m_pButtons[BtnOptimize]->setEnabled(captureFrame());
}

// Optimize is left out because it depends on a successful capture, not on this switch.
void YVSAWBWidget::setButtonsEnabled(bool bEnabled)
{
    for (int nTag : {BtnCapture, BtnWhole, BtnApply, BtnRegion, BtnRestore})
        m_pButtons[nTag]->setEnabled(bEnabled);
    m_pHint->setVisible(bEnabled);
}

// Returns true once a new frame is stored and shown and the spin boxes hold its gains. The checks
// and the conversion work on local buffers, so a failure there leaves the earlier picture in
// m_captured.
bool YVSAWBWidget::captureFrame()
{
    if (!m_pRatios || m_nCameraID < 0)
        return false;
    QCameraTask* pTask = taskOf(m_nCameraID);
    YV_FRAME_OUT_INFO stInfo{};
    if (!pTask || !pTask->GetFrameSpecInfo(&stInfo))
        return false;
    // Made at the first capture and reused for later ones; releaseResources frees it.
    if (!m_pMedia) {
        m_pMedia = new QDataProcessManager(m_nCameraID);
        m_pMedia->CreateHandle();
    }
    // Frames in other formats are refused, which leaves Optimize disabled.
    if (!isBayer(stInfo.enPixelType) || stInfo.nFrameLen == 0)
        return false;
    const int nImage = QDataProcessManager::GetPixelSize(kMediaRGB8, stInfo.nWidth, stInfo.nHeight);
    if (nImage <= 0)
        return false;
    QByteArray frame(int(stInfo.nFrameLen) + kInfoBytes, '\0');
    if (!pTask->GetCurrentFrameData(reinterpret_cast<unsigned char*>(frame.data()), unsigned(frame.size())))
        return false;
    // The copy's own record: the frame may have changed since the query.
    const YV_FRAME_OUT_INFO stFrame = infoAfter(frame, int(stInfo.nFrameLen));
    // The buffer and the RGB size were computed from the first query. If the frame has since
    // changed its length, width or height, those sizes no longer fit and the capture is given up.
    if (stFrame.nFrameLen != stInfo.nFrameLen || stFrame.nWidth != stInfo.nWidth || stFrame.nHeight != stInfo.nHeight
        || !isBayer(stFrame.enPixelType))
        return false;
    QByteArray rgb(nImage + kInfoBytes, '\0');
    YV_MP_CONVERT_PARAM param{};
    param.nWidth = stFrame.nWidth;
    param.nHeight = stFrame.nHeight;
    param.nSrcPixelType = uint32_t(QDataProcessManager::GetRecordPixelType(stFrame.enPixelType));
    param.pSrcData = reinterpret_cast<const uint8_t*>(frame.constData());
    param.nSrcDataLen = stFrame.nFrameLen;
    param.nDstPixelType = kMediaRGB8;
    param.pDstBuffer = reinterpret_cast<uint8_t*>(rgb.data());
    // Only the image part is offered to the converter, so the space behind it stays free for the
    // record.
    param.nDstBufferSize = uint32_t(nImage);
    if (m_pMedia->ConvertPixelType(&param) != 0)
        return false;
    YV_FRAME_OUT_INFO stRgb = stFrame;
    stRgb.enPixelType = kPixelRGB8;
    stRgb.nFrameLen = uint32_t(nImage);
    // The order matters: the whole 256-byte tail is copied first, then its front is overwritten
    // with the record for the RGB picture. The other way round, the Bayer type and length would
    // come back.
    std::memcpy(rgb.data() + nImage, frame.constData() + stFrame.nFrameLen, kInfoBytes);
    std::memcpy(rgb.data() + nImage, &stRgb, sizeof(stRgb));
    m_captured = rgb;
    // Belongs with m_captured: infoAfter finds the record at this offset, so the two must change
    // together.
    m_nImageLength = nImage;
    if (!showFrame(m_pBefore, m_pBeforeRender, m_captured))
        return false;
    // Uses the mode and region in force, so a new capture in region mode is measured in the old
    // rectangle.
    awb_gain();
    return true;
}

// The manager is passed by reference, so the one created at the first call lands in the caller's
// member, where releaseResources finds it.
bool YVSAWBWidget::showFrame(QPreviewWidget* pView, QRenderManager*& pManager, const QByteArray& frame)
{
    const YV_FRAME_OUT_INFO stInfo = infoAfter(frame, m_nImageLength);
    const QSize size(stInfo.nWidth, stInfo.nHeight);
    if (!pManager) {
        pManager = new QRenderManager(kToolView);
        pView->SetRenderManager(pManager);
        pManager->SetDisplayWnd(pView->GetPreviewWinId());
        pView->SetDisplayUpdatesEnabled(false);
    }
    // The size last set up is kept as a property on the view. Before the first frame it is unset
    // and reads as an invalid size, so the renderer is initialised then and afterwards only when
    // the size changes.
    if (pView->property("awbFrameSize").toSize() != size) {
        QLocalCfg* pCfg = QLocalCfg::GetInstance();
        // Rendering is stopped around the new setup and started again once the view knows the
        // frame size.
        pManager->StopRender();
        pManager->InitRender(int(kPixelRGB8), stInfo.nWidth, stInfo.nHeight, unsigned(m_nImageLength),
            pCfg ? pCfg->GetRenderEngine() : 1, true);
        pView->SetFrameSize(stInfo.nWidth, stInfo.nHeight);
        pManager->StartRender();
        pView->setProperty("awbFrameSize", size);
    }
    // The length passed covers the record behind the image as well.
    pManager->InputFrameData(reinterpret_cast<const unsigned char*>(frame.constData()), unsigned(frame.size()));
    return true;
}

// Assumes the average colour is gray and scales each channel to the common mean, with 1024 as
// factor one. Sums of 100, 200 and 150 have the mean 150 and give 1536, 768 and 1024; fractions
// are cut off. Pixels must be three bytes in R, G, B order without padding between rows.
void YVSAWBWidget::grayWorldGains(
    const uchar* pRgb, int nWidth, int nHeight, const QRect& region, bool bWholeImage, int gains[3])
{
    gains[0] = gains[1] = gains[2] = 0;
    if (!pRgb || nWidth <= 0 || nHeight <= 0)
        return;
    const QRect image(0, 0, nWidth, nHeight);
    // A rectangle dragged to the left or upwards has a negative size, so it is normalised before
    // being clipped to the picture.
    const QRect area = bWholeImage ? image : region.normalized().intersected(image);
    double sums[3] = {0.0, 0.0, 0.0};
    // QRect's bottom and right belong to the area, hence the <= in both loops. An empty area adds
    // nothing, and its gains stay 0.
    for (int y = area.top(); y <= area.bottom() && !area.isEmpty(); ++y) {
        // The 64-bit product keeps the offset from overflowing. In a picture 100 pixels wide, row
        // 2 and column 5 start at (2 * 100 + 5) * 3 = 615.
        const uchar* pPixel = pRgb + (qint64(y) * nWidth + area.left()) * 3;
        for (int x = area.left(); x <= area.right(); ++x, pPixel += 3) {
            sums[0] += pPixel[0];
            sums[1] += pPixel[1];
            sums[2] += pPixel[2];
        }
    }
    const double mean = (sums[0] + sums[1] + sums[2]) / 3.0;
    // A channel that sums to zero gets the gain 0 instead of a division by zero.
    for (int c = 0; c < 3; ++c)
        gains[c] = sums[c] > 0.0 ? int(mean / sums[c] * 1024.0) : 0;
}

// Only proposes: the gains go into the spin boxes, which clamp them to the range from
// setBalanceRatios, and the right picture stays until awb_correct runs.
void YVSAWBWidget::awb_gain()
{
    if (m_captured.isEmpty() || !m_pSpinBoxes[0])
        return;
    const YV_FRAME_OUT_INFO stInfo = infoAfter(m_captured, m_nImageLength);
    int gains[3] = {0, 0, 0};
    grayWorldGains(reinterpret_cast<const uchar*>(m_captured.constData()), stInfo.nWidth, stInfo.nHeight, m_region,
        m_bWholeImage, gains);
    for (int c = 0; c < 3; ++c)
        m_pSpinBoxes[c]->setValue(gains[c]);
}

void YVSAWBWidget::awb_correct()
{
    if (m_captured.isEmpty() || !m_pSpinBoxes[0])
        return;
    // Starts from the captured picture each time, so repeated clicks do not multiply the ratios.
    // The bytes are shared until data() below detaches the copy, which leaves m_captured
    // unchanged.
    m_corrected = m_captured;
    int ratios[3];
    for (int c = 0; c < 3; ++c)
        ratios[c] = m_pSpinBoxes[c]->value();
    auto* pBytes = reinterpret_cast<uchar*>(m_corrected.data());
    // Stops within the image bytes, so the record behind them is not scaled.
    for (int i = 0; i + 2 < m_nImageLength; i += 3) {
        // With ratio 1536 a value of 100 becomes 150, while 200 would become 300 and is held at
        // 255 instead of wrapping round.
        for (int c = 0; c < 3; ++c)
            pBytes[i + c] = uchar(std::min<qint64>(255, qint64(pBytes[i + c]) * ratios[c] / 1024));
    }
    showFrame(m_pAfter, m_pAfterRender, m_corrected);
    // Shows the ratios this picture was made with, even if the boxes are changed afterwards.
    m_pAfterReadOut->setText(readOutText(ratios[0], ratios[1], ratios[2]));
}

void YVSAWBWidget::onButtonClicked()
{
    auto* pButton = qobject_cast<ZYQCustomPushButton*>(sender());
    if (!pButton)
        return;
    bool bOk = false;
    const int nTag = pButton->cUserData().toInt(&bOk);
    if (!bOk)
        return;
    switch (nTag) {
    case BtnClose: {
        m_pPrompt->hide();
        // Runs after the prompt is hidden, so the mask no longer includes it and the view beneath
        // shows.
        maskOverlays();
        setButtonsEnabled(true);
        if (m_pNeverShow->isChecked()) {
            QLocalCfg* pCfg = QLocalCfg::GetInstance();
            if (!pCfg)
                return;
            // The constructor reads this setting and then leaves the prompt hidden.
            pCfg->SetIgnoreNotice(true);
        }
        m_pButtons[BtnOptimize]->setEnabled(captureFrame());
        break;
    }
    case BtnCapture:
        m_pButtons[BtnOptimize]->setEnabled(captureFrame());
        break;
    case BtnRegion:
        // An enabled Optimize button stands for a captured picture here; without one there is
        // nothing to mark a region in. Region mode is left through the whole-image button, not by
        // a second click.
        if (!m_bWholeImage || !m_pButtons[BtnOptimize]->isEnabled())
            return;
        m_pBefore->onHistogramROIVisibleChange(true);
        setRegionButtonImages(true);
        m_bWholeImage = false;
        // A rectangle from an earlier use of region mode is measured again at once. With none yet,
        // the boxes keep their values until onROIChanged delivers one.
        if (!m_region.isNull())
            awb_gain();
        break;
    case BtnWhole:
        // The gains already belong to the whole image, so values typed by the user are not
        // overwritten.
        if (m_bWholeImage)
            return;
        m_pBefore->onHistogramROIVisibleChange(false);
        setRegionButtonImages(false);
        m_bWholeImage = true;
        awb_gain();
        break;
    case BtnApply:
        // The array is filled before accept, and Cancel leaves it alone. The cast keeps 16 bits,
        // so the maximum given to setBalanceRatios must not exceed 65535.
        if (m_pRatios) {
            for (int i = 0; i < 3; ++i)
                m_pRatios[i] = static_cast<quint16>(m_pSpinBoxes[i]->value());
        }
        accept();
        break;
    case BtnCancel:
        reject();
        break;
    case BtnOptimize:
        awb_correct();
        break;
    case BtnRestore:
        // Only Apply writes the array, so it still holds the values the caller passed in. The
        // right picture is not redone.
        if (m_pRatios) {
            for (int i = 0; i < 3; ++i)
                m_pSpinBoxes[i]->setValue(m_pRatios[i]);
        }
        break;
    default:
        break;
    }
}

// The rectangle is used as image pixels. Changes reported in whole-image mode are dropped, and the
// last accepted rectangle is kept for the next switch to region mode.
void YVSAWBWidget::onROIChanged(QRect stRect)
{
    if (m_bWholeImage)
        return;
    m_region = stRect;
    awb_gain();
}

void YVSAWBWidget::moveOverlays()
{
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    // These fixed offsets match the fixed layout of initUI; a change to its margins or view sizes
    // has to be repeated here.
    m_pBeforeOverlay->move(origin + QPoint(14, 45));
    m_pAfterOverlay->move(origin + QPoint(475, 45));
    m_pBefore->UpdateDrawRectArea();
}

void YVSAWBWidget::moveEvent(QMoveEvent* event)
{
    ZYQCustomMainWindow::moveEvent(event);
    moveOverlays();
}

void YVSAWBWidget::showEvent(QShowEvent* event)
{
    ZYQCustomMainWindow::showEvent(event);
    // Placed before they are shown, so they do not appear elsewhere first.
    moveOverlays();
    m_pBeforeOverlay->show();
    m_pAfterOverlay->show();
    maskOverlays();
}

// Only the overlays' texts cover the views: without a compositor a translucent
// window is opaque, and the pictures and the region rectangle lie beneath.
void YVSAWBWidget::maskOverlays()
{
    for (QWidget* pOverlay : {m_pBeforeOverlay, m_pAfterOverlay}) {
        // Applies pending layout changes, for instance after the prompt was hidden; otherwise the
        // geometries below could be out of date.
        if (QLayout* pLayout = pOverlay->layout())
            pLayout->activate();
        QRegion region;
        // isHidden tells whether the child itself was hidden, so the test does not depend on the
        // overlay being on screen.
        for (QWidget* pChild : pOverlay->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (!pChild->isHidden())
                region += pChild->geometry();
        // An empty region would remove the mask and let the whole overlay cover the view, so a
        // single pixel is used instead.
        pOverlay->setMask(region.isEmpty() ? QRegion(0, 0, 1, 1) : region);
    }
}

// The overlays lie over the views: wheels and presses meant for the views pass through.
bool YVSAWBWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_pBeforeOverlay && watched != m_pAfterOverlay)
        return ZYQCustomMainWindow::eventFilter(watched, event);
    QPreviewWidget* pView = watched == m_pBeforeOverlay ? m_pBefore : m_pAfter;
    switch (event->type()) {
    case QEvent::Wheel: {
        auto* pWheel = static_cast<QWheelEvent*>(event);
        // The position is relative to the overlay, so it is taken through screen coordinates into
        // those of the view before zooming there.
        pView->Zoom(pView->mapFromGlobal(pWheel->globalPosition().toPoint()), pWheel->angleDelta().y());
        return true;
    }
    case QEvent::Move:
        // The overlay moves with the main window, so the view refreshes its area here; the event
        // still goes on to the base class.
        pView->UpdateDrawRectArea();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
        // In region mode the view hands presses to its region rectangle.
        if (pView != m_pBefore || m_bWholeImage)
            break;
        auto* pMouse = static_cast<QMouseEvent*>(event);
        // A new event is needed because the original carries overlay coordinates. sendEvent
        // returns after delivery, so the event can live on the stack.
        QMouseEvent forwarded(event->type(), QPointF(pView->mapFromGlobal(pMouse->globalPos())),
            QPointF(pMouse->globalPos()), pMouse->button(), pMouse->buttons(), pMouse->modifiers());
        QApplication::sendEvent(pView, &forwarded);
        return true;
    }
    default:
        break;
    }
    return ZYQCustomMainWindow::eventFilter(watched, event);
}

// Sets every translated text again, so it can run both at construction and on a language change,
// but not before initUI.
void YVSAWBWidget::retranslateUI()
{
    const QString strTitle = tr("White Balance Settings");
    setWindowTitle(strTitle);
    cTitleBar()->cSetTitleText(strTitle);
    const bool bEnglish = YVSInterface::language() == QLatin1String("ENG");
    // The badges are fixed at 50 by 50 pixels, and the English words get the smaller font there.
    for (ZYQCustomLabel* pBadge : {m_pBeforeBadge, m_pAfterBadge})
        pBadge->cSetFontSize(bEnglish ? 11 : 18);
    m_pBeforeBadge->setText(tr("Before"));
    m_pAfterBadge->setText(tr("After"));
    m_pPromptTitle->setText(tr("Prompt"));
    const QString strTip = tr("Select the white area of the origin image as ROI before optimization to improve "
                              "optimization result. If there's no white area, place a white object in front of the "
                              "camera.");
    m_pTip->setText(strTip);
    m_pHint->setText(QStringLiteral("*") + strTip);
    m_pButtons[BtnClose]->setText(tr("Close"));
    m_pNeverShow->setText(tr("Never show this again."));
    m_pButtons[BtnRestore]->setText(tr("Restore"));
    m_pButtons[BtnCapture]->setText(tr("Capture"));
    m_pLabelROI->setText(tr("ROI"));
    m_pLabelRecommended->setText(tr("Recommended Value:"));
    m_pButtons[BtnOptimize]->setText(tr("Optimize"));
    m_pButtons[BtnApply]->setText(tr("Apply"));
    m_pButtons[BtnCancel]->setText(tr("Cancel"));
    m_pStatus->setToolTip(tr("The white balance of the captured image is not optimized."));
}

void YVSAWBWidget::changeEvent(QEvent* event)
{
    // The base class sees the event first, then the texts are replaced.
    ZYQCustomMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUI();
}
