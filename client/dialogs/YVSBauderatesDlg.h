#ifndef YVSBAUDERATESDLG_H
#define YVSBAUDERATESDLG_H

#include "YVCameraControl.h"
#include "YVSCameraSettingDlg.h"

#include <QMap>
#include <QString>

class ZYQCustomComboBox;
class ZYQCustomLabel;

// The baud rate of a Camera Link camera's serial link: through the camera's task
// while it is open in the client, otherwise through a handle of the dialog's own.
class YVSBauderatesDlg : public YVSCameraSettingDlg
{
    Q_OBJECT
public:
    YVSBauderatesDlg(long lCameraID, const YV_CC_DEVICE_INFO& stDeviceInfo, QWidget* parent = nullptr);
    ~YVSBauderatesDlg() override;

    // The rates of the mask, in ascending code order ("AUTOMAX" last).
    static QMap<unsigned int, QString> supportedRates(unsigned int nMask);
    // Fills the box from the mask and selects the current code; an unsupported
    // current code leaves it empty.
    void setRates(unsigned int nMask, unsigned int nCurrent);

    ZYQCustomComboBox* rateBox() const { return m_pRateBox; }
    bool hasOwnHandle() const { return m_hHandle != nullptr; }

public slots:
    void cOnOKClicked() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void initUI();
    void loadRates();
    void retranslateUi();

    void* m_hHandle = nullptr;
    // A copy: the opener's record is a local of its own.
    YV_CC_DEVICE_INFO m_stDeviceInfo;
    unsigned int m_nCurrent = 0xFFFFFFFFu;
    ZYQCustomLabel* m_pLabel = nullptr;
    ZYQCustomComboBox* m_pRateBox = nullptr;
    QMap<unsigned int, QString> m_rates;
};

#endif // YVSBAUDERATESDLG_H
