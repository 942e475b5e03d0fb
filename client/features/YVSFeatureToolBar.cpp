/*
 * Builds the button row once, then keeps its tooltips, images and enabled flags in step with
 * clicks, language changes and the camera's state. Clicks run through a QButtonGroup, whose ids
 * are the ButtonId values, into OnSigToolBarBtnClicked(), which updates the bar's own state and
 * then emits the id for others to act on. The camera's state is read only when
 * updateButtonStates() is called; nothing here polls it.
 */
#include "YVSFeatureToolBar.h"

#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QLocalCfg.h"
#include "YVSLog.h"
#include "ZYQCustom.h"
#include "ZYQCustomPushButton.h"

#include <QButtonGroup>
#include <QEvent>
#include <QLinearGradient>

namespace {

// %1 is the image name and %2 the state suffix: "Save" with "_sel" gives
// :/YVSToolBarBtn/Save_sel.png, and an empty suffix gives the normal image.
const QString kImagePath = QStringLiteral(":/YVSToolBarBtn/%1%2.png");

void addSeparator(ZYQCustomToolBar* pBar)
{
    pBar->cAddSpacing(6);
    pBar->cAddSeparator();
    pBar->cAddSpacing(6);
}

} // namespace

YVSFeatureToolBar::YVSFeatureToolBar(QWidget* parent)
    : ZYQCustomToolBar(parent)
{
    setFixedHeight(46);
    // Must exist before the first addButton() call, which registers its button here.
    m_pButtonGroup = new QButtonGroup(this);
    cAddSpacing(9);
    m_pBtnLangue = addButton(BtnLangue, "YVSFeatureLangue", nullptr);
    addSeparator(this);
    m_pBtnExpand = addButton(BtnExpand, "YVSFeatureExpand", "AllUnfold");
    addSeparator(this);
    m_pBtnImport = addButton(BtnImport, "YVSFeatureImport", "FileImport");
    cAddSpacing(2);
    m_pBtnExport = addButton(BtnExport, "YVSFeatureExport", "FileExport");
    cAddSpacing(2);
    m_pBtnFileAccess = addButton(BtnFileAccess, "YVSFeatureFileAccess", "FileAccess");
    cAddSpacing(2);
    m_pBtnSave = addButton(BtnSave, "YVSFeatureSave", "Save");
    addSeparator(this);
    m_pBtnRefresh = addButton(BtnRefresh, "YVSFeatureRefresh", "refresh");
    cAddEnd();
    setToolTips();
    m_pBtnExpand->setToolTip(tr("Collapse"));
    // One connection serves all seven buttons, since idClicked carries the id given to
    // addButton().
    YVS_CHECK(connect(m_pButtonGroup, &QButtonGroup::idClicked, this, &YVSFeatureToolBar::OnSigToolBarBtnClicked));
    updateLanguageButton();

    QLinearGradient gradient(0, 0, 0, 1);
    gradient.setColorAt(0, QColor(QStringLiteral("#353638")));
    gradient.setColorAt(1, QColor(QStringLiteral("#333436")));
    cSetBackgroundColor(ZYQCustom::gradient2String(gradient), ZYQCustom::StatusNormal);
}

// With a null pszImage no images are set. The language button relies on this, because
// updateLanguageButton() chooses its images.
ZYQCustomPushButton* YVSFeatureToolBar::addButton(int nId, const char* pszObjectName, const char* pszImage)
{
    auto* pButton = static_cast<ZYQCustomPushButton*>(cAddButton());
    pButton->setObjectName(QLatin1String(pszObjectName));
    pButton->setFixedSize(34, 34);
    pButton->setFocusPolicy(Qt::NoFocus);
    m_pButtonGroup->addButton(pButton, nId);
    if (pszImage) {
        const QString strImage = QLatin1String(pszImage);
        pButton->cSetBackgroundImage(kImagePath.arg(strImage, QString()), ZYQCustom::StatusNormal);
        pButton->cSetBackgroundImage(kImagePath.arg(strImage, QStringLiteral("_sel")), ZYQCustom::StatusHover);
        pButton->cSetBackgroundImage(kImagePath.arg(strImage, QStringLiteral("_sel")), ZYQCustom::StatusPressed);
        pButton->cSetBackgroundImage(kImagePath.arg(strImage, QStringLiteral("_dis")), ZYQCustom::StatusDisabled);
    }
    return pButton;
}

ZYQCustomPushButton* YVSFeatureToolBar::button(int nId) const
{
    return m_pButtonGroup ? qobject_cast<ZYQCustomPushButton*>(m_pButtonGroup->button(nId)) : nullptr;
}

void YVSFeatureToolBar::OnSigToolBarBtnClicked(int nIndex)
{
    if (nIndex == BtnExpand) {
        m_bExpanded = !m_bExpanded;
        if (m_pBtnExpand)
            m_pBtnExpand->setToolTip(m_bExpanded ? tr("Collapse") : tr("Expand"));
    } else if (nIndex == BtnLangue) {
        updateLanguageButton();
    }
    // Emitted last, so a receiver that calls isExpanded() gets the new value, and a language
    // change is already stored.
    emit SigToolBarBtnClicked(nIndex);
}

void YVSFeatureToolBar::updateLanguageButton()
{
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!m_pBtnLangue || !pCfg)
        return;
    // The user data holds the current language and is empty until the first call has set it. With
    // "ENG" stored, the first call keeps "ENG" and shows the Cn icon; the next click stores "CH"
    // and shows the En icon.
    QString strLangue = m_pBtnLangue->cUserData();
    if (strLangue.isEmpty())
        strLangue = pCfg->GetLangue();
    else
        strLangue = strLangue == QLatin1String("ENG") ? QStringLiteral("CH") : QStringLiteral("ENG");
    pCfg->SetLangue(strLangue);
    // The button shows the language a click switches to.
    const QString strShown = strLangue == QLatin1String("ENG") ? QStringLiteral("Cn") : QStringLiteral("En");
    const QString strImage = QStringLiteral("icon_%1").arg(strShown);
    m_pBtnLangue->cSetBackgroundImage(kImagePath.arg(strImage, QStringLiteral("_normal")), ZYQCustom::StatusNormal);
    m_pBtnLangue->cSetBackgroundImage(kImagePath.arg(strImage, QStringLiteral("_hover")), ZYQCustom::StatusHover);
    m_pBtnLangue->cSetBackgroundImage(kImagePath.arg(strImage, QStringLiteral("_hover")), ZYQCustom::StatusPressed);
    m_pBtnLangue->cSetUserData(strLangue);
    m_pBtnLangue->update();
}

void YVSFeatureToolBar::updateButtonStates(int nCameraID)
{
    // The order must match the columns of the tables below. All six buttons are checked before one
    // is changed, so the later loops need no null tests.
    ZYQCustomPushButton* const buttons[]
        = {m_pBtnExpand, m_pBtnImport, m_pBtnExport, m_pBtnFileAccess, m_pBtnSave, m_pBtnRefresh};
    for (ZYQCustomPushButton* pButton : buttons)
        if (!pButton)
            return;
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    if (!pRegistry)
        return;
    // Id -1, a failed lookup and an entry without a task all end in state 0, which disables all
    // six buttons. A nonzero state therefore implies a valid pEntry.
    QCameraBasicTask* pEntry = nCameraID == -1 ? nullptr : pRegistry->FindCameraTask(nCameraID);
    QCameraTask* pTask = pEntry ? pEntry->GetCameraTask() : nullptr;
    const int nState = pTask ? pTask->GetCameraState() : 0;
    // Per state, expand, import, export, file access, user set, refresh.
    static const bool kClosed[] = {false, false, false, false, false, false};
    static const bool kOpen[] = {true, true, true, true, true, true};
    static const bool kGrabbing[] = {true, false, false, false, true, true};
    // A state other than 0, 1 or 2 leaves this null, and the table loop changes nothing. In state
    // 2 on an occupied device the table enables expand, user set and refresh, then the check below
    // disables user set again.
    const bool* pEnabled = nState == 0 ? kClosed : nState == 1 ? kOpen : nState == 2 ? kGrabbing : nullptr;
    for (int i = 0; pEnabled && i < 6; ++i)
        buttons[i]->setEnabled(pEnabled[i]);
    // A device another host holds is not ours to load, save or write files into.
    if (nState != 0 && pEntry->IsOccupied())
        for (ZYQCustomPushButton* pButton : {m_pBtnImport, m_pBtnExport, m_pBtnFileAccess, m_pBtnSave})
            pButton->setEnabled(false);
}

void YVSFeatureToolBar::setLanguageButtonVisible(bool bVisible)
{
    if (m_pBtnLangue)
        m_pBtnLangue->setVisible(bVisible);
}

// Uses the button pointers unchecked, so all seven must exist. It runs again after a language
// change because tr() translates at the time of the call.
void YVSFeatureToolBar::setToolTips()
{
    m_pBtnLangue->setToolTip(tr("Langue"));
    m_pBtnExpand->setToolTip(m_bExpanded ? tr("Collapse") : tr("Expand"));
    m_pBtnImport->setToolTip(tr("Import"));
    m_pBtnExport->setToolTip(tr("Export"));
    m_pBtnFileAccess->setToolTip(tr("FileAccess"));
    m_pBtnSave->setToolTip(tr("User Set Control"));
    m_pBtnRefresh->setToolTip(tr("Refresh"));
}

void YVSFeatureToolBar::changeEvent(QEvent* event)
{
    ZYQCustomToolBar::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    // The ids are consecutive, so this covers each button that setToolTips() is about to use.
    for (int nId = BtnLangue; nId <= BtnRefresh; ++nId)
        if (!button(nId))
            return;
    setToolTips();
}
