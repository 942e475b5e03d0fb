// The render view's read-outs: status bar, statistics, embedded information and
// bandwidth rows, and the options its statistics thread reads.
#include "QRenderWidget.h"

#include "CommonInterface.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QLocalCfg.h"
#include "QLocalTask.h"
#include "QPrevStatusBar.h"
#include "QPreviewWidget.h"
#include "QRenderToolBar.h"
#include "QStatusItemSelectWidget.h"
#include "QSubPrevWidget.h"
#include "YVSCrossHelperWidget.h"
#include "YVSRecordingTipWidget.h"
#include "ZYQCustomCheckBox.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// Statistics window columns.
enum CollectionColumn {
    // The values are the column indices passed to CollectionWidgetSetCellText, so their order must
    // stay that of the window's columns.
    ColName = 0,
    ColAcquisitionRate,
    ColImageNumber,
    ColBandwidth,
    ColResolution,
    ColErrors,
    ColPacketsLost,
    ColResendRequested,
    ColResent,
    ColDisplayRate
};
// Bandwidth adjust panel columns.
const int kBandwidthName = 0;
const int kBandwidthRate = 1;
const int kBandwidthLost = 3;
const int kBandwidthStatus = 4;
const int kGigEDevice = 1;
const int kLineScan = 1;
// Slack for the display-rate limit: a rate that exceeds it by no more than this is shown as
// measured.
const float kRateTolerance = 0.0001f;

// Valid-bit of each embedded item by layout: {normal, alternative}.
const unsigned int kEmbeddedBits[9][2] = {{0x1, 0x2}, {0x2, 0x4}, {0x4, 0x8}, {0x8, 0x10}, {0x10, 0x100000},
    {0x20, 0x20}, {0x40, 0x40}, {0x80, 0x80}, {0x100, 0x200000}};

// Writes the low eight bits, highest first: 5 becomes "00000101". Higher bits are dropped.
QString eightBits(int nBits)
{
    QString s;
    for (int i = 7; i >= 0; --i)
        s += QLatin1Char(((nBits >> i) & 1) ? '1' : '0');
    return s;
}

// Remote desktops do not exist on this platform.
bool isRemoteSession()
{
    return false;
}

} // namespace

// Computes weighted sums, with U and V shifted by 128 so that grey lies in the middle. Pure red
// (255, 0, 0) gives 76.245, 90.515 and 284.825, which are cut to 76 and 90 and clamped to 255.
void QRenderWidget::RgbToYuv(int r, int g, int b, unsigned int& y, unsigned int& u, unsigned int& v)
{
    const double R = r, G = g, B = b;
    const double dy = (G * 0.587 + R * 0.299) + B * 0.114;
    const double du = (B * 0.436 - (G * 0.289 + R * 0.147)) + 128;
    const double dv = ((R * 0.615 - G * 0.515) - B * 0.1) + 128;
    // The fraction is cut off before the clamp, so the result is not rounded to the nearest value.
    auto clampByte = [](double d) { return unsigned(std::min(std::max(int(d), 0), 255)); };
    y = clampByte(dy);
    u = clampByte(du);
    v = clampByte(dv);
}

// Reads the colour as it is shown on the screen, after scaling and with whatever is drawn on top,
// not the value stored in the image. On failure it returns false and leaves r, g and b untouched.
bool QRenderWidget::GrabScreenPixel(const QPoint& ptGlobal, int& r, int& g, int& b)
{
    QScreen* pScreen = QGuiApplication::screenAt(ptGlobal);
    if (!pScreen)
        pScreen = QGuiApplication::primaryScreen();
    if (!pScreen)
        return false;
    // The grab counts from the screen's own corner. On a screen that starts at x = 1920, the
    // global x 2000 becomes 80.
    const QPoint pt = ptGlobal - pScreen->geometry().topLeft();
    const QImage image = pScreen->grabWindow(0, pt.x(), pt.y(), 1, 1).toImage();
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return false;
    const QColor c = image.pixelColor(0, 0);
    r = c.red();
    g = c.green();
    b = c.blue();
    return true;
}

// Tells the item selector, the capture thread and the status bar the same scan type, so that they
// agree on it. Without a camera entry they keep what they had.
void QRenderWidget::UpdateScanTypeItems()
{
    QCameraBasicTask* pEntry = CameraEntry();
    if (!pEntry)
        return;
    const bool bLineScan = pEntry->_GetDeviceScanType() == kLineScan;
    if (m_pItemSelector) {
        m_pItemSelector->SetGigE(pEntry->GetDeviceType() == kGigEDevice);
        m_pItemSelector->SetLineScan(bLineScan);
    }
    m_pCaptureThread->SetLineScan(bLineScan);
    m_pStatusBar->SetLineScan(bLineScan);
}

// Sets the bar up for a camera or a local file and then, depending on bReset, either refills the
// readings at once or clears the texts. A camera view without a capture thread returns before
// either step.
void QRenderWidget::ResetStatusBar(bool bReset)
{
    UpdateScanTypeItems();
    if (m_pStatusBar) {
        if (m_lCameraID >= 0) {
            if (!m_pCaptureThread)
                return;
            m_pStatusBar->SetCameraMode(bReset);
            if (QLocalCfg* pCfg = QLocalCfg::GetInstance())
                m_pCaptureThread->SetStatusFlags(pCfg->GetStatusShowFlag());
        } else if (m_lCameraID < -1) {
            const int nPlayState = m_pLocalTask ? m_pLocalTask->GetPlayState() : 0;
            // A still image or single raw frame has nothing to count, so the selector drops its
            // frame-counter box in this mode.
            const bool bSingle = nPlayState == QLocalTask::PlayImage || nPlayState == QLocalTask::PlaySingleRaw;
            if (m_pItemSelector)
                m_pItemSelector->SetLocalFileMode(bSingle);
            m_pStatusBar->SetLocalFileMode(bReset, bSingle);
        }
    }
    if (bReset) {
        OnTimerUpdateFrameInfo();
        // Written after the refresh, which makes the preview update its zoom, so the dashes are
        // the last zoom text set here.
        m_pStatusBar->SetZoomText(tr("Zoom: --%"));
    } else {
        m_pStatusBar->ResetTexts();
    }
}

// Tells whether an item is both available and ticked. The tick alone isn't enough: the selector
// ticks boxes the camera lacks so that "All" can stay checked. An index outside 0 to 16 gives
// false.
bool QRenderWidget::IsStatusItemChecked(int nItem) const
{
    if (!m_pItemSelector || nItem < 0 || nItem > 16)
        return false;
    if (nItem == 0 && !m_pItemSelector->IsLineScanShown())
        return false;
    if ((nItem == 6 || nItem == 7 || nItem == 8) && !m_pItemSelector->IsGigEShown())
        return false;
    return m_pItemSelector->GetBox(nItem)->isChecked();
}

// Copies the latest capture record into the status bar, the statistics row and the bandwidth row.
// A local file gets its frame counter updated first; the rest needs a camera entry.
void QRenderWidget::OnTimerUpdateFrameInfo()
{
    if (m_pLocalTask)
        m_pStatusBar->SetFrameCount(
            unsigned(m_pLocalTask->GetCurrentFrameIndex()), unsigned(m_pLocalTask->GetTotalFrameCount()));
    QCameraBasicTask* pEntry = CameraEntry();
    if (!pEntry)
        return;
    const long lId = m_lCameraID;
    const YVSCaptureInfoThread::CCaptureInfo& info = m_captureInfo;
    const QString strName = pEntry->GetCameraName();
    COMMONINTERFACE::CollectionWidgetSetCellText(lId, ColName, strName);
    COMMONINTERFACE::BandwidthWidgetSetCellText(lId, kBandwidthName, strName);
    QString strStatus = tr("Normal");
    // The record outlives the stream that filled it: only a streaming camera warns.
    QCameraTask* pTask = CameraTask();
    // Both the warning text and the signal come again on each refresh while the loss lasts, since
    // nothing here remembers that they were already sent.
    if (info.bPacketLossSerious && pTask && pTask->IsGrabbing()) {
        strStatus = tr("Too many lost packets");
        emit SigLostPacketSerious();
    }
    COMMONINTERFACE::BandwidthWidgetSetCellText(lId, kBandwidthStatus, strStatus);
    // The bar takes a number, so a text that can't be parsed shows there as 0, while the table
    // cell below gets the text as it is.
    m_pStatusBar->SetImageNumber(info.strImageNumber.toUInt());
    COMMONINTERFACE::CollectionWidgetSetCellText(lId, ColImageNumber, info.strImageNumber);
    m_pStatusBar->SetErrorsText(tr("Errors: %1").arg(info.strErrors));
    COMMONINTERFACE::CollectionWidgetSetCellText(lId, ColErrors, info.strErrors);
    m_pStatusBar->SetPacketsLostText(tr("Packets Lost: %1").arg(info.strPacketsLost));
    COMMONINTERFACE::CollectionWidgetSetCellText(lId, ColPacketsLost, info.strPacketsLost);
    COMMONINTERFACE::BandwidthWidgetSetCellText(lId, kBandwidthLost, info.strPacketsLost);
    m_pStatusBar->SetResendRequestedText(tr("Packets Requested to Resend: %1").arg(info.strResendRequested));
    COMMONINTERFACE::CollectionWidgetSetCellText(lId, ColResendRequested, info.strResendRequested);
    m_pStatusBar->SetResentText(tr("Packets Resent: %1").arg(info.strResent));
    COMMONINTERFACE::CollectionWidgetSetCellText(lId, ColResent, info.strResent);
    m_pStatusBar->SetLineRateText(tr("Line Rate: ") + info.strLineRate + QStringLiteral("Hz"));
    m_pStatusBar->SetAcquisitionRateText(tr("Acquisition Rate: ") + info.strAcquisitionRate + tr("fps"));
    COMMONINTERFACE::CollectionWidgetSetCellText(
        lId, ColAcquisitionRate, info.strAcquisitionRate + QStringLiteral("fps"));
    m_pStatusBar->SetBandwidthText(tr("BW: ") + info.strBandwidth + tr("Mbps"));
    COMMONINTERFACE::CollectionWidgetSetCellText(lId, ColBandwidth, info.strBandwidth + QStringLiteral("Mbps"));
    COMMONINTERFACE::BandwidthWidgetSetCellText(lId, kBandwidthRate, info.strBandwidth + QStringLiteral("Mbps"));

    QString strDisplay = info.strDisplayRate;
    // A view that isn't visible displays nothing, whatever rate the record still holds.
    if (!isVisible()) {
        strDisplay = QStringLiteral("0");
    } else {
        // The shown rate may not exceed the configured one, or 0 with live view off. With a limit
        // of 30, a measured 31.7 becomes "30", while 29.5 and 30.00005 stay as they are. A text
        // that isn't a number passes through unchanged.
        const int nLimit = m_bLiveViewOn ? m_nDisplayRate : 0;
        bool bNumber = false;
        const double d = strDisplay.toDouble(&bNumber);
        if (bNumber && d - nLimit > kRateTolerance)
            strDisplay = QString::number(qint64(std::floor(double(nLimit))));
    }
    m_pStatusBar->SetDisplayRateText(tr("Display Rate: ") + strDisplay + tr("fps"));
    COMMONINTERFACE::CollectionWidgetSetCellText(lId, ColDisplayRate, strDisplay + QStringLiteral("fps"));
    m_pStatusBar->SetTemperatureText(tr("Temperature: ") + info.strTemperature);
    m_pPreview->UpdateZoomInfo();
    const bool bRemote = isRemoteSession();
    // The preview is repainted only when the session state differs from the remembered one, not on
    // each refresh.
    if (bRemote != m_bRemoteDesktop) {
        m_pPreview->update();
        m_bRemoteDesktop = bRemote;
    }
}

// Fills the camera's row in the image information window: the name in column 0, then nine items
// whose validity is decided by the mask read from the task.
void QRenderWidget::OnTimerUpdateEmbeddedInfo()
{
    QCameraBasicTask* pEntry = CameraEntry();
    if (!pEntry)
        return;
    const long lId = m_lCameraID;
    COMMONINTERFACE::ImgInfoWidgetSetCellText(lId, 0, pEntry->GetCameraName());
    QCameraTask* pTask = pEntry->GetCameraTask();
    // The name is already written at this point; without a task the item cells keep their earlier
    // texts.
    if (!pTask)
        return;
    int nMask = 0;
    // Zeroed first, so a field the task doesn't fill reads as 0. The mask, not the value, tells
    // whether an item is present.
    StructEmbeddedInfo st{};
    pTask->GetEmbeddedInfo(nMask, st);
    const bool bAlt = pTask->IsAltEmbeddedLayout();
    // The layout picks the bit column, and the same mask means different items in each. Mask 0x2
    // marks item 1, the gain, in the normal layout but item 0, the time stamp, in the alternative
    // one. Items 5 to 7 have the same bit in both.
    auto valid = [&](int nItem) { return (unsigned(nMask) & kEmbeddedBits[nItem][bAlt ? 1 : 0]) != 0; };
    const float fExposure = st.fExposureTime * st.fExposureMultiplier;
    // The order of these texts must match the rows of kEmbeddedBits and the window's columns.
    // Gain, exposure and line states also fall back to dashes when negative, even if their bit is
    // set.
    const QString texts[9] = {valid(0)
            ? QStringLiteral("%1:%2:%3").arg(st.nSecondCount).arg(st.nCycleCount).arg(st.nCycleOffset)
            : QStringLiteral("--:--:--"),
        valid(1) && st.fGain >= 0 ? QString::number(double(st.fGain), 'f', 6) : QStringLiteral("--"),
        valid(2) && fExposure >= 0 ? QString::number(double(fExposure), 'f', 6) : QStringLiteral("--"),
        valid(3) ? QString::number(st.nAverageBrightness) : QStringLiteral("--"),
        valid(4) ? QStringLiteral("%1,%2,%3").arg(st.nRed).arg(st.nGreen).arg(st.nBlue) : QStringLiteral("--,--,--"),
        valid(5) ? QString::number(st.nFrameCounter) : QStringLiteral("--"),
        valid(6) ? QString::number(st.nTriggerCount) : QStringLiteral("--"),
        valid(7) && st.nLineInput >= 0 && st.nLineOutput >= 0
            ? (bAlt ? QStringLiteral("I:%1 O: %2") : QStringLiteral("I:%1 O:%2"))
                  .arg(eightBits(st.nLineInput), eightBits(st.nLineOutput))
            : QStringLiteral("I:-- O:--"),
        valid(8)
            ? QStringLiteral("X:%1 Y:%2 W:%3 H:%4").arg(st.nOffsetX).arg(st.nOffsetY).arg(st.nWidth).arg(st.nHeight)
            : (bAlt ? QStringLiteral("X:-- Y:-- W:-- H:--") : QStringLiteral("X:-- Y:--  W:-- H:--"))};
    // Column 0 holds the camera name, so item i goes to column i + 1.
    for (int i = 0; i < 9; ++i)
        COMMONINTERFACE::ImgInfoWidgetSetCellText(lId, i + 1, texts[i]);
}

// The location comes from qPoint, but the colour comes from the real cursor position. A call with
// a made-up point, as in RefreshWidgetInfo, therefore still samples the pixel under the mouse.
void QRenderWidget::OnPreviewWidgetMouseMove(QPoint qPoint)
{
    if (!m_pStatusBar)
        return;
    int x = 0;
    int y = 0;
    // SigMousePos goes out only for a point that maps to a pixel with no negative coordinate;
    // otherwise listeners hear nothing and just the text turns to dashes.
    if (m_pPreview->MapToImagePixel(qPoint, x, y) && x >= 0 && y >= 0) {
        m_pStatusBar->SetLocationText(tr("Location: %1, %2").arg(x).arg(y));
        emit SigMousePos(QPoint(x, y));
    } else {
        m_pStatusBar->SetLocationText(tr("Location: --, --"));
    }
    int r = 0, g = 0, b = 0;
    // Both colour items go to dashes together, because YUV is derived from the same sample.
    if (!GrabScreenPixel(QCursor::pos(), r, g, b)) {
        m_pStatusBar->SetItemTextRaw(QPrevStatusBar::ItemRGB, QStringLiteral("RGB: --"));
        m_pStatusBar->SetItemTextRaw(QPrevStatusBar::ItemYUV, QStringLiteral("YUV: --"));
        return;
    }
    m_pStatusBar->SetRGB(unsigned(r), unsigned(g), unsigned(b));
    unsigned int Y = 0, U = 0, V = 0;
    RgbToYuv(r, g, b, Y, U, V);
    m_pStatusBar->SetYUV(Y, U, V);
}

void QRenderWidget::OnPreviewWidgetZoomInfo(const QString& strZoomRate)
{
    if (!m_pStatusBar)
        return;
    m_pStatusBar->SetZoomText(tr("Zoom: %1%").arg(strZoomRate));
    // A zoom change alters which part of the image is visible, and the crosshair needs that
    // rectangle to stay in step.
    if (YVSCrossHelperWidget* pCross = CrossHelper())
        pCross->setDisplayRect(m_pPreview->GetVisibleImageRect());
    if (m_pDockToolBar) {
        m_pDockToolBar->SetZoomInfo(strZoomRate);
        if (m_pFloatToolBar)
            m_pFloatToolBar->SetZoomInfo(strZoomRate);
    }
}

void QRenderWidget::OnFrameSizeChanged(int nWidth, int nHeight)
{
    // The crosshair gets the new size before any early return, so it is informed even in a view
    // without a sub view.
    if (YVSCrossHelperWidget* pCross = CrossHelper())
        pCross->setImageSize(nWidth, nHeight);
    const QString strResolution = QStringLiteral("%1 * %2").arg(nWidth).arg(nHeight);
    m_pStatusBar->SetResolutionText(strResolution);
    COMMONINTERFACE::CollectionWidgetSetCellText(m_lCameraID, ColResolution, strResolution);
    if (!m_pSubView)
        return;
    // This also registers the sub view's window with the image source again, through AddSubPort.
    m_pSubView->UpdateSubViewSize();
    bool bMono8 = false;
    // A local file answers for its own format; the camera is asked only when no file is open.
    if (m_pLocalTask) {
        bMono8 = m_pLocalTask->IsMono8Image();
    } else {
        QCameraTask* pTask = CameraTask();
        if (!pTask)
            return;
        bMono8 = pTask->IsMono8Image();
    }
    SetSharpnessAvailable(bMono8);
}

void QRenderWidget::SetSharpnessAvailable(bool bMono8)
{
    // Either bar may be null, so each is tested inside the loop.
    for (QRenderToolBar* pBar : {m_pFloatToolBar.data(), m_pDockToolBar})
        if (pBar)
            pBar->SetSharpnessEnabled(bMono8);
    // The focus-value bar needs Mono8; it goes off with the controls' toggle.
    if (!bMono8 && m_pRecordingTip && m_pRecordingTip->isSharpnessShown())
        ToggleSharpness();
}

// Can only switch sharpness off. It is switched on again by OnFrameSizeChanged, once a frame is
// known to be Mono8. Local files, and cameras whose format can't be read, are left as they are.
void QRenderWidget::OnPixelFormatWritten()
{
    QCameraTask* pTask = m_pLocalTask ? nullptr : CameraTask();
    unsigned int nType = 0;
    if (pTask && pTask->GetPixelFormat(nType) && nType != YV_PIXEL_Mono8)
        SetSharpnessAvailable(false);
}

// Brings all read-outs up to date without waiting for a mouse move or the timer. The point (0, 0)
// merely serves to trigger the location and colour update.
void QRenderWidget::RefreshWidgetInfo()
{
    OnPreviewWidgetMouseMove(QPoint(0, 0));
    OnTimerUpdateFrameInfo();
    QCameraTask* pTask = CameraTask();
    // A camera that has not delivered an image has no size yet, so an earlier resolution must not
    // stay on show.
    if (pTask && !pTask->HasImage()) {
        m_pStatusBar->SetResolutionText(tr("Resolution: --"));
        COMMONINTERFACE::CollectionWidgetSetCellText(m_lCameraID, ColResolution, tr("Resolution: --"));
    }
}

// The capture thread gets the new flags before the signal, so listeners find it already switched
// over.
void QRenderWidget::OnStatusChanged(int nFlage)
{
    m_pCaptureThread->SetStatusFlags(nFlage);
    emit SigStatusChanged();
}

void QRenderWidget::OnItemSelectBtnPressed()
{
    if (!m_pItemSelector)
        return;
    // The same button closes the list when it is open.
    if (m_pItemSelector->isVisible()) {
        m_pItemSelector->hide();
        return;
    }
    const QPoint pt = m_pStatusBar->GetGlobalPos();
    // Places the list above the bar with a gap of 10 pixels. With the bar's point at y = 900 and a
    // height of 420, the top lands at 470 and the bottom at 890.
    m_pItemSelector->move(pt.x() + 10, pt.y() - m_pItemSelector->height() - 10);
    m_pItemSelector->cPopup();
}
