#ifndef CAMERADESCRIPTION_H
#define CAMERADESCRIPTION_H

#include <QDomDocument>

// The GenICam description of a camera whose SDK handle is open, fetched whole
// and parsed. Its users keep their own log lines and return codes: this says
// only what the camera layer answered and whether the text parsed.
class CameraDescription
{
public:
    // The first read's buffer; a longer description is read again at its length.
    static constexpr unsigned int kFirstBuffer = 0x300000u;
    // A reported length beyond this is no description: it is not read again.
    static constexpr unsigned int kMaxLength = 64u * 1024u * 1024u;

    // Reads with a first buffer of firstBuffer bytes and grows it up to maxLength.
    static CameraDescription fetch(
        void* handle, unsigned int firstBuffer = kFirstBuffer, unsigned int maxLength = kMaxLength);

    // The camera layer's status of the last read: not YV_OK when the text is
    // missing or cut, and untouched (YV_OK) when a buffer could not be had.
    int status() const { return m_nStatus; }
    // No buffer for the description could be allocated; nothing was parsed.
    bool outOfMemory() const { return m_bOutOfMemory; }
    // The length the camera reported last, its terminating zero included.
    unsigned int length() const { return m_nLength; }
    bool parsed() const { return m_bParsed; }
    // The parsed document, null unless parsed().
    const QDomDocument& document() const { return m_document; }

private:
    int m_nStatus = 0;
    bool m_bOutOfMemory = false;
    bool m_bParsed = false;
    unsigned int m_nLength = 0;
    QDomDocument m_document;
};

#endif // CAMERADESCRIPTION_H
