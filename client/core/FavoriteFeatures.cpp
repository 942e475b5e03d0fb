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
