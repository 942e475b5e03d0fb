/*
 * Shows a camera's events in its own window and routes the SDK's callbacks there by camera id. A
 * callback checks the camera registry, finds the window in the shared map and has it format a
 * line, which goes into the table view's queue. The log check box sets an atomic flag that the
 * event thread reads, and also drives the view's flush timer; the auto-save box and the path field
 * steer the view's file. Where both locks are needed, the map lock is taken before the view's own
 * lock.
 */
#include "YVSEventLogWidget.h"

#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "YVCameraControl.h"
#include "YVSEventLogTableView.h"
#include "YVSInterface.h"
#include "ZYQCustom.h"
#include "ZYQCustomCheckBox.h"
#include "ZYQCustomFolderSelectWidget.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomMessageBox.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomTitleBar.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMap>
#include <QVBoxLayout>

#include <mutex>

namespace {

// The window map. The SDK's thread holds the lock for its lookup and append,
// so a window leaves the map before anyone deletes it.
std::mutex g_mapLock;
QMap<int, YVSEventLogWidget*> g_windows;

// Callers ask this before they take the map lock, so the registry lookup does not run under it. A
// missing task manager counts as not registered.
bool isRegistered(int nCameraId)
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    return pRegistry && pRegistry->FindSharedCameraTask(nCameraId);
}

QString defaultSavePath(int nCameraId)
{
    return YVSInterface::userDataPath() + QStringLiteral("/EventLog_%1.txt").arg(nCameraId);
}

void styleLabel(ZYQCustomLabel* pLabel)
{
    pLabel->cSetFontColor(ZYQCustom::fontColor(2), 0);
    pLabel->cSetFontSize(14, 0);
    pLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace

// An existing window is returned whatever the parent, so a null parent makes this a plain lookup.
// The lock is free while a new window is built and is taken again just for the insert, so event
// callbacks do not wait for widget construction.
YVSEventLogWidget* YVSEventLogWidget::getInstance(int nCameraId, QWidget* parent)
{
    if (!isRegistered(nCameraId))
        return nullptr;
    {
        std::lock_guard<std::mutex> locker(g_mapLock);
        if (YVSEventLogWidget* pWidget = g_windows.value(nCameraId))
            return pWidget;
    }
    if (!parent)
        return nullptr;
    auto* pWidget = new YVSEventLogWidget(nCameraId, parent);
    std::lock_guard<std::mutex> locker(g_mapLock);
    g_windows.insert(nCameraId, pWidget);
    return pWidget;
}

// The window is deleted only after the lock is released, because its destructor takes the same
// non-recursive mutex and would deadlock. An unknown id yields null, and deleting null does
// nothing.
void YVSEventLogWidget::removeInstance(int nCameraId)
{
    YVSEventLogWidget* pWidget = nullptr;
    {
        std::lock_guard<std::mutex> locker(g_mapLock);
        pWidget = g_windows.take(nCameraId);
    }
    // Out of the map under the lock: no event thread can still be inside it.
    delete pWidget;
}

// Copies the window pointers under the lock and does the showing and moving without it, so that
// window work does not hold up event callbacks.
void YVSEventLogWidget::showWindow(int nCameraId)
{
    if (!isRegistered(nCameraId))
        return;
    YVSEventLogWidget* pWidget = nullptr;
    QList<YVSEventLogWidget*> others;
    {
        std::lock_guard<std::mutex> locker(g_mapLock);
        pWidget = g_windows.value(nCameraId);
        others = g_windows.values();
    }
    if (!pWidget)
        return;
    pWidget->show();
    QPoint pos = pWidget->pos();
    auto taken = [&](const QPoint& point) {
        for (YVSEventLogWidget* pOther : others) {
            if (pOther != pWidget && pOther->pos() == point)
                return true;
        }
        return false;
    };
    // Steps diagonally until no other window in the map, shown or hidden, has the same position.
    // With others at (100, 100) and (120, 120), a window starting at (100, 100) ends at (140,
    // 140).
    while (taken(pos))
        pos += QPoint(20, 20);
    pWidget->move(pos);
}

// Sets the title twice, once as the widget's window title and once as the text of the kit's own
// title bar; both must stay the same.
void YVSEventLogWidget::updateTitle(YVSEventLogWidget* pWidget, const QString& strName)
{
    if (!pWidget)
        return;
    const QString strTitle = tr("Event Monitor") + QStringLiteral("--") + strName;
    pWidget->setWindowTitle(strTitle);
    pWidget->cTitleBar()->cSetTitleText(strTitle);
}

void YVSEventLogWidget::installEventHandler(bool bInstall)
{
    QCameraTask::SetEventLogHandler(bInstall ? &YVSEventLogWidget::onCameraEvent : nullptr);
}

// Runs on the SDK's thread. The map lock is held until the line is queued, which keeps the window
// alive: removeInstance and the destructor need the same lock before the window can go.
void YVSEventLogWidget::onCameraEvent(int nCameraId, YV_EVENT_INFO* pEventInfo)
{
    if (!isRegistered(nCameraId))
        return;
    std::lock_guard<std::mutex> locker(g_mapLock);
    if (YVSEventLogWidget* pWidget = g_windows.value(nCameraId))
        pWidget->addEventLog(pEventInfo);
}

YVSEventLogWidget::YVSEventLogWidget(int nCameraId, QWidget* parent)
    : ZYQCustomMainWindow(parent)
    , m_nCameraId(nCameraId)
{
    m_pChannelLabel = new ZYQCustomLabel(this);
    m_pLogBox = new ZYQCustomCheckBox(this);
    m_pClearButton = new ZYQCustomPushButton(this);
    m_pView = new YVSEventLogTableView(this);
    m_pView->setFixedHeight(398);
    m_pPathLabel = new ZYQCustomLabel(this);
    m_pPathLabel->setFixedWidth(130);
    m_pPathField = new ZYQCustomFolderSelectWidget(QString(), this);
    m_pPathField->setFixedSize(276, 32);
    m_pAutoSaveLabel = new ZYQCustomLabel(this);
    m_pAutoSaveBox = new ZYQCustomCheckBox(this);
    // Needs the labels and the clear button to exist already, since it writes their texts.
    retranslateUi();

    for (ZYQCustomLabel* pLabel : {m_pChannelLabel, m_pPathLabel, m_pAutoSaveLabel})
        styleLabel(pLabel);
    // "#666666" was chosen for a light button; on the kit's dark button, its hover and
    // its pressed blue it is moved until it reads.
    m_pClearButton->cSetFontColor(ZYQCustom::readableOn(QColor(QStringLiteral("#666666")),
                                      {QColor(QStringLiteral("#3a3a3e")), QColor(QStringLiteral("#45454a")),
                                          QColor(QStringLiteral("#0b5cd6"))})
                                      .name(),
        0);
    m_pClearButton->cSetFontSize(14, 0);
    m_pClearButton->setFixedHeight(26); // the width follows the caption (retranslateUi)

    m_pAutoSaveBox->setEnabled(false);
    const QString strPath = defaultSavePath(nCameraId);
    m_pPathField->setText(strPath);
    // Auto-save is still off here, so this only records the path; the file is not opened or
    // created until the box is ticked.
    m_pView->setSaveFile(strPath);
    m_pAutoSaveBox->setEnabled(true);

    auto* pCentral = new QWidget;
    auto* pLayout = new QVBoxLayout(pCentral);
    pLayout->setContentsMargins(16, 16, 16, 10);
    pLayout->setSpacing(0);
    auto* pTop = new QHBoxLayout;
    pTop->addWidget(m_pLogBox);
    pTop->addSpacing(10);
    pTop->addWidget(m_pChannelLabel);
    pTop->addStretch();
    pTop->addWidget(m_pClearButton);
    pLayout->addLayout(pTop);
    pLayout->addSpacing(21);
    pLayout->addWidget(m_pView, 1);
    pLayout->addSpacing(10);
    auto* pBottom = new QHBoxLayout;
    pBottom->addWidget(m_pPathLabel);
    pBottom->addSpacing(10);
    pBottom->addWidget(m_pPathField);
    pBottom->addStretch();
    pBottom->addWidget(m_pAutoSaveLabel);
    pBottom->addSpacing(10);
    pBottom->addWidget(m_pAutoSaveBox);
    pLayout->addLayout(pBottom);
    pLayout->addStretch();
    cSetCentralWidget(pCentral);
    cSetEnableButtonBar(false);
    cSetStrechEdges(0);

    // Connected after the initial values are set, so the set-up above does not run the slots.
    connect(m_pPathField, &ZYQCustomFolderSelectWidget::cSigSearchClicked, this, &YVSEventLogWidget::on_changeFile);
    connect(m_pAutoSaveBox, &QCheckBox::stateChanged, this, &YVSEventLogWidget::on_autoSaveStateChg);
    connect(m_pLogBox, &QCheckBox::stateChanged, this, &YVSEventLogWidget::on_logStateChg);
    connect(m_pClearButton, &QPushButton::clicked, this, &YVSEventLogWidget::on_clearLogClicked);

    cEnableDefualtShadow();
    setFixedSize(854, 550);
    cSetWindowLever(1);
    cTitleBar()->cSetTitleControls(4);
}

// The lock ends with this body, before the base class deletes the child widgets. By then no
// callback can find the window, so none can reach a view that is being destroyed.
YVSEventLogWidget::~YVSEventLogWidget()
{
    std::lock_guard<std::mutex> locker(g_mapLock);
    // A window deleted with its parent leaves the map here.
    auto it = g_windows.find(m_nCameraId);
    // After removeInstance the entry is already gone. The comparison with this keeps a window from
    // erasing an entry that belongs to another one with the same id.
    if (it != g_windows.end() && it.value() == this)
        g_windows.erase(it);
}

// The name's length is limited to the size of its field, so a name that fills it without a
// terminating zero is not read past its end. The time stamp's low half is passed before its high
// half.
QString YVSEventLogWidget::eventLine(const YV_EVENT_INFO& stEvent)
{
    const QString strName
        = QString::fromUtf8(stEvent.EventName, int(qstrnlen(stEvent.EventName, sizeof stEvent.EventName)));
    return QStringLiteral("%1[ID:%2] ChannelID:%3 Timestamp:%4")
        .arg(strName, YVSInterface::toHexadecimalString(stEvent.nEventID, 0, 4))
        .arg(stEvent.nStreamChannel)
        .arg(YVSInterface::toHexadecimalString(stEvent.nTimestampLow, stEvent.nTimestampHigh, -1));
}

void YVSEventLogWidget::addEventLog(const YV_EVENT_INFO* pEventInfo)
{
    // The flag is atomic because the GUI thread changes it while the SDK's thread reads it here.
    // With logging off the event is dropped, so it reaches neither the table nor the file.
    if (!m_pView || !pEventInfo || m_nLogState.load() == 0)
        return;
    m_pView->appendLog(eventLine(*pEventInfo));
}

void YVSEventLogWidget::on_logStateChg(int nState)
{
    Q_UNUSED(nState)
    auto* pBox = qobject_cast<ZYQCustomCheckBox*>(sender());
    // sender() is null when the slot is called directly and not by a signal, so such a call
    // changes nothing.
    if (!pBox)
        return;
    if (pBox == m_pLogBox) {
        // Only the logging bit is touched: ticking turns 0 into 4, unticking turns 4 back into 0.
        // The flag changes before the timer, so when logging stops new events are refused before
        // the last flush.
        if (pBox->isChecked())
            m_nLogState.fetch_or(kLogOn);
        else
            m_nLogState.fetch_and(~kLogOn);
    }
    m_pView->setLogEnabled(m_nLogState.load() != 0);
}

void YVSEventLogWidget::on_autoSaveStateChg(int nState)
{
    Q_UNUSED(nState)
    m_pView->setAutoSave(m_pAutoSaveBox->isChecked());
    // The path field is locked while auto-save is on, so the target cannot be changed there during
    // writing.
    m_pPathField->setEnabled(!m_pAutoSaveBox->isChecked());
}

void YVSEventLogWidget::on_changeFile()
{
    const QString strPath = ZYQCustom::getSaveFileName(this, tr("Select File"), QString(),
        QStringLiteral("EventLog_%1.txt").arg(m_nCameraId), tr("File") + QStringLiteral("(*.txt)"),
        QStringLiteral("txt"), QStringList(), nullptr, QFileDialog::Options());
    // An empty path means no file was chosen; the current path and file stay in use.
    if (strPath.isEmpty())
        return;
    m_pPathField->setText(strPath);
    m_pView->setSaveFile(strPath);
    m_pAutoSaveBox->setEnabled(true);
}

void YVSEventLogWidget::on_clearLogClicked()
{
    // Empties the table only after a confirming answer; lines already saved to the file remain
    // there.
    if (ZYQCustomMessageBox::ask(this, tr("Clear the log?"), tr("Prompt"), 3, QString(), false) == 1)
        m_pView->clearLog();
}

void YVSEventLogWidget::retranslateUi()
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    std::shared_ptr<QCameraBasicTask> pEntry = pRegistry ? pRegistry->FindSharedCameraTask(m_nCameraId) : nullptr;
    // Without a registry entry there is no camera name, and all the texts stay as they are.
    if (!pEntry)
        return;
    updateTitle(this, pEntry->GetCameraName());
    m_pChannelLabel->setText(tr("Messaging Channel Event"));
    m_pClearButton->setText(tr("Clear Log"));
    // 90 px held the caption in the original's font; wider when this font needs it. The
    // theme's button has 12 px of padding and a 1 px border on each side.
    QFont font = m_pClearButton->font();
    font.setPixelSize(14);
    // A 60 px caption needs 60 + 26 + 2 = 88 and keeps the 90 px minimum; an 80 px caption needs
    // 108 and widens the button.
    const int nNeeded = QFontMetrics(font).horizontalAdvance(m_pClearButton->text()) + 2 * (12 + 1) + 2;
    m_pClearButton->setFixedSize(qMax(90, nNeeded), 26);
    m_pAutoSaveLabel->setText(tr("Auto Save"));
    m_pPathLabel->setText(tr("Save Path"));
}

void YVSEventLogWidget::changeEvent(QEvent* event)
{
    // The model is not a widget and gets no change event of its own, so its column titles are
    // refreshed from here.
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
        m_pView->logModel()->retranslateHeader();
    }
    ZYQCustomMainWindow::changeEvent(event);
}
