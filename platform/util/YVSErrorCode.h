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

// A code in hex for log lines, as its unsigned 32-bit pattern: YV_E_BUSY is
// "80000002", -17 is "ffffffef".
inline QString hex(int nCode)
{
    return QString::number(quint32(nCode), 16);
}

// A code with its sign, for the few log lines whose text keeps that form (node
// access, the camera task's SDK calls, recording): 0x80000100 is "-7fffff00".
// Qt 5 itself would print a negative int in base 16 as 64-bit two's complement.
inline QString signedText(int nCode, int nBase = 16)
{
    return nCode < 0 ? QStringLiteral("-") + QString::number(-qint64(nCode), nBase) : QString::number(nCode, nBase);
}

} // namespace YVSErrorCode

#endif // YVSERRORCODE_H
