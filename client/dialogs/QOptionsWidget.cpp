/*
 * Runs the settings window: a list on the left picks a page of the stack on the right. Row numbers
 * and stack indexes must agree, because ListOptionsRowChanged passes one on as the other. On OK
 * the recording, general and shortcut pages are validated before any page is applied; then all six
 * apply, QLocalCfg saves and the window is accepted.
 */
#include "QOptionsWidget.h"

#include "QBufferCfg.h"
#include "QGeneralCfgWidget.h"
#include "QLocalCfg.h"
#include "QNetworkCfg.h"
#include "QRecordingCfg.h"
#include "QShortcutKeyCfg.h"
#include "YVSInterface.h"
#include "YVSRetransmitCfg.h"
#include "ZYQCustom.h"
#include "ZYQCustomListWidget.h"
#include "ZYQCustomTitleBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kTitleControls = 4;
const char* const kEntryIndent = "     ";

// The array index is the list row, so the order must follow the page constants and the order in
// which buildPages fills the stack.
const char* const kEntries[QOptionsWidget::PageCount] = {
    QT_TR_NOOP("General"),
    QT_TR_NOOP("Recording/Capturing"),
    QT_TR_NOOP("Network"),
    QT_TR_NOOP("Buffer"),
    QT_TR_NOOP("Resend Packet"),
    QT_TR_NOOP("Shortcut"),
};

// After a language change the second entry is named by its short form.
const char* const kRetranslatedEntries[QOptionsWidget::PageCount] = {
    QT_TR_NOOP("General"),
    QT_TR_NOOP("Recording"),
    QT_TR_NOOP("Network"),
    QT_TR_NOOP("Buffer"),
    QT_TR_NOOP("Resend Packet"),
    QT_TR_NOOP("Shortcut"),
};

// setWidget hands the page over to the scroll area, which then owns it. With the widget resizable
// and the horizontal bar off, the page follows the width of the view and scrolls only vertically.
QScrollArea* scrollAreaFor(QWidget* pPage, QWidget* parent)
{
    auto* pScroll = new QScrollArea(parent);
    pScroll->setStyleSheet(ZYQCustom::styleSheet(9));
    pScroll->setFrameShape(QFrame::NoFrame);
    pScroll->setWidgetResizable(true);
    pScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pScroll->setWidget(pPage);
    return pScroll;
}

} // namespace

QOptionsWidget::QOptionsWidget(int nPage, QWidget* parent)
    : ZYQCustomMainWindow(parent)
{
    cEnableDefualtShadow();
    cTitleBar()->cSetTitleText(tr("Settings"));
    cTitleBar()->cSetTitleControls(kTitleControls);
    const bool bEnglish = YVSInterface::language() == QLatin1String("ENG");
    buildPages();
    if (m_pList) {
        m_pList->setFixedWidth(bEnglish ? 180 : 160);
        m_pList->setContentsMargins(23, 10, 0, 0);
    }
    cSetEnableButtonBar(true);
    cSetButtons(ButtonsOKCancel);
    // buildPages has already selected the General page, so a number outside the range simply
    // leaves that one open. A valid one reaches the stack through the signal connected there.
    if (m_pList && nPage >= 0 && nPage < PageCount)
        m_pList->setCurrentRow(nPage);
    if (bEnglish)
        setFixedSize(790, 500);
    else
        setFixedSize(640, 470);
}

QOptionsWidget::~QOptionsWidget() = default;

void QOptionsWidget::buildPages()
{
    auto* pCentral = new QWidget(this);
    m_pList = new ZYQCustomListWidget(pCentral);
    m_pList->setObjectName(QStringLiteral("settingsPageList"));
    m_pGeneral = new QGeneralCfgWidget(this);
    m_pRecording = new QRecordingCfg(this);
    m_pNetwork = new QNetworkCfg(this);
    m_pBuffer = new QBufferCfg(this);
    m_pResend = new YVSRetransmitCfg(this);
    m_pShortcut = new QShortcutKeyCfg(this);
    m_pStack = new QStackedWidget(pCentral);
    m_pStack->setObjectName(QStringLiteral("settingsPageStack"));
    m_pRecordingScroll = scrollAreaFor(m_pRecording, m_pStack);
    m_pShortcutScroll = scrollAreaFor(m_pShortcut, m_pStack);
    // The order here fixes the stack indexes. The recording and shortcut pages enter through their
    // scroll areas, not directly.
    for (QWidget* pPage : {static_cast<QWidget*>(m_pGeneral), static_cast<QWidget*>(m_pRecordingScroll),
             static_cast<QWidget*>(m_pNetwork), static_cast<QWidget*>(m_pBuffer), static_cast<QWidget*>(m_pResend),
             static_cast<QWidget*>(m_pShortcutScroll)})
        m_pStack->addWidget(pPage);

    auto* pRow = new QHBoxLayout;
    pRow->setContentsMargins(0, 0, 0, 0);
    pRow->setSpacing(0);
    pRow->addWidget(m_pList);
    pRow->addWidget(m_pStack);
    auto* pOuter = new QVBoxLayout(pCentral);
    pOuter->setContentsMargins(0, 0, 0, 0);
    pOuter->setSpacing(0);
    pOuter->addLayout(pRow);
    cSetCentralWidget(pCentral);
    m_pStack->setCurrentIndex(PageGeneral);

    m_pList->setFrameShape(QFrame::NoFrame);
    m_pList->setGridSize(QSize(0, 40));
    for (int i = 0; i < PageCount; ++i) {
        // The list owns the items; m_items keeps their addresses so that retranslateTexts can
        // rename them.
        m_items[i] = new QListWidgetItem(QLatin1String(kEntryIndent) + tr(kEntries[i]));
        m_items[i]->setSizeHint(QSize(156, 40));
        m_pList->addItem(m_items[i]);
    }
    // Selected before the signal is connected, which is why the stack was set to the same page
    // separately.
    m_pList->setCurrentRow(PageGeneral);
    connect(m_pList, &QListWidget::currentRowChanged, this, &QOptionsWidget::ListOptionsRowChanged);
}

bool QOptionsWidget::isBuilt() const
{
    return m_pList && m_pStack && m_pGeneral && m_pRecording && m_pNetwork && m_pBuffer && m_pResend && m_pShortcut;
}

// Gives -1 while there is no stack.
int QOptionsWidget::currentPage() const
{
    return m_pStack ? m_pStack->currentIndex() : -1;
}

// Without a current row the list reports -1, which the stack ignores, so the shown page stays.
void QOptionsWidget::ListOptionsRowChanged(int nIndex)
{
    if (m_pStack)
        m_pStack->setCurrentIndex(nIndex);
}

void QOptionsWidget::saveShortcutKeys()
{
    if (m_pShortcut)
        m_pShortcut->RestoreShortcuts();
}

void QOptionsWidget::cOnOKClicked()
{
    if (!isBuilt())
        return;
    // Recording is asked first, and if it refuses, General is not asked. Nothing has been applied
    // yet, so a refusal leaves the settings as they were.
    if (!m_pRecording->CheckSettings() || !m_pGeneral->CheckSettings())
        return;
    // Checked whatever page is shown: a refused pair must not reach the hot keys.
    if (!m_pShortcut->CheckSettings()) {
        m_pList->setCurrentRow(PageShortcut);
        return;
    }
    // Fetched before the first page applies, so that without a store nothing is half applied and
    // the window stays open.
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!pCfg)
        return;
    m_pGeneral->ApplySettings();
    m_pRecording->ApplySettings();
    m_pNetwork->ApplySettings();
    m_pBuffer->ApplySettings();
    m_pResend->ApplySettings();
    m_pShortcut->ApplySettings();
    // Saving comes last so that it includes what the pages have just written to the store.
    pCfg->SaveConfig();
    accept();
}

void QOptionsWidget::changeEvent(QEvent* event)
{
    ZYQCustomMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateTexts();
}

void QOptionsWidget::retranslateTexts()
{
    cTitleBar()->cSetTitleText(tr("Settings"));
    for (int i = 0; i < PageCount; ++i) {
        if (m_items[i])
            m_items[i]->setText(QLatin1String(kEntryIndent) + tr(kRetranslatedEntries[i]));
    }
}
