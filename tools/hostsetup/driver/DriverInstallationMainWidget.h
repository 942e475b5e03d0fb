#ifndef DRIVERINSTALLATIONMAINWIDGET_H
#define DRIVERINSTALLATIONMAINWIDGET_H

#include <ZYQCustomMainWindow.h>

class DITUpdateStatusThread;
class DriverWorkerThread;
class QHBoxLayout;
class QTimer;
class QVBoxLayout;
class ZYQCustomGroupBox;
class ZYQCustomLabel;
class ZYQCustomLoadingDialog;
class ZYQCustomPushButton;

// The driver installation tool's window: each driver's state and one button that
// installs or uninstalls it by running the runtime's script.
class DriverInstallationMainWidget : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    // The worker's limits: the script must start within the first and end within the second.
    explicit DriverInstallationMainWidget(
        QWidget* parent = nullptr, int startTimeoutMs = 30000, int finishTimeoutMs = 300000);
    ~DriverInstallationMainWidget() override;

    // "<common files>/TQLV".
    static QString runtimeRoot();

signals:
    void sigSay(QString strMsg);

public slots:
    void say(QString strMsg);
    void onResult(int nRet);

protected:
    void customEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum Operation { None = 0, InstallGige = 1, UninstallGige = 2, InstallUsb = 3, UninstallUsb = 4 };

    void onButtonClicked();
    void onStatusTimer();
    void onUpdateStatus(bool bInstallGige, bool bInstallUsb);
    void startOperation(const QString& script, const QString& busyText, int operation);
    void startProbe();
    void retranslateUi();

    ZYQCustomPushButton* m_gigeButton = nullptr;
    ZYQCustomPushButton* m_usbButton = nullptr;
    QVBoxLayout* m_mainLayout = nullptr;
    ZYQCustomGroupBox* m_gigeBox = nullptr;
    ZYQCustomGroupBox* m_usbBox = nullptr;
    QHBoxLayout* m_gigeRow = nullptr;
    QHBoxLayout* m_usbRow = nullptr;
    ZYQCustomLabel* m_gigePicture = nullptr;
    ZYQCustomLabel* m_usbPicture = nullptr;
    ZYQCustomLabel* m_gigeStatus = nullptr;
    ZYQCustomLabel* m_usbStatus = nullptr;
    QTimer* m_statusTimer = nullptr;
    ZYQCustomLoadingDialog* m_busy = nullptr;
    int m_pending = None;
    DITUpdateStatusThread* m_statusThread = nullptr;
    bool m_gigeInstalled = false;
    bool m_usbInstalled = false;
    bool m_probed = false; // a probe has answered: the texts show its state
    DriverWorkerThread* m_worker = nullptr;
};

#endif // DRIVERINSTALLATIONMAINWIDGET_H
