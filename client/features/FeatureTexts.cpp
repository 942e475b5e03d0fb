/*
 * Serves display names and descriptions from a table parsed out of Features.xml. Each lookup takes
 * the lock, fills the table if it is empty and hands out a shared pointer to one record, so the
 * text is read after the lock is released. Clearing the table makes the next lookup parse the file
 * again. The language choice at the end is independent of the table.
 */
#include "FeatureTexts.h"

#include "QLocalCfg.h"
#include "YVSInterface.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <memory>

namespace {

// Guards g_table, both the loading and the clearing. It is not recursive, so code that holds it
// must call loadLocked() and not loadFeatureTexts().
QMutex g_lock;
QMap<QString, std::shared_ptr<StructFeatureText>> g_table;

// The first child element of that name, or a null text.
QString childText(const QDomElement& parent, const char* name)
{
    const QDomElement element = parent.firstChildElement(QLatin1String(name));
    return element.isNull() ? QString() : element.text();
}

// Texts of the feature itself stay null when their element is absent; entry texts are turned into
// empty, non-null strings.
std::shared_ptr<StructFeatureText> parseFeatureElement(const QDomElement& feature)
{
    auto pRecord = std::make_shared<StructFeatureText>();
    pRecord->strName = feature.attribute(QStringLiteral("Name"));
    pRecord->strDisplayNameEn = childText(feature, "DisplayName::en");
    pRecord->strDisplayNameCn = childText(feature, "DisplayName::cn");
    pRecord->strDescriptionEn = childText(feature, "Description::en");
    pRecord->strDescriptionCn = childText(feature, "Description::cn");
    for (QDomElement entry = feature.firstChildElement(QStringLiteral("EnumEntry")); !entry.isNull();
         entry = entry.nextSiblingElement(QStringLiteral("EnumEntry"))) {
        StructEnumEntryText stEntry;
        stEntry.strName = entry.attribute(QStringLiteral("Name"));
        stEntry.strDisplayNameEn = childText(entry, "DisplayName::en");
        stEntry.strDisplayNameCn = childText(entry, "DisplayName::cn");
        if (stEntry.strDisplayNameEn.isNull())
            stEntry.strDisplayNameEn = QString("");
        if (stEntry.strDisplayNameCn.isNull())
            stEntry.strDisplayNameCn = QString("");
        // Keyed by entry name, so a repeated name keeps the last entry.
        pRecord->mapEnumEntries.insert(stEntry.strName, stEntry);
    }
    return pRecord;
}

// Caller holds the lock.
void loadLocked()
{
    // Emptiness is the only "not loaded" mark. After a missing or unparsable file the table is
    // still empty, so the next lookup tries the file again.
    if (!g_table.isEmpty())
        return;
    QFile file(YVSInterface::programDataPath() + QStringLiteral("/Features.xml"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    QDomDocument document;
    // Namespace processing off: the "::" element names are found only so.
    if (!document.setContent(file.readAll(), false))
        return;
    const QDomElement root = document.documentElement();
    for (QDomElement feature = root.firstChildElement(QStringLiteral("Feature")); !feature.isNull();
         feature = feature.nextSiblingElement(QStringLiteral("Feature"))) {
        std::shared_ptr<StructFeatureText> pRecord = parseFeatureElement(feature);
        // A second Feature of the same name replaces the first.
        g_table.insert(pRecord->strName, pRecord);
    }
}

std::shared_ptr<const StructFeatureText> lookup(const QString& strName)
{
    QMutexLocker locker(&g_lock);
    loadLocked();
    // The shared pointer keeps the record alive if another thread clears the table while the
    // caller still reads it. An unknown name gives a null pointer.
    return g_table.value(strName);
}

} // namespace

void loadFeatureTexts()
{
    QMutexLocker locker(&g_lock);
    loadLocked();
}

QString featureDisplayNameCn(const QString& strName)
{
    const auto pRecord = lookup(strName);
    // An unknown feature gives an empty string, a known one without the element a null string;
    // isEmpty() is true for both.
    return pRecord ? pRecord->strDisplayNameCn : QString("");
}

QString featureDescriptionCn(const QString& strName)
{
    const auto pRecord = lookup(strName);
    return pRecord ? pRecord->strDescriptionCn : QString("");
}

QString enumEntryDisplayNameCn(const QString& strFeatureName, const QString& strEntryName)
{
    const auto pRecord = lookup(strFeatureName);
    if (!pRecord)
        return QString("");
    const auto it = pRecord->mapEnumEntries.constFind(strEntryName);
    // Unknown feature and unknown entry both end in an empty text, which callers take as the cue
    // to use another name.
    return it == pRecord->mapEnumEntries.constEnd() ? QString("") : it->strDisplayNameCn;
}

void clearFeatureTexts()
{
    QMutexLocker locker(&g_lock);
    g_table.clear();
}

QString featureLanguage(int nTreeId)
{
    if (nTreeId != 0)
        return YVSInterface::language();
    const QLocalCfg* pCfg = QLocalCfg::GetInstance();
    const QString strLangue = pCfg ? pCfg->GetLangue() : QString();
    // Without a configuration or a stored language, tree 0 uses English.
    return strLangue.isEmpty() ? QStringLiteral("ENG") : strLangue;
}
