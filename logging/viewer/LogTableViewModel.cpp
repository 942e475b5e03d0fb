/*
 * Feeds a table view straight from the store's display list: index() puts the record's pointer
 * into the model index, and data() reads the text through that pointer without going back to the
 * store. An index is therefore good only as long as its record lives, so calls that empty, publish
 * or drop the store sit between the reset signals, which make views discard the indexes they hold.
 * Once detached, the model reports no rows.
 */
#include "LogTableViewModel.h"

#include "LogRecordStore.h"

#include <ZYQCustom.h>

#include <QCoreApplication>

LogTableViewModel::LogTableViewModel(LogRecordStore* store, QObject* parent)
    : QAbstractTableModel(parent)
    , m_pStore(store)
{
    retranslate();
}

int LogTableViewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_pStore ? 0 : m_pStore->displayCount();
}

int LogTableViewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 6;
}

QVariant LogTableViewModel::data(const QModelIndex& index, int role) const
{
    // The pointer is null for an index built by the base class, which then yields an empty value.
    const LogRecord* r = static_cast<const LogRecord*>(index.internalPointer());
    // The tool tip shows a text its column cuts.
    if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || !r)
        return QVariant();
    QVariant value;
    switch (index.column()) {
    case 0:
        value = r->type;
        break;
    case 1:
        value = r->time;
        break;
    case 2:
        value = r->content;
        break;
    case 3:
        value = r->source;
        break;
    case 4:
        value = r->processName;
        break;
    case 5:
        value = r->processId;
        break;
    default:
        return QVariant();
    }
    // A record's text is the log's, never markup: a tip that looks like HTML would be read as such.
    return role == Qt::ToolTipRole ? QVariant(ZYQCustom::plainToolTip(value.toString())) : value;
}

QVariant LogTableViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return m_headers.value(section);
    // Sections count from 0, so the first row is headed "1".
    return QString::number(section + 1);
}

Qt::ItemFlags LogTableViewModel::flags(const QModelIndex& index) const
{
    return QAbstractTableModel::flags(index);
}

QModelIndex LogTableViewModel::index(int row, int column, const QModelIndex& parent) const
{
    if (m_pStore && !parent.isValid() && column >= 0 && column < 6) {
        if (LogRecord* r = m_pStore->displayAt(row))
            return createIndex(row, column, r);
    }
    // Reached for a child index, a column outside 0 to 5, a missing store or a row without a
    // record.
    return QAbstractTableModel::index(row, column, parent);
}

void LogTableViewModel::clearAll()
{
    beginResetModel();
    if (m_pStore)
        m_pStore->clear();
    endResetModel();
}

void LogTableViewModel::publish()
{
    beginResetModel();
    if (m_pStore)
        m_pStore->publish();
    endResetModel();
}

void LogTableViewModel::sortByTime(bool ascending)
{
    emit layoutAboutToBeChanged();
    if (m_pStore)
        m_pStore->setAscending(ascending);
    emit layoutChanged();
}

void LogTableViewModel::detach()
{
    // With the store gone, rowCount() gives 0, so views stop asking for records.
    beginResetModel();
    m_pStore = nullptr;
    endResetModel();
}

void LogTableViewModel::retranslate()
{
    // The order must match the cases in data() and the six columns of columnCount().
    m_headers = QStringList{
        QCoreApplication::translate("LogTableViewModel", "Type"),
        QCoreApplication::translate("LogTableViewModel", "Time"),
        QCoreApplication::translate("LogTableViewModel", "Content"),
        QCoreApplication::translate("LogTableViewModel", "Source"),
        QCoreApplication::translate("LogTableViewModel", "ProcessName"),
        QCoreApplication::translate("LogTableViewModel", "ProcessID"),
    };
    emit headerDataChanged(Qt::Horizontal, 0, 5);
}
