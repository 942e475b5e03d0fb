// The window-division command: the division pop-up and the custom-division editor.
#include "QYvsCentralWindow.h"

#include "CommonInterface.h"
#include "QCameraTaskManager.h"
#include "QLocalCfg.h"
#include "QRenderWidget.h"
#include "QYvsMainWindow.h"
#include "RenderViewRegistry.h"
#include "YVSCustomRenderLayout.h"
#include "YVSListenManager.h"
#include "YVSLog.h"
#include "YVSMultiFrameSelectWidget.h"
#include "YVSMultiRenderWidget.h"

#include <QPushButton>

#include <memory>
#include <new>

namespace {

constexpr int kPopupOffset = 45;
// Indices below this one are cast straight to RenderLayout, this one opens the editor, and those
// from here up to kLastCustomIndex pick a stored custom division: 2 is a fixed layout, 3 the
// editor, 4 to 7 stored ones.
constexpr int kCustomEditorIndex = 3;
constexpr int kLastCustomIndex = 7;

} // namespace

// Takes the user's pick from the pop-up, then stores it, applies it, tells the listeners and
// refills the single cell, in that order. A negative index or one above 7 changes nothing.
void QYvsCentralWindow::OnActionMultiFrameEditor()
{
    auto* pMain = qobject_cast<QYvsMainWindow*>(COMMONINTERFACE::GetMainWindow());
    if (!pMain)
        return;
    // The selector lists the stored layouts: without a store there is nothing to offer.
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!pCfg)
        return;
    int nIndex = -1;
    QString strChosenName;
    {
        // The block destroys the selector before any layout changes or the modal editor opens, so
        // its results are copied out first.
        YVSMultiFrameSelectWidget selector(pMain);
        QPoint ptAnchor = pMain->mapToGlobal(QPoint(0, 0));
        // 57 is also the command number that leads here. Without such a button the pop-up hangs
        // from the main window's top left corner.
        if (QPushButton* pButton = pMain->FindButtonById(57))
            ptAnchor = pButton->mapToGlobal(QPoint(0, 0));
        ptAnchor.ry() += kPopupOffset;
        selector.move(ptAnchor);
        selector.cPopup(ptAnchor);
        nIndex = selector.GetSelectedIndex();
        strChosenName = selector.GetSelectedLayoutName();
    }
    if (nIndex < 0)
        return;
    // Read before SetRenderLayout replaces it, since the comparison below needs the previous
    // layout and name.
    QString strOldName;
    const RenderLayout oldLayout = COMMONINTERFACE::GetRenderLayout(strOldName);
    RenderLayout newLayout = RenderLayout::OneWindow;
    QString strNewName;
    if (nIndex < kCustomEditorIndex) {
        // The selector's first buttons are the fixed layouts in order.
        newLayout = static_cast<RenderLayout>(nIndex);
    } else if (nIndex == kCustomEditorIndex) {
        runCustomDivisionEditor();
        return;
    } else if (nIndex <= kLastCustomIndex) {
        newLayout = RenderLayout::Custom;
        strNewName = strChosenName;
    } else {
        return;
    }
    pCfg->SetFrameShowFlag(static_cast<int>(newLayout), strNewName);
    COMMONINTERFACE::SetRenderLayout(newLayout, strNewName);
    // Two custom divisions share one enum value, so names decide there: going from custom "A" to
    // custom "B" counts as a change. Leaving custom for a fixed layout compares "A" with an empty
    // name and counts too.
    const bool bUnchanged = oldLayout == RenderLayout::Custom ? strOldName == strNewName : oldLayout == newLayout;
    if (!bUnchanged)
        YVSListenManager::instance()->notifyLayoutChanged();
    refreshCurrentCeil();
    YVS_LOG_INFO(QStringLiteral("Current RenderWidgetLayout : %1").arg(static_cast<int>(newLayout)));
}

// Runs the editor modally, then compares the stored text of the division in use with what the
// render area shows. An empty name ends it, as there is no named division to look up.
void QYvsCentralWindow::runCustomDivisionEditor()
{
    {
        std::unique_ptr<YVSCustomRenderLayout> pEditor(new (std::nothrow) YVSCustomRenderLayout(this));
        if (!pEditor)
            return;
        pEditor->exec();
    }
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    QString strName;
    COMMONINTERFACE::GetRenderLayout(strName);
    if (!pCfg || strName.isEmpty() || !m_pRenderArea)
        return;
    const QString strStored = pCfg->GetCustomLayoutInfo(strName);
    bool bChanged = strStored != m_pRenderArea->currentCeilInfo();
    // A missing entry forces the change, even if the area's own description is empty as well.
    if (strStored.isEmpty()) {
        // The current division was deleted: back to one window.
        pCfg->SetFrameShowFlag(static_cast<int>(RenderLayout::OneWindow), QString());
        COMMONINTERFACE::SetRenderLayout(RenderLayout::OneWindow, QString());
        bChanged = true;
    }
    if (!bChanged)
        return;
    YVSListenManager::instance()->notifyLayoutChanged();
    refreshCurrentCeil();
}

// Acts only in the one-window layout; with several cells it leaves views and current camera alone.
void QYvsCentralWindow::refreshCurrentCeil()
{
    if (COMMONINTERFACE::GetRenderLayoutType() != RenderLayout::OneWindow || !QCameraTaskManager::GetInstance()
        || !m_pRenderArea)
        return;
    QRenderWidget* pFirst = m_pRenderArea->GetRenderWidget(0, 0);
    int nId = pFirst ? pFirst->GetCameraID() : -1;
    // No camera in the window while one is open: that one is shown.
    if (nId == -1)
        nId = int(cameraForEmptyCell());
    if (QRenderWidget* pView = COMMONINTERFACE::GetRenderWidget(nId))
        m_pRenderArea->addRenderWidget(0, 0, pView);
    // With no camera found, the current camera id and the listeners stay untouched.
    if (nId == -1)
        return;
    // The id is set before the notification, so a listener asking for the current camera gets the
    // new one.
    COMMONINTERFACE::SetCurrentCameraId(nId);
    int nItemType = COMMONINTERFACE::GetCameraItemType(nId);
    YVSListenManager::instance()->notifyCurrentItemChanged(nItemType);
    m_pRenderArea->SetCurrentCeil(0, 0);
}
