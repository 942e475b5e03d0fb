/*
 * Builds the device list's button strip and keeps its icons, tips and enabled states in step with
 * the camera tasks. Clicks leave through the button group as plain ids, and nothing here operates
 * a camera. The owner calls updateState for the current camera and setBatchEnabled after an
 * opening or closing; both read the task registry. The last shown connect and grab states are
 * remembered, so the faces can be rebuilt after a language or shortcut change without asking the
 * camera again.
 */
#include "QDevListToolBar.h"

#include "CommonInterface.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QLocalCfg.h"
#include "YVSLog.h"
#include "ZYQCustom.h"
#include "ZYQCustomLineWidget.h"
#include "ZYQCustomPushButton.h"

#include <QButtonGroup>
#include <QEvent>
#include <QLinearGradient>

namespace {

// Shortcut actions of the two single-camera buttons.
const int kConnectAction = 1;
const int kGrabAction = 2;
// The device-tree item type of a Camera Link camera, which the client cannot acquire from.
const int kCameraLinkItemType = 10;

} // namespace

QDevListToolBar::QDevListToolBar(QWidget* parent)
    : ZYQCustomToolBar(parent)
{
    QLinearGradient gradient(0, 0, 0, 1);
    gradient.setColorAt(0, QColor("#2F2F2F"));
    gradient.setColorAt(1, QColor("#2D2D2D"));
    cSetBackgroundColor(ZYQCustom::gradient2String(gradient), ZYQCustom::StatusNormal);
    cSetBorderWidth(1, ZYQCustom::EdgeRight, ZYQCustom::StatusNormal);
    cSetBorderColor("#1D1D1D", ZYQCustom::EdgeRight, ZYQCustom::StatusNormal);

    // Must exist before the first addButton() call, which registers each button in it.
    m_pGroup = new QButtonGroup(this);
    cAddSpacing(9);
    m_pConnect = addButton(BtnConnect, QStringLiteral("YVSConnect"));
    cAddSpacing(2);
    m_pGrabbing = addButton(BtnGrabbing, QStringLiteral("YVSGrabbing"));
    cAddSpacing(4);
    m_pBatchStart = addButton(BtnBatchStart, QStringLiteral("YVSBatchStartGrabbing"));
    cAddSpacing(4);
    m_pBatchStop = addButton(BtnBatchStop, QStringLiteral("YVSBatchStopGrabbing"));
    cAddSpacing(14);
    ZYQCustomLineWidget* pLine = new ZYQCustomLineWidget(ZYQCustomLineWidget::DottedLine, this);
    pLine->cSetBackgroundColor("#575858");
    pLine->setFixedSize(1, 18);
    cAddWidget(pLine);
    cAddSpacing(14);
    cAddEnd();

    setFaceImages(m_pBatchStart, QStringLiteral("batchCollectionStart"));
    setFaceImages(m_pBatchStop, QStringLiteral("batchCollectionStop"));
    retranslateBatchTips();
    // The batch buttons stay disabled until setBatchEnabled() finds or is told of an open camera.
    m_pBatchStart->setEnabled(false);
    m_pBatchStop->setEnabled(false);
    setConnectFace(false);
    setGrabFace(false);

    setWindowTitle(tr("DevList Toolbar"));
    setObjectName(QStringLiteral("DevList Toolbar"));
    YVS_CHECK(connect(m_pGroup, &QButtonGroup::idClicked, this, &QDevListToolBar::SigToolBarBtnClicked));
    // Nothing is selected yet; updateState() enables these two once it gets a camera id.
    m_pConnect->setEnabled(false);
    m_pGrabbing->setEnabled(false);
}

QDevListToolBar::~QDevListToolBar() = default;

// Creates a button, places it at the current end of the bar and registers it under nId, the value
// that SigToolBarBtnClicked later carries. The order of calls is therefore the order on screen.
ZYQCustomPushButton* QDevListToolBar::addButton(int nId, const QString& strObjectName)
{
    ZYQCustomPushButton* pButton = new ZYQCustomPushButton(this, 1);
    cAddButton(pButton);
    pButton->setObjectName(strObjectName);
    pButton->setFixedSize(34, 34);
    pButton->setFocusPolicy(Qt::NoFocus);
    pButton->cSetControlClickEvent(true);
    m_pGroup->addButton(pButton, nId);
    return pButton;
}

// Gives null for an id that was never registered, since both the group lookup and the cast pass
// null through.
ZYQCustomPushButton* QDevListToolBar::button(int nId) const
{
    return qobject_cast<ZYQCustomPushButton*>(m_pGroup ? m_pGroup->button(nId) : nullptr);
}

// Builds the icon paths from one base name: "play" gives play.png for normal, play_sel.png for
// hover and pressed, and play_dis.png for disabled. A new face needs all three images under that
// prefix.
void QDevListToolBar::setFaceImages(ZYQCustomPushButton* pButton, const QString& strFace)
{
    const QString base = QStringLiteral(":/YVSToolBarBtn/") + strFace;
    pButton->cSetIcon(base + QStringLiteral(".png"), ZYQCustom::StatusNormal);
    pButton->cSetIcon(base + QStringLiteral("_sel.png"), ZYQCustom::StatusHover);
    pButton->cSetIcon(base + QStringLiteral("_sel.png"), ZYQCustom::StatusPressed);
    pButton->cSetIcon(base + QStringLiteral("_dis.png"), ZYQCustom::StatusDisabled);
    pButton->setIconSize(QSize(34, 34));
}

QString QDevListToolBar::shortcutTip(int nAction)
{
    const QLocalCfg* pCfg = QLocalCfg::GetInstance();
    return pCfg ? QStringLiteral("  ") + pCfg->GetShortcutKeyText(nAction) : QString();
}

// Shows the action a click would ask for, not the state itself: a connected camera gets the
// "disconnect" image and tip. The flag is stored for refreshFaces(); the enabled state is left to
// the caller.
void QDevListToolBar::setConnectFace(bool bConnected)
{
    if (!m_pConnect)
        return;
    m_bConnected = bConnected;
    setFaceImages(m_pConnect, bConnected ? QStringLiteral("disconnect") : QStringLiteral("connect"));
    m_pConnect->setToolTip((bConnected ? tr("Disconnect Camera") : tr("Connect Camera")) + shortcutTip(kConnectAction));
    m_pConnect->update();
}

void QDevListToolBar::setGrabFace(bool bGrabbing)
{
    if (!m_pGrabbing)
        return;
    m_bGrabbing = bGrabbing;
    setFaceImages(m_pGrabbing, bGrabbing ? QStringLiteral("stop") : QStringLiteral("play"));
    m_pGrabbing->setToolTip((bGrabbing ? tr("Stop Acquisition") : tr("Start Acquisition")) + shortcutTip(kGrabAction));
    m_pGrabbing->update();
}

// Replays the stored flags through the setters. The images stay the same, but the tips are put
// together again with the current language and shortcut text.
void QDevListToolBar::refreshFaces()
{
    setConnectFace(m_bConnected);
    setGrabFace(m_bGrabbing);
}

void QDevListToolBar::retranslateBatchTips()
{
    if (!m_pBatchStart || !m_pBatchStop)
        return;
    m_pBatchStart->setToolTip(tr("Start Batch Acquisition"));
    m_pBatchStop->setToolTip(tr("Stop Batch Acquisition"));
}

// Derives both single-camera buttons from the task state. A camera without an entry or task counts
// as state 0: connect enabled, acquisition disabled. State 1 shows "disconnect" and "play", state
// 2 "disconnect" and "stop", with both buttons enabled.
void QDevListToolBar::updateState(int nCameraID)
{
    if (!m_pConnect || !m_pGrabbing)
        return;
    // No current camera: the buttons are only disabled and keep the faces of the last one.
    if (nCameraID == -1) {
        m_pConnect->setEnabled(false);
        m_pGrabbing->setEnabled(false);
        return;
    }
    QCameraTaskManager* pManager = QCameraTaskManager::GetInstance();
    if (!pManager)
        return;
    QCameraBasicTask* pEntry = pManager->FindCameraTask(nCameraID);
    QCameraTask* pTask = pEntry ? pEntry->GetCameraTask() : nullptr;
    const int nState = pTask ? pTask->GetCameraState() : 0;
    m_pConnect->setEnabled(true);
    setConnectFace(nState == 1 || nState == 2);
    m_pGrabbing->setEnabled(nState == 1 || nState == 2);
    setGrabFace(nState == 2);
    // Takes back the enabling just above for this item type, while connect stays usable. In other
    // states the button is already off, so the type is not looked up.
    if ((nState == 1 || nState == 2) && COMMONINTERFACE::GetCameraItemType(nCameraID) == kCameraLinkItemType)
        m_pGrabbing->setEnabled(false);
}

void QDevListToolBar::setBatchEnabled(bool bAny)
{
    if (!m_pBatchStart || !m_pBatchStop)
        return;
    // True is taken at its word, without a scan. False means "look again": if one of two open
    // cameras closes, the loop finds the other and both buttons stay enabled. The loop stops at
    // the first connected task.
    bool bEnable = bAny;
    if (!bEnable) {
        if (QCameraTaskManager* pManager = QCameraTaskManager::GetInstance()) {
            for (int i = 0; i < pManager->GetCameraTaskCount() && !bEnable; ++i) {
                QCameraBasicTask* pEntry = pManager->GetCameraTaskAt(i);
                QCameraTask* pTask = pEntry ? pEntry->GetCameraTask() : nullptr;
                bEnable = pTask && pTask->IsConnected();
            }
        }
    }
    m_pBatchStart->setEnabled(bEnable);
    m_pBatchStop->setEnabled(bEnable);
}

void QDevListToolBar::changeEvent(QEvent* event)
{
    // The base class handles every change first; only a language change needs the tips rebuilt.
    ZYQCustomToolBar::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        refreshFaces();
        retranslateBatchTips();
    }
}
