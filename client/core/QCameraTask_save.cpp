// Automatic saving, the save/record loop, recording and saving the current frame.
#include "QCameraTask.h"

#include "QCameraControl.h"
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


const unsigned int kNoPixelType = 0xFFFFFFFFu;
const int kMaxPathBytes = 256;
// So much free space is never too little, whatever the image.
const qint64 kNeverFullBytes = qint64(1) << 32;
// The pool must leave this much memory free.
const qint64 kPoolHeadroomBytes = 104857600;
// A saved image smaller than this is broken.
const qint64 kMinImageFileBytes = 32;
// Video sides the media library's encoders take.
const unsigned int kMinVideoSide = 32;
const unsigned int kMaxVideoSide = 8000;
const unsigned int kJpegPadding = 1024;
// The idle loop polls its switches at this step for at most one second.
const unsigned long kIdleStepMs = 10;
const int kIdleSteps = 100;

// "Recording/ImgFormat" values and "Recording/ImgSaveMode" values.
enum ImgFormat { FormatBmp = 0, FormatJpeg = 1, FormatRaw = 2, FormatPng = 3, FormatTiff = 4 };
enum SaveMode { SaveByFrames = 0, SaveByTime = 1 };
// "Recording/ImgSaveFileNameIndex" values.
enum NameRule { NameByDateTime = 0, NameByIndex = 1, NameByCameraTime = 2 };

void logNullObject()
{
    YVS_LOG_CRITICAL("CAMERA_POINT_NULL_RETURN");
}

bool isPathTooLong(const QString& strPath)
{
    if (strPath.toUtf8().size() <= kMaxPathBytes)
        return false;
    YVS_LOG_CRITICAL("The file path is too long.");
    return true;
}

qint64 unitMs(int nUnit)
{
    switch (nUnit) {
    case 1:
        return 1000;
    case 2:
        return 60000;
    case 3:
        return 3600000;
    default:
        return 0;
    }
}

// The media library's save type of an image format, -1 for raw and unknown formats.
int saveTypeOf(int nFormat)
{
    switch (nFormat) {
    case FormatBmp:
        return YV_MP_IMAGE_BMP;
    case FormatJpeg:
        return YV_MP_IMAGE_JPEG;
    case FormatPng:
        return YV_MP_IMAGE_PNG;
    case FormatTiff:
        return YV_MP_IMAGE_TIFF;
    default:
        return -1;
    }
}

const char* extensionOf(int nFormat)
{
    switch (nFormat) {
    case FormatBmp:
        return "bmp";
    case FormatJpeg:
        return "jpg";
    case FormatPng:
        return "png";
    case FormatTiff:
        return "tif";
    default:
        return "raw";
    }
}

// The bytes as they are, whole or not at all; nOpenFailCode when the file cannot be created.
int writeWholeFile(const QString& strPath, const unsigned char* pData, unsigned int nLength, int nOpenFailCode,
                   const char* pszOpenFailLog)
{
    QSaveFile file(strPath);
    if (!file.open(QIODevice::WriteOnly)) {
        YVS_LOG_CRITICAL(pszOpenFailLog);
        return nOpenFailCode;
    }
    if (file.write(reinterpret_cast<const char*>(pData), qint64(nLength)) != qint64(nLength) || !file.commit()) {
        YVS_LOG_CRITICAL("ferror error.");
        return YVSErrorCode::DiskFull;
    }
    return 0;
}

// A JPEG stream into RGB8 by the media library; its code.
int decodeJpeg(QDataProcessManager* pProcess, const unsigned char* pSrc, unsigned int nSrcLen, unsigned char* pDst,
               unsigned int nDstSize)
{
    YV_MP_DECODE_PARAM stDecode;
    std::memset(&stDecode, 0, sizeof(stDecode));
    stDecode.pSrcData = pSrc;
    stDecode.nSrcDataLen = nSrcLen;
    stDecode.nSrcFormat = YV_MP_FORMAT_JPEG;
    stDecode.pDstBuffer = pDst;
    stDecode.nDstBufferSize = nDstSize;
    stDecode.nDstPixelType = YV_MP_PIXEL_RGB8;
    return pProcess->Decode(&stDecode);
}

bool isInside(const QString& strPath, const QString& strFolder)
{
    QString strRoot = QDir::cleanPath(strFolder);
    if (!strRoot.endsWith(QLatin1Char('/')))
        strRoot += QLatin1Char('/');
    return QDir::cleanPath(strPath).startsWith(strRoot);
}

// The frame in the form the pixel export writes: 8-bit grey, 16-bit grey or RGB8.
struct ExportImage {
    enum Kind { Grey8, Grey16, Rgb8 };
    Kind kind = Grey8;
    unsigned int nWidth = 0;
    unsigned int nHeight = 0;
    unsigned int nStride = 0;       // bytes per row
    unsigned int nScale = 1;        // grey values are written multiplied by it
    const unsigned char* pData = nullptr;
};

QByteArray csvRow(const ExportImage& img, unsigned int nRow)
{
    QByteArray line;
    const unsigned char* p = img.pData + size_t(nRow) * img.nStride;
    for (unsigned int x = 0; x < img.nWidth; ++x) {
        switch (img.kind) {
        case ExportImage::Grey8:
            line += QByteArray::number(unsigned(p[x]) * img.nScale);
            break;
        case ExportImage::Grey16:
            line += QByteArray::number(unsigned(p[2 * x]) | unsigned(p[2 * x + 1]) << 8);
            break;
        case ExportImage::Rgb8:
            line += QByteArray::number(p[3 * x]) + '-' + QByteArray::number(p[3 * x + 1]) + '-'
                + QByteArray::number(p[3 * x + 2]);
            break;
        }
        line += ',';
    }
    line += '\n';
    return line;
}

bool isColourExportType(unsigned int nType)
{
    return (nType >= YV_PIXEL_BayerGR8 && nType <= YV_PIXEL_BayerBG8)
        || (nType >= YV_PIXEL_BayerGR10 && nType <= YV_PIXEL_BayerBG12)
        || (nType >= YV_PIXEL_BayerGR10Packed && nType <= YV_PIXEL_BayerBG12Packed) || nType == YV_PIXEL_YUV422Packed
        || nType == YV_PIXEL_YUV422_YUYV || nType == YV_PIXEL_BGR8Packed;
}

} // namespace

// ------------------------------------------------------ automatic saving

bool QCameraTask::IsAutoSave()
{
    return m_bAutoSave;
}

int QCameraTask::SetAutoSave(bool bOn)
{
    if (!bOn) {
        m_bAutoSave = false;
        const unsigned int nSaved = m_nSavedImageCount.exchange(0);
        m_nSaveStepCount = 0;
        std::lock_guard<std::mutex> locker(m_recordLock);
        if (m_pSavePool) {
            m_pSavePool->Reset();
            m_stPoolUsage = FrameBufUsage {0, 0, 0};
        }
        return int(nSaved);
    }
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    const QString strFolder = pCfg ? pCfg->GetOutputFolder() : QString();
    if (!YVSInterface::testDirPermission(strFolder, false))
        return YVSErrorCode::NotWritable;
    m_bSavePoolTried = false;
    QString strPath = QDir::fromNativeSeparators(strFolder.trimmed());
    while (strPath.size() > 1 && strPath.endsWith(QLatin1Char('/')))
        strPath.chop(1);
    {
        std::lock_guard<std::mutex> locker(m_pathLock);
        m_strOutputPath = strPath;
        m_strImageFolder = strPath;
    }
    SetDriveRoot(strPath);
    if (!m_bAutoSave) {
        // A schedule that ended by itself starts over, not at its old count.
        m_nSavedImageCount = 0;
        m_nSaveStepCount = 0;
    }
    m_bAutoSave = true;
    return 0;
}

unsigned int QCameraTask::GetSavedImageCount() const
{
    return m_nSavedImageCount;
}

void QCameraTask::GetRecordCounters(FrameBufUsage* pUsage)
{
    if (!pUsage)
        return;
    std::lock_guard<std::mutex> locker(m_recordLock);
    *pUsage = m_stPoolUsage;
}

void QCameraTask::CreateSavePool(unsigned int nFrameSize)
{
    if (m_pSavePool)
        return;
    m_bSavePoolTried = true;
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    const int nCount = pCfg ? pCfg->GetImgSaveBufferSize() : 0;
    const double fNeed = double(nFrameSize) * double(nCount);
    const double fFree = double(MemoryTextToBytes(YVSInterface::availbleMmeory()));
    const double fTotal = double(MemoryTextToBytes(YVSInterface::totalMmeory()));
    const bool bRefused = nCount < 1 || fNeed >= fFree * 0.9 || fFree - fNeed <= double(kPoolHeadroomBytes)
        || 2.0 * fNeed > fTotal;
    if (!bRefused) {
        if (QFrameBufManager* pPool = QFrameBufManager::Create(uint32_t(nCount), nFrameSize)) {
            std::lock_guard<std::mutex> locker(m_recordLock);
            m_pSavePool = pPool;
            m_nPoolFrameSize = nFrameSize;
            return;
        }
    }
    SendStopNotify(false, m_bRecording, YVSErrorCode::NoPoolMemory);
}

qint64 QCameraTask::MemoryTextToBytes(const QString& strText)
{
    static const struct {
        const char* pszUnit;
        qint64 nFactor;
    } kUnits[] = {{"GB", qint64(1) << 30}, {"MB", qint64(1) << 20}, {"KB", qint64(1) << 10}, {"B", 1}};
    for (const auto& unit : kUnits) {
        const int nPos = strText.indexOf(QLatin1String(unit.pszUnit));
        if (nPos < 0)
            continue;
        if (nPos == 0)
            return -1;
        return strText.left(nPos).trimmed().toLongLong() * unit.nFactor;
    }
    return strText.trimmed().toLongLong();
}

unsigned int QCameraTask::SaveThreadFunc()
{
    while (!m_bStopSave) {
        if (!m_bAutoSave && !m_bRecording) {
            for (int i = 0; i < kIdleSteps && !m_bStopSave && !m_bAutoSave && !m_bRecording; ++i)
                QThread::msleep(kIdleStepMs);
            continue;
        }
        bool bPopped = false;
        {
            std::lock_guard<std::mutex> locker(m_recordLock);
            if (m_pSavePool && m_pRecordBuffer && m_nPoolFrameSize > kFrameInfoSize) {
                bPopped = m_pSavePool->PopFrame(m_pRecordBuffer, m_nPoolFrameSize);
                if (bPopped)
                    std::memcpy(&m_stRecordInfo, m_pRecordBuffer + m_nPoolFrameSize - kFrameInfoSize, kFrameInfoSize);
            }
        }
        if (!bPopped) {
            QThread::msleep(1);
            continue;
        }
        if (!m_pDriveRoot)
            return unsigned(YVSErrorCode::NullObject);

        const bool bRecording = m_bRecording;
        const quint64 nNeed = quint64(m_nWidth) * m_nHeight * (bRecording ? 4 : 2);
        QString strDrive;
        {
            std::lock_guard<std::mutex> locker(m_pathLock);
            strDrive = m_strDrivePath;
        }
        if (IsDiskFull(strDrive, nNeed)) {
            m_bRecording = false;
            m_bAutoSave = false;
            SendStopNotify(false, bRecording, YVSErrorCode::DiskFull);
            continue;
        }
        if (m_bAutoSave)
            RunSaveSchedule();
        if (m_bRecording)
            SaveRecord();
        std::lock_guard<std::mutex> locker(m_recordLock);
        if (m_pSavePool)
            m_pSavePool->GetUsage(&m_stPoolUsage);
    }
    return 0;
}

void QCameraTask::RunSaveSchedule()
{
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!pCfg)
        return;
    auto saveStep = [this]() {
        const int nRet = SaveOneImage();
        if (nRet != 0) {
            m_bAutoSave = false;
            SendStopNotify(false, false, nRet);
        }
        return nRet == 0;
    };
    auto finish = [this]() {
        m_bAutoSave = false;
        SendStopNotify(true, false, 0);
    };

    const int nMode = pCfg->GetImgSaveMode();
    if (nMode == SaveByFrames) {
        // A hand-edited span of 0 would divide by zero.
        const unsigned int nSpan = unsigned(std::max(1, pCfg->GetImgSaveSpanFrames()));
        const unsigned int nStep = ++m_nSaveStepCount;
        if (nStep % nSpan == 0 && !saveStep())
            return;
        if (pCfg->GetImgSaveFixedFrames() && qint64(nStep / nSpan) >= qint64(pCfg->GetImgSaveFixedFramesNum()))
            finish();
    } else if (nMode == SaveByTime) {
        const qint64 nInterval = qint64(pCfg->GetImgSaveSpanTime()) * unitMs(pCfg->GetImgSaveSpanTimeUnit());
        const qint64 nDuration = qint64(pCfg->GetImgSaveFixedTimeNum()) * unitMs(pCfg->GetImgSaveFixedTimeUnit());
        const QDateTime now = QDateTime::currentDateTimeUtc();
        if (m_nSaveStepCount == 0) {
            m_saveScheduleStart = now;
            m_saveScheduleNext = now;
            m_nSaveStepCount = 1;
        }
        if (m_saveScheduleNext.msecsTo(now) >= nInterval) {
            if (!saveStep())
                return;
            ++m_nSaveStepCount;
            m_saveScheduleNext = m_saveScheduleNext.addMSecs(nInterval);
        }
        if (pCfg->GetImgSaveFixedTime() && nInterval > 0) {
            const qint64 nTolerance = nInterval > 1000 ? 500 : nInterval / 2;
            if (m_saveScheduleStart.msecsTo(now) > nDuration + nTolerance
                || qint64(m_nSaveStepCount) >= nDuration / nInterval + 1)
                finish();
        }
    }
}

int QCameraTask::SaveOneImage()
{
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!pCfg) {
        logNullObject();
        return YVSErrorCode::NullObject;
    }
    const QString strPrefix = pCfg->GetImgSavePreFileName();
    const int nRule = pCfg->GetImgSaveFileNameIndex();
    const int nFormat = pCfg->GetImgFormat();
    YV_FRAME_OUT_INFO stInfo;
    {
        std::lock_guard<std::mutex> locker(m_recordLock);
        stInfo = m_stRecordInfo;
    }
    if (stInfo.enPixelType == YV_PIXEL_JPEG && nFormat != FormatJpeg)
        return YVSErrorCode::BadPixelType;
    ++m_nSavedImageCount;

    QString strName;
    if (nRule == NameByDateTime) {
        const QString strStamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
        if (strStamp == m_strLastTimeStamp) {
            strName = QStringLiteral("%1_%2").arg(strStamp).arg(++m_nSameTimeStampCount);
        } else {
            m_nSameTimeStampCount = 0;
            strName = strStamp;
        }
        m_strLastTimeStamp = strStamp;
    } else if (nRule == NameByIndex) {
        strName = QString::number(++m_nFileIndex);
    } else if (nRule == NameByCameraTime) {
        // The saved frame's own stamp: the newest frame may be a later one.
        strName = QStringLiteral("%1").arg(qint64(stInfo.nHostTimeStamp), 16, 10, QLatin1Char('0'));
    } else {
        logNullObject();
        return YVSErrorCode::NullObject;
    }

    QString strFolder;
    {
        std::lock_guard<std::mutex> locker(m_pathLock);
        strFolder = m_strImageFolder;
    }
    const QString strDir = QStringLiteral("%1/%2").arg(strFolder, m_strSourceName);
    QString strPath;
    if (saveTypeOf(nFormat) >= 0) {
        strPath = QStringLiteral("%1/%2%3.%4").arg(strDir, strPrefix, strName, QLatin1String(extensionOf(nFormat)));
    } else {
        const QString strSuffix = QStringLiteral("_w%1_h%2_p%3")
                                      .arg(stInfo.nWidth)
                                      .arg(stInfo.nHeight)
                                      .arg(QRenderManager::GetPixelFormatName(int(stInfo.enPixelType)));
        strPath = QStringLiteral("%1/%2%3%4.raw").arg(strDir, strPrefix, strName, strSuffix);
    }
    // The prefix comes from the settings file: it may not climb out of the folder.
    if (!isInside(strPath, strFolder)) {
        YVS_LOG_CRITICAL("The file path leaves the output folder.");
        return YVSErrorCode::NotWritable;
    }
    if (isPathTooLong(strPath))
        return YVSErrorCode::PathTooLong;
    QDir().mkpath(strDir);
    if (!m_pDriveRoot)
        return YVSErrorCode::NullObject;
    if (IsDiskFull(strPath, quint64(m_nWidth) * m_nHeight * 2)) {
        YVS_LOG_CRITICAL("Storage disk is full.");
        return YVSErrorCode::DiskFull;
    }
    const int nSaveType = saveTypeOf(nFormat);
    const int nRet = nSaveType >= 0 ? SnapPicture(strPath, nSaveType) : SnapRawData(strPath);
    return CheckSavedFile(strPath, nRet);
}

int QCameraTask::SnapPicture(const QString& strPath, int nSaveType)
{
    std::lock_guard<std::mutex> locker(m_recordLock);
    if (strPath.isEmpty() || !m_pRecordBuffer || !m_pDataProcess) {
        logNullObject();
        return YVSErrorCode::NullObject;
    }
    return WritePicture(m_pRecordBuffer, m_stRecordInfo, strPath, nSaveType);
}

int QCameraTask::SnapRawData(const QString& strPath)
{
    std::lock_guard<std::mutex> locker(m_recordLock);
    if (strPath.isEmpty() || !m_pRecordBuffer || !m_pDataProcess || m_nPixelType == kNoPixelType) {
        logNullObject();
        return YVSErrorCode::NullObject;
    }
    return WriteRawData(m_pRecordBuffer, m_stRecordInfo, strPath);
}

int QCameraTask::WritePicture(const unsigned char* pFrame, const YV_FRAME_OUT_INFO& stInfo, const QString& strPath,
                              int nSaveType)
{
    if (stInfo.enPixelType == YV_PIXEL_JPEG)
        return writeWholeFile(strPath, pFrame, stInfo.nFrameLen, YVSErrorCode::Failed, "CAMEAR_OPERATE_ERROR");

    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    YV_MP_SAVE_IMAGE_PARAM stParam;
    std::memset(&stParam, 0, sizeof(stParam));
    const int nMediaType = QDataProcessManager::GetRecordPixelType(stInfo.enPixelType);
    stParam.nPixelType = uint32_t(nMediaType);
    stParam.pData = pFrame;
    // Never past the frame, whatever the geometry says.
    const int nImageBytes = QDataProcessManager::GetPixelSize(nMediaType, stInfo.nWidth, stInfo.nHeight);
    stParam.nDataLen = std::min(uint32_t(std::max(nImageBytes, 0)), stInfo.nFrameLen);
    stParam.nWidth = stInfo.nWidth;
    stParam.nHeight = stInfo.nHeight;
    stParam.nImageType = uint32_t(nSaveType);
    stParam.nQuality = uint32_t(QDataProcessManager::GetImageSaveQuality(nSaveType, pCfg ? pCfg->GetImgQuality() : 0));
    const QByteArray path = strPath.toUtf8();
    std::memcpy(stParam.szPath, path.constData(), std::min<size_t>(size_t(path.size()), sizeof(stParam.szPath)));
    stParam.nInterpolation = uint32_t(m_nInterpolationMethod.load());
    const int nRet = m_pDataProcess->SaveImageToFile(&stParam);
    if (nRet == YV_MP_OK)
        return 0;
    // The library writes whole files only: a failed write left nothing behind.
    return nRet == YV_MP_E_FILE ? YVSErrorCode::DiskFull : YVSInterface::SDKCode2YVSCode(nRet);
}

int QCameraTask::WriteRawData(const unsigned char* pFrame, const YV_FRAME_OUT_INFO& stInfo, const QString& strPath)
{
    return writeWholeFile(strPath, pFrame, stInfo.nFrameLen, YVSErrorCode::DiskFull, "File point is null.");
}

int QCameraTask::CheckSavedFile(const QString& strPath, int nWriteResult)
{
    if (nWriteResult != 0)
        return nWriteResult;
    const QFileInfo info(strPath);
    if (!info.exists() || info.size() < kMinImageFileBytes) {
        QFile::remove(strPath);
        YVS_LOG_CRITICAL("Save success,but file is error.");
        return YVSErrorCode::DiskFull;
    }
    return 0;
}

void QCameraTask::SendStopNotify(bool bShowImg, bool bFromRecording, int nErrorCode)
{
    YVSStopRecordInfo stInfo;
    stInfo.lCameraID = m_nCameraId;
    stInfo.bShowImg = bShowImg;
    stInfo.bFromRecording = bFromRecording;
    stInfo.nErrorCode = nErrorCode;
    if (YVSListenManager* pHub = YVSListenManager::instance())
        pHub->notifyAll(YVSListenCode::RecordingStopped, &stInfo);
}

void QCameraTask::SetDriveRoot(const QString& strPath)
{
    std::lock_guard<std::mutex> locker(m_pathLock);
    m_strDrivePath = strPath;
}

bool QCameraTask::IsDiskFull(const QString& strPath, quint64 nNeed) const
{
    const qint64 nFree = tqos::availableDiskBytes(strPath);
    // A failed query is not a full disk.
    if (nFree < 0 || nFree >= kNeverFullBytes)
        return false;
    return quint64(nFree) <= nNeed;
}

// ------------------------------------------------------------- recording

bool QCameraTask::IsRecording()
{
    return m_bRecording;
}

QString QCameraTask::GetRecordPath()
{
    std::lock_guard<std::mutex> locker(m_pathLock);
    return m_strOutputPath;
}

int QCameraTask::GetRecordMode()
{
    return m_nRecordMode;
}

void QCameraTask::SetRecordMode(int nMode)
{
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
    const unsigned int nWidth = m_nWidth;
    const unsigned int nHeight = m_nHeight;
    if (unsigned(nType) <= unsigned(QDataProcessManager::RecordMp4)
        && (nWidth < kMinVideoSide || nHeight < kMinVideoSide || nWidth > kMaxVideoSide || nHeight > kMaxVideoSide))
        return YVSErrorCode::BadVideoSize;
    if (isPathTooLong(strPath))
        return YVSErrorCode::PathTooLong;
    const unsigned int nPixelType = m_nPixelType;
    if (nPixelType == YV_PIXEL_JPEG && nType != QDataProcessManager::RecordAvi)
        return YVSErrorCode::BadPixelType;

    YV_MP_RECORD_PARAM stParam;
    std::memset(&stParam, 0, sizeof(stParam));
    stParam.nPixelType =
        nPixelType == YV_PIXEL_JPEG ? YV_MP_PIXEL_RGB8 : uint32_t(QDataProcessManager::GetRecordPixelType(nPixelType));
    stParam.nWidth = uint16_t(nWidth);
    stParam.nHeight = uint16_t(nHeight);
    const float fRate = pCfg->GetEnableSetFixedPlaybackSpeed() ? pCfg->GetFixedPlaybackSpeed() : m_fFrameRate.load();
    if (fRate + 0.0001f < 0.0f || !(fRate - 0.0001f > 0.0f))
        return YVSErrorCode::NoFrameRate;
    stParam.fFrameRate = fRate;
    stParam.nBitRate = uint32_t(QDataProcessManager::GetRecordBitRate(pCfg->GetVideoQuality()));
    stParam.nContainer = nType == QDataProcessManager::RecordAvi ? YV_MP_CONTAINER_AVI : YV_MP_CONTAINER_MP4;
    // One byte more than the path field, so that a path of its full length stays terminated.
    char szPath[YV_MP_PATH_SIZE + 1] = {};
    const QByteArray path = strPath.toUtf8();
    std::memcpy(szPath, path.constData(), std::min<size_t>(size_t(path.size()), YV_MP_PATH_SIZE));
    stParam.pPath = szPath;

    m_nMediaRecordMode = nType;
    const int nRet = m_pDataProcess->SetRecordParam(&stParam, nType, strPath);
    if (nRet != 0) {
        m_nMediaRecordMode = QDataProcessManager::RecordNone;
        YVS_LOG_CRITICAL(QStringLiteral("StartRecord failed.Error Code:0x%1").arg(QString::number(nRet, 16)));
        return YVSErrorCode::Failed;
    }
    m_bSavePoolTried = false;
    m_nRecordedFrames = 0;
    {
        std::lock_guard<std::mutex> locker(m_pathLock);
        m_strOutputPath = strPath;
    }
    SetDriveRoot(strPath);
    {
        std::lock_guard<std::mutex> locker(m_recordLock);
        m_stPoolUsage = FrameBufUsage {0, 0, 0};
    }
    m_bRecording = true;
    return 0;
}

int QCameraTask::StopRecord()
{
    m_bRecording = false;
    int nRet = 0;
    if (m_pDataProcess) {
        const int nCode = m_pDataProcess->StopRecord();
        if (nCode != 0) {
            YVS_LOG_CRITICAL(QStringLiteral("StopRecord failed.Error Code:0x%1").arg(QString::number(nCode, 16)));
            nRet = YVSErrorCode::Failed;
        }
    }
    QString strPath;
    {
        std::lock_guard<std::mutex> locker(m_pathLock);
        strPath.swap(m_strOutputPath);
    }
    // Counted per recording: frames handled for image saving do not make a video whole.
    const bool bStarted = m_nMediaRecordMode != QDataProcessManager::RecordNone;
    const bool bEmpty = m_nRecordedFrames == 0;
    if (nRet == 0 && bStarted && bEmpty && !strPath.isEmpty())
        QFile::remove(strPath);
    m_nMediaRecordMode = QDataProcessManager::RecordNone;
    {
        std::lock_guard<std::mutex> locker(m_recordLock);
        if (m_pSavePool)
            m_pSavePool->Reset();
        m_stPoolUsage = FrameBufUsage {0, 0, 0};
    }
    if (nRet != 0)
        return nRet;
    return bEmpty ? YVSErrorCode::NoFrame : 0;
}

void QCameraTask::SaveRecord()
{
    if (!m_pDataProcess) {
        logNullObject();
        return;
    }
    int nRet = 0;
    {
        std::lock_guard<std::mutex> locker(m_recordLock);
        if (!m_pRecordBuffer)
            return;
        const YV_FRAME_OUT_INFO stInfo = m_stRecordInfo;
        if (stInfo.enPixelType == YV_PIXEL_JPEG) {
            const quint64 nNeed = quint64(stInfo.nWidth) * stInfo.nHeight * 3 + kJpegPadding;
            if (!m_pConvertBuffer || m_nConvertBufferSize < nNeed) {
                delete[] m_pConvertBuffer;
                m_nConvertBufferSize = 0;
                m_pConvertBuffer = new (std::nothrow) unsigned char[size_t(nNeed)];
                if (!m_pConvertBuffer) {
                    YVS_LOG_CRITICAL("CAMERA_CREAT_BUF_FAILED");
                    return;
                }
                m_nConvertBufferSize = unsigned(nNeed);
            }
            std::memset(m_pConvertBuffer, 0, m_nConvertBufferSize);
            if (decodeJpeg(m_pDataProcess, m_pRecordBuffer, stInfo.nFrameLen, m_pConvertBuffer, m_nConvertBufferSize)
                != 0) {
                YVS_LOG_CRITICAL("ParseJpg FAILED");
                return;
            }
            nRet = m_pDataProcess->SaveRecord(m_pConvertBuffer, m_nConvertBufferSize);
        } else {
            nRet = m_pDataProcess->SaveRecord(m_pRecordBuffer, stInfo.nFrameLen);
        }
    }
    if (nRet != 0) {
        m_bRecording = false;
        SendStopNotify(false, true, nRet);
        return;
    }
    ++m_nRecordedFrames;
}

// ------------------------------------------- saving the current frame

int QCameraTask::SaveCurrentFrame(const QString& strPath, int nImageType, bool bTestPermission)
{
    {
        std::unique_lock<std::mutex> frameLocker(m_frameLock);
        std::lock_guard<std::mutex> decodeLocker(m_decodeLock);
        if (!m_pDecodeBuffer || !m_bHasImage || !m_stCurFrame.pBufAddr)
            return YVSErrorCode::NoFrame;
    }
    if (bTestPermission && !YVSInterface::testDirPermission(strPath, true))
        return YVSErrorCode::NotWritable;
    if (isPathTooLong(strPath))
        return YVSErrorCode::PathTooLong;
    if (m_nPixelType == YV_PIXEL_JPEG && nImageType != FormatJpeg)
        return YVSErrorCode::BadPixelType;
    if (!m_pDriveRoot)
        return YVSErrorCode::NullObject;
    if (IsDiskFull(strPath, quint64(m_nWidth) * m_nHeight * 2)) {
        YVS_LOG_CRITICAL("Storage disk is full.");
        return YVSErrorCode::DiskFull;
    }

    std::unique_lock<std::mutex> frameLocker(m_frameLock);
    // Held until the file is written, so that the grab loop cannot replace the copy.
    std::lock_guard<std::mutex> decodeLocker(m_decodeLock);
    if (!m_pDecodeBuffer || !m_stCurFrame.pBufAddr)
        return YVSErrorCode::NoFrame;
    YV_FRAME_OUT_INFO stInfo = m_stCurFrame.stFrameInfo;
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
    m_stSnapInfo = stInfo;
    frameLocker.unlock();

    if (nImageType == FormatRaw)
        return WriteRawData(m_pDecodeBuffer, stInfo, strPath);
    const int nSaveType = saveTypeOf(nImageType);
    if (nSaveType < 0 || !m_pDataProcess)
        return nSaveType < 0 ? 0 : YVSErrorCode::NullObject;
    return CheckSavedFile(strPath, WritePicture(m_pDecodeBuffer, stInfo, strPath, nSaveType));
}

int QCameraTask::SnapCurrentPicture(const QString& strPath, int nSaveType)
{
    std::lock_guard<std::mutex> locker(m_decodeLock);
    if (strPath.isEmpty() || !m_pDecodeBuffer || !m_pDataProcess || m_stSnapInfo.nFrameLen == 0) {
        logNullObject();
        return YVSErrorCode::NullObject;
    }
    return CheckSavedFile(strPath, WritePicture(m_pDecodeBuffer, m_stSnapInfo, strPath, nSaveType));
}

int QCameraTask::SnapCurrentRawData(const QString& strPath)
{
    std::lock_guard<std::mutex> locker(m_decodeLock);
    if (strPath.isEmpty() || !m_pDecodeBuffer || !m_pDataProcess || m_nPixelType == kNoPixelType
        || m_stSnapInfo.nFrameLen == 0) {
        logNullObject();
        return YVSErrorCode::NullObject;
    }
    return WriteRawData(m_pDecodeBuffer, m_stSnapInfo, strPath);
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
    if (isPathTooLong(strPath))
        return YVSErrorCode::PathTooLong;

    const unsigned int nCapacity = m_nCapacity;
    std::unique_ptr<unsigned char[]> pCopy(new (std::nothrow) unsigned char[size_t(nCapacity) + kFrameInfoSize]);
    if (!pCopy)
        return YVSErrorCode::NoMemory;
    YV_FRAME_OUT_INFO stInfo;
    {
        std::unique_lock<std::mutex> frameLocker(m_frameLock);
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
            stInfo.nFrameLen = std::min(stInfo.nFrameLen, nCapacity + kFrameInfoSize);
            std::memcpy(pCopy.get(), m_stCurFrame.pBufAddr, stInfo.nFrameLen);
        }
    }

    const unsigned int nType = stInfo.enPixelType;
    ExportImage img;
    img.nWidth = stInfo.nWidth;
    img.nHeight = stInfo.nHeight;
    img.pData = pCopy.get();
    std::unique_ptr<unsigned char[]> pConverted;
    uint64_t nNeedBytes = 0;
    if (nType == YV_PIXEL_JPEG) {
        if (!m_pDataProcess)
            return YVSErrorCode::NullObject;
        YV_MP_IMAGE_INFO stImage;
        std::memset(&stImage, 0, sizeof(stImage));
        stImage.pSrcData = pCopy.get();
        stImage.nSrcDataLen = stInfo.nFrameLen;
        stImage.nSrcFormat = YV_MP_FORMAT_JPEG;
        if (m_pDataProcess->GetImageInfo(&stImage) != 0)
            return YVSErrorCode::BadPixelType;
        const size_t nSize = size_t(stImage.nLineSize) * stImage.nHeight;
        pConverted.reset(new (std::nothrow) unsigned char[nSize]);
        if (!pConverted)
            return YVSErrorCode::NoMemory;
        if (decodeJpeg(m_pDataProcess, pCopy.get(), stInfo.nFrameLen, pConverted.get(), unsigned(nSize)) != 0)
            return YVSErrorCode::BadPixelType;
        img.kind = ExportImage::Rgb8;
        img.nWidth = stImage.nWidth;
        img.nHeight = stImage.nHeight;
        img.nStride = stImage.nLineSize;
        img.pData = pConverted.get();
    } else if (nType == YV_PIXEL_Mono8) {
        img.nStride = img.nWidth;
        nNeedBytes = uint64_t(img.nStride) * img.nHeight;
    } else if (nType == YV_PIXEL_Mono10 || nType == YV_PIXEL_Mono12) {
        img.kind = ExportImage::Grey16;
        img.nStride = img.nWidth * 2;
        nNeedBytes = uint64_t(img.nStride) * img.nHeight;
    } else if (nType == YV_PIXEL_RGB8Packed) {
        img.kind = ExportImage::Rgb8;
        img.nStride = img.nWidth * 3;
        nNeedBytes = uint64_t(img.nStride) * img.nHeight;
    } else if (nType == YV_PIXEL_Mono10Packed || nType == YV_PIXEL_Mono12Packed || isColourExportType(nType)) {
        if (!m_pDataProcess)
            return YVSErrorCode::NullObject;
        const bool bMono = nType == YV_PIXEL_Mono10Packed || nType == YV_PIXEL_Mono12Packed;
        const uint32_t nTarget = bMono ? YV_MP_PIXEL_MONO8 : YV_MP_PIXEL_RGB8;
        const int nDstSize = QDataProcessManager::GetPixelSize(int(nTarget), img.nWidth, img.nHeight);
        pConverted.reset(nDstSize > 0 ? new (std::nothrow) unsigned char[size_t(nDstSize)] : nullptr);
        if (!pConverted)
            return YVSErrorCode::NoMemory;
        YV_MP_CONVERT_PARAM stConvert;
        std::memset(&stConvert, 0, sizeof(stConvert));
        stConvert.nWidth = uint16_t(img.nWidth);
        stConvert.nHeight = uint16_t(img.nHeight);
        stConvert.nSrcPixelType = uint32_t(QDataProcessManager::GetRecordPixelType(nType));
        stConvert.pSrcData = pCopy.get();
        stConvert.nSrcDataLen = stInfo.nFrameLen;
        stConvert.nDstPixelType = nTarget;
        stConvert.pDstBuffer = pConverted.get();
        stConvert.nDstBufferSize = unsigned(nDstSize);
        stConvert.nInterpolation = uint32_t(m_nInterpolationMethod.load());
        const int nRet = m_pDataProcess->ConvertPixelType(&stConvert);
        if (nRet != 0) {
            YVS_LOG_CRITICAL(QStringLiteral("CoverPixelType failed.Error code:%1").arg(nRet));
            return YVSErrorCode::NullObject;
        }
        img.kind = bMono ? ExportImage::Grey8 : ExportImage::Rgb8;
        img.nStride = bMono ? img.nWidth : img.nWidth * 3;
        img.nScale = bMono ? 4 : 1;
        img.pData = pConverted.get();
    } else {
        return YVSErrorCode::BadPixelType;
    }
    if (nNeedBytes > stInfo.nFrameLen)
        return YVSErrorCode::NoFrame;

    QSaveFile file(strPath);
    if (!file.open(QIODevice::WriteOnly))
        return YVSErrorCode::DiskFull;
    bool bWritten = true;
    for (unsigned int y = 0; y < img.nHeight && bWritten; ++y) {
        const QByteArray line = csvRow(img, y);
        bWritten = file.write(line) == line.size();
    }
    pConverted.reset();
    pCopy.reset();
    if (!m_pDriveRoot)
        return YVSErrorCode::NullObject;
    if (IsDiskFull(strPath, quint64(m_nWidth) * m_nHeight * 2)) {
        YVS_LOG_CRITICAL("Storage disk is full.");
        return YVSErrorCode::DiskFull;
    }
    return bWritten && file.commit() ? 0 : YVSErrorCode::DiskFull;
}

bool QCameraTask::SaveGenICamXml(const QString& strPath)
{
    if (!m_pCameraControl)
        return false;
    QSaveFile file(strPath);
    if (!file.open(QIODevice::WriteOnly)) {
        YVS_LOG_CRITICAL("Open SaveGenICamXml pfile Failed.");
        return false;
    }
    file.write(m_pCameraControl->GetXmlDocument().toString(2).toUtf8());
    return file.commit();
}
