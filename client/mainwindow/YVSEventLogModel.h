#ifndef YVSEVENTLOGMODEL_H
#define YVSEVENTLOGMODEL_H

#include <QAbstractTableModel>
#include <QList>
#include <QPair>
#include <QStringList>

// One event log line: the time stamp and the content.
typedef QPair<QString, QString> YVSEventLogEntry;

// The rows of an event monitor's table, oldest first and bounded.
class YVSEventLogModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Passing this many rows trims the table to the newest kKeptRows in one reset.
    static const int kMaxRows = 40000;
    static const int kKeptRows = 20000;

    explicit YVSEventLogModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void appendRows(const QList<YVSEventLogEntry>& entries);
    void clearRows();
    void retranslateHeader();

private:
    QList<YVSEventLogEntry> m_rows;
    QStringList m_headers;
};

#endif // YVSEVENTLOGMODEL_H
