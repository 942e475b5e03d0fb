/*
 * Declares the configurator window, which keeps one list of adapters and addresses them by index.
 * The slots take the user's actions, the show methods copy from the settings store to the
 * controls, and the apply and set methods go the other way. The private readers return false for a
 * missing setting, which disables a control or skips a write.
 */
#ifndef NICCONFIGURATORMAINWIDGET_H
#define NICCONFIGURATORMAINWIDGET_H

#include "AdapterInfo.h"

#include <ZYQCustomMainWindow.h>

#include <QMap>
#include <QVector>

class QBoxLayout;
class ZYQCustomCheckBox;
class ZYQCustomComboBox;
class ZYQCustomLabel;
class ZYQCustomPushButton;
class ZYQCustomSpinBox;

// The network card configurator's window: jumbo frames and ring buffers of the
// connected adapters, for the selected one or all of them.
class NicConfiguratorMainWidget : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    explicit NicConfiguratorMainWidget(QWidget* parent = nullptr);
    ~NicConfiguratorMainWidget() override;

    // In the order of the drop-down; filled at construction and not refreshed later.
    const QVector<AdapterInfo>& adapters() const { return m_adapters; }

public slots:
    void OnAdapterChanged(int nIndex);
    void OnCloseBtnClicked();
    void OnApplyBtnClicked();
    void OnBtnDeviceManager();
    void OnBtnIPSet();
    void OnButtonClicked(int nIndex);

protected:
    void changeEvent(QEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    // Unknown is kept apart from off so that an adapter without a jumbo value is never written.
    enum JumboState { JumboUnknown, JumboOff, JumboOn };
    // The step of 1 is a real default: receiveRange relies on it for RxBufferSize.
    struct Range {
        int min = 0, max = 0, step = 1;
        QString name; // the value name the range belongs to
    };

    void listAdapters();
    // Not const, since it records the value's name in m_jumboNames.
    JumboState jumboState(const QString& driverKey);
    bool receiveValue(const QString& driverKey, int* value, QString* name) const;
    bool receiveRange(const QString& driverKey, Range* range) const;
    bool transmitRange(const QString& driverKey, Range* range) const;
    bool writeValue(const QString& driverKey, const QString& name, int value) const;
    void showSelected();
    void showJumbo();
    enum Buffers { Receive, Transmit };
    bool bufferValue(const QString& driverKey, Buffers which, int* value, QString* name) const;
    bool bufferRange(const QString& driverKey, Buffers which, Range* range) const;
    void showBuffers(Buffers which);
    // True only if a new value was written.
    bool setBuffers(int index, int wanted, Buffers which);
    bool applyJumbo(int index, bool enable);
    bool SetRevBuffers(int index, int wanted);
    bool SetTransBuffers(int index, int wanted);
    void applyTo(int index, bool jumbo, int receive, int transmit);
    void retranslateUi();
    QBoxLayout* addRow(ZYQCustomLabel* title, ZYQCustomLabel* info, QWidget* control);

    QVector<AdapterInfo> m_adapters;
    QMap<QString, QString> m_jumboNames; // driver key -> the value holding its jumbo setting
    // Can be -1 for an empty selection, or 0 with no adapters listed, so it is checked against the
    // list before use.
    int m_selected = 0;
    int m_lastJumbo = JumboUnknown;
    int m_lastReceive = 0;
    int m_lastTransmit = 0;

    ZYQCustomComboBox* m_adapterList = nullptr;
    ZYQCustomCheckBox* m_jumbo = nullptr;
    ZYQCustomSpinBox* m_receive = nullptr;
    ZYQCustomSpinBox* m_transmit = nullptr;
    ZYQCustomPushButton* m_properties = nullptr;
    ZYQCustomPushButton* m_ipSettings = nullptr;
    ZYQCustomCheckBox* m_batch = nullptr;
    // Indexed like the table of row texts in the source file.
    QVector<ZYQCustomLabel*> m_titles;
    QVector<ZYQCustomLabel*> m_infos; // null for the first row's blank
};

#endif // NICCONFIGURATORMAINWIDGET_H
