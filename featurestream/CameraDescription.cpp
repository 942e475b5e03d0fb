/*
 * Fetches the camera's XML text in one or two SDK reads and parses it. The length the first read
 * reports decides whether a second read into a buffer of that size follows; status and length then
 * come from the second. Parsing is tried whatever the status says, so callers need status() as
 * well as parsed().
 */
#include "CameraDescription.h"

#include "YVCameraControl.h"

#include <QByteArray>
#include <QString>

#include <cstring>
#include <new>

namespace {

// Zeroed, so that whatever the camera leaves unwritten ends the text.
bool allocate(QByteArray* buffer, unsigned int size)
{
    try {
        *buffer = QByteArray();
        buffer->fill('\0', int(size));
    } catch (const std::bad_alloc&) {
        *buffer = QByteArray();
        return false;
    }
    return buffer->size() == int(size);
}

} // namespace

CameraDescription CameraDescription::fetch(void* handle, unsigned int firstBuffer, unsigned int maxLength)
{
    CameraDescription d;
    d.m_nStatus = YV_OK;
    QByteArray buffer;
    if (!allocate(&buffer, firstBuffer)) {
        d.m_bOutOfMemory = true;
        return d;
    }
    unsigned int length = 0;
    d.m_nStatus = YV_XML_GetGenICamXML(handle, reinterpret_cast<unsigned char*>(buffer.data()), firstBuffer, &length);
    // A length equal to firstBuffer is read again too; above maxLength the text of the first read
    // is kept and parsed.
    if (length >= firstBuffer && length <= maxLength) {
        if (!allocate(&buffer, length)) {
            d.m_bOutOfMemory = true;
            d.m_nLength = length;
            return d;
        }
        const unsigned int size = length;
        // Cleared so that a second read which reports no length does not leave the first one
        // standing.
        length = 0;
        d.m_nStatus = YV_XML_GetGenICamXML(handle, reinterpret_cast<unsigned char*>(buffer.data()), size, &length);
    }
    d.m_nLength = length;
    // The text ends at its first zero byte, or at the buffer's end.
    const int end = int(strnlen(buffer.constData(), size_t(buffer.size())));
    d.m_bParsed = d.m_document.setContent(QString::fromUtf8(buffer.constData(), end), false);
    if (!d.m_bParsed)
        d.m_document = QDomDocument();
    return d;
}
