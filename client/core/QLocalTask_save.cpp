// Saving, pixel export, automatic saving and recording of local files.
#include "QLocalTask.h"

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


// Four GiB free is always enough; below that the image must fit.
constexpr qint64 kEnoughFreeBytes = qint64(4) << 30;
// The pool must leave this much memory free.
constexpr qint64 kPoolMemoryReserve = 104857600;
constexpr int kDefaultPoolCount = 3;
constexpr unsigned long kSaveIdleMs = 1000;
constexpr unsigned long kNothingPoppedMs = 1;
// A failed write leaves at most a stub of this size; a good file has at least the minimum.
constexpr qint64 kFailedStubBytes = 1024;
constexpr qint64 kMinImageFileBytes = 32;

// "7 MB", "1.5 GB", "512 KB", "80 B" or a plain number of bytes.
qint64 memoryTextToBytes(const QString& strText)
{
    const QString text = strText.trimmed().toUpper();
    static const struct {
        const char* pUnit;
        qint64 nScale;
    } kUnits[] = {{"GB", qint64(1) << 30}, {"MB", qint64(1) << 20}, {"KB", qint64(1) << 10}, {"B", 1}};
    for (const auto& unit : kUnits) {
        if (text.endsWith(QLatin1String(unit.pUnit)))
            return qint64(text.left(text.size() - int(strlen(unit.pUnit))).trimmed().toDouble() * double(unit.nScale));
    }
    return qint64(text.toDouble());
}

// A written file must exist and hold a real image; a failed write may leave a stub.
int checkSavedFile(const QString& strPath, int nResult)
{
    const QFileInfo info(strPath);
    if (nResult != 0) {
        if (!info.exists() || info.size() > kFailedStubBytes)
            return nResult;
        QFile::remove(strPath);
        return YVSErrorCode::DiskFull;
    }
    if (info.exists() && info.size() >= kMinImageFileBytes)
        return 0;
    QFile::remove(strPath);
    YVS_LOG_CRITICAL("Save success,but file is error.");
    return YVSErrorCode::DiskFull;
}

bool pathTooLong(const QString& strPath)
{
    if (strPath.toUtf8().size() <= QLocalTask::kMaxPathBytes)
        return false;
    YVS_LOG_CRITICAL("The file path is too long.");
    return true;
}

qint64 unitMs(int nUnit)
{
    switch (nUnit) {
    case 1: return 1000;
    case 2: return 60 * 1000;
    case 3: return 60 * 60 * 1000;
    default: return 0;
    }
}

bool isBayer8To12(unsigned int nPixelFormat)
{
    return QRenderManager::IsBayerPixelFormat(int(nPixelFormat)) && QRenderManager::GetMediaPixelType(int(nPixelFormat)) < 50;
}

} // namespace

// ---- RecordInterface

bool QLocalTask::IsRecording()
{
    return m_bRecording;
}

QString QLocalTask::GetRecordPath()
{
    QMutexLocker locker(&m_pathLock);
    return m_strRecordPath;
}

bool QLocalTask::IsAutoSave()
{
    return m_bAutoSave;
}

QString QLocalTask::GetSourceName()
{
    const QString strName = GetFileName();
    return strName.left(strName.lastIndexOf(QLatin1Char('.')));
}

int QLocalTask::GetRecordMode()
{
    return m_nRecordMode;
}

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
    QString strFolder;
    if (bOn) {
        const QLocalCfg* pCfg = QLocalCfg::GetInstance();
        strFolder = pCfg ? pCfg->GetOutputFolder() : QString();
        if (!YVSInterface::testDirPermission(strFolder, false))
            return YVSErrorCode::NotWritable;
    }
    m_bAutoSave = bOn;
    if (bOn) {
        m_bPoolTried = false;
        strFolder = QDir::fromNativeSeparators(strFolder);
        while (strFolder.size() > 1 && strFolder.endsWith(QLatin1Char('/')))
            strFolder.chop(1);
        {
            QMutexLocker locker(&m_pathLock);
            m_strRecordPath = strFolder;
            m_strImageFolder = strFolder;
        }
        SetDrivePath(strFolder);
        WakeSaveThread();
        return 0;
    }
    const int nSaved = m_nSavedImageCount.exchange(0);
    m_nAutoSaveCounter = 0;
    if (QFrameBufManager* pPool = m_pFrameBufPool) {
        pPool->Reset();
        ResetPoolUsage();
    }
    return nSaved;
}

int QLocalTask::StartRecord(QString strPath, int nType)
{
    const QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (strPath.isEmpty() || !pCfg || !m_pMedia) {
        YVS_LOG_CRITICAL("CAMERA_POINT_NULL_RETURN");
        return YVSErrorCode::NullObject;
    }
    if (m_nPlayState != PlayPlaying)
        return YVSErrorCode::NotGrabbing;
    if (!YVSInterface::testDirPermission(strPath, true))
        return YVSErrorCode::NotWritable;

    YV_MP_RECORD_PARAM stParam;
    std::memset(&stParam, 0, sizeof stParam);
    stParam.nPixelType = uint32_t(QDataProcessManager::GetRecordPixelType(unsigned(m_nPixelFormat.load())));
    stParam.nWidth = uint16_t(m_nWidth.load());
    stParam.nHeight = uint16_t(m_nHeight.load());
    const float fRate = pCfg->GetEnableSetFixedPlaybackSpeed() ? pCfg->GetFixedPlaybackSpeed() : m_fFileFrameRate.load();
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
    char szPath[kMaxPathBytes + 1] = {};
    std::memcpy(szPath, utf8.constData(), size_t(utf8.size()));
    stParam.pPath = szPath;
    const int nCode = m_pMedia->SetRecordParam(&stParam, nRecordType, strPath);
    if (nCode != 0) {
        YVS_LOG_CRITICAL(QString("StartRecord failed.Error Code:0x%1").arg(uint32_t(nCode), 0, 16));
        emit SigErrorInfo(tr("Start Record failed."), nCode);
        return YVSErrorCode::Failed;
    }

    m_nRecordType = nRecordType;
    m_bPoolTried = false;
    {
        QMutexLocker locker(&m_pathLock);
        m_strRecordPath = strPath;
        m_strRecordFile = strPath;
    }
    SetDrivePath(strPath);
    ResetPoolUsage();
    m_bRecording = true;
    WakeSaveThread();
    return 0;
}

int QLocalTask::StopRecord()
{
    m_bRecording = false;
    if (m_pMedia) {
        const int nCode = m_pMedia->StopRecord();
        if (nCode != 0) {
            YVS_LOG_CRITICAL(QString("Stop Record failed.Error Code:0x%1").arg(uint32_t(nCode), 0, 16));
            emit SigErrorInfo(tr("Stop Record failed."), nCode);
            return YVSErrorCode::Failed;
        }
    }
    FrameBufUsage stUsage;
    GetRecordInfo(&stUsage);
    QString strFile;
    {
        QMutexLocker locker(&m_pathLock);
        strFile = m_strRecordFile;
        m_strRecordPath.clear();
        m_strRecordFile.clear();
    }
    const bool bRecorded = stUsage.nTaken > 0;
    if (!bRecorded && !strFile.isEmpty())
        QFile::remove(strFile);
    m_nRecordType = QDataProcessManager::RecordNone;
    if (QFrameBufManager* pPool = m_pFrameBufPool)
        pPool->Reset();
    ResetPoolUsage();
    return bRecorded ? 0 : YVSErrorCode::NoFrame;
}

// ---- saving the shown frame and exporting it

void QLocalTask::SetDrivePath(const QString& strPath)
{
    QMutexLocker locker(&m_pathLock);
    m_strDrivePath = strPath;
}

bool QLocalTask::IsDiskFull(const QString& strPath, quint64 nNeed) const
{
    // A failing query counts as enough.
    const qint64 nAvailable = tqos::availableDiskBytes(strPath);
    return nAvailable >= 0 && nAvailable < kEnoughFreeBytes && qint64(nNeed) >= nAvailable;
}

int QLocalTask::OnLocalFrameSaveAs(const QString& strPath, int nType)
{
    {
        QMutexLocker locker(&m_frameLock);
        if (!m_pFrameBuffer)
            return YVSErrorCode::NoFrame;
    }
    if (!YVSInterface::testDirPermission(strPath, true))
        return YVSErrorCode::NotWritable;
    if (IsDiskFull(strPath, quint64(m_nWidth) * m_nHeight * 2)) {
        YVS_LOG_CRITICAL("Storage disk is full.");
        return YVSErrorCode::DiskFull;
    }
    if (pathTooLong(strPath))
        return YVSErrorCode::PathTooLong;
    switch (nType) {
    case SaveBmp: return SnapCurrentPicture(strPath, YV_MP_IMAGE_BMP);
    case SaveJpeg: return SnapCurrentPicture(strPath, YV_MP_IMAGE_JPEG);
    case SaveRaw: return SnapCurrentRawData(strPath);
    case SavePng: return SnapCurrentPicture(strPath, YV_MP_IMAGE_PNG);
    case SaveTiff: return SnapCurrentPicture(strPath, YV_MP_IMAGE_TIFF);
    default: return 0;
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

int QLocalTask::WriteFrame(const QString& strPath, int nImageType, bool bRaw)
{
    // While saving or recording runs, the frame of the save/record thread is the current one.
    const bool bFromSaveBuffer = m_bAutoSave || m_bRecording;
    QMutexLocker frameLocker(bFromSaveBuffer ? nullptr : &m_frameLock);
    QMutexLocker saveLocker(&m_saveLock);
    const unsigned char* pSource = bFromSaveBuffer ? m_pSaveBuffer : m_pFrameBuffer;
    const int nPixelFormat = m_nPixelFormat;
    if (strPath.isEmpty() || !pSource || !m_pFrameBuffer || !m_pMedia || nPixelFormat == -1) {
        YVS_LOG_CRITICAL("CAMERA_POINT_NULL_RETURN");
        return YVSErrorCode::NullObject;
    }
    const unsigned int nLength = m_nFrameLength;

    if (bRaw) {
        QFile file(strPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            YVS_LOG_CRITICAL("CAMEAR_OPERATE_ERROR");
            return YVSErrorCode::Failed;
        }
        const bool bWritten = file.write(reinterpret_cast<const char*>(pSource), nLength) == qint64(nLength)
            && file.flush();
        file.close();
        if (bWritten)
            return 0;
        if (!file.remove()) {
            YVS_LOG_CRITICAL("SnapPicture remove file failed.");
            return YVSErrorCode::RemoveFailed;
        }
        YVS_LOG_CRITICAL("ferror error.");
        return YVSErrorCode::DiskFull;
    }

    const int nMediaType = QDataProcessManager::GetRecordPixelType(unsigned(nPixelFormat));
    YV_MP_SAVE_IMAGE_PARAM stParam;
    std::memset(&stParam, 0, sizeof stParam);
    stParam.nPixelType = uint32_t(nMediaType);
    stParam.pData = pSource;
    stParam.nDataLen = uint32_t(QDataProcessManager::GetPixelSize(nMediaType, m_nWidth, m_nHeight));
    stParam.nWidth = uint16_t(m_nWidth.load());
    stParam.nHeight = uint16_t(m_nHeight.load());
    stParam.nImageType = uint32_t(nImageType);
    const QLocalCfg* pCfg = QLocalCfg::GetInstance();
    stParam.nQuality = uint32_t(QDataProcessManager::GetImageSaveQuality(nImageType, pCfg ? pCfg->GetImgQuality() : 40));
    const QByteArray utf8 = strPath.toUtf8();
    std::memcpy(stParam.szPath, utf8.constData(), size_t(qMin(utf8.size(), kMaxPathBytes)));
    const int nCode = m_pMedia->SaveImageToFile(&stParam);
    return checkSavedFile(strPath, nCode != 0 ? YVSInterface::SDKCode2YVSCode(nCode) : 0);
}

int QLocalTask::RGBExport(const QString& strPath)
{
    {
        QMutexLocker locker(&m_frameLock);
        if (!m_pFrameBuffer || !m_bImageLoaded)
            return YVSErrorCode::NoFrame;
    }
    if (!YVSInterface::testDirPermission(strPath, true))
        return YVSErrorCode::NotWritable;
    if (pathTooLong(strPath))
        return YVSErrorCode::PathTooLong;

    const unsigned int nLength = m_nFrameLength;
    const unsigned int nWidth = m_nWidth;
    const unsigned int nHeight = m_nHeight;
    const unsigned int nPixelFormat = unsigned(m_nPixelFormat.load());
    std::unique_ptr<unsigned char[]> frame(new (std::nothrow) unsigned char[size_t(nLength) + 256]);
    if (!frame)
        return YVSErrorCode::NoMemory;
    {
        QMutexLocker locker(&m_frameLock);
        std::memcpy(frame.get(), m_pFrameBuffer, nLength);
    }
    QFile file(strPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return YVSErrorCode::DiskFull;
    QTextStream out(&file);

    // Formats without their own text form go through RGB8 or Mono8 first.
    int nDstType = -1;
    if (nPixelFormat == YV_PIXEL_Mono10Packed || nPixelFormat == YV_PIXEL_Mono12Packed)
        nDstType = YV_MP_PIXEL_MONO8;
    else if (isBayer8To12(nPixelFormat) || nPixelFormat == YV_PIXEL_YUV422Packed || nPixelFormat == YV_PIXEL_YUV422_YUYV
             || nPixelFormat == YV_PIXEL_BGR8Packed)
        nDstType = YV_MP_PIXEL_RGB8;
    else if (nPixelFormat != YV_PIXEL_Mono8 && nPixelFormat != YV_PIXEL_Mono10 && nPixelFormat != YV_PIXEL_Mono12 && nPixelFormat != YV_PIXEL_RGB8Packed)
        return YVSErrorCode::BadPixelType;

    const unsigned char* pData = frame.get();
    std::unique_ptr<unsigned char[]> converted;
    if (nDstType >= 0) {
        const int nDstSize = QDataProcessManager::GetPixelSize(nDstType, nWidth, nHeight);
        converted.reset(new (std::nothrow) unsigned char[size_t(nDstSize)]);
        if (!converted)
            return YVSErrorCode::NoMemory;
        YV_MP_CONVERT_PARAM stParam;
        std::memset(&stParam, 0, sizeof stParam);
        stParam.nWidth = uint16_t(nWidth);
        stParam.nHeight = uint16_t(nHeight);
        stParam.nSrcPixelType = uint32_t(QRenderManager::GetMediaPixelType(int(nPixelFormat)));
        stParam.pSrcData = frame.get();
        stParam.nSrcDataLen = nLength;
        stParam.nDstPixelType = uint32_t(nDstType);
        stParam.pDstBuffer = converted.get();
        stParam.nDstBufferSize = uint32_t(nDstSize);
        stParam.nInterpolation = YV_MP_INTERPOLATION_OPTIMAL;
        int nCode;
        {
            QMutexLocker locker(&m_saveLock);   // the media handle is the save thread's too
            nCode = m_pMedia->ConvertPixelType(&stParam);
        }
        if (nCode != 0) {
            YVS_LOG_CRITICAL(QString("CoverPixelType failed.Error code:%1").arg(nCode));
            return YVSErrorCode::NullObject;
        }
        pData = converted.get();
    }

    const bool bRgb = nDstType == YV_MP_PIXEL_RGB8 || nPixelFormat == YV_PIXEL_RGB8Packed;
    const bool b16Bit = nPixelFormat == YV_PIXEL_Mono10 || nPixelFormat == YV_PIXEL_Mono12;
    const int nScale = nDstType == YV_MP_PIXEL_MONO8 ? 4 : 1;
    for (unsigned int y = 0; y < nHeight; ++y) {
        for (unsigned int x = 0; x < nWidth; ++x) {
            const size_t i = size_t(y) * nWidth + x;
            if (bRgb)
                out << int(pData[3 * i]) << '-' << int(pData[3 * i + 1]) << '-' << int(pData[3 * i + 2]) << ',';
            else if (b16Bit)
                out << (pData[2 * i] | (pData[2 * i + 1] << 8)) << ',';
            else
                out << int(pData[i]) * nScale << ',';
        }
        out << '\n';
    }
    out.flush();
    file.close();
    if (IsDiskFull(strPath, quint64(nWidth) * nHeight * 2)) {
        YVS_LOG_CRITICAL("Storage disk is full.");
        QFile::remove(strPath);
        return YVSErrorCode::DiskFull;
    }
    return 0;
}

// ---- automatic saving and recording

void QLocalTask::GetRecordInfo(FrameBufUsage* pUsage)
{
    if (!pUsage)
        return;
    QMutexLocker locker(&m_saveLock);
    *pUsage = m_stUsage;
}

void QLocalTask::ResetPoolUsage()
{
    QMutexLocker locker(&m_saveLock);
    m_stUsage = {0, 0, 0};
}

void QLocalTask::SendStopNotify(bool bShowImg, bool bFromRecording, int nErrorCode)
{
    YVSStopRecordInfo stInfo;
    stInfo.lCameraID = m_nCameraId;
    stInfo.bShowImg = bShowImg;
    stInfo.bFromRecording = bFromRecording;
    stInfo.nErrorCode = nErrorCode;
    YVSListenManager::instance()->notifyAll(YVSListenCode::RecordingStopped, &stInfo);
}

void QLocalTask::WakeSaveThread()
{
    QMutexLocker locker(&m_idleLock);
    m_saveWake.wakeAll();
}

void QLocalTask::CreateSavePool()
{
    m_bPoolTried = true;
    const QLocalCfg* pCfg = QLocalCfg::GetInstance();
    const int nCount = pCfg ? pCfg->GetImgSaveBufferSize() : kDefaultPoolCount;
    const unsigned int nLength = m_nFrameLength;
    const qint64 nNeed = qint64(nLength) * nCount;
    const qint64 nAvailable = memoryTextToBytes(YVSInterface::availbleMmeory());
    const qint64 nTotal = memoryTextToBytes(YVSInterface::totalMmeory());
    QFrameBufManager* pPool = nullptr;
    if (nCount > 0 && double(nNeed) < 0.9 * double(nAvailable) && nAvailable - nNeed > kPoolMemoryReserve
        && 2 * nNeed <= nTotal)
        pPool = QFrameBufManager::Create(uint32_t(nCount), nLength);
    if (!pPool) {
        SendStopNotify(false, m_bRecording, YVSErrorCode::NoPoolMemory);
        return;
    }
    m_pFrameBufPool = pPool;
}

bool QLocalTask::FeedSaving()
{
    const unsigned int nLength = m_nFrameLength;
    {
        QMutexLocker locker(&m_saveLock);
        if (!m_pSaveBuffer || m_nSaveBufferCapacity < nLength) {
            delete[] m_pSaveBuffer;
            m_nSaveBufferCapacity = 0;
            m_pSaveBuffer = new (std::nothrow) unsigned char[nLength ? nLength : 1];
            if (!m_pSaveBuffer)
                return false;
            m_nSaveBufferCapacity = nLength;
        }
    }
    if (!m_pFrameBufPool && !m_bPoolTried)
        CreateSavePool();
    if (QFrameBufManager* pPool = m_pFrameBufPool) {
        QMutexLocker locker(&m_frameLock);
        pPool->PushFrame(m_pFrameBuffer, nLength);
    }
    return true;
}

void QLocalTask::SaveThreadFunc()
{
    while (!m_bStopSave) {
        if (!m_bAutoSave && !m_bRecording) {
            QMutexLocker locker(&m_idleLock);
            if (!m_bStopSave && !m_bAutoSave && !m_bRecording)
                m_saveWake.wait(&m_idleLock, kSaveIdleMs);
            continue;
        }
        QFrameBufManager* pPool = m_pFrameBufPool;
        bool bPopped = false;
        {
            QMutexLocker locker(&m_saveLock);
            if (pPool && m_pSaveBuffer)
                bPopped = pPool->PopFrame(m_pSaveBuffer, m_nSaveBufferCapacity);
        }
        // Every popped frame is handled: the pool already counted it as taken.
        if (!bPopped) {
            QThread::msleep(kNothingPoppedMs);
            continue;
        }

        QString strDrivePath;
        {
            QMutexLocker locker(&m_pathLock);
            strDrivePath = m_strDrivePath;
        }
        const bool bRecording = m_bRecording;
        if (IsDiskFull(strDrivePath, quint64(m_nWidth) * m_nHeight * (bRecording ? 4 : 2))) {
            SendStopNotify(false, bRecording, YVSErrorCode::DiskFull);
            m_bRecording = false;
            m_bAutoSave = false;
            continue;
        }
        if (m_bAutoSave)
            RunAutoSaveStep();
        if (m_bRecording)
            SaveRecord();
        m_bFramePending = false;
        FrameBufUsage stUsage;
        pPool->GetUsage(&stUsage);
        QMutexLocker locker(&m_saveLock);
        m_stUsage = stUsage;
    }
}

void QLocalTask::RunAutoSaveStep()
{
    const QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!pCfg)
        return;
    auto stopOnFailure = [this](int nResult) {
        if (nResult == 0)
            return false;
        m_bAutoSave = false;
        SendStopNotify(false, false, nResult);
        return true;
    };

    if (pCfg->GetImgSaveMode() == 0) {
        const int nSpan = pCfg->GetImgSaveSpanFrames();
        const int nCounter = ++m_nAutoSaveCounter;
        if (nSpan < 1)
            return;
        if (nCounter % nSpan == 0 && stopOnFailure(SaveOneImage()))
            return;
        if (pCfg->GetImgSaveFixedFrames() && nCounter / nSpan >= pCfg->GetImgSaveFixedFramesNum()) {
            m_bAutoSave = false;
            SendStopNotify(true, false, 0);
        }
        return;
    }
    if (pCfg->GetImgSaveMode() != 1)
        return;

    const qint64 nSpan = pCfg->GetImgSaveSpanTime() * unitMs(pCfg->GetImgSaveSpanTimeUnit());
    const qint64 nFixed = pCfg->GetImgSaveFixedTimeNum() * unitMs(pCfg->GetImgSaveFixedTimeUnit());
    const QDateTime now = QDateTime::currentDateTime();
    if (m_nAutoSaveCounter == 0) {
        m_startTime = now;
        m_lastSaveTime = now;
        m_nAutoSaveCounter = 1;
    }
    if (m_lastSaveTime.msecsTo(now) >= nSpan) {
        if (stopOnFailure(SaveOneImage()))
            return;
        ++m_nAutoSaveCounter;
        m_lastSaveTime = m_lastSaveTime.addMSecs(nSpan);
    }
    if (pCfg->GetImgSaveFixedTime() && nSpan >= 1
        && (m_startTime.msecsTo(now) > nFixed + qMin(nSpan / 2, qint64(500))
            || m_nAutoSaveCounter >= nFixed / nSpan + 1)) {
        m_bAutoSave = false;
        SendStopNotify(true, false, 0);
    }
}

int QLocalTask::SaveOneImage()
{
    const QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!pCfg)
        return YVSErrorCode::NullObject;
    const int nFormat = pCfg->GetImgFormat();
    ++m_nSavedImageCount;

    QString strStamp;
    switch (pCfg->GetImgSaveFileNameIndex()) {
    case 0:
        strStamp = QDateTime::currentDateTime().toString("yyyyMMddhhmmsszzz");
        if (strStamp == m_strLastTimeStamp) {
            strStamp += QStringLiteral("_%1").arg(++m_nSameStampCount);
        } else {
            m_strLastTimeStamp = strStamp;
            m_nSameStampCount = 0;
        }
        break;
    case 1:
        strStamp = QString::number(++m_nIndexCounter);
        break;
    case 2:
        strStamp = QString::number(QDateTime::currentSecsSinceEpoch()).rightJustified(16, QLatin1Char('0'));
        break;
    default:
        break;
    }

    QString strFolder;
    {
        QMutexLocker locker(&m_pathLock);
        strFolder = m_strImageFolder;
    }
    const QString strDir = QStringLiteral("%1/%2").arg(strFolder, GetSourceName());
    const QString strBase = strDir + QLatin1Char('/') + pCfg->GetImgSavePreFileName() + strStamp;
    int nImageType = -1;
    QString strName;
    switch (nFormat) {
    case 0: nImageType = YV_MP_IMAGE_BMP; strName = strBase + ".bmp"; break;
    case 1: nImageType = YV_MP_IMAGE_JPEG; strName = strBase + ".jpg"; break;
    case 3: nImageType = YV_MP_IMAGE_PNG; strName = strBase + ".png"; break;
    case 4: nImageType = YV_MP_IMAGE_TIFF; strName = strBase + ".tif"; break;
    default: strName = strBase + GetRawFileSuffix(false) + ".raw"; break;
    }
    if (pathTooLong(strName))
        return YVSErrorCode::PathTooLong;
    if (!QDir(strDir).exists())
        QDir().mkpath(strDir);
    if (IsDiskFull(strName, quint64(m_nWidth) * m_nHeight * 2)) {
        YVS_LOG_CRITICAL("Storage disk is full.");
        return YVSErrorCode::DiskFull;
    }
    const int nResult = nImageType >= 0 ? SnapCurrentPicture(strName, nImageType) : SnapCurrentRawData(strName);
    return checkSavedFile(strName, nResult);
}

void QLocalTask::SaveRecord()
{
    if (!m_pMedia) {
        YVS_LOG_CRITICAL("CAMERA_POINT_NULL_RETURN");
        return;
    }
    int nResult;
    {
        QMutexLocker locker(&m_saveLock);
        nResult = m_pSaveBuffer ? m_pMedia->SaveRecord(m_pSaveBuffer, m_nFrameLength) : YVSErrorCode::NullObject;
    }
    if (nResult != 0) {
        SendStopNotify(false, true, nResult);
        m_bRecording = false;
    }
}
