#ifndef QYVSMAINWINDOW_H
#define QYVSMAINWINDOW_H

#include "ZYQCustomMainWindow.h"

#include <QMap>
#include <QRect>
#include <QStringList>
#include <QVector>

class QAction;
class QActionGroup;
class QButtonGroup;
class QPushButton;
class QTranslator;
class QVBoxLayout;
class QYvsCentralWindow;
class YVSGlobalShortCut;
class ZYQCustomMenu;

// The client's top-level window: the kit title bar with the menus and the main
// tool buttons, the central window below, the translators and the language
// switch, the first geometry and the exit question.
class QYvsMainWindow : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    // Menu and button ids carried in the actions' data and the button group.
    enum CommandId {
        IdOpen = 0,
        IdRecent = 2,
        IdOpenLocal = 3,
        IdSave = 4,
        IdSaveAs = 5,
        IdExit = 6,
        Id30Fps = 7,
        Id60Fps = 8,
        IdFilterDisabled = 9,
        IdFilterAnisotropic = 12,
        IdVSyncOn = 13,
        IdVSyncOff = 14,
        IdEngineD3D = 15,
        IdEngineGDI = 16,
        IdSettingsFirst = 17,
        IdSettingsLast = 22,
        IdActionCommand = 30,
        IdExportDeviceInfo = 31,
        IdEnglish = 32,
        IdChinese = 33,
        IdDevelopment = 34,
        IdUserManual = 35,
        IdAbout = 36,
        IdWindowDivision = 57,
        IdFullScreen = 58,
        IdEmbedded = 59,
        IdStatus = 60,
        IdLogs = 61
    };

    explicit QYvsMainWindow(QWidget* parent = nullptr);
    ~QYvsMainWindow() override;

    // Builds everything; false (with all children released) on failure.
    bool InitWindow();

    // The window rectangle of the first start for an available area of that size.
    static QRect InitialGeometry(int nWidth, int nHeight);

    bool LoadTranslators();
    void SwitchToChinese();
    void SwitchToEnglish();
    void RetranslateUi();

    QYvsCentralWindow* centralWindow() const { return m_pCentralWindow; }
    YVSGlobalShortCut* globalShortCut() const { return m_pGlobalShortCut; }
    QAction* FindActionById(int nId) const;
    QPushButton* FindButtonById(int nId) const;
    ZYQCustomMenu* renderingEngineMenu() const { return m_pRenderEngineMenu; }
    ZYQCustomMenu* filteringModeMenu() const { return m_pFilterMenu; }
    ZYQCustomMenu* verticalSyncMenu() const { return m_pVSyncMenu; }
    ZYQCustomMenu* recentMenu() const { return m_pRecentMenu; }
    int renderEngine() const { return m_nRenderEngine; }
    int displayRate() const { return m_nDisplayRate; }
    int filterMode() const { return m_nFilterMode; }
    bool verticalSync() const { return m_bVerticalSync; }

    void SetActionChecked(int nId);
    void UpdateFileActionsEnabled();
    void OpenSettingsDialog(int nPage);
    void OpenSettingDialog(int nPage) { OpenSettingsDialog(nPage); }
    // The central button id of a shortcut type, -1 for none.
    int ShortCutToButtonId(int nShortCutType);
    // A project path or a camera switch ("/SN", "/Mac", "/IP", "/ycfg") of the command line.
    void SetMainFunctionInput(int argc, char* argv[]);

    // Project files and the recent list.
    void OpenProjectDialog();
    bool OpenProject(QString strPath);
    void SaveProject();
    void SaveProjectAs();
    void AskSaveProject();
    void ShowSavedHint(QString strPath);
    void WaitForDeviceList();
    void AddRecentFile(QString strPath, bool bAppend);
    void RemoveRecentFile(QString strPath);
    void WriteRecentFiles();
    void CheckRecentEntries(QString strPath);
    QStringList recentFiles() const { return m_recentFiles; }
    QAction* recentAction(const QString& strPath) const { return m_recentActions.value(strPath); }
    static QString recentFilePath();

public slots:
    void OnRecentFileTriggered(QAction* pAction);
    void OnMenuActionTriggered(QAction* pAction);
    void OnSigToolBarBtnClicked(int nIndex);
    void OnShortCutActivated(int nShortCutType);
    void OnUpdateShortCutTips();
    void OnApplicationStateChange(Qt::ApplicationState state);
    void OnDesktopResolutionChange();
    void UpdateActionsEnabled();
    void setOpenLocalActionEnabled(bool bEnabled);
    void setFullScreenState(bool bFullScreen);

signals:
    void SigToolBarClicked(int nIndex, long lCameraID);
    void SigOpenLocal();

protected:
    void customEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool CreateMenus();
    bool CreateToolButtons();
    bool ConnectSignals();
    void ReleaseUi();
    void InitMenuChecks();
    void SaveViewSettings();
    QString GetFullScreenTip() const;
    void ApplyAcceptedSettings();
    // Whether the global keys are held in that application state: always while the
    // client is active or the render area full screen, in the background only when
    // the user asked the client to answer first.
    static bool HotKeysHeldIn(Qt::ApplicationState state);

    QAction* AddAction(ZYQCustomMenu* pMenu, int nId, const QString& strObjectName, bool bCheckable);
    ZYQCustomMenu* AddSubMenu(ZYQCustomMenu* pMenu, const QString& strObjectName);

    // Menus (owned here; the title-bar buttons open them).
    ZYQCustomMenu* m_pFileMenu = nullptr;
    ZYQCustomMenu* m_pRecentMenu = nullptr;
    ZYQCustomMenu* m_pViewMenu = nullptr;
    ZYQCustomMenu* m_pDisplayMenu = nullptr;
    ZYQCustomMenu* m_pFilterMenu = nullptr;
    ZYQCustomMenu* m_pVSyncMenu = nullptr;
    ZYQCustomMenu* m_pRenderEngineMenu = nullptr;
    ZYQCustomMenu* m_pSettingMenu = nullptr;
    ZYQCustomMenu* m_pToolMenu = nullptr;
    ZYQCustomMenu* m_pLanguageMenu = nullptr;
    ZYQCustomMenu* m_pHelpMenu = nullptr;
    QActionGroup* m_pActionGroup = nullptr;
    // File, View, Settings, Tool, Help.
    QVector<QPushButton*> m_menuButtons;
    QButtonGroup* m_pButtonGroup = nullptr;

    QYvsCentralWindow* m_pCentralWindow = nullptr;
    QVBoxLayout* m_pCentralLayout = nullptr;

    QStringList m_recentFiles;
    QMap<QString, QAction*> m_recentActions;
    // RecentFile.txt is written back only when it was read: a failed set-up keeps it.
    bool m_bRecentFileRead = false;
    void ReadRecentFiles();
    QString AskProjectSavePath();

    int m_nRenderEngine = 1;
    int m_nDisplayRate = 30;
    int m_nFilterMode = 0;
    bool m_bVerticalSync = false;

    // Client, Qt, widget kit, utility library, device-tree library.
    QVector<QTranslator*> m_translators;
    YVSGlobalShortCut* m_pGlobalShortCut = nullptr;
};

#endif // QYVSMAINWINDOW_H
