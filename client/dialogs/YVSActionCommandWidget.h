#ifndef YVSACTIONCOMMANDWIDGET_H
#define YVSACTIONCOMMANDWIDGET_H

#include "ZYQCustomMainWindow.h"

class QDevListWidget;

// The GigE Vision action-command window; it finds its cameras through the device list.
class YVSActionCommandWidget : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    explicit YVSActionCommandWidget(QWidget* parent = nullptr);

    void setDevListWidget(QDevListWidget* pDevList) { m_pDevList = pDevList; }
    QDevListWidget* devListWidget() const { return m_pDevList; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();

    QDevListWidget* m_pDevList = nullptr;
};

#endif // YVSACTIONCOMMANDWIDGET_H
