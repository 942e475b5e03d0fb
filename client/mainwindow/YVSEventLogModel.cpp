/*
 * Stores event lines as time and content pairs for a two-column table and bounds their number.
 * Batches are added at the end: one that fits is announced as an insertion, one that does not
 * resets the model and drops the oldest rows. The translated column titles also set the column
 * count.
 */
#include "YVSEventLogModel.h"

#include <QCoreApplication>

YVSEventLogModel::YVSEventLogModel(QObject* parent)
    : QAbstractTableModel(parent)
{
    retranslateHeader();
}

int YVSEventLogModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent must give 0.
    return parent.isValid() ? 0 : m_rows.size();
}

int YVSEventLogModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

Qt::ItemFlags YVSEventLogModel::flags(const QModelIndex& index) const
{
    return QAbstractTableModel::flags(index);
}

QVariant YVSEventLogModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const YVSEventLogEntry& entry = m_rows.at(index.row());
    return index.column() == 0 ? entry.first : entry.second;
}

QVariant YVSEventLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_headers.size())
        return QVariant();
    return m_headers.at(section);
}

void YVSEventLogModel::appendRows(const QList<YVSEventLogEntry>& entries)
{
    if (entries.isEmpty())
        return;
    const int nRows = m_rows.size() + entries.size();
    if (nRows <= kMaxRows) {
        // Both ends are inclusive: 5 rows and 3 new ones announce rows 5 to 7.
        beginInsertRows(QModelIndex(), m_rows.size(), nRows - 1);
        m_rows.append(entries);
        endInsertRows();
        return;
    }
    beginResetModel();
    m_rows.append(entries);
    // The batch is appended before the cut, so its newest rows survive whatever its size. With
    // 39990 rows and 20 new ones the total is 40010: the first 20010 go and 20000 stay.
    m_rows.erase(m_rows.begin(), m_rows.begin() + (m_rows.size() - kKeptRows));
    endResetModel();
}

void YVSEventLogModel::clearRows()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void YVSEventLogModel::retranslateHeader()
{
    m_headers = QStringList{QCoreApplication::translate("YVSEventLogWidget", "Timestamp"),
        QCoreApplication::translate("YVSEventLogWidget", "Content")};
    if (!m_headers.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, m_headers.size() - 1);
}
