#include "FavoriteFeatures.h"

#include "YVSInterface.h"
#include "YVSLog.h"

#include <QFile>
#include <QSaveFile>
#include <QTextCodec>
#include <QXmlStreamReader>

namespace COMMONINTERFACE {

namespace {

const char kFileName[] = "/FavoriteFeatures.xml";
const char kCodecName[] = "GB2312";

QString filePath()
{
    return YVSInterface::programDataPath() + QLatin1String(kFileName);
}

// Qt's GB2312 codec is GBK; a character belongs to GB2312 proper when it is ASCII
// or encodes into the GB2312 rows (lead 0xA1-0xA9 or 0xB0-0xF7, trail 0xA1-0xFE).
bool inGb2312(QTextCodec* codec, const QString& character)
{
    QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
    const QByteArray bytes = codec->fromUnicode(character.constData(), character.size(), &state);
    if (state.invalidChars > 0)
        return false;
    if (bytes.size() == 1)
        return uchar(bytes[0]) < 0x80;
    if (bytes.size() != 2)
        return false;
    const uchar lead = uchar(bytes[0]), trail = uchar(bytes[1]);
    const bool leadOk = (lead >= 0xA1 && lead <= 0xA9) || (lead >= 0xB0 && lead <= 0xF7);
    return leadOk && trail >= 0xA1 && trail <= 0xFE;
}

// XML 1.0 characters: no control character but tab, line feed and carriage return, no
// U+FFFE or U+FFFF, and a surrogate only as half of a pair.
bool xmlCanCarry(const QString& text, int i)
{
    const ushort u = text.at(i).unicode();
    if (u < 0x20)
        return u == 0x09 || u == 0x0A || u == 0x0D;
    if (u == 0xFFFE || u == 0xFFFF)
        return false;
    if (QChar::isHighSurrogate(u))
        return i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
    if (QChar::isLowSurrogate(u))
        return i > 0 && text.at(i - 1).isHighSurrogate();
    return true;
}

// Character data for the file: markup escaped, and whatever GB2312 cannot hold as a
// character reference, so that nothing is lost in the file's encoding.
QString escaped(QTextCodec* codec, const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('&')) {
            out += QLatin1String("&amp;");
        } else if (c == QLatin1Char('<')) {
            out += QLatin1String("&lt;");
        } else if (c == QLatin1Char('>')) {
            out += QLatin1String("&gt;");
        } else if (c == QLatin1Char('\r')) {
            // A raw one would come back as a line feed: the reader normalises line ends.
            out += QLatin1String("&#xD;");
        } else if (!xmlCanCarry(text, i)) {
            // Not even a reference can carry it; left out, so that the file stays readable.
            continue;
        } else {
            const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
            const QString character = text.mid(i, pair ? 2 : 1);
            if (inGb2312(codec, character)) {
                out += character;
            } else {
                const uint code = pair ? QChar::surrogateToUcs4(c, text.at(i + 1)) : c.unicode();
                out += QLatin1String("&#x") + QString::number(code, 16).toUpper() + QLatin1Char(';');
            }
            if (pair)
                ++i;
        }
    }
    return out;
}

} // namespace

QList<FavoriteFeature>* GetFavoriteFeatures()
{
    static QList<FavoriteFeature> list;
    return &list;
}

void loadFavoritesXml()
{
    QList<FavoriteFeature>* list = GetFavoriteFeatures();
    list->clear();
    QFile file(filePath());
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        YVS_LOG_CRITICAL("loadFavoritesXml failed.");
        return;
    }
    // The stream reader decodes by the declaration and, unlike the DOM parser, keeps
    // character references beyond the BMP whole. The tags of the root and of the
    // entries are not checked.
    QXmlStreamReader xml(&file);
    QList<FavoriteFeature> loaded;
    bool hasRoot = xml.readNextStartElement();
    while (hasRoot && xml.readNextStartElement()) {
        FavoriteFeature feature;
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("Name"))
                feature.Name = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            else if (xml.name() == QLatin1String("DisplayName"))
                feature.DisplayName = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            else
                xml.skipCurrentElement();
        }
        if (!feature.Name.isEmpty() && !feature.DisplayName.isEmpty())
            loaded.append(feature);
    }
    // Whatever follows the root must still be well-formed.
    while (hasRoot && !xml.atEnd())
        xml.readNext();
    if (!hasRoot || xml.hasError()) {
        YVS_LOG_CRITICAL("loadFavoritesXml failed.");
        return;
    }
    *list = loaded;
}

void saveFavoritesXml()
{
    QTextCodec* codec = QTextCodec::codecForName(kCodecName);
    if (!codec)
        return;
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<Favorites>");
    for (const FavoriteFeature& f : *GetFavoriteFeatures()) {
        text += QLatin1String("<Feature>");
        text += QLatin1String("<Name>") + escaped(codec, f.Name) + QLatin1String("</Name>");
        text += QLatin1String("<DisplayName>") + escaped(codec, f.DisplayName) + QLatin1String("</DisplayName>");
        text += QLatin1String("</Feature>");
    }
    text += QLatin1String("</Favorites>");

    // Written whole or not at all: a cut file would lose every favourite on the next start.
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(codec->fromUnicode(text));
    file.commit();
}

} // namespace COMMONINTERFACE
