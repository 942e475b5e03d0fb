#ifndef YVSLUTTHREAD_H
#define YVSLUTTHREAD_H

#include <QPoint>
#include <QThread>
#include <QVector>

#include <atomic>

// Moves a camera's look-up table between the camera and the LUT editor, one
// "LUTIndex"/"LUTValue" pair per entry, off the GUI thread. Each start runs one
// pass in the chosen mode; a pass always runs to its end.
class YVSLUTThread : public QThread
{
    Q_OBJECT
public:
    // 0 load (read, then SigLoadFromCameraFinished), 1 apply (write, then
    // SigSetToCameraFinished), 2 refresh (read only).
    enum Mode { ModeLoad = 0, ModeApply = 1, ModeRefresh = 2 };
    // The editor's tables hold this many entries; no pass moves more.
    static constexpr int kMaxEntries = 1024;
    // Shorter tables cannot carry the editor's five fold points.
    static constexpr int kMinEntries = 5;

    explicit YVSLUTThread(QObject* parent = nullptr);
    ~YVSLUTThread() override;

    // False when that mode runs already; otherwise waits for a running pass first.
    bool setMode(int nMode);
    int mode() const { return m_nMode; }
    // Waits for a running pass before it takes another camera.
    void setCameraId(int nCameraID);
    int cameraId() const { return m_nCameraID; }
    // What the next apply pass writes; entry k goes to index k.
    void setPoints(const QVector<QPoint>& points);
    QVector<QPoint> points() const { return m_points; }

signals:
    void SigUpdateLUTInfo(int nIndexMax, int nValueMax, float fxRate, float fyRate);
    void SigLoadFromCameraFinished(bool bSuccess);
    void SigSetToCameraFinished(bool bSuccess);
    void SigThreadEnd();

protected:
    void run() override;

private:
    void stopAndWait();
    bool readTable();
    bool writeTable();

    std::atomic<int> m_nBusy{0};
    int m_nMode = ModeLoad;
    int m_nCameraID = -1;
    QVector<QPoint> m_points;
    float m_fxRate = 0.0f;
    float m_fyRate = 0.0f;
};

#endif // YVSLUTTHREAD_H
