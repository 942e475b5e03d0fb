// Saving, pixel export, automatic saving and recording of local files.
#include "QLocalTask.h"

#include "FrameSaveLoop.h"
#include "QDataProcessManager.h"
#include "YVCameraControl.h"
#include "QLocalCfg.h"
#include "YVSErrorCode.h"
#include "YVSInterface.h"
#include "YVSListenManager.h"
#include "YVSLog.h"
#include "tqos/diskspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QThread>

#include <cstring>
#include <memory>
#include <new>

namespace {

// StartRecord copies the path into a fixed stack buffer, so this check has to come before that
// copy.
bool pathTooLong(const QString& strPath)
{
    return FrameFileWriter::IsPathTooLong(strPath);
}

} // namespace

// ---- RecordInterface

bool QLocalTask::IsRecording()
{
    return m_pSaveLoop->IsRecording();
}

QString QLocalTask::GetRecordPath()
{
    return m_pSaveLoop->RecordPath();
}

bool QLocalTask::IsAutoSave()
{
    return m_pSaveLoop->IsAutoSave();
}

// Cuts the name at its last dot, so "a.b.raw" gives "a.b". Without a dot lastIndexOf returns -1,
// and QString::left then returns the whole name.
QString QLocalTask::GetSourceName()
{
    const QString strName = GetFileName();
    return strName.left(strName.lastIndexOf(QLatin1Char('.')));
}

int QLocalTask::GetRecordMode()
{
    return m_nRecordMode;
}

// Describes the frames in a form that fits a raw file's name. A 1920 by 1080 file at 25 frames per
// second gives "_w1920_h1080_p", the pixel format's name and then "_f25". The rate is printed with
// up to six significant digits.
QString QLocalTask::GetRawFileSuffix(bool bWithFrameRate)
{
    const QString strSuffix = QStringLiteral("_w%1_h%2_p%3")
                                  .arg(m_nWidth.load())
                                  .arg(m_nHeight.load())
                                  .arg(QRenderManager::GetPixelFormatName(m_nPixelFormat));
    if (!bWithFrameRate)
        return strSuffix;
    return QStringLiteral("%1_f%2").arg(strSuffix).arg(double(m_fFileFrameRate.load()));
}

int QLocalTask::SetAutoSave(bool bOn)
{
    if (!bOn)
        return m_pSaveLoop->StopAutoSave();
    const QLocalCfg* pCfg = QLocalCfg::GetInstance();
    // Without a configuration the loop gets an empty folder, and its result goes back to the
    // caller unchanged.
    return m_pSaveLoop->StartAutoSave(pCfg ? pCfg->GetOutputFolder() : QString());
}

// Every check returns its own error code before the media object or the save loop is touched, so a
// refused start leaves both as they were.
int QLocalTask::StartRecord(QString strPath, int nType)
{
    const QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (strPath.isEmpty() || !pCfg || !m_pMedia) {
        YVS_LOG_CRITICAL("CAMERA_POINT_NULL_RETURN");
        return YVSErrorCode::NullObject;
    }
    // Paused playback, a still image and a single raw frame are all refused here; only running
    // playback can be recorded.
    if (m_nPlayState != PlayPlaying)
        return YVSErrorCode::NotGrabbing;
    if (!YVSInterface::testDirPermission(strPath, true))
        return YVSErrorCode::NotWritable;

    YV_MP_RECORD_PARAM stParam;
    // Fields not set below stay zero, such as nContainer for a raw recording.
    std::memset(&stParam, 0, sizeof stParam);
    stParam.nPixelType = uint32_t(QDataProcessManager::GetRecordPixelType(unsigned(m_nPixelFormat.load())));
    stParam.nWidth = uint16_t(m_nWidth.load());
    stParam.nHeight = uint16_t(m_nHeight.load());
    // An enabled fixed playback speed takes precedence over the file's own rate, so a file without
    // a rate can still be recorded.
    const float fRate
        = pCfg->GetEnableSetFixedPlaybackSpeed() ? pCfg->GetFixedPlaybackSpeed() : m_fFileFrameRate.load();
    // The negated comparison also rejects NaN, along with zero and the -1 that marks a file
    // without a rate.
    if (!(fRate > 0.0001f))
        return YVSErrorCode::NoFrameRate;
    stParam.fFrameRate = fRate;
    stParam.nBitRate = uint32_t(QDataProcessManager::GetRecordBitRate(pCfg->GetVideoQuality()));
    int nRecordType = QDataProcessManager::RecordNone;
    if (nType == 0) {
        stParam.nContainer = YV_MP_CONTAINER_AVI;
        nRecordType = QDataProcessManager::RecordAvi;
    } else if (nType == 1) {
        stParam.nContainer = YV_MP_CONTAINER_MP4;
        nRecordType = QDataProcessManager::RecordMp4;
    } else if (nType == 2) {
        nRecordType = QDataProcessManager::RecordRaw;
    }

    if (pathTooLong(strPath))
        return YVSErrorCode::PathTooLong;
    const QByteArray utf8 = strPath.toUtf8();
    // The extra zeroed byte keeps the string terminated even when the path fills all
    // kMaxPathBytes.
    char szPath[kMaxPathBytes + 1] = {};
    std::memcpy(szPath, utf8.constData(), size_t(utf8.size()));
    // Points into this method's stack, so stParam must not be used after the method returns.
    stParam.pPath = szPath;
    const int nCode = m_pMedia->SetRecordParam(&stParam, nRecordType, strPath);
    if (nCode != 0) {
        YVS_LOG_CRITICAL(QString("StartRecord failed.Error Code:0x%1").arg(uint32_t(nCode), 0, 16));
        // The user sees the detailed code through the signal, while the caller only gets the
        // general Failed.
        emit SigErrorInfo(tr("Start Record failed."), nCode);
        return YVSErrorCode::Failed;
    }

    // Comes last, so that the loop does not enter recording when the parameters were refused.
    m_pSaveLoop->BeginRecording(strPath);
    return 0;
}

// Two results come back from the loop: nCode goes to the error box, nResult to the caller.
int QLocalTask::StopRecord()
{
    int nCode = 0;
    const int nResult = m_pSaveLoop->StopRecording(&nCode);
    if (nCode != 0)
        emit SigErrorInfo(tr("Stop Record failed."), nCode);
    return nResult;
}

void QLocalTask::FinishQueuedFrames(bool bRecording)
{
    m_pSaveLoop->FinishQueued(bRecording);
}

bool QLocalTask::IsFinishingQueuedFrames(bool bRecording)
{
    return m_pSaveLoop->IsFinishingQueued(bRecording);
}

// ---- saving the shown frame and exporting it

int QLocalTask::OnLocalFrameSaveAs(const QString& strPath, int nType)
{
    {
        // The lock is released before the checks and the save below. WriteFrame takes this
        // non-recursive mutex again and would deadlock if it were still held; it also repeats the
        // buffer test.
        std::lock_guard<std::mutex> locker(m_frameLock);
        if (!m_pFrameBuffer)
            return YVSErrorCode::NoFrame;
    }
    if (!YVSInterface::testDirPermission(strPath, true))
        return YVSErrorCode::NotWritable;
    // Estimates two bytes per pixel, so 1920 by 1080 asks for 4,147,200 bytes. Widening the first
    // factor keeps the product from wrapping at 32 bits.
    if (FrameFileWriter::IsDiskFull(strPath, quint64(m_nWidth) * m_nHeight * 2)) {
        YVS_LOG_CRITICAL("Storage disk is full.");
        return YVSErrorCode::DiskFull;
    }
    if (pathTooLong(strPath))
        return YVSErrorCode::PathTooLong;
    switch (nType) {
    case SaveBmp:
        return SnapCurrentPicture(strPath, YV_MP_IMAGE_BMP);
    case SaveJpeg:
        return SnapCurrentPicture(strPath, YV_MP_IMAGE_JPEG);
    case SaveRaw:
        return SnapCurrentRawData(strPath);
    case SavePng:
        return SnapCurrentPicture(strPath, YV_MP_IMAGE_PNG);
    case SaveTiff:
        return SnapCurrentPicture(strPath, YV_MP_IMAGE_TIFF);
    default:
        return 0;
    }
}

int QLocalTask::SnapCurrentPicture(const QString& strPath, int nImageType)
{
    return WriteFrame(strPath, nImageType, false);
}

int QLocalTask::SnapCurrentRawData(const QString& strPath)
{
    return WriteFrame(strPath, 0, true);
}

// Builds the frame description from the current atomics and leaves all other fields zero. It takes
// no lock itself, so WriteFrame can call it while holding the frame lock.
YV_FRAME_OUT_INFO QLocalTask::FrameInfo() const
{
    YV_FRAME_OUT_INFO stInfo;
    std::memset(&stInfo, 0, sizeof(stInfo));
    stInfo.nWidth = uint16_t(m_nWidth.load());
    stInfo.nHeight = uint16_t(m_nHeight.load());
    stInfo.enPixelType = unsigned(m_nPixelFormat.load());
    stInfo.nFrameLen = m_nFrameLength;
    return stInfo;
}

// nImageType has no effect when bRaw is set.
int QLocalTask::WriteFrame(const QString& strPath, int nImageType, bool bRaw)
{
    // While saving or recording runs, the frame of the save/record thread is the current one.
    if (m_pSaveLoop->IsAutoSave() || m_pSaveLoop->IsRecording())
        return bRaw ? m_pSaveLoop->SnapRawData(strPath) : m_pSaveLoop->SnapPicture(strPath, nImageType);
    // Held until the file is written, so nobody else taking this lock can change the buffer
    // halfway through.
    std::lock_guard<std::mutex> frameLocker(m_frameLock);
    if (strPath.isEmpty() || !m_pFrameBuffer || m_nPixelFormat == -1) {
        YVS_LOG_CRITICAL("CAMERA_POINT_NULL_RETURN");
        return YVSErrorCode::NullObject;
    }
    const YV_FRAME_OUT_INFO stInfo = FrameInfo();
    // Raw data is written as it lies in the buffer, without the quality setting or the
    // CheckSavedFile step used for pictures.
    if (bRaw)
        return FrameFileWriter::WriteRaw(m_pFrameBuffer, stInfo.nFrameLen, strPath, YVSErrorCode::Failed);
    const QLocalCfg* pCfg = QLocalCfg::GetInstance();
    // The image quality falls back to 40 when there is no configuration.
    const int nResult = m_pSaveLoop->Writer().WritePicture(
        m_pFrameBuffer, stInfo, strPath, nImageType, 0, pCfg ? pCfg->GetImgQuality() : 40);
    return FrameFileWriter::CheckSavedFile(strPath, nResult);
}

// Exports from a private copy of the frame, so the frame lock is held for a memcpy and not for the
// whole text export.
int QLocalTask::RGBExport(const QString& strPath)
{
    {
        std::lock_guard<std::mutex> locker(m_frameLock);
        if (!m_pFrameBuffer || !m_bImageLoaded)
            return YVSErrorCode::NoFrame;
    }
    if (!YVSInterface::testDirPermission(strPath, true))
        return YVSErrorCode::NotWritable;
    if (pathTooLong(strPath))
        return YVSErrorCode::PathTooLong;

    const YV_FRAME_OUT_INFO stInfo = FrameInfo();
    // The nothrow form turns a failed allocation into NoMemory instead of an exception.
    std::unique_ptr<unsigned char[]> frame(new (std::nothrow) unsigned char[size_t(stInfo.nFrameLen) + 256]);
    if (!frame)
        return YVSErrorCode::NoMemory;
    {
        std::lock_guard<std::mutex> locker(m_frameLock);
        std::memcpy(frame.get(), m_pFrameBuffer, stInfo.nFrameLen);
    }
    return m_pSaveLoop->Writer().ExportText(frame.get(), stInfo, strPath, YV_MP_INTERPOLATION_OPTIMAL);
}

// ---- automatic saving and recording

void QLocalTask::GetRecordInfo(FrameBufUsage* pUsage)
{
    m_pSaveLoop->GetUsage(pUsage);
}

bool QLocalTask::FeedSaving()
{
    // Read once, so the length announced to the loop and the length copied in the callback are the
    // same even if the atomic changes in between.
    const unsigned int nLength = m_nFrameLength;
    return m_pSaveLoop->Feed(nLength, [this, nLength](unsigned char* pBuffer, unsigned int nSize) {
        const YV_FRAME_OUT_INFO stInfo = FrameInfo();
        std::lock_guard<std::mutex> locker(m_frameLock);
        if (!m_pFrameBuffer)
            return false;
        std::memcpy(pBuffer, m_pFrameBuffer, nLength);
        // The description sits in the last kFrameInfoSize bytes of the loop's buffer, while the
        // pixels start at its front. The buffer must therefore hold nLength plus kFrameInfoSize
        // bytes, or the two would overlap.
        std::memcpy(pBuffer + nSize - FrameSaveLoop::kFrameInfoSize, &stInfo, sizeof(stInfo));
        return true;
    });
}

unsigned int QLocalTask::GetSavedImageCount() const
{
    return m_pSaveLoop->SavedImageCount();
}

// Makes no path, permission or disk checks here, unlike OnLocalFrameSaveAs; the loop's result is
// returned as it is.
int QLocalTask::SaveOneImage()
{
    return m_pSaveLoop->SaveOneImage();
}

void QLocalTask::SaveRecord()
{
    m_pSaveLoop->SaveRecord();
}
