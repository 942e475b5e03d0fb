/*
 * Puts up a window for one camera that saves and loads user sets, picks the set used at start-up
 * and restarts the device. buildContent creates the buttons, and a button's index, kept as its
 * user data, decides in onBtnClicked which node is written and with what value. bindFeatureItems
 * finds the nodes in the feature tree and registers the window for their changes. Those
 * notifications come back as signals whose slots refresh the two set labels and the load buttons.
 */
#include "YVSFeatureSaveWidget.h"

#include "CTreeItemValue.h"
#include "QCameraBasicTask.h"
#include "QCameraTaskManager.h"
#include "YVSFeatureTree.h"
#include "YVSListenManager.h"
#include "YVSMainFeatureWidget.h"
#include "YVSPropertyTreeItem.h"
#include "ZYQCustom.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomLoadingDialog.h"
#include "ZYQCustomMessageBox.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomTitleBar.h"

#include <QFont>
#include <QHBoxLayout>
#include <QMetaType>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidget>

namespace {

// The last index of each button group: 0 to 2 save, 3 to 6 load, 7 to 10 choose the start set, and
// 11 restarts.
const int kLastSaveButton = 2;
const int kLastLoadButton = 6;
const int kLastStartButton = 10;
const int kRestartButton = 11;

// The order must follow the Node constants, because bindFeatureItems uses one number to index both
// this array and m_items.
const char* const kNodeNames[]
    = {"UserSetCurrent", "UserSetSelector", "UserSetLoad", "UserSetSave", "UserSetDefault", "DeviceReset"};

// 0, 4 and 8 name set 1; 1, 5 and 9 set 2; 2, 6 and 10 set 3; the rest the default set.
int setValueOf(int nIndex)
{
    switch (nIndex) {
    case 0:
    case 4:
    case 8:
        return 1;
    case 1:
    case 5:
    case 9:
        return 2;
    case 2:
    case 6:
    case 10:
        return 3;
    // Buttons 3 and 7 are the "Default" ones and mean set 0. The restart button gets 0 too, but
    // its branch does not use the value.
    default:
        return 0;
    }
}

// Texts run in button order from 0 to 10, so the restart button gets nullptr and shows no message.
// QT_TRANSLATE_NOOP only marks a text for translation; tr() looks it up when the message is shown.
const char* resultText(int nIndex)
{
    static const char* const texts[] = {
        QT_TRANSLATE_NOOP("YVSFeatureSaveWidget", "user set1 saved."),
        QT_TRANSLATE_NOOP("YVSFeatureSaveWidget", "user set2 saved."),
        QT_TRANSLATE_NOOP("YVSFeatureSaveWidget", "user set3 saved."),
        QT_TRANSLATE_NOOP("YVSFeatureSaveWidget", "user default loaded."),
        QT_TRANSLATE_NOOP("YVSFeatureSaveWidget", "user set1 loaded."),
        QT_TRANSLATE_NOOP("YVSFeatureSaveWidget", "user set2 loaded."),
        QT_TRANSLATE_NOOP("YVSFeatureSaveWidget", "user set3 loaded."),
        QT_TRANSLATE_NOOP("YVSFeatureSaveWidget",
            "Configuration suscceeded. The camera will load the default UserSet when it is rebooted."),
        QT_TRANSLATE_NOOP(
            "YVSFeatureSaveWidget", "Configuration suscceeded. The camera will load the UserSet1 when it is rebooted."),
        QT_TRANSLATE_NOOP(
            "YVSFeatureSaveWidget", "Configuration suscceeded. The camera will load the UserSet2 when it is rebooted."),
        QT_TRANSLATE_NOOP(
            "YVSFeatureSaveWidget", "Configuration suscceeded. The camera will load the UserSet3 when it is rebooted."),
    };
    return nIndex >= 0 && nIndex < int(sizeof texts / sizeof texts[0]) ? texts[nIndex] : nullptr;
}

ZYQCustomLabel* makeHeading(QWidget* parent, const QString& text)
{
    auto* pLabel = new ZYQCustomLabel(parent);
    pLabel->setText(text);
    pLabel->cSetFontSize(14);
    // "#4C4C4C" was chosen for a light dialog; on the dark one it reads 1.7:1.
    static const QColor kHeading
        = ZYQCustom::readableOn(QColor(QStringLiteral("#4C4C4C")), {QColor(QStringLiteral("#2b2b2d"))});
    pLabel->cSetFontColor(kHeading);
    QFont font = pLabel->font();
    font.setWeight(75);
    pLabel->setFont(font);
    pLabel->cSetFontBold(true);
    pLabel->setFixedHeight(32);
    return pLabel;
}

ZYQCustomLabel* makeNormal(QWidget* parent, const QString& text)
{
    auto* pLabel = new ZYQCustomLabel(parent);
    pLabel->setText(text);
    pLabel->cSetFontSize(12);
    pLabel->cSetFontColor(QStringLiteral("#999999"));
    pLabel->setFixedHeight(32);
    return pLabel;
}

// The row has no parent until the caller passes it to addLayout, which takes ownership.
QHBoxLayout* makeRow(int nSpacing)
{
    auto* pRow = new QHBoxLayout;
    pRow->setContentsMargins(0, 0, 0, 0);
    pRow->setSpacing(nSpacing);
    return pRow;
}

} // namespace

YVSFeatureSaveWidget::YVSFeatureSaveWidget(int nCameraId, QWidget* parent)
    : ZYQCustomMainWindow(parent)
    , m_nCameraId(nCameraId)
{
    // Items notify from reader threads; the queued signals carry the item pointer.
    qRegisterMetaType<YVSPropertyTreeItem*>("YVSPropertyTreeItem*");
    // The content has to exist before the binding, which fills the labels and fails without them.
    buildContent();
    cEnableDefualtShadow();
    setFixedSize(370, 438);
    // A failed binding may already have registered some items. unbindFeatureItems walks the names
    // in the same order, so it reaches those before it stops at a missing one.
    if (!bindFeatureItems())
        unbindFeatureItems();
    YVSListenManager::instance()->addListen(this, 1);
}

YVSFeatureSaveWidget::~YVSFeatureSaveWidget()
{
    unbindFeatureItems();
    YVSListenManager::instance()->removeListen(this);
}

void YVSFeatureSaveWidget::buildContent()
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    QCameraBasicTask* pEntry = pRegistry ? pRegistry->FindCameraTask(m_nCameraId) : nullptr;
    // Without a registered camera or a title bar no button or label is created, a case the null
    // tests in the later methods cover.
    if (!pEntry || !cTitleBar())
        return;
    const QString title = QStringLiteral("%1(%2)").arg(tr("User Set Control"), pEntry->GetCameraName());
    setWindowTitle(title);
    cTitleBar()->cSetTitleText(title);
    cTitleBar()->cSetTitleControls(ZYQCustomTitleBar::ControlClose);

    auto* pCentral = new QWidget(this);
    // The order is that of the button indices, so a text moved here would label a button with a
    // different action.
    const QString texts[ButtonCount]
        = {tr("User Set 1"), tr("User Set 2"), tr("User Set 3"), tr("Default"), tr("User Set 1"), tr("User Set 2"),
            tr("User Set 3"), tr("Default"), tr("User Set 1"), tr("User Set 2"), tr("User Set 3"), tr("Restart")};
    for (int i = 0; i < ButtonCount; ++i) {
        auto* pButton = new ZYQCustomPushButton(pCentral, 1);
        pButton->setFixedSize(66, 26);
        pButton->cSetFontSize(12);
        pButton->cSetFontColor(ZYQCustom::fontColor(2));
        pButton->setText(texts[i]);
        // onBtnClicked turns this string back into the index.
        pButton->cSetUserData(QString::number(i));
        connect(pButton, &QAbstractButton::clicked, this, &YVSFeatureSaveWidget::onBtnClicked);
        m_buttons[i] = pButton;
    }
    m_pCurrentSetLabel = makeNormal(pCentral, QString());
    m_pCurrentSetLabel->cSetFontColor(QStringLiteral("#D0DF00"));
    m_pStartSetLabel = makeNormal(pCentral, QString());
    m_pStartSetLabel->cSetFontColor(QStringLiteral("#D0DF00"));

    auto* pLayout = new QVBoxLayout(pCentral);
    pLayout->setContentsMargins(28, 11, 28, 11);
    pLayout->setSpacing(2);
    const auto headingRow = [&](const QString& text) {
        QHBoxLayout* pRow = makeRow(0);
        pRow->addWidget(makeHeading(pCentral, text));
        pRow->addStretch();
        pLayout->addLayout(pRow);
    };
    const auto buttonRow = [&](int nFirst, int nLast) {
        QHBoxLayout* pRow = makeRow(8);
        for (int i = nFirst; i <= nLast; ++i)
            pRow->addWidget(m_buttons[i]);
        pRow->addStretch();
        pLayout->addLayout(pRow);
    };
    const auto valueRow = [&](ZYQCustomLabel* pValue) {
        QHBoxLayout* pRow = makeRow(0);
        pRow->addWidget(makeNormal(pCentral, tr("Current Features:")));
        pRow->addWidget(pValue);
        pRow->addStretch();
        pLayout->addLayout(pRow);
    };
    headingRow(tr("Save Settings"));
    // The ranges join without gaps, 0 to 2, 3 to 6, 7 to 10 and 11 alone, so each button lands in
    // one row.
    buttonRow(0, kLastSaveButton);
    headingRow(tr("Load Settings"));
    buttonRow(kLastSaveButton + 1, kLastLoadButton);
    valueRow(m_pCurrentSetLabel);
    headingRow(tr("Start Settings"));
    buttonRow(kLastLoadButton + 1, kLastStartButton);
    valueRow(m_pStartSetLabel);
    headingRow(tr("Device Restart"));
    buttonRow(kRestartButton, kRestartButton);
    pLayout->addStretch();
    cSetCentralWidget(pCentral);
}

ZYQCustomPushButton* YVSFeatureSaveWidget::button(int nIndex) const
{
    return nIndex >= 0 && nIndex < ButtonCount ? m_buttons[nIndex] : nullptr;
}

// Anything outside 0 to 3, including the -1 that itemInt gives without a value, empties the label.
QString YVSFeatureSaveWidget::setName(int nValue)
{
    switch (nValue) {
    case 0:
        return tr("Default");
    case 1:
        return tr("User Set 1");
    case 2:
        return tr("User Set 2");
    case 3:
        return tr("User Set 3");
    default:
        return QString();
    }
}

// Looked up at each use and not stored, so callers must be ready for null, for instance when there
// is no dock.
YVSFeatureTree* YVSFeatureSaveWidget::featureTree() const
{
    YVSMainFeatureWidget* pDock = YVSMainFeatureWidget::instance();
    return pDock ? pDock->featureTree(m_nCameraId) : nullptr;
}

// -1 cannot be mistaken for a set number, as those start at 0 with the default set. In
// onBtnClicked it differs from each requested set, so the write goes ahead.
int YVSFeatureSaveWidget::itemInt(const YVSPropertyTreeItem* pItem)
{
    return pItem && pItem->value() ? pItem->value()->value().toInt() : -1;
}

QString YVSFeatureSaveWidget::nodeName(const YVSPropertyTreeItem* pItem)
{
    return pItem && pItem->value() ? pItem->value()->m_strName : QString();
}

// Stops with false at the first missing node or label, possibly after registering some items; the
// constructor cleans up after that.
bool YVSFeatureSaveWidget::bindFeatureItems()
{
    YVSFeatureTree* pTree = featureTree();
    if (!pTree)
        return false;
    for (int node = 0; node < NodeCount; ++node) {
        YVSPropertyTreeItem* pItem = pTree->findItem(QLatin1String(kNodeNames[node]));
        m_items[node] = pItem;
        if (!pItem)
            return false;
        pItem->addNotify(this);
        // Applies the present state at once, since a notification only arrives with a later
        // change.
        onSetItemVisible(pItem, pItem->hasVisibleContent());
        if (node == NodeCurrent || node == NodeDefault) {
            ZYQCustomLabel* pLabel = node == NodeCurrent ? m_pCurrentSetLabel : m_pStartSetLabel;
            if (!pLabel)
                return false;
            pLabel->setText(setName(itemInt(pItem)));
        }
    }
    updateLoadButtons();
    // Keeps a repeated binding from connecting twice, which would run each slot twice per signal.
    if (!m_bConnected) {
        connect(this, &YVSFeatureSaveWidget::sigSetItemVisible, this, &YVSFeatureSaveWidget::onSetItemVisible);
        connect(this, &YVSFeatureSaveWidget::sigUpdateEditorData, this, &YVSFeatureSaveWidget::onUpdateEditorData);
        m_bConnected = true;
    }
    return true;
}

// Finds the items by name in the current tree and does not rely on the pointers in m_items.
// Without a tree there is nothing to deregister from.
void YVSFeatureSaveWidget::unbindFeatureItems()
{
    YVSFeatureTree* pTree = featureTree();
    if (!pTree)
        return;
    for (const char* name : kNodeNames) {
        YVSPropertyTreeItem* pItem = pTree->findItem(QLatin1String(name));
        if (!pItem)
            return;
        pItem->removeNotify(this);
    }
}

// Buttons 3 to 6 work only while UserSetLoad is both visible and writable; the other groups are
// left as they are.
void YVSFeatureSaveWidget::updateLoadButtons()
{
    const YVSPropertyTreeItem* pLoad = m_items[NodeLoad];
    if (!pLoad)
        return;
    const bool bEnabled = pLoad->hasVisibleContent() && !pLoad->isReadOnly();
    for (int i = kLastSaveButton + 1; i <= kLastLoadButton; ++i) {
        if (m_buttons[i])
            m_buttons[i]->setEnabled(bEnabled);
    }
}

// Only emits, because the caller may be on another thread and widgets may be touched only on the
// GUI thread. The default connection type queues the call when the threads differ.
void YVSFeatureSaveWidget::notifySetItemVisible(long, YVSPropertyTreeItem* pItem, bool bVisible)
{
    emit sigSetItemVisible(pItem, bVisible);
}

void YVSFeatureSaveWidget::notifyUpdateEditorData(long, YVSPropertyTreeItem* pItem, int, bool)
{
    emit sigUpdateEditorData(pItem);
}

void YVSFeatureSaveWidget::onSetItemVisible(YVSPropertyTreeItem* pItem, bool)
{
    if (nodeName(pItem) == QLatin1String("UserSetLoad"))
        updateLoadButtons();
}

// Both labels are read again whichever item changed; pItem only decides whether the load buttons
// need a look too.
void YVSFeatureSaveWidget::onUpdateEditorData(YVSPropertyTreeItem* pItem)
{
    if (m_pCurrentSetLabel)
        m_pCurrentSetLabel->setText(setName(itemInt(m_items[NodeCurrent])));
    if (m_pStartSetLabel)
        m_pStartSetLabel->setText(setName(itemInt(m_items[NodeDefault])));
    if (nodeName(pItem) == QLatin1String("UserSetLoad"))
        updateLoadButtons();
}

void YVSFeatureSaveWidget::onBtnClicked()
{
    auto* pButton = qobject_cast<ZYQCustomPushButton*>(sender());
    if (!pButton)
        return;
    YVSFeatureTree* pTree = featureTree();
    if (!pTree || !m_items[NodeSelector] || !m_items[NodeDefault])
        return;
    const int nIndex = pButton->cUserData().toInt();
    const int nSet = setValueOf(nIndex);
    bool bOk = false;
    // Button 5 means set 2 and lies above 2, so UserSetSelector becomes 2 and UserSetLoad is run;
    // button 1 selects the same set but runs UserSetSave.
    if (nIndex >= 0 && nIndex <= kLastLoadButton) {
        ZYQCustomLoadingDialog::showLoading(tr("Setting ..."), 0);
        // The selector is written only if it shows another set. It must be right before the
        // command runs, since the command acts on the selected set.
        bOk = itemInt(m_items[NodeSelector]) == nSet || pTree->setItemValue(m_items[NodeSelector], nSet, true);
        if (bOk) {
            YVSPropertyTreeItem* pCommand = m_items[nIndex <= kLastSaveButton ? NodeSave : NodeLoad];
            // A command node takes no value, hence the empty QVariant.
            bOk = pCommand && pTree->setItemValue(pCommand, QVariant(), true);
        }
    } else if (nIndex <= kLastStartButton) {
        ZYQCustomLoadingDialog::showLoading(tr("Setting ..."), 0);
        // Choosing a start set needs no command: button 9 just writes 2 to UserSetDefault, unless
        // it is there already.
        bOk = itemInt(m_items[NodeDefault]) == nSet || pTree->setItemValue(m_items[NodeDefault], nSet, true);
    } else if (nIndex == kRestartButton) {
        bOk = m_items[NodeReset] && pTree->setItemValue(m_items[NodeReset], QVariant(), true);
        // The window closes whether or not the reset could be sent.
        close();
    }
    ZYQCustomLoadingDialog::hideLoading(0);
    const char* text = resultText(nIndex);
    // Only a success is announced; after a failure the loading display just goes away.
    if (bOk && text)
        ZYQCustomMessageBox::information(this, tr(text), tr("Prompt"), 1, QString(), false);
}

// The id is compared because a page of another camera may be the one removed.
void YVSFeatureSaveWidget::onFeaturePageRemoved(int nCameraId)
{
    if (nCameraId == m_nCameraId)
        close();
}
