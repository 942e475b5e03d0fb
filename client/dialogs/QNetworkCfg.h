#ifndef QNETWORKCFG_H
#define QNETWORKCFG_H

#include <QWidget>

class ZYQCustomCheckBox;

// The settings dialog's Network page: automatic packet size and adaptive frame
// dropping from the store, and the central window's run-time packet-loss prompt
// choice.
class QNetworkCfg : public QWidget
{
public:
    explicit QNetworkCfg(QWidget* parent = nullptr);

    void LoadSettings();
    void ApplySettings();

private:
    ZYQCustomCheckBox* m_pAutoCheckNetwork = nullptr;
    ZYQCustomCheckBox* m_pAdaptiveDrop = nullptr;
    ZYQCustomCheckBox* m_pLossPrompt = nullptr;
};

#endif // QNETWORKCFG_H
