#ifndef FEATURETEXTS_H
#define FEATURETEXTS_H

// The Chinese names and descriptions of features from the program-data
// folder's Features.xml, loaded on first use into one table behind one lock.

#include <QMap>
#include <QString>

struct StructEnumEntryText {
    QString strName;
    QString strDisplayNameEn;
    QString strDisplayNameCn;
};

struct StructFeatureText {
    QString strName;
    // Null when the element is absent.
    QString strDisplayNameEn;
    QString strDisplayNameCn;
    QString strDescriptionEn;
    QString strDescriptionCn;
    QMap<QString, StructEnumEntryText> mapEnumEntries;
};

// Fills the table unless it holds a record already; every lookup calls it.
void loadFeatureTexts();
QString featureDisplayNameCn(const QString& strName);
QString featureDescriptionCn(const QString& strName);
QString enumEntryDisplayNameCn(const QString& strFeatureName, const QString& strEntryName);
// Empties the table; the next lookup reads the file again.
void clearFeatureTexts();
// "CH" shows Chinese names. Tree 0 follows the settings' feature-name language,
// the pages follow the interface language.
QString featureLanguage(int nTreeId);

#endif // FEATURETEXTS_H
