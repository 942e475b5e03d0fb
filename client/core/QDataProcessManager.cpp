/*
 * Wraps one handle of the YV_MP media library for pixel conversion, decoding, image saving and
 * recording. Raw recordings go straight to a QFile, other record types to the library. A recording
 * runs SetRecordParam, then SaveRecord for each block, then StopRecord, all under m_lock. A
 * process-wide registry holds the live instances by camera, so that one colour matrix reaches each
 * of their handles. The static lookups translate between GenICam codes, library pixel types and
 * names through one table.
 */
#include "QDataProcessManager.h"

#include "YVSLog.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QMutexLocker>

#include <cstring>
#include <new>

namespace {

// Answers of SaveRecord and SetRecordParam in the suite's codes.
constexpr int kCodeNullObject = -4;
constexpr int kCodeDiskFull = -25;

struct PixelFormatEntry {
    unsigned int nPixelFormat;      // GenICam code
    const char* pName;              // name in raw file names, null for none
    int nMediaType;
};

// The lookups scan from the top and stop at the first match, so a duplicate code, media type or
// name added lower down would not be found.
const PixelFormatEntry kPixelFormats[] = {
    {0x01080001, "Mono8", YV_MP_PIXEL_MONO8},
    {0x01100003, "Mono10", YV_MP_PIXEL_MONO10},
    {0x01100005, "Mono12", YV_MP_PIXEL_MONO12},
    {0x010C0004, "Mono10_Packed", YV_MP_PIXEL_MONO10_PACKED},
    {0x010C0006, "Mono12_Packed", YV_MP_PIXEL_MONO12_PACKED},
    {0x01080008, "BayerGR8", YV_MP_PIXEL_BAYGR8},
    {0x01080009, "BayerRG8", YV_MP_PIXEL_BAYRG8},
    {0x0108000A, "BayerGB8", YV_MP_PIXEL_BAYGB8},
    {0x0108000B, "BayerBG8", YV_MP_PIXEL_BAYBG8},
    {0x0110000E, "BayerGB10", YV_MP_PIXEL_BAYGB10},
    {0x010C0028, "BayerGB10_Packed", YV_MP_PIXEL_BAYGB10_PACKED},
    {0x0110000F, "BayerBG10", YV_MP_PIXEL_BAYBG10},
    {0x010C0029, "BayerBG10_Packed", YV_MP_PIXEL_BAYBG10_PACKED},
    {0x0110000D, "BayerRG10", YV_MP_PIXEL_BAYRG10},
    {0x010C0027, "BayerRG10_Packed", YV_MP_PIXEL_BAYRG10_PACKED},
    {0x0110000C, "BayerGR10", YV_MP_PIXEL_BAYGR10},
    {0x010C0026, "BayerGR10_Packed", YV_MP_PIXEL_BAYGR10_PACKED},
    {0x01100012, "BayerGB12", YV_MP_PIXEL_BAYGB12},
    {0x010C002C, "BayerGB12_Packed", YV_MP_PIXEL_BAYGB12_PACKED},
    {0x01100013, "BayerBG12", YV_MP_PIXEL_BAYBG12},
    {0x010C002D, "BayerBG12_Packed", YV_MP_PIXEL_BAYBG12_PACKED},
    {0x01100011, "BayerRG12", YV_MP_PIXEL_BAYRG12},
    {0x010C002B, "BayerRG12_Packed", YV_MP_PIXEL_BAYRG12_PACKED},
    {0x01100010, "BayerGR12", YV_MP_PIXEL_BAYGR12},
    {0x010C002A, "BayerGR12_Packed", YV_MP_PIXEL_BAYGR12_PACKED},
    {0x0210001F, "YUV422_Packed", YV_MP_PIXEL_YUV422},
    {0x02100032, "YUV422_YUYV_Packed", YV_MP_PIXEL_YUV422_YUYV},
    {0x02180014, "RGB8", YV_MP_PIXEL_RGB8},
    {0x02180015, "BGR8", YV_MP_PIXEL_BGR8},
    {0x01100007, nullptr, YV_MP_PIXEL_MONO16},
    {0x0110002E, nullptr, YV_MP_PIXEL_BAYGR16},
    {0x0110002F, nullptr, YV_MP_PIXEL_BAYRG16},
    {0x01100030, nullptr, YV_MP_PIXEL_BAYGB16},
    {0x01100031, nullptr, YV_MP_PIXEL_BAYBG16},
};

constexpr unsigned int kPixelMono8 = 0x01080001;
constexpr unsigned int kPixelRGBa8 = 0x02200016;

// Camera id -> its live instances. Camera tasks create managers on the operate-camera
// thread while the GUI thread creates others, so the map has a lock; it also guards
// each instance's handle, so that a matrix never reaches a destroyed handle.
QMutex& registryLock()
{
    static QMutex lock;
    return lock;
}

QMap<int, QHash<QDataProcessManager*, bool>>& registry()
{
    static QMap<int, QHash<QDataProcessManager*, bool>> map;
    return map;
}

// Takes the pointer by reference and nulls it, so a second call does nothing and SaveRecord can
// tell that no file is open.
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
    QMutexLocker locker(&registryLock());
    registry()[m_nCameraId].insert(this, true);
}

QDataProcessManager::~QDataProcessManager()
{
    {
        // This scope must end before DestroyHandle, which takes the same non-recursive lock and
        // would otherwise deadlock. Once the entry is gone, SetBayerCCMParam can no longer reach
        // this object.
        QMutexLocker locker(&registryLock());
        auto it = registry().find(m_nCameraId);
        if (it != registry().end()) {
            it->remove(this);
            if (it->isEmpty())
                registry().erase(it);
        }
    }
    DestroyHandle();
    closeFile(m_pRecordFile);
}

void QDataProcessManager::CreateHandle()
{
    QMutexLocker locker(&registryLock());
    if (!m_hMedia)
        m_hMedia = YV_MP_CreateHandle();
}

void QDataProcessManager::DestroyHandle()
{
    QMutexLocker locker(&registryLock());
    if (m_hMedia) {
        YV_MP_DestroyHandle(m_hMedia);
        // Nulling it makes a repeated call do nothing, such as the destructor's after an explicit
        // one, and lets CreateHandle make a new handle.
        m_hMedia = nullptr;
    }
}

// This and the four calls below pass m_hMedia on without a lock, so the caller must keep
// DestroyHandle from running at the same time.
int QDataProcessManager::ConvertPixelType(YV_MP_CONVERT_PARAM* pParam)
{
    return YV_MP_ConvertPixelType(m_hMedia, pParam);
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

// Needs no handle. Width and height must fit 16 bits, since the casts keep only the low 16: 65537
// would become 1.
int QDataProcessManager::GetPixelSize(int nPixelType, unsigned int nWidth, unsigned int nHeight)
{
    return YV_MP_GetPixelSize(uint32_t(nPixelType), uint16_t(nWidth), uint16_t(nHeight));
}

// For raw recording only the path matters, and the file is opened here. For other types the
// library receives pParam as it is, without strPath.
int QDataProcessManager::SetRecordParam(YV_MP_RECORD_PARAM* pParam, int nRecordType, const QString& strPath)
{
    QMutexLocker locker(&m_lock);
    m_bStopped = false;
    m_nRecordType = nRecordType;
    m_strRecordPath = strPath;
    if (!pParam || !pParam->pPath)
        return kCodeNullObject;
    // strnlen stops at YV_MP_PATH_SIZE, so a path that fills the buffer without a terminating zero
    // is not read past its end.
    if (strPath.isEmpty())
        m_strRecordPath = QString::fromUtf8(pParam->pPath, int(strnlen(pParam->pPath, YV_MP_PATH_SIZE)));
    if (nRecordType != RecordRaw)
        return YV_MP_SetRecordParam(m_hMedia, pParam);

    closeFile(m_pRecordFile);
    m_pRecordFile = new (std::nothrow) QFile(m_strRecordPath);
    if (!m_pRecordFile)
        return kCodeDiskFull;
    if (!m_pRecordFile->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        closeFile(m_pRecordFile);
        return kCodeDiskFull;
    }
    return 0;
}

int QDataProcessManager::SaveRecord(const void* pData, unsigned int nLength)
{
    QMutexLocker locker(&m_lock);
    if (m_nRecordType == RecordRaw) {
        // After StopRecord or a failed write there is no file. Later data is then dropped with
        // code 0, so only the first failure is returned.
        if (!m_pRecordFile)
            return 0;
        const qint64 nWritten = m_pRecordFile->write(static_cast<const char*>(pData), qint64(nLength));
        // flush empties QFile's own buffer on each call, so a write that the system refuses shows
        // up here and not when the file is closed.
        if (nWritten != qint64(nLength) || !m_pRecordFile->flush()) {
            closeFile(m_pRecordFile);
            return kCodeDiskFull;
        }
        return 0;
    }
    // Data arriving after StopRecord is ignored until SetRecordParam clears the flag.
    if (!m_bStopped) {
        const int nCode = YV_MP_InputData(m_hMedia, static_cast<const uint8_t*>(pData), nLength);
        if (nCode != 0) {
            YVS_LOG_DEBUG(QString("YV_MP_InputData : %1").arg(uint32_t(nCode), 0, 16));
            return kCodeDiskFull;
        }
    }
    return 0;
}

int QDataProcessManager::StopRecord()
{
    QMutexLocker locker(&m_lock);
    if (m_nRecordType == RecordRaw) {
        closeFile(m_pRecordFile);
        return 0;
    }
    const int nCode = YV_MP_StopRecord(m_hMedia);
    m_bStopped = true;
    return nCode;
}

// Applies one matrix to each live instance of the camera that has a handle. A null matrix sends
// nine zeros.
void QDataProcessManager::SetBayerCCMParam(int nCameraId, bool bEnable, const int nMatrix[9])
{
    YV_MP_CCM_PARAM param;
    std::memset(&param, 0, sizeof param);
    param.bEnable = bEnable ? 1 : 0;
    for (int i = 0; i < 9; ++i)
        param.nMatrix[i] = nMatrix ? nMatrix[i] : 0;
    QMutexLocker locker(&registryLock());
    const auto it = registry().constFind(nCameraId);
    if (it == registry().constEnd())
        return;
    for (auto instance = it->constBegin(); instance != it->constEnd(); ++instance) {
        if (instance.key()->m_hMedia)
            YV_MP_SetBayerCCMParam(instance.key()->m_hMedia, &param);   // result not needed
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
    // RGBA8 has no row in the table, so it is answered here; GetRecordPixelType returns -1 for the
    // same format's code.
    if (nMediaType == YV_MP_PIXEL_RGBA8)
        return kPixelRGBa8;
    for (const PixelFormatEntry& e : kPixelFormats) {
        if (e.nMediaType == nMediaType)
            return e.nPixelFormat;
    }
    return kPixelMono8;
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
        if (e.pName && strName == QLatin1String(e.pName))
            return e.nPixelFormat;
    }
    return 0;
}

// Maps a quality of 1 to 100. PNG runs backwards from 3 to 0: 1 gives 3, 50 gives 1.515 cut to 1,
// and 100 gives 0. Other types rise to 99: 50 gives 24.5 + 50 = 74.5, cut to 74. The input is not
// clamped.
int QDataProcessManager::GetImageSaveQuality(int nImageType, int nImgQuality)
{
    const float q = float(nImgQuality);
    if (nImageType == YV_MP_IMAGE_PNG)
        return int(3.0f - (q - 1.0f) / 99.0f * 3.0f);
    return int(q / 100.0f * 49.0f + 50.0f);
}

// Linear from 128 at quality 0 to 8164 at 100; 50 gives 4018 + 128 = 4146. The input is not
// clamped.
int QDataProcessManager::GetRecordBitRate(int nVideoQuality)
{
    return int(float(nVideoQuality) / 100.0f * 8036.0f + 128.0f);
}
