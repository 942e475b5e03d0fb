#ifndef FRAMESAVELOOP_H
#define FRAMESAVELOOP_H

#include "FrameFileWriter.h"
#include "QFrameBufManager.h"
#include "YVCameraControl.h"

#include <QDateTime>
#include <QFuture>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

class QDataProcessManager;

// The save/record loop an image source (camera task or local task) owns:
// automatic saving on the configured schedule, recording into the media
// library, the frame pool between the source's frames and the loop thread, and
// the free-space, path and stop-notice rules both sources share. The source
// feeds it by a callback that copies its newest frame; what differs between the
// sources comes through the hooks.
//
// Locks: the record lock (record buffer and its frame information, held through every
// write), the pool lock (the pool, its usage and the stop targets) and the path lock.
// The pool lock nests inside the record lock only; the source's feed never waits for a
// write, and its copy callback runs under none of them.
class FrameSaveLoop
{
public:
    static constexpr unsigned int kFrameInfoSize = 256;

    struct Hooks {
        int nCameraId = -1;
        // The sub-folder of the automatically saved images.
        std::function<QString()> sourceName;
        // The name of name rule 2 ("camera time") for the frame being saved.
        std::function<QString(const YV_FRAME_OUT_INFO&)> cameraTimeName;
        std::function<int()> interpolation;
    };
    // Copies the newest frame to the start of pBuffer and its frame-information record into
    // the last 256 bytes of nSize; false when there is none.
    using CopyNewest = std::function<bool(unsigned char* pBuffer, unsigned int nSize)>;

    // pMedia is the owner's and outlives the loop.
    FrameSaveLoop(QDataProcessManager* pMedia, Hooks hooks);
    ~FrameSaveLoop();
    FrameSaveLoop(const FrameSaveLoop&) = delete;
    FrameSaveLoop& operator=(const FrameSaveLoop&) = delete;

    // The loop thread: started when missing, stopped and waited for.
    void Start();
    void Stop();
    // On the source's frame thread, after each new frame; copies only while saving or recording.
    // nFrameCapacity is the largest frame the source holds.
    // False when the loop's buffers cannot be allocated.
    bool Feed(unsigned int nFrameCapacity, const CopyNewest& copy);
    // Drops the pool (geometry or session changed); the next feed makes a new one.
    void DropPool();
    // Ends both jobs and their counters (acquisition ended).
    void EndJobs();
    // The schedule and the index names start over.
    void ResetSchedule();

    // The first step of stopping a job: no frame is taken in for it any more, and the frames
    // the pool holds now are still handled by it. Later calls keep the first moment.
    void FinishQueued(bool bRecording);
    // True while frames taken in before FinishQueued still wait for the job.
    bool IsFinishingQueued(bool bRecording);

    // Automatic saving.
    bool IsAutoSave() const { return m_bAutoSave; }
    // 0, or NotWritable when the folder cannot be written.
    int StartAutoSave(const QString& strFolder);
    // The number of images saved.
    int StopAutoSave();
    unsigned int SavedImageCount() const { return m_nSavedImageCount; }
    int SaveOneImage();
    // The frame the loop popped last.
    int SnapPicture(const QString& strPath, int nSaveType);
    int SnapRawData(const QString& strPath);

    // Recording, after the media library took the parameters of strPath.
    bool IsRecording() const { return m_bRecording; }
    void BeginRecording(const QString& strPath);
    // 0, NoFrame when no frame was recorded (the empty file is removed), Failed with the media
    // library's code in *pMediaCode when it could not close the file.
    int StopRecording(int* pMediaCode = nullptr);
    void SaveRecord();
    // The recording file while recording, else the folder of automatically saved images.
    QString RecordPath() const;
    void GetUsage(FrameBufUsage* pUsage);

    FrameFileWriter& Writer() { return m_writer; }
    void SendStopNotify(bool bShowImg, bool bFromRecording, int nErrorCode);
    // "7 MB", "1.5 GB", "512 KB", "80 B" or a plain number of bytes; -1 without a number.
    static qint64 MemoryTextToBytes(const QString& strText);
    // Frames from block id nBefore to nAfter (1 for the next frame, more after lost frames).
    static qint64 FramesBetween(unsigned int nBefore, unsigned int nAfter);

private:
    qint64 NextVideoIndex(unsigned int nFrameNum);
    void ThreadFunc();
    // Until the frames taken in before the stop are handled, or the job or the loop has ended.
    void WaitQueued(bool bRecording);
    // Switches the job off between two frames of the loop.
    void SwitchOff(bool bRecording);
    bool IsTakingFrames() const;
    std::atomic<bool>& Closing(bool bRecording) { return bRecording ? m_bRecordClosing : m_bAutoSaveClosing; }
    void CreatePool(unsigned int nFrameSize);
    void RunSchedule();
    void SetDrivePath(const QString& strPath);
    void ResetUsage();
    void Wake();

    const Hooks m_hooks;
    FrameFileWriter m_writer;

    std::atomic<bool> m_bAutoSave{false};
    std::atomic<bool> m_bRecording{false};
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bLoopRunning{false};
    // A stop is waiting for the frames queued before it (FinishQueued).
    std::atomic<bool> m_bAutoSaveClosing{false};
    std::atomic<bool> m_bRecordClosing{false};
    std::atomic<bool> m_bPoolTried{false};
    std::atomic<bool> m_bRecordStarted{false}; // the media library holds a recording
    std::atomic<unsigned int> m_nSavedImageCount{0};
    std::atomic<unsigned int> m_nStepCount{0};
    std::atomic<unsigned int> m_nRecordedFrames{0};
    // The video's place of the last recorded frame and its block id: frames the pool dropped
    // leave their places empty, so a video plays as long as it was recorded. Save/record loop only.
    qint64 m_nVideoIndex = 0;
    unsigned int m_nLastFrameNum = 0;
    QFuture<void> m_thread;
    std::mutex m_threadLock; // the future
    std::mutex m_idleLock;
    std::condition_variable m_wake; // ends the thread's idle wait

    // Held by the loop from a pop until that frame is handled: a stop switches its job off
    // between frames, never under a frame already taken.
    std::mutex m_frameLock;
    std::atomic<int> m_nSwitchOffWaiting{0};

    // Under the pool lock.
    std::mutex m_poolLock;
    QFrameBufManager* m_pPool = nullptr;
    FrameBufUsage m_stUsage = {0, 0, 0};
    bool m_bFrameInHand = false; // popped, not yet handled
    // Frames taken from the pool once the frames queued at a job's stop are handled; -1 none.
    int m_nAutoSaveTarget = -1;
    int m_nRecordTarget = -1;

    // Under the record lock (changed by the feed only).
    std::mutex m_recordLock;
    unsigned int m_nPoolFrameSize = 0; // frame capacity + 256, also the record buffer's size
    unsigned char* m_pRecordBuffer = nullptr;
    YV_FRAME_OUT_INFO m_stRecordInfo{};
    unsigned char* m_pConvertBuffer = nullptr;
    unsigned int m_nConvertBufferSize = 0;
    // The feed's staging copy, on the source's frame thread only.
    unsigned char* m_pFeedBuffer = nullptr;
    unsigned int m_nFeedBufferSize = 0;

    // Under the path lock.
    mutable std::mutex m_pathLock;
    QString m_strRecordPath;
    QString m_strImageFolder;
    QString m_strDrivePath;

    // On the loop thread (and SaveOneImage's caller).
    QDateTime m_scheduleStart;
    QDateTime m_scheduleNext;
    QString m_strLastTimeStamp;
    unsigned int m_nSameTimeStampCount = 0;
    std::atomic<unsigned int> m_nFileIndex{0};
};

#endif // FRAMESAVELOOP_H
