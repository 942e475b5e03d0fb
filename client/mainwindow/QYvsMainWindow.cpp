/*
 * Builds the client's main window and runs its life from start to exit. The constructor ties the
 * window to shared client state; InitWindow() then loads the translations, makes the parts in the
 * order they depend on each other and releases them if a step fails. A language switch changes the
 * installed translators, and Qt's LanguageChange event brings the new texts to the menus.
 * Application state changes decide when the global hot keys are held. The destructor and a failed
 * start share ReleaseUi(), which leaves null pointers that the other methods test for.
 */
#include "QYvsMainWindow.h"

#include "ClientSignals.h"
#include "CommonInterface.h"
#include "QLocalCfg.h"
#include "QYvsCentralWindow.h"
#include "ToolPrograms.h"
#include "YVSGlobalShortCut.h"
#include "YVSInterface.h"
#include "YVSLog.h"
#include "YVSNativeEventFilter.h"
#include "YVSOperatePresenter.h"
#include "ZYQCustom.h"
#include "ZYQCustomMenu.h"
#include "ZYQCustomMessageBox.h"
#include "ZYQCustomTitleBar.h"

#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QScreen>
#include <QTranslator>
#include <QVBoxLayout>

#include <new>

namespace {

// Translator files in translator order, relative to the program folder.
const char* const kTranslationFiles[] = {
    "./Translation/Client_zh_CN.qm",
    "./Translation/qt_zh_CN.qm",
    "./Translation/SkinCtrl_zh_CN.qm",
    "./Translation/UtilKit_zh_CN.qm",
    "./Translation/DeviceListMgr_zh_CN.qm",
};
// Must equal the number of file names above: the constructor makes this many translators, and
// translator i loads file i.
const int kTranslatorCount = 5;

const int kTitleBarHeight = 82;
const int kTitleMainWindowControl = 8;
const int kMinimumWidth = 880;
const int kMinimumHeight = 386;
const int kStateSettleMs = 200;

bool isRenderAreaFullScreen()
{
    return isFullScreenState(COMMONINTERFACE::GetRenderViewState());
}

} // namespace

// The client signals are connected before InitWindow() has built anything, so their slots have to
// cope with a missing action group and central window. Set-up that can fail waits for
// InitWindow(), which can report it.
QYvsMainWindow::QYvsMainWindow(QWidget* parent)
    : ZYQCustomMainWindow(parent)
{
    YVS_LOG_INFO(QStringLiteral("Open Client"));
    COMMONINTERFACE::SetMainWindow(this);
    // The render area and the feature panel ask through the client's signals.
    ClientSignals* pSignals = ClientSignals::instance();
    connect(pSignals, &ClientSignals::actionsChanged, this, &QYvsMainWindow::UpdateActionsEnabled);
    connect(pSignals, &ClientSignals::fullScreenRequested, this, &QYvsMainWindow::setFullScreenState);
    connect(pSignals, &ClientSignals::openLocalEnabled, this, &QYvsMainWindow::setOpenLocalActionEnabled);
    ZYQCustom::setMainDialog(this);
    cSetProgramWindow(true);
    setWindowTitle(QStringLiteral("TQLV"));
    cSetBackgroundColor(QStringLiteral("#353535"), ZYQCustom::StatusNormal);
    cSetBorderWidth(0, ZYQCustom::EdgeAll);
    cSetBorderWidth(2, ZYQCustom::EdgeRight);
    cSetParameter(8, false);
    cSetStrechEdges(StretchAll);
    for (int i = 0; i < kTranslatorCount; ++i)
        m_translators.append(new QTranslator(this));
}

QYvsMainWindow::~QYvsMainWindow()
{
    YVS_LOG_INFO(QStringLiteral("Close Client"));
    if (ZYQCustom::mainDialog() == this)
        ZYQCustom::setMainDialog(nullptr);
    WriteRecentFiles();
    ReleaseUi();
    for (QTranslator* pTranslator : qAsConst(m_translators))
        QCoreApplication::removeTranslator(pTranslator);
}

// Once the translators are loaded, a failing step breaks out of the do-while block to the one
// place that logs and releases, so no step cleans up after itself. The order matters: AddAction()
// needs the action group, and ConnectSignals() needs the central window, the buttons and the hot
// keys.
bool QYvsMainWindow::InitWindow()
{
    if (!LoadTranslators()) {
        // A failed start must not look like a good one; the caller exits non-zero.
        YVS_LOG_CRITICAL(QStringLiteral("Loading the Chinese translation files failed."));
        return false;
    }
    bool bOk = false;
    do {
        m_pActionGroup = new (std::nothrow) QActionGroup(this);
        m_pGlobalShortCut = new (std::nothrow) YVSGlobalShortCut(this);
        m_pCentralWindow = new (std::nothrow) QYvsCentralWindow(this);
        if (!m_pActionGroup || !m_pGlobalShortCut || !m_pCentralWindow)
            break;
        // The group holds actions from different menus. Left exclusive, as Qt makes it, checking
        // 60 fps would uncheck the filter mode; SetActionChecked() keeps the exclusive sets
        // instead.
        m_pActionGroup->setExclusive(false);
        if (!m_pCentralWindow->init())
            break;
        // The operate-camera worker only reports; this shows its loading dialog
        // and boxes over the main window.
        new YVSOperatePresenter(this, this);
        if (!CreateMenus() || !CreateToolButtons())
            break;
        auto* pHolder = new (std::nothrow) QWidget(this);
        m_pCentralLayout = pHolder ? new (std::nothrow) QVBoxLayout(pHolder) : nullptr;
        if (!m_pCentralLayout)
            break;
        m_pCentralLayout->setContentsMargins(0, 0, 0, 0);
        m_pCentralLayout->setSpacing(0);
        m_pCentralLayout->addWidget(m_pCentralWindow);
        cSetCentralWidget(pHolder);
        if (!ConnectSignals())
            break;
        bOk = true;
    } while (false);
    if (!bOk) {
        YVS_LOG_CRITICAL(QStringLiteral("Building the main window failed."));
        ReleaseUi();
        return false;
    }

    ZYQCustomTitleBar* pTitleBar = cTitleBar();
    pTitleBar->cSetTitleControls(pTitleBar->cTitleControls() | kTitleMainWindowControl);
    pTitleBar->setFixedHeight(kTitleBarHeight);
    QLinearGradient gradient(0, 0, 0, 1);
    gradient.setColorAt(0, QColor(QStringLiteral("#1e1f22")));
    gradient.setColorAt(1, QColor(QStringLiteral("#1e1e1e")));
    pTitleBar->cSetBackgroundColor(ZYQCustom::gradient2String(gradient));
    pTitleBar->cSetAttributeValue(QStringLiteral("LeftIconMargin"), QStringLiteral("20"));
    pTitleBar->cSetAttributeValue(QStringLiteral("RightIconMargin"), QStringLiteral("20"));

    const QScreen* pScreen = QGuiApplication::primaryScreen();
    const QSize available = pScreen ? pScreen->availableGeometry().size() : QSize(1366, 768);
    setGeometry(InitialGeometry(available.width(), available.height()));
    // Qt enlarges a window that is smaller than its new minimum: the 687 pixels InitialGeometry()
    // gives for a width of 1024 become 880.
    setMinimumSize(kMinimumWidth, kMinimumHeight);

    InitMenuChecks();
    UpdateActionsEnabled();
    return true;
}

// Small areas are filled by a share, larger ones get a centred window. For 1024 x 768 the corners
// are (112, 19) and (798, 729), which is 687 x 711 with both corners counted. For 1920 x 1080 they
// are (277, 156) and (1643, 924). One short side is enough for the first branch, so 1920 x 700 is
// scaled too.
QRect QYvsMainWindow::InitialGeometry(int nWidth, int nHeight)
{
    if (nWidth < 1366 || nHeight < 768) {
        const QPoint topLeft(int(nWidth * 0.11), int(nHeight * 0.025));
        const QPoint bottomRight(int(nWidth * 0.78), int(nHeight * 0.95));
        return QRect(topLeft, bottomRight);
    }
    const QPoint topLeft(int((nWidth - 1366) * 0.5), int((nHeight - 768) * 0.5));
    // The corners are inclusive, one pixel more than a 1366 x 768 screen: the window
    // keeps to the available area.
    return QRect(topLeft, topLeft + QPoint(1366, 768)) & QRect(0, 0, nWidth, nHeight);
}

// A language other than ENG loads the Chinese files. The first file that fails ends the loop, with
// the earlier translators still installed. The paths resolve against the program folder, so the
// working directory does not matter.
bool QYvsMainWindow::LoadTranslators()
{
    if (YVSInterface::language() == QLatin1String("ENG")) {
        for (QTranslator* pTranslator : qAsConst(m_translators))
            QCoreApplication::removeTranslator(pTranslator);
        return true;
    }
    const QString strAppDir = QCoreApplication::applicationDirPath();
    for (int i = 0; i < kTranslatorCount; ++i) {
        if (!m_translators[i]->load(QString::fromLatin1(kTranslationFiles[i]), strAppDir, QString(), QString())) {
            YVS_LOG_WARN(QStringLiteral("Loading %1 failed.").arg(QString::fromLatin1(kTranslationFiles[i])));
            return false;
        }
        QCoreApplication::installTranslator(m_translators[i]);
    }
    return true;
}

void QYvsMainWindow::SwitchToChinese()
{
    ZYQCustom::setLanguage(ZYQCustom::Chinese);
    // LoadTranslators() reads the stored language, so it has to be set first; with ENG still
    // stored the call would remove the translators instead.
    YVSInterface::setLanguage(QStringLiteral("CH"));
    if (LoadTranslators())
        ToolPrograms::NotifyToolsLanguageChanged();
}

void QYvsMainWindow::SwitchToEnglish()
{
    ZYQCustom::setLanguage(ZYQCustom::English);
    YVSInterface::setLanguage(QStringLiteral("ENG"));
    for (QTranslator* pTranslator : qAsConst(m_translators))
        QCoreApplication::removeTranslator(pTranslator);
    ToolPrograms::NotifyToolsLanguageChanged();
}

// Away from the front and not in full screen, the keys are given up unless HotKeysHeldIn() lets
// them stay. On activation, or on a state change in full screen, they are registered after a
// pause.
void QYvsMainWindow::OnApplicationStateChange(Qt::ApplicationState state)
{
    if (!m_pGlobalShortCut)
        return;
    const bool bFullScreen = isRenderAreaFullScreen();
    const bool bAway = state == Qt::ApplicationHidden || state == Qt::ApplicationInactive;
    if (!bFullScreen && bAway) {
        if (!HotKeysHeldIn(state))
            m_pGlobalShortCut->unregisterAll();
        return;
    }
    if (!bFullScreen && state != Qt::ApplicationActive)
        return;
    // Let the window system settle before the keys are grabbed again.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < kStateSettleMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, kStateSettleMs - int(settle.elapsed()));
    // Events ran during the wait, so the pointer and the dialog flag are tested after it. While
    // the settings dialog is shown the keys stay free; OpenSettingsDialog() takes them back
    // itself.
    if (m_pGlobalShortCut && !COMMONINTERFACE::IsSettingDialogShown())
        m_pGlobalShortCut->registerAll();
}

bool QYvsMainWindow::HotKeysHeldIn(Qt::ApplicationState state)
{
    if (isRenderAreaFullScreen() || state == Qt::ApplicationActive)
        return true;
    const QLocalCfg* pCfg = QLocalCfg::GetInstance();
    return pCfg && pCfg->GetPreferentialAnswer();
}

void QYvsMainWindow::OnDesktopResolutionChange()
{
    cShowMaximized();
    cShowNormal();
}

void QYvsMainWindow::setFullScreenState(bool bFullScreen)
{
    if (m_pCentralWindow)
        m_pCentralWindow->setFullScreenState(bFullScreen);
}

void QYvsMainWindow::setOpenLocalActionEnabled(bool bEnabled)
{
    if (QAction* pAction = FindActionById(IdOpenLocal))
        pAction->setEnabled(bEnabled);
}

// The Exit action comes through here too, by way of close(). An answer other than 1 keeps the
// window open, and nothing has been released by then.
void QYvsMainWindow::closeEvent(QCloseEvent* event)
{
    if (!m_pCentralWindow) {
        ZYQCustomMainWindow::closeEvent(event);
        return;
    }
    // A window destroyed from outside has no one left to answer the question.
    const bool bWindowLost = property(YVSNativeEventFilter::WindowLostProperty).toBool();
    if (!bWindowLost && ZYQCustomMessageBox::ask(this, tr("Exit the client?"), tr("Prompt"), 3, QString()) != 1) {
        event->ignore();
        return;
    }
    if (m_pGlobalShortCut)
        m_pGlobalShortCut->unregisterAll();
    // The central window is a child widget, and Qt sends no close event to the children of a
    // closing window, so it is closed by hand.
    m_pCentralWindow->close();
    event->accept();
}

void QYvsMainWindow::showEvent(QShowEvent* event)
{
    setAttribute(Qt::WA_Mapped);
    ZYQCustomMainWindow::showEvent(event);
}

void QYvsMainWindow::mousePressEvent(QMouseEvent* event)
{
    if (m_pCentralWindow)
        m_pCentralWindow->mainWindowPressed();
    ZYQCustomMainWindow::mousePressEvent(event);
}

void QYvsMainWindow::moveEvent(QMoveEvent* event)
{
    if (m_pCentralWindow)
        m_pCentralWindow->mainWindowMoved();
    ZYQCustomMainWindow::moveEvent(event);
}

void QYvsMainWindow::changeEvent(QEvent* event)
{
    ZYQCustomMainWindow::changeEvent(event);
    // Installing or removing a translator makes Qt send this event, so the language switches need
    // no call to RetranslateUi() of their own.
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
}

// Can run twice, after a failed InitWindow() and again from the destructor: each pointer is nulled
// after its delete, and deleting null does nothing.
void QYvsMainWindow::ReleaseUi()
{
    delete m_pActionGroup;
    m_pActionGroup = nullptr;
    m_recentActions.clear();
    // Every menu, submenus too, is a child of this window, so each goes once.
    ZYQCustomMenu** menus[] = {&m_pFileMenu, &m_pRecentMenu, &m_pViewMenu, &m_pFilterMenu, &m_pRenderEngineMenu,
        &m_pVSyncMenu, &m_pDisplayMenu, &m_pSettingMenu, &m_pToolMenu, &m_pLanguageMenu, &m_pHelpMenu};
    for (ZYQCustomMenu** ppMenu : menus) {
        delete *ppMenu;
        *ppMenu = nullptr;
    }
    delete m_pCentralWindow;
    m_pCentralWindow = nullptr;
    delete m_pCentralLayout;
    m_pCentralLayout = nullptr;
}
