#ifndef YVSBANDWIDTHADJUSTWIDGET_H
#define YVSBANDWIDTHADJUSTWIDGET_H

#include "IYVSCameraTable.h"
#include "ZYQCustomMainWindow.h"

class ZYQCustomTableWidget;

// The bandwidth adjuster: one row per open camera with its bandwidth spin box in column 2.
class YVSBandwidthAdjustWidget : public ZYQCustomMainWindow, public IYVSCameraTable
{
    Q_OBJECT
public:
    explicit YVSBandwidthAdjustWidget(QWidget* parent = nullptr);

    void addCamera(long lCameraID) override;
    void removeCamera(long lCameraID) override;
    int setCellText(long lCameraID, int nColumn, const QString& strText) override;
    void setBandwidth(long lCameraID, int nValue, int nMinimum, int nMaximum) override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();

    ZYQCustomTableWidget* m_pTable = nullptr;
};

#endif // YVSBANDWIDTHADJUSTWIDGET_H
