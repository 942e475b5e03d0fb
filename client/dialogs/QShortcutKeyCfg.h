#ifndef QSHORTCUTKEYCFG_H
#define QSHORTCUTKEYCFG_H

#include <QMap>
#include <QWidget>

class QKeyEvent;
class ZYQCustomCheckBox;
class ZYQCustomLabel;
class ZYQCustomLineEdit;

// The settings dialog's Shortcut page: the ten camera and view shortcuts, set by
// pressing the combination in a row's field, and "Respond in Priority". A capture
// writes the store at once; the snapshot taken at construction puts it back when
// the dialog ends without OK.
class QShortcutKeyCfg : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRowCount = 10;

    explicit QShortcutKeyCfg(QWidget* parent = nullptr);
    ~QShortcutKeyCfg() override;

    // True when no row shows a notice; otherwise warns and answers false.
    bool CheckSettings();
    void ApplySettings();
    // Actions 1 to 10 back to the pairs of the moment the page was built.
    void RestoreShortcuts();

public slots:
    void OnDefaultSettingBtn();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        ZYQCustomLabel* pCaption = nullptr;
        ZYQCustomLineEdit* pField = nullptr;
        ZYQCustomLabel* pNotice = nullptr;
    };

    void RefreshShortcutTexts();
    void UpdateShortcutRow(int nRow, ZYQCustomLineEdit* pField, ZYQCustomLabel* pNotice);
    bool IsShortcutConflicted(const QString& strText, ZYQCustomLineEdit* pField) const;
    void RecheckConflicts(int nEditedRow);
    bool IsConflictWithOtherRows(int nRow, const QString& strText) const;
    QString servicePanelText() const;
    bool allFieldsPresent() const;

    Row m_rows[kRowCount];
    ZYQCustomLabel* m_pHint = nullptr;
    ZYQCustomCheckBox* m_pPriority = nullptr;
    // Action number to key code and to modifier bits, actions 1 to 10 and 12.
    QMap<int, int> m_snapshotKeys;
    QMap<int, int> m_snapshotModifiers;
};

#endif // QSHORTCUTKEYCFG_H
