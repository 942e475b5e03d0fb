/*
 * Runs the page that starts a diagnosis or a repair, follows its progress and shows the outcome.
 * startDiagnose picks the items and the thread works through them; its signals reach the handlers
 * here, which advance counters, title and progress bar and pass records to the tree. Failed checks
 * that can be repaired collect in nOptimizeItems, which startOptimization gives back to the
 * thread. nState is what the page shows now and nTargetState what it shows when the run ends;
 * NoTargetState means the page has decided already. setState redraws the header from the state and
 * the tree's counts.
 */
#include "DTOneKeyWidget.h"

#include "DTInterProgressBar.h"
#include "DTOneKeyResultTree.h"
#include "DTOperateThread.h"

#include <CDetectInfo.h>
#include <YVSInterface.h>
#include <YVSLog.h>
#include <ZYQCustom.h>
#include <ZYQCustomLabel.h>
#include <ZYQCustomLineWidget.h>
#include <ZYQCustomMessageBox.h>
#include <ZYQCustomPushButton.h>
#include <ZYQCustomWidget.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QMovie>
#include <QVBoxLayout>

namespace {

// Pairs of category bit and the item bits it covers: 3 is 1 + 2, 44 is 4 + 8 + 32, and 3968 is 128
// + 256 + 512 + 1024 + 2048. That makes 2, 3 and 5 items, the numbers categoryItemCount returns,
// and the two must stay in step.
const int kCategoryMasks[][2] = {{1, 3}, {2, 44}, {4, 3968}};
const int kMaxPathBytes = 256;

int buttonWidth()
{
    return ZYQCustom::language() == ZYQCustom::Chinese ? 84 : 135;
}

void styleCount(ZYQCustomLabel* label, const char* colour)
{
    label->setFixedHeight(24);
    label->setAlignment(Qt::AlignCenter);
    label->cSetFontSize(12);
    label->cSetBackgroundColor(QStringLiteral("#F2F3F5"));
    label->cSetFontColor(colour);
}

// A label's size hint never falls below its minimum width, so the width the last
// pass fixed is let go (and the cached hint with it) before the hint is read.
void fitWidth(ZYQCustomLabel* label)
{
    const QString text = label->text();
    label->setMinimumWidth(0);
    label->setMaximumWidth(QWIDGETSIZE_MAX);
    label->clear();
    label->setText(text);
    label->setFixedWidth(label->sizeHint().width() + 10);
}

} // namespace

DTOneKeyWidget::DTOneKeyWidget(QWidget* parent)
    : QWidget(parent)
{
    dtInitResources();
    YVS_ASSERT(initUi() && initConnections() && initLayout(), return);
    setState(Diagnosing);
}

// The tree lets go of the record addresses first, then the thread is told to abort and waited for.
// The thread is a child of this page and is deleted after this body, and Qt does not allow a
// thread object to be destroyed while it still runs.
DTOneKeyWidget::~DTOneKeyWidget()
{
    m_pTree->resetResults();
    m_pThread->abortOperate();
    m_pThread->wait();
}

// Joins the item bits of the chosen categories: 5 takes categories 1 and 4 and gives 3 | 3968 =
// 3971. Bits that name no category add nothing.
int DTOneKeyWidget::categoryItems(int nCategories)
{
    int items = 0;
    for (const auto& c : kCategoryMasks) {
        if (nCategories & c[0])
            items |= c[1];
    }
    return items;
}

// Follows the tree's severities: 0 is normal, 1 serious, and any other value falls to the fatal
// label.
ZYQCustomLabel* DTOneKeyWidget::countLabel(int nSeverity) const
{
    return nSeverity == 0 ? m_pNormal : nSeverity == 1 ? m_pSerious : m_pFatal;
}

bool DTOneKeyWidget::initUi()
{
    m_pThread = new DTOperateThread(this);
    m_pIcon = new ZYQCustomLabel(this);
    m_pIcon->setFixedSize(68, 68);
    m_pIcon->setScaledContents(true);
    m_pTitle = new ZYQCustomLabel(this);
    m_pTitle->setObjectName(QStringLiteral("DTOneKeyTitle"));
    m_pTitle->setFixedHeight(26);
    m_pTitle->cSetFontColor(QStringLiteral("#4C4C4C"));
    m_pSubtitle = new ZYQCustomLabel(this);
    m_pSubtitle->setFixedHeight(20);
    m_pSubtitle->cSetFontSize(14);
    m_pSubtitle->cSetFontColor(QStringLiteral("#4C4C4C"));
    m_pNormal = new ZYQCustomLabel(this);
    m_pSerious = new ZYQCustomLabel(this);
    m_pFatal = new ZYQCustomLabel(this);
    // Darker than the classic palette, so that every count reads at 4.5:1 on the header.
    styleCount(m_pNormal, "#6B6B6B");
    styleCount(m_pSerious, "#8A6500");
    styleCount(m_pFatal, "#D71D1D");
    m_pProgress = new DTInterProgressBar(this);
    m_pProgress->setFixedHeight(20);
    m_pFirstBtn = new ZYQCustomPushButton(this, 1);
    m_pSecondBtn = new ZYQCustomPushButton(this, 1);
    m_pFirstBtn->setObjectName(QStringLiteral("DTFirstButton"));
    m_pSecondBtn->setObjectName(QStringLiteral("DTSecondButton"));
    const char* texts[] = {"#6B6B6B", "#333333", "#333333", "#cecece"};
    const char* backs[] = {"#F3F3F3", "#D0DF00", "#D0DF00", "#F9F9F9"};
    // The inner loop index is the button state number, so each colour array needs an entry for all
    // four states.
    for (ZYQCustomPushButton* b : {m_pFirstBtn, m_pSecondBtn}) {
        b->setFixedSize(buttonWidth(), 32);
        b->cSetFontSize(13);
        for (int s = 0; s < 4; ++s) {
            b->cSetFontColor(texts[s], s);
            b->cSetBackgroundColor(backs[s], s);
        }
        b->cSetBorderColor(QStringLiteral("#D0DF00"));
        b->cSetBorderWidth(1);
    }
    m_pExportBtn = new ZYQCustomPushButton(this, 0);
    m_pExportBtn->setObjectName(QStringLiteral("DTExportButton"));
    m_pExportBtn->setFixedSize(24, 24);
    m_pExportBtn->cSetBackgroundImage(QStringLiteral(":/DT/DiagnosticTool/ExportResult.png"), 0);
    m_pExportBtn->cSetBackgroundImage(QStringLiteral(":/DT/DiagnosticTool/ExportResult_sel.png"), 1);
    m_pExportBtn->cSetBackgroundImage(QStringLiteral(":/DT/DiagnosticTool/ExportResult_sel.png"), 2);
    m_pExportBtn->cSetBackgroundImage(QStringLiteral(":/DT/DiagnosticTool/ExportResult_dis.png"), 3);
    m_pLine = new ZYQCustomLineWidget(ZYQCustomLineWidget::SolidLine, this);
    m_pLine->setFixedHeight(1);
    m_pLine->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pLine->cSetBackgroundColor(QStringLiteral("#C8C4C1"));
    m_pTree = new DTOneKeyResultTree(this);
    m_pMovie = new QMovie(QStringLiteral(":/DT/DiagnosticTool/Detecting.gif"), QByteArray(), this);
    // The speed is a percentage, so the animation plays at three times its own pace.
    m_pMovie->setSpeed(300);
    return true;
}

// Collects every connect result, so one failed connection makes the whole setup count as failed.
// It needs the thread, the tree and the buttons that initUi creates, which is why the constructor
// calls it second.
bool DTOneKeyWidget::initConnections()
{
    bool ok = true;
    ok &= bool(connect(m_pFirstBtn, &QPushButton::clicked, this, &DTOneKeyWidget::onFirstBtnClicked));
    ok &= bool(connect(m_pSecondBtn, &QPushButton::clicked, this, &DTOneKeyWidget::onSecondBtnClicked));
    ok &= bool(connect(m_pThread, &DTOperateThread::sigStartOperate, this, &DTOneKeyWidget::onStartOperate));
    ok &= bool(connect(m_pThread, &DTOperateThread::sigEndOperate, this, &DTOneKeyWidget::onEndOperate));
    ok &= bool(connect(m_pThread, &DTOperateThread::sigStartDetectItem, this, &DTOneKeyWidget::onStartDetectItem));
    ok &= bool(connect(m_pThread, &DTOperateThread::sigEndDetectItem, this, &DTOneKeyWidget::onEndDetectItem));
    ok &= bool(connect(m_pThread, &DTOperateThread::sigStartOptimizeItem, this, &DTOneKeyWidget::onStartOptimizeItem));
    ok &= bool(connect(m_pThread, &DTOperateThread::sigEndOptimizeItem, this, &DTOneKeyWidget::onEndOptimizeItem));
    ok &= bool(connect(m_pTree, &DTOneKeyResultTree::sigRemoveOptimizeItem, this, &DTOneKeyWidget::onRemoveOptimizeItem));
    ok &= bool(connect(m_pExportBtn, &QPushButton::clicked, this, &DTOneKeyWidget::onExportBtnClicked));
    return ok;
}

bool DTOneKeyWidget::initLayout()
{
    auto* header = new ZYQCustomWidget(this);
    header->setFixedHeight(110);
    header->cSetBackgroundColor(QStringLiteral("#E4E5E7"));
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(0);
    // The info row's widgets move between layouts: they belong to the header from the start,
    // so that no later reparenting hides them.
    for (QWidget* w : {static_cast<QWidget*>(m_pSubtitle), static_cast<QWidget*>(m_pNormal),
             static_cast<QWidget*>(m_pSerious), static_cast<QWidget*>(m_pFatal), static_cast<QWidget*>(m_pProgress)})
        w->setParent(header);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(0);
    titleLine->addWidget(m_pTitle);
    titleLine->addSpacing(6);
    titleLine->addWidget(m_pExportBtn);
    titleLine->addStretch();
    // Left empty here; updateInfoRow fills it anew whenever setState runs.
    m_pInfoRow = new QHBoxLayout;
    m_pInfoRow->setSpacing(0);
    column->addLayout(titleLine);
    column->addSpacing(12);
    column->addLayout(m_pInfoRow);
    row->addSpacing(29);
    row->addWidget(m_pIcon);
    row->addSpacing(18);
    row->addLayout(column, 1);
    row->addSpacing(20);
    row->addWidget(m_pFirstBtn);
    row->addSpacing(12);
    row->addWidget(m_pSecondBtn);
    row->addSpacing(29);
    headerLayout->addSpacing(24);
    headerLayout->addLayout(row);
    headerLayout->addSpacing(24);
    headerLayout->addWidget(m_pLine);

    auto* lower = new ZYQCustomWidget(this);
    lower->cSetBackgroundColor(QStringLiteral("#F2F3F5"));
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(20, 20, 3, 10);
    lowerLayout->setSpacing(0);
    lowerLayout->addWidget(m_pTree);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(header);
    page->addWidget(lower, 1);
    return true;
}

// Fixes the scope, which "Diagnose Again" then reuses. For 5 the item mask is 3971 and the total 2
// + 5 = 7. The categories are shown or hidden before the run starts, because the header counts
// pass over hidden ones.
void DTOneKeyWidget::startDiagnose(int nCategories)
{
    nDetectItems = categoryItems(nCategories);
    nDetectTotal = 0;
    for (const auto& c : kCategoryMasks) {
        if (nCategories & c[0])
            nDetectTotal += categoryItemCount(c[0]);
    }
    m_pTree->setCategoriesVisible(nCategories);
    diagnoseAgain();
}

bool DTOneKeyWidget::isIdle() const
{
    return m_pThread && m_pThread->isDetectDone() && m_pThread->isRepairDone();
}

void DTOneKeyWidget::stopAndReset()
{
    if (!m_pThread)
        return;
    // Same order as in the destructor: the tree drops its record addresses before the thread is
    // told to abort.
    m_pTree->resetResults();
    m_pThread->abortOperate();
}

// The chained arg calls fill the lowest remaining place marker, so the name goes to %1, done to %2
// and total to %3, as in "Diagnosis: Jumbo Frame(3/7)". The text is also kept in strTitle, from
// which setState writes the title again while a run is going.
void DTOneKeyWidget::showTitle(const QString& format, int done, int total, const QString& name)
{
    strTitle = format.arg(name).arg(done).arg(total);
    m_pTitle->setText(strTitle);
}

// Starts the diagnosis over with the last scope. Counters, repair mask, states and tree are all
// reset before startDetect, because the thread's signals build on them from the first item.
void DTOneKeyWidget::diagnoseAgain()
{
    nDetectDone = 0;
    nOptimizeTotal = 0;
    nOptimizeDone = 0;
    nOptimizeItems = 0;
    m_pProgress->setRange(0, nDetectTotal);
    m_pProgress->setValue(0);
    // Built before setState, which copies strTitle into the header. The name is still empty, as no
    // item has started.
    strTitle = tr("Diagnosis: %1(%2/%3)").arg(QString()).arg(0).arg(nDetectTotal);
    setState(Diagnosing);
    // onEndOperate applies this state when the thread reports its end.
    nTargetState = DiagnosisCompleted;
    m_pTree->resetResults();
    m_pThread->startDetect(nDetectItems);
}

// Repairs what the diagnosis collected. nOptimizeItems and nOptimizeTotal are filled together in
// onEndDetectItem, so the bar's range fits the mask given to the thread.
void DTOneKeyWidget::startOptimization()
{
    nOptimizeDone = 0;
    m_pProgress->setRange(0, nOptimizeTotal);
    m_pProgress->setValue(0);
    // The thread waits a moment before its first item: the header names that item from the start.
    QString strFirst;
    // Walks the thread's own repair order and stops at the first item in the mask, so the name
    // shown is the one that comes first. With an empty mask the name stays empty.
    for (int nItem : DTOperateThread::kRepairOrder) {
        if (nOptimizeItems & nItem) {
            strFirst = DTOneKeyResultTree::itemName(nItem);
            break;
        }
    }
    strTitle = tr("Optimization: %1(%2/%3)").arg(strFirst).arg(0).arg(nOptimizeTotal);
    setState(Optimizing);
    nTargetState = OptimizationCompleted;
    m_pThread->startRepair(nOptimizeItems);
}

void DTOneKeyWidget::onStartOperate(bool)
{
    // Row buttons act on the same records the thread is working with, so they are off for the
    // length of the run.
    m_pTree->setButtonsEnabled(false);
}

void DTOneKeyWidget::onEndOperate(bool bIsDetecting)
{
    m_pTree->setButtonsEnabled(true);
    // The user stopped the run and onSecondBtnClicked has set the state itself; an end signal that
    // arrives late must not replace it.
    if (nTargetState == NoTargetState)
        return;
    if (nTargetState == OptimizationStopped && m_pThread->isRepairDone())
        nTargetState = OptimizationCompleted;
    if (!bIsDetecting)
        nTargetState = endRepairRun(nTargetState);
    setState(nTargetState);
    setEnabled(true);
}

// Closes a repair run and returns the state to show. The failures are copied and marked in the
// tree before stopRepair is called. A completed run with failures becomes OptimizationFailed,
// while a stopped run stays stopped even if it had some.
int DTOneKeyWidget::endRepairRun(int nState)
{
    const QMap<int, QString> failures = m_pThread->repairFailures();
    for (auto it = failures.cbegin(); it != failures.cend(); ++it)
        m_pTree->setItemFailure(it.key(), it.value());
    // A failed repair keeps its item in the thread; the run is over all the same, and the
    // page is no longer busy.
    m_pThread->stopRepair();
    return nState == OptimizationCompleted && !failures.isEmpty() ? OptimizationFailed : nState;
}

void DTOneKeyWidget::onStartDetectItem(CDetectInfo* pInfo)
{
    // A signal that was still queued when the user pressed stop arrives in another state and is
    // dropped.
    if (!pInfo || nState != Diagnosing)
        return;
    showTitle(tr("Diagnosis: %1(%2/%3)"), nDetectDone, nDetectTotal, DTOneKeyResultTree::itemName(pInfo->checkItem));
}

void DTOneKeyWidget::onEndDetectItem(CDetectInfo* pInfo)
{
    if (!pInfo || nState != Diagnosing)
        return;
    // Counted at the end of an item, so the title shows finished items: the first of seven starts
    // as 0/7 and ends as 1/7.
    ++nDetectDone;
    showTitle(tr("Diagnosis: %1(%2/%3)"), nDetectDone, nDetectTotal, DTOneKeyResultTree::itemName(pInfo->checkItem));
    m_pProgress->setValue(nDetectDone);
    m_pTree->setItemResult(pInfo);
    // The mask and the total grow together. Items that cannot be repaired here still show up as
    // exceptions in the tree but not in the repair run.
    if (!pInfo->status && isOptimizableItem(pInfo->checkItem)) {
        nOptimizeItems |= pInfo->checkItem;
        ++nOptimizeTotal;
    }
}

void DTOneKeyWidget::onStartOptimizeItem(CDetectInfo* pInfo)
{
    if (!pInfo || nState != Optimizing)
        return;
    showTitle(tr("Optimization: %1(%2/%3)"), nOptimizeDone, nOptimizeTotal,
        DTOneKeyResultTree::itemName(pInfo->checkItem));
}

void DTOneKeyWidget::onEndOptimizeItem(CDetectInfo* pInfo)
{
    if (!pInfo || nState != Optimizing)
        return;
    ++nOptimizeDone;
    showTitle(tr("Optimization: %1(%2/%3)"), nOptimizeDone, nOptimizeTotal,
        DTOneKeyResultTree::itemName(pInfo->checkItem));
    m_pProgress->setValue(nOptimizeDone);
    // Drawing the new result clears an earlier failure mark on the row. That is why endRepairRun
    // sets the marks after the run and not item by item.
    m_pTree->setItemResult(pInfo);
}

void DTOneKeyWidget::onRemoveOptimizeItem(int nItem)
{
    if (!YVSInterface::testFlag(quint64(nItem), quint64(nOptimizeItems)))
        return;
    // Total and mask lose the item together, so a later repair run starts with a range that fits
    // its items. setState then reads the tree's counts again.
    --nOptimizeTotal;
    nOptimizeItems &= ~nItem;
    setState(DiagnosisCompleted);
}

void DTOneKeyWidget::onFirstBtnClicked()
{
    if (nState == DiagnosisStopped || nState == DiagnosisCompleted)
        startOptimization();
}

// One button with three uses: it stops a diagnosis, stops a repair run, or in the remaining states
// starts the diagnosis again.
void DTOneKeyWidget::onSecondBtnClicked()
{
    switch (nState) {
    case Diagnosing:
        // Set before the thread is told to stop, so that its end signal finds the decision already
        // made. Results that arrived so far stay in the tree and can be optimized.
        nTargetState = NoTargetState;
        m_pThread->stopDetect();
        setState(DiagnosisStopped);
        break;
    case Optimizing: {
        // The page decides the outcome itself after the thread ended, so the queued end
        // signal and the dropping of the remaining items cannot race.
        setEnabled(false);
        nTargetState = NoTargetState;
        m_pThread->pauseOperateAndWait();
        // Delivers the item signals the thread queued before it paused. nState is still
        // Optimizing, so they update their rows and the counter; the disabled page takes no clicks
        // meanwhile.
        QCoreApplication::processEvents();
        // Items a failed repair keeps were reached; only the others make the run stopped.
        int left = m_pThread->repairItems();
        // Takes the failed items out of the remaining mask. If 4 and 8 remain and 4 failed, 8 is
        // left and the run was stopped; if both failed, 0 is left and the run counts as completed,
        // which endRepairRun turns into failed.
        for (int nItem : m_pThread->repairFailures().keys())
            left &= ~nItem;
        const int outcome = endRepairRun(left == 0 ? OptimizationCompleted : OptimizationStopped);
        m_pTree->setButtonsEnabled(true);
        setState(outcome);
        setEnabled(true);
        break;
    }
    default: diagnoseAgain(); break;
    }
}

void DTOneKeyWidget::onExportBtnClicked()
{
    const QString name = QStringLiteral("Log_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss"));
    const QString filter = QCoreApplication::translate("QWidget", "Log-File") + QStringLiteral("(*.log)");
    const QString path = ZYQCustom::getSaveFileName(
        this, tr("Select File."), QString(), name, filter, QStringLiteral("log"), QStringList(), nullptr, {});
    exportTo(path);
}

void DTOneKeyWidget::exportTo(const QString& path)
{
    // An empty path means there is nothing to write to, as after a cancelled dialog.
    if (path.isEmpty())
        return;
    // Counts UTF-8 bytes, not characters: 86 Chinese characters of three bytes make 258 and are
    // refused, while 85 make 255 and pass.
    if (path.toUtf8().size() > kMaxPathBytes) {
        ZYQCustomMessageBox::simple(this, tr("The file path is too long."), QString(), QString(), 3);
        return;
    }
    m_pTree->exportResult(path);
}

// Draws the whole header for a state. The counts are read from the tree on each call, so calling
// it again with the same state refreshes numbers and wording; retranslate depends on that. The
// count labels are hidden first and shown again just where the state wants them.
void DTOneKeyWidget::setState(int state)
{
    for (ZYQCustomLabel* l : {m_pNormal, m_pSerious, m_pFatal})
        l->hide();
    nState = state;
    const int normal = m_pTree->countBySeverity(0);
    const int serious = m_pTree->countBySeverity(1);
    const int fatal = m_pTree->countBySeverity(2);
    const int exceptions = serious + fatal;
    QFont plain(ZYQCustom::globalFontFamily());
    // On Qt 5's weight scale 50 is normal and 75 is bold.
    plain.setWeight(50);
    plain.setPixelSize(18);
    QFont bold(plain);
    bold.setWeight(75);
    bold.setPixelSize(20);
    m_pExportBtn->hide();
    const QString summary = exceptions > 0 ? tr("%1 exception(s) are detected. Please optimize the system.").arg(exceptions)
                                           : tr("No exception.");
    const bool running = state == Diagnosing || state == Optimizing;
    m_pProgress->setVisible(running);
    if (running) {
        m_pTitle->setFont(plain);
        m_pTitle->setText(strTitle);
        m_pSubtitle->hide();
        if (state == Optimizing)
            m_pSubtitle->clear();
        m_pFirstBtn->hide();
        m_pSecondBtn->setText(state == Diagnosing ? tr("Stop Diagnosis") : tr("Stop Optimization"));
        m_pIcon->setMovie(m_pMovie);
        m_pMovie->start();
    } else {
        m_pMovie->stop();
        m_pTitle->setFont(bold);
        const bool stopped = state == DiagnosisStopped || state == OptimizationStopped;
        switch (state) {
        case DiagnosisStopped: m_pTitle->setText(tr("Diagnosis stopped.")); break;
        case DiagnosisCompleted: m_pTitle->setText(tr("Diagnosis completed.")); break;
        case OptimizationStopped: m_pTitle->setText(tr("Optimization stopped.")); break;
        case OptimizationFailed: m_pTitle->setText(tr("Optimization failed.")); break;
        default: m_pTitle->setText(tr("Optimization completed.")); break;
        }
        m_pSubtitle->setVisible(stopped);
        if (stopped)
            m_pSubtitle->setText(summary);
        // A finished run lists its counts one by one and leaves out those that are zero; a stopped
        // run has the summary line instead.
        if (!stopped) {
            m_pNormal->setText(tr("Normal: %1 Item(s)").arg(normal));
            m_pSerious->setText(tr("Serious: %1 Item(s)").arg(serious));
            m_pFatal->setText(tr("Fatal: %1 Item(s)").arg(fatal));
            m_pNormal->setVisible(normal > 0);
            m_pSerious->setVisible(serious > 0);
            m_pFatal->setVisible(fatal > 0);
            for (ZYQCustomLabel* l : {m_pNormal, m_pSerious, m_pFatal})
                fitWidth(l);
        }
        const bool diagnosis = state == DiagnosisStopped || state == DiagnosisCompleted;
        m_pFirstBtn->setVisible(diagnosis);
        if (diagnosis) {
            m_pFirstBtn->setText(tr("Start Optimization"));
            m_pFirstBtn->setEnabled(exceptions > 0);
        }
        m_pSecondBtn->setText(tr("Diagnose Again"));
        m_pIcon->setMovie(nullptr);
        m_pIcon->setPixmap(QPixmap(stopped                        ? QStringLiteral(":/DT/DiagnosticTool/DetectStop.png")
                : state == OptimizationFailed ? QStringLiteral(":/DT/DiagnosticTool/ResultSerious.png")
                                              : QStringLiteral(":/DT/DiagnosticTool/DetectFinish.png")));
        m_pExportBtn->setVisible(state == DiagnosisCompleted);
    }
    // Comes last, because the row is laid out from the hidden flags set above.
    updateInfoRow();
}

// Rebuilds the row under the title from the widgets that are not hidden, so hidden ones leave no
// gap behind.
void DTOneKeyWidget::updateInfoRow()
{
    // Deletes the layout items and spacers; the widgets themselves belong to the header and live
    // on.
    while (QLayoutItem* item = m_pInfoRow->takeAt(0))
        delete item;
    m_pInfoRow->addSpacing(2);
    // isHidden tells whether the widget itself was hidden. isVisible would also be false while the
    // page is not on screen, and the row would then be laid out empty.
    const bool progress = !m_pProgress->isHidden();
    if (progress)
        m_pInfoRow->addWidget(m_pProgress, 1);
    // Without the bar the first label starts at the left edge; each later one, or each one after
    // the bar, gets a gap of 20.
    bool first = !progress;
    for (ZYQCustomLabel* l : {m_pSubtitle, m_pFatal, m_pSerious, m_pNormal}) {
        if (l->isHidden())
            continue;
        m_pInfoRow->addSpacing(first ? 0 : 20);
        m_pInfoRow->addWidget(l);
        first = false;
    }
    if (!progress)
        m_pInfoRow->addStretch();
}

void DTOneKeyWidget::retranslate()
{
    for (QWidget* w : {static_cast<QWidget*>(m_pFirstBtn), static_cast<QWidget*>(m_pSecondBtn)})
        w->setFixedWidth(buttonWidth());
    // Setting the same state again rewrites the texts that setState produces in the new language.
    // The tree handles the language change by itself.
    setState(nState);
}

void DTOneKeyWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && m_pTree)
        retranslate();
    QWidget::changeEvent(event);
}
