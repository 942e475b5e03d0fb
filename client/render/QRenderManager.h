#pragma once

#include "FastRender.h"
#include "QRenderPacer.h"
#include "YvRender.h"

#include <QCoreApplication>
#include <QFuture>
#include <QString>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

class QD3DRenderEngine;
class QDataProcessManager;
class QGDIRenderEngine;
class QRenderEngine;

// Shows the frames of one view in a window through FastRender ("D3D",
// QD3DRenderEngine) or YvRender ("GDI", QGDIRenderEngine). A render loop on a pool thread pulls the owner's latest
// frame through the copy callback, converts it when the renderer cannot take
// its pixel format, uploads and displays it, paced to the target rate. A
// second port shows the whole image in an overview window with a marker
// around the part the main window shows.
//
// Lock order on the render thread: the frame lock, then the owner's frame lock
// (inside the copy callback); for conversions the frame lock, then the display lock.
class QRenderManager
{
    Q_DECLARE_TR_FUNCTIONS(QRenderManager)

public:
    // Writes the owner's current acquisition frame rate.
    typedef void (*RateCallback)(float* pFrameRate, void* pUser);
    // Copies the owner's latest frame to the start of the buffer and its 256-byte
    // frame-information record into the last 256 bytes of nSize; sets *pCopied.
    // Copies nothing when nSize cannot hold the frame plus the record.
    typedef void (*CopyCallback)(unsigned char* pBuffer, unsigned int nSize, bool* pCopied, void* pUser);
    // Each uploaded frame, unconverted; runs on the render thread under a lock: copy only.
    typedef void (*DisplayFrameCallback)(const unsigned char* pData, unsigned int nSize, unsigned int nWidth,
        unsigned int nHeight, int nAngle, int nPixelFormat, void* pUser);

    static constexpr int kNoCamera = -1;
    static constexpr int kWhiteBalancePreview = -999;
    static constexpr int kGDIEngine = 1;
    static constexpr unsigned int kFrameInfoSize = 256;
    static constexpr unsigned int kJpegPixelType = 0x80180001u;

    explicit QRenderManager(int nCameraId);
    ~QRenderManager();
    QRenderManager(const QRenderManager&) = delete;
    QRenderManager& operator=(const QRenderManager&) = delete;

    // Lifecycle and configuration.
    void InitRender(int nPixelFormat, unsigned int nWidth, unsigned int nHeight, unsigned int nFrameSize, int nEngine,
        bool bDisplayAllowed);
    int StartRender();
    int StopRender();
    void SetFrameCallbacks(RateCallback pfnRate, CopyCallback pfnCopy, void* pUser);
    void SetDisplayWnd(WId hWnd);
    void SetDisplayFrameCallback(DisplayFrameCallback pfnCallback, void* pUser);
    void InputFrameData(const unsigned char* pData, unsigned int nLength);
    void SetNewFrameFlag(bool bNew);
    void SetGrabbingState(bool bGrabbing);
    void SetDisplayRate(int nRate);
    void SetInterpolationMethod(int nMethod);
    void ChangeLiveView();
    bool IsLiveViewOn() const;
    bool IsGDIRenderEngine() const;
    bool IsRenderStarted() const;
    bool IsRenderReady() const;
    float GetActualRenderRate() const;
    int GetCameraId() const { return m_nCameraId; }
    QString GetName() const { return m_strName; }

    // Sub port (overview), display regions, rotation and the D3D options.
    bool AddSubPort(WId hWnd, bool bWithCallback);
    void DelSubPort();
    int SetMainDisplayRect(const tagFRRectF* pSrc, const tagFRRectF* pDst);
    int SetSubDisplayRect(const tagFRRectF* pSrc, const tagFRRectF* pDst);
    void ResetRotate();
    void RotatePlus90();
    void RotateMinus90();
    void ReapplyRotate();
    bool IsNotRotated() const;
    bool IsRotated180() const;
    bool IsRotated270() const;
    bool IsWidthHeightSwapped() const;
    float GetRotateAngle() const;
    void SetFRFilterMode(int nMode);
    void SetFRVMode(bool bOn);
    bool RedisplayFrame();
    tagFRRectF GetSubMarkerRect() const;

    // The pacing clock of the render loop (tests drive it).
    void SetPacingClock(QRenderPacer::Clock clock);

    // Pixel-format tables; -1 (renderer formats) for a format the renderer does not take.
    static int GetGDIPixelFormat(int nPixelFormat);
    static int GetFRPixelFormat(int nPixelFormat);
    static unsigned int CalcGDIDisplaySize(int nPixelFormat, unsigned int nWidth, unsigned int nHeight);
    static unsigned int CalcFRDisplaySize(int nPixelFormat, unsigned int nWidth, unsigned int nHeight);
    // The media library's pixel type; 0 for an unlisted format.
    static int GetMediaPixelType(int nPixelFormat);
    static bool IsBayerPixelFormat(int nPixelFormat);
    static QString GetPixelFormatName(int nPixelFormat);
    // The sub marker for a main region and the active engine's angle (GDI angles turn the other way).
    static tagFRRectF CalcSubMarker(const tagFRRectF& main, float fAngle, bool bGDI);
    // Shifts each range back into 0..1, keeping its size.
    static tagFRRectF NormaliseRegion(const tagFRRectF& region);

private:
    // What InitRender sets for the frames to come; the loop takes one copy per pass.
    struct Geometry {
        int nPixelFormat = -1;
        unsigned int nWidth = 0;
        unsigned int nHeight = 0;
        unsigned int nFrameSize = 0;
    };
    Geometry CurrentGeometry() const;

    unsigned int RenderThreadFunc();
    unsigned int SubRenderThreadFunc();
    int SubRenderDrawCallBack();
    static int SubDrawTrampoline(void* hHandle, unsigned int nPort, void* pUser);

    QRenderEngine& Engine(int nEngine) const;
    QRenderEngine& Active() const;
    std::array<QRenderEngine*, 2> Engines() const;
    void DestroyHandles();
    // True when a new frame went to the renderer.
    bool DisplayFrame(QRenderEngine& engine, const Geometry& g);
    void CheckEngineStatus(const QRenderEngine& engine);
    void PromptD3DFailure();
    bool EnsureDisplayBuffer();
    // bHalfSize: a Bayer frame at half width and height (see ShowsAtHalfSize).
    bool ConvertToDisplayFrame(const Geometry& g, int nDstMediaType, bool bHalfSize = false);
    // Whether the frame buffer holds a frame of the geometry's size and format that fits the
    // buffer (its record, when the owner writes one, must say so). Under the frame lock.
    bool FrameFits(const Geometry& g) const;
    // A frame dropped before its upload; not a renderer failure.
    static constexpr unsigned int kNotUploaded = 0;
    // Whether a live Bayer frame is shown at half size or less in every window
    // that shows it; then one RGB pixel per 2 x 2 cell is all the windows need.
    bool ShowsAtHalfSize(const Geometry& g) const;
    int ParserJPG();
    void AfterUpload(const Geometry& g);
    // Whether the frame buffer holds the frame last uploaded to the active handle,
    // uploaded the same way (full or half size, the same turn). Render thread, under the frame lock.
    bool ShowsCopiedFrame(bool bHalfSize) const;
    void NoteUploaded(const QRenderEngine& engine, bool bHalfSize);
    int DisplayFrameAngle() const;
    int ActiveAngle() const;
    int ApplyDisplayRect(
        unsigned int nPort, const tagFRRectF& region, const tagFRRectF& source, const tagFRRectF& dst, bool* pApplied);
    void WaitRenderLoop();

    // Flags are written by the GUI and owner threads and read by the loops.
    std::atomic<bool> m_bD3DFailurePrompted{false};
    std::atomic<bool> m_bRenderStarted{false};
    std::atomic<bool> m_bRenderReady{false};
    std::atomic<bool> m_bGrabbing{false};
    std::atomic<bool> m_bStopRender{false};
    std::atomic<bool> m_bStopSubRender{false};
    std::atomic<bool> m_bLiveViewOn{true};
    std::atomic<bool> m_bDisplayAllowed{true};
    std::atomic<bool> m_bUploadOnce{false};
    std::atomic<bool> m_bFrameValid{false};
    std::atomic<bool> m_bHandleReady{false};
    std::atomic<bool> m_bResetPacing{false};
    // Set when the handles or buffers change: the next frame is uploaded whatever it is.
    std::atomic<bool> m_bForgetUploaded{true};
    const int m_nCameraId;
    // Each engine owns its renderer handle and rotation; m_nEngine picks the active one.
    const std::unique_ptr<QGDIRenderEngine> m_pGDI;
    const std::unique_ptr<QD3DRenderEngine> m_pD3D;

    RateCallback m_pfnRate = nullptr;
    CopyCallback m_pfnCopy = nullptr;
    void* m_pCallbackUser = nullptr;

    mutable std::mutex m_geometryLock;
    Geometry m_geometry;
    QFuture<unsigned int> m_displayThread;
    QFuture<unsigned int> m_subViewThread;
    std::atomic<WId> m_hDisplayWnd{0};
    std::atomic<WId> m_hSubWnd{0};
    const unsigned int m_nSubPort = 1;
    QDataProcessManager* m_pMedia = nullptr;
    std::atomic<int> m_nEngine{0};
    const unsigned int m_nMainPort = 0;
    std::atomic<int> m_nDisplayRate{30};

    std::atomic<unsigned int> m_nFrameCapacity{0};
    std::atomic<unsigned int> m_nDisplaySize{0};
    unsigned int m_nDisplayCapacity = 0;
    std::atomic<unsigned char*> m_pFrameBuffer{nullptr}; // frame capacity + 256 bytes of frame information
    std::mutex m_frameLock;
    unsigned char* m_pDisplayBuffer = nullptr;
    std::mutex m_displayLock;
    std::atomic<bool> m_bRegionApplied{false};

    QRenderPacer m_pacer;
    QString m_strName;
    std::atomic<float> m_fCameraFrameRate{30.0f};

    // Read by the sub port's draw callback while the GUI thread writes them.
    mutable std::mutex m_viewLock;
    tagFRRectF m_subMarker = {0.0f, 1.0f, 0.0f, 1.0f};
    tagFRRectF m_mainRegion = {0.0f, 1.0f, 0.0f, 1.0f};

    std::atomic<int> m_nInterpolation{3};
    std::mutex m_callbackLock; // display-frame callback against its replacement
    DisplayFrameCallback m_pfnDisplayFrame = nullptr;
    void* m_pDisplayFrameUser = nullptr;
    unsigned int m_nLastSubError = 0;

    // The frame-information record of the last upload (render thread only): a
    // frame the camera has not replaced yet is neither converted nor uploaded again.
    std::array<unsigned char, kFrameInfoSize> m_uploadedRecord{};
    bool m_bUploadedValid = false;
    bool m_bUploadedHalf = false;
    int m_nUploadedAngle = 0; // the display-frame callback reports each turn with a frame
    const QRenderEngine* m_pUploadedEngine = nullptr;
};
