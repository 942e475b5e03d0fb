// Camera SDK and media library codes to suite codes, and their texts.

#include "YVSInterface.h"

#include "YVSErrorCode.h"

#include <QCoreApplication>

namespace YVSInterface {

namespace {

// SDK codes (bit 31 set) that have a suite meaning of their own.
struct CodeMap {
    quint32 sdkCode;
    int suiteCode;
};
const CodeMap kSdkToSuite[] = {
    {0x80000007u, YVSErrorCode::NetworkError}, // timeout while starting the stream
    {0x80000008u, YVSErrorCode::NetworkError}, // device not reachable, connection lost
    {0x8000000Au, YVSErrorCode::NetworkError}, // transport protocol error
};

// The SDK code this thread mapped last: several SDK codes share one suite
// code, and callers turn a code into text right after mapping it.
thread_local quint32 t_lastSdkCode = 0;
thread_local int t_lastSuiteCode = 0;

struct CodeText {
    int code;
    const char* text;
};
const CodeText kTexts[] = {
    {YVSErrorCode::Ok, QT_TRANSLATE_NOOP("UtilKit", "Success.")},
    {YVSErrorCode::Failed, QT_TRANSLATE_NOOP("UtilKit", "Operation failed.")},
    {YVSErrorCode::NoMemory, QT_TRANSLATE_NOOP("UtilKit", "Insufficient memory.")},
    {YVSErrorCode::NullObject, QT_TRANSLATE_NOOP("UtilKit", "Invalid object or parameter.")},
    {YVSErrorCode::NotGrabbing, QT_TRANSLATE_NOOP("UtilKit", "The image source is not acquiring or playing.")},
    {YVSErrorCode::BadPixelType, QT_TRANSLATE_NOOP("UtilKit", "The image format does not support this pixel type.")},
    {YVSErrorCode::NoFrame, QT_TRANSLATE_NOOP("UtilKit", "No image data.")},
    {YVSErrorCode::DiskFull, QT_TRANSLATE_NOOP("UtilKit", "Insufficient disk space or file write error.")},
    {YVSErrorCode::NoFrameRate, QT_TRANSLATE_NOOP("UtilKit", "Invalid frame rate.")},
    {YVSErrorCode::NoPoolMemory, QT_TRANSLATE_NOOP("UtilKit", "Insufficient memory for the image buffers.")},
    {YVSErrorCode::RemoveFailed, QT_TRANSLATE_NOOP("UtilKit", "Failed to remove the invalid file.")},
    {YVSErrorCode::NotWritable, QT_TRANSLATE_NOOP("UtilKit", "No write permission for the folder.")},
    {YVSErrorCode::PathTooLong, QT_TRANSLATE_NOOP("UtilKit", "The file path is too long.")},
    {YVSErrorCode::BadVideoSize, QT_TRANSLATE_NOOP("UtilKit", "Invalid resolution.")},
    {YVSErrorCode::NetworkError, QT_TRANSLATE_NOOP("UtilKit", "Network error.")},
    // SDK codes that keep their own value.
    {int(0x80000000u), QT_TRANSLATE_NOOP("UtilKit", "Invalid handle or parameter.")},
    {int(0x80000001u), QT_TRANSLATE_NOOP("UtilKit", "Not supported by this device.")},
    {int(0x80000002u), QT_TRANSLATE_NOOP("UtilKit", "The device is in use by another application.")},
    {int(0x80000003u), QT_TRANSLATE_NOOP("UtilKit", "The device is not in the state this operation needs.")},
};
const char kUnknownText[] = QT_TRANSLATE_NOOP("UtilKit", "Unknown error.");

} // namespace

int SDKCode2YVSCode(int sdkCode)
{
    if (sdkCode == 0)
        return 0;
    for (const CodeMap& m : kSdkToSuite) {
        if (m.sdkCode == quint32(sdkCode)) {
            t_lastSdkCode = m.sdkCode;
            t_lastSuiteCode = m.suiteCode;
            return m.suiteCode;
        }
    }
    // Unmapped codes keep their bit pattern: negative, distinct and printable.
    return sdkCode < 0 ? sdkCode : -sdkCode;
}

QString GenerateYVSErrorDesc(int suiteCode)
{
    for (const CodeText& t : kTexts) {
        if (t.code == suiteCode)
            return QCoreApplication::translate("UtilKit", t.text);
    }
    return QCoreApplication::translate("UtilKit", kUnknownText);
}

QString GenerateSDKCode(int suiteCode)
{
    quint32 shown = quint32(suiteCode);
    // A mapped suite code shows the SDK code it came from.
    if (suiteCode != 0 && suiteCode == t_lastSuiteCode) {
        shown = t_lastSdkCode;
    } else {
        for (const CodeMap& m : kSdkToSuite) {
            if (m.suiteCode == suiteCode) {
                shown = m.sdkCode;
                break;
            }
        }
    }
    return QStringLiteral("[Error Code:0x%1]").arg(QStringLiteral("%1").arg(shown, 8, 16, QLatin1Char('0')).toUpper());
}

} // namespace YVSInterface
