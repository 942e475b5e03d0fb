#ifndef YVSBANDWIDTHADJUSTWIDGET_H
#define YVSBANDWIDTHADJUSTWIDGET_H

#include "IYVSCameraTable.h"
#include "IYVSListen.h"
#include "ZYQCustomMainWindow.h"

class ZYQCustomLabel;
class ZYQCustomSlider;
class ZYQCustomSpinBox;
class ZYQCustomTableWidget;

// The bandwidth adjuster: one row per grabbing GigE Vision camera. A bandwidth
// the user sets, in its spin box or on the slider under it, becomes the
// camera's stream packet delay (GevSCPD) at the current packet size.
class YVSBandwidthAdjustWidget : public ZYQCustomMainWindow, public IYVSCameraTable, public IYVSListen
{
    Q_OBJECT
public:
    enum Column { ColumnCamera, ColumnReceived, ColumnBandwidth, ColumnLost, ColumnStatus };

    explicit YVSBandwidthAdjustWidget(QWidget* parent = nullptr);
    ~YVSBandwidthAdjustWidget() override;

    void addCamera(long lCameraID) override;
    void removeCamera(long lCameraID) override;
    int setCellText(long lCameraID, int nColumn, const QString& strText) override;
    // Shows the camera's present bandwidth and range; writes nothing to the camera.
    void setBandwidth(long lCameraID, int nValue, int nMinimum, int nMaximum) override;
    void onRenderViewRemoved(int nCameraId) override;

    // The packet delay for bandwidth B (Mbps) at packet size P, before clamping.
    static qint64 packetDelay(qint64 nPacketSize, int nBandwidth);

    ZYQCustomTableWidget* table() const { return m_pTable; }
    ZYQCustomSlider* slider() const { return m_pSlider; }
    ZYQCustomSpinBox* spinBox(long lCameraID) const;

public slots:
    void OnBandwidthValueChanged(int nValue);
    void OnSpinboxForceIn();
    void OnSpinboxForceOut();
    void OnBandWidthSliderForceOut();
    void OnBandWidthSliderChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();
    void hideSlider();

    ZYQCustomTableWidget* m_pTable = nullptr;
    ZYQCustomSlider* m_pSlider = nullptr;
    ZYQCustomLabel* m_pHintIcon = nullptr;
    ZYQCustomLabel* m_pHintText = nullptr;
};

#endif // YVSBANDWIDTHADJUSTWIDGET_H
