#pragma once

#include "ClipWorks.h"

#include <mutex>
#include <QString>

class QFile;

// The client's door to the media library: one library handle and, while recording, the
// recording's state. Every instance is registered under its camera id, so that a colour
// correction set for a camera reaches every handle of that camera.
class QDataProcessManager
{
public:
    // Record types of SetRecordParam.
    enum RecordType { RecordAvi = 0, RecordMp4 = 1, RecordRaw = 2, RecordNone = 3 };

    explicit QDataProcessManager(int nCameraId);
    ~QDataProcessManager();
    QDataProcessManager(const QDataProcessManager&) = delete;
    QDataProcessManager& operator=(const QDataProcessManager&) = delete;

    void CreateHandle();
    void DestroyHandle();

    // The library's codes, 0 on success.
    int ConvertPixelType(YV_MP_CONVERT_PARAM* pParam);
    // Bayer to RGB8 at half width and height, for display at half size or less.
    int ConvertBayerHalfSize(YV_MP_CONVERT_PARAM* pParam);
    int Decode(YV_MP_DECODE_PARAM* pParam);
    int DecodeFromFile(YV_MP_DECODE_FILE_PARAM* pParam);
    int GetImageInfo(YV_MP_IMAGE_INFO* pParam);
    int SaveImageToFile(YV_MP_SAVE_IMAGE_PARAM* pParam);
    static int GetPixelSize(int nPixelType, unsigned int nWidth, unsigned int nHeight);

    // Starts a recording: the library's for AVI and MP4, a plain file of frames for raw.
    // -4 without a path in the record, -25 when the raw file does not open.
    int SetRecordParam(YV_MP_RECORD_PARAM* pParam, int nRecordType, const QString& strPath);
    // One frame; any failure is -25 (a full disk to the callers). 0 once stopped.
    // nIndex: the frame's place in the video, in frames from the first (-1: the next place).
    int SaveRecord(const void* pData, unsigned int nLength, qint64 nIndex = -1);
    int StopRecord();

    // Hands the matrix (row-major, 1024 = 1.0) to every instance of the camera, and to
    // every handle the camera's instances create later.
    static void SetBayerCCMParam(int nCameraId, bool bEnable, const int nMatrix[9]);

    // GenICam pixel format -> library pixel type; -1 for a format the library does not take.
    static int GetRecordPixelType(unsigned int nPixelFormat);
    // Library pixel type of a decoded file -> GenICam pixel format; Mono8 for anything unlisted.
    static unsigned int GetPixelFormatFromMediaType(int nMediaType);
    // The pixel format's name in raw file names ("Mono8", "BayerRG12_Packed", ...); empty when unlisted.
    static QString GetPixelFormatName(unsigned int nPixelFormat);
    // The inverse of GetPixelFormatName; 0 for an unknown name.
    static unsigned int GetPixelFormatByName(const QString& strName);

    // The save record's quality field for an image type (YV_MP_IMAGE_*) from
    // Recording/ImgQuality (1..100).
    static int GetImageSaveQuality(int nImageType, int nImgQuality);
    // The record's bit rate (kbit/s) from Recording/VideoQuality (0..100).
    static int GetRecordBitRate(int nVideoQuality);

    int GetCameraId() const { return m_nCameraId; }
    YV_MP_HANDLE GetHandle() const { return m_hMedia; }

private:
    int m_nCameraId;
    bool m_bStopped = true;
    std::mutex m_lock; // the recording operations
    YV_MP_HANDLE m_hMedia = nullptr;
    QFile* m_pRecordFile = nullptr; // raw recording
    QString m_strRecordPath;
    int m_nRecordType = RecordNone;
};
