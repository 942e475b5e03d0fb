/*
 * Builds the feature stream as text fragments that the caller joins, and reads such a text back
 * through a DOM. The writers keep no state, so their order is the caller's duty: header opens the
 * root and the feature list, the blocks follow, and footer closes both. Reading starts with read,
 * which fills the document that features and headerText then search.
 */
#include "FeatureStreamFile.h"

namespace {
const QString kLineEnd = QStringLiteral("\r\n");

QString esc(const QString& text)
{
    // Double quotes are escaped too, so the result fits inside an attribute as well as between
    // tags.
    return text.toHtmlEscaped();
}
} // namespace

QString FeatureStreamFile::header(
    const QString& version, const QString& firmware, const QString& model, bool hasBoard, qint64 board)
{
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + kLineEnd;
    text += QStringLiteral("<FeaturesFile version=\"%1\">").arg(esc(version)) + kLineEnd;
    const QString element = QStringLiteral("<%1>%2</%1>") + kLineEnd;
    text += element.arg(QStringLiteral("DeviceFirmwareVersion"), esc(firmware));
    text += element.arg(QStringLiteral("DeviceModelName"), esc(model));
    if (hasBoard)
        text += element.arg(QStringLiteral("BoardDeviceType"), QString::number(board));
    text += QStringLiteral("<Features>") + kLineEnd;
    return text;
}

QString FeatureStreamFile::featureBlock(const QString& name, const QString& type, const QString& value)
{
    // One arg call fills all the places at once, so a value that itself holds "%1" is written as
    // it is and not replaced again.
    return QStringLiteral("<Feature>\r\n<Name>%1</Name>\r\n<Type>%2</Type>\r\n<Value>%3</Value>\r\n"
                          "<Streamable>Yes</Streamable>\r\n</Feature>\r\n")
        .arg(esc(name), esc(type), esc(value));
}

QString FeatureStreamFile::complexBegin(const QString& name, qint64 length, const QString& reg)
{
    return QStringLiteral("<ComplexFeature name=\"%1\" len=\"%2\" reg=\"%3\">\r\n")
        .arg(esc(name), QString::number(length), esc(reg));
}

QString FeatureStreamFile::regValueLine(qint64 address, const QString& variables, const QString& text)
{
    return QStringLiteral("<RegValue address=\"%1\" variables=\"%2\">%3</RegValue>\r\n")
        .arg(QString::number(address), esc(variables), esc(text));
}

QString FeatureStreamFile::regValueConverterLine(
    qint64 address, const QString& variables, const QString& text, const QString& to, const QString& from)
{
    return QStringLiteral("<RegValue address=\"%1\" variables=\"%2\" to=\"%4\" from=\"%5\">%3</RegValue>\r\n")
        .arg(QString::number(address), esc(variables), esc(text), esc(to), esc(from));
}

QString FeatureStreamFile::complexEnd()
{
    return QStringLiteral("</ComplexFeature>") + kLineEnd;
}

QString FeatureStreamFile::footer()
{
    return QStringLiteral("</Features>") + kLineEnd + QStringLiteral("</FeaturesFile>");
}

QString FeatureStreamFile::floatText(double value)
{
    // Fixed notation with six decimals and a point in any locale: 0.5 gives "0.500000" and
    // 0.0000001 gives "0.000000".
    return QString::number(value, 'f', 6);
}

bool FeatureStreamFile::read(const QString& text)
{
    // Dropped first, so that after an empty text the getters find nothing rather than the content
    // of an earlier read.
    m_document.clear();
    if (text.isEmpty())
        return false;
    return m_document.setContent(text);
}

QDomElement FeatureStreamFile::features() const
{
    return root().firstChildElement(QStringLiteral("Features"));
}

QString FeatureStreamFile::headerText(const QString& name, bool* present) const
{
    const QDomElement element = root().firstChildElement(name);
    if (present)
        *present = !element.isNull();
    // A missing element gives an empty text as well; only *present tells it from an empty one.
    return element.text();
}
