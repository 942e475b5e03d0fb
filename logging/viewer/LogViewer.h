/*
 * The main window that ties the filter controls, the column popup and the log table together. Its
 * child widgets are created once in the constructor and belong to the Qt parent tree, so no
 * destructor code deletes them. The slots are driven by those widgets' signals, and the text of a
 * type box doubles as the value stored for it.
 */
#ifndef LOGVIEWER_H
#define LOGVIEWER_H

#include <ZYQCustomMainWindow.h>

class LogTableView;
class LogViewerSelectedWidget;
class QAction;
class ZYQCustomCheckBox;
class ZYQCustomLineEdit;
class ZYQCustomMenu;
class ZYQCustomPushButton;

// The log viewer's window: type boxes, search, refresh and column choice over the log table.
class LogViewer : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    explicit LogViewer(QWidget* parent = nullptr);
    ~LogViewer() override;

    // Null when the base window has no title bar, as the widgets are then not built.
    LogTableView* table() const { return m_pTable; }
    LogViewerSelectedWidget* columnPopup() const { return m_pColumnPopup; }

public slots:
    void onSearch();
    void onCheckboxClicked(int nChangeState);
    void onSettingAction();
    void OnCheckListBtn();
    void OnSelectedChecked(int nIndex, bool bChecked);

protected:
    void customEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildWidgets();
    void retranslateTexts();
    bool stayOnTopOffered() const;

    LogTableView* m_pTable = nullptr;
    ZYQCustomCheckBox* m_pErrorBox = nullptr;
    ZYQCustomCheckBox* m_pWarningBox = nullptr;
    ZYQCustomCheckBox* m_pInfoBox = nullptr;
    ZYQCustomLineEdit* m_pSearch = nullptr;
    ZYQCustomMenu* m_pMenu = nullptr;
    QPushButton* m_pMoreButton = nullptr;
    ZYQCustomPushButton* m_pColumnButton = nullptr;
    LogViewerSelectedWidget* m_pColumnPopup = nullptr;
    ZYQCustomPushButton* m_pRefreshButton = nullptr;
    // True until the first show event, which restores the stored stay-on-top state.
    bool m_bFirstShow = true;
};

#endif // LOGVIEWER_H
