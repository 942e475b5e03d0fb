#ifndef LOGTABLEVIEW_H
#define LOGTABLEVIEW_H

#include <ZYQCustomQssHelper.h>

#include <QModelIndexList>
#include <QTableView>

class LogRecordStore;
class LogTableViewModel;
class LogUpdateThread;
class QAction;
class QItemSelection;
class QTimer;
class ZYQCustomMenu;

// The log table: owns the record store and its two runs, refreshes on a timer,
// keeps the current row on its record, and exports, copies or clears the records.
class LogTableView : public QTableView, public ZYQCustomQssHelper
{
    Q_OBJECT
    Q_PROPERTY(QString LanguageString READ cLanguageString)
public:
    explicit LogTableView(QWidget* parent = nullptr);
    ~LogTableView() override;

    LogRecordStore* store() const { return m_pStore; }
    LogTableViewModel* logModel() const { return m_pModel; }
    QList<QAction*> menuActions() const;
    // Steps of the context menu before it opens: the selected rows and the enabled actions.
    void prepareContextMenu();
    // The export and copy text of those records, numbered from 1.
    // The six columns' default widths.
    void resetColumnWidths();
    static QString recordText(const QList<const class LogRecord*>& records);

public slots:
    void refresh();
    void SetLastColumnStretch();
    void onEndUpdateThread(int nThreadType);
    void onSortTableWidget(int nColumn, bool bAscending);
    void onContextMenu(const QPoint& oPoint);
    void onExportAllLog();
    void onExportSelectedLog();
    void onCopyAllLog();
    void onCopySelectedLog();
    void onClearLog();
    void onSelectChange(const QItemSelection& selected, const QItemSelection& deselected);
    void reloadLog();
    void applySettings(bool bDllChanged, bool bMaxCountChanged, bool bIntervalChanged);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateActions();
    QList<const LogRecord*> allRecords() const;
    QList<const LogRecord*> selectedRecords() const;
    void exportRecords(const QList<const LogRecord*>& records);
    void fitTextColumns();

    LogRecordStore* m_pStore = nullptr;
    LogTableViewModel* m_pModel = nullptr;
    LogUpdateThread* m_pTailThread = nullptr;
    LogUpdateThread* m_pFilterThread = nullptr;
    ZYQCustomMenu* m_pMenu = nullptr;
    QAction* m_pExportAll = nullptr;
    QAction* m_pExportSelected = nullptr;
    QAction* m_pCopyAll = nullptr;
    QAction* m_pCopySelected = nullptr;
    QAction* m_pClear = nullptr;
    QTimer* m_pTimer = nullptr;
    QModelIndexList m_selectedRows;
    bool m_bSelectionChanged = false;
    bool m_bFittingColumns = false;
    bool m_bUserSizedColumns = false; // a column the user sized is left as it is
};

#endif // LOGTABLEVIEW_H
