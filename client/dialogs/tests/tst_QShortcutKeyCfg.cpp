// The Shortcut page on a private X server: captures typed into the focused
// field, the three notices, Restore Defaults, and the hot-key test against a
// peer client that holds a combination itself.
#include "HotKeyPeer.h"
#include "QShortcutKeyCfg.h"
#include "SettingsFixture.h"
#include "XvfbDisplay.h"
#include "ZYQCustomCheckBox.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomLineEdit.h"

#include <tqos/hotkeys.h>

#include <QPushButton>

namespace {

// The notices are compared word for word with what the page shows, so their wording must change in
// both places together.
const QString kConflict = QStringLiteral("Conflicted with the existing shortcut");
const QString kUnsupported = QStringLiteral("Unsupported shortcut");
const QString kHeld = QStringLiteral("The shortcut has been regedited.");

// Wraps one page and addresses its rows by number, counted from 1 as in the widget names. Building
// it builds the page, so the settings it should read must be in place before.
struct Page {
    QShortcutKeyCfg page;
    ZYQCustomLineEdit* field(int nRow) { return SettingsFixture::find<ZYQCustomLineEdit>(&page, name("shortcutField", nRow)); }
    // shown() asks isHidden(), not isVisible(), because isHidden() reflects the label's own state
    // even if the page was never shown. One test below relies on that.
    ZYQCustomLabel* notice(int nRow) { return SettingsFixture::find<ZYQCustomLabel>(&page, name("shortcutNotice", nRow)); }
    // The notice text of a row, empty while it is hidden.
    QString shown(int nRow) { return notice(nRow)->isHidden() ? QString() : notice(nRow)->text(); }
    void press(int nRow, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        SettingsFixture::press(field(nRow), key, modifiers);
    }
    QStringList texts()
    {
        // Row 1 lands at index 0, in the order that kBuiltIn uses.
        QStringList list;
        for (int i = 1; i <= QShortcutKeyCfg::kRowCount; ++i)
            list << field(i)->text();
        return list;
    }
    QStringList notices()
    {
        QStringList list;
        for (int i = 1; i <= QShortcutKeyCfg::kRowCount; ++i)
            list << shown(i);
        return list;
    }

private:
    // Keeps the bytes alive after name() returns; a local array would leave the caller with a
    // dangling pointer. Each call overwrites it, so a returned name must be used before the next
    // one is asked for.
    static QByteArray m_name;
    static const char* name(const char* pStem, int nRow)
    {
        m_name = QByteArray(pStem) + QByteArray::number(nRow);
        return m_name.constData();
    }
};
QByteArray Page::m_name;

// Ten empty strings, one per row. This list and kBuiltIn must both be as long as kRowCount, or the
// comparisons fail on length.
const QStringList kNoNotices = QVector<QString>(10).toList();
const QStringList kBuiltIn
    = {"F1", "F2", "F3", "Ctrl + P", "Ctrl + R", "F4", "Ctrl + +", "Ctrl + -", "Ctrl + 1", "Ctrl + 2"};

} // namespace

// A key press is stored in the settings at once, without ApplySettings(), so several tests read
// store.cfg() right after a press. RestoreShortcuts() puts back the keys found when the page was
// built. The priority check box works the other way and waits for ApplySettings().
class tst_QShortcutKeyCfg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The "held" notices depend on real system-wide grabs. If this fails, Qt Test skips the
        // test functions, which would otherwise fail for a less obvious reason.
        QVERIFY(tqos::hotKeysGrabbed());
        // No warning box may wait for a user on this display.
        qputenv("SKINCTRL_NONINTERACTIVE", "1");
    }
    void deleteClearsWithoutNotice();
    void servicePanelKeyConflictsAndStays();
    void conflictClearsWhenTheOtherRowMoves();
    void keypadAndShiftedSymbols();
    void unnamedKeyIsStoredAndMarked();
    void comboHeldByAnotherClient();
    void restoreDefaults();
    void respondInPriorityOnlyOnApply();
};

// Delete works as "no shortcut": it is stored as the key itself but displayed as "None". Two rows
// may hold it together without a conflict, although any other key used twice would be marked.
void tst_QShortcutKeyCfg::deleteClearsWithoutNotice()
{
    SettingsFixture store;
    QVERIFY(store.valid());
    Page p;
    p.page.show();
    QCOMPARE(p.texts(), kBuiltIn);
    QCOMPARE(p.notices(), kNoNotices);
    p.press(1, Qt::Key_Delete);
    p.press(3, Qt::Key_Delete);
    QCOMPARE(p.field(1)->text(), QStringLiteral("None"));
    QCOMPARE(p.field(3)->text(), QStringLiteral("None"));
    QCOMPARE(p.notices(), kNoNotices);
    QCOMPARE(store.cfg()->GetRenderShortcutKey(), int(Qt::Key_Delete));
    QVERIFY(p.page.CheckSettings());
}

void tst_QShortcutKeyCfg::servicePanelKeyConflictsAndStays()
{
    SettingsFixture store;
    QVERIFY(store.valid());
    Page p;
    p.page.show();
    // None of the ten rows shows Ctrl+Alt+M. It belongs to the service panel, whose key is stored
    // but has no field here.
    p.press(5, Qt::Key_M, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(p.field(5)->text(), QStringLiteral("Ctrl + Alt + M"));
    QCOMPARE(p.shown(5), kConflict);
    // A change in another row makes the page judge the notices again, and this conflict must
    // survive, since its cause lies outside the rows.
    p.press(2, Qt::Key_F8);
    QCOMPARE(p.shown(5), kConflict);
    QCOMPARE(p.shown(2), QString());
    QVERIFY(!p.page.CheckSettings());
    QCOMPARE(SettingsFixture::messages(),
        QStringList{"There are contain unsupported or conflicting shortcuts. Please reset the shortcuts."});
}

void tst_QShortcutKeyCfg::conflictClearsWhenTheOtherRowMoves()
{
    SettingsFixture store;
    QVERIFY(store.valid());
    Page p;
    p.page.show();
    p.press(2, Qt::Key_F1);
    // The notice goes to the row that was just changed, not to the one that had F1 first.
    QCOMPARE(p.shown(2), kConflict);
    QCOMPARE(p.shown(1), QString());
    // Row 2 is not touched, but F1 is now its alone, so its notice has to go too.
    p.press(1, Qt::Key_F5);
    QCOMPARE(p.field(1)->text(), QStringLiteral("F5"));
    QCOMPARE(p.notices(), kNoNotices);
}

void tst_QShortcutKeyCfg::keypadAndShiftedSymbols()
{
    SettingsFixture store;
    QVERIFY(store.valid());
    Page p;
    p.page.show();
    // The keypad plus reads the same as the main one, so it conflicts with row 7 although the key
    // is another one on the keyboard. The keypad flag is missing from the text but is kept in the
    // stored modifiers.
    p.press(8, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    QCOMPARE(p.field(8)->text(), QStringLiteral("Ctrl + +"));
    QCOMPARE(p.shown(8), kConflict);
    QCOMPARE(store.cfg()->GetZoomOutModifierKey(), int(Qt::ControlModifier | Qt::KeypadModifier));

    // Shift with "1" arrives as "!": the text drops Shift, and two rows of "!"
    // conflict. "!" has no key of its own to hold system-wide.
    p.press(9, Qt::Key_Exclam, Qt::ShiftModifier);
    QCOMPARE(p.field(9)->text(), QStringLiteral("!"));
    QCOMPARE(p.shown(9), kHeld);
    p.press(10, Qt::Key_Exclam, Qt::ShiftModifier);
    // A conflict outranks the "held" notice that the same key got in row 9.
    QCOMPARE(p.shown(10), kConflict);
}

void tst_QShortcutKeyCfg::unnamedKeyIsStoredAndMarked()
{
    SettingsFixture store;
    QVERIFY(store.valid());
    Page p;
    p.page.show();
    p.press(6, Qt::Key_VolumeUp);
    // Qt names this key, but the page has no text for it, so the field is empty. The key is stored
    // all the same, and the notice is what tells the user.
    QCOMPARE(p.field(6)->text(), QString());
    QCOMPARE(p.shown(6), kUnsupported);
    QCOMPARE(store.cfg()->GetFullScreenShortcutKey(), int(Qt::Key_VolumeUp));
    // Ctrl alone, the first half of a combination, names a modifier only.
    // Qt counts the modifier key itself into the press's modifiers.
    p.press(4, Qt::Key_Control);
    QCOMPARE(p.field(4)->text(), QStringLiteral("Ctrl"));
    QCOMPARE(p.shown(4), kUnsupported);
    // The second half of the combination replaces the lone Ctrl and clears the notice. Ctrl+P is
    // also this row's built-in value, so no other row holds it.
    p.press(4, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(p.shown(4), QString());
}

void tst_QShortcutKeyCfg::comboHeldByAnotherClient()
{
    SettingsFixture store;
    QVERIFY(store.valid());
    HotKeyPeer peer;
    // Ctrl+F9: keysym F9, X control mask.
    QVERIFY(peer.start({QStringLiteral("ffc6"), QStringLiteral("4")}));
    Page p;
    p.page.show();
    p.press(3, Qt::Key_F9, Qt::ControlModifier);
    QCOMPARE(p.field(3)->text(), QStringLiteral("Ctrl + F9"));
    QCOMPARE(p.shown(3), kHeld);
    p.press(3, Qt::Key_F9, Qt::ControlModifier);
    QCOMPARE(p.shown(3), kConflict);
    // Without the key held elsewhere a new page starts clean.
    store.cfg()->SetRenderModifierKey(0);
    store.cfg()->SetRenderShortcutKey(Qt::Key_F3);
    p.press(3, Qt::Key_F3);
    QCOMPARE(p.shown(3), QString());

    // A stored pair the peer holds is marked when the page opens.
    store.cfg()->SetRenderModifierKey(Qt::ControlModifier);
    store.cfg()->SetRenderShortcutKey(Qt::Key_F9);
    // This page is never shown, so the notice must come from reading the settings, not from a key
    // press or from being displayed.
    Page again;
    QCOMPARE(again.shown(3), kHeld);
}

void tst_QShortcutKeyCfg::restoreDefaults()
{
    // Row 1 starts away from its built-in F1, so the defaults and the values found on opening can
    // be told apart later.
    SettingsFixture store(SettingsFixture::Keys{{"ShortcutKey/Connect", int(Qt::Key_F7)}});
    QVERIFY(store.valid());
    Page p;
    p.page.show();
    QCOMPARE(p.field(1)->text(), QStringLiteral("F7"));
    p.press(2, Qt::Key_F7);
    p.press(6, Qt::Key_VolumeUp);
    // Makes sure there is something to clean up; otherwise the empty notices after the reset would
    // prove nothing.
    QVERIFY(!p.notices().filter(kConflict).isEmpty());
    auto* pDefaults = SettingsFixture::find<QPushButton>(&p.page, "restoreDefaultsButton");
    // The button's size is final only once the window has been laid out and exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&p.page));
    QCOMPARE(pDefaults->size(), QSize(100, 26));
    QVERIFY(pDefaults->fontMetrics().horizontalAdvance(pDefaults->text()) <= pDefaults->width());
    pDefaults->click();
    QCOMPARE(p.texts(), kBuiltIn);
    QCOMPARE(p.notices(), kNoNotices);
    QCOMPARE(store.cfg()->GetConnectShortcutKey(), int(Qt::Key_F1));
    // The snapshot stays as taken.
    p.page.RestoreShortcuts();
    // Restore Defaults wrote F1 to the settings but did not renew the snapshot, so cancelling
    // still leads back to the F7 found on opening.
    QCOMPARE(store.cfg()->GetConnectShortcutKey(), int(Qt::Key_F7));
    QCOMPARE(store.cfg()->GetServicePanelShortcutKey(), int(Qt::Key_M));
}

void tst_QShortcutKeyCfg::respondInPriorityOnlyOnApply()
{
    SettingsFixture store;
    QVERIFY(store.valid());
    Page p;
    auto* pBox = SettingsFixture::find<ZYQCustomCheckBox>(&p.page, "respondInPriorityCheck");
    QCOMPARE(pBox->isChecked(), store.cfg()->GetPreferentialAnswer());
    const bool bBefore = store.cfg()->GetPreferentialAnswer();
    pBox->setChecked(!bBefore);
    QCOMPARE(store.cfg()->GetPreferentialAnswer(), bBefore);
    // Restoring the keys leaves the box itself alone: it keeps the user's new state, which the
    // ApplySettings() below then stores.
    p.page.RestoreShortcuts();
    QCOMPARE(store.cfg()->GetPreferentialAnswer(), bBefore);
    p.page.ApplySettings();
    QCOMPARE(store.cfg()->GetPreferentialAnswer(), !bBefore);
}

// A key grab in X counts for the whole server, so on a shared display the hot keys of other
// programs could change the results.
XVFB_TEST_MAIN(tst_QShortcutKeyCfg)
#include "tst_QShortcutKeyCfg.moc"
