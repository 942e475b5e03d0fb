#ifndef QMESSAGELOGMNGWIDGET_H
#define QMESSAGELOGMNGWIDGET_H

#include "ZYQCustomMainWindow.h"

class QAction;
class ZYQCustomMenu;
class ZYQCustomPushButton;
class ZYQCustomSortHeaderView;
class ZYQCustomTableWidget;

// The message log: the newest 50 messages of the notifier hub's SigShowMessage,
// one row each (level, date, content, source), sortable, copyable and clearable.
class QMessageLogMngWidget : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    static const int kMaxMessages = 50;
    static const int kPlaceholderRows = 10;

    explicit QMessageLogMngWidget(QWidget* parent = nullptr);

    ZYQCustomTableWidget* table() const { return m_pTable; }
    int filledRows() const { return m_nFilledRows; }
    QAction* copySelectedAction() const { return m_pCopySelected; }
    QAction* copyAllAction() const { return m_pCopyAll; }
    // The level's text in the current language; "" for unknown levels.
    static QString levelText(int nLevel);

public slots:
    void InsertMsgLog(int nMsgLogLevel, QString strSource, QString strMsg);
    void OnClearMsgLog();
    void OnRBtnShow(QPoint point);
    void OnCopySelectedLogs();
    void OnCopyAllLog();
    void onSortTableWidget(int nColumn, bool bAscending);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Sets the action states as the context menu shows them.
    void updateMenuActions();
    void addPlaceholderRows();
    void sortTable();
    void copyRows(QList<int> rows);
    void retranslateUi();

    int m_nSequence = -1;
    int m_nSortColumn = -1;
    bool m_bSortAscending = false;
    int m_nFilledRows = 0;
    bool m_bFollowNewest = true;

    ZYQCustomPushButton* m_pClearButton = nullptr;
    ZYQCustomTableWidget* m_pTable = nullptr;
    ZYQCustomSortHeaderView* m_pHeader = nullptr;
    ZYQCustomMenu* m_pMenu = nullptr;
    QAction* m_pCopySelected = nullptr;
    QAction* m_pCopyAll = nullptr;
};

#endif // QMESSAGELOGMNGWIDGET_H
