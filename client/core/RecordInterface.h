#ifndef RECORDINTERFACE_H
#define RECORDINTERFACE_H

#include <QString>

// What the record and capture commands need of an image source, a live camera
// or a local file. The operations keep this slot order. Owners delete the
// concrete class, never through this interface, so the destructor is protected.
class RecordInterface
{
public:
    virtual bool IsRecording() = 0;
    // The recording file until it stops, or the folder of automatically saved images.
    virtual QString GetRecordPath() = 0;
    virtual int StopRecord() = 0;
    virtual bool IsAutoSave() = 0;
    // On: 0 or -30 (folder not writable). Off: the number of images saved.
    virtual int SetAutoSave(bool bOn) = 0;
    virtual QString GetSourceName() = 0;
    // 0: the record command records video; otherwise it saves images automatically.
    virtual int GetRecordMode() = 0;
    // Types 0 and 1 are the two video containers, 2 a file of raw frames.
    virtual int StartRecord(QString strPath, int nType) = 0;
    // "_w%1_h%2_p%3", with "_f%1" of the frame rate when asked.
    virtual QString GetRawFileSuffix(bool bWithFrameRate) = 0;
    // A stop in two steps, so that the caller can show the frames still being written before
    // it calls StopRecord or SetAutoSave(false), which otherwise wait for them: the first takes
    // no further frame in for the recording (true) or the automatic saving (false), and
    // IsFinishingQueuedFrames stays true while frames taken in before still wait for it.
    virtual void FinishQueuedFrames(bool bRecording) = 0;
    virtual bool IsFinishingQueuedFrames(bool bRecording) = 0;

    // Names the live view and the tools use for the same operations.
    bool IsRecordEnabled() { return IsAutoSave(); }
    int SetRecordEnabled(bool bOn) { return SetAutoSave(bOn); }
    int GetRecordStatus() { return GetRecordMode(); }

protected:
    RecordInterface() = default;
    ~RecordInterface() = default;
    RecordInterface(const RecordInterface&) = default;
    RecordInterface& operator=(const RecordInterface&) = default;
};

#endif // RECORDINTERFACE_H
