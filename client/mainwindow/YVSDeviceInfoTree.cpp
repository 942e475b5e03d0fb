/*
 * Shows a tree through its own delegate and allows copying only from child rows, outside column 0.
 */
#include "YVSDeviceInfoTree.h"

#include "YVSDeviceInfoTreeDelegate.h"

YVSDeviceInfoTree::YVSDeviceInfoTree(QWidget* parent)
    : ZYQCustomTreeWidget(parent)
{
    setItemDelegate(new YVSDeviceInfoTreeDelegate(this));
}

YVSDeviceInfoTree::~YVSDeviceInfoTree() = default;

bool YVSDeviceInfoTree::isItemEnableCopy(const QModelIndex& index)
{
    const QModelIndex parent = index.parent();
    return index.column() != 0 && parent.isValid();
}
