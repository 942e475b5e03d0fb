#pragma once
// The line-rate result of item 128: every adapter's link speed and a standing hint.

#include <CNetworkSpeedDetectInfo.h>
#include <ZYQCustomMainWindow.h>

class DTTipsWidget;
class ZYQCustomTableWidget;

class DTNetRateDlg : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    DTNetRateDlg(const CNetworkSpeedDetectInfo& info, QWidget* parent = nullptr);

    ZYQCustomTableWidget* table() const { return m_pTable; }
    DTTipsWidget* tips() const { return m_pTips; }
    // "1.00Gbps" for 1000 Mbit/s.
    static QString rateText(int mbps);

protected:
    void changeEvent(QEvent* event) override;

private:
    bool initUI();
    void retranslateTexts();

    CNetworkSpeedDetectInfo m_info;
    ZYQCustomTableWidget* m_pTable = nullptr;
    DTTipsWidget* m_pTips = nullptr;
};
