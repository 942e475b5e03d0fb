/*
 * Drives a window that shows jumbo frame and ring buffer settings from each adapter's key in the
 * settings store and writes changes back. The usable adapters are listed once, at construction,
 * and the drop-down's index then serves as the index into that list. Choosing an adapter reads its
 * values and limits into the controls. Apply takes the controls' values through the jumbo and
 * buffer setters, for the selected adapter or the whole list, and restarts a changed adapter
 * unless it is on USB. It then reads the store again, so the window ends up showing what was
 * really stored.
 */
#include "NicConfiguratorMainWidget.h"

#include <ToolAppShell.h>
#include <YVSInterface.h>
#include <YVSLog.h>
#include <ZYQCustom.h>
#include <ZYQCustomCheckBox.h>
#include <ZYQCustomComboBox.h>
#include <ZYQCustomLabel.h>
#include <ZYQCustomMessageBox.h>
#include <ZYQCustomPushButton.h>
#include <ZYQCustomSpinBox.h>
#include <ZYQCustomTitleBar.h>
#include <tqos/netadapters.h>
#include <tqos/runner.h>

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The texts stay untranslated here, since QT_TRANSLATE_NOOP only marks them for extraction;
// retranslateUi passes them through tr(), which lets them follow a language change.
struct RowText {
    const char* title;
    const char* tooltip; // null: no information icon
};

// Top to bottom; \n breaks a tooltip's line.
const RowText kRows[] = {
    {QT_TRANSLATE_NOOP("NicConfiguratorMainWidget", "NIC(s):"), nullptr},
    {QT_TRANSLATE_NOOP("NicConfiguratorMainWidget", "Jumbo Frame"),
        QT_TRANSLATE_NOOP("NicConfiguratorMainWidget",
            "Enables Jumbo Frame capability for TCP/IP\npackets.In situations where large Frame\nmake up the majority "
            "of traffic and\nadditional latency can be tolerated,Jumbo\npackets can reduce CPU usage and\nimprove wire "
            "efficiency.")},
    {QT_TRANSLATE_NOOP("NicConfiguratorMainWidget", "Receive Buffers"),
        QT_TRANSLATE_NOOP("NicConfiguratorMainWidget",
            "Set the number of Received Buffers used\nby the adapter when copying data to\nmemory.Increasing this "
            "value "
            "can enhance\nreceive performance,but also consumes\nsystem memory.")},
    {QT_TRANSLATE_NOOP("NicConfiguratorMainWidget", "Transmit Buffers"),
        QT_TRANSLATE_NOOP("NicConfiguratorMainWidget",
            "Set the number of Transmit Buffers used\nby the adapter when copying data to\nmemory.Increasing this "
            "value "
            "can\nenhance transmission performance,but\nalso consumes system memory.")},
    {QT_TRANSLATE_NOOP("NicConfiguratorMainWidget", "NIC Properties"),
        QT_TRANSLATE_NOOP("NicConfiguratorMainWidget",
            "Check and edit NIC configuration.Some\noptions are set by the manufacture of the\nNIC which are not "
            "available.")},
    {QT_TRANSLATE_NOOP("NicConfiguratorMainWidget", "Internet Protocol Properties"),
        QT_TRANSLATE_NOOP("NicConfiguratorMainWidget",
            "Setting a valid IP is important to\nhave the NIC communicate with\nthe GigE camera. You can check\nand "
            "edit "
            "it in Internet protocol\nproperties.")},
    {QT_TRANSLATE_NOOP("NicConfiguratorMainWidget", "Batch Settings"),
        QT_TRANSLATE_NOOP("NicConfiguratorMainWidget",
            "Allow setting(Jumbo Frame,Receive Buffers,Transmit Buffers) \ntakes effect for all network adapters.")},
};

// Tried from left to right, and the first name with a readable number wins, so the order decides
// which value is shown and written when a driver has several.
const char* const kJumboNames[] = {"Jumboframe", "JumboPacket", "*JumboPacket", "MaxPacketSize"};
// receiveValue and receiveRange each walk this list on their own, so a value and its limits can
// come from different names.
const char* const kReceiveNames[] = {"*ReceiveBuffers", "RxBufferSize"};
const char kTransmitName[] = "*TransmitBuffers";
// A size must be above this to count as jumbo: 1514 itself is off, 4088 is on.
const int kStandardFrame = 1514;

// Path below the driver key that describes a setting, such as Ndi\params\*ReceiveBuffers with its
// Min, Max and Step; an enum key below it holds the options of a jumbo setting.
QString params(const QString& name)
{
    return QStringLiteral("Ndi\\params\\") + name;
}

// Reads a setting stored as decimal text. Absent, empty, non-numeric or overflowing text gives
// false and leaves *value untouched, so callers can keep a default there or go on to the next
// name.
bool readNumber(const QString& driverKey, const QString& subKey, const QString& name, int* value)
{
    QString text;
    if (!tqos::readAdapterKeyValue(driverKey, subKey, name, &text))
        return false;
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (ok)
        *value = n;
    return ok;
}

} // namespace

// Builds the controls, fills the adapter list, lays out the rows and only then connects the
// signals and shows the first adapter. The row titles and tooltips get their text from the
// retranslateUi call at the end.
NicConfiguratorMainWidget::NicConfiguratorMainWidget(QWidget* parent)
    : ZYQCustomMainWindow(parent)
{
    cSetButtons(ButtonsCustom);
    cSetEnableButtonBar(true);
    cAddCustomButtons({tr("Apply"), tr("Cancel")});
    cSetMainButton(0);
    cSetStrechEdges(StretchAll);
    cEnableDefualtShadow();

    ZYQCustomTitleBar* bar = cTitleBar();
    YVS_ASSERT(bar, return);
    bar->cSetTitleText(QStringLiteral("%1 %2").arg(tr("NIC Configurator"), YVSInterface::curExeVersion()));
    bar->cSetTitleControls(ZYQCustomTitleBar::ControlMinimize | ZYQCustomTitleBar::ControlClose);
    bar->cSetTitleIcon(QStringLiteral(":/YVS/AppIcon/NetWork.png"));
    setWindowTitle(tr("NIC Configurator"));
    resize(376, 438);

    m_adapterList = new ZYQCustomComboBox(this);
    m_jumbo = new ZYQCustomCheckBox(tr("Enable"), this);
    m_receive = new ZYQCustomSpinBox(this);
    m_transmit = new ZYQCustomSpinBox(this);
    m_properties = new ZYQCustomPushButton(tr("Open"), this);
    m_ipSettings = new ZYQCustomPushButton(tr("Open"), this);
    m_batch = new ZYQCustomCheckBox(QStringLiteral(" "), this);
    m_adapterList->setObjectName(QStringLiteral("AdapterList"));
    m_jumbo->setObjectName(QStringLiteral("JumboFrame"));
    m_receive->setObjectName(QStringLiteral("ReceiveBuffers"));
    m_transmit->setObjectName(QStringLiteral("TransmitBuffers"));
    m_properties->setObjectName(QStringLiteral("NicProperties"));
    m_ipSettings->setObjectName(QStringLiteral("IpProperties"));
    m_batch->setObjectName(QStringLiteral("BatchSettings"));
    // Runs before the drop-down's signal is connected, so adding items does not call
    // OnAdapterChanged; m_selected is already 0 and the showSelected call below fills the controls
    // once.
    listAdapters();

    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(28, 28, 28, 28);
    layout->setSpacing(6);
    // Must keep the order and length of kRows, because the loop pairs a title with its control by
    // index.
    QWidget* const controls[] = {m_adapterList, m_jumbo, m_receive, m_transmit, m_properties, m_ipSettings, m_batch};
    for (int i = 0; i < int(std::size(kRows)); ++i) {
        auto* title = new ZYQCustomLabel(this);
        title->cSetFontColor(ZYQCustom::fontColor(2));
        // A row without a tooltip still gets this label, left blank, so that the controls start in
        // the same column and m_infos has the same indexes as m_titles.
        ZYQCustomLabel* info = new ZYQCustomLabel(this);
        // The jumbo and batch rows hold a check box: a lower mark fits their line.
        const bool low = i == 0 || i == 1 || i == 6;
        info->setFixedSize(32, low ? 25 : 32);
        if (kRows[i].tooltip) {
            info->cSetBackgroundImage(QStringLiteral(":/YVS/btn/state.png"), ZYQCustom::StatusNormal);
            info->cSetBackgroundImage(QStringLiteral(":/YVS/btn/state_hov.png"), ZYQCustom::StatusHover);
        }
        m_titles << title;
        m_infos << info;
        layout->addLayout(addRow(title, info, controls[i]));
    }
    layout->addStretch();
    auto* central = new QWidget;
    // setLayout also makes the row widgets children of the central widget, although they were
    // created as children of the window.
    central->setLayout(layout);
    cSetCentralWidget(central);

    // In each later line connect() stands before && so that it still runs after an earlier
    // failure; the check at the end then covers the four together.
    bool connected = connect(m_adapterList, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &NicConfiguratorMainWidget::OnAdapterChanged);
    connected = connect(this, &ZYQCustomMainWindow::cSigButtonClick, this, &NicConfiguratorMainWidget::OnButtonClicked)
        && connected;
    connected = connect(m_properties, &QPushButton::clicked, this, &NicConfiguratorMainWidget::OnBtnDeviceManager)
        && connected;
    connected = connect(m_ipSettings, &QPushButton::clicked, this, &NicConfiguratorMainWidget::OnBtnIPSet) && connected;
    YVS_CHECK(connected);

    showSelected();
    // Changing the flags hides a window that is already visible, so this belongs here, before the
    // caller shows it.
    setWindowFlags(Qt::WindowFlags(0xE801));
    // The language's width, as every later switch sets it.
    retranslateUi();
}

NicConfiguratorMainWidget::~NicConfiguratorMainWidget() = default;

// Returns a layout without a parent; the caller's addLayout takes ownership. The control's size is
// fixed here, while the information label keeps the size the caller gave it.
QBoxLayout* NicConfiguratorMainWidget::addRow(ZYQCustomLabel* title, ZYQCustomLabel* info, QWidget* control)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    control->setFixedSize(182, 32);
    row->addWidget(title, 1);
    row->addWidget(info);
    row->addWidget(control, 3);
    return row;
}

// Joins two lists: the devices of a bus lead through their driver key to an interface name, and
// that name has to match an adapter of the IP stack. USB devices come before PCI ones in the
// result. A device that fails a step is skipped without a message.
void NicConfiguratorMainWidget::listAdapters()
{
    const QVector<tqos::NetAdapter> ipAdapters = tqos::listAdapters();
    for (const char* enumerator : {"USB", "PCI"}) {
        for (const tqos::NetDevice& device : tqos::listNetDevices(QLatin1String(enumerator))) {
            // A device without a driver key has nothing to edit; the others still count.
            if (device.driverKey.isEmpty())
                continue;
            QString name;
            if (!tqos::readAdapterValue(device.driverKey, QStringLiteral("NetCfgInstanceId"), &name))
                continue;
            const auto found = std::find_if(
                ipAdapters.begin(), ipAdapters.end(), [&](const tqos::NetAdapter& a) { return a.name == name; });
            // Only the states from OperConnecting to OperOperational count as connected; a device
            // unknown to the IP stack is dropped here too.
            if (found == ipAdapters.end() || found->operStatus < tqos::OperConnecting
                || found->operStatus > tqos::OperOperational)
                continue;
            // The list and the drop-down grow together, entry by entry. Code that adds, sorts or
            // removes in just one of them would make Apply write to the wrong adapter.
            m_adapters.append({found->description, device.driverKey, device.instanceId, name});
            m_adapterList->addItem(found->description);
        }
    }
}

// Reads the first known jumbo value of the driver and remembers its name in m_jumboNames for
// applyJumbo. Unknown means that the key is missing or that no known name holds a number.
NicConfiguratorMainWidget::JumboState NicConfiguratorMainWidget::jumboState(const QString& driverKey)
{
    if (!tqos::adapterKeyExists(driverKey, QString()))
        return JumboUnknown;
    for (const char* name : kJumboNames) {
        int v = 0;
        if (!readNumber(driverKey, QString(), QLatin1String(name), &v))
            continue;
        m_jumboNames.insert(driverKey, QLatin1String(name));
        // Some drivers count in kilobytes less one.
        if (v >= 1 && v <= 1023)
            v = (v + 1) * 1024;
        // With the kilobyte form a stored 4 becomes (4 + 1) * 1024 = 5120 and is on. A stored 0 is
        // not converted and is off, as is 1514.
        return v > kStandardFrame ? JumboOn : JumboOff;
    }
    return JumboUnknown;
}

// Also returns the name under which the value was found, since setBuffers has to write back to
// that same name.
bool NicConfiguratorMainWidget::receiveValue(const QString& driverKey, int* value, QString* name) const
{
    for (const char* n : kReceiveNames) {
        if (readNumber(driverKey, QString(), QLatin1String(n), value)) {
            *name = QLatin1String(n);
            return true;
        }
    }
    return false;
}

// Takes the first name whose limits are complete. With Min and Max but no Step under
// *ReceiveBuffers, the search moves on to RxBufferSize, where the step stays at its default of 1.
// A fresh Range for each name keeps limits of a rejected one from leaking into the next.
bool NicConfiguratorMainWidget::receiveRange(const QString& driverKey, Range* range) const
{
    for (const char* n : kReceiveNames) {
        const QString name = QLatin1String(n);
        const QString key = params(name);
        Range r;
        r.name = name;
        if (!tqos::adapterKeyExists(driverKey, key) || !readNumber(driverKey, key, QStringLiteral("Max"), &r.max)
            || !readNumber(driverKey, key, QStringLiteral("Min"), &r.min))
            continue;
        // RxBufferSize counts in single buffers whatever its key says.
        if (name != QLatin1String("RxBufferSize") && !readNumber(driverKey, key, QStringLiteral("Step"), &r.step))
            continue;
        *range = r;
        return true;
    }
    return false;
}

// There is a single name to try, and Min, Max and Step must be readable together; otherwise *range
// stays as the caller had it.
bool NicConfiguratorMainWidget::transmitRange(const QString& driverKey, Range* range) const
{
    const QString key = params(QLatin1String(kTransmitName));
    Range r;
    r.name = QLatin1String(kTransmitName);
    if (!readNumber(driverKey, key, QStringLiteral("Min"), &r.min)
        || !readNumber(driverKey, key, QStringLiteral("Max"), &r.max)
        || !readNumber(driverKey, key, QStringLiteral("Step"), &r.step))
        return false;
    *range = r;
    return true;
}

// Stores the number as decimal text, the form readNumber parses.
bool NicConfiguratorMainWidget::writeValue(const QString& driverKey, const QString& name, int value) const
{
    return tqos::writeAdapterValue(driverKey, name, QString::number(value));
}

void NicConfiguratorMainWidget::showSelected()
{
    showJumbo();
    showBuffers(Receive);
    showBuffers(Transmit);
}

// An adapter without a jumbo value, or no adapter at all, disables the box but leaves its mark as
// it was. The mark means nothing then, and applyJumbo refuses such an adapter by itself.
void NicConfiguratorMainWidget::showJumbo()
{
    const JumboState state = m_selected >= 0 && m_selected < m_adapters.size()
        ? jumboState(m_adapters[m_selected].driverKey)
        : JumboUnknown;
    m_lastJumbo = state;
    m_jumbo->setEnabled(state != JumboUnknown);
    if (state != JumboUnknown)
        m_jumbo->setChecked(state == JumboOn);
}

bool NicConfiguratorMainWidget::bufferValue(const QString& driverKey, Buffers which, int* value, QString* name) const
{
    if (which == Receive)
        return receiveValue(driverKey, value, name);
    *name = QLatin1String(kTransmitName);
    return readNumber(driverKey, QString(), *name, value);
}

bool NicConfiguratorMainWidget::bufferRange(const QString& driverKey, Buffers which, Range* range) const
{
    return which == Receive ? receiveRange(driverKey, range) : transmitRange(driverKey, range);
}

// Limits and value are looked up separately: the box is enabled by the limits alone, and a value
// is still shown in a disabled box when only the limits are missing.
void NicConfiguratorMainWidget::showBuffers(Buffers which)
{
    ZYQCustomSpinBox* box = which == Receive ? m_receive : m_transmit;
    const QString key
        = m_selected >= 0 && m_selected < m_adapters.size() ? m_adapters[m_selected].driverKey : QString();
    Range range;
    const bool hasRange = !key.isEmpty() && bufferRange(key, which, &range);
    box->setEnabled(hasRange);
    if (hasRange) {
        // The limits go in before the value, because a spin box clamps a new value to the limits
        // it has at that moment.
        box->setRange(range.min, range.max);
        box->setSingleStep(range.step);
    }
    int value = 0;
    QString name;
    if (!key.isEmpty() && bufferValue(key, which, &value, &name)) {
        box->setValue(value);
        (which == Receive ? m_lastReceive : m_lastTransmit) = value;
    }
}

// Returns true only when a new setting was written, which is what makes applyTo restart the
// adapter. A missing jumbo value, a state already as wanted, an empty option list and a failed
// write all give false.
bool NicConfiguratorMainWidget::applyJumbo(int index, bool enable)
{
    const QString key = m_adapters[index].driverKey;
    // This call comes first because it also fills the m_jumboNames entry read below. The
    // comparison is on or off, not by size: an adapter at 4088 is already on and is not raised to
    // 9014.
    const JumboState state = jumboState(key);
    if (state == JumboUnknown || (state == JumboOn) == enable)
        return false;
    const QString name = m_jumboNames.value(key);
    // The options are the names of the values in this key, not their data. With 1514, 4088 and
    // 9014 in that order, enabling writes 9014 and disabling 1514. The savedparams key is used
    // only if the params one does not exist, not if it is empty.
    QString optionsKey = params(name) + QStringLiteral("\\enum");
    if (!tqos::adapterKeyExists(key, optionsKey))
        optionsKey = QStringLiteral("Ndi\\savedparams\\") + name + QStringLiteral("\\enum");
    const QStringList options = tqos::adapterKeyValueNames(key, optionsKey);
    if (options.isEmpty())
        return false;
    if (!tqos::writeAdapterValue(key, name, enable ? options.last() : options.first()))
        return false;
    if (index == m_selected)
        showJumbo();
    return true;
}

// Shared by both ring buffers; true means a new value was written. The store is read again here
// rather than trusting the spin box, as the driver's limits may have changed since they were
// shown, and in a batch the box holds the limits of another adapter.
bool NicConfiguratorMainWidget::setBuffers(int index, int wanted, Buffers which)
{
    const AdapterInfo& adapter = m_adapters[index];
    int current = 0;
    QString name;
    // An unchanged value ends here, before the limits are looked at, so it causes neither a
    // warning nor a restart.
    if (!bufferValue(adapter.driverKey, which, &current, &name) || current == wanted)
        return false;
    Range range;
    if (!bufferRange(adapter.driverKey, which, &range))
        return false;
    if (wanted < range.min || wanted > range.max) {
        const QString message = which == Receive ? tr("%1 SetRevBuffers:The value(%2) out of range[%3-%4].")
                                                 : tr("%1 SetTransBuffers:The value(%2) out of range[%3-%4].");
        ZYQCustomMessageBox::warning(
            this, message.arg(adapter.description).arg(wanted).arg(range.min).arg(range.max), QString(), 1, QString());
        return false;
    }
    // Writes to the name the current value came from, which need not be the name that supplied the
    // limits.
    if (!writeValue(adapter.driverKey, name, wanted))
        return false;
    if (index == m_selected)
        showBuffers(which);
    return true;
}

bool NicConfiguratorMainWidget::SetRevBuffers(int index, int wanted)
{
    return setBuffers(index, wanted, Receive);
}

bool NicConfiguratorMainWidget::SetTransBuffers(int index, int wanted)
{
    return setBuffers(index, wanted, Transmit);
}

void NicConfiguratorMainWidget::applyTo(int index, bool jumbo, int receive, int transmit)
{
    bool changed = applyJumbo(index, jumbo);
    // The call stands before || on purpose: the other way round, an earlier change would skip the
    // buffer settings.
    changed = SetRevBuffers(index, receive) || changed;
    changed = SetTransBuffers(index, transmit) || changed;
    // Only this adapter, once, whatever else carries a similar name.
    if (changed && !m_adapters[index].instanceId.startsWith(QLatin1String("USB\\"), Qt::CaseInsensitive))
        tqos::restartAdapter(m_adapters[index].driverKey);
}

void NicConfiguratorMainWidget::OnAdapterChanged(int nIndex)
{
    m_selected = nIndex;
    showSelected();
}

void NicConfiguratorMainWidget::OnApplyBtnClicked()
{
    // Copied before anything is written, because the setters refresh the controls when they reach
    // the selected adapter; the rest of a batch would otherwise get that adapter's values instead
    // of the user's.
    const bool jumbo = m_jumbo->isChecked();
    const int receive = m_receive->value();
    const int transmit = m_transmit->value();
    if (!m_batch->isChecked()) {
        if (m_selected >= 0 && m_selected < m_adapters.size())
            applyTo(m_selected, jumbo, receive, transmit);
    } else {
        for (int i = 0; i < m_adapters.size(); ++i)
            applyTo(i, jumbo, receive, transmit);
    }
    // What the adapter took, not what was asked: a refused change shows the old value.
    showSelected();
}

void NicConfiguratorMainWidget::OnBtnDeviceManager()
{
    // The device property sheet has no counterpart here; the button does nothing, as
    // where the property sheet's library is missing.
}

// Opens the connection editor of NetworkManager for the active connection on the selected
// interface. Without a selection, a successful nmcli run or a matching connection it does nothing.
void NicConfiguratorMainWidget::OnBtnIPSet()
{
    if (m_selected < 0 || m_selected >= m_adapters.size())
        return;
    const QString device = m_adapters[m_selected].netCfgInstanceId;
    const tqos::RunResult connections = tqos::runProgram(QStringLiteral("nmcli"),
        {QStringLiteral("-t"), QStringLiteral("-f"), QStringLiteral("UUID,DEVICE"), QStringLiteral("connection"),
            QStringLiteral("show"), QStringLiteral("--active")});
    if (!connections.ok())
        return;
    for (const QString& line : QString::fromUtf8(connections.out).split(QLatin1Char('\n'))) {
        // A terse line reads UUID:DEVICE, for example bbbb-2222:eth1. A UUID has no colon, so the
        // first one separates the two, and a line without one, such as the empty last line, is
        // passed over.
        const int colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0 && line.mid(colon + 1).trimmed() == device) {
            tqos::startDetached(QStringLiteral("nm-connection-editor"), {QStringLiteral("--edit"), line.left(colon)});
            return;
        }
    }
}

// The index is the button's place in the list given to cAddCustomButtons: 0 is Apply, and whatever
// else arrives closes the window.
void NicConfiguratorMainWidget::OnButtonClicked(int nIndex)
{
    if (nIndex == 0)
        OnApplyBtnClicked();
    else
        OnCloseBtnClicked();
}

void NicConfiguratorMainWidget::OnCloseBtnClicked()
{
    // Ends the program at once; nothing is saved.
    hide();
    QCoreApplication::exit(0);
}

void NicConfiguratorMainWidget::customEvent(QEvent* event)
{
    ToolAppShell::handleCustomEvent(event);
}

void NicConfiguratorMainWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    ZYQCustomMainWindow::changeEvent(event);
}

// Sets every translated text again, and the width with it. It serves both as the last step of the
// constructor and on a language change, so it tolerates controls that are still null.
void NicConfiguratorMainWidget::retranslateUi()
{
    for (int i = 0; i < m_titles.size(); ++i) {
        m_titles[i]->setText(tr(kRows[i].title));
        if (kRows[i].tooltip)
            m_infos[i]->setToolTip(tr(kRows[i].tooltip));
    }
    if (m_jumbo)
        m_jumbo->setText(tr("Enable"));
    if (m_properties)
        m_properties->setText(tr("Open"));
    if (m_ipSettings)
        m_ipSettings->setText(tr("Open"));
    if (ZYQCustomTitleBar* bar = cTitleBar())
        bar->cSetTitleText(QStringLiteral("%1 %2").arg(tr("NIC Configurator"), YVSInterface::curExeVersion()));
    setWindowTitle(tr("NIC Configurator"));
    if (cButtonCount() > 0)
        cResetCustomButtonNames({tr("Apply"), tr("Cancel")});
    // Only the width is fixed; the height stays as the constructor's resize set it.
    setFixedWidth(ZYQCustom::language() == ZYQCustom::English ? 460 : 376);
}
