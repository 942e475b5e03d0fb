#include "CamLogSender.h"
#include "CamHandle_p.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

namespace {

// The viewer keeps only records whose source starts with one of its module
// names followed by ".dll"; this is the camera SDK's.
const char kModule[] = "YvCameraControl.dll";

// Type and time are fixed-width columns of the line.
const int kTypeWidth = 8;
const int kTimeWidth = 24;

const char* typeText(CamLogSender::Level level)
{
    switch (level) {
    case CamLogSender::Error:
        return "Error";
    case CamLogSender::Warning:
        return "Warning";
    default:
        return "Info";
    }
}

std::string timeText()
{
    timeval now{};
    gettimeofday(&now, nullptr);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    char text[40];
    size_t n = strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    std::snprintf(text + n, sizeof text - n, ".%03d", int(now.tv_usec / 1000));
    return text;
}

const char* baseName(const char* path)
{
    const char* slash = path ? std::strrchr(path, '/') : nullptr;
    return slash ? slash + 1 : (path ? path : "");
}

// A record is one line: line breaks inside a text would start a new one.
std::string oneLine(std::string text)
{
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return text;
}

int g_socket = -1;
std::once_flag g_socketOnce;

int senderSocket()
{
    std::call_once(g_socketOnce, [] { g_socket = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); });
    return g_socket;
}

// Serial fields are not terminated when full.
template <size_t N> std::string fieldText(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

std::string deviceId(const YV_CC_DEVICE_INFO& info)
{
    std::string id;
    switch (camTransport(&info)) {
    case YV_GIGE_DEVICE:
        id = fieldText(info.SpecialInfo.stGigEInfo.chSerialNumber);
        break;
    case YV_USB_DEVICE:
        id = fieldText(info.SpecialInfo.stUsb3VInfo.chSerialNumber);
        break;
    case YV_CAMERALINK_DEVICE:
        id = fieldText(info.SpecialInfo.stCamLInfo.chSerialNumber);
        break;
    case YV_GENTL_DEVICE:
        id = fieldText(info.SpecialInfo.stGenTLInfo.chSerialNumber);
        break;
    default:
        break;
    }
    // One word: the viewer finds its markers by text.
    for (char& c : id)
        if (c == ' ' || c == '\r' || c == '\n')
            c = '_';
    return id.empty() ? std::string("0") : id;
}

} // namespace

uint16_t CamLogSender::port()
{
    const char* text = std::getenv(kPortVariable);
    if (text && *text) {
        char* end = nullptr;
        errno = 0;
        long value = std::strtol(text, &end, 10);
        if (errno == 0 && end && *end == '\0' && value > 0 && value <= 65535)
            return uint16_t(value);
    }
    return kDefaultPort;
}

std::string CamLogSender::format(Level level, const std::string& devId, const char* file, int line,
    const std::string& description, const char* solution)
{
    char head[kTypeWidth + kTimeWidth + 1];
    std::snprintf(head, sizeof head, "%-*s%-*s", kTypeWidth, typeText(level), kTimeWidth, timeText().c_str());

    char source[256];
    std::snprintf(source, sizeof source, " Source-Line:%s(%s:%d) ProcessName:%s(%d)", kModule, baseName(file), line,
        program_invocation_short_name, int(getpid()));

    // ")" and five blanks: the viewer drops the six characters before "Description:".
    std::string record = head;
    record += "DevID:" + oneLine(devId);
    record += source;
    record += "     Description:";
    const std::string tail = " Solution:" + oneLine(solution ? solution : "None") + "\n";
    std::string text = oneLine(description);
    // Only the description gives way, so that a long record still parses.
    if (record.size() + text.size() + tail.size() > kMaxRecord) {
        size_t room = kMaxRecord > record.size() + tail.size() ? kMaxRecord - record.size() - tail.size() : 0;
        text.resize(room);
    }
    record += text;
    record += tail;
    if (record.size() > kMaxRecord)
        record.resize(kMaxRecord);
    return record;
}

void CamLogSender::send(Level level, const std::string& devId, const char* file, int line,
    const std::string& description, const char* solution)
{
    const int fd = senderSocket();
    if (fd < 0)
        return;
    const std::string record = format(level, devId, file, line, description, solution);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Non-blocking and unconnected: a full buffer or no listener loses the record.
    (void)sendto(fd, record.data(), record.size(), MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to),
        sizeof to);
}

void camLog(const CamHandle* h, CamLogSender::Level level, const char* file, int line, const char* solution,
    const char* fmt, ...)
{
    if (h && !h->withLog)
        return;
    char text[CamLogSender::kMaxRecord];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    CamLogSender::send(level, h ? deviceId(h->info) : std::string("0"), file, line, text, solution);
}
