// The layer's own log records: one UDP datagram each to the log service on
// 127.0.0.1 (port 12345, or TQLV_LOG_PORT), in the line layout the log
// viewer parses. Sending never blocks; nothing listening drops the record.
#ifndef CAMLOGSENDER_H
#define CAMLOGSENDER_H

#include <cstdint>
#include <string>

struct CamHandle;

class CamLogSender
{
public:
    enum Level { Error, Warning, Info };

    static constexpr uint16_t kDefaultPort = 12345;
    static constexpr const char* kPortVariable = "TQLV_LOG_PORT";
    // The log service drops longer records whole.
    static constexpr size_t kMaxRecord = 1024;

    // One record line: type, time, then the device, source, process,
    // description and solution parts. Cut to kMaxRecord bytes.
    static std::string format(Level level, const std::string& devId, const char* file, int line,
        const std::string& description, const char* solution);
    static void send(Level level, const std::string& devId, const char* file, int line, const std::string& description,
        const char* solution);

    // The port records go to: TQLV_LOG_PORT when it holds a valid port.
    static uint16_t port();
};

// A record for a handle, unless it was made without logging. The device id
// is the serial number of its device information block.
void camLog(const CamHandle* h, CamLogSender::Level level, const char* file, int line, const char* solution,
    const char* fmt, ...) __attribute__((format(printf, 6, 7)));

#define CAM_LOG_INFO(h, ...) camLog(h, CamLogSender::Info, __FILE__, __LINE__, "None", __VA_ARGS__)
#define CAM_LOG_WARNING(h, solution, ...) camLog(h, CamLogSender::Warning, __FILE__, __LINE__, solution, __VA_ARGS__)
#define CAM_LOG_ERROR(h, solution, ...) camLog(h, CamLogSender::Error, __FILE__, __LINE__, solution, __VA_ARGS__)

#endif // CAMLOGSENDER_H
