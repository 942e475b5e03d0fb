#ifndef YVSRETRANSMITCFG_H
#define YVSRETRANSMITCFG_H

#include <QWidget>

class QIntegerParamSetCtrl;
class ZYQCustomCheckBox;
class ZYQCustomLabel;
class ZYQCustomSpinBox;

// The settings dialog's Resend Packet page: whether lost GigE Vision packets are
// requested again, how much of a frame and how long to wait.
class YVSRetransmitCfg : public QWidget
{
public:
    explicit YVSRetransmitCfg(QWidget* parent = nullptr);

    void ApplySettings();

private:
    void updateRows();

    ZYQCustomCheckBox* m_pResend = nullptr;
    ZYQCustomLabel* m_pPercentLabel = nullptr;
    QIntegerParamSetCtrl* m_pPercent = nullptr;
    ZYQCustomLabel* m_pTimeLabel = nullptr;
    ZYQCustomSpinBox* m_pTime = nullptr;
};

#endif // YVSRETRANSMITCFG_H
