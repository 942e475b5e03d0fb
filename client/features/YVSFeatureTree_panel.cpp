// The panel around the feature tree view: user level, search, description,
// favourites and their sharing between the trees, special features, texts.
#include "YVSFeatureTree.h"

#include "CTreeItemValue.h"
#include "CommonInterface.h"
#include "FavoriteFeatures.h"
#include "QCameraBasicTask.h"
#include "QCameraTaskManager.h"
#include "QGetFeaturesThread.h"
#include "QLocalCfg.h"
#include "YVSFeatureTreeView.h"
#include "YVSListenManager.h"
#include "YVSPropertyComboBox.h"
#include "YVSPropertyTreeItem.h"
#include "YVSPropertyTreeModel.h"
#include "ZYQCustomDockTitleBar.h"
#include "ZYQCustom.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomLineEdit.h"
#include "ZYQCustomLineWidget.h"
#include "ZYQCustomMenu.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QSplitter>
#include <QTextEdit>
#include <QVBoxLayout>

// Builds the panel once around a tree view that must already exist: it is only placed here, not
// created. Widgets come first, then the layouts, then the signal connections, and last the texts
// and the selected level. The helper methods check these pointers, because some of them can be
// called before this method has run.
void YVSFeatureTree::createPanel()
{
    m_pLabelUserLevel = new ZYQCustomLabel(this);
    m_pLabelUserLevel->cSetFontSize(14);
    m_pLabelUserLevel->cSetFontColor("#BEBEBE");
    m_pComboUserLevel = new YVSPropertyComboBox(this);
    m_pComboUserLevel->setFixedWidth(90);
    m_pComboUserLevel->cSetBackgroundColor("#3B3C3E");
    m_pComboUserLevel->cSetBorderWidth(0, 4);
    // Rows get an empty text and their level as data, so row 0 holds level 0 and row 2 holds level
    // 2. retranslatePanel fills in the texts by row, so the two must keep the same order. Adding
    // the first row to an empty combo box already changes its current index, which is harmless
    // here because the signal is connected further down.
    for (int nLevel = 0; nLevel < 3; ++nLevel)
        m_pComboUserLevel->addItem(QString(), nLevel);
    m_pSearch = new ZYQCustomLineEdit(this, 2);
    m_pSearch->setObjectName(QStringLiteral("FeatureSearch"));
    m_pSearch->setFixedHeight(32);
    m_pSearch->cSetEnableSearchButton(true);
    m_pLabelDescription = new ZYQCustomLabel(this);
    m_pLabelDescription->cSetFontSize(14);
    m_pLabelDescription->cSetBackgroundColor(QColor(67, 68, 70).name());
    m_pLabelDescription->cSetFontColor("#8C8C8C");
    m_pDescription = new QTextEdit(this);
    m_pDescription->setReadOnly(true);
    m_pDescription->setAcceptRichText(false);
    m_pDescription->setStyleSheet(ZYQCustom::styleSheet(4)
        + QStringLiteral("QTextEdit{background:%1;border:0px;border-left:23px solid %2}").arg("#3A3B3C", "#3A3B3C"));
    m_pDescription->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto* pSplitter = new QSplitter(Qt::Vertical, this);
    pSplitter->setStyleSheet(QStringLiteral("QSplitter::handle{background:%1;}").arg("#242527")
        + QStringLiteral("QSplitter::handle:horizontal{width: 1px;}")
        + QStringLiteral("QSplitter::handle:vertical{height: 1px;}"));
    auto* pUpper = new QWidget(pSplitter);
    auto* pSearchRow = new QHBoxLayout;
    pSearchRow->setContentsMargins(0, 0, 0, 0);
    pSearchRow->addSpacing(10);
    pSearchRow->addWidget(m_pSearch);
    pSearchRow->addSpacing(10);
    auto* pUpperLayout = new QVBoxLayout(pUpper);
    pUpperLayout->setContentsMargins(0, 0, 0, 0);
    pUpperLayout->setSpacing(0);
    pUpperLayout->addSpacing(3);
    pUpperLayout->addLayout(pSearchRow);
    pUpperLayout->addSpacing(10);
    pUpperLayout->addWidget(m_pTreeView);
    m_pTreeView->cSetPrivateFontFamily(ZYQCustom::globalFontFamily());

    auto* pLower = new QWidget(pSplitter);
    auto* pLowerLayout = new QVBoxLayout(pLower);
    pLowerLayout->setContentsMargins(0, 0, 8, 0);
    pLowerLayout->setSpacing(0);
    auto* pTitleRow = new QWidget(pLower);
    auto* pTitleLayout = new QHBoxLayout(pTitleRow);
    pTitleLayout->setContentsMargins(0, 0, 0, 0);
    pTitleLayout->addSpacing(10);
    pTitleLayout->addWidget(m_pLabelDescription);
    pTitleRow->setFixedHeight(24);
    // The title row stays hidden, but its label must exist: retranslatePanel returns without
    // setting any text when the label is null.
    pTitleRow->hide();
    pLowerLayout->addWidget(pTitleRow);
    pLowerLayout->addWidget(m_pDescription);
    auto* pLine = new ZYQCustomLineWidget(ZYQCustomLineWidget::SolidLine, pLower);
    pLine->setFixedHeight(1);
    pLine->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    pLine->cSetBackgroundColor("#27292C");
    pLowerLayout->addWidget(pLine);
    auto* pBottom = new QWidget(pLower);
    QPalette bottomPalette = pBottom->palette();
    bottomPalette.setColor(QPalette::Window, QColor(QStringLiteral("#3B3C3E")));
    pBottom->setPalette(bottomPalette);
    // A plain child widget does not paint its palette's window colour by itself; without this flag
    // the colour set above would not show.
    pBottom->setAutoFillBackground(true);
    pBottom->setFixedHeight(29);
    auto* pBottomLayout = new QHBoxLayout(pBottom);
    pBottomLayout->setContentsMargins(0, 0, 0, 0);
    pBottomLayout->addSpacing(26);
    pBottomLayout->addWidget(m_pLabelUserLevel);
    pBottomLayout->addStretch();
    pBottomLayout->addWidget(m_pComboUserLevel);
    pBottomLayout->addSpacing(20);
    pLowerLayout->addWidget(pBottom);
    pSplitter->addWidget(pUpper);
    pSplitter->addWidget(pLower);
    // The indexes follow the two addWidget calls above: 0 is the search row with the tree, 1 the
    // description with the level row. The weights favour the tree when height is shared out.
    pSplitter->setStretchFactor(0, 85);
    pSplitter->setStretchFactor(1, 15);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    pLayout->addSpacing(8);
    pLayout->addWidget(pSplitter);

    m_pMenu = new ZYQCustomMenu(this);
    m_pActionAdd = m_pMenu->addAction(tr("Add to Favorites"));
    m_pActionRemove = m_pMenu->addAction(tr("Remove from Favorites"));
    m_pActionRemoveAll = m_pMenu->addAction(tr("Remove All"));
    // With this policy the view emits customContextMenuRequested instead of handling the event
    // itself, and the connection below depends on that.
    m_pTreeView->setContextMenuPolicy(Qt::CustomContextMenu);

    connect(m_pComboUserLevel, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &YVSFeatureTree::OnUserLevelChanged);
    connect(m_pTreeView, &QTreeView::pressed, this, &YVSFeatureTree::OnChangeItem);
    connect(m_pTreeView, &QWidget::customContextMenuRequested, this,
        &YVSFeatureTree::OnTreeFeaturesCustomContextMenuRequested);
    connect(m_pActionAdd, &QAction::triggered, this, &YVSFeatureTree::OnActionFavoriteAdd);
    connect(m_pActionRemove, &QAction::triggered, this, &YVSFeatureTree::OnActionFavoriteRemove);
    connect(m_pActionRemoveAll, &QAction::triggered, this, &YVSFeatureTree::OnActionFavoriteRemoveAll);
    connect(m_pSearch, &QLineEdit::textChanged, this, &YVSFeatureTree::OnFeaturesSearch);
    connect(m_pSearch, &ZYQCustomLineEdit::cSigSearchClicked, this, &YVSFeatureTree::OnBtnSearch);
    retranslatePanel(false);
    // The combo box is already connected, so a changed row runs OnUserLevelChanged. That returns
    // at once when the tree and the configuration both hold the selected level.
    selectUserLevel();
}

// Looks the row up by the level stored in its data, not by position. A level without a row leaves
// the selection as it is.
void YVSFeatureTree::selectUserLevel()
{
    if (!m_pComboUserLevel)
        return;
    const int nIndex = m_pComboUserLevel->findData(m_nUserLevel, Qt::UserRole);
    if (nIndex >= 0)
        m_pComboUserLevel->setCurrentIndex(nIndex);
}

void YVSFeatureTree::OnUserLevelChanged(int nIndex)
{
    if (!m_pComboUserLevel || nIndex < 0)
        return;
    const int nLevel = m_pComboUserLevel->itemData(nIndex, Qt::UserRole).toInt();
    // Both places must already hold the level before the change is skipped. If the tree holds 2
    // but the configuration still holds 0, choosing 2 goes on and writes it to the configuration.
    if (nLevel == m_nUserLevel && QLocalCfg::GetInstance() && QLocalCfg::GetInstance()->GetUserLevel() == nLevel)
        return;
    // The dialog comes first because applyUserLevel works through the trees of all docked cameras.
    // showLoading processes events, so it can be painted before that work begins.
    showLoading(true, false);
    applyUserLevel(nLevel);
}

void YVSFeatureTree::OnFeaturesSearch(const QString& strText)
{
    if (m_pTreeView)
        m_pTreeView->filter(strText);
}

// Runs the filter again with the text already in the field, where textChanged would not fire.
void YVSFeatureTree::OnBtnSearch()
{
    if (m_pSearch)
        OnFeaturesSearch(m_pSearch->text());
}

// Shows the description of the pressed item. An invalid index or an item without a value leaves
// the previous text in place. The Chinese text is used only when the configured language is "CH";
// any other language, or no configuration, gives the other one.
void YVSFeatureTree::OnChangeItem(const QModelIndex& index)
{
    YVSPropertyTreeItem* pItem = YVSPropertyTreeModel::itemFromIndex(index);
    if (!index.isValid() || !pItem || !pItem->value() || !m_pDescription)
        return;
    const QLocalCfg* pCfg = QLocalCfg::GetInstance();
    const bool bCn = pCfg && pCfg->GetLangue() == QLatin1String("CH");
    // The camera's text is shown as it stands, never interpreted as markup.
    m_pDescription->setPlainText(bCn ? pItem->value()->m_strDescriptionCn : pItem->value()->m_strDescription);
}

QString YVSFeatureTree::descriptionText() const
{
    return m_pDescription ? m_pDescription->toPlainText() : QString();
}

// Resets all three actions, then shows those that fit the item's kind. m_pMenuItem is set only for
// a favourite or a feature, the two kinds whose action works on a single item; for the favourites
// group, a category or an item without a value it stays null, and the add and remove handlers then
// do nothing.
void YVSFeatureTree::prepareMenu(YVSPropertyTreeItem* pItem)
{
    m_pMenuItem = nullptr;
    for (QAction* pAction : {m_pActionAdd, m_pActionRemove, m_pActionRemoveAll}) {
        pAction->setVisible(false);
        pAction->setEnabled(true);
    }
    if (!pItem || !pItem->value())
        return;
    switch (pItem->itemKind()) {
    case YVSPropertyTreeItem::KindFavorite:
        m_pActionRemove->setVisible(true);
        m_pMenuItem = pItem;
        break;
    case YVSPropertyTreeItem::KindFavorites:
        m_pActionRemoveAll->setVisible(true);
        break;
    case YVSPropertyTreeItem::KindFeature: {
        bool bListed = false;
        // The shared favourites list decides, not this tree's own copies, and only the name is
        // compared. A feature already listed still shows the action, but greyed out.
        for (const FavoriteFeature& record : *COMMONINTERFACE::GetFavoriteFeatures())
            bListed = bListed || record.Name == pItem->value()->m_strName;
        m_pActionAdd->setVisible(true);
        m_pActionAdd->setEnabled(!bListed);
        m_pMenuItem = pItem;
        break;
    }
    // A category cannot be a favourite itself, so the action is visible but disabled.
    case YVSPropertyTreeItem::KindCategory:
        m_pActionAdd->setVisible(true);
        m_pActionAdd->setEnabled(false);
        break;
    default:
        break;
    }
}

void YVSFeatureTree::OnTreeFeaturesCustomContextMenuRequested(const QPoint& pos)
{
    YVSPropertyTreeItem* pItem = YVSPropertyTreeModel::itemFromIndex(m_pTreeView->indexAt(pos));
    if (!pItem || !pItem->value())
        return;
    prepareMenu(pItem);
    // popup returns at once and the action fires later. The item kept in m_pMenuItem can be
    // deleted in between, which is why the methods that delete favourites also reset that pointer.
    // The menu needs global coordinates, hence the cursor position and not pos, which is relative
    // to the view.
    m_pMenu->popup(QCursor::pos());
}

// Adds the copy to this tree first, then the record to the shared list, then tells the other
// trees, which rebuild from that list. The order matters for them: a notification sent before the
// append would make them load the old list.
void YVSFeatureTree::OnActionFavoriteAdd()
{
    if (!m_pMenuItem || !m_pMenuItem->value() || !m_pTreeView || m_pMenuItem->value()->m_strName.isEmpty())
        return;
    CTreeItemValue* pValue = m_pMenuItem->value();
    addFavoriteItem(m_pMenuItem);
    COMMONINTERFACE::GetFavoriteFeatures()->append(FavoriteFeature{
        pValue->m_strName, pValue->m_strDisplayName.isEmpty() ? pValue->m_strDisplayNameCn : pValue->m_strDisplayName});
    notifyFavoritesChanged();
    // An active search is applied again, so that the new copy is filtered like the rows already
    // there.
    if (m_pSearch && !m_pSearch->text().isEmpty())
        m_pTreeView->filter(m_pSearch->text());
}

// Puts a copy of a feature into the favourites group, which is the root's first child.
// m_mapFavoriteItems allows one copy per name, so a second call for the same feature changes
// nothing. The shared list is not touched here; that is left to the callers.
void YVSFeatureTree::addFavoriteItem(YVSPropertyTreeItem* pSource)
{
    if (!pSource || !pSource->value() || !m_pRootItem || m_pRootItem->childCount() == 0)
        return;
    const QString strName = pSource->value()->m_strName;
    if (m_mapFavoriteItems.contains(strName))
        return;
    YVSPropertyTreeItem* pFavorites = m_pRootItem->child(0);
    auto* pCopy = new YVSPropertyTreeItem(pFavorites, 0);
    pCopy->copyFrom(pSource);
    pCopy->addNotify(m_pTreeView);
    pSource->setLinkedItem(pCopy);
    pCopy->setItemKind(YVSPropertyTreeItem::KindFavorite);
    m_mapFavoriteItems.insert(strName, pCopy);
    // The new copy is taken to be the group's last child: with three favourites already present it
    // is reported as row 3. The model must know the row before the view opens an editor on it.
    m_pTreeView->propertyModel()->notifyRowsInserted(pFavorites, pFavorites->childCount() - 1);
    m_pTreeView->openEditors(pCopy, false);
    // A copy follows its source: a feature with nothing visible, for example at the current user
    // level, gets a hidden favourite.
    pCopy->setVisible(pSource->hasVisibleContent(), m_lCameraID);
    pFavorites->setExpanded(true, m_lCameraID);
}

// Removes one copy from the map, the model and memory, in that order. The name is read from the
// copy's value, so the delete has to come last, and the model is told while the item still exists.
void YVSFeatureTree::removeFavoriteCopy(YVSPropertyTreeItem* pCopy)
{
    if (!pCopy || !m_pRootItem || m_pRootItem->childCount() == 0)
        return;
    m_mapFavoriteItems.remove(pCopy->value()->m_strName);
    m_pTreeView->propertyModel()->notifyRowsRemoved(m_pRootItem->child(0), pCopy);
    pCopy->setLinkedItem(nullptr);
    // The menu's remove action passes this very pointer, so it must not outlive the copy.
    if (m_pMenuItem == pCopy)
        m_pMenuItem = nullptr;
    delete pCopy;
}

void YVSFeatureTree::OnActionFavoriteRemove()
{
    if (!m_pMenuItem || !m_pMenuItem->value() || !m_pTreeView)
        return;
    QList<FavoriteFeature>* pList = COMMONINTERFACE::GetFavoriteFeatures();
    for (int i = 0; i < pList->size(); ++i) {
        if (pList->at(i).Name == m_pMenuItem->value()->m_strName
            && pList->at(i).DisplayName == m_pMenuItem->value()->m_strDisplayName) {
            pList->removeAt(i);
            break;
        }
    }
    // Deletes the item and sets m_pMenuItem to null, so the search for its record has to be
    // finished before this call.
    removeFavoriteCopy(m_pMenuItem);
    notifyFavoritesChanged();
}

// Empties this tree's favourites group but leaves the shared list alone, which lets
// loadFavoriteItems clear and rebuild from it.
void YVSFeatureTree::removeAllFavoriteCopies()
{
    if (!m_pRootItem || m_pRootItem->childCount() == 0 || !m_pTreeView)
        return;
    YVSPropertyTreeItem* pFavorites = m_pRootItem->child(0);
    if (pFavorites->childCount() == 0)
        return;
    m_mapFavoriteItems.clear();
    // Only a favourite is about to be deleted. A menu item that is an ordinary feature stays valid
    // and is kept.
    if (m_pMenuItem && m_pMenuItem->itemKind() == YVSPropertyTreeItem::KindFavorite)
        m_pMenuItem = nullptr;
    // Null in place of a copy reports the whole group. As with a single removal, the model hears
    // of it before the children are deleted.
    m_pTreeView->propertyModel()->notifyRowsRemoved(pFavorites, nullptr);
    pFavorites->deleteChildren();
}

void YVSFeatureTree::OnActionFavoriteRemoveAll()
{
    if (!m_pTreeView)
        return;
    COMMONINTERFACE::GetFavoriteFeatures()->clear();
    removeAllFavoriteCopies();
    notifyFavoritesChanged();
}

// Rebuilds the group in the order of the shared list. A name this camera does not have is skipped
// but stays in the list for other cameras: with A, B, C listed and no B here, the tree shows A and
// C.
bool YVSFeatureTree::loadFavoriteItems()
{
    if (!m_pTreeView)
        return false;
    removeAllFavoriteCopies();
    for (const FavoriteFeature& record : *COMMONINTERFACE::GetFavoriteFeatures())
        if (YVSPropertyTreeItem* pItem = m_mapItems.value(record.Name))
            addFavoriteItem(pItem);
    return true;
}

void YVSFeatureTree::moveFavorite(YVSPropertyTreeItem* pDragged, YVSPropertyTreeItem* pTarget)
{
    if (!pDragged || pDragged == pTarget || !pDragged->value())
        return;
    QList<FavoriteFeature>* pList = COMMONINTERFACE::GetFavoriteFeatures();
    const auto indexOf = [pList](const CTreeItemValue* pValue) {
        for (int i = 0; i < pList->size(); ++i)
            if (pList->at(i).Name == pValue->m_strName && pList->at(i).DisplayName == pValue->m_strDisplayName)
                return i;
        return -1;
    };
    const int nFrom = indexOf(pDragged->value());
    const FavoriteFeature record = nFrom >= 0
        ? pList->takeAt(nFrom)
        : FavoriteFeature{pDragged->value()->m_strName, pDragged->value()->m_strDisplayName};
    // The target is looked up after the dragged record has been taken out, so the index fits the
    // shortened list and the record lands just before the target. Dragging A onto C in A, B, C, D
    // leaves B, C, D, finds C at 1 and gives B, A, C, D. Without a listed target the record goes
    // to the end.
    const int nTo = pTarget && pTarget->value() ? indexOf(pTarget->value()) : -1;
    if (nTo >= 0)
        pList->insert(nTo, record);
    else
        pList->append(record);
    // Every favourite copy is deleted and created anew here, so neither pDragged nor pTarget may
    // be used after this call if it was one.
    loadFavoriteItems();
    notifyFavoritesChanged();
}

// Sends this camera's own id along, by which onFavoritesChanged recognises and ignores the tree
// that made the change.
void YVSFeatureTree::notifyFavoritesChanged()
{
    int nId = m_lCameraID;
    if (YVSListenManager* pHub = YVSListenManager::instance())
        pHub->notifyFavoritesChanged(nId);
}

// Rebuilds only for a change made elsewhere: a tree for camera 3 ignores id 3, having updated
// itself already, and reloads on id 5. A tree without a camera, id -1, does nothing.
void YVSFeatureTree::onFavoritesChanged(int nCameraId)
{
    if (m_lCameraID != -1 && nCameraId != m_lCameraID)
        loadFavoriteItems();
}

// Follows up on two features whose new value affects something else in the panel: the white
// balance mode and the device's user name. Device type 8 and a panel without a dock title bar are
// left out.
void YVSFeatureTree::onItemDataUpdated(YVSPropertyTreeItem* pItem)
{
    if (!pItem || !pItem->value() || !m_pDockTitleBar || m_nDeviceType == 8)
        return;
    const QString strName = pItem->value()->m_strName;
    if (strName == QLatin1String("BalanceWhiteAuto")) {
        // At 0 the two ratio features become editable at once and their editors are updated,
        // without waiting for a refresh pass. Any other value leaves them as they are.
        if (pItem->value()->value().toInt() != 0)
            return;
        for (const char* name : {"BalanceRatioSelector", "BalanceRatio"}) {
            if (YVSPropertyTreeItem* pRatio = m_mapItems.value(QLatin1String(name))) {
                pRatio->setReadOnly(false);
                pRatio->updateEditorData(m_lCameraID, -1, false);
            }
        }
    } else if (strName == QLatin1String("DeviceUserID") && COMMONINTERFACE::GetCurrentCameraId() == m_lCameraID) {
        // An empty user name falls back to the model name. A name Cam1 with serial number 123
        // gives "Cam1 (123)"; if the serial number item is missing, the brackets stay empty.
        QString strUser = pItem->value()->valueText();
        if (strUser.isEmpty())
            if (YVSPropertyTreeItem* pModel = m_mapItems.value(QStringLiteral("DeviceModelName")))
                strUser = pModel->value()->valueText();
        YVSPropertyTreeItem* pSerial = m_mapItems.value(QStringLiteral("DeviceSerialNumber"));
        m_pDockTitleBar->SetTitle(
            QStringLiteral("%1 (%2)").arg(strUser, pSerial ? pSerial->value()->valueText() : QString()));
    }
}

// Sets all texts again for the current language. It returns early until createPanel has made the
// widgets, since a language change can arrive before that. The level names are set by row, which
// equals the level: 0 is Guru and 2 is Beginner.
void YVSFeatureTree::retranslatePanel(bool bLanguageChange)
{
    if (!m_pLabelUserLevel || !m_pComboUserLevel || !m_pLabelDescription || !m_pActionAdd)
        return;
    m_pLabelUserLevel->setText(tr("User Level:"));
    m_pComboUserLevel->setItemText(2, tr("Beginner"));
    m_pComboUserLevel->setItemText(1, tr("Expert"));
    m_pComboUserLevel->setItemText(0, tr("Guru"));
    m_pLabelDescription->setText(tr("Feature Description"));
    m_pActionAdd->setText(tr("Add to Favorites"));
    m_pActionRemove->setText(bLanguageChange ? tr("Remove") : tr("Remove from Favorites"));
    m_pActionRemoveAll->setText(tr("Remove All"));
}

void YVSFeatureTree::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslatePanel(true);
}

// Updates the editors and then the description of the current item, so a changed language also
// reaches the description text. Without a current item the old text stays.
void YVSFeatureTree::refreshCurrentItem()
{
    if (!m_pTreeView)
        return;
    m_pTreeView->refreshAll();
    OnChangeItem(m_pTreeView->currentIndex());
}
