// Automatic saving, the save/record loop, recording and saving the current frame.
#include "QCameraTask.h"

#include "QCameraControl.h"
#include "FrameSaveLoop.h"
#include "QDataProcessManager.h"
#include "QLocalCfg.h"
#include "YVSErrorCode.h"
#include "YVSInterface.h"
#include "YVSListenManager.h"
#include "YVSLog.h"

#include <tqos/diskspace.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <mutex>

namespace {

// While m_nPixelType holds this value, SnapRawData and SnapCurrentRawData refuse to write.
const unsigned int kNoPixelType = 0xFFFFFFFFu;
// Video sides the media library's encoders take.
const unsigned int kMinVideoSide = 32;
const unsigned int kMaxVideoSide = 8000;
const int kFormatJpeg = 1;
// saveTypeOf has no case for this format, so raw saving must branch off before the save type is
// used.
const int kFormatRaw = 2;

void logNullObject()
{
    YVS_LOG_CRITICAL("CAMERA_POINT_NULL_RETURN");
}

// The media library's save type of an image format, -1 for raw and unknown formats.
int saveTypeOf(int nFormat)
{
    switch (nFormat) {
    case 0:
        return YV_MP_IMAGE_BMP;
    case 1:
        return YV_MP_IMAGE_JPEG;
    case 3:
        return YV_MP_IMAGE_PNG;
    case 4:
        return YV_MP_IMAGE_TIFF;
    default:
        return -1;
    }
}

int imageQuality()
{
    const QLocalCfg* pCfg = QLocalCfg::GetInstance();
    // Without a configuration the quality is 0.
    return pCfg ? pCfg->GetImgQuality() : 0;
}

} // namespace

// ------------------------------------------------------ automatic saving

bool QCameraTask::IsAutoSave()
{
    return m_pSaveLoop->IsAutoSave();
}

int QCameraTask::SetAutoSave(bool bOn)
{
    if (!bOn)
        return m_pSaveLoop->StopAutoSave();
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    // The folder is looked up at each start, so a changed setting takes effect the next time
    // automatic saving is switched on.
    return m_pSaveLoop->StartAutoSave(pCfg ? pCfg->GetOutputFolder() : QString());
}

unsigned int QCameraTask::GetSavedImageCount() const
{
    return m_pSaveLoop->SavedImageCount();
}

void QCameraTask::GetRecordCounters(FrameBufUsage* pUsage)
{
    m_pSaveLoop->GetUsage(pUsage);
}

int QCameraTask::SaveOneImage()
{
    return m_pSaveLoop->SaveOneImage();
}

int QCameraTask::SnapPicture(const QString& strPath, int nSaveType)
{
    return m_pSaveLoop->SnapPicture(strPath, nSaveType);
}

int QCameraTask::SnapRawData(const QString& strPath)
{
    if (m_nPixelType == kNoPixelType) {
        logNullObject();
        return YVSErrorCode::NullObject;
    }
    return m_pSaveLoop->SnapRawData(strPath);
}

// ------------------------------------------------------------- recording

bool QCameraTask::IsRecording()
{
    return m_pSaveLoop->IsRecording();
}

QString QCameraTask::GetRecordPath()
{
    return m_pSaveLoop->RecordPath();
}

int QCameraTask::GetRecordMode()
{
    return m_nRecordMode;
}

void QCameraTask::SetRecordMode(int nMode)
{
    // Only stored and handed back here. The container of a running recording is kept separately in
    // m_nMediaRecordMode.
    m_nRecordMode = nMode;
}

int QCameraTask::StartRecord(QString strPath, int nType)
{
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (strPath.isEmpty() || !pCfg) {
        logNullObject();
        return YVSErrorCode::NullObject;
    }
    if (m_nState != StateGrabbing)
        return YVSErrorCode::NotGrabbing;
    if (!m_pDataProcess) {
        logNullObject();
        return YVSErrorCode::NullObject;
    }
    if (!YVSInterface::testDirPermission(strPath, true))
        return YVSErrorCode::NotWritable;
    // Each side is read once, so the size that passes the check is the one given to the library
    // even if the members change meanwhile.
    const unsigned int nWidth = m_nWidth;
    const unsigned int nHeight = m_nHeight;
    // Only types up to RecordMp4 are held to the size limits; the cast turns a negative type into
    // a large number, which skips them. Both limits are allowed: 32 by 32 and 8000 by 8000 pass,
    // 31 by 480 does not.
    if (unsigned(nType) <= unsigned(QDataProcessManager::RecordMp4)
        && (nWidth < kMinVideoSide || nHeight < kMinVideoSide || nWidth > kMaxVideoSide || nHeight > kMaxVideoSide))
        return YVSErrorCode::BadVideoSize;
    if (FrameFileWriter::IsPathTooLong(strPath))
        return YVSErrorCode::PathTooLong;
    const unsigned int nPixelType = m_nPixelType;
    // A JPEG stream can only be recorded as AVI, and its frames are then declared as RGB8 below.
    if (nPixelType == YV_PIXEL_JPEG && nType != QDataProcessManager::RecordAvi)
        return YVSErrorCode::BadPixelType;

    YV_MP_RECORD_PARAM stParam;
    std::memset(&stParam, 0, sizeof(stParam));
    stParam.nPixelType = nPixelType == YV_PIXEL_JPEG ? YV_MP_PIXEL_RGB8
                                                     : uint32_t(QDataProcessManager::GetRecordPixelType(nPixelType));
    stParam.nWidth = uint16_t(nWidth);
    stParam.nHeight = uint16_t(nHeight);
    // A fixed playback speed replaces the measured rate: frames arriving at 100 per second with a
    // fixed speed of 25 are declared as 25.
    const float fRate = pCfg->GetEnableSetFixedPlaybackSpeed() ? pCfg->GetFixedPlaybackSpeed() : m_fFrameRate.load();
    // Refuses negative rates and those up to about 0.0001, so 0.00005 fails and 0.5 passes. The
    // negated comparison also catches NaN.
    if (fRate + 0.0001f < 0.0f || !(fRate - 0.0001f > 0.0f))
        return YVSErrorCode::NoFrameRate;
    stParam.fFrameRate = fRate;
    stParam.nBitRate = uint32_t(QDataProcessManager::GetRecordBitRate(pCfg->GetVideoQuality()));
    stParam.nContainer = nType == QDataProcessManager::RecordAvi ? YV_MP_CONTAINER_AVI : YV_MP_CONTAINER_MP4;
    // One byte more than the path field, so that a path of its full length stays terminated.
    char szPath[YV_MP_PATH_SIZE + 1] = {};
    const QByteArray path = strPath.toUtf8();
    std::memcpy(szPath, path.constData(), std::min<size_t>(size_t(path.size()), YV_MP_PATH_SIZE));
    // Points into this stack frame and is valid only until StartRecord returns. strPath is handed
    // over separately.
    stParam.pPath = szPath;

    // Set before the parameters are handed over, and put back to RecordNone if they are refused,
    // so a failed start leaves no recording mode behind.
    m_nMediaRecordMode = nType;
    const int nRet = m_pDataProcess->SetRecordParam(&stParam, nType, strPath);
    if (nRet != 0) {
        m_nMediaRecordMode = QDataProcessManager::RecordNone;
        YVS_LOG_CRITICAL(QStringLiteral("StartRecord failed.Error Code:0x%1").arg(YVSErrorCode::signedText(nRet)));
        return YVSErrorCode::Failed;
    }
    // The save loop is told only after the parameters were accepted.
    m_pSaveLoop->BeginRecording(strPath);
    return 0;
}

int QCameraTask::StopRecord()
{
    m_nMediaRecordMode = QDataProcessManager::RecordNone;
    return m_pSaveLoop->StopRecording();
}

void QCameraTask::SaveRecord()
{
    m_pSaveLoop->SaveRecord();
}

void QCameraTask::FinishQueuedFrames(bool bRecording)
{
    m_pSaveLoop->FinishQueued(bRecording);
}

bool QCameraTask::IsFinishingQueuedFrames(bool bRecording)
{
    return m_pSaveLoop->IsFinishingQueued(bRecording);
}

// ------------------------------------------- saving the current frame

int QCameraTask::SaveCurrentFrame(const QString& strPath, int nImageType, bool bTestPermission)
{
    {
        // An early test. Both locks are released again so that the slow folder and disk checks do
        // not hold up the grab loop. Wherever both are taken, m_frameLock comes before
        // m_decodeLock; the reverse order could deadlock.
        std::unique_lock<std::mutex> frameLocker(m_frameLock);
        std::lock_guard<std::mutex> decodeLocker(m_decodeLock);
        if (!m_pDecodeBuffer || !m_bHasImage || !m_stCurFrame.pBufAddr)
            return YVSErrorCode::NoFrame;
    }
    if (bTestPermission && !YVSInterface::testDirPermission(strPath, true))
        return YVSErrorCode::NotWritable;
    if (FrameFileWriter::IsPathTooLong(strPath))
        return YVSErrorCode::PathTooLong;
    if (m_nPixelType == YV_PIXEL_JPEG && nImageType != kFormatJpeg)
        return YVSErrorCode::BadPixelType;
    if (!m_pDriveRoot)
        return YVSErrorCode::NullObject;
    // Estimates two bytes per pixel, so 1920 by 1080 asks for 4147200 bytes. The cast comes first
    // so that the product is computed in 64 bits.
    if (FrameFileWriter::IsDiskFull(strPath, quint64(m_nWidth) * m_nHeight * 2)) {
        YVS_LOG_CRITICAL("Storage disk is full.");
        return YVSErrorCode::DiskFull;
    }

    std::unique_lock<std::mutex> frameLocker(m_frameLock);
    // Tested again, because the frame may have gone while no lock was held.
    if (!m_pDecodeBuffer || !m_stCurFrame.pBufAddr)
        return YVSErrorCode::NoFrame;
    // A copy, since the length and type may be replaced below by those of the decoded picture.
    YV_FRAME_OUT_INFO stInfo = m_stCurFrame.stFrameInfo;
    const bool bDirectBmp
        = saveTypeOf(nImageType) == YV_MP_IMAGE_BMP && FrameFileWriter::IsDirectBmp(stInfo.enPixelType);
    if (!m_bFrameCompressed && (nImageType == kFormatRaw || bDirectBmp)) {
        // Written where the frame lies, without a copy; the grab loop waits until the bytes are out.
        {
            std::lock_guard<std::mutex> decodeLocker(m_decodeLock);
            // Until another copy is made, SnapCurrentPicture and SnapCurrentRawData refuse because
            // of this zero.
            m_stSnapInfo.nFrameLen = 0; // the decode buffer holds no copy of this frame
        }
        const unsigned char* pFrame = m_stCurFrame.pBufAddr;
        if (nImageType == kFormatRaw)
            return FrameFileWriter::WriteRaw(pFrame, stInfo.nFrameLen, strPath, YVSErrorCode::DiskFull, &frameLocker);
        return FrameFileWriter::CheckSavedFile(
            strPath, FrameFileWriter::WriteBmp(pFrame, stInfo, strPath, &frameLocker));
    }
    // Held until the file is written, so that the grab loop cannot replace the copy.
    std::lock_guard<std::mutex> decodeLocker(m_decodeLock);
    if (m_bFrameCompressed) {
        // The decode buffer holds the decoded frame; decoding again tells its length and type.
        YV_CC_HB_DECODE_PARAM stParam;
        if (!DecodeCurrentFrame(m_pDecodeBuffer, m_nCapacity, stParam))
            return YVSErrorCode::NoFrame;
        stInfo.nFrameLen = stParam.nDstBufLen;
        stInfo.enPixelType = stParam.enDstPixelType;
    } else {
        std::memcpy(m_pDecodeBuffer, m_stCurFrame.pBufAddr, stInfo.nFrameLen);
    }
    // Describes what the decode buffer now holds, so that SnapCurrentPicture and
    // SnapCurrentRawData can write the same picture later.
    m_stSnapInfo = stInfo;
    // From here on only the copy is read, so the grab loop can take the next frame during the slow
    // encoding.
    frameLocker.unlock();

    if (nImageType == kFormatRaw)
        return FrameFileWriter::WriteRaw(m_pDecodeBuffer, stInfo.nFrameLen, strPath, YVSErrorCode::DiskFull);
    const int nSaveType = saveTypeOf(nImageType);
    if (nSaveType < 0 || !m_pDataProcess)
        return nSaveType < 0 ? 0 : YVSErrorCode::NullObject;
    return WriteSnapPicture(stInfo, strPath, nSaveType);
}

int QCameraTask::WriteSnapPicture(const YV_FRAME_OUT_INFO& stInfo, const QString& strPath, int nSaveType)
{
    // Reads the decode buffer without locking, so the caller must hold m_decodeLock, as
    // SaveCurrentFrame and SnapCurrentPicture do.
    const int nRet = m_pSaveLoop->Writer().WritePicture(
        m_pDecodeBuffer, stInfo, strPath, nSaveType, GetInterpolationMethod(), imageQuality());
    return FrameFileWriter::CheckSavedFile(strPath, nRet);
}

int QCameraTask::SnapCurrentPicture(const QString& strPath, int nSaveType)
{
    std::lock_guard<std::mutex> locker(m_decodeLock);
    // A frame length of 0 means that the decode buffer holds no copy to write.
    if (strPath.isEmpty() || !m_pDecodeBuffer || !m_pDataProcess || m_stSnapInfo.nFrameLen == 0) {
        logNullObject();
        return YVSErrorCode::NullObject;
    }
    return WriteSnapPicture(m_stSnapInfo, strPath, nSaveType);
}

int QCameraTask::SnapCurrentRawData(const QString& strPath)
{
    std::lock_guard<std::mutex> locker(m_decodeLock);
    if (strPath.isEmpty() || !m_pDecodeBuffer || !m_pDataProcess || m_nPixelType == kNoPixelType
        || m_stSnapInfo.nFrameLen == 0) {
        logNullObject();
        return YVSErrorCode::NullObject;
    }
    return FrameFileWriter::WriteRaw(m_pDecodeBuffer, m_stSnapInfo.nFrameLen, strPath, YVSErrorCode::DiskFull);
}

int QCameraTask::RGBExport(const QString& strPath)
{
    {
        std::unique_lock<std::mutex> frameLocker(m_frameLock);
        std::lock_guard<std::mutex> decodeLocker(m_decodeLock);
        if (!m_pDecodeBuffer || !m_bHasImage)
            return YVSErrorCode::NoFrame;
    }
    if (!YVSInterface::testDirPermission(strPath, true))
        return YVSErrorCode::NotWritable;
    if (FrameFileWriter::IsPathTooLong(strPath))
        return YVSErrorCode::PathTooLong;

    // Read once, so that the allocation and the limit on the copied length below agree.
    const unsigned int nCapacity = m_nCapacity;
    // A private buffer lets the text export run without either lock and leaves the decode buffer
    // and m_stSnapInfo alone.
    std::unique_ptr<unsigned char[]> pCopy(new (std::nothrow) unsigned char[size_t(nCapacity) + kFrameInfoSize]);
    if (!pCopy)
        return YVSErrorCode::NoMemory;
    YV_FRAME_OUT_INFO stInfo;
    {
        std::unique_lock<std::mutex> frameLocker(m_frameLock);
        // Needed again because the lock was released after the first test.
        if (!m_stCurFrame.pBufAddr)
            return YVSErrorCode::NoFrame;
        stInfo = m_stCurFrame.stFrameInfo;
        if (m_bFrameCompressed) {
            // The compressed bytes mean nothing as pixels: export what they decode to.
            YV_CC_HB_DECODE_PARAM stParam;
            if (!DecodeCurrentFrame(pCopy.get(), nCapacity, stParam))
                return YVSErrorCode::NoFrame;
            stInfo.nFrameLen = stParam.nDstBufLen;
            stInfo.enPixelType = stParam.enDstPixelType;
        } else {
            // Cuts a longer frame to exactly the size allocated above, so the copy cannot run past
            // the buffer.
            stInfo.nFrameLen = std::min(stInfo.nFrameLen, nCapacity + kFrameInfoSize);
            std::memcpy(pCopy.get(), m_stCurFrame.pBufAddr, stInfo.nFrameLen);
        }
    }

    if (!m_pDriveRoot)
        return YVSErrorCode::NullObject;
    return m_pSaveLoop->Writer().ExportText(pCopy.get(), stInfo, strPath, GetInterpolationMethod());
}

bool QCameraTask::SaveGenICamXml(const QString& strPath)
{
    if (!m_pCameraControl)
        return false;
    // QSaveFile writes to a temporary file and replaces the target only in commit. If a write
    // fails, commit returns false and an existing file stays as it was.
    QSaveFile file(strPath);
    if (!file.open(QIODevice::WriteOnly)) {
        YVS_LOG_CRITICAL("Open SaveGenICamXml pfile Failed.");
        return false;
    }
    file.write(m_pCameraControl->GetXmlDocument().toString(2).toUtf8());
    return file.commit();
}
