// The suite's own result codes: 0 for success, negative for a failure. The
// texts of YVSInterface::GenerateYVSErrorDesc and every caller use these names.
#ifndef YVSERRORCODE_H
#define YVSERRORCODE_H

#include <QString>
#include <QtGlobal>

namespace YVSErrorCode {

constexpr int Ok = 0;
constexpr int Failed = -1; // also a file the media library could not create
constexpr int NoMemory = -2;
constexpr int NullObject = -4; // invalid object or parameter
constexpr int NotGrabbing = -17; // the image source is not acquiring or playing
constexpr int BadPixelType = -20;
constexpr int NoFrame = -24;
constexpr int DiskFull = -25; // also a write error
constexpr int NoFrameRate = -26;
constexpr int NoPoolMemory = -28;
constexpr int RemoveFailed = -29;
constexpr int NotWritable = -30;
constexpr int PathTooLong = -31;
constexpr int BadVideoSize = -32;
constexpr int NetworkError = -106;

// A code in hex for log lines, with its sign: -106 is "-6a".
inline QString hex(int nCode)
{
    return nCode < 0 ? QStringLiteral("-") + QString::number(-qint64(nCode), 16) : QString::number(nCode, 16);
}

} // namespace YVSErrorCode

#endif // YVSERRORCODE_H
