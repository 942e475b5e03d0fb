#ifndef YVSCAMERATABLEWINDOW_H
#define YVSCAMERATABLEWINDOW_H

#include "IYVSCameraTable.h"
#include "IYVSListen.h"
#include "ZYQCustomMainWindow.h"

#include <QVector>

class ColumnSelectedWidget;
class QGridLayout;
class QHBoxLayout;
class ZYQCustomPushButton;
class ZYQCustomTableWidget;

// What the statistics and the embedded-information windows share: a table with
// one row per camera (camera column first), a button that pops up a column
// chooser, and the columns shown by a flag word.
class YVSCameraTableWindow : public ZYQCustomMainWindow, public IYVSCameraTable, public IYVSListen
{
    Q_OBJECT
public:
    ~YVSCameraTableWindow() override;

    void addCamera(long lCameraID) override;
    void removeCamera(long lCameraID) override;
    int setCellText(long lCameraID, int nColumn, const QString& strText) override;
    void setCameraItemText(long lCameraID, int nColumn, const QString& strText)
    {
        setCellText(lCameraID, nColumn, strText);
    }
    void onRenderViewRemoved(int nCameraId) override;

    ZYQCustomTableWidget* table() const { return m_pTable; }
    ZYQCustomPushButton* columnButton() const { return m_pColumnBtn; }
    ColumnSelectedWidget* columnSelector() const { return m_pColumnSelector; }
    void toggleColumnSelector();

protected:
    static constexpr int kColumns = 10;
    explicit YVSCameraTableWindow(QWidget* parent);
    // Builds the table and layout; the subclass then sets its texts and flags.
    void build(ColumnSelectedWidget* pSelector, const QVector<int>& startWidths);
    void applyShowFlags(int nFlags);
    void applyStretchRule();
    // The start widths suited the original's font: a column too narrow for its title
    // or its camera names grows to them.
    void fitColumnsToTexts();
    // Chooser item i stands for column i + 1; the last item for columns 1 to 9.
    virtual void onColumnToggled(int nIndex, bool bChecked);
    virtual int selectorWidth() const { return -1; }

    QHBoxLayout* m_pButtonLayout = nullptr;
    QGridLayout* m_pGridLayout = nullptr;
    ZYQCustomPushButton* m_pColumnBtn = nullptr;
    ZYQCustomTableWidget* m_pTable = nullptr;
    ColumnSelectedWidget* m_pColumnSelector = nullptr;
};

#endif // YVSCAMERATABLEWINDOW_H
