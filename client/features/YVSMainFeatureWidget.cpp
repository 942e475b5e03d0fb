/*
 * Builds the feature dock and keeps its tabs, tool bar and title bar on one current camera. Trees
 * live in a map keyed by camera id and are created on demand by featureTree(), with id -1 as the
 * placeholder. setCurrentCamera() stores the camera, brings its tree to the front and has
 * onTabIndexChange() refresh the visible tab from that tree. Removal runs the other way:
 * removeFeatureTree() notifies the listeners, onBeforeDeleteFeature() detaches pages and stack,
 * and the tree is deleted last. That order matters because the pages borrow items that the trees
 * hold.
 */
#include "YVSMainFeatureWidget.h"

#include "CFeatureTabWidget.h"
#include "CommonInterface.h"
#include "FeatureTexts.h"
#include "IYVSFeatureWidget.h"
#include "QCameraBasicTask.h"
#include "QCameraTaskManager.h"
#include "YVSCommonFeature.h"
#include "YVSFeatureSaveWidget.h"
#include "YVSFeatureToolBar.h"
#include "YVSPropertyTreeItem.h"
#include "YVSFeatureTree.h"
#include "YVSFileAccessDialog.h"
#include "YVSImgProcessingFeature.h"
#include "YVSTriggerFeature.h"
#include "YVSListenManager.h"
#include "ZYQCustom.h"
#include "ZYQCustomDockTitleBar.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPalette>
#include <QStackedWidget>
#include <QTabBar>

namespace {

// In pixels: the least width of the dock and its parts, the width sizeHint() reports, and the
// floor for the width computed in retranslateTabs().
constexpr int kMinimumWidth = 325;

// The tab titles, in tab order.
const char* const kTabTitles[]
    = {QT_TRANSLATE_NOOP("YVSFeatureWidget", "Feature Tree"), QT_TRANSLATE_NOOP("YVSFeatureWidget", "Common Features"),
        QT_TRANSLATE_NOOP("YVSFeatureWidget", "Trigger"), QT_TRANSLATE_NOOP("YVSFeatureWidget", "Image Processing")};
// Only marked for extraction here; the translation happens at display time, so a language change
// can show it anew.
const char* const kPrompt = QT_TRANSLATE_NOOP("YVSFeatureWidget", "Please select a connected camera.");

// The context must equal the one in the QT_TRANSLATE_NOOP entries above, or the lookup falls back
// to the source text.
QString featureWidgetText(const char* pszText)
{
    return QCoreApplication::translate("YVSFeatureWidget", pszText);
}

// The page of tab 1.
IYVSFeatureWidget* createCommonPage(QWidget* pDock)
{
    return new YVSCommonFeature(pDock);
}

// The page of tab 2.
IYVSFeatureWidget* createTriggerPage(QWidget* pDock)
{
    return new YVSTriggerFeature(pDock);
}

// The page of tab 3.
IYVSFeatureWidget* createImageProcessingPage(QWidget* pDock)
{
    return new YVSImgProcessingFeature(pDock);
}

// Tab 3 shows the current camera's colour-correction matrix afresh.
void refreshImagePageCCM(IYVSFeatureWidget* pPage)
{
    // The unchecked cast holds because onTabIndexChange() passes only the page of index 3, which
    // createImageProcessingPage() made.
    static_cast<YVSImgProcessingFeature*>(pPage)->refreshCCMEditor();
}

} // namespace

YVSMainFeatureWidget* YVSMainFeatureWidget::s_pInstance = nullptr;

// The check takes no lock, so calls belong on the GUI thread, as with any widget.
YVSMainFeatureWidget* YVSMainFeatureWidget::instance(QWidget* parent)
{
    if (!s_pInstance)
        s_pInstance = new YVSMainFeatureWidget(parent);
    return s_pInstance;
}

// The order of steps matters: the title bar must exist before the first tree is made, and the tabs
// before they are titled and connected.
YVSMainFeatureWidget::YVSMainFeatureWidget(QWidget* parent)
    : QWidget(parent)
{
    // Paired with removeListen() in the destructor; through this registration the dock hears of
    // removed feature pages.
    if (YVSListenManager* pHub = YVSListenManager::instance())
        pHub->addListen(this, 1);

    m_pTabWidget = new CFeatureTabWidget(this);
    m_pCommonFeature = createCommonPage(this);
    m_pTriggerFeature = createTriggerPage(this);
    m_pImgProcessingFeature = createImageProcessingPage(this);
    m_pToolBar = new YVSFeatureToolBar(this);
    m_pTreeStack = new QStackedWidget(this);
    // Held in a QPointer, which turns null when another owner destroys the bar; hence the null
    // checks before later uses.
    m_pTitleBar = new ZYQCustomDockTitleBar();

    m_pTitleBar->cSetTitleControls(ZYQCustomDockTitleBar::ControlNoButtons);
    m_pTitleBar->setFixedHeight(31);
    m_pTitleBar->SetDrawHeightMinus();
    // Runs from y 0 to y 1 at a constant x, so the colour changes from top to bottom only.
    QLinearGradient gradient(0, 0, 0, 1);
    gradient.setColorAt(0, QColor(QStringLiteral("#363739")));
    gradient.setColorAt(1, QColor(QStringLiteral("#353638")));
    m_pTitleBar->cSetBackgroundColor(ZYQCustom::gradient2String(gradient), 0, QStringList());
    // The trees write into the title bar; the dock may outlive it at shutdown.
    connect(m_pTitleBar.data(), &QObject::destroyed, this, [this]() {
        for (YVSFeatureTree* pTree : qAsConst(m_mapFeatureTrees))
            if (pTree)
                pTree->setDockTitleBar(nullptr);
    });

    for (QWidget* pWidget : {static_cast<QWidget*>(this), static_cast<QWidget*>(m_pTabWidget),
             static_cast<QWidget*>(m_pCommonFeature), static_cast<QWidget*>(m_pTriggerFeature),
             static_cast<QWidget*>(m_pImgProcessingFeature), static_cast<QWidget*>(m_pToolBar)})
        pWidget->setMinimumWidth(kMinimumWidth);

    QBoxLayout* pLayout = ZYQCustom::createLayout(Qt::Vertical);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    pLayout->addSpacing(8);
    pLayout->addWidget(m_pToolBar);
    pLayout->addWidget(m_pTabWidget);
    setLayout(pLayout);

    // The placeholder tree gives the stack something to show before a camera is selected, matching
    // the initial m_lCurrentCamera of -1.
    m_pTreeStack->addWidget(featureTree(-1));
    // The order fixes the tab indexes that page(), onTabIndexChange() and kTabTitles rely on.
    // Titles start empty and are filled by retranslateTabs().
    for (QWidget* pPage : {static_cast<QWidget*>(m_pTreeStack), static_cast<QWidget*>(m_pCommonFeature),
             static_cast<QWidget*>(m_pTriggerFeature), static_cast<QWidget*>(m_pImgProcessingFeature)})
        m_pTabWidget->addTab(pPage, QString());
    retranslateTabs();

    // Connected after the tabs are added, so the currentChanged that the first addTab() raises
    // does not run the slot during construction.
    connect(m_pTabWidget, &QTabWidget::currentChanged, this, &YVSMainFeatureWidget::onTabIndexChange);
    // The dock handles its own signal, so a removal reported by the hub and a direct emit take the
    // same path.
    connect(this, &YVSMainFeatureWidget::sigBeforeDeleteFeature, this, &YVSMainFeatureWidget::onBeforeDeleteFeature);
    connect(m_pToolBar, &YVSFeatureToolBar::SigToolBarBtnClicked, this, &YVSMainFeatureWidget::OnToolBarBtnClicked);

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(67, 68, 70));
    setPalette(palette);
    // Without this a child widget would not paint the palette's Window colour itself.
    setAutoFillBackground(true);
    for (IYVSFeatureWidget* pPage : {m_pCommonFeature, m_pTriggerFeature, m_pImgProcessingFeature}) {
        pPage->setPalette(palette);
        pPage->setAutoFillBackground(true);
    }
}

// Trees are released here in the body, while the pages still exist; as child widgets these go
// later, in the QWidget destructor.
YVSMainFeatureWidget::~YVSMainFeatureWidget()
{
    if (YVSListenManager* pHub = YVSListenManager::instance())
        pHub->removeListen(this);
    releaseAllFeatureTrees();
    // Nothing reaches a dead dock; a later instance() makes a fresh one.
    if (s_pInstance == this)
        s_pInstance = nullptr;
    // A bar with a parent is left to that parent; one that was never installed has no other owner
    // and is deleted here.
    if (m_pTitleBar && !m_pTitleBar->parent())
        delete m_pTitleBar.data();
}

// Returns the cached tree or creates and caches one. For example, id 5 that the registry does not
// know becomes -1 and yields the placeholder tree, while with bSkipCheck the same call creates or
// returns a tree for 5.
YVSFeatureTree* YVSMainFeatureWidget::featureTree(int nCameraID, bool bSkipCheck)
{
    if (!bSkipCheck) {
        QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
        if (!pRegistry || !pRegistry->FindCameraTask(nCameraID))
            nCameraID = -1;
    }
    // value() gives null for a missing key, so an absent entry falls through to creation.
    if (YVSFeatureTree* pTree = m_mapFeatureTrees.value(nCameraID))
        return pTree;
    // Created without a parent; it gets one when it is added to the tree stack, yet
    // removeFeatureTree() and releaseAllFeatureTrees() delete it explicitly.
    auto* pTree = new YVSFeatureTree(nCameraID);
    pTree->setObjectName(QStringLiteral("YVSFeatureTree"));
    pTree->setDockTitleBar(m_pTitleBar);
    m_mapFeatureTrees.insert(nCameraID, pTree);
    return pTree;
}

IYVSFeatureWidget* YVSMainFeatureWidget::page(int nTab) const
{
    switch (nTab) {
    case 1:
        return m_pCommonFeature;
    case 2:
        return m_pTriggerFeature;
    case 3:
        return m_pImgProcessingFeature;
    default:
        return nullptr;
    }
}

YVSPropertyTreeItem* YVSMainFeatureWidget::findItem(const QString& strNodeName, int nPage)
{
    if (nPage == 0) {
        YVSFeatureTree* pTree = m_mapFeatureTrees.value(m_lCurrentCamera);
        return pTree ? pTree->findItem(strNodeName) : nullptr;
    }
    IYVSFeatureWidget* pPage = page(nPage);
    return pPage ? pPage->findItem(strNodeName, nullptr, pPage->currentCamera()) : nullptr;
}

// Makes a camera current and brings stack, tab, title and tool bar into line with it. An id
// without a registry entry is treated as -1; without a registry or title bar nothing changes.
void YVSMainFeatureWidget::setCurrentCamera(int nCameraID)
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    if (!pRegistry)
        return;
    QCameraBasicTask* pEntry = pRegistry->FindCameraTask(nCameraID);
    if (!m_pTitleBar)
        return;
    if (!pEntry)
        nCameraID = -1;
    // Set before the tabs are touched, because onTabIndexChange() uses it to find the tree.
    m_lCurrentCamera = nCameraID;

    // The open tab is kept across a camera switch unless the new camera's tree has no items yet.
    int nIndex = m_pTabWidget->currentIndex();
    YVSFeatureTree* pTree = featureTree(nCameraID);
    if (!pTree)
        return;
    // The pages borrow the tree's items: without items only the tree can show anything.
    if (nCameraID != -1 && !pTree->hasCameraItems(nCameraID))
        nIndex = 0;
    // A tree joins the stack the first time its camera is shown; the check keeps it from being
    // added again.
    if (m_pTreeStack->indexOf(pTree) < 0)
        m_pTreeStack->addWidget(pTree);
    m_pTreeStack->setCurrentWidget(pTree);
    m_pTabWidget->setCurrentIndex(nIndex);
    // setCurrentIndex() signals only when the index changes, so this explicit call refreshes the
    // tab when the camera changes but the tab does not.
    onTabIndexChange(nIndex);

    // The prompt is the default title; the branches below replace it when there is a name to show.
    showPrompt();
    if (YVSPropertyTreeItem* pUser = pTree->findItem(QStringLiteral("DeviceUserID")))
        pTree->onItemDataUpdated(pUser);
    else if (pEntry && pEntry->GetDeviceType() != 8 && COMMONINTERFACE::GetCurrentCameraId() == nCameraID)
        // A description without DeviceUserID: the current camera is named by its record.
        m_pTitleBar->SetTitle(QStringLiteral("%1 (%2)").arg(pEntry->GetModelName(), pEntry->GetSerialNumber()));
    if (nCameraID == m_lCurrentCamera && m_pToolBar)
        m_pToolBar->updateButtonStates(nCameraID);
    // Comes last so that for this device type the camera name wins over whatever title was set
    // above.
    if (pEntry && pEntry->GetDeviceType() == 8)
        m_pTitleBar->SetTitle(pEntry->GetCameraName());
}

// Brings the tab at this index up to date for the current camera; other pages stay as they are
// until their own tab is opened. Without a tree for the camera nothing is touched.
void YVSMainFeatureWidget::onTabIndexChange(int index)
{
    YVSFeatureTree* pTree = m_mapFeatureTrees.value(m_lCurrentCamera);
    if (!pTree)
        return;
    if (index == 0) {
        pTree->refreshFeatures(0, QString(), 14, false);
    } else if (IYVSFeatureWidget* pPage = page(index)) {
        // The page takes its editing state from the tree before it is switched to the camera.
        pPage->setEditingAllowed(pTree->isEditingAllowed());
        pPage->setCurrentCamera(m_lCurrentCamera);
        if (index == 3)
            refreshImagePageCCM(pPage);
    }
    if (m_pToolBar)
        m_pToolBar->setLanguageButtonVisible(index == 0);
}

// The map entry must survive the notification, since onBeforeDeleteFeature() finds the tree
// through it. An unknown id is ignored, so a repeated call does nothing.
void YVSMainFeatureWidget::removeFeatureTree(int nCameraID)
{
    if (!m_mapFeatureTrees.contains(nCameraID))
        return;
    // Every page, dialog and this dock drop the camera's items before the tree goes.
    int nId = nCameraID;
    if (YVSListenManager* pHub = YVSListenManager::instance())
        pHub->notifyFeaturePageRemoved(nId);
    // take() removes the entry as it hands over the pointer, so the map keeps no pointer to the
    // deleted tree.
    delete m_mapFeatureTrees.take(nCameraID);
}

void YVSMainFeatureWidget::onFeaturePageRemoved(int nCameraId)
{
    emit sigBeforeDeleteFeature(nCameraId);
}

// Detaches a camera from pages and stack but leaves the tree alive and in the map; deleting it is
// up to removeFeatureTree().
void YVSMainFeatureWidget::onBeforeDeleteFeature(long lCameraID)
{
    const int nCameraID = int(lCameraID);
    for (IYVSFeatureWidget* pPage : {m_pCommonFeature, m_pTriggerFeature, m_pImgProcessingFeature})
        if (pPage)
            pPage->removeCamera(nCameraID);
    // The id's own tree: once the registry has dropped the camera, looking it up by
    // the registry would give the placeholder tree.
    YVSFeatureTree* pTree = m_mapFeatureTrees.value(nCameraID);
    if (!pTree)
        return;
    // Read before removeWidget(), which makes the stack choose another current widget.
    const bool bShown = m_pTreeStack->currentWidget() == pTree;
    m_pTreeStack->removeWidget(pTree);
    pTree->removeCamera(nCameraID);
    // Falls back to the placeholder only if the removed camera was on show; otherwise the
    // selection stays.
    if (bShown)
        setCurrentCamera(-1);
}

void YVSMainFeatureWidget::releaseAllFeatureTrees()
{
    // Works on a copy with the member already cleared, so code that runs during the deletions
    // finds no tree in the map.
    const QMap<int, YVSFeatureTree*> trees = m_mapFeatureTrees;
    m_mapFeatureTrees.clear();
    for (auto it = trees.constBegin(); it != trees.constEnd(); ++it) {
        // The pages hold the tree's items linked under their own.
        for (IYVSFeatureWidget* pPage : {m_pCommonFeature, m_pTriggerFeature, m_pImgProcessingFeature})
            if (pPage)
                pPage->removeCamera(it.key());
        delete it.value();
    }
    clearFeatureTexts();
}

void YVSMainFeatureWidget::toggleExpandAll()
{
    // The flag flips even without a tree. It starts as false, so the first call expands and the
    // second collapses.
    m_bExpanded = !m_bExpanded;
    YVSFeatureTree* pTree = m_mapFeatureTrees.value(m_lCurrentCamera);
    if (!pTree)
        return;
    pTree->expandAll(m_bExpanded);
    for (IYVSFeatureWidget* pPage : {m_pCommonFeature, m_pTriggerFeature, m_pImgProcessingFeature}) {
        if (!pPage)
            break;
        pPage->expandAll(m_bExpanded);
    }
}

void YVSMainFeatureWidget::reloadFeatures()
{
    if (YVSFeatureTree* pTree = m_mapFeatureTrees.value(m_lCurrentCamera))
        pTree->reloadFeatures();
}

// Buttons other than the language one are passed on as a signal with the current camera's id; the
// language button is handled here.
void YVSMainFeatureWidget::OnToolBarBtnClicked(int nIndex)
{
    if (nIndex != YVSFeatureToolBar::BtnLangue) {
        emit SigToolBarBtnClicked(nIndex, m_lCurrentCamera);
        return;
    }
    // Feature names follow the language the button has just stored, in every tree.
    const QMap<int, YVSFeatureTree*> trees = m_mapFeatureTrees;
    // Iterates over a copy, so a change to the member map during redisplay cannot upset the loop.
    for (YVSFeatureTree* pTree : trees)
        if (pTree)
            pTree->redisplayItems();
}

// Requests for a camera other than the current one are dropped, as the single tool bar shows the
// current camera's state.
void YVSMainFeatureWidget::updateToolBar(int nCameraID)
{
    if (nCameraID == m_lCurrentCamera && m_pToolBar)
        m_pToolBar->updateButtonStates(nCameraID);
}

ZYQCustomDockTitleBar* YVSMainFeatureWidget::dockTitleBar() const
{
    return m_pTitleBar;
}

QSize YVSMainFeatureWidget::sizeHint() const
{
    return QSize(kMinimumWidth, QWidget::sizeHint().height());
}

void YVSMainFeatureWidget::showPrompt()
{
    if (m_pTitleBar)
        m_pTitleBar->SetTitle(featureWidgetText(kPrompt));
}

void YVSMainFeatureWidget::retranslateTabs()
{
    // An 80 px cut suited the original's font; here the titles stand whole and the dock
    // is at least as wide as its four tabs in the tab bar's own font.
    for (int i = 0; i < m_pTabWidget->count() && i < 4; ++i) {
        // The index limit of 4 in the loop matches the length of kTabTitles.
        const QString strTitle = featureWidgetText(kTabTitles[i]);
        m_pTabWidget->setTabText(i, strTitle);
        m_pTabWidget->setTabToolTip(i, strTitle);
    }
    QTabBar* pBar = m_pTabWidget->tabBar();
    pBar->setElideMode(Qt::ElideNone);
    // Applies the style first, so that the size hint below is measured with the final font.
    pBar->ensurePolished();
    // The bar's size hint is the sum of its tabs at their full titles.
    // The dock keeps its width when shorter titles come: the feature names, which
    // follow a language of their own, still need it.
    m_nWidestTabs = qMax(m_nWidestTabs, qMax(kMinimumWidth, pBar->sizeHint().width() + 2));
    // The width only grows: a bar hint of 300 gives max(325, 302) = 325, a later 400 gives 402,
    // and a following 350 leaves it at 402.
    m_pTabWidget->setMinimumWidth(m_nWidestTabs);
}

void YVSMainFeatureWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Tab titles are stored as translated text, so they have to be set again. The prompt is
        // renewed only for id -1, as otherwise the title may name a camera.
        retranslateTabs();
        if (m_lCurrentCamera == -1)
            showPrompt();
    }
    QWidget::changeEvent(event);
}

void YVSMainFeatureWidget::showFileAccessDialog()
{
    YVSFileAccessDialog dialog(m_lCurrentCamera, this);
    dialog.exec();
}

void YVSMainFeatureWidget::showFeatureSaveDialog()
{
    YVSFeatureSaveWidget dialog(m_lCurrentCamera, this);
    dialog.exec();
}
