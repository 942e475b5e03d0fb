// Pixel formats, feature, transport and device accessors, and the display forwards.
#include "QCameraTask.h"

#include "QCameraControl.h"
#include "YVSErrorCode.h"
#include "YVSInterface.h"
#include "YVSLog.h"

#include <QDomDocument>
#include <QStringList>

#include <cmath>
#include <cstring>

namespace {

const int kGenTLDevice = 16;

// Logs a failed SDK code under the caller's signature and maps it to a suite code.
int mapSdkCode(int nSdkCode, const char* pszLogText, int nBase, const QMessageLogger& logger)
{
    // Zero means success and logs nothing. With a null pszLogText a failure is not logged here
    // either, but its code is still mapped and returned.
    if (nSdkCode != 0 && pszLogText)
        logger.critical().noquote() << QString("%1 Failed [Error Code : %2]")
                                           .arg(QLatin1String(pszLogText), YVSErrorCode::signedText(nSdkCode, nBase));
    return YVSInterface::SDKCode2YVSCode(nSdkCode);
}

// Byte fields of the device block are not terminated when full.
QString fieldText(const char* pField, int nWidth)
{
    // strnlen stops at the terminator or at nWidth, so a full field is read to its end and not
    // beyond.
    return YVSInterface::GetEncodeQStringFromChar(pField, int(strnlen(pField, size_t(nWidth))));
}

} // namespace

// Without camera control: -4, after the null log line when bLogNull.
#define CONTROL_CALL(bLogNull, call, pszLogText, nBase)                                                                \
    do {                                                                                                               \
        if (!m_pCameraControl) {                                                                                       \
            if (bLogNull)                                                                                              \
                YVS_LOG_CRITICAL("CAMERA_POINT_NULL_RETURN");                                                          \
            return YVSErrorCode::NullObject;                                                                           \
        }                                                                                                              \
        return mapSdkCode(m_pCameraControl->call, pszLogText, nBase, YVS_LOG_CONTEXT);                                 \
    } while (0)

FeatureNodeAccess& QCameraTask::GetNodeAccess()
{
    // A reference cannot report a missing control, so call this only while m_pCameraControl is
    // set. The forwards below return an error code in that case.
    return m_pCameraControl->nodes();
}

void QCameraTask::GetXmlDocument(QDomDocument& domDocument)
{
    // A deep copy: QDomDocument shares its tree, and callers read it on their own threads.
    if (m_pCameraControl)
        domDocument = m_pCameraControl->GetXmlDocument().cloneNode(true).toDocument();
}

bool QCameraTask::GetActualLineRate(int64_t& nLineRate)
{
    _YVCC_INTVALUE_EX_T stValue;
    // The integer is read only when the control exists and the node answers. On false nLineRate
    // keeps the caller's value.
    if (!m_pCameraControl || !m_pCameraControl->nodes().getInteger("ResultingLineRate", &stValue, nullptr, true))
        return false;
    nLineRate = stValue.nCurValue;
    return true;
}

int QCameraTask::ClearGenIcamBuffers()
{
    // CONTROL_CALL returns on both of its paths, so neither this method nor the forwards below
    // need a return statement. With false as first argument a missing control gives -4 without a
    // log line. The last argument only shapes the logged code, not the returned one.
    CONTROL_CALL(false, InvalidateNodes(), "ClearGenIcamBuffers", 16);
}

int QCameraTask::LoadFeatures(const QString& strFile)
{
    CONTROL_CALL(false, FeatureLoad(strFile), "LoadFeatures", 16);
}

int QCameraTask::SaveFeatures(const QString& strFile)
{
    CONTROL_CALL(false, FeatureSave(strFile), "SaveFeatures", 16);
}

int QCameraTask::GetDeviceBauderate(unsigned int& nBaudrate)
{
    // The control fills nBaudrate through the reference. Without a control it is never written, so
    // check the result before using the value. The same holds for the other getters built on the
    // macro.
    CONTROL_CALL(true, GetDeviceBauderate(nBaudrate), "GetDeviceBauderate", 10);
}

int QCameraTask::SetDeviceBauderate(unsigned int nBaudrate)
{
    CONTROL_CALL(true, SetDeviceBauderate(nBaudrate), "SetDeviceBauderate", 16);
}

int QCameraTask::GetSupportBauderates(unsigned int& nBaudrates)
{
    CONTROL_CALL(true, GetSupportBauderates(nBaudrates), "GetSupportBauderates", 16);
}

int QCameraTask::GetGigeGvcpTimeout(unsigned int& nMillisec)
{
    CONTROL_CALL(true, GetGvcpTimeout(nMillisec), "GetGigeGvcpTimeout", 10);
}

int QCameraTask::SetGigeGvcpTimeout(unsigned int nMillisec)
{
    CONTROL_CALL(true, SetGvcpTimeout(nMillisec), "SetGigeGvcpTimeout", 10);
}

int QCameraTask::GetGigeGvspTimeout(unsigned int& nMillisec)
{
    CONTROL_CALL(true, GetGvspTimeout(nMillisec), "GetGigeGvspTimeout", 10);
}

int QCameraTask::SetGigeGvspTimeout(unsigned int nMillisec)
{
    CONTROL_CALL(true, SetGvspTimeout(nMillisec), "SetGigeGvspTimeout", 10);
}

int QCameraTask::GetGigeRetryGvcpTimes(unsigned int& nTimes)
{
    CONTROL_CALL(true, GetRetryGvcpTimes(nTimes), "GetGigeRetryGvcpTimes", 10);
}

int QCameraTask::SetGigeRetryGvcpTimes(unsigned int nTimes)
{
    CONTROL_CALL(true, SetRetryGvcpTimes(nTimes), "SetGigeRetryGvcpTimes", 10);
}

int QCameraTask::GetUsbTransferSize(unsigned int& nSize)
{
    CONTROL_CALL(true, GetTransferSize(nSize), "GetUsbTransferSize", 10);
}

int QCameraTask::SetUsbTransferSize(unsigned int nSize)
{
    CONTROL_CALL(true, SetTransferSize(nSize), "SetUsbTransferSize", 10);
}

int QCameraTask::GetUsbTransferWays(unsigned int& nWays)
{
    CONTROL_CALL(true, GetTransferWays(nWays), "GetUsbTransferWays", 10);
}

int QCameraTask::SetUsbTransferWays(unsigned int nWays)
{
    CONTROL_CALL(true, SetTransferWays(nWays), "SetUsbTransferWays", 10);
}

int QCameraTask::setResendInfo(bool bEnable, unsigned int nPercent, unsigned int nTime)
{
    // The control takes the switch as a number: true goes on as 1 and false as 0, with the
    // percentage and time unchanged.
    CONTROL_CALL(true, SetResend(bEnable ? 1u : 0u, nPercent, nTime), "Set Resend Info", 16);
}

int QCameraTask::SetTransmissionType(_YV_TRANSMISSION_TYPE_T* pstType)
{
    CONTROL_CALL(false, SetTransmissionType(pstType), "SetTransmissionType", 16);
}

int QCameraTask::SetImageNodeNum(unsigned int nNum)
{
    // Without a log text a failing call shows only in the returned code, so it is up to the caller
    // to report it. The calls below that pass nullptr work the same way.
    CONTROL_CALL(true, SetImageNodeNum(nNum), nullptr, 16);
}

int QCameraTask::OnSetThrowAbnormalImage(bool bThrow)
{
    CONTROL_CALL(true, SetThrowAbnormalImage(bThrow), nullptr, 16);
}

int QCameraTask::GetMatchInfoDetect(_YV_ALL_MATCH_INFO_* pstInfo)
{
    CONTROL_CALL(true, GetAllMatchInfo(pstInfo), nullptr, 16);
}

int QCameraTask::FileAccessRead(const QString& strLocalFile, const QString& strDeviceFile)
{
    CONTROL_CALL(false, FileAccessRead(strLocalFile, strDeviceFile), nullptr, 16);
}

int QCameraTask::FileAccessWrite(const QString& strLocalFile, const QString& strDeviceFile)
{
    CONTROL_CALL(false, FileAccessWrite(strLocalFile, strDeviceFile), nullptr, 16);
}

int QCameraTask::FileAccessProgress(int64_t& nTotal, int64_t& nCompleted)
{
    // Both counters are written by the control through the references. A missing control returns
    // -4 silently and leaves them as they were, so a caller that polls should start them at known
    // values.
    CONTROL_CALL(false, FileAccessProgress(nTotal, nCompleted), nullptr, 16);
}

int QCameraTask::ForceIP(unsigned int nIP, unsigned int nSubNetMask, unsigned int nDefaultGateWay)
{
    CONTROL_CALL(true, ForceIP(nIP, nSubNetMask, nDefaultGateWay), nullptr, 16);
}

int QCameraTask::ForceIPType(unsigned int nType)
{
    CONTROL_CALL(true, ForceIPType(nType), nullptr, 16);
}

unsigned int QCameraTask::GetOptimalPacketSize()
{
    if (!m_pCameraControl) {
        YVS_LOG_CRITICAL("CAMERA_POINT_NULL_RETURN");
        // As an unsigned number -4 becomes 0xFFFFFFFC, which has bit 31 set like a failed SDK
        // query. One test of that bit therefore catches both failures.
        return unsigned(YVSErrorCode::NullObject);
    }
    // A failed query comes back as an SDK code (bit 31 set); the caller tells it from a size.
    return m_pCameraControl->GetOptimalPacketSize();
}

bool QCameraTask::IsDriverWorking()
{
    // A missing control reads as a driver that is not working, so false alone does not tell the
    // two apart.
    return m_pCameraControl && m_pCameraControl->IsDriverWorking();
}

int QCameraTask::XML_TLParamsLock(bool bLock)
{
    if (!m_pCameraControl) {
        YVS_LOG_CRITICAL("CAMERA_POINT_NULL_RETURN");
        return YVSErrorCode::NullObject;
    }
    // Cameras without the node grab all the same.
    m_pCameraControl->nodes().setInteger("TLParamsLocked", bLock ? 1 : 0);
    // The result of setInteger is dropped, so a missing control is the only case that returns an
    // error.
    return 0;
}

void QCameraTask::SetTriggerMode(int nMode)
{
    // Without a control this does nothing and logs nothing. Only a write that the node refuses
    // reaches the log, and the caller gets no result in either case.
    if (m_pCameraControl && !m_pCameraControl->nodes().setEnum("TriggerMode", unsigned(nMode)))
        YVS_LOG_CRITICAL("SetTriggerMode failed.");
}

QString QCameraTask::GetGenTLTransportType() const
{
    // The GenTL block is read only when the layer type says that the device came through GenTL.
    // Other devices give a null string.
    if (m_stDeviceInfo.nTLayerType != kGenTLDevice)
        return QString();
    const char* pszType = m_stDeviceInfo.SpecialInfo.stGenTLInfo.chTLType;
    // The length is bounded by the field's size, because a type that fills chTLType leaves no room
    // for a terminator.
    return QString::fromLocal8Bit(
        pszType, int(strnlen(pszType, sizeof(m_stDeviceInfo.SpecialInfo.stGenTLInfo.chTLType))));
}

bool QCameraTask::IsOtherCamera() const
{
    // In a neutral build or setup no camera counts as foreign, whatever its vendor field says.
    if (YVSInterface::isNeutralVision())
        return false;
    // The filter is a list of vendor names separated by slashes. Empty parts are dropped, so
    // "A//B/" gives just A and B, and a filter without names switches the check off.
    const QStringList vendors = YVSInterface::basicFeatureFilter().split(QLatin1Char('/'), QString::SkipEmptyParts);
    if (vendors.isEmpty())
        return false;

    const auto& special = m_stDeviceInfo.SpecialInfo;
    QString strVendor;
    // Each transport keeps the vendor name in its own block, so the layer type must pick the block
    // before the field can be read.
    switch (m_stDeviceInfo.nTLayerType) {
    case YV_GIGE_DEVICE:
        strVendor = fieldText(special.stGigEInfo.chManufacturerName, sizeof(special.stGigEInfo.chManufacturerName));
        break;
    case YV_USB_DEVICE:
        strVendor = fieldText(special.stUsb3VInfo.chManufacturerName, sizeof(special.stUsb3VInfo.chManufacturerName));
        break;
    case YV_CAMERALINK_DEVICE:
        strVendor = fieldText(special.stCamLInfo.chManufacturerName, sizeof(special.stCamLInfo.chManufacturerName));
        break;
    case kGenTLDevice:
        strVendor = fieldText(special.stGenTLInfo.chVendorName, sizeof(special.stGenTLInfo.chVendorName));
        break;
    // The vendor stays empty for other layer types. Since the list holds no empty names, such a
    // device ends up reported as foreign.
    default:
        break;
    }
    // The whole name must match, including case: with "Abc" in the list, neither "abc" nor "Abc
    // Ltd" is accepted.
    if (vendors.contains(strVendor))
        return false;
    YVS_LOG_INFO(strVendor);
    return true;
}

void QCameraTask::SetInterpolationMethod(int nMethod)
{
    // Without a render manager the method is not stored either, so GetInterpolationMethod keeps
    // returning the previous one.
    if (!m_pRenderManager)
        return;
    m_pRenderManager->SetInterpolationMethod(nMethod);
    // Kept because saving reads it too: WriteSnapPicture and RGBExport pass this value on, so
    // files follow the method chosen for the display.
    m_nInterpolationMethod = nMethod;
}

int QCameraTask::GetInterpolationMethod() const
{
    return m_nInterpolationMethod;
}

void QCameraTask::SetDisplayWnd(WId hWnd)
{
    if (!m_pRenderManager)
        return;
    m_pRenderManager->SetDisplayWnd(hWnd);
    // A zero handle detaches the window and clears the flag. The early return above leaves the
    // flag as it was.
    m_bDisplayWndSet = hWnd != 0;
}

void QCameraTask::SetDisplayMode(int nRate)
{
    // The argument goes on as a display rate, not as a mode.
    if (m_pRenderManager)
        m_pRenderManager->SetDisplayRate(nRate);
}

int QCameraTask::SetMainDisplayRect(const tagFRRectF* pSrc, const tagFRRectF* pDst)
{
    // Setting a rectangle reports a missing render manager with a log line and an error code,
    // whereas the void forwards around it just do nothing.
    if (!m_pRenderManager) {
        YVS_LOG_CRITICAL("CAMERA_POINT_NULL_RETURN");
        return YVSErrorCode::NullObject;
    }
    return m_pRenderManager->SetMainDisplayRect(pSrc, pDst);
}

int QCameraTask::SetSubDisplayRect(const tagFRRectF* pSrc, const tagFRRectF* pDst)
{
    if (!m_pRenderManager) {
        YVS_LOG_CRITICAL("CAMERA_POINT_NULL_RETURN");
        return YVSErrorCode::NullObject;
    }
    return m_pRenderManager->SetSubDisplayRect(pSrc, pDst);
}

bool QCameraTask::AddSubPort(WId hWnd, bool bWithCallback)
{
    // False means either that there is no render manager or that it refused the port.
    return m_pRenderManager && m_pRenderManager->AddSubPort(hWnd, bWithCallback);
}

void QCameraTask::DelSubPort()
{
    if (m_pRenderManager)
        m_pRenderManager->DelSubPort();
}

void QCameraTask::ChangeLiveView()
{
    if (m_pRenderManager)
        m_pRenderManager->ChangeLiveView();
}

bool QCameraTask::IsLiveViewOn() const
{
    return m_pRenderManager && m_pRenderManager->IsLiveViewOn();
}

bool QCameraTask::RedisplayFrame()
{
    return m_pRenderManager && m_pRenderManager->RedisplayFrame();
}

bool QCameraTask::IsRenderReady() const
{
    return m_pRenderManager && m_pRenderManager->IsRenderReady();
}

void QCameraTask::StopRender()
{
    if (m_pRenderManager)
        m_pRenderManager->StopRender();
}

void QCameraTask::SetFRFilterMode(int nMode)
{
    if (m_pRenderManager)
        m_pRenderManager->SetFRFilterMode(nMode);
}

void QCameraTask::SetFRVMode(int nMode)
{
    // The manager takes a bool here, so modes 1 and 2 have the same effect and only 0 switches it
    // off.
    if (m_pRenderManager)
        m_pRenderManager->SetFRVMode(nMode != 0);
}

void QCameraTask::SetHistogramCallback(HistogramCallback pfnCallback, void* pUser)
{
    // Nothing is stored in this class. A callback given while there is no render manager is lost
    // and has to be set again later.
    if (m_pRenderManager)
        m_pRenderManager->SetDisplayFrameCallback(pfnCallback, pUser);
}

bool QCameraTask::IsGDIRenderEngine() const
{
    return m_pRenderManager && m_pRenderManager->IsGDIRenderEngine();
}

float QCameraTask::GetActualRenderRate() const
{
    if (!m_pRenderManager) {
        YVS_LOG_CRITICAL("POINT_NULL_RETURN");
        // The null object code as a float. A real rate is not negative, so callers can tell the
        // failure by its sign.
        return -4.0f;
    }
    return m_pRenderManager->GetActualRenderRate();
}

void QCameraTask::ResetRotate()
{
    if (m_pRenderManager)
        m_pRenderManager->ResetRotate();
}

void QCameraTask::RotatePlus90()
{
    if (m_pRenderManager)
        m_pRenderManager->RotatePlus90();
}

void QCameraTask::RotateMinus90()
{
    if (m_pRenderManager)
        m_pRenderManager->RotateMinus90();
}

void QCameraTask::ReapplyRotate()
{
    if (m_pRenderManager)
        m_pRenderManager->ReapplyRotate();
}

float QCameraTask::GetRotateAngle() const
{
    // Without a render manager the angle reads as 0, the same as for an unrotated picture.
    return m_pRenderManager ? m_pRenderManager->GetRotateAngle() : 0.0f;
}

bool QCameraTask::IsNotRotated() const
{
    // Also false without a render manager, although GetRotateAngle then gives 0. A false result
    // therefore does not prove that the picture is rotated.
    return m_pRenderManager && m_pRenderManager->IsNotRotated();
}

bool QCameraTask::IsRotated180() const
{
    return m_pRenderManager && m_pRenderManager->IsRotated180();
}

bool QCameraTask::IsRotated270() const
{
    return m_pRenderManager && m_pRenderManager->IsRotated270();
}

bool QCameraTask::IsWidthHeightSwapped() const
{
    return m_pRenderManager && m_pRenderManager->IsWidthHeightSwapped();
}

// ---------------------------------------------------------- pixel formats

bool QCameraTask::GetPixelFormat(unsigned int& nPixelType)
{
    if (m_pCameraControl) {
        _YVCC_ENUMVALUE_T stValue;
        // Asked before PixelFormat, because with compression mode 1 the type is JPEG whatever
        // PixelFormat says. A camera without this node fails the read and falls through. stValue
        // is looked at only after a successful read.
        if (m_pCameraControl->nodes().getEnum(QStringLiteral("ImageCompressionMode"), &stValue, nullptr, true)
            && stValue.nCurValue == 1) {
            nPixelType = YV_PIXEL_JPEG;
            return true;
        }
        // Reached without compression. If this read fails too, nPixelType keeps the caller's value
        // and the failure is logged.
        if (m_pCameraControl->nodes().getEnum(QStringLiteral("PixelFormat"), &stValue, nullptr, true)) {
            nPixelType = stValue.nCurValue;
            return true;
        }
    }
    YVS_LOG_CRITICAL("GetPixelFormat failed.");
    return false;
}

bool QCameraTask::IsSupportedPixelType()
{
    unsigned int nType = m_nPixelType;
    // While grabbing, the stored type is used and the camera is not asked. In other states the
    // camera's current setting decides, with the stored type as the fallback when it cannot be
    // read.
    if (m_nState != StateGrabbing && !GetPixelFormat(nType))
        nType = m_nPixelType;
    return IsSupportedType(nType);
}

bool QCameraTask::IsSupportedType(unsigned int nType)
{
    switch (nType) {
    case YV_PIXEL_Mono8:
    case YV_PIXEL_Mono10:
    case YV_PIXEL_Mono12:
    case YV_PIXEL_Mono16:
    case YV_PIXEL_Mono10Packed:
    case YV_PIXEL_Mono12Packed:
    case YV_PIXEL_YUV422Packed:
    case YV_PIXEL_YUV422_YUYV:
    case YV_PIXEL_RGB8Packed:
    case YV_PIXEL_BGR8Packed:
    case YV_PIXEL_JPEG:
        return true;
    default:
        break;
    }
    // Bayer types are tested as ranges from the GR to the BG pattern; the second and fourth cover
    // both 10 and 12 bits. This relies on the order of the constants: a value placed inside a
    // range counts as supported.
    return (nType >= YV_PIXEL_BayerGR8 && nType <= YV_PIXEL_BayerBG8)
        || (nType >= YV_PIXEL_BayerGR10 && nType <= YV_PIXEL_BayerBG12)
        || (nType >= YV_PIXEL_BayerGR16 && nType <= YV_PIXEL_BayerBG16)
        || (nType >= YV_PIXEL_BayerGR10Packed && nType <= YV_PIXEL_BayerBG12Packed);
}

bool QCameraTask::IsMono8Image() const
{
    // The type alone is not enough: m_bHasImage must also say that there is a picture.
    return m_nPixelType == YV_PIXEL_Mono8 && m_bHasImage;
}

bool QCameraTask::IsColorPixelFormat()
{
    unsigned int nType = 0xFFFFFFFFu;
    // Only the types that IsBayerPixelFormat accepts count as color here. A failed read or a
    // missing render manager gives false.
    return GetPixelFormat(nType) && m_pRenderManager && QRenderManager::IsBayerPixelFormat(int(nType));
}

QString QCameraTask::GetRawFileSuffix(bool bWithFrameRate)
{
    // For a picture of 1920 by 1080 this gives "_w1920_h1080_p" followed by the name of the pixel
    // format.
    QString strSuffix = QString("_w%1_h%2_p%3")
                            .arg(m_nWidth.load(), 0, 10)
                            .arg(m_nHeight.load(), 0, 10)
                            .arg(QRenderManager::GetPixelFormatName(int(m_nPixelType.load())));
    // The rate is rounded to a whole number, so 29.97 adds "_f30".
    if (bWithFrameRate)
        strSuffix = QString("%1_f%2").arg(strSuffix).arg(double(std::round(m_fFrameRate.load())));
    return strSuffix;
}
