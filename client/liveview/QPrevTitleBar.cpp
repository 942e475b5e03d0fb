/*
 * Draws the strip above a render view and keeps its two buttons in step with the render area's
 * shared state. A click on maximise writes the new state through COMMONINTERFACE and notifies
 * YVSListenManager; onRenderViewStateChanged then reads that state back and decides which buttons
 * show and with which face. The bar registers with the manager once it is fully built and leaves
 * it in the destructor.
 */
#include "QPrevTitleBar.h"

#include "CommonInterface.h"
#include "YVSListenManager.h"
#include "ZYQCustom.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomPushButton.h"

#include <QHBoxLayout>
#include <QPalette>

namespace {

// Builds the three faces from one stem: "small_shutdown" gives small_shutdown.png,
// small_shutdown_dis.png and small_shutdown_sel.png, so all three must exist in the resources.
void setFaces(ZYQCustomPushButton* pButton, const QString& strStem)
{
    const QString strBase = QStringLiteral(":/YVSToolBarBtn/") + strStem;
    pButton->cSetBackgroundImage(strBase + QStringLiteral(".png"), ZYQCustom::StatusNormal);
    pButton->cSetBackgroundImage(strBase + QStringLiteral("_dis.png"), ZYQCustom::StatusDisabled);
    pButton->cSetBackgroundImage(strBase + QStringLiteral("_sel.png"), ZYQCustom::StatusPressed);
}

} // namespace

QPrevTitleBar::QPrevTitleBar(int nCameraID, QWidget* parent)
    : QWidget(parent)
    , m_nCameraID(nCameraID)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(backgroundRole(), QColor(QStringLiteral("#3C3C3C")));
    setPalette(pal);
    m_pLabelTitle = new ZYQCustomLabel(this);
    // The camera's name: never read as markup.
    m_pLabelTitle->setTextFormat(Qt::PlainText);
    m_pLabelTitle->cSetFontColor(ZYQCustom::fontColor(3));
    m_pLabelTitle->cSetFontSize(13);
    m_pBtnClose = new ZYQCustomPushButton(this);
    m_pBtnClose->setFixedSize(24, 24);
    setFaces(m_pBtnClose, QStringLiteral("small_shutdown"));
    m_pBtnMaximize = new ZYQCustomPushButton(this);
    // Sets the size as well as the face, so the maximise button has no setFixedSize of its own
    // here.
    SetMaximizeFace(true);
    m_pLayout = new QHBoxLayout(this);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->setSpacing(0);
    m_pLayout->addSpacing(12);
    m_pLayout->addWidget(m_pLabelTitle);
    // The stretch takes the free width and keeps both buttons at the right edge.
    m_pLayout->addStretch();
    m_pLayout->addWidget(m_pBtnMaximize);
    m_pLayout->addWidget(m_pBtnClose);
    connect(m_pBtnMaximize, &QPushButton::clicked, this, &QPrevTitleBar::OnMaximumBtn);
    connect(m_pBtnClose, &QPushButton::clicked, this, &QPrevTitleBar::SigClose);
    setFixedHeight(26);
    // No notification arrives for the state that already holds, so it is read once here.
    ShowButtons(!isOneWindowState(COMMONINTERFACE::GetRenderViewState()));
    // Registered last: a notification uses both buttons, so they must exist by then.
    if (YVSListenManager* pHub = YVSListenManager::instance())
        pHub->addListen(this, 1);
}

QPrevTitleBar::~QPrevTitleBar()
{
    // Without this the manager would keep a pointer to a destroyed bar.
    if (YVSListenManager* pHub = YVSListenManager::instance())
        pHub->removeListen(this);
}

void QPrevTitleBar::SetTitle(const QString& strTitle)
{
    m_strTitle = strTitle;
    m_pLabelTitle->setText(strTitle);
}

// True shows the maximise picture and false the restore picture. It changes only the look; the
// click's effect depends on the shared state.
void QPrevTitleBar::SetMaximizeFace(bool bMaximize)
{
    m_bMaximizeFace = bMaximize;
    setFaces(m_pBtnMaximize, bMaximize ? QStringLiteral("small_maximize") : QStringLiteral("small_recovery"));
    m_pBtnMaximize->setFixedSize(24, 24);
}

void QPrevTitleBar::ShowButtons(bool bShow)
{
    m_pBtnMaximize->setVisible(bShow);
    m_pBtnClose->setVisible(bShow);
    // Buttons that reappear start with the maximise face, so a restore face from an earlier state
    // does not linger.
    if (bShow)
        SetMaximizeFace(true);
}

void QPrevTitleBar::OnMaximumBtn()
{
    // The state is written before the notification because listeners read it from COMMONINTERFACE
    // and receive only the camera ID.
    COMMONINTERFACE::SetRenderViewState(maximiseToggled(COMMONINTERFACE::GetRenderViewState()));
    if (YVSListenManager* pHub = YVSListenManager::instance())
        pHub->notifyRenderViewStateChanged(m_nCameraID);
}

void QPrevTitleBar::onRenderViewStateChanged(int nCameraId)
{
    const RenderViewState state = COMMONINTERFACE::GetRenderViewState();
    // With a single window there is nothing to maximise or restore, so both buttons go, whichever
    // camera the notification names.
    if (isOneWindowState(state)) {
        ShowButtons(false);
        return;
    }
    // The state says only that some view is maximised; the ID says which. That view keeps just the
    // restore button and hides close, while other bars show both buttons.
    const bool bThisMaximised = isMaximisedState(state) && nCameraId == m_nCameraID;
    if (bThisMaximised) {
        m_pBtnMaximize->show();
        SetMaximizeFace(false);
        m_pBtnClose->hide();
    } else {
        ShowButtons(true);
    }
}
