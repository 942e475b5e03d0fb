#pragma once

#include "ZYQCustomObject.h"

#include <QTableWidget>

class QProgressBar;
class ZYQCustomCheckBox;

// Table with check boxes and progress bars in cells. Cell check boxes are index widgets, so
// they stay with their row when the table is sorted.
class ZYQCustomTableWidget : public QTableWidget, public ZYQCustomObject
{
    Q_OBJECT
public:
    explicit ZYQCustomTableWidget(QWidget* parent = nullptr, int style = 0);
    ZYQCustomTableWidget(int rows, int columns, QWidget* parent = nullptr, int style = 0);

    // Cell widgets follow section resizes and moves.
    void connetSectionResized(bool connect);

    void setCheckBoxVisible(int row, int column, bool visible = true);
    // The on/off switch look (the bandwidth manager's "Connect").
    void setBlockCheckBoxVisible(int row, int column, bool visible);
    void setCheckBoxEnable(int row, int column, bool enable);
    // Emits SigCellCheckStateChanged only with notify.
    void setCellCheckState(int row, int column, int state, bool notify);
    int cellCheckState(int row, int column) const;
    bool cellCheckEnable(int row, int column) const;
    bool IsHaveCheckBox(int row, int column) const;
    ZYQCustomCheckBox* cellCheckBox(int row, int column) const;

    void setProgressBarVisible(int row, int column, bool visible, int minimum = 0, int maximum = 100);
    void updateProgressBarValue(int row, int column, int value);
    QProgressBar* cellProgressBar(int row, int column) const;

    // The cell's tool tip, shown as plain text; creates the item when needed.
    void setDetailTip(int row, int column, const QString& tip);

signals:
    void SigCellCheckStateChanged(int nRow, int nColumn);

private:
    ZYQCustomCheckBox* ensureCheckBox(int row, int column, int style);
    QTableWidgetItem* ensureItem(int row, int column);

    QMetaObject::Connection m_resized;
    QMetaObject::Connection m_moved;
};
