#ifndef YVSCAMSELECTEWIDGET_H
#define YVSCAMSELECTEWIDGET_H

#include "StructDeviceInfo.h"
#include "StructNetWork.h"
#include "ZYQCustomMainWindow.h"

#include <QVector>

class ZYQCustomTreeWidget;

// "Select Camera": the given adapters, each with the GigE Vision cameras found
// on it; OK takes the current camera item and nothing else.
class YVSCamSelecteWidget : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    static constexpr int kNetworkRole = Qt::UserRole + 1;
    static constexpr int kDeviceRole = Qt::UserRole + 2;

    explicit YVSCamSelecteWidget(QWidget* parent = nullptr);
    ~YVSCamSelecteWidget() override;

    void setDeviceInfos(const QVector<StructNetWork>& vecNetworks, const QVector<StructDeviceInfo>& vecDevices);
    StructDeviceInfo getSelectedDeviceInfo() const { return m_selected; }
    ZYQCustomTreeWidget* tree() const { return m_pTree; }

    // "%1 (%2)": the user-defined name, else the model name, and the serial number.
    static QString cameraText(const StructDeviceInfo& stInfo);

public slots:
    void cOnOKClicked() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();

    ZYQCustomTreeWidget* m_pTree = nullptr;
    QVector<StructNetWork> m_vecNetworks;
    QVector<StructDeviceInfo> m_vecDevices;
    StructDeviceInfo m_selected;
};

#endif // YVSCAMSELECTEWIDGET_H
