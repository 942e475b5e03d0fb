/*
 * Builds the log viewer's window and turns its controls into settings and table calls. A type box
 * or the search field first writes its new value to the shared settings, then has the table
 * reload, so the setting must be stored before reloadLog() runs. Column choices act on the table
 * directly, and the settings dialog reports which values changed so that the table applies just
 * those. The widgets exist only if the base window has a title bar, which is why several handlers
 * test their pointers.
 */
#include "LogViewer.h"

#include "CSettingDialog.h"
#include "LogTableView.h"
#include "LogViewerSetting.h"

#include <LocalConfig.h>
#include <LogViewerSelectedWidget.h>
#include <ToolAppShell.h>
#include <YVSInterface.h>
#include <ZYQCustomCheckBox.h>
#include <ZYQCustomLineEdit.h>
#include <ZYQCustomMenu.h>
#include <ZYQCustomPushButton.h>
#include <ZYQCustomTitleBar.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

const int kStayOnTopControl = 0x10;
const char* const kToolTextColour = "#333333";

} // namespace

LogViewer::LogViewer(QWidget* parent)
    : ZYQCustomMainWindow(parent)
{
    cEnableDefualtShadow();
    cSetBackgroundColor("#F2F3F5");
    cSetStrechEdges(StretchAll);
    if (ZYQCustomTitleBar* bar = cTitleBar()) {
        bar->cSetMenuPosition(Qt::AlignRight);
        // The bit is added to the controls the bar already has, so those stay.
        if (stayOnTopOffered())
            bar->cSetTitleControls(bar->cTitleControls() | kStayOnTopControl);
        bar->cSetTitleIcon(QStringLiteral(":/YVS/AppIcon/LogViewer.png"));
        buildWidgets();
        YVSInterface::setFileDialogDefaultPath(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
        // The menu, its action and the refresh button were created without text, so this has to
        // follow buildWidgets().
        retranslateTexts();
    }
}

LogViewer::~LogViewer()
{
    // The title bar holds the live state; it is written to the settings here and read back at the
    // first show of the next window.
    if (cTitleBar())
        SetIsStayOnTop(cTitleBar()->cIsStayOnTop());
}

bool LogViewer::stayOnTopOffered() const
{
    return YVSInterface::systemName() != YVS_SYSTEM_NAME_WINXP;
}

// Needs a title bar, since the menu is attached to it without a test. The widgets start as
// children of the window and move to the central widget when its layout takes them in.
void LogViewer::buildWidgets()
{
    m_pTable = new LogTableView(this);
    // The type texts are also the stored list's values: never translated.
    m_pErrorBox = new ZYQCustomCheckBox(QStringLiteral("Error"), this);
    m_pWarningBox = new ZYQCustomCheckBox(QStringLiteral("Warning"), this);
    m_pInfoBox = new ZYQCustomCheckBox(QStringLiteral("Info"), this);
    // The kit's light text would vanish on the window's light background.
    for (ZYQCustomCheckBox* box : {m_pErrorBox, m_pWarningBox, m_pInfoBox})
        box->cSetFontColor(kToolTextColour);
    m_pSearch = new ZYQCustomLineEdit(this, 2);
    m_pSearch->setFixedHeight(32);
    m_pSearch->cSetEnableSearchButton(true);
    m_pSearch->cSetSearchBackImg(QStringLiteral(":/YVS/btn/gray_search.png"), 0);
    m_pSearch->cSetSearchBackImg(QStringLiteral(":/YVS/btn/gray_search_hov.png"), 1);
    m_pSearch->cSetSearchBackImg(QStringLiteral(":/YVS/btn/gray_search_sel.png"), 2);
    QWidget* central = new QWidget;
    m_pMenu = new ZYQCustomMenu(this);
    QAction* settings = m_pMenu->addAction(QString());
    settings->setObjectName(QStringLiteral("Settings"));

    m_pColumnButton = new ZYQCustomPushButton(this);
    m_pColumnButton->setObjectName(QStringLiteral("CheckListBtn"));
    m_pColumnButton->setFixedSize(28, 26);
    m_pColumnButton->cSetBorderColor("#D0DF00");
    m_pColumnButton->cSetBackgroundImage(QStringLiteral(":/YVS/btn/ic_more_normal.png"), 0);
    m_pColumnButton->cSetBackgroundImage(QStringLiteral(":/YVS/btn/ic_more_click.png"), 1);
    m_pColumnButton->cSetBackgroundImage(QStringLiteral(":/YVS/btn/ic_more_click.png"), 2);
    m_pColumnButton->cSetBackgroundImage(QStringLiteral(":/YVS/btn/ic_more_disable.png"), 3);
    m_pColumnPopup = new LogViewerSelectedWidget(this);
    // A child that is not hidden explicitly would appear together with the window.
    m_pColumnPopup->hide();

    m_pRefreshButton = new ZYQCustomPushButton(this);
    m_pRefreshButton->setObjectName(QStringLiteral("Refresh Log"));
    m_pRefreshButton->setFixedSize(84, 26);
    m_pRefreshButton->cSetBackgroundColor("#F3F3F3", 0);
    m_pRefreshButton->cSetBackgroundColor("#D0DF00", 1);
    m_pRefreshButton->cSetBackgroundColor("#D0DF00", 2);
    m_pRefreshButton->cSetBorderColor("#D0DF00");
    m_pRefreshButton->cSetFontSize(13);
    m_pRefreshButton->cSetFontColor(kToolTextColour);
    connect(m_pRefreshButton, &QPushButton::clicked, m_pTable, &LogTableView::refresh);

    QHBoxLayout* tools = new QHBoxLayout;
    tools->addWidget(m_pErrorBox);
    tools->addSpacing(20);
    tools->addWidget(m_pWarningBox);
    tools->addSpacing(20);
    tools->addWidget(m_pInfoBox);
    tools->addStretch();
    tools->addWidget(m_pRefreshButton);
    tools->addSpacing(10);
    tools->addWidget(m_pSearch);
    tools->addSpacing(10);
    tools->addWidget(m_pColumnButton);
    QVBoxLayout* layout = new QVBoxLayout(central);
    layout->setSpacing(10);
    layout->addLayout(tools);
    layout->addWidget(m_pTable);
    m_pTable->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pTable->setMinimumSize(1018, 516);
    cSetCentralWidget(central);

    // The boxes are set before their signals are connected; otherwise each setChecked() that
    // changes a box would run onCheckboxClicked(), toggle the stored type and reload the table.
    const QStringList types = GetLogTypeList();
    m_pErrorBox->setChecked(types.contains(m_pErrorBox->text()));
    m_pWarningBox->setChecked(types.contains(m_pWarningBox->text()));
    m_pInfoBox->setChecked(types.contains(m_pInfoBox->text()));

    m_pMoreButton = cTitleBar()->cAddMenu(QString(), m_pMenu);

    for (ZYQCustomCheckBox* box : {m_pErrorBox, m_pWarningBox, m_pInfoBox})
        connect(box, &QCheckBox::stateChanged, this, &LogViewer::onCheckboxClicked);
    connect(m_pSearch, &ZYQCustomLineEdit::cSigSearchClicked, this, &LogViewer::onSearch);
    // Editing finishes on Enter and on loss of focus, so one search can arrive through both
    // signals; onSearch() drops the repeat because the text is then unchanged.
    connect(m_pSearch, &QLineEdit::editingFinished, this, &LogViewer::onSearch);
    connect(settings, &QAction::triggered, this, &LogViewer::onSettingAction);
    connect(m_pColumnButton, &QPushButton::clicked, this, &LogViewer::OnCheckListBtn);
    connect(m_pColumnPopup, &ColumnSelectedWidget::SigItemToggled, this, &LogViewer::OnSelectedChecked);

    // Bit c stands for column c, and a set bit shows it: flags of 7 show columns 0 to 2 and hide 3
    // to 5. The popup's defaults apply when nothing is stored under its key.
    const int flags = LocalConfig::intValue(m_pColumnPopup->key(), m_pColumnPopup->defaultShowFlags());
    for (int c = 0; c < 6; ++c)
        m_pTable->setColumnHidden(c, !(flags & (1 << c)));
    // Comes after the hiding, as which column is last depends on what is visible.
    m_pTable->SetLastColumnStretch();
}

void LogViewer::onCheckboxClicked(int)
{
    // The box is found through sender(), so the slot does nothing when called directly rather than
    // by a box's signal.
    ZYQCustomCheckBox* box = qobject_cast<ZYQCustomCheckBox*>(sender());
    if (!box || !m_pTable)
        return;
    ToggleLogType(box->text(), box->isChecked());
    m_pTable->reloadLog();
}

void LogViewer::onSearch()
{
    if (!m_pTable)
        return;
    const QString text = m_pSearch->text();
    // Unchanged text costs no reload. Letter case is ignored here: going from "error" to "Error"
    // keeps the earlier text and the current rows.
    if (text.compare(GetSearchText(), Qt::CaseInsensitive) == 0)
        return;
    SetSearchText(text);
    m_pTable->reloadLog();
}

void LogViewer::onSettingAction()
{
    CSettingDialog dialog(this);
    // Window flags are set before exec(), because changing them on a visible widget hides it.
    if (cTitleBar() && cTitleBar()->cIsStayOnTop())
        dialog.setWindowFlags(dialog.windowFlags() | Qt::BypassWindowManagerHint);
    // 1 is QDialog::Accepted; a cancelled dialog leaves the table alone.
    if (dialog.exec() == 1 && m_pTable)
        m_pTable->applySettings(
            dialog.isDllSelectionChanged(), dialog.isMaximumCountChanged(), dialog.isUpdateIntervalChanged());
}

void LogViewer::OnCheckListBtn()
{
    m_pColumnPopup->toggleBelow(m_pColumnButton);
}

void LogViewer::OnSelectedChecked(int nIndex, bool bChecked)
{
    // An index from 0 to 5 addresses one column and 6 addresses all of them: (2, false) hides just
    // the content column, while (6, true) shows all six.
    for (int c = 0; c < 6; ++c) {
        if (nIndex == c || nIndex == 6)
            m_pTable->setColumnHidden(c, !bChecked);
    }
    m_pTable->SetLastColumnStretch();
    m_pTable->resetColumnWidths();
}

void LogViewer::customEvent(QEvent* event)
{
    ToolAppShell::handleCustomEvent(event);
}

void LogViewer::showEvent(QShowEvent* event)
{
    ZYQCustomMainWindow::showEvent(event);
    // The stored state is applied at the first show only, so hiding and showing the window again
    // keeps what the user has since chosen in the title bar.
    if (m_bFirstShow && stayOnTopOffered() && cTitleBar())
        cTitleBar()->cSetStayOnTop(GetIsStayOnTop(), true);
    m_bFirstShow = false;
}

void LogViewer::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTexts();
    ZYQCustomMainWindow::changeEvent(event);
}

void LogViewer::retranslateTexts()
{
    // The title bar carries the program's version after the name, while the window title set below
    // is the name alone.
    if (ZYQCustomTitleBar* bar = cTitleBar())
        bar->cSetTitleText(QStringLiteral("%1 %2").arg(tr("Log Viewer"), YVSInterface::curExeVersion()));
    setWindowTitle(tr("Log Viewer"));
    if (m_pMoreButton)
        m_pMoreButton->setText(tr("More"));
    // The settings action was added first, so it is the one renamed; an action inserted ahead of
    // it would take its text.
    if (m_pMenu && !m_pMenu->actions().isEmpty())
        m_pMenu->actions().first()->setText(tr("Settings"));
    if (m_pRefreshButton)
        m_pRefreshButton->setText(tr("Refresh"));
}
