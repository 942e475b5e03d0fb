/*
 * Counts a command's cameras as running, done and failed, and keeps one thread per device id.
 * createStack has to come before start and showCommandPage, which use the stack unchecked. After
 * start has zeroed the counts, each begun is matched by one ended, which moves a camera from
 * running to done or failed.
 */
#include "BatchRun.h"

#include "BatchWindowParts.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomPushButton.h"

#include <QStackedWidget>

BatchRun::BatchRun(QWidget* window)
    : m_pWindow(window)
{
    m_pBack = BatchWindowParts::commandButton(window, "BackBtn", 86);
    m_counts[Running] = BatchWindowParts::countLabel(window, BatchWindowParts::kRunningColour);
    m_counts[Done] = BatchWindowParts::countLabel(window, BatchWindowParts::kDoneColour);
    m_counts[Failed] = BatchWindowParts::countLabel(window, BatchWindowParts::kFailedColour);
    for (ZYQCustomLabel*& caption : m_captions)
        caption = BatchWindowParts::captionLabel(window);
}

BatchRun::~BatchRun()
{
    const QList<QThread*> workers = m_workers.values();
    // Emptied before the deletes, so a lookup made while a worker is being destroyed cannot return
    // a dangling pointer.
    m_workers.clear();
    qDeleteAll(workers);
}

QStackedWidget* BatchRun::createStack(QWidget* commandPage)
{
    m_pStack = new QStackedWidget(m_pWindow);
    commandPage->setParent(m_pStack);
    m_pStack->addWidget(commandPage);
    m_pStack->addWidget(BatchWindowParts::progressPage(m_pStack, m_counts, m_captions, m_pBack));
    m_pStack->setCurrentIndex(0);
    m_pStack->setFixedHeight(57);
    return m_pStack;
}

void BatchRun::showCommandPage()
{
    m_pStack->setCurrentIndex(0);
}

void BatchRun::start()
{
    for (int count = Running; count <= Failed; ++count) {
        m_values[count] = 0;
        show(Count(count));
    }
    m_pStack->setCurrentIndex(1);
}

void BatchRun::begun()
{
    ++m_values[Running];
    show(Running);
}

void BatchRun::ended(bool bFailed)
{
    // Keeps the count from going below 0: an end without a begin leaves running at 0 and still
    // adds to done or failed.
    if (m_values[Running] > 0)
        --m_values[Running];
    show(Running);
    const Count result = bFailed ? Failed : Done;
    ++m_values[result];
    show(result);
}

void BatchRun::show(Count count)
{
    m_counts[count]->setText(QString::number(m_values[count]));
}

void BatchRun::releaseWorker(long lDeviceId, bool bWaitForRun)
{
    // Taken out of the map at once, so workerFor makes a new worker if the camera returns while
    // the old one is still finishing.
    QThread* worker = m_workers.take(lDeviceId);
    if (!worker)
        return;
    // A worker left running still reports its end to the window.
    if (!bWaitForRun && worker->isRunning())
        QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    else
        delete worker;
}

bool BatchRun::anyWorkerRunning() const
{
    for (QThread* worker : m_workers)
        if (worker->isRunning())
            return true;
    return false;
}
