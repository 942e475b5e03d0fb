// Raw file names and sizes as the local task reads them: 8 bytes of file size (big-endian),
// then the name in UTF-8. A name the task takes must describe frames it can count, and a
// size it takes must be whole frames of them.
#include "QLocalTask.h"

#include <QString>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8)
        return 0;
    qint64 fileSize = 0;
    for (int i = 0; i < 8; ++i)
        fileSize = qint64(quint64(fileSize) << 8 | data[i]);
    const QString name = QString::fromUtf8(reinterpret_cast<const char*>(data + 8), int(size - 8));
    QLocalTask::RawNameInfo info;
    if (!QLocalTask::ParseRawName(name, &info))
        return 0;
    if (info.nWidth == 0 || info.nWidth > 0xFFFF || info.nHeight == 0 || info.nHeight > 0xFFFF || info.nPixelFormat == 0
        || (info.fFrameRate != -1.0f && !(info.fFrameRate >= 1.0f)))
        std::abort();
    const unsigned int length = QLocalTask::RawFrameLength(info, fileSize);
    if (length != 0 && (fileSize <= 0 || fileSize % length != 0 || length > 0x7FFFFFFFu))
        std::abort();
    return 0;
}
