/*
 * A read-only table model over a record store it points to but does not own; changes to the store
 * go through the model so that attached views are told of them.
 */
#ifndef LOGTABLEVIEWMODEL_H
#define LOGTABLEVIEWMODEL_H

#include <QAbstractTableModel>
#include <QStringList>

class LogRecordStore;

// The store's display list as six columns; the records are reached through the store only.
class LogTableViewModel : public QAbstractTableModel
{
public:
    explicit LogTableViewModel(LogRecordStore* store, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;

    void clearAll();
    void publish();
    void sortByTime(bool ascending);
    // Call this before the store is destroyed if the model may still be used; the pointer is not
    // cleared by itself.
    void detach();
    void retranslate();

private:
    LogRecordStore* m_pStore;
    QStringList m_headers;
};

#endif // LOGTABLEVIEWMODEL_H
