/*
 * Gives a camera's conversions, decoding, image saving and recording one media library handle, and
 * translates between GenICam pixel formats, library types and names. CreateHandle comes before any
 * call that uses the handle. A recording runs from SetRecordParam through SaveRecord to
 * StopRecord, all under m_lock; AVI and MP4 frames go to the library, raw frames straight to a
 * QFile. A process-wide registry of instances and the last colour matrix of each camera share a
 * second lock, so that a matrix reaches present and future handles alike.
 */
#include "QDataProcessManager.h"

#include "YVCameraControl.h"
#include "YVSErrorCode.h"
#include "YVSLog.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <mutex>

#include <cstring>
#include <new>

namespace {

// Answers of SaveRecord and SetRecordParam in the suite's codes.

struct PixelFormatEntry {
    unsigned int nPixelFormat; // GenICam code
    const char* pName; // name in raw file names, null for none
    int nMediaType;
};

// Searched from the top in both directions, and the first match wins, so a new row needs a format,
// a name and a library type not used by another row. Rows with a null name can be recorded but
// have no name for raw files.
const PixelFormatEntry kPixelFormats[] = {
    {YV_PIXEL_Mono8, "Mono8", YV_MP_PIXEL_MONO8},
    {YV_PIXEL_Mono10, "Mono10", YV_MP_PIXEL_MONO10},
    {YV_PIXEL_Mono12, "Mono12", YV_MP_PIXEL_MONO12},
    {YV_PIXEL_Mono10Packed, "Mono10_Packed", YV_MP_PIXEL_MONO10_PACKED},
    {YV_PIXEL_Mono12Packed, "Mono12_Packed", YV_MP_PIXEL_MONO12_PACKED},
    {YV_PIXEL_BayerGR8, "BayerGR8", YV_MP_PIXEL_BAYGR8},
    {YV_PIXEL_BayerRG8, "BayerRG8", YV_MP_PIXEL_BAYRG8},
    {YV_PIXEL_BayerGB8, "BayerGB8", YV_MP_PIXEL_BAYGB8},
    {YV_PIXEL_BayerBG8, "BayerBG8", YV_MP_PIXEL_BAYBG8},
    {YV_PIXEL_BayerGB10, "BayerGB10", YV_MP_PIXEL_BAYGB10},
    {YV_PIXEL_BayerGB10Packed, "BayerGB10_Packed", YV_MP_PIXEL_BAYGB10_PACKED},
    {YV_PIXEL_BayerBG10, "BayerBG10", YV_MP_PIXEL_BAYBG10},
    {YV_PIXEL_BayerBG10Packed, "BayerBG10_Packed", YV_MP_PIXEL_BAYBG10_PACKED},
    {YV_PIXEL_BayerRG10, "BayerRG10", YV_MP_PIXEL_BAYRG10},
    {YV_PIXEL_BayerRG10Packed, "BayerRG10_Packed", YV_MP_PIXEL_BAYRG10_PACKED},
    {YV_PIXEL_BayerGR10, "BayerGR10", YV_MP_PIXEL_BAYGR10},
    {YV_PIXEL_BayerGR10Packed, "BayerGR10_Packed", YV_MP_PIXEL_BAYGR10_PACKED},
    {YV_PIXEL_BayerGB12, "BayerGB12", YV_MP_PIXEL_BAYGB12},
    {YV_PIXEL_BayerGB12Packed, "BayerGB12_Packed", YV_MP_PIXEL_BAYGB12_PACKED},
    {YV_PIXEL_BayerBG12, "BayerBG12", YV_MP_PIXEL_BAYBG12},
    {YV_PIXEL_BayerBG12Packed, "BayerBG12_Packed", YV_MP_PIXEL_BAYBG12_PACKED},
    {YV_PIXEL_BayerRG12, "BayerRG12", YV_MP_PIXEL_BAYRG12},
    {YV_PIXEL_BayerRG12Packed, "BayerRG12_Packed", YV_MP_PIXEL_BAYRG12_PACKED},
    {YV_PIXEL_BayerGR12, "BayerGR12", YV_MP_PIXEL_BAYGR12},
    {YV_PIXEL_BayerGR12Packed, "BayerGR12_Packed", YV_MP_PIXEL_BAYGR12_PACKED},
    {YV_PIXEL_YUV422Packed, "YUV422_Packed", YV_MP_PIXEL_YUV422},
    {YV_PIXEL_YUV422_YUYV, "YUV422_YUYV_Packed", YV_MP_PIXEL_YUV422_YUYV},
    {YV_PIXEL_RGB8Packed, "RGB8", YV_MP_PIXEL_RGB8},
    {YV_PIXEL_BGR8Packed, "BGR8", YV_MP_PIXEL_BGR8},
    {YV_PIXEL_Mono16, nullptr, YV_MP_PIXEL_MONO16},
    {YV_PIXEL_BayerGR16, nullptr, YV_MP_PIXEL_BAYGR16},
    {YV_PIXEL_BayerRG16, nullptr, YV_MP_PIXEL_BAYRG16},
    {YV_PIXEL_BayerGB16, nullptr, YV_MP_PIXEL_BAYGB16},
    {YV_PIXEL_BayerBG16, nullptr, YV_MP_PIXEL_BAYBG16},
};

// Camera id -> its live instances. Camera tasks create managers on the operate-camera
// thread while the GUI thread creates others, so the map has a lock; it also guards
// each instance's handle, so that a matrix never reaches a destroyed handle.
std::mutex& registryLock()
{
    // A local static is built on first use, and thread-safely, so it does not depend on the order
    // in which global objects are initialised.
    static std::mutex lock;
    return lock;
}

QMap<int, QHash<QDataProcessManager*, bool>>& registry()
{
    // The inner hash serves as a set: the instance pointers are its keys and the value is always
    // true.
    static QMap<int, QHash<QDataProcessManager*, bool>> map;
    return map;
}

// Camera id -> the colour correction set last, for handles made after it (registryLock).
QMap<int, YV_MP_CCM_PARAM>& lastCcm()
{
    static QMap<int, YV_MP_CCM_PARAM> map;
    return map;
}

// Takes the pointer by reference and nulls it, so closing twice is harmless and SaveRecord can
// tell from the null that no raw file is open.
void closeFile(QFile*& pFile)
{
    if (!pFile)
        return;
    pFile->close();
    delete pFile;
    pFile = nullptr;
}

} // namespace

QDataProcessManager::QDataProcessManager(int nCameraId)
    : m_nCameraId(nCameraId)
{
    std::lock_guard<std::mutex> locker(registryLock());
    // Registered before it has a library handle, which is why SetBayerCCMParam checks for one.
    registry()[m_nCameraId].insert(this, true);
}

QDataProcessManager::~QDataProcessManager()
{
    {
        // The inner block releases the lock before DestroyHandle takes it again; the mutex is not
        // recursive, so holding it across that call would deadlock.
        std::lock_guard<std::mutex> locker(registryLock());
        auto it = registry().find(m_nCameraId);
        if (it != registry().end()) {
            it->remove(this);
            // Only the empty registry entry goes. The camera's matrix stays in lastCcm for
            // instances made later.
            if (it->isEmpty())
                registry().erase(it);
        }
    }
    DestroyHandle();
    closeFile(m_pRecordFile);
}

void QDataProcessManager::CreateHandle()
{
    std::lock_guard<std::mutex> locker(registryLock());
    // A second call keeps the existing handle. If creation fails the member stays null, and the
    // next call tries again.
    if (m_hMedia)
        return;
    m_hMedia = YV_MP_CreateHandle();
    // A handle made anew keeps the camera's colour correction.
    auto it = lastCcm().find(m_nCameraId);
    // Creation and lookup share one lock with SetBayerCCMParam, so a matrix set at the same moment
    // arrives either from lastCcm here or through the registry there.
    if (m_hMedia && it != lastCcm().end())
        YV_MP_SetBayerCCMParam(m_hMedia, &it.value());
}

void QDataProcessManager::DestroyHandle()
{
    std::lock_guard<std::mutex> locker(registryLock());
    if (m_hMedia) {
        YV_MP_DestroyHandle(m_hMedia);
        m_hMedia = nullptr;
    }
}

// This and the wrappers below pass the handle on without a lock: the caller must have called
// CreateHandle and must keep DestroyHandle from running meanwhile.
int QDataProcessManager::ConvertPixelType(YV_MP_CONVERT_PARAM* pParam)
{
    return YV_MP_ConvertPixelType(m_hMedia, pParam);
}

int QDataProcessManager::ConvertBayerHalfSize(YV_MP_CONVERT_PARAM* pParam)
{
    return YV_MP_ConvertBayerHalfSize(m_hMedia, pParam);
}

int QDataProcessManager::Decode(YV_MP_DECODE_PARAM* pParam)
{
    return YV_MP_Decode(m_hMedia, pParam);
}

int QDataProcessManager::DecodeFromFile(YV_MP_DECODE_FILE_PARAM* pParam)
{
    return YV_MP_DecodeFromFile(m_hMedia, pParam);
}

int QDataProcessManager::GetImageInfo(YV_MP_IMAGE_INFO* pParam)
{
    return YV_MP_GetImageInfo(m_hMedia, pParam);
}

int QDataProcessManager::SaveImageToFile(YV_MP_SAVE_IMAGE_PARAM* pParam)
{
    return YV_MP_SaveImageToFile(m_hMedia, pParam);
}

int QDataProcessManager::GetPixelSize(int nPixelType, unsigned int nWidth, unsigned int nHeight)
{
    // The library takes 16-bit sizes, so width and height must each be at most 65535.
    return YV_MP_GetPixelSize(uint32_t(nPixelType), uint16_t(nWidth), uint16_t(nHeight));
}

int QDataProcessManager::SetRecordParam(YV_MP_RECORD_PARAM* pParam, int nRecordType, const QString& strPath)
{
    std::lock_guard<std::mutex> locker(m_lock);
    m_bStopped = false;
    m_nRecordType = nRecordType;
    m_strRecordPath = strPath;
    if (!pParam || !pParam->pPath)
        return YVSErrorCode::NullObject;
    // A path given by the caller wins over the one in the record. strnlen limits the read to the
    // field's size in case the text fills it without a terminator.
    if (strPath.isEmpty())
        m_strRecordPath = QString::fromUtf8(pParam->pPath, int(strnlen(pParam->pPath, YV_MP_PATH_SIZE)));
    // The library gets the record as it is; m_strRecordPath matters only for the raw file below.
    if (nRecordType != RecordRaw)
        return YV_MP_SetRecordParam(m_hMedia, pParam);

    // A raw file left open by an earlier recording is closed before its pointer is replaced.
    closeFile(m_pRecordFile);
    m_pRecordFile = new (std::nothrow) QFile(m_strRecordPath);
    if (!m_pRecordFile)
        return YVSErrorCode::DiskFull;
    // Truncate empties an existing file of that name. If opening fails, the pointer returns to
    // null and later frames are skipped.
    if (!m_pRecordFile->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        closeFile(m_pRecordFile);
        return YVSErrorCode::DiskFull;
    }
    return 0;
}

int QDataProcessManager::SaveRecord(const void* pData, unsigned int nLength, qint64 nIndex)
{
    std::lock_guard<std::mutex> locker(m_lock);
    if (m_nRecordType == RecordRaw) {
        // No file means the recording was stopped or an earlier write failed. Such frames are
        // dropped with 0, so a raw write failure is reported once and not for each frame after it.
        if (!m_pRecordFile)
            return 0;
        const qint64 nWritten = m_pRecordFile->write(static_cast<const char*>(pData), qint64(nLength));
        // A short write counts as failure. The flush pushes Qt's buffer out now, so a full disk
        // shows up at this frame and not at some later one.
        if (nWritten != qint64(nLength) || !m_pRecordFile->flush()) {
            closeFile(m_pRecordFile);
            return YVSErrorCode::DiskFull;
        }
        return 0;
    }
    // The flag starts as true, so frames arriving before SetRecordParam are dropped with 0 as
    // well.
    if (!m_bStopped) {
        const int nCode = YV_MP_InputDataAt(m_hMedia, static_cast<const uint8_t*>(pData), nLength, nIndex);
        if (nCode != 0) {
            // The caller only sees DiskFull, so the library's own code survives nowhere but in
            // this log line.
            YVS_LOG_DEBUG(QString("YV_MP_InputData : %1").arg(uint32_t(nCode), 0, 16));
            return YVSErrorCode::DiskFull;
        }
    }
    return 0;
}

int QDataProcessManager::StopRecord()
{
    std::lock_guard<std::mutex> locker(m_lock);
    if (m_nRecordType == RecordRaw) {
        closeFile(m_pRecordFile);
        return 0;
    }
    const int nCode = YV_MP_StopRecord(m_hMedia);
    // Set even when the library reports an error, and under the same lock as SaveRecord, so no
    // frame is fed in after the stop.
    m_bStopped = true;
    return nCode;
}

void QDataProcessManager::SetBayerCCMParam(int nCameraId, bool bEnable, const int nMatrix[9])
{
    YV_MP_CCM_PARAM param;
    std::memset(&param, 0, sizeof param);
    param.bEnable = bEnable ? 1 : 0;
    // A null matrix is accepted and sent as nine zeros.
    for (int i = 0; i < 9; ++i)
        param.nMatrix[i] = nMatrix ? nMatrix[i] : 0;
    std::lock_guard<std::mutex> locker(registryLock());
    // Stored even if the camera has no instance yet; CreateHandle applies it later.
    lastCcm()[nCameraId] = param;
    // constFind leaves the registry unchanged for an unknown camera, where operator[] would add an
    // empty entry.
    const auto it = registry().constFind(nCameraId);
    if (it == registry().constEnd())
        return;
    for (auto instance = it->constBegin(); instance != it->constEnd(); ++instance) {
        if (instance.key()->m_hMedia)
            YV_MP_SetBayerCCMParam(instance.key()->m_hMedia, &param); // result not needed
    }
}

int QDataProcessManager::GetRecordPixelType(unsigned int nPixelFormat)
{
    for (const PixelFormatEntry& e : kPixelFormats) {
        if (e.nPixelFormat == nPixelFormat)
            return e.nMediaType;
    }
    return -1;
}

unsigned int QDataProcessManager::GetPixelFormatFromMediaType(int nMediaType)
{
    // RGBA8 has no row in the table, so this mapping works in one direction only:
    // GetRecordPixelType answers -1 for YV_PIXEL_RGBA8Packed.
    if (nMediaType == YV_MP_PIXEL_RGBA8)
        return YV_PIXEL_RGBA8Packed;
    for (const PixelFormatEntry& e : kPixelFormats) {
        if (e.nMediaType == nMediaType)
            return e.nPixelFormat;
    }
    return YV_PIXEL_Mono8;
}

QString QDataProcessManager::GetPixelFormatName(unsigned int nPixelFormat)
{
    for (const PixelFormatEntry& e : kPixelFormats) {
        if (e.nPixelFormat == nPixelFormat)
            return e.pName ? QString::fromLatin1(e.pName) : QString();
    }
    return QString();
}

unsigned int QDataProcessManager::GetPixelFormatByName(const QString& strName)
{
    for (const PixelFormatEntry& e : kPixelFormats) {
        // Rows without a name are skipped, so an empty strName finds nothing and gives 0. The
        // comparison is case-sensitive.
        if (e.pName && strName == QLatin1String(e.pName))
            return e.nPixelFormat;
    }
    return 0;
}

int QDataProcessManager::GetImageSaveQuality(int nImageType, int nImgQuality)
{
    const float q = float(nImgQuality);
    // PNG runs backwards, from 3 at quality 1 to 0 at quality 100; quality 50 gives 1.51, cut to
    // 1.
    if (nImageType == YV_MP_IMAGE_PNG)
        return int(3.0f - (q - 1.0f) / 99.0f * 3.0f);
    // Other types run upwards from 50 to 99: quality 1 gives 50.49, cut to 50, and quality 50
    // gives 74.5, cut to 74.
    return int(q / 100.0f * 49.0f + 50.0f);
}

int QDataProcessManager::GetRecordBitRate(int nVideoQuality)
{
    // Linear from 128 at quality 0 to 8164 at 100; quality 50 gives 4018 + 128 = 4146.
    return int(float(nVideoQuality) / 100.0f * 8036.0f + 128.0f);
}
