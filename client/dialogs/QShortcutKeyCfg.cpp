/*
 * Shows ten shortcut rows and turns a key press in a row's field into a stored pair of modifiers
 * and key. A press passes through eventFilter() to keyPressEvent(), which writes the pair to
 * QLocalCfg and lets UpdateShortcutRow() read the text back, show it and decide on the notice. The
 * field texts and the notices are also the state that the conflict tests and CheckSettings() work
 * on, so the order in which they are read and replaced matters. ApplySettings() has just the check
 * box left to save, while RestoreShortcuts() writes back the pairs read at construction.
 */
#include "QShortcutKeyCfg.h"

#include "QLocalCfg.h"
#include "SettingsPageParts_p.h"
#include "ZYQCustomCheckBox.h"
#include "ZYQCustomLineEdit.h"
#include "ZYQCustomMessageBox.h"
#include "ZYQCustomPushButton.h"
#include "tqos/hotkeys.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

// This action has no row here, but its text takes part in the conflict tests, so a row that takes
// the same combination gets a notice.
constexpr int kServicePanelAction = 12;
// isNone() compares this without regard to case. A row with this text is never in conflict, so
// several rows may show it at once.
const char* const kNoneText = "None";

// The index is the row, so entry 0 captions action 1, and a reordering here would put captions on
// the wrong actions. The macro just marks the texts; the constructor translates them with tr().
const char* const kCaptions[QShortcutKeyCfg::kRowCount] = {
    QT_TR_NOOP("Connect/Disconnect"),
    QT_TR_NOOP("Start/Stop Acquisition"),
    QT_TR_NOOP("Start/Stop Live View"),
    QT_TR_NOOP("Capture Picture"),
    QT_TR_NOOP("Recording/Continuous Capture"),
    QT_TR_NOOP("Full Screen"),
    QT_TR_NOOP("Zoom in"),
    QT_TR_NOOP("Zoom out"),
    QT_TR_NOOP("Fit to Window"),
    QT_TR_NOOP("Actual Size"),
};

// Row n (0-based) edits action n + 1.
int actionOf(int nRow)
{
    return nRow + 1;
}

// The list macro expands to one if block per entry, with Stem pasted into the setter names. An
// action without an entry matches no block, so nothing is written and the caller is not told.
void writePair(QLocalCfg* pCfg, int nAction, int nModifiers, int nKey)
{
#define QSHORTCUTKEYCFG_WRITE(Stem, Key, Action, Modifiers, KeyCode)                                                   \
    if (nAction == Action) {                                                                                           \
        pCfg->Set##Stem##ModifierKey(nModifiers);                                                                      \
        pCfg->Set##Stem##ShortcutKey(nKey);                                                                            \
    }
    QLOCALCFG_SHORTCUTS(QSHORTCUTKEYCFG_WRITE)
#undef QSHORTCUTKEYCFG_WRITE
}

// Expands the list like writePair(). An action without an entry returns false and leaves both
// outputs untouched, which is why callers start them at 0.
bool readPair(const QLocalCfg* pCfg, int nAction, int* pModifiers, int* pKey)
{
#define QSHORTCUTKEYCFG_READ(Stem, Key, Action, Modifiers, KeyCode)                                                    \
    if (nAction == Action) {                                                                                           \
        *pModifiers = pCfg->Get##Stem##ModifierKey();                                                                  \
        *pKey = pCfg->Get##Stem##ShortcutKey();                                                                        \
        return true;                                                                                                   \
    }
    QLOCALCFG_SHORTCUTS(QSHORTCUTKEYCFG_READ)
#undef QSHORTCUTKEYCFG_READ
    return false;
}

bool isNone(const QString& strText)
{
    return strText.compare(QLatin1String(kNoneText), Qt::CaseInsensitive) == 0;
}

} // namespace

// Builds the rows, fills them from the store and takes the snapshot last. Nothing in between
// writes a shortcut, so the snapshot holds the pairs found on opening. Without a QLocalCfg
// instance the page still builds, with no shortcut texts and an empty snapshot.
QShortcutKeyCfg::QShortcutKeyCfg(QWidget* parent)
    : QWidget(parent)
{
    using namespace SettingsPage;
    const bool bEnglish = isEnglish();
    const QString strFamily = ZYQCustom::globalFontFamily();
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setSpacing(6);
    if (bEnglish)
        pLayout->setContentsMargins(38, 26, 20, 38);
    else
        pLayout->setContentsMargins(48, 26, 20, 48);

    const QColor fieldColour = readable("#808080");
    const QColor noticeColour = readable("#FF1A1A");
    for (int i = 0; i < kRowCount; ++i) {
        Row& row = m_rows[i];
        row.pCaption = label(this, 14, 2);
        row.pCaption->setText(tr(kCaptions[i]));
        row.pCaption->setFixedSize(bEnglish ? 220 : 130, kRowHeight);
        row.pField = new ZYQCustomLineEdit(this, 2);
        row.pField->setObjectName(QStringLiteral("shortcutField%1").arg(i + 1));
        // Keeps typed characters out of the field, whose text is set from the store instead; the
        // event filter still sees the presses.
        row.pField->setReadOnly(true);
        row.pField->cSetFontSize(14);
        row.pField->cSetFontColor(fieldColour);
        row.pField->cSetPrivateFontFamily(strFamily);
        row.pField->setFixedSize(182, kRowHeight);
        // Every key pressed in a field is a capture, arrows and Return included.
        row.pField->installEventFilter(this);
        row.pNotice = new ZYQCustomLabel(this);
        row.pNotice->setObjectName(QStringLiteral("shortcutNotice%1").arg(i + 1));
        row.pNotice->cSetFontSize(12);
        row.pNotice->cSetFontColor(noticeColour);
        row.pNotice->cSetPrivateFontFamily(strFamily);
        row.pNotice->setFixedHeight(24);
        row.pNotice->setText(tr("Conflicted with the existing shortcut"));
        row.pNotice->hide();

        auto* pLine = new QHBoxLayout;
        pLine->addWidget(row.pCaption);
        pLine->addWidget(row.pField);
        pLine->addStretch();
        pLayout->addLayout(pLine);
        auto* pNoticeLine = new QHBoxLayout;
        // Puts the notice under the field: 220 + 6 = 226 px in English, 130 + 6 = 136 px
        // otherwise. pLine has no spacing of its own and takes the 6 from pLayout, so it must have
        // been added to pLayout before spacing() is asked.
        pNoticeLine->addSpacing(row.pCaption->width() + pLine->spacing());
        pNoticeLine->addWidget(row.pNotice, 1);
        pLayout->addLayout(pNoticeLine);
    }

    m_pHint = new ZYQCustomLabel(this);
    m_pHint->cSetFontSize(12);
    m_pHint->cSetFontColor(readable("#999999"));
    m_pHint->cSetPrivateFontFamily(strFamily);
    m_pHint->setWordWrap(true);
    m_pHint->setText(tr("*Press keys at the same time to set the shortcut. The shortcut can be canceled by") + '\n'
        + tr(" pressing Delete."));
    pLayout->addWidget(m_pHint);

    auto* pPriorityLabel = label(this, 14, 2);
    pPriorityLabel->setText(tr("Respond in Priority"));
    pPriorityLabel->setFixedHeight(kRowHeight);
    m_pPriority = new ZYQCustomCheckBox(this, 3);
    m_pPriority->setObjectName(QStringLiteral("respondInPriorityCheck"));
    auto* pPriorityLine = new QHBoxLayout;
    pPriorityLine->setSpacing(0);
    pPriorityLine->addWidget(pPriorityLabel);
    pPriorityLine->addSpacing(2);
    pPriorityLine->addWidget(m_pPriority);
    pPriorityLine->addStretch();
    pLayout->addLayout(pPriorityLine);
    pLayout->addSpacing(4);

    auto* pDefaults = new ZYQCustomPushButton(tr("Restore Defaults"), this, 1);
    pDefaults->setObjectName(QStringLiteral("restoreDefaultsButton"));
    pDefaults->setFixedSize(100, 26);
    // At the font size of the page's notices the text stands whole in the button's 100 px.
    pDefaults->cSetFontSize(12);
    auto* pButtonLine = new QHBoxLayout;
    pButtonLine->addWidget(pDefaults);
    pButtonLine->addStretch();
    pLayout->addLayout(pButtonLine);
    pLayout->addStretch();

    connect(pDefaults, &QPushButton::clicked, this, &QShortcutKeyCfg::OnDefaultSettingBtn);

    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (pCfg)
        m_pPriority->setChecked(pCfg->GetPreferentialAnswer());
    RefreshShortcutTexts();
    if (pCfg) {
        // An action that readPair() does not find gets no snapshot entry, and RestoreShortcuts()
        // then leaves it alone.
        for (int nAction : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, kServicePanelAction}) {
            int nModifiers = 0;
            int nKey = 0;
            if (readPair(pCfg, nAction, &nModifiers, &nKey)) {
                m_snapshotModifiers[nAction] = nModifiers;
                m_snapshotKeys[nAction] = nKey;
            }
        }
    }
}

QShortcutKeyCfg::~QShortcutKeyCfg() = default;

// Callers test this once and may then use the field and the notice of each row without further
// null checks.
bool QShortcutKeyCfg::allFieldsPresent() const
{
    for (const Row& row : m_rows) {
        if (!row.pField || !row.pNotice)
            return false;
    }
    return true;
}

QString QShortcutKeyCfg::servicePanelText() const
{
    const QLocalCfg* pCfg = QLocalCfg::GetInstance();
    return pCfg ? pCfg->GetShortcutKeyText(kServicePanelAction) : QString();
}

// Loads the row texts from the store. It can show a notice but never hides one, so a caller that
// wants a fresh state hides the notices first. Conflicts between rows are not tested here.
void QShortcutKeyCfg::RefreshShortcutTexts()
{
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!pCfg || !allFieldsPresent())
        return;
    for (int i = 0; i < kRowCount; ++i) {
        m_rows[i].pField->setText(pCfg->GetShortcutKeyText(actionOf(i)));
        int nModifiers = 0;
        int nKey = 0;
        readPair(pCfg, actionOf(i), &nModifiers, &nKey);
        if (!tqos::hotKeyAvailable(nModifiers, nKey)) {
            m_rows[i].pNotice->setText(tr("The shortcut has been regedited."));
            m_rows[i].pNotice->show();
        }
    }
}

// Installed on the ten fields. A key press is handed straight to the page's own keyPressEvent(),
// so the field itself does not handle it.
bool QShortcutKeyCfg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QWidget::eventFilter(watched, event);
    auto* pKey = static_cast<QKeyEvent*>(event);
    // Tab keeps moving between the fields.
    const bool bFocusKey = (pKey->key() == Qt::Key_Tab || pKey->key() == Qt::Key_Backtab)
        && (pKey->modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier;
    // Shift is masked out above because Shift+Tab arrives as Backtab with Shift set. Ctrl+Tab
    // keeps its Ctrl bit and is therefore captured as a shortcut.
    if (bFocusKey)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        // The press comes to the field, not to an application shortcut.
        event->accept();
        return true;
    }
    keyPressEvent(pKey);
    // Taken here: passed on, the press would reach this page a second time.
    event->accept();
    return true;
}

// Runs for each press, modifier keys included. Holding Ctrl and then pressing C runs it twice:
// first for the Ctrl key alone, then for C with the Ctrl bit, and the second pair overwrites the
// first.
void QShortcutKeyCfg::keyPressEvent(QKeyEvent* event)
{
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!event || !pCfg || !allFieldsPresent())
        return;
    const int nKey = event->key();
    const int nModifiers = int(event->modifiers());
    qDebug().noquote() << QStringLiteral("YVS/ KEY: ") + QString::number(nKey, 16) + QStringLiteral("    modifiers:")
            + QString::number(uint(nModifiers), 16);
    int nRow = -1;
    // The row is found by focus, not by the filtered object. A press that reaches the page while
    // no field has focus changes no shortcut and goes to the base class.
    for (int i = 0; i < kRowCount && nRow < 0; ++i) {
        if (m_rows[i].pField->hasFocus())
            nRow = i;
    }
    if (nRow < 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    // The write must come before the update, because UpdateShortcutRow() takes the new text from
    // the store. Unsupported and conflicting pairs are stored as well; the notice is what marks
    // them.
    writePair(pCfg, actionOf(nRow), nModifiers, nKey);
    UpdateShortcutRow(nRow, m_rows[nRow].pField, m_rows[nRow].pNotice);
    // QWidget normally ignores the event here, so eventFilter() accepts it after this call
    // returns.
    QWidget::keyPressEvent(event);
}

// Expects the new pair in the store and the previous text still in the field. An unsupported
// combination outranks a conflict, and availability is asked only when neither applies.
void QShortcutKeyCfg::UpdateShortcutRow(int nRow, ZYQCustomLineEdit* pField, ZYQCustomLabel* pNotice)
{
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!pCfg || !pField || !pNotice)
        return;
    bool bUnsupported = false;
    const QString strText = pCfg->GetShortcutKeyText(actionOf(nRow), &bUnsupported);
    // Must run before setText(), since it compares the new text with the one the field still
    // shows. If row 1 shows F5 and row 2 changes from F6 to F5, the texts differ and row 1
    // matches, so row 2 gets the notice.
    bool bConflict = IsShortcutConflicted(strText, pField);
    // The same combination again keeps a shown notice, now as a conflict.
    if (pField->text() == strText && !pNotice->isHidden())
        bConflict = true;
    pField->setText(strText);
    pNotice->setVisible(bUnsupported || bConflict);
    if (bUnsupported) {
        pNotice->setText(tr("Unsupported shortcut"));
    } else if (bConflict) {
        pNotice->setText(tr("Conflicted with the existing shortcut"));
    } else {
        // The notice was hidden just above in this case, so it has to be shown again when the pair
        // is not available.
        int nModifiers = 0;
        int nKey = 0;
        readPair(pCfg, actionOf(nRow), &nModifiers, &nKey);
        if (!tqos::hotKeyAvailable(nModifiers, nKey)) {
            pNotice->setText(tr("The shortcut has been regedited."));
            pNotice->show();
        }
    }
    // The edit may have freed a combination that another row was marked for.
    RecheckConflicts(nRow);
}

bool QShortcutKeyCfg::IsShortcutConflicted(const QString& strText, ZYQCustomLineEdit* pField) const
{
    if (isNone(strText))
        return false;
    // An unchanged text is no new conflict. Past this test the row's own field cannot match in the
    // loop, so it needs no exclusion there.
    if (pField && strText == pField->text())
        return false;
    for (const Row& row : m_rows) {
        if (row.pField && row.pField->text() == strText)
            return true;
    }
    // Without a store servicePanelText() is a null string, which Qt treats as equal to an empty
    // one. The instance test keeps an empty text from counting as a conflict.
    return QLocalCfg::GetInstance() && strText == servicePanelText();
}

// Clears conflict notices that no longer hold and adds none, so of two equal rows the one edited
// last carries the notice. If row 2 is marked for F5 and row 1 moves from F5 to F7, row 2's notice
// goes away.
void QShortcutKeyCfg::RecheckConflicts(int nEditedRow)
{
    const QString strConflict = tr("Conflicted with the existing shortcut");
    for (int i = 0; i < kRowCount; ++i) {
        const Row& row = m_rows[i];
        // A conflict notice is recognised by its translated text, so this string must stay the
        // same as the one UpdateShortcutRow() sets. Notices with other texts are left as they are.
        if (i == nEditedRow || row.pNotice->isHidden() || row.pField->text().isEmpty()
            || row.pNotice->text() != strConflict)
            continue;
        row.pNotice->setVisible(IsConflictWithOtherRows(i, row.pField->text()));
    }
}

// Leaves the row out by index, because its field already shows strText and would otherwise match
// itself.
bool QShortcutKeyCfg::IsConflictWithOtherRows(int nRow, const QString& strText) const
{
    if (isNone(strText))
        return false;
    for (int i = 0; i < kRowCount; ++i) {
        if (i != nRow && m_rows[i].pField->text() == strText)
            return true;
    }
    return strText == servicePanelText();
}

// Writes the defaults to the store at once, like a capture, so RestoreShortcuts() can still undo
// them. The priority check box is not touched.
void QShortcutKeyCfg::OnDefaultSettingBtn()
{
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!pCfg || !allFieldsPresent())
        return;
#define QSHORTCUTKEYCFG_DEFAULT(Stem, Key, Action, Modifiers, KeyCode)                                                 \
    if (Action <= kRowCount)                                                                                           \
        writePair(pCfg, Action, int(Modifiers), int(KeyCode));
    // Entries numbered above 10 belong to no row and keep their stored pair.
    QLOCALCFG_SHORTCUTS(QSHORTCUTKEYCFG_DEFAULT)
#undef QSHORTCUTKEYCFG_DEFAULT
    for (Row& row : m_rows)
        row.pNotice->hide();
    // Runs after the notices are hidden, since it only shows those whose default pair is not
    // available.
    RefreshShortcutTexts();
}

bool QShortcutKeyCfg::CheckSettings()
{
    bool bClean = true;
    for (const Row& row : m_rows) {
        // isHidden() reports the notice's own state. isVisible() would also be false while the
        // page itself is not shown, and a marked row would then be missed.
        if (row.pNotice && !row.pNotice->isHidden())
            bClean = false;
    }
    if (bClean)
        return true;
    ZYQCustomMessageBox::warning(this,
        tr("There are contain unsupported or conflicting shortcuts. Please reset the shortcuts."), tr("Prompt"), 1,
        QString());
    return false;
}

void QShortcutKeyCfg::ApplySettings()
{
    if (QLocalCfg* pCfg = QLocalCfg::GetInstance())
        pCfg->SetPreferentialAnswer(m_pPriority->isChecked());
}

// Writes the store only; the field texts and notices stay as they are. The contains() test matters
// because value() gives 0 for a missing action, which would overwrite its stored pair.
void QShortcutKeyCfg::RestoreShortcuts()
{
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!pCfg)
        return;
    for (int nAction = 1; nAction <= kRowCount; ++nAction) {
        if (m_snapshotKeys.contains(nAction))
            writePair(pCfg, nAction, m_snapshotModifiers.value(nAction), m_snapshotKeys.value(nAction));
    }
}
