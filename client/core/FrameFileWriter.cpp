/*
 * Writes camera frames to disk as raw data, pictures or pixel-value text, and passes recording and
 * JPEG decoding on to the media library. Raw, JPEG and directly writable BMP output goes through
 * writeWhole, which gathers memory pieces into a temporary file and renames it; other pictures go
 * to the library, and text goes through a QSaveFile. Calls on the library object run under
 * m_mediaLock, held for one call at a time. Frames stay the caller's and must remain valid while
 * they are read. Results are YVSErrorCode values or codes handed on from the library.
 */
#include "FrameFileWriter.h"

#include "QDataProcessManager.h"
#include "YVSErrorCode.h"
#include "YVSInterface.h"
#include "YVSLog.h"

#include <tqos/diskspace.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <fcntl.h>
#include <limits.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// 4 GiB. The 1 is widened first, because shifting a 32-bit int by 32 is undefined.
const qint64 kNeverFullBytes = qint64(1) << 32;
// A saved image smaller than this is broken.
const qint64 kMinImageFileBytes = 32;
// The BMP file header of 14 bytes and the BITMAPINFOHEADER of 40.
const unsigned int kBmpHeaderBytes = 14 + 40;

// All of the pieces into the file, in as few calls as the system allows.
bool writeAll(int fd, std::vector<iovec>& pieces)
{
    // The entries are edited as bytes go out, so the caller's vector is used up afterwards. After
    // a false return part of the data may already be in the file.
    size_t first = 0;
    while (first < pieces.size()) {
        // writev refuses more than IOV_MAX pieces at once, and a padded BMP has two per row, so a
        // long list goes out in batches.
        const int count = int(std::min<size_t>(pieces.size() - first, IOV_MAX));
        ssize_t written = ::writev(fd, &pieces[first], count);
        if (written < 0) {
            // A signal came before any byte was written; the same batch is tried again.
            if (errno == EINTR)
                continue;
            return false;
        }
        // Skip what went out; a short write resumes inside a piece.
        while (first < pieces.size() && size_t(written) >= pieces[first].iov_len) {
            // With pieces of 10 and 20 bytes and 14 written, the first is passed over and 4 bytes
            // remain for the second. A piece of length zero is passed over too, so an empty frame
            // ends the loop.
            written -= ssize_t(pieces[first].iov_len);
            ++first;
        }
        if (written > 0) {
            // In that example the second piece now starts 4 bytes further on, with 16 left.
            pieces[first].iov_base = static_cast<char*>(pieces[first].iov_base) + written;
            pieces[first].iov_len -= size_t(written);
        }
    }
    return true;
}

// The pieces into a temporary file beside strPath, renamed to it once all is written:
// the same system calls as a plain write, and a rename. pHeld, the lock that keeps the
// pieces valid, is released once they are out.
int writeWhole(const QString& strPath, std::vector<iovec>& pieces, int nOpenFailCode, const char* pszOpenFailLog,
    std::unique_lock<std::mutex>* pHeld = nullptr)
{
    // Shared by all threads, so that two writers of the same path do not pick the same temporary
    // name.
    static std::atomic<unsigned int> s_nSequence{0};
    const QByteArray target = QFile::encodeName(strPath);
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        // In the target's folder, so that the rename stays within one file system; a name looks
        // like a.bmp.4321.7.part.
        temporary
            = target + '.' + QByteArray::number(qint64(::getpid())) + '.' + QByteArray::number(++s_nSequence) + ".part";
        // O_EXCL makes the open fail on an existing file instead of writing into it. Only that
        // failure is retried, with the next number, up to 16 times in all.
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        // pHeld must own its mutex on entry, since unlock throws otherwise. It is released on this
        // path too, so after writeWhole the caller no longer holds it.
        if (pHeld)
            pHeld->unlock();
        YVS_LOG_CRITICAL(pszOpenFailLog);
        return nOpenFailCode;
    }
    bool bWritten = writeAll(fd, pieces);
    // The frame memory is not read after this point, so others may use it while the file is closed
    // and renamed.
    if (pHeld)
        pHeld->unlock();
    // close stands first so that the descriptor is given back even after a failed write; an error
    // from close itself also fails the save.
    bWritten = ::close(fd) == 0 && bWritten;
    // rename replaces an existing target in one step; until then a file of that name keeps its old
    // content, and on failure only the temporary file is removed.
    if (!bWritten || ::rename(temporary.constData(), target.constData()) != 0) {
        ::unlink(temporary.constData());
        YVS_LOG_CRITICAL("ferror error.");
        return YVSErrorCode::DiskFull;
    }
    return YVSErrorCode::Ok;
}

void put16(unsigned char* p, uint16_t v)
{
    // Low byte first, as BMP requires, and byte by byte, so neither the host's byte order nor an
    // unaligned offset matters. Through put32, 1078 (0x436) becomes the bytes 36 04 00 00.
    p[0] = uchar(v);
    p[1] = uchar(v >> 8);
}

void put32(unsigned char* p, uint32_t v)
{
    put16(p, uint16_t(v));
    put16(p + 2, uint16_t(v >> 16));
}

// The frame in the form the pixel export writes: 8-bit grey, 16-bit grey or RGB8.
struct ExportImage {
    enum Kind { Grey8, Grey16, Rgb8 };
    Kind kind = Grey8;
    unsigned int nWidth = 0;
    unsigned int nHeight = 0;
    unsigned int nStride = 0; // bytes per row
    unsigned int nScale = 1; // grey values are written multiplied by it
    // Borrowed: the caller's frame or ExportText's conversion buffer, which must outlive the last
    // textRow call.
    const unsigned char* pData = nullptr;
};

// Each pixel is followed by a comma, the last one too: greys 7 and 9 give 7,9, and one RGB pixel
// gives 12-200-7, before the line feed.
QByteArray textRow(const ExportImage& img, unsigned int nRow)
{
    QByteArray line;
    // Widened before multiplying, so that the row offset of a large image does not wrap at 32
    // bits.
    const unsigned char* p = img.pData + size_t(nRow) * img.nStride;
    for (unsigned int x = 0; x < img.nWidth; ++x) {
        switch (img.kind) {
        case ExportImage::Grey8:
            line += QByteArray::number(unsigned(p[x]) * img.nScale);
            break;
        case ExportImage::Grey16:
            // Low byte first: the bytes 0x34 0x02 give 0x234, written as 564. nScale is not
            // applied to this kind.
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
    // The range tests rely on the numeric order of the Bayer constants. RGB8 is absent because
    // ExportText reads it without conversion.
    return (nType >= YV_PIXEL_BayerGR8 && nType <= YV_PIXEL_BayerBG8)
        || (nType >= YV_PIXEL_BayerGR10 && nType <= YV_PIXEL_BayerBG12)
        || (nType >= YV_PIXEL_BayerGR10Packed && nType <= YV_PIXEL_BayerBG12Packed) || nType == YV_PIXEL_YUV422Packed
        || nType == YV_PIXEL_YUV422_YUYV || nType == YV_PIXEL_BGR8Packed;
}

} // namespace

// pMedia may be null: raw, JPEG and direct BMP saving still work, while calls that need the
// library return NullObject and StopRecord returns 0.
FrameFileWriter::FrameFileWriter(QDataProcessManager* pMedia)
    : m_pMedia(pMedia)
{
}

int FrameFileWriter::WriteRaw(const unsigned char* pFrame, unsigned int nLength, const QString& strPath,
    int nOpenFailCode, std::unique_lock<std::mutex>* pHeld)
{
    // iovec has no const form; writev only reads through the pointer.
    std::vector<iovec> pieces{{const_cast<unsigned char*>(pFrame), nLength}};
    return writeWhole(strPath, pieces, nOpenFailCode, "File point is null.", pHeld);
}

bool FrameFileWriter::IsDirectBmp(unsigned int nPixelType)
{
    // The two types whose rows can go into a BMP byte for byte, so neither conversion nor the
    // media library is needed.
    return nPixelType == YV_PIXEL_Mono8 || nPixelType == YV_PIXEL_BGR8Packed;
}

int FrameFileWriter::WriteBmp(const unsigned char* pFrame, const YV_FRAME_OUT_INFO& stInfo, const QString& strPath,
    std::unique_lock<std::mutex>* pHeld)
{
    const bool bMono = stInfo.enPixelType == YV_PIXEL_Mono8;
    const unsigned int nWidth = stInfo.nWidth, nHeight = stInfo.nHeight;
    const unsigned int nRowBytes = bMono ? nWidth : nWidth * 3;
    // The product is formed in 64 bits, so an oversized geometry cannot wrap and pass the length
    // check. On this return pHeld is still locked, as writeWhole was not reached.
    if (!pFrame || !nWidth || !nHeight || !IsDirectBmp(stInfo.enPixelType)
        || uint64_t(nRowBytes) * nHeight > stInfo.nFrameLen)
        return YVSErrorCode::NullObject;
    // Rows are bottom-up, each padded to four bytes; mono frames carry a grey palette.
    const unsigned int nStride = (nRowBytes + 3) & ~3u;
    // 256 entries of four bytes, so pixel data starts at 54 + 1024 = 1078 for mono and at 54 for
    // colour. A mono row of 5 bytes has a stride of 8, and two such rows make a file of 1094
    // bytes.
    const unsigned int nPalette = bMono ? 256 * 4 : 0;
    const uint32_t nOffset = kBmpHeaderBytes + nPalette;
    // The resolution a picture of the media library carries.
    static const QImage kSample(1, 1, QImage::Format_Grayscale8);
    std::vector<unsigned char> header(nOffset, 0);
    unsigned char* h = header.data();
    h[0] = 'B';
    h[1] = 'M';
    put32(h + 2, nOffset + nStride * nHeight);
    put32(h + 10, nOffset);
    put32(h + 14, 40);
    put32(h + 18, nWidth);
    // A positive height is what declares the rows bottom-up; the loop below has to match it.
    put32(h + 22, nHeight);
    put16(h + 26, 1);
    put16(h + 28, bMono ? 8 : 24);
    put32(h + 34, nStride * nHeight);
    put32(h + 38, uint32_t(kSample.dotsPerMeterX()));
    put32(h + 42, uint32_t(kSample.dotsPerMeterY()));
    put32(h + 46, bMono ? 256 : 0);
    put32(h + 50, bMono ? 256 : 0);
    // Entry i is the grey i in blue, green and red; the fourth byte stays zero from the vector's
    // initialisation.
    for (unsigned int i = 0; i < 256 && bMono; ++i)
        h[kBmpHeaderBytes + 4 * i] = h[kBmpHeaderBytes + 4 * i + 1] = h[kBmpHeaderBytes + 4 * i + 2] = uchar(i);

    // Padding is at most three bytes, and all rows can point at the same zeros.
    static const unsigned char kZeros[4] = {};
    const unsigned int nPad = nStride - nRowBytes;
    std::vector<iovec> pieces;
    pieces.reserve(1 + size_t(nHeight) * (nPad ? 2 : 1));
    pieces.push_back({h, header.size()});
    // BGR8 rows are already in the file's byte order.
    for (unsigned int y = nHeight; y-- > 0;) {
        // Only pointers are collected: the header vector and the frame must live until writeWhole
        // has returned. Counting down with y-- > 0 visits row 0 without an unsigned wrap.
        pieces.push_back({const_cast<unsigned char*>(pFrame) + size_t(y) * nRowBytes, nRowBytes});
        if (nPad)
            pieces.push_back({const_cast<unsigned char*>(kZeros), nPad});
    }
    return writeWhole(strPath, pieces, YVSErrorCode::Failed, "CAMEAR_OPERATE_ERROR", pHeld);
}

int FrameFileWriter::WritePicture(const unsigned char* pFrame, const YV_FRAME_OUT_INFO& stInfo, const QString& strPath,
    int nSaveType, int nInterpolation, int nQuality)
{
    // A JPEG frame is already a complete file and is stored as it is; nSaveType, nInterpolation
    // and nQuality have no effect on it.
    if (stInfo.enPixelType == YV_PIXEL_JPEG) {
        std::vector<iovec> pieces{{const_cast<unsigned char*>(pFrame), stInfo.nFrameLen}};
        return writeWhole(strPath, pieces, YVSErrorCode::Failed, "CAMEAR_OPERATE_ERROR");
    }
    if (nSaveType == YV_MP_IMAGE_BMP && IsDirectBmp(stInfo.enPixelType))
        return WriteBmp(pFrame, stInfo, strPath);
    if (!m_pMedia)
        return YVSErrorCode::NullObject;

    YV_MP_SAVE_IMAGE_PARAM stParam;
    std::memset(&stParam, 0, sizeof(stParam));
    const int nMediaType = QDataProcessManager::GetRecordPixelType(stInfo.enPixelType);
    stParam.nPixelType = uint32_t(nMediaType);
    stParam.pData = pFrame;
    // Never past the frame, whatever the geometry says.
    const int nImageBytes = QDataProcessManager::GetPixelSize(nMediaType, stInfo.nWidth, stInfo.nHeight);
    // A negative size becomes 0 before the cast, which would otherwise turn it into a huge length.
    // If the geometry asks for 1000 bytes and the frame holds 800, the library is told 800.
    stParam.nDataLen = std::min(uint32_t(std::max(nImageBytes, 0)), stInfo.nFrameLen);
    stParam.nWidth = stInfo.nWidth;
    stParam.nHeight = stInfo.nHeight;
    stParam.nImageType = uint32_t(nSaveType);
    stParam.nQuality = uint32_t(QDataProcessManager::GetImageSaveQuality(nSaveType, nQuality));
    const QByteArray path = strPath.toUtf8();
    std::memcpy(stParam.szPath, path.constData(), std::min<size_t>(size_t(path.size()), sizeof(stParam.szPath)));
    stParam.nInterpolation = uint32_t(nInterpolation);
    int nRet;
    {
        // Serialises use of the library object with decoding, conversion and recording; the result
        // is translated after the lock is released.
        std::lock_guard<std::mutex> locker(m_mediaLock);
        nRet = m_pMedia->SaveImageToFile(&stParam);
    }
    if (nRet == YV_MP_OK)
        return YVSErrorCode::Ok;
    // The library writes whole files only: a failed write left nothing behind.
    return nRet == YV_MP_E_FILE ? YVSErrorCode::DiskFull : YVSInterface::SDKCode2YVSCode(nRet);
}

int FrameFileWriter::CheckSavedFile(const QString& strPath, int nWriteResult)
{
    // An earlier failure is passed on unchanged and the file is not touched.
    if (nWriteResult != 0)
        return nWriteResult;
    const QFileInfo info(strPath);
    if (!info.exists() || info.size() < kMinImageFileBytes) {
        // Reached when the write reported success but the file is missing or under 32 bytes; the
        // remnant is removed and the save counts as failed.
        QFile::remove(strPath);
        YVS_LOG_CRITICAL("Save success,but file is error.");
        return YVSErrorCode::DiskFull;
    }
    return YVSErrorCode::Ok;
}

int FrameFileWriter::DecodeJpeg(
    const unsigned char* pSrc, unsigned int nSrcLen, unsigned char* pDst, unsigned int nDstSize)
{
    if (!m_pMedia)
        return YVSErrorCode::NullObject;
    YV_MP_DECODE_PARAM stDecode;
    std::memset(&stDecode, 0, sizeof(stDecode));
    stDecode.pSrcData = pSrc;
    stDecode.nSrcDataLen = nSrcLen;
    stDecode.nSrcFormat = YV_MP_FORMAT_JPEG;
    stDecode.pDstBuffer = pDst;
    stDecode.nDstBufferSize = nDstSize;
    stDecode.nDstPixelType = YV_MP_PIXEL_RGB8;
    // Taken here, so a caller must not already hold m_mediaLock: a std::mutex cannot be locked
    // twice by one thread. The result is the library's own code.
    std::lock_guard<std::mutex> locker(m_mediaLock);
    return m_pMedia->Decode(&stDecode);
}

int FrameFileWriter::SaveRecord(const unsigned char* pFrame, unsigned int nLength, qint64 nIndex)
{
    if (!m_pMedia)
        return YVSErrorCode::NullObject;
    std::lock_guard<std::mutex> locker(m_mediaLock);
    return m_pMedia->SaveRecord(pFrame, nLength, nIndex);
}

int FrameFileWriter::StopRecord()
{
    if (!m_pMedia)
        return 0;
    // The same lock as SaveRecord's, so a recording is not stopped in the middle of a frame being
    // added.
    std::lock_guard<std::mutex> locker(m_mediaLock);
    return m_pMedia->StopRecord();
}

int FrameFileWriter::ExportText(
    const unsigned char* pFrame, const YV_FRAME_OUT_INFO& stInfo, const QString& strPath, int nInterpolation)
{
    // The pixel type decides the route: JPEG is decoded, unpacked mono and RGB8 are read straight
    // from the frame, packed mono and the colour types are converted first, and the rest is
    // refused. All accepted routes fill img, from which the rows are then written.
    const unsigned int nType = stInfo.enPixelType;
    ExportImage img;
    img.nWidth = stInfo.nWidth;
    img.nHeight = stInfo.nHeight;
    img.pData = pFrame;
    std::unique_ptr<unsigned char[]> pConverted;
    // Set only where the frame is read directly; for converted images it stays 0 and the length
    // check below lets them through.
    uint64_t nNeedBytes = 0;
    if (nType == YV_PIXEL_JPEG) {
        if (!m_pMedia)
            return YVSErrorCode::NullObject;
        YV_MP_IMAGE_INFO stImage;
        std::memset(&stImage, 0, sizeof(stImage));
        stImage.pSrcData = pFrame;
        stImage.nSrcDataLen = stInfo.nFrameLen;
        stImage.nSrcFormat = YV_MP_FORMAT_JPEG;
        int nRet;
        {
            // The scope ends before DecodeJpeg is called, which locks the same mutex again.
            std::lock_guard<std::mutex> locker(m_mediaLock);
            nRet = m_pMedia->GetImageInfo(&stImage);
        }
        if (nRet != 0)
            return YVSErrorCode::BadPixelType;
        // The buffer follows the line size the library reports, which also becomes the stride, so
        // rows may be longer than three bytes per pixel.
        const size_t nSize = size_t(stImage.nLineSize) * stImage.nHeight;
        pConverted.reset(new (std::nothrow) unsigned char[nSize]);
        if (!pConverted)
            return YVSErrorCode::NoMemory;
        if (DecodeJpeg(pFrame, stInfo.nFrameLen, pConverted.get(), unsigned(nSize)) != 0)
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
        if (!m_pMedia)
            return YVSErrorCode::NullObject;
        const bool bMono = nType == YV_PIXEL_Mono10Packed || nType == YV_PIXEL_Mono12Packed;
        const uint32_t nTarget = bMono ? YV_MP_PIXEL_MONO8 : YV_MP_PIXEL_RGB8;
        const int nDstSize = QDataProcessManager::GetPixelSize(int(nTarget), img.nWidth, img.nHeight);
        // A size of zero or less leaves the pointer null and ends in NoMemory, as a failed
        // allocation does.
        pConverted.reset(nDstSize > 0 ? new (std::nothrow) unsigned char[size_t(nDstSize)] : nullptr);
        if (!pConverted)
            return YVSErrorCode::NoMemory;
        YV_MP_CONVERT_PARAM stConvert;
        std::memset(&stConvert, 0, sizeof(stConvert));
        stConvert.nWidth = uint16_t(img.nWidth);
        stConvert.nHeight = uint16_t(img.nHeight);
        stConvert.nSrcPixelType = uint32_t(QDataProcessManager::GetRecordPixelType(nType));
        stConvert.pSrcData = pFrame;
        stConvert.nSrcDataLen = stInfo.nFrameLen;
        stConvert.nDstPixelType = nTarget;
        stConvert.pDstBuffer = pConverted.get();
        stConvert.nDstBufferSize = unsigned(nDstSize);
        stConvert.nInterpolation = uint32_t(nInterpolation);
        int nRet;
        {
            std::lock_guard<std::mutex> locker(m_mediaLock);
            nRet = m_pMedia->ConvertPixelType(&stConvert);
        }
        if (nRet != 0) {
            YVS_LOG_CRITICAL(QStringLiteral("CoverPixelType failed.Error code:%1").arg(nRet));
            return YVSErrorCode::NullObject;
        }
        img.kind = bMono ? ExportImage::Grey8 : ExportImage::Rgb8;
        img.nStride = bMono ? img.nWidth : img.nWidth * 3;
        // Packed mono arrives here as 8-bit grey and is written times 4, so a converted value of
        // 200 appears as 800.
        img.nScale = bMono ? 4 : 1;
        img.pData = pConverted.get();
    } else {
        return YVSErrorCode::BadPixelType;
    }
    // Checked before the file is opened, so a frame that is too short neither gets read past its
    // end nor touches an existing file.
    if (nNeedBytes > stInfo.nFrameLen)
        return YVSErrorCode::NoFrame;

    // Rows go to a temporary file that replaces strPath only on commit; the returns before commit
    // discard it and leave an earlier file as it was.
    QSaveFile file(strPath);
    if (!file.open(QIODevice::WriteOnly))
        return YVSErrorCode::DiskFull;
    bool bWritten = true;
    for (unsigned int y = 0; y < img.nHeight && bWritten; ++y) {
        const QByteArray line = textRow(img, y);
        // A short write counts as a failure and ends the loop.
        bWritten = file.write(line) == line.size();
    }
    // Frees the conversion buffer early; img.pData may dangle from here on and must not be read.
    pConverted.reset();
    // Asks for two bytes per pixel of the original frame to be still free, 4147200 for 1920 x
    // 1080; otherwise the finished text is given up.
    if (bWritten && IsDiskFull(strPath, quint64(stInfo.nWidth) * stInfo.nHeight * 2)) {
        YVS_LOG_CRITICAL("Storage disk is full.");
        return YVSErrorCode::DiskFull;
    }
    return bWritten && file.commit() ? YVSErrorCode::Ok : YVSErrorCode::DiskFull;
}

bool FrameFileWriter::IsDiskFull(const QString& strPath, quint64 nNeed)
{
    const qint64 nFree = tqos::availableDiskBytes(strPath);
    // A failed query is not a full disk, and so much free space is never too little.
    if (nFree < 0 || nFree >= kNeverFullBytes)
        return false;
    // The cast is valid because negative values have returned above. Free space exactly equal to
    // the need already counts as full.
    return quint64(nFree) <= nNeed;
}

bool FrameFileWriter::IsPathTooLong(const QString& strPath)
{
    // The limit is in UTF-8 bytes, not characters, so an accented letter can count twice; a path
    // of exactly kMaxPathBytes is accepted.
    if (strPath.toUtf8().size() <= kMaxPathBytes)
        return false;
    YVS_LOG_CRITICAL("The file path is too long.");
    return true;
}
