#ifndef QLOCALTASK_H
#define QLOCALTASK_H

#include "QFrameBufManager.h"
#include "QRenderManager.h"
#include "RecordInterface.h"
#include "YVCameraControl.h"

#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class FrameSaveLoop;
class QDataProcessManager;
class QFile;
class QWidget;

// Stands in for a camera when a render view shows a local image file or raw
// file: decodes or reads its frames, plays raw recordings at their own rate
// into its render manager, and saves, exports and records them like a camera
// task. The view's id (below -1) is the task's camera id.
//
// Locks: the render thread holds the render manager's frame lock when it takes
// the frame lock (copy callback); so does the save/record loop's feed. The
// decode lock guards the record decode buffer and is taken alone.
class QLocalTask : public QObject, public RecordInterface
{
    Q_OBJECT

public:
    enum PlayState { PlayNone = 0, PlayImage = 1, PlaySingleRaw = 2, PlayPaused = 3, PlayPlaying = 4 };
    // OnLocalFrameSaveAs types.
    enum SaveType { SaveBmp = 0, SaveJpeg = 1, SaveRaw = 2, SavePng = 3, SaveTiff = 4 };

    // Longest path the media library's records hold, in UTF-8 bytes.
    static constexpr int kMaxPathBytes = 256;

    // The playback thread's time: monotonic milliseconds and its sleeps (tests drive both).
    struct PlaybackClock {
        std::function<qint64()> now;
        std::function<void(unsigned int nMs)> sleep;
    };

    // Asks the user for a raw file's image description (the raw file information
    // dialog): true with the new path when accepted. The dialogs library builds on
    // this one, so the program installs its dialog here at start.
    using RawFileInfoDialog = std::function<bool(const QString& strOldPath, QString& strNewPath)>;

    // Throws std::bad_alloc ("bad allocation") when a member object cannot be created.
    explicit QLocalTask(int nCameraId);
    ~QLocalTask() override;
    QLocalTask(const QLocalTask&) = delete;
    QLocalTask& operator=(const QLocalTask&) = delete;

    static void SetRawFileInfoDialog(RawFileInfoDialog dialog);
    // GenICam pixel format of a raw file name's pixel-format name; 0 when unknown.
    static unsigned int PixelTypeFromName(const QString& strName);
    // What a raw file's name says about its frames; the rate is -1 without "_f".
    struct RawNameInfo {
        unsigned int nWidth = 0;
        unsigned int nHeight = 0;
        unsigned int nPixelFormat = 0;
        float fFrameRate = -1.0f;
    };
    // False when the name does not describe frames the layer can count.
    static bool ParseRawName(const QString& strFileName, RawNameInfo* pInfo);
    // Bytes of one such frame; 0 when they cannot be counted or the file is not whole frames.
    static unsigned int RawFrameLength(const RawNameInfo& info, qint64 nFileSize);

    // RecordInterface, in its slot order.
    bool IsRecording() override;
    QString GetRecordPath() override;
    int StopRecord() override;
    bool IsAutoSave() override;
    int SetAutoSave(bool bOn) override;
    QString GetSourceName() override;
    int GetRecordMode() override;
    int StartRecord(QString strPath, int nType) override;
    QString GetRawFileSuffix(bool bWithFrameRate) override;
    void FinishQueuedFrames(bool bRecording) override;
    bool IsFinishingQueuedFrames(bool bRecording) override;

    // Files and playback.
    bool OpenLocalFile(const QString& strPath);
    void PlayOrPause();
    // 1 when the information dialog was accepted (the new name is pending), else 0.
    int EditFileInfo();
    int GetPlayState() const { return m_nPlayState; }
    int GetCurrentFrameIndex() const { return m_nCurFrameIndex; }
    int GetTotalFrameCount() const { return m_nTotalFrames; }
    int GetCameraId() const { return m_nCameraId; }
    bool IsImageLoaded() const { return m_bImageLoaded; }
    bool IsMono8Image() const;
    QString GetFilePath() const;
    QString GetFileName() const;
    void SetPlaybackClock(const PlaybackClock& clock);

    // Saving, export and the recording figures.
    int OnLocalFrameSaveAs(const QString& strPath, int nType);
    int RGBExport(const QString& strPath);
    int SnapCurrentPicture(const QString& strPath, int nImageType);
    int SnapCurrentRawData(const QString& strPath);
    int SaveOneImage();
    void SaveRecord();
    unsigned int GetSavedImageCount() const;
    void GetRecordInfo(FrameBufUsage* pUsage);

    // View forwards.
    bool AddSubPort(WId hWnd, bool bWithCallback);
    void DelSubPort();
    void SetDisplayWnd(WId hWnd);
    int SetMainDisplayRect(const tagFRRectF* pSrc, const tagFRRectF* pDst);
    // The view's preview area (a QPreviewWidget), not owned: it gets the render
    // manager and every new image size through its invokable SetRenderManager
    // (QRenderManager*) and SetFrameSize (int, int).
    void SetRenderWidget(QWidget* pPreviewWidget);
    void SetDisplayFrameCallback(QRenderManager::DisplayFrameCallback pfnCallback, void* pUser);
    bool IsLiveViewOn() const;
    void SetRecordMode(int nMode);

signals:
    void SigThreadFinished();
    void SigFileRename(QString strNewName);
    // Shown by the GUI layer's presenter (YVSLocalTaskPresenter): an error box, and the
    // loading dialog while a renamed raw file is copied.
    void SigErrorInfo(QString strInfo, int nErrorCode);
    void SigShowLoadingDlg(bool bShow);

private:
    static void CopyFrameCallback(unsigned char* pBuffer, unsigned int nSize, bool* pCopied, void* pUser);
    static void FrameRateCallback(float* pFrameRate, void* pUser);

    // Opening and playback.
    bool GetImageData();
    bool GetRawDate();
    void GetRawThreadFunc();
    bool ReadRawName(const QString& strFileName);
    bool EnsureFrameBuffer(unsigned int nLength);
    void UpdatePlaybackRate();
    void TellPreviewSize();
    void StopThreads();
    void StopSaveThread();
    void StartMissingThreads();
    void ReportError(const QString& strLog, const QString& strText, int nCode);

    // Saving and recording: the feed of the save/record loop and the shown frame's writes.
    bool FeedSaving();
    YV_FRAME_OUT_INFO FrameInfo() const;
    int WriteFrame(const QString& strPath, int nImageType, bool bRaw);

    std::atomic<bool> m_bDisplayWndSet{false};
    std::atomic<bool> m_bStopPlay{false};
    std::atomic<bool> m_bPlaying{false};
    std::atomic<bool> m_bNewFrame{false};
    std::atomic<bool> m_bFramePending{false};
    std::atomic<bool> m_bImageLoaded{false};
    std::atomic<bool> m_bPlayEnding{false}; // the playback thread left its frame loop
    int m_nOpenCount = 0;
    qint64 m_nRateElapsed = 0; // milliseconds
    qint64 m_nRateTimerStart = 0;
    int m_nRecordMode = 0;
    std::atomic<int> m_nCurFrameIndex{0};
    std::atomic<int> m_nTotalFrames{0};
    std::atomic<int> m_nFramesRead{0};
    int m_nPrevFramesRead = 0;
    std::atomic<unsigned int> m_nWidth{0};
    std::atomic<unsigned int> m_nHeight{0};
    std::atomic<unsigned int> m_nFrameLength{0};
    unsigned int m_nFrameCapacity = 0; // under the frame lock
    const int m_nCameraId;
    std::atomic<float> m_fFileFrameRate{-1.0f};
    std::atomic<float> m_fPlaybackRate{0.0f};
    std::atomic<int> m_nPixelFormat{-1};
    QString m_strPath; // these three under the path lock
    QString m_strFileName;
    QString m_strNewName;
    mutable std::mutex m_pathLock;
    std::mutex m_frameLock;
    std::mutex m_decodeLock;
    unsigned char* m_pFrameBuffer = nullptr;
    unsigned char* m_pRecordDecodeBuffer = nullptr;
    QFuture<void> m_playThread;
    std::mutex m_threadLock; // the playback future
    std::atomic<int> m_nPlayState{PlayNone};
    QDataProcessManager* m_pMedia = nullptr;
    QRenderManager* m_pRenderManager = nullptr;
    QWidget* m_pPreviewWidget = nullptr;
    PlaybackClock m_clock;
    // Automatic saving, recording and the file writers.
    std::unique_ptr<FrameSaveLoop> m_pSaveLoop;
};

#endif // QLOCALTASK_H
