#pragma once

#include "ZYQCustomObject.h"

#include <QTreeWidget>

// With copy enabled, Ctrl+C copies the current index's display text when isItemEnableCopy allows.
class ZYQCustomTreeWidget : public QTreeWidget, public ZYQCustomObject
{
    Q_OBJECT
public:
    explicit ZYQCustomTreeWidget(QWidget* parent = nullptr, int style = 0);

    void setEnableCopy(bool enable);
    bool isEnableCopy() const { return m_enableCopy; }

protected:
    virtual bool isItemEnableCopy(const QModelIndex& index);
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_enableCopy = false;
};
