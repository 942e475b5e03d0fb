#include "QRenderWidget.h"

#include "CommonInterface.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QLocalCfg.h"
#include "QPreviewWidget.h"
#include "YVSListenManager.h"

#include <QEvent>
#include <QGridLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

const int kDisplayRateColumn = 9;

} // namespace

QRenderWidget::QRenderWidget(int lCameraID, QWidget* parent)
    : QWidget(parent)
    , m_lCameraID(lCameraID)
{
    m_pPreview = new QPreviewWidget(m_lCameraID, this);
    auto* pGrid = new QGridLayout;
    pGrid->setSpacing(0);
    pGrid->setContentsMargins(0, 0, 0, 0);
    pGrid->addWidget(m_pPreview, 0, 0);
    auto* pBox = new QVBoxLayout(this);
    pBox->setSpacing(0);
    pBox->setContentsMargins(0, 0, 0, 0);
    pBox->addLayout(pGrid);

    connect(m_pPreview, &QPreviewWidget::SigFrameSizeChanged, this, &QRenderWidget::OnFrameSizeChanged);
    connect(m_pPreview, &QPreviewWidget::SigUpdateVideoDisplay, this, &QRenderWidget::OnUpdateDisplayRect);
    setMouseTracking(true);
    if (YVSListenManager* pHub = YVSListenManager::instance())
        pHub->addListen(this, 1);
}

QRenderWidget::~QRenderWidget()
{
    ResetDisplay();
    if (YVSListenManager* pHub = YVSListenManager::instance())
        pHub->removeListen(this);
}

QCameraTask* QRenderWidget::CameraTask() const
{
    if (m_lCameraID < 0)
        return nullptr;
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    QCameraBasicTask* pEntry = pRegistry ? pRegistry->FindCameraTask(m_lCameraID) : nullptr;
    return pEntry ? pEntry->GetCameraTask() : nullptr;
}

QWidget* QRenderWidget::GetDisplayWidget() const
{
    return m_pPreview->GetDisplayWidget();
}

bool QRenderWidget::HasImage() const
{
    QCameraTask* pTask = CameraTask();
    return pTask && pTask->HasImage();
}

void QRenderWidget::AttachCamera()
{
    m_pPreview->BindCamera();
    // A view already on screen gets no further show event: hand it the image area now.
    if (isVisible())
        AttachDisplayWindow();
    UpdateTitle();
}

void QRenderWidget::AttachDisplayWindow()
{
    if (QCameraTask* pTask = CameraTask())
        pTask->SetDisplayWnd(m_pPreview->GetPreviewWinId());
}

void QRenderWidget::OnStartGrabbing()
{
    if (m_lCameraID == -1)
        return;
    UpdateTitle();
    m_pPreview->OnGrabStarted();
    m_pPreview->SetDisplayUpdatesEnabled(!m_bLiveViewOn);
    update();
}

void QRenderWidget::OnStopGrabbing()
{
}

void QRenderWidget::ResetDisplay()
{
    m_pPreview->ClearDisplay();
    m_pPreview->SetDisplayUpdatesEnabled(true);
}

void QRenderWidget::UpdateTitle()
{
}

void QRenderWidget::OnDispalyRateChanged(int nDisplayRate)
{
    QCameraTask* pTask = CameraTask();
    if (!pTask)
        return;
    m_nDisplayRate = nDisplayRate;
    m_pPreview->SetDisplayUpdatesEnabled(!pTask->HasImage());
}

void QRenderWidget::OnUpdateDisplayRect()
{
    tagFRRectF rcSource;
    tagFRRectF rcDest;
    m_pPreview->GetDisplayRect(rcSource, rcDest);
    const tagFRRectF whole = {0.0f, 1.0f, 0.0f, 1.0f};
    if (QCameraTask* pTask = CameraTask())
        pTask->SetMainDisplayRect(&rcSource, &whole);
}

void QRenderWidget::OnFrameSizeChanged(int nWidth, int nHeight)
{
    Q_UNUSED(nWidth);
    Q_UNUSED(nHeight);
}

bool QRenderWidget::event(QEvent* event)
{
    const bool bResult = QWidget::event(event);
    if (event->type() == QEvent::Show) {
        AttachDisplayWindow();
    } else if (event->type() == QEvent::Hide) {
        if (QCameraTask* pTask = CameraTask()) {
            pTask->SetDisplayWnd(0);
            if (pTask->IsGrabbing())
                COMMONINTERFACE::CollectionWidgetSetCellText(m_lCameraID, kDisplayRateColumn, QStringLiteral("0"));
        }
    }
    return bResult;
}

void QRenderWidget::resizeEvent(QResizeEvent* event)
{
    emit SigResize();
    QWidget::resizeEvent(event);
}

void QRenderWidget::OnNotify(int nNotifyCode, void* pParam)
{
    Q_UNUSED(nNotifyCode);
    Q_UNUSED(pParam);
}
