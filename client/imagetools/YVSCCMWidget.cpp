/*
 * A fixed-height widget that keeps its item and counts update requests.
 */
#include "YVSCCMWidget.h"

YVSCCMWidget::YVSCCMWidget(YVSPropertyTreeItem* pItem, QWidget* parent)
    : QWidget(parent)
    , m_pItem(pItem)
{
    setFixedHeight(122);
}

void YVSCCMWidget::startUpdate()
{
    ++m_nUpdateRequests;
}
