#ifndef YVSDEVICEINFOTREEDELEGATE_H
#define YVSDEVICEINFOTREEDELEGATE_H

#include <QStyledItemDelegate>

// Paints labels and titles without selection or hover, so only values show them.
class YVSDeviceInfoTreeDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit YVSDeviceInfoTreeDelegate(QObject* parent = nullptr);
    ~YVSDeviceInfoTreeDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

#endif // YVSDEVICEINFOTREEDELEGATE_H
