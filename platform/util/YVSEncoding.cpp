// Text encodings: device fields, the "local code page" and byte-limited texts.

#include "YVSInterface.h"

#include <QTextCodec>

#include <atomic>
#include <cstring>

namespace YVSInterface {

namespace {

// Converts text between QString and raw bytes, in UTF-8, in a local code page or in a codec named
// by the caller. Decoding first cuts the input at its NUL or length in boundedBytes; encoding goes
// through encodeBounded, so a full buffer ends on a whole character. The process-wide setting
// below steers only decodeCurrent and currentEncoder; the Locale functions and those taking a
// codec name ignore it. It is atomic because conversions may run while another thread changes it.
std::atomic<int> g_encodingType{ENCODING_TYPE_LOCAL};

// Cameras named from Chinese Windows hosts carry GBK; GB18030 is its superset.
const char kDefaultLegacyCodec[] = "GB18030";

// A null or unknown name falls back to UTF-8, so callers use the result without a null check.
QTextCodec* codecOrUtf8(const char* name)
{
    QTextCodec* c = name ? QTextCodec::codecForName(name) : nullptr;
    return c ? c : QTextCodec::codecForName("UTF-8");
}

QTextCodec* codecFromEnv(const char* env, const char* fallback)
{
    // The variable is read on each call, and a name Qt does not know counts as unset.
    const QByteArray name = qgetenv(env);
    QTextCodec* c = name.isEmpty() ? nullptr : QTextCodec::codecForName(name);
    return c ? c : codecOrUtf8(fallback);
}

// The bytes up to len, stopping at the first NUL; len < 0 means up to the NUL.
QByteArray boundedBytes(const char* data, int len)
{
    if (!data)
        return QByteArray();
    if (len < 0)
        return QByteArray(data);
    // A fixed-size field need not be terminated: with len 8, "cam" plus NUL gives 3 bytes, while
    // eight non-zero bytes give all 8.
    const void* nul = std::memchr(data, 0, size_t(len));
    const int n = nul ? int(static_cast<const char*>(nul) - data) : len;
    return QByteArray(data, n);
}

QString decodeLocal(const QByteArray& bytes)
{
    QTextCodec* utf8 = QTextCodec::codecForName("UTF-8");
    QTextCodec::ConverterState st(QTextCodec::IgnoreHeader);
    const QString text = utf8->toUnicode(bytes.constData(), bytes.size(), &st);
    // UTF-8 is accepted only if nothing is invalid or cut off at the end. The GBK bytes D6 D0
    // fail, since D0 cannot continue a UTF-8 sequence, and go to the legacy codec.
    if (st.invalidChars == 0 && st.remainingChars == 0)
        return text;
    return codecFromEnv("TQLV_LEGACY_CODEC", kDefaultLegacyCodec)->toUnicode(bytes);
}

// What the suite writes as "local 8-bit" is UTF-8 unless a codec is named.
QTextCodec* localEncoder()
{
    return codecFromEnv("TQLV_LOCAL_CODEC", "UTF-8");
}

QString decodeCurrent(const QByteArray& bytes)
{
    // No legacy fallback here: malformed bytes become replacement characters.
    if (g_encodingType.load() == ENCODING_TYPE_UTF8)
        return QString::fromUtf8(bytes);
    return decodeLocal(bytes);
}

QTextCodec* currentEncoder()
{
    return g_encodingType.load() == ENCODING_TYPE_UTF8 ? QTextCodec::codecForName("UTF-8") : localEncoder();
}

// The longest encoding of whole characters (never half a surrogate pair or a
// multi-byte sequence) that fits into maxBytes.
QByteArray encodeBounded(const QString& text, int maxBytes, QTextCodec* codec, int* charsUsed = nullptr)
{
    QByteArray out;
    int i = 0;
    if (maxBytes > 0) {
        const QByteArray whole = codec->fromUnicode(text);
        if (whole.size() <= maxBytes) {
            if (charsUsed)
                *charsUsed = text.size();
            return whole;
        }
        // Adds one character at a time until the next would overflow. Two Chinese characters of 3
        // UTF-8 bytes each with maxBytes 4 give 3 bytes and charsUsed 1.
        while (i < text.size()) {
            int n = 1;
            if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                n = 2;
            // A fresh state per piece keeps byte-order marks out of the middle of the output.
            QTextCodec::ConverterState st(QTextCodec::IgnoreHeader);
            const QByteArray piece = codec->fromUnicode(text.constData() + i, n, &st);
            if (out.size() + piece.size() > maxBytes)
                break;
            out += piece;
            i += n;
        }
    }
    if (charsUsed)
        *charsUsed = i;
    return out;
}

// Writes no terminator and leaves the rest of buf untouched, so the returned count is the only
// mark of where the text ends.
int writeBounded(const QString& text, unsigned char* buf, int len, QTextCodec* codec)
{
    if (!buf || len <= 0)
        return 0;
    const QByteArray bytes = encodeBounded(text, len, codec);
    std::memcpy(buf, bytes.constData(), size_t(bytes.size()));
    return bytes.size();
}

} // namespace

void SetEncodingType(int type)
{
    // Any value other than UTF-8 is stored as local, so readers see one of two values.
    g_encodingType.store(type == ENCODING_TYPE_UTF8 ? ENCODING_TYPE_UTF8 : ENCODING_TYPE_LOCAL);
}

int encodingType()
{
    return g_encodingType.load();
}

QString GetEncodeQStringFromUnChar(const unsigned char* data, int len)
{
    return decodeCurrent(boundedBytes(reinterpret_cast<const char*>(data), len));
}

QString GetEncodeQStringFromChar(const char* data, int len)
{
    return decodeCurrent(boundedBytes(data, len));
}

// size counts text bytes only; buf must hold size + 1, because a text of exactly size bytes puts
// its NUL at buf[size].
int CovertEncodeCharFromQString(const QString& text, char* buf, int size)
{
    if (!buf || size < 0)
        return 0;
    const QByteArray bytes = encodeBounded(text, size, currentEncoder());
    std::memcpy(buf, bytes.constData(), size_t(bytes.size()));
    buf[bytes.size()] = '\0';
    return bytes.size();
}

QString char2QStringLocale(const char* data, int len)
{
    return decodeLocal(boundedBytes(data, len));
}

QString char2QString(const char* data, int len, const char* codec)
{
    return codecOrUtf8(codec)->toUnicode(boundedBytes(data, len));
}

QString uchar2QString(const unsigned char* data, int len, const char* codec)
{
    return char2QString(reinterpret_cast<const char*>(data), len, codec);
}

int string2Uchar(const QString& text, unsigned char* buf, int len, const char* codec)
{
    return writeBounded(text, buf, len, codecOrUtf8(codec));
}

int string2UcharLocale(const QString& text, unsigned char* buf, int len)
{
    return writeBounded(text, buf, len, localEncoder());
}

QString cutString(const QString& text, int maxBytes, const char* codec)
{
    int chars = 0;
    // Only the count of UTF-16 units that fit is needed; the encoded bytes are dropped.
    encodeBounded(text, maxBytes, codecOrUtf8(codec), &chars);
    return text.left(chars);
}

void RemoveIllegalChar(QString& text)
{
    // A camera's user name becomes one path segment: nothing may climb or split it.
    static const QString illegal = QStringLiteral("\\/:*?\"<>|");
    QString out;
    out.reserve(text.size());
    for (const QChar c : qAsConst(text)) {
        const ushort u = c.unicode();
        if (u < 0x20 || u == 0x7F || illegal.contains(c))
            continue;
        out.append(c);
    }
    bool onlyDots = true;
    for (const QChar c : qAsConst(out))
        onlyDots = onlyDots && c == QLatin1Char('.');
    text = onlyDots ? QStringLiteral("_") : out;
}

} // namespace YVSInterface
