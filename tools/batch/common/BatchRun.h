#ifndef BATCHRUN_H
#define BATCHRUN_H

#include <QMap>
#include <QThread>

class QStackedWidget;
class QWidget;
class ZYQCustomLabel;
class ZYQCustomPushButton;

// A tool's command over its ticked cameras, one worker thread a camera: the
// progress page's running, done and failed counts and its Back button, and
// the workers, kept per camera for the next run. The tool sets the texts.
class BatchRun
{
public:
    enum Count { Running, Done, Failed };

    // The counts, captions and Back, children of the window.
    explicit BatchRun(QWidget* window);
    // Each worker waits for its run when it is deleted.
    ~BatchRun();

    // The command page over the progress page, 57 pixels high.
    QStackedWidget* createStack(QWidget* commandPage);
    QStackedWidget* stack() const { return m_pStack; }
    ZYQCustomLabel* caption(Count count) const { return m_captions[count]; }
    ZYQCustomPushButton* backButton() const { return m_pBack; }
    // Back's: the command page again; the counts stay until the next run.
    void showCommandPage();

    // A new run: every count at 0, the progress page shown.
    void start();
    void begun();
    // Counted whether or not the camera's row is still there.
    void ended(bool bFailed);
    int count(Count count) const { return m_values[count]; }

    QThread* worker(long lDeviceId) const { return m_workers.value(lDeviceId); }
    // The camera's worker, made and connected on its first run, and done with
    // its last: one that has reported its end may still be returning from its
    // run, and a start then would be lost.
    template <class Worker, class Connect> Worker* workerFor(long lDeviceId, Connect connectSignals)
    {
        if (QThread* worker = m_workers.value(lDeviceId)) {
            worker->wait();
            return static_cast<Worker*>(worker);
        }
        Worker* worker = new Worker(m_pWindow);
        m_workers.insert(lDeviceId, worker);
        connectSignals(worker);
        return worker;
    }
    // The camera went: its worker goes, at once (waiting for a run) or once its run is over.
    void releaseWorker(long lDeviceId, bool bWaitForRun);
    bool anyWorkerRunning() const;

private:
    void show(Count count);

    QWidget* m_pWindow;
    ZYQCustomLabel* m_counts[3];
    ZYQCustomLabel* m_captions[3];
    ZYQCustomPushButton* m_pBack;
    QStackedWidget* m_pStack = nullptr;
    int m_values[3] = {0, 0, 0};
    QMap<long, QThread*> m_workers;
};

#endif // BATCHRUN_H
