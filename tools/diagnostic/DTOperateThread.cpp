/*
 * Runs check or repair passes on a worker thread and keeps one result object per item. The items
 * still to do form a bit mask: a pass walks a fixed order, skips items whose bit is off and clears
 * a bit once its item is done, so a paused pass can resume from what is left. The GUI side and the
 * worker share the mask, the stop flag and the delay under m_mutex, and m_wake cuts waits short.
 * Results and warnings travel back as signals; execOperate wraps the same pass in a blocking call
 * that hands the result objects over to its caller.
 */
#include "DTOperateThread.h"

#include "CEnvDetectInfo.h"
#include "CSDKPathDetectInfo.h"
#include "DTCheckItems.h"
#include "DTDetectRoutines.h"
#include "StructOperateParam.h"

#include <CJumboPacketDetectInfo.h>
#include <CNetworkSpeedDetectInfo.h>
#include <CSystemDetectInfo.h>
#include <CUSBControllerDriverInfo.h>
#include <CUsbBasicDetectInfo.h>
#include <HostDetector.h>
#include <ZYQCustomLoadingDialog.h>
#include <ZYQCustomMessageBox.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutexLocker>
#include <QPointer>

namespace {

// Waited before each item and once more after the last, so a started pass over three items spends
// about 2 seconds waiting.
const int kPassDelayMs = 500;
const int kDriverPollMs = 1000;
std::atomic<int> g_driverWaitLimit{600000};
// A counter, not a flag: execOperate processes events while it waits, so a second call can begin
// inside the first.
int g_blockingPasses = 0; // GUI thread

// The class chosen here must match the static_casts in detectOne and repairOne. Items with no
// class of their own, such as the firewall and the two camera drivers, get a plain CDetectInfo.
CDetectInfo* newInfo(int nItem)
{
    CDetectInfo* info = nullptr;
    switch (nItem) {
    case ItemSDKFilePath: info = new CSDKPathDetectInfo; break;
    case ItemSDKEnv: info = new CEnvDetectInfo; break;
    case ItemUSBControllerDriver: info = new CUSBControllerDriverInfo; break;
    case ItemLineRate: info = new CNetworkSpeedDetectInfo; break;
    case ItemJumboFrame: info = new CJumboPacketDetectInfo; break;
    case ItemUSBController: info = new CUsbBasicDetectInfo; break;
    case ItemSystemInfo: info = new CSystemDetectInfo; break;
    default: info = new CDetectInfo; break;
    }
    info->checkItem = nItem;
    return info;
}

// Keeps the calling thread's events flowing while the worker finishes; the 10 ms wait stops the
// loop from spinning when no events are pending. Slots can run in here, so callers must expect
// re-entry.
void processEventsWhile(QThread* thread)
{
    while (thread->isRunning()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        thread->wait(10);
    }
}

} // namespace

// Only a detecting parameter owns its result objects; for a repair they are borrowed and stay with
// whoever supplied them.
StructOperateParam::~StructOperateParam()
{
    if (!bIsDetecting)
        return;
    // The USB tree is released through its own function, and before the info that holds the only
    // pointer to it here is deleted. A missing entry yields null and is skipped.
    if (auto* tree = dynamic_cast<CUsbBasicDetectInfo*>(mapDetectInfo.value(ItemUSBController)))
        releaseUsbRootItem(tree->rootItem);
    qDeleteAll(mapDetectInfo);
}

// The USB controller driver comes before the USB controller because its check also builds the tree
// the latter needs.
const int DTOperateThread::kDetectionOrder[10] = {ItemSDKFilePath, ItemSDKEnv, ItemGigEDriver, ItemU3VDriver,
    ItemUSBControllerDriver, ItemUSBController, ItemFirewall, ItemJumboFrame, ItemLineRate, ItemSystemInfo};
// Bits outside this list are passed over by a repair pass and stay set.
const int DTOperateThread::kRepairOrder[5] = {ItemSDKFilePath, ItemSDKEnv, ItemGigEDriver, ItemU3VDriver, ItemJumboFrame};

DTOperateThread::DTOperateThread(QObject* parent)
    : QThread(parent)
{
    // Needed for the result pointers to cross from the worker to the GUI thread in queued signals.
    qRegisterMetaType<CDetectInfo*>("CDetectInfo*");
    // The signal is emitted on the worker while this object belongs to the thread that created it,
    // so the box opens there and the worker does not wait for it.
    connect(this, &DTOperateThread::sigWarning, this, &DTOperateThread::showWarning);
}

DTOperateThread::~DTOperateThread()
{
    if (isRunning()) {
        abortOperate();
        wait();
    }
    // The lookup inserts a null entry when the item was never run; filling it lets the release
    // below work without a special case, even after execOperate has emptied the map.
    CDetectInfo*& usb = m_mapDetectInfo[ItemUSBController];
    if (!usb)
        usb = newInfo(ItemUSBController);
    auto* tree = static_cast<CUsbBasicDetectInfo*>(usb);
    releaseUsbRootItem(tree->rootItem);
    tree->rootItem = nullptr;
    qDeleteAll(m_mapDetectInfo);
}

void DTOperateThread::setDriverWaitLimit(int ms)
{
    g_driverWaitLimit = ms;
}

int DTOperateThread::driverWaitLimit()
{
    return g_driverWaitLimit;
}

// Ends a running pass first, then starts the new one. m_bRestarting keeps the old pass from
// emitting sigEndOperate, so listeners do not take the restart for an end.
void DTOperateThread::startPass(bool detecting, int nItems)
{
    if (isRunning()) {
        m_bRestarting = true;
        {
            // The lock must be gone before the wait below: the worker needs m_mutex to see the
            // stop flag, and would otherwise never finish.
            QMutexLocker lock(&m_mutex);
            m_bStop = true;
            m_wake.wakeAll();
        }
        quit();
        processEventsWhile(this);
        wait();
        m_bRestarting = false;
    }
    {
        QMutexLocker lock(&m_mutex);
        m_nDelay = kPassDelayMs;
        (detecting ? m_nDetectItems : m_nRepairItems) = nItems;
        m_bIsDetecting = detecting;
        m_bStop = false;
        if (!detecting)
            m_mapRepairFailures.clear();
    }
    start(QThread::InheritPriority);
}

void DTOperateThread::startDetect(int nItems)
{
    startPass(true, nItems);
}

void DTOperateThread::startRepair(int nItems)
{
    startPass(false, nItems);
}

// Returns without waiting: an item under way runs on until it next looks at the stop flag. The
// remaining bits are kept, so the pass can be continued.
void DTOperateThread::pauseOperate()
{
    QMutexLocker lock(&m_mutex);
    m_nDelay = kPassDelayMs;
    m_bStop = true;
    m_wake.wakeAll();
    lock.unlock();
    quit();
}

bool DTOperateThread::pauseOperateAndWait()
{
    pauseOperate();
    processEventsWhile(this);
    return wait();
}

// Starts a new pass over the bits left. If three items were asked for and one was finished before
// the pause, the other two run, including one that was interrupted.
void DTOperateThread::continueDetect()
{
    startDetect(detectItems());
}

void DTOperateThread::continueRepair()
{
    startRepair(repairItems());
}

void DTOperateThread::stopDetect()
{
    pauseOperate();
    QMutexLocker lock(&m_mutex);
    m_nDetectItems = 0;
}

// Waits for the worker before dropping the remaining items, so slots that run during the wait
// still see what was left undone.
void DTOperateThread::stopRepair()
{
    pauseOperateAndWait();
    QMutexLocker lock(&m_mutex);
    m_nRepairItems = 0;
}

// Like a pause, but without delay and with the detection items dropped. It does not wait; the
// destructor does that itself.
void DTOperateThread::abortOperate()
{
    QMutexLocker lock(&m_mutex);
    m_nDelay = 0;
    m_nDetectItems = 0;
    m_bStop = true;
    m_wake.wakeAll();
    lock.unlock();
    quit();
}

// True when no bits are left, which is also the case after stopDetect or before anything was
// requested.
bool DTOperateThread::isDetectDone()
{
    return detectItems() == 0;
}

bool DTOperateThread::isRepairDone()
{
    return repairItems() == 0;
}

int DTOperateThread::detectItems()
{
    QMutexLocker lock(&m_mutex);
    return m_nDetectItems;
}

int DTOperateThread::repairItems()
{
    QMutexLocker lock(&m_mutex);
    return m_nRepairItems;
}

// Created on first use and owned by this object across passes, so a repair works on what the
// detection found. The map has no lock: do not call this from the GUI thread while a pass runs.
CDetectInfo* DTOperateThread::detectInfo(int nItem)
{
    CDetectInfo*& info = m_mapDetectInfo[nItem];
    if (!info)
        info = newInfo(nItem);
    return info;
}

// Drops an item from the current kind of pass. The pass reads the mask again before each item, so
// one not yet begun is skipped.
void DTOperateThread::clearItem(int nItem)
{
    QMutexLocker lock(&m_mutex);
    (m_bIsDetecting ? m_nDetectItems : m_nRepairItems) &= ~nItem;
}

QMap<int, QString> DTOperateThread::repairFailures()
{
    QMutexLocker lock(&m_mutex);
    return m_mapRepairFailures;
}

void DTOperateThread::removeBit(int nItem)
{
    QMutexLocker lock(&m_mutex);
    (m_bIsDetecting ? m_nDetectItems : m_nRepairItems) &= ~nItem;
}

bool DTOperateThread::stopRequested()
{
    QMutexLocker lock(&m_mutex);
    return m_bStop;
}

// Waits the delay (a stop request ends the wait early); false when the pass is to end.
bool DTOperateThread::gate()
{
    QMutexLocker lock(&m_mutex);
    // Fixed once before the loop, so an early wake-up does not lengthen the delay. A delay of 0
    // has expired at once, leaving only the stop check.
    QDeadlineTimer deadline(m_nDelay);
    while (!m_bStop && !deadline.hasExpired())
        m_wake.wait(&m_mutex, deadline);
    return !m_bStop;
}

void DTOperateThread::finishGate()
{
    gate();
}

void DTOperateThread::showWarning(const QString& strInfo)
{
    // One box at a time, in order: a warning that comes while one is open waits for it,
    // rather than opening a second box over the first.
    m_pendingWarnings << strInfo;
    if (m_bShowingWarning)
        return;
    m_bShowingWarning = true;
    QPointer<DTOperateThread> self(this); // a box's loop may see this object go
    // The box runs its own event loop, in which another warning can call this method again; that
    // call only appends and returns, and this loop then shows it.
    while (self && !m_pendingWarnings.isEmpty())
        ZYQCustomMessageBox::warning(qobject_cast<QWidget*>(parent()), m_pendingWarnings.takeFirst(), tr("Promt"), 1);
    if (self)
        m_bShowingWarning = false;
}

void DTOperateThread::run()
{
    const bool detecting = m_bIsDetecting;
    emit sigStartOperate(detecting);
    if (detecting)
        detectPass();
    else
        repairPass();
    // Also sent after a pause or stop, so a receiver has to ask isDetectDone or isRepairDone
    // whether the pass was completed.
    if (!m_bRestarting)
        emit sigEndOperate(detecting);
}

// Fills in the info for one item. Calls on the shared detector are made under dtDetectorLock,
// since other threads may use it too.
void DTOperateThread::detectOne(int nItem, CDetectInfo* info, bool* usbTreeBuilt)
{
    HostDetector& detector = dtDetector();
    switch (nItem) {
    case ItemSDKFilePath: detectSdkFiles(static_cast<CSDKPathDetectInfo*>(info)); break;
    case ItemSDKEnv: detectSdkEnv(static_cast<CEnvDetectInfo*>(info)); break;
    case ItemGigEDriver: {
        QMutexLocker lock(&dtDetectorLock());
        info->status = detector.isGevFilterDriverInstalled();
        break;
    }
    case ItemU3VDriver: {
        QMutexLocker lock(&dtDetectorLock());
        info->status = detector.isUsb3DriverInstalled();
        break;
    }
    case ItemUSBControllerDriver: {
        // One read serves two items: the driver info and the USB tree, whose info is created here
        // even if that item was not requested. The old tree is released and its pointer cleared
        // first, so no stale pointer remains.
        auto* tree = static_cast<CUsbBasicDetectInfo*>(detectInfo(ItemUSBController));
        releaseUsbRootItem(tree->rootItem);
        tree->rootItem = nullptr;
        void* root = nullptr;
        QMutexLocker lock(&dtDetectorLock());
        detector.readUsbControllerDriverInfo(static_cast<CUSBControllerDriverInfo*>(info), &root);
        tree->rootItem = root;
        tree->status = root != nullptr;
        *usbTreeBuilt = true;
        break;
    }
    case ItemUSBController: {
        // The tree was already read in this pass by the controller driver item. When only this
        // item is requested the flag is false and the tree is built below.
        if (*usbTreeBuilt)
            break;
        auto* tree = static_cast<CUsbBasicDetectInfo*>(info);
        releaseUsbRootItem(tree->rootItem);
        tree->rootItem = nullptr;
        QMutexLocker lock(&dtDetectorLock());
        detector.createUsbRootItem(tree);
        break;
    }
    case ItemFirewall: {
        QMutexLocker lock(&dtDetectorLock());
        detector.detectFirewall(info);
        break;
    }
    case ItemJumboFrame: detectJumboFrame(static_cast<CJumboPacketDetectInfo*>(info)); break;
    case ItemLineRate: {
        QMutexLocker lock(&dtDetectorLock());
        detector.detectNetworkSpeed(static_cast<CNetworkSpeedDetectInfo*>(info));
        break;
    }
    case ItemSystemInfo: {
        QMutexLocker lock(&dtDetectorLock());
        detector.detectSystemInfo(static_cast<CSystemDetectInfo*>(info));
        break;
    }
    default: break;
    }
}

void DTOperateThread::detectPass()
{
    // Local to the pass, so a tree from an earlier pass is never taken for a fresh one.
    bool usbTreeBuilt = false;
    for (int nItem : kDetectionOrder) {
        if (!(detectItems() & nItem))
            continue;
        if (!gate())
            return;
        CDetectInfo* info = detectInfo(nItem);
        emit sigStartDetectItem(info);
        detectOne(nItem, info, &usbTreeBuilt);
        if (stopRequested())
            return; // the bit stays: continueDetect runs the item again
        emit sigEndDetectItem(info);
        removeBit(nItem);
    }
    finishGate();
}

// Starts the installation script, then polls until the driver is found, the limit has passed or a
// stop is requested.
QString DTOperateThread::repairDriver(int nItem, CDetectInfo* info)
{
    const DTPrivileged::ScriptRun run = nItem == ItemGigEDriver ? installGigEDriver() : installU3VDriver();
    if (info->status)
        return QString();
    if (run != DTPrivileged::ScriptRun::Ran) {
        // Nothing was started, so nothing is waited for: say why at once.
        const QString script = QDir::toNativeSeparators(nItem == ItemGigEDriver ? gigeDriverScript() : u3vDriverScript());
        QString why;
        if (run == DTPrivileged::ScriptRun::NoHelper)
            why = tr("The driver installation could not be started: the privileged helper is not available.");
        else if (run == DTPrivileged::ScriptRun::Dismissed)
            why = tr("The driver was not installed: the administrator's authorization was dismissed.");
        else if (run == DTPrivileged::ScriptRun::NotAuthorised)
            why = tr("The driver was not installed: the administrator's authorization was refused.");
        else if (!QFileInfo::exists(script))
            why = tr("The driver installation script %1 was not found.").arg(script);
        else
            why = tr("The driver installation script %1 was not run: it and its folders must belong to "
                     "root and be writable by root only.")
                      .arg(script);
        emit sigWarning(why);
        return why;
    }
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        {
            // Held for the probe alone, so the detector is free for others during the wait.
            QMutexLocker lock(&dtDetectorLock());
            info->status = nItem == ItemGigEDriver ? dtDetector().isGevFilterDriverInstalled()
                                                   : dtDetector().isUsb3DriverInstalled();
        }
        if (info->status)
            return QString();
        // Checked after the probe, so the driver is looked for at least once even with a limit of
        // 0.
        if (timer.elapsed() >= driverWaitLimit())
            break;
        QMutexLocker lock(&m_mutex);
        const qint64 left = driverWaitLimit() - timer.elapsed();
        // The flag is tested under the mutex that guards setting it, so a stop cannot slip in
        // unnoticed before the wait. The last wait is shortened to fit: at 599500 ms of 600000 it
        // lasts 500 ms, not 1000.
        if (!m_bStop && left > 0)
            m_wake.wait(&m_mutex, ulong(qMin<qint64>(kDriverPollMs, left)));
        if (m_bStop)
            return tr("The driver installation was stopped before the driver was there.");
    }
    const QString why = tr("Installation of the driver has time out.");
    emit sigWarning(why);
    return why;
}

QString DTOperateThread::repairOne(int nItem, CDetectInfo* info)
{
    switch (nItem) {
    case ItemSDKFilePath: removeSdkFiles(static_cast<CSDKPathDetectInfo*>(info)); break;
    case ItemSDKEnv: {
        auto* env = static_cast<CEnvDetectInfo*>(info);
        const QString why = repairSdkEnv(env);
        // Read again even when writing failed, so the info shows the environment as it now is.
        detectSdkEnv(env);
        if (!why.isEmpty()) {
            const QString text = tr("The environment variables could not be written: %1").arg(why);
            emit sigWarning(text);
            return text;
        }
        break;
    }
    case ItemGigEDriver:
    case ItemU3VDriver: return repairDriver(nItem, info);
    case ItemJumboFrame: repairJumboFrame(static_cast<CJumboPacketDetectInfo*>(info)); break;
    default: break;
    }
    // A repair that left the item as it was has not worked, whatever it reported.
    return info->status ? QString() : tr("The item is still not in order after its repair.");
}

// A failed item keeps its bit and the pass goes on to the next, so continueRepair tries it again.
// Unlike detection, the end signal is sent even for an item that a stop cut short.
void DTOperateThread::repairPass()
{
    for (int nItem : kRepairOrder) {
        if (!(repairItems() & nItem))
            continue;
        if (!gate())
            return;
        CDetectInfo* info = detectInfo(nItem);
        emit sigStartOptimizeItem(info);
        const QString why = repairOne(nItem, info);
        // An item a stop cut short stays to do; it has not failed.
        if (!why.isEmpty() && !stopRequested()) {
            QMutexLocker lock(&m_mutex);
            m_mapRepairFailures.insert(nItem, why);
        }
        emit sigEndOptimizeItem(info);
        if (why.isEmpty())
            removeBit(nItem);
    }
    finishGate();
}

bool DTOperateThread::isBlockingPassRunning()
{
    return g_blockingPasses > 0;
}

// Runs one pass to its end while the calling thread keeps processing events; for the GUI thread
// only, as it shows a dialog and changes an unguarded counter.
int DTOperateThread::execOperate(StructOperateParam& param)
{
    ++g_blockingPasses;
    QPointer<ZYQCustomLoadingDialog> loading;
    if (!param.strLoadingText.isEmpty()) {
        QWidget* owner = param.pParent ? param.pParent : QApplication::activeWindow();
        loading = new ZYQCustomLoadingDialog(owner);
        loading->setObjectName(QStringLiteral("DTLoadingDialog"));
        loading->SetLabelText(param.strLoadingText);
        loading->setWindowModality(Qt::ApplicationModal);
        loading->show();
        QCoreApplication::processEvents();
    }
    auto* thread = new DTOperateThread;
    // Set directly instead of through startPass, which would bring in the 500 ms delay. No lock is
    // needed because the worker has not started yet.
    thread->m_bIsDetecting = param.bIsDetecting;
    thread->m_bStop = false;
    thread->m_nDelay = 0;
    if (param.bIsDetecting) {
        thread->m_nDetectItems = param.nItems;
    } else {
        thread->m_nRepairItems = param.nItems;
        // The thread works on the caller's own objects, so the repaired status shows up in them
        // directly.
        thread->m_mapDetectInfo = param.mapDetectInfo;
    }
    thread->start(QThread::InheritPriority);
    processEventsWhile(thread);
    thread->wait();
    // Deliver the pass's queued warnings while the thread object still exists.
    QCoreApplication::processEvents();
    if (param.bIsDetecting)
        param.mapDetectInfo = thread->m_mapDetectInfo;
    // Must come before the delete: the destructor deletes whatever is in the map, and these
    // objects now belong to the parameter or its supplier.
    thread->m_mapDetectInfo.clear();
    delete thread;
    // Null if the dialog was destroyed with its owner while events were processed.
    if (loading) {
        loading->close();
        loading->deleteLater();
    }
    --g_blockingPasses;
    return 0;
}
