#ifndef QCAMERATASK_H
#define QCAMERATASK_H

#include "FeatureNodeAccess.h"
#include "QFrameBufManager.h"
#include "QRenderManager.h"
#include "RecordInterface.h"
#include "YVCameraControl.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFuture>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class FrameSaveLoop;
class QCameraControl;
class QDataProcessManager;
class QDomDocument;
class QObject;
struct StructDeviceInfo;

// The embedded information of the latest frame: 18 values of 32 bits, in the
// order the render view and the embedded-information table read them.
struct StructEmbeddedInfo {
    uint32_t nSecondCount; // time stamp parts
    uint32_t nCycleCount;
    uint32_t nCycleOffset;
    float fGain;
    float fExposureTime; // the view shows fExposureTime * fExposureMultiplier
    float fExposureMultiplier; // always 1.0
    uint32_t nAverageBrightness;
    uint32_t nRed;
    uint32_t nGreen;
    uint32_t nBlue;
    uint32_t nFrameCounter;
    uint32_t nTriggerCount;
    int32_t nLineInput;
    int32_t nLineOutput;
    uint32_t nOffsetX;
    uint32_t nOffsetY;
    uint32_t nWidth;
    uint32_t nHeight;
};
static_assert(sizeof(StructEmbeddedInfo) == 18 * 4, "embedded information block");

// Everything one open camera needs: the SDK handle and GenICam document (camera
// control), the media library (data processor), the display (render manager),
// the grab loop with its frame buffers and the save/record loop (FrameSaveLoop).
//
// Locks: the frame lock before the decode-buffer lock, everywhere. The
// save/record loop (FrameSaveLoop) takes them only inside its feed callback.
// The render thread holds the render manager's lock when it takes the frame lock,
// so the grab loop never reconfigures the render manager under the frame lock.
class QCameraTask final : public RecordInterface
{
public:
    enum State { StateClosed = 0, StateOpen = 1, StateGrabbing = 2 };

    // Runs on the SDK's thread after the device was lost.
    typedef void (*DisconnectCallback)(QObject* pReceiver, int nCameraId);
    // Runs on the grab thread after the frame geometry changed, under the lock that
    // SetFrameSizeCallback takes: it must not wait for the thread that unregisters it.
    typedef void (*FrameSizeCallback)(int nWidth, int nHeight, QObject* pReceiver);
    // Each displayed frame (the render manager's display-frame callback).
    typedef QRenderManager::DisplayFrameCallback HistogramCallback;
    // The event log's entry for a camera event; runs on the SDK's event thread.
    typedef void (*EventLogHandler)(int nCameraId, YV_EVENT_INFO* pEventInfo);

    static constexpr unsigned int kFrameInfoSize = 256;
    static constexpr int kDriveRootLength = 16;

    // Throws std::bad_alloc when a member object cannot be created.
    QCameraTask(int nCameraId, const StructDeviceInfo& stDeviceInfo);
    ~QCameraTask();
    QCameraTask(const QCameraTask&) = delete;
    QCameraTask& operator=(const QCameraTask&) = delete;

    // RecordInterface, in its slot order.
    bool IsRecording() override;
    QString GetRecordPath() override;
    int StopRecord() override;
    bool IsAutoSave() override;
    int SetAutoSave(bool bOn) override;
    QString GetSourceName() override;
    int GetRecordMode() override;
    int StartRecord(QString strPath, int nType) override;
    QString GetRawFileSuffix(bool bWithFrameRate) override;
    void FinishQueuedFrames(bool bRecording) override;
    bool IsFinishingQueuedFrames(bool bRecording) override;

    // Connection, callbacks and device loss.
    int ConnectCamera(unsigned int nAccessMode);
    int DisConnectCamera();
    void DisConnectOfflineCamera();
    void SetDisconnectCallback(DisconnectCallback pfnCallback, QObject* pReceiver);
    void SetCameraName(const QString& strName);
    void SetCameraKey(const QString& strKey);
    int GetCameraState() const;
    bool IsConnected() const;
    bool IsGrabbing() const;
    int GetDeviceType() const;
    int GetCameraId() const { return m_nCameraId; }
    QString GetLastErrorInfo() const;
    // Process-wide: the event log installs its entry here (null removes it).
    static void SetEventLogHandler(EventLogHandler pfnHandler);

    // Grabbing and statistics.
    int StartGrabbing();
    int StopGrabbing();
    void SetFrameSizeCallback(FrameSizeCallback pfnCallback, QObject* pReceiver);
    float GetBandwidth() const;
    float GetActualFrameRate() const;
    unsigned int GetFrameCount() const;
    bool HasImage() const;
    // The grab loop's poll time-out and its sleep after a failed poll, by the measured rate.
    static unsigned int PollTimeoutMs(float fFrameRate);
    static unsigned long RetrySleepMs(float fFrameRate);

    // Frame access and embedded information.
    bool GetCurrentFrameData(unsigned char* pBuffer, unsigned int nSize);
    bool GetFrameSpecInfo(YV_FRAME_OUT_INFO* pstInfo);
    QString GetHostTimeStampText();
    void GetEmbeddedInfo(int& nMask, StructEmbeddedInfo& stInfo);
    void GetImageSize(unsigned int& nWidth, unsigned int& nHeight) const;
    bool IsChunkNodeReadable() const;
    bool IsChunkModeActive() const;
    bool IsChunkSupported() const { return IsChunkNodeReadable(); }
    // Selects which mask bits mark the embedded items.
    bool IsAltEmbeddedLayout() const { return IsChunkModeActive(); }

    // Pixel formats.
    bool GetPixelFormat(unsigned int& nPixelType);
    bool IsSupportedPixelType();
    bool IsMono8Image() const;
    bool IsColorPixelFormat();
    bool IsBayerPixelFormat() { return IsColorPixelFormat(); }
    static bool IsSupportedType(unsigned int nPixelType);

    // Automatic saving and the save/record loop.
    unsigned int GetSavedImageCount() const;
    unsigned int GetRecordFrameCount() const { return GetSavedImageCount(); }
    void GetRecordCounters(FrameBufUsage* pUsage);
    int SaveOneImage();
    int SnapPicture(const QString& strPath, int nSaveType);
    int SnapRawData(const QString& strPath);

    // Recording.
    void SetRecordMode(int nMode);
    void SaveRecord();

    // Saving the current frame, pixel export and the GenICam XML.
    int SaveCurrentFrame(const QString& strPath, int nImageType, bool bTestPermission);
    int SnapCurrentPicture(const QString& strPath, int nSaveType);
    int SnapCurrentRawData(const QString& strPath);
    int RGBExport(const QString& strPath);
    bool SaveGenICamXml(const QString& strPath);

    // GenICam nodes: the access on the camera's handle. Touching the embedded-information
    // switches ("FrameSpecInfo", "ChunkEnable" read; "FrameSpecInfo_Reg", "ChunkEnable_Reg",
    // "ChunkModeActive" written) makes the grab loop read their registers again.
    FeatureNodeAccess& GetNodeAccess();
    void GetXmlDocument(QDomDocument& domDocument);
    bool GetActualLineRate(int64_t& nLineRate);

    // Feature files, transport and device settings: suite codes.
    int ClearGenIcamBuffers();
    int LoadFeatures(const QString& strFile);
    int SaveFeatures(const QString& strFile);
    int GetDeviceBauderate(unsigned int& nBaudrate);
    int SetDeviceBauderate(unsigned int nBaudrate);
    int GetSupportBauderates(unsigned int& nBaudrates);
    int GetGigeGvcpTimeout(unsigned int& nMillisec);
    int SetGigeGvcpTimeout(unsigned int nMillisec);
    int GetGigeGvspTimeout(unsigned int& nMillisec);
    int SetGigeGvspTimeout(unsigned int nMillisec);
    int GetGigeRetryGvcpTimes(unsigned int& nTimes);
    int SetGigeRetryGvcpTimes(unsigned int nTimes);
    int GetUsbTransferSize(unsigned int& nSize);
    int SetUsbTransferSize(unsigned int nSize);
    int GetUsbTransferWays(unsigned int& nWays);
    int SetUsbTransferWays(unsigned int nWays);
    int setResendInfo(bool bEnable, unsigned int nPercent, unsigned int nTime);
    int SetTransmissionType(_YV_TRANSMISSION_TYPE_T* pstType);
    int SetImageNodeNum(unsigned int nNum);
    int OnSetThrowAbnormalImage(bool bThrow);
    int GetMatchInfoDetect(_YV_ALL_MATCH_INFO_* pstInfo);
    int FileAccessRead(const QString& strLocalFile, const QString& strDeviceFile);
    int FileAccessWrite(const QString& strLocalFile, const QString& strDeviceFile);
    int FileAccessProgress(int64_t& nTotal, int64_t& nCompleted);
    int ForceIP(unsigned int nIP, unsigned int nSubNetMask, unsigned int nDefaultGateWay);
    int ForceIPType(unsigned int nType);
    unsigned int GetOptimalPacketSize();
    bool IsDriverWorking();
    int XML_TLParamsLock(bool bLock);
    void SetTriggerMode(int nMode);
    QString GetGenTLTransportType() const;
    bool IsOtherCamera() const;
    void SetInterpolationMethod(int nMethod);
    int GetInterpolationMethod() const;
    void SetBayerInterpolation(int nMethod) { SetInterpolationMethod(nMethod); }
    int GetBayerInterpolation() const { return GetInterpolationMethod(); }

    // Display forwards to the render manager.
    void SetDisplayWnd(WId hWnd);
    void SetDisplayMode(int nRate);
    int SetMainDisplayRect(const tagFRRectF* pSrc, const tagFRRectF* pDst);
    int SetSubDisplayRect(const tagFRRectF* pSrc, const tagFRRectF* pDst);
    bool AddSubPort(WId hWnd, bool bWithCallback);
    void DelSubPort();
    void ChangeLiveView();
    bool IsLiveViewOn() const;
    bool RedisplayFrame();
    bool IsRenderReady() const;
    void StopRender();
    void SetFRFilterMode(int nMode);
    void SetFRVMode(int nMode);
    void SetHistogramCallback(HistogramCallback pfnCallback, void* pUser);
    bool IsGDIRenderEngine() const;
    float GetActualRenderRate() const;
    void ResetRotate();
    void RotatePlus90();
    void RotateMinus90();
    void ReapplyRotate();
    float GetRotateAngle() const;
    bool IsNotRotated() const;
    bool IsRotated180() const;
    bool IsRotated270() const;
    bool IsWidthHeightSwapped() const;

private:
    // SDK and render manager callbacks; pUser is the task.
    static void ExceptionCallBack(unsigned int nMsgType, void* pUser);
    static void EventCallBack(YV_EVENT_INFO* pEventInfo, void* pUser);
    static void CopyFrameCallback(unsigned char* pBuffer, unsigned int nSize, bool* pCopied, void* pUser);
    static void FrameRateCallback(float* pFrameRate, void* pUser);

    // Connection and the loops.
    void DeviceLost();
    void StopLoops();
    void StartMissingLoops();
    void AfterGrabbingStopped();
    void DeleteSavePool();
    void ReleaseFrames();
    unsigned int GrabThreadFunc();
    void MeasureFrameRate();
    bool DecodeCurrentFrame(unsigned char* pDst, unsigned int nCapacity, YV_CC_HB_DECODE_PARAM& stParam);
    void TakeFrameInfo(const YV_FRAME_OUT_INFO& stInfo, bool bChunk);
    void TakeDecodedInfo(const YV_HB_EMBEDDED_INFO& stInfo);
    void RereadFrameSpecRegister();
    void RereadChunkRegister();
    void QueueForSaving(bool bCompressed, const YV_FRAME_OUT_INFO& stLocalInfo);

    // The picture of the decode buffer; the caller holds the decode-buffer lock.
    int WriteSnapPicture(const YV_FRAME_OUT_INFO& stInfo, const QString& strPath, int nSaveType);

    int m_nRecordMode = 0;
    std::atomic<bool> m_bFrameCompressed{false};
    std::atomic<bool> m_bStopGrab{false};
    std::atomic<bool> m_bRereadFrameSpec{false};
    std::atomic<bool> m_bRereadChunk{false};
    std::atomic<bool> m_bHasImage{false};
    std::atomic<bool> m_bDisplayWndSet{false};
    std::atomic<bool> m_bChunkNodeReadable{false};
    std::atomic<bool> m_bChunkModeActive{false};
    std::mutex m_frameLock;
    std::mutex m_decodeLock;
    unsigned char* m_pDecodeBuffer = nullptr; // capacity + 256 bytes
    std::atomic<unsigned int> m_nHeight{0};
    std::atomic<unsigned int> m_nWidth{0};
    std::atomic<unsigned int> m_nCapacity{0};
    std::atomic<unsigned int> m_nFrameCount{0};
    unsigned int m_nRateWindowStart = 0;
    unsigned int m_nRateWindowLast = 0;
    // Frame count and host time stamp of the frames that closed the last
    // rate windows, oldest first; the rate spans them all.
    struct RateMark {
        unsigned int nCount;
        uint64_t nHostUs;
    };
    RateMark m_rateMarks[4] = {};
    int m_nRateMarks = 0;
    std::atomic<int> m_nInterpolationMethod{3};
    int m_nMediaRecordMode = 3;
    int m_nRateWindowElapsed = 0; // milliseconds
    QCameraControl* m_pCameraControl = nullptr;
    QDataProcessManager* m_pDataProcess = nullptr;
    QRenderManager* m_pRenderManager = nullptr;
    std::atomic<int> m_nState{StateClosed};
    QFuture<unsigned int> m_grabFuture;
    std::atomic<unsigned int> m_nPixelType{0xFFFFFFFFu};
    QString m_strDisplayName;
    QString m_strSourceName;
    QElapsedTimer m_rateTimer;
    DisconnectCallback m_pfnDisconnect = nullptr;
    QObject* m_pDisconnectReceiver = nullptr;
    FrameSizeCallback m_pfnFrameSize = nullptr;
    QObject* m_pFrameSizeReceiver = nullptr;
    wchar_t* m_pDriveRoot = nullptr; // kDriveRootLength characters
    int m_nCameraId;
    std::atomic<unsigned int> m_nEmbeddedMask{0};
    std::atomic<float> m_fFrameRate{0.0f}; // frames per second
    std::atomic<float> m_fBandwidth{0.0f}; // megabits per second
    StructEmbeddedInfo m_stEmbeddedInfo;
    YV_CC_DEVICE_INFO m_stDeviceInfo;
    YV_FRAME_OUT m_stCurFrame; // the latest frame, valid under the frame lock
    YV_FRAME_OUT m_stSpareFrame; // the one before it, freed on the next pass
    std::atomic<bool> m_bGeometryChanged{false};
    // Both callbacks are swapped and called under it, so an unregistered receiver is never called.
    std::mutex m_callbackLock;
    // Under the decode-buffer lock: the information of the frame SaveCurrentFrame copied.
    YV_FRAME_OUT_INFO m_stSnapInfo{};
    // The source name is written on the GUI thread and read by the save/record loop.
    std::mutex m_nameLock;
    // Automatic saving, recording and the file writers.
    std::unique_ptr<FrameSaveLoop> m_pSaveLoop;
};

#endif // QCAMERATASK_H
