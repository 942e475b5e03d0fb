#include "MpImageCodec.h"

#include "MpPixelConverter.h"
#include "MpPixelFormat.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include <cstring>
#include <new>

namespace {

QString pathOf(const char* field)
{
    return QString::fromUtf8(field, int(strnlen(field, YV_MP_PATH_SIZE)));
}

const char* writerFormat(uint32_t imageType)
{
    switch (imageType) {
    case YV_MP_IMAGE_BMP:
        return "bmp";
    case YV_MP_IMAGE_JPEG:
        return "jpeg";
    case YV_MP_IMAGE_TIFF:
        return "tiff";
    case YV_MP_IMAGE_PNG:
        return "png";
    default:
        return nullptr;
    }
}

// Qt's PNG writer takes a quality q and compresses at level (100 - q) * 9 / 91;
// this is the largest q that gives the level asked for.
int pngQualityForLevel(uint32_t level)
{
    const int l = int(level > 9 ? 9 : level);
    return 100 - (l * 91 + 8) / 9;
}

// The decoded picture in one of the library's file types.
uint32_t normalise(QImage& img)
{
    switch (img.format()) {
    case QImage::Format_Grayscale8:
        return YV_MP_PIXEL_MONO8;
    case QImage::Format_Grayscale16:
        return YV_MP_PIXEL_MONO16;
    default:
        break;
    }
    if (img.hasAlphaChannel()) {
        img = img.convertToFormat(QImage::Format_RGBA8888);
        return YV_MP_PIXEL_RGBA8;
    }
    if (img.allGray()) {
        img = img.convertToFormat(QImage::Format_Grayscale8);
        return YV_MP_PIXEL_MONO8;
    }
    img = img.convertToFormat(QImage::Format_RGB888);
    return YV_MP_PIXEL_RGB8;
}

// Copies the rows without their padding; returns the bytes written.
uint64_t copyRows(const QImage& img, uint8_t* dst)
{
    const size_t line = size_t(img.width()) * size_t(img.depth() / 8);
    for (int y = 0; y < img.height(); ++y)
        std::memcpy(dst + line * size_t(y), img.constScanLine(y), line);
    return uint64_t(line) * uint64_t(img.height());
}

QImage readJpeg(const uint8_t* data, uint32_t len)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(len));
    return QImage::fromData(bytes, "JPEG");
}

} // namespace

int MpImageCodec::save(
    const YV_MP_SAVE_IMAGE_PARAM& p, MpPixelConverter& converter, const int32_t* matrix, std::vector<uint8_t>& scratch)
{
    const char* format = writerFormat(p.nImageType);
    if (!p.pData || p.nWidth == 0 || p.nHeight == 0 || p.szPath[0] == '\0' || !format)
        return YV_MP_E_PARAM;
    const MpPixelFormat src = MpPixelFormat::of(p.nPixelType);
    if (src.kind == MpPixelFormat::Unknown)
        return YV_MP_E_SUPPORT;

    const bool mono = src.kind == MpPixelFormat::Mono;
    const uint32_t dstType = mono ? YV_MP_PIXEL_MONO8 : YV_MP_PIXEL_RGB8;
    const uint64_t size = MpPixelFormat::of(dstType).imageSize(p.nWidth, p.nHeight);
    try {
        if (scratch.size() < size)
            scratch.resize(size_t(size));
    } catch (const std::bad_alloc&) {
        return YV_MP_E_NOMEM;
    }
    MpPixelConverter::Job job;
    job.width = p.nWidth;
    job.height = p.nHeight;
    job.srcType = p.nPixelType;
    job.src = p.pData;
    job.srcLen = p.nDataLen;
    job.dstType = dstType;
    job.dst = scratch.data();
    job.dstSize = scratch.size();
    job.interpolation = p.nInterpolation;
    job.matrix = matrix;
    const int rc = converter.convert(job);
    if (rc != YV_MP_OK)
        return rc;

    const QImage img(scratch.data(), p.nWidth, p.nHeight, mono ? p.nWidth : 3 * p.nWidth,
        mono ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    // Written whole or not at all: a failed write leaves no broken file behind.
    QSaveFile file(pathOf(p.szPath));
    if (!file.open(QIODevice::WriteOnly))
        return YV_MP_E_FILE;
    QImageWriter writer(&file, format);
    if (p.nImageType == YV_MP_IMAGE_JPEG)
        writer.setQuality(int(p.nQuality > 100 ? 100 : p.nQuality));
    else if (p.nImageType == YV_MP_IMAGE_PNG)
        writer.setQuality(pngQualityForLevel(p.nQuality));
    if (!writer.write(img)) {
        file.cancelWriting();
        return YV_MP_E_FILE;
    }
    return file.commit() ? YV_MP_OK : YV_MP_E_FILE;
}

int MpImageCodec::decodeFile(YV_MP_DECODE_FILE_PARAM& p)
{
    p.nWidth = p.nHeight = p.nImageSize = 0;
    p.nPixelType = 0;
    if (p.szPath[0] == '\0')
        return YV_MP_E_PARAM;
    QImageReader reader(pathOf(p.szPath));
    if (!reader.canRead())
        return reader.error() == QImageReader::FileNotFoundError ? YV_MP_E_FILE : YV_MP_E_DECODE;
    QImage img = reader.read();
    if (img.isNull())
        return YV_MP_E_DECODE;
    const uint32_t type = normalise(img);
    const uint64_t size = MpPixelFormat::of(type).imageSize(uint32_t(img.width()), uint32_t(img.height()));
    if (img.width() > 0xFFFF || img.height() > 0xFFFF || size > 0xFFFFFFFFu)
        return YV_MP_E_SUPPORT; // the library's images are at most 65535 pixels a side
    p.nWidth = uint32_t(img.width());
    p.nHeight = uint32_t(img.height());
    p.nImageSize = uint32_t(size);
    p.nPixelType = type;
    if (!p.pDstBuffer)
        return YV_MP_OK;
    if (p.nDstBufferSize < size)
        return YV_MP_E_BUFSIZE;
    copyRows(img, p.pDstBuffer);
    return YV_MP_OK;
}

int MpImageCodec::decodeJpeg(YV_MP_DECODE_PARAM& p)
{
    p.nDstLen = 0;
    if (!p.pSrcData || p.nSrcDataLen == 0 || !p.pDstBuffer)
        return YV_MP_E_PARAM;
    if (p.nSrcFormat != YV_MP_FORMAT_JPEG || (p.nDstPixelType != 0 && p.nDstPixelType != YV_MP_PIXEL_RGB8))
        return YV_MP_E_SUPPORT;
    QImage img = readJpeg(p.pSrcData, p.nSrcDataLen);
    if (img.isNull())
        return YV_MP_E_DECODE;
    if (img.format() != QImage::Format_RGB888)
        img = img.convertToFormat(QImage::Format_RGB888);
    if (uint64_t(p.nDstBufferSize) < uint64_t(img.width()) * uint64_t(img.height()) * 3)
        return YV_MP_E_BUFSIZE;
    p.nDstLen = uint32_t(copyRows(img, p.pDstBuffer));
    return YV_MP_OK;
}

int MpImageCodec::jpegInfo(YV_MP_IMAGE_INFO& p)
{
    p.nLineSize = p.nHeight = p.nWidth = 0;
    if (!p.pSrcData || p.nSrcDataLen == 0)
        return YV_MP_E_PARAM;
    if (p.nSrcFormat != YV_MP_FORMAT_JPEG)
        return YV_MP_E_SUPPORT;
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(p.pSrcData), int(p.nSrcDataLen));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "JPEG");
    const QSize size = reader.size(); // reads the header only
    if (!size.isValid() || size.isEmpty())
        return YV_MP_E_DECODE;
    p.nWidth = uint32_t(size.width());
    p.nHeight = uint32_t(size.height());
    p.nLineSize = p.nWidth * 3;
    return YV_MP_OK;
}
