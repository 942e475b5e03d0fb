/*
 * Copies the texts of DOM elements into plain structs that hold no reference to the document.
 * fromElements() walks a name-to-element map and converts each non-null element with
 * fromElement(), which makes one pass over the direct children. The pIs... fields receive the
 * names of other nodes, not their states; QGetFeaturesThread resolves those names against the
 * camera later.
 */
#include "FeatureNodeInfo.h"

FeatureNodeInfo FeatureNodeInfo::fromElement(const QDomElement& element)
{
    FeatureNodeInfo info;
    info.strTag = element.tagName();
    info.strName = element.attribute(QStringLiteral("Name"));
    info.strNameSpace = element.attribute(QStringLiteral("NameSpace"));
    // Child order does not matter, and unknown tags are skipped. If a single-valued tag occurs
    // twice, the later one wins; EnumEntry elements accumulate.
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString tag = child.tagName();
        if (tag == QLatin1String("DisplayName")) {
            // The flag tells an element that is present but empty from one that is absent, which
            // the text alone cannot.
            info.bHasDisplayName = true;
            info.strDisplayName = child.text();
        } else if (tag == QLatin1String("Description")) {
            info.bHasDescription = true;
            info.strDescription = child.text();
        } else if (tag == QLatin1String("Streamable")) {
            // Replaces the default "No", even with an empty text if the element is empty.
            info.strStreamable = child.text();
        } else if (tag == QLatin1String("Visibility")) {
            info.bHasVisibility = true;
            info.strVisibility = child.text();
        } else if (tag == QLatin1String("pIsImplemented")) {
            info.strIsImplemented = child.text();
        } else if (tag == QLatin1String("pIsAvailable")) {
            info.strIsAvailable = child.text();
        } else if (tag == QLatin1String("pIsLocked")) {
            info.strIsLocked = child.text();
        } else if (tag == QLatin1String("Representation")) {
            info.strRepresentation = child.text();
        } else if (tag == QLatin1String("EnumEntry")) {
            FeatureEntryInfo entry;
            entry.strName = child.attribute(QStringLiteral("Name"));
            entry.strNameSpace = child.attribute(QStringLiteral("NameSpace"));
            entry.strDisplayName = child.firstChildElement(QStringLiteral("DisplayName")).text();
            const QDomElement visibility = child.firstChildElement(QStringLiteral("Visibility"));
            // An entry without a Visibility element counts as Beginner. For the node itself the
            // default is left to the reader, which checks bHasVisibility.
            entry.strVisibility = visibility.isNull() ? QStringLiteral("Beginner") : visibility.text();
            entry.strValue = child.firstChildElement(QStringLiteral("Value")).text();
            entry.strIsImplemented = child.firstChildElement(QStringLiteral("pIsImplemented")).text();
            entry.strIsAvailable = child.firstChildElement(QStringLiteral("pIsAvailable")).text();
            entry.strIsLocked = child.firstChildElement(QStringLiteral("pIsLocked")).text();
            // Entries keep document order, because the reader's per-entry results are matched to
            // them by index.
            info.entries.append(entry);
        }
    }
    return info;
}

QMap<QString, FeatureNodeInfo> FeatureNodeInfo::fromElements(const QMap<QString, QDomElement>& elements)
{
    QMap<QString, FeatureNodeInfo> table;
    // A null element gets no record, so a later lookup of that key misses instead of finding blank
    // texts.
    for (auto it = elements.constBegin(); it != elements.constEnd(); ++it)
        if (!it.value().isNull())
            table.insert(it.key(), fromElement(it.value()));
    return table;
}
