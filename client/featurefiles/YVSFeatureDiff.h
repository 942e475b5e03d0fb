#ifndef YVSFEATUREDIFF_H
#define YVSFEATUREDIFF_H

#include "FeatureDiffEntry.h"
#include "ZYQCustomMainWindow.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>

class QEvent;
class QStandardItemModel;
class QTableView;
class ZYQCustomPushButton;

// Lists, before an import, every feature whose file value differs from the camera's, grouped
// by category; exec returns 1 when the user chose Import.
class YVSFeatureDiff : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    explicit YVSFeatureDiff(QWidget* parent = nullptr);

    void setDiffs(const QMap<QString, QList<FeatureDiffEntry>>& diffs);

    QTableView* table() const { return m_pTable; }
    QStandardItemModel* model() const { return m_pModel; }
    ZYQCustomPushButton* importButton() const { return m_pImportButton; }
    ZYQCustomPushButton* cancelButton() const { return m_pCancelButton; }

public slots:
    void onButtonClicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();

    QMap<QString, QList<FeatureDiffEntry>> m_diffs;
    QMutex m_lock;
    QTableView* m_pTable = nullptr;
    QStandardItemModel* m_pModel = nullptr;
    ZYQCustomPushButton* m_pImportButton = nullptr;
    ZYQCustomPushButton* m_pCancelButton = nullptr;
};

#endif // YVSFEATUREDIFF_H
