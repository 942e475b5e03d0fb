/*
 * Shows the state of the GigE and USB drivers and installs or removes either one by running a
 * script from the runtime folder. A timer starts a probe thread every two seconds, and its queued
 * signal sets the status texts and button captions; the caption in turn decides what a click does.
 * A click records the operation in m_pending, shows a modal busy dialog and starts the worker
 * thread. The dialog closes when a probe reports the wanted state or when the worker delivers a
 * result. The timer starts no probe while the worker is running.
 */
#include "DriverInstallationMainWidget.h"

#include "DITUpdateStatusThread.h"
#include "DriverWorkerThread.h"

#include <ToolAppShell.h>
#include <YVSInterface.h>
#include <YVSLog.h>
#include <ZYQCustom.h>
#include <ZYQCustomGroupBox.h>
#include <ZYQCustomLabel.h>
#include <ZYQCustomLoadingDialog.h>
#include <ZYQCustomMessageBox.h>
#include <ZYQCustomPushButton.h>
#include <ZYQCustomTitleBar.h>

#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// These paths are appended to runtimeRoot(), hence the leading slash.
const char kGigeInstall[] = "/Drivers/GigE/install.sh";
const char kGigeUninstall[] = "/Drivers/GigE/uninstall.sh";
const char kUsbInstall[] = "/Drivers/Usb3.0/install.sh";
const char kUsbUninstall[] = "/Drivers/Usb3.0/uninstall.sh";
const char kUsbPackage[] = "/Drivers/Usb3.0/60-tqlv-u3v.rules";
const int kStatusIntervalMs = 2000;
// How long the busy dialog stays up after a probe has confirmed the requested change.
const int kSettleMs = 1500;

void styleStatus(ZYQCustomLabel* label)
{
    label->cSetFontSize(13);
    label->cSetFontColor(ZYQCustom::fontColor(2));
}

} // namespace

QString DriverInstallationMainWidget::runtimeRoot()
{
    return YVSInterface::commonFilesPath() + QStringLiteral("/TQLV");
}

// Widgets come first, then the connections, then the layouts, and last the first probe. The two
// timeouts are only passed on to the worker.
DriverInstallationMainWidget::DriverInstallationMainWidget(QWidget* parent, int startTimeoutMs, int finishTimeoutMs)
    : ZYQCustomMainWindow(parent)
{
    cSetStrechEdges(StretchAll);
    cEnableDefualtShadow();
    // Sets just the titles at this point: the group boxes do not exist yet, and retranslateUi()
    // stops at its m_gigeBox test. That member must therefore be null before the constructor body
    // runs.
    retranslateUi();
    resize(480, 300);

    m_gigeButton = new ZYQCustomPushButton(tr("Install"), this);
    m_usbButton = new ZYQCustomPushButton(tr("Install"), this);
    m_gigeButton->setObjectName(QStringLiteral("GigeButton"));
    m_usbButton->setObjectName(QStringLiteral("UsbButton"));
    for (ZYQCustomPushButton* button : {m_gigeButton, m_usbButton})
        button->setFixedSize(90, 30);
    m_mainLayout = new QVBoxLayout;
    m_gigeBox = new ZYQCustomGroupBox(tr("GigE Version"), this);
    m_usbBox = new ZYQCustomGroupBox(tr("USB Version"), this);
    m_gigeRow = new QHBoxLayout;
    m_usbRow = new QHBoxLayout;
    m_gigePicture = new ZYQCustomLabel(this);
    m_gigePicture->cSetBackgroundImage(QStringLiteral(":/YVS/Background/Gige.png"));
    m_usbPicture = new ZYQCustomLabel(this);
    m_usbPicture->cSetBackgroundImage(QStringLiteral(":/YVS/Background/USB.png"));
    for (ZYQCustomLabel* picture : {m_gigePicture, m_usbPicture})
        picture->setFixedSize(64, 64);
    m_gigeStatus = new ZYQCustomLabel(tr("Error"), this);
    m_usbStatus = new ZYQCustomLabel(tr("Error"), this);
    m_gigeStatus->setObjectName(QStringLiteral("GigeStatus"));
    m_usbStatus->setObjectName(QStringLiteral("UsbStatus"));
    styleStatus(m_gigeStatus);
    styleStatus(m_usbStatus);
    m_statusTimer = new QTimer(this);
    m_statusTimer->setInterval(kStatusIntervalMs);
    m_busy = new ZYQCustomLoadingDialog(this);
    m_statusThread = new DITUpdateStatusThread(this);
    m_statusThread->setInfPath(runtimeRoot() + QLatin1String(kUsbPackage));
    m_worker = new DriverWorkerThread(this, startTimeoutMs, finishTimeoutMs);
    // Starting before the timeout is connected loses no tick, because a timer fires only from the
    // event loop.
    m_statusTimer->start();

    bool connected = connect(m_gigeButton, &QPushButton::clicked, this, &DriverInstallationMainWidget::onButtonClicked);
    // connect() stands to the left of &&, so it is still called after an earlier failure. With the
    // operands swapped, one failed connection would skip the ones after it.
    connected = connect(m_usbButton, &QPushButton::clicked, this, &DriverInstallationMainWidget::onButtonClicked)
        && connected;
    connected
        = connect(m_statusTimer, &QTimer::timeout, this, &DriverInstallationMainWidget::onStatusTimer) && connected;
    // The signal is emitted from the probe thread's run(). Queuing it makes the slot run in the
    // thread of this window, where widgets may be touched.
    connected = connect(m_statusThread, &DITUpdateStatusThread::SigUpdateStaus, this,
                    &DriverInstallationMainWidget::onUpdateStatus, Qt::QueuedConnection)
        && connected;
    connected
        = connect(this, &DriverInstallationMainWidget::sigSay, this, &DriverInstallationMainWidget::say) && connected;
    connected = connect(m_worker, &DriverWorkerThread::sigResult, this, &DriverInstallationMainWidget::onResult,
                    Qt::QueuedConnection)
        && connected;
    YVS_CHECK(connected);

    const struct {
        ZYQCustomGroupBox* box;
        QHBoxLayout* row;
        ZYQCustomLabel* picture;
        ZYQCustomLabel* status;
        ZYQCustomPushButton* button;
    } groups[] = {{m_gigeBox, m_gigeRow, m_gigePicture, m_gigeStatus, m_gigeButton},
        {m_usbBox, m_usbRow, m_usbPicture, m_usbStatus, m_usbButton}};
    for (const auto& g : groups) {
        g.row->setContentsMargins(16, 8, 16, 8);
        g.row->setSpacing(16);
        g.row->addWidget(g.picture);
        // The stretch factor gives the spare width to the status text, which keeps the button at
        // the right edge.
        g.row->addWidget(g.status, 1);
        g.row->addWidget(g.button);
        g.box->setLayout(g.row);
        m_mainLayout->addWidget(g.box);
    }
    m_mainLayout->setContentsMargins(20, 12, 20, 16);
    m_mainLayout->setSpacing(12);
    auto* central = new QWidget;
    central->setLayout(m_mainLayout);
    cSetCentralWidget(central);

    // Gives the first status at once instead of after the first two-second tick.
    if (!m_worker->isRunning())
        startProbe();
}

DriverInstallationMainWidget::~DriverInstallationMainWidget()
{
    // The threads are children of this window, but they are deleted here, while the members their
    // slots use still exist. QObject would delete them only after those members are gone.
    m_statusTimer->stop();
    // The threads' own destructors wait for them, the worker for its script.
    delete m_worker;
    m_worker = nullptr;
    delete m_statusThread;
    m_statusThread = nullptr;
}

// Does nothing while a probe is still running, so a slow probe makes ticks drop out rather than
// pile up.
void DriverInstallationMainWidget::startProbe()
{
    if (m_statusThread && !m_statusThread->isRunning())
        m_statusThread->start();
}

void DriverInstallationMainWidget::onStatusTimer()
{
    // A script may be halfway through changing a driver, so the state is not sampled until the
    // worker has ended.
    if (m_worker && m_worker->isRunning())
        return;
    startProbe();
}

void DriverInstallationMainWidget::onUpdateStatus(bool bInstallGige, bool bInstallUsb)
{
    m_gigeInstalled = bInstallGige;
    m_usbInstalled = bInstallUsb;
    // From here on retranslateUi() shows the stored state instead of "Error".
    m_probed = true;
    m_gigeStatus->setText(bInstallGige ? tr("Installed") : tr("Uninstalled"));
    m_gigeButton->setText(bInstallGige ? tr("Uninstall") : tr("Install"));
    m_usbStatus->setText(bInstallUsb ? tr("Installed") : tr("Uninstalled"));
    m_usbButton->setText(bInstallUsb ? tr("Uninstall") : tr("Install"));

    // True only if the probe shows the result that was asked for. After a click on Install for
    // GigE, a probe with bInstallGige false leaves the busy dialog open, and one with true goes on
    // to close it. With m_pending at None no term matches, so routine probes end at the return
    // below.
    const bool shown = (m_pending == InstallGige && bInstallGige) || (m_pending == UninstallGige && !bInstallGige)
        || (m_pending == InstallUsb && bInstallUsb) || (m_pending == UninstallUsb && !bInstallUsb);
    if (!shown)
        return;
    // Waits 1.5 seconds without freezing the window. The nested loop keeps delivering events, so
    // timer ticks and queued results are handled before exec() returns, and m_pending stays set
    // until then.
    QEventLoop settle;
    QTimer::singleShot(kSettleMs, &settle, &QEventLoop::quit);
    settle.exec();
    m_pending = None;
    m_busy->close();
}

void DriverInstallationMainWidget::onButtonClicked()
{
    // sender() is null when this is called directly rather than through a signal.
    auto* button = qobject_cast<ZYQCustomPushButton*>(sender());
    if (!button)
        return;
    const QString root = runtimeRoot();
    // The caption is the switch between installing and uninstalling. It must be set from the same
    // tr("Install") string that is compared here, so a changed caption text has to change in both
    // places.
    if (button == m_gigeButton) {
        if (button->text() == tr("Install"))
            startOperation(root + QLatin1String(kGigeInstall), tr("Installing GigE Driver..."), InstallGige);
        else
            startOperation(root + QLatin1String(kGigeUninstall), tr("Uninstalling GigE Driver..."), UninstallGige);
    } else if (button == m_usbButton) {
        if (button->text() == tr("Install"))
            startOperation(root + QLatin1String(kUsbInstall), tr("Installing USB Driver..."), InstallUsb);
        else
            startOperation(root + QLatin1String(kUsbUninstall), tr("Uninstalling USB Driver..."), UninstallUsb);
    }
}

// Starts one script at a time; a request made while the worker is running is dropped without a
// message.
void DriverInstallationMainWidget::startOperation(const QString& script, const QString& busyText, int operation)
{
    if (!m_worker || m_worker->isRunning() || !m_busy || script.isEmpty())
        return;
    const QFileInfo file(script);
    // Checked before any state changes, so a missing or unreadable script leaves m_pending alone
    // and never opens the busy dialog.
    if (!file.isFile() || !file.isReadable()) {
        ZYQCustomMessageBox::information(this, tr("File doesn't exist."), tr("Prompt"), 1, QString(), false);
        return;
    }
    // Being modal, the dialog blocks further clicks on this window until the operation is over.
    m_busy->setModal(true);
    m_busy->SetLabelText(busyText);
    m_busy->show();
    m_pending = operation;
    // The script is handed over before start(), so the thread has its path when it begins.
    m_worker->setScript(script);
    m_worker->start();
}

void DriverInstallationMainWidget::onResult(int nRet)
{
    // Cleared first, so that a later probe is not taken as the end of this operation and does not
    // go through the settling wait.
    m_pending = None;
    m_busy->close();
    // Refreshes the status right away if the worker has already ended; otherwise the next timer
    // tick after its end does it.
    if (!m_worker->isRunning())
        startProbe();
    switch (nRet) {
    // Codes 1 to 3 ask for a reboot. The codes from 4 on that are listed here tell the user that
    // nothing was changed.
    case 1:
        emit sigSay(tr("install or uninstall timeout.please reboot your device and try again."));
        break;
    case 2:
        emit sigSay(tr("the driver was modified.please reboot your device."));
        break;
    case 3:
        emit sigSay(tr("install or uninstall failed.please reboot your device and try again."));
        break;
    // pkexec ran nothing: the driver is as it was, and a reboot would not help.
    case 4:
        emit sigSay(tr("Nothing was installed or uninstalled: the administrator's authorization was refused."));
        break;
    case 5:
        emit sigSay(tr("Nothing was installed or uninstalled: the administrator's authorization was dismissed."));
        break;
    case DriverWorkerThread::kNoHelper:
        emit sigSay(tr("Nothing was installed or uninstalled: the privileged helper is not available."));
        break;
    case DriverWorkerThread::kRefusedScript:
        emit sigSay(tr("Nothing was installed or uninstalled: the driver script was not run, as it and its folders "
                       "must belong to root and be writable by root only."));
        break;
    // Any other code brings up no message; the user sees the outcome in the status texts of the
    // next probe.
    default:
        break;
    }
}

// Takes the text by value, as a slot of sigSay. onResult() closes the busy dialog before it emits,
// so the two are not shown on top of each other.
void DriverInstallationMainWidget::say(QString strMsg)
{
    ZYQCustomMessageBox::information(this, strMsg, tr("Prompt"), 1, QString(), false);
}

void DriverInstallationMainWidget::customEvent(QEvent* event)
{
    ToolAppShell::handleCustomEvent(event);
}

void DriverInstallationMainWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    ZYQCustomMainWindow::changeEvent(event);
}

// Runs once early in the constructor and again on each language change, so it must cope with a
// window that has no group boxes yet.
void DriverInstallationMainWidget::retranslateUi()
{
    if (ZYQCustomTitleBar* bar = cTitleBar()) {
        bar->cSetTitleText(QStringLiteral("%1 %2").arg(tr("Driver Installation Tool"), YVSInterface::curExeVersion()));
        bar->cSetTitleIcon(QStringLiteral(":/YVS/AppIcon/DriverTool.png"));
    }
    setWindowTitle(tr("Driver Installation Tool"));
    if (!m_gigeBox)
        return;
    m_gigeBox->setTitle(tr("GigE Version"));
    m_usbBox->setTitle(tr("USB Version"));
    // "Error" until the first probe answers, in either language; then the stored state.
    m_gigeStatus->setText(!m_probed ? tr("Error") : m_gigeInstalled ? tr("Installed") : tr("Uninstalled"));
    m_usbStatus->setText(!m_probed ? tr("Error") : m_usbInstalled ? tr("Installed") : tr("Uninstalled"));
    // The captions are rebuilt from the stored flags, not from the old text. This keeps the
    // comparison with tr("Install") in onButtonClicked() valid after the language has changed.
    m_gigeButton->setText(m_gigeInstalled ? tr("Uninstall") : tr("Install"));
    m_usbButton->setText(m_usbInstalled ? tr("Uninstall") : tr("Install"));
}
