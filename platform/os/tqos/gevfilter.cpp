/*
 * Stands in for a Windows device handle, with the mode fixed when open() succeeds. A device backed
 * by the host only answers the presence question: its requests and reads fail with "not
 * supported". A simulated one takes its answers from the store and appends each call to a log, so
 * a script can set the outcome and check the calls afterwards. The store is consulted on every
 * call, so answers can change while a device is open.
 */
#include "tqos/gevfilter.h"

#include "tqos/hostreadiness.h"
#include "tqos/platform.h"
#include "tqos/simstore.h"

#include <QFile>

namespace tqos {

namespace {

const char kConcern[] = "GEVFILTER";
const char kSimKey[] = "HKLM\\SOFTWARE\\TQLV\\Sim\\GevFilter";
const char kDevicePath[] = "\\\\.\\tqGEVFilter";

void record(const QByteArray& line)
{
    QFile log(GevFilterDevice::simLogPath());
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write(line + '\n');
}

// Leaves *value untouched when the entry is missing, so callers preset it. Text entries are parsed
// as decimal, and text that is no number gives 0.
bool simDword(const QString& name, quint32* value)
{
    SimValue v;
    if (!SimStore::readValue(QLatin1String(kSimKey), name, &v))
        return false;
    *value = v.type == SimValue::Dword ? v.dword : v.toString().toUInt();
    return true;
}

// Upper case without padding or prefix, so 0x12C808 becomes "12C808", the form used in entry names
// and in the log.
QString codeName(quint32 code)
{
    return QString::number(code, 16).toUpper();
}

} // namespace

QString GevFilterDevice::simLogPath()
{
    return SimStore::root() + QStringLiteral("/GevFilter.log");
}

GevFilterDevice* GevFilterDevice::open(const QByteArray& path, bool readWrite, quint32* error)
{
    if (!simulated(kConcern)) {
        if (path != kDevicePath || !gevReceivePathTuned()) {
            *error = GevErrorFileNotFound;
            return nullptr;
        }
        *error = GevErrorNone;
        return new GevFilterDevice(false);
    }
    record(readWrite ? "open rw" : "open 0");
    quint32 flag = 0;
    if (path != kDevicePath || !simDword(QStringLiteral("Installed"), &flag) || !flag) {
        *error = GevErrorFileNotFound;
        return nullptr;
    }
    if (readWrite && simDword(QStringLiteral("DenyReadWrite"), &flag) && flag) {
        *error = GevErrorAccessDenied;
        return nullptr;
    }
    *error = GevErrorNone;
    return new GevFilterDevice(true);
}

GevFilterDevice::~GevFilterDevice()
{
    if (m_simulated)
        record("close");
}

bool GevFilterDevice::control(
    quint32 code, const QByteArray& input, quint32 outputSize, QByteArray* output, quint32* error)
{
    output->clear();
    if (!m_simulated) {
        *error = GevErrorNotSupported;
        return false;
    }
    // The dash for empty input keeps the number of fields in a log line constant.
    record("control " + codeName(code).toLatin1() + ' ' + (input.isEmpty() ? QByteArray("-") : input.toHex()) + ' '
        + QByteArray::number(outputSize));
    quint32 failure = 0;
    // The entry for this code is looked up first and hides the general one, so "Error_12C808" = 0
    // lets that request through while "Error" fails the others.
    if (simDword(QStringLiteral("Error_") + codeName(code), &failure) || simDword(QStringLiteral("Error"), &failure)) {
        if (failure) {
            *error = failure;
            return false;
        }
    }
    SimValue answer;
    if (SimStore::readValue(QLatin1String(kSimKey), QStringLiteral("Output_") + codeName(code), &answer))
        *output = QByteArray::fromHex(answer.toString().toLatin1()).left(int(outputSize));
    *error = GevErrorNone;
    return true;
}

bool GevFilterDevice::read(QByteArray* buffer, quint32* error)
{
    if (!m_simulated) {
        *error = GevErrorNotSupported;
        return false;
    }
    record("read " + buffer->toHex());
    *error = GevErrorNone;
    return true;
}

} // namespace tqos
