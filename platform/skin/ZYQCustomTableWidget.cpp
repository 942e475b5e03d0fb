/*
 * Puts check boxes and progress bars into table cells and addresses them by row and column. Each
 * control sits in a container widget set as the cell widget and is found again by its object name,
 * so no separate list has to follow sorting or row changes. The show methods create the control on
 * first use, while the other setters and getters work only on one that exists. User clicks and
 * setCellCheckState with notify both report through SigCellCheckStateChanged.
 */
#include "ZYQCustomTableWidget.h"

#include "ZYQCustom.h"
#include "ZYQCustomCheckBox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressBar>

namespace {
const char* const kCheckName = "ZYQCellCheckBox";
const char* const kProgressName = "ZYQCellProgress";
const int kSwitchStyle = 3;
} // namespace

ZYQCustomTableWidget::ZYQCustomTableWidget(QWidget* parent, int style)
    : QTableWidget(parent)
    , ZYQCustomObject(this)
{
    setProperty("StyleSelector", QString::number(style));
}

ZYQCustomTableWidget::ZYQCustomTableWidget(int rows, int columns, QWidget* parent, int style)
    : ZYQCustomTableWidget(parent, style)
{
    setRowCount(rows);
    setColumnCount(columns);
}

void ZYQCustomTableWidget::connetSectionResized(bool connect)
{
    // Dropping the old connections first makes repeated calls with true harmless: there is never
    // more than one pair. Disconnecting a default-constructed handle does nothing.
    disconnect(m_resized);
    disconnect(m_moved);
    if (!connect)
        return;
    // The bool parameter hides the member function connect, so the call needs the QObject::
    // qualifier.
    m_resized = QObject::connect(
        horizontalHeader(), &QHeaderView::sectionResized, this, [this]() { updateEditorGeometries(); });
    m_moved = QObject::connect(
        horizontalHeader(), &QHeaderView::sectionMoved, this, [this]() { updateEditorGeometries(); });
}

QTableWidgetItem* ZYQCustomTableWidget::ensureItem(int row, int column)
{
    QTableWidgetItem* it = item(row, column);
    if (!it) {
        it = new QTableWidgetItem;
        // The table takes ownership of the item.
        setItem(row, column, it);
    }
    return it;
}

ZYQCustomCheckBox* ZYQCustomTableWidget::cellCheckBox(int row, int column) const
{
    QWidget* cell = cellWidget(row, column);
    return cell ? cell->findChild<ZYQCustomCheckBox*>(QLatin1String(kCheckName)) : nullptr;
}

ZYQCustomCheckBox* ZYQCustomTableWidget::ensureCheckBox(int row, int column, int style)
{
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return nullptr;
    // An existing box is returned as it is; the style argument counts only when a new box is made.
    // That is why setBlockCheckBoxVisible sets the switch style again itself.
    if (ZYQCustomCheckBox* box = cellCheckBox(row, column))
        return box;
    ensureItem(row, column);
    auto* cell = new QWidget;
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* box = new ZYQCustomCheckBox(cell, style);
    box->setObjectName(QLatin1String(kCheckName));
    layout->addWidget(box, 0, Qt::AlignCenter);
    // The clicked signal comes from user action and not from setCheckState, so changes made by
    // code stay silent unless notify is set. The container's centre is in viewport coordinates,
    // which is what indexAt expects.
    connect(box, &QCheckBox::clicked, this, [this, cell]() {
        // The row of the moment: sorting may have moved the cell since it was made.
        const QModelIndex index = indexAt(cell->geometry().center());
        if (index.isValid())
            emit SigCellCheckStateChanged(index.row(), index.column());
    });
    // The table owns the container from here on. A cell holds one widget, so this replaces a
    // progress bar already in the cell, and the reverse holds in setProgressBarVisible.
    setCellWidget(row, column, cell);
    return box;
}

void ZYQCustomTableWidget::setCheckBoxVisible(int row, int column, bool visible)
{
    // Hiding only looks for a box, so a cell that never had one does not get one just to hide it.
    ZYQCustomCheckBox* box = visible ? ensureCheckBox(row, column, 0) : cellCheckBox(row, column);
    if (box)
        box->setVisible(visible);
}

void ZYQCustomTableWidget::setBlockCheckBoxVisible(int row, int column, bool visible)
{
    ZYQCustomCheckBox* box = visible ? ensureCheckBox(row, column, kSwitchStyle) : cellCheckBox(row, column);
    if (!box)
        return;
    box->cSetStyleSelector(kSwitchStyle);
    box->setVisible(visible);
}

void ZYQCustomTableWidget::setCheckBoxEnable(int row, int column, bool enable)
{
    if (ZYQCustomCheckBox* box = cellCheckBox(row, column))
        box->setEnabled(enable);
}

void ZYQCustomTableWidget::setCellCheckState(int row, int column, int state, bool notify)
{
    ZYQCustomCheckBox* box = cellCheckBox(row, column);
    if (!box)
        return;
    if (state == Qt::PartiallyChecked)
        box->setTristate(true);
    // The number is a Qt::CheckState: 0 unchecked, 1 partial, 2 checked. A bool true passed as
    // state would therefore show the partial mark.
    box->setCheckState(static_cast<Qt::CheckState>(state));
    if (notify)
        emit SigCellCheckStateChanged(row, column);
}

int ZYQCustomTableWidget::cellCheckState(int row, int column) const
{
    ZYQCustomCheckBox* box = cellCheckBox(row, column);
    // A cell without a box also reads as unchecked; IsHaveCheckBox tells the two apart.
    return box ? box->checkState() : Qt::Unchecked;
}

bool ZYQCustomTableWidget::cellCheckEnable(int row, int column) const
{
    ZYQCustomCheckBox* box = cellCheckBox(row, column);
    return box && box->isEnabled();
}

bool ZYQCustomTableWidget::IsHaveCheckBox(int row, int column) const
{
    ZYQCustomCheckBox* box = cellCheckBox(row, column);
    // isHidden reflects the box's own setting, whereas isVisible would also be false while the
    // table itself is not on screen.
    return box && !box->isHidden();
}

QProgressBar* ZYQCustomTableWidget::cellProgressBar(int row, int column) const
{
    QWidget* cell = cellWidget(row, column);
    return cell ? cell->findChild<QProgressBar*>(QLatin1String(kProgressName)) : nullptr;
}

void ZYQCustomTableWidget::setProgressBarVisible(int row, int column, bool visible, int minimum, int maximum)
{
    QProgressBar* bar = cellProgressBar(row, column);
    if (!bar && visible && row >= 0 && column >= 0 && row < rowCount() && column < columnCount()) {
        ensureItem(row, column);
        auto* cell = new QWidget;
        auto* layout = new QHBoxLayout(cell);
        layout->setContentsMargins(4, 3, 4, 3);
        bar = new QProgressBar(cell);
        bar->setObjectName(QLatin1String(kProgressName));
        layout->addWidget(bar);
        setCellWidget(row, column, cell);
    }
    if (!bar)
        return;
    // The range is set on each call, even when hiding. Leaving out the last two arguments puts a
    // bar that had 0 to 500 back to 0 to 100.
    bar->setRange(minimum, maximum);
    bar->setVisible(visible);
}

void ZYQCustomTableWidget::updateProgressBarValue(int row, int column, int value)
{
    if (QProgressBar* bar = cellProgressBar(row, column))
        bar->setValue(value);
}

void ZYQCustomTableWidget::setDetailTip(int row, int column, const QString& tip)
{
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return;
    ensureItem(row, column)->setToolTip(ZYQCustom::plainToolTip(tip));
}
