// The render manager's frame checks and conversions: the display buffer, the
// half-size rule for Bayer, JPEG decoding and the pixel-format tables.
#include "QRenderManager.h"

#include "RenderTarget.h"

#include "QD3DRenderEngine.h"
#include "QDataProcessManager.h"
#include "QGDIRenderEngine.h"
#include "YVCameraControl.h"
#include "YVSErrorCode.h"
#include "YVSLog.h"

#include <QSize>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Bytes a frame of this size fills in a GigE Vision pixel format (bits 16..23 give the bits
// per pixel); 0 for JPEG, whose length says nothing about its size.
uint64_t frameBytes(int nPixelFormat, unsigned int nWidth, unsigned int nHeight)
{
    // With 0 here the size test in FrameFits passes for JPEG, which leaves only the comparison of
    // g.nFrameSize with the capacity.
    if (unsigned(nPixelFormat) == QRenderManager::kJpegPixelType)
        return 0;
    // For RGB8, 0x02180014, this yields 0x18, so 24 bits per pixel.
    const uint64_t bits = (unsigned(nPixelFormat) >> 16) & 0xFFu;
    // The product is taken in 64 bits so that large sizes do not wrap. Adding 7 rounds up to whole
    // bytes: 3 pixels of a 12-bit packed format are 36 bits and need 5 bytes.
    return (uint64_t(nWidth) * nHeight * bits + 7) / 8;
}

} // namespace

// ---------------------------------------------------------------- conversion

bool QRenderManager::EnsureDisplayBuffer()
{
    // The lock is released again on return, so callers must call this before they take
    // m_displayLock themselves; a std::mutex cannot be locked twice by one thread.
    std::lock_guard<std::mutex> locker(m_displayLock);
    // The buffer only grows: a smaller frame reuses the larger one.
    if (m_pDisplayBuffer && m_nDisplayCapacity >= m_nDisplaySize)
        return true;
    delete[] m_pDisplayBuffer;
    // Set to 0 before allocating, so that a failed allocation leaves a null buffer with no
    // capacity and the next call tries again.
    m_nDisplayCapacity = 0;
    m_pDisplayBuffer = new (std::nothrow) unsigned char[m_nDisplaySize];
    if (!m_pDisplayBuffer)
        return false;
    m_nDisplayCapacity = m_nDisplaySize;
    return true;
}

// Says yes only if at least one of the two windows has a render target and no target found shows
// the frame at more than half size. Both windows share one converted frame, so a single larger
// view rules it out.
bool QRenderManager::ShowsAtHalfSize(const Geometry& g) const
{
    // A paused frame stays full size: the user may zoom in on it without a new upload.
    if (!m_bGrabbing || !IsBayerPixelFormat(g.nPixelFormat) || !QRenderEngine::IsColourBy3(g.nPixelFormat)
        || g.nWidth < 2 || g.nHeight < 2)
        return false;
    const QSize frame(int(g.nWidth), int(g.nHeight));
    bool shown = false;
    for (const WId hWnd : {m_hDisplayWnd.load(), m_hSubWnd.load()}) {
        const std::shared_ptr<RenderTarget> pTarget = hWnd ? RenderTarget::find(hWnd) : nullptr;
        // A window without a target has no say; if neither has one, the answer stays false.
        if (!pTarget)
            continue;
        const double scale = pTarget->displayScale(frame);
        // A scale of 0.4 passes and 0.6 rules half size out. A scale of 0 or less gives nothing to
        // judge by, so it counts as a no.
        if (scale <= 0.0 || scale > 0.5)
            return false;
        shown = true;
    }
    return shown;
}

// Reads the frame buffer without locking; ConvertToDisplayFrame calls it with m_frameLock held and
// keeps the lock through the conversion, so the answer still holds there.
bool QRenderManager::FrameFits(const Geometry& g) const
{
    const unsigned int capacity = m_nFrameCapacity;
    const unsigned char* pBuffer = m_pFrameBuffer;
    // Both sizes are checked because the converter is given the width and height as well as the
    // length.
    if (!pBuffer || g.nFrameSize > capacity || frameBytes(g.nPixelFormat, g.nWidth, g.nHeight) > capacity)
        return false;
    YV_FRAME_OUT_INFO info;
    // The owner's record lies directly behind the capacity bytes, so the buffer must be longer
    // than m_nFrameCapacity by the size of the record. Copying avoids a misaligned read.
    std::memcpy(&info, pBuffer + capacity, sizeof(info));
    // An owner that writes no record (local playback) keeps the geometry's frames.
    if (info.nWidth == 0 && info.nHeight == 0 && info.nFrameLen == 0)
        return true;
    // Rejects a buffer that by now holds a frame of another size or format than the geometry g
    // describes.
    return info.nWidth == g.nWidth && info.nHeight == g.nHeight && int(info.enPixelType) == g.nPixelFormat
        && info.nFrameLen <= capacity;
}

bool QRenderManager::ConvertToDisplayFrame(const Geometry& g, int nDstMediaType, bool bHalfSize)
{
    if (!EnsureDisplayBuffer())
        return false;
    const int pf = g.nPixelFormat;
    YV_MP_CONVERT_PARAM param;
    std::memset(&param, 0, sizeof(param));
    param.nWidth = uint16_t(g.nWidth);
    param.nHeight = uint16_t(g.nHeight);
    param.nSrcPixelType = uint32_t(GetMediaPixelType(pf));
    param.nSrcDataLen = g.nFrameSize;
    param.nDstPixelType = uint32_t(nDstMediaType);
    param.nInterpolation = uint32_t(m_nInterpolation.load());

    // Frame lock first, then display lock, as in ParserJPG. Code that takes both in the opposite
    // order can deadlock with these two.
    std::lock_guard<std::mutex> frameLocker(m_frameLock);
    std::lock_guard<std::mutex> displayLocker(m_displayLock);
    if (!FrameFits(g))
        return false;
    param.pSrcData = m_pFrameBuffer;
    param.pDstBuffer = m_pDisplayBuffer;
    param.nDstBufferSize = m_nDisplayCapacity;
    const int result = bHalfSize ? m_pMedia->ConvertBayerHalfSize(&param) : m_pMedia->ConvertPixelType(&param);
    if (result != 0)
        YVS_LOG_CRITICAL(QString("CoverPixelType Failed.[Error code:%1] [PixelType:%2] [SrcImgSize:%3] [DstImgSize:%4]")
                             .arg(QRenderEngine::Hex(unsigned(result)))
                             .arg(pf)
                             .arg(g.nFrameSize)
                             .arg(m_nDisplaySize.load()));
    return result == 0;
}

// Returns a YVSErrorCode value when a buffer is missing, otherwise the decoder's own result, so
// callers can get codes from either set.
int QRenderManager::ParserJPG()
{
    if (!EnsureDisplayBuffer())
        return YVSErrorCode::NoMemory;
    std::lock_guard<std::mutex> frameLocker(m_frameLock);
    std::lock_guard<std::mutex> displayLocker(m_displayLock);
    if (!m_pFrameBuffer)
        return YVSErrorCode::NullObject;
    YV_FRAME_OUT_INFO info;
    std::memcpy(&info, m_pFrameBuffer + m_nFrameCapacity, sizeof(info));
    YV_MP_DECODE_PARAM param;
    std::memset(&param, 0, sizeof(param));
    param.pSrcData = m_pFrameBuffer;
    // The record comes from the owner; never read past the frame buffer.
    param.nSrcDataLen = std::min<uint32_t>(info.nFrameLen, m_nFrameCapacity);
    param.nSrcFormat = YV_MP_FORMAT_JPEG;
    param.pDstBuffer = m_pDisplayBuffer;
    param.nDstBufferSize = m_nDisplayCapacity;
    const int result = m_pMedia->Decode(&param);
    if (result != 0)
        YVS_LOG_CRITICAL(QString("ParserJPG Failed.[Error code:%1] [ImageFormat:%2] [SrcImgSize:%3] [DstImgSize:%4]")
                             .arg(QRenderEngine::Hex(unsigned(result)))
                             .arg(info.enPixelType)
                             .arg(info.nFrameLen)
                             .arg(m_nDisplaySize.load()));
    return result;
}

// ---------------------------------------------------------------- tables

int QRenderManager::GetGDIPixelFormat(int nPixelFormat)
{
    return QGDIRenderEngine::PixelFormatFor(nPixelFormat);
}

int QRenderManager::GetFRPixelFormat(int nPixelFormat)
{
    return QD3DRenderEngine::PixelFormatFor(nPixelFormat);
}

unsigned int QRenderManager::CalcGDIDisplaySize(int nPixelFormat, unsigned int nWidth, unsigned int nHeight)
{
    return QGDIRenderEngine::DisplaySizeFor(nPixelFormat, nWidth, nHeight);
}

unsigned int QRenderManager::CalcFRDisplaySize(int nPixelFormat, unsigned int nWidth, unsigned int nHeight)
{
    return QD3DRenderEngine::DisplaySizeFor(nPixelFormat, nWidth, nHeight);
}

int QRenderManager::GetMediaPixelType(int nPixelFormat)
{
    const int type = QDataProcessManager::GetRecordPixelType(unsigned(nPixelFormat));
    // A format without a media type (-1) becomes 0, which is also the type of Mono8.
    return type < 0 ? 0 : type;
}

bool QRenderManager::IsBayerPixelFormat(int nPixelFormat)
{
    return QRenderEngine::IsBayer(nPixelFormat);
}

QString QRenderManager::GetPixelFormatName(int nPixelFormat)
{
    return QDataProcessManager::GetPixelFormatName(unsigned(nPixelFormat));
}
