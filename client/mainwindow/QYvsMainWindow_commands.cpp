// The main window's menus, title-bar buttons and the dispatch of their commands
// and of the global hot keys.

#include "QYvsMainWindow.h"

#include "CommonInterface.h"
#include "QAboutDlg.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QLocalCfg.h"
#include "QOptionsWidget.h"
#include "QYvsCentralWindow.h"
#include "ToolPrograms.h"
#include "YVSFeatureTree.h"
#include "YVSGlobalShortCut.h"
#include "YVSInterface.h"
#include "YVSMainFeatureWidget.h"
#include "YVSMultiRenderWidget.h"
#include "ZYQCustomMenu.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomTitleBar.h"
#include "ZYQHotKeyEvent.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QDesktopWidget>
#include <QPushButton>
#include <QScreen>

#include <functional>
#include <new>

namespace {

// A menu action as plain data. The id ties it to its text in actionText(), its case in
// OnMenuActionTriggered() and, for checkable ones, its set in checkGroups().
struct ActionRow {
    int nId;
    const char* pszText;
    const char* pszObjectName;
    bool bCheckable;
};

struct ButtonRow {
    int nId;
    const char* pszTip;
    const char* pszObjectName;
    const char* pszImage;
    bool bSeparatorAfter;
};

// Listed in title-bar order, which is not id order: 60 stands before 59. The ids 0, 4 and 5 are
// also those of menu actions, so UpdateFileActionsEnabled() can switch an action and its button
// together.
const ButtonRow kButtons[] = {
    {0, QT_TRANSLATE_NOOP("QYvsMainWindow", "Open"), "FileOpenBtn", "folder", false},
    {4, QT_TRANSLATE_NOOP("QYvsMainWindow", "Save"), "FileSaveBtn", "save", false},
    {5, QT_TRANSLATE_NOOP("QYvsMainWindow", "Save As"), "FileSaveAsBtn", "saveAs", true},
    {57, QT_TRANSLATE_NOOP("QYvsMainWindow", "Window Division"), "MultiFrameBtn", "frameChamge", false},
    {58, QT_TRANSLATE_NOOP("QYvsMainWindow", "Full Screen"), "FullSrceenBtn", "fullScreen", true},
    {60, QT_TRANSLATE_NOOP("QYvsMainWindow", "Status"), "StatusWidgetBtn", "status", false},
    {59, QT_TRANSLATE_NOOP("QYvsMainWindow", "Embedded Information"), "EmbeddedWidgetBtn", "embedded", false},
    {61, QT_TRANSLATE_NOOP("QYvsMainWindow", "Logs"), "LogsWidgetBtn", "logs", false},
};

// Action texts by id; "English" and the Chinese name stay untranslated.
const char* actionText(int nId)
{
    // QT_TRANSLATE_NOOP only marks a literal for extraction and returns it unchanged; callers pass
    // it to tr() at run time, so a language switch can look it up again. The context has to be
    // QYvsMainWindow, the class whose tr() is used.
    switch (nId) {
    case 0:
        return QT_TRANSLATE_NOOP("QYvsMainWindow", "Open");
    case 3:
        return QT_TRANSLATE_NOOP("QYvsMainWindow", "Open Image");
    case 4:
        return QT_TRANSLATE_NOOP("QYvsMainWindow", "Save");
    case 5:
        return QT_TRANSLATE_NOOP("QYvsMainWindow", "Save As");
    case 6:
        return QT_TRANSLATE_NOOP("QYvsMainWindow", "Exit");
    case 7:
        return QT_TRANSLATE_NOOP("QYvsMainWindow", "30 fps");
    case 8:
        return QT_TRANSLATE_NOOP("QYvsMainWindow", "60 fps");
    case 9:
        return QT_TRANSLATE_NOOP("QYvsMainWindow", "Disabled");
    case 10:
        return QT_TRANSLATE_NOOP("QYvsMainWindow", "Nearest Filtering");
    case 11:
        return QT_TRANSLATE_NOOP("QYvsMainWindow", "Bilinear Filtering");
    case 12:
        return QT_TRANSLATE_NOOP("QYvsMainWindow", "Anisotropic Filtering");
    case 13:
        return QT_TRANSLATE_NOOP("QYvsMainWindow", "On");
    case 14:
        return QT_TRANSLATE_NOOP("QYvsMainWindow", "Off");
    case 15:
        return QT_TRANSLATE_NOOP("QYvsMainWindow", "D3D");
    case 16:
        return QT_TRANSLATE_NOOP("QYvsMainWindow", "GDI");
    case 17:
        return QT_TRANSLATE_NOOP("QYvsMainWindow", "General");
    case 18:
        return QT_TRANSLATE_NOOP("QYvsMainWindow", "Recording/Capturing");
    case 19:
        return QT_TRANSLATE_NOOP("QYvsMainWindow", "Network");
    case 20:
        return QT_TRANSLATE_NOOP("QYvsMainWindow", "Buffer");
    case 21:
        return QT_TRANSLATE_NOOP("QYvsMainWindow", "Resend Packet");
    case 22:
        return QT_TRANSLATE_NOOP("QYvsMainWindow", "Shortcut");
    case 23:
        return QT_TRANSLATE_NOOP("QYvsMainWindow", "IP Configurator");
    case 24:
        return QT_TRANSLATE_NOOP("QYvsMainWindow", "Firmware Updater");
    case 25:
        return QT_TRANSLATE_NOOP("QYvsMainWindow", "Import/Export Features");
    case 26:
        return QT_TRANSLATE_NOOP("QYvsMainWindow", "Log Viewer");
    case 28:
        return QT_TRANSLATE_NOOP("QYvsMainWindow", "Frame Grabber Setup");
    case 29:
        return QT_TRANSLATE_NOOP("QYvsMainWindow", "Bandwidth Manager");
    case 30:
        return QT_TRANSLATE_NOOP("QYvsMainWindow", "GigE Vision Action Command");
    case 31:
        return QT_TRANSLATE_NOOP("QYvsMainWindow", "Export All Devices Information");
    case 35:
        return QT_TRANSLATE_NOOP("QYvsMainWindow", "User Manual");
    case 34:
        return QT_TRANSLATE_NOOP("QYvsMainWindow", "Development");
    case 36:
        return QT_TRANSLATE_NOOP("QYvsMainWindow", "About");
    // Ids 2, 32 and 33 end here: recent entries and language names have no fixed text to
    // translate, and callers leave the text alone on null.
    default:
        return nullptr;
    }
}

// Groups of mutually exclusive checks.
const QVector<QVector<int>>& checkGroups()
{
    // Stands in for the exclusive behaviour switched off in the action group. An id belongs to one
    // set at most, and SetActionChecked() expects an action for each id listed here.
    static const QVector<QVector<int>> groups = {{7, 8}, {32, 33}, {9, 10, 11, 12}, {13, 14}, {15, 16}};
    return groups;
}

// Calls fn with every registry entry's task that is connected.
void forEachConnectedTask(const std::function<void(QCameraTask*)>& fn)
{
    // Passes over entries that have no task and tasks that are not connected. Without a registry
    // fn is not called at all.
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    if (!pRegistry)
        return;
    for (int i = 0; i < pRegistry->GetCameraTaskCount(); ++i) {
        QCameraBasicTask* pEntry = pRegistry->GetCameraTaskAt(i);
        QCameraTask* pTask = pEntry ? pEntry->GetCameraTask() : nullptr;
        if (pTask && pTask->IsConnected())
            fn(pTask);
    }
}

} // namespace

// The menu owns the action and the group reports its clicks, so a new action needs no connection
// of its own. The id stored as data is what FindActionById() and the command dispatch go by.
// m_pActionGroup has to exist already.
QAction* QYvsMainWindow::AddAction(ZYQCustomMenu* pMenu, int nId, const QString& strObjectName, bool bCheckable)
{
    auto* pAction = new (std::nothrow) QAction(pMenu);
    if (!pAction)
        return nullptr;
    pAction->setObjectName(strObjectName);
    pAction->setData(nId);
    pAction->setCheckable(bCheckable);
    if (const char* pszText = actionText(nId))
        pAction->setText(tr(pszText));
    pMenu->addAction(pAction);
    m_pActionGroup->addAction(pAction);
    return pAction;
}

ZYQCustomMenu* QYvsMainWindow::AddSubMenu(ZYQCustomMenu* pMenu, const QString& strObjectName)
{
    // Parented to the window, so that releasing the menus deletes each once.
    auto* pSub = new (std::nothrow) ZYQCustomMenu(this);
    if (!pSub)
        return nullptr;
    pSub->setObjectName(strObjectName);
    pMenu->addMenu(pSub);
    return pSub;
}

// A null result ends the work at once. What exists by then is left to InitWindow(), which calls
// ReleaseUi() on false.
bool QYvsMainWindow::CreateMenus()
{
    m_pFileMenu = new (std::nothrow) ZYQCustomMenu(this);
    m_pViewMenu = new (std::nothrow) ZYQCustomMenu(this);
    m_pSettingMenu = new (std::nothrow) ZYQCustomMenu(this);
    m_pToolMenu = new (std::nothrow) ZYQCustomMenu(this);
    m_pHelpMenu = new (std::nothrow) ZYQCustomMenu(this);
    if (!m_pFileMenu || !m_pViewMenu || !m_pSettingMenu || !m_pToolMenu || !m_pHelpMenu)
        return false;
    m_pSettingMenu->setObjectName(QStringLiteral("SettingMenu"));
    m_pToolMenu->setObjectName(QStringLiteral("ToolsMenu"));
    m_pHelpMenu->setObjectName(QStringLiteral("HelpMenu"));

    // File
    if (!AddAction(m_pFileMenu, IdOpen, QStringLiteral("FileOpenAction"), false))
        return false;
    m_pRecentMenu = AddSubMenu(m_pFileMenu, QStringLiteral("FileRecentMenu"));
    if (!m_pRecentMenu)
        return false;
    ReadRecentFiles();
    m_pFileMenu->addSeparator();
    if (!AddAction(m_pFileMenu, IdSave, QStringLiteral("FileSaveAction"), false)
        || !AddAction(m_pFileMenu, IdSaveAs, QStringLiteral("FileSaveAsAction"), false))
        return false;
    m_pFileMenu->addSeparator();
    QAction* pOpenLocal = AddAction(m_pFileMenu, IdOpenLocal, QStringLiteral("FileOpenLocalAction"), false);
    if (!pOpenLocal)
        return false;
    // Opening a local image needs the single-window layout. This sets the state for the layout
    // already in use; later changes arrive through setOpenLocalActionEnabled().
    pOpenLocal->setEnabled(COMMONINTERFACE::GetRenderLayoutType() == RenderLayout::OneWindow);
    m_pFileMenu->addSeparator();
    if (!AddAction(m_pFileMenu, IdExit, QStringLiteral("ExitAction"), false))
        return false;

    // View
    m_pDisplayMenu = AddSubMenu(m_pViewMenu, QStringLiteral("ViewDisplayMenu"));
    m_pFilterMenu = AddSubMenu(m_pViewMenu, QStringLiteral("ViewSRMenu"));
    m_pVSyncMenu = AddSubMenu(m_pViewMenu, QStringLiteral("ViewSRVMenu"));
    m_pRenderEngineMenu = AddSubMenu(m_pViewMenu, QStringLiteral("ViewSREngineMenu"));
    if (!m_pDisplayMenu || !m_pFilterMenu || !m_pVSyncMenu || !m_pRenderEngineMenu)
        return false;
    // The checks are starting values: 30 fps, filtering disabled and synchronization off. Neither
    // engine is checked until InitMenuChecks() puts in the stored settings, and without a
    // configuration it stays that way.
    const struct {
        ZYQCustomMenu* pMenu;
        ActionRow row;
        bool bChecked;
    } viewActions[] = {
        {m_pDisplayMenu, {7, nullptr, "ThirtyFpsAction", true}, true},
        {m_pDisplayMenu, {8, nullptr, "SixtyFpsAction", true}, false},
        {m_pFilterMenu, {9, nullptr, "DisabledFliterAction", true}, true},
        {m_pFilterMenu, {10, nullptr, "NearestFliterAction", true}, false},
        {m_pFilterMenu, {11, nullptr, "BlilinearFliterAction", true}, false},
        {m_pFilterMenu, {12, nullptr, "AnisotropicFliterAction", true}, false},
        {m_pVSyncMenu, {13, nullptr, "VerSynOnAction", true}, false},
        {m_pVSyncMenu, {14, nullptr, "VerSynOffAction", true}, true},
        {m_pRenderEngineMenu, {15, nullptr, "D3DEngineAction", true}, false},
        {m_pRenderEngineMenu, {16, nullptr, "GDIEngineAction", true}, false},
    };
    for (const auto& entry : viewActions) {
        QAction* pAction = AddAction(entry.pMenu, entry.row.nId, QString::fromLatin1(entry.row.pszObjectName), true);
        if (!pAction)
            return false;
        // setChecked() emits toggled but not triggered, so filling the menus runs no command.
        pAction->setChecked(entry.bChecked);
    }

    // Settings and Tool
    const ActionRow settingActions[] = {
        {17, nullptr, "SettingGeneralAction", false},
        {18, nullptr, "SettingRecordAction", false},
        {19, nullptr, "SettingNetworkAction", false},
        {20, nullptr, "SettingBufferAction", false},
        {21, nullptr, "SettingResendAction", false},
        {22, nullptr, "SettingShortcutKeyAction", false},
    };
    // Ids 17 to 22 have to stay consecutive and in page order, because the dispatch turns them
    // into pages 0 to 5 by subtracting IdSettingsFirst.
    for (const ActionRow& row : settingActions) {
        if (!AddAction(m_pSettingMenu, row.nId, QString::fromLatin1(row.pszObjectName), false))
            return false;
    }
    const ActionRow toolActions[] = {
        {23, nullptr, "IPConfigureAction", false},
        {24, nullptr, "FirmUpdaterAction", false},
        {25, nullptr, "FeatureBagAction", false},
        {26, nullptr, "LogViewerAction", false},
        {28, nullptr, "FrameGrabberSetupAction", false},
        {29, nullptr, "BandwidthMngAction", false},
        {30, nullptr, "ActionCommandAction", false},
        {31, nullptr, "ExportDeviceInfoAction", false},
    };
    for (const ActionRow& row : toolActions) {
        QAction* pAction = AddAction(m_pToolMenu, row.nId, QString::fromLatin1(row.pszObjectName), false);
        if (!pAction)
            return false;
        // The hidden entry still marks where the separator goes, so the visible menu is split
        // between Log Viewer (26) and Bandwidth Manager (29).
        if (row.nId == 28) {
            pAction->setVisible(false);
            m_pToolMenu->addSeparator();
        }
    }

    // Help
    m_pLanguageMenu = AddSubMenu(m_pHelpMenu, QStringLiteral("LangMenu"));
    if (!m_pLanguageMenu)
        return false;
    QAction* pEnglish = AddAction(m_pLanguageMenu, IdEnglish, QStringLiteral("EngAction"), true);
    QAction* pChinese = AddAction(m_pLanguageMenu, IdChinese, QStringLiteral("ChAction"), true);
    if (!pEnglish || !pChinese)
        return false;
    // Each language is named in itself, so a user can find it whatever the current language.
    // RetranslateUi() leaves both alone, since actionText() returns null for them.
    pEnglish->setText(QStringLiteral("English"));
    pChinese->setText(QStringLiteral("简体中文"));
    if (!AddAction(m_pHelpMenu, IdUserManual, QStringLiteral("UserManualAction"), false)
        || !AddAction(m_pHelpMenu, IdDevelopment, QStringLiteral("Development"), false)
        || !AddAction(m_pHelpMenu, IdAbout, QStringLiteral("AboutAction"), false))
        return false;

    // Title-bar menu buttons, in bar order.
    ZYQCustomTitleBar* pTitleBar = cTitleBar();
    // Index i here is button i in m_menuButtons and title i in RetranslateUi(). A change of order
    // has to be made in both places, or buttons get the wrong captions.
    const ZYQCustomMenu* menus[] = {m_pFileMenu, m_pViewMenu, m_pSettingMenu, m_pToolMenu, m_pHelpMenu};
    for (const ZYQCustomMenu* pMenu : menus) {
        QPushButton* pButton = pTitleBar->cAddMenu(QString(), const_cast<ZYQCustomMenu*>(pMenu));
        if (!pButton)
            return false;
        m_menuButtons.append(pButton);
    }
    m_menuButtons[0]->setObjectName(QStringLiteral("YVSFileMenu"));
    m_menuButtons[1]->setObjectName(QStringLiteral("ViewMenu"));
    RetranslateUi();
    return true;
}

bool QYvsMainWindow::CreateToolButtons()
{
    m_pButtonGroup = new (std::nothrow) QButtonGroup(this);
    if (!m_pButtonGroup)
        return false;
    ZYQCustomTitleBar* pTitleBar = cTitleBar();
    for (const ButtonRow& row : kButtons) {
        QPushButton* pButton = pTitleBar->cAddToolButton();
        if (!pButton)
            return false;
        pButton->setObjectName(QString::fromLatin1(row.pszObjectName));
        pButton->setFixedSize(36, 36);
        pButton->setFocusPolicy(Qt::NoFocus);
        // One image name gives two pictures: for "save" the button shows :/YVS/btn/save.png, and
        // :/YVS/btn/save_dis.png while it is disabled. Both have to exist in the resources.
        const QString strImage = QStringLiteral(":/YVS/btn/") + QString::fromLatin1(row.pszImage);
        pButton->setStyleSheet(QStringLiteral("QPushButton{border:none;border-image:url(%1.png);}"
                                              "QPushButton:disabled{border-image:url(%1_dis.png);}")
                                   .arg(strImage));
        if (auto* pKitButton = qobject_cast<ZYQCustomPushButton*>(pButton); pKitButton && row.nId == IdWindowDivision)
            pKitButton->cSetControlClickEvent(true);
        m_pButtonGroup->addButton(pButton, row.nId);
        if (row.bSeparatorAfter)
            pTitleBar->cAddToolSeparatorLine();
    }
    // Has to follow the loop, since the update finds the buttons through the group just filled.
    // With no connected camera in the registry, Save and Save As start disabled.
    UpdateFileActionsEnabled();
    RetranslateUi();
    return true;
}

// The && chain stops at the first connection that fails, and InitWindow() then releases the parts.
// Menu actions and buttons come to this window first; what it does not handle goes on as
// SigToolBarClicked to the central window.
bool QYvsMainWindow::ConnectSignals()
{
    bool bOk = connect(m_pActionGroup, &QActionGroup::triggered, this, &QYvsMainWindow::OnMenuActionTriggered);
    bOk = bOk && connect(m_pButtonGroup, &QButtonGroup::idClicked, this, &QYvsMainWindow::OnSigToolBarBtnClicked);
    bOk = bOk
        && connect(this, &QYvsMainWindow::SigToolBarClicked, m_pCentralWindow, &QYvsCentralWindow::OnToolBarBtnClicked);
    bOk = bOk && connect(m_pGlobalShortCut, &YVSGlobalShortCut::activated, this, &QYvsMainWindow::OnShortCutActivated);
    bOk = bOk
        && connect(m_pCentralWindow, &QYvsCentralWindow::SigUpdateShortCutTips, this,
            &QYvsMainWindow::OnUpdateShortCutTips);
    bOk = bOk
        && connect(qApp, &QGuiApplication::applicationStateChanged, this, &QYvsMainWindow::OnApplicationStateChange);
    // File > Open Local File opens into the render area.
    if (YVSMultiRenderWidget* pArea = m_pCentralWindow->renderArea())
        bOk = bOk && connect(this, &QYvsMainWindow::SigOpenLocal, pArea, &YVSMultiRenderWidget::OnFileOpenLocal);
    // The desktop's resize is the primary screen's available area changing.
    if (QScreen* pScreen = QGuiApplication::primaryScreen())
        bOk = bOk
            && connect(pScreen, &QScreen::availableGeometryChanged, this, [this] { OnDesktopResolutionChange(); });
    // A missing render area or primary screen does not count as a failure; the window then starts
    // without that connection.
    return bOk;
}

// Runs from CreateMenus(), from CreateToolButtons() and on LanguageChange, so it can meet a
// half-built or released window. Hence the tests on the pointers and on the size of m_menuButtons.
// The texts are looked up anew each time, and a repeat does no harm.
void QYvsMainWindow::RetranslateUi()
{
    static const char* const kMenuTitles[] = {QT_TRANSLATE_NOOP("QYvsMainWindow", "File"),
        QT_TRANSLATE_NOOP("QYvsMainWindow", "View"), QT_TRANSLATE_NOOP("QYvsMainWindow", "Settings"),
        QT_TRANSLATE_NOOP("QYvsMainWindow", "Tool"), QT_TRANSLATE_NOOP("QYvsMainWindow", "Help")};
    ZYQCustomMenu* menus[] = {m_pFileMenu, m_pViewMenu, m_pSettingMenu, m_pToolMenu, m_pHelpMenu};
    for (int i = 0; i < 5; ++i) {
        if (menus[i])
            menus[i]->setTitle(tr(kMenuTitles[i]));
        if (i < m_menuButtons.size())
            m_menuButtons[i]->setText(tr(kMenuTitles[i]));
    }
    const struct {
        ZYQCustomMenu* pMenu;
        const char* pszTitle;
    } subMenus[] = {
        {m_pRecentMenu, QT_TRANSLATE_NOOP("QYvsMainWindow", "Open Recent")},
        {m_pDisplayMenu, QT_TRANSLATE_NOOP("QYvsMainWindow", "Display Mode")},
        {m_pFilterMenu, QT_TRANSLATE_NOOP("QYvsMainWindow", "Filtering Mode")},
        {m_pVSyncMenu, QT_TRANSLATE_NOOP("QYvsMainWindow", "Vertical Synchronization")},
        {m_pRenderEngineMenu, QT_TRANSLATE_NOOP("QYvsMainWindow", "Rendering Engine")},
        {m_pLanguageMenu, QT_TRANSLATE_NOOP("QYvsMainWindow", "Language")},
    };
    for (const auto& sub : subMenus) {
        if (sub.pMenu)
            sub.pMenu->setTitle(tr(sub.pszTitle));
    }
    if (m_pActionGroup) {
        for (QAction* pAction : m_pActionGroup->actions()) {
            const int nId = pAction->data().toInt();
            if (nId == IdRecent)
                continue;
            if (const char* pszText = actionText(nId))
                pAction->setText(tr(pszText));
        }
    }
    for (const ButtonRow& row : kButtons) {
        // The Full Screen tip also names its key, so it has to be composed the same way as in
        // OnUpdateShortCutTips().
        if (QPushButton* pButton = FindButtonById(row.nId))
            pButton->setToolTip(tr(row.pszTip) + (row.nId == IdFullScreen ? GetFullScreenTip() : QString()));
    }
}

QString QYvsMainWindow::GetFullScreenTip() const
{
    // Shortcut type 6 is the one ShortCutToButtonId() maps to the Full Screen button. Without a
    // configuration the tip stays the plain button name.
    const QLocalCfg* pCfg = QLocalCfg::GetInstance();
    return pCfg ? QStringLiteral("  ") + pCfg->GetShortcutKeyText(6) : QString();
}

QAction* QYvsMainWindow::FindActionById(int nId) const
{
    if (!m_pActionGroup)
        return nullptr;
    // Returns the first match, so for the shared IdRecent it is just one of the entries. An action
    // without data would read as 0, which is IdOpen; whatever joins the group needs an id.
    for (QAction* pAction : m_pActionGroup->actions()) {
        if (pAction->data().toInt() == nId)
            return pAction;
    }
    return nullptr;
}

QPushButton* QYvsMainWindow::FindButtonById(int nId) const
{
    return m_pButtonGroup ? qobject_cast<QPushButton*>(m_pButtonGroup->button(nId)) : nullptr;
}

// Ids with a case are handled here, and the rest go out through SigToolBarClicked; of the ids
// created in CreateMenus() that is 30. A shared tail then stores the view settings, corrects the
// check marks and refreshes what is enabled, for each command alike.
void QYvsMainWindow::OnMenuActionTriggered(QAction* pAction)
{
    if (!pAction || !m_pCentralWindow)
        return;
    const int nId = pAction->data().toInt();
    switch (nId) {
    case IdOpen:
        OpenProjectDialog();
        break;
    case IdRecent:
        OnRecentFileTriggered(pAction);
        break;
    case IdSaveAs:
        SaveProjectAs();
        break;
    case IdOpenLocal:
        emit SigOpenLocal();
        break;
    case IdSave:
        SaveProject();
        UpdateFileActionsEnabled();
        break;
    case IdExit:
        close();
        break;
    case 7:
    case 8:
        m_nDisplayRate = nId == 7 ? 30 : 60;
        m_pCentralWindow->setDisplayModeForAll(m_nDisplayRate);
        break;
    case 9:
    case 10:
    case 11:
    case 12: {
        // Ids 9 to 12 become modes 0 to 3. Connected cameras get the mode now; SaveViewSettings()
        // below stores it.
        m_nFilterMode = nId - 9;
        const int nMode = m_nFilterMode;
        forEachConnectedTask([nMode](QCameraTask* pTask) { pTask->SetFRFilterMode(nMode); });
        break;
    }
    case 13:
    case 14: {
        m_bVerticalSync = nId == 13;
        const bool bOn = m_bVerticalSync;
        forEachConnectedTask([bOn](QCameraTask* pTask) { pTask->SetFRVMode(bOn); });
        break;
    }
    case 15:
    case 16:
        // D3D is stored as 0 and GDI as 1. No camera is told here: UpdateActionsEnabled() lets the
        // engine change only while no camera is open and no local file is loaded.
        m_nRenderEngine = nId == 15 ? 0 : 1;
        break;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
        OpenSettingsDialog(nId - IdSettingsFirst);
        break;
    case 23:
    case 24:
    case 25:
    case 26:
    case 28:
    case 29:
        ToolPrograms::LaunchTool(nId);
        break;
    case IdExportDeviceInfo:
        m_pCentralWindow->exportAllDevicesInfo();
        break;
    case IdEnglish:
        SwitchToEnglish();
        break;
    case IdChinese:
        SwitchToChinese();
        break;
    case IdDevelopment:
        ToolPrograms::OpenDevelopmentFolder();
        break;
    case IdUserManual:
        ToolPrograms::OpenUserManual();
        break;
    case IdAbout: {
        QAboutDlg dialog(this);
        dialog.exec();
        break;
    }
    default:
        emit SigToolBarClicked(nId, -1);
        break;
    }
    // Must come before UpdateActionsEnabled(), which reads the engine from the configuration and
    // not from m_nRenderEngine. The other way round, choosing GDI would leave the filtering and
    // synchronization menus enabled until the next update.
    SaveViewSettings();
    // Qt flips a checkable action when it is clicked, so clicking the checked 30 fps would leave
    // its set with no check. This puts it back.
    SetActionChecked(nId);
    UpdateActionsEnabled();
}

void QYvsMainWindow::SaveViewSettings()
{
    // All four values are written whichever one changed, so InitMenuChecks() has to have loaded
    // them first; otherwise a menu command would store the defaults over the user's choice.
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!pCfg)
        return;
    pCfg->SetRenderEngine(m_nRenderEngine);
    pCfg->SetDisplayRate(m_nDisplayRate);
    pCfg->SetFRMode(m_nFilterMode);
    pCfg->SetFRVMode(m_bVerticalSync);
}

// An id in no set changes nothing. For 11 the checks become 9 off, 10 off, 11 on and 12 off. Since
// setChecked() does not emit triggered, no command runs.
void QYvsMainWindow::SetActionChecked(int nId)
{
    for (const QVector<int>& group : checkGroups()) {
        QVector<QAction*> actions;
        for (int nMember : group) {
            QAction* pAction = FindActionById(nMember);
            if (!pAction)
                return;
            actions.append(pAction);
        }
        if (!group.contains(nId))
            continue;
        for (int i = 0; i < group.size(); ++i)
            actions[i]->setChecked(group[i] == nId);
    }
}

void QYvsMainWindow::InitMenuChecks()
{
    const QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!pCfg)
        return;
    m_nRenderEngine = pCfg->GetRenderEngine();
    m_nDisplayRate = pCfg->GetDisplayRate();
    m_nFilterMode = pCfg->GetFRMode();
    m_bVerticalSync = pCfg->GetFRVMode();
    SetActionChecked(m_nRenderEngine != 0 ? IdEngineGDI : IdEngineD3D);
    SetActionChecked(m_nDisplayRate == 30 ? Id30Fps : Id60Fps);
    // Modes 1 to 3 map to ids 10 to 12, so 2 checks 11. Other values, 0 and 7 alike, show as
    // Disabled.
    SetActionChecked(m_nFilterMode >= 1 && m_nFilterMode <= 3 ? IdFilterDisabled + m_nFilterMode : IdFilterDisabled);
    SetActionChecked(m_bVerticalSync ? IdVSyncOn : IdVSyncOff);
    SetActionChecked(YVSInterface::language() == QLatin1String("CH") ? IdChinese : IdEnglish);
}

void QYvsMainWindow::UpdateActionsEnabled()
{
    UpdateFileActionsEnabled();
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    if (!pRegistry || !m_pRenderEngineMenu)
        return;
    const YVSMultiRenderWidget* pRenderArea = m_pCentralWindow ? m_pCentralWindow->renderArea() : nullptr;
    const int nLocalFiles = pRenderArea ? pRenderArea->GetLocalFileCount() : 0;
    // One open camera or one loaded local file is enough to lock the engine choice.
    m_pRenderEngineMenu->setEnabled(!pRegistry->IsAnyCameraOpen() && nLocalFiles == 0);
    const QLocalCfg* pCfg = QLocalCfg::GetInstance();
    // Filtering and synchronization are not offered under GDI. A missing configuration counts as
    // not GDI, so both menus stay enabled.
    const bool bGdi = pCfg && pCfg->GetRenderEngine() == 1;
    if (m_pFilterMenu)
        m_pFilterMenu->setEnabled(!bGdi);
    if (m_pVSyncMenu)
        m_pVSyncMenu->setEnabled(!bGdi);
}

// Scans the registry for two facts: whether a camera is grabbing, and whether one can be saved.
// With one camera connected and idle and another grabbing, Open, Open Recent, Save and Save As are
// disabled. At the first update after the grabbing stops, Save comes back, and Save As too if a
// project path is set.
void QYvsMainWindow::UpdateFileActionsEnabled()
{
    QAction* pSave = FindActionById(IdSave);
    QAction* pSaveAs = FindActionById(IdSaveAs);
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    if (!pSave || !pSaveAs || !pRegistry)
        return;
    bool bBusy = false;
    bool bSavable = false;
    for (int i = 0; i < pRegistry->GetCameraTaskCount(); ++i) {
        QCameraBasicTask* pEntry = pRegistry->GetCameraTaskAt(i);
        QCameraTask* pTask = pEntry ? pEntry->GetCameraTask() : nullptr;
        if (!pTask)
            continue;
        // One grabbing camera settles the result, since saving needs bBusy to be false as well.
        if (pTask->IsGrabbing()) {
            bBusy = true;
            break;
        }
        // A connected device of type 8 does not make the project savable on its own. pEntry is not
        // null here, as pTask came from it.
        if (pTask->IsConnected() && pEntry->GetDeviceType() != 8)
            bSavable = true;
    }
    const bool bSaveEnabled = !bBusy && bSavable;
    const bool bSaveAsEnabled = bSaveEnabled && !COMMONINTERFACE::GetProjectFilePath().isEmpty();
    // A menu action and its title-bar button share an id, so both change together. During set-up
    // the button may still be missing.
    auto setEnabled = [this](int nId, QAction* pAction, bool bEnabled) {
        if (pAction)
            pAction->setEnabled(bEnabled);
        if (QPushButton* pButton = FindButtonById(nId))
            pButton->setEnabled(bEnabled);
    };
    setEnabled(IdOpen, FindActionById(IdOpen), !bBusy);
    if (m_pRecentMenu)
        m_pRecentMenu->setEnabled(!bBusy);
    setEnabled(IdSave, pSave, bSaveEnabled);
    setEnabled(IdSaveAs, pSaveAs, bSaveAsEnabled);
}

// The title-bar counterpart of OnMenuActionTriggered(). The buttons change no view setting and
// belong to no check group, so there is nothing to store or check afterwards.
void QYvsMainWindow::OnSigToolBarBtnClicked(int nIndex)
{
    switch (nIndex) {
    case IdOpen:
        OpenProjectDialog();
        break;
    case IdSaveAs:
        SaveProjectAs();
        break;
    case IdSave:
        SaveProject();
        UpdateFileActionsEnabled();
        break;
    default:
        emit SigToolBarClicked(nIndex, -1);
        break;
    }
    UpdateActionsEnabled();
}

void QYvsMainWindow::OnUpdateShortCutTips()
{
    if (QPushButton* pButton = FindButtonById(IdFullScreen))
        pButton->setToolTip(tr("Full Screen") + GetFullScreenTip());
}

// The keys are released, the flag is raised, the dialog runs, the keys return and the flag drops,
// in that order. exec() keeps processing events, so application state changes still arrive while
// the dialog is open; the flag stops OnApplicationStateChange() from grabbing the keys again under
// it.
void QYvsMainWindow::OpenSettingsDialog(int nPage)
{
    // All eleven, the service panel's too: a held grab would swallow the keys the
    // Shortcut page captures, and the panel could open over the modal dialog.
    if (m_pGlobalShortCut)
        m_pGlobalShortCut->unregisterAll();
    COMMONINTERFACE::SetSettingDialogShown(true);
    {
        QOptionsWidget dialog(nPage, this);
        // A dialog that was not accepted still gets saveShortcutKeys(), but the other settings are
        // not applied to the window or the cameras.
        if (dialog.exec() == 1)
            ApplyAcceptedSettings();
        else
            dialog.saveShortcutKeys();
    }
    // The focus may have gone to another program as the dialog closed: the keys
    // come back now only where the client would hold them in its state.
    if (m_pGlobalShortCut && HotKeysHeldIn(QGuiApplication::applicationState()))
        m_pGlobalShortCut->registerAll();
    COMMONINTERFACE::SetSettingDialogShown(false);
}

// Passes the accepted settings to what is already running: first the central window and the text
// encoding, then each camera that has a task, along with its feature tree.
void QYvsMainWindow::ApplyAcceptedSettings()
{
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!pCfg || !m_pCentralWindow)
        return;
    m_pCentralWindow->setAutoScan(pCfg->GetAutoScanNewDev());
    m_pCentralWindow->setCtiPath(pCfg->GetOpenDefaultCtiPath(), pCfg->GetCtiFilePath());
    m_pCentralWindow->refreshEncodeType(pCfg->GetEncodingType());
    YVSInterface::SetEncodingType(pCfg->GetEncodingType());
    COMMONINTERFACE::SetSettingDialogShown(true);
    YVSMainFeatureWidget* pFeatures = YVSMainFeatureWidget::instance();
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    for (int i = 0; pRegistry && i < pRegistry->GetCameraTaskCount(); ++i) {
        QCameraBasicTask* pEntry = pRegistry->GetCameraTaskAt(i);
        QCameraTask* pTask = pEntry ? pEntry->GetCameraTask() : nullptr;
        // An entry being opened or serving an IP dialog has no task yet: skip it
        // rather than leave the later cameras with the old settings.
        if (!pTask)
            continue;
        pTask->OnSetThrowAbnormalImage(pCfg->GetAutoLostPacketConfig());
        pTask->SetImageNodeNum(pCfg->GetSDKBufferSize());
        pTask->setResendInfo(
            pCfg->GetResendPackageChecked(), pCfg->GetResendPackagePercent(), pCfg->GetResendPackageTime());
        if (pFeatures && pFeatures->hasFeatureTree(pEntry->GetCameraId())) {
            if (YVSFeatureTree* pTree = pFeatures->featureTree(pEntry->GetCameraId()))
                pTree->loadUserLevel();
        }
    }
    if (pFeatures) {
        // The loop goes by camera entries, so the tree kept under -1 has to be reloaded on its
        // own.
        if (YVSFeatureTree* pTree = pFeatures->featureTree(-1))
            pTree->loadUserLevel();
    }
    m_pCentralWindow->updateShortCutTips();
}

// More than a lookup: type 12 opens the service panel itself and returns -1, as there is no button
// left to press. So call it once per key press and not just to ask for an id. Types 1 to 10 and 12
// have an effect; 11 and other values give -1.
int QYvsMainWindow::ShortCutToButtonId(int nShortCutType)
{
    switch (nShortCutType) {
    case 1:
        return 38;
    case 2:
        return 39;
    case 3:
        return 40;
    case 4:
        return 70;
    case 5:
        return 71;
    case 6:
        // In full screen the key does nothing here, so it enters full screen but does not leave it
        // by this path.
        return isFullScreenState(COMMONINTERFACE::GetRenderViewState()) ? -1 : IdFullScreen;
    case 7:
        return 62;
    case 8:
        return 63;
    case 9:
        return 64;
    case 10:
        return 65;
    case 12:
        if (m_pCentralWindow)
            m_pCentralWindow->showServicePanel();
        return -1;
    default:
        return -1;
    }
}

void QYvsMainWindow::OnShortCutActivated(int nShortCutType)
{
    // Keys can be held while the client is in the background, so the window is made active before
    // the command acts.
    if (QGuiApplication::applicationState() != Qt::ApplicationActive || isHidden())
        QApplication::setActiveWindow(this);
    const int nId = ShortCutToButtonId(nShortCutType);
    if (m_pCentralWindow && nId != -1)
        m_pCentralWindow->OnBtnClicked(nId);
}

// A second way in for hot keys, beside the activated signal of YVSGlobalShortCut; both end in
// OnShortCutActivated().
void QYvsMainWindow::customEvent(QEvent* event)
{
    if (event->type() == ZYQHotKeyEvent::HotKeyEventType) {
        if (auto* pHotKey = dynamic_cast<ZYQHotKeyEvent*>(event))
            OnShortCutActivated(pHotKey->shortcutType());
    }
    ZYQCustomMainWindow::customEvent(event);
}
