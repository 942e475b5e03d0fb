#pragma once
// The control device of the GigE Vision filter driver, as its client talks to it:
// open, device I/O control requests and reads, each reporting a Windows error number.
//
// Linux: there is no such driver. The device opens when the host's receive path is
// tuned (hostreadiness.h), so presence probes answer as the driver check means it;
// every request then fails with "not supported".
// Simulated (TQLV_PLATFORM_GEVFILTER=sim): the store key HKLM\SOFTWARE\TQLV\Sim\GevFilter
// scripts it (DWORD "Installed", DWORD "DenyReadWrite" for a caller without read/write
// access, DWORD "Error" or "Error_<code>" for failing requests, text "Output_<code>" in
// hex for a request's answer; <code> as "12C808") and every call is appended to the
// file "GevFilter.log" of the store's root: "open rw|open 0", "control <code> <input hex>
// <output size>", "read <input hex>", "close".

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace tqos {

enum GevFilterError : quint32 {
    GevErrorNone = 0,
    GevErrorFileNotFound = 2,
    GevErrorAccessDenied = 5,
    GevErrorNotSupported = 50,
    GevErrorInsufficientBuffer = 122,
    GevErrorNotFound = 1168,
    GevErrorNoSystemResources = 1450,
    GevErrorCtxNoOutbuf = 7008,
};

class GevFilterDevice
{
public:
    // Null with *error set when the device does not open.
    static GevFilterDevice* open(const QByteArray& path, bool readWrite, quint32* error);
    ~GevFilterDevice();

    GevFilterDevice(const GevFilterDevice&) = delete;
    GevFilterDevice& operator=(const GevFilterDevice&) = delete;

    // *output receives at most outputSize bytes: what the request returned.
    bool control(quint32 code, const QByteArray& input, quint32 outputSize, QByteArray* output, quint32* error);
    // A read of the stream; *buffer holds what the caller wrote into its buffer and
    // receives the bytes read.
    bool read(QByteArray* buffer, quint32* error);

    // The simulated device's log file.
    static QString simLogPath();

private:
    explicit GevFilterDevice(bool simulated)
        : m_simulated(simulated)
    {
    }
    bool m_simulated;
};

} // namespace tqos
