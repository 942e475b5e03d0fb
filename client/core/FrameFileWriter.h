#ifndef FRAMEFILEWRITER_H
#define FRAMEFILEWRITER_H

#include "YVCameraControl.h"

#include <QString>

#include <mutex>

class QDataProcessManager;

// Writes one frame to a file the way both image sources save: as raw bytes, as a
// picture (BMP of Mono8 and BGR8 frames directly, the rest through the media
// library) or as the pixel-value text of the export. Every file is written whole
// or not at all (a temporary file, then a rename). Codes are the suite's.
class FrameFileWriter
{
public:
    // pMedia is the owner's and outlives the writer; its calls are serialised here.
    explicit FrameFileWriter(QDataProcessManager* pMedia);
    FrameFileWriter(const FrameFileWriter&) = delete;
    FrameFileWriter& operator=(const FrameFileWriter&) = delete;

    // The frame's bytes in one write; nOpenFailCode when the file cannot be created.
    // pHeld, a lock that keeps the frame valid, is released once the bytes are written.
    static int WriteRaw(const unsigned char* pFrame, unsigned int nLength, const QString& strPath, int nOpenFailCode,
        std::unique_lock<std::mutex>* pHeld = nullptr);
    // A 8-bit or 24-bit BMP of a Mono8 or BGR8 frame, as the media library lays it out: header
    // and rows straight from the frame.
    static int WriteBmp(const unsigned char* pFrame, const YV_FRAME_OUT_INFO& stInfo, const QString& strPath,
        std::unique_lock<std::mutex>* pHeld = nullptr);
    static bool IsDirectBmp(unsigned int nPixelType);
    // A picture of the media library's save type (YV_MP_IMAGE_*); JPEG frames are stored as they are.
    int WritePicture(const unsigned char* pFrame, const YV_FRAME_OUT_INFO& stInfo, const QString& strPath,
        int nSaveType, int nInterpolation, int nQuality);
    // The pixel values as text: "v," (or "r-g-b,") per pixel, a line per row.
    int ExportText(
        const unsigned char* pFrame, const YV_FRAME_OUT_INFO& stInfo, const QString& strPath, int nInterpolation);
    // Longest path the media library's records hold, in UTF-8 bytes.
    static constexpr int kMaxPathBytes = 256;
    static bool IsPathTooLong(const QString& strPath);
    // Too little free space for nNeed bytes at strPath (a failed query is enough space).
    static bool IsDiskFull(const QString& strPath, quint64 nNeed);
    // A written file must exist and hold a real image.
    static int CheckSavedFile(const QString& strPath, int nWriteResult);
    // A JPEG stream into RGB8; the media library's code.
    int DecodeJpeg(const unsigned char* pSrc, unsigned int nSrcLen, unsigned char* pDst, unsigned int nDstSize);
    // The media library's recording: one frame, and the end of the file.
    int SaveRecord(const unsigned char* pFrame, unsigned int nLength, qint64 nIndex = -1);
    int StopRecord();

private:
    QDataProcessManager* const m_pMedia;
    std::mutex m_mediaLock;
};

#endif // FRAMEFILEWRITER_H
