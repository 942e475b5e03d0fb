#include "QOptionsWidget.h"

#include "QLocalCfg.h"
#include "YVSInterface.h"
#include "ZYQCustomTitleBar.h"

#include <QEvent>

namespace {

const int kPageCount = 6;
const int kLastUserShortcut = 10;

} // namespace

QOptionsWidget::QOptionsWidget(int nPage, QWidget* parent)
    : ZYQCustomMainWindow(parent)
    , m_nPage(nPage >= 0 && nPage < kPageCount ? nPage : 0)
    , m_shortcuts(kLastUserShortcut + 1)
{
    cSetBackgroundColor(QStringLiteral("#ffffff"));
    cSetEnableButtonBar(true);
    cSetButtons(ButtonsOKCancel);
    if (YVSInterface::language() == QLatin1String("ENG"))
        setFixedSize(790, 500);
    else
        setFixedSize(640, 470);
    if (const QLocalCfg* pCfg = QLocalCfg::GetInstance()) {
#define QOPTIONS_READ_SHORTCUT(Stem, Key, Action, Modifiers, KeyCode)                                                  \
    if (Action <= kLastUserShortcut)                                                                                   \
        m_shortcuts[Action] = {pCfg->Get##Stem##ModifierKey(), pCfg->Get##Stem##ShortcutKey()};
        QLOCALCFG_SHORTCUTS(QOPTIONS_READ_SHORTCUT)
#undef QOPTIONS_READ_SHORTCUT
    }
    retranslateUi();
}

void QOptionsWidget::saveShortcutKeys()
{
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!pCfg)
        return;
#define QOPTIONS_WRITE_SHORTCUT(Stem, Key, Action, Modifiers, KeyCode)                                                 \
    if (Action <= kLastUserShortcut) {                                                                                 \
        pCfg->Set##Stem##ModifierKey(m_shortcuts[Action].nModifiers);                                                  \
        pCfg->Set##Stem##ShortcutKey(m_shortcuts[Action].nKey);                                                        \
    }
    QLOCALCFG_SHORTCUTS(QOPTIONS_WRITE_SHORTCUT)
#undef QOPTIONS_WRITE_SHORTCUT
}

void QOptionsWidget::cOnOKClicked()
{
    saveShortcutKeys();
    if (QLocalCfg* pCfg = QLocalCfg::GetInstance())
        pCfg->SaveConfig();
    accept();
}

void QOptionsWidget::changeEvent(QEvent* event)
{
    ZYQCustomMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void QOptionsWidget::retranslateUi()
{
    cTitleBar()->cSetTitleText(tr("Settings"));
}
